// probe_hook: the hooks notifier_probe sets on the GUI thread of a program it starts, to count what the program does
// before its first paint: windows made (top-level and child), messages sent to its windows and messages it took
// from its queue. The counts go to a mapping the probe made (named in ProbeHook.h); the hooks cost the program a
// little at each message, so the probe counts in a start of its own, apart from the timed ones.
#include <windows.h>

#include "ProbeHook.h"

namespace {

TProbeCounts* g_counts = nullptr;
HANDLE g_mapping = nullptr;

TProbeCounts* Counts() {
    if (!g_counts) {
        g_mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kProbeCountsName);
        if (g_mapping)
            g_counts = static_cast<TProbeCounts*>(MapViewOfFile(g_mapping, FILE_MAP_WRITE, 0, 0, sizeof(TProbeCounts)));
    }
    return g_counts;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeCbt(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        if (TProbeCounts* c = Counts()) {
            const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
            if (create->lpcs->style & WS_CHILD)
                InterlockedIncrement(&c->childWindows);
            else
                InterlockedIncrement(&c->topWindows);
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeCallWnd(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION)
        if (TProbeCounts* c = Counts())
            InterlockedIncrement(&c->sent);
    return CallNextHookEx(nullptr, code, wp, lp);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeGetMsg(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE)
        if (TProbeCounts* c = Counts())
            InterlockedIncrement(&c->taken);
    return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        if (g_counts)
            UnmapViewOfFile(g_counts);
        if (g_mapping)
            CloseHandle(g_mapping);
    }
    return TRUE;
}
