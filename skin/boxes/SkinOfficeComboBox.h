// The office combo box: a combo box without an edit field whose item area shows the current office item (title,
// image, caption) and whose button drops a TbsPopupOfficeListBox holding the items. Drawn from the "combobox" entry
// at the skin's height (UseSkinSize) or freely sized with nine-part pictures and the resizable button, as a flat
// tool button (ToolButtonStyle), or in a built-in look. The list never takes the activation; a drag through it
// passes the capture to the combo box, which scrolls it on the seam's timer. CB_GETCOUNT, CB_GETCURSEL and
// CB_SETCURSEL reach it from outside. GUI thread only.
// Index: TbsSkinCustomOfficeComboBox, TbsSkinOfficeComboBox.
#pragma once

#include <memory>
#include <string>

#include "skin/boxes/ComboControl.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinOfficeListBox.h"

class TbsDataSkinButtonControl;

class TbsSkinCustomOfficeComboBox : public TbsComboControl<TbsPopupOfficeListBox> {
    friend class TbsPopupOfficeListBox;

  public:
    explicit TbsSkinCustomOfficeComboBox(TComponent* AOwner);
    ~TbsSkinCustomOfficeComboBox() override;

    TbsSkinOfficeItems* Items() { return FListBox->Items(); }
    void SetItems(TbsSkinOfficeItems* Value) { FListBox->SetItems(Value); }
    int ItemIndex() const { return FListBox->ItemIndex(); }
    // Makes Value current through the list (its item events), then OnClick and Change.
    void SetItemIndex(int Value);
    // Makes Value current without events.
    void InitItemIndex(int Value);
    TCustomImageList* Images() const { return FListBox->Images(); }
    void SetImages(TCustomImageList* Value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value);
    bool ShowItemTitle() const { return FShowItemTitle; }
    void SetShowItemTitle(bool Value);
    bool ShowItemImage() const { return FShowItemImage; }
    void SetShowItemImage(bool Value);
    bool ShowItemText() const { return FShowItemText; }
    void SetShowItemText(bool Value);
    void SetToolButtonStyle(bool Value);
    void SetDefaultColor(TColor Value);
    bool AlphaBlend = false, AlphaBlendAnimation = false;
    BYTE AlphaBlendValue = 0;
    int ListBoxWidth = 0, ListBoxHeight = 0;
    // The list's entry name; kept and given back to the list whenever a skin has a combo box entry.
    const std::wstring& ListBoxSkinDataName() const { return FListBoxSkinDataName; }
    void SetListBoxSkinDataName(const std::wstring& Value);
    void SetListBoxDefaultFont(TFont* Value) { FListBox->SetDefaultFont(Value); }
    void SetListBoxUseSkinFont(bool Value) { FListBox->SetUseSkinFont(Value); }
    bool ListBoxShowItemTitles() const { return FListBox->ShowItemTitles(); }
    void SetListBoxShowItemTitles(bool Value) { FListBox->SetShowItemTitles(Value); }
    bool ListBoxShowLines() const { return FListBox->ShowLines(); }
    void SetListBoxShowLines(bool Value) { FListBox->SetShowLines(Value); }
    bool ListBoxHeaderLeftAlignment() const { return FListBox->HeaderLeftAlignment(); }
    void SetListBoxHeaderLeftAlignment(bool Value) { FListBox->SetHeaderLeftAlignment(Value); }
    void SetAlternateRow(bool Value) { FListBox->SetAlternateRow(Value); }
    int ListBoxItemHeight() const { return FListBox->ItemHeight(); }
    void SetListBoxItemHeight(int Value) { FListBox->SetItemHeight(Value); }
    int ListBoxHeaderHeight() const { return FListBox->HeaderHeight(); }
    void SetListBoxHeaderHeight(int Value) { FListBox->SetHeaderHeight(Value); }

    TbsDrawSkinOfficeItemEvent OnDrawItem;

    void DropDown() override;
    void BeginUpdateItems() { FListBox->BeginUpdateItems(); }
    void EndUpdateItems() { FListBox->EndUpdateItems(); }

    void ChangeSkinData() override;
    void WndProc(TMessage& Message) override;

  protected:
    void Change() override;
    void ShowAccepted(int /*I*/) override { Invalidate(); }
    void DrawToolLook(TBitmap* B, const std::wstring* AText) override;
    void DrawSkinLook(TBitmap* B, bool FrameOnly) override;
    void DrawDefaultItem(TCanvas* C) override;
    void DrawTextIn(TCanvas* C, const std::wstring& S, const TRect& R) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

  private:
    void CommitListIndex();
    TColor DisabledFontColor();
    void DrawItemContent(TCanvas* C, int Index, TRect T, bool Title, const std::wstring* AText);
    // The button of the skinned look: at the skin's size or resized.
    void DrawSkinButtonLook(TCanvas* C);
    void DrawSkinItem(TCanvas* C, bool Strip);
    void DrawSkinBackground(TBitmap* B);
    bool Hot() const { return FMouseIn || const_cast<TbsSkinCustomOfficeComboBox*>(this)->Focused(); }

    std::wstring FListBoxSkinDataName = L"listbox";
    bool FShowItemTitle = true, FShowItemImage = true, FShowItemText = true;
    int FDropDownCount = 7;
};

class TbsSkinOfficeComboBox : public TbsSkinCustomOfficeComboBox {
  public:
    using TbsSkinCustomOfficeComboBox::TbsSkinCustomOfficeComboBox;
};
