/*
 * Draws a skinned form's frame as four layered, non-activating top-level windows (left, top, right
 * and bottom) kept around the form and just below it in z-order. The frame's mouse sizing, moving
 * and caption buttons are handled on those windows. TbsFormLayerBorder copies the geometry from
 * the skin's layer-frame data in InitFrame. It rebuilds the four images from the source picture on
 * Show, SetBounds and Update, paints the caption objects into the top image for a full border, and
 * pushes each image into its window with an optional blur-behind region. TbsFormLayerWindow takes
 * the mouse messages, asks GetHitMode for the zone and changes the form's bounds, and the border
 * follows. TbsSkinForm's layer hooks answer non-client messages for a full border and show, hide,
 * move, restack and activate the border. InitFrame must come before Show, and Show creates the
 * windows the other calls need.
 */
#include "skin/form/LayerBorder.h"

#include <windowsx.h>

#include <algorithm>

#include "base/Report.h"
#include "classlib/GdiHandles.h"
#include "skin/core/SkinData.h"
#include "skin/form/QuickButtons.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/paint/LayerWindow.h"
#include "skin/paint/SkinImages.h"
#include "skin/pixels/PixelRoutines.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/pixels/SkinBitmap.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"

namespace {

constexpr UINT kCancelMode = 0xB004;  // the class library's cancel-mode notification

// Copies the skin's layer-frame fields into the geometry the layout functions use. The picture
// size stays 0 when there is no source bitmap.
TbsLayerFrameGeom GeomOf(const TbsDataSkinLayerFrame& D) {
    TbsLayerFrameGeom g;
    if (D.FSourceBitmap) {
        g.SW = D.FSourceBitmap->Width();
        g.SH = D.FSourceBitmap->Height();
    }
    g.LTPoint = D.LTPoint;
    g.RTPoint = D.RTPoint;
    g.LBPoint = D.LBPoint;
    g.RBPoint = D.RBPoint;
    g.ClRect = D.ClRect;
    g.BorderRect = D.BorderRect;
    g.HitTestRect = D.HitTestRect;
    g.CaptionRect = D.CaptionRect;
    g.ButtonsRect = D.ButtonsRect;
    g.SysMenuButtonRect = D.SysMenuButtonRect;
    g.HitTestLTPoint = D.HitTestLTPoint;
    g.HitTestRTPoint = D.HitTestRTPoint;
    g.HitTestLBPoint = D.HitTestLBPoint;
    g.HitTestRBPoint = D.HitTestRBPoint;
    g.HitTestEnable = D.HitTestEnable;
    g.FullBorder = D.FullBorder;
    g.FullStretch = D.FullStretch;
    g.HitTestSize = D.HitTestSize;
    g.RollUpFormHeight = D.RollUpFormHeight;
    g.ButtonsTopOffset = D.ButtonsTopOffset;
    g.SysButtonTopOffset = D.SysButtonTopOffset;
    g.LeftOffset = D.LeftOffset;
    g.TopOffset = D.TopOffset;
    g.WidthOffset = D.WidthOffset;
    g.HeightOffset = D.HeightOffset;
    g.IntersectBlurMaskRect = D.IntersectBlurMaskRect;
    g.ExcludeBlurMaskRect = D.ExcludeBlurMaskRect;
    return g;
}

// An image from its plan; a size the system refuses leaves it empty rather than failing the caller.
void BuildImage(TbsBitmap* B, TbsBitmap* S, const TbsLayerImagePlan& P) {
    // The size is reset first, so every early return leaves an empty image. Callers test for an
    // empty image to hide the matching window.
    B->SetSize(0, 0);
    if (P.Width <= 0 || P.Height <= 0)
        return;
    try {
        B->SetSize(P.Width, P.Height);
    } catch (...) {
        ReportCaught("LayerBorder::BuildImage");
        return;
    }
    if (B->Empty())
        return;
    const TRect clip{0, 0, P.Width, P.Height};
    // Each planned copy stretches a source region of S into its destination, clipped to the new
    // image.
    for (const auto& c : P.Copies)
        StretchOpaqueFunc(B->View(), c.Dst, clip, S->View(), c.Src);
    B->CheckingAlphaBlend();
}

// Copies rectangle R of the mask into a bitmap of its own, so the region is built from that part
// alone. No mask or an empty R gives an empty region.
TGdiRegion RegionOfPart(TBitmap* M, const TRect& R, int XO) {
    if (!M || R.IsEmpty())
        return TGdiRegion();
    TBitmap part(R.Width(), R.Height());
    BitBlt(part.Canvas()->Handle(), 0, 0, R.Width(), R.Height(), M->Canvas()->Handle(), R.Left, R.Top, SRCCOPY);
    return RegionFromMask(&part, XO, 0);
}

// Base grows by Part moved Dx to the right.
void UnionWith(const TGdiRegion& Base, const TGdiRegion& Part, int Dx) {
    if (!Base || !Part)
        return;
    // Part is copied before it is offset. The DataRgn regions passed as Part are reused on every
    // frame rebuild, so offsetting them in place would add up the shift.
    const TGdiRegion copy = RectRegion({});
    if (!copy)
        return;
    CombineRgn(copy.Get(), Part.Get(), nullptr, RGN_COPY);
    OffsetRgn(copy.Get(), Dx, 0);
    CombineRgn(Base.Get(), Base.Get(), copy.Get(), RGN_OR);
}

}  // namespace

// ---- TbsFormLayerWindow ---------------------------------------------------------------------------------------------

TbsFormLayerWindow::TbsFormLayerWindow(TbsFormLayerBorder* AOwner,
                                       TCustomForm* AForm,
                                       TbsFormLayerBorderType ABorderType)
    : TCustomForm(nullptr), BorderType(ABorderType), FForm(AForm), FLayerBorder(AOwner) {
    SetVisible(false);
    SetBorderStyle(bsNone);
    // The border takes the form's stay-on-top style, so it can be kept in the same z-order band,
    // just below the form.
    if (AForm && AForm->FormStyle() == fsStayOnTop)
        SetFormStyle(fsStayOnTop);
}

void TbsFormLayerWindow::CreateParams(TCreateParams& Params) {
    TCustomForm::CreateParams(Params);
    Params.ExStyle |= WS_EX_LAYERED;
    // No task-bar button and never in the Alt+Tab list: the form stands for its border. Not owned by any window: an
    // owned window always lies above its owner, and the border lies below its form (the form may be the main one).
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    Params.WndParent = nullptr;
    // With neither a border rectangle nor a hit-test rectangle the border takes no mouse input.
    // WS_EX_TRANSPARENT on a layered window lets clicks pass through to the windows below.
    if (FLayerBorder && FLayerBorder->FData && IsNullRect(FLayerBorder->FData->BorderRect) &&
        IsNullRect(FLayerBorder->FData->HitTestRect))
        Params.ExStyle |= WS_EX_TRANSPARENT;
}

// Sizing by the border is allowed only for a sizeable form that is neither maximized nor
// minimized.
bool TbsFormLayerWindow::CanChangeSize() {
    TbsSkinForm* s = FLayerBorder->SKF;
    return s && s->IsSizeAble() && !FLayerBorder->NullHeight() && !s->FormMaximized() && !s->FormMinimized();
}

// X and Y are screen coordinates. The window and form rectangles go to the free GetHitMode
// together with the geometry and the precomputed sizes.
TbsFormLayerBorderHit TbsFormLayerWindow::GetHitMode(int X, int Y) {
    const TbsLayerFrameGeom& G = FLayerBorder->geom_;
    TbsLayerHitInput in;
    in.BorderType = BorderType;
    in.C = TPoint{X, Y};
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    in.Window = TRect{wr.left, wr.top, wr.right, wr.bottom};
    in.Form = FLayerBorder->FormBounds();
    in.CanChangeSize = CanChangeSize();
    // In a full border the top window refreshes the hot object from the point in its own
    // coordinates. Without a full border there are no objects, so none is hot.
    if (G.FullBorder) {
        if (BorderType == bsflTop)
            FLayerBorder->TestActive(X - wr.left, Y - wr.top);
    } else {
        FLayerBorder->ActiveObject = -1;
    }
    const int a = FLayerBorder->ActiveObject;
    const auto& objs = FLayerBorder->layerObjects_;
    // ActiveObject is checked against the current object list, which CalcObjectRects rebuilds.
    if (a >= 0 && a < static_cast<int>(objs.size())) {
        in.Object = objs[static_cast<std::size_t>(a)].Kind == fokCaption ? lohCaption : lohObject;
        // A quick button in the caption is pressed, not dragged.
        if (in.Object == lohCaption && FLayerBorder->QuickCaptionAt(X - wr.left, Y - wr.top))
            in.Object = lohObject;
    }
    return ::GetHitMode(G, FLayerBorder->sizes_, in);
}

// The flag marks the next move as one delivered by this nested loop. Application->ProcessMessages
// lets the form and border repaint and move while the drag goes on.
void TbsFormLayerWindow::ProcessNested() {
    FInProcessMessages = true;
    Application->ProcessMessages();
}

void TbsFormLayerWindow::BorderMouseEnter() {
    FMouseIn = true;
    // TME_LEAVE asks for a single WM_MOUSELEAVE. FMouseIn is cleared on leave, so the next move
    // arms it again.
    TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, Handle(), 0};
    TrackMouseEvent(&t);
    // For a full border the 500 ms timer runs CheckMouse, which clears the hot object once the
    // pointer is elsewhere.
    if (FLayerBorder->FullBorder())
        FLayerBorder->MouseTimer->SetEnabled(true);
}

void TbsFormLayerWindow::BorderMouseLeave() {
    FMouseIn = false;
    if (FLayerBorder->FullBorder()) {
        FLayerBorder->MouseTimer->SetEnabled(false);
        FLayerBorder->TestActive(-1, -1);
    }
}

void TbsFormLayerWindow::BorderMouseDown(bool Left) {
    // A press on the border closes the skin menu and cancels the active control's mode first, as a
    // press on the form's frame would.
    if (FForm->HandleAllocated())
        SendMessageW(FForm->Handle(), WM_CLOSESKINMENU, 0, 0);
    if (TWinControl* ac = FForm->ActiveControl())
        ac->Perform(kCancelMode, 0, 0);
    const TbsLayerFrameGeom& G = FLayerBorder->geom_;
    if (!G.HitTestEnable)
        return;
    POINT c{};
    GetCursorPos(&c);
    FHitMode = GetHitMode(c.x, c.y);
    // When the form cannot size, only caption and object presses go on.
    if (!CanChangeSize() && FHitMode != bsflCaption && FHitMode != bsflObject)
        return;
    FInProcessMessages = false;
    // FDown marks a drag, either sizing or moving the caption. It is set only for the left button
    // and never on an object; objects are tracked through MouseCaptureObject instead.
    FDown = Left && FHitMode != bsflhNone && FHitMode != bsflObject;
    MousePos1 = MousePos2 = TPoint{c.x, c.y};
    SetCapture(Handle());
    // In a full border a left press records the pressed object. A quick button in the caption gets
    // the press in top-window coordinates, and UpdateBorder redraws the top image so the pressed
    // look shows.
    if (G.FullBorder && FLayerBorder->ActiveObject != -1) {
        if (Left)
            FLayerBorder->MouseCaptureObject = FLayerBorder->ActiveObject;
        RECT wr{};
        GetWindowRect(Handle(), &wr);
        if (TbsSkinCaptionObject* q = FLayerBorder->QuickCaptionAt(c.x - wr.left, c.y - wr.top))
            q->MouseDown(c.x - wr.left, c.y - wr.top, Left ? mbLeft : mbRight);
        FLayerBorder->UpdateBorder();
    }
}

// The form is repainted synchronously before it takes its new bounds. MousePos1 takes the current
// point, so the next step measures only the movement after this one.
void TbsFormLayerWindow::ApplyDragBounds(const TRect& R, bool MoveBorderFirst) {
    if (MoveBorderFirst)
        FLayerBorder->MoveWithForm2(R.Left, R.Top);
    RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    FForm->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    MousePos1 = MousePos2;
    ProcessNested();
}

void TbsFormLayerWindow::BorderMouseMove() {
    if (!FMouseIn)
        BorderMouseEnter();
    if (FInProcessMessages) {
        // A move delivered by the nested message loop of the previous step.
        FInProcessMessages = false;
        MousePos1 = MousePos2;
        return;
    }
    const TbsLayerFrameGeom& G = FLayerBorder->geom_;
    if (!G.HitTestEnable)
        return;
    TbsSkinForm* s = FLayerBorder->SKF;
    POINT c{};
    GetCursorPos(&c);
    MousePos2 = TPoint{c.x, c.y};
    // dx and dy are measured from the previous step's point, not from the press.
    const int dx = MousePos2.X - MousePos1.X, dy = MousePos2.Y - MousePos1.Y;
    if (!FDown) {
        // Without a drag, the move only picks the cursor for the zone under the pointer, which
        // WM_SETCURSOR then keeps.
        s->FBorderLayerChangeSize = false;
        FHitMode = GetHitMode(c.x, c.y);
        LPCWSTR cursor = IDC_ARROW;
        switch (FHitMode) {
            case bsflhLeft:
            case bsflhRight:
                cursor = IDC_SIZEWE;
                break;
            case bsflhTop:
            case bsflhBottom:
                cursor = IDC_SIZENS;
                break;
            case bsflhTopLeft:
            case bsflhBottomRight:
                cursor = IDC_SIZENWSE;
                break;
            case bsflhTopRight:
            case bsflhBottomLeft:
                cursor = IDC_SIZENESW;
                break;
            default:
                break;
        }
        ::SetCursor(SystemCursor(cursor));
        MousePos1 = MousePos2;
        return;
    }
    const TRect F = FLayerBorder->FormBounds();
    if (FHitMode == bsflCaption && s->FormMaximized()) {
        // On a maximized form, a caption drag of at least one pixel downward restores it. Other
        // moves are consumed without effect.
        if (dy >= 1 && !FLayerBorder->NullHeight()) {
            // Dragged down: back to the normal size, under the cursor, inside the work area.
            TRect normal = s->GetNormalBoundsRect();
            if (IsZoomed(FForm->Handle())) {
                // Maximised by the system: its own record of the normal place.
                WINDOWPLACEMENT wp{};
                wp.length = sizeof(wp);
                GetWindowPlacement(FForm->Handle(), &wp);
                normal = TRect{wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                               wp.rcNormalPosition.bottom};
            }
            const TRect area = GetMonitorWorkArea(FForm->Handle(), true);
            const TRect to = LayerRestoreByDrag(F, normal.Height(), normal.Width(), MousePos2, area);
            // A form maximized through the skin form's own state is restored through it; otherwise
            // the system restores the window.
            if (s->WindowState() == wsMaximized)
                s->SetWindowState(wsNormal);
            else
                ShowWindow(FForm->Handle(), SW_RESTORE);
            FForm->SetBounds(to.Left, to.Top, to.Width(), to.Height());
            FLayerBorder->SetBoundsWithForm();
        }
        MousePos1 = MousePos2;
        return;
    }
    // The flag stays set for the whole resize. LayerBorderAfter then sizes the border from the
    // WINDOWPOS values rather than following the form.
    s->FBorderLayerChangeSize = true;
    TbsLayerDragInput in;
    in.Mode = FHitMode;
    in.Form = F;
    in.C = MousePos2;
    in.Dx = dx;
    in.Dy = dy;
    // The form's own limits bound the step that LayerDragStep computes.
    in.MinWidth = s->GetMinWidth();
    in.MinHeight = s->GetMinHeight();
    in.MaxWidth = s->GetMaxWidth();
    in.MaxHeight = s->GetMaxHeight();
    const TbsLayerDragStep step = LayerDragStep(G, FLayerBorder->sizes_, in);
    if (step.Apply) {
        // A caption drag keeps the form's size and only moves it; the border follows with
        // MoveWithForm.
        if (FHitMode == bsflCaption) {
            if (step.MoveBorderFirst)
                FLayerBorder->MoveWithForm2(step.Form.Left, step.Form.Top);
            FForm->SetBounds(step.Form.Left, step.Form.Top, F.Width(), F.Height());
            FLayerBorder->MoveWithForm();
            MousePos1 = MousePos2;
            ProcessNested();
        } else {
            ApplyDragBounds(step.Form, step.MoveBorderFirst);
            // The form may have refused the height (its own limits): the border goes back to it.
            if (step.MoveBorderFirst && FLayerBorder->FormBounds().Height() == F.Height())
                FLayerBorder->MoveWithForm();
        }
    }
    MousePos1 = MousePos2;
}

void TbsFormLayerWindow::BorderMouseUp(bool Left) {
    TbsSkinForm* s = FLayerBorder->SKF;
    s->FBorderLayerChangeSize = false;
    const bool wasDown = FDown;
    FDown = false;
    FInProcessMessages = false;
    MousePos1 = MousePos2 = TPoint{};
    const TbsLayerFrameGeom& G = FLayerBorder->geom_;
    // The pressed object is saved before the reset, because the branches below decide from it.
    const int captured = FLayerBorder->MouseCaptureObject;
    FLayerBorder->MouseCaptureObject = -1;
    if (GetCapture() == Handle())
        ReleaseCapture();
    if (!G.HitTestEnable)
        return;
    if (!CanChangeSize() && FHitMode != bsflCaption && FHitMode != bsflObject)
        return;
    // A right release on the caption: the caption object opens the system menu (unless it is switched off).
    if (G.FullBorder && !Left && captured == -1) {
        const int a = FLayerBorder->ActiveObject;
        if (a >= 0 && a < static_cast<int>(s->ObjectList.size()) &&
            a < static_cast<int>(FLayerBorder->layerObjects_.size()) &&
            FLayerBorder->layerObjects_[static_cast<std::size_t>(a)].Kind == fokCaption) {
            POINT c{};
            GetCursorPos(&c);
            RECT wr{};
            GetWindowRect(Handle(), &wr);
            s->ObjectList[static_cast<std::size_t>(a)]->MouseUp(c.x - wr.left, c.y - wr.top, mbRight);
        }
        return;
    }
    // An object pressed and released under the mouse runs its command.
    if (G.FullBorder && captured != -1) {
        if (captured < static_cast<int>(s->ObjectList.size()))
            if (auto* q = dynamic_cast<TbsSkinCaptionObject*>(s->ObjectList[static_cast<std::size_t>(captured)].get());
                q && q->Parent->QuickButtons()->Count() > 0) {
                POINT c{};
                GetCursorPos(&c);
                RECT wr{};
                GetWindowRect(Handle(), &wr);
                q->MouseUp(c.x - wr.left, c.y - wr.top, mbLeft);
            }
        FLayerBorder->UpdateBorder();
        // The command runs only if the release is over the object that was pressed. Example: press
        // Close, move off it, and ActiveObject changes, so nothing runs.
        if (captured == FLayerBorder->ActiveObject && captured < static_cast<int>(FLayerBorder->layerObjects_.size())) {
            const TbsFrameObject& o = FLayerBorder->layerObjects_[static_cast<std::size_t>(captured)];
            if (o.Kind == fokStdButton)
                s->RunCommand(o.Command);
        }
        return;
    }
    // Dragging the top window until its border edge is above the work area maximizes a
    // maximizable, sizeable form. Example: area top 0, window top -20 and BorderRect.Top 10 give
    // -10 < 0, so the form maximizes.
    if (G.FullBorder && wasDown && !s->FormMaximized() && !s->FormMinimized() && !FLayerBorder->NullHeight() &&
        s->BorderIcons().Contains(TbsBorderIcon::biMaximize) && s->IsSizeAble()) {
        RECT wr{};
        GetWindowRect(Handle(), &wr);
        const TRect area = GetMonitorWorkArea(FForm->Handle(), true);
        if (BorderType == bsflTop && wr.top + G.BorderRect.Top < area.Top)
            s->SetWindowState(wsMaximized);
    }
}

void TbsFormLayerWindow::BorderDblClick() {
    const TbsLayerFrameGeom& G = FLayerBorder->geom_;
    if (!G.FullBorder)
        return;
    TbsSkinForm* s = FLayerBorder->SKF;
    POINT c{};
    GetCursorPos(&c);
    const TbsFormLayerBorderHit hit = GetHitMode(c.x, c.y);
    MousePos1 = MousePos2;
    const int a = FLayerBorder->ActiveObject;
    const HWND form = FForm->Handle();
    if (hit == bsflObject && a >= 0 && a < static_cast<int>(FLayerBorder->layerObjects_.size())) {
        const TbsFrameObject& o = FLayerBorder->layerObjects_[static_cast<std::size_t>(a)];
        // Closing may free this window: the form closes after this handler has returned.
        if (o.Kind == fokStdButton && o.Command == cmSysMenu)
            PostMessageW(form, WM_CLOSE, 0, 0);
    } else if (hit == bsflCaption) {
        // Clearing FDown keeps a move that follows the double-click from dragging the caption.
        FDown = false;
        s->CaptionDblClick();
    }
    FLayerBorder->MouseCaptureObject = -1;
}

void TbsFormLayerWindow::WndProc(TMessage& Message) {
    if (!FLayerBorder) {
        // Released: it only waits to be freed.
        TCustomForm::WndProc(Message);
        return;
    }
    // Each message handled here returns without the default handling, except WM_SETCURSOR outside
    // sizing zones and the capture messages, which fall through.
    switch (Message.Msg) {
        case WM_MOUSEACTIVATE:
            // The border window never takes activation; the form is brought to the foreground
            // instead. The hit mode is computed now, so the WM_SETCURSOR that follows sees the
            // current zone.
            Message.Result = MA_NOACTIVATE;
            if (FLayerBorder->geom_.HitTestEnable) {
                if (FForm->HandleAllocated() && GetForegroundWindow() != FForm->Handle())
                    SetForegroundWindow(FForm->Handle());
                POINT c{};
                GetCursorPos(&c);
                FHitMode = GetHitMode(c.x, c.y);
            }
            return;
        case WM_SETFOCUS:
            // Focus that reaches the border is handed to the form.
            if (FForm->HandleAllocated() && GetForegroundWindow() != FForm->Handle())
                SetForegroundWindow(FForm->Handle());
            Message.Result = 1;
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            BorderMouseDown(Message.Msg == WM_LBUTTONDOWN);
            Message.Result = 0;
            return;
        case WM_MOUSEMOVE:
            BorderMouseMove();
            Message.Result = 0;
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            BorderMouseUp(Message.Msg == WM_LBUTTONUP);
            Message.Result = 0;
            return;
        case WM_LBUTTONDBLCLK:
            BorderDblClick();
            Message.Result = 0;
            return;
        case WM_MOUSELEAVE:
            BorderMouseLeave();
            Message.Result = 0;
            return;
        case WM_SETCURSOR:
            // The cursor shape was chosen by the last move.
            if (LOWORD(Message.LParam) == HTCLIENT && FHitMode != bsflhNone && FHitMode != bsflCaption &&
                FHitMode != bsflObject) {
                Message.Result = 1;
                return;
            }
            break;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // For WM_CAPTURECHANGED, LParam is the window gaining capture; WM_CANCELMODE carries
            // none. So any loss of capture to another window, and any cancel-mode, ends a running
            // drag.
            if (reinterpret_cast<HWND>(Message.LParam) != Handle() && FDown) {
                FDown = false;
                FLayerBorder->SKF->FBorderLayerChangeSize = false;
            }
            break;
        default:
            break;
    }
    TCustomForm::WndProc(Message);
}

// ---- TbsFormLayerBorder ---------------------------------------------------------------------------------------------

TbsFormLayerBorder::TbsFormLayerBorder(TComponent* AOwner)
    : TComponent(AOwner), SKF(dynamic_cast<TbsSkinForm*>(AOwner)) {
    MouseTimer = std::make_unique<TTimer>(nullptr);
    MouseTimer->SetEnabled(false);
    MouseTimer->SetInterval(500);
    // The timer stays off until the pointer enters a full border; each tick runs CheckMouse.
    MouseTimer->OnTimer = [this](TObject*) { CheckMouse(); };
    LeftImage = std::make_unique<TbsBitmap>();
    TopImage = std::make_unique<TbsBitmap>();
    RightImage = std::make_unique<TbsBitmap>();
    BottomImage = std::make_unique<TbsBitmap>();
    // WindowUnderCursor is a replaceable function object; CheckMouse compares its result with the
    // top window.
    WindowUnderCursor = [] {
        POINT c{};
        GetCursorPos(&c);
        return WindowFromPoint(c);
    };
}

// The timer stops before the windows go, so no tick reaches a freed window; the blur regions are
// released last.
TbsFormLayerBorder::~TbsFormLayerBorder() {
    MouseTimer->SetEnabled(false);
    FVisible = false;
    FreeWindows();
    DeleteRgns();
}

bool TbsFormLayerBorder::FullBorder() const {
    return FData && FData->FullBorder;
}

TbsFormLayerWindow* TbsFormLayerBorder::Window(TbsFormLayerBorderType T) const {
    switch (T) {
        case bsflLeft:
            return LeftBorder;
        case bsflTop:
            return TopBorder;
        case bsflRight:
            return RightBorder;
        case bsflBottom:
            return BottomBorder;
    }
    return nullptr;
}

TbsBitmap* TbsFormLayerBorder::Image(TbsFormLayerBorderType T) const {
    switch (T) {
        case bsflLeft:
            return LeftImage.get();
        case bsflTop:
            return TopImage.get();
        case bsflRight:
            return RightImage.get();
        case bsflBottom:
            return BottomImage.get();
    }
    return nullptr;
}

void TbsFormLayerBorder::FreeWindows(bool Later) {
    // Each pointer is cleared before its window is freed, so nothing reached during the teardown
    // sees a dying window. The window is hidden, and capture it holds is released.
    for (auto** w : {&LeftBorder, &RightBorder, &TopBorder, &BottomBorder}) {
        TbsFormLayerWindow* win = *w;
        *w = nullptr;
        if (!win)
            continue;
        if (win->HandleAllocated())
            ShowWindow(win->Handle(), SW_HIDE);
        if (GetCapture() == (win->HandleAllocated() ? win->Handle() : nullptr))
            ReleaseCapture();
        // A window whose handler is running (a click that hides the border) goes after that handler returns, and
        // one hidden for a skin change after the change.
        if (Later || TWinControl::InDispatch(win, false)) {
            win->FLayerBorder = nullptr;  // the controller may go before the window does
            win->Release();
        } else
            delete win;
    }
}

void TbsFormLayerBorder::DeleteRgns() {
    for (TGdiRegion* r : {&DataRgn1, &DataRgn2, &DataRgn3, &DataRgn4, &TopRgn, &BottomRgn, &RightRgn, &LeftRgn})
        r->Reset();
}

TRect TbsFormLayerBorder::FormBounds() const {
    // Screen coordinates from the handle when there is one. Otherwise the form's BoundsRect, or an
    // empty rectangle without a form.
    if (FForm && FForm->HandleAllocated()) {
        RECT r{};
        GetWindowRect(FForm->Handle(), &r);
        return TRect{r.left, r.top, r.right, r.bottom};
    }
    return FForm ? FForm->BoundsRect() : TRect{};
}

bool TbsFormLayerBorder::NullHeight() const {
    // Rolled up to no client height; the skinned form has no roll-up state of its own yet.
    return false;
}

bool TbsFormLayerBorder::BlurApplies() const {
    // Blur applies only with Aero active on Vista or later, not on Windows 8, and when the skin
    // enables it.
    return FIsAeroEnabled && FSD && FSD->AeroBlurEnabled();
}

void TbsFormLayerBorder::InitFrame(TbsSkinData* ASkinData, TCustomForm* AForm) {
    FSD = ASkinData;
    FForm = AForm;
    FData = nullptr;
    // FData is set only for a non-empty skin with a layer-frame picture and a non-empty source
    // bitmap. Without it every later call returns early, and the border stays inert.
    if (FSD && !FSD->Empty && FSD->LayerFrame.PictureIndex != -1 && FSD->LayerFrame.FSourceBitmap &&
        !FSD->LayerFrame.FSourceBitmap->Empty())
        FData = &FSD->LayerFrame;
    FIsAeroEnabled = IsVistaOS() && IsWindowsAero() && !IsW8();
    if (!FData)
        return;
    // Geometry and sizes are derived once per skin. The alpha values restart from the skin's, and
    // CheckFormAlpha may scale them later.
    geom_ = GeomOf(*FData);
    sizes_ = CalcLayerSizes(geom_);
    FCurrentAlphaBlendValue = FData->AlphaBlendValue;
    FCurrentInActiveAlphaBlendValue = FData->InActiveAlphaBlendValue;
    InitRgns();
    // Object indexes start at none only for a full border.
    if (FData->FullBorder) {
        ActiveObject = OldActiveObject = MouseCaptureObject = -1;
    }
}

void TbsFormLayerBorder::InitRgns() {
    DeleteRgns();
    // The blur mask index must name an active picture; otherwise the four corner regions stay
    // empty.
    if (!FData || FData->BlurMaskPictureIndex < 0 || FData->BlurMaskPictureIndex >= FSD->ActivePictureCount())
        return;
    TBitmap* m = FSD->GetActivePicture(FData->BlurMaskPictureIndex);
    const int mw = m->Width(), mh = m->Height();
    const TbsLayerFrameGeom& g = geom_;
    DataRgn1 = RegionOfPart(m, TRect{0, 0, g.LTPoint.X, g.LTPoint.Y}, 0);
    // The right-hand corners pass their picture X as the offset to RegionFromMask.
    DataRgn2 = RegionOfPart(m, TRect{g.RTPoint.X, 0, mw, g.RTPoint.Y}, g.RTPoint.X);
    DataRgn3 = RegionOfPart(m, TRect{0, g.LBPoint.Y, g.LBPoint.X, mh}, 0);
    DataRgn4 = RegionOfPart(m, TRect{g.RBPoint.X, g.RBPoint.Y, mw, mh}, g.RBPoint.X);
}

void TbsFormLayerBorder::CreateFrameRgns() {
    for (TGdiRegion* r : {&TopRgn, &BottomRgn, &RightRgn, &LeftRgn})
        r->Reset();
    // An index out of range but not -1 leaves DataRgn1 to DataRgn4 empty. UnionWith then adds
    // nothing, and the regions are the plain rectangles.
    if (!FData || FData->BlurMaskPictureIndex == -1)
        return;
    // The rectangles depend on the image sizes, so this runs after the images are built, as
    // InitFrameImages does last.
    const TbsLayerBlurRects b = LayerBlurRects(geom_, TopImage->Width(), LeftImage->Height(), RightImage->Height());
    TopRgn = RectRegion(b.Top);
    UnionWith(TopRgn, DataRgn1, 0);
    UnionWith(TopRgn, DataRgn2, b.CornerShift);
    BottomRgn = RectRegion(b.Bottom);
    UnionWith(BottomRgn, DataRgn3, 0);
    UnionWith(BottomRgn, DataRgn4, b.CornerShift);
    LeftRgn = RectRegion(b.Left);
    RightRgn = RectRegion(b.Right);
}

void TbsFormLayerBorder::InitFrameImages(int AWidth, int AHeight) {
    TbsBitmap* S = FData->FSourceBitmap.get();
    // The inactive picture is used only when the border is inactive and the skin has a non-empty
    // one.
    if (!FActive && FData->FSourceInActiveBitMap && !FData->FSourceInActiveBitMap->Empty())
        S = FData->FSourceInActiveBitMap.get();
    const TbsLayerImagePlans p = PlanLayerImages(geom_, S->Width(), S->Height(), AWidth, AHeight);
    BuildImage(TopImage.get(), S, p.Top);
    // The top image is built first. For a full border the objects are laid out against its width
    // and drawn into it before the other images are built.
    if (FData->FullBorder && !TopImage->Empty()) {
        CalcObjectRects();
        DrawObjectsAlpha();
    }
    BuildImage(BottomImage.get(), S, p.Bottom);
    BuildImage(LeftImage.get(), S, p.Left);
    BuildImage(RightImage.get(), S, p.Right);
    for (TbsBitmap* b : {TopImage.get(), BottomImage.get(), LeftImage.get(), RightImage.get()})
        b->CheckRGBA();
    if (BlurApplies())
        CreateFrameRgns();
}

void TbsFormLayerBorder::CalcObjectRects() {
    // The form's object list is copied fresh each time and laid out in top-image coordinates, with
    // the skin's button offset and the small-icon size.
    layerObjects_ = SKF ? SKF->objects_ : std::vector<TbsFrameObject>{};
    const int iw = GetSystemMetrics(SM_CXSMICON), ih = GetSystemMetrics(SM_CYSMICON);
    LayLayerObjects(geom_, TopImage->Width(), FSD ? FSD->ButtonsOffset : 0, layerObjects_, SKF && SKF->ShowIcon(), iw,
                    ih);
}

// Each object paints itself into the top image keeping its alpha. The border keeps its own hot and pressed object
// and places: the objects borrow them for the duration.
void TbsFormLayerBorder::DrawObjectsAlpha() {
    // Index i in layerObjects_ must match ObjectList[i]. If the counts differ, nothing is drawn.
    if (!SKF || layerObjects_.size() != SKF->ObjectList.size())
        return;
    TbsBitmap* top = TopImage.get();
    GdiFlush();
    // Every object takes its place in the image first: the caption keeps its quick buttons clear of the others.
    std::vector<TbsActiveSkinObject::TLook> saved;
    saved.reserve(layerObjects_.size());
    // Every look is saved before any object changes, and all are restored after drawing. The
    // form's objects get back their own places and state once the top image is done.
    for (std::size_t i = 0; i < layerObjects_.size(); ++i) {
        TbsActiveSkinObject* o = SKF->ObjectList[i].get();
        saved.push_back(o->SaveLook());
        o->ObjectRect = layerObjects_[i].ObjectRect;
    }
    for (std::size_t i = 0; i < layerObjects_.size(); ++i) {
        TbsActiveSkinObject* o = SKF->ObjectList[i].get();
        if (!layerObjects_[i].Visible || !o->Visible)
            continue;
        const bool hot = static_cast<int>(i) == ActiveObject;
        // Pressed also requires hot, so an object pressed and then left by the pointer draws in
        // its plain look.
        const bool pressed = hot && static_cast<int>(i) == MouseCaptureObject;
        const TbsActiveSkinObject::TLook look = o->SaveLook();
        o->LendLook(hot, pressed);
        o->DrawAlpha(top->Canvas(), top);
        o->RestoreLook(look);
    }
    for (std::size_t i = 0; i < layerObjects_.size(); ++i)
        SKF->ObjectList[i]->RestoreLook(saved[i]);
    GdiFlush();
    top->CheckingAlphaBlend();
}

TbsLayerPlaces TbsFormLayerBorder::Places(int X, int Y) const {
    // The four windows' positions come from the outer origin, the frame size and the image
    // extents.
    return LayerWindowPlaces(X, Y, FWidth, FHeight, TopImage->Height(), BottomImage->Height(), RightImage->Width());
}

void TbsFormLayerBorder::ApplyImage(TbsFormLayerWindow* W, TbsBitmap* B, int Alpha, const TGdiRegion& Rgn) {
    // An empty image leaves its window as it is. Blur is added only when there is a region and
    // BlurApplies.
    if (!W || B->Empty())
        return;
    CreateAlphaLayered2(B, Alpha, W);
    if (Rgn && BlurApplies())
        SetBlurBehindWindow(W->Handle(), true, Rgn.Get());
}

void TbsFormLayerBorder::PlaceWindow(TbsFormLayerWindow* W, TPoint P, bool Show, bool Size) {
    if (!W)
        return;
    // Right below the form: a part of the image that overlaps the form stays behind it.
    HWND after = (FForm && FForm->HandleAllocated()) ? FForm->Handle() : nullptr;
    UINT flags = SWP_NOACTIVATE | (Size ? 0 : SWP_NOSIZE) | (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!after)
        flags |= SWP_NOZORDER;
    TbsBitmap* b = Image(W->BorderType);
    // With Size false, as every caller passes, SWP_NOSIZE keeps the size that the layered update
    // gave the window.
    SetWindowPos(W->Handle(), after, P.X, P.Y, b->Width(), b->Height(), flags);
}

void TbsFormLayerBorder::Show(int X, int Y, int AWidth, int AHeight) {
    if (!FData)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    FVisible = true;
    // Show always builds new windows and frees the old ones, after the images for the new size are
    // ready.
    InitFrameImages(AWidth, AHeight);
    FreeWindows();
    LeftBorder = new TbsFormLayerWindow(this, FForm, bsflLeft);
    RightBorder = new TbsFormLayerWindow(this, FForm, bsflRight);
    TopBorder = new TbsFormLayerWindow(this, FForm, bsflTop);
    BottomBorder = new TbsFormLayerWindow(this, FForm, bsflBottom);
    const TbsLayerPlaces p = Places(X, Y);
    // The layered update draws at the window's own place: each window takes its place and size first.
    auto prepare = [](TbsFormLayerWindow* W, TPoint P, TbsBitmap* B) {
        // A window is given at least 1×1 even for an empty image, and gets its handle before any
        // layered update.
        W->SetBounds(P.X, P.Y, std::max(B->Width(), 1), std::max(B->Height(), 1));
        W->HandleNeeded();
    };
    prepare(TopBorder, p.Top, TopImage.get());
    prepare(BottomBorder, p.Bottom, BottomImage.get());
    prepare(LeftBorder, p.Left, LeftImage.get());
    prepare(RightBorder, p.Right, RightImage.get());
    const int a = CurrentAlpha();
    ApplyImage(TopBorder, TopImage.get(), a, TopRgn);
    ApplyImage(BottomBorder, BottomImage.get(), a, BottomRgn);
    if (LeftImage->Height() > 0)
        ApplyImage(LeftBorder, LeftImage.get(), a, LeftRgn);
    if (RightImage->Height() > 0)
        ApplyImage(RightBorder, RightImage.get(), a, RightRgn);
    PlaceWindow(TopBorder, p.Top, !TopImage->Empty(), false);
    PlaceWindow(BottomBorder, p.Bottom, !BottomImage->Empty(), false);
    // Side windows show only when their image has height; the top and bottom windows only when
    // their image is not empty.
    PlaceWindow(LeftBorder, p.Left, LeftImage->Height() >= 1, false);
    PlaceWindow(RightBorder, p.Right, RightImage->Height() >= 1, false);
}

void TbsFormLayerBorder::SetBounds(int X, int Y, int AWidth, int AHeight) {
    // SetBounds needs the windows Show created. Without them the call does nothing.
    if (!FData || !FVisible || !TopBorder)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    InitFrameImages(AWidth, AHeight);
    const TbsLayerPlaces p = Places(X, Y);
    const int a = CurrentAlpha();
    // A window whose image is empty is only hidden; the others are moved, repainted and shown
    // below the form.
    auto follow = [&](TbsFormLayerWindow* W, TPoint P, TbsBitmap* B, const TGdiRegion& Rgn, bool Show) {
        if (Show) {
            // Position first: the layered update draws at the window's place.
            SetWindowPos(W->Handle(), nullptr, P.X, P.Y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
            ApplyImage(W, B, a, Rgn);
        }
        PlaceWindow(W, P, Show, false);
    };
    follow(TopBorder, p.Top, TopImage.get(), TopRgn, !TopImage->Empty());
    follow(BottomBorder, p.Bottom, BottomImage.get(), BottomRgn, !BottomImage->Empty());
    follow(LeftBorder, p.Left, LeftImage.get(), LeftRgn, LeftImage->Height() >= 1);
    follow(RightBorder, p.Right, RightImage.get(), RightRgn, RightImage->Height() >= 1);
}

void TbsFormLayerBorder::Update(int X, int Y, int AWidth, int AHeight) {
    (void)X;
    (void)Y;
    // Update repaints at the current places. X and Y are unused and no window moves.
    if (!FData || !FVisible || !TopBorder)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    InitFrameImages(AWidth, AHeight);
    const int a = CurrentAlpha();
    ApplyImage(TopBorder, TopImage.get(), a, TopRgn);
    ApplyImage(BottomBorder, BottomImage.get(), a, BottomRgn);
    if (LeftImage->Height() > 0)
        ApplyImage(LeftBorder, LeftImage.get(), a, LeftRgn);
    if (RightImage->Height() > 0)
        ApplyImage(RightBorder, RightImage.get(), a, RightRgn);
}

// Draws the four images onto Canvas as one frame of size AWidth by AHeight. The side images start
// below the top image.
void TbsFormLayerBorder::Draw(TCanvas* Canvas, int X, int Y, int AWidth, int AHeight) {
    if (!FData || !Canvas)
        return;
    InitFrameImages(AWidth, AHeight);
    const int th = TopImage->Height();
    if (!TopImage->Empty())
        TopImage->Draw(Canvas, X, Y);
    if (!BottomImage->Empty())
        BottomImage->Draw(Canvas, X, Y + AHeight - BottomImage->Height());
    if (!LeftImage->Empty())
        LeftImage->Draw(Canvas, X, Y + th);
    if (!RightImage->Empty())
        RightImage->Draw(Canvas, X + AWidth - RightImage->Width(), Y + th);
}

void TbsFormLayerBorder::DrawShown(TbsBitmap* Target, int X, int Y) {
    if (!FVisible || !Target)
        return;
    // Copies each visible window's image into Target at its screen place relative to X and Y.
    // Alpha blending is forced on for the copy, and the image's own setting is put back.
    for (TbsFormLayerWindow* w : {TopBorder, BottomBorder, LeftBorder, RightBorder}) {
        TbsBitmap* img = w ? Image(w->BorderType) : nullptr;
        if (!img || img->Empty() || !IsWindowVisible(w->Handle()))
            continue;
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        const bool blend = img->AlphaBlend;
        img->AlphaBlend = true;
        img->Draw(Target, r.left - X, r.top - Y);
        img->AlphaBlend = blend;
    }
}

void TbsFormLayerBorder::Hide(bool FreeLater) {
    FVisible = false;
    MouseTimer->SetEnabled(false);
    // The images are emptied, so the next Show or Update rebuilds them. FreeLater defers freeing
    // the windows.
    for (TbsBitmap* b : {TopImage.get(), BottomImage.get(), LeftImage.get(), RightImage.get()})
        b->SetSize(0, 0);
    FreeWindows(FreeLater);
}

void TbsFormLayerBorder::ShowWithForm() {
    if (!FData || !FForm)
        return;
    // LayerOuterRect turns the form's bounds into the border's outer rectangle.
    const TRect o = LayerOuterRect(geom_, FormBounds(), NullHeight());
    Show(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::SetBoundsWithForm() {
    if (!FData || !FForm)
        return;
    const TRect o = LayerOuterRect(geom_, FormBounds(), NullHeight());
    SetBounds(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::SetBoundsWithForm2(int AW, int AH) {
    if (!FData || !FForm)
        return;
    const TRect f = FormBounds();
    // The form's current position with the size AW by AH, for a size the form is about to take.
    const TRect o = LayerOuterRect(geom_, Bounds(f.Left, f.Top, AW, AH), NullHeight());
    SetBounds(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::SetBoundsWithForm3(int ALeft, int ATop, int AW, int AH) {
    if (!FData || !FForm)
        return;
    // An explicit form rectangle, such as the WINDOWPOS values during a border resize.
    const TRect o = LayerOuterRect(geom_, Bounds(ALeft, ATop, AW, AH), NullHeight());
    SetBounds(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::UpdateBorder() {
    if (!FData || !FForm)
        return;
    const TRect o = LayerOuterRect(geom_, FormBounds(), NullHeight());
    Update(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::MoveWithForm() {
    const TRect f = FormBounds();
    MoveWithForm2(f.Left, f.Top);
}

void TbsFormLayerBorder::MoveWithForm2(int ALeft, int ATop) {
    // MoveWithForm2 only moves the windows: images, sizes and z-order stay. It uses the form's
    // current size at the given position, and hidden side windows are not moved.
    if (!FData || !FVisible || !TopBorder)
        return;
    const TRect f = FormBounds();
    const TRect o = LayerOuterRect(geom_, Bounds(ALeft, ATop, f.Width(), f.Height()), NullHeight());
    const TbsLayerPlaces p = Places(o.Left, o.Top);
    const UINT flags = SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER;
    SetWindowPos(TopBorder->Handle(), nullptr, p.Top.X, p.Top.Y, 0, 0, flags);
    SetWindowPos(BottomBorder->Handle(), nullptr, p.Bottom.X, p.Bottom.Y, 0, 0, flags);
    if (IsWindowVisible(LeftBorder->Handle()))
        SetWindowPos(LeftBorder->Handle(), nullptr, p.Left.X, p.Left.Y, 0, 0, flags);
    if (IsWindowVisible(RightBorder->Handle()))
        SetWindowPos(RightBorder->Handle(), nullptr, p.Right.X, p.Right.Y, 0, 0, flags);
}

void TbsFormLayerBorder::SetAlphaBlend() {
    if (!FData || !FVisible || !TopBorder)
        return;
    const int a = CurrentAlpha();
    // The current alpha is pushed again. Top and bottom need a non-empty width; the sides must be
    // visible.
    if (TopImage->Width() > 0)
        ApplyImage(TopBorder, TopImage.get(), a, TopRgn);
    if (BottomImage->Width() > 0)
        ApplyImage(BottomBorder, BottomImage.get(), a, BottomRgn);
    if (IsWindowVisible(LeftBorder->Handle()))
        ApplyImage(LeftBorder, LeftImage.get(), a, LeftRgn);
    if (IsWindowVisible(RightBorder->Handle()))
        ApplyImage(RightBorder, RightImage.get(), a, RightRgn);
}

void TbsFormLayerBorder::SetAlphaBlend2() {
    SetAlphaBlend();
    if (!FData || !FVisible || !TopBorder)
        return;
    const TRect o = LayerOuterRect(geom_, FormBounds(), NullHeight());
    const TbsLayerPlaces p = Places(o.Left, o.Top);
    // SetAlphaBlend2 also puts each window back in place just below the form, and shows or hides
    // it by its image.
    PlaceWindow(TopBorder, p.Top, !TopImage->Empty(), false);
    PlaceWindow(BottomBorder, p.Bottom, !BottomImage->Empty(), false);
    PlaceWindow(LeftBorder, p.Left, LeftImage->Height() >= 1, false);
    PlaceWindow(RightBorder, p.Right, RightImage->Height() >= 1, false);
}

void TbsFormLayerBorder::CheckFormAlpha(int AFormAlpha, bool AUpdate) {
    if (!FData)
        return;
    // Both alpha values are rescaled from the skin's originals, so repeated calls do not compound.
    FCurrentAlphaBlendValue = ScaleLayerAlpha(FData->AlphaBlendValue, AFormAlpha);
    FCurrentInActiveAlphaBlendValue = ScaleLayerAlpha(FData->InActiveAlphaBlendValue, AFormAlpha);
    if (AUpdate)
        SetAlphaBlend();
}

void TbsFormLayerBorder::SetActive(bool AValue, bool AUpdate) {
    if (!FData)
        return;
    FActive = AValue;
    // Losing activation drops the pressed object, releases a capture held by the top window, and
    // clears the hot object and its look.
    if (!AValue) {
        CheckButtonUp();
        if (MouseCaptureObject != -1 && GetCapture() && TopBorder && GetCapture() == TopBorder->Handle())
            ReleaseCapture();
        MouseCaptureObject = -1;
        TestActive(-1, -1);
        ActiveObject = -1;
    }
    if (!FVisible)
        return;
    // A full border, or a skin with an inactive picture, looks different when inactive, so the
    // images are rebuilt.
    if (FData->FullBorder || (FData->FSourceInActiveBitMap && !FData->FSourceInActiveBitMap->Empty()))
        SetBoundsWithForm();
    if (AUpdate)
        SetAlphaBlend2();
}

void TbsFormLayerBorder::ShowWithFormAnimation() {
    if (!FData || !FForm)
        return;
    // The alpha for the current activation state is set to 0, so the border appears invisible. It
    // then fades up to the saved value, which is also set at the end.
    int& current = FActive ? FCurrentAlphaBlendValue : FCurrentInActiveAlphaBlendValue;
    const int target = current;
    current = 0;
    const TRect f = FormBounds();
    // NullHeight is not consulted here; the outer rectangle is built as if it were false.
    const TRect o = LayerOuterRect(geom_, Bounds(f.Left, f.Top, f.Width(), f.Height()), false);
    Show(o.Left, o.Top, o.Width(), o.Height());
    Application->ProcessMessages();
    TAlphaFade fade;
    fade.Target = target;
    fade.Step = AlphaFadeStep(target, 15);
    fade.IntervalMs = 5;
    fade.FirstStepAtOnce = false;
    // Blocks the thread for the fade, as the form's own fade does: nothing else may move the border meanwhile.
    RunAlphaFade(fade, FadeClock, [this, &current](int a) {
        current = a;
        SetAlphaBlend();
    });
    current = target;
}

void TbsFormLayerBorder::TestActive(int X, int Y) {
    if (!SKF || !FForm)
        return;
    // X and Y are top-window coordinates; (-1,-1) means the pointer is gone. Hot tracking needs
    // the form in the foreground, no move, size or border resize running, no preview, a bordered
    // form and a full border. The (-1,-1) call always goes on, so a hot object can still be
    // cleared.
    const bool allowed = !layerObjects_.empty() &&
                         (FForm->HandleAllocated() && GetForegroundWindow() == FForm->Handle()) && !SKF->FSizeMove &&
                         !SKF->FBorderLayerChangeSize && !SKF->PreviewMode && FForm->BorderStyle() != bsNone &&
                         (!FData || FData->FullBorder);
    if (!allowed && !(X == -1 && Y == -1))
        return;
    int found = -1;
    // While an object is pressed, the hot object does not change.
    if (MouseCaptureObject != -1) {
        found = ActiveObject;
    } else if (X != -1 || Y != -1) {
        // Buttons win over the caption. The first pass skips the caption and any hidden or
        // disabled object; only then is the caption itself tested.
        for (std::size_t i = 0; i < layerObjects_.size(); ++i) {
            const TbsFrameObject& o = layerObjects_[i];
            if (!o.Visible || i >= SKF->ObjectList.size() || !SKF->ObjectList[i]->Enabled)
                continue;
            if (o.Kind == fokCaption || !o.ObjectRect.Contains(TPoint{X, Y}))
                continue;
            found = static_cast<int>(i);
            break;
        }
        if (found == -1) {
            for (std::size_t i = 0; i < layerObjects_.size(); ++i) {
                if (layerObjects_[i].Kind == fokCaption && layerObjects_[i].ObjectRect.Contains(TPoint{X, Y})) {
                    found = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // The caption's quick buttons follow the pointer within it (their places are the top image's).
    for (std::size_t i = 0; i < layerObjects_.size() && i < SKF->ObjectList.size(); ++i)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(SKF->ObjectList[i].get()))
            c->TestActive(static_cast<int>(i) == found ? X : -1, static_cast<int>(i) == found ? Y : -1);
    // An unchanged hot object needs neither a hint change nor a redraw.
    if (found == ActiveObject)
        return;
    OldActiveObject = ActiveObject;
    ActiveObject = found;
    // With ShowObjectHint, the hint of the button under the pointer, as the window's own frame shows it.
    const auto live = [this](int I) -> TbsActiveSkinObject* {
        return I >= 0 && I < static_cast<int>(SKF->ObjectList.size())
                   ? SKF->ObjectList[static_cast<std::size_t>(I)].get()
                   : nullptr;
    };
    // The old object's hint is hidden when it had one. A standard button with a command chooses
    // between RestoreHint and FTempHint by RestoreState(false) before its hint is shown.
    if (TbsActiveSkinObject* old = live(OldActiveObject); old && !old->Hint.empty())
        SKF->HideObjectHint();
    if (TbsActiveSkinObject* now = live(ActiveObject); now && now->Enabled && now->Visible) {
        if (auto* b = dynamic_cast<TbsSkinStdButtonObject*>(now); b && b->Command != cmDefault)
            b->Hint = (!b->RestoreHint.empty() && b->RestoreState(false)) ? b->RestoreHint : b->FTempHint;
        SKF->ShowObjectHintOf(now);
    }
    // The hot look of the buttons is in the top image.
    if (FVisible && TopBorder)
        UpdateBorder();
}

TbsSkinCaptionObject* TbsFormLayerBorder::QuickCaptionAt(int X, int Y) const {
    // Returns the first caption object that has a quick button at X,Y in top-window coordinates.
    if (!SKF)
        return nullptr;
    for (std::size_t i = 0; i < layerObjects_.size() && i < SKF->ObjectList.size(); ++i)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(SKF->ObjectList[i].get());
            c && layerObjects_[i].Kind == fokCaption && c->QuickButtonAt(X, Y) != -1)
            return c;
    return nullptr;
}

void TbsFormLayerBorder::CheckMouse() {
    // A timer tick with the pointer off the top window stops the timer, releases the top window's
    // capture and clears the hot object. Without a full border the timer is stopped.
    if ((!FData || FData->FullBorder) && TopBorder && TopBorder->HandleAllocated()) {
        if (WindowUnderCursor() != TopBorder->Handle()) {
            MouseTimer->SetEnabled(false);
            if (GetCapture() == TopBorder->Handle())
                ReleaseCapture();
            TestActive(-1, -1);
        }
        return;
    }
    MouseTimer->SetEnabled(false);
}

void TbsFormLayerBorder::CheckButtonUp() {
    // Only the pressed object is cleared; its look is not redrawn here.
    MouseCaptureObject = -1;
}

void TbsFormLayerBorder::FollowForm() {
    if (!FData || !FVisible || !TopBorder)
        return;
    const TRect o = LayerOuterRect(geom_, FormBounds(), NullHeight());
    // Same outer size: the windows are only moved. Otherwise the images are rebuilt for the new
    // size.
    if (o.Width() == FWidth && o.Height() == FHeight)
        MoveWithForm2(FormBounds().Left, FormBounds().Top);
    else
        SetBounds(o.Left, o.Top, o.Width(), o.Height());
}

void TbsFormLayerBorder::Restack() {
    if (!FVisible || !TopBorder || !FForm || !FForm->HandleAllocated())
        return;
    // Each visible window goes just after the form in z-order.
    for (TbsFormLayerWindow* w : {TopBorder, BottomBorder, LeftBorder, RightBorder}) {
        if (IsWindowVisible(w->Handle()))
            SetWindowPos(w->Handle(), FForm->Handle(), 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
}

// ---- The skinned form's side of the border
// ----------------------------------------------------------------------------

bool TbsSkinForm::CanShowBorderLayer() const {
    // A layered border needs a skin that shows one with a source picture, a skinnable and
    // supported form with a border, no preview, no MDI child and no running smart effect.
    return FSD && !FSD->Empty && FSD->ShowLayeredBorders() && FSD->LayerFrame.PictureIndex != -1 &&
           FSD->LayerFrame.FSourceBitmap && CheckW2KWXP() && FSkinnableForm && FSkinSupport &&
           !AlwaysDisableLayeredFrames && !PreviewMode && HasBorder() && FForm->FormStyle() != fsMDIChild &&
           !FSmartEffectsShow;
}

bool TbsSkinForm::FullBorderAvailable() const {
    return CanShowBorderLayer() && FSD->LayerFrame.FullBorder;
}

bool TbsSkinForm::FullBorderShown() const {
    return FBorderLayer && FBorderLayer->Visible() && FBorderLayer->FullBorder();
}

bool TbsSkinForm::LayerBorderFirst(TMessage& m) {
    // Returns true for the messages it answers itself, with m.Result set; false leaves the message
    // to the form's usual handling.
    switch (m.Msg) {
        case WM_SHOWLAYERBORDER:
            ShowLayerBorderAfterChange();
            return true;
        case WM_NCCALCSIZE:
            // The border draws the whole frame outside: the window is all client.
            if (!FSkinnableForm || !FullBorderAvailable())
                return false;
            m.Result = 0;
            return true;
        case WM_NCHITTEST:
            // With a full border shown, the whole form answers as client; sizing and moving happen
            // on the border windows.
            if (!FullBorderShown())
                return false;
            m.Result = HTCLIENT;
            return true;
        case WM_NCPAINT:
            if (!FullBorderShown())
                return false;
            m.Result = 0;
            return true;
        case WM_NCACTIVATE:
            // The frame is the border's: only its look changes, nothing is painted in the window.
            if (!FSkinnableForm || !FullBorderShown())
                return false;
            {
                const bool was = FFormActive;
                FFormActive = m.WParam != 0;
                FBorderLayerChangeSize = false;
                m.Result = 1;
                // The caption objects (drawn into the border's top image) and the program follow the activation as
                // they do with the window's own frame.
                if (was != FFormActive)
                    FormChangeActive(true);
                if (IsWindowVisible(FForm->Handle()))
                    FBorderLayer->SetActive(FFormActive, true);
            }
            return true;
        default:
            return false;
    }
}

void TbsSkinForm::LayerBorderAfter(TMessage& m) {
    if (!FBorderLayer)
        return;
    // Once the form or this component is being destroyed, nothing is built any more.
    if (FForm->ComponentState().Contains(csDestroying) || ComponentState().Contains(csDestroying)) {
        // Going away: the border only hides, nothing is built any more.
        FBorderLayer->Hide();
        return;
    }
    // shown means the form's window is shown and not minimized.
    const bool shown = FormWindowShown() && !IsIconic(FForm->Handle());
    switch (m.Msg) {
        case WM_SHOWWINDOW:
            if (m.WParam && CanShowBorderLayer() && !FBorderLayer->Visible()) {
                // An alpha show brings the border up at its first step, after the form's first paint (the form is
                // transparent until then).
                if (FAlphaShowPending) {
                    FBorderShowPending = true;
                    break;
                }
                FBorderLayer->SetActive(true, false);
                FBorderLayer->ShowWithForm();
            } else if (!m.WParam) {
                FBorderShowPending = false;
                FBorderLayer->Hide();
            }
            break;
        case WM_WINDOWPOSCHANGED: {
            const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
            if (!shown) {
                FBorderLayer->Hide();
                break;
            }
            if (!FBorderLayer->Visible()) {
                if (FBorderShowPending || FBorderHeldForChange)
                    break;
                // Back from the minimised state.
                // A maximised form shows no border that is not a full one.
                if (CanShowBorderLayer() && !(wp->flags & SWP_HIDEWINDOW) &&
                    (FWindowState != wsMaximized || FullBorderAvailable()))
                    FBorderLayer->ShowWithForm();
                break;
            }
            // While the border drives a resize the new rectangle comes from the WINDOWPOS.
            // Otherwise the border follows the form's actual bounds, moving when only the position
            // changed.
            if (FBorderLayerChangeSize && !(wp->flags & SWP_NOSIZE))
                FBorderLayer->SetBoundsWithForm3(wp->x, wp->y, wp->cx, wp->cy);
            else
                FBorderLayer->FollowForm();
            // A z-order change puts the border windows back just below the form.
            if (!(wp->flags & SWP_NOZORDER))
                FBorderLayer->Restack();
            break;
        }
        case WM_NCACTIVATE:
            if (FBorderLayer->Visible() && shown)
                FBorderLayer->SetActive(m.WParam != 0, true);
            break;
        case WM_GETMINMAXINFO:
            if (FullBorderAvailable() && FBorderLayer->HasData()) {
                // Maximised, the frame outside the form still fits the work area.
                auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
                // Example: LeftSize 8 and TopSize 30 shift the maximized position by (8,30). The
                // maximized size shrinks by left plus right and top plus bottom.
                const TbsLayerSizes& s = FBorderLayer->Sizes();
                mmi->ptMaxPosition.x += s.LeftSize;
                mmi->ptMaxPosition.y += s.TopSize;
                mmi->ptMaxSize.x -= s.LeftSize + s.RightSize;
                mmi->ptMaxSize.y -= s.TopSize + s.BottomSize;
            }
            break;
        case WM_BEFORECHANGESKINDATA:
            // Only a change of this form's own skin data hides the border, with the windows freed
            // later.
            if (reinterpret_cast<TbsSkinData*>(m.WParam) == FSD)
                FBorderLayer->Hide(true);
            break;
        case WM_DESTROY:
            FBorderLayer->Hide();
            break;
        default:
            break;
    }
}

bool TbsSkinForm::LayerBorderSkinChanged() {
    if (!FBorderLayer)
        return false;
    FBorderLayer->Hide();
    if (ComponentState().Contains(csDestroying))
        return false;
    // Without skinning, or in preview, InitFrame gets nullptr and the border stays inert. The
    // result tells the caller whether the border should show right away.
    FBorderLayer->InitFrame((FSkinSupport && FSkinnableForm && !PreviewMode) ? FSD : nullptr, FForm);
    return BorderLayerShowsNow();
}

bool TbsSkinForm::BorderLayerShowsNow() const {
    return CanShowBorderLayer() && FormWindowShown() && !IsIconic(FForm->Handle());
}

void TbsSkinForm::PostLayerBorderShow() {
    FBorderShowPending = true;
    // The show is deferred to WM_SHOWLAYERBORDER, which LayerBorderFirst handles. If the post
    // fails, it runs at once.
    if (!PostMessageW(FForm->Handle(), WM_SHOWLAYERBORDER, 0, 0))
        ShowLayerBorderAfterChange();
}

void TbsSkinForm::ShowLayerBorderAfterChange() {
    // An alpha show that has not made its first step brings the border up with it.
    if (!FBorderShowPending || FAlphaShowPending)
        return;
    FBorderShowPending = false;
    // The form may have been hidden, minimised or shown (which shows the border) meanwhile.
    if (FBorderLayer->Visible() || !BorderLayerShowsNow())
        return;
    // The activation state is set before the show, so the images are built from the matching
    // picture.
    FBorderLayer->SetActive(FFormActive, false);
    FBorderLayer->ShowWithForm();
}
