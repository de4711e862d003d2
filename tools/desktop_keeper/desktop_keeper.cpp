// Keeps a test session's Wine desktop alive. Wine closes the desktop (explorer.exe /desktop) a moment after the
// last program using it has ended, and the next program that opens a window then waits about ten seconds while
// the desktop comes back. This program holds one message-only window until the session is stopped, so test
// programs started one after another always find the desktop running. It shows nothing and takes no focus.
//
// It also keeps an icon of its own in Wine's notification area. Without a tray on the X display Wine shows the
// icons in a window of its own, and removing the last icon hides that window, which holds the removing program
// for two seconds (the unmap wait of Wine's X11 driver); with this icon there, a test's icons come and go at once.
//
// That window has a caption and a system menu and stands at the top left corner, where the tests park the cursor and
// press "outside the program". A press there opens its system menu, which grabs the pointer until it closes: every
// cursor move of the tests is then refused by the X server, and the menu's program takes the foreground. So it is
// kept off the screen; its icons work the same (the tests post their mouse messages to the icon windows).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace {

constexpr UINT kKeeperIconId = 1;
constexpr UINT_PTR kTrayTimer = 1;

// Moves Wine's tray window (made when the first icon comes) off the screen, if it is on it.
void KeepTrayOffScreen() {
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    RECT r{};
    if (!tray || !GetWindowRect(tray, &r) || r.right <= 0)
        return;
    SetWindowPos(tray, nullptr, -(r.right - r.left) - 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AddIcon(HWND holder) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = holder;
    data.uID = kKeeperIconId;
    data.uFlags = NIF_ICON;
    data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    Shell_NotifyIconW(NIM_ADD, &data);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!holder)
        return 1;
    AddIcon(holder);  // without it the session only runs slower
    KeepTrayOffScreen();
    // Again every second: the shell makes the window anew should it ever lose it.
    SetTimer(holder, kTrayTimer, 1000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.wParam == kTrayTimer)
            KeepTrayOffScreen();
        DispatchMessageW(&message);
    }
    return 0;
}
