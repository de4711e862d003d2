/*
 * A skinned list box made of two objects that work together: a frame control
 * (TbsSkinCustomListBox) and an inner owner-drawn Windows list (TbsListBox). The frame draws the
 * skin picture, an optional caption with a glyph and three caption buttons, and creates or deletes
 * up to two skin scroll bars. The inner list sits in the frame's client rectangle, paints every
 * item and its own background from the frame's skin data, and forwards its mouse, key, focus and
 * click events through the SkinListBox back pointer. CalcRects keeps the layout in step, and
 * UpDateScrollBar matches the bars to the list's native scroll state; UpDateScrollBar runs after
 * item, size, column or skin changes. BeforeDestruction clears the back pointer so the list stops
 * calling into a frame that is being torn down.
 */
#include "skin/boxes/SkinListBox.h"

#include <algorithm>

#include "base/Report.h"
#include "skin/boxes/ListBoxGeometry.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"

namespace {

// Copies B to DC with B's top-left at (X, Y).
void BlitTo(HDC DC, int X, int Y, TBitmap* B) {
    // The source is B's own canvas from its origin, so all of B lands on DC; callers size B to the
    // item rectangle for this reason.
    BitBlt(DC, X, Y, B->Width(), B->Height(), B->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// The brush style is set again each time because text drawing, as in DrawContent, leaves the brush
// clear, and a clear brush would fill nothing.
void FillWith(TCanvas* C, const TRect& R, TColor Color) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FillRect(R);
}

// FrameRect draws a one-pixel border with the brush, not the pen, so the brush colour decides the
// frame colour.
void FrameWith(TCanvas* C, const TRect& R, TColor Color) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FrameRect(R);
}

// Skin entries may leave a state rectangle empty; GetSkinData uses this so that an empty
// FocusItemRect, for example, falls back to SItemRect.
TRect OrEmpty(const TRect& R, const TRect& Fallback) {
    return R.IsEmpty() ? Fallback : R;
}

}  // namespace

// ---- TbsListBox -----------------------------------------------------------------------------------------------------
TbsListBox::TbsListBox(TComponent* AOwner) : TListBox(AOwner) {
    // Owner-draw-fixed makes Windows ask for each item through CN_DRAWITEM, with one shared item
    // height.
    SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks});
    SetStyle(lbOwnerDrawFixed);
}

// The frame draws the border, so the list's own border and client edge are removed. LBS_HASSTRINGS
// keeps the strings even though the list is owner-drawn, and LBS_NOTIFY lets selection changes
// reach Click. The window class style is replaced by CS_DBLCLKS alone, which drops any
// redraw-on-resize bits.
void TbsListBox::CreateParams(TCreateParams& Params) {
    TListBox::CreateParams(Params);
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
    Params.Style |= WS_TABSTOP | LBS_HASSTRINGS | LBS_NOTIFY;
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    Params.WindowClass.style = CS_DBLCLKS;
}

// A newly created window starts with fresh native scroll state, so the frame matches its bars to
// it once the handle exists.
void TbsListBox::CreateWnd() {
    TListBox::CreateWnd();
    if (SkinListBox) {
        SkinListBox->ListBoxCreateWnd();
        SkinListBox->UpDateScrollBar();
    }
}

// FHorizontalExtentValue is the horizontal scroll offset in pixels that DrawContent subtracts from
// images and text. When the list widens, the offset shrinks by the amount gained. For example, an
// offset of 30 with the width going from 200 to 220 gives 30+200-220=10, and a width of 250 clamps
// to 0. Shrinking the list raises the offset by the width lost.
void TbsListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const int oldWidth = Width();
    TListBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FHorizontalExtentValue >= 1 && oldWidth != AWidth) {
        FHorizontalExtentValue = std::max(0, FHorizontalExtentValue + oldWidth - AWidth);
        Invalidate();
    }
}

// WM_PAINT has no DRAWITEMSTRUCT to read, so the state is rebuilt here. The ItemIndex item is
// selected, and also focused when the list has focus. In multi-select mode, other items count as
// selected when Selected says so. An index out of range gives an empty set.
TOwnerDrawState TbsListBox::GetState(int Index) {
    TOwnerDrawState s;
    if (Index < 0 || Index >= Count())
        return s;
    if (Index == ItemIndex()) {
        s.Include(odSelected);
        if (Focused())
            s.Include(odFocused);
    } else if (SelCount() >= 1 && MultiSelect() && Selected(Index)) {
        s.Include(odSelected);
    }
    return s;
}

// Each forwarder below calls the frame's hook before the inherited handler, so the frame's
// OnListBox* event sees the event before the list acts on it.
void TbsListBox::Click() {
    if (SkinListBox)
        SkinListBox->ListBoxClick();
    TListBox::Click();
}

void TbsListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (SkinListBox)
        SkinListBox->ListBoxMouseDown(Button, Shift, X, Y);
    TListBox::MouseDown(Button, Shift, X, Y);
}

void TbsListBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (SkinListBox)
        SkinListBox->ListBoxMouseMove(Shift, X, Y);
    TListBox::MouseMove(Shift, X, Y);
}

void TbsListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (SkinListBox)
        SkinListBox->ListBoxMouseUp(Button, Shift, X, Y);
    TListBox::MouseUp(Button, Shift, X, Y);
}

// The frame's key handler runs first and may change Key. If it zeroes an arrow key, the horizontal
// scrolling below does not happen.
void TbsListBox::KeyDown(WORD& Key, TShiftState Shift) {
    if (SkinListBox) {
        SkinListBox->ListBoxKeyDown(Key, Shift);
        TbsSkinScrollBar* hb = SkinListBox->HScrollBar;
        // Left and Right scroll the horizontal bar by one SmallChange, which is one "0" character
        // wide as set in UpDateScrollBar. Key is then zeroed so the inherited handler does not
        // also move the selection.
        if ((Key == VK_LEFT || Key == VK_RIGHT) && hb) {
            const int step = hb->SmallChange();
            hb->SetPosition(hb->Position() + (Key == VK_LEFT ? -step : step));
            Key = 0;
        }
    }
    TListBox::KeyDown(Key, Shift);
}

void TbsListBox::KeyUp(WORD& Key, TShiftState Shift) {
    // Key-up reaches the frame like the other keys.
    if (SkinListBox)
        SkinListBox->ListBoxKeyUp(Key, Shift);
    TListBox::KeyUp(Key, Shift);
}

// Type-ahead runs only after the forwarded and inherited handlers. It needs auto-complete on, a
// printable key (at or above space) and an existing window handle.
void TbsListBox::KeyPress(wchar_t& Key) {
    if (SkinListBox)
        SkinListBox->ListBoxKeyPress(Key);
    TListBox::KeyPress(Key);
    if (!FAutoComplete || Key < L' ' || !HandleAllocated())
        return;
    const std::wstring typed = FTypeAhead.Type(Key, ControlSeam().Now(), true);
    // The list's own first-letter search would follow the key: it goes no further.
    Key = 0;
    TStrings* items = Items();
    // FindTyped searches all Count items for the text typed so far and is given the current
    // ItemIndex; a negative result leaves the selection as it was.
    const int found = FindTyped(
        Count(), [items](int I) { return items->Strings(I); }, typed, ItemIndex());
    if (found < 0)
        return;
    // With index -1, LB_SETSEL applies to every item, so FALSE clears the whole multi-selection
    // and only the found item ends up selected.
    if (MultiSelect())
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
    SetItemIndex(found);
    // Click makes the match behave like a user click: the frame's ListBoxClick and the list's
    // OnClick both run.
    Click();
}

void TbsListBox::DoEnter() {
    if (SkinListBox)
        SkinListBox->ListBoxEnter();
    TListBox::DoEnter();
}

void TbsListBox::DoExit() {
    if (SkinListBox)
        SkinListBox->ListBoxExit();
    TListBox::DoExit();
}

// A positive delta (wheel turned away from the user) scrolls up. With a vertical bar, the list
// itself scrolls one line and the bar is then matched to it. Otherwise the horizontal bar moves by
// SmallChange. Without a frame, the wheel does nothing, because WndProc returns after this call.
void TbsListBox::WheelStep(int Delta) {
    if (!SkinListBox)
        return;
    if (SkinListBox->ScrollBar) {
        SendMessageW(Handle(), WM_VSCROLL, Delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        SkinListBox->UpDateScrollBar();
    } else if (TbsSkinScrollBar* hb = SkinListBox->HScrollBar) {
        hb->SetPosition(hb->Position() + (Delta > 0 ? -hb->SmallChange() : hb->SmallChange()));
    }
}

// The frame's ListBoxWProc may stop a message before any handling; here it always lets it through.
void TbsListBox::WndProc(TMessage& Message) {
    if (SkinListBox) {
        bool go = true;
        SkinListBox->ListBoxWProc(Message, go);
        if (!go)
            return;
    }
    switch (Message.Msg) {
        case WM_NCCALCSIZE:
            // No non-client area: the list's own scroll bars keep their values but never show.
            Message.Result = 0;
            return;
        // Nothing is drawn outside the client area, because the client area covers the whole
        // window.
        case WM_NCPAINT:
            return;
        // Every point counts as client area, so no part of the window acts as a border or a native
        // scroll bar.
        case WM_NCHITTEST:
            Message.Result = HTCLIENT;
            return;
        // The list paints itself fully (items plus the area below them) and does not call the
        // native painting.
        case WM_PAINT: {
            const TPaintDC dc(Handle());
            PaintWindow(dc);
            Message.Result = 0;
            return;
        }
        // Returning 1 reports the background as erased. Only the part below the last visible row
        // is painted, because items are drawn over the rest right after. Each erase also matches
        // the frame's bars to the list.
        case WM_ERASEBKGND:
            Message.Result = 1;
            if (Width() > 0 && Height() > 0) {
                PaintClipBG(reinterpret_cast<HDC>(Message.WParam));
                if (SkinListBox)
                    SkinListBox->UpDateScrollBar();
            }
            return;
        // Windows' DC is wrapped in a temporary canvas and detached afterwards, so the canvas
        // never releases a DC it does not own. A painting exception is reported and not carried
        // out of the message.
        case CN_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
            const TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
            TCanvas c;
            c.SetHandle(dis->hDC);
            try {
                DrawItemAt(&c, static_cast<int>(dis->itemID), r, OwnerDrawStateOf(dis->itemState));
            } catch (...) {
                ReportCaught("TbsListBox: item painting");
            }
            c.SetHandle(nullptr);
            Message.Result = TRUE;
            return;
        }
        case CM_SENCPAINT:
            Message.Result = kSENCPaintResult;
            return;
        // This message is handled only for an empty list with the matching key in LParam: the
        // whole background is painted onto the DC given in WParam, if any, and the key is returned
        // as the result. In every other case the message returns without reaching the inherited
        // handler.
        case CM_BEPAINT:
            if (Message.LParam == kBENCPaintKey && Count() == 0) {
                if (Message.WParam) {
                    TCanvas c;
                    c.SetHandle(reinterpret_cast<HDC>(Message.WParam));
                    PaintBGWH(&c, 0, 0, Width(), Height());
                    c.SetHandle(nullptr);
                }
                Message.Result = kBENCPaintKey;
            }
            return;
        case WM_MOUSEWHEEL:
            // One line per wheel step through the frame's bar; the list's own wheel step would scroll again.
            WheelStep(static_cast<short>(HIWORD(Message.WParam)));
            Message.Result = 0;
            return;
        // Entering or leaving changes the focused state that decides item colours and the focus
        // rectangle, so the whole list is repainted.
        case CM_ENTER:
        case CM_EXIT:
            TListBox::WndProc(Message);
            Invalidate();
            return;
        // Only these string messages re-match the bars here; Clear and SetItems in the frame call
        // UpDateScrollBar themselves.
        case LB_ADDSTRING:
        case LB_INSERTSTRING:
        case LB_DELETESTRING:
            TListBox::WndProc(Message);
            if (SkinListBox)
                SkinListBox->UpDateScrollBar();
            return;
        // The native handling runs first, so the frame's double-click hook sees the selection the
        // click made.
        case WM_LBUTTONDBLCLK:
            TListBox::WndProc(Message);
            if (SkinListBox)
                SkinListBox->ListBoxDblClick();
            return;
        default:
            break;
    }
    TListBox::WndProc(Message);
}

// SaveDC and RestoreDC keep the fonts, brushes and clipping chosen while painting from staying on
// the DC. A list with zero size paints nothing.
void TbsListBox::PaintWindow(HDC DC) {
    if (Width() <= 0 || Height() <= 0)
        return;
    const int saved = SaveDC(DC);
    TCanvas c;
    c.SetHandle(DC);
    try {
        PaintList(&c);
    } catch (...) {
        ReportCaught("TbsListBox: list painting");
    }
    c.SetHandle(nullptr);
    RestoreDC(DC, saved);
}

// Items from TopIndex to LastVisibleItem are drawn, and items with an empty rectangle are skipped.
// The lowest bottom edge drawn marks where the background starts. For example, item height 16,
// three items and height 100 give bottom 48, so the background fills 48 to 100. With no items the
// whole list gets the background.
void TbsListBox::PaintList(TCanvas* C) {
    const int count = Count();
    const int ih = ItemHeight();
    int bottom = 0;
    if (count > 0) {
        const int top = TopIndex();
        const int last = LastVisibleItem(top, Height(), ih, count, SkinListBox ? SkinListBox->Columns() : 0);
        for (int i = top; i <= last; ++i) {
            const TRect r = ItemRect(i);
            if (r.IsEmpty())
                continue;
            DrawItemAt(C, i, r, GetState(i));
            bottom = std::max(bottom, r.Bottom);
        }
    }
    if (bottom < Height())
        PaintBGWH(C, 0, bottom, Width(), Height() - bottom);
}

// In column mode the whole background is painted, because rows alone do not tell where the columns
// end. Otherwise the background starts at visible rows times item height. The item height is
// clamped to at least 1 to keep that arithmetic away from zero. For example, rows 0 to 2 at 16
// pixels give y=48. The clip guard restores the canvas clipping when it goes out of scope.
void TbsListBox::PaintClipBG(HDC DC) {
    const int count = Count();
    const int ih = std::max(1, ItemHeight());
    const int columns = SkinListBox ? SkinListBox->Columns() : 0;
    TCanvas c;
    c.SetHandle(DC);
    if (columns > 0) {
        PaintBGWH(&c, 0, 0, Width(), Height());
    } else {
        int rows = 0;
        if (count > 0) {
            const int top = TopIndex();
            rows = LastVisibleItem(top, Height(), ih, count, 0) - top + 1;
        }
        const int y = rows * ih;
        if (y < Height()) {
            TCanvasClipGuard clip(&c);
            c.ClipTo({0, y, Width(), Height()});
            PaintBGWH(&c, 0, y, Width(), Height() - y);
        }
    }
    c.SetHandle(nullptr);
}

// Skin data is refreshed first. Without a skin the area is filled with clWindow. With a skin, the
// tile is the client part of the skin rectangle in picture coordinates: for example, SkinRect at
// (10,20) and ClRect (4,5,30,25) give a tile (14,25,40,45), which is 26x20. The tile is repeated
// across a W x H bitmap, and the last tiles are cut at its edges.
void TbsListBox::PaintBGWH(TCanvas* C, int X, int Y, int W, int H) {
    if (W <= 0 || H <= 0)
        return;
    TbsSkinCustomListBox* f = SkinListBox;
    if (f)
        f->GetSkinData();
    if (!f || !f->HasSkin()) {
        FillWith(C, {X, Y, X + W, Y + H}, clWindow);
        return;
    }
    const TRect& sr = f->G.SkinRect;
    const TRect& cl = f->G.ClRect;
    const TRect tile{sr.Left + cl.Left, sr.Top + cl.Top, sr.Left + cl.Right, sr.Top + cl.Bottom};
    // An empty client part (or one outside the picture) leaves the background undrawn.
    if (tile.IsEmpty() || !RectInPicture(tile, f->Picture))
        return;
    TBitmap b(W, H);
    for (int y = 0; y < H; y += tile.Height())
        for (int x = 0; x < W; x += tile.Width())
            b.Canvas()->CopyRect({x, y, x + tile.Width(), y + tile.Height()}, f->Picture->Canvas(), tile);
    C->Draw(X, Y, &b);
}

// One of three painters is chosen. The default look is used without a skin. DrawSkinItem draws a
// slice of fixed height from the picture when the skin's item height is in use, and
// DrawStretchSkinItem stretches the slice to the item's size otherwise.
void TbsListBox::DrawItemAt(TCanvas* C, int Index, const TRect& R, TOwnerDrawState State) {
    if (Index < 0 || Index >= Count() || R.IsEmpty())
        return;
    TbsSkinCustomListBox* f = SkinListBox;
    if (f)
        f->GetSkinData();
    if (!f || !f->HasSkin())
        DrawDefaultItem(C, Index, R, State);
    else if (f->UseSkinItemHeight())
        DrawSkinItem(C, Index, R, State);
    else
        DrawStretchSkinItem(C, Index, R, State);
}

// The item is drawn off-screen at its own size and then copied in one step. The font comes from
// the frame when there is one, with the charset taken from the skin data. The text gets 2 pixels
// of inset on each side, and the focus rectangle is drawn over the content.
void TbsListBox::DrawDefaultItem(TCanvas* C, int Index, const TRect& R, TOwnerDrawState State) {
    TBitmap b(R.Width(), R.Height());
    TCanvas* bc = b.Canvas();
    TFont* src = SkinListBox ? SkinListBox->Font() : Font();
    bc->Font()->SetName(src->Name());
    bc->Font()->SetStyle(src->Style());
    bc->Font()->SetHeight(src->Height());
    if (SkinListBox)
        bc->Font()->SetCharset(SkinFontCharset(SkinListBox->FSD, SkinListBox->DefaultFont()->Charset()));
    const bool sel = State.Contains(odSelected);
    FillWith(bc, {0, 0, b.Width(), b.Height()}, sel ? clHighlight : clWindow);
    bc->Font()->SetColor(sel ? clHighlightText : src->Color());
    const TRect text{2, 0, b.Width() - 2, b.Height()};
    DrawContent(bc, Index, text, b.Width(), b.Height(), State);
    if (State.Contains(odFocused))
        bc->DrawFocusRect({0, 0, b.Width(), b.Height()});
    BlitTo(C->Handle(), R.Left, R.Top, &b);
}

// The bitmap takes the width of R but the height of the skin item. Focused and selected uses the
// focus slice and colour; selected alone uses the active slice and colour. Focused but not
// selected keeps the normal slice and StretchEffect and adds a skin focus rectangle. Neither
// focused nor selected uses the normal slice with stretching off.
void TbsListBox::DrawSkinItem(TCanvas* C, int Index, const TRect& R, TOwnerDrawState State) {
    TbsSkinCustomListBox* f = SkinListBox;
    TBitmap* pic = f->Picture;
    const int h = f->SItemRect.Height();
    if (!pic || h <= 0)
        return;
    const int w = R.Width();
    TBitmap b(w, h);
    const bool focused = State.Contains(odFocused), sel = State.Contains(odSelected);
    TRect src = f->SItemRect;
    bool stretch = f->G.StretchEffect;
    TColor colour = f->FontColor;
    if (focused && sel) {
        src = f->FocusItemRect;
        colour = f->FocusFontColor;
    } else if (sel) {
        src = f->ActiveItemRect;
        colour = f->ActiveFontColor;
    } else if (!focused) {
        stretch = false;
    }
    if (RectInPicture(src, pic))
        CreateHSkinImage(f->ItemLeftOffset, f->ItemRightOffset, &b, pic, src, w, h, stretch);
    if (focused && !sel)
        DrawSkinFocusRect(b.Canvas(), {0, 0, w, h});
    TRect text = f->ItemTextRect;
    // The text area widens by the width gained over the skin item. For example, SItemRect 100
    // wide, ItemTextRect (5,0,95,18) and an item 160 wide give Right=155.
    text.Right += w - f->SItemRect.Width();
    f->SkinItemFont(b.Canvas()->Font());
    b.Canvas()->Font()->SetColor(colour);
    DrawContent(b.Canvas(), Index, text, w, h, State);
    BlitTo(C->Handle(), R.Left, R.Top, &b);
}

// The bitmap matches R in both directions. Here focus alone picks the focus slice, ahead of
// selection. DrawSkinItem, by contrast, needs focus and selection together.
void TbsListBox::DrawStretchSkinItem(TCanvas* C, int Index, const TRect& R, TOwnerDrawState State) {
    TbsSkinCustomListBox* f = SkinListBox;
    TBitmap* pic = f->Picture;
    if (!pic)
        return;
    const int w = R.Width(), h = R.Height();
    TBitmap b(w, h);
    TRect src = f->SItemRect;
    TColor colour = f->FontColor;
    if (State.Contains(odFocused)) {
        src = f->FocusItemRect;
        colour = f->FocusFontColor;
    } else if (State.Contains(odSelected)) {
        src = f->ActiveItemRect;
        colour = f->ActiveFontColor;
    }
    if (RectInPicture(src, pic)) {
        TRect cl = f->ItemTextRect;
        cl.Inflate(-1, -1);
        // The item's text rectangle, shrunk by one pixel on each side, is passed to
        // CreateStretchImage together with the source slice.
        CreateStretchImage(&b, pic, src, cl, true);
    }
    // The text area grows by the size difference in both directions. For example, SItemRect 100x18
    // and an item 160x24 add 60 to Right and 6 to Bottom.
    TRect text = f->ItemTextRect;
    text.Right += w - f->SItemRect.Width();
    text.Bottom += h - f->SItemRect.Height();
    f->SkinItemFont(b.Canvas()->Font());
    b.Canvas()->Font()->SetColor(colour);
    DrawContent(b.Canvas(), Index, text, w, f->SItemRect.Height(), State);
    BlitTo(C->Handle(), R.Left, R.Top, &b);
}

// An OnDrawItem handler replaces all built-in content drawing, including the focus rectangle and
// images. Otherwise an image is drawn first; text then moves right by the image width plus 2 and
// left by the horizontal scroll offset.
void TbsListBox::DrawContent(TCanvas* C, int Index, const TRect& TextRect, int W, int H, TOwnerDrawState State) {
    TbsSkinCustomListBox* f = SkinListBox;
    if (f && f->OnDrawItem) {
        f->OnDrawItem(C, Index, W, H, TextRect, State);
        return;
    }
    if (f && f->HasSkin() && State.Contains(odFocused) && f->ShowFocus)
        DrawSkinFocusRect(C, {0, 0, W, H});
    int offset = 0;
    if (f && f->Images()) {
        TCustomImageList* il = f->Images();
        // A fixed ImageIndex of 0 or more gives every item the same image. Otherwise each item
        // uses its own index, so with ImageIndex -1 item 3 draws image 3. An index outside the
        // image list draws nothing and adds no offset.
        const int index = f->ImageIndex() >= 0 ? f->ImageIndex() : Index;
        if (index >= 0 && index < il->Count()) {
            il->Draw(C, TextRect.Left - FHorizontalExtentValue,
                     TextRect.Top + (TextRect.Height() - il->Height()) / 2, index);
            offset = il->Width() + 2;
        }
    }
    const std::wstring s = Items()->Get(Index);
    C->Brush()->SetStyle(bsClear);
    TStrings* tabs = f ? f->TabWidths() : nullptr;
    // Tab stops are used only in single-column mode and only when TabWidths has entries; otherwise
    // the text goes through BSDrawText3.
    if (tabs && tabs->Count() > 0 && f->Columns() == 0) {
        // At most ten stops are read, because the stop array has a fixed size of ten.
        const int n = std::min(tabs->Count(), 10);
        int stops[10] = {};
        for (int i = 0; i < n; ++i)
            stops[i] = TabStopOf(tabs->Get(i));
        // Tabbed text scrolls with the horizontal offset like the images.
        const int x = TextRect.Left + offset + 2 - FHorizontalExtentValue;
        int y = TextRect.Top + (TextRect.Height() - C->TextHeight(s)) / 2;
        // Fonts with an odd height are lifted by one more pixel.
        if (C->Font()->Height() % 2 != 0)
            --y;
        TCanvasClipGuard clip(C);
        C->ClipTo(TextRect);
        // The last argument makes the tab stops count from the text's own start x, so the stops
        // scroll along with the text.
        TabbedTextOutW(C->Handle(), x, y, s.c_str(), static_cast<int>(s.size()), n, stops, x);
    } else {
        BSDrawText3(C, s, TextRect, offset - FHorizontalExtentValue);
    }
}

// ---- TbsSkinCustomListBox -------------------------------------------------------------------------------------------
TbsSkinCustomListBox::TbsSkinCustomListBox(TComponent* AOwner)
    : TbsSkinCustomControl(AOwner),
      FTabWidths(std::make_unique<TStringList>()),
      FGlyph(std::make_unique<TBitmap>()),
      FDefaultCaptionFont(std::make_unique<TFont>()) {
    // The caption font's change handler repaints only without a skin and in caption mode, because
    // only the default look draws with that font.
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable});
    FDefaultCaptionFont->SetName(L"Tahoma");
    FDefaultCaptionFont->SetHeight(13);
    FDefaultCaptionFont->OnChange = [this](TObject*) {
        if (FIndex == -1 && FCaptionMode)
            Invalidate();
    };
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(13);
    Font()->SetColor(clWindowText);
    Font()->SetStyle({});
    FSkinDataName = L"listbox";
    FForceBackground = true;
    FDrawbackground = false;
    // The base SetBounds is called directly to give a 120x120 start size before the inner list
    // exists.
    TbsSkinCustomControl::SetBounds(Left(), Top(), 120, 120);
    // The back pointer is set before the list is parented, so it is in place before the list gets
    // a window and its CreateWnd looks for the frame. CalcRects then places the list inside the
    // frame.
    ListBox = new TbsListBox(this);
    ListBox->SkinListBox = this;
    ListBox->SetItemHeight(FDefaultItemHeight);
    ListBox->SetParent(this);
    CalcRects();
}

// The inner list and the bars are owned components: the tear-down frees them (Notification clears the fields).
TbsSkinCustomListBox::~TbsSkinCustomListBox() = default;

// The timer is freed first so that no tick reaches an object being destroyed. The list's back
// pointer is cleared so the inner list, which is freed later as an owned component, no longer
// forwards events or reads skin data.
void TbsSkinCustomListBox::BeforeDestruction() {
    FTimer.reset();
    if (ListBox)
        ListBox->SkinListBox = nullptr;
    TbsSkinCustomControl::BeforeDestruction();
}

void TbsSkinCustomListBox::CreateParams(TCreateParams& Params) {
    TbsSkinCustomControl::CreateParams(Params);
    // Without CS_HREDRAW and CS_VREDRAW, a resize does not repaint the whole frame; SetBounds and
    // WM_SIZE decide what to invalidate.
    Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Only removals matter: each field that points at the removed component is cleared, so later code
// finds null instead of a freed object.
void TbsSkinCustomListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == ListBox)
        ListBox = nullptr;
    if (AComponent == ScrollBar)
        ScrollBar = nullptr;
    if (AComponent == HScrollBar)
        HScrollBar = nullptr;
}

// Data is copied only when a skin index is set and its entry is a list box entry; otherwise every
// field keeps its earlier value. Active and focus item slices fall back to SItemRect. Each pressed
// button rectangle falls back to the hot one, not the normal one; DrawButton then falls back to
// the normal one.
void TbsSkinCustomListBox::GetSkinData() {
    TbsSkinCustomControl::GetSkinData();
    auto* e = FIndex != -1 ? dynamic_cast<TbsDataSkinListBox*>(Entry()) : nullptr;
    if (!e)
        return;
    FontName = e->FontName;
    FontStyle = ToFontStyles(e->FontStyle);
    FontHeight = e->FontHeight;
    SItemRect = e->SItemRect;
    ActiveItemRect = OrEmpty(e->ActiveItemRect, SItemRect);
    FocusItemRect = OrEmpty(e->FocusItemRect, SItemRect);
    ItemLeftOffset = e->ItemLeftOffset;
    ItemRightOffset = e->ItemRightOffset;
    ItemTextRect = e->ItemTextRect;
    FontColor = static_cast<TColor>(e->FontColor);
    ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
    FocusFontColor = static_cast<TColor>(e->FocusFontColor);
    CaptionRect = e->CaptionRect;
    CaptionFontName = e->CaptionFontName;
    CaptionFontStyle = ToFontStyles(e->CaptionFontStyle);
    CaptionFontHeight = e->CaptionFontHeight;
    CaptionFontColor = static_cast<TColor>(e->CaptionFontColor);
    UpButtonRect = e->UpButtonRect;
    ActiveUpButtonRect = e->ActiveUpButtonRect;
    DownUpButtonRect = OrEmpty(e->DownUpButtonRect, ActiveUpButtonRect);
    DownButtonRect = e->DownButtonRect;
    ActiveDownButtonRect = e->ActiveDownButtonRect;
    DownDownButtonRect = OrEmpty(e->DownDownButtonRect, ActiveDownButtonRect);
    CheckButtonRect = e->CheckButtonRect;
    ActiveCheckButtonRect = e->ActiveCheckButtonRect;
    DownCheckButtonRect = OrEmpty(e->DownCheckButtonRect, ActiveCheckButtonRect);
    HScrollBarName = e->HScrollBarName;
    VScrollBarName = e->VScrollBarName;
    BothScrollBarName = e->BothScrollBarName;
    ShowFocus = e->ShowFocus;
    DisabledButtonsRect = e->DisabledButtonsRect;
    ButtonsArea = e->ButtonsArea;
}

// The skin font is used only when UseSkinFont is on and a skin is present; otherwise the default
// font is copied. Both paths take the charset from the skin data.
void TbsSkinCustomListBox::SkinItemFont(TFont* F) {
    if (FUseSkinFont && HasSkin()) {
        F->SetName(FontName);
        F->SetStyle(FontStyle);
        F->SetHeight(FontHeight);
    } else {
        F->Assign(DefaultFont());
    }
    F->SetCharset(SkinFontCharset(FSD, DefaultFont()->Charset()));
}

// Does nothing until the inner list exists. With a skin, the client rectangle grows by the amount
// the control differs from the skin picture. For example, SkinRect 120x120, ClRect (5,20,115,115)
// and a 200x150 control give (5,20,195,145).
void TbsSkinCustomListBox::CalcRects() {
    if (!ListBox)
        return;
    GetSkinData();
    TbsListLayoutInput in;
    in.Width = Width();
    in.Height = Height();
    in.HasEntry = HasSkin();
    if (in.HasEntry) {
        NewClRect = G.ClRect;
        NewClRect.Right += Width() - G.SkinRect.Width();
        NewClRect.Bottom += Height() - G.SkinRect.Height();
        in.NewClRect = NewClRect;
    }
    in.CaptionMode = FCaptionMode;
    in.DefaultCaptionHeight = FDefaultCaptionHeight;
    in.Columns = FColumns;
    // The horizontal bar takes part in the layout only while it is visible, which is why
    // ShowHScrollBar shows the bar before calling CalcRects.
    in.HBar = HScrollBar && HScrollBar->Visible();
    in.HBarHeight = HScrollBar ? HScrollBar->Height() : 0;
    in.VBar = ScrollBar != nullptr;
    in.VBarWidth = ScrollBar ? ScrollBar->Width() : 0;
    in.VBarHeight = ScrollBar ? ScrollBar->Height() : 0;
    const TbsListLayout l = CalcListLayout(in);
    if (in.HBar)
        HScrollBar->SetBounds(l.HBar.Left, l.HBar.Top, l.HBar.Width(), l.HBar.Height());
    if (ScrollBar)
        ScrollBar->SetBounds(l.VBar.Left, l.VBar.Top, l.VBar.Width(), l.VBar.Height());
    ListRect = l.ListRect;
    // The list is placed last. Its SetBounds adjusts the horizontal offset when the width changes.
    ListBox->SetBounds(ListRect.Left, ListRect.Top, ListRect.Width(), ListRect.Height());
}

// Returns the frame height that shows AItemsCount rows, taking into account the skin's frame, the
// caption and a horizontal bar if there is one. Needs the inner list to exist.
int TbsSkinCustomListBox::CalcHeight(int AItemsCount) {
    GetSkinData();
    return ListFrameHeight(AItemsCount, ListBox->ItemHeight(), HasSkin(), G.SkinRect.Height(), G.ClRect.Height(),
                           FCaptionMode, FDefaultCaptionHeight, HScrollBar ? HScrollBar->Height() : 0);
}

// Measures only the item's text in the canvas font; images are accounted for separately in
// UpDateScrollBar.
int TbsSkinCustomListBox::GetFullItemWidth(int Index, TCanvas* ACanvas) {
    return ACanvas->TextWidth(Items()->Get(Index));
}

// Works only once the list has a window. In single-column mode the horizontal bar comes from text
// widths and the vertical bar from the list's native vertical range. In column mode the
// vertical-purpose bar is horizontal and follows the native horizontal range.
void TbsSkinCustomListBox::UpDateScrollBar() {
    if (!ListBox || !ListBox->HandleAllocated())
        return;
    HWND lb = ListBox->Handle();
    if (FColumns < 1) {
        // While FStopUpDateHScrollBar is set, as during ChangeSkinData, the horizontal bar is
        // hidden and not measured; the later call at the end of ChangeSkinData brings it back if
        // needed.
        if (!FHorizontalExtent || FStopUpDateHScrollBar) {
            if (HScrollBar && HScrollBar->Visible())
                HideHScrollBar();
        } else {
            // A 1x1 bitmap is enough to give a canvas for measuring text.
            TBitmap measure(1, 1);
            TCanvas* c = measure.Canvas();
            GetSkinData();
            if (HasSkin() && FUseSkinFont)
                SkinItemFont(c->Font());
            else
                c->Font()->Assign(ListBox->Font());
            int widest = 0;
            for (int i = 0; i < ListBox->Count(); ++i)
                widest = std::max(widest, GetFullItemWidth(i, c));
            // The page is the width left for text. With a skin, this is the list width minus the
            // skin item's margins: list 200, SItemRect 100 wide and ItemTextRect 90 wide give 190.
            // Without a skin it is the width minus 4, and images take their width plus 4 more.
            int page = HasSkin() ? ListBox->Width() - (SItemRect.Width() - ItemTextRect.Width()) : ListBox->Width() - 4;
            if (FImages)
                page -= FImages->Width() + 4;
            if (page < widest) {
                if (!HScrollBar)
                    ShowHScrollBar();
                const int step = c->TextWidth(L"0");
                // The range covers the widest item, the page is the visible text width, and the
                // current position is kept. Both steps are one "0" character wide.
                HScrollBar->SetRange(0, widest, page, HScrollBar->Position());
                HScrollBar->SetSmallChange(step);
                HScrollBar->SetLargeChange(step);
            } else if (HScrollBar && HScrollBar->Visible()) {
                HideHScrollBar();
            }
        }
        const int count = ListBox->Count();
        // When RowCount is set and equals the item count, the frame was sized to show every row,
        // so no vertical bar is needed. For example, RowCount 5 with 5 items goes straight to
        // hiding the bar.
        if (FRowCount < 1 || FRowCount != count) {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_RANGE | SIF_POS;
            GetScrollInfo(lb, SB_VERT, &si);
            const int ih = std::max(1, ListBox->ItemHeight());
            const int page = ListBox->Height() / ih;
            // The bar is shown only when the native range is non-empty and more items exist than
            // whole rows fit. For example, height 100 and item height 16 give a page of 6, so 7
            // items show the bar.
            if (si.nMin < si.nMax && si.nMax >= si.nPos && page < count) {
                if (!ScrollBar)
                    ShowScrollBar();
                // The list may have moved its top for the new size: read the position again.
                GetScrollInfo(lb, SB_VERT, &si);
                ScrollBar->SetRange(si.nMin, si.nMax, page, si.nPos);
                ScrollBar->SetLargeChange(std::max(1, page));
                return;
            }
        }
        if (ScrollBar)
            HideScrollBar();
        return;
    }
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_POS;
    GetScrollInfo(lb, SB_HORZ, &si);
    const int ih = std::max(1, ListBox->ItemHeight());
    // In column mode the page is the number of columns. The bar is shown when rows times columns
    // hold fewer than all items. For example, height 160 at 16 per row gives 10 rows; with 2
    // columns, 21 items show the bar.
    if (si.nMin < si.nMax && si.nMax >= si.nPos && si.nMax >= FColumns &&
        (ListBox->Height() / ih) * FColumns < ListBox->Count()) {
        if (!ScrollBar)
            ShowScrollBar();
        ScrollBar->SetRange(si.nMin, si.nMax, FColumns, si.nPos);
    } else if (ScrollBar) {
        HideScrollBar();
    }
}

// In column mode the ScrollBar field holds a horizontal bar, so it takes the horizontal skin name.
// When both bars exist, the horizontal bar gets the both flag and the both skin name for the
// corner they share; without a skin it gets a marker width of 19 instead. Without a skin every
// name is empty.
void TbsSkinCustomListBox::BindBarSkins() {
    const bool skin = HasSkin();
    if (ScrollBar) {
        ScrollBar->SetSkinDataName(skin ? (FColumns > 0 ? HScrollBarName : VScrollBarName) : L"");
        ScrollBar->SetSkinData(FSD);
    }
    if (HScrollBar) {
        if (ScrollBar) {
            HScrollBar->SetBothFlag(true);
            if (skin) {
                HScrollBar->SetSkinDataName(BothScrollBarName);
                HScrollBar->SetBothSkinDataName(BothScrollBarName);
            } else {
                HScrollBar->SetSkinDataName(L"");
                HScrollBar->SetBothMarkerWidth(19);
            }
        } else {
            HScrollBar->SetBothFlag(false);
            HScrollBar->SetSkinDataName(skin ? HScrollBarName : L"");
            if (skin)
                HScrollBar->SetBothSkinDataName(BothScrollBarName);
        }
        HScrollBar->SetSkinData(FSD);
    }
}

// The bar is created hidden with placeholder bounds and gets its kind from the column mode. It is
// skinned, and CalcRects lays out the frame with the new width before the bar is parented and
// shown. OnChange sends its position to the list through SBChange.
void TbsSkinCustomListBox::ShowScrollBar() {
    ScrollBar = new TbsSkinScrollBar(this);
    ScrollBar->Hide();
    ScrollBar->SetKind(FColumns <= 0 ? sbVertical : sbHorizontal);
    ScrollBar->SetBounds(0, 0, 20, 100);
    // The position and page are reset to 0 while the bar's own maximum is kept.
    ScrollBar->SetRange(0, ScrollBar->Max(), 0, 0);
    ScrollBar->OnChange = [this](TObject*) { SBChange(); };
    GetSkinData();
    BindBarSkins();
    CalcRects();
    ScrollBar->SetParent(this);
    ScrollBar->Show();
    Invalidate();
}

// Unlike the vertical bar, this bar is shown before CalcRects, because CalcRects places the
// horizontal bar only while it is visible.
void TbsSkinCustomListBox::ShowHScrollBar() {
    HScrollBar = new TbsSkinScrollBar(this);
    HScrollBar->Hide();
    HScrollBar->SetKind(sbHorizontal);
    HScrollBar->SetBounds(0, 0, 100, 20);
    HScrollBar->SetRange(0, HScrollBar->Max(), 0, 0);
    HScrollBar->OnChange = [this](TObject*) { HSBChange(); };
    GetSkinData();
    BindBarSkins();
    HScrollBar->SetParent(this);
    HScrollBar->Show();
    CalcRects();
    Invalidate();
}

// The field is cleared before the delete, so Notification and any code that runs during it find no
// bar. A remaining horizontal bar is skinned again because it no longer shares a corner.
void TbsSkinCustomListBox::HideScrollBar() {
    if (!ScrollBar)
        return;
    TbsSkinScrollBar* bar = ScrollBar;
    ScrollBar = nullptr;
    bar->Hide();
    delete bar;
    if (HScrollBar)
        BindBarSkins();
    CalcRects();
}

void TbsSkinCustomListBox::HideHScrollBar() {
    if (!HScrollBar)
        return;
    TbsSkinScrollBar* bar = HScrollBar;
    HScrollBar = nullptr;
    bar->Hide();
    delete bar;
    // The horizontal offset goes back to 0 so that content scrolled left returns to its home
    // position.
    ListBox->FHorizontalExtentValue = 0;
    ListBox->Invalidate();
    CalcRects();
}

// The bar's position is sent to the list as a thumb position in the high word of wParam, so it
// must fit in 16 bits. Column mode scrolls horizontally instead.
void TbsSkinCustomListBox::SBChange() {
    if (!ScrollBar || !ListBox->HandleAllocated())
        return;
    const WPARAM w = MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(ScrollBar->Position()));
    SendMessageW(ListBox->Handle(), FColumns <= 0 ? WM_VSCROLL : WM_HSCROLL, w, 0);
}

// The horizontal bar's position, in pixels, becomes the drawing offset directly; nothing is
// scrolled natively.
void TbsSkinCustomListBox::HSBChange() {
    if (!HScrollBar)
        return;
    ListBox->FHorizontalExtentValue = HScrollBar->Position();
    ListBox->Invalidate();
}

// The stop flag keeps UpDateScrollBar from measuring during the change, because it hides the
// horizontal bar instead. Without a skin the item height and font go back to their defaults. With
// a skin and UseSkinItemHeight on, the item height becomes the skin item's height. The bars are
// matched once, after the flag is cleared.
void TbsSkinCustomListBox::ChangeSkinData() {
    FStopUpDateHScrollBar = true;
    TbsSkinCustomControl::ChangeSkinData();
    GetSkinData();
    if (!HasSkin()) {
        if (ListBox->ItemHeight() != FDefaultItemHeight)
            ListBox->SetItemHeight(FDefaultItemHeight);
        Font()->Assign(DefaultFont());
    } else if (FUseSkinItemHeight && SItemRect.Height() > 0 && ListBox->ItemHeight() != SItemRect.Height()) {
        ListBox->SetItemHeight(SItemRect.Height());
    }
    BindBarSkins();
    if (FRowCount != 0)
        SetHeight(CalcHeight(FRowCount));
    CalcRects();
    FStopUpDateHScrollBar = false;
    UpDateScrollBar();
    ListBox->Invalidate();
}

// The font follows the default font only while no skin is in use.
void TbsSkinCustomListBox::DefaultFontChange() {
    if (FIndex == -1)
        Font()->Assign(DefaultFont());
}

void TbsSkinCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The size comparison has to happen before the base call changes Width and Height.
    const bool sized = AWidth != Width() || AHeight != Height();
    TbsSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The frame's WM_SIZE arrives before the control takes its new bounds (and not at all without a window): the
    // inner list and the bars take their places in the new frame here.
    if (sized) {
        CalcRects();
        UpDateScrollBar();
    }
    // Without a skin the frame image depends on the size, so it is repainted after every bounds
    // change.
    if (FIndex == -1)
        Invalidate();
}

void TbsSkinCustomListBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // The count and selection of the inner list are given for the frame. Without a list
        // window, the VCL properties answer instead.
        case LB_GETCOUNT:
        case LB_GETCURSEL:
            Message.Result = ListBox->HandleAllocated() ? SendMessageW(ListBox->Handle(), Message.Msg, 0, 0)
                             : Message.Msg == LB_GETCOUNT ? ListBox->Count()
                                                          : ListBox->ItemIndex();
            return;
        case WM_SIZE:
            TbsSkinCustomControl::WndProc(Message);
            CalcRects();
            UpDateScrollBar();
            if (ScrollBar)
                ScrollBar->Invalidate();
            return;
        case CM_MOUSEENTER:
            TbsSkinCustomControl::WndProc(Message);
            // A point outside every button clears any hot button when the mouse enters.
            TestActive(-1, -1);
            return;
        // Hover states are cleared directly, and the frame is repainted only if a button was hot.
        case CM_MOUSELEAVE: {
            TbsSkinCustomControl::WndProc(Message);
            bool any = false;
            for (TbsCBButtonX& b : Buttons)
                if (b.MouseIn) {
                    b.MouseIn = false;
                    any = true;
                }
            ActiveButton = -1;
            if (any)
                Invalidate();
            return;
        }
        case CM_TEXTCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}

// ---- forwarded events -----------------------------------------------------------------------------------------------
void TbsSkinCustomListBox::ListBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnListBoxMouseDown)
        OnListBoxMouseDown(this, Button, Shift, X, Y);
}

void TbsSkinCustomListBox::ListBoxMouseMove(TShiftState Shift, int X, int Y) {
    if (OnListBoxMouseMove)
        OnListBoxMouseMove(this, Shift, X, Y);
}

void TbsSkinCustomListBox::ListBoxMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnListBoxMouseUp)
        OnListBoxMouseUp(this, Button, Shift, X, Y);
}

void TbsSkinCustomListBox::ListBoxClick() {
    if (OnListBoxClick)
        OnListBoxClick(this);
}

void TbsSkinCustomListBox::ListBoxDblClick() {
    if (OnListBoxDblClick)
        OnListBoxDblClick(this);
}

void TbsSkinCustomListBox::ListBoxKeyDown(WORD& Key, TShiftState Shift) {
    if (OnListBoxKeyDown)
        OnListBoxKeyDown(this, Key, Shift);
}

void TbsSkinCustomListBox::ListBoxKeyUp(WORD& Key, TShiftState Shift) {
    if (OnListBoxKeyUp)
        OnListBoxKeyUp(this, Key, Shift);
}

void TbsSkinCustomListBox::ListBoxKeyPress(wchar_t& Key) {
    if (OnListBoxKeyPress)
        OnListBoxKeyPress(this, Key);
}

// Lets every message through; TbsListBox::WndProc stops a message only when Continue comes back
// false.
void TbsSkinCustomListBox::ListBoxWProc(TMessage& /*Message*/, bool& Continue) {
    Continue = true;
}

// ---- properties -----------------------------------------------------------------------------------------------------
void TbsSkinCustomListBox::SetItems(TStrings* Value) {
    ListBox->SetItems(Value);
    UpDateScrollBar();
}

void TbsSkinCustomListBox::Clear() {
    ListBox->Clear();
    UpDateScrollBar();
}

// The vertical bar is deleted; a later UpDateScrollBar call recreates it from the re-sorted list.
void TbsSkinCustomListBox::SetSorted(bool Value) {
    if (ScrollBar)
        HideScrollBar();
    ListBox->SetSorted(Value);
}

// Negative values become 0. The old bar is deleted because its kind depends on the column mode.
// The column width is the list width divided by the columns, at least 1: for example, 200 across 3
// columns gives 66.
void TbsSkinCustomListBox::SetColumns(int Value) {
    if (FColumns == Value)
        return;
    FColumns = std::max(0, Value);
    if (ScrollBar)
        HideScrollBar();
    if (ListBox->HandleAllocated())
        SendMessageW(ListBox->Handle(), LB_SETCOLUMNWIDTH,
                     FColumns > 0 ? static_cast<WPARAM>(std::max(1, ListBox->Width() / FColumns)) : 0, 0);
    UpDateScrollBar();
}

// A RowCount of 0 keeps the current height; any other value resizes the frame to fit that many
// rows.
void TbsSkinCustomListBox::SetRowCount(int Value) {
    FRowCount = Value;
    if (FRowCount != 0)
        SetHeight(CalcHeight(FRowCount));
    UpDateScrollBar();
}

void TbsSkinCustomListBox::SetHorizontalExtent(bool Value) {
    FHorizontalExtent = Value;
    UpDateScrollBar();
}

void TbsSkinCustomListBox::SetTabWidths(TStrings* Value) {
    FTabWidths->Assign(Value);
    if (FTabWidths->Count() > 0)
        ListBox->Invalidate();
}

// The new height is applied only when the skin's item height is not in use; otherwise
// ChangeSkinData keeps the skin height.
void TbsSkinCustomListBox::SetDefaultItemHeight(int Value) {
    FDefaultItemHeight = Value;
    GetSkinData();
    if (!(HasSkin() && FUseSkinItemHeight) && ListBox->ItemHeight() != Value)
        ListBox->SetItemHeight(Value);
}

void TbsSkinCustomListBox::SetImages(TCustomImageList* Value) {
    SetBorrowed(this, FImages, Value);
    ListBox->Invalidate();
}

void TbsSkinCustomListBox::SetImageIndex(int Value) {
    FImageIndex = Value;
    ListBox->Invalidate();
}

void TbsSkinCustomListBox::SetGlyph(TBitmap* Value) {
    FGlyph->Assign(Value);
    Invalidate();
}

// The glyph strip holds one or two frames; DrawCaption uses the second one when the control is
// disabled.
void TbsSkinCustomListBox::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 2);
    Invalidate();
}

void TbsSkinCustomListBox::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

// Layout and repainting are done here only without a skin.
void TbsSkinCustomListBox::SetCaptionMode(bool Value) {
    FCaptionMode = Value;
    GetSkinData();
    if (!HasSkin()) {
        CalcRects();
        Invalidate();
    }
}

void TbsSkinCustomListBox::SetDefaultCaptionHeight(int Value) {
    FDefaultCaptionHeight = Value;
    GetSkinData();
    if (!HasSkin() && FCaptionMode) {
        CalcRects();
        Invalidate();
    }
}

void TbsSkinCustomListBox::SetAlignment(TAlignment Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    if (FCaptionMode)
        Invalidate();
}

void TbsSkinCustomListBox::SetShowCaptionButtons(bool Value) {
    if (FShowCaptionButtons == Value)
        return;
    FShowCaptionButtons = Value;
    Invalidate();
}

// ---- frame painting -------------------------------------------------------------------------------------------------
int TbsSkinCustomListBox::GetGlyphTextWidth(TCanvas* C) {
    int w = C->TextWidth(Caption());
    if (!FGlyph->Empty())
        w += FGlyph->Width() / std::max(1, FNumGlyphs) + FSpacing;
    return w;
}

// Centred captions put the centre of the glyph and text block at the centre of the rectangle. For
// example, R from 3 to 103, margin 0 and block width 40 give x=3+50-20=33. An empty caption is
// measured as "0" so the glyph's vertical position stays the same.
void TbsSkinCustomListBox::DrawCaption(TCanvas* C, const TRect& R, TFont* F, int Margin, int GlyphLift) {
    C->Font()->Assign(F);
    const int w = GetGlyphTextWidth(C);
    int x = R.Left + Margin;
    if (FAlignment == taRightJustify)
        x = R.Right - w - Margin;
    else if (FAlignment == taCenter)
        x = R.Left + Margin + R.Width() / 2 - w / 2;
    const std::wstring text = Caption();
    const int th = C->TextHeight(text.empty() ? L"0" : text);
    TCanvasClipGuard clip(C);
    C->ClipTo(R);
    if (!FGlyph->Empty()) {
        const int n = std::max(1, FNumGlyphs);
        const int gw = FGlyph->Width() / n;
        const int gy = R.Top + (R.Height() - FGlyph->Height()) / 2 - GlyphLift;
        DrawGlyph(C, x, gy, FGlyph.get(), n, !Enabled() && n == 2 ? 2 : 1);
        x += gw + FSpacing;
    }
    C->Brush()->SetStyle(bsClear);
    C->TextOut(x, R.Top + (R.Height() - th) / 2, text);
}

// Index 0 is up, 1 is down and 2 is check. Without a skin, a built-in part is drawn with an arrow
// or check mark inset by 4 pixels. With a skin, the pressed or hot slice is used as stored. The
// normal slice is offset by the SkinRect origin and is used whenever the chosen slice is empty.
void TbsSkinCustomListBox::DrawButton(TCanvas* C, int I) {
    const TbsCBButtonX& b = Buttons[I];
    if (b.R.IsEmpty())
        return;
    if (!HasSkin()) {
        // Idle, the button lies flat on the caption's shadow.
        const TBuiltInState state = !b.MouseIn ? bisIdle : b.Down ? bisPressed : bisHot;
        DrawBuiltInPart(C, b.R, state, state != bisIdle, clBtnShadow, clBtnShadow);
        const TRect g{b.R.Left + 4, b.R.Top + 4, b.R.Right - 4, b.R.Bottom - 4};
        if (I == 2)
            DrawCheckImage(C, b.R.Left + 4, b.R.Top + 4, clBlack);
        else
            DrawArrowImage(C, g, clBlack, I == 0 ? 3 : 4);
        return;
    }
    const TRect normal[3] = {UpButtonRect, DownButtonRect, CheckButtonRect};
    const TRect hot[3] = {ActiveUpButtonRect, ActiveDownButtonRect, ActiveCheckButtonRect};
    const TRect down[3] = {DownUpButtonRect, DownDownButtonRect, DownCheckButtonRect};
    TRect src;
    if (b.MouseIn && b.Down)
        src = down[I];
    else if (b.MouseIn)
        src = hot[I];
    if (src.IsEmpty()) {
        src = normal[I];
        src.Offset(G.SkinRect.Left, G.SkinRect.Top);
    }
    if (RectInPicture(src, Picture))
        C->CopyRect(b.R, Picture->Canvas(), src);
}

// The button size is the caption height minus 3, capped at 17. For example, a width of 120 and a
// caption height of 20 give s=17: button 0 at (101,2,118,18), then buttons 1 and 2 each 17 further
// left. The caption text stops at w-3s-3=66, so it never runs under the buttons.
void TbsSkinCustomListBox::CreateControlDefaultImage(TBitmap* B) {
    TCanvas* c = B->Canvas();
    const int w = Width(), h = Height();
    FillWith(c, {0, 0, w, h}, clBtnFace);
    const int s = std::min(FDefaultCaptionHeight - 3, 17);
    const bool buttons = FCaptionMode && FShowCaptionButtons;
    if (buttons) {
        Buttons[0].R = TRect{w - s - 2, 2, w - 2, s + 1};
        for (int i = 1; i < 3; ++i) {
            Buttons[i].R = Buttons[i - 1].R;
            Buttons[i].R.Offset(-s, 0);
        }
    } else {
        for (TbsCBButtonX& b : Buttons)
            b.R = {};
    }
    const int t = FCaptionMode ? FDefaultCaptionHeight : 1;
    FrameWith(c, {0, t - 1, w, h}, clBtnShadow);
    FrameWith(c, {1, t, w - 1, h - 1}, ListBox->Color());
    if (FCaptionMode) {
        FillWith(c, {0, 0, w, FDefaultCaptionHeight}, clBtnShadow);
        TFont f;
        f.Assign(FDefaultCaptionFont.get());
        f.SetCharset(SkinFontCharset(FSD, FDefaultCaptionFont->Charset()));
        const TRect r{3, 2, buttons ? w - 3 * s - 3 : w - 2, FDefaultCaptionHeight - 2};
        DrawCaption(c, r, &f, 0, 1);
        for (int i = 0; i < 3; ++i)
            DrawButton(c, i);
    }
}

// The base class first draws the skin picture at the control's size. When the caption buttons are
// hidden but the skin has them, their area is covered either by the top strip stretched over it or
// by DisabledButtonsRect drawn at ButtonsArea shifted by the width gained.
void TbsSkinCustomListBox::CreateControlSkinImage(TBitmap* B) {
    TbsSkinCustomControl::CreateControlSkinImage(B);
    if (!Picture)
        return;
    TCanvas* c = B->Canvas();
    const int dx = Width() - G.SkinRect.Width(), dy = Height() - G.SkinRect.Height();
    NewClRect = G.ClRect;
    if (!FShowCaptionButtons && !UpButtonRect.IsEmpty()) {
        if (DisabledButtonsRect.IsEmpty()) {
            const TRect from{G.NewLTPoint.X, 0, G.NewRTPoint.X, NewClRect.Top - 1};
            const TRect to{G.NewLTPoint.X, 0, Width() + UpButtonRect.Right - G.SkinRect.Width(), NewClRect.Top - 1};
            if (!from.IsEmpty() && !to.IsEmpty()) {
                // The strip goes through a separate bitmap because the source and destination
                // overlap on the same canvas.
                TBitmap copy(from.Width(), from.Height());
                copy.Canvas()->CopyRect({0, 0, from.Width(), from.Height()}, c, from);
                c->CopyRect(to, copy.Canvas(), {0, 0, from.Width(), from.Height()});
            }
        } else if (RectInPicture(DisabledButtonsRect, Picture)) {
            TRect to = ButtonsArea;
            to.Offset(dx, 0);
            c->CopyRect({to.Left, to.Top, to.Left + DisabledButtonsRect.Width(), to.Top + DisabledButtonsRect.Height()},
                        Picture->Canvas(), DisabledButtonsRect);
        }
    }
    NewClRect.Right += dx;
    NewClRect.Bottom += dy;
    if (!FCaptionMode)
        return;
    NewCaptionRect = CaptionRect;
    // Rectangles below the top-left corner point move down by the height gained, and also right if
    // they lie past the bottom-right point. Top rectangles right of the top-right point move right
    // by the width gained. An empty rectangle stays empty, which hides that button.
    auto calcBRect = [&](const TRect& R) {
        if (R.IsEmpty())
            return TRect{};
        TRect r = R;
        if (r.Top > G.LTPt.Y) {
            r.Offset(0, dy);
            if (r.Left > G.RBPt.X)
                r.Offset(dx, 0);
        } else if (r.Left > G.RTPt.X) {
            r.Offset(dx, 0);
        }
        return r;
    };
    if (FShowCaptionButtons) {
        if (CaptionRect.Right >= G.RTPt.X)
            NewCaptionRect.Right += dx;
        Buttons[0].R = calcBRect(UpButtonRect);
        Buttons[1].R = calcBRect(DownButtonRect);
        Buttons[2].R = calcBRect(CheckButtonRect);
    } else {
        NewCaptionRect.Right = Width() - CaptionRect.Left;
        for (TbsCBButtonX& b : Buttons)
            b.R = {};
    }
    if (!CaptionRect.IsEmpty()) {
        TFont f;
        f.SetName(CaptionFontName);
        f.SetHeight(CaptionFontHeight);
        f.SetColor(CaptionFontColor);
        f.SetStyle(CaptionFontStyle);
        f.SetCharset(SkinFontCharset(FSD, FDefaultCaptionFont->Charset()));
        DrawCaption(c, NewCaptionRect, &f, 2, 0);
    }
    if (FShowCaptionButtons)
        for (int i = 0; i < 3; ++i)
            DrawButton(c, i);
}

// ---- caption buttons ------------------------------------------------------------------------------------------------
bool TbsSkinCustomListBox::ButtonsActive() {
    if (!FCaptionMode || !FShowCaptionButtons)
        return false;
    return !HasSkin() || !UpButtonRect.IsEmpty() || !DownButtonRect.IsEmpty();
}

// While a button is captured, only that button can become active. When the active button changes,
// leaving a held button stops its auto-repeat, and coming back to it restarts the repeat at 50 ms.
void TbsSkinCustomListBox::TestActive(int X, int Y) {
    if (!ButtonsActive())
        return;
    int found = -1;
    for (int i = 0; i < 3; ++i)
        if (Buttons[i].R.Contains({X, Y})) {
            found = i;
            break;
        }
    if (CaptureButton != -1 && found != CaptureButton)
        found = -1;
    OldActiveButton = ActiveButton;
    ActiveButton = found;
    if (OldActiveButton == ActiveButton)
        return;
    if (OldActiveButton != -1) {
        Buttons[OldActiveButton].MouseIn = false;
        if (Buttons[OldActiveButton].Down && TimerMode != 0)
            if (FTimer)
                FTimer->Stop();
    }
    if (ActiveButton != -1) {
        Buttons[ActiveButton].MouseIn = true;
        if (Buttons[ActiveButton].Down && TimerMode != 0)
            StartTimer(50);
    }
    Invalidate();
}

// Auto-repeat is set only for up and down without a click handler: the first wait is 500 ms, then
// TimerTick repeats every 100 ms.
void TbsSkinCustomListBox::ButtonDown(int I) {
    CaptureButton = I;
    Buttons[I].MouseIn = true;
    Buttons[I].Down = true;
    Invalidate();
    const TNotifyEvent* ev[3] = {&OnUpButtonClick, &OnDownButtonClick, &OnCheckButtonClick};
    if (*ev[I] || I == 2)
        return;
    TimerMode = I == 0 ? 1 : 2;
    WaitMode = true;
    StartTimer(500);
}

// The handler runs only when the release is inside the button. With a handler set but the release
// outside, the built-in step below runs instead: up and down move the selection one item within
// the list's bounds, and check clicks the list.
void TbsSkinCustomListBox::ButtonUp(int I, int X, int Y) {
    CaptureButton = -1;
    Buttons[I].Down = false;
    if (ActiveButton != I)
        Buttons[I].MouseIn = false;
    Invalidate();
    const TNotifyEvent* ev[3] = {&OnUpButtonClick, &OnDownButtonClick, &OnCheckButtonClick};
    if (*ev[I] && Buttons[I].R.Contains({X, Y})) {
        (*ev[I])(this);
        return;
    }
    const int idx = ItemIndex();
    if (I == 0) {
        if (idx > 0)
            SetItemIndex(idx - 1);
    } else if (I == 1) {
        if (idx < ListBox->Count() - 1)
            SetItemIndex(idx + 1);
    } else {
        ListBox->Click();
    }
    StopTimer();
}

// The timer is created on first use and its tick is wired to TimerTick.
void TbsSkinCustomListBox::StartTimer(unsigned Ms) {
    if (!FTimer) {
        FTimer = ControlSeam().NewTimer();
        FTimer->OnTick = [this] { TimerTick(); };
    }
    FTimer->Start(Ms);
}

void TbsSkinCustomListBox::StopTimer() {
    if (FTimer)
        FTimer->Stop();
    TimerMode = 0;
}

// The first tick ends the initial wait and switches to 100 ms ticks. Each later tick moves the
// selection one step, and at either end of the list the step is skipped while the timer keeps
// running.
void TbsSkinCustomListBox::TimerTick() {
    if (WaitMode) {
        WaitMode = false;
        StartTimer(100);
        return;
    }
    const int idx = ItemIndex();
    if (TimerMode == 1 && idx >= 1)
        SetItemIndex(idx - 1);
    else if (TimerMode == 2 && idx < ListBox->Count() - 1)
        SetItemIndex(idx + 1);
}

void TbsSkinCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !ButtonsActive())
        return;
    // The hit test runs first so ActiveButton reflects the press point before ButtonDown uses it.
    TestActive(X, Y);
    if (ActiveButton != -1)
        ButtonDown(ActiveButton);
}

void TbsSkinCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
    TestActive(X, Y);
}

void TbsSkinCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && CaptureButton != -1) {
        // The captured index is saved first. TestActive still sees the capture and treats only
        // that button as active; ButtonUp then releases the capture.
        const int i = CaptureButton;
        TestActive(X, Y);
        ButtonUp(i, X, Y);
    }
}
