// The caption buttons, animated buttons and user areas of the skinned frame (the caption text is in
// SkinCaptionText.cpp): their looks, mask hit test, cross-fade, glow windows, frame strips and window commands.
#include "skin/form/SkinFormObjects.h"

#include <algorithm>
#include <utility>

#include "classlib/Menus.h"
#include "skin/core/SkinData.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/LayerWindow.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/system/WindowsVersion.h"

// Applies the chosen inactive effect to Bmp in place; a null bitmap, or an effect with no case
// here, leaves the bitmap unchanged.
void ApplyInActiveEffect(TbsEffectBmp* Bmp, TbsInActiveEffect Effect) {
    if (!Bmp)
        return;
    switch (Effect) {
        case ieBrightness:
            Bmp->ChangeBrightness(0.5);
            break;
        case ieDarkness:
            Bmp->ChangeDarkness(0.3);
            break;
        case ieGrayScale:
            Bmp->GrayScale();
            break;
        case ieNoise:
            Bmp->AddMonoNoise(50);
            break;
        case ieSplitBlur:
            Bmp->SplitBlur(1);
            break;
        case ieInvert:
            Bmp->Invert();
            break;
    }
}

namespace {

// Returns the skin's active picture at Index only when the index is in range and the picture has
// content, so a blank slot is treated the same as a missing one: Index -1 or one past the count
// gives null.
TBitmap* ActivePictureOf(TbsSkinData* SD, int Index) {
    if (!SD || Index < 0 || Index >= SD->ActivePictureCount())
        return nullptr;
    TBitmap* b = SD->GetActivePicture(Index);
    return (b && !b->Empty()) ? b : nullptr;
}

}  // namespace

// ---- TbsActiveSkinObject ------------------------------------------------------------------------------------------

TbsActiveSkinObject::TbsActiveSkinObject(TbsSkinForm* AParent, TbsDataSkinObject* AData)
    : Parent(AParent), Picture(nullptr), ActivePicture(nullptr), ActiveMaskPicture(nullptr), SD(AParent->FSD),
      FData(AData) {
    // Without data the object keeps its default rects and values; only ObjectRect and Picture
    // below are filled in.
    if (AData) {
        IDName = AData->IDName;
        Hint = AData->Hint;
        SkinRectInAPicture = AData->SkinRectInAPicture;
        SkinRect = AData->SkinRect;
        ActiveSkinRect = AData->ActiveSkinRect;
        InActiveSkinRect = AData->InActiveSkinRect;
        Morphing = AData->Morphing;
        MorphKind = AData->MorphKind;
        ActivePicture = ActivePictureOf(SD, AData->ActivePictureIndex);
        // With no active picture the hot rect is cleared both here and in the shared data, so
        // later readers of that data also see no hot look.
        if (!ActivePicture) {
            ActiveSkinRect = TRect{};
            AData->ActiveSkinRect = TRect{};
        }
        ActiveMaskPicture = ActivePictureOf(SD, AData->ActiveMaskPictureIndex);
        GlowLayerPictureIndex = AData->GlowLayerPictureIndex;
        GlowLayerMaskPictureIndex = AData->GlowLayerMaskPictureIndex;
        GlowLayerOffsetX = AData->GlowLayerOffsetX;
        GlowLayerOffsetY = AData->GlowLayerOffsetY;
        GlowLayerAlphaBlendValue = AData->GlowLayerAlphaBlendValue;
        // A cross-fade needs a hot rect to fade towards, so morphing is turned off when there is
        // none.
        if (Morphing && !HasArea(ActiveSkinRect))
            Morphing = false;
    }
    // The object starts at its skin rect. Picture stays null unless the skin's main picture has
    // content, and SkinEmpty then reports true.
    ObjectRect = SkinRect;
    if (SD && SD->FPicture && !SD->FPicture->Empty())
        Picture = SD->FPicture.get();
}

// Only buttons carry a pressed flag; for any other object Down is recorded as false.
TbsActiveSkinObject::TLook TbsActiveSkinObject::SaveLook() const {
    const auto* b = dynamic_cast<const TbsSkinButtonObject*>(this);
    return TLook{ObjectRect, Active, FMouseIn, b ? b->Down() : false};
}

// Shows the hot and pressed looks without the mouse. RestoreLook with a SaveLook result puts the
// real state back.
void TbsActiveSkinObject::LendLook(bool AHot, bool APressed) {
    if (dynamic_cast<TbsSkinCaptionObject*>(this))
        return;  // the caption follows the form's activation
    Active = FMouseIn = AHot;
    if (auto* b = dynamic_cast<TbsSkinButtonObject*>(this))
        b->FDown = APressed;
}

void TbsActiveSkinObject::RestoreLook(const TLook& ALook) {
    ObjectRect = ALook.ObjectRect;
    // The rect is restored for every object, but a caption keeps its own activation state.
    if (dynamic_cast<TbsSkinCaptionObject*>(this))
        return;
    Active = ALook.Active;
    FMouseIn = ALook.MouseIn;
    if (auto* b = dynamic_cast<TbsSkinButtonObject*>(this))
        b->FDown = ALook.Down;
}

bool TbsActiveSkinObject::SkinEmpty() const {
    return !SD || SD->Empty || !Picture;
}

// Reports whether X, Y is inside the object's hit area. With no mask every point counts as inside.
// With a mask only a black pixel counts; a point outside the mask's bounds keeps the white default
// and is outside, e.g. X equal to the mask width.
bool TbsActiveSkinObject::InActiveMask(int X, int Y) {
    if (SkinEmpty() || !ActiveMaskPicture)
        return true;
    COLORREF c = 0xFFFFFF;
    if (X >= 0 && Y >= 0 && X < ActiveMaskPicture->Width() && Y < ActiveMaskPicture->Height())
        c = GetPixel(ActiveMaskPicture->Canvas()->Handle(), X, Y) & 0xFFFFFF;
    return c == 0;
}

TRect TbsActiveSkinObject::ScreenRect() {
    return ToScreen(ObjectRect);
}

// Adds a window's screen origin to R. The top border layer window is used when a full border layer
// is shown, else the form's window, else R is returned unmoved.
TRect TbsActiveSkinObject::ToScreen(const TRect& R) {
    int dx = 0, dy = 0;
    TbsFormLayerBorder* border = Parent->FBorderLayer;
    TbsFormLayerWindow* top = border ? border->Window(bsflTop) : nullptr;
    if (Parent->CanShowBorderLayer() && border->Visible() && border->FullBorder() && top && top->HandleAllocated()) {
        RECT w{};
        GetWindowRect(top->Handle(), &w);
        dx = w.left;
        dy = w.top;
    } else if (Parent->FForm->HandleAllocated()) {
        RECT w{};
        GetWindowRect(Parent->FForm->Handle(), &w);
        dx = w.left;
        dy = w.top;
    }
    return TRect{R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy};
}

// Shows the glow only when the object has a glow picture, the OS check passes and the skin allows
// glow frames. AMenu picks the menu layer manager instead of the form's.
void TbsActiveSkinObject::ShowGlow(bool AMenu) {
    if (SkinEmpty() || GlowLayerPictureIndex == -1 || !CheckW2KWXP() || !SD->ShowCaptionButtonGlowFrames)
        return;
    TBitmap* image = ActivePictureOf(SD, GlowLayerPictureIndex);
    TBitmap* mask = ActivePictureOf(SD, GlowLayerMaskPictureIndex);
    TbsLayerManager* manager = AMenu ? Parent->FMenuLayerManager : Parent->FLayerManager;
    if (!image || !mask || !manager)
        return;
    // The glow is placed up and left of the object by its offsets: a button at screen x 500 with
    // offset 10 gets its glow at x 490.
    const TRect r = ScreenRect();
    manager->Show(r.Left - GlowLayerOffsetX, r.Top - GlowLayerOffsetY, image, mask, GlowLayerAlphaBlendValue);
}

void TbsActiveSkinObject::HideGlow(bool AMenu) {
    // The same guards as ShowGlow, so a glow this object could not show is never hidden by it
    // either.
    if (SkinEmpty() || GlowLayerPictureIndex == -1 || !CheckW2KWXP() || !SD->ShowCaptionButtonGlowFrames)
        return;
    TbsLayerManager* manager = AMenu ? Parent->FMenuLayerManager : Parent->FLayerManager;
    if (manager && manager->IsVisible)
        manager->Hide();
}

void TbsActiveSkinObject::ShowLayer() {
    ShowGlow(false);
}

void TbsActiveSkinObject::HideLayer() {
    HideGlow(false);
}

// True only when the object asks for morphing, the skin is loaded with effects on, and the form
// does not draw a full layered border frame.
bool TbsActiveSkinObject::EnableMorphing() {
    return Morphing && SD && !SD->Empty && SD->EnableSkinEffects &&
           !(Parent->CanShowBorderLayer() && SD->LayerFrame.FullBorder);
}

// True while the fade still has steps to go: towards 1 while active, towards 0 while not.
bool TbsActiveSkinObject::CanMorphing() {
    return (Active && FMorphKf < 1) || (!Active && FMorphKf > 0);
}

// With morphing the repaint is left to the parent's morph timer; without it the object is drawn at
// once.
void TbsActiveSkinObject::Redraw() {
    if (EnableMorphing())
        Parent->MorphTimer->SetEnabled(true);
    else
        Parent->DrawSkinObject(this);
}

void TbsActiveSkinObject::SetMorphKf(double Value) {
    // Five steps of 0.2 reach either end exactly, whatever the rounding of the sums.
    if (Value < 1e-6)
        Value = 0;
    if (Value > 1 - 1e-6)
        Value = 1;
    FMorphKf = Value;
}

void TbsActiveSkinObject::DoMorphing() {
    // Moves one 0.2 step towards the end that matches the current state, so five calls cross the
    // full range.
    SetMorphKf(Active ? FMorphKf + 0.2 : FMorphKf - 0.2);
    Parent->DrawSkinObject(this);
}

// Stretches Src from Pic over the whole object rect. Empty sources or rects draw nothing, and the
// canvas's previous stretch mode is put back afterwards.
void TbsActiveSkinObject::DrawRect(TCanvas* Cnvs, TBitmap* Pic, const TRect& Src) {
    if (!Pic || Pic->Empty() || Src.Width() <= 0 || Src.Height() <= 0 || ObjectRect.Width() <= 0 ||
        ObjectRect.Height() <= 0)
        return;
    HDC dc = Cnvs->Handle();
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, ObjectRect.Left, ObjectRect.Top, ObjectRect.Width(), ObjectRect.Height(), Pic->Canvas()->Handle(),
               Src.Left, Src.Top, Src.Width(), Src.Height(), SRCCOPY);
    SetStretchBltMode(dc, mode);
}

namespace {
// Both pictures are made at the object's size, so the blend always works on two equal bitmaps.
void BlendLooks(TbsEffectBmp* A, TbsEffectBmp* B, double Kf, TbsMorphKind Kind) {
    // Bitmaps of unequal size, or a kind with no case below, leave A unchanged.
    if (!A || !B || A->Width() != B->Width() || A->Height() != B->Height())
        return;
    switch (Kind) {
        case mkDefault:
            A->Morph(B, Kf);
            break;
        case mkGradient:
            A->MorphGrad(B, Kf);
            break;
        case mkLeftGradient:
            A->MorphLeftGrad(B, Kf);
            break;
        case mkRightGradient:
            A->MorphRightGrad(B, Kf);
            break;
        case mkLeftSlide:
            A->MorphLeftSlide(B, Kf);
            break;
        case mkRightSlide:
            A->MorphRightSlide(B, Kf);
            break;
        case mkPush:
            A->MorphPush(B, Kf);
            break;
    }
}

// Fills all of Dst from Src; unlike DrawRect it leaves the stretch mode set on Dst's canvas.
void StretchInto(TBitmap* Dst, TBitmap* Pic, const TRect& Src) {
    if (!Pic || Pic->Empty() || Src.Width() <= 0 || Src.Height() <= 0)
        return;
    HDC dc = Dst->Canvas()->Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, Dst->Width(), Dst->Height(), Pic->Canvas()->Handle(), Src.Left, Src.Top, Src.Width(),
               Src.Height(), SRCCOPY);
}
}  // namespace

// Draws the cross-fade. Both looks are stretched to the object's size in scratch bitmaps, the
// normal one is blended towards the hot one by FMorphKf in the style of MorphKind, and the result
// is drawn at the object's position. A missing source leaves its scratch bitmap as created.
void TbsActiveSkinObject::DrawMorph(TCanvas* Cnvs, TBitmap* NormalPic, const TRect& NormalSrc, const TRect& HotSrc) {
    const int w = ObjectRect.Width(), h = ObjectRect.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap normal(w, h), hot(w, h);
    StretchInto(&normal, NormalPic, NormalSrc);
    StretchInto(&hot, ActivePicture, HotSrc);
    auto a = TbsEffectBmp::CreateFromhWnd(normal.Handle());
    auto b = TbsEffectBmp::CreateFromhWnd(hot.Handle());
    if (!a || !b)
        return;
    BlendLooks(a.get(), b.get(), FMorphKf, MorphKind);
    a->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
}

// Looks are tried in this order: inactive-form look, fade in progress, hot look, normal look.
void TbsActiveSkinObject::Draw(TCanvas* Cnvs, bool UpDate) {
    if (SkinEmpty())
        return;
    // The inactive look is used only for an enabled object on an inactive form, and only when the
    // skin gives an inactive rect.
    if (Enabled && !Parent->GetFormActive() && HasArea(InActiveSkinRect)) {
        DrawRect(Cnvs, ActivePicture, InActiveSkinRect);
        return;
    }
    // The fade is drawn only while FMorphKf is strictly between the ends for the state, e.g.
    // active at 0.6; at the matching end the plain look below is drawn.
    if (EnableMorphing() && !(Active && FMorphKf == 1) && !(!Active && FMorphKf == 0)) {
        DrawMorph(Cnvs, SkinRectInAPicture ? ActivePicture : Picture, SkinRect, ActiveSkinRect);
        return;
    }
    if (Active && HasArea(ActiveSkinRect)) {
        DrawRect(Cnvs, ActivePicture, ActiveSkinRect);
        return;
    }
    // Without UpDate, a normal look taken from the main picture is not repainted; one taken from
    // the active picture is always drawn.
    if (!UpDate && !SkinRectInAPicture)
        return;
    DrawRect(Cnvs, SkinRectInAPicture ? ActivePicture : Picture, SkinRect);
}

// Base objects draw nothing in the alpha pass and ignore double clicks.
void TbsActiveSkinObject::DrawAlpha(TCanvas*, TbsBitmap*) {}

void TbsActiveSkinObject::DblClick() {}

void TbsActiveSkinObject::MouseDown(int X, int Y, TMouseButton Button) {
    Parent->MouseDownEvent(IDName, X, Y, ObjectRect, Button);
}

void TbsActiveSkinObject::MouseUp(int X, int Y, TMouseButton Button) {
    // The up event is reported only if the pointer is still over the object, so releasing
    // elsewhere reports nothing.
    if (FMouseIn)
        Parent->MouseUpEvent(IDName, X, Y, ObjectRect, Button);
}

void TbsActiveSkinObject::MouseMove(int X, int Y) {
    Parent->MouseMoveEvent(IDName, X, Y, ObjectRect);
}

void TbsActiveSkinObject::MouseEnter() {
    // The flags are set before Redraw so the paint picks the hot look; a repaint happens only if a
    // hot rect exists.
    FMouseIn = true;
    Active = true;
    if (HasArea(ActiveSkinRect))
        Redraw();
    Parent->MouseEnterEvent(IDName);
    ShowLayer();
}

void TbsActiveSkinObject::MouseLeave() {
    FMouseIn = false;
    Active = false;
    if (HasArea(ActiveSkinRect))
        Redraw();
    Parent->MouseLeaveEvent(IDName);
    HideLayer();
}

// ---- TbsUserObject ------------------------------------------------------------------------------------------------

void TbsUserObject::Draw(TCanvas* Cnvs, bool) {
    // User areas have no look of their own; the parent's paint event draws them in the object's
    // rect.
    Parent->PaintEvent(IDName, Cnvs, ObjectRect);
}

// ---- TbsSkinButtonObject ------------------------------------------------------------------------------------------

TbsSkinButtonObject::TbsSkinButtonObject(TbsSkinForm* AParent, TbsDataSkinButton* AData)
    : TbsActiveSkinObject(AParent, AData) {
    if (AData) {
        DownRect = AData->DownRect;
        DisableSkinRect = AData->DisableSkinRect;
    }
}

// A button with a menu uses the menu layer manager for its glow, any other button uses the form's.
void TbsSkinButtonObject::ShowLayer() {
    ShowGlow(MenuItem != nullptr);
}

void TbsSkinButtonObject::HideLayer() {
    HideGlow(MenuItem != nullptr);
}

bool TbsSkinButtonObject::CanMorphing() {
    // A menu button held down does not fade.
    return !(MenuItem && FDown) && TbsActiveSkinObject::CanMorphing();
}

void TbsSkinButtonObject::DrawButton(TCanvas* Cnvs, bool UpDate) {
    // Order: disabled look, then pressed look, then the common looks. The pressed look needs the
    // mouse inside, so dragging off a held button shows it unpressed.
    if (!Enabled && HasArea(DisableSkinRect))
        DrawRect(Cnvs, ActivePicture, DisableSkinRect);
    else if (FDown && HasArea(DownRect) && FMouseIn)
        DrawRect(Cnvs, ActivePicture, DownRect);
    else
        TbsActiveSkinObject::Draw(Cnvs, UpDate);
}

void TbsSkinButtonObject::Draw(TCanvas* Cnvs, bool UpDate) {
    if (!SkinEmpty())
        DrawButton(Cnvs, UpDate);
}

void TbsSkinButtonObject::SetDown(bool Value) {
    FDown = Value;
    // Pressing while hot sets the fade to its end so the new look shows at once; after a release
    // Redraw fades back from there.
    if (EnableMorphing() && Active)
        FMorphKf = 1;
    Parent->DrawSkinObject(this);
    if (EnableMorphing() && !FDown)
        Redraw();
}

void TbsSkinButtonObject::MouseEnter() {
    FMouseIn = true;
    Active = true;
    // A button not held down (or with no pressed rect) gets the hot look and, with a menu, its
    // glow here. A held button with a pressed rect jumps straight to its pressed look instead.
    if (!HasArea(DownRect) || !FDown) {
        if (HasArea(ActiveSkinRect))
            Redraw();
        if (MenuItem)
            ShowLayer();
    } else {
        if (EnableMorphing())
            FMorphKf = 1;
        Parent->DrawSkinObject(this);
    }
    Parent->MouseEnterEvent(IDName);
    // Buttons without a menu show their glow after the enter event.
    if (!MenuItem)
        ShowLayer();
}

void TbsSkinButtonObject::MouseLeave() {
    FMouseIn = false;
    Active = false;
    // A menu button still held down keeps its look and its glow when the mouse leaves.
    if (!MenuItem || !FDown) {
        if (MenuItem)
            HideLayer();
        Redraw();
    }
    Parent->MouseLeaveEvent(IDName);
    if (!MenuItem)
        HideLayer();
}

// A disabled button reports no events at all. A left press on a button not already down presses it
// and then opens its menu, if any.
void TbsSkinButtonObject::MouseDown(int X, int Y, TMouseButton Button) {
    if (!Enabled)
        return;
    if (Button == mbLeft && !FDown) {
        SetDown(true);
        TrackMenu();
    }
    TbsActiveSkinObject::MouseDown(X, Y, Button);
}

void TbsSkinButtonObject::MouseUp(int X, int Y, TMouseButton Button) {
    if (!Enabled)
        return;
    // A menu button stays down after the release, so only plain buttons are released here.
    if (Button == mbLeft && !MenuItem && FDown)
        SetDown(false);
    TbsActiveSkinObject::MouseUp(X, Y, Button);
}

void TbsSkinButtonObject::TrackMenu() {
    // Does nothing without a menu or with an empty one. Any glow on either layer manager is hidden
    // first, then this button's own glow is shown again if the mouse is over it.
    if (!MenuItem || MenuItem->Count() == 0)
        return;
    for (TbsLayerManager* m : {Parent->FLayerManager, Parent->FMenuLayerManager})
        if (m && m->IsVisible)
            m->Hide();
    if (FMouseIn)
        ShowLayer();
    const TRect r = ScreenRect();
    // A skinned popup menu linked to the button opens as itself (its own skin, its events).
    if (auto* popup = dynamic_cast<TbsSkinPopupMenu*>(MenuItem->GetParentMenu()); popup && popup->Items() == MenuItem) {
        popup->PopupFromRect(r, FPopupUp);
        return;
    }
    // Otherwise the form's skin menu opens the items, using the menu skin data when set and the
    // form's skin data otherwise. If the menu is not visible after Popup, SkinMenuClose undoes the
    // SkinMenuOpen above.
    Parent->SkinMenuOpen();
    Parent->FSkinMenu->Popup(nullptr, Parent->FMSD ? Parent->FMSD : Parent->FSD, 0, r, MenuItem, FPopupUp);
    if (!Parent->FSkinMenu->Visible())
        Parent->SkinMenuClose();
}

// ---- TbsSkinStdButtonObject ---------------------------------------------------------------------------------------

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* AParent,
                                               TbsDataSkinStdButton* AData,
                                               const std::wstring& AIDName,
                                               TbsStdCommand ACommand)
    : TbsSkinButtonObject(AParent, AData), Command(ACommand), FSkinSupport(AData != nullptr) {
    // With data the button reads its rects and hints from it. Without data FSkinSupport is false,
    // drawing goes through DefaultDraw, and the rects start as 1 by 1.
    if (AData) {
        Command = AData->Command;
        RestoreHint = AData->RestoreHint;
        FTempHint = AData->Hint;
        ResetRects();
    } else {
        IDName = AIDName;
        SkinRectInAPicture = true;
        SkinRect = ObjectRect = TRect{0, 0, 1, 1};
    }
}

TbsDataSkinStdButton* TbsSkinStdButtonObject::StdData() const {
    // The cast relies on FData having come from the constructor's TbsDataSkinStdButton argument.
    return static_cast<TbsDataSkinStdButton*>(FData);
}

// Reloads every rect from the data, which undoes any office rects applied on an earlier draw. The
// hot rect is cleared when there is no active picture, as in the base constructor.
void TbsSkinStdButtonObject::ResetRects() {
    TbsDataSkinStdButton* d = StdData();
    if (!d)
        return;
    SkinRect = d->SkinRect;
    ActiveSkinRect = ActivePicture ? d->ActiveSkinRect : TRect{};
    InActiveSkinRect = d->InActiveSkinRect;
    DownRect = d->DownRect;
    RestoreRect = d->RestoreRect;
    RestoreActiveRect = d->RestoreActiveRect;
    RestoreInActiveRect = d->RestoreInActiveRect;
    RestoreDownRect = d->RestoreDownRect;
}

void TbsSkinStdButtonObject::UseOfficeRects() {
    TbsDataSkinStdButton* d = StdData();
    if (!d)
        return;
    // Each pair is a working rect and its office rect in the data; only office rects with area
    // replace the working ones.
    const std::pair<TRect*, const TRect*> office[] = {{&SkinRect, &d->OfficeRect},
                                                      {&ActiveSkinRect, &d->OfficeActiveRect},
                                                      {&DownRect, &d->OfficeDownRect},
                                                      {&InActiveSkinRect, &d->OfficeInActiveRect},
                                                      {&RestoreRect, &d->OfficeRestoreRect},
                                                      {&RestoreInActiveRect, &d->OfficeRestoreInActiveRect},
                                                      {&RestoreActiveRect, &d->OfficeRestoreActiveRect},
                                                      {&RestoreDownRect, &d->OfficeRestoreDownRect}};
    for (const auto& [working, from] : office)
        if (HasArea(*from))
            *working = *from;
}

bool TbsSkinStdButtonObject::RestoreState(bool AMainFormRule) {
    // A minimised main form is gone from the screen: its minimise button keeps the normal look.
    if (Command == cmMinimize && AMainFormRule && Application && Application->MainForm() == Parent->FForm)
        return false;
    // Otherwise the parent decides whether the alternative (restore) state of this button's
    // command is in force.
    return Parent->CommandStateInForce(Command);
}

bool TbsSkinStdButtonObject::IconCase(bool ASkinRule) const {
    // The system menu button shows the form icon instead of a skin image when the form shows an
    // icon and its rect is in the active picture; ASkinRule also requires skin support.
    return Command == cmSysMenu && Parent->ShowIcon() && SkinRectInAPicture && (!ASkinRule || FSkinSupport);
}

bool TbsSkinStdButtonObject::InActiveMask(int X, int Y) {
    // Over the form icon every point counts as a hit, whatever the mask.
    if (IconCase(true))
        return true;
    return TbsActiveSkinObject::InActiveMask(X, Y);
}

void TbsSkinStdButtonObject::ShowLayer() {
    if (!IconCase(true))
        TbsSkinButtonObject::ShowLayer();
}

void TbsSkinStdButtonObject::HideLayer() {
    if (!IconCase(true))
        TbsSkinButtonObject::HideLayer();
}

bool TbsSkinStdButtonObject::CanMorphing() {
    return !IconCase(true) && TbsSkinButtonObject::CanMorphing();
}

void TbsSkinStdButtonObject::Draw(TCanvas* Cnvs, bool UpDate) {
    // Rects are reset on every draw so the office rects below apply only when the office look is
    // on at this paint.
    ResetRects();
    if (!FSkinSupport) {
        DefaultDraw(Cnvs);
        return;
    }
    if (SkinEmpty())
        return;
    // The ribbon's application menu draws its caption over the left of the title: a button there is under it.
    if (Parent->CanDrawAppMenuCaption() && Parent->GetAppMenuCaptionOffset() > ObjectRect.Left)
        return;
    if (Parent->OfficeLook())
        UseOfficeRects();
    if (IconCase(false)) {
        Parent->DrawFormIcon(Cnvs, ObjectRect.Left, ObjectRect.Top);
        // The icon never fades, so the fade is set back to its start.
        FMorphKf = 0;
        return;
    }
    const bool restore = RestoreState();
    // A disabled button, or an inactive form with an inactive rect and no restore state, goes
    // through the common button looks.
    if (!Enabled || (!Parent->GetFormActive() && HasArea(InActiveSkinRect) && !restore)) {
        DrawButton(Cnvs, UpDate);
        return;
    }
    if (!restore || !HasArea(RestoreRect)) {
        // Unlike DrawButton, a held system menu button shows its pressed look even with the mouse
        // away, while its menu is open.
        if (Command == cmSysMenu && FDown && HasArea(DownRect))
            DrawRect(Cnvs, ActivePicture, DownRect);
        else
            DrawButton(Cnvs, UpDate);
        return;
    }
    // Restore looks come from the active picture when there is one, else from the main picture, in
    // the same order as the plain looks.
    TBitmap* pic = ActivePicture ? ActivePicture : Picture;
    if (!Parent->FFormActive && HasArea(RestoreInActiveRect))
        DrawRect(Cnvs, pic, RestoreInActiveRect);
    else if (FDown && FMouseIn && HasArea(RestoreDownRect))
        DrawRect(Cnvs, pic, RestoreDownRect);
    else if (EnableMorphing() && HasArea(RestoreActiveRect) && !(Active && FMorphKf == 1) &&
             !(!Active && FMorphKf == 0))
        DrawMorph(Cnvs, pic, RestoreRect, RestoreActiveRect);
    else if (Active && HasArea(RestoreActiveRect))
        DrawRect(Cnvs, pic, RestoreActiveRect);
    else
        DrawRect(Cnvs, pic, RestoreRect);
}

// Draws the prebuilt alpha image for the current state. The restore variant is used when the
// restore state is in force and that image exists, else the plain one.
void TbsSkinStdButtonObject::DrawAlpha(TCanvas* Cnvs, TbsBitmap*) {
    if (Command == cmSysMenu && Parent->ShowIcon()) {
        Parent->DrawFormIconAlpha(Cnvs, ObjectRect.Left, ObjectRect.Top);
        return;
    }
    TbsDataSkinStdButton* d = StdData();
    if (!d)
        return;
    const bool restore = RestoreState();
    auto pick = [restore](const TbsBitmapPtr& plain, const TbsBitmapPtr& restored) -> TbsBitmap* {
        if (restore && restored)
            return restored.get();
        return plain.get();
    };
    TbsBitmap* image = nullptr;
    // The inactive image is used only on an inactive form whose skin gives an inactive rect.
    if (Parent->FFormActive || !HasArea(InActiveSkinRect)) {
        // A held system menu button shows pressed whether or not the mouse is inside; other
        // buttons need the mouse inside.
        if (FDown && HasArea(DownRect) && (Command == cmSysMenu || FMouseIn))
            image = pick(d->FAlphaDownImage, d->FAlphaRestoreDownImage);
        else if (FMouseIn && HasArea(ActiveSkinRect))
            image = pick(d->FAlphaActiveImage, d->FAlphaRestoreActiveImage);
        else
            image = pick(d->FAlphaNormalImage, d->FAlphaRestoreNormalImage);
    } else {
        image = pick(d->FAlphaInActiveImage, d->FAlphaInActiveRestoreImage);
    }
    if (image && !image->Empty() && ObjectRect.Width() > 0 && ObjectRect.Height() > 0)
        image->Draw(Cnvs->Handle(), ObjectRect);
}

// Draws a built-in button face into a scratch bitmap, a glyph for the command on top, then copies
// it to the object's place.
void TbsSkinStdButtonObject::DefaultDraw(TCanvas* Cnvs) {
    if (Command == cmSysMenu && Parent->ShowIcon()) {
        Parent->DrawFormIcon(Cnvs, ObjectRect.Left, ObjectRect.Top);
        return;
    }
    const int w = ObjectRect.Width(), h = ObjectRect.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap b(w, h);
    TCanvas* c = b.Canvas();
    // Idle unless hot or the mouse is in; then pressed if down, else hot.
    const TBuiltInState state = !(Active || FMouseIn) ? bisIdle : FDown ? bisPressed : bisHot;
    DrawBuiltInPart(c->Handle(), {0, 0, w, h}, state, state != bisIdle);
    const TColor color = Enabled ? clBtnText : clBtnShadow;
    // The glyph is centred from fixed offsets: a 21 by 19 button puts it at 5, 5 (10 minus 5, 9
    // minus 4).
    const int x = w / 2 - 5, y = h / 2 - 4;
    switch (Command) {
        case cmClose:
            DrawCloseImage(c, x, y, color);
            break;
        case cmMaximize:
            if (Parent->FormMaximized())
                DrawRestoreImage(c, x, y, color);
            else
                DrawMaximizeImage(c, x, y, color);
            break;
        case cmMinimize:
            if (Parent->FormMinimized())
                DrawRestoreImage(c, x, y, color);
            else
                DrawMinimizeImage(c, x, y, color);
            break;
        case cmSysMenu:
            DrawSysMenuImage(c, x, y, color);
            break;
        case cmRollUp:
            if (Parent->RolledUp())
                DrawRestoreRollUpImage(c, x, y, color);
            else
                DrawRollUpImage(c, x, y, color);
            break;
        case cmMinimizeToTray:
            DrawMTImage(c, x, y, color);
            break;
        default:
            break;
    }
    BitBlt(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
}

void TbsSkinStdButtonObject::MouseEnter() {
    // The hint switches to the restore hint while the restore state is in force; the
    // minimised-main-form rule is not applied here. FTempHint keeps the data's normal hint.
    if (Command != cmDefault)
        Hint = (!RestoreHint.empty() && RestoreState(false)) ? RestoreHint : FTempHint;
    if (!IconCase(true))
        TbsSkinButtonObject::MouseEnter();
    else
        FMouseIn = true;
}

void TbsSkinStdButtonObject::MouseLeave() {
    if (!IconCase(true))
        TbsSkinButtonObject::MouseLeave();
    else
        FMouseIn = false;
}

void TbsSkinStdButtonObject::MouseDown(int, int, TMouseButton Button) {
    // Only a left press on an enabled, not yet held button acts, and no mouse-down event is
    // reported to the parent.
    if (!Enabled || Button != mbLeft || FDown)
        return;
    if (!IconCase(true))
        SetDown(true);
    if (Command == cmSysMenu) {
        // The system menu is fetched from the parent on each press before it is shown.
        MenuItem = Parent->GetSystemMenu();
        TrackMenu();
    }
}

void TbsSkinStdButtonObject::MouseUp(int X, int Y, TMouseButton Button) {
    // Whether to run the command is decided before the base release, from the hot state and the
    // left button.
    const bool run = Active && Button == mbLeft;
    if (Command == cmClose) {
        // Close releases the button look before closing the form; other commands run first and the
        // button is released after.
        if (!IconCase(true))
            TbsSkinButtonObject::MouseUp(X, Y, Button);
        if (run)
            DoCommand();
        return;
    }
    if (run)
        DoCommand();
    if (!IconCase(true))
        TbsSkinButtonObject::MouseUp(X, Y, Button);
}

void TbsSkinStdButtonObject::DblClick() {
    if (Command == cmSysMenu)
        Parent->FForm->Close();
}

void TbsSkinStdButtonObject::DoCommand() {
    // Close, maximise, minimise and tray call the parent's TestActive with -1, -1 first; roll-up
    // does not. Only maximise and minimise hide this button's glow.
    switch (Command) {
        case cmClose:
            Parent->TestActive(-1, -1, false);
            Parent->FForm->Close();
            break;
        case cmMaximize:
        case cmMinimize:
            Parent->TestActive(-1, -1, false);
            HideLayer();
            Parent->RunCommand(Command);
            break;
        case cmMinimizeToTray:
            Parent->TestActive(-1, -1, false);
            Parent->RunCommand(Command);
            break;
        case cmRollUp:
            Parent->RunCommand(Command);
            break;
        default:
            break;
    }
}

// ---- TbsSkinAnimateObject -----------------------------------------------------------------------------------------

TbsSkinAnimateObject::TbsSkinAnimateObject(TbsSkinForm* AParent, TbsDataSkinAnimate* AData)
    : TbsActiveSkinObject(AParent, AData) {
    if (!AData)
        return;
    // The interval is at least 25, the step ChangeFrame counts in: a skin value of 10 becomes 25.
    TimerInterval = std::max(AData->TimerInterval, 25);
    CountFrames = AData->CountFrames;
    Cycle = AData->Cycle;
    ButtonStyle = AData->ButtonStyle;
    Command = AData->Command;
    DownSkinRect = AData->DownSkinRect;
    RestoreRect = AData->RestoreRect;
    RestoreActiveRect = AData->RestoreActiveRect;
    RestoreInActiveRect = AData->RestoreInActiveRect;
    RestoreDownRect = AData->RestoreDownRect;
    RestoreHint = AData->RestoreHint;
    FTempHint = AData->Hint;
}

bool TbsSkinAnimateObject::RestoreState() const {
    return Parent->CommandStateInForce(Command);
}

void TbsSkinAnimateObject::ShowLayer() {
    ShowGlow(MenuItem != nullptr);
}

void TbsSkinAnimateObject::HideLayer() {
    HideGlow(MenuItem != nullptr);
}

TRect TbsSkinAnimateObject::FrameRect(int N) const {
    // Frames lie side by side in the strip, each as wide as the normal rect. With width 20, strip
    // left 100 and N 3 the frame spans 140 to 160. N above the count gives the last frame; N below
    // 1, no frames or an empty normal rect give an empty rect.
    const bool restore = RestoreState() && HasArea(RestoreRect);
    const TRect base = restore ? RestoreRect : SkinRect;
    const TRect strip = restore ? RestoreActiveRect : ActiveSkinRect;
    const int w = base.Width(), h = base.Height();
    if (CountFrames <= 0 || w <= 0 || h <= 0 || N < 1)
        return TRect{};
    const int n = std::min(N, CountFrames);
    const int left = strip.Left + w * (n - 1);
    return TRect{left, strip.Top, left + w, strip.Top + h};
}

void TbsSkinAnimateObject::Draw(TCanvas* Cnvs, bool) {
    if (SkinEmpty() || !ActivePicture)
        return;
    const bool restore = RestoreState() && HasArea(RestoreRect);
    const TRect down = restore ? RestoreDownRect : DownSkinRect;
    const TRect inactive = restore ? RestoreInActiveRect : InActiveSkinRect;
    // While its menu is open the object shows the pressed look, or its last frame when there is
    // none.
    if (FMenuTracking) {
        if (HasArea(down)) {
            DrawRect(Cnvs, ActivePicture, down);
            return;
        }
        FFrame = std::max(CountFrames, 1);
    } else if (!Parent->GetFormActive() && HasArea(inactive)) {
        DrawRect(Cnvs, ActivePicture, inactive);
        return;
    } else if (FDown && FMouseIn && HasArea(down)) {
        DrawRect(Cnvs, ActivePicture, down);
        return;
    }
    // A strip without frames has nothing to show but the normal image.
    const TRect frame = FrameRect(FFrame);
    // The strip frame is drawn when it has area, else the normal or restore rect.
    DrawRect(Cnvs, ActivePicture, HasArea(frame) ? frame : (restore ? RestoreRect : SkinRect));
}

void TbsSkinAnimateObject::SetFrame(int Value) {
    // Counting up past the last frame wraps to 1; counting down to 0 or below wraps to the last
    // frame: with 5 frames, 6 becomes 1 and 0 becomes 5.
    if (Increment) {
        if (Value > CountFrames)
            Value = 1;
    } else if (Value <= 0) {
        Value = std::max(CountFrames, 1);
    }
    FFrame = Value;
    Parent->DrawSkinObject(this);
}

// Each call adds 25 to FInc until it reaches TimerInterval, then moves one frame and starts again
// at 25. With an interval of 100, calls go 50, 75, 100, then a frame step, so a frame moves on
// every fourth call.
void TbsSkinAnimateObject::ChangeFrame() {
    if (CountFrames <= 0) {
        Active = false;  // a strip without frames has nothing to play
        return;
    }
    if (FInc < TimerInterval) {
        FInc += 25;
        return;
    }
    if (Increment) {
        SetFrame(FFrame + 1);
        // Without Cycle forward play stops at the last frame; with Cycle SetFrame wraps it back to
        // 1 and play goes on.
        if (!Cycle && FFrame >= CountFrames)
            Active = false;
    } else {
        SetFrame(FFrame - 1);
        if (FFrame <= 1)
            Active = false;
    }
    FInc = 25;
}

void TbsSkinAnimateObject::Start() {
    // Restarts from frame 1 with the counter reset, then turns on the parent's animate timer.
    FInc = 25;
    FFrame = 1;
    Active = true;
    Parent->AnimateTimer->SetEnabled(true);
}

void TbsSkinAnimateObject::Stop() {
    // Going through SetFrame repaints the object at frame 1.
    SetFrame(1);
    Active = false;
    FInc = 25;
}

void TbsSkinAnimateObject::MouseEnter() {
    // The hint switches to the restore hint while the restore state is in force.
    if (Command != cmDefault)
        Hint = (!RestoreHint.empty() && RestoreState()) ? RestoreHint : FTempHint;
    FMouseIn = true;
    // While its menu is open only the mouse flag changes; no animation, event or glow.
    if (FMenuTracking)
        return;
    // Button-style objects play forward on enter. A held object with a pressed rect is just
    // repainted instead.
    if (ButtonStyle) {
        Active = true;
        Increment = true;
        if (FDown && HasArea(DownSkinRect))
            Parent->DrawSkinObject(this);
        else
            Parent->AnimateTimer->SetEnabled(true);
    }
    Parent->MouseEnterEvent(IDName);
    ShowLayer();
}

void TbsSkinAnimateObject::MouseLeave() {
    // A second leave without an enter is ignored.
    if (!FMouseIn)
        return;
    FMouseIn = false;
    if (FMenuTracking)
        return;
    // Button-style objects play backward on leave; a held one with a pressed rect is just
    // repainted.
    if (ButtonStyle) {
        Active = true;
        Increment = false;
        if (FDown && HasArea(DownSkinRect))
            Parent->DrawSkinObject(this);
        else
            Parent->AnimateTimer->SetEnabled(true);
    }
    Parent->MouseLeaveEvent(IDName);
    HideLayer();
}

void TbsSkinAnimateObject::MouseDown(int X, int Y, TMouseButton Button) {
    // The parent's event comes first. A left press with a pressed rect moves to the last frame, so
    // play after the release starts from there.
    TbsActiveSkinObject::MouseDown(X, Y, Button);
    if (Button == mbLeft && HasArea(DownSkinRect)) {
        FFrame = std::max(CountFrames, 1);
        FDown = true;
        Parent->DrawSkinObject(this);
    }
    // The system menu command runs on the press; other commands run on the release below.
    if (Command == cmSysMenu && ButtonStyle && FMouseIn && Button == mbLeft)
        DoCommand();
}

void TbsSkinAnimateObject::MouseUp(int X, int Y, TMouseButton Button) {
    TbsActiveSkinObject::MouseUp(X, Y, Button);
    if (FMenuTracking)
        return;
    // The release repaints and starts the timer so the frames play on from where they are.
    if (Button == mbLeft && HasArea(DownSkinRect)) {
        FDown = false;
        Parent->DrawSkinObject(this);
        Parent->AnimateTimer->SetEnabled(true);
    }
    if (Command != cmSysMenu && ButtonStyle && FMouseIn && Button == mbLeft)
        DoCommand();
}

void TbsSkinAnimateObject::DblClick() {
    if (Command == cmSysMenu)
        Parent->FForm->Close();
}

// Works like the button's TrackMenu, but places the menu using only the form window's origin, and
// sets FMenuTracking before opening, which freezes the mouse handlers above.
void TbsSkinAnimateObject::TrackMenu() {
    if (!MenuItem || MenuItem->Count() == 0)
        return;
    for (TbsLayerManager* m : {Parent->FLayerManager, Parent->FMenuLayerManager})
        if (m && m->IsVisible)
            m->Hide();
    if (FMouseIn)
        ShowLayer();
    TRect r = ObjectRect;
    if (Parent->FForm->HandleAllocated()) {
        RECT w{};
        GetWindowRect(Parent->FForm->Handle(), &w);
        r = TRect{r.Left + w.left, r.Top + w.top, r.Right + w.left, r.Bottom + w.top};
    }
    FMenuTracking = true;
    if (auto* popup = dynamic_cast<TbsSkinPopupMenu*>(MenuItem->GetParentMenu()); popup && popup->Items() == MenuItem) {
        popup->PopupFromRect(r, FPopupUp);
        return;
    }
    Parent->SkinMenuOpen();
    Parent->FSkinMenu->Popup(nullptr, Parent->FMSD ? Parent->FMSD : Parent->FSD, 0, r, MenuItem, FPopupUp);
    if (!Parent->FSkinMenu->Visible())
        Parent->SkinMenuClose();
}

// Unlike the standard button, maximise and minimise leave the glow. The system menu command opens
// the form's system menu, and the default command opens the object's own menu when it has one.
void TbsSkinAnimateObject::DoCommand() {
    switch (Command) {
        case cmClose:
            Parent->TestActive(-1, -1, false);
            Parent->FForm->Close();
            break;
        case cmMaximize:
        case cmMinimize:
        case cmMinimizeToTray:
            Parent->TestActive(-1, -1, false);
            Parent->RunCommand(Command);
            break;
        case cmRollUp:
            Parent->RunCommand(Command);
            break;
        case cmSysMenu:
            MenuItem = Parent->GetSystemMenu();
            TrackMenu();
            break;
        case cmDefault:
            if (MenuItem)
                TrackMenu();
            break;
    }
}
