// The scoped device contexts.
#include "classlib/GdiHandles.h"

#include <map>
#include <mutex>

TGdiRegion RectRegion(const TRect& r) {
    return TGdiRegion(::CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom));
}

TGdiBitmap CompatibleBitmap(HDC dc, int width, int height) {
    return TGdiBitmap(::CreateCompatibleBitmap(dc, width, height));
}

BITMAPINFO TopDownInfo32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TGdiBitmap TopDownDib32(HDC dc, int width, int height, void** bits) {
    *bits = nullptr;
    const BITMAPINFO info = TopDownInfo32(width, height);
    TGdiBitmap dib(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!dib)
        *bits = nullptr;
    return dib;
}

TGdiBrush SolidBrush(COLORREF color) {
    return TGdiBrush(::CreateSolidBrush(color));
}

TGdiFont FontIndirect(const LOGFONTW& font) {
    return TGdiFont(::CreateFontIndirectW(&font));
}

// The count moves with the handle: the owner gives its count up on Detach, the slot keeps one while it holds it.
HBITMAP TGdiBitmapSlot::Hold(TGdiBitmap bitmap) {
    HBITMAP h = bitmap.Detach();
    if (h)
        handles_detail::CountHandle(THandleKind::Gdi, +1);
    return h;
}

TGdiBitmap TGdiBitmapSlot::Release(HBITMAP bitmap) {
    if (bitmap)
        handles_detail::CountHandle(THandleKind::Gdi, -1);
    return TGdiBitmap(bitmap);
}

// The DC is counted only when BeginPaint gives one, and the destructor calls EndPaint only in that
// case, so a failed BeginPaint leaves nothing to undo.
TPaintDC::TPaintDC(HWND wnd) : wnd_(wnd), dc_(::BeginPaint(wnd, &ps_)) {
    if (dc_)
        handles_detail::CountHandle(THandleKind::DC, +1);
}

TPaintDC::~TPaintDC() {
    if (dc_) {
        ::EndPaint(wnd_, &ps_);
        handles_detail::CountHandle(THandleKind::DC, -1);
    }
}

// Delegates to the protected constructor so that TWindowDC shares the same counting, ReleaseDC and
// move code.
TClientDC::TClientDC(HWND wnd) : TClientDC(wnd, ::GetDC(wnd)) {}

TClientDC::TClientDC(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc) {
    if (dc_)
        handles_detail::CountHandle(THandleKind::DC, +1);
}

TClientDC::~TClientDC() {
    Release();
}

// The moved-from object is left with a null dc_, so its destructor releases nothing and the DC
// stays counted once.
TClientDC::TClientDC(TClientDC&& o) noexcept : wnd_(o.wnd_), dc_(o.dc_) {
    o.dc_ = nullptr;
}

TClientDC& TClientDC::operator=(TClientDC&& o) noexcept {
    if (this != &o) {
        // Releases this object's own DC first, so assigning over a live TClientDC does not leak
        // it.
        Release();
        wnd_ = o.wnd_;
        dc_ = o.dc_;
        o.dc_ = nullptr;
    }
    return *this;
}

void TClientDC::Release() {
    if (dc_) {
        ::ReleaseDC(wnd_, dc_);
        handles_detail::CountHandle(THandleKind::DC, -1);
        dc_ = nullptr;
    }
}

// Gives up the count along with the duty to release the DC: the caller must call
// ReleaseDC(Window(), dc) itself.
HDC TClientDC::Detach() {
    HDC dc = dc_;
    if (dc_)
        handles_detail::CountHandle(THandleKind::DC, -1);
    dc_ = nullptr;
    return dc;
}

TWindowDC::TWindowDC(HWND wnd) : TClientDC(wnd, ::GetWindowDC(wnd)) {}

HDC MeasureDC() {
    // Not a counted handle: it outlives every test's count. Kept for the thread's life and not deleted at its end:
    // a thread-local object with a destructor registers it at its first use, which takes the loader's lock (and
    // waits for a worker that loads libraries meanwhile). Only the GUI thread measures.
    thread_local HDC measure = nullptr;
    // Made on the first call in each thread and reused afterwards; a failed CreateCompatibleDC is
    // tried again on the next call.
    if (!measure)
        measure = ::CreateCompatibleDC(nullptr);
    return measure;
}

HCURSOR SystemCursor(const wchar_t* id) {
    // The mutex guards the map across threads. The map is keyed by the pointer value, so equal
    // text at different addresses gets separate entries, and a failed load is cached as null.
    static std::mutex mutex;
    static std::map<const wchar_t*, HCURSOR> cursors;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cursors.find(id);
    if (it == cursors.end())
        it = cursors.emplace(id, ::LoadCursorW(nullptr, id)).first;
    return it->second;
}

TMemoryDC::TMemoryDC(HDC reference) : dc_(::CreateCompatibleDC(reference)) {}

TMemoryDC::~TMemoryDC() {
    RestoreBitmap();
}

// oldBitmap_ moves with the DC and is cleared here, so the moved-from object's destructor selects
// nothing.
TMemoryDC::TMemoryDC(TMemoryDC&& o) noexcept : dc_(std::move(o.dc_)), oldBitmap_(o.oldBitmap_) {
    o.oldBitmap_ = nullptr;
}

TMemoryDC& TMemoryDC::operator=(TMemoryDC&& o) noexcept {
    if (this != &o) {
        RestoreBitmap();
        dc_ = std::move(o.dc_);
        oldBitmap_ = o.oldBitmap_;
        o.oldBitmap_ = nullptr;
    }
    return *this;
}

void TMemoryDC::Select(HBITMAP bitmap) {
    if (!dc_)
        return;
    HGDIOBJ old = ::SelectObject(dc_.Get(), bitmap);
    // Only the first replaced object is kept, so after several Select calls RestoreBitmap still
    // puts back the bitmap the DC was made with.
    if (!oldBitmap_)
        oldBitmap_ = old;
}

void TMemoryDC::RestoreBitmap() {
    if (dc_ && oldBitmap_) {
        ::SelectObject(dc_.Get(), oldBitmap_);
        oldBitmap_ = nullptr;
    }
}

HDC TMemoryDC::Detach() {
    // Forgetting the old bitmap leaves the selected bitmap in the DC that the caller now owns and
    // must delete.
    oldBitmap_ = nullptr;
    return dc_.Detach();
}
