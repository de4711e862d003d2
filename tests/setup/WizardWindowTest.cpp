// Setup.exe under Wine, driven from outside as a user would: one program start shared by the cases (each leaves the
// wizard on its first page), controls found by window text and TrelmName, buttons pressed with clicks. The titles
// and Next captions step by step, the terms' check box gating Next, the folder proposal in a prefix without D: and
// in a prefix of its own with a D: of more than 10 MB, the Start-menu check box, the keyboard alone (the Programs list
// showing its focus), and the close question on every page: No stays, Yes ends the program having written nothing. Then the window in-process, all six pages captured in
// "Windows 8" and in the built-in look (TRELM_SHOTS) and checked for what must show.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SetupDriver.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"
#include "classlib/WindowTestUtil.h"
#include "setup/Installation.h"
#include "setup/WizardForm.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinCheckRadio.h"
#include "skin/controls/SkinEffectLabel.h"
#include "skin/controls/SkinGauge.h"
#include "skin/core/CompressedSkin.h"
#include "skin/core/SkinData.h"
#include "skin/pages/SkinPageControl.h"
#include "skin/pickers/DriveInfo.h"

namespace {

using namespace trelm_test;

const wchar_t* const kTitle = L"Установка - Trelm Mail";

bool Visible(HWND wnd) {
    return wnd && IsWindowVisible(wnd);
}

// The folder page's line up to the drive: the megabytes of this build's payload (its compiled table, the one
// Setup.exe carries), rounded up.
std::wstring NeededHead(const std::wstring& drive) {
    const std::optional<TPayloadTable> table = CompiledPayloadTable();
    EXPECT_TRUE(table.has_value());
    const std::uint64_t mb = table ? NeededMegabytes(*table) : 0;
    EXPECT_GE(mb * kMegabyte, table ? PayloadBytes(*table) + 4 : 1) << "every byte Setup writes";
    return L"Программе необходимо " + std::to_wstring(mb) + L" Mb. На диске  " + drive + L"  ";
}

class SetupWizard : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { shared_.reset(); }
    void SetUp() override {
        app_ = std::move(shared_);
        if (!app_ || !app_->Running() || !Visible(app_->Main())) {
            app_ = std::make_unique<TSetupProcess>();
            ASSERT_TRUE(app_->Start()) << "the wizard window appears";
        }
        SetForegroundWindow(app_->Main());
        ASSERT_TRUE(WaitUntil([&] { return Title() == L"Описание Trelm Mail"; }, 3000)) << "the first page";
    }
    void TearDown() override {
        // Back to the first page for the next case.
        if (app_ && app_->Running()) {
            for (int i = 0; i < 6 && Visible(app_->Ctl(L"Button_Back")); ++i)
                Press(L"Button_Back");
        }
        shared_ = std::move(app_);
    }
    std::wstring Title() const { return app_->Title(); }
    bool Enabled(const wchar_t* name) const { return app_->Enabled(name); }
    void Press(const wchar_t* name) {
        ASSERT_NE(app_->Ctl(name), nullptr) << WideToUtf8(name);
        if (TSetupProcess::IsBox(name)) {
            EXPECT_EQ(WindowFromPoint(app_->PressPoint(name)), app_->Ctl(name)) << "nothing covers the check box";
        }
        app_->Press(name);
    }
    // Next until the title reads want.
    void NextTo(const std::wstring& want) {
        ASSERT_TRUE(app_->NextTo(want)) << "title " << Title().size();
    }
    HWND WaitBox(DWORD ms = 5000) { return app_->WaitBox(ms); }

    std::unique_ptr<TSetupProcess> app_;

  private:
    static inline std::unique_ptr<TSetupProcess> shared_;
};

TEST_F(SetupWizard, StartsWithTheDescriptionInAWindowOfAtMost500By384) {
    HWND main = app_->Main();
    EXPECT_EQ(WindowText(main), kTitle);
    RECT r{};
    GetWindowRect(main, &r);
    EXPECT_LE(r.right - r.left, 500);
    EXPECT_LE(r.bottom - r.top, 384);
    EXPECT_FALSE(Visible(app_->Ctl(L"Button_Back")));
    EXPECT_TRUE(Enabled(L"Button_Next"));
    EXPECT_EQ(app_->TextOf(L"Button_Next"), L"Далее >");
    // Nothing of the window is cut off: the buttons' panel lies inside the client area.
    RECT client{}, panel{};
    GetClientRect(main, &client);
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(app_->Ctl(L"Panel_niz"), &panel);
    EXPECT_LE(panel.bottom, client.bottom);
    EXPECT_LE(panel.right, client.right);
    Shot(main, L"setup-page1-win8");
}

TEST_F(SetupWizard, StepsShowTheirTitlesAndNextWaitsForTheTerms) {
    NextTo(L"Лицензионное соглашение на  Trelm Mail");
    EXPECT_TRUE(Visible(app_->Ctl(L"Button_Back")));
    EXPECT_FALSE(Enabled(L"Button_Next")) << "the terms are not accepted yet";
    Press(L"Check2");
    EXPECT_EQ(SendMessageW(app_->Ctl(L"Check2"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(WaitUntil([&] { return Enabled(L"Button_Next"); }, 2000));
    // Back then Next: the terms page again, unchecked.
    Press(L"Button_Back");
    ASSERT_TRUE(WaitUntil([&] { return Title() == L"Описание Trelm Mail"; }, 3000));
    EXPECT_TRUE(Enabled(L"Button_Next"));
    EXPECT_FALSE(Visible(app_->Ctl(L"Button_Back")));
    NextTo(L"Лицензионное соглашение на  Trelm Mail");
    EXPECT_EQ(SendMessageW(app_->Ctl(L"Check2"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(L"Button_Next"));
    Press(L"Check2");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(L"Button_Next"); }, 2000));
    NextTo(L"Выбор каталога для  Trelm Mail");
    EXPECT_EQ(app_->TextOf(L"Button_Next"), L"Далее >");
    NextTo(L"Программа Trelm Mail в Пуск -> программы");
    EXPECT_EQ(app_->TextOf(L"Label4"), L"Папка Trelm Mail. Для продолжения нажмите кнопку Далее.");
    EXPECT_EQ(app_->TextOf(L"Edit4"), L"Trelm Mail");
    EXPECT_EQ(SendMessageW(app_->Ctl(L"Check4"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Enabled(L"ListView1"));
    Press(L"Check4");
    EXPECT_TRUE(WaitUntil([&] { return !Enabled(L"ListView1") && !Enabled(L"Edit4"); }, 2000))
        << "the Start-menu choice off disables the list and the edit";
    Press(L"Check4");
    EXPECT_TRUE(WaitUntil([&] { return Enabled(L"ListView1") && Enabled(L"Edit4"); }, 2000));
    NextTo(L"Установка  Trelm Mail");
    EXPECT_EQ(app_->TextOf(L"Button_Next"), L"Установить");
    EXPECT_TRUE(Enabled(L"Button_Next"));
    EXPECT_TRUE(app_->TextOf(L"Label5").rfind(L"Устанавливается в ", 0) == 0);
    EXPECT_EQ(SendMessageW(app_->Ctl(L"Check5"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Visible(app_->Ctl(L"Button_Back")));
}

// Walks to the folder page (the terms accepted).
#define WALK_TO_FOLDER_PAGE()                                        \
    do {                                                             \
        NextTo(L"Лицензионное соглашение на  Trelm Mail");           \
        Press(L"Check2");                                            \
        ASSERT_TRUE(WaitUntil([&] { return Enabled(L"Button_Next"); }, 2000)); \
        NextTo(L"Выбор каталога для  Trelm Mail");                   \
    } while (0)

TEST_F(SetupWizard, WithoutDTheFolderPageProposesProgramFilesOnC) {
    if (GetDriveTypeW(L"D:\\") != DRIVE_NO_ROOT_DIR)
        GTEST_SKIP() << "this prefix has a D: drive";
    WALK_TO_FOLDER_PAGE();
    wchar_t pf[MAX_PATH] = {};
    DWORD size = sizeof pf;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir",
                           RRF_RT_REG_SZ, nullptr, pf, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(pf), L"C:\\Program Files");
    EXPECT_EQ(app_->TextOf(L"Edit3"), L"C:\\Program Files\\Trelm Mail");
    const std::wstring line = app_->TextOf(L"Label_Main31");
    const std::wstring head = NeededHead(L"C:"), tail = L" Mb свободно.";
    ASSERT_EQ(line.rfind(head, 0), 0u) << "the line names C:";
    ASSERT_GT(line.size(), head.size() + tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
    // The digits grouped as the user's locale groups them.
    const wchar_t sep = TFormatSettings::FromUserLocale().ThousandSeparator;
    const std::wstring digits = line.substr(head.size(), line.size() - head.size() - tail.size());
    ULARGE_INTEGER freeC{};
    GetDiskFreeSpaceExW(L"C:\\", &freeC, nullptr, nullptr);
    if (freeC.QuadPart / 1048576 >= 1000) {
        EXPECT_NE(digits.find(sep), std::wstring::npos) << "grouped";
    }
    for (wchar_t ch : digits)
        EXPECT_TRUE(iswdigit(ch) || ch == sep);
    // Typing into the edit changes nothing of the choice.
    SendMessageW(app_->Ctl(L"Edit3"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"X:\\Elsewhere"));
    NextTo(L"Программа Trelm Mail в Пуск -> программы");
    NextTo(L"Установка  Trelm Mail");
    EXPECT_EQ(app_->TextOf(L"Label5"), L"Устанавливается в C:\\Program Files\\Trelm Mail");
}

// Run by ctest as setup_wizard_drive_tests in the drive prefix (tests/skin/pickers/drive-prefix.sh), whose D: lies
// on the build's disk.
TEST_F(SetupWizard, WithRoomOnDTheFolderPageProposesD) {
    const char* prefix = std::getenv("TRELM_DRIVE_PREFIX");
    if (!prefix || std::string(prefix) != "1")
        GTEST_SKIP() << "runs in the drive prefix, which has a D:";
    ULARGE_INTEGER freeD{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"D:\\", &freeD, nullptr, nullptr));
    ASSERT_GT(freeD.QuadPart / 1048576, 10u);
    WALK_TO_FOLDER_PAGE();
    EXPECT_EQ(app_->TextOf(L"Edit3"), L"D:\\Trelm Mail");
    EXPECT_EQ(app_->TextOf(L"Label_Main31").rfind(NeededHead(L"D:"), 0), 0u);
}

#undef WALK_TO_FOLDER_PAGE

// Whether the list shows a focused first row: a band of the highlight colour across most of the list at its top,
// outlined by the focus frame's dots (every other pixel of its outline in another colour; a plain band has none).
bool ShowsFocusedRow(HWND list) {
    RECT r{};
    GetClientRect(list, &r);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left, h = std::min<int>(r.bottom - r.top, 40);
    if (w <= 0 || h <= 0)
        return false;
    const std::vector<std::uint32_t> px = SettledGrab(RECT{r.left, r.top, r.right, r.top + h});
    // The selected row's fill is the skin's selection colour: the commonest colour other than the list's background
    // (read at the bottom right, past every row's text).
    const auto at = [&](int x, int y) { return px[static_cast<size_t>(y * w + x)] & 0xFFFFFF; };
    const std::uint32_t background = at(w - 2, h - 1);
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t p : px)
        if ((p & 0xFFFFFF) != background)
            ++counts[p & 0xFFFFFF];
    if (counts.empty())
        return false;
    const std::uint32_t highlight =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const auto isHighlight = [&](int x, int y) { return at(x, y) == highlight; };
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isHighlight(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0 || (right - left + 1) * 4 < w * 3 || bottom - top < 8)
        return false;
    int outline = 0, dots = 0;
    for (int x = left; x <= right; ++x)
        for (const int y : {top, bottom}) {
            ++outline;
            dots += !isHighlight(x, y);
        }
    for (int y = top + 1; y < bottom; ++y)
        for (const int x : {left, right}) {
            ++outline;
            dots += !isHighlight(x, y);
        }
    std::printf("list focus: highlight band %d,%d..%d,%d, %d of its %d outline pixels dotted\n", left, top, right,
                bottom, dots, outline);
    return dots * 4 >= outline;
}

// Two entries in the Start menu's Programs folder for the test's life, so that the wizard's list has rows.
class TProgramsEntries {
  public:
    TProgramsEntries() {
        wchar_t programs[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, nullptr, 0, programs);
        for (const wchar_t* name : {L"Accessories of the test", L"Games of the test"}) {
            const std::wstring dir = std::wstring(programs) + L"\\" + name;
            if (CreateDirectoryW(dir.c_str(), nullptr))
                made_.push_back(dir);
        }
    }
    ~TProgramsEntries() {
        for (const std::wstring& dir : made_)
            RemoveDirectoryW(dir.c_str());
    }

  private:
    std::vector<std::wstring> made_;
};

// The keyboard alone: the focus starts on Next (or on the terms' check box while Next waits for it), Tab walks a
// page's controls before Back, Next and Cancel, Space presses and toggles, and Esc asks the close question from
// any control (a memo, which keeps every other key, included) as Cancel does, in Russian.
TEST_F(SetupWizard, TheKeyboardAloneWalksToTheInstallationAndEscAsks) {
    const TProgramsEntries programs;
    const auto escAsks = [&](const wchar_t* page) {
        app_->Key(VK_ESCAPE);
        HWND box = WaitBox();
        ASSERT_NE(box, nullptr) << "Esc asks on " << WideToUtf8(page);
        EXPECT_EQ(WindowText(TNotifierProcess::Child(box, L"Yes")), L"&Да");
        EXPECT_EQ(WindowText(TNotifierProcess::Child(box, L"No")), L"&Нет");
        // Esc in the box is its No.
        app_->Key(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000));
        EXPECT_TRUE(app_->Running());
        EXPECT_EQ(Title(), page) << "No keeps the wizard where it was";
    };
    SetForegroundWindow(app_->Main());
    ASSERT_TRUE(WaitUntil([&] { return app_->FocusName() == L"Button_Next"; }, 3000)) << WideToUtf8(app_->FocusName());
    // Ctrl+Tab turns no page past the step machine (the terms unaccepted).
    app_->Key(VK_TAB, false, true);
    app_->Key(VK_TAB, false, true);
    EXPECT_EQ(Title(), L"Описание Trelm Mail");
    ASSERT_TRUE(IsWindowVisible(app_->Ctl(L"Memo1"))) << "the description page is still shown";
    ASSERT_EQ(app_->FocusName(), L"Button_Next");
    // The description's memo keeps Tab's neighbours and every key but Esc.
    ASSERT_EQ(app_->TabTo(L"Memo1", true), (std::vector<std::wstring>{L"Memo1"}));
    escAsks(L"Описание Trelm Mail");
    ASSERT_EQ(app_->TabTo(L"Button_Next"), (std::vector<std::wstring>{L"Button_Next"}));
    app_->Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Title() == L"Лицензионное соглашение на  Trelm Mail"; }, 3000));

    // The terms: the check box first, Space accepts them, Tab then reaches Next past Back.
    EXPECT_FALSE(Enabled(L"Button_Next"));
    ASSERT_TRUE(WaitUntil([&] { return app_->FocusName() == L"Check2"; }, 3000)) << WideToUtf8(app_->FocusName());
    app_->Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Enabled(L"Button_Next"); }, 2000)) << "Space checks the box";
    EXPECT_TRUE(app_->Checked(L"Check2"));
    ASSERT_EQ(app_->TabTo(L"Button_Next"), (std::vector<std::wstring>{L"Button_Back", L"Button_Next"}));
    ASSERT_EQ(app_->TabTo(L"Check2"), (std::vector<std::wstring>{L"Button_Cancel", L"Memo2", L"Check2"}));
    escAsks(L"Лицензионное соглашение на  Trelm Mail");
    ASSERT_EQ(app_->TabTo(L"Button_Next"), (std::vector<std::wstring>{L"Button_Back", L"Button_Next"}));
    app_->Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Title() == L"Выбор каталога для  Trelm Mail"; }, 3000));

    // The folder page: its edit, folder list and drive box come before the buttons.
    ASSERT_TRUE(WaitUntil([&] { return app_->FocusName() == L"Button_Next"; }, 3000));
    ASSERT_EQ(app_->TabTo(L"Edit3"), (std::vector<std::wstring>{L"Button_Cancel", L"Edit3"}));
    ASSERT_EQ(app_->TabTo(L"Button_Next"),
              (std::vector<std::wstring>{L"DirectoryListBox", L"DriveComboBox", L"Button_Back", L"Button_Next"}));
    app_->Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Title() == L"Программа Trelm Mail в Пуск -> программы"; }, 3000));

    // The Start-menu page: Shift+Tab back to its check box, Space unchecks and checks it.
    ASSERT_TRUE(WaitUntil([&] { return app_->FocusName() == L"Button_Next"; }, 3000));
    ASSERT_EQ(app_->TabTo(L"Check4", true), (std::vector<std::wstring>{L"Button_Back", L"Check4"}));
    app_->Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return !app_->Checked(L"Check4") && !Enabled(L"ListView1"); }, 2000));
    app_->Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return app_->Checked(L"Check4") && Enabled(L"ListView1"); }, 2000));
    // Shift+Tab on to the Programs list: it shows where the focus is, its first row selected in the highlight colour
    // with the focus frame, and Tab leaves it again past the check box.
    ASSERT_EQ(app_->TabTo(L"ListView1", true), (std::vector<std::wstring>{L"ListView1"}));
    HWND list = app_->Ctl(L"ListView1");
    ASSERT_GE(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2) << "the Programs folder's entries are listed";
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_FOCUSED | LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
    EXPECT_TRUE(ShowsFocusedRow(list)) << "the focused list shows its focus";
    Shot(app_->Main(), L"setup-startmenu-list-focused");
    ASSERT_EQ(app_->TabTo(L"Button_Next"), (std::vector<std::wstring>{L"Check4", L"Button_Back", L"Button_Next"}));
    app_->Key(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return Title() == L"Установка  Trelm Mail"; }, 3000));

    // The confirmation page: its desktop check box is reached by Tab and toggled by Space (a Space that reached Next
    // would install: every step before one is asserted).
    ASSERT_TRUE(WaitUntil([&] { return app_->FocusName() == L"Button_Next"; }, 3000));
    ASSERT_EQ(app_->TabTo(L"Check5", true), (std::vector<std::wstring>{L"Button_Back", L"Check5"}));
    app_->Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return !app_->Checked(L"Check5"); }, 2000));
    app_->Key(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return app_->Checked(L"Check5"); }, 2000));
    escAsks(L"Установка  Trelm Mail");
}

// Last: a Yes ends the program.
TEST_F(SetupWizard, ClosingAsksOnEveryPageNoStaysAndYesEndsHavingWrittenNothing) {
    const wchar_t* titles[] = {L"Описание Trelm Mail", L"Лицензионное соглашение на  Trelm Mail",
                               L"Выбор каталога для  Trelm Mail", L"Программа Trelm Mail в Пуск -> программы",
                               L"Установка  Trelm Mail"};
    for (int page = 0; page < 5; ++page) {
        if (page == 2) {
            Press(L"Check2");
            ASSERT_TRUE(WaitUntil([&] { return Enabled(L"Button_Next"); }, 2000));
        }
        if (page > 0)
            NextTo(titles[page]);
        PostMessageW(app_->Main(), WM_CLOSE, 0, 0);
        HWND box = WaitBox();
        ASSERT_NE(box, nullptr) << "page " << page << " asks";
        TWindowlessControl message;  // the box's text is a label without a window of its own
        ASSERT_TRUE(TNotifierProcess::FindWindowless(box, L"Message", message));
        EXPECT_NE(message.Text.find(L"Вы желаете прервать процесс установки?"), std::wstring::npos);
        if (page == 0) {
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Shot(box, L"setup-close-question");  // once the box's picture has settled
        }
        PostClick(TNotifierProcess::Child(box, L"No"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000));
        EXPECT_TRUE(app_->Running());
        EXPECT_EQ(Title(), titles[page]) << "No keeps the wizard where it was";
    }
    // Cancel asks the same question; Yes ends the program.
    PostClick(app_->Ctl(L"Button_Cancel"));
    HWND box = WaitBox();
    ASSERT_NE(box, nullptr);
    PostClick(TNotifierProcess::Child(box, L"Yes"));
    EXPECT_TRUE(app_->WaitExit(10000));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trelm Mail",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    if (key)
        RegCloseKey(key);
    EXPECT_EQ(GetFileAttributesW(L"C:\\Program Files\\Trelm Mail"), INVALID_FILE_ATTRIBUTES);
}

// ---- The window in this process: every page in both looks --------------------------------------------------------

class SetupPages : public ::testing::Test {
  protected:
    static std::unique_ptr<TAForm1> ShownForm() {
        auto form = std::make_unique<TAForm1>(nullptr);
        form->Show();
        PumpUntilSettled(form->Handle());
        return form;
    }
    void ShowAll(TAForm1* form, const std::wstring& look) {
        auto* pages = dynamic_cast<TbsSkinPageControl*>(form->FindCtl(L"PageControl1"));
        ASSERT_NE(pages, nullptr);
        EXPECT_TRUE(pages->TabsHidden());
        EXPECT_TRUE(pages->BorderHidden());
        for (int page = 0; page < 6; ++page) {
            // The step machine shows pages 2 to 5 with their texts; the language page follows the installation,
            // which this test does not run (the end-to-end test does), so it is shown directly.
            if (page >= 1 && page <= 4)
                form->Button_NextClik();
            if (page == 1) {
                // The terms accepted, as the user does before going on.
                auto* check = dynamic_cast<TbsSkinCheckRadioBox*>(form->FindCtl(L"Check2"));
                ASSERT_NE(check, nullptr);
                check->SetChecked(true);
            }
            else if (page == 5)
                pages->SetActivePageIndex(5);
            form->Repaint();
            PumpUntilSettled(form->Handle());
            Shot(form->Handle(), L"setup-page" + std::to_wstring(page + 1) + L"-" + look);
            EXPECT_EQ(pages->ActivePageIndex(), page);
            // The memo's bar stands at the memo's right edge inside its panel.
            if (page < 2) {
                HWND memo = TNotifierProcess::Child(form->Handle(), page == 0 ? L"Memo1" : L"Memo2");
                HWND bar = TNotifierProcess::Child(form->Handle(), page == 0 ? L"ScrollBarV1" : L"ScrollBarV2");
                ASSERT_TRUE(Visible(memo) && Visible(bar)) << page;
                RECT m{}, b{};
                GetWindowRect(memo, &m);
                GetWindowRect(bar, &b);
                EXPECT_EQ(b.left, m.right);
                EXPECT_EQ(b.top, m.top);
                EXPECT_EQ(b.bottom, m.bottom);
            }
        }
        for (int i = 0; i < 4; ++i)
            form->Button_BackClick();
        EXPECT_EQ(form->Step, 0);
        EXPECT_EQ(pages->ActivePageIndex(), 0);
    }
};

TEST_F(SetupPages, AllSixPagesInWindowsEightAndInTheBuiltInLook) {
    const std::unique_ptr<TAForm1> owned = ShownForm();
    TAForm1* form = owned.get();
    auto* data = dynamic_cast<TbsSkinData*>(form->FindComponent(L"SkinData"));
    ASSERT_NE(data, nullptr);
    auto* list = dynamic_cast<TbsCompressedSkinList*>(form->FindComponent(L"SkinList"));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(FindResourceW(nullptr, L"SETUPSKINS", MAKEINTRESOURCEW(10)), nullptr);
    EXPECT_NE(FindResourceW(nullptr, L"SETUPSKINS_0", MAKEINTRESOURCEW(10)), nullptr);
    EXPECT_NE(FindResourceW(nullptr, L"SETUP_LANG3", MAKEINTRESOURCEW(10)), nullptr);
    EXPECT_EQ(list->Skins()->Count(), 1);
    EXPECT_EQ(data->SkinIndex(), 0);
    EXPECT_FALSE(data->Empty) << "the stored \"Windows 8\" is in force";
    auto* title = dynamic_cast<TbsSkinLabel*>(form->FindCtl(L"Label_verh"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->SkinIndex(), -1) << "the title draws from \"label\"";
    ShowAll(form, L"win8");
    data->ClearSkin();
    PumpUntilSettled(form->Handle());
    EXPECT_TRUE(data->Empty);
    ShowAll(form, L"builtin");
}

// The system's drives, one of them of a kind the drive box does not list.
class THiddenDrive : public IbsDriveInfo {
  public:
    explicit THiddenDrive(wchar_t Letter) : letter_(static_cast<wchar_t>(towupper(Letter))) {}
    std::uint32_t LogicalDrives() override { return SystemDriveInfo().LogicalDrives(); }
    int DriveType(wchar_t Letter) override {
        return towupper(Letter) == letter_ ? bsdtUnknown : SystemDriveInfo().DriveType(Letter);
    }
    bool Volume(wchar_t Letter, std::wstring& Label, std::uint32_t& Flags) override {
        return SystemDriveInfo().Volume(Letter, Label, Flags);
    }
    bool NetworkName(wchar_t Letter, std::wstring& Remote) override {
        return SystemDriveInfo().NetworkName(Letter, Remote);
    }
    std::uint32_t Attributes(const std::wstring& Path) override { return SystemDriveInfo().Attributes(Path); }
    std::wstring CurrentDir() override { return SystemDriveInfo().CurrentDir(); }
    bool SetCurrentDir(const std::wstring& Path) override { return SystemDriveInfo().SetCurrentDir(Path); }

  private:
    wchar_t letter_;
};

// An earlier installation's uninstall entry for the test's life (none before, none after).
class TEarlierEntry {
  public:
    explicit TEarlierEntry(const std::wstring& uninstallString) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(uninstallString.c_str()),
                       static_cast<DWORD>((uninstallString.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~TEarlierEntry() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }

  private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Trelm Mail";
};

// The earlier installation lies on a drive the drive box does not list: the folder page shows that folder with its
// drive's free space, and the installation goes there.
TEST_F(SetupPages, AnEarlierFolderOnADriveTheDriveBoxDoesNotListIsTheFolderShownAndUsed) {
    const std::wstring earlier = TestExeFolder() + L"\\setup-earlier";
    CreateDirectoryW(earlier.c_str(), nullptr);
    CreateDirectoryW((earlier + L"\\Trelm Mail").c_str(), nullptr);
    const TEarlierEntry entry(earlier + L"\\Trelm Mail\\Uninstall_Trelm Mail.exe");
    THiddenDrive hidden(earlier[0]);
    const TbsDriveInfoOverride override(&hidden);
    const std::unique_ptr<TAForm1> owned = ShownForm();
    TAForm1* form = owned.get();
    form->Button_NextClik();
    dynamic_cast<TbsSkinCheckRadioBox*>(form->FindCtl(L"Check2"))->SetChecked(true);
    form->Button_NextClik();
    ASSERT_EQ(form->Step, 2);
    Pump(100);
    Shot(form->Handle(), L"setup-folder-unlisted-drive");
    EXPECT_EQ(form->FindCtl(L"DriveComboBox")->Text(), L"") << "the drive box lists no such drive";
    EXPECT_EQ(form->FindCtl(L"Edit3")->Text(), earlier + L"\\Trelm Mail");
    const std::wstring drive = earlier.substr(0, 2);
    EXPECT_EQ(form->FindCtl(L"Label_Main31")->Text().rfind(NeededHead(drive), 0), 0u)
        << WideToUtf8(form->FindCtl(L"Label_Main31")->Text());
    form->Button_NextClik();
    form->Button_NextClik();
    EXPECT_EQ(form->InstallDir, earlier + L"\\Trelm Mail");
    EXPECT_EQ(form->FindCtl(L"Label5")->Text(), L"Устанавливается в " + earlier + L"\\Trelm Mail");
    SetCurrentDirectoryW(TestExeFolder().c_str());
    RemoveDirectoryW((earlier + L"\\Trelm Mail").c_str());
    RemoveDirectoryW(earlier.c_str());
}

TEST_F(SetupPages, TheGaugeClimbsByOneToAHundredAlsoBelowAHundredBlocks) {
    const std::unique_ptr<TAForm1> owned = ShownForm();
    TAForm1* form = owned.get();
    auto* gauge = dynamic_cast<TbsSkinGauge*>(form->FindCtl(L"Gauge5"));
    ASSERT_NE(gauge, nullptr);
    // To the confirmation page with the terms accepted, then the page as the copy shows it.
    form->Button_NextClik();
    dynamic_cast<TbsSkinCheckRadioBox*>(form->FindCtl(L"Check2"))->SetChecked(true);
    for (int i = 0; i < 3; ++i)
        form->Button_NextClik();
    dynamic_cast<TbsSkinButton*>(form->FindCtl(L"Button_Next"))->SetCaption(L"Установка");
    dynamic_cast<TbsSkinCheckRadioBox*>(form->FindCtl(L"Check5"))->SetEnabled(false);
    gauge->SetVisible(true);
    // 37 blocks, as the end-to-end test's small payload has: each block moves the gauge, the last one to 100.
    std::vector<int> seen;
    for (std::uint64_t copied = 1; copied <= 37; ++copied) {
        form->GaugeObnov(copied, 37);
        seen.push_back(gauge->Value());
        if (copied == 18) {
            Pump(100);
            Shot(form->Handle(), L"setup-copying-win8");
        }
    }
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << i;
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(seen[17], 18) << "a step of one block below a hundred blocks";
}

}  // namespace
