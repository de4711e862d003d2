// TrelmMail.exe started with a settings file it does not take (damaged, or held by another program throughout the
// start), the file then gone before the user presses Apply: there is nothing left to keep, so Apply saves, and every
// Apply after it too, without a box.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "NotifierDriver.h"
#include "ProcessForTest.h"
#include "app/SettingsFile.h"
#include "base/Files.h"
#include "base/Utf.h"

using namespace trelm_test;

namespace {

class UnloadedSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = ProcessForThisTest();
        SetCursorPos(5, 5);
    }
    void TearDown() override {
        if (app_)
            app_->Kill();
        app_.reset();
    }

    std::wstring SettingsPath() const { return app_->File(L"Posl.vkz"); }

    // The main window once its first paint's work is done (the tray icon's window is made last).
    HWND StartAndWaitMain() {
        EXPECT_TRUE(app_->Start()) << app_->LastError();
        HWND main = nullptr;
        WaitUntil([&] { return (main = app_->MainWindow()) && IsWindowVisible(main); }, kStart);
        if (main) {
            EXPECT_TRUE(WaitUntil([&] { return app_->TrayWindow() != nullptr; }, kStart) && Served(main));
        }
        return main;
    }

    // Sets the check interval, presses Apply and waits until the file holds it; no box may follow. Whatever a box
    // said is in the failure.
    void ApplyAndExpectSaved(int interval) {
        ASSERT_TRUE(app_->SetText(L"Spin_ProvEmSek", std::to_wstring(interval)));
        ASSERT_TRUE(app_->Press(L"Button_Prim"));
        TSettings read;
        bool saved = WaitUntil(
            [&] {
                TNotifierLists lists;
                std::wstring id;
                read = TSettings{};
                return LoadSettings(app_->Folder(), read, lists, id) && read.ProvEmSek == interval;
            },
            15000);  // an upper bound: a busy machine may take seconds to get to the press and the save
        if (HWND box = app_->WaitBox(L"Внимание", saved ? 2000 : 100)) {
            ADD_FAILURE() << "a box after Apply: " << WideToUtf8(TNotifierProcess::BoxText(box));
            app_->CloseBox(box);
        }
        EXPECT_TRUE(saved) << "Apply did not save " << interval;
        // No copy was made of a file that was not there.
        EXPECT_EQ(GetFileAttributesW(app_->File(L"Posl.vkz.bad").c_str()), INVALID_FILE_ATTRIBUTES);
    }

    std::unique_ptr<TNotifierProcess> app_;
};

TEST_F(UnloadedSettingsTest, ADamagedFileDeletedBeforeApplyLeavesNothingToKeepAndApplySaves) {
    std::string damaged = "LZSS";
    for (int i = 0; i < 300; ++i)
        damaged += static_cast<char>((i * 37 + 11) & 0xFF);
    app_->WriteFile(L"Posl.vkz", damaged);
    HWND main = StartAndWaitMain();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(ReadWholeFile(SettingsPath()).value_or(""), damaged);
    ASSERT_TRUE(DeleteFileW(SettingsPath().c_str()));
    ApplyAndExpectSaved(300);
    ApplyAndExpectSaved(400);
    Shot(main, L"unloaded-settings-gone-saved");
}

// Held without sharing for the whole wait at start: the program says so and starts with the defaults. Let go and
// deleted afterwards, the reminders' own save (a past reminder deleted) saves, and so does every Apply.
TEST_F(UnloadedSettingsTest, AFileHeldAtStartAndDeletedLaterLeavesNothingToKeepAndApplySaves) {
    TSettings settings;
    TNotifierLists lists;
    lists.Accounts.push_back(std::make_unique<AListEm>());
    lists.Accounts[0]->Login = L"ivan";
    lists.Accounts[0]->Domain = L"mail.test";
    lists.Accounts[0]->HostIMAP = L"127.0.0.1";
    std::wstring id = L"THISPC";  // the file is never taken: whose it is does not matter
    SaveSettingsAs(SettingsPath(), settings, lists, id);
    HANDLE held = CreateFileW(SettingsPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND main = StartAndWaitMain();
    HWND box = main ? app_->WaitBox(L"Внимание") : nullptr;
    if (box)
        app_->CloseBox(box);
    CloseHandle(held);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(box, nullptr) << "no box for the held file";
    EXPECT_EQ(ListCount(app_->Ctl(L"ListView_Em")), 0);
    ASSERT_TRUE(DeleteFileW(SettingsPath().c_str()));

    // A reminder dated in the past is deleted by the reminder timer at once, and that is saved.
    wchar_t sep[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, sep, 8);
    const std::wstring s(1, sep[0] ? sep[0] : L'/');
    ASSERT_TRUE(app_->ShowPage(1));
    ASSERT_TRUE(app_->SetText(L"Edit_Sob", L"Past"));
    ASSERT_TRUE(app_->SetText(L"Time_Sob", L"09:15"));
    ASSERT_TRUE(app_->SetText(L"Date_Sob", L"05" + s + L"03" + s + L"2020"));
    HWND view = app_->Ctl(L"ListView_Sob");
    ASSERT_TRUE(app_->Press(L"Button_DobavSob"));
    EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(SettingsPath()).value_or("").empty(); }, 15000))
        << "the deleted reminder was not saved";
    EXPECT_EQ(ListCount(view), 0);
    if (HWND notSaved = app_->WaitBox(L"Внимание", 2000)) {
        ADD_FAILURE() << "a box after the reminders' save: " << WideToUtf8(TNotifierProcess::BoxText(notSaved));
        app_->CloseBox(notSaved);
    }
    TSettings read;
    TNotifierLists saved;
    std::wstring idKompFile;
    EXPECT_TRUE(LoadSettings(app_->Folder(), read, saved, idKompFile));
    EXPECT_TRUE(saved.Events.empty());
    EXPECT_EQ(GetFileAttributesW(app_->File(L"Posl.vkz.bad").c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(app_->ShowPage(0));
    ApplyAndExpectSaved(300);
    ApplyAndExpectSaved(400);
}

}  // namespace
