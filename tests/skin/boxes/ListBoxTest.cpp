// The skinned list box: its layout arithmetic as tables, and the frame with its inner list on the shared skinned
// host form: bars made and removed with the content, scrolling through them, forwarded events, caption buttons on
// the seam's clock, and item pixels in the fixture's colours ("listbox": items 240,240,200 / active 40,90,160 /
// focused 160,40,90, item height 18).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "TestInput.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "skin/boxes/ListBoxGeometry.h"
#include "skin/boxes/SkinListBox.h"

namespace {

using namespace ctltest;

constexpr COLORREF kItem = RGB(240, 240, 200), kActiveItem = RGB(40, 90, 160), kFocusItem = RGB(160, 40, 90);

// The layout is table-driven: each case names an input, and the expected list and bar rectangles
// follow from it. An empty TRect means that bar is absent. Without a skin entry the list sits 2
// pixels inside a 120x120 frame and a bar sits 1 pixel inside, so "no bars" gives {2,2,118,118}.
TEST(ListLayout, PlacesListAndBars) {
    struct Case {
        const char* name;
        TbsListLayoutInput in;
        TRect list, vbar, hbar;
    };
    // Each input copies the one before it and changes one setting, so a failing case points to the
    // setting that differs.
    TbsListLayoutInput plain;
    plain.Width = 120;
    plain.Height = 120;
    TbsListLayoutInput vbar = plain;
    vbar.VBar = true;
    TbsListLayoutInput both = vbar;
    both.HBar = true;
    TbsListLayoutInput caption = vbar;
    caption.CaptionMode = true;
    caption.DefaultCaptionHeight = 24;
    TbsListLayoutInput columns = vbar;
    columns.Columns = 2;
    columns.HBar = true;  // ignored with columns
    TbsListLayoutInput skin;
    skin.Width = 150;
    skin.Height = 100;
    skin.HasEntry = true;
    skin.NewClRect = TRect{4, 16, 146, 96};
    TbsListLayoutInput skinBars = skin;
    skinBars.VBar = true;
    skinBars.VBarWidth = 17;
    skinBars.HBar = true;
    skinBars.HBarHeight = 17;
    // Worked numbers: a vertical bar takes 19 pixels, from 100 to 119, and the list ends where the
    // bar starts. With skin bars the rectangle {4,16,146,96} loses 17 on the right (146-17=129)
    // and 17 at the bottom (96-17=79), and the horizontal bar runs the full width of that
    // rectangle.
    const Case cases[] = {
        {"no bars", plain, {2, 2, 118, 118}, {}, {}},
        {"vertical", vbar, {2, 2, 100, 118}, {100, 1, 119, 119}, {}},
        {"both", both, {2, 2, 100, 100}, {100, 1, 119, 101}, {1, 100, 119, 119}},
        {"caption", caption, {2, 25, 100, 118}, {100, 24, 119, 119}, {}},
        {"columns", columns, {2, 2, 118, 100}, {1, 100, 119, 119}, {}},
        {"skin", skin, {4, 16, 146, 96}, {}, {}},
        {"skin bars", skinBars, {4, 16, 129, 79}, {129, 16, 146, 79}, {4, 79, 146, 96}},
    };
    for (const Case& c : cases) {
        const TbsListLayout l = CalcListLayout(c.in);
        EXPECT_EQ(l.ListRect, c.list) << c.name;
        EXPECT_EQ(l.VBar, c.vbar) << c.name;
        EXPECT_EQ(l.HBar, c.hbar) << c.name;
    }
}

TEST(ListLayout, HeightsRowsAndTabStops) {
    // Five rows of 20 plus the 2-pixel border on each side give 104, and a caption of 20 makes it
    // 124. The skinned case expects 20, plus three rows of 18 (54), plus 17, as written in the
    // expectation.
    EXPECT_EQ(ListFrameHeight(5, 20, false, 0, 0, false, 20, 0), 104);
    EXPECT_EQ(ListFrameHeight(5, 20, false, 0, 0, true, 20, 0), 124);
    EXPECT_EQ(ListFrameHeight(3, 18, true, 60, 40, false, 20, 17), 20 + 54 + 17);
    // With 116 pixels and 20-pixel items, 116/20 is 5, so from top 0 the last index is 0+5. From
    // top 17 the sum of 22 is clamped to count-1, which is 19. With 3 columns the result is
    // 3*5=15. A count of 0 or an item height of 0 yields -1.
    EXPECT_EQ(LastVisibleItem(0, 116, 20, 20, 0), 5);
    EXPECT_EQ(LastVisibleItem(17, 116, 20, 20, 0), 19);
    EXPECT_EQ(LastVisibleItem(0, 116, 20, 20, 3), 15);
    EXPECT_EQ(LastVisibleItem(0, 116, 20, 0, 0), -1);
    EXPECT_EQ(LastVisibleItem(0, 116, 0, 5, 0), -1);
    // Only a plain non-negative decimal that fits yields a stop. Empty, non-digit, negative and
    // overflowing text all give 0.
    EXPECT_EQ(TabStopOf(L"40"), 40);
    EXPECT_EQ(TabStopOf(L""), 0);
    EXPECT_EQ(TabStopOf(L"4a"), 0);
    EXPECT_EQ(TabStopOf(L"-4"), 0);
    EXPECT_EQ(TabStopOf(L"99999999999999"), 0);
}

class SkinListBoxTest : public HostedControls {
  protected:
    // A list box on the host; Skinned false: no entry of its name (the built-in look).
    TbsSkinListBox* Make(bool Skinned, int Items, int W = 120, int H = 120) {
        auto* b = new TbsSkinListBox(host_->form);
        // Kept in owned_ so the fixture can release every frame made during the test.
        owned_.push_back(b);
        if (!Skinned)
            b->SetSkinDataName(L"nolistbox");
        b->SetSkinData(host_->data);
        b->SetParent(host_->form);
        b->SetBounds(10, 10, W, H);
        b->HandleNeeded();
        b->ChangeSkinData();
        for (int i = 0; i < Items; ++i)
            b->Items()->Add(L"item " + std::to_wstring(i));
        Pump(20);
        return b;
    }
    static TRect BoundsOf(TControl* c) { return c->BoundsRect(); }
    static std::unique_ptr<TBitmap> ListPixels(TbsSkinListBox* b) {
        return PaintInto(b->ListBox->Width(), b->ListBox->Height(), [&](HDC dc) { b->ListBox->PaintTo(dc); });
    }
};

// Twenty items of 20 pixels in a 116-pixel list do not fit, so a vertical bar exists. Its range is
// 0..count-1 and its page and large step are 116/20 = 5 whole rows.
TEST_F(SkinListBoxTest, BarFollowsTheContentAndTheListsRange) {
    TbsSkinListBox* b = Make(false, 20);
    ASSERT_NE(b->ScrollBar, nullptr);
    EXPECT_EQ(BoundsOf(b->ScrollBar), (TRect{100, 1, 119, 119}));
    EXPECT_EQ(BoundsOf(b->ListBox), (TRect{2, 2, 100, 118}));
    EXPECT_EQ(b->ScrollBar->Min(), 0);
    EXPECT_EQ(b->ScrollBar->Max(), 19);
    EXPECT_EQ(b->ScrollBar->PageSize(), 116 / 20);
    EXPECT_EQ(b->ScrollBar->LargeChange(), 116 / 20);
    // The frame's own window answers list messages with the inner list's count and selection.
    EXPECT_EQ(SendMessageW(b->Handle(), LB_GETCOUNT, 0, 0), 20);
    b->SetItemIndex(3);
    EXPECT_EQ(SendMessageW(b->Handle(), LB_GETCURSEL, 0, 0), 3);
    // With five items the 116 pixels hold them all, so the bar is destroyed and the list takes
    // back the 18 pixels it covered.
    while (b->Items()->Count() > 5)
        b->Items()->Delete(b->Items()->Count() - 1);
    Pump(20);
    EXPECT_EQ(b->ScrollBar, nullptr);
    EXPECT_EQ(BoundsOf(b->ListBox), (TRect{2, 2, 118, 118}));
}

TEST_F(SkinListBoxTest, BarAndWheelScrollTheList) {
    TbsSkinListBox* b = Make(false, 20);
    ASSERT_NE(b->ScrollBar, nullptr);
    // Moving the bar sets the list's top index. In the other direction, one wheel notch moves the
    // top by one line and the bar follows.
    b->ScrollBar->SetPosition(7);
    Pump(10);
    EXPECT_EQ(b->TopIndex(), 7);
    SendMessageW(b->ListBox->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(b->TopIndex(), 8);
    EXPECT_EQ(b->ScrollBar->Position(), 8);
    SendMessageW(b->ListBox->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(b->TopIndex(), 7);
    EXPECT_EQ(b->ScrollBar->Position(), 7);
}

TEST_F(SkinListBoxTest, RowCountSizesTheFrameAndAFullListShowsNoBar) {
    TbsSkinListBox* b = Make(false, 20);
    // A height of 5*20+4 = 104. Twenty items still exceed five rows, so the bar stays.
    b->SetRowCount(5);
    EXPECT_EQ(b->Height(), 104);
    EXPECT_NE(b->ScrollBar, nullptr);
    b->SetRowCount(0);
    EXPECT_EQ(b->Height(), 104);  // 0 leaves the height alone
    TbsSkinListBox* full = Make(false, 4);
    // Four rows of 20 plus 4 give 84, which shows all four items, so no bar is made.
    full->SetRowCount(4);
    EXPECT_EQ(full->Height(), 84);
    EXPECT_EQ(full->ScrollBar, nullptr);
}

TEST_F(SkinListBoxTest, LeftAndRightMoveOnlyAHorizontalBar) {
    TbsSkinListBox* b = Make(false, 3);
    std::vector<WORD> seen;
    // The forwarded key event fires for every key below, including the ones the horizontal bar
    // swallows, and the frame is the sender.
    b->OnListBoxKeyDown = [&](TObject* s, WORD& k, TShiftState) {
        EXPECT_EQ(s, b);
        seen.push_back(k);
    };
    b->SetItemIndex(0);
    HWND lb = b->ListBox->Handle();
    SendMessageW(lb, WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(b->ItemIndex(), 1) << "without a horizontal bar the list takes Right";
    // A 60-character line is wider than the list, so enabling the horizontal extent creates a bar
    // whose range exceeds its page.
    b->Items()->Add(std::wstring(60, L'W'));
    b->SetHorizontalExtent(true);
    ASSERT_NE(b->HScrollBar, nullptr);
    EXPECT_GT(b->HScrollBar->Max(), b->HScrollBar->PageSize());
    const int step = b->HScrollBar->SmallChange();
    EXPECT_GT(step, 0);
    // With a horizontal bar, Right moves the bar and the list's extent offset by one SmallChange
    // and leaves the selection alone. Left goes back to 0.
    SendMessageW(lb, WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(b->ItemIndex(), 1) << "with one Right is swallowed";
    EXPECT_EQ(b->HScrollBar->Position(), step);
    EXPECT_EQ(b->ListBox->FHorizontalExtentValue, step);
    SendMessageW(lb, WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(b->HScrollBar->Position(), 0);
    EXPECT_EQ(seen, (std::vector<WORD>{VK_RIGHT, VK_RIGHT, VK_LEFT}));
    // Turning the extent off removes the bar and resets the offset to 0.
    b->SetHorizontalExtent(false);
    EXPECT_EQ(b->HScrollBar, nullptr);
    EXPECT_EQ(b->ListBox->FHorizontalExtentValue, 0);
}

TEST_F(SkinListBoxTest, ForwardedEventsComeFirstWithTheFrameAsSender) {
    TbsSkinListBox* b = Make(false, 5);
    std::vector<std::string> log;
    // Each frame handler checks that the frame is the sender and logs a distinct entry; a wrong
    // sender logs "wrong sender", which the final check rejects.
    b->OnListBoxMouseDown = [&](TObject* s, TMouseButton, TShiftState, int, int y) {
        log.push_back(s == b ? "frame down " + std::to_string(y) : "wrong sender");
    };
    b->ListBox->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("list down"); };
    b->OnListBoxMouseUp = [&](TObject* s, TMouseButton, TShiftState, int, int) {
        log.push_back(s == b ? "frame up" : "wrong sender");
    };
    b->ListBox->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("list up"); };
    b->OnListBoxClick = [&](TObject* s) { log.push_back(s == b ? "frame click" : "wrong sender"); };
    b->ListBox->OnClick = [&](TObject*) { log.push_back("list click"); };
    b->OnListBoxKeyUp = [&](TObject* s, WORD& k, TShiftState) {
        log.push_back(s == b ? "frame keyup " + std::to_string(k) : "wrong sender");
    };
    b->OnListBoxDblClick = [&](TObject* s) { log.push_back(s == b ? "frame dblclick" : "wrong sender"); };
    HWND lb = b->ListBox->Handle();
    // A click at y=45 with 20-pixel items lands on item 45/20 = 2.
    SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 45));
    SendMessageW(lb, WM_LBUTTONUP, 0, MAKELPARAM(5, 45));
    Pump(10);
    EXPECT_EQ(b->ItemIndex(), 2);
    // The lParam marks a key release (previous state and transition bits set) with a repeat count
    // of 1.
    SendMessageW(lb, WM_KEYUP, VK_DOWN, 0xC0000001);
    SendMessageW(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 45));
    SendMessageW(lb, WM_LBUTTONUP, 0, MAKELPARAM(5, 45));
    Pump(10);
    // at() returns the first log position of an entry, or n when the entry is absent.
    auto at = [&](const std::string& what) {
        return std::find(log.begin(), log.end(), what) - log.begin();
    };
    const auto n = static_cast<std::ptrdiff_t>(log.size());
    // For each of down, up and click, both entries must be present and the frame's entry must come
    // before the list's own. Only "down" carries the y of 45.
    for (const char* kind : {"down", "up", "click"}) {
        const std::string frame = std::string("frame ") + kind + (std::string(kind) == "down" ? " 45" : "");
        const std::string list = std::string("list ") + kind;
        ASSERT_LT(at(frame), n) << kind;
        ASSERT_LT(at(list), n) << kind;
        EXPECT_LT(at(frame), at(list)) << kind;
    }
    EXPECT_LT(at("frame keyup " + std::to_string(VK_DOWN)), n);
    EXPECT_LT(at("frame dblclick"), n);
    EXPECT_EQ(std::find(log.begin(), log.end(), "wrong sender"), log.end());
}

// The inner list's place in its frame's tab order is set through the frame: moved behind the vertical scroll bar, the
// frame's tab order (the class library's, which Tab follows) lists the bar first, and back in front the list again.
TEST_F(SkinListBoxTest, ListBoxTabOrderMovesTheInnerListAmongItsSiblings) {
    TbsSkinListBox* b = Make(false, 20);
    ASSERT_NE(b->ScrollBar, nullptr);
    // Reads the frame's tab order list fresh each time, as the class library builds it.
    auto order = [&] {
        std::vector<TWinControl*> list;
        b->GetTabOrderList(list);
        return list;
    };
    ASSERT_EQ(order(), (std::vector<TWinControl*>{b->ListBox, b->ScrollBar}));
    EXPECT_EQ(b->ListBoxTabOrder(), 0);
    b->SetListBoxTabOrder(1);
    EXPECT_EQ(order(), (std::vector<TWinControl*>{b->ScrollBar, b->ListBox}));
    EXPECT_EQ(b->ListBoxTabOrder(), 1);
    // Moving the list behind the bar gives the bar the first place, 0.
    EXPECT_EQ(b->ScrollBar->TabOrder(), 0);
    b->SetListBoxTabOrder(0);
    EXPECT_EQ(order(), (std::vector<TWinControl*>{b->ListBox, b->ScrollBar}));
    EXPECT_EQ(b->ListBoxTabOrder(), 0);
}

// The inner list's tab place, context menu and drag settings are set through the frame; a press on an item of a list
// in automatic drag mode drags it to another list with real mouse input: the target's inner window is asked and
// takes the drop, the source's inner window hears of the start and of the end on that target, and the cursor over
// the accepting target is the source's drag cursor. A list of kind dkDock starts no drag.
TEST_F(SkinListBoxTest, ForwardedDragSettingsDragAnItemToAnotherList) {
    TbsSkinListBox* from = Make(false, 5, 120, 120);
    TbsSkinListBox* to = Make(false, 5, 120, 120);
    // The target is moved right so the two 120-pixel frames do not overlap.
    to->SetBounds(200, 10, 120, 120);
    TPopupMenu menu(nullptr);
    from->SetListBoxPopupMenu(&menu);
    from->SetListBoxTabStop(false);
    // Popup menu and tab stop set on the frame land on the inner list. The menu is detached again
    // before the local menu goes out of scope.
    EXPECT_EQ(from->ListBox->PopupMenu(), &menu);
    EXPECT_FALSE(from->ListBox->TabStop());
    from->SetListBoxPopupMenu(nullptr);
    struct Case {
        const char* name;
        TDragKind kind;
        int starts, drops;
    };
    const Case cases[] = {{"drag kind", dkDrag, 1, 1}, {"dock kind", dkDock, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        from->SetListBoxDragMode(dmAutomatic);
        from->SetListBoxDragKind(c.kind);
        from->SetListBoxDragCursor(crHandPoint);
        EXPECT_EQ(from->ListBox->DragMode(), dmAutomatic);
        EXPECT_EQ(from->ListBox->DragKind(), c.kind);
        EXPECT_EQ(from->ListBox->DragCursor(), crHandPoint);
        int starts = 0, drops = 0;
        std::vector<TObject*> ends;
        std::vector<HCURSOR> cursors;
        int overs = 0;
        int dropItem = -1;
        // A start reported by any sender other than the inner list adds 100, so a wrong sender
        // cannot match the expected count.
        from->SetOnListBoxStartDrag([&](TObject* s) { starts += s == from->ListBox ? 1 : 100; });
        from->SetOnListBoxEndDrag([&](TObject*, TObject* target, int, int) { ends.push_back(target); });
        to->SetOnListBoxDragOver([&](TObject* s, TObject* source, int, int, TDragState, bool& accept) {
            // The cursor is sampled only from the second drag-over on; the first call is not
            // recorded.
            if (overs++ > 0)
                cursors.push_back(GetCursor());
            // Accepts only when the target's inner list is asked about the source's inner list.
            accept = s == to->ListBox && source == from->ListBox;
        });
        to->SetOnListBoxDragDrop([&](TObject*, TObject* source, int x, int y) {
            ++drops;
            if (source == from->ListBox)
                dropItem = to->ItemAtPos({x, y}, true);
        });
        const TRect item = from->ItemRect(1);
        const TPoint start = from->ListBox->ClientToScreen({item.Left + 10, (item.Top + item.Bottom) / 2});
        const TRect target = to->ItemRect(3);
        const TPoint end = to->ListBox->ClientToScreen({target.Left + 10, (target.Top + target.Bottom) / 2});
        // Keeps the press from being read as a double click of an earlier click.
        trelm_test::SkipDoubleClickTime();
        // Puts the cursor at p and sends a move, plus a second input carrying the button flag when
        // flags is non-zero. Pump delivers the resulting messages.
        auto mouse = [](TPoint p, DWORD flags) {
            SetCursorPos(p.X, p.Y);
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_MOUSE;
            in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
            in[1].mi.dwFlags = flags;
            in[0].mi.time = in[1].mi.time = trelm_test::InputTime();
            SendInput(flags ? 2 : 1, in, sizeof(INPUT));
            Pump(30);
        };
        mouse(start, MOUSEEVENTF_LEFTDOWN);
        // Eight even steps from the start point to the end point. For example, step 4 is halfway,
        // at start+(end-start)*4/8.
        for (int step = 1; step <= 8; ++step)
            mouse({start.X + (end.X - start.X) * step / 8, start.Y + (end.Y - start.Y) * step / 8}, 0);
        mouse(end, MOUSEEVENTF_LEFTUP);
        Pump(40);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(drops, c.drops);
        if (c.drops) {
            // Without a drag the list's own tracking would have followed the mouse down to another item.
            EXPECT_EQ(from->ItemIndex(), 1) << "the press selects the item it drags";
            EXPECT_EQ(dropItem, 3);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0], to->ListBox);
            ASSERT_FALSE(cursors.empty());
            // The last cursor seen over the accepting target is the hand loaded from the system,
            // matching the drag cursor crHandPoint.
            EXPECT_EQ(cursors.back(), LoadCursorW(nullptr, IDC_HAND));
        } else {
            EXPECT_TRUE(ends.empty());
            EXPECT_EQ(overs, 0);
        }
        // After either kind, no drag is left running and the source list does not keep the mouse
        // capture.
        EXPECT_FALSE(from->ListBox->Dragging());
        EXPECT_NE(GetCapture(), from->ListBox->Handle());
        // Handlers capture locals of this iteration, so they are cleared before the next case.
        from->SetOnListBoxStartDrag(nullptr);
        from->SetOnListBoxEndDrag(nullptr);
        to->SetOnListBoxDragOver(nullptr);
        to->SetOnListBoxDragDrop(nullptr);
    }
}

TEST_F(SkinListBoxTest, BuiltInLookOfFrameAndItems) {
    TbsSkinListBox* b = Make(false, 3);
    b->SetItemIndex(1);
    auto frame = PaintInto(120, 120, [&](HDC dc) { b->PaintTo(dc, 0, 0); });
    // Column 0 is the frame's shadow-coloured border and column 1 is already the window colour
    // inside it.
    EXPECT_EQ(Px(frame.get(), 0, 60), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Px(frame.get(), 1, 60), Sys(COLOR_WINDOW));
    auto list = ListPixels(b);
    // With 20-pixel items, y=10 is item 0, y=30 is the selected item 1, and y=100 lies below the
    // three items (0..60).
    EXPECT_EQ(Px(list.get(), 1, 10), Sys(COLOR_WINDOW));
    EXPECT_EQ(Px(list.get(), 1, 30), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(Px(list.get(), 1, 100), Sys(COLOR_WINDOW)) << "background below the items";
}

TEST_F(SkinListBoxTest, SkinnedItemsInTheirFixtureColours) {
    TbsSkinListBox* b = Make(true, 3, 150, 120);
    EXPECT_EQ(b->ListBox->ItemHeight(), 18);
    // The skin entry's client rectangle places the list at {4,16,146,116} inside the 150x120
    // frame.
    EXPECT_EQ(BoundsOf(b->ListBox), (TRect{4, 16, 146, 116}));
    b->SetItemIndex(1);
    auto list = ListPixels(b);
    Shot(list.get(), L"listbox_items");
    // With 18-pixel items, y=9, 27 and 45 fall in items 0, 1 and 2. The selected item 1 uses the
    // active colour until the list gains focus, then the focused colour.
    EXPECT_EQ(Px(list.get(), 1, 9), kItem);
    EXPECT_EQ(Px(list.get(), 1, 27), kActiveItem);
    EXPECT_EQ(Px(list.get(), 1, 45), kItem);
    // RGB(1,2,3) is the colour left where nothing is painted, as the final check shows for an
    // empty client part.
    EXPECT_NE(Px(list.get(), 1, 80), RGB(1, 2, 3)) << "the background below the items is painted";
    b->ListBox->SetFocus();
    Pump(20);
    list = ListPixels(b);
    EXPECT_EQ(Px(list.get(), 1, 27), kFocusItem);
    // The background tiles the entry's client part; an entry with an empty client part paints nothing.
    auto background = [&] {
        return PaintInto(20, 20, [&](HDC dc) {
            TCanvas c;
            c.SetHandle(dc);
            b->ListBox->PaintBGWH(&c, 0, 0, 20, 20);
            c.SetHandle(nullptr);
        });
    };
    const COLORREF tile = Px(background().get(), 5, 5);
    EXPECT_NE(tile, RGB(1, 2, 3));
    // The area below the items matches the tile, so that background comes from the entry's client
    // part.
    EXPECT_EQ(tile, Px(list.get(), 1, 80));
    // Reloads the skin with the client rectangle zeroed. The next tile must then stay unpainted.
    host_->data->LoadFromFile(FixtureVariant(L"listnoclient", [](std::string& s) {
        ReplaceAll(s, "clientrect=4,16,56,56", "clientrect=0,0,0,0");
    }));
    EXPECT_EQ(Px(background().get(), 5, 5), RGB(1, 2, 3));
}

TEST_F(SkinListBoxTest, HeldDownCaptionButtonRepeatsAndStopsAtTheLastItem) {
    FakeSeam seam;
    TbsSkinListBox* b = Make(false, 4);
    b->SetCaptionMode(true);
    // The frame is painted before CaptionButton rectangles are read.
    auto img = PaintInto(120, 120, [&](HDC dc) { b->PaintTo(dc, 0, 0); });
    const TRect down = b->CaptionButton(1).R;
    ASSERT_FALSE(down.IsEmpty());
    EXPECT_EQ(b->CaptionButton(0).R, (TRect{101, 2, 118, 18}));
    b->SetItemIndex(0);
    const LPARAM at = MAKELPARAM(down.Left + 3, down.Top + 3);
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, at);
    // The hover message precedes the press. The fake seam's clock then drives the repeat: no step
    // at 499 ms, one step by 600 ms.
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    seam.Advance(499);
    EXPECT_EQ(b->ItemIndex(), 0);
    seam.Advance(1 + 100);
    EXPECT_EQ(b->ItemIndex(), 1);
    // A further second of repeats stops at the last index, 3, rather than going past it. The
    // release adds no step and leaves the button up.
    seam.Advance(1000);
    EXPECT_EQ(b->ItemIndex(), 3);
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(b->ItemIndex(), 3);
    EXPECT_FALSE(b->CaptionButton(1).Down);
}

TEST_F(SkinListBoxTest, CaptionButtonWithEventStepsWhenReleasedOutside) {
    FakeSeam seam;
    TbsSkinListBox* b = Make(false, 4);
    b->SetCaptionMode(true);
    PaintInto(120, 120, [&](HDC dc) { b->PaintTo(dc, 0, 0); });
    int fired = 0;
    // With a handler assigned, holding the button does not repeat.
    b->OnUpButtonClick = [&](TObject* s) {
        EXPECT_EQ(s, b);
        ++fired;
    };
    b->SetItemIndex(2);
    const TRect up = b->CaptionButton(0).R;
    const LPARAM in = MAKELPARAM(up.Left + 3, up.Top + 3);
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, in);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, in);
    seam.Advance(1000);
    EXPECT_EQ(b->ItemIndex(), 2) << "no auto-repeat with an event";
    // A release inside the button fires the handler once and does not move the selection.
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, in);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(b->ItemIndex(), 2);
    SendMessageW(b->Handle(), WM_MOUSEMOVE, 0, in);
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, in);
    // A press and a release outside the button at (30,60) do not fire the handler, yet the
    // selection steps up from 2 to 1.
    SendMessageW(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 60));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(b->ItemIndex(), 1);
}

// MultiSelect with ExtandedSelect (the default): a plain click selects that item alone; without it every click
// toggles one item. The setting reaches the inner list's window style.
TEST_F(SkinListBoxTest, ExtandedSelectDecidesWhatAClickDoesInAMultiSelectList) {
    struct Case {
        bool extended;
        DWORD style;
        std::vector<bool> selected;
    };
    // Both cases click items 0 then 2. Extended selection keeps only the last plain click (item
    // 2); toggling keeps both items 0 and 2.
    for (const Case& c : {Case{true, LBS_EXTENDEDSEL, {false, false, true, false}},
                          Case{false, LBS_MULTIPLESEL, {true, false, true, false}}}) {
        SCOPED_TRACE(c.extended ? "extended" : "toggling");
        TbsSkinListBox* b = Make(false, 4);
        b->SetMultiSelect(true);
        b->SetExtandedSelect(c.extended);
        EXPECT_EQ(b->ExtandedSelect(), c.extended);
        ASSERT_EQ(b->SelCount(), 0);
        // The setting is checked in the inner window's style bits, not only in the property.
        const DWORD style = static_cast<DWORD>(GetWindowLongW(b->ListBox->Handle(), GWL_STYLE));
        EXPECT_EQ(style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL), c.style);
        for (int i : {0, 2}) {
            const TRect r = b->ItemRect(i);
            const LPARAM at = MAKELPARAM(r.Left + 5, (r.Top + r.Bottom) / 2);
            SendMessageW(b->ListBox->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(b->ListBox->Handle(), WM_LBUTTONUP, 0, at);
        }
        std::vector<bool> selected;
        for (int i = 0; i < 4; ++i)
            selected.push_back(b->Selected(i));
        EXPECT_EQ(selected, c.selected);
    }
}

// Typed letters: with AutoComplete (the default) quick keys make one prefix ("br" finds "Bravo"), a key after a
// pause of 500 ms starts again from after the current item; without it the list's own search takes each letter
// alone ("r" finds "rho").
TEST_F(SkinListBoxTest, TypedLettersSearchByPrefixWithAutoCompleteAndByFirstLetterWithout) {
    FakeSeam seam;
    struct Case {
        bool autoComplete;
        int afterB, afterBR;
    };
    // Items alpha, beta, Bravo, charlie, rho. "b" finds beta (1). With prefix search "br" matches
    // Bravo regardless of case (2); without it "r" alone finds rho (4).
    for (const Case& c : {Case{true, 1, 2}, Case{false, 1, 4}}) {
        SCOPED_TRACE(c.autoComplete ? "autocomplete" : "first letter");
        TbsSkinListBox* b = Make(false, 0);
        for (const wchar_t* item : {L"alpha", L"beta", L"Bravo", L"charlie", L"rho"})
            b->Items()->Add(item);
        b->SetAutoComplete(c.autoComplete);
        EXPECT_EQ(b->AutoComplete(), c.autoComplete);
        int clicks = 0;
        b->OnListBoxClick = [&](TObject*) { ++clicks; };
        const HWND list = b->ListBox->Handle();
        SendMessageW(list, WM_CHAR, L'b', 1);
        EXPECT_EQ(b->ItemIndex(), c.afterB);
        SendMessageW(list, WM_CHAR, L'r', 1);
        EXPECT_EQ(b->ItemIndex(), c.afterBR);
        if (!c.autoComplete)
            continue;
        // Each selection made by typing raised the forwarded click event, once per letter.
        EXPECT_EQ(clicks, 2);
        // After 500 ms the prefix starts over. "B" is searched from after Bravo: charlie, rho,
        // alpha, then beta, giving 1.
        seam.Advance(500);
        SendMessageW(list, WM_CHAR, L'B', 1);
        EXPECT_EQ(b->ItemIndex(), 1) << "one letter again, searched from after the current item";
    }
}

// The list's background request (CM_BEPAINT, lParam 16802) paints the empty list's background into the DC it
// brings and answers 16802; with items, or with another lParam, it is not answered.
TEST_F(SkinListBoxTest, TheBackgroundRequestIsAnsweredForAnEmptyList) {
    TbsSkinListBox* b = Make(true, 0, 150, 120);
    const HWND list = b->ListBox->Handle();
    const int w = b->ListBox->Width(), h = b->ListBox->Height();
    LRESULT answer = 0;
    // The request carries its DC in wParam and the key in lParam. An empty list paints its
    // background into that DC and answers with the key.
    auto painted = PaintInto(
        w, h, [&](HDC dc) { answer = SendMessageW(list, CM_BEPAINT, reinterpret_cast<WPARAM>(dc), kBENCPaintKey); });
    EXPECT_EQ(answer, kBENCPaintKey);
    auto tile = PaintInto(20, 20, [&](HDC dc) {
        TCanvas c;
        c.SetHandle(dc);
        b->ListBox->PaintBGWH(&c, 0, 0, 20, 20);
        c.SetHandle(nullptr);
    });
    // The painted background equals a tile from PaintBGWH and is not the unpainted colour.
    EXPECT_EQ(Px(painted.get(), 5, 5), Px(tile.get(), 5, 5));
    EXPECT_NE(Px(painted.get(), 5, 5), RGB(1, 2, 3));
    // A different lParam, or a list with items, makes the request go unanswered, returning 0.
    EXPECT_EQ(SendMessageW(list, CM_BEPAINT, 0, 1), 0);
    b->Items()->Add(L"item");
    EXPECT_EQ(SendMessageW(list, CM_BEPAINT, 0, kBENCPaintKey), 0);
}

}  // namespace
