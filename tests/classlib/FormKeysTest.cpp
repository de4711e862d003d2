// Keyboard routing of the message loop: dialog keys (Enter, Esc, Tab, Ctrl+Tab for pages), short cuts and KeyPreview.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/ComCtrls.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "tests/TestInput.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// A focusable control of our own that wants no special keys.
class FocusBox : public TCustomControl {
  public:
    explicit FocusBox(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
};

struct KeyForm {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    FocusBox* box1;
    FocusBox* box2;
    TButton* ok;
    TButton* cancel;
    int okClicks = 0, cancelClicks = 0;

    KeyForm() {
        PlaceForm(form.get(), 40, 300, 300, 100);
        box1 = new FocusBox(form.get());
        box1->SetParent(form.get());
        box1->SetBounds(5, 5, 40, 20);
        box2 = new FocusBox(form.get());
        box2->SetParent(form.get());
        box2->SetBounds(50, 5, 40, 20);
        ok = new TButton(form.get());
        ok->SetParent(form.get());
        ok->SetBounds(100, 5, 60, 25);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { ++okClicks; };
        cancel = new TButton(form.get());
        cancel->SetParent(form.get());
        cancel->SetBounds(170, 5, 60, 25);
        cancel->SetCancel(true);
        cancel->OnClick = [this](TObject*) { ++cancelClicks; };
        form->Show();
        PumpUntil([this] { return GetActiveWindow() == form->Handle(); });
    }
    bool Focus(TWinControl* c) {
        c->SetFocus();
        return PumpUntil([c] { return GetFocus() == c->Handle(); });
    }
    static void Key(WORD vk, UINT msg = WM_KEYDOWN, LPARAM data = 1) {
        PostMessageW(GetFocus(), msg, vk, data);
        Pump(20);
    }
};

TEST(FormKeys, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    struct Case {
        const char* focus;
        WORD key;
        int ok, cancel;
    } cases[] = {
        {"box", VK_RETURN, 1, 0},    {"box", VK_ESCAPE, 0, 1},
        {"cancel", VK_RETURN, 0, 1},  // a focused button answers Enter itself
        {"cancel", VK_ESCAPE, 0, 1}, {"ok", VK_ESCAPE, 0, 1},
        {"box", 'A', 0, 0},
    };
    for (const Case& c : cases) {
        KeyForm f;
        TWinControl* target = std::string(c.focus) == "box"  ? static_cast<TWinControl*>(f.box1)
                              : std::string(c.focus) == "ok" ? static_cast<TWinControl*>(f.ok)
                                                             : static_cast<TWinControl*>(f.cancel);
        ASSERT_TRUE(f.Focus(target)) << c.focus;
        KeyForm::Key(c.key);
        EXPECT_EQ(f.okClicks, c.ok) << c.focus << " key " << c.key;
        EXPECT_EQ(f.cancelClicks, c.cancel) << c.focus << " key " << c.key;
    }
}

TEST(FormKeys, DisabledDefaultButtonIgnoresEnter) {
    KeyForm f;
    f.ok->SetEnabled(false);
    ASSERT_TRUE(f.Focus(f.box1));
    KeyForm::Key(VK_RETURN);
    EXPECT_EQ(f.okClicks, 0);
}

TEST(FormKeys, TabFollowsTheTabOrderAndSkipsWhatCannotTakeFocus) {
    KeyForm f;
    f.box2->SetTabOrder(0);  // box2, box1, ok, cancel
    f.ok->SetTabStop(false);
    ASSERT_TRUE(f.Focus(f.box2));
    std::vector<HWND> visited;
    for (int i = 0; i < 4; ++i) {
        KeyForm::Key(VK_TAB);
        visited.push_back(GetFocus());
    }
    const std::vector<HWND> expected = {f.box1->Handle(), f.cancel->Handle(), f.box2->Handle(), f.box1->Handle()};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(f.form->ActiveControl(), f.box1);
    f.cancel->SetVisible(false);
    KeyForm::Key(VK_TAB);
    EXPECT_EQ(GetFocus(), f.box2->Handle());
}

// Focus put straight into an editable combo box's edit (a click there) makes the combo box the form's control:
// Tab then goes on from the combo box, not from the control focused before it.
TEST(FormKeys, TabLeavesAnEditableComboBoxFocusedInItsEdit) {
    KeyForm f;
    auto* combo = new TComboBox(f.form.get());
    combo->SetParent(f.form.get());
    combo->SetBounds(5, 40, 120, 21);
    combo->SetTabOrder(1);  // box1, combo, box2, ok, cancel
    ASSERT_TRUE(f.Focus(f.cancel));
    HWND edit = FindWindowExW(combo->Handle(), nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    ASSERT_TRUE(PumpUntil([edit] { return GetFocus() == edit; }));
    EXPECT_EQ(f.form->ActiveControl(), combo);
    KeyForm::Key(VK_TAB);
    EXPECT_EQ(GetFocus(), f.box2->Handle());
}

TEST(FormKeys, EnterAndExitFollowTheFocus) {
    KeyForm f;
    std::vector<std::string> log;
    f.box1->OnEnter = [&](TObject*) { log.push_back("enter1"); };
    f.box1->OnExit = [&](TObject*) { log.push_back("exit1"); };
    f.box2->OnEnter = [&](TObject*) { log.push_back("enter2"); };
    ASSERT_TRUE(f.Focus(f.box1));
    log.clear();
    ASSERT_TRUE(f.Focus(f.box2));
    EXPECT_EQ(log, (std::vector<std::string>{"exit1", "enter2"}));
    EXPECT_EQ(Screen->ActiveControl(), f.box2);
}

TEST(FormKeys, ShortCutsReachTheFormAndItsMenus) {
    KeyForm f;
    auto* menu = new TMainMenu(f.form.get());
    f.form->SetMenu(menu);
    auto* file = new TMenuItem(f.form.get());
    file->SetCaption(L"&File");
    menu->Items()->Add(file);
    auto* refresh = new TMenuItem(f.form.get());
    refresh->SetShortCut(ShortCut(VK_F6, {}));
    file->Add(refresh);
    auto* exitItem = new TMenuItem(f.form.get());
    exitItem->SetShortCut(ShortCut('X', {ssAlt}));
    file->Add(exitItem);
    int refreshes = 0, exits = 0, formKeys = 0;
    refresh->OnClick = [&](TObject*) { ++refreshes; };
    exitItem->OnClick = [&](TObject*) { ++exits; };
    f.form->OnShortCut = [&](TWMKey& key, bool& handled) {
        if (key.CharCode == VK_F5) {
            ++formKeys;
            handled = true;
        }
    };
    auto* popup = new TPopupMenu(f.form.get());
    auto* popupItem = new TMenuItem(f.form.get());
    popupItem->SetShortCut(ShortCut(VK_F7, {}));
    int popupKeys = 0;
    popupItem->OnClick = [&](TObject*) { ++popupKeys; };
    popup->Items()->Add(popupItem);
    f.box1->SetPopupMenu(popup);
    ASSERT_TRUE(f.Focus(f.box1));

    KeyForm::Key(VK_F5);
    KeyForm::Key(VK_F6);
    KeyForm::Key('X', WM_SYSKEYDOWN, 0x20000001);  // Alt held: bit 29 of the key data
    KeyForm::Key('X');                             // without Alt: no short cut
    KeyForm::Key(VK_F7);
    EXPECT_EQ(formKeys, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(popupKeys, 1);

    // A disabled parent item hides its children's short cuts.
    file->SetEnabled(false);
    KeyForm::Key(VK_F6);
    EXPECT_EQ(refreshes, 1);
    // The popup menu only serves the control it belongs to.
    ASSERT_TRUE(f.Focus(f.box2));
    KeyForm::Key(VK_F7);
    EXPECT_EQ(popupKeys, 1);
}

TEST(FormKeys, KeyPreviewLetsTheFormSeeKeysFirst) {
    KeyForm f;
    std::vector<std::string> log;
    f.form->SetKeyPreview(true);
    f.form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("form");
        if (key == 'Q')
            key = 0;  // swallowed
    };
    f.box1->OnKeyDown = [&](TObject*, WORD&, TShiftState) { log.push_back("box"); };
    ASSERT_TRUE(f.Focus(f.box1));
    KeyForm::Key('A');
    KeyForm::Key('Q');
    EXPECT_EQ(log, (std::vector<std::string>{"form", "box", "form"}));
}

// Ctrl+Tab (Ctrl+Shift+Tab with shift) as real keys: the pages read the keyboard's state.
void CtrlTab(bool shift) {
    if (shift)
        trelm_test::PressKeys({VK_CONTROL, VK_SHIFT, VK_TAB});
    else
        trelm_test::PressKeys({VK_CONTROL, VK_TAB});
    Pump(60);
}

// A page control of four pages beside a box of the form; the third page's tab is hidden, the last page holds
// nothing that takes the focus.
struct PagesForm {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    FocusBox* outside;
    TPageControl* pages;
    std::vector<TTabSheet*> sheets;
    std::vector<FocusBox*> boxes;  // one on each of the first three pages
    std::vector<std::string> log;

    explicit PagesForm(TWinControl* parent = nullptr) {
        PlaceForm(form.get(), 40, 300, 420, 260);
        outside = new FocusBox(form.get());
        outside->SetParent(form.get());
        outside->SetBounds(5, 5, 40, 20);
        pages = AddPages(parent ? parent : form.get(), L"");
        form->Show();
        PumpUntil([this] { return GetActiveWindow() == form->Handle(); });
    }
    TPageControl* AddPages(TWinControl* parent, const std::wstring& prefix) {
        auto* pc = new TPageControl(form.get());
        pc->SetParent(parent);
        pc->SetBounds(5, 30, 400, 200);
        for (int i = 0; i < 4; ++i) {
            auto* sheet = new TTabSheet(form.get());
            sheet->SetCaption(prefix + std::to_wstring(i));
            sheet->SetPageControl(pc);
            if (i < 3) {
                auto* box = new FocusBox(form.get());
                box->SetParent(sheet);
                box->SetBounds(10, 10, 40, 20);
                if (pc->PageCount() == 1 || prefix.empty())
                    boxes.push_back(box);
            }
            if (prefix.empty())
                sheets.push_back(sheet);
        }
        pc->Pages(2)->SetTabVisible(false);
        pc->OnChanging = [this, pc](TObject*, bool& allow) {
            log.push_back("changing " + Narrow(pc->ActivePage()->Caption()));
            allow = allowChange;
        };
        pc->OnChange = [this, pc](TObject*) { log.push_back("change " + Narrow(pc->ActivePage()->Caption())); };
        return pc;
    }
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    bool Focus(TWinControl* c) {
        c->SetFocus();
        return PumpUntil([c] { return GetFocus() == c->Handle(); });
    }
    bool allowChange = true;
};

// Ctrl+Tab turns to the next page whose tab is shown, round from the last to the first, Ctrl+Shift+Tab back, each
// turn asked and told as a click on the tab is; a focus on the page left moves to the new page's first tab stop (to
// the page control when it has none); a refused turn stays; Tab alone still walks the controls.
TEST(FormKeys, CtrlTabTurnsThePagesSkippingHiddenTabsAndWrapping) {
    PagesForm f;
    ASSERT_TRUE(f.Focus(f.boxes[0]));
    struct Step {
        bool shift;
        int page;               // the active page after the keys
        const char* focus;      // "box" (that page's box), "pages"
        std::vector<std::string> log;
    } steps[] = {
        {false, 1, "box", {"changing 0", "change 1"}},
        {false, 3, "pages", {"changing 1", "change 3"}},  // the hidden third tab passed over
        {false, 0, "pages", {"changing 3", "change 0"}},  // round to the first; the focus stays on the tabs
        {true, 3, "pages", {"changing 0", "change 3"}},   // and back round to the last
        {true, 1, "pages", {"changing 3", "change 1"}},
    };
    for (const Step& step : steps) {
        f.log.clear();
        CtrlTab(step.shift);
        ASSERT_EQ(f.pages->ActivePageIndex(), step.page) << (step.shift ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
        EXPECT_EQ(TabCtrl_GetCurSel(f.pages->Handle()), f.sheets[static_cast<size_t>(step.page)]->TabIndex());
        EXPECT_TRUE(IsWindowVisible(f.sheets[static_cast<size_t>(step.page)]->Handle()));
        const HWND focus = std::string(step.focus) == "box" ? f.boxes[static_cast<size_t>(step.page)]->Handle()
                                                              : f.pages->Handle();
        EXPECT_EQ(GetFocus(), focus) << "page " << step.page;
        EXPECT_EQ(f.log, step.log) << "page " << step.page;
    }
    // From a box on page 1 backwards: page 0 and its box.
    ASSERT_TRUE(f.Focus(f.boxes[1]));
    CtrlTab(true);
    EXPECT_EQ(f.pages->ActivePageIndex(), 0);
    EXPECT_EQ(GetFocus(), f.boxes[0]->Handle());
    // Refused: the page and the focus stay.
    f.allowChange = false;
    f.log.clear();
    CtrlTab(false);
    EXPECT_EQ(f.pages->ActivePageIndex(), 0);
    EXPECT_EQ(GetFocus(), f.boxes[0]->Handle());
    EXPECT_EQ(f.log, (std::vector<std::string>{"changing 0"}));
    // Tab alone leaves the pages as they are.
    f.allowChange = true;
    KeyForm::Key(VK_TAB);
    EXPECT_EQ(f.pages->ActivePageIndex(), 0);
    EXPECT_NE(GetFocus(), f.boxes[0]->Handle());
}

// Where the focus is decides which page control turns: the one holding it (the innermost of nested ones), else the
// form's only one; with the focus outside two page controls, neither.
TEST(FormKeys, CtrlTabReachesThePageControlHoldingTheFocusOrTheOnlyOne) {
    {
        PagesForm f;
        ASSERT_TRUE(f.Focus(f.outside));
        CtrlTab(false);
        EXPECT_EQ(f.pages->ActivePageIndex(), 1) << "the only page control";
        EXPECT_EQ(GetFocus(), f.outside->Handle());
    }
    {
        PagesForm f;
        TPageControl* inner = f.AddPages(f.sheets[0], L"inner ");
        inner->SetBounds(60, 5, 300, 150);
        FocusBox* innerBox = f.boxes.back();
        ASSERT_TRUE(f.Focus(f.outside));
        CtrlTab(false);
        EXPECT_EQ(f.pages->ActivePageIndex(), 0) << "two page controls: neither is the form's only one";
        EXPECT_EQ(inner->ActivePageIndex(), 0);
        ASSERT_TRUE(f.Focus(innerBox));
        f.log.clear();
        CtrlTab(false);
        EXPECT_EQ(inner->ActivePageIndex(), 1) << "the innermost page control holding the focus";
        EXPECT_EQ(f.pages->ActivePageIndex(), 0);
        EXPECT_EQ(f.log, (std::vector<std::string>{"changing inner 0", "change inner 1"}));
        ASSERT_TRUE(f.Focus(f.boxes[0]));
        CtrlTab(false);
        EXPECT_EQ(f.pages->ActivePageIndex(), 1) << "the outer one, its own box focused";
        EXPECT_EQ(inner->ActivePageIndex(), 1);
    }
}

}  // namespace
