// TbsSkinSpeedButton: a windowless skinned button for tool bars and compact command rows. It draws one of its
// entry's state pictures (normal, hot, pressed, disabled) with a caption and a glyph or image-list image, can be flat
// (the parent's background shows until the pointer comes over it), latches alone or in a group, repeats its click
// while held, fades between the normal and the hot picture or plays the entry's animation frames. A parent that lends
// image lists (the skinned tool bar, IbsToolImages) gives its images to buttons without a glyph.
//
// Time and timers come from the control seam. GUI thread only.
// Index: IbsToolImages, TbsSkinSpeedButton.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "skin/controls/ButtonControl.h"
#include "skin/controls/GraphicSkinControl.h"
#include "skin/controls/SkinButton.h"
#include "skin/core/SkinTypes.h"
#include "skin/system/ControlSeam.h"

class TbsDataSkinButtonControl;

// A parent that lends its image lists to the speed buttons on it (nullptr: it has none of that kind).
class IbsToolImages {
  public:
    virtual ~IbsToolImages() = default;
    virtual TCustomImageList* ToolImages() const = 0;
    virtual TCustomImageList* ToolHotImages() const = 0;
    virtual TCustomImageList* ToolDisabledImages() const = 0;
};

extern template class TbsButtonControl<TbsGraphicSkinCustomControl>;

class TbsSkinSpeedButton : public TbsButtonControl<TbsGraphicSkinCustomControl> {
  public:
    explicit TbsSkinSpeedButton(TComponent* AOwner);

    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    int WidthWithCaption() const { return FWidthWithCaption; }
    void SetWidthWithCaption(int Value) { FWidthWithCaption = Value; }
    int WidthWithoutCaption() const { return FWidthWithoutCaption; }
    void SetWidthWithoutCaption(int Value) { FWidthWithoutCaption = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    void SetTransparent(bool Value);
    // Transparent without a repaint.
    virtual void SetTempTransparent(bool Value);
    void SetDown(bool Value) override;
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    void SetCheckedMode(bool Value);

    void ButtonClick() override;
    void RefreshButton();
    // After the form is built: a flat transparent button that starts down shows its pressed picture.
    void Loaded();
    void ChangeSkinData() override;
    void WndProc(TMessage& Message) override;

  protected:
    void CreateStrechButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) override;
    void CreateSizedButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) override;
    void ReadOwnFields(const TbsDataSkinButtonControl& E) override;
    void CreateControlDefaultImage(TBitmap* B) override;
    // An idle transparent button without the skin's look shows only its content.
    void PaintBuiltIn() override;
    void PaintSkinLook() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    // Font and text colour for a picture in state (ADown, AMouseIn); PressedPicture: the pressed picture is drawn.
    TColor PrepareFont(TCanvas* C, bool ADown, bool AMouseIn, bool PressedPicture);
    // The font switches of this button for the shared look.
    TbsButtonFont FontInput();
    // OnPaint, then the content (images menu image, lent tool bar image, image-list image or glyph, caption) in R.
    void DrawContent(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn);
    // The built-in frame and fill: 0 idle, 1 hot, 2 pressed; idle flat without a frame.
    void DefaultArea(TCanvas* C, const TRect& R, int Kind) const;
    // An idle transparent button: only the content, straight onto the canvas.
    void PaintContentOnly(const TRect& R);
    int GetGlyphNum(bool ADown, bool AMouseIn);
    bool Pressed() const { return FDown && ((FMouseIn && FGroupIndex == 0) || FGroupIndex != 0); }
    void DoMorph() override;
    // A flat button has no hover animation.
    void StartAnimate(bool AInc) override;
    void ReDrawControl() override;

    bool FStopDraw = false;
    bool FMenuTracked = false;

  private:
    bool FShowCaption = true;
    int FWidthWithCaption = 0, FWidthWithoutCaption = 0;
    bool FFlat = false;
};
