#include "skin/form/SkinForm.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/Report.h"
#include "classlib/GdiHandles.h"
#include "classlib/ImgList.h"
#include "classlib/SysUtils.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/QuickButtons.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/form/SkinnedControl.h"
#include "skin/hint/SkinHint.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/LayerWindow.h"
#include "skin/paint/SkinImages.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/UpdateGuard.h"
#include "skin/system/WindowsVersion.h"
#include "skin/tray/TrayIcon.h"

namespace {

// The frame picture's parts as the skin cut them and as they lie on a window of the rectangles N.
TNinePartImage FrameNinePart(const TbsSkinData& S, const TbsFrameRects& N) {
    return {{S.LTPoint, S.RTPoint, S.LBPoint, S.RBPoint, S.ClRect},
            {N.NewLTPoint, N.NewRTPoint, N.NewLBPoint, N.NewRBPoint, N.NewClRect},
            StretchFlagsOf(S)};
}

bool IsDC(WPARAM W) {
    const DWORD t = GetObjectType(reinterpret_cast<HGDIOBJ>(W));
    return t == OBJ_DC || t == OBJ_MEMDC;
}

// The window's region is Rgn already (nullptr: it has none).
bool SameWindowRegion(HWND Wnd, HRGN Rgn) {
    const TGdiRegion current = RectRegion({});
    if (!current)
        return false;
    const int kind = GetWindowRgn(Wnd, current.Get());
    if (kind == ERROR)
        return Rgn == nullptr;
    return Rgn && EqualRgn(current.Get(), Rgn);
}

bool MaskPixelBlack(TBitmap* B, int X, int Y) {
    if (!B || B->Empty() || X < 0 || Y < 0 || X >= B->Width() || Y >= B->Height())
        return false;
    return (GetPixel(B->Canvas()->Handle(), X, Y) & 0xFFFFFF) == 0;
}

}  // namespace

TbsSkinForm::TbsSkinForm(TComponent* AOwner) : TComponent(AOwner) {
    FForm = dynamic_cast<TCustomForm*>(AOwner);
    if (!FForm)
        throw EInvalidOperation(L"TbsSkinForm needs a form as its owner");
    FQuickButtons = std::make_unique<TbsQuickButtonItems>(this);
    FDefCaptionFont = std::make_unique<TFont>();
    FDefCaptionFont->SetName(L"Tahoma");
    FDefCaptionFont->SetHeight(13);
    FDefCaptionFont->SetStyle(TFontStyles{fsBold});
    FDefCaptionFont->SetColor(clBtnText);
    FDefInActiveCaptionFont = std::make_unique<TFont>();
    FDefInActiveCaptionFont->Assign(FDefCaptionFont.get());
    FDefInActiveCaptionFont->SetColor(clBtnShadow);
    FLogoBitMap = std::make_unique<TBitmap>();
    CreateMenuParts();
    for (auto* strip : {&RMTop, &RMBottom, &RMLeft, &RMRight})
        *strip = std::make_unique<TBitmap>();
    auto timer = [this](UINT Interval, void (TbsSkinForm::*Tick)()) {
        auto t = std::make_unique<TTimer>(nullptr);
        t->SetEnabled(false);
        t->SetInterval(Interval);
        t->OnTimer = [this, Tick](TObject*) { (this->*Tick)(); };
        return t;
    };
    MouseTimer = timer(50, &TbsSkinForm::TestMouse);
    MorphTimer = timer(25, &TbsSkinForm::TestMorph);
    AnimateTimer = timer(25, &TbsSkinForm::TestAnimate);
    FLayerManager = new TbsLayerManager(this);
    FMenuLayerManager = new TbsLayerManager(this);
    FBorderLayer = new TbsFormLayerBorder(this);
    LoadDefObjects();
    CreateSysTrayMenu();

    // The form draws no caption buttons of its own: the frame's objects are its buttons.
    FForm->SetBorderIcons(TBorderIcons{});
    FForm->SetAutoSize(false);
    FForm->SetAutoScroll(false);
    FForm->SetScaled(false);
    OldWindowProc = FForm->WindowProc;
    FForm->WindowProc = [this](TMessage& m) { NewWndProc(m); };
    if (FForm->HandleAllocated())
        FForm->RecreateWnd();
}

TbsSkinForm::~TbsSkinForm() {
    UnchainShortCuts();
    DestroyMenuParts();
    // No tick may reach an object being freed.
    for (TTimer* t : {MouseTimer.get(), MorphTimer.get(), AnimateTimer.get()})
        t->SetEnabled(false);
    ObjectList.clear();
    UnHookMDIClient();
    if (OldWindowProc) {
        FForm->WindowProc = OldWindowProc;
        if (FForm->HandleAllocated()) {
            SetWindowRgn(FForm->Handle(), nullptr, TRUE);
            SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void TbsSkinForm::SetQuickImageList(TCustomImageList* Value) {
    if (FQuickImageList)
        FQuickImageList->RemoveFreeNotification(this);
    FQuickImageList = Value;
    if (Value)
        Value->FreeNotification(this);
    UpDateFormNC();
}

void TbsSkinForm::SetSkinHint(TbsSkinHint* Value) {
    if (FSkinHint)
        FSkinHint->RemoveFreeNotification(this);
    FSkinHint = Value;
    if (Value)
        Value->FreeNotification(this);
}

bool TbsSkinForm::IsModernSkin() const {
    return FSD && !FSD->Empty && FSD->ClRect.Left == 1;
}

void TbsSkinForm::SetStatusBar(TComponent* Value) {
    if (FStatusBar)
        FStatusBar->RemoveFreeNotification(this);
    FStatusBar = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TbsSkinForm::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMSD)
        FMSD = nullptr;
    if (Operation == opRemove)
        FPendingSkinControls.erase(std::remove(FPendingSkinControls.begin(), FPendingSkinControls.end(), AComponent),
                                   FPendingSkinControls.end());
    if (Operation == opRemove && AComponent == FTrayIcon)
        FTrayIcon = nullptr;
    if (Operation == opRemove && AComponent == FStatusBar)
        FStatusBar = nullptr;
    if (Operation == opRemove && AComponent == FSkinRibbon) {
        FSkinRibbon = nullptr;
        FRibbon = nullptr;
    }
    if (Operation == opRemove && AComponent == FMDITabsBar)
        FMDITabsBar = nullptr;
    if (Operation == opRemove && AComponent == FMDIMenuBar)
        FMDIMenuBar = nullptr;
    if (Operation == opRemove && AComponent == FSkinHint)
        FSkinHint = nullptr;
    if (Operation == opRemove)
        FUserSysMenuItems.erase(std::remove(FUserSysMenuItems.begin(), FUserSysMenuItems.end(), AComponent),
                                FUserSysMenuItems.end());
    if (Operation == opRemove && AComponent == FSystemMenu)
        FSystemMenu = nullptr;
    if (Operation == opRemove && AComponent == FQuickImageList)
        FQuickImageList = nullptr;
    if (Operation == opRemove && FQuickButtons) {
        for (int i = 0; i < FQuickButtons->Count(); ++i) {
            TbsQuickButtonItem* b = FQuickButtons->Items(i);
            if (b->PopupMenu() && static_cast<TComponent*>(b->PopupMenu()) == AComponent)
                b->SetPopupMenu(nullptr);
        }
    }
    if (Operation == opRemove && AComponent == FSD) {
        FSD = nullptr;
        // The objects point into the container's records: they go with it. While the form itself is going, nothing
        // else is rebuilt.
        if (ComponentState().Contains(csDestroying) || FForm->ComponentState().Contains(csDestroying))
            ClearObjects();
        else
            ChangeSkinData();
    }
}

void TbsSkinForm::SetSkinData(TbsSkinData* Value) {
    if (FSD == Value)
        return;
    if (FSD)
        FSD->RemoveFreeNotification(this);
    FSD = Value;
    if (FSD) {
        FSD->FreeNotification(this);
        // An MDI child's frame follows its main form, not the container.
        if (FForm->FormStyle() != fsMDIChild)
            FSkinnableForm = FSD->SkinnableForm();
    }
    ChangeSkinData();
    if (FSysTrayMenu)
        FSysTrayMenu->SetSkinData(FSD);
}

void TbsSkinForm::SetBorderIcons(TbsBorderIcons Value) {
    FBorderIcons = Value;
    CheckObjects();
    UpDateFormNC();
}

void TbsSkinForm::SetShowIcon(bool Value) {
    FShowIcon = Value;
    if (!ComponentState().Contains(csLoading))
        UpDateFormNC();
}

void TbsSkinForm::SetDefCaptionFont(TFont* Value) {
    FDefCaptionFont->Assign(Value);
    DefaultFrameChanged();
}

void TbsSkinForm::SetDefInActiveCaptionFont(TFont* Value) {
    FDefInActiveCaptionFont->Assign(Value);
    DefaultFrameChanged();
}

void TbsSkinForm::DefaultFrameChanged() {
    if (ComponentState().Contains(csLoading) || FSkinSupport || !FForm->HandleAllocated())
        return;
    SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
}

// ---- The form's state ---------------------------------------------------------------------------------------------

bool TbsSkinForm::HasBorder() const {
    // A maximised MDI child fills the client window without a frame.
    return FForm->BorderStyle() != bsNone && !(FWindowState == wsMaximized && IsMDIChildForm());
}

bool TbsSkinForm::IsSizeAble() const {
    return AlwaysResize || FForm->BorderStyle() == bsSizeable || FForm->BorderStyle() == bsSizeToolWin;
}

bool TbsSkinForm::IsToolWindow() const {
    return FForm->BorderStyle() == bsToolWindow || FForm->BorderStyle() == bsSizeToolWin;
}

// The frame's own state (a normal window for the system) or the system's.
bool TbsSkinForm::FormMinimized() const {
    return FWindowState == wsMinimized ||
           (FForm->HandleAllocated() ? IsIconic(FForm->Handle()) != 0 : FForm->WindowState() == wsMinimized);
}

bool TbsSkinForm::FormMaximized() const {
    return FWindowState == wsMaximized ||
           (FForm->HandleAllocated() ? IsZoomed(FForm->Handle()) != 0 : FForm->WindowState() == wsMaximized);
}

bool TbsSkinForm::CommandStateInForce(TbsStdCommand Command) const {
    switch (Command) {
        case cmMaximize:
            return FormMaximized();
        case cmMinimize:
            return FormMinimized();
        case cmRollUp:
            return FRollUpState;
        default:
            return false;
    }
}

void TbsSkinForm::WindowSize(int& W, int& H) const {
    RECT r{};
    if (FForm->HandleAllocated() && GetWindowRect(FForm->Handle(), &r)) {
        W = r.right - r.left;
        H = r.bottom - r.top;
        return;
    }
    W = FForm->Width();
    H = FForm->Height();
}

TbsLimitState TbsSkinForm::LimitState() const {
    TbsLimitState s;
    s.Minimized = FormMinimized();
    s.RolledUp = FRollUpState;
    s.Maximized = FormMaximized();
    s.HasBorder = HasBorder();
    s.SkinnableFrame = FSD ? FSD->SkinnableForm() : true;
    s.ToolWindow = IsToolWindow();
    return s;
}

TbsFrameSkin TbsSkinForm::FrameSkin() const {
    TbsFrameSkin s;
    s.Pw = FSD->FPicture->Width();
    s.Ph = FSD->FPicture->Height();
    s.LTPoint = FSD->LTPoint;
    s.RTPoint = FSD->RTPoint;
    s.LBPoint = FSD->LBPoint;
    s.RBPoint = FSD->RBPoint;
    s.ClRect = FSD->ClRect;
    s.CaptionRect = FSD->CaptionRect;
    s.ButtonsRect = FSD->ButtonsRect;
    s.MaskRectArea = FSD->MaskRectArea;
    s.HitTestLTPoint = FSD->HitTestLTPoint;
    s.HitTestRTPoint = FSD->HitTestRTPoint;
    s.HitTestLBPoint = FSD->HitTestLBPoint;
    s.HitTestRBPoint = FSD->HitTestRBPoint;
    s.ButtonsOffset = FSD->ButtonsOffset;
    s.CapButtonsInLeft = FSD->CapButtonsInLeft;
    s.BorderW = FSD->BorderW;
    s.FormMinWidth = FSD->FormMinWidth;
    s.FormMinHeight = FSD->FormMinHeight;
    return s;
}

bool TbsSkinForm::HasMask() const {
    return Skinned() && FSD->FMask && !FSD->FMask->Empty();
}

int TbsSkinForm::GetMinWidth() {
    if (Skinned()) {
        const TbsFrameSkin s = FrameSkin();
        return ::GetMinWidth(&s, FLimits, LimitState());
    }
    return ::GetMinWidth(nullptr, FLimits, LimitState());
}

int TbsSkinForm::GetMinHeight() {
    if (Skinned()) {
        const TbsFrameSkin s = FrameSkin();
        return ::GetMinHeight(&s, FLimits, LimitState());
    }
    return ::GetMinHeight(nullptr, FLimits, LimitState());
}

void TbsSkinForm::SetSizeLimit(int TbsSizeLimits::*Field, int Value) {
    FLimits.*Field = std::max(Value, 0);
    // Minimised, maximised and rolled-up frames keep the sizes those states give them; they meet the limits when
    // they come back.
    if (!FForm->HandleAllocated() || !IsWindowVisible(FForm->Handle()) || FRollUpState || FWindowState != wsNormal ||
        IsIconic(FForm->Handle()) || IsZoomed(FForm->Handle()))
        return;
    const int w = FForm->Width(), h = FForm->Height();
    const int nw = std::max(std::min(w, GetMaxWidth()), GetMinWidth());
    const int nh = std::max(std::min(h, GetMaxHeight()), GetMinHeight());
    if (nw != w || nh != h)
        FForm->SetBounds(FForm->Left(), FForm->Top(), nw, nh);
}

namespace {
TRect WorkAreaOf(TCustomForm* Form) {
    return Form->HandleAllocated() ? GetMonitorWorkArea(Form->Handle(), true) : GetPrimaryMonitorWorkArea(true);
}
}  // namespace

int TbsSkinForm::GetMaxWidth() {
    const int area = WorkAreaOf(FForm).Width();
    if (Skinned()) {
        const TbsFrameSkin s = FrameSkin();
        return ::GetMaxWidth(&s, FLimits, LimitState(), area);
    }
    return ::GetMaxWidth(nullptr, FLimits, LimitState(), area);
}

int TbsSkinForm::GetMaxHeight() {
    const int area = WorkAreaOf(FForm).Height();
    if (Skinned()) {
        const TbsFrameSkin s = FrameSkin();
        return ::GetMaxHeight(&s, FLimits, LimitState(), area);
    }
    return ::GetMaxHeight(nullptr, FLimits, LimitState(), area);
}

// ---- Geometry -----------------------------------------------------------------------------------------------------

void TbsSkinForm::CalcLayout(int W, int H) {
    int iw = GetSystemMetrics(SM_CXSMICON), ih = GetSystemMetrics(SM_CYSMICON);
    if (iw == 0)
        iw = GetSystemMetrics(SM_CXSIZE);
    if (ih == 0)
        ih = GetSystemMetrics(SM_CYSIZE);
    if (Skinned()) {
        const TbsFrameSkin s = FrameSkin();
        rects_ = CalcRects(s, W, H);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            // A caption object keeps its place in the picture; the layout narrows it for the buttons.
            if (objects_[i].SkinRectInAPicture)
                objects_[i].ObjectRect = objects_[i].SkinRect;
        }
        CalcAllRealObjectRect(s, rects_, objects_, FShowIcon, iw, ih);
    } else {
        NewDefCaptionRect = CalcDefRects(objects_, W, IsToolWindow(), FShowIcon, iw, ih);
    }
    for (std::size_t i = 0; i < objects_.size() && i < ObjectList.size(); ++i)
        ObjectList[i]->ObjectRect = objects_[i].ObjectRect;
}

TPoint TbsSkinForm::PointToNCPoint(TPoint P) {
    RECT r{};
    GetWindowRect(FForm->Handle(), &r);
    return TPoint{P.X - r.left, P.Y - r.top};
}

bool TbsSkinForm::PtInMask(TPoint P) const {
    const TRect& A = rects_.NewMaskRectArea;
    if (P.X >= A.Left && P.X < A.Right && P.Y >= A.Top && P.Y < A.Bottom)
        return true;
    if (P.Y <= A.Top)
        return MaskPixelBlack(RMTop.get(), P.X, P.Y);
    if (P.Y < A.Bottom) {
        if (P.X > A.Left)
            return MaskPixelBlack(RMRight.get(), P.X - A.Right, P.Y - A.Top);
        return MaskPixelBlack(RMLeft.get(), P.X, P.Y - A.Top);
    }
    return MaskPixelBlack(RMBottom.get(), P.X, P.Y - A.Bottom);
}

bool TbsSkinForm::InCaption(TPoint P) {
    // A caption button lying over the caption text takes the point: pressing it must not drag the window.
    if (ObjectAt(P) != -1 || QuickButtonAt(P))
        return false;
    for (const auto& o : objects_) {
        if (o.Kind == fokCaption) {
            const TRect& r = o.ObjectRect;
            return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
        }
    }
    return false;
}

bool TbsSkinForm::QuickButtonAt(TPoint P) {
    for (const auto& o : ObjectList)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(o.get()); c && c->QuickButtonAt(P.X, P.Y) != -1)
            return true;
    return false;
}

int TbsSkinForm::HitTest(TPoint P) {
    int W = 0, H = 0;
    WindowSize(W, H);
    CalcLayout(W, H);
    TbsHitState st;
    st.W = W;
    st.H = H;
    st.RolledUpOrMinimized = FormMinimized() || FRollUpState;
    st.Maximized = FormMaximized();
    st.Sizeable = IsSizeAble();
    st.ObjectHot = ActiveObject != -1;
    st.SizeMove = FSizeMove;
    if (Skinned()) {
        std::function<bool(TPoint)> mask;
        if (HasMask())
            mask = [this](TPoint q) { return PtInMask(q); };
        return SkinNCHitTest(
            FrameSkin(), rects_, st, P, [this](TPoint q) { return InCaption(q); }, mask);
    }
    return DefNCHitTest(st, NewDefCaptionRect, P, IsToolWindow());
}

TRect TbsSkinForm::ObjectRect(const std::wstring& AIDName) {
    int W = 0, H = 0;
    WindowSize(W, H);
    CalcLayout(W, H);
    for (std::size_t i = 0; i < ObjectList.size() && i < objects_.size(); ++i) {
        if (ObjectList[i]->IDName == AIDName)
            return objects_[i].ObjectRect;
    }
    return TRect{};
}

TbsActiveSkinObject* TbsSkinForm::FindObject(const std::wstring& AIDName) const {
    for (const auto& o : ObjectList) {
        if (o->IDName == AIDName)
            return o.get();
    }
    return nullptr;
}

void TbsSkinForm::CreateNewRegion(bool AUpdate) {
    if (!FForm->HandleAllocated())
        return;
    const HWND h = FForm->Handle();
    int W = 0, H = 0;
    WindowSize(W, H);
    FRegionSize = TPoint{W, H};
    // After a successful SetWindowRgn the system owns the region: none is kept here. Setting a region changes the
    // window's frame in the system, which costs as much as a repaint: a shape the window has already is kept. While
    // painting is held (a skin change) the change's own repaint follows.
    const BOOL redraw = FStopPainting ? FALSE : TRUE;
    auto apply = [h, redraw](TGdiRegion rgn) {
        if (SameWindowRegion(h, rgn.Get()))
            return;
        if (SetWindowRgn(h, rgn.Get(), redraw))
            (void)rgn.Detach();
    };
    auto whole = [W, H] { return RectRegion({0, 0, W, H}); };
    if (!FSkinnableForm || !HasBorder()) {
        apply(TGdiRegion());
        return;
    }
    if (FullBorderAvailable()) {
        apply(whole());  // the border draws the frame's shape
        return;
    }
    if (!Skinned()) {
        for (auto* strip : {&RMTop, &RMBottom, &RMLeft, &RMRight})
            (*strip)->SetSize(0, 0);
        apply(whole());
        return;
    }
    if (!HasMask()) {
        apply(whole());
        return;
    }
    if (!AUpdate) {
        if (TGdiRegion rgn = RegionFromMask(FSD->FMask.get(), 0, 0))
            apply(std::move(rgn));
        return;
    }
    rects_ = CalcRects(FrameSkin(), W, H);
    CreateSkinMask(FrameNinePart(*FSD, rects_), FSD->FMask.get(),
                   {RMLeft.get(), RMTop.get(), RMRight.get(), RMBottom.get()}, W);
    const TRect& A = rects_.NewMaskRectArea;
    TGdiRegion rgn = RectRegion(A);
    const TGdiRegion parts[4] = {RegionFromMask(RMTop.get(), 0, 0), RegionFromMask(RMBottom.get(), 0, A.Bottom),
                                 RegionFromMask(RMLeft.get(), 0, A.Top),
                                 RegionFromMask(RMRight.get(), A.Right, A.Top)};
    for (const TGdiRegion& part : parts)
        if (part)
            CombineRgn(rgn.Get(), rgn.Get(), part.Get(), RGN_OR);
    apply(std::move(rgn));
}

void TbsSkinForm::CreateNewForm(bool AUpdate) {
    if (!Skinned())
        return;
    int W = 0, H = 0;
    WindowSize(W, H);
    if (FSkinnableForm && AUpdate)
        CalcLayout(W, H);
    CreateNewRegion(AUpdate);
}

// ---- Caption objects ----------------------------------------------------------------------------------------------

void TbsSkinForm::ClearObjects() {
    for (TTimer* t : {MouseTimer.get(), MorphTimer.get(), AnimateTimer.get()}) {
        if (t)
            t->SetEnabled(false);
    }
    for (TbsLayerManager* m : {FLayerManager, FMenuLayerManager}) {
        if (m && m->IsVisible)
            m->Hide();
    }
    ActiveObject = OldActiveObject = MouseCaptureObject = -1;
    objects_.clear();
    ObjectList.clear();
}

void TbsSkinForm::RunCommand(TbsStdCommand Command) {
    switch (Command) {
        case cmClose:
            FForm->Close();
            break;
        case cmMaximize:
            SetWindowState(FormMaximized() ? wsNormal : wsMaximized);
            break;
        case cmMinimize:
            if (AlwaysMinimizeToTray)
                MinimizeToTray();
            else
                SetWindowState(FWindowState == wsMinimized ? wsNormal : wsMinimized);
            break;
        case cmRollUp:
            SetRollUpState(!FRollUpState);
            break;
        case cmMinimizeToTray:
            MinimizeToTray();
            break;
        case cmSysMenu:
            PopupSystemMenu();
            break;
        default:
            break;
    }
}

void TbsSkinForm::LoadObjects() {
    ClearObjects();
    for (const auto& rec : FSD->ObjectList) {
        TbsFrameObject o;
        std::unique_ptr<TbsActiveSkinObject> live;
        // The most derived record class first: a standard button is a button too.
        if (auto* std = dynamic_cast<TbsDataSkinStdButton*>(rec.get())) {
            if (dynamic_cast<TbsDataSkinMainMenuBarButton*>(rec.get()))
                continue;
            o.Kind = fokStdButton;
            o.Command = std->Command;
            live = std::make_unique<TbsSkinStdButtonObject>(this, std);
        } else if (auto* cap = dynamic_cast<TbsDataSkinCaption*>(rec.get())) {
            o.Kind = fokCaption;
            live = std::make_unique<TbsSkinCaptionObject>(this, cap);
        } else if (auto* btn = dynamic_cast<TbsDataSkinButton*>(rec.get())) {
            live = std::make_unique<TbsSkinButtonObject>(this, btn);
        } else if (auto* anim = dynamic_cast<TbsDataSkinAnimate*>(rec.get())) {
            o.Kind = fokAnimate;
            o.Command = anim->Command;
            live = std::make_unique<TbsSkinAnimateObject>(this, anim);
        } else if (dynamic_cast<TbsDataUserObject*>(rec.get())) {
            live = std::make_unique<TbsUserObject>(this, rec.get());
        } else {
            continue;  // menu records make no caption object
        }
        o.SkinRectInAPicture = rec->SkinRectInAPicture;
        o.SkinRect = rec->SkinRect;
        o.ObjectRect = rec->SkinRect;
        objects_.push_back(o);
        ObjectList.push_back(std::move(live));
    }
}

void TbsSkinForm::LoadDefObjects() {
    ClearObjects();
    static const struct {
        const wchar_t* Name;
        TbsStdCommand Command;
    } kDefaults[] = {{L"closebutton", cmClose},   {L"maxbutton", cmMaximize},    {L"minbutton", cmMinimize},
                     {L"rollupbutton", cmRollUp}, {L"sysmenubutton", cmSysMenu}, {L"traybutton", cmMinimizeToTray}};
    for (const auto& d : kDefaults) {
        TbsFrameObject o;
        o.Kind = fokStdButton;
        o.Command = d.Command;
        o.SkinRectInAPicture = true;
        o.SkinRect = o.ObjectRect = TRect{0, 0, 1, 1};
        objects_.push_back(o);
        ObjectList.push_back(std::make_unique<TbsSkinStdButtonObject>(this, nullptr, d.Name, d.Command));
    }
    CheckObjects();
}

void TbsSkinForm::CheckObjects() {
    auto allowed = [this](TbsStdCommand c) {
        switch (c) {
            case cmMaximize:
                return FBorderIcons.Contains(TbsBorderIcon::biMaximize);
            case cmMinimize:
                return FBorderIcons.Contains(TbsBorderIcon::biMinimize);
            case cmRollUp:
                return FBorderIcons.Contains(TbsBorderIcon::biRollUp);
            case cmMinimizeToTray:
                return FBorderIcons.Contains(TbsBorderIcon::biMinimizeToTray);
            case cmSysMenu:
                return FBorderIcons.Contains(TbsBorderIcon::biSystemMenu) && !FDisableSystemMenu;
            default:
                return true;
        }
    };
    const bool dialogClose =
        (FBorderIcons == TbsBorderIcons{} || FBorderIcons == TbsBorderIcons{TbsBorderIcon::biSystemMenu}) &&
        std::any_of(ObjectList.begin(), ObjectList.end(),
                    [](const auto& o) { return o->IDName == L"dialogclosebutton"; });
    const bool hideClose = FHideCloseButton && !FBorderIcons.Contains(TbsBorderIcon::biSystemMenu);
    for (std::size_t i = 0; i < objects_.size() && i < ObjectList.size(); ++i) {
        auto& o = objects_[i];
        TbsActiveSkinObject* live = ObjectList[i].get();
        // Animated objects act as caption buttons only with ButtonStyle; then they follow the icons as well.
        const bool button =
            o.Kind == fokStdButton || (o.Kind == fokAnimate && static_cast<TbsSkinAnimateObject*>(live)->ButtonStyle);
        if (!button)
            continue;
        bool enabled = true, visible = true;
        if (FHideCaptionButtons) {
            // Buttons painted into the frame picture stay there, lifeless.
            enabled = false;
            visible = !o.SkinRectInAPicture;
        } else if (o.Command == cmDefault) {
            bool accept = false;
            if (OnActivateCustomObject)
                OnActivateCustomObject(live->IDName, accept);
            enabled = visible = accept;
        } else if (o.Command == cmClose) {
            if (o.Kind == fokStdButton) {
                const bool isDialogClose = live->IDName == L"dialogclosebutton";
                enabled = visible = dialogClose ? isDialogClose : !isDialogClose;
            }
            if (hideClose) {
                enabled = false;
                if (o.SkinRectInAPicture)
                    visible = false;
            }
        } else {
            enabled = allowed(o.Command);
            visible = o.SkinRectInAPicture ? enabled : true;
        }
        o.Visible = visible;
        live->Enabled = enabled;
        live->Visible = visible;
    }
    CheckObjectsHint();
}

void TbsSkinForm::SetDisableSystemMenu(bool Value) {
    FDisableSystemMenu = Value;
    CheckObjects();
    UpDateFormNC();
}

void TbsSkinForm::SetHideCaptionButtons(bool Value) {
    FHideCaptionButtons = Value;
    if (!FSkinnableForm)
        LoadBorderIcons();
    CheckObjects();
    UpDateFormNC();
}

void TbsSkinForm::SetHideCloseButton(bool Value) {
    FHideCloseButton = Value;
    CheckObjects();
    UpDateFormNC();
}

int TbsSkinForm::GetIndex(const std::wstring& AIDName) const {
    for (std::size_t i = 0; i < ObjectList.size(); ++i)
        if (ObjectList[i]->IDName == AIDName)
            return static_cast<int>(i);
    return -1;
}

void TbsSkinForm::SetEnabled(const std::wstring& AIDName, bool Value) {
    const int i = GetIndex(AIDName);
    if (i == -1)
        return;
    ObjectList[static_cast<std::size_t>(i)]->Enabled = Value;
    DrawSkinObject(ObjectList[static_cast<std::size_t>(i)].get());
}

void TbsSkinForm::UserObjectDraw(const std::wstring& AIDName) {
    const int i = GetIndex(AIDName);
    if (i != -1 && dynamic_cast<TbsUserObject*>(ObjectList[static_cast<std::size_t>(i)].get()))
        DrawSkinObject(ObjectList[static_cast<std::size_t>(i)].get());
}

void TbsSkinForm::LinkMenu(const std::wstring& AIDName, TMenu* AMenu, bool APopupUp) {
    const int i = GetIndex(AIDName);
    if (i == -1)
        return;
    TMenuItem* items = AMenu ? AMenu->Items() : nullptr;
    TbsActiveSkinObject* o = ObjectList[static_cast<std::size_t>(i)].get();
    if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(o)) {
        if (a->ButtonStyle)
            a->LinkMenu(items, APopupUp);
    } else if (auto* b = dynamic_cast<TbsSkinButtonObject*>(o)) {
        b->LinkMenu(items, APopupUp);
    }
}

// ---- Skin change --------------------------------------------------------------------------------------------------

namespace {
// Holds the drawing of a shown window and its children (WM_SETREDRAW) and repaints all of it once when released. A
// hidden window is left alone: releasing the hold would show it.
class TRedrawHold {
  public:
    explicit TRedrawHold(HWND Wnd) : FWnd(Wnd && IsWindowVisible(Wnd) ? Wnd : nullptr) {
        if (FWnd)
            SendMessageW(FWnd, WM_SETREDRAW, FALSE, 0);
    }
    ~TRedrawHold() {
        if (!FWnd)
            return;
        SendMessageW(FWnd, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(FWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    bool Held() const { return FWnd != nullptr; }
    TRedrawHold(const TRedrawHold&) = delete;
    TRedrawHold& operator=(const TRedrawHold&) = delete;

  private:
    HWND FWnd;
};

// Holds the alignment of a window's controls and aligns them once, to the final client area, when released.
class TAlignHold {
  public:
    explicit TAlignHold(TWinControl* Control) : FControl(Control) { FControl->DisableAlign(); }
    ~TAlignHold() {
        try {
            FControl->EnableAlign();
        } catch (...) {
            ReportCaught("aligning the controls after a skin change");
        }
    }
    TAlignHold(const TAlignHold&) = delete;
    TAlignHold& operator=(const TAlignHold&) = delete;

  private:
    TWinControl* FControl;
};
}  // namespace

void TbsSkinForm::ChangeSkinData() {
    // A ribbon form keeps the system's frame.
    if (FUseRibbon)
        FSkinnableForm = false;
    ActiveObject = OldActiveObject = MouseCaptureObject = -1;
    FSkinSupport = FSD && !FSD->Empty;
    if (FSkinSupport && FSkinnableForm) {
        LoadObjects();
        CheckObjects();
        TakeRealActivation();
    } else {
        if (FSkinnableForm)
            LoadDefObjects();
        else
            ClearObjects();
        CreateNewRegion(true);
    }
    if (!FSkinnableForm)
        LoadBorderIcons();
    else if (FForm->BorderIcons() != TBorderIcons{})
        FForm->SetBorderIcons(TBorderIcons{});
    // A layered border is built once, for the bounds the form ends with: it stays hidden while the form takes them
    // (each move of a shown border builds its images again).
    if (ChangeFrameAndBounds())
        PostLayerBorderShow();
    // The frame's shape follows the size the form ends with: the border's bounds (leaving a full layered border the
    // window takes its frame around its client area) may have changed it after the shape was made.
    if (FSkinSupport && FSkinnableForm && FForm->HandleAllocated()) {
        int W = 0, H = 0;
        WindowSize(W, H);
        if (TPoint{W, H} != FRegionSize)
            CreateNewForm(true);
    }
}

bool TbsSkinForm::ChangeFrameAndBounds() {
    FInChangeSkinData = true;
    TbsUpdateGuard borderHeld(FBorderHeldForChange);
    // The frame change, the border's bounds and the client size asked for each change the client area: the
    // controls are aligned once, to the last of them.
    TAlignHold align(FForm);
    {
        // The frame is rebuilt through several size and frame changes, each of which re-aligns the controls; the
        // window and its controls are painted once, after the last of them.
        const bool layered = FBorderLayer && (FBorderLayer->Visible() || CanShowBorderLayer());
        TRedrawHold hold(FForm->HandleAllocated() && !layered ? FForm->Handle() : nullptr);
        const bool wasStopped = FStopPainting;
        FStopPainting = true;
        const int minW = GetMinWidth(), minH = GetMinHeight();
        const int w = FForm->Width(), h = FForm->Height();
        // The new frame's client area reaches the form through the frame change below (its WM_NCCALCSIZE, then
        // WM_SIZE when the client size changed), so no resize back and forth is needed for it.
        if (w < minW || h < minH)
            FForm->SetBounds(FForm->Left(), FForm->Top(), std::max(w, minW), std::max(h, minH));
        // A rolled-up or parked frame keeps its small size in the new skin.
        if (FRollUpState || FWindowState == wsMinimized) {
            if (FForm->Height() != GetMinHeight())
                FForm->SetHeight(GetMinHeight());
            if (FWindowState == wsMinimized && FForm->Width() != GetMinWidth())
                FForm->SetWidth(GetMinWidth());
        }
        // A form that asked for a client size gets the new frame and the size that keeps that client area in one
        // change, before its new shape: its client area then never changes, and its controls are not placed for a
        // size it leaves at once.
        int keepW = 0, keepH = 0;
        const bool keepClient = FSkinSupport && OuterSizeForClient(keepW, keepH);
        if (keepClient)
            SetWindowPos(FForm->Handle(), nullptr, 0, 0, keepW, keepH,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (FSkinSupport)
            CreateNewForm(true);
        if (FForm->HandleAllocated() && !keepClient)
            SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        FStopPainting = wasStopped;
    }
    const bool showBorder = LayerBorderSkinChanged();
    CorrectFormBounds(showBorder && FullBorderAvailable());
    if (OnChangeSkinData)
        OnChangeSkinData(this);
    FInChangeSkinData = false;
    ApplyClientSize();
    return showBorder;
}

// A form that asked for a client size keeps it under every frame. The frame is known once the window exists: a skin
// change before that leaves the size to the window's creation. A rolled-up or parked form keeps its small size.
bool TbsSkinForm::FormWindowShown() const {
    return FForm->HandleAllocated() && (FDrawingHeld || IsWindowVisible(FForm->Handle()));
}

TRect TbsSkinForm::ClientRectFor(const TRect& Window) {
    return Skinned() ? SkinClientRect(FrameSkin(), Window) : DefClientRect(Window, IsToolWindow());
}

bool TbsSkinForm::OuterSizeForClient(int& W, int& H) {
    if (!FForm->HandleAllocated() || !FSkinnableForm || !HasBorder() || FRollUpState || FWindowState != wsNormal ||
        (ClientWidth <= 0 && ClientHeight <= 0) || FullBorderShown())
        return false;
    const TRect win = FForm->BoundsRect();
    const TRect now = ClientRectFor(win);
    const int cw = ClientWidth > 0 ? ClientWidth : now.Width(), ch = ClientHeight > 0 ? ClientHeight : now.Height();
    W = win.Width() - now.Width() + cw;
    H = win.Height() - now.Height() + ch;
    // Frames whose edges do not keep their widths at every size, and sizes under the frame's least, take the two
    // steps (the frame, then the size).
    const TRect then = ClientRectFor(Bounds(win.Left, win.Top, W, H));
    return then.Width() == cw && then.Height() == ch && W >= GetMinWidth() && H >= GetMinHeight();
}

void TbsSkinForm::ApplyClientSize() {
    if (!FForm->HandleAllocated() || FRollUpState || FWindowState == wsMinimized)
        return;
    // One resize for both: each resize re-aligns every control.
    const int w = ClientWidth > 0 ? FForm->Width() - FForm->ClientWidth() + ClientWidth : FForm->Width();
    const int h = ClientHeight > 0 ? FForm->Height() - FForm->ClientHeight() + ClientHeight : FForm->Height();
    if (w != FForm->Width() || h != FForm->Height())
        FForm->SetBounds(FForm->Left(), FForm->Top(), w, h);
}

namespace {
template <typename Fn>
void WalkControls(TControl* C, Fn&& Update) {
    if (!C)
        return;
    Update(C);
    if (auto* wc = dynamic_cast<TWinControl*>(C)) {
        for (int i = 0; i < wc->ControlCount(); ++i)
            WalkControls(wc->Controls(i), Update);
    }
}
}  // namespace

void TbsSkinForm::BeforeUpDateSkinControls(TbsSkinData* ASkinData, TControl* AControl) {
    WalkControls(AControl, [ASkinData](TControl* c) {
        if (auto* s = dynamic_cast<IbsSkinnedControl*>(c)) {
            if (!ASkinData || s->ControlSkinData() == ASkinData)
                s->BeforeChangeSkinData();
        }
    });
}

void TbsSkinForm::UpDateSkinControls(TbsSkinData* ASkinData, TControl* AControl) {
    // Every control resizes, reshapes and invalidates itself for the new skin; on a shown window each of these
    // would paint at once (under Wine a server round trip and a frame and background paint per change). Drawing of
    // the whole window is held until the walk ends, then the window is painted once.
    auto* win = dynamic_cast<TWinControl*>(AControl);
    TRedrawHold hold(win && win->HandleAllocated() ? win->Handle() : nullptr);
    WalkControls(AControl, [ASkinData](TControl* c) {
        if (auto* s = dynamic_cast<IbsSkinnedControl*>(c)) {
            if (!ASkinData || s->ControlSkinData() == ASkinData)
                s->ChangeSkinData();
        }
    });
}

bool TbsSkinForm::ShownInForm(TControl* C) const {
    TControl* p = C;
    for (; p && p != FForm; p = p->Parent())
        if (!p->Visible())
            return false;
    // A control outside this form (none should be) is never held back.
    return p == FForm || !p;
}

void TbsSkinForm::UpDateShownSkinControls(TbsSkinData* ASkinData) {
    if (!FormWindowShown()) {
        UpDateSkinControls(ASkinData, FForm);
        return;
    }
    TRedrawHold hold(FForm->HandleAllocated() ? FForm->Handle() : nullptr);
    WalkControls(FForm, [this, ASkinData](TControl* c) {
        auto* s = dynamic_cast<IbsSkinnedControl*>(c);
        if (!s || (ASkinData && s->ControlSkinData() != ASkinData))
            return;
        if (ShownInForm(c)) {
            s->ChangeSkinData();
            return;
        }
        if (std::find(FPendingSkinControls.begin(), FPendingSkinControls.end(), c) == FPendingSkinControls.end()) {
            FPendingSkinControls.push_back(c);
            c->FreeNotification(this);
        }
    });
}

void TbsSkinForm::ChangePendingSkinControls() {
    if (FApplyingPendingSkin || FPendingSkinControls.empty())
        return;
    FApplyingPendingSkin = true;
    const bool changed = ChangeShownPendingControls();
    // The rest of the walk is done: what the form does after a skin change (as placing its controls again) is done
    // for these controls too.
    if (changed && OnAfterChangeSkinData) {
        try {
            OnAfterChangeSkinData(this);
        } catch (...) {
            ReportCaught("TbsSkinForm: after the skin change of shown controls");
        }
    }
    FApplyingPendingSkin = false;
}

bool TbsSkinForm::ChangeShownPendingControls() {
    bool changed = false;
    // As in the walk: the controls are aligned once, after all of them changed.
    TAlignHold align(FForm);
    // In the walk's order, parents before their children; a control may free or show others as it changes.
    for (size_t i = 0; i < FPendingSkinControls.size();) {
        TControl* c = FPendingSkinControls[i];
        if (!ShownInForm(c)) {
            ++i;
            continue;
        }
        FPendingSkinControls.erase(FPendingSkinControls.begin() + static_cast<std::ptrdiff_t>(i));
        c->RemoveFreeNotification(this);
        if (auto* s = dynamic_cast<IbsSkinnedControl*>(c)) {
            changed = true;
            try {
                s->ChangeSkinData();
            } catch (...) {
                ReportCaught("TbsSkinForm: a shown control's skin change");
            }
        }
    }
    return changed;
}

// ---- Painting -----------------------------------------------------------------------------------------------------

void TbsSkinForm::UpDateFormNC() {
    if (FullBorderShown()) {
        FBorderLayer->UpdateBorder();
        return;
    }
    if (FForm->HandleAllocated())
        SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
}

void TbsSkinForm::DrawObjects(TCanvas* Canvas) {
    for (const auto& o : ObjectList) {
        if (o->Visible)
            o->Draw(Canvas, false);
    }
}

void TbsSkinForm::PaintNC(HDC DC) {
    if (FStopPainting || FullBorderShown())
        return;
    if (Skinned())
        PaintNCSkin(DC);
    else
        PaintNCDefault(DC);
}

void TbsSkinForm::PaintNCSkin(HDC DC) {
    if (!Skinned() || !FForm->HandleAllocated())
        return;
    int W = 0, H = 0;
    WindowSize(W, H);
    if (W < GetMinWidth() || H < GetMinHeight())
        return;
    CalcLayout(W, H);
    const bool active = GetFormActive();
    TBitmap* pic = (active || !FSD->FInActivePicture || FSD->FInActivePicture->Empty()) ? FSD->FPicture.get()
                                                                                        : FSD->FInActivePicture.get();
    TBitmap LeftB, TopB, RightB, BottomB;
    CreateSkinBorderImages(FrameNinePart(*FSD, rects_), {&LeftB, &TopB, &RightB, &BottomB}, pic,
                           TRect{0, 0, pic->Width(), pic->Height()}, W, H);
    // Composed off-screen, then copied to the window once. The inactive effect dims the frame picture; the objects
    // bring their own inactive looks and go on top.
    TBitmap frame(W, H);
    HDC fdc = frame.Canvas()->Handle();
    TBitmap* bands[4] = {&TopB, &LeftB, &RightB, &BottomB};
    const TPoint at[4] = {{0, 0}, {0, TopB.Height()}, {W - RightB.Width(), TopB.Height()}, {0, H - BottomB.Height()}};
    const bool effect = !active && FSD->AutoRenderingInActiveImage;
    for (int i = 0; i < 4; ++i) {
        TBitmap* b = bands[i];
        if (b->Empty())
            continue;
        if (effect) {
            if (auto e = TbsEffectBmp::CreateFromhWnd(b->Handle())) {
                ApplyInActiveEffect(e.get(), FSD->InActiveEffect);
                e->Draw(fdc, at[i].X, at[i].Y);
                continue;
            }
        }
        BitBlt(fdc, at[i].X, at[i].Y, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    DrawRibbonCaption(frame.Canvas(), TopB.Width(), TopB.Height());
    DrawOfficeCaptionBG(frame.Canvas(), TopB.Width(), TopB.Height());
    DrawObjects(frame.Canvas());
    std::optional<TWindowDC> own;
    if (!DC)
        own.emplace(FForm->Handle());
    const HDC dc = own ? own->Get() : DC;
    TSaveDCGuard saved(dc);
    if (rects_.NewClRect.Height() > 0)
        ExcludeClipRect(dc, rects_.NewClRect.Left, rects_.NewClRect.Top, rects_.NewClRect.Right,
                        rects_.NewClRect.Bottom);
    BitBlt(dc, 0, 0, W, H, fdc, 0, 0, SRCCOPY);
    ++FFramePaints;
}

void TbsSkinForm::PaintNCDefault(HDC DC) {
    if (!FForm->HandleAllocated() || (FSD && FSD->ChangeSkinDataProcess))
        return;
    int W = 0, H = 0;
    WindowSize(W, H);
    if (W <= 2 * kDefBorder || H <= 2 * kDefBorder)
        return;
    CalcLayout(W, H);
    const int ch = DefCaptionHeight(IsToolWindow());
    TBitmap frame(W, H);
    TCanvas* c = frame.Canvas();
    HDC fdc = c->Handle();
    RECT all{0, 0, W, H};
    FillRect(fdc, &all, GetSysColorBrush(COLOR_BTNFACE));
    // The caption text centred between the caption's margins, on the button face.
    const std::wstring text = FrameCaption();
    RECT capArea{NewDefCaptionRect.Left, kDefBorder, NewDefCaptionRect.Right, kDefBorder + ch};
    if (!text.empty() && capArea.right > capArea.left) {
        // Through the canvas, which selects the caption font (name, size and style, not only its colour).
        c->Font()->Assign(GetFormActive() ? FDefCaptionFont.get() : FDefInActiveCaptionFont.get());
        c->Brush()->SetStyle(bsClear);
        TRect r = ToTRect(capArea);
        c->DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    DrawObjects(c);
    // Three rings inwards from the window edge.
    const int colors[3] = {COLOR_3DDKSHADOW, COLOR_BTNFACE, COLOR_BTNFACE};
    for (int i = 0; i < 3; ++i) {
        RECT r{i, i, W - i, H - i};
        FrameRect(fdc, &r, GetSysColorBrush(colors[i]));
    }
    std::optional<TWindowDC> own;
    if (!DC)
        own.emplace(FForm->Handle());
    const HDC dc = own ? own->Get() : DC;
    TSaveDCGuard saved(dc);
    ExcludeClipRect(dc, kDefBorder, ch + kDefBorder, W - kDefBorder, H - kDefBorder);
    BitBlt(dc, 0, 0, W, H, fdc, 0, 0, SRCCOPY);
    ++FFramePaints;
}

void TbsSkinForm::PaintBGDefault(HDC DC) {
    if (!DC)
        return;
    RECT r{};
    GetClientRect(FForm->Handle(), &r);
    PaintClientOffScreen(DC, r.right, r.bottom, [&](TCanvas* C) {
        RECT all{0, 0, r.right, r.bottom};
        FillRect(C->Handle(), &all, GetSysColorBrush(COLOR_BTNFACE));
        DrawLogoBitMap(C, r.right, r.bottom);
    });
}

void TbsSkinForm::PaintBG(HDC DC) {
    if (!DC)
        return;
    if (!Skinned()) {
        PaintBGDefault(DC);
        return;
    }
    RECT cr{};
    GetClientRect(FForm->Handle(), &cr);
    PaintBGSized(DC, cr.right, cr.bottom);
}

void TbsSkinForm::PaintBGSized(HDC DC, int W, int H) {
    if (IsNullRect(FSD->ClRect)) {
        RECT cr{0, 0, W, H};
        FillRect(DC, &cr, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // The tile: the client part of the frame picture, the skin's own background picture, or (a ribbon form's) its
    // MDI background picture.
    TBitmap* src = FSD->FPicture.get();
    TRect B = FSD->ClRect;
    bool stretch = FSD->StretchEffect;
    TbsStretchType type = FSD->StretchType;
    if (FUseRibbon && FSD->MDIBGPictureIndex >= 0 && FSD->MDIBGPictureIndex < FSD->ActivePictureCount()) {
        src = FSD->GetActivePicture(FSD->MDIBGPictureIndex);
        B = TRect{0, 0, src->Width(), src->Height()};
        stretch = FSD->MDIBGStretchEffect;
        type = FSD->MDIBGStretchType;
    } else if (FSD->BGPictureIndex >= 0 && FSD->BGPictureIndex < FSD->ActivePictureCount()) {
        src = FSD->GetActivePicture(FSD->BGPictureIndex);
        B = TRect{0, 0, src->Width(), src->Height()};
    }
    PaintClientOffScreen(DC, W, H, [&](TCanvas* C) {
        DrawPictureBackground(C->Handle(), W, H, src, B, stretch, type);
        DrawLogoBitMap(C, W, H);
    });
}

void TbsSkinForm::PaintClientOffScreen(HDC DC, int W, int H, const std::function<void(TCanvas*)>& Paint) {
    if (W <= 0 || H <= 0)
        return;
    TBitmap bg(W, H);
    Paint(bg.Canvas());
    BitBlt(DC, 0, 0, W, H, bg.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TbsSkinForm::SetLogoBitMap(TBitmap* Value) {
    FLogoBitMap->Assign(Value);
    if (FForm->HandleAllocated()) {
        InvalidateRect(FForm->Handle(), nullptr, TRUE);
        if (FClientWnd)
            InvalidateRect(FClientWnd, nullptr, TRUE);
    }
}

void TbsSkinForm::DrawLogoBitMap(TCanvas* C, int W, int H) {
    if (!HasLogo())
        return;
    const int x = std::max(W / 2 - FLogoBitMap->Width() / 2, 0);
    const int y = std::max(H / 2 - FLogoBitMap->Height() / 2, 0);
    FLogoBitMap->SetTransparent(LogoBitMapTransparent);
    C->Draw(x, y, FLogoBitMap.get());
}

void DrawPictureBackground(HDC DC, int W, int H, TBitmap* Src, const TRect& B, bool Stretch, TbsStretchType Type) {
    const int bw = B.Width(), bh = B.Height();
    if (!Src || bw <= 0 || bh <= 0 || W <= 0 || H <= 0)
        return;
    HDC sdc = Src->Canvas()->Handle();
    SetStretchBltMode(DC, COLORONCOLOR);
    if (Stretch) {
        switch (Type) {
            case bsstFull:
                StretchBlt(DC, 0, 0, W, H, sdc, B.Left, B.Top, bw, bh, SRCCOPY);
                break;
            case bsstHorz:
                for (int i = 0; i <= W / bw; ++i)
                    StretchBlt(DC, i * bw, 0, bw, H, sdc, B.Left, B.Top, bw, bh, SRCCOPY);
                break;
            default:
                for (int j = 0; j <= H / bh; ++j)
                    StretchBlt(DC, 0, j * bh, W, bh, sdc, B.Left, B.Top, bw, bh, SRCCOPY);
                break;
        }
    } else {
        for (int y = 0; y < H; y += bh)
            for (int x = 0; x < W; x += bw)
                BitBlt(DC, x, y, bw, bh, sdc, B.Left, B.Top, SRCCOPY);
    }
}

// ---- The window procedure -----------------------------------------------------------------------------------------

void TbsSkinForm::CallOld(TMessage& Message) {
    if (OldWindowProc)
        OldWindowProc(Message);
}

void TbsSkinForm::NewWndProc(TMessage& Message) {
    if (MenuMessage(Message) || MDIFirst(Message) || LayerBorderFirst(Message) || StatesFirst(Message) ||
        ShowFirst(Message))
        return;
    if (FirstDispatch(Message))
        CallOld(Message);
    SecondDispatch(Message);
    MDIAfter(Message);
    LayerBorderAfter(Message);
    StatesAfter(Message);
    ShowAfter(Message);
}

bool TbsSkinForm::FirstDispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_SIZE:
            WMSize(m);
            return false;
        case WM_ERASEBKGND:
            if (Skinned())
                PaintBG(reinterpret_cast<HDC>(m.WParam));
            else
                PaintBGDefault(reinterpret_cast<HDC>(m.WParam));
            m.Result = 0;
            return false;
        case WM_BEFORECHANGESKINDATA:
            WMBeforeChangeSkinData(reinterpret_cast<TbsSkinData*>(m.WParam));
            return true;
        case WM_CHANGESKINDATA:
            WMChangeSkinData(reinterpret_cast<TbsSkinData*>(m.WParam));
            return true;
        case CM_CONTROLSHOWN:
            CallOld(m);
            ChangePendingSkinControls();
            return false;
        case WM_AFTERCHANGESKINDATA:
            if (OnAfterChangeSkinData)
                OnAfterChangeSkinData(this);
            return true;
        case WM_QUERYSKINNEDFRAME:
            m.Result = (FSkinnableForm || !IsVistaOS()) ? 12853 : 12852;
            return false;
        case WM_BEGINSMARTEFFECTS:
            FSmartEffectsShow = true;
            return true;
        case WM_ENDSMARTEFFECTS:
            FSmartEffectsShow = false;
            return true;
        default:
            // A form that is not skinnable leaves its frame to its own processing.
            return !FSkinnableForm || FrameMessage(m);
    }
}

bool TbsSkinForm::FrameMessage(TMessage& m) {
    switch (m.Msg) {
        case WM_ACTIVATE:
            WMActivate(m);
            return false;
        case WM_SETTEXT:
        case WM_SETICON:
            // The system paints its own caption while processing these: the frame goes back on top afterwards.
            CallOld(m);
            if (HasBorder())
                UpDateFormNC();
            return false;
        case WM_SETCURSOR:
            // The form's cursor over the caption; the sizing edges keep their own.
            if (UseFormCursorInNCArea) {
                const WORD hit = LOWORD(m.LParam);
                if (hit != HTCLIENT && !(hit >= HTLEFT && hit <= HTBOTTOMRIGHT))
                    m.LParam = MAKELPARAM(HTCLIENT, HIWORD(m.LParam));
            }
            return true;
        case WM_GETMINMAXINFO:
            WMGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(m.LParam));
            return true;
        case WM_NCCALCSIZE: {
            RECT* r =
                m.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0] : reinterpret_cast<RECT*>(m.LParam);
            if (HasBorder())
                *r = ToRECT(ClientRectFor(ToTRect(*r)));
            m.Result = 0;
            return false;
        }
        case WM_NCHITTEST:
            WMNCHitTest(m);
            return false;
        case WM_NCPAINT:
            if (HasBorder())
                PaintNC(nullptr);
            m.Result = 0;
            return false;
        case WM_NCACTIVATE:
            WMNCActivate(m);
            return false;
        case WM_ENTERSIZEMOVE:
            ActiveObject = -1;
            MouseCaptureObject = -1;
            MouseTimer->SetEnabled(false);
            FSizeMove = true;
            return true;
        case WM_EXITSIZEMOVE:
            CreateNewForm(true);
            FSizeMove = false;
            ActiveObject = -1;
            UpDateFormNC();
            return true;
        case CM_SENCPAINT:
            if (IsDC(m.WParam) && HasBorder()) {
                PaintNC(reinterpret_cast<HDC>(m.WParam));
                m.Result = 12851;
            }
            return false;
        case CM_BENCPAINT:
            if (m.LParam != kBENCPaintKey)
                return true;
            if (IsDC(m.WParam) && HasBorder())
                PaintNC(reinterpret_cast<HDC>(m.WParam));
            m.Result = kBENCPaintKey;
            return false;
        default:
            return true;
    }
}

void TbsSkinForm::WMSize(TMessage& m) {
    const bool skinnable = FSkinnableForm;
    CallOld(m);
    // The logo stays centred.
    if (HasLogo() && !IsMDIMainForm() && FForm->HandleAllocated())
        InvalidateRect(FForm->Handle(), nullptr, TRUE);
    if (!skinnable)
        return;
    if (Skinned()) {
        int W = 0, H = 0;
        WindowSize(W, H);
        // A skin change lays out and shapes the frame itself once its size changes are done.
        if (W >= GetMinWidth() && H >= GetMinHeight() && !FInChangeSkinData)
            CreateNewForm(true);
    } else {
        CreateNewRegion(true);
        UpDateFormNC();
    }
}

void TbsSkinForm::WMActivate(TMessage& m) {
    CallOld(m);
    // A window activated again after a modal window closed may get no frame activation message of its own.
    if ((LOWORD(m.WParam) != WA_INACTIVE) != FFormActive) {
        FFormActive = LOWORD(m.WParam) != WA_INACTIVE;
        FormChangeActive(true);
        // A layered border shows the same state as the frame.
        if (FBorderLayer && FBorderLayer->Visible() && IsWindowVisible(FForm->Handle()))
            FBorderLayer->SetActive(FFormActive, true);
    }
    UpDateFormNC();
}

void TbsSkinForm::WMGetMinMaxInfo(MINMAXINFO& mmi) {
    mmi.ptMinTrackSize = POINT{GetMinWidth(), GetMinHeight()};
    mmi.ptMaxTrackSize = POINT{GetMaxWidth(), GetMaxHeight()};
    if (!FForm->HandleAllocated())
        return;
    // A maximised frame fills the work area of its monitor.
    const TRect area = GetMonitorWorkArea(FForm->Handle(), true);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(FForm->Handle(), MONITOR_DEFAULTTONEAREST), &mi);
    mmi.ptMaxPosition = POINT{area.Left - mi.rcMonitor.left, area.Top - mi.rcMonitor.top};
    mmi.ptMaxSize = POINT{area.Width(), area.Height()};
}

void TbsSkinForm::WMNCHitTest(TMessage& m) {
    const TPoint p = PointToNCPoint(TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
    m.Result = HitTest(p);
    if (m.Result == kHitObject) {
        if (!MouseTimer->Enabled())
            TestActive(p.X, p.Y, true);
        MouseTimer->SetEnabled(true);
    }
}

void TbsSkinForm::WMNCActivate(TMessage& m) {
    // An MDI child's activation belongs to its client window: its own processing runs.
    if (IsMDIChildForm())
        CallOld(m);
    const bool was = FFormActive;
    FFormActive = m.WParam != 0;
    m.Result = 1;
    if (!FFormActive)
        TestActive(-1, -1, false);
    // The caption's change of look may already have painted the new frame: once is enough.
    const std::uint64_t painted = FFramePaints;
    if (was != FFormActive)
        FormChangeActive(true);
    if (HasBorder() && FFramePaints == painted)
        PaintNC(nullptr);
}

void TbsSkinForm::WMBeforeChangeSkinData(TbsSkinData* Data) {
    if (Data == FSD && FSD) {
        // The outer bounds, so that a change to or from a full layered border keeps the window's place.
        SaveBoundsForBorder();
        FStopPainting = true;
        FSkinSupport = false;
        ClearObjects();
    }
    BeforeUpDateSkinControls(Data, FForm);
    if (OnBeforeChangeSkinData)
        OnBeforeChangeSkinData(this);
}

void TbsSkinForm::WMChangeSkinData(TbsSkinData* Data) {
    FStopPainting = false;
    // The new frame's size and frame changes re-align the controls, then every control resizes and
    // reshapes itself: the window is painted once, when all of it is done.
    // A layered border follows the form's window as it changes: that window is not held then.
    const bool layered = FBorderLayer && (FBorderLayer->Visible() || CanShowBorderLayer());
    TRedrawHold hold(FForm->HandleAllocated() && !FDrawingHeld && !layered ? FForm->Handle() : nullptr);
    const bool wasHeld = FDrawingHeld;
    FDrawingHeld = FDrawingHeld || hold.Held();
    if (Data == FSD && FSD)
        ChangeSkinData();
    UpDateShownSkinControls(Data);
    FDrawingHeld = wasHeld;
}

void TbsSkinForm::SecondDispatch(TMessage& m) {
    if (!FSkinnableForm)
        return;
    switch (m.Msg) {
        case WM_NCMOUSEMOVE:
            MouseMove(PointToNCPoint(TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}));
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            if (m.WParam != HTCAPTION)
                MouseDown(PointToNCPoint(TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}),
                          m.Msg == WM_NCLBUTTONDOWN ? mbLeft : mbRight);
            break;
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONUP:
            MouseUp(PointToNCPoint(TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}),
                    m.Msg == WM_NCLBUTTONUP ? mbLeft : mbRight);
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Under capture the mouse comes in client coordinates: the cursor says where it really is.
            if (MouseCaptureObject != -1) {
                POINT c{};
                GetCursorPos(&c);
                const TPoint p = PointToNCPoint(TPoint{c.x, c.y});
                if (m.Msg == WM_MOUSEMOVE)
                    MouseMove(p);
                else
                    MouseUp(p, m.Msg == WM_LBUTTONUP ? mbLeft : mbRight);
            }
            break;
        case WM_NCLBUTTONDBLCLK:
            // The caption's own double click belongs to the window states.
            if (m.WParam == kHitObject)
                MouseDblClick();
            break;
        default:
            break;
    }
}

TbsSkinForm* GetSkinFormComponent(TComponent* AForm) {
    if (!AForm)
        return nullptr;
    for (int i = 0; i < AForm->ComponentCount(); ++i) {
        if (auto* f = dynamic_cast<TbsSkinForm*>(AForm->Components(i)))
            return f;
    }
    return nullptr;
}
