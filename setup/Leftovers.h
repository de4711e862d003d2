// What becomes of the temporary files (base/TempNames.h) that a Setup, uninstaller or notifier left when it ended
// between writing one and putting it in place: in the program folder those of Setup's own files, in the folders of
// the shortcuts the new files of the shortcuts (a shortcut is moved over its name, nothing is set aside). A process
// killed meanwhile leaves them for good unless the next Setup (before it writes) or the uninstaller sweeps them (and
// the notifier at its start its autostart shortcut's): a new file is deleted, a file set aside goes back to its name
// when that name is free and is deleted otherwise. Only those names are looked at, compared as the file system compares
// names (base/PathRules.h). No windows.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/TempNames.h"

// The parts of a file name (no folder) that TempNameOf made for one of Setup's own files; nothing for any other name.
std::optional<TTempName> ParseTempName(const std::wstring& Name);

// The new files of the shortcuts are read by base/TempNames.h's ParseNewFileNameOf: no shortcut is ever set aside.

// Setup's own files in the program folder: the payload's and the language file "yazik.txt" (names only).
std::vector<std::wstring> OwnFileNames();
// What becomes of a leftover whose process has ended: base/TempNames.h, LeftoverAction.
