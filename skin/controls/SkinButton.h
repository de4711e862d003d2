// TbsSkinButton: the skinned push button. It draws one of its entry's state pictures (normal, hot, pressed, focused,
// disabled) with a caption and a glyph or image-list image on top, and adds to the plain button a toggle (check)
// mode, groups of buttons that release each other, auto-repeat while held, the form's default and cancel roles, a
// modal result, a hover animation of frames from the skin picture, a fade between the normal and the hot picture and
// a translucent glow frame around it while hot. From outside it answers BM_CLICK, BM_GETCHECK and BM_SETCHECK like
// the system's button, and takes WM_SETTEXT as its caption.
//
// Time and timers come from the control seam. The glow goes through IbsGlowLayer (the layer manager in the
// program) and the images menu through IbsImagesMenu (ImagesMenuLink.h), so tests put recording doubles in their
// place. GUI thread only.
// Index: IbsGlowLayer, TbsLayerGlow, TbsSkinButton.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "skin/controls/ButtonControl.h"
#include "skin/controls/ImagesMenuLink.h"
#include "skin/controls/SkinControl.h"
#include "skin/core/SkinMessages.h"
#include "skin/core/SkinTypes.h"
#include "skin/form/SkinnedControl.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/system/ControlSeam.h"

class TbsLayerManager;

// The translucent window that shows a button's glow frame.
class IbsGlowLayer {
  public:
    virtual ~IbsGlowLayer() = default;
    // Image at screen point (X, Y) with the alpha of Mask, faded in up to Alpha (0..255).
    virtual void Show(int X, int Y, TBitmap* Image, TBitmap* Mask, int Alpha) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetTopMost(bool Value) = 0;
};

// The glow through the skin engine's layer manager (owned).
class TbsLayerGlow : public IbsGlowLayer {
  public:
    TbsLayerGlow();
    ~TbsLayerGlow() override;
    void Show(int X, int Y, TBitmap* Image, TBitmap* Mask, int Alpha) override;
    void Hide() override;
    bool IsVisible() const override;
    void SetTopMost(bool Value) override;

  private:
    std::unique_ptr<TbsLayerManager> FManager;
};

extern template class TbsButtonControl<TbsSkinCustomControl>;

// The form's fade-in tells the control about to take the focus to show its focused look at once.
class TbsSkinButton : public TbsButtonControl<TbsSkinCustomControl>, public IbsFadeInControl {
  public:
    explicit TbsSkinButton(TComponent* AOwner);
    ~TbsSkinButton() override;

    void SetTransparent(bool Value);
    void SetCheckedMode(bool Value);
    bool AlwaysShowLayeredFrame() const { return FAlwaysShowLayeredFrame; }
    void SetAlwaysShowLayeredFrame(bool Value) { FAlwaysShowLayeredFrame = Value; }
    bool CanFocused() const { return FCanFocused; }
    void SetCanFocused(bool Value);
    void SetDown(bool Value) override;
    void SetGroupIndex(int Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // The shell's image list whose glyph is drawn as the list holds it (its own size, no blending colours).
    bool ShellImage() const { return FShellImage; }
    void SetShellImage(bool Value);
    IbsImagesMenu* SkinImagesMenu() const { return FImagesMenu.Get(); }
    void SetSkinImagesMenu(IbsImagesMenu* Value);
    bool UseImagesMenuImage() const { return FUseImagesMenuImage; }
    void SetUseImagesMenuImage(bool Value);
    bool UseImagesMenuCaption() const { return FUseImagesMenuCaption; }
    void SetUseImagesMenuCaption(bool Value);
    // Forced pressed look (a button whose drop-down is open).
    bool DownState() const { return FDownState; }
    void SetDownState(bool Value);

    // Replaces the glow window (tests record it); the button owns it.
    void SetGlowLayer(std::unique_ptr<IbsGlowLayer> Value);
    IbsGlowLayer* GlowLayer() const { return FGlowLayer.get(); }

    // The click: the form's modal result (when focusable), then OnClick, or without one the linked action.
    void ButtonClick() override;
    void RefreshButton();
    void ShowLayer();
    void HideLayer();
    // The drop-down marker of the entry in R (hot / down pictures).
    void DrawMenuMarker(TCanvas* C, const TRect& R, bool AActive, bool ADown);

    // State as read by tests and the form: hot, the fade running.
    bool ActiveDefault() const { return FActive; }
    bool Morphing() const { return FMorph.Running(); }

    // IbsFadeInControl: the form fades in with this control active.
    void StopAnimateForFadeIn() override;

    void ChangeSkinData() override;
    void BeforeChangeSkinData() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;

  protected:
    void CreateStrechButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) override;
    void CreateSizedButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) override;
    void ReadOwnFields(const TbsDataSkinButtonControl& E) override;
    void CheckParentBackground() override;
    void SetControlRegion() override;
    void CreateControlDefaultImage(TBitmap* B) override;
    void PaintSkinLook() override;
    void CreateWnd() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Font and text colour of an image in state (ADown, AMouseIn) on C.
    TColor PrepareFont(TCanvas* C, bool ADown, bool AMouseIn, bool PressedPicture);
    // Focus rectangle, OnPaint and the content (images menu image, image-list image or glyph, caption) in R.
    void DrawContent(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn);
    // The images menu went away (the reference is already cleared).
    virtual void ImagesMenuGone();
    // The built-in look's frame and fill of one area.
    static void DefaultArea(TCanvas* C, const TRect& R, int Kind);  // 0 plain, 1 hot, 2 pressed
    int GetGlyphNum(bool ADown, bool AMouseIn) const;
    bool IsFocused();
    void DoMorph() override;
    void ReDrawControl() override;
    // Ends a press: capture, repeat and the pressed look.
    void CancelPress();
    // The look must change at enter / leave (grouped: not down; ungrouped: not focused, or down).
    bool LookFollowsMouse();
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    // The entry's fields the speed button has not (the rest: TbsButtonLook).
    TRect FocusedSkinRect{};
    bool ShowFocus = false;
    int GlowLayerPictureIndex = -1, GlowLayerMaskPictureIndex = -1;
    int GlowLayerOffsetLeft = 0, GlowLayerOffsetRight = 0, GlowLayerOffsetTop = 0, GlowLayerOffsetBottom = 0;
    int GlowLayerShowOffsetX = 0, GlowLayerShowOffsetY = 0, GlowLayerAlphaBlendValue = 255;

    bool FActive = false;
    bool FDownState = false;
    bool FClicksDisabled = false;
    bool FSpaceSupport = true;
    bool FStopAnimate = false;

  private:
    bool GlowAvailable() const;
    // The glow picture and mask for the button's size; false when nothing is to show.
    bool GlowImages(TBitmap& Image, TBitmap& Mask);

    bool FAlwaysShowLayeredFrame = false;
    bool FCanFocused = true;
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
    bool FShellImage = false;
    std::unique_ptr<IbsGlowLayer> FGlowLayer;
};
