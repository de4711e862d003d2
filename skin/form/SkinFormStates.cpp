// The skinned form's window states. The frame draws its own caption buttons, so it carries out what they ask itself:
// a maximised form is a normal window sized to its monitor's work area, a minimised form other than the main one is
// a caption-only frame parked along the bottom of the work area, a rolled-up form keeps only its caption bar, and
// minimising to the tray goes through the linked tray icon. Also here: the caption double click, the tray menu, the
// caption buttons' hints and the container's notices about resource strings, the skinnable frame and the layered
// borders.
#include <algorithm>

#include "classlib/Menus.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/system/SystemFunctions.h"
#include "skin/tray/TrayIcon.h"

bool TbsSkinForm::IsMainForm() const {
    return Application->MainForm() == FForm;
}

// ---- Setting the state --------------------------------------------------------------------------------------------

void TbsSkinForm::SetWindowState(TWindowState Value) {
    // The requested state is kept in FWindowStateInit; while the component is loading nothing else
    // happens. Afterwards it takes FWindowState, which stays at its old value when a minimise is
    // carried out by the application or the class library.
    FWindowStateInit = Value;
    if (ComponentState().Contains(csLoading))
        return;
    SetWindowStateTemp(Value);
    FWindowStateInit = FWindowState;
}

void TbsSkinForm::SetWindowStateTemp(TWindowState Value) {
    // A form that is not skinnable keeps the class library's own window states.
    if (!FSkinnableForm) {
        FForm->SetWindowState(Value);
        return;
    }
    if (Value == FWindowState)
        return;
    const TWindowState old = FWindowState;
    // The application (or the class library) minimises these: the frame's own state stays.
    const bool elsewhere = Value == wsMinimized && (IsMainForm() || MinimizeDefault || MinimizeApplication);
    // For those minimises FWindowState is left as it was, so the frame still reports its previous
    // state and no MDI notice is sent.
    if (!elsewhere)
        FWindowState = Value;
    // The grip would resize a maximised form: it shows only outside that state.
    if (auto* bar = dynamic_cast<IbsSizeGripBar*>(FStatusBar); bar && bar->SizeGrip() && !elsewhere &&
                                                              (Value == wsMaximized || old == wsMaximized))
        bar->SetShowGrip(Value != wsMaximized);
    switch (Value) {
        case wsNormal:
            // Leaving the maximised state unrolls the form only when the roll-up happened while
            // maximised. For example, maximise, roll up and restore gives an unrolled normal form,
            // while roll up, maximise and restore leaves it rolled up.
            if (old == wsMaximized && FRollUpState && !FRollUpBeforeMaximize)
                SetRollUpState(false);
            FRollUpBeforeMaximize = false;
            DoNormalize();
            break;
        case wsMinimized:
            DoMinimize();
            break;
        case wsMaximized:
            // Remembers whether the form was already rolled up, so the restore in the wsNormal
            // case knows whether to unroll it.
            FRollUpBeforeMaximize = FRollUpState;
            DoMaximize();
            break;
    }
    if (IsMDIChildForm() && !elsewhere)
        MDIChildStateChanged(old, Value);
}

// An MDI child tells the main form; a maximised child has no frame, so the frame changes with that state.
void TbsSkinForm::MDIChildStateChanged(TWindowState Old, TWindowState Value) {
    if (Old == wsMaximized || Value == wsMaximized) {
        // SWP_FRAMECHANGED makes Windows recompute the non-client area, the region is rebuilt for
        // the new frame and the repaint covers the frame and all children.
        SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CreateNewRegion(true);
        RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    switch (Value) {
        case wsMaximized:
            SendToMain(WM_MDIMAXIMIZEALL);
            // The child that asked stays the active one on top of the others.
            if (IsWindowVisible(FForm->Handle()))
                if (TCustomForm* main = MDIMainForm())
                    SendMessageW(main->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(FForm->Handle()), 0);
            break;
        case wsNormal:
            if (Old == wsMaximized)
                SendToMain(WM_MDIRESTOREALL);
            break;
        case wsMinimized:
            // A minimised child asks the main form to restore every other child, leaving this one
            // alone.
            SendToMain(WM_MDIRESTOREALLEXCEPT, reinterpret_cast<WPARAM>(FForm->Handle()));
            break;
    }
    // Sent on every change out of the maximised state, in addition to the restore-all notice that
    // wsNormal sends.
    if (Old == wsMaximized && Value != wsMaximized)
        SendToMain(WM_MDICHILDRESTORED);
}

// There are three routes. The main form, or any form with MinimizeApplication, minimises the
// application, hiding a visible border layer first when the main form is on the task bar.
// MinimizeDefault hands the state to the class library. Otherwise the form is parked as a
// caption-sized frame.
void TbsSkinForm::DoMinimize() {
    if (OnMinimize)
        OnMinimize(this);
    if (IsMainForm() || MinimizeApplication) {
        if (Application->MainFormOnTaskBar() && FBorderLayer->Visible())
            FBorderLayer->Hide();
        Application->Minimize();
        return;
    }
    if (MinimizeDefault) {
        FForm->SetWindowState(wsMinimized);
        return;
    }
    // OldBoundsRect is only filled when empty, so minimising a maximised form keeps the normal
    // bounds saved at the maximise; DoNormalize clears it again.
    if (IsNullRect(OldBoundsRect))
        OldBoundsRect = FForm->BoundsRect();
    TPoint p = GetMinimizeCoord();
    // With a full border the parked frame is moved right by the layer's left size and up by its
    // bottom size plus the roll-up height, so the layer's parts are taken into account.
    if (FullBorderShown()) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        p.X += s.LeftSize;
        p.Y -= s.BottomSize + FBorderLayer->Geom().RollUpFormHeight - 10;
    }
    // The minimum width and height leave only the caption bar.
    FForm->SetBounds(p.X, p.Y, GetMinWidth(), GetMinHeight());
    UpDateFormNC();
}

TPoint TbsSkinForm::GetMinimizeCoord() {
    // Slots start at the bottom left of the work area and fill to the right, then row by row
    // upwards. A slot counts as taken only when another visible, non-main skinned form is
    // minimised at exactly that corner.
    const int w = GetMinWidth(), h = GetMinHeight();
    const TRect A = FormWorkArea(true);
    TPoint p{A.Left, A.Bottom - h};
    auto occupied = [&](TPoint at) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (f == FForm || f == Application->MainForm() || !f->HandleAllocated() || !IsWindowVisible(f->Handle()))
                continue;
            TbsSkinForm* other = GetSkinFormComponent(f);
            if (other && other->FWindowState == wsMinimized && f->Left() == at.X && f->Top() == at.Y)
                return true;
        }
        return false;
    };
    // Every step passes one parked form: more steps than forms cannot find anything new.
    for (int guard = Screen->FormCount() + 1; guard > 0 && occupied(p); --guard) {
        p.X += w;
        // With a work area from 0 to 1000 and w = 200, the slots are X = 0, 200, …, 800 (800 + 200
        // is not past 1000). The next step to 1000 wraps to X = 0 one row higher.
        if (p.X + w > A.Right) {
            p.X = A.Left;
            p.Y -= h;
            // When no row is left above the top, the first slot is used even if another form is
            // parked there.
            if (p.Y < A.Top) {
                p.Y = A.Bottom - h;
                break;
            }
        }
    }
    return p;
}

TRect TbsSkinForm::MaximizedRect() {
    // An MDI child fills the MDI client area; its rect starts at 0,0 because child coordinates are
    // relative to that client.
    if (IsMDIChildForm()) {
        TRect A;
        GetMDIWorkArea(A);
        return TRect{0, 0, A.Width(), A.Height()};
    }
    // This uses the form's own monitor, or the primary one before a handle exists.
    TRect R = FForm->HandleAllocated() ? GetMonitorWorkArea(FForm->Handle(), !MaximizeOnFullScreen)
                                       : GetPrimaryMonitorWorkArea(!MaximizeOnFullScreen);
    if (!MaximizeOnFullScreen) {
        // A work area as large as the primary screen (no task bar): one pixel short on every side, so that a task
        // bar that hides itself can still be reached.
        const TRect whole =
            FForm->HandleAllocated() ? GetMonitorWorkArea(FForm->Handle(), false) : GetPrimaryMonitorWorkArea(false);
        const TRect primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // R shrinks only when it equals the area fetched with false and that area is exactly the
        // primary screen. For example, 0,0,1920,1080 becomes 1,1,1919,1079.
        if (R == whole && whole == primary)
            R.Inflate(-1, -1);
    }
    return R;
}

void TbsSkinForm::DoMaximize() {
    if (IsNullRect(OldBoundsRect))
        OldBoundsRect = FForm->BoundsRect();
    TRect R = MaximizedRect();
    // The layer's parts lie outside the form, so the form shrinks by them to keep the whole border
    // inside R. For example, R = 0,0,1920,1040 with all sizes 8 gives 8,8,1912,1032.
    if (FullBorderAvailable() && FBorderLayer->HasData()) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        R = TRect{R.Left + s.LeftSize, R.Top + s.TopSize, R.Right - s.RightSize, R.Bottom - s.BottomSize};
    }
    FForm->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    UpDateFormNC();
    if (OnMaximize)
        OnMaximize(this);
    // A border layer that is not a full border is not shown around a maximised form.
    if (FBorderLayer->Visible() && !FBorderLayer->FullBorder())
        FBorderLayer->Hide();
}

void TbsSkinForm::DoNormalize() {
    // After a restore no roll-up counts as made while maximised.
    MaxRollUpState = false;
    // The first restore after showing places the saved bounds through GetPositionInMonitor. Later
    // restores put them back unchanged, and with no saved bounds the form stays where it is.
    if (FStartShow && !IsNullRect(OldBoundsRect)) {
        FStartShow = false;
        const TPoint p = GetPositionInMonitor(OldBoundsRect.Left, OldBoundsRect.Top, OldBoundsRect.Width(),
                                              OldBoundsRect.Height());
        FForm->SetBounds(p.X, p.Y, OldBoundsRect.Width(), OldBoundsRect.Height());
    } else if (!IsNullRect(OldBoundsRect)) {
        FForm->SetBoundsRect(OldBoundsRect);
    }
    // Cleared so that the next maximise or park records fresh normal bounds.
    OldBoundsRect = TRect{};
    UpDateFormNC();
    if (FForm->HandleAllocated())
        FForm->Invalidate();
    // The border layer is shown again only for a visible form that may have one and does not yet
    // show it.
    if (CanShowBorderLayer() && !FBorderLayer->Visible() && FForm->HandleAllocated() &&
        IsWindowVisible(FForm->Handle())) {
        FBorderLayer->SetActive(FFormActive, false);
        FBorderLayer->ShowWithForm();
    }
    if (OnRestore)
        OnRestore(this);
}

TRect TbsSkinForm::GetNormalBoundsRect() {
    // While the form is maximised or parked this gives the saved normal bounds, otherwise the
    // current ones.
    return IsNullRect(OldBoundsRect) ? FForm->BoundsRect() : OldBoundsRect;
}

// ---- Roll-up --------------------------------------------------------------------------------------------------------

void TbsSkinForm::SetRollUpState(bool Value) {
    // This is ignored without the roll-up border icon and while the form is minimised.
    if (!FBorderIcons.Contains(TbsBorderIcon::biRollUp) || FormMinimized())
        return;
    // Rolled up before a maximise: only the restore rolls it down.
    if (FRollUpState && FWindowState == wsMaximized && !MaxRollUpState)
        return;
    if (Value == FRollUpState)
        return;
    // MaxRollUpState records a roll-up made while maximised. The check above uses it to allow
    // rolling down during the maximised state, and CaptionDblClick uses it to toggle instead of
    // restoring.
    if (FWindowState == wsMaximized)
        MaxRollUpState = Value;
    FRollUpState = Value;
    if (Value) {
        // The full height is saved before the collapse; RestoreRollUpForm and RealHeight use it.
        OldHeight = FForm->Height();
        CreateRollUpForm();
    } else {
        RestoreRollUpForm();
    }
    UpDateFormNC();
    if (OnChangeRollUpState)
        OnChangeRollUpState(this);
}

void TbsSkinForm::CreateRollUpForm() {
    const int h = GetMinHeight();
    // With a full border and the form already at the caption height, it is first set one pixel
    // taller so that the second call really changes the height; OldHeight then records that taller
    // value.
    if (FullBorderShown() && FForm->Height() == h) {
        FForm->SetHeight(h + 1);
        OldHeight = h + 1;
    }
    FForm->SetHeight(h);
}

void TbsSkinForm::RestoreRollUpForm() {
    // A positive ClientHeight field takes precedence over the saved whole height.
    if (ClientHeight > 0)
        FForm->SetClientHeight(ClientHeight);
    else
        FForm->SetHeight(OldHeight);
}

int TbsSkinForm::RealHeight() {
    return FRollUpState ? OldHeight : FForm->Height();
}

void TbsSkinForm::CaptionDblClick() {
    // The branches are checked in order. A minimised sizeable form is restored. A normal, unrolled
    // one with the maximise icon is maximised. A maximised one that was not rolled up while
    // maximised is restored. Every other case, including any form that is not sizeable, toggles
    // the roll-up.
    const bool sizeable = IsSizeAble();
    if (sizeable && FWindowState == wsMinimized)
        SetWindowState(wsNormal);
    else if (sizeable && FWindowState != wsMaximized && !FRollUpState &&
             FBorderIcons.Contains(TbsBorderIcon::biMaximize))
        SetWindowState(wsMaximized);
    else if (sizeable && FWindowState == wsMaximized && !MaxRollUpState)
        SetWindowState(wsNormal);
    else
        SetRollUpState(!FRollUpState);
    // This runs after every branch, setting the captured caption object to -1.
    MouseCaptureObject = -1;
}

// ---- Tray -----------------------------------------------------------------------------------------------------------

void TbsSkinForm::CreateSysTrayMenu() {
    // The menu is owned by this component and holds Restore, a separator and Close. Close shows
    // Ctrl+F4 for an MDI child and Alt+F4 otherwise.
    FSysTrayMenu = new TbsSkinPopupMenu(this);
    FSysTrayMenu->SetComponentForm(FForm);
    TMenuItem* root = FSysTrayMenu->Items();
    auto add = [&](const wchar_t* name, const wchar_t* text, TNotifyEvent click) {
        auto* item = new TMenuItem(FSysTrayMenu);
        item->SetName(name);
        item->SetCaption(text);
        item->OnClick = std::move(click);
        root->Add(item);
        return item;
    };
    add(L"TRAY_SKF_RESTORE", L"&Restore", [this](TObject*) { RestoreFromTray(); });
    // A caption of "-" makes the item a separator.
    add(L"", L"-", nullptr);
    TMenuItem* close = add(L"TRAY_SKF_CLOSE", L"&Close", [this](TObject*) { FForm->Close(); });
    close->SetShortCut(TextToShortCut(FForm->FormStyle() == fsMDIChild ? L"Ctrl+F4" : L"Alt+F4"));
}

void TbsSkinForm::SetTrayIcon(TbsTrayIcon* Value) {
    if (FTrayIcon == Value)
        return;
    // The free notification moves from the old icon to the new one, so this component hears when
    // the linked icon is destroyed.
    if (FTrayIcon)
        FTrayIcon->RemoveFreeNotification(this);
    FTrayIcon = Value;
    if (!Value)
        return;
    Value->FreeNotification(this);
    if (!AlwaysShowInTray)
        Value->SetIconVisible(false);
    // Minimise-to-tray starts switched off; only MinimizeToTray switches it on.
    Value->SetMinimizeToTray(false);
    // The menu and the double click are set only when the icon has none, so handlers assigned by
    // the user stay.
    if (!Value->PopupMenu())
        Value->SetPopupMenu(FSysTrayMenu);
    if (!Value->OnDblClick)
        Value->OnDblClick = [this](TObject*) { RestoreFromTray(); };
}

void TbsSkinForm::MinimizeToTray() {
    if (!FTrayIcon)
        return;
    // The tray flag is set before the application minimises.
    FTrayIcon->SetMinimizeToTray(true);
    Application->Minimize();
    if (OnMinimizeToTray)
        OnMinimizeToTray(this);
}

void TbsSkinForm::RestoreFromTray() {
    if (!FTrayIcon)
        return;
    // The flag is cleared, the main form is shown and the application is restored. The icon is
    // hidden again unless AlwaysShowInTray is set.
    FTrayIcon->SetMinimizeToTray(false);
    FTrayIcon->ShowMainForm();
    Application->Restore();
    if (!AlwaysShowInTray)
        FTrayIcon->SetIconVisible(false);
    if (OnRestoreFromTray)
        OnRestoreFromTray(this);
}

// ---- Hints of the caption buttons -------------------------------------------------------------------------------

void TbsSkinForm::CheckObjectsHint() {
    // This needs both UseDefaultObjectHint and skin data. Without resource string data every hint
    // takes the English default in the table.
    if (!UseDefaultObjectHint || !FSD)
        return;
    static const struct {
        TbsStdCommand Command;
        const wchar_t* Key;
        const wchar_t* Text;
    } kHints[] = {{cmClose, L"CLOSEBUTTON_HINT", L"Close"},
                  {cmMaximize, L"MAXBUTTON_HINT", L"Maximize"},
                  {cmMinimize, L"MINBUTTON_HINT", L"Minimize"},
                  {cmSysMenu, L"MENUBUTTON_HINT", L"System menu"},
                  {cmRollUp, L"ROLLUPBUTTON_HINT", L"Roll Up"},
                  {cmMinimizeToTray, L"TRAYBUTTON_HINT", L"Minimize to Tray"}};
    TbsResourceStrData* strings = FSD->ResourceStrData();
    auto text = [strings](const wchar_t* key, const wchar_t* def) {
        return strings ? strings->GetResStr(key) : std::wstring(def);
    };
    // Standard and animated buttons take the hint of their command (a button without one keeps its own).
    auto fill = [&](TbsStdCommand command, std::wstring& hint, std::wstring& tempHint, std::wstring& restoreHint) {
        for (const auto& h : kHints) {
            if (h.Command == command)
                hint = text(h.Key, h.Text);
        }
        // Even a button whose command is not in the table gets its temporary hint copied from its
        // current hint and a restore hint.
        tempHint = hint;
        restoreHint = text(L"RESTORE_HINT", L"Restore");
    };
    for (auto& object : ObjectList) {
        if (auto* button = dynamic_cast<TbsSkinStdButtonObject*>(object.get()))
            fill(button->Command, button->Hint, button->FTempHint, button->RestoreHint);
        else if (auto* animate = dynamic_cast<TbsSkinAnimateObject*>(object.get()))
            fill(animate->Command, animate->Hint, animate->FTempHint, animate->RestoreHint);
    }
}

std::wstring TbsSkinForm::ObjectHint(const std::wstring& AIDName, bool Restore) const {
    // The first object with a matching IDName decides. A restore hint exists only on standard and
    // animated buttons, other objects give an empty string, and no match also gives an empty
    // string.
    for (const auto& object : ObjectList) {
        if (object->IDName != AIDName)
            continue;
        if (!Restore)
            return object->Hint;
        if (auto* button = dynamic_cast<const TbsSkinStdButtonObject*>(object.get()))
            return button->RestoreHint;
        if (auto* animate = dynamic_cast<const TbsSkinAnimateObject*>(object.get()))
            return animate->RestoreHint;
        return std::wstring();
    }
    return std::wstring();
}

// ---- The window procedure's share ----------------------------------------------------------------------------------

bool TbsSkinForm::StatesFirst(TMessage& m) {
    // Every case returns false.
    switch (m.Msg) {
        case WM_CHANGERESOURCESTRDATA:
            CheckObjectsHint();
            return false;
        case WM_CHANGESKINNABLEFORM:
            // This reacts only to the skin data that sent the notice, and never for an MDI child.
            if (FSD && reinterpret_cast<TbsSkinData*>(m.WParam) == FSD && FForm->FormStyle() != fsMDIChild)
                SetSkinnableForm(FSD->SkinnableForm());
            return false;
        case WM_CHANGESHOWLAYEREDBORDERS: {
            if (!FSD || reinterpret_cast<TbsSkinData*>(m.WParam) != FSD)
                return false;
            // The bounds are saved before the layer changes. Afterwards CorrectFormBounds is told
            // whether a full border is now shown. DWM animation is off while the layer is shown
            // and turned back on when it is hidden.
            SaveBoundsForBorder();
            const bool visible = FForm->HandleAllocated() && IsWindowVisible(FForm->Handle());
            const bool wasFull = FBorderLayer->FullBorder();
            if (CanShowBorderLayer() && visible && !FBorderLayer->Visible()) {
                SwitchDWMAnimationOff();
                FBorderLayer->SetActive(FFormActive, false);
                FBorderLayer->ShowWithForm();
                CorrectFormBounds(FullBorderShown());
            } else if (!CanShowBorderLayer() && FBorderLayer->Visible()) {
                FBorderLayer->Hide();
                CorrectFormBounds(FullBorderShown());
                SwitchDWMAnimationBackOn();
            }
            // A full border changes what the form's own window is: the frame is built again.
            if (wasFull || FBorderLayer->FullBorder())
                ChangeSkinData();
            return false;
        }
        case WM_CHANGEAEROBLURENABLED:
            // Hiding and showing again builds the visible layer anew after the blur setting
            // changes.
            if (FBorderLayer->Visible() && CanShowBorderLayer()) {
                FBorderLayer->Hide();
                FBorderLayer->ShowWithForm();
            }
            return false;
        case WM_TRAYSHOWMAINFORM:
            // Only the form carrying kTrayFormTag acts, and clearing the tag afterwards makes this
            // happen once per notice. Layer windows are skipped when stay-on-top forms are raised.
            if (FForm->Tag() == kTrayFormTag) {
                if (CanShowBorderLayer()) {
                    if (TCustomForm* main = Application->MainForm(); main && main->HandleAllocated())
                        SetForegroundWindow(main->Handle());
                    // Stay-on-top forms come back above the main form and its border.
                    for (int i = 0; i < Screen->FormCount(); ++i) {
                        TCustomForm* f = Screen->Forms(i);
                        if (f->FormStyle() == fsStayOnTop && f->HandleAllocated() && IsWindowVisible(f->Handle()) &&
                            !dynamic_cast<TbsFormLayerWindow*>(f))
                            SetForegroundWindow(f->Handle());
                    }
                }
                FForm->SetTag(0);
            }
            return false;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before comparing with
            // SC_RESTORE.
            if ((m.WParam & 0xFFF0) == SC_RESTORE && OnRestore && FSkinnableForm)
                OnRestore(this);
            return false;
        default:
            return false;
    }
}

void TbsSkinForm::StatesAfter(TMessage& m) {
    // This handles only a double click on the caption area of a skinnable form.
    if (!FSkinnableForm)
        return;
    if (m.Msg == WM_NCLBUTTONDBLCLK && m.WParam == HTCAPTION)
        CaptionDblClick();
}
