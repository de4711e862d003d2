// Program folder, whole-file reads and the whole-file write by rename, shared by every layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TempNames.h"

// The full path of the running program's executable (empty when the system cannot say).
std::wstring ProgramPath();
// The folder of the running program's executable, with a trailing backslash.
std::wstring ProgramFolder();

// The whole content of a file, or nothing when it cannot be opened or read completely, or is larger than
// maxBytes (a guard against reading a hostile or mistaken file into memory).
std::optional<std::string> ReadWholeFile(const std::wstring& path, std::size_t maxBytes = 64u << 20);

// At most maxBytes from the start of a file, or nothing when it cannot be opened or read; *whole tells whether that
// is all of it.
std::optional<std::string> ReadFilePrefix(const std::wstring& path, std::size_t maxBytes, bool* whole);

// Writes Data as Path the way every file of an installation and every shortcut goes there: a new file of this process
// beside it (TempNameOf's SetupNew, base/TempNames.h), flushed, then moved over Path, which replaces a link of the file
// system at Path rather than writing into what it leads to (a Unix link under Wine, even one to nothing). False when
// it cannot be written: the file at Path is then as it was and the new file is gone. A read-only file at Path is one
// its owner does not want replaced: Windows refuses the move anyway, Wine would not, so it is refused here.
bool WriteByRename(const std::wstring& Path, std::string_view Data);

// Removes the name Path of a file, as deleting it does: the file goes when that was its only name. What the other
// names of a file that has them (hard links) share with this one, its attributes, stays as it was: the read-only flag
// that stands in the way of the delete is cleared for the moment of it and put back through the same handle (the
// system looks at the flag when the delete is asked for, not when the handle closes; a name still there afterwards
// counts as staying). True when the name is gone (or only waits for other programs' handles to close); false when it
// stays, GetLastError telling why. A link of the file system at Path is itself removed on Windows, but a Unix link
// under Wine is a plain file that leads to another: callers keep links (base/PathRules.h, IsLink) away from it.
bool RemoveFileName(const std::wstring& Path);

// Whether the process Pid has ended (or there is none); a process that cannot be asked counts as running.
bool ProcessGone(std::uint32_t Pid);
// Removes from Dir the temporary files (base/TempNames.h, as Parse reads their names) that a process left when it
// ended between writing one and putting it in place: a new file is deleted, a file set aside goes back to its name
// when that is free (LeftoverAction). Those of processes still running stay. A link at such a name is nobody's
// leftover (moving or deleting it would reach what it leads to), nor is a file that has other names (a hard link: its
// flags and data are theirs too): either stays and is returned, so that the caller can tell. Called before the
// calling process writes anything of its own into Dir: a name of its own id is an ended process's whose id the system
// gave again.
std::vector<std::wstring> SweepTempFiles(const std::wstring& Dir,
                                         const std::function<std::optional<TTempName>(const std::wstring&)>& Parse);
