/*
 * A list view drawn from a skin. It takes its colour, font and grid colour from a skin entry,
 * removes the native non-client area and scroll bars in favour of external skin bars kept in step
 * through bar plans, and takes over the column header through a process-wide HWND table so the
 * header is painted from the skin. Items are drawn either by this code in the custom-draw
 * post-paint stage (DrawSkin) or by the native control with its selection recoloured. WndProc is
 * the hub: it answers the non-client messages, catches header creation, custom draw and paint, and
 * after native processing updates the bars. FInCheckScrollBars and FromSB stop bar updates from
 * re-entering while the bars are set or are doing the scrolling.
 */
#include "skin/views/SkinListView.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/Report.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/ColorShades.h"
#include "skin/views/ViewBars.h"

namespace {

// HeaderWndProc adds this to every width the header is given: a 300-pixel header becomes 325.
constexpr int kHeaderExtraWidth = 25;  // the header reaches past the view's right edge

// The headers taken over, each with its view and the procedure it had. Headers are reached through this table, not
// through comctl32's SetWindowSubclass: that reads a window property at every message (under Wine a round trip to
// its server), and a header hears a few hundred messages while its view is made and at every skin change. A view
// that lets its header go while another procedure was put over ours leaves the entry with no view: it only passes
// the messages on. GUI thread only.
struct THeaderHook {
    TbsSkinCustomListView* View;
    WNDPROC Previous;
};
std::unordered_map<HWND, THeaderHook>& HeaderHooks() {
    // Allocated once and never destroyed, so a header hearing messages late in the program's exit
    // still finds the table.
    static auto* hooks = new std::unordered_map<HWND, THeaderHook>;
    return *hooks;
}

TbsViewKind KindOf(TViewStyle Style) {
    // vsReport and any other value map to Report.
    switch (Style) {
        case vsIcon:
            return TbsViewKind::Icon;
        case vsSmallIcon:
            return TbsViewKind::SmallIcon;
        case vsList:
            return TbsViewKind::List;
        default:
            return TbsViewKind::Report;
    }
}

TRect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The list-box entry that draws selected items, nullptr when absent, of another kind or without its picture.
TbsDataSkinListBox* ItemEntryOf(TbsSkinData* Data, const std::wstring& Name, TBitmap*& Picture) {
    // The cast gives nullptr both for a missing entry and for an entry of another kind. The
    // picture is looked up only when an entry exists.
    auto* e = dynamic_cast<TbsDataSkinListBox*>(SkinEntryAt(Data, LookupSkinEntry(Data, Name)));
    Picture = e ? SkinPictureAt(Data, e->PictureIndex) : nullptr;
    if (!e || !RectInPicture(e->ActiveItemRect, Picture))
        return nullptr;
    return e;
}

}  // namespace

// Rectangles and text worked out per item by ItemGeometry and read by DrawItem, DrawItemImage and
// DrawItemCheck. Third is the control's own image list, used only when neither image-list property
// is set.
struct TbsSkinCustomListView::TItemGeometry {
    TRect Bounds, Label, Icon, Sel, TextRect;
    std::wstring Caption;
    bool WrapCentre = false;
    TCustomImageList* Images = nullptr;
    HIMAGELIST Third = nullptr;
    int ThirdW = 0, ThirdH = 0, ThirdCount = 0;
};

// Without a skin entry the view shows a 13-pixel Tahoma and clWindow, with clBtnFace grid lines.
TbsSkinCustomListView::TbsSkinCustomListView(TComponent* AOwner)
    : TCustomListView(AOwner),
      FLineColor(clBtnFace),
      FDefaultFont(std::make_unique<TFont>()),
      FDefaultColor(clWindow),
      FSkinColor(clWindow),
      FSkinAlternateColor(clWindow) {
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetStyle({});
    Font()->Assign(FDefaultFont.get());
}

TbsSkinCustomListView::~TbsSkinCustomListView() {
    // Either restores the header's procedure or leaves its table entry with no view, so the header
    // never calls back into this object once it is gone.
    ReleaseHeader();
}

// ---- Skin -----------------------------------------------------------------------------------------------------------

void TbsSkinCustomListView::SetSkinData(TbsSkinData* Value) {
    SetBorrowed(this, FSD, Value);
    // Clearing the data, or giving empty data, keeps the current colours and font.
    if (FSD && !FSD->Empty)
        ChangeSkinData();
}

void TbsSkinCustomListView::ChangeSkinData() {
    // Loaded calls this again once loading ends.
    if (ComponentState().Contains(csLoading))
        return;
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
    // Reset first, so a lookup that fails or an entry of the wrong kind leaves the default grid
    // colour and no native colour overrides.
    FLineColor = clBtnFace;
    FNativeColors.reset();
    // An entry that is found but is not a list-view entry matches neither branch: only the resets
    // above and the steps below apply.
    if (FIndex == -1) {
        SetColor(FDefaultColor);
        Font()->Assign(FDefaultFont.get());
        FSkinColor = FDefaultColor;
    } else if (auto* e = dynamic_cast<TbsDataSkinListView*>(SkinEntryAt(FSD, FIndex))) {
        ApplyEntryFont(Font(), FDefaultFont.get(), FUseSkinFont, e->FontName, e->FontStyle, e->FontHeight,
                       e->FontColor);
        SetColor(TColor(e->BGColor));
        FSkinColor = TColor(e->BGColor);
        // The rows the native control draws take the skin's colours too: its own selection and grid are the
        // system's, a light bar and light lines on a dark list.
        const TbsSkinColors* colors = FSD->SkinColors();
        FNativeColors = ListColorsOf(ColorToRGB(TColor(e->FontColor)), ColorToRGB(TColor(e->BGColor)),
                                     ColorToRGB(TColor(colors->cHighLight)),
                                     ColorToRGB(TColor(colors->cHighLightText)));
        FLineColor = TColor(FNativeColors->Grid);
    }
    // Derived from FSkinColor in every case, the default colour included.
    FSkinAlternateColor = GetAlternateColor(FSkinColor);
    Font()->SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
    UpDateScrollBars();
    for (TbsSkinScrollBar* bar : {FVScrollBar, FHScrollBar})
        if (bar)
            bar->SetAlign(bar->Align());
    // Only the report style shows a header.
    if (ViewStyle() == vsReport)
        InvalidateHeader(true);
}

void TbsSkinCustomListView::SetDefaultFont(TFont* Value) {
    // Always stored, but it reaches Font only while no skin entry is in use.
    FDefaultFont->Assign(Value);
    if (FIndex == -1)
        Font()->Assign(Value);
}

void TbsSkinCustomListView::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    if (FIndex == -1)
        SetColor(Value);
}

void TbsSkinCustomListView::SetAlternateRow(bool Value) {
    // Repaints only on a real change, and only when the skin drawing, which draws the alternate
    // rows, is on.
    if (FAlternateRow == Value)
        return;
    FAlternateRow = Value;
    if (FDrawSkin)
        Invalidate();
}

void TbsSkinCustomListView::SetDrawSkin(bool Value) {
    FDrawSkin = Value;
    if (Value) {
        // Items are then drawn by NewAdvancedDrawItem at the post-paint stage, over what the
        // control drew.
        OnAdvancedCustomDrawItem = [this](TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                          TCustomDrawStage Stage, bool& DefaultDraw) {
            NewAdvancedDrawItem(Sender, Item, State, Stage, DefaultDraw);
        };
        SetFullDrag(false);
    } else {
        // Whatever handler is installed goes, the application's too.
        OnAdvancedCustomDrawItem = nullptr;
    }
    if (HandleAllocated())
        Invalidate();
}

void TbsSkinCustomListView::SetViewStyle(TViewStyle Value) {
    if (Value == ViewStyle())
        return;
    {
        const TQuietLayout quiet(this);
        // RepaintAll runs after the quiet scope has closed, so it follows both the restyle and the
        // arrangement.
        TCustomListView::SetViewStyle(Value);
        ArrangeIcons();
    }
    RepaintAll();
}

void TbsSkinCustomListView::RelayoutItems() {
    if (!HandleAllocated())
        return;
    // The other styles keep no places; turning redraw back on would cost the control its scroll bars.
    if (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon) {
        const TQuietLayout quiet(this);
        ArrangeIcons();
    }
    RepaintAll();
}

void TbsSkinCustomListView::ArrangeIcons() {
    if (!HandleAllocated() || (ViewStyle() != vsIcon && ViewStyle() != vsSmallIcon))
        return;
    // The control's table of places grows ten rows at a time as rows are placed, copied at each step (twenty thousand
    // rows: a third of a second): the last row placed first makes it as long as the rows at once. (A row with no
    // place yet lies at the origin: it is moved off it, the arrangement then puts it where it belongs.)
    if (const int rows = Items()->Count(); rows > 1) {
        // For example, with 20000 rows, row 19999 is moved to (1, 1) before the arrangement places
        // all rows.
        POINT offOrigin{1, 1};
        SendMessageW(Handle(), LVM_SETITEMPOSITION32, static_cast<WPARAM>(rows - 1),
                     reinterpret_cast<LPARAM>(&offOrigin));
    }
    SendMessageW(Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
}

void TbsSkinCustomListView::RepaintAll() {
    // RDW_ERASE also repaints the background between items.
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

bool TbsSkinCustomListView::WrapsLabels() const {
    // Only this case draws captions wrapped and centred in ItemGeometry and DrawItem.
    return ViewStyle() == vsIcon && IconOptions()->WrapText();
}

void TbsSkinCustomListView::Loaded() {
    {
        // While the flag is held, Change and every bar update return at once. The bars are brought
        // up to date once, by ChangeSkinData, after the base loading.
        TScopedFlag guard(FInCheckScrollBars);
        TCustomListView::Loaded();
    }
    ChangeSkinData();
}

void TbsSkinCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomListView::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each borrowed pointer is dropped when its component goes, so none is left pointing at a
    // freed object.
    if (AComponent == FSD)
        FSD = nullptr;
    if (AComponent == FVScrollBar)
        FVScrollBar = nullptr;
    if (AComponent == FHScrollBar)
        FHScrollBar = nullptr;
}

// ---- Window ---------------------------------------------------------------------------------------------------------

void TbsSkinCustomListView::CreateParams(TCreateParams& Params) {
    TCustomListView::CreateParams(Params);
    // The native bars are never created; the skin bars bound through SetVScrollBar and
    // SetHScrollBar stand in for them.
    Params.Style &= ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
}

void TbsSkinCustomListView::CreateWnd() {
    TCustomListView::CreateWnd();
    // A header made during creation, before WM_PARENTNOTIFY could be seen, is taken over here.
    CheckHeaderSubclass();
}

void TbsSkinCustomListView::DestroyWnd() {
    // Released before the base destroys the window, so the header's procedure is put back while
    // the header still exists.
    ReleaseHeader();
    TCustomListView::DestroyWnd();
}

void TbsSkinCustomListView::Change() {
    // Reached from LVN_ITEMCHANGED after native processing.
    if (!FInCheckScrollBars)
        UpDateScrollBars();
}

void TbsSkinCustomListView::InvalidateHeader(bool Erase) {
    if (FHeaderHandle)
        InvalidateRect(FHeaderHandle, nullptr, Erase ? TRUE : FALSE);
}

void TbsSkinCustomListView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCCALCSIZE:  // no non-client area: the native bars and the border get no room
        case WM_NCPAINT:
            Message.Result = 0;
            return;
        // The whole window counts as client area, so the control handles every mouse message
        // itself.
        case WM_NCHITTEST:
            Message.Result = HTCLIENT;
            return;
        case CM_SENCPAINT: {
            // Fills the whole window with Color on the DC passed in WParam. A null DC draws
            // nothing.
            if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
                TCanvas c;
                c.SetHandle(dc);
                c.Brush()->SetColor(Color());
                c.FillRect({0, 0, Width(), Height()});
                c.SetHandle(nullptr);
            }
            Message.Result = 0x3233;
            return;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            // The view draws the grid itself, in its own colour: the native lines are the system's.
            Message.LParam &= ~static_cast<LPARAM>(LVS_EX_GRIDLINES);
            // The message then goes on to the base with the flag removed.
            break;
        case CN_NOTIFY:
            if (reinterpret_cast<NMHDR*>(Message.LParam)->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
                // The cells are forgotten at each paint's first stage, so every paint composes its
                // pictures again.
                if (reinterpret_cast<NMCUSTOMDRAW*>(Message.LParam)->dwDrawStage == CDDS_PREPAINT)
                    FImageCells.Clear();
                // The base runs the item-draw handler first; its answer is then widened or changed
                // for the skin colours.
                TCustomListView::WndProc(Message);
                Message.Result = NativeDrawInSkinColors(*reinterpret_cast<NMLVCUSTOMDRAW*>(Message.LParam),
                                                        Message.Result);
                return;
            }
            break;
        case CM_SEPAINT:
            // PaintHeader is given only a real DC here; with no header or no DC nothing is drawn.
            if (FHeaderHandle && Message.WParam)
                PaintHeader(reinterpret_cast<HDC>(Message.WParam));
            Message.Result = 0;
            return;
        case CM_VISIBLECHANGED:
            TCustomListView::WndProc(Message);
            // The skin bars follow the view's visibility.
            for (TbsSkinScrollBar* bar : {FVScrollBar, FHScrollBar})
                if (bar)
                    bar->SetVisible(Visible());
            return;
        case WM_PARENTNOTIFY:
            // Only a child of the header class, compared with case, is taken over, and only while
            // column headers are shown.
            if (LOWORD(Message.WParam) == WM_CREATE && ShowColumnHeaders()) {
                const HWND child = reinterpret_cast<HWND>(Message.LParam);
                wchar_t name[81] = {};
                GetClassNameW(child, name, 81);
                if (lstrcmpW(name, WC_HEADERW) == 0)
                    SubclassHeader(child);
            }
            break;
        default:
            break;
    }
    // Every message not handled above reaches the base. What follows reacts to what the native
    // control has just done.
    TCustomListView::WndProc(Message);
    switch (Message.Msg) {
        case WM_SIZE:
            if (!FInCheckScrollBars && Items()->Count() > 0)
                UpDateScrollBars();
            if (ViewStyle() == vsReport)
                InvalidateHeader(false);
            break;
        case WM_PAINT:
            // Catches a header that was made without a WM_PARENTNOTIFY.
            if (ViewStyle() == vsReport && !FHeaderHandle)
                CheckHeaderSubclass();
            if (!FInCheckScrollBars)
                UpDateScrollBars();
            // After the native paint, the one-pixel row at y equal to the header's height is
            // covered in Color: for a 20-pixel header, row 20.
            if (ViewStyle() == vsReport && FHeaderHandle && (GridLines() || FDrawSkin) && HandleAllocated()) {
                RECT hr;
                GetWindowRect(FHeaderHandle, &hr);
                const int h = hr.bottom - hr.top;
                const TClientDC dc(Handle());
                if (dc.Get()) {
                    TCanvas c;
                    c.SetHandle(dc);
                    c.Brush()->SetColor(Color());
                    c.FillRect({0, h, Width(), h + 1});
                    c.SetHandle(nullptr);
                }
            }
            break;
        case WM_KEYDOWN:
        case WM_LBUTTONUP:
            // The bars are re-read after every key press and every left-button release.
            UpDateScrollBars();
            break;
        case CN_NOTIFY:
            if (reinterpret_cast<NMHDR*>(Message.LParam)->code == LVN_ITEMCHANGED)
                Change();
            break;
        default:
            break;
    }
}

// ---- Rows the native control draws ---------------------------------------------------------------------------------

LRESULT TbsSkinCustomListView::NativeDrawInSkinColors(NMLVCUSTOMDRAW& CD, LRESULT Result) {
    // The native grid lines are removed in WndProc, so the report grid is drawn here, in
    // FLineColor.
    const bool grid = GridLines() && ViewStyle() == vsReport;
    // No colours to change and no grid: the result passes through untouched.
    if (!FNativeColors && !grid)
        return Result;
    NMCUSTOMDRAW& nm = CD.nmcd;
    switch (nm.dwDrawStage) {
        case CDDS_PREPAINT:
            // Bits are only ORed in, so whatever the item-draw handler asked for is kept. Per-item
            // notices are asked for only when there are colours to set, and a post-paint notice
            // only for the grid.
            return Result | (FNativeColors ? CDRF_NOTIFYITEMDRAW : 0) | (grid ? CDRF_NOTIFYPOSTPAINT : 0);
        case CDDS_ITEMPREPAINT:
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // A row the handler has already drawn itself (CDRF_SKIPDEFAULT) is left alone.
            if (!FNativeColors || (Result & CDRF_SKIPDEFAULT) || !HandleAllocated())
                return Result;
            const int index = static_cast<int>(nm.dwItemSpec);
            const bool focused = GetFocus() == Handle();
            // Selection shows when the view has focus or has LVS_SHOWSELALWAYS. Unselected rows,
            // and selected rows whose selection is hidden, keep the native colours.
            const bool shown = focused || (GetWindowLongPtrW(Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS);
            if (!shown || !(SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) &
                            LVIS_SELECTED))
                return Result;
            // Without the selected state the control paints the row in the colours given here, not the system's.
            nm.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
            // A focused view uses the selection colours, an unfocused one the inactive pair.
            CD.clrTextBk = focused ? FNativeColors->SelFill : FNativeColors->InactiveFill;
            CD.clrText = focused ? FNativeColors->SelText : FNativeColors->InactiveText;
            // The sub-items of a full row are told again (the system's list resets them to its own colours).
            if (nm.dwDrawStage == CDDS_ITEMPREPAINT)
                Result |= CDRF_NOTIFYSUBITEMDRAW;
            return Result;
        }
        case CDDS_POSTPAINT:
            // Drawn after every row has been painted, so the lines lie over the rows.
            if (grid)
                DrawNativeGrid(nm.hdc);
            return Result;
        default:
            return Result;
    }
}

void TbsSkinCustomListView::DrawNativeGrid(HDC DC) {
    if (!DC || !HandleAllocated())
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    // Rows start below a visible header, at its bottom in view coordinates clamped to 0, or at 0
    // when there is none.
    int top = 0;
    std::vector<int> columns;
    if (const HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0))) {
        if (IsWindowVisible(header)) {
            RECT hr{};
            GetWindowRect(header, &hr);
            MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&hr), 2);
            top = std::max(0, static_cast<int>(hr.bottom));
        }
        // Each column's right edge is mapped from header to view coordinates, in header index
        // order.
        const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            RECT r{};
            SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            MapWindowPoints(header, Handle(), reinterpret_cast<POINT*>(&r), 2);
            columns.push_back(r.right);
        }
    }
    RECT first{};
    // LVM_GETITEMRECT takes the wanted part in left.
    first.left = LVIR_BOUNDS;
    // The first visible row gives the rows' top and pitch. A top index of -1 is clamped to row 0.
    const int topIndex = static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
    const bool rows = Items()->Count() > 0 &&
                      SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(std::max(topIndex, 0)),
                                   reinterpret_cast<LPARAM>(&first)) &&
                      first.bottom > first.top;
    // The planner gets the first row's top and height, or the header's bottom and a height of 0
    // when there is no row to measure.
    const TbsGridLines lines = PlanListGrid(TRect{client.left, top, client.right, client.bottom}, columns,
                                            rows ? first.top : top, rows ? first.bottom - first.top : 0);
    TCanvas c;
    c.SetHandle(DC);
    c.Pen()->SetColor(FLineColor);
    // Vertical lines run from the header's bottom to the client bottom; horizontal ones span the
    // client width.
    for (int x : lines.Vertical) {
        c.MoveTo(x, top);
        c.LineTo(x, client.bottom);
    }
    for (int y : lines.Horizontal) {
        c.MoveTo(client.left, y);
        c.LineTo(client.right, y);
    }
    c.SetHandle(nullptr);
}

// ---- Header ---------------------------------------------------------------------------------------------------------

void TbsSkinCustomListView::SubclassHeader(HWND Header) {
    // A null header, or the one already held, is ignored.
    if (!Header || Header == FHeaderHandle)
        return;
    // Any previous header is let go first, restoring its procedure where it can.
    ReleaseHeader();
    auto& hooks = HeaderHooks();
    if (auto it = hooks.find(Header); it != hooks.end()) {
        // Ours already (a view that let it go while another procedure lay over ours): take it again.
        it->second.View = this;
        FHeaderHandle = Header;
        return;
    }
    // SetWindowLongPtrW returns the procedure it replaced. A 0 result records nothing, and
    // FHeaderHandle stays null.
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TbsSkinCustomListView::HeaderHookProc)));
    if (!previous)
        return;
    // The table entry is how HeaderHookProc finds both this view and the procedure to pass
    // messages to.
    hooks[Header] = THeaderHook{this, previous};
    FHeaderHandle = Header;
}

void TbsSkinCustomListView::ReleaseHeader() {
    if (!FHeaderHandle)
        return;
    auto& hooks = HeaderHooks();
    if (auto it = hooks.find(FHeaderHandle); it != hooks.end()) {
        const auto ours = reinterpret_cast<LONG_PTR>(&TbsSkinCustomListView::HeaderHookProc);
        // The old procedure is put back only while ours is still the header's top procedure:
        // restoring it under another one would cut that one off. Otherwise the entry stays with no
        // view and only passes messages on until WM_NCDESTROY erases it.
        if (IsWindow(FHeaderHandle) && GetWindowLongPtrW(FHeaderHandle, GWLP_WNDPROC) == ours) {
            SetWindowLongPtrW(FHeaderHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.Previous));
            hooks.erase(it);
        } else {
            it->second.View = nullptr;
        }
    }
    FHeaderHandle = nullptr;
    // The press state belongs to the header being let go, so it is reset with it.
    FActiveSection = -1;
    FHeaderDown = FDevDown = false;
}

// A header the system made without telling us (created before we could listen) is taken over here.
void TbsSkinCustomListView::CheckHeaderSubclass() {
    // Called from CreateWnd and from WM_PAINT in report style.
    if (!HandleAllocated() || !ShowColumnHeaders())
        return;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    if (header && header != FHeaderHandle)
        SubclassHeader(header);
}

LRESULT CALLBACK TbsSkinCustomListView::HeaderHookProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto& hooks = HeaderHooks();
    const auto it = hooks.find(Wnd);
    // With no entry the previous procedure is unknown, so the default window procedure answers.
    if (it == hooks.end())
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    // Copied, because the erase below would leave `it` dangling.
    const THeaderHook hook = it->second;
    if (Msg == WM_NCDESTROY) {
        // On WM_NCDESTROY the entry is erased and the view's header state is cleared before the
        // previous procedure runs, so no view keeps a destroyed header's handle.
        hooks.erase(it);
        if (hook.View && hook.View->FHeaderHandle == Wnd) {
            hook.View->FHeaderHandle = nullptr;
            hook.View->FActiveSection = -1;
            hook.View->FHeaderDown = hook.View->FDevDown = false;
        }
        return CallWindowProcW(hook.Previous, Wnd, Msg, WParam, LParam);
    }
    if (!hook.View)
        return CallWindowProcW(hook.Previous, Wnd, Msg, WParam, LParam);
    // An exception from the view is caught here rather than let out through the system's callback.
    // It is reported, and the message is passed to the previous procedure.
    try {
        return hook.View->HeaderWndProc(Wnd, Msg, WParam, LParam);
    } catch (...) {
        ReportCaught("list view header");
        return CallWindowProcW(hook.Previous, Wnd, Msg, WParam, LParam);
    }
}

LRESULT TbsSkinCustomListView::CallHeaderDefault(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // The previous procedure is looked up at each call.
    const auto& hooks = HeaderHooks();
    const auto it = hooks.find(Wnd);
    return it == hooks.end() ? DefWindowProcW(Wnd, Msg, WParam, LParam)
                             : CallWindowProcW(it->second.Previous, Wnd, Msg, WParam, LParam);
}

LRESULT TbsSkinCustomListView::HeaderWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
        case WM_WINDOWPOSCHANGING: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
            // Only a size change is widened, and the message is answered here without reaching the
            // previous procedure.
            if (!(wp->flags & SWP_NOSIZE))
                wp->cx += kHeaderExtraWidth;
            return 0;
        }
        case WM_PAINT:
            // The header is drawn wholly by PaintHeader; a real WM_PAINT brings a null WParam, so
            // PaintHeader opens its own paint DC.
            PaintHeader(reinterpret_cast<HDC>(WParam));
            return 0;
        case WM_ERASEBKGND:
            // Returns 1: the background counts as erased, since the paint covers the whole header.
            return 1;
        default:
            break;
    }
    // Every other message reaches the previous procedure first; the press state below is updated
    // after the native header has handled the click.
    const LRESULT result = CallHeaderDefault(Wnd, Msg, WParam, LParam);
    switch (Msg) {
        case WM_LBUTTONDOWN: {
            // The coordinates are signed 16-bit, so points left of or above the header stay
            // negative.
            const POINT pt{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
            FActiveSection = -1;
            const int count = static_cast<int>(SendMessageW(Wnd, HDM_GETITEMCOUNT, 0, 0));
            // Sections are tested in display order, but the stored value is the section's index,
            // the same i PaintHeader compares. A count of 0 tests nothing.
            std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
            if (count > 0)
                SendMessageW(Wnd, HDM_GETORDERARRAY, static_cast<WPARAM>(count),
                             reinterpret_cast<LPARAM>(order.data()));
            for (int item : order) {
                RECT r{};
                SendMessageW(Wnd, HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
                if (PtInRect(&r, pt)) {
                    FActiveSection = item;
                    break;
                }
            }
            HDHITTESTINFO hit{};
            hit.pt = pt;
            SendMessageW(Wnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            // A press on a divider sets FDevDown; any other press, even one outside every section,
            // sets FHeaderDown. With no section hit, FActiveSection stays -1, so nothing is drawn
            // pressed.
            FDevDown = hit.flags == HHT_ONDIVIDER;
            FHeaderDown = !FDevDown;
            InvalidateRect(Wnd, nullptr, FALSE);
            break;
        }
        case WM_LBUTTONUP:
            FHeaderDown = FDevDown = false;
            FActiveSection = -1;
            InvalidateRect(Wnd, nullptr, FALSE);
            break;
        case WM_MOUSEMOVE:
            // Repainted on every move only while a divider is being dragged.
            if (FDevDown)
                InvalidateRect(Wnd, nullptr, FALSE);
            break;
        default:
            break;
    }
    return result;
}

TRect TbsSkinCustomListView::GetHeaderSectionRect(int Index) {
    RECT r{};
    // When the header does not answer, the rectangle stays all zero.
    SendMessageW(FHeaderHandle, HDM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return ToRect(r);
}

void TbsSkinCustomListView::HGetSkinData() {
    FHIndex = LookupSkinEntry(FSD, FHeaderSkinDataName);
    // A header entry not found by name falls back to the resizetoolbutton entry; with neither, the
    // built-in look is drawn.
    if (FHIndex == -1)
        FHIndex = LookupSkinEntry(FSD, L"resizetoolbutton");
    if (FHIndex == -1)
        return;
    auto* e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(FSD, FHIndex));
    HPicture = e ? SkinPictureAt(FSD, e->PictureIndex) : nullptr;
    // An entry of another kind, or one whose picture is missing, draws the built-in look.
    if (!e || !RectInPicture(e->SkinRect, HPicture)) {
        FHIndex = -1;
        HPicture = nullptr;
        return;
    }
    HParts = EntryParts(*e);
    HFlags = StretchFlagsOf(*e);
    HSkinRect = e->SkinRect;
    HFontColor = TColor(e->FontColor);
    HDownFontColor = TColor(e->DownFontColor);
    // A pressed section uses DownSkinRect, else ActiveSkinRect, else SkinRect. Below, a rectangle
    // outside the picture falls back to SkinRect.
    HDownSkinRect = !e->DownSkinRect.IsEmpty() ? e->DownSkinRect : !e->ActiveSkinRect.IsEmpty() ? e->ActiveSkinRect
                                                                                                  : e->SkinRect;
    if (!RectInPicture(HDownSkinRect, HPicture))
        HDownSkinRect = HSkinRect;
}

void TbsSkinCustomListView::PaintHeader(HDC DC) {
    // FHeaderPainting stops a nested paint while one is running.
    if (!FHeaderHandle || FHeaderPainting)
        return;
    TScopedFlag painting(FHeaderPainting);
    std::optional<TPaintDC> own;  // only a context we took ourselves is given back
    // A null DC means a real WM_PAINT, so a paint DC for the header is opened here.
    if (!DC)
        own.emplace(FHeaderHandle);
    HDC dc = own ? own->Get() : DC;
    if (!dc)
        return;
    {
        TCanvas canvas;
        canvas.SetHandle(dc);
        // Sections are drawn by index while tracking the furthest right edge. The rest of the
        // header gets the background: sections ending at 300 in a 325-wide header leave 300 to
        // 326.
        const int count = static_cast<int>(SendMessageW(FHeaderHandle, HDM_GETITEMCOUNT, 0, 0));
        int right = 0;
        for (int i = 0; i < count; ++i) {
            const TRect r = GetHeaderSectionRect(i);
            // A header item past the last column gets a null column and shows only its background.
            TListColumn* column = i < Columns()->Count() ? Columns()->Items(i) : nullptr;
            DrawHeaderSection(&canvas, column, i == FActiveSection && FHeaderDown, r);
            right = std::max(right, r.Right);
        }
        RECT client{};
        GetClientRect(FHeaderHandle, &client);
        const TRect rest{right, 0, client.right + 1, client.bottom};
        if (!rest.IsEmpty())
            DrawHeaderRest(&canvas, rest);
        canvas.SetHandle(nullptr);
    }
}

void TbsSkinCustomListView::DrawHeaderRest(TCanvas* Cnvs, const TRect& R) {
    HGetSkinData();
    // Built-in look: button face framed in shadow.
    if (FHIndex == -1) {
        Cnvs->Brush()->SetStyle(bsSolid);
        Cnvs->Brush()->SetColor(clBtnFace);
        Cnvs->FillRect(R);
        Cnvs->Brush()->SetColor(clBtnShadow);
        Cnvs->FrameRect(R);
        return;
    }
    TBitmap b(R.Width(), R.Height());
    // A non-zero LBPt means a nine-part entry stretched both ways: a 60 x 20 rest over a 40 x 18
    // SkinRect gives dW 20 and dH 2. Otherwise a horizontal strip at the picture's height is
    // built, then stretched to R's height.
    if ((HParts.LBPt.X != 0 || HParts.LBPt.Y != 0)) {
        const int dW = R.Width() - HSkinRect.Width(), dH = R.Height() - HSkinRect.Height();
        CreateSkinImage2({HParts, ResizedNinePart(HParts, dW, dH), HFlags}, &b, HPicture, HSkinRect, R.Width(),
                         R.Height());
    } else {
        TBitmap work(R.Width(), HSkinRect.Height());
        // The left end is LTPt.X wide; the right part starts at SkinRect's width minus RTPt.X.
        CreateHSkinImage2(HParts.LTPt.X, HSkinRect.Width() - HParts.RTPt.X, &work, HPicture, HSkinRect, R.Width(),
                          HSkinRect.Height(), HFlags.StretchEffect);
        b.Canvas()->StretchDraw({0, 0, R.Width(), R.Height()}, &work);
    }
    Cnvs->Draw(R.Left, R.Top, &b);
}

void TbsSkinCustomListView::DrawHeaderSection(TCanvas* Cnvs, TListColumn* Column, bool Pressed, const TRect& R) {
    // A zero-width section, such as a hidden column, draws nothing.
    if (R.Width() <= 0 || R.Height() <= 0)
        return;
    // Composed off screen at the section's size, then drawn once at R.
    TBitmap b(R.Width(), R.Height());
    TCanvas* c = b.Canvas();
    TRect B{0, 0, R.Width(), R.Height()};
    HGetSkinData();
    c->SetFont(Font());
    if (FHIndex == -1) {
        // Built-in look: the content box is shrunk by one pixel on each side.
        DrawBuiltInPart(c, B, Pressed ? bisPressed : bisIdle);
        B.Inflate(-1, -1);
        c->Font()->SetColor(clBtnText);
    } else {
        c->Font()->SetColor(Pressed ? HDownFontColor : HFontColor);
        const TRect& S = Pressed ? HDownSkinRect : HSkinRect;
        const int w = R.Width(), h = R.Height();
        if ((HParts.LBPt.X != 0 || HParts.LBPt.Y != 0)) {
            const int dW = w - HSkinRect.Width(), dH = h - HSkinRect.Height();
            CreateSkinImage({HParts, ResizedNinePart(HParts, dW, dH), HFlags}, &b, HPicture, S, w, h);
        } else {
            TBitmap work(w, HSkinRect.Height());
            CreateHSkinImage(HParts.LTPt.X, S.Width() - HParts.RTPt.X, &work, HPicture, S, w, HSkinRect.Height(),
                             HFlags.StretchEffect);
            c->StretchDraw({0, 0, w, h}, &work);
        }
        B = {0, 0, w, h};
    }
    if (OnDrawHeaderSection) {
        // The handler is given the whole bitmap rectangle, not the box B, and draws everything
        // above the background.
        OnDrawHeaderSection(c, Column, Pressed, {0, 0, R.Width(), R.Height()});
    } else if (Column) {
        c->Brush()->SetStyle(bsClear);
        const TRect box = HeaderContentBox(B);
        TCustomImageList* images = SmallImages();
        const bool hasImage = images && Column->ImageIndex() >= 0 && Column->ImageIndex() < images->Count();
        const int iw = hasImage ? images->Width() : 0, ih = hasImage ? images->Height() : 0;
        std::wstring text = Column->Caption();
        // The caption is cut to the room left beside any image. Whether it was cut is passed on to
        // the layout.
        CorrectTextbyWidth(c, text, HeaderTextRoom(box, hasImage, iw));
        const bool shortened = text != Column->Caption();
        const TbsHeaderContent at = LayoutHeaderContent(box, Column->Alignment(), c->TextWidth(text),
                                                        c->TextHeight(text), c->Font()->Height(), hasImage, iw, ih,
                                                        shortened);
        if (hasImage)
            images->Draw(c, at.ImageX, at.ImageY, Column->ImageIndex(), true);
        c->TextRect(box, at.TextX, at.TextY, text);
    }
    Cnvs->Draw(R.Left, R.Top, &b);
}

// ---- Scroll bars ----------------------------------------------------------------------------------------------------

void TbsSkinCustomListView::SetVScrollBar(TbsSkinScrollBar* Value) {
    // The bar's change handler scrolls the view, then the bars are re-planned at once.
    BindViewBar(this, FVScrollBar, Value, [this] { OnVScrollBarChange(); });
    UpDateScrollBars();
}

void TbsSkinCustomListView::SetHScrollBar(TbsSkinScrollBar* Value) {
    BindViewBar(this, FHScrollBar, Value, [this] { OnHScrollBarChange(); });
    UpDateScrollBars();
}

// Used as the scroll step: in list and report styles one bar position is one row of this height.
int TbsSkinCustomListView::Item0Height() {
    if (!HandleAllocated() || Items()->Count() == 0)
        return 0;  // no item 0: its height counts as 0
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.bottom - r.top;
}

int TbsSkinCustomListView::Item0Width() {
    if (!HandleAllocated() || Items()->Count() == 0)
        return 0;
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
        return 0;
    return r.right - r.left;
}

void TbsSkinCustomListView::UpDateScrollBars() {
    // Nothing happens without a window, while a bar is itself doing the scrolling (FromSB, so the
    // bars do not chase their own change), or while the view is 5 pixels or less either way.
    if (!HandleAllocated() || FromSB || Width() <= 5 || Height() <= 5)
        return;
    switch (ViewStyle()) {
        case vsIcon:
        case vsSmallIcon:
            UpDateScrollBars1();
            break;
        case vsList:
            UpDateScrollBars3();
            break;
        case vsReport:
            UpDateScrollBars2();
            break;
    }
}

void TbsSkinCustomListView::UpDateScrollBars1() {
    if (FInCheckScrollBars)
        return;
    // Both bars step by the first item's height.
    const int step = Item0Height();
    ApplyBarPlans(PlanIconBar(NativeScrollOf(Handle(), SB_VERT), Height(), step, Visible()),
                  PlanIconBar(NativeScrollOf(Handle(), SB_HORZ), Width(), step, Visible()));
}

void TbsSkinCustomListView::UpDateScrollBars2() {
    if (FInCheckScrollBars)
        return;
    // The report style's vertical bar is planned in rows, a page being the rows that fit.
    const int perPage = static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    ApplyBarPlans(PlanReportVBar(NativeScrollOf(Handle(), SB_VERT), perPage, Visible()),
                  PlanWidthBar(NativeScrollOf(Handle(), SB_HORZ), Width(), Visible()));
}

void TbsSkinCustomListView::UpDateScrollBars3() {
    if (FInCheckScrollBars)
        return;
    const int perPage = static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    TbsBarPlan hidden;  // a list-style view never shows its vertical bar
    ApplyBarPlans(hidden, PlanListHBar(NativeScrollOf(Handle(), SB_HORZ), Width(), Item0Width(), perPage,
                                       Items()->Count(), Visible()));
}

void TbsSkinCustomListView::ApplyBarPlans(const TbsBarPlan& V, const TbsBarPlan& H) {
    bool changed = false;
    // changed builds up over both bars and is handed to FinishBars.
    ApplyBarPlan(FVScrollBar, V, FOldVScrollBarPos, FInCheckScrollBars, changed);
    // A bar shown or hidden resized the view (a long layout of a large list): other programs are answered before the
    // next.
    if (changed)
        AnswerSentMessages();
    ApplyBarPlan(FHScrollBar, H, FOldHScrollBarPos, FInCheckScrollBars, changed);
    FinishBars(this, FVScrollBar, FHScrollBar, changed, FInCheckScrollBars);
}

void TbsSkinCustomListView::OnVScrollBarChange() {
    if (!FVScrollBar || !HandleAllocated())
        return;
    // Held while scrolling, so UpDateScrollBars ignores the scroll this causes. Any label being
    // edited is cancelled first.
    TScopedFlag guard(FromSB);
    if (SendMessageW(Handle(), LVM_GETEDITCONTROL, 0, 0))
        SendMessageW(Handle(), LVM_CANCELEDITLABEL, 0, 0);
    int dy = FVScrollBar->Position() - FOldVScrollBarPos;
    // Bar units are rows here: from position 3 to 5 with 18-pixel rows gives Scroll(0, 36). Other
    // styles pass the difference as it is.
    if (ViewStyle() == vsList || ViewStyle() == vsReport)
        dy *= Item0Height();
    Scroll(0, dy);
    // Stored after scrolling, so the next change is measured from here.
    FOldVScrollBarPos = FVScrollBar->Position();
}

void TbsSkinCustomListView::OnHScrollBarChange() {
    if (!FHScrollBar || !HandleAllocated())
        return;
    TScopedFlag guard(FromSB);
    if (SendMessageW(Handle(), LVM_GETEDITCONTROL, 0, 0))
        SendMessageW(Handle(), LVM_CANCELEDITLABEL, 0, 0);
    const int pos = FHScrollBar->Position();
    const int dx = pos - FOldHScrollBarPos;
    if (ViewStyle() == vsList) {
        // One column per step.
        const WPARAM code = dx < 0 ? SB_LINELEFT : SB_LINERIGHT;
        // A move of -3 sends three SB_LINELEFT messages.
        for (int i = 0; i < std::abs(dx); ++i)
            SendMessageW(Handle(), WM_HSCROLL, code, 0);
    } else {
        // The native horizontal range is in pixels in every other style.
        Scroll(dx, 0);
    }
    FOldHScrollBarPos = pos;
}

// ---- Item drawing ---------------------------------------------------------------------------------------------------

void TbsSkinCustomListView::NewAdvancedDrawItem(TCustomListView*, TListItem* Item, TCustomDrawState State,
                                                TCustomDrawStage Stage, bool& DefaultDraw) {
    // Earlier stages keep DefaultDraw as given. At post-paint the item is drawn over what the
    // native control left.
    if (Stage != cdPostPaint)
        return;
    DefaultDraw = false;
    NewDrawItem(Item, State);
}

void TbsSkinCustomListView::NewCustomDrawItem(TCustomListView*, TListItem* Item, TCustomDrawState State,
                                              bool& DefaultDraw) {
    DefaultDraw = false;
    NewDrawItem(Item, State);
}

void TbsSkinCustomListView::NewDrawItem(TListItem* Item, TCustomDrawState State) {
    // Without skin data, or with empty data, items are drawn in the system colours.
    if (!FSD || FSD->Empty) {
        NewDefaultDrawItem(Item, State);
        return;
    }
    DrawItem(Item, State, true);
}

void TbsSkinCustomListView::NewDefaultDrawItem(TListItem* Item, TCustomDrawState State) {
    DrawItem(Item, State, false);
}

TbsSkinCustomListView::TItemGeometry TbsSkinCustomListView::ItemGeometry(TListItem* Item) {
    TItemGeometry g;
    TCanvas* c = Canvas();
    const TViewStyle style = ViewStyle();
    g.Bounds = Item->DisplayRect(drBounds);
    // With neither image-list property set, the control's own list is used: the normal list in
    // icon style, the small list otherwise.
    if (!SmallImages() && !LargeImages()) {
        g.Third = reinterpret_cast<HIMAGELIST>(
            SendMessageW(Handle(), LVM_GETIMAGELIST, style == vsIcon ? LVSIL_NORMAL : LVSIL_SMALL, 0));
        if (g.Third) {
            ImageList_GetIconSize(g.Third, &g.ThirdW, &g.ThirdH);
            g.ThirdCount = ImageList_GetImageCount(g.Third);
        }
    }
    const TRect nativeLabel = Item->DisplayRect(drLabel);
    g.Label = nativeLabel;
    // In list style the label's right edge comes from the caption's measured width, not from the
    // native label.
    if (style == vsList) {
        TRect calc{0, 0, 0, 0};
        c->DrawText(Item->Caption(), calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        g.Label.Right = ListLabelRight(g.Label.Left, calc.Width());
    }
    g.Icon = Item->DisplayRect(drIcon);
    if (style == vsIcon) {
        g.Label.Offset(2, 0);
        g.Images = LargeImages();
    } else {
        g.Images = SmallImages();
    }
    // In icon style the native label also serves as the select bounds.
    const TRect selectBounds = style == vsIcon ? nativeLabel : Item->DisplayRect(drSelectBounds);
    g.Sel = ItemSelectionRect(KindOf(style), nativeLabel, g.Label, selectBounds, Item->Caption().empty());
    // Whole-row selection reaches the row's end whatever the system reports as its select bounds.
    if (style == vsReport && RowSelect())
        g.Sel.Right = std::max(g.Sel.Right, g.Bounds.Right);
    g.Caption = Item->Caption();
    if (WrapsLabels()) {
        // The whole caption, wrapped and centred (it ends in "..." where the label has no room for all of it).
        g.WrapCentre = true;
        g.TextRect = g.Label;
        g.TextRect.Right -= 4;
        return g;
    }
    // The room matches the text insets set below: a report label 100 wide cuts the caption to 97
    // and starts it 3 in.
    const int room = style == vsList && Item->Selected() ? g.Label.Width()
                     : style == vsReport                 ? g.Label.Width() - 3
                                                         : g.Label.Width() - 2;
    CorrectTextbyWidth(c, g.Caption, room);
    g.TextRect = g.Label;
    g.TextRect.Left += style == vsReport ? 3 : 2;
    // The list label is exactly as wide as its measured text plus the 2 it starts in; a long text drawn comes out a
    // few pixels wider than measured (the advances round up glyph by glyph), so the text may run on to the item's
    // end (the selection picture's edge for a selected item) rather than lose its last letter.
    if (style == vsList)
        g.TextRect.Right = std::max(g.TextRect.Right + 2, g.Bounds.Right);
    return g;
}

void TbsSkinCustomListView::DrawItem(TListItem* Item, TCustomDrawState State, bool Skinned) {
    TCanvas* c = Canvas();
    const TViewStyle style = ViewStyle();
    const TRect bounds = Item->DisplayRect(drBounds);
    // A skinned item with a zero-size rectangle is skipped.
    if (Skinned && (bounds.Width() == 0 || bounds.Height() == 0))
        return;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // The whole item is cleared in Color first, covering what the native control drew there.
    c->FillRect(bounds);
    TBitmap* picture = nullptr;
    TbsDataSkinListBox* entry = nullptr;
    if (Skinned) {
        entry = ItemEntryOf(FSD, FItemSkinDataName, picture);
        if (!entry)
            return;  // no item entry: a plain rectangle in Color
    }
    TItemGeometry g = ItemGeometry(Item);
    const bool alternate = FAlternateRow && style == vsReport;
    // Odd indices take the alternate colour: row 3 alternate, row 4 plain. It is used only when
    // alternate is set.
    const TColor rowColor = Skinned ? (Item->Index() % 2 ? FSkinAlternateColor : FSkinColor)
                                    : (Item->Index() % 2 ? GetAlternateColor(Color()) : Color());
    const bool focused = Focused();
    // A selection is composed in a bitmap the size of Sel, with the text rectangle moved into the
    // bitmap's coordinates.
    if (Item->Selected() && g.Sel.Width() > 0 && g.Sel.Height() > 0) {
        TBitmap b(g.Sel.Width(), g.Sel.Height());
        TCanvas* bc = b.Canvas();
        bc->SetFont(Font());
        if (Skinned) {
            // The focus picture applies only while the view has focus and this item holds it. A
            // focus rectangle outside the picture falls back to the active one.
            TRect src = focused && State.Contains(cdsFocused) ? entry->FocusItemRect : entry->ActiveItemRect;
            if (!RectInPicture(src, picture))
                src = entry->ActiveItemRect;
            CreateStretchImage(&b, picture, src, entry->ItemTextRect, true);
            bc->Font()->SetColor(TColor(focused ? entry->FocusFontColor : entry->ActiveFontColor));
        } else {
            bc->Brush()->SetColor(clHighlight);
            bc->FillRect({0, 0, b.Width(), b.Height()});
            if (focused && State.Contains(cdsFocused))
                bc->DrawFocusRect({0, 0, b.Width(), b.Height()});
            bc->Font()->SetColor(clHighlightText);
        }
        bc->Brush()->SetStyle(bsClear);
        TRect text = g.TextRect;
        text.Offset(-g.Sel.Left, -g.Sel.Top);
        if (g.WrapCentre)
            BSDrawTextCenterMultiLine(bc, g.Caption, text, true);
        else
            BSDrawText(bc, g.Caption, text);
        if (style == vsReport && RowSelect() && Item->SubItems()->Count() > 0)
            DrawSubItems(Item, State, bc, bounds, g.Sel.Left, true, b.Height());
        c->Draw(g.Sel.Left, g.Sel.Top, &b);
        if (alternate) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(rowColor);
            // An alternate row is filled from the selection's right edge to the view's width.
            c->FillRect({g.Sel.Right, g.Sel.Top, Width(), g.Sel.Bottom});
        }
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(alternate ? rowColor : Color());
        // The fill stops one pixel above the bottom, leaving that pixel row as it was.
        c->FillRect({bounds.Left, bounds.Top, alternate ? Width() : bounds.Right, bounds.Bottom - 1});
        c->Brush()->SetStyle(bsClear);
        c->SetFont(Font());
        if (g.WrapCentre)
            BSDrawTextCenterMultiLine(c, g.Caption, g.TextRect, false);
        else
            BSDrawText(c, g.Caption, g.TextRect);
        // Drawn here unless a whole-row selection already drew them on its bitmap.
        if (style == vsReport && Item->SubItems()->Count() > 0 && !(Item->Selected() && RowSelect())) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(alternate ? rowColor : Color());
            DrawSubItems(Item, State, c, bounds, 0, false, 0);
        }
    }
    // A copy, because DrawItemImage may move its left edge to the picture's x. The check box is
    // then placed left of that.
    TRect icon = g.Icon;
    DrawItemImage(Item, g, icon);
    if (Checkboxes())
        DrawItemCheck(Item, g, icon, Skinned);
    if (FDrawSkinLines && style == vsReport)
        DrawGridLines(Item, bounds);
}

void TbsSkinCustomListView::DrawItemImage(TListItem* Item, const TItemGeometry& G, TRect& Icon) {
    TCanvas* c = Canvas();
    if (OnDrawItemImage) {
        // The handler replaces the picture drawing entirely and leaves Icon unmoved.
        OnDrawItemImage(Item, c, Icon);
        return;
    }
    const bool iconStyle = ViewStyle() == vsIcon;
    const int index = Item->ImageIndex();
    if (G.Third) {
        // In icon style the picture is centred and placed 2 pixels down: Icon 64 wide at 100 with
        // a 32-pixel picture gives x = 116.
        const int x = iconStyle ? Icon.Left + Icon.Width() / 2 - G.ThirdW / 2 : Icon.Left;
        const int y = iconStyle ? Icon.Top + 2 : Icon.Top;
        if (index >= 0 && index < G.ThirdCount) {
            c->FillRect({x, y, x + G.ThirdW, y + G.ThirdH});
            // Drawn through the per-paint cells, so repeated pictures over one background are
            // copied rather than drawn again.
            FImageCells.Draw(G.Third, index, G.ThirdW, G.ThirdH, c->Handle(), x, y);
        }
        if (iconStyle && Checkboxes())
            Icon.Left = x;
    } else if (G.Images) {
        const int x = iconStyle ? Icon.Left + Icon.Width() / 2 - G.Images->Width() / 2 : Icon.Left;
        const int y = iconStyle ? Icon.Top + 2 : Icon.Top;
        if (index >= 0 && index < G.Images->Count())
            G.Images->Draw(c, x, y, index, true);
        if (iconStyle && Checkboxes())
            Icon.Left = x;
    }
}

void TbsSkinCustomListView::DrawItemCheck(TListItem* Item, const TItemGeometry& G, const TRect& Icon, bool Skinned) {
    std::unique_ptr<TBitmap> b;
    if (Skinned) {
        auto* e = dynamic_cast<TbsDataSkinCheckRadioControl*>(
            SkinEntryAt(FSD, LookupSkinEntry(FSD, FCheckSkinDataName)));
        TBitmap* picture = e ? SkinPictureAt(FSD, e->PictureIndex) : nullptr;
        // Without a check entry no box is drawn.
        if (!e)
            return;
        const TRect& src = Item->Checked() ? e->CheckImageRect : e->UnCheckImageRect;
        if (!RectInPicture(src, picture))
            return;  // a check picture outside the skin's picture counts as absent
        b = std::make_unique<TBitmap>(src.Width(), src.Height());
        b->Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, picture->Canvas(), src);
        b->SetTransparent(true);
    } else {
        // Built-in look: a 13 x 13 box framed in shadow, with a black check at (7, 2) when
        // checked.
        b = std::make_unique<TBitmap>(13, 13);
        TCanvas* bc = b->Canvas();
        bc->Brush()->SetColor(clWindow);
        bc->FillRect({0, 0, 13, 13});
        bc->Brush()->SetColor(clBtnShadow);
        bc->FrameRect({0, 0, 13, 13});
        if (Item->Checked())
            DrawCheckImage(bc, 7, 2, clBlack);
    }
    const int w = b->Width(), h = b->Height();
    // The box sits 1 pixel left of the icon. In icon style it is bottom-aligned to the icon;
    // otherwise it is centred on the icon's height from the row top and clamped to the row: row
    // top 40, icon 16, box 13 gives y = 41.
    const int x = Icon.Left - w - 1;
    int y = ViewStyle() == vsIcon ? Icon.Bottom - h - 1 : G.Bounds.Top + Icon.Height() / 2 - h / 2 - 1;
    y = std::max(y, G.Bounds.Top);
    Canvas()->Draw(x, y, b.get());
}

void TbsSkinCustomListView::DrawSubItems(TListItem* Item, TCustomDrawState State, TCanvas* C, const TRect& Bounds,
                                         int ShiftX, bool OnBitmap, int BitmapHeight) {
    // Sub-item r sits in column r + 1, so x starts after column 0. The loop stops at whichever
    // runs out first, columns or sub-items.
    int offset = static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, 0, 0));
    const int columns = Columns()->Count();
    TStrings* subs = Item->SubItems();
    for (int r = 0; r + 1 < columns && r < subs->Count(); ++r) {
        const int w = static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(r + 1), 0));
        TRect cell{Bounds.Left + offset, Bounds.Top, Bounds.Left + offset + w, Bounds.Bottom};
        if (OnBitmap) {
            // On the selection bitmap, cells move left by the bitmap's x and span its full height.
            cell.Offset(-ShiftX, 0);
            cell.Top = 0;
            cell.Bottom = BitmapHeight;
        } else {
            C->FillRect(cell);
        }
        cell.Left += 3;
        cell.Right -= 3;
        if (OnDrawSkinSubItem) {
            OnDrawSkinSubItem(this, Item, r, State, C, cell);
        } else {
            TCustomImageList* images = SmallImages();
            const int image = Item->SubItemImages(r);
            if (images && image >= 0 && image < images->Count()) {
                images->Draw(C, cell.Left, cell.Top, image, true);
                cell.Left += images->Width() + 3;
            }
            std::wstring text = subs->Get(r);
            CorrectTextbyWidth(C, text, cell.Width());
            // On a bitmap, text in a font with an odd height is moved down one pixel.
            if (OnBitmap && std::abs(C->Font()->Height()) % 2 == 1)
                cell.Offset(0, 1);
            // The brush style is restored after each cell, so the caller's solid fill works for
            // the next one.
            const TBrushStyle brush = C->Brush()->Style();
            C->Brush()->SetStyle(bsClear);
            BSDrawTextAlignment(C, text, cell, Columns()->Items(r + 1)->Alignment());
            C->Brush()->SetStyle(brush);
        }
        offset += w;
    }
}

void TbsSkinCustomListView::DrawGridLines(TListItem* Item, const TRect& Bounds) {
    TCanvas* c = Canvas();
    c->Pen()->SetColor(FLineColor);
    int x = Bounds.Left;
    // A line at each column's right edge: widths 100 and 80 from x = 0 give lines at 100 and 180.
    for (int col = 0; col < Columns()->Count(); ++col) {
        x += static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col), 0));
        c->MoveTo(x, Bounds.Top);
        c->LineTo(x, Bounds.Bottom);
    }
    // Each row gets a line on its last pixel row, across the whole view. Row 0 also gets one just
    // above it, so the first row is closed at the top too.
    c->MoveTo(Bounds.Left, Bounds.Bottom - 1);
    c->LineTo(Width(), Bounds.Bottom - 1);
    if (Item->Index() == 0) {
        c->MoveTo(Bounds.Left, Bounds.Top - 1);
        c->LineTo(Width(), Bounds.Top - 1);
    }
}
