// The WCAG contrast ratio of two colours, for tests that judge whether a text reads on what the screen shows.
// Test code only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Of two 0x..RRGGBB pixels (the top byte is ignored): 1 for equal colours, 21 for black on white.
inline double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    auto lum = [](std::uint32_t p) {
        double out = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = ((p >> (16 - 8 * i)) & 0xFF) / 255.0;
            out += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return out;
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
