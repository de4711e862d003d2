// TrelmMail.exe's main window on the screen it runs on (popup-screens.sh runs this program on screens of 1024 x 768,
// 1366 x 768 and 1280 x 1024 of their own): when it grows for the products page or for the lists below the pages,
// the whole window stays on the work area, and it comes back from the products page to where it was. One program
// start serves the steps, which run in their order; 1366 x 768 runs under a skin with a tall caption (1024 x 768
// under the default one), so that the tall window is taller than the work area there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "NotifierDriver.h"
#include "app/SettingsFile.h"
#include "classlib/SysUtils.h"
#include "identity/MachineId.h"

using namespace trelm_test;

namespace {

constexpr int kTallCaptionSkin = 1;  // a Metro skin: the tallest caption and frame of the set

std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT WindowRect(HWND wnd) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return r;
}

RECT WorkAreaOf(HWND wnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
}

RECT ClientScreenRect(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class MainWindowScreenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        screen_ =
            std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L"x" + std::to_wstring(GetSystemMetrics(SM_CYSCREEN));
        app_ = std::make_unique<TNotifierProcess>(L"MainWindowScreen");
        app_->WriteFile(L"yazik.txt", std::string(1, '\0'));
        TSettings s;
        s.LangIndex = 0;
        s.ZaSkolkPredupr = 60;
        if (GetSystemMetrics(SM_CYSCREEN) <= 768 && GetSystemMetrics(SM_CXSCREEN) > 1024)
            s.SkinIndex = kTallCaptionSkin;
        TNotifierLists lists;
        std::wstring id = GetMachineId();
        SaveSettingsAs(app_->File(L"Posl.vkz"), s, lists, id);
        SetCursorPos(0, 0);
        started_ = app_->Start();
        if (started_) {
            started_ = WaitUntil(
                [] {
                    main_ = app_->MainWindow();
                    return main_ && IsWindowVisible(main_);
                },
                kStart);
            // The first paint's work is done once the tray's window is there.
            started_ = started_ && WaitUntil([] { return app_->TrayWindow() != nullptr; }, kStart) && Served(main_);
        }
    }
    static void TearDownTestSuite() { app_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(started_) << app_->LastError();
        if (const char* expected = std::getenv("TRELM_SCREEN")) {
            ASSERT_EQ(std::string(screen_.begin(), screen_.end()), expected) << "the screen the test was meant for";
        }
    }
    // The window, each list below the pages and their groups on the work area, the lists inside the client area.
    static void ExpectOnWorkArea(const char* when) {
        const RECT work = WorkAreaOf(main_), window = WindowRect(main_), client = ClientScreenRect(main_);
        EXPECT_TRUE(Inside(window, work)) << when << ": window " << Str(window) << ", work area " << Str(work);
        for (const wchar_t* name : {L"GroupBox_Pism", L"ListView_Pism", L"GroupBox_Sobty", L"ListView_Sobty"}) {
            const RECT r = app_->ScreenRectOf(name);
            EXPECT_TRUE(!IsRectEmpty(&r) && Inside(r, client) && Inside(r, work))
                << when << ": " << std::string(name, name + wcslen(name)) << " " << Str(r) << ", client "
                << Str(client);
        }
    }
    static void ShotOfWindow(const std::wstring& name) { Shot(main_, L"mainwindow-" + screen_ + L"-" + name); }

    static inline std::unique_ptr<TNotifierProcess> app_;
    static inline HWND main_ = nullptr;
    static inline bool started_ = false;
    static inline std::wstring screen_;
};

// The products page widens the window and shows the lists; back on the first page the window stands where it stood.
TEST_F(MainWindowScreenTest, ProductsPageKeepsTheWindowOnTheWorkAreaAndLeavesItWhereItWas) {
    const RECT before = WindowRect(main_);
    ASSERT_TRUE(Inside(before, WorkAreaOf(main_))) << Str(before);
    ASSERT_TRUE(app_->ShowPage(2));
    ASSERT_TRUE(Served(main_));
    const RECT wide = WindowRect(main_);
    EXPECT_GT(wide.right - wide.left, before.right - before.left);
    EXPECT_GT(wide.bottom - wide.top, before.bottom - before.top);
    ExpectOnWorkArea("products page");
    ShotOfWindow(L"products");
    ASSERT_TRUE(app_->ShowPage(0));
    ASSERT_TRUE(Served(main_));
    const RECT after = WindowRect(main_);
    EXPECT_EQ(after.left, before.left) << "before " << Str(before) << ", wide " << Str(wide);
    EXPECT_EQ(after.top, before.top) << "before " << Str(before) << ", wide " << Str(wide);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // Moved by the user on the products page, it stays where the user put it. The tab's click is let through the
    // program's queue first: moved under it, a product's link would take its button's release.
    ASSERT_TRUE(app_->ShowPage(2));
    Sleep(300);
    ASSERT_TRUE(Served(main_));
    const RECT work = WorkAreaOf(main_);
    SetWindowPos(main_, nullptr, work.left + 5, work.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Served(main_));
    ASSERT_TRUE(app_->ShowPage(0));
    ASSERT_TRUE(Served(main_));
    const RECT moved = WindowRect(main_);
    EXPECT_EQ(moved.left, work.left + 5) << Str(moved);
    EXPECT_EQ(moved.top, work.top + 3) << Str(moved);
    // Put back for the next steps: centred, as the program starts.
    SetWindowPos(main_, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Served(main_));
}

// A fired reminder makes the window tall where it stands (centred): it moves up as far as needed, and on a work
// area shorter than the tall window it stands at the area's top with the lists cut to what fits.
TEST_F(MainWindowScreenTest, FiredReminderMakesTheWindowTallWithinTheWorkArea) {
    const RECT before = WindowRect(main_);
    ASSERT_TRUE(app_->ShowPage(1)) << "the reminders page";
    // Half an hour from now with an hour's warning: the warning fires at the next tick.
    const double now = Now();
    const int minutes = static_cast<int>(std::floor((now - std::floor(now)) * 1440)) + 30;
    wchar_t time[8];
    swprintf(time, 8, L"%02d:%02d", minutes / 60 % 24, minutes % 60);
    ASSERT_TRUE(app_->SetText(L"Edit_Sob", L"Screen check"));
    ASSERT_TRUE(app_->SetText(L"Time_Sob", time));
    for (const wchar_t* day :
         {L"Check_Pn", L"Check_Vt", L"Check_Sr", L"Check_Cht", L"Check_Pt", L"Check_Sb", L"Check_Vs"})
        ASSERT_TRUE(app_->Press(day)) << std::string(day, day + wcslen(day)) << " ticked";
    ASSERT_TRUE(app_->Press(L"Button_DobavSob"));
    HWND fired = app_->Ctl(L"ListView_Sobty");
    ASSERT_TRUE(WaitUntil([&] { return ListCount(fired) == 1 && IsWindowVisible(fired); }, 15000))
        << "fired reminders: " << ListCount(fired) << ", reminders: " << ListCount(app_->Ctl(L"ListView_Sob"));
    ASSERT_TRUE(
        WaitUntil([&] { return WindowRect(main_).bottom - WindowRect(main_).top > before.bottom - before.top; }, 5000))
        << Str(WindowRect(main_));
    ASSERT_TRUE(Served(main_));
    const RECT tall = WindowRect(main_);
    const RECT work = WorkAreaOf(main_);
    std::printf("short %s, tall %s, work area %s\n", Str(before).c_str(), Str(tall).c_str(), Str(work).c_str());
    EXPECT_EQ(tall.left, before.left);
    ExpectOnWorkArea("fired reminder");
    // Cut or not, the fired list keeps its header and rows.
    const RECT list = app_->ScreenRectOf(L"ListView_Sobty");
    EXPECT_GE(list.bottom - list.top, 40) << Str(list);
    ShotOfWindow(L"tall");
}

// Restored from the tray, a window whose bottom was off the work area comes back whole on it.
TEST_F(MainWindowScreenTest, RestoreFromTheTrayPutsTheWindowOnTheWorkArea) {
    const RECT work = WorkAreaOf(main_);
    const RECT shown = WindowRect(main_);
    SetWindowPos(main_, nullptr, shown.left, work.bottom - 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Served(main_));
    ASSERT_EQ(WindowRect(main_).top, work.bottom - 200);
    PostMessageW(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([] { return !IsWindowVisible(main_); }, 5000));
    PostMessageW(app_->TrayWindow(), 0x800, 1, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitUntil([] { return IsWindowVisible(main_) && !IsIconic(main_); }, 5000));
    ASSERT_TRUE(Served(main_));
    const RECT back = WindowRect(main_);
    EXPECT_EQ(back.left, shown.left);
    EXPECT_EQ(back.bottom - back.top, shown.bottom - shown.top);
    ExpectOnWorkArea("restored from the tray");
}

}  // namespace
