// The skinned form's MDI coordination. A skinned MDI main form keeps its skinned children's states together: one
// child maximised maximises all, one restored restores all, one minimised restores the others. It takes over the
// system's MDI client window (skin background, no frame), shows skinned scroll bars when children lie outside the
// client area, arranges the children itself (tile, cascade) and lists them in its window menu and tab bar. The
// children tell it of their states through messages 1230 to 1236.
#include <windowsx.h>

#include <algorithm>

#include "base/Report.h"
#include "classlib/Menus.h"
#include "skin/form/FormRibbon.h"
#include "skin/form/FrameGeometry.h"
#include "skin/form/MDIGeometry.h"
#include "skin/form/SkinForm.h"

namespace {
// The window property under which the client window holds this form's pointer, read back by
// MDIClientProc.
constexpr wchar_t kClientProp[] = L"TrelmSkinMDIClient";
// Appended to a child's Name to name its window-menu item. The same suffix lets the menu code tell
// child items apart from the menu's own items.
constexpr wchar_t kChildItemSuffix[] = L"_SKFCHILDITEM";
// The bar thickness, used both for placing the bars and for the space the scroll plan reserves for
// them.
constexpr int kScrollBarSize = 17;
constexpr int kScrollStep = 10;

// One maker, held in a function-local static, is shared by all forms. Until SetMDIScrollBarMaker
// is called it is empty, and InitMDIScrollBars then creates no bars.
TbsMDIScrollBarMaker& ScrollBarMaker() {
    static TbsMDIScrollBarMaker maker;
    return maker;
}

bool EndsWith(const std::wstring& s, const std::wstring& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring StripSuffix(const std::wstring& s, const std::wstring& suffix) {
    // A name with the suffix loses it: "Doc1" plus the suffix gives "Doc1". A name without the
    // suffix is returned unchanged.
    return EndsWith(s, suffix) ? s.substr(0, s.size() - suffix.size()) : s;
}

bool Showing(TCustomForm* F) {
    // A form without a handle counts as not showing.
    return F->HandleAllocated() && IsWindowVisible(F->Handle());
}
}  // namespace

void SetMDIScrollBarMaker(TbsMDIScrollBarMaker Maker) {
    ScrollBarMaker() = std::move(Maker);
}

// ---- Who is who ---------------------------------------------------------------------------------------------------

bool TbsSkinForm::IsMDIMainForm() const {
    // The form style and an existing client window are both needed, so an MDI form whose client
    // window does not exist yet is not counted.
    return FForm->FormStyle() == fsMDIForm && FForm->ClientHandle();
}

bool TbsSkinForm::IsMDIChildForm() const {
    return FForm->FormStyle() == fsMDIChild && FForm->IsMDIChildWindow();
}

TCustomForm* TbsSkinForm::MDIMainForm() const {
    // Only the application's main form can serve as the MDI main form.
    TCustomForm* main = Application->MainForm();
    return main && main->FormStyle() == fsMDIForm && main->ClientHandle() ? main : nullptr;
}

TbsSkinForm* TbsSkinForm::MainFormComponent() const {
    TCustomForm* main = MDIMainForm();
    return main ? GetSkinFormComponent(main) : nullptr;
}

void TbsSkinForm::SendToMain(UINT Msg, WPARAM WParam) {
    // Nothing is sent when there is no MDI main form or when this form is the main form, so the
    // main form never messages itself. SendMessageW returns only after the main form has handled
    // the message.
    if (TCustomForm* main = MDIMainForm(); main && main != FForm)
        SendMessageW(main->Handle(), Msg, WParam, 0);
}

// Children without a skin form component are left out. The list is empty for any form other than
// the MDI main form.
std::vector<TbsSkinForm*> TbsSkinForm::MDIChildComponents() {
    std::vector<TbsSkinForm*> list;
    if (!IsMDIMainForm())
        return list;
    for (int i = 0; i < FForm->MDIChildCount(); ++i)
        if (TbsSkinForm* c = GetSkinFormComponent(FForm->MDIChildren(i)))
            list.push_back(c);
    return list;
}

void TbsSkinForm::GetMDIWorkArea(TRect& R) {
    // The client window's rectangle is mapped from screen into the main form's client coordinates,
    // with both corners converted. R is untouched when there is no main form.
    TCustomForm* main = MDIMainForm();
    if (!main)
        return;
    RECT r{};
    GetWindowRect(main->ClientHandle(), &r);
    MapWindowPoints(nullptr, main->Handle(), reinterpret_cast<POINT*>(&r), 2);
    R = ToTRect(r);
}

TbsSkinForm* TbsSkinForm::GetMaximizeMDIChild() {
    if (!IsMDIMainForm())
        return nullptr;
    // The active child is checked first, so when several children report maximized the active one
    // is chosen. Otherwise the first maximized child in MDIChildren order is returned.
    if (TCustomForm* active = FForm->ActiveMDIChild())
        if (TbsSkinForm* c = GetSkinFormComponent(active); c && c->FWindowState == wsMaximized)
            return c;
    for (TbsSkinForm* c : MDIChildComponents())
        if (c->FWindowState == wsMaximized)
            return c;
    return nullptr;
}

std::wstring TbsSkinForm::FrameCaption() {
    std::wstring text = FForm->Caption();
    // A main form "Editor" with a maximized child "Doc1" shows "Editor - [Doc1]". The suffix
    // appears only while FMDIChildMaximized is set and a maximized child is found.
    if (IsMDIMainForm() && FMDIChildMaximized)
        if (TbsSkinForm* child = GetMaximizeMDIChild())
            text += L" - [" + child->FForm->Caption() + L"]";
    return text;
}

TbsSkinForm* GetMDIChildSkinFormComponent() {
    // Returns the first child of the MDI main form whose WindowState() is maximized, or null.
    TCustomForm* main = Application->MainForm();
    if (!main || main->FormStyle() != fsMDIForm || !main->ClientHandle())
        return nullptr;
    for (int i = 0; i < main->MDIChildCount(); ++i)
        if (TbsSkinForm* c = GetSkinFormComponent(main->MDIChildren(i)); c && c->WindowState() == wsMaximized)
            return c;
    return nullptr;
}

TbsSkinForm* GetMDIChildSkinFormComponent2() {
    // Returns the skin form component of the active MDI child, or null.
    TCustomForm* main = Application->MainForm();
    TCustomForm* active = main && main->FormStyle() == fsMDIForm ? main->ActiveMDIChild() : nullptr;
    return active ? GetSkinFormComponent(active) : nullptr;
}

// ---- Children's states together ------------------------------------------------------------------------------------

void TbsSkinForm::ResizeMDIChilds() {
    // Each child handles WM_RESIZEMDICHILD itself, and a maximized child refits to its maximized
    // rectangle. Minimized children are rearranged only when the scroll bars are off.
    for (TbsSkinForm* c : MDIChildComponents())
        SendMessageW(c->FForm->Handle(), WM_RESIZEMDICHILD, 0, 0);
    if (!FShowMDIScrollBars)
        ArangeMinimizedChilds();
}

void TbsSkinForm::ArangeMinimizedChilds() {
    for (TbsSkinForm* c : MDIChildComponents()) {
        if (c->FWindowState != wsMinimized)
            continue;
        // Each minimized child moves to the place GetMinimizeCoord gives and keeps its size.
        const TPoint p = c->GetMinimizeCoord();
        c->FForm->SetBounds(p.X, p.Y, c->FForm->Width(), c->FForm->Height());
    }
}

void TbsSkinForm::MinimizeAll() {
    for (TbsSkinForm* c : MDIChildComponents())
        c->SetWindowState(wsMinimized);
}

void TbsSkinForm::MaximizeAll() {
    for (TbsSkinForm* c : MDIChildComponents())
        if (c->FBorderIcons.Contains(TbsBorderIcon::biMaximize))
            c->SetWindowState(wsMaximized);
}

void TbsSkinForm::CloseAll() {
    if (!IsMDIMainForm())
        return;
    // Children are closed from the end. The bound check guards against a count that dropped by
    // more than one during a Close.
    for (int i = FForm->MDIChildCount() - 1; i >= 0; --i)
        if (i < FForm->MDIChildCount())
            FForm->MDIChildren(i)->Close();
}

void TbsSkinForm::RestoreAll() {
    RestoreAllExcept(nullptr);
}

void TbsSkinForm::RestoreAllExcept(HWND AFormHandle) {
    for (TbsSkinForm* c : MDIChildComponents()) {
        if (AFormHandle && c->FForm->Handle() == AFormHandle)
            continue;
        // A maximized or minimized child is restored, and a normal child that is rolled up is
        // unrolled. A null handle spares no child.
        if (c->FWindowState != wsNormal)
            c->SetWindowState(wsNormal);
        else if (c->FRollUpState)
            c->SetRollUpState(false);
    }
}

void TbsSkinForm::RestoreTail() {
    // Runs after children are restored. The frame is repainted so the caption drops the child's
    // name, the menu bar and the ribbon are told, and the scroll ranges are recomputed.
    UpDateFormNC();
    if (auto* bar = dynamic_cast<IbsMDIMenuBar*>(FMDIMenuBar))
        bar->MDIChildRestore();
    if (FRibbon)
        FRibbon->MDIChildRestore();
    GetMDIScrollInfo(true);
}

// ---- Arranging
// -------------------------------------------------------------------------------------------------------

// Arranging starts from restored children; only the shown ones take places.
bool TbsSkinForm::ArrangeStart(std::vector<TbsSkinForm*>& Children, TRect& Area) {
    // Returns false when there is nothing to arrange. Area is filled either way.
    if (!IsMDIMainForm())
        return false;
    RestoreAll();
    for (TbsSkinForm* c : MDIChildComponents())
        if (Showing(c->FForm))
            Children.push_back(c);
    GetMDIWorkArea(Area);
    return !Children.empty();
}

void TbsSkinForm::Tile() {
    std::vector<TbsSkinForm*> children;
    TRect A;
    if (!ArrangeStart(children, A))
        return;
    // Children are placed in MDIChildren order into n rectangles that split the work area's width
    // and height.
    const int n = static_cast<int>(children.size());
    const std::vector<TRect> bounds =
        TileMode == tbHorizontal ? TileHBounds(n, A.Width(), A.Height()) : TileVBounds(n, A.Width(), A.Height());
    for (int i = 0; i < n; ++i) {
        const TRect& b = bounds[static_cast<size_t>(i)];
        children[static_cast<size_t>(i)]->FForm->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    }
}

void TbsSkinForm::Cascade() {
    std::vector<TbsSkinForm*> children;
    TRect A;
    if (!ArrangeStart(children, A))
        return;
    // The cascade step comes from the skin's caption height. Non-sizeable children keep their size
    // and take only their origin from the plan. minW and minH are the largest minimum sizes among
    // all children.
    const int step = CascadeStep(Skinned(), rects_.NewClRect.Top, DefCaptionHeight(false));
    std::vector<bool> keep;
    std::vector<TSize> sizes;
    int minW = 0, minH = 0;
    for (TbsSkinForm* c : children) {
        keep.push_back(!c->IsSizeAble());
        sizes.push_back(TSize{c->FForm->Width(), c->FForm->Height()});
        minW = std::max(minW, c->GetMinWidth());
        minH = std::max(minH, c->GetMinHeight());
    }
    const TbsCascadePlan plan =
        CascadePlan(static_cast<int>(children.size()), A.Width(), A.Height(), step, minW, minH, keep, sizes);
    for (size_t i = 0; i < children.size(); ++i) {
        const TPoint o = plan.Origins[i];
        const int w = keep[i] ? sizes[i].cx : plan.Width;
        const int h = keep[i] ? sizes[i].cy : plan.Height;
        children[i]->FForm->SetBounds(o.X, o.Y, w, h);
    }
}

// ---- Scroll bars
// ------------------------------------------------------------------------------------------------------

void TbsSkinForm::SetShowMDIScrollBars(bool Value) {
    // The same value is ignored. A new value recomputes the bars with a range change.
    if (FShowMDIScrollBars == Value)
        return;
    FShowMDIScrollBars = Value;
    GetMDIScrollInfo(true);
}

void TbsSkinForm::InitMDIScrollBars() {
    // The bars are made once, lazily, and only for an MDI main form with a maker set.
    if (FMDIHScrollBar || !ScrollBarMaker() || !IsMDIMainForm())
        return;
    FMDIHScrollBar = ScrollBarMaker()(this, true);
    FMDIVScrollBar = ScrollBarMaker()(this, false);
    // If either bar fails, both are dropped, so both exist or neither does.
    if (!FMDIHScrollBar || !FMDIVScrollBar) {
        FMDIHScrollBar.reset();
        FMDIVScrollBar.reset();
        return;
    }
    for (bool horizontal : {true, false}) {
        IbsMDIScrollBar* bar = horizontal ? FMDIHScrollBar.get() : FMDIVScrollBar.get();
        bar->Control()->SetVisible(false);
        // An arrow click moves the bar 10 up or down, and OnLastChange reports a drag. Both paths
        // end in MDIScrollBarMoved.
        bar->OnUpButtonClick = [this, horizontal](TObject*) { MDIScrollBarStep(horizontal, kScrollStep); };
        bar->OnDownButtonClick = [this, horizontal](TObject*) { MDIScrollBarStep(horizontal, -kScrollStep); };
        bar->OnLastChange = [this, horizontal](TObject*) { MDIScrollBarMoved(horizontal); };
    }
}

void TbsSkinForm::MDIScrollBarStep(bool Horizontal, int Delta) {
    IbsMDIScrollBar* bar = Horizontal ? FMDIHScrollBar.get() : FMDIVScrollBar.get();
    bar->SetPosition(bar->Position() + Delta);
    MDIScrollBarMoved(Horizontal);
}

void TbsSkinForm::MDIScrollBarMoved(bool Horizontal) {
    IbsMDIScrollBar* bar = Horizontal ? FMDIHScrollBar.get() : FMDIVScrollBar.get();
    // A reference, so the update at the end writes the stored position for this bar.
    int& old = Horizontal ? FOldHSrollBarPosition : FOldVSrollBarPosition;
    const int now = bar->Position();
    if (now == old)
        return;
    // The children move by the old position minus the new one: a bar going from 30 to 40 moves
    // each shown child 10 pixels left, or up. Each move sends WM_MDICHILDMOVED back, and this flag
    // stops those messages from recomputing the plan midway.
    FStopCheckChildMove = true;
    if (Horizontal)
        MDIHScroll(old - now);
    else
        MDIVScroll(old - now);
    FStopCheckChildMove = false;
    old = now;
    // The bars are refreshed without a range change, so the position the user set stays.
    GetMDIScrollInfo(false);
}

void TbsSkinForm::MDIHScroll(int Delta) {
    for (TbsSkinForm* c : MDIChildComponents())
        if (Showing(c->FForm))
            c->FForm->SetBounds(c->FForm->Left() + Delta, c->FForm->Top(), c->FForm->Width(), c->FForm->Height());
}

void TbsSkinForm::MDIVScroll(int Delta) {
    for (TbsSkinForm* c : MDIChildComponents())
        if (Showing(c->FForm))
            c->FForm->SetBounds(c->FForm->Left(), c->FForm->Top() + Delta, c->FForm->Width(), c->FForm->Height());
}

void TbsSkinForm::GetMDIScrollInfo(bool AChangeRange) {
    // Moving and showing the bars moves nothing else, but a child's answer may come back here: once is enough.
    if (FInScrollInfo || !IsMDIMainForm())
        return;
    InitMDIScrollBars();
    if (!FMDIHScrollBar)
        return;
    FInScrollInfo = true;
    TWinControl* hBar = FMDIHScrollBar->Control();
    TWinControl* vBar = FMDIVScrollBar->Control();
    TbsMDIScrollPlan plan;
    // The bars are planned only when enabled and when no child is maximized.
    if (FShowMDIScrollBars && !GetMaximizeMDIChild()) {
        RECT cr{};
        GetClientRect(FForm->ClientHandle(), &cr);
        std::vector<TRect> rects;
        for (TbsSkinForm* c : MDIChildComponents()) {
            const HWND w = c->FForm->Handle();
            // A child that is being hidden or destroyed is still visible while it reports this, so
            // its handle is skipped explicitly.
            if (w == ChangeVisibleChildHanle || !IsWindowVisible(w))
                continue;
            RECT r{};
            GetWindowRect(w, &r);
            // Child rectangles are mapped into the client window's coordinates, so they are
            // comparable with its client rectangle.
            MapWindowPoints(nullptr, FForm->ClientHandle(), reinterpret_cast<POINT*>(&r), 2);
            rects.push_back(ToTRect(r));
        }
        plan = MDIScrollPlan(rects, cr.right, cr.bottom, kScrollBarSize);
    }
    hBar->SetVisible(plan.HNeeded);
    vBar->SetVisible(plan.VNeeded);
    AdjustMDIScrollBars();
    // Ranges are reset only on request. The stored old positions follow, so the next scroll
    // measures from the new position.
    if (AChangeRange) {
        if (plan.HNeeded) {
            FMDIHScrollBar->SetRange(plan.HMax, plan.HPage, plan.HPosition);
            FOldHSrollBarPosition = FMDIHScrollBar->Position();
        }
        if (plan.VNeeded) {
            FMDIVScrollBar->SetRange(plan.VMax, plan.VPage, plan.VPosition);
            FOldVSrollBarPosition = FMDIVScrollBar->Position();
        }
    }
    FInScrollInfo = false;
}

void TbsSkinForm::AdjustMDIScrollBars() {
    if (!FMDIHScrollBar || !IsMDIMainForm())
        return;
    TWinControl* hBar = FMDIHScrollBar->Control();
    TWinControl* vBar = FMDIVScrollBar->Control();
    TRect A;
    GetMDIWorkArea(A);
    const bool h = hBar->Visible(), v = vBar->Visible();
    // SetBoth tells the horizontal bar whether the vertical bar is also shown.
    FMDIHScrollBar->SetBoth(h && v);
    if (h) {
        hBar->SetBounds(A.Left, A.Bottom - kScrollBarSize, A.Width(), kScrollBarSize);
        SetWindowPos(hBar->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (v) {
        // The vertical bar runs down the right edge, 17 pixels shorter when the horizontal bar is
        // shown, so the two do not overlap at the corner. Each bar is raised to the top of the
        // z-order so it stays above the children.
        vBar->SetBounds(A.Right - kScrollBarSize, A.Top, kScrollBarSize, A.Height() - (h ? kScrollBarSize : 0));
        SetWindowPos(vBar->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// ---- The client window
// -----------------------------------------------------------------------------------------------

void TbsSkinForm::HookMDIClient() {
    const HWND client = FForm->ClientHandle();
    // Nothing happens without a client window or when this one is already hooked. A different
    // client window first unhooks the old one.
    if (!client || client == FClientWnd)
        return;
    UnHookMDIClient();
    FClientWnd = client;
    // The property is set before the procedure is swapped, so the first message reaching the new
    // procedure finds its form.
    SetPropW(client, kClientProp, this);
    FPrevClientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TbsSkinForm::MDIClientProc)));
    // The frame goes at once.
    SetWindowPos(client, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The whole client area is repainted with the skinned background.
    InvalidateRect(client, nullptr, TRUE);
}

void TbsSkinForm::UnHookMDIClient() {
    if (!FClientWnd)
        return;
    if (IsWindow(FClientWnd)) {
        RemovePropW(FClientWnd, kClientProp);
        // The old procedure is put back only if ours is still the one installed, so a procedure
        // set later on top of ours is not removed.
        if (GetWindowLongPtrW(FClientWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TbsSkinForm::MDIClientProc))
            SetWindowLongPtrW(FClientWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevClientProc));
    }
    FClientWnd = nullptr;
}

LRESULT CALLBACK TbsSkinForm::MDIClientProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Without the property, the procedure falls back to DefWindowProcW.
    auto* self = static_cast<TbsSkinForm*>(GetPropW(Wnd, kClientProp));
    if (!self)
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    try {
        return self->FormClientWindowProcHook(Wnd, Msg, WParam, LParam);
    } catch (...) {
        ReportCaught("MDI client window procedure");
        return 0;
    }
}

LRESULT TbsSkinForm::FormClientWindowProcHook(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    const WNDPROC prev = FPrevClientProc;
    switch (Msg) {
        case WM_SIZE: {
            // On WM_SIZE the previous procedure runs first, then the children are refit and the
            // bars recomputed.
            const LRESULT r = CallWindowProcW(prev, Wnd, Msg, WParam, LParam);
            ResizeMDIChilds();
            // A centred logo and a stretched background change everywhere with the size.
            if (HasLogo() || (Skinned() && ((FSD->StretchEffect && FSD->MDIBGPictureIndex < 0) ||
                                            (FSD->MDIBGPictureIndex >= 0 && FSD->MDIBGStretchEffect))))
                InvalidateRect(Wnd, nullptr, TRUE);
            GetMDIScrollInfo(true);
            return r;
        }
        case WM_ERASEBKGND:
            // Returning 1 tells the system the background is erased.
            PaintMDIBG(reinterpret_cast<HDC>(WParam));
            return 1;
        // WM_NCCALCSIZE answered with 0 keeps the client area equal to the whole window, so no
        // frame is drawn. WM_NCPAINT paints nothing, and WM_NCACTIVATE returns 1 so activation
        // proceeds.
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            return 0;
        case WM_NCACTIVATE:
            return 1;
        case WM_NCDESTROY: {
            // On destruction the window unhooks itself and forgets its handle before passing the
            // message on.
            RemovePropW(Wnd, kClientProp);
            SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
            FClientWnd = nullptr;
            return CallWindowProcW(prev, Wnd, Msg, WParam, LParam);
        }
        default:
            return CallWindowProcW(prev, Wnd, Msg, WParam, LParam);
    }
}

void TbsSkinForm::PaintMDIBG(HDC DC) {
    if (!DC)
        return;
    RECT cr{};
    GetClientRect(FForm->ClientHandle(), &cr);
    // The sizes come from the client window, not from the form.
    const int W = cr.right, H = cr.bottom;
    if (!Skinned()) {
        PaintClientOffScreen(DC, W, H, [&](TCanvas* C) {
            RECT all{0, 0, W, H};
            FillRect(C->Handle(), &all, GetSysColorBrush(COLOR_APPWORKSPACE));
            DrawLogoBitMap(C, W, H);
        });
        return;
    }
    // An out-of-range picture index falls back to the form's sized background.
    if (FSD->MDIBGPictureIndex < 0 || FSD->MDIBGPictureIndex >= FSD->ActivePictureCount()) {
        PaintBGSized(DC, W, H);
        return;
    }
    // The skin's own MDI background picture, tiled or stretched.
    TBitmap* src = FSD->GetActivePicture(FSD->MDIBGPictureIndex);
    PaintClientOffScreen(DC, W, H, [&](TCanvas* C) {
        DrawPictureBackground(C->Handle(), W, H, src, TRect{0, 0, src->Width(), src->Height()}, FSD->MDIBGStretchEffect,
                              FSD->MDIBGStretchType);
        DrawLogoBitMap(C, W, H);
    });
}

// ---- Window menu and tab bar ----------------------------------------------------------------------------------------

void TbsSkinForm::AddChildToMenu(TCustomForm* Child) {
    TCustomForm* main = MDIMainForm();
    TMenuItem* menu = main ? main->WindowMenu() : nullptr;
    // Exactly one item per child: a name already in the menu is not added again.
    if (!menu || !Child)
        return;
    const std::wstring name = Child->Name() + kChildItemSuffix;
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Name() == name)
            return;
    TbsSkinForm* owner = GetSkinFormComponent(Child);
    auto* item = new TMenuItem(owner ? static_cast<TComponent*>(owner) : Child);
    item->SetName(name);
    item->SetCaption(Child->Caption());
    TbsSkinForm* mainComponent = MainFormComponent();
    // The main component is captured at the time the item is added. If it was null, a click does
    // nothing.
    item->OnClick = [mainComponent](TObject* Sender) {
        if (mainComponent)
            mainComponent->MDIItemClick(Sender);
    };
    menu->Add(item);
}

void TbsSkinForm::DeleteChildFromMenu(TCustomForm* Child) {
    TCustomForm* main = MDIMainForm();
    TMenuItem* menu = main ? main->WindowMenu() : nullptr;
    if (!menu || !Child)
        return;
    const std::wstring name = Child->Name() + kChildItemSuffix;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->Name() == name) {
            menu->Remove(item);
            delete item;
            break;
        }
    }
    // After the child's own item is gone, the other shown children are counted. When none remain,
    // the first item whose name contains the suffix is removed as well.
    int shown = 0;
    for (int i = 0; i < main->MDIChildCount(); ++i)
        if (main->MDIChildren(i) != Child && Showing(main->MDIChildren(i)))
            ++shown;
    if (shown > 0)
        return;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (item->Name().find(kChildItemSuffix) != std::wstring::npos) {
            menu->Remove(item);
            delete item;
            break;
        }
    }
}

void TbsSkinForm::UpDateChildCaptionInMenu(TCustomForm* Child) {
    TCustomForm* main = MDIMainForm();
    TMenuItem* menu = main ? main->WindowMenu() : nullptr;
    if (!menu || !Child)
        return;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        // Items are matched by name with the suffix removed, and every match gets the new caption.
        if (EndsWith(item->Name(), kChildItemSuffix) && StripSuffix(item->Name(), kChildItemSuffix) == Child->Name())
            item->SetCaption(Child->Caption());
    }
}

void TbsSkinForm::UpDateChildActiveInMenu() {
    TCustomForm* main = MDIMainForm();
    TMenuItem* menu = main ? main->WindowMenu() : nullptr;
    if (!menu)
        return;
    // The active child's item is checked and all other child items are unchecked. All are
    // unchecked when there is no active child.
    TCustomForm* active = main->ActiveMDIChild();
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        if (EndsWith(item->Name(), kChildItemSuffix))
            item->SetChecked(active && StripSuffix(item->Name(), kChildItemSuffix) == active->Name());
    }
}

void TbsSkinForm::MDIItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // The child is found by name. A minimized child is restored, then shown and activated through
    // WM_MDIACTIVATE sent to the client window.
    if (!item || !IsMDIMainForm())
        return;
    const std::wstring name = StripSuffix(item->Name(), kChildItemSuffix);
    for (int i = 0; i < FForm->MDIChildCount(); ++i) {
        TCustomForm* child = FForm->MDIChildren(i);
        if (child->Name() != name)
            continue;
        if (TbsSkinForm* c = GetSkinFormComponent(child); c && c->FWindowState == wsMinimized)
            c->SetWindowState(wsNormal);
        child->Show();
        SendMessageW(FForm->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
        break;
    }
}

void TbsSkinForm::SetMDITabsBar(TComponent* Value) {
    // The new bar is asked to notify this form when it is freed, and the old bar stops doing so.
    if (FMDITabsBar == Value)
        return;
    if (FMDITabsBar)
        FMDITabsBar->RemoveFreeNotification(this);
    FMDITabsBar = Value;
    if (Value)
        Value->FreeNotification(this);
}

namespace {
IbsMDITabsBar* TabsBarOf(TbsSkinForm* Main) {
    return Main ? dynamic_cast<IbsMDITabsBar*>(Main->MDITabsBar()) : nullptr;
}
}  // namespace

void TbsSkinForm::AddChildToBar(TCustomForm* Child) {
    IbsMDITabsBar* bar = TabsBarOf(MainFormComponent());
    if (!bar || !Child)
        return;
    bool accept = true;
    // This form's OnAcceptToMDITabsBar can veto the tab. accept starts out true.
    if (OnAcceptToMDITabsBar)
        OnAcceptToMDITabsBar(accept);
    if (accept)
        bar->AddTab(Child);
}

void TbsSkinForm::DeleteChildFromBar(TCustomForm* Child) {
    if (IbsMDITabsBar* bar = TabsBarOf(MainFormComponent()))
        bar->DeleteTab(Child);
}

void TbsSkinForm::RefreshMDIBarTab(TCustomForm* Child) {
    if (IbsMDITabsBar* bar = TabsBarOf(MainFormComponent()))
        bar->RefreshTab(Child);
}

void TbsSkinForm::SetMDIMenuBar(TComponent* Value) {
    if (FMDIMenuBar == Value)
        return;
    if (FMDIMenuBar)
        FMDIMenuBar->RemoveFreeNotification(this);
    FMDIMenuBar = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TbsSkinForm::CheckMDIMainMenu() {
    // A main form uses its own menu bar. A child uses the menu bar of the main form's component.
    TbsSkinForm* main = FForm->FormStyle() == fsMDIForm ? this : MainFormComponent();
    if (auto* bar = main ? dynamic_cast<IbsMDIMenuBar*>(main->FMDIMenuBar) : nullptr)
        bar->CheckMDIMainMenu();
}

void TbsSkinForm::CheckMDIBar() {
    if (IbsMDITabsBar* bar = TabsBarOf(MainFormComponent()))
        bar->CheckActive();
}

// ---- The window procedure's share ----------------------------------------------------------------------------------

bool TbsSkinForm::MDIFirst(TMessage& m) {
    // Returning true means the message is handled here with m.Result set. Returning false leaves
    // the message to the rest of the procedure.
    if (FForm->FormStyle() == fsMDIForm) {
        switch (m.Msg) {
            case WM_MDIMAXIMIZEALL:
                // Any WM_MDIMAXIMIZEALL that arrives during MaximizeAll is ignored because of
                // FInMaximizeAll.
                if (!FInMaximizeAll && IsMDIMainForm()) {
                    FMDIChildMaximized = true;
                    UpDateFormNC();
                    if (auto* bar = dynamic_cast<IbsMDIMenuBar*>(FMDIMenuBar))
                        bar->MDIChildMaximize();
                    if (FRibbon)
                        FRibbon->MDIChildMaximize();
                    FInMaximizeAll = true;
                    MaximizeAll();
                    FInMaximizeAll = false;
                    GetMDIScrollInfo(true);
                }
                m.Result = 0;
                return true;
            case WM_MDICHILDRESTORED:
                if (!FInRestoreAll && IsMDIMainForm()) {
                    // After a child restores, the maximized flag follows whether any child is
                    // still maximized.
                    FMDIChildMaximized = GetMaximizeMDIChild() != nullptr;
                    RestoreTail();
                }
                m.Result = 0;
                return true;
            case WM_MDICHILDMOVED:
                if (!FStopCheckChildMove) {
                    // WParam carries the handle of a child being hidden or destroyed, so the plan
                    // leaves that child out. A move or a show sends 0.
                    ChangeVisibleChildHanle = reinterpret_cast<HWND>(m.WParam);
                    GetMDIScrollInfo(true);
                    ChangeVisibleChildHanle = nullptr;
                }
                m.Result = 0;
                return true;
            case WM_MDIRESTOREALL:
            case WM_MDIRESTOREALLEXCEPT:
                // Acts only while the maximized flag is set. The EXCEPT form spares the sending
                // child and then calls FForm->Next().
                if (FMDIChildMaximized && !FInRestoreAll && IsMDIMainForm()) {
                    FInRestoreAll = true;
                    if (m.Msg == WM_MDIRESTOREALL)
                        RestoreAll();
                    else
                        RestoreAllExcept(reinterpret_cast<HWND>(m.WParam));
                    FInRestoreAll = false;
                    FMDIChildMaximized = false;
                    if (m.Msg == WM_MDIRESTOREALLEXCEPT)
                        FForm->Next();
                    RestoreTail();
                }
                m.Result = 0;
                return true;
            case WM_MDIQUERYMAXIMIZED:
                // A child asks this when shown so it can follow the others. The answer is 1 only
                // from an MDI main form whose maximized flag is set.
                m.Result = IsMDIMainForm() && FMDIChildMaximized ? 1 : 0;
                return true;
            case CM_MDIARRANGE:
                // WParam 0 tiles, 1 cascades, and any other value rearranges the minimized
                // children.
                if (m.WParam == 0)
                    Tile();
                else if (m.WParam == 1)
                    Cascade();
                else
                    ArangeMinimizedChilds();
                m.Result = 0;
                return true;
            case WM_ERASEBKGND:
                // The client window covers the client area and paints itself.
                if (IsMDIMainForm()) {
                    m.Result = 1;
                    return true;
                }
                return false;
            default:
                return false;
        }
    }
    if (m.Msg == WM_MDIQUERYMAXIMIZED) {
        // Any form other than an MDI main form answers 0.
        m.Result = 0;
        return true;
    }
    return false;
}

void TbsSkinForm::MDIAfter(TMessage& m) {
    if (FForm->FormStyle() == fsMDIForm) {
        // The main form hooks its client window when it is shown, and repeated shows are ignored
        // by HookMDIClient.
        if (m.Msg == WM_SHOWWINDOW && m.WParam && IsMDIMainForm()) {
            HookMDIClient();
            GetMDIScrollInfo(true);
        } else if (m.Msg == WM_DESTROY) {
            UnHookMDIClient();
        } else if (m.Msg == WM_ACTIVATE && IsMDIMainForm()) {
            CheckMDIMainMenu();
        }
        return;
    }
    if (!IsMDIChildForm())
        return;
    const HWND own = FForm->Handle();
    switch (m.Msg) {
        case WM_RESIZEMDICHILD:
            // When the main form resizes, each maximized child refits to its maximized rectangle.
            if (FWindowState == wsMaximized) {
                const TRect R = MaximizedRect();
                FForm->SetBounds(R.Left, R.Top, R.Width(), R.Height());
            }
            break;
        case WM_SHOWWINDOW:
            if (m.WParam) {
                AddChildToMenu(FForm);
                AddChildToBar(FForm);
                // A newly shown child maximizes when the main form reports a maximized child and
                // this child has the maximize icon.
                if (TCustomForm* main = MDIMainForm(); main && FBorderIcons.Contains(TbsBorderIcon::biMaximize) &&
                                                       SendMessageW(main->Handle(), WM_MDIQUERYMAXIMIZED, 0, 0) == 1)
                    SetWindowState(wsMaximized);
                // Showing reports 0 so the child counts in the scroll plan. Hiding reports the
                // child's own handle so it is left out while still visible.
                SendToMain(WM_MDICHILDMOVED, 0);
            } else {
                DeleteChildFromMenu(FForm);
                DeleteChildFromBar(FForm);
                SendToMain(WM_MDICHILDMOVED, reinterpret_cast<WPARAM>(own));
            }
            break;
        case WM_DESTROY:
            // A child that goes while shown never hears WM_SHOWWINDOW: it leaves the menu and the bar here.
            FWindowState = FWindowStateInit = wsNormal;
            DeleteChildFromMenu(FForm);
            DeleteChildFromBar(FForm);
            SendToMain(WM_MDICHILDRESTORED);
            CheckMDIMainMenu();
            CheckMDIBar();
            SendToMain(WM_MDICHILDMOVED, reinterpret_cast<WPARAM>(own));
            break;
        case WM_MOVE:
        case WM_SIZE:
            SendToMain(WM_MDICHILDMOVED, 0);
            break;
        case WM_SETTEXT:
            UpDateChildCaptionInMenu(FForm);
            RefreshMDIBarTab(FForm);
            // A maximized child's caption is part of the main form's frame caption, so the main
            // frame is redrawn.
            if (FWindowState == wsMaximized)
                if (TbsSkinForm* main = MainFormComponent())
                    main->UpDateFormNC();
            break;
        case WM_MDIACTIVATE:
            CheckMDIMainMenu();
            CheckMDIBar();
            UpDateChildActiveInMenu();
            break;
        case WM_MOUSEACTIVATE:
            // A click into the active child that missed its activation message takes the active look.
            if (TCustomForm* main = MDIMainForm(); main && main->ActiveMDIChild() == FForm && !FFormActive) {
                // The change is animated only when the child is not maximized.
                FFormActive = true;
                FormChangeActive(FWindowState != wsMaximized);
            }
            break;
        default:
            break;
    }
}
