/*
 * Lays out and paints a glyph with a caption as on a button, plus small fixed glyphs (arrows,
 * check, radio, caption-bar buttons, close) and the parent's background behind a control. Each
 * glyph-and-text painter turns an image list entry or one frame of a bitmap strip into a TGlyph,
 * picks TLayoutOptions, and hands both to LayoutAndDraw. LayoutAndDraw measures the caption,
 * places both through CalcLCoord, then draws glow, caption, glyph and colour marker in that order.
 * The small glyphs set a one-pixel solid pen through Pen and draw with Row, Col and Line.
 */
#include "skin/paint/GlyphPainters.h"

#include <functional>

#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/PngImageList.h"
#include "skin/pixels/SkinBitmap.h"

// With Margin -1 the glyph and text are centred as one block along the layout axis. Otherwise the
// glyph sits Margin from the named edge and the text follows it. Example: R {0, 0, 100, 20}, glyph
// 16x16, text 40x13, Spacing 4, blGlyphLeft, Margin -1 gives tw 60, GX 20, TX 40, GY 2, TY 4.
void CalcLCoord(TbsButtonLayout Layout,
                const TRect& R,
                int GlyphWidth,
                int GlyphHeight,
                int TextWidth,
                int TextHeight,
                int Spacing,
                int Margin,
                int& TX,
                int& TY,
                int& GX,
                int& GY) {
    // With no glyph there is no gap, so the text alone is centred.
    if (GlyphWidth == 0)
        Spacing = 0;
    const int cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
    const int tw = GlyphWidth + TextWidth + Spacing, th = GlyphHeight + TextHeight + Spacing;
    // Both parts start centred on both axes. The layout cases then change only the coordinates
    // along their own axis, so the other axis stays centred.
    GX = cx - GlyphWidth / 2;
    GY = cy - GlyphHeight / 2;
    TX = cx - TextWidth / 2;
    TY = cy - TextHeight / 2;
    if (Margin != -1) {
        switch (Layout) {
            case blGlyphLeft:
                // With Margin 3 in the example above, GX is 3 and TX is 3 + 16 + 4 = 23.
                GX = R.Left + Margin;
                TX = GX + GlyphWidth + Spacing;
                break;
            case blGlyphRight:
                GX = R.Right - GlyphWidth - Margin;
                TX = GX - Spacing - TextWidth;
                break;
            case blGlyphTop:
                GY = R.Top + Margin;
                TY = GY + GlyphHeight + Spacing;
                break;
            case blGlyphBottom:
                GY = R.Bottom - GlyphHeight - Margin;
                TY = GY - Spacing - TextHeight;
                break;
        }
        return;
    }
    switch (Layout) {
        case blGlyphLeft:
            // The block of width tw is centred on cx, with the glyph at its start and the text
            // ending at its end.
            GX = cx - tw / 2;
            TX = cx + tw / 2 - TextWidth;
            break;
        case blGlyphRight:
            TX = cx - tw / 2;
            GX = cx + tw / 2 - GlyphWidth;
            break;
        case blGlyphTop:
            GY = cy - th / 2;
            TY = cy + th / 2 - TextHeight;
            break;
        case blGlyphBottom:
            TY = cy - th / 2;
            GY = cy + th / 2 - GlyphHeight;
            break;
    }
}

namespace {

// The glyph of a layout painter: its size, how it is drawn, how its glow mask is made, and how wide its marker is.
struct TGlyph {
    // Width 0 means no glyph: the layout drops the spacing and skips drawing and glow.
    int Width = 0;
    int Height = 0;
    // The length of the colour marker line drawn under the glyph.
    int MarkerWidth = 0;
    std::function<void(TCanvas*, int, int)> Draw;
    std::function<void(TbsBitmap*, int)> Mask;  // the shape in red at offset G
};

// A colour-keyed image as a glow mask: every pixel not of pixel (0, 0)'s colour becomes red, drawn three times.
void KeyedMask(TbsBitmap* Mask, TBitmap* Image, int G) {
    // The image is copied, so the caller's image is never recoloured. An empty image leaves the
    // mask untouched.
    TbsBitmap shape;
    shape.Assign(Image);
    if (shape.Empty())
        return;
    const std::uint32_t key = shape.GetPixel(0, 0) & 0xFFFFFF;
    constexpr std::uint32_t M = 0xFEFF0000;  // bsColor of opaque red
    for (int y = 0; y < shape.Height(); ++y) {
        std::uint32_t* row = shape.GetScanLine(y);
        for (int x = 0; x < shape.Width(); ++x)
            if ((row[x] & 0xFFFFFF) != key)
                row[x] = M;
    }
    // The key colour is then left out when the shape is drawn.
    shape.CheckingTransparent(key);
    // Drawing at G, G-1 and G+1 on the diagonal thickens the shape by a pixel before the blur.
    shape.Draw(Mask, G, G);
    shape.Draw(Mask, G - 1, G - 1);
    shape.Draw(Mask, G + 1, G + 1);
}

void DrawGlow(TCanvas* Canvas, const TGlyph& Glyph, int GX, int GY, TColor GlowColor, int GlowSize) {
    TbsBitmap mask;
    // The mask has room of GlowSize on every side for the blur to spread into. It is drawn back
    // GlowSize up and left, so its centre lines up with the glyph at (GX, GY).
    mask.SetSize(Glyph.Width + 2 * GlowSize, Glyph.Height + 2 * GlowSize);
    if (mask.Empty())
        return;
    Glyph.Mask(&mask, GlowSize);
    Blur(&mask, GlowSize);
    MakeGlowLayer(&mask, GlowColor);
    mask.Draw(Canvas, GX - GlowSize, GY - GlowSize);
}

struct TLayoutOptions {
    // Not clipped to the measured box: a last letter may reach a pixel or two past its measured width.
    std::uint32_t CaptionFormat = DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER | DT_NOCLIP;
    bool Glow = false;
    TColor GlowColor = clNone;
    int GlowSize = 0;
    // Added to R's corners when there is neither glyph nor caption: kImageFill turns R {0, 0, 20,
    // 20} into {4, 4, 18, 16}.
    TRect NoContentFill;  // relative insets: left, top, right, bottom
};

// Draws in a fixed order: glow first, then caption, then glyph, then marker, so later parts cover
// earlier ones. It leaves the canvas brush clear, except in the filled-marker case.
void LayoutAndDraw(TCanvas* Canvas,
                   const TRect& R,
                   int Margin,
                   int Spacing,
                   TbsButtonLayout Layout,
                   const std::wstring& Caption,
                   const TGlyph& Glyph,
                   bool Down,
                   bool DrawColorMarker,
                   TColor ColorMarkerValue,
                   const TLayoutOptions& O) {
    if (Glyph.Width == 0)
        Spacing = 0;
    int tw = 0, th = 0;
    if (Caption.empty()) {
        Spacing = 0;
    } else {
        // The caption wraps within what the glyph and gap leave on the layout axis. Example: R 100
        // wide, glyph 16, Spacing 4 give 80 pixels for a glyph at the left or right.
        const bool vertical = Layout == blGlyphTop || Layout == blGlyphBottom;
        TRect m{0, 0, R.Width(), R.Height()};
        if (vertical)
            m.Bottom -= Glyph.Height + Spacing;
        else
            m.Right -= Glyph.Width + Spacing;
        // DT_CALCRECT only measures. With DT_WORDBREAK the width it returns may be less than the
        // box, and the height grows with wrapped lines.
        Canvas->DrawText(Caption, m, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
        tw = m.Width();
        th = m.Height();
    }
    Canvas->Brush()->SetStyle(bsClear);
    int tx, ty, gx, gy;
    CalcLCoord(Layout, R, Glyph.Width, Glyph.Height, tw, th, Spacing, Margin, tx, ty, gx, gy);
    // A pressed part moves glyph and caption one pixel right and down.
    if (Down) {
        ++gx, ++gy, ++tx, ++ty;
    }
    TRect c{tx, ty, tx + tw, ty + th};
    // When the font height is odd, the caption box moves up one pixel.
    if (IsOddFontHeight(Canvas))
        c.Top -= 1;
    // Two extra pixels on the right, so centring in the box does not make a letter break to the
    // next line.
    c.Right += 2;
    // The glow sits under the caption and the glyph, which are drawn after it.
    if (O.Glow && Glyph.Width != 0)
        DrawGlow(Canvas, Glyph, gx, gy, O.GlowColor, O.GlowSize);
    if (!Caption.empty()) {
        if (O.Glow)
            DrawEffectText(Canvas, c, Caption, O.GlowSize, O.GlowColor, 0, O.CaptionFormat);
        else
            Canvas->DrawText(Caption, c, O.CaptionFormat);
    }
    if (Glyph.Width != 0)
        Glyph.Draw(Canvas, gx, gy);
    if (!DrawColorMarker)
        return;
    Canvas->Pen()->SetColor(ColorMarkerValue);
    auto hline = [&](int x1, int x2, int y) {
        Canvas->MoveTo(x1, y);
        Canvas->LineTo(x2, y);
    };
    // Three rows just below the glyph, from gy + Height - 1 to gy + Height + 1. Each runs from gx
    // to gx + MarkerWidth - 1, since LineTo leaves out its end point.
    if (Glyph.Width != 0) {
        const int y = gy + Glyph.Height;
        hline(gx, gx + Glyph.MarkerWidth, y - 1);
        hline(gx, gx + Glyph.MarkerWidth, y + 1);
        hline(gx, gx + Glyph.MarkerWidth, y);
    } else if (!Caption.empty()) {
        hline(c.Left, c.Right, c.Bottom - 1);
        hline(c.Left, c.Right, c.Bottom);
        hline(c.Left, c.Right, c.Bottom + 1);
    } else {
        // With neither glyph nor caption, the marker colour fills R shrunk by NoContentFill, and
        // the brush stays solid in that colour.
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(ColorMarkerValue);
        const TRect& f = O.NoContentFill;
        Canvas->FillRect({R.Left + f.Left, R.Top + f.Top, R.Right + f.Right, R.Bottom + f.Bottom});
    }
}

TGlyph ImageGlyph(TCustomImageList* List, int Index, bool Enabled, bool DirectDraw) {
    TGlyph g;
    // A negative or out-of-range index or a null list gives the empty glyph, so only the caption
    // is drawn.
    if (Index < 0 || !List || Index >= List->Count())
        return g;
    g.Width = g.MarkerWidth = List->Width();
    g.Height = List->Height();
    // The lambdas keep List and Index and use them later, so the list has to outlive the drawing
    // call.
    g.Draw = [=](TCanvas* c, int x, int y) {
        // DirectDraw paints the image as it is stored, with Enabled ignored. Otherwise the list
        // draws it dimmed when Enabled is false.
        if (DirectDraw)
            ::ImageList_DrawEx(List->Handle(), Index, c->Handle(), x, y, List->Width(), List->Height(), CLR_NONE,
                               CLR_NONE, ILD_NORMAL);
        else
            List->Draw(c, x, y, Index, Enabled);
    };
    g.Mask = [=](TbsBitmap* mask, int G) {
        if (auto* png = dynamic_cast<TbsPngImageList*>(List)) {
            // The picture's own alpha is the shape.
            TPngImage* pic = png->PngImages()->Items(Index)->PngImage();
            constexpr std::uint32_t M = 0xFEFF0000;
            // Both loops stop at the mask's edge, so a picture bigger than the mask is cut off. A
            // missing alpha row counts every pixel of that row as shape.
            for (int y = 0; y < pic->Height() && y + G < mask->Height(); ++y) {
                const std::uint8_t* alpha = pic->AlphaScanline(y);
                for (int x = 0; x < pic->Width() && x + G < mask->Width(); ++x)
                    if (!alpha || alpha[x] != 0)
                        mask->SetPixel(G + x, G + y, M);
            }
            mask->CheckingAlphaBlend();
            return;
        }
        // Lists other than PNG ones go through a bitmap copy of the entry, masked by its key
        // colour.
        TBitmap image;
        List->GetBitmap(Index, &image);
        KeyedMask(mask, &image, G);
    };
    return g;
}

TGlyph StripGlyph(TBitmap* Glyph, int NumGlyphs, int GlyphNum) {
    TGlyph g;
    if (!Glyph || Glyph->Empty() || NumGlyphs <= 0)
        return g;
    // The strip holds NumGlyphs frames of equal width: a strip 64 wide with 4 glyphs gives 16.
    g.Width = Glyph->Width() / NumGlyphs;
    g.Height = Glyph->Height();
    // The marker spans the whole strip's width.
    g.MarkerWidth = Glyph->Width();
    // A strip narrower than NumGlyphs pixels gives frames of width 0, treated as no glyph.
    if (g.Width == 0)
        return TGlyph{};
    g.Draw = [=](TCanvas* c, int x, int y) { DrawGlyph(c, x, y, Glyph, NumGlyphs, GlyphNum); };
    g.Mask = [=](TbsBitmap* mask, int G) { KeyedMask(mask, Glyph, G); };
    return g;
}

// The insets of the no-content marker fill. They are relative to R's corners, so right and bottom
// are negative.
const TRect kImageFill{4, 4, -2, -4};

}  // namespace

void DrawImageAndText(TCanvas* Canvas,
                      const TRect& R,
                      int Margin,
                      int Spacing,
                      TbsButtonLayout Layout,
                      const std::wstring& Caption,
                      int ImageIndex,
                      TCustomImageList* ImageList,
                      bool Down,
                      bool Enabled,
                      bool DrawColorMarker,
                      TColor ColorMarkerValue,
                      bool DirectDraw) {
    TLayoutOptions o;
    o.NoContentFill = kImageFill;
    LayoutAndDraw(Canvas, R, Margin, Spacing, Layout, Caption, ImageGlyph(ImageList, ImageIndex, Enabled, DirectDraw),
                  Down, DrawColorMarker, ColorMarkerValue, o);
}

// Same as DrawImageAndText, but the caption is not centred or unclipped within its measured box.
// It always uses the list's own drawing.
void DrawImageAndTextLeft(TCanvas* Canvas,
                          const TRect& R,
                          int Margin,
                          int Spacing,
                          TbsButtonLayout Layout,
                          const std::wstring& Caption,
                          int ImageIndex,
                          TCustomImageList* ImageList,
                          bool Down,
                          bool Enabled,
                          bool DrawColorMarker,
                          TColor ColorMarkerValue) {
    TLayoutOptions o;
    o.CaptionFormat = DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER;
    o.NoContentFill = kImageFill;
    LayoutAndDraw(Canvas, R, Margin, Spacing, Layout, Caption, ImageGlyph(ImageList, ImageIndex, Enabled, false), Down,
                  DrawColorMarker, ColorMarkerValue, o);
}

// A glowing caption and glyph, with no colour marker.
void DrawImageAndEffectText(TCanvas* Canvas,
                            const TRect& R,
                            TGlyphPlacement Place,
                            const std::wstring& Caption,
                            int ImageIndex,
                            TCustomImageList* ImageList,
                            bool Down,
                            bool Enabled,
                            TTextEffect Effect) {
    TLayoutOptions o;
    o.Glow = true;
    o.GlowColor = Effect.Color;
    o.GlowSize = Effect.Size;
    o.NoContentFill = kImageFill;
    LayoutAndDraw(Canvas, R, Place.Margin, Place.Spacing, Place.Layout, Caption,
                  ImageGlyph(ImageList, ImageIndex, Enabled, false), Down, false, 0, o);
}

namespace {
TLayoutOptions StripOptions(bool Down) {
    TLayoutOptions o;
    // The pressed fill is one pixel lower, following the one-pixel shift a pressed part gives its
    // content.
    o.NoContentFill = Down ? TRect{4, 5, -2, -3} : kImageFill;
    return o;
}
}  // namespace

void DrawGlyphAndText(TCanvas* Canvas,
                      const TRect& R,
                      int Margin,
                      int Spacing,
                      TbsButtonLayout Layout,
                      const std::wstring& Caption,
                      TBitmap* Glyph,
                      int NumGlyphs,
                      int GlyphNum,
                      bool Down,
                      bool DrawColorMarker,
                      TColor ColorMarkerValue) {
    LayoutAndDraw(Canvas, R, Margin, Spacing, Layout, Caption, StripGlyph(Glyph, NumGlyphs, GlyphNum), Down,
                  DrawColorMarker, ColorMarkerValue, StripOptions(Down));
}

void DrawGlyphAndEffectText(TCanvas* Canvas,
                            const TRect& R,
                            TGlyphPlacement Place,
                            const std::wstring& Caption,
                            TBitmap* Glyph,
                            int NumGlyphs,
                            int GlyphNum,
                            bool Down,
                            TTextEffect Effect) {
    TLayoutOptions o = StripOptions(Down);
    o.Glow = true;
    o.GlowColor = Effect.Color;
    o.GlowSize = Effect.Size;
    LayoutAndDraw(Canvas, R, Place.Margin, Place.Spacing, Place.Layout, Caption, StripGlyph(Glyph, NumGlyphs, GlyphNum),
                  Down, false, 0, o);
}

// GlyphNum counts frames from 1. With frames 16 wide, frame 2 is copied from x 16 to 32. An empty
// strip, a non-positive NumGlyphs or frames of width 0 draw nothing.
void DrawGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, int NumGlyphs, int GlyphNum) {
    if (!Glyph || Glyph->Empty() || NumGlyphs <= 0)
        return;
    const int w = Glyph->Width() / NumGlyphs;
    if (w == 0)
        return;
    // The frame is copied into its own bitmap, so the transparent drawing applies to that frame
    // alone.
    TBitmap frame(w, Glyph->Height(), pf32bit);
    frame.Canvas()->CopyRect({0, 0, w, Glyph->Height()}, Glyph->Canvas(),
                             {w * (GlyphNum - 1), 0, w * GlyphNum, Glyph->Height()});
    frame.SetTransparent(true);
    Canvas->Draw(X, Y, &frame);
}

// ---- Small glyphs ---------------------------------------------------------------------------------------------------

namespace {

void Pen(TCanvas* c, TColor color) {
    c->Pen()->SetColor(color);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
}
// Both ends included.
void Row(TCanvas* c, int y, int x1, int x2) {
    // LineTo leaves out its end point, so Row and Col go one past it to include both ends. Line
    // keeps GDI's rule.
    c->MoveTo(x1, y);
    c->LineTo(x2 + 1, y);
}
void Col(TCanvas* c, int x, int y1, int y2) {
    c->MoveTo(x, y1);
    c->LineTo(x, y2 + 1);
}
// p -> q, q not drawn.
void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// A filled triangle of k rows or columns, each two pixels longer than the one before. Kind 1
// points left, 2 right, 3 up, 4 down, and any other kind draws nothing. d moves the tip off
// centre: Kind 1 with k 4 and d 2 fills columns cx-2 to cx+1, 1, 3, 5 and 7 pixels tall.
void Arrow(TCanvas* c, const TRect& R, TColor Color, int Kind, int k, int d) {
    Pen(c, Color);
    const int cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
    switch (Kind) {
        case 1:
            for (int i = 0; i < k; ++i)
                Col(c, cx + i - d, cy - i, cy + i);
            break;
        // Counting n down puts the widest column at cx-k+1+d and the tip at cx+d.
        case 2:
            for (int n = k - 1; n >= 0; --n)
                Col(c, cx - n + d, cy - n, cy + n);
            break;
        case 3:
            for (int i = 0; i < k; ++i)
                Row(c, cy + i - d, cx - i, cx + i);
            break;
        case 4:
            for (int n = k - 1; n >= 0; --n)
                Row(c, cy - n + d, cx - n, cx + n);
            break;
        default:
            break;
    }
}

}  // namespace

// A small down arrow: rows cy to cy+2, 5, 3 and 1 pixels wide.
void DrawTrackArrowImage(TCanvas* Canvas, const TRect& R, TColor Color) {
    Arrow(Canvas, R, Color, 4, 3, 2);
}

void DrawArrowImage(TCanvas* Canvas, const TRect& R, TColor Color, int Kind) {
    // Kind 5 is a plus sign two pixels thick with arms 8 pixels long, cx-4 to cx+3 and cy-4 to
    // cy+3.
    if (Kind == 5) {
        Pen(Canvas, Color);
        const int cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
        Row(Canvas, cy - 1, cx - 4, cx + 3);
        Row(Canvas, cy, cx - 4, cx + 3);
        Col(Canvas, cx - 1, cy - 4, cy + 3);
        Col(Canvas, cx, cy - 4, cy + 3);
        return;
    }
    Arrow(Canvas, R, Color, Kind, 4, 2);
}

void DrawArrowImage2(TCanvas* Canvas, const TRect& R, TColor Color, int Kind) {
    Arrow(Canvas, R, Color, Kind, 6, 2);
}

void DrawArrowImage3(TCanvas* Canvas, const TRect& R, TColor Color, int Kind) {
    Arrow(Canvas, R, Color, Kind, 3, 1);
}

// An unknown name or a null B returns false before B is touched. A known name sets B to 16x16 and
// draws one arrow for a month or two for a year.
bool MakeNamedGlyph(const std::wstring& Name, TColor Color, TBitmap* B) {
    int kind = 0, arrows = 0;
    if (Name == L"BS_PRIORMONTH")
        kind = 1, arrows = 1;
    else if (Name == L"BS_NEXTMONTH")
        kind = 2, arrows = 1;
    else if (Name == L"BS_PRIORYEAR")
        kind = 1, arrows = 2;
    else if (Name == L"BS_NEXTYEAR")
        kind = 2, arrows = 2;
    if (!B || !kind)
        return false;
    B->SetSize(16, 16);
    TCanvas* c = B->Canvas();
    // A background far from any arrow colour: it is the glyph's transparent colour.
    const TColor back = ColorToRGB(Color) == 0xFF00FF ? TColor(0x00FF00) : TColor(0xFF00FF);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(back);
    c->FillRect({0, 0, 16, 16});
    if (arrows == 1) {
        Arrow(c, {0, 0, 16, 16}, Color, kind, 5, 2);
    } else {
        // The two arrows' boxes are shifted 3 pixels each way, so their centres fall at x 5 and
        // 11.
        Arrow(c, {-3, 0, 13, 16}, Color, kind, 5, 2);
        Arrow(c, {3, 0, 19, 16}, Color, kind, 5, 2);
    }
    return true;
}

void DrawCheckImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    // Three copies of the check stroke, each a pixel higher, make it three pixels thick.
    for (int i = 0; i < 3; ++i) {
        Canvas->MoveTo(X, Y - i + 5);
        Canvas->LineTo(X + 2, Y - i + 7);
        Canvas->LineTo(X + 7, Y - i + 2);
    }
}

void DrawRadioImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->Rectangle(X, Y, X + 6, Y + 6);
}

void DrawRadioDot(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->Ellipse(X, Y, X + 6, Y + 6);
    // The brush is left clear, unlike in DrawRadioImage.
    Canvas->Brush()->SetStyle(bsClear);
}

void DrawRadioRing(TCanvas* Canvas, const TRect& Box, TColor Frame, TColor Fill) {
    Pen(Canvas, Frame);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Fill);
    Canvas->Ellipse(Box.Left, Box.Top, Box.Right, Box.Bottom);
}

void DrawCloseImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    // The second pair repeats each diagonal shifted one pixel, so the cross is two pixels thick.
    Line(Canvas, X + 1, Y + 1, X + 9, Y + 9);
    Line(Canvas, X + 9, Y + 1, X + 1, Y + 9);
    Line(Canvas, X + 2, Y + 1, X + 10, Y + 9);
    Line(Canvas, X + 8, Y + 1, X, Y + 9);
}

void DrawSysMenuImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsClear);
    Line(Canvas, X + 2, Y + 3, X + 8, Y + 3);
    Line(Canvas, X + 2, Y + 5, X + 8, Y + 5);
}

void DrawMinimizeImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Line(Canvas, X + 1, Y + 8, X + 9, Y + 8);
    Line(Canvas, X + 1, Y + 9, X + 9, Y + 9);
}

void DrawMaximizeImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(X, Y, X + 11, Y + 10);
    // The second, 2-pixel-high rectangle makes the top edge a thick title bar.
    Canvas->Rectangle(X, Y, X + 11, Y + 2);
}

void DrawRestoreImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(X + 2, Y, X + 10, Y + 6);
    Canvas->Rectangle(X + 2, Y, X + 10, Y + 2);
    // Two overlapping window outlines, each with a thick top, the front one lower left.
    Canvas->Rectangle(X, Y + 4, X + 7, Y + 10);
    Canvas->Rectangle(X, Y + 4, X + 7, Y + 6);
}

void DrawRestoreRollUpImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    // Each Line leaves out its end pixel, so these rows are 1, 3, 5 and 7 pixels wide, widest at
    // the top. The triangle points down, the opposite of DrawRollUpImage.
    Line(Canvas, X + 5, Y + 6, X + 6, Y + 6);
    Line(Canvas, X + 4, Y + 5, X + 7, Y + 5);
    Line(Canvas, X + 3, Y + 4, X + 8, Y + 4);
    Line(Canvas, X + 2, Y + 3, X + 9, Y + 3);
}

void DrawRollUpImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Line(Canvas, X + 2, Y + 5, X + 9, Y + 5);
    Line(Canvas, X + 3, Y + 4, X + 8, Y + 4);
    Line(Canvas, X + 4, Y + 3, X + 7, Y + 3);
    Line(Canvas, X + 5, Y + 2, X + 6, Y + 2);
}

void DrawMTImage(TCanvas* Canvas, int X, int Y, TColor Color) {
    Pen(Canvas, Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    // A filled 5x5 square from (X+2, Y+2), framed in the same colour.
    Canvas->Rectangle(X + 2, Y + 2, X + 7, Y + 7);
}

// Dots every other pixel in the font colour around R's one-pixel outline. Each side stops one
// short of the next corner, so every outline pixel is visited once.
void DrawSkinFocusRect(TCanvas* Canvas, const TRect& R) {
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    const TColor color = Canvas->Font()->Color();
    Canvas->Pen()->SetColor(color);
    bool flag = (r - l) % 2 == 0 && (b - t) % 2 == 0;
    auto step = [&](int x, int y) {
        if (!flag)
            Canvas->SetPixel(x, y, color);
        flag = !flag;
    };
    // Each side from its first corner up to the next one, which starts the next side.
    for (int x = l; x < r; ++x)
        step(x, t);
    // The on/off order is flipped at each corner before the next side starts.
    flag = !flag;
    for (int y = t; y < b; ++y)
        step(r, y);
    flag = !flag;
    for (int x = r; x > l; --x)
        step(x, b);
    flag = !flag;
    for (int y = b; y > t; --y)
        step(l, y);
}

void Frm3D(TCanvas* Canvas, const TRect& R, TColor TopColor, TColor BottomColor) {
    const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({{l, b}, {l, t}, {r, t}});
    Canvas->Pen()->SetColor(BottomColor);
    // The last point is l-1 because Polyline leaves out its end point, so the bottom-left pixel
    // (l, b) still gets BottomColor.
    Canvas->Polyline({{r, t}, {r, b}, {l - 1, b}});
}

// ---- Parent background ----------------------------------------------------------------------------------------------

namespace {

// The parent carries csPaintCopy while it paints into the borrowed DC; the mark goes also when painting throws.
class TPaintCopyMark {
  public:
    // The flag is added on construction and taken off on destruction, so it also goes when the
    // painting throws.
    explicit TPaintCopyMark(TControl* c) : c_(c) { c_->SetControlState(c_->ControlState() + csPaintCopy); }
    ~TPaintCopyMark() { c_->SetControlState(c_->ControlState() - csPaintCopy); }
    TPaintCopyMark(const TPaintCopyMark&) = delete;
    TPaintCopyMark& operator=(const TPaintCopyMark&) = delete;

  private:
    TControl* c_;
};

}  // namespace

// Paints R of the control's parent background into DestCanvas, with R's top-left at the canvas's
// (0, 0). A null control, parent or canvas does nothing.
void GetParentImageRect(TControl* Control, const TRect& R, TCanvas* DestCanvas) {
    if (!Control || !Control->Parent() || !DestCanvas)
        return;
    TWinControl* parent = Control->Parent();
    TPaintCopyMark mark(parent);
    HDC dc = DestCanvas->Handle();
    // The viewport and clip changes below are made inside this guard's scope.
    TSaveDCGuard saved(dc);
    POINT org;
    ::GetViewportOrgEx(dc, &org);
    ::SetViewportOrgEx(dc, org.x - R.Left, org.y - R.Top, nullptr);
    // On an MDI main form the client window paints the background, from the form's origin as for the form.
    auto* form = dynamic_cast<TCustomForm*>(parent);
    // Besides shifting by R, the origin also moves by the control's position, because the client
    // window paints in the form's coordinates. It is clipped to the form's client area.
    if (form && form->FormStyle() == fsMDIForm && form->ClientHandle()) {
        ::OffsetViewportOrgEx(dc, -Control->Left(), -Control->Top(), nullptr);
        const TRect client = form->ClientRect();
        ::IntersectClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
        ::SendMessageW(form->ClientHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    } else {
        parent->PaintBackgroundBehind(Control, dc, R);
    }
    // The parent drew into the canvas's DC directly, so the canvas is refreshed before the caller
    // draws on it again.
    DestCanvas->Refresh();
}

void GetParentImage(TControl* Control, TCanvas* DestCanvas) {
    if (!Control)
        return;
    // The whole control, from (0, 0) to its width and height.
    GetParentImageRect(Control, {0, 0, Control->Width(), Control->Height()}, DestCanvas);
}
