/*
 * Shared logic for a pair of spin buttons: hit testing, hover and press state, and a repeat timer,
 * plus three ways to draw a button. A press captures a button and starts a 500 ms wait, followed
 * by 100 ms repeats that call OnStep. Releasing over the same button steps once more when stepping
 * is allowed and then calls OnClick. The timer is created through ControlSeam on first use and
 * dropped at each release or cancel. Button 0 steps up and button 1 steps down.
 */
#include "skin/boxes/SpinButtons.h"

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/system/ControlSeam.h"

namespace {

// The built-in look's hot and pressed colours (0x00BBGGRR).

bool ContainsInclusive(const TRect& R, const TPoint& P) {
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

}  // namespace

// Right and bottom edges count as inside, so on a shared edge button 0 wins. With {0,0,50,12} and
// {0,12,50,25}, a point at y = 12 hits button 0.
int SpinHit(const TRect (&Rects)[2], const TPoint& P) {
    for (int i = 0; i < 2; ++i)
        if (ContainsInclusive(Rects[i], P))
            return i;
    return -1;
}

TbsSpinButtons::TbsSpinButtons() = default;
TbsSpinButtons::~TbsSpinButtons() = default;

int TbsSpinButtons::HitTest(const TPoint& P) const {
    const TRect r[2] = {Buttons[0].R, Buttons[1].R};
    return SpinHit(r, P);
}

// Hover follows the pointer. Leaving a held button stops its repeat, and coming back onto it
// restarts the timer after 50 ms.
void TbsSpinButtons::TestActive(const TPoint& P) {
    int hit = HitTest(P);
    // While a button is held the other one cannot become active.
    if (CaptureButton != -1 && hit != CaptureButton)
        hit = -1;
    if (hit == ActiveButton)
        return;
    OldActiveButton = ActiveButton;
    ActiveButton = hit;
    if (OldActiveButton != -1) {
        TbsSpinButton& b = Buttons[OldActiveButton];
        b.MouseIn = false;
        if (b.Down && FTimer)
            FTimer->Stop();
    }
    if (ActiveButton != -1) {
        TbsSpinButton& b = Buttons[ActiveButton];
        b.MouseIn = true;
        if (b.Down && TimerMode != 0)
            StartTimer(50);
    }
    Repaint();
}

void TbsSpinButtons::MouseMove(const TPoint& P) {
    TestActive(P);
}

// Only the first mouse button that lands on a spin button starts a hold.
void TbsSpinButtons::MouseDown(const TPoint& P) {
    if (CaptureButton != -1)
        return;  // a second mouse button during a hold
    const int hit = HitTest(P);
    if (hit == -1)
        return;
    CaptureButton = hit;
    ActiveButton = hit;
    ButtonDown(hit);
}

void TbsSpinButtons::MouseUp(const TPoint& P) {
    const int captured = CaptureButton;
    if (captured == -1)
        return;
    CaptureButton = -1;
    ButtonUp(captured, HitTest(P) == captured);
}

// TimerMode records the direction for Tick (2 is up, 1 is down). With stepping off, the button is
// only drawn pressed and no timer runs.
void TbsSpinButtons::ButtonDown(int I) {
    Buttons[1 - I].MouseIn = false;
    Buttons[I].MouseIn = true;
    Buttons[I].Down = true;
    Repaint();
    if (!CanStep())
        return;
    TimerMode = I == 0 ? 2 : 1;
    WaitMode = true;
    StartTimer(500);
}

// The step and the click happen only when the button is released over the pressed button; dragging
// off drops both.
void TbsSpinButtons::ButtonUp(int I, bool Over) {
    const bool stepping = CanStep();
    if (stepping)
        StopTimer();
    // No repeat outlives the press; the next one takes its timer from the seam then in force.
    FTimer.reset();
    Buttons[I].Down = false;
    if (ActiveButton != I)
        Buttons[I].MouseIn = false;
    Repaint();
    if (!Over)
        return;
    if (stepping && OnStep)
        OnStep(I);
    if (OnClick)
        OnClick(I);
}

// Ends a hold without stepping or clicking and forgets the timer.
void TbsSpinButtons::Cancel() {
    StopTimer();
    FTimer.reset();
    WaitMode = false;
    if (CaptureButton != -1)
        Buttons[CaptureButton].Down = false;
    CaptureButton = -1;
}

// Clears hover tracking, so the next move sets it afresh.
void TbsSpinButtons::MouseEnter() {
    ActiveButton = -1;
    OldActiveButton = -1;
}

void TbsSpinButtons::MouseLeave() {
    ActiveButton = -1;
    OldActiveButton = -1;
    for (TbsSpinButton& b : Buttons)
        b.MouseIn = false;
    // A held button pauses its repeat until the pointer is back on it.
    if (CaptureButton != -1 && FTimer)
        FTimer->Stop();
    Repaint();
}

bool TbsSpinButtons::Repeating() const {
    return FTimer && FTimer->Running();
}

// Creates the timer on first use and restarts it with the new interval, so each call replaces the
// pending tick.
void TbsSpinButtons::StartTimer(unsigned Ms) {
    if (!FTimer) {
        FTimer = ControlSeam().NewTimer();
        FTimer->OnTick = [this] { Tick(); };
    }
    FTimer->Stop();
    FTimer->Start(Ms);
}

void TbsSpinButtons::StopTimer() {
    if (FTimer)
        FTimer->Stop();
    TimerMode = 0;
}

// The first tick after a press only ends the 500 ms wait and switches to 100 ms repeats; later
// ticks step. StopTimer zeroes TimerMode, so a stray tick does nothing.
void TbsSpinButtons::Tick() {
    if (WaitMode) {
        WaitMode = false;
        StartTimer(100);
        return;
    }
    if (TimerMode == 0 || !OnStep)
        return;
    OnStep(TimerMode == 2 ? 0 : 1);
}

// ---- Looks ----------------------------------------------------------------------------------------------------------
void DrawDefaultSpinButton(TCanvas* C, const TRect& R, const TbsSpinButton& B, int ArrowKind, TColor ArrowColor,
                           bool NormalFrame) {
    if (R.IsEmpty())
        return;
    // A button that is not hovered is drawn idle whatever Down says, so a held button dragged off
    // looks idle.
    DrawBuiltInPart(C, R, !B.MouseIn ? bisIdle : B.Down ? bisPressed : bisHot, NormalFrame || B.MouseIn);
    DrawArrowImage(C, R, ArrowColor, ArrowKind);
}

// Only hovered buttons get a picture, the pressed one when Down is set. Empty rects and rects
// outside the picture are skipped and leave the base image showing.
void DrawSpinStatePictures(TCanvas* C, TBitmap* Picture, const TbsSpinButtons& Buttons, const TRect (&Active)[2],
                           const TRect (&Down)[2]) {
    if (!Picture)
        return;
    for (int i = 0; i < 2; ++i) {
        const TbsSpinButton& b = Buttons.Buttons[i];
        if (!b.MouseIn)
            continue;
        const TRect& src = b.Down ? Down[i] : Active[i];
        if (b.R.IsEmpty() || src.IsEmpty() || !RectInPicture(src, Picture))
            continue;
        C->CopyRect(b.R, Picture->Canvas(), src);
    }
}

// Uses the first name that resolves to a button entry, and returns false only when none does, so
// callers can tell a missing entry from a button that drew nothing. The pressed rect falls back to
// the active one, and the active rect to the normal one. Being disabled changes only the arrow
// colour. The entry is scaled to R by its size difference from the skin rect.
bool DrawSkinEntrySpinButton(TCanvas* C, TbsSkinData* Data, std::initializer_list<const wchar_t*> Names,
                             const TRect& R, const TbsSpinButton& B, int ArrowKind, bool Enabled) {
    TbsDataSkinButtonControl* e = nullptr;
    for (const wchar_t* name : Names) {
        e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(Data, LookupSkinEntry(Data, name)));
        if (e)
            break;
    }
    if (!e)
        return false;
    if (R.IsEmpty())
        return true;
    TBitmap* pic = SkinPictureAt(Data, e->PictureIndex);
    const TRect active = e->ActiveSkinRect.IsEmpty() ? e->SkinRect : e->ActiveSkinRect;
    TRect src = e->SkinRect;
    int fontColor = e->FontColor;
    if (B.MouseIn && B.Down) {
        src = e->DownSkinRect.IsEmpty() ? active : e->DownSkinRect;
        fontColor = e->DownFontColor;
    } else if (B.MouseIn) {
        src = active;
        fontColor = e->ActiveFontColor;
    }
    if (!Enabled)
        fontColor = e->DisabledFontColor;
    if (!pic || !RectInPicture(src, pic))
        return true;
    TBitmap b(R.Width(), R.Height());
    CreateSkinImage(EntryNinePart(*e, R.Width() - e->SkinRect.Width(), R.Height() - e->SkinRect.Height()), &b, pic, src,
                    R.Width(), R.Height());
    DrawArrowImage(b.Canvas(), {0, 0, R.Width(), R.Height()}, static_cast<TColor>(fontColor), ArrowKind);
    C->Draw(R.Left, R.Top, &b);
    return true;
}
