/*
 * Wraps the Win32 calls the installer and uninstaller need, leaving the decisions to the rule
 * functions they call: WinVerCode, SamePlace, the temporary-name parsers and OwnFileNames. The
 * free-space and folder checks turn off the system's critical-error boxes around each query and
 * restore the earlier mode. Paths are compared by file identity where both exist and by spelling
 * otherwise. PathKindOf, SamePath and IsLink guard the places where files are copied, moved or
 * removed, so that a link at such a name is left or returned, not written through. Find handles
 * are closed by TFindClose.
 */
#include "setup/SetupSystem.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <functional>

#include "app/Autostart.h"
#include "base/ComPtr.h"
#include "base/Files.h"
#include "base/Handles.h"
#include "base/PathRules.h"
#include "base/TempNames.h"
#include "setup/Leftovers.h"
#include "setup/Uninstall.h"
#include "setup/WizardLogic.h"

int GetWinVer() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;  // 276 bytes
    // A failed query yields 9999 instead of a WinVerCode value.
    if (!GetVersionExW(&info))
        return 9999;
    return WinVerCode(info.dwMajorVersion, info.dwMinorVersion);
}

std::wstring WinInfo(HKEY RootKey, const std::wstring& KeyPath, const std::wstring& ValueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootKey, KeyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::wstring();
    TRegKeyHandle owned(key);
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and the size in bytes.
    if (RegQueryValueExW(key, ValueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::wstring();
    // A value of another type reads as missing: the wizard goes on with its next rule.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return std::wstring();
    // One unit more than the reported size, since a stored string need not end in a zero; e.g. a
    // size of 10 bytes gives 6 units.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, ValueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
        ERROR_SUCCESS)
        return std::wstring();
    // Trimmed to the bytes actually returned, then stripped of every trailing zero: 10 bytes give
    // 5 units and, with one terminator, a 4-character result.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

std::int64_t FreeBytesOf(wchar_t Letter) {
    const wchar_t root[] = {Letter, L':', L'\\', 0};
    // No "insert a disk" box for an empty drive.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    ULARGE_INTEGER free{};
    // Only the bytes free to the caller are read, so disk quotas count; the totals are not asked
    // for.
    const BOOL ok = GetDiskFreeSpaceExW(root, &free, nullptr, nullptr);
    SetErrorMode(old);
    return ok ? static_cast<std::int64_t>(free.QuadPart) : -1;
}

std::int64_t FreeBytesAt(const std::wstring& Folder) {
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    ULARGE_INTEGER free{};
    const BOOL ok = GetDiskFreeSpaceExW(Kosaya(Folder).c_str(), &free, nullptr, nullptr);
    SetErrorMode(old);
    return ok ? static_cast<std::int64_t>(free.QuadPart) : -1;
}

bool CanWriteFolder(const std::wstring& Folder) {
    if (!FolderExists(Folder))
        return false;
    // The probe name carries the process id, so two runs at once do not collide; CREATE_NEW fails
    // on an existing file of that name, which then reads as not writable.
    const std::wstring probe = Kosaya(Folder) + L"~trelm-setup-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // Delete-on-close removes the probe when its handle is closed, so nothing stays behind in the
    // folder.
    TFileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.Valid();
}

std::wstring UserProgramsFolder() {
    wchar_t local[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, local)) || !*local)
        return std::wstring();
    const std::wstring programs = Kosaya(local) + L"Programs";
    // The result of the creation is not checked: an already existing folder fails here yet passes
    // the check below.
    CreateDirectoryW(programs.c_str(), nullptr);
    return FolderExists(programs) ? programs : std::wstring();
}

namespace {

struct TFindClose {
    // Owns a find handle and closes it on leaving its scope, whatever the return path.
    HANDLE h;
    ~TFindClose() { FindClose(h); }
};

// The file's identity: its volume and its index there; false when it cannot be opened.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    // No access rights plus backup semantics let folders open too, and full sharing keeps other
    // programs' open handles from blocking the query.
    TFileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.Get(), &info);
}

}  // namespace

bool SamePath(const std::wstring& A, const std::wstring& B) {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool hasA = FileIdentity(A, a), hasB = FileIdentity(B, b);
    if (hasA && hasB)
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    // When only one of them exists they differ; when neither exists the paths decide, e.g. two
    // spellings of a folder not yet made.
    return hasA == hasB && SameFolder(A, B);
}

bool SameFolder(const std::wstring& A, const std::wstring& B) {
    return SamePlace(A, B, LongPathOf);
}

TPathKind PathKindOf(const std::wstring& Path) {
    DWORD a = GetFileAttributesW(Path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        // Wine gives a pipe in a folder no attributes while a listing shows it.
        if (Path.find_first_of(L"*?") != std::wstring::npos)
            return TPathKind::None;
        WIN32_FIND_DATAW data{};
        const HANDLE find = FindFirstFileW(Path.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return TPathKind::None;
        FindClose(find);
        a = data.dwFileAttributes;
    }
    // Links are tested before folders, so a junction or other linked folder is reported as Link,
    // not Folder.
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) || IsLink(Path))
        return TPathKind::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return TPathKind::Folder;
    if (a & FILE_ATTRIBUTE_DEVICE)
        return TPathKind::Device;
    // A device or pipe can show the attributes of a file: what it is when opened tells. Opening without access
    // neither reads it nor meets another program's sharing.
    TFileHandle file(CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // An open that fails leaves the attributes to decide, so the path reads as File.
    if (file && GetFileType(file.Get()) != FILE_TYPE_DISK)
        return TPathKind::Device;
    return TPathKind::File;
}

std::vector<std::wstring> SweepLeftovers(const std::wstring& Dir) {
    // ParseTempName decides which names in Dir are temporary files; SweepTempFiles does the
    // removal.
    return SweepTempFiles(Dir, [](const std::wstring& name) { return ParseTempName(name); });
}

bool CopyUninstallerAside(const std::wstring& Self, const std::wstring& Copy) {
    // TRUE makes CopyFileW fail when a file already stands at Copy, so nothing existing there is
    // overwritten.
    return !IsLink(Copy) && CopyFileW(Self.c_str(), Copy.c_str(), TRUE);
}

std::vector<std::wstring> RemoveOwnFiles(const std::wstring& Dir,
                                         const std::wstring& Self,
                                         bool& Busy,
                                         std::vector<std::wstring>& Links) {
    std::vector<std::wstring> names;
    // First pass: links are put in Links for the caller, and the running uninstaller's own file is
    // skipped by identity rather than by name.
    for (const std::wstring& name : OwnFileNames()) {
        const std::wstring file = Dir + L"\\" + name;
        if (IsLink(file))
            Links.push_back(file);
        else if (!SamePath(file, Self))
            names.push_back(file);
    }
    const auto aside = [](const std::wstring& file) {
        // The aside name depends only on the file and this process id, so the same name is found
        // again when moving back or removing.
        return TempNameOf(file, TTempKind::UninstallAside, GetCurrentProcessId());
    };
    std::vector<std::wstring> moved, stayed;
    for (const std::wstring& file : names) {
        // A file already missing is neither moved nor counted as stayed.
        if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!MoveFileExW(file.c_str(), aside(file).c_str(), 0)) {
            stayed.push_back(file);
            // The first failure ends the moves, so stayed holds that one file; e.g. with A, B and
            // C, A moved and B locked gives Busy, A moved back and {B} returned.
            break;
        }
        moved.push_back(file);
    }
    Busy = !stayed.empty();
    if (Busy) {
        for (const std::wstring& file : moved)
            MoveFileExW(aside(file).c_str(), file.c_str(), 0);
        return stayed;
    }
    // All were set aside; each is now removed under its aside name, and one that cannot be removed
    // is moved back and reported, with Busy false.
    for (const std::wstring& file : moved) {
        if (!RemoveFileName(aside(file))) {
            MoveFileExW(aside(file).c_str(), file.c_str(), 0);
            stayed.push_back(file);
        }
    }
    return stayed;
}

std::vector<std::wstring> SweepShortcutLeftovers(const std::wstring& FolderName) {
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> places;
    // The Start-menu and desktop names are built from FolderName, so they are swept only when it
    // is a single plain name; the Startup shortcut is swept either way.
    if (IsSingleFolderName(FolderName)) {
        // Setup writes nothing into a Start-menu folder that is a link (Installation.h): what lies beside its names
        // there is not Setup's. The desktop and the Startup folder are the system's, links or not.
        const std::wstring programs = GetSpecialFolderLocation(CSIDL_PROGRAMS);
        if (!programs.empty() && !IsLink(Kosaya(programs) + FolderName))
            places.emplace_back(Kosaya(programs) + FolderName, StartMenuLinkNames(FolderName));
        if (const std::wstring desktop = GetSpecialFolderLocation(CSIDL_DESKTOPDIRECTORY); !desktop.empty())
            places.emplace_back(desktop, std::vector<std::wstring>{FolderName + L".lnk"});
    }
    if (const std::wstring startup = GetSpecialFolderLocation(CSIDL_STARTUP); !startup.empty())
        places.emplace_back(startup, std::vector<std::wstring>{kAutostartLinkName});
    std::vector<std::wstring> links;
    for (const auto& [folder, names] : places)
        for (std::wstring& link :
             SweepTempFiles(folder, [&names](const std::wstring& name) { return ParseNewFileNameOf(name, names); }))
            links.push_back(std::move(link));
    return links;
}

bool ProgramRunning(const std::wstring& ExePath) {
    TFileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL ok = Process32FirstW(snap.Get(), &entry); ok; ok = Process32NextW(snap.Get(), &entry)) {
        // The process itself and the entry with id 0 are never compared.
        if (entry.th32ProcessID == self || entry.th32ProcessID == 0)
            continue;
        TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        // A process that refuses even limited query access is skipped, so its program file is not
        // compared.
        if (!process)
            continue;
        wchar_t image[MAX_PATH * 2] = {};
        DWORD size = MAX_PATH * 2;
        // The image path is matched by SamePath, so another spelling of the same file still
        // counts.
        if (QueryFullProcessImageNameW(process.Get(), 0, image, &size) && SamePath(image, ExePath))
            return true;
    }
    return false;
}

std::wstring LinkTarget(const std::wstring& LinkFile) {
    TComPtr<IShellLinkW> link;
    TComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put()))) ||
        FAILED(persist->Load(LinkFile.c_str(), STGM_READ)))
        return std::wstring();
    wchar_t target[MAX_PATH * 2] = {};
    // SLGP_RAWPATH returns the stored path without expanding environment variables.
    if (FAILED(link->GetPath(target, MAX_PATH * 2, nullptr, SLGP_RAWPATH)))
        return std::wstring();
    return target;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // A return of 0 is a failure and one above MAX_PATH is the size the buffer would need; both
    // give an empty result.
    return n == 0 || n > MAX_PATH ? std::wstring() : Kosaya(temp);
}

void RemoveEarlierUninstallCopies() {
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((temp + kUninstallCopyPattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> names;
    {
        const TFindClose closer{find};
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsUninstallCopyName(data.cFileName))
                names.push_back(data.cFileName);
        } while (FindNextFileW(find, &data));
    }
    for (const std::wstring& name : names)
        if (!IsLink(temp + name) && !ProgramRunning(temp + name))
            DeleteFileW((temp + name).c_str());
}

bool FolderExists(const std::wstring& Path) {
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD a = GetFileAttributesW(Path.c_str());
    SetErrorMode(old);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::wstring> ProgramsFolderEntries() {
    // The user's Shell Folders value comes first; the shell's Programs folder is asked only when
    // that is empty.
    std::wstring folder = WinInfo(HKEY_CURRENT_USER, kShellFoldersKey, L"Programs");
    if (folder.empty()) {
        // Where the shortcuts go, not the root of the current drive.
        wchar_t path[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAMS, FALSE))
            folder = path;
    }
    std::vector<std::wstring> names;
    if (folder.empty())
        return names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    const TFindClose closer{find};
    do {
        const std::wstring name = data.cFileName;
        constexpr DWORD kSkipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        // Hidden and system entries and the two dot entries are left out.
        if ((data.dwFileAttributes & kSkipped) != 0 || name == L"." || name == L"..")
            continue;
        names.push_back(name);
    } while (FindNextFileW(find, &data));
    return names;
}
