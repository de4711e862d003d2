/*
 * Pure arithmetic behind the skinned list and tree views, fed with numbers the native controls
 * report. The Plan functions turn a TbsNativeScroll into a TbsBarPlan for ApplyBarPlan. The header
 * helpers place a caption and image inside HeaderContentBox. The colours use the 0x00BBGGRR
 * layout, with BlendHalf for tints and a luminance contrast ratio for readability. PlanListGrid
 * and PlanTreeNode return coordinates to draw, and FadeAlphas gives a per-pixel alpha ramp.
 */
#include "skin/views/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

int ItemStepOf(int Item0Height) {
    // Example: a 17-pixel item gives 8; a 1-pixel item gives 0, raised to 1.
    const int half = Item0Height / 2;
    return half > 0 ? half : 1;
}

TbsBarPlan PlanIconBar(const TbsNativeScroll& S, int Size, int Item0Height, bool ViewVisible) {
    TbsBarPlan p;
    // Example: a native Max of 600 with a 400-pixel view shows the bar; with a 600-pixel view it
    // stays hidden.
    p.Visible = ViewVisible && Size < S.Max;
    if (p.Visible) {
        p.Min = S.Min;
        p.Max = S.Max;
        p.Page = Size;
        p.Pos = S.Pos;
        p.SetSteps = true;
        p.SmallChange = p.LargeChange = ItemStepOf(Item0Height);
    }
    return p;
}

TbsBarPlan PlanReportVBar(const TbsNativeScroll& S, int CountPerPage, bool ViewVisible) {
    TbsBarPlan p;
    // Example: with Max 19, 19 rows per page show the bar and 20 rows hide it.
    p.Visible = ViewVisible && CountPerPage < S.Max + 1;
    if (p.Visible) {
        p.Min = S.Min;
        p.Max = S.Max;
        p.Page = CountPerPage;
        p.Pos = S.Pos;
        p.SetSteps = true;
        p.SmallChange = 1;
        p.LargeChange = CountPerPage > 0 ? CountPerPage : 1;
    }
    return p;
}

TbsBarPlan PlanWidthBar(const TbsNativeScroll& S, int Width, bool ViewVisible) {
    TbsBarPlan p;
    // SetSteps stays false, so the bar keeps whatever steps it already had.
    p.Visible = ViewVisible && Width < S.Max;
    if (p.Visible) {
        p.Min = S.Min;
        p.Max = S.Max;
        p.Page = Width;
        p.Pos = S.Pos;
    }
    return p;
}

TbsBarPlan PlanListHBar(const TbsNativeScroll& S, int Width, int Item0Width, int CountPerPage, int ItemCount,
                        bool ViewVisible) {
    // Clamped to 1 so the page division below cannot divide by zero.
    const int column = Item0Width > 0 ? Item0Width : 1;
    TbsBarPlan p;
    // Visibility comes from the item counts, not from the native range.
    p.Visible = ViewVisible && CountPerPage < ItemCount;
    if (p.Visible) {
        p.Min = S.Min;
        p.Max = S.Max;
        // Example: Width 500 with 120-pixel columns gives a page of 4 columns.
        p.Page = Width / column;
        p.Pos = S.Pos;
        p.SetSteps = true;
        p.SmallChange = p.LargeChange = 1;
    }
    return p;
}

TbsBarPlan PlanTreeVBar(const TbsNativeScroll& S, int VisibleCount, int NodeCount, bool ViewVisible) {
    TbsBarPlan p;
    // Example: Max 30, 20 visible and 40 nodes show the bar; Max 0 always hides it.
    p.Visible = ViewVisible && S.Max > 0 && VisibleCount <= S.Max && S.Max < NodeCount;
    if (p.Visible) {
        p.Min = S.Min;
        p.Max = S.Max;
        p.Page = VisibleCount;
        p.Pos = S.Pos;
    }
    return p;
}

int ListLabelRight(int LabelLeft, int CaptionWidth) {
    return LabelLeft + CaptionWidth + 2;
}

TRect ItemSelectionRect(TbsViewKind Kind, const TRect& NativeLabel, const TRect& Label, const TRect& SelectBounds,
                        bool EmptyCaption) {
    TRect sel;
    switch (Kind) {
        case TbsViewKind::Icon:
            sel = NativeLabel;
            break;
        case TbsViewKind::List:
            sel = Label;
            sel.Right += EmptyCaption ? 20 : 4;
            break;
        default:
            sel = SelectBounds;
            sel.Left = Label.Left;
            break;
    }
    sel.Bottom -= 1;
    return sel;
}

TRect HeaderContentBox(const TRect& Section) {
    return {Section.Left + 5, Section.Top, Section.Right - 5, Section.Bottom};
}

int HeaderTextRoom(const TRect& B, bool HasImage, int ImageWidth) {
    // The 10 is the gap LayoutHeaderContent leaves between image and text. Example: width 100 with
    // a 16-pixel image leaves 74.
    return HasImage ? B.Width() - 10 - ImageWidth : B.Width();
}

TbsHeaderContent LayoutHeaderContent(const TRect& B, TAlignment Alignment, int TextWidth, int TextHeight,
                                     int FontHeight, bool HasImage, int ImageWidth, int ImageHeight, bool Shortened) {
    TbsHeaderContent c;
    if (HasImage) {
        int x = B.Left;
        if (!Shortened) {
            // Example: B.Right 200, text 50, image 16 puts the image at 124 and the text at 150,
            // ending at 200. Centred in 0..200, the pair starts at 100 - 38 = 62.
            if (Alignment == taRightJustify)
                x = B.Right - TextWidth - ImageWidth - 10;
            else if (Alignment == taCenter)
                x = B.Left + B.Width() / 2 - (TextWidth + ImageWidth + 10) / 2;
        }
        c.ImageX = x;
        c.ImageY = B.Top + B.Height() / 2 - ImageHeight / 2;
        c.TextX = x + ImageWidth + 10;
    } else {
        c.TextX = B.Left;
        if (Alignment == taRightJustify)
            c.TextX = B.Right - TextWidth;
        else if (Alignment == taCenter)
            c.TextX = B.Left + B.Width() / 2 - TextWidth / 2;
    }
    c.TextY = B.Top + B.Height() / 2 - TextHeight / 2;
    // The absolute value is used because the font height may be negative.
    if (std::abs(FontHeight) % 2 == 1)
        c.TextY -= 1;
    return c;
}

std::uint32_t BlendHalf(std::uint32_t A, std::uint32_t B) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((A >> shift) & 0xFF) + ((B >> shift) & 0xFF)) >> 1) << shift;
    return out;
}

std::uint32_t ListGridColorOf(std::uint32_t Font, std::uint32_t Back) {
    // Each blend halves the distance to Back. For font 0 on back 255, a channel goes 127, 191,
    // 223.
    return BlendHalf(BlendHalf(BlendHalf(Font, Back), Back), Back);
}

std::uint32_t TreeLineColorOf(std::uint32_t Font, std::uint32_t Back) {
    return BlendHalf(BlendHalf(Font, Back), Back);
}

std::uint32_t TreeButtonColorOf(std::uint32_t Font, std::uint32_t Back) {
    return BlendHalf(Font, Back);
}

namespace {

double LinearChannel(std::uint32_t C) {
    const double v = (C & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(std::uint32_t C) {
    // Red comes from the low byte, then green and blue as the BBGGRR layout gives them.
    return 0.2126 * LinearChannel(C) + 0.7152 * LinearChannel(C >> 8) + 0.0722 * LinearChannel(C >> 16);
}

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// The first of the candidates that reads on Fill, else black or white, whichever reads better.
std::uint32_t ReadableOn(std::uint32_t Fill, std::initializer_list<std::uint32_t> Candidates) {
    for (std::uint32_t c : Candidates)
        if (ColorContrast(c, Fill) >= kListSelectionTextContrast)
            return c;
    // On a tie, black wins.
    return ColorContrast(kBlack, Fill) >= ColorContrast(kWhite, Fill) ? kBlack : kWhite;
}

}  // namespace

double ColorContrast(std::uint32_t A, std::uint32_t B) {
    double a = RelativeLuminance(A), b = RelativeLuminance(B);
    if (a < b)
        std::swap(a, b);
    // The ratio is always at least 1; white against black gives 1.05 / 0.05 = 21.
    return (a + 0.05) / (b + 0.05);
}

bool IsDarkColor(std::uint32_t Color) {
    // On a tie, the colour counts as light.
    return ColorContrast(kWhite, Color) > ColorContrast(kBlack, Color);
}

TbsListColors ListColorsOf(std::uint32_t Font, std::uint32_t Back, std::uint32_t HighLight,
                           std::uint32_t HighLightText) {
    // The unused top byte is cleared so the value comparison at the SelText choice and the blends
    // see only the colour.
    Font &= 0xFFFFFF;
    Back &= 0xFFFFFF;
    HighLight &= 0xFFFFFF;
    HighLightText &= 0xFFFFFF;
    TbsListColors c;
    c.Grid = ListGridColorOf(Font, Back);
    const bool own = ColorContrast(HighLight, Back) >= kListSelectionRowContrast;
    c.SelFill = own ? HighLight : BlendHalf(Font, Back);
    // Each step halves the distance to the dark background, so the walk ends.
    if (IsDarkColor(Back))
        while (!IsDarkColor(c.SelFill))
            c.SelFill = BlendHalf(c.SelFill, Back);
    // The comparison is by value, so a highlight darkened by the walk above no longer offers
    // HighLightText.
    c.SelText = c.SelFill == HighLight ? ReadableOn(c.SelFill, {HighLightText, Font}) : ReadableOn(c.SelFill, {Font});
    const std::uint32_t quieter = BlendHalf(c.SelFill, Back);
    // If halving towards the background would fade the row below the limit, the unfocused row
    // keeps the focused fill.
    c.InactiveFill = ColorContrast(quieter, Back) >= kListInactiveRowContrast ? quieter : c.SelFill;
    c.InactiveText = ReadableOn(c.InactiveFill, {Font, c.SelText});
    return c;
}

TbsGridLines PlanListGrid(const TRect& Area, const std::vector<int>& ColumnRights, int FirstTop, int RowHeight) {
    TbsGridLines g;
    // Vertical lines are collected before the row-height check, so they are returned even when no
    // rows are drawn.
    for (int x : ColumnRights)
        if (x >= Area.Left && x < Area.Right)
            g.Vertical.push_back(x);
    if (RowHeight <= 0 || Area.IsEmpty())
        return g;
    // The first row bottom at or below the area's top, on the rows' pitch.
    int y = FirstTop + RowHeight - 1;
    // Example: FirstTop 10, RowHeight 20, Area.Top 50 gives y = 29, raised by ceil(21 / 20) * 20 =
    // 40 to 69. FirstTop 100 gives y = 119, lowered by 3 * 20 to 59.
    if (y < Area.Top)
        y += (Area.Top - y + RowHeight - 1) / RowHeight * RowHeight;
    else
        y -= (y - Area.Top) / RowHeight * RowHeight;
    for (; y < Area.Bottom; y += RowHeight)
        g.Horizontal.push_back(y);
    return g;
}

TbsTreeDrawing PlanTreeNode(const TbsTreeNodeFacts& F) {
    TbsTreeDrawing d;
    const TRect& row = F.Row;
    const int mid = row.Top + row.Height() / 2;
    // x0 is the centre of the button column, half an indent into the row. Example: Left 100 with
    // indent 19 gives 109.
    const int x0 = row.Left + F.Indent / 2;
    const int size = F.ButtonSize;
    d.Mid = mid;
    d.X0 = x0;
    if (F.ShowLines) {
        if (F.HasChildren)
            d.Lines.push_back({x0 + size - 1, mid - 1, row.Left + F.Indent + size - 5, mid - 1, true});
        else
            d.Lines.push_back({x0 - 1, mid - 1, row.Left + F.Indent, mid - 1, true});
        if (!F.FirstOfTree)
            d.Lines.push_back({x0 - 1, mid - 1, x0 - 1, row.Top, false});
        if (F.LineDown)
            d.Lines.push_back({x0 - 1, mid, x0 - 1, row.Bottom, false});
        int x = x0;
        // Each ancestor lies one indent further left. Its line crosses the whole row only where it
        // has a later sibling.
        for (bool hasNext : F.AncestorHasNext) {
            x -= F.Indent;
            if (hasNext)
                d.Lines.push_back({x - 1, row.Top, x - 1, row.Bottom, false});
        }
    }
    if (F.HasChildren && F.ShowButtons) {
        d.Box = true;
        // Example: x0 109 and size 5 give a box from 104 to 113, with the minus stroke inset 2 on
        // each side.
        d.BoxRect = {x0 - size, mid - size, x0 + size - 1, mid + size - 1};
        d.Minus = true;
        d.MinusSeg = {x0 - size + 2, mid - 1, x0 + size - 3, mid - 1, false};
        d.Plus = !F.Expanded;
        d.PlusSeg = {x0 - 1, mid - size + 2, x0 - 1, mid + size - 3, false};
    }
    return d;
}

std::vector<std::uint8_t> FadeAlphas(int Length) {
    const int n = std::abs(Length);
    // All pixels start opaque; a negative Length uses its magnitude.
    std::vector<std::uint8_t> a(static_cast<size_t>(n), 255);
    const int half = n / 2;
    if (half < 1)  // a ramp of no pixels: the line stays opaque
        return a;
    const int step = static_cast<int>(std::nearbyint(255.0 / half));  // the default rounding is to even
    for (int i = half; i < n; ++i)
        a[static_cast<size_t>(i)] = static_cast<std::uint8_t>(std::max(0, 255 - step * (i - half)));
    return a;
}
