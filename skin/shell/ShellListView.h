// TbsCustomShellListView, TbsSkinFileListView: a skinned list view in owner-data mode over the nodes of one shell
// folder (folders first, then the files a mask lets through), with the shell's columns or a file-system fallback,
// column sorts, thumbnails fetched by background threads, keyboard navigation, rename in place and the shell's
// context menu. It can be linked to a shell combo box and a shell tree view so that all show one folder; a linked
// control drives the view through TreeUpdate, and a guard keeps the two from feeding each other.
// A folder is listed by a worker (TbsShellListThread): the items show as they come and are sorted once at the end;
// Listing() is true until then, and OnListed fires when the list is complete. The rows' system icons are found by a
// worker too (TbsShellIconThread): a row shows the generic folder or file icon until its own arrives.
// GUI thread, except what the thumbnail threads read through IbsThumbnailHost.
// Index: TbsThumbnailOptions, IbsShellTreeLink, ParseShellPath, TAddFolderEvent, TbsCustomShellListView,
// TbsSkinFileListView.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "skin/shell/ShellChange.h"
#include "skin/shell/ShellContextMenu.h"
#include "skin/shell/ShellFolder.h"
#include "skin/shell/ShellIcons.h"
#include "skin/shell/ShellListing.h"
#include "skin/shell/ShellThumbnails.h"
#include "skin/views/SkinListView.h"

class TbsCustomShellComboBox;
class TbsCustomShellListView;

class TbsThumbnailOptions : public TPersistent {
  public:
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    bool DrawSelectionFrame() const { return FDrawSelectionFrame; }
    void SetDrawSelectionFrame(bool Value) { FDrawSelectionFrame = Value; }
    // Stores all three and fires only the enabled change.
    void SetValues(bool AEnabled, int AWidth, int AHeight);
    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnEnabledChange;

  private:
    void Changed();
    int FHeight = 96;
    bool FEnabled = false;
    int FWidth = 96;
    bool FDrawSelectionFrame = true;
};

// What a list view asks of a linked shell tree view (the tree implements it).
class IbsShellTreeLink {
  public:
    virtual ~IbsShellTreeLink() = default;
    virtual TComponent* LinkComponent() = 0;
    virtual void SetLinkedRoot(const std::wstring& Root) = 0;
    virtual void SelectLinkedFolder(LPCITEMIDLIST FullPidl) = 0;
    virtual void SetLinkedListView(TbsCustomShellListView* View) = 0;
    virtual void RefreshSelectedNode() = 0;
};

// The full list of a path as the desktop parses it; EInvalidPath "Error setting path: "%s"" when it cannot.
TbsPidl ParseShellPath(const std::wstring& Path);

using TAddFolderEvent = std::function<void(TObject* Sender, TbsShellFolder* Folder, bool& CanAdd)>;

class TbsCustomShellListView : public TbsSkinCustomListView, public IShellCommandVerb, public IbsThumbnailHost {
  public:
    // Posted to the view itself: take the next portion of what the listing handed over.
    static constexpr UINT CM_TAKELISTED = WM_APP + 0x2A0;
    // Posted to the view itself: the row count and the skinned scroll bars follow the rows the listing added.
    static constexpr UINT CM_LISTEDCOUNT = WM_APP + 0x2A1;

    explicit TbsCustomShellListView(TComponent* AOwner);
    ~TbsCustomShellListView() override;

    TbsThumbnailOptions* ThumbnailOptions() { return FThumbnailOptions.get(); }
    bool AutoContextMenus() const { return FAutoContext; }
    void SetAutoContextMenus(bool Value) { FAutoContext = Value; }
    bool AutoRefresh() const { return FAutoRefresh; }
    void SetAutoRefresh(bool Value);
    bool AutoNavigate() const { return FAutoNavigate; }
    void SetAutoNavigate(bool Value) { FAutoNavigate = Value; }
    TShellObjectTypes ObjectTypes() const { return FObjectTypes; }
    void SetObjectTypes(TShellObjectTypes Value);
    const std::wstring& Root() const { return FRoot; }
    void SetRoot(const std::wstring& Value);
    void SetRootDirectly(const std::wstring& Value);
    const std::wstring& Mask() const { return FMask; }
    void SetMask(const std::wstring& Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TbsCustomShellComboBox* ShellComboBox() const { return FComboBox; }
    void SetComboBox(TbsCustomShellComboBox* Value);
    IbsShellTreeLink* ShellTreeView() const { return FTreeView; }
    void SetTreeView(IbsShellTreeLink* Value);
    TbsShellChangeNotifier* Notifier() const { return FNotifier; }
    void SetViewStyle(TViewStyle Value);

    std::wstring Path() const;
    // Raises EInvalidPath "Error setting path: "%s"" when the desktop cannot parse the text.
    void SetPath(const std::wstring& Value);
    int FolderCount() const { return static_cast<int>(FFolders.size()); }
    TbsShellFolder* Folders(int Index) const;
    TbsShellFolder* RootFolder() const { return FRootFolder.get(); }
    TbsShellFolder* SelectedFolder();
    std::wstring GetSelectedFile();
    void GetSelectedFiles(TStrings* Files);
    std::wstring GetSelectedPath();
    // Up one level; the desktop stays the desktop.
    void Back();
    void Refresh();
    void UpdateThumbnails();
    bool IsThumbnailView() const;
    int RunningThreadCount() const { return static_cast<int>(FThumbsThreadList.size()); }
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDirection; }

    // Opens the folder of a full list (nothing while updating or when it is shown already).
    void SetPathFromID(LPCITEMIDLIST FullPidl);
    // A linked control's folder change.
    void TreeUpdate(LPCITEMIDLIST FullPidl);
    void CreateRoot();
    void RootChanged();
    // Starts listing the root folder (the items come later; a small folder is usually in when this returns).
    virtual void Populate();
    // A listing is under way: the list is not complete (nor sorted) yet.
    bool Listing() const { return FListing != nullptr; }
    // Sorts by a column as a header click does.
    void SortByColumn(int Column);

    // IShellCommandVerb.
    void ExecuteCommand(const std::wstring& Verb, bool& Handled) override;
    void CommandCompleted(const std::wstring& Verb, bool Succeeded) override;

    // IbsThumbnailHost (read from the thumbnail threads).
    int ThumbnailNodeCount() const override { return static_cast<int>(FFolders.size()); }
    TbsShellFolder* ThumbnailNode(int Index) const override;
    bool StopFetch() const override { return FStopFetch.load(); }
    SIZE ThumbnailSize() const override { return FThumbSize; }
    HWND ThumbnailWindow() const override { return FThumbWindow.load(); }

    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    TAddFolderEvent OnAddFolder;
    TNotifyEvent OnPathChanged;
    // A listing has ended: every item is in the list, in its order.
    TNotifyEvent OnListed;

  protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    bool OwnerDataFetch(TListItem* Item) override;
    void ColClick(TListColumn* Column) override;
    void DblClick() override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void NewAdvancedDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                             TCustomDrawStage Stage, bool& DefaultDraw) override;

  private:
    // Stops the thumbnail threads (waiting for them) and lets a running listing go (not waiting for it).
    void ClearThreads();
    // Stops the thumbnail threads and waits for them; true when one was still at work.
    bool StopThumbnailThreads();
    void CancelListing();
    // Takes what the listing handed over, a portion at a time (the rest follows from a posted message).
    void TakeListed();
    // A portion in a message of its own.
    void PostTakeListed();
    void FinishListing(std::vector<int> Order);
    void StartThumbnailThreads();
    // The system icon a row shows: the node's own once known, else the generic one while the icon worker is asked.
    int RowIcon(TbsShellFolder* Node, int Row);
    // Takes the icon worker's answers and redraws their rows.
    void TakeIcons();
    // Lets the icon worker go (not waiting for it): the nodes it was asked about are about to go.
    void CancelIcons();
    // The row count for the control and the class library (which then drops its cached row); the rows repaint.
    void SetRowCount(int Count);
    // A complete list turned to the list or small-icon style with the control measuring one row, the widest
    // (false: not done, the plain style change is to be made).
    bool ChangeStyleMeasuringWidest(TViewStyle Value);
    // Change, which has the control measure every row's label, made while it holds one row standing for the widest
    // name; its rows, selection, focus and scroll positions back afterwards (false: not done, nothing changed).
    bool MeasuringWidest(const std::function<void()>& Change);
    // The row of the widest name among the first Rows (-1: none).
    int WidestShownRow(int Rows);
    // The control holds other image lists than the system's.
    bool ImagesDifferFromSystem();
    // The control's row count grown or cut at the end (rows added in the icon styles placed at once).
    void ShowRowCount(int Count);
    // While a listing grows: the control's row count follows the nodes from posted messages, one step each
    // (FollowListedCount): the first rows, their measure, the rest, the skinned bars.
    void PostFollowCount();
    void FollowListedCount();
    // The control's first paint with rows, done into one pixel while it holds only its first rows.
    void MeasureFirstRows();
    // List style: the one column as wide as the widest name listed, its icon and the paddings.
    void ApplyListColumnWidth();
    void ClearItems();
    void EnumColumns();
    void SynchPaths();
    void UpdateThumbnail(TbsShellFolder* Node);
    void DrawThumbnailImage(TListItem* Item, TCanvas* ACanvas, const TRect& ARect);
    void EditText();
    void Edit(int Index, const std::wstring& Caption);
    int OwnerDataFind(const std::wstring& Text, int Start, bool Wrap);
    void OpenFolder(TbsShellFolder* Node);
    void SetFolderFromPIDL(LPCITEMIDLIST FullPidl);
    void SortFolders(bool ColumnSort);
    void ApplySystemImages();
    void OnThumbnailOptionsChange();
    void OnThumbnailOptionsEnabledChange();

    std::unique_ptr<TbsThumbnailOptions> FThumbnailOptions;
    bool FIsThumbnailView = false;
    // The thumbnail view was left before its threads were done: shown again without a new listing, it restarts them.
    bool FThumbnailsStopped = false;
    std::unique_ptr<TCustomImageList> FTempThumbnailImages;
    bool FIsVistaOrLater = false;
    std::atomic<bool> FStopFetch{false};
    int FOldSortColumn = -1, FSortColumn = -1;
    bool FSortDirection = false;
    bool FRootLoaded = false;
    std::wstring FOldRoot, FRoot = L"rfDesktop";
    std::unique_ptr<TbsShellFolder> FRootFolder;
    bool FAutoContext = true;
    bool FAutoRefresh = false;
    bool FAutoNavigate = true;
    bool FSorted = true;
    bool FUpdating = false;
    TShellObjectTypes FObjectTypes{otFolders, otNonFolders};
    HIMAGELIST FLargeImages = nullptr, FSmallImages = nullptr;  // the system's, never freed
    std::vector<std::unique_ptr<TbsShellFolder>> FFolders;
    IbsShellTreeLink* FTreeView = nullptr;          // borrowed, cleared by Notification
    TbsCustomShellComboBox* FComboBox = nullptr;    // borrowed, cleared by Notification
    TbsShellChangeNotifier* FNotifier = nullptr;    // owned sub-component while AutoRefresh is on
    bool FSettingRoot = false;
    std::wstring FSavePath;
    std::wstring FMask = L"*.*|*.*";
    std::vector<std::unique_ptr<TbsThumbnailsThread>> FThumbsThreadList;
    // The listing under way (nullptr when none): what its worker hands over, and what the view took so far.
    std::shared_ptr<TbsListingShare> FListing;
    std::vector<TbsListedItem> FListedBacklog;  // taken from the share, not yet made into nodes
    size_t FBacklogNext = 0;
    bool FListingEnded = false;
    std::vector<int> FListingOrder;
    std::vector<int> FListedSerials;  // the serial of each node of FFolders while a listing runs
    // A message the view posts to its own window, at most one at a time: the flag says one is queued. It is cleared
    // when the message arrives and when the window dies, whose queued messages die with it (a window made again,
    // as the setters of MultiSelect, ShowColumnHeaders, HideSelection and ReadOnly do, gets none of them).
    struct TPostedToSelf {
        UINT Msg;
        bool Queued = false;
        // Posts the message unless one is queued already.
        void Post(HWND Window);
    };
    TPostedToSelf FTakePost{CM_TAKELISTED};
    TPostedToSelf FCountPost{CM_LISTEDCOUNT};
    bool FMeasurePending = false;
    std::uint32_t FCountShownAt = 0;  // when the listing last gave the control its row count (the seam's clock)
    int FWidestName = 0;              // list style: the widest name listed so far, in pixels
    TbsShellFolder* FWidestNode = nullptr;  // its node
    int FMeasureStandIn = -1;               // while the control measures its one row: the node that row stands for
    bool FRestoringState = false;           // the rows' states given back after a style change (no change to tell)
    int FRestoreIndex = -1;           // Refresh: the item to select again once the list is complete
    bool FColumnSortPending = false;                      // a column was clicked while the list was not complete
    // The icon worker of the nodes listed now (nullptr until a row needs an icon), and the nodes it was asked about.
    std::shared_ptr<TbsIconShare> FIcons;
    std::unordered_set<const TbsShellFolder*> FIconAsked;
    SIZE FThumbSize{96, 96};
    std::atomic<HWND> FThumbWindow{nullptr};
};

class TbsSkinFileListView : public TbsCustomShellListView {
  public:
    using TbsCustomShellListView::TbsCustomShellListView;
};
