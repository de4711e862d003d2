// The icon picture decoder: BITMAPINFOHEADER-based entries of 1, 4, 8, 24 and 32 bits a pixel with their AND mask.
#include "classlib/IconImage.h"

#include <cstring>

namespace {

// Little-endian reads, the byte order of the header fields.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Width and height above this are refused, which also keeps every size computed below small.
constexpr int kMaxIconSide = 1024;

}  // namespace

// out is reset first, so no data from an earlier call is left in it.
bool DecodeIconImage(const std::uint8_t* data, std::size_t size, TIconImage& out) {
    out = TIconImage{};
    if (!data || size < 40)
        return false;
    const std::uint32_t headerSize = U32(data);
    if (headerSize < 40 || headerSize > size)
        return false;
    // These are the BITMAPINFOHEADER width, height, bit count, compression and colours-used
    // fields; a larger header is accepted, and the palette starts after it.
    const auto width = static_cast<std::int32_t>(U32(data + 4));
    const auto doubled = static_cast<std::int32_t>(U32(data + 8));
    const int bits = U16(data + 14);
    const std::uint32_t compression = U32(data + 16);
    const std::uint32_t used = U32(data + 32);
    // Bottom-up only (an icon's height counts the colour rows and the mask rows).
    if (width <= 0 || width > kMaxIconSide || doubled <= 0 || doubled % 2 || doubled / 2 > kMaxIconSide ||
        compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const int w = width, h = doubled / 2;
    std::size_t colours = 0;
    if (bits <= 8) {
        // A colours-used value of 0 means the full palette of 2^bits entries; any larger count is
        // refused.
        colours = used ? used : (std::size_t{1} << bits);
        if (colours > (std::size_t{1} << bits))
            return false;
    }
    const std::size_t paletteAt = headerSize;
    const std::size_t xorAt = paletteAt + colours * 4;
    // Rows are padded to 4 bytes. For width 16, 4 bits gives 8 bytes a row, and the 1-bit mask
    // gives 2 bytes padded to 4.
    const std::size_t xorStride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    const std::size_t andStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    const std::size_t andAt = xorAt + xorStride * h;
    // The AND mask may be missing at the end of a 32-bit picture: alpha alone decides then.
    const bool hasMask = andAt + andStride * h <= size;
    if (andAt > size || (!hasMask && bits != 32))
        return false;

    out.Width = w;
    out.Height = h;
    out.Pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    out.Mask.assign(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row h-1-y.
        const std::uint8_t* row = data + xorAt + xorStride * (h - 1 - y);
        const std::uint8_t* andRow = hasMask ? data + andAt + andStride * (h - 1 - y) : nullptr;
        std::uint8_t* dst = out.Pixels.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, dst += 4) {
            // Mask bits run from the most significant bit first; a set bit marks the pixel as
            // masked.
            const bool masked = andRow && (andRow[x / 8] & (0x80 >> (x % 8)));
            out.Mask[static_cast<std::size_t>(y) * w + x] = masked ? 1 : 0;
            if (bits == 32) {
                std::memcpy(dst, row + x * 4, 4);
                // Any nonzero alpha marks the picture as having alpha; 24-bit and palette pixels
                // keep alpha 0.
                if (dst[3])
                    out.HasAlpha = true;
                continue;
            }
            if (bits == 24) {
                std::memcpy(dst, row + x * 3, 3);
            } else {
                const int perByte = 8 / bits;
                // Pixels run from the high bits first. With 4 bits, x=2 is the high nibble (shift
                // 4) and x=3 the low nibble (shift 0).
                const int shift = (perByte - 1 - x % perByte) * bits;
                const std::size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                // An index past a short palette makes the whole decode fail.
                if (index >= colours)
                    return false;
                std::memcpy(dst, data + paletteAt + index * 4, 3);
            }
        }
    }
    return true;
}
