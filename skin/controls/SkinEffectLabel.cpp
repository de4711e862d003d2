/*
 * Draws a caption over the skin entry named "label", over the parent's image when transparent, or
 * inside a panel border in the built-in look, with an optional ellipsis, shadow or reflection.
 * GetSkinData copies the entry's font, and PrepareFont applies it before the caption is measured
 * or drawn. CalcWidthOffset compares the caption's width with the room available; AdjustBounds and
 * CalcSize use that difference to widen the control when AutoSize is on. With UseSkinSize off, the
 * skin picture is stretched to the control and no mask region is set.
 */
#include "skin/controls/SkinEffectLabel.h"

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/core/SkinObjects.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/ColorShades.h"

TbsSkinLabel::TbsSkinLabel(TComponent* AOwner) : TbsSkinCustomControl(AOwner) {
    FSkinDataName = L"label";
    SetBounds(0, 0, 75, 21);
}

TbsSkinLabel::~TbsSkinLabel() = default;

void TbsSkinLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}
void TbsSkinLabel::SetShadowEffect(bool Value) {
    FShadowEffect = Value;
    Invalidate();
}
void TbsSkinLabel::SetShadowColor(TColor Value) {
    FShadowColor = Value;
    Invalidate();
}
void TbsSkinLabel::SetShadowOffset(int Value) {
    FShadowOffset = Value;
    Invalidate();
}
void TbsSkinLabel::SetShadowSize(int Value) {
    FShadowSize = Value;
    Invalidate();
}
void TbsSkinLabel::SetReflectionEffect(bool Value) {
    FReflectionEffect = Value;
    Invalidate();
}
void TbsSkinLabel::SetReflectionOffset(int Value) {
    FReflectionOffset = Value;
    Invalidate();
}
void TbsSkinLabel::SetEllipsType(TbsLabelEllipsType Value) {
    FEllipsType = Value;
    Invalidate();
}
// The region depends on this flag, so it is rebuilt before the repaint.
void TbsSkinLabel::SetUseSkinSize(bool Value) {
    FUseSkinSize = Value;
    SetControlRegion();
    Invalidate();
}
void TbsSkinLabel::SetUseSkinFontColor(bool Value) {
    FUseSkinFontColor = Value;
    Invalidate();
}
// The border appears only in the built-in look, so a repaint is needed only when no label entry is
// available.
void TbsSkinLabel::SetBorderStyle(TbsPanelBorderStyle Value) {
    FBorderStyle = Value;
    GetSkinData();
    if (!SkinLookAvailable())
        Invalidate();
}
void TbsSkinLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}
// Only switching AutoSize on resizes; switching it off keeps the current width.
void TbsSkinLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    if (Value)
        AdjustBounds();
}

// An entry of another control kind under the name gives the built-in look.
bool TbsSkinLabel::SkinLookAvailable() const {
    return TbsSkinCustomControl::SkinLookAvailable() && dynamic_cast<TbsDataSkinLabelControl*>(Entry()) != nullptr;
}

void TbsSkinLabel::GetSkinData() {
    TbsSkinCustomControl::GetSkinData();
    auto* e = dynamic_cast<TbsDataSkinLabelControl*>(Entry());
    if (!e)
        return;
    FontName = e->FontName;
    FontHeight = e->FontHeight;
    FontStyle = ToFontStyles(e->FontStyle);
    FontColor = static_cast<TColor>(e->FontColor);
    // A label of the skin's fixed size does not follow its caption.
    if (G.ResizeMode == rmFixed)
        FAutoSize = false;
}

// Outside the UseSkinSize and rmBoth cases the client rectangle grows with the control. For
// example, with a skin 100 wide and a control 140 wide, NewClRect.Right moves 40 to the right.
// AutoSize can then only widen: a caption 20 pixels wider than ClRect adds 20 to W, while a
// narrower caption leaves W unchanged.
void TbsSkinLabel::CalcSize(int& W, int& H) {
    if (FUseSkinSize || G.ResizeMode == rmBoth || !SkinLookAvailable()) {
        TbsSkinCustomControl::CalcSize(W, H);
    } else {
        // The width stretches: the right end and the client rectangle's right end move with it.
        TbsSkinCustomControl::CalcSize(W, H);
        const int dx = W - G.SkinRect.Width();
        G.NewClRect = G.ClRect;
        G.NewClRect.Right += dx;
        G.NewClRect.Bottom = G.ClRect.Bottom + (H - G.SkinRect.Height());
    }
    const int w = CalcWidthOffset();
    if (w > 0 && FAutoSize)
        W += w;
}

// Without UseSkinSize the picture is stretched, so the mask is hidden while the base builds the
// region and is then put back.
void TbsSkinLabel::SetControlRegion() {
    if (FUseSkinSize) {
        TbsSkinCustomControl::SetControlRegion();
        return;
    }
    TBitmap* saved = MaskPicture;
    MaskPicture = nullptr;
    TbsSkinCustomControl::SetControlRegion();
    MaskPicture = saved;
}

void TbsSkinLabel::PrepareFont(TCanvas* C) {
    PrepareSkinTextFont(C->Font(), DefaultFont(), SkinLookAvailable(), FUseSkinFont, FontName, FontHeight, FontStyle,
                        FontColor, FSD);
    if (!FUseSkinFontColor)
        C->Font()->SetColor(DefaultFont()->Color());
}

// Returns the width change the caption needs. In the built-in look the caption is padded by 4, so
// text 80 wide in a control 75 wide gives 9. A fixed-size skin never changes, and a resizable skin
// compares the text with ClRect.
int TbsSkinLabel::CalcWidthOffset() {
    GetSkinData();
    TBitmap b(1, 1);
    PrepareFont(b.Canvas());
    const int textW = b.Canvas()->TextWidth(Caption());
    if (!SkinLookAvailable())
        return textW + 4 - Width();
    if (G.ResizeMode == rmFixed)
        return 0;
    return textW - G.ClRect.Width();
}

// Labels aligned to top, bottom or client get their width from the parent, so they are never
// resized here.
void TbsSkinLabel::AdjustBounds() {
    if (Align() == alTop || Align() == alBottom || Align() == alClient)
        return;
    const int d = CalcWidthOffset();
    if (d != 0)
        SetBounds(Left(), Top(), Width() + d, Height());
}

void TbsSkinLabel::DrawLabelText(TCanvas* C, TRect R) {
    PrepareFont(C);
    std::wstring text = Caption();
    if (FEllipsType == bsetEllips)
        CorrectTextbyWidth(C, text, R.Width());
    const TSize ext = C->TextExtent(text);
    // Centres the text vertically. For example, R.Height() 21 and text height 13 give y = Top + 10
    // - 6 = Top + 4, and an odd font height moves it up by one more pixel.
    int y = R.Top + R.Height() / 2 - ext.cy / 2;
    if (C->Font()->Height() % 2 != 0)
        --y;
    // x is used only by the plain TextOut branch; the effect painters take the alignment from
    // format.
    int x = R.Left;
    std::uint32_t format = DT_LEFT;
    if (FAlignment == taRightJustify) {
        x = R.Right - ext.cx;
        format = DT_RIGHT;
    } else if (FAlignment == taCenter) {
        x = R.Left + R.Width() / 2 - ext.cx / 2;
        format = DT_CENTER;
    }
    C->Brush()->SetStyle(bsClear);
    if (FShadowEffect) {
        TColor glow = FShadowColor;
        // With the skin's font colour in use, the shadow colour comes from the skin's button-face
        // colour, darkened, instead of ShadowColor.
        if (SkinLookAvailable() && FUseSkinFontColor && FSD)
            glow = Darker(static_cast<TColor>(FSD->SkinColors()->cBtnFace), 70);
        R.Top = y;
        DrawEffectText(C, R, text, FShadowSize, glow, FShadowOffset, format | DT_SINGLELINE | DT_NOPREFIX);
    } else if (!FReflectionEffect) {
        TCanvasClipGuard clip(C);
        C->ClipTo(R);
        C->TextOut(x, y, text);
    } else if (R.Width() > 0) {
        DrawReflectionTextW(C, R, text, C->Font()->Color(), FReflectionOffset,
                            format | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void TbsSkinLabel::CreateControlDefaultImage(TBitmap* B) {
    TbsSkinCustomControl::CreateControlDefaultImage(B);
    const int w = B->Width(), h = B->Height();
    TCanvas* c = B->Canvas();
    if (FTransparent) {
        GetParentImage(this, c);
        DrawLabelText(c, {0, 0, w, h});
        return;
    }
    DrawPanelBorder(c, {0, 0, w, h}, FBorderStyle);
    DrawLabelText(c, {3, 3, w - 3, h - 3});
}

void TbsSkinLabel::CreateControlSkinImage(TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    if (FTransparent) {
        GetParentImage(this, B->Canvas());
        DrawLabelText(B->Canvas(), {0, 0, w, h});
        return;
    }
    if (FUseSkinSize || G.ResizeMode == rmBoth) {
        TbsSkinCustomControl::CreateControlSkinImage(B);
        DrawLabelText(B->Canvas(), G.NewClRect);
        return;
    }
    // The part of the picture under SkinRect is copied out and stretched to B through ClRect. If
    // SkinRect lies outside the picture, B is left as it is, and the caption is still drawn.
    if (RectInPicture(G.SkinRect, Picture)) {
        TBitmap source(G.SkinRect.Width(), G.SkinRect.Height());
        source.Canvas()->CopyRect({0, 0, source.Width(), source.Height()}, Picture->Canvas(), G.SkinRect);
        B->SetSize(w, h);
        CreateStretchImage(B, &source, {0, 0, source.Width(), source.Height()}, G.ClRect, true);
    }
    // ClRect widened and heightened by the amount the control differs from the skin's size.
    TRect client = G.ClRect;
    client.Right += w - G.SkinRect.Width();
    client.Bottom += h - G.SkinRect.Height();
    DrawLabelText(B->Canvas(), client);
}

// A transparent label shows its parent's image, so it repaints whenever the parent's background
// changes.
void TbsSkinLabel::CheckParentBackground() {
    if (FTransparent)
        Invalidate();
}

void TbsSkinLabel::WndProc(TMessage& Message) {
    TbsSkinCustomControl::WndProc(Message);
    if (Message.Msg == CM_TEXTCHANGED) {
        if (FAutoSize)
            AdjustBounds();
        Invalidate();
    }
}
