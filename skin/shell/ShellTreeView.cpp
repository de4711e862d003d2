/*
 * Shows the shell namespace as a tree under a resolved root and keeps a linked list view and combo
 * box on the selected folder. Each node owns a TbsShellFolder in Data, freed in Delete, and folder
 * children are enumerated only when a node first expands. A selection change sends the folder's
 * full list to the partners through TreeUpdate, with FUpdating set so their calls back into
 * SetPathFromID return at once. Auto refresh watches the selected folder through a change notifier
 * and rebuilds that node's subtree. Refresh, SetPathFromID and FolderExists find nodes by full
 * item list, since node pointers do not survive a rebuild.
 */
#include "skin/shell/ShellTreeView.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "skin/controls/NcArrowScroller.h"
#include "skin/shell/ShellComboBox.h"

namespace {

// Posted when a caption edit has ended: the parent is refreshed after the control is done with the edited node.
constexpr UINT kRefreshEditedParent = WM_APP + 0x2E7;

// The hourglass over the application while a scope runs.
class THourGlass {
  public:
    // FindScreen may give none, in which case the cursor is left alone; otherwise the cursor shown
    // before is restored when the scope ends, early return or exception included.
    THourGlass() : screen_(FindScreen()) {
        if (screen_) {
            saved_ = screen_->Cursor();
            screen_->SetCursor(crHourGlass);
        }
    }
    ~THourGlass() {
        if (screen_)
            screen_->SetCursor(saved_);
    }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;

  private:
    TScreen* screen_;
    TCursor saved_ = crDefault;
};

// Items.BeginUpdate/EndUpdate for a scope.
class TNodesUpdate {
  public:
    // Each BeginUpdate is matched by an EndUpdate even when the scope leaves through a return or
    // an exception.
    explicit TNodesUpdate(TTreeNodes* Nodes) : nodes_(Nodes) { nodes_->BeginUpdate(); }
    ~TNodesUpdate() { nodes_->EndUpdate(); }
    TNodesUpdate(const TNodesUpdate&) = delete;
    TNodesUpdate& operator=(const TNodesUpdate&) = delete;

  private:
    TTreeNodes* nodes_;
};

// The folder part of a parsing name, with its trailing backslash ("" without one).
std::wstring FolderPart(const std::wstring& Path) {
    // Only a backslash splits: "C:\\Dir\\a.txt" gives "C:\\Dir\\", while "a.txt" or a path using
    // "/" gives "".
    const size_t slash = Path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : Path.substr(0, slash + 1);
}

}  // namespace

TbsCustomShellTreeView::TbsCustomShellTreeView(TComponent* AOwner) : TbsSkinCustomTreeView(AOwner) {
    SetShowRoot(false);
    SetRightClickSelect(true);
    SHFILEINFOW info{};
    // Asking for the small system icon index of a drive returns the handle of the system's
    // small-icon image list; CLR_NONE lets the icons draw over any background.
    FImages = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (FImages)
        ::ImageList_SetBkColor(FImages, CLR_NONE);
}

TbsCustomShellTreeView::~TbsCustomShellTreeView() {
    // Each partner is unlinked only while it still points at this view, so a partner already moved
    // to another tree keeps that tree.
    if (FListView && FListView->ShellTreeView() == this)
        FListView->SetTreeView(nullptr);
    if (FComboBox && FComboBox->ShellTreeView() == this)
        FComboBox->SetTreeView(nullptr);
    ClearItems();
    FRootFolder.reset();
}

// ---- Properties ---------------------------------------------------------------------------------------------------
TbsShellFolder* TbsCustomShellTreeView::Folders(int Index) const {
    // Index counts nodes in GetNext order, each node before its children, so hidden children of
    // collapsed nodes are counted too; a negative Index gives nullptr.
    TTreeNodes* nodes = const_cast<TbsCustomShellTreeView*>(this)->Items();
    TTreeNode* node = nodes->GetFirstNode();
    for (int i = 0; node && i < Index; ++i)
        node = node->GetNext();
    return Index >= 0 ? NodeFolder(node) : nullptr;
}

TbsShellFolder* TbsCustomShellTreeView::SelectedFolder() { return NodeFolder(Selected()); }

std::wstring TbsCustomShellTreeView::Path() {
    TbsShellFolder* folder = SelectedFolder();
    return folder ? folder->PathName() : std::wstring();
}

void TbsCustomShellTreeView::SetPath(const std::wstring& Value) {
    // Kept so that CreateWnd can apply the path once a window exists.
    FPath = Value;
    TbsPidl pidl = ParseShellPath(Value);
    // Nodes fill when the control expands them: without a window the path waits for CreateWnd.
    if (!HandleAllocated())
        return;
    SetPathFromID(pidl.get());
    if (TTreeNode* node = Selected()) {
        // Expanding fills the children, and CanChange sends the folder to the linked controls.
        node->Expand(false);
        CanChange(node);
    }
}

void TbsCustomShellTreeView::SetRoot(const std::wstring& Value) {
    // Compared without case, so "C:\\Data" and "c:\\data" do not rebuild; FOldRoot keeps the
    // previous value for ResolveRootFolder.
    if (CompareText(Value, FRoot) == 0)
        return;
    FOldRoot = FRoot;
    FRoot = Value;
    RootChanged();
}

void TbsCustomShellTreeView::SetObjectTypes(TShellObjectTypes Value) {
    // Each assignment rebuilds the root, even when the value is unchanged.
    FObjectTypes = Value;
    RootChanged();
}

HIMAGELIST TbsCustomShellTreeView::ImageListChoice() const {
    // A custom image list wins; the system list is used only when FUseShellImages is set,
    // otherwise the tree has none.
    if (Images())
        return Images()->Handle();
    return FUseShellImages ? FImages : nullptr;
}

void TbsCustomShellTreeView::SetUseShellImages(bool Value) {
    FUseShellImages = Value;
    if (HandleAllocated())
        SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(ImageListChoice()));
}

void TbsCustomShellTreeView::SetAutoRefresh(bool Value) {
    FAutoRefresh = Value;
    // While loading, only the flag is kept; Loaded calls this again. Otherwise the old notifier is
    // always destroyed and, when Value is set, a new one watches one level of FNodeToMonitor's
    // folder (set by CanChange during its call) or the root.
    if (ComponentState().Contains(csLoading))
        return;
    delete std::exchange(FNotifier, nullptr);
    if (!Value)
        return;
    TbsShellFolder* watched = FNodeToMonitor ? NodeFolder(FNodeToMonitor) : FRootFolder.get();
    FNotifier = new TbsShellChangeNotifier(this);
    FNotifier->SetWatchSubTree(false);
    if (watched)
        FNotifier->SetRoot(watched->PathName());
    FNotifier->SetOnChange([this] { RefreshEvent(); });
}

// A new partner takes this view's root and this view as its tree; an old one lets go when there is none.
template <typename TPartner>
void TbsCustomShellTreeView::Link(TPartner*& Field, TPartner* Value) {
    if (Field == Value)
        return;
    TPartner* old = Field;
    Field = Value;
    if (Value) {
        Value->SetRoot(FRoot);
        Value->SetTreeView(this);
        // FreeNotification makes the partner's removal reach Notification, which clears the field.
        Value->FreeNotification(this);
    } else if (old && old->ShellTreeView() == this) {
        old->SetTreeView(nullptr);
    }
}

void TbsCustomShellTreeView::SetListView(TbsCustomShellListView* Value) { Link(FListView, Value); }

void TbsCustomShellTreeView::SetComboBox(TbsCustomShellComboBox* Value) { Link(FComboBox, Value); }

void TbsCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomTreeView::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FListView)
        FListView = nullptr;
    if (AComponent == FComboBox)
        FComboBox = nullptr;
    if (AComponent == FNotifier)
        FNotifier = nullptr;
}

// ---- The root -----------------------------------------------------------------------------------------------------
std::unique_ptr<TbsShellFolder> TbsCustomShellTreeView::ResolveRoot() { return ResolveRootFolder(FOldRoot, FRoot); }

void TbsCustomShellTreeView::SetNodeIcons(TTreeNode* Node, TbsShellFolder* Folder) {
    // With a custom image list the indices are left to the application.
    if (!FUseShellImages || Images())
        return;
    Node->SetImageIndex(GetShellImage(Folder->AbsoluteID(), false, false));
    const int open = GetShellImage(Folder->AbsoluteID(), false, true);
    // An open-state index of 0 is taken as none, and the closed icon is used for the selected
    // state as well.
    Node->SetSelectedIndex(open == 0 ? Node->ImageIndex() : open);
}

void TbsCustomShellTreeView::CreateRoot() {
    if (ComponentState().Contains(csLoading))
        return;
    // A failure to resolve keeps the previous FRootFolder; the tree is still rebuilt from it, and
    // the message is thrown again afterwards.
    std::wstring failure;
    try {
        std::unique_ptr<TbsShellFolder> root = ResolveRoot();
        if (root)
            FRootFolder = std::move(root);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    if (FRootFolder) {
        // FLoadingRoot keeps CreateWnd from creating the root again while this runs.
        TbsUpdateGuard loading(FLoadingRoot);
        if (Items()->Count() > 0)
            ClearItems();
        TComPtr<IShellFolder> desktop = DesktopShellFolder();
        TTreeNode* node = Items()->Add(nullptr, GetDisplayName(desktop.Get(), FRootFolder->AbsoluteID(), SHGDN_NORMAL));
        // The node gets its own copy built from the root's folder and list, freed by Delete, while
        // FRootFolder stays with the view.
        node->Data = new TbsShellFolder(nullptr, FRootFolder->ShellFolder(), FRootFolder->AbsoluteID());
        SetNodeIcons(node, NodeFolder(node));
        node->SetHasChildren(NodeFolder(node)->SubFolders());
        node->Expand(false);
        SetSelected(node);
    }
    if (!failure.empty())
        throw Exception(failure);
}

void TbsCustomShellTreeView::RootChanged() {
    // A root change that arrives during an update, including one caused by a partner, is dropped.
    if (FUpdating)
        return;
    TbsUpdateGuard updating(FUpdating);
    CreateRoot();
    if (FListView)
        FListView->SetRoot(FRoot);
}

void TbsCustomShellTreeView::ClearItems() {
    if (Items()->Count() == 0)
        return;
    TNodesUpdate update(Items());
    // Deletion frees each node's folder (Delete).
    Items()->Clear();
}

void TbsCustomShellTreeView::Delete(TTreeNode* Node) {
    // The folder is freed before the base deletion so that no node is left holding a freed
    // pointer; FNodeToMonitor is cleared so CanChange never uses a deleted node.
    delete NodeFolder(Node);
    Node->Data = nullptr;
    if (Node == FNodeToMonitor)
        FNodeToMonitor = nullptr;
    TbsSkinCustomTreeView::Delete(Node);
}

// ---- Filling ------------------------------------------------------------------------------------------------------
void TbsCustomShellTreeView::PopulateNode(TTreeNode* Node) {
    TbsShellFolder* folder = NodeFolder(Node);
    if (!folder || !folder->ShellFolder())
        return;
    THourGlass hourglass;
    TNodesUpdate update(Items());
    std::vector<TbsPidl> found;
    try {
        TComPtr<IEnumIDList> list;
        // The top-level window owns any dialog the shell shows during enumeration; without a
        // window, nullptr is passed.
        HWND owner = HandleAllocated() ? ::GetAncestor(Handle(), GA_ROOT) : nullptr;
        if (FAILED(folder->ShellFolder()->EnumObjects(owner, ShellEnumFlags(FObjectTypes), list.Put())) || !list)
            return;
        LPITEMIDLIST item = nullptr;
        ULONG fetched = 0;
        while (list->Next(1, &item, &fetched) == S_OK && item)
            found.emplace_back(item);
    } catch (const Exception&) {
        // An enumeration that fails leaves the node without children, without a message.
        return;
    }
    // The shell's own order, as its CompareIDs gives it (the low 16 bits of the result, signed).
    IShellFolder* shell = folder->ShellFolder();
    std::stable_sort(found.begin(), found.end(), [shell](const TbsPidl& a, const TbsPidl& b) {
        // Example: a result with low word 0xFFFF reads as -1, so a sorts before b; 0x0001 reads as
        // 1. The sort is stable, so items the shell calls equal keep the enumeration order.
        return static_cast<short>(LOWORD(shell->CompareIDs(0, a.get(), b.get()))) < 0;
    });
    for (const TbsPidl& pidl : found)
        InitNode(pidl.get(), Node);
}

void TbsCustomShellTreeView::InitNode(LPCITEMIDLIST Pidl, TTreeNode* ParentNode) {
    TbsShellFolder* parent = NodeFolder(ParentNode);
    // The bound folder may be null for an item that is not a folder; the node's folder then has no
    // ShellFolder and is not enumerated.
    TComPtr<IShellFolder> shell = GetItemShellFolder(parent->ShellFolder(), Pidl, nullptr);
    auto owned = std::make_unique<TbsShellFolder>(parent, shell.Get(), Pidl);
    TTreeNode* node = Items()->AddChild(ParentNode, owned->DisplayName());
    TbsShellFolder* folder = owned.release();  // the node owns it from here (Delete)
    node->Data = folder;
    SetNodeIcons(node, folder);
    node->SetHasChildren(folder->SubFolders());
    if (FObjectTypes.Contains(otNonFolders) && folder->ShellFolder())
        node->SetHasChildren(HasEnumItems(folder->ShellFolder(), ShellEnumFlags(FObjectTypes)));
    bool canAdd = true;
    // OnAddFolder sees the folder after its node exists and may refuse it.
    if (OnAddFolder)
        OnAddFolder(this, folder, canAdd);
    if (!canAdd)
        node->Delete();  // frees the folder
}

bool TbsCustomShellTreeView::CanExpand(TTreeNode* Node) {
    const bool allow = TbsSkinCustomTreeView::CanExpand(Node);
    if (allow) {
        TbsShellFolder* folder = NodeFolder(Node);
        // A folder's children are filled only on its first expansion, while it has the expand
        // button and no nodes; an item that is not a folder is opened in its own folder and not
        // expanded.
        if (folder && folder->IsFolder()) {
            if (Node->HasChildren() && Node->Count() == 0)
                PopulateNode(Node);
        } else if (folder) {
            const std::wstring path = folder->PathName();
            ::ShellExecuteW(HandleAllocated() ? Handle() : nullptr, nullptr, path.c_str(), nullptr,
                            FolderPart(path).c_str(), SW_HIDE);
        }
    }
    // After filling, the button shows only when nodes were actually added, so an empty folder
    // loses its "+".
    Node->SetHasChildren(Node->Count() > 0);
    return allow;
}

bool TbsCustomShellTreeView::CanChange(TTreeNode* Node) {
    const bool allow = TbsSkinCustomTreeView::CanChange(Node);
    if (!allow || FUpdating || !Node)
        return allow;
    TbsShellFolder* folder = NodeFolder(Node);
    // A file node stands for its parent folder: selecting a file shows that folder in the
    // partners.
    if (folder && !folder->IsFolder())
        folder = folder->Parent();
    if (!folder)
        return allow;
    const bool refresh = FAutoRefresh;
    // Notification is switched off during the update and back on with FNodeToMonitor set, so the
    // new notifier watches the folder of the newly selected node.
    SetAutoRefresh(false);
    {
        TbsUpdateGuard updating(FUpdating);
        TbsPidl full(CopyPIDL(folder->AbsoluteID()));
        if (FComboBox)
            FComboBox->TreeUpdate(full.get());
        if (FListView)
            FListView->TreeUpdate(full.get());
    }
    FNodeToMonitor = Node;
    SetAutoRefresh(refresh);
    FNodeToMonitor = nullptr;
    return allow;
}

// ---- Finding and selecting ------------------------------------------------------------------------------------------
TTreeNode* TbsCustomShellTreeView::FolderExists(LPCITEMIDLIST FullPidl, TTreeNode* Start) {
    if (!Start)
        return nullptr;
    // Only Start and its descendants are searched. Example: from a level-1 Start, level-2 nodes
    // are searched, and the next node at level 1 or 0 ends the search.
    const int level = Start->Level();
    for (TTreeNode* node = Start; node; node = node->GetNext()) {
        if (node != Start && node->Level() <= level)
            return nullptr;
        if (TbsShellFolder* f = NodeFolder(node); f && PIDLsEqual(f->AbsoluteID(), FullPidl))
            return node;
    }
    return nullptr;
}

void TbsCustomShellTreeView::SetPathFromID(LPCITEMIDLIST FullPidl) {
    // The guard: a linked control moved by this view calls back here.
    if (ComponentState().Contains(csLoading) || FUpdating || !FullPidl)
        return;
    if (TbsShellFolder* selected = SelectedFolder(); selected && PIDLsEqual(selected->AbsoluteID(), FullPidl))
        return;
    TTreeNode* selected = nullptr;
    {
        TbsUpdateGuard updating(FUpdating);
        TNodesUpdate update(Items());
        TTreeNode* node = Items()->GetFirstNode();
        TbsPidlList prefixes = CreatePIDLPrefixList(FullPidl);
        // Each prefix found is expanded, which fills its children, and becomes the start for the
        // next; a prefix not found leaves the search at the last node found.
        for (const TbsPidl& prefix : prefixes) {
            if (!node)
                break;
            if (TTreeNode* found = FolderExists(prefix.get(), node)) {
                found->Expand(false);
                node = found;
            }
        }
        selected = FolderExists(FullPidl, node);
        SetSelected(selected);
    }
    if (!selected)
        return;
    // The partners get a copy of the full list, and FUpdating keeps their calls back from moving
    // this view again.
    TbsPidl full(CopyPIDL(NodeFolder(selected)->AbsoluteID()));
    TbsUpdateGuard updating(FUpdating);
    if (FListView)
        FListView->TreeUpdate(full.get());
    if (FComboBox)
        FComboBox->TreeUpdate(full.get());
}

void TbsCustomShellTreeView::ExpandMyComputer() {
    LPITEMIDLIST computer = nullptr;
    // Resolves the system's "My Computer" folder (CSIDL_DRIVES) and selects it.
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)) || !computer)
        return;
    TbsPidl owned(computer);
    SetPathFromID(owned.get());
    if (TTreeNode* node = Selected())
        node->Expand(false);
}

// ---- Refresh --------------------------------------------------------------------------------------------------------
void TbsCustomShellTreeView::Refresh(TTreeNode* Node) {
    TbsShellFolder* old = NodeFolder(Node);
    if (!old || !old->ShellFolder())
        return;
    // The top and selected nodes are recorded by full list because the nodes themselves are
    // deleted below.
    TbsPidl topList, selectedList;
    if (TbsShellFolder* f = NodeFolder(TopItem()))
        topList.reset(CopyPIDL(f->AbsoluteID()));
    if (TbsShellFolder* f = SelectedFolder())
        selectedList.reset(CopyPIDL(f->AbsoluteID()));
    THourGlass hourglass;
    // The linked controls show the same folders before and after: no selection change reaches them.
    TbsUpdateGuard updating(FUpdating);
    TNodesUpdate update(Items());
    auto* folder = new TbsShellFolder(old->Parent(), old->ShellFolder(), old->RelativeID());
    // The fresh node is inserted before the old one; the root keeps its current caption, and other
    // nodes take the folder's display name.
    TTreeNode* fresh = Items()->Insert(Node, Node->Parent() ? folder->DisplayName() : Node->Text());
    fresh->Data = folder;
    fresh->SetHasChildren(true);
    PopulateNode(fresh);
    SetNodeIcons(fresh, folder);
    // The button stays when either the folder says it has subfolders or filling added nodes.
    fresh->SetHasChildren(folder->SubFolders() || fresh->Count() > 0);
    // The old subtree's expanded folders open again in the new one, parents before children.
    const int level = Node->Level();
    // Walks the old subtree in GetNext order, each parent before its children, so a parent is
    // expanded and filled in the fresh tree before its children are looked up.
    for (TTreeNode* n = Node; n; n = n->GetNext()) {
        if (n != Node && n->Level() <= level)
            break;
        if (n->Expanded() && NodeFolder(n))
            if (TTreeNode* same = FolderExists(NodeFolder(n)->AbsoluteID(), fresh))
                same->Expand(false);
    }
    // Deleting the old node frees its whole subtree's folders through Delete.
    Node->Delete();  // frees the old folders
    TTreeNode* first = Items()->GetFirstNode();
    if (selectedList)
        if (TTreeNode* n = FolderExists(selectedList.get(), first))
            SetSelected(n);
    if (topList)
        if (TTreeNode* n = FolderExists(topList.get(), first))
            SetTopItem(n);
}

void TbsCustomShellTreeView::RefreshSelectedNode() {
    if (TTreeNode* node = Selected())
        Refresh(node);
}

void TbsCustomShellTreeView::RefreshEvent() { RefreshSelectedNode(); }

// ---- Editing, commands, the context menu ------------------------------------------------------------------------------
void TbsCustomShellTreeView::Edit(TTreeNode* Node, const std::wstring& Text) {
    TbsShellFolder* folder = NodeFolder(Node);
    // An empty caption or a node with no folder is left as it is.
    if (Text.empty() || !folder)
        return;
    std::wstring s = Text;
    // OnEdited may change the new name before the rename; the caption changes only when the rename
    // succeeds.
    if (OnEdited)
        OnEdited(this, Node, s);
    if (folder->Rename(s))
        Node->SetText(s);
    // The control still holds the edited node: its parent is rebuilt once the edit has ended.
    if (Node->Parent() && NodeFolder(Node->Parent()) && HandleAllocated()) {
        // Only the newest edit's parent is kept; the posted message refreshes it once the control
        // has released the node.
        FEditedParent.reset(CopyPIDL(NodeFolder(Node->Parent())->AbsoluteID()));
        ::PostMessageW(Handle(), kRefreshEditedParent, 0, 0);
    }
}

void TbsCustomShellTreeView::ExecuteCommand(const std::wstring& Verb, bool& Handled) {
    // Verbs are compared without case. "rename" starts an in-place edit of the selected node and
    // marks the command handled.
    if (CompareText(Verb, L"rename") == 0) {
        if (TTreeNode* node = Selected()) {
            node->EditText();
            Handled = true;
        }
    } else if (CompareText(Verb, L"open") == 0) {
        // The current directory is saved so that CommandCompleted can restore it, and is set to
        // the selected item's folder while the verb runs.
        wchar_t buf[MAX_PATH + 1] = {};
        ::GetCurrentDirectoryW(MAX_PATH, buf);
        FSavePath = buf;
        if (TbsShellFolder* folder = SelectedFolder()) {
            const std::wstring part = FolderPart(folder->PathName());
            if (!part.empty())
                ::SetCurrentDirectoryW(part.c_str());
        }
    }
}

void TbsCustomShellTreeView::CommandCompleted(const std::wstring& Verb, bool Succeeded) {
    // The folder "open" changed goes back whether the verb ran or not.
    if (CompareText(Verb, L"open") == 0 && !FSavePath.empty()) {
        ::SetCurrentDirectoryW(FSavePath.c_str());
        FSavePath.clear();
    }
    TTreeNode* node = Selected();
    if (!Succeeded || !node || !NodeFolder(node))
        return;
    // After a successful delete, the node is removed when its path has no attributes or has the
    // directory attribute.
    if (CompareText(Verb, L"delete") == 0) {
        const DWORD attributes = ::GetFileAttributesW(NodeFolder(node)->PathName().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            node->Delete();
    } else if (CompareText(Verb, L"paste") == 0) {
        // A paste rebuilds the selected node so that the pasted items appear.
        Refresh(node);
    }
}

void TbsCustomShellTreeView::DoContextPopup(TPoint MousePos, bool& Handled) {
    // A right click selects the node under it first.
    if (MousePos.X != -1 || MousePos.Y != -1)
        if (TTreeNode* node = GetNodeAt(MousePos.X, MousePos.Y); node && node != Selected())
            SetSelected(node);
    // The shell's menu replaces the control's own only when FAutoContext is set, no auto-popup
    // menu is assigned and a folder is selected.
    if (FAutoContext && !(PopupMenu() && PopupMenu()->AutoPopup())) {
        if (TbsShellFolder* folder = SelectedFolder()) {
            ShowShellContextMenu(this, folder, MousePos.X, MousePos.Y);
            Handled = true;
            return;
        }
    }
    TbsSkinCustomTreeView::DoContextPopup(MousePos, Handled);
}

// ---- Window -----------------------------------------------------------------------------------------------------------
void TbsCustomShellTreeView::WndProc(TMessage& Message) {
    // The open context menu's drawing messages are its own (nobody's when none is open).
    if (PassContextMenuMessage(Message.Msg, Message.WParam, Message.LParam)) {
        Message.Result = 0;
        return;
    }
    switch (Message.Msg) {
        case TVM_SETIMAGELIST:
            // Each normal image list request is swapped for ImageListChoice; FImageListChanging
            // lets the swapped message pass through the base without being swapped again.
            if (Message.WParam == TVSIL_NORMAL && !FImageListChanging) {
                TbsUpdateGuard changing(FImageListChanging);
                Message.LParam = reinterpret_cast<LPARAM>(ImageListChoice());
                TbsSkinCustomTreeView::WndProc(Message);
                return;
            }
            break;
        case kRefreshEditedParent: {
            // The list is moved out, so a second posted message finds it empty and does nothing.
            TbsPidl parent = std::move(FEditedParent);
            if (parent)
                if (TTreeNode* node = FolderExists(parent.get(), Items()->GetFirstNode()))
                    Refresh(node);
            return;
        }
        default:
            break;
    }
    TbsSkinCustomTreeView::WndProc(Message);
}

void TbsCustomShellTreeView::CreateWnd() {
    TbsSkinCustomTreeView::CreateWnd();
    // A recreated window starts from an empty tree; nodes from before are freed and built again.
    if (Items()->Count() > 0)
        ClearItems();
    if (!Images())
        SetUseShellImages(FUseShellImages);
    // Skipped while CreateRoot is running; otherwise the root and any stored path are rebuilt in
    // the new window.
    if (!FLoadingRoot) {
        CreateRoot();
        if (!FPath.empty())
            SetPath(FPath);
    }
}

void TbsCustomShellTreeView::DestroyWnd() {
    // The node folders are freed before the window and its nodes go.
    ClearItems();
    TbsSkinCustomTreeView::DestroyWnd();
}

void TbsCustomShellTreeView::Loaded() {
    TbsSkinCustomTreeView::Loaded();
    // Both steps were skipped while loading; they run now with all properties read.
    CreateRoot();
    SetAutoRefresh(FAutoRefresh);
}
