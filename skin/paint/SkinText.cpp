/*
 * Paints and measures text on a canvas through its DrawText and TextRect, with shared helpers
 * underneath the public painters. DrawLine serves the single-line forms, Measure returns
 * DT_CALCRECT extents, and Shorten cuts a text to a width with "...". The effect painters draw the
 * text in red into a work bitmap from PrepareMask, thicken, blur or fade that mask, and turn its
 * red byte into alpha. They then draw the layer alpha-blended and draw the text itself on top with
 * a clear brush. The only state kept between calls is the mask copy count that DrawEffectText
 * falls back to when it is given 0 or less.
 */
#include "skin/paint/SkinText.h"

#include <cmath>

#include "skin/pixels/ColorRoutines.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/SkinBitmap.h"

namespace {

const std::wstring kEllipsis = L"...";

// A copy of r moved by (dx, dy); the caller's rectangle stays unchanged, so every mask copy starts
// from the same place.
TRect Moved(TRect r, int dx, int dy) {
    r.Offset(dx, dy);
    return r;
}

void DrawLine(TCanvas* Canvas, const std::wstring& Text, TRect R, std::uint32_t Format) {
    if (Text.empty())
        return;
    if (IsOddFontHeight(Canvas))
        R.Top -= 1;
    Canvas->DrawText(Text, R, DT_SINGLELINE | DT_VCENTER | Format);
}

void DrawLineW(TCanvas* Canvas, const std::wstring& Text, TRect R, std::uint32_t Format) {
    if (!Text.empty() && Text[0] == L'W')
        R.Right += 2;
    DrawLine(Canvas, Text, R, Format);
}

// DT_CALCRECT makes DrawText grow or shrink R to the extent the text needs without painting it.
// The default empty R measures one line at its natural width; a caller that wraps passes a box
// whose width bounds the lines.
TSize Measure(TCanvas* Canvas, const std::wstring& Text, std::uint32_t Format, TRect R = {}) {
    Canvas->DrawText(Text, R, Format | DT_CALCRECT);
    return {R.Width(), R.Height()};
}

// A text that already fits stays as it is. Otherwise characters are dropped from the end, one per
// step, until the rest plus "..." fits. For example, with Width 50, "abcdef" at 60 and "abcd..."
// at 48, the result is "abcd...".
template <typename WidthOf>
void Shorten(std::wstring& Text, int Width, WidthOf widthOf) {
    if (widthOf(Text) <= Width)
        return;
    // When no prefix fits, the loop empties Text and the result is "..." alone, even if that is
    // wider than Width.
    while (!Text.empty()) {
        Text.pop_back();
        if (widthOf(Text + kEllipsis) <= Width)
            break;
    }
    Text += kEllipsis;
}

// A work bitmap of the given size with Canvas's font in red on a clear brush: the coverage mask of a text.
void PrepareMask(TbsBitmap* Mask, TCanvas* Canvas, int W, int H) {
    Mask->SetSize(W, H);
    TCanvas* c = Mask->Canvas();
    c->Font()->Assign(Canvas->Font());
    // Only the red channel carries coverage, because the glow code later reads each pixel's red
    // byte as its alpha.
    c->Font()->SetColor(clRed);
    // A clear brush keeps DrawText from filling the text's background, which would count as
    // coverage.
    c->Brush()->SetStyle(bsClear);
}

void DrawFinalText(TCanvas* Canvas, const std::wstring& Text, TRect R, std::uint32_t Format) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->DrawText(Text, R, Format);
}

// m is the margin on every side. The layer is R grown by m, so the blur has room to spread outside
// the text.
void DrawVistaText(TCanvas* Canvas,
                   const TRect& R,
                   const std::wstring& Text,
                   TColor GlowColor,
                   std::uint32_t Format,
                   int m,
                   const TRect& Insets) {
    TbsBitmap layer;
    PrepareMask(&layer, Canvas, R.Width() + 2 * m, R.Height() + 2 * m);
    if (layer.Empty())
        return;
    // t is R's place inside the layer.
    const TRect t{m, m, layer.Width() - m, layer.Height() - m};
    // A solid red patch covers t with each edge moved by the matching Insets value. A negative
    // Left or Top moves that edge outward, and a positive Right or Bottom moves that edge outward.
    layer.FillRect({t.Left + Insets.Left, t.Top + Insets.Top, t.Right + Insets.Right, t.Bottom + Insets.Bottom},
                   FromRGB(clRed));
    // The text is drawn at nine offsets of up to two pixels, diagonals included, so the outline is
    // thicker before the blur. The last copy is drawn in place.
    static constexpr TPoint kShifts[] = {{-1, -1}, {-2, -2}, {-1, 0}, {-2, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 0}};
    for (TPoint s : kShifts) {
        TRect r = Moved(t, s.X, s.Y);
        layer.Canvas()->DrawText(Text, r, Format);
    }
    // Two passes of radius m / 2; with margin 12 that is two blurs of 6.
    Blur(&layer, m / 2);
    Blur(&layer, m / 2);
    MakeGlowLayer(&layer, GlowColor);
    // Drawn m pixels up and left, so t lands on R.
    layer.Draw(Canvas, R.Left - m, R.Top - m);
    DrawFinalText(Canvas, Text, R, Format);
}

}  // namespace

// In C++ the sign of % follows the dividend, so a negative height such as -13 gives -1. Negative
// odd heights therefore count as odd too.
bool IsOddFontHeight(TCanvas* Canvas) {
    return Canvas->Font()->Height() % 2 != 0;
}

int BSDrawSkinText(TCanvas* Canvas, const std::wstring& Text, TRect& R, std::uint32_t Format) {
    return Canvas->DrawText(Text, R, Format);
}

void BSDrawText(TCanvas* Canvas, const std::wstring& Text, const TRect& R) {
    DrawLine(Canvas, Text, R, 0);
}

void BSDrawText4(TCanvas* Canvas, const std::wstring& Text, const TRect& R) {
    DrawLineW(Canvas, Text, R, DT_CENTER);
}

void BSDrawText5(TCanvas* Canvas, const std::wstring& Text, const TRect& R) {
    DrawLineW(Canvas, Text, R, 0);
}

void BSDrawTextAlignment(TCanvas* Canvas, const std::wstring& Text, const TRect& R, TAlignment Alignment) {
    // Any alignment other than right or centre draws left-aligned.
    DrawLine(Canvas, Text, R, Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : 0);
}

void BSDrawText3(TCanvas* Canvas, const std::wstring& Text, const TRect& R, int Offset) {
    if (Text.empty())
        return;
    // Centres on the text height with integer halves. For example, R.Top 10, R height 21 and text
    // height 13 give 10 + 10 - 6 = 14.
    int y = R.Top + R.Height() / 2 - Canvas->TextHeight(Text) / 2;
    if (IsOddFontHeight(Canvas))
        y -= 1;
    // TextRect clips to R while the text starts two pixels (plus Offset) in from R.Left.
    Canvas->TextRect(R, R.Left + Offset + 2, y, Text);
}

void BSDrawText2(TCanvas* Canvas, const std::wstring& Text, const TRect& R) {
    BSDrawText3(Canvas, Text, R, 0);
}

void BSDrawTextCenterMultiLine(TCanvas* Canvas, const std::wstring& Text, const TRect& R, bool BreakLongWords) {
    if (Text.empty())
        return;
    // The lines are laid out two pixels inside R on each side and drawn unclipped: a line drawn comes out a little
    // wider than measured (its last glyph reaches past its advance, a long line gains a pixel or two more), and
    // clipped at its room a line as wide as the room lost the last dot of its "...".
    TRect r{R.Left + 2, R.Top, R.Right - 2, R.Bottom};
    if (IsOddFontHeight(Canvas))
        r.Top -= 1;
    const std::uint32_t wrap = DT_WORDBREAK | DT_CENTER | DT_NOCLIP;
    if (BreakLongWords) {
        // In this path the text is wrapped at the inserted blanks and never shortened or checked
        // against R's height.
        Canvas->DrawText(BreakLongWordsText(Canvas, Text, r.Width()), r, wrap);
        return;
    }
    // The box has the inner width and R's full height. With DT_WORDBREAK, Measure wraps inside
    // that width, but a single word wider than a line still comes back wider. That is why fits
    // checks the width as well as the height.
    const TRect box{0, 0, r.Width(), R.Height()};
    auto fits = [&](const std::wstring& s) {
        const TSize m = Measure(Canvas, s, wrap, box);
        return m.cy <= R.Height() && m.cx <= r.Width();
    };
    if (fits(Text)) {
        Canvas->DrawText(Text, r, wrap);
        return;
    }
    // The longest prefix that fits with "...": a prefix ending inside a word too wide for a line does not fit, while
    // a longer one that ends after the next blank may ("Alarmclock and..." over two lines).
    // A start ending in a blank is not taken ("and ..." reads as "and...").
    std::wstring prefix, longest;
    // Every prefix is measured in full. When none fits, longest stays empty and "..." alone is
    // drawn.
    for (wchar_t ch : Text) {
        prefix += ch;
        if (ch != L' ' && fits(prefix + kEllipsis))
            longest = prefix;
    }
    Canvas->DrawText(longest + kEllipsis, r, wrap);
}

// run holds the characters since the last blank and is measured as one line after each character.
// When run stops fitting and the character is not a blank, a blank goes in before that character
// and run restarts with it. For example, a width that holds five letters turns "abcdefg" into
// "abcde fg". Blanks are always kept and end the run.
std::wstring BreakLongWordsText(TCanvas* Canvas, const std::wstring& Text, int Width) {
    std::wstring out, run;
    for (wchar_t ch : Text) {
        run += ch;
        if (Measure(Canvas, run, 0).cx <= Width || ch == L' ') {
            out += ch;
            if (ch == L' ')
                run.clear();
        } else {
            out += L' ';
            out += ch;
            run.assign(1, ch);
        }
    }
    return out;
}

int CalcTextWidthWNoPrefix(TCanvas* Canvas, const std::wstring& Text) {
    return Measure(Canvas, Text, DT_NOPREFIX).cx;
}

int CalcTextHeightW(TCanvas* Canvas, const std::wstring& Text) {
    return Measure(Canvas, Text, 0).cy;
}

int CalcTextHeightWNoPrefix(TCanvas* Canvas, const std::wstring& Text) {
    return Measure(Canvas, Text, DT_NOPREFIX).cy;
}

void CorrectTextbyWidth(TCanvas* Canvas, std::wstring& Text, int Width) {
    Shorten(Text, Width, [&](const std::wstring& s) { return Canvas->TextWidth(s); });
}

void CorrectTextbyWidthWNoPrefix(TCanvas* Canvas, std::wstring& Text, int Width) {
    Shorten(Text, Width, [&](const std::wstring& s) { return CalcTextWidthWNoPrefix(Canvas, s); });
}

// ---- Effect texts ---------------------------------------------------------------------------------------------------

void MakeGlowLayer(TbsBitmap* Mask, TColor GlowColor) {
    // Only the colour bits are kept; the alpha is taken from each pixel below.
    const std::uint32_t rgb = FromRGB(GlowColor) & 0xFFFFFF;
    const int n = Mask->Width() * Mask->Height();
    std::uint32_t* p = Mask->Bits();
    for (int i = 0; i < n; ++i)
        p[i] = rgb | ((p[i] & 0x00FF0000u) << 8);  // the red byte becomes the alpha
    Mask->AlphaBlend = true;
}

void BuildEffectTextLayer(TbsBitmap* Layer,
                          TCanvas* Canvas,
                          const TRect& R,
                          const std::wstring& Text,
                          int GlowSize,
                          TColor GlowColor,
                          std::uint32_t Format,
                          int MaskCopies) {
    PrepareMask(Layer, Canvas, R.Width() + 2 * GlowSize, R.Height() + 2 * GlowSize);
    if (Layer->Empty())
        return;
    const TRect t{GlowSize, GlowSize, Layer->Width() - GlowSize, Layer->Height() - GlowSize};
    static constexpr TPoint kShifts[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The count is capped by the five shifts. One copy draws only in place, and three copies add
    // the left and right shifts.
    for (int i = 0; i < MaskCopies && i < 5; ++i) {
        TRect r = Moved(t, kShifts[i].X, kShifts[i].Y);
        Layer->Canvas()->DrawText(Text, r, Format);
    }
    ::GdiFlush();
    Blur(Layer, GlowSize);
    MakeGlowLayer(Layer, GlowColor);
}

namespace {
int gEffectTextMaskCopies = 5;
}  // namespace

void SetEffectTextMaskCopies(int Copies) {
    // Counts below 1 become 1. Counts above 5 are kept here but draw only five copies in
    // BuildEffectTextLayer.
    gEffectTextMaskCopies = Copies < 1 ? 1 : Copies;
}

int EffectTextMaskCopies() {
    return gEffectTextMaskCopies;
}

void DrawEffectText(TCanvas* Canvas,
                    const TRect& R,
                    const std::wstring& Text,
                    int GlowSize,
                    TColor GlowColor,
                    int GlowOffset,
                    std::uint32_t Format,
                    int MaskCopies) {
    if (MaskCopies <= 0)
        MaskCopies = EffectTextMaskCopies();
    TbsBitmap layer;
    BuildEffectTextLayer(&layer, Canvas, R, Text, GlowSize, GlowColor, Format, MaskCopies);
    // With GlowOffset 0 the layer's inner rectangle lands on R. For example, GlowSize 4 and
    // GlowOffset 1 put the layer at R.Left - 3, R.Top - 3, so the glow sits one pixel down and
    // right.
    layer.Draw(Canvas, R.Left + GlowOffset - GlowSize, R.Top + GlowOffset - GlowSize);
    DrawFinalText(Canvas, Text, R, Format);
}

void DrawEffectTextW(TCanvas* Canvas,
                     const TRect& R,
                     const std::wstring& Text,
                     int GlowSize,
                     TColor GlowColor,
                     int GlowOffset,
                     std::uint32_t Format) {
    // Always one mask copy, whatever the program's setting.
    DrawEffectText(Canvas, R, Text, GlowSize, GlowColor, GlowOffset, Format, 1);
}

void DrawVistaEffectTextW(TCanvas* Canvas,
                          const TRect& R,
                          const std::wstring& Text,
                          TColor GlowColor,
                          std::uint32_t Format) {
    // The patch: 2 inside at top and bottom, 3 outside at left and right.
    DrawVistaText(Canvas, R, Text, GlowColor, Format, 12, {-3, 2, 3, -2});
}

void DrawVistaEffectTextW2(TCanvas* Canvas,
                           const TRect& R,
                           const std::wstring& Text,
                           TColor GlowColor,
                           std::uint32_t Format) {
    // The patch lies three pixels inside the text rectangle on every side.
    DrawVistaText(Canvas, R, Text, GlowColor, Format, 10, {3, 3, -3, -3});
}

void DrawReflectionTextW(TCanvas* Canvas,
                         const TRect& R,
                         const std::wstring& Text,
                         TColor GlowColor,
                         int ReflectionOffset,
                         std::uint32_t Format) {
    TbsBitmap layer;
    PrepareMask(&layer, Canvas, R.Width(), R.Height());
    if (layer.Empty())
        return;
    TRect t{0, 0, R.Width(), R.Height()};
    // The first call paints the mask. The second, on the same t, turns t into the text's extent,
    // so h below is the height the text really takes.
    layer.Canvas()->DrawText(Text, t, Format);
    layer.Canvas()->DrawText(Text, t, Format | DT_CALCRECT);
    ::GdiFlush();
    const int h = t.Bottom;
    TRect m = R;
    // m is the text's extent on the target canvas, and m.Bottom is where the drawn text ends.
    Canvas->DrawText(Text, m, Format | DT_CALCRECT);
    // The check on h avoids dividing by zero in the fade below.
    if (h > 0) {
        const std::uint32_t rgb = FromRGB(GlowColor) & 0xFFFFFF;
        for (int y = 0; y < layer.Height(); ++y) {
            std::uint32_t* row = layer.GetScanLine(y);
            // Rows below the text are cleared to fully transparent.
            if (y > h) {
                for (int x = 0; x < layer.Width(); ++x)
                    row[x] = 0;
                continue;
            }
            // The factor grows from 0 (for rows up to 0.3 h) to 0.7 at row h. For example, with h
            // 20, row 14 gets 0.4 and row 20 gets 0.7; alpha is the red byte times the factor.
            const double f = std::max(0.0, 0.7 - double(h - y) / h);
            for (int x = 0; x < layer.Width(); ++x) {
                const std::uint32_t red = (row[x] >> 16) & 0xFF;
                row[x] = rgb | (std::uint32_t(std::trunc(red * f)) << 24);
            }
        }
    }
    // After the flip, the text's bottom row, which has the highest alpha, sits near the top, so
    // the mirror fades downward.
    layer.FlipVert();
    layer.AlphaBlend = true;
    // Example: layer height 40, h 20, ReflectionOffset 2 and m.Bottom 120 place the layer at 102.
    // The cleared rows land on 102 to 120 and the mirrored text on 121 to 141.
    layer.Draw(Canvas, R.Left, m.Bottom + h + ReflectionOffset - layer.Height());
    DrawFinalText(Canvas, Text, R, Format);
}

// Each of the four skin styles maps to one class-library style; other members of Styles are
// ignored.
TFontStyles ToFontStyles(TbsFontStyles Styles) {
    TFontStyles r;
    if (Styles.Contains(bsfsBold))
        r = r + fsBold;
    if (Styles.Contains(bsfsItalic))
        r = r + fsItalic;
    if (Styles.Contains(bsfsUnderline))
        r = r + fsUnderline;
    if (Styles.Contains(bsfsStrikeOut))
        r = r + fsStrikeOut;
    return r;
}
