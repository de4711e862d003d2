// The change watcher and the thumbnail threads on real folders. Every wait is bounded: a hang fails the test, and
// no time is asserted.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ShellItemSeam.h"
#include "ShellTestFiles.h"
#include "TestFiles.h"
#include "classlib/PngImage.h"
#include "WindowTestUtil.h"
#include "skin/shell/ShellChange.h"
#include "skin/shell/ShellFolder.h"
#include "skin/shell/ShellIcons.h"
#include "skin/shell/ShellThumbnails.h"

namespace {

TEST(ShellChange, ANotifierWatchesItsRootAndMovesWithIt) {
    trelm_test::TTempDir one, two;
    TbsShellChangeNotifier notifier(nullptr);
    EXPECT_EQ(notifier.Root(), L"C:\\");
    EXPECT_EQ(notifier.NotifyFilters(), (TNotifyFilters{nfFileNameChange, nfDirNameChange}));
    notifier.SetRoot(one.Path());
    EXPECT_EQ(notifier.Thread(), nullptr) << "no watcher without an event";

    // Events counted once a file exists: a late event of an earlier change does not pass for the file's own.
    auto exists = [](const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
    int changes = 0, afterOther = 0;
    DWORD changeThread = 0;
    notifier.SetOnChange([&] {
        ++changes;
        afterOther += exists(two.File(L"other.txt"));
        changeThread = GetCurrentThreadId();
    });
    TbsShellChangeThread* thread = notifier.Thread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return thread->WatchedDirectory() == one.Path(); }, 5000));
    PutFile(one.File(L"new.txt"));
    ASSERT_TRUE(PumpUntil([&] { return changes > 0; }, 5000));
    EXPECT_EQ(changeThread, GetCurrentThreadId()) << "the event runs on the GUI thread";

    notifier.SetRoot(two.Path());
    EXPECT_EQ(notifier.Thread(), thread) << "a new root moves the watch, not the thread";
    ASSERT_TRUE(PumpUntil([&] { return thread->WatchedDirectory() == two.Path(); }, 5000));
    PutFile(two.File(L"other.txt"));
    EXPECT_TRUE(PumpUntil([&] { return afterOther > 0; }, 5000));

    int replaced = 0;
    notifier.SetOnChange([&] { replaced += exists(two.File(L"third.txt")); });
    EXPECT_EQ(notifier.Thread(), thread) << "a new event goes to the running thread";
    PutFile(two.File(L"third.txt"));
    // Windows records a change made before the worker asks for the next one; Wine does not, and a worker slow to ask
    // again (a busy machine) misses it: further files make further changes until one is told.
    int more = 0;
    DWORD last = GetTickCount();
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (replaced == 0 && GetTickCount() - last >= 500) {
                PutFile(two.File(L"more" + std::to_wstring(++more) + L".txt"));
                last = GetTickCount();
            }
            return replaced > 0;
        },
        5000));
}

TEST(ShellChange, AFolderThatCannotBeWatchedGivesNoEventsUntilOneCan) {
    trelm_test::TTempDir dir;
    TbsShellChangeNotifier notifier(nullptr);
    notifier.SetRoot(dir.File(L"missing"));
    int changes = 0;
    notifier.SetOnChange([&] { ++changes; });
    Pump(200);
    EXPECT_EQ(notifier.Thread()->WatchedDirectory(), L"");
    notifier.SetRoot(dir.Path());
    ASSERT_TRUE(PumpUntil([&] { return notifier.Thread()->WatchedDirectory() == dir.Path(); }, 5000));
    PutFile(dir.File(L"x.txt"));
    EXPECT_TRUE(PumpUntil([&] { return changes > 0; }, 5000));
}

TEST(ShellChange, ANotifierThatGoesEndsItsThreadWithoutAnotherEvent) {
    trelm_test::TTempDir dir;
    int changes = 0;
    {
        TbsShellChangeNotifier notifier(nullptr);
        notifier.SetRoot(dir.Path());
        notifier.SetOnChange([&] { ++changes; });
        ASSERT_TRUE(PumpUntil([&] { return notifier.Thread()->WatchedDirectory() == dir.Path(); }, 5000));
        // A change the worker is handing over while the notifier goes (its call to this thread is waiting in the
        // queue): dropped, not run.
        PutFile(dir.File(L"late.txt"));
        const DWORD start = GetTickCount();
        while (!(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) && GetTickCount() - start < 5000)
            Sleep(5);
        EXPECT_TRUE(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) << "the worker handed nothing over";
    }
    // The worker has ended with the notifier: what it left in the queue is all there can be.
    Application->ProcessMessages();
    EXPECT_EQ(changes, 0);
}

// ---- Thumbnails -------------------------------------------------------------------------------------------------

// A 96 x 96 picture from a shell item that exists only here.
class TFakeImageItem final : public IShellItem, public IShellItemImageFactory {
  public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IShellItem)
            *ppv = static_cast<IShellItem*>(this);
        else if (riid == IID_IShellItemImageFactory)
            *ppv = static_cast<IShellItemImageFactory*>(this);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs); }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG r = InterlockedDecrement(&refs);
        if (r == 0)
            delete this;
        return r;
    }
    STDMETHODIMP BindToHandler(IBindCtx*, REFGUID, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetParent(IShellItem**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDisplayName(SIGDN, LPWSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAttributes(SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    STDMETHODIMP Compare(IShellItem*, SICHINTF, int*) override { return E_NOTIMPL; }
    STDMETHODIMP GetImage(SIZE size, SIIGBF, HBITMAP* out) override {
        HDC screen = GetDC(nullptr);
        *out = CreateCompatibleBitmap(screen, size.cx, size.cy);
        ReleaseDC(nullptr, screen);
        return *out ? S_OK : E_FAIL;
    }
    LONG refs = 1;
};

HRESULT WINAPI FakeCreateItem(PCIDLIST_ABSOLUTE, REFIID riid, void** ppv) {
    auto* item = new TFakeImageItem;
    HRESULT hr = item->QueryInterface(riid, ppv);
    item->Release();
    return hr;
}
HRESULT WINAPI FailingCreateItem(PCIDLIST_ABSOLUTE, REFIID, void** ppv) {
    *ppv = nullptr;
    return E_FAIL;
}

// A view's part the threads see: nodes for the files of a folder and a window that counts redraw requests.
class TThumbnailView : public IbsThumbnailHost {
  public:
    explicit TThumbnailView(const trelm_test::TTempDir& dir, int files) : TThumbnailView(dir, TextFiles(dir, files), nullptr) {}
    // Nodes for the named files of dir under a node of dir that holds Folder as its own interface (the folder the
    // shell binds on this thread when nullptr).
    TThumbnailView(const trelm_test::TTempDir& dir, const std::vector<std::wstring>& names, IShellFolder* folder) {
        std::wstring root = dir.Path();
        std::unique_ptr<TbsShellFolder> real = ResolveRootFolder(L"", root);
        for (std::wstring name : names) {
            LPITEMIDLIST pidl = nullptr;
            real->ShellFolder()->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &pidl, nullptr);
            pidls_.emplace_back(pidl);
        }
        top_ = folder ? std::make_unique<TbsShellFolder>(nullptr, folder, real->AbsoluteID()) : std::move(real);
        for (const TbsPidl& pidl : pidls_)
            nodes_.push_back(std::make_unique<TbsShellFolder>(top_.get(), nullptr, pidl.get()));
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrelmThumbnailCounter";
        RegisterClassW(&wc);
        window_ = CreateWindowW(L"TrelmThumbnailCounter", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TThumbnailView() override { DestroyWindow(window_); }

    int ThumbnailNodeCount() const override { return static_cast<int>(nodes_.size()); }
    TbsShellFolder* ThumbnailNode(int index) const override { return nodes_[static_cast<size_t>(index)].get(); }
    bool StopFetch() const override { return false; }
    SIZE ThumbnailSize() const override { return {96, 96}; }
    HWND ThumbnailWindow() const override { return window_; }

    using TMakeThread = std::function<std::unique_ptr<TbsThumbnailsThread>(IbsThumbnailHost*, bool IconOnly, int Step,
                                                                            int Start, bool Vista)>;
    // Runs the threads a view starts for its nodes (both kinds) to their end.
    void RunThreads(bool vista, const TMakeThread& make = MakeThread) {
        int n = ThumbnailThreadCount(ThumbnailNodeCount());
        std::vector<std::unique_ptr<TbsThumbnailsThread>> threads;
        for (int kind = 0; kind < 2; ++kind)
            for (int start = 0; start < n; ++start) {
                threads.push_back(make(this, kind == 1, n, start, vista));
                threads.back()->Start();
            }
        for (auto& t : threads)
            t->WaitFor();
        Pump(100);
    }

    std::set<int> redrawn;
    std::vector<std::unique_ptr<TbsShellFolder>> nodes_;

  private:
    static std::vector<std::wstring> TextFiles(const trelm_test::TTempDir& dir, int files) {
        std::vector<std::wstring> names;
        for (int i = 0; i < files; ++i) {
            names.push_back(L"f" + std::to_wstring(i) + L".txt");
            PutFile(dir.File(names.back()));
        }
        return names;
    }
    static std::unique_ptr<TbsThumbnailsThread> MakeThread(IbsThumbnailHost* host, bool iconOnly, int step, int start,
                                                           bool vista) {
        return std::make_unique<TbsThumbnailsThread>(host, iconOnly, step, start, vista);
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg == LVM_REDRAWITEMS) {
            auto* self = reinterpret_cast<TThumbnailView*>(GetWindowLongPtrW(h, GWLP_USERDATA));
            if (self)
                self->redrawn.insert(static_cast<int>(w));
            return TRUE;
        }
        return DefWindowProcW(h, msg, w, l);
    }
    TbsPidlList pidls_;
    std::unique_ptr<TbsShellFolder> top_;
    HWND window_ = nullptr;
};

TEST(ShellThumbnails, ThreadsShareTheNodesByStride) {
    const struct {
        int nodes, threads;
    } cases[] = {{1, 1}, {2, 2}, {10, 3}, {0, 0}};
    for (auto c : cases)
        EXPECT_EQ(ThumbnailThreadCount(c.nodes), c.threads) << c.nodes;

    trelm_test::TTempDir dir;
    TThumbnailView view(dir, 10);
    {
        const TShellItemSeam seam(FakeCreateItem);
        view.RunThreads(true);
    }
    for (int i = 0; i < 10; ++i) {
        const auto& node = *view.nodes_[static_cast<size_t>(i)];
        EXPECT_NE(node.FThumbnailHBitmap.Peek(), nullptr) << "node " << i;
        BITMAP bm{};
        GetObjectW(node.FThumbnailHBitmap.Peek(), sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 96);
        EXPECT_TRUE(view.redrawn.count(i)) << "node " << i;
    }
}

TEST(ShellThumbnails, AFailedExtractionFallsBackToTheIcon) {
    trelm_test::TTempDir dir;
    TThumbnailView view(dir, 2);
    {
        const TShellItemSeam seam(FailingCreateItem);
        view.RunThreads(true);
    }
    for (const auto& node : view.nodes_) {
        EXPECT_EQ(node->FThumbnailHBitmap.Peek(), nullptr);
        EXPECT_TRUE(node->ThumbnailState().Contains(bsthmbIconLoaded));
        EXPECT_GE(node->FThumbnailIndex.load(), 0);
    }
    EXPECT_EQ(view.redrawn, (std::set<int>{0, 1}));
}

// ---- Thumbnails and apartments ----------------------------------------------------------------------------------

// What the objects below saw: every call that came from a thread other than the one that made the object.
struct TApartmentLog {
    std::mutex lock;
    std::vector<std::string> foreignCalls;
    std::set<DWORD> folderThreads;  // threads that made a folder
    void Foreign(const char* what) {
        std::lock_guard<std::mutex> hold(lock);
        foreignCalls.push_back(std::string(what) + " on thread " + std::to_string(GetCurrentThreadId()));
    }
};

// The width and height a PNG file's header gives; 0 x 0 when the file is no PNG.
SIZE PngSize(const std::wstring& path) {
    const trelm_test::Bytes bytes = trelm_test::ReadFileBytes(path);
    auto word = [&](size_t at) {
        return static_cast<LONG>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    if (bytes.size() < 24 || bytes[1] != 'P' || bytes[12] != 'I')
        return {0, 0};
    return {word(16), word(20)};
}

// An object of interface I that answers only on the thread that made it, as an apartment-threaded object reached
// without marshalling would fail on Windows: any other caller is logged and refused with RPC_E_WRONG_THREAD.
// Reference counting answers on any thread (a node releases its folder where it goes).
template <typename I>
class TApartmentObject : public I {
  public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IUnknown || riid == iid_ ? static_cast<I*>(this) : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG r = InterlockedDecrement(&refs_);
        if (r == 0)
            delete this;
        return static_cast<ULONG>(r);
    }

  protected:
    TApartmentObject(std::shared_ptr<TApartmentLog> log, REFIID iid) : log_(std::move(log)), iid_(iid) {}
    virtual ~TApartmentObject() = default;
    bool Home(const char* what) const {
        if (GetCurrentThreadId() == home_)
            return true;
        log_->Foreign(what);
        return false;
    }
    HRESULT Refuse(const char* what) const { return Home(what) ? E_NOTIMPL : RPC_E_WRONG_THREAD; }

    std::shared_ptr<TApartmentLog> log_;
    const DWORD home_ = GetCurrentThreadId();

  private:
    const IID iid_;
    LONG refs_ = 1;
};

// The picture of one file: a bitmap of the size its PNG header gives.
class TApartmentExtract : public TApartmentObject<IExtractImage> {
  public:
    TApartmentExtract(std::shared_ptr<TApartmentLog> log, std::wstring path)
        : TApartmentObject(std::move(log), IID_IExtractImage), path_(std::move(path)) {}
    STDMETHODIMP GetLocation(LPWSTR, DWORD, DWORD*, const SIZE*, DWORD, DWORD*) override {
        return Home("IExtractImage::GetLocation") ? S_OK : RPC_E_WRONG_THREAD;
    }
    STDMETHODIMP Extract(HBITMAP* out) override {
        *out = nullptr;
        if (!Home("IExtractImage::Extract"))
            return RPC_E_WRONG_THREAD;
        const SIZE size = PngSize(path_);
        *out = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
        return *out ? S_OK : E_FAIL;
    }

  private:
    std::wstring path_;
};

// A file-system folder (by its full list) that gives pictures through IExtractImage and refuses everything else.
class TApartmentFolder : public TApartmentObject<IShellFolder> {
  public:
    TApartmentFolder(std::shared_ptr<TApartmentLog> log, LPCITEMIDLIST full)
        : TApartmentObject(std::move(log), IID_IShellFolder), full_(CopyPIDL(full)) {
        std::lock_guard<std::mutex> hold(log_->lock);
        log_->folderThreads.insert(home_);
    }

    STDMETHODIMP GetUIObjectOf(HWND, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT*, void** ppv) override {
        *ppv = nullptr;
        if (!Home("IShellFolder::GetUIObjectOf"))
            return RPC_E_WRONG_THREAD;
        if (riid != IID_IExtractImage || count != 1)
            return E_NOINTERFACE;
        TbsPidl item(ConcatPIDLs(full_.get(), items[0]));
        wchar_t path[MAX_PATH] = {};
        if (!SHGetPathFromIDListW(item.get(), path))
            return E_FAIL;
        *ppv = static_cast<IExtractImage*>(new TApartmentExtract(log_, path));
        return S_OK;
    }
    STDMETHODIMP ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*, ULONG*) override {
        return Refuse("IShellFolder::ParseDisplayName");
    }
    STDMETHODIMP EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return Refuse("IShellFolder::EnumObjects"); }
    STDMETHODIMP BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** ppv) override {
        *ppv = nullptr;
        return Refuse("IShellFolder::BindToObject");
    }
    STDMETHODIMP BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** ppv) override {
        *ppv = nullptr;
        return Refuse("IShellFolder::BindToStorage");
    }
    STDMETHODIMP CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override {
        return Refuse("IShellFolder::CompareIDs");
    }
    STDMETHODIMP CreateViewObject(HWND, REFIID, void** ppv) override {
        *ppv = nullptr;
        return Refuse("IShellFolder::CreateViewObject");
    }
    STDMETHODIMP GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override {
        return Refuse("IShellFolder::GetAttributesOf");
    }
    STDMETHODIMP GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET*) override {
        return Refuse("IShellFolder::GetDisplayNameOf");
    }
    STDMETHODIMP SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD* out) override {
        if (out)
            *out = nullptr;
        return Refuse("IShellFolder::SetNameOf");
    }

  private:
    TbsPidl full_;
};

// A folder of dir made on an apartment-threaded thread of its own, which has ended when this returns: the folder
// the nodes hold comes from an apartment the workers are not in.
TComPtr<IShellFolder> ForeignFolder(const std::shared_ptr<TApartmentLog>& log, const trelm_test::TTempDir& dir) {
    std::wstring root = dir.Path();
    std::unique_ptr<TbsShellFolder> node = ResolveRootFolder(L"", root);
    TComPtr<IShellFolder> folder;
    std::thread maker([&] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        folder.Reset(new TApartmentFolder(log, node->AbsoluteID()));
        if (SUCCEEDED(com))
            CoUninitialize();
    });
    maker.join();
    return folder;
}

// The lists one thumbnail thread bound folders for (the test keeps them after the thread is gone).
struct TBindings {
    bool iconOnly = false;
    int start = 0;
    TbsPidlList lists;
};

// A thumbnail thread whose folders are the scripted ones above, made where the thread binds them.
class TApartmentThumbnailsThread : public TbsThumbnailsThread {
  public:
    TApartmentThumbnailsThread(std::shared_ptr<TApartmentLog> log, std::shared_ptr<TBindings> bindings,
                               IbsThumbnailHost* host, bool iconOnly, int step, int start, bool vista)
        : TbsThumbnailsThread(host, iconOnly, step, start, vista), log_(std::move(log)), bindings_(std::move(bindings)) {
        bindings_->iconOnly = iconOnly;
        bindings_->start = start;
    }

  protected:
    TComPtr<IShellFolder> BindFolder(LPCITEMIDLIST FullPidl) override {
        bindings_->lists.emplace_back(CopyPIDL(FullPidl));
        return TComPtr<IShellFolder>(new TApartmentFolder(log_, FullPidl));
    }

  private:
    std::shared_ptr<TApartmentLog> log_;
    std::shared_ptr<TBindings> bindings_;
};

// Four PNG files of different sizes; a node list over them under a folder made on a thread that has ended.
struct TForeignPngFolder {
    TForeignPngFolder() {
        for (int i = 0; i < 4; ++i) {
            names.push_back(L"p" + std::to_wstring(i) + L".png");
            TPngImage png;
            png.CreateBlank(COLOR_RGB, 20 + i, 12 + i);
            png.SetPixel(0, 0, static_cast<TColor>(0x3060C0));
            png.SaveToFile(dir.File(names.back()));
        }
        foreign = ForeignFolder(log, dir);
        view = std::make_unique<TThumbnailView>(dir, names, foreign.Get());
    }

    trelm_test::TTempDir dir;
    std::vector<std::wstring> names;
    std::shared_ptr<TApartmentLog> log = std::make_shared<TApartmentLog>();
    TComPtr<IShellFolder> foreign;
    std::unique_ptr<TThumbnailView> view;
    // The tests set the maker they need; it is given back when the fixture goes.
    const TShellItemSeam seam{ShellCreateItemFromIDList};
};

// The workers leave the folder of another apartment alone: the extraction path (no image factory) binds the
// parent folder on the worker from its item list.
TEST(ShellThumbnails, TheWorkersNeverCallTheFolderOfAnotherApartment) {
    TForeignPngFolder fixture;
    ShellCreateItemFromIDList = FailingCreateItem;
    fixture.view->RunThreads(true);
    EXPECT_TRUE(fixture.log->foreignCalls.empty()) << fixture.log->foreignCalls.front();
    for (size_t i = 0; i < fixture.names.size(); ++i) {
        const TbsShellFolder& node = *fixture.view->nodes_[i];
        // Wine's shell extracts no picture: each item ends with its icon, whatever the folder bound.
        EXPECT_TRUE(node.FThumbnailHBitmap.Peek() || node.ThumbnailState().Contains(bsthmbIconLoaded)) << i;
        EXPECT_TRUE(fixture.view->redrawn.count(static_cast<int>(i))) << i;
    }
}

TEST(ShellThumbnails, PicturesComeFromAFolderEachWorkerBindsInItsOwnApartment) {
    TForeignPngFolder fixture;
    ShellCreateItemFromIDList = FailingCreateItem;
    std::vector<std::shared_ptr<TBindings>> workers;
    fixture.view->RunThreads(true, [&](IbsThumbnailHost* host, bool iconOnly, int step, int start, bool vista) {
        workers.push_back(std::make_shared<TBindings>());
        return std::make_unique<TApartmentThumbnailsThread>(fixture.log, workers.back(), host, iconOnly, step, start,
                                                            vista);
    });
    {
        std::lock_guard<std::mutex> hold(fixture.log->lock);
        EXPECT_TRUE(fixture.log->foreignCalls.empty()) << fixture.log->foreignCalls.front();
        EXPECT_EQ(fixture.log->folderThreads.count(GetCurrentThreadId()), 0u) << "no folder made on the GUI thread";
    }
    const LPCITEMIDLIST parent = fixture.view->nodes_[0]->Parent()->AbsoluteID();
    for (const auto& worker : workers) {
        for (const TbsPidl& list : worker->lists)
            EXPECT_TRUE(PIDLsEqual(list.get(), parent)) << "the nodes' parent, by its full list";
        if (!worker->iconOnly) {
            EXPECT_EQ(worker->lists.size(), 1u) << "one folder per worker for nodes of one parent, start "
                                                << worker->start;
        }
    }
    for (size_t i = 0; i < fixture.names.size(); ++i) {
        const TbsShellFolder& node = *fixture.view->nodes_[i];
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(node.FThumbnailHBitmap.Peek(), sizeof bm, &bm)) << "a picture for " << i;
        const SIZE expected = PngSize(fixture.dir.File(fixture.names[i]));
        EXPECT_EQ(bm.bmWidth, expected.cx) << "the picture of its own file, node " << i;
        EXPECT_EQ(bm.bmHeight, expected.cy) << i;
        EXPECT_TRUE(fixture.view->redrawn.count(static_cast<int>(i))) << i;
    }
}

// ---- The icon worker ----------------------------------------------------------------------------------------------

// An icon worker that makes a window of its own apartment where it binds its folder (a shell extension's window would
// live there), and hands its thread's handle out.
class TWindowIconThread : public TbsShellIconThread {
  public:
    TWindowIconThread(std::shared_ptr<TbsIconShare> share, LPCITEMIDLIST folder, std::atomic<HWND>* window)
        : TbsShellIconThread(std::move(share), folder), window_(window) {}

  protected:
    TComPtr<IShellFolder> BindFolder(LPCITEMIDLIST FullPidl) override {
        window_->store(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        return TbsShellIconThread::BindFolder(FullPidl);
    }

  private:
    std::atomic<HWND>* window_;
};

// The worker's thread, as a handle of the test's own (the worker frees itself when it ends).
HANDLE StartWorker(TbsShellIconThread* worker) {
    worker->Start();
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), worker->Handle(), GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
    return copy;
}

// Waiting for questions, the worker answers a message sent to its apartment (a shell extension's call would wait for
// it as long as the worker waits), and it ends as soon as the view lets it go.
TEST(ShellIcons, AWaitingWorkerAnswersItsApartmentAndEndsWhenLetGo) {
    trelm_test::TTempDir dir;
    PutFile(dir.File(L"a.wav"));
    std::wstring root = dir.Path();
    std::unique_ptr<TbsShellFolder> folder = ResolveRootFolder(L"", root);
    auto share = std::make_shared<TbsIconShare>();
    std::atomic<HWND> window{nullptr};
    HANDLE thread = StartWorker(new TWindowIconThread(share, folder->AbsoluteID(), &window));
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window.load() != nullptr; }, 10000));
    Pump(100);  // nothing asked: the worker waits
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(window.load(), WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &result), 0)
        << "the waiting worker answered";
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still waiting for questions";
    share->Cancel();
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the worker ended when let go";
    CloseHandle(thread);
}

// A share whose event the system did not give: nothing is asked of it and a worker started on it ends at once (it
// would have spun on the failed wait); the rows keep the generic icons.
TEST(ShellIcons, AShareWithoutItsEventRunsNoWorker) {
    trelm_test::TTempDir dir;
    std::wstring root = dir.Path();
    std::unique_ptr<TbsShellFolder> folder = ResolveRootFolder(L"", root);
    auto share = std::make_shared<TbsIconShare>(TKernelHandle());
    EXPECT_FALSE(share->Usable());
    share->Ask(folder.get(), 0, folder->RelativeID());
    EXPECT_TRUE(share->Asked.empty());
    HANDLE thread = StartWorker(new TbsShellIconThread(share, folder->AbsoluteID()));
    ASSERT_NE(thread, nullptr);
    const DWORD ended = WaitForSingleObject(thread, 5000);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the worker ended by itself";
    if (ended != WAIT_OBJECT_0) {
        share->Cancel();
        WaitForSingleObject(thread, 5000);
    }
    CloseHandle(thread);
}

}  // namespace
