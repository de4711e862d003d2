// The main window made in this process: a handler whose waits dispatch messages does not run again inside itself
// when a second click of the same kind arrives during those waits.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "InProcessMainForm.h"
#include "PostedSink.h"
#include "classlib/Menus.h"

namespace {

// The tray menu's open item (and the tray icon's double click) restores the window through two short waits: open
// items clicked meanwhile are not run inside it, so twenty more of them take no time of their own.
TEST(MainFormReentry, OpenItemsDuringTheRestoreDoNotNest) {
    constexpr int kClicks = 20;
    TInProcessMainForm main;
    auto* open = dynamic_cast<TMenuItem*>(main.Form()->FindComponent(L"OtkrProg"));
    ASSERT_NE(open, nullptr);
    trelm_test::TPostedSink sink;
    int depth = 0, maxDepth = 0, clicks = 0;
    sink.OnPosted = [&] {
        maxDepth = std::max(maxDepth, ++depth);
        ++clicks;
        open->Click();
        --depth;
    };
    sink.Post(kClicks);  // dispatched by the first click's waits
    const ULONGLONG started = GetTickCount64();
    open->Click();
    const ULONGLONG took = GetTickCount64() - started;
    EXPECT_EQ(clicks, kClicks);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_LT(took, 2000u);  // one restore: 300 ms of waits
    EXPECT_TRUE(IsWindowVisible(main.Form()->Handle()));
}

}  // namespace
