// The application button and menu and the menu pages on real windows of the shared skinned host: the built-in item
// layout, the scroll bar, presses and releases, Enter, hover rules, the Escape taken from the message chain only
// while the menu is open, Alt/F10 through the skinned form, the page width rule, the page's arrows and background,
// and the Office look of the form's caption with a ribbon.
#include "RibbonSupport.h"

#include "classlib/Forms.h"
#include "classlib/ImgList.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/form/QuickButtons.h"
#include "skin/pixels/SkinUtils.h"

namespace {

using namespace ribbontest;

// Builds menus on the shared host's form and reads their layout, hit tests, focus and painted
// pixels through the RibbonFixture helpers.
class AppMenu : public RibbonFixture {
  protected:
    // A ribbon with Commands command items and Pages page items (pages first) in a menu.
    TbsAppMenu* Menu(TbsRibbon* R, int Pages, int Commands) {
        // The menu is created with the host form as owner and parent, so its window lives on that
        // form.
        auto* m = new TbsAppMenu(host_->form);
        owned_.insert(owned_.begin(), m);  // freed after the ribbon
        m->SetParent(host_->form);
        R->SetAppMenu(m);
        for (int i = 0; i < Pages; ++i) {
            TbsAppMenuItem* it = m->Items()->Add();
            it->SetCaption(L"Страница " + std::to_wstring(i));
            // Every page item gets its own page from CreatePage.
            it->SetPage(m->CreatePage());
        }
        for (int i = 0; i < Commands; ++i)
            m->Items()->Add()->SetCaption(L"Команда " + std::to_wstring(i));
        // Starts with no active page, so each test chooses the selection itself.
        m->SetActivePage(nullptr);
        // The window must exist before layout, hit tests or posted keys reach it.
        m->HandleNeeded();
        return m;
    }
    // The menu laid out at its size.
    void Layout(TbsAppMenu* M) {
        // Painting lays out the items; ItemRect values are only read after this.
        PaintInto(M->Width(), M->Height(), [M](HDC dc) { M->PaintTo(dc, 0, 0); });
    }
    // The host skin's object record named Name, nullptr when none.
    TbsDataSkinObject* Record(const wchar_t* Name) {
        // Linear search by IDName that returns the first match.
        for (const auto& r : host_->data->ObjectList)
            if (r->IDName == Name)
                return r.get();
        return nullptr;
    }
    // The caption record in an Office look: its background the system-menu button's inactive cell of the button
    // picture, its Office text in Colour (the form takes it at its next skin change).
    TbsDataSkinCaption* OfficeCaption(COLORREF Colour) {
        // The record must be a caption record; otherwise nothing is changed and nullptr is
        // returned.
        auto* cap = dynamic_cast<TbsDataSkinCaption*>(Record(L"caption"));
        if (cap) {
            cap->ActivePictureIndex = 0;
            cap->OfficeBGRect = TRect{48, 48, 64, 64};
            // Active and inactive Office text get the same colour, so either state of the form
            // shows it.
            cap->OfficeActiveFontColor = cap->OfficeFontColor = static_cast<int>(Colour);
        }
        return cap;
    }
    // A ribbon on the host with a skinned application menu of one page and one command.
    TbsRibbon* RibbonWithMenu() {
        TbsRibbon* r = MakeRibbon({L"Главная"});
        // Giving the menu the host's skin data makes it use the skinned look.
        Menu(r, 1, 1)->SetSkinData(host_->data);
        return r;
    }
    // The frame painted with the ribbon R linked to the form or not, and with its application menu open (closed again
    // after).
    std::unique_ptr<TBitmap> FrameWith(TbsRibbon* R, bool Linked, bool AppMenuOpen) {
        // Linking or unlinking the ribbon switches the form between the Office look and its own
        // frame.
        host_->skinForm->SetSkinRibbon(Linked ? R : nullptr);
        // The menu is opened only for this paint and closed again after, so the next case starts
        // closed.
        if (AppMenuOpen)
            R->ShowAppMenu();
        auto frame = Frame();
        if (AppMenuOpen)
            R->HideAppMenu(nullptr);
        return frame;
    }
    // The host's frame as its skinned form paints it: the whole window, or its top Rows rows.
    std::unique_ptr<TBitmap> Frame(int Rows = 0) {
        RECT wr;
        GetWindowRect(host_->form->Handle(), &wr);
        // Rows > 0 crops the painted frame to its top rows; the whole non-client area is still
        // painted into it.
        return PaintInto(wr.right - wr.left, Rows > 0 ? Rows : wr.bottom - wr.top,
                         [this](HDC dc) { host_->skinForm->PaintNCSkin(dc); });
    }
};

TEST_F(AppMenu, BuiltInItemLayout) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 2, 2);
    m->SetItemWidth(160);
    Layout(m);
    // With two page items first, item 0 runs from 30 to 65 (35 high) and item 1 starts 8 below.
    EXPECT_EQ(m->Items()->Items(0)->ItemRect, (TRect{0, 30, 160, 65})) << "the first page item at y 30";
    EXPECT_EQ(m->Items()->Items(1)->ItemRect.Top, 65 + 8);
    // Item 1 ends at 73 + 35 = 108, and the first command item starts 8 lower at 116.
    EXPECT_EQ(m->Items()->Items(2)->ItemRect, (TRect{8, 116, 152, 144})) << "28 high, from 8 to ItemWidth - 8";
    EXPECT_EQ(m->Items()->Items(3)->ItemRect.Height(), 28);
    m->SetItemWidth(50);
    // The item width has a minimum of 100.
    EXPECT_EQ(m->ItemWidth(), 100);
}

TEST_F(AppMenu, TenCommandItemsNeedABarOnlyWhenTheyDoNotFit) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 0, 10);
    // 200 high is too little for ten 28-high items starting at 7, which run to 287.
    m->SetBounds(0, 120, 300, 200);
    m->UpdateScrollInfo();
    ASSERT_NE(m->ScrollBar(), nullptr);
    EXPECT_EQ(m->ScrollBar()->Min(), 0);
    EXPECT_EQ(m->ScrollBar()->Max(), 288);
    EXPECT_EQ(m->ScrollBar()->PageSize(), 200);
    m->ScrollBar()->SetPosition(40);
    // The bar's position is the menu's scroll offset.
    EXPECT_EQ(m->ScrollOffset(), 40);
    Layout(m);
    // Items move up by the offset: item 0's top of 7 becomes -33.
    EXPECT_EQ(m->Items()->Items(0)->ItemRect.Top, 7 - 40);
    m->SetBounds(0, 0, 300, 300);
    // A 300-high client holds all 287 rows, so the bar is removed.
    EXPECT_EQ(m->ScrollBar(), nullptr) << "everything fits at 300";
}

TEST_F(AppMenu, KeysScrollJustEnoughToShowTheSelectedItem) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 0, 40);
    m->SetBounds(0, 120, 300, 200);
    m->UpdateScrollInfo();
    ASSERT_NE(m->ScrollBar(), nullptr);
    // Selecting items one by one must keep each selected item fully inside the 200 rows.
    for (int i = 0; i < 12; ++i) {
        m->SetItemIndex(i);
        Layout(m);
        const TRect rc = m->Items()->Items(i)->ItemRect;
        EXPECT_GE(rc.Top, 0) << i;
        EXPECT_LE(rc.Bottom, 200) << i;
    }
    // Item 11 ends at 7 + 12 * 28 = 343, so the offset is 343 - 200 = 143.
    EXPECT_EQ(m->ScrollOffset(), 7 + 12 * 28 - 200) << "the last one selected ends at the bottom";
    m->SetItemIndex(3);
    Layout(m);
    // Going back to an item above the view scrolls only until its top is at 0.
    EXPECT_EQ(m->Items()->Items(3)->ItemRect.Top, 0) << "going back: it starts at the top";
}

TEST_F(AppMenu, PressesReleasesAndHover) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 0, 4);
    m->SetBounds(0, 30, 300, 200);
    int clicks = 0;
    for (int i = 0; i < 4; ++i)
        m->Items()->Items(i)->OnClick = [&](TObject*) { ++clicks; };
    // Item 2 stays laid out but can't be hovered or chosen; item 3 takes no space.
    m->Items()->Items(2)->SetEnabled(false);
    m->Items()->Items(3)->SetVisible(false);
    Layout(m);
    const TRect a = m->Items()->Items(0)->ItemRect, b = m->Items()->Items(1)->ItemRect;
    const TRect c = m->Items()->Items(2)->ItemRect;
    Mouse(m, WM_MOUSEMOVE, c.Left + 5, c.Top + 5);
    EXPECT_EQ(m->ItemActive(), -1) << "a disabled item is never hovered";
    EXPECT_FALSE(m->Items()->Items(2)->Active);
    Mouse(m, WM_LBUTTONDOWN, a.Left + 5, a.Top + 5, MK_LBUTTON);
    EXPECT_EQ(m->ItemIndex(), 0);
    // The press selects item 0, but a release over a different item runs neither command.
    Mouse(m, WM_LBUTTONUP, b.Left + 5, b.Top + 5);
    EXPECT_EQ(clicks, 0) << "a release over another command item runs nothing";
    // (250, 190) lies below the last visible item, so the selection is cleared.
    Mouse(m, WM_LBUTTONDOWN, 250, 190, MK_LBUTTON);
    EXPECT_EQ(m->ItemIndex(), -1) << "a press on empty space";
    m->SetItemIndex(0);
    // From item 0 the next usable item is 1; from 1 there is none, so FindNextItem and
    // FindLastItem both stay on 1.
    m->FindNextItem();
    EXPECT_EQ(m->ItemIndex(), 1);
    m->FindNextItem();
    EXPECT_EQ(m->ItemIndex(), 1) << "the disabled and the hidden items are skipped";
    m->FindLastItem();
    EXPECT_EQ(m->ItemIndex(), 1);
}

TEST_F(AppMenu, EnterClosesTheMenuThenRunsTheCommandWithTheRibbonAsSender) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 2);
    host_->skinForm->SetSkinRibbon(r);
    ASSERT_TRUE(FocusOn(r));
    bool visibleAtClick = true;
    TObject* sender = nullptr;
    // Records the sender and whether the menu was still visible when the command ran.
    m->Items()->Items(2)->OnClick = [&](TObject* s) {
        sender = s;
        visibleAtClick = m->Visible();
    };
    r->ShowAppMenu();
    ASSERT_TRUE(m->Visible());
    EXPECT_EQ(m->ItemIndex(), 0) << "the first item";
    // The menu opens directly below the application button, in the form's coordinates.
    EXPECT_EQ(m->Top(), r->GetAppButton()->Top() + r->Top() + r->GetAppButton()->Height());
    EXPECT_EQ(m->Width(), host_->form->ClientWidth());
    // Focus moves to the menu asynchronously, so messages are pumped until it arrives.
    EXPECT_TRUE(PumpUntil([m] { return GetFocus() == m->Handle(); }));
    PostKey(WM_KEYDOWN, VK_DOWN);
    PostKey(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(m->ItemIndex(), 2);
    // Enter on a command item closes the menu, runs the command and ends the ribbon's hook.
    PostKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(m->Visible());
    EXPECT_EQ(sender, r);
    EXPECT_FALSE(visibleAtClick) << "the menu closed first";
    EXPECT_FALSE(r->InAppHook());
}

TEST_F(AppMenu, EscapeIsTakenFromTheChainOnlyWhileTheMenuIsOpen) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 0, 2);
    host_->skinForm->SetSkinRibbon(r);
    ASSERT_TRUE(FocusOn(r));
    ASSERT_TRUE(PumpUntil([this] { return host_->skinForm->GetFormActive(); }));
    int earlier = 0;
    // A message filter registered before the menu opens counts every key press that passes it.
    const int filter = Application->AddOnMessage([&](MSG& Msg, bool&) {
        if (Msg.message == WM_KEYDOWN)
            ++earlier;
    });
    int escapesSeen = 0;
    // Wraps the menu's window procedure to count Escapes that reach it, then forwards each
    // message.
    auto saved = m->WindowProc;
    m->WindowProc = [&](TMessage& Msg) {
        if (Msg.Msg == WM_KEYDOWN && Msg.WParam == VK_ESCAPE)
            ++escapesSeen;
        saved(Msg);
    };
    r->ShowAppMenu();
    ASSERT_TRUE(PumpUntil([m] { return GetFocus() == m->Handle(); }));
    // While the menu is open the ribbon keeps its hook, which is what takes Escape first.
    EXPECT_TRUE(r->InAppHook());
    PostKey(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(earlier, 1) << "the earlier filter still gets the menu's other keys";
    EXPECT_EQ(m->ItemIndex(), 1);
    PostKey(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(m->Visible());
    EXPECT_EQ(escapesSeen, 0) << "the focused control never sees it";
    EXPECT_EQ(earlier, 1) << "nor the filters behind";
    EXPECT_FALSE(r->InAppHook());
    ASSERT_TRUE(FocusOn(m->Parent() ? static_cast<TWinControl*>(r) : r));
    // With the menu closed, Escape goes through the filter again.
    PostKey(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(earlier, 2) << "the chain as before";
    // Removes the filter and restores the window procedure so later tests see the usual chain.
    Application->RemoveOnMessage(filter);
    m->WindowProc = saved;
}

TEST_F(AppMenu, AltOrF10ClosesTheMenuAndFocusesTheRibbon) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 1);
    host_->skinForm->SetSkinRibbon(r);
    int closes = 0;
    r->OnMenuClose = [&](TObject*) { ++closes; };
    Mouse(r->GetAppButton(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    ASSERT_TRUE(m->Visible());
    EXPECT_TRUE(r->GetAppButton()->Down());
    // WM_SYSCOMMAND with SC_KEYMENU is what Alt and F10 send to a form.
    SendMessageW(host_->form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_FALSE(m->Visible());
    EXPECT_FALSE(r->GetAppButton()->Down());
    // OnMenuClose fires once for this close.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(PumpUntil([r] { return GetFocus() == r->Handle(); }));
}

TEST_F(AppMenu, TheAppButtonOpensAndClosesTheMenu) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 1);
    TbsAppButton* b = r->GetAppButton();
    // A press and release on the button opens the menu; the same again closes it.
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(m->Visible());
    Mouse(b, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Mouse(b, WM_LBUTTONUP, 5, 5);
    EXPECT_FALSE(m->Visible());
    // A press on a tab closes it too.
    r->ShowAppMenu();
    Shot(r);
    const TRect t = r->Tabs()->Items(0)->ItemRect;
    // A press and release on a tab also closes the menu.
    Mouse(r, WM_LBUTTONDOWN, t.Left + 4, t.Top + 4, MK_LBUTTON);
    Mouse(r, WM_LBUTTONUP, t.Left + 4, t.Top + 4);
    EXPECT_FALSE(m->Visible());
}

TEST_F(AppMenu, KeysOnTheAppButtonOpenTheMenuOrGoBackToTheRibbon) {
    TbsRibbon* r = MakeRibbon({L"Главная", L"Вид"});
    TbsAppMenu* m = Menu(r, 1, 1);
    ASSERT_TRUE(FocusOn(r));
    // Left on the first tab moves focus to the application button, and Right moves it back to the
    // ribbon.
    PostKey(WM_KEYDOWN, VK_LEFT);
    ASSERT_EQ(GetFocus(), r->GetAppButton()->Handle()) << "Left on the first tab";
    PostKey(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(GetFocus(), r->Handle());
    PostKey(WM_KEYDOWN, VK_LEFT);
    // Down on the button opens the menu and starts the ribbon's hook.
    PostKey(WM_KEYDOWN, VK_DOWN);
    EXPECT_TRUE(m->Visible());
    EXPECT_TRUE(r->InAppHook());
    r->HideAppMenu(nullptr);
    // Hiding the menu also clears the button's tracked state.
    EXPECT_FALSE(r->GetAppButton()->MenuTracked());
}

TEST_F(AppMenu, TabOnAPageItemFocusesItsFirstControlElseMovesOn) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 2, 1);
    host_->skinForm->SetSkinRibbon(r);
    ASSERT_TRUE(FocusOn(r));
    auto* b = new TbsSkinButton(host_->form);
    TbsAppMenuPage* p = m->Items()->Items(0)->Page();
    b->SetParent(p);
    b->SetBounds(5, 5, 80, 24);
    // The page's first control is the target of Tab from its item.
    p->SetFirstActiveControl(b);
    r->ShowAppMenu();
    ASSERT_TRUE(PumpUntil([m] { return GetFocus() == m->Handle(); }));
    PostKey(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), b->Handle());
    m->SetFocus();
    m->SetItemIndex(1);
    // Enter on page item 1, whose page has no first control, neither moves the selection nor
    // closes the menu.
    PostKey(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(m->ItemIndex(), 1) << "Enter on a page item without a first control does nothing";
    EXPECT_TRUE(m->Visible());
    // Tab on that item moves on to the next item.
    PostKey(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(m->ItemIndex(), 2);
    r->HideAppMenu(nullptr);
    // Deleting the control clears the page's reference to it.
    delete b;
    EXPECT_EQ(p->FirstActiveControl(), nullptr);
}

TEST_F(AppMenu, TheGripperResizesTheFormOnlyWithALinkedSizeableForm) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 0, 2);
    // Sends a hit test at a client point converted to screen coordinates, packed into LPARAM as
    // two WORDs.
    auto hit = [m](int X, int Y) {
        const TPoint p = m->ClientToScreen({X, Y});
        return SendMessageW(m->Handle(), WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
    };
    r->ShowAppMenu();
    ASSERT_TRUE(m->Visible());
    EXPECT_FALSE(m->CanShowGripper()) << "no skinned form linked";
    EXPECT_EQ(hit(m->Width() - 3, m->Height() - 3), HTCLIENT);
    host_->skinForm->SetSkinRibbon(r);
    ASSERT_NE(host_->form->BorderStyle(), bsSingle);
    EXPECT_TRUE(m->CanShowGripper());
    // Once the form is linked and sizeable, the 10 x 10 corner answers HTBOTTOMRIGHT, so dragging
    // there resizes the form.
    EXPECT_EQ(hit(m->Width() - 3, m->Height() - 3), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(m->Width() - 12, m->Height() - 3), HTCLIENT) << "10 by 10 only";
    r->HideAppMenu(nullptr);
}

// ---- Menu pages -----------------------------------------------------------------------------------------------------
TEST_F(AppMenu, PageWidthFollowsDefaultWidthInThePageArea) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 0);
    m->SetItemIndex(0);
    TbsAppMenuPage* p = m->Items()->Items(0)->Page();
    ASSERT_EQ(m->ActivePage(), p);
    m->SetBounds(0, 0, 625, 300);  // page area 625 - 100 - 25 = 500 wide
    p->SetDefaultWidth(300);
    // The page starts at the item column (x 100) and y 25, and is 300 - 50 = 250 high.
    EXPECT_EQ(p->Width(), 300);
    EXPECT_EQ(p->Left(), 100);
    EXPECT_EQ(p->Top(), 25);
    EXPECT_EQ(p->Height(), 250);
    m->SetBounds(0, 0, 375, 300);  // 250 wide
    // The default width is capped by the 250-wide page area.
    EXPECT_EQ(p->Width(), 250);
    p->SetDefaultWidth(50);
    // The page width has a minimum of 100.
    EXPECT_EQ(p->Width(), 100);
}

TEST_F(AppMenu, AScrollingPageMovesByItsClientHeightAndStopsAtTheEnd) {
    FakeSeam seam;
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 0);
    m->SetItemIndex(0);
    TbsAppMenuPage* p = m->Items()->Items(0)->Page();
    m->SetBounds(0, 0, 400, 250);  // page 200 high
    auto* child = new TbsSkinButton(host_->form);
    child->SetParent(p);
    // The child lies at y 380, well below the page's client height, so the page has something to
    // scroll.
    child->SetBounds(5, 380, 60, 20);
    // Scrolling is allowed here; the arrows still only show once SetCanScroll(true) is called.
    p->FStopScroll = false;
    p->GetScrollInfo();
    EXPECT_FALSE(p->Scroller().Buttons[1].Visible) << "CanScroll is off";
    p->SetCanScroll(true);
    ASSERT_TRUE(p->Scroller().Buttons[1].Visible);
    EXPECT_EQ(p->ClientHeight(), 176);
    seam.under = p->Handle();
    RECT wr;
    GetWindowRect(p->Handle(), &wr);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(wr.left + 30), static_cast<WORD>(wr.bottom - 4));
    // Simulates a click on the lower arrow in the non-client area: hit test, move, press, then a
    // client release at the same screen point.
    auto click = [&] {
        const LRESULT hit = SendMessageW(p->Handle(), WM_NCHITTEST, 0, at);
        ASSERT_EQ(hit, 120);
        SendMessageW(p->Handle(), WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), at);
        SendMessageW(p->Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
        const TPoint c = p->ScreenToClient({wr.left + 30, wr.bottom - 4});
        SendMessageW(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.X), static_cast<WORD>(c.Y)));
    };
    // One click scrolls by the client height of 176, from 380 to 204.
    click();
    EXPECT_EQ(child->Top(), 380 - 176);
    click();
    // The second click stops at the end, position 224, leaving the child at 156.
    EXPECT_EQ(child->Top(), 380 - 224) << "SMax - SPage + 1";
    EXPECT_EQ(p->Scroller().S.SPosition, 224);
}

TEST_F(AppMenu, APageIsWindowColouredWithoutMenuEntryElseTheEntrysClientPart) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 0);
    TbsAppMenuPage* p = m->Items()->Items(0)->Page();
    auto erase = [p] {
        return PaintInto(20, 20,
                         [p](HDC dc) { SendMessageW(p->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0); });
    };
    // Without skin data the page erases with the window colour; with the menu entry it uses that
    // entry's client part.
    EXPECT_EQ(Px(erase().get(), 5, 5), Sys(COLOR_WINDOW));
    m->SetSkinData(host_->data);
    ASSERT_NE(m->MenuEntry(), nullptr);
    EXPECT_EQ(Px(erase().get(), 5, 5), Legend("appmenu.skinrect.client"));
}

TEST_F(AppMenu, SkinnedLookFromTheMenuEntry) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 2, 2);
    m->SetSkinData(host_->data);
    m->SetBounds(0, 0, 300, 240);
    m->SetItemIndex(1);
    // PageOffset 10 moves the left edge from 100 to 110; the right is 300 - 100 - 10 - 25 = 165
    // and the bottom 240 - 50 = 190.
    EXPECT_EQ(m->GetPageBoundsRect(), (TRect{110, 25, 300 - 100 - 10 - 25, 240 - 50})) << "PageOffset 10";
    auto shot = PaintInto(300, 240, [m](HDC dc) { m->PaintTo(dc, 0, 0); });
    const TRect own = m->Items()->Items(1)->ItemRect;
    // In the skinned look a page item is as high as its picture.
    EXPECT_EQ(own.Height(), 30) << "the page item picture's height";
    EXPECT_EQ(Px(shot.get(), own.Left + 1, own.Top + 1), Legend("appmenu.pageitemactiverect"));
    const TRect other = m->Items()->Items(0)->ItemRect;
    const COLORREF column = static_cast<COLORREF>(host_->data->SkinColors()->cBtnShadow) & 0xFFFFFF;
    EXPECT_EQ(Px(shot.get(), other.Left + 1, other.Top + 1), column) << "not highlighted: the column";
    EXPECT_EQ(Px(shot.get(), 2, 235), column) << "no background picture: the skin's button shadow";
    const TRect page = m->GetPageRect();
    EXPECT_EQ(Px(shot.get(), page.Left - 2, page.Top + 10), Legend("appmenu.skinrect.left")) << "the page frame";
    m->SetItemIndex(2);
    shot = PaintInto(300, 240, [m](HDC dc) { m->PaintTo(dc, 0, 0); });
    const TRect cmd = m->Items()->Items(2)->ItemRect;
    // Command items are 24 high in this skin.
    EXPECT_EQ(cmd.Height(), 24);
    EXPECT_EQ(Px(shot.get(), cmd.Left + 1, cmd.Top + 1), Legend("appmenu.itemrect")) << "the selected command";
}

TEST_F(AppMenu, TheOpenMenuDrawsItsCaptionIntoTheFormsTitle) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 1, 1);
    m->SetSkinData(host_->data);
    host_->skinForm->SetSkinRibbon(r);
    EXPECT_FALSE(host_->skinForm->CanDrawAppMenuCaption()) << "the menu is closed";
    RECT wr;
    GetWindowRect(host_->form->Handle(), &wr);
    // The caption part lands in (6, 2) .. (106, band bottom) under the caption objects.
    auto captionPixels = [&] {
        auto frame =
            PaintInto(wr.right - wr.left, wr.bottom - wr.top, [this](HDC dc) { host_->skinForm->PaintNCSkin(dc); });
        return CountColour(frame.get(), {0, 0, 120, 20}, Legend("appmenu.captionrect"));
    };
    EXPECT_EQ(captionPixels(), 0);
    r->ShowAppMenu();
    ASSERT_TRUE(host_->skinForm->CanDrawAppMenuCaption());
    // The caption offset is the item column width plus the left offset: 100 + 6.
    EXPECT_EQ(host_->skinForm->GetAppMenuCaptionOffset(), 100 + 6);
    EXPECT_GT(captionPixels(), 200);
    auto frame =
        PaintInto(wr.right - wr.left, wr.bottom - wr.top, [this](HDC dc) { host_->skinForm->PaintNCSkin(dc); });
    // The caption part starts at x 6 and ends at 106, so pixels at 5 and 107 lie outside it.
    EXPECT_NE(Px(frame.get(), 5, 10), Legend("appmenu.captionrect")) << "moved right by CaptionLeftOffset";
    EXPECT_NE(Px(frame.get(), 107, 10), Legend("appmenu.captionrect")) << "as wide as the item column";
    r->HideAppMenu(nullptr);
    EXPECT_FALSE(host_->skinForm->CanDrawAppMenuCaption());
    EXPECT_EQ(captionPixels(), 0);
}

// A form with a ribbon takes the Office look from its skin: the caption's Office background over the top band (inside
// its outer pixel), the close button's Office rectangle and the title in the Office colour; without the ribbon the
// frame's own caption shows, and under the open application menu's caption neither the Office background nor the
// buttons it covers are drawn.
TEST_F(AppMenu, TheOfficeLookComesFromTheCaptionsOfficeRectangles) {
    auto* close = dynamic_cast<TbsDataSkinStdButton*>(Record(L"closebutton"));
    ASSERT_NE(OfficeCaption(RGB(1, 220, 2)), nullptr);
    ASSERT_NE(close, nullptr);
    // The close button's Office picture: the maximise button's normal cell.
    close->OfficeRect = TRect{0, 16, 16, 32};
    // The form takes the edited records only at its next skin change.
    host_->skinForm->ChangeSkinData();
    const COLORREF office = Legend("capbutton.sysmenubutton.inactive");
    TbsRibbon* r = RibbonWithMenu();
    struct Case {
        const char* name;
        bool ribbon, appMenu;
        bool officeBand;
        COLORREF closeColour;
        bool officeText;
        bool sysMenuDrawn;
    };
    // Each case gives what the frame shows: the Office band, the close button's colour, Office
    // text and whether the system menu button is drawn.
    const Case cases[] = {
        {"no ribbon", false, false, false, Legend("capbutton.closebutton.normal"), false, true},
        {"with the ribbon", true, false, true, Legend("capbutton.maxbutton.normal"), true, true},
        {"under the application menu's caption", true, true, false, Legend("capbutton.closebutton.normal"), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same ribbon is linked or unlinked for each case, with its menu opened only for that
        // paint.
        auto frame = FrameWith(r, c.ribbon, c.appMenu);
        const int W = frame->Width();
        // The band inside its outer pixel: corners of the caption row above the buttons.
        for (const TPoint p : {TPoint{2, 1}, TPoint{W - 3, 1}, TPoint{W / 2, 23}})
            EXPECT_EQ(Px(frame.get(), p.X, p.Y) == office, c.officeBand) << p.X << "," << p.Y;
        // The outermost pixel keeps the frame's own colour in every case.
        EXPECT_NE(Px(frame.get(), 0, 0), office) << "the outer pixel keeps the frame";
        const TRect cb = host_->skinForm->ObjectRect(L"closebutton");
        EXPECT_EQ(Px(frame.get(), (cb.Left + cb.Right) / 2, (cb.Top + cb.Bottom) / 2), c.closeColour);
        const TRect capRect = host_->skinForm->ObjectRect(L"caption");
        EXPECT_EQ(CountColour(frame.get(), capRect, RGB(1, 220, 2)) > 0, c.officeText);
        const TRect sys = host_->skinForm->ObjectRect(L"sysmenubutton");
        EXPECT_EQ(Px(frame.get(), (sys.Left + sys.Right) / 2, (sys.Top + sys.Bottom) / 2) ==
                      Legend("capbutton.sysmenubutton.normal"),
                  c.sysMenuDrawn);
    }
}

// The caption's quick buttons on a form with a ribbon: their captions take the caption's Office colour in the Office
// look (its own active colour without the ribbon), and under the open application menu's caption no quick button is
// drawn.
TEST_F(AppMenu, QuickButtonsTakeTheOfficeColourAndHideUnderTheAppMenuCaption) {
    constexpr COLORREF kOffice = RGB(1, 220, 2), kPlain = RGB(230, 5, 5), kImage = RGB(20, 20, 200);
    TbsDataSkinCaption* cap = OfficeCaption(kOffice);
    ASSERT_NE(cap, nullptr);
    cap->ActiveFontColor = static_cast<int>(kPlain);
    host_->skinForm->ChangeSkinData();
    // One solid 16 x 16 image in kImage, so the button's image is found by counting that colour.
    TImageList images(nullptr, 16, 16);
    {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(static_cast<TColor>(kImage));
        b.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images.Add(&b, nullptr);
    }
    // The quick button uses image 0 from this list.
    host_->skinForm->SetQuickImageList(&images);
    TbsQuickButtonItem* q = host_->skinForm->QuickButtons()->Add();
    q->SetImageIndex(0);
    q->SetCaption(L"Сохранить");
    TbsRibbon* r = RibbonWithMenu();
    struct Case {
        const char* name;
        bool ribbon, appMenu;
        COLORREF text;  // 0: no button drawn
    };
    const Case cases[] = {
        {"no ribbon", false, false, kPlain},
        {"with the ribbon", true, false, kOffice},
        {"under the application menu's caption", true, true, 0},
    };
    TRect shown;  // where the button lay while it was drawn
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = FrameWith(r, c.ribbon, c.appMenu);
        if (c.text) {
            ASSERT_FALSE(IsNullRect(q->ItemRect));
            shown = q->ItemRect;
            EXPECT_GT(CountColour(frame.get(), shown, kImage), 0);
            EXPECT_GT(CountColour(frame.get(), shown, c.text), 0);
            // The colour of the other look must be absent, so only one of the two caption colours
            // shows.
            EXPECT_EQ(CountColour(frame.get(), shown, c.text == kOffice ? kPlain : kOffice), 0);
            if (c.ribbon) {
                // What the user sees: the title bar in the Office look with its quick button.
                ctltest::Shot(Frame(shown.Bottom + 4).get(), L"ribbon_office_quickbutton");
            }
        } else {
            // The rectangle recorded by the earlier cases is where the button would be; in this
            // case neither its image nor its text may appear there.
            ASSERT_FALSE(IsNullRect(shown));
            EXPECT_EQ(CountColour(frame.get(), shown, kImage), 0);
            EXPECT_EQ(CountColour(frame.get(), shown, kOffice), 0);
        }
    }
    // Removes the quick button and the list so the shared host is left as before.
    host_->skinForm->QuickButtons()->Clear();
    host_->skinForm->SetQuickImageList(nullptr);
}

TEST_F(AppMenu, BuiltInLookMarksTheActivePageItem) {
    TbsRibbon* r = MakeRibbon({L"Главная"});
    TbsAppMenu* m = Menu(r, 2, 1);
    m->SetBounds(0, 0, 300, 200);
    m->SetItemIndex(1);
    auto shot = PaintInto(300, 200, [m](HDC dc) { m->PaintTo(dc, 0, 0); });
    const TRect a = m->Items()->Items(1)->ItemRect;
    // In the built-in look the active page's item uses the button face colour, other page items
    // the button shadow colour.
    EXPECT_EQ(Px(shot.get(), a.Left + 2, a.Top + 2), Sys(COLOR_BTNFACE)) << "the active page's item";
    const TRect o = m->Items()->Items(0)->ItemRect;
    EXPECT_EQ(Px(shot.get(), o.Left + 2, o.Top + 2), Sys(COLOR_BTNSHADOW)) << "another page item";
    // The rest of the item column below the items is also button shadow.
    EXPECT_EQ(Px(shot.get(), 150, 190), Sys(COLOR_BTNSHADOW));
}

}  // namespace
