// TBitmap pixels, transparency, BMP/PNG through WIC, hostile image data, TIcon and TPicture.
#include <gtest/gtest.h>

#include <cstring>

#include "GraphicsTestUtil.h"
#include "SupportTestUtil.h"
#include "base/Handles.h"
#include "classlib/DibPool.h"
#include "classlib/Graphics.h"
#include "classlib/WicCodec.h"

namespace {

// Copies Size() bytes from the start of the stream's buffer, whatever the current position, so a
// stream that was just written yields everything written to it.
std::string StreamBytes(TMemoryStream& m) {
    return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// A PNG whose header claims width x height but which carries no pixel data.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The IHDR body is the two dimensions in big-endian order plus five fixed bytes; IEND follows
    // with no image-data chunk, so a decoder learns the size but finds no pixels.
    std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x06\0\0\0", 5);
    return PngSignature() + Chunk("IHDR", ihdr) + Chunk("IEND", "");
}

// Writes the bytes into a fresh memory stream and rewinds to 0, so the graphic reads from the
// first byte; an empty string leaves a zero-size stream, which is how the "empty" case is fed.
void LoadBytes(TGraphic& g, const std::string& bytes) {
    TMemoryStream m;
    if (!bytes.empty())
        m.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    m.SetPosition(0);
    g.LoadFromStream(&m);
}

TEST(GraphicsBitmap, ScanLineRowsRunTopDown) {
    TBitmap bmp;
    PrepareBitmap(bmp, 5, 3, clWhite, pf24bit);
    // In a 24-bit row pixel 1 starts at byte 1 * 3 = 3, so bytes 3 and 5 of row 0 hold its blue 30
    // and red 10, which shows that row 0 is the top row; rows 3 and -1 lie outside the three rows
    // and must throw.
    bmp.Canvas()->SetPixel(1, 0, RGBColor(10, 20, 30));
    const auto* row0 = static_cast<const std::uint8_t*>(bmp.ScanLine(0));
    EXPECT_EQ(row0[3], 30);  // blue, green, red
    EXPECT_EQ(row0[5], 10);
    EXPECT_EQ(bmp.BytesPerScanLine(), 16);  // 15 bytes padded to 4
    EXPECT_THROW(bmp.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(GraphicsBitmap, ResizeKeepsTheOverlapAndFormatsConvert) {
    TBitmap bmp;
    PrepareBitmap(bmp, 4, 4, clRed, pf24bit);
    // Going from 4 x 4 to 6 x 2 keeps the overlapping 4 x 2 block, so (3,1) stays red while
    // columns 4 and 5 are new.
    bmp.SetSize(6, 2);
    EXPECT_EQ(PixelAt(bmp, 3, 1), clRed);
    EXPECT_EQ(PixelAt(bmp, 5, 0), clWhite);  // new pixels are white
    bmp.SetPixelFormat(pf32bit);
    EXPECT_EQ(bmp.BitsPerPixel(), 32);
    EXPECT_EQ(PixelAt(bmp, 0, 0), clRed);
    bmp.SetPixelFormat(pf24bit);
    EXPECT_EQ(PixelAt(bmp, 3, 1), clRed);
    EXPECT_THROW(bmp.SetPixelFormat(pf8bit), EInvalidGraphicOperation);
    bmp.SetSize(0, 5);
    EXPECT_TRUE(bmp.Empty());
    // Measuring text on an empty bitmap's canvas works, as callers expect.
    EXPECT_GT(bmp.Canvas()->TextWidth(L"abc"), 0);
}

TEST(GraphicsBitmap, TransparentColorIsTheBottomLeftPixelUnlessFixed) {
    TBitmap bmp;
    PrepareBitmap(bmp, 8, 6, clWhite);
    // In tmAuto the key is read from pixel (0, Height - 1), here (0,5), which is fuchsia; the lime
    // pixel at (0,0) shows that the top-left corner is not used.
    bmp.Canvas()->SetPixel(0, 5, clFuchsia);
    bmp.Canvas()->SetPixel(0, 0, clLime);
    EXPECT_EQ(bmp.TransparentMode(), tmAuto);
    EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
    bmp.SetTransparentColor(clBlue);
    EXPECT_EQ(bmp.TransparentMode(), tmFixed);
    EXPECT_EQ(bmp.TransparentColor(), clBlue);
    bmp.SetTransparentMode(tmAuto);
    EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
    TBitmap empty;
    EXPECT_EQ(empty.TransparentColor(), clDefault);
}

TEST(GraphicsBitmap, TransparentDrawSkipsTheKeyColour) {
    TBitmap glyph;
    // A fuchsia glyph with a red 2 x 2 centre at (1..2, 1..2); its automatic key comes from the
    // fuchsia bottom-left pixel.
    PrepareBitmap(glyph, 4, 4, clFuchsia);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(Rect(1, 1, 3, 3));
    glyph.SetTransparent(true);
    TBitmap dst;
    PrepareBitmap(dst, 10, 10, clBlue);
    dst.Canvas()->Draw(2, 2, &glyph);
    EXPECT_EQ(PixelAt(dst, 2, 2), clBlue);  // key colour left out
    EXPECT_EQ(PixelAt(dst, 3, 3), clRed);
    // Stretching 4 x 4 onto 8 x 8 doubles each pixel: destination (0,0) comes from the keyed glyph
    // pixel (0,0), and (3,3) comes from the red glyph pixel (1,1).
    dst.Canvas()->StretchDraw(Rect(0, 0, 8, 8), &glyph);
    EXPECT_EQ(PixelAt(dst, 0, 0), clBlue);
    EXPECT_EQ(PixelAt(dst, 3, 3), clRed);
    glyph.SetTransparent(false);
    dst.Canvas()->Draw(6, 6, &glyph);
    EXPECT_EQ(PixelAt(dst, 6, 6), clFuchsia);
}

TEST(GraphicsBitmap, AlphaFormatBlendsOverTheDestination) {
    TBitmap src;
    src.SetPixelFormat(pf32bit);
    std::vector<std::uint32_t> pixels(4, 0x80FF0000u);  // red at half alpha (straight)
    src.SetPixels32(2, 2, pixels.data());
    src.AlphaFormat = afDefined;
    TBitmap dst;
    PrepareBitmap(dst, 2, 2, clWhite);
    dst.Canvas()->Draw(0, 0, &src);
    TColor c = PixelAt(dst, 1, 1);
    // Half-alpha red over white, channel by channel: red 255 * 0.5 + 255 * 0.5 = 255, green and
    // blue 0 * 0.5 + 255 * 0.5 ≈ 127, with two units of slack for rounding.
    EXPECT_EQ(GetRValue(c), 255);
    EXPECT_NEAR(GetGValue(c), 127, 2);
    EXPECT_NEAR(GetBValue(c), 127, 2);
}

TEST(GraphicsBitmap, BmpRoundTripTable) {
    // Each format is saved as BMP, checked for the "BM" signature, loaded back and compared for
    // size, format, the two marked corners and an untouched middle pixel.
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(format));
        TBitmap bmp;
        PrepareBitmap(bmp, 7, 5, clWhite, format);
        bmp.Canvas()->SetPixel(0, 0, clRed);
        bmp.Canvas()->SetPixel(6, 4, clBlue);
        if (format == pf32bit)
            static_cast<std::uint8_t*>(bmp.ScanLine(2))[3] = 0x5A;  // a fourth byte that must survive
        TMemoryStream m;
        bmp.SaveToStream(&m);
        std::string bytes = StreamBytes(m);
        ASSERT_EQ(bytes.substr(0, 2), "BM");
        TBitmap back;
        LoadBytes(back, bytes);
        EXPECT_EQ(back.Width(), 7);
        EXPECT_EQ(back.Height(), 5);
        EXPECT_EQ(back.PixelFormat(), format);
        EXPECT_EQ(PixelAt(back, 0, 0), clRed);
        EXPECT_EQ(PixelAt(back, 6, 4), clBlue);
        EXPECT_EQ(PixelAt(back, 3, 2), clWhite);
        if (format == pf32bit) {
            EXPECT_EQ(AlphaAt(back, 0, 2), 0x5A);
        }
    }
}

TEST(GraphicsBitmap, BackToBackBmpsReadOneAtATime) {
    // One stream holds two BMPs followed by four extra bytes; each LoadFromStream must consume
    // exactly one image and leave the position at the next, which the intact "tail" read at the
    // end proves.
    TMemoryStream m;
    TBitmap a, b;
    PrepareBitmap(a, 3, 3, clRed, pf24bit);
    PrepareBitmap(b, 2, 5, clGreen, pf24bit);
    a.SaveToStream(&m);
    b.SaveToStream(&m);
    m.WriteBuffer("tail", 4);
    m.SetPosition(0);
    TBitmap x, y;
    x.LoadFromStream(&m);
    y.LoadFromStream(&m);
    EXPECT_EQ(x.Width(), 3);
    EXPECT_EQ(PixelAt(x, 1, 1), clRed);
    EXPECT_EQ(y.Height(), 5);
    EXPECT_EQ(PixelAt(y, 1, 4), clGreen);
    char tail[4];
    m.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

TEST(GraphicsBitmap, PngDecodesThroughWicWithAlpha) {
    // 3 x 2: opaque red, half-transparent green, transparent blue / white, black, grey.
    const std::uint32_t pixels[6] = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};
    std::string png = EncodePng(pixels, 3, 2);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    TTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File(L"tiny.png"), png));
    TBitmap bmp;
    bmp.LoadFromFile(dir.File(L"tiny.png"));
    ASSERT_EQ(bmp.Width(), 3);
    ASSERT_EQ(bmp.Height(), 2);
    // Alpha in the file gives a 32-bit bitmap; pixel (1,0) reads back as full lime with its alpha
    // 0x80 kept separately, and the transparent blue pixel keeps alpha 0.
    EXPECT_EQ(bmp.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelAt(bmp, 0, 0), clRed);
    EXPECT_EQ(PixelAt(bmp, 1, 0), clLime);
    EXPECT_EQ(AlphaAt(bmp, 1, 0), 0x80);
    EXPECT_EQ(AlphaAt(bmp, 2, 0), 0);
    EXPECT_EQ(PixelAt(bmp, 2, 1), RGBColor(0x80, 0x80, 0x80));
    EXPECT_EQ(bmp.TransparentColor(), clWhite);  // bottom-left
}

TEST(GraphicsBitmap, HostileImageDataFailsCleanly) {
    TBitmap good;
    PrepareBitmap(good, 4, 4, clRed, pf24bit);
    TMemoryStream m;
    good.SaveToStream(&m);
    const std::string bmp = StreamBytes(m);
    const std::uint32_t px[1] = {0xFF00FF00u};
    const std::string png = EncodePng(px, 1, 1);
    std::string hugeBmp = bmp;
    // Overwrites the BMP width field at byte offset 18 with 0x40000000 pixels, while the pixel
    // data stays 4 x 4.
    const std::int32_t hugeWidth = 0x40000000;
    std::memcpy(hugeBmp.data() + 18, &hugeWidth, 4);
    std::string badSize = bmp;
    std::memset(badSize.data() + 2, 0, 4);  // a zero size field is computed from the header instead
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"garbage", "not an image at all", false},
        {"bmp header only", bmp.substr(0, 20), false},
        {"truncated png", png.substr(0, png.size() / 2), false},
        {"huge bmp width", hugeBmp, false},
        {"zero size field", badSize, true},
    };
    // Every rejected input must throw and leave the 2 x 2 blue target as it was; the one accepted
    // case replaces it with the 4 x 4 red image, so (3,3) exists and is red.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap target;
        PrepareBitmap(target, 2, 2, clBlue);
        if (c.loads) {
            LoadBytes(target, c.bytes);
            EXPECT_EQ(PixelAt(target, 3, 3), clRed);
            continue;
        }
        EXPECT_ANY_THROW(LoadBytes(target, c.bytes));
        EXPECT_EQ(target.Width(), 2);  // unchanged
        EXPECT_EQ(PixelAt(target, 1, 1), clBlue);
    }
    // Headers that promise gigabytes: a class-library error (out of memory or damaged data), not an allocation.
    TBitmap bomb;
    // At four bytes a pixel these headers ask for 20000 * 20000 * 4 = 1.6e9 and 16000 * 16000 * 4
    // = 1.024e9 bytes; after both failures the bitmap must still be empty.
    EXPECT_THROW(LoadBytes(bomb, PngHeaderOnly(20000, 20000)), Exception);
    EXPECT_THROW(LoadBytes(bomb, PngHeaderOnly(16000, 16000)), Exception);
    EXPECT_TRUE(bomb.Empty());
    // The message for unrecognised bytes is checked word for word; ADD_FAILURE fails the test if
    // no EInvalidGraphic is thrown.
    try {
        TBitmap t;
        LoadBytes(t, "garbage!");
        ADD_FAILURE();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), L"Unsupported image format or damaged image data");
    }
}

TEST(GraphicsBitmap, FailedSaveToFileKeepsTheOldFile) {
    TTempDir dir;
    std::wstring file = dir.File(L"pic.bmp");
    ASSERT_TRUE(WriteFileBytes(file, "previous"));
    TBitmap empty;  // writes nothing; the old file is still replaced only by a complete new one
    TBitmap bmp;
    PrepareBitmap(bmp, 2, 2, clRed);
    // Share mode 0 makes every other open of the file fail while this handle lives, so SaveToFile
    // must throw EStreamError and the file must still read "previous"; once the handle is closed,
    // the same save succeeds.
    HANDLE lock = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_THROW(bmp.SaveToFile(file), EStreamError);
    ::CloseHandle(lock);
    EXPECT_EQ(ReadFileString(file), "previous");
    bmp.SaveToFile(file);
    TBitmap back;
    back.LoadFromFile(file);
    EXPECT_EQ(PixelAt(back, 1, 1), clRed);
}

TEST(GraphicsBitmap, HandleAndAssign) {
    TBitmap a;
    PrepareBitmap(a, 3, 3, clYellow, pf24bit);
    TBitmap b;
    b.Assign(&a);
    a.Canvas()->SetPixel(0, 0, clBlack);
    EXPECT_EQ(PixelAt(b, 0, 0), clYellow);  // a deep copy
    // ReleaseHandle gives up the HBITMAP and leaves b empty; c then owns that same handle, so c's
    // size and pixels are b's.
    HBITMAP raw = b.ReleaseHandle();
    EXPECT_TRUE(b.Empty());
    TBitmap c;
    c.SetHandle(raw);  // takes it over
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(PixelAt(c, 2, 2), clYellow);
    c.Assign(nullptr);
    EXPECT_TRUE(c.Empty());
    int changes = 0;
    c.OnChange = [&](TObject*) { ++changes; };
    c.SetSize(2, 2);
    c.Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_GE(changes, 2);
}

// A freed bitmap's pixels serve the next bitmap of its size: the new one still starts white, the live handle count
// is back where it was, a bitmap of another size or format gets its own, and a DIB someone still holds selected (a
// borrower that outlived its owner) is never handed out again.
TEST(GraphicsBitmap, FreedDibsServeTheNextBitmapOfTheirSize) {
    // Emptying the pool first keeps bitmaps freed by earlier tests out of the way, and the
    // baseline count is taken after that.
    EmptyDibPool();
    const long start = LiveHandleCount();
    HBITMAP first = nullptr;
    {
        TBitmap a;
        PrepareBitmap(a, 200, 100, clNavy, pf32bit);
        first = a.Handle();
    }
    EXPECT_EQ(LiveHandleCount(), start);
    {
        // A 200 x 100 request gets a's handle back, yet both checked corners are white rather than
        // a's navy, so reused pixels start cleared.
        TBitmap b(200, 100);
        EXPECT_EQ(b.Handle(), first);
        EXPECT_EQ(PixelAt(b, 10, 10), clWhite);
        EXPECT_EQ(PixelAt(b, 199, 99), clWhite);
        TBitmap c(201, 100);
        EXPECT_NE(c.Handle(), first);
        TBitmap d;
        PrepareBitmap(d, 200, 100, clWhite, pf24bit);
        EXPECT_NE(d.Handle(), first);
    }
    // A separate DC that keeps e's bitmap selected after e is destroyed, so the pooled DIB is
    // still in use elsewhere.
    HDC borrower = CreateCompatibleDC(nullptr);
    {
        TBitmap e(200, 100);
        EXPECT_EQ(e.Handle(), first);
        SelectObject(borrower, e.Handle());
    }
    {
        // Because that DIB is still selected into borrower, f must get a new handle, which again
        // starts white.
        TBitmap f(200, 100);
        EXPECT_NE(f.Handle(), first);
        EXPECT_EQ(PixelAt(f, 5, 5), clWhite);
    }
    // The test releases the borrower and deletes the DIB itself before checking that the count is
    // back at the start.
    DeleteDC(borrower);
    DeleteObject(first);
    EXPECT_EQ(LiveHandleCount(), start);
    EmptyDibPool();
}

// A 16 x 16 icon: red square in the middle, transparent elsewhere.
HICON MakeRedSquareIcon() {
    // The colour image is black outside the red square; where the mask bit is 1, black leaves the
    // destination pixel unchanged when the icon is drawn.
    TBitmap colour;
    PrepareBitmap(colour, 16, 16, clBlack, pf24bit);
    colour.Canvas()->Brush()->SetColor(clRed);
    colour.Canvas()->FillRect(Rect(4, 4, 12, 12));
    TBitmap mask;
    PrepareBitmap(mask, 16, 16, clWhite, pf24bit);
    mask.Canvas()->Brush()->SetColor(clBlack);
    mask.Canvas()->FillRect(Rect(4, 4, 12, 12));
    // A one-bit bitmap for the mask; copying the 24-bit mask into it turns the black square into 0
    // bits.
    TGdiBitmap monoMask(::CreateBitmap(16, 16, 1, 1, nullptr));
    {
        TMemoryDC dst(nullptr);
        dst.Select(monoMask.Get());
        ::SetBkColor(mask.Canvas()->Handle(), RGB(255, 255, 255));  // white becomes 1: transparent
        ::BitBlt(dst, 0, 0, 16, 16, mask.Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    // ReleaseHandle moves the colour bitmap into an owner; CreateIconIndirect copies both bitmaps,
    // so both owners may delete theirs on return while the icon lives on.
    TGdiBitmap colourCopy(colour.ReleaseHandle());
    ICONINFO ii{TRUE, 0, 0, monoMask.Get(), colourCopy.Get()};
    return ::CreateIconIndirect(&ii);
}

TEST(GraphicsBitmap, IconSavesLoadsAndDraws) {
    TIcon icon;
    icon.SetHandle(MakeRedSquareIcon());
    ASSERT_FALSE(icon.Empty());
    EXPECT_EQ(icon.Width(), 16);
    TMemoryStream m;
    icon.SaveToStream(&m);
    std::string ico = StreamBytes(m);
    // A six-byte header plus one sixteen-byte directory entry is 22 bytes, so anything longer
    // means image data follows.
    ASSERT_GT(ico.size(), 22u);
    TIcon back;
    LoadBytes(back, ico);
    EXPECT_EQ(back.Width(), 16);
    TBitmap dst;
    PrepareBitmap(dst, 20, 20, clBlue);
    // Drawn at (2,2), the icon's transparent corner leaves the blue showing, and destination
    // (10,10) is icon pixel (8,8), inside the red square.
    dst.Canvas()->Draw(2, 2, &back);
    EXPECT_EQ(PixelAt(dst, 2, 2), clBlue);  // transparent corner
    EXPECT_EQ(PixelAt(dst, 10, 10), clRed);
    // The loaded bytes are saved unchanged.
    TMemoryStream again;
    back.SaveToStream(&again);
    EXPECT_EQ(StreamBytes(again), ico);
    // Assigning the icon to a TBitmap renders it: 16 wide, with red at the square's centre.
    TBitmap fromIcon;
    fromIcon.Assign(&back);
    EXPECT_EQ(fromIcon.Width(), 16);
    EXPECT_EQ(PixelAt(fromIcon, 8, 8), clRed);

    std::string badOffset = ico;
    badOffset[18] = '\x7F';  // entry offset far past the end
    badOffset[19] = '\x7F';
    // Two bare six-byte headers with no usable entry, a file cut after 30 bytes and the far offset
    // must each throw and leave the icon empty.
    for (const std::string& bad :
         {std::string("\0\0\1\0\0\0", 6), std::string("\0\0\3\0\1\0", 6), ico.substr(0, 30), badOffset}) {
        TIcon t;
        EXPECT_ANY_THROW(LoadBytes(t, bad));
        EXPECT_TRUE(t.Empty());
    }
}

TEST(GraphicsBitmap, PictureChoosesTheGraphicByFile) {
    TTempDir dir;
    TBitmap bmp;
    PrepareBitmap(bmp, 3, 2, clGreen, pf24bit);
    bmp.SaveToFile(dir.File(L"a.bmp"));
    TIcon icon;
    icon.SetHandle(MakeRedSquareIcon());
    icon.SaveToFile(dir.File(L"b.ico"));
    TPicture pic;
    int changes = 0;
    pic.OnChange = [&](TObject*) { ++changes; };
    // Loading the .bmp gives a TBitmap and the .ico a TIcon; the same TPicture switches graphic
    // class between loads.
    pic.LoadFromFile(dir.File(L"a.bmp"));
    ASSERT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
    EXPECT_EQ(pic.Width(), 3);
    pic.LoadFromFile(dir.File(L"b.ico"));
    ASSERT_NE(dynamic_cast<TIcon*>(pic.Graphic()), nullptr);
    EXPECT_EQ(pic.Height(), 16);
    TPicture copy;
    copy.Assign(&pic);
    ASSERT_NE(dynamic_cast<TIcon*>(copy.Graphic()), nullptr);
    EXPECT_NE(copy.Graphic(), pic.Graphic());
    pic.Bitmap()->SetSize(5, 5);  // replaces the icon and reports the change of the new graphic
    EXPECT_EQ(pic.Width(), 5);
    // At least three changes: the two loads and the resize of the new bitmap; a missing file
    // raises EFOpenError.
    EXPECT_GE(changes, 3);
    EXPECT_THROW(pic.LoadFromFile(dir.File(L"missing.bmp")), EFOpenError);
}

}  // namespace
