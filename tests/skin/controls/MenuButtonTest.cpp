// The skinned menu button with a recording popup menu: what drops the menu, what clicks, and how the menu's close
// (message 1228) or a cancelled mode raises the button again.
#include <gtest/gtest.h>

#include "PressTestSupport.h"
#include "RecordingMenu.h"
#include "skin/controls/SkinMenuButton.h"
#include "classlib/ImgList.h"
#include "skin/form/SkinPopupMenu.h"

namespace {

using namespace ctltest;

// Fixture that builds menu buttons on the shared host form and counts their clicks in clicks_. It
// also holds the one RecordingMenu a button may use, which TearDown deletes after the base
// teardown has run.
class MenuButtons : public ControlsFixture {
  protected:
    // skinned picks the skinned or built-in look, and withMenu attaches a new RecordingMenu as the
    // popup. The bounds 20,30,100,25 set the screen rectangle the menu is expected to drop from.
    TbsSkinMenuButton* MakeButton(bool skinned, bool withMenu) {
        auto* b = Make<TbsSkinMenuButton>(L"Меню", 20, 30, 100, 25, skinned);
        if (withMenu) {
            menu_ = new RecordingMenu(host_->form);
            b->SetSkinPopupMenu(menu_);
        }
        // Every button counts clicks, so each test can check that pressing to drop a menu never
        // counts as a click.
        b->OnClick = [this](TObject*) { ++clicks_; };
        return b;
    }
    void TearDown() override {
        ControlsFixture::TearDown();
        delete menu_;
        menu_ = nullptr;
    }
    RecordingMenu* menu_ = nullptr;
    int clicks_ = 0;
};

// The press at (10,10) drops the menu once from the whole button: with client origin p and size
// 100x25, that is {p.X, p.Y, p.X+100, p.Y+25}. The release keeps the button down, and only the
// close message raises it.
TEST_F(MenuButtons, APressDropsTheMenuAndTheCloseRaisesTheButton) {
    FakeSeam seam;
    auto* b = MakeButton(false, true);
    b->Perform(CM_MOUSEENTER);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(menu_->drops.size(), 1u);
    const TPoint p = b->ClientToScreen({0, 0});
    EXPECT_EQ(menu_->drops[0].ctrl, b);
    EXPECT_EQ(menu_->drops[0].r, (TRect{p.X, p.Y, p.X + 100, p.Y + 25}));
    EXPECT_TRUE(b->MenuTracked());
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(b->Down()) << "pressed while the menu is open";
    EXPECT_EQ(clicks_, 0);
    // With seam.under cleared, the pointer is over no window when the close runs, so the button
    // also leaves its mouse-in state.
    seam.under = nullptr;
    SendMessageW(b->Handle(), WM_CLOSESKINMENU, 0, 0);
    EXPECT_FALSE(b->Down());
    EXPECT_FALSE(b->MenuTracked());
    EXPECT_FALSE(b->MouseIn()) << "the pointer is elsewhere";
    EXPECT_EQ(clicks_, 0);
}

// In track mode the right end drops the menu and the rest acts as a push button. A press at x 90
// drops the menu and clicks nothing; after the close, a press at x 50 clicks once and leaves the
// drop count at 1.
TEST_F(MenuButtons, TrackModeOpensOnlyFromTheRightPart) {
    FakeSeam seam;
    auto* b = MakeButton(false, true);
    b->SetTrackButtonMode(true);
    // Keeps the pointer reported over the button throughout, unlike the first test.
    seam.under = b->Handle();
    b->Perform(CM_MOUSEENTER);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 10));
    EXPECT_EQ(menu_->drops.size(), 1u);
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(90, 10));
    SendMessageW(b->Handle(), WM_CLOSESKINMENU, 0, 0);
    EXPECT_EQ(clicks_, 0);
    b->Perform(CM_MOUSEENTER);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 10));
    EXPECT_EQ(menu_->drops.size(), 1u);
    EXPECT_EQ(clicks_, 1);
}

// Space on a menu button of a modal form: without a menu it is a push button (the release clicks and ends the form
// with the button's modal result); with a popup menu the press drops the menu and the release clicks nothing.
TEST_F(MenuButtons, SpaceInAModalFormActsAsAPushButtonOnlyWithoutAMenu) {
    // Each case holds the expected modal result, clicks and drops. With a menu, only the posted
    // WM_CLOSE ends the form, which gives mrCancel.
    struct Case {
        bool withMenu;
        TModalResult result;
        int clicks, drops;
    };
    for (const Case& c : {Case{false, mrOk, 1, 0}, Case{true, mrCancel, 0, 1}}) {
        SCOPED_TRACE(c.withMenu ? "with a menu" : "without a menu");
        TForm form(nullptr);
        form.SetBounds(60, 60, 240, 120);
        form.SetCaption(L"Modal");
        auto* b = new TbsSkinMenuButton(&form);
        b->SetParent(&form);
        b->SetBounds(20, 20, 100, 25);
        b->SetCaption(L"Меню");
        b->SetModalResult(mrOk);
        RecordingMenu* menu = c.withMenu ? new RecordingMenu(&form) : nullptr;
        b->SetSkinPopupMenu(menu);
        int clicks = 0;
        b->OnClick = [&](TObject*) { ++clicks; };
        form.OnShow = [&](TObject*) {
            HWND w = b->Handle();
            PostMessageW(w, WM_KEYDOWN, VK_SPACE, 1);
            // 0xC0000001 sets the key-up flags (previous state down, transition up) with a repeat
            // count of 1.
            PostMessageW(w, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001));
            // Ends a form that the key left open.
            PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        };
        // ShowModal handles the three posted messages in order, so the key press and release come
        // before the close.
        EXPECT_EQ(form.ShowModal(), c.result);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(menu ? static_cast<int>(menu->drops.size()) : 0, c.drops);
    }
}

// DropDown must leave the button tracked and down before the cancel. The cancel then undoes both
// and fires OnHideTrackMenu exactly once.
TEST_F(MenuButtons, CancelModeEndsATrackedMenu) {
    FakeSeam seam;
    auto* b = MakeButton(true, true);
    int hidden = 0;
    b->OnHideTrackMenu = [&](TObject*) { ++hidden; };
    b->DropDown();
    ASSERT_TRUE(b->MenuTracked());
    ASSERT_TRUE(b->Down());
    b->Perform(CM_CANCELMODE);
    EXPECT_FALSE(b->MenuTracked());
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(hidden, 1);
}

TEST_F(MenuButtons, SkinnedLookMarksTheTrackPart) {
    auto* b = MakeButton(true, true);
    b->SetBounds(20, 30, 100, 25);
    EXPECT_EQ(b->Width(), 100);
    // The skin entry's height overrides the requested 25. Only the width follows SetBounds.
    EXPECT_EQ(b->Height(), 20) << "the entry stretches across only";
    b->SetTrackButtonMode(true);
    // The entry's track rectangle (45..60 of 60) moves with the width: 85..100.
    EXPECT_TRUE(b->CanMenuTrack(86, 5));
    EXPECT_FALSE(b->CanMenuTrack(80, 5));
    b->DropDown();
    auto p = Paint(b);
    Shot(p.get(), L"menubutton-tracked");
    // While the menu is dropped, the left part shows the active picture and the track part shows
    // the down picture.
    EXPECT_EQ(Px(p.get(), 10, 2), Legend("toolmenubutton.activeskinrect"));
    EXPECT_EQ(Px(p.get(), 95, 2), Legend("toolmenubutton.downskinrect"));
    // Closes the tracked menu so the button is not left down when the test ends.
    SendMessageW(b->Handle(), WM_CLOSESKINMENU, 0, 0);
}

TEST_F(MenuButtons, AnImagesMenuDropsAndShowsItsSelectedImage) {
    // Stands in for an images menu. It records each drop rectangle and keeps the close and changed
    // callbacks, so the test can call them by hand to report a selection and to end the menu.
    struct RecordingImages : IbsImagesMenu {
        TCustomImageList* list = nullptr;
        bool selected = false;
        std::vector<TRect> drops;
        std::function<void()> close, changed;
        TComponent* MenuComponent() const override { return nullptr; }
        bool HasSelectedItem() const override { return selected; }
        TCustomImageList* SelectedImages() const override { return list; }
        int SelectedImageIndex() const override { return 0; }
        std::wstring SelectedCaption() const override { return L"Выбрано"; }
        void PopupFromRect(const TRect& R, TComponent* /*Button*/, std::function<void()> OnClose) override {
            drops.push_back(R);
            close = std::move(OnClose);
        }
        void Link(TComponent* /*Button*/, std::function<void()> Changed) override { changed = std::move(Changed); }
        void Unlink(TComponent* /*Button*/) override { changed = nullptr; }
    } images;
    TImageList list(nullptr, 16, 16);
    TBitmap pic(16, 16, pf24bit);
    pic.Canvas()->Brush()->SetColor(RGB(0, 120, 240));
    pic.Canvas()->FillRect({0, 0, 16, 16});
    list.Add(&pic, nullptr);
    images.list = &list;
    FakeSeam seam;
    auto* b = MakeButton(false, false);
    b->SetSkinImagesMenu(&images);
    b->SetUseImagesMenuImage(true);
    std::string log;
    b->OnShowTrackMenu = [&](TObject*) { log += "show "; };
    b->OnHideTrackMenu = [&](TObject*) { log += "hide "; };
    auto blue = [&] {
        auto p = Paint(b);
        return CountColour(p.get(), {0, 0, b->Width(), b->Height()}, RGB(0, 120, 240));
    };
    EXPECT_EQ(blue(), 0) << "nothing selected";
    images.selected = true;
    images.changed();
    // After changed() reports a selection, the 16x16 selected image is drawn in full: 16*16 = 256
    // blue pixels.
    EXPECT_EQ(blue(), 256);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(images.drops.size(), 1u);
    const TPoint p = b->ClientToScreen({0, 0});
    EXPECT_EQ(images.drops[0], (TRect{p.X, p.Y, p.X + 100, p.Y + 25}));
    EXPECT_TRUE(b->Down());
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // Calling the stored close callback plays the menu closing. It raises the button and fires
    // hide after show, without a click.
    images.close();
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(log, "show hide ");
    EXPECT_EQ(clicks_, 0);
    // Detaches the button from the stack-local images menu before that menu goes out of scope.
    b->SetSkinImagesMenu(nullptr);
}

}  // namespace
