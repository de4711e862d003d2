/*
 * A skinned combo box that lists shell folders as a flat list of entries. Each entry holds a
 * caption, image indices, an indent and an owned shell folder, and the entries' captions are
 * mirrored into the combo's own string items for owner drawing. CreateRoot fills the root entry
 * and its direct children, and under a desktop root also the drives' children. SetPathFromID
 * inserts the missing ancestors of a folder below the deepest entry already present and selects
 * it. A user's choice is passed on to a linked tree view and list view. FUpdating stops their
 * calls from echoing back, and FItemsUpdate, counted by TItemsUpdate, silences Change and the
 * caption sync during rebuilds.
 */
#include "skin/shell/ShellComboBox.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "classlib/ComObj.h"
#include "skin/shell/ShellListView.h"

namespace {

// Counts a rebuild of the entries for as long as it runs.
struct TItemsUpdate {
    // Nested guards stack, and the destructor lowers the count again even when the rebuild throws.
    explicit TItemsUpdate(int& Count) : count(Count) { ++count; }
    ~TItemsUpdate() { --count; }
    int& count;
};

}  // namespace

// ---- TbsItemsEx -----------------------------------------------------------------------------------------------------
TbsItemEx* TbsItemsEx::Add() {
    // Count() is the one position past the end that Insert accepts, so this appends.
    return Insert(Count());
}

TbsItemEx* TbsItemsEx::Insert(int Index) {
    // Index may equal Count() to append; anything below 0 or above Count() raises.
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TbsItemEx>());
    TbsItemEx* item = it->get();
    // The item is still empty when the change is reported; callers that fill it afterwards rely on
    // a rebuild guard or a later CheckItems.
    Changed();
    return item;
}

// Builds the entry fully before appending, so the single change notice sees it complete.
TbsItemEx* TbsItemsEx::AddItem(const std::wstring& Caption,
                               int ImageIndex,
                               std::unique_ptr<TbsShellFolder> Folder,
                               int Indent,
                               int SelectedImageIndex) {
    auto item = std::make_unique<TbsItemEx>();
    item->Caption = Caption;
    item->ImageIndex = ImageIndex;
    item->Data = std::move(Folder);
    item->Indent = Indent;
    item->SelectedImageIndex = SelectedImageIndex;
    FItems.push_back(std::move(item));
    TbsItemEx* added = FItems.back().get();
    Changed();
    return added;
}

TbsItemEx* TbsItemsEx::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

// Items checks the index first, so an out-of-range slot raises before anything is overwritten.
void TbsItemsEx::SetItems(int Index, TbsItemEx Value) {
    *Items(Index) = std::move(Value);
    Changed();
}

void TbsItemsEx::Delete(int Index) {
    Items(Index);  // the index is checked
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TbsItemsEx::Clear() {
    FItems.clear();
    Changed();
}

// Takes the entries by value and moves each into its own owned slot, reporting one change for the
// whole list.
void TbsItemsEx::Assign(std::vector<TbsItemEx> Value) {
    FItems.clear();
    for (TbsItemEx& e : Value)
        FItems.push_back(std::make_unique<TbsItemEx>(std::move(e)));
    Changed();
}

void TbsItemsEx::EndUpdate() {
    // An unmatched EndUpdate is ignored because the count must be above zero; only the outermost
    // end reports, and only if a change was held back.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        Changed();
    }
}

void TbsItemsEx::Changed() {
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (FOnChange)
        FOnChange();
}

// ---- TbsCustomShellComboBox -----------------------------------------------------------------------------------------
TbsCustomShellComboBox::TbsCustomShellComboBox(TComponent* AOwner)
    : TbsSkinCustomComboBox(AOwner), FItemsEx([this] {
          // The box's own rebuilds take the captions over themselves, once, where they are complete.
          if (FItemsUpdate == 0)
              CheckItems();
      }) {
    FImages = SystemImageListAnswering(false);
    if (FImages)
        ::ImageList_GetIconSize(FImages, &FImageWidth, &FImageHeight);
    // The drop-down list draws entries indented by level, while the closed box draws them flush.
    SetOnListBoxDrawItem([this](TCanvas* C, int Index, int, int, const TRect& R, TOwnerDrawState) {
        DrawEntry(C, Index, R, true);
    });
    OnComboBoxDrawItem = [this](TCanvas* C, int Index, int, int, const TRect& R, TOwnerDrawState) {
        DrawEntry(C, Index, R, false);
    };
}

// The list view is unlinked only if it still points back at this box; clearing under a guard keeps
// the change callback from refilling captions.
TbsCustomShellComboBox::~TbsCustomShellComboBox() {
    if (FListView && FListView->ShellComboBox() == this)
        FListView->SetComboBox(nullptr);
    {
        TItemsUpdate guard(FItemsUpdate);
        FItemsEx.Clear();
    }
    FRootFolder.reset();
}

// An index past the end yields the last entry, e.g. 9 with 5 entries gives entry 4; an empty list
// or a negative index gives nullptr.
TbsShellFolder* TbsCustomShellComboBox::Folders(int Index) const {
    if (FItemsEx.Count() == 0 || Index < 0)
        return nullptr;
    return FItemsEx[std::min(Index, FItemsEx.Count() - 1)].Data.get();
}

// Returns an empty path when nothing valid is selected.
std::wstring TbsCustomShellComboBox::Path() {
    TbsShellFolder* f = ItemIndex() >= 0 && ItemIndex() < ItemExCount() ? Folders(ItemIndex()) : nullptr;
    return f ? f->PathName() : std::wstring();
}

void TbsCustomShellComboBox::SetPath(const std::wstring& Value) { SetPathFromID(ParseShellPath(Value).get()); }

// A case-insensitive match is no change; the previous root is kept in FOldRoot for
// ResolveRootFolder.
void TbsCustomShellComboBox::SetRoot(const std::wstring& Value) {
    if (CompareText(Value, FRoot) == 0)
        return;
    FOldRoot = FRoot;
    FRoot = Value;
    RootChanged();
}

// Rebuilds even when the value is unchanged.
void TbsCustomShellComboBox::SetObjectTypes(TShellObjectTypes Value) {
    FObjectTypes = Value;
    RootChanged();
}

void TbsCustomShellComboBox::SetListView(TbsCustomShellListView* Value) {
    if (FListView == Value)
        return;
    // FreeNotification makes Notification clear FListView when the view is destroyed.
    TbsCustomShellListView* old = FListView;
    FListView = Value;
    if (Value) {
        Value->SetRoot(FRoot);
        if (Value->ShellComboBox() != this)
            Value->SetComboBox(this);
        Value->FreeNotification(this);
    } else if (old && old->ShellComboBox() == this) {
        old->SetComboBox(nullptr);
    }
}

void TbsCustomShellComboBox::SetTreeView(IbsShellTreeLink* Value) {
    if (FTreeView == Value)
        return;
    FTreeView = Value;
    if (Value) {
        Value->SetLinkedRoot(FRoot);
        Value->LinkComponent()->FreeNotification(this);
    }
}

void TbsCustomShellComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomComboBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FListView)
        FListView = nullptr;
    if (FTreeView && AComponent == FTreeView->LinkComponent())
        FTreeView = nullptr;
}

// Without shell images, or without a system list, the drawing space falls back to 16 by 16.
void TbsCustomShellComboBox::SetUseShellImages(bool Value) {
    FUseShellImages = Value;
    if (!Value || !FImages) {
        FImageWidth = FImageHeight = 16;
        return;
    }
    ::ImageList_GetIconSize(FImages, &FImageWidth, &FImageHeight);
}

// -1 means no image; DrawEntry then still reserves the image space if a list exists.
int TbsCustomShellComboBox::GetShellImageIndex(TbsShellFolder* Folder) const {
    return FUseShellImages ? GetShellImageAnswering(Folder->AbsoluteID(), false, false) : -1;
}

void TbsCustomShellComboBox::ClearItemsEx() {
    TItemsUpdate guard(FItemsUpdate);
    FItemsEx.Clear();
    // Clearing forces the next SetPathFromID to build the root again.
    FRootEntriesOnly = false;
    CheckItems();
}

void TbsCustomShellComboBox::SetItemsEx(std::vector<TbsItemEx> Value) {
    TItemsUpdate guard(FItemsUpdate);
    FItemsEx.Assign(std::move(Value));
    FRootEntriesOnly = false;
    CheckItems();
}

// Rebuilds the combo's strings from the entry captions in order, so string i always captions entry
// i; the guard keeps these edits from firing Change.
void TbsCustomShellComboBox::CheckItems() {
    TItemsUpdate guard(FItemsUpdate);
    Items()->BeginUpdate();
    Items()->Clear();
    for (int i = 0; i < FItemsEx.Count(); ++i)
        Items()->Add(FItemsEx[i].Caption);
    Items()->EndUpdate();
}

void TbsCustomShellComboBox::InsertFolder(int Position, std::unique_ptr<TbsShellFolder> Folder) {
    TbsItemEx e;
    e.Caption = Folder->DisplayName();
    e.Indent = Folder->Level();
    e.ImageIndex = e.SelectedImageIndex = GetShellImageIndex(Folder.get());
    e.Data = std::move(Folder);
    Position = std::clamp(Position, 0, ItemExCount());
    *FItemsEx.Insert(Position) = std::move(e);
}

void TbsCustomShellComboBox::CreateRoot() {
    // During loading nothing is built; Loaded calls this again once properties are in place.
    if (ComponentState().Contains(csLoading))
        return;
    TItemsUpdate guard(FItemsUpdate);
    ClearItemsEx();
    FRootFolder = ResolveRootFolder(FOldRoot, FRoot);
    TbsPidl full(CopyPIDL(FRootFolder->AbsoluteID()));
    // The root entry has no parent and owns a copy of the root's absolute id.
    auto entry = std::make_unique<TbsShellFolder>(nullptr, FRootFolder->ShellFolder(), full.get());
    const int image = GetShellImageIndex(entry.get());
    const std::wstring caption = entry->DisplayName();
    FItemsEx.AddItem(caption, image, std::move(entry), 0, image);
    Init();
    CheckItems();
    SetItemIndex(0);
    FRootEntriesOnly = true;
    // Switching images off and on resets the size to 16 and then rereads it from the image list.
    if (FUseShellImages) {
        SetUseShellImages(false);
        SetUseShellImages(true);
    }
}

void TbsCustomShellComboBox::Init() {
    // The root's children go directly after entry 0; for a desktop root, the drives' children go
    // after the drives entry, found by its absolute id, and are skipped if that entry is absent.
    AddItemsEx(0, FItemsEx[0].Data.get());
    if (FRoot != L"rfDesktop")
        return;
    LPITEMIDLIST drives = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)) || !drives)
        return;
    TbsPidl owner(drives);
    const int at = IndexFromID(owner.get());
    if (at >= 0)
        AddItemsEx(at, FItemsEx[at].Data.get());
}

void TbsCustomShellComboBox::AddItemsEx(int Position, TbsShellFolder* Parent) {
    IShellFolder* folder = Parent ? Parent->ShellFolder() : nullptr;
    if (!folder)
        return;
    TComPtr<IEnumIDList> list;
    HRESULT hr = folder->EnumObjects(nullptr, ShellEnumFlags(FObjectTypes), list.Put());
    // A failed enumeration raises; a success without an enumerator adds nothing.
    if (FAILED(hr))
        OleCheck(hr);
    if (!list)
        return;
    TbsPidlList ids;
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    while (list->Next(1, &item, &fetched) == S_OK && item)
        ids.emplace_back(item);
    {
        TbsSortRootScope sortRoot(folder);
        // SortRootCompareIDs is only called while the scope for this folder is alive.
        std::stable_sort(ids.begin(), ids.end(), [](const TbsPidl& a, const TbsPidl& b) {
            return SortRootCompareIDs(a.get(), b.get()) < 0;
        });
    }
    // Children land at Position+1+k in sorted order; e.g. a parent at 3 with two children puts
    // them at 4 and 5 and moves later entries down.
    for (size_t k = 0; k < ids.size(); ++k) {
        TComPtr<IShellFolder> child = GetItemShellFolder(folder, ids[k].get(), nullptr);
        InsertFolder(Position + static_cast<int>(k) + 1,
                     std::make_unique<TbsShellFolder>(Parent, child.Get(), ids[k].get()));
    }
}

int TbsCustomShellComboBox::IndexFromID(LPCITEMIDLIST FullPidl) const {
    // Searching from the end returns the last matching entry; entries without a folder are
    // skipped.
    for (int i = ItemExCount() - 1; i >= 0; --i)
        if (TbsShellFolder* f = FItemsEx[i].Data.get(); f && PIDLsEqual(f->AbsoluteID(), FullPidl))
            return i;
    return -1;
}

void TbsCustomShellComboBox::SetPathFromID(LPCITEMIDLIST FullPidl) {
    TItemsUpdate guard(FItemsUpdate);
    // The root's own entries are read again only once a path was laid into them: a box just filled (its window
    // made, a root set) keeps them, so opening on a folder reads the desktop and the drives once.
    if (!FRootEntriesOnly || FItemsEx.Count() == 0)
        CreateRoot();
    FRootEntriesOnly = false;
    TbsPidlList prefixes = CreatePIDLPrefixList(FullPidl);
    int found = -1, current = -1;
    // Walks the prefixes from the last one backwards and stops at the first present in the list,
    // so a deeper ancestor wins over the root.
    for (int p = static_cast<int>(prefixes.size()) - 1; p >= 0; --p)
        if ((current = IndexFromID(prefixes[static_cast<size_t>(p)].get())) >= 0) {
            found = p;
            break;
        }
    // If no prefix is listed, the root is rebuilt but the selection is left unchanged.
    if (found < 0)
        return;
    // Each inserted entry is a child of the current one, placed right after it, and becomes the
    // new current entry; e.g. a found ancestor at 7 gets its descendants at 8, 9 and so on.
    auto insertChild = [&](LPCITEMIDLIST full) {
        TbsShellFolder* parent = FItemsEx[current].Data.get();
        TbsPidl last(LastItemIDCopy(full));
        TComPtr<IShellFolder> child = GetItemShellFolder(parent->ShellFolder(), last.get(), nullptr);
        InsertFolder(current + 1, std::make_unique<TbsShellFolder>(parent, child.Get(), last.get()));
        ++current;
    };
    for (size_t p = static_cast<size_t>(found) + 1; p < prefixes.size(); ++p)
        insertChild(prefixes[p].get());
    int target = IndexFromID(FullPidl);
    // If the full path is still absent after the prefixes, it is inserted as the last child.
    if (target < 0) {
        insertChild(FullPidl);
        target = current;
    }
    CheckItems();
    SetItemIndex(target);
}

void TbsCustomShellComboBox::TreeUpdate(LPCITEMIDLIST FullPidl) {
    // Calls made while this box is itself passing on a change, or for the folder already shown,
    // are ignored.
    if (FUpdating)
        return;
    TbsShellFolder* shown = ItemIndex() >= 0 && ItemIndex() < ItemExCount() ? Folders(ItemIndex()) : nullptr;
    if (shown && PIDLsEqual(shown->AbsoluteID(), FullPidl))
        return;
    FUpdating = true;
    try {
        SetPathFromID(FullPidl);
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TbsCustomShellComboBox::Change() {
    if (FItemsUpdate > 0)
        return;
    TbsSkinCustomComboBox::Change();
    const int i = ItemIndex();
    // Moving through the open drop-down only navigates after it closes; FUpdating stops the views'
    // echoes from re-entering.
    if (i < 0 || i >= ItemExCount() || FUpdating || IsPopupVisible())
        return;
    FUpdating = true;
    try {
        TbsPidl full(CopyPIDL(Folders(i)->AbsoluteID()));
        if (FTreeView)
            FTreeView->SelectLinkedFolder(full.get());
        if (FListView)
            FListView->TreeUpdate(full.get());
        // The entries are rebuilt around the chosen folder.
        SetPathFromID(full.get());
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TbsCustomShellComboBox::RootChanged() {
    FUpdating = true;
    try {
        // CreateRoot also clears; clearing here first still empties the list when CreateRoot
        // returns early during loading.
        ClearItemsEx();
        CreateRoot();
        if (FTreeView)
            FTreeView->SetLinkedRoot(FRoot);
        if (FListView)
            FListView->SetRoot(FRoot);
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TbsCustomShellComboBox::DrawEntry(TCanvas* Cnvs, int Index, const TRect& R, bool Indented) {
    if (Index < 0 || Index >= ItemExCount())
        return;
    const TbsItemEx& e = FItemsEx[Index];
    int x = R.Left;
    // Half an image width per level, e.g. level 2 with 16-pixel icons indents by 16.
    if (Indented)
        x += e.Indent * FImageWidth / 2;
    HDC dc = Cnvs->Handle();
    if (FImages) {
        if (e.ImageIndex >= 0)
            ::ImageList_DrawEx(FImages, e.ImageIndex, dc, x, R.Top + (R.Height() - FImageHeight) / 2, FImageWidth,
                               FImageHeight, CLR_NONE, CLR_NONE, ILD_NORMAL);
        x += FImageWidth + 4;
    }
    const int th = Cnvs->TextHeight(L"Wg");
    int y = R.Top + R.Height() / 2 - th / 2;
    // An odd font height moves the text up one pixel.
    if (Cnvs->Font()->Height() % 2 != 0)
        --y;
    Cnvs->Brush()->SetStyle(bsClear);
    // Draws the mirrored string, which CheckItems keeps equal to the entry's caption.
    Cnvs->TextOut(x, y, Items()->Get(Index));
}

void TbsCustomShellComboBox::CreateWnd() {
    TbsSkinCustomComboBox::CreateWnd();
    // The window's string list is new, so the image size is refreshed and the captions are copied
    // in again.
    SetUseShellImages(FUseShellImages);
    if (FItemsEx.Count() == 0)
        CreateRoot();
    CheckItems();
}

void TbsCustomShellComboBox::DestroyWnd() {
    // With the entries cleared, the next CreateWnd builds them again from the root.
    ClearItemsEx();
    TbsSkinCustomComboBox::DestroyWnd();
}

void TbsCustomShellComboBox::Loaded() {
    TbsSkinCustomComboBox::Loaded();
    CreateRoot();
}
