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

TEST(BuiltInLook, PartStatesPixelByPixel) {
    const TColor custom = 0x336699;
    struct Case {
        TBuiltInState state;
        bool framed;
        TColor idleFrame;
        TColor frame, fill;
    } cases[] = {
        {bisIdle, true, clBtnShadow, clBtnShadow, clBtnFace},
        {bisIdle, true, custom, custom, clBtnFace},
        {bisHot, true, custom, kBuiltInHotFrame, kBuiltInHotFill},
        {bisPressed, true, custom, kBuiltInHotFrame, kBuiltInDownFill},
        {bisIdle, false, custom, clBtnFace, clBtnFace},
        {bisHot, false, clBtnShadow, kBuiltInHotFill, kBuiltInHotFill},
        {bisPressed, false, clBtnShadow, kBuiltInDownFill, kBuiltInDownFill},
    };
    const TRect r{1, 2, 7, 6};
    for (const Case& c : cases) {
        auto b = MakeBitmap(9, 8, [](int, int) { return kAround; });
        TCanvas* canvas = b->Canvas();
        canvas->Brush()->SetStyle(bsClear);
        DrawBuiltInPart(canvas, r, c.state, c.framed, c.idleFrame);
        for (int y = 0; y < b->Height(); ++y)
            for (int x = 0; x < b->Width(); ++x) {
                const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                const bool edge = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
                const std::uint32_t want = !inside ? kAround : edge ? Pixel(c.frame) : Pixel(c.fill);
                ASSERT_EQ(PixelAt(b.get(), x, y), want)
                    << "state " << c.state << " framed " << c.framed << " at " << x << "," << y;
            }
        // The canvas goes on drawing with a solid brush of the fill.
        EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
        EXPECT_EQ(canvas->Brush()->Color(), c.fill);
    }
}
