/*
 * Turns nine-part descriptions into lists of slice copies and carries those copies out on bitmaps.
 * It also turns mask bands into window regions. The planners only do geometry and append source
 * and target rectangle pairs. The Create routines size the target bitmap and pass the plan to
 * ExecutePlan. For the frame and the mask, each side is planned as its own bitmap, which MakeBand
 * fills. For a region, the black runs of those bands are packed as region data for
 * ExtCreateRegion.
 */
#include "skin/paint/SkinImages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "classlib/GdiHandles.h"
#include "classlib/SysUtils.h"
#include "skin/pixels/PixelRoutines.h"
#include "skin/pixels/RectRoutines.h"

// ---- Plans ----------------------------------------------------------------------------------------------------------

namespace {

// Drops any copy whose source or target has no area, so cut-off tiles, absent corners and empty
// edges never enter a plan.
void Add(TCopyPlan& Plan, const TRect& Src, const TRect& Dst) {
    if (Src.Width() > 0 && Src.Height() > 0 && Dst.Width() > 0 && Dst.Height() > 0)
        Plan.push_back({Src, Dst});
}

}  // namespace

void PlanHTile(TCopyPlan& Plan, const TRect& Slice, int A, int E, int Top, int Bottom) {
    const int s = Slice.Width();
    if (s <= 0 || E < A)
        return;
    // The loop lays n + 1 unscaled tiles from A and cuts the overhang v from the right of the last
    // one. With s = 10, A = 0 and E = 25 the tiles start at 0, 10 and 20, and the third keeps 5
    // columns. With E = 20 the third tile starts at 20, is 0 wide, and Add drops it.
    for (int k = 0, n = (E - A) / s; k <= n; ++k) {
        const int t = A + k * s;
        const int v = std::max(0, t + s - E);
        Add(Plan, {Slice.Left, Slice.Top, Slice.Right - v, Slice.Bottom}, {t, Top, t + s - v, Bottom});
    }
}

void PlanVTile(TCopyPlan& Plan, const TRect& Slice, int A, int E, int Left, int Right) {
    const int s = Slice.Height();
    if (s <= 0 || E < A)
        return;
    for (int k = 0, n = (E - A) / s; k <= n; ++k) {
        const int t = A + k * s;
        const int v = std::max(0, t + s - E);
        Add(Plan, {Slice.Left, Slice.Top, Slice.Right, Slice.Bottom - v}, {Left, t, Right, t + s - v});
    }
}

namespace {

// A band: stretched in one copy or tiled along its length.
void PlanHBand(TCopyPlan& Plan, const TRect& Slice, int A, int E, int Top, int Bottom, bool Stretch) {
    if (Stretch)
        Add(Plan, Slice, {A, Top, E, Bottom});
    else
        PlanHTile(Plan, Slice, A, E, Top, Bottom);
}

void PlanVBand(TCopyPlan& Plan, const TRect& Slice, int A, int E, int Left, int Right, bool Stretch) {
    if (Stretch)
        Add(Plan, Slice, {Left, A, Right, E});
    else
        PlanVTile(Plan, Slice, A, E, Left, Right);
}

// The client slice into Target by the flags.
void PlanClient(TCopyPlan& Plan, const TRect& Cl, const TRect& Target, const TNinePartFlags& Flags) {
    const int cw = Cl.Width(), ch = Cl.Height();
    const int tw = Target.Width(), th = Target.Height();
    // Nothing is drawn when the client is switched off or either rectangle has no area, which also
    // keeps the divisions below away from zero.
    if (!Flags.DrawClient || cw <= 0 || ch <= 0 || tw <= 0 || th <= 0)
        return;
    // With the stretch effect, the type decides the layout: either one scaled copy, or tiles along
    // one axis, each scaled to the target's full extent on the other axis.
    if (Flags.StretchEffect) {
        switch (Flags.StretchType) {
            case bsstFull:
                Add(Plan, Cl, Target);
                break;
            case bsstHorz:
                // Copies of the slice stretched to the client height, repeated across, the last one clipped (the
                // horizontal scale is 1:1, so clipping it is cutting its source).
                PlanHTile(Plan, Cl, Target.Left, Target.Right, Target.Top, Target.Bottom);
                break;
            case bsstVert:
                PlanVTile(Plan, Cl, Target.Top, Target.Bottom, Target.Left, Target.Right);
                break;
        }
        return;
    }
    // Otherwise the slice is tiled unscaled in both directions from the target's top-left corner,
    // one column at a time.
    for (int i = 0; i <= tw / cw; ++i)
        for (int j = 0; j <= th / ch; ++j) {
            // With cw = 10 and tw = 25, the third column has ox = 5 and copies only 5 columns of
            // the slice.
            const int ox = std::max(0, (i + 1) * cw - tw), oy = std::max(0, (j + 1) * ch - th);
            const int x = Target.Left + i * cw, y = Target.Top + j * ch;
            Add(Plan, {Cl.Left, Cl.Top, Cl.Right - ox, Cl.Bottom - oy}, {x, y, x + cw - ox, y + ch - oy});
        }
}

// True when the source corner points collapse onto one column or one row; in that case the
// planners and Compose draw nothing.
bool OnlySized(const TNinePart& S) {
    return S.RBPt.X == S.LTPt.X || S.RBPt.Y == S.LTPt.Y;
}

}  // namespace

// The corner points bound each edge band along the frame, and the client rectangle gives the
// bands' thickness. Rw, Rh and W, H close the right and bottom sides.
TCopyPlan PlanSkinImage(const TNinePart& S, const TNinePart& N, int Rw, int Rh, int W, int H, const TNinePartFlags& F) {
    TCopyPlan p;
    if (OnlySized(S))
        return p;
    const TRect& c = S.ClRect;
    const TRect& nc = N.ClRect;
    PlanHBand(p, {S.LTPt.X, 0, S.RTPt.X, c.Top}, N.LTPt.X, N.RTPt.X, 0, nc.Top, F.TopStretch);
    PlanHBand(p, {S.LBPt.X, c.Bottom, S.RBPt.X, Rh}, N.LBPt.X, N.RBPt.X, nc.Bottom, H, F.BottomStretch);
    PlanVBand(p, {0, S.LTPt.Y, c.Left, S.LBPt.Y}, N.LTPt.Y, N.LBPt.Y, 0, nc.Left, F.LeftStretch);
    PlanVBand(p, {c.Right, S.RTPt.Y, Rw, S.RBPt.Y}, N.RTPt.Y, N.RBPt.Y, nc.Right, W, F.RightStretch);
    // Each corner is drawn as two unscaled pieces forming an L: one in the top or bottom rows
    // beside the edge band, one in the side columns beyond the side band. When N keeps its
    // distances from the sides, as ResizedNinePart's output does, the source and target sizes
    // match.
    Add(p, {0, 0, S.LTPt.X, c.Top}, {0, 0, N.LTPt.X, nc.Top});
    Add(p, {0, c.Top, c.Left, S.LTPt.Y}, {0, nc.Top, nc.Left, N.LTPt.Y});
    Add(p, {S.RTPt.X, 0, Rw, c.Top}, {N.RTPt.X, 0, W, nc.Top});
    Add(p, {c.Right, c.Top, Rw, S.RTPt.Y}, {nc.Right, nc.Top, W, N.RTPt.Y});
    Add(p, {0, S.LBPt.Y, c.Left, Rh}, {0, N.LBPt.Y, nc.Left, H});
    Add(p, {c.Left, c.Bottom, S.LBPt.X, Rh}, {nc.Left, nc.Bottom, N.LBPt.X, H});
    Add(p, {S.RBPt.X, c.Bottom, Rw, Rh}, {N.RBPt.X, nc.Bottom, W, H});
    Add(p, {c.Right, S.RBPt.Y, Rw, c.Bottom}, {nc.Right, N.RBPt.Y, W, nc.Bottom});
    PlanClient(p, c, nc, F);
    return p;
}

// Rw is unused because nothing is cut from the right side: the top, bottom and client spans end at
// W.
TCopyPlan PlanSkinImage2(const TNinePart& S, const TNinePart& N, int, int Rh, int W, int H, const TNinePartFlags& F) {
    TCopyPlan p;
    if (OnlySized(S))
        return p;
    const TRect& c = S.ClRect;
    const TRect& nc = N.ClRect;
    PlanHBand(p, {S.LTPt.X, 0, S.RTPt.X, c.Top}, N.LTPt.X, W, 0, nc.Top, F.TopStretch);
    PlanHBand(p, {S.LBPt.X, c.Bottom, S.RBPt.X, Rh}, N.LBPt.X, W, nc.Bottom, H, F.BottomStretch);
    PlanVBand(p, {0, S.LTPt.Y, c.Left, S.LBPt.Y}, N.LTPt.Y, N.LBPt.Y, 0, nc.Left, F.LeftStretch);
    Add(p, {0, 0, S.LTPt.X, c.Top}, {0, 0, N.LTPt.X, nc.Top});
    Add(p, {0, c.Top, c.Left, S.LTPt.Y}, {0, nc.Top, nc.Left, N.LTPt.Y});
    Add(p, {0, S.LBPt.Y, c.Left, Rh}, {0, N.LBPt.Y, nc.Left, H});
    Add(p, {c.Left, c.Bottom, S.LBPt.X, Rh}, {nc.Left, nc.Bottom, N.LBPt.X, H});
    PlanClient(p, c, {nc.Left, nc.Top, W, nc.Bottom}, F);
    return p;
}

// Keeps the client's margin from each side of R. With Rw = 40, ClRect.Right = 30 and W = 100, the
// new client ends at 90. All four points sit on the client's corners.
TNinePart StretchImageGeometry(const TRect& ClRect, int Rw, int Rh, int W, int H) {
    TNinePart n;
    n.ClRect = {ClRect.Left, ClRect.Top, W + ClRect.Right - Rw, H + ClRect.Bottom - Rh};
    n.LTPt = {n.ClRect.Left, n.ClRect.Top};
    n.RTPt = {n.ClRect.Right, n.ClRect.Top};
    n.LBPt = {n.ClRect.Left, n.ClRect.Bottom};
    n.RBPt = {n.ClRect.Right, n.ClRect.Bottom};
    return n;
}

// The LO and RO end columns are copied unscaled. With Rw = 30, LO = RO = 5 and W = 70, a tiled
// middle slice 20 wide is placed at 5, 25 and 45 and ends at 65.
TCopyPlan PlanHSkinImage(int LO, int RO, int Rw, int Rh, int W, bool Stretch) {
    TCopyPlan p;
    if (LO != 0)
        Add(p, {0, 0, LO, Rh}, {0, 0, LO, Rh});
    if (RO != 0)
        Add(p, {Rw - RO, 0, Rw, Rh}, {W - RO, 0, W, Rh});
    PlanHBand(p, {LO, 0, Rw - RO, Rh}, LO, W - RO, 0, Rh, Stretch);
    return p;
}

TCopyPlan PlanHSkinImage2(int LO, int RO, int Rw, int Rh, int W, bool Stretch) {
    TCopyPlan p;
    if (LO != 0)
        Add(p, {0, 0, LO, Rh}, {0, 0, LO, Rh});
    PlanHBand(p, {LO, 0, Rw - RO, Rh}, LO, W, 0, Rh, Stretch);
    return p;
}

// LO and RO only bound the slice here; the slice itself is laid from 0 to W.
TCopyPlan PlanHSkinMiddleImage(int LO, int RO, int Rw, int Rh, int W, bool Stretch) {
    TCopyPlan p;
    PlanHBand(p, {LO, 0, Rw - RO, Rh}, 0, W, 0, Rh, Stretch);
    return p;
}

TCopyPlan PlanVSkinImage(int TO, int BO, int Rw, int Rh, int H, bool Stretch) {
    TCopyPlan p;
    if (TO != 0)
        Add(p, {0, 0, Rw, TO}, {0, 0, Rw, TO});
    if (BO != 0)
        Add(p, {0, Rh - BO, Rw, Rh}, {0, H - BO, Rw, H});
    PlanVBand(p, {0, TO, Rw, Rh - BO}, TO, H - BO, 0, Rw, Stretch);
    return p;
}

// Each band that is made is its own bitmap, with coordinates measured from its own top-left
// corner. The sides fill the height left between the top and bottom bands.
TBorderPlans PlanSkinBorderImages(const TNinePart& S,
                                  const TNinePart& N,
                                  int Rw,
                                  int Rh,
                                  int W,
                                  int H,
                                  const TNinePartFlags& F,
                                  int OldTopHeight,
                                  int OldBottomHeight) {
    TBorderPlans b;
    const TRect& c = S.ClRect;
    const TRect& nc = N.ClRect;
    const int th = nc.Top;
    if (W > 0 && th > 0 && S.RTPt.X - S.LTPt.X > 0) {
        TBandPlan& t = b.Top;
        t = {true, W, th, {}};
        const TRect edge{S.LTPt.X, 0, S.RTPt.X, th};
        // A stretched edge goes between the new points, while a tiled one covers the whole width
        // from 0. In both cases the corners are added afterwards, so they are drawn over the
        // tiles' ends.
        if (F.TopStretch)
            Add(t.Copies, edge, {N.LTPt.X, 0, N.RTPt.X, th});
        else
            PlanHTile(t.Copies, edge, 0, W, 0, th);
        Add(t.Copies, {0, 0, S.LTPt.X, th}, {0, 0, N.LTPt.X, th});
        Add(t.Copies, {S.RTPt.X, 0, Rw, th}, {N.RTPt.X, 0, W, th});
    }
    const int bh = H - nc.Bottom;
    if (W > 0 && bh > 0 && S.RBPt.X - S.LBPt.X > 0) {
        TBandPlan& t = b.Bottom;
        t = {true, W, bh, {}};
        // The bottom band's source is the last bh rows of R, drawn starting at row 0 of the band.
        const int y0 = Rh - bh;
        const TRect edge{S.LBPt.X, y0, S.RBPt.X, Rh};
        if (F.BottomStretch)
            Add(t.Copies, edge, {N.LBPt.X, 0, N.RBPt.X, bh});
        else
            PlanHTile(t.Copies, edge, 0, W, 0, bh);
        Add(t.Copies, {0, y0, S.LBPt.X, Rh}, {0, 0, N.LBPt.X, bh});
        Add(t.Copies, {S.RBPt.X, y0, Rw, Rh}, {N.RBPt.X, 0, W, bh});
    }
    // A band that is not made keeps its bitmap, so that bitmap's old height is subtracted instead.
    // H = 100, with a made top band 20 high and an unmade bottom band 8 high, gives sides 72 high.
    const int lh = H - (b.Bottom.Made ? b.Bottom.Height : OldBottomHeight) - (b.Top.Made ? b.Top.Height : OldTopHeight);
    // The side bands: the edge stretched or tiled down the band, then the corner rows at its top and bottom.
    auto side = [&](TBandPlan& t, int x0, int x1, int bw, TPoint top, TPoint bottom, bool stretch) {
        t = {true, bw, lh, {}};
        // A stretched edge leaves room at both ends for the corner remnants. With c.Top = 20,
        // top.Y = 30, bottom.Y = 70, c.Bottom = 80 and lh = 150, it spans 10 to 140.
        const TRect edge{x0, top.Y, x1, bottom.Y};
        if (stretch)
            Add(t.Copies, edge, {0, top.Y - c.Top, bw, lh + bottom.Y - c.Bottom});
        else
            PlanVTile(t.Copies, edge, 0, lh, 0, bw);
        // The remnants are drawn after the edge, so they cover the ends of a tiled edge.
        if (top.Y - c.Top > 0)
            Add(t.Copies, {x0, c.Top, x1, top.Y}, {0, 0, bw, top.Y - c.Top});
        if (c.Bottom - bottom.Y > 0)
            Add(t.Copies, {x0, bottom.Y, x1, c.Bottom}, {0, lh - (c.Bottom - bottom.Y), bw, lh});
    };
    // The left band's width is the new client's left, with source columns starting at 0. The right
    // band's source runs from the source client's right to Rw.
    if (nc.Left > 0 && lh > 0 && S.LBPt.Y - S.LTPt.Y > 0)
        side(b.Left, 0, nc.Left, nc.Left, S.LTPt, S.LBPt, F.LeftStretch);
    const int rw = W - nc.Right;
    if (rw >= 1 && lh >= 1 && S.RBPt.Y - S.RTPt.Y >= 1)
        side(b.Right, c.Right, Rw, rw, S.RTPt, S.RBPt, F.RightStretch);
    return b;
}

// Band thicknesses come from the source client and side heights from the new client. Every edge is
// tiled, and only when its slice has length.
TBorderPlans PlanSkinMask(const TNinePart& S, const TNinePart& N, int MaskW, int MaskH, int W) {
    TBorderPlans b;
    const TRect& c = S.ClRect;
    const int th = c.Top, lw = c.Left, rw = MaskW - c.Right, bh = MaskH - c.Bottom, ch = N.ClRect.Height();
    auto side = [&](TBandPlan& t, int x0, int x1, TPoint top, TPoint bottom) {
        const int w = x1 - x0;
        t = {true, w, ch, {}};
        if (bottom.Y != top.Y)
            PlanVTile(t.Copies, {x0, top.Y, x1, bottom.Y}, 0, ch, 0, w);
        if (top.Y - c.Top > 0)
            Add(t.Copies, {x0, c.Top, x1, top.Y}, {0, 0, w, top.Y - c.Top});
        if (c.Bottom - bottom.Y > 0)
            Add(t.Copies, {x0, bottom.Y, x1, c.Bottom}, {0, ch - (c.Bottom - bottom.Y), w, ch});
    };
    if (lw > 0 && ch > 0)
        side(b.Left, 0, lw, S.LTPt, S.LBPt);
    if (rw > 0 && ch > 0)
        side(b.Right, c.Right, MaskW, S.RTPt, S.RBPt);
    // The top edge tiles only between the new corner points. The left corner keeps its source
    // width, and the right corner fills from N.RTPt.X to W.
    if (W > 0 && th > 0) {
        TBandPlan& t = b.Top;
        t = {true, W, th, {}};
        if (S.RTPt.X != S.LTPt.X)
            PlanHTile(t.Copies, {S.LTPt.X, 0, S.RTPt.X, th}, N.LTPt.X, N.RTPt.X, 0, th);
        Add(t.Copies, {0, 0, S.LTPt.X, th}, {0, 0, S.LTPt.X, th});
        Add(t.Copies, {S.RTPt.X, 0, MaskW, th}, {N.RTPt.X, 0, W, th});
    }
    if (W >= 1 && bh >= 1) {
        TBandPlan& t = b.Bottom;
        t = {true, W, bh, {}};
        if (S.RBPt.X != S.LBPt.X)
            PlanHTile(t.Copies, {S.LBPt.X, c.Bottom, S.RBPt.X, MaskH}, N.LBPt.X, N.RBPt.X, 0, bh);
        Add(t.Copies, {0, c.Bottom, S.LBPt.X, MaskH}, {0, 0, S.LBPt.X, bh});
        Add(t.Copies, {S.RBPt.X, c.Bottom, MaskW, MaskH}, {N.RBPt.X, 0, W, bh});
    }
    return b;
}

// ---- Execution ------------------------------------------------------------------------------------------------------

namespace {

// The pixels of a 32-bit TBitmap (bottom-up in memory) seen top-down.
TPixelView View32(TBitmap* b) {
    // Returns an empty view for a missing, empty or non-32-bit bitmap, which sends callers down
    // their other path.
    if (!b || b->Empty() || b->BitsPerPixel() != 32)
        return {};
    auto* top = static_cast<std::uint32_t*>(b->ScanLine(0));
    // ScanLine(0) is the top row, and in a bottom-up bitmap the next row lies lower in memory, so
    // the row step is negative.
    return TPixelView{top, b->Width(), b->Height(), -std::ptrdiff_t(b->BytesPerScanLine() / 4)};
}

}  // namespace

void ExecutePlan(TBitmap* B, TBitmap* SB, const TRect& R, const TCopyPlan& Plan) {
    if (!B || !SB || B->Empty() || SB->Empty() || Plan.empty())
        return;
    const TPixelView dst = View32(B), src = View32(SB);
    // When both bitmaps are 32-bit, each source slice is moved from R's coordinates into SB's. It
    // is then copied unscaled if the sizes match, or stretched and clipped to B otherwise.
    if (!dst.Empty() && !src.Empty()) {
        const TRect clip = dst.BoundsRect();
        for (const TSliceCopy& c : Plan) {
            TRect s = c.Src;
            s.Offset(R.Left, R.Top);
            if (s.Width() == c.Dst.Width() && s.Height() == c.Dst.Height())
                BltOpaqueFunc(dst, c.Dst, src, s.Left, s.Top);
            else
                StretchOpaqueFunc(dst, c.Dst, clip, src, s);
        }
        return;
    }
    // Otherwise GDI copies each slice, with the stretch mode set for the loop and restored
    // afterwards. GdiFlush makes the batched calls finish before the caller reads the pixels.
    HDC d = B->Canvas()->Handle();
    HDC sd = SB->Canvas()->Handle();
    const int oldMode = ::SetStretchBltMode(d, COLORONCOLOR);
    for (const TSliceCopy& c : Plan)
        ::StretchBlt(d, c.Dst.Left, c.Dst.Top, c.Dst.Width(), c.Dst.Height(), sd, c.Src.Left + R.Left,
                     c.Src.Top + R.Top, c.Src.Width(), c.Src.Height(), SRCCOPY);
    ::SetStretchBltMode(d, oldMode);
    ::GdiFlush();
}

// ---- The routines -------------------------------------------------------------------------------------------------

namespace {

// B takes the target size first, so it is W x H even when nothing is drawn. B itself must not be
// null.
void Compose(bool second, const TNinePartImage& D, TBitmap* B, TBitmap* SB, const TRect& R, int W, int H) {
    B->SetSize(W, H);
    if (!SB || SB->Empty() || OnlySized(D.Src))
        return;
    const TCopyPlan plan = second ? PlanSkinImage2(D.Src, D.New, R.Width(), R.Height(), W, H, D.Flags)
                                  : PlanSkinImage(D.Src, D.New, R.Width(), R.Height(), W, H, D.Flags);
    ExecutePlan(B, SB, R, plan);
}

}  // namespace

void CreateSkinImage(const TNinePartImage& D, TBitmap* B, TBitmap* SB, const TRect& R, int W, int H) {
    Compose(false, D, B, SB, R, W, H);
}

void CreateSkinImage2(const TNinePartImage& D, TBitmap* B, TBitmap* SB, const TRect& R, int W, int H) {
    Compose(true, D, B, SB, R, W, H);
}

// The source's corner points sit on the client's corners, so each corner is one plain rectangle.
// The edges and the client are each stretched in a single copy to fit B's current size.
void CreateStretchImage(TBitmap* B, TBitmap* SB, const TRect& R, const TRect& ClRect, bool DrawClient) {
    const int W = B->Width(), H = B->Height();
    const TNinePart src{{ClRect.Left, ClRect.Top},
                        {ClRect.Right, ClRect.Top},
                        {ClRect.Left, ClRect.Bottom},
                        {ClRect.Right, ClRect.Bottom},
                        ClRect};
    const TNinePart n = StretchImageGeometry(ClRect, R.Width(), R.Height(), W, H);
    Compose(false, {src, n, {DrawClient, true, true, true, true, true, bsstFull}}, B, SB, R, W, H);
}

// B becomes W wide and as high as R; the height argument is unused, as it is in the next two
// routines.
void CreateHSkinImage(int LO, int RO, TBitmap* B, TBitmap* SB, const TRect& R, int W, int, bool Stretch) {
    B->SetSize(W, R.Height());
    ExecutePlan(B, SB, R, PlanHSkinImage(LO, RO, R.Width(), R.Height(), W, Stretch));
}

void CreateHSkinImage2(int LO, int RO, TBitmap* B, TBitmap* SB, const TRect& R, int W, int, bool Stretch) {
    B->SetSize(W, R.Height());
    ExecutePlan(B, SB, R, PlanHSkinImage2(LO, RO, R.Width(), R.Height(), W, Stretch));
}

void CreateHSkinMiddleImage(int LO, int RO, TBitmap* B, TBitmap* SB, const TRect& R, int W, int, bool Stretch) {
    B->SetSize(W, R.Height());
    ExecutePlan(B, SB, R, PlanHSkinMiddleImage(LO, RO, R.Width(), R.Height(), W, Stretch));
}

// B becomes as wide as R and H high; the width argument is unused.
void CreateVSkinImage(int TO, int BO, TBitmap* B, TBitmap* SB, const TRect& R, int, int H, bool Stretch) {
    B->SetSize(R.Width(), H);
    ExecutePlan(B, SB, R, PlanVSkinImage(TO, BO, R.Width(), R.Height(), H, Stretch));
}

namespace {

// A band that is not planned, or has no bitmap, leaves that bitmap untouched. Otherwise the bitmap
// is resized to the band and filled.
void MakeBand(const TBandPlan& Band, TBitmap* Target, TBitmap* SB, const TRect& R) {
    if (!Band.Made || !Target)
        return;
    Target->SetSize(Band.Width, Band.Height);
    ExecutePlan(Target, SB, R, Band.Copies);
}

}  // namespace

void CreateSkinBorderImages(const TNinePartImage& D,
                            const TBorderBands& Out,
                            TBitmap* SB,
                            const TRect& R,
                            int W,
                            int H) {
    // The current top and bottom heights let the side bands fit between whichever bands remain. A
    // missing bitmap counts as 0.
    const TBorderPlans b = PlanSkinBorderImages(D.Src, D.New, R.Width(), R.Height(), W, H, D.Flags,
                                                Out.Top ? Out.Top->Height() : 0, Out.Bottom ? Out.Bottom->Height() : 0);
    MakeBand(b.Top, Out.Top, SB, R);
    MakeBand(b.Bottom, Out.Bottom, SB, R);
    MakeBand(b.Left, Out.Left, SB, R);
    MakeBand(b.Right, Out.Right, SB, R);
}

void CreateSkinMask(const TNinePartImage& D, TBitmap* Mask, const TBorderBands& Out, int W) {
    if (!Mask || Mask->Empty())
        return;
    const TBorderPlans b = PlanSkinMask(D.Src, D.New, Mask->Width(), Mask->Height(), W);
    const TRect whole{0, 0, Mask->Width(), Mask->Height()};
    MakeBand(b.Left, Out.Left, Mask, whole);
    MakeBand(b.Right, Out.Right, Mask, whole);
    MakeBand(b.Top, Out.Top, Mask, whole);
    MakeBand(b.Bottom, Out.Bottom, Mask, whole);
}

// A null bitmap, or no region data, yields an empty region.
TGdiRegion RegionFromMask(TBitmap* B, int XO, int YO) {
    if (!B)
        return TGdiRegion();
    std::vector<std::uint8_t> data;
    const std::size_t size = CreateRgnFromBmp(B, XO, YO, data);
    if (size == 0)
        return TGdiRegion();
    return TGdiRegion(::ExtCreateRegion(nullptr, static_cast<DWORD>(size), reinterpret_cast<RGNDATA*>(data.data())));
}

// Rgn is reset first so that every early return leaves it empty.
void CreateSkinRegion(TGdiRegion& Rgn, const TNinePartImage& D, TBitmap* Mask, int W) {
    Rgn.Reset();
    const TNinePart& n = D.New;
    if (n.RTPt.X < n.LTPt.X || n.LBPt.Y < n.LTPt.Y)
        return;
    // The band bitmaps are local. Each is read into a region placed around the new client: the top
    // band at the origin, the bottom band below the client, and the side bands from the client's
    // top.
    TBitmap top, left, right, bottom;
    CreateSkinMask(D, Mask, {&left, &top, &right, &bottom}, W);
    const TRect& cl = n.ClRect;
    TGdiRegion bands[4] = {RegionFromMask(&top, 0, 0), RegionFromMask(&bottom, 0, cl.Bottom),
                           RegionFromMask(&left, 0, cl.Top), RegionFromMask(&right, cl.Right, cl.Top)};
    if (IsNullRect(cl))
        return;
    // The region starts as the client rectangle, and each non-empty band is ORed into it. Rgn
    // receives the result only once it is complete.
    TGdiRegion result = RectRegion(cl);
    if (!result)
        return;
    for (TGdiRegion& band : bands)
        if (band)
            ::CombineRgn(result.Get(), result.Get(), band.Get(), RGN_OR);
    Rgn = std::move(result);
}

void CreateSkinSimplyRegion(TGdiRegion& Rgn, TBitmap* Mask) {
    Rgn = RegionFromMask(Mask, 0, 0);
}

// ---- Masks to regions -----------------------------------------------------------------------------------------------

std::vector<TRect> ScanMaskRuns(const TEffectView& Mask) {
    // A run starts at a black pixel, where all three bytes are zero, and extends while the pixels
    // stay black. A row of white, black, black, white gives the run {1, y, 3, y + 1}.
    std::vector<TRect> runs;
    for (int y = 0; y < Mask.height; ++y) {
        const std::uint8_t* row = Mask.Row(y);
        int x = 0;
        while (x < Mask.width) {
            const std::uint8_t* p = row + 3 * x;
            if ((p[0] | p[1] | p[2]) != 0) {
                ++x;
                continue;
            }
            const int x1 = x;
            for (++x; x < Mask.width; ++x) {
                const std::uint8_t* q = row + 3 * x;
                if ((q[0] | q[1] | q[2]) != 0)
                    break;
            }
            runs.push_back({x1, y, x, y + 1});
        }
    }
    return runs;
}

std::vector<TRect> ScanMaskRuns(const TPixelView& Mask) {
    std::vector<TRect> runs;
    for (int y = 0; y < Mask.height; ++y) {
        const std::uint32_t* row = Mask.Row(y);
        int x = 0;
        while (x < Mask.width) {
            // The top byte is ignored here; only the three colour bytes decide whether a pixel is
            // black.
            if ((row[x] & 0xFFFFFF) != 0) {
                ++x;
                continue;
            }
            const int x1 = x;
            while (++x < Mask.width && (row[x] & 0xFFFFFF) == 0) {
            }
            runs.push_back({x1, y, x, y + 1});
        }
    }
    return runs;
}

namespace {
void PutInt(std::uint8_t* p, std::int32_t v) {
    std::memcpy(p, &v, 4);
}
}  // namespace

// Builds an RGNDATA header: size 32, rectangle type, run count, zero region size and bounding
// rectangle. Each run then follows as four int32 values. Two runs give 64 bytes.
std::vector<std::uint8_t> BuildRegionData(const std::vector<TRect>& Runs, int XO, int YO, int Width, int Height) {
    std::vector<std::uint8_t> data(32 + 16 * Runs.size(), 0);
    const std::int32_t header[8] = {32, 1, static_cast<std::int32_t>(Runs.size()), 0, XO, YO, XO + Width, YO + Height};
    for (int i = 0; i < 8; ++i)
        PutInt(&data[4 * i], header[i]);
    std::uint8_t* p = data.data() + 32;
    for (const TRect& r : Runs) {
        PutInt(p, r.Left + XO);
        PutInt(p + 4, r.Top + YO);
        PutInt(p + 8, r.Right + XO);
        PutInt(p + 12, r.Bottom + YO);
        p += 16;
    }
    return data;
}

// RgnData is cleared first so that a failure leaves it empty. Once data is built the size is never
// 0, because the header alone takes 32 bytes.
std::size_t CreateRgnFromBmp(TBitmap* B, int XO, int YO, std::vector<std::uint8_t>& RgnData) {
    RgnData.clear();
    if (!B || B->Empty())
        return 0;
    // A 32-bit picture is read in place; others through a 24-bit copy.
    const TPixelView direct = View32(B);
    if (!direct.Empty()) {
        RgnData = BuildRegionData(ScanMaskRuns(direct), XO, YO, B->Width(), B->Height());
        return RgnData.size();
    }
    // Other bit depths are read through a 24-bit copy taken from B's canvas DC, where B is
    // selected.
    TbsFBitmap reader(B->Handle(), B->Canvas()->Handle());
    if (!reader.Bits)
        return 0;
    RgnData = BuildRegionData(ScanMaskRuns(reader.View()), XO, YO, B->Width(), B->Height());
    return RgnData.size();
}

// ---- TbsFBitmap -----------------------------------------------------------------------------------------------------

TbsFBitmap::TbsFBitmap(HBITMAP HBmp, HDC SourceDC) {
    // On a null handle, a failed query or a zero size, Width and Height stay 0 and Bits stays
    // null. A negative height marks a top-down bitmap, so only its magnitude is kept.
    BITMAP bm{};
    if (!HBmp || ::GetObjectW(HBmp, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0)
        return;
    Width = bm.bmWidth;
    Height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    Initialize();
    if (!hDC)
        return;
    // When a DC is given, the copy is taken from that DC, since the bitmap cannot be selected into
    // a second one. Otherwise a temporary DC holds it.
    if (SourceDC) {
        ::BitBlt(hDC, 0, 0, Width, Height, SourceDC, 0, 0, SRCCOPY);
    } else {
        TMemoryDC source(nullptr);
        source.Select(HBmp);
        ::BitBlt(hDC, 0, 0, Width, Height, source, 0, 0, SRCCOPY);
    }
    ::GdiFlush();
}

void TbsFBitmap::Initialize() {
    // Gap pads each row to a multiple of 4 bytes, since 3 × Width + Width % 4 is always divisible
    // by 4. Width = 5 gives RowInc = 16.
    Gap = Width % 4;
    RowInc = Width * 3 + Gap;
    Size = std::size_t(RowInc) * Height;
    bmInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmInfo.bmiHeader.biWidth = Width;
    bmInfo.bmiHeader.biHeight = -Height;  // rows top-down
    bmInfo.bmiHeader.biPlanes = 1;
    bmInfo.bmiHeader.biBitCount = 24;
    bmInfo.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(nullptr, &bmInfo, DIB_RGB_COLORS, &bits, nullptr, 0));
    // If the DIB cannot be made, Width and Height fall back to 0 with Bits null, which callers
    // test.
    if (!bitmap_ || !bits) {
        bitmap_.Reset();
        Width = Height = 0;
        return;
    }
    Handle = bitmap_.Get();
    Bits = static_cast<std::uint8_t*>(bits);
    Pixels.resize(Height);
    for (int y = 0; y < Height; ++y)
        Pixels[y] = Bits + std::size_t(y) * RowInc;
    // hDC is set only when the memory DC exists; otherwise the constructor copies nothing.
    if (dc_) {
        dc_.Select(Handle);
        hDC = dc_.Get();
    }
}

TbsFBitmap::~TbsFBitmap() = default;
