// Pictures drawn by the renderer: bytes kept as loaded, decoded through GDI+ for each size query and each draw.
#include "alert/HtmlPicture.h"

#include <objidl.h>

#include <algorithm>
#include <cstdint>

#include "alert/GdiPlus.h"
#include "alert/PictureDownload.h"
#include "base/Report.h"
#include "base/ComPtr.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"

// ---- GIF frame blocks
// ------------------------------------------------------------------------------------------------
namespace {

// Reads a little-endian 16-bit value from bytes p and p + 1; the caller guarantees both lie inside
// d. For example, the bytes 0x34 0x12 give 0x1234.
std::uint16_t Le16(std::string_view d, std::size_t p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[p]) | (static_cast<std::uint8_t>(d[p + 1]) << 8));
}

// Calls fn(info) for each frame in order until it returns false.
void ForEachGifFrame(std::string_view d, const std::function<bool(const TGifFrameInfo&)>& fn) {
    // Extension (8 bytes) then the whole ten-byte image descriptor: 18 bytes from p.
    for (std::size_t p = 0; p + 18 <= d.size(); ++p) {
        // Every offset is tried, one byte at a time. A match needs three things: the extension
        // introducer 0x21 0xF9, the block size 4, and the image separator 0x2C eight bytes on,
        // right after the extension's four data bytes and its terminator.
        if (static_cast<std::uint8_t>(d[p]) != 0x21 || static_cast<std::uint8_t>(d[p + 1]) != 0xF9 || d[p + 2] != 4 ||
            static_cast<std::uint8_t>(d[p + 8]) != 0x2C)
            continue;
        // For a match at p = 100, the delay comes from bytes 104 and 105 (after the packed byte at
        // 103), and left, top, width and height come from 109, 111, 113 and 115. The last byte
        // read is 116, which the loop bound keeps inside the data.
        TGifFrameInfo f;
        f.offset = p;
        f.delay = Le16(d, p + 4);
        f.left = Le16(d, p + 9);
        f.top = Le16(d, p + 11);
        f.width = Le16(d, p + 13);
        f.height = Le16(d, p + 15);
        if (!fn(f))
            return;
    }
}

}  // namespace

// Needs at least five bytes beginning "GIF8", so "GIF87a" and "GIF89a" headers pass and a bare
// "GIF8" does not.
bool IsGifData(std::string_view data) {
    return data.size() >= 5 && data.substr(0, 4) == "GIF8";
}

// A GIF in which no extension-plus-descriptor pair matches counts 0 frames, which is different
// from the -1 given for data that is not a GIF.
int GifFrameCount(std::string_view data) {
    if (!IsGifData(data))
        return -1;
    int n = 0;
    ForEachGifFrame(data, [&](const TGifFrameInfo&) {
        ++n;
        return true;
    });
    return n;
}

// Frames are numbered from 1, so n = 0 or a negative n never matches. The callback returns false
// at the nth frame, which stops the walk there.
bool GifFrameAt(std::string_view data, int n, TGifFrameInfo& info) {
    if (!IsGifData(data) || n < 1)
        return false;
    int i = 0;
    bool found = false;
    ForEachGifFrame(data, [&](const TGifFrameInfo& f) {
        if (++i == n) {
            info = f;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

// Only the first two characters decide: "\\srv\x", "//x" and "/\x" are not local. A one-character
// path, an empty path and "C:\x" are local.
bool IsLocalPictureSource(std::wstring_view path) {
    auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return !(path.size() >= 2 && sep(path[0]) && sep(path[1]));
}

// ---- GDI+ image over bytes
// ---------------------------------------------------------------------------------------------
namespace {

// A COM stream over a movable global copy of the bytes (freed with the stream); empty on failure.
TComPtr<IStream> StreamOnCopy(const std::string& bytes) {
    // At least one byte is allocated, so an empty picture still gets a block to lock and wrap.
    // Allocation failure throws; the other failures below give an empty pointer.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!block)
        throw EOutOfMemory(L"Could not allocate memory for image");
    if (void* p = GlobalLock(block)) {
        memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    } else {
        GlobalFree(block);
        return {};
    }
    TComPtr<IStream> stream;
    // TRUE hands the block to the stream, which frees it on its last release. Only when creating
    // the stream fails is the block still this function's to free.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.Put()))) {
        GlobalFree(block);
        return {};
    }
    return stream;
}

}  // namespace

// ---- THTMLPicture
// ------------------------------------------------------------------------------------------------------
THTMLPicture::THTMLPicture() = default;

// Clearing the back pointer makes every call queued by the thread find no picture and do nothing.
// Cancel makes the thread's progress callback return false.
THTMLPicture::~THTMLPicture() {
    // A download still running finds nobody to hand its picture to, and ends at its next piece.
    if (download_) {
        download_->HTMLPicture = nullptr;
        download_->Cancel = true;
    }
}

// Restarts the animation timing (both counters at -1, frame 1) and drops the cached frame count.
// It leaves the bytes and sizes as they are.
void THTMLPicture::Reset() {
    isEmpty_ = true;
    frameCount_ = nextCount_ = timerCount_ = -1;
    frame_ = 1;
}

// A null source empties the picture. Another THTMLPicture is copied by its bytes, frame, ID and
// Stretch; its URL, download and events are not copied.
void THTMLPicture::Assign(TPersistent* Source) {
    Reset();
    if (!Source) {
        data_.clear();
        width_ = height_ = 0;
        Changed();
        return;
    }
    if (auto* p = dynamic_cast<THTMLPicture*>(Source)) {
        Stretch = p->Stretch;
        frame_ = p->frame_;
        id_ = p->id_;
        data_ = p->data_;
        isEmpty_ = data_.empty();
        ReadPictureInfo();
        Changed();
        return;
    }
    // Any other graphic, or the graphic a TPicture holds, is saved into memory and loaded back as
    // bytes. GDI+ then reads it like any loaded picture.
    TGraphic* g = dynamic_cast<TGraphic*>(Source);
    if (auto* holder = dynamic_cast<TPicture*>(Source))
        g = holder->Graphic();
    if (!g) {
        TGraphic::Assign(Source);
        return;
    }
    TMemoryStream ms;
    g->SaveToStream(&ms);
    ms.SetPosition(0);
    LoadFromStream(&ms);
}

// Does not touch frame_, so ReadPictureInfo reads the geometry of the frame already chosen. The
// frame count is reset because it belongs to the old bytes.
void THTMLPicture::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    isEmpty_ = data_.empty();
    frameCount_ = -1;
    ReadPictureInfo();
    Changed();
}

// Rewinds before reading, so the whole stream is loaded whatever its position was.
void THTMLPicture::LoadFromStream(TStream* stream) {
    if (!stream)
        return;
    stream->SetPosition(0);
    LoadFromBytes(stream->ReadAll());
}

// Writes the bytes exactly as they were loaded, so a saved picture loads back the same. An empty
// picture writes nothing.
void THTMLPicture::SaveToStream(TStream* stream) {
    if (stream && !data_.empty())
        stream->WriteBuffer(data_.data(), static_cast<std::int32_t>(data_.size()));
}

// A failed read clears the picture but raises no change notice, unlike a successful load.
void THTMLPicture::LoadFromFile(const std::wstring& fileName) {
    try {
        LoadFromBytes(LoadBytesFromFile(fileName));
    } catch (const std::exception&) {
        Reset();
        data_.clear();
        width_ = height_ = 0;
    }
}

// Looking the resource up first makes a missing name a silent no-op. The ID variant below builds
// the resource stream directly instead.
void THTMLPicture::LoadFromResourceName(HINSTANCE module, const std::wstring& name) {
    if (!FindResourceW(module, name.c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA)))
        return;
    TResourceStream rs(module, name.c_str(), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    LoadFromStream(&rs);
}

void THTMLPicture::LoadFromResourceID(HINSTANCE module, int id) {
    TResourceStream rs(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    LoadFromStream(&rs);
}

void THTMLPicture::LoadFromURL(const std::wstring& url) {
    const std::wstring upper = UpperCase(url);
    if (upper.rfind(L"RES://", 0) == 0) {
        id_ = url;
        LoadFromResourceName(GetModuleHandleW(nullptr), url.substr(6));
    } else if (upper.rfind(L"FILE://", 0) == 0) {
        id_ = url;
        const std::wstring path = url.substr(7);
        if (IsLocalPictureSource(path))
            LoadFromFile(path);
    } else {
        url_ = url;
        id_ = url;
        // At most one download per picture: a second address while download_ exists keeps the new
        // URL and ID but starts nothing.
        if (!Asynch || download_)
            return;
        download_ = std::make_shared<TPictureDownload>();
        download_->URL = url;
        download_->HTMLPicture = this;
        threadBusy_ = true;
        try {
            new TDownLoadThread(download_);  // frees itself when it ends
        } catch (...) {
            ReportCaught("THTMLPicture::LoadFromURL: starting the download");
            threadBusy_ = false;
            download_->HTMLPicture = nullptr;
            TPictureFetch failed;
            failed.error = L"the download could not be started";
            DownloadDone(failed);
        }
    }
}

// Runs from a call the thread queued. Clearing ProgressQueued first lets the thread queue the next
// update while these events are still running.
void THTMLPicture::DownloadProgress() {
    TPictureDownload& d = *download_;
    d.ProgressQueued = false;
    // Sizes beyond 32 bits are reported as UINT32_MAX rather than wrapping.
    auto clamp32 = [](std::size_t v) { return static_cast<std::uint32_t>(std::min<std::size_t>(v, UINT32_MAX)); };
    if (OnDownLoadProgress)
        OnDownLoadProgress(this, clamp32(d.Received), clamp32(d.Announced));
    bool cancel = false;
    if (OnDownLoadCancel)
        OnDownLoadCancel(this, cancel);
    if (cancel)
        d.Cancel = true;
}

void THTMLPicture::DownloadDone(TPictureFetch& fetch) {
    threadBusy_ = false;
    // A fetch ended by the owner's cancel raises no event and leaves the picture as it was.
    if (fetch.cancelled && download_ && download_->Cancel)
        return;  // the owner asked for it
    if (fetch.ok) {
        LoadFromBytes(std::move(fetch.bytes));
        // Success means the bytes decoded to a positive size. Bytes that load but do not decode
        // raise a change notice, are cleared with a second notice, and end as an error.
        if (width_ > 0 && height_ > 0) {
            if (OnDownLoadComplete)
                OnDownLoadComplete(this);
            return;
        }
        // Bytes no decoder reads are no picture: nothing is kept of them.
        Reset();
        data_.clear();
        width_ = height_ = 0;
        Changed();
        fetch.error = L"the reply is not a picture";
    }
    if (OnDownLoadError)
        OnDownLoadError(this, fetch.error);
}

// ---- TDownLoadThread
// -----------------------------------------------------------------------------------------------------
TDownLoadThread::TDownLoadThread(std::shared_ptr<TPictureDownload> download)
    : TThread(false), download_(std::move(download)) {
    // The thread frees itself when Execute returns, so nothing may keep its address. That is why
    // Execute copies the shared block and queues only lambdas that own what they use.
    SetFreeOnTerminate(true);
    SetPriority(tpLower);
    Start();
}

void TDownLoadThread::Execute() {
    const std::shared_ptr<TPictureDownload> d = download_;
    auto fetch = std::make_shared<TPictureFetch>();
    try {
        *fetch = FetchPicture(d->URL, [d](std::size_t received, std::size_t announced) {
            d->Received = received;
            d->Announced = announced;
            // One progress call waits on the GUI thread at a time: a fast download does not flood it.
            if (!d->ProgressQueued.exchange(true)) {
                TThread::Queue(nullptr, [d] {
                    if (THTMLPicture* picture = d->HTMLPicture)
                        picture->DownloadProgress();
                    else
                        d->ProgressQueued = false;
                });
            }
            return !d->Cancel;
        });
    } catch (...) {
        ReportCaught("TDownLoadThread::Execute");
        *fetch = TPictureFetch{};
        fetch->error = L"the download failed";
    }
    // Not tied to this thread object, which is gone by the time the GUI thread runs it.
    TThread::Queue(nullptr, [d, fetch] {
        if (THTMLPicture* picture = d->HTMLPicture)
            picture->DownloadDone(*fetch);
    });
}

// Sizes are zeroed first, so undecodable bytes leave a 0 by 0 picture. The GIF logical screen size
// is read from header bytes 6 to 9, and the frame geometry from the current frame.
void THTMLPicture::ReadPictureInfo() {
    width_ = height_ = 0;
    frameXPos_ = frameYPos_ = frameXSize_ = frameYSize_ = 0;
    animMaxX_ = animMaxY_ = 0;
    if (data_.empty())
        return;
    TGifFrameInfo f;
    if (IsGIF() && data_.size() >= 10 && GifFrameAt(data_, frame_, f)) {
        animMaxX_ = Le16(data_, 6);
        animMaxY_ = Le16(data_, 8);
        frameXPos_ = f.left;
        frameYPos_ = f.top;
        frameXSize_ = f.width;
        frameYSize_ = f.height;
    }
    const TComPtr<IStream> stream = StreamOnCopy(data_);
    if (!stream)
        return;
    // Each size query decodes a fresh copy of the bytes. Only a successful decode sets the size.
    TGPImage image(stream.Get());
    if (image.LoadStatus() == Gdiplus::Ok) {
        width_ = static_cast<int>(image.GetWidth());
        height_ = static_cast<int>(image.GetHeight());
    }
}

void THTMLPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (isEmpty_ || data_.empty())
        return;
    // The stream outlives the image read from it.
    const TComPtr<IStream> stream = StreamOnCopy(data_);
    if (!stream)
        return;
    {
        TGPImage image(stream.Get());
        if (image.LoadStatus() == Gdiplus::Ok) {
            // Bitmap bytes are loaded a second time by TBitmap from an in-memory copy; every other
            // format is drawn by GDI+ scaled into rect.
            if (image.GetFormat() == ifBMP) {
                // Bitmaps go through the class library: the bottom-left colour is transparent.
                TBitmap bmp;
                TMemoryStream ms;
                ms.WriteBuffer(data_.data(), static_cast<std::int32_t>(data_.size()));
                ms.SetPosition(0);
                try {
                    bmp.LoadFromStream(&ms);
                    bmp.SetTransparentMode(tmAuto);
                    bmp.SetTransparent(true);
                    canvas->StretchDraw(rect, &bmp);
                } catch (const std::exception&) {
                    // A bitmap GDI+ read but the class library refuses: the picture's place stays empty.
                    ReportCaught("THTMLPicture::Draw: a bitmap picture");
                }
            } else {
                TGPGraphics g(canvas->Handle());
                g.DrawImageRect(&image, rect.Left, rect.Top, rect.Width(), rect.Height());
            }
        }
    }
}

// The frame number is not checked. A number with no matching frame leaves the frame position and
// size at 0, and OnFrameChange is raised only when there are bytes.
void THTMLPicture::SetFrame(int n) {
    frame_ = n;
    if (!data_.empty()) {
        ReadPictureInfo();
        if (OnFrameChange)
            OnFrameChange(this);
    }
}

int THTMLPicture::FrameCount() {
    // For data that is not a GIF the result -1 equals the unset mark, so it is counted again on
    // each call.
    if (frameCount_ == -1)
        frameCount_ = GifFrameCount(data_);
    return frameCount_;
}

int THTMLPicture::FrameTime(int n) {
    TGifFrameInfo f;
    return GifFrameAt(data_, n, f) ? f.delay : -1;
}

// Wraps around: with 3 frames, frame 3 goes to 1. Data that is not a GIF (count -1) always lands
// on frame 1.
void THTMLPicture::FrameNext() {
    SetFrame(frame_ >= FrameCount() ? 1 : frame_ + 1);
}

void THTMLPicture::FramePrev() {
    // From frame 1 it goes to the last frame. max keeps it at 1 when the count is 0 or -1.
    SetFrame(frame_ <= 1 ? std::max(1, FrameCount()) : frame_ - 1);
}

// nextCount_ sums frame delays in hundredths of a second, and timerCount_ counts tenth-second
// ticks, scaled by 10 to compare. With delays of 20 then 30: the 1st call sets nextCount_ to 20,
// the 4th call (timer 2, 20 >= 20) moves to frame 2, and nextCount_ becomes 50.
bool THTMLPicture::Step() {
    if (isEmpty_ || FrameCount() < 2)
        return false;
    bool changed = false;
    if (nextCount_ < 0)
        nextCount_ = FrameTime(frame_);
    if (timerCount_ * 10 >= nextCount_) {
        FrameNext();
        // A missing frame (delay -1) adds nothing.
        nextCount_ += std::max(0, FrameTime(frame_));
        changed = true;
    }
    ++timerCount_;
    return changed;
}

// ---- Container and cache
// ------------------------------------------------------------------------------------------------
TPictureItem::TPictureItem(TCollection* collection)
    : TCollectionItem(collection), picture_(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

// Copies the name, tag and picture content; any other source goes to the collection item's own
// Assign.
void TPictureItem::Assign(TPersistent* Source) {
    if (auto* item = dynamic_cast<TPictureItem*>(Source)) {
        Name = item->Name;
        Tag = item->Tag;
        picture_->Assign(item->picture_.get());
        return;
    }
    TCollectionItem::Assign(Source);
}

// The factory makes every item a TPictureItem, which the static casts in Add and Items depend on.
TPictureCollection::TPictureCollection(TPersistent* owner)
    : TOwnedCollection(owner, [](TCollection* c) { return new TPictureItem(c); }) {}

bool TPictureCollection::Animate() {
    bool any = false;
    for (int i = 0; i < Count(); ++i)
        any = Items(i)->Picture()->Step() || any;
    return any;
}

TPictureContainer::TPictureContainer(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TPictureCollection>(this)) {}

TPictureContainer::~TPictureContainer() = default;

// Both sides are upper-cased, and the first matching item wins.
THTMLPicture* TPictureContainer::FindPicture(const std::wstring& name) {
    const std::wstring key = UpperCase(name);
    for (int i = 0; i < items_->Count(); ++i)
        if (UpperCase(items_->Items(i)->Name) == key)
            return items_->Items(i)->Picture();
    return nullptr;
}

THTMLPicture* THTMLPictureCache::AddPicture() {
    pictures_.push_back(std::make_unique<THTMLPicture>());
    // Forwards each picture's change notice, with that picture as sender, to the cache's OnChange.
    // The pointer returned stays valid until ClearPictures or the cache's end.
    pictures_.back()->OnChange = [this](TObject* sender) {
        if (OnChange)
            OnChange(sender);
    };
    return pictures_.back().get();
}

// Matches the ID exactly, which for a loaded address is the string given to LoadFromURL.
THTMLPicture* THTMLPictureCache::FindPicture(const std::wstring& id) const {
    for (const auto& p : pictures_)
        if (p->ID() == id)
            return p.get();
    return nullptr;
}

bool THTMLPictureCache::Animate() {
    bool any = false;
    for (auto& p : pictures_)
        any = p->Step() || any;
    return any;
}
