#include "skin/paint/BuiltInLook.h"

#include "classlib/GdiHandles.h"

// Brushes of their own: the callers go on drawing with the canvas's brush as they left it.
void FillSolid(TCanvas* C, const TRect& R, TColor Fill) {
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    const TGdiBrush fill = SolidBrush(ColorToRGB(Fill));
    FillRect(C->Handle(), &r, fill.Get());
}

void FillFramed(TCanvas* C, const TRect& R, TColor Fill, TColor Frame) {
    FillSolid(C, R, Fill);
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    const TGdiBrush frame = SolidBrush(ColorToRGB(Frame));
    FrameRect(C->Handle(), &r, frame.Get());
}

void DrawBuiltInPart(TCanvas* C, const TRect& R, TBuiltInState State, bool Framed, TColor IdleFrame) {
    TBrush* brush = C->Brush();
    brush->SetStyle(bsSolid);
    TRect fill = R;
    if (Framed) {
        brush->SetColor(State == bisIdle ? IdleFrame : kBuiltInHotFrame);
        C->FrameRect(R);
        fill.Inflate(-1, -1);
    }
    brush->SetColor(State == bisIdle ? TColor(clBtnFace) : State == bisHot ? kBuiltInHotFill : kBuiltInDownFill);
    C->FillRect(fill);
}
