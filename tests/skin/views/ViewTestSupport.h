// What the list and tree view tests share on top of the skinned-control support: the item colours of the
// colour-coded fixture skin and a colour read back as plain RGB.
#pragma once

#include <windows.h>

#include "ControlTestSupport.h"

namespace viewtest {

// The fixture skin's active and focused item rectangles (viewitem.activeitemrect, viewitem.focusitemrect).
constexpr COLORREF kItemActive = RGB(250, 120, 40), kItemFocus = RGB(40, 120, 250);

inline COLORREF Rgb(TColor c) {
    return ColorToRGB(c) & 0xFFFFFF;
}

}  // namespace viewtest
