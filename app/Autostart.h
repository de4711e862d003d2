// The autostart shortcut "Trelm Mail.lnk" in the user's Startup folder, written through the shell's link object.
// GUI thread; the calls initialise COM for themselves when the thread has not.
#pragma once

#include <string>

inline constexpr const wchar_t* kAutostartLinkName = L"Trelm Mail.lnk";
inline constexpr const wchar_t* kAutostartDescription = L"Trelm Mail";

// The path of a special folder (a CSIDL value), at most MAX_PATH characters; empty when it has none.
std::wstring GetSpecialFolderLocation(int csidl);
// The folder with a trailing backslash, unless it is empty or already ends with one.
std::wstring Kosaya(const std::wstring& folder);
// Writes a shortcut to target with working folder and description; creates the shortcut's folder when missing. The
// shortcut goes in under a temporary name and is moved over linkFile (base/Files.h, WriteByRename): a link of the
// file system at that name is replaced, not written through. False when it cannot be written; a file at linkFile then
// stays as it was and no temporary file is left.
bool CreateLink(const std::wstring& workDir,
                const std::wstring& target,
                const std::wstring& description,
                const std::wstring& linkFile);
// The shortcut's full path in the Startup folder.
std::wstring AutostartLinkPath();
// Creates (overwriting) or deletes the shortcut; every failure is dropped (false tells a test).
bool SetAutostart(bool autoZagr, const std::wstring& progDir, const std::wstring& exePath);
// Removes the new files of the shortcut that a run of the notifier (or Setup) ended between writing and moving over
// its name left in the Startup folder, which Windows would otherwise open at every logon. Those of running processes
// and links stay. Called at start, before anything is written there.
void SweepAutostartLeftovers();
