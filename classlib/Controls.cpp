// The control classes: message dispatch, window creation, painting, alignment, mouse and keyboard routing.
#include "classlib/Controls.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "base/Report.h"
#include "classlib/ActnList.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/Menus.h"
#include "classlib/OutsideControls.h"

namespace {

// Name of the window property that carries the control's Name as a global atom. UpdateNameProp
// sets it and clears it when the name becomes empty; DetachHandle removes it from a window that
// still exists.
constexpr wchar_t kNameProp[] = L"TrelmName";

// The controls by their windows. Every message of a control's window finds its control here: a window property
// would cost a round trip to the system for each message (under Wine a call to its server). Windows are made and
// destroyed on the GUI thread; FromHandle may be asked from any thread.
class TWindowMap {
  public:
    // Returns nullptr for a window that no control has attached. The lock covers only the lookup,
    // so the returned pointer is not guarded once the call returns.
    TWinControl* Find(HWND wnd) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = controls_.find(wnd);
        return it == controls_.end() ? nullptr : it->second;
    }
    // Replaces any earlier entry for the same window value, so a handle the system hands out again
    // maps to its new control.
    void Add(HWND wnd, TWinControl* control) {
        std::lock_guard<std::mutex> lock(mutex_);
        controls_[wnd] = control;
    }
    // Erases only while the entry still names this control. A control detaching late cannot drop
    // the entry of another control that has since been given the same window value.
    void Remove(HWND wnd, TWinControl* control) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = controls_.find(wnd);
        if (it != controls_.end() && it->second == control)
            controls_.erase(it);
    }

  private:
    // Guards controls_, because FromHandle may run on other threads while the GUI thread adds and
    // removes windows.
    std::mutex mutex_;
    std::unordered_map<HWND, TWinControl*> controls_;
};

// Never freed: windows still go through their procedures while the program's static objects are torn down.
TWindowMap& WindowMap() {
    // Function-local static initialisation runs once even if the first calls come from several
    // threads at the same time.
    static auto* map = new TWindowMap;
    return *map;
}

// The control whose window CreateWindowEx is making: its first message attaches the window to it, so that the
// replaced WindowProc sees WM_GETMINMAXINFO, WM_NCCREATE and WM_NCCALCSIZE.
thread_local TWinControl* tCreating = nullptr;
// Set when a window was made without the window of a hidden child.
thread_local bool tHiddenHandlesPending = false;
// Set while the windows that waited are made: between two windows the thread answers what other threads send it,
// since a page of windows takes longer than such a sender should wait.
thread_local bool tAnswerSentBetweenWindows = false;

// The control window of this thread that has the keyboard focus (nullptr when the focus is elsewhere), followed from
// the focus messages: asking the system (GetFocus) costs a round trip to Wine's server, and painting asks often.
thread_local HWND tFocusWnd = nullptr;
// Running window procedures of this thread, a chain from the innermost outwards (for Release, which must not free a
// form under them). The chain's head lives in a system TLS slot, never freed: the system still destroys a thread's
// windows, through their window procedures, after the runtime has torn down its own thread-local objects.
DWORD DispatchSlot() {
    // Allocated on first use and kept for the life of the process; every thread uses the same slot
    // and holds its own value in it.
    static const DWORD slot = TlsAlloc();
    return slot;
}
// Innermost running dispatch of the calling thread, or nullptr when none of its window procedures
// is running (a fresh slot reads as null).
TWinControl::AliveFlag* DispatchTop() {
    return static_cast<TWinControl::AliveFlag*>(TlsGetValue(DispatchSlot()));
}
// Called by StaticWndProc on entry and on exit, so the chain always matches the nesting of the
// window procedures on the stack.
void SetDispatchTop(TWinControl::AliveFlag* Flag) {
    TlsSetValue(DispatchSlot(), Flag);
}
// The control holding the mouse; a non-windowed one holds it through its parent's window. Borrowed: cleared when
// it is freed.
TControl* gCaptureControl = nullptr;
// Child window ids start at 100 and rise by one for each control that has none yet. A control
// keeps its id when its window is recreated, so WM_MEASUREITEM can still find it with GetDlgItem.
int gNextCtlId = 100;

// The drag in progress. Source and target are borrowed: a control that is freed ends or leaves the drag.
struct DragInfo {
    // The control that began the drag. Dragging() compares against it, and TControl::WndProc sends
    // this control's messages through HandleDragMessage first.
    TControl* source = nullptr;
    TControl* target = nullptr;  // the control under the mouse that was last told about the drag
    bool started = false;        // false while the mouse has not yet moved past the threshold
    bool accepted = false;       // the target's last answer
    TPoint origin{};             // screen point where the drag was asked for
    // Distance in pixels on each axis that the pointer must pass before the drag starts: the
    // caller's value, or SM_CXDRAG when that value is negative.
    int threshold = 0;
};
// Only one drag exists at a time: BeginDrag ends any drag already running, and EndDrag resets this
// to its empty state.
DragInfo gDrag;

// Signed client coordinates of a mouse message (negative beyond the left or top edge while captured).
TPoint MessagePoint(LPARAM l) {
    // The casts through short sign-extend each 16-bit half. For example, a low word of 0xFFF6
    // becomes X = -10 when the pointer is ten pixels left of a window that holds the capture.
    return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
}

LPARAM PointToLParam(TPoint p) {
    // The reverse of MessagePoint. Each coordinate is cut to 16 bits, so only values from -32768
    // to 32767 come back unchanged.
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.X)), static_cast<WORD>(static_cast<short>(p.Y)));
}

bool IsNativeProc(WNDPROC proc) {
    // True when the window class brought its own procedure (a system class such as a button or
    // list view). False for nullptr or DefWindowProcW, which mark windows this library paints
    // itself.
    return proc && proc != DefWindowProcW;
}

// Passes nullptr as the sender when the control died during the message (see StaticWndProc). An
// exception thrown by the report is itself caught, so nothing leaves this function.
void ReportException(TObject* sender) {
    // Reached from catch blocks only: HandleException looks at the exception being handled.
    try {
        if (TApplication* app = GetApplication())
            app->HandleException(sender);
    } catch (...) {
        ReportCaught("ReportException: the report itself");
    }
}

}  // namespace

// PM_NOREMOVE together with PM_QS_SENDMESSAGE makes PeekMessage deliver the messages other threads
// have sent to this one, while leaving posted messages in the queue. The return value is not
// needed.
void AnswerSentMessages() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// Returns true only when Event becomes signalled within Ms milliseconds. With a null Event it
// waits the whole time, answering sent messages, and returns false. For example, with Ms = 100 and
// a message sent after 30 ms, the loop answers it and waits at most the remaining 70 ms.
bool WaitAnsweringSent(HANDLE Event, DWORD Ms) {
    const DWORD count = Event ? 1 : 0;
    const DWORD start = GetTickCount();
    for (;;) {
        AnswerSentMessages();
        // Unsigned subtraction stays correct when GetTickCount wraps past its maximum between the
        // two readings.
        const DWORD spent = GetTickCount() - start;
        if (spent >= Ms)
            return false;
        // With count 0 and no handles, the wait ends only on a sent message or the time-out. A
        // return of WAIT_OBJECT_0 + count means a sent message arrived, and the loop goes round to
        // answer it.
        const DWORD r = MsgWaitForMultipleObjectsEx(count, Event ? &Event : nullptr, Ms - spent, QS_SENDMESSAGE, 0);
        if (r != WAIT_OBJECT_0 + count)  // not a sent message: the event, the time-out or a failure
            return Event && r == WAIT_OBJECT_0;
    }
}

// ---- Shift states ---------------------------------------------------------------------------------------------------
TShiftState KeysToShiftState(WPARAM keys) {
    // Shift, Ctrl and the buttons come from the MK_ flags that a mouse message carries in its
    // WParam. Alt is not among them, so it is read from the keyboard state, where the high bit (a
    // negative value) means the key is down.
    TShiftState s;
    if (keys & MK_SHIFT)
        s.Include(ssShift);
    if (keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (keys & MK_RBUTTON)
        s.Include(ssRight);
    if (keys & MK_MBUTTON)
        s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// Bit 29 of a key message's LParam is the context code, which is set while Alt is held. Shift and
// Ctrl come from the thread's key state as of the message being handled.
TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    if (keyData & 0x20000000)
        s.Include(ssAlt);
    return s;
}

// GetKeyState reports the state as of the last message this thread took from its queue, not the
// live keyboard, which matches the event being handled.
TShiftState GetShiftState() {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    if (GetKeyState(VK_LBUTTON) < 0)
        s.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0)
        s.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0)
        s.Include(ssMiddle);
    return s;
}

// ---- TControl -------------------------------------------------------------------------------------------------------
TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
    // Perform and StaticWndProc call WindowProc rather than WndProc directly. Code that replaces
    // it sees every message first and must call WndProc itself to keep the default behaviour.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Any change to the font object, including one made directly through Font(), goes through
    // FontChanged, which stops the control following its parent's font.
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

// Only raw globals and links are cleared here. The object is already reduced to a TControl, so no
// virtual handler can reach a derived class. BeforeDestruction does the fuller work (firing
// OnEndDrag, releasing the system capture) while the object is still whole.
TControl::~TControl() {
    // A control destroyed without the destroying delete (on the stack) still leaves its parent.
    Destroying();
    if (gCaptureControl == this)
        gCaptureControl = nullptr;
    if (gDrag.source == this)
        gDrag = DragInfo{};
    if (gDrag.target == this)
        gDrag.target = nullptr;
    if (TApplication* app = FindApplication())
        app->ControlDestroyed(this);
    if (parent_)
        parent_->RemoveControl(this);
}

// Runs while the object is still complete: EndDrag(false) can still fire OnEndDrag with a valid
// sender, and SetCaptureControl(nullptr) gives the system capture back. Removing the control from
// its parent here leaves the parent's lists free of it before any destructor runs.
void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    if (gDrag.source == this)
        EndDrag(false);
    if (gDrag.target == this)
        gDrag.target = nullptr;
    if (gCaptureControl == this)
        SetCaptureControl(nullptr);
    if (TApplication* app = FindApplication())
        app->ControlDestroyed(this);
    if (parent_)
        parent_->RemoveControl(this);
}

// Synchronous and needs no window. The message goes through WindowProc so that hooks see it, and
// the caller gets whatever the handlers left in Result (0 if none set it).
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

// Gives a control without a window the standard text messages over text_. WParam of WM_GETTEXT is
// the buffer size in characters, including the terminator. For example, text "Hello" with WParam 4
// copies "Hel" plus a null and returns 3.
void TControl::DefaultTextMessage(TMessage& m) {
    switch (m.Msg) {
        case WM_GETTEXTLENGTH:
            m.Result = static_cast<LRESULT>(text_.size());
            break;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(m.LParam);
            // A null buffer or a size of zero leaves no room even for the terminator: nothing is
            // written and 0 is returned.
            if (!buffer || m.WParam == 0) {
                m.Result = 0;
                break;
            }
            size_t n = std::min<size_t>(text_.size(), m.WParam - 1);
            std::copy_n(text_.data(), n, buffer);
            buffer[n] = L'\0';
            m.Result = static_cast<LRESULT>(n);
            break;
        }
        case WM_SETTEXT:
            // A null LParam empties the text instead of reading through the pointer.
            text_ = m.LParam ? reinterpret_cast<const wchar_t*>(m.LParam) : L"";
            m.Result = TRUE;
            break;
        default:
            m.Result = 0;
    }
}

// This base class only knows text messages. TWinControl overrides it to hand messages to its
// window's procedure.
void TControl::DefaultHandler(TMessage& Message) {
    DefaultTextMessage(Message);
}

void TControl::WndProc(TMessage& Message) {
    // While this control is the drag source, HandleDragMessage may consume mouse, cursor and key
    // messages before the normal routing sees them.
    if (gDrag.source == this && HandleDragMessage(Message))
        return;
    switch (Message.Msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            // The handler may free the control (a click that closes its form): nothing may follow it.
            if (HandleMouseMessage(Message))
                return;
            break;
        case WM_CONTEXTMENU:
            // A nonzero Result means the popup was handled (by OnContextPopup or by the popup
            // menu). Otherwise the message continues to DefaultHandler.
            HandleContextMenu(Message);
            if (Message.Result)
                return;
            break;
        case CM_MOUSEENTER:
            if (OnMouseEnter)
                OnMouseEnter(this);
            return;
        case CM_MOUSELEAVE:
            if (OnMouseLeave)
                OnMouseLeave(this);
            return;
        case CM_HITTEST:
            // 1 means every point inside the bounds hits. ControlAtPos sends this with
            // child-relative coordinates, so a derived control can answer 0 to let points pass
            // through it.
            Message.Result = 1;
            return;
        case CM_PARENTFONTCHANGED:
            if (parentFont_ && parent_) {
                // The flag makes FontChanged keep parentFont_ true while the parent's font is
                // copied in. It is cleared again even when Assign throws.
                updatingFont_ = true;
                try {
                    font_->Assign(parent_->Font());
                } catch (...) {
                    updatingFont_ = false;
                    throw;
                }
                updatingFont_ = false;
            }
            return;
        case CM_PARENTCOLORCHANGED:
            if (parentColor_ && parent_) {
                // Assigned directly rather than through SetColor, which would clear parentColor_
                // and break the link to the parent's colour.
                color_ = parent_->Color();
                Perform(CM_COLORCHANGED);
            }
            return;
        case CM_PARENTBIDIMODECHANGED:
            // Only a control that takes the parent's mode reads differently now.
            if (!parentBiDiMode_)
                return;
            Perform(CM_BIDIMODECHANGED);
            return;
        // At this level each of these changes only needs a repaint. TWinControl handles several of
        // them itself in HandleControlMessage before this point is reached.
        case CM_BIDIMODECHANGED:
        case CM_VISIBLECHANGED:
        case CM_ENABLEDCHANGED:
        case CM_TEXTCHANGED:
        case CM_COLORCHANGED:
        case CM_FONTCHANGED:
            Invalidate();
            return;
        default:
            break;
    }
    DefaultHandler(Message);
}

// Returns false in every case, so WndProc goes on to DefaultHandler after the mouse handlers have
// run.
bool TControl::HandleMouseMessage(TMessage& m) {
    const TPoint p = MessagePoint(m.LParam);
    switch (m.Msg) {
        case WM_MOUSEMOVE:
            MouseMove(KeysToShiftState(m.WParam), p.X, p.Y);
            return false;
        case WM_LBUTTONDOWN:
            DoMouseDown(m, mbLeft, {});
            return false;
        case WM_LBUTTONDBLCLK:
            // With csDoubleClicks, the second press fires OnDblClick and then OnMouseDown with
            // ssDouble. Without it, the second press is an ordinary press. Right and middle double
            // clicks always carry ssDouble.
            if (controlStyle_.Contains(csDoubleClicks)) {
                DblClick();
                DoMouseDown(m, mbLeft, {ssDouble});
            } else {
                DoMouseDown(m, mbLeft, {});
            }
            return false;
        case WM_RBUTTONDOWN:
            DoMouseDown(m, mbRight, {});
            return false;
        case WM_RBUTTONDBLCLK:
            DoMouseDown(m, mbRight, {ssDouble});
            return false;
        case WM_MBUTTONDOWN:
            DoMouseDown(m, mbMiddle, {});
            return false;
        case WM_MBUTTONDBLCLK:
            DoMouseDown(m, mbMiddle, {ssDouble});
            return false;
        case WM_LBUTTONUP:
            DoMouseUp(m, mbLeft);
            return false;
        case WM_RBUTTONUP:
            DoMouseUp(m, mbRight);
            return false;
        case WM_MBUTTONUP:
            DoMouseUp(m, mbMiddle);
            return false;
        default:
            return false;
    }
}

void TControl::DoMouseDown(TMessage& m, TMouseButton button, TShiftState shift) {
    // Only the left button can start a drag, take the capture or arm a click.
    if (button == mbLeft) {
        // Native windows detect their own drags (list views tell us through LVN_BEGINDRAG).
        auto* win = dynamic_cast<TWinControl*>(this);
        if (dragMode_ == dmAutomatic && !(win && IsNativeProc(win->defWndProc_)))
            BeginDrag(false);  // a release before the mouse moved far stays a click
        // Native windows track their own button presses; ours capture so that the release arrives.
        auto* self = dynamic_cast<TWinControl*>(this);
        if (controlStyle_.Contains(csCaptureMouse) && !(self && IsNativeProc(self->defWndProc_)))
            SetMouseCapture(true);
        if (controlStyle_.Contains(csClickEvents))
            controlState_.Include(csClicked);
    }
    const TPoint p = MessagePoint(m.LParam);
    // The caller's extra state (ssDouble) is added to the state read from the message's MK_ flags.
    MouseDown(button, KeysToShiftState(m.WParam) + shift, p.X, p.Y);
}

void TControl::DoMouseUp(TMessage& m, TMouseButton button) {
    const TPoint p = MessagePoint(m.LParam);
    bool click = false;
    if (button == mbLeft) {
        // Only a capture this layer took is given back: a native button holds its own until its click.
        auto* self = dynamic_cast<TWinControl*>(this);
        if (controlStyle_.Contains(csCaptureMouse) && !(self && IsNativeProc(self->defWndProc_)) && MouseCapture())
            SetMouseCapture(false);
        if (controlState_.Contains(csClicked)) {
            controlState_.Exclude(csClicked);
            // The release point is in client coordinates. For example, with width 80 and height
            // 20, a release at (85, 10) is outside, so no click follows even though the press was
            // inside.
            click = TRect{0, 0, width_, height_}.Contains(p);
        }
    }
    // OnMouseUp before OnClick: the click may free the control, so it comes last.
    MouseUp(button, KeysToShiftState(m.WParam), p.X, p.Y);
    if (click)
        Click();
}

void TControl::HandleContextMenu(TMessage& m) {
    m.Result = 0;
    TPoint screen = MessagePoint(m.LParam);
    // A WM_CONTEXTMENU raised from the keyboard carries -1 in both coordinates. OnContextPopup
    // then receives (-1, -1), and the menu opens at the control's top-left corner.
    const bool fromKeyboard = screen.X == -1 && screen.Y == -1;
    TPoint local = fromKeyboard ? TPoint{-1, -1} : ScreenToClient(screen);
    bool handled = false;
    DoContextPopup(local, handled);
    if (handled) {
        m.Result = 1;
        return;
    }
    // When no handler took the request and there is no auto-popup menu, Result stays 0 and WndProc
    // goes on to DefaultHandler.
    if (popupMenu_ && popupMenu_->AutoPopup()) {
        if (fromKeyboard)
            screen = ClientToScreen({0, 0});
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(screen.X, screen.Y);
        m.Result = 1;
    }
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup)
        OnContextPopup(this, MousePos, Handled);
}

// ---- Drag and drop
// ---------------------------------------------------------------------------------------------------
namespace {

// Shows the source's drag cursor while the current target accepts, and crNoDrop otherwise.
void ShowDragCursor(const TControl* source, bool accepted) {
    ::SetCursor(Screen->Cursors(accepted ? source->DragCursor() : crNoDrop));
}

}  // namespace

bool TControl::Dragging() const {
    return gDrag.source == this;
}

// Starts a drag with this control as its source. Dock drags (dkDock) are ignored.
void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (dragKind_ == dkDock)
        return;
    // Any drag in progress is ended without a drop, firing its OnEndDrag, before this one is set
    // up.
    if (gDrag.source)
        gDrag.source->EndDrag(false);
    POINT cursor{};
    GetCursorPos(&cursor);
    gDrag = DragInfo{};
    gDrag.source = this;
    // Without Immediate the drag waits for movement. For example, with threshold 4 and origin
    // (100,100), moving to (103,104) stays a press, while (105,100) starts the drag.
    gDrag.started = Immediate;
    gDrag.origin = {static_cast<int>(cursor.x), static_cast<int>(cursor.y)};
    gDrag.threshold = Threshold >= 0 ? Threshold : GetSystemMetrics(SM_CXDRAG);
    // The source keeps the mouse until the release, wherever the pointer goes inside or outside the form.
    SetCaptureControl(this);
    // The capture could not be taken (for example, a non-windowed control without a parent). The
    // drag is dropped before OnStartDrag is fired.
    if (GetCaptureControl() != this) {
        gDrag = DragInfo{};
        return;
    }
    DoStartDrag();
    // OnStartDrag may have ended or replaced the drag, so the cursor is set only if this control
    // is still the source.
    if (Immediate && gDrag.source == this)
        ShowDragCursor(this, false);
}

void TControl::EndDrag(bool Drop) {
    if (gDrag.source != this)
        return;
    // The state is copied and reset before any handler runs, so handlers see no drag in progress
    // and may safely start a new one.
    const DragInfo drag = gDrag;
    gDrag = DragInfo{};
    if (gCaptureControl == this)
        SetCaptureControl(nullptr);
    // A drag that never passed the threshold, or that is over no control, ends with a null target
    // at (0,0).
    if (!drag.started || !drag.target) {
        DoEndDrag(nullptr, 0, 0);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint local = drag.target->ScreenToClient({static_cast<int>(cursor.x), static_cast<int>(cursor.y)});
    // Only a target whose last DragOver answer was accept receives the drop. Any other target is
    // told dsDragLeave, and OnEndDrag gets a null target.
    if (Drop && drag.accepted) {
        drag.target->DragDrop(this, local.X, local.Y);
        DoEndDrag(drag.target, local.X, local.Y);
    } else {
        bool accept = false;
        drag.target->DragOver(this, local.X, local.Y, dsDragLeave, accept);
        DoEndDrag(nullptr, 0, 0);
    }
}

void TControl::DoStartDrag() {
    if (OnStartDrag)
        OnStartDrag(this);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

bool TControl::HandleDragMessage(TMessage& m) {
    switch (m.Msg) {
        case WM_MOUSEMOVE: {
            // The screen point is compared with the origin, because the origin was read from
            // GetCursorPos in screen coordinates.
            const TPoint screen = ClientToScreen(MessagePoint(m.LParam));
            if (!gDrag.started) {
                if (std::abs(screen.X - gDrag.origin.X) <= gDrag.threshold &&
                    std::abs(screen.Y - gDrag.origin.Y) <= gDrag.threshold)
                    return false;
                gDrag.started = true;
            }
            // The target is found from the screen point, so it may be any control of this process
            // under the pointer, including one in another form.
            TControl* target = FindDragTarget(screen, false);
            if (target != gDrag.target) {
                if (TControl* old = gDrag.target) {
                    // The old target is cleared before it is told dsDragLeave, so its handler does
                    // not see itself as the current target.
                    gDrag.target = nullptr;
                    bool accept = false;
                    const TPoint p = old->ScreenToClient(screen);
                    old->DragOver(this, p.X, p.Y, dsDragLeave, accept);
                }
                gDrag.target = target;
                gDrag.accepted = false;
                if (target) {
                    // The answer starts as true exactly when the target has an OnDragOver handler,
                    // so a control without a handler never accepts a drop.
                    bool accept = static_cast<bool>(target->OnDragOver);
                    const TPoint p = target->ScreenToClient(screen);
                    target->DragOver(this, p.X, p.Y, dsDragEnter, accept);
                    gDrag.accepted = accept;
                }
            } else if (target) {
                bool accept = static_cast<bool>(target->OnDragOver);
                const TPoint p = target->ScreenToClient(screen);
                target->DragOver(this, p.X, p.Y, dsDragMove, accept);
                // The answer is stored only if the handler did not move the drag to another target
                // in the meantime.
                if (gDrag.target == target)
                    gDrag.accepted = accept;
            }
            ShowDragCursor(this, gDrag.accepted);
            return true;
        }
        case WM_LBUTTONUP:
            if (!gDrag.started) {
                // A press and release without movement stays a click; the drag ends without target.
                gDrag = DragInfo{};
                DoEndDrag(nullptr, 0, 0);
                return false;
            }
            // Disarms the click, so a completed drag does not also fire OnClick.
            controlState_.Exclude(csClicked);
            EndDrag(true);
            return true;
        case WM_SETCURSOR:
            // Before the threshold is passed, the normal cursor stays.
            if (!gDrag.started)
                return false;
            ShowDragCursor(this, gDrag.accepted);
            m.Result = 1;
            return true;
        case WM_KEYDOWN:
            if (m.WParam != VK_ESCAPE)
                return false;
            EndDrag(false);
            return true;
        case WM_CANCELMODE:
            EndDrag(false);
            return false;
        case WM_CAPTURECHANGED: {
            // Another window took the mouse: the drag cannot see the release any more.
            auto* win = dynamic_cast<TWinControl*>(this);
            // The window that holds the capture for this control: its own window, or its parent's
            // window for a non-windowed control. Handle() is called only once a window exists, so
            // no window is created here.
            HWND holder = win ? (win->HandleAllocated() ? win->Handle() : nullptr)
                              : (parent_ && parent_->HandleAllocated() ? parent_->Handle() : nullptr);
            if (reinterpret_cast<HWND>(m.LParam) != holder)
                EndDrag(false);
            return false;
        }
        default:
            return false;
    }
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

// OnClick has priority. The linked action runs only when there is no OnClick handler.
void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute();
}

TBasicAction* TControl::Action() const {
    return actionLink_ ? actionLink_->Action() : nullptr;
}

void TControl::SetAction(TBasicAction* Value) {
    // The csLoading flag tells SetClientAction whether the component is being loaded. The callback
    // routes later changes of the action back to ActionChange.
    SetClientAction(actionLink_, Value, ComponentState().Contains(csLoading),
                    [this](TObject* Sender, bool CheckDefaults) { ActionChange(Sender, CheckDefaults); });
}

// Copies caption, enabled state and hint from a TCustomAction; other kinds of action are ignored.
// With CheckDefaults, only properties still at their defaults are overwritten: an empty caption,
// enabled true, an empty hint. For example, a control captioned "OK" keeps "OK".
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    if (!CheckDefaults || Caption().empty())
        SetCaption(action->Caption());
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
    if (!CheckDefaults || Hint().empty())
        SetHint(action->Hint());
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

void TControl::SetParent(TWinControl* AParent) {
    // Setting the same parent again does nothing, and nullptr detaches the control from its
    // parent.
    if (AParent == parent_)
        return;
    if (AParent == this)
        throw EInvalidOperation(L"A control cannot have itself as its parent");
    // ContainsControl walks up from AParent, so making a control the parent of its own parent (or
    // of any ancestor) is refused before the control is moved.
    if (auto* self = dynamic_cast<TWinControl*>(this);
        self && AParent && (AParent == self || self->ContainsControl(AParent)))
        throw EInvalidOperation(L"A control cannot be placed inside one of its own children");
    // The control leaves its old parent before it joins the new one, so it is never in two
    // parents' lists at once.
    if (parent_)
        parent_->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Negative sizes are clamped to 0 before the comparison, so SetBounds(x, y, -5, h) on a
    // control already 0 wide changes nothing.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    const bool sized = AWidth != width_ || AHeight != height_;
    // The old area is invalidated with erasing, before the fields change, so the parent clears
    // where the control used to be.
    InvalidateControl(visible_, false);
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    InvalidateControl(visible_, controlStyle_.Contains(csOpaque));
    // AlignControls sets anchorMove_ while it moves anchored controls, so the right and bottom
    // distances recorded at the user's placement are kept.
    if (!anchorMove_)
        UpdateAnchorRules();
    RequestAlign();
    if (sized)
        Resize();
}

TRect TControl::ClientRect() {
    return {0, 0, width_, height_};
}

// The frame width is the difference between Width and ClientWidth. For example, width 100 and
// client width 96 with a value of 200 give a width of 204. Without a window the two are equal, so
// the frame is 0.
void TControl::SetClientWidth(int Value) {
    SetWidth(width_ - ClientWidth() + Value);
}

void TControl::SetClientHeight(int Value) {
    SetHeight(height_ - ClientHeight() + Value);
}

TPoint TControl::ClientOrigin() {
    // With no parent, the control's own Left and Top are taken as screen coordinates. Otherwise
    // offsets are added up the chain until a TWinControl with a window answers from the system.
    if (!parent_)
        return {left_, top_};
    TPoint o = parent_->ClientOrigin();
    return {o.X + left_, o.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint P) {
    TPoint o = ClientOrigin();
    return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) {
    TPoint o = ClientOrigin();
    return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
    if (align_ == Value)
        return;
    align_ = Value;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
    anchors_ = Value;
    UpdateAnchorRules();
}

// anchorOrigin_ holds the distances from the control's right and bottom edges to the parent's
// client edges. For example, with a client area 300 wide, left 200 and width 50, X is 50. Without
// a parent it is left unchanged.
void TControl::UpdateAnchorRules() {
    if (!parent_)
        return;
    TRect r = parent_->ClientRect();
    anchorOrigin_ = {r.Right - (left_ + width_), r.Bottom - (top_ + height_)};
}

void TControl::RequestAlign() {
    // Skipped while the parent is itself aligning, because AlignControls calls SetBounds on each
    // child, and re-entering it would start over mid-pass.
    if (parent_ && !parent_->aligning_)
        parent_->Realign();
}

void TControl::SetVisible(bool Value) {
    if (visible_ == Value)
        return;
    // The area is invalidated while the control is still visible, because InvalidateControl
    // ignores invisible controls.
    if (!Value)
        InvalidateControl(true, false);
    visible_ = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    if (Value)
        if (TCustomForm* form = GetParentForm(this))
            form->Perform(CM_CONTROLSHOWN, 0, reinterpret_cast<LPARAM>(this));
    RequestAlign();
}

bool TControl::Showing() {
    // A non-windowed control shows only while it is visible and its parent is showing. With no
    // parent it never shows.
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Perform(CM_ENABLEDCHANGED);
}

std::wstring TControl::Text() {
    // Goes through messages, so a windowed control answers from its window and one without a
    // window answers from text_.
    LRESULT len = Perform(WM_GETTEXTLENGTH);
    if (len <= 0)
        return {};
    // One more character than the length leaves room for the terminator that WM_GETTEXT writes.
    std::wstring s(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = Perform(WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    // The copied count is clamped to 0 through len, in case the text got shorter between the two
    // messages or a handler answered with an odd value.
    s.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, len)));
    return s;
}

void TControl::SetText(const std::wstring& Value) {
    // An unchanged text sends neither WM_SETTEXT nor CM_TEXTCHANGED.
    if (Value == Text())
        return;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
    Perform(CM_TEXTCHANGED);
}

void TControl::FontChanged() {
    // A change made outside CM_PARENTFONTCHANGED handling means the control now has its own font.
    if (!updatingFont_)
        parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
    parentFont_ = Value;
    if (Value && parent_)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
    if (color_ == Value)
        return;
    color_ = Value;
    // Choosing a colour stops the control following its parent's colour, even when the parent has
    // the same colour.
    parentColor_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    parentColor_ = Value;
    if (Value && parent_)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor Value) {
    if (cursor_ == Value)
        return;
    cursor_ = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value) {
    // Setting ShowHint always stops the control following its parent's hint setting, even when the
    // value does not change.
    parentShowHint_ = false;
    if (showHint_ == Value)
        return;
    showHint_ = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
    if (parentShowHint_ == Value)
        return;
    parentShowHint_ = Value;
    Perform(CM_SHOWHINTCHANGED);
}

TBiDiMode TControl::BiDiMode() const {
    // Follows the parent chain for as long as each control takes its parent's mode, and stops at
    // the first control with its own mode.
    return parentBiDiMode_ && parent_ ? static_cast<const TControl*>(parent_)->BiDiMode() : biDiMode_;
}

void TControl::SetBiDiMode(TBiDiMode Value) {
    // The mode in effect before the change is compared. Taking over an inherited mode as the
    // control's own mode therefore sends no change message.
    const TBiDiMode old = BiDiMode();
    parentBiDiMode_ = false;
    biDiMode_ = Value;
    if (old != Value)
        Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
    if (parentBiDiMode_ == Value)
        return;
    const TBiDiMode old = BiDiMode();
    parentBiDiMode_ = Value;
    if (old != BiDiMode())
        Perform(CM_BIDIMODECHANGED);
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
    // Under right-to-left alignment, the horizontal alignment is mirrored and centred text stays
    // centred. For example, DT_LEFT | DT_VCENTER (DT_LEFT is 0) becomes DT_RIGHT | DT_VCENTER, and
    // DT_RIGHT becomes left.
    if (UseRightToLeftAlignment() && !(Flags & DT_CENTER)) {
        if (Flags & DT_RIGHT)
            Flags &= ~static_cast<UINT>(DT_RIGHT);
        else
            Flags |= DT_RIGHT;
    }
    if (UseRightToLeftReading())
        Flags |= DT_RTLREADING;
    return Flags;
}

bool TControl::ParentShowHintValue() const {
    // parent_ is dereferenced without a check, so this may only be asked of a control that has a
    // parent.
    return static_cast<const TControl*>(parent_)->ShowHint();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (popupMenu_ == Value)
        return;
    // The old menu's free notification is withdrawn, and the new menu registers one, so
    // Notification clears popupMenu_ when the menu is freed.
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    // A non-windowed control draws in its parent's window, so the control's bounds are invalidated
    // there. Nothing happens while the parent has no window or is being destroyed.
    if (!IsVisible || !parent_ || !parent_->HandleAllocated() || parent_->ComponentState().Contains(csDestroying))
        return;
    // The system drops an invalidation of a window that is not drawn (hidden, or a parent's drawing held), whose
    // showing paints it whole: asking costs a round trip for nothing.
    if (!IsWindowVisible(parent_->handle_))
        return;
    // IsOpaque means the control covers its whole rectangle, so no background erase is asked for.
    RECT r = ToRECT(BoundsRect());
    ::InvalidateRect(parent_->handle_, &r, IsOpaque ? FALSE : TRUE);
}

void TControl::Invalidate() {
    InvalidateControl(visible_, controlStyle_.Contains(csOpaque));
}

void TControl::Update() {
    // A non-windowed control has no window of its own, so the parent's pending paint is done now.
    if (parent_)
        parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    // Windowed controls change their order in the parent's window list and in the system's window
    // order. Non-windowed ones only change their place in controls_.
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        w->SetZOrder(true);
        return;
    }
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
        list.erase(it);
        // The end of controls_ is the top: PaintControls draws it last and ControlAtPos tests it
        // first.
        list.push_back(this);
    }
    Invalidate();
}

void TControl::SendToBack() {
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        w->SetZOrder(false);
        return;
    }
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
        list.erase(it);
        // The front of controls_ is the bottom: it is painted first, under its siblings.
        list.insert(list.begin(), this);
    }
    Invalidate();
}

bool TControl::MouseCapture() {
    // Asks through GetCaptureControl, so the result is false once the system has given the capture
    // to another window, even if gCaptureControl still names this control.
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
    if (Value)
        SetCaptureControl(this);
    else if (MouseCapture())
        SetCaptureControl(nullptr);
}

// ---- TWinControl ---------------------------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), brush_(std::make_unique<TBrush>()) {
    // The brush starts with the control's colour. CM_COLORCHANGED keeps it in step afterwards.
    brush_->SetColor(Color());
}

TWinControl::~TWinControl() {
    Destroying();
    // Every window procedure still running for this control (further up the stack) sees alive
    // false, and does not touch the control after the procedure returns.
    for (AliveFlag* f = aliveFlags_; f; f = f->next)
        f->alive = false;
    aliveFlags_ = nullptr;
    if (handle_) {
        // Without the destroying delete (a stack object) the window goes now; only this level's code runs.
        try {
            DestroyHandle();
        } catch (...) {
            ReportException(this);
        }
        // DestroyHandle threw, or the window survived. The map entry is dropped anyway, and the
        // property is removed only if the window still exists.
        if (handle_)
            DetachHandle(!IsWindow(handle_));
    }
    // Child controls that nobody else freed (owned by a component that outlives us, or by none) go with us.
    while (!controls_.empty() || !winControls_.empty()) {
        TControl* c = !winControls_.empty() ? static_cast<TControl*>(winControls_.back()) : controls_.back();
        RemoveControl(c);
        delete c;
    }
}

void TWinControl::BeforeDestruction() {
    Destroying();
    // The form stops naming this control as its focused or active control before the control goes.
    if (parent_) {
        if (TCustomForm* form = GetParentForm(this); form && form != this)
            form->DefocusControl(this, true);
    }
    // The windows are destroyed here, while virtual calls still reach the derived class, so its
    // handlers see WM_DESTROY.
    if (handle_) {
        try {
            DestroyHandle();
        } catch (...) {
            ReportException(this);
        }
    }
    TControl::BeforeDestruction();
}

namespace {
// Whether the system draws anything outside the window's client area: a top-level window always may (its caption,
// its menu); a child only through its border, edges and scroll bars.
bool HasStandardFrame(HWND wnd) {
    // Decides from the window's style and extended style alone. HasStandardFrame is used only in
    // DefaultHandler, to skip WM_NCPAINT for bare child windows.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_EXSTYLE));
    if (!(style & WS_CHILD))
        return true;
    return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) != 0 ||
           (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME)) != 0;
}
}  // namespace

TWinControl* TWinControl::FromHandle(HWND Wnd) {
    // Only this process's controls are in the map.
    return Wnd ? WindowMap().Find(Wnd) : nullptr;
}

TWinControl* FindControl(HWND Wnd) {
    return TWinControl::FromHandle(Wnd);
}

bool TWinControl::InDispatch(TWinControl* Control, bool IgnoreInnermost) {
    // Walks this thread's nested window procedures from the innermost outwards. It is true if a
    // live one belongs to Control or to any control inside it. IgnoreInnermost leaves out the
    // dispatch that is running right now.
    AliveFlag* f = DispatchTop();
    if (IgnoreInnermost && f)
        f = f->outer;
    for (; f; f = f->outer) {
        if (f->alive && (f->control == Control || Control->ContainsControl(f->control)))
            return true;
    }
    return false;
}

// Registered in CreateWnd as the procedure of every class this library creates, so every message
// of such a window arrives here first.
LRESULT CALLBACK TWinControl::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* c = WindowMap().Find(wnd);
    // An unknown window is either the one CreateWindowEx is making right now or one no longer
    // attached. In the first case, its first message attaches it to tCreating. The pointer is
    // cleared at once, so that a child made during this message attaches to its own control.
    if (!c) {
        c = tCreating;
        if (!c)
            return DefWindowProcW(wnd, msg, wParam, lParam);
        tCreating = nullptr;
        c->AttachHandle(wnd);
    }
    // Keeps tFocusWnd in step with the system focus for the windows of this thread.
    if (msg == WM_SETFOCUS)
        tFocusWnd = wnd;
    else if ((msg == WM_KILLFOCUS || msg == WM_NCDESTROY) && tFocusWnd == wnd)
        tFocusWnd = nullptr;
    TMessage m{msg, wParam, lParam, 0};
    // The flag lives on this stack frame. It is linked both into the control's list, which the
    // destructor marks dead, and into the thread's dispatch chain, which InDispatch reads.
    AliveFlag flag;
    flag.control = c;
    flag.next = c->aliveFlags_;
    c->aliveFlags_ = &flag;
    flag.outer = DispatchTop();
    SetDispatchTop(&flag);
    try {
        if (c->WindowProc)
            c->WindowProc(m);
        else
            c->WndProc(m);
    } catch (...) {
        // No exception may unwind through the system's frames: report it and carry on with the message.
        ReportException(flag.alive ? c : nullptr);
    }
    // The dispatch chain is restored before RetryReleases, so that this finished procedure no
    // longer holds back the release of its form.
    SetDispatchTop(flag.outer);
    if (TApplication* app = FindApplication())
        app->RetryReleases();
    // The control is used only if it survived the message. WM_NCDESTROY is the last message a
    // window gets, so the map entry goes here if DestroyWnd has not already removed it.
    if (flag.alive) {
        c->aliveFlags_ = flag.next;
        if (msg == WM_NCDESTROY && c->handle_ == wnd)
            c->DetachHandle(true);
    }
    return m.Result;
}

void TWinControl::AttachHandle(HWND wnd) {
    // The map entry is made before any other message can arrive, so later messages find the
    // control without tCreating.
    handle_ = wnd;
    WindowMap().Add(wnd, this);
    UpdateNameProp(true);
}

namespace {
// The global atom of each name given to a window, added once and kept for the program's life: a window made again
// (a page shown, a skin's frame rebuilt) costs one property call instead of four. GUI thread only.
ATOM NameAtom(const std::wstring& name) {
    // Function-local static, filled on first use. A failed GlobalAddAtomW (atom 0) is not stored,
    // so it is tried again next time.
    static std::unordered_map<std::wstring, ATOM> atoms;
    const auto it = atoms.find(name);
    if (it != atoms.end())
        return it->second;
    const ATOM atom = GlobalAddAtomW(name.c_str());
    if (atom)
        atoms.emplace(name, atom);
    return atom;
}
}  // namespace

// fresh is true for a window just made, which has no properties yet, so an empty name needs no
// RemovePropW call.
void TWinControl::UpdateNameProp(bool fresh) {
    if (!handle_)
        return;
    if (Name().empty()) {
        if (!fresh)
            RemovePropW(handle_, kNameProp);
        return;
    }
    if (ATOM atom = NameAtom(Name()))
        SetPropW(handle_, kNameProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

void TWinControl::SetName(const std::wstring& NewName) {
    TControl::SetName(NewName);
    // Renaming a control that has a window updates the window's property at once.
    UpdateNameProp(false);
}

void TWinControl::DetachHandle(bool destroyed) {
    if (handle_) {
        ForgetWindowless(handle_);
        // A destroyed window's properties went with it.
        if (!destroyed)
            RemovePropW(handle_, kNameProp);
        WindowMap().Remove(handle_, this);
    }
    handle_ = nullptr;
    // A new window must ask for WM_MOUSELEAVE again, so the tracking state is cleared together
    // with the handle.
    trackingLeave_ = false;
}

HWND TWinControl::Handle() {
    // Creates the window on first use, together with any parent windows still missing. Errors from
    // CreateWnd are thrown to the caller.
    if (!handle_)
        CreateHandle();
    return handle_;
}

void TWinControl::SetParentWindow(HWND Value) {
    if (parentWindow_ == Value)
        return;
    parentWindow_ = Value;
    // Only a top-level control (one with no parent control) uses parentWindow_, so only such a
    // control recreates its window to move under the new owner.
    if (handle_ && !parent_)
        RecreateWnd();
}

// Default parameters for a library-drawn child window. DefWindowProcW as the class procedure marks
// it as one this library paints, CS_DBLCLKS lets double-click messages arrive, and the class name
// is the C++ class name.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params = TCreateParams{};
    Params.Caption = text_;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (ControlStyle().Contains(csAcceptsControls))
        Params.Style |= WS_CLIPCHILDREN;
    if (Visible())
        Params.Style |= WS_VISIBLE;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    if (tabStop_)
        Params.Style |= WS_TABSTOP;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    // Calling the parent's Handle() creates the parent window first if it has none.
    Params.WndParent = Parent() ? Parent()->Handle() : parentWindow_;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = DefWindowProcW;
    Params.WindowClass.hCursor = SystemCursor(IDC_ARROW);
    Params.WindowClass.hInstance = GetModuleHandleW(nullptr);
    Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, const wchar_t* ClassName) {
    // The common controls are initialised once per process, before the first copy of a system
    // class, so that their classes exist for GetClassInfoW.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)commonControls;
    WNDCLASSW wc{};
    // Looks for the class among system classes first, then among those of this module. The class's
    // own procedure stays in the copy, and CreateWnd turns it into defWndProc_.
    if (!GetClassInfoW(nullptr, ClassName, &wc) && !GetClassInfoW(GetModuleHandleW(nullptr), ClassName, &wc))
        throw EOSError(L"Window class " + std::wstring(ClassName) + L" does not exist", GetLastError());
    const std::wstring name = Params.WinClassName;
    Params.WindowClass = wc;
    // Without CS_GLOBALCLASS the copy is registered for this module only, under the library's
    // class name kept from Params.
    Params.WindowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    Params.WindowClass.hInstance = GetModuleHandleW(nullptr);
    Params.WindowClass.lpszClassName = nullptr;
    Params.WinClassName = name;
}

void TWinControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    // A child style with no parent window fails before any class is registered.
    if ((p.Style & WS_CHILD) && !p.WndParent)
        throw EInvalidOperation(L"Control '" + Name() + L"' has no parent window");
    // The procedure from the class description is kept as defWndProc_. DefaultHandler passes
    // unhandled messages to it, and IsNativeProc tests it.
    defWndProc_ = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : DefWindowProcW;
    WNDCLASSW existing{};
    const HINSTANCE inst = p.WindowClass.hInstance ? p.WindowClass.hInstance : GetModuleHandleW(nullptr);
    const bool registered = GetClassInfoW(inst, p.WinClassName.c_str(), &existing) != FALSE;
    // A class already registered under this name with another procedure is registered again. Every
    // window of the class must start in StaticWndProc, or its first messages would never reach the
    // control.
    if (!registered || existing.lpfnWndProc != &TWinControl::StaticWndProc) {
        if (registered)
            UnregisterClassW(p.WinClassName.c_str(), inst);
        WNDCLASSW wc = p.WindowClass;
        wc.lpfnWndProc = &TWinControl::StaticWndProc;
        wc.hInstance = inst;
        wc.lpszClassName = p.WinClassName.c_str();
        if (!RegisterClassW(&wc))
            throw EOSError(L"Cannot register the window class " + p.WinClassName, GetLastError());
    }
    CreateWindowHandle(p);
    if (!handle_)
        throw EOSError(L"Error creating window " + p.WinClassName, GetLastError());
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    // The previous value is saved and restored, so windows created while this one is being created
    // (for example, in its WM_CREATE) do not lose their own attachment.
    TWinControl* previous = tCreating;
    tCreating = this;
    HMENU id = nullptr;
    // For a child window the hMenu argument carries its control id. Top-level windows get none.
    if (Params.Style & WS_CHILD) {
        if (!ctlId_)
            ctlId_ = gNextCtlId++;
        id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctlId_));
    }
    HWND wnd = CreateWindowExW(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                               Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, id,
                               GetModuleHandleW(nullptr), Params.Param);
    tCreating = previous;
    // The window was made without passing a message through StaticWndProc, so the attachment is
    // done here.
    if (wnd && !handle_)
        AttachHandle(wnd);
}

void TWinControl::CreateHandle() {
    if (handle_)
        return;
    if (Parent())
        Parent()->HandleNeeded();
    if (handle_)  // the parent's creation created ours
        return;
    CreateWnd();
    if (IsNativeProc(defWndProc_))
        Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
    // The system puts a new child window below its siblings; ours goes to its place in the parent's list: below
    // the nearest sibling above it that has a window, else on top.
    if (Parent()) {
        const auto& siblings = Parent()->winControls_;
        auto self = std::find(siblings.begin(), siblings.end(), this);
        HWND above = HWND_TOP;
        // Later entries of winControls_ lie higher. For example, with siblings [A, B, C] where
        // this is A and only C has a window, A is placed just below C.
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it)
            if ((*it)->handle_) {
                above = (*it)->handle_;
                break;
            }
        // Moved only when it is not there already: a move costs the control two messages and its handling.
        if (GetWindow(handle_, GW_HWNDPREV) != (above == HWND_TOP ? nullptr : above))
            SetWindowPos(handle_, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    // Children from the top of the z-order down: each new window lands below those made before it, which is its
    // place, so none has to be moved.
    // Hidden ones wait: a window costs the system several round trips, and most hidden controls (other pages,
    // panels shown later) are not needed for the first paint.
    ForEachChildFromTop([](TWinControl* child) {
        if (child->Visible()) {
            child->CreateHandle();
            if (tAnswerSentBetweenWindows)
                AnswerSentMessages();
        } else {
            tHiddenHandlesPending = true;
        }
    });
    // The children's windows now exist, so alignment places them with real window sizes.
    Realign();
}

void TWinControl::ForEachChildFromTop(const std::function<void(TWinControl*)>& Fn) {
    // Runs over a copy, from the last (topmost) child down, and skips any child that an earlier
    // call removed from the list.
    const std::vector<TWinControl*> children = winControls_;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (std::find(winControls_.begin(), winControls_.end(), *it) != winControls_.end())
            Fn(*it);
}

bool TWinControl::HiddenHandlesPending() {
    return tHiddenHandlesPending;
}

bool TWinControl::CreateHiddenHandles() {
    // Cleared before the work starts. CreateHandle sets it again for hidden children met on the
    // way, and the recursion below then makes their windows too.
    tHiddenHandlesPending = false;
    const bool answering = tAnswerSentBetweenWindows;
    tAnswerSentBetweenWindows = true;
    struct Restore {
        bool value;
        // Restored by the destructor, so an exception from CreateHandle cannot leave the thread
        // answering sent messages between windows.
        ~Restore() { tAnswerSentBetweenWindows = value; }
    } restore{answering};
    bool made = false;
    if (!handle_) {
        CreateHandle();
        made = true;
    }
    // In the order CreateHandle makes them.
    ForEachChildFromTop([&made](TWinControl* child) {
        if (child->CreateHiddenHandles())
            made = true;
    });
    // True when any window was made at this level or below.
    return made;
}

void TWinControl::DestroyHandle() {
    if (!handle_)
        return;
    // Children go first, so that each saves its text in DestroyWnd while its window still exists.
    // Destroying the parent window alone would take the child windows with it, unseen by their
    // controls.
    for (TWinControl* child : winControls_)
        child->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    if (!handle_)
        return;
    // The text is saved into text_, so a recreated window starts with it and Text() still answers
    // while there is no window.
    text_ = Text();
    SetControlState(ControlState() + csDestroyingHandle);
    HWND wnd = handle_;
    DestroyWindow(wnd);
    SetControlState(ControlState() - csDestroyingHandle);
    // WM_NCDESTROY normally detaches the handle in StaticWndProc. This covers a window whose last
    // message did not come back through that path.
    if (handle_ == wnd)
        DetachHandle(!IsWindow(wnd));
}

void TWinControl::RecreateWnd() {
    if (!handle_)
        return;
    SetControlState(ControlState() + csRecreating);
    // csRecreating is set around both steps and is cleared even when CreateHandle throws. The
    // control then stays without a window.
    DestroyHandle();
    try {
        CreateHandle();
    } catch (...) {
        SetControlState(ControlState() - csRecreating);
        throw;
    }
    SetControlState(ControlState() - csRecreating);
}

bool TWinControl::Showing() {
    // IsWindowVisible also checks every parent window, so a control on a hidden page reports
    // false.
    return handle_ && IsWindowVisible(handle_);
}

TControl* TWinControl::Controls(int Index) const {
    // The index runs over the non-windowed controls first, then the windowed ones. For example,
    // with 2 graphic and 3 windowed children, index 3 is winControls_[1].
    if (Index < 0 || Index >= ControlCount())
        RaiseListIndexError(Index);
    size_t i = static_cast<size_t>(Index);
    return i < controls_.size() ? controls_[i] : static_cast<TControl*>(winControls_[i - controls_.size()]);
}

void TWinControl::InsertControl(TControl* AControl) {
    // Inserting a control that already belongs to this parent does nothing.
    if (!AControl || AControl->parent_ == this)
        return;
    AControl->parent_ = this;
    auto* win = dynamic_cast<TWinControl*>(AControl);
    if (win) {
        // A windowed child is added on top of the window order and last in the tab order.
        winControls_.push_back(win);
        tabList_.push_back(win);
    } else {
        controls_.push_back(AControl);
    }
    // The child takes the parent's font and colour as soon as it joins, if it follows them.
    if (AControl->parentFont_)
        AControl->Perform(CM_PARENTFONTCHANGED);
    if (AControl->parentColor_)
        AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->UpdateAnchorRules();
    // When the parent already has a window, the child's window is made at once. A non-windowed
    // child is drawn by invalidating its area in the parent.
    if (win && handle_)
        win->CreateHandle();
    else if (!win)
        AControl->Invalidate();
    // LParam 1 announces an insertion; RemoveControl sends the same message with 0.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    if (AControl->align_ != alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->parent_ != this)
        return;
    // While the parent itself is being destroyed, focus handling, notifications and realignment
    // are skipped.
    const bool destroying = ComponentState().Contains(csDestroying);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        if (!destroying) {
            if (TCustomForm* form = GetParentForm(this))
                form->DefocusControl(win, true);
        }
        // The child window is a child of this control's window, so it must go before the control
        // leaves.
        if (win->handle_)
            win->DestroyHandle();
        winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), win), winControls_.end());
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), win), tabList_.end());
    } else {
        // A non-windowed child holding the mouse through this window gives the capture back before
        // it leaves.
        if (gCaptureControl == AControl)
            SetCaptureControl(nullptr);
        AControl->InvalidateControl(AControl->visible_, false);
        controls_.erase(std::remove(controls_.begin(), controls_.end(), AControl), controls_.end());
    }
    AControl->parent_ = nullptr;
    if (!destroying) {
        Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
        if (AControl->align_ != alNone)
            Realign();
    }
}

bool TWinControl::ContainsControl(TControl* Control) const {
    // Starts at Control's parent, so a control does not contain itself. InDispatch and SetParent
    // test equality separately.
    for (TControl* c = Control ? Control->parent_ : nullptr; c; c = c->parent_)
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
    // Pos is in this control's client coordinates, and CM_HITTEST gets it relative to the child.
    // Hidden children, and disabled ones unless AllowDisabled is set, are passed over.
    auto hits = [&](TControl* c) {
        if (!c->visible_ || (!AllowDisabled && !c->enabled_))
            return false;
        if (!c->BoundsRect().Contains(Pos))
            return false;
        return c->Perform(CM_HITTEST, 0, PointToLParam({Pos.X - c->left_, Pos.Y - c->top_})) != 0;
    };
    // Windowed children lie above all non-windowed ones, so they are tested first. In each list
    // the topmost (last) entry is tested first.
    if (AllowWinControls)
        for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it)
            if (hits(*it))
                return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (hits(*it))
            return *it;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // A copy: receivers may change the lists.
    std::vector<TControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), winControls_.begin(), winControls_.end());
    for (TControl* c : all) {
        // Controls that left this parent during an earlier call are skipped.
        if (c->parent_ != this)
            continue;
        c->WindowProc ? c->WindowProc(Message) : c->WndProc(Message);
        // The first nonzero Result stops the broadcast, so a child can claim a CM_DIALOGKEY or
        // CM_DIALOGCHAR.
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(UINT Msg) {
    TMessage m{Msg, 0, 0, 0};
    Broadcast(m);
}

// ---- Alignment ------------------------------------------------------------------------------------------------------
void TWinControl::DisableAlign() {
    // Calls nest: each DisableAlign needs one EnableAlign. Realign calls in between only note
    // csAlignmentNeeded.
    ++alignLevel_;
}

void TWinControl::EnableAlign() {
    // Realigns once, when the outermost EnableAlign brings the count to 0, and only if some
    // request came in meanwhile.
    if (alignLevel_ > 0 && --alignLevel_ == 0 && ControlState().Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign() {
    // Nothing is aligned while alignment is held, while a pass is running (children's SetBounds
    // calls lead back here) or while the control is being destroyed.
    if (alignLevel_ > 0 || aligning_ || ComponentState().Contains(csDestroying)) {
        if (alignLevel_ > 0)
            SetControlState(ControlState() + csAlignmentNeeded);
        return;
    }
    SetControlState(ControlState() - csAlignmentNeeded);
    aligning_ = true;
    try {
        TRect r = ClientRect();
        AdjustClientRect(r);
        AlignControls(nullptr, r);
    } catch (...) {
        // aligning_ is cleared before the exception goes on, so later requests are not refused for
        // good.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
    // Auto-size runs after the children have their final places.
    DoAutoSize();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // DoAutoSize skips its work while loading, so it runs once here, when all properties are set.
    DoAutoSize();
}

void TWinControl::SetAutoSize(bool Value) {
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    DoAutoSize();
}

bool TWinControl::CanAutoSize(int& NewWidth, int& NewHeight) {
    // The children's places are client coordinates; with none showing the area children align in closes up.
    TRect area = ClientRect();
    // AdjustClientRect here leaves the area as it is. right and bottom start at its top-left
    // corner, so with no visible children the size shrinks to the frame alone.
    AdjustClientRect(area);
    int right = area.Left, bottom = area.Top;
    for (TControl* c : controls_)
        if (c->visible_) {
            right = std::max(right, c->left_ + c->width_);
            bottom = std::max(bottom, c->top_ + c->height_);
        }
    for (TWinControl* c : winControls_)
        if (c->Visible()) {
            right = std::max(right, c->Left() + c->Width());
            bottom = std::max(bottom, c->Top() + c->Height());
        }
    // What lies right of and below that area (frame, border) stays around the children.
    NewWidth = right + (Width() - area.Right);
    NewHeight = bottom + (Height() - area.Bottom);
    return true;
}

void TWinControl::DoAutoSize() {
    // autoSizing_ stops the recursion SetBounds → Realign → DoAutoSize from resizing again
    // mid-change.
    if (!autoSize_ || autoSizing_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
        return;
    int w = Width(), h = Height();
    // An unchanged size causes no SetBounds call, and so no further alignment.
    if (!CanAutoSize(w, h) || (w == Width() && h == Height()))
        return;
    autoSizing_ = true;
    try {
        SetBounds(Left(), Top(), w, h);
    } catch (...) {
        autoSizing_ = false;
        throw;
    }
    autoSizing_ = false;
}

void TWinControl::AdjustClientRect(TRect& Rect) {
    (void)Rect;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    // Graphic and windowed children are aligned together, taken from a snapshot of both lists.
    std::vector<TControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), winControls_.begin(), winControls_.end());

    // Anchored controls follow the parent's client size, keeping their right and bottom distances.
    const TRect client = ClientRect();
    for (TControl* c : all) {
        // Only right and bottom anchors move anything: left and top distances already hold,
        // because child coordinates are measured from the parent's top-left corner.
        if (c->align_ != alNone || (!c->anchors_.Contains(akRight) && !c->anchors_.Contains(akBottom)))
            continue;
        int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
        if (c->anchors_.Contains(akRight)) {
            // For example, with client.Right 400, a right distance of 50 and left 200: anchored
            // both sides, the width becomes 150. Anchored right only, a width of 50 gives left
            // 300.
            if (c->anchors_.Contains(akLeft))
                w = client.Right - c->anchorOrigin_.X - l;
            else
                l = client.Right - c->anchorOrigin_.X - w;
        }
        if (c->anchors_.Contains(akBottom)) {
            if (c->anchors_.Contains(akTop))
                h = client.Bottom - c->anchorOrigin_.Y - t;
            else
                t = client.Bottom - c->anchorOrigin_.Y - h;
        }
        c->anchorMove_ = true;
        c->SetBounds(l, t, w, h);
        c->anchorMove_ = false;
    }

    // Edges are filled in a fixed order: top strips take the full width first, left and right
    // strips get what height remains, and alClient takes the rest.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : all)
            if (c->align_ == kind && c->visible_)
                list.push_back(c);
        // Stacked in their current order along the edge; the control that asked goes where it now stands.
        auto key = [kind](TControl* c) {
            switch (kind) {
                case alTop:
                    return c->top_;
                case alBottom:
                    return -(c->top_ + c->height_);
                case alLeft:
                    return c->left_;
                case alRight:
                    return -(c->left_ + c->width_);
                default:
                    return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
            if (key(a) != key(b))
                return key(a) < key(b);
            // Realign passes nullptr, so ties keep the children's list order (the sort is stable).
            return a == AControl && b != AControl;
        });
        // Rect shrinks as each strip is taken. For example, with client (0,0,300,200), an alTop
        // control of height 30 gets (0,0,300,30), and then an alLeft control of width 80 gets
        // (0,30,80,200). Every alClient control gets the same remaining area.
        for (TControl* c : list) {
            const int w = c->width_, h = c->height_;
            switch (kind) {
                case alTop:
                    c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h);
                    Rect.Top += h;
                    break;
                case alBottom:
                    c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
                    Rect.Bottom -= h;
                    break;
                case alLeft:
                    c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height());
                    Rect.Left += w;
                    break;
                case alRight:
                    c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
                    Rect.Right -= w;
                    break;
                case alClient:
                    c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
                    break;
                default:
                    break;
            }
        }
    }
}

// ---- Bounds ---------------------------------------------------------------------------------------------------------
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height())
        return;
    // With a window, the move goes to the system and the fields are filled from
    // WM_WINDOWPOSCHANGED, so a minimum size enforced by the window stays. A minimised window only
    // keeps the new values in the fields.
    if (handle_ && !IsIconic(handle_)) {
        SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        // WM_WINDOWPOSCHANGED has called UpdateBounds; the window may have refused the size (minimum sizes).
    } else {
        const bool sized = AWidth != Width() || AHeight != Height();
        left_ = ALeft;
        top_ = ATop;
        width_ = AWidth;
        height_ = AHeight;
        // Without a window, nothing sends WM_WINDOWPOSCHANGED, so alignment and OnResize are run
        // here.
        if (sized) {
            Realign();
            Resize();
        }
    }
    if (!anchorMove_)
        UpdateAnchorRules();
    RequestAlign();
}

void TWinControl::UpdateBounds() {
    if (!handle_ || IsIconic(handle_))
        return;
    RECT r;
    // A child window's rectangle is converted from screen coordinates to its parent's client
    // coordinates, mapping both corners. A top-level window keeps screen coordinates.
    GetWindowRect(handle_, &r);
    if (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD) {
        HWND parentWnd = GetParent(handle_);
        if (parentWnd)
            MapWindowPoints(HWND_DESKTOP, parentWnd, reinterpret_cast<POINT*>(&r), 2);
    }
    const bool sized = (r.right - r.left) != width_ || (r.bottom - r.top) != height_;
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    if (sized) {
        Realign();
        Resize();
    }
}

TRect TWinControl::ClientRect() {
    // With a window the system's client rectangle is used, so a frame, border or scroll bar
    // shrinks it. Without a window it is the whole bounds.
    if (handle_) {
        RECT r;
        GetClientRect(handle_, &r);
        return ToTRect(r);
    }
    return TControl::ClientRect();
}

TPoint TWinControl::ClientOrigin() {
    if (handle_) {
        POINT p{0, 0};
        ::ClientToScreen(handle_, &p);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    return TControl::ClientOrigin();
}

void TWinControl::SetZOrder(bool TopMost) {
    // Moving within winControls_ keeps the list's order (its end is the top) in step with the
    // system's order.
    if (parent_) {
        auto& list = parent_->winControls_;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            if (TopMost)
                list.push_back(this);
            else
                list.insert(list.begin(), this);
        }
    }
    if (handle_)
        SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- State ----------------------------------------------------------------------------------------------------------
void TWinControl::SetEnabled(bool Value) {
    TControl::SetEnabled(Value);
}

void TWinControl::SetParent(TWinControl* AParent) {
    TControl::SetParent(AParent);
}

void TWinControl::Invalidate() {
    // As in InvalidateControl: a window that is not drawn takes no invalidation.
    if (handle_ && IsWindowVisible(handle_))
        InvalidateRect(handle_, nullptr, ControlStyle().Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
    // UpdateWindow sends WM_PAINT at once, and only if the window has an invalid region.
    if (handle_)
        UpdateWindow(handle_);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

// ---- Focus and tab order --------------------------------------------------------------------------------------------
bool TWinControl::CanFocus() {
    // Every control from this one up to its form must be visible and enabled, and so must the
    // form. A control with no form is judged by its parent chain alone.
    TCustomForm* form = GetParentForm(this);
    TControl* c = this;
    while (c && c != form) {
        if (!c->Visible() || !c->Enabled())
            return false;
        c = c->Parent();
    }
    return !form || (form->Visible() && form->Enabled());
}

bool TWinControl::Focused() {
    // tFocusWnd is per thread, so this is true only on the thread that owns the window.
    return handle_ && tFocusWnd == handle_;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    // Focus goes through the form, so the form's own record of the focused control changes with
    // it. The form itself, or a control without a form, focuses its window directly and creates it
    // if needed.
    if (form && form != this)
        form->FocusControl(this);
    else if (HWND h = Handle())
        ::SetFocus(h);
}

void TWinControl::SetTabStop(bool Value) {
    if (tabStop_ == Value)
        return;
    tabStop_ = Value;
    // The style of an existing window is changed in place, so no recreation is needed.
    if (handle_) {
        LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
        SetWindowLongPtrW(handle_, GWL_STYLE,
                          Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
    Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
    // Returns 0 without a parent and -1 for a control not in its parent's tab list.
    if (!parent_)
        return 0;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (!parent_)
        return;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // The position is clamped to the list after removal. For example, with 3 other controls a
    // value of 10 becomes 3 (last), and a negative value becomes 0.
    Value = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
    // Depth first: each control is followed at once by all of its descendants, in their own tab
    // order.
    for (TWinControl* c : tabList_) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl,
                                          bool GoForward,
                                          bool CheckTabStop,
                                          bool CheckParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == CurControl)
            start = i;
    // Without CurControl, forward search starts at the last index so that the first one tried is
    // index 0, and backward search tries the last one first.
    if (start < 0)
        start = GoForward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // Reaching CurControl again means a full round without success.
        if (c == CurControl && step > 0)
            break;
        // CheckParent limits the search to direct children of this control; CanFocus always
        // applies.
        if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // A search that ignores tab stops looks only at direct children. One that respects tab stops
    // looks at all descendants.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

void TWinControl::SelectFirst() {
    // Starts from nothing and moves forward, so the first tab stop in depth-first order that can
    // take focus receives it.
    if (TWinControl* c = FindNextControl(nullptr, true, true, false))
        c->SetFocus();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
void TWinControl::PaintWindow(HDC DC) {
    // A system class paints itself into the given DC through its own WM_PAINT. A library-drawn
    // window paints nothing here; TCustomControl overrides this with its Paint.
    if (IsNativeProc(defWndProc_)) {
        TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
        DefaultHandler(m);
    }
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    size_t start = 0;
    // A First that is not a non-windowed child of this control paints nothing.
    if (First) {
        auto it = std::find(controls_.begin(), controls_.end(), First);
        if (it == controls_.end())
            return;
        start = static_cast<size_t>(it - controls_.begin());
    }
    RECT clip;
    // An empty clip region means nothing could be drawn, so the children are skipped.
    if (GetClipBox(DC, &clip) == NULLREGION)
        return;
    const TRect clipBox = ToTRect(clip);
    // A copy, because a child's paint handler may change the list.
    std::vector<TControl*> list(controls_.begin() + static_cast<std::ptrdiff_t>(start), controls_.end());
    for (TControl* c : list) {
        if (c->parent_ != this || !c->visible_ || c->width_ <= 0 || c->height_ <= 0)
            continue;
        if (IntersectionOf(c->BoundsRect(), clipBox).IsEmpty())
            continue;
        // Each child draws at (0,0) in its own coordinates, clipped to its size. The saved DC
        // state is restored after each child.
        TSaveDCGuard saved(DC);
        POINT org;
        GetViewportOrgEx(DC, &org);
        SetViewportOrgEx(DC, org.x + c->left_, org.y + c->top_, nullptr);
        IntersectClipRect(DC, 0, 0, c->width_, c->height_);
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
}

void TWinControl::PaintHandler(HDC DC) {
    bool anyGraphic = false;
    // Without visible graphic children, the window paints alone and no clipping work is done.
    for (TControl* c : controls_)
        anyGraphic = anyGraphic || c->visible_;
    if (!anyGraphic) {
        PaintWindow(DC);
        return;
    }
    {
        TSaveDCGuard saved(DC);
        // Opaque non-windowed children cover their rectangle: no need to paint under them.
        for (TControl* c : controls_)
            if (c->visible_ && c->ControlStyle().Contains(csOpaque))
                ExcludeClipRect(DC, c->left_, c->top_, c->left_ + c->width_, c->top_ + c->height_);
        PaintWindow(DC);
    }
    PaintControls(DC, nullptr);
}

void TWinControl::WMPaint(TMessage& m) {
    // A nonzero WParam is a DC from the caller (a parent's PaintControls, WM_PRINTCLIENT). It has
    // no paint structure, so it is painted into directly.
    if (m.WParam) {
        PaintHandler(reinterpret_cast<HDC>(m.WParam));
        return;
    }
    TPaintDC paint(handle_);
    HDC dc = paint.Get();
    const RECT& rc = paint.PaintStruct().rcPaint;
    // For example, with rcPaint (10,20)-(110,70) the bitmap is 100×50, and the window origin is
    // moved so that client point (10,20) lands at bitmap (0,0).
    if (doubleBuffered_ && rc.right > rc.left && rc.bottom > rc.top) {
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        TMemoryDC mem(dc);
        TGdiBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
        mem.Select(bitmap.Get());
        SetWindowOrgEx(mem, rc.left, rc.top, nullptr);
        // WParam equal to LParam tells EraseBackground that this is the real erase, into the
        // bitmap.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.Get()), reinterpret_cast<LPARAM>(mem.Get()));
        PaintHandler(mem);
        // The origin is reset so that BitBlt reads the bitmap from its own (0,0).
        SetWindowOrgEx(mem, 0, 0, nullptr);
        // A system class's window may paint without WS_CLIPCHILDREN (a list view over its header): the copy leaves
        // the children's pixels alone, as its own paint does.
        if (!OwnsPainting())
            for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (IsWindowVisible(child)) {
                    RECT r{};
                    GetWindowRect(child, &r);
                    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&r), 2);
                    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
                }
        BitBlt(dc, rc.left, rc.top, w, h, mem, 0, 0, SRCCOPY);
        // The bitmap is deselected before its wrapper deletes it, because GDI does not delete a
        // bitmap still selected into a DC.
        mem.RestoreBitmap();
    } else {
        PaintHandler(dc);
    }
}

// Paints into a child's DC what lies behind the child: this control's background and window, then
// the graphic siblings below the child. R is in the child's coordinates.
void TWinControl::PaintBackgroundBehind(TControl* Control, HDC DC, const TRect& R) {
    if (!Control || Control->parent_ != this)
        return;
    TSaveDCGuard saved(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    POINT org;
    GetViewportOrgEx(DC, &org);
    // The viewport origin is moved back by the child's offset, so this control's drawing lines up
    // with the child's coordinates.
    SetViewportOrgEx(DC, org.x - Control->left_, org.y - Control->top_, nullptr);
    // WParam == LParam asks for a real erase even from a double-buffered control.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
    PaintWindow(DC);
    // Non-windowed siblings below Control: all of them for a windowed one (they all lie below windows).
    const bool windowed = dynamic_cast<TWinControl*>(Control) != nullptr;
    const TRect area = Control->BoundsRect();
    std::vector<TControl*> list(controls_.begin(), controls_.end());
    for (TControl* c : list) {
        // For a non-windowed Control, only the siblings before it in controls_ lie below it.
        if (!windowed && c == Control)
            break;
        if (c->parent_ != this || !c->visible_ || IntersectionOf(c->BoundsRect(), area).IsEmpty())
            continue;
        TSaveDCGuard inner(DC);
        POINT o;
        GetViewportOrgEx(DC, &o);
        SetViewportOrgEx(DC, o.x + c->left_, o.y + c->top_, nullptr);
        IntersectClipRect(DC, 0, 0, c->width_, c->height_);
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
}

// ---- Mouse ----------------------------------------------------------------------------------------------------------
bool TWinControl::IsControlMouseMsg(TMessage& m) {
    TControl* target = nullptr;
    // A graphic child holding the capture gets every mouse message of this window. If this window
    // holds the capture for another reason, nothing is routed. Otherwise the graphic child under
    // the point gets the message.
    if (gCaptureControl && gCaptureControl->parent_ == this && !dynamic_cast<TWinControl*>(gCaptureControl))
        target = gCaptureControl;
    else if (GetCapture() != handle_ || !gCaptureControl)
        target = ControlAtPos(MessagePoint(m.LParam), false);
    // With no graphic child to take it, the windowed control handles the message itself.
    if (!target)
        return false;
    TPoint p = MessagePoint(m.LParam);
    // The point is converted to the child's coordinates; the child's Result is kept.
    m.Result = target->Perform(m.Msg, m.WParam, PointToLParam({p.X - target->left_, p.Y - target->top_}));
    return true;
}

void TWinControl::TrackMouse() {
    // Asks for a single WM_MOUSELEAVE. trackingLeave_ stops repeated requests until the leave
    // arrives and HandleWindowMessage clears it.
    if (trackingLeave_ || !handle_)
        return;
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
    if (TrackMouseEvent(&tme))
        trackingLeave_ = true;
}

bool TWinControl::WMSetCursor(TMessage& m) {
    // Only a request about this window's own client area is handled. Child windows and non-client
    // areas keep the system's handling.
    if (LOWORD(m.LParam) != HTCLIENT || reinterpret_cast<HWND>(m.WParam) != handle_)
        return false;
    TCursor cursor = Screen->Cursor();
    // A screen-wide cursor other than crDefault overrides every control. Otherwise the graphic
    // child under the pointer decides, then this control.
    if (cursor == crDefault) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(handle_, &p);
        TControl* c = ControlAtPos({static_cast<int>(p.x), static_cast<int>(p.y)}, false);
        cursor = c && c->Cursor() != crDefault ? c->Cursor() : Cursor();
    }
    // With no cursor chosen, false lets the default handling use the window class's cursor.
    if (cursor == crDefault)
        return false;
    ::SetCursor(Screen->Cursors(cursor));
    m.Result = 1;
    return true;
}

TControl* GetCaptureControl() {
    // The system capture decides: the pointer is trusted only while its holder window has the
    // capture. Otherwise the answer is the control owning the capturing window, or nullptr for a
    // window that is not a control.
    HWND capture = GetCapture();
    if (!capture)
        return nullptr;
    if (gCaptureControl) {
        auto* win = dynamic_cast<TWinControl*>(gCaptureControl);
        HWND holder = win ? (win->HandleAllocated() ? win->Handle() : nullptr)
                          : (gCaptureControl->Parent() && gCaptureControl->Parent()->HandleAllocated()
                                 ? gCaptureControl->Parent()->Handle()
                                 : nullptr);
        if (holder == capture)
            return gCaptureControl;
    }
    return FindControl(capture);
}

void SetCaptureControl(TControl* Control) {
    // The pointer is cleared first, so a failure below leaves no stale holder.
    gCaptureControl = nullptr;
    if (!Control) {
        // Only a capture held by one of this process's control windows is released.
        if (GetCapture() && FindControl(GetCapture()))
            ReleaseCapture();
        return;
    }
    HWND holder = nullptr;
    // A non-windowed control captures through its parent's window, which is created here if
    // needed.
    if (auto* win = dynamic_cast<TWinControl*>(Control))
        holder = win->Handle();
    else if (Control->Parent())
        holder = Control->Parent()->Handle();
    if (!holder)
        return;
    SetCapture(holder);
    gCaptureControl = Control;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
    // Walks up from the deepest window at the point to the first one that belongs to a control.
    // Windows of other classes inside it are skipped.
    HWND wnd = WindowFromPoint(POINT{Pos.X, Pos.Y});
    TWinControl* c = nullptr;
    while (wnd && !(c = FindControl(wnd)))
        wnd = GetParent(wnd);
    if (!c)
        return nullptr;
    // Pos is converted to that control's client coordinates; the child found there is preferred
    // over the windowed control itself.
    TControl* inner = c->ControlAtPos(c->ScreenToClient(Pos), AllowDisabled);
    return inner ? inner : c;
}

TCustomForm* GetParentForm(TControl* Control) {
    if (!Control)
        return nullptr;
    // Only the topmost ancestor counts: the result is nullptr when the top of the chain is not a
    // form.
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

// ---- Keyboard -------------------------------------------------------------------------------------------------------
void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(wchar_t& Key) {
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

bool TWinControl::FormPreviewsKey(TMessage& m, bool (TWinControl::*DoKey)(TMessage&)) {
    // With KeyPreview, the form's own DoKey handler sees the key first, through the member
    // pointer. The form itself is left out, which stops it previewing its own keys again.
    TCustomForm* form = GetParentForm(this);
    return form && form != this && form->KeyPreview() && (form->*DoKey)(m);
}

namespace {

// A key the handler set to 0 is consumed; any other goes on, changed or not, to the window's own handling.
template <typename Key>
bool KeyConsumed(TMessage& m, Key key) {
    if (key == 0)
        return true;
    // A changed key is written back, so the window's default handling sees the new value. For
    // example, a handler that turns 'a' into 'A' makes the edit receive 'A'.
    m.WParam = key;
    return false;
}

}  // namespace

bool TWinControl::DoKeyDown(TMessage& m) {
    if (FormPreviewsKey(m, &TWinControl::DoKeyDown))
        return true;
    WORD key = static_cast<WORD>(m.WParam);
    // The key is passed by reference, so OnKeyDown can change it or set it to 0.
    KeyDown(key, KeyDataToShiftState(m.LParam));
    return KeyConsumed(m, key);
}

bool TWinControl::DoKeyUp(TMessage& m) {
    if (FormPreviewsKey(m, &TWinControl::DoKeyUp))
        return true;
    WORD key = static_cast<WORD>(m.WParam);
    KeyUp(key, KeyDataToShiftState(m.LParam));
    return KeyConsumed(m, key);
}

bool TWinControl::DoKeyPress(TMessage& m) {
    if (FormPreviewsKey(m, &TWinControl::DoKeyPress))
        return true;
    wchar_t ch = static_cast<wchar_t>(m.WParam);
    KeyPress(ch);
    return KeyConsumed(m, ch);
}

bool TWinControl::IsMenuKey(TMessage& m) {
    // The message is a CN_ notification, so subtracting CN_BASE gives back the original WM_ key
    // message for the shortcut test.
    TWMKey key{static_cast<UINT>(m.Msg - CN_BASE), static_cast<WORD>(m.WParam), m.LParam, 0};
    // Popup menus are searched from this control up through its parents, then the form's
    // shortcuts, then the application's.
    for (TControl* c = this; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(key))
            return true;
    if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(key))
        return true;
    return Application->IsShortCut(key);
}

void TWinControl::HandleKeyNotify(TMessage& m) {
    // Result 1 means the key was used here. 0 lets the key go on to the window.
    m.Result = 0;
    const UINT msg = m.Msg - CN_BASE;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        if (IsMenuKey(m)) {
            m.Result = 1;
            return;
        }
        const WORD key = static_cast<WORD>(m.WParam);
        // Each control from this one up to the top may claim the key through CM_CHILDKEY; the
        // first nonzero answer stops the search.
        for (TWinControl* c = this; c; c = c->Parent())
            if (c->Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) {
                m.Result = 1;
                return;
            }
        LRESULT mask = 0;
        switch (key) {
            case VK_TAB:
                mask = DLGC_WANTTAB;
                break;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                mask = DLGC_WANTARROWS;
                break;
            case VK_RETURN:
            case VK_EXECUTE:
            case VK_ESCAPE:
            case VK_CANCEL:
                mask = DLGC_WANTALLKEYS;
                break;
            default:
                break;
        }
        // A navigation key goes to the form as CM_DIALOGKEY only when the window does not ask for
        // it through WM_GETDLGCODE and the control does not want it through CM_WANTSPECIALKEY. For
        // example, Tab in a control without DLGC_WANTTAB reaches the form.
        if (mask && !(Perform(WM_GETDLGCODE) & mask) && Perform(CM_WANTSPECIALKEY, key, m.LParam) == 0) {
            if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGKEY, key, m.LParam) != 0)
                m.Result = 1;
        }
    } else if (msg == WM_CHAR) {
        // Characters go to the form unless the window asks for all characters (DLGC_WANTCHARS).
        if (!(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS)) {
            if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam))
                m.Result = 1;
        }
    } else if (msg == WM_SYSCHAR) {
        // Alt-combined characters are always offered to the form, whatever the window asks for.
        if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam))
            m.Result = 1;
    }
}

// ---- Reflection -----------------------------------------------------------------------------------------------------
bool TWinControl::ReflectToChild(TMessage& m) {
    // A notification that a child window sends to its parent is sent back to the child's control
    // as CN_BASE + message, so the child handles its own notifications. The child window is read
    // from the message itself.
    HWND child = nullptr;
    switch (m.Msg) {
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CHARTOITEM:
        case WM_VKEYTOITEM:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            child = reinterpret_cast<HWND>(m.LParam);
            break;
        case WM_NOTIFY:
            if (m.LParam)
                child = reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom;
            break;
        case WM_DRAWITEM:
            // Owner-drawn menu items name no child window, so they stay with this control.
            if (m.LParam && reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->CtlType != ODT_MENU)
                child = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem;
            break;
        case WM_DELETEITEM:
            if (m.LParam)
                child = reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem;
            break;
        case WM_COMPAREITEM:
            if (m.LParam)
                child = reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem;
            break;
        case WM_MEASUREITEM:
            // Sent while the child is still inside CreateWindowEx: find it by its control id.
            if (m.LParam && reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->CtlType != ODT_MENU && handle_)
                child = GetDlgItem(handle_, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->CtlID));
            break;
        default:
            return false;
    }
    TWinControl* target = FromHandle(child);
    // A message from a window that is not a control is left to this control's normal handling, and
    // so is one from its own window. For example, a window's standard scroll bars send WM_HSCROLL
    // with no child window.
    if (!target || target == this)
        return false;
    m.Result = target->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
    return true;
}

// ---- Message handling -----------------------------------------------------------------------------------------------
void TWinControl::WndProc(TMessage& Message) {
    // A driver in another process asks for the windowless children (OutsideControls.h).
    static const UINT windowlessMessage = RegisterWindowMessageW(kWindowlessMessageName);
    // A zero from a failed registration is never matched, even if some message were 0.
    if (Message.Msg == windowlessMessage && windowlessMessage != 0) {
        Message.Result = static_cast<LRESULT>(AnswerWindowless(this));
        return;
    }
    // Window messages are tried first, then library messages. Only messages that neither handles
    // reach TControl::WndProc.
    if (HandleWindowMessage(Message) || HandleControlMessage(Message))
        return;
    TControl::WndProc(Message);
}

bool TWinControl::HandleWindowMessage(TMessage& m) {
    switch (m.Msg) {
        case WM_SETFOCUS:
            // When the form refuses the focus, true swallows the message before the window's own
            // focus handling.
            return FormRefusesFocus();
        case WM_MOUSEMOVE:
            TrackMouse();
            if (TApplication* app = FindApplication())
                app->DoMouseIdle();
            return IsControlMouseMsg(m);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            // A press with no move before it (the pointer rested while a modal box covered it and went) must still
            // find the control entered: controls click only when the pointer is in them.
            if (TApplication* app = FindApplication())
                app->DoMouseIdle();
            return IsControlMouseMsg(m);
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return IsControlMouseMsg(m);
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            if (TApplication* app = FindApplication())
                app->DoMouseIdle();
            return false;
        case WM_CAPTURECHANGED:
            ReleaseLostCapture(reinterpret_cast<HWND>(m.LParam));
            return false;
        case WM_CONTEXTMENU:
            return PassContextMenu(m);
        case WM_PAINT:
            // A window of a system class paints itself (into an off-screen bitmap copied out once when
            // double-buffered); one with non-windowed children paints them too when it is asked to paint into a DC.
            if (!OwnsPainting() && (m.WParam ? controls_.empty() : !doubleBuffered_))
                return false;
            WMPaint(m);
            return true;
        case WM_PRINTCLIENT:
            if (!OwnsPainting())
                return false;
            // WParam is passed as LParam too, which makes this a real erase even for a
            // double-buffered control.
            Perform(WM_ERASEBKGND, m.WParam, static_cast<LPARAM>(m.WParam));
            PaintHandler(reinterpret_cast<HDC>(m.WParam));
            return true;
        case WM_ERASEBKGND:
            if (!OwnsPainting())
                return false;
            EraseBackground(m);
            return true;
        case WM_SETCURSOR:
            return WMSetCursor(m);
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CHARTOITEM:
        case WM_VKEYTOITEM:
            return ReflectToChild(m);
        case WM_WINDOWPOSCHANGED:
            DefaultHandler(m);
            // The default handling runs first (for DefWindowProc this sends WM_MOVE and WM_SIZE),
            // and then the fields are read back from the window.
            UpdateBounds();
            return true;
        case WM_DESTROY:
            // The text is saved while the window still answers. Every canvas DC is released. Any
            // capture pointer held for this window is dropped.
            text_ = Text();
            TControlCanvas::FreeDeviceContexts();
            if (gCaptureControl && (gCaptureControl == this || gCaptureControl->parent_ == this))
                gCaptureControl = nullptr;
            return false;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return DoKeyDown(m);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return DoKeyUp(m);
        case WM_CHAR:
            return DoKeyPress(m);
        default:
            return false;
    }
}

bool TWinControl::HandleControlMessage(TMessage& m) {
    switch (m.Msg) {
        case CN_KEYDOWN:
        case CN_SYSKEYDOWN:
        case CN_CHAR:
        case CN_SYSCHAR:
            HandleKeyNotify(m);
            return true;
        case CM_DIALOGKEY:
        case CM_DIALOGCHAR:
        case CM_FOCUSCHANGED:
            Broadcast(m);
            return true;
        case CM_ENTER:
            DoEnter();
            return true;
        case CM_EXIT:
            DoExit();
            return true;
        case CM_ENABLEDCHANGED:
            // Only the window's enabled state changes. Returning true skips the base class's
            // repaint, because the window repaints itself.
            if (handle_)
                EnableWindow(handle_, Enabled() ? TRUE : FALSE);
            return true;
        case CM_VISIBLECHANGED:
            ApplyVisible(m.WParam != 0);
            return true;
        case CM_FONTCHANGED:
            ApplyFont();
            return true;
        case CM_COLORCHANGED:
            // Children that follow this control's colour pick up the new one through
            // CM_PARENTCOLORCHANGED.
            brush_->SetColor(Color());
            NotifyControls(CM_PARENTCOLORCHANGED);
            Invalidate();
            return true;
        case CM_BIDIMODECHANGED:
            NotifyControls(CM_PARENTBIDIMODECHANGED);
            Invalidate();
            return true;
        case CM_TEXTCHANGED:
            return true;  // the window repaints its own text
        default:
            return false;
    }
}

bool TWinControl::OwnsPainting() const {
    // True exactly for windows whose class procedure is DefWindowProcW or none, which are those
    // this library paints.
    return !IsNativeProc(defWndProc_);
}

bool TWinControl::FormRefusesFocus() {
    TCustomForm* form = GetParentForm(this);
    // A form that returns false from SetFocusedControl refuses the focus; a control without a form
    // never refuses.
    return form && form != this && !form->SetFocusedControl(this);
}

void TWinControl::ReleaseLostCapture(HWND NewCapture) {
    // When the system capture leaves this window, the pointer is dropped if it named a graphic
    // child of this window or this control itself.
    if (gCaptureControl && !dynamic_cast<TWinControl*>(gCaptureControl) && gCaptureControl->parent_ == this &&
        NewCapture != handle_)
        gCaptureControl = nullptr;
    else if (gCaptureControl == this && NewCapture != handle_)
        gCaptureControl = nullptr;
}

bool TWinControl::PassContextMenu(TMessage& m) {
    // A keyboard request (LParam -1) stays with this control, because there is no point to find a
    // child at.
    if (m.LParam == -1)
        return false;
    TPoint local = ScreenToClient(MessagePoint(m.LParam));
    TControl* c = ControlAtPos(local, false);
    if (!c)
        return false;
    m.Result = c->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
    // The graphic child under the pointer gets the first chance. A nonzero answer ends the
    // handling here.
    return m.Result != 0;
}

void TWinControl::EraseBackground(TMessage& m) {
    // A double-buffered window skips the system's erase, because WMPaint erases into the bitmap,
    // marking its own call with WParam equal to LParam.
    if (doubleBuffered_ && m.LParam != static_cast<LPARAM>(m.WParam)) {
        m.Result = 1;  // the buffered paint erases
        return;
    }
    // bsClear paints nothing, yet still reports the background as erased.
    if (brush_->Style() != bsClear) {
        RECT r;
        GetClientRect(handle_, &r);
        FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush_->Handle());
    }
    m.Result = 1;
}

void TWinControl::ApplyVisible(bool Show) {
    // A window is shown or hidden without moving or activating it. A control shown before it has a
    // window gets one once its parent has one: hidden children were left out by CreateHandle.
    if (handle_) {
        SetWindowPos(
            handle_, nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    } else if (Show && Parent() && Parent()->HandleAllocated()) {
        CreateHandle();
    }
}

void TWinControl::ApplyFont() {
    if (handle_) {
        // Sent through DefaultHandler, straight to the window's own procedure rather than through
        // WindowProc, with redraw on.
        TMessage setFont{WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE, 0};
        DefaultHandler(setFont);
    }
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (Message.Msg >= CN_CTLCOLORMSGBOX && Message.Msg <= CN_CTLCOLORSTATIC) {
        // A reflected colour request nobody answered: the control's font colour on its brush.
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        // Only the low 24 bits, the RGB part, are passed to the DC.
        SetTextColor(dc, ColorToRGB(Font()->Color()) & 0xFFFFFF);
        SetBkColor(dc, ColorToRGB(brush_->Color()) & 0xFFFFFF);
        Message.Result = reinterpret_cast<LRESULT>(brush_->Handle());
        return;
    }
    if ((Message.Msg >= CN_BASE && Message.Msg < CN_BASE + 0x400) ||
        (Message.Msg >= CM_BASE && Message.Msg < CM_BASE + 0x100)) {
        // Library messages that nobody handled get 0; they never reach a window procedure.
        Message.Result = 0;  // the library's own messages never reach Windows
        return;
    }
    if (!handle_) {
        // Without a window, the text messages are answered from text_.
        DefaultTextMessage(Message);
        return;
    }
    // A child window without a border, edge or scroll bar has nothing outside its client area for the system to
    // paint; its default frame paint would still ask for a window DC (under Wine several server round trips), and
    // every child hears WM_NCPAINT when its form shows.
    if (Message.Msg == WM_NCPAINT && !HasStandardFrame(handle_)) {
        Message.Result = 0;
        return;
    }
    // Everything else goes to the class's own procedure, or to DefWindowProcW for library-drawn
    // windows.
    Message.Result = CallWindowProcW(defWndProc_ ? defWndProc_ : DefWindowProcW, handle_, Message.Msg, Message.WParam,
                                     Message.LParam);
}

// ---- TControlCanvas ----------------------------------------------------------------------------------------------
namespace {
std::vector<TControlCanvas*>& OwnDCCanvases() {
    // Holds every canvas that has a DC from GetDCEx, so that FreeDeviceContexts can release them
    // all when any control window is destroyed.
    static auto* list = new std::vector<TControlCanvas*>;  // never freed: canvases may die at exit in any order
    return *list;
}
}  // namespace

TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::CreateHandle() {
    // A canvas without a control, or whose control has no window to draw on, keeps no handle.
    if (!control_)
        return;
    HWND wnd = nullptr;
    auto* win = dynamic_cast<TWinControl*>(control_);
    if (win)
        wnd = win->Handle();
    else if (control_->Parent())
        wnd = control_->Parent()->Handle();
    if (!wnd)
        return;
    // DCX_CACHE gives a shared DC that must be given back with ReleaseDC; DCX_CLIPSIBLINGS keeps
    // drawing off sibling windows.
    HDC dc = GetDCEx(wnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc)
        return;
    if (!win) {
        // A non-windowed control draws on its parent's window, so the origin moves to the
        // control's top-left corner and drawing is clipped to its size.
        SetViewportOrgEx(dc, control_->Left(), control_->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
    }
    ownDC_ = dc;
    dcWindow_ = wnd;
    OwnDCCanvases().push_back(this);
    SetHandle(dc);
}

void TControlCanvas::FreeHandle() {
    if (!ownDC_)
        return;
    // The canvas lets go of the handle only if it still uses this DC: a paint scope may have lent
    // it another one.
    if (HandleAllocated() && Handle() == ownDC_)
        SetHandle(nullptr);
    ReleaseDC(dcWindow_, ownDC_);
    ownDC_ = nullptr;
    dcWindow_ = nullptr;
    auto& list = OwnDCCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::FreeDeviceContexts() {
    // A copy, because each FreeHandle removes its canvas from the list. Every registered canvas is
    // released, not only those on the window being destroyed.
    std::vector<TControlCanvas*> list = OwnDCCanvases();
    for (TControlCanvas* c : list)
        c->FreeHandle();
}

namespace {
// Lends DC to a control canvas for one painting and gives back whatever the canvas had before.
class TCanvasPaintScope {
  public:
    TCanvasPaintScope(TControlCanvas* canvas, HDC dc) : canvas_(canvas) {
        // The canvas's earlier DC, or nullptr, comes back in the destructor, even if Paint throws.
        previous_ = canvas->HandleAllocated() ? canvas->Handle() : nullptr;
        canvas->SetHandle(dc);
    }
    ~TCanvasPaintScope() { canvas_->SetHandle(previous_); }
    TCanvasPaintScope(const TCanvasPaintScope&) = delete;
    TCanvasPaintScope& operator=(const TCanvasPaintScope&) = delete;

  private:
    TControlCanvas* canvas_;
    HDC previous_;
};
}  // namespace

// ---- TCustomControl -------------------------------------------------------------------------------------------------
TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
    // The DC state is saved, so that changes made by Paint do not carry over into PaintControls,
    // which runs after on the same DC.
    TSaveDCGuard saved(DC);
    TCanvasPaintScope scope(canvas_.get(), DC);
    Paint();
}

// ---- TGraphicControl ------------------------------------------------------------------------------------------------
TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& Message) {
    // Only a paint with a DC, from the parent's PaintControls or PaintBackgroundBehind, draws the
    // control. Other messages go to the base class.
    if (Message.Msg == WM_PAINT && Message.WParam) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        TSaveDCGuard saved(dc);
        TCanvasPaintScope scope(canvas_.get(), dc);
        Paint();
        return;
    }
    TControl::WndProc(Message);
}
