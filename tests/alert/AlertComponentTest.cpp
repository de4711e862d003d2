// The alert window component on real windows under Wine: placement, opacity read back from the layered window,
// the fades, events in order, deletion, styles, the registry position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AlertTestUtil.h"
#include "AnswerProbe.h"
#include "alert/MsgAlertWindow.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/WindowTestUtil.h"

namespace {

class AlertComponent : public ::testing::Test {
  protected:
    void SetUp() override {
        form.reset(new TForm(nullptr));
        form->SetBounds(100, 100, 200, 100);
        form->Show();
        alert = new TMsgAlertWindow(form.get());
        alert->FadeTime = 2;  // quick fades for the tests
    }
    void TearDown() override { form.reset(); }

    TMsgCollectionItem* Add(const std::wstring& text) {
        TMsgCollectionItem* item = alert->AlertMessages()->Add();
        item->SetTextString(text);
        item->Tag = alert->AlertMessages()->Count() - 1;
        return item;
    }
    void Record() {
        alert->OnCanDeleteMessage = [this](TObject*, int i, bool&) { log.push_back("CanDelete " + std::to_string(i)); };
        alert->OnDeleteMessage = [this](TObject*, int i) { log.push_back("Delete " + std::to_string(i)); };
        alert->OnCanClose = [this](TObject*, bool&) { log.push_back("CanClose"); };
        alert->OnClose = [this](TObject*) { log.push_back("Close"); };
    }
    // A fade is ninety timer ticks, each a round trip to the X server: beside busy neighbours it ran past 5 s.
    bool WaitFade() {
        return PumpUntil([this] { return !alert->IsFading(); }, 20000);
    }

    std::unique_ptr<TForm> form;
    TMsgAlertWindow* alert = nullptr;  // owned by the form
    std::vector<std::string> log;
};

TEST_F(AlertComponent, EmptyCollectionShowsNoWindow) {
    alert->Show();
    EXPECT_FALSE(alert->IsVisible());
    EXPECT_EQ(alert->Handle(), nullptr);
    EXPECT_EQ(alert->ActiveMessage(), -1);
}

TEST_F(AlertComponent, DefaultsLandRightBottomAndFadeToAlphaEnd) {
    Add(L"Hello <b>there</b>");
    alert->Show();
    ASSERT_TRUE(alert->IsVisible());
    ASSERT_TRUE(WaitFade());
    RECT r;
    GetWindowRect(alert->Handle(), &r);
    const TRect work = WorkAreaOf(form->Handle());
    EXPECT_EQ(r.left, work.Right - 300 - 0 - 2);
    EXPECT_EQ(r.top, work.Bottom - 100 - 0);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(ReadAlpha(alert->Handle()), 180);
    EXPECT_TRUE(GetWindowLongPtrW(alert->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetForegroundWindow() == alert->Handle(), false);  // never activated
}

TEST_F(AlertComponent, EqualAlphasShowAtOnceAndStay) {
    alert->AlphaStart = 200;
    alert->AlphaEnd = 200;
    alert->SetAutoHide(false);
    alert->SetDisplayTime(50);
    Add(L"x");
    alert->Show();
    EXPECT_FALSE(alert->IsFading());
    EXPECT_EQ(ReadAlpha(alert->Handle()), 200);
    Pump(400);
    EXPECT_TRUE(alert->IsVisible());
    EXPECT_EQ(ReadAlpha(alert->Handle()), 200);
}

TEST_F(AlertComponent, AutoHideFadesOutAndRaisesHideMessage) {
    std::atomic<int> hides{0};
    alert->OnHideMessage = [&](TObject*) { ++hides; };
    bool autoHidden = false;
    alert->OnAutoHide = [&](TObject*) { autoHidden = true; };
    alert->SetDisplayTime(200);
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(PumpUntil([&] { return autoHidden && !alert->IsFading() && !alert->IsVisible(); }, 8000));
    EXPECT_EQ(hides.load(), 1);
}

TEST_F(AlertComponent, ShowDuringFadeOutKeepsThePopup) {
    alert->SetAutoHide(false);
    alert->FadeTime = 20;
    alert->FadeStep = 20;
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(WaitFade());
    alert->Hide();
    Pump(30);
    ASSERT_TRUE(alert->IsFading());
    alert->Show();  // the interrupted fade-out must not hide the popup when it ends
    ASSERT_TRUE(WaitFade());
    Pump(200);
    EXPECT_TRUE(alert->IsVisible());
    EXPECT_EQ(ReadAlpha(alert->Handle()), 180);
}

TEST_F(AlertComponent, FadeStepZeroCountsAsOne) {
    alert->FadeStep = 0;
    alert->FadeTime = 1;
    alert->AlphaEnd = 12;
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(WaitFade());
    EXPECT_EQ(ReadAlpha(alert->Handle()), 12);
}

TEST_F(AlertComponent, DestroyedWhileFadingEndsTheFade) {
    alert->FadeTime = 30;
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(alert->IsFading());
    form.reset();  // frees the component under a running fade
    SUCCEED();
}

TEST_F(AlertComponent, MouseOverMakesOpaqueAndLeaveRestoresAlphaEnd) {
    alert->SetAutoHide(false);
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(WaitFade());
    TAlertWindow* w = alert->AlertWindow();
    SendMessageW(w->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(ReadAlpha(w->Handle()), 255);
    w->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(ReadAlpha(w->Handle()), 180);
}

TEST_F(AlertComponent, LinkPressRaisesAnchorClickThenReleaseAlertClick) {
    std::vector<std::string> events;
    std::wstring anchor;
    TMsgCollectionItem* seen = nullptr;
    alert->OnAnchorClick = [&](TObject*, const std::wstring& a, TMsgCollectionItem* item) {
        events.push_back("Anchor");
        anchor = a;
        seen = item;
    };
    alert->OnAlertClick = [&](TObject*) { events.push_back("AlertClick"); };
    alert->SetAutoHide(false);
    TMsgCollectionItem* item = Add(L"<a href=\"http://127.0.0.1/letter\">OPEN</a>");
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    const TRect t = w->MessageRect();
    const int x = t.Left + 3, y = t.Top + 5;
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(events, (std::vector<std::string>{"Anchor"}));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(events, (std::vector<std::string>{"Anchor", "AlertClick"}));
    EXPECT_EQ(anchor, L"http://127.0.0.1/letter");
    EXPECT_EQ(seen, item);
}

TEST_F(AlertComponent, AutoSizeDoesNotWrapWithoutMaxWidth) {
    alert->AutoSize = true;
    alert->SetAutoHide(false);
    std::wstring longLine;
    for (int i = 0; i < 40; ++i)
        longLine += L"word ";
    Add(longLine);
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    EXPECT_GT(w->Width(), 600);
    EXPECT_LE(w->MessageHeight(0), 2 * 20);  // one line
    alert->MaxWidth = 250;
    alert->Hide();
    ASSERT_TRUE(WaitFade());
    alert->Show();
    EXPECT_EQ(w->Width(), 250);
}

// With FitText the popup keeps PopupHeight while every message fits, grows (from the work area's bottom) until the
// tallest one fills its text area exactly, stops at MaxHeight, and shrinks back when that message goes; a word wider
// than the text area breaks onto further lines instead of running out of it.
TEST_F(AlertComponent, FitTextGrowsToTheTallestMessageWithinMaxHeight) {
    alert->FitText = true;
    alert->SetAutoHide(false);
    alert->AlphaStart = alert->AlphaEnd = 200;
    alert->PopupWidth = 400;
    alert->PopupHeight = 120;
    alert->WorkAreaQuery = [](HWND) { return TRect{0, 0, 1024, 738}; };
    Add(L"<p align=\"center\"><b>Short</b></p>");
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Height(), 120);
    const int oneLine = w->MessageHeight(0);
    std::wstring tall = L"<b>ONE</b>";
    for (int i = 2; i <= 9; ++i)
        tall += L"<br>line " + std::to_wstring(i);
    Add(tall);
    alert->Show();  // as the notifier shows after adding
    EXPECT_GT(w->Height(), 120);
    EXPECT_EQ(w->MessageHeight(1), w->MessageRect().Height());
    EXPECT_EQ(w->MessageHeight(1), 9 * oneLine);
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    EXPECT_EQ(r.bottom, 738);
    EXPECT_EQ(r.right, 1024 - 2);
    EXPECT_EQ(r.right - r.left, 400);

    const std::wstring word = L"Обновить_пароли_почтовых_ящиков_и_проверить_резервные_копии_сервера_до_пятницы";
    Add(word);
    alert->Show();
    EXPECT_GE(w->MessageHeight(2), 2 * oneLine) << "the long word breaks";
    EXPECT_LE(w->MessageHeight(2), w->MessageRect().Height());

    alert->DeleteMessage(1);
    Pump(20);
    EXPECT_EQ(w->Height(), std::max(120, w->MessageHeight(1) + (120 - (w->MessageRect().Height()))));
    GetWindowRect(w->Handle(), &r);
    EXPECT_EQ(r.bottom, 738) << "shrunk from the top";

    // At most MaxHeight (from the next show on), the text area then shorter than the text.
    alert->MaxHeight = 150;
    Add(tall);
    alert->Hide();
    ASSERT_TRUE(WaitFade());
    alert->Show();
    EXPECT_EQ(w->Height(), 150);
    GetWindowRect(w->Handle(), &r);
    EXPECT_EQ(r.bottom, 738);
}

// The heights a refit goes by follow what they depend on: after each change the popup's height of every message is
// what the renderer measures afresh, and the changed message's height is not what it was before the change.
TEST_F(AlertComponent, MessageHeightsFollowFontWidthTextPicturesAndFitText) {
    alert->FitText = true;
    alert->SetAutoHide(false);
    alert->AlphaStart = alert->AlphaEnd = 200;
    alert->PopupWidth = 400;
    alert->PopupHeight = 120;
    TPictureContainer container(nullptr);
    TPictureItem* picture = container.Items()->Add();
    picture->Name = L"pic";
    auto load = [&](int height) {
        TBitmap bmp(10, height, pf24bit);
        TMemoryStream ms;
        bmp.SaveToStream(&ms);
        ms.SetPosition(0);
        picture->Picture()->LoadFromStream(&ms);
    };
    load(10);
    Add(L"<b>Anna Smith</b><br><br>The review moves to Thursday, 3 pm. Room 4 and the usual link.");
    Add(L"Re: " + std::wstring(300, L'x'));  // a word that breaks into lines only with FitText
    Add(L"a<img src=\"pic\">b");
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    ASSERT_NE(w, nullptr);
    w->PictureContainer = &container;
    auto fresh = [&](int index) {
        TMemoryDC dc;
        TCanvas canvas;
        canvas.SetHandle(dc.Get());
        canvas.Font()->Assign(w->Font());
        TRect t = w->MessageRect();
        t.Bottom = t.Top + 4096;
        THtmlParams p;
        p.MeasureOnly = true;
        p.BreakLongWords = w->FitText;
        p.PictureContainer = &container;
        THtmlResult r;
        DrawHtml(&canvas, w->AlertMessages()->Get(index), t, p, r);
        canvas.SetHandle(nullptr);
        return r.YSize;
    };
    const struct {
        const char* name;
        int index;  // the message whose height the change changes
        std::function<void()> change;
    } cases[] = {
        {"taller font", 0, [&] { w->Font()->SetHeight(20); }},
        {"bold font", 1, [&] { w->Font()->SetStyle({fsBold}); }},
        {"narrower", 1, [&] { w->SetBounds(w->Left(), w->Top(), 250, w->Height()); }},
        {"text", 0, [&] { alert->AlertMessages()->Items(0)->SetTextString(L"one<br>two<br>three<br>four"); }},
        {"taller picture", 2, [&] { load(90); }},
        {"without FitText", 1, [&] { w->FitText = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->FittingHeight(0);  // a refit measures every message
        const int before = w->MessageHeight(c.index);
        c.change();
        EXPECT_NE(fresh(c.index), before);
        w->FittingHeight(0);
        for (int i = 0; i < w->AlertMessages()->Count(); ++i)
            EXPECT_EQ(w->MessageHeight(i), fresh(i)) << "message " << i;
    }
}

// A letter whose subject is 16,000 "&" (each reaching the popup as "&amp;") leaves the owner window answering while
// the popup lays it out and shows it, takes one more letter beside it and pages back to it: another thread asks the
// window all along, and no answer waits as long as a user would take for a freeze: a line of the subject costs what
// it holds, and a later letter measures only itself. The show is about 0.1 s of work; on two cores shared with busy
// neighbours it has taken 0.6 s.
TEST_F(AlertComponent, LongestSubjectLeavesTheOwnerAnswering) {
    alert->FitText = true;
    alert->ShowScrollers = true;
    alert->SetAutoHide(false);
    alert->AlphaStart = alert->AlphaEnd = 200;
    alert->PopupWidth = 400;
    alert->PopupHeight = 120;
    alert->MaxHeight = 512;
    std::wstring subject;
    for (int i = 0; i < 16000; ++i)
        subject += L"&amp;";
    const std::wstring letter = L"10.12.2026   09:41:07  -  <b>Anna Smith</b><br><br>" + subject +
                                L"<br><br>The review moves to Thursday, 3 pm.";
    // As the notifier hands letters over.
    auto arrive = [&](const std::wstring& text) {
        alert->BeginUpdate();
        Add(text);
        alert->EndUpdate();
        alert->SetActiveMessage(alert->AlertMessages()->Count());
        alert->Show();
        alert->SetActiveMessage(alert->AlertMessages()->Count());
        UpdateWindow(alert->Handle());
        Pump(50);
    };
    trelm_test::TAnswerProbe probe(form->Handle(), 5, 30000);
    ASSERT_TRUE(PumpUntil([&] { return probe.Asked() > 0; }, 5000));
    arrive(letter);
    ASSERT_TRUE(alert->IsVisible());
    TAlertWindow* w = alert->AlertWindow();
    EXPECT_EQ(w->Height(), 512) << "the text is taller than the popup may grow";
    arrive(L"10.12.2026   09:42:00  -  <b>Support</b><br><br>Ticket #4711<br><br>Resolved.");
    alert->SetActiveMessage(1);
    UpdateWindow(alert->Handle());
    Pump(50);
    probe.Stop();
    EXPECT_EQ(probe.Failures(), 0);
    EXPECT_LT(probe.LongestMs(), trelm_test::kFreezeMs);
    std::printf("longest unanswered: %llu ms over %d questions\n", probe.LongestMs(), probe.Asked());
}

// Without FitText a word wider than the text area stays on its line: the Part's popup, unchanged.
TEST_F(AlertComponent, WithoutFitTextTheHeightIsPopupHeight) {
    alert->SetAutoHide(false);
    alert->PopupWidth = 400;
    alert->PopupHeight = 120;
    std::wstring tall = L"one";
    for (int i = 2; i <= 9; ++i)
        tall += L"<br>line " + std::to_wstring(i);
    Add(tall);
    Add(L"Обновить_пароли_почтовых_ящиков_и_проверить_резервные_копии_сервера_до_пятницы");
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Height(), 120);
    EXPECT_EQ(w->MessageHeight(1), w->MessageHeight(1 - 1) / 9);
}

// The last glyph of a line keeps every pixel it inks: around the final period the popup shows the same ink as the
// text drawn whole (unclipped) in the popup's font.
TEST_F(AlertComponent, TheLineKeepsItsFinalPeriod) {
    const std::wstring text = L"Room 4 and the usual link.";
    alert->SetAutoHide(false);
    alert->PopupWidth = 400;
    Add(text);
    alert->Show();
    ASSERT_TRUE(WaitFade());
    TAlertWindow* w = alert->AlertWindow();
    ASSERT_NE(w, nullptr);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect t = w->MessageRect();
    // The reference: the text on white in black, at the top left of a band one text line high.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, t.Width(), 60);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HGDIOBJ oldFont = SelectObject(mem, w->Font()->Handle());
    RECT all{0, 0, t.Width(), 60};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    auto measure = [&](const std::wstring& s) {
        RECT r{0, 0, 0, 0};
        std::wstring buf = s;
        DrawTextExW(mem, buf.data(), static_cast<int>(buf.size()), &r, DT_CALCRECT | DT_SINGLELINE, nullptr);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const SIZE whole = measure(text), gh = measure(L"gh"), period = measure(L".");
    ASSERT_LT(whole.cx + 4, t.Width());
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    std::wstring buf = text;
    RECT band{0, 0, t.Width(), gh.cy};
    DrawTextExW(mem, buf.data(), static_cast<int>(buf.size()), &band, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP, nullptr);
    // Ink: clearly darker than the lightest pixel of the same piece.
    const int from = whole.cx - period.cx - 1, to = whole.cx + 3;
    auto inkCount = [&](const std::vector<COLORREF>& px) {
        auto luma = [](COLORREF c) { return GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c); };
        int light = 0, n = 0;
        for (COLORREF c : px)
            light = std::max(light, luma(c));
        for (COLORREF c : px)
            n += luma(c) < light - 600;
        return n;
    };
    std::vector<COLORREF> ref, shown;
    POINT origin{t.Left, t.Top};
    ClientToScreen(w->Handle(), &origin);
    for (int y = 0; y < gh.cy; ++y)
        for (int x = from; x < to; ++x) {
            ref.push_back(GetPixel(mem, x, y));
            shown.push_back(ScreenPixel(origin.x + x, origin.y + y));
        }
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(inkCount(ref), 0);
    EXPECT_EQ(inkCount(shown), inkCount(ref));
}

TEST_F(AlertComponent, CustomPaintCanTakeTheWholeArea) {
    bool called = false;
    alert->OnCustomPaint = [&](TObject*, TCanvas* canvas, TRect r, bool& defaultPaint) {
        called = true;
        canvas->Brush()->SetColor(clLime);
        canvas->FillRect(r);
        defaultPaint = false;
    };
    alert->SetAutoHide(false);
    Add(L"x");
    alert->Show();
    HWND wnd = alert->Handle();
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(called);
    RECT r;
    GetWindowRect(wnd, &r);
    // The window reaches the screen a moment after it is shown.
    PumpUntil([&] { return ScreenPixel(r.left + 150, r.top + 3) != RGB(0, 0, 0); }, 2000);
    EXPECT_EQ(ScreenPixel(r.left + 150, r.top + 3), RGB(0, 255, 0));  // no grip bar drawn
}

TEST_F(AlertComponent, ScrollArrowsMoveALongText) {
    alert->ShowScrollers = true;
    alert->SetAutoHide(false);
    std::wstring tall;
    for (int i = 0; i < 12; ++i)
        tall += L"line " + std::to_wstring(i) + L"<br>";
    Add(tall);
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect down = w->ScrollDownRect();
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.Left + 3, down.Top + 3));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(down.Left + 3, down.Top + 3));
    EXPECT_EQ(w->ScrollPos(), 4);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect up = w->ScrollUpRect();
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(up.Left + 3, up.Top + 3));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(up.Left + 3, up.Top + 3));
    EXPECT_EQ(w->ScrollPos(), 0);
}

TEST(AlertPlacement, SixPositionsOnAnOffsetWorkArea) {
    const TRect work{100, 50, 1380, 1074};
    const int w = 300, h = 100, mx = 7, my = 5;
    struct Case {
        TWindowPosition pos;
        TPoint expected;
    } cases[] = {
        {wpLeftTop, {100 + 7 + 2, 50 + 5}},
        {wpRightTop, {1380 - 300 - 7 - 2, 50 + 5}},
        {wpLeftBottom, {100 + 7 + 2, 1074 - 100 - 5}},
        {wpRightBottom, {1380 - 300 - 7 - 2, 1074 - 100 - 5}},
        {wpPreset, {33, 44}},
        {wpCenter, {(1380 - 100 - 300 - 7) / 2 + 100, (1074 - 50 - 100 - 5) / 2 + 50}},
    };
    for (const auto& c : cases) {
        const TPoint p = AlertWindowPlace(c.pos, work, w, h, mx, my, {33, 44});
        EXPECT_EQ(p.X, c.expected.X) << c.pos;
        EXPECT_EQ(p.Y, c.expected.Y) << c.pos;
    }
    // Division toward zero for odd and negative sums.
    EXPECT_EQ(AlertWindowPlace(wpCenter, {0, 0, 101, 11}, 200, 20, 0, 0, {}).X, (101 - 200) / 2);
}

// Where the popup goes once its size is known: wherever AlertWindowPlace puts it, it ends inside the work area, never
// larger than it; a popup at the bottom keeps that edge.
TEST(AlertPlacement, BoundsStayInsideTheWorkArea) {
    const TRect work{0, 0, 1024, 738};
    struct Case {
        const char* name;
        TWindowPosition pos;
        int w, h;
        TPoint preset;
        TRect expected;
    } cases[] = {
        {"corner as placed", wpRightBottom, 500, 169, {}, {1024 - 500 - 2, 738 - 169, 1024 - 2, 738}},
        {"taller than the work area", wpRightBottom, 500, 900, {}, {1024 - 500 - 2, 0, 1024 - 2, 738}},
        {"top corner, too tall", wpRightTop, 500, 2000, {}, {1024 - 500 - 2, 0, 1024 - 2, 738}},
        {"preset grown past the bottom", wpPreset, 500, 169, {522, 618}, {522, 738 - 169, 1022, 738}},
        {"preset inside stays", wpPreset, 500, 169, {100, 200}, {100, 200, 600, 369}},
        {"preset past the left and top", wpPreset, 300, 100, {-50, -20}, {0, 0, 300, 100}},
        {"preset past the right", wpPreset, 300, 100, {900, 10}, {724, 10, 1024, 110}},
        {"wider than the work area", wpLeftBottom, 1500, 100, {}, {0, 638, 1024, 738}},
        {"centred, too tall", wpCenter, 300, 800, {}, {(1024 - 300) / 2, 0, (1024 - 300) / 2 + 300, 738}},
    };
    for (const auto& c : cases) {
        const TRect r = AlertWindowBounds(c.pos, work, c.w, c.h, 0, 0, c.preset);
        EXPECT_EQ(r.Left, c.expected.Left) << c.name;
        EXPECT_EQ(r.Top, c.expected.Top) << c.name;
        EXPECT_EQ(r.Right, c.expected.Right) << c.name;
        EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.name;
    }
    // With margins: the corner's place as the table gives it.
    const TRect m = AlertWindowBounds(wpRightBottom, {100, 50, 1380, 1074}, 300, 100, 7, 5, {});
    EXPECT_EQ(m.Left, 1380 - 300 - 7 - 2);
    EXPECT_EQ(m.Top, 1074 - 100 - 5);
    // No work area (a failed query): the place and size as they are, not a popup of nothing.
    const TRect none = AlertWindowBounds(wpPreset, {}, 300, 100, 0, 0, {40, 50});
    EXPECT_EQ(none.Left, 40);
    EXPECT_EQ(none.Top, 50);
    EXPECT_EQ(none.Width(), 300);
    EXPECT_EQ(none.Height(), 100);
}

// Every way the popup's height changes after it was placed ends with the whole popup, pager and delete button
// included, inside the work area: a message added while it is shown (in the corner, and at a place the user dragged
// it to near the bottom), a text taller than the work area, and the next show at a persisted place.
TEST_F(AlertComponent, GrowingPopupStaysInsideTheWorkArea) {
    const TRect work{0, 0, 1024, 738};
    alert->FitText = true;
    alert->SetAutoHide(false);
    alert->AlphaStart = alert->AlphaEnd = 200;
    alert->PopupWidth = 500;
    alert->PopupHeight = 150;
    alert->WorkAreaQuery = [work](HWND) { return work; };
    TAlertWindow* w = nullptr;
    auto inside = [&](const char* step) {
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        EXPECT_TRUE(r.left >= work.Left && r.top >= work.Top && r.right <= work.Right && r.bottom <= work.Bottom)
            << step << ": " << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
        for (const TRect& button : {w->PrevRect(), w->NextRect(), w->DeleteRect()}) {
            POINT corners[2] = {{button.Left, button.Top}, {button.Right, button.Bottom}};
            MapWindowPoints(w->Handle(), nullptr, corners, 2);
            EXPECT_TRUE(corners[0].x >= work.Left && corners[0].y >= work.Top && corners[1].x <= work.Right &&
                        corners[1].y <= work.Bottom)
                << step << ": a button at " << corners[0].x << "," << corners[0].y << " - " << corners[1].x << ","
                << corners[1].y;
        }
        return r;
    };
    auto lines = [](int n) {
        std::wstring text = L"<b>first</b>";
        for (int i = 2; i <= n; ++i)
            text += L"<br>line " + std::to_wstring(i);
        return text;
    };
    Add(L"short");
    alert->Show();
    w = alert->AlertWindow();
    ASSERT_NE(w, nullptr);
    RECT r = inside("shown");
    EXPECT_EQ(r.bottom, 738);

    // Added while shown, in the corner: grows upwards.
    Add(lines(9));
    alert->Show();
    r = inside("grown in the corner");
    EXPECT_GT(r.bottom - r.top, 150);
    EXPECT_EQ(r.bottom, 738);

    // Dragged by the grip to 10 pixels above the bottom, then a taller message comes: it must not grow past the
    // bottom edge (before, it kept its top and reached below the screen).
    RECT before{};
    GetWindowRect(w->Handle(), &before);
    SetCursorPos(before.left + 50, before.top + 3);
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 3));
    SetCursorPos(before.left + 50, before.top + 3 - 10);
    SendMessageW(w->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, -7));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, -7));
    // The pointer off the popup (the moves its placing queued taken first), so that it hides when asked to.
    SetCursorPos(0, 0);
    Pump(50);
    w->Perform(CM_MOUSELEAVE);
    ASSERT_EQ(alert->WindowPosition, wpPreset);
    Add(lines(14));
    alert->Show();
    r = inside("grown at the dragged place");
    EXPECT_EQ(r.bottom, 738);
    EXPECT_EQ(r.left, before.left);

    // Paging does not move it out.
    w->Previous();
    Pump(20);
    inside("paged");

    // A text taller than the whole work area (no MaxHeight): the popup fills the work area's height, no more.
    Add(lines(80));
    alert->Show();
    r = inside("taller than the work area");
    EXPECT_EQ(r.bottom - r.top, 738);

    // Hidden and shown again at its preset place: the same.
    alert->Hide();
    ASSERT_TRUE(WaitFade());
    ASSERT_FALSE(alert->IsVisible());
    alert->Show();
    r = inside("shown again");
    EXPECT_EQ(r.bottom - r.top, 738);

    // A persisted place far below the work area: the next show brings the popup in.
    alert->Hide();
    ASSERT_TRUE(WaitFade());
    ASSERT_FALSE(alert->IsVisible());
    alert->DeleteMessage(3);
    alert->SetPopupLeft(300);
    alert->SetPopupTop(900);
    alert->Show();
    r = inside("persisted place below the screen");
    EXPECT_EQ(r.bottom, 738);
    EXPECT_EQ(r.left, 300);
}

TEST_F(AlertComponent, CentredOnTheQueriedMonitor) {
    alert->WindowPosition = wpCenter;
    alert->WorkAreaQuery = [](HWND) { return TRect{0, -400, 1280, 600}; };  // a work area above the origin
    Add(L"x");
    alert->Show();
    RECT r;
    GetWindowRect(alert->Handle(), &r);
    EXPECT_EQ(r.left, (1280 - 300) / 2);
    EXPECT_EQ(r.top, (600 - -400 - 100) / 2 + -400);
}

TEST_F(AlertComponent, DeletingRaisesEventsInOrder) {
    Record();
    for (int i = 0; i < 3; ++i)
        Add(L"message " + std::to_wstring(i));
    alert->SetActiveMessage(3);
    alert->Show();
    alert->SetActiveMessage(3);
    alert->DeleteMessage(2);  // the shown last one: the previous becomes shown
    EXPECT_EQ(log, (std::vector<std::string>{"CanDelete 2", "Delete 2"}));
    EXPECT_EQ(alert->AlertMessages()->Count(), 2);
    EXPECT_EQ(alert->ActiveMessage(), 2);
    log.clear();
    alert->DeleteMessage(0);  // an earlier one: the same message stays shown
    EXPECT_EQ(alert->ActiveMessage(), 1);
    log.clear();
    alert->DeleteMessage(0);  // the last message: the popup closes itself
    EXPECT_EQ(log, (std::vector<std::string>{"CanDelete 0", "CanClose", "Close", "Delete 0"}));
    EXPECT_FALSE(alert->IsVisible());
    EXPECT_EQ(alert->ActiveMessage(), -1);
}

TEST_F(AlertComponent, CanDeleteFalseKeepsTheMessage) {
    alert->OnCanDeleteMessage = [](TObject*, int, bool& can) { can = false; };
    Add(L"a");
    Add(L"b");
    alert->Show();
    alert->DeleteMessage(1);
    EXPECT_EQ(alert->AlertMessages()->Count(), 2);
}

TEST_F(AlertComponent, InvalidIndexBeforeAndAfterTheWindowExists) {
    Record();
    Add(L"a");
    try {
        alert->DeleteMessage(1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Invalid Index");
    }
    EXPECT_TRUE(log.empty());
    alert->DeleteMessage(0);  // before any show: works on the collection
    EXPECT_EQ(log, (std::vector<std::string>{"CanDelete 0", "Delete 0"}));
    EXPECT_EQ(alert->AlertMessages()->Count(), 0);
    Add(L"b");
    alert->Show();
    try {
        alert->DeleteMessage(-1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Invalid Index");
    }
    EXPECT_EQ(alert->AlertMessages()->Count(), 1);
}

TEST_F(AlertComponent, CollectionDeletionWhileVisibleRaisesDeleteMessage) {
    Record();
    Add(L"a");
    Add(L"b");
    alert->Show();
    alert->AlertMessages()->Delete(0);
    EXPECT_EQ(log, (std::vector<std::string>{"Delete 0"}));
    log.clear();
    alert->AlertMessages()->Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"Delete 0", "CanClose", "Close"}));
    EXPECT_FALSE(alert->IsVisible());
}

// Messages added to a shown popup inside an update reach its window together at the end, all of them and in order;
// outside an update each reaches it at once.
TEST_F(AlertComponent, MessagesAddedInAnUpdateReachTheShownPopupAtItsEnd) {
    Add(L"a");
    alert->Show();
    ASSERT_TRUE(alert->IsVisible());
    TStringList* shown = alert->AlertWindow()->AlertMessages();
    ASSERT_EQ(shown->Count(), 1);
    alert->BeginUpdate();
    alert->BeginUpdate();
    for (int i = 0; i < 50; ++i)
        Add(L"m" + std::to_wstring(i));
    alert->EndUpdate();
    EXPECT_EQ(shown->Count(), 1);  // the inner end is not the last
    alert->EndUpdate();
    ASSERT_EQ(shown->Count(), 51);
    EXPECT_EQ(shown->Get(1), L"m0");
    EXPECT_EQ(shown->Get(50), L"m49");
    EXPECT_EQ(alert->AlertWindow()->AlertMessagesInfo()->Count(), 51);
    Add(L"z");
    EXPECT_EQ(shown->Count(), 52);
    EXPECT_EQ(shown->Get(51), L"z");
    alert->EndUpdate();  // unmatched: harmless
    Add(L"y");
    EXPECT_EQ(shown->Count(), 53);
}

TEST_F(AlertComponent, StyleSetsTheTableColours) {
    Add(L"x");
    alert->Show();
    alert->SetStyle(asOffice2016Black);
    EXPECT_EQ(alert->WindowColor, 0x363636u);
    EXPECT_EQ(alert->BorderColor, 0x444444u);
    EXPECT_EQ(alert->BtnHoverColor, 0x6A6A6Au);
    EXPECT_EQ(alert->Font()->Color(), 0xA6A6A6u);
    EXPECT_EQ(alert->AlertWindow()->WindowColor, 0x363636u);  // a visible popup takes them at once
    alert->SetStyle(asTerminal);
    EXPECT_EQ(alert->WindowColor, clBtnFace);
    EXPECT_EQ(alert->CaptionColor, clHighlight);
    EXPECT_EQ(alert->Font()->Color(), clBlack);
    alert->SetStyle(asCustom);  // only the font colour
    EXPECT_EQ(alert->WindowColor, clBtnFace);
    // Through the style interface.
    IComponentStyle* style = nullptr;
    ASSERT_EQ(alert->QueryInterface(IID_IComponentStyle, reinterpret_cast<void**>(&style)), S_OK);
    style->SetStyleIndex(asOffice2003Blue);
    EXPECT_EQ(alert->WindowColor, 0xFADAC4u);
    EXPECT_EQ(alert->Style(), asOffice2003Blue);
}

TEST_F(AlertComponent, ClicksPageAndReportAlertClick) {
    int clicks = 0, nexts = 0;
    alert->OnAlertClick = [&](TObject*) { ++clicks; };
    alert->OnNextMessage = [&](TObject*) { ++nexts; };
    alert->SetAutoHide(false);
    Add(L"one");
    Add(L"two");
    alert->SetActiveMessage(1);
    alert->Show();
    alert->SetActiveMessage(1);
    TAlertWindow* w = alert->AlertWindow();
    auto click = [&](TPoint p) {
        SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        Pump(20);
    };
    const TRect next = w->NextRect();
    click({next.Left + 5, next.Top + 5});
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(alert->ActiveMessage(), 2);
    EXPECT_EQ(clicks, 0);
    click({60, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(AlertComponent, DragByTheGripMovesAndPresets) {
    int clicks = 0, moved = 0;
    alert->OnAlertClick = [&](TObject*) { ++clicks; };
    alert->SetAutoHide(false);
    Add(L"x");
    alert->Show();
    TAlertWindow* w = alert->AlertWindow();
    RECT before;
    GetWindowRect(w->Handle(), &before);
    (void)moved;
    SetCursorPos(before.left + 50, before.top + 3);
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 3));
    SetCursorPos(before.left + 50 - 40, before.top + 3 - 30);
    SendMessageW(w->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, -27));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, -27));
    RECT after;
    GetWindowRect(w->Handle(), &after);
    EXPECT_EQ(after.left, before.left - 40);
    EXPECT_EQ(after.top, before.top - 30);
    EXPECT_EQ(alert->WindowPosition, wpPreset);
    EXPECT_EQ(alert->PopupLeft(), after.left);
    EXPECT_EQ(clicks, 0);
}

TEST_F(AlertComponent, RegistryPositionWithoutLeadingBackslash) {
    alert->RegistryKey = L"TrelmAlertTest";
    alert->SetPopupLeft(123);
    alert->SetPopupTop(456);
    alert->SavePosition();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\TrelmAlertTest\\ALERT", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD x = 0, size = sizeof x;
    EXPECT_EQ(RegQueryValueExW(key, L"X", nullptr, nullptr, reinterpret_cast<BYTE*>(&x), &size), ERROR_SUCCESS);
    EXPECT_EQ(x, 123u);
    RegCloseKey(key);
    auto* other = new TMsgAlertWindow(form.get());
    other->RegistryKey = L"TrelmAlertTest";
    other->LoadPosition();
    EXPECT_EQ(other->PopupLeft(), 123);
    EXPECT_EQ(other->PopupTop(), 456);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\TrelmAlertTest");
}

}  // namespace

namespace {
struct WindowSearch {
    std::wstring text;
    HWND except;
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindowText(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    wchar_t buf[256] = {};
    if (wnd != s->except && IsWindowVisible(wnd) && GetWindowTextW(wnd, buf, 256) && s->text == buf) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The visible top-level window, other than the popup, whose text is Text (nullptr when none).
HWND VisibleWindowWithText(const std::wstring& Text, HWND except) {
    WindowSearch s{Text, except};
    EnumWindows(MatchWindowText, reinterpret_cast<LPARAM>(&s));
    return s.found;
}
}  // namespace

TEST_F(AlertComponent, ButtonHintAppearsAfterThePauseAndGoesOnLeave) {
    const int pause = Application->HintPause;
    Application->HintPause = 300;
    SetCursorPos(0, 0);
    alert->SetAutoHide(false);
    alert->HintCloseBtn = L"Закрыть окно";
    Add(L"x");
    alert->Show();
    ASSERT_TRUE(WaitFade());
    TAlertWindow* w = alert->AlertWindow();
    const TRect close = w->CloseRect();
    const TPoint over = w->ClientToScreen({(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2});
    SetCursorPos(over.X, over.Y);
    // Not before the pause...
    Pump(100);
    EXPECT_EQ(VisibleWindowWithText(L"Закрыть окно", w->Handle()), nullptr);
    // ...then the hint, below the cursor, with the button's text.
    ASSERT_TRUE(PumpUntil([&] { return VisibleWindowWithText(L"Закрыть окно", w->Handle()) != nullptr; }, 3000));
    HWND hint = VisibleWindowWithText(L"Закрыть окно", w->Handle());
    RECT r;
    GetWindowRect(hint, &r);
    EXPECT_GE(r.top, over.Y);
    EXPECT_GT(r.right - r.left, 0);
    // Onto the message text: no button under the mouse, the hint goes.
    const TPoint body = w->ClientToScreen({20, w->Height() / 2});
    SetCursorPos(body.X, body.Y);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(hint); }, 2000));
    // A click on the button hides a shown hint at once.
    SetCursorPos(over.X, over.Y);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hint) != FALSE; }, 3000));
    const LPARAM at = MAKELPARAM((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2);
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_FALSE(IsWindowVisible(hint));
    Application->HintPause = pause;
    // Away from where the popups appear, so the mouse does not hold the next ones opaque.
    SetCursorPos(0, 0);
}

namespace {

std::wstring WindowText(HWND wnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(wnd, buffer, 512);
    return buffer;
}

}  // namespace

// The popup's window text follows the shown message as plain text, so a tester or a screen reader can read it
// from outside the process; with no message it is "Alert".
TEST_F(AlertComponent, WindowTextIsThePlainTextOfTheShownMessage) {
    alert->SetAutoHide(false);
    Add(L"<b>Ivan</b><br><br>&lt;img src=x&gt; &amp; co");
    Add(L"<div width=\"100%\"><p align=\"center\"><b>\x0421\x0435\x0433\x043E\x0434\x043D\x044F</b></p></div>");
    alert->Show();
    alert->SetActiveMessage(2);
    HWND w = alert->AlertWindow()->Handle();
    EXPECT_EQ(WindowText(w), L"\x0421\x0435\x0433\x043E\x0434\x043D\x044F");
    alert->Previous();
    EXPECT_EQ(WindowText(w), L"Ivan\r\n\r\n<img src=x> & co");
    alert->DeleteMessage(0);
    Pump(20);
    EXPECT_EQ(WindowText(w), L"\x0421\x0435\x0433\x043E\x0434\x043D\x044F");
    alert->AlertMessages()->Clear();
    Pump(20);
    EXPECT_EQ(WindowText(w), L"Alert");
}

namespace {

bool Topmost(HWND wnd) {
    return (GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// SetBounds puts an always-on-top popup back on top when something took it down (another program's
// SetWindowPos, a topmost window raised over it), unless its owner form is hidden; without AlwaysOnTop it leaves
// the place in the z-order alone.
TEST(AlertWindowBounds, SetBoundsReassertsAlwaysOnTop) {
    const struct {
        const char* what;
        bool alwaysOnTop;
        int owner;  // 0 none, 1 a shown form, 2 a hidden form
        bool topmostAfter;
    } cases[] = {
        {"always on top, no owner", true, 0, true},
        {"always on top, shown owner form", true, 1, true},
        {"always on top, hidden owner form", true, 2, false},
        {"not on top", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TForm> form;
        if (c.owner) {
            form = std::make_unique<TForm>(nullptr);
            form->SetBounds(50, 50, 200, 100);
            if (c.owner == 1)
                form->Show();
            else
                form->HandleNeeded();
        }
        auto window = std::make_unique<TAlertWindow>(form.get());
        window->SetAlwaysOnTop(c.alwaysOnTop);
        window->SetBounds(300, 300, 200, 80);
        window->SetVisible(true);
        const HWND h = window->Handle();
        ShowWindow(h, SW_SHOWNOACTIVATE);
        // Taken down from outside.
        SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_FALSE(Topmost(h));
        const HWND foreground = GetForegroundWindow();
        window->SetBounds(320, 310, 210, 90);
        EXPECT_EQ(Topmost(h), c.topmostAfter);
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left, 320);  // placed where asked, whatever the z-order
        EXPECT_EQ(r.right - r.left, 210);
        EXPECT_EQ(GetForegroundWindow(), foreground);  // nothing activated
        window.reset();
    }
}

// SetLayeredAlpha makes the window layered, gives it the alpha and then updates the layered window from the source
// DC at the rectangle's origin and size with a zero blend function (an update the window refuses once it has
// attributes: the alpha stays). A missing function is skipped, also both.
struct TLayeredLog {
    static inline std::vector<std::string> calls;
    static inline SIZE size{};
    static inline POINT source{};
    static inline HDC sourceDC = nullptr;
    static inline BLENDFUNCTION blend{1, 1, 1, 1};
    static inline DWORD flags = 0;
    static inline BYTE alpha = 0;
    static BOOL WINAPI Set(HWND wnd, COLORREF key, BYTE a, DWORD f) {
        calls.push_back("set");
        alpha = a;
        return SetLayeredWindowAttributes(wnd, key, a, f);
    }
    static BOOL WINAPI
    Update(HWND wnd, HDC dst, POINT* pd, SIZE* ps, HDC src, POINT* pp, COLORREF key, BLENDFUNCTION* bf, DWORD f) {
        calls.push_back("update");
        size = ps ? *ps : SIZE{};
        source = pp ? *pp : POINT{-1, -1};
        sourceDC = src;
        blend = bf ? *bf : BLENDFUNCTION{1, 1, 1, 1};
        flags = f;
        return UpdateLayeredWindow(wnd, dst, pd, ps, src, pp, key, bf, f);
    }
};

TEST(AlertWindowLayered, SetLayeredAlphaSetsTheAlphaAndUpdatesTheLayeredWindow) {
    auto window = std::make_unique<TAlertWindow>(nullptr);
    window->SetBounds(300, 300, 200, 80);
    window->SetVisible(true);
    const HWND h = window->Handle();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    HDC dc = GetDC(h);
    const TRect client = window->ClientRect();

    const struct {
        const char* what;
        bool set, update;
        std::vector<std::string> calls;
    } cases[] = {
        {"both", true, true, {"set", "update"}},
        {"no update function", true, false, {"set"}},
        {"no attributes function", false, true, {"update"}},
        {"neither", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLayeredLog::calls.clear();
        TLayeredFunctions f;
        f.SetAttributes = c.set ? &TLayeredLog::Set : nullptr;
        f.Update = c.update ? &TLayeredLog::Update : nullptr;
        SetLayeredFunctions(&f);
        SetLayeredAlpha(h, dc, clWhite, client, 140);
        SetLayeredFunctions(nullptr);
        EXPECT_EQ(TLayeredLog::calls, c.calls);
        if (c.update) {
            EXPECT_EQ(TLayeredLog::size.cx, client.Width());
            EXPECT_EQ(TLayeredLog::size.cy, client.Height());
            EXPECT_EQ(TLayeredLog::source.x, client.Left);
            EXPECT_EQ(TLayeredLog::source.y, client.Top);
            EXPECT_EQ(TLayeredLog::sourceDC, dc);
            EXPECT_EQ(TLayeredLog::blend.BlendOp, 0);
            EXPECT_EQ(TLayeredLog::blend.SourceConstantAlpha, 0);
            EXPECT_EQ(TLayeredLog::blend.AlphaFormat, 0);
            EXPECT_EQ(TLayeredLog::flags, static_cast<DWORD>(ULW_ALPHA));
        }
    }
    // With the system's own functions: layered, the alpha read back, and the window still shown.
    SetLayeredAlpha(h, dc, clWhite, client, 170);
    EXPECT_NE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(ReadAlpha(h), 170);
    EXPECT_TRUE(IsWindowVisible(h));
    ReleaseDC(h, dc);
    window.reset();
}

}  // namespace
