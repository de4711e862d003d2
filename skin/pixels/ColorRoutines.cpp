// Colour packing and the HSL model (see ColorRoutines.h). Intermediate results are formed in double and stored in
// single precision, as the model keeps its values.
#include "skin/pixels/ColorRoutines.h"

#include <algorithm>
#include <cmath>

namespace {

// std::lrint follows the current floating-point rounding mode, so 2.5 gives 2 and 3.5 gives 4 only
// while the mode is left at its default.
inline int RoundEven(double v) {
    return int(std::lrint(v));  // default rounding mode: nearest, ties to even
}

inline int RedOf(std::uint32_t c) {
    return int((c >> 16) & 0xFF);
}
inline int GreenOf(std::uint32_t c) {
    return int((c >> 8) & 0xFF);
}
inline int BlueOf(std::uint32_t c) {
    return int(c & 0xFF);
}

// Round(v * 255) of a colour-model value that may lie far outside 0..1 after a large delta.
inline int Scale255(double v) {
    // The clamp keeps the product far inside int range before lrint, so a value such as 5000 after
    // a large delta cannot overflow; bsColor later clamps each channel to 0..255.
    return RoundEven(std::clamp(v * 255.0, -1.0e6, 1.0e6));
}

}  // namespace

std::uint32_t FromRGB(std::uint32_t Color) {
    // Red sits in the low byte of the input and moves to bits 16..23. For example, 0x00336699
    // becomes 0xFF996633. The input's top byte is ignored.
    const std::uint32_t r = Color & 0xFF, g = (Color >> 8) & 0xFF, b = (Color >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::uint32_t bsColor(int R, int G, int B, std::uint8_t A) {
    // Only the three channels are clamped, for example -20 to 0 and 300 to 255. A is already
    // limited to 0..255 by its type.
    const auto c = [](int v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    return (std::uint32_t(A) << 24) | (c(R) << 16) | (c(G) << 8) | c(B);
}

void RGBtoHSL(std::uint32_t Color, float& H, float& S, float& L) {
    const float r = float(RedOf(Color) / 255.0);
    const float g = float(GreenOf(Color) / 255.0);
    const float b = float(BlueOf(Color) / 255.0);
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    // Lightness is the midpoint of the largest and smallest channel, for example (1 + 0) / 2 = 0.5
    // for pure red.
    L = float((double(mx) + mn) / 2);
    // A grey has equal channels, so it gets no hue and no saturation; returning here also avoids
    // dividing by d = 0 below.
    if (mx == mn) {
        H = 0;
        S = 0;
        return;
    }
    const float d = float(double(mx) - mn);
    // The denominator depends on which half of the lightness scale the colour lies in. Pure red
    // has L = 0.5, so it takes the second branch: 1 / (2 - 1 - 0) = 1.
    if (L < 0.5f)
        S = float(d / (double(mx) + mn));
    else
        S = float(d / (2.0 - mx - mn));
    // The sector follows the largest channel, and red wins a tie because it is tested first. The
    // raw value lies in -1..5; for example, r = 1, g = 0, b = 0.5 gives -0.5, then -0.0833 after /
    // 6, then 0.9167 after the wrap.
    if (mx == r)
        H = float((double(g) - b) / d);
    else if (mx == g)
        H = float((double(b) - r) / d + 2);
    else
        H = float((double(r) - g) / d + 4);
    H = float(H / 6.0);
    if (H < 0)
        H = float(H + 1.0);
}

int HueToColor(float m1, float m2, float h) {
    // Only the fractional part of h is kept, so the ±1/3 offsets from HSLtoRGB wrap into 0..1:
    // -0.2 becomes 0.8 and 1.1 becomes 0.1.
    double hh = double(h) - std::floor(double(h));
    double v;
    // The channel rises from m1 to m2 over the first sixth of the circle, stays at m2 until one
    // half, falls back over the next sixth and stays at m1 after two thirds.
    if (6 * hh < 1)
        v = m1 + (double(m2) - m1) * 6 * hh;
    else if (2 * hh < 1)
        v = m2;
    else if (3 * hh < 2)
        v = m1 + (double(m2) - m1) * (2.0 / 3.0 - hh) * 6;
    else
        v = m1;
    return Scale255(v);
}

std::uint32_t HSLtoRGB(float H, float S, float L) {
    int r, g, b;
    if (S != 0) {
        // For L = 0.5 and S = 1 the second branch applies: m2 = 0.5 * 2 = 1 and m1 = 2 * 0.5 - 1 =
        // 0, which yields fully saturated channels.
        const float m2 = L > 0.5f ? float(double(L) + S - double(L) * S) : float(double(L) * (double(S) + 1));
        const float m1 = float(2.0 * L - m2);
        // Red samples the hue a third of the circle ahead and blue a third behind, so the three
        // channels read the same ramp at different phases.
        r = HueToColor(m1, m2, float(H + 1.0 / 3.0));
        g = HueToColor(m1, m2, H);
        b = HueToColor(m1, m2, float(H - 1.0 / 3.0));
    } else {
        // With no saturation every channel equals the lightness, for example L = 0.5 giving
        // Round(127.5) = 128.
        r = g = b = Scale255(L);
    }
    // bsColor clamps any channel that HueToColor left outside 0..255 and makes the pixel opaque.
    return bsColor(r, g, b, 255);
}

std::uint32_t SetHue(std::uint32_t Color, int Hue) {
    float h, s, l;
    RGBtoHSL(Color, h, s, l);
    // Saturation and lightness stay as measured; only the hue is replaced, for example Hue 128
    // giving 0.502.
    h = float(std::clamp(Hue, 0, 255) / 255.0);
    return HSLtoRGB(h, s, l);
}

namespace {

// v - 255 from 256 up, v + 255 below 0: the value wraps around the ends of the scale.
inline int WrapDelta(float value, int Delta) {
    // The value is brought to the 0..255 scale before the delta is added. For example, 200 + 100 =
    // 300 becomes 45, and 30 - 50 = -20 becomes 235; the wrap is applied only once.
    long long v = (long long)Scale255(value) + Delta;
    if (v >= 256)
        v -= 255;
    else if (v < 0)
        v += 255;
    return int(std::clamp(v, -1000000LL, 1000000LL));
}

}  // namespace

std::uint32_t ChangeSat(std::uint32_t Color, int Delta) {
    float h, s, l;
    RGBtoHSL(Color, h, s, l);
    // The wrapped 0..255 value goes back to the model's 0..1 scale before the colour is rebuilt.
    s = float(WrapDelta(s, Delta) / 255.0);
    return HSLtoRGB(h, s, l);
}

std::uint32_t ChangeHue(std::uint32_t Color, int Delta) {
    float h, s, l;
    RGBtoHSL(Color, h, s, l);
    // The hue moves like saturation in ChangeSat, on the same 0..255 scale and with the same
    // single wrap.
    h = float(WrapDelta(h, Delta) / 255.0);
    return HSLtoRGB(h, s, l);
}

std::uint32_t ChangeBrightness(std::uint32_t Color, int Delta) {
    // The sum is formed in long long so that an extreme Delta cannot overflow int. The -1..256
    // clamp only bounds it, because bsColor then clamps to 0..255: 250 + 10 gives 256, which
    // becomes 255.
    const auto add = [Delta](int c) { return int(std::clamp((long long)c + Delta, -1LL, 256LL)); };
    return bsColor(add(RedOf(Color)), add(GreenOf(Color)), add(BlueOf(Color)), 255);
}
