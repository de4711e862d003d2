// The names a file takes on its way into or out of its place, the same for Setup, its uninstaller and the notifier:
// a new file is written as "<file>.setup<pid>.new" beside "<file>" and moved over it; Setup keeps the file it
// replaces as "<file>.setup<pid>.old" until an installation is whole; the uninstaller moves "<file>" to
// "<file>.uninstall<pid>" before it deletes it. What becomes of those a process that ended in between left is
// decided here too (LeftoverAction) and done by base/Files.h's SweepTempFiles: in the program folder for Setup's own
// files (setup/Leftovers.h reads their names), in the shortcuts' folders for the new files of Setup's shortcuts and
// of the notifier's autostart shortcut (ParseNewFileNameOf). Names compared as the file system compares them
// (base/PathRules.h). No windows.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TTempKind { SetupNew, SetupOld, UninstallAside };

// File (a path or a name) with the suffix of Kind and process Pid.
std::wstring TempNameOf(const std::wstring& File, TTempKind Kind, std::uint32_t Pid);

struct TTempName {
    std::wstring File;  // the name it stands for
    TTempKind Kind;
    std::uint32_t Pid;
};
// The parts of a file name (no folder) that TempNameOf made for one of Files (names, no folders); nothing for any
// other name.
std::optional<TTempName> ParseTempNameOf(const std::wstring& Name, const std::vector<std::wstring>& Files);
// The same for the new files (SetupNew) alone: a shortcut is moved over its name, nothing is ever set aside under
// one, so another kind among them is not ours.
std::optional<TTempName> ParseNewFileNameOf(const std::wstring& Name, const std::vector<std::wstring>& Files);

enum class TLeftoverAction { Delete, PutBack };
// What becomes of a temporary file whose process has ended; FileExists tells whether its own name is taken. A new
// file was never put in place; a file set aside is the only copy when its name is free.
TLeftoverAction LeftoverAction(const TTempName& Name, bool FileExists);
