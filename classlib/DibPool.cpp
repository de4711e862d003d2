// The pool of freed DIB sections: the most recently freed first, the oldest deleted beyond the bounds.
#include "classlib/DibPool.h"

#include <cstddef>
#include <deque>
#include <mutex>

#include "classlib/GdiHandles.h"

namespace {

// Smaller bitmaps cost a few page faults at most: they are not worth a place.
constexpr std::size_t kSmallestPooled = 16 * 1024;
constexpr std::size_t kMaxPooledBytes = 24 * 1024 * 1024;
constexpr std::size_t kMaxPooled = 32;

struct TPooled {
    HBITMAP bitmap;
    void* bits;
    int width, height, bpp;
    bool topDown;
    std::size_t bytes;
};

std::size_t DibBytes(int width, int height, int bpp) {
    return static_cast<std::size_t>((width * bpp + 31) / 32) * 4 * static_cast<std::size_t>(height);
}

class TDibPool {
  public:
    bool Take(int width, int height, int bpp, bool topDown, TDibSection& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (it->width == width && it->height == height && it->bpp == bpp && it->topDown == topDown) {
                out = TDibSection{it->bitmap, it->bits, true};
                bytes_ -= it->bytes;
                items_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    void Give(const TPooled& dib) {
        std::deque<TPooled> evicted;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(dib);
            bytes_ += dib.bytes;
            while (items_.size() > kMaxPooled || bytes_ > kMaxPooledBytes) {
                bytes_ -= items_.front().bytes;
                evicted.push_back(items_.front());
                items_.pop_front();
            }
        }
        for (const TPooled& d : evicted)
            ::DeleteObject(d.bitmap);
    }
    void Empty() {
        std::deque<TPooled> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all.swap(items_);
            bytes_ = 0;
        }
        for (const TPooled& d : all)
            ::DeleteObject(d.bitmap);
    }

  private:
    std::mutex mutex_;
    std::deque<TPooled> items_;
    std::size_t bytes_ = 0;
};

// Never freed: bitmaps may still be given back while the program's static objects are torn down.
TDibPool& Pool() {
    static auto* pool = new TDibPool;
    return *pool;
}

}  // namespace

TDibSection TakeDibSection(int width, int height, int bpp, bool topDown) {
    TDibSection out;
    if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32))
        return out;
    if (DibBytes(width, height, bpp) >= kSmallestPooled && Pool().Take(width, height, bpp, topDown, out))
        return out;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = topDown ? -height : height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && !bits) {
        ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    out.Bitmap = bitmap;
    out.Bits = bitmap ? bits : nullptr;
    return out;
}

void GiveDibSection(HBITMAP bitmap, void* bits, int width, int height, int bpp, bool topDown) {
    if (!bitmap)
        return;
    const std::size_t bytes = DibBytes(width, height, bpp);
    // A bitmap still selected into some DC (a borrower that outlived its owner) cannot be handed out again: a DC
    // takes a bitmap that no other DC holds. Selecting it once tells.
    bool selectable = false;
    if (bytes >= kSmallestPooled && bytes <= kMaxPooledBytes && bits) {
        const HDC probe = MeasureDC();
        if (HGDIOBJ old = ::SelectObject(probe, bitmap); old && old != HGDI_ERROR) {
            ::SelectObject(probe, old);
            selectable = true;
        }
    }
    if (!selectable) {
        ::DeleteObject(bitmap);
        return;
    }
    Pool().Give(TPooled{bitmap, bits, width, height, bpp, topDown, bytes});
}

void EmptyDibPool() {
    Pool().Empty();
}
