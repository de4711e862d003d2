// The skinned menu controller and the input side of a level: mouse poll, keys, scrolling, choosing and closing.
#include "skin/menus/SkinMenu.h"

#include <algorithm>

#include "skin/system/SystemFunctions.h"

// The lowercase name is tried against the whole list before the uppercase one, so it wins even
// when listed later; the match must also be a menu-item record. Null skin data gives null.
TbsDataSkinMenuItem* NamedMenuItemObject(TbsSkinData* SD) {
    if (!SD)
        return nullptr;
    for (const wchar_t* name : {L"menuitem", L"MENUITEM"})
        for (const auto& rec : SD->ObjectList)
            if (rec->IDName == name)
                if (auto* item = dynamic_cast<TbsDataSkinMenuItem*>(rec.get()))
                    return item;
    return nullptr;
}

// True for moves, sizes, activation and focus changes, cancel-mode and any mouse press, client or
// non-client; false for every other message.
bool CanMenuClose(UINT Msg) {
    switch (Msg) {
        case WM_MOVE:
        case WM_SIZE:
        case WM_ACTIVATE:
        case WM_KILLFOCUS:
        case WM_CANCELMODE:
        case WM_MOUSEACTIVATE:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_PARENTNOTIFY:
            return true;
        default:
            return false;
    }
}

// ---- TbsSkinMenu ----------------------------------------------------------------------------------------------------
TbsSkinMenu::TbsSkinMenu(TComponent* AOwner, TComponent* AForm) : TComponent(AOwner), FForm(AForm) {
    FDefaultMenuItemFont = std::make_unique<TFont>();
    FDefaultMenuItemFont->SetName(L"Tahoma");
    FDefaultMenuItemFont->SetHeight(13);
    // WaitTimer is the 500 ms hover delay after which WaitItem opens a submenu for the entry in
    // WItem.
    WaitTimer = std::make_unique<TTimer>(nullptr);
    WaitTimer->SetEnabled(false);
    WaitTimer->SetInterval(500);
    WaitTimer->OnTimer = [this](TObject*) { WaitItem(); };
    // releaseTimer_ retries PurgeReleased every millisecond while a level handler still runs.
    releaseTimer_ = std::make_unique<TTimer>(nullptr);
    releaseTimer_->SetEnabled(false);
    releaseTimer_->SetInterval(1);
    releaseTimer_->OnTimer = [this](TObject*) { PurgeReleased(); };
}

TbsSkinMenu::~TbsSkinMenu() {
    // Clearing both first makes the CloseMenu(0) below notify no control and fire no close event.
    PopupCtrl = nullptr;  // nobody to tell any more
    FOnMenuClose = nullptr;
    CloseMenu(0);
    // The shared life_ outlives this object, so a handler scope still on the stack can see that
    // the menu is gone.
    life_->Alive = false;
    // A level whose handler freed us is freed when that handler returns.
    for (auto& pw : released_)
        life_->Orphans.push_back(std::move(pw));
    released_.clear();
    // With no handler running, the orphans are freed now; otherwise the outermost THandlerScope
    // frees them.
    if (life_->Depth == 0)
        life_->Orphans.clear();
}

// Only the outermost scope acts. If the menu still lives it purges released levels; if not, it
// frees the orphans through life_ alone and never touches menu_.
TbsSkinMenu::THandlerScope::~THandlerScope() {
    if (--life_->Depth > 0)
        return;
    if (life_->Alive)
        menu_->PurgeReleased();
    else
        life_->Orphans.clear();
}

// Forgets removed components, so later Notify calls and skin lookups do not reach freed objects.
void TbsSkinMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == PopupCtrl)
        PopupCtrl = nullptr;
    if (AComponent == DCtrl)
        DCtrl = nullptr;
    if (AComponent == SkinData)
        SkinData = nullptr;
}

void TbsSkinMenu::SetDefaultMenuItemFont(TFont* Value) {
    FDefaultMenuItemFont->Assign(Value);
}

TRect TbsSkinMenu::GetWorkArea(TPoint P) const {
    return GetMonitorWorkAreaFromPoint(P, true);
}

// A level that is not in the list yields the list size. Callers read that as past the last level,
// as in CheckItem's test after an OnClick.
int TbsSkinMenu::GetPWIndex(const TbsSkinPopupWindow* PW) const {
    for (size_t i = 0; i < FPopupList.size(); ++i)
        if (FPopupList[i].get() == PW)
            return static_cast<int>(i);
    return static_cast<int>(FPopupList.size());
}

void TbsSkinMenu::Popup(TControl* APopupCtrl,
                        TbsSkinData* ASkinData,
                        int StartIndex,
                        const TRect& R,
                        TMenuItem* AItem,
                        bool PopupUp) {
    // FFirst marks an opening from the hidden state; it is cleared once the first level is shown.
    FFirst = !FVisible;
    // The new control is told of the close of a menu it replaces (and forgotten), as the close notifies it.
    PopupCtrl = APopupCtrl;
    if (PopupCtrl)
        PopupCtrl->FreeNotification(this);
    // CloseMenu(0) below also copies PopupCtrl into DCtrl and clears it.
    if (!FPopupList.empty())
        CloseMenu(0);
    WorkArea = GetWorkArea({R.Left, R.Top});
    SkinData = ASkinData;
    if (SkinData)
        SkinData->FreeNotification(this);
    // With no entries or a start beyond them, nothing opens and FVisible keeps its value, but any
    // earlier menu has already been closed.
    if (AItem && AItem->Count() > 0 && StartIndex < AItem->Count()) {
        FVisible = true;
        PopupSub(R, AItem, StartIndex, false, PopupUp);
        FFirst = false;
    }
}

void TbsSkinMenu::Popup2(TControl* APopupCtrl,
                         TbsSkinData* ASkinData,
                         int StartIndex,
                         const TRect& R,
                         TMenuItem* AItem,
                         TMenuItem* AItem2,
                         bool PopupUp) {
    FFirst = !FVisible;
    PopupCtrl = APopupCtrl;
    if (PopupCtrl)
        PopupCtrl->FreeNotification(this);
    if (!FPopupList.empty())
        CloseMenu(0);
    WorkArea = GetWorkArea({R.Left, R.Top});
    SkinData = ASkinData;
    if (SkinData)
        SkinData->FreeNotification(this);
    const int count2 = AItem2 ? AItem2->Count() : 0;
    // The start may fall among AItem2's entries: with 3 entries in AItem and 2 in AItem2,
    // StartIndex can go up to 4.
    if (AItem && AItem->Count() > 0 && StartIndex < AItem->Count() + count2) {
        FVisible = true;
        PopupSub2(R, AItem, AItem2, StartIndex, false, PopupUp);
        FFirst = false;
    }
}

// The level gets no skin record when there is no skin data or it is empty.
static TbsDataSkinPopupWindow* UsablePopupRecord(TbsSkinData* SD) {
    return SD && !SD->Empty ? &SD->PopupWindow : nullptr;
}

// Every opened submenu is appended as a new level, so a level's index equals its depth.
void TbsSkinMenu::PopupSub(const TRect& R, TMenuItem* AItem, int StartIndex, bool PopupByItem, bool PopupUp) {
    FPopupList.push_back(std::make_unique<TbsSkinPopupWindow>(nullptr, this, UsablePopupRecord(SkinData)));
    FPopupList.back()->Show(R, AItem, StartIndex, PopupByItem, PopupUp);
}

void TbsSkinMenu::PopupSub2(const TRect& R,
                            TMenuItem* AItem,
                            TMenuItem* AItem2,
                            int StartIndex,
                            bool PopupByItem,
                            bool PopupUp) {
    FPopupList.push_back(std::make_unique<TbsSkinPopupWindow>(nullptr, this, UsablePopupRecord(SkinData)));
    FPopupList.back()->Show2(R, AItem, AItem2, StartIndex, PopupByItem, PopupUp);
}

// A windowed control with a handle gets the message synchronously through SendMessageW; any other
// control gets it through Perform.
void TbsSkinMenu::Notify(TControl* Ctrl, UINT Msg) {
    if (!Ctrl)
        return;
    if (auto* w = dynamic_cast<TWinControl*>(Ctrl); w && w->HandleAllocated())
        SendMessageW(w->Handle(), Msg, 0, 0);
    else
        Ctrl->Perform(Msg, 0, 0);
}

// Closes levels from the deepest until N remain. Example: 3 levels, N = 1: levels 2 and 1 are
// hidden and level 0 stays; N = 0 closes all and ends the menu.
void TbsSkinMenu::CloseMenu(int N) {
    N = std::max(N, 0);
    while (static_cast<int>(FPopupList.size()) > N) {
        std::unique_ptr<TbsSkinPopupWindow> pw = std::move(FPopupList.back());
        FPopupList.pop_back();
        // A pending hover submenu on a closing level is cancelled, so WaitItem cannot open it from
        // a level that is gone.
        if (WItem && WItem->Parent == pw.get()) {
            WaitTimer->SetEnabled(false);
            WItem = nullptr;
        }
        // Hidden now, freed once no level handler runs (the level may be the one whose handler closes it).
        pw->Hide();
        released_.push_back(std::move(pw));
    }
    // Hidden levels are freed at once when no handler runs, otherwise later by the timer.
    if (!released_.empty()) {
        if (life_->Depth == 0)
            PurgeReleased();
        else
            releaseTimer_->SetEnabled(true);
    }
    if (N == 0) {
        FVisible = false;
        WaitTimer->SetEnabled(false);
        // DCtrl keeps the control for the WM_AFTERDISPATCH that CheckItem sends after a command.
        // PopupCtrl is cleared before notifying, so a re-entrant close does not notify it twice.
        DCtrl = PopupCtrl;
        if (TControl* ctrl = PopupCtrl) {
            PopupCtrl = nullptr;
            Notify(ctrl, WM_CLOSESKINMENU);
        }
        if (FOnMenuClose) {
            // The handler is moved out and cleared before the call, so it runs once even if it
            // opens or closes a menu.
            TNotifyEvent ev = std::move(FOnMenuClose);
            FOnMenuClose = nullptr;
            ev(this);
        }
    }
}

void TbsSkinMenu::PurgeReleased() {
    // While any handler scope is open, freeing is put off to the timer.
    if (life_->Depth > 0) {
        releaseTimer_->SetEnabled(true);
        return;
    }
    releaseTimer_->SetEnabled(false);
    std::vector<std::unique_ptr<TbsSkinPopupWindow>> gone;
    // Swapping to a local list leaves released_ empty while the windows are destroyed, in case
    // their destruction re-enters.
    gone.swap(released_);
    gone.clear();
}

void TbsSkinMenu::Hide() {
    CloseMenu(0);
    WaitTimer->SetEnabled(false);
    WItem = nullptr;
    // A form without a window yet (a hidden main window) still leaves its menu state.
    Notify(dynamic_cast<TControl*>(FForm), WM_CLOSESKINMENU);
}

// Closes every level deeper than PW, then un-presses PW's pressed items, restarting their
// animation at frame 0.
void TbsSkinMenu::UpDatePW(TbsSkinPopupWindow* PW) {
    CloseMenu(GetPWIndex(PW) + 1);
    for (auto& item : PW->ItemList)
        if (item->Down) {
            item->Down = false;
            if (item->EnableAnimation())
                item->CurrentFrame = 0;
            item->Redraw();
        }
}

void TbsSkinMenu::WaitItem() {
    // The timer is one-shot: it is disabled before the hovered entry is handled like a click.
    WaitTimer->SetEnabled(false);
    TbsSkinMenuItem* item = WItem;
    if (!item)
        return;
    CheckItem(item->Parent, item, true, false);
}

// Leaf clicked: hide everything and run its command. Leaf hovered: close deeper levels. Submenu
// hovered by mouse: start the wait. Submenu by keyboard without a click: nothing. Submenu clicked:
// run its command or OnClick, then open it beside the entry.
void TbsSkinMenu::CheckItem(TbsSkinPopupWindow* PW, TbsSkinMenuItem* Item, bool Click, bool Kb) {
    const int index = GetPWIndex(PW);
    const bool hasChildren = Item->MenuItem->Count() > 0;
    if (!hasChildren) {
        WaitTimer->SetEnabled(false);
        WItem = nullptr;
        if (!Click) {
            CloseMenu(index + 1);
            return;
        }
        TMenuItem* mi = Item->MenuItem;  // the level goes away with Hide: keep only the menu item
        Hide();
        const std::shared_ptr<TLife> life = life_;  // the command may free the form and so this controller
        if (TMenu* menu = mi->GetParentMenu())
            menu->DispatchCommand(mi->Command());
        else
            mi->Click();
        // The local copy of life_ survives this object, so Alive shows whether the command
        // destroyed the controller.
        if (!life->Alive)
            return;
        // DCtrl was set by the CloseMenu(0) inside Hide.
        if (TControl* ctrl = DCtrl) {
            DCtrl = nullptr;
            Notify(ctrl, WM_AFTERDISPATCH);
        }
        return;
    }
    if (!Click && !Kb) {
        CloseMenu(index + 1);
        WItem = Item;
        // Disabling then enabling restarts the countdown, so moving between submenu entries resets
        // the 500 ms delay.
        WaitTimer->SetEnabled(false);
        WaitTimer->SetEnabled(true);
        return;
    }
    if (!Click)
        return;
    if (TMenu* menu = Item->MenuItem->GetParentMenu())
        menu->DispatchCommand(Item->MenuItem->Command());
    else if (Item->MenuItem->OnClick)
        Item->MenuItem->OnClick(Item->MenuItem);
    WaitTimer->SetEnabled(false);
    WItem = nullptr;
    // The OnClick may have closed the menu.
    if (GetPWIndex(PW) >= LevelCount())
        return;
    CloseMenu(index + 1);
    Item->Down = true;
    Item->Redraw();
    // The entry's rectangle is moved to screen coordinates by the level window's origin, and the
    // submenu opens against it with PopupByItem set.
    RECT wr{};
    GetWindowRect(PW->Handle(), &wr);
    const TRect r{wr.left + Item->ObjectRect.Left, wr.top + Item->ObjectRect.Top, wr.left + Item->ObjectRect.Right,
                  wr.top + Item->ObjectRect.Bottom};
    PopupSub(r, Item->MenuItem, 0, true, false);
}

// ---- TbsSkinPopupWindow: input --------------------------------------------------------------------------------------
bool TbsSkinPopupWindow::ForeignPress() {
    // Down now, or pressed and released since the last poll (a quick click between two ticks).
    bool down = false, clicked = false;
    // The high bit means the button is down now; the low bit means it was pressed since the last
    // query.
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        const SHORT state = GetAsyncKeyState(vk);
        down = down || (state & 0x8000);
        clicked = clicked || (state & 1);
    }
    // Counts only edges. Example: up at the last poll and down now, so pressed; still held at the
    // next poll, so not pressed again; pressed and released between polls, so pressed through the
    // low bit.
    const bool pressed = (down && !buttonsDown_) || (clicked && !down);
    buttonsDown_ = down;
    // Only the root level reacts, so one press is not handled once per open level.
    if (!pressed || ParentMenu->GetPWIndex(this) != 0)
        return false;
    POINT p{};
    GetCursorPos(&p);
    const HWND under = WindowFromPoint(p);
    // A press on any of the menu's own levels is not foreign.
    for (int i = 0; i < ParentMenu->LevelCount(); ++i)
        if (ParentMenu->Level(i)->Handle() == under)
            return false;
    // Our own form hears of its presses itself and closes the menu through its window procedure.
    DWORD pid = 0;
    GetWindowThreadProcessId(under, &pid);
    // Only a window of another process counts.
    return pid != GetCurrentProcessId();
}

void TbsSkinPopupWindow::TestMouse() {
    // A press outside the program (the desktop, another program) reaches none of our windows: the root level
    // watches for it, or a menu opened from the tray with the main window hidden could never be dismissed.
    if (ForeignPress()) {
        ParentMenu->Hide();
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    // An unmoved cursor skips hit-testing, so keyboard selection is not overridden by a still
    // mouse.
    if (p.x == OMX && p.y == OMY)
        return;
    if (WindowFromPoint(p) == Handle()) {
        POINT c = p;
        ::ScreenToClient(Handle(), &c);
        TestActive(c.x, c.y);
    } else if (Scroll) {
        ScrollCode = 0;
        DrawMarkersNow();
    }
    OMX = p.x;
    OMY = p.y;
}

// Returns the first visible item that contains the point, or -1.
int TbsSkinPopupWindow::GetActive(int X, int Y) const {
    for (size_t i = 0; i < ItemList.size(); ++i) {
        const auto& item = ItemList[i];
        if (item->FVisible && item->ObjectRect.Contains({X, Y}))
            return static_cast<int>(i);
    }
    return -1;
}

void TbsSkinPopupWindow::TestActive(int X, int Y) {
    if (Scroll) {
        // Bands 10 pixels high at the top and bottom of the item area start scrolling when that
        // direction can still move; leaving both bands stops it.
        const TRect top{NewItemsRect.Left, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Top + 10};
        const TRect bottom{NewItemsRect.Left, NewItemsRect.Bottom - 10, NewItemsRect.Right, NewItemsRect.Bottom};
        if (top.Contains({X, Y}) && ScrollCode == 0 && CanScroll(1)) {
            ScrollCode = 1;
            DrawNow([this](TCanvas* C) { DrawUpMarker(C); });
            StartScroll();
        } else if (bottom.Contains({X, Y}) && ScrollCode == 0 && CanScroll(2)) {
            ScrollCode = 2;
            DrawNow([this](TCanvas* C) { DrawDownMarker(C); });
            StartScroll();
        } else if (ScrollCode != 0 && !top.Contains({X, Y}) && !bottom.Contains({X, Y})) {
            StopScroll();
        }
    }
    if (ItemList.empty())
        return;
    OldActiveItem = ActiveItem;
    const int hit = GetActive(X, Y);
    // A miss keeps the previous ActiveItem, so the highlight stays while the cursor crosses gaps.
    if (hit != -1)
        ActiveItem = hit;
    if (ActiveItem >= static_cast<int>(ItemList.size()))
        ActiveItem = -1;
    // The mouse reaching an item first selected by keyboard (WaitCommand) starts the hover wait
    // for its submenu.
    if (ActiveItem == OldActiveItem) {
        if (ActiveItem != -1) {
            TbsSkinMenuItem* item = ItemList[static_cast<size_t>(ActiveItem)].get();
            if (item->WaitCommand) {
                item->WaitCommand = false;
                if (item->MenuItem->Count() > 0)
                    item->MouseEnter(false);
            }
        }
        return;
    }
    if (OldActiveItem != -1) {
        TbsSkinMenuItem* old = ItemList[static_cast<size_t>(OldActiveItem)].get();
        if (old->Selectable())
            old->MouseLeave();
    }
    if (ActiveItem != -1) {
        TbsSkinMenuItem* item = ItemList[static_cast<size_t>(ActiveItem)].get();
        if (item->Selectable())
            item->MouseEnter(false);
    }
}

// The release must land on an item as well as leave one active; separators ignore it.
void TbsSkinPopupWindow::MouseUp(int X, int Y) {
    TestActive(X, Y);
    if (ActiveItem == -1 || GetActive(X, Y) == -1)
        return;
    TbsSkinMenuItem* item = ItemList[static_cast<size_t>(ActiveItem)].get();
    if (!item->IsSeparator())
        item->MouseDown(X, Y);
}

// Code 1 asks about scrolling up; any other code asks about down. Example: 10 items, start 6, 4
// visible: the last visible is 9, not below 9, so false.
bool TbsSkinPopupWindow::CanScroll(int Code) const {
    if (Code == 1)
        return VisibleStartIndex > 0;
    return VisibleStartIndex + VisibleCount - 1 < static_cast<int>(ItemList.size()) - 1;
}

// Deeper levels are closed, then timer 1 is restarted at 100 ms.
void TbsSkinPopupWindow::StartScroll() {
    ParentMenu->CloseMenu(ParentMenu->GetPWIndex(this) + 1);
    KillTimer(Handle(), 1);
    SetTimer(Handle(), 1, 100, nullptr);
}

void TbsSkinPopupWindow::StopScroll() {
    ScrollCode = 0;
    if (HandleAllocated()) {
        DrawMarkersNow();
        KillTimer(Handle(), 1);
    }
}

// With Cycle, the top wraps to the last possible start.
void TbsSkinPopupWindow::ScrollUp(bool Cycle) {
    if (VisibleStartIndex > 0)
        --VisibleStartIndex;
    else if (Cycle)
        VisibleStartIndex = GetEndStartVisibleIndex();
    CalcItemRects();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TbsSkinPopupWindow::ScrollDown(bool Cycle) {
    if (CanScroll(2))
        ++VisibleStartIndex;
    else if (Cycle)
        VisibleStartIndex = 0;
    CalcItemRects();
    InvalidateRect(Handle(), nullptr, TRUE);
}

// The new item is entered before the old one is left; the old index is checked against the list
// size first.
void TbsSkinPopupWindow::SetActive(int Index, bool Kb) {
    const int old = ActiveItem;
    if (Index == old)
        return;
    ActiveItem = Index;
    OldActiveItem = old;
    if (Index != -1)
        ItemList[static_cast<size_t>(Index)]->MouseEnter(Kb);
    if (old != -1 && old < static_cast<int>(ItemList.size()))
        ItemList[static_cast<size_t>(old)]->MouseLeave();
}

void TbsSkinPopupWindow::NextItem() {
    const int count = static_cast<int>(ItemList.size());
    if (count == 0)
        return;
    auto lastVisible = [this] { return VisibleStartIndex + VisibleCount - 1; };
    if (Scroll && ScrollCode == 0 && ActiveItem != -1 && ActiveItem == lastVisible())
        ScrollDown(true);
    // After the last item, or with none active, the search restarts at 0.
    int start = (ActiveItem == -1 || ActiveItem == count - 1) ? 0 : ActiveItem + 1;
    for (int i = start; i < count; ++i) {
        TbsSkinMenuItem* item = ItemList[static_cast<size_t>(i)].get();
        if (item->Selectable()) {
            if (Scroll && (i < VisibleStartIndex || i > lastVisible())) {
                // Places i as the last visible row, clamped to the valid starts. Example: 5
                // visible, i = 12, last start 15: start 8 shows 8..12.
                VisibleStartIndex = std::min(std::max(0, i - VisibleCount + 1), GetEndStartVisibleIndex());
                if (i < VisibleStartIndex)
                    VisibleStartIndex = i;
                CalcItemRects();
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            item->WaitCommand = true;
            SetActive(i, true);
            return;
        }
        if (Scroll && ScrollCode == 0 && i == lastVisible())
            ScrollDown(true);
    }
}

void TbsSkinPopupWindow::PriorItem() {
    const int count = static_cast<int>(ItemList.size());
    if (count == 0)
        return;
    if (Scroll && ScrollCode == 0 && ActiveItem != -1 && ActiveItem == VisibleStartIndex)
        ScrollUp(true);
    // Before the first item, or with none active, the search restarts at the last.
    int start = (ActiveItem <= 0) ? count - 1 : ActiveItem - 1;
    for (int i = start; i >= 0; --i) {
        TbsSkinMenuItem* item = ItemList[static_cast<size_t>(i)].get();
        if (item->Selectable()) {
            if (Scroll && (i < VisibleStartIndex || i > VisibleStartIndex + VisibleCount - 1)) {
                VisibleStartIndex = std::min(i, GetEndStartVisibleIndex());
                CalcItemRects();
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            item->WaitCommand = true;
            SetActive(i, true);
            return;
        }
        if (Scroll && ScrollCode == 0 && i == VisibleStartIndex)
            ScrollUp(true);
    }
}

// Returns the first item whose caption has CharCode as its accelerator, or -1.
int TbsSkinPopupWindow::FindHotKeyItem(int CharCode) const {
    for (size_t i = 0; i < ItemList.size(); ++i)
        if (IsAccel(static_cast<WORD>(CharCode), ItemList[i]->MenuItem->Caption()))
            return static_cast<int>(i);
    return -1;
}

void TbsSkinPopupWindow::PopupKeyDown(int CharCode) {
    if (!HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    TbsSkinMenu* menu = ParentMenu;
    // The scope keeps levels closed during this key in released_ until it ends.
    TbsSkinMenu::THandlerScope scope(menu);
    // Accelerators: only enabled entries answer (a disabled entry cannot run anyway).
    const int hot = FindHotKeyItem(CharCode);
    // A hot item that cannot be selected falls through to the key switch.
    if (hot != -1 && ItemList[static_cast<size_t>(hot)]->Selectable()) {
        TbsSkinMenuItem* item = ItemList[static_cast<size_t>(hot)].get();
        if (hot != ActiveItem) {
            const int old = ActiveItem;
            item->MouseEnter(false);
            ActiveItem = hot;
            if (old != -1)
                ItemList[static_cast<size_t>(old)]->MouseLeave();
        }
        item->MouseDown(0, 0);
        return;
    }
    switch (CharCode) {
        case VK_RETURN:
            if (ActiveItem != -1)
                ItemList[static_cast<size_t>(ActiveItem)]->MouseDown(0, 0);
            break;
        case VK_ESCAPE:
        case VK_LEFT:
            // On a submenu, Escape or Left un-presses the parent's entry and closes the deepest
            // level. On the root, Escape closes everything through CloseMenu(0) and Left does
            // nothing.
            if (menu->LevelCount() >= 2) {
                TbsSkinPopupWindow* prev = menu->Level(menu->LevelCount() - 2);
                if (prev->ActiveItem != -1) {
                    prev->ItemList[static_cast<size_t>(prev->ActiveItem)]->Down = false;
                    prev->ItemList[static_cast<size_t>(prev->ActiveItem)]->Redraw();
                }
            } else if (CharCode == VK_LEFT) {
                break;
            }
            menu->CloseMenu(menu->LevelCount() - 1);
            break;
        case VK_UP:
            PriorItem();
            break;
        case VK_DOWN:
            NextItem();
            break;
        case VK_RIGHT:
            // Right opens only an entry that has children.
            if (ActiveItem != -1 && ItemList[static_cast<size_t>(ActiveItem)]->MenuItem->Count() > 0)
                ItemList[static_cast<size_t>(ActiveItem)]->MouseDown(0, 0);
            break;
        default:
            break;
    }
}
