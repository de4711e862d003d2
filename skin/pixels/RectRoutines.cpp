/*
 * Implements the three out-of-line rectangle routines: corner containment, row overlap and
 * centring.
 */
#include "skin/pixels/RectRoutines.h"

bool RectInRect(const TRect& R1, const TRect& R2) {
    return R2.Contains(R1.TopLeft()) && R2.Contains(R1.BottomRight());
}

bool RectToRect(const TRect& R1, const TRect& R2) {
    return R2.Contains({R2.Left + 1, R1.Top}) || R2.Contains({R2.Right - 1, R1.Bottom});
}

TRect CenterRect(TRect& R, const TRect& Bounds) {
    const int w = RectWidth(R), h = RectHeight(R);
    // Integer division puts an odd remainder on the right: width 3 in bounds of width 10 gives
    // Left = Bounds.Left + 3, leaving 4 on the right.
    R.Left = Bounds.Left + (RectWidth(Bounds) - w) / 2;
    R.Top = Bounds.Top + (RectHeight(Bounds) - h) / 2;
    R.Right = R.Left + w;
    R.Bottom = R.Top + h;
    return R;
}
