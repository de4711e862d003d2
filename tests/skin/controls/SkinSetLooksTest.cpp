// Controls that look finished, on real windows: the menu button of the generated set shows its frame, the divider
// before its drop-down part and the arrow when idle, and keeps the drop-down part at its right edge (skins 23, 81,
// 43); the group box whose caption height is its own draws no line across its box; without a skin the radio button
// is round (box and dot) and the check box square.
#include <gtest/gtest.h>

#include <cstdint>

#include "PressTestSupport.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinMenuButton.h"
#include "skin/controls/SkinPanel.h"
#include "tests/classlib/ContrastRatio.h"

namespace {

using namespace ctltest;

const wchar_t* const kSkins[] = {L"23_Trelm_Graphite", L"81_Trelm_Blue", L"43_Office_2010_Black"};

// The contrast of two COLORREF values (0x00BBGGRR).
double Contrast(COLORREF a, COLORREF b) {
    auto rgb = [](COLORREF c) { return std::uint32_t{GetRValue(c)} << 16 | GetGValue(c) << 8 | GetBValue(c); };
    return ContrastRatio(rgb(a), rgb(b));
}

class SkinSetLooks : public ControlsFixture {
  protected:
    // A skin of the set into the host's container, from its packed block (the ini folder reads far slower).
    void Load(const wchar_t* folder) {
        host_->data->LoadFromCompressedFile(Widen(TRELM_SKINSET) + L"\\" + folder + L".skn");
        ASSERT_FALSE(host_->data->Empty);
    }
};

TEST_F(SkinSetLooks, AnIdleMenuButtonShowsItsFrameDividerAndArrow) {
    for (const wchar_t* skin : kSkins) {
        SCOPED_TRACE(std::string(skin, skin + wcslen(skin)));
        Load(skin);
        auto* b = Make<TbsSkinMenuButton>(L"Действия", 10, 10, 130, 25);
        auto p = Paint(b);
        Shot(p.get(), L"menubutton-" + std::wstring(skin));
        const int w = b->Width(), h = b->Height();
        // The face between the caption and the drop-down part, and the drop-down part's own face.
        const COLORREF face = Px(p.get(), w - 19, h / 2), trackFace = Px(p.get(), w - 2, 4);
        EXPECT_GE(Contrast(Px(p.get(), 0, h / 2), face), 1.15) << "a frame at the left edge";
        EXPECT_GE(std::max(Contrast(Px(p.get(), w - 15, h / 2), face), Contrast(Px(p.get(), w - 16, h / 2), face)), 1.3)
            << "a divider before the drop-down part";
        int arrow = 0;
        for (int y = 0; y < h; ++y)
            for (int x = w - 13; x < w - 2; ++x)
                arrow += Contrast(Px(p.get(), x, y), trackFace) >= 3.0;
        EXPECT_GE(arrow, 6) << "an arrow in the drop-down part";
        // The drop-down part follows the right edge at any width.
        const TRect track = b->GetNewTrackButtonRect();
        EXPECT_EQ(track.Right, w);
        EXPECT_EQ(track.Left, w - 15);
    }
}

TEST_F(SkinSetLooks, AGroupWhoseCaptionHeightIsItsOwnDrawsNoLineAcrossItsBox) {
    for (const wchar_t* skin : kSkins) {
        SCOPED_TRACE(std::string(skin, skin + wcslen(skin)));
        Load(skin);
        auto* g = Make<TbsSkinGroupBox>(L"События", 10, 10, 200, 70);
        g->SetUseSkinSize(false);
        auto p = Paint(g);
        Shot(p.get(), L"groupbox-captionheight-" + std::wstring(skin));
        // Right of the caption, inside the frame, the box is one face colour from its top band to its bottom.
        const COLORREF face = Px(p.get(), 150, 40);
        int other = 0;
        for (int y = 4; y < 66; ++y)
            for (int x = 110; x < 190; ++x)
                other += Px(p.get(), x, y) != face;
        EXPECT_EQ(other, 0);
        // The caption is drawn.
        int ink = 0;
        for (int y = 4; y < 66; ++y)
            for (int x = 2; x < 100; ++x)
                ink += Contrast(Px(p.get(), x, y), face) >= 3.0;
        EXPECT_GT(ink, 20);
    }
}

TEST_F(SkinSetLooks, WithoutASkinARadioButtonIsRoundAndACheckBoxSquare) {
    auto make = [&](bool radio, int y) {
        auto* c = Make<TbsSkinCheckRadioBox>(L"", 10, y, 150, 25, false);
        c->SetRadio(radio);
        c->SetChecked(true);
        return c;
    };
    auto* box = make(false, 10);
    auto* radio = make(true, 40);
    const COLORREF frame = Sys(COLOR_BTNSHADOW);
    // The box (3, 5) .. (17, 19) of a 25-pixel control: its top-left corner and the middle of its top edge.
    auto b = Paint(box);
    EXPECT_EQ(Px(b.get(), 3, 5), frame);
    EXPECT_EQ(Px(b.get(), 10, 5), frame);
    auto r = Paint(radio);
    Shot(r.get(), L"radio-builtin-checked");
    EXPECT_NE(Px(r.get(), 3, 5), frame) << "a round box has no corner";
    EXPECT_NE(Px(r.get(), 4, 6), frame);
    EXPECT_EQ(Px(r.get(), 10, 5), frame) << "its ring";
    EXPECT_EQ(Px(r.get(), 3, 12), frame);
    // The dot: black in its middle, the corners of its square left clear.
    EXPECT_EQ(Px(r.get(), 10, 12), 0u);
    EXPECT_NE(Px(r.get(), 7, 9), 0u);
    EXPECT_NE(Px(r.get(), 12, 14), 0u);
}

}  // namespace
