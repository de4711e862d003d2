// The open dialog component: builds the window for one run, configures it from the properties, shows it modally and
// reads the result and the user's layout choices back.
#include "skin/dialogs/OpenDialog.h"

#include <algorithm>

#include "classlib/SysUtils.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabels.h"
#include "skin/controls/SkinMenuButton.h"
#include "skin/controls/SkinPanel.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/controls/SkinToolBar.h"
#include "skin/core/SkinData.h"
#include "skin/dialogs/OpenDialogRules.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"
#include "skin/pickers/SkinFilterComboBox.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListView.h"

namespace {

std::wstring ProgramFolder() {
    wchar_t buf[MAX_PATH * 2] = {};
    // Returns empty when the call fails (n is 0) or the path filled the whole buffer (n equals its
    // size, so it may be cut off).
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? ExtractFileDir(buf) : std::wstring();
}

}  // namespace

TbsSkinOpenDialog::TbsSkinOpenDialog(TComponent* AOwner)
    : TbsSkinDialogComponent(AOwner), FFiles(std::make_unique<TStringList>()), FDefaultFont(std::make_unique<TFont>()) {
    // The default font holds the dialogs' defaults until a caller assigns a different font.
    SetDefaultDlgFont(FDefaultFont.get());
}

TbsSkinOpenDialog::~TbsSkinOpenDialog() {
    // Withdraws the notice request, so the borrowed list does not report to a destroyed component.
    if (FToolBarImageList)
        FToolBarImageList->RemoveFreeNotification(this);
}

void TbsSkinOpenDialog::SetToolBarImageList(TCustomImageList* Value) {
    if (FToolBarImageList)
        FToolBarImageList->RemoveFreeNotification(this);
    FToolBarImageList = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TbsSkinOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinDialogComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FToolBarImageList)
        FToolBarImageList = nullptr;
}

void TbsSkinOpenDialog::Change() {
    if (OnChange)
        OnChange(this);
}

std::wstring TbsSkinOpenDialog::GetSelectedFile() const {
    // FDlgFrm is set only while RunForm shows the window, so outside a run this returns empty.
    return FDlgFrm ? FDlgFrm->FileListView->GetSelectedFile() : std::wstring();
}

void TbsSkinOpenDialog::SetFileName(const std::wstring& Value) {
    FileName = Value;
    if (FDlgFrm)
        FDlgFrm->FileNameEdit->SetText(ExtractFileName(Value));
}

std::unique_ptr<TbsOpenDlgForm> TbsSkinOpenDialog::NewForm() {
    // Owned by Application, but the returned unique_ptr frees it inside Execute. Overridable, so a
    // descendant can make its own form.
    return std::make_unique<TbsOpenDlgForm>(Application);
}

bool TbsSkinOpenDialog::Execute() {
    // The shell layer lives for the run (a program holding one already keeps it).
    TbsShellUnit shellUnit;
    // The steps run in this order: OnShow, build, the modal run, reading the layout back, then
    // taking the choice on OK. After that the window is freed, OnClose runs, and OnChange runs
    // only for an accepted run.
    if (OnShow)
        OnShow(this);
    std::unique_ptr<TbsOpenDlgForm> form;
    TModalResult result = mrCancel;
    try {
        form = BuildForm();
        result = RunForm(form.get());
        ReadLayout(form.get());
        if (result == mrOk)
            TakeChoice(form.get());
    } catch (...) {
        // The window may have been destroyed mid-run, so FDlgFrm is cleared, the window freed and
        // OnClose run before the exception is rethrown. OnClose therefore follows OnShow on every
        // path.
        FDlgFrm = nullptr;
        form.reset();
        if (OnClose)
            OnClose(this);
        throw;
    }
    // The window is freed before OnClose, so OnClose handlers find no window open.
    form.reset();
    if (OnClose)
        OnClose(this);
    if (result != mrOk)
        return false;
    Change();
    return true;
}

std::unique_ptr<TbsOpenDlgForm> TbsSkinOpenDialog::BuildForm() {
    std::unique_ptr<TbsOpenDlgForm> form = NewForm();
    // CreateEx makes every control; all later steps only configure them.
    form->CreateEx(FSaveMode, CtrlSkinData(), ToolButtonsTransparent, FToolBarImageList, ShowThumbnails);
    form->OverwritePromt = OverwritePromt;
    form->OnFolderChange = OnFolderChange;
    form->CheckFileExists = CheckFileExists;
    // A descendant returning false leaves the form's DefaultExt as the form itself sets it.
    if (UsesDefaultExt())
        form->DefaultExt = DefaultExt;
    TbsOpenDlgForm* f = form.get();
    // The window's making is long: other programs asking this one are answered between its steps.
    AnswerSentMessages();
    ApplyFrame(f);
    ApplyViewStyle(f);
    PrepareForm(f);
    AnswerSentMessages();
    ApplyListOptions(f);
    // The filter sets the list's mask through its change.
    f->FilterComboBox->SetFilter(Filter);
    // FilterIndex counts from 1 and the combo box from 0: FilterIndex 1 selects item 0.
    f->FilterComboBox->SetItemIndex(FilterIndex - 1);
    AnswerSentMessages();
    ApplyControlSkin(f);
    AnswerSentMessages();
    // Set after everything that makes the list read its folder again (mask, filter, object types, window style),
    // so that a large folder is read once.
    OpenStartFolder(f);
    AnswerSentMessages();
    // Client size, never below the minimum.
    f->SetClientWidth(std::max(DialogWidth > 0 ? DialogWidth : FDefaultWidth, 550));
    f->SetClientHeight(std::max(DialogHeight > 0 ? DialogHeight : FDefaultHeight, FMinClientHeight));
    AnswerSentMessages();
    return form;
}

void TbsSkinOpenDialog::ApplyFrame(TbsOpenDlgForm* f) {
    f->SetCaption(Title);
    f->SKF->SetBorderIcons({});
    f->SKF->SetSkinData(SkinData());
    f->SKF->SetMenusSkinData(CtrlSkinData());
    f->SKF->SetMinWidth(DialogMinWidth);
    f->SKF->SetMinHeight(DialogMinHeight);
    // The same 550 floor as BuildForm's width, so the frame never allows a client narrower than
    // the one the dialog sets.
    f->SKF->SetMinClientWidth(550);
    f->SKF->SetMinClientHeight(FMinClientHeight);
    f->SKF->AlphaBlendAnimation = AlphaBlendAnimation;
    f->SKF->SetAlphaBlendValue(AlphaBlendValue);
    f->SKF->SetAlphaBlend(AlphaBlend);
    // The drop-downs of both combo boxes take the control alpha settings, the same as the frame's
    // menu.
    for (TbsSkinCustomComboBox* box : {static_cast<TbsSkinCustomComboBox*>(f->ShellBox),
                                       static_cast<TbsSkinCustomComboBox*>(f->FilterComboBox)}) {
        box->SetAlphaBlend(CtrlAlphaBlend);
        box->SetAlphaBlendValue(CtrlAlphaBlendValue);
        box->SetAlphaBlendAnimation(CtrlAlphaBlendAnimation);
    }
    // Only set when the frame has a menu.
    if (TbsSkinMenu* menu = f->SKF->SkinMenu()) {
        menu->AlphaBlend = CtrlAlphaBlend;
        menu->AlphaBlendValue = CtrlAlphaBlendValue;
        menu->AlphaBlendAnimation = CtrlAlphaBlendAnimation;
    }
    f->OpenButton->SetDefaultFont(FDefaultFont.get());
    f->CancelButton->SetDefaultFont(FDefaultFont.get());
    f->ShellBox->SetDefaultFont(FDefaultFont.get());
    f->FileListView->SetDefaultFont(FDefaultFont.get());
}

// The stored style through its menu entry's handler; a thumbnail style without thumbnails on offer becomes List.
void TbsSkinOpenDialog::ApplyViewStyle(TbsOpenDlgForm* f) {
    TbsShellListViewStyle style = ListViewStyle;
    // The thumbnail styles are bsvsThumbnails and every style after it in the enum. They need
    // ShowThumbnails and Vista or later; otherwise the style becomes List.
    if (style >= bsvsThumbnails && !(ShowThumbnails && TbsOpenDlgForm::VistaOrLater()))
        style = bsvsList;
    using TStyleClick = void (TbsOpenDlgForm::*)(TObject*);
    // Indexed by enum value, in the enum's order: entry 4 is ThumbnailsItemClick. Running the
    // handler sets the list's style and the menu check, just as a user's click would.
    static constexpr TStyleClick kStyleClicks[] = {
        &TbsOpenDlgForm::IconItemClick,       &TbsOpenDlgForm::SmallIconItemClick,
        &TbsOpenDlgForm::ListItemClick,       &TbsOpenDlgForm::ReportItemClick,
        &TbsOpenDlgForm::ThumbnailsItemClick, &TbsOpenDlgForm::BigThumbnailsItemClick,
        &TbsOpenDlgForm::VeryBigThumbnailsItemClick};
    (f->*kStyleClicks[style >= bsvsIcon && style <= bsvsVeryBigThumbnails ? style : bsvsList])(f);
}

void TbsSkinOpenDialog::ApplyListOptions(TbsOpenDlgForm* f) {
    // Takes the filter box's text at this point. BuildForm sets the filter afterwards, and that
    // change sets the mask again.
    f->FileListView->SetMask(f->FilterComboBox->Text());
    f->FileListView->SetHeaderSkinDataName(LVHeaderSkinDataName);
    f->FileListView->SetSkinData(CtrlSkinData());
    if (TbsSkinData* c = CtrlSkinData()) {
        f->FileListView->SetDrawSkin(c->DlgListViewDrawSkin);
        f->FileListView->SetItemSkinDataName(c->DlgListViewItemSkinDataName);
    }
    f->FileListView->SetMultiSelect(MultiSelection);
    // Hidden files are added to the object types the list already has, rather than replacing them.
    if (ShowHiddenFiles) {
        TShellObjectTypes types = f->FileListView->ObjectTypes();
        types.Include(otHidden);
        f->FileListView->SetObjectTypes(types);
    }
}

void TbsSkinOpenDialog::ApplyControlSkin(TbsOpenDlgForm* f) {
    TbsSkinData* ctrl = CtrlSkinData();
    for (TbsSkinPanel* p : {f->FileListViewPanel, f->ButtonsPanel, f->BottomPanel, f->ClientPanel,
                            static_cast<TbsSkinPanel*>(f->ToolPanel)})
        p->SetSkinData(ctrl);
    for (TbsSkinStdLabel* l : {f->Drivelabel, f->OpenFileLabel, f->FileTypeLabel})
        l->SetSkinData(ctrl);
    for (TbsSkinButton* b : {f->OpenButton, f->CancelButton, f->BackToolButton, f->UpToolButton,
                             f->NewFolderToolButton, static_cast<TbsSkinButton*>(f->StyleToolButton)})
        b->SetSkinData(ctrl);
    f->FLVHScrollBar->SetSkinData(ctrl);
    f->FLVVScrollBar->SetSkinData(ctrl);
    f->FileNameEdit->SetSkinData(ctrl);
    f->FilterComboBox->SetSkinData(ctrl);
    f->ShellBox->SetSkinDataName(L"combobox");
    f->ShellBox->SetSkinData(ctrl);
    f->StylePopupMenu->SetSkinData(ctrl);
    // When the control skin has a "resizetoolbutton" entry, the four tool buttons draw from it
    // instead of their usual entry. A missing or empty container keeps the usual entries.
    if (ctrl && !ctrl->Empty && ctrl->GetControlIndex(L"resizetoolbutton") != -1)
        for (TbsSkinButton* b : {f->BackToolButton, f->UpToolButton, f->NewFolderToolButton,
                                 static_cast<TbsSkinButton*>(f->StyleToolButton)})
            b->SetSkinDataName(L"resizetoolbutton");
    // Must come after the skins are assigned, because the picture's colour comes from the text
    // colour of the button's skin entry.
    f->ColourViewStylePicture();
    // Each label is one pixel shorter than the control beside it.
    f->OpenFileLabel->SetHeight(f->FileNameEdit->Height() - 1);
    f->FileTypeLabel->SetHeight(f->FilterComboBox->Height() - 1);
}

// The folder of FileName, else InitialDir, else the program's folder.
void TbsSkinOpenDialog::OpenStartFolder(TbsOpenDlgForm* f) {
    // For "C:\Docs\a.txt" this tries "C:\Docs". A bare name gives an empty folder, so InitialDir
    // is tried next and then the program's folder.
    std::wstring start = ExtractFileDir(FileName);
    if (start.empty() || !DirectoryExists(start))
        start = !InitialDir.empty() && DirectoryExists(InitialDir) ? InitialDir : ProgramFolder();
    f->FileListView->SetRoot(start);
    AnswerSentMessages();
    // A root set directly is not passed on to the linked box.
    if (f->FileListView->RootFolder())
        f->ShellBox->SetPathFromID(f->FileListView->RootFolder()->AbsoluteID());
}

TModalResult TbsSkinOpenDialog::RunForm(TbsOpenDlgForm* f) {
    if (f->FileListView->Items()->Count() > 0)
        f->FileListView->Items()->Item(0)->SetFocused(true);
    f->FileNameEdit->SetText(ExtractFileName(FileName));
    f->InitHistory();
    // FDlgFrm is set only for the modal run, so GetSelectedFile and SetFileName reach the window
    // while it is shown.
    FDlgFrm = f;
    const TModalResult result = f->ShowModal();
    FDlgFrm = nullptr;
    // The hook runs after the window has closed but before it is freed.
    AfterModal();
    return result;
}

// Filter, size and view style are kept whatever the answer.
void TbsSkinOpenDialog::ReadLayout(TbsOpenDlgForm* f) {
    // With no filter selected (ItemIndex -1), FilterIndex becomes 0.
    FilterIndex = f->FilterComboBox->ItemIndex() + 1;
    DialogWidth = f->ClientWidth();
    DialogHeight = f->ClientHeight();
    ListViewStyle = f->ShownStyle();
}

// The accepted name, with the filter's extension (save, unless the filter allows any) or DefaultExt added.
void TbsSkinOpenDialog::TakeChoice(TbsOpenDlgForm* f) {
    FileName = f->FileName;
    const std::wstring mask = f->FilterComboBox->Mask();
    // In save mode, a name without an extension gets the filter's extension unless the mask
    // contains ".*", as in "*.*". DefaultExt is added below only if the name still has no
    // extension.
    if (FSaveMode && mask.find(L".*") == std::wstring::npos && !HasFileExtension(FileName))
        FileName += MaskExtension(mask);
    // Files is filled from the list's selection in both modes.
    f->FileListView->GetSelectedFiles(FFiles.get());
    if (FSaveMode && UsesDefaultExt() && !HasFileExtension(FileName) && !DefaultExt.empty())
        FileName += L"." + DefaultExt;
}
