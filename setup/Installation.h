// The installation step of the wizard and its last step: the eight files copied out of the payload behind Setup's own
// image while the gauge runs, the uninstall entry, the shortcuts, then "yazik.txt", the maker's page and the start of
// the installed program.
//
// Nothing is written before the whole payload has been read and every file found to match the CRC-32 of the
// compiled table. The files are then written under temporary names in the target folder and take the place of the
// old ones only when all eight are complete; the uninstall entry follows, the shortcuts last. A failure at any point
// before the shortcuts undoes what was done: the folder holds what it held (no temporary, empty or partial file), an
// earlier installation's files and entry are as they were, a folder made for the installation is removed again.
// Every read and write is checked; a failure names the file in the warning the wizard shows. What an earlier Setup,
// uninstaller or notifier that ended half-way left in the folder or beside the shortcuts is swept before anything is
// written (Leftovers.h); a link at such a name stays and the warning names it. A folder that is a link of the file
// system (base/PathRules.h, IsLink), or one of Setup's own names there or a shortcut's name at which stands anything
// but a plain file (a folder, a link, a device), or a link at the Start-menu folder's name, is refused before anything
// is written: replacing it could reach or set aside something Setup did not write. "yazik.txt" and the shortcuts go in
// like the other files: a temporary file, then a rename (base/Files.h, WriteByRename), which replaces a link the check
// cannot see (a Unix link to nothing, under Wine) rather than writing into what it leads to. An earlier file set aside
// that has other names (a hard link) loses only that name: its attributes are theirs and stay. GUI thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "setup/Payload.h"

struct TInstallChoice {
    std::wstring InstallDir;  // the target folder (chosen folder + program name), without a trailing backslash
    std::wstring ProgName;
    std::wstring FolderName;  // the Start-menu folder
    bool StartMenuFlag = true;
    bool DesktopFlag = true;
};

struct TInstallOutcome {
    bool Completed = false;  // every file written: the wizard goes on to the language page
    std::wstring Warning;    // the lines for one warning box; empty when nothing went wrong
};

// Copied blocks so far of Total.
using TGaugeObnov = std::function<void(std::uint64_t Copied, std::uint64_t Total)>;

inline constexpr const wchar_t* kLinkDescription = L"Trelm Mail от KESTA_LUN";
inline constexpr const wchar_t* kUninstallerName = L"\\Uninstall_Trelm Mail.exe";
inline constexpr const wchar_t* kProgramName = L"\\Trelm Mail.exe";

// The table compiled into the running program; nothing when it is damaged.
std::optional<TPayloadTable> CompiledPayloadTable();

// Writes "UninstallString", "DisplayName" and "Nazva_Papki" under the uninstall key; a warning line naming what
// failed, empty on success (the values as they were then).
std::wstring UninstalPap(const TInstallChoice& Choice);
// The installation from the payload of the file SetupPath (normally the running program) described by Table
// (nothing: a damaged table). ProgPath receives the installed program's path once the files are in place.
TInstallOutcome Ustanov(const TInstallChoice& Choice,
                        const TGaugeObnov& GaugeObnov,
                        std::wstring& ProgPath,
                        const std::wstring& SetupPath,
                        const std::optional<TPayloadTable>& Table);
// The page opened after every completed installation.
std::wstring MakerPage();
// The last step: "yazik.txt" beside ProgPath with LangIndex, the maker's page, and the program started from its
// folder when Launch. Returns a warning line when the language file could not be written.
std::wstring FinishInstallation(const std::wstring& ProgPath, int LangIndex, bool Launch, HWND Owner);
