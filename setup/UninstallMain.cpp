// The uninstaller program ("Uninstall_Trelm Mail.exe" in the program folder). It acts only as the uninstaller of the
// installation the uninstall entry records: run from the entry's folder by path (a hard link elsewhere is the same
// file in another folder) as the entry's file; it works in the entry's folder only. It asks once in Setup's skinned
// box, waits while Trelm Mail runs from the folder, sweeps what an ended Setup, uninstaller or notifier left there and
// beside the shortcuts, removes what Setup wrote (all of it or, when a file stays, nothing more than the files: the
// entry, the shortcuts and itself are kept so that it can be run again), then hands its own file to a copy of itself
// in the temporary folder, which waits for it to end, deletes it and the program folder when that is empty, and goes
// with the handle it was started with. Links of the file system (reparse points) are never deleted: they stay where
// they are. A file that has other names (a hard link) loses only its name here: its attributes, a read-only flag
// among them, are its other names' too and stay as they were.
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

#include "app/Autostart.h"
#include "base/Files.h"
#include "base/Handles.h"
#include "base/PathRules.h"
#include "base/Report.h"
#include "classlib/Forms.h"
#include "setup/Installation.h"
#include "setup/Leftovers.h"
#include "setup/Payload.h"
#include "setup/SetupSkin.h"
#include "setup/SetupSystem.h"
#include "setup/Uninstall.h"
#include "setup/WizardLogic.h"

namespace {

// The shortcuts that lead into dir, found while its files are still there: those of the Start-menu folder the entry
// names and the desktop one, when the name is a single folder name, and the notifier's autostart shortcut.
struct TOwnShortcuts {
    std::vector<std::wstring> Links;
    std::wstring StartMenuFolder;  // the entry's Start-menu folder when a shortcut of ours lies in it
};

TOwnShortcuts FindOwnShortcuts(const std::wstring& dir, const std::wstring& folderName) {
    TOwnShortcuts own;
    const auto leadsHere = [&](const std::wstring& link) {
        const std::wstring target = LinkTarget(link);
        return !target.empty() && SameFolder(FolderPartOf(target), dir);
    };
    if (IsSingleFolderName(folderName)) {
        const std::wstring programs = GetSpecialFolderLocation(CSIDL_PROGRAMS);
        const std::wstring folder = programs.empty() ? std::wstring() : Kosaya(programs) + folderName;
        for (const std::wstring& name : StartMenuLinkNames(folderName))
            if (!folder.empty() && leadsHere(folder + L"\\" + name)) {
                own.Links.push_back(folder + L"\\" + name);
                own.StartMenuFolder = folder;
            }
        const std::wstring desktop = GetSpecialFolderLocation(CSIDL_DESKTOPDIRECTORY);
        if (!desktop.empty() && leadsHere(Kosaya(desktop) + folderName + L".lnk"))
            own.Links.push_back(Kosaya(desktop) + folderName + L".lnk");
    }
    const std::wstring autostart = AutostartLinkPath();
    if (!autostart.empty()) {
        const std::wstring target = LinkTarget(autostart);
        if (!target.empty() && SameFolder(target, dir + kProgramName))
            own.Links.push_back(autostart);
    }
    return own;
}

// The running uninstaller's own file cannot go while it runs: a copy in the temporary folder waits for it. The copy
// is opened here to be deleted when its last handle closes, and that handle is inherited by the copy's process, so
// the copy goes when it ends. It gets this process's handle to make sure whose file it deletes.
void HandOverOwnFile(const std::wstring& self) {
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return;
    const std::wstring copy = temp + UninstallCopyName(GetCurrentProcessId());
    // A name that is taken stays as it is, and the uninstaller's own file with it.
    if (!CopyUninstallerAside(self, copy))
        return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    TFileHandle doomed(CreateFileW(copy.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   &inherit, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!doomed) {
        DeleteFileW(copy.c_str());
        return;
    }
    HANDLE me = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &me,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return;
    TKernelHandle ownHandle(me);
    std::wstring cmd = L"\"" + copy + L"\" " + kFinishFlag + L" " +
                       std::to_wstring(reinterpret_cast<std::uintptr_t>(me)) + L" \"" + self + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(copy.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, temp.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// The folder of the installation the entry's UninstallString records, when self is its uninstaller: run from that
// folder by path as that file. Empty otherwise.
std::wstring RecordedFolderOf(const std::wstring& recorded, const std::wstring& self) {
    const std::wstring normal = NormalPath(recorded, LongPathOf);
    if (normal.empty() || !SameFolder(FolderPartOf(normal), FolderPartOf(self)) || !SamePath(recorded, self))
        return std::wstring();
    return FolderPartOf(normal);
}

int Uninstall() {
    Application->Initialize();
    Application->SetTitle(kUninstallCaption);
    TComponent owner(nullptr);
    TSetupSkin skin(&owner);
    skin.Load();

    const std::wstring self = ProgramPath();
    const std::wstring recorded = WinInfo(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
    // Everything below works in the entry's folder, never in one taken from this program's own path.
    const std::wstring dir = RecordedFolderOf(recorded, self);
    if (dir.empty()) {
        skin.Warn(kUninstallCaption, NotThisInstallationText(recorded));
        return 2;
    }
    if (!skin.AskYesNo(kUninstallCaption, kUninstallQuestion, false))
        return 1;
    while (ProgramRunning(dir + kProgramName))
        if (!skin.AskRetryCancel(kUninstallCaption, kUninstallRunning))
            return 1;

    // Links at the names of Setup's files or shortcuts stay where they are, and the last box names them.
    std::vector<std::wstring> links = SweepLeftovers(dir);
    const std::wstring folderName = WinInfo(HKEY_CURRENT_USER, kUninstallKey, L"Nazva_Papki");
    for (std::wstring& link : SweepShortcutLeftovers(folderName))
        links.push_back(std::move(link));
    const TOwnShortcuts shortcuts = FindOwnShortcuts(dir, folderName);
    bool busy = false;
    const std::vector<std::wstring> stayed = RemoveOwnFiles(dir, self, busy, links);
    if (!stayed.empty()) {
        skin.Warn(kUninstallCaption,
                  FilesStayedText(stayed, busy) + (links.empty() ? std::wstring() : L"\r" + LinksLeftText(links)));
        return 3;
    }
    for (const std::wstring& link : shortcuts.Links) {
        if (IsLink(link))
            links.push_back(link);
        else
            DeleteFileW(link.c_str());
    }
    // The Start-menu folder only when nothing else is left in it.
    if (!shortcuts.StartMenuFolder.empty() && !IsLink(shortcuts.StartMenuFolder))
        RemoveDirectoryW(shortcuts.StartMenuFolder.c_str());
    if (!RecordedFolderOf(WinInfo(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString"), self).empty())
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
    if (!links.empty())
        skin.Warn(kUninstallCaption, LinksLeftText(links));
    HandOverOwnFile(self);
    return 0;
}

// In the temporary copy: the uninstaller's file, and only when the process whose handle it was given runs from that
// very file by that very path; then the folder when it is empty.
int FinishRemoval(const TFinishArgs& args) {
    const auto process = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(args.Process));
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, image, &size) || !SameFolder(image, args.Original) ||
        !SamePath(image, args.Original) || IsLink(args.Original))
        return 2;
    WaitForSingleObject(process, 30000);
    for (int i = 0; i < 100; ++i) {
        // Only this name when the file has others (a hard link the user keeps elsewhere, read-only perhaps).
        if (RemoveFileName(args.Original) || GetLastError() == ERROR_FILE_NOT_FOUND)
            break;
        Sleep(100);
    }
    if (!IsLink(FolderPartOf(args.Original)))
        RemoveDirectoryW(FolderPartOf(args.Original).c_str());
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args;
    for (int i = 1; argv && i < argc; ++i)
        args.push_back(argv[i]);
    LocalFree(argv);
    int rc = 0;
    try {
        TFinishArgs finish;
        if (!args.empty() && args[0] == kFinishFlag)
            rc = ParseFinishArgs(args, finish) ? FinishRemoval(finish) : 2;
        else {
            RemoveEarlierUninstallCopies();
            rc = Uninstall();
        }
    } catch (...) {
        ReportCaught("Uninstall");
        rc = 4;
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return rc;
}
