// The installer's gauge, effect label and published check and radio classes on real windows: the built-in gauge's
// bar in pixels, the value's clamping, the texts it writes, the skinned bar inside the progress area of "Windows 8",
// the animation that a skin without frames never starts; the label's auto width, ellipsis, the glow winning over the
// reflection and the program's mask-pass count; radio groups through the published class.
#include <gtest/gtest.h>

#include "PressTestSupport.h"
#include "SkinTestPaths.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinEffectLabel.h"
#include "skin/controls/SkinGauge.h"
#include "skin/core/SkinData.h"
#include "skin/paint/SkinText.h"

namespace {

using namespace ctltest;

// The pure arithmetic, as tables.
TEST(GaugeArithmetic, BarRectanglePercentTextAndTiles) {
    // One row per case: the value, the range's ends, the direction and the rectangle the bar must
    // fill inside area.
    struct Case {
        int v, min, max;
        bool vertical;
        TRect want;
    };
    // A 98 x 18 area inside a one-pixel frame; for 50 of 0..100 the bar's right edge is 1 + 98 *
    // 50 / 100 = 50.
    const TRect area{1, 1, 99, 19};
    // The last case takes 7 of the 20 steps from -10 to 10: 98 * 7 / 20 = 34.3, so the right edge
    // is 1 + 34 = 35. The vertical half bar grows up from the bottom: top 19 - 9 = 10. Equal ends
    // leave the right edge at the left.
    for (const Case& c : {Case{50, 0, 100, false, {1, 1, 50, 19}}, Case{0, 0, 100, false, {1, 1, 1, 19}},
                          Case{100, 0, 100, false, {1, 1, 99, 19}}, Case{5, 5, 5, false, {1, 1, 1, 19}},
                          Case{50, 0, 100, true, {1, 10, 99, 19}}, Case{-3, -10, 10, false, {1, 1, 35, 19}}}) {
        EXPECT_EQ(GaugeProgressRect(area, c.v, c.min, c.max, c.vertical), c.want) << c.v << " of " << c.min << ".."
                                                                                  << c.max;
    }
    EXPECT_EQ(GaugePercent(50, 0, 100), 50);
    // One third of 98 % would be 33.3; the whole part is expected.
    EXPECT_EQ(GaugePercent(1, 0, 3), 33);
    EXPECT_EQ(GaugePercent(7, 7, 7), 0) << "an empty range";
    // Arguments: show the progress text, the text, show the percent, the percent; the percent is
    // added after the text.
    EXPECT_EQ(GaugeText(true, L"Copy ", true, 50), L"Copy 50%");
    EXPECT_EQ(GaugeText(false, L"Copy ", true, 0), L"0%");
    EXPECT_EQ(GaugeText(true, L"Copy ", false, 50), L"Copy ");
    EXPECT_EQ(GaugeText(false, L"Copy ", false, 50), L"");
    // A 25-pixel run in tiles of 10: offsets 0, 10 and 20, the last only 5 long.
    const std::vector<TbsGaugeTile> h = GaugeTiles(25, 10, false);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[2].Offset, 20);
    EXPECT_EQ(h[2].Length, 5) << "the last tile is cut";
    // Counted from the bottom: 25 - 10 = 15, then 5, then 0 for the cut tile.
    const std::vector<TbsGaugeTile> v = GaugeTiles(25, 10, true);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].Offset, 15) << "vertical tiles start at the bottom";
    EXPECT_EQ(v[2].Offset, 0);
    EXPECT_EQ(v[2].Length, 5);
    EXPECT_EQ(v[2].SourceOffset, 5) << "the cut tile keeps its bottom part";
    EXPECT_TRUE(GaugeTiles(25, 0, false).empty()) << "a tile of no width draws nothing";
}

class GaugeLabel : public ControlsFixture {
  protected:
    // A 100 x 20 gauge at 10,10; with skinned it takes the shared host's skin data, otherwise it
    // draws its built-in look.
    TbsSkinGauge* Gauge(bool skinned = false) {
        auto* g = Make<TbsSkinGauge>(L"", 10, 10, 100, 20, false);
        if (skinned)
            g->SetSkinData(host_->data);
        return g;
    }
};

TEST_F(GaugeLabel, BuiltInGaugeFillsItsShareInGreen) {
    auto* g = Gauge();
    ASSERT_EQ(g->Width(), 100);
    ASSERT_EQ(g->Height(), 20);
    // 50 is the default value the pixel checks below rely on.
    ASSERT_EQ(g->Value(), 50);
    auto p = Paint(g);
    Shot(p.get(), L"gauge-builtin-50");
    const COLORREF green = RGB(0, 178, 19);
    // The bar's rectangle ends at x 50 exclusive, so green spans x 1 to 49 and the frame column 0
    // stays out.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(Px(p.get(), x, 10) == green, x >= 1 && x <= 49) << "x " << x;
    EXPECT_EQ(Px(p.get(), 0, 10), Sys(COLOR_BTNSHADOW)) << "the frame";
}

TEST_F(GaugeLabel, ValueStaysInsideTheRange) {
    auto* g = Gauge();
    // Each step clamps against the range in force: 150 drops to 100, then a top of 30 pulls 100
    // down, -5 rises to 0, and a bottom of 20 lifts 0.
    g->SetValue(150);
    EXPECT_EQ(g->Value(), 100);
    g->SetMaxValue(30);
    EXPECT_EQ(g->Value(), 30) << "lowering the top lowers the value";
    g->SetValue(-5);
    EXPECT_EQ(g->Value(), 0);
    g->SetMinValue(20);
    EXPECT_EQ(g->Value(), 20);
}

TEST_F(GaugeLabel, EqualEndsGiveAnEmptyBarAndZeroPercent) {
    auto* g = Gauge();
    g->SetShowPercent(true);
    // With min and max both 40 the value is clamped to 40 and the range is empty.
    g->SetMinValue(40);
    g->SetMaxValue(40);
    auto p = Paint(g);
    EXPECT_EQ(CountColour(p.get(), {1, 1, 99, 19}, RGB(0, 178, 19)), 0);
    // The text is "0%": the same pixels as that text written over the empty gauge.
    g->SetShowPercent(false);
    auto bare = Paint(g);
    TCanvas* c = bare->Canvas();
    c->Font()->Assign(g->DefaultFont());
    c->Brush()->SetStyle(bsClear);
    const TSize ext = c->TextExtent(L"0%");
    // Centred in the 100 x 20 gauge, one pixel higher when the default font's height is odd.
    c->TextOut(50 - ext.cx / 2, 10 - ext.cy / 2 - (g->DefaultFont()->Height() % 2 != 0 ? 1 : 0), L"0%");
    int differing = 0, inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            differing += Px(p.get(), x, y) != Px(bare.get(), x, y);
            // Text pixels are counted as either the window-text colour or black.
            inked += Px(p.get(), x, y) == Sys(COLOR_WINDOWTEXT) || Px(p.get(), x, y) == 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 5) << "the text is written";
}

TEST_F(GaugeLabel, ProgressTextAndPercentWriteCopyFiftyPercent) {
    auto* g = Gauge();
    g->SetProgressText(L"Copy ");
    g->SetShowProgressText(true);
    g->SetShowPercent(true);
    auto p = Paint(g);
    Shot(p.get(), L"gauge-builtin-copy");
    g->SetShowProgressText(false);
    g->SetShowPercent(false);
    auto bare = Paint(g);
    TCanvas* c = bare->Canvas();
    c->Font()->Assign(g->DefaultFont());
    c->Brush()->SetStyle(bsClear);
    // "Copy 50%" is the progress text followed by the percent, as GaugeText composes it.
    const TSize ext = c->TextExtent(L"Copy 50%");
    c->TextOut(50 - ext.cx / 2, 10 - ext.cy / 2 - (g->DefaultFont()->Height() % 2 != 0 ? 1 : 0), L"Copy 50%");
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            differing += Px(p.get(), x, y) != Px(bare.get(), x, y);
    EXPECT_EQ(differing, 0);
    // Neither flag: nothing written over the bar.
    auto none = Paint(g);
    // The bar covers columns 1 to 49 and rows 1 to 18: 49 * 18 = 882 green pixels, none covered by
    // text.
    EXPECT_EQ(CountColour(none.get(), {1, 1, 50, 19}, RGB(0, 178, 19)), 49 * 18);
}

TEST_F(GaugeLabel, WindowsEightBarStaysInItsProgressAreaAndNoAnimationStarts) {
    TbsSkinData win8(nullptr);
    // The skin is found relative to the skin set's folder.
    win8.LoadFromFile(skintest::Widen(TRELM_SKINSET) + L"\\..\\setup\\Win8\\skin.ini");
    auto* g = Make<TbsSkinGauge>(L"", 10, 10, 200, 20, false);
    g->SetSkinData(&win8);
    ASSERT_NE(g->SkinIndex(), -1) << "Windows 8 has a gauge";
    // The skin's progress area, not the whole control, is where the bar must stay.
    const TRect area = g->ProgressArea();
    ASSERT_GT(area.Width(), 0);
    g->SetValue(0);
    auto empty = Paint(g);
    g->SetValue(50);
    auto half = Paint(g);
    Shot(half.get(), L"gauge-win8-50");
    // The expected bar, computed from that area by the same arithmetic the table above checks.
    const TRect bar = GaugeProgressRect(area, 50, 0, 100, false);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < g->Height(); ++y)
        for (int x = 0; x < g->Width(); ++x) {
            const bool differs = Px(half.get(), x, y) != Px(empty.get(), x, y);
            const bool inside = x >= bar.Left && x < bar.Right && y >= bar.Top && y < bar.Bottom;
            (inside ? changedInside : changedOutside) += differs;
        }
    // More than half of the bar's pixels must differ from the empty gauge; the skin's own art may
    // match in places.
    EXPECT_GT(changedInside, bar.Width() * bar.Height() / 2) << "the bar is drawn";
    EXPECT_EQ(changedOutside, 0) << "nothing beyond the bar";
    g->StartProgressAnimation();
    EXPECT_FALSE(g->AnimationTimersExist()) << "no animation rectangle, no timers";
    // win8 is a local that ends with the test body; detaching it first leaves the gauge no link to
    // it.
    g->SetSkinData(nullptr);
}

TEST_F(GaugeLabel, BuiltInGaugeStartsNoAnimation) {
    auto* g = Gauge();
    g->StartProgressAnimation();
    EXPECT_FALSE(g->AnimationTimersExist());
    // Frame 0: nothing has advanced an animation.
    EXPECT_EQ(g->AnimationFrame(), 0);
}

TEST_F(GaugeLabel, PublishedRadioButtonsCheckTheirGroupAndUncheckedSettingIsSilent) {
    auto* a = Make<TbsSkinRadioButton>(L"Русский", 10, 10, 150, 25);
    auto* b = Make<TbsSkinRadioButton>(L"Беларускi", 10, 40, 150, 25);
    auto* box = Make<TbsSkinCheckBox>(L"Флажок", 10, 70, 150, 25);
    EXPECT_TRUE(a->Radio());
    EXPECT_EQ(a->SkinDataName(), L"radiobox");
    EXPECT_FALSE(box->Radio());
    EXPECT_EQ(box->SkinDataName(), L"checkbox");
    // The same group index 6 ties a and b together; the check box stays out of the group.
    a->SetGroupIndex(6);
    b->SetGroupIndex(6);
    int aClicks = 0, bClicks = 0, boxClicks = 0;
    a->OnClick = [&](TObject*) { ++aClicks; };
    b->OnClick = [&](TObject*) { ++bClicks; };
    box->OnClick = [&](TObject*) { ++boxClicks; };
    // Setting checked to true counts as one click.
    a->SetChecked(true);
    EXPECT_EQ(aClicks, 1);
    b->SetChecked(true);
    EXPECT_EQ(bClicks, 1);
    EXPECT_FALSE(a->Checked()) << "the group's other button goes out";
    EXPECT_EQ(aClicks, 1) << "going out by the group is no click";
    b->SetChecked(false);
    EXPECT_EQ(bClicks, 1) << "set unchecked fires nothing";
    EXPECT_FALSE(b->Checked());
    // A check box fires OnClick on a set to false as well, unlike a radio button.
    box->SetChecked(false);
    EXPECT_EQ(boxClicks, 1) << "a check box reports every setting";
}

TEST_F(GaugeLabel, LabelWithoutEntryWidensToItsTextPlusFour) {
    // Width 20 is narrower than the caption, so the auto size must widen it.
    auto* l = Make<TbsSkinLabel>(L"", 10, 10, 20, 21, false);
    EXPECT_EQ(l->SkinDataName(), L"label");
    l->SetAutoSize(true);
    l->SetCaption(L"Установка Trelm Mail");
    // A 1 x 1 bitmap serves only as a canvas to measure the text in the label's default font.
    TBitmap b(1, 1);
    b.Canvas()->Font()->Assign(l->DefaultFont());
    EXPECT_EQ(l->Width(), b.Canvas()->TextWidth(L"Установка Trelm Mail") + 4);
    // Aligned to the client area it keeps its width.
    auto* filled = Make<TbsSkinLabel>(L"", 0, 0, 30, 21, false);
    // Client alignment fixes the width from the parent, so auto size must not change it.
    filled->SetAlign(alClient);
    const int w = filled->Width();
    filled->SetAutoSize(true);
    filled->SetCaption(L"A much longer caption than the label");
    EXPECT_EQ(filled->Width(), w);
}

TEST_F(GaugeLabel, EllipsisCutsTheCaptionToTheWidth) {
    const std::wstring text = L"Выбор каталога для установки программы";
    auto* cut = Make<TbsSkinLabel>(text, 10, 10, 90, 21, false);
    cut->SetEllipsType(bsetEllips);
    auto p = Paint(cut);
    Shot(p.get(), L"label-ellipsis");
    TBitmap m(1, 1);
    m.Canvas()->Font()->Assign(cut->DefaultFont());
    std::wstring shortened = text;
    // The budget is the label's 90 pixels less 6, the margin the label is expected to keep.
    CorrectTextbyWidth(m.Canvas(), shortened, 90 - 6);
    ASSERT_NE(shortened, text);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), L"...");
    EXPECT_LE(m.Canvas()->TextWidth(shortened), 90 - 6);
    // The same pixels as a label showing the shortened caption itself.
    auto* reference = Make<TbsSkinLabel>(shortened, 10, 40, 90, 21, false);
    auto r = Paint(reference);
    int differing = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 90; ++x)
            differing += Px(p.get(), x, y) != Px(r.get(), x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(GaugeLabel, WithShadowAndReflectionOnlyTheGlowIsDrawn) {
    // Each label gets its own row (y 10, 60, 110) on the form, so they don't overlap; the red
    // shadow colour makes the glow visible.
    auto make = [&](bool shadow, bool reflection, int y) {
        auto* l = Make<TbsSkinLabel>(L"Заголовок", 10, y, 150, 40, false);
        l->SetBorderStyle(TbsPanelBorderStyle::bvNone);
        l->SetShadowColor(RGB(255, 0, 0));
        l->SetShadowEffect(shadow);
        l->SetReflectionEffect(reflection);
        return Paint(l);
    };
    auto both = make(true, true, 10);
    auto glow = make(true, false, 60);
    auto mirror = make(false, true, 110);
    Shot(both.get(), L"label-glow");
    Shot(mirror.get(), L"label-reflection");
    int vsGlow = 0, vsMirror = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x) {
            vsGlow += Px(both.get(), x, y) != Px(glow.get(), x, y);
            vsMirror += Px(both.get(), x, y) != Px(mirror.get(), x, y);
        }
    // With both effects on, the picture equals the glow alone, pixel for pixel.
    EXPECT_EQ(vsGlow, 0);
    // And it differs from the reflection alone, so the reflection is not what is drawn.
    EXPECT_GT(vsMirror, 20);
}

TEST_F(GaugeLabel, OnePassAndFivePassGlowsDiffer) {
    auto* l = Make<TbsSkinLabel>(L"Trelm Mail", 10, 10, 150, 40, false);
    l->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    l->SetShadowColor(RGB(0, 0, 255));
    l->SetShadowEffect(true);
    // The mask-copy count is a program-wide setting; it is saved here and put back after the two
    // paints so later tests see it unchanged.
    const int saved = EffectTextMaskCopies();
    SetEffectTextMaskCopies(1);
    auto once = Paint(l);
    SetEffectTextMaskCopies(5);
    auto five = Paint(l);
    SetEffectTextMaskCopies(saved);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x)
            differing += Px(once.get(), x, y) != Px(five.get(), x, y);
    // More passes must change more than 20 pixels of the glow.
    EXPECT_GT(differing, 20);
}

}  // namespace
