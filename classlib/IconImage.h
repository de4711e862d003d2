// One picture of an icon resource (RT_ICON: a DIB with its height doubled, the colour rows then the AND mask)
// decoded into 32-bit pixels, without asking the system to make an icon of it. Making icons costs the window system a
// round trip per step (under Wine several to its server), which showed in the start-up of every window with pictures.
// Pure: no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TIconImage {
    int Width = 0, Height = 0;
    // Top-down rows of B, G, R, A, as the icon's own colour bitmap has them: A as stored in a 32-bit picture, else 0
    // (the mask alone decides then).
    std::vector<std::uint8_t> Pixels;
    // Top-down rows, one byte a pixel: 1 where the AND mask makes the pixel transparent.
    std::vector<std::uint8_t> Mask;
    // The picture has alpha of its own (a 32-bit picture with any alpha not 0).
    bool HasAlpha = false;
};

// Decodes the bytes of one RT_ICON entry. False for what it does not read (PNG-compressed pictures, compressed or
// unknown bit counts) and for damaged data: the caller falls back to the system's icon functions.
bool DecodeIconImage(const std::uint8_t* data, std::size_t size, TIconImage& out);
