// The popup fade: its steps on the seam's clock, its waits that answer other threads meanwhile, and the layered style
// it switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "skin/controls/PopupFade.h"
#include "skin/system/ControlSeam.h"

namespace {

// A clock that moves 2 ms every time it is read.
struct CreepingClock {
    std::uint32_t now = 0xFFFFFFF0u;  // wraps during the fade
    TbsSeamOverride seam{[this] {
        TbsControlSeam s;
        s.Now = [this] { return now += 2; };
        s.Wait = [](std::uint32_t) {};
        return s;
    }()};
};

struct FadeCase {
    int target;
    std::vector<int> expected;
};

std::vector<int> Ramp(int step, int target) {
    std::vector<int> v;
    if (target == 0)
        return v;
    int a = 0;
    do {
        a = std::min(a + step, target);
        v.push_back(a);
    } while (a < target);
    return v;
}

}  // namespace

TEST(PopupFade, StepsAreATargetFifteenthAndEndOnTheTarget) {
    const FadeCase cases[] = {
        {0, {}},                        // nothing to fade
        {14, Ramp(1, 14)},              // a fifteenth below 1 counts as 1
        {150, Ramp(10, 150)},           // fifteen steps
        {200, Ramp(13, 200)},           // the last step stops at the target
        {255, Ramp(17, 255)},
    };
    for (const FadeCase& c : cases) {
        CreepingClock clock;
        std::vector<int> got;
        std::vector<std::uint32_t> at;
        RunPopupFade(static_cast<BYTE>(c.target), [&](BYTE a) {
            got.push_back(a);
            at.push_back(clock.now);
        });
        EXPECT_EQ(got, c.expected) << "target " << c.target;
        std::uint32_t prev = 0xFFFFFFF0u;
        for (std::uint32_t t : at) {
            EXPECT_GT(static_cast<std::uint32_t>(t - prev), 5u) << "target " << c.target;
            prev = t;
        }
    }
}

TEST(PopupFade, AClockThatStandsStillCannotHoldTheThread) {
    TbsSeamOverride seam([] {
        TbsControlSeam s;
        s.Now = [] { return std::uint32_t{5000}; };
        s.Wait = [](std::uint32_t) {};
        return s;
    }());
    std::vector<int> got;
    RunPopupFade(200, [&](BYTE a) { got.push_back(a); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 200);
}

// While a popup fades (here on a clock that stands still, so for its whole time-out), another thread that sends to a
// window of ours is answered between the steps, not after the fade.
TEST(PopupFade, AnotherThreadsSendIsAnsweredWhileThePopupFades) {
    HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"fade", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    TbsSeamOverride seam([started] {
        TbsControlSeam s;
        s.Now = [started] {
            SetEvent(started);
            return std::uint32_t{5000};
        };
        return s;
    }());
    struct Shared {
        HWND w;
        HANDLE started;
        bool answered = false;
        int stepsWhenAnswered = -1;
    } shared{w, started};
    int steps = 0;
    // The window's text tells the sender how far the fade had come when its message was answered.
    HANDLE sender = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* sh = static_cast<Shared*>(p);
            WaitForSingleObject(sh->started, 5000);
            wchar_t text[16] = {};
            DWORD_PTR len = 0;
            sh->answered = SendMessageTimeoutW(sh->w, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                                               &len) != 0;
            sh->stepsWhenAnswered = _wtoi(text);
            return 0;
        },
        &shared, 0, nullptr);
    RunPopupFade(200, [&](BYTE) { SetWindowTextW(w, std::to_wstring(++steps).c_str()); });
    const int total = steps;
    // A sender not answered during the fade is answered now, and sees the last step.
    while (WaitForSingleObject(sender, 0) == WAIT_TIMEOUT) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(1);
    }
    CloseHandle(sender);
    CloseHandle(started);
    DestroyWindow(w);
    EXPECT_TRUE(shared.answered);
    EXPECT_LT(shared.stepsWhenAnswered, total) << "answered only after the fade";
}

TEST(PopupFade, LayeredStyleFollowsTheSwitchAndTheAlphaIsApplied) {
    HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"fade", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    SetPopupLayered(w, true);
    EXPECT_NE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    SetPopupAlpha(w, 77);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 77);
    {
        CreepingClock clock;
        FadeInPopup(w, 90);
    }
    ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 90);
    SetPopupLayered(w, false);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_NE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    DestroyWindow(w);
}
