// Where a window goes on its monitor: one rule for every window that must stay on the work area (the hints, the
// popup, the main window). Free of windows.h; the hints take the work area from HintWorkArea (Hints.h).
#pragma once

#include "classlib/Types.h"

// Rect moved the least so that it lies inside WorkArea. A rect wider or taller than the work area starts at its left
// or top edge and is cut to its width or height, but not below LeastWidth or LeastHeight (what then does not fit
// reaches past the right or bottom edge); a window that can wrap its text measures it again at that width before it
// shows it. An empty work area leaves the rect as it is.
TRect FitRectInWorkArea(const TRect& Rect, const TRect& WorkArea, int LeastWidth = 0, int LeastHeight = 0);
