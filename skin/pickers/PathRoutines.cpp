// The pickers' path routines; the drive and folder facts come from the drive seam.
#include "skin/pickers/PathRoutines.h"

#include <algorithm>
#include <cwctype>

#include "base/PathRules.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"
#include "skin/pickers/DriveInfo.h"

namespace {

// Index of the first "\" at or after From, stepping over surrogate pairs whole; npos when none.
size_t NextSlash(const std::wstring& S, size_t From) {
    for (size_t i = From; i < S.size(); ++i) {
        if (S[i] == L'\\')
            return i;
        if (IsHighSurrogate(S[i]))
            ++i;
    }
    return std::wstring::npos;
}

bool IsDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

std::wstring CasedLike(wchar_t DriveLetter, const std::wstring& S) {
    return (DriveLetter >= L'a' && DriveLetter <= L'z') ? AnsiLowerCase(S) : AnsiUpperCase(S);
}

}  // namespace

std::wstring SlashSep(const std::wstring& Path, const std::wstring& S) {
    // For example, "C:" plus "x" gives "C:\x", as does "C:\" plus "x". An empty Path gives "\x".
    if (!Path.empty() && Path.back() == L'\\')
        return Path + S;
    return Path + L"\\" + S;
}

// Example: "\a\b\c" becomes "\...\b\c". On the next call the leading "..." and its "\" are dropped
// first, giving "\...\c".
void CutFirstDirectory(std::wstring& S) {
    if (S == L"\\") {
        S.clear();
        return;
    }
    const bool root = !S.empty() && S[0] == L'\\';
    if (root)
        S.erase(0, 1);
    // Drops up to four characters, the "...\" left by an earlier cut.
    if (!S.empty() && S[0] == L'.')
        S.erase(0, std::min<size_t>(4, S.size()));
    const size_t slash = NextSlash(S, 0);
    // With no "\" left, nothing remains.
    if (slash == std::wstring::npos)
        S.clear();
    else
        S = L"...\\" + S.substr(slash + 1);
    if (root)
        S.insert(0, L"\\");
}

std::wstring FileDrive(const std::wstring& Path) {
    // For example, "C:\x" gives "C:", "\\srv\share\x" gives "\\srv\share", and "\\srv" or "\\\x"
    // give an empty text.
    if (Path.size() >= 2 && Path[1] == L':' && IsDriveLetter(Path[0]))
        return Path.substr(0, 2);
    if (Path.size() >= 2 && Path[0] == L'\\' && Path[1] == L'\\') {
        // "\\server\share": up to the "\" after the share's name.
        const size_t server = NextSlash(Path, 2);
        if (server == std::wstring::npos || server == 2)
            return {};
        const size_t share = NextSlash(Path, server + 1);
        return Path.substr(0, share == std::wstring::npos ? Path.size() : share);
    }
    return {};
}

bool SameAsFileName(const std::wstring& A, const std::wstring& B, bool CaseSensitive) {
    return CaseSensitive ? A == B : SameFileName(A, B);
}

// Example: "C:\a\b\file.txt" that is too wide tries "C:\...\b\file.txt", then "C:\...\file.txt",
// then "...\file.txt", then "file.txt". The name alone is returned even when it is still wider
// than MaxLen.
std::wstring MinimizeName(const std::wstring& FileName, const std::function<int(const std::wstring&)>& TextWidth,
                          int MaxLen) {
    std::wstring dir = ExtractFilePath(FileName);
    const std::wstring name = ExtractFileName(FileName);
    std::wstring drive;
    if (dir.size() >= 2 && dir[1] == L':') {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    while ((!drive.empty() || !dir.empty()) && TextWidth(drive + dir + name) > MaxLen) {
        if (dir == L"\\...\\") {
            drive.clear();
            dir = L"...\\";
        } else if (dir.empty()) {
            drive.clear();
        } else {
            const std::wstring before = dir;
            CutFirstDirectory(dir);
            // Every cut shortens the folder or reaches one of the forms above; a text that would come back
            // unchanged is given up whole, so the loop always ends.
            if (dir == before)
                dir.clear();
        }
    }
    return drive + dir + name;
}

// Counts every "\"; "C:\a\b" gives 2.
int DirLevel(const std::wstring& Path) {
    int n = 0;
    for (wchar_t c : Path)
        n += c == L'\\' ? 1 : 0;
    return n;
}

bool SeamFolderExists(const std::wstring& Name) {
    const std::uint32_t a = DriveInfo().Attributes(Name);
    return a != kNoAttributes && (a & kAttrDirectory) != 0;
}

bool SeamFileExists(const std::wstring& Name) {
    const std::uint32_t a = DriveInfo().Attributes(Name);
    return a != kNoAttributes && (a & kAttrDirectory) == 0;
}

std::wstring VolumeID(wchar_t DriveLetter) {
    std::wstring label;
    std::uint32_t flags = 0;
    if (!DriveInfo().Volume(DriveLetter, label, flags))
        label.clear();
    // When the volume query fails the label is empty and the result is "[]". The brackets are
    // cased with the label, lower for a lower-case drive letter.
    return CasedLike(DriveLetter, L"[" + label + L"]");
}

std::wstring NetworkVolume(wchar_t DriveLetter) {
    std::wstring remote;
    // The seam is asked with the upper-case letter; with no network name the volume label is used
    // instead.
    if (!DriveInfo().NetworkName(static_cast<wchar_t>(towupper(DriveLetter)), remote))
        return VolumeID(DriveLetter);
    return CasedLike(DriveLetter, remote);
}

void ChangeDir(const std::wstring& Path) {
    if (!DriveInfo().SetCurrentDir(Path))
        throw EInOutError(L"Cannot change to the folder \"" + Path + L"\"", 3 /* path not found */);
}

void ProcessPath(const std::wstring& EditText, wchar_t& Drive, std::wstring& DirPart, std::wstring& FilePart) {
    IbsDriveInfo& info = DriveInfo();
    const std::wstring saveDir = info.CurrentDir();
    Drive = saveDir.empty() ? L'\0' : saveDir[0];
    DirPart = EditText;
    FilePart.clear();
    std::wstring root;
    // A "[label]" text has its brackets removed, keeps no root, and Drive stays the current
    // folder's letter.
    if (DirPart.size() >= 2 && DirPart.front() == L'[' && DirPart.back() == L']') {
        DirPart = DirPart.substr(1, DirPart.size() - 2);
    } else {
        root = FileDrive(DirPart);
        if (root.empty())
            root = FileDrive(saveDir);
        else
            DirPart.erase(0, root.size());
        // Only an "X:" root sets a letter; a UNC root leaves Drive as '\0'.
        Drive = (root.size() >= 2 && root[1] == L':') ? root[0] : L'\0';
    }
    // The destructor runs on return and when a ChangeDir throws, and puts the saved folder back if
    // it still exists.
    struct Restore {
        const std::wstring& dir;
        ~Restore() {
            if (SeamFolderExists(dir))
                DriveInfo().SetCurrentDir(dir);
        }
    } restore{saveDir};

    if (!root.empty() && SeamFolderExists(root))
        ChangeDir(root);
    FilePart = ExtractFileName(DirPart);
    // "\name" leaves "\" as the folder, and "\a\b\*.txt" leaves "\a\b". A text with no folder
    // takes the current folder without its drive.
    if (DirPart.size() == FilePart.size() + 1) {
        DirPart = L"\\";
    } else if (DirPart.size() > FilePart.size()) {
        DirPart.resize(DirPart.size() - FilePart.size() - 1);
    } else {
        DirPart = info.CurrentDir();
        DirPart.erase(0, FileDrive(DirPart).size());
        if (DirPart.empty())
            DirPart = L"\\";
    }
    if (!DirPart.empty())
        ChangeDir(DirPart);
    const bool wild = FilePart.find_first_of(L"*?") != std::wstring::npos;
    // A last part without wildcards that is not an existing file is taken as a folder: it is
    // entered (a missing one throws) and appended to DirPart.
    if (!FilePart.empty() && !wild && !SeamFileExists(FilePart)) {
        ChangeDir(FilePart);
        DirPart = DirPart.back() == L'\\' ? DirPart + FilePart : DirPart + L"\\" + FilePart;
        FilePart.clear();
    }
    // For a UNC root the share is put back in front, for example "\\srv\share" plus "\a".
    if (Drive == L'\0')
        DirPart = root + DirPart;
}
