// The built-in look every skinned control falls back to without a skin entry: the one blue frame and the two fills
// of a hot and a pressed part (a button, an arrow, a tab, a menu item), the framed fill they are drawn with, and the
// idle, hot and pressed part the controls draw with their own canvas or on a device context.
#pragma once

#include <windows.h>

#include "classlib/Graphics.h"

// The frame of a hot or pressed part (RGB 59, 107, 183).
constexpr TColor kBuiltInHotFrame = 0xB76B3B;
// The fill of a part under the pointer (RGB 193, 212, 243).
constexpr TColor kBuiltInHotFill = 0xF3D4C1;
// The fill of a pressed part (RGB 162, 188, 228).
constexpr TColor kBuiltInDownFill = 0xE4BCA2;

// R filled with Fill (system colours allowed). Leaves C's brush as it was.
void FillSolid(TCanvas* C, const TRect& R, TColor Fill);
// R filled with Fill and framed one pixel in Frame (system colours allowed). Leaves C's brush as it was.
void FillFramed(TCanvas* C, const TRect& R, TColor Fill, TColor Frame);

// The states of a part, numbered as the controls count them.
enum TBuiltInState : int { bisIdle = 0, bisHot = 1, bisPressed = 2 };

// The frame of a part in State: IdleFrame when idle, else kBuiltInHotFrame.
TColor BuiltInFrame(TBuiltInState State, TColor IdleFrame = clBtnShadow);
// The fill of a part in State: IdleFill when idle, kBuiltInHotFill when hot, kBuiltInDownFill when pressed.
TColor BuiltInFill(TBuiltInState State, TColor IdleFill = clBtnFace);

// A part in State: framed one pixel in BuiltInFrame around its BuiltInFill; Framed false: the fill alone over R.
// Draws with C's brush and leaves it solid in the fill colour.
void DrawBuiltInPart(TCanvas* C,
                     const TRect& R,
                     TBuiltInState State,
                     bool Framed = true,
                     TColor IdleFrame = clBtnShadow,
                     TColor IdleFill = clBtnFace);
// The same on a device context with brushes of its own, so that the canvas DC belongs to keeps its brush.
void DrawBuiltInPart(HDC DC,
                     const TRect& R,
                     TBuiltInState State,
                     bool Framed = true,
                     TColor IdleFrame = clBtnShadow,
                     TColor IdleFill = clBtnFace);
