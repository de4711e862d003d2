#include "skin/shell/ShellListView.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "base/Report.h"
#include "skin/core/SkinData.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListRules.h"
#include "skin/system/ControlSeam.h"
#include "skin/system/WindowsVersion.h"
#include "base/ScopedFlag.h"
#include "skin/views/ViewBars.h"

namespace {

// The rows a new list gives the control first, before its first paint measures them.
constexpr int kFirstRows = 64;
// The list style's one column: the widest name, its small icon and the control's paddings around both (icon to
// label, label ends, a column gap).
constexpr int kListColumnPaddings = 24;

// The system version through the controls' seam, which tests can set.
void SystemVersion(int& Major, int& Minor) {
    Major = Minor = 0;
    if (ControlSeam().Version)
        ControlSeam().Version(Major, Minor);
}

}  // namespace

// ---- TbsThumbnailOptions ---------------------------------------------------------------------------------------------
void TbsThumbnailOptions::SetEnabled(bool Value) {
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (OnEnabledChange)
        OnEnabledChange(this);
}

void TbsThumbnailOptions::SetWidth(int Value) {
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

void TbsThumbnailOptions::SetHeight(int Value) {
    if (FHeight == Value)
        return;
    FHeight = Value;
    Changed();
}

void TbsThumbnailOptions::Changed() {
    if (FEnabled && OnChange)
        OnChange(this);
}

void TbsThumbnailOptions::SetValues(bool AEnabled, int AWidth, int AHeight) {
    FEnabled = AEnabled;
    FWidth = AWidth;
    FHeight = AHeight;
    if (OnEnabledChange)
        OnEnabledChange(this);
}

void TbsThumbnailOptions::Assign(TPersistent* Source) {
    if (auto* o = dynamic_cast<TbsThumbnailOptions*>(Source)) {
        FHeight = o->FHeight;
        FWidth = o->FWidth;
        FEnabled = o->FEnabled;
        FDrawSelectionFrame = o->FDrawSelectionFrame;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TbsCustomShellListView -----------------------------------------------------------------------------------------
TbsCustomShellListView::TbsCustomShellListView(TComponent* AOwner)
    : TbsSkinCustomListView(AOwner), FThumbnailOptions(std::make_unique<TbsThumbnailOptions>()) {
    FThumbnailOptions->OnChange = [this](TObject*) { OnThumbnailOptionsChange(); };
    FThumbnailOptions->OnEnabledChange = [this](TObject*) { OnThumbnailOptionsEnabledChange(); };
    int major = 0, minor = 0;
    SystemVersion(major, minor);
    FIsVistaOrLater = IsVistaOS(major, minor);
    SetOwnerData(true);
    SetHideSelection(false);
    FLargeImages = SystemImageListAnswering(true);
    FSmallImages = SystemImageListAnswering(false);
}

TbsCustomShellListView::~TbsCustomShellListView() {
    ClearThreads();
    if (FComboBox && FComboBox->ShellListView() == this)
        FComboBox->SetListView(nullptr);
    if (FTreeView)
        FTreeView->SetLinkedListView(nullptr);
    FThumbWindow.store(nullptr);
    CancelIcons();
    FFolders.clear();
    FRootFolder.reset();
}

void TbsCustomShellListView::CreateParams(TCreateParams& Params) {
    TbsSkinCustomListView::CreateParams(Params);
    // The system image lists are shared by the whole process: the control must not destroy them.
    Params.Style |= LVS_SHAREIMAGELISTS;
}

TbsShellFolder* TbsCustomShellListView::Folders(int Index) const {
    if (FFolders.empty() || Index < 0 || Index >= static_cast<int>(FFolders.size()))
        return nullptr;
    return FFolders[static_cast<size_t>(Index)].get();
}

TbsShellFolder* TbsCustomShellListView::ThumbnailNode(int Index) const { return Folders(Index); }

TbsShellFolder* TbsCustomShellListView::SelectedFolder() {
    if (!HandleAllocated())
        return nullptr;
    return Folders(ItemIndex());
}

std::wstring TbsCustomShellListView::Path() const { return FRootFolder ? FRootFolder->PathName() : std::wstring(); }

TbsPidl ParseShellPath(const std::wstring& Path) {
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    LPITEMIDLIST pidl = nullptr;
    ULONG eaten = 0;
    std::wstring text = Path;
    if (!desktop || text.empty() ||
        FAILED(desktop->ParseDisplayName(nullptr, nullptr, text.data(), &eaten, &pidl, nullptr)) || !pidl)
        throw EInvalidPath(L"Error setting path: \"" + Path + L"\"");
    return TbsPidl(pidl);
}

void TbsCustomShellListView::SetPath(const std::wstring& Value) { SetPathFromID(ParseShellPath(Value).get()); }

void TbsCustomShellListView::SetRoot(const std::wstring& Value) {
    if (CompareText(Value, FRoot) == 0)
        return;
    SetRootDirectly(Value);
}

void TbsCustomShellListView::SetRootDirectly(const std::wstring& Value) {
    FOldRoot = FRoot;
    FRoot = Value;
    CreateRoot();
    FSettingRoot = true;
    RootChanged();
}

void TbsCustomShellListView::SetMask(const std::wstring& Value) {
    if (FMask == Value)
        return;
    FMask = Value;
    RootChanged();
}

void TbsCustomShellListView::SetSorted(bool Value) {
    if (FSorted == Value)
        return;
    FSorted = Value;
    Populate();
}

void TbsCustomShellListView::SetObjectTypes(TShellObjectTypes Value) {
    FObjectTypes = Value;
    if (!ComponentState().Contains(csLoading))
        RootChanged();
}

void TbsCustomShellListView::SetAutoRefresh(bool Value) {
    FAutoRefresh = Value;
    if (ComponentState().Contains(csLoading))
        return;
    delete std::exchange(FNotifier, nullptr);
    if (!Value)
        return;
    FNotifier = new TbsShellChangeNotifier(this);
    FNotifier->SetWatchSubTree(false);
    FNotifier->SetRoot(Path());
    FNotifier->SetOnChange([this] { Refresh(); });
}

void TbsCustomShellListView::SetViewStyle(TViewStyle Value) {
    if (!ChangeStyleMeasuringWidest(Value))
        TbsSkinCustomListView::SetViewStyle(Value);
    if (!Listing())
        ApplyListColumnWidth();
    if (Value == vsReport)
        EnumColumns();
}

bool TbsCustomShellListView::ChangeStyleMeasuringWidest(TViewStyle Value) {
    if (Value == ViewStyle() || (Value != vsList && Value != vsSmallIcon))
        return false;
    return MeasuringWidest([this, Value] { TbsSkinCustomListView::SetViewStyle(Value); });
}

bool TbsCustomShellListView::MeasuringWidest(const std::function<void()>& Change) {
    // The control measures every row's label when it turns to the list or small-icon style, or gets an image list in
    // them (a second for twenty thousand rows), for one number, the rows' width: that of the widest label. It is
    // given one row then, whose label is the widest name listed, and its rows back afterwards; what the user sees is
    // the same.
    const int rows = Items()->Count();
    if (!HandleAllocated() || rows <= kFirstRows || rows > FolderCount())
        return false;
    const int widest = WidestShownRow(rows);
    if (widest < 0)
        return false;
    // What cutting the rows loses: the selection, the focus and the scroll positions.
    std::vector<int> selected;
    for (int i = -1;
         (i = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        selected.push_back(i);
    const int focused =
        static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    SCROLLINFO horz{}, vert{};
    horz.cbSize = vert.cbSize = sizeof(SCROLLINFO);
    horz.fMask = vert.fMask = SIF_POS;
    const bool hasHorz = ::GetScrollInfo(Handle(), SB_HORZ, &horz) != FALSE;
    const bool hasVert = ::GetScrollInfo(Handle(), SB_VERT, &vert) != FALSE;
    {
        const TQuietLayout quiet(this);
        FMeasureStandIn = widest;
        try {
            Items()->SetCountAtEnd(1);
            Change();
        } catch (...) {
            FMeasureStandIn = -1;
            Items()->SetCountAtEnd(rows);
            throw;
        }
        FMeasureStandIn = -1;
        Items()->SetCountAtEnd(rows);
        ArrangeIcons();
        TScopedFlag restoring(FRestoringState);
        for (int i : selected) {
            LVITEMW state{};
            state.stateMask = state.state = LVIS_SELECTED;
            SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
        }
        if (focused >= 0) {
            LVITEMW state{};
            state.stateMask = state.state = LVIS_FOCUSED;
            SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(focused), reinterpret_cast<LPARAM>(&state));
        }
        if (hasHorz)
            ::SetScrollInfo(Handle(), SB_HORZ, &horz, FALSE);
        if (hasVert)
            ::SetScrollInfo(Handle(), SB_VERT, &vert, FALSE);
    }
    // The skinned bars shown or hidden next resize the control: other programs are answered before.
    AnswerSentMessages();
    RepaintAll();
    UpDateScrollBars();
    return true;
}

void TbsCustomShellListView::SetComboBox(TbsCustomShellComboBox* Value) {
    if (FComboBox == Value)
        return;
    if (Value) {
        Value->SetRoot(FRoot);
        Value->SetListView(this);
        Value->FreeNotification(this);
    } else if (FComboBox) {
        FComboBox->SetListView(nullptr);
    }
    FComboBox = Value;
}

void TbsCustomShellListView::SetTreeView(IbsShellTreeLink* Value) {
    if (FTreeView == Value)
        return;
    if (Value) {
        Value->SetLinkedRoot(FRoot);
        Value->SetLinkedListView(this);
        Value->LinkComponent()->FreeNotification(this);
    } else if (FTreeView) {
        FTreeView->SetLinkedListView(nullptr);
    }
    FTreeView = Value;
}

void TbsCustomShellListView::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomListView::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FComboBox)
        FComboBox = nullptr;
    if (FTreeView && AComponent == FTreeView->LinkComponent())
        FTreeView = nullptr;
    if (AComponent == FNotifier)
        FNotifier = nullptr;
}

// ---- Opening folders --------------------------------------------------------------------------------------------------
void TbsCustomShellListView::SetPathFromID(LPCITEMIDLIST FullPidl) {
    if (FUpdating)
        return;
    if (FRootFolder && PIDLsEqual(FRootFolder->AbsoluteID(), FullPidl))
        return;
    SetFolderFromPIDL(FullPidl);
}

void TbsCustomShellListView::SetFolderFromPIDL(LPCITEMIDLIST FullPidl) {
    ClearThreads();
    ClearItems();
    FRootFolder = CreateFolderFromPIDL(FullPidl);
    FRootLoaded = true;
    FSettingRoot = false;
    RootChanged();
    if (OnPathChanged)
        OnPathChanged(this);
}

void TbsCustomShellListView::TreeUpdate(LPCITEMIDLIST FullPidl) {
    if (FUpdating || (FRootFolder && PIDLsEqual(FRootFolder->AbsoluteID(), FullPidl)))
        return;
    SetPathFromID(FullPidl);
}

void TbsCustomShellListView::CreateRoot() {
    FRootLoaded = true;
    std::unique_ptr<TbsShellFolder> node = ResolveRootFolder(FOldRoot, FRoot);
    ClearThreads();
    ClearItems();
    FRootFolder = std::move(node);
}

void TbsCustomShellListView::RootChanged() {
    if (FUpdating)
        return;
    FUpdating = true;
    try {
        SynchPaths();
        Populate();
        if (ViewStyle() == vsReport)
            EnumColumns();
        // The watch moves with the folder. The notifier stays: this may run inside its own change event (Refresh),
        // and freeing it there would wait for the very thread that waits for the event.
        if (FNotifier)
            FNotifier->SetRoot(Path());
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TbsCustomShellListView::SynchPaths() {
    if (FSettingRoot) {
        if (FTreeView)
            FTreeView->SetLinkedRoot(FRoot);
    } else if (FRootFolder) {
        if (FTreeView)
            FTreeView->SelectLinkedFolder(FRootFolder->AbsoluteID());
        if (FComboBox)
            FComboBox->TreeUpdate(FRootFolder->AbsoluteID());
    }
    FSettingRoot = false;
}

void TbsCustomShellListView::Back() {
    if (!FRootFolder)
        return;
    TbsPidl parent(CopyPIDL(FRootFolder->AbsoluteID()));
    RemoveLastItemID(parent.get());
    SetPathFromID(parent.get());
}

void TbsCustomShellListView::Refresh() {
    const int index = HandleAllocated() ? ItemIndex() : -1;
    if (HandleAllocated())
        SetItemIndex(-1);
    if (!FRootFolder)
        return;
    TbsPidl copy(CopyPIDL(FRootFolder->AbsoluteID()));
    // The root goes before the comparison, so the same folder is read again.
    ClearThreads();
    ClearItems();
    FRootFolder.reset();
    // Selected again when the list is complete (at once when the listing ends inside).
    FRestoreIndex = index;
    SetPathFromID(copy.get());
}

// ---- Filling ----------------------------------------------------------------------------------------------------------
void TbsCustomShellListView::ClearThreads() {
    CancelListing();
    StopThumbnailThreads();
    FThumbnailsStopped = false;  // the next listing starts its own at its end
}

bool TbsCustomShellListView::StopThumbnailThreads() {
    bool working = false;
    FStopFetch.store(true);
    for (auto& t : FThumbsThreadList) {
        working = working || !t->Finished();
        t->Terminate();
        t->WaitFor();
    }
    FThumbsThreadList.clear();
    FStopFetch.store(false);
    return working;
}

void TbsCustomShellListView::CancelListing() {
    if (!FListing)
        return;
    // The worker may sit in a long enumeration call: it is not waited for. It sees the flag, ends and frees itself;
    // what it still hands over goes nowhere.
    FListing->Cancelled.store(true);
    FListing->Receiver = nullptr;
    FListing.reset();
    FListedBacklog.clear();
    FBacklogNext = 0;
    FListingEnded = false;
    FListingOrder.clear();
    FListedSerials.clear();
    FColumnSortPending = false;
}

void TbsCustomShellListView::ClearItems() {
    FWidestNode = nullptr;
    CancelIcons();
    FMeasurePending = false;
    if (!ComponentState().Contains(csDestroying))
        Items()->SetCount(0);
    FFolders.clear();
}

// ---- Icons ------------------------------------------------------------------------------------------------------------
int TbsCustomShellListView::RowIcon(TbsShellFolder* Node, int Row) {
    const int known = Node->KnownImageIndex();
    if (known >= 0)
        return known;
    if (FRootFolder && FIconAsked.insert(Node).second) {
        if (!FIcons) {
            auto share = std::make_shared<TbsIconShare>();
            share->Receiver = [this] { TakeIcons(); };
            FIcons = share;
            // Without the worker's event the rows keep the generic icons.
            if (share->Usable())
                (new TbsShellIconThread(share, FRootFolder->AbsoluteID()))->Start();
        }
        FIcons->Ask(Node, Row, Node->RelativeID());
    }
    return GenericShellIcon(Node->IsFolder());
}

void TbsCustomShellListView::TakeIcons() {
    if (!FIcons)
        return;
    std::vector<TbsIconAnswer> answers;
    {
        std::lock_guard<std::mutex> lock(FIcons->Lock);
        FIcons->Queued = false;
        answers.swap(FIcons->Answered);
    }
    // The nodes asked about live as long as the worker's share (their end lets it go first).
    std::vector<int> rows;
    bool moved = false;
    for (const TbsIconAnswer& a : answers) {
        auto* node = const_cast<TbsShellFolder*>(static_cast<const TbsShellFolder*>(a.Key));
        if (a.Index < 0)
            continue;  // none to be had: the generic icon stays
        node->SetKnownImageIndex(a.Index);
        if (Folders(a.Row) == node)
            rows.push_back(a.Row);
        else
            moved = true;  // sorted since it was asked
    }
    if (!HandleAllocated())
        return;
    if (moved) {
        UpdateItems(0, 0);  // drops the row cache
        Invalidate();
        return;
    }
    for (int row : rows)
        UpdateItems(row, row);
}

void TbsCustomShellListView::CancelIcons() {
    if (FIcons)
        FIcons->Cancel();
    FIcons.reset();
    FIconAsked.clear();
}

void TbsCustomShellListView::SortFolders(bool ColumnSort) {
    TbsSortRootScope sortRoot(FRootFolder ? FRootFolder->ShellFolder() : nullptr);
    auto base = [](TbsShellFolder* a, TbsShellFolder* b) {
        const bool fa = a->IsFolder(), fb = b->IsFolder();
        return BaseSortOrder(fa, fb, fa == fb ? SortRootCompareIDs(a->RelativeID(), b->RelativeID()) : 0);
    };
    if (!ColumnSort) {
        std::stable_sort(FFolders.begin(), FFolders.end(),
                         [&](const auto& a, const auto& b) { return base(a.get(), b.get()) < 0; });
        return;
    }
    HWND window = HandleAllocated() ? Handle() : nullptr;
    wchar_t sep[8] = L":";
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, sep, 8);
    auto facts = [&](TbsShellFolder* n) {
        TbsSortItem s;
        s.IsFolder = n->IsFolder();
        s.Name = n->DisplayName();
        if (FSortColumn != 0) {
            n->LoadColumnDetails(FRootFolder.get(), window, 4);
            s.Column2 = n->GetDetails(2);
            WIN32_FIND_DATAW d = ReadFindData(*n);
            s.Size = (static_cast<std::int64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
            s.WriteTime = (static_cast<std::int64_t>(d.ftLastWriteTime.dwHighDateTime) << 32) |
                          d.ftLastWriteTime.dwLowDateTime;
        }
        return s;
    };
    std::vector<TbsSortItem> keys;
    std::vector<size_t> order;
    for (size_t i = 0; i < FFolders.size(); ++i) {
        keys.push_back(facts(FFolders[i].get()));
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        TbsShellFolder* na = FFolders[a].get();
        TbsShellFolder* nb = FFolders[b].get();
        TbsColumnSort sort;
        sort.Column = FSortColumn;
        sort.Descending = FSortDirection;
        sort.DetailsEx = na->DetailsEx();
        sort.TimeSeparatorFound = FSortColumn == 0 || na->GetDetails(4).find(sep) != std::wstring::npos;
        return ColumnSortCompare(keys[a], keys[b], base(na, nb), sort) < 0;
    });
    std::vector<std::unique_ptr<TbsShellFolder>> sorted;
    for (size_t i : order)
        sorted.push_back(std::move(FFolders[i]));
    FFolders = std::move(sorted);
}

void TbsCustomShellListView::Populate() {
    if (ComponentState().Contains(csLoading) && !HandleAllocated())
        return;
    ClearThreads();
    ClearItems();
    FWidestName = 0;
    if (HandleAllocated()) {
        SendMessageW(Handle(), WM_VSCROLL, SB_TOP, 0);
        SendMessageW(Handle(), WM_HSCROLL, SB_TOP, 0);
    }
    if (!FRootFolder || !FRootFolder->ShellFolder()) {
        FinishListing({});
        return;
    }
    auto share = std::make_shared<TbsListingShare>();
    // A hand-over only asks for a portion: the queue runs every call waiting in it in one go, and portions taken
    // one per message leave the window free to answer between them.
    share->Receiver = [this] { PostTakeListed(); };
    FListing = share;
    auto* worker = new TbsShellListThread(share, FRootFolder->AbsoluteID(), ShellEnumFlags(FObjectTypes), FMask,
                                          FSorted, static_cast<bool>(OnAddFolder));
    worker->Start();
    // A small folder is listed within moments: waiting that long spares the list a moment of showing nothing. A large
    // one hands over its first items, or is still being read, when the wait ends; the rest comes through the queue.
    constexpr DWORD kFirstWaitMs = 30;
    WaitAnsweringSent(share->FirstDelivery.Get(), kFirstWaitMs);
    TakeListed();
}

void TbsCustomShellListView::TakeListed() {
    if (!FListing)
        return;
    {
        std::lock_guard<std::mutex> lock(FListing->Lock);
        FListing->Queued = false;
        if (FBacklogNext >= FListedBacklog.size()) {
            FListedBacklog.clear();
            FBacklogNext = 0;
        }
        for (TbsListedItem& item : FListing->Found)
            FListedBacklog.push_back(std::move(item));
        FListing->Found.clear();
        if (FListing->Ended && !FListingEnded) {
            FListingEnded = true;
            FListingOrder = std::move(FListing->Order);
        }
    }
    // One portion, short enough for the window to answer between portions.
    constexpr std::uint32_t kPortionMs = 10;
    const std::uint32_t started = ControlSeam().Now();
    std::optional<TClientDC> window;
    if (HandleAllocated())
        window.emplace(Handle());
    HDC dc = window ? window->Get() : nullptr;
    std::optional<TSelectObjectGuard> font;
    if (dc)
        font.emplace(dc, Font()->Handle());
    const size_t before = FFolders.size();
    while (FBacklogNext < FListedBacklog.size()) {
        TbsListedItem& item = FListedBacklog[FBacklogNext++];
        auto node = TbsShellFolder::Listed(FRootFolder.get(), item.Pidl.get(), std::move(item.DisplayName),
                                           item.IsFolder);
        item.Pidl.reset();
        bool canAdd = item.Passes;
        if (OnAddFolder)
            OnAddFolder(this, node.get(), canAdd);
        if (canAdd) {
            if (dc) {
                const std::wstring& name = node->DisplayName();
                SIZE size{};
                if (::GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size) &&
                    (size.cx > FWidestName || !FWidestNode)) {
                    FWidestName = static_cast<int>(size.cx);
                    FWidestNode = node.get();
                }
            }
            FFolders.push_back(std::move(node));
            FListedSerials.push_back(item.Serial);
        }
        // Without a window there is no message to carry on with: everything at once.
        if ((FBacklogNext & 15) == 0 && dc && ControlSeam().Now() - started >= kPortionMs)
            break;
    }
    font.reset();
    window.reset();
    // The first page of rows shows at once; after that the count follows every few tenths of a second, not every
    // portion (each costs the control its scroll bars).
    constexpr int kRowsShownAtOnce = 512;
    constexpr std::uint32_t kCountEveryMs = 300;
    if (FFolders.size() != before &&
        (Items()->Count() < kRowsShownAtOnce || ControlSeam().Now() - FCountShownAt >= kCountEveryMs)) {
        PostFollowCount();
        FCountShownAt = ControlSeam().Now();
    }
    if (FBacklogNext < FListedBacklog.size()) {
        PostTakeListed();
        return;
    }
    if (FListingEnded)
        FinishListing(std::move(FListingOrder));
}

void TbsCustomShellListView::PostTakeListed() {
    if (!HandleAllocated()) {
        TakeListed();  // no window, no message: at once
        return;
    }
    FTakePost.Post(Handle());
}

void TbsCustomShellListView::TPostedToSelf::Post(HWND Window) {
    if (!Queued && ::PostMessageW(Window, Msg, 0, 0))
        Queued = true;
}

void TbsCustomShellListView::FinishListing(std::vector<int> Order) {
    std::shared_ptr<TbsListingShare> ending = std::move(FListing);
    if (ending)
        ending->Receiver = nullptr;
    // The order of the worker's sort, by serial: the nodes follow it, and the user's selection stays on its items.
    if (FSorted && !Order.empty() && FListedSerials.size() == FFolders.size()) {
        std::vector<int> rank(Order.size(), static_cast<int>(Order.size()));
        for (size_t i = 0; i < Order.size(); ++i)
            if (Order[i] >= 0 && static_cast<size_t>(Order[i]) < rank.size())
                rank[static_cast<size_t>(Order[i])] = static_cast<int>(i);
        auto rankOf = [&](size_t node) {
            const int serial = FListedSerials[node];
            return serial >= 0 && static_cast<size_t>(serial) < rank.size() ? rank[static_cast<size_t>(serial)]
                                                                             : static_cast<int>(rank.size());
        };
        std::vector<size_t> order(FFolders.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rankOf(a) < rankOf(b); });
        std::unordered_set<TbsShellFolder*> selected;
        TbsShellFolder* focused = nullptr;
        std::vector<int> stateRows;
        if (HandleAllocated()) {
            for (int i = -1; (i = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                                LVNI_SELECTED))) >= 0;) {
                selected.insert(Folders(i));
                stateRows.push_back(i);
            }
            const int f =
                static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            focused = Folders(f);
            if (f >= 0)
                stateRows.push_back(f);
        }
        std::vector<std::unique_ptr<TbsShellFolder>> sorted;
        sorted.reserve(FFolders.size());
        for (size_t i : order)
            sorted.push_back(std::move(FFolders[i]));
        FFolders = std::move(sorted);
        if (HandleAllocated() && (!selected.empty() || focused)) {
            // The rows that had a state lose it (one by one: the control's "every row" walks them all).
            LVITEMW clear{};
            clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            for (int i : stateRows)
                SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&clear));
            for (int i = 0; i < static_cast<int>(FFolders.size()); ++i) {
                TbsShellFolder* node = FFolders[static_cast<size_t>(i)].get();
                LVITEMW state{};
                state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                if (selected.count(node))
                    state.state |= LVIS_SELECTED;
                if (node == focused)
                    state.state |= LVIS_FOCUSED;
                if (state.state)
                    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
            }
        }
    }
    FListedBacklog.clear();
    FBacklogNext = 0;
    FListingEnded = false;
    FListingOrder.clear();
    FListedSerials.clear();
    SetRowCount(static_cast<int>(FFolders.size()));  // the rows moved: none may come from the cache
    if (FColumnSortPending) {
        // The column clicked while the list was not complete. Its failure has no click to go back to: it is reported.
        FColumnSortPending = false;
        try {
            SortFolders(true);
        } catch (...) {
            ReportCaught("TbsCustomShellListView: a column sort after the listing");
        }
        SetRowCount(static_cast<int>(FFolders.size()));
    }
    ApplyListColumnWidth();
    if (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon)
        RelayoutItems();
    if (FRestoreIndex >= 0 && FRestoreIndex < Items()->Count())
        SetItemIndex(FRestoreIndex);
    FRestoreIndex = -1;
    StartThumbnailThreads();
    if (OnListed)
        OnListed(this);
}

void TbsCustomShellListView::ApplyListColumnWidth() {
    // The control's own width (from its own measure of every label) leaves the view's drawing of the widest name
    // a few pixels short; a list style chosen later gets this one too.
    if (ViewStyle() == vsList && !FFolders.empty() && FWidestName > 0 && HandleAllocated())
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, 0,
                     MAKELPARAM(FWidestName + ::GetSystemMetrics(SM_CXSMICON) + kListColumnPaddings, 0));
}

void TbsCustomShellListView::SetRowCount(int Count) {
    // One count for the control (each costs it its scroll bars) and the class library's cached row, without a jump
    // back to the focused row; the rows moved, so all repaint.
    if (Items()->Count() == 0 && Count > kFirstRows) {
        ShowRowCount(kFirstRows);
        FMeasurePending = true;
    }
    // A measure still waiting for its message is done first, while the control holds only the first rows.
    if (FMeasurePending) {
        FMeasurePending = false;
        MeasureFirstRows();
    }
    ShowRowCount(Count);
    if (HandleAllocated())
        Invalidate();
}

void TbsCustomShellListView::ShowRowCount(int Count) {
    const int before = Items()->Count();
    Items()->SetCountAtEnd(Count);
    // The icon styles keep a place for every row and give rows added at the end none (they would all lie on the
    // first one, and every paint would draw them all): they are placed at once.
    if (Count > before && (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon)) {
        AnswerSentMessages();  // each step lays out every row of a large folder
        RelayoutItems();
    }
}

void TbsCustomShellListView::MeasureFirstRows() {
    // The control measures every row's label (and in the icon styles places every row) at its first paint with
    // rows: for twenty thousand rows a second. Printed once, into one pixel, while it holds only its first rows, it
    // measures those; the list style's column width is the view's own anyway.
    if (!HandleAllocated() || Items()->Count() == 0)
        return;
    TMemoryDC dc;
    TGdiBitmap pixel(::CreateCompatibleBitmap(dc, 1, 1));
    dc.Select(pixel.Get());
    SendMessageW(Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    dc.RestoreBitmap();
}

void TbsCustomShellListView::PostFollowCount() {
    if (!HandleAllocated()) {
        ShowRowCount(static_cast<int>(FFolders.size()));
        return;
    }
    FCountPost.Post(Handle());
}

void TbsCustomShellListView::FollowListedCount() {
    // One step a message: each count costs the control its scroll bars, the first paint's measure its first rows,
    // and the first skinned bar shown resizes it.
    const int listed = static_cast<int>(FFolders.size());
    if (FMeasurePending) {
        FMeasurePending = false;
        MeasureFirstRows();
    } else if (Listing() && Items()->Count() == 0 && listed > 0) {
        ShowRowCount(std::min(listed, kFirstRows));
        FMeasurePending = true;
    } else if (Listing() && Items()->Count() < listed) {
        // The rows before keep their content: only new rows on screen repaint.
        ShowRowCount(listed);
    } else {
        UpDateScrollBars();
        return;
    }
    PostFollowCount();
}

void TbsCustomShellListView::StartThumbnailThreads() {
    if (!IsThumbnailView() || FFolders.empty())
        return;
    FThumbnailsStopped = false;
    const int n = ThumbnailThreadCount(static_cast<int>(FFolders.size()));
    FThumbSize = SIZE{FThumbnailOptions->Width(), FThumbnailOptions->Height()};
    for (bool iconOnly : {false, true})
        for (int k = 0; k < n; ++k) {
            FThumbsThreadList.push_back(std::make_unique<TbsThumbnailsThread>(this, iconOnly, n, k, FIsVistaOrLater));
            FThumbsThreadList.back()->Start();
        }
}

// ---- Columns ----------------------------------------------------------------------------------------------------------
void TbsCustomShellListView::EnumColumns() {
    if (!FRootFolder || !FRootFolder->ShellFolder() || !HandleAllocated())
        return;
    std::vector<std::wstring> captions;
    std::vector<std::pair<int, int>> looks;  // alignment, characters
    FRootFolder->SetViewHandle(Handle());
    auto width = [this](int chars, bool first) {
        const TClientDC dc(Handle());
        const TSelectObjectGuard font(dc, Font()->Handle());
        SIZE s{};
        ::GetTextExtentPoint32W(dc, first ? L"A1" : L"W", first ? 2 : 1, &s);
        return chars * s.cx;
    };
    auto add = [&](const std::wstring& caption, int fmt, int chars) {
        if (caption.empty() || std::find(captions.begin(), captions.end(), caption) != captions.end())
            return;
        captions.push_back(caption);
        looks.emplace_back(fmt, chars);
    };
    if (IShellFolder2* f2 = FRootFolder->ShellFolder2()) {
        bool seenDefault = false;
        for (UINT i = 0;; ++i) {
            SHELLDETAILS d{};
            if (FAILED(f2->GetDetailsOf(nullptr, i, &d)))
                break;
            SHCOLSTATEF state = 0;
            f2->GetDefaultColumnState(i, &state);
            const bool on = (state & SHCOLSTATE_ONBYDEFAULT) != 0;
            if (on)
                seenDefault = true;
            else if (seenDefault)
                break;
            add(StrRetToString(nullptr, d.str), d.fmt & 3, d.cxChar);
        }
    } else if (IShellDetails* sd = FRootFolder->ShellDetails()) {
        for (UINT i = 0;; ++i) {
            SHELLDETAILS d{};
            if (FAILED(sd->GetDetailsOf(nullptr, i, &d)))
                break;
            const std::wstring c = StrRetToString(nullptr, d.str);
            if (std::find(captions.begin(), captions.end(), c) != captions.end())
                break;
            add(c, d.fmt & 3, d.cxChar);
        }
    } else {
        auto text = [this](const wchar_t* key, const wchar_t* fallback) {
            std::wstring s = SkinData() && SkinData()->ResourceStrData() ? SkinData()->ResourceStrData()->GetResStr(key)
                                                                     : std::wstring();
            return s.empty() ? std::wstring(fallback) : s;
        };
        add(text(L"FLV_NAME", L"Name"), 0, 25);
        if (FRootFolder->Properties().Contains(fpFileSystem)) {
            add(text(L"FLV_SIZE", L"Size"), 1, 10);
            add(text(L"FLV_TYPE", L"Type"), 0, 10);
            add(text(L"FLV_MODIFIED", L"Modified"), 0, 14);
        }
    }
    const TAlignment aligns[] = {taLeftJustify, taRightJustify, taCenter, taLeftJustify};
    // Each column added or sized would have the control draw the whole list again.
    const TQuietLayout quiet(this);
    if (Columns()->Count() != static_cast<int>(captions.size()))
        Columns()->Clear();
    for (size_t i = 0; i < captions.size(); ++i) {
        TListColumn* c = static_cast<int>(i) < Columns()->Count() ? Columns()->Items(static_cast<int>(i))
                                                                   : Columns()->Add();
        c->SetCaption(captions[i]);
        // The control keeps its first column left-aligned whatever the shell says; the header follows it.
        c->SetAlignment(i == 0 ? taLeftJustify : aligns[looks[i].first & 3]);
        c->SetWidth(width(looks[i].second, i == 0));
    }
}

void TbsCustomShellListView::SortByColumn(int Column) {
    if (Columns()->Count() < 4 && Column != 0)
        return;
    FOldSortColumn = FSortColumn;
    FSortColumn = Column;
    if (FSortColumn == FOldSortColumn && FOldSortColumn != -1)
        FSortDirection = !FSortDirection;
    else
        FSortDirection = false;
    if (Listing()) {
        FColumnSortPending = true;  // sorted when the list is complete
        return;
    }
    ClearThreads();
    Items()->BeginUpdate();
    try {
        SortFolders(true);
    } catch (...) {
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
    SetRowCount(static_cast<int>(FFolders.size()));  // the rows moved: none may come from the cache
}

void TbsCustomShellListView::ColClick(TListColumn* Column) {
    TbsSkinCustomListView::ColClick(Column);
    SortByColumn(Column->Index());
}

// ---- Owner data ---------------------------------------------------------------------------------------------------------
bool TbsCustomShellListView::OwnerDataFetch(TListItem* Item) {
    if (FStopFetch.load())
        return false;
    TbsShellFolder* node = Folders(Item->Index());
    if (!node || Item->Index() >= Items()->Count())
        return false;
    const UINT fields = OwnerDataFields();
    // The one row the control measures for the rows' width stands for the widest name.
    if (FMeasureStandIn >= 0 && Item->Index() == 0 && fields == LVIF_TEXT)
        node = Folders(FMeasureStandIn);
    Item->SetCaption(node->DisplayName());
    // The system icon may take the shell long to find (it can read the item): only for rows the system draws, and
    // found by the icon worker.
    if (!IsThumbnailView() && (fields & LVIF_IMAGE))
        Item->SetImageIndex(RowIcon(node, Item->Index()));
    if (ViewStyle() == vsReport && (fields & LVIF_TEXT)) {
        const int count = Columns()->Count();
        node->LoadColumnDetails(FRootFolder.get(), Handle(), count);
        Item->SubItems()->Clear();
        for (int c = 1; c < count; ++c)
            Item->SubItems()->Add(node->GetDetails(c));
    }
    return TbsSkinCustomListView::OwnerDataFetch(Item) || true;
}

int TbsCustomShellListView::OwnerDataFind(const std::wstring& Text, int Start, bool Wrap) {
    // The rows the control has (while a folder is listed it may not have every node yet).
    const int n = std::min(static_cast<int>(FFolders.size()), Items()->Count());
    if (Start < 0)  // "from the beginning", as some versions of the control pass it
        Start = 0;
    if (Start >= n)
        return -1;
    auto upper = [](std::wstring s) {
        if (!s.empty())
            ::CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
        return s;
    };
    const std::wstring key = upper(Text);
    int i = Start;
    for (int visited = 0; visited < n; ++visited) {
        if (upper(FFolders[static_cast<size_t>(i)]->DisplayName()).compare(0, key.size(), key) == 0)
            return i;
        if (++i >= n) {
            if (!Wrap)
                return -1;
            i = 0;
        }
    }
    return -1;
}

// ---- Thumbnails ---------------------------------------------------------------------------------------------------------
bool TbsCustomShellListView::IsThumbnailView() const {
    return FIsVistaOrLater && ViewStyle() == vsIcon && FThumbnailOptions->Enabled();
}

int TbsCustomShellListView::WidestShownRow(int Rows) {
    for (int i = 0; i < Rows; ++i)
        if (FFolders[static_cast<size_t>(i)].get() == FWidestNode)
            return i;
    // While a folder fills the widest name listed may not be shown yet: the widest of the rows shown, measured as
    // the control measures them.
    const TClientDC dc(Handle());
    if (!dc.Get())
        return -1;
    const TSelectObjectGuard font(dc, Font()->Handle());
    int widest = -1, width = -1;
    for (int i = 0; i < Rows; ++i) {
        const std::wstring& name = FFolders[static_cast<size_t>(i)]->DisplayName();
        SIZE size{};
        if (::GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size) && size.cx > width) {
            width = size.cx;
            widest = i;
        }
    }
    return widest;
}

bool TbsCustomShellListView::ImagesDifferFromSystem() {
    if (SmallImages() || LargeImages())
        return true;
    for (const auto& [kind, list] : {std::pair{LVSIL_SMALL, FSmallImages}, std::pair{LVSIL_NORMAL, FLargeImages}})
        if (list && reinterpret_cast<HIMAGELIST>(SendMessageW(Handle(), LVM_GETIMAGELIST, kind, 0)) != list)
            return true;
    return false;
}

void TbsCustomShellListView::ApplySystemImages() {
    if (!HandleAllocated())
        return;
    // A list given again costs the control a measure of every row's label (list and small-icon styles): only one it
    // does not hold yet is given.
    for (const auto& [kind, list] : {std::pair{LVSIL_SMALL, FSmallImages}, std::pair{LVSIL_NORMAL, FLargeImages}})
        if (list && reinterpret_cast<HIMAGELIST>(SendMessageW(Handle(), LVM_GETIMAGELIST, kind, 0)) != list)
            SendMessageW(Handle(), LVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list));
}

void TbsCustomShellListView::UpdateThumbnails() {
    SetDoubleBuffered(true);
    if (IsThumbnailView()) {
        FIsThumbnailView = true;
        OnDrawItemImage = [this](TListItem* I, TCanvas* C, const TRect& R) { DrawThumbnailImage(I, C, R); };
        FTempThumbnailImages =
            std::make_unique<TCustomImageList>(nullptr, FThumbnailOptions->Width(), FThumbnailOptions->Height());
        SetLargeImages(FTempThumbnailImages.get());
        if (!DrawSkin())
            SetDrawSkin(true);
        if (FThumbnailsStopped && !Listing())
            StartThumbnailThreads();
        RelayoutItems();
        return;
    }
    // The threads work for the thumbnail view alone: left, it stops them (they would take the processor from the view
    // shown now and have its rows redrawn for pictures it does not show).
    if (FIsThumbnailView && StopThumbnailThreads())
        FThumbnailsStopped = true;
    FIsThumbnailView = false;
    OnDrawItemImage = nullptr;
    auto images = [this] {
        if (SmallImages())
            SetSmallImages(nullptr);
        if (LargeImages())
            SetLargeImages(nullptr);
        FTempThumbnailImages.reset();
        ApplySystemImages();
    };
    // Image lists given in the list and small-icon styles cost the control a measure of every row's label.
    const bool measures = ViewStyle() == vsList || ViewStyle() == vsSmallIcon;
    if (!measures || !HandleAllocated() || !ImagesDifferFromSystem() || !MeasuringWidest(images))
        images();
    // The control measured the rows for the image lists: the list style gets its own width back.
    if (!Listing())
        ApplyListColumnWidth();
    RelayoutItems();
}

void TbsCustomShellListView::OnThumbnailOptionsEnabledChange() {
    FThumbnailsStopped = false;  // the listing that follows starts the threads at its end
    // Each step lays out or reads every row of a large folder: other programs are answered between them.
    if (FThumbnailOptions->Enabled() && ViewStyle() != vsIcon) {
        SetViewStyle(vsIcon);
        AnswerSentMessages();
    }
    UpdateThumbnails();
    AnswerSentMessages();
    RootChanged();
}

void TbsCustomShellListView::OnThumbnailOptionsChange() {
    FThumbnailsStopped = false;  // the listing that follows starts the threads at its end
    UpdateThumbnails();
    RootChanged();
}

void TbsCustomShellListView::UpdateThumbnail(TbsShellFolder* Node) {
    const TbsThumbnailState state = Node->ThumbnailState();
    // Taken over from the thread that loaded it: deleted here once copied.
    TGdiBitmap source;
    TbsThumbnailStateItem mark = bsthmbThumbnailLoaded;
    if (Node->FThumbnailHBitmap.Peek() && !state.Contains(bsthmbThumbnailLoaded)) {
        source = Node->FThumbnailHBitmap.Take();
    } else if (Node->FIconHBitmap.Peek() && state.Empty()) {
        source = Node->FIconHBitmap.Take();
        mark = bsthmbIconLoaded;
    }
    if (!source)
        return;
    BITMAP info{};
    ::GetObjectW(source.Get(), sizeof(info), &info);
    TbsBitmap* picture = Node->Thumbnail();
    picture->AlphaBlend = true;
    picture->SetSize(info.bmWidth, std::abs(info.bmHeight));
    if (!picture->Empty()) {
        picture->SetAlpha(0);
        TMemoryDC dc(picture->DC());
        dc.Select(source.Get());
        ::BitBlt(picture->DC(), 0, 0, picture->Width(), picture->Height(), dc, 0, 0, SRCCOPY);
        // A picture without any alpha is opaque.
        bool anyAlpha = false;
        for (int y = 0; y < picture->Height() && !anyAlpha; ++y)
            for (int x = 0; x < picture->Width(); ++x)
                if (picture->GetPixel(x, y) >> 24) {
                    anyAlpha = true;
                    break;
                }
        if (!anyAlpha) {
            picture->SetAlpha(255);
            picture->AlphaBlend = false;
        }
    }
    Node->IncludeThumbnailState(mark);
}

void TbsCustomShellListView::DrawThumbnailImage(TListItem* Item, TCanvas* ACanvas, const TRect& ARect) {
    if (FStopFetch.load() || !FIsVistaOrLater)
        return;
    TbsShellFolder* node = Folders(Item->Index());
    if (!node)
        return;
    UpdateThumbnail(node);
    TbsBitmap* picture = node->Thumbnail();
    if (Item->Selected() && FThumbnailOptions->DrawSelectionFrame()) {
        TColor frame = clHighlight;
        if (SkinData() && !SkinData()->Empty)
            frame = static_cast<TColor>(SkinData()->SkinColors()->cHighLight);
        RECT r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
        ::FrameRect(ACanvas->Handle(), &r, SolidBrush(ColorToRGB(frame) & 0xFFFFFF).Get());
    }
    if (picture->Empty() || picture->Width() == 0) {
        // No picture (yet, or none to be had): the item's large shell icon, centred in the cell.
        int index = node->FThumbnailIndex.load();
        if (index < 0)
            index = RowIcon(node, Item->Index());
        if (index < 0 || !FLargeImages)
            return;
        int w = 32, h = 32;
        ::ImageList_GetIconSize(FLargeImages, &w, &h);
        ::ImageList_Draw(FLargeImages, index, ACanvas->Handle(), ARect.Left + ARect.Width() / 2 - w / 2,
                         ARect.Top + ARect.Height() / 2 - h / 2, ILD_TRANSPARENT);
        return;
    }
    const int x = ARect.Left + ARect.Width() / 2 - picture->Width() / 2;
    const int y = ARect.Top + ARect.Height() / 2 - picture->Height() / 2;
    if (picture->AlphaBlend) {
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::GdiAlphaBlend(ACanvas->Handle(), x, y, picture->Width(), picture->Height(), picture->DC(), 0, 0,
                        picture->Width(), picture->Height(), bf);
    } else {
        ::BitBlt(ACanvas->Handle(), x, y, picture->Width(), picture->Height(), picture->DC(), 0, 0, SRCCOPY);
    }
}

void TbsCustomShellListView::NewAdvancedDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                                 TCustomDrawStage Stage, bool& DefaultDraw) {
    if (FStopFetch.load() || !Item || Item->Index() >= static_cast<int>(FFolders.size()))
        return;
    TbsSkinCustomListView::NewAdvancedDrawItem(Sender, Item, State, Stage, DefaultDraw);
}

// ---- Input --------------------------------------------------------------------------------------------------------------
void TbsCustomShellListView::OpenFolder(TbsShellFolder* Node) {
    TbsPidl full(CopyPIDL(Node->AbsoluteID()));
    SetPathFromID(full.get());
}

void TbsCustomShellListView::KeyDown(WORD& Key, TShiftState Shift) {
    TbsSkinCustomListView::KeyDown(Key, Shift);
    if (!FAutoNavigate)
        return;
    if (Key == VK_BACK) {
        if (!HandleAllocated() || !SendMessageW(Handle(), LVM_GETEDITCONTROL, 0, 0))
            Back();
    } else if (Key == VK_RETURN) {
        TbsShellFolder* node = SelectedFolder();
        if (Shift.Contains(ssAlt)) {
            if (node)
                RunContextMenuVerb(node, "properties");
            Key = 0;
        } else if (node && node->IsFolder()) {
            OpenFolder(node);
        }
    } else if (Key == VK_F5) {
        Refresh();
    }
}

void TbsCustomShellListView::DblClick() {
    if (FAutoNavigate)
        if (TbsShellFolder* node = SelectedFolder(); node && node->IsFolder())
            OpenFolder(node);
    TbsSkinCustomListView::DblClick();
}

void TbsCustomShellListView::DoContextPopup(TPoint MousePos, bool& Handled) {
    TbsShellFolder* node = SelectedFolder();
    if (FAutoContext && node) {
        ShowShellContextMenu(this, node, MousePos.X, MousePos.Y);
        Handled = true;
        Refresh();
        return;
    }
    TbsSkinCustomListView::DoContextPopup(MousePos, Handled);
}

void TbsCustomShellListView::EditText() {
    if (HandleAllocated() && ItemIndex() >= 0)
        SendMessageW(Handle(), LVM_EDITLABELW, static_cast<WPARAM>(ItemIndex()), 0);
}

void TbsCustomShellListView::Edit(int Index, const std::wstring& Caption) {
    TbsShellFolder* node = Folders(Index);
    if (Caption.empty() || !node)
        return;
    node->Rename(Caption);
    UpdateItems(Index, Index);
    if (FTreeView)
        FTreeView->RefreshSelectedNode();
}

void TbsCustomShellListView::ExecuteCommand(const std::wstring& Verb, bool& Handled) {
    if (CompareText(Verb, L"rename") == 0) {
        EditText();
        Handled = true;
    } else if (CompareText(Verb, L"open") == 0) {
        wchar_t buf[MAX_PATH + 1] = {};
        ::GetCurrentDirectoryW(MAX_PATH, buf);
        FSavePath = buf;
        if (TbsShellFolder* node = SelectedFolder()) {
            std::wstring path = node->PathName();
            const size_t slash = path.find_last_of(L'\\');
            if (slash != std::wstring::npos)
                ::SetCurrentDirectoryW(path.substr(0, slash + 1).c_str());
        }
    }
}

void TbsCustomShellListView::CommandCompleted(const std::wstring& Verb, bool Succeeded) {
    // The folder "open" changed goes back whether the verb ran or not.
    if (CompareText(Verb, L"open") == 0 && !FSavePath.empty()) {
        ::SetCurrentDirectoryW(FSavePath.c_str());
        FSavePath.clear();
    }
    if (Succeeded && (CompareText(Verb, L"delete") == 0 || CompareText(Verb, L"paste") == 0))
        Refresh();
}

std::wstring TbsCustomShellListView::GetSelectedFile() {
    TbsShellFolder* node = SelectedFolder();
    return node && !node->IsFolder() ? node->FullObjectName() : std::wstring();
}

void TbsCustomShellListView::GetSelectedFiles(TStrings* Files) {
    Files->Clear();
    if (!HandleAllocated())
        return;
    int i = -1;
    while ((i = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0)
        if (TbsShellFolder* node = Folders(i); node && !node->IsFolder())
            Files->Add(node->FullObjectName());
}

std::wstring TbsCustomShellListView::GetSelectedPath() {
    int major = 0, minor = 0;
    SystemVersion(major, minor);
    if (!CheckWXP(major, minor) || !FRootFolder || !FRootFolder->Parent())
        return Path();
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    std::wstring name = desktop ? GetDisplayName(desktop.Get(), FRootFolder->AbsoluteID(), SHGDN_FORPARSING)
                                : std::wstring();
    struct Library {
        const wchar_t* Name;
        int Csidl;
    };
    const Library libraries[] = {{L"Documents.library-ms", CSIDL_PERSONAL},
                                 {L"Videos.library-ms", CSIDL_MYVIDEO},
                                 {L"Pictures.library-ms", CSIDL_MYPICTURES},
                                 {L"Music.library-ms", CSIDL_MYMUSIC}};
    for (const Library& l : libraries)
        if (name.find(l.Name) != std::wstring::npos) {
            wchar_t path[MAX_PATH + 1] = {};
            if (::SHGetSpecialFolderPathW(nullptr, path, l.Csidl, FALSE))
                name = path;
            break;
        }
    return name.find(L"::{") != std::wstring::npos ? std::wstring() : name;
}

// ---- Window -------------------------------------------------------------------------------------------------------------
void TbsCustomShellListView::WndProc(TMessage& Message) {
    PassContextMenuMessage(Message.Msg, Message.WParam, Message.LParam);
    switch (Message.Msg) {
        case CM_TAKELISTED:
            FTakePost.Queued = false;
            TakeListed();
            Message.Result = 0;
            return;
        case CM_LISTEDCOUNT:
            FCountPost.Queued = false;
            FollowListedCount();
            Message.Result = 0;
            return;
        case WM_NCDESTROY:
            // What was posted to the window dies with it: the next post must go out.
            FTakePost.Queued = false;
            FCountPost.Queued = false;
            break;
        case CN_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
            if (hdr->code == LVN_ODFINDITEMW) {
                auto* f = reinterpret_cast<NMLVFINDITEMW*>(hdr);
                Message.Result = -1;
                if ((f->lvfi.flags & (LVFI_PARTIAL | LVFI_STRING)) && f->lvfi.psz)
                    Message.Result = OwnerDataFind(f->lvfi.psz, f->iStart, (f->lvfi.flags & LVFI_WRAP) != 0);
                return;
            }
            if (hdr->code == LVN_ITEMCHANGED && FRestoringState) {
                Message.Result = 0;  // the states the rows had before a style change, given back: no change
                return;
            }
            if (hdr->code == LVN_BEGINLABELEDITW) {
                Message.Result = 0;
                return;
            }
            if (hdr->code == LVN_ENDLABELEDITW) {
                auto* d = reinterpret_cast<NMLVDISPINFOW*>(hdr);
                Message.Result = 0;
                if (d->item.pszText)
                    Edit(d->item.iItem, d->item.pszText);
                return;
            }
            break;
        }
        default:
            break;
    }
    TbsSkinCustomListView::WndProc(Message);
}

void TbsCustomShellListView::CreateWnd() {
    TbsSkinCustomListView::CreateWnd();
    FThumbWindow.store(Handle());
    UpdateThumbnails();
    if (!FRootLoaded)
        CreateRoot();
    RootChanged();
}

void TbsCustomShellListView::DestroyWnd() {
    ClearThreads();
    FThumbWindow.store(nullptr);
    ClearItems();
    TbsSkinCustomListView::DestroyWnd();
}

void TbsCustomShellListView::Loaded() {
    TbsSkinCustomListView::Loaded();
    if (!IsThumbnailView())
        Populate();
    SetAutoRefresh(FAutoRefresh);
}
