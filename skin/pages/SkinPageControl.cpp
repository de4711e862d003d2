/*
 * Paints a page control and its tab sheets over the native tab control, from the tab-control skin
 * entry found by name, or in a built-in look without one; the entry index is cached until the
 * data, the name or its load count change. Frame, inactive tabs and then the active tab are
 * composed, with the active tab's area clipped out of the first two. A private image list sized
 * along the tabs makes the native control leave room for glyph and close button. Side tabs are
 * drawn as top tabs and turned, and an own up-down replaces the native scroller.
 */
#include "skin/pages/SkinPageControl.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/boxes/SkinUpDown.h"
#include "skin/controls/ControlGeometry.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinControl.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"

namespace {

// Skin records leave a state rectangle empty when that state looks like the fallback one; OrElse
// then takes the fallback.
TRect OrElse(const TRect& R, const TRect& Fallback) {
    return R.IsEmpty() ? Fallback : R;
}

// The pixels of a 32-bit bitmap as top-down rows.
std::vector<std::uint32_t> ReadPixels(TBitmap* B) {
    // Converts B to 32 bits and flushes pending GDI drawing so that ScanLine sees it, then copies
    // row by row into one vector of width x height pixels.
    B->SetPixelFormat(pf32bit);
    GdiFlush();
    std::vector<std::uint32_t> px(static_cast<size_t>(B->Width()) * B->Height());
    for (int y = 0; y < B->Height(); ++y)
        std::memcpy(&px[static_cast<size_t>(y) * B->Width()], B->ScanLine(y), static_cast<size_t>(B->Width()) * 4);
    return px;
}

// Resizes B to W x H before writing, which lets Turn store an image whose width and height have
// swapped.
void WritePixels(TBitmap* B, int W, int H, const std::vector<std::uint32_t>& px) {
    B->SetPixelFormat(pf32bit);
    B->SetSize(W, H);
    GdiFlush();
    for (int y = 0; y < H; ++y)
        std::memcpy(B->ScanLine(y), &px[static_cast<size_t>(y) * W], static_cast<size_t>(W) * 4);
}

// A quarter turn: counter-clockwise when Ccw, else clockwise.
void Turn(TBitmap* B, bool Ccw) {
    const int w = B->Width(), h = B->Height();
    if (w <= 0 || h <= 0)
        return;
    // Example for a 3 x 2 image: turning counter-clockwise, the top-left pixel lands at the
    // bottom-left of the 2 x 3 result (nx 0, ny 2); turning clockwise, it lands at the top-right
    // (nx 1, ny 0).
    const std::vector<std::uint32_t> src = ReadPixels(B);
    std::vector<std::uint32_t> dst(src.size());
    // The turned image is h wide and w high.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int nx = Ccw ? y : h - 1 - y;
            const int ny = Ccw ? w - 1 - x : x;
            dst[static_cast<size_t>(ny) * h + nx] = src[static_cast<size_t>(y) * w + x];
        }
    WritePixels(B, h, w, dst);
}

}  // namespace

// Turns Bitmap itself: _1 counter-clockwise, _2 clockwise.
void DrawRotate90_1_H(TBitmap* Bitmap) {
    Turn(Bitmap, true);
}

void DrawRotate90_2_H(TBitmap* Bitmap) {
    Turn(Bitmap, false);
}

// Draws a turned copy at X, Y and leaves Bitmap as it was; the copy is Bitmap's height wide.
void DrawRotate90_1(TCanvas* Canvas, TBitmap* Bitmap, int X, int Y) {
    TBitmap copy;
    copy.Assign(Bitmap);
    Turn(&copy, true);
    Canvas->Draw(X, Y, &copy);
}

void DrawRotate90_2(TCanvas* Canvas, TBitmap* Bitmap, int X, int Y) {
    TBitmap copy;
    copy.Assign(Bitmap);
    Turn(&copy, false);
    Canvas->Draw(X, Y, &copy);
}

// Mirrors top and bottom in place by swapping row y with row h - 1 - y over the upper half; the
// middle row of an odd height stays. DrawSkinTabFace uses it to make a bottom tab from an image
// drawn as a top one.
void DrawFlipVert(TBitmap* Bitmap) {
    const int w = Bitmap->Width(), h = Bitmap->Height();
    if (w <= 0 || h <= 0)
        return;
    std::vector<std::uint32_t> px = ReadPixels(Bitmap);
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y) * w,
                         px.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                         px.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    WritePixels(Bitmap, w, h, px);
}

// ---- TbsSkinCustomTabSheet ------------------------------------------------------------------------------------------
TbsSkinCustomTabSheet::TbsSkinCustomTabSheet(TComponent* AOwner)
    : TTabSheet(AOwner), FWallPaper(std::make_unique<TBitmap>()) {
    // Every tab carries the private 1 x 1 image, so the tab control leaves room for glyph and close button.
    SetImageIndex(0);
}

TbsSkinCustomTabSheet::~TbsSkinCustomTabSheet() = default;

// A non-empty wallpaper takes precedence over every skin background in PaintBG.
void TbsSkinCustomTabSheet::SetWallPaper(TBitmap* Value) {
    FWallPaper->Assign(Value);
    Invalidate();
}

// Null when the sheet sits in a page control of another class; PaintBG then falls back to the
// wallpaper or the clBtnFace fill.
TbsSkinPageControl* TbsSkinCustomTabSheet::SkinPageControl() const {
    return dynamic_cast<TbsSkinPageControl*>(PageControl());
}

TbsSkinData* TbsSkinCustomTabSheet::ControlSkinData() const {
    TbsSkinPageControl* pc = SkinPageControl();
    return pc ? pc->SkinData() : nullptr;
}

void TbsSkinCustomTabSheet::CreateParams(TCreateParams& Params) {
    TTabSheet::CreateParams(Params);
    // The whole-window redraw on resize is dropped; WM_SIZE below invalidates the sheet itself.
    Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Background precedence: wallpaper, then the entry's BG picture, then the client part of the tab
// picture, then clBtnFace. Nothing is drawn without a parent or with a zero size.
void TbsSkinCustomTabSheet::PaintBG(HDC DC) {
    if (!Parent() || Width() < 1 || Height() < 1)
        return;
    TCanvas c;
    c.SetHandle(DC);
    const TRect all{0, 0, Width(), Height()};
    TbsSkinPageControl* pc = SkinPageControl();
    TbsDataSkinTabControl* e = pc ? pc->TabEntry() : nullptr;
    if (!FWallPaper->Empty()) {
        DrawBackgroundPicture(&c, FWallPaper.get(), {0, 0, FWallPaper->Width(), FWallPaper->Height()}, all, false,
                              bsstFull);
    } else if (e && e->BGPictureIndex != -1 && SkinPictureAt(pc->SkinData(), e->BGPictureIndex)) {
        TBitmap* bg = SkinPictureAt(pc->SkinData(), e->BGPictureIndex);
        DrawBackgroundPicture(&c, bg, {0, 0, bg->Width(), bg->Height()}, all, e->StretchEffect, e->StretchType);
    } else if (e && pc->TabPicture()) {
        TRect src = e->ClRect;
        src.Offset(e->SkinRect.Left, e->SkinRect.Top);
        // With StretchEffect, the client part is stretched over the page control's full size
        // rather than the sheet's, and drawn from the sheet's origin.
        const TRect area = e->StretchEffect ? TRect{0, 0, pc->Width(), pc->Height()} : all;
        DrawBackgroundPicture(&c, pc->TabPicture(), src, area, e->StretchEffect, e->StretchType);
    } else {
        c.Brush()->SetColor(clBtnFace);
        c.Brush()->SetStyle(bsSolid);
        c.FillRect(all);
    }
    c.SetHandle(nullptr);
}

// Sends WM_CHECKPARENTBG to each windowed child that has a handle.
void TbsSkinCustomTabSheet::CheckControlsBackground() {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && w->HandleAllocated())
            SendMessageW(w->Handle(), WM_CHECKPARENTBG, 0, 0);
}

void TbsSkinCustomTabSheet::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // Answers the skinned-page query with its fixed answer.
        case WM_SKINPAGE_QUERY:
            Message.Result = SKINPAGE_QUERY_ANSWER;
            return;
        case WM_ERASEBKGND:
            // Erasing paints the whole background, so result 1 reports it done.
            PaintBG(reinterpret_cast<HDC>(Message.WParam));
            Message.Result = 1;
            return;
        case WM_SIZE: {
            // The base runs first so the new size is in place. A stretched background changes with
            // the size, hence the children's check.
            TTabSheet::WndProc(Message);
            Invalidate();
            TbsSkinPageControl* pc = SkinPageControl();
            if (TbsDataSkinTabControl* e = pc ? pc->TabEntry() : nullptr; e && e->StretchEffect)
                CheckControlsBackground();
            return;
        }
        default:
            break;
    }
    TTabSheet::WndProc(Message);
}

// ---- TbsSkinPageControl: properties -------------------------------------------------------------------------------
TbsSkinPageControl::TbsSkinPageControl(TComponent* AOwner)
    : TPageControl(AOwner),
      FDefaultFont(std::make_unique<TFont>()),
      FPrivateImages(std::make_unique<TCustomImageList>(nullptr, 1, 1)) {
    // The default font is used when there is no skin entry or UseSkinFont is off.
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetColor(clBtnText);
    Font()->Assign(FDefaultFont.get());
    // The private list is the native control's image list from the start; SetTabImages keeps the
    // user's list apart in FImages.
    SetImages(FPrivateImages.get());
}

TbsSkinPageControl::~TbsSkinPageControl() {
    // The scroller is deleted before the images are detached.
    DestroyUpDown();
    SetImages(nullptr);
}

void TbsSkinPageControl::SetSkinData(TbsSkinData* Value) {
    // Only non-empty skin data triggers the full ChangeSkinData; otherwise the new data is just
    // stored.
    SetBorrowed(this, FSD, Value);
    if (FSD && !FSD->Empty)
        ChangeSkinData();
}

void TbsSkinPageControl::SetSkinDataName(const std::wstring& Value) {
    FSkinDataName = Value;
    Invalidate();
}

void TbsSkinPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TPageControl::Notification(AComponent, Operation);
    // A removed skin data or image list must not be touched again. The pointers are cleared, the
    // lookup cache is dropped, and the private list shrinks to lose the glyph room.
    if (Operation != opRemove)
        return;
    if (AComponent == FSD) {
        FSD = nullptr;
        FCacheData = nullptr;
    }
    if (AComponent == FImages) {
        FImages = nullptr;
        UpdatePrivateImages();
    }
}

void TbsSkinPageControl::SetDefaultItemHeight(int Value) {
    FDefaultItemHeight = Value;
    // This only matters without a skin entry, where it gives the tab height (unless TabHeight is
    // set). The up-down size always uses it.
    if (!TabEntry()) {
        SetItemSize();
        TestScroll();
        Realign();
    }
}

void TbsSkinPageControl::SetTabImages(TCustomImageList* Value) {
    // FImages is used only for drawing; the native control keeps the private list, resized to the
    // new glyph width.
    SetBorrowed(this, FImages, Value);
    UpdatePrivateImages();
    Invalidate();
}

void TbsSkinPageControl::SetTabPosition(TTabPosition Value) {
    if (FTabPosition == Value)
        return;
    FTabPosition = Value;
    // The position is part of the window style, so the window is made anew; the private list then
    // swaps orientation.
    if (HandleAllocated())
        RecreateWnd();
    UpdatePrivateImages();
}

void TbsSkinPageControl::SetStyle(TTabStyle Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TbsSkinPageControl::SetTabHeight(int Value) {
    // A value of 0 or less lets SetItemSize take the skin's tab height or the default.
    FTabHeight = Value;
    SetItemSize();
    Realign();
}

void TbsSkinPageControl::SetTabWidth(int Value) {
    if (FTabWidth == Value)
        return;
    FTabWidth = Value;
    // A fixed width becomes TCS_FIXEDWIDTH in the style, so the window is made anew. Centering
    // needs a fixed width and is switched off at 0.
    if (FTabWidth == 0)
        FTabsInCenter = false;
    if (HandleAllocated())
        RecreateWnd();
}

void TbsSkinPageControl::SetTabsOffset(int Value) {
    FTabsOffset = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabsInCenter(bool Value) {
    // Centering is refused while tabs have no fixed width.
    if (Value && FTabWidth == 0)
        return;
    FTabsInCenter = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabsBGTransparent(bool Value) {
    FTabsBGTransparent = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTextInHorizontal(bool Value) {
    FTextInHorizontal = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabExtededDraw(bool Value) {
    FTabExtededDraw = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabLayout(TbsButtonLayout Value) {
    if (FTabLayout == Value)
        return;
    FTabLayout = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabMargin(int Value) {
    // Values below -1 are ignored.
    if (Value < -1 || FTabMargin == Value)
        return;
    FTabMargin = Value;
    Invalidate();
}

void TbsSkinPageControl::SetTabSpacing(int Value) {
    if (FTabSpacing == Value)
        return;
    FTabSpacing = Value;
    Invalidate();
}

void TbsSkinPageControl::SetShowCloseButtons(bool Value) {
    FShowCloseButtons = Value;
    UpdatePrivateImages();
    Invalidate();
}

// The private list grows along the tab's length by the glyphs' width and the close button's size.
void TbsSkinPageControl::UpdatePrivateImages() {
    // Example: 16 px glyphs with close buttons and CloseSize 14 give 1 + 16 + 16 = 33, that is a
    // 33 x 1 image for top or bottom tabs and 1 x 33 for side ones. The list is reset and handed
    // over again only when its size changes.
    int extra = 1;
    if (FImages)
        extra += FImages->Width();
    if (FShowCloseButtons)
        extra += CloseSize() + 2;
    const bool lying = FTabPosition == tpLeft || FTabPosition == tpRight;
    const int w = lying ? 1 : extra, h = lying ? extra : 1;
    if (FPrivateImages->Width() != w || FPrivateImages->Height() != h) {
        FPrivateImages->SetSize(w, h);
        SetImages(FPrivateImages.get());
        if (HandleAllocated())
            Realign();
    }
}

// ---- Skin lookup ----------------------------------------------------------------------------------------------------
int TbsSkinPageControl::Lookup() {
    if (!FSD) {
        FCacheData = nullptr;
        return -1;
    }
    if (FCacheData != FSD || FCacheName != FSkinDataName || FCacheLoad != FSD->LoadCount()) {
        FCacheData = FSD;
        FCacheName = FSkinDataName;
        FCacheLoad = FSD->LoadCount();
        const int i = LookupSkinEntry(FSD, FSkinDataName);
        FCacheIndex = dynamic_cast<TbsDataSkinTabControl*>(SkinEntryAt(FSD, i)) ? i : -1;
    }
    return FCacheIndex;
}

TbsDataSkinTabControl* TbsSkinPageControl::TabEntry() {
    // Null in those cases; most drawing and layout code chooses between the skin and the built-in
    // look on this.
    return dynamic_cast<TbsDataSkinTabControl*>(SkinEntryAt(FSD, Lookup()));
}

TBitmap* TbsSkinPageControl::TabPicture() {
    TbsDataSkinTabControl* e = TabEntry();
    return e ? SkinPictureAt(FSD, e->PictureIndex) : nullptr;
}

int TbsSkinPageControl::CloseSize() {
    TbsDataSkinTabControl* e = TabEntry();
    // The skin's close button width, else 14 px. It sizes both the private image room and the
    // built-in-less skin button.
    return e && !e->CloseButtonRect.IsEmpty() ? e->CloseButtonRect.Width() : 14;
}

void TbsSkinPageControl::BeforeChangeSkinData() {
    // Forces the next Lookup to search again.
    FCacheData = nullptr;
    FCacheIndex = -1;
}

void TbsSkinPageControl::ApplyFont() {
    // In one change: the pages and every control that takes its font from them hear of it.
    ChangeFont(Font(), [this](TFont& f) {
        // The skin font's name, height and style are used only with an entry and UseSkinFont. The
        // entry's font color applies whenever there is an entry, and the charset comes from the
        // skin data, with the default font's as fallback.
        TbsDataSkinTabControl* e = TabEntry();
        if (!e || !UseSkinFont) {
            f.Assign(FDefaultFont.get());
        } else {
            f.SetName(e->FontName);
            f.SetHeight(e->FontHeight);
            f.SetStyle(ToFontStyles(e->FontStyle));
        }
        if (e)
            f.SetColor(static_cast<TColor>(e->FontColor));
        f.SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
    });
}

void TbsSkinPageControl::ChangeSkinData() {
    // Order matters. The cache is dropped first so every later step sees the new entry. The
    // private list follows the new close size before the tabs are measured. The scroller is
    // rebuilt so it takes the new skin's up-down name.
    FCacheData = nullptr;
    // The close buttons were placed by the old skin; the next painting places them again, when the skin has any.
    for (int i = 0; i < PageCount(); ++i)
        if (auto* sheet = dynamic_cast<TbsSkinCustomTabSheet*>(Pages(i))) {
            sheet->CloseRect = {};
            sheet->CloseMouseIn = false;
            sheet->CloseMouseDown = false;
        }
    ApplyFont();
    UpdatePrivateImages();
    SetItemSize();
    Realign();
    DestroyUpDown();
    TestScroll();
    Invalidate();
    if (ActivePage())
        ActivePage()->Invalidate();
}

// ---- Layout ---------------------------------------------------------------------------------------------------------
void TbsSkinPageControl::CreateParams(TCreateParams& Params) {
    TPageControl::CreateParams(Params);
    // Side tabs use TCS_VERTICAL together with TCS_MULTILINE; TCS_RIGHT puts them on the right.
    switch (FTabPosition) {
        case tpTop: break;
        case tpBottom: Params.Style |= TCS_BOTTOM; break;
        case tpLeft: Params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
        case tpRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE; break;
    }
    if (FStyle == tsButtons)
        Params.Style |= TCS_BUTTONS;
    else if (FStyle == tsFlatButtons)
        Params.Style |= TCS_BUTTONS | TCS_FLATBUTTONS;
    if (FTabWidth > 0)
        Params.Style |= TCS_FIXEDWIDTH;
    Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TbsSkinPageControl::CreateWnd() {
    // Each new window, including those RecreateWnd makes, gets the tab size and layout again.
    TPageControl::CreateWnd();
    SetItemSize();
    Realign();
}

void TbsSkinPageControl::SetItemSize() {
    if (!HandleAllocated())
        return;
    // The height is TabHeight when above 0, else the skin's TabRect height, else the default, and
    // never below 1. The width is TabWidth.
    int h = FTabHeight;
    if (h <= 0) {
        TbsDataSkinTabControl* e = TabEntry();
        h = e ? e->TabRect.Height() : FDefaultItemHeight;
    }
    SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, std::max(h, 1)));
}

void TbsSkinPageControl::UpDateTabs() {
    SetItemSize();
    // A multi-line control does not scroll its row, so its scroller goes.
    if (MultiLine())
        DestroyUpDown();
    Realign();
}

// The rectangle pages are aligned to and the frame is drawn around: the client rect after
// AdjustClientRect.
TRect TbsSkinPageControl::PageArea() {
    TRect r = ClientRect();
    AdjustClientRect(r);
    return r;
}

void TbsSkinPageControl::AdjustClientRect(TRect& Rect) {
    // The base rectangle is corrected by PageAreaOf for the skin's frame offsets, hidden tabs and
    // a hidden border.
    TPageControl::AdjustClientRect(Rect);
    TbsPageAreaState s;
    s.Position = FTabPosition;
    if (TbsDataSkinTabControl* e = TabEntry()) {
        s.Skinned = true;
        s.Offsets = TbsPageSkinOffsets::FromSkin(e->SkinRect, e->ClRect);
    }
    s.TabsHidden = FTabsHidden;
    s.BorderHidden = FBorderHidden;
    Rect = PageAreaOf(Rect, s, Width(), Height());
}

// Counts the pages whose tab is shown; tab indexes run over these only.
int TbsSkinPageControl::VisibleTabCount() const {
    int n = 0;
    for (int i = 0; i < PageCount(); ++i)
        n += Pages(i)->TabVisible();
    return n;
}

// Maps a tab index to its page. -1 (no hot tab) and indexes with no page give null.
TTabSheet* TbsSkinPageControl::PageOfVisibleTab(int TabIndex) const {
    for (int i = 0; i < PageCount(); ++i)
        if (TabIndex >= 0 && Pages(i)->TabIndex() == TabIndex)
            return Pages(i);
    return nullptr;
}

// The shift of the tab row for centered or offset top tabs; 0 for other positions or when neither
// is set.
int TbsSkinPageControl::ItemOffset() {
    if (FTabPosition != tpTop || (!FTabsInCenter && FTabsOffset <= 0))
        return 0;
    return TabRowOffset(FTabsOffset, FTabWidth, Width(), VisibleTabCount());
}

// The native tab rectangle corrected for style, position, multi-line and the row shift; drawing
// and mouse checks here use this rather than TabRect.
TRect TbsSkinPageControl::GetTabRect(int TabIndex) {
    return CorrectTabRect(TabRect(TabIndex), FTabPosition, FStyle, MultiLine(), ItemOffset());
}

// The number of tabs past Limit in a single row; 0 for multi-line, for hidden tabs or without a
// window.
int TbsSkinPageControl::HiddenTabsWithin(int Limit) {
    if (MultiLine() || FTabsHidden || !HandleAllocated())
        return 0;
    std::vector<TRect> rects;
    for (int i = 0; i < VisibleTabCount(); ++i)
        rects.push_back(TabRect(i));
    return HiddenTabCount(rects, Limit);
}

int TbsSkinPageControl::HiddenTabs() {
    return HiddenTabsWithin(WindowWidth() - 1);
}

// The window's own width: inside WM_SIZE the control's Width() may not have caught up yet.
int TbsSkinPageControl::WindowWidth() {
    RECT r{};
    if (!HandleAllocated() || !GetClientRect(Handle(), &r))
        return Width();
    return r.right;
}

// The tab control makes its own scroller whenever the row overflows; ours replaces it.
void TbsSkinPageControl::RemoveNativeScroller() {
    if (!HandleAllocated())
        return;
    // Destroys each native up-down found; a failed destroy ends the loop instead of finding the
    // same window again.
    while (HWND native = FindWindowExW(Handle(), nullptr, L"msctls_updown32", nullptr))
        if (!DestroyWindow(native))
            break;
}

void TbsSkinPageControl::DestroyUpDown() {
    // delete on null does nothing, so this may be called at any time.
    delete FUpDown;
    FUpDown = nullptr;
}

void TbsSkinPageControl::PlaceUpDown() {
    // Keeps the scroller at the window's right edge, at the height ScrollerTop gives for the tab
    // side and the skin frame.
    if (!FUpDown)
        return;
    TbsDataSkinTabControl* e = TabEntry();
    const int w = FUpDown->Width(), h = FUpDown->Height();
    const int top = ScrollerTop(FTabPosition, e != nullptr, PageArea(), e ? e->SkinRect : TRect{},
                                e ? e->ClRect : TRect{}, Height(), h);
    FUpDown->SetBounds(WindowWidth() - w, top, w, h);
}

// Removes the native scroller, then makes, updates or removes the own one. Called after resizes,
// tab inserts and deletes, tab size changes and skin changes.
void TbsSkinPageControl::TestScroll() {
    if (!HandleAllocated())
        return;
    RemoveNativeScroller();
    // A row scrolled to the left that fits whole now goes back to its start (the tab control keeps it scrolled).
    const int n = VisibleTabCount();
    // The row fits whole but starts left of 0, so scroll position 0 is sent, at most once per tab,
    // while the first tab is still left of 0.
    if (n > 0 && !MultiLine() && TabRect(0).Left < 0 && TabRect(n - 1).Right - TabRect(0).Left <= WindowWidth() - 1)
        for (int i = 0; i < n && TabRect(0).Left < 0; ++i)
            SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    const int hidden = HiddenTabs();
    // Multi-line, hidden tabs or nothing hidden: no scroller.
    if (hidden == 0 || MultiLine() || FTabsHidden) {
        DestroyUpDown();
        return;
    }
    if (!FUpDown) {
        std::vector<TRect> rects;
        for (int i = 0; i < VisibleTabCount(); ++i)
            rects.push_back(TabRect(i));
        FUpDown = new TbsSkinUpDown(nullptr);
        FUpDown->SetParent(this);
        // These are provisional bounds of two default heights by one; PlaceUpDown sets the final
        // place below.
        FUpDown->SetBounds(WindowWidth() - 2 * FDefaultItemHeight, 0, 2 * FDefaultItemHeight, FDefaultItemHeight);
        FUpDown->SetMin(0);
        FUpDown->SetMax(hidden);
        // Starts at the number of tabs already scrolled off, so the position matches the row.
        FUpDown->SetPosition(TabsScrolledOff(rects));
        FUpDown->SetIncrement(1);
        TbsDataSkinTabControl* e = TabEntry();
        FUpDown->SetSkinDataName(e && !e->UpDown.empty() ? e->UpDown : L"updown");
        FUpDown->SetSkinData(FSD);
        FUpDown->OnChange = [this](TObject*) { ScrollerChanged(); };
        FUpDown->SetVisible(true);
    }
    // FInScrollerChange makes ScrollerChanged ignore a change raised by SetMax.
    FInScrollerChange = true;
    FUpDown->SetMax(hidden);
    FInScrollerChange = false;
    PlaceUpDown();
}

// Runs when the scroller moves. The maximum is recomputed against the width left of the scroller,
// which covers the row's right end. The position is then sent to the native control as its scroll
// position.
void TbsSkinPageControl::ScrollerChanged() {
    if (FInScrollerChange || !FUpDown)
        return;
    FInScrollerChange = true;
    FUpDown->SetMax(HiddenTabsWithin(WindowWidth() - FUpDown->Width()));
    FInScrollerChange = false;
    SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, FUpDown->Position()), 0);
}

// ---- Hiding ---------------------------------------------------------------------------------------------------------
bool TbsSkinPageControl::CanSelectPageByKeys() {
    // No page changes by keyboard while the tabs are hidden.
    return !FTabsHidden && TPageControl::CanSelectPageByKeys();
}

void TbsSkinPageControl::HideTabs() {
    // Saves the position, multi-line setting and tab height for ShowTabs, then makes the row a
    // single top row 1 px high. FTabsHidden is set before SetTabHeight, so the layout that call
    // triggers already counts the tabs as hidden. Nothing happens when the tabs are already hidden
    // or no tab is shown.
    if (FTabsHidden || VisibleTabCount() == 0)
        return;
    FSavedPosition = FTabPosition;
    FSavedMultiLine = MultiLine();
    if (FTabPosition == tpLeft || FTabPosition == tpRight)
        SetTabPosition(tpTop);
    SetMultiLine(false);
    FSavedTabHeight = FTabHeight;
    FTabsHidden = true;
    SetTabHeight(1);
    DestroyUpDown();
}

void TbsSkinPageControl::ShowTabs() {
    // Puts the saved state back. The height is written directly and pushed once by SetItemSize,
    // and the scroller is checked again only for a single row.
    if (!FTabsHidden)
        return;
    FTabsHidden = false;
    SetTabPosition(FSavedPosition);
    SetMultiLine(FSavedMultiLine);
    FTabHeight = FSavedTabHeight;
    FSavedTabHeight = -1;
    SetItemSize();
    Realign();
    if (!MultiLine())
        TestScroll();
    Invalidate();
}

void TbsSkinPageControl::HideBorder() {
    // With the border hidden, DrawFrame only fills, and the page area is computed with
    // BorderHidden.
    FBorderHidden = true;
    Realign();
    Invalidate();
}

void TbsSkinPageControl::ShowBorder() {
    FBorderHidden = false;
    Realign();
    Invalidate();
}

void TbsSkinPageControl::HideBorderAndTabs() {
    SetTabPosition(tpTop);
    HideTabs();
    FBorderHidden = true;
    DestroyUpDown();
    Realign();
    Invalidate();
}

void TbsSkinPageControl::ShowBorderAndTabs() {
    FBorderHidden = false;
    ShowTabs();
    Realign();
    Invalidate();
}

// ---- Painting -------------------------------------------------------------------------------------------------------
TRect TbsSkinPageControl::SelectedTabArea() {
    // Returns the active tab's rectangle grown towards the page by how much taller the active skin
    // tab is than a normal one. Example: TabRect 20 high and ActiveTabRect 23 high give 3 px. The
    // frame and the tab strip clip this out, and the active tab is drawn last. Empty when there is
    // no active tab, the tabs are hidden or the style is not tsTabs.
    TTabSheet* a = ActivePage();
    if (!a || FTabsHidden || FStyle != tsTabs || a->TabIndex() < 0)
        return {};
    TRect r = GetTabRect(a->TabIndex());
    int grow = 0;
    if (TbsDataSkinTabControl* e = TabEntry())
        grow = std::max(0, OrElse(e->ActiveTabRect, e->TabRect).Height() - e->TabRect.Height());
    switch (FTabPosition) {
        case tpTop: r.Bottom += grow; break;
        case tpBottom: r.Top -= grow; break;
        case tpLeft: r.Right += grow; break;
        case tpRight: r.Left -= grow; break;
    }
    return r;
}

void TbsSkinPageControl::DrawEmptyBackground(TCanvas* C) {
    // Used when no tab is shown: the BG picture, else the client part of the tab picture, else
    // clBtnFace.
    TbsDataSkinTabControl* e = TabEntry();
    const TRect all{0, 0, Width(), Height()};
    if (e && e->BGPictureIndex != -1 && SkinPictureAt(FSD, e->BGPictureIndex)) {
        TBitmap* bg = SkinPictureAt(FSD, e->BGPictureIndex);
        DrawBackgroundPicture(C, bg, {0, 0, bg->Width(), bg->Height()}, all, e->StretchEffect, e->StretchType);
        return;
    }
    if (e && TabPicture()) {
        TRect src = e->ClRect;
        src.Offset(e->SkinRect.Left, e->SkinRect.Top);
        DrawBackgroundPicture(C, TabPicture(), src, all, e->StretchEffect, e->StretchType);
        return;
    }
    C->Brush()->SetColor(clBtnFace);
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(all);
}

void TbsSkinPageControl::DrawFrame(TCanvas* C, const TRect& PageR) {
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = TabPicture();
    // Fills the whole control with clBtnFace, then draws the border around the page area. Without
    // a skin entry that border is a 1 px clBtnShadow line just outside PageR; a skin rect outside
    // the picture leaves only the fill.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect({0, 0, Width(), Height()});
    if (FBorderHidden)
        return;
    if (!e || !pic) {
        TRect f = PageR;
        f.Inflate(1, 1);
        C->Brush()->SetColor(clBtnShadow);
        C->FrameRect(f);
        return;
    }
    if (!RectInPicture(e->SkinRect, pic))
        return;
    const TbsPageSkinOffsets o = TbsPageSkinOffsets::FromSkin(e->SkinRect, e->ClRect);
    // The skin frame surrounds PageR by the entry's offsets between SkinRect and ClRect; dw and dh
    // say how much the nine-part grows from the picture to that size.
    const TRect frame{PageR.Left - o.L, PageR.Top - o.T, PageR.Right + o.R, PageR.Bottom + o.B};
    const int dw = frame.Width() - e->SkinRect.Width(), dh = frame.Height() - e->SkinRect.Height();
    const TNinePart src{e->LTPoint, e->RTPoint, e->LBPoint, e->RBPoint, e->ClRect};
    TBitmap l, t, r, b;
    CreateSkinBorderImages({src, ResizedNinePart(src, dw, dh), StretchFlagsOf(*e)}, {&l, &t, &r, &b}, pic, e->SkinRect,
                           frame.Width(), frame.Height());
    TSaveDCGuard guard(C->Handle());
    const TRect sel = SelectedTabArea();
    if (!sel.IsEmpty())
        ExcludeClipRect(C->Handle(), sel.Left, sel.Top, sel.Right, sel.Bottom);
    // Only the four border strips are drawn: the top across the full width, left and right under
    // it, the bottom at the foot. The pages cover the middle.
    C->Draw(frame.Left, frame.Top, &t);
    C->Draw(frame.Left, frame.Top + t.Height(), &l);
    C->Draw(frame.Right - r.Width(), frame.Top + t.Height(), &r);
    C->Draw(frame.Left, frame.Bottom - b.Height(), &b);
}

void TbsSkinPageControl::DrawTabs(TCanvas* C, const TRect& PageR) {
    // In the built-in look every tab goes straight onto C. When skinned, the inactive tabs go into
    // a bitmap of the strip between the control's edge and the frame on the tab side, over the
    // tabs background, and the strip is drawn with the active tab's area clipped out. The active
    // tab is drawn last, straight onto C.
    if (FTabsHidden)
        return;
    TTabSheet* active = ActivePage();
    const int activeTab = active ? active->TabIndex() : -1;
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = TabPicture();
    const int n = VisibleTabCount();
    if (!e || !pic) {
        for (int i = 0; i < n; ++i)
            DrawTab(C, i, GetTabRect(i), i == activeTab, i == FActiveTab);
        return;
    }
    // With the border hidden, the strip reaches the page area itself.
    TRect frame = PageR;
    if (!FBorderHidden) {
        const TbsPageSkinOffsets o = TbsPageSkinOffsets::FromSkin(e->SkinRect, e->ClRect);
        frame = {PageR.Left - o.L, PageR.Top - o.T, PageR.Right + o.R, PageR.Bottom + o.B};
    }
    TRect strip;
    switch (FTabPosition) {
        case tpTop: strip = {0, 0, Width(), frame.Top}; break;
        case tpBottom: strip = {0, frame.Bottom, Width(), Height()}; break;
        case tpLeft: strip = {0, 0, frame.Left, Height()}; break;
        case tpRight: strip = {frame.Right, 0, Width(), Height()}; break;
    }
    if (!strip.IsEmpty()) {
        TBitmap sb(strip.Width(), strip.Height(), pf32bit);
        // A transparent tabs background copies the parent's image behind the strip; otherwise
        // TabsBGRect is used, or the client part when the skin gives none.
        if (FTabsBGTransparent) {
            GetParentImageRect(this, strip, sb.Canvas());
        } else {
            TRect src = e->TabsBGRect;
            if (src.IsEmpty()) {
                src = e->ClRect;
                src.Offset(e->SkinRect.Left, e->SkinRect.Top);
            }
            DrawBackgroundPicture(sb.Canvas(), pic, src, {0, 0, strip.Width(), strip.Height()}, false, bsstFull);
        }
        for (int i = 0; i < n; ++i) {
            if (i == activeTab)
                continue;
            TRect r = GetTabRect(i);
            // Tab rectangles are in control coordinates; only bottom and right strips start away
            // from 0 and need the shift.
            if (FTabPosition == tpBottom || FTabPosition == tpRight)
                r.Offset(-strip.Left, -strip.Top);
            DrawTab(sb.Canvas(), i, r, false, i == FActiveTab);
        }
        TSaveDCGuard guard(C->Handle());
        const TRect sel = SelectedTabArea();
        if (!sel.IsEmpty())
            ExcludeClipRect(C->Handle(), sel.Left, sel.Top, sel.Right, sel.Bottom);
        C->Draw(strip.Left, strip.Top, &sb);
    }
    if (activeTab >= 0) {
        TRect r = GetTabRect(activeTab);
        // A taller active tab at the bottom or right is moved outward by the extra height, for
        // example 3 px for rects 20 and 23 high.
        if (FStyle == tsTabs && (FTabPosition == tpBottom || FTabPosition == tpRight)) {
            const int dh = std::max(0, OrElse(e->ActiveTabRect, e->TabRect).Height() - e->TabRect.Height());
            r.Offset(FTabPosition == tpRight ? dh : 0, FTabPosition == tpBottom ? dh : 0);
        }
        DrawTab(C, activeTab, r, true, activeTab == FActiveTab);
    }
}

// Draws one tab into a TTabImage sized as if the tabs were on top, with a side tab's width and
// height swapped. It then copies the image to Rct, turned for side tabs. Hidden tabs, empty
// rectangles and indexes without a page draw nothing.
void TbsSkinPageControl::DrawTab(TCanvas* C, int TabIndex, const TRect& Rct, bool Active, bool MouseIn) {
    if (FTabsHidden || Rct.IsEmpty())
        return;
    auto* page = PageOfVisibleTab(TabIndex);
    if (!page)
        return;
    auto* skinPage = dynamic_cast<TbsSkinCustomTabSheet*>(page);
    const bool lying = FTabPosition == tpLeft || FTabPosition == tpRight;
    const bool focused = Focused();
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = TabPicture();
    const bool skin = e && pic;
    // Drawn as if on top; a tab at a side is turned when copied out (at once, before its caption, when its text stays
    // level).
    TTabImage tab(lying ? Rct.Height() : Rct.Width(), lying ? Rct.Width() : Rct.Height());
    tab.B.Canvas()->Font()->Assign(Font());
    // The built-in face without a skin, a skin button face for the button styles, else the skin
    // tab face.
    if (!skin)
        DrawBuiltInTabFace(tab, Active, MouseIn, focused);
    else if (FStyle != tsTabs)
        DrawButtonTabFace(tab, Active, MouseIn);
    else
        DrawSkinTabFace(tab, e, pic, Rct, Active, MouseIn, focused);
    // For level text on a side tab, the face is turned now, before the caption, so the text is
    // written upright and no turn follows at the end.
    if (lying && FTextInHorizontal)
        TurnTabLevel(tab);
    // The focus rectangle is the content rectangle inset by the skin's focus offsets.
    if (skin && e->ShowFocus && focused && Active) {
        TRect fr = tab.Content;
        fr.Inflate(-e->FocusOffsetX, -e->FocusOffsetY);
        tab.B.Canvas()->Brush()->SetColor(FSD->SkinColors()->cBtnFace);
        DrawSkinFocusRect(tab.B.Canvas(), fr);
    }
    // In skins with a taller active tab, an inactive tab's content moves 2 px down in the tab
    // image for top and left tabs, and up for bottom and right ones.
    if (skin && FStyle == tsTabs && !Active && e->TabRect.Height() != OrElse(e->ActiveTabRect, e->TabRect).Height())
        tab.Content.Offset(0, (FTabPosition == tpTop || FTabPosition == tpLeft) ? 2 : -2);
    // Room kept for the close button: CloseSize + 2, plus 3 more when skinned. Example: CloseSize
    // 14 gives 16, and a cut of 19 in a skin. The glyph layouts use the room, plain text uses the
    // cut, and the close button starts at the cut.
    const int closeC = FShowCloseButtons ? CloseSize() + 2 : 0;
    const int closeCut = skin ? closeC + (closeC ? 3 : 0) : closeC;
    DrawTabCaption(tab, page, TabIndex, Active, MouseIn, closeC, closeCut);
    if (FShowCloseButtons && skinPage)
        DrawTabCloseButton(tab, skinPage, MouseIn, lying, closeCut);
    // Left tabs turn counter-clockwise and right tabs clockwise into place.
    if (lying && !FTextInHorizontal) {
        if (FTabPosition == tpLeft)
            DrawRotate90_1(C, &tab.B, Rct.Left, Rct.Top);
        else
            DrawRotate90_2(C, &tab.B, Rct.Left, Rct.Top);
    } else {
        C->Draw(Rct.Left, Rct.Top, &tab.B);
    }
}

void TbsSkinPageControl::DrawBuiltInTabFace(TTabImage& Tab, bool Active, bool MouseIn, bool HasFocus) {
    // Only the active tab is framed: pressed while the control has the focus.
    if (Active)
        DrawBuiltInPart(Tab.B.Canvas(), Tab.Content, HasFocus ? bisPressed : bisHot);
    else
        DrawBuiltInPart(Tab.B.Canvas(), Tab.Content, MouseIn ? bisHot : bisIdle, false);
}

void TbsSkinPageControl::DrawButtonTabFace(TTabImage& Tab, bool Active, bool MouseIn) {
    // The button styles use the skin's button entry named ButtonTabSkinDataName: the down rect for
    // the active tab and the active rect when hot, with fallbacks to the active and then the
    // normal rect. Without that entry or its picture, the image and the font color are left as
    // they were.
    auto* be = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, ButtonTabSkinDataName)));
    TBitmap* bp = be ? SkinPictureAt(FSD, be->PictureIndex) : nullptr;
    if (!be || !bp)
        return;
    TRect sr = be->SkinRect;
    int col = be->FontColor;
    const TRect act = OrElse(be->ActiveSkinRect, be->SkinRect);
    if (Active) {
        sr = OrElse(be->DownSkinRect, act);
        col = be->DownFontColor;
    } else if (MouseIn) {
        sr = act;
        col = be->ActiveFontColor;
    }
    if (RectInPicture(sr, bp)) {
        ComposeEntryNinePart(be, bp, sr, &Tab.B);
    }
    Tab.B.Canvas()->Font()->SetColor(static_cast<TColor>(col));
}

void TbsSkinPageControl::DrawSkinTabFace(TTabImage& Tab,
                                         TbsDataSkinTabControl* E,
                                         TBitmap* Pic,
                                         const TRect& Rct,
                                         bool Active,
                                         bool MouseIn,
                                         bool HasFocus) {
    // Picks the skin rect and font color by state: hot and inactive (when the skin has a hover
    // rect), active with focus, inactive, else active. A state rect outside the picture leaves the
    // image as it was, but the font is still set.
    TCanvas* bc = Tab.B.Canvas();
    TFont* font = bc->Font();
    const TRect activeR = OrElse(E->ActiveTabRect, E->TabRect);
    const TRect focusR = OrElse(E->FocusTabRect, activeR);
    TRect sr;
    int col;
    if (MouseIn && !Active && !E->MouseInTabRect.IsEmpty()) {
        sr = E->MouseInTabRect;
        col = E->MouseInFontColor;
    } else if (Active && HasFocus) {
        sr = focusR;
        col = E->FocusFontColor;
    } else if (!Active) {
        sr = E->TabRect;
        col = E->FontColor;
    } else {
        sr = activeR;
        col = E->ActiveFontColor;
    }
    if (RectInPicture(sr, Pic)) {
        // w and h refer to Tab's own size, so DrawTab's later steps use the size set here.
        int& w = Tab.W;
        int& h = Tab.H;
        // A fixed TabHeight stretches the rect to the tab's size, keeping TabLeftOffset,
        // TabRightOffset and a quarter of the normal tab height at top and bottom (5 px for 20);
        // an active tab grows by how much taller its rect is. Without a fixed height, the tab
        // takes the state rect's own height and stretches only sideways.
        if (FTabHeight > 0) {
            if (Active)
                h += std::max(0, (HasFocus ? focusR : activeR).Height() - E->TabRect.Height());
            Tab.B.SetSize(w, h);
            const int q = E->TabRect.Height() / 4;
            CreateStretchImage(&Tab.B, Pic, sr, {E->TabLeftOffset, q, sr.Width() - E->TabRightOffset, sr.Height() - q},
                               true);
        } else {
            h = sr.Height();
            Tab.B.SetSize(w, h);
            CreateHSkinImage(E->TabLeftOffset, E->TabRightOffset, &Tab.B, Pic, sr, w, h, E->TabStretchEffect);
        }
        Tab.Content = {0, 0, w, h};
        const TRect corner =
            HasFocus ? OrElse(E->TabLeftBottomFocusRect, E->TabLeftBottomActiveRect) : E->TabLeftBottomActiveRect;
        // The active tab at the start of a single horizontal row (Rct.Left 0) gets the skin's
        // corner patch at its bottom-left. The focus variant is used when the control has focus
        // and the skin has one.
        if (Active && Rct.Left == 0 && !MultiLine() && (FTabPosition == tpTop || FTabPosition == tpBottom) &&
            !corner.IsEmpty() && RectInPicture(corner, Pic))
            bc->CopyRect({0, h - corner.Height(), corner.Width(), h}, Pic->Canvas(), corner);
    }
    // Bottom tabs are drawn as top tabs and flipped; only the face is flipped, and the caption
    // comes later, upright.
    if (FTabPosition == tpBottom)
        DrawFlipVert(&Tab.B);
    if (UseSkinFont) {
        font->SetName(E->FontName);
        font->SetHeight(E->FontHeight);
        font->SetStyle(ToFontStyles(E->FontStyle));
    }
    font->SetCharset(SkinFontCharset(FSD, Font()->Charset()));
    font->SetColor(static_cast<TColor>(col));
}

void TbsSkinPageControl::TurnTabLevel(TTabImage& Tab) {
    // Turns the face and makes the content cover the whole turned image, so the caption is laid
    // out across the tab's real width and height.
    if (FTabPosition == tpLeft)
        DrawRotate90_1_H(&Tab.B);
    else
        DrawRotate90_2_H(&Tab.B);
    Tab.W = Tab.B.Width();
    Tab.H = Tab.B.Height();
    Tab.Content = {0, 0, Tab.W, Tab.H};
}

void TbsSkinPageControl::DrawTabCaption(TTabImage& Tab,
                                        TTabSheet* Page,
                                        int TabIndex,
                                        bool Active,
                                        bool MouseIn,
                                        int CloseC,
                                        int CloseCut) {
    // Caption choice: the OnDrawSkinTab handler draws everything itself; extended draw lays out
    // glyph and text by margin, spacing and layout; with a glyph, glyph and text are centered
    // together; otherwise the text alone is centered.
    TCanvas* bc = Tab.B.Canvas();
    TCustomImageList* images = FImages;
    const bool glyph = images && Page->ImageIndex() >= 0 && Page->ImageIndex() < images->Count();
    bc->Brush()->SetStyle(bsClear);
    const std::wstring text = Page->Caption();
    if (OnDrawSkinTab) {
        OnDrawSkinTab(TabIndex, {0, 0, Tab.W, Tab.H}, Active, MouseIn, bc);
    } else if (FTabExtededDraw) {
        TRect cr = Tab.Content;
        cr.Right -= CloseC;
        DrawImageAndText(bc, cr, FTabMargin, FTabSpacing, FTabLayout, text, Page->ImageIndex(), images, false,
                         Page->Enabled(), false, 0, false);
    } else if (glyph) {
        const TRect& content = Tab.Content;
        // Example: text 40 px wide gives 42, and a 16 px glyph makes the block 60. A tab 100 wide
        // less 16 px of close room leaves 84, so the glyph starts at 42 - 30 = 12 and the text 18
        // px further on.
        const TSize ts = text.empty() ? TSize{0, 0} : bc->TextExtent(text);
        const int tw = text.empty() ? 0 : ts.cx + 2;
        const int block = tw + images->Width() + 2;
        const int cw = Tab.W - CloseC;
        const int x = cw / 2 - block / 2;
        images->Draw(bc, x, content.Top + content.Height() / 2 - images->Height() / 2, Page->ImageIndex(),
                     Page->Enabled());
        if (!text.empty())
            bc->TextOut(x + images->Width() + 2, content.Top + content.Height() / 2 - ts.cy / 2, text);
    } else {
        // Plain text is centered in the content less the close cut, on a single line, with & shown
        // as it is.
        TRect tr = Tab.Content;
        tr.Right -= CloseCut;
        RECT wr{tr.Left, tr.Top, tr.Right, tr.Bottom};
        TFont* font = bc->Font();
        SetBkMode(bc->Handle(), TRANSPARENT);
        SetTextColor(bc->Handle(), ColorToRGB(font->Color()));
        // Put back when done: the font may be made anew (and its handle deleted) before this canvas draws again.
        const TSelectObjectGuard selected(bc->Handle(), font->Handle());
        DrawTextW(bc->Handle(), text.c_str(), static_cast<int>(text.size()), &wr,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
}

void TbsSkinPageControl::DrawTabCloseButton(TTabImage& Tab,
                                            TbsSkinCustomTabSheet* SkinPage,
                                            bool MouseIn,
                                            bool Lying,
                                            int CloseCut) {
    // Clears the close hover of a tab the mouse is not over, and draws the button into the cut at
    // the right end of the content. For a tab that will be turned, it maps CloseRect into the
    // turned coordinates.
    if (!MouseIn)
        SkinPage->CloseMouseIn = false;
    const int w = Tab.W;
    const int h = Tab.H;
    TRect cr{Tab.Content.Right - CloseCut, 0, w, h};
    DrawCloseButton(Tab.B.Canvas(), SkinPage, cr);
    if (Lying && !FTextInHorizontal && !SkinPage->CloseRect.IsEmpty()) {
        // Into the turned tab's coordinates, where the mouse finds it.
        const TRect c = SkinPage->CloseRect;
        // Example for a left tab with image width 100: a button at x 80..94, y 3..17 becomes x
        // 3..17, y 6..20, because the counter-clockwise turn sends x to w - x.
        SkinPage->CloseRect = FTabPosition == tpLeft ? TRect{c.Top, w - c.Right, c.Bottom, w - c.Left}
                                                     : TRect{h - c.Bottom, c.Left, h - c.Top, c.Right};
    }
}

void TbsSkinPageControl::DrawCloseButton(TCanvas* C, TbsSkinCustomTabSheet* Page, const TRect& Rct) {
    // A skin that draws no close button leaves no place to click either.
    Page->CloseRect = {};
    // Three looks. Without a skin, a 14 px square with DrawCloseImage in black, white when hot.
    // With a skin lacking a close rect, the "resizetoolbutton" button entry composed at CloseSize
    // with the image in its state color. Otherwise, the skin's close rects by state, optionally
    // blitted with a transparent key color. The button sits at Rct's left edge, vertically
    // centered.
    TbsDataSkinTabControl* e = TabEntry();
    TBitmap* pic = TabPicture();
    TRect button;
    if (!e || !pic) {
        button = {Rct.Left, Rct.Top + Rct.Height() / 2 - 7, Rct.Left + 14, Rct.Top + Rct.Height() / 2 + 7};
        DrawCloseImage(C, button.Left + 2, button.Top + 2, Page->CloseMouseIn ? clWhite : clBlack);
    } else if (e->CloseButtonRect.IsEmpty()) {
        auto* be =
            dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, L"resizetoolbutton")));
        TBitmap* bp = be ? SkinPictureAt(FSD, be->PictureIndex) : nullptr;
        if (!be || !bp)
            return;
        const int s = CloseSize();
        const TRect act = OrElse(be->ActiveSkinRect, be->SkinRect);
        TRect sr = be->SkinRect;
        int col = be->FontColor;
        if (Page->CloseMouseIn && Page->CloseMouseDown) {
            sr = OrElse(be->DownSkinRect, act);
            col = be->DownFontColor;
        } else if (Page->CloseMouseIn) {
            sr = act;
            col = be->ActiveFontColor;
        }
        if (!RectInPicture(sr, bp))
            return;
        TBitmap bb(s, s, pf32bit);
        ComposeEntryNinePart(be, bp, sr, &bb);
        DrawCloseImage(bb.Canvas(), s / 2 - 5, s / 2 - 5, static_cast<TColor>(col));
        button = {Rct.Left, Rct.Top + Rct.Height() / 2 - s / 2, Rct.Left + s, Rct.Top + Rct.Height() / 2 - s / 2 + s};
        C->Draw(button.Left, button.Top, &bb);
    } else {
        const TRect act = OrElse(e->CloseButtonActiveRect, e->CloseButtonRect);
        TRect sr = e->CloseButtonRect;
        if (Page->CloseMouseIn && Page->CloseMouseDown)
            sr = OrElse(e->CloseButtonDownRect, act);
        else if (Page->CloseMouseIn)
            sr = act;
        if (!RectInPicture(sr, pic))
            return;
        button = {Rct.Left, Rct.Top + Rct.Height() / 2 - sr.Height() / 2, Rct.Left + sr.Width(),
                  Rct.Top + Rct.Height() / 2 - sr.Height() / 2 + sr.Height()};
        if (e->ButtonTransparent) {
            TransparentBlt(C->Handle(), button.Left, button.Top, sr.Width(), sr.Height(), pic->Canvas()->Handle(),
                           sr.Left, sr.Top, sr.Width(), sr.Height(),
                           ColorToRGB(static_cast<TColor>(e->ButtonTransparentColor)));
        } else {
            C->CopyRect(button, pic->Canvas(), sr);
        }
    }
    // CloseRect is set only after drawing; the early returns keep it empty.
    Page->CloseRect = button;
}

void TbsSkinPageControl::PaintControl(TCanvas* C) {
    if (Width() < 1 || Height() < 1)
        return;
    // Frame first, then the tabs over it; with no shown tab, only the background.
    if (VisibleTabCount() == 0) {
        DrawEmptyBackground(C);
        return;
    }
    const TRect pageR = PageArea();
    DrawFrame(C, pageR);
    DrawTabs(C, pageR);
}

// Composes the control, the active skinned page's background and the scroller into one bitmap and
// copies it to DC at X, Y. The page background is painted through a viewport moved to the page's
// position and clipped to its size.
void TbsSkinPageControl::PaintTo(HDC DC, int X, int Y) {
    if (Width() < 1 || Height() < 1)
        return;
    TBitmap b(Width(), Height(), pf32bit);
    PaintControl(b.Canvas());
    if (auto* page = dynamic_cast<TbsSkinCustomTabSheet*>(ActivePage()); page && page->Visible()) {
        TSaveDCGuard saved(b.Canvas()->Handle());
        SetViewportOrgEx(b.Canvas()->Handle(), page->Left(), page->Top(), nullptr);
        IntersectClipRect(b.Canvas()->Handle(), 0, 0, page->Width(), page->Height());
        page->PaintBG(b.Canvas()->Handle());
    }
    if (FUpDown && FUpDown->Visible())
        FUpDown->PaintTo(b.Canvas()->Handle(), FUpDown->Left(), FUpDown->Top());
    BitBlt(DC, X, Y, Width(), Height(), b.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- Input ----------------------------------------------------------------------------------------------------------
void TbsSkinPageControl::TestActive(int X, int Y) {
    // Finds the hot tab under X, Y ((-1, -1) clears it) and the hover state of its close button,
    // repainting on any change. When the hot tab moves on, the old tab's close flags are cleared
    // unless it belongs to the active page.
    if (FTabsHidden)
        return;
    int hot = -1;
    const int n = VisibleTabCount();
    for (int i = 0; i < n && hot < 0; ++i)
        if (GetTabRect(i).Contains({X, Y}))
            hot = i;
    TTabSheet* active = ActivePage();
    const int activeTab = active ? active->TabIndex() : -1;
    if (hot != FActiveTab) {
        if (auto* old = dynamic_cast<TbsSkinCustomTabSheet*>(PageOfVisibleTab(FActiveTab)); old && FActiveTab != activeTab) {
            old->CloseMouseIn = false;
            old->CloseMouseDown = false;
        }
        FActiveTab = hot;
        FActiveTabIndex = hot >= 0 && PageOfVisibleTab(hot) ? PageOfVisibleTab(hot)->PageIndex() : -1;
        Invalidate();
    }
    if (FShowCloseButtons && hot >= 0) {
        if (auto* p = dynamic_cast<TbsSkinCustomTabSheet*>(PageOfVisibleTab(hot))) {
            TRect cr = p->CloseRect;
            const TRect tr = GetTabRect(hot);
            // CloseRect is kept in tab-image coordinates; the tab's position turns it into control
            // coordinates.
            cr.Offset(tr.Left, tr.Top);
            const bool in = !p->CloseRect.IsEmpty() && cr.Contains({X, Y});
            if (in != p->CloseMouseIn) {
                p->CloseMouseIn = in;
                Invalidate();
            }
        }
    }
}

void TbsSkinPageControl::CloseActivePage() {
    // OnClose may veto; a vetoed close clears the pressed look only when the cursor has left the
    // control. Otherwise the tab is hidden rather than removed, unless FreeOnClose deletes the
    // page, and the next visible page after it, else the one before, becomes active. When no other
    // tab is visible, none does.
    TTabSheet* page = ActivePage();
    if (!page)
        return;
    bool canClose = true;
    if (OnClose)
        OnClose(page, canClose);
    auto* sp = dynamic_cast<TbsSkinCustomTabSheet*>(page);
    if (!canClose) {
        POINT pt;
        GetCursorPos(&pt);
        if (sp && WindowFromPoint(pt) != Handle()) {
            sp->CloseMouseIn = false;
            sp->CloseMouseDown = false;
            Invalidate();
        }
        return;
    }
    // Another visible page takes over: the next one, else the one before.
    const int idx = page->PageIndex();
    TTabSheet* next = nullptr;
    for (int i = idx + 1; i < PageCount() && !next; ++i)
        if (Pages(i)->TabVisible())
            next = Pages(i);
    for (int i = idx - 1; i >= 0 && !next; --i)
        if (Pages(i)->TabVisible())
            next = Pages(i);
    page->SetTabVisible(false);
    if (sp) {
        sp->CloseMouseIn = false;
        sp->CloseMouseDown = false;
    }
    SetActivePage(next);
    FActiveTab = -1;
    FActiveTabIndex = -1;
    if (FreeOnClose)
        delete page;
    // Change keeps the scroller in step and repaints; OnAfterClose comes after it.
    Change();
    if (OnAfterClose)
        OnAfterClose(this);
}

void TbsSkinPageControl::Change() {
    TPageControl::Change();
    // After a page change the native row may have scrolled. The scroller position follows, guarded
    // so that its own change handler does not scroll again.
    if (FUpDown) {
        std::vector<TRect> rects;
        for (int i = 0; i < VisibleTabCount(); ++i)
            rects.push_back(TabRect(i));
        FInScrollerChange = true;
        FUpDown->SetPosition(TabsScrolledOff(rects));
        FInScrollerChange = false;
    }
    Invalidate();
    if (ActivePage())
        ActivePage()->Invalidate();
}

void TbsSkinPageControl::WndProc(TMessage& Message) {
    // The row shift is read once, before any message changes the layout.
    const int offset = ItemOffset();
    switch (Message.Msg) {
        case WM_SKINPAGE_QUERY:
            Message.Result = SKINPAGE_QUERY_ANSWER;
            return;
        case WM_CHECKPARENTBG:
            if (FTabsBGTransparent)
                Invalidate();
            return;
        case WM_ERASEBKGND:
            // With tabs shown, WM_PAINT covers the whole window, so erasing is skipped. Without
            // tabs, the skin background is drawn here, or the base erases when there is no skin.
            if (VisibleTabCount() > 0) {
                Message.Result = 1;
                return;
            }
            if (TabEntry()) {
                TCanvas c;
                c.SetHandle(reinterpret_cast<HDC>(Message.WParam));
                DrawEmptyBackground(&c);
                c.SetHandle(nullptr);
                Message.Result = 1;
                return;
            }
            break;
        case WM_PAINT: {
            // A DC in WParam is painted into directly; otherwise the control is composed in a
            // bitmap and blitted.
            if (Message.WParam) {
                TCanvas c;
                c.SetHandle(reinterpret_cast<HDC>(Message.WParam));
                PaintControl(&c);
                c.SetHandle(nullptr);
                return;
            }
            const TPaintDC dc(Handle());
            if (Width() > 0 && Height() > 0) {
                TBitmap b(Width(), Height(), pf32bit);
                PaintControl(b.Canvas());
                BitBlt(dc, 0, 0, Width(), Height(), b.Canvas()->Handle(), 0, 0, SRCCOPY);
            }
            Message.Result = 0;
            return;
        }
        case WM_SIZE:
            TPageControl::WndProc(Message);
            TestScroll();
            Invalidate();
            return;
        // Native scrolling and selection change which tabs are where, so the control repaints.
        case WM_HSCROLL:
            TPageControl::WndProc(Message);
            Invalidate();
            return;
        case TCM_SETCURSEL:
            TPageControl::WndProc(Message);
            Invalidate();
            return;
        case TCM_INSERTITEMW:
        case TCM_DELETEITEM:
        case TCM_SETITEMSIZE:
            // The row changed: it may overflow now, or fit.
            TPageControl::WndProc(Message);
            TestScroll();
            return;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TPageControl::WndProc(Message);
            Invalidate();
            return;
        case WM_MOUSEWHEEL:
            // The wheel moves to the next or previous visible page, as WheelTarget picks by the
            // delta's sign. It acts only when enabled and focused, and only if CanChange allows.
            if (MouseWheelSupport && Focused()) {
                std::vector<bool> vis;
                for (int i = 0; i < PageCount(); ++i)
                    vis.push_back(Pages(i)->TabVisible());
                const int t = WheelTarget(vis, ActivePageIndex(), GET_WHEEL_DELTA_WPARAM(Message.WParam) < 0);
                if (t >= 0 && CanChange()) {
                    SetActivePageIndex(t);
                    Change();
                }
                Message.Result = 0;
                return;
            }
            break;
        case WM_MOUSELEAVE:
        case CM_MOUSELEAVE:
            TPageControl::WndProc(Message);
            // Leaving the control clears the hot tab through TestActive(-1, -1).
            TestActive(-1, -1);
            return;
        case WM_MOUSEMOVE:
            // With the tabs hidden, mouse moves and clicks are swallowed and never reach the
            // native control.
            if (FTabsHidden) {
                Message.Result = 0;
                return;
            }
            TPageControl::WndProc(Message);
            TestActive(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            return;
        case TCM_HITTEST:
            // The drawn tabs are shifted by ItemOffset, so hit tests and clicks are shifted back
            // before the native control sees them.
            if (offset && Message.LParam)
                reinterpret_cast<TCHITTESTINFO*>(Message.LParam)->pt.x -= offset;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
            if (FTabsHidden) {
                Message.Result = 0;
                return;
            }
            const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
            // With a shift, TestActive is not called here and the hot tab from the last mouse move
            // stands; double-clicks never call it.
            if (offset)
                Message.LParam = MAKELPARAM(x - offset, y);
            else if (Message.Msg != WM_LBUTTONDBLCLK)
                TestActive(x, y);
            auto* hot = dynamic_cast<TbsSkinCustomTabSheet*>(PageOfVisibleTab(FActiveTab));
            TRect cr;
            if (hot) {
                cr = hot->CloseRect;
                const TRect tr = GetTabRect(FActiveTab);
                cr.Offset(tr.Left, tr.Top);
            }
            // Tells whether the press or release falls on the hot tab's close button, in control
            // coordinates.
            const bool inClose = FShowCloseButtons && hot && !hot->CloseRect.IsEmpty() && cr.Contains({x, y});
            TPageControl::WndProc(Message);
            // A press on the button shows it pressed. Any release over the hot tab clears the
            // pressed state, and it closes the active page only when the press was down on the
            // button and the release is on it too.
            if (Message.Msg == WM_LBUTTONDOWN && inClose) {
                hot->CloseMouseIn = true;
                hot->CloseMouseDown = true;
                Invalidate();
            } else if (Message.Msg == WM_LBUTTONUP && hot) {
                const bool wasDown = hot->CloseMouseDown;
                hot->CloseMouseDown = false;
                hot->CloseMouseIn = inClose;
                Invalidate();
                if (inClose && wasDown)
                    CloseActivePage();
            }
            return;
        }
        default:
            break;
    }
    TPageControl::WndProc(Message);
}
