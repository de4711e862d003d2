/*
 * Implements a skinned combo box whose drop-down is a separate popup list window owned by the
 * combo. In fixed style the combo paints the selected item itself. In edit style it hosts a child
 * TbsCustomEdit and hooks that edit's window procedure to drive arrow-key navigation, autocomplete
 * and closing of the list. The selection lives in the popup list's ItemIndex: SetItemIndex copies
 * the chosen item into the control's text, and CM_TEXTCHANGED then carries that text to the editor
 * and raises OnChange. The FDrop callbacks let the generic drop-down helper find the list window
 * and move or track the selection. Painting chooses between a skin picture at its own size, a
 * stretched skin, a tool-button look and a built-in look.
 */
#include "skin/boxes/SkinComboBox.h"

#include <algorithm>

#include "skin/boxes/ComboPainting.h"
#include "skin/boxes/ListBoxGeometry.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/PopupFade.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/ControlSeam.h"
#include "skin/system/SystemFunctions.h"


// ---- TbsPopupListBox ------------------------------------------------------------------------------------------------
TbsPopupListBox::TbsPopupListBox(TComponent* AOwner) : TbsSkinListBox(AOwner) {
    SetControlStyle(ControlStyle() + csAcceptsControls + csReplicatable);
    // The list starts hidden; it becomes visible only through Show.
    SetVisible(false);
}

void TbsPopupListBox::CreateParams(TCreateParams& Params) {
    TbsSkinListBox::CreateParams(Params);
    // Owned by the form that holds the combo box, so it stays above it and goes with it.
    PopupWindowParams(Params, Owner());
}

void TbsPopupListBox::WndProc(TMessage& Message) {
    // Messages the combo-popup helper consumes for the owning combo box stop here; all others
    // reach the ordinary list box.
    if (ComboPopupMessage<TbsSkinCustomComboBox>(Message, this))
        return;
    TbsSkinListBox::WndProc(Message);
}

// Origin is in screen coordinates, as DropDown computes it. The alpha setup runs before the window
// is shown, and the fade runs only when FAlpha.Apply reports that it set one up.
void TbsPopupListBox::Show(TPoint Origin) {
    auto* combo = dynamic_cast<TbsSkinCustomComboBox*>(Owner());
    HWND wnd = Handle();
    const bool fade =
        combo && FAlpha.Apply(wnd, combo->AlphaBlend(), combo->AlphaBlendValue(), combo->AlphaBlendAnimation());
    SetBounds(Origin.X, Origin.Y, Width(), Height());
    // The inner list and the bar follow the size the owner gave before the window showed.
    CalcRects();
    UpDateScrollBar();
    // SWP_NOSIZE keeps the size set earlier through SetBounds and the row count. SWP_NOACTIVATE
    // leaves focus in the combo or its editor, so the keyboard keeps driving the list while it is
    // open.
    SetWindowPos(wnd, HWND_TOP, Origin.X, Origin.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    SetVisible(true);
    if (fade)
        FadeInPopup(wnd, combo->AlphaBlendValue());
}

void TbsPopupListBox::Hide() {
    // Only an existing window is hidden at the Windows level; SetVisible keeps the VCL flag in
    // step in both cases.
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    SetVisible(false);
}

// ---- TbsSkinCustomComboBox ------------------------------------------------------------------------------------------
TbsSkinCustomComboBox::TbsSkinCustomComboBox(TComponent* AOwner) : TbsComboControl(AOwner, 20, true, true) {
    // The popup is owned by the combo, so the combo's Notification and teardown also cover it.
    FListBox = new TbsPopupListBox(this);
    FListBox->ListBox->SetTabStop(false);
    // Pointer movement over the open list moves the highlighted row.
    FListBox->OnListBoxMouseMove = [this](TObject*, TShiftState, int X, int Y) { ListBoxMouseMove(X, Y); };
    HookList(FListBox->ListBox);
    FListBox->OnCheckButtonClick = [this](TObject*) { CloseUp(true); };
    // Returns null once FListBox has been cleared, so the helper never reaches a list that is
    // gone.
    FDrop.ListWindow = [this]() -> TWinControl* { return FListBox ? FListBox->ListBox : nullptr; };
    FDrop.ListHasBar = [this] { return FListBox->ScrollBar != nullptr; };
    // The drag selects by the row under the pointer, whatever its column.
    FDrop.TrackAt = [this](TShiftState, TPoint P) { ListBoxMouseMove(1, P.Y); };
    FDrop.ScrollStep = [this](int Mode) { TimerTick(Mode); };
    // Any action other than line up, line down or page up is treated as page down. Each branch
    // passes true, so the text and events follow the move.
    FDrop.Move = [this](TbsComboKeyAction Move) {
        if (Move == ckLineUp)
            EditUp1(true);
        else if (Move == ckLineDown)
            EditDown1(true);
        else if (Move == ckPageUp)
            EditPageUp1(true);
        else
            EditPageDown1(true);
    };
    CalcRects();
}

TbsSkinCustomComboBox::~TbsSkinCustomComboBox() = default;

// The editor and list handlers capture this. They are cleared before the base class tears down the
// children, so events raised during that teardown do not reach a half-destroyed combo.
void TbsSkinCustomComboBox::BeforeDestruction() {
    if (FListBox) {
        FListBox->OnListBoxMouseMove = nullptr;
        FListBox->OnCheckButtonClick = nullptr;
    }
    if (FEdit) {
        FEdit->OnChange = nullptr;
        FEdit->OnEditCancelMode = nullptr;
        FEdit->OnKeyDown = nullptr;
        FEdit->OnKeyUp = nullptr;
        FEdit->OnKeyPress = nullptr;
    }
    TbsComboControl::BeforeDestruction();
}

void TbsSkinCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TbsComboControl::Notification(AComponent, Operation);
    // When the editor is freed through its owner, FEdit becomes null, and every later FEdit check
    // then skips it.
    if (Operation == opRemove && AComponent == FEdit)
        FEdit = nullptr;
}

// ---- properties -----------------------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::SetItems(TStrings* Value) {
    FListBox->SetItems(Value);
}

// The index is read back from the list after it is set, and text is copied only for a read-back
// index inside Items. For example, SetItemIndex(-1) leaves the text unchanged. OnClick and Change
// fire on every call, even when the index did not change.
void TbsSkinCustomComboBox::SetItemIndex(int Value) {
    FListBox->SetItemIndex(Value);
    const int i = FListBox->ItemIndex();
    if (Items()->Count() > 0 && i >= 0 && i < Items()->Count())
        SetText(Items()->Get(i));
    FOldItemIndex = FListBox->ItemIndex();
    if (!FEdit)
        Invalidate();
    if (OnClick)
        OnClick(this);
    Change();
}

void TbsSkinCustomComboBox::SetStyle(TbsSkinCustomComboBoxStyle Value) {
    // Fixed style goes with having no editor. The early return happens only when the style already
    // matches and the editor's presence agrees with it.
    if (FStyle == Value && (Value == bscbFixedStyle) == (FEdit == nullptr))
        return;
    FStyle = Value;
    if (Value == bscbEditStyle) {
        if (!FEdit) {
            ShowEditor();
            // The tab stop moves to the editor so Tab lands in the edit field; HideEditor hands it
            // back.
            FEdit->SetTabStop(TabStop());
            SetTabStop(false);
            FEdit->SetText(Text());
            if (Focused())
                FEdit->SetFocus();
        }
    } else if (FEdit) {
        HideEditor();
    }
    CalcRects();
    AdjustEditPos();
    Invalidate();
}

void TbsSkinCustomComboBox::SetDropDownCount(int Value) {
    // Zero and negative counts are ignored, so the list always shows at least one row.
    if (Value > 0)
        FDropDownCount = Value;
}

void TbsSkinCustomComboBox::SetToolButtonStyle(bool Value) {
    FToolButtonStyle = Value;
    if (Value) {
        // The tool-button look forces fixed style, which removes any editor, and turns off skin
        // sizing.
        SetStyle(bscbFixedStyle);
        FUseSkinSize = false;
    }
    Invalidate();
}

void TbsSkinCustomComboBox::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (FEdit)
        FEdit->SetCharCase(Value);
}

void TbsSkinCustomComboBox::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    // The colour is pushed to the control and editor only while FIndex is -1; otherwise only the
    // stored value changes.
    if (FIndex == -1) {
        Invalidate();
        if (FEdit)
            FEdit->SetColor(Value);
    }
}

void TbsSkinCustomComboBox::SetImages(TCustomImageList* Value) {
    FListBox->SetImages(Value);
    Invalidate();
}

void TbsSkinCustomComboBox::SetImageIndex(int Value) {
    FListBox->SetImageIndex(Value);
    Invalidate();
}

void TbsSkinCustomComboBox::SetOnListBoxDrawItem(TbsDrawSkinItemEvent Value) {
    FOnListBoxDrawItem = Value;
    // The field is assigned before the move, because moving empties Value.
    FListBox->OnDrawItem = std::move(Value);
}

int TbsSkinCustomComboBox::SelStart() {
    return FEdit ? FEdit->SelStart() : 0;
}

void TbsSkinCustomComboBox::SetSelStart(int Value) {
    if (FEdit)
        FEdit->SetSelStart(Value);
}

int TbsSkinCustomComboBox::SelLength() {
    return FEdit ? FEdit->SelLength() : 0;
}

void TbsSkinCustomComboBox::SetSelLength(int Value) {
    if (FEdit)
        FEdit->SetSelLength(Value);
}

void TbsSkinCustomComboBox::Invalidate() {
    TbsSkinCustomControl::Invalidate();
    // The editor is repainted along with the combo only when FIndex is not -1.
    if (FEdit && FIndex != -1)
        FEdit->Invalidate();
}

// ---- skin data and geometry -----------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::AdjustEditPos() {
    if (!FEdit)
        return;
    // The editor font's text height is measured on a 1×1 bitmap with "Wq", which covers ascenders
    // and descenders. An edit of that height is then centred in the item rectangle. For example,
    // an item rect 20 high and a text height of 14 give top = R.Top + 3.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(FEdit->Font());
    const int h = measure.Canvas()->TextHeight(L"Wq");
    const int top = CBItem.R.Top + (CBItem.R.Height() - h) / 2;
    FEdit->SetBounds(CBItem.R.Left, top, CBItem.R.Width(), h);
}

TColor TbsSkinCustomComboBox::GetDisabledFontColor() {
    // The skin's "edit" disabled colour is used only when it differs from that entry's normal
    // colour; otherwise clGrayText keeps disabled text distinguishable.
    auto* e = dynamic_cast<TbsDataSkinEditControl*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, L"edit")));
    if (e && e->DisabledFontColor != e->FontColor)
        return static_cast<TColor>(e->DisabledFontColor);
    return clGrayText;
}

void TbsSkinCustomComboBox::ApplyEditFont() {
    if (!FEdit)
        return;
    // The steps run in this order: the base font comes from the skin or the default, the active
    // colour is applied when the editor is focused or hovered, then the charset is set, and the
    // disabled colour is applied last so it overrides the others.
    ChangeFont(FEdit->Font(), [this](TFont& f) {
        if (HasSkin() && FUseSkinFont) {
            f.SetStyle(FontStyle);
            f.SetHeight(FontHeight);
            f.SetName(FontName);
            f.SetColor(FontColor);
        } else {
            f.Assign(DefaultFont());
            if (HasSkin())
                f.SetColor(FontColor);
        }
        if (HasSkin() && !ActiveSkinRect.IsEmpty() && (FEdit->Focused() || FMouseIn))
            f.SetColor(ActiveFontColor);
        f.SetCharset(SkinFontCharset(FSD, DefaultFont()->Charset()));
        if (!Enabled())
            f.SetColor(GetDisabledFontColor());
    });
    FEdit->SetEditTransparent(HasSkin());
}

void TbsSkinCustomComboBox::ChangeSkinData() {
    TbsSkinCustomControl::ChangeSkinData();
    CalcRects();
    ApplyEditFont();
    Invalidate();
    // With no skin the list gets an empty skin data name.
    FListBox->SetSkinDataName(HasSkin() ? ListBoxName : std::wstring());
    FListBox->SetSkinData(FSD);
    FListBox->UpDateScrollBar();
    // The rectangles are recomputed after the font and list update, and the editor is placed from
    // those new rectangles.
    CalcRects();
    AdjustEditPos();
    if (FEdit && HasSkin()) {
        int w = Width(), h = Height();
        // The skin may impose a size on an edit-style combo. Bounds are set only when CalcSize
        // actually changed the size.
        CalcSize(w, h);
        if (w != Width() || h != Height())
            SetBounds(Left(), Top(), w, h);
    }
}

// ---- the editor -----------------------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::ShowEditor() {
    FEdit = new TbsCustomEdit(this);
    FEdit->SetParent(this);
    FEdit->SetColor(FDefaultColor);
    FEdit->SetAutoSize(false);
    FEdit->SetHideSelection(FHideSelection);
    FEdit->SetVisible(true);
    FEdit->OnChange = [this](TObject*) { EditChange(); };
    // The edit's own WindowProc is saved before the hook replaces it. The hook calls it for every
    // message, and HideEditor restores it.
    FEditWindowProc = FEdit->WindowProc;
    FEdit->WindowProc = [this](TMessage& m) { EditWindowProcHook(m); };
    FEdit->OnEditCancelMode = [this](TControl* Sender) { EditCancelMode(Sender); };
    // Key events are re-raised on the combo's handlers with the combo as sender.
    FEdit->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
    };
    FEdit->OnKeyPress = [this](TObject*, wchar_t& Key) {
        if (OnKeyPress)
            OnKeyPress(this, Key);
    };
    FEdit->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (OnKeyUp)
            OnKeyUp(this, Key, Shift);
    };
    FEdit->SetCharCase(FCharCase);
    // Skin data is loaded before the font choice below, so HasSkin reflects the current skin.
    GetSkinData();
    if (!HasSkin()) {
        FEdit->Font()->SetName(Font()->Name());
        FEdit->Font()->SetStyle(Font()->Style());
        FEdit->Font()->SetColor(Font()->Color());
        FEdit->Font()->SetHeight(Font()->Height());
    } else {
        FEdit->Font()->SetStyle(FontStyle);
        FEdit->Font()->SetColor(FontColor);
        FEdit->Font()->SetHeight(FontHeight);
        FEdit->Font()->SetName(FontName);
    }
    FEdit->SetEditTransparent(HasSkin());
    CalcRects();
    AdjustEditPos();
}

void TbsSkinCustomComboBox::HideEditor() {
    TbsCustomEdit* e = FEdit;
    // FEdit is cleared before the delete, so anything that runs during destruction sees no editor.
    // The original window procedure is restored first so the hook is not invoked on a dying edit.
    FEdit = nullptr;
    e->WindowProc = FEditWindowProc;
    e->OnChange = nullptr;
    e->OnEditCancelMode = nullptr;
    // The tab stop is read from the editor before it is freed and returned to the combo.
    const bool tab = e->TabStop();
    delete e;
    SetTabStop(tab);
}

void TbsSkinCustomComboBox::EditChange() {
    // FromEdit stays true across SetText. This stops CM_TEXTCHANGED from writing the text back
    // into the editor and makes it call Change.
    FromEdit = true;
    const std::wstring s = FEdit->Text();
    if (!s.empty()) {
        // Empty text skips the search. On a hit, AutoComplete selects the item; without
        // AutoComplete the list only scrolls it to the top.
        const int hit = FindPrefix(Items()->Count(), [this](int i) { return Items()->Get(i); }, s, -1);
        if (hit != -1) {
            if (FAutoComplete)
                FListBox->SetItemIndex(hit);
            else
                FListBox->SetTopIndex(hit);
        }
    }
    SetText(s);
    FromEdit = false;
}

void TbsSkinCustomComboBox::EditCancelMode(TControl* Sender) {
    CMCancelMode(Sender);
}

void TbsSkinCustomComboBox::CMCancelMode(TControl* Sender) {
    // A cancel-mode from the combo itself or from any part of its popup keeps the list open. A
    // null sender or any other control closes it without accepting.
    if (Sender && (Sender == this || Sender == FListBox || Sender == FListBox->ListBox ||
                   Sender == FListBox->ScrollBar || Sender == FListBox->HScrollBar))
        return;
    CloseUp(false);
}

int TbsSkinCustomComboBox::FindInList(const std::wstring& Text, int Current) {
    return FindTyped(Items()->Count(), [this](int i) { return Items()->Get(i); }, Text, Current);
}

void TbsSkinCustomComboBox::FindLBItemFromEdit() {
    // This runs at most once per 200 ms. The unsigned subtraction survives tick-counter
    // wraparound: FLastTime 0xFFFFFF00 and now 0x00000010 differ by 272, so the search runs.
    const std::uint32_t now = ControlSeam().Now();
    if (static_cast<std::uint32_t>(now - FLastTime) <= 200)
        return;
    FLastTime = now;
    const std::wstring s = FEdit->Text();
    const int hit = FindInList(s, FListBox->ItemIndex());
    if (hit == -1)
        return;
    // The typed part stays unselected and the completed remainder is selected. For example, typed
    // "ab" matching "abcd" gives SelStart 2 and SelLength 2.
    const int l = static_cast<int>(s.size());
    SetItemIndex(hit);
    if (FEdit) {
        FEdit->SetSelStart(l);
        FEdit->SetSelLength(static_cast<int>(FEdit->Text().size()) - l);
    }
}

void TbsSkinCustomComboBox::EditWindowProcHook(TMessage& Message) {
    auto passOn = [&] { FEditWindowProc(Message); };
    switch (Message.Msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // With an active skin picture, the editor font switches between the active and normal
            // colours as focus comes and goes. Losing focus closes the list without accepting.
            if (HasSkin() && !ActiveSkinRect.IsEmpty()) {
                FEdit->Font()->SetColor(Message.Msg == WM_SETFOCUS ? ActiveFontColor : FontColor);
                Invalidate();
            }
            if (Message.Msg == WM_KILLFOCUS)
                CloseUp(false);
            passOn();
            return;
        case WM_GETDLGCODE:
            // The edit's own code is asked first. While the list is open, all-keys is added so
            // Enter, Escape and the paging keys reach this hook rather than the dialog.
            passOn();
            if (IsPopupVisible())
                Message.Result |= DLGC_WANTALLKEYS;
            return;
        case WM_KEYDOWN: {
            const WPARAM k = Message.WParam;
            // Enter accepts and Escape cancels, and both are still passed to the edit. Page Up and
            // Page Down only move the list highlight, and only while the list is open. Up and Down
            // are consumed here, so the caret does not move.
            if (k == VK_RETURN) {
                CloseUp(true);
            } else if (k == VK_ESCAPE) {
                CloseUp(false);
            } else if (k == VK_PRIOR && IsPopupVisible()) {
                FListBox->SetItemIndex(PageUpIndex(FListBox->ItemIndex(), FDropDownCount));
            } else if (k == VK_NEXT && IsPopupVisible()) {
                FListBox->SetItemIndex(PageDownIndex(FListBox->ItemIndex(), Items()->Count(), FDropDownCount));
            } else if (k == VK_UP) {
                EditUp(true);
                return;
            } else if (k == VK_DOWN) {
                EditDown(true);
                return;
            }
            passOn();
            return;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            int cs = SkinFontCharset(FSD, DefaultFont()->Charset());
            // For Shift-JIS, GB2312 and Big5 charsets, any key-up other than Delete or Backspace
            // clears the edit selection and runs the autocomplete search.
            const bool wide = cs == SHIFTJIS_CHARSET || cs == GB2312_CHARSET || cs == CHINESEBIG5_CHARSET;
            const WPARAM k = Message.WParam;
            if (wide) {
                if (k == VK_DELETE || k == VK_BACK) {
                    passOn();
                    return;
                }
                FEdit->SetSelLength(0);
                passOn();
                if (FAutoComplete && FEdit)
                    FindLBItemFromEdit();
                return;
            }
            // Otherwise system key-ups and key codes below 48 (the '0' key) pass through without a
            // search, so navigation keys, Space, Delete and Backspace do not autocomplete.
            if (Message.Msg == WM_SYSKEYUP || k < 48) {
                passOn();
                return;
            }
            passOn();
            if (FAutoComplete && FEdit)
                FindLBItemFromEdit();
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A click inside the editor closes the list without accepting.
            CloseUp(false);
            passOn();
            return;
        case WM_MOUSEWHEEL: {
            // A wheel turned toward the user (delta below 1) moves to the next item. With the list
            // closed the text follows; with it open only the highlight moves.
            const int delta = static_cast<short>(HIWORD(Message.WParam));
            if (delta < 1)
                EditDown(!IsPopupVisible());
            else
                EditUp(!IsPopupVisible());
            passOn();
            return;
        }
        default:
            break;
    }
    passOn();
}

void TbsSkinCustomComboBox::EditUp(bool AChange) {
    const int i = FListBox->ItemIndex();
    // Nothing happens at the first item or with no selection.
    if (i <= 0)
        return;
    FListBox->SetItemIndex(i - 1);
    if (AChange) {
        // The text goes through SetText, so CM_TEXTCHANGED raises OnChange. Change is not called
        // because FromEdit is false.
        SetText(Items()->Get(i - 1));
        if (FEdit)
            FEdit->SelectAll();
        if (OnClick)
            OnClick(this);
    }
}

void TbsSkinCustomComboBox::EditDown(bool AChange) {
    const int i = FListBox->ItemIndex();
    // From no selection (-1) this moves to item 0. At the last item it stops: with Count 3 and i =
    // 2 it returns.
    if (i >= Items()->Count() - 1)
        return;
    FListBox->SetItemIndex(i + 1);
    if (AChange) {
        SetText(Items()->Get(i + 1));
        if (FEdit)
            FEdit->SelectAll();
        if (OnClick)
            OnClick(this);
    }
}

// ---- opening and closing --------------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::DropDown() {
    if (Items()->Count() == 0)
        return;
    AnnounceDropDown();
    // The checks are repeated after AnnounceDropDown, whose handlers may have emptied Items or
    // detached the control.
    if (Items()->Count() == 0 || !Parent())
        return;
    // A positive FListBoxWidth sets the list width; otherwise the list is as wide as the combo.
    FListBox->SetWidth(FListBoxWidth > 0 ? FListBoxWidth : Width());
    FListBox->SetSkinDataName(HasSkin() ? ListBoxName : std::wstring());
    FListBox->SetSkinData(FSD);
    // The row count is capped: 25 items with DropDownCount 8 give 8 rows, and 3 items give 3.
    FListBox->SetRowCount(std::min(Items()->Count(), FDropDownCount));
    const TPoint below = Parent()->ClientToScreen({Left(), Top() + Height()});
    // below is the combo's bottom-left corner in screen coordinates. PopupOrigin fits the list
    // into the monitor work area, given the combo's height so it can place the list above instead.
    const TPoint at = PopupOrigin(below, Height(), FListBox->Height(), GetMonitorWorkArea(Handle(), true));
    // The editor gets focus before the list shows, so typing goes to it while the list is open.
    if (FEdit && FEdit->CanFocus())
        FEdit->SetFocus();
    MarkDropped();
    // The selected row becomes the first visible one.
    FListBox->SetTopIndex(FListBox->ItemIndex());
    FListBox->Show(at);
}

void TbsSkinCustomComboBox::ShowAccepted(int I) {
    const std::wstring s = Items()->Get(I);
    if (FEdit) {
        FEdit->SetText(s);
        // A multi-line edit reports no change for a text set from outside: the copy back runs here.
        if (Text() != FEdit->Text())
            EditChange();
        FEdit->SelectAll();
    } else {
        // Without an editor the combo paints the text itself, hence the repaint.
        SetText(s);
        Invalidate();
    }
}

// ---- the drag through the list --------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::ListBoxMouseMove(int X, int Y) {
    const int i = FListBox->ItemAtPos({X, Y}, true);
    // Only a valid row that differs from the current one changes the selection, so moving within
    // one row does nothing.
    if (i >= 0 && i < Items()->Count() && i != FListBox->ItemIndex())
        FListBox->SetItemIndex(i);
}

void TbsSkinCustomComboBox::TimerTick(int Mode) {
    const int i = FListBox->ItemIndex();
    // Mode 1 scrolls up and Mode 2 scrolls down, stopping at either end; any other mode does
    // nothing.
    if (Mode == 1 && i >= 1)
        FListBox->SetItemIndex(i - 1);
    else if (Mode == 2 && i < Items()->Count() - 1)
        FListBox->SetItemIndex(i + 1);
}

// ---- mouse and keys -------------------------------------------------------------------------------------------------
void TbsSkinCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
    // While the button is held down from the drop, movement goes to the drag tracking rather than
    // to button hover.
    if (FDrop.FLBDown) {
        FDrop.Track(Shift, X, Y);
        return;
    }
    HoverButton(X, Y);
}

void TbsSkinCustomComboBox::EditUp1(bool AChange) {
    const int i = FListBox->ItemIndex();
    if (i <= 0)
        return;
    // With AChange the move goes through SetItemIndex, which sets the text and raises OnClick and
    // Change. Without it, only the list highlight moves.
    if (AChange)
        SetItemIndex(i - 1);
    else
        FListBox->SetItemIndex(i - 1);
}

void TbsSkinCustomComboBox::EditDown1(bool AChange) {
    const int i = FListBox->ItemIndex();
    if (i >= Items()->Count() - 1)
        return;
    if (AChange)
        SetItemIndex(i + 1);
    else
        FListBox->SetItemIndex(i + 1);
}

void TbsSkinCustomComboBox::EditPageUp1(bool AChange) {
    const int i = PageUpIndex(FListBox->ItemIndex(), FDropDownCount);
    // Returns with no items, or when paging would leave the index where it is.
    if (Items()->Count() == 0 || i == FListBox->ItemIndex())
        return;
    if (AChange)
        SetItemIndex(i);
    else
        FListBox->SetItemIndex(i);
}

void TbsSkinCustomComboBox::EditPageDown1(bool AChange) {
    const int i = PageDownIndex(FListBox->ItemIndex(), Items()->Count(), FDropDownCount);
    if (Items()->Count() == 0 || i == FListBox->ItemIndex())
        return;
    if (AChange)
        SetItemIndex(i);
    else
        FListBox->SetItemIndex(i);
}

void TbsSkinCustomComboBox::KeyPress(wchar_t& Key) {
    TbsSkinCustomControl::KeyPress(Key);
    // Only printable characters (code 32 and above) feed the type-ahead search.
    if (Key >= 32)
        FindLBItem(Key);
}

void TbsSkinCustomComboBox::FindLBItem(wchar_t Key) {
    // FTypeAhead builds the search text from successive keys and their times.
    const std::wstring s = FTypeAhead.Type(Key, ControlSeam().Now(), FAutoComplete);
    const int hit = FindInList(s, FListBox->ItemIndex());
    if (hit != -1)
        SetItemIndex(hit);
}

void TbsSkinCustomComboBox::WndProc(TMessage& Message) {
    // List-style queries that ListQuery handles stop here, and any selection they make goes
    // through SetItemIndex.
    if (ListQuery(Message, [this](int i) { SetItemIndex(i); }))
        return;
    switch (Message.Msg) {
        case CB_GETLBTEXTLEN:
        case CB_GETLBTEXT: {
            // An index outside Items gives CB_ERR. CB_GETLBTEXT copies the text with its
            // terminator into the LParam buffer and returns the length without it. For example,
            // "Red" writes 4 wide characters and returns 3, so the buffer must hold
            // CB_GETLBTEXTLEN + 1 characters.
            const int i = static_cast<int>(static_cast<INT_PTR>(Message.WParam));
            if (i < 0 || i >= Items()->Count()) {
                Message.Result = CB_ERR;
                return;
            }
            const std::wstring s = Items()->Get(i);
            if (Message.Msg == CB_GETLBTEXT && Message.LParam)
                std::copy(s.c_str(), s.c_str() + s.size() + 1, reinterpret_cast<wchar_t*>(Message.LParam));
            Message.Result = static_cast<LRESULT>(s.size());
            return;
        }
        case WM_GETDLGCODE:
            // Arrows and characters are always wanted; all keys are wanted while the list is open.
            Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (IsPopupVisible() ? DLGC_WANTALLKEYS : 0);
            return;
        case WM_SETTEXT:
            TbsSkinCustomControl::WndProc(Message);
            // Text set by another program or thread: the editor and the events follow as after SetText.
            if (InSendMessage())
                Perform(CM_TEXTCHANGED);
            return;
        case CM_TEXTCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            // The editor is updated only for a change that did not start in it and only when the
            // texts differ, which keeps the two from echoing each other. Change runs only for
            // editor-originated edits, since SetItemIndex calls it itself.
            if (FEdit && !FromEdit && FEdit->Text() != Text())
                FEdit->SetText(Text());
            if (!FEdit)
                Invalidate();
            if (OnChange)
                OnChange(this);
            if (FromEdit)
                Change();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
            TbsSkinCustomControl::WndProc(Message);
            const bool enter = Message.Msg == CM_MOUSEENTER;
            FMouseIn = enter;
            // Leaving the control also clears the button's hot state.
            if (!enter && Button.MouseIn)
                Button.MouseIn = false;
            const bool active = HasSkin() && !ActiveSkinRect.IsEmpty();
            // A focused editor keeps its focus colour, so hovering changes only an unfocused one.
            if (active && FEdit && !FEdit->Focused())
                FEdit->Font()->SetColor(enter ? ActiveFontColor : FontColor);
            Invalidate();
            return;
        }
        case CM_CANCELMODE:
            TbsSkinCustomControl::WndProc(Message);
            // LParam carries the control that caused the cancel-mode.
            CMCancelMode(reinterpret_cast<TControl*>(Message.LParam));
            return;
        case CM_ENABLEDCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            if (FEdit) {
                FEdit->SetEnabled(Enabled());
                FEdit->Font()->SetColor(!Enabled() ? GetDisabledFontColor()
                                        : HasSkin() ? FontColor
                                                    : DefaultFont()->Color());
            }
            Invalidate();
            return;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TbsSkinCustomControl::WndProc(Message);
            if (Message.Msg == WM_KILLFOCUS && !FEdit)
                CloseUp(false);
            Invalidate();
            return;
        case WM_MOUSEWHEEL:
            // Only a combo without an editor handles the wheel here; the edit hook handles it
            // otherwise. The message never reaches the base class.
            if (!FEdit) {
                if (static_cast<short>(HIWORD(Message.WParam)) <= 0)
                    EditDown1(!IsPopupVisible());
                else
                    EditUp1(!IsPopupVisible());
            }
            Message.Result = 0;
            return;
        case WM_SIZE:
            TbsSkinCustomControl::WndProc(Message);
            // A resize recomputes the parts and moves the editor to the new item area.
            CalcRects();
            AdjustEditPos();
            return;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}

// ---- painting -------------------------------------------------------------------------------------------------------
bool TbsSkinCustomComboBox::ActiveLook() {
    // The active look needs an active skin rect plus hover or focus on either the combo or its
    // editor.
    return !ActiveSkinRect.IsEmpty() && (FMouseIn || Focused() || (FEdit && FEdit->Focused()));
}

void TbsSkinCustomComboBox::DrawTextIn(TCanvas* C, const std::wstring& S, const TRect& R) {
    TStrings* tabs = FListBox->TabWidths();
    C->Brush()->SetStyle(bsClear);
    // Up to 10 tab stops are taken from the list's tab widths, and the text is clipped to R and
    // centred vertically. For example, R 20 high with text 14 high gives y = R.Top + 3.
    if (tabs && tabs->Count() > 0) {
        const int n = std::min(tabs->Count(), 10);
        int stops[10] = {};
        for (int i = 0; i < n; ++i)
            stops[i] = TabStopOf(tabs->Get(i));
        const int x = R.Left + 2;
        const int y = R.Top + (R.Height() - C->TextHeight(S)) / 2;
        TCanvasClipGuard clip(C);
        C->ClipTo(R);
        TabbedTextOutW(C->Handle(), x, y, S.c_str(), static_cast<int>(S.size()), n, stops, x);
    } else {
        BSDrawText2(C, S, R);
    }
}

void TbsSkinCustomComboBox::DrawItemContent(TCanvas* C, int Index, const TRect& TextRect, int W, int H,
                                            const std::wstring* AText) {
    // Explicit text (from the tool look) is drawn even without a valid index. The owner-draw
    // handler replaces item drawing except for explicit text.
    if (!AText && (Index < 0 || Index >= Items()->Count()))
        return;
    if (OnComboBoxDrawItem && !AText) {
        OnComboBoxDrawItem(C, Index, W, H, TextRect, CBItem.State);
        return;
    }
    TRect r = TextRect;
    if (TCustomImageList* il = Images(); il && !AText) {
        // A set ImageIndex overrides the item's own index. The image is centred vertically and the
        // text starts 2 px after it.
        const int index = ImageIndex() >= 0 ? ImageIndex() : Index;
        if (index >= 0 && index < il->Count()) {
            il->Draw(C, r.Left, r.Top + (r.Height() - il->Height()) / 2, index);
            r.Left += il->Width() + 2;
        }
    }
    DrawTextIn(C, AText ? *AText : Items()->Get(Index), r);
}

void TbsSkinCustomComboBox::DrawButton(TCanvas* C) {
    // An empty button rectangle means no button is drawn.
    if (Button.R.IsEmpty())
        return;
    if (HasSkin())
        DrawSkinButton(C, Button, Picture, Enabled());
    else
        DrawBuiltInComboButton(C, Button, Enabled());
}

void TbsSkinCustomComboBox::DrawDefaultItem(TCanvas* C) {
    const TRect& r = CBItem.R;
    if (r.IsEmpty())
        return;
    // Drawn off-screen at the item's size, then copied in one step. The item is highlighted only
    // when focused with the list closed, and the text rect is inset 2 px on each side.
    TBitmap b(r.Width(), r.Height());
    TCanvas* bc = b.Canvas();
    FillDefaultItem(bc, b.Width(), b.Height(), Focused() && !IsPopupVisible(),
                    Enabled() ? DefaultFont()->Color() : clGrayText);
    DrawItemContent(bc, ShownIndex(), {2, 0, b.Width() - 2, b.Height()}, b.Width(), b.Height(), nullptr);
    C->Draw(r.Left, r.Top, &b);
}

void TbsSkinCustomComboBox::SkinItemLook(TBitmap* B, bool Resize) {
    const bool focused = Focused() && !IsPopupVisible();
    const bool hot = !focused && FMouseIn && !ActiveItemRect.IsEmpty() && !ActiveSkinRect.IsEmpty();
    const int w = B->Width(), h = B->Height();
    // The source picture is chosen in order: focus, then hot (hover with active pictures), then
    // the normal item.
    TRect src = focused ? FocusItemRect : hot ? ActiveItemRect : SItemRect;
    // Without a picture the bitmap keeps what lies under the item area (copied in before).
    if (src.IsEmpty() || !RectInPicture(src, Picture))
        return;
    if (!Resize) {
        CreateHSkinImage(ItemLeftOffset, ItemRightOffset, B, Picture, src, w, h,
                         focused ? FocusItemStretchEffect : ItemStretchEffect);
    } else {
        TRect cl = ItemTextRect;
        if (focused)
            cl.Inflate(-1, -1);
        // The focused rect is shrunk by 1 px. For focused or hot pictures, the target moves by how
        // much their rect differs in size from the normal item rect.
        if (focused || hot) {
            cl.Right -= SItemRect.Width() - src.Width();
            cl.Top -= SItemRect.Height() - src.Height();
        }
        CreateStretchImage(B, Picture, src, cl, true);
    }
}

void TbsSkinCustomComboBox::SkinItemFont(TCanvas* C, bool Focused) {
    SetItemState(Focused);
    ItemFont(C->Font(), FUseSkinFont, DefaultFont(), SkinFontCharset(FSD, DefaultFont()->Charset()));
    // Colour priority is disabled, then focused, then hot, then normal.
    C->Font()->SetColor(!Enabled() ? GetDisabledFontColor()
                        : Focused  ? FocusFontColor
                        : (FMouseIn && !ActiveSkinRect.IsEmpty()) ? ActiveFontColor
                                                                  : FontColor);
}

void TbsSkinCustomComboBox::DrawSkinItem(TCanvas* C) {
    const TRect& r = CBItem.R;
    // The height comes from the normal item picture, then the focus picture, and finally from the
    // item rect's width.
    int h = SItemRect.Height();
    if (h == 0)
        h = FocusItemRect.Height();
    if (h == 0)
        h = r.Width();
    if (r.Width() <= 0 || h <= 0)
        return;
    TBitmap b(r.Width(), h);
    // Start from what lies under the item area, so an empty item picture keeps the frame.
    b.Canvas()->CopyRect({0, 0, r.Width(), h}, C, {r.Left, r.Top, r.Right, r.Top + h});
    SkinItemLook(&b, false);
    TRect text = ItemTextRect;
    // The text rect widens by how much wider the item area is than the skin's. For example, an
    // item area 120 wide against a skin rect 100 wide gives text.Right += 20.
    const int dw = r.Width() - (SItemRect.IsEmpty() ? G.ClRect.Width() : SItemRect.Width());
    text.Right += dw;
    TCanvas* bc = b.Canvas();
    const bool focused = Focused() && !IsPopupVisible();
    SkinItemFont(bc, focused);
    // The focus rectangle is drawn only when no owner-draw handler is set and ShowFocus is on.
    if (!OnComboBoxDrawItem && focused && ShowFocus)
        DrawSkinFocusRect(bc, {0, 0, b.Width(), b.Height()});
    DrawItemContent(bc, ShownIndex(), text, b.Width(), b.Height(), nullptr);
    C->Draw(r.Left, r.Top, &b);
}

void TbsSkinCustomComboBox::DrawResizeSkinItem(TCanvas* C) {
    const TRect& r = CBItem.R;
    if (r.IsEmpty())
        return;
    TBitmap b(r.Width(), r.Height());
    b.Canvas()->CopyRect({0, 0, r.Width(), r.Height()}, C, r);
    SkinItemLook(&b, true);
    TRect text = ItemTextRect;
    // The text rect also grows downward by how much taller the control is than the skin rect.
    text.Right += r.Width() - (SItemRect.IsEmpty() ? G.ClRect.Width() : SItemRect.Width());
    text.Bottom += Height() - G.SkinRect.Height();
    TCanvas* bc = b.Canvas();
    const bool focused = Focused() && !IsPopupVisible();
    SkinItemFont(bc, focused);
    if (!OnComboBoxDrawItem && focused && ShowFocus)
        DrawSkinFocusRect(bc, {0, 0, b.Width(), b.Height()});
    DrawItemContent(bc, ShownIndex(), text, b.Width(), b.Height(), nullptr);
    C->Draw(r.Left, r.Top, &b);
}

void TbsSkinCustomComboBox::DrawToolLook(TBitmap* B, const std::wstring* AText) {
    const int w = B->Width(), h = B->Height();
    const bool hot = FMouseIn || Focused();
    // The text stops 17 px from the right, leaving a 15 px strip for the drop marker.
    TRect text{2, 2, w - 17, h - 2}, marker{w - 15, 0, w, h};
    TbsComboToolLook look;
    // Nothing more is drawn when the face could not be drawn.
    if (!DrawComboToolFace(B, HasSkin() ? FSD : nullptr, FDropDown, hot, FUseSkinFont, DefaultFont(), look))
        return;
    TColor colour = DefaultFont()->Color();
    // With a skin entry the colour follows its disabled, pressed, hot and normal colours in that
    // order. Without one, a pressed look offsets the text and marker by 2 px.
    if (look.E) {
        colour = static_cast<TColor>(!Enabled() ? look.E->DisabledFontColor
                                     : FDropDown ? look.E->DownFontColor
                                     : hot       ? look.E->ActiveFontColor
                                                 : look.E->FontColor);
    } else if (FDropDown) {
        text.Offset(2, 2);
        marker.Offset(2, 2);
    }
    B->Canvas()->Font()->SetColor(colour);
    DrawItemContent(B->Canvas(), ShownIndex(), text, w, h, AText);
    DrawComboToolMarker(B->Canvas(), look, nullptr, marker, hot, FDropDown, colour);
}

void TbsSkinCustomComboBox::DrawSkinLook(TBitmap* B, bool FrameOnly) {
    const int w = Width(), h = Height();
    const bool active = ActiveLook() && RectInPicture(ActiveSkinRect, Picture);
    // At skin size an active picture is stretched horizontally between the skin's left and right
    // corner points. The item is painted only without an editor and when more than the frame is
    // wanted.
    if (FUseSkinSize) {
        if (active)
            CreateHSkinImage(G.LTPt.X, G.SkinRect.Width() - G.RTPt.X, B, Picture, ActiveSkinRect, w, h,
                             G.StretchEffect);
        else
            TbsSkinCustomControl::CreateControlSkinImage(B);
        DrawButton(B->Canvas());
        if (!FEdit && !FrameOnly)
            DrawSkinItem(B->Canvas());
    } else {
        const TRect src = active ? ActiveSkinRect : G.SkinRect;
        if (RectInPicture(src, Picture)) {
            TRect cl = G.ClRect;
            // The stretch-protected client area is inset 3 px horizontally and 1 px vertically
            // before the whole picture is stretched to the control's size.
            cl.Inflate(-3, -1);
            B->SetSize(w, h);
            CreateStretchImage(B, Picture, src, cl, true);
        }
        DrawResizedComboButton(B->Canvas(), FSD, Button, Enabled(), 2, nullptr);
        if (!FEdit && !FrameOnly)
            DrawResizeSkinItem(B->Canvas());
    }
}
