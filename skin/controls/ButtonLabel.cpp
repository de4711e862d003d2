/*
 * A windowless label that behaves like a flat button. ChangeSkinData looks up the label entry and
 * copies its font fields, and painting uses only that copy and the stored index. PaintOn builds
 * the font from the default font, those fields, the hot state, web style and the enabled state. It
 * then draws either the image-list image or the glyph, with or without a glow. Mouse handlers and
 * WndProc keep FMouseIn and FDown current and repaint. Paint optionally double-buffers over the
 * parent's image.
 */
#include "skin/controls/ButtonLabel.h"

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/SkinText.h"

TbsSkinButtonLabel::TbsSkinButtonLabel(TComponent* AOwner)
    : TGraphicControl(AOwner), FDefaultFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()) {
    // A caption-setting control that is not opaque, so the parent shows through until
    // DoubleBuffered is set.
    SetControlStyle(ControlStyle() + csSetCaption - csOpaque);
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetStyle({});
    // The position is kept and the default size is 100 by 50.
    SetBounds(Left(), Top(), 100, 50);
}

TbsSkinButtonLabel::~TbsSkinButtonLabel() = default;

void TbsSkinButtonLabel::SetSkinData(TbsSkinData* Value) {
    // Free notification moves to the new skin data. The entry is reread whenever a skin data is
    // given, even the same one.
    if (FSD != Value) {
        if (FSD)
            FSD->RemoveFreeNotification(this);
        FSD = Value;
        if (Value)
            Value->FreeNotification(this);
    }
    if (Value)
        ChangeSkinData();
}

void TbsSkinButtonLabel::SetDefaultFont(TFont* Value) {
    FDefaultFont->Assign(Value);
    Invalidate();
}

void TbsSkinButtonLabel::SetDoubleBuffered(bool Value) {
    FDoubleBuffered = Value;
    // While double-buffered, Paint covers the whole client area with the parent's image, so the
    // control can claim to be opaque.
    SetControlStyle(Value ? ControlStyle() + csOpaque : ControlStyle() - csOpaque);
}

void TbsSkinButtonLabel::SetGlyph(TBitmap* Value) {
    FGlyph->Assign(Value);
    Invalidate();
}

void TbsSkinButtonLabel::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    Invalidate();
}

void TbsSkinButtonLabel::SetImageList(TCustomImageList* Value) {
    SetBorrowed(this, FImageList, Value);
    Invalidate();
}

void TbsSkinButtonLabel::SetImageIndex(int Value) {
    FImageIndex = Value;
    Invalidate();
}

void TbsSkinButtonLabel::SetMargin(int Value) {
    if (Value >= -1) {
        FMargin = Value;
        Invalidate();
    }
}

void TbsSkinButtonLabel::SetSpacing(int Value) {
    // An equal value skips the repaint.
    if (FSpacing == Value)
        return;
    FSpacing = Value;
    Invalidate();
}

void TbsSkinButtonLabel::SetLayout(TbsButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TbsSkinButtonLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Losing the skin data also drops the index, so PaintOn falls back to the default font and
    // colours.
    if (AComponent == FSD) {
        FSD = nullptr;
        FIndex = -1;
    }
    if (AComponent == FImageList)
        FImageList = nullptr;
}

void TbsSkinButtonLabel::ChangeSkinData() {
    // The fields are copied only when the entry found is a label entry; otherwise the previous
    // copies stay as they were.
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
    if (auto* e = dynamic_cast<TbsDataSkinStdLabelControl*>(SkinEntryAt(FSD, FIndex))) {
        FontName = e->FontName;
        FontColor = static_cast<TColor>(e->FontColor);
        FontHeight = e->FontHeight;
        ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
        FontStyle = ToFontStyles(e->FontStyle);
    }
    Invalidate();
}

int TbsSkinButtonLabel::ShownImageIndex() {
    // Without a list the count is 0, so neither index passes and the glyph is used.
    const int count = FImageList ? FImageList->Count() : 0;
    const bool hot = FMouseIn && Enabled();
    // The active index applies only while hot and in range. For example, with 3 images and an
    // active index of 5, FImageIndex is shown instead.
    if (hot && FActiveImageIndex >= 0 && FActiveImageIndex < count)
        return FActiveImageIndex;
    if (FImageIndex >= 0 && FImageIndex < count)
        return FImageIndex;
    return -1;
}

void TbsSkinButtonLabel::PaintOn(TCanvas* C) {
    // Only a disabled label is never hot: the pointer may have come in before it was disabled.
    const bool hot = FMouseIn && Enabled();
    // The skin look applies only with an index and skin data that is present and not empty.
    const bool entry = FIndex != -1 && FSD && !FSD->Empty;
    TFont* font = C->Font();
    font->Assign(FDefaultFont.get());
    if (!entry) {
        if (hot)
            font->SetColor(FDefaultActiveFontColor);
    } else {
        if (FUseSkinFont) {
            font->SetName(FontName);
            font->SetHeight(FontHeight);
            font->SetStyle(FontStyle);
        }
        // With the glow on, hot text keeps the normal colour and the glow carries the hot look.
        font->SetColor(hot && !FGlowEffect ? ActiveFontColor : FontColor);
    }
    font->SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
    if (FWebStyle) {
        TFontStyles style = font->Style();
        if (hot)
            style.Include(fsUnderline);
        else
            style.Exclude(fsUnderline);
        font->SetStyle(style);
    }
    // The glow takes the entry's hot colour, or the custom colour when there is no entry;
    // UseCustomGlowColor forces the custom one.
    TColor glow = entry ? ActiveFontColor : FCustomGlowColor;
    if (FUseCustomGlowColor)
        glow = FCustomGlowColor;
    // Disabled colouring overrides every colour chosen above.
    if (!Enabled())
        font->SetColor(entry ? static_cast<TColor>(FSD->SkinColors()->cBtnShadow) : TColor(0x808080));
    C->Brush()->SetStyle(bsClear);
    // The caption reads in the label's order (the painters draw through the canvas's text calls).
    const std::uint32_t oldTextFlags = C->TextFlags;
    if (UseRightToLeftReading())
        C->TextFlags |= ETO_RTLREADING;
    else
        C->TextFlags &= ~static_cast<std::uint32_t>(ETO_RTLREADING);
    const TRect r = ClientRect();
    // The pressed offset applies only while the pointer is still over the label.
    const bool down = FDown && FMouseIn;
    const bool glowing = FGlowEffect && hot;
    const int image = ShownImageIndex();
    if (image < 0) {
        // Picture 3 means pressed and hot, 4 means hot, and 2 is used only when the label is
        // disabled and has at least two pictures. With 4 pictures, hot gives 4 and hot with
        // pressed gives 3; a disabled label with one picture gives 1.
        int num = 2;
        if (FDown && hot && FNumGlyphs > 2)
            num = 3;
        else if (hot && FNumGlyphs > 3)
            num = 4;
        else if (Enabled() || FNumGlyphs < 2)
            num = 1;
        // An empty glyph is passed as null with a count of 0.
        TBitmap* glyph = FGlyph->Empty() ? nullptr : FGlyph.get();
        const int glyphs = glyph ? FNumGlyphs : 0;
        if (glowing)
            DrawGlyphAndEffectText(C, r, {FMargin, FSpacing, FLayout}, Caption(), glyph, glyphs, num, down,
                                   {glow, FGlowSize});
        else
            DrawGlyphAndText(C, r, FMargin, FSpacing, FLayout, Caption(), glyph, glyphs, num, down, false, 0);
    } else if (glowing) {
        DrawImageAndEffectText(C, r, {FMargin, FSpacing, FLayout}, Caption(), image, FImageList, down, Enabled(),
                               {glow, FGlowSize});
    } else {
        DrawImageAndText(C, r, FMargin, FSpacing, FLayout, Caption(), image, FImageList, down, Enabled(), false, 0,
                         false);
    }
    C->TextFlags = oldTextFlags;
}

void TbsSkinButtonLabel::Paint() {
    if (!FDoubleBuffered) {
        PaintOn(Canvas());
        return;
    }
    // A zero-sized bitmap is never created.
    if (Width() <= 0 || Height() <= 0)
        return;
    TBitmap b(Width(), Height());
    // The parent's image goes in first, so the label still looks transparent off-screen.
    GetParentImage(this, b.Canvas());
    PaintOn(b.Canvas());
    Canvas()->Draw(0, 0, &b);
}

void TbsSkinButtonLabel::PaintTo(HDC DC, int X, int Y) {
    PaintCanvasTo(Canvas(), DC, X, Y, [this] { Paint(); });
}

void TbsSkinButtonLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDown = true;
    // Web style shows no press, so press and release do not repaint.
    if (!FWebStyle)
        Invalidate();
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TbsSkinButtonLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDown = false;
    if (!FWebStyle)
        Invalidate();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TbsSkinButtonLabel::MouseMove(TShiftState Shift, int X, int Y) {
    // Only while held, movement is checked against the bounds and enter and leave messages are
    // sent through Perform, so the hot state follows the pointer. A point exactly at Width or
    // Height counts as inside.
    if (FDown) {
        // Edges included.
        const bool inside = X >= 0 && Y >= 0 && X <= Width() && Y <= Height();
        if (!inside && FMouseIn)
            Perform(CM_MOUSELEAVE);
        else if (inside && !FMouseIn)
            Perform(CM_MOUSEENTER);
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TbsSkinButtonLabel::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            // A disabled label ignores enter and leave, so FMouseIn may be stale; that is why
            // PaintOn also checks Enabled.
            if (Enabled()) {
                FMouseIn = Message.Msg == CM_MOUSEENTER;
                Invalidate();
            }
            break;
        case CM_TEXTCHANGED:
            Invalidate();
            break;
        default:
            break;
    }
    // The base class receives every message, including the ones handled above.
    TGraphicControl::WndProc(Message);
}
