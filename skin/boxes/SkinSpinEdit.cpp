/*
 * Builds a numeric spin box from an inner number edit and a pair of spin buttons drawn on the
 * frame. The value lives in FValue, clamped to FMinValue..FMaxValue. Text reaches it either from
 * the edit (EditChange) or from the window text (WM_SETTEXT into TextChanged), and SetValue writes
 * the formatted text back. StopCheck marks writes that must not be parsed again or raise OnChange,
 * and FromEdit marks text that came from the edit so it is not copied back into it. CalcLayout
 * places the buttons and the edit for both the skinned and the built-in look, and runs again after
 * every size, skin or font change.
 */
#include "skin/boxes/SkinSpinEdit.h"

#include <windowsx.h>

#include "classlib/SysUtils.h"
#include "skin/boxes/SpinValue.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/system/ControlSeam.h"

namespace {

// Sets a flag for the scope, restoring what it held before.
struct TFlagScope {
    // The flag is held by reference, so the scope must end before the object owning the flag does;
    // old is the value put back on exit.
    bool& f;
    bool old;
    TFlagScope(bool& flag, bool value) : f(flag), old(flag) { f = value; }
    ~TFlagScope() { f = old; }
};

}  // namespace

// Width and height are set before FEdit exists, which is why CalcLayout returns early on a null
// edit. The edit's up/down, focus and hover events are routed into this control, so hovering the
// edit counts as hovering the whole box.
TbsSkinSpinEdit::TbsSkinSpinEdit(TComponent* AOwner) : TbsSkinCustomControl(AOwner) {
    FSkinDataName = L"spinedit";
    SetControlStyle({csAcceptsControls, csCaptureMouse, csOpaque, csDoubleClicks});
    SetWidth(120);
    SetHeight(20);
    FEdit = new TbsSkinNumEdit(this);
    FEdit->SetParent(this);
    FEdit->Font()->Assign(FDefaultFont.get());
    FEdit->SetColor(FDefaultColor);
    FEdit->SetAutoSize(false);
    FEdit->SetVisible(true);
    FEdit->SetEditTransparent(false);
    // Typing in the edit goes through EditChange into the window text and from there into
    // TextChanged, which parses it.
    FEdit->OnChange = [this](TObject*) { EditChange(); };
    FEdit->OnUpClick = [this](TObject*) { StepUp(); };
    FEdit->OnDownClick = [this](TObject*) { StepDown(); };
    FEdit->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (OnEditKeyDown)
            OnEditKeyDown(this, Key, Shift);
    };
    FEdit->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (OnEditKeyUp)
            OnEditKeyUp(this, Key, Shift);
    };
    FEdit->OnKeyPress = [this](TObject*, wchar_t& Key) {
        if (OnEditKeyPress)
            OnEditKeyPress(this, Key);
    };
    FEdit->OnEnter = [this](TObject*) { EditEnter(); };
    FEdit->OnExit = [this](TObject*) { EditExit(); };
    FEdit->OnMouseEnter = [this](TObject*) { Perform(CM_MOUSEENTER); };
    FEdit->OnMouseLeave = [this](TObject*) { Perform(CM_MOUSELEAVE); };
    // Button 0 is the upper button and steps up, button 1 steps down; this runs both on release
    // and on timer repeats.
    FButtons.OnStep = [this](int I) { I == 0 ? StepUp() : StepDown(); };
    // Only the base control is repainted here, so a button state change does not invalidate the
    // inner edit.
    FButtons.OnRepaint = [this] { TbsSkinCustomControl::Invalidate(); };
    // This goes through WM_SETTEXT, so TextChanged copies "0" into the edit and parses it into
    // FValue.
    SetText(L"0");
    CalcLayout();
}

TbsSkinSpinEdit::~TbsSkinSpinEdit() = default;

void TbsSkinSpinEdit::BeforeDestruction() {
    // The inner edit goes with the owned components before this object: its handlers stop reaching here first.
    FEdit->OnChange = nullptr;
    FEdit->OnUpClick = nullptr;
    FEdit->OnDownClick = nullptr;
    FEdit->OnEnter = nullptr;
    FEdit->OnExit = nullptr;
    FEdit->OnMouseEnter = nullptr;
    FEdit->OnMouseLeave = nullptr;
    TbsSkinCustomControl::BeforeDestruction();
}

// ---- Value ----------------------------------------------------------------------------------------------------------
std::wstring TbsSkinSpinEdit::Formatted(double V) const {
    // Uses the current decimal separator, so text formatted here parses back in IsNumText and
    // TextChanged under the same setting.
    return FormatSpinValue(V, FValueType == vtFloat, FDecimal, FormatSettings.DecimalSeparator);
}

bool TbsSkinSpinEdit::IsNumText(const std::wstring& AText) const {
    return IsSpinNumText(AText, FValueType == vtFloat, FormatSettings.DecimalSeparator);
}

// Outside a text check, the formatted text is written under StopCheck so TextChanged does not
// parse it again, and OnChange always fires, even when the clamped value did not move (stepping up
// at the maximum still raises it). Inside a check, only the display is updated.
void TbsSkinSpinEdit::SetValue(double AValue) {
    FValue = SpinCheckValue(AValue, FMinValue, FMaxValue);
    const std::wstring text = Formatted(FValue);
    if (StopCheck) {
        // Inside a text check: the edit shows the text, nothing fires.
        ShowInEdit(text);
    } else {
        {
            TFlagScope stop(StopCheck, true);
            SetText(text);
        }
        Change();
    }
    // This clears the flag even for callers holding a TFlagScope on it; their scope puts the
    // earlier value back when it ends.
    StopCheck = false;
}

// Same clamping and text as SetValue, but OnChange is never raised; StopCheck stays set while the
// text goes in, so nothing is parsed again.
void TbsSkinSpinEdit::SimpleSetValue(double AValue) {
    FValue = SpinCheckValue(AValue, FMinValue, FMaxValue);
    TFlagScope stop(StopCheck, true);
    SetText(Formatted(FValue));
}

// The inner edit shows Text and the window's text follows it unparsed (setting a multi-line edit's text reports no
// change of its own).
void TbsSkinSpinEdit::ShowInEdit(const std::wstring& Text) {
    TFlagScope stop(StopCheck, true);
    if (FEdit->Text() != Text)
        FEdit->SetText(Text);
    if (TControl::Text() != Text) {
        // FromEdit keeps TextChanged from writing the same text back into the edit.
        TFlagScope from(FromEdit, true);
        Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    }
}

void TbsSkinSpinEdit::ShowValueText() {
    ShowInEdit(Formatted(FValue));
}

// StopCheck is held during the handler, so a SetValue called from inside OnChange only updates the
// display and cannot raise OnChange again.
void TbsSkinSpinEdit::Change() {
    TFlagScope stop(StopCheck, true);
    if (OnChange)
        OnChange(this);
}

// Only a value below the new minimum is moved, and that move raises OnChange; the new minimum is
// not checked against FMaxValue.
void TbsSkinSpinEdit::SetMinValue(double Value) {
    FMinValue = Value;
    if (FValue < FMinValue)
        SetValue(FMinValue);
}

void TbsSkinSpinEdit::SetMaxValue(double Value) {
    FMaxValue = Value;
    if (FValue > FMaxValue)
        SetValue(FMaxValue);
}

void TbsSkinSpinEdit::SetValueType(TbsValueType Value) {
    FValueType = Value;
    if (FValueType == vtInteger)
        FIncrement = SpinIntegerIncrement(FIncrement);
    FEdit->Float = FValueType == vtFloat;
}

bool TbsSkinSpinEdit::EditorEnabled() const {
    return FEdit->EditorEnabled;
}

void TbsSkinSpinEdit::SetEditorEnabled(bool Value) {
    FEdit->EditorEnabled = Value;
}

int TbsSkinSpinEdit::MaxLength() const {
    return FEdit->MaxLength();
}

void TbsSkinSpinEdit::SetMaxLength(int Value) {
    FEdit->SetMaxLength(Value);
}

// The button event fires after the value is set and OnChange has fired, even when clamping left
// the value unchanged.
void TbsSkinSpinEdit::StepUp() {
    SetValue(FValue + FIncrement);
    if (OnUpButtonClick)
        OnUpButtonClick(this);
}

void TbsSkinSpinEdit::StepDown() {
    SetValue(FValue - FIncrement);
    if (OnDownButtonClick)
        OnDownButtonClick(this);
}

// The inner edit's text becomes the control's text (not copied back).
void TbsSkinSpinEdit::EditChange() {
    // While FromEdit is set, TextChanged leaves the edit alone; the WM_SETTEXT path stores the
    // window text first and then parses it.
    TFlagScope from(FromEdit, true);
    const std::wstring t = FEdit->Text();
    if (Text() != t) {
        Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    } else if (!StopCheck) {
        TextChanged();  // the same text again still counts as typed
    }
}

// Runs after each window-text change. Text set from outside is first mirrored into the edit under
// StopCheck. Then, unless a check is already running, the edit's text is parsed against the range.
// A different parsed value is stored and raises OnChange once. When the parse asks for a rewrite,
// the formatted value is shown without a second OnChange, because SetValue sees StopCheck and
// takes its display-only path.
void TbsSkinSpinEdit::TextChanged() {
    if (!FromEdit) {
        const std::wstring t = Text();
        if (FEdit->Text() != t) {
            TFlagScope stop(StopCheck, true);
            FEdit->SetText(t);
        }
    }
    // Writes made by SetValue, ShowInEdit or Change stop here, so formatted text is never parsed
    // back.
    if (StopCheck)
        return;
    const std::wstring typed = FEdit->Text();
    const TbsSpinTyped r =
        SpinTextToValue(typed, FValueType == vtFloat, FormatSettings.DecimalSeparator, FMinValue, FMaxValue);
    if (!r.Number)
        return;  // the text stays as typed; leaving the edit shows the value again
    if (r.Value != FValue) {
        FValue = r.Value;
        Change();
    }
    if (r.Rewrite) {
        TFlagScope stop(StopCheck, true);
        SetValue(r.Value);
    }
}

// ---- Focus, hover and enabled colours ---------------------------------------------------------------------------
void TbsSkinSpinEdit::EditEnter() {
    if (OnEditEnter)
        OnEditEnter(this);
    FEditFocused = true;
    if (HasActivePicture())
        Invalidate();
    UpdateFontColor();
}

// Leaving the edit replaces whatever was typed with the formatted current value, so a partial or
// non-numeric entry is dropped.
void TbsSkinSpinEdit::EditExit() {
    if (OnEditExit)
        OnEditExit(this);
    FEditFocused = false;
    if (HasActivePicture())
        Invalidate();
    UpdateFontColor();
    ShowValueText();
}

// Without the skin look, the default font's colour is used, or grey when disabled. With it, the
// active colour is used on the hot look only when it differs from FontColor. The font is touched
// only when the colour actually changes.
void TbsSkinSpinEdit::UpdateFontColor() {
    TColor c;
    if (!SkinLookAvailable())
        c = Enabled() ? FDefaultFont->Color() : clGrayText;
    else if (!Enabled())
        c = DisabledFontColor;
    else
        c = HotLook() && ActiveFontColor != FontColor ? ActiveFontColor : FontColor;
    if (FEdit->Font()->Color() != c)
        FEdit->Font()->SetColor(c);
}

// FMouseIn is recorded even while the edit has focus, but nothing is repainted or recoloured then.
void TbsSkinSpinEdit::SetActiveLook(bool Hot) {
    if (FMouseIn == Hot)
        return;
    FMouseIn = Hot;
    if (FEditFocused)
        return;
    if (HasActivePicture())
        Invalidate();
    UpdateFontColor();
}

// ---- Skin and layout ------------------------------------------------------------------------------------------------
void TbsSkinSpinEdit::GetSkinData() {
    TbsSkinCustomControl::GetSkinData();
    auto* e = dynamic_cast<TbsDataSkinSpinEditControl*>(Entry());
    FSpinEntry = e != nullptr;
    if (!e)
        return;
    ActiveSkinRect = e->ActiveSkinRect;
    FontName = e->FontName;
    FontStyle = ToFontStyles(e->FontStyle);
    FontHeight = e->FontHeight;
    FontColor = static_cast<TColor>(e->FontColor);
    ActiveFontColor = static_cast<TColor>(e->ActiveFontColor);
    DisabledFontColor = static_cast<TColor>(e->DisabledFontColor);
    UpButtonRect = e->UpButtonRect;
    ActiveUpButtonRect = e->ActiveUpButtonRect;
    DownUpButtonRect = e->DownUpButtonRect;
    DownButtonRect = e->DownButtonRect;
    ActiveDownButtonRect = e->ActiveDownButtonRect;
    DownDownButtonRect = e->DownDownButtonRect;
    FillIfEmpty(DownUpButtonRect, ActiveUpButtonRect);
    FillIfEmpty(DownDownButtonRect, ActiveDownButtonRect);
    // LOffset and ROffset are the fixed left and right widths of the skin picture. With a skin
    // rect 100 wide and RTPoint.X at 90, ROffset is 10.
    LOffset = e->LTPoint.X;
    ROffset = e->SkinRect.Width() - e->RTPoint.X;
}

bool TbsSkinSpinEdit::SkinLookAvailable() const {
    return TbsSkinCustomControl::SkinLookAvailable() && FSpinEntry && Picture;
}

// The edit is exactly one text line high in its current font, so a font change must be followed by
// CalcLayout.
int TbsSkinSpinEdit::EditHeight() {
    return FEdit->Font()->TextMetrics().tmHeight;
}

void TbsSkinSpinEdit::CalcLayout() {
    if (!FEdit)
        return;  // the constructor sizes the control before it makes the edit
    TbsSpinButton* b = FButtons.Buttons;
    const int w = Width(), h = Height();
    TRect area{0, 0, w, h};
    // Built-in look: a 15-pixel button column 2 pixels in from the right, split at mid-height. For
    // a 120x20 control the buttons are {103,2,118,10} and {103,10,118,18}, and the edit is 101
    // wide from x = 2.
    int left = 2, width = w - 19;
    if (!SkinLookAvailable()) {
        b[0].R = {w - 17, 2, w - 2, h / 2};
        b[1].R = {w - 17, h / 2, w - 2, h - 2};
    } else {
        // d is how much wider the control is than the skin picture. Buttons to the right of the
        // right corner point are anchored to the right edge and move by d.
        const int d = w - G.SkinRect.Width();
        TRect up = UpButtonRect, down = DownButtonRect;
        if (up.Left > G.RTPt.X)
            up.Offset(d, 0);
        if (down.Left > G.RTPt.X)
            down.Offset(d, 0);
        area = G.ClRect;
        area.Right += d;
        if (!FUseSkinSize) {
            const int e = h - G.SkinRect.Height();
            area.Bottom += e;
            // Stacked buttons are merged into one column grown by the extra height, then split
            // again at its middle. For example, up {80,3,95,10} and down {80,10,95,17} with 10
            // extra pixels become {80,3,95,15} and {80,15,95,27}. Side-by-side buttons both just
            // grow downwards.
            if (down.Bottom >= up.Bottom) {
                const TRect t{up.Left, up.Top, down.Right, down.Bottom + e};
                const int m = (t.Top + t.Bottom) / 2;
                up = {t.Left, t.Top, t.Right, m};
                down = {t.Left, m, t.Right, t.Bottom};
            } else {
                up.Bottom += e;
                down.Bottom += e;
            }
        }
        b[0].R = up;
        b[1].R = down;
        left = area.Left;
        width = area.Width();
    }
    const int eh = EditHeight();
    // The edit is centred vertically in the client area; a negative width from a narrow control is
    // clamped to 0.
    const int top = area.Top + area.Height() / 2 - eh / 2;
    FEdit->SetBounds(left, top, width < 0 ? 0 : width, eh);
}

// Without the skin size, the control keeps whatever size it is given and gets no skin region.
void TbsSkinSpinEdit::CalcSize(int& W, int& H) {
    if (FUseSkinSize)
        TbsSkinCustomControl::CalcSize(W, H);
}

void TbsSkinSpinEdit::SetControlRegion() {
    if (FUseSkinSize)
        TbsSkinCustomControl::SetControlRegion();
}

// There are three font sources: the default font when not skinned, the skin's font when
// FUseSkinFont is set, and otherwise the default font in the skin's colour. The charset comes from
// SkinFontCharset in all three cases.
void TbsSkinSpinEdit::ApplyEditFont() {
    ChangeFont(FEdit->Font(), [this](TFont& f) {
        if (!SkinLookAvailable()) {
            f.Assign(FDefaultFont.get());
        } else if (FUseSkinFont) {
            f.SetName(FontName);
            f.SetHeight(FontHeight);
            f.SetStyle(FontStyle);
            f.SetColor(FontColor);
        } else {
            f.Assign(FDefaultFont.get());
            f.SetColor(FontColor);
        }
        f.SetCharset(SkinFontCharset(FSD, FDefaultFont->Charset()));
    });
}

// Order matters here. The font must be set before CalcLayout, which sizes the edit from its text
// height, and the height is snapped to the skin picture before the layout runs. With the skin look
// the edit is transparent and the frame image shows through it; without it the edit gets
// FDefaultColor.
void TbsSkinSpinEdit::ChangeSkinData() {
    TbsSkinCustomControl::ChangeSkinData();
    ApplyEditFont();
    const bool transparent = SkinLookAvailable();
    if (FEdit->EditTransparent() != transparent)
        FEdit->SetEditTransparent(transparent);
    if (!transparent)
        FEdit->SetColor(FDefaultColor);
    if (SkinLookAvailable() && FUseSkinSize && Height() != G.SkinRect.Height())
        SetHeight(G.SkinRect.Height());
    CalcLayout();
    UpdateFontColor();
    Invalidate();
}

// A skin font is left alone. Otherwise the default font is copied in, but under the skin look the
// current skin colour is kept, since Assign would overwrite it.
void TbsSkinSpinEdit::DefaultFontChange() {
    if (SkinLookAvailable() && FUseSkinFont)
        return;
    const TColor c = FEdit->Font()->Color();
    FEdit->Font()->Assign(FDefaultFont.get());
    if (SkinLookAvailable())
        FEdit->Font()->SetColor(c);
    CalcLayout();
}

void TbsSkinSpinEdit::SetUseSkinSize(bool Value) {
    FUseSkinSize = Value;
    // When FIndex is not -1, the whole skin data is applied again, which also snaps the height;
    // otherwise only the layout changes.
    if (FIndex != -1)
        ChangeSkinData();
    else
        CalcLayout();
}

void TbsSkinSpinEdit::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    // The skin data is refreshed first so SkinLookAvailable reflects the current entry. Under the
    // skin look the colour is stored but not shown.
    GetSkinData();
    if (!SkinLookAvailable()) {
        FEdit->SetColor(Value);
        Invalidate();
    }
}

// ---- Painting -------------------------------------------------------------------------------------------------------
void TbsSkinSpinEdit::Invalidate() {
    // The edit is transparent under the skin look, so it has to repaint together with the frame
    // behind it.
    TbsSkinCustomControl::Invalidate();
    if (SkinLookAvailable() && FEdit && FEdit->HandleAllocated())
        FEdit->Invalidate();
}

void TbsSkinSpinEdit::CreateControlDefaultImage(TBitmap* B) {
    CalcLayout();
    TCanvas* c = B->Canvas();
    const TRect r{0, 0, B->Width(), B->Height()};
    // The inside around the inner edit takes its colour.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FDefaultColor);
    c->FillRect(r);
    Frm3D(c, r, clBtnShadow, clBtnShadow);
    // Arrows are black, and a button frame is drawn only while the button is hovered (NormalFrame
    // is false).
    for (int i = 0; i < 2; ++i)
        DrawDefaultSpinButton(c, FButtons.Buttons[i].R, FButtons.Buttons[i], i == 0 ? kArrowUp : kArrowDown,
                              clBlack, false);
}

void TbsSkinSpinEdit::CreateControlSkinImage(TBitmap* B) {
    CalcLayout();
    const int w = Width(), h = Height();
    // The active picture is used only if it is set and lies inside the picture; otherwise the
    // normal one is drawn, even when hot.
    const bool hot = HotLook() && !ActiveSkinRect.IsEmpty() && RectInPicture(ActiveSkinRect, Picture);
    // Free size: the chosen picture is copied out and stretched to the control using the client
    // rect inset by 2 and 1 pixels. The buttons come from the first of the edit, combo or resize
    // button entries that the skin has.
    if (!FUseSkinSize) {
        const TRect src = hot ? ActiveSkinRect : G.SkinRect;
        B->SetSize(w, h);
        if (RectInPicture(src, Picture)) {
            const TRect cl{G.ClRect.Left + 2, G.ClRect.Top + 1, G.ClRect.Right - 2, G.ClRect.Bottom - 1};
            TBitmap part(src.Width(), src.Height());
            part.Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, Picture->Canvas(), src);
            CreateStretchImage(B, &part, {0, 0, src.Width(), src.Height()}, cl, true);
        }
        for (int i = 0; i < 2; ++i)
            DrawSkinEntrySpinButton(B->Canvas(), FSD, {L"editbutton", L"combobutton", L"resizebutton"},
                                    FButtons.Buttons[i].R, FButtons.Buttons[i], i == 0 ? kArrowUp : kArrowDown,
                                    Enabled());
        return;
    }
    // Skin size: the hot picture is stretched horizontally around LOffset and ROffset. The
    // buttons' state pictures are then laid over either frame.
    if (hot) {
        B->SetSize(w, h);
        CreateHSkinImage(LOffset, ROffset, B, Picture, ActiveSkinRect, w, h, G.StretchEffect);
    } else {
        TbsSkinCustomControl::CreateControlSkinImage(B);
    }
    DrawButtons(B->Canvas());
}

void TbsSkinSpinEdit::DrawButtons(TCanvas* C) {
    DrawSpinStatePictures(C, Picture, FButtons, {ActiveUpButtonRect, ActiveDownButtonRect},
                          {DownUpButtonRect, DownDownButtonRect});
}

// Renders the whole control into an off-screen bitmap, with AText in place of the edit's content,
// and draws it at X,Y on C; a zero-sized control draws nothing. The text sits in the edit's
// rectangle, inset 2 pixels on each side, in the edit's font and colour.
void TbsSkinSpinEdit::PaintSkinTo(TCanvas* C, int X, int Y, const std::wstring& AText) {
    const int w = Width(), h = Height();
    if (w < 1 || h < 1)
        return;
    GetSkinData();
    TBitmap b(w, h);
    if (SkinLookAvailable())
        CreateControlSkinImage(&b);
    else
        CreateControlDefaultImage(&b);
    TCanvas* c = b.Canvas();
    c->Font()->Assign(FEdit->Font());
    c->Brush()->SetStyle(bsClear);
    RECT r{FEdit->Left() + 2, FEdit->Top(), FEdit->Left() + FEdit->Width() - 2, FEdit->Top() + FEdit->Height()};
    HDC dc = c->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FEdit->Font()->Color())));
    DrawTextW(dc, AText.c_str(), static_cast<int>(AText.size()), &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
    C->Draw(X, Y, &b);
}

void TbsSkinSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TbsSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    CalcLayout();
}

// ---- Mouse and messages ---------------------------------------------------------------------------------------------
void TbsSkinSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseDown(Button, Shift, X, Y);
    FButtons.MouseDown({X, Y});
}

void TbsSkinSpinEdit::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
    FButtons.MouseMove({X, Y});
}

void TbsSkinSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseUp(Button, Shift, X, Y);
    FButtons.MouseUp({X, Y});
}

void TbsSkinSpinEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_SETTEXT:
            // The base stores the text first, so TextChanged reads the new value.
            TbsSkinCustomControl::WndProc(Message);
            TextChanged();
            return;
        case CM_TEXTCHANGED:
            return;  // WM_SETTEXT did the work
        case WM_SIZE:
            TbsSkinCustomControl::WndProc(Message);
            CalcLayout();
            return;
        case WM_ERASEBKGND:
            // An erase that carries a DC and does not come from WM_PAINT paints the whole control
            // into that DC and reports the background as erased.
            if (!FromWMPaint && Message.WParam) {
                PaintTo(reinterpret_cast<HDC>(Message.WParam), 0, 0);
                Message.Result = 1;
                return;
            }
            break;
        case CM_FOCUSCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            // Focus given to the box moves on to the inner edit.
            if (reinterpret_cast<TWinControl*>(Message.LParam) == this && FEdit->CanFocus())
                FEdit->SetFocus();
            return;
        case WM_SETFOCUS:
            TbsSkinCustomControl::WndProc(Message);
            if (FEdit->HandleAllocated())
                ::SetFocus(FEdit->Handle());
            return;
        case CM_ENABLEDCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            FEdit->SetEnabled(Enabled());
            UpdateFontColor();
            Invalidate();
            return;
        case CM_MOUSEENTER:
            TbsSkinCustomControl::WndProc(Message);
            FButtons.MouseEnter();
            SetActiveLook(true);
            return;
        // The edit forwards its own hover as CM_MOUSEENTER and CM_MOUSELEAVE, so leaving the frame
        // into the edit keeps the hot look.
        case CM_MOUSELEAVE: {
            TbsSkinCustomControl::WndProc(Message);
            FButtons.MouseLeave();
            const bool overEdit = FEdit->HandleAllocated() && ControlSeam().WindowUnderCursor() == FEdit->Handle();
            if (!overEdit)
                SetActiveLook(false);
            return;
        }
        case WM_CANCELMODE:
            // A hold ends without a step when the mouse is taken away; the message still reaches
            // the base.
            if (FButtons.CaptureButton != -1) {
                FButtons.Cancel();
                TbsSkinCustomControl::Invalidate();
            }
            break;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}
