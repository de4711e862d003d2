/*
 * Implements the windowless skinned speed button. Setters keep flat, transparent and the opaque
 * control style in step. Painting picks one of the entry's state rectangles (pressed, hot,
 * disabled, normal), draws only the content for an idle transparent button, or blends the normal
 * and hot pictures while a fade is partway done. Mouse handling always runs the base class first,
 * then drives the button base's press, repeat and light-up helpers. Enter and leave reach
 * DoMouseEnter and DoMouseLeave only through WndProc.
 */
#include "skin/controls/SkinSpeedButton.h"

#include <algorithm>

#include "classlib/Menus.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/ColorShades.h"

TbsSkinSpeedButton::TbsSkinSpeedButton(TComponent* AOwner)
    : TbsButtonControl(AOwner) {
    FSkinDataName = L"toolbutton";
    FImageIndex = 0;
    // The button makes its clicks itself (press, release, repeat); the library's click on release would repeat them.
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style + csCaptureMouse + csOpaque + csDoubleClicks);
    // Keeps the current position and gives a new button a 25 by 25 size.
    SetBounds(Left(), Top(), 25, 25);
}

// ---- Properties -----------------------------------------------------------------------------------------------------
void TbsSkinSpeedButton::SetShowCaption(bool Value) {
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    // Switches width only when both widths are set; if either is zero the width stays and only a
    // repaint happens.
    if (FWidthWithCaption > 0 && FWidthWithoutCaption > 0)
        SetWidth(Value ? FWidthWithCaption : FWidthWithoutCaption);
    else
        Invalidate();
}

void TbsSkinSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    // A flat button starts transparent, so the parent's background shows until hover makes it
    // opaque.
    SetTransparent(Value);
    Invalidate();
}

void TbsSkinSpeedButton::SetTransparent(bool Value) {
    FTransparent = Value;
    // Without csOpaque the library knows the parent must be painted beneath the button.
    if (Value)
        SetControlStyle(ControlStyle() - csOpaque);
    else
        SetControlStyle(ControlStyle() + csOpaque);
    // FStopDraw is set only by SetTempTransparent, so a hover-driven switch leaves repainting to
    // whatever its caller does next.
    if (!FStopDraw)
        Invalidate();
}

void TbsSkinSpeedButton::SetTempTransparent(bool Value) {
    FStopDraw = true;
    SetTransparent(Value);
    FStopDraw = false;
}

void TbsSkinSpeedButton::SetCheckedMode(bool Value) {
    if (FCheckedMode == Value)
        return;
    FCheckedMode = Value;
    // Checked mode marks the group index -1; leaving it restores 0 only if the index is still -1,
    // so an index set in between survives.
    if (Value)
        FGroupIndex = -1;
    else if (FGroupIndex == -1)
        FGroupIndex = 0;
}

void TbsSkinSpeedButton::SetDown(bool Value) {
    SetDownLook(Value);
    // A flat opaque button released while the pointer is elsewhere returns to transparent, the
    // same look DoMouseLeave gives it.
    if (!Value && FFlat && !FTransparent && !FMouseIn)
        SetTempTransparent(true);
    Invalidate();
    ReleaseGroup(this, Parent());
}

void TbsSkinSpeedButton::Loaded() {
    // Made opaque without a repaint so the pressed picture is drawn with its own background.
    if (FFlat && FTransparent && FDown)
        SetTempTransparent(false);
}

// ---- The skin entry -------------------------------------------------------------------------------------------------
void TbsSkinSpeedButton::ReadOwnFields(const TbsDataSkinButtonControl& /*E*/) {
    // A fade needs the button's own background under both pictures.
    FEntryMorphing = FEntryMorphing && !FTransparent;
}

void TbsSkinSpeedButton::ChangeSkinData() {
    // Timers for animation and fade are stopped before the entry is reloaded, so no step runs
    // against old skin data.
    StopAnimate();
    StopMorph();
    TbsGraphicSkinCustomControl::ChangeSkinData();
    // With the pointer already over the button the hot picture shows at once instead of fading in
    // from normal.
    if (EnableMorphing() && FIndex != -1 && FMouseIn && !FTransparent)
        FMorph.Kf = 1;
}

// ---- Painting -------------------------------------------------------------------------------------------------------
int TbsSkinSpeedButton::GetGlyphNum(bool ADown, bool AMouseIn) {
    return ButtonGlyphNumber(ADown, AMouseIn, Enabled(), FNumGlyphs);
}

TbsButtonFont TbsSkinSpeedButton::FontInput() {
    return ButtonFontOf(DefaultFont(), FSD, SkinLookAvailable(), FUseSkinFont, FUseSkinFontColor, Enabled());
}

TColor TbsSkinSpeedButton::PrepareFont(TCanvas* C, bool ADown, bool AMouseIn, bool PressedPicture) {
    return ApplyButtonFont(C, FontInput(), ADown, AMouseIn, PressedPicture);
}

void TbsSkinSpeedButton::DrawContent(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn) {
    TbsButtonContent b;
    // When ContentOf returns false nothing more is drawn.
    if (!ContentOf(C, R, ADown, AMouseIn, FShowCaption ? Caption() : std::wstring(), b))
        return;
    b.ShowCaption = FShowCaption;
    if (FGlyph->Empty()) {
        // A glyph wins over the image lists; a parent's lent lists over the button's own.
        if (auto* host = dynamic_cast<IbsToolImages*>(Parent())) {
            if (!Enabled() && host->ToolDisabledImages()) {
                // The bar's disabled pictures are already greyed.
                b.LentImages = host->ToolDisabledImages();
            } else if ((AMouseIn || ADown) && host->ToolHotImages()) {
                b.LentImages = host->ToolHotImages();
                b.LentEnabledLook = Enabled();
            } else {
                b.LentImages = host->ToolImages();
                b.LentEnabledLook = Enabled();
            }
        }
        b.Images = FImageList;
    } else {
        b.Glyph = FGlyph.get();
        b.NumGlyphs = FNumGlyphs;
        // The glyph cell comes from the state, the enabled flag and FNumGlyphs.
        b.GlyphNum = GetGlyphNum(ADown, AMouseIn);
    }
    DrawButtonContent(C, R, b);
}

void TbsSkinSpeedButton::DefaultArea(TCanvas* C, const TRect& R, int Kind) const {
    DrawButtonArea(C, R, Kind, Darker(clBtnFace, 15), FFlat);
}

void TbsSkinSpeedButton::CreateControlDefaultImage(TBitmap* B) {
    const TRect r{0, 0, B->Width(), B->Height()};
    // Kind 2 when pressed or menu-tracked, else 1 when hot, else 0. A latched group button (group
    // 1) with the pointer away is Pressed, giving 2; in group 0 it gives 0.
    DefaultArea(B->Canvas(), r, Pressed() || FMenuTracked ? 2 : FMouseIn ? 1 : 0);
    PrepareFont(B->Canvas(), FDown, FMouseIn, false);
    DrawContent(B->Canvas(), r, FDown, FMouseIn);
}

void TbsSkinSpeedButton::CreateSizedButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    // A copy of the geometry with only SkinRect swapped, so the state picture is sized to the
    // button while text uses the computed NewClRect.
    TbsControlGeometry g = G;
    g.SkinRect = R;
    CreateSkinControlImage(B, Picture, g, Width(), Height(), false);
    // The pressed-picture font applies only when down and hot together.
    PrepareFont(B->Canvas(), ADown, AMouseIn, ADown && AMouseIn);
    DrawContent(B->Canvas(), G.NewClRect, ADown, AMouseIn);
}

void TbsSkinSpeedButton::CreateStrechButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    const int w = B->Width(), h = B->Height();
    if (RectInPicture(R, Picture)) {
        // rmFixed copies the rectangle unscaled at the top left; other modes, or a rectangle
        // outside the picture, leave B as it is.
        if (G.ResizeMode == rmFixed) {
            B->Canvas()->CopyRect({0, 0, R.Width(), R.Height()}, Picture->Canvas(), R);
        } else if (G.ResizeMode == rmWidth || G.ResizeMode == rmHeight) {
            TBitmap out(w, h);
            CreateStretchImage(&out, Picture, R, G.ClRect, true);
            B->Canvas()->Draw(0, 0, &out);
        }
    }
    TRect text = G.ClRect;
    // The text area grows by the amount the button exceeds the skin picture: ClRect right 21, skin
    // width 25, button 40 wide gives right 36.
    text.Right += w - G.SkinRect.Width();
    text.Bottom += h - G.SkinRect.Height();
    PrepareFont(B->Canvas(), ADown, AMouseIn, ADown && AMouseIn);
    DrawContent(B->Canvas(), text, ADown, AMouseIn);
}

void TbsSkinSpeedButton::PaintContentOnly(const TRect& R) {
    TCanvas* c = Canvas();
    TFont* f = c->Font();
    const bool skin = SkinLookAvailable();
    ApplyButtonFontFace(f, FontInput());
    const TbsSkinColors* colours = skin && FSD ? FSD->SkinColors() : nullptr;
    // Disabled text takes the skin's shadow colour, or the system one without skin colours;
    // enabled text takes the skin text colour only when FUseSkinFontColor is set.
    if (!Enabled())
        f->SetColor(colours ? static_cast<TColor>(colours->cBtnShadow) : TColor(clBtnShadow));
    else if (colours && FUseSkinFontColor)
        f->SetColor(static_cast<TColor>(colours->cBtnText));
    // Cleared because no state picture is drawn.
    FLastRect = {};
    DrawContent(c, R, false, false);
}

void TbsSkinSpeedButton::PaintBuiltIn() {
    FLastRect = {};
    // Only an idle transparent button skips the base paint; hovered, pressed or menu-tracked ones
    // draw a full picture.
    if (!Pressed() && !FMouseIn && !FMenuTracked && FTransparent)
        PaintContentOnly(ClientRect());
    else
        TbsGraphicSkinCustomControl::Paint();
}

void TbsSkinSpeedButton::PaintSkinLook() {
    const int w = Width(), h = Height();
    // While the fade factor is strictly between 0 and 1, both pictures are built and blended; at 0
    // or 1 the normal state logic below runs.
    if (EnableMorphing() && FMorph.Kf > 0 && FMorph.Kf < 1 && !FTransparent) {
        TBitmap normal(w, h), hot(w, h), b(w, h);
        CreateButtonImage(&normal, G.SkinRect, false, false);
        CreateButtonImage(&hot, ActiveSkinRect, false, true);
        BlendMorph(&normal, &hot, MorphKind, FMorph.Kf, b.Canvas()->Handle());
        FLastRect = {};
        Canvas()->Draw(0, 0, &b);
        return;
    }
    TRect r;
    bool down = false, hot = false;
    if (FMenuTracked || Pressed()) {
        r = DownSkinRect;
        down = hot = true;
    } else if (FMouseIn || (EnableMorphing() && FMorph.Kf == 1)) {
        r = ActiveSkinRect;
        hot = true;
    } else if (FTransparent) {
        PaintContentOnly(G.NewClRect);
        return;
    } else {
        // The disabled picture is used only when the entry defines one.
        r = !Enabled() && !DisabledSkinRect.IsEmpty() ? DisabledSkinRect : G.SkinRect;
    }
    FLastRect = r;
    TBitmap b(w, h);
    CreateButtonImage(&b, r, down, hot);
    Canvas()->Draw(0, 0, &b);
}

// ---- Fade, animation, repeat ----------------------------------------------------------------------------------------
void TbsSkinSpeedButton::ReDrawControl() {
    // Transparent and flat buttons never fade; they just repaint.
    if (!EnableMorphing() || FIndex == -1 || FTransparent || FFlat)
        Invalidate();
    else
        StartMorph();
}

void TbsSkinSpeedButton::DoMorph() {
    // Without an entry or with fading off, the factor jumps to its end value with no repaint.
    if (FIndex == -1 || !EnableMorphing()) {
        FMorph.Settle(FMouseIn);
        return;
    }
    // Repaints only when Step reports the factor changed.
    if (FMorph.Step(FMouseIn))
        Invalidate();
}

void TbsSkinSpeedButton::StartAnimate(bool AInc) {
    if (FFlat)
        return;
    TbsButtonControl::StartAnimate(AInc);
}

void TbsSkinSpeedButton::RefreshButton() {
    ClearPress();
    if (EnableAnimation())
        StopAnimate();
    Invalidate();
}

// ---- Click and mouse ------------------------------------------------------------------------------------------------
void TbsSkinSpeedButton::ButtonClick() {
    // OnClick, or without one the linked action.
    TbsGraphicSkinCustomControl::Click();
}

void TbsSkinSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsGraphicSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // A running hover animation is stopped before the press begins.
    if (FAnimateTimer)
        StopAnimate();
    PressStart();
}

void TbsSkinSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TbsGraphicSkinCustomControl::MouseMove(Shift, X, Y);
    if (!FMouseDown)
        return;
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // While held, crossing the edge sends synthetic leave and enter messages, so hover look and
    // repeat follow the pointer under capture.
    if (FDown && FMouseIn && !inside)
        Perform(CM_MOUSELEAVE);
    else if (FDown && !FMouseIn && inside)
        Perform(CM_MOUSEENTER);
}

void TbsSkinSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsGraphicSkinCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FMouseDown)
        return;
    // Over the button: where the release happens, whatever hover state the last move left.
    PressEnd(FMouseIn && X >= 0 && Y >= 0 && X < Width() && Y < Height());
}

void TbsSkinSpeedButton::DoMouseEnter() {
    // A latched button in a group keeps its look on hover; only ungrouped or released buttons
    // change.
    const bool eligible = Enabled() && (FGroupIndex == 0 || !FDown);
    if (FFlat && eligible)
        SetTempTransparent(false);
    // A disabled button never records the pointer as in, though a flat eligible one was already
    // made opaque above.
    if (!Enabled())
        return;
    FMouseIn = true;
    if (eligible)
        LightUp();
    RepeatOnEnter();
}

void TbsSkinSpeedButton::DoMouseLeave() {
    const bool eligible = Enabled() && (FGroupIndex == 0 || !FDown);
    if (FFlat && eligible)
        SetTempTransparent(true);
    const bool was = FMouseIn;
    FMouseIn = false;
    if (eligible) {
        // The hover animation runs backwards only if the pointer had been in and the entry has
        // frames.
        if (was && HasAnimationFrames())
            StartAnimate(false);
        ReDrawControl();
    }
    // Runs even for a disabled button, so repeat state is left behind on every leave.
    RepeatOnLeave();
}

void TbsSkinSpeedButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_MOUSEENTER:
            // The base class handles the message first, then the button's own reaction.
            TbsGraphicSkinCustomControl::WndProc(Message);
            DoMouseEnter();
            return;
        case CM_MOUSELEAVE:
            TbsGraphicSkinCustomControl::WndProc(Message);
            DoMouseLeave();
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
                Parent()->Showing()) {
                ButtonClick();
                // Result 1 claims the accelerator; a non-matching character falls through to the
                // base class.
                Message.Result = 1;
                return;
            }
            break;
        case CM_ENABLEDCHANGED:
            TbsGraphicSkinCustomControl::WndProc(Message);
            EnabledChanged();
            return;
        case CM_TEXTCHANGED:
            TbsGraphicSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        default:
            break;
    }
    TbsGraphicSkinCustomControl::WndProc(Message);
}
