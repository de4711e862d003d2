// A skinned MDI main form with real MDI children under Wine: the children's states together, the skinned scroll
// bars, tiling and cascading, the window menu and the tab bar driven with the real mouse, the ribbon's MDI buttons and
// the logo in the client window. One main form for the whole program (it is the application's main form); each test
// makes and frees its own children.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "SkinTestPaths.h"
#include "TestInput.h"
#include "WindowTestUtil.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "skin/controls/SkinMenuSpeedButton.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/mdi/SkinMDITabsBar.h"
#include "skin/menubar/MainMenuBar.h"
#include "skin/menus/SkinMenu.h"
#include "skin/ribbon/Ribbon.h"

namespace {

// Sends one mouse event with only its flags and time set, so the press or release lands wherever
// the cursor already is; callers place the cursor with SetCursorPos first.
void Mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.time = trelm_test::InputTime();
    SendInput(1, &in, sizeof(INPUT));
}

// A point of a control's client area on the screen.
POINT OnScreen(TWinControl* c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    return p;
}

// Puts the cursor on tab Index of Bar, DX pixels into it; its screen point.
POINT OnTab(TbsSkinMDITabsBar* Bar, int Index, int DX) {
    // Recomputes the tab rectangles before one is read, so the point follows the bar's current
    // bounds and tab count, for example right after a test's SetBounds.
    Bar->CalcObjectRects();
    const TRect r = Bar->Tabs(Index)->ObjectRect;
    const POINT p = OnScreen(Bar, r.Left + DX, r.Top + r.Height() / 2);
    SetCursorPos(p.x, p.y);
    // Gives the bar time to see the cursor arrive before the caller presses a button.
    Pump(30);
    return p;
}

std::wstring ClassOf(HWND w) {
    // The zeroed buffer makes a failed call return an empty name; names longer than 63 characters
    // come back cut.
    wchar_t buf[64] = {};
    GetClassNameW(w, buf, 64);
    return buf;
}

// The main form, its skin form, tab bar, window menu and skin data are made once and shared by
// every test, so each test must undo what it changes. Children are per test: each is kept with an
// Alive record, because a child may already have been freed by caFree or by the test itself.
class MDIForms : public ::testing::Test {
  protected:
    static inline TForm* main_ = nullptr;
    static inline TbsSkinForm* skin_ = nullptr;
    static inline TbsSkinMDITabsBar* bar_ = nullptr;
    static inline TMenuItem* window_ = nullptr;
    static inline TbsSkinData* data_ = nullptr;

    // The skin form and the tab bar are linked in both directions (SetSkinForm and SetMDITabsBar),
    // and the window menu is given before the form is shown.
    static void SetUpTestSuite() {
        SetCursorPos(5, 5);
        main_ = new TForm(nullptr);
        Application->SetMainForm(main_);
        main_->SetName(L"MDIHost");
        main_->SetFormStyle(fsMDIForm);
        main_->SetBorderStyle(bsSizeable);
        main_->SetBounds(10, 10, 840, 720);
        main_->SetCaption(L"MDI host");
        skin_ = new TbsSkinForm(main_);
        data_ = new TbsSkinData(main_);
        bar_ = new TbsSkinMDITabsBar(main_);
        bar_->SetName(L"TabsBar");
        bar_->SetAlign(alTop);
        bar_->SetParent(main_);
        bar_->SetSkinForm(skin_);
        skin_->SetMDITabsBar(bar_);
        window_ = new TMenuItem(main_);
        window_->SetCaption(L"&Window");
        main_->SetWindowMenu(window_);
        main_->Show();
        SetForegroundWindow(main_->Handle());
        Pump(150);
        // The work area made exactly 800 x 600.
        TRect A;
        // Grows or shrinks the form by the gap between the work area and 800 x 600. For example, a
        // 784 x 560 work area on the 840 x 720 form gives 856 x 760. Later tests rely on these
        // exact numbers.
        skin_->GetMDIWorkArea(A);
        main_->SetBounds(10, 10, main_->Width() + 800 - A.Width(), main_->Height() + 600 - A.Height());
        Pump(100);
    }
    static void TearDownTestSuite() {
        delete main_;
        main_ = nullptr;
        Pump(50);
    }

    void TearDown() override {
        // Deletes only children still alive: ones closed with caFree or deleted by the test are
        // gone, and deleting them again would free them twice.
        for (auto& c : children_)
            if ((*c.alive)())
                delete c.form;
        children_.clear();
        // Puts back every shared setting a test may change, so the next test starts from the state
        // SetUpTestSuite made.
        skin_->SetSkinData(nullptr);
        bar_->SetSkinData(nullptr);
        skin_->TileMode = tbHorizontal;
        bar_->SetShowCloseButtons(false);
        bar_->SetMinTabWidth(0);
        bar_->SetAlign(alTop);
        Pump(50);
    }

    TForm* NewChild(const std::wstring& name, int x = 10, int y = 10, int w = 240, int h = 160) {
        auto* f = new TForm(nullptr);
        f->SetName(name);
        f->SetFormStyle(fsMDIChild);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(x, y, w, h);
        f->SetCaption(name);
        // Each child gets its own skin form, owned by the child; Skin(f) finds it later.
        new TbsSkinForm(f);
        // caFree makes Close, Ctrl+F4 and the close buttons free the child, which is what the
        // Alive checks wait for.
        f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        // The Alive record is made before Show, so it already exists when showing the child starts
        // the skin form's work.
        children_.push_back({f, std::make_unique<Alive>(f)});
        f->Show();
        Pump(30);
        return f;
    }
    static TbsSkinForm* Skin(TForm* f) { return GetSkinFormComponent(f); }
    // False both for a freed child and for a form that NewChild did not make.
    bool Alive_(TForm* f) {
        for (auto& c : children_)
            if (c.form == f)
                return (*c.alive)();
        return false;
    }
    // HandleAllocated is checked first, so asking about a control never makes it create its
    // window.
    static bool Visible(TWinControl* c) { return c && c->HandleAllocated() && IsWindowVisible(c->Handle()); }
    static int ChildItems() {
        // Counts the window menu's items whose names contain _SKFCHILDITEM; the tests expect one
        // per shown child.
        int n = 0;
        for (int i = 0; i < window_->Count(); ++i)
            if (window_->Items(i)->Name().find(L"_SKFCHILDITEM") != std::wstring::npos)
                ++n;
        return n;
    }

    struct Child {
        TForm* form;
        std::unique_ptr<Alive> alive;
    };
    std::vector<Child> children_;
};

TEST_F(MDIForms, ChildrenLiveInTheClientWindow) {
    TForm* a = NewChild(L"ChildA");
    TForm* b = NewChild(L"ChildB");
    TForm* c = NewChild(L"ChildC");
    int clients = 0;
    HWND client = nullptr;
    // Scans the main form's direct children for the MDI client class, compared without case.
    for (HWND w = GetWindow(main_->Handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (_wcsicmp(ClassOf(w).c_str(), L"MDICLIENT") == 0) {
            ++clients;
            client = w;
        }
    ASSERT_EQ(clients, 1);
    EXPECT_EQ(client, main_->ClientHandle());
    int inside = 0;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == a->Handle() || w == b->Handle() || w == c->Handle())
            ++inside;
    EXPECT_EQ(inside, 3);
    EXPECT_TRUE(GetWindowLongPtrW(a->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLongPtrW(a->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(main_->MDIChildCount(), 3);
    EXPECT_EQ(main_->ActiveMDIChild(), c);
    // Next moves activation away from the child made last, which was the active one.
    main_->Next();
    Pump(30);
    EXPECT_NE(main_->ActiveMDIChild(), c);
    // The client window has no frame and lies below the tab bar.
    RECT cr{}, wr{};
    GetClientRect(client, &cr);
    GetWindowRect(client, &wr);
    // Client size equal to window size means the client window has no border.
    EXPECT_EQ(cr.right, wr.right - wr.left);
    EXPECT_EQ(cr.bottom, wr.bottom - wr.top);
    RECT br{};
    GetWindowRect(bar_->Handle(), &br);
    // With the bar aligned to the top, the client window starts exactly at the bar's bottom edge.
    EXPECT_EQ(wr.top, br.bottom);
}

TEST_F(MDIForms, MaximisingOneMaximisesAllAndRestoringOneRestoresAll) {
    TForm* a = NewChild(L"MaxA", 10, 10);
    TForm* b = NewChild(L"MaxB", 60, 60);
    TForm* fixed = NewChild(L"MaxFixed", 110, 110);
    // Without biMaximize this child must stay normal while the others maximise together.
    Skin(fixed)->SetBorderIcons(TbsBorderIcons{TbsBorderIcon::biSystemMenu, TbsBorderIcon::biMinimize});
    // Sent to the main form; the test expects 0 while no child is maximised and 1 while one is.
    EXPECT_EQ(SendMessageW(main_->Handle(), WM_MDIQUERYMAXIMIZED, 0, 0), 0);

    Skin(a)->SetWindowState(wsMaximized);
    Pump(50);
    EXPECT_EQ(Skin(a)->WindowState(), wsMaximized);
    EXPECT_EQ(Skin(b)->WindowState(), wsMaximized);
    EXPECT_EQ(Skin(fixed)->WindowState(), wsNormal);
    EXPECT_EQ(SendMessageW(main_->Handle(), WM_MDIQUERYMAXIMIZED, 0, 0), 1);
    EXPECT_TRUE(skin_->IsMDIChildMaximized());
    // A maximised child fills the work area without a frame; the asking child is the active one.
    EXPECT_EQ(a->BoundsRect(), (TRect{0, 0, 800, 600}));
    EXPECT_EQ(a->ClientWidth(), 800);
    EXPECT_EQ(main_->ActiveMDIChild(), a);
    // While a child is maximised, the frame caption reads the host caption, " - [", the child's
    // caption and "]".
    EXPECT_EQ(skin_->FrameCaption(), L"MDI host - [MaxA]");
    EXPECT_EQ(GetMDIChildSkinFormComponent2(), Skin(a));
    EXPECT_NE(GetMDIChildSkinFormComponent(), nullptr);
    EXPECT_NE(GetMDIChildSkinFormComponent(), Skin(fixed));

    // A child shown now comes up maximised.
    TForm* late = NewChild(L"MaxLate", 30, 30);
    EXPECT_EQ(Skin(late)->WindowState(), wsMaximized);

    // Restoring any one child restores all of them, including the child that came up maximised
    // after the others.
    Skin(b)->SetWindowState(wsNormal);
    Pump(50);
    for (TForm* f : {a, b, late})
        EXPECT_EQ(Skin(f)->WindowState(), wsNormal) << f->Name();
    // Back at the bounds NewChild gave it: left 10, top 10, 240 by 160, so right 250 and bottom
    // 170.
    EXPECT_EQ(a->BoundsRect(), (TRect{10, 10, 250, 170}));
    EXPECT_EQ(SendMessageW(main_->Handle(), WM_MDIQUERYMAXIMIZED, 0, 0), 0);
    EXPECT_EQ(skin_->FrameCaption(), L"MDI host");
    EXPECT_EQ(GetMDIChildSkinFormComponent(), nullptr);
}

TEST_F(MDIForms, MinimisingOneRestoresTheOthersAndActivatesTheNext) {
    TForm* a = NewChild(L"MinA", 10, 10);
    TForm* b = NewChild(L"MinB", 60, 60);
    TForm* c = NewChild(L"MinC", 110, 110);
    // Maximising c maximises a and b as well, which the next asserts check before minimising.
    Skin(c)->SetWindowState(wsMaximized);
    Pump(50);
    ASSERT_EQ(Skin(a)->WindowState(), wsMaximized);
    ASSERT_EQ(main_->ActiveMDIChild(), c);
    Skin(c)->SetWindowState(wsMinimized);
    Pump(50);
    EXPECT_EQ(Skin(c)->WindowState(), wsMinimized);
    EXPECT_EQ(Skin(a)->WindowState(), wsNormal);
    EXPECT_EQ(Skin(b)->WindowState(), wsNormal);
    EXPECT_NE(main_->ActiveMDIChild(), c);
    EXPECT_NE(main_->ActiveMDIChild(), nullptr);
    EXPECT_EQ(SendMessageW(main_->Handle(), WM_MDIQUERYMAXIMIZED, 0, 0), 0);
    // Parked along the bottom of the client window.
    EXPECT_EQ(c->Top() + c->Height(), 600);
}

TEST_F(MDIForms, ScrollBarsFollowChildrenOutsideTheWorkArea) {
    TForm* a = NewChild(L"ScrollA", 10, 10);
    IbsMDIScrollBar* h = skin_->MDIHScrollBar();
    IbsMDIScrollBar* v = skin_->MDIVScrollBar();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(Visible(h->Control()));
    // Dragged partly out to the right with the mouse, by its caption. The system's move loop holds this thread:
    // another one moves the mouse.
    RECT wr{};
    GetWindowRect(a->Handle(), &wr);
    SetCursorPos(wr.left + 60, wr.top + 8);
    Pump(30);
    // The flag tells the main thread when the drag is over; it keeps pumping messages meanwhile so
    // the move loop can run.
    std::atomic<bool> done{false};
    std::thread mover([&] {
        Sleep(50);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 10; ++i) {
            Sleep(40);
            // Ten steps of 70 pixels move the caption 700 pixels right: a child at left 10 ends
            // near 710, its right edge far past 800.
            SetCursorPos(wr.left + 60 + i * 70, wr.top + 8);
        }
        Sleep(40);
        Mouse(MOUSEEVENTF_LEFTUP);
        done = true;
    });
    // A drag that fails to start still ends within three seconds instead of blocking the test.
    PumpUntil([&] { return done.load(); }, 3000);
    mover.join();
    PumpUntil([&] { return a->Left() > 600; }, 5000);
    ASSERT_GT(a->Left() + a->Width(), 800) << "the drag did not move the child";
    EXPECT_TRUE(PumpUntil([&] { return Visible(h->Control()); }, 5000));
    EXPECT_FALSE(Visible(v->Control()));
    // The bar lies along the bottom of the work area, 17 high.
    RECT hb{}, client{};
    GetWindowRect(h->Control()->Handle(), &hb);
    GetWindowRect(main_->ClientHandle(), &client);
    EXPECT_EQ(hb.bottom, client.bottom);
    EXPECT_EQ(hb.bottom - hb.top, 17);
    // The child sticks out only to the right, so the view still starts at the work area's origin.
    EXPECT_EQ(h->Position(), 0);

    // Back inside: the bar goes.
    a->SetBounds(20, 20, a->Width(), a->Height());
    EXPECT_TRUE(PumpUntil([&] { return !Visible(h->Control()); }, 5000));

    // Out at the bottom and the right: both; none while a child is maximised.
    a->SetBounds(700, 550, a->Width(), a->Height());
    EXPECT_TRUE(PumpUntil([&] { return Visible(h->Control()) && Visible(v->Control()); }, 5000));
    Skin(a)->SetWindowState(wsMaximized);
    Pump(30);
    EXPECT_FALSE(Visible(h->Control()));
    EXPECT_FALSE(Visible(v->Control()));
    Skin(a)->SetWindowState(wsNormal);
    Pump(30);
    EXPECT_TRUE(Visible(h->Control()));

    // A step of the bar moves every child by 10.
    const int before = a->Left();
    // Calls the bar's step handler directly, without the mouse.
    h->OnUpButtonClick(nullptr);
    Pump(30);
    EXPECT_EQ(a->Left(), before - 10);
}

TEST_F(MDIForms, TileAndCascadeArrangeTheChildren) {
    std::vector<TForm*> f;
    for (int i = 0; i < 4; ++i)
        f.push_back(NewChild(L"Tile" + std::to_wstring(i), 5 * i, 5 * i));
    // Four children in 800 x 600 tile as a 2 x 2 grid of 400 x 300, which the modulo checks
    // confirm for each origin.
    main_->Tile();
    Pump(30);
    for (TForm* c : f) {
        EXPECT_EQ(c->Width(), 400) << c->Name();
        EXPECT_EQ(c->Height(), 300) << c->Name();
        EXPECT_EQ(c->Left() % 400, 0);
        EXPECT_EQ(c->Top() % 300, 0);
    }
    f.push_back(NewChild(L"Tile4"));
    // With five children the left column keeps two of 400 x 300 and the right column holds three
    // of 600 / 3 = 200 high.
    main_->Tile();
    Pump(30);
    int right = 0, left = 0;
    for (TForm* c : f) {
        if (c->Left() == 400 && c->Width() == 400 && c->Height() == 200)
            ++right;
        if (c->Left() == 0 && c->Width() == 400 && c->Height() == 300)
            ++left;
    }
    EXPECT_EQ(right, 3);
    EXPECT_EQ(left, 2);
    // Tiling restores a maximised child first.
    Skin(f[0])->SetWindowState(wsMaximized);
    Pump(30);
    main_->Tile();
    Pump(30);
    EXPECT_EQ(Skin(f[0])->WindowState(), wsNormal);

    // After cascading, every child has left equal to top and stays within the 800-pixel width.
    main_->Cascade();
    Pump(30);
    std::vector<TPoint> origins;
    for (TForm* c : f) {
        EXPECT_EQ(c->Left(), c->Top());
        EXPECT_LE(c->Left() + c->Width(), 800);
        origins.push_back({c->Left(), c->Top()});
    }
    std::sort(origins.begin(), origins.end(), [](TPoint a, TPoint b) { return a.X < b.X; });
    EXPECT_EQ(origins.front().X, 0);
    EXPECT_GT(origins.back().X, 0);
}

TEST_F(MDIForms, WindowMenuListsTheShownChildren) {
    TForm* a = NewChild(L"MenuA");
    TForm* b = NewChild(L"MenuB", 80, 80);
    EXPECT_EQ(ChildItems(), 2);
    TMenuItem* itemA = nullptr;
    for (int i = 0; i < window_->Count(); ++i)
        if (window_->Items(i)->Name() == L"MenuA_SKFCHILDITEM")
            itemA = window_->Items(i);
    ASSERT_NE(itemA, nullptr);
    EXPECT_EQ(itemA->Caption(), L"MenuA");
    a->SetCaption(L"Меню А");
    EXPECT_EQ(itemA->Caption(), L"Меню А");
    ASSERT_EQ(main_->ActiveMDIChild(), b);
    // Clicking the item activates its child and checks the item.
    itemA->Click();
    Pump(30);
    EXPECT_EQ(main_->ActiveMDIChild(), a);
    EXPECT_TRUE(itemA->Checked());
    // Hiding a child takes its item away; showing it again brings the item back.
    b->Hide();
    Pump(30);
    EXPECT_EQ(ChildItems(), 1);
    b->Show();
    Pump(30);
    EXPECT_EQ(ChildItems(), 2);
    a->Close();
    b->Close();
    // Both children free themselves through caFree; their items and tabs must go with them.
    EXPECT_TRUE(PumpUntil([&] { return !Alive_(a) && !Alive_(b); }, 5000));
    EXPECT_EQ(ChildItems(), 0);
    EXPECT_EQ(bar_->TabCount(), 0);
}

TEST_F(MDIForms, TabBarHasATabPerChildAndActivatesByClick) {
    TForm* a = NewChild(L"TabA");
    TForm* b = NewChild(L"TabB", 50, 50);
    TForm* c = NewChild(L"TabC", 90, 90);
    TForm* d = NewChild(L"TabD", 130, 130);
    ASSERT_EQ(bar_->TabCount(), 4);
    bar_->SetAlign(alNone);
    bar_->SetBounds(0, 0, 316, bar_->Height());
    bar_->CalcObjectRects();
    // These numbers hold for four tabs in a 316-pixel bar with the list button present.
    EXPECT_EQ(bar_->Tabs(0)->ObjectRect.Left, 15);
    EXPECT_EQ(bar_->Tabs(0)->ObjectRect.Width(), 75);
    EXPECT_EQ(bar_->Tabs(3)->ObjectRect.Right, 316);
    EXPECT_TRUE(bar_->Tabs(3)->Active);
    EXPECT_NE(bar_->ListButton(), nullptr);

    // MinTabWidth 120 on 300: two shown, the hidden-list button appears.
    bar_->SetBounds(0, 0, 300, bar_->Height());
    // At 120 pixels each, only two of the four tabs fit in 300, so TabC and TabD go into the hide
    // list, TabC first.
    bar_->SetMinTabWidth(120);
    bar_->Repaint();
    Pump(30);
    EXPECT_EQ(bar_->InVisibleCount(), 2);
    EXPECT_NE(bar_->HideListButton(), nullptr);
    // The hide list menu is rebuilt on request before its items are read.
    bar_->UpdateHideListMenu();
    ASSERT_EQ(bar_->HideListMenu()->Items()->Count(), 2);
    EXPECT_EQ(bar_->HideListMenu()->Items()->Items(0)->Name(), L"TabC_SKFCHILDITEMBARHIDE");
    bar_->SetMinTabWidth(0);
    bar_->SetBounds(0, 0, 400, bar_->Height());
    bar_->Repaint();
    Pump(30);
    EXPECT_EQ(bar_->HideListButton(), nullptr);
    bar_->UpdateListMenu();
    // The list menu holds every tab; the active child, TabD (made last), is the fourth and is
    // checked.
    ASSERT_EQ(bar_->ListMenu()->Items()->Count(), 4);
    EXPECT_TRUE(bar_->ListMenu()->Items()->Items(3)->Checked());
    // Choosing an item of the list activates that child.
    bar_->ListMenu()->Items()->Items(1)->Click();
    Pump(30);
    EXPECT_EQ(main_->ActiveMDIChild(), b);

    // A click on the first tab activates its child.
    OnTab(bar_, 0, 20);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return main_->ActiveMDIChild() == a; }, 5000));
    EXPECT_TRUE(bar_->Tabs(0)->Active);
    (void)c;
    (void)d;
    SetCursorPos(5, 5);
    trelm_test::SkipDoubleClickTime();  // the next press must not become a double click
}

TEST_F(MDIForms, DraggingTheFirstTabPastTheThirdDropsItThere) {
    TForm* a = NewChild(L"DragA");
    NewChild(L"DragB", 50, 50);
    NewChild(L"DragC", 90, 90);
    bar_->SetAlign(alNone);
    bar_->SetBounds(0, 0, 400, bar_->Height());
    bar_->CalcObjectRects();
    const TRect r0 = bar_->Tabs(0)->ObjectRect;
    const TRect r2 = bar_->Tabs(2)->ObjectRect;
    const POINT start = OnTab(bar_, 0, 10);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    // Past the third tab's centre: its right edge moves beyond r2's middle.
    const int distance = (r2.Left + r2.Width() / 2) - r0.Right + 10;
    // Eight small steps let the bar see several moves, start dragging and follow the cursor.
    for (int i = 1; i <= 8; ++i) {
        SetCursorPos(start.x + distance * i / 8, start.y);
        Pump(20);
    }
    EXPECT_TRUE(bar_->Dragging());
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !bar_->Dragging(); }, 5000));
    ASSERT_EQ(bar_->TabCount(), 3);
    EXPECT_EQ(bar_->Tabs(2)->Child, a);
    EXPECT_EQ(bar_->Tabs(0)->Child->Name(), L"DragB");
    SetCursorPos(5, 5);
    trelm_test::SkipDoubleClickTime();
}

TEST_F(MDIForms, ReleaseOnACloseButtonClosesItsChild) {
    NewChild(L"CloseA");
    TForm* b = NewChild(L"CloseB", 50, 50);
    bar_->SetShowCloseButtons(true);
    bar_->Repaint();
    Pump(30);
    bar_->CalcObjectRects();
    ASSERT_EQ(bar_->TabCount(), 2);
    TbsMDITab* tab = bar_->Tabs(1);
    ASSERT_EQ(tab->Child, b);
    // ButtonRect is relative to its tab, so it is shifted by the tab's origin into bar
    // coordinates.
    TRect cb = tab->ButtonRect;
    cb.Offset(tab->ObjectRect.Left, tab->ObjectRect.Top);
    ASSERT_FALSE(cb.IsEmpty());
    const POINT p = OnScreen(bar_, cb.Left + cb.Width() / 2, cb.Top + cb.Height() / 2);
    SetCursorPos(p.x, p.y);
    Pump(50);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    // The press only marks the button as down; the child closes on release.
    EXPECT_TRUE(bar_->Tabs(1)->ButtonMouseDown);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !Alive_(b); }, 1000));
    EXPECT_EQ(bar_->TabCount(), 1);
    SetCursorPos(5, 5);
    trelm_test::SkipDoubleClickTime();
}

TEST_F(MDIForms, RightClickOpensTheChildMenuAndAFreedChildClosesIt) {
    TForm* a = NewChild(L"MenuChildA");
    OnTab(bar_, 0, 20);
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    // A right click on a tab opens the skin form's menu and records which child it belongs to.
    EXPECT_TRUE(PumpUntil([] { return skin_->SkinMenu()->Visible(); }, 1000));
    EXPECT_EQ(bar_->MenuChild(), a);
    // The child goes while its menu is open: the menu closes and nothing refers to the child.
    delete a;
    Pump(50);
    EXPECT_FALSE(skin_->SkinMenu()->Visible());
    EXPECT_EQ(bar_->MenuChild(), nullptr);
    EXPECT_EQ(bar_->TabCount(), 0);
    EXPECT_EQ(ChildItems(), 0);
    SetCursorPos(5, 5);
}

TEST_F(MDIForms, AChildFreedWhileItsTabIsDraggedEndsTheDrag) {
    NewChild(L"FreeA");
    TForm* b = NewChild(L"FreeB", 50, 50);
    bar_->SetAlign(alNone);
    bar_->SetBounds(0, 0, 400, bar_->Height());
    const POINT p = OnTab(bar_, 1, 10);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    SetCursorPos(p.x + 40, p.y);
    Pump(30);
    // A 40-pixel move with the button held must already have started the drag.
    ASSERT_TRUE(bar_->Dragging());
    delete b;
    Pump(30);
    EXPECT_FALSE(bar_->Dragging());
    EXPECT_EQ(bar_->TabCount(), 1);
    SetCursorPos(p.x + 80, p.y);
    Pump(30);
    Mouse(MOUSEEVENTF_LEFTUP);
    Pump(30);
    // Releasing after the drag has ended must not move or add any tab.
    EXPECT_EQ(bar_->TabCount(), 1);
    EXPECT_EQ(bar_->Tabs(0)->Child->Name(), L"FreeA");
    SetCursorPos(5, 5);
    trelm_test::SkipDoubleClickTime();
}

TEST_F(MDIForms, CascadeInASkinWhoseClientStartsAtTheTop) {
    // A skin that starts its client area at y 0 still cascades (step 1).
    data_->LoadFromFile(skintest::SetSkin(L"23_Trelm_Graphite"));
    ASSERT_FALSE(data_->Empty);
    // The loaded skin's client area is forced to start at the top before the skin is applied.
    data_->ClRect.Top = 0;
    skin_->SetSkinData(data_);
    Pump(50);
    std::vector<TForm*> f;
    for (int i = 0; i < 3; ++i)
        f.push_back(NewChild(L"Casc" + std::to_wstring(i), 7 * i, 9 * i));
    main_->Cascade();
    Pump(30);
    for (TForm* c : f) {
        EXPECT_EQ(c->Left(), c->Top()) << c->Name();
        // Three children cascading in steps of at most 1 keep their left at 2 or less.
        EXPECT_LE(c->Left(), 2);
    }
}

}  // namespace

namespace {

TEST_F(MDIForms, TheHotTabLeavesBeforeItsChildGoes) {
    NewChild(L"HotA");
    TForm* b = NewChild(L"HotB", 50, 50);
    bar_->SetAlign(alNone);
    bar_->SetBounds(0, 0, 400, bar_->Height());
    int countAtLeave = -1;
    TCustomForm* left = nullptr;
    // Records the tab count and child at the time the leave event fires, to show it comes before
    // the tab is removed.
    bar_->OnTabMouseLeave = [&](TbsMDITab* Tab) {
        countAtLeave = bar_->TabCount();
        left = Tab->Child;
    };
    const POINT p = OnTab(bar_, 1, 20);
    // Sent directly in bar client coordinates, so the tab is hot as soon as the call returns,
    // without waiting for real mouse input.
    SendMessageW(bar_->Handle(), WM_MOUSEMOVE, 0,
                 MAKELPARAM(p.x - OnScreen(bar_, 0, 0).x, p.y - OnScreen(bar_, 0, 0).y));
    ASSERT_TRUE(bar_->Tabs(1)->MouseIn);
    delete b;
    Pump(30);
    EXPECT_EQ(countAtLeave, 2);
    // Only the pointer is compared; b is already freed here.
    EXPECT_EQ(left, b);
    EXPECT_EQ(bar_->TabCount(), 1);
    bar_->OnTabMouseLeave = nullptr;
    SetCursorPos(5, 5);
}

TEST_F(MDIForms, ADoubleClickMovesOnlyANormalChild) {
    TForm* a = NewChild(L"DblA", 120, 90);
    bar_->DblClickChildMove = true;
    OnTab(bar_, 0, 20);
    // Two press and release pairs sent back to back fall within the double-click time and make a
    // double click.
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return a->Left() == 0 && a->Top() == 0; }, 1000));
    // The double click moves the normal child to the origin and keeps its 240-pixel width.
    EXPECT_EQ(a->Width(), 240);
    // Waits out the double-click time, so the next pair is not taken as part of the first double
    // click.
    trelm_test::SkipDoubleClickTime();
    // A maximised child stays as it is.
    Skin(a)->SetWindowState(wsMaximized);
    Pump(30);
    OnTab(bar_, 0, 20);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    Pump(100);
    EXPECT_EQ(Skin(a)->WindowState(), wsMaximized);
    EXPECT_EQ(a->BoundsRect(), (TRect{0, 0, 800, 600}));
    bar_->DblClickChildMove = false;
    SetCursorPos(5, 5);
    trelm_test::SkipDoubleClickTime();
}

}  // namespace

namespace {

// Records what the MDI coordination asks of the main form's menu bar.
class RecordingMenuBar : public TComponent, public IbsMDIMenuBar {
  public:
    using TComponent::TComponent;
    void MDIChildMaximize() override { ++Maximized; }
    void MDIChildRestore() override { ++Restored; }
    void CheckMDIMainMenu() override { ++Checked; }
    // Counters read by the test: how often each call reached the bar.
    int Maximized = 0, Restored = 0, Checked = 0;
};

TEST_F(MDIForms, TheMenuBarHearsOfMaximisedAndActiveChildren) {
    auto* bar = new RecordingMenuBar(nullptr);
    skin_->SetMDIMenuBar(bar);
    TForm* a = NewChild(L"BarA");
    TForm* b = NewChild(L"BarB", 40, 40);
    const int checks = bar->Checked;
    // Activation goes through the client window, as the system itself sends it.
    SendMessageW(main_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
    Pump(30);
    EXPECT_GT(bar->Checked, checks);
    Skin(b)->SetWindowState(wsMaximized);
    Pump(30);
    // Maximising one child maximises both, yet the bar hears of it only once.
    EXPECT_EQ(bar->Maximized, 1);
    EXPECT_EQ(bar->Restored, 0);
    Skin(a)->SetWindowState(wsNormal);
    Skin(b)->SetWindowState(wsNormal);
    Pump(30);
    EXPECT_GE(bar->Restored, 1);
    // The bar going is heard: nothing calls it afterwards.
    delete bar;
    EXPECT_EQ(skin_->MDIMenuBar(), nullptr);
    Skin(a)->SetWindowState(wsMaximized);
    Pump(30);
    EXPECT_EQ(Skin(b)->WindowState(), wsMaximized);
}

}  // namespace

namespace {

TEST_F(MDIForms, ATransparentTabBarShowsTheClientWindowsBackground) {
    data_->LoadFromFile(skintest::SetSkin(L"81_Trelm_Blue"));
    ASSERT_FALSE(data_->Empty);
    // Set on shared skin data, so the end of the test sets it back.
    data_->MDITabsTransparent = true;
    skin_->SetSkinData(data_);
    bar_->SetSkinData(data_);
    NewChild(L"TransA");
    bar_->Repaint();
    Pump(100);
    ASSERT_NE(bar_->SkinIndex(), -1);
    // What the client window paints for the form's client area, from the form's origin.
    RECT fc{};
    GetClientRect(main_->Handle(), &fc);
    TBitmap expect(fc.right, fc.bottom);
    // Has the client window paint its background into a bitmap the size of the form's client area,
    // as the expected picture.
    SendMessageW(main_->ClientHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(expect.Canvas()->Handle()), 0);
    for (int x : {bar_->Width() - 30, bar_->Width() / 2}) {
        const int y = bar_->Height() / 2;
        const POINT s = OnScreen(bar_, x, y);
        // A bar pixel is compared with the bitmap pixel at the same place in form coordinates,
        // found by adding the bar's position.
        EXPECT_EQ(ScreenPixel(s.x, s.y) & 0xFFFFFF,
                  GetPixel(expect.Canvas()->Handle(), bar_->Left() + x, bar_->Top() + y) & 0xFFFFFF)
            << x;
    }
    data_->MDITabsTransparent = false;
}

}  // namespace

namespace {

void KeyChord(WORD Modifier, WORD Vk) {
    // Modifier down, key down, key up, modifier up, sent in one SendInput call so no other input
    // comes between them.
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = Modifier;
    in[1].ki.wVk = Vk;
    in[2].ki.wVk = Vk;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = Modifier;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
}

TEST_F(MDIForms, CtrlF6AndCtrlF4ActOnTheActiveChild) {
    TForm* a = NewChild(L"KeyA");
    TForm* b = NewChild(L"KeyB", 40, 40);
    SetForegroundWindow(main_->Handle());
    Pump(50);
    ASSERT_EQ(main_->ActiveMDIChild(), b);
    // Ctrl+F6 moves activation from b to the other child, a.
    KeyChord(VK_CONTROL, VK_F6);
    EXPECT_TRUE(PumpUntil([&] { return main_->ActiveMDIChild() == a; }, 5000));
    // Ctrl+F4 closes the active child; caFree frees it, and b becomes active again.
    KeyChord(VK_CONTROL, VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return !Alive_(a); }, 1000));
    EXPECT_EQ(main_->ActiveMDIChild(), b);
}

}  // namespace

namespace {

TEST_F(MDIForms, AllChildrenMinimiseTogetherAndCloseTogether) {
    TForm* a = NewChild(L"AllA");
    TForm* b = NewChild(L"AllB", 40, 40);
    TForm* c = NewChild(L"AllC", 80, 80);
    skin_->MinimizeAll();
    Pump(30);
    for (TForm* f : {a, b, c})
        EXPECT_EQ(Skin(f)->WindowState(), wsMinimized) << f->Name();
    // Parked side by side along the bottom, none on another.
    EXPECT_NE(a->Left(), b->Left());
    EXPECT_NE(b->Left(), c->Left());
    skin_->RestoreAll();
    Pump(30);
    // RestoreAll puts b back at its NewChild bounds: 40, 40, 240 by 160.
    EXPECT_EQ(b->BoundsRect(), (TRect{40, 40, 280, 200}));
    // CloseAll closes every child; each frees itself through caFree.
    skin_->CloseAll();
    EXPECT_TRUE(PumpUntil([&] { return !Alive_(a) && !Alive_(b) && !Alive_(c); }, 1000));
    EXPECT_EQ(main_->MDIChildCount(), 0);
    EXPECT_EQ(bar_->TabCount(), 0);
}

}  // namespace

namespace {

TMenuItem* TopItem(TMainMenu* Menu, const wchar_t* Caption, int Group) {
    // Each top item gets one sub item, named after its caption plus " 1"; the group index decides
    // where a merged menu places it.
    auto* item = new TMenuItem(Menu);
    item->SetCaption(Caption);
    item->SetGroupIndex(static_cast<BYTE>(Group));
    auto* sub = new TMenuItem(Menu);
    sub->SetCaption(std::wstring(Caption) + L" 1");
    item->Add(sub);
    Menu->Items()->Add(item);
    return item;
}

std::vector<std::wstring> EntryCaptions(TbsSkinMainMenuBar* Bar) {
    // The captions of the bar's entries in bar order.
    std::vector<std::wstring> out;
    for (TbsSkinMainMenuBarItem* e : Bar->Entries())
        out.push_back(e->MenuItem->Caption());
    return out;
}

TEST_F(MDIForms, TheMenuBarFollowsAMaximisedChildAndMergesTheActiveChildsMenu) {
    auto* menu = new TMainMenu(main_);
    TopItem(menu, L"Файл", 0);
    TopItem(menu, L"Окно", 9);
    auto* bar = new TbsSkinMainMenuBar(main_);
    bar->SetParent(main_);
    bar->SetMainMenu(menu);
    bar->SetSkinForm(skin_);
    // Giving the bar the skin form registers it as the skin form's MDI menu bar.
    EXPECT_EQ(skin_->MDIMenuBar(), bar);
    Pump(50);

    TForm* plain = NewChild(L"BarPlain", 20, 20);
    TForm* edit = NewChild(L"BarEdit", 60, 60);
    auto* childMenu = new TMainMenu(edit);
    TopItem(childMenu, L"Правка", 1);
    // The active child's menu merges by group index once the child is activated.
    SendMessageW(main_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(plain->Handle()), 0);
    SendMessageW(main_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(edit->Handle()), 0);
    Pump(30);
    // Groups 0, 1 and 9 put the child's item between the main menu's two items.
    EXPECT_EQ(EntryCaptions(bar), (std::vector<std::wstring>{L"Файл", L"Правка", L"Окно"}));
    EXPECT_TRUE(bar->ChildMenuIn());
    SendMessageW(main_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(plain->Handle()), 0);
    Pump(30);
    EXPECT_EQ(EntryCaptions(bar), (std::vector<std::wstring>{L"Файл", L"Окно"}));

    // A maximised child brings the four buttons; its close button closes it.
    SendMessageW(main_->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(edit->Handle()), 0);
    Skin(edit)->SetWindowState(wsMaximized);
    Pump(50);
    EXPECT_TRUE(bar->MDIChildMax());
    EXPECT_EQ(bar->ButtonsCount, 4);
    EXPECT_EQ(bar->MaximizedChild(), edit);
    EXPECT_EQ(EntryCaptions(bar), (std::vector<std::wstring>{L"Файл", L"Правка", L"Окно"}));
    bar->Repaint();
    Pump(30);
    TbsSkinMainMenuBarButton* close = nullptr;
    // The close button is looked for among the first ButtonsCount objects of the bar.
    for (int i = 0; i < bar->ButtonsCount; ++i)
        if (auto* b = dynamic_cast<TbsSkinMainMenuBarButton*>(bar->ObjectList[static_cast<size_t>(i)].get());
            b && b->Command == cmClose)
            close = b;
    ASSERT_NE(close, nullptr);
    ASSERT_FALSE(close->ObjectRect.IsEmpty());
    const POINT p = OnScreen(bar, close->ObjectRect.Left + close->ObjectRect.Width() / 2,
                             close->ObjectRect.Top + close->ObjectRect.Height() / 2);
    SetCursorPos(p.x, p.y);
    // A longer pause lets the bar see the cursor over the button before the press.
    Pump(120);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !Alive_(edit); }, 1000));
    // The child's menu went with it; the other child, maximised with it, keeps the buttons until it is restored.
    Pump(30);
    EXPECT_EQ(EntryCaptions(bar), (std::vector<std::wstring>{L"Файл", L"Окно"}));
    // plain was maximised together with edit, so the bar keeps its buttons and now follows plain.
    EXPECT_TRUE(bar->MDIChildMax());
    EXPECT_EQ(bar->MaximizedChild(), plain);
    Skin(plain)->SetWindowState(wsNormal);
    Pump(30);
    EXPECT_FALSE(bar->MDIChildMax());
    EXPECT_EQ(bar->ButtonsCount, 0);
    SetCursorPos(5, 5);
    // Deleting the bar must clear the skin form's pointer to it, which the last check confirms.
    delete bar;
    delete menu;
    EXPECT_EQ(skin_->MDIMenuBar(), nullptr);
}

}  // namespace

namespace {

// The ribbon on the MDI main form shows its MDI child buttons while a child is maximised and drops them when none is
// (it used to hear of neither); its restore button acts on the maximised child.
TEST_F(MDIForms, TheRibbonShowsItsMdiButtonsWhileAChildIsMaximised) {
    auto* ribbon = new TbsRibbon(main_);
    ribbon->SetParent(main_);
    ribbon->SetAlign(alTop);
    // The ribbon is registered with the skin form so it hears of maximised and restored children.
    skin_->SetSkinRibbon(ribbon);
    TForm* a = NewChild(L"RibbonA");
    TForm* b = NewChild(L"RibbonB", 40, 40);
    struct Step {
        const char* name;
        std::function<void()> act;
        int buttons;
        TCustomForm* maximised;
    };
    // Each step gives the expected count of MDI buttons (3 while a child is maximised, else 0) and
    // the child the ribbon reports.
    const Step steps[] = {
        {"one maximised", [&] { Skin(a)->SetWindowState(wsMaximized); }, 3, a},
        {"restored", [&] { Skin(a)->SetWindowState(wsNormal); }, 0, nullptr},
        {"the other maximised", [&] { Skin(b)->SetWindowState(wsMaximized); }, 3, b},
        {"one minimised restores the others", [&] { Skin(a)->SetWindowState(wsMinimized); }, 0, nullptr},
        {"maximised again", [&] { Skin(b)->SetWindowState(wsMaximized); }, 3, b},
        {"the ribbon's restore button", [&] { ribbon->MDIButtons()->Items(1)->OnClick(ribbon); }, 0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        Pump(40);
        EXPECT_EQ(ribbon->MDIButtons()->Count(), s.buttons);
        EXPECT_EQ(ribbon->MaximizedMDIChild(), s.maximised);
    }
    EXPECT_EQ(Skin(b)->WindowState(), wsNormal);
    skin_->SetSkinRibbon(nullptr);
    delete ribbon;
}

// The logo is centred in the MDI client window, over the client window's background.
TEST_F(MDIForms, TheLogoLiesInTheMiddleOfTheClientWindow) {
    // A plain 30 x 20 blue logo, so its pixels can be told from the client window's background.
    TBitmap logo(30, 20);
    RECT all{0, 0, 30, 20};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 210));
    FillRect(logo.Canvas()->Handle(), &all, blue);
    DeleteObject(blue);
    skin_->SetLogoBitMap(&logo);
    HWND client = main_->ClientHandle();
    // The client window is repainted at once, so the screen shows the logo before pixels are read.
    RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(60);
    RECT cr{};
    GetClientRect(client, &cr);
    POINT mid{cr.right / 2, cr.bottom / 2}, corner{2, 2};
    ClientToScreen(client, &mid);
    ClientToScreen(client, &corner);
    // The client window's centre shows the logo; the corner 2 pixels in lies outside it.
    EXPECT_EQ(ScreenPixel(mid.x, mid.y) & 0xFFFFFF, RGB(0, 0, 210));
    EXPECT_NE(ScreenPixel(corner.x, corner.y) & 0xFFFFFF, RGB(0, 0, 210));
    skin_->SetLogoBitMap(nullptr);
    RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(40);
    // With the logo removed and the window repainted, the centre must show the background again.
    EXPECT_NE(ScreenPixel(mid.x, mid.y) & 0xFFFFFF, RGB(0, 0, 210));
}

}  // namespace
