// Drives TrelmMail.exe from a test: a private program folder, the process started there, its windows found by the
// "TrelmName" property the class library sets on every control, its windowless controls through the table their
// parent windows publish, and the native messages that read them back (texts of other processes' list views, tabs
// and headers go through memory allocated in that process).
// Test code only.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trelm_test {

// How long a test waits for the notifier's main window after starting it (a cold Wine start under load).
inline constexpr DWORD kStart = 20000;

// Waits up to ms for pred, checking every 50 ms.
bool WaitUntil(const std::function<bool()>& pred, DWORD ms);
// The window's thread (of any process) answered a message sent now within ms: the handler it was running has
// returned. Messages and input posted to it before may still wait in its queue.
bool Served(HWND wnd, DWORD ms = 5000);
// The pixels of the screen rectangle r once two grabs pauseMs apart agree: painting, a fade or a morph has settled
// (a screen grab sees every process's windows). The last grab when they do not agree within ms.
std::vector<std::uint32_t> SettledGrab(const RECT& r, DWORD pauseMs = 200, DWORD ms = 5000);

// The window's "TrelmName", empty when it has none.
std::wstring TrelmName(HWND wnd);
std::wstring WindowText(HWND wnd);

// A windowless control (label, bevel ...) as its parent window publishes it (classlib/OutsideControls.h).
struct TWindowlessControl {
    HWND Parent = nullptr;
    std::wstring Name;
    std::wstring Text;
    RECT Screen{};  // its rectangle in screen coordinates
    bool Enabled = false;
    bool Visible = false;
};

class TNotifierProcess {
  public:
    // A fresh program folder named after the test under the build's test data, with the program, its libraries
    // and sounds. A program an earlier run started from that folder is waited for first: its files are held until
    // it has ended, and a copy over them would fail.
    explicit TNotifierProcess(const std::wstring& testName);
    ~TNotifierProcess();
    const std::wstring& Folder() const { return folder_; }
    std::wstring File(const std::wstring& name) const { return folder_ + L"\\" + name; }
    void WriteFile(const std::wstring& name, const std::string& bytes) const;

    // Starts the program with the folder as working folder; makerHost (host:port) for the server list. Returns once
    // the program waits for input the first time, or at once without waitIdle (to watch its start). False when the
    // program could not be copied into the folder or started: LastError() then says which and why.
    bool Start(const std::wstring& makerHost = L"127.0.0.1:9", bool waitIdle = true);
    // What went wrong in the folder's preparation or the last Start (UTF-8, for a test's failure message).
    const std::string& LastError() const { return lastError_; }
    bool Running() const;
    // Waits for the process to end; true when it did.
    bool WaitExit(DWORD ms);
    // The exit code of the ended process (STILL_ACTIVE while it runs).
    DWORD ExitCode() const;
    void Kill();
    DWORD Pid() const { return pid_; }

    // Top-level windows of the process (visible or not).
    std::vector<HWND> TopWindows() const;
    // The top-level window whose TrelmName is name (nullptr when none yet).
    HWND TopByName(const std::wstring& name) const;
    // A visible top-level window of the process with this window text.
    HWND VisibleTopByText(const std::wstring& text) const;
    // A visible top-level window of the process of that window class (nullptr when none).
    HWND VisibleTopOfClass(const std::wstring& className) const;
    HWND MainWindow() const { return TopByName(L"AAForm1"); }
    // The child of top (any depth) with that TrelmName.
    static HWND Child(HWND top, const std::wstring& name);
    HWND Ctl(const std::wstring& name) const { return Child(MainWindow(), name); }
    // The windowless control of top or of a window inside it with that Name; false when there is none.
    static bool FindWindowless(HWND top, const std::wstring& name, TWindowlessControl& out);
    bool Windowless(const std::wstring& name, TWindowlessControl& out) const {
        return FindWindowless(MainWindow(), name, out);
    }
    // A windowless control of that name was found under top before (where it is is read afresh).
    static bool KnownWindowless(HWND top, const std::wstring& name);
    // A control of the main window by Name, windowed or windowless: its screen rectangle (empty when there is none)
    // and its text.
    RECT ScreenRectOf(const std::wstring& name) const;
    std::wstring TextOf(const std::wstring& name) const;
    // The tray icon's hidden window.
    HWND TrayWindow() const;
    // Clicks a control of the main window by Name as a user would. A windowed one gets a posted click (a modal box
    // it opens does not block the test); a check box's click is waited for until its check mark has turned. A
    // windowless one (the picture buttons) gets a real click at its middle, on its page (shown first when hidden),
    // never paired with an earlier press into a double click, the pointer then moved away. What a button does is
    // for the caller to wait for. False when there is no such control.
    bool Press(const std::wstring& name) const;
    // Clicks the main window's page tab index and waits until the page is shown and the tab's change is handled
    // (the window's size follows the page); false when it is not within 5 s.
    bool ShowPage(int index) const;
    // Puts text into the main window's control of that Name (WM_SETTEXT); false when there is none.
    bool SetText(const std::wstring& name, const std::wstring& text) const;

    // The program's message box with that caption, once it is shown (nullptr when none appeared within ms; the bound
    // is an upper one: a busy machine may take seconds to get to a press and what it does).
    HWND WaitBox(const std::wstring& caption, DWORD ms = 15000) const;
    // The box's message, a windowless label: its text as the box publishes it.
    static std::wstring BoxText(HWND box);
    // Presses the box's OK button and waits until the box has gone and the main window takes input again (the
    // modal loop gives it back only after the box has hidden: a click sent earlier is lost).
    void CloseBox(HWND box) const;

  private:
    std::wstring folder_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    bool copied_ = false;
    std::string lastError_;
    mutable std::map<std::wstring, HWND> topHints_;  // TopByName's last finds
};

bool CompareFiles(const std::wstring& a, const std::wstring& b);

// Memory in another process for the messages that pass pointers.
class TRemoteBuffer {
  public:
    TRemoteBuffer(HWND wnd, size_t size);
    ~TRemoteBuffer();
    void* Address() const { return remote_; }
    bool Write(const void* data, size_t size, size_t offset = 0);
    bool Read(void* data, size_t size, size_t offset = 0);

  private:
    HANDLE process_ = nullptr;
    void* remote_ = nullptr;
};

// List view rows: item count, and the text of a cell.
int ListCount(HWND view);
std::wstring ListText(HWND view, int row, int column);
// A tab's caption and its rectangle in screen coordinates; a header item's rectangle in screen coordinates.
std::wstring TabText(HWND tabs, int index);
RECT TabScreenRect(HWND tabs, int index);
RECT HeaderScreenRect(HWND view, int column);
// A real left click at a screen point (SendInput).
void ClickAt(int x, int y, bool twice = false);
// A click on a button: posted, so that a modal box it opens does not block the test.
void PostClick(HWND button);
// The pixels of a window's screen rectangle (0xAARRGGBB, rows top down).
std::vector<std::uint32_t> ScreenPixels(HWND wnd, int& w, int& h);
// The same once what the window shows has settled (SettledGrab).
std::vector<std::uint32_t> SettledPixels(HWND wnd, int& w, int& h);
// The screen rectangle of a window, once settled, as name.png in the folder TRELM_SHOTS names (nothing, and no
// wait, when it is not set).
void Shot(HWND wnd, const std::wstring& name);

// One picture of a contact sheet: what a window showed, and the label written above it.
struct TSheetTile {
    std::wstring Label;
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
};
// What the window shows once settled, as a tile.
TSheetTile SheetTile(HWND wnd, const std::wstring& label);
// The tiles in rows no wider than maxWidth (a wider tile takes a row of its own), each under its label, the title
// above all, as name.png in the folder TRELM_SHOTS names (nothing when it is not set).
void ShotSheet(const std::vector<TSheetTile>& tiles,
               const std::wstring& title,
               const std::wstring& name,
               int maxWidth = 2400);

}  // namespace trelm_test
