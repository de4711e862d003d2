// TbsImageCells against the image list's own drawing: the same pixels over one colour (the cell copied), over several
// colours, with the cell partly outside the clip box and on a DC that is not a memory DC (the list draws), for a
// picture with soft edges drawn many times in one paint and after Clear.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "classlib/GdiHandles.h"
#include "skin/views/ImageCells.h"

namespace {

constexpr int kSize = 16;
constexpr int kSurface = 64;

// A 16 x 16 picture in 32 bits whose alpha runs from opaque to clear, so blending shows in every pixel.
TImageListHandle SoftList() {
    TImageListHandle list(ImageList_Create(kSize, kSize, ILC_COLOR32, 1, 1));
    std::vector<std::uint32_t> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>(255 - (x + y) * 8);
            // Premultiplied: blue and a little red, scaled by alpha.
            px[static_cast<size_t>(y * kSize + x)] = a << 24 | (a * 40 / 255) << 16 | (a * 200 / 255);
        }
    void* bits = nullptr;
    TGdiBitmap picture = TopDownDib32(nullptr, kSize, kSize, &bits);
    std::copy(px.begin(), px.end(), static_cast<std::uint32_t*>(bits));
    ImageList_Add(list.Get(), picture.Get(), nullptr);
    return list;
}

// A surface like the screen's with its memory DC, filled by Fill.
struct TSurface {
    TClientDC screen{nullptr};
    TMemoryDC dc{screen};
    TGdiBitmap bitmap{CompatibleBitmap(screen, kSurface, kSurface)};
    explicit TSurface(void (*Fill)(HDC)) {
        dc.Select(bitmap.Get());
        Fill(dc);
    }
    std::vector<std::uint32_t> Pixels() {
        std::vector<std::uint32_t> px(kSurface * kSurface);
        BITMAPINFO info = TopDownInfo32(kSurface, kSurface);
        dc.RestoreBitmap();
        GetDIBits(screen, bitmap.Get(), 0, kSurface, px.data(), &info, DIB_RGB_COLORS);
        dc.Select(bitmap.Get());
        for (auto& p : px)
            p &= 0xFFFFFF;
        return px;
    }
};

void Fill(HDC dc, COLORREF c, const RECT& r) {
    TGdiBrush b = SolidBrush(c);
    FillRect(dc, &r, b.Get());
}
void White(HDC dc) { Fill(dc, RGB(255, 255, 255), {0, 0, kSurface, kSurface}); }
void Grey(HDC dc) { Fill(dc, RGB(120, 130, 140), {0, 0, kSurface, kSurface}); }
// Stripes a cell's height apart: a picture over them lies on two colours.
void Striped(HDC dc) {
    White(dc);
    for (int y = 0; y < kSurface; y += 5)
        Fill(dc, RGB(0, 90, 0), {0, y, kSurface, y + 2});
}

struct TCase {
    const char* what;
    void (*fill)(HDC);
    RECT clip;  // empty: none
};

TEST(ImageCells, DrawTheListsOwnPixels) {
    const TImageListHandle list = SoftList();
    const TCase cases[] = {
        {"one colour", White, {}},
        {"another colour", Grey, {}},
        {"two colours under the cell", Striped, {}},
        {"cells partly outside the clip", White, {10, 10, 40, 40}},
    };
    // Places drawn twice in one paint (the second time from the cell), some over the clip's edge.
    const POINT at[] = {{0, 0}, {20, 4}, {40, 40}, {4, 30}, {32, 8}, {20, 4}, {30, 30}, {0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSurface want(c.fill), got(c.fill);
        for (TSurface* s : {&want, &got})
            if (c.clip.right > c.clip.left)
                IntersectClipRect(s->dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        TbsImageCells cells;
        for (int round = 0; round < 2; ++round) {
            for (const POINT& p : at) {
                ImageList_DrawEx(list.Get(), 0, want.dc, p.x, p.y, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
                cells.Draw(list.Get(), 0, kSize, kSize, got.dc, p.x, p.y);
            }
            EXPECT_EQ(got.Pixels(), want.Pixels()) << "round " << round;
            cells.Clear();
        }
    }
}

TEST(ImageCells, AWindowsDCIsDrawnByTheList) {
    const TImageListHandle list = SoftList();
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kSurface, kSurface, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(w);
    UpdateWindow(w);
    TSurface want(White);
    {
        TClientDC dc(w);
        White(dc);
        TbsImageCells cells;
        for (int i = 0; i < 2; ++i)
            cells.Draw(list.Get(), 0, kSize, kSize, dc, 8, 8);
        ImageList_DrawEx(list.Get(), 0, want.dc, 8, 8, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
        ImageList_DrawEx(list.Get(), 0, want.dc, 8, 8, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
        TSurface got(White);
        BitBlt(got.dc, 0, 0, kSurface, kSurface, dc, 0, 0, SRCCOPY);
        EXPECT_EQ(got.Pixels(), want.Pixels());
    }
    DestroyWindow(w);
}

}  // namespace
