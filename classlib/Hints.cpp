// Hints: the hint window and the application's hint machinery (timers, the control under the mouse).
#include "classlib/Hints.h"

#include <algorithm>

#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"

// Returns the text before the first '|', or the whole text when there is none: "Save|Saves the
// file" gives "Save", and "a|b|c" gives "a".
std::wstring GetShortHint(const std::wstring& Hint) {
    const size_t bar = Hint.find(L'|');
    return bar == std::wstring::npos ? Hint : Hint.substr(0, bar);
}

// Returns everything after the first '|', so "a|b|c" gives "b|c" and "|x" gives "x"; without a '|'
// both halves are the whole text.
std::wstring GetLongHint(const std::wstring& Hint) {
    const size_t bar = Hint.find(L'|');
    return bar == std::wstring::npos ? Hint : Hint.substr(bar + 1);
}

// If GetMonitorInfoW fails, the primary screen's size, anchored at the origin, is used as the work
// area.
TRect HintWorkArea(TPoint P) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST), &mi))
        return {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// ---- THintWindow ----------------------------------------------------------------------------------------------------
namespace {
// The padding between the border and the text, in pixels. CalcHintRect adds it and Paint takes it
// off again, so the two must stay equal; the shared flags keep measured and painted wrapping the
// same.
constexpr int kMarginX = 4, kMarginY = 2;
constexpr UINT kHintTextFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
}  // namespace

// Starts hidden and in the system's info colours; its own font is kept so the text colour is not
// taken from a parent.
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle({csOpaque});
    SetVisible(false);
    SetColor(clInfoBk);
    SetParentFont(false);
    Font()->SetColor(clInfoText);
}

// A bordered popup that is topmost and never activated, owned by the application's window.
// WS_EX_TOOLWINDOW keeps it off the taskbar, and CS_DROPSHADOW gives it a shadow.
void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = Application->Handle();
    Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

// The text wraps at MaxWidth less both margins and the 1-pixel border on each side. For example,
// MaxWidth 300 wraps at 290, and text measured 120 wide and 15 high gives a rect of 130 by 21. At
// least 1 pixel is always left for the text.
TRect THintWindow::CalcHintRect(int MaxWidth, const std::wstring& AHint, void*) {
    const HDC dc = MeasureDC();
    TSelectObjectGuard font(dc, Font()->Handle());
    RECT r{0, 0, std::max(1, MaxWidth - 2 * kMarginX - 2), 0};
    DrawTextW(dc, AHint.c_str(), static_cast<int>(AHint.size()), &r, kHintTextFlags | DT_CALCRECT);
    // The border is outside the client area: add it.
    return {0, 0, r.right + 2 * kMarginX + 2, r.bottom + 2 * kMarginY + 2};
}

// The caption is set first because Paint draws Caption(). The work area is that of the monitor
// under the rect's top-left corner.
void THintWindow::ActivateHint(TRect Rect, const std::wstring& AHint) {
    SetCaption(AHint);
    const TRect area = HintWorkArea(Rect.TopLeft());
    // Measured wider than the work area (a caller's own MaxWidth): wrapped at its width.
    if (Rect.Width() > area.Width()) {
        // Rewrapping at the work area's width makes the text taller, so the height keeps whichever
        // is larger. A 2000-wide rect on a 1920 work area is rewrapped to 1920 before
        // FitRectInWorkArea places it.
        const TRect wrapped = CalcHintRect(area.Width(), AHint, nullptr);
        Rect.Right = Rect.Left + wrapped.Width();
        Rect.Bottom = Rect.Top + std::max(Rect.Height(), wrapped.Height());
    }
    Rect = FitRectInWorkArea(Rect, area);
    SetBoundsRect(Rect);
    // Active() is set before the window appears, so Hide sees a hint that is up even while it is
    // still being shown.
    active_ = true;
    // SWP_NOACTIVATE shows the window without taking focus from the form under the mouse;
    // SetVisible afterwards keeps the control's own visible state in step.
    SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetVisible(true);
    Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const std::wstring& AHint, void*) {
    ActivateHint(Rect, AHint);
}

// Only clears Active() and hides the window; the object stays and is reused for the next hint.
void THintWindow::ReleaseHandle() {
    active_ = false;
    SetVisible(false);
}

// The solid fill paints the background, then a clear brush stops DrawText from boxing the text;
// the text is inset by the same margins CalcHintRect added.
void THintWindow::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    r = {r.Left + kMarginX, r.Top + kMarginY, r.Right - kMarginX, r.Bottom - kMarginY};
    std::wstring text = Caption();
    c->DrawText(text, r, kHintTextFlags);
}

void THintWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // HTTRANSPARENT passes the mouse to the window underneath, so the control under the hint
        // keeps receiving moves and the hint does not catch clicks.
        case WM_NCHITTEST:
            Message.Result = HTTRANSPARENT;  // the mouse belongs to what lies below
            return;
        case WM_MOUSEACTIVATE:
            Message.Result = MA_NOACTIVATE;
            return;
        // The caption is the hint text, so a new caption needs a repaint.
        case CM_TEXTCHANGED:
            Invalidate();
            return;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
}

// ---- The application's hint machinery -------------------------------------------------------------------------------
// The pending or shown hint: created with the application (as its component) on first use.
class THintManager : public TComponent {
  public:
    // Both timers start disabled and are owned by the manager, so they are freed with it.
    explicit THintManager(TApplication* app) : TComponent(app), app_(app) {
        showTimer_ = new TTimer(this);
        showTimer_->SetEnabled(false);
        showTimer_->OnTimer = [this](TObject*) { ShowNow(); };
        hideTimer_ = new TTimer(this);
        hideTimer_->SetEnabled(false);
        hideTimer_->OnTimer = [this](TObject*) { Hide(); };
    }
    // Clearing the singleton lets Get build a new manager after this one is freed.
    ~THintManager() override {
        if (gManager == this)
            gManager = nullptr;
    }
    // Built on first use, as a component owned by Application.
    static THintManager* Get() {
        if (!gManager)
            gManager = new THintManager(Application);
        return gManager;
    }
    static THintManager* Existing() { return gManager; }

    // The mouse moved onto Control (nullptr: onto no control of ours).
    void MouseOn(TControl* control) {
        // Moves within the same control return here, so they never restart the show timer.
        if (control == control_)
            return;
        const bool wasShowing = window_ && window_->Active();
        Hide();
        control_ = nullptr;
        showTimer_->SetEnabled(false);
        // No hint when hints are off for the application or the control, or when the short part of
        // the hint found up the parent chain is empty.
        if (!control || !app_->ShowHint() || !control->ShowHint() || GetShortHint(HintOf(control)).empty())
            return;
        control_ = control;
        // Moving from one hint to the next shows the next one sooner.
        const bool recent = wasShowing || GetTickCount() - lastHidden_ < 300;
        const int pause = recent ? app_->HintShortPause : app_->HintPause;
        if (pause <= 0) {
            ShowNow();
            return;
        }
        showTimer_->SetInterval(static_cast<UINT>(pause));
        showTimer_->SetEnabled(true);
    }

    // The timer may fire after the mouse has moved on, so the control is checked against
    // MouseControl again.
    void ShowNow() {
        showTimer_->SetEnabled(false);
        TControl* control = control_;
        if (!control || app_->MouseControl() != control)
            return;
        POINT cursor{};
        GetCursorPos(&cursor);
        THintInfo info;
        info.HintControl = control;
        info.CursorPos = {static_cast<int>(cursor.x), static_cast<int>(cursor.y)};
        const TPoint origin = control->ClientToScreen({0, 0});
        info.CursorRect = Bounds(origin.X, origin.Y, control->Width(), control->Height());
        // Below the cursor's picture.
        info.HintPos = {info.CursorPos.X, info.CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
        info.HintMaxWidth = HintWorkArea(info.CursorPos).Width();
        info.HintColor = app_->HintColor;
        info.HintStr = GetShortHint(HintOf(control));
        info.HideTimeout = app_->HintHidePause;
        info.HintWindowClass = app_->HintWindowClass;
        bool canShow = true;
        if (app_->OnShowHint)
            app_->OnShowHint(info.HintStr, canShow, info);
        // control_ is checked again because the handler may have caused MouseOn to move to another
        // control.
        if (!canShow || info.HintStr.empty() || control_ != control)
            return;
        THintWindow* window = WindowOf(info.HintWindowClass);
        if (!window)
            return;
        window->SetColor(info.HintColor);
        // CalcHintRect measures at the origin and Bounds moves the result to HintPos; ActivateHint
        // then fits it into the work area.
        TRect r = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
        window->ActivateHintData(r, info.HintStr, info.HintData);
        // A HideTimeout of 0 or less starts no hide timer, so the hint stays until the mouse
        // leaves.
        if (info.HideTimeout > 0) {
            hideTimer_->SetInterval(static_cast<UINT>(info.HideTimeout));
            hideTimer_->SetEnabled(true);
        }
    }

    // lastHidden_ is stamped only when a hint was really up, which is what MouseOn's short-pause
    // rule measures from.
    void Hide() {
        hideTimer_->SetEnabled(false);
        if (window_ && window_->Active()) {
            window_->ReleaseHandle();
            lastHidden_ = GetTickCount();
        }
    }

    // Hides the hint and waits until the mouse reaches another control.
    void Cancel() {
        // Unlike Hide, this also stops a pending show. control_ is kept, so MouseOn returns early
        // for the same control and no hint reappears until another control is reached.
        showTimer_->SetEnabled(false);
        Hide();
    }

    // Called when a control is destroyed, so no pointer to it remains.
    void Forget(TControl* control) {
        if (control == control_) {
            Cancel();
            control_ = nullptr;
        }
        if (control == window_)
            window_ = nullptr;
    }

    THintWindow* Window() const { return window_; }

    // The window is freed by its owner, not by the manager, so this FreeNotification callback is
    // what clears window_.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == window_)
            window_ = nullptr;
    }

  private:
    // The hint text: the control's, else the nearest parent's.
    static std::wstring HintOf(TControl* control) {
        // The first non-empty Hint going up the parents is returned whole; callers take its short
        // part.
        for (TControl* c = control; c; c = c->Parent())
            if (!c->Hint().empty())
                return c->Hint();
        return L"";
    }

    // The hint window made by the class in use; a new one when the class changed.
    THintWindow* WindowOf(const THintWindowClass& make) {
        // The name of the factory's target type identifies the class in use, and an empty function
        // gives nullptr and a plain THintWindow.
        const void* key = make ? make.target_type().name() : nullptr;
        if (window_ && key != windowClassKey_) {
            delete window_;
            window_ = nullptr;
        }
        if (!window_) {
            // A factory may return nullptr, in which case ShowNow shows nothing.
            window_ = make ? make(app_) : new THintWindow(app_);
            windowClassKey_ = key;
            // Registers for the opRemove notification handled in Notification.
            if (window_)
                window_->FreeNotification(this);
        }
        return window_;
    }

    static inline THintManager* gManager = nullptr;
    TApplication* app_;  // borrowed: our owner
    TTimer* showTimer_;  // owned as components
    TTimer* hideTimer_;
    TControl* control_ = nullptr;    // borrowed: forgotten when freed (TApplication::ControlDestroyed)
    THintWindow* window_ = nullptr;  // borrowed: the application owns it; cleared by Notification
    const void* windowClassKey_ = nullptr;
    DWORD lastHidden_ = 0;
};

// A move onto no control does not create a manager just to report it.
void TApplication::HintMouseMessage(TControl* Control) {
    if (Control || THintManager::Existing())
        THintManager::Get()->MouseOn(Control);
}

// Resetting to nullptr first defeats MouseOn's same-control early return, so control_ is set
// again; ShowNow then shows the hint without waiting for the pause.
void TApplication::ActivateHint(TPoint) {
    THintManager* m = THintManager::Get();
    m->MouseOn(nullptr);
    m->MouseOn(mouseControl_);
    m->ShowNow();
}

void TApplication::CancelHint() {
    if (THintManager* m = THintManager::Existing())
        m->Cancel();
}

void TApplication::HideHint() {
    if (THintManager* m = THintManager::Existing())
        m->Hide();
}

// nullptr until a hint window has been made.
THintWindow* TApplication::HintWindow() const {
    THintManager* m = THintManager::Existing();
    return m ? m->Window() : nullptr;
}

void TApplication::HintControlDestroyed(TControl* Control) {
    if (THintManager* m = THintManager::Existing())
        m->Forget(Control);
}
