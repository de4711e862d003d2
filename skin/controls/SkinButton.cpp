/*
 * Draws and drives the skinned push button. PaintSkinLook picks one of the entry's state
 * rectangles (disabled, pressed, focused, hot, normal), or blends the normal and hot images while
 * the morph factor lies strictly between 0 and 1. Each image is built by stretching or sizing the
 * skin picture, or by copying the parent's image, and then the caption and glyph are drawn on top.
 * Mouse, key and dialog messages come in through WndProc and the mouse overrides, which update
 * FDown, FMouseIn and FActive, start the repeat, frame animation and morph, and post WM_SHOWLAYER
 * and WM_HIDELAYER so the glow window changes after the current message.
 */
#include "skin/controls/SkinButton.h"

#include <algorithm>

#include "base/Report.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "skin/controls/ControlMorph.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/LayerWindow.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/WindowsVersion.h"

// ---- TbsLayerGlow ---------------------------------------------------------------------------------------------------
TbsLayerGlow::TbsLayerGlow() : FManager(std::make_unique<TbsLayerManager>(nullptr)) {}
// The header only declares TbsLayerManager, and destroying the unique_ptr needs the complete type,
// so the destructor is defined here.
TbsLayerGlow::~TbsLayerGlow() = default;

void TbsLayerGlow::Show(int X, int Y, TBitmap* Image, TBitmap* Mask, int Alpha) {
    FManager->Show(X, Y, Image, Mask, Alpha);
}
void TbsLayerGlow::Hide() {
    FManager->Hide();
}
bool TbsLayerGlow::IsVisible() const {
    return FManager->IsVisible;
}
void TbsLayerGlow::SetTopMost(bool Value) {
    FManager->TopMostMode = Value;
}

// ---- TbsSkinButton --------------------------------------------------------------------------------------------------
TbsSkinButton::TbsSkinButton(TComponent* AOwner)
    : TbsButtonControl(AOwner), FGlowLayer(std::make_unique<TbsLayerGlow>()) {
    FSkinDataName = L"button";
    FDefaultWidth = 75;
    FDefaultHeight = 25;
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    // The button makes its clicks itself (press, release, keys); the library's click on release would repeat them.
    TControlStyle style = ControlStyle();
    style.Exclude(csClickEvents);
    SetControlStyle(style);
}

TbsSkinButton::~TbsSkinButton() {
    FImagesMenu.Release(this);
}

void TbsSkinButton::SetGlowLayer(std::unique_ptr<IbsGlowLayer> Value) {
    FGlowLayer = std::move(Value);
}

// ---- Properties -----------------------------------------------------------------------------------------------------
void TbsSkinButton::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TbsSkinButton::SetCheckedMode(bool Value) {
    FCheckedMode = Value;
    // Checked mode is stored as group index -1. Because that index is nonzero, SetGroupIndex also
    // makes the button unfocusable. Leaving checked mode resets only -1 back to 0 and leaves a
    // real group index alone.
    if (Value)
        SetGroupIndex(-1);
    else if (FGroupIndex == -1)
        SetGroupIndex(0);
}

void TbsSkinButton::SetCanFocused(bool Value) {
    FCanFocused = Value;
    SetTabStop(Value);
}

void TbsSkinButton::SetGroupIndex(int Value) {
    FGroupIndex = Value;
    // Any group turns focusing off, but going back to 0 does not turn it back on, so CanFocused
    // has to be set again by the caller.
    if (Value != 0)
        SetCanFocused(false);
}

void TbsSkinButton::SetShellImage(bool Value) {
    FShellImage = Value;
    Invalidate();
}

void TbsSkinButton::SetSkinImagesMenu(IbsImagesMenu* Value) {
    FImagesMenu.Set(this, Value, [this] { Invalidate(); });
    Invalidate();
}

void TbsSkinButton::SetUseImagesMenuImage(bool Value) {
    FUseImagesMenuImage = Value;
    Invalidate();
}

void TbsSkinButton::SetUseImagesMenuCaption(bool Value) {
    FUseImagesMenuCaption = Value;
    Invalidate();
}

void TbsSkinButton::SetDownState(bool Value) {
    FDownState = Value;
    Invalidate();
}

void TbsSkinButton::SetDefault(bool Value) {
    FDefault = Value;
    if (!HandleAllocated() || !FCanFocused)
        return;
    // The default role is recomputed through the CM_FOCUSCHANGED branch of WndProc, using the
    // control that is focused now, so FActive and the hot look follow the new setting.
    if (TCustomForm* form = GetParentForm(this))
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TbsSkinButton::SetDown(bool Value) {
    SetDownLook(Value);
    Invalidate();
    ReleaseGroup(this, Parent());
}

// ---- The skin entry -------------------------------------------------------------------------------------------------
void TbsSkinButton::ReadOwnFields(const TbsDataSkinButtonControl& E) {
    FocusedSkinRect = E.FocusedSkinRect;
    ShowFocus = E.ShowFocus;
    GlowLayerPictureIndex = E.GlowLayerPictureIndex;
    GlowLayerMaskPictureIndex = E.GlowLayerMaskPictureIndex;
    GlowLayerOffsetLeft = E.GlowLayerOffsetLeft;
    GlowLayerOffsetRight = E.GlowLayerOffsetRight;
    GlowLayerOffsetTop = E.GlowLayerOffsetTop;
    GlowLayerOffsetBottom = E.GlowLayerOffsetBottom;
    GlowLayerShowOffsetX = E.GlowLayerShowOffsetX;
    GlowLayerShowOffsetY = E.GlowLayerShowOffsetY;
    GlowLayerAlphaBlendValue = E.GlowLayerAlphaBlendValue;
}

void TbsSkinButton::SetControlRegion() {
    // Without the skin's size rule the mask would not fit the stretched picture.
    if (!FUseSkinSize) {
        // The mask is put back afterwards, so turning the skin size on later still has it.
        TBitmap* keep = MaskPicture;
        MaskPicture = nullptr;
        TbsSkinCustomControl::SetControlRegion();
        MaskPicture = keep;
        return;
    }
    TbsSkinCustomControl::SetControlRegion();
}

void TbsSkinButton::BeforeChangeSkinData() {
    if (FGlowLayer && FGlowLayer->IsVisible())
        FGlowLayer->Hide();
    TbsSkinCustomControl::BeforeChangeSkinData();
}

void TbsSkinButton::ChangeSkinData() {
    // A running fade or animation would mix pictures of the old entry. The factor restarts at 0
    // and is set to 1 after the reload only when the button is lit, so the hot picture shows at
    // once.
    StopMorph();
    StopAnimate();
    FMorph.Kf = 0;
    TbsSkinCustomControl::ChangeSkinData();
    if (EnableMorphing() && FIndex != -1 && (IsFocused() || FMouseIn))
        FMorph.Kf = 1;
    // BeforeChangeSkinData hid the glow; it is shown again for the new entry when the pointer is
    // still over the button.
    if (FMouseIn && HandleAllocated())
        PostMessageW(Handle(), WM_SHOWLAYER, 0, 0);
}

void TbsSkinButton::CheckParentBackground() {
    // Only the transparent idle look copies the parent's image, so it is the only look that goes
    // stale when the parent's background changes.
    if (FTransparent && !FDown && !FMouseIn)
        Invalidate();
}

bool TbsSkinButton::IsFocused() {
    return FCanFocused && HandleAllocated() && Focused();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
int TbsSkinButton::GetGlyphNum(bool ADown, bool AMouseIn) const {
    // Enabled() is not const, hence the cast.
    return ButtonGlyphNumber(ADown, AMouseIn, const_cast<TbsSkinButton*>(this)->Enabled(), FNumGlyphs);
}

TColor TbsSkinButton::PrepareFont(TCanvas* C, bool ADown, bool AMouseIn, bool PressedPicture) {
    TbsButtonFont in =
        ButtonFontOf(DefaultFont(), FSD, SkinLookAvailable(), FUseSkinFont, FUseSkinFontColor, Enabled());
    in.TransparentIdle = FTransparent;
    return ApplyButtonFont(C, in, ADown, AMouseIn, PressedPicture);
}

void TbsSkinButton::DrawContent(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn) {
    if (SkinLookAvailable() && ShowFocus && HandleAllocated() && Focused()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(FSD ? static_cast<TColor>(FSD->SkinColors()->cBtnFace) : TColor(clBtnFace));
        DrawSkinFocusRect(C, R);
    }
    TbsButtonContent b;
    if (!ContentOf(C, R, ADown, AMouseIn, Caption(), b))
        return;
    b.Images = FImageList;
    b.ShellImage = FShellImage;
    b.Glyph = FGlyph->Empty() ? nullptr : FGlyph.get();
    b.NumGlyphs = FNumGlyphs;
    b.GlyphNum = GetGlyphNum(ADown, AMouseIn);
    DrawButtonContent(C, R, b);
}

void TbsSkinButton::DefaultArea(TCanvas* C, const TRect& R, int Kind) {
    DrawButtonArea(C, R, Kind, clBtnShadow, false);
}

void TbsSkinButton::CreateControlDefaultImage(TBitmap* B) {
    const TRect r{0, 0, B->Width(), B->Height()};
    // This is the same pressed rule as in PaintSkinLook: down with the pointer over it, down and
    // focused without a mouse press (a held space key), or down in a group, where it stays down.
    // Kind 2 is pressed, 1 hot and 0 plain.
    const bool pressed = FDown && (FMouseIn || (IsFocused() && !FMouseDown) || FGroupIndex != 0);
    DefaultArea(B->Canvas(), r, pressed || FDownState ? 2 : (FMouseIn || IsFocused()) ? 1 : 0);
    // No skin rectangle was drawn, so no last rectangle is kept.
    FLastRect = {};
    PrepareFont(B->Canvas(), FDown, FMouseIn, false);
    DrawContent(B->Canvas(), r, FDown, FMouseIn);
}

void TbsSkinButton::CreateSizedButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    const int w = Width(), h = Height();
    // Down or hot buttons always get their picture. A transparent idle button shows the parent's
    // image under its content instead.
    if (ADown || AMouseIn || !FTransparent) {
        TbsControlGeometry g = G;
        g.SkinRect = R;
        CreateSkinControlImage(B, Picture, g, w, h, false);
    } else {
        GetParentImage(this, B->Canvas());
    }
    // The pressed picture's font applies only while the button is both down and under the pointer.
    PrepareFont(B->Canvas(), ADown, AMouseIn, ADown && AMouseIn);
    DrawContent(B->Canvas(), G.NewClRect, ADown, AMouseIn);
}

void TbsSkinButton::CreateStrechButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    const int w = B->Width(), h = B->Height();
    if (ADown || AMouseIn || !FTransparent) {
        if (RectInPicture(R, Picture)) {
            // rmFixed stretches the whole rectangle, and rmWidth and rmHeight stretch around the
            // client rectangle. Any other mode leaves B as it came.
            if (G.ResizeMode == rmFixed) {
                SetStretchBltMode(B->Canvas()->Handle(), COLORONCOLOR);
                StretchBlt(B->Canvas()->Handle(), 0, 0, w, h, Picture->Canvas()->Handle(), R.Left, R.Top, R.Width(),
                           R.Height(), SRCCOPY);
            } else if (G.ResizeMode == rmWidth || G.ResizeMode == rmHeight) {
                TBitmap out;
                out.SetSize(w, h);
                CreateStretchImage(&out, Picture, R, G.ClRect, true);
                B->Canvas()->Draw(0, 0, &out);
            }
        }
    } else {
        GetParentImage(this, B->Canvas());
    }
    TRect text = G.ClRect;
    // The text area grows by as much as the button exceeds the skin rectangle. A skin rectangle 75
    // wide, a button 120 wide and a client Right of 70 give Right 115.
    text.Right += w - R.Width();
    text.Bottom += h - R.Height();
    PrepareFont(B->Canvas(), ADown, AMouseIn, ADown && AMouseIn);
    DrawContent(B->Canvas(), text, ADown, AMouseIn);
}

void TbsSkinButton::PaintSkinLook() {
    const int w = Width(), h = Height();
    TBitmap b(w, h);
    const bool focused = IsFocused();
    // While the fade runs, both full images are built and mixed by Kf (0 normal, 1 hot), and no
    // single skin rectangle is recorded.
    if (EnableMorphing() && FMorph.Kf > 0 && FMorph.Kf < 1 && Enabled()) {
        TBitmap normal(w, h), hot(w, h);
        CreateButtonImage(&normal, G.SkinRect, false, false);
        CreateButtonImage(&hot, ActiveSkinRect, false, true);
        BlendMorph(&normal, &hot, MorphKind, FMorph.Kf, b.Canvas()->Handle());
        FLastRect = {};
    } else {
        TRect r;
        bool down = false, hotLook = false;
        if (!Enabled() && !DisabledSkinRect.IsEmpty()) {
            r = DisabledSkinRect;
        } else if (FDownState || (FDown && (FMouseIn || (focused && !FMouseDown) || FGroupIndex != 0))) {
            r = DownSkinRect;
            down = hotLook = true;
        } else if (focused && !FocusedSkinRect.IsEmpty() && !FAnimateTimer) {
            r = FocusedSkinRect;
            hotLook = true;
        } else if (focused || FMouseIn || (EnableMorphing() && FMorph.Kf == 1)) {
            r = ActiveSkinRect;
            hotLook = true;
        } else {
            r = G.SkinRect;
        }
        FLastRect = r;
        CreateButtonImage(&b, r, down, hotLook);
    }
    Canvas()->Draw(0, 0, &b);
}

void TbsSkinButton::DrawMenuMarker(TCanvas* C, const TRect& R, bool AActive, bool ADown) {
    TRect src;
    // The flat marker is used only by a transparent idle button and only when the entry has one.
    if (FTransparent && !AActive && !ADown && !MenuMarkerFlatRect.IsEmpty())
        src = MenuMarkerFlatRect;
    else if (ADown)
        src = MenuMarkerDownRect;
    else if (AActive)
        src = MenuMarkerActiveRect;
    else
        src = MenuMarkerRect;
    if (!RectInPicture(src, Picture))
        return;
    TBitmap m(src.Width(), src.Height());
    m.Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, Picture->Canvas(), src);
    m.SetTransparentColor(MenuMarkerTransparentColor);
    m.SetTransparent(true);
    // The marker is centred. An R 20 wide with a marker 8 wide draws it 6 pixels in.
    C->Draw(R.Left + (R.Width() - src.Width()) / 2, R.Top + (R.Height() - src.Height()) / 2, &m);
}

// ---- Fade, animation, repeat ----------------------------------------------------------------------------------------
void TbsSkinButton::ReDrawControl() {
    // With morphing and a skin entry, the fade advances through DoMorph; otherwise the button just
    // repaints.
    FMorph.Redraw(EnableMorphing() && FIndex != -1, [this] { DoMorph(); }, [this] { Invalidate(); });
}

void TbsSkinButton::DoMorph() {
    const bool lit = FMouseIn || IsFocused();
    if (FStopAnimate && IsFocused()) {
        // The form is fading in: the focused look shows at once.
        FStopAnimate = false;
        StopAnimate();
        FMorph.Settle(true);
        Invalidate();
        return;
    }
    // Tick returns true only when the factor moved, so a settled fade causes no repaint.
    if (FMorph.Tick(FIndex != -1 && EnableMorphing(), lit))
        Invalidate();
}

void TbsSkinButton::StopAnimateForFadeIn() {
    FStopAnimate = true;
}

void TbsSkinButton::RefreshButton() {
    ClearPress();
    StopAnimate();
    Invalidate();
}

// ---- Click and mouse ------------------------------------------------------------------------------------------------
void TbsSkinButton::ButtonClick() {
    // Only a focusable button sets the form's modal result; it is set before OnClick runs.
    if (FCanFocused)
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    // OnClick, or without one the linked action.
    TbsSkinCustomControl::Click();
}

void TbsSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // A running frame animation would paint over the pressed look.
        if (FAnimateTimer)
            StopAnimate();
        PressStart();
    }
    TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TbsSkinButton::MouseMove(TShiftState Shift, int X, int Y) {
    // While the left button is held, the pointer's enter and leave are produced from the window
    // under the cursor, so the pressed look follows the pointer in and out of the button.
    if (FMouseDown && HandleAllocated()) {
        const HWND under = ControlSeam().WindowUnderCursor();
        if (under != Handle() && FMouseIn)
            Perform(CM_MOUSELEAVE);
        else if (under == Handle() && !FMouseIn)
            Perform(CM_MOUSEENTER);
    }
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
}

void TbsSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FMouseDown)
        PressEnd(FMouseIn);
    if (HandleAllocated() && Showing())
        TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TbsSkinButton::CancelPress() {
    // Whether a press was running is read before the fields below clear it.
    const bool pressed = FMouseDown || FRepeatTimer;
    FMouseDown = false;
    FStopMouseUp = false;
    StopRepeat();
    if (HandleAllocated() && GetCapture() == Handle())
        ReleaseCapture();
    // Only an ungrouped button pops back up; a grouped one stays down.
    if (pressed && FGroupIndex == 0 && FDown) {
        FDown = false;
        Invalidate();
    }
}

bool TbsSkinButton::LookFollowsMouse() {
    // A grouped button that is down keeps its pressed look. An ungrouped focused button already
    // looks hot, unless it is down and shows the pointer's press.
    if (FGroupIndex != 0)
        return !FDown;
    return !IsFocused() || FDown;
}

void TbsSkinButton::DoMouseEnter() {
    FMouseIn = true;
    if (LookFollowsMouse())
        LightUp();
    RepeatOnEnter();
    if (HandleAllocated())
        PostMessageW(Handle(), WM_SHOWLAYER, 0, 0);
}

void TbsSkinButton::DoMouseLeave() {
    const bool was = FMouseIn;
    // The active default button that is not focused keeps its hot look when the pointer leaves.
    if (!(FCanFocused && FDefault && FActive && !IsFocused()))
        FMouseIn = false;
    if (LookFollowsMouse()) {
        // The leave animation runs only when the hot state really changed.
        if (was != FMouseIn && HasAnimationFrames())
            StartAnimate(false);
        ReDrawControl();
    }
    RepeatOnLeave();
    if (HandleAllocated())
        PostMessageW(Handle(), WM_HIDELAYER, 0, 0);
}

// ---- Glow -----------------------------------------------------------------------------------------------------------
bool TbsSkinButton::GlowAvailable() const {
    return FGlowLayer && FSD && !FSD->Empty && FIndex != -1 && CheckW2KWXP() &&
           (FSD->ShowButtonGlowFrames || FAlwaysShowLayeredFrame) && GlowLayerPictureIndex != -1;
}

bool TbsSkinButton::GlowImages(TBitmap& Image, TBitmap& Mask) {
    TBitmap* pic = SkinPictureAt(FSD, GlowLayerPictureIndex);
    TBitmap* mask = SkinPictureAt(FSD, GlowLayerMaskPictureIndex);
    if (!pic || !mask || pic->Empty() || mask->Empty())
        return false;
    const TRect whole{0, 0, pic->Width(), pic->Height()};
    const TRect wholeMask{0, 0, mask->Width(), mask->Height()};
    // The glow grows with the button. A skin rectangle 75 wide, a button 120 wide and a glow 95
    // wide give dw 45 and a glow 140 wide.
    const int dw = Width() - G.SkinRect.Width(), dh = Height() - G.SkinRect.Height();
    switch (G.ResizeMode) {
        case rmFixed:
            Image.Assign(pic);
            Mask.Assign(mask);
            return true;
        case rmWidth:
            if (!FUseSkinSize)
                return false;
            CreateHSkinImage(GlowLayerOffsetLeft, GlowLayerOffsetRight, &Image, pic, whole, whole.Width() + dw,
                             whole.Height(), false);
            CreateHSkinImage(GlowLayerOffsetLeft, GlowLayerOffsetRight, &Mask, mask, wholeMask,
                             wholeMask.Width() + dw, wholeMask.Height(), false);
            return true;
        case rmBoth: {
            Image.SetSize(whole.Width() + dw, whole.Height() + dh);
            Mask.SetSize(wholeMask.Width() + dw, wholeMask.Height() + dh);
            const TRect in{GlowLayerOffsetLeft, GlowLayerOffsetTop, whole.Width() - GlowLayerOffsetRight,
                           whole.Height() - GlowLayerOffsetBottom};
            const TRect inMask{GlowLayerOffsetLeft, GlowLayerOffsetTop, wholeMask.Width() - GlowLayerOffsetRight,
                               wholeMask.Height() - GlowLayerOffsetBottom};
            CreateStretchImage(&Image, pic, whole, in, true);
            CreateStretchImage(&Mask, mask, wholeMask, inMask, true);
            return true;
        }
        default:
            return false;
    }
}

void TbsSkinButton::ShowLayer() {
    GetSkinData();
    if (!GlowAvailable() || !HandleAllocated())
        return;
    TCustomForm* form = GetParentForm(this);
    // The glow is topmost exactly when the form stays on top, so it is not covered by its own
    // form.
    FGlowLayer->SetTopMost(form && form->FormStyle() == fsStayOnTop);
    TBitmap image, mask;
    if (!GlowImages(image, mask))
        return;
    const TPoint p = ClientToScreen({0, 0});
    // The show offsets move the glow up and left of the button's client origin.
    FGlowLayer->Show(p.X - GlowLayerShowOffsetX, p.Y - GlowLayerShowOffsetY, &image, &mask,
                     GlowLayerAlphaBlendValue);
}

void TbsSkinButton::HideLayer() {
    GetSkinData();
    if (!GlowAvailable())
        return;
    // These are the modes for which GlowImages can return an image; in any other mode no glow was
    // shown.
    const bool mode = G.ResizeMode == rmFixed || G.ResizeMode == rmBoth || (G.ResizeMode == rmWidth && FUseSkinSize);
    if (mode && FGlowLayer->IsVisible())
        FGlowLayer->Hide();
}

// ---- Messages -------------------------------------------------------------------------------------------------------
void TbsSkinButton::CreateWnd() {
    TbsSkinCustomControl::CreateWnd();
    // A default button starts as the one that Enter clicks.
    FActive = FDefault;
}

void TbsSkinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TbsButtonControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Forget returns true only when the removed component was this button's images menu.
    if (FImagesMenu.Forget(AComponent))
        ImagesMenuGone();
}

void TbsSkinButton::ImagesMenuGone() {
    if (!ComponentState().Contains(csDestroying))
        Invalidate();
}

void TbsSkinButton::WndProc(TMessage& Message) {
    // Key handling and taking the focus on a click apply only to focusable buttons.
    if (FCanFocused) {
        switch (Message.Msg) {
            case WM_KEYDOWN:
                // Space shows the press, and in repeat mode also clicks at once. The release
                // clicks in all cases. Enter clicks on the key press.
                if (Message.WParam == VK_SPACE && FSpaceSupport) {
                    if (FAnimateTimer)
                        StopAnimate();
                    SetDown(true);
                    if (FRepeatMode)
                        ButtonClick();
                } else if (Message.WParam == VK_RETURN && FSpaceSupport) {
                    ButtonClick();
                }
                break;
            case WM_KEYUP:
                if (Message.WParam == VK_SPACE) {
                    SetDown(false);
                    ButtonClick();
                }
                break;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // When TakeFocusForClick refuses, the button press is swallowed and the base class
                // never sees it.
                if (!TakeFocusForClick(this, FClicksDisabled))
                    return;
                break;
            default:
                break;
        }
    }
    switch (Message.Msg) {
        case WM_SHOWLAYER:
            ShowLayer();
            return;
        case WM_HIDELAYER:
            HideLayer();
            return;
        case BM_CLICK:
            ButtonClick();
            return;
        case BM_GETCHECK:
            Message.Result = FDown ? BST_CHECKED : BST_UNCHECKED;
            return;
        case BM_SETCHECK:
            // Only BST_CHECKED sets the button down; any other value releases it.
            SetDown(Message.WParam == BST_CHECKED);
            return;
        case WM_SETTEXT:
            // The base class stores the new caption first, so the repaint draws it.
            TbsSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        case CM_CANCELMODE:
            CancelPress();
            break;
        case CM_DIALOGKEY: {
            const WORD key = static_cast<WORD>(Message.WParam);
            // Result 1 tells the form the key was used, so Enter clicks only the active default
            // button and goes no further.
            if (key == VK_RETURN && FActive && Enabled()) {
                ButtonClick();
                Message.Result = 1;
                return;
            }
            // Escape clicks a focusable cancel button, but not while Shift is held.
            if (key == VK_ESCAPE && FCancel && FCanFocused && !GetShiftState().Contains(ssShift) && CanFocus()) {
                ButtonClick();
                Message.Result = 1;
                return;
            }
            break;
        }
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus() && FCanFocused) {
                SetFocus();
                ButtonClick();
                Message.Result = 1;
                return;
            }
            break;
        case CM_FOCUSCHANGED: {
            auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
            const bool senderIsButton = dynamic_cast<TbsSkinButton*>(sender) != nullptr;
            // When a skin button takes the focus, only that button is active; any other focus
            // makes the default button active.
            FActive = senderIsButton ? sender == this : FDefault;
            if (FCanFocused && FDefault) {
                // The default button loses its hot look while another skin button has the focus
                // and gets it back when the focus moves to any other control.
                if (senderIsButton && sender != this && FMouseIn) {
                    FMouseIn = false;
                    ReDrawControl();
                } else if (!senderIsButton && !FMouseIn) {
                    FMouseIn = true;
                    if (EnableMorphing())
                        FMorph.Kf = 1;
                    Invalidate();
                }
            }
            break;
        }
        case WM_SETFOCUS:
            TbsSkinCustomControl::WndProc(Message);
            // A forced pressed look is not disturbed by focus changes.
            if (FCanFocused && !FDownState) {
                if (HasAnimationFrames())
                    StartAnimate(true);
                ReDrawControl();
            }
            return;
        case WM_KILLFOCUS:
            StopRepeat();
            // An ungrouped button that is down pops up when it loses the focus.
            if (FGroupIndex == 0 && FDown)
                FDown = false;
            TbsSkinCustomControl::WndProc(Message);
            if (FCanFocused && !FDownState) {
                if (HasAnimationFrames())
                    StartAnimate(false);
                if (EnableMorphing() && FIndex != -1)
                    StartMorph();
                else
                    Invalidate();
            }
            return;
        case CM_ENABLEDCHANGED:
            EnabledChanged();
            break;
        case CM_TEXTCHANGED:
            Invalidate();
            break;
        case CM_MOUSEENTER:
            DoMouseEnter();
            break;
        case CM_MOUSELEAVE:
            DoMouseLeave();
            break;
        case WM_ERASEBKGND:
            // Outside WM_PAINT the whole button is painted into the given DC. Result 1 reports the
            // background as erased, so no separate fill comes before the paint.
            if (!FromWMPaint && Message.WParam)
                PaintTo(reinterpret_cast<HDC>(Message.WParam), 0, 0);
            Message.Result = 1;
            return;
        case CN_COMMAND:
            // With clicks disabled, the command notification is dropped before the base class can
            // act on it.
            if (FClicksDisabled)
                return;
            break;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}
