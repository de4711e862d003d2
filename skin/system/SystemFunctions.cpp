/*
 * Looks up optional user32 and dwmapi entry points by name into one table and wraps each use so
 * that a missing entry becomes a no-op or a fallback. SystemBindings() builds the table on its
 * first call, and gSystemBound forces that call during static initialisation. The monitor helpers
 * fall back to the primary screen when there is one monitor or the functions are absent.
 * TSystemBindingsOverride swaps the whole table for the life of a scope.
 */
#include "skin/system/SystemFunctions.h"

#include "skin/system/ControlSeam.h"

namespace {

template <typename F>
void Bind(F& slot, HMODULE module, const char* name) {
    // A null module or a name GetProcAddress cannot find both leave the slot null; the cast
    // through void* turns FARPROC into the slot's own pointer type.
    slot = module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

HMODULE DwmModule() {
    // Loaded once and kept for the program's life: the bound entries point into it.
    static HMODULE module = ::LoadLibraryW(L"dwmapi.dll");
    return module;
}

}  // namespace

TSystemBindings BindSystemFunctions() {
    TSystemBindings b;
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    Bind(b.MonitorFromWindow, user32, "MonitorFromWindow");
    Bind(b.MonitorFromPoint, user32, "MonitorFromPoint");
    Bind(b.GetMonitorInfoA, user32, "GetMonitorInfoA");
    Bind(b.GetScrollBarInfo, user32, "GetScrollBarInfo");
    Bind(b.SetLayeredWindowAttributes, user32, "SetLayeredWindowAttributes");
    Bind(b.UpdateLayeredWindow, user32, "UpdateLayeredWindow");
    // Read from the seam, so an override in force at the first SystemBindings call decides the
    // flag for the program's life.
    b.IsNT = ControlSeam().IsNT();
    HMODULE dwm = DwmModule();
    Bind(b.DwmIsCompositionEnabled, dwm, "DwmIsCompositionEnabled");
    Bind(b.DwmSetWindowAttribute, dwm, "DwmSetWindowAttribute");
    Bind(b.DwmEnableBlurBehindWindow, dwm, "DwmEnableBlurBehindWindow");
    return b;
}

TSystemBindings& SystemBindings() {
    static TSystemBindings bindings = BindSystemFunctions();
    return bindings;
}

void SetupDWM() {
    TSystemBindings& b = SystemBindings();
    HMODULE dwm = DwmModule();
    // Writes the three DWM slots into the live table, over whatever an override put there for
    // them.
    Bind(b.DwmIsCompositionEnabled, dwm, "DwmIsCompositionEnabled");
    Bind(b.DwmSetWindowAttribute, dwm, "DwmSetWindowAttribute");
    Bind(b.DwmEnableBlurBehindWindow, dwm, "DwmEnableBlurBehindWindow");
}

TSystemBindingsOverride::TSystemBindingsOverride(const TSystemBindings& Bindings) : saved_(SystemBindings()) {
    // The whole table is replaced, slots left null included; restore order follows the same
    // nesting rule as the seam's override.
    SystemBindings() = Bindings;
}

TSystemBindingsOverride::~TSystemBindingsOverride() {
    SystemBindings() = saved_;
}

void SetAlphaBlendTransparent(HWND Wnd, std::uint8_t Value) {
    if (auto f = SystemBindings().SetLayeredWindowAttributes)
        f(Wnd, 0, Value, LWA_ALPHA);
}

bool MyGetScrollBarInfo(HWND Wnd, LONG ObjectId, SCROLLBARINFO& Info) {
    if (auto f = SystemBindings().GetScrollBarInfo)
        return f(Wnd, ObjectId, &Info) != FALSE;
    // With no entry, the bar's state reads as invisible, so a caller reading rgstate sees no
    // scroll bar.
    Info.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return false;
}

bool CheckMultiMonitors() {
    // SM_CMONITORS counts display monitors; a single-monitor desktop takes the primary-screen path
    // even when the functions are bound.
    return ::GetSystemMetrics(SM_CMONITORS) > 1 && SystemBindings().GetMonitorInfoA != nullptr;
}

TRect GetPrimaryMonitorWorkArea(bool WorkArea) {
    if (WorkArea) {
        RECT r{};
        if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
            return TRect{r.left, r.top, r.right, r.bottom};
    }
    // Reached when WorkArea is false or SPI_GETWORKAREA fails: the full primary screen from its
    // metrics, e.g. {0, 0, 1920, 1080}.
    return TRect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

// Returns an empty rectangle when the monitor is null or the lookup fails. Its callers reach it
// only after CheckMultiMonitors has found GetMonitorInfoA bound.
TRect MonitorArea(HMONITOR monitor, bool WorkArea) {
    TRect result{};
    MONITORINFO info{};
    info.cbSize = sizeof info;  // the 40-byte record
    if (monitor && SystemBindings().GetMonitorInfoA(monitor, &info)) {
        const RECT& r = WorkArea ? info.rcWork : info.rcMonitor;
        result = TRect{r.left, r.top, r.right, r.bottom};
    }
    return result;
}

}  // namespace

TRect GetMonitorWorkAreaFromPoint(TPoint P, bool WorkArea) {
    if (!CheckMultiMonitors() || !SystemBindings().MonitorFromPoint)
        return GetPrimaryMonitorWorkArea(WorkArea);
    // MONITOR_DEFAULTTONEAREST maps a point off every screen to the nearest monitor instead of
    // null.
    return MonitorArea(SystemBindings().MonitorFromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST), WorkArea);
}

TRect GetMonitorWorkArea(HWND Wnd, bool WorkArea) {
    if (!CheckMultiMonitors() || !SystemBindings().MonitorFromWindow)
        return GetPrimaryMonitorWorkArea(WorkArea);
    return MonitorArea(SystemBindings().MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), WorkArea);
}

bool IsWindowsAero() {
    BOOL enabled = FALSE;
    auto f = SystemBindings().DwmIsCompositionEnabled;
    // True only when the entry is bound, the call succeeds and composition is on; a failed HRESULT
    // counts as off.
    return f && SUCCEEDED(f(&enabled)) && enabled;
}

namespace {
// Bound, and the composition asked once, when the program loads, on its one thread: later the loader's lock (and
// under Wine the lock of its first debug-channel lookup) may be held for long by a worker loading libraries (the
// machine identity's queries), and the first skinned window would wait for it.
const bool gSystemBound = (SystemBindings(), IsWindowsAero(), true);
}  // namespace

void SetDWMAnimation(HWND Wnd, bool Enable) {
    if (auto f = SystemBindings().DwmSetWindowAttribute) {
        // The attribute disables transitions, so Enable maps to FALSE; -1 is nonzero and counts as
        // TRUE.
        const BOOL disable = Enable ? 0 : -1;
        f(Wnd, 3 /* DWMWA_TRANSITIONS_FORCEDISABLED */, &disable, sizeof disable);
    }
}

void SetBlurBehindWindow(HWND Wnd, bool Enable, HRGN Rgn) {
    // The layout must match DWM_BLURBEHIND, since the entry takes it as an untyped pointer.
    struct BlurBehind {  // DWM_BLURBEHIND
        DWORD dwFlags;
        BOOL fEnable;
        HRGN hRgnBlur;
        BOOL fTransitionOnMaximized;
    } bb{};
    // Flag 1 applies fEnable; flag 2, added only with a region, applies hRgnBlur. A null Rgn gives
    // dwFlags 1 and blurs the whole window.
    bb.dwFlags = 1 | (Rgn ? 2 : 0);
    bb.fEnable = Enable ? -1 : 0;
    bb.hRgnBlur = Rgn;
    bb.fTransitionOnMaximized = FALSE;
    if (auto f = SystemBindings().DwmEnableBlurBehindWindow)
        f(Wnd, &bb);
}
