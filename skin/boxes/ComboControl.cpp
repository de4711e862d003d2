/*
 * Implements the shared body of the skinned combo boxes, templated on their popup list class and
 * built here for two list types. Mouse, key and list-window events go to FDrop, which tracks
 * presses, releases, its timer and list queries. CloseUp then either accepts the list's selection
 * or restores the one remembered when it dropped. HookList routes the list window's messages
 * through FDrop, and BeforeDestruction puts the list's own handler back. Painting always calls
 * CalcRects first, which reloads the skin geometry into G and lays out the button and item
 * rectangles.
 */
#include "skin/boxes/ComboControl.h"

#include "skin/boxes/SkinComboBox.h"
#include "skin/boxes/SkinOfficeComboBox.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"

template <class TList>
TbsComboControl<TList>::TbsComboControl(TComponent* AOwner, int DefaultHeight, bool UseSkinSize,
                                        bool CancelFiresCloseUp)
    : TbsSkinCustomControl(AOwner), FUseSkinSize(UseSkinSize), FDrop(this), FCancelFiresCloseUp(CancelFiresCloseUp) {
    SetControlStyle({csAcceptsControls, csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable});
    SetTabStop(true);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(13);
    Font()->SetColor(clWindowText);
    FSkinDataName = L"combobox";
    // The width starts at 120, and each combo class supplies its own height.
    TbsSkinCustomControl::SetBounds(Left(), Top(), 120, DefaultHeight);
}

template <class TList>
void TbsComboControl<TList>::HookList(TWinControl* List) {
    // The list's own WindowProc is saved before being replaced, because FDrop.ListMessage and
    // BeforeDestruction use it.
    FDrop.ListProc = List->WindowProc;
    List->WindowProc = [this](TMessage& m) { FDrop.ListMessage(m); };
}

template <class TList>
void TbsComboControl<TList>::BeforeDestruction() {
    FDrop.Reset();
    // The list's handler is restored only when a ListWindow callback exists and returns a window,
    // after FDrop has been reset.
    if (TWinControl* list = FDrop.ListWindow ? FDrop.ListWindow() : nullptr)
        list->WindowProc = FDrop.ListProc;
    TbsSkinCustomControl::BeforeDestruction();
}

template <class TList>
void TbsComboControl<TList>::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinCustomControl::Notification(AComponent, Operation);
    // Dropping the pointer when the list component is removed keeps later calls from reaching it.
    if (Operation == opRemove && AComponent == FListBox)
        FListBox = nullptr;
}

template <class TList>
void TbsComboControl<TList>::SetUseSkinSize(bool Value) {
    FUseSkinSize = Value;
    // The skin entry is reread only when one is assigned (FIndex is -1 without it).
    if (FIndex != -1)
        ChangeSkinData();
}

// ---- skin data and geometry -----------------------------------------------------------------------------------------
template <class TList>
void TbsComboControl<TList>::GetSkinData() {
    TbsSkinCustomControl::GetSkinData();
    // Combo geometry is copied only when the entry is a combo box entry.
    if (auto* e = FIndex != -1 ? dynamic_cast<TbsDataSkinComboBox*>(Entry()) : nullptr)
        CopyComboEntry(*e);
}

template <class TList>
void TbsComboControl<TList>::CalcRects() {
    GetSkinData();
    // The skinned layout applies only with a skin and outside the tool-button style.
    const TbsComboRects r = Layout(HasSkin() && !FToolButtonStyle, Width(), Height(), G, FUseSkinSize);
    Button.R = r.Button;
    CBItem.R = r.Item;
}

template <class TList>
void TbsComboControl<TList>::CalcSize(int& W, int& H) {
    if (FUseSkinSize) {
        TbsSkinCustomControl::CalcSize(W, H);
        return;
    }
    // Without the skin's size, only the width is fitted, by stretching the geometry in G.
    StretchComboGeometry(G, W);
}

template <class TList>
void TbsComboControl<TList>::SetControlRegion() {
    if (FUseSkinSize)
        TbsSkinCustomControl::SetControlRegion();
}

template <class TList>
void TbsComboControl<TList>::DefaultFontChange() {
    Font()->Assign(DefaultFont());
}

// ---- opening and closing --------------------------------------------------------------------------------------------
template <class TList>
void TbsComboControl<TList>::AnnounceDropDown() {
    FDrop.WasInLB = false;
    FDrop.StopTimer();
    if (OnDropDown)
        OnDropDown(this);
}

template <class TList>
void TbsComboControl<TList>::MarkDropped() {
    // The index is remembered so that a cancelled drop can restore it in CloseUp.
    FOldItemIndex = FListBox->ItemIndex();
    if (FOldItemIndex == 0 && FListBox->Items()->Count() > 1) {
        FListBox->SetItemIndex(1);
        FListBox->SetItemIndex(0);
    }
    FDropDown = true;
    if (FToolButtonStyle)
        Invalidate();
}

template <class TList>
void TbsComboControl<TList>::CloseUp(bool Value) {
    FDrop.StopTimer();
    // With no popup shown, only the timer is stopped.
    if (!IsPopupVisible())
        return;
    FListBox->Hide();
    const int i = FListBox->ItemIndex();
    // A selection is accepted only when Value is set and the index is within 0..Count-1, so -1 or
    // a stale index restores FOldItemIndex.
    const bool accepted = Value && i >= 0 && i < FListBox->Items()->Count();
    if (accepted) {
        ShowAccepted(i);
        FOldItemIndex = i;
        if (OnClick)
            OnClick(this);
        Change();
    } else {
        FListBox->SetItemIndex(FOldItemIndex);
    }
    FDropDown = false;
    Invalidate();
    // A cancelled drop fires OnCloseUp only when the constructor asked for it.
    if ((accepted || FCancelFiresCloseUp) && OnCloseUp)
        OnCloseUp(this);
}

// ---- mouse and keys -------------------------------------------------------------------------------------------------
template <class TList>
void TbsComboControl<TList>::MouseDown(TMouseButton Btn, TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseDown(Btn, Shift, X, Y);
    const bool edit = HasEditor();
    if (!edit && CanFocus() && !Focused())
        SetFocus();
    if (Btn != mbLeft)
        return;
    Button.MouseIn = Button.R.Contains({X, Y});
    // Without an editor the item area opens the list too, with one only the button does, and in
    // tool-button style any left click does.
    const bool opener = Button.MouseIn || (!edit && CBItem.R.Contains({X, Y})) || FToolButtonStyle;
    if (opener) {
        Button.Down = true;
        Invalidate();
    }
    FDrop.Press(opener, IsPopupVisible());
}

template <class TList>
void TbsComboControl<TList>::HoverButton(int X, int Y) {
    const bool in = Button.R.Contains({X, Y});
    if (in != Button.MouseIn) {
        Button.MouseIn = in;
        Invalidate();
    }
}

template <class TList>
void TbsComboControl<TList>::MouseUp(TMouseButton Btn, TShiftState Shift, int X, int Y) {
    // FDrop sees the release before the base class handles it.
    FDrop.Release(X, Y, IsPopupVisible());
    TbsSkinCustomControl::MouseUp(Btn, Shift, X, Y);
    if (Button.Down) {
        Button.Down = false;
        Invalidate();
    }
}

template <class TList>
void TbsComboControl<TList>::KeyDown(WORD& Key, TShiftState Shift) {
    TbsSkinCustomControl::KeyDown(Key, Shift);
    FDrop.Key(Key, Shift, IsPopupVisible());
}

template <class TList>
bool TbsComboControl<TList>::ListQuery(TMessage& Message, const std::function<void(int)>& Select) {
    // The count, index and visibility are passed as callbacks, so Query reads their values at the
    // time it asks.
    return FDrop.Query(
        Message, [this] { return FListBox->Items()->Count(); }, [this] { return FListBox->ItemIndex(); },
        [this] { return IsPopupVisible(); }, Select);
}

// ---- painting -------------------------------------------------------------------------------------------------------
template <class TList>
void TbsComboControl<TList>::SetItemState(bool Focused) {
    // The state is rebuilt on each call, so odFocused never carries over from an earlier item.
    CBItem.State = TOwnerDrawState();
    if (Focused)
        CBItem.State.Include(odFocused);
}

template <class TList>
void TbsComboControl<TList>::FillDefaultItem(TCanvas* C, int W, int H, bool Focused, TColor Text) {
    C->Font()->SetName(Font()->Name());
    C->Font()->SetStyle(Font()->Style());
    C->Font()->SetHeight(Font()->Height());
    C->Font()->SetCharset(SkinFontCharset(FSD, DefaultFont()->Charset()));
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Focused ? clHighlight : FDefaultColor);
    C->FillRect({0, 0, W, H});
    C->Font()->SetColor(Focused ? clHighlightText : Text);
    SetItemState(Focused);
}

template <class TList>
void TbsComboControl<TList>::DrawBuiltInFrame(TCanvas* C, int W, int H) {
    FillFramed(C, {0, 0, W, H}, FDefaultColor, clBtnShadow);
    if (!Button.R.IsEmpty())
        DrawBuiltInComboButton(C, Button, Enabled());
}

template <class TList>
void TbsComboControl<TList>::CreateControlDefaultImage(TBitmap* B) {
    // CalcRects comes first so that Button.R and CBItem.R match the bitmap being drawn.
    CalcRects();
    if (FToolButtonStyle) {
        DrawToolLook(B, nullptr);
        return;
    }
    DrawBuiltInFrame(B->Canvas(), B->Width(), B->Height());
    if (!HasEditor())
        DrawDefaultItem(B->Canvas());
}

template <class TList>
void TbsComboControl<TList>::CreateControlSkinImage(TBitmap* B) {
    CalcRects();
    if (FToolButtonStyle) {
        DrawToolLook(B, nullptr);
        return;
    }
    DrawSkinLook(B, false);
}

template <class TList>
void TbsComboControl<TList>::PaintSkinTo(TCanvas* C, int X, int Y, const std::wstring& AText) {
    const int w = Width(), h = Height();
    // A control with zero width or height paints nothing.
    if (w <= 0 || h <= 0)
        return;
    GetSkinData();
    CalcRects();
    const std::wstring saved = Text();
    // Text is set to AText while the skin draws and is put back at the end.
    SetText(AText);
    TBitmap b(w, h);
    if (FToolButtonStyle) {
        DrawToolLook(&b, &AText);
    } else {
        TCanvas* c = b.Canvas();
        if (!HasSkin()) {
            DrawBuiltInFrame(c, w, h);
            c->Font()->Assign(DefaultFont());
        } else {
            DrawSkinLook(&b, true);
            c->Font()->SetStyle(FontStyle);
            c->Font()->SetColor(FontColor);
            c->Font()->SetHeight(FontHeight);
            c->Font()->SetName(FontName);
        }
        DrawTextIn(c, AText, CBItem.R);
    }
    C->Draw(X, Y, &b);
    SetText(saved);
}

// The template bodies live only in this file, so only these two list types can be used with it.
template class TbsComboControl<TbsPopupListBox>;
template class TbsComboControl<TbsPopupOfficeListBox>;
