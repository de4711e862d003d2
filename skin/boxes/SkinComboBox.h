// The skinned combo box: a self-drawn control showing the chosen item and a drop-down button (in the editable style
// an inner edit instead of the item), whose list is a popup skinned list box (TbsPopupListBox) that never takes the
// activation: the combo box keeps the focus while the list is open and tracks it with the keyboard and with a mouse
// drag whose capture passes from the popup to the combo box. Drawn from the "combobox" entry (the list from the
// entry's ListBoxName), in a built-in look, or in the tool-button look ("resizetoolbutton"/"resizebutton").
// The search timing and the drag's scroll timer run on the control seam. Other programs read it through
// CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL, WM_GETTEXT and set its text with WM_SETTEXT. GUI thread only.
// Index: TbsPopupListBox, TbsSkinCustomComboBoxStyle, TbsCBItem, TbsSkinCustomComboBox, TbsSkinComboBox.
#pragma once

#include <memory>
#include <string>

#include "skin/boxes/ComboControl.h"
#include "skin/boxes/ComboLogic.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinListBox.h"
#include "skin/controls/PopupFade.h"
#include "skin/controls/SkinControl.h"

class TbsSkinCustomComboBox;
class TbsDataSkinButtonControl;

// The popup: a tool window (no activation, shadow, saved bits) holding a skinned list. Its owner places it in
// screen coordinates; the combo box that owns it gives it its transparency.
class TbsPopupListBox : public TbsSkinListBox {
  public:
    explicit TbsPopupListBox(TComponent* AOwner);
    // Shows the popup at the screen point Origin without activating it (faded in with the owner's animation).
    void Show(TPoint Origin);
    void Hide();
    void WndProc(TMessage& Message) override;

  protected:
    void CreateParams(TCreateParams& Params) override;

  private:
    TbsPopupAlpha FAlpha;
};

enum TbsSkinCustomComboBoxStyle { bscbEditStyle, bscbFixedStyle };

class TbsSkinCustomComboBox : public TbsComboControl<TbsPopupListBox> {
  public:
    explicit TbsSkinCustomComboBox(TComponent* AOwner);
    ~TbsSkinCustomComboBox() override;

    // The list's strings (live) and selection.
    TStrings* Items() { return FListBox->Items(); }
    void SetItems(TStrings* Value);
    int ItemIndex() { return FListBox->ItemIndex(); }
    // Selects Value, shows it, then OnClick and Change.
    void SetItemIndex(int Value);
    std::wstring Text() { return TbsSkinCustomControl::Text(); }
    void SetText(const std::wstring& Value) { TbsSkinCustomControl::SetText(Value); }

    TbsSkinCustomComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TbsSkinCustomComboBoxStyle Value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value);
    void SetToolButtonStyle(bool Value);
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value) { FAutoComplete = Value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value) { FHideSelection = Value; }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    void SetDefaultColor(TColor Value);
    int ListBoxWidth() const { return FListBoxWidth; }
    void SetListBoxWidth(int Value) { FListBoxWidth = Value; }
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value) { FAlphaBlend = Value; }
    BYTE AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(BYTE Value) { FAlphaBlendValue = Value; }
    bool AlphaBlendAnimation() const { return FAlphaBlendAnimation; }
    void SetAlphaBlendAnimation(bool Value) { FAlphaBlendAnimation = Value; }
    TCustomImageList* Images() const { return FListBox->Images(); }
    void SetImages(TCustomImageList* Value);
    int ImageIndex() const { return FListBox->ImageIndex(); }
    void SetImageIndex(int Value);
    TStrings* TabWidths() { return FListBox->TabWidths(); }
    void SetTabWidths(TStrings* Value) { FListBox->SetTabWidths(Value); }
    bool Sorted() const { return FListBox->Sorted(); }
    void SetSorted(bool Value) { FListBox->SetSorted(Value); }
    // The popup list's horizontal scroll bar for items wider than the list.
    bool HorizontalExtent() const { return FListBox->HorizontalExtent(); }
    void SetHorizontalExtent(bool Value) { FListBox->SetHorizontalExtent(Value); }
    // The list's caption, fonts and item height (forwarded to the popup).
    std::wstring ListBoxCaption() { return FListBox->Caption(); }
    void SetListBoxCaption(const std::wstring& Value) { FListBox->SetCaption(Value); }
    bool ListBoxCaptionMode() const { return FListBox->CaptionMode(); }
    void SetListBoxCaptionMode(bool Value) { FListBox->SetCaptionMode(Value); }
    TFont* ListBoxDefaultFont() { return FListBox->DefaultFont(); }
    void SetListBoxDefaultFont(TFont* Value) { FListBox->SetDefaultFont(Value); }
    TFont* ListBoxDefaultCaptionFont() { return FListBox->DefaultCaptionFont(); }
    void SetListBoxDefaultCaptionFont(TFont* Value) { FListBox->SetDefaultCaptionFont(Value); }
    TAlignment ListBoxCaptionAlignment() const { return FListBox->Alignment(); }
    void SetListBoxCaptionAlignment(TAlignment Value) { FListBox->SetAlignment(Value); }
    int ListBoxDefaultItemHeight() const { return FListBox->DefaultItemHeight(); }
    void SetListBoxDefaultItemHeight(int Value) { FListBox->SetDefaultItemHeight(Value); }
    bool ListBoxUseSkinFont() const { return FListBox->UseSkinFont(); }
    void SetListBoxUseSkinFont(bool Value) { FListBox->SetUseSkinFont(Value); }
    bool ListBoxUseSkinItemHeight() const { return FListBox->UseSkinItemHeight(); }
    void SetListBoxUseSkinItemHeight(bool Value) { FListBox->SetUseSkinItemHeight(Value); }
    int SelStart();
    void SetSelStart(int Value);
    int SelLength();
    void SetSelLength(int Value);

    TbsDrawSkinItemEvent OnListBoxDrawItem() const { return FOnListBoxDrawItem; }
    void SetOnListBoxDrawItem(TbsDrawSkinItemEvent Value);
    TbsDrawSkinItemEvent OnComboBoxDrawItem;

    // Opens the list (nothing with no items).
    void DropDown() override;
    bool DroppedDown() const { return FDropDown; }
    TbsCustomEdit* Edit() const { return FEdit; }

    void Invalidate() override;
    void ChangeSkinData() override;
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void BeforeDestruction() override;

  protected:
    // The editor's messages before its own procedure.
    virtual void EditWindowProcHook(TMessage& Message);
    virtual void ShowEditor();

    void ShowAccepted(int I) override;
    bool HasEditor() const override { return FEdit != nullptr; }
    void DrawToolLook(TBitmap* B, const std::wstring* AText) override;
    void DrawSkinLook(TBitmap* B, bool FrameOnly) override;
    void DrawDefaultItem(TCanvas* C) override;
    void DrawTextIn(TCanvas* C, const std::wstring& S, const TRect& R) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void KeyPress(wchar_t& Key) override;

    TColor GetDisabledFontColor();
    void EditUp1(bool AChange);
    void EditDown1(bool AChange);
    void EditPageUp1(bool AChange);
    void EditPageDown1(bool AChange);
    void EditUp(bool AChange);
    void EditDown(bool AChange);

    TbsCustomEdit* FEdit = nullptr;  // owned component, only in the editable style

  private:
    void ListBoxMouseMove(int X, int Y);
    // A step of the drag's scroll: Mode 1 up, 2 down.
    void TimerTick(int Mode);
    void FindLBItem(wchar_t Key);
    void FindLBItemFromEdit();
    void EditChange();
    void EditCancelMode(TControl* Sender);
    void CMCancelMode(TControl* Sender);
    void HideEditor();
    void AdjustEditPos();
    void ApplyEditFont();
    bool ActiveLook();
    int FindInList(const std::wstring& Text, int Current);

    void DrawButton(TCanvas* C);
    void DrawItemContent(TCanvas* C, int Index, const TRect& TextRect, int W, int H, const std::wstring* AText);
    void DrawSkinItem(TCanvas* C);
    void DrawResizeSkinItem(TCanvas* C);
    void SkinItemLook(TBitmap* B, bool Resize);
    // The shown item's font and colour for the skinned looks.
    void SkinItemFont(TCanvas* C, bool Focused);

    TWndMethod FEditWindowProc;
    TbsSkinCustomComboBoxStyle FStyle = bscbFixedStyle;
    TEditCharCase FCharCase = ecNormal;
    bool FromEdit = false;
    bool FHideSelection = true;
    bool FAutoComplete = true;
    bool FAlphaBlend = false, FAlphaBlendAnimation = false;
    BYTE FAlphaBlendValue = 0;
    int FListBoxWidth = 0;
    int FDropDownCount = 8;
    std::uint32_t FLastTime = 0;
    TbsTypeAhead FTypeAhead;
    TbsDrawSkinItemEvent FOnListBoxDrawItem;
};

class TbsSkinComboBox : public TbsSkinCustomComboBox {
  public:
    using TbsSkinCustomComboBox::TbsSkinCustomComboBox;
};
