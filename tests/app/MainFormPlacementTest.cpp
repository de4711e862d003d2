// Where the main window stands when it takes a new size: on the work area, from the corner it had.
#include <gtest/gtest.h>

#include "app/MainFormLayout.h"

namespace {

// One placement: the box asked for, the least size the window may be cut to, the work area, and
// the box PlaceOnWorkArea must return.
struct TPlaceCase {
    const char* What;
    TBox Wanted;  // present corner, new size
    // Floor for cutting: a window larger than the work area shrinks to it, but never below these,
    // even if it then passes the area's edge.
    int LeastWidth, LeastHeight;
    TBox Work;
    TBox Placed;
};

// A single 1024x768 screen with no taskbar, the work area most cases use.
const TBox kScreen1024{0, 0, 1024, 768};

// The taller case: top 80 plus height 740 ends at 820, past 768, so the top moves up by 52 to 28.
// The wider case likewise moves left from 400 to 1024 minus 800, which is 224.
const TPlaceCase kCases[] = {
    {"fits where it is", {100, 80, 535, 608}, 535, 608, kScreen1024, {100, 80, 535, 608}},
    {"taller: moved up as far as needed", {245, 80, 535, 740}, 535, 700, kScreen1024, {245, 28, 535, 740}},
    {"as tall as the area: at its top", {245, 80, 535, 768}, 535, 700, kScreen1024, {245, 0, 535, 768}},
    {"taller than the area: at its top, cut to it", {245, 80, 545, 790}, 545, 700, kScreen1024, {245, 0, 545, 768}},
    {"cut no further than the least", {245, 80, 545, 790}, 545, 780, {0, 0, 1024, 728}, {245, 0, 545, 780}},
    {"wider: moved left as far as needed", {400, 80, 800, 608}, 535, 608, kScreen1024, {224, 80, 800, 608}},
    {"wider than the area: at its left, cut to it", {245, 80, 1100, 768}, 535, 700, kScreen1024, {0, 0, 1024, 768}},
    {"off the left and top edges: moved in", {-40, -10, 535, 608}, 535, 608, kScreen1024, {0, 0, 535, 608}},
    {"taskbars at the top and left", {300, 10, 535, 700}, 535, 608, {60, 40, 964, 728}, {300, 40, 535, 700}},
    {"short area: the least, at its top", {300, 200, 535, 764}, 535, 684, {60, 40, 964, 600}, {300, 40, 535, 684}},
    {"second monitor right of the first", {1500, 500, 545, 790}, 545, 700, {1024, 0, 1366, 768}, {1500, 0, 545, 768}},
    {"kept off the first monitor", {1000, 100, 535, 608}, 535, 608, {1024, 0, 1366, 768}, {1024, 100, 535, 608}},
};

// Each field is compared on its own and tagged with the case's text, so a failure names the case
// and the field that differs.
TEST(PlaceOnWorkArea, KeepsTheWholeWindowOnTheWorkArea) {
    for (const TPlaceCase& c : kCases) {
        const TBox p = PlaceOnWorkArea(c.Wanted, c.LeastWidth, c.LeastHeight, c.Work);
        EXPECT_EQ(p.Left, c.Placed.Left) << c.What;
        EXPECT_EQ(p.Top, c.Placed.Top) << c.What;
        EXPECT_EQ(p.Width, c.Placed.Width) << c.What;
        EXPECT_EQ(p.Height, c.Placed.Height) << c.What;
    }
}

}  // namespace
