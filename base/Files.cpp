#include "base/Files.h"

#include <algorithm>

#include "base/Handles.h"
#include "base/PathRules.h"
#include "base/TempNames.h"

namespace {

std::wstring ReadProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: a long path
    }
}

}  // namespace

std::wstring ProgramPath() {
    // Read once: asking takes the loader's lock, which a worker loading libraries may hold for long.
    static const std::wstring path = ReadProgramPath();
    return path;
}

namespace {
// Read when the program loads, while it has one thread.
const bool gProgramPathRead = (ProgramPath(), true);
}  // namespace

std::wstring ProgramFolder() {
    const std::wstring path = ProgramPath();
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

namespace {

std::optional<std::string> ReadUpTo(const std::wstring& path, std::size_t maxBytes, bool refuseLonger, bool* whole) {
    // Shared for deletion too: our saves replace a file by renaming a new one over it, and a reader of the old one
    // (a second look at the settings, a test, a backup tool) must not make that save fail.
    TFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0)
        return std::nullopt;
    *whole = static_cast<unsigned long long>(size.QuadPart) <= maxBytes;
    if (!*whole && refuseLonger)
        return std::nullopt;
    std::string data(static_cast<size_t>(std::min<unsigned long long>(size.QuadPart, maxBytes)), '\0');
    size_t done = 0;
    while (done < data.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.Get(), data.data() + done, chunk, &got, nullptr) || got == 0)
            return std::nullopt;
        done += got;
    }
    return data;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::wstring& path, std::size_t maxBytes) {
    bool whole = false;
    return ReadUpTo(path, maxBytes, true, &whole);
}

std::optional<std::string> ReadFilePrefix(const std::wstring& path, std::size_t maxBytes, bool* whole) {
    return ReadUpTo(path, maxBytes, false, whole);
}

bool WriteByRename(const std::wstring& Path, std::string_view Data) {
    const DWORD attributes = ::GetFileAttributesW(Path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    const std::wstring temp = TempNameOf(Path, TTempKind::SetupNew, ::GetCurrentProcessId());
    {
        // Never one that was there before: whatever stands at the name (a link to nothing among them) stays.
        TFileHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        // What goes this way is small (a shortcut, the language file): one write.
        DWORD n = 0;
        const bool written = Data.size() <= MAXDWORD &&
                             ::WriteFile(file.Get(), Data.data(), static_cast<DWORD>(Data.size()), &n, nullptr) &&
                             n == Data.size();
        // A full disk can still refuse the data at the close.
        if (!written || !::FlushFileBuffers(file.Get()) || !::CloseHandle(file.Detach())) {
            file.Reset();
            ::DeleteFileW(temp.c_str());
            return false;
        }
    }
    if (::MoveFileExW(temp.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temp.c_str());
    return false;
}

namespace {

// How many names the file at path has: more than one when it has hard links, which share its data and attributes. 0
// when it cannot be asked (gone meanwhile, or refused).
DWORD NamesOfFile(const std::wstring& path) {
    const TFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.Get(), &info))
        return 0;
    return info.nNumberOfLinks;
}

// The attributes a program may set, whatever else the file system reports (compression, a reparse point ...).
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Sets the attributes of the open file, its times as they are (0 leaves a time, and no attributes would leave those).
bool SetAttributesOf(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO info{};
    info.FileAttributes =
        (attributes & kSettableAttributes) ? (attributes & kSettableAttributes) : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != FALSE;
}

bool MarkForDeletion(HANDLE file, bool doomed) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = doomed;
    return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != FALSE;
}

}  // namespace

bool RemoveFileName(const std::wstring& Path) {
    {
        const TFileHandle file(CreateFileW(Path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || !GetFileInformationByHandle(file.Get(), &info))
            return false;
        // The system refuses to delete a read-only name, and the flag is the file's, not the name's.
        const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        if (readOnly && !SetAttributesOf(file.Get(), info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY))
            return false;
        const bool marked = MarkForDeletion(file.Get(), true);
        const DWORD error = GetLastError();
        // The flag goes back wherever the file outlives this name: on its other names, or on this one when it stays.
        // Rather the name stays than the flag is lost.
        if (readOnly && (!marked || info.nNumberOfLinks > 1) && !SetAttributesOf(file.Get(), info.dwFileAttributes)) {
            const DWORD restoreError = GetLastError();
            if (marked && MarkForDeletion(file.Get(), false))
                SetAttributesOf(file.Get(), info.dwFileAttributes);
            SetLastError(restoreError);
            return false;
        }
        if (!marked) {
            SetLastError(error);
            return false;
        }
    }
    // Gone, or waiting for other handles to close; a name that is still there was not removed after all.
    if (GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool ProcessGone(std::uint32_t Pid) {
    TKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Pid));
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process; refused access means it runs
    return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

std::vector<std::wstring> SweepTempFiles(const std::wstring& Dir,
                                         const std::function<std::optional<TTempName>(const std::wstring&)>& Parse) {
    const std::wstring folder = Dir.empty() || Dir.back() == L'\\' ? Dir : Dir + L'\\';
    std::vector<std::pair<std::wstring, TTempName>> found;
    std::vector<std::wstring> links;
    {
        WIN32_FIND_DATAW data{};
        const TFindHandle find(FindFirstFileW((folder + L"*").c_str(), &data));
        if (!find)
            return links;
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            if (const std::optional<TTempName> name = Parse(data.cFileName))
                found.emplace_back(data.cFileName, *name);
        } while (FindNextFileW(find.Get(), &data));
    }
    for (const auto& [leftover, name] : found) {
        if (name.Pid != GetCurrentProcessId() && !ProcessGone(name.Pid))
            continue;
        const std::wstring path = folder + leftover;
        const std::wstring file = folder + name.File;
        if (IsLink(path)) {
            links.push_back(path);
            continue;
        }
        // A second name of a file (a hard link) is that file itself, a user's perhaps: putting it back would hand the
        // file to Setup. Not a file the ended process wrote alone: it stays and is named like a link. One that cannot
        // be asked stays too.
        if (const DWORD names = NamesOfFile(path); names != 1) {
            if (names > 1)
                links.push_back(path);
            continue;
        }
        if (LeftoverAction(name, GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) ==
            TLeftoverAction::PutBack) {
            MoveFileExW(path.c_str(), file.c_str(), 0);  // the only copy stays under one name or the other
            continue;
        }
        RemoveFileName(path);
    }
    return links;
}
