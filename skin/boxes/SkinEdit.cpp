/*
 * Three edit classes built on the masked edit. TbsCustomEdit can draw itself transparently:
 * DoPaint2 asks the window to erase and paint into a memory bitmap, where the erase draws the
 * background and the window draws its text over it with a null brush. TbsSkinNumEdit filters
 * characters through IsValidNumChar and turns arrow keys and the wheel into up and down events.
 * TbsSkinCustomEdit draws a frame in the non-client area from an edit skin entry, or a built-in
 * look without one. WM_NCCALCSIZE gives the client area the frame's insets, WM_NCPAINT paints the
 * frame, and hit-testing answers the push button and the left and right image buttons with their
 * own codes. Hover is followed by a 100 ms timer that polls the window under the cursor.
 */
#include "skin/boxes/SkinEdit.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "classlib/Forms.h"
#include "classlib/SysUtils.h"
#include "skin/boxes/EditClipboard.h"
#include "skin/boxes/EditMenu.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/ControlSeam.h"

// ---- TbsCustomEdit --------------------------------------------------------------------------------------------------
TbsCustomEdit::TbsCustomEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), TimeSeparator(FormatSettings.TimeSeparator), DateSeparator(FormatSettings.DateSeparator) {}

void TbsCustomEdit::SetEditMask(const std::wstring& Value) {
    // Mask text is localised with this edit's own time and date separators, which owners such as
    // the date edit set before calling.
    TCustomMaskEdit::SetEditMask(LocaliseMask(Value, TimeSeparator, DateSeparator));
}

TbsCustomEdit::~TbsCustomEdit() = default;

void TbsCustomEdit::SetEditTransparent(bool Value) {
    // The window is made anew only for a change: each skin change sets it again.
    if (FEditTransparent == Value)
        return;
    FEditTransparent = Value;
    if (HandleAllocated())
        RecreateWnd();
}

bool TbsCustomEdit::IsSelected() {
    return SelLength() > 0;
}

bool TbsCustomEdit::IsFullSelected() {
    return SelStart() == 0 && SelLength() == static_cast<int>(EditText().size());
}

// The border and read-only styles are taken from the window. Read-only is enforced by WndProc,
// which drops editing messages when FReadOnly is set. Without a password character, the window is
// multi-line, since Win32 applies EM_SETRECT and EM_SETRECTNP only to multi-line edits, and
// AdjustTextRect relies on that.
void TbsCustomEdit::CreateParams(TCreateParams& Params) {
    TCustomMaskEdit::CreateParams(Params);
    Params.Style &= ~static_cast<DWORD>(WS_BORDER | ES_READONLY);
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    Params.Style |= PasswordChar() ? ES_PASSWORD : ES_MULTILINE;
}

void TbsCustomEdit::PaintSize(int& W, int& H) {
    // The whole control is used here; TbsSkinCustomEdit narrows this to the client area.
    W = Width();
    H = Height();
}

void TbsCustomEdit::DrawEditBackground(HDC DC) {
    int w = 0, h = 0;
    PaintSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    TBitmap b(w, h);
    // The parent's image behind the control is copied as the background.
    GetParentImage(this, b.Canvas());
    BitBlt(DC, 0, 0, w, h, b.Canvas()->Handle(), 0, 0, SRCCOPY);
}

bool TbsCustomEdit::ClientPaintPending() {
    // This is true when the window already has an update region, meaning a WM_PAINT is on its way
    // and an immediate repaint would be doubled.
    return HandleAllocated() && GetUpdateRect(Handle(), nullptr, FALSE) != FALSE;
}

void TbsCustomEdit::DoPaint() {
    // A hidden window, or one whose form holds its drawing for a skin change, is painted when it shows.
    if (!HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    const TClientDC dc(Handle());
    DoPaint2(dc);
}

void TbsCustomEdit::DoPaint2(HDC DC) {
    int w = 0, h = 0;
    PaintSize(w, h);
    if (!HandleAllocated() || w <= 0 || h <= 0)
        return;
    // The background and the window's own paint run skin and owner code that may throw: the flag, the caret and
    // the buffer are put back however this ends.
    struct TDrawingScope {
        TbsCustomEdit* Edit;
        bool Caret;
        TDrawingScope(TbsCustomEdit* E, bool C) : Edit(E), Caret(C) {
            // While FStopDraw is set, the WM_ERASEBKGND branch draws the background into the given
            // DC instead of starting another DoPaint, and WM_PAINT goes to the window's own
            // procedure.
            Edit->FStopDraw = true;
            if (Caret)
                ::HideCaret(Edit->Handle());
        }
        ~TDrawingScope() {
            if (Caret)
                ::ShowCaret(Edit->Handle());
            Edit->FStopDraw = false;
        }
        TDrawingScope(const TDrawingScope&) = delete;
        TDrawingScope& operator=(const TDrawingScope&) = delete;
    };
    // Only the focused edit has a caret (hiding one elsewhere still costs a round trip to Wine's server).
    const TDrawingScope drawing(this, Focused());
    // The bitmap outlives the DC it is selected into: the DC puts it out before the bitmap is deleted.
    const TGdiBitmap bmp = CompatibleBitmap(DC, w + 1, h + 1);
    TMemoryDC mem(DC);
    mem.Select(bmp.Get());
    // The erase runs through WndProc, so overrides of DrawEditBackground supply the background
    // into the memory DC.
    TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.Get()), 0, 0};
    WndProc(erase);
    // PaintOwnText may draw the text itself; only when it returns false does the window paint its
    // text and selection.
    if (!PaintOwnText(mem)) {
        // The window draws its text (and selection) over the background; its colours come from CN_CTLCOLOREDIT.
        TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(mem.Get()), 0, 0};
        DefaultHandler(paint);
    }
    BitBlt(DC, 0, 0, w, h, mem, 0, 0, SRCCOPY);
}

void TbsCustomEdit::Change() {
    TCustomMaskEdit::Change();
    // A transparent edit is repainted through the full pipeline after each change, so the old text
    // is not left under the new.
    if (FEditTransparent)
        DoPaint();
}

void TbsCustomEdit::PasteFirstLine() {
    if (!ClipboardHasText())
        return;
    const std::wstring text = FirstLineOf(ReadClipboardText(Handle()));
    // TRUE in WPARAM makes the replacement undoable. Only the first line is pasted, so the
    // multi-line window never holds a line break.
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

TbsResourceStrData* TbsCustomEdit::FindResourceStrData() {
    // A null at any step of the search (no form, no skin form, no skin data) gives null.
    TCustomForm* form = GetParentForm(this);
    TbsSkinForm* skf = form ? FindSKFComponent(form) : nullptr;
    TbsSkinData* data = skf ? skf->SkinData() : nullptr;
    return data ? data->ResourceStrData() : nullptr;
}

void TbsCustomEdit::ShowSysMenu(int X, int Y) {
    TbsEditMenuState state;
    state.CanUndo = CanUndo();
    state.Selected = IsSelected();
    state.ReadOnly = FReadOnly;
    state.CanPaste = ClipboardHasText();
    state.FullSelected = IsFullSelected();
    TbsEditMenuActions run;
    run.Undo = [this] { Perform(WM_UNDO); };
    run.Cut = [this] { Perform(WM_CUT); };
    run.Copy = [this] { CopyToClipboard(); };
    run.Paste = [this] { Perform(WM_PASTE); };
    run.Delete = [this] { Perform(WM_CLEAR); };
    run.SelectAll = [this] { SelectAll(); };
    ShowEditMenu(this, FSysPopupMenu, FindResourceStrData(), state, run, X, Y);
}

void TbsCustomEdit::WndProc(TMessage& Message) {
    // Context-menu messages are handled first; ShowSysMenu builds the menu from the edit's current
    // state.
    if (EditMenuMessage(this, FSysPopupMenu, Message, [this](int X, int Y) { ShowSysMenu(X, Y); }))
        return;
    switch (Message.Msg) {
        case WM_CHAR: {
            const auto ch = static_cast<wchar_t>(Message.WParam);
            // Escape and Enter are kept from the multi-line window, which would otherwise insert a
            // line break. They go to OnKeyPress and then to the parent form as a dialog key, so
            // default and cancel buttons work.
            if (ch == 27 || ch == 13) {
                wchar_t key = ch;
                if (OnKeyPress)
                    OnKeyPress(this, key);
                if (TCustomForm* form = GetParentForm(this))
                    form->Perform(CM_DIALOGKEY, ch, Message.LParam);
                Message.Result = 0;
                return;
            }
            // Ctrl+Enter types a line feed: a one-line edit keeps none.
            if (ch == 10)
                return;
            // Read-only edits still accept code 3 (Ctrl+C) so copying works.
            if (FReadOnly && ch != 3)
                return;
            TCustomMaskEdit::WndProc(Message);
            if (FEditTransparent)
                DoPaint();
            return;
        }
        case WM_KEYDOWN:
            // Delete is the one key-down that edits text, so it is the one blocked for read-only
            // edits.
            if (FReadOnly && Message.WParam == VK_DELETE)
                return;
            break;
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
            if (FReadOnly)
                return;
            break;
        case WM_PASTE:
            if (FReadOnly)
                return;
            // Masked edits keep the mask's own paste handling; unmasked ones paste only the
            // clipboard's first line.
            if (!IsMasked()) {
                PasteFirstLine();
                return;
            }
            break;
        case WM_SETFOCUS:
            TCustomMaskEdit::WndProc(Message);
            if (FEditTransparent)
                DoPaint();
            // AutoSelect selects all the text after the window has taken the focus.
            if (AutoSelect)
                SelectAll();
            return;
        case WM_KILLFOCUS:
            TCustomMaskEdit::WndProc(Message);
            if (FEditTransparent)
                DoPaint();
            return;
        case WM_LBUTTONDOWN:
            FDown = true;
            TCustomMaskEdit::WndProc(Message);
            if (FEditTransparent)
                DoPaint();
            return;
        case WM_LBUTTONUP:
            FDown = false;
            break;
        case WM_SETFONT:
            TCustomMaskEdit::WndProc(Message);
            // Changing the font resets the edit's margins, so the 2-pixel margins are set again
            // after each WM_SETFONT.
            SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 0));
            return;
        case CN_CTLCOLOREDIT:
        case CN_CTLCOLORSTATIC:
            if (!FEditTransparent )
                break;
            // The text is drawn with a transparent background and a null brush, so it lands on the
            // background already drawn into the memory DC.
            SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(Message.WParam), static_cast<COLORREF>(ColorToRGB(Font()->Color())));
            Message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return;
        case WM_PAINT: {
            // During DoPaint2's own WM_PAINT, or for an opaque edit, the window paints normally.
            if (FStopDraw || !FEditTransparent)
                break;
            std::optional<TPaintDC> own;
            // BeginPaint may send WM_ERASEBKGND. FInPaint stops that erase from starting a full
            // repaint, since DoPaint2 follows right away.
            FInPaint = true;
            if (!Message.WParam)
                own.emplace(Handle());
            FInPaint = false;
            DoPaint2(own ? own->Get() : reinterpret_cast<HDC>(Message.WParam));
            own.reset();
            // DoPaint2 hid the caret for its drawing; a focused edit gets it shown again here.
            if (Focused())
                ::ShowCaret(Handle());
            Message.Result = 0;
            return;
        }
        case WM_ERASEBKGND:
            if (!FEditTransparent)
                break;
            // During drawing, the background goes into the memory DC. Otherwise, an erase with no
            // paint pending repaints everything at once. Returning 1 stops the window from erasing
            // over the transparent look.
            if (FStopDraw)
                DrawEditBackground(reinterpret_cast<HDC>(Message.WParam));
            else if (!FInPaint && !ClientPaintPending())
                DoPaint();
            Message.Result = 1;
            return;
        case CM_CANCELMODE:
            TCustomMaskEdit::WndProc(Message);
            // OnEditCancelMode gets the control that sent the cancel, carried in LParam.
            if (OnEditCancelMode)
                OnEditCancelMode(reinterpret_cast<TControl*>(Message.LParam));
            return;
        default:
            break;
    }
    TCustomMaskEdit::WndProc(Message);
}

// ---- TbsSkinNumEdit -------------------------------------------------------------------------------------------------
TbsSkinNumEdit::TbsSkinNumEdit(TComponent* AOwner) : TbsCustomEdit(AOwner) {}

bool TbsSkinNumEdit::IsValidChar(wchar_t Key) {
    // The check runs on the current text and selection, so the result depends on where the key
    // would land.
    TbsNumInput in;
    in.Text = EditText();
    in.SelStart = SelStart();
    in.SelLength = SelLength();
    in.Float = Float;
    in.EditorEnabled = EditorEnabled;
    in.DecimalSeparator = FormatSettings.DecimalSeparator;
    return IsValidNumChar(in, Key);
}

void TbsSkinNumEdit::KeyDown(WORD& Key, TShiftState Shift) {
    if (Key == VK_UP) {
        if (OnUpClick)
            OnUpClick(this);
        // Up and down are used for stepping and cleared, so the base class and the window never
        // see them.
        Key = 0;
    } else if (Key == VK_DOWN) {
        if (OnDownClick)
            OnDownClick(this);
        Key = 0;
    }
    TbsCustomEdit::KeyDown(Key, Shift);
}

void TbsSkinNumEdit::KeyPress(wchar_t& Key) {
    // The base handler runs first, so a key cleared by OnKeyPress is not checked or beeped.
    TbsCustomEdit::KeyPress(Key);
    if (Key && !IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
}

void TbsSkinNumEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_MOUSEWHEEL:
            // Away from the user (a positive delta) steps down, as the spin edit expects.
            if (GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0) {
                if (OnDownClick)
                    OnDownClick(this);
            } else if (OnUpClick) {
                OnUpClick(this);
            }
            Message.Result = 0;
            return;
        case CM_MOUSEENTER:
            TbsCustomEdit::WndProc(Message);
            if (OnMouseEnter)
                OnMouseEnter(this);
            return;
        case CM_MOUSELEAVE:
            TbsCustomEdit::WndProc(Message);
            if (OnMouseLeave)
                OnMouseLeave(this);
            return;
        default:
            TbsCustomEdit::WndProc(Message);
    }
}

// ---- TbsSkinCustomEdit ----------------------------------------------------------------------------------------------
TbsSkinCustomEdit::TbsSkinCustomEdit(TComponent* AOwner) : TbsCustomEdit(AOwner), FDefaultFont(std::make_unique<TFont>()) {
    // A fixed default font is used whenever there is no skin entry or the skin font is off.
    FDefaultFont->SetName(L"Tahoma");
    FDefaultFont->SetHeight(13);
    FDefaultFont->SetColor(clBlack);
    SetAutoSize(false);
    SetBorderStyle(bsNoBorder);
    Font()->Assign(FDefaultFont.get());
    // Skinned edits always draw through the transparent pipeline.
    FEditTransparent = true;
    // Virtual dispatch in a constructor reaches this class's SetBounds, so the 20 is replaced by
    // CalcEditHeight when there is no entry and no side or client alignment.
    SetBounds(Left(), Top(), Width(), 20);
}

TbsSkinCustomEdit::~TbsSkinCustomEdit() {
    // The hover timer, whose tick calls into this edit, is released first in the destructor.
    FHoverTimer.reset();
}

void TbsSkinCustomEdit::SetSkinData(TbsSkinData* Value) {
    // The skin is reapplied only when RebindSkinData returns true.
    if (RebindSkinData(this, FSD, Value))
        ChangeSkinData();
}

void TbsSkinCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TbsCustomEdit::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A freed skin drops the entry and picture too, so the edit falls back to the built-in look.
    if (AComponent == FSD) {
        FSD = nullptr;
        FIndex = -1;
        Picture = nullptr;
    }
    if (AComponent == FImages)
        FImages = nullptr;
}

void TbsSkinCustomEdit::GetSkinData() {
    // The entry is looked up again on every call, so a skin change is seen at the next paint or
    // measure.
    FIndex = LookupSkinEntry(FSD, FSkinDataName);
    auto* e = dynamic_cast<TbsDataSkinEditControl*>(SkinEntryAt(FSD, FIndex));
    if (!e) {
        // An entry of another kind gives nothing to draw from: the built-in look.
        FIndex = -1;
        Picture = nullptr;
        return;
    }
    Picture = SkinPictureAt(FSD, e->PictureIndex);
    SkinRect = e->SkinRect;
    FOwnActiveRect = !e->ActiveSkinRect.IsEmpty();
    // Without its own active rectangle, hover uses the normal image; FOwnActiveRect records this
    // for CheckActivation.
    ActiveSkinRect = FOwnActiveRect ? e->ActiveSkinRect : SkinRect;
    LOffset = e->LTPoint.X;
    // ROffset is the width of the fixed right edge. For example, a SkinRect 100 wide with
    // RTPoint.X 90 gives 10.
    ROffset = SkinRect.Width() - e->RTPoint.X;
    ClRect = e->ClRect;
    FontName = e->FontName;
    FontStyle = ToFontStyles(e->FontStyle);
    FontHeight = e->FontHeight;
    FontColor = static_cast<TColor>(e->FontColor);
    DisabledFontColor = static_cast<TColor>(e->DisabledFontColor);
    ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
    SkinButtonRect = e->ButtonRect;
    ActiveButtonRect = e->ActiveButtonRect;
    // An empty pressed-button image falls back to the hot one.
    DownButtonRect = e->DownButtonRect.IsEmpty() ? ActiveButtonRect : e->DownButtonRect;
    UnEnabledButtonRect = e->UnEnabledButtonRect;
    StretchEffect = e->StretchEffect;
}

TRect TbsSkinCustomEdit::FrameInsets(const TRect& Window) const {
    const TRect c = NCClientRect(Frame(), Window, FButtonMode);
    // The insets are the frame's width on each side. With a window of 0..100 and a client from 3
    // to 80, the left inset is 3 and the right is 20; max keeps a collapsed client from giving a
    // negative right or bottom.
    return TRect{c.Left - Window.Left, c.Top - Window.Top, Window.Right - std::max(c.Left, c.Right),
                 Window.Bottom - std::max(c.Top, c.Bottom)};
}

TbsEditFrame TbsSkinCustomEdit::Frame() const {
    TbsEditFrame f;
    f.Skinned = HasEntry();
    f.SkinRect = SkinRect;
    f.ClRect = ClRect;
    f.ButtonRect = SkinButtonRect;
    f.ROffset = ROffset;
    f.UseSkinFont = FUseSkinFont;
    return f;
}

void TbsSkinCustomEdit::CalcRects() {
    // FEditRect and FButtonRect are in window coordinates, covering the text area and the push
    // button inside the frame.
    const TbsEditRects r = CalcEditRects(Frame(), Width(), Height(), FButtonMode);
    FEditRect = r.Edit;
    FButtonRect = r.Button;
}

int TbsSkinCustomEdit::CalcEditHeight() {
    // A zero image height stands in when there is no image list.
    return ::CalcEditHeight(Frame(), Font()->TextMetrics().tmHeight, FImages ? FImages->Height() : 0);
}

void TbsSkinCustomEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The entry is refreshed first, because the height rule depends on whether one exists.
    GetSkinData();
    const bool sizeChanged = AWidth != Width() || AHeight != Height();
    if (!HasEntry()) {
        const bool aligned = Align() == alClient || Align() == alLeft || Align() == alRight;
        // Without an entry, the height always follows the font and images, except for side or
        // client alignment. Those keep their given height unless the size changed and the skin
        // font is off.
        if (!aligned || (sizeChanged && !FUseSkinFont))
            AHeight = CalcEditHeight();
    } else if (sizeChanged) {
        // With an entry, the height is recomputed only on a real size change: the skin image's
        // height with the skin font, the font-based height otherwise.
        AHeight = FUseSkinFont ? SkinRect.Height() : CalcEditHeight();
    }
    if (Align() != alNone)
        HostCentredTop(this, AHeight, ATop);
    TbsCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    InvalidateNC();
}

void TbsSkinCustomEdit::CreateParams(TCreateParams& Params) {
    TbsCustomEdit::CreateParams(Params);
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_TRANSPARENT);
    Params.Style &= ~static_cast<DWORD>(ES_LEFT | ES_RIGHT | ES_CENTER);
    // Alignment is a window style, so SetAlignment must recreate the window for it to take effect.
    if (FAlignment == taRightJustify)
        Params.Style |= ES_RIGHT;
    else if (FAlignment == taCenter)
        Params.Style |= ES_CENTER;
}

void TbsSkinCustomEdit::CreateWnd() {
    TbsCustomEdit::CreateWnd();
    // A new window starts with default margins and text rectangle, so both are set again.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 0));
    AdjustTextRect(true);
}

void TbsSkinCustomEdit::PaintSize(int& W, int& H) {
    RECT r{};
    // With no window, the size is 0 by 0, which makes the drawing methods return at once.
    if (HandleAllocated())
        GetClientRect(Handle(), &r);
    W = r.right;
    H = r.bottom;
}

void TbsSkinCustomEdit::InvalidateNC() {
    // Repainting the frame is skipped before there is a parent or a window, and during loading.
    if (!Parent() || ComponentState().Contains(csLoading) || !HandleAllocated())
        return;
    SendMessageW(Handle(), WM_NCPAINT, 0, 0);
    DoPaint();
}

void TbsSkinCustomEdit::AdjustTextRect(bool SetRect) {
    if (!HandleAllocated() || !FImages)
        return;
    RECT c{};
    GetClientRect(Handle(), &c);
    // The client area is split into the left and right image buttons and the text between them. A
    // button takes space only when its index is 0 or more.
    const TbsImageButtons b = LayoutImageButtons(TRect{c.left, c.top, c.right, c.bottom}, FImages->Width(),
                                                 FLeftImageIndex >= 0, FRightImageIndex >= 0);
    FLeftButton.R = b.Left;
    FRightButton.R = b.Right;
    // EM_SETRECTNP sets the text rectangle without repainting. With SetRect false, only the button
    // rectangles are refreshed, for hit-testing and drawing.
    if (SetRect) {
        RECT t{b.Text.Left, b.Text.Top, b.Text.Right, b.Text.Bottom};
        SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&t));
    }
}

void TbsSkinCustomEdit::DrawResizeButton(TCanvas* C, const TRect& R) {
    TbsDataSkinButtonControl* e = nullptr;
    // The first of these entries that exists as a button entry gives the button's look.
    for (const wchar_t* name : {L"editbutton", L"combobutton", L"resizebutton"}) {
        e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, name)));
        if (e)
            break;
    }
    if (!e || R.IsEmpty())
        return;
    TBitmap* pic = SkinPictureAt(FSD, e->PictureIndex);
    TRect src = e->SkinRect;
    const TRect active = e->ActiveSkinRect.IsEmpty() ? e->SkinRect : e->ActiveSkinRect;
    if (FButtonActive)
        src = FButtonDown ? (e->DownSkinRect.IsEmpty() ? active : e->DownSkinRect) : active;
    if (!pic || !RectInPicture(src, pic))
        return;
    TBitmap b(R.Width(), R.Height());
    // The nine-part image grows by the difference between the target rectangle and the entry's own
    // size.
    CreateSkinImage(EntryNinePart(*e, R.Width() - e->SkinRect.Width(), R.Height() - e->SkinRect.Height()), &b, pic, src,
                    R.Width(), R.Height());
    if (FImages && FButtonImageIndex >= 0 && FButtonImageIndex < FImages->Count())
        FImages->Draw(b.Canvas(), R.Width() / 2 - FImages->Width() / 2, R.Height() / 2 - FImages->Height() / 2,
                      FButtonImageIndex, Enabled());
    C->Draw(R.Left, R.Top, &b);
}

void TbsSkinCustomEdit::DrawFrameImage(TBitmap* B, bool Hot, bool Plain) {
    const int w = Width(), h = Height();
    B->SetSize(w, h);
    TCanvas* c = B->Canvas();
    const bool imageOnButton = FImages && FButtonImageIndex >= 0 && FButtonImageIndex < FImages->Count();
    auto drawButtonImage = [&] {
        if (FButtonMode && imageOnButton)
            FImages->Draw(c, FButtonRect.Left + FButtonRect.Width() / 2 - FImages->Width() / 2,
                          FButtonRect.Top + FButtonRect.Height() / 2 - FImages->Height() / 2, FButtonImageIndex,
                          Enabled());
    };
    if (!HasEntry()) {
        // The built-in frame stops at the button. For example, with w=120 and a button starting at
        // 100, a non-plain frame is 101 wide, one pixel into the button, and a plain one is 100
        // wide.
        const int a = FButtonMode ? w - FButtonRect.Left - (Plain ? 0 : 1) : 0;
        TRect r{0, 0, w - a, h};
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(r);
        r.Inflate(-1, -1);
        c->Brush()->SetColor(Plain ? clBtnFace : Color());
        c->FrameRect(r);
        r.Inflate(-1, -1);
        c->Brush()->SetColor(FDefaultColor);
        c->FillRect(r);
        if (FButtonMode) {
            const bool hot = FButtonActive && !Plain;
            DrawBuiltInPart(c, FButtonRect, hot && FButtonDown ? bisPressed : hot ? bisHot : bisIdle);
            drawButtonImage();
        }
        return;
    }
    // Hover or focus selects the active image unless the plain look is asked for.
    const TRect state = Hot && !Plain ? ActiveSkinRect : SkinRect;
    if (!Picture || !RectInPicture(state, Picture))
        return;
    if (FUseSkinFont) {
        // With the skin font, the frame is a three-part horizontal strip at the skin's own height,
        // and the bitmap is set back to the control's size if that differs.
        CreateHSkinImage(LOffset, ROffset, B, Picture, state, w, state.Height(), StretchEffect);
        if (B->Height() != h)
            B->SetSize(w, h);
        if (FButtonMode && !Plain) {
            TRect src{};
            // A disabled image takes priority over down, and down over hot. The idle state copies
            // nothing, leaving the button as drawn in the frame image.
            if (!Enabled() && !UnEnabledButtonRect.IsEmpty())
                src = UnEnabledButtonRect;
            else if (FButtonDown && FButtonActive)
                src = DownButtonRect;
            else if (FButtonActive)
                src = ActiveButtonRect;
            if (!src.IsEmpty() && RectInPicture(src, Picture))
                BitBlt(c->Handle(), FButtonRect.Left, FButtonRect.Top, src.Width(), src.Height(),
                       Picture->Canvas()->Handle(), src.Left, src.Top, SRCCOPY);
        }
        drawButtonImage();
    } else {
        // Without the skin font, the whole entry is stretched to any height, and the push button
        // comes from a separate button entry.
        CreateStretchImage(B, Picture, state, ClRect, true);
        if (FButtonMode)
            DrawResizeButton(c, FButtonRect);
    }
}

void TbsSkinCustomEdit::PaintNC(HDC DC, bool ExcludeEdit) {
    GetSkinData();
    CalcRects();
    TBitmap b(Width(), Height());
    DrawFrameImage(&b, FMouseIn || Focused(), false);
    const int saved = SaveDC(DC);
    // The text area is cut out so the frame paint never covers the client's own drawing.
    if (ExcludeEdit)
        ExcludeClipRect(DC, FEditRect.Left, FEditRect.Top, FEditRect.Right, FEditRect.Bottom);
    BitBlt(DC, 0, 0, Width(), Height(), b.Canvas()->Handle(), 0, 0, SRCCOPY);
    RestoreDC(DC, saved);
}

void TbsSkinCustomEdit::DrawEditBackground(HDC DC) {
    GetSkinData();
    CalcRects();
    int w = 0, h = 0;
    PaintSize(w, h);
    if (FEditRect.IsEmpty() || w <= 0 || h <= 0)
        return;
    // This override draws the text area's skin and the image buttons instead of the parent's
    // image.
    DrawTextAreaBackground(DC, w, h, FMouseIn || Focused());
    DrawButtonImages(DC);
}

void TbsSkinCustomEdit::DrawTextAreaBackground(HDC DC, int W, int H, bool Hot) {
    if (!HasEntry()) {
        TBitmap b(W, H);
        b.Canvas()->Brush()->SetColor(FDefaultColor);
        b.Canvas()->FillRect({0, 0, W, H});
        BitBlt(DC, 0, 0, W, H, b.Canvas()->Handle(), 0, 0, SRCCOPY);
        return;
    }
    if (!Picture)
        return;
    const TRect state = Hot ? ActiveSkinRect : SkinRect;
    // The source is the text area's part of the state image. For example, a state of (0,0,100,21)
    // with ClRect (3,3,97,18) gives (3,3,97,18).
    const TRect r{state.Left + ClRect.Left, state.Top + ClRect.Top, state.Left + ClRect.Right,
                  state.Top + ClRect.Bottom};
    if (!RectInPicture(r, Picture))
        return;
    TBitmap part;
    // The fixed edges are reduced by the part of each edge outside the text area, and never go
    // below 0.
    CreateHSkinImage(std::max(0, LOffset - ClRect.Left), std::max(0, ClRect.Right + ROffset - SkinRect.Width()), &part,
                     Picture, r, W, r.Height(), StretchEffect);
    // With the skin font, the strip is copied at its own height; otherwise it is stretched to the
    // client's height.
    if (FUseSkinFont)
        BitBlt(DC, 0, 0, part.Width(), part.Height(), part.Canvas()->Handle(), 0, 0, SRCCOPY);
    else
        StretchBlt(DC, 0, 0, W, H, part.Canvas()->Handle(), 0, 0, part.Width(), part.Height(), SRCCOPY);
}

void TbsSkinCustomEdit::DrawButtonImages(HDC DC) {
    if (!FImages)
        return;
    AdjustTextRect(false);
    const int n = FImages->Count();
    // An image is drawn only when its normal index is valid. Down wins over hot only while the
    // mouse is still over the button, and hot and down indexes out of range fall back to normal.
    auto draw = [&](const TbsCBButtonX& btn, int normal, int hot, int down) {
        if (normal < 0 || normal >= n)
            return;
        int index = normal;
        if (btn.Down && btn.MouseIn && down >= 0 && down < n)
            index = down;
        else if (btn.MouseIn && hot >= 0 && hot < n)
            index = hot;
        // The image is centred vertically but never drawn above the button's top.
        const int y = std::max(btn.R.Top, btn.R.Top + btn.R.Height() / 2 - FImages->Height() / 2);
        FImages->Draw(DC, btn.R.Left, y, index, Enabled());
    };
    draw(FLeftButton, FLeftImageIndex, LeftImageHotIndex, LeftImageDownIndex);
    draw(FRightButton, FRightImageIndex, RightImageHotIndex, RightImageDownIndex);
}

void TbsSkinCustomEdit::SelectTextFont(TCanvas* C, bool Disabled) {
    if (HasEntry() && FUseSkinFont) {
        C->Font()->SetName(FontName);
        C->Font()->SetHeight(FontHeight);
        C->Font()->SetStyle(FontStyle);
        C->Font()->SetColor(Disabled ? DisabledFontColor : FontColor);
    } else {
        C->Font()->Assign(FDefaultFont.get());
        if (Disabled)
            C->Font()->SetColor(HasEntry() ? DisabledFontColor : clGrayText);
    }
    // The charset always comes from the skin's setting, with the default font's charset as the
    // fallback.
    C->Font()->SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
}

bool TbsSkinCustomEdit::PaintOwnText(HDC DC) {
    // Only a disabled edit draws its own text, in the disabled colour. Returning true makes
    // DoPaint2 skip the window's own grey paint.
    if (Enabled())
        return false;
    TCanvas c;
    c.SetHandle(DC);
    SelectTextFont(&c, true);
    c.Brush()->SetStyle(bsClear);
    const std::wstring text = EditText();
    const TRect area{0, 0, FEditRect.Width(), FEditRect.Height()};
    const int tw = c.TextWidth(text);
    int x = area.Left + 2;
    // The x position follows the alignment: right-aligned text ends 1 pixel before the right edge,
    // and centred text is placed around the middle.
    if (FAlignment == taRightJustify)
        x = area.Right - tw - 1;
    else if (FAlignment == taCenter)
        x = area.Left + area.Width() / 2 - tw / 2;
    c.TextRect(area, x, 0, text);
    c.SetHandle(nullptr);
    return true;
}

void TbsSkinCustomEdit::PaintSkinTo(TCanvas* C, int X, int Y, const std::wstring& AText) {
    PaintLookTo(C, X, Y, AText, false);
}

void TbsSkinCustomEdit::PaintLookTo(TCanvas* C, int X, int Y, const std::wstring& AText, bool Hot) {
    GetSkinData();
    CalcRects();
    TBitmap b(Width(), Height());
    const bool savedActive = FButtonActive;
    // The button is drawn hot only when the look is hot; its state is restored after drawing, so
    // the live control is unaffected.
    FButtonActive = FButtonActive && Hot;
    DrawFrameImage(&b, Hot, !Hot);
    FButtonActive = savedActive;
    TCanvas* c = b.Canvas();
    if (HasEntry() && Picture && !FEditRect.IsEmpty()) {
        // The text area's background as the client paints it.
        HDC dc = c->Handle();
        const int saved = SaveDC(dc);
        SetViewportOrgEx(dc, FEditRect.Left, FEditRect.Top, nullptr);
        DrawTextAreaBackground(dc, FEditRect.Width(), FEditRect.Height(), Hot);
        RestoreDC(dc, saved);
    }
    SelectTextFont(c, !Enabled());
    if (Hot && Enabled() && HasEntry() && FUseSkinFont)
        c->Font()->SetColor(ActiveFontColor);
    c->Brush()->SetStyle(bsClear);
    TRect area = FEditRect;
    // The text area is narrowed by each shown image button plus 2 pixels, as AdjustTextRect does
    // for the window.
    if (FImages) {
        if (FLeftImageIndex >= 0)
            area.Left += FImages->Width() + 2;
        if (FRightImageIndex >= 0)
            area.Right -= FImages->Width() + 2;
    }
    const int tw = c->TextWidth(AText);
    int x = area.Left + 2;
    if (FAlignment == taRightJustify)
        x = area.Right - tw;
    else if (FAlignment == taCenter)
        x = area.Left + area.Width() / 2 - tw / 2 + 1;
    c->TextRect(area, x, area.Top, AText);
    C->Draw(X, Y, &b);
}

void TbsSkinCustomEdit::ApplyFontColor() {
    if (!HasEntry())
        return;
    // Only skinned edits change the font colour with focus or hover.
    Font()->SetColor(Focused() || FMouseIn ? ActiveFontColor : FontColor);
}

bool TbsSkinCustomEdit::CheckActivation() const {
    // Hover tracking is needed only when something looks different under the mouse: the push
    // button, image buttons, an active frame image or an active font colour.
    return FButtonMode || FImages || (HasEntry() && (FOwnActiveRect || FontColor != ActiveFontColor));
}

void TbsSkinCustomEdit::MouseEnter() {
    FMouseIn = true;
    // A focused edit already shows the active colour, so only an unfocused one changes on entry.
    if (!Focused() && HasEntry()) {
        Font()->SetColor(ActiveFontColor);
        AdjustTextRect(false);
        InvalidateNC();
    }
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (CheckActivation()) {
        // One timer is created per edit and restarted at each entry. It stops and calls MouseLeave
        // once the window under the cursor is no longer this edit.
        if (!FHoverTimer) {
            FHoverTimer = ControlSeam().NewTimer();
            FHoverTimer->OnTick = [this] {
                if (HandleAllocated() && ControlSeam().WindowUnderCursor() == Handle())
                    return;
                FHoverTimer->Stop();
                MouseLeave();
            };
        }
        FHoverTimer->Start(100);
    }
}

void TbsSkinCustomEdit::MouseLeave() {
    FMouseIn = false;
    if (!Focused() && HasEntry()) {
        Font()->SetColor(FontColor);
        AdjustTextRect(false);
        InvalidateNC();
    }
    // Leaving clears a press too, so a button pressed and dragged out does not stay pressed.
    if (FButtonDown || FButtonActive) {
        FButtonDown = false;
        FButtonActive = false;
        InvalidateNC();
    }
    if (FLeftButton.MouseIn || FRightButton.MouseIn) {
        FLeftButton.MouseIn = false;
        FRightButton.MouseIn = false;
        DoPaint();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TbsSkinCustomEdit::ChangeSkinData() {
    GetSkinData();
    // The face, character set and colour in one change of the font.
    ChangeFont(Font(), [this](TFont& f) {
        if (!HasEntry() || !FUseSkinFont) {
            f.Assign(FDefaultFont.get());
        } else {
            f.SetName(FontName);
            f.SetStyle(FontStyle);
            f.SetHeight(FontHeight);
        }
        f.SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
        if (!HasEntry())
            f.SetColor(FDefaultFont->Color());
        else
            f.SetColor(Focused() ? ActiveFontColor : FontColor);
    });
    if (!HasEntry()) {
        // The default width and height apply only to the built-in look. The width bypasses this
        // class's SetBounds so its height rule is not triggered.
        if (FDefaultWidth > 0)
            TbsCustomEdit::SetBounds(Left(), Top(), FDefaultWidth, Height());
        if (FDefaultHeight > 0)
            SetBounds(Left(), Top(), Width(), FDefaultHeight);
    } else if (FUseSkinFont) {
        TbsCustomEdit::SetBounds(Left(), Top(), Width(), SkinRect.Height());
    }
    // The window's style does not depend on the skin and the font reached it as it changed: only the skin's frame
    // is measured again, when its edges differ from those the client area was last given. Making the window anew
    // would lose caret, selection and undo, and cost a window per edit.
    if (HandleAllocated()) {
        // FClientInsets is saved by WMNCCalcSize; SWP_FRAMECHANGED makes the window ask for it
        // again only when the new frame's insets differ.
        if (FrameInsets(TRect{0, 0, Width(), Height()}) != FClientInsets)
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        AdjustTextRect(true);
    }
    // Without the skin font, the final height comes from the font and images set above.
    if (!HasEntry() || !FUseSkinFont)
        TbsCustomEdit::SetBounds(Left(), Top(), Width(), CalcEditHeight());
    InvalidateNC();
    if (FImages) {
        // The image buttons are laid out again in the possibly resized client.
        AdjustTextRect(true);
        Invalidate();
    }
}

void TbsSkinCustomEdit::SetDefaultFont(TFont* Value) {
    FDefaultFont->Assign(Value);
    GetSkinData();
    if (!HasEntry()) {
        // With no entry, the default font is the font in use, so it is copied in and the height is
        // recomputed.
        Font()->Assign(Value);
        SetBounds(Left(), Top(), Width(), Height());
    }
}

void TbsSkinCustomEdit::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    GetSkinData();
    if (!HasEntry())
        Invalidate();
}

void TbsSkinCustomEdit::SetDefaultWidth(int Value) {
    FDefaultWidth = Value;
    GetSkinData();
    if (!HasEntry() && Value > 0)
        SetBounds(Left(), Top(), Value, Height());
}

void TbsSkinCustomEdit::SetDefaultHeight(int Value) {
    FDefaultHeight = Value;
    GetSkinData();
    // With an entry, or without the skin font, the height follows CalcEditHeight rather than the
    // given value.
    if (!HasEntry() && Value > 0 && FUseSkinFont)
        SetBounds(Left(), Top(), Width(), Value);
    else
        SetBounds(Left(), Top(), Width(), CalcEditHeight());
}

void TbsSkinCustomEdit::SetButtonMode(bool Value) {
    FButtonMode = Value;
    // The window is recreated so WM_NCCALCSIZE runs again with or without room for the button.
    if (HandleAllocated())
        RecreateWnd();
    CalcRects();
}

void TbsSkinCustomEdit::SetAlignment(TAlignment Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TbsSkinCustomEdit::SetImages(TCustomImageList* Value) {
    if (FImages == Value)
        return;
    // Free notification moves with the list, so Notification clears FImages if the list is freed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    AdjustTextRect(true);
    GetSkinData();
    // Images can change the height unless the skin's own height is used.
    if (!(HasEntry() && FUseSkinFont))
        SetBounds(Left(), Top(), Width(), CalcEditHeight());
    Invalidate();
}

void TbsSkinCustomEdit::SetLeftImageIndex(int Value) {
    FLeftImageIndex = Value;
    AdjustTextRect(true);
    Invalidate();
}

void TbsSkinCustomEdit::SetRightImageIndex(int Value) {
    FRightImageIndex = Value;
    AdjustTextRect(true);
    Invalidate();
}

void TbsSkinCustomEdit::SetButtonImageIndex(int Value) {
    // A repeated value repaints nothing.
    if (FButtonImageIndex == Value)
        return;
    FButtonImageIndex = Value;
    InvalidateNC();
}

void TbsSkinCustomEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCCALCSIZE:
            WMNCCalcSize(Message);
            return;
        case WM_NCPAINT:
            WMNCPaint(Message);
            return;
        case CM_SENCPAINT:
            // CM_SENCPAINT with a DC paints the whole frame into it, text area included, and
            // answers with kSENCPaintResult. Without a DC, it goes to the base class.
            if (!Message.WParam)
                break;
            PaintNC(reinterpret_cast<HDC>(Message.WParam), false);
            Message.Result = kSENCPaintResult;
            return;
        case CM_BENCPAINT:
            // CM_BENCPAINT is handled only when LParam carries kBENCPaintKey. The text area is cut
            // out, and the key is returned as the result.
            if (Message.LParam != kBENCPaintKey)
                break;
            PaintNC(reinterpret_cast<HDC>(Message.WParam), true);
            Message.Result = kBENCPaintKey;
            return;
        case WM_NCHITTEST:
            if (WMNCHitTest(Message))
                return;
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (WMNCLButtonDown(Message.WParam))
                return;
            break;
        case WM_NCLBUTTONUP:
            if (WMNCLButtonUp(Message.WParam))
                return;
            break;
        case WM_NCMOUSEMOVE:
            if (WMNCMouseMove(Message.WParam))
                return;
            break;
        case WM_MOUSEMOVE:
            // A move inside the client means the mouse left the push button, which is in the
            // non-client area.
            if (FButtonActive) {
                FButtonActive = false;
                InvalidateNC();
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            WMFocusChange(Message);
            return;
        case WM_SIZE:
            TbsCustomEdit::WndProc(Message);
            AdjustTextRect(true);
            InvalidateNC();
            return;
        case WM_DESTROY:
            if (FHoverTimer)
                FHoverTimer->Stop();
            // The hover state is cleared with the window, so the next hit-test on a new window
            // starts tracking again.
            FMouseIn = false;
            break;
        case CM_ENABLEDCHANGED:
            TbsCustomEdit::WndProc(Message);
            Invalidate();
            InvalidateNC();
            return;
        case CM_FONTCHANGED:
            TbsCustomEdit::WndProc(Message);
            GetSkinData();
            // A font change while loading, or with the skin font, keeps the current height.
            if (!FUseSkinFont && !ComponentState().Contains(csLoading))
                TbsCustomEdit::SetBounds(Left(), Top(), Width(), CalcEditHeight());
            return;
        default:
            break;
    }
    TbsCustomEdit::WndProc(Message);
}

void TbsSkinCustomEdit::WMNCCalcSize(TMessage& Message) {
    GetSkinData();
    // A WPARAM of TRUE puts the proposed window rectangle in rgrc[0]; otherwise LParam is the
    // rectangle itself.
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    const TRect w{r->left, r->top, r->right, r->bottom};
    const TRect c = NCClientRect(Frame(), w, FButtonMode);
    *r = RECT{c.Left, c.Top, std::max(c.Left, c.Right), std::max(c.Top, c.Bottom)};
    // The insets are kept so ChangeSkinData can tell whether the frame's edges moved.
    FClientInsets = FrameInsets(w);
    Message.Result = 0;
}

void TbsSkinCustomEdit::WMNCPaint(TMessage& Message) {
    Message.Result = 0;
    // A frame change while the window or a parent is hidden (its creation, a held skin change) asks for a
    // paint nobody would see; showing the window paints its frame and text again.
    if (!IsWindowVisible(Handle()))
        return;
    {
        // The window DC is released before the client is repainted.
        const TWindowDC dc(Handle());
        PaintNC(dc, true);
    }
    // A pending client paint will draw the text area anyway; otherwise it is drawn now so the
    // frame and text match.
    if (!ClientPaintPending())
        DoPaint();
}

bool TbsSkinCustomEdit::WMNCHitTest(TMessage& Message) {
    // Hit-testing is the first sign of the mouse over the window, including its frame, so hover
    // starts here.
    if (!FMouseIn)
        MouseEnter();
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    ::ScreenToClient(Handle(), &p);
    const TPoint pt{p.x, p.y};
    // The image buttons, in the client, are tested before the push button. Zero leaves the message
    // to the default hit-test.
    LRESULT hit = FImages ? ImageButtonHit(pt) : 0;
    if (!hit && FButtonMode)
        hit = ButtonModeHit(pt);
    if (!hit)
        return false;
    Message.Result = hit;
    return true;
}

LRESULT TbsSkinCustomEdit::ImageButtonHit(const TPoint& P) {
    AdjustTextRect(false);
    const bool inLeft = FLeftImageIndex >= 0 && FLeftButton.R.Contains(P);
    const bool inRight = FRightImageIndex >= 0 && FRightButton.R.Contains(P);
    // Only a change in hover state forces a repaint.
    if (inLeft != FLeftButton.MouseIn || inRight != FRightButton.MouseIn) {
        FLeftButton.MouseIn = inLeft;
        FRightButton.MouseIn = inRight;
        Invalidate();
    }
    if (inLeft || inRight)
        return inLeft ? kHitLeftImage : kHitRightImage;
    return 0;
}

LRESULT TbsSkinCustomEdit::ButtonModeHit(const TPoint& P) {
    GetSkinData();
    CalcRects();
    // P is client-relative, while the rectangles are in window coordinates. It is shifted by
    // ClRect's origin, or by the built-in 2-pixel frame; for example, client (98,5) becomes window
    // (100,7).
    const TPoint w = HasEntry() ? TPoint{P.X + ClRect.Left, P.Y + ClRect.Top} : TPoint{P.X + 2, P.Y + 2};
    if (FButtonRect.Contains(w))
        return HTHSCROLL;
    if (!FEditRect.Contains(w))
        return HTVSCROLL;
    return 0;
}

bool TbsSkinCustomEdit::WMNCLButtonDown(WPARAM Hit) {
    if (Hit == kHitLeftImage || Hit == kHitRightImage) {
        (Hit == kHitLeftImage ? FLeftButton : FRightButton).Down = true;
        // Pressing an image button also focuses the edit.
        if (!Focused())
            SetFocus();
        Invalidate();
        return true;
    }
    if (Hit == HTHSCROLL) {
        FButtonDown = true;
        InvalidateNC();
        return true;
    }
    // The frame around the text answers as a scroll bar; it has none to track.
    return Hit == HTVSCROLL;
}

bool TbsSkinCustomEdit::WMNCLButtonUp(WPARAM Hit) {
    if (Hit == kHitLeftImage || Hit == kHitRightImage) {
        const bool left = Hit == kHitLeftImage;
        TbsCBButtonX& b = left ? FLeftButton : FRightButton;
        // A click fires only when the press began on the same button.
        if (b.Down) {
            b.Down = false;
            Invalidate();
            const TNotifyEvent& ev = left ? OnLeftButtonClick : OnRightButtonClick;
            if (ev)
                ev(this);
        }
        return true;
    }
    if (Hit == HTHSCROLL) {
        FButtonDown = false;
        InvalidateNC();
        // Releasing the push button focuses the edit before OnButtonClick runs, for example before
        // the date edit drops its calendar.
        if (!Focused())
            SetFocus();
        if (OnButtonClick)
            OnButtonClick(this);
        return true;
    }
    return Hit == HTVSCROLL;
}

bool TbsSkinCustomEdit::WMNCMouseMove(WPARAM Hit) {
    if (!FButtonMode)
        return false;
    // Only a move over the push button is consumed; other frame moves go on to the base class.
    const bool active = Hit == HTHSCROLL;
    if (active != FButtonActive) {
        FButtonActive = active;
        InvalidateNC();
        Invalidate();
    }
    return active;
}

void TbsSkinCustomEdit::WMFocusChange(TMessage& Message) {
    // The base class changes the focus first, so Focused() reports the new state for the frame,
    // font colour and image layout.
    TbsCustomEdit::WndProc(Message);
    GetSkinData();
    InvalidateNC();
    // While the mouse is over the edit, it keeps the hover colour MouseEnter gave it.
    if (!FMouseIn)
        ApplyFontColor();
    if (FImages)
        AdjustTextRect(true);
    Invalidate();
}
