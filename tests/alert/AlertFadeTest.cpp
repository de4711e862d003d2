// The alert window's fades on real windows: driven step by step by the control seam's test clock (alphas read back
// from the layered window), the events on the GUI thread and in order, and the GUI thread answering other threads
// while a fade runs on the system's clock. With TRELM_SHOTS naming a folder, the popup is also saved mid-fade and at
// full alpha as PNGs, blended over what lies behind it as Windows shows it (Wine's screen shows no blending).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AlertTestUtil.h"
#include "FakeSeam.h"
#include "alert/MsgAlertWindow.h"
#include "classlib/Forms.h"
#include "classlib/WicCodec.h"
#include "classlib/WindowTestUtil.h"

namespace {

using ctltest::FakeSeam;

bool Shooting() {
    return std::getenv("TRELM_SHOTS") != nullptr;
}

// The screen's pixels of a rectangle, 0xAARRGGBB.
std::vector<std::uint32_t> Grab(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    TBitmap copy(w, h, pf32bit);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.Canvas()->Handle(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(copy.Canvas()->Handle(), x, y);
            px[static_cast<size_t>(y) * w + x] =
                0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return px;
}

// The popup as it shows at Alpha over Behind, as name.png in the folder TRELM_SHOTS names (nothing when unset).
void ShotBlended(HWND popup, const std::vector<std::uint32_t>& behind, BYTE alpha, const char* name) {
    const char* dir = std::getenv("TRELM_SHOTS");
    if (!dir || behind.empty())
        return;
    RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r;
    GetWindowRect(popup, &r);
    std::vector<std::uint32_t> px = Grab(r);
    if (px.size() != behind.size())
        return;
    for (size_t i = 0; i < px.size(); ++i) {
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t top = (px[i] >> shift) & 0xFF, back = (behind[i] >> shift) & 0xFF;
            out |= ((top * alpha + back * (255 - alpha)) / 255) << shift;
        }
        px[i] = out;
    }
    std::ofstream(std::string(dir) + "\\" + name + ".png", std::ios::binary)
        << EncodePng(px.data(), r.right - r.left, r.bottom - r.top);
}

// One component on a shown form, its fades and display time on a clock the test moves.
class AlertFade : public ::testing::Test {
  protected:
    void SetUp() override {
        seam = std::make_unique<FakeSeam>();
        form.reset(new TForm(nullptr));
        form->SetBounds(100, 100, 200, 100);
        form->Show();
        alert = new TMsgAlertWindow(form.get());
        alert->SetAutoHide(false);
        alert->AlphaStart = 0;
        alert->AlphaEnd = 180;
        alert->FadeStep = 20;
        alert->FadeTime = 50;
        alert->OnHideMessage = [this](TObject*) {
            ++hides;
            hiddenAtHideMessage = !alert->IsVisible() && !alert->IsFading();
        };
    }
    void TearDown() override {
        form.reset();
        seam.reset();
    }
    void Add(const std::wstring& text) { alert->AlertMessages()->Add()->SetTextString(text); }
    BYTE Alpha() { return ReadAlpha(alert->Handle()); }
    // The alpha after each of n fade steps on the test's clock.
    std::vector<int> Steps(int n) {
        std::vector<int> alphas;
        for (int i = 0; i < n; ++i) {
            seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
            alphas.push_back(Alpha());
        }
        return alphas;
    }
    // Shows the popup and moves the clock to the end of its fade-in; false when the fade does not end on it.
    bool FadeInFully() {
        alert->Show();
        for (int i = 0; i < 300 && alert->IsFading(); ++i)
            seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
        return !alert->IsFading();
    }

    std::unique_ptr<FakeSeam> seam;
    std::unique_ptr<TForm> form;
    TMsgAlertWindow* alert = nullptr;  // owned by the form
    int hides = 0;
    bool hiddenAtHideMessage = false;
};

struct FadeCase {
    const char* name;
    int start, end, step;
    std::vector<int> steps;  // the alphas after each FadeTime, the last one with the fade over
};

TEST_F(AlertFade, FadeInStepsOnTheClockAndEndsOnAlphaEnd) {
    const FadeCase cases[] = {
        {"defaults but a step of 20", 0, 180, 20, {20, 40, 60, 80, 100, 120, 140, 160, 180}},
        {"the last step capped at AlphaEnd", 50, 180, 40, {90, 130, 170, 180}},
        {"a step of 0 counts as 1", 0, 5, 0, {1, 2, 3, 4, 5}},
    };
    alert->SetPositionFormat(L"%d \u0438\u0437 %d");
    Add(L"<b>\u0418\u0432\u0430\u043D \u041F\u0435\u0442\u0440\u043E\u0432</b><br><br>"
        L"\u041E\u0442\u0447\u0451\u0442 \u0437\u0430 \u043D\u043E\u044F\u0431\u0440\u044C");
    Add(L"<b>Anna Smith</b><br><br>Meeting moved to 3 pm.");
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        alert->AlphaStart = c.start;
        alert->AlphaEnd = c.end;
        alert->FadeStep = c.step;
        std::vector<std::uint32_t> behind;
        if (&c == &cases[0] && Shooting()) {
            // The popup's place (right bottom of the work area) before it shows.
            const TRect work = WorkAreaOf(form->Handle());
            behind = Grab({work.Right - 302, work.Bottom - 100, work.Right - 2, work.Bottom});
        }
        alert->Show();
        // Show returns at once: the first alpha shown, the fade still to come.
        ASSERT_TRUE(alert->IsVisible());
        EXPECT_TRUE(alert->IsFading());
        EXPECT_EQ(Alpha(), c.start);
        seam->Advance(static_cast<std::uint32_t>(alert->FadeTime) - 1);
        EXPECT_EQ(Alpha(), c.start) << "a step before its time";
        seam->Advance(1);
        std::vector<int> seen{Alpha()};
        while (seen.size() < c.steps.size()) {
            if (seen.size() == c.steps.size() / 2)
                ShotBlended(alert->Handle(), behind, Alpha(), "alert-fade-mid");
            const std::vector<int> next = Steps(1);
            seen.push_back(next[0]);
        }
        EXPECT_EQ(seen, c.steps);
        EXPECT_FALSE(alert->IsFading());
        EXPECT_EQ(Steps(3), std::vector<int>(3, c.end)) << "the fade is over";
        EXPECT_TRUE(alert->IsVisible());
        ShotBlended(alert->Handle(), behind, Alpha(), "alert-fade-full");
        alert->CloseAlert();
        ASSERT_FALSE(alert->IsVisible());
    }
    EXPECT_EQ(hides, 0);
}

TEST_F(AlertFade, HideFadesOutStepByStepThenHidesAndRaisesHideMessage) {
    const FadeCase cases[] = {
        // The fade-out ends on AlphaStart, at which the popup hides.
        {"from AlphaEnd down to AlphaStart 0", 0, 180, 40, {140, 100, 60, 20, 0}},
        // The notifier's own settings: shown at once at 200, and 200 again when it hides.
        {"the notifier's 200 to 200 by 50", 200, 200, 50, {150, 100, 50, 200}},
    };
    Add(L"x");
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        hides = 0;
        hiddenAtHideMessage = false;
        alert->AlphaStart = c.start;
        alert->AlphaEnd = c.end;
        alert->FadeStep = c.step;
        ASSERT_TRUE(FadeInFully());
        ASSERT_EQ(Alpha(), c.end);
        alert->Hide();
        EXPECT_TRUE(alert->IsFading());
        EXPECT_EQ(Alpha(), c.end) << "the fade-out starts where the fade-in ended";
        const std::vector<int> seen = Steps(static_cast<int>(c.steps.size()) - 1);
        EXPECT_TRUE(alert->IsVisible());
        EXPECT_EQ(hides, 0) << "OnHideMessage before the fade-out ended";
        seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
        std::vector<int> all = seen;
        all.push_back(Alpha());
        EXPECT_EQ(all, c.steps);
        EXPECT_FALSE(alert->IsVisible());
        EXPECT_FALSE(IsWindowVisible(alert->Handle()));
        EXPECT_EQ(hides, 1);
        EXPECT_TRUE(hiddenAtHideMessage) << "the handler sees the popup hidden and the fade over";
        seam->Advance(1000);
        EXPECT_EQ(hides, 1);
    }
}

TEST_F(AlertFade, HideDuringTheFadeInFadesOutFromAlphaEnd) {
    alert->FadeStep = 60;
    Add(L"x");
    alert->Show();
    const std::vector<int> first = Steps(1);
    alert->Hide();  // the fade-in goes on to AlphaEnd, then the same fade goes down
    EXPECT_TRUE(alert->IsVisible());
    std::vector<int> seen = first;
    for (int i = 0; i < 10 && alert->IsFading(); ++i) {
        seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
        seen.push_back(Alpha());
    }
    EXPECT_EQ(seen, (std::vector<int>{60, 120, 180, 120, 60, 0}));
    EXPECT_FALSE(alert->IsVisible());
    EXPECT_EQ(hides, 1);
}

TEST_F(AlertFade, ShowDuringAFadeOutEndsItAndFadesInAgain) {
    alert->FadeStep = 60;
    Add(L"x");
    ASSERT_TRUE(FadeInFully());
    alert->Hide();
    EXPECT_EQ(Steps(1), std::vector<int>{120});
    alert->Show();
    EXPECT_EQ(hides, 1) << "the fade-out was cut short";
    EXPECT_TRUE(alert->IsFading());
    EXPECT_EQ(Alpha(), 0) << "the fade-in starts again from AlphaStart";
    EXPECT_EQ(Steps(4), (std::vector<int>{60, 120, 180, 180}));
    EXPECT_FALSE(alert->IsFading());
    seam->Advance(2000);
    EXPECT_TRUE(alert->IsVisible()) << "the interrupted fade-out must not hide the popup";
    EXPECT_EQ(Alpha(), 180);
    EXPECT_EQ(hides, 1);
}

TEST_F(AlertFade, TheMouseOverAFadeOutStopsItOpaque) {
    alert->FadeStep = 60;
    Add(L"x");
    ASSERT_TRUE(FadeInFully());
    alert->Hide();
    Steps(1);
    SendMessageW(alert->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(alert->IsFading());
    EXPECT_EQ(Alpha(), 255);
    EXPECT_EQ(hides, 1) << "a fade-out cut short raises OnHideMessage too";
    seam->Advance(2000);
    EXPECT_TRUE(alert->IsVisible());
    EXPECT_EQ(Alpha(), 255);
}

// A popup closed while the pointer is over it (its cross is) is under no pointer any more: shown again, its display
// time runs and it fades out and hides, whether or not the pointer's leaving was told.
TEST_F(AlertFade, APopupClosedUnderThePointerFadesOutWhenShownAgain) {
    alert->FadeStep = 60;
    alert->SetAutoHide(true);
    alert->SetDisplayTime(1000);
    Add(L"x");
    ASSERT_TRUE(FadeInFully());
    SendMessageW(alert->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(Alpha(), 255);
    alert->CloseAlert();
    EXPECT_FALSE(alert->IsVisible());
    ASSERT_TRUE(FadeInFully());
    EXPECT_EQ(Alpha(), 180);
    seam->Advance(1000);  // the display time is over: the fade-out begins
    EXPECT_TRUE(alert->IsFading());
    for (int i = 0; i < 10 && alert->IsFading(); ++i)
        seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
    EXPECT_FALSE(alert->IsVisible());

    // Shown again, a hide of the owner's fades it out as well.
    ASSERT_TRUE(FadeInFully());
    alert->Hide();
    for (int i = 0; i < 10 && alert->IsFading(); ++i)
        seam->Advance(static_cast<std::uint32_t>(alert->FadeTime));
    EXPECT_FALSE(alert->IsVisible());
}

TEST_F(AlertFade, EventsComeOnTheGuiThreadInOrder) {
    std::vector<std::string> events;
    std::vector<DWORD> threads;
    const auto record = [&](const char* name) {
        return [&events, &threads, name](TObject*) {
            events.push_back(name);
            threads.push_back(GetCurrentThreadId());
        };
    };
    alert->OnShowMessage = record("ShowMessage");
    alert->OnAutoHide = record("AutoHide");
    alert->OnHideMessage = record("HideMessage");
    alert->OnCanClose = [&](TObject*, bool&) { record("CanClose")(nullptr); };
    alert->OnClose = record("Close");
    alert->SetAutoHide(true);
    alert->SetDisplayTime(1000);
    alert->FadeStep = 60;
    Add(L"x");
    alert->Show();
    seam->Advance(150);  // the fade-in: 60, 120, 180
    EXPECT_FALSE(alert->IsFading());
    seam->Advance(999);  // the display time counts from the end of the fade-in
    EXPECT_EQ(events, std::vector<std::string>{"ShowMessage"});
    seam->Advance(1);
    EXPECT_TRUE(alert->IsFading());
    seam->Advance(150);  // the fade-out: 120, 60, then hidden at 0
    EXPECT_FALSE(alert->IsVisible());
    // Shown again and closed during its fade-in: the close events, no hide message.
    alert->Show();
    seam->Advance(50);
    alert->CloseAlert();
    EXPECT_FALSE(alert->IsFading());
    EXPECT_EQ(events,
              (std::vector<std::string>{"ShowMessage", "AutoHide", "HideMessage", "ShowMessage", "CanClose", "Close"}));
    for (DWORD id : threads)
        EXPECT_EQ(id, GetCurrentThreadId());
}

TEST_F(AlertFade, DestroyedWhileFadingRaisesNothingAfterwards) {
    Add(L"x");
    ASSERT_TRUE(FadeInFully());
    alert->Hide();
    Steps(1);
    form.reset();  // frees the component in the middle of its fade-out
    seam->Advance(2000);
    EXPECT_EQ(hides, 0);
}

// Another thread's SendMessageTimeout to the popup gets its answer all through a fade-in and a fade-out on the
// system's clock, also while the fade-out is cut short by CloseAlert. The bound leaves room for a busy machine's
// scheduling and is still shorter than any wait on the GUI thread would be (a whole fade, or a quarter second in
// CloseAlert).
TEST(AlertFadeSystemClock, ThePopupAnswersOtherThreadsDuringTheFades) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 200, 100);
    form->Show();
    auto* alert = new TMsgAlertWindow(form.get());
    alert->SetAutoHide(false);
    alert->FadeTime = 10;
    alert->FadeStep = 6;
    alert->AlertMessages()->Add()->SetTextString(L"x");
    alert->Show();
    ASSERT_TRUE(alert->IsFading());
    const HWND popup = alert->Handle();
    std::atomic<bool> stop{false}, ended{false};
    std::atomic<int> answered{0}, late{0};
    std::thread sender([&] {
        while (!stop.load()) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(popup, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result))
                ++answered;
            else
                ++late;
        }
        ended = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return !alert->IsFading(); }, 5000));
    const int duringFadeIn = answered.load();
    alert->Hide();
    ASSERT_TRUE(alert->IsFading());
    PumpUntil([&] { return answered.load() > duringFadeIn + 2; }, 2000);
    alert->CloseAlert();  // the sender is waiting for an answer meanwhile
    PumpUntil([&] { return answered.load() > duringFadeIn + 10; }, 2000);
    stop = true;
    PumpUntil([&] { return ended.load(); }, 5000);  // its last send may wait for this thread
    sender.join();
    EXPECT_GT(duringFadeIn, 0);
    EXPECT_EQ(late.load(), 0);
    EXPECT_FALSE(alert->IsVisible());
}

}  // namespace
