/*
 * Shared push-button and speed-button behaviour, compiled once for each control base. Every paint
 * starts with GetSkinData, which copies the button entry's fields and may swap the current
 * animation frame into the normal or hot rectangle. Paint then chooses the built-in look or the
 * skinned one. Press and hover helpers drive the fade (FMorph) and the frame animation, and both
 * run on timers whose callbacks capture this. Derived buttons supply the image builders,
 * PaintSkinLook, ReDrawControl and DoMorph.
 */
#include "skin/controls/ButtonControl.h"

#include <algorithm>

#include "skin/controls/ControlSkinning.h"
#include "skin/controls/GraphicSkinControl.h"
#include "skin/controls/SkinControl.h"
#include "skin/core/SkinData.h"

template <class TControlBase>
TbsButtonControl<TControlBase>::TbsButtonControl(TComponent* AOwner)
    : TControlBase(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

template <class TControlBase>
TbsButtonControl<TControlBase>::~TbsButtonControl() {
    // Both timers' callbacks hold this, so they are stopped here, before the members they use are
    // destroyed.
    StopFrameAnimation();
    FMorph.Stop();
    FRepeatTimer.reset();
}

// ---- Properties -----------------------------------------------------------------------------------------------------
template <class TControlBase>
void TbsButtonControl<TControlBase>::SetGlyph(TBitmap* Value) {
    // A null source empties the glyph; the bitmap stays the same object for whoever holds Glyph().
    FGlyph->Assign(Value);
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetNumGlyphs(int Value) {
    // The strip is read as one to four pictures, so for example 0 becomes 1 and 7 becomes 4.
    FNumGlyphs = std::clamp(Value, 1, 4);
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetImageList(TCustomImageList* Value) {
    // The list is not owned; Notification below drops the pointer when the list is removed.
    SetBorrowed(this, FImageList, Value);
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetImageIndex(int Value) {
    FImageIndex = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetLayout(TbsButtonLayout Value) {
    FLayout = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetMargin(int Value) {
    // -1 is the lowest margin accepted; smaller values are ignored, with no repaint.
    if (Value < -1)
        return;
    FMargin = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetSpacing(int Value) {
    FSpacing = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetUseSkinSize(bool Value) {
    FUseSkinSize = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetUseSkinFontColor(bool Value) {
    FUseSkinFontColor = Value;
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::Notification(TComponent* AComponent, TOperation Operation) {
    TControlBase::Notification(AComponent, Operation);
    // The base handles the notification first; only removal of this exact list clears the pointer.
    if (Operation == opRemove && AComponent == FImageList)
        FImageList = nullptr;
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::ActionChange(TObject* Sender, bool CheckDefaults) {
    TControlBase::ActionChange(Sender, CheckDefaults);
    // Without a glyph the button shows the action's image from its list.
    TCustomImageList* images = nullptr;
    int index = -1;
    // ActionListImage succeeds only for an action whose list holds the index, so a button with a
    // glyph, or an action without a valid image, keeps its current list and index.
    if (FGlyph->Empty() && ActionListImage(Sender, images, index)) {
        SetImageList(images);
        SetImageIndex(index);
    }
}

// ---- The skin entry -------------------------------------------------------------------------------------------------
template <class TControlBase>
TbsDataSkinButtonControl* TbsButtonControl<TControlBase>::ButtonEntry() const {
    return dynamic_cast<TbsDataSkinButtonControl*>(this->Entry());
}

template <class TControlBase>
bool TbsButtonControl<TControlBase>::SkinLookAvailable() const {
    return TControlBase::SkinLookAvailable() && ButtonEntry() != nullptr;
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::GetSkinData() {
    TControlBase::GetSkinData();
    // Without an entry the hot and animation rectangles are cleared, so HasAnimationFrames is
    // false and no frame is shown.
    if (this->FIndex == -1) {
        ActiveSkinRect = {};
        AnimateSkinRect = {};
        return;
    }
    auto* e = ButtonEntry();
    if (!e)
        return;
    // The order matters: ReadButtonEntry resets ActiveSkinRect, so the animation frame must be
    // applied last or it would be overwritten.
    ReadButtonEntry(*e, this->G.SkinRect);
    ReadOwnFields(*e);
    ShowAnimationFrame(HasAnimationFrames(), this->G.SkinRect);
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::CreateButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    // The picture is stretched only when the skin size is off and the entry does not resize both
    // ways; every other case composes it at the button's size.
    if (!FUseSkinSize && this->G.ResizeMode != rmBoth)
        CreateStrechButtonImage(B, R, ADown, AMouseIn);
    else
        CreateSizedButtonImage(B, R, ADown, AMouseIn);
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::CalcSize(int& W, int& H) {
    auto& g = this->G;
    if (!FUseSkinSize && SkinLookAvailable() && g.ResizeMode != rmBoth) {
        // The content rectangle grows by the size difference. For example, with ClRect
        // (4,4,76,20), an 80x24 skin picture and a 120x30 button, Right becomes 116 and Bottom
        // becomes 26.
        g.NewClRect = g.ClRect;
        g.NewClRect.Right += W - g.SkinRect.Width();
        g.NewClRect.Bottom += H - g.SkinRect.Height();
        return;
    }
    TControlBase::CalcSize(W, H);
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::Paint() {
    int w = this->Width(), h = this->Height();
    // A zero-sized button paints nothing and does not even read the skin.
    if (w < 1 || h < 1)
        return;
    // The skin data is reread on every paint, so entry changes and the current animation frame are
    // picked up.
    GetSkinData();
    if (!SkinLookAvailable()) {
        PaintBuiltIn();
        return;
    }
    // CalcSize works on local copies of the size; only the geometry it computes in G is used
    // afterwards.
    this->CalcSize(w, h);
    PaintSkinLook();
}

template <class TControlBase>
bool TbsButtonControl<TControlBase>::EnableMorphing() const {
    const TbsSkinData* sd = this->FSD;
    // Fading needs all of these: the entry's own morphing flag, a skin index, a button entry, and
    // skin data that is present, not empty and has effects on.
    return FEntryMorphing && this->FIndex != -1 && ButtonEntry() && sd && !sd->Empty && sd->EnableSkinEffects;
}

template <class TControlBase>
bool TbsButtonControl<TControlBase>::EnableAnimation() const {
    const TbsSkinData* sd = this->FSD;
    return sd && !sd->Empty && sd->EnableSkinEffects;
}

template <class TControlBase>
bool TbsButtonControl<TControlBase>::HasAnimationFrames() const {
    // No frames to step through when the count is 0 or less.
    return this->FIndex != -1 && EnableAnimation() && !AnimateSkinRect.IsEmpty() && FrameCount > 0;
}

// ---- Fade, animation, press -----------------------------------------------------------------------------------------
template <class TControlBase>
void TbsButtonControl<TControlBase>::StartMorph() {
    // The lambda captures this; the destructor stops FMorph so it is not called afterwards.
    FMorph.Start([this] { DoMorph(); });
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::StopMorph() {
    FMorph.Stop();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::StartAnimate(bool AInc) {
    StartFrameAnimation(AInc, [this] { DoAnimate(); });
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::StopAnimate() {
    StopFrameAnimation();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::DoAnimate() {
    StepFrameAnimation();
    this->Invalidate();
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::SetDownLook(bool Value) {
    FDown = Value;
    if (EnableMorphing()) {
        // Kf 1 is the full share of the hot picture. Pressing holds the fade there, and releasing
        // starts it from there; where it goes from there is up to DoMorph.
        FMorph.Kf = 1;
        if (Value)
            StopMorph();
        else
            StartMorph();
    }
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::LightUp() {
    // A pressed button jumps straight to full hot. Otherwise the frame animation runs forward, if
    // there are frames, and ReDrawControl handles the fade.
    if (FDown) {
        if (EnableMorphing())
            FMorph.Kf = 1;
        this->Invalidate();
    } else {
        if (HasAnimationFrames())
            StartAnimate(true);
        ReDrawControl();
    }
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::ClearPress() {
    FMouseIn = false;
    FDown = false;
    // Only the state is reset here; no repaint is requested.
    if (EnableMorphing())
        FMorph.Kf = 0;
}

template <class TControlBase>
void TbsButtonControl<TControlBase>::EnabledChanged() {
    if (EnableMorphing()) {
        // The fade is stopped before Kf is zeroed, so no later tick moves it off the normal
        // picture.
        StopMorph();
        FMorph.Kf = 0;
    }
    FMouseIn = false;
    this->Invalidate();
}

template <class TControlBase>
bool TbsButtonControl<TControlBase>::ContentOf(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn,
                                               const std::wstring& Caption, TbsButtonContent& B) {
    bool drawDefault = true;
    if (OnPaint)
        OnPaint(this, C, R, ADown, AMouseIn, drawDefault);
    if (!drawDefault)
        return false;
    B.Caption = Caption;
    B.Margin = FMargin;
    B.Spacing = FSpacing;
    B.Layout = FLayout;
    B.ImagesMenu = FImagesMenu.Get();
    B.UseImagesMenuImage = FUseImagesMenuImage;
    B.UseImagesMenuCaption = FUseImagesMenuCaption;
    B.ImageIndex = FImageIndex;
    B.Enabled = this->Enabled();
    // The pressed shift applies only while the button is held with the pointer over it.
    B.Shift = ADown && AMouseIn;
    return true;
}

// These are the only two instantiations; each control base gets the full template here.
template class TbsButtonControl<TbsSkinCustomControl>;
template class TbsButtonControl<TbsGraphicSkinCustomControl>;
