/*
 * Switches a popup window's layered style, sets its alpha, fills in its window parameters, answers
 * its activation and close messages, and fades it in. TbsPopupAlpha::Apply remembers the last
 * blend flag and alpha so it skips calls that would change nothing, and returns true when a fade
 * should follow. FadeInPopup then drives RunPopupFade, which walks the alpha up to the target
 * through the shared alpha fade on the system fade clock.
 */
#include "skin/controls/PopupFade.h"

#include <algorithm>
#include <cstdint>

#include "skin/paint/AlphaFade.h"
#include "skin/system/ControlSeam.h"
#include "skin/system/WindowsVersion.h"

void SetPopupLayered(HWND Wnd, bool On) {
    if (!Wnd)
        return;
    const LONG_PTR ex = GetWindowLongPtrW(Wnd, GWL_EXSTYLE);
    const bool has = (ex & WS_EX_LAYERED) != 0;
    if (has == On)
        return;
    SetWindowLongPtrW(Wnd, GWL_EXSTYLE, On ? (ex | WS_EX_LAYERED) : (ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED)));
}

void SetPopupAlpha(HWND Wnd, BYTE Alpha) {
    if (Wnd)
        SetLayeredWindowAttributes(Wnd, 0, Alpha, LWA_ALPHA);
}

void RunPopupFade(BYTE Target, const std::function<void(BYTE Alpha)>& Apply) {
    TAlphaFade fade;
    fade.Target = Target;
    // With the header's rule, Target 200 gives step 13, so Apply sees 13, 26, … 195 and then 200.
    fade.Step = AlphaFadeStep(Target, 15);
    fade.IntervalMs = 5;
    // The first step also waits out the 5 ms interval instead of showing at once.
    fade.FirstStepAtOnce = false;
    // The waits count toward the time-out, so a clock that stands still cannot hold the thread.
    RunAlphaFade(fade, SystemFadeClock(), [&Apply](int a) { Apply(static_cast<BYTE>(a)); });
}

void PopupWindowParams(TCreateParams& Params, TComponent* Owner) {
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
    if (CheckWXP())
        Params.WindowClass.style |= CS_DROPSHADOW;
    Params.WndParent = nullptr;
    // Only an owner that already has a window is used, and the popup is owned by its top-level
    // window. Otherwise the popup has no owner.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner); owner && owner->HandleAllocated())
        Params.WndParent = GetAncestor(owner->Handle(), GA_ROOT);
}

bool PopupOwnMessage(TMessage& Message, const std::function<void()>& CloseList) {
    if (Message.Msg == WM_MOUSEACTIVATE) {
        // The click reaches the popup while the focus stays in the box that opened it.
        Message.Result = MA_NOACTIVATE;
        return true;
    }
    if (Message.Msg == WM_CLOSE && CloseList) {
        CloseList();
        Message.Result = 0;
        return true;
    }
    return false;
}

bool TbsPopupAlpha::Apply(HWND Wnd, bool ABlend, BYTE AValue, bool Animation) {
    if (!CheckW2KWXP())
        return false;
    if (ABlend != Blend) {
        SetPopupLayered(Wnd, ABlend);
        Blend = ABlend;
        if (ABlend)
            Value = static_cast<BYTE>(~AValue);  // a fresh layered window takes its alpha below
    }
    if (ABlend && AValue != Value) {
        SetPopupAlpha(Wnd, Animation ? 0 : AValue);
        Value = AValue;
    } else if (ABlend && Animation) {
        SetPopupAlpha(Wnd, 0);
    }
    return ABlend && Animation;
}

void FadeInPopup(HWND Wnd, BYTE Target) {
    if (!Wnd)
        return;
    // The window is painted before the fade so that each alpha step shows drawn content.
    UpdateWindow(Wnd);
    RunPopupFade(Target, [Wnd](BYTE a) { SetPopupAlpha(Wnd, a); });
}
