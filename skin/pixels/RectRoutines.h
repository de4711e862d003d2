// Rectangle and point tests of the skin engine (sizes, emptiness, containment with the edges each routine states,
// centring) and the integer Max and Min. Skin records say "no picture" with an empty rectangle. Pure code: no
// windows.h.
#pragma once

#include "classlib/Types.h"

inline int RectWidth(const TRect& R) {
    return R.Right - R.Left;
}
inline int RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}
inline TRect NullRect() {
    return TRect{};
}
// Empty: width or height not positive.
inline bool IsNullRect(const TRect& R) {
    return RectWidth(R) <= 0 || RectHeight(R) <= 0;
}
inline bool HasArea(const TRect& R) {
    return !IsNullRect(R);
}
// A rectangle the skin leaves empty takes the one given.
inline void FillIfEmpty(TRect& R, const TRect& From) {
    if (IsNullRect(R))
        R = From;
}
inline bool IsNullPoint(const TPoint& P) {
    return P.X == 0 || P.Y == 0;
}
// Right and bottom edges included.
inline bool PointInRect(const TRect& R, const TPoint& P) {
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}
// Half-open, as windows test points.
inline bool InRectHalfOpen(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}
inline TRect MovedRect(const TRect& R, int Dx, int Dy) {
    return TRect{R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}
inline bool EqRects(const TRect& R1, const TRect& R2) {
    return R1 == R2;
}
// Both corners of R1 inside R2 by the half-open point test.
bool RectInRect(const TRect& R1, const TRect& R2);
// R1's top or bottom side lies within R2's rows.
bool RectToRect(const TRect& R1, const TRect& R2);
// R moved so that it is centred in Bounds (odd remainders to the left and top); returns the moved R.
TRect CenterRect(TRect& R, const TRect& Bounds);
inline int Max(int A, int B) {
    return A > B ? A : B;
}
inline int Min(int A, int B) {
    return A < B ? A : B;
}
