#include "setup/WizardForm.h"

#include <windows.h>

#include <algorithm>

#include "app/SkinLists.h"
#include "base/Files.h"
#include "base/Report.h"
#include "classlib/Controls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/ImgList.h"
#include "classlib/PngImage.h"
#include "classlib/SysUtils.h"
#include "setup/Installation.h"
#include "setup/SetupResources.h"
#include "setup/SetupSkin.h"
#include "setup/SetupSystem.h"
#include "setup/WizardLogic.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinMemo.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinEffectLabel.h"
#include "skin/controls/SkinGauge.h"
#include "skin/controls/SkinLabels.h"
#include "skin/controls/SkinPanel.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/pages/SkinPageControl.h"
#include "skin/pickers/SkinDirectoryListBox.h"
#include "skin/pickers/SkinDriveComboBox.h"
#include "skin/pixels/PngImageList.h"
#include "skin/views/SkinListView.h"

namespace {

constexpr const wchar_t* kCloseQuestion =
    L"Установка Trelm Mail на ваш компьютер ещё не завершена.\r\r               Вы желаете прервать процесс установки?";

// A PNG stored as RCDATA, nullptr when it is missing or unreadable.
std::unique_ptr<TPngImage> LoadPng(const wchar_t* name) {
    HRSRC res = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!res)
        return nullptr;
    try {
        TResourceStream stream(nullptr, name, MAKEINTRESOURCEW(10));
        auto png = std::make_unique<TPngImage>();
        png->LoadFromStream(&stream);
        return png;
    } catch (...) {
        ReportCaught("TAForm1: stored picture");
        return nullptr;
    }
}

// Whether the installation can go into Chosen: its folder for the program when that is there already, else Chosen
// itself, where that folder will be made.
bool CanInstallInto(const std::wstring& Chosen, const std::wstring& ProgName) {
    const std::wstring target = Kosaya(Chosen) + ProgName;
    return CanWriteFolder(FolderExists(target) ? target : Chosen);
}

// ---- One maker for each kind of the table's controls ----

// What the table's controls are made with: the form that owns them, its font, the skin, the language pictures and
// the page control that the pages join.
struct TWizardMaker {
    TComponent* Owner;
    TFont* FormFont;
    TbsSkinData* SkinData;
    TbsPngImageList* LangPictures;
    TbsSkinPageControl* Pages;
};

template <typename T>
void SetSkinEntry(T* control, const TWizardLayoutRow& s, TbsSkinData* data) {
    control->SetSkinDataName(s.Entry);
    control->SetSkinData(data);
}

TControl* NewPanel(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* panel = new TbsSkinPanel(m.Owner);
    panel->SetBorderStyle(std::wstring(s.Text) == L"frame" ? TbsPanelBorderStyle::bvFrame
                                                           : TbsPanelBorderStyle::bvNone);
    SetSkinEntry(panel, s, m.SkinData);
    return panel;
}

TControl* NewImage(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* image = new TImage(m.Owner);
    image->SetPicture(LoadPng(s.Text));
    return image;
}

TbsSkinLabel* NewTitleLabel(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* label = new TbsSkinLabel(m.Owner);
    TFont title;
    title.SetName(L"Tahoma");
    title.SetHeight(18);
    title.SetStyle({fsBold});
    label->SetDefaultFont(&title);
    label->SetUseSkinFont(false);
    label->SetAlignment(taCenter);
    label->SetAutoSize(false);
    label->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    SetSkinEntry(label, s, m.SkinData);
    label->SetCaption(s.Text);
    return label;
}

TControl* NewButton(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* button = new TbsSkinButton(m.Owner);
    button->SetDefaultFont(m.FormFont);
    button->SetUseSkinFont(false);
    SetSkinEntry(button, s, m.SkinData);
    button->SetCaption(s.Text);
    return button;
}

TbsSkinPageControl* NewPageControl(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* pages = new TbsSkinPageControl(m.Owner);
    pages->SetSkinDataName(s.Entry);
    pages->ButtonTabSkinDataName = L"resizetoolbutton";
    pages->DefaultFont()->SetName(L"Tahoma");
    pages->DefaultFont()->SetHeight(13);
    pages->SetSkinData(m.SkinData);
    return pages;
}

TControl* NewPage(const TWizardMaker& m) {
    auto* page = new TbsSkinTabSheet(m.Owner);
    page->SetPageControl(m.Pages);
    return page;
}

TControl* NewPageText(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* label = new TbsSkinStdLabel(m.Owner);
    if (s.Kind == TWizardKind::PathLabel) {
        // A folder of any length stays within the page: "..." takes the place of its middle, the last folder stays
        // whole; an "&" in it is a letter, not a shortcut mark.
        label->SetAutoSize(false);
        label->SetWordWrap(false);
        label->SetShowAccelChar(false);
        label->SetEllipsType(bsetPathEllips);
    } else {
        label->SetAutoSize(true);
    }
    SetSkinEntry(label, s, m.SkinData);
    label->SetCaption(s.Text);
    return label;
}

TControl* NewMemo(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* memo = new TbsSkinMemo2(m.Owner);
    memo->DefaultFont()->SetName(L"Tahoma");
    memo->DefaultFont()->SetHeight(13);
    memo->DefaultFont()->SetColor(clBlack);
    SetSkinEntry(memo, s, m.SkinData);
    memo->SetScrollBars(ssVertical);
    memo->SetWordWrap(true);
    return memo;
}

TControl* NewVScrollBar(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* bar = new TbsSkinScrollBar(m.Owner);
    bar->SetKind(sbVertical);
    SetSkinEntry(bar, s, m.SkinData);
    return bar;
}

TControl* NewCheckOrRadio(const TWizardMaker& m, const TWizardLayoutRow& s) {
    TbsSkinCheckRadioBox* box = nullptr;
    if (s.Kind == TWizardKind::RadioButton) {
        auto* radio = new TbsSkinRadioButton(m.Owner);
        radio->SetGroupIndex(6);
        radio->SetImages(m.LangPictures);
        radio->SetImageIndex(s.A);
        box = radio;
    } else {
        box = new TbsSkinCheckBox(m.Owner);
    }
    box->SetDefaultFont(m.FormFont);
    box->SetUseSkinFont(false);
    SetSkinEntry(box, s, m.SkinData);
    box->SetCaption(s.Text);
    // Reached by Tab and toggled by Space: Setup can be finished without a mouse.
    box->SetTabStop(true);
    return box;
}

TControl* NewEdit(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* edit = new TbsSkinEdit(m.Owner);
    edit->SetReadOnly(s.Kind == TWizardKind::ReadOnlyEdit);
    SetSkinEntry(edit, s, m.SkinData);
    return edit;
}

TControl* NewProgramsList(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* view = new TbsSkinListView(m.Owner);
    view->SetViewStyle(vsReport);
    view->SetShowColumnHeaders(false);
    view->SetReadOnly(true);
    view->SetRowSelect(true);
    view->Columns()->Add()->SetWidth(385);
    view->SetDefaultFont(m.FormFont);
    view->SetUseSkinFont(false);
    SetSkinEntry(view, s, m.SkinData);
    return view;
}

TControl* NewFolderList(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* list = new TbsSkinDirectoryListBox(m.Owner);
    SetSkinEntry(list, s, m.SkinData);
    return list;
}

TControl* NewDriveBox(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* box = new TbsSkinDriveComboBox(m.Owner);
    box->SetStyle(bscbFixedStyle);
    SetSkinEntry(box, s, m.SkinData);
    return box;
}

TControl* NewGauge(const TWizardMaker& m, const TWizardLayoutRow& s) {
    auto* gauge = new TbsSkinGauge(m.Owner);
    SetSkinEntry(gauge, s, m.SkinData);
    return gauge;
}

}  // namespace

TAForm1::TAForm1(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    SetName(L"AForm1");
    SetCaption(L"Установка - Trelm Mail");
    SetBorderStyle(bsSingle);
    SetPosition(poDesktopCenter);
    SetScaled(false);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(-11);
    // The window at its largest (the frame's limit): the panels and the pages share whatever client area the
    // skin's frame leaves inside it.
    SetBounds(0, 0, kWizardMaxWidth, kWizardMaxHeight);

    Skin = std::make_unique<TSetupSkin>(this);
    BuildImages();
    BuildControls();
    FillMemos();

    SkinForm1 = new TbsSkinForm(this);
    SkinForm1->SetName(L"SkinForm1");
    SkinForm1->SetBorderIcons({TbsBorderIcon::biSystemMenu, TbsBorderIcon::biMinimize});
    SkinForm1->SetMaxWidth(kWizardMaxWidth);
    SkinForm1->SetMaxHeight(kWizardMaxHeight);
    // A control left without a skin entry takes its built-in size: the table's places come back after each change.
    SkinForm1->OnAfterChangeSkinData = [this](TObject*) { PlaceControls(); };

    // Esc reaches the form before the focused control, whichever it is (the memos keep every other key).
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) { FormKeyDown(Key); };
    OnCreate = [this](TObject*) { FormCreate(); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    EndLoading();
}

TAForm1::~TAForm1() = default;

TControl* TAForm1::FindCtl(const std::wstring& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

// ---- Building -------------------------------------------------------------------------------------------------------

void TAForm1::BuildImages() {
    PngImageList_lang = new TbsPngImageList(this);
    PngImageList_lang->SetName(L"PngImageList_lang");
    PngImageList_lang->SetPngWidth(24);
    PngImageList_lang->SetPngHeight(24);
    for (int i = 0; i < kSetupLangPictureCount; ++i) {
        auto* item = static_cast<TbsPngImageItem*>(PngImageList_lang->PngImages()->Add());
        try {
            item->LoadFromResourceName(nullptr, L"SETUP_LANG" + std::to_wstring(i));
        } catch (...) {
            ReportCaught("TAForm1: language picture");
        }
    }
}

void TAForm1::BuildControls() {
    // Made in the table's order: the order of their windows and of their Tab stops.
    for (const TWizardLayoutRow& s : kWizardLayout)
        AddControl(NewControl(s), s);
    LinkScrollBars();
    FindControls();
    WireFolderPickers();
    WireButtons();
    PrepareGauge();
    SetStartChoices();
    SetTabStops();
}

TControl* TAForm1::NewControl(const TWizardLayoutRow& s) {
    const TWizardMaker m{this, Font(), Skin->SkinData, PngImageList_lang, PageControl1};
    switch (s.Kind) {
        case TWizardKind::Panel:
            return NewPanel(m, s);
        case TWizardKind::Image:
            return NewImage(m, s);
        case TWizardKind::EffectLabel:
            return Label_verh = NewTitleLabel(m, s);
        case TWizardKind::Button:
            return NewButton(m, s);
        case TWizardKind::Pages:
            return PageControl1 = NewPageControl(m, s);
        case TWizardKind::Page:
            return NewPage(m);
        case TWizardKind::StdLabel:
        case TWizardKind::PathLabel:
            return NewPageText(m, s);
        case TWizardKind::Memo:
            return NewMemo(m, s);
        case TWizardKind::VScrollBar:
            return NewVScrollBar(m, s);
        case TWizardKind::CheckBox:
        case TWizardKind::RadioButton:
            return NewCheckOrRadio(m, s);
        case TWizardKind::Edit:
        case TWizardKind::ReadOnlyEdit:
            return NewEdit(m, s);
        case TWizardKind::ListView:
            return NewProgramsList(m, s);
        case TWizardKind::FolderList:
            return NewFolderList(m, s);
        case TWizardKind::DriveBox:
            return NewDriveBox(m, s);
        case TWizardKind::Gauge:
            return NewGauge(m, s);
    }
    return nullptr;
}

void TAForm1::AddControl(TControl* c, const TWizardLayoutRow& s) {
    TWinControl* parent = this;
    if (s.Parent && *s.Parent)
        parent = dynamic_cast<TWinControl*>(FindCtl(s.Parent));
    c->SetName(s.Name);
    // A page's place is its page control's.
    if (s.Kind != TWizardKind::Page) {
        c->SetParent(parent);
        c->SetBounds(s.Left, s.Top, s.Width, s.Height);
        if (s.Align != alNone)
            c->SetAlign(s.Align);
    }
    controls_[s.Name] = c;
}

void TAForm1::LinkScrollBars() {
    // The memos scroll by their skinned bars; the Programs list's bar stays hidden.
    Ctl<TbsSkinMemo2>(L"Memo1")->SetVScrollBar(Ctl<TbsSkinScrollBar>(L"ScrollBarV1"));
    Ctl<TbsSkinMemo2>(L"Memo2")->SetVScrollBar(Ctl<TbsSkinScrollBar>(L"ScrollBarV2"));
    auto* bar4 = Ctl<TbsSkinScrollBar>(L"ScrollBarV4");
    bar4->SetVisible(false);
}

void TAForm1::FindControls() {
    Button_Back = Ctl<TbsSkinButton>(L"Button_Back");
    Button_Next = Ctl<TbsSkinButton>(L"Button_Next");
    Button_Cancel = Ctl<TbsSkinButton>(L"Button_Cancel");
    Check2 = Ctl<TbsSkinCheckRadioBox>(L"Check2");
    Check4 = Ctl<TbsSkinCheckRadioBox>(L"Check4");
    Check5 = Ctl<TbsSkinCheckRadioBox>(L"Check5");
    Check6 = Ctl<TbsSkinCheckRadioBox>(L"Check6");
    Edit3 = Ctl<TbsSkinEdit>(L"Edit3");
    Edit4 = Ctl<TbsSkinEdit>(L"Edit4");
    ListView1 = Ctl<TbsSkinListView>(L"ListView1");
    Gauge5 = Ctl<TbsSkinGauge>(L"Gauge5");
    Label4 = Ctl<TbsSkinStdLabel>(L"Label4");
    Label5 = Ctl<TbsSkinStdLabel>(L"Label5");
    Label_Main31 = Ctl<TbsSkinStdLabel>(L"Label_Main31");
    Label_Main3 = Ctl<TbsSkinStdLabel>(L"Label_Main3");
    DirectoryListBox = Ctl<TbsSkinDirectoryListBox>(L"DirectoryListBox");
    DriveComboBox = Ctl<TbsSkinDriveComboBox>(L"DriveComboBox");
}

void TAForm1::WireFolderPickers() {
    // The drive box's handler replaces its own reaction: Catal moves the folder list to the chosen drive.
    DriveComboBox->SetDirList(DirectoryListBox);
    DriveComboBox->OnChange = [this](TObject*) { DriveComboBoxChange(); };
    DirectoryListBox->OnListBoxMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        DirectoryListBoxListBoxMouseUp();
    };
}

void TAForm1::WireButtons() {
    Button_Back->SetVisible(false);
    Button_Back->OnClick = [this](TObject*) { Button_BackClick(); };
    Button_Next->OnClick = [this](TObject*) { Button_NextClick(); };
    Button_Cancel->OnClick = [this](TObject*) { Button_CancelClick(); };
}

void TAForm1::PrepareGauge() {
    Gauge5->SetVisible(false);
    Gauge5->SetMinValue(0);
    Gauge5->SetMaxValue(100);
    Gauge5->SetValue(0);
    Gauge5->SetShowPercent(true);
    Gauge5->SetShowProgressText(false);
    Gauge5->SetUseSkinSize(true);
}

void TAForm1::SetStartChoices() {
    Check5->SetChecked(true);
    Check6->SetChecked(true);
    Ctl<TbsSkinCheckRadioBox>(L"Vbir_lang_rus")->SetChecked(true);
    // The handlers are bound once the stored states are in.
    Check2->OnClick = [this](TObject*) { Check2Click(); };
    Check4->OnClick = [this](TObject*) { Check4Click(); };
}

void TAForm1::SetTabStops() {
    // Tab walks the page's controls first, then Back, Next and Cancel; the page control itself, whose tabs are
    // hidden, is no stop of its own (nor can Ctrl+Tab turn its pages past the step machine).
    PageControl1->SetTabOrder(Ctl<TbsSkinPanel>(L"Panel_niz")->TabOrder());
    PageControl1->SetTabStop(false);
}

// ---- Events ---------------------------------------------------------------------------------------------------------

void TAForm1::FormCreate() {
    Skin->Load();
    try {
        SkinForm1->SetSkinData(Skin->SkinData);
    } catch (...) {
        ReportCaught("TAForm1::FormCreate: skin");
    }
    PlaceControls();
    PageControl1->HideBorderAndTabs();
    PageControl1->SetActivePageIndex(0);
    // The folder list fills its window when the window is made; made now, while its page is hidden, it is filled
    // once at the folder page's step, out of sight, and not a second time into a shown window (which takes seconds
    // for a folder with thousands of subfolders).
    DirectoryListBox->HandleNeeded();
    FocusStep();
}

void TAForm1::PlaceControls() {
    for (const TWizardLayoutRow& s : kWizardLayout) {
        TControl* c = FindCtl(s.Name);
        if (c && s.Kind != TWizardKind::Page && s.Align == alNone &&
            (c->Left() != s.Left || c->Top() != s.Top || c->Width() != s.Width || c->Height() != s.Height) &&
            s.Width > 0)
            c->SetBounds(s.Left, s.Top, s.Width, s.Height);
    }
}

void TAForm1::Button_BackClick() {
    if (Step > 0) {
        Step -= 2;
        if (Step == 0)
            Button_Next->SetEnabled(true);
    }
    Button_NextClik();
}

void TAForm1::Button_NextClick() {
    // The folder is checked when it is chosen, not when the files are already on their way.
    if (Step == 2 && !CanInstallInto(DirectoryListBox->Directory(), ProgName)) {
        ShowWarning(L"В каталог " + Kosaya(DirectoryListBox->Directory()) + ProgName +
                    L" нельзя записать файлы.\rВыберите другой каталог.");
        return;
    }
    Button_NextClik();
}

void TAForm1::FormKeyDown(WORD& Key) {
    if (Key != VK_ESCAPE || DriveComboBox->DroppedDown() || !Button_Cancel->Visible() || !Button_Cancel->Enabled())
        return;
    Key = 0;
    Button_CancelClick();
}

void TAForm1::FocusStep() {
    TWinControl* start = nullptr;
    if (Button_Next->Enabled() && Button_Next->Visible())
        start = Button_Next;
    else if (Step == 1)
        start = Check2;
    if (!start)
        return;
    if (!Showing())
        SetActiveControl(start);  // focused when the window first shows
    else if (start->CanFocus())
        start->SetFocus();
}

void TAForm1::Button_CancelClick() {
    CloseQuery();
}

void TAForm1::FormCloseQuery(TObject*, bool& CanClose) {
    if (Okno_mbYes_No(kCloseQuestion, true))
        Application->Terminate();
    else
        CanClose = false;
}

void TAForm1::Check2Click() {
    Button_Next->SetEnabled(Check2->Checked());
}

void TAForm1::Check4Click() {
    StartMenuFlag = Check4->Checked();
    ListView1->SetEnabled(StartMenuFlag);
    Edit4->SetEnabled(StartMenuFlag);
}

bool TAForm1::Okno_mbYes_No(const std::wstring& Msg, bool Warning) {
    return Skin->AskYesNo(L"Внимание", Msg, Warning);
}

void TAForm1::Catal() {
    try {
        // A drive chosen in the drive box takes the folder list there. The page then shows the list's folder, the one
        // the installation uses, with the free space of its drive, also when the drive box does not list that drive.
        const std::wstring text = DriveComboBox->Text();
        if (!text.empty())
            DirectoryListBox->SetDrive(static_cast<wchar_t>(towupper(text[0])));
        const std::wstring dir = DirectoryListBox->Directory();
        if (dir.empty())
            return;
        Edit3->SetText(Kosaya(dir) + ProgName);
        const std::int64_t bytes = FreeBytesAt(dir);
        const std::int64_t mb = bytes < 0 ? 0 : bytes / static_cast<std::int64_t>(kMegabyte);
        const TFormatSettings fs = TFormatSettings::FromUserLocale();
        // A damaged table needs nothing: the installation refuses it.
        const std::optional<TPayloadTable> table = CompiledPayloadTable();
        Label_Main31->SetCaption(FreeSpaceLine(table ? NeededMegabytes(*table) : 0, DriveOf(dir),
                                               FormatMegabytes(mb, fs.ThousandSeparator)));
    } catch (...) {
        ReportCaught("TAForm1::Catal");
    }
}

void TAForm1::ProgramsList() {
    std::vector<std::wstring> names = ProgramsFolderEntries();
    if (names.empty())
        return;
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    });
    ListView1->Items()->BeginUpdate();
    ListView1->Items()->Clear();
    for (const std::wstring& name : names)
        ListView1->Items()->Add()->SetCaption(name);
    ListView1->Items()->EndUpdate();
    // The list is a Tab stop: while it has the focus its first row shows it, selected and framed (the selection is
    // hidden otherwise). Nothing is chosen by it.
    TListItem* first = ListView1->Items()->Item(0);
    first->SetFocused(true);
    first->SetSelected(true);
}

void TAForm1::Button_NextClik() {
    if (Step < 6)
        ++Step;
    if (Step < 4)
        Button_Next->SetCaption(NextCaption(Step));
    StepActions();
    try {
        PageControl1->SetActivePageIndex(std::min(Step, 5));
    } catch (...) {
        ReportCaught("TAForm1::Button_NextClik: page switch");
    }
    FocusStep();
}

void TAForm1::StepActions() {
    switch (Step) {
        case 0:
            Label_verh->SetCaption(StepTitle(0, ProgName));
            Button_Back->SetVisible(false);
            Button_Next->SetEnabled(true);
            break;
        case 1:
            Label_verh->SetCaption(StepTitle(1, ProgName));
            Button_Back->SetVisible(true);
            Check2->SetChecked(false);
            Button_Next->SetEnabled(false);
            break;
        case 2: {
            Label_verh->SetCaption(StepTitle(2, ProgName));
            TProposalInputs in;
            in.UninstallString = WinInfo(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
            in.FreeDBytes = FreeBytesOf(L'D');
            in.WinVer = GetWinVer();
            in.ProgramFilesDir = WinInfo(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir");
            in.FolderExists = [](const std::wstring& path) { return FolderExists(path); };
            in.LongName = LongPathOf;
            InstallDir = ProposeTargetFolder(in, FolderName);
            // Setup runs with the user's rights: a proposal it could not write gives way to the user's own programs
            // folder, and the page's heading says so.
            std::wstring heading = kFolderPageHeading;
            if (!CanInstallInto(InstallDir, ProgName)) {
                const std::wstring own = UserProgramsFolder();
                if (!own.empty()) {
                    heading = UnwritableProposalNote(InstallDir);
                    InstallDir = own;
                }
            }
            Label_Main3->SetCaption(heading);
            // The drive box's change runs Catal once more.
            DriveComboBox->SetDrive(InstallDir[0]);
            try {
                DirectoryListBox->SetDirectory(InstallDir);
            } catch (...) {
                // The proposal names a folder that exists; one gone since stays where the drive box put the list.
                ReportCaught("TAForm1: the proposed folder");
            }
            Catal();
            break;
        }
        case 3:
            Label_verh->SetCaption(StepTitle(3, ProgName));
            InstallDir = DirectoryListBox->Directory();
            Label4->SetCaption(L"Папка " + ProgName + L". Для продолжения нажмите кнопку Далее.");
            Edit4->SetText(FolderName);
            Check4->SetChecked(StartMenuFlag);
            ListView1->SetEnabled(StartMenuFlag);
            Edit4->SetEnabled(StartMenuFlag);
            Check4->SetCaption(L"Прописать в Пуск -> программы.");
            ProgramsList();
            break;
        case 4:
            Label_verh->SetCaption(StepTitle(4, ProgName));
            FolderName = Edit4->Text();
            InstallDir = Kosaya(InstallDir) + ProgName;
            StartMenuFlag = Check4->Checked();
            Label5->SetCaption(L"Устанавливается в " + InstallDir);
            Check5->SetChecked(DesktopFlag);
            Button_Next->SetCaption(NextCaption(4));
            break;
        case 5: {
            Button_Next->SetCaption(L"Установка");
            Gauge5->SetValue(0);
            Gauge5->SetVisible(true);
            DesktopFlag = Check5->Checked();
            Check5->SetVisible(true);
            Check5->SetEnabled(false);
            const TInstallOutcome outcome = Install();
            if (!outcome.Completed) {
                // Back to the confirmation page, so that Next tries again instead of finishing a failed installation.
                Step = 4;
                Gauge5->SetVisible(false);
                Check5->SetEnabled(true);
                Button_Next->SetCaption(NextCaption(4));
                ShowWarning(outcome.Warning);
                break;
            }
            Button_Next->SetCaption(NextCaption(5));
            Label_verh->SetCaption(StepTitle(5, ProgName));
            Button_Cancel->SetVisible(false);
            Button_Back->SetVisible(false);
            Gauge5->SetVisible(false);
            if (!outcome.Warning.empty())
                ShowWarning(outcome.Warning);
            break;
        }
        default: {
            int lang = 0;
            if (Ctl<TbsSkinCheckRadioBox>(L"Vbir_lang_bel")->Checked())
                lang = 1;
            else if (Ctl<TbsSkinCheckRadioBox>(L"Vbir_lang_ukr")->Checked())
                lang = 2;
            const std::wstring warning = FinishInstallation(ProgPath, lang, Check6->Checked(), Handle());
            if (!warning.empty())
                ShowWarning(warning);
            Application->Terminate();
            break;
        }
    }
}

TInstallOutcome TAForm1::Install() {
    for (TbsSkinButton* b : {Button_Back, Button_Next, Button_Cancel})
        b->SetEnabled(false);
    Update();
    const TInstallOutcome outcome = Ustanov(
        TInstallChoice{InstallDir, ProgName, FolderName, StartMenuFlag, DesktopFlag},
        [this](std::uint64_t copied, std::uint64_t total) { GaugeObnov(copied, total); }, ProgPath, ProgramPath(),
        CompiledPayloadTable());
    // The copy kept the message loop from running: clicks and keys made meanwhile are still queued. They are taken
    // out while the buttons are disabled, so that none of them lands on the next page's buttons.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    for (TbsSkinButton* b : {Button_Back, Button_Next, Button_Cancel})
        b->SetEnabled(true);
    return outcome;
}

void TAForm1::GaugeObnov(std::uint64_t Copied, std::uint64_t Total) {
    // The copy keeps the message loop from running: each step is painted at once.
    const int value = GaugeValueAfter(Copied, Total);
    for (int v = Gauge5->Value() + 1; v <= value; ++v) {
        Gauge5->SetValue(v);
        Gauge5->Repaint();
    }
}

void TAForm1::ShowWarning(const std::wstring& Msg) {
    Skin->Warn(L"Внимание", Msg);
}

void TAForm1::FillMemos() {
    Ctl<TbsSkinMemo2>(L"Memo1")->SetText(kDescriptionText);
    Ctl<TbsSkinMemo2>(L"Memo2")->SetText(kTermsText);
}

int RunWizard() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->SetTitle(L"Установка - Trelm Mail");
    auto* form = Application->CreateForm<TAForm1>();
    Application->Run();
    delete form;
    return 0;
}
