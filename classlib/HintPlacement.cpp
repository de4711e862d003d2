// Where a hint window goes on the screen.
#include "classlib/HintPlacement.h"

#include <algorithm>

namespace {
// One axis: [lo, lo + size) moved into [areaLo, areaHi), cut to the area when longer.
void FitSpan(int& lo, int& hi, int areaLo, int areaHi) {
    const int size = std::clamp(hi - lo, 0, areaHi - areaLo);
    lo = std::max(areaLo, std::min(lo, areaHi - size));
    hi = lo + size;
}
}  // namespace

TRect FitRectInWorkArea(const TRect& Rect, const TRect& WorkArea) {
    if (WorkArea.IsEmpty())
        return Rect;
    TRect r = Rect;
    FitSpan(r.Left, r.Right, WorkArea.Left, WorkArea.Right);
    FitSpan(r.Top, r.Bottom, WorkArea.Top, WorkArea.Bottom);
    return r;
}
