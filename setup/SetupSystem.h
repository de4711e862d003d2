// What the installer and its uninstaller ask the system: the Windows version, registry strings, free disk space,
// whether a folder exists or can be written, what the Start menu's Programs folder holds, whether two paths name one
// file or one place, what stands at a name (a file, a folder, a link), whether a program or process runs, where a
// shortcut leads, the sweep of the temporary files ended runs left and the uninstaller's removal of Setup's files. Thin
// Win32 glue under the pure rules of WizardLogic.h, Leftovers.h, Uninstall.h and the path rules (base/PathRules.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/PathRules.h"

// WinVerCode of GetVersionExW's version.
int GetWinVer();
// The string value ValueName of RootKey\KeyPath, opened for reading only; empty when the key or the value is missing
// or the value is not a string.
std::wstring WinInfo(HKEY RootKey, const std::wstring& KeyPath, const std::wstring& ValueName);
// Free bytes for the caller on drive Letter ("X:\"); -1 when there is no such drive.
std::int64_t FreeBytesOf(wchar_t Letter);
// Free bytes for the caller on the volume that holds Folder; -1 when it cannot be read.
std::int64_t FreeBytesAt(const std::wstring& Folder);
bool FolderExists(const std::wstring& Path);
// Whether the caller may make files in Folder (an existing folder): a file of its own is made there and removed
// again at once.
bool CanWriteFolder(const std::wstring& Folder);
// The user's own programs folder, "%LOCALAPPDATA%\Programs" (made when missing); empty when there is none.
std::wstring UserProgramsFolder();
// Whether A and B name the same file or folder: the same file of the same volume when both exist (whatever the
// spelling, case or drive mapping), else the same place by their paths (SameFolder); a path of a file that exists
// and one of a file that does not are never the same.
bool SamePath(const std::wstring& A, const std::wstring& B);
// Whether A and B name one place by their paths (SamePlace with the system's long names), whatever the files there
// are: a hard link in another folder is another place.
bool SameFolder(const std::wstring& A, const std::wstring& B);
// What stands at Path: nothing, a plain file, a folder, a link (IsLink), or another thing a program can open there (a
// device, a pipe). Only a plain file is one Setup may set aside and replace.
enum class TPathKind { None, File, Folder, Link, Device };
TPathKind PathKindOf(const std::wstring& Path);
// Removes from Dir what Setup or the uninstaller left there when they ended between writing a temporary file and
// putting it in place (Leftovers.h, base/Files.h's SweepTempFiles): those of processes that have ended. Links, and
// files that have other names (hard links), are left alone and returned, so that the caller can tell. Called before
// the calling process writes anything of its own into Dir.
std::vector<std::wstring> SweepLeftovers(const std::wstring& Dir);
// The same for the new files of the shortcuts (base/TempNames.h, ParseNewFileNameOf) that Setup and the notifier write:
// the three of the Start-menu folder FolderName and the desktop one (when FolderName is a single folder name,
// IsSingleFolderName), and the notifier's autostart shortcut in the Startup folder.
std::vector<std::wstring> SweepShortcutLeftovers(const std::wstring& FolderName);
// The uninstaller's removal of the files Setup wrote into Dir (Leftovers.h, OwnFileNames), Self (its own running file)
// aside; a link at one of their names is not Setup's and stays, added to Links. First every one is moved to a name of
// its own (base/TempNames.h, UninstallAside), and when one of them cannot be moved (in use) all go back: nothing is
// removed. Then each name goes (base/Files.h, RemoveFileName: a file that has other names keeps its attributes);
// one that cannot goes back to its name. The files that stayed; Busy tells that they stayed because one was in use.
std::vector<std::wstring> RemoveOwnFiles(const std::wstring& Dir,
                                         const std::wstring& Self,
                                         bool& Busy,
                                         std::vector<std::wstring>& Links);
// The uninstaller's copy of its own file (Self) at Copy, a name in the temporary folder: only at a name nothing
// stands at. A link there, or a second name of another file (a hard link), would have the copy written into a file
// that is not the uninstaller's. False when nothing was copied.
bool CopyUninstallerAside(const std::wstring& Self, const std::wstring& Copy);
// Whether a process of the system runs the program file ExePath.
bool ProgramRunning(const std::wstring& ExePath);
// Where the shortcut LinkFile leads; empty when it cannot be read. The calling thread has COM.
std::wstring LinkTarget(const std::wstring& LinkFile);
// The temporary folder, with a trailing backslash; empty when the system names none.
std::wstring TempFolder();
// Removes the uninstaller's temporary copies (UninstallCopyName) that earlier uninstallations left in the temporary
// folder, those whose process is gone; a copy that still runs stays.
void RemoveEarlierUninstallCopies();
// The folders and files of the Start menu's Programs folder ("Programs" of the user's shell folders, the shell's
// own Programs folder when that value is missing), without hidden, system and volume entries, "." and "..".
// Empty when nothing is found.
std::vector<std::wstring> ProgramsFolderEntries();

// The registry places the wizard reads.
inline constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trelm Mail";
inline constexpr const wchar_t* kCurrentVersionKey = L"Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const wchar_t* kShellFoldersKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
