// TbsImageCells: an image list's pictures copied from cells composed once per paint. Wine's ImageList_DrawEx makes,
// selects and blends bitmaps at every call (a fifth of a millisecond or more; a list view's paint draws a hundred
// rows), while the rows of a view mostly show a few pictures over one background colour. GUI thread only.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <vector>

#include "classlib/GdiHandles.h"

class TbsImageCells {
  public:
    // Draws picture Index of List (W x H) at (X, Y) on DC exactly as ImageList_DrawEx (ILD_NORMAL, no colours) does.
    // Over a memory DC whose cell lies wholly inside its clip box and holds one colour, the cell is composed once for
    // that picture and colour and copied; anywhere else the image list draws.
    void Draw(HIMAGELIST List, int Index, int W, int H, HDC DC, int X, int Y);
    // Forgets the cells (at each paint's start: a picture of a list may change between paints, and the next paint's
    // DC may have another format).
    void Clear();

  private:
    struct TCell {
        HIMAGELIST List;
        int Index;
        DWORD Back;  // the one colour under the cell, as read back in 32 bits
    };
    // The one colour of DC's W x H cell at (X, Y), read back; false when it holds more than one.
    bool UniformBack(HDC DC, int X, int Y, int W, int H, DWORD& Back);
    // The cell of a picture over Back, composed from DC's pixels at (X, Y) when new; -1 when there is no room.
    int CellOf(HIMAGELIST List, int Index, DWORD Back, HDC DC, int X, int Y);

    // The cells side by side in one bitmap of the first DC's format, selected once (a selection costs Wine as much
    // as the image list's draw).
    std::vector<TCell> cells_;
    int cellW_ = 0, cellH_ = 0;
    TGdiBitmap strip_;  // selected into stripDC_, which goes first
    TMemoryDC stripDC_;
    TGdiBitmap probe_;  // selected into probeDC_, which goes first
    TMemoryDC probeDC_;
    DWORD* probeBits_ = nullptr;
    int probeW_ = 0, probeH_ = 0;
};
