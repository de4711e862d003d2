/*
 * Converts class-library colours (0x00BBGGRR, or system colours resolved through ColorToRGB) to
 * and from an integer hue-saturation-value model and derives shades from it. RGBToHSL yields hue
 * 0..359 and saturation and value as percentages, and HSLToRGB maps them back through the
 * six-sector hexagon formula. Lighter and Darker round-trip a colour through the model and scale
 * only its value, so hue and saturation stay. GetAlternateColor chooses between them by the
 * colour's value, while MiddleColor averages channels directly without the model.
 */
#include "skin/pixels/ColorShades.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

// Default rounding mode: to nearest, ties to even.
std::uint8_t Channel(double v) {
    // Rounding happens before the clamp, so 255.4 becomes 255 and -0.3 becomes 0.
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

int RoundInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}

TColor ShiftValue(TColor Color, int Percent, int Sign) {
    const TColor c = ColorToRGB(Color);
    int h = 0, s = 0, v = 0;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    // MulDiv rounds v * Percent / 100. For v = 60 and Percent = 25 the step is 15, giving 75 for
    // Lighter and 45 for Darker; the result is kept within 0..100.
    v = std::clamp(v + Sign * ::MulDiv(v, Percent, 100), 0, 100);
    std::uint8_t r = 0, g = 0, b = 0;
    HSLToRGB(r, g, b, h, s, v);
    return RGBColor(r, g, b);
}

}  // namespace

void HSLToRGB(std::uint8_t& R, std::uint8_t& G, std::uint8_t& B, double H, double S, double L) {
    const double v = L * 255.0 / 100.0;
    const double s = S / 100.0;
    if (s == 0) {
        R = G = B = Channel(v);
        return;
    }
    const double h = H / 60.0;
    // The sector index comes from H / 60, for example H = 150 giving i = 2 and f = 0.5. Any index
    // outside 0..4 takes the default case.
    const int i = static_cast<int>(std::floor(h));
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    R = Channel(r);
    G = Channel(g);
    B = Channel(b);
}

void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, int& H, int& S, int& L) {
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    if (mx == mn) {
        H = 0;
        S = 0;
        L = RoundInt(R * 100.0 / 255.0);
        return;
    }
    // Saturation is relative to the largest channel, as in a value model. For (200, 100, 50): S =
    // Round(150 / 200 * 100) = 75 and L = Round(200 / 255 * 100) = 78.
    S = RoundInt(double(mx - mn) / mx * 100.0);
    L = RoundInt(mx / 255.0 * 100.0);
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0, d = (mx - mn) / 255.0;
    double h;
    if (mx == R)
        h = (g - b) / d;
    else if (mx == G)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    if (h < 0)
        h += 1;
    // The 0..1 hue is scaled by 359, so pure red is 0 and a hue just below 1 maps to 359.
    H = RoundInt(h * 359);
}

TColor Lighter(TColor Color, int Percent) {
    return ShiftValue(Color, Percent, +1);
}

TColor Darker(TColor Color, int Percent) {
    return ShiftValue(Color, Percent, -1);
}

TColor GetAlternateColor(TColor Color) {
    const TColor c = ColorToRGB(Color);
    int h = 0, s = 0, v = 0;
    RGBToHSL(GetRValue(c), GetGValue(c), GetBValue(c), h, s, v);
    // Light colours (value 50 or more) get a slightly darker stripe; dark ones get a clearly
    // lighter one.
    return v >= 50 ? Darker(c, 10) : Lighter(c, 25);
}

TColor MiddleColor(TColor Color1, TColor Color2) {
    const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    // The shift truncates, so 255 and 0 give 127.
    return RGBColor((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
                    (GetBValue(a) + GetBValue(b)) >> 1);
}
