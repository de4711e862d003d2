// The skinned combo box: its window-free rules as tables, and the control with its popup list on the shared skinned
// host form: the event orders of a pick and a cancel, the drag whose capture passes from the popup to the combo box,
// the incremental search on the seam's clock, the editable style's completion, the outside messages, where the list
// opens, and the fixture's pictures ("combobox": frame 200,60,40 with its button 200,160,40, item 230,230,180,
// focused item 170,50,100). Both combo kinds (this one and the office one) run one table of opening and closing
// gestures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoxTestSupport.h"
#include "ControlTestSupport.h"
#include "skin/boxes/ComboDropDown.h"
#include "skin/boxes/ComboLogic.h"
#include "skin/boxes/SkinComboBox.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinOfficeComboBox.h"

namespace {

using namespace ctltest;

TEST(ComboLogic, ButtonAndItemPlaces) {
    // For a 120 x 20 box without skin pictures the button takes the rightmost 19 columns (101 to
    // 120) and the item sits inside a 2-pixel margin, ending at 100, one column left of the
    // button.
    const TbsComboRects d = DefaultComboRects(120, 20);
    EXPECT_EQ(d.Button, (TRect{101, 0, 120, 20}));
    EXPECT_EQ(d.Item, (TRect{2, 2, 100, 18}));
    // The fixture's frame: 60 x 20, right corner at 42, button in the right end.
    const TbsComboRects s = SkinComboRects(120, 20, {0, 0, 60, 20}, {3, 3, 42, 17}, {43, 1, 59, 19}, 42, true);
    EXPECT_EQ(s.Button, (TRect{103, 1, 119, 19}));
    EXPECT_EQ(s.Item, (TRect{3, 3, 102, 17}));
    // A button left of the right end stays; without the skin size both grow with the height.
    const TbsComboRects l = SkinComboRects(120, 30, {0, 0, 60, 20}, {20, 3, 42, 17}, {2, 1, 18, 19}, 42, false);
    EXPECT_EQ(l.Button, (TRect{2, 1, 18, 29}));
    EXPECT_EQ(l.Item, (TRect{20, 3, 102, 27}));
}

TEST(ComboLogic, PopupOpensBelowOrAboveNeverSideways) {
    const TRect work{0, 0, 800, 600};
    // Arguments are the point under the box, the box's height 20 and the list's height 100. 300 +
    // 100 fits in 600, so the list opens below. At y 501 it would end at 601, so it opens above:
    // 501 - 20 - 100 = 381. At x 790 the list runs past the right edge, yet x is never moved.
    EXPECT_EQ(PopupOrigin({700, 300}, 20, 100, work), (TPoint{700, 300}));
    EXPECT_EQ(PopupOrigin({10, 500}, 20, 100, work), (TPoint{10, 500}));   // ends exactly at the bottom
    EXPECT_EQ(PopupOrigin({10, 501}, 20, 100, work), (TPoint{10, 381}));   // bottom at the box's top
    EXPECT_EQ(PopupOrigin({790, 590}, 20, 100, work), (TPoint{790, 470}));
}

TEST(ComboLogic, PageKeysMoveUnequally) {
    // Page Up moves back nine rows for a count of 8 (20 to 11) and Page Down forward seven (0 to
    // 7). Both clamp to the list: 5 - 9 gives 0, and 25 + 7 with 30 rows gives 29.
    EXPECT_EQ(PageUpIndex(20, 8), 11);
    EXPECT_EQ(PageUpIndex(5, 8), 0);
    EXPECT_EQ(PageDownIndex(0, 30, 8), 7);
    EXPECT_EQ(PageDownIndex(25, 30, 8), 29);
}

TEST(ComboLogic, TypedPrefixAndSearch) {
    const std::vector<std::wstring> items{L"alpha", L"beta", L"Bravo", L"charlie", L"Беларускi", L"бета"};
    auto item = [&](int i) { return items[static_cast<size_t>(i)]; };
    const int n = static_cast<int>(items.size());
    TbsTypeAhead t;
    // The second argument is a time in milliseconds. 1499 - 1000 = 499 is close enough to add to
    // the prefix. 1999 - 1499 = 500 starts a new one. The third argument false ignores the gap and
    // returns the key alone.
    EXPECT_EQ(t.Type(L'b', 1000, true), L"b");
    EXPECT_EQ(t.Type(L'r', 1499, true), L"br");   // within 499 ms
    EXPECT_EQ(t.Type(L'b', 1999, true), L"b");    // 500 ms later: again
    EXPECT_EQ(t.Type(L'x', 2000, false), L"x");   // without completion the key alone
    struct Case {
        const wchar_t* text;
        int current, expected;
    };
    const Case cases[] = {
        {L"b", 0, 1}, {L"b", 1, 2}, {L"b", 2, 1},  // one letter steps from after the current item, wrapping
        {L"br", 2, 2}, {L"BR", -1, 2},             // more letters search from the first, ignoring case
        {L"c", -1, 3}, {L"z", 0, -1}, {L"", 0, -1},
        {L"бе", 5, 4}, {L"Б", 4, 5},               // Cyrillic case folds too
    };
    // Each row gives the typed text, the current index and the expected index. "b" from 2 wraps
    // past the end to 1. "бе" from 5 finds row 4 because searches of two or more letters start
    // from the first row. An empty text, or no match, gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(FindTyped(n, item, c.text, c.current), c.expected) << c.text << " from " << c.current;
    // With no items any prefix finds nothing.
    EXPECT_EQ(FindPrefix(0, item, L"a", -1), -1);
}

// Both combo boxes take their keys from this one table.
TEST(ComboLogic, KeysActAlikeOnBothBoxes) {
    struct Case {
        WORD Key;
        bool Alt, Open;
        TbsComboKeyAction Want;
    };
    // Left and Right act as Up and Down. Alt+Up and Alt+Left cancel whether the list is open or
    // not. Alt+Down and Alt+Right open a closed list but do nothing to an open one. Home and
    // letters map to no action here.
    const Case cases[] = {
        {VK_RETURN, false, true, ckAccept},  {VK_ESCAPE, false, true, ckCancel},  {VK_PRIOR, false, false, ckPageUp},
        {VK_NEXT, false, false, ckPageDown}, {VK_UP, false, true, ckLineUp},      {VK_LEFT, false, false, ckLineUp},
        {VK_UP, true, true, ckCancel},       {VK_LEFT, true, false, ckCancel},    {VK_DOWN, false, true, ckLineDown},
        {VK_RIGHT, false, false, ckLineDown}, {VK_DOWN, true, false, ckOpen},     {VK_RIGHT, true, false, ckOpen},
        {VK_DOWN, true, true, ckNone},       {VK_HOME, false, true, ckNone},      {'A', false, false, ckNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComboKeyAction(c.Key, c.Alt, c.Open), c.Want) << "key " << c.Key << " alt " << c.Alt << " open " << c.Open;
}

// Builds combo boxes on the shared host form and records their events, so that each test can
// compare the exact order.
class ComboBoxTest : public HostedControls {
  protected:
    TbsSkinComboBox* Make(bool Skinned, std::vector<std::wstring> Items, int X = 10, int Y = 10,
                          TWinControl* Parent = nullptr) {
        // The box goes into owned_ as soon as it is made, so the fixture holds every box a test
        // creates.
        auto* c = new TbsSkinComboBox(host_->form);
        owned_.push_back(c);
        // Unskinned boxes get the data name nocombobox before the skin data is attached.
        if (!Skinned)
            c->SetSkinDataName(L"nocombobox");
        c->SetSkinData(host_->data);
        c->SetParent(Parent ? Parent : host_->form);
        c->SetBounds(X, Y, 120, 20);
        // The window exists and the skin data is applied before items are added. Pump lets the
        // messages queued by that setup run before the test starts.
        c->HandleNeeded();
        c->ChangeSkinData();
        for (const auto& s : Items)
            c->Items()->Add(s);
        Pump(20);
        return c;
    }
    void Log(TbsSkinComboBox* c) {
        // Each handler appends the event's name to log_, so one vector comparison checks both
        // which events fire and their order.
        c->OnDropDown = [this](TObject*) { log_.push_back("dropdown"); };
        c->OnChange = [this](TObject*) { log_.push_back("change"); };
        c->OnClick = [this](TObject*) { log_.push_back("click"); };
        c->OnCloseUp = [this](TObject*) { log_.push_back("closeup"); };
    }
    // Client point of the combo box over row Row of its open list.
    static POINT OverRow(TbsSkinComboBox* c, int Row) {
        TbsListBox* lb = c->ListBox()->ListBox;
        const TRect r = lb->ItemRect(Row);
        // x 4 lies inside every row. y is the row's vertical middle in the list's client
        // coordinates, mapped to the combo box's, because the box holds the capture during a drag
        // and so receives the mouse messages.
        POINT p{4, (r.Top + r.Bottom) / 2};
        MapWindowPoints(lb->Handle(), c->Handle(), &p, 1);
        return p;
    }
    static LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
    // Opens the list with a press on the button and its release where it started.
    static void OpenByButton(TbsSkinComboBox* c) {
        const TRect& b = c->DropButton().R;
        const LPARAM at = MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        // The move comes first, placing the pointer over the button before the press and release,
        // as a real click would.
        SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, at);
        SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(c->Handle(), WM_LBUTTONUP, 0, at);
        Pump(10);
    }
    std::vector<std::string> log_;
};

// Two items start with b, so type-ahead has more than one match to step between.
const std::vector<std::wstring> kWords{L"alpha", L"beta", L"bravo", L"charlie"};

TEST_F(ComboBoxTest, DropDownOnAnEmptyListDoesNothing) {
    TbsSkinComboBox* c = Make(false, {});
    Log(c);
    // With no items DropDown shows no popup, fires no OnDropDown, and leaves the selection at -1.
    c->DropDown();
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(SendMessageW(c->Handle(), CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ComboBoxTest, PickByClickFiresTheEventsInOrderAndKeepsFocusAndForeground) {
    TbsSkinComboBox* c = Make(false, kWords);
    c->SetFocus();
    Pump(10);
    // Foreground and focus are saved before opening, so the test can check that neither the popup
    // nor the pick takes them.
    HWND fg = GetForegroundWindow(), focus = GetFocus();
    Log(c);
    OpenByButton(c);
    ASSERT_TRUE(c->IsPopupVisible());
    EXPECT_EQ(GetForegroundWindow(), fg);
    EXPECT_EQ(GetFocus(), focus);
    // Four items and a default drop-down count of 8 give a popup sized for exactly four rows.
    EXPECT_EQ(c->ListBox()->Height(), c->ListBox()->CalcHeight(4));
    // The list opens under the combo box, as wide as it.
    const TPoint below = host_->form->ClientToScreen({c->Left(), c->Top() + c->Height()});
    EXPECT_EQ(c->ListBox()->Left(), below.X);
    EXPECT_EQ(c->ListBox()->Top(), below.Y);
    EXPECT_EQ(c->ListBox()->Width(), c->Width());
    EXPECT_EQ(c->ListBox()->ListRectNow(), (TRect{2, 2, c->Width() - 2, c->ListBox()->Height() - 2}))
        << "the inner list fills the popup: every row shows";
    // A press in the list hands the capture to the combo box; the release over row 2 takes it.
    HWND lb = c->ListBox()->ListBox->Handle();
    const TRect r2 = c->ListBox()->ListBox->ItemRect(2);
    // The press goes straight to the list's window at row 2's middle. The capture must then belong
    // to the combo box, which is why the following move and release go to the combo box.
    SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, (r2.Top + r2.Bottom) / 2));
    EXPECT_EQ(GetCapture(), c->Handle());
    SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(OverRow(c, 2)));
    EXPECT_EQ(c->ListBox()->ItemIndex(), 2);
    // The combo box's own item area stays the default rect for 120 x 20 (see DefaultComboRects)
    // while the list is open.
    EXPECT_EQ(c->ShownItem().R, (TRect{2, 2, 100, 18}));
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, At(OverRow(c, 2)));
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(c->Text(), L"bravo");
    // A committed pick fires change, then click, then closeup. dropdown comes first because Log
    // was set before opening.
    EXPECT_EQ(log_, (std::vector<std::string>{"dropdown", "change", "click", "closeup"}));
    EXPECT_EQ(GetForegroundWindow(), fg);
    EXPECT_EQ(GetFocus(), focus);
}

TEST_F(ComboBoxTest, EscapeRestoresTheIndexAndFiresOnlyCloseUp) {
    TbsSkinComboBox* c = Make(false, kWords);
    c->SetItemIndex(1);
    c->SetFocus();
    Log(c);
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    // The log is cleared after opening, so only the close's events are compared.
    log_.clear();
    // A move over row 3 without a button held highlights it in the list. The combo box's own index
    // still stays 1.
    SendMessageW(c->ListBox()->ListBox->Handle(), WM_MOUSEMOVE, 0, At(POINT{4, c->ListBox()->ListBox->ItemRect(3).Top + 2}));
    EXPECT_EQ(c->ListBox()->ItemIndex(), 3);
    SendMessageW(c->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->Text(), L"beta");
    EXPECT_EQ(log_, (std::vector<std::string>{"closeup"}));
    // A press on the button while open closes without taking the highlighted row either.
    c->DropDown();
    SendMessageW(c->ListBox()->ListBox->Handle(), WM_MOUSEMOVE, 0, At(POINT{4, c->ListBox()->ListBox->ItemRect(0).Top + 2}));
    log_.clear();
    OpenByButton(c);
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"closeup"}));
}

TEST_F(ComboBoxTest, ReleaseOutsideTheListRejectsAndTheShownItemStaysTheOldOne) {
    TbsSkinComboBox* c = Make(false, kWords);
    c->SetItemIndex(0);
    Log(c);
    const TRect& b = c->DropButton().R;
    // y 10 is the middle of the 20-pixel box, so the point lies on the button.
    const LPARAM onButton = MAKELPARAM((b.Left + b.Right) / 2, 10);
    SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, onButton);
    SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    // The list opens on the press alone, and stays open while the button is held for a drag.
    ASSERT_TRUE(c->IsPopupVisible());
    SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(OverRow(c, 3)));
    EXPECT_EQ(c->ListBox()->ItemIndex(), 3);
    // While open the box keeps showing the item from before.
    auto shot = PaintInto(c->Width(), c->Height(), [&](HDC dc) { c->PaintTo(dc, 0, 0); });
    EXPECT_EQ(c->Text(), L"alpha");
    // x 300 lies right of the 120-wide list, so the release rejects the highlighted row 3 and
    // fires no change or click.
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 5));  // far right of the list
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, DragBelowAScrollingListStepsEvery25msAndStopsAtTheEnd) {
    // FakeSeam supplies the clock and timers, so Advance drives the auto-scroll steps
    // deterministically.
    FakeSeam seam;
    std::vector<std::wstring> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(L"row " + std::to_wstring(i));
    TbsSkinComboBox* c = Make(false, many);
    // Four visible rows for twelve items force the list to scroll, which the scroll bar check
    // confirms.
    c->SetDropDownCount(4);
    const TRect& b = c->DropButton().R;
    const LPARAM onButton = MAKELPARAM((b.Left + b.Right) / 2, 10);
    SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, onButton);
    SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    ASSERT_TRUE(c->IsPopupVisible());
    ASSERT_NE(c->ListBox()->ScrollBar, nullptr);
    SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(OverRow(c, 1)));
    EXPECT_EQ(c->ListBox()->ItemIndex(), 1);
    // A point 10 pixels below the list's bottom, mapped into the combo box's coordinates where the
    // capture sends it.
    POINT below{4, c->ListBox()->ListBox->Height() + 10};
    MapWindowPoints(c->ListBox()->ListBox->Handle(), c->Handle(), &below, 1);
    SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(below));
    EXPECT_EQ(c->TrackingMode(), 2);
    // During tracking mode 2 each 25 ms moves the highlight one row. At 24 ms it is still row 1,
    // and at 25 ms it reaches row 2.
    seam.Advance(24);
    EXPECT_EQ(c->ListBox()->ItemIndex(), 1);
    seam.Advance(1);
    EXPECT_EQ(c->ListBox()->ItemIndex(), 2);
    // 500 ms more would be 20 steps, but the highlight stops at the last row, 11. The box's index
    // reports the same row while the drag runs.
    seam.Advance(25 * 20);
    EXPECT_EQ(c->ListBox()->ItemIndex(), 11);
    EXPECT_EQ(c->ItemIndex(), 11);
    SendMessageW(c->Handle(), WM_LBUTTONUP, 0, At(below));
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->TrackingMode(), 0);
    // The release lies outside the list, so the index returns to -1, the value before the
    // drop-down, and the text is empty.
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(c->Text(), L"") << "a release outside the list takes nothing";
}

TEST_F(ComboBoxTest, TypedLettersSearchOnTheSeamsClock) {
    FakeSeam seam;
    TbsSkinComboBox* c = Make(false, kWords);
    c->SetItemIndex(0);
    c->SetFocus();
    // From index 0, "b" finds the next b-item after it, beta at 1.
    boxtest::Type(c->Handle(), L"b");
    EXPECT_EQ(c->ItemIndex(), 1);
    // A pause of exactly 500 ms restarts the prefix. The next "b" then steps from beta to bravo.
    seam.Advance(500);
    boxtest::Type(c->Handle(), L"b");
    EXPECT_EQ(c->ItemIndex(), 2) << "a pause starts again: the next item with that letter";
    seam.Advance(600);
    c->SetItemIndex(0);
    // This time r follows within 499 ms, so "br" is searched from the first row and lands on bravo
    // even though beta comes first.
    boxtest::Type(c->Handle(), L"b");
    seam.Advance(499);
    boxtest::Type(c->Handle(), L"r");
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(c->Text(), L"bravo");
}

TEST_F(ComboBoxTest, KeysStepTheSelectionAndTheOutsideMessagesWork) {
    std::vector<std::wstring> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(L"row " + std::to_wstring(i));
    TbsSkinComboBox* c = Make(false, many);
    c->SetFocus();
    EXPECT_EQ(SendMessageW(c->Handle(), CB_GETCOUNT, 0, 0), 30);
    EXPECT_EQ(SendMessageW(c->Handle(), CB_SETCURSEL, 20, 0), 20);
    EXPECT_EQ(c->Text(), L"row 20");
    // 30 is one past the last index, so the message returns CB_ERR and leaves the selection at 20.
    EXPECT_EQ(SendMessageW(c->Handle(), CB_SETCURSEL, 30, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c->Handle(), CB_GETCURSEL, 0, 0), 20);
    wchar_t buf[32] = {};
    SendMessageW(c->Handle(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, L"row 20");
    // Page Up and Page Down use the same arithmetic as PageUpIndex and PageDownIndex with the
    // default count 8.
    SendMessageW(c->Handle(), WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(c->ItemIndex(), 11);  // DropDownCount 8: nine back
    SendMessageW(c->Handle(), WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(c->ItemIndex(), 18);  // seven forward
    SendMessageW(c->Handle(), WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(c->ItemIndex(), 17);
    // One wheel notch toward the user moves the selection one row forward, from 17 to 18.
    SendMessageW(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(c->ItemIndex(), 18);
    EXPECT_EQ(c->Text(), L"row 18");
    // WM_SETTEXT sets text that matches no item, and Text returns it as given.
    SendMessageW(c->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(c->Text(), L"typed");
    // A drop-down count of 0 is not kept. The box reports 8 instead.
    c->SetDropDownCount(0);
    EXPECT_EQ(c->DropDownCount(), 8);
}

TEST_F(ComboBoxTest, EditableStyleCompletesTheTypedPrefix) {
    FakeSeam seam;
    TbsSkinComboBox* c = Make(false, kWords);
    c->SetStyle(bscbEditStyle);
    ASSERT_NE(c->Edit(), nullptr);
    c->Edit()->SetFocus();
    Pump(10);
    HWND e = c->Edit()->Handle();
    SendMessageW(e, WM_CHAR, L'c', 1);
    // In lParam 0xC0000001, bits 31 and 30 mark a key release of a key that was down, with a
    // repeat count of 1. The completion runs on this release, not on the character.
    SendMessageW(e, WM_KEYUP, 'C', 0xC0000001);
    EXPECT_EQ(c->Edit()->Text(), L"charlie");
    EXPECT_EQ(c->Text(), L"charlie");
    EXPECT_EQ(c->ItemIndex(), 3);
    // The completed tail "harlie" is selected from position 1 for 6 characters, so the next typed
    // character replaces it.
    EXPECT_EQ(c->SelStart(), 1);
    EXPECT_EQ(c->SelLength(), 6);
    // Up in the editor takes the item above at once.
    Log(c);
    // Up from charlie at index 3 moves to bravo at once, without opening the list, and the editor
    // shows the same text.
    SendMessageW(e, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(c->Text(), L"bravo");
    EXPECT_EQ(c->Edit()->Text(), L"bravo");
    // A pick from the list goes into the editor and back into the box's text.
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    SendMessageW(c->ListBox()->ListBox->Handle(), WM_MOUSEMOVE, 0, At(POINT{4, c->ListBox()->ListBox->ItemRect(0).Top + 2}));
    log_.clear();
    SendMessageW(e, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_FALSE(c->IsPopupVisible());
    EXPECT_EQ(c->Edit()->Text(), L"alpha");
    EXPECT_EQ(c->Text(), L"alpha");
    // The log was cleared after DropDown, so only the commit's change, click and closeup remain,
    // in that order.
    EXPECT_EQ(log_, (std::vector<std::string>{"change", "click", "closeup"}));
    // Switching to the fixed style removes the editor.
    c->SetStyle(bscbFixedStyle);
    EXPECT_EQ(c->Edit(), nullptr);
}

// A skin change keeps the editor's window (with its text and selection) and gives it the entry's font colour.
TEST_F(ComboBoxTest, ASkinChangeKeepsTheEditorsWindow) {
    TbsSkinComboBox* c = Make(true, kWords);
    c->SetStyle(bscbEditStyle);
    ASSERT_NE(c->Edit(), nullptr);
    const HWND e = c->Edit()->Handle();
    c->Edit()->SetText(L"charlie");
    SendMessageW(e, EM_SETSEL, 1, 4);
    const TColor colour = c->Edit()->Font()->Color();
    // The colour is changed by hand before the reload. The check afterwards shows that the skin
    // change sets it back to the earlier colour, while the handle, text and selection 1..4
    // survive.
    c->Edit()->Font()->SetColor(clFuchsia);
    host_->data->LoadFromFile(FixtureSkin());
    Pump(20);
    EXPECT_EQ(c->Edit()->Handle(), e);
    EXPECT_EQ(c->Edit()->Text(), L"charlie");
    DWORD from = 0, to = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 4u);
    EXPECT_EQ(c->Edit()->Font()->Color(), colour);
}

TEST_F(ComboBoxTest, NearTheWorkAreasBottomTheListOpensAbove) {
    const TRect work = [] {
        RECT r;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
        return TRect{r.left, r.top, r.right, r.bottom};
    }();
    auto* form = new TForm(nullptr);
    // The form's top is 60 pixels above the work area's bottom. A four-row list under a box at y
    // 10 cannot fit there, so it must open above.
    form->SetBounds(60, work.Bottom - 60, 200, 50);
    form->SetCaption(L"Low");
    form->Show();
    Pump(30);
    TbsSkinComboBox* c = Make(false, kWords, 10, 10, form);
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    const TPoint top = form->ClientToScreen({c->Left(), c->Top()});
    // Opened above, the list's bottom edge meets the box's top edge, and the list keeps the box's
    // left edge.
    EXPECT_EQ(c->ListBox()->Top() + c->ListBox()->Height(), top.Y);
    EXPECT_EQ(c->ListBox()->Left(), top.X);
    // The box is deleted here before its parent form, so it is taken out of owned_ first, letting
    // the fixture skip it.
    c->CloseUp(false);
    delete c;
    owned_.pop_back();
    delete form;
}

TEST_F(ComboBoxTest, FixtureSkinPicturesAndTheListsEntry) {
    TbsSkinComboBox* c = Make(true, kWords);
    c->SetItemIndex(1);
    EXPECT_EQ(c->Height(), 20);
    EXPECT_EQ(c->DropButton().R, (TRect{103, 1, 119, 19}));
    auto b = PaintInto(c->Width(), c->Height(), [&](HDC dc) { c->PaintTo(dc, 0, 0); });
    Shot(b.get(), L"combo_fixture");
    // Column 1 is the frame, and column 110 lies in the button's 103..119.
    EXPECT_EQ(Px(b.get(), 1, 10), RGB(200, 10, 40));
    EXPECT_EQ(Px(b.get(), 110, 10), RGB(200, 160, 40)) << "the frame carries the button";
    // Column 100 is inside the item area, which ends at 102. Its colour depends on whether the box
    // has the focus.
    EXPECT_EQ(Px(b.get(), 100, 10), c->Focused() ? RGB(170, 50, 100) : RGB(230, 230, 180)) << "the item's right end";
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    EXPECT_EQ(c->ListBox()->SkinDataName(), L"listbox");
    EXPECT_EQ(c->ListBox()->ListBox->ItemHeight(), 18);
    c->CloseUp(false);
    // Hot button picture.
    SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(110, 10));
    auto hot = PaintInto(c->Width(), c->Height(), [&](HDC dc) { c->PaintTo(dc, 0, 0); });
    EXPECT_EQ(Px(hot.get(), 110, 10), RGB(10, 200, 60));
}

// The popup list's caption and extent set through the combo box show in the dropped-down list: its caption bar writes
// the caption in ListBoxDefaultCaptionFont (its colour and its size in the pixels) at the left, the centre or the
// right of the bar as ListBoxCaptionAlignment says; with HorizontalExtent an item wider than the list gives the list a
// horizontal range as wide as that item, and without it there is none.
TEST_F(ComboBoxTest, CaptionFontAlignmentAndExtentShowInTheDroppedDownList) {
    const std::wstring longest = L"imap.почтовый-сервер-с-длинным-именем.example.com";
    TbsSkinComboBox* c = Make(false, {L"mail.ru", longest, L"ya.ru"});
    // The popup is fixed at 200 wide, so the screen pixels of the caption bar can be indexed by
    // column.
    constexpr int kWidth = 200, kBar = 20;  // the list's width; its caption bar's height (the default)
    constexpr COLORREF kInk = RGB(0, 0, 220);
    c->SetListBoxWidth(kWidth);
    c->SetListBoxCaptionMode(true);
    c->SetListBoxCaption(L"Домены");
    TFont font;
    font.SetName(L"Arial");
    font.SetHeight(16);
    font.SetStyle(TFontStyles{fsBold});
    font.SetColor(static_cast<TColor>(kInk));
    c->SetListBoxDefaultCaptionFont(&font);
    // The caption's expected ink width is measured with the same font on a scratch bitmap.
    const int textWidth = [&] {
        TBitmap measure(1, 1);
        measure.Canvas()->Font()->Assign(&font);
        return measure.Canvas()->TextWidth(L"Домены");
    }();
    // The caption bar's blue ink as a column span, with the pixels it covers.
    struct Ink {
        // left starts past the last column and right before the first, so the first blue pixel
        // sets both. A count of 0 means no ink was found.
        int left = kWidth, right = -1, count = 0;
    };
    auto caption = [&](const wchar_t* shot) {
        c->DropDown();
        EXPECT_TRUE(c->IsPopupVisible());
        RECT r{};
        GetWindowRect(c->ListBox()->Handle(), &r);
        EXPECT_EQ(r.right - r.left, kWidth);
        r.bottom = r.top + kBar;
        // The pixels are read from the screen once painting has settled. They come as one row
        // after another of kWidth pixels in 0x00RRGGBB form, hence x = i % kWidth.
        const std::vector<std::uint32_t> px = PumpUntilSettled(r);
        Ink ink;
        for (size_t i = 0; i < px.size(); ++i) {
            const int red = (px[i] >> 16) & 0xFF, green = (px[i] >> 8) & 0xFF, blue = px[i] & 0xFF;
            // Mostly blue with little red or green matches the caption colour RGB(0, 0, 220) and
            // excludes the bar's other pixels.
            if (red < 60 && green < 60 && blue > 150) {
                const int x = static_cast<int>(i) % kWidth;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.count;
            }
        }
        const RECT whole = [&] {
            RECT w{};
            GetWindowRect(c->ListBox()->Handle(), &w);
            return w;
        }();
        ShotOfScreen(shot, whole);
        c->CloseUp(false);
        return ink;
    };
    c->SetListBoxCaptionAlignment(taLeftJustify);
    const Ink left = caption(L"combo_list_caption_left");
    c->SetListBoxCaptionAlignment(taCenter);
    EXPECT_EQ(c->ListBoxCaptionAlignment(), taCenter);
    const Ink centre = caption(L"combo_list_caption_centre");
    c->SetListBoxCaptionAlignment(taRightJustify);
    const Ink right = caption(L"combo_list_caption_right");
    for (const Ink& i : {left, centre, right}) {
        EXPECT_GT(i.count, 40) << "the caption in the font's colour";
        // Anti-aliasing can shift the ink's edges, so the span must match the measured text width
        // only within 3 pixels.
        EXPECT_NEAR(i.right - i.left + 1, textWidth, 3) << "in the font's size";
    }
    // The bar's text area runs from 3 to the three caption buttons (17 pixels each) less 3.
    constexpr int kAreaLeft = 3, kAreaRight = kWidth - 3 * 17 - 3;
    EXPECT_LE(left.left, kAreaLeft + 2);
    EXPECT_NEAR((centre.left + centre.right) / 2, (kAreaLeft + kAreaRight) / 2, 3);
    EXPECT_GE(right.right, kAreaRight - 3);
    EXPECT_LT(left.left, centre.left);
    EXPECT_LT(centre.left, right.left);

    const int itemWidth = [&] {
        TBitmap measure(1, 1);
        measure.Canvas()->Font()->Assign(c->ListBox()->ListBox->Font());
        return measure.Canvas()->TextWidth(longest);
    }();
    // The long item is wider than the 200-pixel list, so turning the extent on must produce a
    // horizontal range.
    ASSERT_GT(itemWidth, kWidth);
    c->SetHorizontalExtent(true);
    EXPECT_TRUE(c->HorizontalExtent());
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    TbsSkinScrollBar* bar = c->ListBox()->HScrollBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), itemWidth) << "the range is the widest item";
    // The page equals the inner list's width less 4. With Max at the item's width, scrolling can
    // reveal the item's whole text.
    EXPECT_EQ(bar->PageSize(), c->ListBox()->ListBox->Width() - 4) << "a page is the list's width";
    ShotOfScreen(L"combo_list_extent", [&] {
        RECT w{};
        GetWindowRect(c->ListBox()->Handle(), &w);
        return w;
    }());
    c->CloseUp(false);
    c->SetHorizontalExtent(false);
    c->DropDown();
    ASSERT_TRUE(c->IsPopupVisible());
    // With the extent off, either no horizontal bar was created or it is hidden.
    EXPECT_TRUE(!c->ListBox()->HScrollBar || !c->ListBox()->HScrollBar->Visible()) << "no range without the extent";
    c->CloseUp(false);
}

// Both combo kinds behind one face, so that one table of gestures runs over each: the real window, its list's
// state, the selection, the button's place, and the list's highlight moved without a commit.
struct ComboUnderTest {
    // Kind names the box in failure traces. Highlight moves the list's index without committing
    // it. Button returns the drop button's rect in the box's client coordinates.
    std::string Kind;
    TWinControl* Box = nullptr;
    std::function<bool()> Open;
    std::function<int()> Index;
    std::function<void(int)> Select;
    std::function<void(int)> Highlight;
    std::function<TRect()> Button;
};

class BothCombosTest : public HostedControls {
  protected:
    // The lambdas hold the box's raw pointer. The box lives in owned_ through Place, so it
    // outlives every use in the test.
    ComboUnderTest Plain() {
        auto* c = new TbsSkinComboBox(host_->form);
        Place(c, 20);
        for (const wchar_t* s : {L"alpha", L"beta", L"Беларускi", L"delta"})
            c->Items()->Add(s);
        return {"combo box", c, [c] { return c->IsPopupVisible(); }, [c] { return c->ItemIndex(); },
                [c](int i) { c->SetItemIndex(i); }, [c](int i) { c->ListBox()->SetItemIndex(i); },
                [c] { return c->DropButton().R; }};
    }
    ComboUnderTest Office() {
        auto* c = new TbsSkinOfficeComboBox(host_->form);
        // The office box gets a height of 22 and the plain one 20. Both carry the same four items,
        // including a Cyrillic one.
        Place(c, 22);
        for (const wchar_t* s : {L"alpha", L"beta", L"Беларускi", L"delta"})
            c->Items()->AddItem()->SetCaption(s);
        return {"office combo box", c, [c] { return c->IsPopupVisible(); }, [c] { return c->ItemIndex(); },
                [c](int i) { c->SetItemIndex(i); }, [c](int i) { c->ListBox()->SetItemIndex(i); },
                [c] { return c->DropButton().R; }};
    }
    // Something else on the form that takes the focus when clicked.
    TbsSkinEdit* Other() {
        auto* e = new TbsSkinEdit(host_->form);
        owned_.push_back(e);
        e->SetParent(host_->form);
        e->SetBounds(10, 200, 120, 20);
        e->HandleNeeded();
        return e;
    }

  private:
    // Every box placed here goes into owned_ and is given the nocombobox data name and a 140-pixel
    // width.
    void Place(TbsSkinCustomControl* c, int H) {
        owned_.push_back(c);
        c->SetSkinDataName(L"nocombobox");
        c->SetSkinData(host_->data);
        c->SetParent(host_->form);
        c->SetBounds(10, 10, 140, H);
        c->HandleNeeded();
        c->ChangeSkinData();
    }
};

// Gestures are printed as their enum position in the trace, 0 for PressButton through 6 for
// ClickOutside.
enum class Gesture { PressButton, AltDown, AltRight, AltUp, Escape, Enter, ClickOutside };

void Do(Gesture G, const ComboUnderTest& C, TWinControl* Outside) {
    HWND h = C.Box->Handle();
    const TRect b = C.Button();
    const LPARAM onButton = MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    // Bit 29 of a key message's lParam is the context code, set while Alt is held, and the low
    // word is a repeat count of 1.
    const LPARAM alt = 0x20000001;  // the context bit: Alt is down
    switch (G) {
        case Gesture::PressButton:
            SendMessageW(h, WM_MOUSEMOVE, 0, onButton);
            SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, onButton);
            SendMessageW(h, WM_LBUTTONUP, 0, onButton);
            break;
        case Gesture::AltDown:
            SendMessageW(h, WM_SYSKEYDOWN, VK_DOWN, alt);
            break;
        case Gesture::AltRight:
            SendMessageW(h, WM_SYSKEYDOWN, VK_RIGHT, alt);
            break;
        case Gesture::AltUp:
            SendMessageW(h, WM_SYSKEYDOWN, VK_UP, alt);
            break;
        case Gesture::Escape:
            SendMessageW(h, WM_KEYDOWN, VK_ESCAPE, 1);
            break;
        case Gesture::Enter:
            SendMessageW(h, WM_KEYDOWN, VK_RETURN, 1);
            break;
        // The press and release are sent to the edit's window, not to the combo box, so the box
        // must react to losing the focus or the click elsewhere.
        case Gesture::ClickOutside:
            SendMessageW(Outside->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            SendMessageW(Outside->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            break;
    }
    // Each gesture is followed by a short pump, so queued or posted messages from opening or
    // closing run before the state is checked.
    Pump(5);
}

// Two kinds, three openers and five closers give 30 runs. Each run starts from index 1 with the
// focus on the box, highlights row 2 while open, and then closes.
TEST_F(BothCombosTest, TheSameGesturesOpenAndCloseBothKindsAndTheSelectionFollows) {
    const Gesture openers[] = {Gesture::PressButton, Gesture::AltDown, Gesture::AltRight};
    struct Closer {
        Gesture How;
        const char* Name;
        bool Accepts;
    };
    const Closer closers[] = {
        {Gesture::PressButton, "a press on the button", false}, {Gesture::Escape, "Esc", false},
        {Gesture::AltUp, "Alt+Up", false},                      {Gesture::Enter, "Enter", true},
        {Gesture::ClickOutside, "a click outside", false},
    };
    TbsSkinEdit* outside = Other();
    // Both boxes are created once, when the list is built, and reused for every opener and closer
    // pair.
    for (const ComboUnderTest& c : {Plain(), Office()}) {
        for (Gesture open : openers) {
            for (const Closer& close : closers) {
                SCOPED_TRACE(c.Kind + ", opener " + std::to_string(static_cast<int>(open)) + ", closed by " +
                             close.Name);
                // Selecting 1 and focusing the box at the start of each run undoes what the
                // previous run's closer left.
                c.Select(1);
                c.Box->SetFocus();
                Pump(5);
                Do(open, c, outside);
                ASSERT_TRUE(c.Open());
                EXPECT_EQ(c.Index(), 1) << "opening selects nothing";
                // Alt+Down on an open list leaves it open.
                Do(Gesture::AltDown, c, outside);
                EXPECT_TRUE(c.Open());
                c.Highlight(2);
                Do(close.How, c, outside);
                EXPECT_FALSE(c.Open());
                // Only Enter commits the highlighted row 2. Every other closer must leave index 1,
                // and CB_GETCURSEL must report the same index as ItemIndex.
                const int want = close.Accepts ? 2 : 1;
                EXPECT_EQ(c.Index(), want);
                EXPECT_EQ(SendMessageW(c.Box->Handle(), CB_GETCURSEL, 0, 0), want);
            }
        }
    }
}

}  // namespace
