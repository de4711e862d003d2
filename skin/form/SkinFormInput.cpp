// The skinned form's side of its caption objects: which object is hot, the 50 ms poll that notices the mouse
// leaving (the frame gets no message then), presses and releases routed to the object that holds the mouse, the
// cross-fade and frame-strip timers, activation, the objects' events and the repaint of a single object.
#include <windowsx.h>

#include "classlib/GdiHandles.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/hint/SkinHint.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/pixels/SkinBitmap.h"

namespace {

// Returns null for every object that is not a caption object. The form uses this to keep caption
// objects apart from the other objects in hit testing, capture and repaint.
TbsSkinCaptionObject* AsCaption(TbsActiveSkinObject* O) {
    return dynamic_cast<TbsSkinCaptionObject*>(O);
}

}  // namespace

// Preview mode always counts as active, so a previewed form draws its active look whatever the
// real focus is.
bool TbsSkinForm::GetFormActive() const {
    return PreviewMode || FFormActive;
}

// Lays out the objects for the current window size first, so the rectangles tested are current.
// Returns the index of the first visible, enabled non-caption object whose half-open rectangle
// holds P and whose active mask accepts the point, or -1. Caption objects are left to TestActive's
// second pass, so an object lying over a caption wins.
int TbsSkinForm::ObjectAt(TPoint P) {
    int W = 0, H = 0;
    WindowSize(W, H);
    CalcLayout(W, H);
    for (std::size_t i = 0; i < ObjectList.size(); ++i) {
        TbsActiveSkinObject* o = ObjectList[i].get();
        const TRect& r = o->ObjectRect;
        // The mask is asked in object-local coordinates. For a rectangle whose top-left is
        // (100,4), the point (108,10) is tested as (8,6).
        if (!AsCaption(o) && o->Visible && o->Enabled && InRectHalfOpen(r, P.X, P.Y) &&
            o->InActiveMask(P.X - r.Left, P.Y - r.Top))
            return static_cast<int>(i);
    }
    return -1;
}

// The pair (-1,-1) with AActive true means no point, and it clears the hot object, as AActive
// false does. Leave, enter and hint calls happen only when the hot index actually changes.
void TbsSkinForm::TestActive(int X, int Y, bool AActive) {
    if (ObjectList.empty())
        return;
    // Making an object hot needs a really active form, no size or move in progress, no
    // border-layer resize, no preview, a border, and the full border layer not shown.
    const bool allowed =
        GetFormActive() && !FSizeMove && !FBorderLayerChangeSize && !PreviewMode && HasBorder() && !FullBorderShown();
    // Taking the hot state away is always allowed: a deactivated or moving form keeps no lit button.
    if (!allowed && AActive)
        return;
    // The previous index is kept so that an unchanged hot object costs no enter or leave calls on
    // each poll.
    OldActiveObject = ActiveObject;
    int found = -1;
    if (AActive && !(X == -1 && Y == -1)) {
        found = ObjectAt(TPoint{X, Y});
        // Caption objects are tried only when no other object matched, and they are tested by
        // rectangle alone, with no mask.
        if (found == -1) {
            for (std::size_t i = 0; i < ObjectList.size(); ++i) {
                TbsActiveSkinObject* o = ObjectList[i].get();
                if (AsCaption(o) && o->Visible && o->Enabled && InRectHalfOpen(o->ObjectRect, X, Y)) {
                    found = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // While an object holds the mouse after a press, no other object can turn hot. The captured
    // object is hot only while the pointer is over it, even though it keeps receiving moves.
    if (MouseCaptureObject != -1 && found != MouseCaptureObject)
        found = -1;
    if (found >= static_cast<int>(ObjectList.size()))
        found = -1;
    ActiveObject = found;
    // An unchanged result, including -1 followed by -1, ends here without touching enter, leave or
    // hints.
    if (ActiveObject == OldActiveObject)
        return;
    // The old index is range-checked because the object list may have changed size since it was
    // stored.
    if (OldActiveObject >= 0 && OldActiveObject < static_cast<int>(ObjectList.size())) {
        TbsActiveSkinObject* old = ObjectList[static_cast<std::size_t>(OldActiveObject)].get();
        // Only an enabled, visible object hears the leave call. The hint is hidden whenever the
        // old object had one, whatever its state.
        if (old->Enabled && old->Visible)
            old->MouseLeave();
        if (!old->Hint.empty())
            HideObjectHint();
    }
    if (ActiveObject >= 0 && ActiveObject < static_cast<int>(ObjectList.size())) {
        TbsActiveSkinObject* now = ObjectList[static_cast<std::size_t>(ActiveObject)].get();
        if (now->Enabled && now->Visible) {
            // The button picks its hint (normal or restore) as the pointer enters it.
            now->MouseEnter();
            ShowObjectHintOf(now);
        }
    }
}

void TbsSkinForm::ShowObjectHintOf(TbsActiveSkinObject* AObject) {
    // Nothing is shown when hints are off, when there is no hint window, or when the object has no
    // hint text.
    if (!ShowObjectHint || !FSkinHint || !AObject || AObject->Hint.empty())
        return;
    FSkinHint->ActivateHint2(AObject->Hint);
}

// Called by the mouse timer. The timer stops itself when the handle is gone, when the cursor is
// over some other window (the hot object is cleared first), or while sizing or moving. An inactive
// form returns early but keeps the timer running.
void TbsSkinForm::TestMouse() {
    if (!FForm->HandleAllocated()) {
        MouseTimer->SetEnabled(false);
        return;
    }
    if (!GetFormActive())
        return;
    POINT c{};
    GetCursorPos(&c);
    // WindowFromPoint gives the topmost window under the cursor, so a child control or an
    // overlapping window counts as leaving.
    if (WindowFromPoint(c) != FForm->Handle()) {
        MouseTimer->SetEnabled(false);
        TestActive(-1, -1, false);
        return;
    }
    if (FSizeMove || FBorderLayerChangeSize) {
        MouseTimer->SetEnabled(false);
        return;
    }
    POINT cl = c;
    ScreenToClient(FForm->Handle(), &cl);
    RECT client{};
    GetClientRect(FForm->Handle(), &client);
    // Outside the client rectangle the cursor is in the non-client area where the objects live,
    // and it is converted to frame coordinates before testing. Inside the client area a hot object
    // is cleared, and with none hot the tick does nothing.
    if (!PtInRect(&client, cl)) {
        const TPoint p = PointToNCPoint(TPoint{c.x, c.y});
        TestActive(p.X, p.Y, true);
    } else if (ActiveObject != -1) {
        TestActive(-1, -1, true);
    }
}

void TbsSkinForm::TestMorph() {
    // Each object that both allows morphing and still needs it takes one step. When no object
    // stepped, the timer turns itself off, and FormChangeActive starts it again.
    bool stepped = false;
    for (std::size_t i = 0; i < ObjectList.size(); ++i) {
        TbsActiveSkinObject* o = ObjectList[i].get();
        if (o->EnableMorphing() && o->CanMorphing()) {
            o->DoMorphing();
            stepped = true;
        }
    }
    if (!stepped)
        MorphTimer->SetEnabled(false);
}

void TbsSkinForm::TestAnimate() {
    bool busy = false;
    for (std::size_t i = 0; i < ObjectList.size(); ++i) {
        TbsActiveSkinObject* o = ObjectList[i].get();
        if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(o)) {
            // An animate object changes frames while it is active, unless it is held down and has
            // a down picture.
            if (a->Active && !(a->FDown && !IsNullRect(a->DownSkinRect))) {
                a->ChangeFrame();
                busy = true;
            }
        } else if (auto* c = AsCaption(o)) {
            if (!c->EnableAnimation())
                continue;
            // A caption waits out its AnimateInterval in steps of 25 before each frame step. With
            // an interval of 100 and FIncTime at 25, it waits three ticks (50, 75, 100) and steps
            // the frame on the fourth.
            if (c->FIncTime < c->Cap->AnimateInterval) {
                c->FIncTime += 25;
                busy = true;
                continue;
            }
            bool step = false;
            // An active caption counts up while CurrentFrame is at most FrameCount. With
            // FrameCount 3 and a start at 1, it goes 2, 3, 4 and then stops. An inactive caption
            // counts down to 0. A caption at its end no longer keeps the timer busy.
            if (c->Active && c->CurrentFrame <= c->Cap->FrameCount) {
                ++c->CurrentFrame;
                step = true;
            } else if (!c->Active && c->CurrentFrame > 0) {
                --c->CurrentFrame;
                step = true;
            }
            if (step) {
                DrawSkinObject(c);
                c->FIncTime = 25;
                busy = true;
            }
        }
    }
    if (!busy)
        AnimateTimer->SetEnabled(false);
}

void TbsSkinForm::MouseMove(TPoint P) {
    TestActive(P.X, P.Y, true);
    // The move goes to the captured object if there is one, otherwise to the hot object, so a
    // pressed object keeps receiving moves outside its rectangle.
    const int i = MouseCaptureObject != -1 ? MouseCaptureObject : ActiveObject;
    if (i >= 0 && i < static_cast<int>(ObjectList.size()))
        ObjectList[static_cast<std::size_t>(i)]->MouseMove(P.X, P.Y);
}

void TbsSkinForm::MouseDown(TPoint P, TMouseButton Button) {
    // A press on no object changes nothing else. Caption objects take no window capture.
    TestActive(P.X, P.Y, true);
    if (ActiveObject < 0 || ActiveObject >= static_cast<int>(ObjectList.size()))
        return;
    TbsActiveSkinObject* o = ObjectList[static_cast<std::size_t>(ActiveObject)].get();
    // Captured, the release reaches the frame wherever it happens.
    if (!AsCaption(o))
        SetCapture(FForm->Handle());
    // Recorded before the object's handler runs, so any TestActive call made meanwhile keeps only
    // this object hot.
    MouseCaptureObject = ActiveObject;
    o->MouseDown(P.X, P.Y, Button);
}

void TbsSkinForm::MouseUp(TPoint P, TMouseButton Button) {
    // The release goes to the object that took the press, not to the object under the pointer. A
    // stale or missing index only resets the state.
    const int i = MouseCaptureObject;
    if (i < 0 || i >= static_cast<int>(ObjectList.size())) {
        MouseCaptureObject = -1;
        return;
    }
    TbsActiveSkinObject* o = ObjectList[static_cast<std::size_t>(i)].get();
    // Capture is released only if the frame still holds it, because another window may have taken
    // it since the press.
    if (!AsCaption(o) && GetCapture() == FForm->Handle())
        ReleaseCapture();
    o->MouseUp(P.X, P.Y, Button);
    MouseCaptureObject = -1;
}

void TbsSkinForm::MouseDblClick() {
    // A double click goes to the hot object, not to the captured one.
    if (ActiveObject >= 0 && ActiveObject < static_cast<int>(ObjectList.size()))
        ObjectList[static_cast<std::size_t>(ActiveObject)]->DblClick();
}

void TbsSkinForm::UpDateActiveObjects() {
    // Animate objects go back to frame 1 and non-caption objects lose their hover state. Caption
    // objects keep their state.
    for (const auto& o : ObjectList) {
        if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(o.get()))
            a->FFrame = 1;
        if (!AsCaption(o.get()))
            o->ResetHover();
    }
}

// Only the first caption object whose Active differs from the form's state is switched, because
// the loop stops after it. The activate or deactivate callback fires on every call, even when no
// caption changed.
void TbsSkinForm::FormChangeActive(bool AAnimate) {
    const bool a = GetFormActive();
    for (const auto& o : ObjectList) {
        auto* c = AsCaption(o.get());
        if (!c || c->Active == a)
            continue;
        c->Active = a;
        if (AAnimate) {
            if (c->EnableAnimation()) {
                c->FIncTime = 25;
                // Activation restarts from frame 1. Deactivation restarts from FrameCount when
                // InActiveAnimation is set, and from 0 otherwise. The frame is repainted in either
                // case.
                c->CurrentFrame = a ? 1 : (c->Cap->InActiveAnimation ? c->Cap->FrameCount : 0);
                AnimateTimer->SetEnabled(true);
            }
            UpDateFormNC();
            if (c->EnableMorphing())
                MorphTimer->SetEnabled(true);
        } else if (c->EnableMorphing()) {
            // Without animation the morph factor jumps straight to its end value, 1 when active
            // and 0 when inactive.
            c->SetMorphKf(a ? 1 : 0);
        }
        if (!a)
            c->QuickDeactivate();
        break;
    }
    if (a && OnActivate)
        OnActivate(this);
    if (!a && OnDeActivate)
        OnDeActivate(this);
}

void TbsSkinForm::TakeRealActivation() {
    // The real activation is read from the window system: the form must be shown and be the active
    // window. Without a handle, FFormActive keeps its value.
    if (FForm->HandleAllocated())
        FFormActive = FormWindowShown() && GetActiveWindow() == FForm->Handle();
    const bool a = GetFormActive();
    // Every caption object is put into that state at frame 0, with its morph factor at the end
    // value, with no animation and no events.
    for (const auto& o : ObjectList) {
        auto* c = AsCaption(o.get());
        if (!c)
            continue;
        c->Active = a;
        c->CurrentFrame = 0;
        if (c->EnableMorphing())
            c->SetMorphKf(a ? 1 : 0);
    }
}

void TbsSkinForm::DrawSkinObject(TbsActiveSkinObject* AObject) {
    // A stopped, unpainted, unskinnable or borderless form draws nothing. With the full border
    // layer shown, the layer is refreshed instead of the object.
    if (!AObject || FStopPainting || !FForm->HandleAllocated() || !FSkinnableForm || !HasBorder())
        return;
    if (FullBorderShown()) {
        FBorderLayer->UpdateBorder();
        return;
    }
    const TRect r = AObject->ObjectRect;
    // Only a picture-bound button covers its whole rectangle by itself; anything else repaints with its frame.
    if (AsCaption(AObject) || !AObject->SkinRectInAPicture || r.Width() <= 0 || r.Height() <= 0 ||
        dynamic_cast<TbsUserObject*>(AObject)) {
        PaintNC(nullptr);
        return;
    }
    // The object is drawn off-screen. The viewport origin is shifted by the rectangle's top-left,
    // so the object's own frame coordinates land at bitmap (0,0): an object at (120,6) draws its
    // pixel (120,6) into bitmap pixel (0,0).
    TBitmap b(r.Width(), r.Height());
    HDC bdc = b.Canvas()->Handle();
    SetViewportOrgEx(bdc, -r.Left, -r.Top, nullptr);
    AObject->Draw(b.Canvas(), true);
    // The origin is reset before the bitmap is copied out.
    SetViewportOrgEx(bdc, 0, 0, nullptr);
    // A window DC covers the non-client area too, so the object's frame coordinates can be used
    // directly as the target.
    TWindowDC dc(FForm->Handle());
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), bdc, 0, 0, SRCCOPY);
}

// ---- Events and the form icon -------------------------------------------------------------------------------------

void TbsSkinForm::MouseDownEvent(const std::wstring& IDName, int X, int Y, const TRect& R, TMouseButton Button) {
    // Like the five handlers after it, this forwards the object's event to the user's callback
    // only when one is assigned.
    if (OnMouseDownEvent)
        OnMouseDownEvent(IDName, X, Y, R, Button);
}

void TbsSkinForm::MouseUpEvent(const std::wstring& IDName, int X, int Y, const TRect& R, TMouseButton Button) {
    if (OnMouseUpEvent)
        OnMouseUpEvent(IDName, X, Y, R, Button);
}

void TbsSkinForm::MouseMoveEvent(const std::wstring& IDName, int X, int Y, const TRect& R) {
    if (OnMouseMoveEvent)
        OnMouseMoveEvent(IDName, X, Y, R);
}

void TbsSkinForm::MouseEnterEvent(const std::wstring& IDName) {
    if (OnMouseEnterEvent)
        OnMouseEnterEvent(IDName);
}

void TbsSkinForm::MouseLeaveEvent(const std::wstring& IDName) {
    if (OnMouseLeaveEvent)
        OnMouseLeaveEvent(IDName);
}

void TbsSkinForm::PaintEvent(const std::wstring& IDName, TCanvas* Canvas, const TRect& R) {
    if (OnPaintEvent)
        OnPaintEvent(IDName, Canvas, R);
}

namespace {
HICON SmallIconOf(TCustomForm* Form) {
    // The icon is chosen in this order: the form's own non-empty icon, then the small icon the
    // window reports through WM_GETICON, then the system default.
    if (TIcon* icon = Form->Icon(); icon && !icon->Empty())
        return icon->Handle();
    if (Form->HandleAllocated()) {
        if (auto h = reinterpret_cast<HICON>(SendMessageW(Form->Handle(), WM_GETICON, ICON_SMALL, 0)))
            return h;
    }
    return LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // the system's application icon
}
}  // namespace

void TbsSkinForm::DrawFormIcon(TCanvas* Canvas, int X, int Y) {
    // The icon is drawn at the system's small-icon size.
    DrawIconEx(Canvas->Handle(), X, Y, SmallIconOf(FForm), GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
               0, nullptr, DI_NORMAL);
}

void TbsSkinForm::DrawFormIconAlpha(TCanvas* Canvas, int X, int Y) {
    const int w = GetSystemMetrics(SM_CXSMICON), h = GetSystemMetrics(SM_CYSMICON);
    TbsBitmap icon;
    icon.SetSize(w, h);
    // An empty bitmap, for example at zero size, draws nothing.
    if (icon.Empty())
        return;
    // Drawn over the transparent key, every pixel the icon left alone stays see-through.
    constexpr std::uint32_t kKey = 0x7F007F;
    icon.Clear(kKey);
    // Pending GDI drawing is flushed before the scan lines are read or written directly, so the
    // pixels examined are final.
    GdiFlush();
    DrawIconEx(icon.Canvas()->Handle(), 0, 0, SmallIconOf(FForm), w, h, 0, nullptr, DI_NORMAL);
    GdiFlush();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = icon.GetScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = (row[x] & 0xFFFFFF) == kKey ? 0 : (row[x] | 0xFF000000u);
    }
    icon.AlphaBlend = true;
    icon.Draw(Canvas->Handle(), X, Y);
}
