// Whether two spellings of a path name one place, told by the path alone: a hard link is the same file in another
// folder, so the file system's identity of a file says nothing about the folder it was reached through. A path is
// spelled out as the system reads it: the \\?\ and \\?\UNC\ prefixes dropped, "/" read as "\", empty and "."
// components dropped, ".." taken back (never above the root), trailing blanks and dots of a component dropped (not
// behind \\?\, where they are part of the name), short 8.3 names spelled out by the caller's LongName on the longest
// part of the path that exists, and trailing separators dropped. Only an absolute path names a place: a drive path
// "X:\..." (a drive alone, "X:", names its root) or a UNC path "\\server\share\..."; a relative path, an empty one,
// "X:name", a device or volume path name none. Keys fold case as the file systems do for Latin, Greek and Cyrillic
// letters; a letter they do not fold keeps two names apart, so a doubt makes two paths differ, never match.
// Pure logic, no windows.h.
#pragma once

#include <functional>
#include <string>

// The long form of an existing path; empty when the system cannot give it (the path is not there).
using TLongNameFn = std::function<std::wstring(const std::wstring&)>;

// The path spelled out, in its own case ("C:\Program Files\Trelm Mail", "C:\", "\\server\share\x"); empty when it
// names no place.
std::wstring NormalPath(const std::wstring& Path, const TLongNameFn& LongName = nullptr);
// NormalPath with its case folded: two paths with equal non-empty keys name one place.
std::wstring PathKey(const std::wstring& Path, const TLongNameFn& LongName = nullptr);
// Whether A and B name one place; false when either names none.
bool SamePlace(const std::wstring& A, const std::wstring& B, const TLongNameFn& LongName = nullptr);
// Whether a NormalPath lies on a drive letter ("X:\..."), where a folder can be chosen in the drive box.
bool IsDrivePath(const std::wstring& Normal);
// The letter as the file systems fold it for comparison (upper case for the scripts above, else itself).
wchar_t FoldPathChar(wchar_t C);
