#include "skin/shell/ShellListing.h"

#include <algorithm>
#include <chrono>

#include "base/ComPtr.h"
#include "base/Report.h"
#include "classlib/SysUtils.h"
#include "skin/shell/ShellFolder.h"
#include "skin/shell/ShellListRules.h"

namespace {

// A batch goes over when it holds this many items or has waited this long: the first items show at once, and the
// GUI thread takes them in portions it handles quickly.
constexpr size_t kBatchItems = 256;
constexpr auto kListingBatchWait = std::chrono::milliseconds(50);

// The name part of a parsing name (a name in its folder is one already; a path is cut after its last "\").
std::wstring NamePart(const std::wstring& Parsing) {
    const size_t slash = Parsing.find_last_of(L"\\/");
    return slash == std::wstring::npos ? Parsing : Parsing.substr(slash + 1);
}

}  // namespace

TbsListingShare::TbsListingShare() : FirstDelivery(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TbsShellListThread::TbsShellListThread(std::shared_ptr<TbsListingShare> Share,
                                       LPCITEMIDLIST FullPidl,
                                       DWORD EnumFlags,
                                       std::wstring Mask,
                                       bool Sorted,
                                       bool HandRefused)
    : TThread(true),
      FShare(std::move(Share)),
      FFolder(CopyPIDL(FullPidl)),
      FEnumFlags(EnumFlags),
      FMask(std::move(Mask)),
      FSorted(Sorted),
      FHandRefused(HandRefused) {
    SetFreeOnTerminate(true);
}

void TbsShellListThread::Execute() {
    // The thread's own apartment: the folder and its enumeration are made and used here only.
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    try {
        List();
    } catch (...) {
        ReportCaught("TbsShellListThread: listing");
        std::vector<TbsListedItem> none;
        HandOver(none, true, nullptr);
    }
    if (com)
        ::CoUninitialize();
}

void TbsShellListThread::List() {
    std::vector<TbsListedItem> batch;
    std::vector<int> order;
    {
        // The view's node for the same list: the item's own folder, the desktop's when binding gives none.
        TComPtr<IShellFolder> folder = BindFolderHere(FFolder.get());
        if (!folder && FFolder && FAILED(::SHGetDesktopFolder(folder.Put())))
            folder.Reset();
        if (!folder) {
            HandOver(batch, true, nullptr);
            return;
        }
        TComPtr<IEnumIDList> items;
        // No owner window: a window of the GUI thread would tie its input to this thread while it may wait for it.
        if (FAILED(folder->EnumObjects(nullptr, FEnumFlags, items.Put())) || !items) {
            HandOver(batch, true, nullptr);
            return;
        }
        // What the sort at the end compares: the items handed over, by serial.
        std::vector<std::pair<bool, TbsPidl>> sortKeys;
        auto last = std::chrono::steady_clock::now();  // after the enumeration's start, which may read the whole folder
        int serial = 0;
        LPITEMIDLIST raw = nullptr;
        ULONG fetched = 0;
        while (!Stopped() && items->Next(1, &raw, &fetched) == S_OK && raw) {
            TbsPidl pidl(raw);
            raw = nullptr;
            TbsListedItem item;
            const std::wstring parsing = GetDisplayName(folder.Get(), pidl.get(), SHGDN_INFOLDER | SHGDN_FORPARSING);
            item.IsFolder = GetIsFolder(folder.Get(), pidl.get()) && UpperCase(ExtractFileExt(parsing)) != L".ZIP";
            item.Passes = item.IsFolder || MatchesMaskList(FMask, NamePart(parsing));
            if (!item.Passes && !FHandRefused)
                continue;
            item.DisplayName = GetDisplayName(folder.Get(), pidl.get(), SHGDN_INFOLDER);
            item.Serial = serial++;
            if (FSorted)
                sortKeys.emplace_back(item.IsFolder, TbsPidl(CopyPIDL(pidl.get())));
            item.Pidl = std::move(pidl);
            batch.push_back(std::move(item));
            const auto now = std::chrono::steady_clock::now();
            if (batch.size() >= kBatchItems || now - last >= kListingBatchWait) {
                HandOver(batch, false, nullptr);
                last = now;
            }
        }
        if (Stopped())
            return;
        HandOver(batch, false, nullptr);
        if (FSorted) {
            order.resize(sortKeys.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<int>(i);
            IShellFolder* f = folder.Get();
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const auto& ka = sortKeys[static_cast<size_t>(a)];
                const auto& kb = sortKeys[static_cast<size_t>(b)];
                const long ids = ka.first == kb.first ? f->CompareIDs(0, ka.second.get(), kb.second.get()) : 0;
                return BaseSortOrder(ka.first, kb.first, ids) < 0;
            });
        }
    }
    if (!Stopped())
        HandOver(batch, true, FSorted ? &order : nullptr);
}

void TbsShellListThread::HandOver(std::vector<TbsListedItem>& Batch, bool End, std::vector<int>* Order) {
    const bool full = Batch.size() >= kBatchItems;
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(FShare->Lock);
        for (TbsListedItem& item : Batch)
            FShare->Found.push_back(std::move(item));
        if (End) {
            FShare->Ended = true;
            if (Order)
                FShare->Order = std::move(*Order);
        }
        if (!FShare->Queued && (End || !FShare->Found.empty())) {
            FShare->Queued = true;
            queue = true;
        }
    }
    if (End || full)
        ::SetEvent(FShare->FirstDelivery.Get());
    Batch.clear();
    if (queue) {
        std::shared_ptr<TbsListingShare> share = FShare;
        TThread::Queue(nullptr, [share] {
            if (share->Receiver)
                share->Receiver();
        });
    }
}
