// Canvas drawing into a DIB, read back pixel for pixel; font/pen/brush selection; clip save and restore;
// handle wrappers and the live-handle count.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>

#include "GraphicsTestUtil.h"
#include "classlib/GdiHandles.h"
#include "classlib/Graphics.h"

namespace {

TEST(GraphicsCanvas, FillRectFrameRectAndRectangleTable) {
    struct Case {
        const char* name;
        void (*draw)(TCanvas*);
        std::vector<std::pair<TPoint, TColor>> expect;
    };
    // Each case draws on a fresh 40 x 30 white bitmap, and right and bottom edges are exclusive:
    // FillRect(2,3,10,8) covers x 2..9 and y 3..7, so (10,7) and (9,8) stay white.
    const Case cases[] = {
        {"fill",
         [](TCanvas* c) {
             c->Brush()->SetColor(clRed);
             c->FillRect(Rect(2, 3, 10, 8));
         },
         {{{2, 3}, clRed}, {{9, 7}, clRed}, {{10, 7}, clWhite}, {{9, 8}, clWhite}, {{1, 3}, clWhite}}},
        {"frame",
         [](TCanvas* c) {
             c->Brush()->SetColor(clBlue);
             // FrameRect(5,5,15,12) draws a one-pixel border on x 5..14 and y 5..11 in the brush
             // colour; (10,8) inside it stays white.
             c->FrameRect(Rect(5, 5, 15, 12));
         },
         {{{5, 5}, clBlue},
          {{14, 11}, clBlue},
          {{10, 5}, clBlue},
          {{5, 8}, clBlue},
          {{10, 8}, clWhite},
          {{15, 11}, clWhite}}},
        {"rectangle",
         [](TCanvas* c) {
             c->Pen()->SetColor(clBlack);
             c->Brush()->SetColor(clYellow);
             // The pen outlines x and y 1..8 and the brush fills the inside, so (9,9) is
             // untouched.
             c->Rectangle(Rect(1, 1, 9, 9));
         },
         {{{1, 1}, clBlack}, {{8, 8}, clBlack}, {{4, 4}, clYellow}, {{9, 9}, clWhite}}},
        {"line excludes its end point",
         [](TCanvas* c) {
             c->Pen()->SetColor(clLime);
             c->MoveTo(0, 20);
             c->LineTo(10, 20);
         },
         {{{0, 20}, clLime}, {{9, 20}, clLime}, {{10, 20}, clWhite}, {{5, 21}, clWhite}}},
        {"polyline",
         [](TCanvas* c) {
             c->Pen()->SetColor(clNavy);
             // As with LineTo, the last point (5,5) is not drawn, while both segments before it
             // are.
             c->Polyline({{0, 0}, {5, 0}, {5, 5}});
         },
         {{{2, 0}, clNavy}, {{5, 2}, clNavy}, {{5, 5}, clWhite}}},
        {"pixels", [](TCanvas* c) { c->SetPixel(7, 7, clPurple); }, {{{7, 7}, clPurple}, {{8, 7}, clWhite}}},
        {"system colour resolved",
         [](TCanvas* c) {
             // A system colour is not a plain RGB value; the canvas must resolve it to the same
             // RGB that ColorToRGB gives.
             c->Brush()->SetColor(clBtnShadow);
             c->FillRect(Rect(0, 0, 2, 2));
         },
         {{{1, 1}, ColorToRGB(clBtnShadow)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp;
        PrepareBitmap(bmp, 40, 30, clWhite);
        c.draw(bmp.Canvas());
        for (const auto& [p, color] : c.expect)
            EXPECT_EQ(PixelAt(bmp, p.X, p.Y), color) << p.X << "," << p.Y;
        // The canvas reads the same colour back through the DC.
        EXPECT_EQ(bmp.Canvas()->Pixels(c.expect[0].first.X, c.expect[0].first.Y), c.expect[0].second);
    }
}

TEST(GraphicsCanvas, TextStaysWithinItsMeasuredExtent) {
    TBitmap bmp;
    PrepareBitmap(bmp, 200, 60, clWhite);
    TCanvas* c = bmp.Canvas();
    c->Font()->SetColor(clBlack);
    c->Font()->SetHeight(-16);
    c->Brush()->SetStyle(bsClear);
    const std::wstring text = L"Wg|jQ";
    // With a clear brush, the text may change only pixels inside the box from (20,10) to (20 + w,
    // 10 + h), measured beforehand, and TextOut moves the pen position to its right end.
    const int w = c->TextWidth(text), h = c->TextHeight(text);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    c->TextOut(20, 10, text);
    TRect area = ChangedArea(bmp, clWhite);
    ASSERT_FALSE(area.IsEmpty()) << "no text pixels";
    EXPECT_GE(area.Left, 20);
    EXPECT_GE(area.Top, 10);
    EXPECT_LE(area.Right, 20 + w);
    EXPECT_LE(area.Bottom, 10 + h);
    EXPECT_EQ(c->PenPos(), Point(20 + w, 10));
    // A bigger font measures bigger, through a new handle selected in place of the old.
    c->Font()->SetHeight(-30);
    EXPECT_GT(c->TextHeight(text), h);
    c->Font()->SetStyle({fsBold});
    EXPECT_GT(c->TextWidth(L"WWWW"), 0);
}

TEST(GraphicsCanvas, OpaqueTextFillsItsBackgroundAndTextRectClips) {
    TBitmap bmp;
    PrepareBitmap(bmp, 200, 40, clWhite);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clAqua);
    c->Font()->SetColor(clRed);
    c->TextOut(0, 0, L"Mail");
    EXPECT_EQ(PixelAt(bmp, 0, 0), clAqua);  // the cell background is the brush
    // Repainting white clears the opaque text, so the TextRect check sees only its own pixels.
    PrepareBitmap(bmp, 200, 40, clWhite);
    c->Brush()->SetStyle(bsClear);
    // The text runs far past x = 30, yet nothing may be drawn outside the rectangle
    // (10,5)-(30,25).
    c->TextRect(Rect(10, 5, 30, 25), 10, 5, L"A long text that does not fit");
    TRect area = ChangedArea(bmp, clWhite);
    ASSERT_FALSE(area.IsEmpty());
    EXPECT_GE(area.Left, 10);
    EXPECT_LE(area.Right, 30);
    EXPECT_LE(area.Bottom, 25);
    TRect r = Rect(0, 0, 1000, 0);
    // DT_CALCRECT measures without drawing: DrawText sets r to the text's extent and returns its
    // height, which must agree with TextWidth and TextHeight.
    int height = c->DrawText(L"line", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), c->TextWidth(L"line"));
    EXPECT_EQ(height, c->TextHeight(L"line"));
}

TEST(GraphicsCanvas, ClipIsSavedAndRestored) {
    TBitmap bmp;
    PrepareBitmap(bmp, 20, 20, clWhite);
    TCanvas* c = bmp.Canvas();
    c->SetClipRect(Rect(0, 0, 15, 15));
    {
        // The guard stores the clip on entry; ClipTo narrows the 0..15 clip to (5,5)-(10,10), so
        // the full red fill lands only there.
        TCanvasClipGuard guard(c);
        c->ClipTo(Rect(5, 5, 10, 10));
        EXPECT_EQ(c->ClipRect(), Rect(5, 5, 10, 10));
        c->Brush()->SetColor(clRed);
        c->FillRect(Rect(0, 0, 20, 20));
    }
    EXPECT_EQ(ChangedArea(bmp, clWhite), Rect(5, 5, 10, 10));
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 15, 15));  // the outer clip is back
    // Back under the 0..15 clip, a full blue fill reaches (14,14) but not (15,15).
    c->Brush()->SetColor(clBlue);
    c->FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(PixelAt(bmp, 14, 14), clBlue);
    EXPECT_EQ(PixelAt(bmp, 15, 15), clWhite);
    {
        TCanvasClipGuard guard(c);
        // A null region removes clipping inside the guard, so the fill reaches (19,19); the 0..15
        // clip returns when the guard ends.
        c->SetClipRegion(nullptr);
        c->FillRect(Rect(0, 0, 20, 20));
    }
    EXPECT_EQ(PixelAt(bmp, 19, 19), clBlue);
    // Excluding the whole 0..15 clip from itself leaves an empty clip.
    c->ExcludeClip(Rect(0, 0, 15, 15));
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(PixelAt(bmp, 0, 0), clBlue);  // nothing left to draw into inside the old clip
}

TEST(GraphicsCanvas, XorPenUndoesItself) {
    TBitmap bmp;
    PrepareBitmap(bmp, 10, 10, clSilver);
    TCanvas* c = bmp.Canvas();
    // XOR with white inverts every bit of the silver pixels, and inverting twice restores them, so
    // the second identical line undoes the first.
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(0, 5);
    c->LineTo(10, 5);
    EXPECT_EQ(PixelAt(bmp, 3, 5), clSilver ^ clWhite);
    c->MoveTo(0, 5);
    c->LineTo(10, 5);
    EXPECT_EQ(PixelAt(bmp, 3, 5), clSilver);
}

TEST(GraphicsCanvas, CopyRectStretchesBetweenCanvases) {
    TBitmap src, dst;
    PrepareBitmap(src, 4, 4, clWhite);
    src.Canvas()->Brush()->SetColor(clRed);
    src.Canvas()->FillRect(Rect(0, 0, 2, 4));
    PrepareBitmap(dst, 8, 8, clBlack);
    // Stretching 4 x 4 onto 8 x 8 makes each source pixel 2 x 2: the red source columns 0..1
    // become destination columns 0..3, and the white ones become 4..7.
    dst.Canvas()->CopyRect(Rect(0, 0, 8, 8), src.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(PixelAt(dst, 0, 7), clRed);
    EXPECT_EQ(PixelAt(dst, 3, 0), clRed);
    EXPECT_EQ(PixelAt(dst, 4, 0), clWhite);
    EXPECT_EQ(PixelAt(dst, 7, 7), clWhite);
}

TEST(GraphicsCanvas, BorrowedDCGetsItsObjectsBack) {
    TMemoryDC dc(nullptr);
    TBitmap surface(10, 10);
    // ReleaseHandle hands the surface's DIB to a TGdiBitmap, which owns it while it is selected
    // into dc.
    TGdiBitmap copy(surface.ReleaseHandle());
    dc.Select(copy.Get());
    HGDIOBJ originalFont = ::GetCurrentObject(dc, OBJ_FONT);
    HGDIOBJ originalBrush = ::GetCurrentObject(dc, OBJ_BRUSH);
    {
        TCanvas canvas;
        // The canvas draws on a DC it did not create: drawing selects its own font and brush, and
        // SetHandle(nullptr) must put the DC's originals back; drawing with no DC throws
        // EInvalidOperation.
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(clGreen);
        canvas.FillRect(Rect(0, 0, 5, 5));
        canvas.TextOut(0, 0, L"x");
        EXPECT_NE(::GetCurrentObject(dc, OBJ_FONT), originalFont);
        canvas.SetHandle(nullptr);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), originalFont);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), originalBrush);
        EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
        canvas.SetHandle(dc);
        canvas.Pen()->SetWidth(3);
        canvas.LineTo(3, 3);
    }  // the destructor deselects as well
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), originalFont);
    // A new memory DC starts with the stock black pen, so after the width-3 pen the destructor
    // must have reselected it.
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
}

TEST(GraphicsCanvas, CreatePaintDestroyLoopLeavesNoHandles) {
    const long start = LiveHandleCount();
    for (int i = 0; i < 40; ++i) {
        // Widths from 32 to 71 and alternating 24/32-bit formats, with varied fonts, brushes and
        // pens, a copied bitmap, screen and memory DCs, a region and a clip guard; all of these
        // die at the end of each pass, so the count is above start inside the loop and equal to it
        // afterwards.
        TBitmap bmp(32 + i, 16, i % 2 ? pf24bit : pf32bit);
        TCanvas* c = bmp.Canvas();
        c->Font()->SetHeight(-10 - i % 5);
        c->Font()->SetStyle(i % 3 ? TFontStyles{fsBold} : TFontStyles{fsItalic, fsUnderline});
        c->Brush()->SetColor(RGBColor(static_cast<std::uint8_t>(i), 0, 0));
        c->Brush()->SetStyle(i % 4 == 0 ? bsCross : bsSolid);
        c->Pen()->SetWidth(1 + i % 3);
        c->FillRect(Rect(0, 0, 10, 10));
        c->Rectangle(2, 2, 12, 12);
        c->TextOut(1, 1, L"handles");
        TBitmap copy;
        copy.Assign(&bmp);
        copy.SetSize(8, 8);
        bmp.Canvas()->Draw(0, 0, &copy);
        TClientDC screen(nullptr);
        TMemoryDC mem(screen);
        TGdiRegion region(::CreateRectRgn(0, 0, 5, 5));
        TCanvasClipGuard guard(c);
        c->SetClipRegion(region.Get());
        EXPECT_GT(LiveHandleCount(), start);
    }
    EXPECT_EQ(LiveHandleCount(), start);
}

TEST(GraphicsCanvas, HandleOwnersMoveResetAndDetach) {
    const long start = LiveHandleCount(THandleKind::Gdi);
    TGdiBrush a(::CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
    // A move leaves a invalid and the count unchanged: one owner, one brush.
    TGdiBrush b(std::move(a));
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
    b.Reset(::CreateSolidBrush(RGB(4, 5, 6)));  // the first brush is deleted
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
    // Detach drops the handle from the count at once, which the check against start shows.
    HBRUSH raw = b.Detach();
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
    EXPECT_TRUE(::DeleteObject(raw));  // still alive: Detach gave it up without deleting
    {
        TGdiPen pen(::CreatePen(PS_SOLID, 1, 0));
        TGdiRegion rgn(::CreateRectRgn(0, 0, 1, 1));
        EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 2);
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
    const long dcStart = LiveHandleCount(THandleKind::DC);
    {
        TClientDC screen(nullptr);
        TMemoryDC mem(screen);
        // screen and moved are the two counted DCs; the moved-from mem holds null.
        TMemoryDC moved(std::move(mem));
        EXPECT_EQ(LiveHandleCount(THandleKind::DC), dcStart + 2);
        EXPECT_EQ(mem.Get(), nullptr);
        TGdiBitmap bm(::CreateCompatibleBitmap(screen, 4, 4));
        moved.Select(bm.Get());
        {
            // The guards are destroyed in reverse order: sel reselects the previous brush, then
            // save restores the saved DC state, so the stock black brush is gone afterwards.
            TSaveDCGuard save(moved);
            TSelectObjectGuard sel(moved, ::GetStockObject(BLACK_BRUSH));
            EXPECT_EQ(::GetCurrentObject(moved, OBJ_BRUSH), ::GetStockObject(BLACK_BRUSH));
        }
        EXPECT_NE(::GetCurrentObject(moved, OBJ_BRUSH), ::GetStockObject(BLACK_BRUSH));
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::DC), dcStart);
    const long kernelStart = LiveHandleCount(THandleKind::Kernel);
    const long iconStart = LiveHandleCount(THandleKind::Icon);
    {
        TKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // INVALID_HANDLE_VALUE gives an invalid owner that is not counted; only the event adds to
        // the kernel count.
        TFileHandle none(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(none.Valid());
        EXPECT_EQ(LiveHandleCount(THandleKind::Kernel), kernelStart + 1);
        const BYTE andMask[4] = {0, 0, 0, 0}, xorMask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        // A 1 x 1 monochrome icon built from small AND and XOR masks, counted as one icon handle
        // while its owner lives.
        TIconHandle icon(::CreateIcon(nullptr, 1, 1, 1, 1, andMask, xorMask));
        ASSERT_TRUE(icon.Valid());
        EXPECT_EQ(LiveHandleCount(THandleKind::Icon), iconStart + 1);
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Icon), iconStart);
    EXPECT_EQ(LiveHandleCount(THandleKind::Kernel), kernelStart);
}

// The makers hand over objects of the kind and size asked for, counted while their owner holds them.
TEST(GraphicsCanvas, MakersGiveCountedObjectsOfTheKindAskedFor) {
    const long start = LiveHandleCount(THandleKind::Gdi);
    TClientDC screen(nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -11;
    // Escapement and orientation get a non-default value, so the font check can see it survive in
    // the handle.
    lf.lfEscapement = lf.lfOrientation = 900;
    std::wcscpy(lf.lfFaceName, L"Tahoma");
    struct Case {
        const char* Name;
        std::function<TGdiObjectHandle()> Make;
        DWORD Type;
        std::function<void(HGDIOBJ)> Check;
    };
    const Case cases[] = {
        {"region",
         [] {
             return TGdiObjectHandle(RectRegion({2, 3, 12, 8}).Detach());
         },
         OBJ_REGION,
         [](HGDIOBJ h) {
             RECT box{};
             EXPECT_EQ(::GetRgnBox(static_cast<HRGN>(h), &box), SIMPLEREGION);
             EXPECT_EQ(ToTRect(box), (TRect{2, 3, 12, 8}));
         }},
        {"empty region", [] { return TGdiObjectHandle(RectRegion({}).Detach()); }, OBJ_REGION,
         [](HGDIOBJ h) {
             RECT box{};
             EXPECT_EQ(::GetRgnBox(static_cast<HRGN>(h), &box), NULLREGION);
         }},
        {"bitmap", [&] { return TGdiObjectHandle(CompatibleBitmap(screen, 7, 5).Detach()); }, OBJ_BITMAP,
         [](HGDIOBJ h) {
             BITMAP bm{};
             ASSERT_TRUE(::GetObjectW(h, sizeof bm, &bm));
             EXPECT_EQ(bm.bmWidth, 7);
             EXPECT_EQ(bm.bmHeight, 5);
         }},
        {"brush", [] { return TGdiObjectHandle(SolidBrush(RGB(9, 8, 7)).Detach()); }, OBJ_BRUSH,
         [](HGDIOBJ h) {
             LOGBRUSH lb{};
             ASSERT_TRUE(::GetObjectW(h, sizeof lb, &lb));
             EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
             EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));
         }},
        {"font", [&] { return TGdiObjectHandle(FontIndirect(lf).Detach()); }, OBJ_FONT,
         [](HGDIOBJ h) {
             LOGFONTW got{};
             ASSERT_TRUE(::GetObjectW(h, sizeof got, &got));
             EXPECT_EQ(got.lfHeight, -11);
             EXPECT_EQ(got.lfEscapement, 900);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // Each maker's owner gives up its handle through Detach, and the TGdiObjectHandle
            // built from it takes over the counting, so exactly one extra GDI object is counted
            // while h lives.
            const TGdiObjectHandle h = c.Make();
            ASSERT_TRUE(h.Valid());
            EXPECT_EQ(::GetObjectType(h.Get()), c.Type);
            c.Check(h.Get());
            EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
        }
        EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
    }
    // Refused by the system: an empty owner, nothing counted.
    EXPECT_FALSE(CompatibleBitmap(screen, 0x8000000, 0x8000000).Valid());
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
}

// A slot between threads owns what it holds: a replaced bitmap is deleted, a taken one is the taker's, what is left
// goes with the slot; counted all along.
TEST(GraphicsCanvas, BitmapSlotOwnsWhatItHolds) {
    const long start = LiveHandleCount(THandleKind::Gdi);
    TClientDC screen(nullptr);
    HBITMAP first = nullptr, second = nullptr;
    {
        TGdiBitmapSlot slot;
        EXPECT_EQ(slot.Peek(), nullptr);
        TGdiBitmap a = CompatibleBitmap(screen, 3, 3);
        first = a.Get();
        // Put takes ownership from the moved bitmap; the slot's one held bitmap keeps the count at
        // start + 1.
        slot.Put(std::move(a));
        EXPECT_EQ(slot.Peek(), first);
        EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
        TGdiBitmap b = CompatibleBitmap(screen, 4, 4);
        second = b.Get();
        slot.Put(std::move(b));
        EXPECT_EQ(::GetObjectType(first), 0u);  // replaced: deleted
        EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
        {
            // Take hands ownership out and empties the slot; the bitmap is deleted only when taken
            // goes out of scope.
            const TGdiBitmap taken = slot.Take();
            EXPECT_EQ(taken.Get(), second);
            EXPECT_EQ(slot.Peek(), nullptr);
            EXPECT_EQ(::GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));
            EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start + 1);
        }
        EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
        // Taking from an empty slot yields an invalid owner.
        EXPECT_FALSE(slot.Take().Valid());
        TGdiBitmap c = CompatibleBitmap(screen, 5, 5);
        second = c.Get();
        slot.Put(std::move(c));
    }
    EXPECT_EQ(::GetObjectType(second), 0u);  // left in the slot: deleted with it
    EXPECT_EQ(LiveHandleCount(THandleKind::Gdi), start);
}

TEST(GraphicsCanvas, FontPropertiesAndChangeEvents) {
    TFont f;
    EXPECT_EQ(f.Name(), L"Tahoma");
    EXPECT_EQ(f.Height(), 13);
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetSize(10);
    // Size is in points: at 96 pixels per inch, -MulDiv(10, 96, 72) = -13; the negative height
    // names the character height rather than the cell height.
    EXPECT_EQ(f.Height(), -::MulDiv(10, f.PixelsPerInch(), 72));
    EXPECT_EQ(f.Size(), 10);
    f.SetStyle({fsBold, fsItalic});
    f.SetColor(clRed);
    f.SetColor(clRed);  // no change, no event
    // Three events: size, style and the first colour change.
    EXPECT_EQ(changes, 3);
    LOGFONTW lf{};
    ASSERT_EQ(::GetObjectW(f.Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
    TFont g;
    g.Assign(&f);
    EXPECT_TRUE(g == f);
    TFont h;
    // SetHandle reads the properties back from the font object, so height and style match f's.
    h.SetHandle(f.Handle());
    EXPECT_EQ(h.Height(), f.Height());
    EXPECT_TRUE(h.Style().Contains(fsItalic));
    TBrush brush;
    // A clear brush uses the stock null brush, and setting a colour switches the style back to
    // solid.
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Handle(), ::GetStockObject(NULL_BRUSH));
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsSolid);
}

// Globals, because the window procedure is a plain callback with no captures; the test resets them
// before use.
RECT gSeenPaintRect;
int gPaints;

// On WM_PAINT, records the paint rectangle from the TPaintDC's PAINTSTRUCT and counts the paint;
// all other messages go to DefWindowProcW.
LRESULT CALLBACK PaintRectProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        TPaintDC paint(hwnd);
        gSeenPaintRect = paint.PaintStruct().rcPaint;
        ++gPaints;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The paint scope must hand out the rectangle BeginPaint reported: double-buffered painting copies only it.
TEST(GdiHandles, PaintDCKeepsThePaintRectangle) {
    RECT& seen = gSeenPaintRect;
    int& paints = gPaints;
    seen = RECT{};
    paints = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintRectProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TrelmPaintDCTest";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The first UpdateWindow handles the initial paint of the new visible window, so only the
    // later invalidation is measured.
    UpdateWindow(hwnd);
    const RECT dirty{10, 20, 30, 40};
    // FALSE asks for no background erase, and paints is reset so only the paint caused by this
    // rectangle counts.
    InvalidateRect(hwnd, &dirty, FALSE);
    paints = 0;
    // UpdateWindow sends WM_PAINT straight to the procedure when the update region is not empty,
    // so the globals are set before it returns.
    UpdateWindow(hwnd);
    DestroyWindow(hwnd);
    // Exactly one paint, and its rectangle must equal the invalidated (10,20)-(30,40).
    ASSERT_EQ(paints, 1);
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.top, 20);
    EXPECT_EQ(seen.right, 30);
    EXPECT_EQ(seen.bottom, 40);
}

}  // namespace
