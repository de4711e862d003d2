// The pixel routine table: blend arithmetic of both variants, key copies, block routines and the scaled copies.
#include "skin/pixels/PixelRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelTestSupport.h"

namespace {

// The blends as arithmetic, independent of the routines' bit tricks.
std::uint32_t ReferencePlain(std::uint32_t f, std::uint32_t b) {
    // The plain rule weighs the source channel by its alpha a and the destination by 255 - a,
    // divides the sum by 256 and always gives alpha 0xFF; a of 0 or 255 returns one input
    // unchanged. For 0x80000000 over 0xFFFFFFFF each colour is (0 * 128 + 255 * 127) / 256 = 126,
    // so 0xFF7E7E7E.
    const std::uint32_t a = f >> 24;
    if (a == 255)
        return f;
    if (a == 0)
        return b;
    std::uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((f >> shift) & 0xFF) * a + ((b >> shift) & 0xFF) * (255 - a)) / 256) << shift;
    return out;
}

// The MMX-style rule weighs by a and 256 - a, blends all four bytes including alpha, and has no
// shortcut. For 0x80000000 over 0xFFFFFFFF the colours are 255 * 128 / 256 = 127 and the alpha is
// (128 * 128 + 255 * 128) / 256 = 191, so 0xBF7F7F7F. An opaque 0xFFFFFFFF over 0 gives 255 * 255
// / 256 = 254 in each byte.
std::uint32_t ReferenceMmx(std::uint32_t f, std::uint32_t b) {
    const std::uint32_t a = f >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((((f >> shift) & 0xFF) * a + ((b >> shift) & 0xFF) * (256 - a)) / 256) << shift;
    return out;
}

// Hand-worked blends of both variants, with the plain routine's shortcuts for opaque and clear sources.
TEST(PixelBlend, HandWorkedBlendsOfBothVariants) {
    EXPECT_EQ(Plain_PixelAlphaBlend(0x80000000, 0xFFFFFFFF), 0xFF7E7E7Eu);
    EXPECT_EQ(Mmx_PixelAlphaBlend(0x80000000, 0xFFFFFFFF), 0xBF7F7F7Fu);
    // The MMX pixel routine has no shortcut for opaque sources.
    EXPECT_EQ(Mmx_PixelAlphaBlend(0xFFFFFFFF, 0x00000000), 0xFEFEFEFEu);
    // With alpha 0 the weight 256 - 0 makes each byte b * 256 / 256, so the destination comes back
    // whole, alpha included, with no shortcut needed.
    EXPECT_EQ(Mmx_PixelAlphaBlend(0x00123456, 0x89ABCDEF), 0x89ABCDEFu);
    // The plain shortcuts return an opaque source, or a clear source's destination, exactly as
    // given. That includes the destination's own alpha 0x89, where the blend path would force
    // 0xFF.
    EXPECT_EQ(Plain_PixelAlphaBlend(0xFF123456, 0x89ABCDEF), 0xFF123456u);
    EXPECT_EQ(Plain_PixelAlphaBlend(0x00123456, 0x89ABCDEF), 0x89ABCDEFu);
}

TEST(PixelBlend, PixelRoutinesMatchTheArithmeticForEveryAlpha) {
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t f = 0; f < 256; f += 5)
            for (std::uint32_t b = 0; b < 256; b += 3) {
                // Alpha runs through all 256 values while the colour bytes move in different
                // directions, so a swapped or misweighted channel shows up.
                const std::uint32_t F = (a << 24) | (f << 16) | ((255 - f) << 8) | ((f * 7) & 0xFF);
                // The destination alpha varies too: the MMX variant must blend it and the plain
                // one must ignore it.
                const std::uint32_t B = (((b * 3) & 0xFF) << 24) | (b << 16) | ((b ^ 0x55) << 8) | (255 - b);
                ASSERT_EQ(Plain_PixelAlphaBlend(F, B), ReferencePlain(F, B)) << a << " " << f << " " << b;
                ASSERT_EQ(Mmx_PixelAlphaBlend(F, B), ReferenceMmx(F, B)) << a << " " << f << " " << b;
            }
}

// The line routines (vectorised) give the same bytes as the pixel routines, with the line's own shortcuts: alpha 0
// keeps the destination, alpha 255 copies the source, in both variants.
TEST(PixelBlend, LineRoutinesMatchPixelRoutinesAndKeepTheShortcuts) {
    struct Variant {
        TLineFunc line;
        std::uint32_t (*reference)(std::uint32_t, std::uint32_t);
    };
    // The SIMD level is global state, so it is saved here and restored after the loop for the
    // tests that follow.
    const TSimd saved = SimdLevel();
    for (TSimd level : {TSimd::None, TSimd::Sse2, TSimd::Avx2}) {
        // SetSimdLevel returns the level it actually took; a different answer means the requested
        // level was not taken, so the level is skipped rather than tested under the wrong label.
        if (SetSimdLevel(level) != level)
            continue;  // not offered by this processor
        for (const Variant v :
             {Variant{Plain_LineAlphaBlend, ReferencePlain}, Variant{Mmx_LineAlphaBlend, ReferenceMmx}}) {
            for (std::uint32_t a = 0; a < 256; ++a) {
                std::vector<std::uint32_t> src, dst;
                // 257 pixels: not a multiple of the vector width, so the scalar tail is exercised too.
                for (std::uint32_t i = 0; i < 257; ++i) {
                    // Every seventh pixel from index 3 is clear and every seventh from index 5 is
                    // opaque, whatever a is, so both shortcuts sit among blended pixels for every
                    // alpha.
                    const std::uint32_t alpha = (i % 7 == 3) ? 0 : (i % 7 == 5) ? 255 : a;
                    src.push_back((alpha << 24) | ((i * 37) & 0xFF) << 16 | ((i * 11) & 0xFF) << 8 |
                                  (255 - (i & 0xFF)));
                    dst.push_back(((i * 13) & 0xFF) << 24 | ((i * 5) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8 |
                                  (i & 0xFF));
                }
                // The routine works in place; dst stays as it was so the expected values can be
                // computed from it.
                std::vector<std::uint32_t> out = dst;
                v.line(src.data(), out.data(), int(out.size()));
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const std::uint32_t alpha = src[i] >> 24;
                    // The opaque shortcut matters for the MMX variant: its reference would turn a
                    // 255 byte into 254, but the line routine must copy the source unchanged.
                    const std::uint32_t expected = alpha == 0     ? dst[i]
                                                   : alpha == 255 ? src[i]
                                                                  : v.reference(src[i], dst[i]);
                    ASSERT_EQ(out[i], expected) << "alpha " << a << " pixel " << i << " simd " << int(level);
                }
            }
        }
    }
    SetSimdLevel(saved);
}

TEST(PixelBlend, TableFollowsTheChosenVariant) {
    {
        // Each guard sets the table for its own block, and its destructor restores the start-up
        // choice at the closing brace, so the second block does not inherit the first one's
        // setting.
        TBlendVariant plain(false);
        // Through the table entry, the same inputs as the hand-worked plain blend must give the
        // same 0xFF7E7E7E.
        EXPECT_EQ(PixelAlphaBlendFunc(0x80000000, 0xFFFFFFFF), 0xFF7E7E7Eu);
        std::uint32_t d = 0xFFFFFFFF, s = 0x80000000;
        // This is a one-pixel line; alpha 0x80 hits neither shortcut, so the line entry must blend
        // exactly as the pixel entry does.
        LineAlphaBlendFunc(&s, &d, 1);
        EXPECT_EQ(d, 0xFF7E7E7Eu);
    }
    {
        TBlendVariant mmx(true);
        // After switching to MMX, the same call must give the MMX answer, which shows that both
        // entries follow the switch.
        EXPECT_EQ(PixelAlphaBlendFunc(0x80000000, 0xFFFFFFFF), 0xBF7F7F7Fu);
        std::uint32_t d = 0xFFFFFFFF, s = 0x80000000;
        LineAlphaBlendFunc(&s, &d, 1);
        EXPECT_EQ(d, 0xBF7F7F7Fu);
    }
}

TEST(PixelBlocks, LineTransparentSkipsTheKeyOnColourOnly) {
    // The key is colour 0x7F007F: the first two pixels are keys whatever their alpha, and the last
    // differs by one in blue, so it is copied.
    const std::uint32_t src[] = {0x007F007F, 0xFF7F007F, 0x00123456, 0x807F0080};
    std::uint32_t dst[] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    // Copied pixels land with alpha 0xFF, so 0x00123456 becomes 0xFF123456.
    Plain_LineTransparent(src, dst, 4);
    EXPECT_EQ(dst[0], 0x11111111u);
    EXPECT_EQ(dst[1], 0x22222222u);
    EXPECT_EQ(dst[2], 0xFF123456u);
    EXPECT_EQ(dst[3], 0xFF7F0080u);
}

TEST(PixelBlocks, MoveFillAndAlpha) {
    // The arguments are source, destination and count. Copying 1,2,3,4 two places right over
    // itself gives 1,2,1,2,3,4 only if the overlap is handled as a move.
    std::vector<std::uint32_t> v = {1, 2, 3, 4, 5, 6};
    Plain_MoveLongword(v.data(), v.data() + 2, 4);  // overlapping: a move
    EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 2, 1, 2, 3, 4}));
    // A zero or negative count leaves the vector untouched.
    Plain_MoveLongword(v.data(), v.data() + 1, 0);
    Plain_MoveLongword(v.data(), v.data() + 1, -3);
    EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 2, 1, 2, 3, 4}));

    // The arguments are start, count and value, so the three slots from index 1 become 9.
    Plain_FillLongword(v.data() + 1, 3, 9);
    EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 9, 9, 9, 3, 4}));

    // Every pixel starts at alpha 0 with colour 0xABCDEF, so a change to alpha alone is visible.
    std::vector<std::uint32_t> grid(4 * 3, 0x00ABCDEF);
    // Rectangles are X1, Y1, X2, Y2 with both corners included. So 1,1 to 2,2 writes the whole
    // value 7, alpha 0 included, into four pixels, and 0,0 to 0,2 gives column 0 alpha 0x80 while
    // keeping its colour.
    Plain_FillLongwordRect(grid.data(), 4, 3, 1, 1, 2, 2, 7);
    Plain_FillAlphaRect(grid.data(), 4, 3, 0, 0, 0, 2, 0x80);
    Plain_FillLongwordRect(grid.data(), 4, 3, 3, 0, 2, 2, 5);                                     // X2 < X1: nothing
    const std::vector<std::uint32_t> expected = {0x80ABCDEF, 0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF,  //
                                                 0x80ABCDEF, 7,          7,          0x00ABCDEF,  //
                                                 0x80ABCDEF, 7,          7,          0x00ABCDEF};
    EXPECT_EQ(grid, expected);

    std::vector<std::uint32_t> c = {0xFF102030, 0x80102030, 0xFF102031};
    // Pixels whose colour is 0x102030 lose their alpha whatever it was. The alpha byte 0x55 of the
    // key is not compared, and 0xFF102031 differs in blue, so it keeps its alpha.
    Plain_ClearAlpha(c.data(), 3, 0x55102030);
    EXPECT_EQ(c, (std::vector<std::uint32_t>{0x00102030, 0x00102030, 0xFF102031}));
    // Only the first two pixels get alpha 0x7F; their colour bytes stay.
    Plain_FillAlpha(c.data(), 2, 0x7F);
    EXPECT_EQ(c[0], 0x7F102030u);
}

// ---- Scaled copies --------------------------------------------------------------------------------------------------
// A source whose pixel value is its column index (opaque), in one row.
TTestImage Columns(int n) {
    TTestImage img(n, 1);
    for (int i = 0; i < n; ++i)
        img.At(i, 0) = 0xFF000000u | std::uint32_t(i);
    return img;
}

// 0xDEADBEEF is the fill of an untouched destination and reads as -1; any other pixel reads as the
// source column held in its low 24 bits.
std::vector<int> ColumnsPicked(const std::vector<std::uint32_t>& row) {
    std::vector<int> out;
    for (std::uint32_t p : row)
        out.push_back(p == 0xDEADBEEF ? -1 : int(p & 0xFFFFFF));
    return out;
}

// truncated holds the source column each destination pixel gets in a bitmap, and rounded the one
// it gets in DIB memory.
struct StretchCase {
    int srcW, dstW;
    std::vector<int> truncated, rounded;
};

class StretchColumns : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchColumns, BitmapTruncatesAndDibMemoryRounds) {
    const StretchCase& c = GetParam();
    TTestImage src = Columns(c.srcW);
    const TRect srcRect{0, 0, c.srcW, 1};
    const TRect dstRect{0, 0, c.dstW, 1};
    // All source pixels are opaque and none has the key colour, so all three routines must pick
    // the same columns.
    for (TStretchFunc f : {Plain_StretchOpaque, Plain_StretchTransparent, Plain_StretchAlphaBlend}) {
        TTestImage dst(c.dstW, 1, 0xDEADBEEF);
        f(dst.View(), dstRect, dstRect, src.View(), srcRect);
        EXPECT_EQ(ColumnsPicked(dst.Row(0)), c.truncated);
    }
    for (TStretchToDibFunc f :
         {Plain_StretchToDibOpaque, Plain_StretchToDibTransparent, Plain_StretchToDibAlphaBlend}) {
        TTestImage dib(c.dstW, 1, 0xDEADBEEF);
        // The DIB routines take the memory, the destination and clip rectangles, then the bitmap's
        // width and height. With a single row, bottom-up order cannot change the result.
        f(dib.pixels.data(), dstRect, dstRect, c.dstW, 1, src.View(), srcRect);
        EXPECT_EQ(ColumnsPicked(dib.Row(0)), c.rounded);
    }
}

// The expected columns map the first destination column to the first source column and the last to
// the last, at a step of (srcW - 1) / (dstW - 1). Bitmaps drop the fraction; DIB memory rounds it,
// with ties to the even column. For 4 to 7 the step is 0.5, so 0, 0.5, 1, 1.5, 2, 2.5, 3 give
// 0,0,1,1,2,2,3 truncated and 0,0,1,2,2,2,3 rounded; for 5 to 3 the step is 2, giving 0,2,4.
INSTANTIATE_TEST_SUITE_P(Cases,
                         StretchColumns,
                         ::testing::Values(StretchCase{3, 5, {0, 0, 1, 1, 2}, {0, 0, 1, 2, 2}},
                                           StretchCase{1, 10, std::vector<int>(10, 0), std::vector<int>(10, 0)},
                                           StretchCase{10, 1, {4}, {4}},  // (Left + Right - 1) div 2
                                           StretchCase{4, 7, {0, 0, 1, 1, 2, 2, 3}, {0, 0, 1, 2, 2, 2, 3}},
                                           StretchCase{5, 3, {0, 2, 4}, {0, 2, 4}},
                                           StretchCase{2, 2, {0, 1}, {0, 1}}));

TEST(Stretch, ClipCuttingTheLeftReadsTheMatchingSourceColumns) {
    TTestImage src = Columns(10);
    TTestImage dst(10, 1, 0xDEADBEEF);
    // Unscaled, the clip from column 3 must read source columns 3 to 9 rather than restart at
    // column 0.
    Plain_StretchOpaque(dst.View(), TRect{0, 0, 10, 1}, TRect{3, 0, 10, 1}, src.View(), TRect{0, 0, 10, 1});
    EXPECT_EQ(ColumnsPicked(dst.Row(0)), (std::vector<int>{-1, -1, -1, 3, 4, 5, 6, 7, 8, 9}));

    // Scaled: the clip's columns keep their place in the whole destination's sampling.
    TTestImage src3 = Columns(3);
    TTestImage dst5(5, 1, 0xDEADBEEF);
    // Five columns from three sample as 0,0,1,1,2 across the whole destination, and the clip from
    // column 2 keeps the last three of these: 1,1,2.
    Plain_StretchOpaque(dst5.View(), TRect{0, 0, 5, 1}, TRect{2, 0, 5, 1}, src3.View(), TRect{0, 0, 3, 1});
    EXPECT_EQ(ColumnsPicked(dst5.Row(0)), (std::vector<int>{-1, -1, 1, 1, 2}));

    // A destination that starts left of the bitmap is cut to it and sampled from where it really starts.
    TTestImage dst4(4, 1, 0xDEADBEEF);
    // Columns -2 to 2 sample 0,0,1,1,2. The bitmap shows those from x 0 onward, which gives 1,1,2,
    // and column 3 stays untouched.
    Plain_StretchOpaque(dst4.View(), TRect{-2, 0, 3, 1}, TRect{-2, 0, 3, 1}, src3.View(), TRect{0, 0, 3, 1});
    EXPECT_EQ(ColumnsPicked(dst4.Row(0)), (std::vector<int>{1, 1, 2, -1}));
}

TEST(Stretch, SourceRectOutsideTheSourceOrEmptyDrawsNothing) {
    TTestImage src = Columns(4);
    // In order: left below zero, right past width 4, bottom past height 1, an empty rectangle and
    // an inverted one.
    for (const TRect& bad :
         {TRect{-1, 0, 3, 1}, TRect{0, 0, 5, 1}, TRect{0, 0, 4, 2}, TRect{2, 0, 2, 1}, TRect{3, 0, 1, 1}}) {
        TTestImage dst(8, 1, 0xDEADBEEF);
        Plain_StretchOpaque(dst.View(), TRect{0, 0, 8, 1}, TRect{0, 0, 8, 1}, src.View(), bad);
        Plain_StretchAlphaBlend(dst.View(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, src.View(), bad);
        EXPECT_EQ(ColumnsPicked(dst.Row(0)), std::vector<int>(8, -1)) << bad.Left << "," << bad.Right;
    }
}

TEST(Stretch, RowsRepeatAndDibRowsRunBottomUp) {
    // Source: 2 x 3, pixel = row * 16 + column.
    TTestImage src(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            src.At(x, y) = 0xFF000000u | std::uint32_t(y * 16 + x);
    const TRect srcRect{0, 0, 2, 3}, dstRect{0, 0, 2, 5};

    TTestImage dst(2, 5);
    Plain_StretchOpaque(dst.View(), dstRect, dstRect, src.View(), srcRect);
    // Rows sample like columns: 3 rows to 5 at a step of 0.5 give 0,0,1,1,2 truncated and
    // 0,0,1,2,2 rounded.
    const int truncatedRows[] = {0, 0, 1, 1, 2};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dst.At(x, y) & 0xFF, std::uint32_t(truncatedRows[y] * 16 + x)) << x << "," << y;

    // Memory of a bottom-up DIB: image row y is memory row 4 - y.
    TTestImage dib(2, 5);
    Plain_StretchToDibTransparent(dib.pixels.data(), dstRect, dstRect, 2, 5, src.View(), srcRect);
    const int roundedRows[] = {0, 0, 1, 2, 2};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dib.At(x, 4 - y) & 0xFF, std::uint32_t(roundedRows[y] * 16 + x)) << x << "," << y;
}

TEST(Stretch, TransparentAndAlphaUseTheLineRoutines) {
    TTestImage src(2, 1);
    src.At(0, 0) = 0x007F007F;  // key
    src.At(1, 0) = 0x40102030;
    // The key pixel in column 0 is skipped, so the three destination columns that sample it stay
    // white; column 1 is copied with its alpha forced to 0xFF.
    TTestImage dst(4, 1, 0xFFFFFFFF);
    Plain_StretchTransparent(dst.View(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, src.View(), TRect{0, 0, 2, 1});
    // sx = 1 / 3: columns 0, 0, 0, 1 of the source.
    EXPECT_EQ(dst.Row(0), (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF102030}));

    // The alpha stretch blends through the routine table, so the guard pins that table to the
    // plain blend the expected value uses.
    TBlendVariant plain(false);
    TTestImage dst2(4, 1, 0xFFFFFFFF);
    Plain_StretchAlphaBlend(dst2.View(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, src.View(), TRect{0, 0, 2, 1});
    EXPECT_EQ(dst2.At(0, 0), 0xFFFFFFFFu);  // alpha 0 leaves the destination
    EXPECT_EQ(dst2.At(3, 0), Plain_PixelAlphaBlend(0x40102030, 0xFFFFFFFF));
}

TEST(Blt, AreaIsClippedToBothBitmaps) {
    TTestImage src = Columns(4);
    TTestImage dst(3, 1, 0xDEADBEEF);
    // Reaches past the source's right edge and the destination's left and right edges.
    Plain_BltOpaque(dst.View(), TRect{-1, 0, 5, 1}, src.View(), 1, 0);
    // Source origin 1 meets destination x -1, so x 0 and 1 get source columns 2 and 3. Position x
    // 2 would need column 4, past the source, so it stays untouched.
    EXPECT_EQ(ColumnsPicked(dst.Row(0)), (std::vector<int>{2, 3, -1}));
    TTestImage dst2(3, 2, 0xDEADBEEF);
    // With origin -2 only x 2 reaches source column 0. The second destination row has no source
    // row, so it stays untouched.
    Plain_BltAlphaBlend(dst2.View(), TRect{0, 0, 3, 2}, src.View(), -2, 0);
    EXPECT_EQ(ColumnsPicked(dst2.Row(0)), (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(ColumnsPicked(dst2.Row(1)), (std::vector<int>{-1, -1, -1}));
}

TEST(Blt, ToDibMemoryPlacesRowsBottomUp) {
    TTestImage src(2, 2);
    src.At(0, 0) = 0xFF000001;
    src.At(1, 0) = 0xFF000002;
    src.At(0, 1) = 0xFF000003;
    src.At(1, 1) = 0xFF000004;
    TTestImage dib(3, 3);
    // The arguments are the DIB memory, its width and height, the image position 1,0, the source
    // and its rectangle.
    Plain_BltToDibOpaque(dib.pixels.data(), 3, 3, 1, 0, src.View(), TRect{0, 0, 2, 2});
    // Image rows 0 and 1 are memory rows 2 and 1.
    EXPECT_EQ(dib.Row(2), (std::vector<std::uint32_t>{0, 0xFF000001, 0xFF000002}));
    EXPECT_EQ(dib.Row(1), (std::vector<std::uint32_t>{0, 0xFF000003, 0xFF000004}));
    // Memory row 0 is image row 2, which the 2x2 source never reaches.
    EXPECT_EQ(dib.Row(0), (std::vector<std::uint32_t>{0, 0, 0}));
}

}  // namespace
