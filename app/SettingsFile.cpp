// Win32 side of the settings file: the program folder, reading the file whole, and the replace-by-rename save.
#include "app/SettingsFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "app/Lzss.h"
#include "app/SettingsRecord.h"
#include "base/Files.h"
#include "base/Handles.h"
#include "base/Report.h"
#include "base/Utf.h"

namespace {

// Asks the system for the text of an error code, with the system allocating the buffer, which is
// then freed with LocalFree. Line breaks and spaces at the end are cut off so the text fits inside
// the parentheses of a save message. When the system has no text, the result is "error " and the
// decimal code, so it is never empty.
std::wstring SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer != nullptr) {
        text.assign(buffer, length);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
            text.pop_back();
        }
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    if (text.empty()) {
        text = L"error " + std::to_wstring(error);
    }
    return text;
}

// Builds "Cannot save "<path>": <what>" and adds the system text in parentheses only when error is
// not ERROR_SUCCESS. Callers pass ERROR_SUCCESS for causes that have no system code, such as a
// folder name or a record that cannot be compressed. The system text also goes into the exception
// on its own, apart from the message.
[[noreturn]] void ThrowSaveError(const std::wstring& path,
                                 const std::wstring& what,
                                 DWORD error,
                                 TSettingsFault fault) {
    std::wstring message = L"Cannot save \"" + path + L"\": " + what;
    std::wstring systemText;
    if (error != ERROR_SUCCESS) {
        systemText = SystemMessage(error);
        message += L" (" + systemText + L")";
    }
    throw TSettingsSaveError(message, fault, systemText);
}

// Both codes mean another program holds the file, or a range of it, without sharing it. Callers
// treat this as InUse (or Busy when reading) rather than as a refusal.
bool InUseError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// What a failed call on path tells the user. A refused access says little by itself: a folder of that name, a
// read-only file and a file another program holds without sharing its deletion all give it, so the file is looked at.
TSettingsFault FaultOf(const std::wstring& path, DWORD error) {
    if (InUseError(error))
        return TSettingsFault::InUse;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        return TSettingsFault::DiskFull;
    if (error != ERROR_ACCESS_DENIED)
        return TSettingsFault::Other;
    // If the attributes cannot be read, nothing more can be learned, and the fault stays
    // AccessDenied.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return TSettingsFault::Folder;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return TSettingsFault::ReadOnly;
        // Opening for DELETE with full sharing fails with an in-use code only when another handle
        // denies deletion sharing. If the probe opens, its handle closes at the end of the scope
        // and the fault stays AccessDenied.
        const TFileHandle probe(CreateFileW(path.c_str(), DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe && InUseError(GetLastError()))
            return TSettingsFault::InUse;
    }
    return TSettingsFault::AccessDenied;
}

// The same as above, but the fault is taken from the path that the failed call used.
[[noreturn]] void ThrowSaveError(const std::wstring& path, const std::wstring& what, DWORD error) {
    ThrowSaveError(path, what, error, FaultOf(path, error));
}

// The part before the last slash or backslash, or "." when there is none. For example,
// "C:\p\s.dat" gives "C:\p", and "s.dat" gives ".".
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// A name no other save in this or another process is using at the same moment.
std::wstring TemporaryNameFor(const std::wstring& path, unsigned attempt) {
    // The process id separates processes; the static atomic counter separates saves running at
    // once in this process; the attempt number separates retries. For example, pid 1234, counter
    // value 7 and attempt 0 give "<path>.1234-7-0.tmp".
    static std::atomic<unsigned> counter{0};
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"-" +
           std::to_wstring(attempt) + L".tmp";
}

// The process id in the name of a save's temporary file of path ("<path>.<pid>-<n>-<n>.tmp"), or 0.
DWORD TemporaryFileOwner(const std::wstring& name, const std::wstring& settingsName) {
    const std::wstring prefix = settingsName + L".";
    const std::wstring suffix = L".tmp";
    // The size check ensures something lies between the prefix and the suffix. Both ends are
    // compared without case, as Windows compares names.
    if (name.size() <= prefix.size() + suffix.size() || _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0 ||
        _wcsicmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0)
        return 0;
    const std::wstring middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Three decimal numbers joined by hyphens.
    unsigned long long pid = 0;
    int numbers = 0;
    size_t digits = 0;
    for (wchar_t c : middle) {
        if (c >= L'0' && c <= L'9') {
            // No part may have more than 10 digits. This covers every 32-bit value and keeps pid
            // from overflowing before the range check below. Only the first number is added up
            // into pid.
            if (++digits > 10)
                return 0;
            if (numbers == 0)
                pid = pid * 10 + static_cast<unsigned>(c - L'0');
        } else if (c == L'-' && digits > 0 && numbers < 2) {
            ++numbers;
            digits = 0;
        } else {
            return 0;
        }
    }
    // Exactly three non-empty numbers are needed. For example, "S.12-3.tmp" has only two and gives
    // 0, and so do a first number of 0 and one above 32 bits.
    if (numbers != 2 || digits == 0 || pid == 0 || pid > 0xFFFFFFFFull)
        return 0;
    return static_cast<DWORD>(pid);
}

// Everything after the last slash or backslash, or the whole path when there is none.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A process with this id runs this program (the same executable name): its save may still be under way.
bool RunningInstance(DWORD pid) {
    // Returning true keeps a file: the own process, a process not ours to open, and one whose
    // image name cannot be read all count as running. A process that cannot be opened for another
    // reason counts as gone, and so does one whose handle is already signalled because it has
    // exited. The check compares only file names, without case, so a copy of the program started
    // from another folder also counts.
    if (pid == GetCurrentProcessId())
        return true;
    TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
    if (!process.Valid())
        return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at: leave its files
    if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0)
        return false;
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process.Get(), 0, image, &size))
        return true;
    return _wcsicmp(FileNameOf(image).c_str(), FileNameOf(ProgramPath()).c_str()) == 0;
}

// Busy is tried again by ReadSettingsImage until its wait ends. Failed ends the read at once, with
// error telling Missing from Refused.
enum class TReadStep { Done, Busy, Failed };

// One attempt to read path whole into image. Readers share the file for deletion too: a save of another instance
// replaces it by a rename.
TReadStep TryReadImage(const std::wstring& path, std::vector<uint8_t>& image, DWORD& error) {
    const TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return InUseError(error) ? TReadStep::Busy : TReadStep::Failed;
    }
    LARGE_INTEGER size{};
    // A size that cannot be read, or one above kLzssMaxUncompressedSize, sets ERROR_SUCCESS.
    // ReadSettingsImage then reports Refused, not Missing, and no buffer of that size is
    // allocated.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > kLzssMaxUncompressedSize) {
        error = ERROR_SUCCESS;
        return TReadStep::Failed;
    }
    image.assign(static_cast<size_t>(size.QuadPart), 0);
    size_t done = 0;
    // ReadFile may return fewer bytes than asked, so the read loops until the whole size is in. A
    // read that returns 0 bytes before the end also ends the attempt, so the loop cannot spin.
    while (done < image.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), image.data() + done, static_cast<DWORD>(image.size() - done), &got, nullptr) ||
            got == 0) {
            // A range another program has locked.
            error = GetLastError();
            return InUseError(error) ? TReadStep::Busy : TReadStep::Failed;
        }
        done += got;
    }
    return TReadStep::Done;
}

// The file's bytes; a file another program holds is tried again every 100 ms until busyWaitMs have passed.
TSettingsLoad ReadSettingsImage(const std::wstring& path, unsigned busyWaitMs, std::vector<uint8_t>& image) {
    // The loop runs its first pass with waiting false and every later pass with it true, so the
    // "waiting" report is written once. An empty file counts as Missing. With busyWaitMs 0, a busy
    // file gives InUse after one attempt and never sleeps.
    const ULONGLONG start = GetTickCount64();
    for (bool waiting = false;; waiting = true) {
        DWORD error = ERROR_SUCCESS;
        switch (TryReadImage(path, image, error)) {
            case TReadStep::Done:
                return image.empty() ? TSettingsLoad::Missing : TSettingsLoad::Loaded;
            case TReadStep::Failed:
                return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TSettingsLoad::Missing
                                                                                      : TSettingsLoad::Refused;
            case TReadStep::Busy:
                break;
        }
        if (GetTickCount64() - start >= busyWaitMs) {
            ReportFailure("LoadSettingsFile", "the settings file stayed in use by another program");
            return TSettingsLoad::InUse;
        }
        if (!waiting)
            ReportFailure("LoadSettingsFile", "the settings file is in use by another program: waiting");
        Sleep(100);
    }
}

}  // namespace

// std::runtime_error gets the message as UTF-8 for what(). The wide message, the fault and the
// system text are kept as they are for the user.
TSettingsSaveError::TSettingsSaveError(const std::wstring& message,
                                       TSettingsFault fault,
                                       const std::wstring& systemText)
    : std::runtime_error(WideToUtf8(message)), message_(message), fault_(fault), systemText_(systemText) {}

// ProgramFolder ends in a backslash, which is cut off so callers can join names with "\\". An
// empty folder becomes ".".
std::wstring GetProgramDir() {
    std::wstring dir = ProgramFolder();
    if (dir.empty()) {
        return L".";
    }
    dir.pop_back();  // the trailing backslash
    return dir;
}

// The data goes to a new file with a unique name beside the target, so the final rename stays
// within one folder. The file is written in chunks, flushed and closed, then renamed onto path;
// readers see the old file or the new one, never a part. Every failure after the temporary file
// exists deletes it before TSettingsSaveError is thrown.
void WriteFileAtomically(const std::wstring& path, std::span<const uint8_t> data, TSaveTarget target) {
    // A read-only file is one the user does not want written. Windows refuses to rename over it anyway; Wine
    // would not, so ask first rather than depend on the platform.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ThrowSaveError(path, L"a folder has this name", ERROR_SUCCESS, TSettingsFault::Folder);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        ThrowSaveError(path, L"the file is read-only", ERROR_ACCESS_DENIED, TSettingsFault::ReadOnly);
    }

    std::wstring tempPath;
    HANDLE created = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    // Up to 16 names are tried, moving on only when a name is already taken. Any other error, such
    // as a refused folder, stops at once.
    for (unsigned attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
        tempPath = TemporaryNameFor(path, attempt);
        created = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (created == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        // The fault is looked up on the temporary name, since that is the file whose creation
        // failed.
        ThrowSaveError(path, L"cannot create a temporary file in \"" + FolderOf(path) + L"\"", error,
                       FaultOf(tempPath, error));
    }

    TFileHandle temp(created);
    auto fail = [&](const std::wstring& what, DWORD err) {
        // The handle is closed first: the file was opened with no sharing, so DeleteFileW would
        // fail while it is open.
        temp.Reset();
        DeleteFileW(tempPath.c_str());
        ThrowSaveError(path, what, err, FaultOf(tempPath, err));
    };

    size_t done = 0;
    while (done < data.size()) {
        // Chunks of at most 1 MiB keep each count within a DWORD, whatever the size of data.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(temp.Get(), data.data() + done, chunk, &written, nullptr) || written == 0) {
            fail(L"writing failed", GetLastError());
        }
        done += written;
    }
    // The rename must not become visible before the data: a crash right after it would leave an empty file.
    if (!FlushFileBuffers(temp.Get())) {
        fail(L"writing failed", GetLastError());
    }
    // Closing can report a write the system deferred: check it, unlike the owner's own close.
    if (!CloseHandle(temp.Detach())) {
        const DWORD err = GetLastError();
        DeleteFileW(tempPath.c_str());
        ThrowSaveError(path, L"writing failed", err, FaultOf(tempPath, err));
    }
    // With Create, there is no MOVEFILE_REPLACE_EXISTING, so a file that appeared at path makes
    // the move fail instead of being overwritten. MOVEFILE_WRITE_THROUGH makes the call return
    // only after the rename is on disk.
    const DWORD replace = target == TSaveTarget::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(tempPath.c_str(), path.c_str(), replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = GetLastError();
        DeleteFileW(tempPath.c_str());
        if (!replace && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS))
            ThrowSaveError(path, L"another file came in its place", err, TSettingsFault::Other);
        ThrowSaveError(path, L"cannot replace the file", err);
    }
}

// Only a non-empty file that is not a folder counts, which matches ReadSettingsImage treating an
// empty file as Missing.
bool SettingsFilePresent(const std::wstring& progDir) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring path = progDir + L"\\" + kSettingsFileName;
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
           !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
}

// n of 1 adds only the suffix; a higher n adds its number after it. For example, n 3 gives the
// settings name, the suffix and "3".
std::wstring DamagedSettingsName(int n) {
    std::wstring name = std::wstring(kSettingsFileName) + kDamagedSettingsSuffix;
    if (n > 1)
        name += std::to_wstring(n);
    return name;
}

// Returns the name under which the copy was kept, or an empty string when the file had already
// gone; it throws on any other failure. The original file is only read, never moved.
std::wstring KeepDamagedSettings(const std::wstring& progDir) {
    const std::wstring path = progDir + L"\\" + kSettingsFileName;
    // Copied under a save's temporary name first, so that a kept copy is always a whole one.
    std::wstring tempPath;
    DWORD error = ERROR_SUCCESS;
    bool copied = false;
    for (unsigned attempt = 0; attempt < 16 && !copied; ++attempt) {
        tempPath = TemporaryNameFor(path, attempt);
        // TRUE makes the copy fail if the name exists, so another save's temporary file is never
        // overwritten.
        copied = CopyFileW(path.c_str(), tempPath.c_str(), TRUE) != FALSE;
        error = GetLastError();
        if (!copied && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!copied) {
        DeleteFileW(tempPath.c_str());
        // Gone since the start (deleted, or moved by the program that held it): nothing is left to lose.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::wstring();
        // The file read from, or the folder written to.
        const TSettingsFault fault = InUseError(error) ? TSettingsFault::InUse : FaultOf(tempPath, error);
        ThrowSaveError(path + kDamagedSettingsSuffix, L"cannot keep a copy of the unreadable settings file", error,
                       fault);
    }
    // The copy takes on the original's attributes. Clearing them drops a read-only flag that would
    // make the DeleteFileW cleanups below fail.
    SetFileAttributesW(tempPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The move does not replace: a name some file (or folder) holds is passed over, so no earlier copy is lost.
    for (int n = 1; n <= kDamagedSettingsMaxCopies; ++n) {
        const std::wstring name = DamagedSettingsName(n);
        const std::wstring kept = progDir + L"\\" + name;
        if (MoveFileExW(tempPath.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH))
            return name;
        error = GetLastError();
        // Access denied is passed over like a name clash, and the next number is tried. After
        // kDamagedSettingsMaxCopies names, the copy is deleted and the last error is reported.
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED)
            break;
    }
    DeleteFileW(tempPath.c_str());
    ThrowSaveError(path + kDamagedSettingsSuffix, L"cannot keep a copy of the unreadable settings file", error,
                   FaultOf(tempPath, error));
}

// The wildcard can match more than a save's own names, so each name is parsed again by
// TemporaryFileOwner. Files with no owner id, or whose owner still runs this program, are left
// alone. Returns the number of files deleted; a failed deletion is not counted.
int RemoveStaleSaveFiles(const std::wstring& progDir) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = progDir + L"\\" + kSettingsFileName + L".*.tmp";
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const DWORD owner = TemporaryFileOwner(found.cFileName, kSettingsFileName);
        if (owner == 0 || RunningInstance(owner))
            continue;
        const std::wstring file = progDir + L"\\" + found.cFileName;
        if (DeleteFileW(file.c_str()))
            ++removed;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return removed;
}

// The record is compressed into the file image first, and a failure there throws with
// TSettingsFault::Other and no system text. Only the image reaches the disk, through the rename
// save.
void SaveSettingsFile(const std::wstring& path, std::span<const uint8_t> record, TSaveTarget target) {
    std::vector<uint8_t> image;
    if (!EncodeSettingsFile(record, image)) {
        ThrowSaveError(path, L"the settings record cannot be compressed", ERROR_SUCCESS, TSettingsFault::Other);
    }
    WriteFileAtomically(path, image, target);
}

void SaveSettingsAs(const std::wstring& path,
                    TSettings& settings,
                    TNotifierLists& lists,
                    std::wstring& idKomp,
                    TSaveTarget target) {
    // ShortenToRecordLimits is called on the caller's own objects before the record is built, so
    // the record is built from what that call leaves in them.
    ShortenToRecordLimits(settings, idKomp, lists.ImapServers, lists.Accounts, lists.Events);
    const std::vector<uint8_t> record =
        BuildSettingsRecord(settings, idKomp, lists.ImapServers, lists.Accounts, lists.Events);
    SaveSettingsFile(path, record, target);
}

void SaveSettings(const std::wstring& progDir,
                  TSettings& settings,
                  TNotifierLists& lists,
                  std::wstring& idKomp,
                  TSaveTarget target) {
    SaveSettingsAs(progDir + L"\\" + kSettingsFileName, settings, lists, idKomp, target);
}

TSettingsLoad LoadSettingsFile(const std::wstring& progDir,
                               TSettings& settings,
                               TNotifierLists& lists,
                               std::wstring& idKompFile,
                               unsigned busyWaitMs) {
    std::vector<uint8_t> image;
    const TSettingsLoad read = ReadSettingsImage(progDir + L"\\" + kSettingsFileName, busyWaitMs, image);
    // Missing, Refused and InUse are passed on, with settings, lists and idKompFile untouched.
    if (read != TSettingsLoad::Loaded) {
        return read;
    }
    TSettingsRecordContent content;
    // A file that cannot be decoded gives Refused, again before anything of the caller's is
    // changed.
    if (DecodeSettingsFile(image, content) != TSettingsReadResult::Ok) {
        return TSettingsLoad::Refused;
    }
    // Room first, so that the commit below cannot stop halfway.
    lists.ImapServers.reserve(lists.ImapServers.size() + content.ImapServers.size());
    lists.Accounts.reserve(lists.Accounts.size() + content.Accounts.size());
    lists.Events.reserve(lists.Events.size() + content.Events.size());
    // The lists are added to, not replaced: whatever they held before the load stays in front of
    // the loaded items.
    settings = std::move(content.Settings);
    idKompFile = std::move(content.IdKomp);
    for (auto& server : content.ImapServers) {
        lists.ImapServers.push_back(std::move(server));
    }
    for (auto& account : content.Accounts) {
        lists.Accounts.push_back(std::move(account));
    }
    for (auto& event : content.Events) {
        lists.Events.push_back(std::move(event));
    }
    return TSettingsLoad::Loaded;
}

bool LoadSettings(const std::wstring& progDir, TSettings& settings, TNotifierLists& lists, std::wstring& idKompFile) {
    // No waiting: a busy file fails at once. Every result but Loaded, including Missing, gives
    // false.
    return LoadSettingsFile(progDir, settings, lists, idKompFile, 0) == TSettingsLoad::Loaded;
}

void SaveSettings(TSettings& settings, TNotifierLists& lists, TPersistState& state, TSaveTarget target) {
    // A save uses state.IdKomp.
    SaveSettings(state.ProgDir, settings, lists, state.IdKomp, target);
}

bool LoadSettings(TSettings& settings, TNotifierLists& lists, TPersistState& state) {
    // A load fills state.IdKompFile, a different field from state.IdKomp, which the save uses.
    return LoadSettings(state.ProgDir, settings, lists, state.IdKompFile);
}
