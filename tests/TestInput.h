// Time stamps for the mouse input window tests send. The system makes a press a double click when it comes within
// the double-click time of the last one on the same spot, by the time stamps of the two. Presses stamped here carry
// the tick count plus the time skipped so far: skipping the double-click time keeps the next press from pairing with
// the last one, without waiting for that time to pass. Presses a test sends in quick succession on purpose keep
// their real distance. Test code only.
#pragma once

#include <windows.h>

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

}  // namespace trelm_test
