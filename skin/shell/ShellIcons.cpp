#include "skin/shell/ShellIcons.h"

#include <shellapi.h>

#include <chrono>

#include "base/Report.h"
#include "skin/shell/ShellFolder.h"

namespace {

// A batch goes back when it holds this many answers, when it has waited this long, or when no question is left: the
// rows on screen get their icons at once, and the view redraws them a batch at a time.
constexpr size_t kBatchAnswers = 64;
constexpr auto kIconBatchWait = std::chrono::milliseconds(40);

}  // namespace

TbsIconShare::TbsIconShare() : Wake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void TbsIconShare::Ask(const void* Key, int Row, LPCITEMIDLIST Pidl) {
    if (!Usable())
        return;
    TbsIconQuestion q;
    q.Key = Key;
    q.Row = Row;
    q.Pidl.reset(CopyPIDL(Pidl));
    if (!q.Pidl)
        return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(Lock);
        // A worker with questions left looks again before it waits: only the first question wakes it (a paint asks
        // for every row it draws, and each signal is a trip to the system).
        wake = Asked.empty();
        Asked.push_back(std::move(q));
    }
    if (wake)
        ::SetEvent(Wake.Get());
}

void TbsIconShare::Cancel() {
    Cancelled.store(true);
    Receiver = nullptr;
    if (Usable())
        ::SetEvent(Wake.Get());
}

TbsShellIconThread::TbsShellIconThread(std::shared_ptr<TbsIconShare> Share, LPCITEMIDLIST FolderPidl)
    : TThread(true), FShare(std::move(Share)), FFolder(CopyPIDL(FolderPidl)) {
    SetFreeOnTerminate(true);
}

TComPtr<IShellFolder> TbsShellIconThread::BindFolder(LPCITEMIDLIST FullPidl) { return BindFolderHere(FullPidl); }

void TbsShellIconThread::Execute() {
    // Without its event the worker could only spin: it answers nothing and the rows keep the generic icons.
    if (!FShare->Usable())
        return;
    // The thread's own apartment: the folder is bound and used here only, and released before it closes.
    const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    try {
        TComPtr<IShellFolder> folder = BindFolder(FFolder.get());
        Answer(folder.Get());
    } catch (...) {
        ReportCaught("TbsShellIconThread: icons");
    }
    if (com)
        ::CoUninitialize();
}

void TbsShellIconThread::Answer(IShellFolder* Folder) {
    using TClock = std::chrono::steady_clock;
    std::vector<TbsIconAnswer> batch;
    auto last = TClock::now();
    while (!FShare->Cancelled.load()) {
        TbsIconQuestion q;
        bool have = false;
        {
            std::lock_guard<std::mutex> lock(FShare->Lock);
            if (!FShare->Asked.empty()) {
                q = std::move(FShare->Asked.back());
                FShare->Asked.pop_back();
                have = true;
            }
        }
        if (!have) {
            HandOver(batch);
            if (!WaitForQuestions())
                return;
            last = TClock::now();
            continue;
        }
        TbsIconAnswer a;
        a.Key = q.Key;
        a.Row = q.Row;
        if (Folder)
            a.Index = ::SHMapPIDLToSystemImageListIndex(Folder, q.Pidl.get(), nullptr);
        if (a.Index < 0) {
            // The slow way: the full list walked from the desktop.
            TbsPidl full(ConcatPIDLs(FFolder.get(), q.Pidl.get()));
            if (full)
                a.Index = GetShellImage(full.get(), false, false);
        }
        batch.push_back(a);
        const auto now = TClock::now();
        if (batch.size() >= kBatchAnswers || now - last >= kIconBatchWait) {
            HandOver(batch);
            last = now;
        }
    }
}

bool TbsShellIconThread::WaitForQuestions() {
    // An apartment-threaded thread must keep its messages flowing while it waits: a shell extension's call into this
    // apartment, or a message sent to one of its windows, would otherwise wait as long as the worker does.
    HANDLE wake = FShare->Wake.Get();
    for (;;) {
        const DWORD r = ::MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        if (FShare->Cancelled.load())
            return true;
    }
}

void TbsShellIconThread::HandOver(std::vector<TbsIconAnswer>& Batch) {
    if (Batch.empty() || FShare->Cancelled.load()) {
        Batch.clear();
        return;
    }
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(FShare->Lock);
        FShare->Answered.insert(FShare->Answered.end(), Batch.begin(), Batch.end());
        if (!FShare->Queued) {
            FShare->Queued = true;
            queue = true;
        }
    }
    Batch.clear();
    if (queue) {
        std::shared_ptr<TbsIconShare> share = FShare;
        TThread::Queue(nullptr, [share] {
            if (share->Receiver)
                share->Receiver();
        });
    }
}

int GenericShellIcon(bool Folder) {
    // Asked by attributes alone: no file is opened.
    auto ask = [](const wchar_t* Name, DWORD Attributes) {
        SHFILEINFOW info{};
        if (!::SHGetFileInfoW(Name, Attributes, &info, sizeof info,
                              SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
            return -1;
        return info.iIcon;
    };
    static const int folder = ask(L"folder", FILE_ATTRIBUTE_DIRECTORY);
    static const int file = ask(L"file", FILE_ATTRIBUTE_NORMAL);
    return Folder ? folder : file;
}
