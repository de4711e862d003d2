// Where a hint window goes on the screen: one rule for every hint (THintWindow and the skinned hint). Free of
// windows.h; the work area comes from HintWorkArea (Hints.h).
#pragma once

#include "classlib/Types.h"

// Rect moved the least so that it lies inside WorkArea (the work area of the hint's monitor). A hint wider or taller
// than the work area starts at its left or top edge and is cut to its width or height; a window that can wrap its
// text measures it again at that width before it shows it.
TRect FitRectInWorkArea(const TRect& Rect, const TRect& WorkArea);
