/*
 * Runs the arrow scrolling of a host window whose children scroll in one direction. The host hands
 * its window messages to HandleMessage, which reserves 12-pixel strips in the non-client area for
 * visible arrows, paints them, reports them as hit codes 119 and 120 and tracks presses under
 * mouse capture. GetRange compares the content end from ContentEnd with the client extent to show
 * or hide the arrows and correct the position. ButtonClick and the repeat timer move the content
 * through ScrollContent and then check the range again. A second timer polls whether the pointer
 * has left the host so a hot arrow can cool down.
 */
#include "skin/controls/NcArrowScroller.h"

#include <windowsx.h>

#include <algorithm>

#include "classlib/GdiHandles.h"
#include "skin/controls/ControlGeometry.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"

namespace {
constexpr unsigned kFirstRepeatDelay = 300;
constexpr unsigned kLeaveCheckInterval = 100;
constexpr LRESULT kSencPaintAnswer = 12851;
constexpr LPARAM kBencPaintKey = 16802;

}  // namespace

// Returns 0 when Host has no visible child, and GetRange reads 0 as no content. Example: children
// spanning 10..60 and 100..130 horizontally give 130.
int ChildrenEnd(TWinControl* Host, bool Vertical) {
    int end = 0;
    for (int i = 0; i < Host->ControlCount(); ++i) {
        TControl* c = Host->Controls(i);
        if (c->Visible())
            end = std::max(end, Vertical ? c->Top() + c->Height() : c->Left() + c->Width());
    }
    return end;
}

// Moves every child, hidden ones too, so hidden children stay in step with the scroll. Example:
// Distance 40 moves a child at top 100 to 60; a negative Distance moves children forward.
void ScrollChildren(TWinControl* Host, int Distance, bool Vertical) {
    for (int i = 0; i < Host->ControlCount(); ++i) {
        TControl* c = Host->Controls(i);
        if (Vertical)
            c->SetBounds(c->Left(), c->Top() - Distance, c->Width(), c->Height());
        else
            c->SetBounds(c->Left() - Distance, c->Top(), c->Width(), c->Height());
    }
}

TbsNcArrowScroller::TbsNcArrowScroller(TWinControl* Host) : FHost(Host) {}

// The timers' tick callbacks capture this, so they are stopped before the timer objects are
// destroyed with the scroller.
TbsNcArrowScroller::~TbsNcArrowScroller() {
    StopTimers();
}

// A negative offset is ignored and the previous value is kept.
void TbsNcArrowScroller::SetScrollOffset(int Value) {
    if (Value >= 0)
        FScrollOffset = Value;
}

// Zero or negative intervals are ignored, so the repeat interval stays positive (50 ms by
// default).
void TbsNcArrowScroller::SetScrollTimerInterval(int Value) {
    if (Value > 0)
        FScrollTimerInterval = Value;
}

int TbsNcArrowScroller::ClientExtent() {
    return Vertical ? FHost->ClientHeight() : FHost->ClientWidth();
}

// ---- Range and steps ------------------------------------------------------------------------------------------------
void TbsNcArrowScroller::GetRange() {
    // Showing or hiding the arrows resizes the client area, and the host's realignment asks again.
    if (FInRange)
        return;
    // The guard holds FInRange for this call, so the nested GetRange that a non-client resize can
    // trigger returns at once.
    TbsUpdateGuard guard(FInRange);
    const int e = ContentEnd ? ContentEnd() : 0;
    int c = ClientExtent();
    // The content overflows. Showing the arrows sends WM_NCCALCSIZE, which takes 12 pixels from
    // each end, so the extent is read again. Example: a 200-pixel client becomes 176 before the
    // overflow correction.
    if (e != 0 && e + S.SPosition > c) {
        if (!Buttons[1].Visible) {
            SetButtonsVisible(true);
            c = ClientExtent();
        }
        if (const int move = NcRangeOverflow(S, e, c))
            MoveBy(-move);
        return;
    }
    // Content that fits may still be scrolled; NcRangeFits gives the distance to bring it back.
    if (e != 0)
        if (const int move = NcRangeFits(S))
            MoveBy(-move);
    if (Buttons[1].Visible)
        SetButtonsVisible(false);
}

void TbsNcArrowScroller::MoveBy(int Distance) {
    // Updating stays set while the host moves its children. The non-client repaint that follows
    // redraws the arrows, and DrawButton recomputes their enabled state from S.
    TbsUpdateGuard guard(Updating);
    if (ScrollContent)
        ScrollContent(Distance);
    RepaintNC();
}

void TbsNcArrowScroller::ButtonClick(int I) {
    const int move = NcPageStep(S, I == 1, NcStepSize(FScrollOffset, ClientExtent()));
    // A zero step means nothing is left to scroll that way, so a held or hot repeat stops instead
    // of ticking uselessly.
    if (move == 0) {
        StopTimer();
        return;
    }
    MoveBy(move);
    // After the move, the range is checked again, which can hide the arrows once the content fits.
    GetRange();
}

void TbsNcArrowScroller::SetButtonsVisible(bool Value) {
    // Both arrows always share one visibility, so testing the back arrow is enough. An unchanged
    // value skips the frame recalculation.
    if (Buttons[0].Visible == Value)
        return;
    Buttons[0].Visible = Buttons[1].Visible = Value;
    UpdateNC();
}

void TbsNcArrowScroller::UpdateNC() {
    // SWP_FRAMECHANGED makes the window send WM_NCCALCSIZE, where HandleMessage adds or removes
    // the arrow strips.
    if (FHost->HandleAllocated())
        SetWindowPos(FHost->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TbsNcArrowScroller::RepaintNC() {
    // A region of 1 asks for the whole non-client area. The message is handled at once by the
    // host's WM_NCPAINT case.
    if (FHost->HandleAllocated())
        SendMessageW(FHost->Handle(), WM_NCPAINT, 1, 0);
}

// Each arrow rectangle is in window coordinates and spans the host's full cross extent at one
// edge.
void TbsNcArrowScroller::PlaceButtons() {
    const int w = FHost->Width(), h = FHost->Height();
    if (Vertical) {
        Buttons[0].R = {0, 0, w, kNcArrowSize};
        Buttons[1].R = {0, h - kNcArrowSize, w, h};
    } else {
        Buttons[0].R = {0, 0, kNcArrowSize, h};
        Buttons[1].R = {w - kNcArrowSize, 0, w, h};
    }
    if (Buttons[0].Visible || Buttons[1].Visible)
        RepaintNC();
}

void TbsNcArrowScroller::Reset() {
    // Back to the default range with both arrows hidden; UpdateNC gives their strips back to the
    // client area.
    S = TbsNcScrollRange{};
    Buttons[0].Visible = Buttons[1].Visible = false;
    FMouseIn = false;
    UpdateNC();
}

// ---- Timers ---------------------------------------------------------------------------------------------------------
void TbsNcArrowScroller::StartTimer() {
    if (!FTimer1) {
        FTimer1 = ControlSeam().NewTimer();
        FTimer1->OnTick = [this] { OnTimer1(); };
    }
    FTimer1->Stop();
    // The timer is stopped first so the countdown restarts. Before the first repeat it waits 300
    // ms; after that, or at once when HotScroll is on, it ticks every ScrollTimerInterval.
    FTimer1->Start(FStartScroll || HotScroll ? static_cast<unsigned>(FScrollTimerInterval) : kFirstRepeatDelay);
}

void TbsNcArrowScroller::StopTimer() {
    if (FTimer1)
        FTimer1->Stop();
    TimerMode = 0;
}

void TbsNcArrowScroller::OnTimer1() {
    // Example with interval 50: a held arrow waits 300 ms, the first tick only sets FStartScroll
    // and restarts the timer, then it steps every 50 ms in the direction TimerMode gives.
    if (FStartScroll || HotScroll) {
        if (TimerMode == 1)
            ButtonClick(0);
        else if (TimerMode == 2)
            ButtonClick(1);
        return;
    }
    FStartScroll = true;
    StartTimer();
}

void TbsNcArrowScroller::StartLeaveCheck() {
    // There is no polling while a button holds the capture, because captured moves arrive as
    // WM_MOUSEMOVE instead.
    if (FMouseTimerActive || FCapturedButton != 0)
        return;
    if (!FTimer2) {
        FTimer2 = ControlSeam().NewTimer();
        FTimer2->OnTick = [this] { OnTimer2(); };
    }
    FTimer2->Start(kLeaveCheckInterval);
    FMouseTimerActive = true;
}

void TbsNcArrowScroller::OnTimer2() {
    // The timer keeps polling while the pointer is over the host and no press is captured.
    if (FHost->HandleAllocated() && ControlSeam().WindowUnderCursor() == FHost->Handle() && FCapturedButton == 0)
        return;
    FTimer2->Stop();
    FMouseTimerActive = false;
    if (FCapturedButton == 0)
        DoMouseLeave();
}

void TbsNcArrowScroller::StopTimers() {
    if (FTimer1)
        FTimer1->Stop();
    TimerMode = 0;
    if (FTimer2)
        FTimer2->Stop();
    FMouseTimerActive = false;
    FMouseIn = false;
}

void TbsNcArrowScroller::DoMouseLeave() {
    FMouseIn = false;
    // The pointer is still over the host, so the arrow stays hot. Otherwise the first hot arrow
    // found is cleared and repainted once.
    if (FHost->HandleAllocated() && ControlSeam().WindowUnderCursor() == FHost->Handle())
        return;
    for (TbsNcArrow& b : Buttons) {
        if (b.MouseIn) {
            if (TimerMode != 0)
                StopTimer();
            b.MouseIn = false;
            RepaintNC();
            return;
        }
    }
}

// ---- Painting -------------------------------------------------------------------------------------------------------
void TbsNcArrowScroller::DrawButton(HDC DC, int I) {
    TbsNcArrow& a = Buttons[I];
    // The enabled state is recomputed at each paint, so a scroll shows a finished end as disabled
    // without any other update.
    a.Enabled = I == 0 ? NcBackEnabled(S) : NcForwardEnabled(S);
    const int w = a.R.Width(), h = a.R.Height();
    if (w < 1 || h < 1)
        return;
    TBitmap b(w, h);
    TCanvas* c = b.Canvas();
    // Pressed look: hot and either held down or hot scrolling.
    const bool pressedLook = a.MouseIn && (a.Down || HotScroll);
    TbsSkinData* sd = ArrowSkin ? ArrowSkin() : nullptr;
    auto* e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(sd, LookupSkinEntry(sd, ArrowEntry)));
    TBitmap* pic = e ? SkinPictureAt(sd, e->PictureIndex) : nullptr;
    TColor arrow = clWindowText;
    if (e && pic) {
        TRect r = e->SkinRect;
        if (!a.Enabled) {
            // A disabled arrow without its own rectangle uses the normal one, with the disabled
            // text colour for the glyph.
            r = e->DisabledSkinRect.IsEmpty() ? e->SkinRect : e->DisabledSkinRect;
            arrow = static_cast<TColor>(e->DisabledFontColor);
        } else if (!e->DownSkinRect.IsEmpty() && pressedLook) {
            r = e->DownSkinRect;
            arrow = static_cast<TColor>(e->DownFontColor);
        } else if (!a.MouseIn || e->ActiveSkinRect.IsEmpty()) {
            arrow = static_cast<TColor>(e->FontColor);
        } else {
            r = e->ActiveSkinRect;
            arrow = static_cast<TColor>(e->ActiveFontColor);
        }
        TbsControlGeometry g;
        g.CopyFrom(*e);
        g.ResizeMode = rmBoth;
        int gw = w, gh = h;
        g.CalcSize(true, gw, gh);
        // If the skin rectangle lies outside the picture, no skin is drawn and only the arrow
        // glyph goes onto the bitmap.
        if (RectInPicture(r, pic))
            CreateSkinImage(g.NinePart(), &b, pic, r, w, h);
    } else {
        DrawBuiltInPart(c, {0, 0, w, h}, pressedLook ? bisPressed : a.MouseIn ? bisHot : bisIdle);
    }
    // Kinds: 1 left, 2 right, 3 up, 4 down.
    DrawArrowImage(c, {0, 0, w, h}, arrow, Vertical ? (I == 0 ? 3 : 4) : (I == 0 ? 1 : 2));
    // The bitmap is copied to the arrow's window-coordinate rectangle in the given DC.
    BitBlt(DC, a.R.Left, a.R.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
}

bool TbsNcArrowScroller::DrawButtons(HDC DC) {
    // The false result tells CM_SENCPAINT that nothing was drawn.
    if (!DC || (!Buttons[0].Visible && !Buttons[1].Visible))
        return false;
    for (int i = 0; i < 2; ++i)
        if (Buttons[i].Visible)
            DrawButton(DC, i);
    return true;
}

// ---- Messages -------------------------------------------------------------------------------------------------------
bool TbsNcArrowScroller::OnBackZone(TPoint P) {
    // P is in client coordinates. The back strip lies before the client origin, so its points are
    // negative.
    return Vertical ? P.Y < 0 : P.X < 0;
}

bool TbsNcArrowScroller::OnForwardZone(TPoint P) {
    // The forward arrow starts at the client extent itself.
    return Vertical ? P.Y >= FHost->ClientHeight() : P.X >= FHost->ClientWidth();
}

bool TbsNcArrowScroller::HandleMessage(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCCALCSIZE: {
            auto* r = reinterpret_cast<RECT*>(Message.LParam);
            if (Buttons[0].Visible)
                (Vertical ? r->top : r->left) += kNcArrowSize;
            if (Buttons[1].Visible)
                (Vertical ? r->bottom : r->right) -= kNcArrowSize;
            // The clamp keeps the client size from going negative. Example: a 20-pixel-wide host
            // with both arrows gets left 12 and right 8, which becomes 12.
            if (r->right < r->left)
                r->right = r->left;
            if (r->bottom < r->top)
                r->bottom = r->top;
            Message.Result = 0;
            return true;
        }
        case WM_NCPAINT:
            if (FHost->HandleAllocated()) {
                // Returning true skips the default non-client painting; the host's non-client area
                // shows only the arrows.
                TWindowDC dc(FHost->Handle());
                DrawButtons(dc);
            }
            Message.Result = 0;
            return true;
        case CM_SENCPAINT:
            // The answer value is given only when an arrow was drawn; otherwise 0.
            Message.Result = DrawButtons(reinterpret_cast<HDC>(Message.WParam)) ? kSencPaintAnswer : 0;
            return true;
        case CM_BENCPAINT:
            // The message is handled only when LParam carries the expected key, and the key is
            // echoed back as the result.
            if (Message.LParam != kBencPaintKey)
                return false;
            DrawButtons(reinterpret_cast<HDC>(Message.WParam));
            Message.Result = kBencPaintKey;
            return true;
        case WM_NCHITTEST: {
            FMouseIn = true;
            // The hit-test point arrives in screen coordinates and is turned into client
            // coordinates for the zone tests. Points on neither arrow go back to the host.
            const TPoint p = FHost->ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
            if (OnBackZone(p) && Buttons[0].Visible) {
                Message.Result = kHitBackArrow;
            } else if (OnForwardZone(p) && Buttons[1].Visible) {
                Message.Result = kHitForwardArrow;
            } else {
                return false;
            }
            // A hit on an arrow starts the leave check, because moves outside the client area
            // bring no WM_MOUSEMOVE.
            StartLeaveCheck();
            return true;
        }
        case WM_SETCURSOR: {
            const WORD hit = LOWORD(Message.LParam);
            // The custom hit codes become HTCLIENT so the default handler sets the normal cursor.
            // Returning false passes the message on.
            if (hit == kHitBackArrow || hit == kHitForwardArrow)
                Message.LParam = MAKELPARAM(HTCLIENT, HIWORD(Message.LParam));
            return false;
        }
        case WM_NCMOUSEMOVE: {
            const int i = Message.WParam == kHitBackArrow ? 0 : Message.WParam == kHitForwardArrow ? 1 : -1;
            if (i < 0)
                return false;
            Buttons[i].Enabled = i == 0 ? NcBackEnabled(S) : NcForwardEnabled(S);
            // Only the first move onto an enabled arrow changes state, and hot scrolling starts
            // its repeat right away.
            if (Buttons[i].Enabled && !Buttons[i].MouseIn) {
                Buttons[i].MouseIn = true;
                Buttons[1 - i].MouseIn = false;
                RepaintNC();
                if (HotScroll) {
                    TimerMode = i + 1;
                    StartTimer();
                }
            }
            Message.Result = 0;
            return true;
        }
        case WM_NCLBUTTONDOWN:
        // A double click counts as another press.
        case WM_NCLBUTTONDBLCLK: {
            const int i = Message.WParam == kHitBackArrow ? 0 : Message.WParam == kHitForwardArrow ? 1 : -1;
            if (i < 0)
                return false;
            Buttons[i].Enabled = i == 0 ? NcBackEnabled(S) : NcForwardEnabled(S);
            if (Buttons[i].Enabled) {
                Buttons[i].Down = true;
                Buttons[i].MouseIn = true;
                Buttons[1 - i].MouseIn = false;
                RepaintNC();
                TimerMode = i + 1;
                StartTimer();
                FCapturedButton = i + 1;
                // The capture sends further moves and the release as client-coordinate
                // WM_MOUSEMOVE and WM_LBUTTONUP messages, which the cases below read.
                SetCapture(FHost->Handle());
            }
            Message.Result = 0;
            return true;
        }
        case WM_MOUSEMOVE: {
            const bool over = FHost->HandleAllocated() && ControlSeam().WindowUnderCursor() == FHost->Handle();
            // Without a capture, or with the pointer off the window, the hot state is cleared. The
            // move is swallowed only while a press is captured.
            if (FCapturedButton == 0 || !over) {
                if (FTimer2)
                    FTimer2->Stop();
                FMouseTimerActive = false;
                if (Buttons[0].MouseIn || Buttons[1].MouseIn) {
                    Buttons[0].MouseIn = Buttons[1].MouseIn = false;
                    if (TimerMode != 0)
                        StopTimer();
                    RepaintNC();
                }
                return FCapturedButton != 0;
            }
            const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            const int i = FCapturedButton - 1;
            if (i == 0 ? OnBackZone(p) : OnForwardZone(p)) {
                if (Buttons[i].Visible && !Buttons[i].MouseIn) {
                    Buttons[i].MouseIn = true;
                    Buttons[1 - i].MouseIn = false;
                    RepaintNC();
                    // Coming back onto the held arrow resumes the repeat only after the first 300
                    // ms delay has passed, or with hot scrolling.
                    if (FStartScroll || HotScroll) {
                        TimerMode = i + 1;
                        StartTimer();
                    }
                }
            } else if (FHost->ClientRect().Contains(p)) {
                Buttons[0].MouseIn = Buttons[1].MouseIn = false;
                if (TimerMode != 0)
                    StopTimer();
                RepaintNC();
            }
            return true;
        }
        case WM_LBUTTONUP: {
            if (FCapturedButton == 0)
                return false;
            const int i = FCapturedButton - 1;
            // Clearing FStartScroll makes the next press wait the full first delay again.
            FStartScroll = false;
            FCapturedButton = 0;
            ReleaseCapture();
            Buttons[i].Down = false;
            RepaintNC();
            const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
            const bool still = (i == 0 ? OnBackZone(p) : OnForwardZone(p)) && Buttons[i].Visible && Buttons[i].MouseIn;
            // A release away from the arrow ends its repeat too.
            StopTimer();
            // The release adds one more step only when it happens on the still-hot, held arrow.
            if (still)
                ButtonClick(i);
            Message.Result = 0;
            return true;
        }
        case WM_DESTROY:
            // The timers stop with the window, and returning false lets the host handle the
            // destroy as well.
            StopTimers();
            return false;
        default:
            return false;
    }
}
