// Rectangle and point tests: emptiness, the edges each containment test includes, centring, sizes.
#include "skin/pixels/RectRoutines.h"

#include <gtest/gtest.h>

TEST(SkinGeometry, RectangleAndPointTests) {
    EXPECT_TRUE(IsNullRect({5, 5, 5, 10}));
    EXPECT_FALSE(IsNullRect({5, 5, 6, 10}));
    EXPECT_TRUE(PointInRect({0, 0, 10, 10}, {10, 10}));
    EXPECT_FALSE(RectInRect({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(RectInRect({1, 1, 9, 9}, {0, 0, 10, 10}));
    EXPECT_TRUE(RectToRect({50, 5, 60, 50}, {0, 0, 10, 10}));   // top side within the rows
    EXPECT_FALSE(RectToRect({0, 10, 10, 20}, {0, 0, 10, 10}));  // touches only the excluded bottom edge
    EXPECT_TRUE(IsNullPoint({0, 4}));
    TRect r{0, 0, 5, 3};
    EXPECT_EQ(CenterRect(r, {10, 10, 20, 20}), (TRect{12, 13, 17, 16}));
    EXPECT_EQ(r, (TRect{12, 13, 17, 16}));
    EXPECT_EQ(RectWidth({3, 0, 10, 0}), 7);
    EXPECT_EQ(RectHeight({0, -2, 0, 5}), 7);
}
