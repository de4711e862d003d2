// Where a hint window goes: the rect moved inside its monitor's work area, cut to it when larger.
#include <gtest/gtest.h>

#include "classlib/WorkAreaFit.h"

namespace {

struct TPlacementCase {
    const char* what;
    TRect hint;
    TRect expected;
};

TEST(WorkAreaFit, MovedInsideTheWorkAreaAndCutToIt) {
    // A 1024 x 768 screen whose work area leaves a 40-pixel task bar at the bottom.
    const TRect area{0, 0, 1024, 728};
    const TPlacementCase cases[] = {
        {"inside: unchanged", {100, 100, 300, 120}, {100, 100, 300, 120}},
        {"touching the right and bottom edges: unchanged", {824, 708, 1024, 728}, {824, 708, 1024, 728}},
        {"off the left edge", {-520, 300, 380, 320}, {0, 300, 900, 320}},
        {"off the top edge", {200, -15, 400, 5}, {200, 0, 400, 20}},
        {"past the right edge", {900, 300, 1100, 320}, {824, 300, 1024, 320}},
        {"past the bottom edge (the task bar)", {100, 720, 300, 740}, {100, 708, 300, 728}},
        {"past the bottom right corner", {1000, 760, 1200, 790}, {824, 698, 1024, 728}},
        {"wider than the area: at its left, cut to its width", {300, 100, 1500, 120}, {0, 100, 1024, 120}},
        {"wider and off the left edge", {-900, 100, 300, 120}, {0, 100, 1024, 120}},
        {"as wide as the area, shifted", {10, 100, 1034, 120}, {0, 100, 1024, 120}},
        {"taller than the area: at its top, cut to its height", {10, 200, 110, 1000}, {10, 0, 110, 728}},
        {"an empty rect goes to the nearest edge", {2000, 900, 2000, 900}, {1024, 728, 1024, 728}},
    };
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitRectInWorkArea(c.hint, area), c.expected);
    }
}

TEST(WorkAreaFit, AWorkAreaAwayFromTheOriginAndAnEmptyOne) {
    // A second monitor left of the first, with a task bar at its top.
    const TRect left{-1280, 30, 0, 1024};
    EXPECT_EQ(FitRectInWorkArea({-1400, 0, -1000, 20}, left), (TRect{-1280, 30, -880, 50}));
    EXPECT_EQ(FitRectInWorkArea({-200, 500, 100, 520}, left), (TRect{-300, 500, 0, 520}));
    EXPECT_EQ(FitRectInWorkArea({-3000, 500, 100, 520}, left), (TRect{-1280, 500, 0, 520}));
    // No work area known: the rect as it was.
    EXPECT_EQ(FitRectInWorkArea({-50, -50, 50, 50}, TRect{}), (TRect{-50, -50, 50, 50}));
}

}  // namespace
