// The shades of class-library colours: the value model, lighter and darker, alternate rows, the middle colour.
#include "skin/pixels/ColorShades.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SkinColours, AlternateAndMiddleColours) {
    EXPECT_EQ(GetAlternateColor(0xFFFFFF), 0xE6E6E6u);
    EXPECT_EQ(GetAlternateColor(0x000000), 0x000000u);  // 25 % of value 0
    EXPECT_EQ(MiddleColor(0, 0xFFFFFF), 0x7F7F7Fu);
    EXPECT_EQ(MiddleColor(0x0000FF, 0xFF0000), 0x7F007Fu);
}

TEST(SkinColours, DarkerAndLighterMoveTheValue) {
    EXPECT_EQ(Darker(0x0000FF, 50), 0x000080u);    // red at value 50: 127.5 rounds to even 128
    EXPECT_EQ(Lighter(0x000080, 100), 0x0000FFu);  // value doubled, capped at 100
    EXPECT_EQ(Darker(clWhite, 0), clWhite);
}

TEST(SkinColours, RgbToHslOfPureBlueAndGreys) {
    int h = -1, s = -1, l = -1;
    RGBToHSL(0, 0, 255, h, s, l);
    EXPECT_EQ(h, 239);  // 2/3 of 359
    EXPECT_EQ(s, 100);
    EXPECT_EQ(l, 100);
    h = 77;
    RGBToHSL(128, 128, 128, h, s, l);
    EXPECT_EQ(h, 0);  // a grey has no hue
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 50);
}

TEST(SkinColours, HslToRgbOfGreyIgnoresTheHue) {
    for (int hue : {0, 120, 360}) {
        std::uint8_t r = 0, g = 0, b = 0;
        HSLToRGB(r, g, b, hue, 0, 50);
        EXPECT_EQ(r, 128);  // 127.5 to even
        EXPECT_EQ(g, 128);
        EXPECT_EQ(b, 128);
    }
    std::uint8_t r = 0, g = 0, b = 0;
    HSLToRGB(r, g, b, 120, 100, 100);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 255, 0}));
}
