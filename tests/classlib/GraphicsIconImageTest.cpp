// Icon pictures decoded without the system's icon functions: the decoder on hand-made entries of every bit count,
// damaged entries refused, and an image list given a decoded picture drawing exactly what the system's icon gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "GraphicsTestUtil.h"
#include "classlib/IconImage.h"
#include "classlib/ImgList.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v little-endian, low byte first: 40 becomes 28 00 00 00. MakeIcon builds every header
// field and palette entry through this and Put16.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One RT_ICON entry of w x h at `bits` a pixel. colour(x, y) gives BGRA for 24/32 bits or a palette index; masked(x,
// y) the AND mask; the palette has 2^bits entries with entry i = (i*40, i*20, 255-i*10).
Bytes MakeIcon(int w,
               int h,
               int bits,
               const std::function<std::uint32_t(int, int)>& colour,
               const std::function<bool(int, int)>& masked) {
    Bytes b;
    // A 40-byte BITMAPINFOHEADER. The header size, width and height sit at offsets 0, 4 and 8, the
    // bit count at 14, compression at 16 and colours used at 32; the refusal test patches exactly
    // those offsets.
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    // The stored height is doubled because the entry holds the colour rows and then the AND-mask
    // rows of the same height.
    Put32(b, static_cast<std::uint32_t>(h * 2));
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(bits));
    // Compression, image size, both resolutions, colours used and colours important all stay 0, so
    // the palette is the full 2^bits entries.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // Each entry's low byte is blue, then green, then red. The & 0xFF wraps large indexes: i = 15
    // gives blue 600 & 0xFF = 88 and red 255 - 150 = 105.
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            Put32(b, static_cast<std::uint32_t>(((i * 40) & 0xFF) | (((i * 20) & 0xFF) << 8) |
                                                ((255 - i * 10) & 0xFF) << 16));
    // Rows are padded to whole 32-bit words. At w = 16 this gives 64 bytes at 32 bits, 48 at 24
    // bits and 4 at 1 bit (only 2 used).
    const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    // Rows are stored bottom-up: the first row written is y = h - 1. The decoder has to flip them
    // to give the top-down rows the tests read.
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            if (bits == 32) {
                // Copies c in memory order, so on a little-endian machine the bytes come out B, G,
                // R, A from its low byte up.
                std::memcpy(&row[x * 4], &c, 4);
            } else if (bits == 24) {
                // Only the low three bytes are kept; 0x123456 is stored as 56 34 12, and any top
                // byte is dropped.
                std::memcpy(&row[x * 3], &c, 3);
            } else {
                // The leftmost pixel goes in the high bits. At 4 bits, x = 3 lands in byte 1 with
                // shift (1 - 1) * 4 = 0, the low nibble. An index wider than bits would spill into
                // its neighbours, so callers keep it in range.
                const int perByte = 8 / bits;
                row[x / perByte] |= static_cast<std::uint8_t>(c << ((perByte - 1 - x % perByte) * bits));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    // The AND mask is 1 bit a pixel with the same 4-byte padding, so 16 pixels take 4 bytes.
    const size_t andStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(andStride, 0);
        for (int x = 0; x < w; ++x)
            if (masked(x, y))
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// A picture with a transparent left column, an opaque body and a soft alpha ramp on the right (32 bits).
Bytes Icon32(int size = 16) {
    return MakeIcon(
        size, size, 32,
        [size](int x, int y) -> std::uint32_t {
            if (x == 0)
                return 0;
            // Only the last four columns are soft. At size 16, x = 12..15 give alpha 255, 191, 127
            // and 63; red is y * 12, so row 2 has 24.
            const std::uint32_t alpha = x >= size - 4 ? static_cast<std::uint32_t>(64 * (size - x)) - 1 : 255;
            return (alpha << 24) | (static_cast<std::uint32_t>(y * 12) << 16) | (0x40u << 8) | 0xC0u;
        },
        [](int x, int) { return x == 0; });
}

std::uint32_t PaletteIndex(int x, int y, int bits) {
    // Wrapping x + y keeps every index inside the 2^bits palette. At 1 bit this gives a
    // checkerboard.
    return static_cast<std::uint32_t>(x + y) % (1u << bits);
}

struct TFormatCase {
    const char* name;
    Bytes bytes;
};

std::vector<TFormatCase> EveryFormat() {
    // Masks the 3x3 top-left corner in top-down coordinates, so (0, 0) must show the background
    // when drawn.
    auto corner = [](int x, int y) { return x < 3 && y < 3; };
    std::vector<TFormatCase> cases;
    cases.push_back({"32 bits with alpha", Icon32()});
    // The value stays below 2^24 (at most 15 * 9 + 15 * 300 = 4635), so every alpha byte is 0.
    cases.push_back(
        {"32 bits, alpha all 0",
         MakeIcon(
             16, 16, 32, [](int x, int y) { return static_cast<std::uint32_t>(x * 9 + y * 300); }, corner)});
    cases.push_back(
        {"24 bits",
         MakeIcon(
             16, 16, 24, [](int x, int y) { return static_cast<std::uint32_t>(0x102030 * (x + y)); }, corner)});
    for (int bits : {8, 4, 1})
        cases.push_back({bits == 8   ? "8 bits"
                         : bits == 4 ? "4 bits"
                                     : "1 bit",
                         MakeIcon(
                             16, 16, bits, [bits](int x, int y) { return PaletteIndex(x, y, bits); }, corner)});
    return cases;
}

const std::uint8_t* At(const TIconImage& image, int x, int y) {
    // Decoded pixels are 4 bytes each, top row first: (5, 2) at width 16 starts at byte (2 * 16 +
    // 5) * 4 = 148.
    return image.Pixels.data() + (static_cast<size_t>(y) * image.Width + x) * 4;
}

TEST(IconImage, DecodesEveryBitCountTopDown) {
    TIconImage image;
    const Bytes b32 = Icon32();
    ASSERT_TRUE(DecodeIconImage(b32.data(), b32.size(), image));
    EXPECT_EQ(image.Width, 16);
    EXPECT_EQ(image.Height, 16);
    EXPECT_TRUE(image.HasAlpha);
    // Row 2 from the top: red channel 24, alpha 255 in the body and 63 at the right edge.
    EXPECT_EQ(At(image, 5, 2)[0], 0xC0);
    EXPECT_EQ(At(image, 5, 2)[1], 0x40);
    EXPECT_EQ(At(image, 5, 2)[2], 24);
    EXPECT_EQ(At(image, 5, 2)[3], 255);
    EXPECT_EQ(At(image, 15, 2)[3], 63);
    // Mask holds one entry a pixel, indexed y * Width + x; Icon32 masks column 0 only.
    EXPECT_EQ(image.Mask[0 * 16 + 0], 1);
    EXPECT_EQ(image.Mask[0 * 16 + 1], 0);

    // The single masked pixel is (15, 0) in top-down terms. Mask[15] being 1 and Mask[255] being 0
    // shows the mask rows are flipped too.
    for (int bits : {8, 4, 1}) {
        const Bytes b = MakeIcon(
            16, 16, bits, [bits](int x, int y) { return PaletteIndex(x, y, bits); },
            [](int x, int y) { return x == 15 && y == 0; });
        ASSERT_TRUE(DecodeIconImage(b.data(), b.size(), image)) << bits;
        EXPECT_FALSE(image.HasAlpha) << bits;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{7, 14}}) {
            // At 4 bits, (7, 14) is index 21 % 16 = 5: blue 200, red 205. At 8 bits it is 21: blue
            // 840 & 0xFF = 72, red 45.
            const auto i = static_cast<int>(PaletteIndex(x, y, bits));
            EXPECT_EQ(At(image, x, y)[0], (i * 40) & 0xFF) << bits << " at " << x << "," << y;
            EXPECT_EQ(At(image, x, y)[2], (255 - i * 10) & 0xFF) << bits << " at " << x << "," << y;
        }
        EXPECT_EQ(image.Mask[15], 1) << bits;
        EXPECT_EQ(image.Mask[16 * 15 + 15], 0) << bits;
    }

    // Column 1 holds 0x123456. The decoder must give blue 0x56, green 0x34, red 0x12, read from
    // the stored 56 34 12.
    const Bytes b24 = MakeIcon(
        16, 16, 24, [](int x, int) { return x == 1 ? 0x123456u : 0u; }, [](int, int) { return false; });
    ASSERT_TRUE(DecodeIconImage(b24.data(), b24.size(), image));
    EXPECT_EQ(At(image, 1, 9)[0], 0x56);
    EXPECT_EQ(At(image, 1, 9)[1], 0x34);
    EXPECT_EQ(At(image, 1, 9)[2], 0x12);
}

TEST(IconImage, RefusesWhatItCannotReadOrWhatIsDamaged) {
    const Bytes good = MakeIcon(
        16, 16, 8, [](int x, int) { return static_cast<std::uint32_t>(x); }, [](int, int) { return false; });
    // Copies the valid 8-bit entry and applies one change, so each case damages a single field.
    auto with = [&good](const std::function<void(Bytes&)>& change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Overwrites four bytes little-endian at a header offset: 0 size, 4 width, 8 doubled height,
    // 16 compression, 32 colours used.
    auto set32 = [](Bytes& b, size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the header", Bytes(good.begin(), good.begin() + 30)},
        {"cut in the mask", Bytes(good.begin(), good.end() - 1)},
        {"header larger than the data", with([&](Bytes& b) { set32(b, 0, 100000); })},
        {"zero width", with([&](Bytes& b) { set32(b, 4, 0); })},
        {"odd doubled height", with([&](Bytes& b) { set32(b, 8, 31); })},
        {"enormous width", with([&](Bytes& b) { set32(b, 4, 0x7FFFFFFF); })},
        {"negative height", with([&](Bytes& b) { set32(b, 8, static_cast<std::uint32_t>(-32)); })},
        {"compressed", with([&](Bytes& b) { set32(b, 16, 1); })},
        {"16 bits a pixel", with([&](Bytes& b) { b[14] = 16; })},
        {"more colours than the bit count holds", with([&](Bytes& b) { set32(b, 32, 257); })},
        // Four palette entries, but pixels use indexes up to 15.
        {"index beyond the palette", with([&](Bytes& b) { set32(b, 32, 4); })},
        {"PNG picture",
         Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 16, 0,
               0,    0,   16,  8,   6,    0,    0,    0,    0, 0, 0, 0,  0,   0,   0,   0,   0, 0, 0, 0,  0}},
    };
    // The valid entry is 40 + 1024 + 256 + 64 = 1384 bytes. Each case is a cut or altered copy of
    // it, or bytes of a format the decoder does not read.
    for (const auto& c : cases) {
        TIconImage image;
        EXPECT_FALSE(DecodeIconImage(c.bytes.data(), c.bytes.size(), image)) << c.what;
    }
    TIconImage image;
    // A null pointer is refused even when a nonzero size is given.
    EXPECT_FALSE(DecodeIconImage(nullptr, 100, image));
}

// The list draws a decoded picture exactly as it draws the system's icon of the same bytes: over black and white,
// enabled and disabled.
TEST(IconImage, ImageListDrawsADecodedPictureAsTheSystemsIcon) {
    for (const TFormatCase& c : EveryFormat()) {
        // Both lists take the same bytes: one through the decoder, the other through an icon made
        // by the system from the same resource data.
        auto decoded = std::make_unique<TImageList>(nullptr, 16, 16);
        auto system = std::make_unique<TImageList>(nullptr, 16, 16);
        ASSERT_EQ(decoded->AddIconBits(c.bytes.data(), c.bytes.size()), 0) << c.name;
        TIcon icon;
        // TRUE asks for an icon rather than a cursor, and 0x00030000 is the resource format
        // version the call expects.
        icon.SetHandle(CreateIconFromResourceEx(const_cast<PBYTE>(c.bytes.data()), static_cast<DWORD>(c.bytes.size()),
                                                TRUE, 0x00030000, 16, 16, LR_DEFAULTCOLOR));
        // Without a system icon the pixel comparison below would test nothing.
        ASSERT_FALSE(icon.Empty()) << c.name;
        ASSERT_EQ(system->AddIcon(&icon), 0) << c.name;
        for (TColor background : {clBlack, clWhite})
            for (bool enabled : {true, false}) {
                // Two backgrounds and two enabled states, because transparency and the disabled
                // look only show against what lies under them.
                TBitmap a, b;
                PrepareBitmap(a, 16, 16, background);
                PrepareBitmap(b, 16, 16, background);
                decoded->Draw(a.Canvas(), 0, 0, 0, enabled);
                system->Draw(b.Canvas(), 0, 0, 0, enabled);
                int differing = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        differing += PixelAt(a, x, y) != PixelAt(b, x, y);
                EXPECT_EQ(differing, 0) << c.name << (background == clBlack ? " on black" : " on white")
                                        << (enabled ? "" : ", disabled");
                // The picture was drawn at all, and its masked corner let the background through.
                EXPECT_FALSE(ChangedArea(a, background).IsEmpty()) << c.name;
                EXPECT_EQ(PixelAt(a, 0, 0), background) << c.name;
            }
    }
}

// A picture of another size than the list's still goes in, scaled by the system.
TEST(IconImage, AnotherSizeIsScaledBySystem) {
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    const Bytes big = Icon32(32);
    // A 32x32 entry added to a 16x16 list returns index 0. The two refusals that follow return -1
    // and leave the count at 1.
    EXPECT_EQ(list->AddIconBits(big.data(), big.size()), 0);
    EXPECT_EQ(list->AddIconBits(nullptr, 0), -1);
    const Bytes junk(64, 0x11);
    EXPECT_EQ(list->AddIconBits(junk.data(), junk.size()), -1);
    EXPECT_EQ(list->Count(), 1);
}

}  // namespace
