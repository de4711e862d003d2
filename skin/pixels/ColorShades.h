// The shades of class-library colours the skinned controls draw with: a hue-saturation-value model and, built on it,
// lighter and darker shades, the alternate colour of striped rows and the middle of two colours. Colours are
// 0x00BBGGRR or system colours (resolved first where a routine says so). The pixels' own HSL model is
// ColorRoutines.h.
#pragma once

#include <cstdint>

#include "classlib/Graphics.h"

// The colour of hue H (0..360), saturation S (0..100) and value L (0..100); channels rounded half to even.
void HSLToRGB(std::uint8_t& R, std::uint8_t& G, std::uint8_t& B, double H, double S, double L);
// Hue 0..359, saturation 0..100, value 0..100. A grey has no hue: H is 0 for it.
void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, int& H, int& S, int& L);
// Value raised (lowered) by Percent % of itself, at most 100; system colours resolved first.
TColor Lighter(TColor Color, int Percent);
TColor Darker(TColor Color, int Percent);
// Striping of list and tree rows: Darker(Color, 10) for a value of 50 or more, else Lighter(Color, 25).
TColor GetAlternateColor(TColor Color);
// Each channel (c1 + c2) shr 1 of the resolved colours.
TColor MiddleColor(TColor Color1, TColor Color2);
