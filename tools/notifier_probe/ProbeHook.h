// What probe_hook.dll counts in a program notifier_probe starts, in a mapping the probe makes under this name.
#pragma once

#include <windows.h>

inline constexpr wchar_t kProbeCountsName[] = L"Local\\TrelmProbeCounts";

struct TProbeCounts {
    volatile LONG topWindows;    // windows made without WS_CHILD (message-only windows included)
    volatile LONG childWindows;  // windows made with WS_CHILD
    volatile LONG sent;          // messages sent to the thread's windows (WH_CALLWNDPROC)
    volatile LONG taken;         // messages taken from its queue (WH_GETMESSAGE, removed)
};
