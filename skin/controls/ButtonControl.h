// What the push button (windowed) and the speed button (windowless) are alike as controls, on whichever control base
// (TControlBase) they stand: the button entry, the glyph, image list and layout of the content, the skin-size and
// font-colour switches, the fade between the normal and the hot picture and the hover animation, the action's image,
// and the common steps of a press, a hover and a reset. Each button keeps what differs: its look's states, its
// focus, flat and caption rules, and how it redraws (ReDrawControl). GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "classlib/ImgList.h"
#include "skin/controls/ButtonLook.h"
#include "skin/controls/ButtonPress.h"
#include "skin/controls/ControlMorph.h"
#include "skin/controls/ImagesMenuLink.h"

class TbsDataSkinButtonControl;

template <class TControlBase>
class TbsButtonControl : public TControlBase, public TbsButtonPress, protected TbsButtonLook {
  public:
    ~TbsButtonControl() override;

    using TPaintEvent = std::function<void(TObject* Sender, TCanvas* Cnvs, const TRect& R, bool ADown, bool AMouseIn,
                                           bool& DrawDefault)>;

    TBitmap* Glyph() { return FGlyph.get(); }
    // A copy of Value (null: no glyph).
    void SetGlyph(TBitmap* Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TCustomImageList* ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TbsButtonLayout Layout() const { return FLayout; }
    void SetLayout(TbsButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool Transparent() const { return FTransparent; }
    bool UseSkinSize() const { return FUseSkinSize; }
    void SetUseSkinSize(bool Value);
    bool UseSkinFontColor() const { return FUseSkinFontColor; }
    void SetUseSkinFontColor(bool Value);

    TPaintEvent OnPaint;

    // State as read by tests, the form and the tool bar: the fade share of the hot picture, the animation frame.
    double MorphKf() const { return FMorph.Kf; }
    int CurrentFrame() const { return FCurrentFrame; }
    bool Animating() const { return FAnimateTimer != nullptr; }
    // The skin rectangle the last paint drew from (empty: the built-in look or the content alone).
    TRect LastPaintedRect() const { return FLastRect; }

  protected:
    explicit TbsButtonControl(TComponent* AOwner);

    // The borrowed image list going away.
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The class library's values, and the action list's image when the button has no glyph.
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    // The entry's fields (without an entry no hot and no animation picture), the button's own ones
    // (ReadOwnFields), and the animation's frame standing for the normal or the hot picture.
    void GetSkinData() override;
    virtual void ReadOwnFields(const TbsDataSkinButtonControl& /*E*/) {}
    bool SkinLookAvailable() const override;
    // The skin image of one state into B (the button's size): the state rectangle R, hot and pressed flags. Without
    // the skin's size rule (unless the entry resizes both ways) the picture is stretched, else composed at the
    // button's size.
    virtual void CreateButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn);
    virtual void CreateStrechButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) = 0;
    virtual void CreateSizedButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) = 0;
    // Nothing at an empty size; the built-in look without the skin's (PaintBuiltIn), else the skinned one at the
    // entry's geometry for the button's size (PaintSkinLook).
    void Paint() override;
    // Paint draws the skinned look itself.
    void CreateControlSkinImage(TBitmap* /*B*/) override {}
    // Without the skin's size rule (unless the entry resizes both ways) the content's place grows with the button.
    void CalcSize(int& W, int& H) override;
    virtual void PaintBuiltIn() { TControlBase::Paint(); }
    virtual void PaintSkinLook() = 0;
    // The look after a change of hover, focus or press: at once, or through the fade.
    virtual void ReDrawControl() = 0;
    virtual void StartAnimate(bool AInc);

    TbsDataSkinButtonControl* ButtonEntry() const;
    bool EnableMorphing() const;
    bool EnableAnimation() const;
    bool HasAnimationFrames() const;
    void StartMorph();
    void StopMorph();
    virtual void DoMorph() = 0;
    void StopAnimate();
    void DoAnimate();
    // Down without a repaint: the fade settles on the pressed look, or runs back from it.
    void SetDownLook(bool Value);
    // The pointer came over the button: a down one shows hot at once, else the animation and the fade start.
    void LightUp();
    // No hover and no press, the fade at the normal picture (no events).
    void ClearPress();
    // Enabled or disabled: no fade, no hover, a repaint.
    void EnabledChanged();
    // OnPaint (false: it drew the content itself), then what both buttons show alike into B (Caption: the text).
    bool ContentOf(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn, const std::wstring& Caption,
                   TbsButtonContent& B);

    TbsMorphFade FMorph;
    TbsImagesMenuRef FImagesMenu;
    bool FUseImagesMenuImage = false;
    bool FUseImagesMenuCaption = false;
    TRect FLastRect{};
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TCustomImageList* FImageList = nullptr;  // borrowed
    int FImageIndex = -1;
    TbsButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 1;
    bool FTransparent = false;
    bool FUseSkinSize = true;
    bool FUseSkinFontColor = true;
};

// Made once, in ButtonControl.cpp, for both control bases (SkinButton.h and SkinSpeedButton.h say so).
