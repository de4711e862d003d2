// A skinned menu level: building from the menu items, sizes, placement on the work area, showing with the optional
// fade-in, and painting from the skin's POPUPWINDOW record or in the default look.
#include <algorithm>

#include "classlib/Forms.h"
#include "skin/menus/MenuLevelProps.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"

namespace {
TBitmap* PictureAt(TbsSkinData* SD, int Index) {
    if (!SD || Index < 0 || Index >= SD->ActivePictureCount())
        return nullptr;
    return SD->GetActivePicture(Index);
}

// Removes the count property first, then one property for each index below that count, deleting
// the global atom each one held. With no count set, RemovePropW yields null, the count is 0 and
// nothing else happens, so a second call does nothing. This runs on WM_DESTROY, in the destructor
// and before every new set, so atoms from an earlier show are released.
void RemoveItemProps(HWND wnd) {
    const auto count = reinterpret_cast<UINT_PTR>(RemovePropW(wnd, kMenuItemCountProp));
    for (size_t i = 0; i < count; ++i)
        if (auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(wnd, MenuItemPropName(i).c_str()))))
            GlobalDeleteAtom(atom);
}

// Publishes the item captions as window properties, one global atom per index plus the count,
// after clearing the previous set. An empty caption is stored as one space so that it too gets an
// atom. When GlobalAddAtomW fails, that index has no property but the count still includes it;
// RemoveItemProps then gets null for it and skips the delete.
void SetItemProps(HWND wnd, const std::vector<std::wstring>& captions) {
    RemoveItemProps(wnd);
    for (size_t i = 0; i < captions.size(); ++i) {
        // An atom holds at most 255 characters.
        const std::wstring text = captions[i].substr(0, 255);
        if (ATOM atom = GlobalAddAtomW(text.empty() ? L" " : text.c_str()))
            SetPropW(wnd, MenuItemPropName(i).c_str(), reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
    }
    SetPropW(wnd, kMenuItemCountProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(captions.size())));
}
}  // namespace

// Moves the frame points of the skin picture onto a W x H window. Left and top coordinates stay;
// right and bottom ones keep their distance to the picture's right or bottom edge. Example: a
// picture 100 wide with RTPoint.X 90, on a window 250 wide, gives 250 + 90 - 100 = 240, still 10
// px from the right edge. ItemsRect moves the same way, so the items area grows with the window.
TbsPopupFramePoints MovePopupFramePoints(const TbsDataSkinPopupWindow& PW, int PicW, int PicH, int W, int H) {
    TbsPopupFramePoints p;
    p.LT = PW.LTPoint;
    p.RT = {W + PW.RTPoint.X - PicW, PW.RTPoint.Y};
    p.LB = {PW.LBPoint.X, H + PW.LBPoint.Y - PicH};
    p.RB = {W + PW.RBPoint.X - PicW, H + PW.RBPoint.Y - PicH};
    p.Items = {PW.ItemsRect.Left, PW.ItemsRect.Top, W + PW.ItemsRect.Right - PicW, H + PW.ItemsRect.Bottom - PicH};
    return p;
}

// The level is skinned only when PW and SD end up non-null; every sizing and painting path
// branches on PW. It starts hidden and opaque, because PaintMenu covers the whole client area from
// a buffer.
TbsSkinPopupWindow::TbsSkinPopupWindow(TComponent* AOwner, TbsSkinMenu* AParentMenu, TbsDataSkinPopupWindow* AData)
    : TCustomControl(AOwner), ParentMenu(AParentMenu) {
    SetVisible(false);
    SetControlStyle({csOpaque});
    ItemFont = std::make_unique<TFont>();
    // A record with WindowPictureIndex -1 leaves PW null and gives the default look. A missing
    // mask picture only means there is no window region.
    if (AData && AData->WindowPictureIndex != -1) {
        PW = AData;
        SD = ParentMenu->SkinData;
        WindowPicture = PictureAt(SD, PW->WindowPictureIndex);
        MaskPicture = PictureAt(SD, PW->MaskPictureIndex);
        // A record whose window picture is missing cannot be sized: the level takes the default look.
        if (!WindowPicture) {
            PW = nullptr;
            SD = nullptr;
            MaskPicture = nullptr;
        }
    }
    // MouseTimer polls the mouse every 50 ms through TestMouse, inside the parent menu's handler
    // scope like the button handlers. ShowLevel starts it and Hide stops it.
    MouseTimer = std::make_unique<TTimer>(nullptr);
    MouseTimer->SetEnabled(false);
    MouseTimer->SetInterval(50);
    MouseTimer->OnTimer = [this](TObject*) {
        TbsSkinMenu::THandlerScope scope(ParentMenu);
        TestMouse();
    };
    // MorphTimer steps item morphing and frame animation every 20 ms. It starts disabled, and
    // TestMorph switches it off once a tick changes nothing.
    MorphTimer = std::make_unique<TTimer>(nullptr);
    MorphTimer->SetEnabled(false);
    MorphTimer->SetInterval(20);
    MorphTimer->OnTimer = [this](TObject*) { TestMorph(); };
}

TbsSkinPopupWindow::~TbsSkinPopupWindow() {
    // The timers go first, so no tick can reach this object through their handlers while it is
    // being torn down.
    MouseTimer.reset();
    MorphTimer.reset();
    ItemList.clear();
    // The window goes in the base destructor, past this class's window procedure.
    if (HandleAllocated())
        RemoveItemProps(Handle());
}

void TbsSkinPopupWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A top-level popup with no parent window. WS_EX_TOOLWINDOW keeps it off the taskbar, and
    // WS_EX_NOACTIVATE together with the WM_MOUSEACTIVATE answer below leaves activation with the
    // window that opened the menu. The drop shadow is added only where CheckWXP reports support.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
    Params.WindowClass.style |= CS_SAVEBITS;
    if (CheckWXP())
        Params.WindowClass.style |= CS_DROPSHADOW;
}

void TbsSkinPopupWindow::WndProc(TMessage& Message) {
    TbsSkinMenu* menu = ParentMenu;
    switch (Message.Msg) {
        case WM_MOUSEACTIVATE:
            Message.Result = MA_NOACTIVATE;
            return;
        // Erasing is skipped: WM_PAINT blits a window-sized bitmap over the whole client area.
        case WM_ERASEBKGND:
            Message.Result = 1;
            return;
        // The properties must go while the window still exists; the message then continues to the
        // base procedure.
        case WM_DESTROY:
            RemoveItemProps(Handle());
            break;
        case WM_PAINT: {
            const TPaintDC dc(Handle());
            PaintMenu(dc);
            Message.Result = 0;
            return;
        }
        // Both releases run in the menu's handler scope, but only the left one chooses an item;
        // the right release is swallowed.
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            TbsSkinMenu::THandlerScope scope(menu);
            if (Message.Msg == WM_LBUTTONUP)
                MouseUp(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
            Message.Result = 0;
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A level chooses on the release.
            Message.Result = 0;
            return;
        // Timer 1 repeats the autoscroll. ScrollCode 1 scrolls up and 2 scrolls down while
        // CanScroll allows that direction; once it does not, StopScroll ends it. With ScrollCode 0
        // the tick is swallowed, and other timer ids go to the base procedure.
        case WM_TIMER:
            if (Message.WParam == 1) {
                TbsSkinMenu::THandlerScope scope(menu);
                if (ScrollCode == 1 && CanScroll(1))
                    ScrollUp(false);
                else if (ScrollCode == 2 && CanScroll(2))
                    ScrollDown(false);
                else if (ScrollCode != 0)
                    StopScroll();
                Message.Result = 0;
                return;
            }
            break;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
}

int TbsSkinPopupWindow::GetItemHeight() const {
    // The skin's item height applies only when the level is skinned, a menu item record was found
    // and FUseSkinSize is set; otherwise the menu's default height is used.
    if (PW && DSMI && ParentMenu->FUseSkinSize)
        return DSMI->SkinRect.Height();
    return ParentMenu->FDefaultMenuItemHeight;
}

int TbsSkinPopupWindow::ItemHeight(const TbsSkinMenuItem* Item) const {
    // Separators take the record's divider height when a menu item record exists, else 4 px. Other
    // items take GetItemHeight or, without a record, the default height.
    if (DSMI) {
        if (Item->IsSeparator())
            return DSMI->DividerRect.Height();
        return GetItemHeight();
    }
    return Item->IsSeparator() ? 4 : ParentMenu->FDefaultMenuItemHeight;
}

// Measures the caption plus, when the item has a shortcut, two spaces and the shortcut text, with
// DT_CALCRECT on an empty rectangle in one line, and adds 2 px. CalcSizes takes the largest result
// over all items.
int TbsSkinPopupWindow::CalcItemTextWidth(TCanvas* C, TbsSkinMenuItem* Item) {
    std::wstring text = Item->MenuItem->Caption();
    if (Item->MenuItem->ShortCut() != 0)
        text += L"  " + ShortCutToText(Item->MenuItem->ShortCut());
    TRect r{0, 0, 0, 0};
    C->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Width() + 2;
}

// Builds the level from scratch in this order: find the menu item record, set the item font,
// collect the children, size the window, move the frame points, lay out the items. Each step reads
// what the one before set. The first TbsDataSkinMenuItem in the skin's object list serves every
// item.
void TbsSkinPopupWindow::CreateMenu(TMenuItem* AItem, TMenuItem* AItem2, int StartIndex, bool Merged) {
    DSMI = nullptr;
    if (PW && SD) {
        for (const auto& rec : SD->ObjectList)
            if (auto* mi = dynamic_cast<TbsDataSkinMenuItem*>(rec.get())) {
                DSMI = mi;
                break;
            }
        // A skin with a window picture but no menu item record cannot be sized: the default look.
        if (!DSMI) {
            PW = nullptr;
            SD = nullptr;
            WindowPicture = MaskPicture = nullptr;
        }
    }
    // The skin font is used only when the level is skinned and FUseSkinFont is set; otherwise the
    // menu's default item font is assigned.
    if (PW && DSMI && ParentMenu->FUseSkinFont) {
        ItemFont->SetName(DSMI->FontName);
        ItemFont->SetHeight(DSMI->FontHeight);
        ItemFont->SetStyle(ToFontStyles(DSMI->FontStyle));
    } else {
        ItemFont->Assign(ParentMenu->FDefaultMenuItemFont.get());
    }
    // The charset comes from the skin's resource strings whenever they exist, even when the skin
    // font itself is not used.
    TbsSkinData* skin = ParentMenu->SkinData;
    if (skin && skin->ResourceStrData())
        ItemFont->SetCharset(skin->ResourceStrData()->CharSet);
    else
        ItemFont->SetCharset(ParentMenu->FDefaultMenuItemFont->Charset());

    // Outside tools find a level by its window text: the caption of the entry it opened from, else "Menu".
    SetCaption(AItem->Caption().empty() ? std::wstring(L"Menu") : StripHotkey(AItem->Caption()));
    TMenu* owner = AItem->GetParentMenu();
    // A menu that reduces its lines shows no separator that separates nothing.
    for (TMenuItem* level : {AItem, AItem2})
        if (TMenu* m = level ? level->GetParentMenu() : nullptr; m && m->AutoLineReduction == maAutomatic)
            level->RethinkLines();
    // Glyphs come from the image list of the menu that owns AItem. A missing owner, or Images that
    // is not an image list, gives none, and GlyphWidth then falls back to 19.
    ImgL = owner ? dynamic_cast<TCustomImageList*>(owner->Images()) : nullptr;
    std::vector<TMenuItem*> children;
    if (!Merged) {
        for (int i = 0; i < AItem->Count(); ++i)
            children.push_back(AItem->Items(i));
    } else {
        // When merged (Show2), an item of AItem is dropped if any item of AItem2 has the same
        // GroupIndex. All of AItem2 then follows, and a stable sort by GroupIndex keeps the
        // original order within a group. Example: AItem groups 0, 1, 2 and AItem2 groups 1, 3 give
        // 0, 1 (from AItem2), 2, 3.
        for (int i = 0; i < AItem->Count(); ++i) {
            bool clash = false;
            for (int j = 0; AItem2 && j < AItem2->Count(); ++j)
                clash = clash || AItem2->Items(j)->GroupIndex() == AItem->Items(i)->GroupIndex();
            if (!clash)
                children.push_back(AItem->Items(i));
        }
        for (int j = 0; AItem2 && j < AItem2->Count(); ++j)
            children.push_back(AItem2->Items(j));
        std::stable_sort(children.begin(), children.end(),
                         [](TMenuItem* a, TMenuItem* b) { return a->GroupIndex() < b->GroupIndex(); });
    }
    ItemList.clear();
    // StartIndex counts in the combined list, hidden children included. A negative value is taken
    // as 0, and one past the end leaves the level empty.
    for (size_t i = static_cast<size_t>(std::max(StartIndex, 0)); i < children.size(); ++i)
        if (children[i]->Visible())
            ItemList.push_back(std::make_unique<TbsSkinMenuItem>(this, children[i], DSMI));
    CalcSizes(Merged);
    // These are read after CalcSizes, which set the bounds.
    const int W = Width(), H = Height();
    if (PW) {
        const TbsPopupFramePoints p = MovePopupFramePoints(*PW, WindowPicture->Width(), WindowPicture->Height(), W, H);
        NewLTPoint = p.LT;
        NewRTPoint = p.RT;
        NewLBPoint = p.LB;
        NewRBPoint = p.RB;
        NewItemsRect = p.Items;
    } else {
        // In the default look, items sit 2 px in from each edge, inside the two frames
        // CreateRealImage draws.
        NewItemsRect = {2, 2, W - 2, H - 2};
    }
    CalcItemRects();
    // The window region needs the moved frame points and the final width, so it comes last.
    if (MaskPicture)
        SetMenuWindowRegion();
}

// Sets only the window size from the items; the position is left to CalcMenuPos. Scrolling state
// is reset first and set again only when the items do not fit.
void TbsSkinPopupWindow::CalcSizes(bool Merged) {
    VisibleStartIndex = 0;
    VisibleCount = static_cast<int>(ItemList.size());
    Scroll = Scroll2 = false;
    // The glyph column is the image list's width plus 5, or 19 px without images.
    GlyphWidth = ImgL ? ImgL->Width() + 5 : 19;
    // A 1 x 1 bitmap serves only as a canvas for measuring text in the item font.
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(ItemFont.get());
    int textW = 0;
    for (auto& item : ItemList)
        textW = std::max(textW, CalcItemTextWidth(measure.Canvas(), item.get()));
    // Default-look example: widest text 100 px, no image list, gives 100 + 19 + 19 + 10 = 148 px.
    // When skinned, the picture width outside the items rectangle and the record's left and right
    // text insets are added instead of the 10.
    int W = textW + 19 + GlyphWidth;
    int margin = 0;
    if (PW) {
        const int pw = WindowPicture->Width(), ph = WindowPicture->Height();
        W += pw + DSMI->TextRct.Left + (DSMI->SkinRect.Width() - DSMI->TextRct.Right) + PW->ItemsRect.Left -
             PW->ItemsRect.Right;
        // The skin margin is the picture height not covered by the items rectangle, that is, the
        // frame's top and bottom together. The default look uses 4 px, or 6 when merged.
        margin = ph + PW->ItemsRect.Top - PW->ItemsRect.Bottom;
    } else {
        W += 10;
        margin = Merged ? 6 : 4;
    }
    int H = margin;
    for (auto& item : ItemList)
        H += ItemHeight(item.get());
    const int maxItems = ParentMenu->MaxMenuItemsInWindow;
    // With more items than MaxMenuItemsInWindow (0 means no cap), the height fits exactly that
    // many items plus the margin and two 10 px scroll bands. Example: cap 10, item height 20 and
    // margin 4 give 224. A merged level gets the capped height but no scrolling.
    if (maxItems != 0 && static_cast<int>(ItemList.size()) > maxItems) {
        H = maxItems * (PW ? GetItemHeight() : ParentMenu->FDefaultMenuItemHeight) + margin + 20;
        if (!Merged)
            Scroll = Scroll2 = true;
    }
    // A level taller than the work area is cut to the work area's height with Scroll set but not
    // Scroll2, which makes CalcMenuPos put it at the work area's top.
    if (H > ParentMenu->WorkArea.Height()) {
        H = ParentMenu->WorkArea.Height();
        Scroll = true;
    }
    SetBounds(Left(), Top(), W, H);
}

// Lays the items out from VisibleStartIndex downward inside NewItemsRect, leaving 10 px at the top
// and bottom for the scroll markers when scrolling. The first item that would cross the limit
// still gets its rectangle but is neither counted nor marked visible, and the loop stops there.
void TbsSkinPopupWindow::CalcItemRects() {
    VisibleCount = 0;
    int y = NewItemsRect.Top + (Scroll ? 10 : 0);
    const int limit = Scroll ? NewItemsRect.Bottom - 10 : NewItemsRect.Bottom;
    int last = -1;
    for (int i = VisibleStartIndex; i < static_cast<int>(ItemList.size()); ++i) {
        TbsSkinMenuItem* item = ItemList[static_cast<size_t>(i)].get();
        const int h = ItemHeight(item);
        item->ObjectRect = {NewItemsRect.Left, y, NewItemsRect.Right, y + h};
        if (item->ObjectRect.Bottom > limit)
            break;
        item->FVisible = true;
        ++VisibleCount;
        last = i;
        y += h;
    }
    // While scrolling, every item before VisibleStartIndex or after the last placed one is marked
    // not visible.
    if (Scroll)
        for (int i = 0; i < static_cast<int>(ItemList.size()); ++i)
            if (i < VisibleStartIndex || i > last)
                ItemList[static_cast<size_t>(i)]->FVisible = false;
}

// Returns the start index that shows the end of the list. It counts from the last item backward
// while the remaining budget, which starts at NewItemsRect.Bottom - 10, stays at 10 or more.
// Example: Bottom 110 and ten 20 px items: the budget goes 80, 60, 40, 20, then 0 stops it, so
// four items fit and the result is 6.
int TbsSkinPopupWindow::GetEndStartVisibleIndex() const {
    int budget = NewItemsRect.Bottom - 10;
    int taken = 0;
    for (int i = static_cast<int>(ItemList.size()) - 1; i >= 0; --i) {
        budget -= ItemHeight(ItemList[static_cast<size_t>(i)].get());
        if (budget < 10)
            break;
        ++taken;
    }
    return static_cast<int>(ItemList.size()) - taken;
}

// Chooses the screen position for R, the rectangle the level opens from, and stores it in ShowX
// and ShowY for ShowLevel; the size must already be set. The vertical place is chosen first, and
// whether it had to leave its preferred side then decides the horizontal one.
void TbsSkinPopupWindow::CalcMenuPos(const TRect& R, bool PopupByItem, bool PopupUp) {
    const TRect WA = ParentMenu->WorkArea;
    const int W = Width(), H = Height();
    const int T = NewItemsRect.Top;
    const int Mid = WA.Top + WA.Height() / 2;
    bool shifted = false;
    int Y = 0;
    const bool cut = Scroll && !Scroll2;
    if (cut) {
        Y = WA.Top;
    } else if (PopupByItem) {
        // Beside an item, the first item's top lines up with R.Top. When that runs past the
        // bottom, a level opened from the upper half of the work area is pinned to the bottom;
        // otherwise its bottom lies T px below R.Bottom, never above the work area.
        if (R.Top - T + H <= WA.Bottom)
            Y = R.Top - T;
        else if (R.Top < Mid)
            Y = WA.Bottom - H;
        else
            Y = std::max(R.Bottom + T - H, WA.Top);
    } else if (PopupUp) {
        // Opening upward: above R when it fits. Otherwise, for an R in the upper half, below R,
        // pinned to the bottom if even that overflows; otherwise at the work area's top. The
        // pinned cases set shifted.
        if (R.Top - H >= WA.Top) {
            Y = R.Top - H;
        } else if (R.Top < Mid) {
            if (R.Bottom + H <= WA.Bottom) {
                Y = R.Bottom;
            } else {
                Y = WA.Bottom - H;
                shifted = true;
            }
        } else {
            Y = WA.Top;
            shifted = true;
        }
    } else {
        // Dropping down: below R when it fits. Otherwise pinned to the bottom when R is in the
        // upper half, else above R, else at the top.
        if (R.Bottom + H <= WA.Bottom) {
            Y = R.Bottom;
        } else if (R.Top < Mid) {
            Y = WA.Bottom - H;
            shifted = true;
        } else if (R.Top - H >= WA.Top) {
            Y = R.Top - H;
        } else {
            Y = WA.Top;
            shifted = true;
        }
    }
    int X = 0;
    // A drop-down that stayed on its side of R keeps its left edge at R.Left, pulled inside the
    // work area. Every other case opens beside R: to the right with a 1 px gap, or to the left
    // when that would pass the work area's right edge. Example: work area right 1000, R.Right 900,
    // width 150: 900 + 150 + 1 > 1000, so X = R.Left - 151.
    if (!PopupByItem && !cut && !shifted) {
        X = R.Left + W > WA.Right ? WA.Right - W : std::max(R.Left, WA.Left);
    } else {
        X = R.Right + W + 1 > WA.Right ? R.Left - W - 1 : R.Right + 1;
    }
    ShowX = X;
    ShowY = Y;
}

// Cuts the window to the mask picture's shape using the moved frame points. It needs the handle
// and the final width, which is why CreateMenu calls it last.
void TbsSkinPopupWindow::SetMenuWindowRegion() {
    CreateSkinRegion(FRgn,
                     PopupWindowNinePart(*PW, {NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect}, true),
                     MaskPicture, Width());
    // The system owns a region once it is set; one it refused is freed here.
    if (FRgn && SetWindowRgn(Handle(), FRgn.Get(), TRUE))
        (void)FRgn.Detach();
    // After a successful set, Detach has left nothing to free; a refused region is deleted here.
    FRgn.Reset();
}

// Positions, publishes the captions, shows and arms the level; CreateMenu must have run first.
// Alpha blending needs CheckW2KWXP and the menu's AlphaBlend. The fade-in runs only for the menu's
// first level (FFirst) with AlphaBlendAnimation set.
void TbsSkinPopupWindow::ShowLevel(const TRect& R, bool PopupByItem, bool PopupUp) {
    TbsSkinMenu* m = ParentMenu;
    const bool layered = CheckW2KWXP() && m->AlphaBlend;
    const bool fade = layered && m->AlphaBlendAnimation && m->FFirst;
    CalcMenuPos(R, PopupByItem, PopupUp);
    std::vector<std::wstring> captions;
    for (const auto& item : ItemList)
        captions.push_back(item->IsSeparator() ? std::wstring(L"-") : StripHotkey(item->MenuItem->Caption()));
    // Captions go on the window as properties before it shows; separators appear as "-" and hotkey
    // markers are stripped.
    SetItemProps(Handle(), captions);
    if (layered) {
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
        // A fading level starts fully transparent; otherwise it takes its final alpha at once.
        SetAlphaBlendTransparent(Handle(), fade ? 0 : m->AlphaBlendValue);
    }
    // The size stays as CalcSizes set it. Only the position, the topmost order and the visibility
    // change, without activation.
    SetWindowPos(Handle(), HWND_TOPMOST, ShowX, ShowY, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    SetVisible(true);
    // The fade raises alpha towards AlphaBlendValue in steps from AlphaFadeStep every 5 ms, timed
    // by the menu's FadeClock.
    if (fade) {
        TAlphaFade steps;
        steps.Target = m->AlphaBlendValue;
        steps.Step = AlphaFadeStep(m->AlphaBlendValue, 15);
        steps.IntervalMs = 5;
        RunAlphaFade(steps, m->FadeClock,
                     [this](int a) { SetAlphaBlendTransparent(Handle(), static_cast<std::uint8_t>(a)); });
    }
    // The press that opened the menu is not a press outside it (reading the state also clears "pressed since").
    buttonsDown_ = false;
    // buttonsDown_ is true when any of the three mouse buttons is held at this moment (the high
    // bit).
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        buttonsDown_ = (GetAsyncKeyState(vk) & 0x8000) || buttonsDown_;
    // Mouse polling starts only now, after buttonsDown_ is set.
    MouseTimer->SetEnabled(true);
    ActiveItem = -1;
    // The first selectable item becomes active, is highlighted and waits for a command. With none,
    // ActiveItem stays -1.
    for (size_t i = 0; i < ItemList.size(); ++i) {
        TbsSkinMenuItem* item = ItemList[i].get();
        if (item->Selectable()) {
            item->WaitCommand = true;
            ActiveItem = static_cast<int>(i);
            item->MouseEnter(true);
            break;
        }
    }
}

void TbsSkinPopupWindow::Show(const TRect& R, TMenuItem* AItem, int StartIndex, bool PopupByItem, bool PopupUp) {
    // When this level is going to fade in, pending messages are handled before it is built. Show
    // builds from AItem alone; Show2 merges AItem2 into it by group index.
    if (CheckW2KWXP() && ParentMenu->AlphaBlend && ParentMenu->AlphaBlendAnimation && ParentMenu->FFirst)
        Application->ProcessMessages();
    CreateMenu(AItem, nullptr, StartIndex, false);
    ShowLevel(R, PopupByItem, PopupUp);
}

void TbsSkinPopupWindow::Show2(const TRect& R,
                               TMenuItem* AItem,
                               TMenuItem* AItem2,
                               int StartIndex,
                               bool PopupByItem,
                               bool PopupUp) {
    if (CheckW2KWXP() && ParentMenu->AlphaBlend && ParentMenu->AlphaBlendAnimation && ParentMenu->FFirst)
        Application->ProcessMessages();
    CreateMenu(AItem, AItem2, StartIndex, true);
    ShowLevel(R, PopupByItem, PopupUp);
}

// Stops both timers and the autoscroll timer, then hides without changing activation or z-order.
// The window and its caption properties remain until the window is destroyed.
void TbsSkinPopupWindow::Hide() {
    MouseTimer->SetEnabled(false);
    MorphTimer->SetEnabled(false);
    if (HandleAllocated()) {
        KillTimer(Handle(), 1);
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
    SetVisible(false);
}

// Paints the empty frame into B at window size. When skinned, the nine parts of the window picture
// are spread over the moved frame points, and DrawClient decides whether the items area is painted
// too.
void TbsSkinPopupWindow::CreateRealImage(TBitmap* B, bool DrawClient) {
    const int W = Width(), H = Height();
    B->SetSize(W, H);
    if (PW) {
        const TRect full{0, 0, WindowPicture->Width(), WindowPicture->Height()};
        CreateSkinImage(
            PopupWindowNinePart(*PW, {NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect}, DrawClient), B,
            WindowPicture, full, W, H);
        return;
    }
    TCanvas* c = B->Canvas();
    // In the default look this paints a clBtnFace glyph column (image width + 7, else 21 px) and a
    // clWindow text area, framed by a clBtnShadow line with a clWindow line inside it.
    const int C = ImgL ? GlyphWidth + 2 : 21;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect({0, 0, C, H});
    c->Brush()->SetColor(clWindow);
    c->FillRect({C, 0, W, H});
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect({0, 0, W, H});
    c->Brush()->SetColor(clWindow);
    c->FrameRect({1, 1, W - 1, H - 1});
}

// Fills R, a scroll band or the gap under the last item, with the named menu item record's
// background. With InActiveTransparent it copies the same rectangle from FPaintBuffer as the last
// PaintMenu built it. Otherwise the record's skin rect is stretched to R's width with ItemLO and
// ItemRO kept as fixed ends. Only min(R height, bitmap height) rows are copied. Without skin data,
// record or picture, or with an empty R, nothing is drawn.
void TbsSkinPopupWindow::DrawScrollArea(TCanvas* C, const TRect& R) {
    if (!SD || R.Width() <= 0 || R.Height() <= 0)
        return;
    TbsDataSkinMenuItem* obj = NamedMenuItemObject(SD);
    if (!obj)
        return;
    TBitmap b;
    if (obj->InActiveTransparent && FPaintBuffer) {
        b.SetSize(R.Width(), R.Height());
        b.Canvas()->CopyRect({0, 0, R.Width(), R.Height()}, FPaintBuffer->Canvas(), R);
    } else {
        TBitmap* pic = PictureAt(SD, obj->ActivePictureIndex);
        if (!pic || obj->SkinRect.Width() <= 0 || obj->SkinRect.Height() <= 0)
            return;
        b.SetSize(R.Width(), obj->SkinRect.Height());
        CreateHSkinImage(obj->ItemLO, obj->ItemRO, &b, pic, obj->SkinRect, R.Width(), obj->SkinRect.Height(),
                         obj->InActiveStretchEffect);
    }
    C->CopyRect(R, b.Canvas(), {0, 0, R.Width(), std::min(R.Height(), b.Height())});
}

void TbsSkinPopupWindow::DrawUpMarker(TCanvas* C) {
    // The up marker exists only while scrolling. It is the top 10 px band of the items area, drawn
    // in the active color while ScrollCode is 1; the default look draws the band 3 px in from the
    // edges.
    if (!Scroll)
        return;
    TRect r;
    TColor color;
    if (PW) {
        r = {NewItemsRect.Left, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Top + 10};
        DrawScrollArea(C, r);
        color = static_cast<TColor>(ScrollCode == 1 ? PW->ScrollMarkerActiveColor : PW->ScrollMarkerColor);
    } else {
        r = {3, 3, Width() - 3, 13};
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clWindow);
        C->FillRect(r);
        color = ScrollCode == 1 ? clBtnText : clBtnShadow;
    }
    DrawArrowImage(C, r, color, 3);
}

void TbsSkinPopupWindow::DrawDownMarker(TCanvas* C) {
    // Works like DrawUpMarker for the bottom band, which is active while ScrollCode is 2.
    if (!Scroll)
        return;
    TRect r;
    TColor color;
    if (PW) {
        r = {NewItemsRect.Left, NewItemsRect.Bottom - 10, NewItemsRect.Right, NewItemsRect.Bottom};
        DrawScrollArea(C, r);
        color = static_cast<TColor>(ScrollCode == 2 ? PW->ScrollMarkerActiveColor : PW->ScrollMarkerColor);
    } else {
        r = {3, Height() - 13, Width() - 3, Height() - 3};
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clWindow);
        C->FillRect(r);
        color = ScrollCode == 2 ? clBtnText : clBtnShadow;
    }
    DrawArrowImage(C, r, color, 4);
}

// Composes the whole window off screen and blits it once. The frame's items area is painted only
// when scrolling.
void TbsSkinPopupWindow::PaintMenu(HDC DC) {
    TBitmap b;
    CreateRealImage(&b, Scroll);
    // FPaintBuffer is rebuilt on every paint, items area included, for items and scroll bands that
    // show the background through.
    if (PW && DSMI && DSMI->InActiveTransparent) {
        FPaintBuffer = std::make_unique<TBitmap>();
        CreateRealImage(FPaintBuffer.get(), true);
    }
    // lastBottom ends at the bottom of the last painted item, or at the top of the items area
    // below the up band when no item is painted.
    int lastBottom = NewItemsRect.Top + (Scroll ? 10 : 0);
    for (int i = VisibleStartIndex; i < VisibleStartIndex + VisibleCount && i < static_cast<int>(ItemList.size());
         ++i) {
        ItemList[static_cast<size_t>(i)]->Draw(b.Canvas());
        lastBottom = ItemList[static_cast<size_t>(i)]->ObjectRect.Bottom;
    }
    if (Scroll) {
        DrawUpMarker(b.Canvas());
        DrawDownMarker(b.Canvas());
        // Skinned levels only: the gap between the last item and the down band gets the
        // scroll-area background.
        if (PW && lastBottom < NewItemsRect.Bottom - 10)
            DrawScrollArea(b.Canvas(), {NewItemsRect.Left, lastBottom, NewItemsRect.Right, NewItemsRect.Bottom - 10});
    }
    BitBlt(DC, 0, 0, b.Width(), b.Height(), b.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Draws straight onto the window's client DC outside WM_PAINT, for immediate updates. The canvas
// lets go of the DC before the DC object is released.
void TbsSkinPopupWindow::DrawNow(const std::function<void(TCanvas*)>& Draw) {
    TClientDC dc(Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    Draw(&canvas);
    canvas.SetHandle(nullptr);
}

// Repaints only the two scroll markers on screen, without rebuilding the level image.
void TbsSkinPopupWindow::DrawMarkersNow() {
    DrawNow([this](TCanvas* C) {
        DrawUpMarker(C);
        DrawDownMarker(C);
    });
}

void TbsSkinPopupWindow::DrawItemNow(TbsSkinMenuItem* Item) {
    // Skipped while the window does not exist or is hidden.
    if (!HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    DrawNow([Item](TCanvas* C) { Item->Draw(C); });
}

// One tick for all items. A morphing item steps its morph. An animated item counts CurrentFrame up
// while active, to at most FrameCount + 1, and down to 0 when not, redrawing at once. When no item
// changed, the timer switches itself off, so whatever starts an animation must enable it again.
void TbsSkinPopupWindow::TestMorph() {
    bool changed = false;
    for (auto& item : ItemList) {
        if (item->EnableMorphing() && item->CanMorphing()) {
            item->DoMorphing();
            changed = true;
        } else if (item->EnableAnimation() && item->MI) {
            if (item->Active && item->CurrentFrame <= item->MI->FrameCount) {
                ++item->CurrentFrame;
                DrawItemNow(item.get());
                changed = true;
            } else if (!item->Active && item->CurrentFrame > 0) {
                --item->CurrentFrame;
                DrawItemNow(item.get());
                changed = true;
            }
        }
    }
    if (!changed)
        MorphTimer->SetEnabled(false);
}
