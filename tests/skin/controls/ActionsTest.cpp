// Actions driving the skinned push button, check box and speed button on the shared host: caption, enabled and (for
// the check box) checked follow the action; a click runs it, an OnClick of the control's own wins; the action list's
// OnUpdate handlers run when the application is idle; without a glyph the buttons show the action's image.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PressTestSupport.h"
#include "classlib/ActnList.h"
#include "classlib/ImgList.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinSpeedButton.h"

namespace {

using namespace ctltest;

// Links one action to a skinned push button, a skinned check box and a skinned speed button, then
// checks that each control follows the action and runs it. The action has a caption and image 0 of
// a list holding a single 16x16 fill of kImage. SetUp builds the image list, the action list and
// the action. TearDown lets the fixture tear down its controls before it frees the action, the
// list and the images. Controls returns each control with a way to click it as a user does, plus,
// for the check box only, a way to read its checked state. IdleOnce makes one idle pass so the
// action's OnUpdate handler runs.
constexpr COLORREF kImage = RGB(20, 160, 240);

void IdleOnce() {
    // Pending messages are handled first, so the single HandleMessage below reaches the idle step.
    Application->ProcessMessages();
    // Done is set to false so the idle pass does not leave HandleMessage waiting for a further
    // message. The handler is removed again afterwards.
    Application->OnIdle = [](TObject*, bool& Done) { Done = false; };
    Application->HandleMessage();
    Application->OnIdle = nullptr;
}

struct Linked {
    const char* name;
    TControl* control;
    std::function<void()> click;    // as the user clicks it
    std::function<bool()> checked;  // empty: no checked state to follow
};

class SkinActions : public ControlsFixture {
  protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        images_ = std::make_unique<TImageList>(nullptr, 16, 16);
        TBitmap b(16, 16, pf24bit);
        // A solid kImage fill lets the paint test count exactly the image's pixels.
        b.Canvas()->Brush()->SetColor(static_cast<TColor>(kImage));
        b.Canvas()->FillRect({0, 0, 16, 16});
        images_->Add(&b, nullptr);
        list_ = std::make_unique<TActionList>(nullptr);
        list_->SetImages(images_.get());
        action_ = std::make_unique<TAction>(nullptr);
        action_->SetActionList(list_.get());
        action_->SetCaption(L"Проверить");
        action_->SetImageIndex(0);
        action_->OnExecute = [this](TObject*) { ++executed_; };
    }
    void TearDown() override {
        ControlsFixture::TearDown();
        action_.reset();
        list_.reset();
        images_.reset();
    }
    std::vector<Linked> Controls() {
        auto* button = Make<TbsSkinButton>(L"", 10, 10, 100, 25);
        auto* box = Make<TbsSkinCheckBox>(L"", 10, 50, 200, 22);
        auto* speed = Make<TbsSkinSpeedButton>(L"", 10, 90, 100, 24);
        TForm* form = host_->form;
        // The push button takes BM_CLICK. The check box gets a mouse enter, then a press and
        // release at (5,5). The speed button is clicked through the form's window, 5 pixels inside
        // it, in form client coordinates.
        return {
            {"push button", button, [button] { SendMessageW(button->Handle(), BM_CLICK, 0, 0); }, nullptr},
            {"check box", box,
             [box] {
                 box->Perform(CM_MOUSEENTER);
                 Mouse(box, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
                 Mouse(box, WM_LBUTTONUP, 5, 5);
             },
             [box] { return box->Checked(); }},
            {"speed button", speed,
             [speed, form] {
                 speed->Perform(CM_MOUSEENTER);
                 const LPARAM at = MAKELPARAM(speed->Left() + 5, speed->Top() + 5);
                 SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                 SendMessageW(form->Handle(), WM_LBUTTONUP, 0, at);
             },
             nullptr},
        };
    }
    std::unique_ptr<TImageList> images_;
    std::unique_ptr<TActionList> list_;
    std::unique_ptr<TAction> action_;
    int executed_ = 0;
};

TEST_F(SkinActions, AnActionDrivesTheButtonsAndTheCheckBox) {
    for (const Linked& l : Controls()) {
        SCOPED_TRACE(l.name);
        // The action's state is reset on every pass because the pass before changed caption and
        // enabled.
        action_->SetCaption(L"Проверить");
        action_->SetEnabled(true);
        action_->SetChecked(false);
        l.control->SetAction(action_.get());
        EXPECT_EQ(l.control->Caption(), L"Проверить");
        action_->SetCaption(L"Ждать");
        EXPECT_EQ(l.control->Caption(), L"Ждать");
        action_->SetEnabled(false);
        EXPECT_FALSE(l.control->Enabled());
        action_->SetEnabled(true);
        EXPECT_TRUE(l.control->Enabled());
        executed_ = 0;
        if (l.checked) {
            action_->SetChecked(true);
            EXPECT_TRUE(l.checked());
            EXPECT_EQ(executed_, 0) << "taking the action's state is no click";
            action_->SetChecked(false);
            EXPECT_FALSE(l.checked());
        }
        // The first click runs the action once. After an OnClick of the control's own is set, the
        // count stays at 1.
        l.click();
        EXPECT_EQ(executed_, 1) << "the click runs the action";
        int own = 0;
        l.control->OnClick = [&](TObject*) { ++own; };
        l.click();
        EXPECT_EQ(own, 1);
        EXPECT_EQ(executed_, 1) << "an OnClick of its own wins";
        l.control->OnClick = nullptr;
        // Each control is unlinked so the next pass and the later tests start without it.
        l.control->SetAction(nullptr);
    }
}

TEST_F(SkinActions, TheListsOnUpdateRunsWhenIdle) {
    const std::vector<Linked> linked = Controls();
    bool can = false;
    // OnUpdate copies can into the action's enabled state on each idle pass, and the linked
    // controls follow that state.
    action_->OnUpdate = [&](TObject*) { action_->SetEnabled(can); };
    for (const Linked& l : linked)
        l.control->SetAction(action_.get());
    IdleOnce();
    for (const Linked& l : linked)
        EXPECT_FALSE(l.control->Enabled()) << l.name;
    can = true;
    IdleOnce();
    for (const Linked& l : linked)
        EXPECT_TRUE(l.control->Enabled()) << l.name;
    for (const Linked& l : linked)
        l.control->SetAction(nullptr);
}

// Without a glyph the buttons take the action list's image of the action; with a glyph they keep it.
TEST_F(SkinActions, AButtonWithoutAGlyphShowsTheActionsImage) {
    auto* button = Make<TbsSkinButton>(L"", 10, 10, 100, 25, false);
    auto* speed = Make<TbsSkinSpeedButton>(L"", 10, 90, 100, 24, false);
    auto* glyphed = Make<TbsSkinButton>(L"", 10, 130, 100, 25, false);
    TBitmap glyph(16, 16, pf24bit);
    glyph.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(250, 0, 250)));
    glyph.Canvas()->FillRect({0, 0, 16, 16});
    glyphed->SetGlyph(&glyph);
    // The caption is emptied so the controls show the image alone.
    action_->SetCaption(L"");
    for (TControl* c : std::initializer_list<TControl*>{button, speed, glyphed})
        c->SetAction(action_.get());
    EXPECT_EQ(button->ImageList(), images_.get());
    EXPECT_EQ(button->ImageIndex(), 0);
    auto b = Paint(button);
    // 256 = 16 * 16: the whole image is drawn once, at its own size.
    EXPECT_EQ(CountColour(b.get(), {0, 0, button->Width(), button->Height()}, kImage), 256);
    auto s = Paint(speed);
    EXPECT_EQ(CountColour(s.get(), {0, 0, speed->Width(), speed->Height()}, kImage), 256);
    // The glyphed button keeps its glyph and takes no image list from the action.
    EXPECT_EQ(glyphed->ImageList(), nullptr);
    for (TControl* c : std::initializer_list<TControl*>{button, speed, glyphed})
        c->SetAction(nullptr);
}

}  // namespace
