/*
 * Implements a skinned scroll bar. Min, Max, PageSize and Position are kept clamped, and CalcRects
 * caches the buttons, thumb and track in FLayout. Painting and hit testing read FLayout, so
 * CalcRects must run before them. The bar paints either the built-in look or pieces copied from
 * the skin entry's Picture. FParts holds each part's hover and pressed flags, FActiveButton is the
 * part under the pointer and FCaptureButton is the part held since the press. Arrow presses step
 * and track presses page, each repeated by one timer whose TimerMode picks the action, and
 * dragging the thumb maps the pointer's travel to a value.
 */
#include "skin/controls/SkinScrollBar.h"

#include <windowsx.h>

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"

namespace {

// The colours of the built-in look's pressed and hot parts (0x00BBGGRR).

void FillIfEmpty(TRect& R, const TRect& From) {
    if (R.IsEmpty())
        R = From;
}

// Clears a flag when the scope ends, on every path.
struct TFlagGuard {
    bool& f;
    explicit TFlagGuard(bool& flag) : f(flag) { f = true; }
    ~TFlagGuard() { f = false; }
};

}  // namespace

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* AOwner) : TbsSkinCustomControl(AOwner) {
    FSkinDataName = L"hscrollbar";
    SetWidth(200);
    SetHeight(19);
    FDefaultHeight = 19;
}

TbsSkinScrollBar::~TbsSkinScrollBar() = default;

// ---- Values ---------------------------------------------------------------------------------------------------------
void TbsSkinScrollBar::SetKind(TScrollBarKind Value) {
    if (FKind == Value)
        return;
    FKind = Value;
    Invalidate();
}

void TbsSkinScrollBar::SetPosition(int Value) {
    // Only a real change repaints and fires OnChange, so repeated calls with the same or an
    // out-of-range value that clamps to the current position stay silent.
    const int v = ClampScrollPosition(Value, FMin, FMax, FPageSize);
    if (v == FPosition)
        return;
    FPosition = v;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TbsSkinScrollBar::SimplySetPosition(int Value) {
    // Same clamping as SetPosition but without OnChange, for callers that move the bar to mirror a
    // value they already hold.
    const int v = ClampScrollPosition(Value, FMin, FMax, FPageSize);
    if (v == FPosition)
        return;
    FPosition = v;
    Invalidate();
}

void TbsSkinScrollBar::SetRange(int NewMin, int NewMax, int NewPageSize, int NewPosition) {
    FMin = NewMin;
    FMax = NewMax;
    FPageSize = NewPageSize;
    FPosition = ClampScrollPosition(NewPosition, FMin, FMax, FPageSize);
    Invalidate();
}

void TbsSkinScrollBar::SetMin(int Value) {
    FMin = Value;
    // Only raises the position to the new Min; the upper bound is left as it was.
    if (FPosition < FMin)
        FPosition = FMin;
    Invalidate();
}

void TbsSkinScrollBar::SetMax(int Value) {
    FMax = Value;
    // The position stays within the range a page leaves, counted from Min.
    FPosition = ClampScrollPosition(FPosition, FMin, FMax, FPageSize);
    Invalidate();
}

void TbsSkinScrollBar::SetPageSize(int Value) {
    // The page is accepted only if it fits between the position and Max, widened to 64 bits so the
    // sums cannot overflow. With Min 0, Max 99 and Position 90, a page of 10 gives 100 <= 100 and
    // is taken, while 11 is refused and the old page size stays.
    if (static_cast<long long>(Value) + FPosition - FMin <= static_cast<long long>(FMax) - FMin + 1)
        FPageSize = Value;
    Invalidate();
}

void TbsSkinScrollBar::SetSmallChange(int Value) {
    FSmallChange = Value;
    Invalidate();
}

void TbsSkinScrollBar::SetLargeChange(int Value) {
    FLargeChange = Value;
    Invalidate();
}

void TbsSkinScrollBar::SetBoth(bool Value) {
    if (FBoth == Value)
        return;
    FBoth = Value;
    // The normal entry name is saved before switching, and it is restored only if one was saved,
    // so turning Both off without having turned it on keeps the current name.
    if (FBoth) {
        FNormalSkinDataName = FSkinDataName;
        FSkinDataName = FBothSkinDataName;
    } else if (!FNormalSkinDataName.empty()) {
        FSkinDataName = FNormalSkinDataName;
    }
    // With FIndex at -1 a repaint is enough; otherwise ChangeSkinData reloads the rectangles of
    // the newly named entry.
    if (FIndex == -1)
        Invalidate();
    else
        ChangeSkinData();
}

void TbsSkinScrollBar::SetBothMarkerWidth(int Value) {
    // Negative widths are ignored and leave the old width in place.
    if (Value < 0)
        return;
    FBothMarkerWidth = Value;
    if (FIndex == -1)
        Invalidate();
}

void TbsSkinScrollBar::SetCanFocused(bool Value) {
    FCanFocused = Value;
    SetTabStop(Value);
}

// ---- Skin and layout ------------------------------------------------------------------------------------------------
void TbsSkinScrollBar::GetSkinData() {
    TbsSkinCustomControl::GetSkinData();
    // Entries of another type leave the previously loaded rectangles untouched.
    auto* e = dynamic_cast<TbsDataSkinScrollBarControl*>(Entry());
    if (!e)
        return;
    TrackArea = e->TrackArea;
    UpButtonRect = e->UpButtonRect;
    ActiveUpButtonRect = e->ActiveUpButtonRect;
    DownUpButtonRect = e->DownUpButtonRect;
    DownButtonRect = e->DownButtonRect;
    ActiveDownButtonRect = e->ActiveDownButtonRect;
    DownDownButtonRect = e->DownDownButtonRect;
    ThumbRect = e->ThumbRect;
    ActiveThumbRect = e->ActiveThumbRect;
    DownThumbRect = e->DownThumbRect;
    ThumbOffset1 = e->ThumbOffset1;
    ThumbOffset2 = e->ThumbOffset2;
    ThumbTransparent = e->ThumbTransparent;
    ThumbTransparentColor = e->ThumbTransparentColor;
    ThumbStretchEffect = e->ThumbStretchEffect;
    ThumbMinSize = e->ThumbMinSize;
    ThumbMinPageSize = e->ThumbMinPageSize;
    GlyphRect = e->GlyphRect;
    ActiveGlyphRect = e->ActiveGlyphRect;
    DownGlyphRect = e->DownGlyphRect;
    GlyphTransparent = e->GlyphTransparent;
    GlyphTransparentColor = e->GlyphTransparentColor;
    // Missing state images fall back one step: pressed to hot, hot to normal. Order matters:
    // ActiveThumbRect is filled before DownThumbRect, so a skin with only ThumbRect gets it for
    // all three states.
    FillIfEmpty(DownUpButtonRect, ActiveUpButtonRect);
    FillIfEmpty(DownDownButtonRect, ActiveDownButtonRect);
    FillIfEmpty(ActiveThumbRect, ThumbRect);
    FillIfEmpty(DownThumbRect, ActiveThumbRect);
    FillIfEmpty(ActiveGlyphRect, GlyphRect);
    FillIfEmpty(DownGlyphRect, ActiveGlyphRect);
}

TbsScrollSkinParts TbsSkinScrollBar::SkinParts() const {
    // Packs the skin geometry that CalcScrollRects needs to place the parts inside the skin
    // picture's fixed borders.
    TbsScrollSkinParts p;
    p.SkinRect = G.SkinRect;
    p.RTPt = G.RTPt;
    p.LBPt = G.LBPt;
    p.TrackArea = TrackArea;
    p.UpButtonRect = UpButtonRect;
    p.DownButtonRect = DownButtonRect;
    p.ThumbRect = ThumbRect;
    p.ThumbMinSize = ThumbMinSize;
    p.ThumbMinPageSize = ThumbMinPageSize;
    return p;
}

TbsScrollLayout TbsSkinScrollBar::CalcRects() {
    const TbsScrollValues v{FMin, FMax, FPosition, FPageSize};
    // Without the skin look a null parts pointer makes CalcScrollRects lay out the built-in
    // geometry.
    if (SkinLookAvailable()) {
        const TbsScrollSkinParts p = SkinParts();
        FLayout = CalcScrollRects(FKind == sbVertical, Width(), Height(), v, FBoth, FBothMarkerWidth, &p);
    } else {
        FLayout = CalcScrollRects(FKind == sbVertical, Width(), Height(), v, FBoth, FBothMarkerWidth, nullptr);
    }
    return FLayout;
}

void TbsSkinScrollBar::CalcSize(int& W, int& H) {
    TbsSkinCustomControl::CalcSize(W, H);
    // The cached layout is rebuilt after any size change so hit tests match the new size.
    CalcRects();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
bool TbsSkinScrollBar::Focus() {
    // Drives the thumb's pressed look and wheel handling; a bar that cannot take focus never
    // counts as focused.
    return FCanFocused && HandleAllocated() && Focused();
}

void TbsSkinScrollBar::CreateControlDefaultImage(TBitmap* B) {
    // DrawDefaultButton reads FLayout, so the layout is refreshed before drawing.
    CalcRects();
    TbsSkinCustomControl::CreateControlDefaultImage(B);
    TCanvas* c = B->Canvas();
    // A disabled bar shows its arrows but no thumb.
    if (Enabled())
        DrawDefaultButton(c, sbThumb);
    DrawDefaultButton(c, sbUpButton);
    DrawDefaultButton(c, sbDownButton);
}

void TbsSkinScrollBar::DrawDefaultButton(TCanvas* C, int I) {
    TRect r = FLayout.Buttons[I];
    if (r.IsEmpty())
        return;
    const TPart& p = FParts[I];
    // Arrows look pressed only while held with the pointer over them. The thumb also looks pressed
    // while it is dragged with the pointer elsewhere, or while the bar has focus.
    const bool pressed = (p.Down && p.MouseIn) || (I == sbThumb && (p.Down || Focus()));
    DrawBuiltInPart(C, r, pressed ? bisPressed : p.MouseIn ? bisHot : bisIdle);
    r.Inflate(-1, -1);
    const bool horz = FKind == sbHorizontal;
    // Horizontal bars use arrow codes 2 and 1, vertical bars 4 and 3.
    if (I == sbUpButton)
        DrawArrowImage(C, r, clBlack, horz ? 2 : 4);
    else if (I == sbDownButton)
        DrawArrowImage(C, r, clBlack, horz ? 1 : 3);
}

void TbsSkinScrollBar::CreateControlSkinImage(TBitmap* B) {
    TbsSkinCustomControl::CreateControlSkinImage(B);
    CalcRects();
    TCanvas* c = B->Canvas();
    DrawSkinArrow(c, sbUpButton);
    DrawSkinArrow(c, sbDownButton);
    if (Enabled())
        DrawSkinThumb(c);
}

void TbsSkinScrollBar::DrawSkinArrow(TCanvas* C, int I) {
    const TRect& r = FLayout.Buttons[I];
    if (r.IsEmpty() || !Picture)
        return;
    const TPart& p = FParts[I];
    TRect src;
    // Only the hot and pressed arrows are overlaid; a held arrow with the pointer off it shows
    // normal.
    if (p.Down && p.MouseIn)
        src = I == sbUpButton ? DownUpButtonRect : DownDownButtonRect;
    else if (p.MouseIn)
        src = I == sbUpButton ? ActiveUpButtonRect : ActiveDownButtonRect;
    else
        return;  // the normal state is part of the bar's picture
    // Source rectangles outside the picture are skipped rather than copied.
    if (src.IsEmpty() || !RectInPicture(src, Picture))
        return;
    C->CopyRect(r, Picture->Canvas(), src);
}

void TbsSkinScrollBar::DrawSkinThumb(TCanvas* C) {
    const TRect& r = FLayout.Buttons[sbThumb];
    if (r.IsEmpty() || !Picture)
        return;
    const TPart& p = FParts[sbThumb];
    const bool down = p.Down || Focus();
    const TRect src = down ? DownThumbRect : p.MouseIn ? ActiveThumbRect : ThumbRect;
    const TRect glyph = down ? DownGlyphRect : p.MouseIn ? ActiveGlyphRect : GlyphRect;
    if (src.IsEmpty() || !RectInPicture(src, Picture))
        return;
    TBitmap thumb(r.Width(), r.Height());
    // When a page size or a minimum page size is set, the thumb is built to the layout's length,
    // keeping ThumbOffset1 and ThumbOffset2 at each end and stretching or tiling the middle.
    // Otherwise the source is copied at its own size.
    if (FPageSize != 0 || ThumbMinPageSize != 0) {
        if (FKind == sbHorizontal)
            CreateHSkinImage(ThumbOffset1, ThumbOffset2, &thumb, Picture, src, r.Width(), r.Height(),
                             ThumbStretchEffect);
        else
            CreateVSkinImage(ThumbOffset1, ThumbOffset2, &thumb, Picture, src, r.Width(), r.Height(),
                             ThumbStretchEffect);
    } else {
        thumb.Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, Picture->Canvas(), src);
    }
    const bool horz = FKind == sbHorizontal;
    // The glyph is drawn only when it is strictly shorter than the thumb along the bar's axis.
    const bool fits = horz ? glyph.Width() < r.Width() : glyph.Height() < r.Height();
    if (!glyph.IsEmpty() && fits && RectInPicture(glyph, Picture)) {
        // Centres the glyph: a 40-pixel-wide thumb and an 8-pixel glyph give gx = 20 - 4 = 16.
        const int gx = r.Width() / 2 - glyph.Width() / 2, gy = r.Height() / 2 - glyph.Height() / 2;
        const TRect dst{gx, gy, gx + glyph.Width(), gy + glyph.Height()};
        if (GlyphTransparent) {
            TBitmap g(glyph.Width(), glyph.Height());
            g.Canvas()->CopyRect({0, 0, glyph.Width(), glyph.Height()}, Picture->Canvas(), glyph);
            g.SetTransparentColor(static_cast<TColor>(GlyphTransparentColor));
            g.SetTransparent(true);
            thumb.Canvas()->Draw(gx, gy, &g);
        } else {
            thumb.Canvas()->CopyRect(dst, Picture->Canvas(), glyph);
        }
    }
    if (ThumbTransparent) {
        thumb.SetTransparentColor(static_cast<TColor>(ThumbTransparentColor));
        thumb.SetTransparent(true);
    }
    C->Draw(r.Left, r.Top, &thumb);
}

// ---- Mouse and timer ------------------------------------------------------------------------------------------------
void TbsSkinScrollBar::TestActive(int X, int Y) {
    // On a change, the old part is left before the new one is entered, so at most one part is hot.
    const int hit = ScrollHitTest(FLayout, {X, Y}, FCaptureButton);
    if (hit == FActiveButton)
        return;
    FOldActiveButton = FActiveButton;
    FActiveButton = hit;
    if (FOldActiveButton != -1)
        ButtonLeave(FOldActiveButton);
    if (FActiveButton != -1)
        ButtonEnter(FActiveButton);
}

void TbsSkinScrollBar::ButtonEnter(int I) {
    FParts[I].MouseIn = true;
    Invalidate();
    // Coming back onto a held arrow resumes the repeat at the fast 50 ms rate, with no initial
    // delay.
    if (I != sbThumb && FParts[I].Down)
        StartTimer(50);
}

void TbsSkinScrollBar::ButtonLeave(int I) {
    FParts[I].MouseIn = false;
    Invalidate();
    // The repeat pauses while the pointer is off the held button.
    if (I != sbThumb && FParts[I].Down && FTimer)
        FTimer->Stop();
}

void TbsSkinScrollBar::UpStep() {
    // A handler replaces the default step; note the up arrow adds SmallChange to the position.
    if (OnUpButtonClick)
        OnUpButtonClick(this);
    else
        SetPosition(FPosition + FSmallChange);
}

void TbsSkinScrollBar::DownStep() {
    if (OnDownButtonClick)
        OnDownButtonClick(this);
    else
        SetPosition(FPosition - FSmallChange);
}

void TbsSkinScrollBar::ButtonDown(int I, int X, int Y) {
    FParts[I].Down = true;
    Invalidate();
    switch (I) {
        case sbThumb:
            // The drag is measured from the pointer's coordinate along the bar and the thumb
            // offset at the press.
            OMPos = AlongOf(X, Y);
            OldBOffset = FLayout.BOffset;
            FDown = true;
            Invalidate();
            break;
        case sbUpButton:
            // One step happens at once, and the repeat starts after 500 ms.
            UpStep();
            TimerMode = 2;
            StartTimer(500);
            break;
        default:
            DownStep();
            TimerMode = 1;
            StartTimer(500);
            break;
    }
}

void TbsSkinScrollBar::ButtonUp(int I) {
    FParts[I].Down = false;
    // Hover stays set if the pointer is still over the released part.
    if (FActiveButton != I)
        FParts[I].MouseIn = false;
    Invalidate();
    if (I == sbThumb)
        FDown = false;
    else
        StopTimer();
}

void TbsSkinScrollBar::StartTimer(unsigned Ms) {
    if (!FTimer) {
        // The timer is made on first use from ControlSeam and reused until MouseUp releases it.
        FTimer = ControlSeam().NewTimer();
        FTimer->OnTick = [this] { TimerTick(); };
    }
    // Stopping first makes Start restart the interval instead of keeping an earlier deadline.
    FTimer->Stop();
    FTimer->Start(Ms);
}

void TbsSkinScrollBar::StopTimer() {
    if (FTimer)
        FTimer->Stop();
    // Resetting TimerMode makes any later tick fall into the default case and do nothing.
    TimerMode = 0;
}

bool TbsSkinScrollBar::PointBeforeThumb(int X, int Y) {
    const TRect& t = FLayout.Buttons[sbThumb];
    // Strict comparisons: a point on the thumb's edge is neither before nor after it.
    return FKind == sbHorizontal ? X < t.Left : Y < t.Top;
}

bool TbsSkinScrollBar::PointAfterThumb(int X, int Y) {
    const TRect& t = FLayout.Buttons[sbThumb];
    return FKind == sbHorizontal ? X > t.Right : Y > t.Bottom;
}

void TbsSkinScrollBar::TimerTick() {
    // The first tick after the 500 ms delay only switches to the 50 ms rate; stepping begins on
    // the next tick.
    if (WaitMode) {
        WaitMode = false;
        StartTimer(50);
        return;
    }
    switch (TimerMode) {
        case 1:
            DownStep();
            break;
        case 2:
            UpStep();
            break;
        case 3:
            // The thumb has moved since the last page, so the layout is recomputed before
            // comparing. Paging stops once the thumb reaches the pointer; with the pointer at x =
            // 50, paging towards Min goes on until the thumb's Left is 50 or less.
            CalcRects();
            TestActive(MX, MY);
            if (PointBeforeThumb(MX, MY)) {
                SetPosition(FPosition - FLargeChange);
                if (OnPageUp)
                    OnPageUp(this);
            } else {
                StopTimer();
            }
            break;
        case 4:
            CalcRects();
            TestActive(MX, MY);
            if (PointAfterThumb(MX, MY)) {
                SetPosition(FPosition + FLargeChange);
                if (OnPageDown)
                    OnPageDown(this);
            } else {
                StopTimer();
            }
            break;
        default:
            break;
    }
}

void TbsSkinScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The handler runs before the press acts, so it may still change LargeChange for this very click.
    TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    MouseD = true;
    MX = X;
    MY = Y;
    // The skin data and layout are refreshed so the hit test sees the current skin and size.
    GetSkinData();
    CalcRects();
    TestActive(X, Y);
    TimerMode = 0;
    WaitMode = true;
    // Passing -1 tests all parts, because no part is captured yet at the press.
    const int hit = ScrollHitTest(FLayout, {X, Y}, -1);
    if (hit != -1) {
        FCaptureButton = hit;
        ButtonDown(hit, X, Y);
        return;
    }
    // Clicks outside the track area and outside every button do nothing.
    if (!FLayout.NewTrackArea.Contains({X, Y}))
        return;
    // A track click that is not before the thumb pages towards Max, since a hit on the thumb
    // itself has already returned above.
    if (PointBeforeThumb(X, Y)) {
        SetPosition(FPosition - FLargeChange);
        TimerMode = 3;
        StartTimer(500);
        if (OnPageUp)
            OnPageUp(this);
    } else {
        SetPosition(FPosition + FLargeChange);
        TimerMode = 4;
        StartTimer(500);
        if (OnPageDown)
            OnPageDown(this);
    }
}

void TbsSkinScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
    MX = X;
    MY = Y;
    CalcRects();
    TestActive(X, Y);
    if (!FDown)
        return;
    const TbsScrollValues v{FMin, FMax, FPosition, FPageSize};
    // p is the pointer's travel along the bar since the press; with a page size of 0 the thumb
    // offset at the press is added to it before CalcScrollValue turns it into a value.
    int p = AlongOf(X, Y) - OMPos;
    if (FPageSize == 0)
        p += OldBOffset;
    SetPosition(CalcScrollValue(FLayout, FKind == sbVertical, v, p, OldBOffset));
}

void TbsSkinScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
    MouseD = false;
    // Arrow repeats are stopped by ButtonUp; only the page repeats are stopped here.
    if (TimerMode == 3 || TimerMode == 4)
        StopTimer();
    const int captured = FCaptureButton;
    if (captured != -1)
        ButtonUp(captured);
    FCaptureButton = -1;
    // No repeat outlives the press; the timer comes from the seam in force at the next one.
    if (Button == mbLeft)
        FTimer.reset();
    // OnLastChange reports the end of a thumb drag, not arrow or track clicks.
    if (Button == mbLeft && captured == sbThumb && OnLastChange)
        OnLastChange(this);
}

void TbsSkinScrollBar::KeyDown(WORD& Key, TShiftState Shift) {
    TbsSkinCustomControl::KeyDown(Key, Shift);
    // A bar that cannot take focus ignores the arrow keys.
    if (!FCanFocused)
        return;
    switch (Key) {
        case VK_LEFT:
        case VK_UP:
            SetPosition(FPosition - FSmallChange);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            SetPosition(FPosition + FSmallChange);
            break;
        default:
            break;
    }
}

void TbsSkinScrollBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (FCanFocused && HandleAllocated() && !Focused()) {
                {
                    // FClicksDisabled stays set only while the focus is taken, so CN_COMMAND
                    // messages sent during SetFocus are dropped. The guard clears it on every path
                    // out of the block.
                    TFlagGuard guard(FClicksDisabled);
                    if (CanFocus())
                        SetFocus();
                }
                if (!Focused())
                    return;  // a bar that could not take the focus drops the click
            }
            break;
        case CN_COMMAND:
            if (FClicksDisabled)
                return;
            break;
        case CM_WANTSPECIALKEY:
            // Claiming the arrow keys makes them reach KeyDown.
            if (FCanFocused) {
                switch (Message.WParam) {
                    case VK_LEFT:
                    case VK_RIGHT:
                    case VK_UP:
                    case VK_DOWN:
                        Message.Result = 1;
                        return;
                    default:
                        break;
                }
            }
            break;
        case WM_MOUSEWHEEL:
            if (Focus()) {
                // A positive wheel delta lowers the position, a negative one raises it, each by
                // SmallChange.
                if (GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0)
                    SetPosition(FPosition - FSmallChange);
                else
                    SetPosition(FPosition + FSmallChange);
                Message.Result = 0;
                return;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case CM_ENABLEDCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            // Focus and enabled state change the thumb's look, so the bar repaints after the
            // default handling.
            Invalidate();
            return;
        case CM_MOUSELEAVE:
            TbsSkinCustomControl::WndProc(Message);
            // Hover is cleared only when nothing is held, so a drag or held button keeps its state
            // while the pointer is outside.
            if (FActiveButton != -1 && FCaptureButton == -1 && !FDown) {
                FParts[FActiveButton].MouseIn = false;
                Invalidate();
                FActiveButton = -1;
            }
            // Only the page repeat towards Max stops when the pointer leaves.
            if (MouseD && TimerMode > 3)
                StopTimer();
            return;
        case WM_ERASEBKGND:
            // Outside a WM_PAINT, the whole control is painted into the given DC, and the result
            // of 1 marks the background as erased.
            if (!FromWMPaint && Message.WParam) {
                PaintTo(reinterpret_cast<HDC>(Message.WParam), 0, 0);
                Message.Result = 1;
                return;
            }
            break;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}
