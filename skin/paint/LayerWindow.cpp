/*
 * Shows one translucent popup window at a time and fades it in. Show frees any earlier window and
 * creates a hidden layer window with the layered style. It then builds an alpha bitmap from the
 * image and mask, pushes it at alpha 0, shows the window without activating it and starts the
 * timer. Each tick raises the alpha toward the target through CreateAlphaLayered2 until they meet.
 * Hide stops the timer, drops the bitmap and frees the window; Show and Hide do nothing when
 * LayeringAvailable reports false.
 */
#include "skin/paint/LayerWindow.h"

#include <algorithm>

#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"

// ---- TbsLayerWindow -------------------------------------------------------------------------------------------------

TbsLayerWindow::TbsLayerWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    // The window stays hidden until Show places it after its first layered update.
    SetVisible(false);
}

void TbsLayerWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A parentless popup, so SetBounds takes screen coordinates; the tool-window style keeps it
    // off the taskbar.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WndParent = nullptr;
}

void TbsLayerWindow::WndProc(TMessage& Message) {
    if (Message.Msg == WM_MOUSEACTIVATE) {
        Message.Result = MA_NOACTIVATE;  // a click never activates the glow
        return;
    }
    TCustomControl::WndProc(Message);
}

// ---- TbsLayerManager ------------------------------------------------------------------------------------------------

TbsLayerManager::TbsLayerManager(TComponent* AOwner)
    : TComponent(AOwner), LayeringAvailable([] { return CheckW2KWXP(); }), FTimer(std::make_unique<TTimer>(nullptr)) {
    // Created disabled; only StartTimer enables it, so nothing fades before Show.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(25);
    FTimer->OnTimer = [this](TObject*) { ExecTimer(); };
}

TbsLayerManager::~TbsLayerManager() {
    FreeWindow();
}

void TbsLayerManager::FreeWindow() {
    delete FLayerWindow;
    FLayerWindow = nullptr;
}

void TbsLayerManager::Show(int X, int Y, TBitmap* AImage, TBitmap* AImageMask, int AAlphaBlendValue) {
    if (!LayeringAvailable() || !AImage)
        return;
    // A second Show hides and frees the previous window first.
    if (FLayerWindow)
        Hide();
    IsVisible = true;
    FLayerWindow = new TbsLayerWindow(nullptr);
    FLayerWindow->SetBounds(X, Y, AImage->Width(), AImage->Height());
    HWND wnd = FLayerWindow->Handle();
    ::SetWindowLongPtrW(wnd, GWL_EXSTYLE, ::GetWindowLongPtrW(wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    FBmp = std::make_unique<TbsBitmap>();
    CreateAlphaLayer(AImage, AImageMask, FBmp.get());
    // The first push uses alpha 0, so the window is invisible when shown.
    CreateAlphaLayered2(FBmp.get(), 0, FLayerWindow);
    ::SetWindowPos(wnd, TopMostMode ? HWND_TOPMOST : HWND_NOTOPMOST, X, Y, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    // Example: a target of 255 gives a step of 25, and the eleventh 25 ms tick clamps to 255.
    EndAlphaBlendValue = AAlphaBlendValue;
    // At least 1, so that a target below 10 still fades in and the timer stops.
    StepAlphaBlendValue = std::max(1, AAlphaBlendValue / 10);
    StartTimer();
}

void TbsLayerManager::Hide() {
    if (!LayeringAvailable())
        return;
    // The timer stops first, so no tick paints a layer being freed.
    StopTimer();
    FBmp.reset();
    IsVisible = false;
    if (FLayerWindow) {
        // Hiding never creates a handle only to hide it.
        if (FLayerWindow->HandleAllocated())
            ::SetWindowPos(FLayerWindow->Handle(), nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        FreeWindow();
    }
}

void TbsLayerManager::Update() {
    if (!IsVisible || !FLayerWindow)
        return;
    ::SetWindowPos(FLayerWindow->Handle(), TopMostMode ? HWND_TOPMOST : HWND_NOTOPMOST, FLayerWindow->Left(),
                   FLayerWindow->Top(), 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

void TbsLayerManager::StartTimer() {
    BeginAlphaBlendValue = 0;
    FTimer->SetEnabled(true);
}

void TbsLayerManager::StopTimer() {
    FTimer->SetEnabled(false);
}

void TbsLayerManager::ExecTimer() {
    if (!FBmp || !FLayerWindow)
        return;
    // min stops at the target, so the equality test always ends the fade, even when the step does
    // not divide it.
    BeginAlphaBlendValue = std::min(BeginAlphaBlendValue + StepAlphaBlendValue, EndAlphaBlendValue);
    CreateAlphaLayered2(FBmp.get(), BeginAlphaBlendValue, FLayerWindow);
    if (BeginAlphaBlendValue == EndAlphaBlendValue)
        StopTimer();
}

// ---- Routines -------------------------------------------------------------------------------------------------------

void CreateAlphaLayer(TBitmap* B, TBitmap* MaskB, TbsBitmap* AlphaB) {
    AlphaB->Assign(B);
    // A missing or empty mask, or one smaller than the image, leaves the copy's own alpha.
    if (MaskB && !MaskB->Empty()) {
        TbsBitmap mask;
        mask.Assign(MaskB);
        if (mask.Width() >= AlphaB->Width() && mask.Height() >= AlphaB->Height())
            CreateAlphaByMask(AlphaB, &mask);
    }
    AlphaB->CheckRGBA();
}

void CreateAlphaLayered2(TbsBitmap* Bmp, int AlphaValue, TWinControl* Control) {
    auto update = SystemBindings().UpdateLayeredWindow;
    // The bound function is null on systems without it.
    if (!Control || !Bmp || !update)
        return;
    POINT dst{Control->Left(), Control->Top()};
    SIZE size{Bmp->Width(), Bmp->Height()};
    POINT src{0, 0};
    // The constant alpha scales the bitmap's per-pixel alpha; the cast keeps only the low byte.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(AlphaValue), AC_SRC_ALPHA};
    update(Control->Handle(), nullptr, &dst, &size, Bmp->DC(), &src, 0, &blend, ULW_ALPHA);
}
