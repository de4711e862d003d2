// The built-in look's part painter: every pixel of a part in each state, framed and not, on a small bitmap.
#include "skin/paint/BuiltInLook.h"

#include <gtest/gtest.h>

#include "PainterTestSupport.h"

namespace {

constexpr std::uint32_t kAround = 0x123456;

// A class-library colour (system colours resolved) as a pixel value 0x00RRGGBB.
std::uint32_t Pixel(TColor c) {
    const std::uint32_t v = static_cast<std::uint32_t>(ColorToRGB(c));
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace

// Every state framed and not, with its idle colours; each case is drawn on a canvas and on its device context.
TEST(BuiltInLook, PartStatesPixelByPixel) {
    const TColor custom = 0x336699, customFill = 0x0A0B0C;
    struct Case {
        TBuiltInState state;
        bool framed;
        TColor idleFrame, idleFill;
        TColor frame, fill;
    } cases[] = {
        {bisIdle, true, clBtnShadow, clBtnFace, clBtnShadow, clBtnFace},
        {bisIdle, true, custom, clBtnFace, custom, clBtnFace},
        {bisIdle, true, custom, customFill, custom, customFill},
        {bisHot, true, custom, customFill, kBuiltInHotFrame, kBuiltInHotFill},
        {bisPressed, true, custom, customFill, kBuiltInHotFrame, kBuiltInDownFill},
        {bisIdle, false, custom, clBtnFace, clBtnFace, clBtnFace},
        {bisIdle, false, clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow},
        {bisHot, false, clBtnShadow, customFill, kBuiltInHotFill, kBuiltInHotFill},
        {bisPressed, false, clBtnShadow, customFill, kBuiltInDownFill, kBuiltInDownFill},
    };
    const TRect r{1, 2, 7, 6};
    for (const Case& c : cases) {
        if (c.framed) {
            EXPECT_EQ(BuiltInFrame(c.state, c.idleFrame), c.frame);
        }
        EXPECT_EQ(BuiltInFill(c.state, c.idleFill), c.fill);
        for (const bool onDC : {false, true}) {
            auto b = MakeBitmap(9, 8, [](int, int) { return kAround; });
            TCanvas* canvas = b->Canvas();
            canvas->Brush()->SetStyle(bsClear);
            if (onDC)
                DrawBuiltInPart(canvas->Handle(), r, c.state, c.framed, c.idleFrame, c.idleFill);
            else
                DrawBuiltInPart(canvas, r, c.state, c.framed, c.idleFrame, c.idleFill);
            for (int y = 0; y < b->Height(); ++y)
                for (int x = 0; x < b->Width(); ++x) {
                    const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                    const bool edge = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
                    const std::uint32_t want = !inside ? kAround : edge ? Pixel(c.frame) : Pixel(c.fill);
                    ASSERT_EQ(PixelAt(b.get(), x, y), want) << "state " << c.state << " framed " << c.framed
                                                            << " on DC " << onDC << " at " << x << "," << y;
                }
            if (onDC) {
                // The canvas keeps the brush it had.
                EXPECT_EQ(canvas->Brush()->Style(), bsClear);
            } else {
                // The canvas goes on drawing with a solid brush of the fill.
                EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
                EXPECT_EQ(canvas->Brush()->Color(), c.fill);
            }
        }
    }
}

// The frame of a hot or pressed part is the one blue; idle, the control's own.
TEST(BuiltInLook, StateColours) {
    EXPECT_EQ(BuiltInFrame(bisIdle), TColor(clBtnShadow));
    EXPECT_EQ(BuiltInFrame(bisIdle, clWindow), TColor(clWindow));
    EXPECT_EQ(BuiltInFrame(bisHot, clWindow), TColor(0xB76B3B));
    EXPECT_EQ(BuiltInFrame(bisPressed), TColor(0xB76B3B));
    EXPECT_EQ(BuiltInFill(bisIdle), TColor(clBtnFace));
    EXPECT_EQ(BuiltInFill(bisHot), TColor(0xF3D4C1));
    EXPECT_EQ(BuiltInFill(bisPressed, clWindow), TColor(0xE4BCA2));
}
