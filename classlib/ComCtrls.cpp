// Common controls: list view, tree view, page control and up-down over the system's classes.
#include "classlib/ComCtrls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "classlib/Forms.h"
#include "classlib/SendTo_p.h"
#include "classlib/SysUtils.h"

namespace {

int ColumnFormat(TAlignment a) {
    return a == taRightJustify ? LVCFMT_RIGHT : a == taCenter ? LVCFMT_CENTER : LVCFMT_LEFT;
}

// Sets or clears a weak reference to an image list, watching for its end.
void SetWatched(TComponent* watcher, TCustomImageList*& field, TCustomImageList* value) {
    if (field)
        field->RemoveFreeNotification(watcher);
    field = value;
    if (value)
        value->FreeNotification(watcher);
}

HIMAGELIST ListHandle(TCustomImageList* list) {
    return list ? list->Handle() : nullptr;
}

// One item's custom drawing: Canvas is lent the item's DC with the control's font and colour, the handler runs
// (it returns DefaultDraw); at pre-paint what it chose (brush colour, font) becomes the item's look.
LRESULT CustomDrawWithCanvas(TCanvas* canvas,
                             TWinControl* control,
                             NMCUSTOMDRAW& nm,
                             COLORREF& clrText,
                             COLORREF& clrTextBk,
                             bool wantPostPaint,
                             const std::function<bool()>& handler) {
    const bool pre = nm.dwDrawStage == CDDS_ITEMPREPAINT;
    // The canvas borrows the control's DC only for the handler's call. Font and brush are reset to
    // the control's own each time, so one item's choices never carry over to the next item.
    canvas->SetHandle(nm.hdc);
    canvas->SetFont(control->Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(control->Color());
    bool defaultDraw = true;
    // The DC is taken back from the canvas before the exception goes on, so the canvas never keeps
    // a DC that the control reuses after the notification returns.
    try {
        defaultDraw = handler();
    } catch (...) {
        canvas->SetHandle(nullptr);
        throw;
    }
    // Font and colours are read back after the handler ran, while the canvas still holds the DC;
    // they carry what the handler chose.
    const HFONT font = canvas->Font()->Handle();
    const COLORREF text = ColorToRGB(canvas->Font()->Color()) & 0xFFFFFF;
    const COLORREF back = ColorToRGB(canvas->Brush()->Color()) & 0xFFFFFF;
    canvas->SetHandle(nullptr);
    // At post-paint the handler's result changes nothing: the control always finishes its default
    // work.
    if (!pre)
        return CDRF_DODEFAULT;
    // With default drawing refused at pre-paint, the control draws nothing for this item, and the
    // handler's own drawing stands.
    if (!defaultDraw)
        return CDRF_SKIPDEFAULT;
    // These fields of the custom-draw structure are read by the control when the notification
    // returns. That is how the handler's font colour and brush colour reach the item's text.
    clrText = text;
    clrTextBk = back;
    SelectObject(nm.hdc, font);  // the canvas's font object lives on with the canvas
    // CDRF_NEWFONT tells the control that a font was selected into the DC. Post-paint notices are
    // only asked for when an advanced handler exists, because only that handler ever sees
    // cdPostPaint.
    return CDRF_NEWFONT | (wantPostPaint ? CDRF_NOTIFYPOSTPAINT : 0);
}
}  // namespace

// Each CDIS bit maps to one set member, and bits with no member are dropped. For example,
// CDIS_SELECTED | CDIS_FOCUS gives {cdsSelected, cdsFocused}.
TCustomDrawState CustomDrawStateOf(UINT itemState) {
    TCustomDrawState s;
    if (itemState & CDIS_SELECTED)
        s.Include(cdsSelected);
    if (itemState & CDIS_GRAYED)
        s.Include(cdsGrayed);
    if (itemState & CDIS_DISABLED)
        s.Include(cdsDisabled);
    if (itemState & CDIS_CHECKED)
        s.Include(cdsChecked);
    if (itemState & CDIS_FOCUS)
        s.Include(cdsFocused);
    if (itemState & CDIS_DEFAULT)
        s.Include(cdsDefault);
    if (itemState & CDIS_HOT)
        s.Include(cdsHot);
    if (itemState & CDIS_MARKED)
        s.Include(cdsMarked);
    if (itemState & CDIS_INDETERMINATE)
        s.Include(cdsIndeterminate);
    return s;
}

// ---- TListColumn ----------------------------------------------------------------------------------------------------
void TListColumn::Apply(bool insert) {
    // Without a window only the fields change. CreateWnd later inserts every column with its
    // stored values.
    if (!owner_->HandleAllocated())
        return;
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.fmt = ColumnFormat(alignment_);
    col.cx = width_;
    col.pszText = const_cast<wchar_t*>(caption_.c_str());
    // Column i shows sub-item i, so column 0 holds the items' captions.
    col.iSubItem = index_;
    // An image index below 0 leaves out the image mask and format bit, so the column shows no
    // image.
    if (imageIndex_ >= 0) {
        col.mask |= LVCF_IMAGE;
        col.fmt |= LVCFMT_IMAGE;
        col.iImage = imageIndex_;
    }
    // The set message rewrites text, width, format and sub-item together. So every setter resends
    // all four values, not only the one that changed.
    SendMessageW(owner_->Handle(), insert ? LVM_INSERTCOLUMNW : LVM_SETCOLUMNW, static_cast<WPARAM>(index_),
                 reinterpret_cast<LPARAM>(&col));
}

void TListColumn::SetCaption(const std::wstring& Value) {
    caption_ = Value;
    Apply(false);
}

// The user can drag a column's width in the header, so the live value is read back. It is also
// cached, and DestroyWnd calls this so the width survives a re-creation of the window.
int TListColumn::Width() {
    if (owner_->HandleAllocated())
        width_ = static_cast<int>(SendMessageW(owner_->Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index_), 0));
    return width_;
}

void TListColumn::SetWidth(int Value) {
    width_ = Value;
    Apply(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
    alignment_ = Value;
    Apply(false);
}

void TListColumn::SetImageIndex(int Value) {
    imageIndex_ = Value;
    Apply(false);
}

TListColumn* TListColumns::Add() {
    // The new column's index is Count() before the push, so the first column is 0. A column is
    // only ever appended at the end.
    columns_.push_back(std::make_unique<TListColumn>(owner_, Count()));
    columns_.back()->Apply(true);
    return columns_.back().get();
}

TListColumn* TListColumns::Items(int Index) const {
    // Out of range raises through RaiseListIndexError; nothing is returned.
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return columns_[static_cast<size_t>(Index)].get();
}

void TListColumns::Delete(int Index) {
    // This call is made only for its range check, so a bad index raises before anything changes.
    Items(Index);
    columns_.erase(columns_.begin() + Index);
    SendTo(owner_, LVM_DELETECOLUMN, static_cast<WPARAM>(Index));
    // Columns after the removed one shift down so index_ keeps matching the position. Deleting
    // column 1 of 4 turns the old 2 and 3 into 1 and 2.
    for (int i = Index; i < Count(); ++i)
        columns_[static_cast<size_t>(i)]->index_ = i;
}

void TListColumns::Clear() {
    // Deleting from the end means the renumbering loop in Delete never runs.
    while (Count() > 0)
        Delete(Count() - 1);
}

// ---- TListItem ------------------------------------------------------------------------------------------------------
TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
    // Any change to the sub-item list pushes the texts to the window. The lambda captures this,
    // and the destructor clears it.
    subItems_->OnChange = [this](TObject*) { SubItemsChanged(); };
}

TListItem::~TListItem() {
    // The handler points at this item, so it is unhooked before subItems_ is destroyed together
    // with the item.
    subItems_->OnChange = nullptr;
}

TCustomListView* TListItem::ListView() const {
    return owner_->Owner();
}

// Gives the item's caption, image and sub-items to the window (insert: as a new row at index_).
void TListItem::Apply(bool insert) {
    TCustomListView* lv = ListView();
    // Nothing is sent without a window, for an owner-data view (its rows come from OnData through
    // FillDispInfo), for an item with no row, or while Apply is already running for this item.
    if (!lv->HandleAllocated() || lv->OwnerData() || index_ < 0 || applying_)
        return;
    applying_ = true;
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    it.iItem = index_;
    it.pszText = const_cast<wchar_t*>(caption_.c_str());
    it.iImage = imageIndex_;
    // FillDispInfo and HandleCustomDraw cast lParam back to the item. Items are held through
    // unique_ptr, so inserting into or erasing from the vector never moves a live item.
    it.lParam = reinterpret_cast<LPARAM>(this);
    if (insert)
        SendMessageW(lv->Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    else
        SendMessageW(lv->Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    // On insert the check state is sent once here. After that, SetChecked sends each change
    // itself.
    if (insert && checked_)
        ListView_SetCheckState(lv->Handle(), index_, TRUE);
    // Sub-item i goes to column i + 1; column 0 holds the caption.
    for (int i = 0; i < subItems_->Count(); ++i) {
        const std::wstring s = subItems_->Get(i);
        LVITEMW sub{};
        sub.iSubItem = i + 1;
        sub.pszText = const_cast<wchar_t*>(s.c_str());
        SendMessageW(lv->Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&sub));
    }
    // Sub-item images use the same shift: entry i is the image of column i + 1.
    for (size_t i = 0; i < subItemImages_.size(); ++i) {
        LVITEMW sub{};
        sub.mask = LVIF_IMAGE;
        sub.iItem = index_;
        sub.iSubItem = static_cast<int>(i) + 1;
        sub.iImage = subItemImages_[i];
        SendMessageW(lv->Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&sub));
    }
    applying_ = false;
}

// The sub-item list may have shrunk, so columns beyond it are blanked before Apply rewrites the
// rest. With 3 columns and sub-items going from 2 to 0, c runs over 1 and 2, and both are cleared.
void TListItem::SubItemsChanged() {
    TCustomListView* lv = ListView();
    if (lv->OwnerData() || !lv->HandleAllocated() || index_ < 0)
        return;
    // Clear texts of columns that lost their sub-item, then write the rest.
    for (int c = subItems_->Count() + 1; c < lv->Columns()->Count(); ++c) {
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(lv->Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&sub));
    }
    Apply(false);
}

void TListItem::SetCaption(const std::wstring& Value) {
    caption_ = Value;
    Apply(false);
}

void TListItem::SetImageIndex(int Value) {
    imageIndex_ = Value;
    Apply(false);
}

int TListItem::SubItemImages(int Index) const {
    // Index counts sub-items from 0, that is column Index + 1. Anything outside the stored entries
    // reads as -1, meaning no image.
    return Index >= 0 && static_cast<size_t>(Index) < subItemImages_.size() ? subItemImages_[static_cast<size_t>(Index)]
                                                                              : -1;
}

void TListItem::SetSubItemImages(int Index, int Value) {
    // A negative index or an unchanged value does nothing. Growing the vector fills the gaps with
    // -1: setting index 2 on an empty item gives [-1, -1, Value].
    if (Index < 0 || SubItemImages(Index) == Value)
        return;
    if (static_cast<size_t>(Index) >= subItemImages_.size())
        subItemImages_.resize(static_cast<size_t>(Index) + 1, -1);
    subItemImages_[static_cast<size_t>(Index)] = Value;
    TCustomListView* lv = ListView();
    // An owner-data row is only read while it is drawn; the view's style stays as the program set it.
    if (!lv->OwnerData() && !lv->subItemImages_) {
        lv->subItemImages_ = true;
        if (lv->HandleAllocated())
            lv->ApplyExtendedStyle();
    }
    Apply(false);
}

// The user can toggle a checkbox, so the window's state is read back and cached. The cache answers
// while there is no window, and it feeds Apply(true) after a re-creation.
bool TListItem::Checked() {
    TCustomListView* lv = ListView();
    if (lv->HandleAllocated() && !lv->OwnerData() && index_ >= 0)
        checked_ = ListView_GetCheckState(lv->Handle(), index_) != 0;
    return checked_;
}

void TListItem::SetChecked(bool Value) {
    // Stored first in every case, so a later insert applies it even when no window exists yet.
    checked_ = Value;
    TCustomListView* lv = ListView();
    if (lv->HandleAllocated() && !lv->OwnerData() && index_ >= 0)
        ListView_SetCheckState(lv->Handle(), index_, Value ? TRUE : FALSE);
}

bool TListItem::Selected() {
    // The state is read with LVIS_SELECTED as the mask, so any nonzero result means selected.
    return SendTo(ListView(), LVM_GETITEMSTATE, static_cast<WPARAM>(index_), LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool Value) {
    LVITEMW it{};
    // Only the bits in stateMask change; the item's other state bits stay as they are.
    it.stateMask = LVIS_SELECTED;
    it.state = Value ? LVIS_SELECTED : 0;
    SendTo(ListView(), LVM_SETITEMSTATE, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&it));
}

bool TListItem::Focused() {
    return SendTo(ListView(), LVM_GETITEMSTATE, static_cast<WPARAM>(index_), LVIS_FOCUSED) != 0;
}

void TListItem::SetFocused(bool Value) {
    LVITEMW it{};
    it.stateMask = LVIS_FOCUSED;
    it.state = Value ? LVIS_FOCUSED : 0;
    SendTo(ListView(), LVM_SETITEMSTATE, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&it));
}

TRect TListItem::DisplayRect(TDisplayCode Code) {
    RECT r{};
    // LVM_GETITEMRECT takes the portion code in the rectangle's left field. Any code other than
    // the three named gives LVIR_SELECTBOUNDS.
    r.left = Code == drBounds  ? LVIR_BOUNDS
             : Code == drIcon  ? LVIR_ICON
             : Code == drLabel ? LVIR_LABEL
                               : LVIR_SELECTBOUNDS;
    // If the control refuses, an empty rectangle is returned.
    if (!SendTo(ListView(), LVM_GETITEMRECT, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&r)))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

void TListItem::Delete() {
    // The collection frees this item, so nothing may touch it after this call.
    owner_->Delete(index_);
}

void TListItem::MakeVisible(bool PartialOK) {
    SendTo(ListView(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index_), PartialOK ? TRUE : FALSE);
}

void TListItem::Update() {
    // LVM_UPDATE redraws the item and, in an auto-arranged view, arranges the items again.
    SendTo(ListView(), LVM_UPDATE, static_cast<WPARAM>(index_));
}

// ---- TListItems -----------------------------------------------------------------------------------------------------
TListItems::TListItems(TCustomListView* owner) : owner_(owner) {}

TListItems::~TListItems() = default;

TListItem* TListItems::Add() {
    // Add is an insert at the end, so all of Insert's checks apply.
    return Insert(static_cast<int>(items_.size()));
}

TListItem* TListItems::Insert(int Index) {
    // An owner-data view has no stored items; its rows exist only through the count and OnData.
    if (owner_->OwnerData())
        throw EInvalidOperation(L"Items of an owner-data list view are the program's: set Items()->SetCount");
    // Index may equal the size, which appends.
    if (Index < 0 || Index > static_cast<int>(items_.size()))
        RaiseListIndexError(Index);
    items_.insert(items_.begin() + Index, std::make_unique<TListItem>(this));
    TListItem* item = items_[static_cast<size_t>(Index)].get();
    // Items from Index on are renumbered before Apply, because Apply(true) inserts the window row
    // at index_. With 3 items, inserting at 1 gives the new item 1 and moves the old 1 and 2 to 2
    // and 3.
    Renumber(Index);
    item->Apply(true);
    return item;
}

int TListItems::Count() const {
    // In owner-data mode the count is the one the program set, not the vector's size.
    return owner_->OwnerData() ? ownerDataCount_ : static_cast<int>(items_.size());
}

void TListItems::SetCount(int Value) {
    if (!owner_->OwnerData())
        throw EInvalidOperation(L"Only an owner-data list view takes a row count");
    // A negative count is stored as 0. The cached fetched row is dropped, since its row number may
    // now stand for other data.
    ownerDataCount_ = std::max(0, Value);
    owner_->tempIndex_ = -1;
    // LVSICF_NOINVALIDATEALL keeps the control from repainting on its own; the Invalidate that
    // follows repaints the whole view once.
    SendTo(owner_, LVM_SETITEMCOUNT, static_cast<WPARAM>(ownerDataCount_), LVSICF_NOINVALIDATEALL);
    owner_->Invalidate();
}

// Same as SetCount, except that LVSICF_NOSCROLL keeps the scroll position and no full repaint is
// asked for.
void TListItems::SetCountAtEnd(int Value) {
    if (!owner_->OwnerData())
        throw EInvalidOperation(L"Only an owner-data list view takes a row count");
    ownerDataCount_ = std::max(0, Value);
    owner_->tempIndex_ = -1;
    SendTo(owner_, LVM_SETITEMCOUNT, static_cast<WPARAM>(ownerDataCount_), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

TListItem* TListItems::Item(int Index) {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    // In owner-data mode every row returns the same temporary item, refilled for that row. A
    // pointer from an earlier call then describes whichever row was fetched last.
    if (owner_->OwnerData())
        return owner_->OwnerDataItem(Index);
    return items_[static_cast<size_t>(Index)].get();
}

void TListItems::Delete(int Index) {
    if (owner_->OwnerData())
        throw EInvalidOperation(L"Items of an owner-data list view are the program's: set Items()->SetCount");
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    // The window row goes first, then the item itself (erase frees it), then the indexes of the
    // items after it.
    SendTo(owner_, LVM_DELETEITEM, static_cast<WPARAM>(Index));
    items_.erase(items_.begin() + Index);
    Renumber(Index);
}

void TListItems::Clear() {
    // Clear serves both modes: it empties the stored items, zeroes the owner-data count and drops
    // the cached row.
    SendTo(owner_, LVM_DELETEALLITEMS);
    items_.clear();
    ownerDataCount_ = 0;
    owner_->tempIndex_ = -1;
}

void TListItems::BeginUpdate() {
    // WM_SETREDRAW does not count, so calls do not nest: the first EndUpdate turns drawing back
    // on.
    SendTo(owner_, WM_SETREDRAW, FALSE);
}

void TListItems::EndUpdate() {
    SendTo(owner_, WM_SETREDRAW, TRUE);
    owner_->Invalidate();
}

void TListItems::Renumber(int from) {
    // A negative start is treated as 0, and every item from there on gets its position as index_.
    for (size_t i = static_cast<size_t>(std::max(0, from)); i < items_.size(); ++i)
        items_[i]->index_ = static_cast<int>(i);
}

// ---- TIconOptions ---------------------------------------------------------------------------------------------------
void TIconOptions::SetArrangement(TIconArrangement Value) {
    if (arrangement_ == Value)
        return;
    // Arrangement, auto-arrange and wrapping are creation styles read only by CreateParams, so
    // Changed re-creates a live window.
    arrangement_ = Value;
    Changed();
}

void TIconOptions::SetAutoArrange(bool Value) {
    if (autoArrange_ == Value)
        return;
    autoArrange_ = Value;
    Changed();
}

void TIconOptions::SetWrapText(bool Value) {
    if (wrapText_ == Value)
        return;
    wrapText_ = Value;
    Changed();
}

void TIconOptions::Assign(TPersistent* Source) {
    // A source of another type goes to the base class's Assign. If all three values already match,
    // no re-creation happens.
    auto* o = dynamic_cast<TIconOptions*>(Source);
    if (!o) {
        TPersistent::Assign(Source);
        return;
    }
    if (arrangement_ == o->arrangement_ && autoArrange_ == o->autoArrange_ && wrapText_ == o->wrapText_)
        return;
    arrangement_ = o->arrangement_;
    autoArrange_ = o->autoArrange_;
    wrapText_ = o->wrapText_;
    Changed();
}

void TIconOptions::Changed() {
    // A window that does not exist yet picks up the new styles when it is created.
    owner_->RecreateIfAllocated();
}

// ---- TCustomListView ------------------------------------------------------------------------------------------------
TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)),
      canvas_(std::make_unique<TCanvas>()),
      iconOptions_(std::make_unique<TIconOptions>(this)) {
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
    // The temporary item used for owner-data rows has items_ as its owner, so its ListView() is
    // this view.
    tempItem_ = std::make_unique<TListItem>(items_.get());
}

TCustomListView::~TCustomListView() = default;

void TCustomListView::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_LISTVIEWW);
    // Indexed by viewStyle_: the order icon, small icon, list, report must match the order of
    // TViewStyle, and SetViewStyle keeps its own copy of the same table.
    static const DWORD kViews[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    // LVS_SHAREIMAGELISTS keeps the control from destroying the image lists it is given; they
    // belong to the image-list components.
    Params.Style |= kViews[viewStyle_] | LVS_SHAREIMAGELISTS;
    if (ownerData_)
        Params.Style |= LVS_OWNERDATA;
    if (!multiSelect_)
        Params.Style |= LVS_SINGLESEL;
    if (!hideSelection_)
        Params.Style |= LVS_SHOWSELALWAYS;
    if (!readOnly_)
        Params.Style |= LVS_EDITLABELS;
    if (!showColumnHeaders_)
        Params.Style |= LVS_NOCOLUMNHEADER;
    if (!iconOptions_->wrapText_)
        Params.Style |= LVS_NOLABELWRAP;
    if (iconOptions_->autoArrange_)
        Params.Style |= LVS_AUTOARRANGE;
    if (iconOptions_->arrangement_ == iaLeft)
        Params.Style |= LVS_ALIGNLEFT;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

DWORD TCustomListView::ExtendedStyle() const {
    // Every extended style is rebuilt from the fields, so a window created anew gets them all
    // back.
    DWORD ex = 0;
    if (rowSelect_)
        ex |= LVS_EX_FULLROWSELECT;
    if (gridLines_)
        ex |= LVS_EX_GRIDLINES;
    if (checkboxes_)
        ex |= LVS_EX_CHECKBOXES;
    if (fullDrag_)
        ex |= LVS_EX_HEADERDRAGDROP;
    if (subItemImages_)
        ex |= LVS_EX_SUBITEMIMAGES;
    return ex;
}

void TCustomListView::ApplyExtendedStyle() {
    // The wParam mask limits the change to these five bits; any other extended style on the window
    // is left alone.
    SendTo(this, LVM_SETEXTENDEDLISTVIEWSTYLE,
           LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES,
           ExtendedStyle());
    // Owner-data rows report their check state when asked.
    if (ownerData_)
        SendTo(this, LVM_SETCALLBACKMASK, checkboxes_ ? LVIS_STATEIMAGEMASK : 0);
}

void TCustomListView::ApplyImages() {
    // All three kinds are sent, as a new window has none of them yet.
    for (int kind : {LVSIL_SMALL, LVSIL_NORMAL, LVSIL_STATE})
        ApplyImageList(kind);
}

void TCustomListView::ApplyImageList(int Kind) {
    if (!HandleAllocated())
        return;
    // Each list given costs the control a new measure of every row's label in the list and small-icon styles: only
    // the one that changed is given.
    switch (Kind) {
        case LVSIL_SMALL:
            SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ListHandle(smallImages_)));
            break;
        case LVSIL_NORMAL:
            SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(ListHandle(largeImages_)));
            break;
        default:
            // With checkboxes on and no state list of our own, nothing is sent, because sending no
            // list would remove the control's own checkbox images.
            if (stateImages_ || !checkboxes_)
                SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_STATE,
                             reinterpret_cast<LPARAM>(ListHandle(stateImages_)));
            break;
    }
}

void TCustomListView::CreateWnd() {
    TWinControl::CreateWnd();
    // The extended style comes first, so checkboxes exist before Apply(true) sets check states.
    // The image lists come before any item that names an image.
    ApplyExtendedStyle();
    ApplyImages();
    // Colours are masked to their low three bytes before being sent.
    SendMessageW(Handle(), LVM_SETBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
    SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
    SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, ColorToRGB(Font()->Color()) & 0xFFFFFF);
    // A new view is filled with its columns and items while it does not draw: it lays itself out once, at the end,
    // not after each. Only a window with the visible style is switched (switching redraw back on sets that style).
    const bool drawn = (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    if (drawn)
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    // Columns come before items, so every sub-item text has a column to go into.
    for (auto& c : columns_->columns_)
        c->Apply(true);
    if (ownerData_) {
        // An owner-data view gets only its row count; the rows themselves are fetched through
        // FillDispInfo as they are drawn.
        SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(items_->ownerDataCount_), 0);
    } else {
        for (auto& item : items_->items_)
            item->Apply(true);
    }
    if (drawn)
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    // The saved selection is applied only once items exist, and only if it is still in range. It
    // is reset afterwards because ItemIndex reads it only while there is no window.
    if (savedIndex_ >= 0 && savedIndex_ < items_->Count())
        SetItemIndex(savedIndex_);
    savedIndex_ = -1;
}

void TCustomListView::DestroyWnd() {
    // Before the window goes, the selection, the column widths and the check states are read back
    // into fields, so the next window shows them again. Checked() reads nothing for an owner-data
    // view.
    if (HandleAllocated()) {
        savedIndex_ = ItemIndex();
        for (auto& c : columns_->columns_)
            c->Width();
        for (auto& item : items_->items_)
            item->Checked();
    }
    TWinControl::DestroyWnd();
}

void TCustomListView::RecreateIfAllocated() {
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
    if (viewStyle_ == Value)
        return;
    viewStyle_ = Value;
    // A view change needs no re-creation: only the LVS_TYPEMASK bits of the live window's style
    // are rewritten.
    if (HandleAllocated()) {
        static const DWORD kViews[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
        LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
        style = (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | kViews[Value];
        SetWindowLongPtrW(Handle(), GWL_STYLE, style);
        Invalidate();
    }
}

void TCustomListView::SetOwnerData(bool Value) {
    if (ownerData_ == Value)
        return;
    // The items are cleared while the old mode is still in force, then the window is re-created
    // with or without LVS_OWNERDATA.
    items_->Clear();
    ownerData_ = Value;
    RecreateIfAllocated();
}

void TCustomListView::SetRowSelect(bool Value) {
    // No equality check here: the extended style is resent on every call.
    rowSelect_ = Value;
    ApplyExtendedStyle();
}

void TCustomListView::SetGridLines(bool Value) {
    gridLines_ = Value;
    ApplyExtendedStyle();
}

void TCustomListView::SetCheckboxes(bool Value) {
    checkboxes_ = Value;
    ApplyExtendedStyle();
}

void TCustomListView::SetFullDrag(bool Value) {
    fullDrag_ = Value;
    ApplyExtendedStyle();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
    // The column-header style is read only by CreateParams, so a live window is re-created.
    if (showColumnHeaders_ == Value)
        return;
    showColumnHeaders_ = Value;
    RecreateIfAllocated();
}

void TCustomListView::SetMultiSelect(bool Value) {
    if (multiSelect_ == Value)
        return;
    multiSelect_ = Value;
    RecreateIfAllocated();
}

void TCustomListView::SetHideSelection(bool Value) {
    if (hideSelection_ == Value)
        return;
    hideSelection_ = Value;
    RecreateIfAllocated();
}

void TCustomListView::SetReadOnly(bool Value) {
    if (readOnly_ == Value)
        return;
    readOnly_ = Value;
    RecreateIfAllocated();
}

void TCustomListView::SetImageList(TCustomImageList*& field, TCustomImageList* value, int kind) {
    // Only the kind that changed is sent to the control, for the reason given in ApplyImageList.
    SetWatched(this, field, value);
    ApplyImageList(kind);
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
    SetImageList(smallImages_, Value, LVSIL_SMALL);
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
    SetImageList(largeImages_, Value, LVSIL_NORMAL);
}

void TCustomListView::SetStateImages(TCustomImageList* Value) {
    SetImageList(stateImages_, Value, LVSIL_STATE);
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // One image list can sit in several fields, so every field is checked. Each match is cleared
    // and detached from the control so nothing draws from a freed list.
    const std::pair<TCustomImageList**, int> lists[] = {
        {&smallImages_, LVSIL_SMALL}, {&largeImages_, LVSIL_NORMAL}, {&stateImages_, LVSIL_STATE}};
    for (const auto& [field, kind] : lists)
        if (*field == AComponent) {
            *field = nullptr;
            ApplyImageList(kind);
        }
}

TListItem* TCustomListView::Selected() {
    const int i = ItemIndex();
    // In an owner-data view this is the shared temporary item, filled for the first selected row.
    return i >= 0 ? items_->Item(i) : nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
    // nullptr becomes -1, which clears the selection.
    SetItemIndex(Value ? Value->Index() : -1);
}

int TCustomListView::ItemIndex() {
    // Without a window the saved index stands in. Searching from -1 with LVNI_SELECTED finds the
    // first selected row, or -1 when there is none.
    if (!HandleAllocated())
        return savedIndex_;
    return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TCustomListView::SetItemIndex(int Value) {
    // Stored until CreateWnd applies it.
    if (!HandleAllocated()) {
        savedIndex_ = Value;
        return;
    }
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED;
    // Item -1 means every item, so the whole selection is cleared first.
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    // A negative value leaves nothing selected.
    if (Value < 0)
        return;
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The new row is both selected and focused.
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Value), reinterpret_cast<LPARAM>(&it));
}

TListItem* TCustomListView::ItemFocused() {
    const auto i = static_cast<int>(SendTo(this, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    // An owner-data view returns its temporary item here as well.
    return HandleAllocated() && i >= 0 ? items_->Item(i) : nullptr;
}

TListItem* TCustomListView::TopItem() {
    // An empty list has no top item, so LVM_GETTOPINDEX is not asked.
    if (!HandleAllocated() || items_->Count() == 0)
        return nullptr;
    return items_->Item(static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0)));
}

int TCustomListView::VisibleRowCount() {
    return static_cast<int>(SendTo(this, LVM_GETCOUNTPERPAGE));
}

int TCustomListView::SelCount() {
    return static_cast<int>(SendTo(this, LVM_GETSELECTEDCOUNT));
}

TListItem* TCustomListView::GetItemAt(int X, int Y) {
    LVHITTESTINFO hit{};
    hit.pt = {X, Y};
    const auto i = static_cast<int>(SendTo(this, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Only a hit on the item itself (LVHT_ONITEM: icon, label or state image) counts. X and Y are
    // client coordinates.
    return HandleAllocated() && i >= 0 && (hit.flags & LVHT_ONITEM) ? items_->Item(i) : nullptr;
}

void TCustomListView::Scroll(int DX, int DY) {
    SendTo(this, LVM_SCROLL, static_cast<WPARAM>(DX), DY);
}

void TCustomListView::UpdateItems(int First, int Last) {
    // The cached fetched row is dropped, so the redraw fetches fresh data from OnData.
    tempIndex_ = -1;
    SendTo(this, LVM_REDRAWITEMS, static_cast<WPARAM>(First), Last);
}

HWND TCustomListView::HeaderHandle() {
    return reinterpret_cast<HWND>(SendTo(this, LVM_GETHEADER));
}

void TCustomListView::ColClick(TListColumn* Column) {
    if (OnColumnClick)
        OnColumnClick(this, Column);
}

bool TCustomListView::OwnerDataFetch(TListItem* Item) {
    // Without OnData the item keeps the empty values OwnerDataItem reset it to.
    if (!OnData)
        return false;
    OnData(this, Item);
    return true;
}

void TCustomListView::OwnerDataHint(int StartIndex, int EndIndex) {
    // The announced range is stored, so OwnerDataItem and AnnounceVisibleRows can tell which rows
    // are already covered.
    hintFirst_ = StartIndex;
    hintLast_ = EndIndex;
    tempIndex_ = -1;
    if (OnDataHint)
        OnDataHint(this, StartIndex, EndIndex);
}

void TCustomListView::AnnounceVisibleRows() {
    if (!ownerData_ || !HandleAllocated() || items_->Count() == 0)
        return;
    // The range runs from the top row to one row past a full page. With top 10, 20 rows per page
    // and 100 items, last is min(99, 30) = 30. A zero-row view still covers one row after the top.
    const int top = static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
    const int rows = static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    const int last = std::min(items_->Count() - 1, top + std::max(rows, 1));
    // A new hint is sent only when the visible range is not inside the one announced last.
    if (top < hintFirst_ || last > hintLast_)
        OwnerDataHint(top, last);
}

TListItem* TCustomListView::OwnerDataItem(int Index, UINT Fields) {
    // The cached row is reused only if it already has every field asked for. If row 5 was fetched
    // for LVIF_TEXT and LVIF_IMAGE is now asked for, it is fetched again for both.
    if (tempIndex_ == Index) {
        if ((Fields & ~tempFields_) == 0)
            return tempItem_.get();
        Fields |= tempFields_;
    }
    // A row outside the hinted range is announced alone, so an OnDataHint handler can load it
    // first.
    if (Index < hintFirst_ || Index > hintLast_)
        OwnerDataHint(Index, Index);
    TListItem* item = tempItem_.get();
    // Every field is reset, so nothing from the previously fetched row leaks into this one.
    item->index_ = Index;
    item->caption_.clear();
    item->imageIndex_ = -1;
    item->subItemImages_.clear();
    item->checked_ = false;
    item->Data = nullptr;
    // The temporary item's sub-items are filled by the program's OnData. Their texts reach the
    // control through FillDispInfo, so no change handler may fire while they are filled.
    item->subItems_->OnChange = nullptr;
    item->subItems_->Clear();
    tempIndex_ = -1;  // a fetch that raises leaves no half-filled row behind
    tempFields_ = Fields;
    OwnerDataFetch(item);
    tempIndex_ = Index;
    return item;
}

void TCustomListView::FillDispInfo(NMLVDISPINFOW* info) {
    LVITEMW& it = info->item;
    TListItem* item = nullptr;
    // An owner-data row is checked against the program's count before it is fetched with just the
    // fields asked for.
    if (ownerData_) {
        if (it.iItem < 0 || it.iItem >= items_->Count())
            return;
        item = OwnerDataItem(it.iItem, it.mask);
    } else {
        // Otherwise lParam is the item that Apply stored in the row.
        item = reinterpret_cast<TListItem*>(it.lParam);
    }
    if (!item)
        return;
    if (it.mask & LVIF_TEXT) {
        // Sub-item 0 is the caption and sub-item n is entry n - 1 of the item's sub-items. Past
        // the last entry the text is empty.
        dispText_ = it.iSubItem == 0                             ? item->caption_
                    : it.iSubItem - 1 < item->subItems_->Count() ? item->subItems_->Get(it.iSubItem - 1)
                                                                 : std::wstring();
        // The control's buffer holds cchTextMax characters including the terminator, so the text
        // is cut. With cchTextMax 5, a longer text gives its first 4 characters and a terminator.
        if (it.pszText && it.cchTextMax > 0) {
            const size_t n = std::min(dispText_.size(), static_cast<size_t>(it.cchTextMax - 1));
            std::copy_n(dispText_.c_str(), n, it.pszText);
            it.pszText[n] = L'\0';
        }
    }
    if (it.mask & LVIF_IMAGE)
        it.iImage = it.iSubItem == 0 ? item->imageIndex_ : item->SubItemImages(it.iSubItem - 1);
    if ((it.mask & LVIF_STATE) && checkboxes_) {
        // State image 2 is the control's checked box and 1 its unchecked box. The state is
        // supplied only when checkboxes are on.
        it.state = (it.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(item->checked_ ? 2 : 1);
        it.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

bool TCustomListView::CustomDrawItem(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage) {
    bool defaultDraw = true;
    // The simple handler runs only at pre-paint. The advanced one runs only while default drawing
    // is still wanted, so it is skipped when the simple handler already refused it.
    if (Stage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, Item, State, defaultDraw);
    if (defaultDraw && OnAdvancedCustomDrawItem)
        OnAdvancedCustomDrawItem(this, Item, State, Stage, defaultDraw);
    return defaultDraw;
}

LRESULT TCustomListView::HandleCustomDraw(NMLVCUSTOMDRAW* cd) {
    NMCUSTOMDRAW& nm = cd->nmcd;
    switch (nm.dwDrawStage) {
        case CDDS_PREPAINT:
            // Per-item notices are asked for only when custom drawing is in use; otherwise the
            // control draws on its own.
            return IsCustomDrawn() ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
        case CDDS_ITEMPREPAINT:
        case CDDS_ITEMPOSTPAINT: {
            const bool pre = nm.dwDrawStage == CDDS_ITEMPREPAINT;
            const int index = static_cast<int>(nm.dwItemSpec);
            // A row outside the count gets default drawing.
            if (index < 0 || index >= items_->Count())
                return CDRF_DODEFAULT;
            // An owner-data row is fetched through Item, which fills the shared temporary item;
            // any other row's item is in lItemlParam.
            TListItem* item = ownerData_ ? items_->Item(index) : reinterpret_cast<TListItem*>(nm.lItemlParam);
            if (!item)
                return CDRF_DODEFAULT;
            const TCustomDrawStage stage = pre ? cdPrePaint : cdPostPaint;
            return CustomDrawWithCanvas(canvas_.get(), this, nm, cd->clrText, cd->clrTextBk,
                                        static_cast<bool>(OnAdvancedCustomDrawItem),
                                        [&] { return CustomDrawItem(item, CustomDrawStateOf(nm.uItemState), stage); });
        }
        default:
            return CDRF_DODEFAULT;
    }
}

void TCustomListView::HandleNotify(TMessage& m) {
    auto* hdr = reinterpret_cast<NMHDR*>(m.LParam);
    // Notifications arrive reflected as CN_NOTIFY, and 0 is the result unless a case sets another.
    m.Result = 0;
    switch (hdr->code) {
        case LVN_GETDISPINFOW:
            FillDispInfo(reinterpret_cast<NMLVDISPINFOW*>(hdr));
            break;
        case LVN_ODCACHEHINT: {
            auto* hint = reinterpret_cast<NMLVCACHEHINT*>(hdr);
            OwnerDataHint(hint->iFrom, hint->iTo);
            break;
        }
        case LVN_COLUMNCLICK: {
            const int col = reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem;
            // iSubItem here is the clicked column's index.
            if (col >= 0 && col < columns_->Count())
                ColClick(columns_->Items(col));
            break;
        }
        case LVN_ITEMCHANGED: {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            // OnSelectItem fires only when the selected bit flipped. An old state of 0 and a new
            // state of LVIS_SELECTED | LVIS_FOCUSED give a xor with LVIS_SELECTED, so it reports
            // selected.
            if ((nm->uChanged & LVIF_STATE) && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) && OnSelectItem &&
                nm->iItem >= 0 && nm->iItem < items_->Count())
                OnSelectItem(this, items_->Item(nm->iItem), (nm->uNewState & LVIS_SELECTED) != 0);
            break;
        }
        case NM_CUSTOMDRAW:
            m.Result = HandleCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(hdr));
            break;
        case NM_CLICK:
            Click();
            break;
        case NM_DBLCLK:
            DblClick();
            break;
        case LVN_BEGINLABELEDITW: {
            const int index = reinterpret_cast<NMLVDISPINFOW*>(hdr)->item.iItem;
            bool allow = true;
            if (OnEditing && index >= 0 && index < items_->Count())
                OnEditing(this, items_->Item(index), allow);
            // TRUE cancels the label edit; FALSE lets it begin.
            m.Result = allow ? FALSE : TRUE;
            break;
        }
        case LVN_BEGINDRAG:
            // The system has seen an item dragged past its threshold; the mouse is ours from here.
            if (DragMode() == dmAutomatic)
                BeginDrag(true);
            break;
        default:
            break;
    }
}

void TCustomListView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CN_NOTIFY:
            // Reflected notifications are answered here in full and are not passed on.
            HandleNotify(Message);
            return;
        case WM_PAINT:
            // Rows are asked for while painting: announce the visible ones unless the system already did.
            tempIndex_ = -1;
            AnnounceVisibleRows();
            break;
        case CM_COLORCHANGED:
            // The base class runs first so that Color() and Font() already hold the new values
            // when they are sent to the control.
            TWinControl::WndProc(Message);
            SendTo(this, LVM_SETBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
            SendTo(this, LVM_SETTEXTBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
            return;
        case CM_FONTCHANGED:
            TWinControl::WndProc(Message);
            SendTo(this, LVM_SETTEXTCOLOR, 0, ColorToRGB(Font()->Color()) & 0xFFFFFF);
            return;
        default:
            break;
    }
    TWinControl::WndProc(Message);
}

// ---- TTreeNode ------------------------------------------------------------------------------------------------------
TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}

TTreeNode::~TTreeNode() {
    // A node owns its children through raw pointers, so deleting a node frees its whole subtree.
    // No window calls are made here.
    for (TTreeNode* child : children_)
        delete child;
}

TCustomTreeView* TTreeNode::TreeView() const {
    return owner_->Owner();
}

void TTreeNode::Apply(UINT mask) {
    TCustomTreeView* tv = TreeView();
    // A node with no window item (the window not created, or the node not yet inserted) keeps only
    // its fields.
    if (!tv->HandleAllocated() || !item_)
        return;
    TVITEMW it{};
    // All fields are filled, but only those in mask are applied; TVIF_HANDLE makes hItem name the
    // item.
    it.mask = mask | TVIF_HANDLE;
    it.hItem = item_;
    it.pszText = const_cast<wchar_t*>(text_.c_str());
    it.iImage = imageIndex_;
    it.iSelectedImage = selectedIndex_;
    it.cChildren = HasChildren() ? 1 : 0;
    if (mask & TVIF_STATE) {
        it.stateMask = TVIS_STATEIMAGEMASK;
        // A state index of 0 or below sends 0, which clears the state image.
        it.state = INDEXTOSTATEIMAGEMASK(stateIndex_ > 0 ? stateIndex_ : 0);
    }
    // updating_ is raised around the send, so notices the change raises are not reported to the
    // program's handlers.
    ++tv->updating_;
    SendMessageW(tv->Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    --tv->updating_;
}

void TTreeNode::SetText(const std::wstring& Value) {
    text_ = Value;
    Apply(TVIF_TEXT);
}

void TTreeNode::SetImageIndex(int Value) {
    imageIndex_ = Value;
    Apply(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int Value) {
    selectedIndex_ = Value;
    Apply(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(int Value) {
    stateIndex_ = Value;
    Apply(TVIF_STATE);
}

int TTreeNode::Level() const {
    // This counts ancestors, so a top-level node is level 0.
    int level = 0;
    for (TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

void TTreeNode::SetHasChildren(bool Value) {
    hasChildren_ = Value;
    // cChildren is resent, so the node's button follows HasChildren().
    Apply(TVIF_CHILDREN);
}

void TTreeNode::SetExpanded(bool Value) {
    if (Value)
        Expand(false);
    else
        Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
    TCustomTreeView* tv = TreeView();
    if (tv->HandleAllocated() && item_) {
        // The system asks the program (TVN_ITEMEXPANDING) only on an item's first expansion and reports a
        // programmatic one only then: the state is read back.
        if (HasChildren())
            SendMessageW(tv->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item_));
        // The shown state is read back because the control may have refused or ignored the
        // expansion.
        expanded_ = ShownExpanded();
    } else if (HasChildren()) {
        // Without a window item the flag is set only for a node with children; InsertTree expands
        // it when the item is created.
        expanded_ = true;
    }
    if (Recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_))
            child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
    TCustomTreeView* tv = TreeView();
    if (tv->HandleAllocated() && item_) {
        // Collapse is sent even without children, unlike Expand.
        SendMessageW(tv->Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item_));
        expanded_ = ShownExpanded();
    } else {
        expanded_ = false;
    }
    if (Recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_))
            child->Collapse(true);
}

bool TTreeNode::ShownExpanded() const {
    TCustomTreeView* tv = TreeView();
    // Without a window item the stored flag is the answer.
    if (!tv->HandleAllocated() || !item_)
        return expanded_;
    return (SendMessageW(tv->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

bool TTreeNode::Selected() {
    // This compares the node with the view's caret item, or with the saved selection while there
    // is no window.
    return TreeView()->Selected() == this;
}

void TTreeNode::SetSelected(bool Value) {
    if (Value)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

bool TTreeNode::IsVisible() const {
    // Visible means every ancestor is expanded. Scrolling plays no part.
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (!p->expanded_)
            return false;
    return true;
}

TTreeNode* TTreeNode::Item(int Index) const {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return children_[static_cast<size_t>(Index)];
}

int TTreeNode::Index() const {
    // A linear search through the siblings, so the cost grows with their count. A node is always
    // among its parent's children.
    const auto& siblings = owner_->SiblingsOf(parent_);
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::AbsoluteIndex() const {
    // The node's position in a walk of the whole tree, found by stepping back to the first node.
    // For A with children B and C, C gives 2.
    int n = 0;
    for (const TTreeNode* p = GetPrev(); p; p = p->GetPrev())
        ++n;
    return n;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = owner_->SiblingsOf(parent_);
    const size_t i = static_cast<size_t>(Index());
    return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const auto& siblings = owner_->SiblingsOf(parent_);
    const int i = Index();
    return i > 0 ? siblings[static_cast<size_t>(i - 1)] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
    // A walk of the whole tree: first child, else the next sibling of this node or of the nearest
    // ancestor that has one. For A(B(C), D), the walk after C is D.
    if (!children_.empty())
        return children_.front();
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
    // The node before this one: the last, deepest descendant of the previous sibling, or else the
    // parent.
    TTreeNode* s = GetPrevSibling();
    if (!s)
        return parent_;
    while (!s->children_.empty())
        s = s->children_.back();
    return s;
}

TTreeNode* TTreeNode::GetNextVisible() const {
    // Like GetNext but it enters only expanded nodes; a node that is not visible itself has no
    // next visible node.
    if (!IsVisible())
        return nullptr;
    if (expanded_ && !children_.empty())
        return children_.front();
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling())
            return s;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
    // The mirror of GetNextVisible: the previous sibling's last descendant, reached only through
    // expanded nodes.
    if (!IsVisible())
        return nullptr;
    TTreeNode* s = GetPrevSibling();
    if (!s)
        return parent_;
    while (s->expanded_ && !s->children_.empty())
        s = s->children_.back();
    return s;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
    // Any ancestor counts, not just the direct parent.
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (p == Value)
            return true;
    return false;
}

TRect TTreeNode::DisplayRect(bool TextOnly) {
    TCustomTreeView* tv = TreeView();
    if (!tv->HandleAllocated() || !item_)
        return {};
    // The message takes the item in the rectangle's first bytes.
    RECT r{};
    // This ensures the item handle fits in the rectangle's bytes. TextOnly chooses the text
    // rectangle over the full row.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    std::memcpy(&r, &item_, sizeof item_);
    if (!SendMessageW(tv->Handle(), TVM_GETITEMRECT, TextOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r)))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

void TTreeNode::Delete() {
    // The collection frees this node and its subtree, so nothing may touch it after this call.
    owner_->Delete(this);
}

void TTreeNode::DeleteChildren() {
    // Deleting from the back keeps earlier children in place while the list shrinks.
    while (!children_.empty())
        owner_->Delete(children_.back());
}

void TTreeNode::MakeVisible() {
    // Each ancestor is expanded through Expand, which updates expanded_, before the control
    // scrolls the item into view.
    for (TTreeNode* p = parent_; p; p = p->parent_)
        p->Expand(false);
    TCustomTreeView* tv = TreeView();
    if (tv->HandleAllocated() && item_)
        SendMessageW(tv->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

bool TTreeNode::EditText() {
    TCustomTreeView* tv = TreeView();
    if (!tv->HandleAllocated() || !item_)
        return false;
    ::SetFocus(tv->Handle());
    return SendMessageW(tv->Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item_)) != 0;
}

// ---- TTreeNodes -----------------------------------------------------------------------------------------------------
TTreeNodes::~TTreeNodes() {
    // Only the top-level nodes are deleted here; each node's destructor frees its children. No
    // window calls are made.
    for (TTreeNode* n : top_)
        delete n;
}

TTreeNode* TTreeNodes::AddNode(TTreeNode* parent, int index, const std::wstring& s) {
    auto& siblings = SiblingsOf(parent);
    auto* node = new TTreeNode(this, parent);
    node->text_ = s;
    // The node enters the sibling list first, so the previous sibling can be looked up as the
    // insertion point.
    siblings.insert(siblings.begin() + index, node);
    TCustomTreeView* tv = owner_;
    if (tv->HandleAllocated() && (!parent || parent->item_)) {
        // Position 0 goes first. Any other position goes after the previous sibling's item; if
        // that item is null, InsertItem appends.
        HTREEITEM after = index == 0 ? TVI_FIRST : siblings[static_cast<size_t>(index - 1)]->item_;
        tv->InsertItem(node, after);
        if (parent && parent->Count() == 1 && !parent->hasChildren_)
            parent->Apply(TVIF_CHILDREN);  // the parent gets its button
    }
    return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::wstring& S) {
    // The node goes at the end of Sibling's level. A nullptr Sibling means the top level.
    TTreeNode* parent = Sibling ? Sibling->parent_ : nullptr;
    return AddNode(parent, static_cast<int>(SiblingsOf(parent).size()), S);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::wstring& S) {
    return AddNode(Sibling ? Sibling->parent_ : nullptr, 0, S);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::wstring& S) {
    return AddNode(Parent, static_cast<int>(SiblingsOf(Parent).size()), S);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::wstring& S) {
    return AddNode(Parent, 0, S);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::wstring& S) {
    if (!Sibling)
        return Add(nullptr, S);
    // Taking the sibling's index puts the new node just before it.
    return AddNode(Sibling->parent_, Sibling->Index(), S);
}

int TTreeNodes::Count() const {
    int n = 0;
    // Every node of the tree is walked, so the count costs one step per node.
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++n;
    return n;
}

TTreeNode* TTreeNodes::Item(int Index) const {
    // Index is the node's position in a walk of the whole tree. For A(B(C), D), Item(2) is C.
    TTreeNode* node = GetFirstNode();
    for (int i = 0; node && i < Index; ++i)
        node = node->GetNext();
    if (Index < 0 || !node)
        RaiseListIndexError(Index);
    return node;
}

void TTreeNodes::Delete(TTreeNode* Node) {
    if (!Node)
        return;
    TCustomTreeView* tv = owner_;
    // Deletion events, deepest first.
    std::vector<TTreeNode*> gone;
    // The walk takes Node and then its descendants, and stops at the first node after the subtree.
    // For A(B(C), D) with A deleted, gone holds A, B, C, D.
    for (TTreeNode* n = Node; n && (n == Node || n->HasAsParent(Node)); n = n->GetNext())
        gone.push_back(n);
    // Deletion events run from the last node walked back to Node: D, C, B, A in that example.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        tv->Delete(*it);
    // A saved selection inside the subtree would point at freed nodes after this.
    if (tv->savedSelected_ && std::find(gone.begin(), gone.end(), tv->savedSelected_) != gone.end())
        tv->savedSelected_ = nullptr;
    if (tv->HandleAllocated() && Node->item_) {
        ++tv->updating_;
        // One message removes the item and its whole subtree from the window. updating_ keeps the
        // notices it raises away from the handlers.
        SendMessageW(tv->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->item_));
        --tv->updating_;
    }
    auto& siblings = SiblingsOf(Node->parent_);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), Node), siblings.end());
    TTreeNode* parent = Node->parent_;
    // The node's destructor frees its descendants.
    delete Node;
    // A parent that has just lost its last child is no longer expanded, and Apply resends
    // cChildren to drop its button.
    if (parent && parent->children_.empty()) {
        parent->expanded_ = false;
        parent->Apply(TVIF_CHILDREN);
    }
}

void TTreeNodes::Clear() {
    while (!top_.empty())
        Delete(top_.back());
}

void TTreeNodes::BeginUpdate() {
    // As with the list view, these calls do not nest.
    SendTo(owner_, WM_SETREDRAW, FALSE);
}

void TTreeNodes::EndUpdate() {
    SendTo(owner_, WM_SETREDRAW, TRUE);
    owner_->Invalidate();
}

// ---- TCustomTreeView ------------------------------------------------------------------------------------------------
TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TTreeNodes>(this)), canvas_(std::make_unique<TCanvas>()) {
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TCustomTreeView::~TCustomTreeView() = default;

void TCustomTreeView::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_TREEVIEWW);
    if (showLines_)
        Params.Style |= TVS_HASLINES;
    if (showButtons_)
        Params.Style |= TVS_HASBUTTONS;
    if (showRoot_)
        Params.Style |= TVS_LINESATROOT;
    if (!readOnly_)
        Params.Style |= TVS_EDITLABELS;
    if (!hideSelection_)
        Params.Style |= TVS_SHOWSELALWAYS;
    if (rowSelect_)
        Params.Style |= TVS_FULLROWSELECT;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::ApplyImages() {
    if (!HandleAllocated())
        return;
    // Both lists are sent; a nullptr field detaches that kind.
    SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ListHandle(images_)));
    SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(ListHandle(stateImages_)));
}

void TCustomTreeView::InsertItem(TTreeNode* node, HTREEITEM after) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = node->parent_ ? node->parent_->item_ : TVI_ROOT;
    // A null after appends the item to its level.
    ins.hInsertAfter = after ? after : TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<wchar_t*>(node->text_.c_str());
    ins.item.iImage = node->imageIndex_;
    ins.item.iSelectedImage = node->selectedIndex_;
    ins.item.cChildren = node->HasChildren() ? 1 : 0;
    // The node pointer rides in lParam, and NodeOf and the notifications read it back.
    ins.item.lParam = reinterpret_cast<LPARAM>(node);
    ++updating_;
    node->item_ =
        reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    --updating_;
    if (!node->item_)
        throw EOutOfResources(L"Cannot insert a tree node into " + Name());
    // The insert sends no state, so a state image follows with its own message.
    if (node->stateIndex_ > 0)
        node->Apply(TVIF_STATE);
}

// A node with its subtree (after a re-creation of the window), expanded as it was.
void TCustomTreeView::InsertTree(TTreeNode* node, HTREEITEM after) {
    // Children are inserted before the parent is expanded, since expanding an item with no
    // children shows nothing. The recursion is as deep as the tree.
    InsertItem(node, after);
    for (TTreeNode* child : node->children_)
        InsertTree(child, TVI_LAST);
    if (node->expanded_ && node->HasChildren()) {
        ++updating_;
        SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->item_));
        --updating_;
    }
}

void TCustomTreeView::CreateWnd() {
    TWinControl::CreateWnd();
    ApplyImages();
    // A negative indent is never sent, so the control keeps its default.
    if (indent_ >= 0)
        SendMessageW(Handle(), TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
    SendMessageW(Handle(), TVM_SETBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
    SendMessageW(Handle(), TVM_SETTEXTCOLOR, 0, ColorToRGB(Font()->Color()) & 0xFFFFFF);
    for (TTreeNode* node : items_->top_)
        InsertTree(node, TVI_LAST);
    // The selection saved by DestroyWnd is restored once all items exist, then forgotten.
    if (savedSelected_)
        SetSelected(savedSelected_);
    savedSelected_ = nullptr;
}

void TCustomTreeView::DestroyWnd() {
    if (HandleAllocated()) {
        savedSelected_ = Selected();
        // updating_ is raised before the base class destroys the window, and lowered after, so no
        // handler runs during that teardown.
        ++updating_;  // the system deletes every item: that is no deletion of ours
    }
    TWinControl::DestroyWnd();
    if (updating_ > 0)
        --updating_;
    // Every node's item handle died with the window. Apply and the other window calls skip a node
    // until InsertTree gives it a new one.
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext())
        n->item_ = nullptr;
}

void TCustomTreeView::RecreateIfAllocated() {
    if (HandleAllocated())
        RecreateWnd();
}

TTreeNode* TCustomTreeView::NodeOf(HTREEITEM item) const {
    // This gives nullptr for a null item, without a window, or when the control cannot read the
    // item.
    if (!item || !HandleAllocated())
        return nullptr;
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    if (!SendMessageW(const_cast<TCustomTreeView*>(this)->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)))
        return nullptr;
    return reinterpret_cast<TTreeNode*>(it.lParam);
}

TTreeNode* TCustomTreeView::Selected() {
    if (!HandleAllocated())
        return savedSelected_;
    return NodeOf(reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
    if (!HandleAllocated()) {
        savedSelected_ = Value;
        return;
    }
    // nullptr clears the caret.
    SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->item_ : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() {
    return NodeOf(reinterpret_cast<HTREEITEM>(SendTo(this, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE)));
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
    if (Value && Value->item_)
        SendTo(this, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->item_));
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
    TVHITTESTINFO hit{};
    hit.pt = {X, Y};
    auto item = reinterpret_cast<HTREEITEM>(SendTo(this, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Besides icon and label, a hit on the button, the indent or the space right of the item
    // counts. X and Y are client coordinates.
    return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON)) ? NodeOf(item)
                                                                                                  : nullptr;
}

void TCustomTreeView::FullExpand() {
    // A copy of the top-level list is walked, as in Expand.
    for (TTreeNode* n : std::vector<TTreeNode*>(items_->top_))
        n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
    for (TTreeNode* n : std::vector<TTreeNode*>(items_->top_))
        n->Collapse(true);
}

void TCustomTreeView::SetShowLines(bool Value) {
    // These styles are read only by CreateParams, so each setter re-creates a live window.
    showLines_ = Value;
    RecreateIfAllocated();
}

void TCustomTreeView::SetShowButtons(bool Value) {
    showButtons_ = Value;
    RecreateIfAllocated();
}

void TCustomTreeView::SetShowRoot(bool Value) {
    showRoot_ = Value;
    RecreateIfAllocated();
}

void TCustomTreeView::SetReadOnly(bool Value) {
    readOnly_ = Value;
    RecreateIfAllocated();
}

void TCustomTreeView::SetHideSelection(bool Value) {
    hideSelection_ = Value;
    RecreateIfAllocated();
}

void TCustomTreeView::SetRowSelect(bool Value) {
    rowSelect_ = Value;
    RecreateIfAllocated();
}

int TCustomTreeView::Indent() {
    // With a window the control's real indent is returned. Otherwise the stored one is returned,
    // and CreateWnd sends it only if it is 0 or more.
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), TVM_GETINDENT, 0, 0)) : indent_;
}

void TCustomTreeView::SetIndent(int Value) {
    indent_ = Value;
    SendTo(this, TVM_SETINDENT, static_cast<WPARAM>(Value));
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
    // Both lists are resent after the change.
    SetWatched(this, images_, Value);
    ApplyImages();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
    SetWatched(this, stateImages_, Value);
    ApplyImages();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // One image list can fill both fields, so both are checked before one resend.
    if (AComponent == images_ || AComponent == stateImages_) {
        if (AComponent == images_)
            images_ = nullptr;
        if (AComponent == stateImages_)
            stateImages_ = nullptr;
        ApplyImages();
    }
}

void TCustomTreeView::Change(TTreeNode* Node) {
    if (OnChange)
        OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
    // Each query allows by default; a handler can only veto.
    bool allow = true;
    if (OnExpanding)
        OnExpanding(this, Node, allow);
    return allow;
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
    bool allow = true;
    if (OnCollapsing)
        OnCollapsing(this, Node, allow);
    return allow;
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
    bool allow = true;
    if (OnChanging)
        OnChanging(this, Node, allow);
    return allow;
}

void TCustomTreeView::Edit(TTreeNode* Node, const std::wstring& Text) {
    std::wstring s = Text;
    if (OnEdited)
        OnEdited(this, Node, s);
    Node->SetText(s);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
    // Only the event: removing the node is TTreeNodes::Delete's work.
    if (OnDeletion)
        OnDeletion(this, Node);
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node,
                                     TCustomDrawState State,
                                     TCustomDrawStage Stage,
                                     bool& PaintImages) {
    bool defaultDraw = true;
    if (Stage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, Node, State, defaultDraw);
    if (defaultDraw && OnAdvancedCustomDrawItem)
        OnAdvancedCustomDrawItem(this, Node, State, Stage, PaintImages, defaultDraw);
    return defaultDraw;
}

LRESULT TCustomTreeView::HandleCustomDraw(NMTVCUSTOMDRAW* cd) {
    NMCUSTOMDRAW& nm = cd->nmcd;
    // Custom drawing is on whenever either handler is set.
    const bool custom = OnCustomDrawItem || OnAdvancedCustomDrawItem;
    if (nm.dwDrawStage == CDDS_PREPAINT)
        return custom ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    if (nm.dwDrawStage != CDDS_ITEMPREPAINT && nm.dwDrawStage != CDDS_ITEMPOSTPAINT)
        return CDRF_DODEFAULT;
    // The item's lParam is the node InsertItem stored.
    auto* node = reinterpret_cast<TTreeNode*>(nm.lItemlParam);
    if (!node)
        return CDRF_DODEFAULT;
    const TCustomDrawStage stage = nm.dwDrawStage == CDDS_ITEMPREPAINT ? cdPrePaint : cdPostPaint;
    bool paintImages = true;
    return CustomDrawWithCanvas(
        canvas_.get(), this, nm, cd->clrText, cd->clrTextBk, static_cast<bool>(OnAdvancedCustomDrawItem),
        [&] { return CustomDrawItem(node, CustomDrawStateOf(nm.uItemState), stage, paintImages); });
}

void TCustomTreeView::HandleNotify(TMessage& m) {
    auto* hdr = reinterpret_cast<NMHDR*>(m.LParam);
    m.Result = 0;
    switch (hdr->code) {
        case TVN_ITEMEXPANDINGW: {
            auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
            auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
            // Changes the code makes itself (updating_) and items with no node are allowed without
            // asking. A TRUE result stops the change.
            if (!node || updating_)
                break;
            bool allow = true;
            if (nm->action & TVE_EXPAND)
                allow = CanExpand(node);
            else if (nm->action & TVE_COLLAPSE)
                allow = CanCollapse(node);
            m.Result = allow ? FALSE : TRUE;
            break;
        }
        case TVN_ITEMEXPANDEDW: {
            auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
            auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
            if (!node)
                break;
            const bool expanded = (nm->itemNew.state & TVIS_EXPANDED) != 0;
            // The stored state follows the control even while updating_; only the events are held
            // back.
            node->expanded_ = expanded;
            if (updating_)
                break;
            if (expanded && OnExpanded)
                OnExpanded(this, node);
            else if (!expanded && OnCollapsed)
                OnCollapsed(this, node);
            break;
        }
        case TVN_SELCHANGINGW: {
            if (updating_)
                break;
            auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
            // TRUE keeps the old selection.
            m.Result = CanChange(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam)) ? FALSE : TRUE;
            break;
        }
        case TVN_SELCHANGEDW:
            if (!updating_)
                Change(reinterpret_cast<TTreeNode*>(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemNew.lParam));
            break;
        case TVN_ENDLABELEDITW: {
            auto* nm = reinterpret_cast<NMTVDISPINFOW*>(hdr);
            auto* node = reinterpret_cast<TTreeNode*>(nm->item.lParam);
            // The node's text is set by Edit (through TVM_SETITEM); the control must not set it again.
            if (node && nm->item.pszText)
                Edit(node, nm->item.pszText);
            break;
        }
        case NM_CUSTOMDRAW:
            m.Result = HandleCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(hdr));
            break;
        case NM_CLICK:
            Click();
            break;
        case NM_DBLCLK:
            DblClick();
            break;
        case NM_RCLICK:
            // The context menu follows this notice: it sees the node the click was on as the selection.
            if (rightClickSelect_) {
                POINT p{};
                GetCursorPos(&p);
                ::ScreenToClient(Handle(), &p);
                if (TTreeNode* node = GetNodeAt(p.x, p.y))
                    SetSelected(node);
            }
            break;
        default:
            break;
    }
}

void TCustomTreeView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CN_NOTIFY:
            HandleNotify(Message);
            return;
        case CM_COLORCHANGED:
            // The base class updates the colour or font before the new value is sent.
            TWinControl::WndProc(Message);
            SendTo(this, TVM_SETBKCOLOR, 0, ColorToRGB(Color()) & 0xFFFFFF);
            return;
        case CM_FONTCHANGED:
            TWinControl::WndProc(Message);
            SendTo(this, TVM_SETTEXTCOLOR, 0, ColorToRGB(Font()->Color()) & 0xFFFFFF);
            return;
        default:
            break;
    }
    TWinControl::WndProc(Message);
}

// ---- TTabSheet ------------------------------------------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    // A sheet starts hidden until its page control shows it. alClient fills the area the page
    // control leaves after its tabs.
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csOpaque});
    SetColor(clBtnFace);
    SetAlign(alClient);
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    // The sheet leaves the control's list, so the control keeps no pointer to a freed sheet.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (pageControl_ == Value)
        return;
    // The sheet leaves its old control before it is parented to the new one and inserted there.
    // nullptr only detaches it.
    if (pageControl_)
        pageControl_->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    // The position among all pages, hidden tabs included; -1 when the sheet has no control.
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

int TTabSheet::TabIndex() const {
    // The position among visible tabs only. With pages A (shown), B (hidden) and C (shown), C has
    // PageIndex 2 and TabIndex 1.
    if (!pageControl_ || !tabVisible_)
        return -1;
    int n = 0;
    for (TTabSheet* p : pageControl_->pages_) {
        if (p == this)
            return n;
        if (p->tabVisible_)
            ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
    if (tabVisible_ == Value)
        return;
    tabVisible_ = Value;
    // The tabs are rebuilt, so tab positions follow the change.
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetImageIndex(int Value) {
    imageIndex_ = Value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::WndProc(TMessage& Message) {
    // A caption change rebuilds the tabs, which read each sheet's Caption().
    if (Message.Msg == CM_TEXTCHANGED && pageControl_)
        pageControl_->UpdateTabs();
    TWinControl::WndProc(Message);
}

// ---- TPageControl ---------------------------------------------------------------------------------------------------
TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle({csAcceptsControls, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The pages forget this control, so their destructors do not call back into it.
    for (TTabSheet* p : pages_)
        p->pageControl_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_TABCONTROLW);
    // WS_CLIPCHILDREN keeps the tab control's painting off its pages.
    Params.Style |= WS_CLIPCHILDREN;
    if (multiLine_)
        Params.Style |= TCS_MULTILINE;
}

void TPageControl::CreateWnd() {
    TWinControl::CreateWnd();
    // The image list is set before UpdateTabs inserts tabs that name images.
    SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ListHandle(images_)));
    UpdateTabs();
}

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= PageCount())
        RaiseListIndexError(Index);
    return pages_[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    // A new page goes at the end, and the first page inserted becomes the active one.
    pages_.push_back(page);
    page->pageControl_ = this;
    UpdateTabs();
    if (!activePage_)
        SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The page that takes over is the first other page with a visible tab, counting from the
    // start, not the removed page's neighbour; with none left, no page is active.
    if (activePage_ == page) {
        TTabSheet* next = nullptr;
        for (TTabSheet* p : pages_)
            if (p != page && p->tabVisible_) {
                next = p;
                break;
            }
        SetActivePage(next);
    }
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    page->pageControl_ = nullptr;
    UpdateTabs();
}

void TPageControl::UpdateTabs() {
    if (!HandleAllocated())
        return;
    // All tabs are rebuilt from scratch. Each visible page gets the next tab position and its
    // pointer in lParam.
    SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0);
    int tab = 0;
    for (TTabSheet* p : pages_) {
        if (!p->tabVisible_)
            continue;
        const std::wstring caption = p->Caption();
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
        item.pszText = const_cast<wchar_t*>(caption.c_str());
        item.iImage = p->imageIndex_;
        item.lParam = reinterpret_cast<LPARAM>(p);
        SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
    }
    // The active page's tab is selected again after the rebuild.
    if (activePage_)
        SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(activePage_->TabIndex()), 0);
    // Realign runs because the tab rows, and so the page area, may have changed.
    Realign();
}

TTabSheet* TPageControl::PageOfTab(int tabIndex) const {
    for (TTabSheet* p : pages_)
        if (p->TabIndex() == tabIndex && tabIndex >= 0)
            return p;
    return nullptr;
}

void TPageControl::ShowActivePage() {
    for (TTabSheet* p : pages_)
        if (p != activePage_)
            p->SetVisible(false);
    if (activePage_) {
        activePage_->SetVisible(true);
        activePage_->BringToFront();
        SendTo(this, TCM_SETCURSEL, static_cast<WPARAM>(activePage_->TabIndex()));
        // Wine leaves the pixels of the page just hidden where the shown page has no child window of its own:
        // the shown page and everything on it paints afresh.
        if (activePage_->HandleAllocated())
            RedrawWindow(activePage_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void TPageControl::SetActivePage(TTabSheet* Value) {
    // A page of another control is ignored. nullptr hides every page. No OnChanging or OnChange
    // runs here.
    if (Value && Value->pageControl_ != this)
        return;
    activePage_ = Value;
    ShowActivePage();
}

void TPageControl::SetActivePageIndex(int Value) {
    SetActivePage(Value >= 0 && Value < PageCount() ? Pages(Value) : nullptr);
}

void TPageControl::SelectNextPage(bool GoForward) {
    const int n = PageCount();
    if (n == 0)
        return;
    // Without an active page the search starts just before the first page it will try. Going
    // forward from n - 1, step 1 lands on page 0.
    const int start = activePage_ ? activePage_->PageIndex() : (GoForward ? n - 1 : 0);
    TTabSheet* next = nullptr;
    for (int step = 1; step <= n && !next; ++step) {
        // The index wraps both ways. With n = 4, start 0 and going back, step 1 gives ((0 - 1) % 4
        // + 4) % 4 = 3. Hidden tabs and the active page are skipped.
        TTabSheet* p = pages_[static_cast<size_t>(((start + (GoForward ? step : -step)) % n + n) % n)];
        if (p->tabVisible_ && p != activePage_)
            next = p;
    }
    // Nothing happens without another turnable page, or when OnChanging vetoes.
    if (!next || !CanChange())
        return;
    // Where the focus was is noted before the switch hides the old page.
    const HWND focus = GetFocus();
    const bool focusOnPage = activePage_ && activePage_->HandleAllocated() && focus &&
                             (focus == activePage_->Handle() || IsChild(activePage_->Handle(), focus));
    SetActivePage(next);
    Change();
    // The focus would stay behind on the hidden page.
    if (focusOnPage && activePage_ == next) {
        next->SelectFirst();
        const HWND now = GetFocus();
        // If the new page took no focus, the page control itself takes it, if it can.
        if (!(next->HandleAllocated() && now && IsChild(next->Handle(), now)) && CanFocus())
            SetFocus();
    }
}

bool TPageControl::CanSelectPageByKeys() {
    // Only a page control that is shown and enabled turns pages by keys.
    return HandleAllocated() && IsWindowVisible(Handle()) && IsWindowEnabled(Handle());
}

bool TPageControl::OnlyTurnablePageControlOfForm() {
    // A walk through the form's windowed controls that stops once it has found two turnable page
    // controls. The answer is true only when exactly one exists and it is this one.
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return false;
    int found = 0;
    std::vector<TWinControl*> open{form};
    while (!open.empty() && found < 2) {
        TWinControl* c = open.back();
        open.pop_back();
        if (auto* pages = dynamic_cast<TPageControl*>(c); pages && pages->CanSelectPageByKeys())
            ++found;
        for (int i = 0; i < c->ControlCount(); ++i)
            if (auto* child = dynamic_cast<TWinControl*>(c->Controls(i)))
                open.push_back(child);
    }
    return found == 1 && CanSelectPageByKeys();
}

bool TPageControl::DialogKeyTurnsPage(TMessage& Message) {
    // This is the key data's Alt flag. Ctrl+Tab with Alt held is left alone.
    const bool alt = (Message.LParam & 0x20000000) != 0;
    // Only Tab with Ctrl down is handled: GetKeyState is negative while a key is down. Shift then
    // turns backward.
    if (Message.WParam != VK_TAB || alt || GetKeyState(VK_CONTROL) >= 0 || !HandleAllocated())
        return false;
    const HWND focus = GetFocus();
    if (focus && (focus == Handle() || IsChild(Handle(), focus))) {
        // A page control on one of our pages that holds the focus turns its own pages first.
        TWinControl::WndProc(Message);
        // A zero result means no deeper control took the key.
        if (Message.Result == 0 && CanSelectPageByKeys()) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            Message.Result = 1;
        }
        return true;
    }
    // The focus in no page control: the form's only one turns (as in a settings window with lists beside it).
    TCustomForm* form = GetParentForm(this);
    // The focus must be somewhere on the form, and this must be the form's only turnable page
    // control.
    if (!focus || !form || !form->HandleAllocated() || !(focus == form->Handle() || IsChild(form->Handle(), focus)) ||
        !OnlyTurnablePageControlOfForm())
        return false;
    SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
    Message.Result = 1;
    return true;
}

void TPageControl::SetImages(TCustomImageList* Value) {
    SetWatched(this, images_, Value);
    // The new list, or none, is sent to the tab control at once.
    SendTo(this, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ListHandle(images_)));
}

void TPageControl::SetMultiLine(bool Value) {
    if (multiLine_ == Value)
        return;
    multiLine_ = Value;
    // TCS_MULTILINE is a creation style, so a live window is re-created.
    if (HandleAllocated())
        RecreateWnd();
}

TRect TPageControl::TabRect(int TabIndex) {
    RECT r{};
    // TabIndex counts visible tabs. If the control refuses, an empty rectangle is returned.
    if (!SendTo(this, TCM_GETITEMRECT, static_cast<WPARAM>(TabIndex), reinterpret_cast<LPARAM>(&r)))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == images_) {
        // The tab control stops using the freed list.
        images_ = nullptr;
        SendTo(this, TCM_SETIMAGELIST, 0, 0);
    }
    // Compare pointers only: the component may be half destroyed already.
    for (TTabSheet* page : pages_)
        if (static_cast<TComponent*>(page) == AComponent) {
            RemovePage(page);
            break;
        }
}

void TPageControl::AdjustClientRect(TRect& Rect) {
    TWinControl::AdjustClientRect(Rect);
    if (!HandleAllocated())
        return;
    RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    // With FALSE, TCM_ADJUSTRECT turns the window rectangle into the display area under the tabs,
    // and the pages are aligned inside it.
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    Rect = {r.left, r.top, r.right, r.bottom};
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange)
        OnChange(this);
}

void TPageControl::WndProc(TMessage& Message) {
    if (Message.Msg == CN_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
        Message.Result = 0;
        if (hdr->code == TCN_SELCHANGING) {
            // TRUE keeps the current tab.
            Message.Result = CanChange() ? FALSE : TRUE;
        } else if (hdr->code == TCN_SELCHANGE) {
            // The newly selected tab is mapped to its page. A tab with no page leaves no page
            // active.
            activePage_ = PageOfTab(static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)));
            ShowActivePage();
            Change();
        }
        return;
    }
    // Ctrl+Tab is consumed here when it turns a page; every other dialog key goes to the base
    // class.
    if (Message.Msg == CM_DIALOGKEY && DialogKeyTurnsPage(Message))
        return;
    TWinControl::WndProc(Message);
}

// ---- TUpDown --------------------------------------------------------------------------------------------------------
TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle({csCaptureMouse, csDoubleClicks, csOpaque});
    SetBounds(0, 0, 17, 25);
}

void TUpDown::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, UPDOWN_CLASSW);
    if (arrowKeys_)
        Params.Style |= UDS_ARROWKEYS;
    if (wrap_)
        Params.Style |= UDS_WRAP;
    if (!thousands_)
        Params.Style |= UDS_NOTHOUSANDS;
    if (orientation_ == udHorizontal)
        Params.Style |= UDS_HORZ;
    if (associate_)
        Params.Style |= UDS_SETBUDDYINT | (alignButton_ == udLeft ? UDS_ALIGNLEFT : UDS_ALIGNRIGHT);
}

void TUpDown::CreateWnd() {
    TWinControl::CreateWnd();
    // The range is set before the position that must lie in it.
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    // One acceleration entry that applies from the first moment, stepping by increment_.
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    if (associate_)
        SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
    SendMessageW(Handle(), UDM_SETPOS32, 0, position_);
}

void TUpDown::RecreateIfAllocated() {
    if (HandleAllocated())
        RecreateWnd();
}

void TUpDown::SetMin(int Value) {
    min_ = Value;
    // The position is not clamped again here, even if it falls outside the new range.
    SendTo(this, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TUpDown::SetMax(int Value) {
    max_ = Value;
    SendTo(this, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

int TUpDown::Position() {
    if (HandleAllocated())
        position_ = static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
    return position_;
}

void TUpDown::SetPosition(int Value) {
    // Clamped to the range whichever bound is larger. With min 10, max 0 and a value of 15, the
    // position is 10.
    position_ = std::clamp(Value, std::min(min_, max_), std::max(min_, max_));
    SendTo(this, UDM_SETPOS32, 0, position_);
}

void TUpDown::SetIncrement(int Value) {
    increment_ = Value;
    // One entry again: acceleration stays flat at the new step.
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendTo(this, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TUpDown::SetWrap(bool Value) {
    wrap_ = Value;
    // Wrapping, arrow keys, separators, orientation and button side are creation styles, so a live
    // window is re-created.
    RecreateIfAllocated();
}

void TUpDown::SetArrowKeys(bool Value) {
    arrowKeys_ = Value;
    RecreateIfAllocated();
}

void TUpDown::SetThousands(bool Value) {
    thousands_ = Value;
    RecreateIfAllocated();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
    orientation_ = Value;
    RecreateIfAllocated();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
    alignButton_ = Value;
    RecreateIfAllocated();
}

void TUpDown::SetAssociate(TWinControl* Value) {
    // Free notification moves from the old associate to the new one, so a freed buddy is
    // forgotten. A re-creation attaches the new buddy.
    if (associate_)
        associate_->RemoveFreeNotification(this);
    associate_ = Value;
    if (Value)
        Value->FreeNotification(this);
    RecreateIfAllocated();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == associate_) {
        associate_ = nullptr;
        // The control's buddy is cleared along with the field.
        SendTo(this, UDM_SETBUDDY, 0, 0);
    }
}

bool TUpDown::CanChange() {
    // Allowed unless a handler vetoes.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType Button) {
    if (OnClick)
        OnClick(this, Button);
}

void TUpDown::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CN_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
            Message.Result = 0;
            if (hdr->code == UDN_DELTAPOS)
                Message.Result = CanChange() ? FALSE : TRUE;
            return;
        }
        case CN_HSCROLL:
        case CN_VSCROLL: {
            // The end of a scroll carries no new position.
            if (LOWORD(Message.WParam) == SB_ENDSCROLL)
                return;
            const int old = position_;
            // The cached value is the position before the click, and Position() both reads and
            // caches the new one. Going from 5 to 6 reports btNext.
            const int now = Position();
            if (now != old)
                Click(now > old ? btNext : btPrev);
            return;
        }
        default:
            break;
    }
    TWinControl::WndProc(Message);
}
