// The link between the skinned buttons and a real images menu, both lifetimes, for the push button, the menu button
// and the menu speed button: a menu freed first leaves its buttons without it (they paint, drop and raise without
// it), and a button freed first is called no more when the menu changes, while the other buttons showing the same
// menu still hear of the change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PressTestSupport.h"
#include "classlib/ImgList.h"
#include "skin/controls/SkinMenuButton.h"
#include "skin/controls/SkinMenuSpeedButton.h"
#include "skin/imagesmenu/ImagesMenu.h"

namespace {

using namespace ctltest;

// A button of kind T that counts the repaints asked of it.
template <typename T>
class Counted : public T {
  public:
    using T::T;
    void Invalidate() override {
        ++invalidations;
        T::Invalidate();
    }
    int invalidations = 0;
};

enum class Kind { Push, Menu, Speed };

// One button of a kind, seen through what the test needs: its menu, a drop, its pressed state and a paint.
struct ButtonUnderTest {
    TControl* control = nullptr;
    std::function<IbsImagesMenu*()> menu;
    std::function<void(IbsImagesMenu*)> setMenu;
    std::function<void()> drop;  // empty: the kind does not drop the menu
    std::function<bool()> tracked;
    std::function<void(HDC)> paint;
    std::function<int()> invalidations;
};

// The parts every kind has alike, for a button b of class T.
template <typename T>
ButtonUnderTest Common(T* b) {
    ButtonUnderTest t;
    b->SetUseImagesMenuImage(true);
    t.control = b;
    t.menu = [b] { return b->SkinImagesMenu(); };
    t.setMenu = [b](IbsImagesMenu* m) { b->SetSkinImagesMenu(m); };
    t.paint = [b](HDC dc) { b->PaintTo(dc, 0, 0); };
    t.invalidations = [b] { return b->invalidations; };
    return t;
}

ButtonUnderTest MakeButton(Kind K, TForm* Form, int Y) {
    switch (K) {
        case Kind::Push: {
            auto* b = new Counted<TbsSkinButton>(Form);
            b->SetParent(Form);
            b->SetBounds(10, Y, 100, 25);
            ButtonUnderTest t = Common(b);
            t.tracked = [] { return false; };
            return t;
        }
        case Kind::Menu: {
            auto* b = new Counted<TbsSkinMenuButton>(Form);
            b->SetParent(Form);
            b->SetBounds(10, Y, 100, 25);
            ButtonUnderTest t = Common(b);
            t.drop = [b] { b->DropDown(); };
            t.tracked = [b] { return b->MenuTracked() || b->Down(); };
            return t;
        }
        case Kind::Speed:
        default: {
            auto* b = new Counted<TbsSkinMenuSpeedButton>(Form);
            b->SetParent(Form);
            b->SetBounds(10, Y, 60, 24);
            ButtonUnderTest t = Common(b);
            t.drop = [b, Form] {
                const int x = b->Left() + 5, y = b->Top() + 5;
                SendMessageW(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            };
            t.tracked = [b] { return b->MenuTracked() || b->Down(); };
            return t;
        }
    }
}

const char* Name(Kind K) {
    return K == Kind::Push ? "push button" : K == Kind::Menu ? "menu button" : "menu speed button";
}

class ImagesMenuLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = &SharedHost();
        ReloadFixture();
        images_ = std::make_unique<TImageList>(nullptr, 16, 16);
        for (int i = 0; i < 3; ++i) {
            TBitmap b(16, 16, pf24bit);
            b.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(60 * i, 120, 240)));
            b.Canvas()->FillRect({0, 0, 16, 16});
            images_->Add(&b, nullptr);
        }
    }
    void TearDown() override {
        images_.reset();
        Pump(20);
    }
    TbsSkinImagesMenu* NewMenu() {
        auto* m = new TbsSkinImagesMenu(host_->form);
        m->SetImages(images_.get());
        for (int i = 0; i < 3; ++i)
            m->ImagesItems()->Add()->ImageIndex = i;
        return m;
    }
    // A pick by the keys in the open popup (opened here when no button dropped it): the first item.
    static void PickFirst(TbsSkinImagesMenu* Menu) {
        if (!Menu->PopupWindow())
            Menu->Popup(200, 200);
        ASSERT_NE(Menu->PopupWindow(), nullptr);
        Menu->PopupWindow()->ProcessKey(VK_RIGHT);
        Menu->PopupWindow()->ProcessKey(VK_RETURN);
        Pump(20);
    }
    Host* host_ = nullptr;
    std::unique_ptr<TImageList> images_;
};

TEST_F(ImagesMenuLinks, AMenuFreedFirstLeavesItsButtonsWithoutIt) {
    for (Kind k : {Kind::Push, Kind::Menu, Kind::Speed}) {
        SCOPED_TRACE(Name(k));
        TbsSkinImagesMenu* menu = NewMenu();
        menu->ItemIndex = 1;
        ButtonUnderTest b = MakeButton(k, host_->form, 40);
        b.setMenu(menu->ButtonLink());
        ASSERT_EQ(b.menu(), menu->ButtonLink());
        if (b.drop) {
            b.drop();
            ASSERT_NE(menu->PopupWindow(), nullptr);
            EXPECT_TRUE(b.tracked());
        }
        delete menu;
        Pump(20);
        EXPECT_EQ(b.menu(), nullptr);
        EXPECT_FALSE(b.tracked()) << "the menu went while down: the button is raised";
        auto p = PaintInto(b.control->Width(), b.control->Height(), b.paint);
        EXPECT_EQ(CountColour(p.get(), {0, 0, b.control->Width(), b.control->Height()}, RGB(60, 120, 240)), 0)
            << "the gone menu's image is not drawn";
        if (b.drop)
            b.drop();  // nothing to drop any more
        delete b.control;
        Pump(10);
    }
}

TEST_F(ImagesMenuLinks, AButtonFreedFirstIsCalledNoMoreAndTheOthersStillHearOfChanges) {
    for (Kind k : {Kind::Push, Kind::Menu, Kind::Speed}) {
        SCOPED_TRACE(Name(k));
        TbsSkinImagesMenu* menu = NewMenu();
        ButtonUnderTest first = MakeButton(k, host_->form, 40);
        ButtonUnderTest second = MakeButton(k, host_->form, 80);
        first.setMenu(menu->ButtonLink());
        second.setMenu(menu->ButtonLink());
        // The button that linked last goes first, while the menu it dropped is open.
        if (second.drop) {
            second.drop();
            ASSERT_NE(menu->PopupWindow(), nullptr);
        }
        delete second.control;
        Pump(10);
        const int before = first.invalidations();
        PickFirst(menu);
        EXPECT_EQ(menu->ItemIndex, 0);
        EXPECT_GT(first.invalidations(), before) << "the button still showing the menu hears of the pick";
        // And the other way round: the remaining button unlinks, then the menu changes again.
        first.setMenu(nullptr);
        const int after = first.invalidations();
        menu->ItemIndex = -1;
        PickFirst(menu);
        EXPECT_EQ(first.invalidations(), after);
        delete first.control;
        delete menu;
        Pump(10);
    }
}

}  // namespace
