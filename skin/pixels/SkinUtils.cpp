/*
 * Implements the shared skin helpers: a hue-saturation-value colour model and the shades built on
 * it, rectangle arithmetic, Windows version predicates, optional system entry points bound by
 * name, and date helpers. Lighter, Darker and GetAlternateColor resolve the colour, convert it
 * with RGBToHSL, change only the value and convert back with HSLToRGB. The system entry points
 * live in one function-local static table. Every wrapper reads that table at call time, so a
 * TSystemBindingsOverride swap takes effect at once. An entry that could not be bound makes its
 * wrapper fall back or do nothing.
 */
#include "skin/pixels/SkinUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Default rounding mode: to nearest, ties to even.
std::uint8_t Channel(double v) {
    // Rounding comes before clamping, so 127.5 gives 128 and 126.5 gives 126 under ties-to-even;
    // out-of-range values end at 0 or 255.
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

int RoundInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}

TColor ShiftValue(TColor Color, int Percent, int Sign) {
    const TColor c = ColorToRGB(Color);
    int h = 0, s = 0, v = 0;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    // MulDiv rounds the shift, and the clamp keeps the value inside 0..100. For example, value 80
    // with Percent 25 gives a shift of 20, so Lighter yields 100 and Darker 60.
    v = std::clamp(v + Sign * ::MulDiv(v, Percent, 100), 0, 100);
    std::uint8_t r = 0, g = 0, b = 0;
    HSLToRGB(r, g, b, h, s, v);
    return RGBColor(r, g, b);
}

}  // namespace

// H, S and L are value-model inputs. For example, H 90, S 100, L 100 gives v 255, h 1.5, sector 1
// and f 0.5. q is then 127.5, so the result is R 128, G 255, B 0.
void HSLToRGB(std::uint8_t& R, std::uint8_t& G, std::uint8_t& B, double H, double S, double L) {
    const double v = L * 255.0 / 100.0;
    const double s = S / 100.0;
    if (s == 0) {
        R = G = B = Channel(v);
        return;
    }
    const double h = H / 60.0;
    // The sector index picks which of v, p, q and t feed each channel. H of exactly 360 gives
    // sector 6, which the default branch handles like sector 5.
    const int i = static_cast<int>(std::floor(h));
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    R = Channel(r);
    G = Channel(g);
    B = Channel(b);
}

void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, int& H, int& S, int& L) {
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    // For a grey, the value comes from any channel, for example 128 gives 50.
    if (mx == mn) {
        H = 0;
        S = 0;
        L = RoundInt(R * 100.0 / 255.0);
        return;
    }
    S = RoundInt(double(mx - mn) / mx * 100.0);
    L = RoundInt(mx / 255.0 * 100.0);
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0, d = (mx - mn) / 255.0;
    double h;
    if (mx == R)
        h = (g - b) / d;
    else if (mx == G)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    if (h < 0)
        h += 1;
    // Hue is scaled by 359, not 360. For example, R 255, G 128, B 0 gives h of about 0.0837, so H
    // is 30, with S and L both 100.
    H = RoundInt(h * 359);
}

TColor Lighter(TColor Color, int Percent) {
    return ShiftValue(Color, Percent, +1);
}

TColor Darker(TColor Color, int Percent) {
    return ShiftValue(Color, Percent, -1);
}

TColor GetAlternateColor(TColor Color) {
    const TColor c = ColorToRGB(Color);
    int h = 0, s = 0, v = 0;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    return v >= 50 ? Darker(c, 10) : Lighter(c, 25);
}

TColor MiddleColor(TColor Color1, TColor Color2) {
    const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    // Each channel average truncates, for example 255 and 0 give 127.
    return RGBColor((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
                    (GetBValue(a) + GetBValue(b)) >> 1);
}

// ---- Rectangles -----------------------------------------------------------------------------------------------------

bool RectInRect(const TRect& R1, const TRect& R2) {
    return R2.Contains(R1.TopLeft()) && R2.Contains(R1.BottomRight());
}

bool RectToRect(const TRect& R1, const TRect& R2) {
    return R2.Contains({R2.Left + 1, R1.Top}) || R2.Contains({R2.Right - 1, R1.Bottom});
}

TRect CenterRect(TRect& R, const TRect& Bounds) {
    const int w = RectWidth(R), h = RectHeight(R);
    // The spare space is halved by integer division. For example, a width-10 R in Bounds 0..25
    // gets Left 7 and Right 17.
    R.Left = Bounds.Left + (RectWidth(Bounds) - w) / 2;
    R.Top = Bounds.Top + (RectHeight(Bounds) - h) / 2;
    R.Right = R.Left + w;
    R.Bottom = R.Top + h;
    return R;
}

// ---- Version --------------------------------------------------------------------------------------------------------

void GetWindowsVersion(int& Major, int& Minor) {
    const DWORD v = ::GetVersion();
    // GetVersion packs the major version in the low byte and the minor version in the next byte of
    // its low word.
    Major = LOBYTE(LOWORD(v));
    Minor = HIBYTE(LOWORD(v));
}

bool IsW7(int Major, int Minor) {
    return Major == 6 && Minor == 1;
}
bool IsW8(int Major, int Minor) {
    // Any major version above 6 also counts here.
    return (Major == 6 && Minor == 2) || Major > 6;
}
bool IsVistaOS(int Major, int) {
    return Major > 5;
}
bool IsWXP(int Major, int Minor) {
    return Major == 5 && Minor == 1;
}
bool CheckWXP(int Major, int Minor) {
    return Major > 5 || (Major == 5 && Minor == 1);
}
bool CheckW2KWXP(int Major, int Minor) {
    return Major > 5 || (Major == 5 && Minor >= 0 && Minor <= 2);
}

// Defines a no-argument overload of each predicate. It reads the running version and passes it to
// the two-argument form of the same name.
#define TRELM_VERSION_PREDICATE(name)    \
    bool name() {                        \
        int major = 0, minor = 0;        \
        GetWindowsVersion(major, minor); \
        return name(major, minor);       \
    }
TRELM_VERSION_PREDICATE(IsW7)
TRELM_VERSION_PREDICATE(IsW8)
TRELM_VERSION_PREDICATE(IsVistaOS)
TRELM_VERSION_PREDICATE(IsWXP)
TRELM_VERSION_PREDICATE(CheckWXP)
TRELM_VERSION_PREDICATE(CheckW2KWXP)
#undef TRELM_VERSION_PREDICATE

// ---- Bindings -------------------------------------------------------------------------------------------------------

namespace {

template <typename F>
void Bind(F& slot, HMODULE module, const char* name) {
    // Missing modules and missing names both leave the slot nullptr. The cast through void* turns
    // GetProcAddress's generic pointer into the slot's type.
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
    // GetModuleHandleW takes no reference, so user32 must already be loaded.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    Bind(b.MonitorFromWindow, user32, "MonitorFromWindow");
    Bind(b.MonitorFromPoint, user32, "MonitorFromPoint");
    Bind(b.GetMonitorInfoA, user32, "GetMonitorInfoA");
    Bind(b.GetScrollBarInfo, user32, "GetScrollBarInfo");
    Bind(b.SetLayeredWindowAttributes, user32, "SetLayeredWindowAttributes");
    Bind(b.UpdateLayeredWindow, user32, "UpdateLayeredWindow");
    // The high bit of GetVersion is clear on the NT family.
    b.IsNT = (::GetVersion() & 0x80000000u) == 0;
    HMODULE dwm = DwmModule();
    Bind(b.DwmIsCompositionEnabled, dwm, "DwmIsCompositionEnabled");
    Bind(b.DwmSetWindowAttribute, dwm, "DwmSetWindowAttribute");
    Bind(b.DwmEnableBlurBehindWindow, dwm, "DwmEnableBlurBehindWindow");
    return b;
}

TSystemBindings& SystemBindings() {
    // Built on the first call and then shared by every wrapper. An override replaces its contents,
    // not the object.
    static TSystemBindings bindings = BindSystemFunctions();
    return bindings;
}

// Writes into whatever table is in use, so under an override guard these entries are lost again
// when the guard ends.
void SetupDWM() {
    TSystemBindings& b = SystemBindings();
    HMODULE dwm = DwmModule();
    Bind(b.DwmIsCompositionEnabled, dwm, "DwmIsCompositionEnabled");
    Bind(b.DwmSetWindowAttribute, dwm, "DwmSetWindowAttribute");
    Bind(b.DwmEnableBlurBehindWindow, dwm, "DwmEnableBlurBehindWindow");
}

// The current table is copied before it is replaced. Nested guards therefore restore correctly
// when they end in reverse order.
TSystemBindingsOverride::TSystemBindingsOverride(const TSystemBindings& Bindings) : saved_(SystemBindings()) {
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
    // Callers then see the scroll bar as invisible; the other fields are not touched.
    Info.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    return false;
}

bool CheckMultiMonitors() {
    // MonitorArea relies on this check, because it calls GetMonitorInfoA without testing the
    // entry.
    return ::GetSystemMetrics(SM_CMONITORS) > 1 && SystemBindings().GetMonitorInfoA != nullptr;
}

TRect GetPrimaryMonitorWorkArea(bool WorkArea) {
    if (WorkArea) {
        RECT r{};
        if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
            return TRect{r.left, r.top, r.right, r.bottom};
    }
    // Used when WorkArea is false or when the work-area query fails: the whole primary screen.
    return TRect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

TRect MonitorArea(HMONITOR monitor, bool WorkArea) {
    TRect result{};
    MONITORINFO info{};
    info.cbSize = sizeof info;  // the 40-byte record
    // A null monitor or a failed query returns the empty rectangle.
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
    // MONITOR_DEFAULTTONEAREST gives a point outside every screen the nearest monitor.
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
    // False when the entry is unbound, when the call fails, or when composition is off.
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
        // The attribute forces transitions off, so enabling animation writes a zero BOOL and
        // disabling writes a nonzero one.
        const BOOL disable = Enable ? 0 : -1;
        f(Wnd, 3 /* DWMWA_TRANSITIONS_FORCEDISABLED */, &disable, sizeof disable);
    }
}

void SetBlurBehindWindow(HWND Wnd, bool Enable, HRGN Rgn) {
    struct BlurBehind {  // DWM_BLURBEHIND
        DWORD dwFlags;
        BOOL fEnable;
        HRGN hRgnBlur;
        BOOL fTransitionOnMaximized;
    } bb{};
    // Flag 1 makes fEnable apply, and flag 2 makes hRgnBlur apply only when a region is given.
    bb.dwFlags = 1 | (Rgn ? 2 : 0);
    bb.fEnable = Enable ? -1 : 0;
    bb.hRgnBlur = Rgn;
    bb.fTransitionOnMaximized = FALSE;
    if (auto f = SystemBindings().DwmEnableBlurBehindWindow)
        f(Wnd, &bb);
}

// ---- Dates ----------------------------------------------------------------------------------------------------------

namespace {
void Decode(TDateTime D, int& y, int& m, int& d) {
    y = m = d = 0;
    DecodeDate(D, y, m, d);
}
}  // namespace

int DayOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return d;
}
int MonthOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return m;
}
int YearOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return y;
}

bool IsLeap(int Year) {
    // Gregorian rule: a century year is leap only when it is divisible by 400.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int MonthDayCount(int Year, int Month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    // February gains its 29th day only in a leap year.
    return kDays[Month - 1] + (Month == 2 && IsLeap(Year) ? 1 : 0);
}
