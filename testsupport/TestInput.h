// Time stamps for the mouse input window tests send. The system makes a press a double click when it comes within
// the double-click time of the last one on the same spot, by the time stamps of the two. Presses stamped here carry
// the tick count plus the time skipped so far: skipping the double-click time keeps the next press from pairing with
// the last one, without waiting for that time to pass. Presses a test sends in quick succession on purpose keep
// their real distance. Test code only.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace trelm_test {

inline DWORD& InputClockSkip() {
    static DWORD skipped = 0;
    return skipped;
}

// The time stamp for the next mouse input (mi.time).
inline DWORD InputTime() {
    return GetTickCount() + InputClockSkip();
}

// The next press stamped here comes a double-click time after every press stamped so far.
inline void SkipDoubleClickTime() {
    InputClockSkip() += GetDoubleClickTime() + 1;
}

// Puts the mouse cursor at (x, y) and waits, by wait(ms), until the window system reports it there; false after
// timeoutMs with the cursor elsewhere, where into at. Wine answers from its own record for 100 ms after a move and
// from the X server after that, and a move made while another thread or program holds the pointer never reaches the
// X server: read later, the cursor is back where it was. Such a move is made again by way of a neighbouring point (a
// move to where Wine's record already has the cursor goes nowhere).
inline bool PlaceCursorAt(int x, int y, const std::function<void(DWORD)>& wait, POINT& at, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        SetCursorPos(x, y);
        wait(150);  // until the X server answers
        GetCursorPos(&at);
        if (at.x == x && at.y == y)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        SetCursorPos(x > 0 ? x - 1 : x + 1, y);
    }
}

// Real keys to the foreground window: each pressed in turn, then released in the opposite order ({VK_CONTROL,
// VK_TAB} is Ctrl+Tab). What a key handler reads of the keyboard's state (GetKeyState) follows real input only.
inline void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> in;
    for (WORD vk : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        in.push_back(i);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace trelm_test
