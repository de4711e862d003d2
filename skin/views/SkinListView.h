// TbsSkinCustomListView, TbsSkinListView: the class library's list view with three skinned layers on the native
// control. Its background, font and grid-line colour come from a list-view entry; its column header is subclassed
// and painted wholly by the view from a button-kind entry ("header", else "resizetoolbutton"); with DrawSkin on,
// every item is drawn by the view after the native drawing from a list-box-kind entry and a check-box entry. The
// native scroll bars get no room (no non-client area); up to two external TbsSkinScrollBars mirror the native
// scroll state and scroll the view. Every layer falls back to a built-in look in system colours.
// GUI thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "classlib/ComCtrls.h"
#include "skin/core/SkinTypes.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinnedControl.h"
#include "skin/paint/NinePart.h"
#include "skin/views/ImageCells.h"
#include "skin/views/ViewGeometry.h"

class TbsSkinData;
class TbsSkinScrollBar;

// Paints the view's header onto the device context in wParam (CM_SENCPAINT, its companion, is the form's).
constexpr UINT CM_SEPAINT = 0xB1C8;

using TbsDrawSkinSubItemEvent = std::function<void(TCustomListView* Sender, TListItem* Item, int SubItemIndex,
                                                   TCustomDrawState State, TCanvas* ACanvas, const TRect& ADrawRect)>;
using TbsDrawHeaderSectionEvent =
    std::function<void(TCanvas* Cnvs, TListColumn* Column, bool Pressed, const TRect& R)>;
using TbsDrawItemImageEvent = std::function<void(TListItem* AItem, TCanvas* ACanvas, const TRect& ARect)>;

class TbsSkinCustomListView : public TCustomListView, public IbsSkinnedControl {
  public:
    explicit TbsSkinCustomListView(TComponent* AOwner);
    ~TbsSkinCustomListView() override;

    TbsSkinData* SkinData() const { return FSD; }
    void SetSkinData(TbsSkinData* Value);
    const std::wstring& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::wstring& Value) { FSkinDataName = Value; }
    const std::wstring& HeaderSkinDataName() const { return FHeaderSkinDataName; }
    void SetHeaderSkinDataName(const std::wstring& Value) { FHeaderSkinDataName = Value; }
    const std::wstring& ItemSkinDataName() const { return FItemSkinDataName; }
    void SetItemSkinDataName(const std::wstring& Value) { FItemSkinDataName = Value; }
    const std::wstring& CheckSkinDataName() const { return FCheckSkinDataName; }
    void SetCheckSkinDataName(const std::wstring& Value) { FCheckSkinDataName = Value; }

    bool DrawSkin() const { return FDrawSkin; }
    virtual void SetDrawSkin(bool Value);
    // The native style change, then the items laid out again and the whole list repainted: the control itself
    // repaints only its items, over what the previous style left.
    void SetViewStyle(TViewStyle Value);
    bool DrawSkinLines() const { return FDrawSkinLines; }
    void SetDrawSkinLines(bool Value) { FDrawSkinLines = Value; }
    bool AlternateRow() const { return FAlternateRow; }
    void SetAlternateRow(bool Value);
    TFont* DefaultFont() { return FDefaultFont.get(); }
    void SetDefaultFont(TFont* Value);
    TColor DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(TColor Value);
    bool UseSkinFont() const { return FUseSkinFont; }
    void SetUseSkinFont(bool Value) { FUseSkinFont = Value; }
    // The list-view entry found at the last skin change (-1: none).
    int SkinIndex() const { return FIndex; }
    // The grid-line colour of the view's own item drawing and of its grid over the native rows.
    TColor LineColor() const { return FLineColor; }
    // The colours the native rows are drawn in (the selected row's, focused and not, and the grid's); none without
    // a list-view entry, where the control keeps the system's.
    const std::optional<TbsListColors>& NativeColors() const { return FNativeColors; }

    TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
    void SetVScrollBar(TbsSkinScrollBar* Value);
    TbsSkinScrollBar* HScrollBar() const { return FHScrollBar; }
    void SetHScrollBar(TbsSkinScrollBar* Value);

    // IbsSkinnedControl.
    TbsSkinData* ControlSkinData() const override { return FSD; }
    // Re-reads the list-view entry and applies it.
    void ChangeSkinData() override;
    // Copies the native scroll state to the bound bars.
    void UpDateScrollBars();

    // The header window the view paints (nullptr when none is subclassed) and its press state.
    HWND SubclassedHeader() const { return FHeaderHandle; }
    int ActiveSection() const { return FActiveSection; }
    bool HeaderDown() const { return FHeaderDown; }
    bool DividerDown() const { return FDevDown; }
    // Paints the header into DC (nullptr: the header's own paint cycle).
    void PaintHeader(HDC DC);

    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    TbsDrawSkinSubItemEvent OnDrawSkinSubItem;
    TbsDrawHeaderSectionEvent OnDrawHeaderSection;
    TbsDrawItemImageEvent OnDrawItemImage;

  protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    // The item hook DrawSkin installs: draws the item after the native drawing.
    virtual void NewAdvancedDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                     TCustomDrawStage Stage, bool& DefaultDraw);
    virtual void NewCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                   bool& DefaultDraw);
    void NewDrawItem(TListItem* Item, TCustomDrawState State);
    void NewDefaultDrawItem(TListItem* Item, TCustomDrawState State);
    // Item changes move the native scroll state.
    void Change();
    // After the items' size or style changed: the icon styles' items placed again for the new cell size (the control
    // keeps their old places), and the whole list repainted from its background.
    void RelayoutItems();
    // The icon styles' rows placed anew (the control keeps a place for each); nothing in the other styles.
    void ArrangeIcons();
    // The whole list invalidated with its background.
    void RepaintAll();
    // The control not drawing for as long as this lives (only a window with the visible style is switched: switching
    // redraw back on sets that style; nested ones leave it to the outermost). The control then places its rows
    // without invalidating each one: in the icon styles it keeps a place for every row, and each row moved was two
    // trips to the window server.
    class TQuietLayout {
      public:
        explicit TQuietLayout(TbsSkinCustomListView* View) : FView(View) {
            if (FView->FQuietDepth++ == 0 && View->HandleAllocated() &&
                (GetWindowLongPtrW(View->Handle(), GWL_STYLE) & WS_VISIBLE)) {
                FWindow = View->Handle();
                SendMessageW(FWindow, WM_SETREDRAW, FALSE, 0);
            }
        }
        ~TQuietLayout() {
            --FView->FQuietDepth;
            if (FWindow)
                SendMessageW(FWindow, WM_SETREDRAW, TRUE, 0);
        }
        TQuietLayout(const TQuietLayout&) = delete;
        TQuietLayout& operator=(const TQuietLayout&) = delete;

      private:
        TbsSkinCustomListView* FView;
        HWND FWindow = nullptr;
    };
    // Icon style with IconOptions' WrapText wraps a long caption over lines centred under the icon; otherwise the
    // caption is one line, cut to the label with "...".
    bool WrapsLabels() const;

  private:
    struct TItemGeometry;
    static LRESULT CALLBACK HeaderHookProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    // The header's own procedure (the one our hook replaced).
    static LRESULT CallHeaderDefault(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT HeaderWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void SubclassHeader(HWND Header);
    void ReleaseHeader();
    void CheckHeaderSubclass();
    TRect GetHeaderSectionRect(int Index);
    void HGetSkinData();
    void DrawHeaderSection(TCanvas* Cnvs, TListColumn* Column, bool Pressed, const TRect& R);
    void DrawHeaderRest(TCanvas* Cnvs, const TRect& R);
    void DrawItem(TListItem* Item, TCustomDrawState State, bool Skinned);
    TItemGeometry ItemGeometry(TListItem* Item);
    void DrawItemImage(TListItem* Item, const TItemGeometry& G, TRect& Icon);
    void DrawItemCheck(TListItem* Item, const TItemGeometry& G, const TRect& Icon, bool Skinned);
    void DrawSubItems(TListItem* Item, TCustomDrawState State, TCanvas* C, const TRect& Bounds, int ShiftX,
                      bool OnBitmap, int BitmapHeight);
    void DrawGridLines(TListItem* Item, const TRect& Bounds);
    // The native rows in the skin's colours (the selected row) and the grid drawn over them; returns the answer to
    // the control's custom-draw notice, Result being the class library's.
    LRESULT NativeDrawInSkinColors(NMLVCUSTOMDRAW& CD, LRESULT Result);
    void DrawNativeGrid(HDC DC);
    void UpDateScrollBars1();
    void UpDateScrollBars2();
    void UpDateScrollBars3();
    void ApplyBarPlans(const TbsBarPlan& V, const TbsBarPlan& H);
    void OnVScrollBarChange();
    void OnHScrollBarChange();
    int Item0Height();
    int Item0Width();
    void InvalidateHeader(bool Erase);

    TColor FLineColor;
    std::wstring FItemSkinDataName = L"listbox";
    std::wstring FCheckSkinDataName = L"checkbox";
    bool FDrawSkin = false;
    bool FDrawSkinLines = false;
    bool FDevDown = false;
    std::wstring FHeaderSkinDataName = L"header";
    bool FInCheckScrollBars = false;
    bool FromSB = false;
    TbsSkinData* FSD = nullptr;  // borrowed, cleared by Notification
    std::wstring FSkinDataName = L"listview";
    int FIndex = -1;
    std::unique_ptr<TFont> FDefaultFont;
    bool FUseSkinFont = true;
    TColor FDefaultColor;
    TColor FSkinColor, FSkinAlternateColor;
    std::optional<TbsListColors> FNativeColors;
    TbsSkinScrollBar* FVScrollBar = nullptr;  // borrowed, cleared by Notification
    TbsSkinScrollBar* FHScrollBar = nullptr;  // borrowed, cleared by Notification
    int FOldVScrollBarPos = 0, FOldHScrollBarPos = 0;
    HWND FHeaderHandle = nullptr;
    int FActiveSection = -1;
    bool FHeaderDown = false;
    int FHIndex = -1;
    bool FAlternateRow = false;
    bool FHeaderPainting = false;
    int FQuietDepth = 0;  // TQuietLayouts alive
    TbsImageCells FImageCells;  // the pictures of the system's image list this paint drew

    // The header entry's copies, refreshed by HGetSkinData.
    TNinePart HParts;
    TNinePartFlags HFlags;
    TRect HSkinRect, HDownSkinRect;
    TBitmap* HPicture = nullptr;  // borrowed from the container
    TColor HFontColor = 0, HDownFontColor = 0;
};

class TbsSkinListView : public TbsSkinCustomListView {
  public:
    using TbsSkinCustomListView::TbsSkinCustomListView;
};
