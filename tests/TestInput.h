// Time stamps for the mouse input window tests send. The system makes a press a double click when it comes within
// the double-click time of the last one on the same spot, by the time stamps of the two. Presses stamped here carry
// the tick count plus the time skipped so far: skipping the double-click time keeps the next press from pairing with
// the last one, without waiting for that time to pass. Presses a test sends in quick succession on purpose keep
// their real distance. Test code only.
#pragma once

#include <windows.h>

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
