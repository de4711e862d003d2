// The spelling-out of paths and what follows from it; names are compared by SameFileName alone.
#include "base/PathRules.h"

#include <vector>

namespace {

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t UpperLetter(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
}

// A path cut into its root ("C:\" or "\\server\share") and its components.
struct TSplitPath {
    std::wstring Root;
    std::vector<std::wstring> Parts;
};

std::wstring Joined(const TSplitPath& p) {
    std::wstring out = p.Root;
    for (size_t i = 0; i < p.Parts.size(); ++i) {
        if (i > 0 || out.back() != L'\\')
            out += L'\\';
        out += p.Parts[i];
    }
    return out;
}

// Components of rest after the root, resolved; literal keeps trailing blanks and dots (behind \\?\).
std::vector<std::wstring> Components(const std::wstring& rest, bool literal) {
    std::vector<std::wstring> parts;
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = rest.find(L'\\', at);
        if (end == std::wstring::npos)
            end = rest.size();
        std::wstring part = rest.substr(at, end - at);
        at = end + 1;
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        if (!literal)
            while (!part.empty() && (part.back() == L' ' || part.back() == L'.'))
                part.pop_back();
        if (!part.empty() && part != L".")
            parts.push_back(part);
    }
    return parts;
}

// False when the path names no place.
bool Split(std::wstring p, TSplitPath& out) {
    for (wchar_t& c : p)
        if (c == L'/')
            c = L'\\';
    bool literal = false;
    if (p.compare(0, 4, L"\\\\?\\") == 0) {
        literal = true;
        p.erase(0, 4);
        if (SameFileName(p.substr(0, 4), L"UNC\\"))
            p = L"\\\\" + p.substr(4);
        else if (!(p.size() >= 2 && IsLetter(p[0]) && p[1] == L':'))
            return false;  // a volume or device name: no folder a user chose
    }
    if (p.size() >= 2 && IsLetter(p[0]) && p[1] == L':') {
        if (p.size() > 2 && p[2] != L'\\')
            return false;  // "X:name" is relative to the drive's current folder
        out.Root = {UpperLetter(p[0]), L':', L'\\'};
        out.Parts = Components(p.size() > 3 ? p.substr(3) : std::wstring(), literal);
        return true;
    }
    if (p.size() > 2 && p[0] == L'\\' && p[1] == L'\\') {
        const size_t serverEnd = p.find(L'\\', 2);
        if (serverEnd == std::wstring::npos)
            return false;
        const std::wstring server = p.substr(2, serverEnd - 2);
        size_t shareEnd = p.find(L'\\', serverEnd + 1);
        if (shareEnd == std::wstring::npos)
            shareEnd = p.size();
        const std::wstring share = p.substr(serverEnd + 1, shareEnd - serverEnd - 1);
        // "\\.\" and "\\?\" name devices, not shares.
        if (server.empty() || share.empty() || server == L"." || server == L"?")
            return false;
        out.Root = L"\\\\" + server + L"\\" + share;
        out.Parts = Components(shareEnd < p.size() ? p.substr(shareEnd + 1) : std::wstring(), literal);
        return true;
    }
    return false;
}

// Where the last name of a NormalPath starts; npos for a root.
size_t NameStart(const std::wstring& normal) {
    const size_t root = RootOfPath(normal).size();
    if (normal.size() <= root)
        return std::wstring::npos;
    const size_t slash = normal.rfind(L'\\');
    return slash == std::wstring::npos || slash < root ? root : slash + 1;
}

}  // namespace

std::wstring NormalPath(const std::wstring& Path, const TLongNameFn& LongName) {
    TSplitPath p;
    if (!Split(Path, p))
        return std::wstring();
    if (!LongName)
        return Joined(p);
    // The longest part that exists is spelled out by the system; the rest is kept as written.
    for (size_t n = p.Parts.size() + 1; n-- > 0;) {
        TSplitPath head{p.Root, std::vector<std::wstring>(p.Parts.begin(), p.Parts.begin() + n)};
        TSplitPath spelled;
        const std::wstring longName = LongName(Joined(head));
        if (longName.empty() || !Split(longName, spelled))
            continue;
        // The system's answer for the same place only: it cannot move the path to another root.
        if (!SameFileName(spelled.Root, p.Root))
            break;
        spelled.Parts.insert(spelled.Parts.end(), p.Parts.begin() + n, p.Parts.end());
        return Joined(spelled);
    }
    return Joined(p);
}

bool SamePlace(const std::wstring& A, const std::wstring& B, const TLongNameFn& LongName) {
    const std::wstring a = NormalPath(A, LongName);
    return !a.empty() && SameFileName(a, NormalPath(B, LongName));
}

bool IsInside(const std::wstring& Path, const std::wstring& Folder, const TLongNameFn& LongName) {
    const std::wstring path = NormalPath(Path, LongName), folder = NormalPath(Folder, LongName);
    if (folder.empty() || path.size() <= folder.size())
        return false;
    // A root ends with its separator; any other folder is followed by one in a path inside it. The system's case
    // mapping keeps every character in its place, so the folder's length marks the same spot in the path.
    const bool boundary = folder.back() == L'\\' || path[folder.size()] == L'\\';
    return boundary && SameFileName(path.substr(0, folder.size()), folder);
}

bool IsDrivePath(const std::wstring& Normal) {
    return Normal.size() >= 3 && IsLetter(Normal[0]) && Normal[1] == L':' && Normal[2] == L'\\';
}

std::wstring RootOfPath(const std::wstring& Normal) {
    if (IsDrivePath(Normal))
        return Normal.substr(0, 3);
    if (Normal.size() < 2 || Normal[0] != L'\\' || Normal[1] != L'\\')
        return std::wstring();
    const size_t server = Normal.find(L'\\', 2);
    if (server == std::wstring::npos)
        return std::wstring();
    return Normal.substr(0, Normal.find(L'\\', server + 1));
}

std::wstring LastName(const std::wstring& Normal) {
    const size_t at = NameStart(Normal);
    return at == std::wstring::npos ? std::wstring() : Normal.substr(at);
}

std::wstring ParentFolder(const std::wstring& Normal) {
    const size_t at = NameStart(Normal);
    if (at == std::wstring::npos)
        return std::wstring();
    // A drive's root keeps its separator ("C:\"); elsewhere the separator before the name goes.
    return at == 3 && IsDrivePath(Normal) ? Normal.substr(0, 3) : Normal.substr(0, at - 1);
}
