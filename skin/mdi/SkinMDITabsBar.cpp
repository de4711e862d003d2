/*
 * Shows one tab per MDI child form and lets the user activate, drag to reorder and close child
 * forms, or pick one from drop-down lists. Tabs live in ObjectList. On each paint, DrawBar asks
 * LayoutMDITabs (through Layout) for the tab rectangles and copies them into each tab's ObjectRect
 * and Visible, so hit tests use the layout of the last paint. MouseDown, MouseMove, MouseUp and
 * TestActive update hover, press and drag state and invalidate. Painting uses the tab skin entry,
 * the "resizebutton" entry for button-kind tabs, or built-in parts when there is no skin picture.
 * FreeNotification on each child lets Notification remove its tab, and two list buttons show menus
 * of all tabs or of the tabs that did not fit.
 */
#include "skin/mdi/SkinMDITabsBar.h"

#include <algorithm>

#include "classlib/GdiHandles.h"
#include "classlib/Menus.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinMenuSpeedButton.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"

namespace {
// Each suffix is appended to a child's Name to build that child's menu item name, with a different
// suffix for each menu. MenuItemClick strips the suffix again to find the child by name.
constexpr wchar_t kBarSuffix[] = L"_SKFCHILDITEMBAR";
constexpr wchar_t kHideSuffix[] = L"_SKFCHILDITEMBARHIDE";

// A skin part counts as set only when its rectangle is non-empty, so blank optional parts of a
// skin entry read as absent.
bool Has(const TRect& R) {
    return !R.IsEmpty();
}

// Lets an optional skin part fall back to a base part. For example, an empty ActiveTabRect becomes
// TabRect.
TRect OrElse(const TRect& R, const TRect& Fallback) {
    return Has(R) ? R : Fallback;
}

// Edges included, as the tab bar's hit test wants.
bool InClosed(const TRect& R, int X, int Y) {
    return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// The state's part of a button entry: pressed (falling back to hot, then normal), hot (falling back to normal).
TRect ButtonEntryPart(TbsDataSkinButtonControl* e, bool Pressed, bool Hot) {
    return Pressed ? OrElse(e->DownSkinRect, OrElse(e->ActiveSkinRect, e->SkinRect))
           : Hot   ? OrElse(e->ActiveSkinRect, e->SkinRect)
                   : e->SkinRect;
}

// Unlike the picture part, the font colour has no fallback: Pressed always takes DownFontColor and
// Hot takes ActiveFontColor, even when the entry left them unset.
TColor ButtonEntryColour(TbsDataSkinButtonControl* e, bool Pressed, bool Hot) {
    return static_cast<TColor>(Pressed ? e->DownFontColor : Hot ? e->ActiveFontColor : e->FontColor);
}

// Returns the entry only when both the named button entry and its picture exist, otherwise null.
// Callers skip their skinned drawing on null.
TbsDataSkinButtonControl* ButtonEntry(TbsSkinData* Data, const wchar_t* Name, TBitmap*& Picture) {
    auto* e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(Data, LookupSkinEntry(Data, Name)));
    Picture = e ? SkinPictureAt(Data, e->PictureIndex) : nullptr;
    return Picture ? e : nullptr;
}

// The main form counts only when it is an MDI frame. Otherwise this returns null, and CheckActive
// and the tab activation code do nothing.
TCustomForm* MainForm() {
    TCustomForm* main = Application->MainForm();
    return main && main->FormStyle() == fsMDIForm ? main : nullptr;
}
}  // namespace

// Starts at 150 by 21 pixels. Font changes repaint the bar. Both popup menus are created here, and
// the buttons that open them are added later as tabs appear.
TbsSkinMDITabsBar::TbsSkinMDITabsBar(TComponent* AOwner) : TbsSkinControl(AOwner) {
    FSkinDataName = L"tab";
    SetBounds(0, 0, 150, 21);
    FDefaultFont = NewDefaultControlFont([this] { Invalidate(); });
    FListMenu = new TbsSkinPopupMenu(this);
    FHideListMenu = new TbsSkinPopupMenu(this);
}

TbsSkinMDITabsBar::~TbsSkinMDITabsBar() = default;

// ---- Tabs ----------------------------------------------------------------------------------------------------------

void TbsSkinMDITabsBar::AddTab(TCustomForm* Child) {
    // A null child is ignored, and so is a child that already has a tab, so each child gets at
    // most one tab.
    if (!Child)
        return;
    for (const auto& t : ObjectList)
        if (t->Child == Child)
            return;
    auto tab = std::make_unique<TbsMDITab>();
    tab->TabsBar = this;
    tab->Child = Child;
    ObjectList.push_back(std::move(tab));
    // Asks to be told when the child is destroyed, so Notification can drop its tab before the
    // pointer dangles.
    Child->FreeNotification(this);
    // The left list button appears with the first tab. RemoveTabAt deletes it when the last tab
    // goes.
    if (ObjectList.size() == 1)
        CreateListButton();
    CheckActive();
    Invalidate();
}

// Index must be below ObjectList.size(); it is not checked. ActiveTabIndex here is the tab under
// the pointer, as set by TestActive, and it is shifted so it still names the same tab. For
// example, hot tab 3 with tab 1 removed becomes 2.
void TbsSkinMDITabsBar::RemoveTabAt(size_t Index) {
    TbsMDITab* tab = ObjectList[Index].get();
    if (ActiveTabIndex == static_cast<int>(Index)) {
        // The hovered tab gets its leave event before it is destroyed.
        if (OnTabMouseLeave)
            OnTabMouseLeave(tab);
        ActiveTabIndex = OldTabIndex = -1;
    } else if (ActiveTabIndex > static_cast<int>(Index)) {
        --ActiveTabIndex;
    }
    // A drag of this tab or of one behind it ends: indexes would point elsewhere.
    if (DragIndex >= static_cast<int>(Index))
        ResetDrag();
    // The child is read before the erase below, because erasing the unique_ptr destroys the tab.
    TCustomForm* child = tab->Child;
    // A menu closed since has left nothing to close.
    if (FMenuChild && !(SKF && SKF->SkinMenu() && SKF->SkinMenu()->Visible()))
        FMenuChild = nullptr;
    // If this child's system menu is still open, it is hidden and closed so the menu does not act
    // on a form that has lost its tab.
    if (child == FMenuChild) {
        if (SKF && SKF->SkinMenu() && SKF->SkinMenu()->Visible()) {
            SKF->SkinMenu()->Hide();
            SKF->SkinMenuClose();
        }
        FMenuChild = nullptr;
    }
    ObjectList.erase(ObjectList.begin() + static_cast<std::ptrdiff_t>(Index));
    // The free notification is withdrawn only when no remaining tab still holds the child. A child
    // nulled by Notification is skipped here.
    if (child &&
        std::none_of(ObjectList.begin(), ObjectList.end(), [child](const auto& t) { return t->Child == child; }))
        child->RemoveFreeNotification(this);
    // With no tabs left, both list buttons go away.
    if (ObjectList.empty()) {
        delete FListButton;
        FListButton = nullptr;
        ShowHideListButton(false);
    }
    Invalidate();
}

// Finds the first tab for Child by linear search. A child without a tab is a no-op.
void TbsSkinMDITabsBar::DeleteTab(TCustomForm* Child) {
    for (size_t i = 0; i < ObjectList.size(); ++i)
        if (ObjectList[i]->Child == Child) {
            RemoveTabAt(i);
            return;
        }
}

// Repaints only the tab's rectangle from the last layout, without erasing. Tabs that did not fit
// are skipped.
void TbsSkinMDITabsBar::RefreshTab(TCustomForm* Child) {
    for (const auto& t : ObjectList)
        if (t->Child == Child && t->Visible)
            InvalidateRect(Handle(), AsRECT(t->ObjectRect), FALSE);
}

// Marks each tab Active exactly when its child is the main form's active MDI child. With no MDI
// main form or no active child, the flags keep their old values.
void TbsSkinMDITabsBar::CheckActive() {
    TCustomForm* main = MainForm();
    TCustomForm* active = main ? main->ActiveMDIChild() : nullptr;
    if (!active)
        return;
    for (const auto& t : ObjectList)
        t->Active = t->Child == active;
    Invalidate();
}

// Returns the first visible tab whose rectangle, edges included, holds the point, or -1 if none
// does. Where two rectangles share an edge, the lower index wins.
int TbsSkinMDITabsBar::GetTabIndex(int X, int Y) {
    for (size_t i = 0; i < ObjectList.size(); ++i)
        if (ObjectList[i]->Visible && InClosed(ObjectList[i]->ObjectRect, X, Y))
            return static_cast<int>(i);
    return -1;
}

TbsMDITab* TbsSkinMDITabsBar::GetTab(int X, int Y) {
    const int i = GetTabIndex(X, Y);
    return i < 0 ? nullptr : ObjectList[static_cast<size_t>(i)].get();
}

void TbsSkinMDITabsBar::DoClose(TbsMDITab* Tab) {
    if (Tab && Tab->Child)
        Tab->Child->Close();
}

// Clears all press and drag state. Mouse capture is released only when a press or drag was in
// progress, so calling this while idle leaves capture as it was.
void TbsSkinMDITabsBar::ResetDrag() {
    const bool was = IsDrag || FDown;
    IsDrag = false;
    FDown = false;
    DragIndex = -1;
    TabDX = 0;
    if (was && MouseCapture())
        SetMouseCapture(false);
}

// ---- Properties ----------------------------------------------------------------------------------------------------

void TbsSkinMDITabsBar::SetShowAddButton(bool Value) {
    if (FShowAddButton != Value) {
        FShowAddButton = Value;
        Invalidate();
    }
}

void TbsSkinMDITabsBar::SetShowCloseButtons(bool Value) {
    if (FShowCloseButtons != Value) {
        FShowCloseButtons = Value;
        Invalidate();
    }
}

// Negative widths clamp to 0.
void TbsSkinMDITabsBar::SetMinTabWidth(int Value) {
    FMinTabWidth = std::max(Value, 0);
    Invalidate();
}

// Clamped to at least 1. For example, 0 becomes 1.
void TbsSkinMDITabsBar::SetDefaultTabWidth(int Value) {
    FDefaultTabWidth = std::max(Value, 1);
    Invalidate();
}

// The value is always stored. It is applied at once only without a skin entry (FIndex -1) and when
// positive. ChangeSkinData applies it later when skin sizing is not used.
void TbsSkinMDITabsBar::SetDefaultHeight(int Value) {
    FDefaultHeight = Value;
    if (FIndex == -1 && Value > 0)
        SetHeight(Value);
}

// Without a skin entry the kind has no effect on the built-in look, so no repaint is needed.
void TbsSkinMDITabsBar::SetTabKind(TbsSkinMDITabKind Value) {
    if (FTabKind == Value)
        return;
    FTabKind = Value;
    if (FIndex != -1)
        Invalidate();
}

void TbsSkinMDITabsBar::SetShowChildIcon(bool Value) {
    if (FShowChildIcon != Value) {
        FShowChildIcon = Value;
        Invalidate();
    }
}

void TbsSkinMDITabsBar::SetSkinForm(TbsSkinForm* Value) {
    SetBorrowed(static_cast<TComponent*>(this), SKF, Value);
}

// Clears every member that points at the removed component, then drops the tabs of a removed
// child.
void TbsSkinMDITabsBar::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == SKF)
        SKF = nullptr;
    if (AComponent == FListButton)
        FListButton = nullptr;
    if (AComponent == FHideListButton)
        FHideListButton = nullptr;
    if (AComponent == FListMenu)
        FListMenu = nullptr;
    if (AComponent == FHideListMenu)
        FHideListMenu = nullptr;
    // A child that goes takes its tab with it.
    for (size_t i = ObjectList.size(); i-- > 0;)
        if (i < ObjectList.size() && ObjectList[i]->Child == AComponent) {
            // Nulling Child first makes RemoveTabAt skip RemoveFreeNotification on the departing
            // form.
            ObjectList[i]->Child = nullptr;
            // A system menu open for this child is closed before its tab goes.
            if (FMenuChild == AComponent)
                ChildMenuClosed();
            RemoveTabAt(i);
        }
}

// Hides and closes the skin form's menu only if it is showing. FMenuChild is cleared either way.
void TbsSkinMDITabsBar::ChildMenuClosed() {
    if (SKF && SKF->SkinMenu() && SKF->SkinMenu()->Visible()) {
        SKF->SkinMenu()->Hide();
        SKF->SkinMenuClose();
    }
    FMenuChild = nullptr;
}

// ---- Skin
// ------------------------------------------------------------------------------------------------------------

bool TbsSkinMDITabsBar::SkinnedLook() const {
    // True only when a tab skin entry was found and its picture is loaded. Every drawing branch
    // chooses its look on this.
    return FIndex != -1 && Picture;
}

// Copies the tab entry's parts, colours and offsets. If the entry is not a tab control, FIndex
// becomes -1 and the built-in look is used. Active and hot tab parts fall back to TabRect. The
// pressed close part falls back to the active part, which falls back to the normal part.
void TbsSkinMDITabsBar::GetSkinData() {
    TbsSkinControl::GetSkinData();
    Picture = nullptr;
    auto* e = dynamic_cast<TbsDataSkinTabControl*>(Entry());
    if (!e) {
        FIndex = -1;
        return;
    }
    Picture = SkinPictureAt(FSD, e->PictureIndex);
    TabRect = e->TabRect;
    ActiveTabRect = OrElse(e->ActiveTabRect, e->TabRect);
    MouseInTabRect = OrElse(e->MouseInTabRect, e->TabRect);
    TabsBGRect = e->TabsBGRect;
    TabLeftOffset = e->TabLeftOffset;
    TabRightOffset = e->TabRightOffset;
    FontName = e->FontName;
    FontStyle = ToFontStyles(e->FontStyle);
    FontHeight = e->FontHeight;
    FontColor = static_cast<TColor>(e->FontColor);
    ActiveFontColor = static_cast<TColor>(e->FocusFontColor);
    MouseInFontColor = static_cast<TColor>(e->MouseInFontColor);
    TabStretchEffect = e->TabStretchEffect;
    CloseButtonRect = e->CloseButtonRect;
    ClosebuttonActiveRect = OrElse(e->CloseButtonActiveRect, e->CloseButtonRect);
    CloseButtonDownRect = OrElse(e->CloseButtonDownRect, ClosebuttonActiveRect);
    ButtonTransparent = e->ButtonTransparent;
    ButtonTransparentColor = static_cast<TColor>(e->ButtonTransparentColor);
    LTPoint = e->LTPoint;
    RTPoint = e->RTPoint;
    ClRect = e->ClRect;
    SkinRect = e->SkinRect;
    TopStretch = e->TopStretch;
    // FBottomOffset is the height of the strip drawn below tab-kind tabs. FActiveTabOffset is how
    // much taller the active part is: for example, a 24-pixel active part over a 21-pixel tab
    // gives 3.
    FBottomOffset = ClRect.Top;
    FActiveTabOffset = ActiveTabRect.Height() - TabRect.Height();
}

void TbsSkinMDITabsBar::ChangeSkinData() {
    TbsSkinControl::ChangeSkinData();
    GetSkinData();
    // The close button width comes from the skin part, otherwise it is 14 pixels.
    FCloseSize = SkinnedLook() && Has(CloseButtonRect) ? CloseButtonRect.Width() : 14;
    // With skin sizing, the height is the tab part plus the bottom strip for tab kind. For
    // example, TabRect 21 tall with ClRect.Top 4 gives 25.
    if (SkinnedLook() && UseSkinSize && Has(TabRect))
        SetHeight(TabRect.Height() + (FTabKind == bstkTab ? FBottomOffset : 0));
    else if (FDefaultHeight > 0)
        SetHeight(FDefaultHeight);
    // Existing list buttons take the new skin too.
    for (TbsSkinMenuSpeedButton* b : {FListButton, FHideListButton})
        if (b)
            b->SetSkinData(FSD);
    Realign();
    Invalidate();
}

// Removes the bottom strip from the client area, so aligned children such as the list buttons stay
// above it.
void TbsSkinMDITabsBar::AdjustClientRect(TRect& Rect) {
    if (SkinnedLook() && FTabKind == bstkTab)
        Rect.Bottom -= FBottomOffset;
}

// ---- Layout
// ----------------------------------------------------------------------------------------------------------

TbsMDITabsLayout TbsSkinMDITabsBar::Layout() {
    // Drag offsets go into the layout only once a drag has started, so a plain press does not move
    // any tab.
    TbsMDITabsLayoutInput in;
    in.Count = TabCount();
    in.Width = Width();
    in.Height = Height();
    in.BottomOffset = SkinnedLook() && FTabKind == bstkTab ? FBottomOffset : 0;
    in.AddButton = FShowAddButton;
    in.DefaultTabWidth = FDefaultTabWidth;
    in.MinTabWidth = FMinTabWidth;
    in.DragIndex = IsDrag ? DragIndex : -1;
    in.TabDX = TabDX;
    return LayoutMDITabs(in);
}

// Relies on the layout holding one rectangle and one visibility flag per tab, since Count is
// TabCount(). The hit tests read these values until the next paint.
void TbsSkinMDITabsBar::CalcObjectRects() {
    const TbsMDITabsLayout L = Layout();
    for (size_t i = 0; i < ObjectList.size(); ++i) {
        ObjectList[i]->ObjectRect = L.Tabs[i];
        ObjectList[i]->Visible = L.Visible[i];
    }
    FInVisibleCount = L.InVisibleCount;
    FAddButtonRect = L.AddButton;
}

// ---- Painting
// --------------------------------------------------------------------------------------------------------

void TbsSkinMDITabsBar::Paint() {
    TbsSkinControl::Paint();
    // FInVisibleCount comes from the last CalcObjectRects, so the right list button follows
    // whether any tab failed to fit.
    ShowHideListButton(FInVisibleCount > 0);
}

void TbsSkinMDITabsBar::CreateControlDefaultImage(TBitmap* B) {
    DrawBar(B);
}

void TbsSkinMDITabsBar::CreateControlSkinImage(TBitmap* B) {
    DrawBar(B);
}

// Reloads skin data on every draw, then fills the background, lays out the tabs and draws the add
// button and the tabs. A dragged tab is drawn last so it sits on top, with the drop marker over
// it.
void TbsSkinMDITabsBar::DrawBar(TBitmap* B) {
    GetSkinData();
    TCanvas* C = B->Canvas();
    const int W = B->Width(), H = B->Height();
    // Tab-kind skins keep the bottom FBottomOffset rows for the strip below the tabs.
    const int tabH = H - (SkinnedLook() && FTabKind == bstkTab ? FBottomOffset : 0);
    if (!SkinnedLook()) {
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(TRect{0, 0, W, H});
    } else if (FSD->MDITabsTransparent) {
        GetParentImage(this, C);
    } else {
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(TRect{0, 0, W, H});
        // Tiles the background part across the width. For example, a 40-pixel part over 150 pixels
        // is copied at x 0, 40, 80 and 120, and the last copy runs past the edge.
        if (Has(TabsBGRect) && RectInPicture(TabsBGRect, Picture))
            for (int x = 0; x < W; x += TabsBGRect.Width())
                C->CopyRect(TRect{x, 0, x + TabsBGRect.Width(), tabH}, Picture->Canvas(), TabsBGRect);
        // The strip is the band of the skin's top ClRect.Top rows between LTPoint.X and RTPoint.X,
        // stretched to the full width at the bottom of the bar.
        if (FTabKind == bstkTab && Has(SkinRect) && ClRect.Top > 0 && RectInPicture(SkinRect, Picture)) {
            const TRect strip{SkinRect.Left + LTPoint.X, SkinRect.Top, SkinRect.Left + RTPoint.X,
                              SkinRect.Top + ClRect.Top};
            if (strip.Width() > 0) {
                TBitmap s;
                CreateHSkinImage(0, 0, &s, Picture, strip, W, FBottomOffset, TopStretch);
                C->Draw(0, H - FBottomOffset, &s);
            }
        }
    }
    CalcObjectRects();
    DrawAddButton(C);
    // The dragged tab is skipped here and drawn after the loop.
    for (int i = 0; i < TabCount(); ++i)
        if (!(IsDrag && i == DragIndex))
            DrawTab(C, Tabs(i));
    if (IsDrag && DragIndex >= 0 && DragIndex < TabCount()) {
        DrawTab(C, Tabs(DragIndex));
        DrawDropMarker(C);
    }
}

// Draws a 3-pixel inverted line at the target tab's right edge when dragging right, or its left
// edge when dragging left, so it shows on any background. Two small triangles on either side point
// at the line. Nothing is drawn when MDITabDropIndex gives no target.
void TbsSkinMDITabsBar::DrawDropMarker(TCanvas* C) {
    const TbsMDITabsLayout L = Layout();
    const int to = MDITabDropIndex(L, DragIndex, TabDX);
    if (to < 0)
        return;
    const TRect& r = L.Tabs[static_cast<size_t>(to)];
    const int x = TabDX > 0 ? r.Right : r.Left;
    const int H = Height(), mid = H / 2;
    HDC dc = C->Handle();
    const int old = SetROP2(dc, R2_NOT);
    for (int dx = -1; dx <= 1; ++dx) {
        MoveToEx(dc, x + dx, 0, nullptr);
        LineTo(dc, x + dx, H);
    }
    SetROP2(dc, old);
    C->Pen()->SetColor(clBtnText);
    C->Brush()->SetColor(clBtnText);
    for (int side : {1, -1}) {
        const TPoint tri[3] = {{x + 2 * side, mid}, {x + 5 * side, mid - 3}, {x + 5 * side, mid + 3}};
        C->Polygon(tri, 3);
    }
}

// Each tab is rendered into its own bitmap, then copied to its rectangle. Hidden or empty tabs are
// skipped. Button-kind skins with no "resizebutton" entry draw nothing for the tab.
void TbsSkinMDITabsBar::DrawTab(TCanvas* C, TbsMDITab* Tab) {
    const TRect& R = Tab->ObjectRect;
    if (!Tab->Visible || R.Width() <= 0 || R.Height() <= 0)
        return;
    const bool hot = Tab->MouseIn && !Tab->Active;
    int w = R.Width(), h = R.Height();
    TBitmap b(w, h);
    TCanvas* bc = b.Canvas();
    TRect text{2, 0, w - 2, h};
    TColor colour = FDefaultFont->Color();
    TbsDataSkinButtonControl* resize = nullptr;
    if (SkinnedLook() && FTabKind == bstkButton) {
        TBitmap* rp = nullptr;
        resize = ButtonEntry(FSD, L"resizebutton", rp);
        if (!resize)
            return;
        // The active tab uses the pressed part. Hot and active tabs use the hot part when no
        // pressed part exists.
        const TRect sr = ButtonEntryPart(resize, Tab->Active, hot || Tab->Active);
        if (RectInPicture(sr, rp))
            ComposeEntryNinePart(resize, rp, sr, &b);
        // The text area is the entry's client rectangle grown by however much the tab exceeds the
        // entry's size. For example, ClRect right 56 in a 60-wide entry on a 100-wide tab gives
        // 96.
        text = TRect{resize->ClRect.Left, resize->ClRect.Top, resize->ClRect.Right + w - resize->SkinRect.Width(),
                     resize->ClRect.Bottom + h - resize->SkinRect.Height()};
        colour = ButtonEntryColour(resize, Tab->Active, hot);
        if (FShowCloseButtons)
            text.Right -= FCloseSize + 3;
    } else if (SkinnedLook()) {
        const TRect sr = hot && Has(MouseInTabRect) ? MouseInTabRect : Tab->Active ? ActiveTabRect : TabRect;
        if (RectInPicture(sr, Picture)) {
            // Without skin sizing, the active tab's bitmap is taller by FActiveTabOffset. The part
            // is stretched with a quarter of TabRect's height kept at top and bottom, for example
            // 5 rows of a 20-row tab. The text stays within the tab's own height.
            if (!UseSkinSize) {
                if (Tab->Active)
                    h += FActiveTabOffset;
                b.SetSize(w, std::max(h, 1));
                const int q = TabRect.Height() / 4;
                CreateStretchImage(&b, Picture, sr, {TabLeftOffset, q, sr.Width() - TabRightOffset, sr.Height() - q},
                                   true);
                text = TRect{2, 1, w - 2, R.Height()};
            } else {
                // With skin sizing, only the middle of the part between the left and right offsets
                // is stretched or tiled across the width.
                CreateHSkinImage(TabLeftOffset, TabRightOffset, &b, Picture, sr, w, h, TabStretchEffect);
                text = TRect{TabLeftOffset, 1, w - TabRightOffset, h};
            }
        }
        colour = hot ? MouseInFontColor : Tab->Active ? ActiveFontColor : FontColor;
        // With close buttons, the text area is reset and the tab offsets no longer apply to it.
        if (FShowCloseButtons)
            text = TRect{2, 1, w - FCloseSize - 5, R.Height()};
    } else {
        DrawBuiltInPart(bc, TRect{0, 0, w, h}, hot ? bisHot : Tab->Active ? bisPressed : bisIdle, false);
        if (FShowCloseButtons)
            text = TRect{2, 0, w - FCloseSize - 5, h};
    }
    if (FShowCloseButtons) {
        // The close button fills from the text's right edge to the tab's right edge.
        const int left = text.Right;
        DrawCloseButton(bc, Tab, TRect{left, 0, w, R.Height()});
    }
    // The child's icon in a 20-pixel box at the text's left.
    if (FShowChildIcon && Tab->Child) {
        // The icon is taken from the child, then the application, then the system default.
        HICON icon = Tab->Child->Icon()->Empty() ? nullptr : Tab->Child->Icon()->Handle();
        if (!icon && !Application->Icon()->Empty())
            icon = Application->Icon()->Handle();
        if (!icon)
            icon = LoadIconW(nullptr, IDI_APPLICATION);
        // Uses the small-icon width. If the system reports none, the caption button width is used.
        int sz = GetSystemMetrics(SM_CXSMICON);
        if (sz <= 0)
            sz = GetSystemMetrics(SM_CXSIZE);
        // For example, a 16-pixel icon sits 2 pixels into its 20-pixel box, and the text then
        // starts 20 pixels further right.
        const int box = std::max(20, sz);
        DrawIconEx(bc->Handle(), text.Left + (box - sz) / 2, text.Top + (text.Height() - sz) / 2, icon, sz, sz, 0,
                   nullptr, DI_NORMAL);
        text.Left += box;
    }
    // The caption.
    TFont* f = bc->Font();
    // Only tab-kind skins take their font from the tab entry. Button kind uses the resize button
    // entry instead.
    const bool entryFont = SkinnedLook() && FTabKind == bstkTab;
    if (resize)
        PrepareSkinTextFont(f, FDefaultFont.get(), true, UseSkinFont, resize->FontName, resize->FontHeight,
                            ToFontStyles(resize->FontStyle), colour, FSD);
    else
        PrepareSkinTextFont(f, FDefaultFont.get(), entryFont, UseSkinFont, FontName, FontHeight, FontStyle, colour,
                            FSD);
    // The built-in look always uses the default font's colour.
    if (!SkinnedLook())
        f->SetColor(FDefaultFont->Color());
    std::wstring caption = Tab->Child ? Tab->Child->Caption() : std::wstring();
    // The handler runs after the font is prepared. Any change it makes to the canvas font is used
    // for the caption.
    if (OnTabGetDrawParamsEvent)
        OnTabGetDrawParamsEvent(Tab, bc);
    if (text.Width() > 0 && !caption.empty()) {
        RECT tr{text.Left, text.Top, text.Right, text.Bottom};
        SetBkMode(bc->Handle(), TRANSPARENT);
        // Put back when done: the font may be made anew (and its handle deleted) before this canvas draws again.
        const TSelectObjectGuard selected(bc->Handle(), f->Handle());
        // Only the low 24 bits hold the RGB value that SetTextColor expects.
        SetTextColor(bc->Handle(), ColorToRGB(f->Color()) & 0xFFFFFF);
        DrawTextW(bc->Handle(), caption.c_str(), static_cast<int>(caption.size()), &tr,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    C->Draw(R.Left, R.Top, &b);
}

// ButtonRect is kept in the tab bitmap's coordinates. The pointer code adds ObjectRect's corner
// before comparing it with pointer positions. The button shows pressed only while it is held and
// the pointer is still on it.
void TbsSkinMDITabsBar::DrawCloseButton(TCanvas* C, TbsMDITab* Tab, const TRect& R) {
    const bool pressed = Tab->ButtonMouseDown && Tab->ButtonMouseIn;
    if (SkinnedLook() && Has(CloseButtonRect)) {
        const TRect src = pressed ? CloseButtonDownRect : Tab->ButtonMouseIn ? ClosebuttonActiveRect : CloseButtonRect;
        // Centres the part vertically. For example, a 21-pixel tab with a 12-pixel part gives top
        // 10 - 6 = 4.
        const int top = R.Top + R.Height() / 2 - src.Height() / 2;
        const TRect dst{R.Left, top, R.Left + src.Width(), top + src.Height()};
        // The hit rectangle is stored before the picture check, so the button still reacts even if
        // its part cannot be drawn.
        Tab->ButtonRect = dst;
        if (!RectInPicture(src, Picture))
            return;
        if (ButtonTransparent)
            TransparentBlt(C->Handle(), dst.Left, dst.Top, dst.Width(), dst.Height(), Picture->Canvas()->Handle(),
                           src.Left, src.Top, src.Width(), src.Height(),
                           static_cast<UINT>(ColorToRGB(ButtonTransparentColor) & 0xFFFFFF));
        else
            C->CopyRect(dst, Picture->Canvas(), src);
        return;
    }
    // Without a close part, the skinned look uses a square FCloseSize wide and the built-in look a
    // 14-pixel square.
    const int s = SkinnedLook() ? FCloseSize : 14;
    const int top = R.Top + R.Height() / 2 - s / 2;
    const TRect dst{R.Left, top, R.Left + s, top + s};
    Tab->ButtonRect = dst;
    if (SkinnedLook()) {
        TBitmap* p = nullptr;
        TbsDataSkinButtonControl* e = ButtonEntry(FSD, L"resizetoolbutton", p);
        if (!e)
            return;
        const TRect sr = ButtonEntryPart(e, pressed, Tab->ButtonMouseIn);
        if (RectInPicture(sr, p)) {
            TBitmap img(s, s);
            ComposeEntryNinePart(e, p, sr, &img);
            C->Draw(dst.Left, dst.Top, &img);
        }
        const TColor col = ButtonEntryColour(e, pressed, Tab->ButtonMouseIn);
        // The cross is placed 5 pixels up and left of the button's centre.
        DrawCloseImage(C, dst.Left + s / 2 - 5, dst.Top + s / 2 - 5, col);
        return;
    }
    if (Tab->ButtonMouseIn) {
        // Under the pointer the button lies dark behind its white cross.
        C->Brush()->SetColor(pressed ? BuiltInFill(bisPressed) : TColor(clBtnShadow));
        C->FillRect(dst);
    }
    DrawCloseImage(C, dst.Left + 2, dst.Top + 2, Tab->ButtonMouseIn ? clWhite : clBlack);
}

void TbsSkinMDITabsBar::DrawAddButton(TCanvas* C) {
    // Nothing is drawn when the button is off or the layout left it no room.
    if (!FShowAddButton || FAddButtonRect.IsEmpty())
        return;
    const bool pressed = FAddButtonDown && FAddButtonActive;
    if (!SkinnedLook()) {
        DrawBuiltInPart(C, FAddButtonRect, FAddButtonActive ? bisHot : bisIdle, false);
        DrawArrowImage(C, FAddButtonRect, clBtnText, 5);
        return;
    }
    TBitmap* p = nullptr;
    TbsDataSkinButtonControl* e = ButtonEntry(FSD, L"resizetoolbutton", p);
    if (!e)
        return;
    const int w = FAddButtonRect.Width(), h = FAddButtonRect.Height();
    const TRect sr = ButtonEntryPart(e, pressed, FAddButtonActive);
    if (RectInPicture(sr, p)) {
        TBitmap img(w, h);
        ComposeEntryNinePart(e, p, sr, &img);
        C->Draw(FAddButtonRect.Left, FAddButtonRect.Top, &img);
    }
    DrawArrowImage(C, FAddButtonRect, ButtonEntryColour(e, pressed, FAddButtonActive), 5);
}

// ---- Pointer
// ---------------------------------------------------------------------------------------------------------

void TbsSkinMDITabsBar::TestActive(int X, int Y) {
    // ActiveTabIndex tracks the tab under the pointer. On a change, the old tab gets its leave
    // event before the new one gets its enter event. Close-button states on other tabs are
    // cleared, close-button and add-button hover are updated, and at most one repaint follows.
    const int hot = GetTabIndex(X, Y);
    bool repaint = false;
    if (hot != ActiveTabIndex) {
        OldTabIndex = ActiveTabIndex;
        ActiveTabIndex = hot;
        if (OldTabIndex >= 0 && OldTabIndex < TabCount()) {
            Tabs(OldTabIndex)->MouseIn = false;
            if (OnTabMouseLeave)
                OnTabMouseLeave(Tabs(OldTabIndex));
        }
        if (hot >= 0) {
            Tabs(hot)->MouseIn = true;
            if (OnTabMouseEnter)
                OnTabMouseEnter(Tabs(hot));
        }
        for (int i = 0; i < TabCount(); ++i)
            if (i != hot && (Tabs(i)->ButtonMouseIn || Tabs(i)->ButtonMouseDown)) {
                Tabs(i)->ButtonMouseIn = Tabs(i)->ButtonMouseDown = false;
            }
        repaint = true;
    }
    if (FShowCloseButtons && hot >= 0) {
        TbsMDITab* t = Tabs(hot);
        TRect b = t->ButtonRect;
        b.Offset(t->ObjectRect.Left, t->ObjectRect.Top);
        const bool in = b.Contains({X, Y});
        if (in != t->ButtonMouseIn) {
            t->ButtonMouseIn = in;
            // Leaving the close button cancels its press, so a release elsewhere does not close
            // the child.
            if (!in)
                t->ButtonMouseDown = false;
            repaint = true;
        }
    }
    const bool addHot = FShowAddButton && FAddButtonRect.Contains({X, Y});
    if (addHot != FAddButtonActive) {
        FAddButtonActive = addHot;
        repaint = true;
    }
    if (repaint)
        Invalidate();
}

// The add button is handled first. A left press restores a minimized child, shows it, activates it
// in the MDI client and arms a drag when MoveTabs is set. A right press opens the child's system
// menu through the skin form's menu.
void TbsSkinMDITabsBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseDown(Button, Shift, X, Y);
    const int index = GetTabIndex(X, Y);
    TbsMDITab* tab = index >= 0 ? Tabs(index) : nullptr;
    if (Button == mbLeft && FShowAddButton && FAddButtonActive && FAddButtonRect.Contains({X, Y})) {
        FAddButtonDown = true;
        Invalidate();
        return;
    }
    if (!tab || !tab->Child)
        return;
    TCustomForm* child = tab->Child;
    if (Button == mbLeft) {
        TbsSkinForm* childSkin = GetSkinFormComponent(child);
        if (childSkin && childSkin->WindowState() == wsMinimized)
            childSkin->SetWindowState(wsNormal);
        child->Show();
        if (TCustomForm* main = MainForm())
            SendMessageW(main->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
        FDown = true;
        DragIndex = MoveTabs ? index : -1;
        DX = X;
        TabDX = 0;
        // A double click moves a normal-state child to the top-left of its MDI client, keeping its
        // size.
        if (Shift.Contains(ssDouble) && DblClickChildMove && childSkin && childSkin->WindowState() == wsNormal)
            child->SetBounds(0, 0, child->Width(), child->Height());
        if (OnTabMouseDown)
            OnTabMouseDown(Button, Shift, tab);
        if (FShowCloseButtons) {
            TRect b = tab->ButtonRect;
            b.Offset(tab->ObjectRect.Left, tab->ObjectRect.Top);
            // A press on the close button cancels any drag, so the release can close the child
            // instead of dropping the tab.
            if (b.Contains({X, Y})) {
                ResetDrag();
                tab->ButtonMouseIn = tab->ButtonMouseDown = true;
            } else {
                tab->ButtonMouseIn = tab->ButtonMouseDown = false;
            }
        }
        CheckActive();
        Invalidate();
        return;
    }
    if (Button == mbRight) {
        TbsSkinForm* childSkin = GetSkinFormComponent(child);
        if (SupportChildMenus && childSkin && SKF && SKF->SkinMenu()) {
            POINT p{X, Y};
            ::ClientToScreen(Handle(), &p);
            FMenuChild = child;
            TMenuItem* items = childSkin->GetSystemMenu();
            SKF->SkinMenuOpen();
            SKF->SkinMenu()->Popup(Parent(), SKF->MenusSkinData() ? SKF->MenusSkinData() : SKF->SkinData(), 0,
                                   TRect{p.x, p.y, p.x, p.y}, items, false);
            // If the menu is not showing after Popup, the open state is undone at once.
            if (!SKF->SkinMenu()->Visible()) {
                SKF->SkinMenuClose();
                FMenuChild = nullptr;
            }
        }
        // Checks that the same tab is still at its index before handing it to the handler.
        if (OnTabMouseDown && index < TabCount() && Tabs(index) == tab)
            OnTabMouseDown(Button, Shift, tab);
    }
}

// A drag starts on the first horizontal move while pressed. For example, a press at X 40 and a
// move to 55 gives TabDX 15. Hover tracking pauses while dragging.
void TbsSkinMDITabsBar::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseMove(Shift, X, Y);
    if (FDown && DragIndex >= 0) {
        if (!IsDrag && X != DX)
            IsDrag = true;
        if (IsDrag) {
            TabDX = X - DX;
            Invalidate();
            return;
        }
    }
    TestActive(X, Y);
}

void TbsSkinMDITabsBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseUp(Button, Shift, X, Y);
    FDown = false;
    if (IsDrag) {
        // Moves the dragged tab by erasing it and inserting it at the drop index. For example, tab
        // 0 dropped at 2 in A B C D gives B C A D. The hot index is reset because the indexes have
        // moved.
        const int to = MDITabDropIndex(Layout(), DragIndex, TabDX);
        if (to >= 0 && to != DragIndex && DragIndex < TabCount()) {
            auto moved = std::move(ObjectList[static_cast<size_t>(DragIndex)]);
            ObjectList.erase(ObjectList.begin() + DragIndex);
            ObjectList.insert(ObjectList.begin() + to, std::move(moved));
            ActiveTabIndex = OldTabIndex = -1;
        }
        ResetDrag();
        Invalidate();
        return;
    }
    DragIndex = -1;
    // The add button event fires only when the release happens inside the button.
    if (FAddButtonDown) {
        const bool inside = FAddButtonRect.Contains({X, Y});
        FAddButtonDown = false;
        Invalidate();
        if (inside && OnAddButtonClick)
            OnAddButtonClick(this);
        return;
    }
    TbsMDITab* tab = GetTab(X, Y);
    if (!tab)
        return;
    if (OnTabMouseUp)
        OnTabMouseUp(Button, Shift, tab);
    // The tab is looked up again after the handler, because the handler may have closed a child.
    tab = GetTab(X, Y);  // the handler may have closed a child
    if (!tab || !FShowCloseButtons || Button != mbLeft)
        return;
    TRect b = tab->ButtonRect;
    b.Offset(tab->ObjectRect.Left, tab->ObjectRect.Top);
    // Closes the child only when the press began on the close button and the release is on it too.
    if (b.Contains({X, Y}) && tab->ButtonMouseDown) {
        tab->ButtonMouseIn = true;
        tab->ButtonMouseDown = false;
        Invalidate();
        DoClose(tab);
    } else {
        tab->ButtonMouseIn = tab->ButtonMouseDown = false;
        Invalidate();
    }
}

// Pointer leave is ignored during a press so drag state survives. Transparent skins repaint when
// the parent's background or the bar's position changes. Every message still goes on to the base
// class.
void TbsSkinMDITabsBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_MOUSELEAVE:
            if (!FDown)
                TestActive(-1, -1);
            break;
        case WM_CHECKPARENTBG:
            if (SkinnedLook() && FSD->MDITabsTransparent)
                Invalidate();
            break;
        case WM_MOVE:
            if (Align() == alNone && SkinnedLook() && FSD->MDITabsTransparent)
                Invalidate();
            break;
        case WM_CLOSESKINMENU:
            FMenuChild = nullptr;
            break;
        default:
            break;
    }
    TbsSkinControl::WndProc(Message);
}

// ---- List menus
// ------------------------------------------------------------------------------------------------------

TbsSkinMenuSpeedButton* TbsSkinMDITabsBar::NewListButton(int Arrow,
                                                         TAlign Where,
                                                         TbsSkinPopupMenu* Menu,
                                                         TNotifyEvent BeforeDrop) {
    // Builds a 15-pixel button that opens Menu, docked to the given edge, owned by and parented to
    // the bar. BeforeDrop refills the menu just before it opens.
    auto* b = new TbsSkinMenuSpeedButton(this);
    b->SetSkinDataName(L"resizetoolbutton");
    b->SetSkinData(FSD);
    b->FDrawStandardArrow = true;
    b->FArrowType = Arrow;
    b->SetWidth(15);
    b->SetAlign(Where);
    b->SetSkinPopupMenu(Menu);
    b->OnShowTrackMenu = std::move(BeforeDrop);
    b->SetParent(this);
    return b;
}

// The left button lists every tab and is built only once.
void TbsSkinMDITabsBar::CreateListButton() {
    if (!FListButton)
        FListButton = NewListButton(4, alLeft, FListMenu, [this](TObject*) { UpdateListMenu(); });
}

// Paint calls this on every paint, so the right button exists only while some tabs do not fit.
void TbsSkinMDITabsBar::ShowHideListButton(bool Show) {
    if (Show && !FHideListButton) {
        FHideListButton = NewListButton(2, alRight, FHideListMenu, [this](TObject*) { UpdateHideListMenu(); });
    } else if (!Show && FHideListButton) {
        delete FHideListButton;
        FHideListButton = nullptr;
    }
}

// Deletes the old items, then adds one radio item per tab that has a child, checked when the child
// is active. In hidden-only mode, visible tabs are skipped.
void TbsSkinMDITabsBar::FillMenu(TbsSkinPopupMenu* Menu, const wchar_t* Suffix, bool HiddenOnly) {
    if (!Menu)
        return;
    TMenuItem* root = Menu->Items();
    while (root->Count() > 0) {
        TMenuItem* item = root->Items(0);
        root->Remove(item);
        delete item;
    }
    const std::wstring suffix = Suffix;
    for (const auto& t : ObjectList) {
        if (!t->Child || (HiddenOnly && t->Visible))
            continue;
        auto* item = new TMenuItem(Menu);
        item->SetName(t->Child->Name() + suffix);
        item->SetCaption(t->Child->Caption());
        item->SetRadioItem(true);
        item->SetGroupIndex(0);
        item->SetChecked(t->Active);
        item->OnClick = [this, suffix](TObject* Sender) { MenuItemClick(Sender, suffix); };
        root->Add(item);
    }
}

void TbsSkinMDITabsBar::UpdateListMenu() {
    FillMenu(FListMenu, kBarSuffix, false);
}

void TbsSkinMDITabsBar::UpdateHideListMenu() {
    // The layout is recomputed first, so Visible matches the current width before the hidden tabs
    // are listed.
    CalcObjectRects();
    FillMenu(FHideListMenu, kHideSuffix, true);
}

// Strips the suffix from the item name, then restores, shows and activates the first MDI child
// with that Name. It does nothing unless the skin form's form is an MDI frame. If two children
// share a Name, the first one wins.
void TbsSkinMDITabsBar::MenuItemClick(TObject* Sender, const std::wstring& Suffix) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !SKF || SKF->Form()->FormStyle() != fsMDIForm)
        return;
    std::wstring name = item->Name();
    if (name.size() >= Suffix.size() && name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
        name.resize(name.size() - Suffix.size());
    TCustomForm* main = SKF->Form();
    for (int i = 0; i < main->MDIChildCount(); ++i) {
        TCustomForm* child = main->MDIChildren(i);
        if (child->Name() != name)
            continue;
        if (TbsSkinForm* c = GetSkinFormComponent(child); c && c->WindowState() == wsMinimized)
            c->SetWindowState(wsNormal);
        child->Show();
        SendMessageW(main->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
        break;
    }
}
