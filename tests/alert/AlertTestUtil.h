// What the alert window's tests share: the popup's opacity read back from its layered window, and the work area its
// placement starts from.
#pragma once

#include <windows.h>

#include "classlib/Types.h"

// Wine shows no blending on the screen, so the opacity is read back from the window.
inline BYTE ReadAlpha(HWND wnd) {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(wnd, &key, &alpha, &flags))
        return 0;
    return alpha;
}

inline TRect WorkAreaOf(HWND wnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi);
    return {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
}
