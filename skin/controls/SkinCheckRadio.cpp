/*
 * Implements the skinned check box and radio button. Changes of state pass through SetChecked,
 * SetState or Toggle and end in DoClick, which raises the base click unless the action's checked
 * state is being applied. Every paint reads the skin entry again through GetSkinData and then
 * takes one of three paths. The flat path draws the parent's image with the check picture and
 * caption. The non-flat path stretches the entry picture, with CalcSize placing CIRect and
 * NewTextArea, and may blend the normal and active pictures. The built-in look serves when no
 * matching entry exists. WndProc and the mouse handlers keep FMouseIn, FDown and focus, which
 * choose the hot picture and drive the fade through ReDrawControl.
 */
#include "skin/controls/SkinCheckRadio.h"

#include <algorithm>

#include "classlib/ActnList.h"
#include "classlib/Forms.h"
#include "classlib/Menus.h"
#include "skin/controls/ControlMorph.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/EffectBitmap.h"

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(TComponent* AOwner) : TbsSkinCustomControl(AOwner) {
    FSkinDataName = L"checkbox";
    FDefaultWidth = 150;
    FDefaultHeight = 25;
    // This goes through TbsSkinCustomControl::SetBounds, which resizes to the skin entry when a
    // skin look is already available.
    SetBounds(0, 0, 150, 25);
    // Made in code the box is out of the Tab order; one of a form being built (stored) is in it, as its CanFocused
    // says. A form that wants it out sets CanFocused (or TabStop) off afterwards.
    SetTabStop(ComponentState().Contains(csLoading) && FCanFocused);
    // Clicks are made by the release handling and the keys.
    TControlStyle style = ControlStyle();
    // Without this, the class library's own click on release would come on top of the one Toggle
    // raises through DoClick.
    style.Exclude(csClickEvents);
    SetControlStyle(style);
}

TbsSkinCheckRadioBox::~TbsSkinCheckRadioBox() {
    // The fade's callbacks capture this, so the fade is stopped before the object goes away.
    FMorph.Stop();
}

TbsDataSkinCheckRadioControl* TbsSkinCheckRadioBox::CheckEntry() const {
    // Null when no entry is found or the entry is of another kind. SkinLookAvailable then fails
    // and the built-in look is drawn.
    return dynamic_cast<TbsDataSkinCheckRadioControl*>(Entry());
}

bool TbsSkinCheckRadioBox::SkinLookAvailable() const {
    return TbsSkinCustomControl::SkinLookAvailable() && CheckEntry() != nullptr;
}

// ---- Properties -----------------------------------------------------------------------------------------------------
void TbsSkinCheckRadioBox::SetChecked(bool Value) {
    // Writing false clears only cbChecked, so a grayed box stays grayed with FChecked false.
    FChecked = Value;
    if (Value)
        FState = cbChecked;
    else if (FState == cbChecked)
        FState = cbUnchecked;
    Invalidate();
    // Siblings are unchecked after this box's own state is set. Their SetChecked(false) raises no
    // click for a radio button and does not recurse, because they are no longer checked.
    if (FChecked && FGroupIndex != 0)
        UnCheckAll();
    // A check box reports every write, an unchanged value too; a radio button only becoming checked.
    if (!FRadio || FChecked)
        DoClick();
}

void TbsSkinCheckRadioBox::SetState(TCheckBoxState Value) {
    // cbGrayed and cbUnchecked both leave FChecked false. Unlike SetChecked, this raises the click
    // for every value and leaves the group alone.
    FState = Value;
    FChecked = Value == cbChecked;
    Invalidate();
    DoClick();
}

void TbsSkinCheckRadioBox::DoClick() {
    // The action's own checked state coming in is no click.
    if (!FTakingAction)
        TbsSkinCustomControl::Click();
}

void TbsSkinCheckRadioBox::ActionChange(TObject* Sender, bool CheckDefaults) {
    TbsSkinCustomControl::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    // The state is kept when Sender is no action, when it already matches, or when CheckDefaults
    // meets a checked box. For example, a checked box and an unchecked action with CheckDefaults
    // stay checked.
    if (!action || (CheckDefaults && FChecked) || action->Checked() == FChecked)
        return;
    // The flag stops DoClick from turning the action's own state back into a click. The catch
    // clears it again if SetChecked throws.
    FTakingAction = true;
    try {
        SetChecked(action->Checked());
    } catch (...) {
        FTakingAction = false;
        throw;
    }
    FTakingAction = false;
}

void TbsSkinCheckRadioBox::SetRadio(bool Value) {
    FRadio = Value;
    Invalidate();
}

void TbsSkinCheckRadioBox::SetFlat(bool Value) {
    FFlat = Value;
    // While loading, only the flag is stored. Paint reads the skin data again anyway.
    if (!ComponentState().Contains(csLoading))
        ChangeSkinData();
    Invalidate();
}

void TbsSkinCheckRadioBox::SetWordWrap(bool Value) {
    FWordWrap = Value;
    // Only FlatCaption honours word wrap, so a non-flat box needs no repaint.
    if (FFlat)
        Invalidate();
}

void TbsSkinCheckRadioBox::SetImages(TCustomImageList* Value) {
    // Notification clears FImages when the list is destroyed.
    SetBorrowed(this, FImages, Value);
    Invalidate();
}

void TbsSkinCheckRadioBox::SetImageIndex(int Value) {
    FImageIndex = Value;
    Invalidate();
}

void TbsSkinCheckRadioBox::SetUseSkinFontColor(bool Value) {
    FUseSkinFontColor = Value;
    Invalidate();
}

void TbsSkinCheckRadioBox::SetCanFocused(bool Value) {
    FCanFocused = Value;
    // IsFocused, Space and accelerators all check FCanFocused, so turning it off also hides the
    // focus frame.
    SetTabStop(Value);
}

void TbsSkinCheckRadioBox::UnCheckAll() {
    TWinControl* p = Parent();
    if (!p || FGroupIndex == 0)
        return;
    // Only direct children of the same parent are visited, including subclasses of this class with
    // an equal group index.
    for (int i = 0; i < p->ControlCount(); ++i) {
        auto* c = dynamic_cast<TbsSkinCheckRadioBox*>(p->Controls(i));
        if (c && c != this && c->FGroupIndex == FGroupIndex && c->FChecked)
            c->SetChecked(false);
    }
}

void TbsSkinCheckRadioBox::SetCheckState() {
    // An already checked radio button is left alone and raises no click.
    if (!FRadio)
        SetChecked(!FChecked);
    else if (!FChecked)
        SetChecked(true);
}

void TbsSkinCheckRadioBox::Toggle() {
    // With AllowGrayed, a check box cycles cbUnchecked to cbGrayed here. SetCheckState then turns
    // cbGrayed (FChecked false) into cbChecked and cbChecked into cbUnchecked.
    if (!FRadio && FAllowGrayed && FState == cbUnchecked) {
        FState = cbGrayed;
        FChecked = false;
        Invalidate();
        DoClick();
        return;
    }
    SetCheckState();
}

// ---- The skin entry -------------------------------------------------------------------------------------------------
void TbsSkinCheckRadioBox::GetSkinData() {
    // The base fills FIndex, G, Picture and MaskPicture before the entry's own fields are copied.
    TbsSkinCustomControl::GetSkinData();
    auto* e = CheckEntry();
    if (!e)
        return;
    FontName = e->FontName;
    FontHeight = e->FontHeight;
    FontStyle = ToFontStyles(e->FontStyle);
    FontColor = static_cast<TColor>(e->FontColor);
    ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
    UnEnabledFontColor = static_cast<TColor>(e->UnEnabledFontColor);
    FrameFontColor = static_cast<TColor>(e->FrameFontColor);
    // Empty active and disabled rectangles fall back to the normal pictures, so a skin may leave
    // them out.
    ActiveSkinRect = e->ActiveSkinRect.IsEmpty() ? G.SkinRect : e->ActiveSkinRect;
    CheckImageArea = e->CheckImageArea;
    TextArea = e->TextArea;
    CheckImageRect = e->CheckImageRect;
    UnCheckImageRect = e->UnCheckImageRect;
    ActiveCheckImageRect = e->ActiveCheckImageRect.IsEmpty() ? CheckImageRect : e->ActiveCheckImageRect;
    ActiveUnCheckImageRect = e->ActiveUnCheckImageRect.IsEmpty() ? UnCheckImageRect : e->ActiveUnCheckImageRect;
    UnEnabledCheckImageRect = e->UnEnabledCheckImageRect.IsEmpty() ? CheckImageRect : e->UnEnabledCheckImageRect;
    UnEnabledUnCheckImageRect =
        e->UnEnabledUnCheckImageRect.IsEmpty() ? UnCheckImageRect : e->UnEnabledUnCheckImageRect;
    // The grayed rectangles have no fallback: an empty GrayedCheckImageRect makes
    // SkinDrawGrayedCheckImage darken a copy of the checked picture instead.
    GrayedCheckImageRect = e->GrayedCheckImageRect;
    ActiveGrayedCheckImageRect = e->ActiveGrayedCheckImageRect;
    // Only the non-flat look fades between pictures.
    FEntryMorphing = e->Morphing && !FFlat;
    MorphKind = e->MorphKind;
}

void TbsSkinCheckRadioBox::SetControlRegion() {
    if (FFlat) {
        // With the mask hidden, the base removes any window region, so the flat box stays
        // rectangular over its parent's image. The mask is put back so a later switch to non-flat
        // finds it.
        TBitmap* keep = MaskPicture;
        MaskPicture = nullptr;
        TbsSkinCustomControl::SetControlRegion();
        MaskPicture = keep;
        return;
    }
    TbsSkinCustomControl::SetControlRegion();
}

void TbsSkinCheckRadioBox::CalcSize(int& W, int& H) {
    // A flat box keeps whatever size it is given.
    if (FFlat)
        return;
    TbsSkinCustomControl::CalcSize(W, H);
    if (!SkinLookAvailable())
        return;
    // dw is the width beyond the skin picture. The text area grows by it, and a check area lying
    // right of the text moves with it. For a 100-wide picture and W = 150, dw = 50 and a TextArea
    // right edge of 95 becomes 145.
    const int dw = W - G.SkinRect.Width();
    NewTextArea = TextArea;
    NewTextArea.Right += dw;
    TRect area = CheckImageArea;
    if (TextArea.Right < CheckImageArea.Right)
        area.Offset(dw, 0);
    const int cw = CheckImageRect.Width(), ch = CheckImageRect.Height();
    // The check picture is centred in its area by integer division. A 16-wide area and a 13-wide
    // picture give Left = area.Left + 1.
    CIRect.Left = area.Left + (area.Width() - cw) / 2;
    CIRect.Top = area.Top + (area.Height() - ch) / 2;
    CIRect.Right = CIRect.Left + cw;
    CIRect.Bottom = CIRect.Top + ch;
}

void TbsSkinCheckRadioBox::ChangeSkinData() {
    // The base may resize to the skin picture. A flat box keeps its size and only reads the entry,
    // updates its region and repaints.
    if (!FFlat) {
        TbsSkinCustomControl::ChangeSkinData();
        return;
    }
    GetSkinData();
    SetControlRegion();
    Invalidate();
}

void TbsSkinCheckRadioBox::CheckParentBackground() {
    // Only the flat look shows the parent's background, so only it must follow changes there.
    if (FFlat)
        Invalidate();
}

bool TbsSkinCheckRadioBox::EnableMorphing() const {
    // A fade needs a non-flat box, an entry that asks for it, and skin data that is present and
    // has effects turned on.
    return FEntryMorphing && !FFlat && FSD && !FSD->Empty && FSD->EnableSkinEffects;
}

bool TbsSkinCheckRadioBox::IsFocused() {
    return FCanFocused && HandleAllocated() && Focused();
}

// ---- Fade -----------------------------------------------------------------------------------------------------------
void TbsSkinCheckRadioBox::ReDrawControl() {
    // Whether a fade applies is passed with both ways to refresh; FMorph picks one.
    FMorph.Redraw(EnableMorphing() && FIndex != -1, [this] { DoMorph(); }, [this] { Invalidate(); });
}

void TbsSkinCheckRadioBox::StartMorph() {
    FMorph.Start([this] { DoMorph(); });
}

void TbsSkinCheckRadioBox::StopMorph() {
    FMorph.Stop();
}

void TbsSkinCheckRadioBox::DoMorph() {
    // The fade runs toward the active picture while the mouse is in or the box is focused.
    // FMorph.Kf is the blend factor Paint reads.
    if (FMorph.Tick(FIndex != -1 && EnableMorphing(), FMouseIn || IsFocused()))
        Invalidate();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
TRect TbsSkinCheckRadioBox::CheckImageFor(bool AChecked, bool AGrayed, bool AHot) const {
    // Enabled() is not const, hence the cast. Disabled wins over hot, and grayed uses the checked
    // pictures, which the grayed drawing then dims.
    if (!const_cast<TbsSkinCheckRadioBox*>(this)->Enabled())
        return AChecked || AGrayed ? UnEnabledCheckImageRect : UnEnabledUnCheckImageRect;
    if (AHot)
        return AChecked || AGrayed ? ActiveCheckImageRect : ActiveUnCheckImageRect;
    return AChecked || AGrayed ? CheckImageRect : UnCheckImageRect;
}

void TbsSkinCheckRadioBox::SkinDrawCheckImage(TCanvas* C, int X, int Y, const TRect& R) {
    // A rectangle outside the picture draws nothing rather than copying past its edge.
    if (!RectInPicture(R, Picture))
        return;
    TBitmap b(R.Width(), R.Height());
    b.Canvas()->CopyRect({0, 0, R.Width(), R.Height()}, Picture->Canvas(), R);
    b.SetTransparent(true);
    C->Draw(X, Y, &b);
}

void TbsSkinCheckRadioBox::SkinDrawGrayedCheckImage(TCanvas* C, int X, int Y, const TRect& Source, bool AHot) {
    // Without a grayed picture, the given picture is copied and its brightness changed through
    // TbsEffectBmp. If the effect bitmap cannot be made, the copy is drawn unchanged.
    if (GrayedCheckImageRect.IsEmpty()) {
        if (!RectInPicture(Source, Picture))
            return;
        TBitmap b(Source.Width(), Source.Height());
        b.Canvas()->CopyRect({0, 0, Source.Width(), Source.Height()}, Picture->Canvas(), Source);
        if (auto e = TbsEffectBmp::CreateFromhWnd(b.Handle())) {
            e->ChangeBrightness(0.5);
            e->Draw(b.Canvas()->Handle(), 0, 0);
        }
        b.SetTransparent(true);
        C->Draw(X, Y, &b);
        return;
    }
    // The active grayed picture is used only when hot and present in the entry.
    SkinDrawCheckImage(C, X, Y, AHot && !ActiveGrayedCheckImageRect.IsEmpty() ? ActiveGrayedCheckImageRect
                                                                               : GrayedCheckImageRect);
}

void TbsSkinCheckRadioBox::PrepareFont(TCanvas* C) {
    TFont* f = C->Font();
    // Starting from the default font each time keeps one paint's settings from leaking into the
    // next. The skin's name, height and style apply only with UseSkinFont and an entry.
    f->Assign(DefaultFont());
    if (FUseSkinFont && SkinLookAvailable()) {
        f->SetName(FontName);
        f->SetHeight(FontHeight);
        f->SetStyle(FontStyle);
    }
    f->SetCharset(SkinFontCharset(FSD, DefaultFont()->Charset()));
}

void TbsSkinCheckRadioBox::PaintDefault(TCanvas* C, bool AChecked, bool AGrayed, bool AHot, bool AFlat) {
    const int w = Width(), h = Height();
    // The flat look keeps the parent's image already on C. The non-flat look fills the face and
    // frames it when hot or focused.
    if (!AFlat) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnFace);
        C->FillRect({0, 0, w, h});
        if (AHot || IsFocused()) {
            C->Brush()->SetColor(clBtnShadow);
            C->FrameRect({0, 0, w, h});
        }
    }
    // A 14-pixel box at x 3 is centred on the height. With h = 25 it spans 5 to 19, and the mark
    // is drawn from y 8.
    const TRect box{3, h / 2 - 7, 17, h / 2 + 7};
    const TColor frame = BuiltInFrame(AHot ? bisHot : bisIdle);
    // A radio button is round, box and dot, so that it never reads as a check box.
    if (FRadio) {
        DrawRadioRing(C, box, frame, clWindow);
    } else {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(frame);
        C->FrameRect(box);
        C->Brush()->SetColor(clWindow);
        C->FillRect({box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
    }
    if (AGrayed && !FRadio)
        DrawCheckImage(C, 7, h / 2 - 4, clGrayText);
    else if (AChecked) {
        const TColor ink = Enabled() ? TColor(clBlack) : TColor(clBtnShadow);
        if (FRadio)
            DrawRadioDot(C, 7, h / 2 - 3, ink);
        else
            DrawCheckImage(C, 7, h / 2 - 4, ink);
    }
    PrepareFont(C);
    C->Font()->SetColor(Enabled() ? DefaultFont()->Color() : TColor(clBtnShadow));
    C->Brush()->SetStyle(bsClear);
    const std::wstring text = Caption();
    if (!AFlat) {
        // The non-flat caption starts at x 19, just past the box, and shows no focus frame of its
        // own.
        BSDrawText(C, text, {19, 0, w, h});
        return;
    }
    // The focus frame is drawn in the caption's colour over the button face.
    FlatCaption(C, 22, 5, clBtnFace, {box.Left, box.Top, box.Right, box.Bottom});
}

void TbsSkinCheckRadioBox::FlatCaption(TCanvas* C, int Left, int ImageGap, TColor FocusFace, const TRect& Box) {
    const int w = Width(), h = Height();
    int left = Left;
    // The image is drawn only for an index inside the list, and the caption then moves right by
    // the image's width plus ImageGap.
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
        FImages->Draw(C, left, h / 2 - FImages->Height() / 2, FImageIndex, Enabled());
        left += FImages->Width() + ImageGap;
    }
    const std::wstring text = Caption();
    TRect r;
    if (FWordWrap) {
        TRect m{left, 0, w, h};
        // DT_CALCRECT only measures into m. The block is then centred vertically, clamped at the
        // top, and kept 2 pixels inside the right edge.
        C->DrawText(text, m, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        r = {left, std::max(0, h / 2 - m.Height() / 2), std::min(m.Right, w - 2), 0};
        r.Bottom = r.Top + m.Height();
        TRect d = r;
        C->DrawText(text, d, DT_WORDBREAK | DT_EXPANDTABS);
    } else {
        const TSize sz = C->TextExtent(text);
        // A single line is centred by its measured height. With h = 25 and a height of 13, it
        // spans y 6 to 19.
        r = {left, h / 2 - sz.cy / 2, std::min(left + sz.cx, w - 2), h / 2 - sz.cy / 2 + sz.cy};
        BSDrawText(C, text, {left, 0, w - 2, h});
        // The frame goes round the ink: a long caption drawn under Wine reaches past its measured width, and a
        // frame at the measure would run through its last letter.
        if (IsFocused() && !text.empty()) {
            const TPoint ink = InkExtent(sz.cx + sz.cy, sz.cy, [&](TCanvas* on) {
                on->SetFont(C->Font());
                on->Brush()->SetStyle(bsClear);
                TRect d{0, 0, sz.cx + sz.cy, sz.cy};
                on->DrawText(text, d, DT_SINGLELINE | DT_NOCLIP);
            });
            // The frame's right edge takes the larger of the measure and the ink, still clamped to
            // w - 2. A 60-pixel measure with 62 pixels of ink moves it two pixels right.
            r.Right = std::min(std::max(r.Right, left + ink.X), w - 2);
        }
    }
    if (!IsFocused())
        return;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FocusFace);
    if (text.empty())
        DrawSkinFocusRect(C, {Box.Left - 1, Box.Top - 1, Box.Right + 1, Box.Bottom + 1});
    else
        DrawSkinFocusRect(C, {r.Left - 2, r.Top - 1, r.Right + 3, r.Bottom + 1});
}

void TbsSkinCheckRadioBox::PaintFlat(TCanvas* C, bool AChecked, bool AGrayed, bool AHot) {
    const int h = Height();
    const TRect img = CheckImageFor(AChecked, AGrayed, AHot);
    // Every state is centred by the checked picture's height, so the pictures are taken to share
    // one size.
    const int iy = h / 2 - CheckImageRect.Height() / 2;
    if (AGrayed && !FRadio)
        SkinDrawGrayedCheckImage(C, 3, iy, img, AHot);
    else
        SkinDrawCheckImage(C, 3, iy, img);
    PrepareFont(C);
    // FrameFontColor is used when enabled and UnEnabledFontColor when disabled. With
    // UseSkinFontColor off, the default font's colour replaces both.
    TColor colour = Enabled() ? FrameFontColor : UnEnabledFontColor;
    if (!FUseSkinFontColor)
        colour = DefaultFont()->Color();
    C->Font()->SetColor(colour);
    C->Brush()->SetStyle(bsClear);
    // The caption starts 7 pixels past the check picture. The focus frame takes the skin's button
    // face, or clBtnFace without skin data.
    FlatCaption(C, CheckImageRect.Width() + 7, 8,
                FSD ? static_cast<TColor>(FSD->SkinColors()->cBtnFace) : TColor(clBtnFace),
                {3, iy, 3 + CheckImageRect.Width(), iy + CheckImageRect.Height()});
}

void TbsSkinCheckRadioBox::CreateImage(TBitmap* B, const TRect& R, bool AActive, bool AChecked, bool AGrayed,
                                       bool AHot) {
    // A copy of the geometry with SkinRect swapped lets the normal and active pictures stretch by
    // the same rules. CIRect and NewTextArea must already come from CalcSize, which Paint and
    // PaintSkinTo call first.
    TbsControlGeometry g = G;
    g.SkinRect = R;
    CreateSkinControlImage(B, Picture, g, Width(), Height(), false);
    TCanvas* C = B->Canvas();
    const TRect img = CheckImageFor(AChecked, AGrayed, AHot);
    if (AGrayed && !FRadio)
        SkinDrawGrayedCheckImage(C, CIRect.Left, CIRect.Top, img, AHot);
    else
        SkinDrawCheckImage(C, CIRect.Left, CIRect.Top, img);
    PrepareFont(C);
    C->Font()->SetColor(!Enabled() ? UnEnabledFontColor : AActive ? ActiveFontColor : FontColor);
    C->Brush()->SetStyle(bsClear);
    BSDrawText(C, Caption(), NewTextArea);
}

void TbsSkinCheckRadioBox::CreateControlDefaultImage(TBitmap* B) {
    // The base's Paint uses this when a non-flat box has no entry.
    PaintDefault(B->Canvas(), FChecked, FState == cbGrayed, FMouseIn, false);
}

void TbsSkinCheckRadioBox::Paint() {
    const int w = Width(), h = Height();
    if (w < 1 || h < 1)
        return;
    // The skin may have changed since the last paint, so the entry is read again before any choice
    // is made.
    GetSkinData();
    TBitmap b(w, h);
    const bool grayed = FState == cbGrayed;
    // A disabled box is never drawn hot.
    const bool hot = FMouseIn && Enabled();
    if (FFlat) {
        GetParentImage(this, b.Canvas());
        if (SkinLookAvailable())
            PaintFlat(b.Canvas(), FChecked, grayed, hot);
        else
            PaintDefault(b.Canvas(), FChecked, grayed, hot, true);
        Canvas()->Draw(0, 0, &b);
        return;
    }
    if (!SkinLookAvailable()) {
        TbsSkinCustomControl::Paint();
        return;
    }
    int cw = w, ch = h;
    CalcSize(cw, ch);
    // A blend is drawn only while a fade is under way, with Kf strictly between 0 and 1. At either
    // end, one picture is chosen by mouse and focus.
    if (EnableMorphing() && FMorph.Kf > 0 && FMorph.Kf < 1) {
        TBitmap normal(w, h), active(w, h);
        CreateImage(&normal, G.SkinRect, false, FChecked, grayed, hot);
        CreateImage(&active, ActiveSkinRect, true, FChecked, grayed, hot);
        BlendMorph(&normal, &active, MorphKind, FMorph.Kf, b.Canvas()->Handle());
    } else if (FMouseIn || IsFocused()) {
        CreateImage(&b, ActiveSkinRect, true, FChecked, grayed, hot);
    } else {
        CreateImage(&b, G.SkinRect, false, FChecked, grayed, hot);
    }
    Canvas()->Draw(0, 0, &b);
}

void TbsSkinCheckRadioBox::PaintSkinTo(HDC DC, int X, int Y, bool AChecked) {
    const int w = Width(), h = Height();
    // Always drawn unhovered and never grayed. A non-flat box without an entry draws nothing.
    if (w < 1 || h < 1)
        return;
    GetSkinData();
    TBitmap b(w, h);
    if (FFlat) {
        GetParentImage(this, b.Canvas());
        if (SkinLookAvailable())
            PaintFlat(b.Canvas(), AChecked, false, false);
        else
            PaintDefault(b.Canvas(), AChecked, false, false, true);
    } else {
        if (!SkinLookAvailable())
            return;
        int cw = w, ch = h;
        CalcSize(cw, ch);
        CreateImage(&b, G.SkinRect, false, AChecked, false, false);
    }
    BitBlt(DC, X, Y, w, h, b.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- Input ----------------------------------------------------------------------------------------------------------
void TbsSkinCheckRadioBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Only the left button arms a toggle. FMouseIn is set in case no enter message came before the
    // press.
    if (Button == mbLeft)
        FDown = true;
    if (!FMouseIn) {
        FMouseIn = true;
        ReDrawControl();
    }
    TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TbsSkinCheckRadioBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (FDown) {
        // While pressed, enter and leave are made from the position. The edges count as inside, so
        // X == Width() still counts.
        const bool inside = X >= 0 && Y >= 0 && X <= Width() && Y <= Height();
        if (!inside && FMouseIn)
            Perform(CM_MOUSELEAVE);
        else if (inside && !FMouseIn)
            Perform(CM_MOUSEENTER);
    }
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
}

void TbsSkinCheckRadioBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The base's handling runs first. A release outside the box (FMouseIn false) only disarms it.
    TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FMouseIn && FDown) {
        FDown = false;
        Toggle();
    } else if (Button == mbLeft) {
        FDown = false;
    }
}

void TbsSkinCheckRadioBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TbsSkinCheckRadioBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYUP:
            // Space acts on release, and only while this box holds the focus.
            if (Message.WParam == VK_SPACE && FCanFocused && HandleAllocated() && Focused())
                SetCheckState();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // When TakeFocusForClick returns false, the press is swallowed and never reaches the
            // base.
            if (FCanFocused && !TakeFocusForClick(this, FClicksDisabled))
                return;
            break;
        case CN_COMMAND:
            if (FClicksDisabled)
                return;
            break;
        case BM_CLICK:
            // BM_CLICK follows the same cycle as the mouse, grayed step included.
            Toggle();
            return;
        case BM_GETCHECK:
            Message.Result = FState == cbGrayed ? BST_INDETERMINATE : FChecked ? BST_CHECKED : BST_UNCHECKED;
            return;
        case BM_SETCHECK:
            // Indeterminate on a radio button falls to SetChecked(false), since WParam is not
            // BST_CHECKED.
            if (Message.WParam == BST_INDETERMINATE && !FRadio)
                SetState(cbGrayed);
            else
                SetChecked(Message.WParam == BST_CHECKED);
            return;
        case WM_SETTEXT:
            TbsSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        case CM_CANCELMODE:
            // A cancelled press must not toggle on a later release.
            FDown = false;
            break;
        case CM_DIALOGCHAR:
            // Result 1 marks the accelerator as handled.
            if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && CanFocus() && FCanFocused) {
                SetFocus();
                SetCheckState();
                Message.Result = 1;
                return;
            }
            break;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            FMouseIn = Message.Msg == CM_MOUSEENTER;
            ReDrawControl();
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The base runs first, so Focused() already reports the new state when the box
            // repaints.
            TbsSkinCustomControl::WndProc(Message);
            if (FCanFocused) {
                if (FFlat)
                    Invalidate();
                else
                    ReDrawControl();
            }
            return;
        case WM_MOVE:
            // A moved flat box shows a different part of its parent.
            if (FFlat)
                Invalidate();
            break;
        case WM_ERASEBKGND:
            // An erase outside WM_PAINT that carries a DC gets the non-flat picture drawn into it.
            // Result 1 always reports the background as done.
            if (!FromWMPaint && !FFlat && Message.WParam)
                PaintTo(reinterpret_cast<HDC>(Message.WParam), 0, 0);
            Message.Result = 1;
            return;
        case CM_ENABLEDCHANGED:
            if (EnableMorphing()) {
                StopMorph();
                // Kf at 0 keeps Paint from blending after the fade stops.
                FMorph.Kf = 0;
            }
            FMouseIn = false;
            Invalidate();
            break;
        case CM_TEXTCHANGED:
            Invalidate();
            break;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}
