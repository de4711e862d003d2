// The optional system functions: calls through the replaceable table, absent functions that do nothing, the
// platform flag from the seam, and the primary work area.
#include "skin/system/SystemFunctions.h"

#include <gtest/gtest.h>

#include <vector>

#include "skin/system/ControlSeam.h"

namespace {
std::vector<std::pair<HWND, int>> g_alphaCalls;
BOOL WINAPI RecordAlpha(HWND wnd, COLORREF key, BYTE alpha, DWORD flags) {
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(flags, DWORD(LWA_ALPHA));
    g_alphaCalls.push_back({wnd, alpha});
    return TRUE;
}
}  // namespace

TEST(SkinSystem, BoundFunctionsGoThroughTheTableAndAbsentOnesDoNothing) {
    EXPECT_NE(SystemBindings().UpdateLayeredWindow, nullptr);  // user32 has it
    TSystemBindings fake;
    fake.SetLayeredWindowAttributes = &RecordAlpha;
    {
        TSystemBindingsOverride over(fake);
        g_alphaCalls.clear();
        SetAlphaBlendTransparent(reinterpret_cast<HWND>(0x1234), 77);
        ASSERT_EQ(g_alphaCalls.size(), 1u);
        EXPECT_EQ(g_alphaCalls[0].second, 77);
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        EXPECT_FALSE(MyGetScrollBarInfo(nullptr, OBJID_VSCROLL, info));
        EXPECT_EQ(info.rgstate[0], DWORD(STATE_SYSTEM_INVISIBLE));
        EXPECT_FALSE(CheckMultiMonitors());
        EXPECT_FALSE(IsWindowsAero());
        // Without monitor functions every monitor question gets the primary work area.
        EXPECT_EQ(GetMonitorWorkArea(nullptr, true), GetPrimaryMonitorWorkArea(true));
    }
    EXPECT_NE(SystemBindings().UpdateLayeredWindow, nullptr);  // put back
}

TEST(SkinSystem, PrimaryWorkAreaMatchesTheSystem) {
    RECT r{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(GetPrimaryMonitorWorkArea(true), (TRect{r.left, r.top, r.right, r.bottom}));
    EXPECT_EQ(GetPrimaryMonitorWorkArea(false),
              (TRect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}));
}

TEST(SkinSystem, ThePlatformFlagComesFromTheSeam) {
    EXPECT_TRUE(BindSystemFunctions().IsNT);
    TbsControlSeam s;
    s.IsNT = [] { return false; };
    TbsSeamOverride seam(s);
    EXPECT_FALSE(BindSystemFunctions().IsNT);
}
