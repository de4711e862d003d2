// The shell namespace under the shell views: one node (TbsShellFolder: a folder or a file with its identifier lists,
// interfaces, column texts and thumbnail slots), the queries the views ask of a folder, the process-wide desktop
// node, and the resolution of a view's root. GUI thread, except the picture fields that the thumbnail threads fill.
// Index: TShellObjectType(s), ShellEnumFlags, TbsShellFolderCapability(ies), TbsShellFolderProperty(ies),
// TbsThumbnailState, EInvalidPath, TbsShellFolder, TbsShellUnit, DesktopFolderItem, the queries (GetCaps ...
// ReadFindData), CreateFolderFromPIDL, ResolveRootFolder.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ComPtr.h"
#include "classlib/GdiHandles.h"
#include "classlib/SysUtils.h"
#include "classlib/Types.h"
#include "skin/shell/ShellIdList.h"

class TbsBitmap;

enum TShellObjectType { otFolders, otNonFolders, otHidden };
using TShellObjectTypes = TSet<TShellObjectType>;
// SHCONTF_FOLDERS, SHCONTF_NONFOLDERS, SHCONTF_INCLUDEHIDDEN.
DWORD ShellEnumFlags(TShellObjectTypes types);

enum TbsShellFolderCapability { fcCanCopy, fcCanDelete, fcCanLink, fcCanMove, fcCanRename, fcDropTarget, fcHasPropSheet };
using TbsShellFolderCapabilities = TSet<TbsShellFolderCapability>;
enum TbsShellFolderProperty { fpCut, fpIsLink, fpReadOnly, fpShared, fpFileSystem, fpFileSystemAncestor, fpRemovable, fpValidate };
using TbsShellFolderProperties = TSet<TbsShellFolderProperty>;
enum TbsThumbnailStateItem { bsthmbIconLoaded, bsthmbThumbnailLoaded };
using TbsThumbnailState = TSet<TbsThumbnailStateItem>;

TRELM_DECLARE_EXCEPTION(EInvalidPath, Exception);

class TbsShellFolder : public TObject {
  public:
    // Parent nullptr: the node hangs under the desktop node. Folder is the item's own folder interface (may be
    // nullptr); Pidl is copied.
    TbsShellFolder(TbsShellFolder* Parent, IShellFolder* Folder, LPCITEMIDLIST Pidl);
    ~TbsShellFolder() override;
    // A node of a listing, with what the listing already read of it on its own thread (its display name and whether
    // it is a folder); its own folder interface is bound when first asked for (most items of a list never are).
    static std::unique_ptr<TbsShellFolder> Listed(TbsShellFolder* Parent,
                                                  LPCITEMIDLIST Pidl,
                                                  std::wstring DisplayName,
                                                  bool IsFolder);

    LPITEMIDLIST AbsoluteID() const { return FFullPIDL.get(); }
    LPITEMIDLIST RelativeID() const { return FPIDL.get(); }
    TbsShellFolder* Parent() const { return FParent; }
    int Level() const { return FLevel; }
    IShellFolder* ShellFolder() const;
    IShellFolder2* ShellFolder2();
    IShellDetails* ShellDetails();
    HWND ViewHandle() const { return FViewHandle; }
    void SetViewHandle(HWND Value) { FViewHandle = Value; }

    // The parent's folder interface, the desktop's for a node without parent.
    IShellFolder* ParentShellFolder() const;
    TbsShellFolderProperties Properties() const;
    TbsShellFolderCapabilities Capabilities() const;
    bool SubFolders() const;
    // A folder the shell calls one, except ".zip" archives (any case), which count as files.
    bool IsFolder() const;
    // The parsing name: a file-system path or "::{...}" for a virtual item.
    std::wstring PathName() const;
    // The file-system path, empty when the item has none.
    std::wstring FullObjectName() const;
    // Asked once: a list view measures and draws every row by it.
    const std::wstring& DisplayName() const;
    // The name within its folder as the folder parses it ("a.wav", extension kept): one question to the parent,
    // where the path names walk the whole chain from the desktop (slow under Wine, once per item of a list).
    std::wstring ParsingName() const;
    // False without the rename capability; raises "Rename to %s failed" when the folder refuses.
    bool Rename(const std::wstring& NewName);
    // The small or large system icon index, asked once (on the calling thread: it may read the item).
    int ImageIndex(bool Large);
    // The index found so far without asking (-1 while unknown), and one found elsewhere (a view's icon worker): the
    // system image lists give an item the same index in both sizes.
    int KnownImageIndex() const { return FImageIndex >= 0 ? FImageIndex : FLargeImageIndex; }
    void SetKnownImageIndex(int Index) { FImageIndex = FLargeImageIndex = Index; }
    int ExecuteDefault();
    IUnknown* GetDetailInterface();
    // Fills the column texts 1..Count for a view whose root is Root (nothing when they are there already).
    void LoadColumnDetails(TbsShellFolder* Root, HWND ViewWindow, int Count);
    // Column from 1; raises "...: Missing call to LoadColumnDetails" before any text was loaded.
    std::wstring GetDetails(int Column) const;
    void SetDetails(int Column, const std::wstring& Text);
    bool DetailsEx() const { return FDetailsEx; }

    // The thumbnail slots: written by the thumbnail threads, read and taken over by the view on the GUI thread.
    TGdiBitmapSlot FThumbnailHBitmap;
    TGdiBitmapSlot FIconHBitmap;
    std::atomic<int> FThumbnailIndex{-1};
    std::atomic<std::uint64_t> FThumbnailStateBits{0};
    TbsThumbnailState ThumbnailState() const { return TbsThumbnailState::FromBits(FThumbnailStateBits.load()); }
    void IncludeThumbnailState(TbsThumbnailStateItem Item) { FThumbnailStateBits.fetch_or(TbsThumbnailState{Item}.Bits()); }
    void SetThumbnailState(TbsThumbnailState State) { FThumbnailStateBits.store(State.Bits()); }
    TbsBitmap* Thumbnail() const { return FThumbnail.get(); }

  private:
    TbsPidl FPIDL;
    TbsPidl FFullPIDL;
    TbsShellFolder* FParent = nullptr;
    mutable TComPtr<IShellFolder> FIShellFolder;
    mutable bool FBindOnDemand = false;  // FIShellFolder is bound at the first ShellFolder()
    std::optional<bool> FIsFolder;       // known from a listing
    TComPtr<IShellFolder2> FIShellFolder2;
    TComPtr<IShellDetails> FIShellDetails;
    IUnknown* FDetailInterface = nullptr;  // one of the two above, not counted again
    int FLevel = 0;
    HWND FViewHandle = nullptr;
    std::vector<std::wstring> FDetails;
    mutable std::optional<std::wstring> FDisplayName;
    int FImageIndex = -1;
    int FLargeImageIndex = -1;
    bool FDetailsEx = false;
    std::unique_ptr<TbsBitmap> FThumbnail;
};

// The process-wide state of the shell layer, made by one explicit start (never a static constructor): the two
// optional shell functions, the desktop node and OLE. A program or test that uses the shell views holds one
// TbsShellUnit on its GUI thread for their lifetime; a second one nests and does nothing.
class TbsShellUnit {
  public:
    TbsShellUnit();
    ~TbsShellUnit();
    TbsShellUnit(const TbsShellUnit&) = delete;
    TbsShellUnit& operator=(const TbsShellUnit&) = delete;

  private:
    bool owner_ = false;
};

// The desktop node (nullptr outside a TbsShellUnit or when the shell gives no desktop).
TbsShellFolder* DesktopFolderItem();
// The two functions bound from shell32 at start; either is nullptr where the system lacks it. Tests may replace
// them while a unit is alive.
using TSHCreateItemFromIDList = HRESULT(WINAPI*)(PCIDLIST_ABSOLUTE, REFIID, void**);
using TSHGetKnownFolderIDList = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PIDLIST_ABSOLUTE*);
extern TSHCreateItemFromIDList ShellCreateItemFromIDList;
extern TSHGetKnownFolderIDList ShellGetKnownFolderIDList;
// The folder whose CompareIDs the views' sorts use while a sort runs (GUI thread), nullptr otherwise.
extern IShellFolder* SortRootFolder;
// Sets SortRootFolder for one sort and clears it when the sort ends, also by an exception.
class TbsSortRootScope {
  public:
    explicit TbsSortRootScope(IShellFolder* Folder) { SortRootFolder = Folder; }
    ~TbsSortRootScope() { SortRootFolder = nullptr; }
    TbsSortRootScope(const TbsSortRootScope&) = delete;
    TbsSortRootScope& operator=(const TbsSortRootScope&) = delete;
};
// The sorts' item order: the low 16 bits, sign-extended, of SortRootFolder's CompareIDs (parameter 0) on two
// relative lists; 0 while no sort runs.
int SortRootCompareIDs(LPCITEMIDLIST A, LPCITEMIDLIST B);

// ---- Queries -------------------------------------------------------------------------------------------------
TComPtr<IShellFolder> DesktopShellFolder();
bool IsElement(DWORD Element, DWORD Flags);
int GetShellImage(LPCITEMIDLIST FullPidl, bool Large, bool Open);
// The same asked on a worker of its own while the calling thread answers what other threads and programs send it:
// an icon the process has not read yet takes the shell tens of milliseconds, and the first question of all makes
// the system's image lists (a tenth of a second). GUI thread.
int GetShellImageAnswering(LPCITEMIDLIST FullPidl, bool Large, bool Open);
// The system's image list of large or small icons (never freed), found the same way.
HIMAGELIST SystemImageListAnswering(bool Large);
TbsShellFolderCapabilities GetCaps(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl);
TbsShellFolderProperties GetProperties(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl);
bool GetIsFolder(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl);
bool GetHasSubFolders(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl);
bool HasEnumItems(IShellFolder* Folder, DWORD Flags);
std::wstring StrRetToString(LPCITEMIDLIST Pidl, const STRRET& Str);
std::wstring GetDisplayName(IShellFolder* Folder, LPCITEMIDLIST Pidl, DWORD Flags);
TComPtr<IShellFolder> GetItemShellFolder(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl, HWND Owner);
// The folder a full list names, bound anew in the calling thread's apartment (how a worker gets a folder: it never
// uses an interface of the GUI thread): the desktop for the empty list, nullptr when the shell gives none.
TComPtr<IShellFolder> BindFolderHere(LPCITEMIDLIST FullPidl);
TComPtr<IShellDetails> GetIShellDetails(IShellFolder* Folder, LPCITEMIDLIST Pidl, HWND Owner);
TComPtr<IShellFolder2> GetIShellFolder2(IShellFolder* Folder, LPCITEMIDLIST Pidl, HWND Owner);
bool ColumnHasSCID(IShellFolder2* Folder, int Column, SHCOLUMNID& Id);
// A node under the desktop node for a full list.
std::unique_ptr<TbsShellFolder> CreateFolderFromPIDL(LPCITEMIDLIST FullPidl);
// Resolves Root (a root folder name or a path; a bare drive "C:" becomes "C:\") into a new node, which the caller
// puts in place of its old one. On failure Root is set back to OldRoot and "Error setting path: "%s"" is raised.
std::unique_ptr<TbsShellFolder> ResolveRootFolder(const std::wstring& OldRoot, std::wstring& Root);
[[noreturn]] void RaiseFolderDetailsError(const TbsShellFolder& Node, DWORD Code);
WIN32_FIND_DATAW ReadFindData(const TbsShellFolder& Node);
// The file-system fallback's column text (1 size, 2 extension, 3 modified, 4 attributes).
std::wstring FindDataDetail(const WIN32_FIND_DATAW& Data, int Column);
