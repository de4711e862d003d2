/*
 * Wraps the shell namespace for the controls above it. Free functions bind folders and read
 * attributes, names, icons and detail columns through IShellFolder. TbsShellFolder holds one
 * item's relative and full ID lists and caches its folder binding, name, icons and detail texts. A
 * node without a parent hangs under the desktop node that the first live TbsShellUnit builds, so
 * that unit must exist before nodes are made if their full lists are to start from the desktop.
 * Attribute and name queries go through the parent's folder, and detail columns must be filled by
 * LoadColumnDetails before GetDetails reads them.
 */
#include "skin/shell/ShellFolder.h"

#include <shellapi.h>

#include <cstring>
#include <functional>

#include "classlib/ComObj.h"
#include "classlib/Forms.h"
#include "classlib/Thread.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/shell/ShellNames.h"
#include "skin/system/ControlSeam.h"

// Looked up in shell32 by the first TbsShellUnit and reset to null by its destructor; each stays
// null when the export is absent.
TSHCreateItemFromIDList ShellCreateItemFromIDList = nullptr;
TSHGetKnownFolderIDList ShellGetKnownFolderIDList = nullptr;
// The folder SortRootCompareIDs compares through; the owning TbsShellUnit's destructor clears it.
IShellFolder* SortRootFolder = nullptr;

// CompareIDs packs its signed result in the low word of the HRESULT, and the cast to short
// restores the sign: a low word of 0xFFFF gives -1. With no folder set, every pair compares equal.
int SortRootCompareIDs(LPCITEMIDLIST A, LPCITEMIDLIST B) {
    return SortRootFolder ? static_cast<short>(SortRootFolder->CompareIDs(0, A, B) & 0xFFFF) : 0;
}

namespace {

// Counts live TbsShellUnit objects; only the first one sets up and tears down the globals below.
int g_unitDepth = 0;
HMODULE g_shell32 = nullptr;
TbsShellFolder* g_desktopItem = nullptr;

// Without a Version hook this returns 0, so the callers below treat the system as below version 5
// and skip IShellFolder2.
int SystemMajorVersion() {
    int major = 0, minor = 0;
    if (ControlSeam().Version)
        ControlSeam().Version(major, minor);
    return major;
}

// One attribute query for one item; a failed call gives no attribute (the word would still hold the request).
SFGAOF Attributes(IShellFolder* folder, LPCITEMIDLIST pidl, SFGAOF request) {
    // A null folder gives no attribute, as a failed query does.
    if (!folder)
        return 0;
    SFGAOF attr = request;
    LPCITEMIDLIST items[1] = {pidl};
    if (FAILED(folder->GetAttributesOf(1, items, &attr)))
        return 0;
    return attr;
}

// The chain GetItemShellFolder and GetIShellDetails share: bind through the parent, then its UI object and view
// object, then through the desktop.
template <typename I>
TComPtr<I> BindItemInterface(IShellFolder* parent, LPCITEMIDLIST pidl, HWND owner, REFIID iid) {
    TComPtr<I> out;
    if (parent) {
        // When the direct bind fails, both the UI object and the view object are asked; the view
        // object is assigned last, so it wins when both succeed.
        if (FAILED(parent->BindToObject(pidl, nullptr, iid, reinterpret_cast<void**>(out.Put()))) || !out) {
            LPCITEMIDLIST items[1] = {pidl};
            TComPtr<I> ui;
            if (SUCCEEDED(parent->GetUIObjectOf(owner, 1, items, iid, nullptr, reinterpret_cast<void**>(ui.Put()))) && ui)
                out = std::move(ui);
            TComPtr<I> view;
            if (SUCCEEDED(parent->CreateViewObject(owner, iid, reinterpret_cast<void**>(view.Put()))) && view)
                out = std::move(view);
        }
    }
    // The desktop reads the list as relative to itself, so this fallback serves lists that start
    // at the desktop.
    if (!out) {
        TComPtr<IShellFolder> desktop = DesktopShellFolder();
        // A failed bind is reset so no half-set pointer is returned.
        if (FAILED(desktop->BindToObject(pidl, nullptr, iid, reinterpret_cast<void**>(out.Put()))))
            out.Reset();
    }
    return out;
}

}  // namespace

DWORD ShellEnumFlags(TShellObjectTypes types) { return static_cast<DWORD>(types.Bits()) * 32; }

// ---- Queries -------------------------------------------------------------------------------------------------------

TComPtr<IShellFolder> DesktopShellFolder() {
    TComPtr<IShellFolder> desktop;
    OleCheck(SHGetDesktopFolder(desktop.Put()));
    return desktop;
}

bool IsElement(DWORD Element, DWORD Flags) { return (Element & Flags) != 0; }

// With SHGFI_PIDL the first argument is read as an ID list; the result is an index into the system
// image list, or -1 when the call fails.
int GetShellImage(LPCITEMIDLIST FullPidl, bool Large, bool Open) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
    if (Open)
        flags |= SHGFI_OPENICON;
    if (!Large)
        flags |= SHGFI_SMALLICON;
    if (!::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(FullPidl), 0, &info, sizeof info, flags))
        return -1;
    return info.iIcon;
}

namespace {

// Runs Work on a thread of its own (with its own apartment) and answers sent messages until it ends.
class TbsAnsweringCall : public TThread {
  public:
    explicit TbsAnsweringCall(std::function<void()> AWork) : TThread(true), FWork(std::move(AWork)) {}

  protected:
    void Execute() override {
        // COM is released only when this thread's own initialisation succeeded, which keeps the
        // calls balanced.
        const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        FWork();
        if (com)
            ::CoUninitialize();
    }

  private:
    std::function<void()> FWork;
};

// The caller blocks until Work ends, so Work may capture the caller's locals by reference, as the
// two functions below do.
void RunAnswering(std::function<void()> Work) {
    TbsAnsweringCall call(std::move(Work));
    call.Start();
    call.WaitFor();
}

}  // namespace

int GetShellImageAnswering(LPCITEMIDLIST FullPidl, bool Large, bool Open) {
    int index = -1;
    RunAnswering([&] { index = GetShellImage(FullPidl, Large, Open); });
    return index;
}

// With SHGFI_SYSICONINDEX the call returns the handle of the system image list rather than a
// success flag; null when it fails.
HIMAGELIST SystemImageListAnswering(bool Large) {
    HIMAGELIST list = nullptr;
    RunAnswering([&] {
        SHFILEINFOW info{};
        list = reinterpret_cast<HIMAGELIST>(
            ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | (Large ? 0 : SHGFI_SMALLICON)));
    });
    return list;
}

// One query with a fixed mask; each of the seven listed bits found adds its capability. A null
// parent or a failed query gives an empty set.
TbsShellFolderCapabilities GetCaps(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl) {
    SFGAOF a = Attributes(ParentFolder, Pidl, 0x177);
    TbsShellFolderCapabilities caps;
    const std::pair<SFGAOF, TbsShellFolderCapability> map[] = {
        {SFGAO_CANCOPY, fcCanCopy},     {SFGAO_CANDELETE, fcCanDelete},   {SFGAO_CANLINK, fcCanLink},
        {SFGAO_CANMOVE, fcCanMove},     {SFGAO_CANRENAME, fcCanRename},   {SFGAO_DROPTARGET, fcDropTarget},
        {SFGAO_HASPROPSHEET, fcHasPropSheet}};
    for (auto [bit, cap] : map)
        if (a & bit)
            caps.Include(cap);
    return caps;
}

// A null parent gives an empty set without querying.
TbsShellFolderProperties GetProperties(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl) {
    TbsShellFolderProperties props;
    if (!ParentFolder)
        return props;
    SFGAOF a = Attributes(ParentFolder, Pidl, 0xFC000);
    const std::pair<SFGAOF, TbsShellFolderProperty> first[] = {
        {SFGAO_GHOSTED, fpCut}, {SFGAO_LINK, fpIsLink}, {SFGAO_READONLY, fpReadOnly}, {SFGAO_SHARE, fpShared}};
    for (auto [bit, prop] : first)
        if (a & bit)
            props.Include(prop);
    const std::pair<SFGAOF, TbsShellFolderProperty> second[] = {{SFGAO_FILESYSTEM, fpFileSystem},
                                                                {SFGAO_FILESYSANCESTOR, fpFileSystemAncestor},
                                                                {SFGAO_REMOVABLE, fpRemovable},
                                                                {SFGAO_VALIDATE, fpValidate}};
    // The second request is built from the four bits of the second table, so a failure of either
    // query loses only its own half of the properties.
    SFGAOF request = 0;
    for (auto [bit, prop] : second)
        request |= bit;
    a = Attributes(ParentFolder, Pidl, request);
    for (auto [bit, prop] : second)
        if (a & bit)
            props.Include(prop);
    return props;
}

bool GetIsFolder(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl) {
    return (Attributes(ParentFolder, Pidl, SFGAO_FOLDER) & SFGAO_FOLDER) != 0;
}

bool GetHasSubFolders(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl) {
    return (Attributes(ParentFolder, Pidl, SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER) != 0;
}

// SEM_FAILCRITICALERRORS keeps an empty removable drive from raising a system error box during
// enumeration; the old mode is restored on every path.
bool HasEnumItems(IShellFolder* Folder, DWORD Flags) {
    if (!Folder)
        return false;
    UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    bool found = false;
    TComPtr<IEnumIDList> items;
    if (SUCCEEDED(Folder->EnumObjects(nullptr, Flags, items.Put())) && items) {
        LPITEMIDLIST first = nullptr;
        ULONG fetched = 0;
        // Only the first item is fetched: true only when Next returns S_OK with exactly one item.
        found = items->Next(1, &first, &fetched) == S_OK && fetched == 1;
        DisposePIDL(first);
    }
    ::SetErrorMode(oldMode);
    return found;
}

// Converts each STRRET kind to text and passes the result through RemoveDigitMarks; unknown kinds
// give an empty string.
std::wstring StrRetToString(LPCITEMIDLIST Pidl, const STRRET& Str) {
    std::wstring text;
    switch (Str.uType) {
        case STRRET_WSTR:
            if (Str.pOleStr) {
                // The WSTR form is freed here, so a STRRET must be converted only once.
                text = Str.pOleStr;
                ::CoTaskMemFree(Str.pOleStr);
            }
            break;
        case STRRET_OFFSET:
            if (Pidl) {
                UINT cb = Pidl->mkid.cb;
                // The ANSI text lies inside the item list itself and is bounded by the first
                // item's size: with cb 20 and offset 4 at most 16 bytes are read; an offset at or
                // past cb gives no text.
                if (Str.uOffset < cb) {
                    auto* start = reinterpret_cast<const char*>(Pidl) + Str.uOffset;
                    int length = static_cast<int>(strnlen(start, cb - Str.uOffset));
                    text = AnsiToWide(std::string_view(start, static_cast<size_t>(length)));
                }
            }
            break;
        case STRRET_CSTR:
            // Bounded by the buffer size, so a name with no terminator stops at the end of cStr.
            text = AnsiToWide(std::string_view(Str.cStr, strnlen(Str.cStr, sizeof Str.cStr)));
            break;
        default:
            break;
    }
    return RemoveDigitMarks(text);
}

std::wstring GetDisplayName(IShellFolder* Folder, LPCITEMIDLIST Pidl, DWORD Flags) {
    // A null folder gives this fixed text rather than an empty name.
    if (!Folder)
        return L"parentfolder = nil";
    auto ask = [&](DWORD flags) {
        STRRET str{};
        if (FAILED(Folder->GetDisplayNameOf(Pidl, flags, &str)))
            return std::wstring();
        return StrRetToString(Pidl, str);
    };
    std::wstring name = ask(Flags);
    // A name in the "::{" class-id form is asked again with SHGDN_NORMAL, so a virtual folder
    // shows its readable name instead.
    if (name.rfind(L"::{", 0) == 0)
        name = ask(SHGDN_NORMAL);
    return name;
}

TComPtr<IShellFolder> GetItemShellFolder(IShellFolder* ParentFolder, LPCITEMIDLIST Pidl, HWND Owner) {
    return BindItemInterface<IShellFolder>(ParentFolder, Pidl, Owner, IID_IShellFolder);
}

// A null list or failed desktop lookup gives an empty pointer; a list with no items is the desktop
// itself, and anything else is bound through the desktop.
TComPtr<IShellFolder> BindFolderHere(LPCITEMIDLIST FullPidl) {
    TComPtr<IShellFolder> desktop;
    if (!FullPidl || FAILED(::SHGetDesktopFolder(desktop.Put())) || !desktop)
        return {};
    if (ItemIDCount(FullPidl) == 0)
        return desktop;
    return GetItemShellFolder(desktop.Get(), FullPidl, nullptr);
}

TComPtr<IShellDetails> GetIShellDetails(IShellFolder* Folder, LPCITEMIDLIST Pidl, HWND Owner) {
    return BindItemInterface<IShellDetails>(Folder, Pidl, Owner, IID_IShellDetails);
}

// Tries in order: version check, bind through the desktop, UI object of the parent, bind through
// the parent; each failure resets out before the next attempt.
TComPtr<IShellFolder2> GetIShellFolder2(IShellFolder* Folder, LPCITEMIDLIST Pidl, HWND Owner) {
    TComPtr<IShellFolder2> out;
    if (SystemMajorVersion() < 5)
        return out;
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    if (SUCCEEDED(desktop->BindToObject(Pidl, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(out.Put()))) && out)
        return out;
    out.Reset();
    if (Folder) {
        LPCITEMIDLIST items[1] = {Pidl};
        if (SUCCEEDED(Folder->GetUIObjectOf(Owner, 1, items, IID_IShellFolder2, nullptr,
                                            reinterpret_cast<void**>(out.Put()))) && out)
            return out;
        out.Reset();
        if (FAILED(Folder->BindToObject(Pidl, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(out.Put()))))
            out.Reset();
    }
    return out;
}

bool ColumnHasSCID(IShellFolder2* Folder, int Column, SHCOLUMNID& Id) {
    // Only S_OK counts as a mapped column; S_FALSE or an error gives false.
    return Folder && Folder->MapColumnToSCID(static_cast<UINT>(Column), &Id) == S_OK;
}

// When the list cannot be bound the node holds the desktop folder instead, so it always has a
// folder; it has no parent, so it hangs under the desktop node.
std::unique_ptr<TbsShellFolder> CreateFolderFromPIDL(LPCITEMIDLIST FullPidl) {
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    TComPtr<IShellFolder> folder = GetItemShellFolder(desktop.Get(), FullPidl, nullptr);
    return std::make_unique<TbsShellFolder>(nullptr, folder ? folder.Get() : desktop.Get(), FullPidl);
}

// Root is either a special name, taken from its CSIDL, or a path that RootParsingName rewrites in
// place and the desktop parses. On failure Root returns to OldRoot and the error names the text
// asked for; an empty non-special Root leaves hr at E_FAIL and so also throws.
std::unique_ptr<TbsShellFolder> ResolveRootFolder(const std::wstring& OldRoot, std::wstring& Root) {
    const std::wstring asked = Root;
    TbsPidl pidl;
    HRESULT hr = E_FAIL;
    int special = RootFolderIndex(Root);
    if (special < 0) {
        if (!Root.empty()) {
            Root = RootParsingName(Root);
            TComPtr<IShellFolder> desktop = DesktopShellFolder();
            LPITEMIDLIST out = nullptr;
            hr = desktop->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(Root.c_str()), nullptr, &out, nullptr);
            pidl.reset(out);
        }
    } else {
        LPITEMIDLIST out = nullptr;
        hr = SHGetSpecialFolderLocation(nullptr, RootFolderCSIDL(special), &out);
        pidl.reset(out);
    }
    if (FAILED(hr) || !pidl) {
        Root = OldRoot;
        throw Exception(Format(L"Error setting path: \"%s\"", asked));
    }
    return CreateFolderFromPIDL(pidl.get());
}

void RaiseFolderDetailsError(const TbsShellFolder& Node, DWORD Code) {
    throw EInvalidPath(Format(L"Unable to retrieve folder details for \"%s\". Error code $%x", Node.DisplayName(),
                              static_cast<unsigned>(Code)));
}

// No match throws through RaiseFolderDetailsError, so the handle is closed only after a successful
// search.
WIN32_FIND_DATAW ReadFindData(const TbsShellFolder& Node) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW(Node.PathName().c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        RaiseFolderDetailsError(Node, ::GetLastError());
    ::FindClose(h);
    return data;
}

// Columns: 1 size, 2 extension, 3 last write time in local time, 4 the attribute word in decimal;
// any other column is empty.
std::wstring FindDataDetail(const WIN32_FIND_DATAW& Data, int Column) {
    bool directory = (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    switch (Column) {
        case 1:  // a folder has no size: an empty cell rather than "-1"
            return directory ? std::wstring()
                             : IntToStr(static_cast<long long>((static_cast<std::uint64_t>(Data.nFileSizeHigh) << 32) |
                                                               Data.nFileSizeLow));
        case 2:
            return ExtractFileExt(Data.cFileName);
        case 3: {
            FILETIME local;
            SYSTEMTIME st;
            if (directory || !::FileTimeToLocalFileTime(&Data.ftLastWriteTime, &local) ||
                !::FileTimeToSystemTime(&local, &st))
                return {};  // no day to show, rather than the day count -1 formatted as a date
            TDateTime d, t;
            if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, d) || !TryEncodeTime(st.wHour, st.wMinute, st.wSecond, 0, t))
                return {};
            // The date counts whole days and the time is a fraction of one, so their sum is the
            // full moment.
            return DateTimeToStr(d + t);
        }
        case 4:
            return IntToStr(static_cast<long long>(Data.dwFileAttributes));
        default:
            return {};
    }
}

// ---- The node ------------------------------------------------------------------------------------------------------

TbsShellFolder::TbsShellFolder(TbsShellFolder* Parent, IShellFolder* Folder, LPCITEMIDLIST Pidl)
    : FPIDL(CopyPIDL(Pidl)), FThumbnail(std::make_unique<TbsBitmap>()) {
    // The node takes its own reference because Reset adopts the pointer, as it does with the
    // QueryInterface result in GetDetailInterface.
    if (Folder) {
        Folder->AddRef();
        FIShellFolder.Reset(Folder);
    }
    // The full list is the parent's full list plus this item, or the desktop node's plus this item
    // when there is no parent.
    if (Parent)
        FFullPIDL.reset(ConcatPIDLs(Parent->AbsoluteID(), Pidl));
    else if (g_desktopItem)
        FFullPIDL.reset(ConcatPIDLs(g_desktopItem->AbsoluteID(), Pidl));
    else
        FFullPIDL.reset(CopyPIDL(Pidl));
    FParent = Parent ? Parent : g_desktopItem;
    // Adds one per ancestor of Parent: with desktop, A, B and Parent B, the walk visits A and the
    // desktop, giving 2 if FLevel starts at 0.
    for (auto* p = Parent ? Parent->FParent : nullptr; p; p = p->FParent)
        ++FLevel;
}

// A node whose folder is bound only on first use and whose name and folder flag come from the
// caller, so listing it costs no shell queries.
std::unique_ptr<TbsShellFolder> TbsShellFolder::Listed(TbsShellFolder* Parent,
                                                       LPCITEMIDLIST Pidl,
                                                       std::wstring DisplayName,
                                                       bool IsFolder) {
    auto node = std::make_unique<TbsShellFolder>(Parent, nullptr, Pidl);
    node->FBindOnDemand = true;
    node->FDisplayName = std::move(DisplayName);
    node->FIsFolder = IsFolder;
    return node;
}

IShellFolder* TbsShellFolder::ShellFolder() const {
    if (FBindOnDemand) {
        // The flag is cleared before binding, so a failed bind is not retried and ShellFolder
        // stays null.
        FBindOnDemand = false;
        FIShellFolder = GetItemShellFolder(ParentShellFolder(), FPIDL.get(), nullptr);
    }
    return FIShellFolder.Get();
}

TbsShellFolder::~TbsShellFolder() = default;

// A parent whose folder was never bound gives null, not the desktop; this reads the parent's field
// directly and does not trigger its on-demand bind.
IShellFolder* TbsShellFolder::ParentShellFolder() const {
    if (FParent && FParent->FIShellFolder)
        return FParent->FIShellFolder.Get();
    if (FParent)
        return nullptr;
    return g_desktopItem ? g_desktopItem->FIShellFolder.Get() : nullptr;
}

// These three ask the parent afresh on each call; nothing is cached.
TbsShellFolderProperties TbsShellFolder::Properties() const { return GetProperties(ParentShellFolder(), FPIDL.get()); }
TbsShellFolderCapabilities TbsShellFolder::Capabilities() const { return GetCaps(ParentShellFolder(), FPIDL.get()); }
bool TbsShellFolder::SubFolders() const { return GetHasSubFolders(ParentShellFolder(), FPIDL.get()); }

bool TbsShellFolder::IsFolder() const {
    if (FIsFolder)
        return *FIsFolder;
    // Without a cached flag, a folder attribute counts unless the parsing name ends in .zip in any
    // case: "a.Zip" gives false.
    return GetIsFolder(ParentShellFolder(), FPIDL.get()) && UpperCase(ExtractFileExt(ParsingName())) != L".ZIP";
}

std::wstring TbsShellFolder::PathName() const {
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    return GetDisplayName(desktop.Get(), FFullPIDL.get(), SHGDN_FORPARSING);
}

// Gives a file-system path only; virtual items and nodes without a full list give an empty string.
std::wstring TbsShellFolder::FullObjectName() const {
    wchar_t path[MAX_PATH] = {};
    if (!FFullPIDL || !::SHGetPathFromIDListW(FFullPIDL.get(), path))
        return {};
    return path;
}

const std::wstring& TbsShellFolder::DisplayName() const {
    // Asked once and kept until Rename clears it.
    if (!FDisplayName)
        FDisplayName = GetDisplayName(ParentShellFolder(), FPIDL.get(), SHGDN_INFOLDER);
    return *FDisplayName;
}

std::wstring TbsShellFolder::ParsingName() const {
    return GetDisplayName(ParentShellFolder(), FPIDL.get(), SHGDN_INFOLDER | SHGDN_FORPARSING);
}

bool TbsShellFolder::Rename(const std::wstring& NewName) {
    if (!Capabilities().Contains(fcCanRename))
        return false;
    IShellFolder* parent = ParentShellFolder();
    LPITEMIDLIST renamed = nullptr;
    HRESULT hr = parent ? parent->SetNameOf(nullptr, FPIDL.get(), NewName.c_str(), SHGDN_NORMAL, &renamed) : E_FAIL;
    // A result other than S_OK, or no new list, frees whatever list came back and throws.
    if (hr != S_OK || !renamed) {
        DisposePIDL(renamed);
        throw Exception(Format(L"Rename to %s failed", NewName));
    }
    // The new relative list replaces the old; the cached name and folder flag are dropped and the
    // full list is rebuilt from the parent.
    FPIDL.reset(renamed);
    FDisplayName.reset();
    FIsFolder.reset();
    FFullPIDL.reset(FParent ? ConcatPIDLs(FParent->AbsoluteID(), renamed) : CopyPIDL(renamed));
    return true;
}

int TbsShellFolder::ImageIndex(bool Large) {
    int& cached = Large ? FLargeImageIndex : FImageIndex;
    if (cached == -1) {
        // Asked of the parent folder: the system image list has one index for both sizes, and the full item list
        // would be walked from the desktop down (under Wine that reads the whole folder for every item).
        if (IShellFolder* parent = ParentShellFolder())
            cached = ::SHMapPIDLToSystemImageListIndex(parent, FPIDL.get(), nullptr);
        // With no parent, or a negative mapping, SHGetFileInfo is asked; if that also gives -1 the
        // cache stays -1 and the next call asks again.
        if (cached < 0)
            cached = GetShellImage(FFullPIDL.get(), Large, false);
    }
    return cached;
}

int TbsShellFolder::ExecuteDefault() {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = Application ? Application->Handle() : nullptr;
    info.lpIDList = FFullPIDL.get();
    info.nShow = SW_SHOW;
    // Nonzero when the default verb of the item was started.
    return ::ShellExecuteExW(&info);
}

// Once an interface is found it is returned at once; a node whose folder cannot be bound gives
// null. IShellDetails is tried first, and IShellFolder2 only when that fails on version 5 or
// later, so at most one of them is set here. A null result is looked up again on the next call.
IUnknown* TbsShellFolder::GetDetailInterface() {
    if (FDetailInterface || !ShellFolder())
        return FDetailInterface;
    FIShellDetails = GetIShellDetails(FIShellFolder.Get(), FFullPIDL.get(), FViewHandle);
    if (!FIShellDetails && SystemMajorVersion() >= 5) {
        FIShellFolder2 = GetIShellFolder2(FIShellFolder.Get(), FFullPIDL.get(), FViewHandle);
        if (!FIShellFolder2) {
            IShellFolder2* own = nullptr;
            if (SUCCEEDED(FIShellFolder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&own))) && own)
                FIShellFolder2.Reset(own);
        }
    }
    FDetailInterface = FIShellFolder2 ? static_cast<IUnknown*>(FIShellFolder2.Get())
                                      : static_cast<IUnknown*>(FIShellDetails.Get());
    return FDetailInterface;
}

IShellFolder2* TbsShellFolder::ShellFolder2() {
    if (!FDetailInterface)
        GetDetailInterface();
    return FIShellFolder2.Get();
}

IShellDetails* TbsShellFolder::ShellDetails() {
    if (!FDetailInterface)
        GetDetailInterface();
    return FIShellDetails.Get();
}

// Returns early when Count or more columns are held; otherwise rebuilds columns 1 to Count of this
// item through Root's interfaces. When no source applies the list stays empty and GetDetails
// throws.
void TbsShellFolder::LoadColumnDetails(TbsShellFolder* Root, HWND ViewWindow, int Count) {
    if (static_cast<int>(FDetails.size()) >= Count)
        return;
    FDetails.clear();
    FViewHandle = ViewWindow;
    LPCITEMIDLIST pidl = FPIDL.get();
    if (IShellFolder2* sf2 = Root ? Root->ShellFolder2() : nullptr) {
        FDetailsEx = false;
        for (int c = 1; c <= Count; ++c) {
            SHELLDETAILS sd{};
            // GetDetailsOf is tried first; GetDetailsEx is used only for columns it cannot fill.
            if (SUCCEEDED(sf2->GetDetailsOf(pidl, static_cast<UINT>(c), &sd))) {
                FDetails.push_back(StrRetToString(pidl, sd.str));
                continue;
            }
            SHCOLUMNID id{};
            VARIANT v;
            ::VariantInit(&v);
            if (!ColumnHasSCID(sf2, c, id) || FAILED(sf2->GetDetailsEx(pidl, &id, &v))) {
                // An empty cell keeps later columns at their positions.
                FDetails.emplace_back();
                continue;
            }
            // Marks that at least one column came from GetDetailsEx.
            FDetailsEx = true;
            std::wstring text;
            if (id.pid == 12) {  // PID_STG_SIZE: the size in bytes, shown in kilobytes
                VARIANT n;
                ::VariantInit(&n);
                if (SUCCEEDED(::VariantChangeType(&n, &v, 0, VT_I8)))
                    text = FormatKBSize(SizeInKB(n.llVal));
                ::VariantClear(&n);
            } else {
                VARIANT s;
                ::VariantInit(&s);
                if (SUCCEEDED(::VariantChangeType(&s, &v, 0, VT_BSTR)) && s.bstrVal)
                    text = s.bstrVal;
                ::VariantClear(&s);
            }
            ::VariantClear(&v);
            FDetails.push_back(text);
        }
    } else if (IShellDetails* sd = Root ? Root->ShellDetails() : nullptr) {
        for (int c = 1; c <= Count; ++c) {
            SHELLDETAILS d{};
            FDetails.push_back(SUCCEEDED(sd->GetDetailsOf(pidl, static_cast<UINT>(c), &d)) ? StrRetToString(pidl, d.str)
                                                                                          : std::wstring());
        }
    } else if (Root && Root->Properties().Contains(fpFileSystem)) {
        WIN32_FIND_DATAW data = ReadFindData(*this);
        for (int c = 1; c <= Count; ++c)
            FDetails.push_back(FindDataDetail(data, c));
    }
}

// Columns are 1-based; an empty list means the details were never loaded, while an index outside
// the loaded range gives an empty string.
std::wstring TbsShellFolder::GetDetails(int Column) const {
    if (FDetails.empty())
        throw Exception(Format(L"%s: Missing call to LoadColumnDetails", DisplayName()));
    if (Column < 1 || Column > static_cast<int>(FDetails.size()))
        return {};
    return FDetails[static_cast<size_t>(Column - 1)];
}

void TbsShellFolder::SetDetails(int Column, const std::wstring& Text) {
    if (Column < 1)
        return;
    auto at = static_cast<size_t>(Column - 1);
    // Past the end the text lands at the next free column: with three columns held, SetDetails(7,
    // ...) stores it as column 4.
    if (at < FDetails.size())
        FDetails[at] = Text;
    else
        FDetails.insert(FDetails.end(), Text);  // past the end: appended, as an insert at that place would be
}

// ---- The unit ------------------------------------------------------------------------------------------------------

TbsShellFolder* DesktopFolderItem() { return g_desktopItem; }

// Only the first live unit sets up: it loads the shell32 exports, builds the desktop node and
// initialises OLE; later units only add to the count.
TbsShellUnit::TbsShellUnit() {
    if (g_unitDepth++ > 0)
        return;
    owner_ = true;
    g_shell32 = ::LoadLibraryW(L"shell32.dll");
    if (g_shell32) {
        ShellCreateItemFromIDList = reinterpret_cast<TSHCreateItemFromIDList>(
            reinterpret_cast<void*>(::GetProcAddress(g_shell32, "SHCreateItemFromIDList")));
        ShellGetKnownFolderIDList = reinterpret_cast<TSHGetKnownFolderIDList>(
            reinterpret_cast<void*>(::GetProcAddress(g_shell32, "SHGetKnownFolderIDList")));
    }
    LPITEMIDLIST desktopPidl = nullptr;
    TComPtr<IShellFolder> desktop;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktopPidl)) &&
        SUCCEEDED(SHGetDesktopFolder(desktop.Put())) && desktop)
        g_desktopItem = new TbsShellFolder(nullptr, desktop.Get(), desktopPidl);
    // The constructor copies the list, so the local one is freed here.
    DisposePIDL(desktopPidl);
    ::OleInitialize(nullptr);
}

// Every unit lowers the count; only the unit that set up releases the exports, the desktop node,
// shell32 and OLE.
TbsShellUnit::~TbsShellUnit() {
    --g_unitDepth;
    if (!owner_)
        return;
    ShellCreateItemFromIDList = nullptr;
    ShellGetKnownFolderIDList = nullptr;
    SortRootFolder = nullptr;
    delete std::exchange(g_desktopItem, nullptr);
    if (g_shell32)
        ::FreeLibrary(std::exchange(g_shell32, nullptr));
    ::OleUninitialize();
}
