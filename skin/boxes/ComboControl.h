// What both combo boxes are as controls, whatever list they drop (TList: the popup list's class): the "combobox"
// entry's fields, the layout of button and item, the press on the button, the drag and the keys through
// TbsComboDropDown, closing the list (accept or restore), the frame of the looks (tool-button, built-in and skinned
// looks, PaintSkinTo) and the CB_* queries. Each box fills in what its list and its look need through the hooks
// below. GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "skin/boxes/ComboDropDown.h"
#include "skin/boxes/ComboPainting.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/controls/SkinControl.h"

struct TbsCBItem {
    TRect R{};
    TOwnerDrawState State;
};

template <class TList>
class TbsComboControl : public TbsSkinCustomControl, protected TbsComboSkinFields {
  public:
    TNotifyEvent OnChange, OnClick, OnCloseUp, OnDropDown;

    // Opens the list (nothing with no items).
    virtual void DropDown() = 0;
    // Closes the list; Value accepts the highlighted item (else the item from before the list opened comes back).
    void CloseUp(bool Value);
    bool IsPopupVisible() const { return FListBox && FListBox->Visible(); }
    bool CanCancelDropDown() const { return IsPopupVisible() && !FMouseIn; }
    bool UseSkinSize() const { return FUseSkinSize; }
    void SetUseSkinSize(bool Value);
    bool ToolButtonStyle() const { return FToolButtonStyle; }
    TColor DefaultColor() const { return FDefaultColor; }
    // Paints the control in its current state with AText shown, at (X, Y) of C.
    void PaintSkinTo(TCanvas* C, int X, int Y, const std::wstring& AText);

    TList* ListBox() const { return FListBox; }
    // The button's and the shown item's places (after the last layout).
    const TbsCBButtonX& DropButton() const { return Button; }
    const TbsCBItem& ShownItem() const { return CBItem; }
    // The drag's scroll mode: 0 none, 1 up, 2 down.
    int TrackingMode() const { return FDrop.TimerMode; }

  protected:
    // DefaultHeight: the new box's height; UseSkinSize its first value. CancelFiresCloseUp: OnCloseUp also when the
    // list closes without a pick.
    TbsComboControl(TComponent* AOwner, int DefaultHeight, bool UseSkinSize, bool CancelFiresCloseUp);

    // After a committed selection (descendants react to it).
    virtual void Change() {}
    // The box shows the accepted item I (before OnClick and Change).
    virtual void ShowAccepted(int I) = 0;
    // An inner edit stands in the item's place: the box neither takes the focus on a press nor opens from the item.
    virtual bool HasEditor() const { return false; }
    // The tool-button look into B (AText: the text to show instead of the item's).
    virtual void DrawToolLook(TBitmap* B, const std::wstring* AText) = 0;
    // The skinned look into B; FrameOnly: without the item.
    virtual void DrawSkinLook(TBitmap* B, bool FrameOnly) = 0;
    // The built-in look's item.
    virtual void DrawDefaultItem(TCanvas* C) = 0;
    // A plain text into R (PaintSkinTo).
    virtual void DrawTextIn(TCanvas* C, const std::wstring& S, const TRect& R) = 0;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The list's window gets its own procedure back before the list goes.
    void BeforeDestruction() override;
    void GetSkinData() override;
    void CreateControlDefaultImage(TBitmap* B) override;
    void CreateControlSkinImage(TBitmap* B) override;
    void DefaultFontChange() override;
    void CalcSize(int& W, int& H) override;
    void SetControlRegion() override;
    void MouseDown(TMouseButton Btn, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Btn, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;

    // The drag and the presses in List (the popup or its inner list) reach FDrop first.
    void HookList(TWinControl* List);
    void CalcRects();
    bool HasSkin() const { return FIndex != -1 && SkinLookAvailable(); }
    // The item shown in the box (the one from before the list opened while it is open).
    int ShownIndex() const { return IsPopupVisible() ? FOldItemIndex : FListBox->ItemIndex(); }
    // The pointer over the button, or not: its hot look follows.
    void HoverButton(int X, int Y);
    // The list is about to open: a drag starts afresh, then OnDropDown.
    void AnnounceDropDown();
    // The list opens now: the shown item is kept for a cancel, the list's selection is announced again.
    void MarkDropped();
    // CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL (through Select) and CM_WANTSPECIALKEY; false for other messages.
    bool ListQuery(TMessage& Message, const std::function<void(int)>& Select);
    // The built-in frame over W x H and the built-in button.
    void DrawBuiltInFrame(TCanvas* C, int W, int H);
    // The built-in item's bitmap C (W x H): the control's font, the highlight while Focused, else the default colour
    // and Text; the owner-draw state.
    void FillDefaultItem(TCanvas* C, int W, int H, bool Focused, TColor Text);
    void SetItemState(bool Focused);

    TList* FListBox = nullptr;  // owned component
    TbsCBItem CBItem;
    TbsCBButtonX Button;
    bool FMouseIn = false;
    bool FDropDown = false;
    int FOldItemIndex = -1;
    bool FUseSkinSize;
    bool FToolButtonStyle = false;
    TColor FDefaultColor = clWindow;
    TbsComboDropDown FDrop;  // the press, the drag through the list, the keys

  private:
    bool FCancelFiresCloseUp;
};

class TbsPopupListBox;
class TbsPopupOfficeListBox;
extern template class TbsComboControl<TbsPopupListBox>;
extern template class TbsComboControl<TbsPopupOfficeListBox>;
