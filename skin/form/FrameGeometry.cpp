/*
 * Maps a skin picture's frame geometry onto a window of any size, and derives caption layouts,
 * client rectangles, non-client hit codes and size limits from it. CalcRects moves every skin
 * point or rectangle edge that belongs to the picture's right or bottom corner areas by the
 * window's growth over the picture. CalcRealObjectRect and CalcAllRealObjectRect then place
 * caption objects with that result, and SkinNCHitTest reads it as well. The Def* functions do the
 * same jobs for the built-in frame from kDefBorder and the default caption height. The limit
 * functions take a null skin pointer for the built-in frame; the layout functions write ObjectRect
 * into the caller's vector.
 */
#include "skin/form/FrameGeometry.h"

#include <algorithm>

#include "skin/pixels/RectRoutines.h"

namespace {

// Half-open, as windows test points.
bool InRect(const TRect& R, const TPoint& P) {
    return InRectHalfOpen(R, P.X, P.Y);
}
// Both corners inside, right and bottom edges included, as the skin's corner areas are meant.
bool RectIn(const TRect& Inner, const TRect& Outer) {
    return PointInRect(Outer, TPoint{Inner.Left, Inner.Top}) && PointInRect(Outer, TPoint{Inner.Right, Inner.Bottom});
}

}  // namespace

int DefCaptionHeight(bool ToolWindow) {
    return ToolWindow ? 15 : 19;
}

int DefButtonSize(bool ToolWindow) {
    return ToolWindow ? 13 : 17;
}

// dx and dy are the window's growth over the picture and may be negative. Left and top anchors
// keep their values, right ones move by dx and bottom ones by dy. Example: Pw=200 and W=300 give
// dx=100, so RTPoint (180,30) becomes (280,30).
TbsFrameRects CalcRects(const TbsFrameSkin& S, int W, int H) {
    TbsFrameRects N;
    const int dx = W - S.Pw;
    const int dy = H - S.Ph;
    N.NewLTPoint = S.LTPoint;
    N.NewRTPoint = TPoint{S.RTPoint.X + dx, S.RTPoint.Y};
    N.NewLBPoint = TPoint{S.LBPoint.X, S.LBPoint.Y + dy};
    N.NewRBPoint = TPoint{S.RBPoint.X + dx, S.RBPoint.Y + dy};
    N.NewClRect = TRect{S.ClRect.Left, S.ClRect.Top, S.ClRect.Right + dx, S.ClRect.Bottom + dy};
    N.NewCaptionRect = S.CaptionRect;
    // A null caption rectangle stays null. Widening it would make it non-null, and
    // CalcAllRealObjectRect would then take it as the button row.
    if (!IsNullRect(S.CaptionRect))
        N.NewCaptionRect.Right += dx;
    N.NewButtonsRect = S.ButtonsRect;
    N.NewButtonsInLeft = S.CapButtonsInLeft;
    if (!IsNullRect(S.ButtonsRect)) {
        // A buttons rectangle that starts right of the picture's middle moves with the right edge.
        // Otherwise it stays put and the row is filled from the left. Example: Pw=200 with
        // Left=150 (more than 100) moves it by dx; Left=40 keeps it and sets NewButtonsInLeft.
        if (S.ButtonsRect.Left > S.Pw / 2)
            N.NewButtonsRect = MovedRect(S.ButtonsRect, dx, 0);
        else
            N.NewButtonsInLeft = true;
    }
    N.NewButtonsOffset = S.ButtonsOffset;
    N.NewHitTestLTPoint = S.HitTestLTPoint;
    N.NewHitTestRTPoint = TPoint{S.HitTestRTPoint.X + dx, S.HitTestRTPoint.Y};
    N.NewHitTestLBPoint = TPoint{S.HitTestLBPoint.X, S.HitTestLBPoint.Y + dy};
    N.NewHitTestRBPoint = TPoint{S.HitTestRBPoint.X + dx, S.HitTestRBPoint.Y + dy};
    // The mask area always stretches with both dx and dy, whether or not the skin gave one.
    N.NewMaskRectArea = S.MaskRectArea;
    N.NewMaskRectArea.Right += dx;
    N.NewMaskRectArea.Bottom += dy;
    return N;
}

// The four corner areas are built in picture coordinates. dx and dy are read back from the RB
// point's move, so they equal W-Pw and H-Ph when N came from CalcRects.
TRect CalcRealObjectRect(const TbsFrameSkin& S, const TbsFrameRects& N, const TRect& R) {
    const TRect LT{0, 0, S.LTPoint.X, S.LTPoint.Y};
    const TRect RT{S.RTPoint.X, 0, S.Pw, S.RTPoint.Y};
    const TRect LB{0, S.LBPoint.Y, S.LBPoint.X, S.Ph};
    const TRect RB{S.RBPoint.X, S.RBPoint.Y, S.Pw, S.Ph};
    const int dx = N.NewRBPoint.X - S.RBPoint.X;
    const int dy = N.NewRBPoint.Y - S.RBPoint.Y;
    // A rectangle wholly inside one corner area moves with that corner. LT is tested first, so a
    // rectangle inside overlapping areas takes the first match.
    if (RectIn(R, LT))
        return R;
    if (RectIn(R, RT))
        return MovedRect(R, dx, 0);
    if (RectIn(R, LB))
        return MovedRect(R, 0, dy);
    if (RectIn(R, RB))
        return MovedRect(R, dx, dy);
    // A rectangle that spans two corner areas stretches along the span. Example: top-left in LT
    // and bottom-right in RT (a top bar) gives Right += dx. A rectangle matching no pair is
    // returned unchanged.
    const TPoint TL{R.Left, R.Top}, BR{R.Right, R.Bottom};
    TRect Out = R;
    if (PointInRect(LT, TL) && PointInRect(RB, BR)) {
        Out.Right += dx;
        Out.Bottom += dy;
    } else if (PointInRect(LT, TL) && PointInRect(RT, BR)) {
        Out.Right += dx;
    } else if (PointInRect(LB, TL) && PointInRect(RB, BR)) {
        // Spanning the bottom corners: the rectangle is widened by dx first, then moved down by
        // dy.
        Out.Right += dx;
        Out = MovedRect(Out, 0, dy);
    } else if (PointInRect(LT, TL) && PointInRect(LB, BR)) {
        Out.Bottom += dy;
    } else if (PointInRect(RT, TL) && PointInRect(RB, BR)) {
        Out = MovedRect(Out, dx, 0);
        Out.Bottom += dy;
    }
    return Out;
}

namespace {

// The caption-row commands in the order the row is filled.
constexpr TbsStdCommand kRowOrder[] = {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray};

TbsFrameObject* FindButton(std::vector<TbsFrameObject>& Objects, TbsStdCommand Command) {
    for (auto& O : Objects) {
        if ((O.Kind == fokStdButton || O.Kind == fokAnimate) && O.Visible && O.SkinRectInAPicture &&
            O.Command == Command)
            return &O;
    }
    return nullptr;
}

TbsFrameObject* FindCaption(std::vector<TbsFrameObject>& Objects) {
    for (auto& O : Objects) {
        if (O.Kind == fokCaption)
            return &O;
    }
    return nullptr;
}

void ButtonSize(const TbsFrameObject& O, bool ShowIcon, int IconW, int IconH, int& W, int& H) {
    if (O.Kind == fokStdButton && O.Command == cmSysMenu && ShowIcon) {
        W = IconW;
        H = IconH;
        return;
    }
    W = RectWidth(O.SkinRect);
    H = RectHeight(O.SkinRect);
}

}  // namespace

void CalcAllRealObjectRect(const TbsFrameSkin& S,
                           const TbsFrameRects& N,
                           std::vector<TbsFrameObject>& Objects,
                           bool ShowIcon,
                           int IconW,
                           int IconH) {
    // Objects whose SkinRectInAPicture is false are mapped with the frame. The others are the only
    // ones FindButton can return, and the row below places them.
    for (auto& O : Objects) {
        if (!O.SkinRectInAPicture)
            O.ObjectRect = CalcRealObjectRect(S, N, O.SkinRect);
    }
    // The row is the buttons rectangle, else the caption rectangle. With neither, the
    // picture-flagged objects keep whatever ObjectRect they had.
    TRect Row;
    if (!IsNullRect(N.NewButtonsRect))
        Row = N.NewButtonsRect;
    else if (!IsNullRect(N.NewCaptionRect))
        Row = N.NewCaptionRect;
    else
        return;
    // When the buttons share the caption rectangle, the caption object must give way to them; only
    // then is its edge moved.
    const bool NoButtonsRect = IsNullRect(N.NewButtonsRect);
    TbsFrameObject* Caption = FindCaption(Objects);
    std::vector<TbsFrameObject*> Row_;
    // Each command in kRowOrder contributes at most one button, the first visible match. Every
    // visible cmDefault button follows, in vector order.
    for (TbsStdCommand C : kRowOrder) {
        if (TbsFrameObject* B = FindButton(Objects, C))
            Row_.push_back(B);
    }
    for (auto& O : Objects) {
        if ((O.Kind == fokStdButton || O.Kind == fokAnimate) && O.Visible && O.SkinRectInAPicture &&
            O.Command == cmDefault)
            Row_.push_back(&O);
    }
    TbsFrameObject* Sys = FindButton(Objects, cmSysMenu);
    const int y = Row.Top;
    int w = 0, h = 0;
    // Right-aligned row, filled leftwards. Example: Row.Right=300, two buttons 20 wide, offset 2:
    // the first is [280,300] and x becomes 278; the second is [258,278] and x becomes 256.
    if (!N.NewButtonsInLeft) {
        int x = Row.Right;
        for (TbsFrameObject* B : Row_) {
            ButtonSize(*B, ShowIcon, IconW, IconH, w, h);
            B->ObjectRect = TRect{x - w, y, x, y + h};
            x -= w + N.NewButtonsOffset;
        }
        if (NoButtonsRect && Caption)
            Caption->ObjectRect.Right = x + N.NewButtonsOffset;
        if (Sys) {
            ButtonSize(*Sys, ShowIcon, IconW, IconH, w, h);
            // The system button is centred vertically in the caption. Example: caption top 4,
            // height 20, icon height 16 gives top = 4+10-8 = 6.
            const int top = N.NewCaptionRect.Top + RectHeight(N.NewCaptionRect) / 2 - h / 2;
            Sys->ObjectRect = TRect{N.NewCaptionRect.Left, top, N.NewCaptionRect.Left + w, top + h};
            if (Caption)
                Caption->ObjectRect.Left = Sys->ObjectRect.Right;
        }
    } else {
        // Left-aligned row: the system button joins the row, at its end, only when there is no
        // buttons rectangle. Otherwise it is not placed in this branch.
        if (NoButtonsRect && Sys)
            Row_.push_back(Sys);
        int x = Row.Left;
        for (TbsFrameObject* B : Row_) {
            ButtonSize(*B, ShowIcon, IconW, IconH, w, h);
            B->ObjectRect = TRect{x, y, x + w, y + h};
            x += w + N.NewButtonsOffset;
        }
        // x already holds one offset past the last button, so the caption starts one more offset
        // beyond it. Example: Row.Left=10, widths 20, offset 2 give [10,30] and [32,52], then x=54
        // and caption Left=56.
        if (NoButtonsRect && Caption)
            Caption->ObjectRect.Left = x + N.NewButtonsOffset;
    }
}

TRect CalcDefRects(std::vector<TbsFrameObject>& Objects, int W, bool ToolWindow, bool ShowIcon, int IconW, int IconH) {
    // The caption starts at the border and its bottom is the caption height itself. Without
    // objects it spans the width less both borders.
    TRect Caption{kDefBorder, kDefBorder, W - kDefBorder, DefCaptionHeight(ToolWindow)};
    if (Objects.empty())
        return Caption;
    const int s = DefButtonSize(ToolWindow);
    int x = W - kDefBorder;
    // Buttons are squares of DefButtonSize, top 4, packed leftwards from W-3 with no gap. Example:
    // W=400 gives close [366,383], then maximize [349,366].
    for (TbsStdCommand C : kRowOrder) {
        if (TbsFrameObject* B = FindButton(Objects, C)) {
            B->ObjectRect = TRect{x - s, 4, x, 4 + s};
            x -= s;
        }
    }
    Caption.Right = x;
    if (TbsFrameObject* Sys = FindButton(Objects, cmSysMenu)) {
        const int w = ShowIcon ? IconW : s;
        const int h = ShowIcon ? IconH : s;
        Sys->ObjectRect = TRect{Caption.Left, 4, Caption.Left + w, 4 + h};
        Caption.Left = Sys->ObjectRect.Right;
    }
    return Caption;
}

namespace {
// Clamps an inverted rectangle to an empty one at its left and top. Example: Right 5 with Left 10
// becomes Right 10.
TRect NotNegative(TRect R) {
    R.Right = std::max(R.Right, R.Left);
    R.Bottom = std::max(R.Bottom, R.Top);
    return R;
}
}  // namespace

// The client rectangle keeps the picture's inset on every side. Example: Pw=200 and
// ClRect.Right=190 take 10 pixels off the window's right.
TRect SkinClientRect(const TbsFrameSkin& S, const TRect& Window) {
    return NotNegative(TRect{Window.Left + S.ClRect.Left, Window.Top + S.ClRect.Top,
                             Window.Right - (S.Pw - S.ClRect.Right), Window.Bottom - (S.Ph - S.ClRect.Bottom)});
}

TRect DefClientRect(const TRect& Window, bool ToolWindow) {
    return NotNegative(TRect{Window.Left + kDefBorder, Window.Top + kDefBorder + DefCaptionHeight(ToolWindow),
                             Window.Right - kDefBorder, Window.Bottom - kDefBorder});
}

int SkinNCHitTest(const TbsFrameSkin& S,
                  const TbsFrameRects& N,
                  const TbsHitState& St,
                  TPoint P,
                  const std::function<bool(TPoint)>& InCaption,
                  const std::function<bool(TPoint)>& PtInMask) {
    // An empty InCaption callback counts as outside the caption.
    const bool inCaption = InCaption && InCaption(P);
    if (St.RolledUpOrMinimized)
        return inCaption ? kHitCaption : kHitObject;
    const bool inClient = InRect(N.NewClRect, P);
    // A hot object outside caption and client wins over sizing, except during the system's
    // size-move loop.
    if (St.ObjectHot && !inCaption && !inClient && !St.SizeMove)
        return kHitObject;
    // Sizing applies only near the outline. A probe BorderW pixels away in any of the four
    // directions must fall outside the window, or outside the mask when there is one. Example:
    // b=4, W=300, P.X=298 probes X=302, which is outside [0,300). With a mask, points inside
    // NewMaskRectArea never size.
    if (!St.Maximized && St.Sizeable) {
        const int b = S.BorderW;
        const TPoint probes[4] = {{P.X - b, P.Y}, {P.X, P.Y - b}, {P.X + b, P.Y}, {P.X, P.Y + b}};
        bool canHit = false;
        if (!PtInMask) {
            const TRect Whole{0, 0, St.W, St.H};
            for (const TPoint& q : probes)
                canHit = canHit || !InRect(Whole, q);
        } else if (!InRect(N.NewMaskRectArea, P)) {
            for (const TPoint& q : probes)
                canHit = canHit || !PtInMask(q);
        }
        if (canHit) {
            // Corners are tested first with inclusive bounds, then the edge bands between the
            // hit-test points and the client rectangle. A point that passes the probe but lies in
            // no band falls through to client, caption or object.
            if (P.X <= N.NewHitTestLTPoint.X && P.Y <= N.NewHitTestLTPoint.Y)
                return kHitTopLeft;
            if (P.X >= N.NewHitTestRTPoint.X && P.Y <= N.NewHitTestRTPoint.Y)
                return kHitTopRight;
            if (P.X <= N.NewHitTestLBPoint.X && P.Y >= N.NewHitTestLBPoint.Y)
                return kHitBottomLeft;
            if (P.X >= N.NewHitTestRBPoint.X && P.Y >= N.NewHitTestRBPoint.Y)
                return kHitBottomRight;
            if (InRect(TRect{N.NewHitTestLTPoint.X, 0, N.NewHitTestRTPoint.X, N.NewClRect.Top}, P))
                return kHitTop;
            if (InRect(TRect{N.NewHitTestLBPoint.X, N.NewClRect.Bottom, N.NewHitTestRBPoint.X, St.H}, P))
                return kHitBottom;
            if (InRect(TRect{0, N.NewHitTestLTPoint.Y, N.NewClRect.Left, N.NewHitTestLBPoint.Y}, P))
                return kHitLeft;
            if (InRect(TRect{N.NewClRect.Right, N.NewHitTestRTPoint.Y, St.W, N.NewHitTestRBPoint.Y}, P))
                return kHitRight;
        }
    }
    if (inClient)
        return kHitClient;
    return inCaption ? kHitCaption : kHitObject;
}

int DefNCHitTest(const TbsHitState& St, const TRect& DefCaptionRect, TPoint P, bool ToolWindow) {
    const int W = St.W, H = St.H;
    if (St.Sizeable && !St.Maximized && !St.RolledUpOrMinimized) {
        if (St.ObjectHot)
            return kHitObject;
        // The edge bands are 3 pixels wide on each side. Example: W=300 makes X>=298 the right
        // band. Corners are checked before plain sides.
        const bool left = P.X <= 2, top = P.Y <= 2, right = P.X >= W - 2, bottom = P.Y >= H - 2;
        if (left && top)
            return kHitTopLeft;
        if (right && top)
            return kHitTopRight;
        if (left && bottom)
            return kHitBottomLeft;
        if (right && bottom)
            return kHitBottomRight;
        if (left)
            return kHitLeft;
        if (top)
            return kHitTop;
        if (right)
            return kHitRight;
        if (bottom)
            return kHitBottom;
    }
    if (InRect(DefCaptionRect, P))
        return kHitCaption;
    // The client area is everything below the caption bar inside the borders.
    if (InRect(TRect{kDefBorder, DefCaptionHeight(ToolWindow) + kDefBorder, W - kDefBorder, H - kDefBorder}, P))
        return kHitClient;
    return kHitObject;
}

int GetMinWidth(const TbsFrameSkin* S, const TbsSizeLimits& L, const TbsLimitState& St) {
    if (!S) {
        if (L.MinClientWidth > 0)
            return St.HasBorder ? L.MinClientWidth + 2 * kDefBorder : L.MinClientWidth;
        return L.MinWidth >= 1 ? L.MinWidth : kDefMinWidth;
    }
    // The skin adds the picture's non-client width. Example: Pw=200, ClRect width 180,
    // MinClientWidth 300 gives 320. This applies only when not minimized and the frame is
    // skinnable.
    if (L.MinClientWidth > 0 && !St.Minimized && St.SkinnableFrame)
        return St.HasBorder ? S->Pw + L.MinClientWidth - RectWidth(S->ClRect) : L.MinClientWidth;
    // After that the order is: the caller's MinWidth when the picture is narrower than it; then
    // FormMinWidth when it is set and at least MinWidth (or the form is minimized); then the
    // picture width when FormMinWidth is unset; else MinWidth.
    if (S->Pw < L.MinWidth && !St.Minimized)
        return L.MinWidth;
    if (S->FormMinWidth >= 1 && (S->FormMinWidth >= L.MinWidth || St.Minimized))
        return S->FormMinWidth;
    if (S->FormMinWidth < 1)
        return S->Pw;
    return L.MinWidth;
}

int GetMinHeight(const TbsFrameSkin* S, const TbsSizeLimits& L, const TbsLimitState& St) {
    // The caller's limits count only while the form is neither minimized nor rolled up.
    const bool free = !St.Minimized && !St.RolledUp;
    if (!S) {
        // The built-in bar is the caption plus both borders: 19+6=25, or 21 for a tool window.
        const int bar = DefCaptionHeight(St.ToolWindow) + 2 * kDefBorder;
        if (L.MinClientHeight >= 1 && free)
            return St.HasBorder ? L.MinClientHeight + bar : L.MinClientHeight;
        return (L.MinHeight > bar && free) ? L.MinHeight : bar;
    }
    if (L.MinClientHeight >= 1 && free && St.SkinnableFrame)
        return St.HasBorder ? S->Ph + L.MinClientHeight - RectHeight(S->ClRect) : L.MinClientHeight;
    if (S->FormMinHeight != 0)
        return (S->FormMinHeight < L.MinHeight && free) ? L.MinHeight : S->FormMinHeight;
    // frame is the picture's non-client height. Example: Ph=100 with a client height of 70 gives
    // 30, unless a larger MinHeight applies.
    const int frame = S->Ph - RectHeight(S->ClRect);
    return (L.MinHeight > frame && free) ? L.MinHeight : frame;
}

namespace {
int MaxOf(int SkinExtent,
          int ClientExtent,
          int Max,
          int MaxClient,
          int Frame,
          const TbsFrameSkin* S,
          const TbsLimitState& St,
          int WorkArea) {
    // Without a client maximum, or when maximized, the limit is Max or the work area. With a
    // client maximum and a skin, the picture's extent is added. Example: Pw=200, client width 180,
    // MaxClientWidth 500 gives 520.
    if (MaxClient < 1 || St.Maximized)
        return Max != 0 ? Max : WorkArea;
    if (!S)
        return St.HasBorder ? MaxClient + Frame : MaxClient;
    if (!St.SkinnableFrame)
        return WorkArea;
    if (!St.HasBorder)
        return MaxClient;
    return SkinExtent + MaxClient - ClientExtent;
}
}  // namespace

int GetMaxWidth(const TbsFrameSkin* S, const TbsSizeLimits& L, const TbsLimitState& St, int WorkArea) {
    // For width the built-in frame adds two borders; for height, GetMaxHeight passes the caption
    // bar plus two borders instead.
    return MaxOf(S ? S->Pw : 0, S ? RectWidth(S->ClRect) : 0, L.MaxWidth, L.MaxClientWidth, 2 * kDefBorder, S, St,
                 WorkArea);
}

int GetMaxHeight(const TbsFrameSkin* S, const TbsSizeLimits& L, const TbsLimitState& St, int WorkArea) {
    return MaxOf(S ? S->Ph : 0, S ? RectHeight(S->ClRect) : 0, L.MaxHeight, L.MaxClientHeight,
                 DefCaptionHeight(St.ToolWindow) + 2 * kDefBorder, S, St, WorkArea);
}
