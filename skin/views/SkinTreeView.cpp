/*
 * Draws a tree view in a skin. A tree-view entry sets its colours, font, line and button colours
 * and its expand/collapse pictures. Up to two external skin scroll bars stand in for the native
 * ones, which get no room. With DrawSkin on, a hook draws each node itself: background, lines and
 * button, image and text, with the selected text on a stretched list-box picture. ChangeSkinData
 * is skipped while loading, and Loaded runs it once streaming is done. DrawNode relies on
 * DrawLinesAndButton to set FButtonSize before it places the image.
 */
#include "skin/views/SkinTreeView.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/ControlSeam.h"
#include "skin/views/ViewBars.h"

// The node drawing as the installed handler; recognised again when DrawSkin goes off.
struct TbsSkinCustomTreeView::TNodeHook {
    // The view whose DrawNode runs; SetDrawSkin compares it so that only this view's own hook is
    // removed.
    TbsSkinCustomTreeView* Owner;
    // The stage and the first flag are ignored; only DefaultDraw reaches DrawNode.
    void operator()(TCustomTreeView*, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage, bool&,
                    bool& DefaultDraw) const {
        Owner->DrawNode(Node, State, DefaultDraw);
    }
};

// The Tahoma 13 font and clWindow are the look used while no tree-view entry is found.
TbsSkinCustomTreeView::TbsSkinCustomTreeView(TComponent* AOwner)
    : TCustomTreeView(AOwner),
      FExpandImage(std::make_unique<TBitmap>()),
      FNoExpandImage(std::make_unique<TBitmap>()),
      FDefaultFont(std::make_unique<TFont>()),
      FDefaultColor(clWindow) {
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetStyle({});
}

TbsSkinCustomTreeView::~TbsSkinCustomTreeView() = default;

void TbsSkinCustomTreeView::SetSkinData(TbsSkinData* Value) {
    // Content is reapplied only for data that is not empty; with null or empty data the current
    // look stays.
    SetBorrowed(this, FSD, Value);
    if (FSD && !FSD->Empty)
        ChangeSkinData();
}

void TbsSkinCustomTreeView::ChangeSkinData() {
    if (ComponentState().Contains(csLoading))
        return;
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
    // No entry: the defaults, with grey lines. An entry of another kind matches neither branch,
    // and only the charset, image lists and bars below are refreshed.
    if (FIndex == -1) {
        SetColor(FDefaultColor);
        Font()->Assign(FDefaultFont.get());
        FLineColor = TColor(0x808080);
    } else if (auto* e = dynamic_cast<TbsDataSkinTreeView*>(SkinEntryAt(FSD, FIndex))) {
        ApplyEntryFont(Font(), FDefaultFont.get(), FUseSkinFont, e->FontName, e->FontStyle, e->FontHeight,
                       e->FontColor);
        SetColor(TColor(e->BGColor));
        // ColorToRGB resolves system colours; the mask keeps only the three colour bytes.
        const std::uint32_t fore = ColorToRGB(TColor(e->FontColor)) & 0xFFFFFF;
        const std::uint32_t back = ColorToRGB(TColor(e->BGColor)) & 0xFFFFFF;
        FLineColor = TColor(TreeLineColorOf(fore, back));
        FButtonColor = TColor(TreeButtonColorOf(fore, back));
        TBitmap* picture = SkinPictureAt(FSD, e->PictureIndex);
        // Pictures outside the skin's picture count as absent, as empty rectangles do.
        if (!RectInPicture(e->ExpandImageRect, picture) || !RectInPicture(e->NoExpandImageRect, picture)) {
            FExpandImage->SetSize(0, 0);
            FNoExpandImage->SetSize(0, 0);
        } else {
            for (auto [target, rect] : {std::pair{FExpandImage.get(), e->ExpandImageRect},
                                        std::pair{FNoExpandImage.get(), e->NoExpandImageRect}}) {
                // Each bitmap is a square as wide as the entry's rectangle, so a rectangle 11 wide
                // gives an 11×11 picture.
                const int side = rect.Width();
                target->SetSize(side, side);
                target->Canvas()->CopyRect({0, 0, side, side}, picture->Canvas(), rect);
                // Transparent, so that Draw lets the cleared background show around the glyph.
                target->SetTransparent(true);
            }
        }
    }
    Font()->SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
    // The image lists take the view's colour as their background, so images sit on the row colour.
    for (TCustomImageList* list : {Images(), StateImages()})
        if (list)
            list->SetBkColor(Color());
    UpDateScrollBars();
    for (TbsSkinScrollBar* bar : {FVScrollBar, FHScrollBar})
        if (bar)
            bar->SetAlign(bar->Align());
}

void TbsSkinCustomTreeView::SetDefaultFont(TFont* Value) {
    FDefaultFont->Assign(Value);
    // The live font follows the default only while no skin entry is in use; the same holds for the
    // colour below.
    if (FIndex == -1)
        Font()->Assign(Value);
}

void TbsSkinCustomTreeView::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    if (FIndex == -1)
        SetColor(Value);
}

void TbsSkinCustomTreeView::SetButtonImageList(TCustomImageList* Value) {
    SetBorrowed(this, FButtonImageList, Value);
}

void TbsSkinCustomTreeView::SetDrawSkin(bool Value) {
    FDrawSkin = Value;
    if (Value) {
        // Replaces whatever handler the application had installed.
        OnAdvancedCustomDrawItem = TNodeHook{this};
    } else if (const TNodeHook* hook = OnAdvancedCustomDrawItem.target<TNodeHook>(); hook && hook->Owner == this) {
        // Only our own drawing goes; a handler the application installed since stays.
        OnAdvancedCustomDrawItem = nullptr;
    }
    // Repaints so that every node switches to the new drawing mode.
    if (HandleAllocated())
        Invalidate();
}

void TbsSkinCustomTreeView::Loaded() {
    TCustomTreeView::Loaded();
    ChangeSkinData();
}

void TbsSkinCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomTreeView::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each borrowed pointer is cleared when its component goes, so later calls see null rather
    // than a freed object.
    if (AComponent == FSD)
        FSD = nullptr;
    if (AComponent == FVScrollBar)
        FVScrollBar = nullptr;
    if (AComponent == FHScrollBar)
        FHScrollBar = nullptr;
    if (AComponent == FButtonImageList)
        FButtonImageList = nullptr;
}

void TbsSkinCustomTreeView::CreateParams(TCreateParams& Params) {
    TCustomTreeView::CreateParams(Params);
    // The native bars are dropped from the style; the skin bars take their place.
    Params.Style &= ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
}

void TbsSkinCustomTreeView::Change(TTreeNode* Node) {
    TCustomTreeView::Change(Node);
    UpDateScrollBars();
}

void TbsSkinCustomTreeView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // No non-client area is computed or painted, and every point hits the client area.
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            Message.Result = 0;
            return;
        case WM_NCHITTEST:
            Message.Result = HTCLIENT;
            return;
        // Answered here without reaching the base handler.
        case CM_SENCPAINT:
            Message.Result = 0x3233;
            return;
        case CM_VISIBLECHANGED:
            TCustomTreeView::WndProc(Message);
            // The bars are shown and hidden with the view, after the base has applied the change.
            for (TbsSkinScrollBar* bar : {FVScrollBar, FHScrollBar})
                if (bar)
                    bar->SetVisible(Visible());
            return;
        default:
            break;
    }
    TCustomTreeView::WndProc(Message);
    switch (Message.Msg) {
        case WM_SIZE:
        case WM_PAINT:
            // FInCheckScrollBars stops a paint caused by updating the bars from starting another
            // update.
            if (!FInCheckScrollBars)
                UpDateScrollBars();
            break;
        case WM_KEYDOWN:
        // Keys and clicks can scroll, expand or collapse nodes, so the bars are refreshed after
        // either.
        case WM_LBUTTONUP:
            UpDateScrollBars();
            break;
        default:
            break;
    }
}

// ---- Scroll bars ----------------------------------------------------------------------------------------------------

void TbsSkinCustomTreeView::SetVScrollBar(TbsSkinScrollBar* Value) {
    // Binds the bar with the callback that scrolls the view, then copies the current native state
    // to it.
    BindViewBar(this, FVScrollBar, Value, [this] { OnVScrollBarChange(); });
    UpDateScrollBars();
}

void TbsSkinCustomTreeView::SetHScrollBar(TbsSkinScrollBar* Value) {
    BindViewBar(this, FHScrollBar, Value, [this] { OnHScrollBarChange(); });
    UpDateScrollBars();
}

void TbsSkinCustomTreeView::UpDateScrollBars() {
    // Nothing to mirror before loading ends or without a window, or while an update is already
    // running.
    if (ComponentState().Contains(csLoading) || FInCheckScrollBars || !HandleAllocated())
        return;
    const HWND h = Handle();
    // Page is the number of nodes that fit on screen and count the number of all nodes; the
    // vertical plan takes both, the horizontal one the view's width.
    const int page = static_cast<int>(SendMessageW(h, TVM_GETVISIBLECOUNT, 0, 0));
    const int count = static_cast<int>(SendMessageW(h, TVM_GETCOUNT, 0, 0));
    int oldV = 0, oldH = 0;  // the tree reads the bars' own positions when they move
    bool changed = false;
    ApplyBarPlan(FVScrollBar, PlanTreeVBar(NativeScrollOf(h, SB_VERT), page, count, Visible()), oldV,
                 FInCheckScrollBars, changed);
    ApplyBarPlan(FHScrollBar, PlanWidthBar(NativeScrollOf(h, SB_HORZ), Width(), Visible()), oldH,
                 FInCheckScrollBars, changed);
    FinishBars(this, FVScrollBar, FHScrollBar, changed, FInCheckScrollBars);
}

void TbsSkinCustomTreeView::OnVScrollBarChange() {
    if (!FVScrollBar || !HandleAllocated())
        return;
    const int pos = FVScrollBar->Position();
    int major = 0, minor = 0;
    if (ControlSeam().Version)
        ControlSeam().Version(major, minor);
    // When the seam reports a major version above 5, the native position is set first as well.
    // Without a Version function, major stays 0 and only the message is sent.
    if (major > 5) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = pos;
        SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
    }
    // The position travels in 16 bits, as the system's message has room for.
    SendMessageW(Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos & 0xFFFF), 0);
}

void TbsSkinCustomTreeView::OnHScrollBarChange() {
    if (!FHScrollBar || !HandleAllocated())
        return;
    // The horizontal bar moves the view by the message alone.
    SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, FHScrollBar->Position() & 0xFFFF), 0);
}

// ---- Node drawing ---------------------------------------------------------------------------------------------------

namespace {
// TVM_GETITEMRECT: the item goes in where the rectangle comes back.
bool NodeRect(HWND Tree, HTREEITEM Item, bool TextOnly, RECT& R) {
    // The HTREEITEM is copied into the first bytes of R. TRUE asks for the text's rectangle, FALSE
    // for the whole row. A zero answer means no rectangle came back.
    std::memcpy(&R, &Item, sizeof(Item));
    return SendMessageW(Tree, TVM_GETITEMRECT, TextOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&R)) != 0;
}
}  // namespace

void TbsSkinCustomTreeView::DrawNode(TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw) {
    // Returning with DefaultDraw untouched leaves the node to the native drawing.
    if (!FSD || FSD->Empty)
        return;
    auto* item = dynamic_cast<TbsDataSkinListBox*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, FItemSkinDataName)));
    TBitmap* picture = item ? SkinPictureAt(FSD, item->PictureIndex) : nullptr;
    if (!item || !RectInPicture(item->ActiveItemRect, picture))
        return;  // the native control draws the node
    // From here the native drawing is off for this node, including on the early returns below.
    DefaultDraw = false;
    const HWND h = Handle();
    RECT r{};
    if (!NodeRect(h, Node->ItemId(), false, r))
        return;
    TRect row{r.left, r.top, r.right, r.bottom};
    if (row.IsEmpty())
        return;
    RECT t{};
    NodeRect(h, Node->ItemId(), true, t);
    const TRect textRect{t.left, t.top, t.right, t.bottom};
    // Only the row is shifted by the horizontal scroll position; the text rectangle is used as
    // returned.
    row.Offset(-GetScrollPos(h, SB_HORZ), 0);
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Both the row and the native text area are cleared to the view's colour before anything is
    // drawn.
    c->FillRect(row);
    c->FillRect(textRect);
    c->Brush()->SetStyle(bsClear);
    const int indent = Indent();
    // Without ShowRoot, top-level nodes get level −1 and start one indent to the left.
    const int level = ShowRoot() ? Node->Level() : Node->Level() - 1;
    row.Left += level * indent;
    DrawLinesAndButton(Node, row);
    // DrawNodeImage subtracts FButtonSize again, so the image starts at (level + 1) × indent. For
    // example, with indent 19 and level 1, it starts 38 past the row's left edge.
    row.Left += indent + FButtonSize;
    DrawNodeImage(Node, row);
    c->SetFont(Font());
    if (!State.Contains(cdsSelected)) {
        c->Brush()->SetStyle(bsClear);
        BSDrawText(c, Node->Text(), {textRect.Left + 2, textRect.Top + 1, textRect.Right, textRect.Bottom});
        return;
    }
    TRect text = textRect;
    // The highlight covers the text's width plus 3 pixels, not the native text rectangle.
    text.Right = text.Left + c->TextWidth(Node->Text()) + 3;
    if (text.Width() < 1 || text.Height() < 1)
        return;
    TBitmap b(text.Width(), text.Height());
    const bool focused = Focused();
    TRect src = focused ? item->FocusItemRect : item->ActiveItemRect;
    // The focused picture falls back to the active one when its rectangle lies outside the
    // picture.
    if (!RectInPicture(src, picture))
        src = item->ActiveItemRect;
    // The highlight is built off-screen at its final size and drawn in one step.
    CreateStretchImage(&b, picture, src, item->ItemTextRect, true);
    b.Canvas()->SetFont(Font());
    b.Canvas()->Font()->SetColor(TColor(focused ? item->FocusFontColor : item->ActiveFontColor));
    b.Canvas()->Brush()->SetStyle(bsClear);
    BSDrawText(b.Canvas(), Node->Text(), {2, 1, b.Width(), b.Height()});
    c->Draw(text.Left, text.Top, &b);
}

void TbsSkinCustomTreeView::DrawLinesAndButton(TTreeNode* Node, const TRect& Row) {
    // The button half-size: half the larger side of the image list (16×16 gives 8), else half the
    // picture width minus 2 (11 gives 3), else 5.
    if (FButtonImageList)
        FButtonSize = std::max(FButtonImageList->Width(), FButtonImageList->Height()) / 2;
    else
        FButtonSize = HasButtonPictures() ? FExpandImage->Width() / 2 - 2 : 5;
    TbsTreeNodeFacts f;
    f.Row = Row;
    f.Indent = Indent();
    f.ButtonSize = FButtonSize;
    f.HasChildren = Node->HasChildren();
    f.Expanded = Node->Expanded();
    f.FirstOfTree = Node->AbsoluteIndex() == 0;
    const TTreeNode* next = Node->GetNextVisible();
    // A line goes down when the next visible node is at the same level or a sibling follows.
    f.LineDown = (next && next->Level() == Node->Level()) || Node->GetNextSibling();
    // Collected from the nearest parent outward; each flag says whether that ancestor's column
    // needs a continuing line.
    for (const TTreeNode* p = Node->Parent(); p; p = p->Parent())
        f.AncestorHasNext.push_back(p->GetNextSibling() != nullptr);
    f.ShowLines = ShowLines();
    f.ShowButtons = ShowButtons();
    const TbsTreeDrawing d = PlanTreeNode(f);
    TCanvas* c = Canvas();
    for (const TbsLineSeg& l : d.Lines) {
        if (l.Fading) {
            DrawFadingLine(l.X1, l.X2, l.Y1);
        } else {
            // vertical, both ends included
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(FLineColor);
            // Drawn as a 1-pixel fill so that both ends are included: Y1 10 and Y2 4 fill rows 4
            // to 10.
            c->FillRect({l.X1, std::min(l.Y1, l.Y2), l.X1 + 1, std::max(l.Y1, l.Y2) + 1});
        }
    }
    if (!d.Box)
        return;
    const int size = FButtonSize, x0 = d.X0, mid = d.Mid;
    const TRect square{x0 - size, mid - size, x0 + size, mid + size};
    c->Brush()->SetStyle(bsSolid);
    if (FButtonImageList) {
        c->Brush()->SetColor(Color());
        // The square is 2 × size wide, so a 16×16 list with size 8 fits it exactly; an invalid
        // index leaves it blank.
        c->FillRect(square);
        const int index = Node->Expanded() ? FButtonExpandImageIndex : FButtonNoExpandImageIndex;
        if (index >= 0 && index < FButtonImageList->Count())
            FButtonImageList->Draw(c, square.Left, square.Top, index, true);
        return;
    }
    c->Brush()->SetColor(FButtonColor);
    c->FrameRect(d.BoxRect);
    c->Pen()->SetColor(Font()->Color());
    c->MoveTo(d.MinusSeg.X1, d.MinusSeg.Y1);
    // LineTo stops short of its end point, so the +1 includes the segment's last pixel; the plus
    // sign's vertical stroke works the same way.
    c->LineTo(d.MinusSeg.X2 + 1, d.MinusSeg.Y2);
    if (d.Plus) {
        c->MoveTo(d.PlusSeg.X1, d.PlusSeg.Y1);
        c->LineTo(d.PlusSeg.X2, d.PlusSeg.Y2 + 1);
    }
    // The pictures cover the built-in box: the cleared square is shifted 2 pixels up and left, and
    // the picture 3.
    if (HasButtonPictures()) {
        TRect moved = square;
        moved.Offset(-2, -2);
        c->Brush()->SetColor(Color());
        c->FillRect(moved);
        c->Draw(x0 - size - 3, mid - size - 3, Node->Expanded() ? FExpandImage.get() : FNoExpandImage.get());
    }
}

void TbsSkinCustomTreeView::DrawFadingLine(int X1, int X2, int Y) {
    // The line is as long as FadeAlphas makes it, so nothing is drawn when it returns no values.
    const std::vector<std::uint8_t> alpha = FadeAlphas(X2 - X1);
    const int n = static_cast<int>(alpha.size());
    if (n == 0)
        return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = n;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A one-row 32-bit DIB; if it cannot be created, nothing is drawn.
    const TGdiBitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib)
        return;
    const COLORREF c = ColorToRGB(FLineColor);
    auto* px = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < n; ++i) {
        // Per-pixel alpha with colour scaled by it: a red of 200 at alpha 128 becomes 100.
        const std::uint32_t a = alpha[static_cast<size_t>(i)];
        // premultiplied, as the blend wants it
        px[i] = (a << 24) | ((GetRValue(c) * a / 255) << 16) | ((GetGValue(c) * a / 255) << 8) | (GetBValue(c) * a / 255);
    }
    TMemoryDC mem(nullptr);
    mem.Select(dib.Get());
    // Constant alpha 255 with AC_SRC_ALPHA, so each pixel's own alpha decides the blend.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(Canvas()->Handle(), X1, Y, n, 1, mem, 0, 0, n, 1, bf);
}

void TbsSkinCustomTreeView::DrawNodeImage(TTreeNode* Node, const TRect& Row) {
    // The image is centred on the row vertically and starts at the row's left minus the button
    // half-size.
    const int mid = Row.Top + Row.Height() / 2;
    const int x = Row.Left - FButtonSize;
    TCanvas* c = Canvas();
    const int index = Node->ImageIndex();
    // The class library's Images list wins; with it set, an invalid index draws nothing and the
    // native list is not tried.
    if (TCustomImageList* images = Images()) {
        if (index >= 0 && index < images->Count())
            images->Draw(c, x, mid - images->Height() / 2, index, true);
        return;
    }
    // Otherwise the control's native normal image list is used, if it has one.
    const auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    if (!list)
        return;
    int w = 0, h = 0;
    ImageList_GetIconSize(list, &w, &h);
    if (index >= 0 && index < ImageList_GetImageCount(list))
        ImageList_DrawEx(list, index, c->Handle(), x, mid - h / 2, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
}
