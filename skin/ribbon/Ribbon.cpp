/*
 * Implements a skinned ribbon control. Its top row holds a strip of tabs, optional image buttons
 * and MDI child buttons, with an application button at the left that opens an application menu.
 * Each tab is a collection item linked to a page control. `SetTabIndex` shows the selected page
 * and hides the one before it, and every tab add, delete or visibility change is routed back
 * through it. Each paint first calls `CalcItemRects`, which lays the row out from right to left
 * into `ItemRect` fields; mouse hover, presses and hints are then tested against those rectangles.
 * `TabEntry` decides between the skin's pictures and a built-in look throughout, and the
 * application menu installs an application-wide Escape filter while it is shown.
 */
#include "skin/ribbon/Ribbon.h"

#include <windowsx.h>

#include <algorithm>

#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/Menus.h"
#include "classlib/SysUtils.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/hint/SkinHint.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/ribbon/AppMenu.h"
#include "skin/ribbon/RibbonFrame.h"
#include "skin/ribbon/RibbonLayout.h"
#include "skin/ribbon/RibbonPage.h"

namespace {
// Smallest width `SetAppButtonWidth` accepts; any smaller value is ignored and the old width
// stays.
constexpr int kMinAppButtonWidth = 35;
// Height of the tab row when no usable skin tab entry exists.
constexpr int kDefRowHeight = 24;
// Width and height of each MDI button when the skin gives no MDI close picture.
constexpr int kDefMDIButtonSize = 22;

// Single-line text width, taken from the rectangle that `DT_CALCRECT` resizes to fit the text;
// nothing is drawn.
int TextWidth(TCanvas* C, const std::wstring& S) {
    TRect r{0, 0, 10, 10};
    C->DrawText(S, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Width();
}

void FillRectWith(TCanvas* C, const TRect& R, TColor Colour) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Colour);
    C->FillRect(R);
}

// Part R of Picture at (X, Y) of C, with TransparentColour keyed out when Transparent.
void DrawPart(TCanvas* C, TBitmap* Picture, const TRect& R, int X, int Y, bool Transparent, int TransparentColour) {
    // Nothing is drawn when there is no picture, the part is empty, or the part lies outside the
    // picture.
    if (!Picture || R.IsEmpty() || !RectInPicture(R, Picture))
        return;
    // The key colour is turned into an RGB value with its top byte masked off, as `TransparentBlt`
    // expects a plain colour.
    if (Transparent)
        TransparentBlt(C->Handle(), X, Y, R.Width(), R.Height(), Picture->Canvas()->Handle(), R.Left, R.Top, R.Width(),
                       R.Height(), ColorToRGB(static_cast<TColor>(TransparentColour)) & 0xFFFFFF);
    else
        BitBlt(C->Handle(), X, Y, R.Width(), R.Height(), Picture->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
}
}  // namespace

// Formats `Pattern` with 1, 2, 3 and so on, and returns the first name the form has no component
// of. For example, with `bsRibbonPage1` and `bsRibbonPage2` taken, the result is `bsRibbonPage3`.
// With no form, the name for 1 is returned at once.
std::wstring GetUniqueName(const std::wstring& Pattern, TComponent* Form) {
    for (int i = 1;; ++i) {
        const std::wstring name = Format(Pattern, i);
        if (!Form || !Form->FindComponent(name))
            return name;
    }
}

// ---- Tabs -----------------------------------------------------------------------------------------------------------
TbsRibbonTab::TbsRibbonTab(TCollection* Collection) : TCollectionItem(Collection) {}

// The owning ribbon, reached through the collection's `Ribbon` field; null while the tab has no
// collection.
TbsRibbon* TbsRibbonTab::Ribbon() const {
    auto* tabs = static_cast<TbsRibbonTabs*>(Collection());
    return tabs ? tabs->Ribbon : nullptr;
}

// Binds the page to the ribbon and asks for a free notification, so that `Notification` and then
// `PageDestroyed` clear this link when the page is destroyed. Passing null only clears the link.
void TbsRibbonTab::SetPage(TbsRibbonPage* Value) {
    FPage = Value;
    if (FPage)
        if (TbsRibbon* r = Ribbon()) {
            FPage->Ribbon = r;
            FPage->FreeNotification(r);
        }
}

// Copying a tab copies only its page link, so both tabs then point at the same page.
void TbsRibbonTab::Assign(TPersistent* Source) {
    if (auto* t = dynamic_cast<TbsRibbonTab*>(Source)) {
        SetPage(t->FPage);
        return;
    }
    TCollectionItem::Assign(Source);
}

// The ribbon is told of every real change, and may move the selection off a tab that is being
// hidden.
void TbsRibbonTab::SetVisible(bool Value) {
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (TbsRibbon* r = Ribbon())
        r->TabVisibilityChanged(this, Index());
}

TbsRibbonTabs::TbsRibbonTabs(TbsRibbon* ARibbon) : Ribbon(ARibbon) {}

TCollectionItem* TbsRibbonTabs::CreateItem() {
    auto* t = new TbsRibbonTab(this);
    return t;
}

TPersistent* TbsRibbonTabs::GetOwner() {
    return Ribbon;
}

// `Add` and `Insert` both pass the new tab through `WithPage`, so a tab created at run time or
// design time always arrives with a page.
TbsRibbonTab* TbsRibbonTabs::Add() {
    return WithPage(static_cast<TbsRibbonTab*>(TCollection::Add()));
}

TbsRibbonTab* TbsRibbonTabs::Insert(int Index) {
    return WithPage(static_cast<TbsRibbonTab*>(TCollection::Insert(Index)));
}

TbsRibbonTab* TbsRibbonTabs::WithPage(TbsRibbonTab* Tab) {
    // A tab added while the ribbon runs gets its page (a copied collection brings its own pages).
    if (Ribbon && !Ribbon->ComponentState().Contains(csLoading))
        Ribbon->CreatePageForItem(Tab);
    return Tab;
}

// The page is unlinked and freed before the item goes. `TabDeleted` runs after removal, so the
// indexes it sees already have the later tabs shifted down by one. An out-of-range `Index` skips
// the page but still reaches `TCollection::Delete`.
void TbsRibbonTabs::Delete(int Index) {
    if (Index >= 0 && Index < Count())
        if (TbsRibbonPage* p = Items(Index)->Page()) {
            Items(Index)->SetPage(nullptr);
            delete p;
        }
    TCollection::Delete(Index);
    if (Ribbon)
        Ribbon->TabDeleted(Index);
}

// Any item change repaints the ribbon, except while the form is still being streamed in.
void TbsRibbonTabs::Update(TCollectionItem* Item) {
    TCollection::Update(Item);
    if (Ribbon && !Ribbon->ComponentState().Contains(csLoading))
        Ribbon->Invalidate();
}

// ---- Buttons --------------------------------------------------------------------------------------------------------
TbsRibbonButtonItem::TbsRibbonButtonItem(TCollection* Collection) : TCollectionItem(Collection) {}

// Undoes the free notification that `SetPopupMenu` registered on the menu.
TbsRibbonButtonItem::~TbsRibbonButtonItem() {
    if (FPopupMenu && Ribbon())
        FPopupMenu->RemoveFreeNotification(Ribbon());
}

TbsRibbon* TbsRibbonButtonItem::Ribbon() const {
    auto* items = static_cast<TbsRibbonButtonItems*>(Collection());
    return items ? items->Ribbon : nullptr;
}

void TbsRibbonButtonItem::SetImageIndex(int Value) {
    FImageIndex = Value;
    Changed(false);
}

void TbsRibbonButtonItem::SetEnabled(bool Value) {
    FEnabled = Value;
    Changed(false);
}

void TbsRibbonButtonItem::SetVisible(bool Value) {
    FVisible = Value;
    Changed(false);
}

// The free notification moves from the old menu to the new one, so `Notification` can clear this
// field if the menu is destroyed.
void TbsRibbonButtonItem::SetPopupMenu(TbsSkinPopupMenu* Value) {
    if (FPopupMenu == Value)
        return;
    TbsRibbon* r = Ribbon();
    if (FPopupMenu && r)
        FPopupMenu->RemoveFreeNotification(r);
    FPopupMenu = Value;
    if (FPopupMenu && r)
        FPopupMenu->FreeNotification(r);
    Changed(false);
}

void TbsRibbonButtonItem::SetCaption(const std::wstring& Value) {
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed(false);
}

// Copies the item's settings. The popup menu goes through its setter so the notification moves
// with it. `ItemRect`, `Active`, `Down`, `Code` and `OnClick` are not copied.
void TbsRibbonButtonItem::Assign(TPersistent* Source) {
    if (auto* b = dynamic_cast<TbsRibbonButtonItem*>(Source)) {
        FImageIndex = b->FImageIndex;
        Hint = b->Hint;
        FEnabled = b->FEnabled;
        FVisible = b->FVisible;
        SetPopupMenu(b->FPopupMenu);
        FCaption = b->FCaption;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

TbsRibbonButtonItems::TbsRibbonButtonItems(TbsRibbon* ARibbon) : Ribbon(ARibbon) {}

TCollectionItem* TbsRibbonButtonItems::CreateItem() {
    return new TbsRibbonButtonItem(this);
}

TPersistent* TbsRibbonButtonItems::GetOwner() {
    return Ribbon;
}

void TbsRibbonButtonItems::Update(TCollectionItem* Item) {
    TCollection::Update(Item);
    if (Ribbon && !Ribbon->ComponentState().Contains(csLoading))
        Ribbon->Invalidate();
}

// ---- The ribbon -----------------------------------------------------------------------------------------------------
TbsRibbon::TbsRibbon(TComponent* AOwner)
    : TbsSkinControl(AOwner),
      FTabs(std::make_unique<TbsRibbonTabs>(this)),
      FButtons(std::make_unique<TbsRibbonButtonItems>(this)),
      FMDIButtons(std::make_unique<TbsRibbonButtonItems>(this)) {
    // Pages are parented to the ribbon, so it must accept child controls.
    SetControlStyle(ControlStyle() + csAcceptsControls);
    FSkinDataName = L"officetab";
    SetHeight(115);
    SetAlign(alTop);
    // The application button exists from the start; `ShowAppButton` also sets `FLeftOffset`, which
    // the tab layout needs.
    ShowAppButton();
}

// The application message filter is removed first, so it can never call into a destroyed ribbon.
TbsRibbon::~TbsRibbon() {
    UnHookApp();
    // The pages belong to the form: they forget the ribbon.
    for (int i = 0; i < FTabs->Count(); ++i)
        if (TbsRibbonPage* p = FTabs->Items(i)->Page()) {
            p->Ribbon = nullptr;
            p->RemoveFreeNotification(this);
        }
    if (FAppMenu && FAppMenu->Ribbon == this)
        FAppMenu->Ribbon = nullptr;
}

// Without these class styles, a resize does not force a full redraw by itself; `WM_SIZE` in
// `WndProc` invalidates instead.
void TbsRibbon::CreateParams(TCreateParams& Params) {
    TbsSkinControl::CreateParams(Params);
    Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// The items are copied from `Value`; the ribbon keeps its own collection and does not take
// ownership of the argument.
void TbsRibbon::SetTabs(TbsRibbonTabs* Value) {
    FTabs->Assign(Value);
    Invalidate();
}

void TbsRibbon::SetButtons(TbsRibbonButtonItems* Value) {
    FButtons->Assign(Value);
    Invalidate();
}

void TbsRibbon::SetTabBoldStyle(bool Value) {
    if (FTabBoldStyle == Value)
        return;
    FTabBoldStyle = Value;
    Invalidate();
}

// Deletes any existing button and builds a new one at (0, 1), `FAppButtonWidth` wide and 24 high.
// The tabs start 3 pixels to its right through `FLeftOffset`. When the button's track menu hides,
// the ribbon's `OnMenuClose` fires.
void TbsRibbon::ShowAppButton() {
    delete FAppButton;
    FAppButton = new TbsAppButton(this);
    FAppButton->Ribbon = this;
    FAppButton->SetTabStop(false);
    FAppButton->SetBounds(0, 1, FAppButtonWidth, 24);
    FAppButton->SetParent(this);
    FAppButton->SetSkinDataName(L"officemenubutton");
    FAppButton->OnHideTrackMenu = [this](TObject*) { HideTrackMenu(); };
    if (FSD)
        FAppButton->SetSkinData(FSD);
    FLeftOffset = FAppButtonWidth + 3;
}

// For example, a value of 50 gives a 50-pixel button and tabs starting at x = 53; a value of 30
// changes nothing.
void TbsRibbon::SetAppButtonWidth(int Value) {
    if (Value < kMinAppButtonWidth || Value == FAppButtonWidth)
        return;
    FAppButtonWidth = Value;
    if (FAppButton)
        FAppButton->SetWidth(Value);
    FLeftOffset = Value + 3;
    Invalidate();
}

// The spacing, margin and caption accessors pass through to the button, and give 0 or an empty
// string when there is none.
int TbsRibbon::AppButtonSpacing() const {
    return FAppButton ? FAppButton->Spacing() : 0;
}

void TbsRibbon::SetAppButtonSpacing(int Value) {
    if (FAppButton)
        FAppButton->SetSpacing(Value);
}

int TbsRibbon::AppButtonMargin() const {
    return FAppButton ? FAppButton->Margin() : 0;
}

void TbsRibbon::SetAppButtonMargin(int Value) {
    if (FAppButton)
        FAppButton->SetMargin(Value);
}

std::wstring TbsRibbon::AppButtonCaption() const {
    return FAppButton ? FAppButton->Caption() : std::wstring();
}

void TbsRibbon::SetAppButtonCaption(const std::wstring& Value) {
    if (FAppButton)
        FAppButton->SetCaption(Value);
}

// When the list is removed, `Notification` clears both this field and the button's copy.
void TbsRibbon::SetAppButtonImageList(TCustomImageList* Value) {
    SetBorrowed(this, FAppButtonImageList, Value);
    if (FAppButton)
        FAppButton->SetImageList(Value);
    Invalidate();
}

// Negative indexes are stored as 0.
void TbsRibbon::SetAppButtonImageIndex(int Value) {
    FAppButtonImageIndex = std::max(Value, 0);
    if (FAppButton)
        FAppButton->SetImageIndex(FAppButtonImageIndex);
}

void TbsRibbon::SetAppButtonPopupMenu(TbsSkinPopupMenu* Value) {
    SetBorrowed(this, FAppButtonPopupMenu, Value);
    if (FAppButton)
        FAppButton->SetSkinPopupMenu(Value);
}

void TbsRibbon::SetButtonsImageList(TCustomImageList* Value) {
    SetBorrowed(this, FButtonsImageList, Value);
}

void TbsRibbon::SetSkinHint(TbsSkinHint* Value) {
    SetBorrowed(this, FSkinHint, Value);
}

// The menu is bound to this ribbon and kept hidden; only `ShowAppMenu` shows it.
void TbsRibbon::SetAppMenu(TbsAppMenu* Value) {
    SetBorrowed(this, FAppMenu, Value);
    if (FAppMenu) {
        FAppMenu->Ribbon = this;
        FAppMenu->Hide();
    }
}

void TbsRibbon::SetSkinData(TbsSkinData* Value) {
    TbsSkinControl::SetSkinData(Value);
    if (FAppButton)
        FAppButton->SetSkinData(Value);
}

// A new skin can change the tab height and the menu's back-button style. The active page is
// therefore resized, the button's bounds are set again, and an open application menu is placed
// again.
void TbsRibbon::ChangeSkinData() {
    TbsSkinControl::ChangeSkinData();
    if (TbsRibbonPage* p = ActivePage())
        p->UpDateSize();
    if (FAppButton)
        FAppButton->SetBounds(0, 1, FAppButton->Width(), FAppButton->Height());
    if (FAppMenu && FAppMenu->Visible())
        PlaceAppMenu();
    Invalidate();
}

// While loading, `WithPage` created no pages, so the streamed links are bound here and every page
// except the selected tab's is hidden.
void TbsRibbon::Loaded() {
    TbsSkinControl::Loaded();
    for (int i = 0; i < FTabs->Count(); ++i)
        if (TbsRibbonPage* p = FTabs->Items(i)->Page()) {
            p->Ribbon = this;
            if (i != FTabIndex)
                p->Hide();
        }
    if (FAppMenu)
        FAppMenu->Ribbon = this;
}

// On removal, each field referring to the removed component is cleared. A removed application menu
// is unhooked first, and any button using the removed popup menu loses it. A removed page is
// handed to `PageDestroyed`.
void TbsRibbon::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FAppButton)
        FAppButton = nullptr;
    if (AComponent == FAppButtonPopupMenu) {
        FAppButtonPopupMenu = nullptr;
        if (FAppButton)
            FAppButton->SetSkinPopupMenu(nullptr);
    }
    if (AComponent == FAppButtonImageList) {
        FAppButtonImageList = nullptr;
        if (FAppButton)
            FAppButton->SetImageList(nullptr);
    }
    if (AComponent == FButtonsImageList)
        FButtonsImageList = nullptr;
    if (AComponent == FSkinHint)
        FSkinHint = nullptr;
    if (AComponent == FAppMenu) {
        UnHookApp();
        FAppMenu = nullptr;
    }
    for (int i = 0; i < FButtons->Count(); ++i)
        if (FButtons->Items(i)->PopupMenu() == AComponent)
            FButtons->Items(i)->SetPopupMenu(nullptr);
    if (auto* page = dynamic_cast<TbsRibbonPage*>(AComponent))
        PageDestroyed(page);
}

// Every tab linked to the page loses it; several tabs can share one page after `Assign`. No
// repaint happens while the ribbon itself is being destroyed.
void TbsRibbon::PageDestroyed(TbsRibbonPage* Page) {
    bool changed = false;
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Page() == Page) {
            FTabs->Items(i)->SetPage(nullptr);
            changed = true;
        }
    if (changed && !ComponentState().Contains(csDestroying))
        Invalidate();
}

// ---- Skin -----------------------------------------------------------------------------------------------------------
TbsDataSkinTabControl* TbsRibbon::TabEntry() {
    GetSkinData();
    auto* e = dynamic_cast<TbsDataSkinTabControl*>(Entry());
    // An entry whose picture is not loaded gives the built-in look.
    if (!e || !SkinPictureAt(FSD, e->PictureIndex) || !RectInPicture(e->SkinRect, SkinPictureAt(FSD, e->PictureIndex)))
        return nullptr;
    return e;
}

TBitmap* TbsRibbon::TabPicture() {
    TbsDataSkinTabControl* e = TabEntry();
    return e ? SkinPictureAt(FSD, e->PictureIndex) : nullptr;
}

// Skin entry for the image buttons, looked up as `officeribbonbutton` and then `resizetoolbutton`.
// It is null whenever the tab entry is unusable. `*Picture` is reset first, so callers see null
// when no entry is found.
TbsDataSkinButtonControl* TbsRibbon::ButtonEntry(TBitmap** Picture) {
    if (Picture)
        *Picture = nullptr;
    if (!TabEntry())
        return nullptr;
    int i = LookupSkinEntry(FSD, L"officeribbonbutton");
    if (i == -1)
        i = LookupSkinEntry(FSD, L"resizetoolbutton");
    auto* e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(FSD, i));
    if (e && Picture)
        *Picture = SkinPictureAt(FSD, e->PictureIndex);
    return e;
}

bool TbsRibbon::IsModernSkin() {
    return SKF && SKF->IsModernSkin();
}

// ---- Geometry -------------------------------------------------------------------------------------------------------
int TbsRibbon::RibbonTopHeight() {
    TbsDataSkinTabControl* e = TabEntry();
    return e ? e->TabRect.Height() + 1 : kDefRowHeight;
}

TRect TbsRibbon::GetPageBoundsRect() {
    TbsDataSkinTabControl* e = TabEntry();
    return RibbonPageBounds(Width(), Height(), RibbonTopHeight(), e != nullptr, e ? e->SkinRect : TRect{},
                            e ? e->ClRect : TRect{});
}

// Both sizes come from the skin's MDI close picture when it has one, so all three MDI buttons
// share its size.
void TbsRibbon::GetMDIButtonsSize(int& W, int& H) {
    TbsDataSkinTabControl* e = TabEntry();
    if (e && !e->MDICloseRect.IsEmpty()) {
        W = e->MDICloseRect.Width();
        H = e->MDICloseRect.Height();
    } else {
        W = H = kDefMDIButtonSize;
    }
}

// Buttons take part in layout and painting only with at least one item and an image list.
bool TbsRibbon::ButtonsShown() const {
    return FButtons->Count() > 0 && FButtonsImageList;
}

// Lays the top row out from the right. First the image buttons are placed through
// `RibbonButtonRects`; without them, `FRightOffset` is 5. Then the MDI buttons go to their left,
// and the tabs share what remains after `FLeftOffset` and `FRightOffset`. The canvas given is the
// one the row is drawn on, so text is measured in that font.
void TbsRibbon::CalcItemRects(TCanvas* Canvas) {
    TbsDataSkinTabControl* e = TabEntry();
    const int top = RibbonTopHeight();
    if (ButtonsShown()) {
        // The button captions are measured in the button font, and the canvas font is restored
        // afterwards for the tab measurements below.
        TFont saved;
        saved.Assign(Canvas->Font());
        if (e) {
            TbsDataSkinButtonControl* b = ButtonEntry(nullptr);
            if (b) {
                Canvas->Font()->SetName(b->FontName);
                Canvas->Font()->SetStyle(ToFontStyles(b->FontStyle));
                Canvas->Font()->SetHeight(b->FontHeight);
            }
        } else {
            Canvas->Font()->Assign(Font());
        }
        std::vector<TbsRibbonButtonInfo> infos;
        for (int i = 0; i < FButtons->Count(); ++i) {
            TbsRibbonButtonItem* it = FButtons->Items(i);
            // A skinned ribbon with no button entry measures captions as 0 wide.
            const bool measured = !e || ButtonEntry(nullptr);
            infos.push_back({it->Visible(), it->PopupMenu() != nullptr,
                             it->Caption().empty() ? 0 : (measured ? TextWidth(Canvas, it->Caption()) : 0)});
        }
        Canvas->Font()->Assign(&saved);
        const std::vector<TRect> r = RibbonButtonRects(infos, FButtonsImageList->Width(), top, Width(), FRightOffset);
        for (int i = 0; i < FButtons->Count(); ++i)
            FButtons->Items(i)->ItemRect = r[i];
    } else {
        FRightOffset = 5;
    }
    if (FMDIButtons->Count() > 0) {
        int w = 0, h = 0;
        GetMDIButtonsSize(w, h);
        // Example: `Width` 800, `FRightOffset` 5, 22-pixel buttons. The three rectangles are
        // 773–795, 751–773 and 729–751, and `FRightOffset` becomes 800 − 729 + 2 = 73.
        int x = Width() - FRightOffset;
        for (int i = 0; i < FMDIButtons->Count(); ++i) {
            FMDIButtons->Items(i)->ItemRect = {x - w, 1, x, h + 1};
            x -= w;
        }
        FRightOffset = Width() - x + 2;
    }
    const bool modern = IsModernSkin();
    // Modern skins give up 3 more pixels, matching the 3-pixel shift to the left at the start of
    // the tabs below.
    const int available = Width() - FLeftOffset - FRightOffset - (modern ? 3 : 0);
    std::vector<int> natural;
    std::vector<TbsRibbonTab*> paged;
    // Only visible tabs with a page are measured, each as caption width plus `kRibbonTabPadding`.
    // `RibbonTabWidths` then fits those widths into `available`.
    for (int i = 0; i < FTabs->Count(); ++i) {
        TbsRibbonTab* t = FTabs->Items(i);
        if (t->Visible() && t->Page()) {
            natural.push_back(TextWidth(Canvas, t->Page()->Caption()) + kRibbonTabPadding);
            paged.push_back(t);
        }
    }
    const std::vector<int> widths = RibbonTabWidths(natural, available, FShowDivider);
    for (size_t k = 0; k < paged.size(); ++k)
        paged[k]->Width = widths[k];
    int x = modern ? FLeftOffset - 3 : FLeftOffset;
    const int bottom = e ? e->TabRect.Height() + 1 : kDefRowHeight;
    // Visible tabs are placed side by side from the left; a hidden tab keeps its old `ItemRect`,
    // but `TabFromPoint` and painting skip it.
    for (int i = 0; i < FTabs->Count(); ++i) {
        TbsRibbonTab* t = FTabs->Items(i);
        if (!t->Visible())
            continue;
        t->ItemRect = {x, 1, x + t->Width, bottom};
        x += t->Width;
    }
}

// ---- Tab selection --------------------------------------------------------------------------------------------------
bool TbsRibbon::AnyTabVisible() const {
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible())
            return true;
    return false;
}

// Uses the rectangles from the last `CalcItemRects`, that is, from the last paint.
int TbsRibbon::TabFromPoint(TPoint P) const {
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible() && FTabs->Items(i)->ItemRect.Contains(P))
            return i;
    return -1;
}

int TbsRibbon::GetPageIndex(TbsRibbonPage* Page) const {
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Page() == Page)
            return i;
    return -1;
}

TbsRibbonPage* TbsRibbon::ActivePage() const {
    if (FTabIndex < 0 || FTabIndex >= FTabs->Count())
        return nullptr;
    return FTabs->Items(FTabIndex)->Page();
}

// Nothing happens unless some tab is already visible and the page belongs to a tab. The page's tab
// is made visible before it is selected.
void TbsRibbon::SetActivePage(TbsRibbonPage* Page) {
    if (!Page || !AnyTabVisible())
        return;
    const int i = GetPageIndex(Page);
    if (i == -1)
        return;
    FTabs->Items(i)->SetVisible(true);
    SetTabIndex(i);
}

// The single place where the selection changes. With no tabs or no visible tab, the selection
// becomes -1, unless `FStopCheckTabIndex` is set. An out-of-range value is ignored. A new index
// raises `OnChangingPage`, then parents, sizes, shows and raises the new page, then hides the old
// one, and finally raises `OnChangePage`. Reselecting the current index only shows its page again
// if it is hidden.
void TbsRibbon::SetTabIndex(int Value) {
    if ((FTabs->Count() == 0 || !AnyTabVisible()) && !FStopCheckTabIndex) {
        FTabIndex = -1;
        Invalidate();
        return;
    }
    if (Value < 0 || Value >= FTabs->Count())
        return;
    TbsRibbonTab* tab = FTabs->Items(Value);
    if (!tab->Visible()) {
        // Only the flag: the selection below shows it.
        TbsUpdateGuard guard(FStopCheckTabIndex);
        tab->SetVisible(true);
    }
    if (Value != FTabIndex) {
        if (OnChangingPage)
            OnChangingPage(this);
        const int old = FTabIndex;
        FTabIndex = Value;
        if (TbsRibbonPage* p = tab->Page()) {
            if (p->Parent() != this)
                p->SetParent(this);
            p->UpDateSize();
            p->Show();
            p->BringToFront();
        }
        if (old >= 0 && old < FTabs->Count())
            if (TbsRibbonPage* p = FTabs->Items(old)->Page())
                p->Hide();
        if (OnChangePage)
            OnChangePage(this);
    } else if (TbsRibbonPage* p = tab->Page(); p && !p->Visible()) {
        p->Show();
    }
    Invalidate();
}

// Does nothing while `FStopCheckTabIndex` is set. Otherwise a hidden tab's page is hidden too. If
// that tab was selected, the nearest visible tab to the right is selected, else the nearest to the
// left. Example: with tabs 0–3, selected tab 2 hidden and tab 3 hidden, tab 1 is selected. With no
// visible tab left, the index stays unchanged.
void TbsRibbon::TabVisibilityChanged(TbsRibbonTab* Tab, int Index) {
    if (FStopCheckTabIndex)
        return;
    if (!Tab->Visible() && Tab->Page() && Tab->Page()->Visible())
        Tab->Page()->Hide();
    if (!Tab->Visible() && Index == FTabIndex) {
        for (int i = Index + 1; i < FTabs->Count(); ++i)
            if (FTabs->Items(i)->Visible()) {
                SetTabIndex(i);
                return;
            }
        for (int i = Index - 1; i >= 0; --i)
            if (FTabs->Items(i)->Visible()) {
                SetTabIndex(i);
                return;
            }
    }
    Invalidate();
}

// Runs after the item is gone. A deleted tab before the selection shifts the selection index down
// by one; a deleted tab after it changes nothing.
void TbsRibbon::TabDeleted(int Index) {
    if (Index < FTabIndex) {
        --FTabIndex;
        Invalidate();
        return;
    }
    if (Index != FTabIndex)
        return;
    // The selected tab went: its neighbour to the right, else to the left, is selected and shows its page.
    FTabIndex = -1;
    for (int i = Index; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
    for (int i = std::min(Index, FTabs->Count()) - 1; i >= 0; --i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
    Invalidate();
}

// Page Up selects the first visible tab through `FindFirst`, and Page Down the last through
// `FindLast` (see `KeyDown`).
void TbsRibbon::FindFirst() {
    for (int i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
}

void TbsRibbon::FindLast() {
    for (int i = FTabs->Count() - 1; i >= 0; --i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
}

// Without a selection, nothing moves.
void TbsRibbon::FindNextPage() {
    if (FTabIndex < 0)
        return;
    for (int i = FTabIndex + 1; i < FTabs->Count(); ++i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
}

// At tab 0, when allowed, focus goes to the application button instead of another tab. The mouse
// wheel passes `false`, so it never leaves the tabs.
void TbsRibbon::FindPriorPage(bool CanFocusAppButton) {
    if (FTabIndex == 0 && CanFocusAppButton) {
        if (FAppButton && FAppButton->CanFocus())
            FAppButton->SetFocus();
        return;
    }
    for (int i = FTabIndex - 1; i >= 0; --i)
        if (FTabs->Items(i)->Visible()) {
            SetTabIndex(i);
            return;
        }
}

// The page is owned by the parent form, else by the ribbon's owner, else by the ribbon. It is
// named uniquely within that form (for example `bsRibbonPage3`) and captioned with its name. It is
// then parented, sized and selected with `FStopCheckTabIndex` held, so the selection is made even
// if `AnyTabVisible` finds no visible tab.
void TbsRibbon::CreatePageForItem(TbsRibbonTab* Tab) {
    TComponent* form = GetParentForm(this);
    if (!form)
        form = Owner();
    auto* page = new TbsRibbonPage(form ? form : this);
    page->SetName(GetUniqueName(L"bsRibbonPage%d", form));
    page->SetCaption(page->Name());
    Tab->SetPage(page);
    page->SetParent(this);
    page->UpDateSize();
    {
        TbsUpdateGuard guard(FStopCheckTabIndex);
        SetTabIndex(Tab->Index());
    }
    Invalidate();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
void TbsRibbon::Paint() {
    // `WM_ERASEBKGND` has already painted the whole ribbon, so the one `Paint` inside the
    // `WM_PAINT` that follows is skipped and the flag is cleared.
    if (WMEraseReady && FInWMPaint) {
        WMEraseReady = false;
        return;
    }
    ++FPaintCount;
    PaintRibbon(Canvas());
}

// A caption that fits is centred; a wider one is left-aligned, so its start stays visible. The
// transparent brush lets the tab background show through.
void TbsRibbon::TabCaption(TCanvas* C, const std::wstring& Text, const TRect& R) {
    TRect r = R;
    const UINT align = TextWidth(C, Text) > R.Width() ? DT_LEFT : DT_CENTER;
    C->Brush()->SetStyle(bsClear);
    C->DrawText(Text, r, DT_SINGLELINE | DT_VCENTER | align);
}

// Skinned look only. The entry's own background picture is used whole when it exists; otherwise
// the client part of the tab picture is used, with `ClRect` taken relative to `SkinRect`. Example:
// `SkinRect` at (10, 20) and `ClRect` {5, 30, 100, 80} give {15, 50, 110, 100}.
void TbsRibbon::PaintBG(TCanvas* C, const TRect& R) {
    TbsDataSkinTabControl* e = TabEntry();
    if (!e || Width() < 1 || Height() < 1)
        return;
    TBitmap* pic = nullptr;
    TRect src;
    if (e->BGPictureIndex != -1 && (pic = SkinPictureAt(FSD, e->BGPictureIndex))) {
        src = {0, 0, pic->Width(), pic->Height()};
    } else {
        pic = TabPicture();
        src = e->ClRect;
        src.Offset(e->SkinRect.Left, e->SkinRect.Top);
    }
    DrawBackgroundPicture(C, pic, src, R, e->StretchEffect, e->StretchType);
}

// The top row is drawn into an off-screen bitmap and copied onto `C` with a single `Draw`. The
// built-in look fills everything below the row with the shadow colour, and with no tabs paints the
// page area in the face colour.
void TbsRibbon::PaintRibbon(TCanvas* C) {
    const int W = Width(), H = Height();
    if (W < 1 || H < 1)
        return;
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = e ? TabPicture() : nullptr;
    const int top = RibbonTopHeight();
    const TRect pb = GetPageBoundsRect();
    // `GetPageBoundsRect` gives the page area as a position plus width and height, so it is turned
    // into a rectangle here.
    const TRect P{pb.Left, pb.Top, pb.Left + pb.Right, pb.Top + pb.Bottom};
    // Layout is computed on the row's canvas first, so tabs and buttons are measured in the font
    // they are drawn with.
    auto drawRow = [&](TBitmap* Row) {
        CalcItemRects(Row->Canvas());
        if (AnyTabVisible())
            for (int i = 0; i < FTabs->Count(); ++i)
                if (FTabs->Items(i)->Visible())
                    e ? DrawTab(Row->Canvas(), i) : DrawDefTab(Row->Canvas(), i);
        if (ButtonsShown())
            for (int i = 0; i < FButtons->Count(); ++i)
                if (FButtons->Items(i)->Visible())
                    DrawButton(Row->Canvas(), i);
        for (int i = 0; i < FMDIButtons->Count(); ++i)
            DrawMDIButton(Row->Canvas(), i);
    };
    if (!e) {
        FillRectWith(C, {0, top + 2, W, H}, clBtnShadow);
        TBitmap row(W, top + 2);
        FillRectWith(row.Canvas(), {0, 0, W, top + 2}, clBtnShadow);
        if (FTabs->Count() == 0)
            FillRectWith(C, P, clBtnFace);
        row.Canvas()->Font()->Assign(Font());
        drawRow(&row);
        C->Draw(0, 0, &row);
        return;
    }
    // The frame around the page area: the page bounds widened by the entry's client insets.
    TbsFrameParts fp;
    ComposeFrameParts(e, pic, P, fp);
    const TRect& F = fp.F;
    TBitmap &l = fp.Left, &t = fp.Top, &r = fp.Right, &b = fp.Bottom;
    // The row bitmap is tall enough for the tab row plus the frame's top piece, which is drawn
    // into it at `top`.
    TBitmap row(W, t.Height() + top);
    // Without a usable tabs-background part, the row is filled with the skin's shadow colour.
    if (e->TabsBGRect.IsEmpty() || !RectInPicture(e->TabsBGRect, pic)) {
        FillRectWith(row.Canvas(), {0, 0, W, top}, static_cast<TColor>(FSD->SkinColors()->cBtnShadow));
    } else {
        SetStretchBltMode(row.Canvas()->Handle(), COLORONCOLOR);
        StretchBlt(row.Canvas()->Handle(), 0, 0, W, top, pic->Canvas()->Handle(), e->TabsBGRect.Left, e->TabsBGRect.Top,
                   e->TabsBGRect.Width(), e->TabsBGRect.Height(), SRCCOPY);
    }
    row.Canvas()->Draw(0, top, &t);
    // `UseSkinFont` takes the skin entry's font, with its charset adjusted through
    // `SkinFontCharset`; otherwise the control's own font is used.
    if (UseSkinFont) {
        row.Canvas()->Font()->SetName(e->FontName);
        row.Canvas()->Font()->SetStyle(ToFontStyles(e->FontStyle));
        row.Canvas()->Font()->SetHeight(e->FontHeight);
        row.Canvas()->Font()->SetCharset(SkinFontCharset(FSD, Font()->Charset()));
    } else {
        row.Canvas()->Font()->Assign(Font());
    }
    drawRow(&row);
    // The left and right frame pieces start below the top piece. The row, with the top piece
    // inside it, is copied last at (0, 0).
    C->Draw(F.Left, F.Top + t.Height(), &l);
    C->Draw(F.Right - r.Width(), F.Top + t.Height(), &r);
    C->Draw(F.Left, F.Bottom - b.Height(), &b);
    C->Draw(0, 0, &row);
    // The page background is painted only when no page will cover it.
    if (FTabs->Count() == 0 || !AnyTabVisible())
        PaintBG(C, P);
}

// The selected tab is drawn as a face-coloured block 2 pixels taller than its rectangle, so it
// runs into the page area below, and is at least 1 pixel wide. Other tabs get highlight-coloured
// text directly on the row, plus a dark divider on the right when `FShowDivider` is set.
void TbsRibbon::DrawDefTab(TCanvas* C, int I) {
    TbsRibbonTab* tab = FTabs->Items(I);
    const TRect& R = tab->ItemRect;
    const std::wstring text = tab->Page() ? tab->Page()->Caption() : std::wstring();
    if (I == FTabIndex) {
        TBitmap b(std::max(R.Width(), 1), R.Height() + 2);
        FillRectWith(b.Canvas(), {0, 0, b.Width(), b.Height()}, clBtnFace);
        b.Canvas()->Font()->Assign(C->Font());
        b.Canvas()->Font()->SetColor(clBtnText);
        if (FTabBoldStyle)
            b.Canvas()->Font()->SetStyle(b.Canvas()->Font()->Style() + fsBold);
        TabCaption(b.Canvas(), text, {3, 0, b.Width() - 3, R.Height() - 1});
        C->Draw(R.Left, R.Top, &b);
        return;
    }
    C->Font()->SetColor(clBtnHighlight);
    TabCaption(C, text, {R.Left + 3, R.Top, R.Right - 3, R.Bottom});
    if (FShowDivider) {
        C->Pen()->SetColor(cl3DDkShadow);
        C->MoveTo(R.Right, R.Top);
        C->LineTo(R.Right, R.Bottom + 1);
    }
}

// The picture is chosen in this order: `FocusTabRect` for the selected tab while the ribbon has
// focus, then `ActiveTabRect` for the selected tab, then `MouseInTabRect` for the tab under the
// mouse. The two selected states apply only while the application menu is hidden, so a selected
// tab falls back to the plain or hover look while the menu is open. A plain tab is text on the row
// background, using the hover colour when the mouse is over it.
void TbsRibbon::DrawTab(TCanvas* C, int I) {
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = TabPicture();
    TbsRibbonTab* tab = FTabs->Items(I);
    const TRect& R = tab->ItemRect;
    const std::wstring text = tab->Page() ? tab->Page()->Caption() : std::wstring();
    const bool menuHidden = !FAppMenu || !FAppMenu->Visible();
    // Builds an `R.Width`-wide tab image from part `Src`, using `CreateHSkinImage` with the
    // entry's left and right offsets. The caption area loses `TextBottomCut` pixels at the bottom:
    // 1 in the selected states, 0 on hover.
    auto stateTab = [&](const TRect& Src, int Colour, bool Bold, int TextBottomCut) {
        if (!RectInPicture(Src, pic) || R.Width() < 1)
            return;
        TBitmap b(R.Width(), Src.Height());
        CreateHSkinImage(e->TabLeftOffset, e->TabRightOffset, &b, pic, Src, R.Width(), Src.Height(),
                         e->TabStretchEffect);
        b.Canvas()->Font()->Assign(C->Font());
        b.Canvas()->Font()->SetColor(static_cast<TColor>(Colour));
        if (Bold)
            b.Canvas()->Font()->SetStyle(b.Canvas()->Font()->Style() + fsBold);
        TabCaption(b.Canvas(), text, {3, 0, b.Width() - 3, b.Height() - TextBottomCut});
        C->Draw(R.Left, R.Top, &b);
    };
    if (I == FTabIndex && Focused() && !e->FocusTabRect.IsEmpty() && menuHidden) {
        stateTab(e->FocusTabRect, e->FocusFontColor, FTabBoldStyle, 1);
    } else if (I == FTabIndex && !e->ActiveTabRect.IsEmpty() && menuHidden) {
        stateTab(e->ActiveTabRect, e->ActiveFontColor, FTabBoldStyle, 1);
    } else if (!tab->Active || e->MouseInTabRect.IsEmpty()) {
        C->Font()->SetColor(static_cast<TColor>(tab->Active ? e->MouseInFontColor : e->FontColor));
        TabCaption(C, text, {R.Left + 3, R.Top, R.Right - 3, R.Bottom});
        if (FShowDivider) {
            if (e->DividerRect.IsEmpty()) {
                C->Pen()->SetColor(static_cast<TColor>(FSD->SkinColors()->cBtnShadow));
                C->MoveTo(R.Right, R.Top);
                C->LineTo(R.Right, R.Bottom);
            } else {
                // The divider picture is aligned to the tab's bottom-right corner.
                DrawPart(C, pic, e->DividerRect, R.Right - e->DividerRect.Width(), R.Bottom - e->DividerRect.Height(),
                         e->DividerTransparent, e->DividerTransparentColor);
            }
        }
    } else {
        stateTab(e->MouseInTabRect, e->MouseInFontColor, false, 0);
    }
}

// A button counts as pressed while it is held under the mouse, or while its popup menu is open
// (`FPopupButton`). Only pressed or hovered buttons get a background: the skin button picture
// stretched from its down or active part, or a flat fill in the built-in look. A skinned ribbon
// without a button picture draws no background.
void TbsRibbon::DrawButton(TCanvas* C, int I) {
    TbsRibbonButtonItem* it = FButtons->Items(I);
    const TRect& R = it->ItemRect;
    if (R.IsEmpty())
        return;
    const bool pressed = (it->Active && it->Down) || FPopupButton == I;
    TBitmap* bpic = nullptr;
    TbsDataSkinButtonControl* be = ButtonEntry(&bpic);
    TbsDataSkinTabControl* e = TabEntry();
    if (pressed || it->Active) {
        const TRect src = pressed ? be ? be->DownSkinRect : TRect{} : be ? be->ActiveSkinRect : TRect{};
        if (be && bpic && !src.IsEmpty() && RectInPicture(src, bpic)) {
            TBitmap b(R.Width(), R.Height());
            CreateStretchImage(&b, bpic, src, be->ClRect, true);
            C->Draw(R.Left, R.Top, &b);
        } else if (!e) {
            FillRectWith(C, R, pressed ? TColor(cl3DDkShadow) : TColor(clBtnFace));
        }
    }
    TColor colour;
    if (e)
        colour = static_cast<TColor>(pressed         ? (be ? be->DownFontColor : e->FontColor)
                                     : it->Active    ? (be ? be->ActiveFontColor : e->FontColor)
                                     : it->Enabled() ? e->FontColor
                                                     : FSD->SkinColors()->cBtnShadow);
    else
        colour = pressed || it->Active ? TColor(RGB(0, 0, 0))
                 : it->Enabled()       ? TColor(RGB(255, 255, 255))
                                       : TColor(RGB(192, 192, 192));
    const int iw = FButtonsImageList->Width(), ih = FButtonsImageList->Height();
    const bool popup = it->PopupMenu() != nullptr;
    // An image-only button centres its image, shifted 3 pixels left to make room for the arrow of
    // a popup button. A button with a caption puts the image 3 pixels in from its left edge, and
    // the caption starts `iw + 6` from that edge.
    int x = (R.Left + R.Right) / 2 - iw / 2 - (popup ? 3 : 0);
    if (!it->Caption().empty())
        x = R.Left + 3;
    const int y = (R.Top + R.Bottom) / 2 - ih / 2 + 1;
    // An index outside the image list draws no image; the enabled state is passed on for the list
    // to render.
    if (it->ImageIndex() >= 0 && it->ImageIndex() < FButtonsImageList->Count())
        FButtonsImageList->Draw(C, x, y, it->ImageIndex(), it->Enabled());
    if (popup)
        DrawArrowImage3(
            C, e ? TRect{R.Right - 8, R.Top, R.Right - 3, R.Bottom} : TRect{R.Right - 7, R.Top, R.Right - 1, R.Bottom},
            colour, 4);
    if (!it->Caption().empty()) {
        TFont saved;
        saved.Assign(C->Font());
        if (be) {
            C->Font()->SetName(be->FontName);
            C->Font()->SetStyle(ToFontStyles(be->FontStyle));
            C->Font()->SetHeight(be->FontHeight);
        } else if (!e) {
            C->Font()->Assign(Font());
        }
        C->Font()->SetColor(colour);
        C->Brush()->SetStyle(bsClear);
        TRect r{R.Left + iw + 6, R.Top, R.Right, R.Bottom};
        C->DrawText(it->Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        C->Font()->Assign(&saved);
    }
}

// `Code` 1 is close, 2 restore and 3 minimize; `ShowMDIButtons` assigns these codes and `MDIClick`
// acts on them. The skin table is indexed with `Code` clamped into 1..3. A missing active part
// falls back to the normal part, and a missing down part to the active one.
void TbsRibbon::DrawMDIButton(TCanvas* C, int I) {
    TbsRibbonButtonItem* it = FMDIButtons->Items(I);
    const TRect& R = it->ItemRect;
    TbsDataSkinTabControl* e = TabEntry();
    TRect normal, active, down;
    if (e) {
        const TRect* rects[3][3] = {{&e->MDICloseRect, &e->MDICloseActiveRect, &e->MDICloseDownRect},
                                    {&e->MDIRestoreRect, &e->MDIRestoreActiveRect, &e->MDIRestoreDownRect},
                                    {&e->MDIMinRect, &e->MDIMinActiveRect, &e->MDIMinDownRect}};
        const int k = std::clamp(it->Code, 1, 3) - 1;
        normal = *rects[k][0];
        active = rects[k][1]->IsEmpty() ? normal : *rects[k][1];
        down = rects[k][2]->IsEmpty() ? active : *rects[k][2];
    }
    // A skin without MDI button pictures shows the built-in glyphs.
    if (e && !normal.IsEmpty() && RectInPicture(normal, TabPicture())) {
        const TRect& src = it->Active && it->Down ? down : it->Active ? active : normal;
        DrawPart(C, TabPicture(), src, R.Left, R.Top, e->MDIButtonsTransparent, e->MDIButtonsTransparentColor);
        return;
    }
    const TColor colour = it->Active || it->Down ? TColor(clBtnHighlight) : TColor(clBtnText);
    // The built-in glyph is placed 5 pixels left of and 4 pixels above the button's centre.
    const int x = (R.Left + R.Right) / 2 - 5, y = (R.Top + R.Bottom) / 2 - 4;
    if (it->Code == 1)
        DrawCloseImage(C, x, y, colour);
    else if (it->Code == 2)
        DrawRestoreImage(C, x, y, colour);
    else
        DrawMinimizeImage(C, x, y, colour);
}

// ---- Hover, mouse and keys ------------------------------------------------------------------------------------------
void TbsRibbon::TestActive(int X, int Y) {
    if (FTabs->Count() == 0)
        return;
    const TPoint p{X, Y};
    const int tab = TabFromPoint(p);
    if (tab != FTabActive) {
        if (FTabActive >= 0 && FTabActive < FTabs->Count())
            FTabs->Items(FTabActive)->Active = false;
        if (tab >= 0)
            FTabs->Items(tab)->Active = true;
        FTabActive = tab;
        Invalidate();
    }
    // The first item containing the point is the hovered one; image buttons must also be enabled
    // and visible. Returns the previous hover index and whether any `Active` flag or the index
    // changed.
    auto track = [&](TbsRibbonButtonItems* items, int& current, bool onlyUsable) {
        int hovered = -1;
        for (int i = 0; i < items->Count() && hovered == -1; ++i) {
            TbsRibbonButtonItem* it = items->Items(i);
            if ((!onlyUsable || (it->Enabled() && it->Visible())) && it->ItemRect.Contains(p))
                hovered = i;
        }
        bool changed = hovered != current;
        for (int i = 0; i < items->Count(); ++i) {
            TbsRibbonButtonItem* it = items->Items(i);
            if (it->Active != (i == hovered)) {
                it->Active = i == hovered;
                changed = true;
            }
        }
        const int old = current;
        current = hovered;
        if (changed)
            Invalidate();
        return std::make_pair(old, changed);
    };
    if (FMDIButtons->Count() > 0)
        track(FMDIButtons.get(), FMDIActiveButton, false);
    if (FButtons->Count() > 0) {
        const auto [old, changed] = track(FButtons.get(), FActiveButton, true);
        // A hint appears when hover moves onto a different button that has one, and is hidden once
        // hover leaves all buttons.
        if (FActiveButton != -1 && FActiveButton != old && FSkinHint && ButtonsShowHint &&
            !FButtons->Items(FActiveButton)->Hint.empty())
            FSkinHint->ActivateHint2(FButtons->Items(FActiveButton)->Hint);
        else if (FActiveButton == -1 && changed && ButtonsShowHint && FSkinHint)
            FSkinHint->HideHint();
    }
}

// A left click on a tab closes the application menu, selects the tab and takes the focus. The
// hovered MDI or image button is marked `Down`, the others lose `Down` and `Active`, and its index
// is kept for `MouseUp`. A button with a popup menu opens it on the press and records itself in
// `FPopupButton`.
void TbsRibbon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseDown(Button, Shift, X, Y);
    FMouseCaptureButton = FMouseCaptureMDIButton = -1;
    if (Button != mbLeft)
        return;
    TestActive(X, Y);
    if (FTabActive != -1) {
        if (AppMenuVisible())
            HideAppMenu(nullptr);
        if (FTabActive != FTabIndex)
            SetTabIndex(FTabActive);
        if (!Focused() && CanFocus())
            SetFocus();
    }
    auto press = [&](TbsRibbonButtonItems* items, int hovered, int& capture) {
        for (int i = 0; i < items->Count(); ++i) {
            items->Items(i)->Down = i == hovered;
            if (i != hovered)
                items->Items(i)->Active = false;
        }
        capture = hovered;
        Invalidate();
    };
    if (FMDIActiveButton != -1)
        press(FMDIButtons.get(), FMDIActiveButton, FMouseCaptureMDIButton);
    if (FActiveButton != -1) {
        press(FButtons.get(), FActiveButton, FMouseCaptureButton);
        TbsRibbonButtonItem* it = FButtons->Items(FActiveButton);
        if (it->PopupMenu()) {
            FPopupButton = FActiveButton;
            TrackMenu(it->ItemRect, it->PopupMenu());
        }
    }
    if (ButtonsShowHint && FSkinHint)
        FSkinHint->HideHint();
}

void TbsRibbon::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseMove(Shift, X, Y);
    TestActive(X, Y);
}

// A click fires only for the hovered button if it was already `Down`, that is, pressed and
// released over the same button. Example: press on button 1 and release on button 2, and no click
// fires while every `Down` flag is cleared. Releasing away from all buttons resets the captured
// one. The popup button keeps `Down` and fires no click; `WM_CLOSESKINMENU` releases it.
void TbsRibbon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    TestActive(X, Y);
    auto release = [&](TbsRibbonButtonItems* items, int hovered, int capture, bool keepPopup) {
        if (hovered != -1) {
            TbsRibbonButtonItem* it = items->Items(hovered);
            const bool wasDown = it->Down;
            for (int i = 0; i < items->Count(); ++i)
                if (!(keepPopup && i == FPopupButton))
                    items->Items(i)->Down = false;
            Invalidate();
            if (wasDown && it->OnClick && !(keepPopup && hovered == FPopupButton))
                it->OnClick(this);
        } else if (capture >= 0 && capture < items->Count() && !(keepPopup && capture == FPopupButton)) {
            items->Items(capture)->Down = false;
            items->Items(capture)->Active = false;
            Invalidate();
        }
    };
    release(FMDIButtons.get(), FMDIActiveButton, FMouseCaptureMDIButton, false);
    release(FButtons.get(), FActiveButton, FMouseCaptureButton, true);
    FMouseCaptureButton = FMouseCaptureMDIButton = -1;
}

void TbsRibbon::KeyDown(WORD& Key, TShiftState Shift) {
    TbsSkinControl::KeyDown(Key, Shift);
    switch (Key) {
        case VK_NEXT:
            FindLast();
            break;
        case VK_PRIOR:
            FindFirst();
            break;
        case VK_LEFT:
        case VK_UP:
            FindPriorPage(true);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            FindNextPage();
            break;
        default:
            break;
    }
}

// The item rectangle is converted to screen coordinates and made 1 pixel taller before it is
// passed to `PopupFromRect2`.
void TbsRibbon::TrackMenu(const TRect& R, TbsSkinPopupMenu* Menu) {
    const TPoint p = ClientToScreen({R.Left, R.Top});
    Menu->PopupFromRect2(this, {p.X, p.Y, p.X + R.Width(), p.Y + R.Height() + 1}, false);
}

void TbsRibbon::HideTrackMenu() {
    if (OnMenuClose)
        OnMenuClose(this);
}

// `WM_ERASEBKGND` paints the whole ribbon onto the erase DC with the control's font. The DC handle
// is detached before the temporary canvas is destroyed, and `WMEraseReady` is set so `Paint` skips
// once within the `WM_PAINT` that follows. The result 1 reports the background as erased.
void TbsRibbon::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ERASEBKGND: {
            // The whole control here; the paint that follows is skipped.
            if (!Message.WParam)
                break;
            TCanvas c;
            c.SetHandle(reinterpret_cast<HDC>(Message.WParam));
            c.Font()->Assign(Font());
            ++FPaintCount;
            PaintRibbon(&c);
            c.SetHandle(nullptr);
            WMEraseReady = true;
            Message.Result = 1;
            return;
        }
        case WM_PAINT: {
            TbsUpdateGuard guard(FInWMPaint);
            TbsSkinControl::WndProc(Message);
            WMEraseReady = false;
            return;
        }
        // The arrow keys reach `KeyDown` for tab navigation instead of moving focus in the dialog.
        case WM_GETDLGCODE:
            Message.Result = DLGC_WANTARROWS;
            return;
        // Focus changes the selected tab's skin state, and size changes the layout, so each one
        // repaints.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_SIZE:
            TbsSkinControl::WndProc(Message);
            Invalidate();
            return;
        // When focused, rolling the wheel down selects the next tab and rolling it up the previous
        // one; an unfocused ribbon leaves the wheel to default handling.
        case WM_MOUSEWHEEL:
            if (Focused()) {
                if (GET_WHEEL_DELTA_WPARAM(Message.WParam) < 0)
                    FindNextPage();
                else
                    FindPriorPage(false);
                Message.Result = 0;
                return;
            }
            break;
        case CM_MOUSELEAVE:
            TestActive(-1, -1);
            break;
        // Sent when a button's popup menu closes: the button is released and `OnMenuClose` fires
        // through `HideTrackMenu`.
        case WM_CLOSESKINMENU:
            if (FPopupButton >= 0 && FPopupButton < FButtons->Count())
                FButtons->Items(FPopupButton)->Down = false;
            FPopupButton = -1;
            HideTrackMenu();
            Invalidate();
            Message.Result = 0;
            return;
        default:
            break;
    }
    TbsSkinControl::WndProc(Message);
}

// ---- The application menu -------------------------------------------------------------------------------------------
void TbsRibbon::HookApp() {
    // Only one filter exists at a time. `FAppHook` holds its handle, and 0 means none.
    if (FAppHook)
        return;
    // Only the Escape that closes the menu is taken; the other filters go on receiving everything.
    FAppHook = Application->AddOnMessage([this](MSG& Msg, bool& Handled) {
        if (Msg.message == WM_KEYDOWN && LOWORD(Msg.wParam) == VK_ESCAPE && FAppMenu && FAppMenu->Visible() && SKF &&
            SKF->GetFormActive()) {
            HideAppMenu(nullptr);
            Msg.message = 0;
            Handled = true;
        }
    });
}

void TbsRibbon::UnHookApp() {
    if (!FAppHook)
        return;
    Application->RemoveOnMessage(FAppHook);
    FAppHook = 0;
}

// The menu spans the form's client width from just below the application button to the bottom.
// Example: client height 600, ribbon `Top` 0, button `Top` 1 and height 24 give top 25 and height
// 577. Skins whose menu entry has a back button cover the whole client area from 0. Anchors are
// cleared while the bounds are set and then restored to all four sides.
void TbsRibbon::PlaceAppMenu() {
    TCustomForm* form = GetParentForm(this);
    if (!FAppMenu || !form || !FAppButton)
        return;
    int top = FAppButton->Top() + Top() + FAppButton->Height();
    int height = form->ClientHeight() - Top() + FAppButton->Top() - FAppButton->Height();
    if (TabEntry() && FAppMenu->MenuEntry() && !FAppMenu->MenuEntry()->BackButtonRect.IsEmpty()) {
        top = 0;
        height = form->ClientHeight();
    }
    FAppMenu->SetAnchors({});
    FAppMenu->SetBounds(0, top, form->ClientWidth(), height);
    FAppMenu->SetAnchors({akLeft, akTop, akRight, akBottom});
}

// In order: `OnShowingMenu` fires, the Escape filter is installed, the menu is parented to the
// form and placed, its active page (or item 0) is selected, and the menu is shown, raised and
// focused. A hidden or disabled first item is skipped with `FindNextItem`. The active page's
// scrolling is reset, the form's non-client area is refreshed, and `OnShowMenu` fires last.
void TbsRibbon::ShowAppMenu() {
    if (!FAppMenu)
        return;
    if (FAppMenu->OnShowingMenu)
        FAppMenu->OnShowingMenu(this);
    HookApp();
    TCustomForm* form = GetParentForm(this);
    if (form && FAppMenu->Parent() != form)
        FAppMenu->SetParent(form);
    FAppMenu->Ribbon = this;
    PlaceAppMenu();
    const int index = FAppMenu->ActivePage() ? FAppMenu->GetPageIndex(FAppMenu->ActivePage()) : 0;
    FAppMenu->SetItemIndex(index);
    FAppMenu->Show();
    FAppMenu->BringToFront();
    if (FAppMenu->CanFocus())
        FAppMenu->SetFocus();
    if (index >= 0 && index < FAppMenu->Items()->Count() &&
        (!FAppMenu->Items()->Items(index)->Visible() || !FAppMenu->Items()->Items(index)->Enabled()))
        FAppMenu->FindNextItem();
    if (TbsAppMenuPage* p = FAppMenu->ActivePage()) {
        p->FStopScroll = false;
        p->UpDateSize();
        if (p->CanScroll())
            p->GetScrollInfo();
    }
    Invalidate();
    if (SKF)
        SKF->UpDateFormNC();
    if (FAppMenu->OnShowMenu)
        FAppMenu->OnShowMenu(this);
}

// The filter is removed even when there is no menu. `ProcessMessages` lets the hide and repaint
// take effect before `OnMenuClose`. `FAppMenu` is tested again afterwards, because message
// processing can reach `Notification`, which clears it. The chosen item's `OnClick` runs last,
// with the menu already closed.
void TbsRibbon::HideAppMenu(TbsAppMenuItem* Item) {
    UnHookApp();
    if (!FAppMenu)
        return;
    if (FAppMenu->OnHidingMenu)
        FAppMenu->OnHidingMenu(this);
    FAppMenu->SetAnchors({});
    FAppMenu->Hide();
    Invalidate();
    if (FAppButton)
        FAppButton->MenuReleased();
    Application->ProcessMessages();
    if (OnMenuClose)
        OnMenuClose(this);
    if (SKF)
        SKF->UpDateFormNC();
    if (FAppMenu && FAppMenu->OnHideMenu)
        FAppMenu->OnHideMenu(this);
    if (Item && Item->OnClick)
        Item->OnClick(this);
}

bool TbsRibbon::AppMenuVisible() {
    return FAppMenu && FAppMenu->Visible();
}

void TbsRibbon::FocusRibbon() {
    if (CanFocus())
        SetFocus();
}

// Shortcuts of the application button's popup menu come first. Otherwise Alt must be held, seen
// from bit 29 of the key data or from the Alt key state. Every tab whose page caption has
// `Key.CharCode` as its accelerator is selected in turn, so with several matches the last one
// stays selected. Returns whether anything matched.
bool TbsRibbon::RibbonShortCut(TWMKey& Key) {
    if (Key.CharCode != 0 && FAppButtonPopupMenu && FAppButtonPopupMenu->IsShortCut(Key))
        return true;
    const bool alt = (Key.KeyData & 0x20000000) != 0 || GetKeyState(VK_MENU) < 0;
    if (!alt)
        return false;
    bool hit = false;
    for (int i = 0; i < FTabs->Count(); ++i)
        if (TbsRibbonPage* p = FTabs->Items(i)->Page(); p && IsAccel(Key.CharCode, p->Caption())) {
            SetActivePage(p);
            hit = true;
        }
    return hit;
}

bool TbsRibbon::CanDrawAppMenuCaption() {
    return FAppMenu && FAppMenu->Visible() && FAppMenu->CanDrawAppMenuCaption();
}

void TbsRibbon::DrawAppMenuCaption(TCanvas* Canvas, const TRect& R1, const TRect& R2) {
    if (FAppMenu)
        FAppMenu->DrawAppMenuCaption(Canvas, R1, R2);
}

int TbsRibbon::GetAppMenuCaptionOffset() {
    return FAppMenu ? FAppMenu->GetAppMenuCaptionOffset() : 0;
}

int TbsRibbon::AppMenuItemWidth() {
    return FAppMenu ? FAppMenu->ItemWidth() : 0;
}

// ---- MDI buttons ----------------------------------------------------------------------------------------------------
void TbsRibbon::MDIChildMaximize() {
    if (FMDIButtons->Count() == 0)
        ShowMDIButtons();
}

// The buttons stay while some other MDI child is still maximized.
void TbsRibbon::MDIChildRestore() {
    if (FMDIButtons->Count() > 0 && !MaximizedMDIChild())
        HideMDIButtons();
}

TCustomForm* TbsRibbon::MaximizedMDIChild() const {
    // The skinned MDI main form knows the state its children are in, also while one of them is changing it.
    TbsSkinForm* child = SKF ? SKF->GetMaximizeMDIChild() : nullptr;
    return child ? child->Form() : nullptr;
}

// Creates close, restore and minimize items, in that order, each of whose `OnClick` calls
// `MDIClick` with its own code; nothing is created if the items already exist.
void TbsRibbon::ShowMDIButtons() {
    if (FMDIButtons->Count() > 0)
        return;
    for (int code = 1; code <= 3; ++code) {
        TbsRibbonButtonItem* it = FMDIButtons->Add();
        it->Code = code;
        it->OnClick = [this, code](TObject*) { MDIClick(code); };
    }
    Invalidate();
}

void TbsRibbon::HideMDIButtons() {
    // Hover is reset too, since its index would point past the now-empty collection.
    FMDIButtons->Clear();
    FMDIActiveButton = -1;
    Invalidate();
}

// Acts on the maximized child only when it has a skin-form component: code 1 closes the child, 2
// restores it and 3 minimizes it.
void TbsRibbon::MDIClick(int Code) {
    TCustomForm* child = MaximizedMDIChild();
    TbsSkinForm* skf = child ? FindSKFComponent(child) : nullptr;
    if (!skf)
        return;
    if (Code == 1)
        child->Close();
    else
        skf->SetWindowState(Code == 2 ? wsNormal : wsMinimized);
}
