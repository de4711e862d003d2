/*
 * The fallback look's painting: FillDC and FrameDC make a solid brush per call and paint straight
 * on a device context, so the canvas's own brush stays as the caller set it. The colour pickers
 * choose idle, hot or pressed colours, and both DrawBuiltInPart forms give the same picture, one
 * through the canvas brush and one through those DC helpers.
 */
#include "skin/paint/BuiltInLook.h"

#include "classlib/GdiHandles.h"

namespace {

// Brushes of their own: the callers go on drawing with the canvas's brush as they left it.
void FillDC(HDC DC, const TRect& R, TColor Fill) {
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    const TGdiBrush fill = SolidBrush(ColorToRGB(Fill));
    FillRect(DC, &r, fill.Get());
}

void FrameDC(HDC DC, const TRect& R, TColor Frame) {
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    const TGdiBrush frame = SolidBrush(ColorToRGB(Frame));
    FrameRect(DC, &r, frame.Get());
}

}  // namespace

void FillSolid(TCanvas* C, const TRect& R, TColor Fill) {
    FillDC(C->Handle(), R, Fill);
}

void FillFramed(TCanvas* C, const TRect& R, TColor Fill, TColor Frame) {
    FillDC(C->Handle(), R, Fill);
    FrameDC(C->Handle(), R, Frame);
}

TColor BuiltInFrame(TBuiltInState State, TColor IdleFrame) {
    return State == bisIdle ? IdleFrame : kBuiltInHotFrame;
}

TColor BuiltInFill(TBuiltInState State, TColor IdleFill) {
    return State == bisIdle ? IdleFill : State == bisHot ? kBuiltInHotFill : kBuiltInDownFill;
}

void DrawBuiltInPart(TCanvas* C, const TRect& R, TBuiltInState State, bool Framed, TColor IdleFrame, TColor IdleFill) {
    TBrush* brush = C->Brush();
    brush->SetStyle(bsSolid);
    TRect fill = R;
    if (Framed) {
        brush->SetColor(BuiltInFrame(State, IdleFrame));
        C->FrameRect(R);
        // The fill shrinks one pixel on each side so it does not cover the frame: R {0, 0, 20, 10}
        // is filled over {1, 1, 19, 9}.
        fill.Inflate(-1, -1);
    }
    brush->SetColor(BuiltInFill(State, IdleFill));
    C->FillRect(fill);
}

void DrawBuiltInPart(HDC DC, const TRect& R, TBuiltInState State, bool Framed, TColor IdleFrame, TColor IdleFill) {
    // The fill goes first over all of R and the frame is drawn over its edge, which gives the same
    // result as the canvas form's shrunken fill.
    FillDC(DC, R, BuiltInFill(State, IdleFill));
    if (Framed)
        FrameDC(DC, R, BuiltInFrame(State, IdleFrame));
}
