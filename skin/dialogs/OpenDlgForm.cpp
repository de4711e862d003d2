// The open window: its controls in their fixed order, the shortcut buttons, the view menu, the folder history, New
// Folder, the keys and the rules of the Open (Save) button.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "classlib/SysUtils.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/controls/SkinBevel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabels.h"
#include "skin/controls/SkinMenuButton.h"
#include "skin/controls/SkinPanel.h"
#include "skin/controls/SkinScrollBar.h"
#include "skin/controls/SkinToolBar.h"
#include "skin/dialogs/OpenDialog.h"
#include "skin/dialogs/OpenDialogRules.h"
#include "skin/dialogs/SkinMessage.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/pickers/SkinFilterComboBox.h"
#include "skin/pixels/PngImageList.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListView.h"
#include "skin/shell/ShellNames.h"
#include "skin/system/ControlSeam.h"
#include "skin/system/WindowsVersion.h"

namespace {

// The list's frame. A skin's "panel" keeps a caption band above its client part, which on this caption-less panel
// would be an empty strip over the list: the top takes the bottom's inset instead.
class TbsListFramePanel : public TbsSkinPanel {
  public:
    using TbsSkinPanel::TbsSkinPanel;

  protected:
    // Only lowers the top, never raises it, and the std::max keeps a negative bottom inset from
    // counting. For example, with whole 0..100 and a base result of Top 20 and Bottom 98, the
    // inset is 2, so Top becomes min(20, 2) = 2.
    void AdjustClientRect(TRect& Rect) override {
        const TRect whole = Rect;
        TbsSkinPanel::AdjustClientRect(Rect);
        if (SkinLookAvailable() && !CaptionMode())
            Rect.Top = std::min(Rect.Top, whole.Top + std::max(whole.Bottom - Rect.Bottom, 0));
    }
};

// Each array position is the image index that AddToolButton receives: 0 back, 1 up, 2 new folder,
// 3 view style.
const wchar_t* const kToolPictures[] = {L"BS_BACK_PNG", L"BS_UP_PNG", L"BS_NEWFOLDER_PNG", L"BS_LVSTYLE_PNG"};
constexpr int kToolPictureSize = 16;
// The picture ColourViewStylePicture recolours, kept apart as FViewStyleShape.
constexpr int kViewStylePicture = 3;

// The folder of a shortcut button. Documents: the Libraries folder on Vista and later when the shell gives it (it
// does not under Wine), else the Documents folder.
TbsPidl ShortcutFolder(int RootIndex, bool& IsLibraries) {
    // IsLibraries is true only when the Libraries branch returns. A failed lookup of the special
    // folder gives a null TbsPidl, which CreateShellButtons checks for.
    IsLibraries = false;
    LPITEMIDLIST pidl = nullptr;
    // The known-folder function pointer is tested before the call, so a shell without it falls
    // through to SHGetSpecialFolderLocation.
    if (RootIndex == RootFolderIndex(L"rfPersonal") && TbsOpenDlgForm::VistaOrLater() && ShellGetKnownFolderIDList &&
        SUCCEEDED(ShellGetKnownFolderIDList(FOLDERID_Libraries, 0, nullptr, &pidl)) && pidl) {
        IsLibraries = true;
        return TbsPidl(pidl);
    }
    // The fallback starts from a null pointer whatever the known-folder attempt left in it.
    pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, RootFolderCSIDL(RootIndex), &pidl)))
        return nullptr;
    return TbsPidl(pidl);
}

TbsShellListViewStyle ThumbnailStyleOf(int Size) {
    // These thresholds match the sizes set by the menu handlers (96, 128, 256), so ShownStyle maps
    // each thumbnail width back to its own menu style.
    return Size >= 256 ? bsvsVeryBigThumbnails : Size >= 128 ? bsvsBigThumbnails : bsvsThumbnails;
}

}  // namespace

bool TbsOpenDlgForm::VistaOrLater() {
    int major = 0, minor = 0;
    // Without a Version hook, major and minor stay 0 when handed to IsVistaOS.
    if (ControlSeam().Version)
        ControlSeam().Version(major, minor);
    return IsVistaOS(major, minor);
}

TbsOpenDlgForm::TbsOpenDlgForm(TComponent* AOwner) : TForm(AOwner) {
    // KeyPreview lets the form see key events before the focused control does.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSizeable);
}

TbsOpenDlgForm::~TbsOpenDlgForm() = default;

// Every caption and hint in the window goes through here, looked up in CtrlSD by resource-string
// key and given with an English default.
std::wstring TbsOpenDlgForm::Text(const std::wstring& Key, const std::wstring& Default) const {
    return DlgResText(CtrlSD, Key, Default);
}

TbsSkinButton* TbsOpenDlgForm::AddToolButton(const std::wstring& Name, int ImageIndex, const std::wstring& Hint,
                                             bool Transparent) {
    // Only the style button is a menu button. It is 37 wide against 27 for the others, and
    // CreateToolBar casts it back from the returned base pointer.
    auto* b = Name == L"StyleToolButton" ? new TbsSkinMenuButton(this) : new TbsSkinButton(this);
    b->SetName(Name);
    b->SetDefaultWidth(Name == L"StyleToolButton" ? 37 : 27);
    b->SetDefaultHeight(25);
    b->SetSkinDataName(Name == L"StyleToolButton" ? L"toolmenubutton" : L"toolbutton");
    b->SetNumGlyphs(1);
    b->SetImageList(ToolPanel->Images());
    b->SetImageIndex(ImageIndex);
    b->SetHint(Hint);
    b->SetShowHint(true);
    b->SetCanFocused(false);
    b->SetTransparent(Transparent);
    // Under alLeft the controls line up by their Left, so starting at the bar's current width puts
    // each new button to the right of those already added.
    b->SetLeft(ToolPanel->Width());  // after the ones before it
    b->SetAlign(alLeft);
    b->SetParent(ToolPanel);
    return b;
}

// The steps depend on their order. CreateViewMenu needs StyleToolButton from the toolbar. The
// buttons panel reads ToolPanel's height. The file list needs FileListViewPanel and ShellBox.
// SetActiveControl needs FileNameEdit. CheckFileExists starts true and is read by OpenButtonClick.
void TbsOpenDlgForm::CreateEx(bool ASaveMode,
                              TbsSkinData* ACtrlSD,
                              bool AToolButtonsTransparent,
                              TCustomImageList* AToolBarImageList,
                              bool AShowThumbnails) {
    SaveMode = ASaveMode;
    CtrlSD = ACtrlSD;
    HandleNeeded();
    SetClientWidth(700);
    SetClientHeight(350);
    // The window's making is long: other programs asking this one are answered between its steps.
    LoadToolPictures();
    SKF = new TbsSkinForm(this);
    AnswerSentMessages();
    CreateToolBar(AToolBarImageList, AToolButtonsTransparent);
    AnswerSentMessages();
    CreateViewMenu(AShowThumbnails);
    AnswerSentMessages();
    CreateButtonsPanel();
    AnswerSentMessages();
    CreateClientPanels(AToolBarImageList, AToolButtonsTransparent);
    AnswerSentMessages();
    CreateFileList();
    AnswerSentMessages();
    CreateBottomControls();
    AnswerSentMessages();
    SetActiveControl(FileNameEdit);
    // This is the default for opening; a caller may turn it off after CreateEx.
    CheckFileExists = true;
}

void TbsOpenDlgForm::LoadToolPictures() {
    PngImgList = new TbsPngImageList(this);
    PngImgList->SetPngWidth(kToolPictureSize);
    PngImgList->SetPngHeight(kToolPictureSize);
    HINSTANCE module = GetModuleHandleW(nullptr);
    // An item is added for every name, found or not, so that the indexes 0 to 3 stay fixed for the
    // buttons.
    for (const wchar_t* name : kToolPictures) {
        auto* item = static_cast<TbsPngImageItem*>(PngImgList->PngImages()->Add());
        item->SetName(name);
        // A program without the pictures gets empty tool buttons, not a failing dialog.
        if (FindResourceW(module, name, MAKEINTRESOURCEW(10)))
            item->LoadFromResourceName(module, name);
    }
    // An untouched copy of the view-style picture, so every recolouring starts again from the
    // original shape.
    FViewStyleShape = std::make_unique<TbsPngImage>();
    FViewStyleShape->Assign(PngImgList->PngImages()->Items(kViewStylePicture)->PngImage());
}

void TbsOpenDlgForm::CreateToolBar(TCustomImageList* AToolBarImageList, bool AToolButtonsTransparent) {
    ToolPanel = new TbsSkinToolBar(this);
    ToolPanel->SetName(L"ToolPanel");
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    ToolPanel->SetDefaultHeight(25);
    ToolPanel->SetSkinDataName(L"toolpanel");
    // With a caller's list the built-in PNG list is not shown, and ColourViewStylePicture then
    // leaves the pictures alone.
    ToolPanel->SetImages(AToolBarImageList ? AToolBarImageList : PngImgList);
    ToolPanel->SetParent(this);

    Drivelabel = new TbsSkinStdLabel(this);
    Drivelabel->SetName(L"Drivelabel");
    Drivelabel->SetAutoSize(false);
    Drivelabel->SetAlignment(taRightJustify);
    Drivelabel->SetLayout(tlCenter);
    Drivelabel->SetWidth(98);
    Drivelabel->SetAlign(alLeft);
    Drivelabel->SetParent(ToolPanel);
    // The built-in caption ends in two blanks; a resource string gets one appended.
    std::wstring look = L"Folder:  ";
    if (CtrlSD && CtrlSD->ResourceStrData()) {
        const std::wstring res = Text(L"FLV_LOOKIN", L"");
        if (!res.empty())
            look = res + L" ";
    }
    Drivelabel->SetCaption(look);

    ShellBox = new TbsSkinShellComboBox(this);
    ShellBox->SetName(L"ShellBox");
    // Left is set before alLeft so the combo lands after the label. The spacer's Left below does
    // the same for the 10-pixel gap.
    ShellBox->SetLeft(Drivelabel->Left() + Drivelabel->Width());
    ShellBox->SetWidth(300);
    ShellBox->SetDropDownCount(15);
    ShellBox->SetAlign(alLeft);
    ShellBox->SetParent(ToolPanel);

    auto* spacer = new TbsSkinBevel(this);
    spacer->SetName(L"ToolSpacer");
    spacer->SetLeft(ShellBox->Left() + ShellBox->Width());
    spacer->SetWidth(10);
    spacer->SetShape(bsSpacer);
    spacer->SetAlign(alLeft);
    spacer->SetParent(ToolPanel);

    BackToolButton = AddToolButton(L"BackToolButton", 0, Text(L"MSG_BTN_BACK_HINT", L"Go To Last Folder Visited"),
                                   AToolButtonsTransparent);
    UpToolButton = AddToolButton(L"UpToolButton", 1, Text(L"MSG_BTN_UP_HINT", L"Up One Level"),
                                 AToolButtonsTransparent);
    NewFolderToolButton = AddToolButton(L"NewFolderToolButton", 2,
                                        Text(L"MSG_BTN_NEWFOLDER_HINT", L"Create New Folder"), AToolButtonsTransparent);
    // The cast holds because AddToolButton makes a TbsSkinMenuButton for exactly this name. The
    // button gets no OnClick of its own; it opens StylePopupMenu, attached at the end of
    // CreateViewMenu.
    StyleToolButton = static_cast<TbsSkinMenuButton*>(
        AddToolButton(L"StyleToolButton", 3, Text(L"MSG_BTN_VIEWMENU_HINT", L"View Menu"), AToolButtonsTransparent));
    BackToolButton->OnClick = [this](TObject* s) { BackToolButtonClick(s); };
    UpToolButton->OnClick = [this](TObject* s) { UpToolButtonClick(s); };
    NewFolderToolButton->OnClick = [this](TObject* s) { NewFolderToolButtonClick(s); };
}

void TbsOpenDlgForm::CreateViewMenu(bool AShowThumbnails) {
    StylePopupMenu = new TbsSkinPopupMenu(this);
    StylePopupMenu->SetName(L"StylePopupMenu");
    // All items are radio items of group 1, so checking one style unchecks the rest. The handler
    // is a member pointer bound to this form.
    auto addItem = [this](const wchar_t* name, const std::wstring& caption, void (TbsOpenDlgForm::*handler)(TObject*)) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        StylePopupMenu->Items()->Add(item);
        return item;
    };
    IconMenuItem = addItem(L"IconMenuItem", Text(L"MSG_LV_ICON", L"Large icons"), &TbsOpenDlgForm::IconItemClick);
    SmallIconMenuItem = addItem(L"SmallIconMenuItem", Text(L"MSG_LV_SMALLICON", L"Small icons"),
                                &TbsOpenDlgForm::SmallIconItemClick);
    ListMenuItem = addItem(L"ListMenuItem", Text(L"MSG_LV_LIST", L"List"), &TbsOpenDlgForm::ListItemClick);
    ReportMenuItem =
        addItem(L"ReportMenuItem", Text(L"MSG_LV_DETAILS", L"Details"), &TbsOpenDlgForm::ReportItemClick);
    // The three thumbnail items exist only when thumbnails are asked for and the system is Vista
    // or later. Otherwise their fields are not assigned here.
    if (AShowThumbnails && VistaOrLater()) {
        ThumbnailsItem = addItem(L"ThumbnailsItem", Text(L"MSG_LV_THUMBNAILS", L"Thumbnails"),
                                 &TbsOpenDlgForm::ThumbnailsItemClick);
        BigThumbnailsItem = addItem(L"BigThumbnailsItem", Text(L"MSG_LV_BIGTHUMBNAILS", L"Big Thumbnails"),
                                    &TbsOpenDlgForm::BigThumbnailsItemClick);
        VeryBigThumbnailsItem =
            addItem(L"VeryBigThumbnailsItem", Text(L"MSG_LV_VERYBIGTHUMBNAILS", L"Very Big Thumbnails"),
                    &TbsOpenDlgForm::VeryBigThumbnailsItemClick);
    }
    StyleToolButton->SetSkinPopupMenu(StylePopupMenu);
}

void TbsOpenDlgForm::CreateButtonsPanel() {
    ButtonsPanel = new TbsSkinPanel(this);
    ButtonsPanel->SetName(L"ButtonsPanel");
    // The panel starts below the toolbar and keeps the window's left edge beside the list area.
    ButtonsPanel->SetTop(ToolPanel->Height());
    ButtonsPanel->SetWidth(100);
    ButtonsPanel->SetAlign(alLeft);
    ButtonsPanel->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    ButtonsPanel->SetParent(this);
    CreateShellButtons();
}

// The bottom panel first (and what a variant adds above it), so that the list's panel takes the rest.
void TbsOpenDlgForm::CreateClientPanels(TCustomImageList* AToolBarImageList, bool AToolButtonsTransparent) {
    ClientPanel = new TbsSkinPanel(this);
    ClientPanel->SetName(L"ClientPanel");
    ClientPanel->SetAlign(alClient);
    ClientPanel->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    ClientPanel->SetEmptyDrawing(true);
    ClientPanel->SetParent(this);
    BottomPanel = new TbsSkinPanel(this);
    BottomPanel->SetName(L"BottomPanel");
    BottomPanel->SetHeight(80);
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetBorderStyle(TbsPanelBorderStyle::bvNone);
    BottomPanel->SetParent(ClientPanel);
    CreateExtraPanels(AToolBarImageList, AToolButtonsTransparent);
    // Made after BottomPanel and the extra panels, so its alClient fills only what they leave
    // inside ClientPanel.
    FileListViewPanel = new TbsListFramePanel(this);
    FileListViewPanel->SetName(L"FileListViewPanel");
    FileListViewPanel->SetAlign(alClient);
    FileListViewPanel->SetBorderStyle(TbsPanelBorderStyle::bvFrame);
    FileListViewPanel->SetParent(ClientPanel);
}

void TbsOpenDlgForm::CreateFileList() {
    // Both scroll bars are aligned into the frame before the list, so the list's alClient takes
    // the area left between them. They are handed to the list below instead of using its own.
    FLVHScrollBar = new TbsSkinScrollBar(this);
    FLVHScrollBar->SetName(L"FLVHScrollBar");
    FLVHScrollBar->SetDefaultHeight(19);
    FLVHScrollBar->SetBothMarkerWidth(19);
    FLVHScrollBar->SetEnabled(false);
    FLVHScrollBar->SetSkinDataName(L"hscrollbar");
    FLVHScrollBar->SetAlign(alBottom);
    FLVHScrollBar->SetParent(FileListViewPanel);
    FLVVScrollBar = new TbsSkinScrollBar(this);
    FLVVScrollBar->SetName(L"FLVVScrollBar");
    FLVVScrollBar->SetKind(sbVertical);
    FLVVScrollBar->SetDefaultWidth(19);
    FLVVScrollBar->SetEnabled(false);
    FLVVScrollBar->SetSkinDataName(L"vscrollbar");
    FLVVScrollBar->SetAlign(alRight);
    FLVVScrollBar->SetParent(FileListViewPanel);
    FileListView = new TbsSkinFileListView(this);
    FileListView->SetName(L"FileListView");
    FileListView->SetDoubleBuffered(VistaOrLater());
    FileListView->SetViewStyle(vsList);
    FileListView->SetShowColumnHeaders(true);
    FileListView->SetHScrollBar(FLVHScrollBar);
    FileListView->SetVScrollBar(FLVVScrollBar);
    FileListView->SetHideSelection(false);
    FileListView->SetAlign(alClient);
    FileListView->SetParent(FileListViewPanel);
    // The combo box and the list are linked both ways, so a folder chosen in one is shown by the
    // other.
    FileListView->SetComboBox(ShellBox);
    ShellBox->SetListView(FileListView);
    FileListView->OnSelectItem = [this](TObject* s, TListItem*, bool) { FLVChange(s); };
    FileListView->OnPathChanged = [this](TObject* s) { FLVPathChange(s); };
    FileListView->OnListed = [this](TObject* s) { FLVListed(s); };
    FileListView->OnDblClick = [this](TObject* s) { FLVDBLClick(s); };
    FileListView->OnKeyPress = [this](TObject* s, wchar_t& k) { FLVKeyPress(s, k); };
}

// Name edit, filter box, Open and Cancel and their labels, right-anchored against the panel's width at creation.
void TbsOpenDlgForm::CreateBottomControls() {
    // Example: with a width of 600, the edit and filter box run from 80 to 510 (width 430). The
    // buttons sit at 520 to 590, leaving a 10-pixel margin. The anchors then keep these right
    // edges when the window is resized.
    const int right = BottomPanel->Width();
    FileNameEdit = new TbsSkinEdit(this);
    FileNameEdit->SetName(L"FileNameEdit");
    FileNameEdit->SetParent(BottomPanel);
    FileNameEdit->SetBounds(80, 10, right - 90 - 80, FileNameEdit->Height());
    FileNameEdit->SetAnchors({akLeft, akTop, akRight});
    FileNameEdit->OnKeyPress = [this](TObject* s, wchar_t& k) { EditKeyPress(s, k); };
    FilterComboBox = new TbsSkinFilterComboBox(this);
    FilterComboBox->SetName(L"FilterComboBox");
    FilterComboBox->SetDefaultHeight(21);
    FilterComboBox->SetParent(BottomPanel);
    FilterComboBox->SetBounds(80, 45, right - 90 - 80, FilterComboBox->Height());
    FilterComboBox->SetAnchors({akLeft, akTop, akRight});
    FilterComboBox->OnChange = [this](TObject* s) { FCBChange(s); };
    auto addButton = [&](const wchar_t* name, const std::wstring& caption, int top) {
        auto* b = new TbsSkinButton(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetDefaultHeight(25);
        b->SetParent(BottomPanel);
        b->SetBounds(right - 80, top, 70, 25);
        b->SetAnchors({akTop, akRight});
        return b;
    };
    OpenButton = addButton(L"OpenButton",
                           SaveMode ? Text(L"MSG_BTN_SAVE", L"&Save") : Text(L"MSG_BTN_OPEN", L"&Open"), 10);
    OpenButton->SetCanFocused(true);
    OpenButton->OnClick = [this](TObject* s) { OpenButtonClick(s); };
    CancelButton = addButton(L"CancelButton", Text(L"MSG_BTN_CANCEL", L"Cancel"), 45);
    // Cancel closes the modal window with mrCancel, and the Cancel property makes Esc press it.
    CancelButton->SetModalResult(mrCancel);
    CancelButton->SetCancel(true);
    auto addLabel = [&](const wchar_t* name, const std::wstring& caption, int top) {
        auto* l = new TbsSkinStdLabel(this);
        l->SetName(name);
        l->SetAutoSize(false);
        l->SetAlignment(taLeftJustify);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
        l->SetBounds(5, top, 80, 21);
        l->SetParent(BottomPanel);
        return l;
    };
    OpenFileLabel = addLabel(L"OpenFileLabel", Text(L"MSG_FILENAME", L"File name:"), 10);
    FileTypeLabel = addLabel(L"FileTypeLabel", Text(L"MSG_FILETYPE", L"File type:"), 45);
}

// ---- Shortcut buttons -------------------------------------------------------------------------------------------

void TbsOpenDlgForm::CreateShellButtons() {
    // Copies of the four folders' large system icons: the buttons draw them as the system list holds them.
    FButtonImages = new TCustomImageList(this, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    struct TShortcut {
        const wchar_t* Root;
        const wchar_t* Name;
    };
    const TShortcut shortcuts[] = {{L"rfDesktop", L"DesktopButton"},
                                   {L"rfPersonal", L"PersonalButton"},
                                   {L"rfMyComputer", L"MyComputerButton"},
                                   {L"rfNetwork", L"NetworkButton"}};
    // With no desktop folder the buttons get icons but no captions.
    TComPtr<IShellFolder> desktop = DesktopShellFolder();
    int top = 0;
    for (const TShortcut& s : shortcuts) {
        AnswerSentMessages();  // each folder's name and icon is a question to the shell
        const int root = RootFolderIndex(s.Root);
        bool libraries = false;
        TbsPidl pidl = ShortcutFolder(root, libraries);
        auto* b = new TbsSkinButton(this);
        b->SetName(s.Name);
        b->SetCanFocused(false);
        b->SetShellImage(true);
        b->SetImageList(FButtonImages);
        b->SetTransparent(true);
        b->SetSkinDataName(L"resizetoolbutton");
        b->SetLayout(blGlyphTop);
        b->SetSkinData(CtrlSD);
        // The tag carries the root index back to ShellButtonClick.
        b->SetTag(root);
        // Tops step by 70 so alTop keeps the four buttons in the array's order.
        b->SetTop(top);
        b->SetHeight(70);
        b->SetAlign(alTop);
        b->SetParent(ButtonsPanel);
        top += 70;
        b->OnClick = [this](TObject* sender) { ShellButtonClick(sender); };
        // A folder the shell does not give still leaves a clickable button, only without caption
        // or icon.
        if (!pidl)
            continue;
        if (desktop)
            b->SetCaption(GetDisplayName(desktop.Get(), pidl.get(), SHGDN_NORMAL));
        SHFILEINFOW info{};
        if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl.get()), 0, &info, sizeof(info),
                           SHGFI_PIDL | SHGFI_ICON | SHGFI_LARGEICON) &&
            info.hIcon) {
            TIcon icon;
            icon.SetHandle(info.hIcon);
            b->SetImageIndex(FButtonImages->AddIcon(&icon));
        }
    }
}

void TbsOpenDlgForm::ShellButtonClick(TObject* Sender) {
    auto* b = dynamic_cast<TControl*>(Sender);
    if (!b)
        return;
    const int root = static_cast<int>(b->Tag());
    bool libraries = false;
    // Only Documents may go to Libraries, and only by its PIDL. Every other case, including
    // Documents when Libraries is absent, opens by root name.
    if (root == RootFolderIndex(L"rfPersonal")) {
        TbsPidl pidl = ShortcutFolder(root, libraries);
        if (libraries)
            FileListView->SetPathFromID(pidl.get());
    }
    if (!libraries)
        FileListView->SetRootDirectly(RootFolderName(root));
    // The combo box is moved to wherever the list now stands.
    if (FileListView->RootFolder())
        ShellBox->SetPathFromID(FileListView->RootFolder()->AbsoluteID());
}

// ---- View menu ----------------------------------------------------------------------------------------------------

void TbsOpenDlgForm::ColourViewStylePicture() {
    // A caller's own pictures are drawn as they are.
    if (!FViewStyleShape || FViewStyleShape->Empty() || ToolPanel->Images() != PngImgList)
        return;
    // The ink is the skin's font colour for the style button's entry when that entry is a button
    // entry, else clBtnText.
    TColor ink = clBtnText;
    if (auto* entry = dynamic_cast<TbsDataSkinButtonControl*>(
            SkinEntryAt(CtrlSD, LookupSkinEntry(CtrlSD, StyleToolButton->SkinDataName()))))
        ink = static_cast<TColor>(entry->FontColor);
    const COLORREF rgb = ColorToRGB(ink);
    TbsPngImage shape;
    shape.Assign(FViewStyleShape.get());
    for (int y = 0; y < shape.Height(); ++y) {
        // Each pixel's three colour bytes are set to the ink in blue, green, red order. The copy
        // is changed and written into the list, and FViewStyleShape keeps the original.
        std::uint8_t* row = shape.Scanline(y);
        for (int x = 0; x < shape.Width(); ++x) {
            row[3 * x] = GetBValue(rgb);
            row[3 * x + 1] = GetGValue(rgb);
            row[3 * x + 2] = GetRValue(rgb);
        }
    }
    PngImgList->PngImages()->Items(kViewStylePicture)->SetPngImage(&shape);
    StyleToolButton->Invalidate();
}

// A view change on a large folder is long (each step lays out every row): other programs asking this one are
// answered between its steps.
void TbsOpenDlgForm::SetPlainStyle(TMenuItem* Item, int Style) {
    if (Style == vsIcon) {
        // Thumbnail views also use vsIcon (see SetThumbnailStyle), so Large icons must first turn
        // thumbnails off. The other styles leave that option as it is.
        FileListView->ThumbnailOptions()->SetEnabled(false);
        AnswerSentMessages();
    }
    FileListView->SetViewStyle(static_cast<TViewStyle>(Style));
    AnswerSentMessages();
    FileListView->UpdateThumbnails();
    // Checked last, once the view has changed; the radio group unchecks the item checked before.
    Item->SetChecked(true);
}

void TbsOpenDlgForm::SetThumbnailStyle(TMenuItem* Item, int Size) {
    // Thumbnails are switched on at Size by Size before the list enters vsIcon, so the icon view
    // opens with them.
    FileListView->ThumbnailOptions()->SetValues(true, Size, Size);
    AnswerSentMessages();
    FileListView->SetViewStyle(vsIcon);
    FileListView->UpdateThumbnails();
    Item->SetChecked(true);
}

void TbsOpenDlgForm::IconItemClick(TObject*) { SetPlainStyle(IconMenuItem, vsIcon); }
void TbsOpenDlgForm::SmallIconItemClick(TObject*) { SetPlainStyle(SmallIconMenuItem, vsSmallIcon); }
void TbsOpenDlgForm::ListItemClick(TObject*) { SetPlainStyle(ListMenuItem, vsList); }
void TbsOpenDlgForm::ReportItemClick(TObject*) { SetPlainStyle(ReportMenuItem, vsReport); }
void TbsOpenDlgForm::ThumbnailsItemClick(TObject*) { SetThumbnailStyle(ThumbnailsItem, 96); }
void TbsOpenDlgForm::BigThumbnailsItemClick(TObject*) { SetThumbnailStyle(BigThumbnailsItem, 128); }
void TbsOpenDlgForm::VeryBigThumbnailsItemClick(TObject*) { SetThumbnailStyle(VeryBigThumbnailsItem, 256); }

// ---- History and navigation ---------------------------------------------------------------------------------------

void TbsOpenDlgForm::InitHistory() {
    TbsShellFolder* root = FileListView->RootFolder();
    if (!root)
        return;
    // Only a repeat of the last entry is skipped. Visiting A, B, A stores all three.
    if (!FolderHistory.empty() && PIDLsEqual(FolderHistory.back().get(), root->AbsoluteID()))
        return;
    FolderHistory.emplace_back(CopyPIDL(root->AbsoluteID()));
}

void TbsOpenDlgForm::FLVPathChange(TObject*) {
    // Set while BackToolButtonClick moves the list, so the folder being returned to is not pushed
    // again.
    if (StopAddToHistory)
        return;
    InitHistory();
    // Focusing the first row gives the keyboard a starting point in the new folder.
    if (FileListView->Items()->Count() > 0)
        FileListView->Items()->Item(0)->SetFocused(true);
    if (OnFolderChange)
        OnFolderChange(this);
}

void TbsOpenDlgForm::FLVListed(TObject*) {
    // LVM_GETNEXTITEM from -1 with LVNI_FOCUSED gives -1 when no row has focus; only then is the
    // first row focused.
    if (FileListView->Items()->Count() > 0 && FileListView->HandleAllocated() &&
        SendMessageW(FileListView->Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) < 0)
        FileListView->Items()->Item(0)->SetFocused(true);
    // The name is taken and cleared at once, so the label edit happens on the first listing after
    // creation only. A name not found is dropped.
    const std::wstring name = std::exchange(NewFolderToEdit, std::wstring());
    if (name.empty())
        return;
    for (int i = 0; i < FileListView->FolderCount(); ++i) {
        if (FileListView->Folders(i)->DisplayName() != name)
            continue;
        FileListView->SetFocus();
        FileListView->SetItemIndex(i);
        SendMessageW(FileListView->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
        // The row is scrolled into view before its caption is put in edit mode.
        SendMessageW(FileListView->Handle(), LVM_EDITLABELW, static_cast<WPARAM>(i), 0);
        break;
    }
}

void TbsOpenDlgForm::BackToolButtonClick(TObject*) {
    // Going back needs a current folder and one before it. With history [A, B, C] the list goes to
    // B, and C is popped to leave [A, B].
    if (FolderHistory.size() < 2)
        return;
    StopAddToHistory = true;
    try {
        FileListView->TreeUpdate(FolderHistory[FolderHistory.size() - 2].get());
    } catch (...) {
        // The flag is cleared on failure too; otherwise every later folder change would stay out
        // of the history.
        StopAddToHistory = false;
        throw;
    }
    FolderHistory.pop_back();
    StopAddToHistory = false;
}

void TbsOpenDlgForm::UpToolButtonClick(TObject*) { FileListView->Back(); }

void TbsOpenDlgForm::NewFolderToolButtonClick(TObject*) {
    const std::wstring path = FileListView->Path();
    if (path.find(L'\\') == std::wstring::npos)
        return;  // a virtual folder
    // The count goes up even when the name exists and nothing is made, so the next click tries the
    // next number. The first click gives "New Folder", the second "New Folder(2)".
    ++NewFolderCount;
    const std::wstring name = NewFolderName(Text(L"MSG_NEWFOLDER", L"New Folder"), NewFolderCount);
    const std::wstring full = JoinDialogPath(path, name);
    if (DirectoryExists(full))
        return;
    if (!CreateDirectoryW(full.c_str(), nullptr)) {
        const DWORD code = GetLastError();
        // A failed creation raises EInOutError with the system's message and code, and the list is
        // not refreshed.
        throw EInOutError(SysErrorMessage(code), code);
    }
    // Its caption is edited once the list holds it (FLVListed), which may be before RootChanged returns.
    NewFolderToEdit = name;
    FileListView->RootChanged();
}

// ---- Keys, selection, filter ------------------------------------------------------------------------------------------

std::wstring TbsOpenDlgForm::SelectedFile() { return FileListView->GetSelectedFile(); }

void TbsOpenDlgForm::FLVKeyPress(TObject*, wchar_t& Key) {
    // Enter in the list opens only when a file is selected.
    if (Key == L'\r' && !SelectedFile().empty())
        OpenButtonClick(this);
}

void TbsOpenDlgForm::EditKeyPress(TObject*, wchar_t& Key) {
    if (Key != L'\r')
        return;
    // Clearing Key stops Enter from going further. A text with "*" becomes the list's mask
    // ("*.txt" lists text files) instead of being opened.
    Key = 0;
    const std::wstring text = FileNameEdit->Text();
    if (text.find(L'*') != std::wstring::npos)
        FileListView->SetMask(text);
    else
        OpenButtonClick(this);
}

std::wstring TbsOpenDlgForm::TypedPath(const std::wstring& Text) {
    // The desktop parses only full paths, and a file name is returned whole: "..\" and "." are resolved here.
    return ExpandFileName(ResolveTypedPath(FileListView->Path(), Text));
}

bool TbsOpenDlgForm::OpenTypedFolder(const std::wstring& Text) {
    // True means the text was taken as a folder, even one the shell refused to show. False sends
    // it on to be treated as a file; wildcards never count as folders.
    if (Text.empty() || Text.find(L'*') != std::wstring::npos)
        return false;
    const std::wstring folder = TypedPath(Text);
    if (!DirectoryExists(folder))
        return false;
    try {
        FileListView->SetPath(folder);
    } catch (const EInvalidPath&) {
        return true;  // a folder the shell cannot show: the window stays as it is
    }
    // The folder's name is cleared so the next Open does not take it again.
    FileNameEdit->SetText(L"");
    return true;
}

void TbsOpenDlgForm::FLVChange(TObject*) {
    const std::wstring file = SelectedFile();
    // Only a selected file fills the edit; other selections leave what was typed.
    if (!file.empty())
        FileNameEdit->SetText(ExtractFileName(file));
    if (OnFolderChange)
        OnFolderChange(this);
}

void TbsOpenDlgForm::FCBChange(TObject*) {
    FileListView->SetMask(FilterComboBox->Mask());
    // Only the save mode rewrites the typed name. "song.wav" with mask "*.mp3" becomes "song.mp3";
    // a "*.*" mask gives no extension and leaves it as it is.
    if (!SaveMode)
        return;
    const std::wstring ext = MaskExtension(FilterComboBox->Mask());
    if (!ext.empty() && !FileNameEdit->Text().empty())
        FileNameEdit->SetText(SwapSaveExtension(FileNameEdit->Text(), ext));
}

// DefaultExt "txt" gives ".txt". An empty DefaultExt falls back to the current filter's first
// extension.
std::wstring TbsOpenDlgForm::DialogDefaultExt() { return ::DialogDefaultExt(DefaultExt, FilterComboBox->Mask()); }

// ---- OK rules ------------------------------------------------------------------------------------------------------

bool TbsOpenDlgForm::OverwriteAccepted(const std::wstring& Name) {
    // No question is asked outside save mode, with OverwritePromt off, or when no such file
    // exists. Otherwise only OK accepts.
    if (!SaveMode || !OverwritePromt || !FileExists(Name))
        return true;
    TbsSkinMessage msg(nullptr);
    msg.SetSkinData(SKF ? SKF->SkinData() : nullptr);
    msg.SetCtrlSkinData(CtrlSD);
    return msg.MessageDlg(Text(L"MSG_OVERWRITE", L"Do you want to overwrite old file?"), mtWarning, {mbOK, mbCancel},
                          0) == mrOk;
}

void TbsOpenDlgForm::OpenButtonClick(TObject*) {
    const std::wstring text = FileNameEdit->Text();
    // A typed folder opens in the list.
    if (OpenTypedFolder(text))
        return;
    // A typed path names its own file; a bare name means the selected file when there is one.
    const std::wstring selected = TypedTextHasPath(text) ? std::wstring() : SelectedFile();
    std::wstring typed;
    if (!text.empty()) {
        typed = TypedPath(text);
        if (!HasFileExtension(text))
            typed += DialogDefaultExt();
    }
    // A typed name that names no file keeps the window open, without a word.
    if (!SaveMode && CheckFileExists && selected.empty() && !text.empty() && !FileExists(typed))
        return;
    // An empty edit does nothing, even with a file selected; FLVChange normally fills the edit
    // when one is chosen.
    if (text.empty())
        return;
    // Save: the name goes into the selected folder, after the overwrite question.
    if (SaveMode) {
        // The save target resolves against GetSelectedPath rather than the list's path. The
        // default extension goes only into the test name for the overwrite question, and FileName
        // is set to name.
        const std::wstring folder = FileListView->GetSelectedPath();
        if (text.find(L'*') != std::wstring::npos || folder.empty())
            return;
        const std::wstring name = ExpandFileName(ResolveTypedPath(folder, text));
        const std::wstring test = HasFileExtension(name) ? name : name + DialogDefaultExt();
        if (!OverwriteAccepted(test))
            return;
        FileName = name;
        SetModalResult(mrOk);
        return;
    }
    // Open: the selected file, else the typed one, which must exist when asked.
    if (CheckFileExists) {
        // A selected file wins over the typed one. FileName is cleared when the file is missing,
        // so no stale name is left while the window stays open.
        FileName = selected.empty() ? typed : selected;
        if (FileExists(FileName))
            SetModalResult(mrOk);
        else
            FileName.clear();
        return;
    }
    FileName = selected.empty() ? typed : selected;
    SetModalResult(mrOk);
}

void TbsOpenDlgForm::FLVDBLClick(TObject*) {
    const std::wstring file = SelectedFile();
    // A double-clicked file is taken in both modes; OverwriteAccepted asks only in save mode.
    if (file.empty() || !OverwriteAccepted(file))
        return;
    FileName = file;
    SetModalResult(mrOk);
}

TbsShellListViewStyle TbsOpenDlgForm::ShownStyle() {
    // Thumbnail views all share vsIcon, so their width tells the three apart. The plain styles are
    // cast as their numbers stand.
    if (FileListView->IsThumbnailView())
        return ThumbnailStyleOf(FileListView->ThumbnailOptions()->Width());
    return static_cast<TbsShellListViewStyle>(FileListView->ViewStyle());
}
