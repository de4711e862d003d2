// Setup's own files in the program folder and the reader of the temporary names (base/TempNames.h) they take on their
// way in or out: what the sweep of the program folder (setup/SetupSystem.h's SweepLeftovers, with base/Files.h's
// SweepTempFiles) looks for. A Setup or uninstaller killed between writing such a file and putting it in place leaves
// it until the next Setup (before it writes) or the uninstaller sweeps it; what becomes of it then is
// base/TempNames.h's LeftoverAction. The new files of the shortcuts, in their own folders, are read by
// base/TempNames.h's ParseNewFileNameOf. No windows.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/TempNames.h"

// The parts of a file name (no folder) that TempNameOf made for one of Setup's own files; nothing for any other name.
// Names are compared as the file system compares them (base/PathRules.h).
std::optional<TTempName> ParseTempName(const std::wstring& Name);

// Setup's own files in the program folder: the payload's and the language file "yazik.txt" (names only).
std::vector<std::wstring> OwnFileNames();
