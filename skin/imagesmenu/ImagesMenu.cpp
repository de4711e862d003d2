// The images menu and its popup window.
#include "skin/imagesmenu/ImagesMenu.h"

#include <windowsx.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "classlib/Forms.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/hint/SkinHint.h"
#include "skin/imagesmenu/ImagesMenuLayout.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"

namespace {

// Half-open test: a point on the Right or Bottom edge lies outside, so two cells that share an
// edge never both claim it.
bool Contains(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// The messages that end the popup without a pick: those that close a skinned menu, but a left click (the capture
// brings those here), and the system keys.
bool ClosesPopup(UINT Msg) {
    // A left click is left to WndProc, which closes the popup only when the click lands off it;
    // otherwise a press on a cell would close the popup before MouseUp could pick it.
    return (CanMenuClose(Msg) && Msg != WM_LBUTTONDOWN) || Msg == WM_SYSKEYDOWN || Msg == WM_SYSCHAR;
}

}  // namespace

// Only the user-set fields are copied; ItemRect need not be, since CreateMenu recomputes it at
// every opening. A source of another type goes to the base class.
void TbsImagesMenuItem::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TbsImagesMenuItem*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    ImageIndex = s->ImageIndex;
    Caption = s->Caption;
    Button = s->Button;
    Hint = s->Hint;
}

// The factory makes the collection create TbsImagesMenuItem objects, which the static casts in
// Items and Add rely on.
TbsImagesMenuItems::TbsImagesMenuItems(TbsSkinImagesMenu* AMenu)
    : TOwnedCollection(AMenu, [](TCollection* c) { return new TbsImagesMenuItem(c); }) {}

// ---- The popup window -------------------------------------------------------------------------------------------

TbsSkinImagesMenuPopupWindow::TbsSkinImagesMenuPopupWindow(TbsSkinImagesMenu* AMenu)
    : TCustomControl(nullptr), ImagesMenu(AMenu) {
    // Kept hidden until Show has sized and placed it.
    SetVisible(false);
}

// Repeats Hide's cleanup for a popup freed without Hide, such as by the menu's destructor: it
// leaves the message filter chain and gives up the capture.
TbsSkinImagesMenuPopupWindow::~TbsSkinImagesMenuPopupWindow() {
    UnHookApp();
    if (HandleAllocated() && GetCapture() == Handle())
        ReleaseCapture();
}

// An unowned, topmost tool window that never takes activation, so the form the user was in keeps
// its focus while the popup is open; the drop shadow is added only where CheckWXP holds.
void TbsSkinImagesMenuPopupWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
    Params.WindowClass.style |= CS_SAVEBITS;
    if (CheckWXP())
        Params.WindowClass.style |= CS_DROPSHADOW;
}

// Lays out the cells and sizes the window: each item's kind, the image size and the column count
// go to LayoutImagesMenu, and the resulting rects are stored in ItemRect for painting, hit tests
// and arrow navigation.
void TbsSkinImagesMenuPopupWindow::CreateMenu() {
    TCustomImageList* images = ImagesMenu->Images();
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    std::vector<TbsImagesMenuItemKind> kinds;
    for (int i = 0; i < items->Count(); ++i) {
        const TbsImagesMenuItem* it = items->Items(i);
        // Header wins over Button when both are set.
        kinds.push_back(it->Header ? bsimHeader : it->Button ? bsimButton : bsimCell);
    }
    // Header rows take the height of the skin's "label" entry; it stays 0 without a skin or
    // without that entry.
    int headerH = 0;
    TbsSkinData* sd = ImagesMenu->SkinData();
    if (sd && !sd->Empty)
        if (TbsDataSkinControl* label = SkinEntryAt(sd, LookupSkinEntry(sd, L"label")))
            headerH = label->SkinRect.Height();
    const TbsDataSkinPopupWindow* pw = sd && !sd->Empty ? &sd->PopupWindow : nullptr;
    WindowPicture = pw ? SkinPictureAt(sd, pw->WindowPictureIndex) : nullptr;
    MaskPicture = WindowPicture ? SkinPictureAt(sd, pw->MaskPictureIndex) : nullptr;
    // A record whose window picture is missing cannot be sized: the built-in frame then.
    FSkinSupport = WindowPicture != nullptr;
    // Items start at the skin's ItemsRect origin, or 5 pixels inside the built-in frame.
    const TPoint start = FSkinSupport ? TPoint{pw->ItemsRect.Left, pw->ItemsRect.Top} : TPoint{5, 5};
    const TbsImagesMenuLayout l =
        LayoutImagesMenu(kinds, images->Width(), images->Height(), ImagesMenu->ColumnsCount(), start, headerH);
    for (int i = 0; i < items->Count(); ++i)
        items->Items(i)->ItemRect = l.ItemRects[static_cast<std::size_t>(i)];
    if (!FSkinSupport) {
        // The built-in frame keeps 5 pixels on each side: content of 120x80 gives a 130x90 window.
        SetBounds(Left(), Top(), l.ContentWidth + 10, l.ContentHeight + 10);
        return;
    }
    const int pw_ = WindowPicture->Width(), ph = WindowPicture->Height();
    // The window is the picture grown by how far the content exceeds its ItemsRect: a picture 200
    // wide with an ItemsRect 150 wide and content 300 wide gives W = 200 + 300 - 150 = 350, so the
    // 50 pixels of border are kept.
    const int W = pw_ + l.ContentWidth - pw->ItemsRect.Width();
    const int H = ph + l.ContentHeight - pw->ItemsRect.Height();
    // Paint and SetMenuWindowRegion both read these New* fields, so CreateMenu must run before
    // either.
    const TbsPopupFramePoints p = MovePopupFramePoints(*pw, pw_, ph, W, H);
    NewLTPoint = p.LT;
    NewRTPoint = p.RT;
    NewLBPoint = p.LB;
    NewRBPoint = p.RB;
    NewItemsRect = p.Items;
    SetBounds(Left(), Top(), W, H);
    // The region is built from Width(), so it comes after SetBounds.
    if (MaskPicture)
        SetMenuWindowRegion();
}

// Cuts the mask picture into the same nine parts as the window picture, so the window's shape
// follows the stretched frame.
void TbsSkinImagesMenuPopupWindow::SetMenuWindowRegion() {
    const TbsDataSkinPopupWindow& pw = ImagesMenu->SkinData()->PopupWindow;
    TGdiRegion rgn;
    CreateSkinRegion(rgn, PopupWindowNinePart(pw, {NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect}, true),
                     MaskPicture, Width());
    // The system owns a region once it is set; one it refused is freed here.
    if (rgn && SetWindowRgn(Handle(), rgn.Get(), TRUE))
        (void)rgn.Detach();
}

// The order is fixed: the window handle exists first, then the layout gives the size, then the
// position is chosen, the layered style is applied and the window is shown, and the hook and
// capture come last.
void TbsSkinImagesMenuPopupWindow::Show(const TRect& PopupRect) {
    // The mask region needs the window.
    HandleNeeded();
    // The placement below needs Height() and Width(), which CreateMenu sets.
    CreateMenu();
    // The monitor is taken from the active form, else the visible main form, else the owner form;
    // only when none is found does the rect's corner choose it.
    TCustomForm* form = Screen->ActiveForm();
    if (!form && Application->MainForm() && Application->MainForm()->Visible())
        form = Application->MainForm();
    if (!form)
        form = dynamic_cast<TCustomForm*>(ImagesMenu->Owner());
    const TRect area = (form && form->HandleAllocated())
                           ? GetMonitorWorkArea(form->Handle(), true)
                           : GetMonitorWorkAreaFromPoint({PopupRect.Left, PopupRect.Top}, true);
    // The popup drops below the rect and flips above it when there is no room: with the rect's Top
    // 400 and Bottom 420, a height of 300 and the work area's bottom at 600, 420 + 300 > 600, so y
    // = 400 - 300 = 100.
    int x = PopupRect.Left, y = PopupRect.Bottom;
    if (y + Height() > area.Bottom)
        y = PopupRect.Top - Height();
    if (x + Width() > area.Right)
        x = area.Right - Width();
    // Left and top are clamped last, so a popup larger than the work area keeps its top-left
    // corner visible.
    x = std::max(x, area.Left);
    y = std::max(y, area.Top);
    // The layered style is used only where CheckW2KWXP holds; with the fade the window starts at
    // alpha 0 and rises to AlphaBlendValue.
    const bool layered = CheckW2KWXP() && ImagesMenu->AlphaBlend;
    const bool fade = layered && ImagesMenu->AlphaBlendAnimation;
    if (layered) {
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
        SetAlphaBlendTransparent(Handle(), fade ? 0 : ImagesMenu->AlphaBlendValue);
    }
    // Shown through SetWindowPos with SWP_NOACTIVATE so focus stays on the form; SetBounds then
    // brings the control's own bounds in line with the window.
    SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    SetBounds(x, y, Width(), Height());
    SetVisible(true);
    if (fade) {
        // Pending messages are handled before the fade loop starts.
        Application->ProcessMessages();
        TAlphaFade steps;
        steps.Target = ImagesMenu->AlphaBlendValue;
        // Alpha climbs toward Target in steps of 10 at 5 ms intervals, and the lambda applies each
        // value to the window.
        steps.Step = 10;
        steps.IntervalMs = 5;
        RunAlphaFade(steps, ImagesMenu->FadeClock,
                     [this](int a) { SetAlphaBlendTransparent(Handle(), static_cast<std::uint8_t>(a)); });
    }
    // The message filter and the capture are set only after the popup is shown and faded in.
    HookApp();
    SetCapture(Handle());
}

// FClosed makes the body run once, even when Hide is reached again from the hook, WndProc or the
// close handlers.
void TbsSkinImagesMenuPopupWindow::Hide(bool AProcessEvents) {
    if (FClosed)
        return;
    FClosed = true;
    HideHint();
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    SetVisible(false);
    UnHookApp();
    if (HandleAllocated() && GetCapture() == Handle())
        ReleaseCapture();
    // The menu moves this popup to its release list here and runs the close events, so nothing in
    // this method touches members after the call.
    ImagesMenu->ProcessEvents(AProcessEvents);
}

// FHook keeps a repeated call from adding a second filter.
void TbsSkinImagesMenuPopupWindow::HookApp() {
    if (FHook)
        return;
    FHook = Application->AddOnMessage([this](MSG& Msg, bool& Handled) {
        if (FClosed)
            return;
        if (Msg.message == WM_KEYDOWN) {
            const WPARAM key = Msg.wParam;
            // Blanking the message as well as setting Handled keeps the key from reaching the
            // focused control; the popup handles it instead.
            Msg.message = WM_NULL;
            Handled = true;
            ProcessKey(key);
        } else if (Msg.message == WM_MOUSEWHEEL) {
            Msg.message = WM_NULL;
            // The wheel is swallowed so nothing beneath the popup scrolls while it is open.
            Handled = true;
        } else if (ClosesPopup(Msg.message)) {
            // Hide(false) closes without a pick: ItemIndex is left as it was and no click events
            // run.
            Hide(false);
        }
    });
}

// FHook of 0 means not hooked, so Hide and the destructor may both call this.
void TbsSkinImagesMenuPopupWindow::UnHookApp() {
    if (!FHook)
        return;
    Application->RemoveOnMessage(FHook);
    FHook = 0;
}

void TbsSkinImagesMenuPopupWindow::HideHint() {
    if (ImagesMenu->ShowHints && ImagesMenu->SkinHint())
        ImagesMenu->SkinHint()->HideHint();
}

// Header rows are never hit; the first cell containing the point wins, and -1 means none.
int TbsSkinImagesMenuPopupWindow::GetItemFromPoint(int X, int Y) const {
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    for (int i = 0; i < items->Count(); ++i)
        if (!items->Items(i)->Header && Contains(items->Items(i)->ItemRect, X, Y))
            return i;
    return -1;
}

// Returning early on the same index keeps each mouse move from hiding and re-showing the hint.
void TbsSkinImagesMenuPopupWindow::SetHot(int I) {
    if (I == MouseInItem)
        return;
    // OldMouseInItem keeps the previous hot index; both are reset to -1 when the mouse leaves.
    OldMouseInItem = MouseInItem;
    MouseInItem = I;
    Invalidate();
    // The old hint is hidden first; a new one shows only for an item whose Hint is not empty.
    if (ImagesMenu->ShowHints && ImagesMenu->SkinHint()) {
        ImagesMenu->SkinHint()->HideHint();
        TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
        if (I >= 0 && I < items->Count() && !items->Items(I)->Hint.empty())
            ImagesMenu->SkinHint()->ActivateHint2(items->Items(I)->Hint);
    }
}

// Off every cell the hint is hidden even when the hot index is already -1, a case in which SetHot
// returns early.
void TbsSkinImagesMenuPopupWindow::TestActive(int X, int Y) {
    const int i = GetItemFromPoint(X, Y);
    if (i == -1)
        HideHint();
    SetHot(i);
}

void TbsSkinImagesMenuPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    TestActive(X, Y);
}

// FItemDown records whether the press started on a cell; while it holds, Paint draws the hot cell
// pressed and drops the selected cell's highlight.
void TbsSkinImagesMenuPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    HideHint();
    FDown = true;
    FItemDown = GetItemFromPoint(X, Y) != -1;
    Invalidate();
}

// A pick needs a press followed by a release over a cell, though the two may be on different
// cells.
void TbsSkinImagesMenuPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    const bool wasDown = FDown;
    FDown = FItemDown = false;
    const int i = GetItemFromPoint(X, Y);
    if (wasDown && i != -1) {
        // ItemIndex is set before Hide so that ProcessEvents reports the new pick.
        ImagesMenu->ItemIndex = i;
        Hide(true);
        return;
    }
    // The capture is released and taken again, so the popup still holds it after the mouse-up and
    // keeps receiving clicks made elsewhere.
    if (HandleAllocated()) {
        ReleaseCapture();
        SetCapture(Handle());
    }
}

// Clicks never activate the popup, and the background erase is skipped because Paint covers every
// pixel from an off-screen bitmap.
void TbsSkinImagesMenuPopupWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_MOUSEACTIVATE:
            Message.Result = MA_NOACTIVATE;
            return;
        case WM_ERASEBKGND:
            Message.Result = 1;
            return;
        case CM_MOUSELEAVE:
            TCustomControl::WndProc(Message);
            HideHint();
            // Clearing the hot index means nothing is drawn hot once the mouse has gone.
            MouseInItem = OldMouseInItem = -1;
            Invalidate();
            return;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
    // The base handler runs first, so MouseDown has handled the click before the outside test;
    // double clicks are treated like single clicks here.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !FClosed && HandleAllocated()) {
        // The capture brings clicks on other windows here: they end the popup.
        POINT p{};
        GetCursorPos(&p);
        // The cursor's screen position tells whether the captured click landed on the popup
        // itself.
        if (WindowFromPoint(p) != Handle())
            Hide(false);
    }
}

// Enter or Space picks the hot cell; with none hot, ItemIndex stays as it was and Hide(true) still
// reports it as clicked when it is not -1.
void TbsSkinImagesMenuPopupWindow::ProcessKey(WPARAM Key) {
    switch (Key) {
        case VK_RETURN:
        case VK_SPACE:
            if (MouseInItem != -1)
                ImagesMenu->ItemIndex = MouseInItem;
            Hide(true);
            break;
        case VK_ESCAPE:
            Hide(false);
            break;
        case VK_LEFT:
            FindLeft();
            break;
        case VK_UP:
            FindUp();
            break;
        case VK_RIGHT:
            FindRight();
            break;
        case VK_DOWN:
            FindDown();
            break;
        default:
            break;
    }
}

// Moves to the next non-header item in index order; from no hot item or from the last item it
// wraps to the first, skipping a leading header. With five items, item 0 a header and item 4 hot,
// item 1 becomes hot.
void TbsSkinImagesMenuPopupWindow::FindRight() {
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    const int n = items->Count();
    if (n == 0)
        return;
    const int first = (items->Items(0)->Header && n > 1) ? 1 : 0;
    if (MouseInItem == -1 || MouseInItem == n - 1) {
        SetHot(first);
        return;
    }
    for (int i = MouseInItem + 1; i < n; ++i)
        if (!items->Items(i)->Header) {
            SetHot(i);
            return;
        }
}

// Moves to the previous non-header item; from no hot item or from the first selectable one it
// wraps to the last item.
void TbsSkinImagesMenuPopupWindow::FindLeft() {
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    const int n = items->Count();
    if (n == 0)
        return;
    const int first = (items->Items(0)->Header && n > 1) ? 1 : 0;
    if (MouseInItem == -1 || MouseInItem <= first) {
        SetHot(n - 1);
        return;
    }
    for (int i = MouseInItem - 1; i >= 0; --i)
        if (!items->Items(i)->Header) {
            SetHot(i);
            return;
        }
}

// Moves to the first later item in a lower row that shares the current Left, that is, the same
// column, or to any button row; at the bottom it stays put, and with no hot item it goes to the
// first selectable one.
void TbsSkinImagesMenuPopupWindow::FindDown() {
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    const int n = items->Count();
    if (n == 0)
        return;
    if (MouseInItem == -1) {
        SetHot((items->Items(0)->Header && n > 1) ? 1 : 0);
        return;
    }
    const TRect cur = items->Items(MouseInItem)->ItemRect;
    for (int i = MouseInItem + 1; i < n; ++i) {
        const TbsImagesMenuItem* it = items->Items(i);
        // Top > cur.Top excludes cells in the same row; from a button row, cur.Left is the row's
        // start, so the cell below in the first column is found.
        if (!it->Header && it->ItemRect.Top > cur.Top && (it->Button || it->ItemRect.Left == cur.Left)) {
            SetHot(i);
            return;
        }
    }
}

// The mirror of FindDown, searching earlier items in higher rows; with no hot item it goes to the
// last item.
void TbsSkinImagesMenuPopupWindow::FindUp() {
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    const int n = items->Count();
    if (n == 0)
        return;
    if (MouseInItem == -1) {
        SetHot(n - 1);
        return;
    }
    const TRect cur = items->Items(MouseInItem)->ItemRect;
    for (int i = MouseInItem - 1; i >= 0; --i) {
        const TbsImagesMenuItem* it = items->Items(i);
        if (!it->Header && it->ItemRect.Top < cur.Top && (it->Button || it->ItemRect.Left == cur.Left)) {
            SetHot(i);
            return;
        }
    }
}

TbsDataSkinButtonControl* TbsSkinImagesMenuPopupWindow::CellLook(TBitmap** Picture) const {
    TbsSkinData* sd = ImagesMenu->SkinData();
    int i = LookupSkinEntry(sd, L"menuitembutton");
    if (i == -1)
        i = LookupSkinEntry(sd, L"resizebutton");
    auto* b = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(sd, i));
    // Picture may be nullptr when only the entry is wanted, as DrawItemCaption asks for it.
    if (Picture)
        *Picture = b ? SkinPictureAt(sd, b->PictureIndex) : nullptr;
    return b;
}

// With no skin, no button entry or a source rect outside the picture, the built-in hot or pressed
// look is drawn.
void TbsSkinImagesMenuPopupWindow::DrawActiveItem(TCanvas* C, const TRect& R, bool Pressed) {
    if (FSkinSupport && R.Width() > 0 && R.Height() > 0) {
        TBitmap* pic = nullptr;
        if (TbsDataSkinButtonControl* b = CellLook(&pic)) {
            // Pressed uses the down rect when the skin sets one, else the active rect; an empty
            // active rect falls back to the normal SkinRect.
            TRect src = Pressed && !IsNullRect(b->DownSkinRect) ? b->DownSkinRect : b->ActiveSkinRect;
            if (IsNullRect(src))
                src = b->SkinRect;
            if (RectInPicture(src, pic)) {
                // Corners kept, edges and middle stretched: a cell of any size keeps the button's frame.
                TBitmap img(R.Width(), R.Height());
                ComposeEntryNinePart(b, pic, src, &img);
                BitBlt(C->Handle(), R.Left, R.Top, R.Width(), R.Height(), img.Canvas()->Handle(), 0, 0, SRCCOPY);
                return;
            }
        }
    }
    DrawBuiltInPart(C->Handle(), R, Pressed ? bisPressed : bisHot);
}

void TbsSkinImagesMenuPopupWindow::DrawItemCaption(TCanvas* C,
                                                   const std::wstring& Text,
                                                   const TRect& R,
                                                   bool Pressed,
                                                   bool Hot) {
    // The default font and the window-text colour are used unless the skin has both the button
    // entry and a named menu item object.
    TFont* def = ImagesMenu->DefaultFont();
    C->Font()->Assign(def);
    C->Font()->SetColor(clWindowText);
    TbsSkinData* sd = ImagesMenu->SkinData();
    TbsDataSkinButtonControl* b = FSkinSupport ? CellLook(nullptr) : nullptr;
    TbsDataSkinMenuItem* item = FSkinSupport ? NamedMenuItemObject(sd) : nullptr;
    if (b && item) {
        if (ImagesMenu->UseSkinFont) {
            // An empty name or a zero height in the skin falls back to Tahoma 13, as the menu's
            // own default font does.
            C->Font()->SetName(b->FontName.empty() ? L"Tahoma" : b->FontName);
            C->Font()->SetHeight(b->FontHeight != 0 ? b->FontHeight : 13);
            C->Font()->SetStyle(ToFontStyles(b->FontStyle));
        }
        // Pressed and hot as the button draws its text, otherwise as the skin's menu items write theirs.
        C->Font()->SetColor(static_cast<TColor>(Pressed ? b->DownFontColor
                                                : Hot   ? b->ActiveFontColor
                                                        : item->FontColor));
        C->Font()->SetCharset(SkinFontCharset(sd, def->Charset()));
    }
    C->Brush()->SetStyle(bsClear);
    SetBkMode(C->Handle(), TRANSPARENT);
    // Through the canvas: it selects the font and its colour into the DC.
    TRect calc{0, 0, 0, 0};
    C->DrawText(Text, calc, DT_CALCRECT | DT_SINGLELINE);
    TRect r = R;
    // Text that fits is centred; wider text is left-aligned so that its start stays visible, and
    // DrawText clips the rest at the right.
    const UINT align = calc.Width() <= R.Width() ? DT_CENTER : DT_LEFT;
    C->DrawText(Text, r, DT_SINGLELINE | DT_VCENTER | align);
}

void TbsSkinImagesMenuPopupWindow::DrawHeader(TCanvas* C, const TRect& R, const std::wstring& Text) {
    TbsSkinData* sd = ImagesMenu->SkinData();
    auto* label = sd && !sd->Empty
                      ? dynamic_cast<TbsDataSkinLabelControl*>(SkinEntryAt(sd, LookupSkinEntry(sd, L"label")))
                      : nullptr;
    TBitmap* pic = label ? SkinPictureAt(sd, label->PictureIndex) : nullptr;
    C->Brush()->SetStyle(bsClear);
    SetBkMode(C->Handle(), TRANSPARENT);
    // The plain centred caption is drawn without a label entry, when its rect lies outside the
    // picture, or when the row has no width.
    if (!label || !RectInPicture(label->SkinRect, pic) || R.Width() <= 0) {
        C->Font()->Assign(ImagesMenu->DefaultFont());
        RECT r{R.Left, R.Top, R.Right, R.Bottom};
        DrawTextW(C->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        return;
    }
    const TRect& s = label->SkinRect;
    TBitmap hb;
    // The label picture is stretched to the row's width, keeping LTPoint.X pixels at the left and
    // SkinRect width minus RTPoint.X at the right: with a SkinRect 100 wide and RTPoint.X 90, the
    // right 10 pixels are kept. The height stays the picture's.
    CreateHSkinImage(label->LTPoint.X, s.Width() - label->RTPoint.X, &hb, pic, s, R.Width(), s.Height(),
                     label->StretchEffect);
    if (hb.Empty())
        return;
    TCanvas* hc = hb.Canvas();
    hc->Font()->SetName(label->FontName.empty() ? L"Tahoma" : label->FontName);
    hc->Font()->SetHeight(label->FontHeight != 0 ? label->FontHeight : 13);
    hc->Font()->SetStyle(ToFontStyles(label->FontStyle));
    hc->Font()->SetColor(static_cast<TColor>(label->FontColor));
    hc->Font()->SetCharset(C->Font()->Charset());
    hc->Brush()->SetStyle(bsClear);
    SetBkMode(hc->Handle(), TRANSPARENT);
    // The right inset of ClRect is kept at the stretched width: with a picture 100 wide,
    // ClRect.Right 92 and hb 300 wide, the text rect ends at 300 + 92 - 100 = 292.
    RECT t{label->ClRect.Left, label->ClRect.Top, hb.Width() + label->ClRect.Right - s.Width(), hb.Height()};
    DrawTextW(hc->Handle(), Text.c_str(), static_cast<int>(Text.size()), &t,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // Copied at its own height, cut to the row's height when taller.
    BitBlt(C->Handle(), R.Left, R.Top, hb.Width(), std::min(hb.Height(), R.Height()), hc->Handle(), 0, 0, SRCCOPY);
}

// Everything is drawn into an off-screen bitmap and copied to the window in one BitBlt.
void TbsSkinImagesMenuPopupWindow::Paint() {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap b(w, h);
    TCanvas* c = b.Canvas();
    if (FSkinSupport) {
        const TbsDataSkinPopupWindow& pw = ImagesMenu->SkinData()->PopupWindow;
        const TRect full{0, 0, WindowPicture->Width(), WindowPicture->Height()};
        CreateSkinImage(PopupWindowNinePart(pw, {NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect}, true),
                        &b, WindowPicture, full, w, h);
        // The picture's client holds a menu's icon column; stretched across the cells it would cut through them, so
        // the cells lie on the client's plain colour (its bottom-right corner, past any column).
        const TRect& ir = pw.ItemsRect;
        // GetPixel gives CLR_INVALID when the point lies outside the bitmap; then no fill is made.
        const COLORREF plain = GetPixel(WindowPicture->Canvas()->Handle(), ir.Right - 2, ir.Bottom - 2);
        if (plain != CLR_INVALID && !IsNullRect(NewItemsRect)) {
            RECT r{NewItemsRect.Left, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Bottom};
            // The mask keeps only the colour's red, green and blue bytes.
            FillRect(c->Handle(), &r, SolidBrush(plain & 0xFFFFFF).Get());
        }
    } else {
        FillFramed(c, TRect{0, 0, w, h}, clWindow, clBtnShadow);
    }
    TbsImagesMenuItems* items = ImagesMenu->ImagesItems();
    TCustomImageList* images = ImagesMenu->Images();
    // With ShowSelectedItem off, no cell is drawn as selected.
    const int selected = ImagesMenu->ShowSelectedItem ? ImagesMenu->ItemIndex : -1;
    for (int i = 0; i < items->Count(); ++i) {
        const TbsImagesMenuItem* it = items->Items(i);
        const TRect& r = it->ItemRect;
        if (it->Header) {
            DrawHeader(c, r, it->Caption);
            continue;
        }
        // While a press that started on a cell is held, the selected cell loses its highlight so
        // only the pressed cell shows.
        const bool isSelected = i == selected && !FItemDown;
        const bool hot = i == MouseInItem;
        if (isSelected)
            DrawActiveItem(c, r, true);
        else if (hot)
            DrawActiveItem(c, r, FDown && FItemDown);
        bool drawn = false;
        if (images && it->ImageIndex >= 0 && it->ImageIndex < images->Count()) {
            images->Draw(c, r.Left + 5, r.Top + 5, it->ImageIndex, true);
            drawn = true;
        }
        if (it->Button && !it->Caption.empty()) {
            TRect t = r;
            // The caption starts 10 pixels past the image, a 5-pixel inset plus a 5-pixel gap, or
            // 5 pixels in when no image was drawn; only button rows get captions.
            t.Left += drawn ? images->Width() + 10 : 5;
            // The pressed look goes to the selected cell or to a hot cell being pressed; the hot
            // look only to a hot cell that is not selected.
            DrawItemCaption(c, it->Caption, t, isSelected || (hot && FDown && FItemDown), hot && !isSelected);
        }
    }
    BitBlt(Canvas()->Handle(), 0, 0, w, h, c->Handle(), 0, 0, SRCCOPY);
}

// ---- The menu component -----------------------------------------------------------------------------------------

namespace {

// What a skinned button needs of the menu; the menu's internal events carry the buttons' side. Each button linked
// is remembered with its callback, and forgotten when it goes (the menu's Notification), so the menu never calls a
// freed button.
class TbsImagesMenuLink : public IbsImagesMenu {
  public:
    // Takes over the menu's two internal events; the menu owns this link through FLink.
    explicit TbsImagesMenuLink(TbsSkinImagesMenu* AMenu) : menu_(AMenu) {
        menu_->OnInternalChange = [this](TObject*) {
            // A callback may unlink buttons: each runs only while its button is still linked.
            const auto links = links_;
            for (const auto& [button, changed] : links)
                if (changed && Linked(button))
                    changed();
        };
        menu_->OnInternalMenuClose = [this](TObject*) {
            // close_ is moved out and cleared before the call, so a callback that opens the menu
            // again and sets a new close_ does not lose it.
            std::function<void()> close = std::move(close_);
            close_ = nullptr;
            closeOwner_ = nullptr;
            if (close)
                close();
        };
    }
    TComponent* MenuComponent() const override { return menu_; }
    bool HasSelectedItem() const override { return menu_->GetSelectedItem() != nullptr; }
    TCustomImageList* SelectedImages() const override { return menu_->Images(); }
    int SelectedImageIndex() const override {
        const TbsImagesMenuItem* it = menu_->GetSelectedItem();
        return it ? it->ImageIndex : -1;
    }
    std::wstring SelectedCaption() const override {
        const TbsImagesMenuItem* it = menu_->GetSelectedItem();
        return it ? it->Caption : std::wstring{};
    }
    // OnClose runs once, through OnInternalMenuClose, when the popup closes.
    void PopupFromRect(const TRect& R, TComponent* Button, std::function<void()> OnClose) override {
        close_ = std::move(OnClose);
        closeOwner_ = Button;
        menu_->PopupFromRect(R);
    }
    // A button already linked has its callback replaced, so each button has one entry.
    void Link(TComponent* Button, std::function<void()> Changed) override {
        for (auto& link : links_)
            if (link.first == Button) {
                link.second = std::move(Changed);
                return;
            }
        links_.emplace_back(Button, std::move(Changed));
    }
    // A pending close callback is dropped as well when it belongs to the departing button.
    void Unlink(TComponent* Button) override {
        std::erase_if(links_, [Button](const auto& link) { return link.first == Button; });
        if (Button && closeOwner_ == Button) {
            close_ = nullptr;
            closeOwner_ = nullptr;
        }
    }

  private:
    bool Linked(TComponent* Button) const {
        return std::any_of(links_.begin(), links_.end(), [Button](const auto& link) { return link.first == Button; });
    }

    TbsSkinImagesMenu* menu_;
    std::vector<std::pair<TComponent*, std::function<void()>>> links_;  // the buttons are borrowed
    std::function<void()> close_;
    TComponent* closeOwner_ = nullptr;  // borrowed: the button whose drop close_ ends
};

}  // namespace

// The release timer stays disabled until a popup closes; at its 1 ms tick it frees every popup
// waiting in FReleased.
TbsSkinImagesMenu::TbsSkinImagesMenu(TComponent* AOwner) : TComponent(AOwner) {
    FItems = std::make_unique<TbsImagesMenuItems>(this);
    FDefaultFont = std::make_unique<TFont>();
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FReleaseTimer = std::make_unique<TTimer>(nullptr);
    FReleaseTimer->SetEnabled(false);
    FReleaseTimer->SetInterval(1);
    FReleaseTimer->OnTimer = [this](TObject*) {
        FReleaseTimer->SetEnabled(false);
        FReleased.clear();
    };
    FLink = std::make_unique<TbsImagesMenuLink>(this);
}

// The timer is stopped first so it cannot fire during destruction; the popup's destructor unhooks
// it and gives up the capture.
TbsSkinImagesMenu::~TbsSkinImagesMenu() {
    FReleaseTimer->SetEnabled(false);
    FPopupWindow.reset();
    FReleased.clear();
}

// Values such as 0 or 51 leave the previous count.
void TbsSkinImagesMenu::SetColumnsCount(int Value) {
    if (Value >= 1 && Value <= 50)
        FColumnsCount = Value;
}

// Registering for the free notification lets Notification clear the pointer if the list is freed;
// the old list is unregistered first.
void TbsSkinImagesMenu::SetImages(TCustomImageList* Value) {
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TbsSkinImagesMenu::SetSkinData(TbsSkinData* Value) {
    if (FSD)
        FSD->RemoveFreeNotification(this);
    FSD = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TbsSkinImagesMenu::SetSkinHint(TbsSkinHint* Value) {
    if (FSkinHint)
        FSkinHint->RemoveFreeNotification(this);
    FSkinHint = Value;
    if (Value)
        Value->FreeNotification(this);
}

// Only removals matter: each borrowed pointer that names the departing component is cleared.
void TbsSkinImagesMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FSD)
        FSD = nullptr;
    if (AComponent == FSkinHint)
        FSkinHint = nullptr;
    // A button that showed this menu is going: it is called no more.
    FLink->Unlink(AComponent);
}

// Gives nullptr for -1 or an index past the items, for example after items were deleted.
TbsImagesMenuItem* TbsSkinImagesMenu::GetSelectedItem() {
    return ItemIndex >= 0 && ItemIndex < FItems->Count() ? FItems->Items(ItemIndex) : nullptr;
}

// A rect of zero size: the popup opens with its top-left corner at the point, or above it when
// there is no room below.
void TbsSkinImagesMenu::Popup(int X, int Y) {
    PopupFromRect(TRect{X, Y, X, Y});
}

// An open popup is closed first without a pick, firing its close events, and OnMenuPopup runs even
// when nothing is then shown.
void TbsSkinImagesMenu::PopupFromRect(const TRect& R) {
    Hide();
    if (OnMenuPopup)
        OnMenuPopup(this);
    // Nothing to pick from: no images, or no items to place.
    if (!FImages || FImages->Count() == 0 || FItems->Count() == 0)
        return;
    // The index at opening is kept so that ProcessEvents can tell whether the pick changed it.
    FOldItemIndex = ItemIndex;
    FPopupWindow = std::make_unique<TbsSkinImagesMenuPopupWindow>(this);
    FPopupWindow->Show(R);
}

void TbsSkinImagesMenu::Hide() {
    if (FPopupWindow)
        FPopupWindow->Hide(false);
}

// Runs in a fixed order: the popup is queued for release, the close events run, then, for a pick,
// the item's OnClick and OnItemClick.
void TbsSkinImagesMenu::ProcessEvents(bool AItemClick) {
    // The popup may be running one of its own handlers: it is freed once they have returned.
    if (FPopupWindow) {
        FReleased.push_back(std::move(FPopupWindow));
        FReleaseTimer->SetEnabled(true);
    }
    if (OnInternalMenuClose)
        OnInternalMenuClose(this);
    if (OnMenuClose)
        OnMenuClose(this);
    if (!AItemClick || ItemIndex == -1)
        return;
    if (TbsImagesMenuItem* it = GetSelectedItem(); it && it->OnClick)
        it->OnClick(this);
    if (OnItemClick)
        OnItemClick(this);
    // The change events run only when the pick differs from the index at opening: picking the same
    // cell again runs the click events but not OnInternalChange or OnChange.
    if (ItemIndex != FOldItemIndex) {
        if (OnInternalChange)
            OnInternalChange(this);
        if (OnChange)
            OnChange(this);
    }
}
