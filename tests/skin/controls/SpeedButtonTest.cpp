// The windowless speed buttons on the shared host: presses and releases as real mouse messages to the parent's
// window at the button's place, timers on the fake clock of the control seam, looks through PaintTo with the
// colour-coded fixture ("toolbutton": nine parts, four state pictures; "toolmenubutton": a track part 45..60).
#include <gtest/gtest.h>

#include "PressTestSupport.h"
#include "RecordingMenu.h"
#include "classlib/ExtCtrls.h"
#include "classlib/ImgList.h"
#include "skin/controls/SkinMenuSpeedButton.h"
#include "skin/controls/SkinSpeedButton.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/pixels/ColorShades.h"

namespace {

using namespace ctltest;

// A mouse message to the parent's window at (X, Y) of the control, as the system delivers a user's input.
void MouseAt(TControl* c, UINT Msg, int X, int Y) {
    // Only the button-up message goes out without MK_LBUTTON, so a down or move message reads as
    // if the left button is held. The point is shifted by the control's Left and Top into the
    // parent's client area, because the windowless button has no window of its own to receive it.
    const WPARAM keys = Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    // SendMessageW returns only after the parent has handled the message, so the button's state
    // has already changed when the next EXPECT reads it. Casting through short before WORD keeps a
    // negative offset as its 16-bit two's-complement value for MAKELPARAM.
    SendMessageW(c->Parent()->Handle(), Msg, keys,
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(c->Left() + X)),
                            static_cast<WORD>(static_cast<short>(c->Top() + Y))));
}

// The default point (5, 5) lies inside any button made by Button below, which is at least 40 by 20
// in these tests.
void Press(TControl* c, int X = 5, int Y = 5) {
    MouseAt(c, WM_LBUTTONDOWN, X, Y);
}
void Release(TControl* c, int X = 5, int Y = 5) {
    MouseAt(c, WM_LBUTTONUP, X, Y);
}

// A 24-bit bitmap filled with one colour, so that a single sampled pixel shows which image list
// drew the picture.
std::unique_ptr<TBitmap> Solid(int W, int H, COLORREF C) {
    auto b = std::make_unique<TBitmap>(W, H, pf24bit);
    b->Canvas()->Brush()->SetColor(static_cast<TColor>(C));
    b->Canvas()->FillRect({0, 0, W, H});
    return b;
}

// A parent that lends image lists, as the tool bar does.
struct LendingPanel : TPanel, IbsToolImages {
    // The tests set the three list fields directly; a null field means the panel lends no list of
    // that kind.
    explicit LendingPanel(TComponent* o) : TPanel(o) {}
    TCustomImageList* ToolImages() const override { return images; }
    TCustomImageList* ToolHotImages() const override { return hot; }
    TCustomImageList* ToolDisabledImages() const override { return disabled; }
    TCustomImageList* images = nullptr;
    TCustomImageList* hot = nullptr;
    TCustomImageList* disabled = nullptr;
};

// Reports no selected item and records each drop instead of showing a menu, so a test can check
// the rectangle and later close the menu by calling the kept callback.
struct RecordingImagesMenu : IbsImagesMenu {
    TComponent* MenuComponent() const override { return nullptr; }
    bool HasSelectedItem() const override { return false; }
    TCustomImageList* SelectedImages() const override { return nullptr; }
    int SelectedImageIndex() const override { return -1; }
    std::wstring SelectedCaption() const override { return {}; }
    void PopupFromRect(const TRect& R, TComponent* /*Button*/, std::function<void()> OnClose) override {
        drops.push_back(R);
        // Each drop replaces the kept callback, so only the latest popup can be closed through
        // close.
        close = std::move(OnClose);
    }
    void Link(TComponent* /*Button*/, std::function<void()> /*Changed*/) override {}
    void Unlink(TComponent* /*Button*/) override {}
    std::vector<TRect> drops;
    std::function<void()> close;
};

class SpeedButtons : public ControlsFixture {
  protected:
    // Makes a control of type T through the fixture's Make and hooks OnClick to append the button
    // to clicks_, so clicks keep their order across buttons.
    template <typename T = TbsSkinSpeedButton>
    T* Button(int x, int y, int w = 40, int h = 24, bool skinned = true, const std::wstring& caption = L"") {
        auto* b = Make<T>(caption, x, y, w, h, skinned);
        b->OnClick = [this, b](TObject*) { clicks_.push_back(b); };
        return b;
    }
    int ClicksOf(TControl* b) const { return static_cast<int>(std::count(clicks_.begin(), clicks_.end(), b)); }
    std::vector<TControl*> clicks_;
};

// In a group without AllowAllUp, a press latches the button, raises the one that was down and
// clicks at once; the release adds nothing.
TEST_F(SpeedButtons, AGroupWithoutAllUpReleasesTheOtherAndClicksAtThePress) {
    auto* b1 = Button(10, 10);
    auto* b2 = Button(60, 10);
    for (auto* b : {b1, b2})
        b->SetGroupIndex(1);
    b1->SetDown(true);
    Press(b2);
    EXPECT_TRUE(b2->Down());
    EXPECT_FALSE(b1->Down());
    EXPECT_EQ(ClicksOf(b2), 1) << "the click comes at the press";
    Release(b2);
    EXPECT_EQ(ClicksOf(b2), 1);
    EXPECT_TRUE(b2->Down()) << "latched";
    // Pressing the button that is down does nothing.
    Press(b2);
    Release(b2);
    EXPECT_TRUE(b2->Down());
    EXPECT_FALSE(b1->Down());
    EXPECT_EQ(ClicksOf(b2), 1);
    EXPECT_EQ(ClicksOf(b1), 0);
}

// With AllowAllUp, b1 stays down beside b2 here; the second press on b2 waits for the release,
// which raises it and gives the second click.
TEST_F(SpeedButtons, AllowAllUpKeepsTheOtherDownAndRaisesAtTheRelease) {
    auto* b1 = Button(10, 10);
    auto* b2 = Button(60, 10);
    for (auto* b : {b1, b2}) {
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
    }
    b1->SetDown(true);
    Press(b2);
    Release(b2);
    EXPECT_TRUE(b1->Down());
    EXPECT_TRUE(b2->Down());
    ASSERT_EQ(ClicksOf(b2), 1);
    Press(b2);
    EXPECT_TRUE(b2->Down()) << "still down until the release";
    EXPECT_EQ(ClicksOf(b2), 1);
    Release(b2);
    EXPECT_FALSE(b2->Down());
    EXPECT_EQ(ClicksOf(b2), 2);
}

// Checked mode moves the button to group -1 and back to 0 when switched off; the first cycle
// clicks at the press, the second at the release.
TEST_F(SpeedButtons, CheckedModeClicksAtThePressDownAndAtTheReleaseUp) {
    auto* b = Button(10, 10);
    b->SetCheckedMode(true);
    EXPECT_EQ(b->GroupIndex(), -1);
    Press(b);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(ClicksOf(b), 1);
    Release(b);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(ClicksOf(b), 1);
    Press(b);
    EXPECT_EQ(ClicksOf(b), 1);
    Release(b);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(ClicksOf(b), 2);
    b->SetCheckedMode(false);
    EXPECT_EQ(b->GroupIndex(), 0);
}

TEST_F(SpeedButtons, RepeatClicksEveryIntervalAfterTheDelayAndOnceAtTheRelease) {
    FakeSeam seam;
    auto* b = Button(10, 10);
    b->SetRepeatMode(true);
    b->SetRepeatInterval(70);
    Press(b);
    EXPECT_EQ(ClicksOf(b), 0) << "no click at the press";
    // 569 ms is one short of the first repeat: a 500 ms delay plus the 70 ms interval set above
    // makes 570.
    seam.Advance(569);
    EXPECT_EQ(ClicksOf(b), 0);
    seam.Advance(1);
    EXPECT_EQ(ClicksOf(b), 1) << "first repeat at 500 + one interval";
    // 210 ms holds three more 70 ms intervals: 1 + 3 = 4 clicks.
    seam.Advance(210);
    EXPECT_EQ(ClicksOf(b), 4);
    Release(b);
    EXPECT_EQ(ClicksOf(b), 5) << "one more at the release over the button";
    EXPECT_FALSE(b->Repeating());
    // Half a second after the release no timer is left to click.
    seam.Advance(500);
    EXPECT_EQ(ClicksOf(b), 5);
}

TEST_F(SpeedButtons, ReleaseOutsideRaisesWithoutAClick) {
    FakeSeam seam;
    // Both modes are checked: with repeat on, the advance of 1000 ms would give repeat clicks if
    // the timer survived the release outside.
    for (bool repeat : {false, true}) {
        auto* b = Button(10, 10);
        b->SetRepeatMode(repeat);
        Press(b);
        ASSERT_TRUE(b->Down());
        // (100, 100) lies outside the 40 by 24 button, so the move clears MouseIn before the
        // release there.
        MouseAt(b, WM_MOUSEMOVE, 100, 100);
        EXPECT_FALSE(b->MouseIn());
        Release(b, 100, 100);
        EXPECT_FALSE(b->Down());
        EXPECT_FALSE(b->Repeating());
        seam.Advance(1000);
        EXPECT_EQ(ClicksOf(b), 0) << "repeat " << repeat;
    }
}

TEST_F(SpeedButtons, ShowCaptionSwitchesBetweenTheTwoWidths) {
    auto* b = Button(10, 10, 80, 22, true, L"Добавить");
    b->SetWidthWithCaption(80);
    b->SetWidthWithoutCaption(30);
    b->SetShowCaption(false);
    EXPECT_EQ(b->Width(), 30);
    b->SetShowCaption(true);
    EXPECT_EQ(b->Width(), 80);
    // Without both widths the size stays.
    b->SetWidthWithoutCaption(0);
    b->SetShowCaption(false);
    EXPECT_EQ(b->Width(), 80);
}

TEST_F(SpeedButtons, EachStateDrawsItsPictureAndAFlatIdleButtonOnlyItsContent) {
    auto* b = Button(10, 10, 40, 24);
    // (20, 12) is the centre of the 40 by 24 button, inside the client part of each state picture.
    auto client = [&] {
        auto p = Paint(b);
        return Px(p.get(), 20, 12);
    };
    EXPECT_EQ(client(), Legend("toolbutton.skinrect.client"));
    b->Perform(CM_MOUSEENTER);
    EXPECT_EQ(client(), Legend("toolbutton.activeskinrect.client"));
    Press(b);
    EXPECT_EQ(client(), Legend("toolbutton.downskinrect.client"));
    Release(b);
    b->Perform(CM_MOUSELEAVE);
    b->SetEnabled(false);
    EXPECT_EQ(client(), Legend("toolbutton.disabledskinrect.client"));
    b->SetEnabled(true);

    // A flat button stays transparent and not opaque while idle, so the fixture parent's
    // background RGB(1, 2, 3) shows through; hovering makes it opaque with the hot picture, and
    // leaving undoes both.
    b->SetFlat(true);
    EXPECT_TRUE(b->Transparent());
    EXPECT_FALSE(b->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(client(), RGB(1, 2, 3)) << "the parent's background stays";
    b->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(b->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(client(), Legend("toolbutton.activeskinrect.client"));
    b->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(b->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(client(), RGB(1, 2, 3));
}

TEST_F(SpeedButtons, FlatIdleShowsTheParentOnScreenAndTheHotPictureWhenHovered) {
    auto* b = Button(200, 200, 40, 24);
    b->SetFlat(true);
    host_->form->Repaint();
    Pump(50);
    // Reads the pixel actually on screen from the form's device context, masked to the RGB bits,
    // instead of painting into a bitmap.
    auto screenAt = [&](int x, int y) {
        HDC dc = GetDC(host_->form->Handle());
        const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
        ReleaseDC(host_->form->Handle(), dc);
        return c;
    };
    // (195, 195) lies just left of and above the button at (200, 200), so it shows the parent's
    // colour.
    const COLORREF parent = screenAt(195, 195);
    // (220, 212) is the button's centre; PumpUntil gives the asynchronous repaint time to reach
    // the screen.
    EXPECT_TRUE(PumpUntil([&] { return screenAt(220, 212) == parent; }));
    b->Perform(CM_MOUSEENTER);
    b->Repaint();
    EXPECT_TRUE(PumpUntil([&] { return screenAt(220, 212) == Legend("toolbutton.activeskinrect.client"); }));
    b->Perform(CM_MOUSELEAVE);
}

TEST_F(SpeedButtons, BuiltInLookPerState) {
    // The last argument false makes an unskinned button, drawn in the built-in look.
    auto* b = Button(10, 10, 30, 24, false);
    auto p = Paint(b);
    // The corner pixel is the frame, the button face darkened by 15; the centre is the plain face
    // until hover and press give the fixed colours below.
    EXPECT_EQ(Px(p.get(), 0, 0), static_cast<COLORREF>(Darker(clBtnFace, 15)) & 0xFFFFFF);
    EXPECT_EQ(Px(p.get(), 15, 12), Sys(COLOR_BTNFACE));
    b->Perform(CM_MOUSEENTER);
    p = Paint(b);
    EXPECT_EQ(Px(p.get(), 0, 0), 0xB76B3Bu);
    EXPECT_EQ(Px(p.get(), 15, 12), 0xF3D4C1u);
    Press(b);
    p = Paint(b);
    EXPECT_EQ(Px(p.get(), 15, 12), 0xE4BCA2u);
    Release(b);
}

TEST_F(SpeedButtons, DisabledTextTakesGreyWhenTheSkinGivesTheNormalColour) {
    auto* b = Button(10, 10, 60, 24, true, L"WWW");
    b->SetEnabled(false);
    auto p = Paint(b);
    // The caption "WWW" is wide enough to leave more than five grey text pixels, and none are in
    // the normal colour 0x800000.
    EXPECT_GT(CountColour(p.get(), {0, 0, 60, 24}, 0x808080), 5);
    EXPECT_EQ(CountColour(p.get(), {0, 0, 60, 24}, 0x800000), 0) << "not the normal colour";
}

TEST_F(SpeedButtons, ALendingParentsDisabledImagesAreDrawnWithoutGreying) {
    auto* panel = new LendingPanel(host_->form);
    owned_.push_back(panel);
    panel->SetParent(host_->form);
    panel->SetBounds(10, 100, 200, 40);
    TImageList normal(nullptr, 16, 16), disabled(nullptr, 16, 16);
    auto red = Solid(16, 16, RGB(220, 30, 30)), blue = Solid(16, 16, RGB(30, 30, 220));
    normal.Add(red.get(), nullptr);
    disabled.Add(blue.get(), nullptr);
    panel->images = &normal;
    panel->disabled = &disabled;
    // The button is parented to the panel, so it takes its pictures from the lists the panel
    // lends.
    auto* b = new TbsSkinSpeedButton(host_->form);
    owned_.push_back(b);
    b->SetParent(panel);
    b->SetSkinData(host_->data);
    b->SetBounds(4, 4, 40, 24);
    auto p = Paint(b);
    EXPECT_EQ(Px(p.get(), 20, 12), RGB(220, 30, 30));
    b->SetEnabled(false);
    p = Paint(b);
    EXPECT_EQ(Px(p.get(), 20, 12), RGB(30, 30, 220)) << "as the list holds it";
    // Without disabled pictures the normal one is greyed.
    panel->disabled = nullptr;
    p = Paint(b);
    EXPECT_NE(Px(p.get(), 20, 12), RGB(220, 30, 30));
    // The button is freed here and dropped from owned_ so the fixture does not free it a second
    // time.
    delete b;
    owned_.pop_back();
}

TEST_F(SpeedButtons, HoverAnimationNeedsFrames) {
    FakeSeam seam;
    const struct {
        const wchar_t* variant;
        const char* frames;
    } cases[] = {{L"frames3", "3"}, {L"frames0", "0"}, {L"framesneg", "-2"}};
    for (const auto& c : cases) {
        const std::string frames = c.frames;
        // Each case reloads the skin from a copy of the fixture whose frame count is 3, 0 or -2;
        // only a positive count starts the hover animation.
        host_->data->LoadFromFile(
            FixtureVariant(c.variant, [&](std::string& s) { ReplaceAll(s, "framecount=3", "framecount=" + frames); }));
        auto* b = Button(10, 10, 40, 20);
        b->SetSkinDataName(L"animbutton");
        b->ChangeSkinData();
        b->Perform(CM_MOUSEENTER);
        EXPECT_EQ(b->Animating(), frames == "3") << frames;
        auto p = Paint(b);  // paints without reading a frame outside the picture
        // After 200 ms of fake time even the three-frame animation has ended.
        seam.Advance(200);
        EXPECT_FALSE(b->Animating());
        b->Perform(CM_MOUSELEAVE);
    }
}

TEST_F(SpeedButtons, TrackModeOpensTheMenuFromTheTrackPartAndStaysDownUntilTheClose) {
    auto* b = Button<TbsSkinMenuSpeedButton>(10, 10, 60, 20);
    b->SetSkinDataName(L"toolmenubutton");
    b->ChangeSkinData();
    // The width is checked first because the track part lies at x 45..60 of a 60-pixel button.
    ASSERT_EQ(b->Width(), 60);
    RecordingImagesMenu images;
    b->SetSkinImagesMenu(&images);
    b->SetTrackButtonMode(true);
    int shown = 0, hidden = 0;
    b->OnShowTrackMenu = [&](TObject*) { ++shown; };
    b->OnHideTrackMenu = [&](TObject*) { ++hidden; };

    // A press and release at x 10 hits the main part, which clicks and opens nothing.
    Press(b, 10, 10);
    Release(b, 10, 10);
    EXPECT_EQ(ClicksOf(b), 1) << "the main part clicks";
    EXPECT_TRUE(images.drops.empty());

    // A press at x 50 lands in the track part and drops the menu at once, below the whole button's
    // rectangle in screen coordinates, without a click.
    Press(b, 50, 10);
    ASSERT_EQ(images.drops.size(), 1u);
    const TPoint s = b->ClientToScreen({0, 0});
    EXPECT_EQ(images.drops[0], (TRect{s.X, s.Y, s.X + 60, s.Y + 20}));
    EXPECT_EQ(shown, 1);
    Release(b, 50, 10);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->MenuTracked());
    EXPECT_EQ(ClicksOf(b), 1);
    ASSERT_TRUE(images.close);
    // Calling the recorded close callback is what raises the button and fires OnHideTrackMenu.
    images.close();
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->MenuTracked());
    EXPECT_EQ(hidden, 1);

    // A skinned popup menu's close comes as message 1228.
    b->SetSkinImagesMenu(nullptr);
    RecordingMenu popup(nullptr);
    b->SetSkinPopupMenu(&popup);
    Press(b, 50, 10);
    ASSERT_EQ(popup.drops.size(), 1u);
    EXPECT_EQ(popup.drops[0].ctrl, b);
    Release(b, 50, 10);
    EXPECT_TRUE(b->Down());
    // With a skinned popup menu the close arrives as WM_CLOSESKINMENU instead of a callback, and
    // it raises the button and fires OnHideTrackMenu as well.
    b->Perform(WM_CLOSESKINMENU);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(hidden, 2);
    b->SetSkinPopupMenu(nullptr);
}

TEST_F(SpeedButtons, MenuSpeedButtonLooks) {
    auto* b = Button<TbsSkinMenuSpeedButton>(10, 10, 60, 20);
    b->SetSkinDataName(L"toolmenubutton");
    b->ChangeSkinData();
    auto p = Paint(b);
    EXPECT_EQ(Px(p.get(), 20, 2), Legend("toolmenubutton.skinrect"));
    EXPECT_GT(CountColour(p.get(), {45, 0, 60, 20}, Legend("toolmenubutton.marker")), 0) << "the marker picture";
    // Built-in look in track mode: the main part and the 15-pixel part framed apart, an arrow in the track part.
    auto* d = Button<TbsSkinMenuSpeedButton>(10, 40, 60, 22, false);
    d->SetTrackButtonMode(true);
    p = Paint(d);
    const COLORREF frame = static_cast<COLORREF>(Darker(clBtnFace, 15)) & 0xFFFFFF;
    // Columns 44 and 45 both carry the frame colour: the main part's right edge and the track
    // part's left edge meet there.
    EXPECT_EQ(Px(p.get(), 44, 10), frame);
    EXPECT_EQ(Px(p.get(), 45, 10), frame);
    EXPECT_GT(CountColour(p.get(), {45, 0, 60, 22}, Sys(COLOR_WINDOWTEXT)), 2);
    // A plain arrow for the skinned form.
    d->FDrawStandardArrow = true;
    d->FArrowType = 4;
    p = Paint(d);
    EXPECT_GT(CountColour(p.get(), {45, 0, 60, 22}, Sys(COLOR_WINDOWTEXT)), 2);
}

}  // namespace
