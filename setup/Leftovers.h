// The names Setup and its uninstaller give their own files on the way into or out of the program folder, and what
// becomes of those a process that ended in between left there. Setup writes "<file>.setup<pid>.new" beside "<file>"
// and keeps the file it replaces as "<file>.setup<pid>.old" until the installation is whole; the uninstaller moves
// "<file>" to "<file>.uninstall<pid>" before it deletes it. A process killed meanwhile leaves them for good unless
// the next Setup (before it writes) or the uninstaller sweeps them: a new file is deleted, a file set aside goes back
// to its name when that name is free and is deleted otherwise. Only names of Setup's own files are looked at, compared
// as the file system compares names (base/PathRules.h). No windows.h.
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
// The parts of a file name (no folder) that TempNameOf made for one of Setup's own files; nothing for any other name.
std::optional<TTempName> ParseTempName(const std::wstring& Name);

// Setup's own files in the program folder: the payload's and the language file "yazik.txt" (names only).
std::vector<std::wstring> OwnFileNames();

enum class TLeftoverAction { Delete, PutBack };
// What becomes of a leftover whose process has ended; FileExists tells whether its own name is taken.
TLeftoverAction LeftoverAction(const TTempName& Name, bool FileExists);
