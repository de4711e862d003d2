// Where a window goes on its monitor.
#include "classlib/WorkAreaFit.h"

#include <algorithm>

namespace {
// One axis: [lo, hi) moved into [areaLo, areaHi), cut to the area when longer (not below least).
void FitSpan(int& lo, int& hi, int least, int areaLo, int areaHi) {
    int size = std::max(hi - lo, 0);
    if (size > areaHi - areaLo)
        size = std::max(areaHi - areaLo, std::min(least, size));
    lo = std::max(areaLo, std::min(lo, areaHi - size));
    hi = lo + size;
}
}  // namespace

TRect FitRectInWorkArea(const TRect& Rect, const TRect& WorkArea, int LeastWidth, int LeastHeight) {
    if (WorkArea.IsEmpty())
        return Rect;
    TRect r = Rect;
    FitSpan(r.Left, r.Right, LeastWidth, WorkArea.Left, WorkArea.Right);
    FitSpan(r.Top, r.Bottom, LeastHeight, WorkArea.Top, WorkArea.Bottom);
    return r;
}
