// TbsBitmap: the DIB section, its DC, the DC -> bitmap list and the drawing entry points (see SkinBitmap.h). The pixel
// arithmetic lives in BitmapPixels.cpp and PixelRoutines.cpp; this file is the Win32 glue.
#include "skin/pixels/SkinBitmap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "classlib/DibPool.h"
#include "classlib/SysUtils.h"
#include "skin/pixels/BitmapPixels.h"
#include "skin/pixels/PixelRoutines.h"
#include "skin/pixels/PixelRoutinesDC.h"

// ---- The DC -> bitmap list ------------------------------------------------------------------------------------------
namespace {

// Created on first use and never destroyed by static destruction: bitmaps that outlive other statics may still leave it
// at program end.
std::vector<TbsBitmap*>*& BitmapList() {
    // Returned by reference, so AddBitmapToList can create the list and FreeBitmapList can reset
    // it to null.
    static std::vector<TbsBitmap*>* list = nullptr;
    return list;
}

void AddBitmapToList(TbsBitmap* bitmap) {
    auto& list = BitmapList();
    if (!list)
        list = new std::vector<TbsBitmap*>();
    // A bitmap appears once even when SetSize runs again for a new surface.
    if (std::find(list->begin(), list->end(), bitmap) == list->end())
        list->push_back(bitmap);
}

void RemoveBitmapFromList(TbsBitmap* bitmap) {
    auto* list = BitmapList();
    // Before the first SetSize, or after FreeBitmapList, there is no list and nothing to remove.
    if (list)
        list->erase(std::remove(list->begin(), list->end(), bitmap), list->end());
}

// Coordinates given to a DC are logical, while a skin bitmap's pixels start at 0; Moved subtracts
// this origin when drawing goes straight into a bitmap.
TPoint WindowOrigin(HDC DC) {
    POINT p{};
    ::GetWindowOrgEx(DC, &p);
    return {p.x, p.y};
}

// Shifts r by minus the point: origin (10, 5) turns (10, 5, 30, 25) into (0, 0, 20, 20).
TRect Moved(TRect r, TPoint by) {
    r.Offset(-by.X, -by.Y);
    return r;
}

}  // namespace

TbsBitmap* FindBitmapByDC(HDC DC) {
    // An empty bitmap has no DC; a null DC must not find it.
    const auto* list = BitmapList();
    if (!DC || !list)
        return nullptr;
    // Returns the first bitmap whose current DC matches; SetSize creates a DC of its own for each
    // bitmap.
    for (TbsBitmap* b : *list)
        if (b->DC() == DC)
            return b;
    return nullptr;
}

void FreeBitmapList() {
    auto& list = BitmapList();
    // Only the vector is deleted, not the bitmaps; a bitmap destroyed afterwards finds no list,
    // and a later SetSize starts a fresh one.
    delete list;
    list = nullptr;
}

std::uint32_t bsColor(std::uint32_t Color, std::uint8_t Alpha) {
    std::uint32_t rgb = Color;
    // A colour whose top byte is 0xFF is read as a system-colour index in its low byte and looked
    // up with GetSysColor; any other value is used as RGB as it stands.
    if ((Color & 0xFF000000) == 0xFF000000)
        rgb = ::GetSysColor(int(Color & 0xFF));
    return FromRGB(rgb) + (std::uint32_t(Alpha) << 24);
}

// ---- Construction and size ------------------------------------------------------------------------------------------
TbsBitmap::TbsBitmap() {
    // Only the fixed header fields are set here; width and height are written at each SetSize.
    FBitmapInfo.biSize = sizeof(BITMAPINFOHEADER);
    FBitmapInfo.biPlanes = 1;
    FBitmapInfo.biBitCount = 32;
    FBitmapInfo.biCompression = BI_RGB;
}

TbsBitmap::~TbsBitmap() {
    // Leaving the list first means FindBitmapByDC cannot return a bitmap that is being destroyed.
    RemoveBitmapFromList(this);
    ReleaseSurface();
}

void TbsBitmap::ReleaseSurface() {
    // The canvas puts its font, pen and brush back into the DC before the DC goes.
    if (FCanvas)
        FCanvas->SetHandle(nullptr);
    // The DC's original bitmap is selected back before the DC goes, so the DIB section is selected
    // into no DC when the pool takes it.
    if (FDC && FOldBitmap)
        ::SelectObject(FDC.Get(), FOldBitmap);
    FOldBitmap = nullptr;
    FDC.Reset();
    // The surface goes to the DIB pool for the next bitmap of its size.
    if (FHandle)
        GiveDibSection(FHandle.Detach(), FBits, FWidth, FHeight, 32, true);
    // FBits pointed into the surface just handed to the pool and must not be used after this.
    FBits = nullptr;
}

void TbsBitmap::SetSize(int AWidth, int AHeight) {
    // |INT_MIN| does not exist; such a size could never be allocated anyway.
    const long long w = std::llabs((long long)AWidth), h = std::llabs((long long)AHeight);
    // A zero dimension is ignored, and the current surface stays as it is.
    if (w == 0 || h == 0)
        return;
    // Sizes count by magnitude: SetSize(-4, 3) on a non-empty 4 x 3 bitmap keeps its surface and
    // pixels.
    if (w == FWidth && h == FHeight && !Empty())
        return;
    ReleaseSurface();
    // Until a new surface exists the bitmap reports 0 x 0, so that nothing reads or writes the old size.
    FWidth = 0;
    FHeight = 0;
    // A byte count that does not fit the DIB's 32-bit size would make the system allocate a wrapped-around (too small)
    // surface.
    if (w * h * 4 > INT_MAX)
        throw Exception(L"Can't allocate the DIB handle");
    FBitmapInfo.biWidth = LONG(w);
    // A negative height makes the DIB top-down, so image row 0 is the first row in memory.
    FBitmapInfo.biHeight = -LONG(h);
    // The pool may hand back a surface released earlier; Reused tells that its memory holds old
    // pixels.
    const TDibSection dib = TakeDibSection(int(w), int(h), 32, true);
    TGdiBitmap handle(dib.Bitmap);
    void* bits = dib.Bits;
    if (!handle || !bits)
        throw Exception(L"Can't allocate the DIB handle");
    // A new surface is all zero, as a fresh DIB section is.
    if (dib.Reused)
        std::memset(bits, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // A memory DC compatible with the screen: with the DIB selected into it, GDI drawing and
    // direct pixel writes reach the same memory.
    TDCHandle dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        throw Exception(L"Can't create compatible DC");
    HGDIOBJ old = ::SelectObject(dc.Get(), handle.Get());
    if (!old || old == HGDI_ERROR)
        throw Exception(L"Can't bslect an object into DC");
    // Members are taken over only after every step above succeeded, so a throw leaves the bitmap
    // empty at 0 x 0.
    FHandle = std::move(handle);
    FDC = std::move(dc);
    FOldBitmap = old;
    FBits = static_cast<std::uint32_t*>(bits);
    AddBitmapToList(this);
    // A canvas created earlier is moved onto the new DC.
    if (FCanvas)
        FCanvas->SetHandle(FDC.Get());
    FWidth = int(w);
    FHeight = int(h);
}

TCanvas* TbsBitmap::GetCanvas() {
    // On an empty bitmap the canvas starts with a null DC; SetSize attaches it once a surface
    // exists.
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetHandle(FDC.Get());
    }
    return FCanvas.get();
}

void TbsBitmap::Clear(std::uint32_t Color) {
    if (Empty())
        return;
    // Writes Color as the whole 32-bit value, alpha included, into every pixel.
    FillLongwordFunc(FBits, FWidth * FHeight, Color);
}

// ---- Pixels ---------------------------------------------------------------------------------------------------------
std::uint32_t TbsBitmap::GetPixel(int X, int Y) const {
    // Reads outside the bitmap, or on an empty one, return 0 without touching memory.
    if (Empty() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return 0;
    return *GetPixelPtr(X, Y);
}

void TbsBitmap::SetPixel(int X, int Y, std::uint32_t Value) {
    if (Empty() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return;
    *GetPixelPtr(X, Y) = Value;
}

void TbsBitmap::SetAlpha(std::uint8_t Alpha) {
    if (Empty())
        return;
    FillAlphaFunc(FBits, FWidth * FHeight, Alpha);
}

void TbsBitmap::SetAlpha(std::uint8_t Alpha, const TRect& Rect) {
    // A rectangle with zero width or height changes nothing.
    if (Rect.Width() == 0 || Rect.Height() == 0 || Empty())
        return;
    // The rectangle is clipped to the bitmap and passed with inclusive right and bottom: (0, 0,
    // 10, 10) becomes 0, 0, 9, 9.
    const TRect c = ClipRect(Rect, View().BoundsRect());
    if (c.IsEmpty())
        return;
    FillAlphaRectFunc(FBits, FWidth, FHeight, c.Left, c.Top, c.Right - 1, c.Bottom - 1, Alpha);
}

// ---- Flags from content ---------------------------------------------------------------------------------------------
void TbsBitmap::CheckingAlphaBlend() {
    // The flag comes from the pixel contents; HasPartialAlpha decides which alpha values count.
    AlphaBlend = HasPartialAlpha(View());
}

// The rectangle is ignored and the whole bitmap is checked.
void TbsBitmap::CheckingAlphaBlend(const TRect&) {
    CheckingAlphaBlend();
}

void TbsBitmap::CheckingTransparent(std::uint32_t Color) {
    Transparent = false;
    Transparent = KeyOutNearColor(View(), Color);
}

void TbsBitmap::CheckingTransparent(std::uint32_t Color, const TRect&) {
    // The rectangle is ignored and the whole bitmap is checked.
    CheckingTransparent(Color);
}

void TbsBitmap::CheckRGBA() {
    ClampColorsToAlpha(View());
}

void TbsBitmap::CheckRGBA2() {
    PremultiplyAlpha(View());
}

// ---- Colour adjustments ---------------------------------------------------------------------------------------------
void TbsBitmap::ChangeBitmapBrightness(int DeltaBrightness) {
    // A zero delta skips the pass over every pixel; SetBitmapHue has no such test and always
    // passes its value to ::SetHue.
    if (DeltaBrightness != 0)
        AdjustColors(View(), ::ChangeBrightness, DeltaBrightness);
}

void TbsBitmap::SetBitmapHue(int Hue) {
    AdjustColors(View(), ::SetHue, Hue);
}

void TbsBitmap::ChangeBitmapSat(int DeltaSat) {
    if (DeltaSat != 0)
        AdjustColors(View(), ::ChangeSat, DeltaSat);
}

void TbsBitmap::ChangeBitmapHue(int DeltaHue) {
    if (DeltaHue != 0)
        AdjustColors(View(), ::ChangeHue, DeltaHue);
}

// ---- Drawing --------------------------------------------------------------------------------------------------------
void TbsBitmap::Draw(HDC DC, int X, int Y) {
    // The whole bitmap at its own size, so nothing is stretched.
    Draw(DC, TRect{X, Y, X + FWidth, Y + FHeight}, TRect{0, 0, FWidth, FHeight});
}

void TbsBitmap::Draw(HDC DC, int X, int Y, const TRect& SrcRect) {
    // The destination takes the source part's size, so the part is copied unscaled.
    Draw(DC, TRect{X, Y, X + SrcRect.Width(), Y + SrcRect.Height()}, SrcRect);
}

void TbsBitmap::Draw(HDC DC, const TRect& DstRect) {
    Draw(DC, DstRect, TRect{0, 0, FWidth, FHeight});
}

void TbsBitmap::Draw(HDC DC, const TRect& DstRect, const TRect& SrcRect) {
    if (Empty() || !DC)
        return;
    // When DC belongs to another skin bitmap, the pixels are written straight into that bitmap.
    // The rectangle is first shifted by the DC's window origin into the target's pixel
    // coordinates.
    if (TbsBitmap* target = FindBitmapByDC(DC)) {
        Draw(target, Moved(DstRect, WindowOrigin(DC)), SrcRect);
        return;
    }
    // AlphaBlend wins over Transparent; with neither flag set the bitmap is drawn opaque.
    const TStretchToDCFunc f = AlphaBlend    ? StretchToDCAlphaBlendFunc
                               : Transparent ? StretchToDCTransparentFunc
                                             : StretchToDCOpaqueFunc;
    // Width and height are passed, not right and bottom: DstRect (10, 10, 50, 30) becomes 10, 10,
    // 40, 20.
    f(DC, DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), this, SrcRect.Left, SrcRect.Top,
      SrcRect.Width(), SrcRect.Height());
}

void TbsBitmap::Draw(TCanvas* Canvas, int X, int Y) {
    // A null canvas draws nothing; otherwise the DC overload does the work.
    if (Canvas)
        Draw(Canvas->Handle(), X, Y);
}

void TbsBitmap::Draw(TCanvas* Canvas, int X, int Y, const TRect& SrcRect) {
    if (Canvas)
        Draw(Canvas->Handle(), X, Y, SrcRect);
}

void TbsBitmap::Draw(TCanvas* Canvas, const TRect& DstRect) {
    if (Canvas)
        Draw(Canvas->Handle(), DstRect);
}

void TbsBitmap::Draw(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect) {
    if (Canvas)
        Draw(Canvas->Handle(), DstRect, SrcRect);
}

void TbsBitmap::Draw(TbsBitmap* Bitmap, int X, int Y) {
    Draw(Bitmap, TRect{X, Y, X + FWidth, Y + FHeight}, TRect{0, 0, FWidth, FHeight});
}

void TbsBitmap::Draw(TbsBitmap* Bitmap, int X, int Y, const TRect& SrcRect) {
    Draw(Bitmap, TRect{X, Y, X + SrcRect.Width(), Y + SrcRect.Height()}, SrcRect);
}

void TbsBitmap::Draw(TbsBitmap* Bitmap, const TRect& DstRect) {
    Draw(Bitmap, DstRect, TRect{0, 0, FWidth, FHeight});
}

void TbsBitmap::Draw(TbsBitmap* Bitmap, const TRect& DstRect, const TRect& SrcRect) {
    // A null or empty target, or an empty source, draws nothing.
    if (!Bitmap || Empty() || Bitmap->Empty())
        return;
    // Same flag order as the DC path; the chosen routine reads this bitmap's view and writes
    // Bitmap's.
    const TStretchFunc f = AlphaBlend    ? StretchAlphaBlendFunc
                           : Transparent ? StretchTransparentFunc
                                         : StretchOpaqueFunc;
    f(Bitmap->View(), DstRect, DstRect, View(), SrcRect);
}

void TbsBitmap::Tile(HDC DC, const TRect& DstRect, const TRect& SrcRect) {
    if (Empty() || !DC)
        return;
    // The path is chosen once for all tiles: a skin bitmap behind DC, a DIB selected into DC
    // written directly, or GDI drawing per tile.
    TbsBitmap* target = FindBitmapByDC(DC);
    const TPoint origin = WindowOrigin(DC);
    void* bits = nullptr;
    int bitsW = 0, bitsH = 0, bitCount = 0;
    if (!target) {
        bits = GetBitsFromDCFunc(DC, bitsW, bitsH, bitCount);
        // GDI may still hold drawing for this DIB in its batch; the direct writes below must come after it.
        if (bits)
            ::GdiFlush();
    }
    // Direct writes need 32 bits per pixel and a positive height (a bottom-up DIB); any other DIB
    // goes through the DC routines.
    const bool direct = bits && bitCount == 32 && bitsH > 0;
    // Tiles outside the surface (or the DC's clip box) would draw nothing: skip them rather than walk them. An
    // empty rectangle places no limit.
    TRect visible;
    // visible is in DC coordinates: the surface bounds shifted by the origin, so origin (5, 0) and
    // width 100 give left 5 and right 105.
    if (target) {
        visible = target->View().BoundsRect();
        visible.Offset(origin.X, origin.Y);
    } else if (direct) {
        visible = TRect{0, 0, bitsW, bitsH};
        visible.Offset(origin.X, origin.Y);
    } else {
        RECT box{};
        const int clip = ::GetClipBox(DC, &box);
        // Nothing in the DC can be painted, so no tile is drawn.
        if (clip == NULLREGION)
            return;
        // On ERROR the rectangle stays empty, which places no limit.
        if (clip != ERROR)
            visible = TRect{box.left, box.top, box.right, box.bottom};
    }
    const TStretchToDibFunc toDib = AlphaBlend    ? StretchToDibAlphaBlendFunc
                                    : Transparent ? StretchToDibTransparentFunc
                                                  : StretchToDibOpaqueFunc;
    const TStretchToDCFunc toDC = AlphaBlend    ? StretchToDCAlphaBlendFunc
                                  : Transparent ? StretchToDCTransparentFunc
                                                : StretchToDCOpaqueFunc;
    // ForEachTile hands over each destination tile together with the part of SrcRect it shows; no
    // extra clip is given.
    ForEachTile(DstRect, TRect{}, SrcRect, visible, [&](const TRect& tile, const TRect& source) {
        if (target) {
            Draw(target, Moved(tile, origin), source);
        } else if (direct) {
            const TRect r = Moved(tile, origin);
            // The tile is moved by the origin because bits are addressed from pixel 0, while tile
            // is in DC coordinates.
            toDib(static_cast<std::uint32_t*>(bits), r, r, bitsW, bitsH, View(), source);
        } else {
            // The GDI path keeps DC coordinates, because GDI applies the window origin itself.
            toDC(DC, tile.Left, tile.Top, tile.Width(), tile.Height(), this, source.Left, source.Top, source.Width(),
                 source.Height());
        }
    });
}

void TbsBitmap::Tile(TCanvas* Canvas, const TRect& DstRect, const TRect& SrcRect) {
    if (Canvas)
        TileClip(Canvas->Handle(), DstRect, TRect{}, SrcRect);
}

void TbsBitmap::Tile(TbsBitmap* Bitmap, const TRect& DstRect, const TRect& SrcRect) {
    TileClip(Bitmap, DstRect, TRect{}, SrcRect);
}

void TbsBitmap::TileClip(HDC DC, const TRect& DstRect, const TRect& DstClip, const TRect& SrcRect) {
    if (Empty() || !DC)
        return;
    // No visible limit is given, so every tile is drawn, and Draw picks its path again for each
    // tile.
    ForEachTile(DstRect, DstClip, SrcRect, TRect{},
                [&](const TRect& tile, const TRect& source) { Draw(DC, tile, source); });
}

void TbsBitmap::TileClip(TCanvas* Canvas, const TRect& DstRect, const TRect& DstClip, const TRect& SrcRect) {
    if (Canvas)
        TileClip(Canvas->Handle(), DstRect, DstClip, SrcRect);
}

void TbsBitmap::TileClip(TbsBitmap* Bitmap, const TRect& DstRect, const TRect& DstClip, const TRect& SrcRect) {
    if (!Bitmap || Empty() || Bitmap->Empty())
        return;
    // The target's bounds are the limit, so tiles lying wholly outside it are skipped.
    ForEachTile(DstRect, DstClip, SrcRect, Bitmap->View().BoundsRect(),
                [&](const TRect& tile, const TRect& source) { Draw(Bitmap, tile, source); });
}

void TbsBitmap::MergeDraw(TbsBitmap* Bitmap, int X, int Y, const TRect& SrcRect) {
    if (!Bitmap)
        return;
    // Only a null Bitmap is rejected here; empty views are left to MergeBehind.
    MergeBehind(View(), Bitmap->View(), X, Y, SrcRect);
}

void TbsBitmap::DrawGraphic(TGraphic* Graphic, const TRect& DstRect) {
    if (!Graphic || Empty())
        return;
    // The scratch bitmap, filled with fuchsia one pixel past each edge, receives the graphic;
    // afterwards any pixel that is still fuchsia counts as untouched.
    TBitmap scratch(FWidth, FHeight, pf32bit);
    TCanvas* canvas = scratch.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect{-1, -1, FWidth + 1, FHeight + 1});
    canvas->StretchDraw(DstRect, Graphic);
    ::GdiFlush();
    // Only pixels whose colour is not fuchsia are copied, with the scratch pixel's alpha byte; a
    // drawn pixel of exactly that colour is skipped as well.
    for (int y = 0; y < FHeight; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(scratch.ScanLine(y));
        for (int x = 0; x < FWidth; ++x)
            if ((row[x] & 0x00FFFFFF) != 0x00FF00FF)
                SetPixel(x, y, row[x]);
    }
}

void TbsBitmap::FillRect(const TRect& R, std::uint32_t Color) {
    // The AlphaBlend flag is passed on to FillPixels.
    FillPixels(View(), R, Color, AlphaBlend);
}

void TbsBitmap::FlipVert() {
    FlipRows(View());
}

void TbsBitmap::Reflection() {
    // The three reflections differ only in the number passed to FadeReflection: 3, 4 and 2.
    FadeReflection(View(), 3);
}

void TbsBitmap::Reflection2() {
    FadeReflection(View(), 4);
}

void TbsBitmap::Reflection3() {
    FadeReflection(View(), 2);
}

// ---- Deliberately empty drawing members -----------------------------------------------------------------------------
void TbsBitmap::DrawBevel(const TRect&, std::uint32_t, std::uint32_t) {}
// Like DrawBevel, each of these members returns at once and leaves the pixels unchanged.
void TbsBitmap::DrawEdge(const TRect&, unsigned, unsigned) {}
void TbsBitmap::DrawEllipse(const TRect&, std::uint32_t) {}
void TbsBitmap::DrawFocusRect(const TRect&, std::uint32_t) {}
void TbsBitmap::DrawLine(int, int, int, int, std::uint32_t) {}
void TbsBitmap::DrawPolygon(const TPoint*, int, std::uint32_t) {}
void TbsBitmap::DrawRect(const TRect&, std::uint32_t) {}
void TbsBitmap::DrawRoundRect(const TRect&, int, std::uint32_t) {}
void TbsBitmap::FillEllipse(const TRect&, std::uint32_t) {}
void TbsBitmap::FillGradientRect(const TRect&, std::uint32_t, std::uint32_t, bool) {}
void TbsBitmap::FillHalftonePolygon(const TPoint*, int, std::uint32_t, std::uint32_t) {}
void TbsBitmap::FillHalftoneRect(const TRect&, std::uint32_t, std::uint32_t) {}
void TbsBitmap::FillPolygon(const TPoint*, int, std::uint32_t) {}
void TbsBitmap::FillRadialGradientRect(const TRect&, std::uint32_t, std::uint32_t, TPoint) {}
void TbsBitmap::FillRoundRect(const TRect&, int, std::uint32_t) {}
void TbsBitmap::MoveTo(int, int) {}
void TbsBitmap::LineTo(int, int, std::uint32_t) {}
void TbsBitmap::DrawText(const std::wstring&, int, int) {}
void TbsBitmap::DrawText(const std::wstring&, TRect&, unsigned) {}
void TbsBitmap::DrawVerticalText(const std::wstring&, const TRect&, bool) {}
// Reports 0 for any text.
int TbsBitmap::TextWidth(const std::wstring&) {
    return 0;
}
int TbsBitmap::TextHeight(const std::wstring&) {
    return 0;
}

// ---- Copying in and out ---------------------------------------------------------------------------------------------
void TbsBitmap::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TbsBitmap*>(Source)) {
        // Assigning a bitmap to itself changes nothing and copies nothing.
        if (source == this)
            return;
        if (!source->Empty()) {
            SetSize(source->Width(), source->Height());
            if (Empty())
                return;
            // Copies every pixel, alpha included; MoveLongwordFunc takes the source first and the
            // destination second.
            MoveLongwordFunc(source->Bits(), FBits, FWidth * FHeight);
        }
        // An empty source has no size to give: the pixels stay, and nothing is read from it.
        Name = source->Name;
        // The flags are copied as they stand, not recomputed from the pixels.
        Transparent = source->Transparent;
        AlphaBlend = source->AlphaBlend;
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        // A picture without a graphic changes nothing.
        if (picture->Graphic())
            AssignGraphic(picture->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        AssignGraphic(graphic);
        return;
    }
    // Any other source goes to the base class.
    TPersistent::Assign(Source);
}

void TbsBitmap::AssignGraphic(TGraphic* Source) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        // Other formats are copied with BitBlt and made opaque in AssignFromBitmap; a 32-bit
        // bitmap is copied row by row, keeping its alpha byte.
        if (bitmap->PixelFormat() != pf32bit) {
            AssignFromBitmap(bitmap);
            return;
        }
        SetSize(bitmap->Width(), bitmap->Height());
        // An empty source leaves this bitmap's size unchanged: copying would read past the source.
        if (Empty() || bitmap->Width() != FWidth || bitmap->Height() != FHeight)
            return;
        ::GdiFlush();
        // The GdiFlush above makes pending GDI drawing on the source visible in its scanlines
        // before they are read.
        for (int y = 0; y < FHeight; ++y)
            MoveLongwordFunc(static_cast<const std::uint32_t*>(bitmap->ScanLine(y)), GetScanLine(y), FWidth);
        // The copied alpha may be partial, so the AlphaBlend flag is recomputed.
        CheckingAlphaBlend();
        return;
    }
    SetSize(Source->Width(), Source->Height());
    if (Empty() || Source->Width() != FWidth || Source->Height() != FHeight)
        return;
    // Any other graphic goes through DrawGraphic's fuchsia-keyed scratch and is then made fully
    // opaque.
    DrawGraphic(Source, TRect{0, 0, FWidth, FHeight});
    SetAlpha(255);
}

void TbsBitmap::AssignFromBitmap(TBitmap* Source) {
    if (!Source)
        return;
    SetSize(Source->Width(), Source->Height());
    if (Empty() || Source->Width() != FWidth || Source->Height() != FHeight)
        return;
    ::BitBlt(FDC.Get(), 0, 0, FWidth, FHeight, Source->Canvas()->Handle(), 0, 0, SRCCOPY);
    ::GdiFlush();
    // The copy carries colour only; every pixel's alpha is then set to 255.
    SetAlpha(255);
}

void TbsBitmap::CopyToBitmap(TBitmap* Dest) {
    if (!Dest)
        return;
    // Dest takes this bitmap's format and size even when this bitmap is empty, and then no pixels
    // are drawn.
    Dest->SetPixelFormat(pf32bit);
    Dest->SetSize(FWidth, FHeight);
    if (Empty())
        return;
    // Drawn by this bitmap's flags, so a blended or transparent bitmap is combined with Dest's
    // existing pixels; the GdiFlush after it makes the result visible in Dest's memory.
    Draw(Dest->Canvas(), 0, 0);
    ::GdiFlush();
}

void TbsBitmap::AssignTo(TPersistent* Dest) {
    if (auto* dest = dynamic_cast<TbsBitmap*>(Dest)) {
        // Copying into another skin bitmap goes through that bitmap's Assign.
        dest->Assign(this);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
        // A picture receives the pixels in its bitmap, through CopyToBitmap.
        CopyToBitmap(picture->Bitmap());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        CopyToBitmap(bitmap);
        return;
    }
    TPersistent::AssignTo(Dest);
}
