// Forms, the application object (message loop, exception reporting) and the screen.
#include "classlib/Forms.h"

#include <algorithm>

#include "base/Files.h"
#include "base/Report.h"
#include "classlib/ActnList.h"
#include "classlib/GdiHandles.h"
#include "classlib/Menus.h"
#include "classlib/Thread.h"

namespace {

// Holds the application and screen singletons. GetApplication and GetScreen create them on first
// use, and they are deleted when static objects are destroyed at program exit.
struct Globals {
    TApplication* app = nullptr;  // owned
    TScreen* screen = nullptr;    // owned
    bool ended = false;
    // ended is set before anything is deleted. From then on, GetApplication and GetScreen return
    // null instead of building a fresh object, for example when a form destructor runs during the
    // delete. Each pointer is also cleared before its delete, so Find* calls made from inside
    // those destructors see null rather than a half-destroyed object.
    ~Globals() {
        ended = true;
        TApplication* a = app;
        app = nullptr;
        delete a;
        TScreen* s = screen;
        screen = nullptr;
        delete s;
    }
};

// A function-local static is built on its first call. This makes the singletons independent of the
// order in which other globals are initialised.
Globals& G() {
    static Globals g;
    return g;
}

// Watches a component for the length of a modal loop: the form may be freed inside it.
class TFreeWatch : public TComponent {
  public:
    // Has no owner of its own. FreeNotification makes the target call Notification with opRemove
    // here when it is freed.
    explicit TFreeWatch(TComponent* target) : TComponent(nullptr), target_(target) { FreeNotification(target); }
    // Unregisters only while the target still lives. Once it is freed, target_ is null and there
    // is nothing to remove.
    ~TFreeWatch() override {
        if (target_)
            RemoveFreeNotification(target_);
    }
    // The base call keeps the component's own bookkeeping. The watch only reacts to the removal of
    // its one target.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == target_)
            target_ = nullptr;
    }
    // True once the watched component has been freed. After that, the caller must not touch the
    // object.
    bool Dead() const { return target_ == nullptr; }

  private:
    TComponent* target_;  // borrowed; cleared when freed
};

// The library's own exceptions carry a wide message. Any other std::exception has its what() text
// converted from UTF-8.
std::wstring ExceptionText(const std::exception& e) {
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        return ours->Message();
    return Utf8ToWide(e.what());
}

}  // namespace

// Lazily creates the application. It returns null only after exit teardown has started, so callers
// check the result.
TApplication* GetApplication() {
    Globals& g = G();
    if (!g.app && !g.ended)
        g.app = new TApplication(nullptr);
    return g.app;
}

// Same lazy creation as GetApplication, and the same null once teardown has begun.
TScreen* GetScreen() {
    Globals& g = G();
    if (!g.screen && !g.ended)
        g.screen = new TScreen(nullptr);
    return g.screen;
}

// Never creates anything. Destructors and teardown paths use it so they do not bring the
// application back to life.
TApplication* FindApplication() {
    return G().app;
}

TScreen* FindScreen() {
    return G().screen;
}

// ---- TCustomForm ----------------------------------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), icon_(std::make_unique<TIcon>()), canvas_(std::make_unique<TControlCanvas>(this)) {
    // Forms start hidden, unlike other controls. They appear through Show, ShowModal or Visible,
    // which reach ShowingChanged.
    visible_ = false;
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetColor(clBtnFace);
    // Default bounds of 320 x 240 at the origin. ApplyPosition may move the form at its first
    // show.
    SetBounds(0, 0, 320, 240);
    // Registers the form in Screen's Forms list. GetScreen creates the screen if needed, and
    // RemoveForm undoes the registration in BeforeDestruction or the destructor.
    if (TScreen* screen = GetScreen())
        screen->AddForm(this);
}

// RemoveForm returns on an unknown form and ForgetForm's erase finds nothing. Running both after
// BeforeDestruction has already done so is therefore harmless.
TCustomForm::~TCustomForm() {
    // Also for forms that were not freed through delete (stack objects): leave the registries.
    if (TScreen* screen = FindScreen())
        screen->RemoveForm(this);
    if (TApplication* app = FindApplication())
        app->ForgetForm(this);
}

// OnDestroy fires unless destruction is already under way. An exception from it is reported
// through HandleException and does not stop the form from being freed.
void TCustomForm::BeforeDestruction() {
    if (!ComponentState().Contains(csDestroying)) {
        try {
            DoDestroy();
        } catch (...) {
            if (TApplication* app = FindApplication())
                app->HandleException(this);
        }
    }
    if (TScreen* screen = FindScreen())
        screen->RemoveForm(this);
    if (TApplication* app = FindApplication())
        app->ForgetForm(this);
    TWinControl::BeforeDestruction();
}

// After streaming, OnCreate fires once. created_ is shared with ShowingChanged, so whichever of
// the two comes first raises the event.
void TCustomForm::EndLoading() {
    TWinControl::EndLoading();
    if (!created_) {
        created_ = true;
        DoCreate();
    }
}

// Clears the borrowed menu pointers when those components are freed. SetMenu registered for this
// notification.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == menu_)
        menu_ = nullptr;
    if (Operation == opRemove && AComponent == windowMenu_)
        windowMenu_ = nullptr;
}

// Builds the window styles from border style, border icons and form style. Styles take effect only
// when a window is created, which is why the setters below recreate the window.
void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // A form placed on another control keeps the child styles from TWinControl and gets no frame
    // or owner.
    if (Parent())
        return;
    if (ParentWindow()) {
        // Docked into a foreign window: a plain child without frame.
        Params.Style &= ~static_cast<DWORD>(WS_TABSTOP);
        return;
    }
    // A top-level form drops the child and visible bits. Showing happens later in ShowingChanged
    // with the proper show command.
    Params.Style &= ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // Dialog and tool-window styles get no minimize or maximize box whatever borderIcons_ holds.
    // For example, bsDialog with biMinimize, biMaximize and biHelp gets neither box, so
    // WS_EX_CONTEXTHELP is added.
    const bool dialogLike = borderStyle_ == bsDialog || borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin;
    switch (borderStyle_) {
        case bsNone:
            Params.Style |= WS_POPUP;
            break;
        case bsSingle:
            Params.Style |= WS_CAPTION | WS_BORDER;
            break;
        case bsToolWindow:
            Params.Style |= WS_CAPTION;
            Params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
        case bsSizeable:
            Params.Style |= WS_CAPTION | WS_THICKFRAME;
            break;
        case bsSizeToolWin:
            Params.Style |= WS_CAPTION | WS_THICKFRAME;
            Params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
        case bsDialog:
            Params.Style |= WS_POPUP | WS_CAPTION;
            Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            break;
    }
    if (borderStyle_ != bsNone) {
        if (borderIcons_.Contains(biSystemMenu))
            Params.Style |= WS_SYSMENU;
        if (!dialogLike && borderIcons_.Contains(biMinimize))
            Params.Style |= WS_MINIMIZEBOX;
        if (!dialogLike && borderIcons_.Contains(biMaximize))
            Params.Style |= WS_MAXIMIZEBOX;
        // The context-help button is added only when the window has neither a minimize nor a
        // maximize box.
        if (borderIcons_.Contains(biHelp) && !(Params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
            Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (formStyle_ == fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
    // MDIChildParams may mark the window as an MDI child. Such a window belongs to the MDI client,
    // so the owner choice below is skipped.
    if (formStyle_ == fsMDIChild) {
        MDIChildParams(Params);
        if (Params.ExStyle & WS_EX_MDICHILD)
            return;
    }
    // Owner choice. With MainFormOnTaskBar, the main form has no owner and gets its own taskbar
    // button, and other forms are owned by the main form once its window exists. Otherwise every
    // form is owned by the hidden application window.
    TApplication* app = GetApplication();
    if (app && app->MainFormOnTaskBar() && app->MainForm() == this) {
        Params.WndParent = nullptr;
        Params.ExStyle |= WS_EX_APPWINDOW;
    } else if (app && app->MainFormOnTaskBar() && app->MainForm() && app->MainForm() != this &&
               app->MainForm()->HandleAllocated()) {
        Params.WndParent = app->MainForm()->Handle();
    } else {
        Params.WndParent = app ? app->Handle() : nullptr;
    }
}

// The icon is applied in both sizes after the base class has made the window, because WM_SETICON
// needs a handle.
void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    // An MDI parent gets its client window as soon as its own window exists. Children created
    // later need that client.
    if (formStyle_ == fsMDIForm)
        CreateMDIClient();
    if (!icon_->Empty()) {
        SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
        SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_->Handle()));
    }
    // A re-created window of a visible form shows again (a first show goes through ShowingChanged).
    if (Visible() && !inShowingChanged_ && !Parent())
        ShowWindow(Handle(), SW_SHOWNA);
}

// Moving between top-level and child needs a different style set. The old window is therefore
// destroyed and made again on demand.
void TCustomForm::SetParent(TWinControl* AParent) {
    if (AParent == Parent())
        return;
    if (HandleAllocated())
        DestroyHandle();
    TWinControl::SetParent(AParent);
}

// Border styles are read only in CreateParams, so a change recreates the window.
void TCustomForm::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    RecreateWnd();
}

// Border icons are likewise read only at creation, so a change recreates the window.
void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (borderIcons_ == Value)
        return;
    borderIcons_ = Value;
    RecreateWnd();
}

// Only the topmost change is applied to an existing window. For example, fsNormal to fsStayOnTop
// sends HWND_TOPMOST. Other style changes take effect at the next window creation.
void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (formStyle_ == Value)
        return;
    const bool topMostChanged = (formStyle_ == fsStayOnTop) != (Value == fsStayOnTop);
    formStyle_ = Value;
    if (topMostChanged && HandleAllocated() && !Parent())
        SetWindowPos(Handle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Applied at once only to a visible top-level window. Otherwise the state is stored and used by
// ShowingChanged as the show command at the next show.
void TCustomForm::SetWindowState(TWindowState Value) {
    if (windowState_ == Value)
        return;
    windowState_ = Value;
    if (HandleAllocated() && Visible() && !Parent())
        ShowWindow(Handle(), Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

// The free notification lets Notification clear menu_ if the menu is freed while assigned. The old
// menu's registration is removed first.
void TCustomForm::SetMenu(TMainMenu* Value) {
    if (menu_ == Value)
        return;
    if (menu_)
        menu_->RemoveFreeNotification(this);
    menu_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

// SetVisible leads through CM_VISIBLECHANGED to ShowingChanged. That call makes and shows the
// window before the z-order step below.
void TCustomForm::Show() {
    SetVisible(true);
    // Brought to the front; a form that has just come up as the foreground window is there already (a move to the
    // top costs a top-level window a round of the window manager).
    if (HandleAllocated() && !Parent() && GetForegroundWindow() != Handle())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Centres the form on an area and leaves its size alone. For example, a work area of 0,0,1920,1040
// and a 320 x 240 form give left (1920-320)/2 = 800 and top (1040-240)/2 = 400. Other positions
// return without moving the form.
void TCustomForm::ApplyPosition() {
    TRect area;
    switch (position_) {
        case poScreenCenter: {
            RECT wa;
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
            area = ToTRect(wa);
            break;
        }
        case poDesktopCenter:
            // The virtual screen spans all monitors. Its left and top may be negative.
            area = Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
            break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            // Owner-centred falls back to the main form. If neither is visible, or the candidate
            // is this form, the form is centred on the work area instead.
            TCustomForm* centre = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
            if (!centre && FindApplication())
                centre = FindApplication()->MainForm();
            if (centre && centre != this && centre->Visible()) {
                area = centre->BoundsRect();
            } else {
                RECT wa;
                SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
                area = ToTRect(wa);
            }
            break;
        }
        default:
            return;
    }
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

// Runs on CM_VISIBLECHANGED and turns the Visible property into a shown or hidden window.
void TCustomForm::ShowingChanged() {
    if (Visible()) {
        // OnCreate fires at the first show if EndLoading has not already raised it.
        if (!created_) {
            created_ = true;
            DoCreate();
        }
        // The flag stops CreateWnd from showing the window itself while HandleNeeded builds it. It
        // is cleared on exceptions too, before rethrowing.
        inShowingChanged_ = true;
        try {
            HandleNeeded();
            // First show only: top-level forms are positioned, and the active control starts as
            // the first control FindNextControl returns.
            if (!shownOnce_) {
                shownOnce_ = true;
                if (!Parent() && !ParentWindow())
                    ApplyPosition();
                if (!activeControl_)
                    activeControl_ = FindNextControl(nullptr, true, true, false);
            }
            DoShow();
        } catch (...) {
            inShowingChanged_ = false;
            throw;
        }
        inShowingChanged_ = false;
        if (!Visible() || !HandleAllocated())
            return;  // OnShow hid or freed the window
        // Forms embedded in a control or in a foreign window are shown without activation or
        // z-order change. No show command applies to them.
        if (Parent() || ParentWindow()) {
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            return;
        }
        const int cmd = windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                        : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                      : SW_SHOWNORMAL;
        TApplication* app = FindApplication();
        // When the main form is not on the taskbar, the hidden application window is shown,
        // without activating it, so the program has a taskbar button.
        if (app && app->MainForm() == this && !app->MainFormOnTaskBar() && !IsWindowVisible(app->Handle())) {
            // The hidden application window carries the taskbar button of the program.
            SetWindowPos(app->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        ShowWindow(Handle(), cmd);
    } else {
        // OnHide runs before the window disappears. Hiding the main form also hides the
        // application window, and with it the taskbar button.
        DoHide();
        if (HandleAllocated())
            ShowWindow(Handle(), SW_HIDE);
        TApplication* app = FindApplication();
        if (app && app->MainForm() == this && IsWindowVisible(app->Handle()))
            ShowWindow(app->Handle(), SW_HIDE);
    }
}

// A modal form only gets mrCancel here. ShowModal's loop then calls CloseModal, which asks
// CloseQuery and OnClose.
void TCustomForm::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the program, whatever action OnClose chose other than caNone.
    if (TApplication* app = FindApplication(); app && app->MainForm() == this) {
        app->Terminate();
        return;
    }
    switch (action) {
        case caHide:
            Hide();
            break;
        case caMinimize:
            SetWindowState(wsMinimized);
            break;
        case caFree:
            Release();
            break;
        default:
            break;
    }
}

// OnCloseQuery may set canClose to false to veto the close. The same check answers
// WM_QUERYENDSESSION.
bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

// Called by ShowModal's loop once modalResult_ is set. A refusal or caNone resets the result to
// mrNone so the loop goes on. caHide and caMinimize keep the result, so the loop ends and
// ShowModal hides the form. caFree also queues the form for freeing.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
        case caNone:
            modalResult_ = mrNone;
            break;
        case caFree:
            Release();
            break;
        default:
            break;
    }
}

namespace {
// Carries the modal form's window, to be skipped, and the list of windows that were disabled for
// the modal loop.
struct DisabledWindows {
    HWND except;
    std::vector<HWND> list;
};
// Records only windows that were visible and enabled. Re-enabling the list therefore restores just
// what the modal loop disabled and leaves windows that were already disabled alone. Returning TRUE
// continues the enumeration.
BOOL CALLBACK DisableWindowProc(HWND wnd, LPARAM param) {
    auto* d = reinterpret_cast<DisabledWindows*>(param);
    if (wnd != d->except && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
        d->list.push_back(wnd);
        EnableWindow(wnd, FALSE);
    }
    return TRUE;
}
}  // namespace

TModalResult TCustomForm::ShowModal() {
    // A form that is already visible, already modal or disabled cannot start a modal loop.
    if (Visible() || modal_ || !Enabled())
        throw EInvalidOperation(L"Cannot make a visible window modal");
    // Ends any mouse capture, such as a drag or a held button, before the other windows are
    // disabled.
    if (HWND capture = GetCapture()) {
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    // Remembered so activation can return to that window after the dialog ends.
    HWND previousActive = GetActiveWindow();
    HWND own = Handle();
    // The form may be freed inside the loop, for example by Release followed by FreeReleasedForms.
    // The watch tells the code not to touch members afterwards.
    TFreeWatch watch(this);
    DisabledWindows disabled{own, {}};
    // Disables the visible, enabled top-level windows of this thread, except the modal form.
    EnumThreadWindows(GetCurrentThreadId(), DisableWindowProc, reinterpret_cast<LPARAM>(&disabled));
    modal_ = true;
    modalResult_ = mrNone;
    TModalResult result = mrCancel;
    TApplication* app = GetApplication();
    // ModalStarted and ModalFinished are paired by scope, so the count is restored on an exception
    // as well.
    struct ModalCount {
        TApplication* app;
        explicit ModalCount(TApplication* a) : app(a) { app->ModalStarted(); }
        ~ModalCount() { app->ModalFinished(); }
    } counted(app);
    try {
        Show();
        for (;;) {
            // One message, or one idle pass when the queue is empty.
            app->HandleMessage();
            if (watch.Dead())
                break;
            // After termination the dialog ends with mrCancel, without CloseModal. OnCloseQuery
            // and OnClose are therefore not consulted.
            if (app->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                CloseModal();
            if (watch.Dead() || modalResult_ != mrNone)
                break;
        }
    } catch (...) {
        // The same restoration as the normal path, then the exception goes on to the caller.
        for (HWND w : disabled.list)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
        if (!watch.Dead()) {
            modal_ = false;
            Hide();
        }
        throw;
    }
    // Enable the others before hiding, or the system activates some unrelated window.
    for (HWND w : disabled.list)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    // A freed form leaves result at mrCancel and is not touched.
    if (!watch.Dead()) {
        result = modalResult_;
        modal_ = false;
        Hide();
    }
    // Returns activation to the window that was active before, if it still exists.
    if (previousActive && IsWindow(previousActive))
        SetActiveWindow(previousActive);
    return result;
}

// Deletion is deferred. QueueRelease posts CM_RELEASE, and the form is freed once no window
// procedure of it or its children is running.
void TCustomForm::Release() {
    if (TApplication* app = GetApplication())
        app->QueueRelease(this);
}

// Activation moves the form to the front of Screen's Forms list and records the active control
// before CM_ACTIVATE reaches Activate.
void TCustomForm::SetActive(bool Value) {
    active_ = Value;
    if (Value) {
        if (TScreen* screen = GetScreen())
            screen->SetFocusedForm(this, activeControl_);
        Perform(CM_ACTIVATE);
    } else {
        Perform(CM_DEACTIVATE);
    }
}

// With windowMayBeMade false, the active control must already have a window. WM_SETFOCUS relies on
// this so it never creates windows during teardown.
bool TCustomForm::ActiveControlTakesFocus(bool windowMayBeMade) {
    return activeControl_ && activeControl_ != this && !ComponentState().Contains(csDestroying) &&
           (windowMayBeMade || activeControl_->HandleAllocated()) && activeControl_->CanFocus();
}

// Focus goes to the active control when it can take it, otherwise to the form's own window.
void TCustomForm::SetWindowFocus() {
    if (!HandleAllocated())
        return;
    if (ActiveControlTakesFocus(true))
        ::SetFocus(activeControl_->Handle());
    else
        ::SetFocus(Handle());
}

// Null clears the active control. Keyboard focus moves only when the form is active and is the
// active window, and otherwise just the choice is stored.
void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (Control && Control != this && GetParentForm(Control) != this)
        throw EInvalidOperation(L"Invalid active control: it is not on this form");
    activeControl_ = Control;
    if (active_ && Control && HandleAllocated() && Control->CanFocus() && GetActiveWindow() == Handle())
        ::SetFocus(Control->Handle());
}

// A form that was not active also gets its window focused, provided it is visible and has a
// window.
void TCustomForm::FocusControl(TWinControl* Control) {
    const bool wasActive = active_;
    SetActiveControl(Control);
    if (!wasActive && Visible() && HandleAllocated())
        SetWindowFocus();
}

// Called when a control receives focus. CM_EXIT is sent from the old control up to the common
// ancestor, then CM_ENTER from below that ancestor down to the new control. Example: an edit in
// panel A to a button in panel B sends exits to the edit and A, then enters to B and the button.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    if (ComponentState().Contains(csDestroying))
        return false;
    TWinControl* old = focusedControl_;
    focusedControl_ = Control;
    // Focusing the form itself keeps the previously chosen active control, so it can get focus
    // back later.
    if (Control != this)
        activeControl_ = Control;
    if (TScreen* screen = GetScreen())
        screen->SetFocusedForm(this, Control);
    if (old != Control) {
        for (TWinControl* c = old; c && c != this && !(c == Control || c->ContainsControl(Control)); c = c->Parent())
            c->Perform(CM_EXIT);
        std::vector<TWinControl*> chain;
        for (TWinControl* c = Control; c && c != this && !(old && (c == old || c->ContainsControl(old)));
             c = c->Parent())
            chain.push_back(c);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            (*it)->Perform(CM_ENTER);
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    return true;
}

// Clears every reference to Control or its descendants held by the form and by Screen. With
// Removing, focus moves to the form so it does not stay on a window being taken away.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    auto inside = [Control](TWinControl* c) { return c && (c == Control || Control->ContainsControl(c)); };
    if (inside(activeControl_))
        activeControl_ = nullptr;
    if (TScreen* screen = FindScreen(); screen && inside(screen->activeControl_))
        screen->activeControl_ = nullptr;
    if (inside(focusedControl_)) {
        focusedControl_ = nullptr;
        if (Removing && HandleAllocated() && active_ && !ComponentState().Contains(csDestroying))
            ::SetFocus(Handle());
    }
}

// OnShortCut is asked first and may claim the key. Otherwise the main menu's shortcuts are tried.
bool TCustomForm::IsShortCut(TWMKey& Message) {
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    if (handled)
        return true;
    return menu_ && menu_->IsShortCut(Message);
}

// Activates the form's window, then sends focus on to the active control or to the form.
void TCustomForm::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
    SetActiveWindow(Handle());
    SetWindowFocus();
}

// Only the form's own Visible and Enabled are checked.
bool TCustomForm::CanFocus() {
    return Visible() && Enabled();
}

// The canvas borrows the paint DC for Paint. The previous handle is put back on success or
// exception, so a nested paint returns the canvas to the DC it held.
void TCustomForm::PaintWindow(HDC DC) {
    HDC previous = canvas_->HandleAllocated() ? canvas_->Handle() : nullptr;
    canvas_->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        canvas_->SetHandle(previous);
        throw;
    }
    canvas_->SetHandle(previous);
}

// Only calls OnPaint. The canvas already holds the paint DC here.
void TCustomForm::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// OnCreate is raised from here by EndLoading or by the first ShowingChanged.
void TCustomForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

// Message handling specific to forms. Cases that return skip TWinControl::WndProc.
void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ACTIVATE:
            // Default activation runs first. SetActive then raises the events and CM_ACTIVATE or
            // CM_DEACTIVATE.
            TWinControl::WndProc(Message);
            SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
            return;
        case WM_SETFOCUS:
            // The focus goes on to the active control only when its window exists: while the windows are torn
            // down, the system hands the focus on as each goes, and asking for the window would make it again
            // (and the next teardown step would hand the focus back here, without end).
            if (ActiveControlTakesFocus(false)) {
                ::SetFocus(activeControl_->Handle());
                return;
            }
            // No control takes the focus, so the form itself is recorded as the focused control.
            focusedControl_ = this;
            break;
        // Handled here and not passed on, because default processing of WM_CLOSE destroys the
        // window. Close decides what happens instead.
        case WM_CLOSE:
            Close();
            Message.Result = 0;
            return;
        // OnCloseQuery can veto the end of the session by answering FALSE.
        case WM_QUERYENDSESSION:
            Message.Result = CloseQuery() ? TRUE : FALSE;
            return;
        case WM_SIZE:
            // Tracks state changes the user makes, only for a visible top-level form. Hiding a
            // form does not overwrite windowState_.
            if (!Parent() && IsWindowVisible(Handle())) {
                if (Message.WParam == SIZE_MINIMIZED)
                    windowState_ = wsMinimized;
                else if (Message.WParam == SIZE_MAXIMIZED)
                    windowState_ = wsMaximized;
                else if (Message.WParam == SIZE_RESTORED)
                    windowState_ = wsNormal;
            }
            break;
        case CM_RELEASE:
            Release();
            return;
        case WM_MDIACTIVATE:
            // An MDI child is activated by its client window, not by WM_ACTIVATE.
            if (reinterpret_cast<HWND>(Message.LParam) == Handle())
                SetActive(true);
            else if (reinterpret_cast<HWND>(Message.WParam) == Handle())
                SetActive(false);
            break;
        // WParam 0 tiles in the TileMode direction, 1 cascades, and anything else arranges the
        // icons of minimized children.
        case CM_MDIARRANGE:
            if (clientHandle_)
                SendMessageW(
                    clientHandle_,
                    Message.WParam == 0   ? WM_MDITILE
                    : Message.WParam == 1 ? WM_MDICASCADE
                                          : WM_MDIICONARRANGE,
                    Message.WParam == 0 ? (TileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL) : 0, 0);
            return;
        case CM_VISIBLECHANGED:
            ShowingChanged();
            return;
        case CM_ACTIVATE:
            Activate();
            return;
        case CM_DEACTIVATE:
            Deactivate();
            return;
        case CM_DIALOGKEY: {
            const WORD key = static_cast<WORD>(Message.WParam);
            // Bit 29 of a keyboard lParam is the context code, set when Alt is held.
            const bool alt = (Message.LParam & 0x20000000) != 0;
            // Tab without Ctrl moves to the next control, and Shift reverses the direction.
            // GetKeyState returns a negative value while a key is down.
            if (!alt && key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            // Arrow keys move among the siblings under the active control's parent. Right and down
            // go forward, left and up go back.
            if (!alt && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && activeControl_ &&
                activeControl_->Parent()) {
                activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
                Message.Result = 1;
                return;
            }
            break;
        }
        default:
            break;
    }
    TWinControl::WndProc(Message);
}

// ---- TApplication ---------------------------------------------------------------------------------------------------
namespace {
// Window class of the hidden application window. AppWndProc handles its messages.
constexpr wchar_t kAppClass[] = L"TApplication";
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>()) {
    // Records the thread that owns the message loop, alongside the synchronization set-up for
    // TThread.
    mainThreadId_ = GetCurrentThreadId();
    TThread::InitSynchronization();
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TApplication::AppWndProc;
    wc.hInstance = inst;
    wc.hCursor = SystemCursor(IDC_ARROW);
    wc.lpszClassName = kAppClass;
    RegisterClassW(&wc);  // fails harmlessly when a previous application object registered it
    // The title is the program file name without folder or extension. For example,
    // C:\apps\Editor.exe gives Editor.
    std::wstring title = ExeName();
    size_t slash = title.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        title.erase(0, slash + 1);
    size_t dot = title.rfind(L'.');
    if (dot != std::wstring::npos)
        title.erase(dot);
    // The application window has zero size and no WS_VISIBLE, so it starts hidden. Forms are owned
    // by it unless MainFormOnTaskBar, and it carries the taskbar button in that mode.
    handle_ = CreateWindowExW(
        0, kAppClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, inst, this);
    // Component errors are routed to whichever application exists at the time. Once it has been
    // deleted, FindApplication returns null and the handler does nothing.
    TComponent::ErrorHandler = [](TObject* Sender) {
        if (TApplication* app = FindApplication())
            app->HandleException(Sender);
    };
}

// GWLP_USERDATA is cleared first. Messages sent during DestroyWindow then go to DefWindowProc
// rather than to an object being destroyed.
TApplication::~TApplication() {
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

LRESULT CALLBACK TApplication::AppWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the pointer passed to CreateWindowExW. Messages that arrive before it
    // find no pointer and get default handling.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        if (auto* created = static_cast<TApplication*>(cs->lpCreateParams))
            created->handle_ = wnd;  // the messages of the creation already need it
    }
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!app)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    // Exceptions are reported here and never propagate into system code that called the window
    // procedure.
    try {
        return app->WndProc(msg, wParam, lParam);
    } catch (...) {
        app->HandleException(app);
        return 0;
    }
}

LRESULT TApplication::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ACTIVATEAPP:
            // A nonzero wParam means the program is being activated.
            active_ = wParam != 0;
            if (active_ && OnActivate)
                OnActivate(this);
            else if (!active_ && OnDeactivate)
                OnDeactivate(this);
            break;
        case WM_SYSCOMMAND:
            // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are
            // masked off before comparing.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    Minimize();
                    return 0;
                case SC_RESTORE:
                    Restore();
                    return 0;
                default:
                    break;
            }
            break;
        // A close of the application window goes to the main form's Close. With no main form it is
        // ignored.
        case WM_CLOSE:
            if (mainForm_)
                mainForm_->Close();
            return 0;
        case CM_RELEASE:
            // The flag is cleared first, so forms queued while others are freed post a new
            // CM_RELEASE.
            releasePosted_ = false;
            FreeReleasedForms();
            return 0;
        case CM_APPKEYDOWN: {
            // The key is passed to IsShortCut, and 1 means it was used as a shortcut.
            TWMKey key{WM_KEYDOWN, static_cast<WORD>(wParam), lParam, 0};
            return IsShortCut(key) ? 1 : 0;
        }
        default:
            break;
    }
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

// The buffer has room for the terminator. It is then cut to the number of characters actually
// copied, or to empty if none were.
std::wstring TApplication::Title() const {
    if (!handle_)
        return {};
    int len = GetWindowTextLengthW(handle_);
    std::wstring s(static_cast<size_t>(len) + 1, L'\0');
    int got = GetWindowTextW(handle_, s.data(), len + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

void TApplication::SetTitle(const std::wstring& Value) {
    if (handle_)
        SetWindowTextW(handle_, Value.c_str());
}

std::wstring TApplication::ExeName() const {
    return ProgramPath();
}

// Only the first form offered becomes the main form. Later calls are ignored until ForgetForm
// clears it.
void TApplication::SetMainForm(TCustomForm* Form) {
    if (!mainForm_)
        mainForm_ = Form;
}

// A freed form must not stay as the main form or wait in the release queue.
void TApplication::ForgetForm(TCustomForm* Form) {
    if (mainForm_ == Form)
        mainForm_ = nullptr;
    pendingRelease_.erase(std::remove(pendingRelease_.begin(), pendingRelease_.end(), Form), pendingRelease_.end());
}

// A form queued twice is freed once.
void TApplication::QueueRelease(TCustomForm* Form) {
    if (std::find(pendingRelease_.begin(), pendingRelease_.end(), Form) == pendingRelease_.end())
        pendingRelease_.push_back(Form);
    PostRelease();
}

// At most one CM_RELEASE is pending. If posting fails the flag stays false, so the next call tries
// again.
void TApplication::PostRelease() {
    if (handle_ && !releasePosted_)
        releasePosted_ = PostMessageW(handle_, CM_RELEASE, 0, 0) != FALSE;
}

// Example: pending [A, B] with A's window procedure on the stack. A is skipped, B is freed, and
// the scan restarts. A is skipped again and stays for a later pass.
void TApplication::FreeReleasedForms() {
    size_t i = 0;
    while (i < pendingRelease_.size()) {
        TCustomForm* form = pendingRelease_[i];
        // A form whose window procedure (or a child's) is still running further up the stack waits: freeing it
        // would pull the object out from under that code.
        if (TWinControl::InDispatch(form, false)) {
            ++i;
            continue;
        }
        pendingRelease_.erase(pendingRelease_.begin() + static_cast<std::ptrdiff_t>(i));
        delete form;  // may free other pending forms (its components): start over
        i = 0;
    }
}

// The newest filter runs first. The ids are copied so that a filter adding or removing filters
// does not disturb the walk. New filters wait for the next message, and removed ones are skipped.
// With ids 1, 2, 3 the order is 3, 2, 1, and if 3 removes 2, only 1 follows.
void TApplication::RunMessageFilters(MSG& msg, bool& handled) {
    if (filters_.empty())
        return;
    std::vector<int> ids;
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it)
        ids.push_back(it->id);
    for (int id : ids) {
        auto it = std::find_if(filters_.begin(), filters_.end(), [id](const Filter& f) { return f.id == id; });
        if (it == filters_.end())
            continue;               // removed by an earlier filter
        TMessageEvent fn = it->fn;  // a copy: the filter may remove itself
        try {
            fn(msg, handled);
        } catch (...) {
            // A throwing filter is reported and the walk goes on. handled keeps whatever value the
            // filter gave it.
            HandleException(this);
        }
        if (handled)
            return;
    }
}

// Returns the id that RemoveOnMessage takes. Ids come from a counter, so each call gets a new one.
int TApplication::AddOnMessage(TMessageEvent Filter) {
    int id = nextFilterId_++;
    filters_.push_back({id, std::move(Filter)});
    return id;
}

// An unknown id changes nothing.
void TApplication::RemoveOnMessage(int Id) {
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(), [Id](const Filter& f) { return f.id == Id; }),
                   filters_.end());
}

// Only key-down and character messages are considered. The nearest control at or above the target
// window gets a CN_ notification of the message, and a nonzero result means it used the key.
bool TApplication::IsKeyMsg(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
        msg.message != WM_SYSCHAR)
        return false;
    TWinControl* control = nullptr;
    for (HWND w = msg.hwnd; w && !(control = FindControl(w)); w = GetParent(w)) {
    }
    if (!control)
        return false;
    try {
        return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
    } catch (...) {
        HandleException(control);
        // A control that throws counts as having handled the key, so the message is not translated
        // or dispatched.
        return true;
    }
}

// Returns false only when the queue is empty. WM_QUIT counts as processed and sets terminated_.
bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    // A click or a key ends the hint.
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            CancelHint();
            break;
        default:
            break;
    }
    bool handled = false;
    RunMessageFilters(msg, handled);
    // Ctrl+F4, Ctrl+F6 and the MDI child's system menu keys.
    if (!handled && mainForm_ && mainForm_->ClientHandle() &&
        (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN))
        handled = TranslateMDISysAccel(mainForm_->ClientHandle(), &msg) != FALSE;
    if (!handled && !IsKeyMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Forms released while this message was handled are freed once its dispatch has returned.
    if (!pendingRelease_.empty())
        FreeReleasedForms();
    return true;
}

// Empties the queue. A WM_QUIT does not stop it, because ProcessMessage returns true for it.
void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

// One idle pass: mouse tracking, OnIdle, action updates, pending TThread synchronizations,
// deferred windows, released forms and device contexts. The thread then sleeps until a message
// arrives. OnIdle clearing done, or a synchronization having run, skips the wait so Idle comes
// again at once.
void TApplication::Idle() {
    DoMouseIdle();
    bool done = true;
    if (OnIdle) {
        try {
            OnIdle(this, done);
        } catch (...) {
            HandleException(this);
        }
    }
    try {
        TActionList::UpdateAllLists();
    } catch (...) {
        HandleException(this);
    }
    if (TThread::CheckSynchronize())
        done = false;
    CreateHiddenHandles();
    FreeReleasedForms();
    TControlCanvas::FreeDeviceContexts();
    if (done)
        WaitMessage();
}

// The windows of controls that were hidden when their forms showed are made once the program has nothing else to
// do: the forms show sooner, and showing those controls later costs nothing.
void TApplication::CreateHiddenHandles() {
    // A quick check so the walk over all forms is skipped when no control waits for its window.
    if (!TWinControl::HiddenHandlesPending())
        return;
    TScreen* screen = FindScreen();
    if (!screen)
        return;
    for (int i = 0; i < screen->FormCount(); ++i) {
        TCustomForm* form = screen->Forms(i);
        // Forms without windows are skipped. Their hidden controls wait until the form's own
        // window exists.
        if (!form->HandleAllocated())
            continue;
        try {
            form->CreateHiddenHandles();
        } catch (...) {
            HandleException(form);
        }
    }
}

// Handles a single message, or runs Idle when none is waiting.
void TApplication::HandleMessage() {
    MSG msg;
    if (!ProcessMessage(msg))
        Idle();
}

// The main form is shown first unless showMainForm_ is off. Each loop turn's exceptions are
// reported, and the loop ends once WM_QUIT has been read.
void TApplication::Run() {
    if (mainForm_ && showMainForm_) {
        try {
            mainForm_->Show();
        } catch (...) {
            HandleException(this);
        }
    }
    while (!terminated_) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
}

// Only posts WM_QUIT. terminated_ becomes true once ProcessMessage reads it, which lets a modal
// loop close before Run ends.
void TApplication::Terminate() {
    PostQuitMessage(0);
}

// With MainFormOnTaskBar, the main form itself is minimized. Otherwise every visible top-level
// form is hidden and remembered, and the application window, which carries the taskbar button, is
// minimized. appShownForMinimize_ records that it was hidden before, since minimizing it makes it
// visible.
void TApplication::Minimize() {
    if (mainFormOnTaskBar_ && mainForm_ && mainForm_->HandleAllocated()) {
        ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
    } else if (handle_ && !IsIconic(handle_)) {
        hiddenForMinimize_.clear();
        if (TScreen* screen = FindScreen()) {
            for (int i = 0; i < screen->FormCount(); ++i) {
                TCustomForm* f = screen->Forms(i);
                if (f->HandleAllocated() && !f->Parent() && IsWindowVisible(f->Handle())) {
                    hiddenForMinimize_.push_back(f->Handle());
                    ShowWindow(f->Handle(), SW_HIDE);
                }
            }
        }
        appShownForMinimize_ = !IsWindowVisible(handle_);
        ShowWindow(handle_, SW_MINIMIZE);
    }
    if (OnMinimize)
        OnMinimize(this);
}

// Undoes Minimize. Remembered windows that no longer exist are skipped, and SW_SHOWNA brings the
// rest back without activating them.
void TApplication::Restore() {
    if (mainFormOnTaskBar_ && mainForm_ && mainForm_->HandleAllocated()) {
        ShowWindow(mainForm_->Handle(), SW_RESTORE);
    } else if (handle_) {
        if (IsIconic(handle_))
            ShowWindow(handle_, SW_RESTORE);
        if (appShownForMinimize_) {
            // The window was shown only to hold the minimized program: hidden again, as before.
            ShowWindow(handle_, SW_HIDE);
            appShownForMinimize_ = false;
        }
        for (HWND w : hiddenForMinimize_)
            if (IsWindow(w))
                ShowWindow(w, SW_SHOWNA);
        hiddenForMinimize_.clear();
    }
    if (OnRestore)
        OnRestore(this);
}

// The active form is preferred, then the main form. Only a visible window is brought forward.
void TApplication::BringToFront() {
    TCustomForm* form = FindScreen() ? FindScreen()->ActiveForm() : nullptr;
    if (!form)
        form = mainForm_;
    if (form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
        SetForegroundWindow(form->Handle());
}

// Must be called inside a catch block, because it reads the exception in flight. The depth allows
// one nested report: the first report runs at depth 0, a failure inside it is reported at depth 1,
// and a failure at that level is dropped.
void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr ep = std::current_exception();
    if (!ep || reportDepth_ > 1)
        return;  // nothing to report, or the report itself keeps failing
    ReportCaught("TApplication::HandleException");
    ++reportDepth_;
    try {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        } catch (...) {
            Exception e(L"Unknown exception");
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        }
    } catch (...) {
        // An exception thrown by OnException or by the message box ends here, so the depth is
        // always decreased.
        ReportCaught("TApplication::HandleException: the report itself");
    }
    --reportDepth_;
}

void TApplication::ShowException(const std::exception& E) {
    std::wstring text = ExceptionText(E);
    // A full stop is added when the last character sorts above '.'. "File not found" becomes "File
    // not found.", while "Done!" and "Saved." stay as they are.
    if (!text.empty() && text.back() > L'.')
        text += L'.';
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::wstring& Text, const std::wstring& Caption, UINT Flags) {
    // The box is owned by the active window so it stays above it. The application window is used
    // when no window is active.
    HWND owner = GetActiveWindow();
    if (!owner)
        owner = handle_;
    return ::MessageBoxW(owner, Text.c_str(), Caption.c_str(), Flags);
}

// OnShortCut is asked first. The main form's shortcuts apply only when another form is active and
// the main form is enabled, which it is not during a modal loop.
bool TApplication::IsShortCut(TWMKey& Message) {
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    if (handled)
        return true;
    TCustomForm* active = FindScreen() ? FindScreen()->ActiveForm() : nullptr;
    if (mainForm_ && active != mainForm_ && mainForm_->HandleAllocated() && IsWindowEnabled(mainForm_->Handle()))
        return mainForm_->IsShortCut(Message);
    return false;
}

// Tracks mouse enter and leave by polling the cursor position on each idle pass.
void TApplication::DoMouseIdle() {
    POINT p;
    if (!GetCursorPos(&p))
        return;
    TControl* target = FindDragTarget({static_cast<int>(p.x), static_cast<int>(p.y)}, true);
    if (target == mouseControl_)
        return;
    TControl* old = mouseControl_;
    mouseControl_ = target;
    if (old)
        old->Perform(CM_MOUSELEAVE);
    // The leave handler may have freed the new control (ControlDestroyed clears mouseControl_ then).
    if (target && mouseControl_ == target)
        target->Perform(CM_MOUSEENTER);
    // The hint follows the control now under the mouse, which may be null.
    HintMouseMessage(mouseControl_);
}

// Drops references to a freed control, so DoMouseIdle and the hint never send messages to it.
void TApplication::ControlDestroyed(TControl* Control) {
    if (mouseControl_ == Control)
        mouseControl_ = nullptr;
    HintControlDestroyed(Control);
}

// ---- TScreen --------------------------------------------------------------------------------------------------------
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

// An out-of-range index raises the list index error.
TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount())
        RaiseListIndexError(Index);
    return forms_[static_cast<size_t>(Index)];
}

// Registering a form twice changes nothing.
void TScreen::AddForm(TCustomForm* Form) {
    if (std::find(forms_.begin(), forms_.end(), Form) != forms_.end())
        return;
    // Never activated forms follow the activated ones in order of creation: the end of the list is theirs.
    forms_.push_back(Form);
}

// Removing the active form clears the active form and control and raises OnActiveFormChange. An
// unknown form changes nothing.
void TScreen::RemoveForm(TCustomForm* Form) {
    auto it = std::find(forms_.begin(), forms_.end(), Form);
    if (it == forms_.end())
        return;
    forms_.erase(it);
    if (activeForm_ == Form) {
        activeForm_ = nullptr;
        activeControl_ = nullptr;
        if (OnActiveFormChange)
            OnActiveFormChange(this);
    }
}

// Moves the form to the front of the list, so the forms run in order of most recent activation.
// The events fire only for real changes. Unregistered forms are ignored.
void TScreen::SetFocusedForm(TCustomForm* Form, TWinControl* Control) {
    auto it = std::find(forms_.begin(), forms_.end(), Form);
    if (it == forms_.end())
        return;
    forms_.erase(it);
    forms_.insert(forms_.begin(), Form);
    const bool formChanged = activeForm_ != Form;
    const bool controlChanged = activeControl_ != Control;
    activeForm_ = Form;
    activeControl_ = Control;
    if (formChanged && OnActiveFormChange)
        OnActiveFormChange(this);
    if (controlChanged && OnActiveControlChange)
        OnActiveControlChange(this);
}

// A cursor other than crDefault is set at once.
void TScreen::SetCursor(TCursor Value) {
    if (cursor_ == Value)
        return;
    cursor_ = Value;
    if (Value != crDefault) {
        ::SetCursor(Cursors(Value));
    } else {
        // Let the window under the mouse choose its cursor again.
        POINT p;
        if (GetCursorPos(&p))
            SetCursorPos(p.x, p.y);
    }
}

// Values with no case below get the arrow. crNone gives a null cursor, which hides the pointer
// when set.
HCURSOR TScreen::Cursors(TCursor Value) const {
    const wchar_t* id = IDC_ARROW;
    switch (Value) {
        case crNone:
            return nullptr;
        case crCross:
            id = IDC_CROSS;
            break;
        case crIBeam:
            id = IDC_IBEAM;
            break;
        case crSizeNESW:
            id = IDC_SIZENESW;
            break;
        case crSizeNS:
            id = IDC_SIZENS;
            break;
        case crSizeNWSE:
            id = IDC_SIZENWSE;
            break;
        case crSizeWE:
            id = IDC_SIZEWE;
            break;
        case crUpArrow:
            id = IDC_UPARROW;
            break;
        case crHourGlass:
            id = IDC_WAIT;
            break;
        case crNo:
        case crNoDrop:
            id = IDC_NO;
            break;
        case crAppStart:
            id = IDC_APPSTARTING;
            break;
        case crHelp:
            id = IDC_HELP;
            break;
        case crHandPoint:
            id = IDC_HAND;
            break;
        case crSizeAll:
            id = IDC_SIZEALL;
            break;
        default:
            break;
    }
    return SystemCursor(id);
}

// Size of the primary monitor.
int TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

TRect TScreen::DesktopRect() const {
    return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// Work area of the primary monitor, without the taskbar.
TRect TScreen::WorkAreaRect() const {
    RECT r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return ToTRect(r);
}

// Vertical logical DPI of the screen DC, or 96 when no DC can be had.
int TScreen::PixelsPerInch() const {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(nullptr, dc);
    return dpi;
}
