// One set of path rules for Setup and the pickers: how a path is spelled out as the system reads it, whether two
// names or two paths are one to the file system, and whether a path lies inside a folder. Two spellings Windows takes
// for one file ("Папка" and "ПАПКА", a trailing dot or blank, "/" for "\", a doubled separator, a \\?\ prefix, a
// short 8.3 name) are one here, and nothing else is: names are compared as the file system compares them, by the
// system's ordinal comparison without case, never by a language's rules (which take "ß" for "SS", a composed "é" for
// "e" and its accent, or drop a soft hyphen).
//
// A path is spelled out as the system reads it: the \\?\ and \\?\UNC\ prefixes dropped, "/" read as "\", empty and
// "." components dropped, ".." taken back (never above the root), trailing blanks and dots of a component dropped
// (not behind \\?\, where they are part of the name), short 8.3 names spelled out by the caller's LongName on the
// longest part of the path that exists, and trailing separators dropped. Only an absolute path names a place: a drive
// path "X:\..." (a drive alone, "X:", names its root) or a UNC path "\\server\share\..."; a relative path, an empty
// one, "X:name", a device or volume path name none, and a path that names none is the same place as nothing.
//
// The spelling-out is pure (PathRules.cpp, no windows.h); the comparison and the long names are the system's
// (PathRulesWin.cpp).
#pragma once

#include <functional>
#include <string>

// The long form of an existing path; empty when the system cannot give it (the path is not there).
using TLongNameFn = std::function<std::wstring(const std::wstring&)>;

// Whether A and B are one name to the file system: alike but for case, as the system's ordinal comparison without
// case says (CompareStringOrdinal).
bool SameFileName(const std::wstring& A, const std::wstring& B);
// The long form of an existing path (GetLongPathNameW), the system's TLongNameFn; empty when it is not there.
std::wstring LongPathOf(const std::wstring& Path);
// Whether Path is a link of the file system: a reparse point (symbolic link, junction, mount point), or a name whose
// file resolves (GetFinalPathNameByHandleW) to another place than its folder's own place with its name. Wine shows a
// Unix symbolic link as a plain file, and moving or deleting it reaches the file it leads to. Only the last name
// counts: a folder above Path reached through a link (a drive mapped to a folder, a user folder linked elsewhere) does
// not make Path one, nor does a second name of a file (a hard link). Setup, its uninstaller and the notifier's
// autostart neither replace, move nor delete such a file.
bool IsLink(const std::wstring& Path);

// The path spelled out, in its own case ("C:\Program Files\Trelm Mail", "C:\", "\\server\share\x"); empty when it
// names no place.
std::wstring NormalPath(const std::wstring& Path, const TLongNameFn& LongName = nullptr);
// Whether A and B name one place; false when either names none.
bool SamePlace(const std::wstring& A, const std::wstring& B, const TLongNameFn& LongName = nullptr);
// Whether Path lies inside Folder, at any depth (Folder itself is not inside itself); false when either names none.
bool IsInside(const std::wstring& Path, const std::wstring& Folder, const TLongNameFn& LongName = nullptr);
// Whether a NormalPath lies on a drive letter ("X:\..."), where a folder can be chosen in the drive box.
bool IsDrivePath(const std::wstring& Normal);
// The root of a NormalPath: "X:\" of a drive path, "\\server\share" of a UNC path; empty for an empty one.
std::wstring RootOfPath(const std::wstring& Normal);
// The last name of a NormalPath ("Trelm Mail" of "C:\Program Files\Trelm Mail"); empty for a root.
std::wstring LastName(const std::wstring& Normal);
// The folder a NormalPath lies in ("C:\Program Files" of "C:\Program Files\Trelm Mail", "C:\" of "C:\x"); empty for a
// root.
std::wstring ParentFolder(const std::wstring& Normal);
