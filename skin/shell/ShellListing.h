// One folder listed off the GUI thread for the shell list view. A TbsShellListThread binds the folder anew in its
// own apartment (no interface of the GUI thread is used on it), enumerates it, asks each item's names and whether it
// is a folder, and hands what it found over in batches; when the enumeration is through it sorts what it handed over
// (folders first, then by the folder's own comparison) and hands over that order. A large folder thus never holds
// the GUI thread: the view shows the items as they come and sorts once at the end.
//
// Ownership: the worker and the view share one TbsListingShare (the worker's only link to the view). The view
// cancels a listing by clearing the share's Receiver and setting Cancelled; it never waits for the worker, which
// ends at its next look at Cancelled (after an enumeration call that may take long) and frees itself. Hand-overs
// run on the GUI thread through TThread::Queue and call Receiver there.
// Index: TbsListedItem, TbsListingShare, TbsShellListThread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "classlib/Thread.h"
#include "skin/shell/ShellIdList.h"

// One item of the folder as the worker read it.
struct TbsListedItem {
    TbsPidl Pidl;              // relative to the listed folder; the view's node takes a copy
    std::wstring DisplayName;  // SHGDN_INFOLDER
    bool IsFolder = false;     // a folder the shell calls one, ".zip" archives excepted
    bool Passes = false;       // a folder, or a file the mask lets through
    int Serial = 0;            // its place among the items handed over
};

struct TbsListingShare {
    TbsListingShare();

    // Worker and GUI thread, under Lock.
    std::mutex Lock;
    std::vector<TbsListedItem> Found;  // handed over, not yet taken by the view
    std::vector<int> Order;            // once Ended: the serials sorted (empty when the listing is not sorted)
    bool Ended = false;                // everything is handed over
    bool Queued = false;               // a call to Receiver is on its way to the GUI thread
    // Set by the view; the worker stops at its next look.
    std::atomic<bool> Cancelled{false};
    // Signalled at the end or at the first full batch, whichever comes first (the view may wait briefly for it).
    TKernelHandle FirstDelivery;

    // GUI thread only: what a hand-over calls (cleared when the view lets the listing go).
    std::function<void()> Receiver;
};

class TbsShellListThread : public TThread {
  public:
    // Lists the folder of FullPidl (copied) with the enumeration flags; Mask as the view's mask. Refused (files the
    // mask refuses) are handed over too when HandRefused is set (the view's OnAddFolder decides on them). Sorted:
    // the order is worked out at the end. Frees itself when it ends; started by the caller.
    TbsShellListThread(std::shared_ptr<TbsListingShare> Share,
                       LPCITEMIDLIST FullPidl,
                       DWORD EnumFlags,
                       std::wstring Mask,
                       bool Sorted,
                       bool HandRefused);

  protected:
    void Execute() override;

  private:
    bool Stopped() const { return Terminated() || FShare->Cancelled.load(); }
    void List();
    // Appends Batch to the share and queues a call to the view when none is on its way.
    void HandOver(std::vector<TbsListedItem>& Batch, bool End, std::vector<int>* Order);

    std::shared_ptr<TbsListingShare> FShare;
    TbsPidl FFolder;
    DWORD FEnumFlags;
    std::wstring FMask;
    bool FSorted;
    bool FHandRefused;
};
