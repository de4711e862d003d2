// How a skinned form shows and moves: the fade-in when it is shown (per form with AlphaBlend / AlphaBlendAnimation,
// or for every skinned window with the container's AnimationForAllWindows), the fixed alpha of a translucent form,
// centring at the first show, snapping a dragged form to the work area's edges, maximising a form dragged above the
// work area and restoring a maximised one dragged down, switching between the skinned and the native frame, and the
// dimmed or blurred cover of an inactive form's client area.
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormPanels.h"
#include "skin/form/SkinnedControl.h"
#include "skin/paint/AlphaFade.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"
#include "skin/tray/TrayIcon.h"

namespace {

constexpr UINT_PTR kAlphaShowTimer = 1;
// Steps of the fade, and the least time between two of them.
constexpr int kFadeSteps = 15;
constexpr std::uint32_t kFadeStepMs = 5;

// The style is written only when the layered bit actually changes.
void SetLayered(HWND Wnd, bool On) {
    const LONG_PTR ex = GetWindowLongPtrW(Wnd, GWL_EXSTYLE);
    const LONG_PTR want = On ? (ex | WS_EX_LAYERED) : (ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    if (want != ex)
        SetWindowLongPtrW(Wnd, GWL_EXSTYLE, want);
}

}  // namespace

// Layered windows are used only when the system binding for SetLayeredWindowAttributes was
// resolved.
bool TbsSkinForm::LayeredAvailable() const {
    return SystemBindings().SetLayeredWindowAttributes != nullptr;
}

// An MDI child gets its parent's client rectangle in the parent's client coordinates. Without a
// window handle, the primary monitor is used.
TRect TbsSkinForm::FormWorkArea(bool WorkArea) {
    // An MDI child lives in its client window.
    if (IsMDIChildForm()) {
        RECT r{};
        GetClientRect(GetParent(FForm->Handle()), &r);
        return ToTRect(r);
    }
    return FForm->HandleAllocated() ? GetMonitorWorkArea(FForm->Handle(), WorkArea)
                                    : GetPrimaryMonitorWorkArea(WorkArea);
}

// ---- Translucency -------------------------------------------------------------------------------------------------

void TbsSkinForm::SetAlphaBlend(bool Value) {
    // The flag is always stored. It reaches the window only outside loading, with layered support
    // and a handle; otherwise StartAlphaShow and AlphaShowTimer read it at the next show.
    if (Value == FAlphaBlend)
        return;
    FAlphaBlend = Value;
    if (ComponentState().Contains(csLoading) || !LayeredAvailable() || !FForm->HandleAllocated())
        return;
    SetLayered(FForm->Handle(), Value);
    if (Value)
        SetAlphaBlendTransparent(FForm->Handle(), static_cast<std::uint8_t>(FAlphaBlendValue));
}

void TbsSkinForm::SetAlphaBlendValue(int Value) {
    // Clamped to a byte: 300 becomes 255 and -5 becomes 0.
    Value = std::clamp(Value, 0, 255);
    if (Value == FAlphaBlendValue)
        return;
    FAlphaBlendValue = Value;
    if (FAlphaBlend && !ComponentState().Contains(csLoading) && LayeredAvailable() && FForm->HandleAllocated())
        SetAlphaBlendTransparent(FForm->Handle(), static_cast<std::uint8_t>(Value));
}

// ---- The alpha show -----------------------------------------------------------------------------------------------

namespace {
bool AnyAlphaOption(bool AlphaBlend, bool Animation, TbsSkinData* SD) {
    return AlphaBlend || Animation || (SD && SD->AnimationForAllWindows);
}
}  // namespace

// The window is made layered at alpha 0, so it shows invisibly. A 1 ms timer then hands the real
// work to AlphaShowTimer through ShowFirst's WM_TIMER case, and FAlphaShowPending marks that work
// as due.
void TbsSkinForm::StartAlphaShow() {
    const HWND h = FForm->Handle();
    const bool fade = AnyAlphaOption(FAlphaBlend, AlphaBlendAnimation, FSD);
    // Without an alpha option a layered border still comes up together with the form (nothing shows before both
    // are ready).
    const bool borderOnly = !fade && IsVistaOS() && CanShowBorderLayer();
    if (!LayeredAvailable() || (!fade && !borderOnly))
        return;
    SwitchDWMAnimationOff();
    SetLayered(h, true);
    SetAlphaBlendTransparent(h, 0);
    FAlphaShowPending = true;
    SetTimer(h, kAlphaShowTimer, 1, nullptr);
}

// DisableDWMAnimation also records that the switch was made. It is cleared on WM_NCDESTROY, so a
// new window is switched off again.
void TbsSkinForm::SwitchDWMAnimationOff() {
    if (DisableDWMAnimation || !IsVistaOS() || !FForm->HandleAllocated())
        return;
    SetDWMAnimation(FForm->Handle(), false);
    DisableDWMAnimation = true;
}

void TbsSkinForm::SwitchDWMAnimationBackOn() {
    if (!DisableDWMAnimation)
        return;
    DisableDWMAnimation = false;
    if (FForm->HandleAllocated())
        SetDWMAnimation(FForm->Handle(), true);
}

// A one-shot timer, so it is killed first. A pending border layer is shown before any alpha is
// set. Without an alpha option only the layered style is dropped; otherwise the form fades or
// takes its fixed alpha.
void TbsSkinForm::AlphaShowTimer() {
    const HWND h = FForm->Handle();
    KillTimer(h, kAlphaShowTimer);
    if (!FAlphaShowPending)
        return;
    FAlphaShowPending = false;
    const bool allWindows = FSD && FSD->AnimationForAllWindows;
    const bool visible = IsWindowVisible(h) != FALSE || FForm->Tag() == kTrayFormTag;
    if (FBorderShowPending) {
        FBorderShowPending = false;
        if (visible && CanShowBorderLayer() && !FBorderLayer->Visible()) {
            FBorderLayer->SetActive(true, false);
            FBorderLayer->ShowWithForm();
        }
    }
    if (!AnyAlphaOption(FAlphaBlend, AlphaBlendAnimation, FSD)) {
        SetLayered(h, false);
        if (CanShowBorderLayer() && visible) {
            FBorderLayer->SetActive(FFormActive, false);
            FBorderLayer->CheckFormAlpha(255, true);
        }
        return;
    }
    FBorderLayer->SetActive(FFormActive, false);
    // Animation without AlphaBlend fades to 255. With AlphaBlend at value 200, the form fades or
    // is set to 200 and stays layered.
    const int target = ((AlphaBlendAnimation || allWindows) && !FAlphaBlend) ? 255 : FAlphaBlendValue;
    if (AlphaBlendAnimation || allWindows) {
        if (auto* c = dynamic_cast<IbsFadeInControl*>(FForm->ActiveControl()))
            c->StopAnimateForFadeIn();
        // Queued messages, such as paints, run before the fade starts.
        Application->ProcessMessages();
        TAlphaFade fade;
        fade.Target = target;
        fade.Step = AlphaFadeStep(target, kFadeSteps);
        fade.IntervalMs = kFadeStepMs;
        // Each fade step sets the form's alpha and gives the same alpha to a visible border layer,
        // so both fade together.
        RunAlphaFade(fade, FadeClock, [this, h](int a) {
            SetAlphaBlendTransparent(h, static_cast<std::uint8_t>(a));
            if (FBorderLayer->Visible())
                FBorderLayer->CheckFormAlpha(a, true);
        });
        if (FBorderLayer->Visible() && !FBorderLayer->FullBorder())
            FBorderLayer->SetBoundsWithForm();
    } else if (target != 255) {
        SetAlphaBlendTransparent(h, static_cast<std::uint8_t>(FAlphaBlendValue));
        if (FBorderLayer->Visible()) {
            FBorderLayer->CheckFormAlpha(FAlphaBlendValue, true);
            if (!FBorderLayer->FullBorder())
                FBorderLayer->SetBoundsWithForm();
        }
    }
    // A fully opaque result needs no layered style, so it is removed.
    if (target == 255) {
        SetLayered(h, false);
        if (FBorderLayer->Visible())
            FBorderLayer->CheckFormAlpha(255, true);
    }
}

// ---- Placement ----------------------------------------------------------------------------------------------------

TPoint TbsSkinForm::GetPositionInMonitor(int X, int Y, int W, int H) {
    // Centres the W×H rectangle in the work area: a 1920x1040 area at (0,0) and an 800x600 form
    // give (560, 220).
    if (PositionInMonitor == bspDefault)
        return TPoint{X, Y};
    const TRect A = FormWorkArea(PositionInMonitor == bspDesktopCenter);
    return TPoint{A.Left + A.Width() / 2 - W / 2, A.Top + A.Height() / 2 - H / 2};
}

void TbsSkinForm::ApplyPositionInMonitor() {
    if (PositionInMonitor == bspDefault)
        return;
    const TPoint p = GetPositionInMonitor(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
    FForm->SetBounds(p.X, p.Y, FForm->Width(), FForm->Height());
}

// With a shown border layer, AX and AY are the outer position including the border's frame, and
// the form goes inside it. With LeftSize 8 the form's left edge is AX+8.
void TbsSkinForm::Move(int AX, int AY) {
    if (FBorderLayer->Visible() && FBorderLayer->HasData() &&
        (FBorderLayer->FullBorder() || !IsNullRect(FBorderLayer->Geom().BorderRect))) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        FForm->SetBounds(AX + s.LeftSize, AY + s.TopSize, FForm->Width(), FForm->Height());
        return;
    }
    FForm->SetBounds(AX, AY, FForm->Width(), FForm->Height());
}

// The outer size loses the border's sizes: 1000 wide with LeftSize and RightSize of 8 leaves a
// 984-wide form.
void TbsSkinForm::SetBounds(int AX, int AY, int AWidth, int AHeight) {
    if (FBorderLayer->Visible() && FBorderLayer->HasData() &&
        (FBorderLayer->FullBorder() || !IsNullRect(FBorderLayer->Geom().BorderRect))) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        FForm->SetBounds(AX + s.LeftSize, AY + s.TopSize, AWidth - s.LeftSize - s.RightSize,
                         AHeight - s.TopSize - s.BottomSize);
        return;
    }
    FForm->SetBounds(AX, AY, AWidth, AHeight);
}

// Saves the outer rectangle. FOldFullBorder becomes 1 when the full border's frame is included and
// 0 when it is not; -1 means nothing was saved.
void TbsSkinForm::SaveBoundsForBorder() {
    TRect b = FForm->BoundsRect();
    if (FullBorderShown()) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        b = TRect{b.Left - s.LeftSize, b.Top - s.TopSize, b.Right + s.RightSize, b.Bottom + s.BottomSize};
        FOldFullBorder = 1;
    } else {
        FOldFullBorder = 0;
    }
    FOldFormBounds = b;
}

// FullBorder: the form has (or is about to show) a full layered border, whose frame lies outside the form.
void TbsSkinForm::CorrectFormBounds(bool FullBorder) {
    if (FOldFullBorder == -1)
        return;
    const TRect& b = FOldFormBounds;
    // With a full border, the saved outer rectangle is shrunk by the border's sizes. If the last
    // save had a full border and there is none now, the form takes the whole saved rectangle,
    // using its minimum height while rolled up. A save without a full border followed by no full
    // border changes nothing.
    if (FullBorder) {
        const TbsLayerSizes& s = FBorderLayer->Sizes();
        FForm->SetBounds(b.Left + s.LeftSize, b.Top + s.TopSize, b.Width() - s.LeftSize - s.RightSize,
                         b.Height() - s.TopSize - s.BottomSize);
    } else if (FOldFullBorder == 1) {
        FForm->SetBounds(b.Left, b.Top, b.Width(), FRollUpState ? GetMinHeight() : b.Height());
    }
}

// ---- Docking and dragging -----------------------------------------------------------------------------------------

void TbsSkinForm::DoMagnetic(int& ALeft, int& ATop, int AWidth, int AHeight) {
    // The work area's edges are matched against the outer rectangle. Right and bottom are tried
    // only when left or top did not snap, so opposite edges never both hold the form.
    const TRect A = FormWorkArea(true);
    const int m = MagneticSize;
    TbsLayerSizes s;
    if (FBorderLayer->Visible() && FBorderLayer->HasData() && !IsNullRect(FBorderLayer->Geom().BorderRect))
        s = FBorderLayer->Sizes();
    // The outer rectangle (with the border's frame) is what touches the edges.
    int L = ALeft - s.LeftSize, T = ATop - s.TopSize;
    const int W = AWidth + s.LeftSize + s.RightSize, H = AHeight + s.TopSize + s.BottomSize;
    POINT c{};
    GetCursorPos(&c);
    // One edge: Pos is moved onto Edge when near; once snapped, the form stays until the cursor has moved more than
    // m from where the snap happened, and then follows the cursor again.
    auto edge = [m](int& Pos, int Edge, bool& Flag, int Cursor, int& Recorded) {
        // With m 10, Edge 0 and Pos 7, the form snaps to 0 and records cursor x 500. At cursor 505
        // it stays at 0; at cursor 515 the distance 15 exceeds m and Pos becomes 15.
        const bool nearEdge = std::abs(Pos - Edge) < m;
        if (nearEdge && !Flag) {
            Pos = Edge;
            Recorded = Cursor;
        } else if (Flag) {
            Pos = std::abs(Cursor - Recorded) > m ? Edge + Cursor - Recorded : Edge;
        }
        Flag = nearEdge;
    };
    edge(L, A.Left, HMagnetized, c.x, FOnMouseDownCoord.X);
    edge(T, A.Top, VMagnetized, c.y, FOnMouseDownCoord.Y);
    if (!HMagnetized) {
        int right = L + W;
        edge(right, A.Right, HMagnetized2, c.x, FOnMouseDownCoord.X);
        L = right - W;
    }
    if (!VMagnetized) {
        int bottom = T + H;
        edge(bottom, A.Bottom, VMagnetized2, c.y, FOnMouseDownCoord.Y);
        T = bottom - H;
    }
    // Converts the outer rectangle back to the form's own position.
    ALeft = L + s.LeftSize;
    ATop = T + s.TopSize;
}

// ---- The native frame -----------------------------------------------------------------------------------------------

void TbsSkinForm::LoadBorderIcons() {
    // The system menu is always on. Minimise and maximise are copied from the skin's icons, and
    // any other icon is dropped.
    TBorderIcons icons;
    icons.Include(biSystemMenu);
    if (FBorderIcons.Contains(TbsBorderIcon::biMinimize))
        icons.Include(biMinimize);
    if (FBorderIcons.Contains(TbsBorderIcon::biMaximize))
        icons.Include(biMaximize);
    FForm->SetBorderIcons(icons);
}

// The skinned frame and the native form keep their maximised state separately. A maximised form is
// therefore hidden and made normal before the switch, then maximised again in the new mode, and
// shown only if it was visible before.
void TbsSkinForm::SetSkinnableForm(bool Value) {
    FFormActive = FForm->HandleAllocated() && GetActiveWindow() == FForm->Handle();
    const bool visible = FForm->HandleAllocated() && IsWindowVisible(FForm->Handle());
    bool wasMaximized = false;
    if (FSkinnableForm && FWindowState == wsMaximized) {
        wasMaximized = true;
        FForm->Hide();
        SetWindowState(wsNormal);
    } else if (!FSkinnableForm && FForm->WindowState() == wsMaximized) {
        wasMaximized = true;
        FForm->SetWindowState(wsNormal);
        FForm->Hide();
    }
    FSkinnableForm = Value;
    ChangeSkinData();
    UpDateSkinControls(nullptr, FForm);
    // Vista and later keep the frame they drew once: the native frame needs a new window.
    if (!Value && IsVistaOS() && FForm->HandleAllocated())
        FForm->RecreateWnd();
    if (wasMaximized) {
        if (Value)
            SetWindowState(wsMaximized);
        else
            FForm->SetWindowState(wsMaximized);
        if (visible)
            FForm->Show();
    }
}

void TbsSkinForm::SetUseRibbon(bool Value) {
    // Turning the ribbon on also turns the skinned frame off; turning it off leaves the frame as
    // it is.
    FUseRibbon = Value;
    if (Value)
        SetSkinnableForm(false);
}

// CS_DROPSHADOW is a class style, so it changes every window of the form's class. The form is
// hidden and shown again around the change when asked and visible. FHaveShadow is stored even
// without a handle.
void TbsSkinForm::EnableShadow(bool AShowShadow, bool AHideFormBefore) {
    if (!LayeredAvailable() || AShowShadow == FHaveShadow)
        return;
    FHaveShadow = AShowShadow;
    if (!FForm->HandleAllocated())
        return;
    const HWND h = FForm->Handle();
    const bool hide = AHideFormBefore && IsWindowVisible(h);
    if (hide)
        ShowWindow(h, SW_HIDE);
    const ULONG_PTR style = GetClassLongPtrW(h, GCL_STYLE);
    SetClassLongPtrW(h, GCL_STYLE,
                     AShowShadow ? (style | CS_DROPSHADOW) : (style & ~static_cast<ULONG_PTR>(CS_DROPSHADOW)));
    if (hide)
        ShowWindow(h, SW_SHOW);
}

void TbsSkinForm::SetFormStyle(TFormStyle FS) {
    // Only fsNormal and fsStayOnTop are accepted; other styles are ignored.
    if (FS != fsNormal && FS != fsStayOnTop)
        return;
    FForm->SetFormStyle(FS);
    UpDateSkinControls(nullptr, FForm);
}

void TbsSkinForm::SetFormBorderStyle(TBorderStyle BS) {
    FForm->SetBorderStyle(BS);
    UpDateSkinControls(nullptr, FForm);
}

// ---- The inactive cover -------------------------------------------------------------------------------------------

void TbsSkinForm::ShowClientInActiveEffect() {
    // Any earlier cover is removed first. FClientInActiveDraw is true only while the new panel
    // takes its snapshot.
    HideClientInActiveEffect();
    FClientInActiveDraw = true;
    FInActivePanel = new TbsClientInActivePanel(this);
    FInActivePanel->ShowPanel(FForm, ClientInActiveEffectType);
    FClientInActiveDraw = false;
}

void TbsSkinForm::HideClientInActiveEffect() {
    if (!FInActivePanel)
        return;
    FInActivePanel->HidePanel();
    delete FInActivePanel;
    FInActivePanel = nullptr;
}

// ---- The window procedure's share ----------------------------------------------------------------------------------

bool TbsSkinForm::ShowFirst(TMessage& m) {
    // Returns true only for the alpha-show timer, whose message is then consumed; every other
    // message goes on to normal handling.
    switch (m.Msg) {
        case WM_CREATE:
            // The frame is known now, before the form places itself for its first show.
            ApplyClientSize();
            return false;
        case WM_NCDESTROY:
            // A window made again starts with its transitions on.
            DisableDWMAnimation = false;
            return false;
        case WM_SHOWWINDOW:
            if (!m.WParam)
                return false;
            // The first-show flag is cleared in default placement. Otherwise centring waits for
            // the first show in the normal state, so a form first shown maximised is centred at a
            // later normal show.
            if (FStartShow && PositionInMonitor == bspDefault)
                FStartShow = false;
            if (FStartShow && FWindowState == wsNormal) {
                FStartShow = false;
                ApplyPositionInMonitor();
            }
            // With AnimationForAllWindows, an alpha value of 0 becomes 255 so that a form using
            // AlphaBlend does not stay invisible.
            if (FSD && FSD->AnimationForAllWindows && FAlphaBlendValue == 0)
                FAlphaBlendValue = 255;
            StartAlphaShow();
            return false;
        case WM_TIMER:
            if (m.WParam != kAlphaShowTimer)
                return false;
            AlphaShowTimer();
            m.Result = 0;
            return true;
        case WM_WINDOWPOSCHANGED: {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
            // The last top edge the form was moved to; ShowAfter compares it with the work area
            // when the move loop ends.
            if (!(wp->flags & SWP_NOMOVE))
                FOldFormTop = wp->y;
            return false;
        }
        case WM_ENTERSIZEMOVE: {
            // A snapped form follows the cursor from where this drag starts.
            POINT c{};
            GetCursorPos(&c);
            // DoMagnetic measures the cursor from this point until the next snap.
            FOnMouseDownCoord = TPoint{c.x, c.y};
            return false;
        }
        case WM_SIZE:
        case WM_SIZING:
            // Resizing releases every snapped edge.
            HMagnetized = VMagnetized = HMagnetized2 = VMagnetized2 = false;
            return false;
        case WM_MOVING: {
            if (!FSkinnableForm || FForm->FormStyle() == fsMDIChild)
                return false;
            auto* r = reinterpret_cast<RECT*>(m.LParam);
            const RECT cur{FForm->Left(), FForm->Top(), FForm->Left() + FForm->Width(),
                           FForm->Top() + FForm->Height()};
            // A maximised form dragged up or level, or one rolled up, on MaximizeOnFullScreen or
            // with a full border, keeps its place.
            if (FWindowState == wsMaximized) {
                // Dragged down, a maximised form comes back to its normal size under the cursor.
                if (r->top <= cur.top || FRollUpState || MaximizeOnFullScreen || FullBorderShown()) {
                    *r = cur;
                    return false;
                }
                FCanMaximized = false;
                // The normal size is restored at the current top. The form is centred on the
                // cursor and kept in the work area: with an area 0..1920 and width 800, cursor x
                // 100 gives left 0 and cursor x 1800 gives 1120.
                const int h = OldBoundsRect.Height();
                OldBoundsRect.Top = cur.top;
                OldBoundsRect.Bottom = cur.top + h;
                SetWindowState(wsNormal);
                CreateNewForm(true);
                UpDateFormNC();
                POINT c{};
                GetCursorPos(&c);
                const TRect A = FormWorkArea(true);
                const int w = FForm->Width();
                const int left = std::max(A.Left, std::min(static_cast<int>(c.x) - w / 2, A.Right - w));
                *r = RECT{left, cur.top, left + w, cur.top + FForm->Height()};
                return false;
            }
            // Maximising at the end of the move is allowed while the dragged top is above the work
            // area's top.
            if (FWindowState == wsNormal && FBorderIcons.Contains(TbsBorderIcon::biMaximize) && !FRollUpState &&
                !FullBorderShown())
                FCanMaximized = r->top < FormWorkArea(true).Top;
            if (Magnetic && FWindowState != wsMaximized) {
                const int w = r->right - r->left, h = r->bottom - r->top;
                int L = r->left, T = r->top;
                DoMagnetic(L, T, w, h);
                *r = RECT{L, T, L + w, T + h};
            }
            return false;
        }
        default:
            return false;
    }
}

void TbsSkinForm::ShowAfter(TMessage& m) {
    // Handles messages after their default handling, when the move loop or activation change is
    // complete.
    switch (m.Msg) {
        case WM_SYSCOMMAND:
            // The system's move loop has ended: a form dragged above the top of its monitor is maximised.
            if (m.WParam == (SC_MOVE | HTCAPTION) && FSkinnableForm) {
                FCaptionMove = true;
                // The form is maximised only if its last recorded top reached the work area's top,
                // along with the other conditions.
                if (FForm->FormStyle() != fsMDIChild && FBorderIcons.Contains(TbsBorderIcon::biMaximize) &&
                    FCanMaximized && !FRollUpState && !MaximizeOnFullScreen && !FullBorderShown() &&
                    FWindowState == wsNormal && FOldFormTop <= FormWorkArea(false).Top)
                    SetWindowState(wsMaximized);
                FCanMaximized = false;
            }
            break;
        case WM_NCACTIVATE:
            // Activation hides the cover and deactivation shows it, only for a visible skinned
            // form with ClientInActiveEffect set.
            if (FSkinnableForm && ClientInActiveEffect && FForm->HandleAllocated() &&
                IsWindowVisible(FForm->Handle())) {
                if (m.WParam)
                    HideClientInActiveEffect();
                else
                    ShowClientInActiveEffect();
            }
            break;
        default:
            break;
    }
}
