// What the uninstaller removes, and when: only when it is the uninstaller of the installation the uninstall entry
// records (the entry's UninstallString names its own file), only while no Trelm Mail runs from that folder, only
// the files Setup wrote there and "yazik.txt", the shortcuts that lead into that folder (in the Start-menu folder
// the entry names, on the desktop, and the notifier's autostart shortcut), the Start-menu folder and the program
// folder only when that leaves them empty, and the entry itself only when every file went. Its own file goes last,
// from a copy in the temporary folder that removes itself when it ends. The entry's folder name is not trusted: only
// a single path component leads to any shortcut being looked at. Pure rules and texts here (names compared as the
// file system compares them, base/PathRules.h); UninstallMain.cpp does the work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True for one non-empty folder name: no separators, drive colon, wildcard or control character, not "." or "..",
// and no trailing dot or blank (the file system would drop those and name another folder).
bool IsSingleFolderName(const std::wstring& Name);
// The three shortcuts Setup puts into the Start-menu folder FolderName.
std::vector<std::wstring> StartMenuLinkNames(const std::wstring& FolderName);

inline constexpr const wchar_t* kUninstallQuestion = L"Удалить Trelm Mail с компьютера?";
inline constexpr const wchar_t* kUninstallCaption = L"Удаление Trelm Mail";
inline constexpr const wchar_t* kUninstallRunning = L"Trelm Mail сейчас работает.\rЗакройте её и нажмите «Повторить».";
// The box of an uninstaller that is not the one of the recorded installation; Recorded is the entry's
// UninstallString (empty: there is no entry).
std::wstring NotThisInstallationText(const std::wstring& Recorded);
// The box after files that could not be removed; Busy tells that nothing was removed because they were in use.
std::wstring FilesStayedText(const std::vector<std::wstring>& Files, bool Busy);
// The lines telling that Links, links of the file system at names of Setup's own files or shortcuts (and second names
// of other files at names of their leftovers), were neither moved nor deleted (Setup's sweep of leftovers and the
// uninstaller say it).
std::wstring LinksLeftText(const std::vector<std::wstring>& Links);

// The temporary copy: its name in the temporary folder, the pattern of such names, and its arguments (the flag, the
// inherited handle of the uninstaller's process, the uninstaller's file).
inline constexpr const wchar_t* kFinishFlag = L"--finish";
inline constexpr const wchar_t* kUninstallCopyPattern = L"TrelmUninstall_*.exe";
std::wstring UninstallCopyName(std::uint32_t ProcessId);
bool IsUninstallCopyName(const std::wstring& Name);
// The temporary copy's command line after the program: kFinishFlag, the handle as a decimal number, the file.
struct TFinishArgs {
    std::uint64_t Process = 0;
    std::wstring Original;
};
bool ParseFinishArgs(const std::vector<std::wstring>& Args, TFinishArgs& Out);
// Whether Path names a file called as the uninstaller is ("X:\...\Uninstall_Trelm Mail.exe" as the system reads it,
// any case); a relative path names none.
bool IsUninstallerFile(const std::wstring& Path);
