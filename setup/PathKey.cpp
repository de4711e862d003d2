#include "setup/PathKey.h"

#include <vector>

namespace {

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool StartsWithNoCase(const std::wstring& s, const wchar_t* head) {
    size_t i = 0;
    for (; head[i]; ++i)
        if (i >= s.size() || FoldPathChar(s[i]) != FoldPathChar(head[i]))
            return false;
    return true;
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

// Components of rest after the root, resolved; Literal keeps trailing blanks and dots (behind \\?\).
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
        if (StartsWithNoCase(p, L"UNC\\"))
            p = L"\\\\" + p.substr(4);
        else if (!(p.size() >= 2 && IsLetter(p[0]) && p[1] == L':'))
            return false;  // a volume or device name: no folder a user chose
    }
    if (p.size() >= 2 && IsLetter(p[0]) && p[1] == L':') {
        if (p.size() > 2 && p[2] != L'\\')
            return false;  // "X:name" is relative to the drive's current folder
        out.Root = {FoldPathChar(p[0]), L':', L'\\'};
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

}  // namespace

wchar_t FoldPathChar(wchar_t c) {
    const unsigned u = c;
    if (u >= L'a' && u <= L'z')
        return static_cast<wchar_t>(u - 32);
    if (u < 0x80)
        return c;
    // Latin-1: à..þ but not ÷; ÿ to Ÿ.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<wchar_t>(u - 32);
    if (u == 0xFF)
        return static_cast<wchar_t>(0x178);
    // Latin Extended-A: pairs upper/lower (İ and ı are no pair).
    if ((u >= 0x100 && u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
        return static_cast<wchar_t>(u & ~1u);
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
        return static_cast<wchar_t>(u % 2 == 0 ? u - 1 : u);
    // Greek: α..ρ, σ..ϋ (not the final sigma).
    if ((u >= 0x3B1 && u <= 0x3C1) || (u >= 0x3C3 && u <= 0x3CB))
        return static_cast<wchar_t>(u - 32);
    // Cyrillic: а..я, ѐ..џ, then the pairs of the extended letters.
    if (u >= 0x430 && u <= 0x44F)
        return static_cast<wchar_t>(u - 32);
    if (u >= 0x450 && u <= 0x45F)
        return static_cast<wchar_t>(u - 80);
    if ((u >= 0x460 && u <= 0x481) || (u >= 0x48A && u <= 0x4BF) || (u >= 0x4D0 && u <= 0x52F))
        return static_cast<wchar_t>(u & ~1u);
    if (u >= 0x4C1 && u <= 0x4CE)
        return static_cast<wchar_t>(u % 2 == 0 ? u - 1 : u);
    if (u == 0x4CF)
        return static_cast<wchar_t>(0x4C0);
    return c;
}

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
        if (PathKey(spelled.Root) != PathKey(p.Root))
            break;
        spelled.Parts.insert(spelled.Parts.end(), p.Parts.begin() + n, p.Parts.end());
        return Joined(spelled);
    }
    return Joined(p);
}

std::wstring PathKey(const std::wstring& Path, const TLongNameFn& LongName) {
    std::wstring key = NormalPath(Path, LongName);
    for (wchar_t& c : key)
        c = FoldPathChar(c);
    return key;
}

bool SamePlace(const std::wstring& A, const std::wstring& B, const TLongNameFn& LongName) {
    const std::wstring a = PathKey(A, LongName);
    return !a.empty() && a == PathKey(B, LongName);
}

bool IsDrivePath(const std::wstring& Normal) {
    return Normal.size() >= 3 && IsLetter(Normal[0]) && Normal[1] == L':' && Normal[2] == L'\\';
}
