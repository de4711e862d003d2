/*
 * Pure geometry for the layered border, with no state of its own: each function takes the skin's
 * layer frame geometry (G) and the current form or window rects and returns a value.
 * CalcLayerSizes turns the skin rects into edge and corner sizes. LayerOuterRect, PlanLayerImages
 * and LayerWindowPlaces then give the border's outer rect, the copy lists that build the four
 * images, and where the four windows sit. GetHitMode, LayerDragStep and LayerRestoreByDrag drive
 * sizing and moving by mouse. LayLayerObjects and LayerBlurRects place the caption objects and the
 * blur areas inside those images.
 */
#include "skin/form/LayerBorderGeometry.h"

#include <algorithm>

#include "skin/pixels/RectRoutines.h"

namespace {

// A band of rows (or columns) repeated to fill Length, the last copy cut; nothing for a band of no extent.
void TileDown(TbsLayerImagePlan& P, const TRect& Band) {
    // The source width stays Band's while each copy spans the full P.Width. For example, with Band
    // 10 rows high and P.Height 25, copies land at y 0, 10 and 20, and the last takes only Band's
    // first 5 rows.
    const int bh = Band.Height();
    if (bh <= 0 || Band.Width() <= 0)
        return;
    for (int y = 0; y < P.Height; y += bh) {
        const int h = std::min(bh, P.Height - y);
        P.Copies.push_back({TRect{Band.Left, Band.Top, Band.Right, Band.Top + h}, TRect{0, y, P.Width, y + h}});
    }
}

// The three pieces of a horizontal band: the left corner unscaled, the right corner at the right end, the middle
// stretched between them.
void HorizontalBand(TbsLayerImagePlan& P, int SW, int SrcTop, int SrcBottom, int LeftX, int RightX) {
    const int h = SrcBottom - SrcTop;
    // The right corner keeps its skin width SW - RightX and ends at P.Width. With SW 100, RightX
    // 80 and P.Width 300, rightAt is 280, source columns 80..100 go to 280..300, and the middle
    // LeftX..80 is stretched over LeftX..280.
    const int rightAt = P.Width + RightX - SW;
    P.Copies.push_back({TRect{0, SrcTop, LeftX, SrcBottom}, TRect{0, 0, LeftX, h}});
    P.Copies.push_back({TRect{RightX, SrcTop, SW, SrcBottom}, TRect{rightAt, 0, P.Width, h}});
    P.Copies.push_back({TRect{LeftX, SrcTop, RightX, SrcBottom}, TRect{LeftX, 0, rightAt, h}});
    // Pieces of no extent copy nothing.
    P.Copies.erase(std::remove_if(P.Copies.begin(), P.Copies.end(),
                                  [](const TbsLayerCopy& c) { return c.Src.IsEmpty() || c.Dst.IsEmpty(); }),
                   P.Copies.end());
}

// A Max of zero or less means no upper limit. Min is applied last, so it wins when Min > Max:
// Clamp(50, 100, 80) gives 100.
int Clamp(int V, int Min, int Max) {
    if (Max > 0)
        V = std::min(V, Max);
    return std::max(V, Min);
}

bool Hit(const TRect& R, TPoint P) {
    return R.Contains(P);
}

}  // namespace

// Without a BorderRect, the sizes are measured from HitTestRect and only the Hit* sizes are set,
// so the visible frame sizes keep their defaults. If both rects are null, the whole result is left
// at its defaults. For example, ClRect.Left 12 and BorderRect.Left 4 give LeftSize 8.
TbsLayerSizes CalcLayerSizes(const TbsLayerFrameGeom& G) {
    TbsLayerSizes s;
    const bool noBorder = IsNullRect(G.BorderRect);
    const TRect& R = noBorder ? G.HitTestRect : G.BorderRect;
    if (noBorder && IsNullRect(G.HitTestRect))
        return s;
    const int l = G.ClRect.Left - R.Left, t = G.ClRect.Top - R.Top;
    const int r = R.Right - G.ClRect.Right, b = R.Bottom - G.ClRect.Bottom;
    if (!noBorder) {
        s.LeftSize = l;
        s.TopSize = t;
        s.RightSize = r;
        s.BottomSize = b;
    }
    s.HitLeftSize = l;
    s.HitTopSize = t;
    s.HitRightSize = r;
    s.HitBottomSize = b;
    // Each corner is measured inward from the matching corner of R. With R.Right 100 and
    // HitTestRTPoint.X 90, HitTopRightX is 10.
    s.HitTopLeftX = G.HitTestLTPoint.X - R.Left;
    s.HitTopLeftY = G.HitTestLTPoint.Y - R.Top;
    s.HitTopRightX = R.Right - G.HitTestRTPoint.X;
    s.HitTopRightY = G.HitTestRTPoint.Y - R.Top;
    s.HitBottomLeftX = G.HitTestLBPoint.X - R.Left;
    s.HitBottomLeftY = R.Bottom - G.HitTestLBPoint.Y;
    s.HitBottomRightX = R.Right - G.HitTestRBPoint.X;
    s.HitBottomRightY = R.Bottom - G.HitTestRBPoint.Y;
    return s;
}

TRect LayerOuterRect(const TbsLayerFrameGeom& G, const TRect& Form, bool NullHeight) {
    // The skin's client rect is placed at the form's position plus the offsets. The non-client
    // part of the skin (SW - ClRect.Width()) is added to the form width: a form 400 wide with SW
    // 200, a ClRect 180 wide and no WidthOffset gives a width of 420. A rolled-up form uses
    // RollUpFormHeight as its client height.
    const int x = Form.Left + G.LeftOffset - G.ClRect.Left;
    const int y = Form.Top + G.TopOffset - G.ClRect.Top;
    const int h = NullHeight ? G.RollUpFormHeight : Form.Height() + G.HeightOffset;
    const int w = Form.Width() + G.WidthOffset + G.SW - G.ClRect.Width();
    return Bounds(x, y, w, h + G.SH - G.ClRect.Height());
}

TbsLayerImagePlans PlanLayerImages(const TbsLayerFrameGeom& G, int SW, int SH, int AWidth, int AHeight) {
    TbsLayerImagePlans p;
    // A size of zero or less in either the target or the skin yields four empty plans.
    if (AWidth <= 0 || AHeight <= 0 || SW <= 0 || SH <= 0)
        return p;
    // The top band reaches down to the lower of the two top corner points, but never past AHeight.
    const int th = std::min(std::max(G.LTPoint.Y, G.RTPoint.Y), AHeight);
    p.Top.Width = AWidth;
    p.Top.Height = th;
    if (th > 0)
        HorizontalBand(p.Top, SW, 0, th, G.LTPoint.X, G.RTPoint.X);

    // The bottom band runs from the higher of the two bottom corner points to SH. It is then cut
    // so that the top and bottom bands together fit AHeight, and when cut it keeps the skin's
    // lowest rows. With AHeight 100, th 30 and fullBh 80, bh is 70 and lh is 0, so the side plans
    // stay empty.
    const int fullBh = SH - std::min(G.LBPoint.Y, G.RBPoint.Y);
    const int bh = std::max(0, std::min(fullBh, AHeight - th));
    p.Bottom.Width = AWidth;
    p.Bottom.Height = bh;
    if (bh > 0)
        HorizontalBand(p.Bottom, SW, SH - bh, SH, G.LBPoint.X, G.RBPoint.X);

    const int lh = AHeight - th - bh;
    if (lh <= 0)
        return p;
    auto side = [&](TbsLayerImagePlan& P, int Left, int Right) {
        P.Width = std::max(0, Right - Left);
        P.Height = lh;
        // The side source rows lie between the two bands. Columns 0..ClRect.Left feed the left
        // side and ClRect.Right..SW the right side. FullStretch stretches these rows in one copy;
        // otherwise they are tiled down.
        const TRect band{Left, th, Right, SH - fullBh};
        if (P.Width <= 0 || band.Height() <= 0)
            return;
        if (G.FullStretch)
            P.Copies.push_back({band, TRect{0, 0, P.Width, lh}});
        else
            TileDown(P, band);
    };
    side(p.Left, 0, G.ClRect.Left);
    side(p.Right, G.ClRect.Right, SW);
    return p;
}

TbsLayerPlaces
LayerWindowPlaces(int X, int Y, int AWidth, int AHeight, int TopHeight, int BottomHeight, int RightWidth) {
    // The left and right windows start below the top window, and the right one is flush with the
    // right edge. With X 10, AWidth 300 and RightWidth 8, the right window's X is 302.
    TbsLayerPlaces p;
    p.Top = {X, Y};
    p.Bottom = {X, Y + AHeight - BottomHeight};
    p.Left = {X, Y + TopHeight};
    p.Right = {X + AWidth - RightWidth, Y + TopHeight};
    return p;
}

// Computes Value·FormAlpha/255 rounded to the nearest integer, in 64 bits. For 1·200, q is 0 and r
// is 200; 2r = 400 > 255 gives 1. For 255·255 the result is exactly 255.
int ScaleLayerAlpha(int Value, int FormAlpha) {
    const long long n = static_cast<long long>(Value) * FormAlpha;
    long long q = n / 255;
    const long long r = n % 255;
    // Twice the remainder never equals 255, so there is no tie to break.
    if (2 * r > 255)
        ++q;
    return static_cast<int>(q);
}

TbsFormLayerBorderHit GetHitMode(const TbsLayerFrameGeom& G, const TbsLayerSizes& S, const TbsLayerHitInput& In) {
    // Caption objects are tested before sizing, so they answer even on a form that cannot be
    // resized.
    if (In.Object == lohCaption)
        return bsflCaption;
    if (In.Object == lohObject)
        return bsflObject;
    if (!In.CanChangeSize)
        return bsflhNone;
    const TRect& F = In.Form;
    const TPoint C = In.C;
    switch (In.BorderType) {
        case bsflLeft:
            // On the left window every point at or right of the outer hit edge sizes the left
            // side; points farther out hit nothing. The right window mirrors this.
            return C.X >= F.Left - S.HitLeftSize ? bsflhLeft : bsflhNone;
        case bsflRight:
            return C.X > F.Right + S.HitRightSize ? bsflhNone : bsflhRight;
        case bsflTop: {
            // The caption rect is widened by how much the form is wider than the skin's client
            // rect, and starts below the top hit band. It is then moved to the window's screen
            // place. The corners and side strips yield to it; the top band does not.
            TRect cap = G.CaptionRect;
            cap.Right += F.Width() - G.ClRect.Width();
            cap.Top = G.BorderRect.Top + G.HitTestSize;
            cap.Offset(In.Window.Left, In.Window.Top);
            const bool inCap = Hit(cap, C);
            // The top-left corner runs from the outer hit edges, HitTopLeftX wide and HitTopLeftY
            // high. The side strips below the corners reach down to the window's bottom.
            const TRect tl{F.Left - S.HitLeftSize, F.Top - S.HitTopSize, F.Left + S.HitTopLeftX - S.HitLeftSize,
                           F.Top + S.HitTopLeftY - S.HitTopSize};
            const TRect tr{F.Right + S.HitRightSize - S.HitTopRightX, F.Top - S.HitTopSize, F.Right + S.HitRightSize,
                           F.Top + S.HitTopRightY - S.HitTopSize};
            const TRect t{tl.Right, tl.Top, tr.Left, tl.Top + G.HitTestSize};
            const TRect l{tl.Left, tl.Bottom, tl.Left + G.HitTestSize, In.Window.Bottom};
            const TRect r{tr.Left, tr.Bottom, tr.Right, In.Window.Bottom};
            if (Hit(tl, C) && !inCap)
                return bsflhTopLeft;
            if (Hit(t, C))
                return bsflhTop;
            if (Hit(tr, C) && !inCap)
                return bsflhTopRight;
            if (Hit(l, C) && !inCap)
                return bsflhLeft;
            if (Hit(r, C) && !inCap)
                return bsflhRight;
            return bsflhNone;
        }
        case bsflBottom: {
            // The bottom corners are anchored at the outer hit bottom. The side strips run from
            // the window's top to each corner's top, and there is no caption here to yield to.
            const int bottom = F.Bottom + S.HitBottomSize;
            const TRect bl{F.Left - S.HitLeftSize, bottom - S.HitBottomLeftY, F.Left + S.HitBottomLeftX - S.HitLeftSize,
                           bottom};
            const TRect br{F.Right + S.HitRightSize - S.HitBottomRightX, bottom - S.HitBottomRightY,
                           F.Right + S.HitRightSize, bottom};
            const TRect b{bl.Right, bl.Top, br.Left, bl.Bottom};
            const TRect l{bl.Left, In.Window.Top, F.Left, bl.Top};
            const TRect r{F.Right, In.Window.Top, F.Right + S.HitRightSize, br.Top};
            if (Hit(bl, C))
                return bsflhBottomLeft;
            if (Hit(b, C))
                return bsflhBottom;
            if (Hit(br, C))
                return bsflhBottomRight;
            if (Hit(l, C))
                return bsflhLeft;
            if (Hit(r, C))
                return bsflhRight;
            return bsflhNone;
        }
    }
    return bsflhNone;
}

// Dx and Dy are the cursor's move. Left and top parts move the origin by the delta and shrink by
// it; a clamp that alters the unclamped size drops that part, so the opposite edge never drifts.
// With W 300, MinWidth 250 and dx 60, the left part gives Clamp(240) = 250 ≠ 240, so no step.
// Right and bottom parts accept the clamped size.
TbsLayerDragStep LayerDragStep(const TbsLayerFrameGeom& G, const TbsLayerSizes& S, const TbsLayerDragInput& In) {
    TbsLayerDragStep out;
    const TRect& F = In.Form;
    const int W = F.Width(), H = F.Height();
    const int dx = In.Dx, dy = In.Dy;
    // Growing outwards only while the cursor is still in the edge's hit band: a cursor that has left the band (the
    // form stopped at a limit) must come back before the edge follows again.
    const bool leftMayGrow = In.C.X <= F.Left + G.HitTestSize - S.LeftSize;
    const bool topMayGrow = In.C.Y <= F.Top + G.HitTestSize - S.TopSize;
    const bool rightMayGrow = In.C.X >= F.Right + S.RightSize - G.HitTestSize;
    const bool bottomMayGrow = In.C.Y >= F.Bottom + S.BottomSize - G.HitTestSize;

    // The horizontal part of a left-side drag: the right edge stays, so a clamped width drops the step.
    struct Part {
        bool ok = false;
        int size = 0, delta = 0;
    };
    auto leftPart = [&]() {
        Part p{false, W, 0};
        if (dx == 0 || (dx < 0 && !leftMayGrow))
            return p;
        const int nw = Clamp(W - dx, In.MinWidth, In.MaxWidth);
        if (nw == W || nw != W - dx)
            return p;
        return Part{true, nw, dx};
    };
    auto topPart = [&]() {
        Part p{false, H, 0};
        if (dy == 0 || (dy < 0 && !topMayGrow))
            return p;
        const int nh = Clamp(H - dy, In.MinHeight, In.MaxHeight);
        if (nh == H || nh != H - dy)
            return p;
        return Part{true, nh, dy};
    };
    auto rightPart = [&]() {
        Part p{false, W, 0};
        if (dx == 0 || (dx > 0 && !rightMayGrow))
            return p;
        const int nw = Clamp(W + dx, In.MinWidth, In.MaxWidth);
        if (nw == W)
            return p;
        return Part{true, nw, 0};
    };
    auto bottomPart = [&]() {
        Part p{false, H, 0};
        if (dy == 0 || (dy > 0 && !bottomMayGrow))
            return p;
        const int nh = Clamp(H + dy, In.MinHeight, In.MaxHeight);
        if (nh == H)
            return p;
        return Part{true, nh, 0};
    };
    auto apply = [&](Part h, Part v) {
        // A part that fails keeps its current size and a zero delta. The border is moved first
        // when the top edge moves down.
        if (!h.ok && !v.ok)
            return;
        out.Apply = true;
        out.Form = Bounds(F.Left + h.delta, F.Top + v.delta, h.size, v.size);
        out.MoveBorderFirst = v.delta > 0;
    };
    const Part none{false, 0, 0};
    switch (In.Mode) {
        case bsflhLeft:
            apply(leftPart(), Part{false, H, 0});
            break;
        case bsflhTop:
            apply(Part{false, W, 0}, topPart());
            break;
        case bsflhRight:
            apply(rightPart(), Part{false, H, 0});
            break;
        case bsflhBottom:
            apply(Part{false, W, 0}, bottomPart());
            break;
        case bsflhTopLeft:
            apply(leftPart(), topPart());
            break;
        case bsflhTopRight:
            apply(rightPart(), topPart());
            break;
        case bsflhBottomLeft:
            apply(leftPart(), bottomPart());
            break;
        case bsflhBottomRight:
            apply(rightPart(), bottomPart());
            break;
        case bsflCaption:
            // A caption drag moves the form without resizing it.
            if (dx != 0 || dy != 0) {
                out.Apply = true;
                out.Form = Bounds(F.Left + dx, F.Top + dy, W, H);
                out.MoveBorderFirst = dy >= 1;
            }
            break;
        default:
            (void)none;
            break;
    }
    return out;
}

TRect LayerRestoreByDrag(const TRect& Form, int NormalHeight, int NormalWidth, TPoint C, const TRect& WorkArea) {
    // Centres the normal width on the cursor, then keeps it inside the work area. The left limit
    // applies last, so it wins on a too-narrow area: C.X 100 with width 400 gives -100, and then
    // 0. Top stays where it was.
    int left = C.X - NormalWidth / 2;
    left = std::min(left, WorkArea.Right - NormalWidth);
    left = std::max(left, WorkArea.Left);
    return Bounds(left, Form.Top, NormalWidth, NormalHeight);
}

void LayLayerObjects(const TbsLayerFrameGeom& G,
                     int TopWidth,
                     int ButtonsOffset,
                     std::vector<TbsFrameObject>& Objects,
                     bool ShowIcon,
                     int IconW,
                     int IconH) {
    // Rects anchored at the right are shifted by how much the top image is wider than the skin.
    const int widen = TopWidth - G.SW;
    TRect cap = G.CaptionRect;
    cap.Right += widen;
    int x = 0, y = 0;
    TRect buttons = G.ButtonsRect;
    const bool noButtonsRect = IsNullRect(buttons);
    if (noButtonsRect) {
        x = cap.Right;
        y = G.ButtonsTopOffset != 0 ? G.ButtonsTopOffset : cap.Top;
    } else {
        buttons.Offset(widen, 0);
        x = buttons.Right;
        y = buttons.Top;
    }
    // Buttons are laid from right to left in this fixed command order, only the first matching
    // object per command. Each one steps x left by its width plus ButtonsOffset: from x 500, a
    // close button 20 wide takes 480..500 and leaves x at 478 for an offset of 2.
    for (TbsStdCommand cmd : {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray}) {
        for (auto& o : Objects) {
            if (o.Kind != fokStdButton || o.Command != cmd || !o.Visible || !o.SkinRectInAPicture)
                continue;
            const int w = o.SkinRect.Width(), h = o.SkinRect.Height();
            o.ObjectRect = TRect{x - w, y, x, y + h};
            x -= w + ButtonsOffset;
            break;
        }
    }
    TbsFrameObject* caption = nullptr;
    for (auto& o : Objects) {
        if (o.Kind == fokCaption) {
            caption = &o;
            break;
        }
    }
    int captionLeft = cap.Left;
    for (auto& o : Objects) {
        if (o.Kind != fokStdButton || o.Command != cmSysMenu || !o.Visible)
            continue;
        // With ShowIcon the icon's size replaces the skin size, and SysButtonTopOffset is then
        // ignored. Only the first visible system menu button is placed.
        int w = o.SkinRect.Width(), h = o.SkinRect.Height();
        if (ShowIcon) {
            w = IconW;
            h = IconH;
        }
        if (IsNullRect(G.SysMenuButtonRect)) {
            int top = (cap.Top + cap.Bottom) / 2 - h / 2;
            if (G.SysButtonTopOffset != 0 && !ShowIcon)
                top = G.SysButtonTopOffset;
            o.ObjectRect = TRect{cap.Left, top, cap.Left + w, top + h};
        } else {
            const TRect& m = G.SysMenuButtonRect;
            const int top = m.Top + (m.Height() - h) / 2;
            o.ObjectRect = TRect{m.Left, top, m.Left + w, top + h};
        }
        // The caption text starts after the button, so that the two never overlap.
        captionLeft = std::max(captionLeft, o.ObjectRect.Right);
        break;
    }
    if (caption) {
        // The caption ends ButtonsOffset left of the last button placed, or of the buttons rect.
        // The max keeps its width from going negative.
        const int right = (noButtonsRect ? x : buttons.Left) - ButtonsOffset;
        caption->ObjectRect = TRect{captionLeft, cap.Top, std::max(captionLeft, right), cap.Bottom};
    }
}

TbsLayerBlurRects LayerBlurRects(const TbsLayerFrameGeom& G, int TopWidth, int LeftHeight, int RightHeight) {
    TbsLayerBlurRects b;
    // The right ends of the top and bottom blur rects move with the image's widening. The right
    // rect is moved into the right image's own columns by subtracting ClRect.Right, and the bottom
    // rows are measured from LBPoint.Y.
    const int x = TopWidth - G.SW;
    const TRect& I = G.IntersectBlurMaskRect;
    const TRect& E = G.ExcludeBlurMaskRect;
    b.CornerShift = x;
    b.Top = TRect{G.LTPoint.X, I.Top, x + G.RTPoint.X, E.Top};
    b.Bottom = TRect{G.LBPoint.X, E.Bottom - G.LBPoint.Y, x + G.RBPoint.X, I.Bottom - G.LBPoint.Y};
    b.Left = TRect{I.Left, 0, E.Left, LeftHeight};
    b.Right = TRect{E.Right - G.ClRect.Right, 0, I.Right - G.ClRect.Right, RightHeight};
    return b;
}
