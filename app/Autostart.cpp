// The autostart shortcut.
#include "app/Autostart.h"

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/ComPtr.h"
#include "base/ComScope.h"
#include "base/Files.h"
#include "base/PathRules.h"
#include "base/Report.h"

namespace {

// Creates the missing folders of a path from the outermost down, by recursing on the parent before
// creating this one. It returns at once for an empty path or one that already exists. A failed
// CreateDirectoryW is not checked.
void CreateFolders(const std::wstring& folder) {
    if (folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    const size_t slash = folder.find_last_of(L"\\/");
    // The check slash > 2 keeps the recursion off a drive root. For "C:\A\B" it recurses to
    // "C:\A", whose separator sits at index 2, so "C:" itself is never created.
    if (slash != std::wstring::npos && slash > 2)
        CreateFolders(folder.substr(0, slash));
    CreateDirectoryW(folder.c_str(), nullptr);
}

}  // namespace

std::wstring GetSpecialFolderLocation(int csidl) {
    TComScope com;
    PIDLIST_ABSOLUTE idl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &idl)) || !idl)
        return {};
    wchar_t path[MAX_PATH + 1] = {};
    const BOOL ok = SHGetPathFromIDListW(idl, path);
    // The ID list is freed whether or not it converted to a path. The fixed buffer is why paths
    // are capped at MAX_PATH.
    CoTaskMemFree(idl);
    return ok ? std::wstring(path) : std::wstring();
}

std::wstring Kosaya(const std::wstring& folder) {
    if (folder.empty() || folder.back() == L'\\')
        return folder;
    return folder + L"\\";
}

bool CreateLink(const std::wstring& workDir,
                const std::wstring& target,
                const std::wstring& description,
                const std::wstring& linkFile) {
    TComScope com;
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))))
        return false;
    // The shortcut is built in memory first, so nothing is touched on disk unless every property
    // was set.
    if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(workDir.c_str())) ||
        FAILED(link->SetDescription(description.c_str())))
        return false;
    // The shortcut's bytes are written beside its name and moved over it, as every file of an installation is:
    // saved at its name, it would be written through a link there into the file the link leads to.
    TComPtr<IPersistStream> persist;
    TComPtr<IStream> stream;
    if (FAILED(link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(persist.Put()))) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())) || FAILED(persist->Save(stream.Get(), TRUE)))
        return false;
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    // Stat gives the stream's written length, which may be less than the block GlobalSize reports.
    // A length beyond the block is refused, since copying it would read past the memory.
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
        stat.cbSize.QuadPart > GlobalSize(memory))
        return false;
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        return false;
    // The bytes are copied out while the block is locked, because the pointer is not used after
    // GlobalUnlock.
    const std::string data(static_cast<const char*>(bytes), static_cast<size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    // A linkFile without any separator creates no folder and is written as given.
    const size_t slash = linkFile.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        CreateFolders(linkFile.substr(0, slash));
    return WriteByRename(linkFile, data);
}

std::wstring AutostartLinkPath() {
    // Kosaya supplies the separator, so the name appends directly. An empty folder stays empty,
    // and the empty result tells callers there is no Startup folder.
    const std::wstring folder = Kosaya(GetSpecialFolderLocation(CSIDL_STARTUP));
    if (folder.empty())
        return {};
    return folder + kAutostartLinkName;
}

void SweepAutostartLeftovers() {
    try {
        const std::wstring startup = GetSpecialFolderLocation(CSIDL_STARTUP);
        if (startup.empty())
            return;
        // Only temporary names that ParseNewFileNameOf ties to kAutostartLinkName are swept; other
        // files in Startup are left alone.
        SweepTempFiles(startup,
                       [](const std::wstring& name) { return ParseNewFileNameOf(name, {kAutostartLinkName}); });
    } catch (...) {
        // The error is reported and dropped, so start-up goes on without the sweep.
        ReportCaught("SweepAutostartLeftovers");
    }
}

bool SetAutostart(bool autoZagr, const std::wstring& progDir, const std::wstring& exePath) {
    try {
        const std::wstring link = AutostartLinkPath();
        if (link.empty())
            return false;
        if (autoZagr)
            return CreateLink(progDir, exePath, kAutostartDescription, link);
        // A link there is not a shortcut of ours, and deleting it would reach the file it leads to (under Wine).
        if (IsLink(link))
            return true;
        // A shortcut that is already absent counts as removed: GetLastError is read right after
        // the failed DeleteFileW and gives ERROR_FILE_NOT_FOUND.
        return DeleteFileW(link.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    } catch (...) {
        ReportCaught("SetAutostart");
        return false;
    }
}
