// The test driver of TrelmMail.exe.
#include "NotifierDriver.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/Files.h"
#include "base/Utf.h"
#include "classlib/OutsideControls.h"
#include "classlib/SysUtils.h"
#include "classlib/WicCodec.h"
#include "testsupport/TestInput.h"
#include "classlib/ScreenGrab.h"

namespace trelm_test {

// Polls pred, and between polls handles every message waiting in the calling thread's queue, then
// sleeps 50 ms. It returns true as soon as pred holds, or false once ms has passed. pred is
// checked before the time, so a pred that already holds returns true even with ms 0. With a pred
// that never holds it serves as a sleep that keeps this thread's windows answering: ms 5000 means
// about 100 rounds of pumping.
bool WaitUntil(const std::function<bool()>& pred, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred())
            return true;
        // The unsigned difference stays right across the wrap of GetTickCount's 32-bit count.
        if (GetTickCount() - start >= ms)
            return false;
        MSG msg;
        // Sent messages are delivered inside PeekMessage too, so windows of this thread that
        // another thread is waiting on get answered here.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(50);
    }
}

// True only when the window's thread answered a WM_NULL within ms. A time-out, or a window that no
// longer exists, makes SendMessageTimeout return 0 and gives false.
bool Served(HWND wnd, DWORD ms) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result) != 0;
}

// Turns the time budget into a count of grabs: ms / pauseMs, with pauseMs raised to at least 1 so
// that 0 cannot divide. For example, pauseMs 100 and ms 3000 allow 30 grabs. Each pause pumps this
// thread's messages rather than blocking it.
std::vector<std::uint32_t> SettledGrab(const RECT& r, DWORD pauseMs, DWORD ms) {
    return SettledScreen(r, pauseMs, static_cast<int>(ms / std::max<DWORD>(pauseMs, 1)),
                         [](DWORD pause) { WaitUntil([] { return false; }, pause); });
}

// The window's "TrelmName" property holds a global atom, and the name is that atom's string. A
// window without the property, or an atom whose name cannot be read (count 0), gives an empty
// string.
std::wstring TrelmName(HWND wnd) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(wnd, L"TrelmName")));
    if (!atom)
        return {};
    wchar_t name[256] = {};
    // n is the number of characters copied without the terminator, so at most 255 of the 256 fit.
    const UINT n = GlobalGetAtomNameW(atom, name, 256);
    return std::wstring(name, n);
}

// WM_GETTEXT works across processes because the system carries the buffer over. At most 2047
// characters come back, and n is the count actually copied.
std::wstring WindowText(HWND wnd) {
    wchar_t text[2048] = {};
    const LRESULT n = SendMessageW(wnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
    return std::wstring(text, static_cast<size_t>(n));
}

namespace {

// "error n (the system's words)".
std::string ErrorText(DWORD error) {
    return "error " + std::to_string(error) + " (" + WideToUtf8(SysErrorMessage(error)) + ")";
}

// The processes whose program is the file exe (compared without regard to case).
std::vector<DWORD> ProcessesOf(const std::wstring& exe) {
    // Takes a snapshot of all processes and keeps those running the file TrelmMail.exe whose full
    // image path equals exe. This process is skipped. A process that cannot be opened for a query,
    // for example because access is denied, is left out silently.
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId() || _wcsicmp(entry.szExeFile, L"TrelmMail.exe") != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t image[MAX_PATH * 2] = {};
        // In and out: the buffer's size in characters going in, the length of the path coming out.
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(process, 0, image, &size) && _wcsicmp(image, exe.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

// Prepares the test's own folder beside the program folder, under
// ..\test-data\mainwindow\testName. It waits for earlier instances that still run from there,
// removes what earlier runs left behind, and copies in the program and its files. Each problem is
// appended to lastError_ with "; " after it. A failed copy clears copied_, and that makes Start
// refuse to run.
TNotifierProcess::TNotifierProcess(const std::wstring& testName) {
    folder_ = ProgramFolder() + L"..\\test-data\\mainwindow\\" + testName;
    // Creates the missing parent folders as well; a folder that already exists is left as it is.
    SHCreateDirectoryExW(nullptr, folder_.c_str(), nullptr);
    // Wine's full path of the folder, as a process's image name gives it.
    wchar_t full[MAX_PATH * 2] = {};
    // Resolves the ".." so that folder_ can match the image paths QueryFullProcessImageNameW
    // reports.
    if (GetFullPathNameW(folder_.c_str(), MAX_PATH * 2, full, nullptr))
        folder_ = full;
    // An instance an earlier test or run started here, killed or closed but not yet gone (a loaded machine takes its
    // time): its program and libraries stay held until it has ended.
    for (DWORD pid : ProcessesOf(File(L"TrelmMail.exe"))) {
        // SYNCHRONIZE is the only right needed to wait for the process. A process that cannot be
        // opened has most likely ended already.
        HANDLE earlier = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (!earlier)
            continue;
        // Each earlier instance gets up to 30 s; one still running after that is only reported,
        // and the setup carries on.
        if (WaitForSingleObject(earlier, 30000) == WAIT_TIMEOUT)
            lastError_ += "an earlier TrelmMail.exe (pid " + std::to_string(pid) + ") still runs from " +
                          WideToUtf8(folder_) + "; ";
        CloseHandle(earlier);
    }
    // What an earlier run left, also when it stopped half-way: a read-only file or a folder in the file's place.
    for (const wchar_t* stale : {L"Posl.vkz", L"yazik.txt", L"bad.lng"}) {
        // Clears the read-only flag first so that the delete can succeed. When the name is a
        // folder, DeleteFileW fails and RemoveDirectoryW is tried, which only removes an empty
        // folder.
        SetFileAttributesW(File(stale).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(File(stale).c_str()))
            RemoveDirectoryW(File(stale).c_str());
    }
    // The copies an earlier run kept of damaged settings files (Posl.vkz.bad, Posl.vkz.bad2 ...).
    WIN32_FIND_DATAW found{};
    // The wildcard matches Posl.vkz.bad and the numbered copies after it.
    HANDLE kept = FindFirstFileW(File(L"Posl.vkz.bad*").c_str(), &found);
    if (kept != INVALID_HANDLE_VALUE) {
        do
            DeleteFileW(File(found.cFileName).c_str());
        while (FindNextFileW(kept, &found));
        FindClose(kept);
    }
    // Stays true unless some file's copy never came to match its source.
    copied_ = true;
    for (const wchar_t* file : {L"TrelmMail.exe", L"libcrypto-3-x64.dll", L"libssl-3-x64.dll", L"libcrypto-3.dll",
                                L"libssl-3.dll", L"prishol_mail.wav", L"budilnik.wav"}) {
        const std::wstring from = ProgramFolder() + file;
        // Only the files present in the program folder are copied, so the libraries for the other
        // width are skipped.
        if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;  // the other width's libraries
        // A file held a moment longer (a scanner, the end of a process) is tried again for a while.
        DWORD error = ERROR_SUCCESS;
        bool same = false;
        // Up to 50 attempts, 200 ms apart, which is about 10 s. The loop stops once the copy
        // equals the source byte for byte. error keeps the code of the last attempt that failed,
        // and no later success resets it.
        for (int attempt = 0; attempt < 50 && !same; ++attempt) {
            if (attempt > 0)
                Sleep(200);
            if (!CopyFileW(from.c_str(), File(file).c_str(), FALSE))
                error = GetLastError();
            same = CompareFiles(from, File(file));
        }
        if (!same) {
            copied_ = false;
            // When no CopyFileW call failed, the report says the files differ; otherwise it gives
            // the system's words for the error.
            lastError_ += "copying " + WideToUtf8(file) + " into " + WideToUtf8(folder_) +
                          " failed: " + (error == ERROR_SUCCESS ? std::string("the copy differs") : ErrorText(error)) +
                          "; ";
        }
    }
}

// True only when both files could be read whole and have the same bytes. A file that is missing,
// unreadable or over 1 GiB makes it false.
bool CompareFiles(const std::wstring& a, const std::wstring& b) {
    // The program with its debug information passes the default 64 MiB read limit.
    constexpr std::size_t kMax = std::size_t{1} << 30;
    const auto x = ReadWholeFile(a, kMax), y = ReadWholeFile(b, kMax);
    return x && y && *x == *y;
}

// Ending the object ends any process it started, and waits for it, so the next test finds the
// files free.
TNotifierProcess::~TNotifierProcess() {
    Kill();
}

void TNotifierProcess::WriteFile(const std::wstring& name, const std::string& bytes) const {
    // CREATE_ALWAYS replaces the whole file. Share mode 0 keeps other openers out until
    // CloseHandle.
    HANDLE f = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Starts the copied program with the test folder as its current directory. With waitIdle it then
// waits up to 10 s for the program's first idle; the result of that wait is not checked.
bool TNotifierProcess::Start(const std::wstring& makerHost, bool waitIdle) {
    // A copy left locked by a program that did not end would run an old build.
    if (!copied_)
        return false;  // lastError_ says which file
    // Set only around CreateProcessW: the child inherits this process's environment (lpEnvironment
    // is null), and the variable is removed again right after.
    SetEnvironmentVariableW(L"TRELM_MAKER_HOST", makerHost.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + File(L"TrelmMail.exe") + L"\"";
    const BOOL ok =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &pi);
    // Read at once, because SetEnvironmentVariableW on the next line could overwrite the last
    // error.
    const DWORD error = GetLastError();
    SetEnvironmentVariableW(L"TRELM_MAKER_HOST", nullptr);
    if (!ok) {
        lastError_ = "CreateProcessW of " + WideToUtf8(File(L"TrelmMail.exe")) + " failed: " + ErrorText(error);
        return false;
    }
    // A successful start drops the messages gathered by the constructor.
    lastError_.clear();
    // Only the process handle is kept; the primary thread's handle is not needed.
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    if (waitIdle)
        WaitForInputIdle(process_, 10000);
    return true;
}

// A zero wait only polls. Without a process handle, the answer is false.
bool TNotifierProcess::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// False when no process was started or it did not end within ms.
bool TNotifierProcess::WaitExit(DWORD ms) {
    return process_ && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0;
}

// STILL_ACTIVE both while the process runs and when there is no process handle.
DWORD TNotifierProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_)
        GetExitCodeProcess(process_, &code);
    return code;
}

// Terminates with exit code 1 and waits up to 30 s for the end. The handle is closed either way
// and process_ is cleared, so a second Kill, or the destructor after Kill, does nothing. pid_
// keeps its value.
void TNotifierProcess::Kill() {
    if (!process_)
        return;
    if (Running()) {
        TerminateProcess(process_, 1);
        // Its files stay held until it has ended (a loaded machine takes its time).
        WaitForSingleObject(process_, 30000);
    }
    CloseHandle(process_);
    process_ = nullptr;
}

namespace {

struct TTopSearch {
    DWORD pid;
    std::vector<HWND> out;
};

// Keeps every top-level window of the wanted process, and returns TRUE so that the enumeration
// goes on to the end.
BOOL CALLBACK CollectTop(HWND wnd, LPARAM p) {
    auto* c = reinterpret_cast<TTopSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == c->pid)
        c->out.push_back(wnd);
    return TRUE;
}

struct TChildSearch {
    const std::wstring* name;
    HWND found;
};

// Returning FALSE ends EnumChildWindows at the first window whose TrelmName matches.
BOOL CALLBACK FindNamed(HWND wnd, LPARAM p) {
    auto* c = reinterpret_cast<TChildSearch*>(p);
    if (TrelmName(wnd) == *c->name) {
        c->found = wnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// EnumWindows lists top-level windows only, in Z order from the top. The process is the one from
// the last Start.
std::vector<HWND> TNotifierProcess::TopWindows() const {
    TTopSearch ctx{pid_, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&ctx));
    return ctx.out;
}

// The hint is used only while it is still a live window of this process, still top-level (its
// parent is the desktop) and still carries the name. Otherwise every top-level window is searched,
// and a match becomes the new hint. A name that is not found leaves no hint behind.
HWND TNotifierProcess::TopByName(const std::wstring& name) const {
    // The window found last, while it is still this process's top-level window of that name: a test asks for the
    // main window at every control it looks up.
    const auto hint = topHints_.find(name);
    if (hint != topHints_.end()) {
        DWORD pid = 0;
        if (IsWindow(hint->second) && GetWindowThreadProcessId(hint->second, &pid) && pid == pid_ &&
            GetAncestor(hint->second, GA_PARENT) == GetDesktopWindow() && TrelmName(hint->second) == name)
            return hint->second;
    }
    for (HWND wnd : TopWindows()) {
        if (TrelmName(wnd) == name) {
            topHints_[name] = wnd;
            return wnd;
        }
    }
    return nullptr;
}

// Returns the first visible top-level window, in Z order, whose text equals text exactly; a hidden
// one is passed over.
HWND TNotifierProcess::VisibleTopByText(const std::wstring& text) const {
    for (HWND wnd : TopWindows()) {
        if (IsWindowVisible(wnd) && WindowText(wnd) == text)
            return wnd;
    }
    return nullptr;
}

HWND TNotifierProcess::VisibleTopOfClass(const std::wstring& className) const {
    for (HWND wnd : TopWindows()) {
        wchar_t cls[64] = {};
        // Names longer than 63 characters are cut off by the buffer and so never match.
        GetClassNameW(wnd, cls, 64);
        if (IsWindowVisible(wnd) && className == cls)
            return wnd;
    }
    return nullptr;
}

// Where a name was found last: a search over every child asks the program's windows a few hundred times (its name,
// or its table of windowless controls), and a test looks up a hundred names in a row. A hint is tried first and read
// afresh; when it no longer holds (the window went or lost the name) the whole search runs.
namespace {
struct THintKey {
    HWND top;
    std::wstring name;
    // Orders by window handle first and then by name, giving std::map a strict ordering.
    bool operator<(const THintKey& o) const { return top != o.top ? top < o.top : name < o.name; }
};
// One mutex guards both maps, which are shared by every TNotifierProcess and every thread that
// calls the static searches.
std::mutex gHintsMutex;
std::map<THintKey, HWND> gChildHints, gWindowlessHints;

HWND Hint(std::map<THintKey, HWND>& hints, HWND top, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(gHintsMutex);
    const auto it = hints.find(THintKey{top, name});
    return it == hints.end() ? nullptr : it->second;
}
void RememberHint(std::map<THintKey, HWND>& hints, HWND top, const std::wstring& name, HWND wnd) {
    std::lock_guard<std::mutex> lock(gHintsMutex);
    hints[THintKey{top, name}] = wnd;
}
}  // namespace

// The hint counts only if it still exists, is still a descendant of top (IsChild accepts any
// depth) and still has the name. Otherwise all descendants are searched. A miss is not remembered,
// so a name that is absent costs a full search on every call.
HWND TNotifierProcess::Child(HWND top, const std::wstring& name) {
    if (!top)
        return nullptr;
    const HWND hint = Hint(gChildHints, top, name);
    if (hint && IsWindow(hint) && IsChild(top, hint) && TrelmName(hint) == name)
        return hint;
    TChildSearch ctx{&name, nullptr};
    EnumChildWindows(top, FindNamed, reinterpret_cast<LPARAM>(&ctx));
    if (ctx.found)
        RememberHint(gChildHints, top, name, ctx.found);
    return ctx.found;
}

namespace {
struct TWindowlessSearch {
    const std::wstring* name;
    TWindowlessControl* out;
    bool found;
};

// Reads wnd's list of windowless controls and takes the first one with the name. Its bounds are in
// wnd's client coordinates, and both corners are converted to screen coordinates.
bool MatchWindowless(HWND wnd, TWindowlessSearch& ctx) {
    for (const TOutsideControl& c : ReadWindowless(wnd)) {
        if (c.Name != *ctx.name)
            continue;
        POINT tl{c.Bounds.left, c.Bounds.top}, br{c.Bounds.right, c.Bounds.bottom};
        ClientToScreen(wnd, &tl);
        ClientToScreen(wnd, &br);
        *ctx.out = TWindowlessControl{wnd, c.Name, c.Text, RECT{tl.x, tl.y, br.x, br.y}, c.Enabled, c.Visible};
        ctx.found = true;
        return true;
    }
    return false;
}

BOOL CALLBACK FindWindowlessIn(HWND wnd, LPARAM p) {
    return MatchWindowless(wnd, *reinterpret_cast<TWindowlessSearch*>(p)) ? FALSE : TRUE;
}
}  // namespace

// The hint records the window that holds the control, not the control itself, and that window's
// list is read afresh so the text and bounds are current. Without a valid hint, top itself is
// tried first and then every descendant.
bool TNotifierProcess::FindWindowless(HWND top, const std::wstring& name, TWindowlessControl& out) {
    if (!top)
        return false;
    TWindowlessSearch ctx{&name, &out, false};
    const HWND hint = Hint(gWindowlessHints, top, name);
    if (hint && IsWindow(hint) && (hint == top || IsChild(top, hint)) && MatchWindowless(hint, ctx))
        return true;
    if (!MatchWindowless(top, ctx))
        EnumChildWindows(top, FindWindowlessIn, reinterpret_cast<LPARAM>(&ctx));
    if (ctx.found)
        RememberHint(gWindowlessHints, top, name, out.Parent);
    return ctx.found;
}

// Only says that a hint exists; whether the control is still there is not checked.
bool TNotifierProcess::KnownWindowless(HWND top, const std::wstring& name) {
    return Hint(gWindowlessHints, top, name) != nullptr;
}

// Returns the control's screen rectangle, or an all-zero RECT when neither a window nor a
// windowless control carries the name.
RECT TNotifierProcess::ScreenRectOf(const std::wstring& name) const {
    RECT r{};
    TWindowlessControl c;
    // A name found windowless before is looked for there first: a search of the windows for it finds nothing.
    if (KnownWindowless(MainWindow(), name) && Windowless(name, c))
        return c.Screen;
    if (HWND wnd = Ctl(name)) {
        GetWindowRect(wnd, &r);
        return r;
    }
    if (Windowless(name, c))
        r = c.Screen;
    return r;
}

// Looks in the same order as ScreenRectOf; the result is empty when nothing carries the name.
std::wstring TNotifierProcess::TextOf(const std::wstring& name) const {
    TWindowlessControl c;
    if (KnownWindowless(MainWindow(), name) && Windowless(name, c))
        return c.Text;
    if (HWND wnd = Ctl(name))
        return WindowText(wnd);
    return Windowless(name, c) ? c.Text : std::wstring();
}

HWND TNotifierProcess::TrayWindow() const {
    for (HWND wnd : TopWindows()) {
        wchar_t cls[64] = {};
        GetClassNameW(wnd, cls, 64);
        // The class name must match exactly, with case counting.
        if (std::wstring(cls) == L"TbsTrayIconWindow")
            return wnd;
    }
    return nullptr;
}

// For a real window, BM_CLICK is posted. For names that start with "Check_" it then waits up to 5
// s for the check state to change and reports whether it did. A windowless control is made visible
// by showing pages 0 to 2 in turn until its holder is visible; its position is read again and a
// real mouse click goes to its centre.
bool TNotifierProcess::Press(const std::wstring& name) const {
    if (HWND c = Ctl(name)) {
        // rfind starting at position 0 finds the prefix only at the start, so this tests "starts
        // with Check_".
        if (name.rfind(L"Check_", 0) != 0) {
            PostClick(c);
            return true;
        }
        const LRESULT before = SendMessageW(c, BM_GETCHECK, 0, 0);
        PostClick(c);
        return WaitUntil([&] { return SendMessageW(c, BM_GETCHECK, 0, 0) != before; }, 5000);
    }
    TWindowlessControl w;
    if (!Windowless(name, w))
        return false;
    SetForegroundWindow(MainWindow());
    for (int page = 0; page < 3 && !IsWindowVisible(w.Parent); ++page)
        ShowPage(page);
    // A page shown for the first time has only now taken its place.
    if (!IsWindowVisible(w.Parent) || !Windowless(name, w))
        return false;
    SkipDoubleClickTime();
    ClickAt((w.Screen.left + w.Screen.right) / 2, (w.Screen.top + w.Screen.bottom) / 2);
    // Moves the cursor off the control once the click has gone.
    SetCursorPos(5, 5);
    return true;
}

// WM_SETTEXT is sent, so the window has handled it when the call returns. The result only says
// whether the control was found.
bool TNotifierProcess::SetText(const std::wstring& name, const std::wstring& text) const {
    HWND c = Ctl(name);
    if (!c)
        return false;
    SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
}

// Pumps this thread's messages while it waits up to ms for a visible top-level window whose text
// is caption. Returns null on time-out.
HWND TNotifierProcess::WaitBox(const std::wstring& caption, DWORD ms) const {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            box = VisibleTopByText(caption);
            return box != nullptr;
        },
        ms);
    return box;
}

// The box's text is the windowless control named "Message"; the result is empty when the box has
// none.
std::wstring TNotifierProcess::BoxText(HWND box) {
    TWindowlessControl message;
    return FindWindowless(box, L"Message", message) ? message.Text : L"";
}

// The click is posted, so the method then waits up to 5 s for the box to close or hide, and up to
// 5 s more for the main window to be enabled again.
void TNotifierProcess::CloseBox(HWND box) const {
    PostClick(Child(box, L"OK"));
    WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
    if (HWND main = MainWindow())
        WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 5000);
}

// index picks both the page's name and the tab to click: 0, 1 or 2. Each of up to 4 rounds checks
// that the main window answers, clicks the tab's centre and waits up to 5 s for the page. It gives
// up at once if the window stops answering.
bool TNotifierProcess::ShowPage(int index) const {
    static const wchar_t* const kPages[] = {L"TabSheet_NOsn", L"TabSheet_Budilnik", L"TabSheet_NNP"};
    HWND tabs = Ctl(L"PageControl"), page = Ctl(kPages[index]);
    if (!tabs || !page)
        return false;
    // The window may still be taking the size of the page shown before, and a busy machine may bring it to the front
    // only later: the click goes to where the tab lies once the window has answered, and again while the page does
    // not come.
    SetForegroundWindow(MainWindow());
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!Served(MainWindow()))
            return false;
        const RECT r = TabScreenRect(tabs, index);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SetCursorPos(5, 5);
        if (WaitUntil([&] { return IsWindowVisible(page) != FALSE; }, 5000))
            return Served(MainWindow());
    }
    return false;
}

// Allocates size bytes inside the window's process, where messages whose lParam is a pointer must
// find their data. If the process cannot be opened, nothing is allocated.
TRemoteBuffer::TRemoteBuffer(HWND wnd, size_t size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
        remote_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

TRemoteBuffer::~TRemoteBuffer() {
    if (remote_)
        VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_)
        CloseHandle(process_);
}

// True only when all size bytes were written, starting offset bytes into the remote block.
bool TRemoteBuffer::Write(const void* data, size_t size, size_t offset) {
    SIZE_T done = 0;
    return WriteProcessMemory(process_, static_cast<char*>(remote_) + offset, data, size, &done) && done == size;
}

// True only when all size bytes were read, starting offset bytes into the remote block.
bool TRemoteBuffer::Read(void* data, size_t size, size_t offset) {
    SIZE_T done = 0;
    return ReadProcessMemory(process_, static_cast<char*>(remote_) + offset, data, size, &done) && done == size;
}

int ListCount(HWND view) {
    return static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
}

// The remote block holds the LVITEMW followed by room for 512 characters, and pszText points at
// that room in the other process. The message's result is the number of characters copied, and the
// string is cut to it. For example, the text "Inbox" gives n 5.
std::wstring ListText(HWND view, int row, int column) {
    constexpr size_t kChars = 512;
    TRemoteBuffer buffer(view, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer.Address()) + sizeof(LVITEMW));
    buffer.Write(&item, sizeof item);
    const LRESULT n =
        SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()));
    std::wstring text(kChars, L'\0');
    buffer.Read(text.data(), kChars * sizeof(wchar_t), sizeof(LVITEMW));
    text.resize(static_cast<size_t>(n));
    return text;
}

// TCM_GETITEMW returns only success or failure, so the length comes from the terminating zero. The
// block was zeroed by the allocation, so a failed query reads as an empty string.
std::wstring TabText(HWND tabs, int index) {
    constexpr size_t kChars = 256;
    TRemoteBuffer buffer(tabs, sizeof(TCITEMW) + kChars * sizeof(wchar_t));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer.Address()) + sizeof(TCITEMW));
    buffer.Write(&item, sizeof item);
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.Address()));
    std::wstring text(kChars, L'\0');
    buffer.Read(text.data(), kChars * sizeof(wchar_t), sizeof(TCITEMW));
    text.resize(wcslen(text.c_str()));
    return text;
}

namespace {
// The control fills the RECT in its own client coordinates inside the remote block.
// MapWindowPoints to the desktop then turns both corners into screen coordinates.
RECT RemoteRect(HWND wnd, UINT msg, WPARAM wParam) {
    TRemoteBuffer buffer(wnd, sizeof(RECT));
    RECT r{};
    SendMessageW(wnd, msg, wParam, reinterpret_cast<LPARAM>(buffer.Address()));
    buffer.Read(&r, sizeof r);
    MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

RECT TabScreenRect(HWND tabs, int index) {
    return RemoteRect(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index));
}

// The list view's header is a window of its own, so the column's rectangle is asked of the header.
RECT HeaderScreenRect(HWND view, int column) {
    const auto header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    return RemoteRect(header, HDM_GETITEMRECT, static_cast<WPARAM>(column));
}

void ClickAt(int x, int y, bool twice) {
    // The press goes where the system has the cursor: first it is there.
    POINT at{};
    if (!PlaceCursorAt(x, y, [](DWORD ms) { WaitUntil([] { return false; }, ms); }, at))
        std::fprintf(stderr, "the cursor stays at %ld,%ld, not %d,%d\n", long(at.x), long(at.y), x, y);
    // One press and release, or two pairs 30 ms apart when twice is set. Every event carries the
    // time InputTime gives.
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        in[0].mi.time = in[1].mi.time = trelm_test::InputTime();
        SendInput(2, in, sizeof(INPUT));
        Sleep(30);
    }
}

// Posted: it returns at once, before the button has handled the click.
void PostClick(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

namespace {

// The colour of the sheet's background, with a full alpha byte; also used for pixels outside a
// shaped window.
constexpr std::uint32_t kSheetBackground = 0xFFD8D8D8u;

// The window's screen rectangle; its size into w and h.
RECT SizedScreenRect(HWND wnd, int& w, int& h) {
    RECT r{};
    GetWindowRect(wnd, &r);
    w = r.right - r.left;
    h = r.bottom - r.top;
    return r;
}

// The folder TRELM_SHOTS names, with Windows separators (empty when it is not set).
std::wstring ShotFolder() {
    // Each byte of the variable becomes one wide character, and '/' becomes '\'.
    const char* dir = std::getenv("TRELM_SHOTS");
    std::wstring folder;
    for (const char* p = dir ? dir : ""; *p; ++p)
        folder += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return folder;
}

// Writes folder\name.png. If the file cannot be opened, nothing is written.
void WriteShot(const std::uint32_t* px, int w, int h, const std::wstring& name) {
    const std::string png = EncodePng(px, w, h);
    if (FILE* f = _wfopen((ShotFolder() + L"\\" + name + L".png").c_str(), L"wb")) {
        fwrite(png.data(), 1, png.size(), f);
        fclose(f);
    }
}

}  // namespace

// The screen as it is now, over the window's whole rectangle; whatever lies on top of the window
// is in it too.
std::vector<std::uint32_t> ScreenPixels(HWND wnd, int& w, int& h) {
    return GrabScreen(SizedScreenRect(wnd, w, h));
}

std::vector<std::uint32_t> SettledPixels(HWND wnd, int& w, int& h) {
    return SettledGrab(SizedScreenRect(wnd, w, h));
}

// Does nothing unless TRELM_SHOTS is set and the window exists.
void Shot(HWND wnd, const std::wstring& name) {
    if (ShotFolder().empty() || !wnd)
        return;
    int w = 0, h = 0;
    const std::vector<std::uint32_t> px = SettledPixels(wnd, w, h);
    WriteShot(px.data(), w, h, name);
}

// A null window gives a tile with only its label and no pixels.
TSheetTile SheetTile(HWND wnd, const std::wstring& label) {
    TSheetTile tile;
    tile.Label = label;
    if (!wnd)
        return tile;
    tile.Pixels = SettledPixels(wnd, tile.Width, tile.Height);
    // Outside a shaped window's region the screen shows whatever lies under it at that moment: the sheet's own
    // background there, so that two runs give the same sheet.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // The region is in coordinates relative to the window's top-left corner, the same as x and y
    // in the grab. A window without a region (ERROR or NULLREGION) keeps every pixel.
    const int kind = GetWindowRgn(wnd, shape);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION)
        for (int y = 0; y < tile.Height; ++y)
            for (int x = 0; x < tile.Width; ++x)
                if (!PtInRegion(shape, x, y))
                    tile.Pixels[static_cast<size_t>(y) * tile.Width + x] = kSheetBackground;
    DeleteObject(shape);
    return tile;
}

void ShotSheet(const std::vector<TSheetTile>& tiles,
               const std::wstring& title,
               const std::wstring& name,
               int maxWidth) {
    if (ShotFolder().empty())
        return;
    // Gaps, a label strip above each tile and a title strip at the top, all in pixels.
    constexpr int kGap = 12, kLabel = 18, kTitle = 28;
    // Places: left to right, a new row when the next tile would pass maxWidth.
    std::vector<POINT> at;
    int x = kGap, y = kTitle, rowHeight = 0, width = 0;
    for (const TSheetTile& t : tiles) {
        // x > kGap keeps a tile that starts a row in that row, even one wider than maxWidth. For
        // example, with maxWidth 800 and tiles 300 x 200: x 12, then x 324, and then 324 + 300 +
        // 12 = 636 fits. The third tile starts at 636 + 312 = 948, which passes 800, so it starts
        // a new row at y 28 + 200 + 18 + 12 = 258.
        if (x > kGap && x + t.Width + kGap > maxWidth) {
            x = kGap;
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        at.push_back(POINT{x, y});
        x += t.Width + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, t.Height);
    }
    // The last row's height, plus its label strip and a bottom gap.
    const int height = y + rowHeight + kLabel + kGap;
    width = std::max(width, 400);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixel index y * width + x counts from the top
    // row.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    auto* px = static_cast<std::uint32_t*>(bits);
    std::fill(px, px + static_cast<size_t>(width) * height, kSheetBackground);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TSheetTile& t = tiles[i];
        // Each tile is copied row by row, below its label strip.
        for (int ty = 0; ty < t.Height; ++ty)
            std::copy_n(t.Pixels.data() + static_cast<size_t>(ty) * t.Width, t.Width,
                        px + static_cast<size_t>(at[i].y + kLabel + ty) * width + at[i].x);
    }
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(20, 20, 20));
    TextOutW(dc, kGap, 6, title.c_str(), static_cast<int>(title.size()));
    for (size_t i = 0; i < tiles.size(); ++i)
        TextOutW(dc, at[i].x, at[i].y + 1, tiles[i].Label.c_str(), static_cast<int>(tiles[i].Label.size()));
    // GDI may batch drawing; the flush makes the text be in bits before they are copied out.
    GdiFlush();
    std::vector<std::uint32_t> out(px, px + static_cast<size_t>(width) * height);
    // Sets the top byte of every pixel so that the PNG comes out fully opaque.
    for (std::uint32_t& p : out)
        p |= 0xFF000000u;
    // The old objects go back into the DC before the font and the DIB are deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(dib);
    DeleteDC(dc);
    WriteShot(out.data(), width, height, name);
}

}  // namespace trelm_test
