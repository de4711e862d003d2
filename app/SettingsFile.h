// The settings file "Posl.vkz" in the program folder: loading at start and the atomic save.
// Index: TSettingsSaveError, GetProgramDir, TSaveTarget, SaveSettings, SaveSettingsAs, TSettingsLoad, LoadSettingsFile,
// LoadSettings, SettingsFilePresent, DamagedSettingsName, KeepDamagedSettings, RemoveStaleSaveFiles,
// SaveSettingsFile, WriteFileAtomically.
//
// A save writes a temporary file next to the target and moves it over the old file in one step, so a failed
// save (no space, locked or read-only file, record the compressor cannot shrink) leaves the previous file
// byte-identical and throws TSettingsSaveError, which says why. A load takes the file only when it parses
// completely; a missing, foreign, damaged or truncated file changes nothing, and a file another program holds is
// waited for a while and then told apart from a damaged one. GUI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "app/DataModel.h"
#include "app/SettingsRecord.h"

// A save that did not happen. what() is UTF-8; Message() gives the same text in UTF-16. Fault() is why, for the
// user's box; SystemText() the system's own words for the error behind it (empty when there was none).
class TSettingsSaveError : public std::runtime_error {
  public:
    explicit TSettingsSaveError(const std::wstring& message,
                                TSettingsFault fault = TSettingsFault::Other,
                                const std::wstring& systemText = std::wstring());
    const std::wstring& Message() const { return message_; }
    TSettingsFault Fault() const { return fault_; }
    const std::wstring& SystemText() const { return systemText_; }

  private:
    std::wstring message_;
    TSettingsFault fault_;
    std::wstring systemText_;
};

// Folder of the running executable, without a trailing backslash.
std::wstring GetProgramDir();

// What a save may put its file in place of. FreeNameOnly: the file that did not load was gone when its copy was to
// be kept, so nothing was kept of one that comes in its place meanwhile; the save then refuses to replace it.
enum class TSaveTarget { Replace, FreeNameOnly };

// Shortens the in-memory strings to what the file keeps, then writes progDir\Posl.vkz with the settings, the
// IMAP server, account and event lists and idKomp. Throws TSettingsSaveError; the old file then stays as it was.
void SaveSettings(const std::wstring& progDir,
                  TSettings& settings,
                  TNotifierLists& lists,
                  std::wstring& idKomp,
                  TSaveTarget target = TSaveTarget::Replace);

// SaveSettings into any file (the developer tool writes files outside a program folder).
void SaveSettingsAs(const std::wstring& path,
                    TSettings& settings,
                    TNotifierLists& lists,
                    std::wstring& idKomp,
                    TSaveTarget target = TSaveTarget::Replace);

// How a load went.
enum class TSettingsLoad {
    Loaded,   // the whole record was taken
    Missing,  // no file, or an empty one: a first start
    InUse,    // the file is there, but another program held it (a sharing or lock violation) for the whole wait
    Refused,  // the file was read and is no whole record of this version, or could not be read for another reason
};

// How long a load at start waits for a settings file that another program holds (a backup, a virus scanner, a
// copy being made): long enough for their moment, short enough for a start.
inline constexpr unsigned kSettingsBusyWaitMs = 5000;

// Reads progDir\Posl.vkz, trying again for up to busyWaitMs while another program holds it. When the whole record
// is valid, replaces settings, sets idKompFile and appends the IMAP servers, accounts and events to their (empty)
// lists. Otherwise changes nothing.
TSettingsLoad LoadSettingsFile(const std::wstring& progDir,
                               TSettings& settings,
                               TNotifierLists& lists,
                               std::wstring& idKompFile,
                               unsigned busyWaitMs);
// The same without a wait: true when Loaded.
bool LoadSettings(const std::wstring& progDir, TSettings& settings, TNotifierLists& lists, std::wstring& idKompFile);

// The same with the main window's run-time values: the file in state.ProgDir, state.IdKomp stored, the identity
// read back into state.IdKompFile.
void SaveSettings(TSettings& settings,
                  TNotifierLists& lists,
                  TPersistState& state,
                  TSaveTarget target = TSaveTarget::Replace);
bool LoadSettings(TSettings& settings, TNotifierLists& lists, TPersistState& state);

// True when progDir\Posl.vkz exists and holds at least one byte: after a failed load, a file that a save would
// overwrite with the user's accounts and reminders still in it.
bool SettingsFilePresent(const std::wstring& progDir);

// The copies of settings files that could not be loaded, beside them: Posl.vkz.bad, then Posl.vkz.bad2, .bad3 ...
inline constexpr const wchar_t* kDamagedSettingsSuffix = L".bad";
inline constexpr int kDamagedSettingsMaxCopies = 999;
// The name of the n-th kept copy (1-based): Posl.vkz.bad for the first, Posl.vkz.bad<n> after it.
std::wstring DamagedSettingsName(int n);
// Copies progDir\Posl.vkz under the first of those names that no file holds (an older copy is never replaced) and
// returns that name, without the folder. With no file there (not found) there is nothing to keep: returns an empty
// name, and the save that follows takes TSaveTarget::FreeNameOnly. Throws TSettingsSaveError when the file is there
// but cannot be copied, so that the caller does not overwrite the only copy.
std::wstring KeepDamagedSettings(const std::wstring& progDir);

// Removes the temporary files of saves in progDir (Posl.vkz.<pid>-<n>-<n>.tmp) whose process no longer runs: a
// save killed halfway leaves them. Files of a running process of this program stay. Returns how many went.
int RemoveStaleSaveFiles(const std::wstring& progDir);

// Compresses a ready record and writes it to path atomically. Throws TSettingsSaveError.
void SaveSettingsFile(const std::wstring& path,
                      std::span<const uint8_t> record,
                      TSaveTarget target = TSaveTarget::Replace);

// Writes data to a temporary file in path's folder and moves it over path (with FreeNameOnly, only to a name no file
// holds). Throws TSettingsSaveError and removes the temporary file on failure.
void WriteFileAtomically(const std::wstring& path,
                         std::span<const uint8_t> data,
                         TSaveTarget target = TSaveTarget::Replace);
