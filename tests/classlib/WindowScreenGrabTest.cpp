// The screen grab read against a form of known colours, and the wait for a settled screen.
#include <gtest/gtest.h>

#include <memory>

#include "base/Handles.h"
#include "classlib/Forms.h"
#include "classlib/ScreenGrab.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// Four quadrants of their own colours, so that a swapped row or column order shows.
class Quadrants : public TForm {
  public:
    Quadrants() : TForm(nullptr) {}
    TColor Colours[4] = {clRed, clLime, clBlue, clYellow};  // top left, top right, bottom left, bottom right

  protected:
    void Paint() override {
        const int w = ClientWidth(), h = ClientHeight();
        const TRect parts[4] = {{0, 0, w / 2, h / 2}, {w / 2, 0, w, h / 2}, {0, h / 2, w / 2, h}, {w / 2, h / 2, w, h}};
        for (int i = 0; i < 4; ++i) {
            Canvas()->Brush()->SetColor(Colours[i]);
            Canvas()->FillRect(parts[i]);
        }
    }
};

constexpr int kGrabX = 320, kGrabY = 260, kGrabW = 40, kGrabH = 30;

// 0xAARRGGBB of a class-library colour, opaque.
std::uint32_t Argb(TColor c) {
    const COLORREF rgb = ColorToRGB(c);
    return 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

class ScreenGrab : public ::testing::Test {
  protected:
    void SetUp() override {
        PlaceForm(form.get(), kGrabX, kGrabY, kGrabW, kGrabH);
        form->SetFormStyle(fsStayOnTop);
        form->Show();
        ASSERT_TRUE(PumpUntil(
            [&] { return ScreenPixel(kGrabX + kGrabW - 1, kGrabY + kGrabH - 1) == ColorToRGB(clYellow); }, 5000));
    }
    std::unique_ptr<Quadrants> form = std::make_unique<Quadrants>();
    const RECT area{kGrabX, kGrabY, kGrabX + kGrabW, kGrabY + kGrabH};
};

TEST_F(ScreenGrab, ReadsEveryPixelTopDown) {
    const long handles = LiveHandleCount();
    const std::vector<std::uint32_t> px = GrabScreen(area);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kGrabW) * kGrabH);
    int wrong = 0;
    for (int y = 0; y < kGrabH; ++y)
        for (int x = 0; x < kGrabW; ++x) {
            const int quadrant = (y < kGrabH / 2 ? 0 : 2) + (x < kGrabW / 2 ? 0 : 1);
            wrong += px[static_cast<std::size_t>(y) * kGrabW + x] != Argb(form->Colours[quadrant]);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(LiveHandleCount(), handles);
    // A part of the form: its own rows and columns only.
    const std::vector<std::uint32_t> corner =
        GrabScreen({kGrabX + kGrabW - 2, kGrabY + kGrabH - 1, kGrabX + kGrabW, kGrabY + kGrabH});
    EXPECT_EQ(corner, std::vector<std::uint32_t>(2, Argb(clYellow)));
}

TEST_F(ScreenGrab, EmptyRectangleGivesNoPixels) {
    EXPECT_TRUE(GrabScreen({kGrabX, kGrabY, kGrabX, kGrabY + kGrabH}).empty());
    EXPECT_TRUE(GrabScreen({kGrabX + kGrabW, kGrabY + kGrabH, kGrabX, kGrabY}).empty());
}

// The screen changes during the first pause and then stays: the grab after it is returned, once two agree.
TEST_F(ScreenGrab, SettledScreenWaitsUntilTwoGrabsAgree) {
    int pauses = 0;
    const std::vector<std::uint32_t> px = SettledScreen(area, 50, 20, [&](DWORD ms) {
        if (++pauses == 1) {
            form->Colours[0] = clNavy;
            form->Invalidate();
        }
        PumpUntil([&] { return ScreenPixel(kGrabX, kGrabY) == ColorToRGB(form->Colours[0]); }, 5000);
        Pump(ms);
    });
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kGrabW) * kGrabH);
    EXPECT_EQ(px.front(), Argb(clNavy));
    EXPECT_EQ(pauses, 2);
}

TEST_F(ScreenGrab, SettledScreenGivesTheLastGrabWhenOutOfTries) {
    int pauses = 0;
    const std::vector<std::uint32_t> px = SettledScreen(area, 0, 3, [&](DWORD) {
        ++pauses;
        form->Colours[0] = pauses % 2 ? clNavy : clRed;
        form->Invalidate();
        PumpUntil([&] { return ScreenPixel(kGrabX, kGrabY) == ColorToRGB(form->Colours[0]); }, 5000);
    });
    EXPECT_EQ(pauses, 3);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.front(), Argb(clNavy));
}

}  // namespace
