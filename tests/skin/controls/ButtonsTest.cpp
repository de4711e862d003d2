// The skinned push button on real windows with the colour-coded fixture skin ("button": a state picture per state;
// "animbutton": fade, three animation frames, no pressed picture, a glow with its mask): looks through PaintTo,
// mouse and keys as real messages to the button's window, timers on the fake clock of the control seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PressTestSupport.h"
#include "classlib/ImgList.h"
#include "classlib/StdCtrls.h"
#include "skin/controls/ButtonLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabels.h"


namespace {

using namespace ctltest;

// Exercises the skinned push button's looks, clicks, keys, timers and glow, and two label classes,
// through the shared fixture's Make, Paint, Mouse and FakeSeam helpers. AnimButton loads an edited
// variant of the fixture, then makes a 40x20 "animbutton" that cannot take the focus. Its string
// form is a shorthand that replaces one value in the fixture text. Tests read single pixels and
// compare them with the fixture's Legend colours to tell which picture a state drew. Where a
// FakeSeam is present, seam.under names the window the pointer is taken to be over, and Advance
// moves the fake clock, so hover, repeat and fade steps happen at exact times.
class Buttons : public ControlsFixture {
  protected:
    // An "animbutton" that cannot take the focus, from a variant of the fixture with one value changed.
    TbsSkinButton* AnimButton(const std::wstring& Variant, const std::string& From, const std::string& To) {
        // Every occurrence of From in the fixture text becomes To before the variant is loaded.
        return AnimButton(Variant, [&](std::string& s) { ReplaceAll(s, From, To); });
    }
    TbsSkinButton* AnimButton(const std::wstring& Variant, const std::function<void(std::string&)>& Edit) {
        host_->data->LoadFromFile(FixtureVariant(Variant, Edit));
        auto* b = Make<TbsSkinButton>(L"", 10, 10, 40, 20);
        b->SetSkinDataName(L"animbutton");
        // ChangeSkinData runs after the name is set so the button takes the "animbutton" entry and
        // not its default one.
        b->ChangeSkinData();
        b->SetCanFocused(false);
        return b;
    }
};

TEST_F(Buttons, BuiltInLookPerState) {
    auto* b = Make<TbsSkinButton>(L"", 10, 10, 75, 25, false);
    ASSERT_EQ(b->Width(), 75);
    ASSERT_EQ(b->Height(), 25);
    auto p = Paint(b);
    // Built-in look: a shadow corner and a face-coloured centre at (37, 12) of the 75x25 button.
    EXPECT_EQ(Px(p.get(), 0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Px(p.get(), 37, 12), Sys(COLOR_BTNFACE));
    b->Perform(CM_MOUSEENTER);
    p = Paint(b);
    EXPECT_EQ(Px(p.get(), 0, 0), 0xB76B3Bu);
    EXPECT_EQ(Px(p.get(), 37, 12), 0xF3D4C1u);
    // Pressing keeps the hot frame colour and changes only the fill.
    Mouse(b, WM_LBUTTONDOWN, 30, 10, MK_LBUTTON);
    p = Paint(b);
    EXPECT_EQ(Px(p.get(), 0, 0), 0xB76B3Bu);
    EXPECT_EQ(Px(p.get(), 37, 12), 0xE4BCA2u);
    Mouse(b, WM_LBUTTONUP, 30, 10);
}

// An empty [button] section names no picture: the entry keeps the built-in look, so a push button keeps a face
// (frame and fill) instead of bare text.
TEST_F(Buttons, AnEmptyButtonSectionKeepsTheBuiltInFace) {
    host_->data->LoadFromFile(FixtureVariant(L"emptybutton", [](std::string& s) {
        // The erase starts just after the "[button]" line and stops at the newline before the next
        // "[" header. That newline and the header stay, so only the section's body goes.
        const size_t head = s.find("[button]");
        const size_t body = s.find('\n', head) + 1;
        s.erase(body, s.find("\n[", body) + 1 - body);
    }));
    ASSERT_FALSE(host_->data->Empty);
    EXPECT_EQ(host_->data->GetControlIndex(L"button"), -1);
    auto* b = Make<TbsSkinButton>(L"OK", 10, 10, 75, 25);
    // The skin is loaded but has no button entry, so the button gets a skin index of -1.
    ASSERT_EQ(b->SkinIndex(), -1);
    auto p = Paint(b);
    Shot(p.get(), L"button_empty_section");
    EXPECT_EQ(Px(p.get(), 0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Px(p.get(), 74, 24), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Px(p.get(), 5, 12), Sys(COLOR_BTNFACE));
    // More than half of the 73x23 interior is face colour, so the button has a filled face and not
    // bare text.
    EXPECT_GT(CountColour(p.get(), {1, 1, 74, 24}, Sys(COLOR_BTNFACE)), 73 * 23 / 2);
}

TEST_F(Buttons, EachStateDrawsItsSkinPicture) {
    FakeSeam seam;
    // The pointer starts over no window, so the first paint is the plain picture.
    seam.under = nullptr;
    auto* b = Make<TbsSkinButton>(L"", 10, 10, 75, 25);
    auto other = Make<TbsSkinButton>(L"", 100, 10, 75, 25);
    auto state = [&](const char* s) {
        auto p = Paint(b);
        return Px(p.get(), 1, 1) == Legend(std::string("button.") + s + ".lt");
    };
    // Moving the focus to the other button keeps b unfocused for the normal picture.
    ASSERT_TRUE(FocusOn(other));
    EXPECT_TRUE(state("skinrect"));
    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(state("activeskinrect"));
    // The pointer is over b before the press, so the press counts as inside.
    seam.under = b->Handle();
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_TRUE(state("downskinrect"));
    Mouse(b, WM_LBUTTONUP, 5, 5);
    // Focused by the press, the pointer gone: the focused picture.
    b->Perform(CM_MOUSELEAVE);
    ASSERT_TRUE(b->Focused());
    EXPECT_TRUE(state("focusedskinrect"));
    b->SetEnabled(false);
    EXPECT_TRUE(state("disabledskinrect"));

    // No pressed picture: the hot one stands in.
    auto* a = Make<TbsSkinButton>(L"", 10, 50, 40, 20);
    a->SetSkinDataName(L"animbutton");
    a->Perform(CM_MOUSEENTER);
    seam.under = a->Handle();
    Mouse(a, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    ASSERT_TRUE(a->Down());
    seam.Advance(200);  // past the hover animation and the fade
    auto p = Paint(a);
    EXPECT_EQ(Px(p.get(), 20, 2), Legend("animbutton.activeskinrect"));
    Mouse(a, WM_LBUTTONUP, 5, 5);
}

TEST_F(Buttons, FourGlyphsShowHotAndPressedFrames) {
    auto* b = Make<TbsSkinButton>(L"", 10, 10, 75, 25, false);
    // The 32x8 strip holds four frames, each 8 wide. This test shows them used as normal (0),
    // disabled (1), pressed (2) and hot (3).
    TBitmap strip(32, 8);
    const COLORREF frames[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
    for (int i = 0; i < 4; ++i) {
        strip.Canvas()->Brush()->SetColor(frames[i]);
        strip.Canvas()->FillRect({i * 8, 0, i * 8 + 8, 8});
    }
    for (int i = 0; i < 4; ++i)
        SetPixel(strip.Canvas()->Handle(), i * 8, 7, RGB(255, 0, 255));  // each frame's transparent colour
    b->SetGlyph(&strip);
    b->SetNumGlyphs(4);
    // (38, 13) is the centre of the 75x25 button, where the 8x8 glyph frame is drawn.
    auto centre = [&] {
        auto p = Paint(b);
        return Px(p.get(), 38, 13);
    };
    EXPECT_EQ(centre(), frames[0]);
    b->Perform(CM_MOUSEENTER);
    EXPECT_EQ(centre(), frames[3]);
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(centre(), frames[2]);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    b->Perform(CM_MOUSELEAVE);
    b->SetEnabled(false);
    EXPECT_EQ(centre(), frames[1]);
}

TEST_F(Buttons, ShellImageDrawsTheListsIconAtItsOwnSize) {
    // A 32x32 image inside a 60x50 button. With ShellImage it must show all 1024 pixels within a
    // 32 by 32 box.
    TImageList list(nullptr, 32, 32);
    TBitmap pic(32, 32, pf24bit);
    pic.Canvas()->Brush()->SetColor(RGB(220, 30, 30));
    pic.Canvas()->FillRect({0, 0, 32, 32});
    list.Add(&pic, nullptr);
    auto* b = Make<TbsSkinButton>(L"", 10, 10, 60, 50, false);
    b->SetImageList(&list);
    b->SetImageIndex(0);
    b->SetShellImage(true);
    auto p = Paint(b);
    // The sentinels start outside the 60x50 button, so the first match sets every bound.
    int left = 1000, right = -1, top = 1000, bottom = -1, n = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            if (Px(p.get(), x, y) == RGB(220, 30, 30)) {
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
                bottom = std::max(bottom, y), ++n;
            }
    EXPECT_EQ(n, 32 * 32);
    EXPECT_EQ(right - left + 1, 32);
    EXPECT_EQ(bottom - top + 1, 32);
    // The list is local to this test, so the button, which outlives it in owned_, is unlinked from
    // it first.
    b->SetImageList(nullptr);
}

TEST_F(Buttons, ClickOnlyWhenReleasedInside) {
    FakeSeam seam;
    auto* b = Make<TbsSkinButton>(L"OK", 10, 10, 75, 25);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    b->Perform(CM_MOUSEENTER);
    seam.under = b->Handle();
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // With the pointer over the form, a move away from the button clears MouseIn while the press
    // is still held.
    seam.under = host_->form->Handle();
    Mouse(b, WM_MOUSEMOVE, 120, 5, MK_LBUTTON);
    EXPECT_FALSE(b->MouseIn());
    // Back inside: pressed again; out once more and released there.
    seam.under = b->Handle();
    Mouse(b, WM_MOUSEMOVE, 6, 5, MK_LBUTTON);
    EXPECT_TRUE(b->MouseIn());
    auto p = Paint(b);
    EXPECT_EQ(Px(p.get(), 1, 1), Legend("button.downskinrect.lt"));
    seam.under = host_->form->Handle();
    Mouse(b, WM_MOUSEMOVE, 120, 5, MK_LBUTTON);
    // Released outside: no click, and the button is no longer down.
    Mouse(b, WM_LBUTTONUP, 120, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->Down());
    seam.under = b->Handle();
    // A fresh enter, press and release inside gives exactly one click.
    b->Perform(CM_MOUSEENTER);
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Down());
}

TEST_F(Buttons, ModalResultAndOutsideMessages) {
    auto* b = Make<TbsSkinButton>(L"Отмена", 10, 10, 75, 25);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    // A button whose own ModalResult is 0 sets the form's result to 0 when clicked, so the earlier
    // 2 is gone.
    host_->form->SetModalResult(2);
    SendMessageW(b->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(host_->form->ModalResult(), 0);
    b->SetModalResult(mrOk);
    SendMessageW(b->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(host_->form->ModalResult(), mrOk);
    // A button that cannot take the focus leaves the form's result alone.
    host_->form->SetModalResult(0);
    // With CanFocused off, the click leaves the form's result at 0, although the button's
    // ModalResult is mrOk.
    b->SetCanFocused(false);
    SendMessageW(b->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(host_->form->ModalResult(), 0);
    // Caption and check state from outside.
    SendMessageW(b->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Закрыть"));
    EXPECT_EQ(b->Caption(), L"Закрыть");
    wchar_t text[32] = {};
    // The 32-character buffer is enough for the caption and its terminator.
    SendMessageW(b->Handle(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Закрыть");
    EXPECT_EQ(SendMessageW(b->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // BM_SETCHECK and BM_GETCHECK map to the button's Down state.
    SendMessageW(b->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(SendMessageW(b->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Buttons, DefaultCancelAndEnterOnAFocusedButton) {
    auto* edit = Make<TEdit>(L"", 10, 100, 100, 21, false);
    auto* ok = Make<TbsSkinButton>(L"OK", 10, 10, 75, 25);
    auto* cancel = Make<TbsSkinButton>(L"Cancel", 100, 10, 75, 25);
    auto* other = Make<TbsSkinButton>(L"Other", 190, 10, 75, 25);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    std::string log;
    ok->OnClick = [&](TObject*) { log += "ok "; };
    cancel->OnClick = [&](TObject*) { log += "cancel "; };
    other->OnClick = [&](TObject*) { log += "other "; };
    // While an edit has the focus, the default button is active and shows hot. Enter goes to it
    // and Escape to the cancel button.
    ASSERT_TRUE(FocusOn(edit));
    EXPECT_TRUE(ok->ActiveDefault());
    EXPECT_TRUE(ok->MouseIn()) << "the default button shows hot";
    PostKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(log, "ok ");
    PostKey(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(log, "ok cancel ");
    // Once another button has the focus, Enter clicks that button and the default is no longer
    // active or hot.
    ASSERT_TRUE(FocusOn(other));
    EXPECT_FALSE(ok->ActiveDefault());
    EXPECT_FALSE(ok->MouseIn());
    PostKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(log, "ok cancel other ");
    // Space: down at the key-down, the click at the key-up; a key-up alone clicks too.
    PostKey(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(other->Down());
    PostKey(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(other->Down());
    EXPECT_EQ(log, "ok cancel other other ");
    PostKey(WM_KEYUP, VK_SPACE);
    EXPECT_EQ(log, "ok cancel other other other ");
}

TEST_F(Buttons, RepeatClicksOnTheClock) {
    FakeSeam seam;
    auto* b = Make<TbsSkinButton>(L"+", 10, 10, 75, 25);
    b->SetRepeatMode(true);
    b->SetRepeatInterval(100);
    std::vector<std::uint32_t> at;
    const std::uint32_t start = seam.Now();
    b->OnClick = [&](TObject*) { at.push_back(seam.Now() - start); };
    seam.under = b->Handle();
    b->Perform(CM_MOUSEENTER);
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // Clicks come at 600 ms and then every 100 ms up to 1000. The release at 1050 adds a last one,
    // six in all.
    seam.Advance(1050);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    const std::vector<std::uint32_t> expected = {600, 700, 800, 900, 1000, 1050};
    EXPECT_EQ(at, expected);
    EXPECT_FALSE(b->Repeating());
    // A short press clicks once, at the release.
    at.clear();
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    // 300 ms is short of the first repeat at 600, so only the release clicks.
    seam.Advance(300);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(Buttons, CancelModeEndsAPress) {
    FakeSeam seam;
    auto* b = Make<TbsSkinButton>(L"+", 10, 10, 75, 25);
    b->SetRepeatMode(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    seam.under = b->Handle();
    b->Perform(CM_MOUSEENTER);
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    ASSERT_TRUE(b->Down());
    ASSERT_EQ(GetCapture(), b->Handle());
    // CM_CANCELMODE clears Down, stops the repeat and releases the capture. Even after 1000 ms,
    // the later button-up gives no click.
    b->Perform(CM_CANCELMODE);
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->Repeating());
    EXPECT_NE(GetCapture(), b->Handle());
    seam.Advance(1000);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, GroupsAndCheckedMode) {
    auto* b1 = Make<TbsSkinButton>(L"1", 10, 10, 40, 25);
    auto* b2 = Make<TbsSkinButton>(L"2", 60, 10, 40, 25);
    auto* b3 = Make<TbsSkinButton>(L"3", 110, 10, 40, 25);
    b1->SetGroupIndex(1);
    b2->SetGroupIndex(1);
    b3->SetGroupIndex(2);
    // Joining a group takes the button out of focus and out of the tab order.
    EXPECT_FALSE(b1->CanFocused());
    EXPECT_FALSE(b1->TabStop());
    b1->SetDown(true);
    b3->SetDown(true);
    std::string log;
    b2->OnClick = [&](TObject*) { log += b2->Down() ? "down " : "up "; };
    // In a group the click comes at the press. b1 in the same group goes up, and releasing b2
    // leaves it down with no second click.
    Mouse(b2, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(log, "down ") << "the click comes at the press";
    EXPECT_TRUE(b2->Down());
    EXPECT_FALSE(b1->Down());
    EXPECT_TRUE(b3->Down()) << "another group";
    Mouse(b2, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(b2->Down());
    EXPECT_EQ(log, "down ");

    auto* t = Make<TbsSkinButton>(L"T", 160, 10, 40, 25);
    // Checked mode sets the group index to -1 and takes away the tab stop. Each press and release
    // toggles Down, with the click at the release. Leaving checked mode sets the group index to 0.
    t->SetCheckedMode(true);
    EXPECT_EQ(t->GroupIndex(), -1);
    EXPECT_FALSE(t->TabStop());
    int clicks = 0;
    t->OnClick = [&](TObject*) { ++clicks; };
    t->Perform(CM_MOUSEENTER);
    Mouse(t, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(t, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(t->Down());
    EXPECT_EQ(clicks, 1);
    Mouse(t, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(clicks, 1);
    Mouse(t, WM_LBUTTONUP, 5, 5);
    EXPECT_FALSE(t->Down());
    EXPECT_EQ(clicks, 2);
    t->SetCheckedMode(false);
    EXPECT_EQ(t->GroupIndex(), 0);
}

TEST_F(Buttons, GlowShowsAtTheOffsetWithTheEntrysAlpha) {
    auto* b = Make<TbsSkinButton>(L"", 30, 40, 40, 20);
    b->SetSkinDataName(L"animbutton");
    b->ChangeSkinData();
    std::vector<RecordingGlow::Call> calls;
    b->SetGlowLayer(std::make_unique<RecordingGlow>(&calls));
    b->Perform(CM_MOUSEENTER);
    Pump(30);
    ASSERT_EQ(calls.size(), 1u);
    // The glow is shown 6 pixels left of and 5 above the button's screen origin, with alpha 200.
    // Its width of 52 is the button's 40 plus 6 on each side.
    const TPoint p = b->ClientToScreen({0, 0});
    EXPECT_EQ(calls[0].what, "show");
    EXPECT_EQ(calls[0].x, p.X - 6);
    EXPECT_EQ(calls[0].y, p.Y - 5);
    EXPECT_EQ(calls[0].alpha, 200);
    EXPECT_EQ(calls[0].w, 52);
    b->Perform(CM_MOUSELEAVE);
    Pump(30);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, "hide");
    // A skin without glow frames shows none.
    host_->data->ShowButtonGlowFrames = false;
    b->Perform(CM_MOUSEENTER);
    Pump(30);
    EXPECT_EQ(calls.size(), 2u);
    // AlwaysShowLayeredFrame shows the glow even with ShowButtonGlowFrames off, which gives a
    // third call.
    b->SetAlwaysShowLayeredFrame(true);
    b->Perform(CM_MOUSELEAVE);
    b->Perform(CM_MOUSEENTER);
    Pump(30);
    EXPECT_EQ(calls.size(), 3u);
    // The flag is set back because host_->data is shared with later tests.
    host_->data->ShowButtonGlowFrames = true;
}

TEST_F(Buttons, AGlowPictureOutsideTheListShowsNoGlow) {
    // Picture index 40 lies outside the skin's picture list, so neither enter nor leave records a
    // glow call.
    auto* b = AnimButton(L"farglow", [](std::string& s) { ReplaceValue(s, "glowlayerpictureindex", "40"); });
    std::vector<RecordingGlow::Call> calls;
    b->SetGlowLayer(std::make_unique<RecordingGlow>(&calls));
    b->Perform(CM_MOUSEENTER);
    Pump(30);
    b->Perform(CM_MOUSELEAVE);
    Pump(30);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Buttons, HoverAnimationStepsThroughItsFrames) {
    FakeSeam seam;
    // With morphing off, the hover runs on the animation frames alone.
    auto* b = AnimButton(L"nomorph", "morphing=1", "morphing=0");
    auto colour = [&] {
        auto p = Paint(b);
        return Px(p.get(), 20, 2);
    };
    EXPECT_EQ(colour(), Legend("animbutton.skinrect"));
    b->Perform(CM_MOUSEENTER);
    // Frame 1 shows at once and the frames advance every 30 ms. By 120 ms the animation has ended
    // on the hot picture.
    ASSERT_TRUE(b->Animating());
    EXPECT_EQ(colour(), Legend("animbutton.frame1"));
    seam.Advance(30);
    EXPECT_EQ(colour(), Legend("animbutton.frame2"));
    seam.Advance(30);
    EXPECT_EQ(colour(), Legend("animbutton.frame3"));
    seam.Advance(60);
    EXPECT_FALSE(b->Animating());
    EXPECT_EQ(colour(), Legend("animbutton.activeskinrect"));
    // Leaving runs the frames backwards in place of the normal picture.
    b->Perform(CM_MOUSELEAVE);
    // Leaving starts from frame 3 and steps back until the normal picture shows.
    EXPECT_EQ(colour(), Legend("animbutton.frame3"));
    seam.Advance(30);
    EXPECT_EQ(colour(), Legend("animbutton.frame2"));
    seam.Advance(100);
    EXPECT_FALSE(b->Animating());
    EXPECT_EQ(colour(), Legend("animbutton.skinrect"));
}

TEST_F(Buttons, FadeStepsOnTheClockAndNoFramesMeansNoAnimation) {
    FakeSeam seam;
    // With no frames the hover only fades. MorphKf rises by 0.2 on each 20 ms step and stays at
    // 1.0 at its end.
    auto* b = AnimButton(L"noframes", "framecount=3", "framecount=0");
    b->Perform(CM_MOUSEENTER);
    EXPECT_FALSE(b->Animating());
    ASSERT_TRUE(b->Morphing());
    std::vector<double> kf;
    for (int i = 0; i < 6; ++i) {
        seam.Advance(20);
        kf.push_back(b->MorphKf());
    }
    EXPECT_NEAR(kf[0], 0.2, 1e-9);
    EXPECT_NEAR(kf[2], 0.6, 1e-9);
    EXPECT_EQ(kf[5], 1.0);
    EXPECT_FALSE(b->Morphing());
    // Half way back: a blend of both pictures, neither one.
    b->Perform(CM_MOUSELEAVE);
    // 40 ms after leaving, the fade is part way back, so the pixel matches neither picture.
    seam.Advance(40);
    auto p = Paint(b);
    const COLORREF mid = Px(p.get(), 20, 2);
    EXPECT_NE(mid, Legend("animbutton.skinrect"));
    EXPECT_NE(mid, Legend("animbutton.activeskinrect"));
    EXPECT_EQ(GetGValue(mid), 200);
    seam.Advance(200);
    EXPECT_EQ(b->MorphKf(), 0.0);
}

TEST_F(Buttons, AFadingInFormShowsItsFocusedButtonAtOnce) {
    FakeSeam seam;
    for (bool fadeIn : {true, false}) {
        SCOPED_TRACE(fadeIn ? "fade-in" : "no fade-in");
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(60, 380, 200, 120);
        auto* skf = new TbsSkinForm(form.get());
        skf->SetSkinData(host_->data);
        skf->AlphaBlendAnimation = fadeIn;
        // FadeClock's first function returns 50 more on each call, so the form's fade-in moves on
        // in steps of 50.
        skf->FadeClock = {[n = std::uint32_t(0)]() mutable { return n += 50; }, [](std::uint32_t) {}};
        auto* b = new TbsSkinButton(form.get());
        b->SetParent(form.get());
        b->SetSkinData(host_->data);
        b->SetSkinDataName(L"animbutton");
        b->SetBounds(10, 10, 40, 20);
        form->SetActiveControl(b);
        form->Show();
        SetForegroundWindow(form->Handle());
        // The test waits until the button really has the keyboard focus before painting it.
        ASSERT_TRUE(PumpUntil([b] { return GetFocus() == b->Handle(); }));
        Pump(50);
        // 20 ms on the seam clock. On the fading-in form the button already shows its focused
        // picture; on the other form it does not yet.
        seam.Advance(20);
        auto p = PaintInto(40, 20, [b](HDC dc) { b->PaintTo(dc, 0, 0); });
        if (fadeIn)
            EXPECT_EQ(Px(p.get(), 20, 2), Legend("animbutton.focusedskinrect"));
        else
            EXPECT_NE(Px(p.get(), 20, 2), Legend("animbutton.focusedskinrect"));
    }
    // The foreground goes back to the host form for the tests that follow.
    SetForegroundWindow(host_->form->Handle());
}

// The button label and the skinned label read their caption in their BiDiMode: right to left, "ab!" shows as "!ab"
// does left to right, and unlike "ab!" left to right.
TEST_F(Buttons, RightToLeftLabelsReadTheirCaptionFromTheRight) {
    // Flattens a bitmap row by row so two whole images can be compared in a single check.
    auto pixels = [](TBitmap* b) {
        std::vector<COLORREF> px;
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x)
                px.push_back(Px(b, x, y));
        return px;
    };
    // The first control gets right-to-left mode. The second keeps ParentBiDiMode with its caption
    // reversed by hand, and the third is plain left to right. The first must match the second
    // pixel for pixel and differ from the third.
    auto check = [&](auto* rtl, auto* shown, auto* ltr, const wchar_t* shot) {
        rtl->SetBiDiMode(bdRightToLeftNoAlign);
        EXPECT_TRUE(shown->ParentBiDiMode());
        auto a = Paint(rtl), b = Paint(shown), c = Paint(ltr);
        EXPECT_EQ(pixels(a.get()), pixels(b.get()));
        EXPECT_NE(pixels(a.get()), pixels(c.get()));
        Shot(a.get(), shot);
    };
    {
        SCOPED_TRACE("button label");
        check(Make<TbsSkinButtonLabel>(L"Почта: 12!", 10, 10, 160, 30),
              Make<TbsSkinButtonLabel>(L"!Почта: 12", 10, 50, 160, 30),
              Make<TbsSkinButtonLabel>(L"Почта: 12!", 10, 90, 160, 30), L"buttonlabel_rtl");
    }
    {
        SCOPED_TRACE("skinned label");
        auto make = [&](const wchar_t* text, int y) {
            auto* l = Make<TbsSkinStdLabel>(text, 200, y, 160, 30);
            // AutoSize is turned off and the bounds set again, so all three labels are exactly
            // 160x30 and their pixels can be compared.
            l->SetAutoSize(false);
            l->SetBounds(200, y, 160, 30);
            return l;
        };
        check(make(L"Входящие: 12!", 10), make(L"!Входящие: 12", 50), make(L"Входящие: 12!", 90), L"stdlabel_rtl");
    }
}

}  // namespace
