/*
 * Draws image-list pictures by copying them from a strip of cells that are composed once per
 * paint, and falls back to a direct ImageList_DrawEx whenever that cannot apply. Draw checks that
 * the target is a memory DC and that the cell lies inside the clip box, then resets the strip if
 * the cell size has changed. UniformBack copies the target pixels into a reusable top-down 32-bit
 * probe and checks that they are all one colour. CellOf then finds or composes a cell keyed by
 * list, index and that colour. Cells last until Clear.
 */
#include "skin/views/ImageCells.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxCells = 32;  // pictures and colours of one paint; more draw through the list

// Zero width and height draw the whole picture, and CLR_NONE for both colours draws it with no
// background fill or blend colour.
void DrawThroughList(HIMAGELIST List, int Index, HDC DC, int X, int Y) {
    ImageList_DrawEx(List, Index, DC, X, Y, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
}

}  // namespace

// stripDC_ is emptied before strip_ so the bitmap is never destroyed while still selected. The
// probe survives. The zero size makes the next fitting Draw reset and size the strip again.
void TbsImageCells::Clear() {
    cells_.clear();
    stripDC_ = TMemoryDC();
    strip_ = TGdiBitmap();
    cellW_ = cellH_ = 0;
}

bool TbsImageCells::UniformBack(HDC DC, int X, int Y, int W, int H, DWORD& Back) {
    // The probe only grows: a 32 x 32 probe serves a 16 x 16 cell, so rows are read with probeW_
    // as the stride.
    if (!probe_ || probeW_ < W || probeH_ < H) {
        // The DC goes before the bitmap it holds. The state is zeroed first so that a failed
        // allocation leaves no probe, and the next call tries again.
        probeDC_ = TMemoryDC();
        probe_ = TGdiBitmap();
        probeBits_ = nullptr;
        probeW_ = probeH_ = 0;
        void* bits = nullptr;
        probe_ = TopDownDib32(DC, W, H, &bits);
        probeDC_ = TMemoryDC(DC);
        if (!probe_ || !bits || !probeDC_.Get())
            return false;
        probeDC_.Select(probe_.Get());
        probeBits_ = static_cast<DWORD*>(bits);
        probeW_ = W;
        probeH_ = H;
    }
    if (!BitBlt(probeDC_, 0, 0, W, H, DC, X, Y, SRCCOPY))
        return false;
    // Makes sure the BitBlt has finished before its pixels are read through the DIB's memory.
    GdiFlush();
    // The top byte is masked off so only the RGB is compared: 0xFF336699 and 0x00336699 both give
    // 0x336699.
    Back = probeBits_[0] & 0xFFFFFF;
    for (int y = 0; y < H; ++y) {
        const DWORD* row = probeBits_ + static_cast<size_t>(y) * static_cast<size_t>(probeW_);
        for (int x = 0; x < W; ++x)
            if ((row[x] & 0xFFFFFF) != Back)
                return false;
    }
    return true;
}

int TbsImageCells::CellOf(HIMAGELIST List, int Index, DWORD Back, HDC DC, int X, int Y) {
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].List == List && cells_[i].Index == Index && cells_[i].Back == Back)
            return static_cast<int>(i);
    // All 32 slots are taken, so Draw falls back to the image list.
    if (cells_.size() >= kMaxCells)
        return -1;
    if (!strip_) {
        // The strip is kMaxCells cells wide in the format of the first DC that needs one: 16 x 16
        // cells give a 512 x 16 bitmap.
        strip_ = CompatibleBitmap(DC, cellW_ * kMaxCells, cellH_);
        stripDC_ = TMemoryDC(DC);
        if (!strip_ || !stripDC_.Get())
            return -1;
        stripDC_.Select(strip_.Get());
    }
    // The cell starts as the very pixels under it, in the DC's own format: the list blends over it as it would there.
    const int slot = static_cast<int>(cells_.size());
    // A slot's x is slot * cellW_: slot 3 of 16-wide cells starts at 48.
    BitBlt(stripDC_, slot * cellW_, 0, cellW_, cellH_, DC, X, Y, SRCCOPY);
    DrawThroughList(List, Index, stripDC_, slot * cellW_, 0);
    cells_.push_back({List, Index, Back});
    return slot;
}

void TbsImageCells::Draw(HIMAGELIST List, int Index, int W, int H, HDC DC, int X, int Y) {
    RECT clip{};
    DWORD back = 0;
    // Only a memory DC's pixels under the cell are all there to read (a window's may lie under another window).
    const bool cellFits = W > 0 && H > 0 && GetObjectType(DC) == OBJ_MEMDC && GetClipBox(DC, &clip) != ERROR &&
                          X >= clip.left && Y >= clip.top && X + W <= clip.right && Y + H <= clip.bottom;
    // The strip's layout depends on the cell size, so a new size drops every cell. Clear zeroes
    // the size, so it is set again afterwards.
    if (cellFits && (cellW_ != W || cellH_ != H)) {
        Clear();
        cellW_ = W;
        cellH_ = H;
    }
    // UniformBack runs only when the cell fits, and CellOf only when the background is one colour.
    const int slot = cellFits && UniformBack(DC, X, Y, W, H, back) ? CellOf(List, Index, back, DC, X, Y) : -1;
    if (slot < 0) {
        DrawThroughList(List, Index, DC, X, Y);
        return;
    }
    BitBlt(DC, X, Y, W, H, stripDC_, slot * W, 0, SRCCOPY);
}
