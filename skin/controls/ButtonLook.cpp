/*
 * Holds the pieces both skinned buttons share: packing the font inputs, picking the glyph number,
 * drawing the built-in area and the content, and the TbsButtonLook mixin. ReadButtonEntry copies
 * the entry's fields with fallbacks between state rectangles. ApplyButtonFont picks face and
 * colour from these copies. The frame-animation trio starts, steps and stops a timer, and
 * ShowAnimationFrame maps the current frame onto a rectangle of the strip.
 */
#include "skin/controls/ButtonLook.h"

#include <algorithm>

#include "classlib/ActnList.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinButton.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinText.h"

// Only the listed inputs are set; every other field keeps the default from TbsButtonFont.
TbsButtonFont ButtonFontOf(TFont* Default, TbsSkinData* SD, bool Skin, bool UseSkinFont, bool UseSkinFontColor,
                           bool Enabled) {
    TbsButtonFont in;
    in.Default = Default;
    in.SD = SD;
    in.Skin = Skin;
    in.UseSkinFont = UseSkinFont;
    in.UseSkinFontColor = UseSkinFontColor;
    in.Enabled = Enabled;
    return in;
}

// With 4 pictures: pressed and hot gives 3, hot gives 4, disabled gives 2, otherwise 1. With 2
// pictures, pressed and hot while enabled falls through to 1.
int ButtonGlyphNumber(bool ADown, bool AMouseIn, bool Enabled, int NumGlyphs) {
    if (ADown && AMouseIn && NumGlyphs > 2)
        return 3;
    if (AMouseIn && NumGlyphs > 3)
        return 4;
    if (!Enabled && NumGlyphs > 1)
        return 2;
    return 1;
}

void DrawButtonArea(TCanvas* C, const TRect& R, int Kind, TColor IdleFrame, bool Frameless) {
    // The frame is drawn unless Kind is 0 and the button is frameless.
    DrawBuiltInPart(C, R, static_cast<TBuiltInState>(Kind), Kind != 0 || !Frameless, IdleFrame);
}

void DrawButtonContent(TCanvas* C, const TRect& R, const TbsButtonContent& B) {
    C->Brush()->SetStyle(bsClear);
    // The sources are tried in this order: the images menu's selection, lent images, the button's
    // own list with an index in range, and finally the glyph.
    if (B.ImagesMenu && B.UseImagesMenuImage && B.ImagesMenu->HasSelectedItem()) {
        const std::wstring text =
            B.UseImagesMenuCaption ? (B.ShowCaption ? B.ImagesMenu->SelectedCaption() : std::wstring()) : B.Caption;
        DrawImageAndText(C, R, B.Margin, B.Spacing, B.Layout, text, B.ImagesMenu->SelectedImageIndex(),
                         B.ImagesMenu->SelectedImages(), B.Shift, B.Enabled, false, 0, false);
        return;
    }
    if (B.LentImages) {
        DrawImageAndText(C, R, B.Margin, B.Spacing, B.Layout, B.Caption, B.ImageIndex, B.LentImages, B.Shift,
                         B.LentEnabledLook, false, 0, false);
        return;
    }
    if (B.Images && B.ImageIndex >= 0 && B.ImageIndex < B.Images->Count()) {
        DrawImageAndText(C, R, B.Margin, B.Spacing, B.Layout, B.Caption, B.ImageIndex, B.Images, B.Shift, B.Enabled,
                         false, 0, B.ShellImage);
        return;
    }
    DrawGlyphAndText(C, R, B.Margin, B.Spacing, B.Layout, B.Caption, B.Glyph, B.Glyph ? B.NumGlyphs : 0, B.GlyphNum,
                     B.Shift, false, 0);
}

// ---- TbsButtonLook --------------------------------------------------------------------------------------------------
TbsButtonLook::TbsButtonLook() = default;
TbsButtonLook::~TbsButtonLook() = default;

void TbsButtonLook::ReadButtonEntry(const TbsDataSkinButtonControl& E, const TRect& SkinRect) {
    FontName = E.FontName;
    FontHeight = E.FontHeight;
    FontStyle = ToFontStyles(E.FontStyle);
    FontColor = static_cast<TColor>(E.FontColor);
    ActiveFontColor = static_cast<TColor>(E.ActiveFontColor);
    DownFontColor = static_cast<TColor>(E.DownFontColor);
    DisabledFontColor = static_cast<TColor>(E.DisabledFontColor);
    // A disabled colour equal to the normal one is replaced by grey, so disabled text still looks
    // different.
    if (DisabledFontColor == FontColor)
        DisabledFontColor = 0x808080;
    // Missing rectangles fall back in a chain: hot falls back to normal, and pressed falls back to
    // hot.
    ActiveSkinRect = E.ActiveSkinRect.IsEmpty() ? SkinRect : E.ActiveSkinRect;
    DownSkinRect = E.DownSkinRect.IsEmpty() ? ActiveSkinRect : E.DownSkinRect;
    DisabledSkinRect = E.DisabledSkinRect;
    FEntryMorphing = E.Morphing;
    MorphKind = E.MorphKind;
    AnimateSkinRect = E.AnimateSkinRect;
    FrameCount = E.FrameCount;
    AnimateInterval = E.AnimateInterval;
    MenuMarkerRect = E.MenuMarkerRect;
    // Marker rectangles chain the same way: hot falls back to normal, pressed to hot, and flat to
    // normal.
    MenuMarkerActiveRect = E.MenuMarkerActiveRect.IsEmpty() ? MenuMarkerRect : E.MenuMarkerActiveRect;
    MenuMarkerDownRect = E.MenuMarkerDownRect.IsEmpty() ? MenuMarkerActiveRect : E.MenuMarkerDownRect;
    MenuMarkerFlatRect = E.MenuMarkerFlatRect.IsEmpty() ? MenuMarkerRect : E.MenuMarkerFlatRect;
    MenuMarkerTransparentColor = static_cast<TColor>(E.MenuMarkerTransparentColor);
}

void TbsButtonLook::ShowAnimationFrame(bool HasFrames, TRect& SkinRect) {
    // A frame is shown only with a running timer and a current frame from 1 to FrameCount; frame 0
    // means stopped.
    if (!FAnimateTimer || !HasFrames || FCurrentFrame <= 0 || FCurrentFrame > FrameCount)
        return;
    // The frames lie side by side when the strip is wider than one picture, else one under the other.
    TRect f = AnimateSkinRect;
    if (AnimateSkinRect.Width() > SkinRect.Width()) {
        // For example, a strip 400 wide, an 80-wide picture and 5 frames give s = 80, so frame 3
        // covers Left+160 to Left+240.
        const int s = AnimateSkinRect.Width() / FrameCount;
        f.Left = AnimateSkinRect.Left + (FCurrentFrame - 1) * s;
        f.Right = f.Left + s;
    } else {
        const int s = AnimateSkinRect.Height() / FrameCount;
        f.Top = AnimateSkinRect.Top + (FCurrentFrame - 1) * s;
        f.Bottom = f.Top + s;
    }
    // A forward run replaces the hot picture, and a backward run replaces the normal one.
    if (FAnimateInc)
        ActiveSkinRect = f;
    else
        SkinRect = f;
}

void TbsButtonLook::ApplyButtonFontFace(TFont* F, const TbsButtonFont& In) const {
    F->Assign(In.Default);
    // The skin face applies only with a skin and UseSkinFont on; the charset is always resolved
    // through the skin data.
    if (In.UseSkinFont && In.Skin) {
        F->SetName(FontName);
        F->SetHeight(FontHeight);
        F->SetStyle(FontStyle);
    }
    F->SetCharset(SkinFontCharset(In.SD, In.Default->Charset()));
}

TColor TbsButtonLook::ApplyButtonFont(TCanvas* C, const TbsButtonFont& In, bool ADown, bool AMouseIn,
                                      bool PressedPicture) const {
    ApplyButtonFontFace(C->Font(), In);
    TColor c;
    // The first match wins. For example, an enabled skinned button that is hot but not pressed,
    // with skin colours on, gets ActiveFontColor.
    if (!In.Skin)
        c = In.Enabled ? In.Default->Color() : TColor(clBtnShadow);
    else if (In.Enabled && !In.UseSkinFontColor)
        c = In.Default->Color();
    else if (!In.Enabled)
        c = DisabledFontColor;
    else if ((ADown && AMouseIn) || PressedPicture)
        c = DownFontColor;
    else if (AMouseIn)
        c = ActiveFontColor;
    else if (In.TransparentIdle && In.SD)
        c = static_cast<TColor>(In.SD->SkinColors()->cBtnText);
    else
        c = FontColor;
    C->Font()->SetColor(c);
    return c;
}

void TbsButtonLook::StartFrameAnimation(bool AInc, std::function<void()> OnTick) {
    // A running animation is reset first; a backward run starts at the last frame.
    StopFrameAnimation();
    FAnimateInc = AInc;
    FCurrentFrame = AInc ? 1 : FrameCount;
    FAnimateTimer = ControlSeam().NewTimer();
    FAnimateTimer->OnTick = std::move(OnTick);
    // At least 1 ms, so an interval of 0 or less still starts the timer.
    FAnimateTimer->Start(static_cast<unsigned>(std::max(1, AnimateInterval)));
}

void TbsButtonLook::StopFrameAnimation() {
    FCurrentFrame = 0;
    FAnimateTimer.reset();
}

void TbsButtonLook::StepFrameAnimation() {
    // With 3 frames running forward, the count goes 1, 2, 3, then 4 stops the run, and the stop
    // sets the frame back to 0.
    FCurrentFrame += FAnimateInc ? 1 : -1;
    if (FAnimateInc ? FCurrentFrame > FrameCount : FCurrentFrame <= 0)
        StopFrameAnimation();
}

bool ActionListImage(TObject* Sender, TCustomImageList*& Images, int& Index) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action || !action->ActionList())
        return false;
    Images = action->ActionList()->Images();
    Index = action->ImageIndex();
    // Images and Index are written even when the result is false.
    return Images && Index >= 0 && Index < Images->Count();
}
