// The optional system functions of the skin engine, bound by name at start so that the programs also run where a
// system lacks them (layered windows, monitors, scroll-bar information, desktop composition), behind a table that
// tests replace to record calls or to stand in an older system; and the window routines built on them.
// GUI thread only (the table is written at start or by tests).
#pragma once

#include <windows.h>

#include <cstdint>

#include "classlib/Types.h"

// Entry points looked up by name at start; each is nullptr when the system lacks it. Tests replace the table to record
// or to simulate an older system.
struct TSystemBindings {
    HMONITOR(WINAPI* MonitorFromWindow)(HWND, DWORD) = nullptr;
    HMONITOR(WINAPI* MonitorFromPoint)(POINT, DWORD) = nullptr;
    BOOL(WINAPI* GetMonitorInfoA)(HMONITOR, LPMONITORINFO) = nullptr;
    BOOL(WINAPI* GetScrollBarInfo)(HWND, LONG, PSCROLLBARINFO) = nullptr;
    BOOL(WINAPI* SetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
    BOOL(WINAPI* UpdateLayeredWindow)
    (HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD) = nullptr;
    HRESULT(WINAPI* DwmIsCompositionEnabled)(BOOL*) = nullptr;
    HRESULT(WINAPI* DwmSetWindowAttribute)(HWND, DWORD, LPCVOID, DWORD) = nullptr;
    HRESULT(WINAPI* DwmEnableBlurBehindWindow)(HWND, const void*) = nullptr;
    bool IsNT = true;
};
// The table in use (bound from user32 and dwmapi.dll on first use).
TSystemBindings& SystemBindings();
// Binds the user32 functions from the already loaded module and the dwmapi.dll ones; the platform flag comes from
// the seam's version.
TSystemBindings BindSystemFunctions();
// Loads "dwmapi.dll" (kept until the end of the program) and binds its three functions into the table in use.
void SetupDWM();
// Replaces the table for the life of the guard (tests), putting the previous one back afterwards.
class TSystemBindingsOverride {
  public:
    explicit TSystemBindingsOverride(const TSystemBindings& Bindings);
    ~TSystemBindingsOverride();
    TSystemBindingsOverride(const TSystemBindingsOverride&) = delete;
    TSystemBindingsOverride& operator=(const TSystemBindingsOverride&) = delete;

  private:
    TSystemBindings saved_;
};

// SetLayeredWindowAttributes(Wnd, 0, Value, LWA_ALPHA) when bound.
void SetAlphaBlendTransparent(HWND Wnd, std::uint8_t Value);
// GetScrollBarInfo when bound; otherwise the first state entry becomes STATE_SYSTEM_INVISIBLE and false.
bool MyGetScrollBarInfo(HWND Wnd, LONG ObjectId, SCROLLBARINFO& Info);
// More than one monitor and GetMonitorInfoA bound.
bool CheckMultiMonitors();
TRect GetPrimaryMonitorWorkArea(bool WorkArea);
TRect GetMonitorWorkAreaFromPoint(TPoint P, bool WorkArea);
TRect GetMonitorWorkArea(HWND Wnd, bool WorkArea);
bool IsWindowsAero();
void SetDWMAnimation(HWND Wnd, bool Enable);
void SetBlurBehindWindow(HWND Wnd, bool Enable, HRGN Rgn);
