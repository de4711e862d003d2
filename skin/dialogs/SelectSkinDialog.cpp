// The skin picker: a list of skins, a disabled child window that wears the skin under the cursor, OK and Cancel.
#include "skin/dialogs/SelectSkinDialog.h"

#include <algorithm>
#include <functional>

#include "base/Report.h"
#include "skin/boxes/SkinListBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/form/SkinForm.h"

// ---- TbsSelectSkinDlgForm -------------------------------------------------------------------------------------------

TbsSelectSkinDlgForm::TbsSelectSkinDlgForm(TComponent* AOwner,
                                           TbsSkinData* ACtrlSkinData,
                                           int SkinIndex,
                                           TbsCompressedSkinList* ASkinList,
                                           TFont* AFont)
    : TForm(AOwner), skinList_(ASkinList) {
    // BuildLayout runs first because it creates ListBox and PreviewSkinData, which everything
    // below uses.
    BuildLayout(ACtrlSkinData, AFont);
    if (skinList_) {
        // Row i of the list box stands for skin i of the list, so a row index can be handed to the
        // preview's skin data as a skin index.
        for (int i = 0; i < skinList_->Skins()->Count(); ++i) {
            TbsSkinListItem* item = skinList_->Skins()->Items(i);
            // An empty Description falls back to the skin's Name, so no row is left blank.
            ListBox->Items()->Add(item->Description.empty() ? item->Name : item->Description);
        }
    }
    // The row is selected even without a skin list; an index with no row simply selects nothing.
    ListBox->SetItemIndex(SkinIndex);
    // The index first, then the list: setting the list loads the skin at that index.
    PreviewSkinData->SetSkinIndex(SkinIndex);
    // Loading goes through PreviewLoad, so a skin that fails to load leaves the preview with the
    // built-in look instead of aborting the constructor.
    PreviewLoad([this] { PreviewSkinData->SetSkinList(skinList_); });
    // Clicking a row loads that row's skin into the preview.
    ListBox->OnListBoxClick = [this](TObject*) { ListClick(); };
    PreviewForm->Show();
}

// Lists the TbsCompressedStoredSkin components owned by AForm. DefaultSkin chooses the first row
// to select and preview.
TbsSelectSkinDlgForm::TbsSelectSkinDlgForm(TComponent* AOwner,
                                           TbsSkinData* ACtrlSkinData,
                                           TbsCompressedStoredSkin* DefaultSkin,
                                           TComponent* AForm,
                                           TFont* AFont)
    : TForm(AOwner) {
    BuildLayout(ACtrlSkinData, AFont);
    if (AForm) {
        for (int i = 0; i < AForm->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<TbsCompressedStoredSkin*>(AForm->Components(i))) {
                storedSkins_.push_back(s);
                ListBox->Items()->Add(s->Description.empty() ? s->Name() : s->Description);
            }
    }
    // A DefaultSkin that is null or not among AForm's skins falls back to row 0. For example, with
    // three skins and DefaultSkin being the second, index is 1.
    auto it = std::find(storedSkins_.begin(), storedSkins_.end(), DefaultSkin);
    const int index = it != storedSkins_.end() ? static_cast<int>(it - storedSkins_.begin()) : 0;
    // With no stored skins, no row is selected and nothing is loaded, so the preview keeps the
    // built-in look.
    if (!storedSkins_.empty()) {
        ListBox->SetItemIndex(index);
        // Capturing by reference is fine here because PreviewLoad runs the lambda before it
        // returns.
        PreviewLoad([&] { PreviewSkinData->SetCompressedStoredSkin(storedSkins_[static_cast<size_t>(index)]); });
    }
    ListBox->OnListBoxClick = [this](TObject*) { ListClick(); };
    PreviewForm->Show();
}

// Builds every control of both modes. The preview gets its own skin data, owned by this form,
// while the list and the OK and Cancel buttons wear ACtrlSkinData.
void TbsSelectSkinDlgForm::BuildLayout(TbsSkinData* ACtrlSkinData, TFont* AFont) {
    // The font is copied before any control is made, because the preview and the buttons copy
    // Font() when they are created.
    if (AFont)
        Font()->Assign(AFont);
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    HandleNeeded();  // the frame's real size, for the client size
    // 420 by 240 is the size the bounds below are laid out for; Run never lets the client area go
    // below it.
    SetClientWidth(420);
    SetClientHeight(240);
    // The selection getters read from PreviewSkinData, so it holds the dialog's result as well as
    // the preview's look.
    PreviewSkinData = new TbsSkinData(this);
    // The preview uses the caller's resource strings, so its texts match the rest of the dialog.
    if (ACtrlSkinData)
        PreviewSkinData->SetResourceStrData(ACtrlSkinData->ResourceStrData());

    // The preview: a child window that takes no input, framed by the preview container's skin as if it were
    // active, with one button of that skin.
    PreviewForm = new TForm(this);
    PreviewForm->SetName(L"PreviewForm");
    PreviewForm->SetBorderStyle(bsSingle);
    PreviewForm->SetBorderIcons({});
    PreviewForm->SetCaption(DlgResText(ACtrlSkinData, L"MSG_PREVIEWSKIN", L"Preview"));
    PreviewForm->Font()->Assign(Font());
    PreviewForm->SetParent(this);
    PreviewForm->SetBounds(190, 10, 220, 170);
    PreviewForm->SetEnabled(false);
    PreviewFrame = new TbsSkinForm(PreviewForm);
    PreviewFrame->PreviewMode = true;
    PreviewFrame->SetBorderIcons({});
    PreviewFrame->SetSkinData(PreviewSkinData);
    PreviewButton = new TbsSkinButton(this);
    PreviewButton->SetName(L"PreviewButton");
    PreviewButton->SetParent(PreviewForm);
    PreviewButton->SetCanFocused(false);
    PreviewButton->SetCaption(DlgResText(ACtrlSkinData, L"MSG_PREVIEWBUTTON", L"Button"));
    PreviewButton->SetDefaultFont(Font());
    // Keeps the button's own height; only its position and width are set here.
    PreviewButton->SetBounds(20, 20, 100, PreviewButton->Height());
    PreviewButton->SetSkinData(PreviewSkinData);

    // Shared setup for OK and Cancel. Both sit at top 200 and are 70 wide, and lefts 260 and 340
    // leave a 10-pixel gap between them.
    auto button = [&](const std::wstring& name, const std::wstring& text, int modalResult, int left) {
        auto* b = new TbsSkinButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCanFocused(true);
        b->SetCaption(text);
        b->SetModalResult(modalResult);
        b->SetDefaultHeight(25);
        b->SetDefaultFont(Font());
        b->SetBounds(left, 200, 70, 25);
        b->SetSkinData(ACtrlSkinData);
        return b;
    };
    // Being the default button, OK also answers Enter and closes the modal form with mrOk.
    OKButton = button(L"OKButton", DlgResText(ACtrlSkinData, L"MSG_BTN_OK", L"OK"), mrOk, 260);
    OKButton->SetDefault(true);
    CancelButton = button(L"CancelButton", DlgResText(ACtrlSkinData, L"MSG_BTN_CANCEL", L"Cancel"), mrCancel, 340);
    // Cancel also answers Esc, and its mrCancel makes Run return false.
    CancelButton->SetCancel(true);

    ListBox = new TbsSkinListBox(this);
    ListBox->SetName(L"SkinListBox");
    ListBox->ListBox->SetName(L"SkinList");
    ListBox->SetParent(this);
    ListBox->SetDefaultFont(Font());
    ListBox->SetBounds(10, 10, 170, 170);
    // The list box needs its window before ChangeSkinData lays out the inner list.
    ListBox->HandleNeeded();
    ListBox->SetSkinData(ACtrlSkinData);
    ListBox->ChangeSkinData();  // lays the inner list out in the frame, also without a skin
    // A double click accepts the skin in the same way as OK.
    ListBox->OnListBoxDblClick = [this](TObject*) { SetModalResult(mrOk); };
    // The inner list gets the focus, so the arrow keys move through the skins right away.
    SetActiveControl(ListBox->ListBox);
}

// Runs Load and catches any exception it throws, so a bad skin never leaves the dialog half built
// or closes it.
void TbsSelectSkinDlgForm::PreviewLoad(const std::function<void()>& Load) {
    try {
        Load();
    } catch (...) {
        // A refused skin leaves the container's previous skin: the preview of the chosen skin shows the built-in
        // look instead, and the dialog stays usable.
        ReportCaught("TbsSelectSkinDlgForm::PreviewLoad");
        PreviewSkinData->ClearSkin();
    }
}

// Previews the clicked row. Clicks that leave no row selected are ignored.
void TbsSelectSkinDlgForm::ListClick() {
    const int i = ListBox->ItemIndex();
    if (i < 0)
        return;
    // In skin-list mode the preview already holds the list, so setting only the index loads that
    // skin. In stored mode, rows past the end of storedSkins_ load nothing.
    if (skinList_)
        PreviewLoad([&] { PreviewSkinData->SetSkinIndex(i); });
    else if (i < static_cast<int>(storedSkins_.size()))
        PreviewLoad([&] { PreviewSkinData->SetCompressedStoredSkin(storedSkins_[static_cast<size_t>(i)]); });
}

// Returns whatever skin was last loaded into the preview, not the list's current row.
TbsCompressedStoredSkin* TbsSelectSkinDlgForm::GetSelectedSkin() const {
    return PreviewSkinData->CompressedStoredSkin();
}

// Like GetSelectedSkin, this reads the preview's skin data rather than the list.
int TbsSelectSkinDlgForm::GetSelectedSkinIndex() const {
    return PreviewSkinData->SkinIndex();
}

// ---- TbsSelectSkinDialog --------------------------------------------------------------------------------------------

TbsSelectSkinDialog::TbsSelectSkinDialog(TComponent* AOwner)
    : TbsSkinDialogComponent(AOwner), FDefaultFont(std::make_unique<TFont>()) {
    // FDefaultFont is owned by this component, and its dialog defaults are filled in here.
    SetDefaultDlgFont(FDefaultFont.get());
}

TbsSelectSkinDialog::~TbsSelectSkinDialog() = default;

// FreeNotification makes Notification clear FSkinList if the list is destroyed first, so Execute
// never uses a dangling list.
void TbsSelectSkinDialog::SetSkinList(TbsCompressedSkinList* Value) {
    FSkinList = Value;
    if (FSkinList)
        FSkinList->FreeNotification(this);
}

// Drops the references to a skin list or a selected skin that is being removed.
void TbsSelectSkinDialog::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinDialogComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinList)
        FSkinList = nullptr;
    if (Operation == opRemove && AComponent == SelectedSkin)
        SelectedSkin = nullptr;
}

// Takes ownership of Form, and the form is deleted on every return and every exception. OnOk runs
// only when the dialog closes with mrOk.
bool TbsSelectSkinDialog::Run(TbsSelectSkinDlgForm* Form, const std::function<void(TbsSelectSkinDlgForm*)>& OnOk) {
    std::unique_ptr<TbsSelectSkinDlgForm> form(Form);
    form->SetCaption(Title);
    // The frame settings and minimum sizes apply only when AttachSkinFrame returns a frame for
    // this component's SkinData.
    if (TbsSkinForm* skf = AttachSkinFrame(form.get(), SkinData())) {
        skf->SetMenusSkinData(CtrlSkinData());
        skf->AlphaBlendAnimation = AlphaBlendAnimation;
        skf->SetAlphaBlendValue(AlphaBlendValue);
        skf->SetAlphaBlend(AlphaBlend);
        // The skin frame may ask for more room than the layout needs, but the client area never
        // shrinks below 420 by 240.
        form->SetClientWidth(std::max(420, skf->GetMinWidth()));
        form->SetClientHeight(std::max(240, skf->GetMinHeight()));
    }
    // Cancel, Esc and closing the window all return false without calling OnOk, so the reset
    // selection stays in place.
    if (form->ShowModal() != mrOk)
        return false;
    OnOk(form.get());
    return true;
}

// Without a skin list, no dialog is shown and the result is false.
bool TbsSelectSkinDialog::Execute(int SkinIndex) {
    if (!FSkinList)
        return false;
    // The result is reset first, so a cancelled run leaves SelectedSkinIndex at -1 and
    // SelectedSkin null.
    SelectedSkinIndex = -1;
    SelectedSkin = nullptr;
    return Run(new TbsSelectSkinDlgForm(Application, CtrlSkinData(), SkinIndex, FSkinList, FDefaultFont.get()),
               [this](TbsSelectSkinDlgForm* f) { SelectedSkinIndex = f->GetSelectedSkinIndex(); });
}

// The choices are the stored skins owned by this component's Owner().
bool TbsSelectSkinDialog::Execute(TbsCompressedStoredSkin* DefaultCompressedSkin) {
    SelectedSkinIndex = -1;
    SelectedSkin = nullptr;
    return Run(
        new TbsSelectSkinDlgForm(Application, CtrlSkinData(), DefaultCompressedSkin, Owner(), FDefaultFont.get()),
        [this](TbsSelectSkinDlgForm* f) {
            // FreeNotification lets Notification clear SelectedSkin if that skin is later
            // destroyed.
            SelectedSkin = f->GetSelectedSkin();
            if (SelectedSkin)
                SelectedSkin->FreeNotification(this);
        });
}
