// TAAForm1: the notifier's main window. Three pages (mail, reminders, our other products) and two lists below them
// (letters, fired reminders), built from the layout table; the settings, the start-password gate, the account and
// reminder editors with their owner-data list views, the language, the sounds, the skin, and the tray icon it hides
// in. Index: TAAForm1 (lifecycle, apply, tray; editors and views; language sink), RunMainWindow.
//
// Ownership: every control, image list, menu, timer, the skin container, the skinned frame and the tray icon are
// components of the form; the seven lists own their records. GUI thread only.
#pragma once

#include <windows.h>

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DataModel.h"
#include "app/Editors.h"
#include "app/ImapList.h"
#include "app/LangTable.h"
#include "app/MainFormLayout.h"
#include "app/NotifierEngine.h"
#include "app/RunState.h"
#include "classlib/ComCtrls.h"
#include "classlib/Dialogs.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/ImgList.h"
#include "classlib/Mask.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "skin/boxes/SkinComboBox.h"
#include "skin/boxes/SkinDateEdit.h"
#include "skin/boxes/SkinEdit.h"
#include "skin/boxes/SkinOfficeComboBox.h"
#include "skin/boxes/SkinPasswordEdit.h"
#include "skin/boxes/SkinSpinEdit.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/views/SkinListView.h"
#include "skin/pages/SkinPageControl.h"

class TbsSkinData;
class TbsSkinButtonLabel;
class TbsSkinLinkLabel;
class TbsSkinStdLabel;
class TbsSkinForm;
class TbsTrayIcon;
class TbsSkinPopupMenu;
class TbsSkinHint;
class TbsCompressedSkinList;
class TbsResourceStrData;
class TNotifierEngine;
class TbsSkinMessage;
class TbsSkinPasswordDialog;
class TbsSelectSkinDialog;
class TbsSkinOpenSoundDialog;
class TbsSkinOpenDialog;

// Posted to the form when it starts hidden in the tray: the start work of the first paint runs without a paint.
inline constexpr UINT WM_FIRSTPAINT = WM_APP + 0x101;
// Posted by a minimise: the window goes to the tray once the minimising has finished.
inline constexpr UINT WM_TOTRAY = WM_APP + 0x102;
// Posted by the server-list download when the list has come (lParam: the list, see TImapListDownload::Take).
inline constexpr UINT WM_IMAPLIST = WM_APP + 0x103;
// Posted by a save that kept an unreadable settings file beside it: the notice is shown outside the save.
inline constexpr UINT WM_DAMAGEDKEPT = WM_APP + 0x104;
// Posted by the result processing when the first checks after an Apply failed: the box is shown outside the round.
inline constexpr UINT WM_CHECKSFAILED = WM_APP + 0x105;
// Posted by the first paint when another program held the settings file at start: the box follows the window.
inline constexpr UINT WM_SETTINGSINUSE = WM_APP + 0x106;
// Posted by a save of the reminders' own that failed: the box is shown outside the reminder timer.
inline constexpr UINT WM_SETTINGSNOTSAVED = WM_APP + 0x107;

class TAAForm1 : public TForm, public TLanguageSink, public TNotifierWindow {
  public:
    explicit TAAForm1(TComponent* AOwner);
    ~TAAForm1() override;
    // The engine stops first, while the window and its controls still exist.
    void BeforeDestruction() override;
    // End of the message loop: the engine stops (a running check with it) and the tray icon goes.
    void Shutdown();

    // The control of that name (nullptr when there is none).
    TControl* FindCtl(const std::wstring& name) const;

    // Lifecycle.
    void FormCreate();
    void FormPaint();
    void SettingsToControls();
    void ControlsToSettings();
    void Button_PrimClick();
    void Button_SkinClick();
    void SkinForm1Minimize();
    void TrayIconDblClick();
    void ExitProgram();
    void PageControlChange();
    void UpdateFormHeight(int n) override;
    void Check_IspZvukClick();
    void Check_IspZvukNClick();
    void Okno_mbOK(const std::wstring& text, bool warning);
    bool Okno_mbYes_No(const std::wstring& text, bool warning);
    void ApplyLanguage();
    void RepaintAfterLanguage();

    // Editors and views.
    void Button_DobavClick();
    void Button_RedaktClick();
    void Button_UdalClick();
    void ListView_EmClick();
    void ListView_EmDblClick();
    void ListView_EmColumnClick(int column);
    void Combo_PNDomainCloseUp();
    void Button_DobavSobClick();
    void Button_RedaktSobClick();
    void Button_UdalSobClick();
    void ListView_SobClick();
    void ListView_SobColumnClick(int column);
    void ListView_PismDblClick();
    void Time_SobDblClick();
    void Date_SobDblClick();
    void SelectListItem(int index, TbsSkinListView* view, bool clearSelection);
    void AddViewBars(TbsSkinListView* View, TWinControl* Parent, const TCtlLayout& S);
    // A list and its bars in the box (Left, Top, Width, Height) of its parent.
    static constexpr int kViewBar = 17;
    static int ViewWidthBesideBar(int BoxWidth, bool BarShown);
    void PlaceViewWithBars(TbsSkinListView* View, int Left, int Top, int Width, int Height);

    // Files, help and links.
    void Button_langClick();
    std::wstring PickSoundFile(const std::wstring& text);
    void Button_HelpClick();
    void PoblagodarClick();
    void ProductClick(int index);

    // TNotifierWindow.
    HWND NotifierOwner() override { return Handle(); }
    void LettersChanged() override;
    void EventsChanged() override;
    void EventsTicked() override;
    void FiredEventAdded() override;
    void SaveSettings() override;
    void FirstChecksFailed(const std::wstring& notice) override;

    TNotifierEngine* Engine() const { return Engine_.get(); }

    // TLanguageSink.
    void SetResourceStrings(uint8_t langIndex) override;
    void ShowWarning(const std::wstring& text) override;
    void ApplyText(const TLangApplyEntry& entry, const std::wstring& text) override;

    TNotifierLists Lists;
    TSettings Settings;
    TPersistState State;
    TRunState Run;
    TLanguage Lang;
    TFormatSettings Fs;
    TSortState SortEm, SortSob;
    bool PervPaint = false;

  protected:
    void WndProc(TMessage& Message) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;

  private:
    struct TSpin {
        TbsSkinSpinEdit* Edit = nullptr;
        int Min = 0, Max = 0;
    };
    struct TViewHint {
        int First = 0, Last = -1;
    };
    struct TProductRow {
        TbsSkinButtonLabel* Name = nullptr;
        TbsSkinStdLabel* Text = nullptr;
        TbsSkinLinkLabel* Link = nullptr;
    };

    void BuildImages();
    // The tray's pictures, read at the first paint: the tray icon shows only after it.
    void FillTrayImages();
    void FillImagesOnce(TImageList* list, int firstId, int count, int size);
    void BuildControls();
    void BuildProducts();
    void BuildViews();
    void BuildTray();
    void BindEvents();
    void ArrangeLayout();
    // Tab follows the reading order of each page and group.
    void ApplyTabOrder();
    // The products page's rows across the page's width.
    // The skinned labels and group boxes draw from the window's skin container.
    void BindSkinnedControls();
    void PlaceProducts();
    void PlaceBottomGroups();
    // The page control across the client area and the two groups under it.
    void PlaceClientArea();
    void FirstPaint();
    // The machine identity's worker, started once.
    void StartMachineId();
    // The machine identity from its worker into State.IdKomp (once; later calls do nothing).
    void TakeMachineId();
    // SaveSettings that throws TSettingsSaveError when the file cannot be written (the Apply tells it itself).
    void WriteSettings();
    // What the start leaves for the first idle moment: the machine identity's worker and the trust store's.
    void StartIdleWork();
    // Gives the application back the idle handler it had before the first paint.
    void UnhookIdle();
    void SetFormWidth(int width);
    // Gives the window the client area that the system's single frame leaves inside width x height, on the work
    // area from its present corner (or from the corner at from).
    void SetFormSize(int width, int height, const POINT* from = nullptr);
    // The same for the restore of a minimised window: its restored placement, with the frame it had when last shown.
    void SetRestoredSize(int width, int height);
    // The window's rectangle for SetFormSize's width x height under frame, from the corner at left, top, kept on the
    // work area of its monitor (PlaceOnWorkArea); the skinned frame is told the client size it leaves.
    TBox PlaceWindow(int left, int top, int width, int height, SIZE frame);
    // The frame around the client area, as the window last had it shown (its skin's frame).
    void RememberFrameInset();
    void ImapListArrived(std::unique_ptr<TImapServerList> list);

    template <typename T>
    T* Ctl(const wchar_t* name) const {
        return dynamic_cast<T*>(FindCtl(name));
    }
    TCustomEdit* EditOf(const wchar_t* name) const { return Ctl<TCustomEdit>(name); }
    TbsSkinPasswordEdit* PasswordOf(const wchar_t* name) const { return Ctl<TbsSkinPasswordEdit>(name); }
    TCustomMaskEdit* MaskEditOf(const wchar_t* name) const { return Ctl<TCustomMaskEdit>(name); }
    TbsSkinDateEdit* DateEditOf(const wchar_t* name) const { return Ctl<TbsSkinDateEdit>(name); }
    TbsSkinCheckRadioBox* CheckOf(const wchar_t* name) const { return Ctl<TbsSkinCheckRadioBox>(name); }
    int SpinValue(const wchar_t* name) const;
    void SetSpinValue(const wchar_t* name, int value);
    TAccountEditor AccountEditor() const;
    TEventEditor EventEditor() const;
    void ZeroFillTimeSob();
    void FillRow(TbsSkinListView* view, TListItem* item);
    void RepaintViews();
    // The fired reminder under the mouse (client point of ListView_Sobty) whose name the narrow list cuts gives
    // its whole name, a warning's heading and all, as a hint; leaving the row or the list hides it.
    void FiredRowHint(int X, int Y);
    void HideFiredRowHint();
    void ShowFiredHint(const std::wstring& hint);
    // The letters announced in this run, forgotten for an account when it is edited.
    TAnnouncedLetters* Announced();

    std::map<std::wstring, TControl*> controls_;
    std::map<std::wstring, TSpin> spins_;
    std::map<TbsSkinListView*, TViewHint> hints_;
    std::wstring firedHint_;           // the hint FiredRowHint shows or waits to show
    std::wstring firedHintSeparator_;  // the hint's line separator, kept while a name is shown
    std::vector<TProductRow> products_;

    TbsSkinPageControl* PageControl = nullptr;
    TbsSkinListView* ListView_Em = nullptr;
    TbsSkinListView* ListView_Pism = nullptr;
    TbsSkinListView* ListView_Sob = nullptr;
    TbsSkinListView* ListView_Sobty = nullptr;
    TbsSkinOfficeComboBox* OfficeComboBox_lang = nullptr;
    // The language chooser's items carry their language index as their picture.
    int LangImageIndex() const;
    void SelectLangImage(int imageIndex);
    // The domain box's list closed on a pick (set by its OnClick, cleared when it opens): only then do host and
    // port follow the domain.
    bool domainPicked_ = false;
    TImageList* ImageList_KolEm = nullptr;
    TImageList* ImageList64 = nullptr;
    std::future<std::wstring> machineId_;
    bool machineIdStarted_ = false;
    bool idleWorkStarted_ = false;
    bool idleHooked_ = false;
    TApplication::TIdleEvent previousOnIdle_;
    TImageList* ImageList_Flags = nullptr;
    TImageList* ImageList_Menu = nullptr;
    // The square picture buttons' pictures.
    TImageList* ImageList_Glyphs = nullptr;
    TbsSkinPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* ObnovProvEm = nullptr;
    TMenuItem* OtkrProg = nullptr;
    TMenuItem* PokazSoob = nullptr;
    TMenuItem* Clear_Soob = nullptr;
    TMenuItem* Vihod = nullptr;
    TbsSkinData* SkinData = nullptr;
    TbsSkinForm* SkinForm1 = nullptr;
    TbsTrayIcon* TrayIcon = nullptr;
    TbsSkinHint* SkinHint1 = nullptr;
    TbsCompressedSkinList* SkinList2 = nullptr;
    TbsResourceStrData* ResourceStrData_rus = nullptr;
    TbsResourceStrData* ResourceStrData_bel = nullptr;
    TbsResourceStrData* ResourceStrData_ukr = nullptr;
    TbsSkinMessage* SkinMessage = nullptr;
    TbsSkinPasswordDialog* PasswordDialog = nullptr;
    TbsSelectSkinDialog* SelectSkinDialog1 = nullptr;
    TbsSkinOpenSoundDialog* OpenSoundDialog = nullptr;
    TbsSkinOpenDialog* OpenDialog = nullptr;
    // The engine reports to the tray icon, the lists and the labels above, so it must end first: Shutdown and
    // BeforeDestruction reset it while the window and its controls still exist (the form's owned components go
    // only after that, in TForm::BeforeDestruction). A form whose construction threw ends it here, as a member,
    // before the form's own components are torn down.
    std::unique_ptr<TNotifierEngine> Engine_;
    TImapListDownload imapDownload_;

    std::wstring boxCaption_ = L"Внимание";  // the message-box caption (language line 1)
    std::wstring passwordCaption_ = L"Введите пароль";
    std::wstring passwordLabel_ = L"Пароль:";
    std::wstring langDialogTitle_;
    bool exiting_ = false;
    bool restoring_ = false;  // TrayIconDblClick runs: its waits dispatch a second click or open item
    // A resize came while the alignment was held (a skin change resizes the window several times): the client area
    // is placed once, when the alignment runs.
    bool placeAfterAlign_ = false;
    bool destroying_ = false;
    int formWidth_ = kFormWidthNarrow, formHeight_ = kFormHeightShort;
    SIZE frameInset_{0, 0};
    // While the products page is shown: the window's corner before the page widened it, and after.
    std::optional<std::pair<POINT, POINT>> wideFrom_;
    // The settings file did not load but holds something: the first save keeps a copy of it first, under a name of
    // its own (damagedKeptName_), which the notice names. Gone by then, nothing is kept and the save goes ahead.
    bool keepDamagedSettings_ = false;
    std::wstring damagedKeptName_;
    // That file was there but held by another program for the whole wait at start: the user is told so, and the
    // notice of the kept copy says so.
    bool settingsInUse_ = false;
    // The box of a save of the reminders' own that failed, waiting to be shown (WM_SETTINGSNOTSAVED).
    std::wstring notSavedText_;
    // Failures of first checks after an Apply, waiting for their box (WM_CHECKSFAILED).
    std::vector<std::wstring> checkFailureNotices_;
    // While a language is applied: the message-box caption from before, for a warning about the file being applied.
    std::optional<std::wstring> captionBeforeApply_;
};

// The program body: the application, the main window, the message loop. Returns the exit code.
int RunMainWindow();
