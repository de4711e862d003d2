/*
 * Fetches item pictures for a shell list view on worker threads, each visiting every Step-th node
 * of the host and trying three sources in turn: the shell item's image factory, then IExtractImage
 * from the node's parent folder, then the system icon index. A result goes into the node's bitmap
 * or index slots, and a redraw of that one item is posted to the host's window. The parent folder
 * is bound in the thread's own apartment and cached while consecutive nodes share it. Execute
 * opens that apartment, runs the loop and releases the cached objects before closing it.
 */
#include "skin/shell/ShellThumbnails.h"

#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Report.h"
#include "skin/shell/ShellFolder.h"

// Clamped to 0..3: 2 nodes give 2 threads, 50 nodes give 3, and a negative count gives 0.
int ThumbnailThreadCount(int Nodes) { return std::clamp(Nodes, 0, 3); }

namespace {

// A picture smaller than 2 x 2 pixels is no picture: Wine's shell answers every thumbnail with a 1 x 1 bitmap, which
// would stand as a dot in place of the item's icon. Such a bitmap is deleted.
TGdiBitmap UsablePicture(HBITMAP Bitmap) {
    TGdiBitmap owned(Bitmap);
    BITMAP info{};
    if (owned && ::GetObjectW(Bitmap, sizeof(info), &info) && info.bmWidth >= 2 && std::abs(info.bmHeight) >= 2)
        return owned;
    return TGdiBitmap();
}

// Equal when both lists report the same size and their bytes match over that size; two lists of
// size 0 count as equal without reading them.
bool SameList(LPCITEMIDLIST First, LPCITEMIDLIST Second) {
    const UINT size = GetPIDLSize(First);
    return size == GetPIDLSize(Second) && (size == 0 || std::memcmp(First, Second, size) == 0);
}

}  // namespace

// Step is raised to at least 1, so LoadThumbnails always advances; Step 0 or -2 becomes 1 and the
// thread then visits every node from StartIndex.
TbsThumbnailsThread::TbsThumbnailsThread(IbsThumbnailHost* Host, bool IconOnly, int Step, int StartIndex,
                                         bool VistaOrLater)
    : TThread(true), FLV(Host), FStartIndex(StartIndex), FStep(std::max(Step, 1)), FIconOnly(IconOnly),
      FVista(VistaOrLater) {
    SetPriority(tpIdle);
}

void TbsThumbnailsThread::Execute() {
    // Work runs only when this call opened the apartment (S_OK). Any other result, S_FALSE
    // included, ends the thread with no pictures, and no CoUninitialize is owed.
    if (::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK)
        return;
    try {
        LoadThumbnails();
    } catch (...) {
        ReportCaught("TbsThumbnailsThread: pictures");
    }
    // Made in this apartment: gone before it closes.
    FParentFolder.Reset();
    FParentList.reset();
    ::CoUninitialize();
}

TComPtr<IShellFolder> TbsThumbnailsThread::BindFolder(LPCITEMIDLIST FullPidl) { return BindFolderHere(FullPidl); }

IShellFolder* TbsThumbnailsThread::ParentFolder(const TbsShellFolder& Node) {
    // The node's full list without the items of its relative one: the list of the parent it was made under (or of
    // the desktop). The parent node's own interface belongs to the GUI thread and is not used here.
    TbsPidl list(CopyPIDL(Node.AbsoluteID()));
    if (!list)
        return nullptr;
    for (int n = ItemIDCount(Node.RelativeID()); n > 0; --n)
        RemoveLastItemID(list.get());
    // The folder is rebound only when the parent list changes, so a run of nodes from one folder
    // costs a single bind; a failed bind is cached too and is not retried for the same list.
    if (!FParentList || !SameList(FParentList.get(), list.get())) {
        FParentFolder = BindFolder(list.get());
        FParentList = std::move(list);
    }
    return FParentFolder.Get();
}

void TbsThumbnailsThread::LoadThumbnails() {
    // The count is read again on each pass, and Terminated is checked before each node. With
    // StartIndex 1 and Step 3, the visits are 1, 4, 7, and so on.
    for (int index = FStartIndex; index < FLV->ThumbnailNodeCount() && !Terminated(); index += FStep) {
        TbsShellFolder* node = FLV->ThumbnailNode(index);
        if (!node)
            continue;
        if (FIconOnly)
            LoadIcon(node, index);
        else
            LoadThumbnail(node, index);
    }
}

TGdiBitmap TbsThumbnailsThread::ImageFromFactory(TbsShellFolder* Node, SIZE Size, int Flags) {
    // Before Vista, or when the shell export could not be found, this returns empty and the caller
    // falls back to the older routes.
    if (!FVista || !ShellCreateItemFromIDList)
        return TGdiBitmap();
    TComPtr<IShellItem> item;
    if (FAILED(ShellCreateItemFromIDList(Node->AbsoluteID(), IID_IShellItem, reinterpret_cast<void**>(item.Put()))) ||
        !item)
        return TGdiBitmap();
    TComPtr<IShellItemImageFactory> factory;
    if (FAILED(item->QueryInterface(IID_IShellItemImageFactory, reinterpret_cast<void**>(factory.Put()))) || !factory)
        return TGdiBitmap();
    HBITMAP bitmap = nullptr;
    if (FAILED(factory->GetImage(Size, static_cast<SIIGBF>(Flags), &bitmap)))
        return TGdiBitmap();
    return UsablePicture(bitmap);
}

void TbsThumbnailsThread::LoadThumbnail(TbsShellFolder* Node, int Index) {
    if (FLV->StopFetch())
        return;
    SIZE size = FLV->ThumbnailSize();
    if (TGdiBitmap bitmap = ImageFromFactory(Node, size, SIIGBF_RESIZETOFIT)) {
        Node->FThumbnailHBitmap.Put(std::move(bitmap));
        Redraw(Index);
        return;
    }
    IShellFolder* parent = ParentFolder(*Node);
    TbsPidl pidl(CopyPIDL(Node->RelativeID()));
    if (!parent) {
        UseShellIcon(Node, Index);
        return;
    }
    TComPtr<IExtractImage> extract;
    LPCITEMIDLIST items[1] = {pidl.get()};
    if (FAILED(parent->GetUIObjectOf(nullptr, 1, items, IID_IExtractImage, nullptr,
                                     reinterpret_cast<void**>(extract.Put()))) || !extract) {
        UseShellIcon(Node, Index);
        return;
    }
    // GetLocation may change size and flags, and its result is not checked; 255 leaves room for
    // the terminator of the 256-character buffer, and 32 asks for 32-bit colour.
    wchar_t location[256] = {};
    DWORD priority = IEIT_PRIORITY_NORMAL;
    DWORD flags = IEIFLAG_OFFLINE | IEIFLAG_ORIGSIZE | IEIFLAG_QUALITY;
    extract->GetLocation(location, 255, &priority, &size, 32, &flags);
    HBITMAP extracted = nullptr;
    TGdiBitmap bitmap;
    if (SUCCEEDED(extract->Extract(&extracted)))
        bitmap = UsablePicture(extracted);
    if (!bitmap) {
        UseShellIcon(Node, Index);
        return;
    }
    Node->FThumbnailHBitmap.Put(std::move(bitmap));
    Redraw(Index);
}

void TbsThumbnailsThread::LoadIcon(TbsShellFolder* Node, int Index) {
    // Skipped when the node already has a thumbnail, loaded or waiting, so an icon never replaces
    // a picture.
    if (FLV->StopFetch() || Node->ThumbnailState().Contains(bsthmbThumbnailLoaded) || Node->FThumbnailHBitmap.Peek())
        return;
    if (TGdiBitmap bitmap = ImageFromFactory(Node, FLV->ThumbnailSize(), SIIGBF_ICONONLY)) {
        Node->FIconHBitmap.Put(std::move(bitmap));
        Redraw(Index);
        return;
    }
    UseShellIcon(Node, Index);
}

void TbsThumbnailsThread::UseShellIcon(TbsShellFolder* Node, int Index) {
    // The index is stored on each call, but a redraw is posted only the first time the node gains
    // bsthmbIconLoaded.
    Node->FThumbnailIndex.store(GetShellImage(Node->AbsoluteID(), true, false));
    if (!Node->ThumbnailState().Contains(bsthmbIconLoaded)) {
        Node->IncludeThumbnailState(bsthmbIconLoaded);
        Redraw(Index);
    }
}

void TbsThumbnailsThread::Redraw(int Index) {
    // Posted: a sent redraw would wait for the GUI thread, which may be waiting for this thread to end.
    HWND window = FLV->ThumbnailWindow();
    // Only the one item is redrawn, with Index as both the first and the last item; nothing is
    // posted once the view has no window or has asked the threads to stop.
    if (window && !FLV->StopFetch())
        ::PostMessageW(window, LVM_REDRAWITEMS, static_cast<WPARAM>(Index), static_cast<LPARAM>(Index));
}
