// The screen grab: one copy from the screen's DC into a top-down 32-bit DIB section.
#include "classlib/ScreenGrab.h"

#include "classlib/GdiHandles.h"

std::vector<std::uint32_t> GrabScreen(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return {};
    void* bits = nullptr;
    const TClientDC screen(nullptr);
    // The bitmap before the DC that holds it: the DC puts it back before the bitmap is deleted.
    const TGdiBitmap dib = TopDownDib32(screen, w, h, &bits);
    if (!dib || !bits)
        return {};
    TMemoryDC mem(screen);
    mem.Select(dib.Get());
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* src = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> px(src, src + static_cast<std::size_t>(w) * h);
    for (auto& p : px)
        p |= 0xFF000000u;  // the screen's pixels carry no alpha
    return px;
}
