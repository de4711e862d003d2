/*
 * Gives the skinned bottom panel a size grip in its bottom-right corner. When both SizeGrip and
 * ShowGrip are set, AdjustClientRect narrows the client area by the grip's width and GetGripRect
 * places the grip in the strip this frees. Paint draws the grip over the panel's own painting,
 * either as a piece of the skin picture or as diagonal lines. WndProc makes that strip answer hit
 * tests as the bottom-right border and turns a press there into a system sizing of the parent
 * form. GetSkinData reads the grip's picture rectangle and transparency from the panel's skin
 * entry, and AdjustClientRect re-reads it whenever the grip shows.
 */
#include "skin/controls/SkinStatusBar.h"

#include "classlib/Forms.h"

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"

void DrawDefaultGripper(TCanvas* C, const TRect& R, TColor Shadow, TColor Light) {
    TRect r = R;
    // Each line starts at the bottom edge and ends on the right edge of this inset box. Lines stay
    // 2 pixels clear of R on every side.
    r.Inflate(-2, -2);
    // Caps the number of line pairs, and the loop test below stops sooner once a pair would leave
    // the box. Example: R is 17 wide, so r is 13 wide and limit is 4. d takes 4, 7 and 10, and at
    // d = 13, Left + 15 passes Right, so only 3 pairs are drawn.
    const int limit = r.Width() / 4 + 1;
    auto line = [C](TColor Colour, int X1, int Y1, int X2, int Y2) {
        C->Pen()->SetColor(Colour);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    int d = 4;
    for (int i = 0; i < limit && r.Left + d + 2 <= r.Right; ++i, d += 3) {
        line(Shadow, r.Left + d, r.Bottom, r.Right, r.Top + d);
        // The light line sits one pixel down and right of the shadow line, which gives the ridge
        // look.
        line(Light, r.Left + d + 1, r.Bottom, r.Right, r.Top + d + 1);
    }
}

TbsSkinStatusBar::TbsSkinStatusBar(TComponent* AOwner) : TbsSkinPanel(AOwner) {
    FSkinDataName = L"statusbar";
    SetAlign(alBottom);
    SetHeight(21);
    // Sets the panel name, bottom docking, the default height of 21 and no border before any skin
    // is applied.
    SetBorderStyle(TbsPanelBorderStyle::bvNone);
}

void TbsSkinStatusBar::SetSizeGrip(bool Value) {
    FSizeGrip = Value;
    // Realign is needed because AdjustClientRect shrinks the client area only while both flags are
    // set. Child controls must be laid out again when the grip appears or goes.
    Realign();
    Invalidate();
}

void TbsSkinStatusBar::SetShowGrip(bool Value) {
    FShowGrip = Value;
    Realign();
    Invalidate();
}

void TbsSkinStatusBar::SetSkinData(TbsSkinData* Value) {
    // Passes the skin on to each skinned child as well, so panels placed on the bar follow the
    // bar's skin.
    TbsSkinPanel::SetSkinData(Value);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = dynamic_cast<TbsSkinControl*>(Controls(i)))
            c->SetSkinData(Value);
}

void TbsSkinStatusBar::GetSkinData() {
    TbsSkinPanel::GetSkinData();
    // Resets the grip fields first, so an entry that is not a panel entry, or the lack of a skin
    // look, leaves no grip picture from a previous skin. GripperTransparentColor is read only
    // while GripperTransparent is set.
    GripperRect = {};
    GripperTransparent = false;
    if (auto* e = dynamic_cast<TbsDataSkinPanelControl*>(Entry()); e && SkinLookAvailable()) {
        GripperRect = e->GripperRect;
        GripperTransparent = e->GripperTransparent;
        GripperTransparentColor = static_cast<TColor>(e->GripperTransparentColor);
    }
}

void TbsSkinStatusBar::AdjustClientRect(TRect& Rect) {
    TbsSkinPanel::AdjustClientRect(Rect);
    if (!GripShown())
        return;
    GetSkinData();
    // With a skin grip piece, the strip is as wide as that piece. Otherwise the grip is square and
    // takes the rectangle's height. Example: a 200x21 rectangle loses 21 and ends at 179.
    Rect.Right -= SkinLookAvailable() && !GripperRect.IsEmpty() ? GripperRect.Width() : Rect.Height();
}

TRect TbsSkinStatusBar::GetGripRect() {
    TRect r{0, 0, Width(), Height()};
    AdjustClientRect(r);
    // A skin grip is anchored to the bottom of the client area and takes the piece's own size, so
    // a piece shorter than the bar hangs at its foot.
    if (SkinLookAvailable() && !GripperRect.IsEmpty())
        return {r.Right, r.Bottom - GripperRect.Height(), r.Right + GripperRect.Width(), r.Bottom};
    // The built-in grip fills a square right of the client area, 2 pixels in from its left and its
    // bottom. Example: if the panel leaves 200x21 and the grip cuts it to 179, the grip is {181,
    // 0, 200, 19}.
    return {r.Right + 2, r.Top, r.Right + r.Height(), r.Bottom - 2};
}

void TbsSkinStatusBar::DrawGrip(TCanvas* C) {
    if (!GripShown())
        return;
    const TRect g = GetGripRect();
    TBitmap* pic = SkinLookAvailable() ? Picture : nullptr;
    if (SkinLookAvailable() && !GripperRect.IsEmpty()) {
        // A piece outside the skin picture draws nothing, not even the built-in grip.
        if (!RectInPicture(GripperRect, pic))
            return;
        // The piece is copied into its own bitmap so that it can be drawn with a transparent
        // colour at the grip's origin.
        TBitmap part(GripperRect.Width(), GripperRect.Height());
        part.Canvas()->CopyRect({0, 0, GripperRect.Width(), GripperRect.Height()}, pic->Canvas(), GripperRect);
        if (GripperTransparent) {
            part.SetTransparentColor(GripperTransparentColor);
            part.SetTransparent(true);
        }
        C->Draw(g.Left, g.Top, &part);
        return;
    }
    // Without a grip piece, the lines take the skin's button colours if a skin is set, and the
    // system colours otherwise.
    if (SkinLookAvailable() && FSD)
        DrawDefaultGripper(C, g, static_cast<TColor>(FSD->SkinColors()->cBtnShadow),
                           static_cast<TColor>(FSD->SkinColors()->cBtnHighLight));
    else
        DrawDefaultGripper(C, g, clBtnShadow, clBtnFace);
}

void TbsSkinStatusBar::Paint() {
    // The panel paints by several ways (pictures, tiles, its own image); the grip goes on top of each.
    TbsSkinPanel::Paint();
    // DrawGrip is skipped when the bar has no area, or when EmptyDrawing reports true.
    if (Width() > 0 && Height() > 0 && !EmptyDrawing())
        DrawGrip(Canvas());
}

void TbsSkinStatusBar::WndProc(TMessage& Message) {
    // A press on the grip sizes the bar's form from its bottom-right corner, not the bar in it: the form runs the
    // system's sizing from the press's point.
    if (Message.Msg == WM_NCLBUTTONDOWN && Message.WParam == HTBOTTOMRIGHT && GripShown()) {
        if (TCustomForm* form = GetParentForm(this); form && form->HandleAllocated()) {
            // The capture is released so that no control holds the mouse when the form's modal
            // sizing loop starts.
            if (GetCapture())
                ReleaseCapture();
            // SC_SIZE combined with WMSZ_BOTTOMRIGHT asks the form to start sizing from its
            // bottom-right corner. The press point is passed on as it came.
            SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, Message.LParam);
            Message.Result = 0;
            return;
        }
    }
    if (Message.Msg == WM_NCHITTEST && GripShown()) {
        // The hit-test point is in screen coordinates and split into signed shorts, so positions
        // left of or above the primary monitor stay negative.
        POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
        ::ScreenToClient(Handle(), &p);
        const TRect g = GetGripRect();
        // While the grip shows, the bar answers every hit test itself: the grip as the
        // bottom-right border and the rest as client. The base panel does not see these messages.
        Message.Result = p.x >= g.Left && p.x < g.Right && p.y >= g.Top && p.y < g.Bottom ? HTBOTTOMRIGHT : HTCLIENT;
        return;
    }
    TbsSkinPanel::WndProc(Message);
}
