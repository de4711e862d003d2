// Common controls on real windows: owner-data list views and their hints, custom-draw colours read back from the
// screen, column clicks, tree node operations and expansion, page switching with its events, the up-down control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "classlib/ComCtrls.h"
#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"
#include "testsupport/TestInput.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// The forms in these tests sit at 80, 80 on the screen, so that real input and screen pixel reads
// land on them. The default 420 by 320 leaves room for the 400 by 300 views laid at the form's top
// left.
std::unique_ptr<TForm> ShownComForm(int w = 420, int h = 320) {
    return ShownPlainForm(80, 80, w, h);
}

// A left click at a screen point, as real input.
void ClickAt(TPoint p) {
    // The cursor is moved first because the input carries no coordinates and no
    // MOUSEEVENTF_ABSOLUTE, so both button events act wherever the cursor now is. Nothing is
    // pumped here: callers wait for the click themselves.
    SetCursorPos(p.X, p.Y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Both events carry one timestamp from the test support's InputTime.
    in[0].mi.time = in[1].mi.time = trelm_test::InputTime();
    SendInput(2, in, sizeof(INPUT));
}

// Real mouse input at a screen point: a move there, then the given button flags (0: just the move).
void MouseAt(TPoint p, DWORD buttonFlags) {
    SetCursorPos(p.X, p.Y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE;  // no distance: a WM_MOUSEMOVE where the cursor now is
    in[1].mi.dwFlags = buttonFlags;
    in[0].mi.time = in[1].mi.time = trelm_test::InputTime();
    // With buttonFlags 0 only the first entry, the move, is sent; otherwise the button event
    // follows it in the same batch. The 30 ms pump after each call lets the window handle one step
    // before the next, and the step-by-step drags below need that.
    SendInput(buttonFlags ? 2 : 1, in, sizeof(INPUT));
    Pump(30);
}

// The three columns of 120 pixels each take 360 of the view's 400, so all three headers are on
// screen for the column click. The tests never delete the view themselves.
TListView* ReportView(TForm* form) {
    auto* lv = new TListView(form);
    lv->SetParent(form);
    lv->SetBounds(0, 0, 400, 300);
    lv->SetViewStyle(vsReport);
    for (const wchar_t* c : {L"Ящик", L"Писем", L"Сервер"}) {
        TListColumn* col = lv->Columns()->Add();
        col->SetCaption(c);
        col->SetWidth(120);
    }
    return lv;
}

// OnDataHint keeps only the last range it was given. OnData records every row it is asked for and
// notes each one that falls outside that range, and the check below demands that none does.
TEST(ControlsCom, OwnerDataAsksOnlyForRowsOfTheLastHint) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    lv->SetOwnerData(true);
    lv->SetRowSelect(true);
    int first = 0, last = -1;
    std::vector<int> asked;
    std::vector<int> outside;
    lv->OnDataHint = [&](TObject*, int from, int to) {
        first = from;
        last = to;
    };
    lv->OnData = [&](TObject*, TListItem* item) {
        asked.push_back(item->Index());
        if (item->Index() < first || item->Index() > last)
            outside.push_back(item->Index());
        // Each row gets the caption "row N" and one sub-item holding 2N, so row 500's sub-item 1
        // reads "1000".
        item->SetCaption(L"row " + std::to_wstring(item->Index()));
        item->SubItems()->Add(std::to_wstring(item->Index() * 2));
    };
    lv->Items()->SetCount(1000);
    lv->Update();
    Pump(50);
    EXPECT_FALSE(asked.empty());
    // Scroll far down and read a row the program never announced.
    lv->Scroll(0, 400);
    lv->Update();
    Pump(50);
    EXPECT_EQ(lv->Items()->Item(900)->Caption(), L"row 900");
    // The system's own reading of a row.
    wchar_t buf[64] = {};
    LVITEMW it{};
    it.iSubItem = 1;
    it.pszText = buf;
    it.cchTextMax = 64;
    // LVM_GETITEMTEXTW, with the row in wParam and iSubItem 1, goes through the control's own
    // request path rather than through Items().
    SendMessageW(lv->Handle(), LVM_GETITEMTEXTW, 500, reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ(buf, L"1000");
    // The message is streamed only when the check fails, so outside.front() is read only when
    // outside holds at least one row.
    EXPECT_TRUE(outside.empty()) << "OnData outside the hint for row " << outside.front();
    // A row past 20 among those asked shows that the view fetched rows beyond its first screen.
    EXPECT_GT(std::count_if(asked.begin(), asked.end(), [](int i) { return i > 20; }), 0);
}

// A row count grown at the end repaints none of the rows on screen when the new ones lie off it, and leaves the view
// scrolled where it was (not back to its focused row); SetCount repaints the whole view.
TEST(ControlsCom, OwnerDataCountGrownAtTheEndKeepsTheRowsOnScreen) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    lv->SetOwnerData(true);
    lv->OnData = [](TObject*, TListItem* item) { item->SetCaption(L"row " + std::to_wstring(item->Index())); };
    // Row 0 gets the focus and the view is then scrolled 300 pixels down, so the top row is past 0
    // (asserted) and the focused row is off screen.
    lv->Items()->SetCount(100);
    lv->Items()->Item(0)->SetFocused(true);
    lv->Scroll(0, 300);
    lv->Update();
    Pump(50);
    const int top = ListView_GetTopIndex(lv->Handle());
    ASSERT_GT(top, 0);
    RECT dirty{};
    // No region is waiting to be painted before the count grows. Any region found afterwards
    // therefore comes from SetCountAtEnd.
    ASSERT_FALSE(GetUpdateRect(lv->Handle(), &dirty, FALSE));
    // Rows 100 to 999 are all added below the rows now on screen.
    lv->Items()->SetCountAtEnd(1000);
    EXPECT_EQ(lv->Items()->Count(), 1000);
    EXPECT_FALSE(GetUpdateRect(lv->Handle(), &dirty, FALSE)) << "rows repainted though none of them changed";
    EXPECT_EQ(ListView_GetTopIndex(lv->Handle()), top);
    EXPECT_EQ(lv->Items()->Item(999)->Caption(), L"row 999");
    // SetCount with the same count of 1000 still leaves a region to paint, unlike SetCountAtEnd.
    lv->Items()->SetCount(1000);
    EXPECT_TRUE(GetUpdateRect(lv->Handle(), &dirty, FALSE));
}

// A fetch sees the fields the system asks for: a label measured is no icon looked up.
class TFieldsListView : public TListView {
  public:
    using TListView::TListView;
    // Each fetch adds one entry: the row and the LVIF_ fields asked for at that fetch.
    std::vector<std::pair<int, UINT>> Fetches;  // row, fields

  protected:
    // The caption is always set. The image is set only when LVIF_IMAGE was asked for, as row % 7:
    // row 150 gets 3 and row 151 gets 4.
    bool OwnerDataFetch(TListItem* Item) override {
        Fetches.emplace_back(Item->Index(), OwnerDataFields());
        Item->SetCaption(L"Звук " + std::to_wstring(Item->Index()));
        if (OwnerDataFields() & LVIF_IMAGE)
            Item->SetImageIndex(Item->Index() % 7);
        return true;
    }
};

TEST(ControlsCom, OwnerDataFetchGetsTheFieldsAskedFor) {
    auto form = ShownComForm();
    auto* lv = new TFieldsListView(form.get());
    lv->SetParent(form.get());
    lv->SetBounds(0, 0, 400, 300);
    lv->SetViewStyle(vsList);
    lv->SetOwnerData(true);
    lv->Items()->SetCount(200);
    Pump(50);
    // Reads a row through LVM_GETITEMW with a chosen mask, so the request reaches the view the way
    // the system's own reads do.
    auto systemRead = [&](int row, UINT mask) {
        wchar_t buf[64] = {};
        LVITEMW it{};
        it.mask = mask;
        it.iItem = row;
        it.pszText = buf;
        it.cchTextMax = 64;
        SendMessageW(lv->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        return std::make_pair(std::wstring(buf), it.iImage);
    };
    struct Case {
        const wchar_t* what;
        int row;
        UINT mask;        // 0: read through Items()
        bool fetches;     // a new fetch expected
        bool wantsImage;  // that fetch asks for the icon
    };
    // The cases run in order and build on each other. The first fetches row 150's label. The
    // second then needs no fetch, and the icon read needs a new fetch asking for LVIF_IMAGE, after
    // which a second icon read needs none. Row 151's label is fetched without its icon, so the
    // program's read of row 151 fetches again, this time with the icon.
    const Case cases[] = {
        {L"label only", 150, LVIF_TEXT, true, false},
        {L"same label again", 150, LVIF_TEXT, false, false},
        {L"the icon of that row", 150, LVIF_TEXT | LVIF_IMAGE, true, true},
        {L"the icon once more", 150, LVIF_IMAGE, false, false},
        {L"label of another row", 151, LVIF_TEXT, true, false},
        {L"the program's read", 151, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = lv->Fetches.size();
        std::wstring caption;
        int image = -1;
        if (c.mask) {
            std::tie(caption, image) = systemRead(c.row, c.mask);
        } else {
            TListItem* item = lv->Items()->Item(c.row);
            caption = item->Caption();
            image = item->ImageIndex();
        }
        if (c.mask & LVIF_TEXT || !c.mask) {
            EXPECT_EQ(caption, L"Звук " + std::to_wstring(c.row));
        }
        if (c.mask & LVIF_IMAGE || !c.mask) {
            EXPECT_EQ(image, c.row % 7);
        }
        // ASSERT, so that a wrong count stops the case before back() is read.
        ASSERT_EQ(lv->Fetches.size(), before + (c.fetches ? 1 : 0));
        if (c.fetches) {
            EXPECT_EQ(lv->Fetches.back().first, c.row);
            EXPECT_EQ((lv->Fetches.back().second & LVIF_IMAGE) != 0, c.wantsImage);
            // Every new fetch asks for the text as well, even for an image-only mask.
            EXPECT_NE(lv->Fetches.back().second & LVIF_TEXT, 0u);
        }
    }
}

TEST(ControlsCom, CustomDrawBrushColourIsTheRowBackground) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    lv->SetRowSelect(true);
    for (int i = 0; i < 4; ++i) {
        TListItem* item = lv->Items()->Add();
        item->SetCaption(L"Письмо " + std::to_wstring(i));
        item->SubItems()->Add(L"x");
    }
    std::vector<TCustomDrawStage> stages;
    lv->OnAdvancedCustomDrawItem = [&](TCustomListView* sender, TListItem* item, TCustomDrawState,
                                       TCustomDrawStage stage, bool&) {
        stages.push_back(stage);
        // Only row 1 gets a brush of its own. TColor keeps red in the low byte, so 0x00336699
        // reads back on the screen as RGB(0x99, 0x66, 0x33).
        if (stage == cdPrePaint)
            sender->Canvas()->Brush()->SetColor(item->Index() == 1 ? TColor(0x00336699) : clWindow);
    };
    lv->Invalidate();
    lv->Update();
    Pump(100);
    // The sampled pixel lies inside row 1's label rectangle, 3 pixels in from its right edge and 1
    // below its top.
    const TRect r = lv->Items()->Item(1)->DisplayRect(drLabel);
    const TPoint screen = lv->ClientToScreen({r.Right - 3, r.Top + 1});
    EXPECT_EQ(ScreenPixel(screen.X, screen.Y), static_cast<COLORREF>(RGB(0x99, 0x66, 0x33)));
    const TRect r0 = lv->Items()->Item(0)->DisplayRect(drLabel);
    const TPoint screen0 = lv->ClientToScreen({r0.Right - 3, r0.Top + 1});
    // ColorToRGB's result is masked to its low 24 bits so that it compares with the screen pixel.
    EXPECT_EQ(ScreenPixel(screen0.X, screen0.Y), ColorToRGB(clWindow) & 0xFFFFFF);
    // Besides pre-paint, at least one post-paint stage reaches the handler.
    EXPECT_NE(std::find(stages.begin(), stages.end(), cdPostPaint), stages.end());
}

// A double-buffered list view paints into a memory bitmap copied out once (the rows drawn on it, not on the window),
// with the pixels of its own paint on the window: the same view unbuffered, a selected row and a partial update too.
TEST(ControlsCom, ADoubleBufferedListViewPaintsOffScreenTheSamePixels) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    for (int i = 0; i < 12; ++i) {
        TListItem* item = lv->Items()->Add();
        item->SetCaption(L"Письмо " + std::to_wstring(i));
        item->SubItems()->Add(std::to_wstring(i * 7));
    }
    lv->Items()->Item(2)->SetSelected(true);
    std::vector<DWORD> kinds;
    lv->OnAdvancedCustomDrawItem = [&](TCustomListView* sender, TListItem*, TCustomDrawState, TCustomDrawStage stage,
                                       bool&) {
        if (stage == cdPrePaint)
            kinds.push_back(GetObjectType(sender->Canvas()->Handle()));
    };
    RECT screen{};
    GetWindowRect(lv->Handle(), &screen);
    // Invalidates the given part (nullptr: the whole view) with erasing, then returns the view's
    // screen pixels once PumpUntilSettled finds them settled, so whole paints can be compared as
    // vectors.
    auto paint = [&](const RECT* part) {
        kinds.clear();
        InvalidateRect(lv->Handle(), part, TRUE);
        return PumpUntilSettled(screen);
    };
    const std::vector<std::uint32_t> direct = paint(nullptr);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), static_cast<DWORD>(OBJ_DC));
    lv->SetDoubleBuffered(true);
    // Buffering must leave every pixel exactly as the direct paint left it.
    EXPECT_EQ(paint(nullptr), direct);
    ASSERT_FALSE(kinds.empty());
    // Every row's pre-paint went to a memory context; none went to the window.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), static_cast<DWORD>(OBJ_MEMDC)),
              static_cast<std::ptrdiff_t>(kinds.size()));
    // A 120 by 50 partial update must still leave the whole view's pixels equal to the direct
    // paint.
    const RECT part{30, 40, 150, 90};
    EXPECT_EQ(paint(&part), direct);
    lv->SetDoubleBuffered(false);
}

TEST(ControlsCom, ColumnClickReachesTheHandler) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    lv->Items()->Add()->SetCaption(L"a");
    TListColumn* clicked = nullptr;
    lv->OnColumnClick = [&](TObject*, TListColumn* c) { clicked = c; };
    HWND header = lv->HeaderHandle();
    ASSERT_NE(header, nullptr);
    RECT r{};
    // HDM_GETITEMRECT returns header item 1 (the second column) in header coordinates, and its
    // centre is turned into screen coordinates for the real click.
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(header, &p);
    ClickAt({static_cast<int>(p.x), static_cast<int>(p.y)});
    // ClickAt only queues the input, so the test pumps until the handler has run.
    EXPECT_TRUE(PumpUntil([&] { return clicked != nullptr; }));
    EXPECT_EQ(clicked, lv->Columns()->Items(1));
}

// dropRow starts at -2, a value that is neither a row nor the -1 used for "no row", so a drop that
// never happened shows.
struct DragRecord {
    std::vector<TDragState> states;
    std::vector<int> overRows;  // the row under the mouse at each OnDragOver
    int drops = 0;
    int dropRow = -2;
    TObject* dropSource = nullptr;
};

// Presses on row 0 of the view, moves down in steps to the middle of row 2 and releases there.
void DragRowZeroToRowTwo(TListView* lv) {
    // Aims 10 pixels inside the label's left edge, at its vertical middle, in screen coordinates.
    auto centre = [&](int row) {
        const TRect r = lv->Items()->Item(row)->DisplayRect(drLabel);
        return lv->ClientToScreen({r.Left + 10, (r.Top + r.Bottom) / 2});
    };
    const TPoint from = centre(0), to = centre(2);
    MouseAt(from, MOUSEEVENTF_LEFTDOWN);
    // Six equal steps, with the multiplication before the division so that no step is lost to
    // rounding. For a 30-pixel distance the moves land 5, 10, ... 30 pixels down, and the last one
    // already reaches the target row.
    for (int step = 1; step <= 6; ++step)
        MouseAt({from.X, from.Y + (to.Y - from.Y) * step / 6}, 0);
    MouseAt(to, MOUSEEVENTF_LEFTUP);
    // Lets the drop and end-of-drag messages arrive before the caller checks.
    Pump(50);
}

TEST(ControlsCom, DraggingARowOntoAnotherRowDropsOnce) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    lv->SetRowSelect(true);
    for (int i = 0; i < 5; ++i)
        lv->Items()->Add()->SetCaption(L"Ящик " + std::to_wstring(i));
    lv->SetDragMode(dmAutomatic);
    DragRecord rec;
    // x and y are in the view's client coordinates, so GetItemAt finds the row under the mouse.
    // Only a drag coming from this view is accepted.
    lv->OnDragOver = [&](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        rec.states.push_back(state);
        TListItem* item = lv->GetItemAt(x, y);
        rec.overRows.push_back(item ? item->Index() : -1);
        accept = source == lv;
    };
    lv->OnDragDrop = [&](TObject* sender, TObject* source, int x, int y) {
        ++rec.drops;
        TListItem* item = static_cast<TListView*>(sender)->GetItemAt(x, y);
        rec.dropRow = item ? item->Index() : -1;
        rec.dropSource = source;
    };
    lv->Update();
    DragRowZeroToRowTwo(lv);
    EXPECT_EQ(rec.drops, 1);
    EXPECT_EQ(rec.dropRow, 2);
    EXPECT_EQ(rec.dropSource, lv);
    ASSERT_FALSE(rec.states.empty());
    // The first state reported must be dsDragEnter, and the last OnDragOver must have been over
    // row 2, where the drop lands.
    EXPECT_EQ(rec.states.front(), dsDragEnter);
    EXPECT_EQ(rec.overRows.back(), 2);
    EXPECT_FALSE(lv->Dragging());
    // The mouse capture is given up once the drag has ended.
    EXPECT_NE(GetCapture(), lv->Handle());
}

TEST(ControlsCom, ARefusedOrManualDragDropsNothing) {
    struct Case {
        const char* name;
        TDragMode mode;
        bool accept;
    };
    // "refused": an automatic drag whose target says no. "manual": no drag starts at all, so
    // OnDragOver must never run, although it would accept.
    for (const Case& c : {Case{"refused", dmAutomatic, false}, Case{"manual", dmManual, true}}) {
        SCOPED_TRACE(c.name);
        auto form = ShownComForm();
        TListView* lv = ReportView(form.get());
        for (int i = 0; i < 5; ++i)
            lv->Items()->Add()->SetCaption(L"Ящик " + std::to_wstring(i));
        lv->SetDragMode(c.mode);
        int overs = 0, drops = 0;
        lv->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
            ++overs;
            accept = c.accept;
        };
        lv->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
        lv->Update();
        DragRowZeroToRowTwo(lv);
        EXPECT_EQ(drops, 0);
        // OnDragOver runs only in the automatic case.
        EXPECT_EQ(overs > 0, c.mode == dmAutomatic);
        EXPECT_FALSE(lv->Dragging());
    }
}

TEST(ControlsCom, ListItemsMirrorIntoTheWindowAndSurviveRecreation) {
    auto form = ShownComForm();
    auto* lv = new TListView(form.get());
    lv->SetViewStyle(vsReport);
    lv->Columns()->Add()->SetCaption(L"A");
    lv->Columns()->Add()->SetCaption(L"B");
    // This item is created before the view has a parent, so before it has a window; the read below
    // shows that it still reaches the window.
    TListItem* a = lv->Items()->Add();  // before the window
    a->SetCaption(L"first");
    a->SubItems()->Add(L"1");
    lv->SetParent(form.get());
    lv->SetCheckboxes(true);
    TListItem* b = lv->Items()->Add();
    b->SetCaption(L"second");
    b->SubItems()->Add(L"2");
    b->SetChecked(true);
    b->SetSelected(true);
    wchar_t buf[32] = {};
    // Reads row 0's sub-item 1 straight from the window.
    ListView_GetItemText(lv->Handle(), 0, 1, buf, 32);
    EXPECT_STREQ(buf, L"1");
    EXPECT_EQ(lv->Selected(), b);
    EXPECT_EQ(lv->ItemIndex(), 1);
    a->SubItems()->Strings(0);
    // After Clear, the window's sub-item text for row 0 is empty too.
    a->SubItems()->Clear();
    ListView_GetItemText(lv->Handle(), 0, 1, buf, 32);
    EXPECT_STREQ(buf, L"");
    lv->SetShowColumnHeaders(false);  // a new window
    // After the new window, the row count, the check marks and the selected index are all restored
    // from the items.
    EXPECT_EQ(ListView_GetItemCount(lv->Handle()), 2);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_EQ(lv->ItemIndex(), 1);
    // Deleting row 0 renumbers b to 0 in the items and in the window alike.
    lv->Items()->Delete(0);
    EXPECT_EQ(b->Index(), 0);
    ListView_GetItemText(lv->Handle(), 0, 0, buf, 32);
    EXPECT_STREQ(buf, L"second");
    // A positive height shows that b still has its place in the new window.
    EXPECT_GT(b->DisplayRect(drBounds).Height(), 0);
}

// A sub-item's image is the native sub-item's iImage; the first one set turns the view's sub-item images on, and it
// survives a new window.
TEST(ControlsCom, SubItemImagesMirrorIntoTheWindow) {
    auto form = ShownComForm();
    TListView* lv = ReportView(form.get());
    TListItem* a = lv->Items()->Add();
    a->SetCaption(L"first");
    a->SubItems()->Add(L"1");
    a->SubItems()->Add(L"2");
    // An image never set reads -1, and so does sub-item 7, which is past the item's two sub-items.
    EXPECT_EQ(a->SubItemImages(0), -1);
    EXPECT_EQ(ListView_GetExtendedListViewStyle(lv->Handle()) & LVS_EX_SUBITEMIMAGES, 0u);
    // Sub-item 1 is the native sub-item 2, because native sub-item 0 is the caption; this is why
    // native(2) is read below.
    a->SetSubItemImages(1, 3);
    EXPECT_EQ(a->SubItemImages(1), 3);
    EXPECT_EQ(a->SubItemImages(0), -1);
    EXPECT_EQ(a->SubItemImages(7), -1);
    auto native = [&](int sub) {
        LVITEMW it{};
        it.mask = LVIF_IMAGE;
        it.iItem = 0;
        it.iSubItem = sub;
        SendMessageW(lv->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        return it.iImage;
    };
    // The first image set turned LVS_EX_SUBITEMIMAGES on, which was off before.
    EXPECT_NE(ListView_GetExtendedListViewStyle(lv->Handle()) & LVS_EX_SUBITEMIMAGES, 0u);
    EXPECT_EQ(native(2), 3);
    lv->SetShowColumnHeaders(false);  // a new window
    EXPECT_NE(ListView_GetExtendedListViewStyle(lv->Handle()) & LVS_EX_SUBITEMIMAGES, 0u);
    EXPECT_EQ(native(2), 3);
    // Setting -1 clears the native image as well.
    a->SetSubItemImages(1, -1);
    EXPECT_EQ(native(2), -1);
}

TEST(ControlsCom, TreeNodeOperationsAndExpansion) {
    auto form = ShownComForm();
    auto* tv = new TTreeView(form.get());
    TTreeNodes* nodes = tv->Items();
    // Built partly before the window and partly after. Add(inbox, ...) adds a sibling after inbox
    // and AddChildFirst puts first before work, giving this order: inbox 0, first 1, work 2, deep
    // 3, home 4, sent 5.
    TTreeNode* inbox = nodes->Add(nullptr, L"Входящие");  // before the window
    TTreeNode* work = nodes->AddChild(inbox, L"Работа");
    TTreeNode* home = nodes->AddChild(inbox, L"Дом");
    tv->SetParent(form.get());
    tv->SetBounds(0, 0, 300, 300);
    TTreeNode* sent = nodes->Add(inbox, L"Отправленные");
    TTreeNode* first = nodes->AddChildFirst(inbox, L"Важное");
    TTreeNode* deep = nodes->AddChild(work, L"Проект");

    EXPECT_EQ(nodes->Count(), 6);
    EXPECT_EQ(inbox->Count(), 3);
    EXPECT_EQ(inbox->Item(0), first);
    EXPECT_EQ(work->Parent(), inbox);
    EXPECT_EQ(deep->Level(), 2);
    EXPECT_TRUE(inbox->HasChildren());
    EXPECT_FALSE(home->HasChildren());
    EXPECT_EQ(first->GetNextSibling(), work);
    EXPECT_EQ(home->GetPrevSibling(), work);
    EXPECT_EQ(sent->AbsoluteIndex(), 5);
    EXPECT_EQ(nodes->Item(3), deep);
    EXPECT_EQ(home->Index(), 2);

    // Collapsed: the next visible node after the inbox is the next top node.
    std::vector<std::wstring> log;
    // Every expansion is logged, and only home is refused.
    tv->OnExpanding = [&](TObject*, TTreeNode* n, bool& allow) {
        log.push_back(L"expanding " + n->Text());
        allow = n != home;
    };
    tv->OnExpanded = [&](TObject*, TTreeNode* n) { log.push_back(L"expanded " + n->Text()); };
    EXPECT_EQ(inbox->GetNextVisible(), sent);
    // Expanding with false leaves work collapsed, so home is the next visible node after it.
    inbox->Expand(false);
    EXPECT_TRUE(inbox->Expanded());
    EXPECT_EQ(TreeView_GetItemState(tv->Handle(), inbox->ItemId(), TVIS_EXPANDED) & TVIS_EXPANDED,
              static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(inbox->GetNextVisible(), first);
    EXPECT_EQ(work->GetNextVisible(), home);  // "Работа" itself is still collapsed
    EXPECT_EQ(sent->GetPrevVisible(), home);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"expanding Входящие", L"expanded Входящие"}));
    // A click on the button of a collapsed node expands it through the system.
    const TRect r = work->DisplayRect(true);
    // r is work's text rectangle. A double click 2 pixels inside its top-left corner expands work
    // through the control, and the test waits for that.
    SendMessageW(tv->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.Left + 2, r.Top + 2));
    EXPECT_TRUE(PumpUntil([&] { return work->Expanded(); }));
    // Selection and its events.
    TTreeNode* changed = nullptr;
    tv->OnChange = [&](TObject*, TTreeNode* n) { changed = n; };
    // Selecting through the control itself raises OnChange. deep is visible because work is now
    // expanded.
    SendMessageW(tv->Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(deep->ItemId()));
    EXPECT_EQ(changed, deep);
    EXPECT_EQ(tv->Selected(), deep);
    // r was taken before the selection changed and still finds work.
    EXPECT_EQ(tv->GetNodeAt(r.Left + 2, r.Top + 2), work);
    // Text changes reach the window; deleting a subtree raises OnDeletion for each node.
    home->SetText(L"Семья");
    wchar_t buf[32] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = home->ItemId();
    it.pszText = buf;
    it.cchTextMax = 32;
    SendMessageW(tv->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ(buf, L"Семья");
    std::vector<std::wstring> deleted;
    tv->OnDeletion = [&](TObject*, TTreeNode* n) { deleted.push_back(n->Text()); };
    // OnDeletion is already set, yet only the two nodes deleted below are logged, so building the
    // new window raises no OnDeletion.
    tv->SetShowLines(false);  // a new window: expansion and selection come back
    EXPECT_TRUE(work->Expanded());
    EXPECT_EQ(tv->Selected(), deep);
    work->Delete();
    // The child is reported before its parent: "Проект", then "Работа".
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"Проект", L"Работа"}));
    // Six nodes less the two in work's subtree leave 4, in the items and in the window alike.
    EXPECT_EQ(nodes->Count(), 4);
    EXPECT_EQ(TreeView_GetCount(tv->Handle()), 4u);
    nodes->Clear();
    EXPECT_EQ(TreeView_GetCount(tv->Handle()), 0u);
}

TEST(ControlsCom, TreeCustomDrawColoursTheNode) {
    auto form = ShownComForm();
    auto* tv = new TTreeView(form.get());
    tv->SetParent(form.get());
    tv->SetBounds(0, 0, 300, 200);
    TTreeNode* a = tv->Items()->Add(nullptr, L"Важное");
    tv->Items()->Add(nullptr, L"Прочее");
    tv->OnCustomDrawItem = [&](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState, bool&) {
        if (node == a)
            sender->Canvas()->Brush()->SetColor(TColor(0x0000C0FF));
    };
    tv->Invalidate();
    tv->Update();
    Pump(100);
    // The pixel 1 in from the corner of the node's text rectangle lies inside the node's coloured
    // background.
    const TRect r = a->DisplayRect(true);
    const TPoint p = tv->ClientToScreen({r.Left + 1, r.Top + 1});
    EXPECT_EQ(ScreenPixel(p.X, p.Y), static_cast<COLORREF>(RGB(0xFF, 0xC0, 0x00)));
}

TEST(ControlsCom, PageControlSwitchesPagesWithEvents) {
    auto form = ShownComForm();
    auto* pc = new TPageControl(form.get());
    pc->SetParent(form.get());
    pc->SetBounds(10, 10, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (const wchar_t* c : {L"Общие", L"Ящики", L"Звуки"}) {
        auto* s = new TTabSheet(form.get());
        s->SetCaption(c);
        // The first sheet placed becomes the active page, and the other sheets stay hidden.
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_TRUE(IsWindowVisible(sheets[0]->Handle()));
    EXPECT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(TabCtrl_GetItemCount(pc->Handle()), 3);
    // The page fills the tab control's display area.
    RECT display{0, 0, pc->Width(), pc->Height()};
    // With FALSE, TabCtrl_AdjustRect shrinks the control's own rectangle to its display area, and
    // the page's bounds must equal that area.
    TabCtrl_AdjustRect(pc->Handle(), FALSE, &display);
    EXPECT_EQ(sheets[0]->BoundsRect(), (TRect{display.left, display.top, display.right, display.bottom}));

    std::vector<std::wstring> log;
    bool allow = false;
    // Logs the page still active and allows the switch only when allow is set.
    pc->OnChanging = [&](TObject*, bool& a) {
        log.push_back(L"changing " + pc->ActivePage()->Caption());
        a = allow;
    };
    pc->OnChange = [&](TObject*) { log.push_back(L"change " + pc->ActivePage()->Caption()); };
    auto clickTab = [&](int tab) {
        const TRect r = pc->TabRect(tab);
        ClickAt(pc->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
        Pump(100);
    };
    // The refused click logs "changing Общие" and nothing else, and the tab control's own
    // selection stays on tab 0.
    clickTab(2);  // refused
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_EQ(TabCtrl_GetCurSel(pc->Handle()), 0);
    allow = true;
    trelm_test::SkipDoubleClickTime();  // a second click at once would be a double click
    clickTab(2);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    EXPECT_TRUE(IsWindowVisible(sheets[2]->Handle()));
    EXPECT_FALSE(IsWindowVisible(sheets[0]->Handle()));
    // One "changing" from the refused click, one from the allowed click, then a single "change"
    // naming the new page.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"changing Общие", L"changing Общие", L"change Звуки"}));
    // Setting ActivePage raises no events; hiding a tab keeps the others in order.
    log.clear();
    pc->SetActivePage(sheets[1]);
    EXPECT_TRUE(log.empty());
    // Hiding tab 0 removes its tab, so sheet 1 becomes tab 0 and stays selected.
    sheets[0]->SetTabVisible(false);
    EXPECT_EQ(TabCtrl_GetItemCount(pc->Handle()), 2);
    EXPECT_EQ(sheets[1]->TabIndex(), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(pc->Handle()), 0);
    // Deleting the active sheet makes sheets[2] active. PageCount is 2 because the hidden sheet
    // still counts as a page.
    delete sheets[1];
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
}

TEST(ControlsCom, UpDownStepsItsAssociateAndAsksFirst) {
    auto form = ShownComForm();
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    auto* ud = new TUpDown(form.get());
    ud->SetParent(form.get());
    ud->SetMin(0);
    ud->SetMax(10);
    ud->SetIncrement(2);
    ud->SetPosition(4);
    // The associate shows the position at once: "4".
    ud->SetAssociate(edit);
    std::vector<TUDBtnType> clicks;
    bool allow = true;
    ud->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
    ud->OnChanging = [&](TObject*, bool& a) { a = allow; };
    EXPECT_EQ(edit->Text(), L"4");
    RECT r;
    GetClientRect(ud->Handle(), &r);
    auto press = [&](bool up) {
        // The up press lands 2 pixels below the top at mid-width, the down press 2 pixels above
        // the bottom.
        const LPARAM at = MAKELPARAM(r.right / 2, up ? 2 : r.bottom - 2);
        SendMessageW(ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(ud->Handle(), WM_LBUTTONUP, 0, at);
    };
    // Increment 2: one up press goes from 4 to 6, two down presses go from 6 to 4 to 2, and the
    // clicks are reported as btNext, btPrev, btPrev.
    press(true);
    EXPECT_EQ(ud->Position(), 6);
    EXPECT_EQ(edit->Text(), L"6");
    press(false);
    press(false);
    EXPECT_EQ(ud->Position(), 2);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev, btPrev}));
    allow = false;
    // With OnChanging refusing, the position stays at 2.
    press(true);
    EXPECT_EQ(ud->Position(), 2);
}

}  // namespace

namespace {

// A drag's events and the cursor it showed, per list view row drag.
struct DragEnds {
    // OnStartDrag adds 1 when the sender is the view and 100 otherwise, so a wrong sender shows as
    // a count far from the one expected.
    int starts = 0;
    std::vector<TObject*> targets;
    // The first OnDragOver is skipped; the cursor is recorded from the second call on, once an
    // answer to accept has been given.
    std::vector<HCURSOR> cursors;  // the cursor seen at each move after the first over the target
};

}  // namespace

// The source hears of its drag's start and end (dropped on its target, or refused: no target), an accepting target
// shows the source's DragCursor (crNoDrop where nothing accepts), and a control of kind dkDock starts no drag.
TEST(ControlsCom, ADragTellsItsSourceOfStartAndEndAndShowsItsCursor) {
    struct Case {
        const char* name;
        TDragKind kind;
        bool accept;
        int starts;
        bool dropped;
        const wchar_t* cursor;  // the cursor over the target, nullptr: none looked at
    };
    // The accepted case expects IDC_HAND, which crHandPoint was set to as the DragCursor. The
    // refused case expects IDC_NO. The dock kind starts no drag, so no cursor is looked at.
    const Case cases[] = {
        {"accepted", dkDrag, true, 1, true, IDC_HAND},
        {"refused", dkDrag, false, 1, false, IDC_NO},
        {"dock kind", dkDock, true, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = ShownComForm();
        TListView* lv = ReportView(form.get());
        for (int i = 0; i < 5; ++i)
            lv->Items()->Add()->SetCaption(L"Ящик " + std::to_wstring(i));
        lv->SetDragMode(dmAutomatic);
        lv->SetDragKind(c.kind);
        lv->SetDragCursor(crHandPoint);
        DragEnds rec;
        int overs = 0;
        lv->OnStartDrag = [&](TObject* sender) { rec.starts += sender == lv ? 1 : 100; };
        lv->OnEndDrag = [&](TObject* sender, TObject* target, int, int) {
            EXPECT_EQ(sender, lv);
            rec.targets.push_back(target);
        };
        lv->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
            if (overs++ > 0)
                rec.cursors.push_back(GetCursor());
            accept = c.accept;
        };
        lv->Update();
        DragRowZeroToRowTwo(lv);
        EXPECT_EQ(rec.starts, c.starts);
        if (c.starts == 0) {
            EXPECT_TRUE(rec.targets.empty());
            EXPECT_EQ(overs, 0);
        } else {
            ASSERT_EQ(rec.targets.size(), 1u);
            // The target reported to OnEndDrag is the view when the drop was accepted and nullptr
            // when it was refused.
            EXPECT_EQ(rec.targets[0], c.dropped ? static_cast<TObject*>(lv) : nullptr);
        }
        if (c.cursor) {
            ASSERT_FALSE(rec.cursors.empty());
            // LoadCursorW with a null instance returns the system's shared cursor handle, so a
            // plain handle comparison holds.
            EXPECT_EQ(rec.cursors.back(), LoadCursorW(nullptr, c.cursor));
        }
        EXPECT_FALSE(lv->Dragging());
    }
}

// With RightClickSelect a real right click on a node selects it; without, the selection stays where it was.
TEST(ControlsCom, ARightClickSelectsTheNodeOnlyWithRightClickSelect) {
    for (const bool select : {true, false}) {
        SCOPED_TRACE(select ? "on" : "off");
        auto form = ShownComForm();
        auto* tv = new TTreeView(form.get());
        tv->SetParent(form.get());
        tv->SetBounds(0, 0, 300, 300);
        TTreeNode* first = tv->Items()->Add(nullptr, L"Входящие");
        TTreeNode* second = tv->Items()->Add(nullptr, L"Отправленные");
        // The first node is selected beforehand, so a right click that selects nothing leaves it
        // selected.
        tv->SetSelected(first);
        tv->SetRightClickSelect(select);
        tv->Update();
        // The focus goes to the form, so the view gaining the focus can signal that it has handled
        // the click.
        SetFocus(form->Handle());
        const TRect r = second->DisplayRect(true);
        const TPoint p = tv->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2});
        // Keeps this click from joining the previous loop's click into a double click.
        trelm_test::SkipDoubleClickTime();
        // Press and release in one batch: the tree view follows a right press in a loop of its own until the release.
        SetCursorPos(p.X, p.Y);
        INPUT in[3] = {};
        for (INPUT& i : in) {
            i.type = INPUT_MOUSE;
            i.mi.time = trelm_test::InputTime();
        }
        in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
        in[1].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        in[2].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        // All three events go in one batch, so the release is already queued while the view
        // follows the right press.
        SendInput(3, in, sizeof(INPUT));
        // The view takes the focus when it has handled the click.
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == tv->Handle(); }, 3000));
        Pump(20);
        EXPECT_EQ(tv->Selected(), select ? second : first);
    }
}

// OnEditing decides whether an in-place edit of an item's caption starts.
TEST(ControlsCom, OnEditingMayKeepAnItemEditFromStarting) {
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        auto form = ShownComForm();
        TListView* lv = ReportView(form.get());
        lv->Items()->Add()->SetCaption(L"Ящик 0");
        lv->Items()->Add()->SetCaption(L"Ящик 1");
        TListItem* asked = nullptr;
        lv->OnEditing = [&](TObject* sender, TListItem* item, bool& allowEdit) {
            EXPECT_EQ(sender, lv);
            asked = item;
            allowEdit = allow;
        };
        // The list view must have the focus before LVM_EDITLABELW can start an edit.
        SetFocus(lv->Handle());
        // The message returns the edit control's handle, or null when OnEditing refused.
        HWND edit = reinterpret_cast<HWND>(SendMessageW(lv->Handle(), LVM_EDITLABELW, 1, 0));
        Pump(20);
        EXPECT_EQ(asked, lv->Items()->Item(1));
        EXPECT_EQ(edit != nullptr, allow);
        if (edit)
            SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        Pump(20);
    }
}
