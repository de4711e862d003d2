// Setup end to end in a fresh Wine prefix and HOME (tests/setup/fresh-prefix.sh), driven page by page through its
// window texts as a user would. In order, each case standing on the one before:
//  - a Setup with a small payload (a notifier that writes where it was started, tiny files) installs into
//    C:\Program Files\Trelm Mail and starts that notifier there;
//  - the real Setup.exe, Belarusian and the start chosen, a click on Next made during the copy dropped: the eight
//    files equal their sources padded to whole blocks and nothing else of Setup's is left in the folder, the
//    uninstall entry, the four shortcuts, "yazik.txt", the maker's page opened once (the prefix's http handler
//    records it), the installed Trelm Mail in Belarusian; then with a prepared settings file it announces a letter
//    of the Dovecot fixture, its TLS libraries loaded from the program folder;
//  - a second run by the keyboard alone, over an entry written as a \\?\ path, proposes the same folder, restores an
//    altered file and replaces a "yazik.txt" that is a hard link to a user's file without touching that file;
//  - a folder of 200 characters stays within the confirmation page;
//  - nine damaged copies of Setup.exe (a byte flipped in three slots and in the slot table, five cut lengths) each
//    warn and write nothing; a program file locked mid-install, a full disk and a folder that cannot be written
//    leave every file and the entry as they were; a Setup ended during the copy leaves its partial files only until
//    the next Setup; a folder of the user's at the name of one of Setup's files is refused and kept as it is;
//  - the uninstaller: while Trelm Mail runs it waits and, cancelled, keeps all; with a file in use it removes
//    nothing; copied into another program's folder, run from an older installation or through a hard link in a
//    folder of files named like Setup's it deletes nothing; answered Yes after a Setup ended during the copy it
//    leaves nothing of Setup's behind, the folder, the autostart shortcut and its temporary copy included; with a
//    hostile or foreign Start-menu folder name in the entry it deletes no shortcut it did not make; its temporary copy
//    started with another process's file deletes nothing; links at the names of its files, of a leftover and of its
//    shortcuts (Unix symbolic links, which Wine shows as plain files) it leaves where they are and names, and a second
//    name of its own file that the user keeps elsewhere keeps its flags when the uninstaller's own name goes.
// Every warning is captured in the skinned box (TRELM_SHOTS).
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DovecotLetters.h"
#include "SetupDriver.h"
#include "TestSupport.h"
#include "UnixLink.h"
#include "app/Autostart.h"
#include "app/LangTable.h"
#include "app/ResultProcessing.h"
#include "app/SettingsFile.h"
#include "base/ComPtr.h"
#include "base/Files.h"
#include "base/Utf.h"
#include "identity/MachineId.h"
#include "setup/Leftovers.h"
#include "setup/Payload.h"

using namespace trelm_test;

namespace {

const std::wstring kDir = L"C:\\Program Files\\Trelm Mail";
const wchar_t* const kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trelm Mail";
const wchar_t* const kEntryValues[] = {L"UninstallString", L"DisplayName", L"Nazva_Papki"};
constexpr DWORD kCopy = 120000;

std::wstring WinePathOf(const std::string& unixPath) {
    return nettest::WinePath(unixPath);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DriveExists(wchar_t letter) {
    const wchar_t root[] = {letter, L':', L'\\', 0};
    return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return path;
}

std::wstring RegString(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

// The three values of the uninstall entry ("<none>" for a missing one).
std::map<std::wstring, std::wstring> Entry() {
    std::map<std::wstring, std::wstring> values;
    for (const wchar_t* name : kEntryValues)
        values[name] = RegString(name);
    return values;
}

void SetEntryValue(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void SetEntry(const std::map<std::wstring, std::wstring>& values) {
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    for (const auto& [name, value] : values)
        if (value != L"<none>")
            SetEntryValue(name.c_str(), value);
}

// Puts the entry back as it was when the guard goes, whatever a case left.
class TEntryGuard {
  public:
    TEntryGuard() : saved_(Entry()) {}
    ~TEntryGuard() { SetEntry(saved_); }
    const std::map<std::wstring, std::wstring>& Saved() const { return saved_; }

  private:
    std::map<std::wstring, std::wstring> saved_;
};

// Every file of a folder (not its subfolders) with its content; "<folder>" for a folder in it.
std::map<std::wstring, std::string> FolderState(const std::wstring& dir) {
    std::map<std::wstring, std::string> files;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        files[name] = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                          ? std::string("<folder>")
                          : ReadWholeFile(dir + L"\\" + name, size_t{1} << 30).value_or(std::string("<unreadable>"));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// The names in a folder (not its subfolders) that Setup or its uninstaller give their files on the way.
std::vector<std::wstring> LeftoversIn(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (ParseTempName(data.cFileName))
            names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::string Names(const std::vector<std::wstring>& names) {
    std::string out;
    for (const std::wstring& name : names)
        out += WideToUtf8(name) + " ";
    return out;
}

// The file's size; -1 when it is not there.
std::int64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string Names(const std::map<std::wstring, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files)
        out += WideToUtf8(name) + " ";
    return out;
}

// One slot of the build's list: the name Setup writes, its block size and the source file.
struct TSlot {
    std::wstring Name;
    size_t Block;
    std::wstring Source;
};

std::vector<TSlot> Slots() {
    std::vector<TSlot> slots;
    std::ifstream in(SETUP_SLOTS);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        slots.push_back(
            {Utf8ToWide(line.substr(0, a)), std::stoul(line.substr(a + 1, b - a - 1)), WinePathOf(line.substr(b + 1))});
    }
    return slots;
}

std::string Padded(const TSlot& slot) {
    std::string bytes = ReadWholeFile(slot.Source, size_t{1} << 30).value_or(std::string());
    bytes.resize((bytes.size() + slot.Block - 1) / slot.Block * slot.Block, '\0');
    return bytes;
}

// The shortcut's target, working folder and description.
struct TLink {
    std::wstring Target, WorkDir, Description;
};
TLink ReadLink(const std::wstring& file) {
    TLink out;
    TComPtr<IShellLinkW> link;
    TComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put()))) ||
        FAILED(persist->Load(file.c_str(), STGM_READ)))
        return out;
    wchar_t buf[MAX_PATH] = {};
    if (SUCCEEDED(link->GetPath(buf, MAX_PATH, nullptr, 0)))
        out.Target = buf;
    buf[0] = 0;
    if (SUCCEEDED(link->GetWorkingDirectory(buf, MAX_PATH)))
        out.WorkDir = buf;
    buf[0] = 0;
    if (SUCCEEDED(link->GetDescription(buf, MAX_PATH)))
        out.Description = buf;
    return out;
}

// Top-level windows of every process with this TrelmName.
std::vector<HWND> TopsNamed(const std::wstring& name) {
    struct Ctx {
        const std::wstring* name;
        std::vector<HWND> out;
    } ctx{&name, {}};
    EnumWindows(
        [](HWND wnd, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            if (TrelmName(wnd) == *c->name)
                c->out.push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.out;
}

void EndProcessOf(HWND wnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(p, 0);
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
    }
}

// The file a module of process pid was loaded from, empty when it has none of that name.
std::wstring ModulePath(DWORD pid, const std::wstring& name) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snap == INVALID_HANDLE_VALUE)
        return std::wstring();
    MODULEENTRY32W m{};
    m.dwSize = sizeof m;
    std::wstring found;
    for (BOOL ok = Module32FirstW(snap, &m); ok; ok = Module32NextW(snap, &m))
        if (_wcsicmp(m.szModule, name.c_str()) == 0)
            found = m.szExePath;
    CloseHandle(snap);
    return found;
}

std::wstring RecorderLog() {
    return WinePathOf(SETUP_URL_LOG);
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    return temp;
}

// The uninstaller's temporary copies in the temporary folder.
std::vector<std::wstring> UninstallCopies() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((TempFolder() + L"TrelmUninstall_*.exe").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << WideToUtf8(path);
    DWORD n = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
}

// The skinned box a program shows with that caption: its window, its text, its buttons by name.
struct TBox {
    HWND Wnd = nullptr;
    std::wstring Text() const {
        TWindowlessControl message;
        return TNotifierProcess::FindWindowless(Wnd, L"Message", message) ? message.Text : std::wstring(L"<none>");
    }
    HWND Button(const wchar_t* name) const { return TNotifierProcess::Child(Wnd, name); }
    // Looks at it (TRELM_SHOTS), then answers with the button of that name.
    void Answer(const wchar_t* name, const std::wstring& shot = std::wstring()) const {
        if (!shot.empty()) {
            RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Shot(Wnd, shot);  // once the box's picture has settled
        }
        PostClick(Button(name));
    }
};

// A visible top-level window of process pid with this text that shows a skinned box's message.
HWND BoxOf(DWORD pid, const std::wstring& text) {
    struct Ctx {
        DWORD pid;
        const std::wstring* text;
        HWND found;
    } ctx{pid, &text, nullptr};
    EnumWindows(
        [](HWND wnd, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(wnd, &pid);
            TWindowlessControl message;
            if (pid == c->pid && IsWindowVisible(wnd) && WindowText(wnd) == *c->text &&
                TNotifierProcess::FindWindowless(wnd, L"Message", message)) {
                c->found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// One run of an uninstaller from its folder, answered box by box.
class TUninstallRun {
  public:
    explicit TUninstallRun(const std::wstring& exe, const std::wstring& args = std::wstring()) {
        const std::wstring dir = exe.substr(0, exe.rfind(L'\\'));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
        started_ = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_);
        if (started_)
            CloseHandle(pi_.hThread);
    }
    ~TUninstallRun() {
        if (!started_)
            return;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(pi_.hProcess, 9);
        CloseHandle(pi_.hProcess);
    }
    bool Started() const { return started_; }
    // The next box "Удаление Trelm Mail" of the uninstaller (Wnd nullptr when none came).
    TBox Box(DWORD ms = 20000) const {
        TBox box;
        WaitUntil([&] { return (box.Wnd = BoxOf(pi_.dwProcessId, L"Удаление Trelm Mail")) != nullptr; }, ms);
        return box;
    }
    // Waits until box has gone.
    static bool Gone(const TBox& box) {
        return WaitUntil([&] { return !IsWindow(box.Wnd) || !IsWindowVisible(box.Wnd); }, 5000);
    }
    // The exit code once it has ended (STILL_ACTIVE when it has not within ms).
    DWORD Exit(DWORD ms = 20000) const {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

  private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

// Runs an uninstaller from its folder and answers its question Yes; its exit code.
DWORD RunUninstallerYes(const std::wstring& exe, const std::wstring& shot = std::wstring()) {
    TUninstallRun run(exe);
    EXPECT_TRUE(run.Started());
    const TBox ask = run.Box();
    EXPECT_NE(ask.Wnd, nullptr) << "the question";
    if (!ask.Wnd)
        return STILL_ACTIVE;
    EXPECT_NE(ask.Text().find(L"Удалить Trelm Mail с компьютера?"), std::wstring::npos) << WideToUtf8(ask.Text());
    // Setup's skinned box, in Russian.
    EXPECT_EQ(WindowText(ask.Button(L"Yes")), L"&Да");
    EXPECT_EQ(WindowText(ask.Button(L"No")), L"&Нет");
    ask.Answer(L"Yes", shot);
    return run.Exit();
}

// The installed Trelm Mail started from its folder (the maker's server pointed at a closed port); ended when the
// object goes, also when an assertion left the test early, so that no later case meets it still running.
class TTrelmMailRun {
  public:
    TTrelmMailRun() {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring cmd = L"\"" + kDir + L"\\Trelm Mail.exe\"";
        SetEnvironmentVariableW(L"TRELM_MAKER_HOST", L"127.0.0.1:9");
        EXPECT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, kDir.c_str(), &si, &pi_))
            << "error " << GetLastError();
        SetEnvironmentVariableW(L"TRELM_MAKER_HOST", nullptr);
        if (pi_.hThread)
            CloseHandle(pi_.hThread);
    }
    ~TTrelmMailRun() { End(); }
    TTrelmMailRun(const TTrelmMailRun&) = delete;
    TTrelmMailRun& operator=(const TTrelmMailRun&) = delete;
    DWORD Pid() const { return pi_.dwProcessId; }
    bool Running() const { return pi_.hProcess != nullptr; }
    // True once this process shows its main form (another process's does not count).
    bool WaitMain(DWORD ms) const {
        return pi_.hProcess && WaitUntil(
                                   [&] {
                                       for (HWND w : TopsNamed(L"AAForm1")) {
                                           DWORD pid = 0;
                                           GetWindowThreadProcessId(w, &pid);
                                           if (pid == pi_.dwProcessId)
                                               return true;
                                       }
                                       return false;
                                   },
                                   ms);
    }
    void End() {
        if (!pi_.hProcess)
            return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 10000);
        CloseHandle(pi_.hProcess);
        pi_.hProcess = nullptr;
    }

  private:
    PROCESS_INFORMATION pi_{};
};

class SetupInstall : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    // A Trelm Mail a failed case left running (one Setup started) would stand in the next cases' way.
    void TearDown() override {
        for (HWND w : TopsNamed(L"AAForm1"))
            EndProcessOf(w);
    }

    // Walks the wizard from its first page to the confirmation page; false (with the failure recorded) when a page
    // does not come. The folder page's proposal into proposed.
    static bool WalkToConfirmation(TSetupProcess& setup, std::wstring* proposed = nullptr) {
        EXPECT_TRUE(setup.NextTo(L"Лицензионное соглашение на  Trelm Mail"));
        setup.Press(L"Check2");
        EXPECT_TRUE(WaitUntil([&] { return setup.Enabled(L"Button_Next"); }, 3000));
        EXPECT_TRUE(setup.NextTo(L"Выбор каталога для  Trelm Mail"));
        if (proposed)
            *proposed = setup.TextOf(L"Edit3");
        EXPECT_TRUE(setup.NextTo(L"Программа Trelm Mail в Пуск -> программы"));
        if (!setup.NextTo(L"Установка  Trelm Mail")) {
            ADD_FAILURE() << "the confirmation page";
            return false;
        }
        return true;
    }
    // To the confirmation page, then Install.
    static bool WalkToCopyEnd(TSetupProcess& setup, const std::wstring& dir = kDir) {
        if (!WalkToConfirmation(setup) || !ConfirmsFolder(setup, dir))
            return false;
        setup.Press(L"Button_Next");
        return true;
    }
    // Whether the confirmation page names dir; a wrong folder is not installed into (it may lie outside the prefix,
    // on the build's own disk).
    static bool ConfirmsFolder(TSetupProcess& setup, const std::wstring& dir) {
        const std::wstring want = L"Устанавливается в " + dir;
        EXPECT_EQ(setup.TextOf(L"Label5"), want);
        return setup.TextOf(L"Label5") == want;
    }
    // The same by the keyboard alone, which is quicker: Space on the focused Next and on the terms' check box, Tab
    // from there to Next.
    static bool KeyWalkToCopyEnd(TSetupProcess& setup, const std::wstring& dir = kDir) {
        if (!KeyWalkToConfirmation(setup, dir))
            return false;
        setup.Key(VK_SPACE);
        return true;
    }
    static bool KeyWalkToConfirmation(TSetupProcess& setup, const std::wstring& dir = kDir) {
        SetForegroundWindow(setup.Main());
        const auto space = [&](const std::wstring& title) {
            setup.Key(VK_SPACE);
            return WaitUntil([&] { return setup.Title() == title; }, 3000);
        };
        if (!WaitUntil([&] { return setup.FocusName() == L"Button_Next"; }, 3000) ||
            !space(L"Лицензионное соглашение на  Trelm Mail") ||
            !WaitUntil([&] { return setup.FocusName() == L"Check2"; }, 3000)) {
            ADD_FAILURE() << "the terms page by the keyboard";
            return false;
        }
        setup.Key(VK_SPACE);
        if (!WaitUntil([&] { return setup.Enabled(L"Button_Next"); }, 3000) || setup.TabTo(L"Button_Next").empty() ||
            !space(L"Выбор каталога для  Trelm Mail") || !space(L"Программа Trelm Mail в Пуск -> программы") ||
            !space(L"Установка  Trelm Mail")) {
            ADD_FAILURE() << "the confirmation page by the keyboard";
            return false;
        }
        return ConfirmsFolder(setup, dir);
    }
    // A Setup walked to the copy by the keyboard and ended by TerminateProcess while it writes the program file under
    // its temporary name (the earlier installation stays in place meanwhile); what it left in the folder.
    static std::vector<std::wstring> SetupEndedDuringTheCopy() {
        TSetupProcess setup;
        if (!setup.Start() || !KeyWalkToConfirmation(setup)) {
            ADD_FAILURE() << "Setup on its confirmation page";
            return {};
        }
        const std::wstring partial = TempNameOf(kDir + L"\\Trelm Mail.exe", TTempKind::SetupNew, setup.Pid());
        // Not waited for: the copy keeps Setup from answering until it is over.
        setup.Key(VK_SPACE, false, false, false);
        const DWORD start = GetTickCount();
        while (FileSize(partial) <= 0 && setup.Running() && GetTickCount() - start < kCopy)
            Sleep(1);
        setup.Kill();
        const std::int64_t size = FileSize(partial);
        EXPECT_GT(size, 0) << "Setup was writing the program file when it was ended";
        std::printf("Setup ended with %lld bytes of %s written\n", static_cast<long long>(size),
                    WideToUtf8(partial).c_str());
        return LeftoversIn(kDir);
    }
    static bool InstallDone(TSetupProcess& setup) {
        return setup.Title() == L"Установка  Trelm Mail  завершена." && setup.TextOf(L"Button_Next") == L"Готово";
    }
    // The language page: Belarusian when bel, the start box unchecked unless launch; Next ends Setup.
    static void Finish(TSetupProcess& setup, bool bel, bool launch) {
        if (bel) {
            setup.Press(L"Vbir_lang_bel");
            EXPECT_TRUE(WaitUntil([&] { return setup.Checked(L"Vbir_lang_bel"); }, 3000));
        }
        if (!launch) {
            setup.Press(L"Check6");
            EXPECT_TRUE(WaitUntil([&] { return !setup.Checked(L"Check6"); }, 3000));
        }
        const int opened = PagesOpened();
        setup.Press(L"Button_Next");
        EXPECT_TRUE(setup.WaitExit(20000)) << "Setup ends after the language page";
        // The maker's page opens in a program of its own, which may write after Setup has ended: waited for here,
        // so that it does not land in the next test's count.
        EXPECT_TRUE(WaitUntil([&] { return PagesOpened() > opened; }, 20000)) << "the maker's page";
    }
    static int PagesOpened() {
        return CountOf(ReadWholeFile(RecorderLog()).value_or(std::string()), "http://www.trelmmail.example/");
    }
    static std::map<std::wstring, std::string> InstalledFiles() { return FolderState(kDir); }
    // A warning box with text naming what: its text read, captured, closed with its OK button; the text.
    static std::wstring ExpectWarningNaming(TSetupProcess& setup, const std::wstring& what, const std::wstring& shot) {
        TBox box;
        box.Wnd = setup.WaitBox(kCopy);
        EXPECT_NE(box.Wnd, nullptr) << "a warning box";
        if (!box.Wnd)
            return std::wstring();
        const std::wstring text = box.Text();
        EXPECT_NE(text.find(what), std::wstring::npos) << WideToUtf8(text);
        EXPECT_EQ(WindowText(box.Button(L"OK")), L"ОК") << "Setup's boxes are Russian";
        box.Answer(L"OK", shot);
        EXPECT_TRUE(WaitUntil([&] { return setup.Top(L"Внимание") == nullptr; }, 5000));
        return text;
    }
    // After a refused installation: back on the confirmation page, Next installs again.
    static void ExpectConfirmationAgain(TSetupProcess& setup) {
        EXPECT_TRUE(WaitUntil([&] { return setup.TextOf(L"Button_Next") == L"Установить"; }, 3000));
        EXPECT_EQ(setup.Title(), L"Установка  Trelm Mail");
        EXPECT_TRUE(setup.Enabled(L"Button_Next") && setup.Enabled(L"Button_Back") && setup.Enabled(L"Button_Cancel"));
    }
};

TEST_F(SetupInstall, AStubPayloadInstallsAndItsNotifierRunsInTheProgramFolder) {
    TSetupProcess setup(WinePathOf(SETUP_STUB_EXE));
    ASSERT_TRUE(setup.Start());
    ASSERT_TRUE(WalkToCopyEnd(setup));
    ASSERT_TRUE(WaitUntil([&] { return InstallDone(setup); }, kCopy));
    Finish(setup, true, true);
    const std::wstring ran = kDir + L"\\stub-ran.txt";
    ASSERT_TRUE(WaitUntil([&] { return Exists(ran); }, 20000)) << "the stub notifier was started";
    const std::string folder = ReadWholeFile(ran).value_or(std::string());
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(folder.data()), folder.size() / 2), kDir);
    EXPECT_EQ(ReadWholeFile(kDir + L"\\yazik.txt"), std::string("\x01\0\0\0", 4));
}

TEST_F(SetupInstall, TheRealPayloadInstallsRegistersLinksAndStartsTrelmMailInBelarusian) {
    DeleteFileW(RecorderLog().c_str());
    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_TRUE(WalkToConfirmation(setup));
    ASSERT_TRUE(ConfirmsFolder(setup, kDir));
    // Install with a click on Next, and a second click there while the first one's copy keeps Setup busy (both are
    // queued at once; the second one's time is 700 ms later, so that the two make no double click): it is dropped,
    // not carried over to the language page.
    const POINT next = setup.PressPoint(L"Button_Next");
    SetForegroundWindow(setup.Main());
    SetCursorPos(next.x - 2, next.y);
    Sleep(100);
    SetCursorPos(next.x, next.y);
    Sleep(100);
    INPUT clicks[4] = {};
    const DWORD now = GetTickCount();
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        clicks[i].mi.time = now + (i < 2 ? 0 : 700) + i;
    }
    ASSERT_EQ(SendInput(4, clicks, sizeof(INPUT)), 4u);
    ASSERT_TRUE(WaitUntil([&] { return InstallDone(setup); }, kCopy));
    EXPECT_FALSE(IsWindowVisible(setup.Ctl(L"Gauge5")));
    SendMessageTimeoutW(setup.Main(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    EXPECT_FALSE(setup.WaitExit(1000)) << "the click made during the copy did not finish Setup";
    EXPECT_TRUE(IsWindowVisible(setup.Ctl(L"Vbir_lang_rus"))) << "the language page";
    SetCursorPos(5, 5);
    Finish(setup, true, true);

    // The eight files: their sources padded to whole blocks; beside them only the stub's note and the language
    // file, nothing temporary.
    const std::vector<TSlot> slots = Slots();
    ASSERT_EQ(slots.size(), 8u);
    for (const TSlot& s : slots)
        EXPECT_TRUE(ReadWholeFile(kDir + s.Name, size_t{1} << 30) == Padded(s)) << WideToUtf8(s.Name);
    const auto files = InstalledFiles();
    EXPECT_EQ(files.size(), 10u) << Names(files);
    EXPECT_TRUE(files.count(L"stub-ran.txt") && files.count(L"yazik.txt")) << Names(files);
    EXPECT_TRUE(Exists(kDir + L"\\libssl-3-x64.dll"));
    std::printf("installed: %s holds libssl-3-x64.dll\n", WideToUtf8(kDir).c_str());

    EXPECT_EQ(RegString(L"UninstallString"), kDir + L"\\Uninstall_Trelm Mail.exe");
    EXPECT_EQ(RegString(L"DisplayName"), L"Trelm Mail");
    EXPECT_EQ(RegString(L"Nazva_Papki"), L"Trelm Mail");

    const std::wstring menu = SpecialFolder(CSIDL_PROGRAMS) + L"\\Trelm Mail\\";
    const std::wstring prog = kDir + L"\\Trelm Mail.exe";
    const std::vector<std::pair<std::wstring, std::wstring>> links = {
        {menu + L"Trelm Mail.lnk", prog},
        {menu + L"Uninstall Trelm Mail.lnk", kDir + L"\\Uninstall_Trelm Mail.exe"},
        {menu + L"Help Trelm Mail.lnk", kDir + L"\\TrelmMail_help.chm"},
        {SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Trelm Mail.lnk", prog},
    };
    for (const auto& [file, target] : links) {
        const TLink l = ReadLink(file);
        EXPECT_EQ(_wcsicmp(l.Target.c_str(), target.c_str()), 0) << WideToUtf8(file) << " -> " << WideToUtf8(l.Target);
        EXPECT_EQ(_wcsicmp(l.WorkDir.c_str(), kDir.c_str()), 0) << WideToUtf8(file);
        EXPECT_EQ(l.Description, L"Trelm Mail от KESTA_LUN") << WideToUtf8(file);
    }
    EXPECT_EQ(ReadWholeFile(kDir + L"\\yazik.txt"), std::string("\x01\0\0\0", 4));

    // The installed program starts in Belarusian; the maker's page was opened once.
    std::vector<HWND> mains;
    ASSERT_TRUE(WaitUntil([&] { return !(mains = TopsNamed(L"AAForm1")).empty(); }, 30000)) << "Trelm Mail started";
    const TLangTable& bel = *BuiltInLangTable(1);
    std::wstring group;
    WaitUntil(
        [&] {
            TWindowlessControl w;
            HWND c = TNotifierProcess::Child(mains[0], L"GroupBox_NastrEm");
            group =
                c ? WindowText(c) : (TNotifierProcess::FindWindowless(mains[0], L"GroupBox_NastrEm", w) ? w.Text : L"");
            return group == bel[15];
        },
        10000);
    EXPECT_EQ(group, bel[15]);
    // Finish waited for the maker's page; a second opening, which must not come, is given half a second.
    Sleep(500);
    EXPECT_EQ(PagesOpened(), 1) << ReadWholeFile(RecorderLog()).value_or(std::string());
    for (HWND m : mains)
        EndProcessOf(m);
}

TEST_F(SetupInstall, TheInstalledTrelmMailAnnouncesALetterWithItsOwnTlsLibraries) {
    if (nettest::FixtureDir().empty())
        GTEST_SKIP() << "no Dovecot fixture (run through ctest)";
    ASSERT_TRUE(nettest::TrustTestCa());
    const int port = std::stoi(nettest::FixtureValue("PORT"));
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);

    TSettings settings;
    settings.ProvEmSek = 5;
    settings.PovtorZvuk = false;
    settings.VremPokVspOkn = 600;
    TNotifierLists lists;
    auto account = std::make_unique<AListEm>();
    account->Login = L"user";
    account->Domain = L"example.test";
    account->Parol = L"secret";
    account->HostIMAP = L"localhost";
    account->PortIMAP = port;
    account->UrlVhod = L"http://127.0.0.1:9/user";
    lists.Accounts.push_back(std::move(account));
    lists.ImapServers.push_back(std::make_unique<AListImap>(AListImap{L"example.test", L"localhost", 993}));
    std::wstring id = GetMachineId();
    SaveSettingsAs(kDir + L"\\Posl.vkz", settings, lists, id);

    TTrelmMailRun trelm;
    ASSERT_TRUE(trelm.Running());
    // The tray tip counts the letter once the round is over.
    const std::wstring want = std::wstring(BuiltInLangTable(0)->at(kUnreadHintLine)) + L": 1";
    std::wstring tip;
    const bool announced = WaitUntil(
        [&] {
            struct Ctx {
                DWORD pid;
                std::wstring* tip;
            } ctx{trelm.Pid(), &tip};
            EnumWindows(
                [](HWND wnd, LPARAM lp) -> BOOL {
                    auto* c = reinterpret_cast<Ctx*>(lp);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(wnd, &pid);
                    wchar_t cls[64] = {};
                    GetClassNameW(wnd, cls, 64);
                    if (pid == c->pid && std::wstring(cls) == L"TbsTrayIconWindow")
                        *c->tip = WindowText(wnd);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&ctx));
            return tip == want;
        },
        60000);
    EXPECT_TRUE(announced) << WideToUtf8(tip);
    const std::wstring ssl = ModulePath(trelm.Pid(), L"libssl-3-x64.dll");
    EXPECT_EQ(_wcsicmp(ssl.c_str(), (kDir + L"\\libssl-3-x64.dll").c_str()), 0) << WideToUtf8(ssl);
    if (announced)
        std::printf("installed: Trelm Mail.exe announced the letter (%s), TLS from %s\n", WideToUtf8(tip).c_str(),
                    WideToUtf8(ssl).c_str());
}

// The keyboard alone: Space on the focused Next, Space on the terms' check box, Tab to Next, Shift+Tab back to the
// language buttons and the start box. The entry written as a \\?\ path names the same folder; "yazik.txt" made a hard
// link to a user's notes is replaced as a name, the notes keep their bytes.
TEST_F(SetupInstall, ASecondRunByTheKeyboardAloneProposesTheSameFolderAndRestoresAnAlteredFile) {
    const std::wstring help = kDir + L"\\TrelmMail_help.chm";
    const auto before = ReadWholeFile(help);
    ASSERT_TRUE(before.has_value());
    WriteBytes(help, "altered");
    // Setup writes the entry anew; the guard puts it back for the later cases when this one fails before.
    const TEntryGuard entry;
    SetEntryValue(L"UninstallString", L"\\\\?\\" + kDir + L"\\Uninstall_Trelm Mail.exe");
    const std::wstring notes = L"C:\\users-notes.txt";
    WriteBytes(notes, "my notes, not Setup's");
    const std::wstring yazik = kDir + L"\\yazik.txt";
    ASSERT_TRUE(DeleteFileW(yazik.c_str()));
    ASSERT_TRUE(CreateHardLinkW(yazik.c_str(), notes.c_str(), nullptr)) << "error " << GetLastError();

    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    SetForegroundWindow(setup.Main());
    const auto space = [&](const std::wstring& title) {
        setup.Key(VK_SPACE);
        return WaitUntil([&] { return setup.Title() == title; }, 3000);
    };
    ASSERT_TRUE(WaitUntil([&] { return setup.FocusName() == L"Button_Next"; }, 3000));
    ASSERT_TRUE(space(L"Лицензионное соглашение на  Trelm Mail"));
    ASSERT_TRUE(WaitUntil([&] { return setup.FocusName() == L"Check2"; }, 3000));
    setup.Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return setup.Enabled(L"Button_Next"); }, 3000));
    ASSERT_FALSE(setup.TabTo(L"Button_Next").empty());
    ASSERT_TRUE(space(L"Выбор каталога для  Trelm Mail"));
    EXPECT_EQ(setup.TextOf(L"Edit3"), kDir) << "the earlier installation's folder";
    ASSERT_TRUE(space(L"Программа Trelm Mail в Пуск -> программы"));
    ASSERT_TRUE(space(L"Установка  Trelm Mail"));
    ASSERT_TRUE(ConfirmsFolder(setup, kDir));
    setup.Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return InstallDone(setup); }, kCopy));
    // The language page: Ukrainian, no start.
    ASSERT_TRUE(WaitUntil([&] { return setup.FocusName() == L"Button_Next"; }, 3000));
    EXPECT_EQ(setup.TabTo(L"Check6", true), (std::vector<std::wstring>{L"Check6"}));
    setup.Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return !setup.Checked(L"Check6"); }, 3000));
    EXPECT_EQ(setup.TabTo(L"Vbir_lang_ukr", true), (std::vector<std::wstring>{L"Vbir_lang_ukr"}));
    setup.Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return setup.Checked(L"Vbir_lang_ukr") && !setup.Checked(L"Vbir_lang_rus"); }, 3000));
    EXPECT_EQ(setup.TabTo(L"Button_Next"), (std::vector<std::wstring>{L"Check6", L"Button_Next"}));
    setup.Key(VK_SPACE);
    EXPECT_TRUE(setup.WaitExit(20000)) << "Setup ends after the language page";
    EXPECT_TRUE(ReadWholeFile(help) == before) << "the help file is whole again";
    EXPECT_EQ(ReadWholeFile(yazik), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(ReadWholeFile(notes), std::string("my notes, not Setup's")) << "the file the link led to";
    EXPECT_EQ(RegString(L"UninstallString"), kDir + L"\\Uninstall_Trelm Mail.exe") << "the entry written anew";
    EXPECT_TRUE(LeftoversIn(kDir).empty()) << Names(LeftoversIn(kDir));
}

// A folder of 200 characters, proposed from the entry: the confirmation page names it within its label, the middle
// cut, the label within the page.
TEST_F(SetupInstall, AFolderOf200CharactersStaysWithinTheConfirmationPage) {
    const TEntryGuard entry;
    std::wstring folder = L"C:";
    for (int i = 0; folder.size() < 200; ++i) {
        folder += L"\\Каталог программ номер " + std::to_wstring(i);
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    while (folder.size() > 200)
        folder.pop_back();
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(Exists(folder)) << WideToUtf8(folder);
    ASSERT_EQ(folder.size(), 200u);
    SetEntryValue(L"UninstallString", folder + L"\\Trelm Mail\\Uninstall_Trelm Mail.exe");
    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    std::wstring proposed;
    ASSERT_TRUE(WalkToConfirmation(setup, &proposed));
    EXPECT_EQ(proposed, folder + L"\\Trelm Mail");
    EXPECT_EQ(setup.TextOf(L"Label5"), L"Устанавливается в " + folder + L"\\Trelm Mail");
    RECT page{};
    GetWindowRect(setup.Ctl(L"TabSheet5"), &page);
    TWindowlessControl label;
    ASSERT_TRUE(TNotifierProcess::FindWindowless(setup.Main(), L"Label5", label));
    const RECT& l = label.Screen;
    EXPECT_GE(l.left, page.left);
    EXPECT_LE(l.right, page.right) << "the label ends within the page";
    // The label's rows across the page: no ink right of the label, ink from its start into its last quarter.
    const RECT band{page.left, l.top, page.right, l.bottom};
    const int w = band.right - band.left, h = band.bottom - band.top;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    Shot(setup.Main(), L"setup-e2e-long-folder");
    const std::vector<std::uint32_t> px = SettledGrab(band);
    const std::uint32_t paper = px[static_cast<size_t>(w - 2)];
    int first = w, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[static_cast<size_t>(y * w + x)] != paper) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    const int labelLeft = static_cast<int>(l.left - page.left), labelRight = static_cast<int>(l.right - page.left);
    EXPECT_LT(last, labelRight) << "ink right of the label";
    EXPECT_GE(first, labelLeft);
    EXPECT_LT(first, labelLeft + 10) << "the text starts at the label's left";
    EXPECT_GT(last, labelLeft + (labelRight - labelLeft) * 3 / 4) << "the folder's end is shown";
    setup.Kill();
}

// A damaged copy of the real Setup.exe: the bytes it holds.
struct TDamage {
    const char* What;
    std::function<void(std::string& setup, std::uint64_t start, size_t table)> Make;
    std::wstring Named;  // what the warning names besides the file
};

TEST_F(SetupInstall, ADamagedSetupWarnsAndLeavesTheInstallationAndTheEntryAsTheyWere) {
    const auto whole = ReadWholeFile(TestExeFolder() + L"\\Setup.exe", size_t{1} << 30);
    ASSERT_TRUE(whole.has_value());
    const std::optional<std::uint64_t> start = PayloadStart(*whole);
    ASSERT_TRUE(start.has_value());
    // The slot table in the image: its magic, version 1 and 8 slots.
    std::string head = "TrelmMailPayload";
    head += std::string("\x01\0\0\0\x08\0\0\0", 8);
    const size_t table = whole->find(head);
    ASSERT_LT(table, *start);
    const std::optional<TPayloadTable> slots =
        ReadPayloadRecord(std::string_view(whole->data() + table, kPayloadRecordBytes));
    ASSERT_TRUE(slots.has_value());
    std::vector<std::uint64_t> at{*start};
    for (const TPayloadSlot& s : *slots)
        at.push_back(at.back() + s.Bytes());
    ASSERT_EQ(at.back(), whole->size());
    const auto flip = [](std::uint64_t where) {
        return [where](std::string& s, std::uint64_t, size_t) { s[where] = static_cast<char>(s[where] ^ 0xFF); };
    };
    const auto cut = [](std::uint64_t size) {
        return [size](std::string& s, std::uint64_t, size_t) { s.resize(size); };
    };
    const std::vector<TDamage> damages = {
        {"the program's first byte flipped", flip(at[0]), L"Trelm Mail.exe"},
        {"a byte in the middle of the language file flipped", flip((at[3] + at[4]) / 2), L"TrelmMail_rus.lng"},
        {"the alarm sound's last byte flipped", flip(at[8] - 1), L"budilnik.wav"},
        {"a block count in the slot table flipped",
         [](std::string& s, std::uint64_t, size_t t) { s[t + 24 + 2 * 76 + 64] ^= 0x01; }, L"Таблица"},
        {"cut at the payload's start", cut(at[0]), L"короче"},
        {"cut one block into the payload", cut(at[0] + 128), L"короче"},
        {"cut in the middle of the uninstaller", cut((at[1] + at[2]) / 2), L"короче"},
        {"cut by one block", cut(at[8] - 2), L"короче"},
        {"cut by one byte", cut(at[8] - 1), L"короче"},
    };
    const std::wstring folder = L"C:\\damaged";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring damaged = folder + L"\\Setup.exe";
    const auto files = InstalledFiles();
    const auto entry = Entry();
    ASSERT_EQ(entry.at(L"UninstallString"), kDir + L"\\Uninstall_Trelm Mail.exe");
    int n = 0;
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.What);
        std::string bytes = *whole;
        d.Make(bytes, *start, table);
        ASSERT_NE(bytes, *whole);
        WriteBytes(damaged, bytes);
        TSetupProcess setup(damaged);
        ASSERT_TRUE(setup.Start());
        ASSERT_TRUE(KeyWalkToCopyEnd(setup));
        const std::wstring text = ExpectWarningNaming(setup, damaged, L"setup-e2e-damaged-" + std::to_wstring(++n));
        EXPECT_NE(text.find(d.Named), std::wstring::npos) << WideToUtf8(text);
        EXPECT_NE(text.find(L"Ничего не установлено."), std::wstring::npos) << WideToUtf8(text);
        ExpectConfirmationAgain(setup);
        EXPECT_EQ(setup.Top(L"Внимание"), nullptr) << "one warning";
        EXPECT_TRUE(InstalledFiles() == files) << "the installation as it was: " << Names(InstalledFiles());
        EXPECT_EQ(Entry(), entry) << "the entry as it was";
        setup.Kill();
    }
}

// A program file held by another program: the new files are all written before it is met, when they take the old
// ones' places; the first file and the last are held in turn, the last after seven files have been put in place.
TEST_F(SetupInstall, AProgramFileLockedMidInstallLeavesTheInstallationAsItWas) {
    const auto files = InstalledFiles();
    const auto entry = Entry();
    {
        // A running Trelm Mail is closed first: nothing is written while it runs.
        TTrelmMailRun trelm;
        ASSERT_TRUE(trelm.WaitMain(30000)) << "Trelm Mail started";
        TSetupProcess setup;
        ASSERT_TRUE(setup.Start());
        ASSERT_TRUE(KeyWalkToCopyEnd(setup));
        ExpectWarningNaming(setup, L"Trelm Mail запущена из " + kDir, L"setup-e2e-running");
        ExpectConfirmationAgain(setup);
        setup.Kill();
        trelm.End();
        EXPECT_TRUE(InstalledFiles() == files) << Names(InstalledFiles());
    }
    for (const wchar_t* name : {L"\\Trelm Mail.exe", L"\\budilnik.wav"}) {
        SCOPED_TRACE(WideToUtf8(name));
        const std::wstring held = kDir + name;
        HANDLE lock = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        TSetupProcess setup;
        ASSERT_TRUE(setup.Start());
        ASSERT_TRUE(KeyWalkToCopyEnd(setup));
        ExpectWarningNaming(setup, held, std::wstring(name) == L"\\budilnik.wav" ? L"setup-e2e-locked" : L"");
        ExpectConfirmationAgain(setup);
        CloseHandle(lock);
        EXPECT_TRUE(InstalledFiles() == files)
            << "every file as it was, nothing half-written: " << Names(InstalledFiles());
        EXPECT_EQ(Entry(), entry);
        setup.Kill();
    }
}

// Setup ended during the copy: its partial files stay only until the next Setup, which sweeps them before it writes
// and leaves none of its own.
TEST_F(SetupInstall, ASetupEndedDuringTheCopyLeavesItsPartialFilesOnlyUntilTheNextSetup) {
    const auto entry = Entry();
    const std::vector<std::wstring> left = SetupEndedDuringTheCopy();
    ASSERT_FALSE(left.empty()) << "the ended Setup left its temporary files";
    EXPECT_EQ(Entry(), entry);
    for (const TSlot& s : Slots())
        EXPECT_TRUE(Exists(kDir + s.Name)) << "the earlier installation stays: " << WideToUtf8(s.Name);
    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_TRUE(KeyWalkToCopyEnd(setup));
    ASSERT_TRUE(WaitUntil([&] { return InstallDone(setup); }, kCopy));
    Finish(setup, false, false);
    EXPECT_TRUE(LeftoversIn(kDir).empty()) << Names(LeftoversIn(kDir));
    for (const TSlot& s : Slots())
        EXPECT_TRUE(ReadWholeFile(kDir + s.Name, size_t{1} << 30) == Padded(s)) << WideToUtf8(s.Name);
    EXPECT_EQ(Entry(), entry);
}

// The machine's Program Files folder, as the wizard reads it, set for the guard's life.
class TProgramFilesGuard {
  public:
    explicit TProgramFilesGuard(const std::wstring& value) {
        wchar_t old[MAX_PATH] = {};
        DWORD size = sizeof old;
        RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersion, L"ProgramFilesDir", RRF_RT_REG_SZ, nullptr, old, &size);
        saved_ = old;
        Set(value);
    }
    ~TProgramFilesGuard() { Set(saved_); }

  private:
    static constexpr const wchar_t* kCurrentVersion = L"Software\\Microsoft\\Windows\\CurrentVersion";
    static void Set(const std::wstring& value) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCurrentVersion, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        RegSetValueExW(key, L"ProgramFilesDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    std::wstring saved_;
};

// A first installation onto a drive of a few megabytes (fresh-prefix.sh mounts one as S: where the machine lets it),
// proposed as the machine's Program Files folder: it runs out of room and leaves no file and no entry.
TEST_F(SetupInstall, AFullDiskLeavesNeitherAPartialFileNorAnEntry) {
    if (!DriveExists(L'S'))
        GTEST_SKIP() << "no small drive S: (fresh-prefix.sh mounts a tmpfs for it, which needs root)";
    const std::wstring apps = L"S:\\apps";
    CreateDirectoryW(apps.c_str(), nullptr);
    ASSERT_TRUE(Exists(apps));
    const auto files = InstalledFiles();
    const TEntryGuard entry;
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    const TProgramFilesGuard programFiles(apps);
    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_TRUE(KeyWalkToCopyEnd(setup, apps + L"\\Trelm Mail"));
    ExpectWarningNaming(setup, L"нет места", L"setup-e2e-full-disk");
    ExpectConfirmationAgain(setup);
    EXPECT_TRUE(FolderState(apps).empty()) << "nothing partial: " << Names(FolderState(apps));
    EXPECT_EQ(FolderState(L"S:").size(), 1u) << Names(FolderState(L"S:"));
    EXPECT_EQ(RegString(L"UninstallString"), L"<none>") << "no entry";
    setup.Kill();
    EXPECT_TRUE(InstalledFiles() == files);
}

// A read-only drive (fresh-prefix.sh mounts one as R: where the machine lets it) holding the earlier installation's
// folder: the folder page proposes the user's own programs folder and says why; R: chosen in the drive box is
// refused on Next.
TEST_F(SetupInstall, AFolderThatCannotBeWrittenIsNeitherProposedNorTaken) {
    if (!DriveExists(L'R'))
        GTEST_SKIP() << "no read-only drive R: (fresh-prefix.sh mounts a tmpfs for it, which needs root)";
    ASSERT_TRUE(Exists(L"R:\\apps"));
    const TEntryGuard entry;
    SetEntryValue(L"UninstallString", L"R:\\apps\\Trelm Mail\\Uninstall_Trelm Mail.exe");
    const auto moved = Entry();
    const std::wstring own = SpecialFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs";
    TSetupProcess setup;
    ASSERT_TRUE(setup.Start());
    ASSERT_TRUE(setup.NextTo(L"Лицензионное соглашение на  Trelm Mail"));
    setup.Press(L"Check2");
    ASSERT_TRUE(WaitUntil([&] { return setup.Enabled(L"Button_Next"); }, 3000));
    ASSERT_TRUE(setup.NextTo(L"Выбор каталога для  Trelm Mail"));
    EXPECT_EQ(setup.TextOf(L"Edit3"), own + L"\\Trelm Mail");
    EXPECT_EQ(setup.TextOf(L"Label_Main3"), L"В R:\\apps нет прав на запись: предложена ваша папка программ.");
    Shot(setup.Main(), L"setup-e2e-unwritable-proposal");
    // R: from the drive box, by the keyboard.
    SetForegroundWindow(setup.Main());
    ASSERT_FALSE(setup.TabTo(L"DriveComboBox").empty());
    for (int i = 0; i < 26 && setup.TextOf(L"Edit3").rfind(L"R:", 0) != 0; ++i)
        setup.Key(i < 13 ? VK_DOWN : VK_UP);
    ASSERT_EQ(setup.TextOf(L"Edit3"), L"R:\\Trelm Mail");
    setup.Press(L"Button_Next");
    ExpectWarningNaming(setup, L"В каталог R:\\Trelm Mail нельзя записать файлы.", L"setup-e2e-unwritable-chosen");
    EXPECT_EQ(setup.Title(), L"Выбор каталога для  Trelm Mail") << "the folder page stays";
    EXPECT_EQ(Entry(), moved);
    setup.Kill();
}

// A first installation into a folder where a folder of the user's stands at the name of one of Setup's files (the
// TLS library, then the uninstaller the shortcuts lead to), holding a file of the user's: Setup refuses before it
// writes anything and names that folder; the folder keeps its name and its file, and there is no entry, no shortcut
// and no temporary file.
TEST_F(SetupInstall, AUsersFolderAtTheNameOfOneOfSetupsFilesIsRefusedAndKeptAsItIs) {
    const std::wstring apps = L"C:\\Мои программы";
    const std::wstring target = apps + L"\\Trelm Mail";
    CreateDirectoryW(apps.c_str(), nullptr);
    CreateDirectoryW(target.c_str(), nullptr);
    ASSERT_TRUE(Exists(target));
    const TEntryGuard entry;
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    const TProgramFilesGuard programFiles(apps);
    const std::wstring menu = SpecialFolder(CSIDL_PROGRAMS);
    const std::wstring desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    const auto menuBefore = FolderState(menu), menuFolderBefore = FolderState(menu + L"\\Trelm Mail");
    const auto desktopBefore = FolderState(desktop);
    const std::vector<TSlot> slots = Slots();
    ASSERT_EQ(slots.size(), 8u);
    int n = 0;
    for (const std::wstring& name : {slots[6].Name, slots[1].Name}) {
        SCOPED_TRACE(WideToUtf8(name));
        const std::wstring folder = target + name;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << "error " << GetLastError();
        WriteBytes(folder + L"\\inner.txt", "the user's own notes");
        const auto before = FolderState(target);
        TSetupProcess setup;
        ASSERT_TRUE(setup.Start());
        ASSERT_TRUE(KeyWalkToCopyEnd(setup, target));
        const std::wstring text =
            ExpectWarningNaming(setup, folder, L"setup-e2e-folder-at-file-name-" + std::to_wstring(++n));
        EXPECT_NE(text.find(L"каталог"), std::wstring::npos) << WideToUtf8(text);
        EXPECT_NE(text.find(L"Ничего не установлено."), std::wstring::npos) << WideToUtf8(text);
        ExpectConfirmationAgain(setup);
        EXPECT_EQ(setup.Top(L"Внимание"), nullptr) << "one warning";
        setup.Kill();
        EXPECT_TRUE(FolderState(target) == before) << "the folder keeps its name: " << Names(FolderState(target));
        EXPECT_EQ(FolderState(folder), (std::map<std::wstring, std::string>{{L"inner.txt", "the user's own notes"}}));
        EXPECT_EQ(RegString(L"UninstallString"), L"<none>") << "no entry";
        EXPECT_TRUE(FolderState(menu) == menuBefore) << Names(FolderState(menu));
        EXPECT_TRUE(FolderState(menu + L"\\Trelm Mail") == menuFolderBefore);
        EXPECT_TRUE(FolderState(desktop) == desktopBefore) << Names(FolderState(desktop));
        DeleteFileW((folder + L"\\inner.txt").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    EXPECT_TRUE(FolderState(target).empty()) << Names(FolderState(target));
}

TEST_F(SetupInstall, TheUninstallerWaitsWhileTrelmMailRunsAndCancelledKeepsEverything) {
    const auto files = InstalledFiles();
    const auto entry = Entry();
    TTrelmMailRun trelm;
    ASSERT_TRUE(trelm.WaitMain(30000)) << "Trelm Mail started";
    TUninstallRun run(kDir + L"\\Uninstall_Trelm Mail.exe");
    const TBox ask = run.Box();
    ASSERT_NE(ask.Wnd, nullptr);
    ask.Answer(L"Yes", L"uninstall-question");
    ASSERT_TRUE(TUninstallRun::Gone(ask));
    // Retry while it still runs asks again; Cancel then ends the uninstaller with nothing removed.
    for (const wchar_t* answer : {L"Retry", L"Cancel"}) {
        const TBox running = run.Box();
        ASSERT_NE(running.Wnd, nullptr) << "the box asks to close Trelm Mail first";
        EXPECT_NE(running.Text().find(L"Trelm Mail сейчас работает."), std::wstring::npos)
            << WideToUtf8(running.Text());
        EXPECT_EQ(WindowText(running.Button(L"Retry")), L"П&овторить");
        running.Answer(answer, std::wstring(answer) == L"Retry" ? L"uninstall-running" : L"");
        ASSERT_TRUE(TUninstallRun::Gone(running));
    }
    EXPECT_EQ(run.Exit(), 1u);
    trelm.End();
    EXPECT_TRUE(InstalledFiles() == files) << Names(InstalledFiles());
    EXPECT_EQ(Entry(), entry) << "the entry is kept";
}

TEST_F(SetupInstall, TheUninstallerWithAFileInUseRemovesNothingAndSaysWhich) {
    const auto files = InstalledFiles();
    const auto entry = Entry();
    const std::wstring held = kDir + L"\\libssl-3-x64.dll";
    HANDLE lock = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TUninstallRun run(kDir + L"\\Uninstall_Trelm Mail.exe");
    const TBox ask = run.Box();
    ASSERT_NE(ask.Wnd, nullptr);
    ask.Answer(L"Yes");
    ASSERT_TRUE(TUninstallRun::Gone(ask));
    const TBox stayed = run.Box();
    ASSERT_NE(stayed.Wnd, nullptr);
    EXPECT_NE(stayed.Text().find(held), std::wstring::npos) << WideToUtf8(stayed.Text());
    EXPECT_NE(stayed.Text().find(L"ничего не удалено"), std::wstring::npos) << WideToUtf8(stayed.Text());
    stayed.Answer(L"OK", L"uninstall-file-in-use");
    EXPECT_EQ(run.Exit(), 3u);
    CloseHandle(lock);
    EXPECT_TRUE(InstalledFiles() == files) << Names(InstalledFiles());
    EXPECT_EQ(Entry(), entry) << "the entry and the uninstaller are kept";
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_PROGRAMS) + L"\\Trelm Mail\\Uninstall Trelm Mail.lnk"));
}

TEST_F(SetupInstall, AnUninstallerOutsideTheRecordedInstallationDeletesNothing) {
    const auto files = InstalledFiles();
    const auto entry = Entry();
    // A temporary copy an earlier uninstallation left behind (its process long gone): any start of the uninstaller
    // removes it.
    const std::wstring stale = TempFolder() + L"TrelmUninstall_99999.exe";
    WriteBytes(stale, "an earlier copy");
    // Another program's folder with files of the payload's names, an older installation of Trelm Mail, and a folder
    // of such files where the live uninstaller has a hard link: the same file as the entry's, in another folder.
    struct TPlace {
        std::wstring Dir;
        bool HardLink;
    };
    const std::vector<TPlace> folders = {
        {L"C:\\Other Program", false}, {L"C:\\Old Place\\Trelm Mail", false}, {L"C:\\HL", true}};
    CreateDirectoryW(L"C:\\Old Place", nullptr);
    int n = 0;
    for (const auto& [dir, hardLink] : folders) {
        SCOPED_TRACE(WideToUtf8(dir));
        CreateDirectoryW(dir.c_str(), nullptr);
        for (const TSlot& s : Slots())
            if (s.Name != L"\\Uninstall_Trelm Mail.exe")
                WriteBytes(dir + s.Name, "not Setup's " + WideToUtf8(s.Name));
        WriteBytes(dir + L"\\yazik.txt", std::string("\0\0\0\0", 4));
        const std::wstring live = kDir + L"\\Uninstall_Trelm Mail.exe", there = dir + L"\\Uninstall_Trelm Mail.exe";
        if (hardLink)
            ASSERT_TRUE(CreateHardLinkW(there.c_str(), live.c_str(), nullptr)) << "error " << GetLastError();
        else
            ASSERT_TRUE(CopyFileW(live.c_str(), there.c_str(), FALSE));
        const auto before = FolderState(dir);
        TUninstallRun run(dir + L"\\Uninstall_Trelm Mail.exe");
        const TBox box = run.Box();
        ASSERT_NE(box.Wnd, nullptr);
        EXPECT_NE(box.Text().find(L"не относится к установленной Trelm Mail"), std::wstring::npos)
            << WideToUtf8(box.Text());
        EXPECT_NE(box.Text().find(L"Trelm Mail установлена в " + kDir), std::wstring::npos) << WideToUtf8(box.Text());
        box.Answer(L"OK", n++ == 0 ? L"uninstall-not-this-installation" : L"");
        EXPECT_EQ(run.Exit(), 2u);
        EXPECT_TRUE(FolderState(dir) == before) << "nothing deleted: " << Names(FolderState(dir));
        EXPECT_FALSE(Exists(stale)) << "the earlier temporary copy";
        EXPECT_TRUE(InstalledFiles() == files) << "the live installation untouched";
        EXPECT_EQ(Entry(), entry);
    }
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_PROGRAMS) + L"\\Trelm Mail\\Trelm Mail.lnk"));
    EXPECT_TRUE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Trelm Mail.lnk"));
}

TEST_F(SetupInstall, TheUninstallerAnsweredYesLeavesNothingOfSetupsBehind) {
    // The settings file and the stub's note are the user's and the stub's: out of the way to see the folder go.
    DeleteFileW((kDir + L"\\Posl.vkz").c_str());
    DeleteFileW((kDir + L"\\stub-ran.txt").c_str());
    // What a Setup ended during the copy left goes with the rest.
    ASSERT_FALSE(SetupEndedDuringTheCopy().empty());
    ASSERT_EQ(RegString(L"Nazva_Papki"), L"Trelm Mail");
    // The notifier's autostart shortcut, as its settings make it.
    const std::wstring autostart = SpecialFolder(CSIDL_STARTUP) + L"\\Trelm Mail.lnk";
    ASSERT_TRUE(CreateLink(kDir, kDir + L"\\Trelm Mail.exe", L"Trelm Mail", autostart));
    // And what a Setup or notifier ended between writing a shortcut and moving it over its name left beside it.
    std::vector<std::wstring> shortcutLeftovers;
    for (const std::wstring& link : {SpecialFolder(CSIDL_PROGRAMS) + L"\\Trelm Mail\\Help Trelm Mail.lnk",
                                     SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Trelm Mail.lnk", autostart}) {
        shortcutLeftovers.push_back(TempNameOf(link, TTempKind::SetupNew, 4294967292u));
        WriteBytes(shortcutLeftovers.back(), "left");
    }
    ASSERT_EQ(RunUninstallerYes(kDir + L"\\Uninstall_Trelm Mail.exe"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !Exists(kDir); }, 20000)) << "the emptied program folder goes";
    for (const TSlot& s : Slots())
        EXPECT_FALSE(Exists(kDir + s.Name)) << WideToUtf8(s.Name);
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_PROGRAMS) + L"\\Trelm Mail"));
    EXPECT_FALSE(Exists(SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Trelm Mail.lnk"));
    EXPECT_FALSE(Exists(autostart)) << "the autostart shortcut";
    for (const std::wstring& leftover : shortcutLeftovers)
        EXPECT_FALSE(Exists(leftover)) << WideToUtf8(leftover);
    EXPECT_EQ(RegString(L"DisplayName"), L"<none>");
    EXPECT_TRUE(WaitUntil([] { return UninstallCopies().empty(); }, 20000)) << "no temporary copy is left";
}

// Shortcuts of other programs where an uninstaller that trusts the entry's folder name would reach: in the folder
// the name leads to, above the Start menu, in another folder, on the desktop, in the Startup folder. The
// uninstaller of each case lies in a folder of its own that the entry records.
TEST_F(SetupInstall, AHostileOrForeignStartMenuNameDeletesNoShortcutItDidNotMake) {
    const std::wstring programs = SpecialFolder(CSIDL_PROGRAMS);
    const std::wstring desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    const std::wstring notepad = L"C:\\windows\\notepad.exe";
    const std::wstring up = programs + L"\\..\\..";
    CreateDirectoryW(L"C:\\x", nullptr);
    CreateDirectoryW((programs + L"\\Trelm Mail").c_str(), nullptr);
    CreateDirectoryW((programs + L"\\Accessories").c_str(), nullptr);
    std::vector<std::wstring> bait;
    for (const std::wstring& dir : {up, std::wstring(L"C:\\x"), programs + L"\\Trelm Mail", programs})
        for (const wchar_t* name : {L"Uninstall Trelm Mail.lnk", L"Help Trelm Mail.lnk"})
            bait.push_back(dir + L"\\" + name);
    bait.push_back(desktop + L"\\.lnk");
    for (const std::wstring& file : bait)
        WriteBytes(file, std::string());
    // Real shortcuts of another program under the foreign name, and another program's autostart shortcut.
    const std::vector<std::wstring> foreign = {
        programs + L"\\Accessories\\Accessories.lnk", programs + L"\\Accessories\\Uninstall Trelm Mail.lnk",
        desktop + L"\\Accessories.lnk", SpecialFolder(CSIDL_STARTUP) + L"\\Trelm Mail.lnk"};
    for (const std::wstring& link : foreign)
        ASSERT_TRUE(CreateLink(L"C:\\windows", notepad, L"another program", link)) << WideToUtf8(link);
    const std::wstring dir = L"C:\\uninstall-case";
    const std::wstring exe = dir + L"\\Uninstall_Trelm Mail.exe";
    // And one shortcut under the foreign name that does lead into the case's folder: that one is its own.
    const std::wstring own = programs + L"\\Accessories\\Help Trelm Mail.lnk";
    for (const wchar_t* hostile : {L"..\\..", L"C:\\x", L"", L"Accessories"}) {
        SCOPED_TRACE(WideToUtf8(hostile));
        CreateDirectoryW(dir.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(WinePathOf(SETUP_UNINSTALLER).c_str(), exe.c_str(), FALSE));
        ASSERT_TRUE(CreateLink(dir, dir + L"\\TrelmMail_help.chm", L"Trelm Mail", own));
        SetEntryValue(L"UninstallString", exe);
        SetEntryValue(L"Nazva_Papki", hostile);
        ASSERT_EQ(RunUninstallerYes(exe), 0u);
        EXPECT_TRUE(WaitUntil([&] { return !Exists(exe); }, 20000)) << "the uninstaller's own file goes last";
        for (const std::wstring& file : bait)
            EXPECT_TRUE(Exists(file)) << WideToUtf8(file);
        for (const std::wstring& link : foreign)
            EXPECT_TRUE(Exists(link)) << WideToUtf8(link);
        EXPECT_EQ(Exists(own), std::wstring(hostile) != L"Accessories") << "only its own shortcut goes";
        EXPECT_TRUE(Exists(programs + L"\\Accessories")) << "a folder that is not empty stays";
        EXPECT_EQ(RegString(L"Nazva_Papki"), L"<none>");
        EXPECT_TRUE(WaitUntil([] { return UninstallCopies().empty(); }, 20000)) << "no temporary copy is left";
    }
}

// The temporary copy's part, started by hand with the file of an uninstaller elsewhere: neither a process that has
// ended nor one that runs from another file gets that file deleted.
TEST_F(SetupInstall, TheTemporaryCopyDeletesOnlyTheFileOfTheProcessThatStartedIt) {
    const std::wstring victimDir = L"C:\\victim";
    CreateDirectoryW(victimDir.c_str(), nullptr);
    const std::wstring victim = victimDir + L"\\Uninstall_Trelm Mail.exe";
    ASSERT_TRUE(CopyFileW(WinePathOf(SETUP_UNINSTALLER).c_str(), victim.c_str(), FALSE));
    WriteBytes(victimDir + L"\\notes.txt", "another file");
    const std::wstring copy = TempFolder() + L"TrelmUninstall_1.exe";
    ASSERT_TRUE(CopyFileW(WinePathOf(SETUP_UNINSTALLER).c_str(), copy.c_str(), FALSE));
    // A process that has ended, and this test program.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION ended{};
    std::wstring cmd = L"\"" + copy + L"\" --finish 0 x";
    ASSERT_TRUE(CreateProcessW(copy.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &ended));
    WaitForSingleObject(ended.hProcess, 20000);
    CloseHandle(ended.hThread);
    CloseHandle(ended.hProcess);
    for (const DWORD pid : {ended.dwProcessId, GetCurrentProcessId()}) {
        TUninstallRun run(copy, L"--finish " + std::to_wstring(pid) + L" \"" + victim + L"\"");
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Exit(), 2u) << pid;
        EXPECT_TRUE(Exists(victim)) << pid;
    }
    EXPECT_TRUE(Exists(victimDir + L"\\notes.txt"));
    DeleteFileW(copy.c_str());
}

// Links of the file system at the names of Setup's files, of a leftover and of its shortcuts, made as this Wine lets
// them be made (Unix symbolic links, which it shows as plain files), each leading to a file of the user's: the
// uninstaller of the installation the entry records removes its plain files and leaves every link, and the file it
// leads to, where it was, and says so in its last box. A hard link the user keeps of the uninstaller's own file keeps
// its flags when the uninstaller's name goes.
TEST_F(SetupInstall, TheUninstallerLeavesLinksAtItsNamesAndTheFilesTheyLeadToAndSaysSo) {
    const std::wstring dir = L"C:\\link-case", user = L"C:\\link-user", menuName = L"Trelm link case";
    const std::wstring exe = dir + L"\\Uninstall_Trelm Mail.exe";
    const std::wstring menu = SpecialFolder(CSIDL_PROGRAMS) + L"\\" + menuName;
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW(user.c_str(), nullptr);
    CreateDirectoryW(menu.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(WinePathOf(SETUP_UNINSTALLER).c_str(), exe.c_str(), FALSE));
    const std::vector<std::wstring> plain = {dir + L"\\Trelm Mail.exe", dir + L"\\TrelmMail_rus.lng"};
    for (const std::wstring& file : plain)
        WriteBytes(file, "Setup's");
    // Shortcuts of the user's that lead into the folder, as the uninstaller's own would.
    const std::wstring desktopLnk = user + L"\\desktop.lnk", menuLnk = user + L"\\help.lnk";
    ASSERT_TRUE(CreateLink(dir, dir + L"\\Trelm Mail.exe", L"the user's", desktopLnk));
    ASSERT_TRUE(CreateLink(dir, dir + L"\\TrelmMail_help.chm", L"the user's", menuLnk));
    const std::vector<std::pair<std::wstring, std::wstring>> links = {
        {dir + L"\\yazik.txt", user + L"\\language.txt"},
        {dir + L"\\budilnik.wav", user + L"\\alarm.wav"},
        {dir + L"\\TrelmMail_help.chm", user + L"\\help.chm"},
        {dir + L"\\libssl-3-x64.dll.setup4294967292.old", user + L"\\library.dll"},
        {SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + menuName + L".lnk", desktopLnk},
        {menu + L"\\Help Trelm Mail.lnk", menuLnk},
    };
    std::map<std::wstring, std::string> before;
    for (const auto& [link, target] : links) {
        if (target.size() < 4 || target.substr(target.size() - 4) != L".lnk")
            WriteBytes(target, "the user's " + WideToUtf8(target));
        before[target] = ReadWholeFile(target).value_or("<none>");
        ASSERT_TRUE(MakeUnixLink(link, target)) << WideToUtf8(link);
    }
    SetEntry({{L"UninstallString", exe}, {L"DisplayName", L"Trelm Mail"}, {L"Nazva_Papki", menuName}});
    // A second name of the uninstaller's own file that the user keeps, hidden: its flags are the file's, and only the
    // name in the folder goes. (Not read-only: a read-only uninstaller cannot hand its file to its temporary copy.)
    const std::wstring kept = user + L"\\uninstaller kept.exe";
    ASSERT_TRUE(CreateHardLinkW(kept.c_str(), exe.c_str(), nullptr)) << "error " << GetLastError();
    ASSERT_TRUE(SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const DWORD keptFlags = GetFileAttributesW(kept.c_str());
    const std::optional<std::string> keptBytes = ReadWholeFile(kept);
    ASSERT_TRUE(keptBytes.has_value());

    TUninstallRun run(exe);
    const TBox ask = run.Box();
    ASSERT_NE(ask.Wnd, nullptr);
    ask.Answer(L"Yes");
    ASSERT_TRUE(TUninstallRun::Gone(ask));
    const TBox told = run.Box(5000);
    EXPECT_NE(told.Wnd, nullptr) << "the box that names the links";
    if (told.Wnd) {
        for (const auto& [link, target] : links)
            EXPECT_NE(told.Text().find(link), std::wstring::npos) << WideToUtf8(link);
        EXPECT_NE(told.Text().find(L"оставлены как были"), std::wstring::npos) << WideToUtf8(told.Text());
        told.Answer(L"OK", L"uninstall-links-left");
    }
    EXPECT_EQ(run.Exit(), 0u);
    for (const auto& [link, target] : links) {
        EXPECT_TRUE(NameTaken(link)) << "the link stays: " << WideToUtf8(link);
        EXPECT_EQ(ReadWholeFile(target).value_or("<none>"), before[target]) << WideToUtf8(target);
    }
    for (const std::wstring& file : plain)
        EXPECT_FALSE(Exists(file)) << WideToUtf8(file);
    EXPECT_EQ(RegString(L"DisplayName"), L"<none>");
    EXPECT_TRUE(WaitUntil([&] { return !Exists(exe); }, 20000)) << "the uninstaller's own file goes last";
    EXPECT_TRUE(WaitUntil([] { return UninstallCopies().empty(); }, 20000)) << "no temporary copy is left";
    EXPECT_EQ(GetFileAttributesW(kept.c_str()), keptFlags) << "the flags of the user's name of the uninstaller";
    EXPECT_TRUE(ReadWholeFile(kept) == keptBytes);
    SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(kept.c_str());
    for (const auto& [link, target] : links) {
        EXPECT_TRUE(RemoveUnixLink(link)) << WideToUtf8(link);
        DeleteFileW(target.c_str());
    }
    for (const std::wstring& folder : {menu, dir, user})
        RemoveDirectoryW(folder.c_str());
}

}  // namespace
