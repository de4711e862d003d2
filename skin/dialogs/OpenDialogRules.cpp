/*
 * Pure string rules behind the open and save dialog, with no window calls. Small helpers find
 * where the name part of a path starts, where its extension dot is, and what drive or UNC root a
 * path has. The public functions build on these helpers: ResolveTypedPath uses PathRoot and
 * JoinDialogPath, and MaskExtension and SwapSaveExtension use ExtensionDot. Either separator, "\"
 * or "/", is accepted throughout.
 */
#include "skin/dialogs/OpenDialogRules.h"

namespace {

// Index just after the last separator, or 0 for a bare name. For "C:\a\b.txt" it is 5.
size_t NameStart(const std::wstring& Path) {
    const size_t p = Path.find_last_of(L"\\/");
    return p == std::wstring::npos ? 0 : p + 1;
}

// The position of the name's extension dot, npos when it has none.
size_t ExtensionDot(const std::wstring& Name) {
    const size_t dot = Name.find_last_of(L'.');
    // A dot inside a folder part ("a.b\c") or at the very end ("a.") is no extension. A leading
    // dot (".txt") returns 0 and so counts as one.
    if (dot == std::wstring::npos || dot < NameStart(Name) || dot + 1 == Name.size())
        return std::wstring::npos;
    return dot;
}

bool IsSeparator(wchar_t C) { return C == L'\\' || C == L'/'; }

bool HasDrive(const std::wstring& Path) {
    return Path.size() >= 2 && Path[1] == L':' &&
           ((Path[0] >= L'A' && Path[0] <= L'Z') || (Path[0] >= L'a' && Path[0] <= L'z'));
}

bool IsUnc(const std::wstring& Path) { return Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1]); }

// "C:" of a drive path, "\\server\share" of a UNC one; empty for anything else.
std::wstring PathRoot(const std::wstring& Path) {
    if (HasDrive(Path))
        return Path.substr(0, 2);
    if (!IsUnc(Path))
        return L"";
    // The loop passes the server part, then one separator, then the share part. For "\\srv\sh\x"
    // it stops at 8 and gives "\\srv\sh". For "\\srv" alone the whole text is returned.
    size_t end = 2;
    for (int part = 0; part < 2 && end < Path.size(); ++part) {
        while (end < Path.size() && !IsSeparator(Path[end]))
            ++end;
        if (part == 0 && end < Path.size())
            ++end;
    }
    return Path.substr(0, end);
}

}  // namespace

bool TypedTextHasPath(const std::wstring& Typed) {
    return HasDrive(Typed) || Typed.find_first_of(L"\\/") != std::wstring::npos;
}

std::wstring ResolveTypedPath(const std::wstring& Folder, const std::wstring& Typed) {
    if (IsUnc(Typed))
        return Typed;
    if (HasDrive(Typed))
        return Typed.size() == 2 ? Typed + L"\\" : Typed;
    if (!Typed.empty() && IsSeparator(Typed[0])) {
        const std::wstring root = PathRoot(Folder);
        // "\x" with Folder "D:\a" gives "D:\x".
        return root.empty() ? Typed : root + Typed;
    }
    return JoinDialogPath(Folder, Typed);
}

std::wstring JoinDialogPath(const std::wstring& Folder, const std::wstring& Name) {
    if (Folder.empty() || Folder.back() == L'\\' || Folder.back() == L'/')
        return Folder + Name;
    return Folder + L"\\" + Name;
}

bool HasFileExtension(const std::wstring& Name) { return ExtensionDot(Name) != std::wstring::npos; }

std::wstring MaskExtension(const std::wstring& Mask) {
    if (Mask.find(L".*") != std::wstring::npos)
        return L"";
    // With no ";" the whole mask is the first pattern. "*.*" is already caught by the ".*" test
    // above.
    const std::wstring first = Mask.substr(0, Mask.find(L';'));
    const size_t dot = ExtensionDot(first);
    return dot == std::wstring::npos ? L"" : first.substr(dot);
}

std::wstring DialogDefaultExt(const std::wstring& DefaultExt, const std::wstring& Mask) {
    return DefaultExt.empty() ? MaskExtension(Mask) : L"." + DefaultExt;
}

std::wstring SwapSaveExtension(const std::wstring& Text, const std::wstring& Ext) {
    if (Text.empty() || Ext.empty())
        return Text;
    const size_t dot = ExtensionDot(Text);
    // "a.wav.bak" with ".mp3" gives "a.wav.mp3", because only the last dot is cut.
    return (dot == std::wstring::npos ? Text : Text.substr(0, dot)) + Ext;
}

std::wstring NewFolderName(const std::wstring& Base, int Count) {
    // A Count of 1, 0 or less gives Base alone. A Count of 2 gives "Base(2)".
    return Count > 1 ? Base + L"(" + std::to_wstring(Count) + L")" : Base;
}
