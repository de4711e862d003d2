/*
 * Implements the office combo box: the popup list's showing, the settings it forwards to its
 * TbsPopupOfficeListBox, dropping the list down, routing pointer, wheel and key input to it, and
 * painting the item area. The constructor binds FDrop's callbacks to the list, so the shared combo
 * logic moves, tracks and scrolls it without knowing its type. The current index lives in the
 * list. SetItemIndex sets it there, copies it into FOldItemIndex and then raises OnClick and
 * Change. Painting has three looks: the flat tool look, the skinned look (background, then button,
 * then item), and the default item drawn over the built-in look.
 */
#include "skin/boxes/SkinOfficeComboBox.h"

#include <algorithm>

#include "skin/boxes/ComboLogic.h"
#include "skin/boxes/ComboPainting.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/PopupFade.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/SystemFunctions.h"

// ---- the popup's showing (it needs its owner's transparency) --------------------------------------------------------
void TbsPopupOfficeListBox::WndProc(TMessage& Message) {
    // Messages that the shared popup handler claims stop here; all others reach the list's own
    // procedure.
    if (ComboPopupMessage<TbsSkinCustomOfficeComboBox>(Message, this))
        return;
    TbsSkinOfficeListBox::WndProc(Message);
}

void TbsPopupOfficeListBox::Show(TPoint Origin) {
    // With -1, whatever selectable row is under the pointer on the first move counts as new and
    // becomes current, even if it was the hovered row last time.
    FMouseActive = -1;
    auto* combo = dynamic_cast<TbsSkinCustomOfficeComboBox*>(Owner());
    HWND wnd = Handle();
    // Fading needs an owning TbsSkinCustomOfficeComboBox and a true result from FAlpha.Apply;
    // otherwise the list simply appears.
    const bool fade = combo && FAlpha.Apply(wnd, combo->AlphaBlend, combo->AlphaBlendValue, combo->AlphaBlendAnimation);
    SetBounds(Origin.X, Origin.Y, Width(), Height());
    // SWP_NOSIZE keeps the size SetBounds just kept, and SWP_NOACTIVATE shows the list on top
    // without taking activation from the form.
    SetWindowPos(wnd, HWND_TOP, Origin.X, Origin.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
    SetVisible(true);
    if (fade) {
        // With the press flag cleared, the combo's MouseMove treats the next move into the list as
        // a press begun there.
        combo->FDrop.FLBDown = false;
        FadeInPopup(wnd, combo->AlphaBlendValue);
    }
}

// ---- TbsSkinCustomOfficeComboBox ------------------------------------------------------------------------------------
// A cancel raises no OnCloseUp here.
TbsSkinCustomOfficeComboBox::TbsSkinCustomOfficeComboBox(TComponent* AOwner)
    : TbsComboControl(AOwner, 41, false, false) {
    FListBox = new TbsPopupOfficeListBox(this);
    HookList(FListBox);
    // The list's MouseMove then lets hovering alone move the current row, without a button held.
    FListBox->MouseMoveChangeIndex = true;
    FDrop.ListWindow = [this]() -> TWinControl* { return FListBox; };
    FDrop.ListHasBar = [this] { return FListBox->ScrollBar != nullptr; };
    FDrop.TrackAt = [this](TShiftState Shift, TPoint P) { FListBox->MouseMoveAt(Shift, P.X, P.Y); };
    // Mode 1 steps up and mode 2 steps down; any other mode does nothing. These are the same codes
    // the list's scroll timer uses.
    FDrop.ScrollStep = [this](int Mode) {
        if (Mode == 1)
            FListBox->FindUp();
        else if (Mode == 2)
            FListBox->FindDown();
    };
    // Any action other than the three named ones pages down.
    FDrop.Move = [this](TbsComboKeyAction Move) {
        if (Move == ckLineUp)
            FListBox->FindUp();
        else if (Move == ckLineDown)
            FListBox->FindDown();
        else if (Move == ckPageUp)
            FListBox->FindPageUp();
        else
            FListBox->FindPageDown();
        // The commit runs even when no step was found, and it re-applies the list's index through
        // SetItemIndex so OnClick and Change fire.
        CommitListIndex();
    };
    CalcRects();
}

TbsSkinCustomOfficeComboBox::~TbsSkinCustomOfficeComboBox() = default;

void TbsSkinCustomOfficeComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

// The list goes first so that it scrolls and raises its item events; FOldItemIndex then reads back
// whatever the list kept. Example: with 3 items, Value 10 is stored by the list unchanged, so
// FOldItemIndex becomes 10.
void TbsSkinCustomOfficeComboBox::SetItemIndex(int Value) {
    FListBox->SetItemIndex(Value);
    FOldItemIndex = FListBox->ItemIndex();
    Invalidate();
    if (OnClick)
        OnClick(this);
    Change();
}

void TbsSkinCustomOfficeComboBox::InitItemIndex(int Value) {
    // The list ignores a non-negative index that is not selectable. Example: Init(2) on a header
    // row leaves the old index, and FOldItemIndex keeps it.
    FListBox->InitItemIndex(Value);
    FOldItemIndex = FListBox->ItemIndex();
    Invalidate();
}

void TbsSkinCustomOfficeComboBox::SetImages(TCustomImageList* Value) {
    FListBox->SetImages(Value);
    Invalidate();
}

void TbsSkinCustomOfficeComboBox::SetDropDownCount(int Value) {
    // A negative count is ignored. A count of 0 is accepted, and then DropDown leaves the list at
    // its current height.
    if (Value >= 0)
        FDropDownCount = Value;
}

void TbsSkinCustomOfficeComboBox::SetShowItemTitle(bool Value) {
    if (FShowItemTitle != Value) {
        FShowItemTitle = Value;
        Invalidate();
    }
}

void TbsSkinCustomOfficeComboBox::SetShowItemImage(bool Value) {
    if (FShowItemImage != Value) {
        FShowItemImage = Value;
        Invalidate();
    }
}

void TbsSkinCustomOfficeComboBox::SetShowItemText(bool Value) {
    if (FShowItemText != Value) {
        FShowItemText = Value;
        Invalidate();
    }
}

void TbsSkinCustomOfficeComboBox::SetToolButtonStyle(bool Value) {
    FToolButtonStyle = Value;
    // Turning the tool style on forces free sizing; turning it off does not bring FUseSkinSize
    // back.
    if (Value)
        FUseSkinSize = false;
    Invalidate();
}

void TbsSkinCustomOfficeComboBox::SetDefaultColor(TColor Value) {
    FDefaultColor = Value;
    // The control repaints only when FIndex is -1; otherwise the colour takes effect on the next
    // paint.
    if (FIndex == -1)
        Invalidate();
}

void TbsSkinCustomOfficeComboBox::SetListBoxSkinDataName(const std::wstring& Value) {
    FListBoxSkinDataName = Value;
    // The list gets the name at once. A later ChangeSkinData hands it an empty name whenever there
    // is no skin.
    FListBox->SetSkinDataName(Value);
}

// ---- skin and layout ------------------------------------------------------------------------------------------------
void TbsSkinCustomOfficeComboBox::ChangeSkinData() {
    TbsSkinCustomControl::ChangeSkinData();
    CalcRects();
    Invalidate();
    // The list's entry name is kept: a later skin with a combo entry skins the list again.
    FListBox->SetSkinDataName(HasSkin() ? FListBoxSkinDataName : std::wstring());
    // The list shares the combo's skin data, so both change skins together.
    FListBox->SetSkinData(FSD);
    CalcRects();
}

TColor TbsSkinCustomOfficeComboBox::DisabledFontColor() {
    // The colour comes from the skin's "edit" entry; clGrayText is used when there is no such
    // entry or it is of another kind.
    auto* e = dynamic_cast<TbsDataSkinEditControl*>(SkinEntryAt(FSD, LookupSkinEntry(FSD, L"edit")));
    return e ? static_cast<TColor>(e->DisabledFontColor) : clGrayText;
}

// ---- opening and closing --------------------------------------------------------------------------------------------
void TbsSkinCustomOfficeComboBox::DropDown() {
    // With no items or no parent nothing happens, and no drop-down is announced.
    if (Items()->Count() == 0 || !Parent())
        return;
    AnnounceDropDown();
    // ListBoxWidth overrides the width only when it is positive; otherwise the list is as wide as
    // the combo.
    const int w = ListBoxWidth > 0 ? ListBoxWidth : Width();
    FListBox->SetWidth(w);
    // The draw handler is copied on every drop, so a handler changed while the list is closed is
    // used next time.
    FListBox->OnDrawItem = OnDrawItem;
    FListBox->SetSkinData(FSD);
    // The height first: the above-or-below choice judges the height the list will have.
    if (ListBoxHeight > 0)
        FListBox->SetHeight(ListBoxHeight);
    else if (FDropDownCount > 0)
        FListBox->SetHeight(FListBox->CalcHeight(FDropDownCount));
    // The list's right edge lines up with the combo's. Example: Left 10, Width 120 and a 200-wide
    // list give x = -70 in parent coordinates before the conversion to screen.
    const TPoint below = Parent()->ClientToScreen({Left() + Width() - w, Top() + Height()});
    const TPoint at = PopupOrigin(below, Height(), FListBox->Height(), GetMonitorWorkArea(Handle(), true));
    // The combo is marked dropped before Show, so the fading and tracking code already sees an
    // open list.
    MarkDropped();
    FListBox->Show(at);
}

// ---- mouse and keys -------------------------------------------------------------------------------------------------
void TbsSkinCustomOfficeComboBox::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinCustomControl::MouseMove(Shift, X, Y);
    // The list follows the pointer while it is open, pressed or not; a move into it counts as a press begun
    // there.
    if (IsPopupVisible() && FDrop.Track(Shift, X, Y) && !FDrop.FLBDown) {
        FDrop.FLBDown = true;
        FDrop.WasInLB = false;
    }
    // The button's hover is updated after the list tracking, on every move.
    HoverButton(X, Y);
}

void TbsSkinCustomOfficeComboBox::CommitListIndex() {
    SetItemIndex(FListBox->ItemIndex());
}

void TbsSkinCustomOfficeComboBox::WndProc(TMessage& Message) {
    // A selection request from outside goes through SetItemIndex, so it raises the item events,
    // OnClick and Change like a user choice.
    if (ListQuery(Message, [this](int i) { SetItemIndex(i); }))
        return;
    switch (Message.Msg) {
        case WM_GETDLGCODE:
            // Arrows always reach the combo; while the list is open every key does, so the keys
            // that confirm or cancel are not taken by the dialog.
            Message.Result = DLGC_WANTARROWS | (IsPopupVisible() ? DLGC_WANTALLKEYS : 0);
            return;
        case WM_MOUSEWHEEL: {
            TbsSkinCustomControl::WndProc(Message);
            // Visibility is read after the base handler has run. A delta of 0 counts as downward.
            const bool hidden = !IsPopupVisible();
            if (static_cast<short>(HIWORD(Message.WParam)) <= 0)
                FListBox->FindDown();
            else
                FListBox->FindUp();
            // With the list open, the row moves but the commit waits for the close; with it
            // closed, the wheel selects at once.
            if (hidden)
                CommitListIndex();
            return;
        }
        case WM_SETFOCUS:
            TbsSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        case WM_KILLFOCUS:
            TbsSkinCustomControl::WndProc(Message);
            // Losing focus closes the list without accepting the row it shows.
            CloseUp(false);
            Invalidate();
            return;
        case CM_CANCELMODE: {
            TbsSkinCustomControl::WndProc(Message);
            // LParam carries the control that caused the cancel. A cancel from the combo, its list
            // or the list's bar keeps the list open; a null sender closes it.
            auto* sender = reinterpret_cast<TControl*>(Message.LParam);
            if (!sender || (sender != this && sender != FListBox && sender != FListBox->ScrollBar))
                CloseUp(false);
            return;
        }
        case CM_ENABLEDCHANGED:
            TbsSkinCustomControl::WndProc(Message);
            Invalidate();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
            TbsSkinCustomControl::WndProc(Message);
            FMouseIn = Message.Msg == CM_MOUSEENTER;
            // On leave, the button's hover is dropped and repainted even if the whole control
            // needs no repaint.
            if (!FMouseIn && Button.MouseIn) {
                Button.MouseIn = false;
                Invalidate();
            }
            // The whole control repaints only when its look has a hover state: a skin with an
            // active picture, or the tool style.
            if ((HasSkin() && !ActiveSkinRect.IsEmpty()) || FToolButtonStyle)
                Invalidate();
            return;
        case WM_SIZE:
            TbsSkinCustomControl::WndProc(Message);
            CalcRects();
            return;
        default:
            break;
    }
    TbsSkinCustomControl::WndProc(Message);
}

// ---- painting -------------------------------------------------------------------------------------------------------
void TbsSkinCustomOfficeComboBox::DrawItemContent(TCanvas* C, int Index, TRect T, bool Title,
                                                  const std::wstring* AText) {
    // Indexes out of range, including -1 from ShownIndex, draw nothing.
    if (Index < 0 || Index >= Items()->Count())
        return;
    TbsSkinOfficeItem* it = Items()->GetItem(Index);
    // AText replaces the item's caption; the tool look passes it through.
    const std::wstring caption = AText ? *AText : it->Caption();
    C->Brush()->SetStyle(bsClear);
    // The bold title takes one line with an ellipsis. The caption area then starts th - 2 lower,
    // so a 13-pixel title moves the caption down 11 pixels.
    if (Title && FShowItemText && FShowItemTitle && !it->Title().empty()) {
        const TFontStyles st = C->Font()->Style();
        C->Font()->SetStyle(st + fsBold);
        const int th = C->TextHeight(it->Title());
        RECT r{T.Left, T.Top, T.Right, T.Top + th};
        DrawTextW(C->Handle(), it->Title().c_str(), static_cast<int>(it->Title().size()), &r,
                  DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_END_ELLIPSIS);
        C->Font()->SetStyle(st);
        T.Top += th - 2;
    }
    // With images present, the caption is drawn beside the image, or only the image when
    // ShowItemText is off.
    if (FShowItemImage && Images()) {
        DrawImageAndTextLeft(C, T, 0, 5, blGlyphLeft, FShowItemText ? caption : std::wstring(), it->ImageIndex(),
                             Images(), false, Enabled(), false, 0);
    } else if (FShowItemText) {
        BSDrawText2(C, caption, T);
    }
}

void TbsSkinCustomOfficeComboBox::DrawDefaultItem(TCanvas* C) {
    const TRect& r = CBItem.R;
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // The item is composed off screen and copied over in one Draw call.
    TBitmap b(r.Width(), r.Height());
    TCanvas* bc = b.Canvas();
    FillDefaultItem(bc, b.Width(), b.Height(), Focused(), DefaultFont()->Color());
    const int i = ShownIndex();
    const TRect t{2, 0, b.Width() - 2, b.Height()};
    if (i >= 0 && i < Items()->Count()) {
        bc->Brush()->SetStyle(bsClear);
        // A user draw handler replaces the title, image and caption drawing entirely.
        if (OnDrawItem)
            OnDrawItem(bc, i, t);
        else
            DrawItemContent(bc, i, t, true, nullptr);
    }
    C->Draw(r.Left, r.Top, &b);
}

void TbsSkinCustomOfficeComboBox::DrawSkinItem(TCanvas* C, bool Strip) {
    const TRect& r = CBItem.R;
    if (r.Width() <= 0)
        return;
    const int w = r.Width();
    const bool focused = Focused();
    // Hover counts only when the control is unfocused and the skin has both active pictures.
    const bool hot = !focused && FMouseIn && !ActiveItemRect.IsEmpty() && !ActiveSkinRect.IsEmpty();
    int h = r.Height();
    // In strip mode the height follows the skin's item picture, then the focus picture, then the
    // item area itself.
    if (Strip)
        h = !SItemRect.IsEmpty() ? SItemRect.Height() : !FocusItemRect.IsEmpty() ? FocusItemRect.Height() : r.Height();
    if (h <= 0)
        return;
    TBitmap b(w, h);
    // What lies under the item area, for an empty picture.
    b.Canvas()->CopyRect({0, 0, w, h}, C, {r.Left, r.Top, r.Left + w, r.Top + h});
    // The picture chosen is the focus one, else the hover one, else the normal one.
    const TRect src = focused ? FocusItemRect : hot ? ActiveItemRect : SItemRect;
    if (!src.IsEmpty() && RectInPicture(src, Picture)) {
        // At skin size the picture is built as a horizontal strip with fixed end offsets;
        // otherwise it is stretched around ItemTextRect.
        if (Strip) {
            CreateHSkinImage(ItemLeftOffset, ItemRightOffset, &b, Picture, src, w, h,
                             focused ? FocusItemStretchEffect : ItemStretchEffect);
        } else if (!focused && !hot) {
            CreateStretchImage(&b, Picture, src, ItemTextRect, true);
        } else {
            TRect inner = ItemTextRect;
            inner.Inflate(-1, -1);
            // The focus and hover pictures may be smaller than the normal one, so the inner
            // rectangle shifts by the size difference. Example: a normal picture 100 wide and a
            // focus picture 96 wide pull inner.Right in by 4.
            if (SItemRect.Width() > src.Width())
                inner.Right -= SItemRect.Width() - src.Width();
            if (SItemRect.Height() > src.Height())
                inner.Top -= SItemRect.Height() - src.Height();
            CreateStretchImage(&b, Picture, src, inner, true);
        }
    }
    TRect t = ItemTextRect;
    // The text area widens by as much as the item area outgrows the skin's item. Example:
    // ItemTextRect.Right 80, SItemRect width 100 and w 150 give 130.
    t.Right += w - (SItemRect.IsEmpty() ? G.ClRect.Width() : SItemRect.Width());
    if (!Strip)
        t.Bottom += Height() - G.SkinRect.Height();
    TCanvas* bc = b.Canvas();
    ItemFont(bc->Font(), FUseSkinFont, DefaultFont(), SkinFontCharset(FSD, DefaultFont()->Charset()));
    // The colour is the focus colour, else the hover colour when the skin has an active picture,
    // else the normal colour; a disabled control overrides all three.
    TColor colour = focused ? FocusFontColor : (FMouseIn && !ActiveSkinRect.IsEmpty()) ? ActiveFontColor : FontColor;
    if (!Enabled())
        colour = DisabledFontColor();
    bc->Font()->SetColor(colour);
    bc->Brush()->SetStyle(bsClear);
    SetItemState(focused);
    const int i = ShownIndex();
    if (i >= 0 && i < Items()->Count()) {
        if (!Strip) {
            if (focused && ShowFocus) {
                bc->Brush()->SetColor(static_cast<TColor>(FSD->SkinColors()->cBtnFace));
                // The focus rectangle is drawn with the skin's button-face colour as brush and
                // then cleared again so the text stays transparent.
                DrawSkinFocusRect(bc, {0, 0, w, h});
                bc->Brush()->SetStyle(bsClear);
            }
            t.Left += 1;
        }
        if (OnDrawItem)
            OnDrawItem(bc, i, t);
        else
            DrawItemContent(bc, i, t, !Strip, nullptr);
    }
    C->Draw(r.Left, r.Top, &b);
}

void TbsSkinCustomOfficeComboBox::DrawToolLook(TBitmap* B, const std::wstring* AText) {
    const int w = B->Width(), h = B->Height();
    TbsComboToolLook look;
    // Nothing is drawn when the face painter fails. Skin data is passed only when the control is
    // skinned.
    if (!DrawComboToolFace(B, HasSkin() ? FSD : nullptr, FDropDown, Hot(), FUseSkinFont, DefaultFont(), look))
        return;
    // Order of precedence: no entry gives the default font colour; otherwise dropped, hot, enabled
    // and disabled in that order.
    const TColor colour = !look.E   ? DefaultFont()->Color()
                          : FDropDown ? static_cast<TColor>(look.E->DownFontColor)
                          : Hot()     ? static_cast<TColor>(look.E->ActiveFontColor)
                          : Enabled() ? static_cast<TColor>(look.E->FontColor)
                                      : static_cast<TColor>(look.E->DisabledFontColor);
    B->Canvas()->Font()->SetColor(colour);
    // The text stops 17 pixels short of the right edge, which leaves the 15-pixel marker column
    // clear.
    DrawItemContent(B->Canvas(), ShownIndex(), {look.E ? 3 : 2, 2, w - 17, h - 2}, true, AText);
    DrawComboToolMarker(B->Canvas(), look, Picture, {w - 15, 0, w, h}, Hot(), FDropDown, colour);
}

void TbsSkinCustomOfficeComboBox::DrawSkinBackground(TBitmap* B) {
    // The active picture is used only when it exists, lies inside the picture and the control is
    // hot.
    const bool active = !ActiveSkinRect.IsEmpty() && Hot() && RectInPicture(ActiveSkinRect, Picture);
    // When freely sized, the chosen rectangle is stretched around G.ClRect; at skin size, the
    // active picture is built as a strip with the skin's corner offsets, and the normal picture
    // comes from the base image.
    if (!FUseSkinSize) {
        const TRect src = active ? ActiveSkinRect : G.SkinRect;
        if (RectInPicture(src, Picture))
            CreateStretchImage(B, Picture, src, G.ClRect, true);
    } else if (active) {
        CreateHSkinImage(G.LTPt.X, ActiveSkinRect.Width() - G.RTPt.X, B, Picture, ActiveSkinRect, Width(),
                         ActiveSkinRect.Height(), G.StretchEffect);
    } else {
        TbsSkinCustomControl::CreateControlSkinImage(B);
    }
}

void TbsSkinCustomOfficeComboBox::DrawSkinButtonLook(TCanvas* C) {
    // The resized button's marker lies in the box's own picture.
    if (FUseSkinSize)
        DrawSkinButton(C, Button, Picture, Enabled());
    else
        DrawResizedComboButton(C, FSD, Button, Enabled(), 0, Picture);
}

void TbsSkinCustomOfficeComboBox::DrawSkinLook(TBitmap* B, bool FrameOnly) {
    DrawSkinBackground(B);
    DrawSkinButtonLook(B->Canvas());
    // FrameOnly skips the item; the item is drawn as a strip exactly when the skin's own size is
    // used.
    if (!FrameOnly)
        DrawSkinItem(B->Canvas(), FUseSkinSize);
}

void TbsSkinCustomOfficeComboBox::DrawTextIn(TCanvas* C, const std::wstring& S, const TRect& R) {
    // A clear brush keeps the background visible behind the text.
    C->Brush()->SetStyle(bsClear);
    BSDrawText2(C, S, R);
}
