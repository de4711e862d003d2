// TrelmMail.exe end to end against the private Dovecot of the ctest fixture, driven from outside as a user would
// meet it: a prepared settings file with two accounts and a short interval, the program started in its own folder,
// and what it shows read back from its windows: the popup window's text (the plain text of its active message,
// paged with real clicks on its "previous" button), the tray icon's tip (the text of the icon's hidden window), the
// sounds it would play (TRELM_SOUND_LOG), and the letters' flags on the server.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AnswerProbe.h"
#include "DovecotLetters.h"
#include "HttpServe.h"
#include "NotifierDriver.h"
#include "ProcessForTest.h"
#include "NotifyFakes.h"
#include "ShopLetter.h"
#include "SilentServer.h"
#include "SwitchRelay.h"
#include "TestSupport.h"
#include "app/CheckFailure.h"
#include "app/CheckSchedule.h"
#include "app/MainFormLayout.h"
#include "app/SettingsFile.h"
#include "app/Sounds.h"
#include "TestFiles.h"
#include "base/Files.h"
#include "base/TempNames.h"
#include "base/Utf.h"
#include "identity/MachineId.h"

using namespace trelm_test;

namespace {

// A round of two accounts takes a few seconds, one against the silent server more than ten.
constexpr DWORD kRound = 60000;

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (nettest::FixtureDir().empty())
            GTEST_SKIP() << "no Dovecot fixture (run through ctest)";
        ASSERT_TRUE(nettest::TrustTestCa());
        port_ = std::stoi(nettest::FixtureValue("PORT"));
        app_ = ProcessForThisTest(L"e2e_");
        soundLog_ = app_->File(L"sounds.log");
        DeleteFileW(soundLog_.c_str());
        SetCursorPos(5, 5);
        fs_ = TFormatSettings::FromUserLocale();
        fs_.TimeSeparator = L':';
    }
    void TearDown() override { app_.reset(); }

    // Two accounts or more, a round every 5 s (the settings file takes any interval; the editor's least is 30), no
    // sound repeats, popups shown for ten minutes, one IMAP server so that nothing is downloaded at start.
    static TSettings QuickSettings() {
        TSettings s;
        s.ProvEmSek = 5;
        s.PovtorZvuk = false;
        s.VremPokVspOkn = 600;
        return s;
    }
    static std::unique_ptr<AListEm> Account(const std::wstring& login, const std::wstring& host, int port) {
        auto a = std::make_unique<AListEm>();
        a->Login = login;
        a->Domain = L"example.test";
        a->Parol = L"secret";
        a->HostIMAP = host;
        a->PortIMAP = port;
        a->UrlVhod = L"http://127.0.0.1:9/" + login;  // a stray click opens nothing beyond loopback
        return a;
    }
    void WriteSettings(TSettings settings, TNotifierLists& lists) {
        lists.ImapServers.push_back(std::make_unique<AListImap>(AListImap{L"example.test", L"localhost", 993}));
        std::wstring id = GetMachineId();
        SaveSettingsAs(app_->File(L"Posl.vkz"), settings, lists, id);
    }
    HWND Start() {
        SetEnvironmentVariableW(L"TRELM_SOUND_LOG", soundLog_.c_str());
        const bool started = app_->Start();
        SetEnvironmentVariableW(L"TRELM_SOUND_LOG", nullptr);
        EXPECT_TRUE(started) << app_->LastError();
        HWND main = nullptr;
        WaitUntil(
            [&] {
                main = app_->MainWindow();
                return main && IsWindowVisible(main);
            },
            kStart);
        return main;
    }

    // The tray icon's tip.
    std::wstring Tip() const {
        HWND tray = app_->TrayWindow();
        return tray ? WindowText(tray) : std::wstring();
    }
    std::wstring CountTip(int n) const { return lang_.LangLine(kUnreadHintLine) + L": " + std::to_wstring(n); }
    // Waits for the account's check to start (its login as the tip) and for the round to end (the count again).
    bool WaitRoundOf(const std::wstring& login, int count) {
        return WaitUntil([&] { return Tip() == login; }, kRound) &&
               WaitUntil([&] { return Tip() == CountTip(count); }, kRound);
    }

    // The popup window (class TAlertWindow) while it is shown.
    HWND Popup() const {
        for (HWND wnd : app_->TopWindows()) {
            wchar_t cls[64] = {};
            GetClassNameW(wnd, cls, 64);
            if (std::wstring(cls) == L"TAlertWindow" && IsWindowVisible(wnd))
                return wnd;
        }
        return nullptr;
    }
    // The popup's pages from the active one back to the first: its text, then a real click on "previous" as long
    // as that changes the text. The button lies left of the centred counter "n-1 из n" (Tahoma, 13 pixels).
    std::vector<std::wstring> PopupPages(HWND popup, int count) {
        std::vector<std::wstring> pages{WindowText(popup)};
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontW(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring counter = std::to_wstring(count - 1) + L" \x0438\x0437 " + std::to_wstring(count);
        SIZE size{};
        GetTextExtentPoint32W(dc, counter.c_str(), static_cast<int>(counter.size()), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        RECT client{};
        GetClientRect(popup, &client);
        const int f = size.cx + 8;
        POINT prev{client.right / 2 - f / 2 - 10, client.bottom - 13};
        ClientToScreen(popup, &prev);
        for (int i = 0; i < count; ++i) {
            ClickAt(prev.x, prev.y);
            std::wstring text;
            if (!WaitUntil(
                    [&] {
                        text = WindowText(popup);
                        return text != pages.back();
                    },
                    2000))
                break;
            pages.push_back(text);
        }
        SetCursorPos(5, 5);
        return pages;
    }
    // The mail sounds the program played into its sound log.
    int MailSounds() const {
        const std::string log = ReadWholeFile(soundLog_).value_or(std::string());
        const std::string tail = WideToUtf8(kMailSoundFile);
        int n = 0;
        size_t at = 0;
        for (size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = log.substr(at, end - at);
            if (line.rfind("play ", 0) == 0 && line.size() >= tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        }
        return n;
    }
    std::wstring Letter(int64_t utc, const std::wstring& name, const std::wstring& login, const std::wstring& subject) {
        const std::wstring sep(1, fs_.DateSeparator);
        return LetterPopupText(L"dd" + sep + L"mm" + sep + L"yyyy", fs_, utc, name, login, subject);
    }
    // The settings file's size and times, read without opening it: a reader holding it open would make the
    // program's save fail (it replaces the file by a rename).
    std::string SettingsStamp() const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(app_->File(L"Posl.vkz").c_str(), GetFileExInfoStandard, &data))
            return std::string();
        return std::string(reinterpret_cast<const char*>(&data), sizeof data);
    }
    // Presses Apply, waits until the program has written its settings file anew (the bound is an upper one for a
    // busy machine), then reads it; false when it did not come or does not load.
    bool ApplyAndRead(TSettings& read, TNotifierLists& lists) const {
        const std::string before = SettingsStamp();
        std::wstring id;
        return app_->Press(L"Button_Prim") && WaitUntil([&] { return SettingsStamp() != before; }, 15000) &&
               Served(app_->MainWindow()) && LoadSettings(app_->Folder(), read, lists, id);
    }
    static void ExpectUnseen(const char* user) {
        const std::string flags = FixtureCtl({"flags", user});
        EXPECT_EQ(flags.find("\\Seen"), std::string::npos) << user << ": " << flags;
    }

    // ---- the steps of SmokeTheFinishedProgramFromAFirstStartToExit ----
    struct TSmokeRun;
    HWND StartShown(const std::wstring& makerHost);
    void SetCtlText(const wchar_t* name, const std::wstring& text);
    void Click(const wchar_t* name);
    HWND DialogWith(const wchar_t* child);
    // Notes what the popup and the tray tip show now.
    void Watch(TSmokeRun& run) const;
    void ExpectUkrainianAndTheServerList(HWND* domains);
    void AddTheAccountByItsDomain(HWND main, HWND domains);
    void PickTheSoundInItsDialog();
    void AddTheReminderAndSeeItsWarning(TSmokeRun& run);
    void PickSkin45InItsDialog(HWND main);
    void ExpectApplyWritesWhatWasEntered(const TSmokeRun& run);
    void ExpectTheLetterEverywhere(TSmokeRun& run);
    void ToTheTrayAndBack(TSmokeRun& run);
    bool ExitByTheTrayMenu();
    void ExpectEverythingBack(const TSmokeRun& run);

    int port_ = 0;
    std::unique_ptr<TNotifierProcess> app_;
    std::wstring soundLog_;
    TFormatSettings fs_;
    TLanguage lang_ = RussianLines();
};

// Two accounts' letters, each announced once and left unseen; a later letter comes with its account's next round, and
// so does one that reaches the server a round after a newer one although it is dated before it.
TEST_F(EndToEndTest, AnnouncesTwoAccountsLettersOnceLeavesThemUnseenAndALaterLetterAtTheNextRound) {
    FixtureCtl({"reset", "user@example.test"});
    FixtureCtl({"reset", "other@example.test"});
    const int64_t t1 = 1704103200, t2 = 1704106800, t3 = 1704110400, t4 = 1704114000;
    const std::string tag = "<img src=\"http://127.0.0.1:9/x.png\">";
    // Two letters of one second, and one of an hour before them that reached the server after them.
    SaveLetter("user@example.test", t3, kAnnWord, tag);
    SaveLetter("user@example.test", t3, kAnnWord, "same second");
    SaveLetter("user@example.test", t1, kAnnWord, kPrivetWord);
    SaveLetter("other@example.test", t2, kBorisWord, kVstrechaWord);
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"user", L"localhost", port_));
    lists.Accounts.push_back(Account(L"other", L"localhost", port_));
    WriteSettings(QuickSettings(), lists);
    ASSERT_NE(Start(), nullptr);

    // The first round checks both accounts and announces their four letters: one popup message each, in the order
    // the checks handed them over, the newest shown; one mail sound; the count as the tray tip.
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(4); }, kRound)) << Tip();
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, 5000));
    Shot(popup, L"e2e-popup-4");
    Shot(app_->MainWindow(), L"e2e-main-4");
    const std::vector<std::wstring> first{Letter(t2, kBoris, L"other", kVstrecha), Letter(t1, kAnn, L"user", kPrivet),
                                          Letter(t3, kAnn, L"user", L"same second"),
                                          Letter(t3, kAnn, L"user", Utf8ToWide(tag))};
    EXPECT_EQ(PopupPages(popup, 4), first);
    ASSERT_TRUE(WaitUntil([&] { return MailSounds() >= 1; }, 5000));
    for (const char* user : {"user@example.test", "other@example.test"})
        ExpectUnseen(user);

    // Later rounds check one account each: a round of each finds nothing new and plays nothing.
    ASSERT_TRUE(WaitRoundOf(L"user", 4));
    ASSERT_TRUE(WaitRoundOf(L"other", 4));
    EXPECT_EQ(MailSounds(), 1);

    // A letter of the same second as the last one announced and a later one come with the next round of their
    // account; the first four are not announced again, not even by the rounds after it.
    SaveLetter("other@example.test", t2, kBorisWord, "also at two");
    SaveLetter("other@example.test", t4, kBorisWord, "third");
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(6); }, kRound)) << Tip();
    ASSERT_TRUE(WaitRoundOf(L"user", 6));
    ASSERT_TRUE(WaitRoundOf(L"other", 6));
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, 5000));
    std::vector<std::wstring> all{Letter(t4, kBoris, L"other", L"third"), Letter(t2, kBoris, L"other", L"also at two")};
    all.insert(all.end(), first.begin(), first.end());
    Shot(popup, L"e2e-popup-6");
    EXPECT_EQ(PopupPages(popup, 6), all);
    EXPECT_EQ(MailSounds(), 2);

    // A letter held up on its way, dated ten minutes before the newest one announced of its account, reaches the
    // server now: it comes with its account's next round, once.
    SaveLetter("user@example.test", t3 - 600, kAnnWord, "held up");
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(7); }, kRound)) << Tip();
    ASSERT_TRUE(WaitRoundOf(L"other", 7));
    ASSERT_TRUE(WaitRoundOf(L"user", 7));
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, 5000));
    all.insert(all.begin(), Letter(t3 - 600, kAnn, L"user", L"held up"));
    Shot(popup, L"e2e-popup-7");
    EXPECT_EQ(PopupPages(popup, 7), all);
    EXPECT_EQ(MailSounds(), 3);
    for (const char* user : {"user@example.test", "other@example.test"})
        ExpectUnseen(user);
    EXPECT_TRUE(app_->Running());
}

// A round that fails after the letters were shown takes none of them back: through a refused login and a server that
// does not answer, the popup stays with its letters, the tray keeps their count and the tip names the failure; once
// the account's checks get through again, no mail sound comes again and nothing is announced twice. The account
// reaches the server through a relay the test turns silent; the refusal is a changed password.
TEST_F(EndToEndTest, AFailedRoundKeepsTheLettersPopupAndSoundsNothingAgain) {
    const std::string user = "flaky@example.test";
    FixtureCtl({"reset", user});
    FixtureCtl({"password", user, "secret"});
    const int64_t t1 = 1704103200, t2 = 1704106800;
    SaveLetter(user, t1, kAnnWord, kPrivetWord);
    SaveLetter(user, t2, kBorisWord, kVstrechaWord);
    TSwitchRelay relay(port_);
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"flaky", L"localhost", relay.Port()));
    WriteSettings(QuickSettings(), lists);
    ASSERT_NE(Start(), nullptr);

    // One account: the popup names no account.
    auto letter = [&](int64_t utc, const std::wstring& name, const std::wstring& subject) {
        std::wstring text = Letter(utc, name, L"flaky", subject);
        text.erase(text.find(L" - flaky@example.test"), 21);
        return text;
    };
    const std::vector<std::wstring> shown{letter(t2, kBoris, kVstrecha), letter(t1, kAnn, kPrivet)};
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(2); }, kRound)) << Tip();
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, 5000));
    EXPECT_EQ(PopupPages(popup, 4), shown);  // left on the first page: a message added would show instead
    ASSERT_TRUE(WaitUntil([&] { return MailSounds() >= 1; }, 5000));

    // The server's log from a point on: the logins of the user it refused, and those it let in.
    auto logins = [&](const std::string& from, const char* what) {
        const std::string log = FixtureCtl({"logfrom", from});
        std::istringstream lines(log);
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.find("user=<" + user + ">") != std::string::npos && line.find(what) != std::string::npos;
        return n;
    };
    auto failed = [&](TCheckFailure cause) {
        return CountTip(2) + L"\nflaky@example.test: " + CheckFailureText(cause, 0);
    };
    // Two rounds whose login is refused.
    std::string from = FixtureCtl({"logsize"});
    FixtureCtl({"password", user, "changed"});
    ASSERT_TRUE(WaitUntil([&] { return logins(from, "auth failed") >= 2; }, 2 * kRound));
    ASSERT_TRUE(WaitUntil([&] { return Tip() == failed(TCheckFailure::Login); }, kRound)) << Tip();
    EXPECT_EQ(Popup(), popup) << "a round with the login refused took the letters' popup away";
    // A round whose server does not answer.
    relay.SetSilent(true);
    FixtureCtl({"password", user, "secret"});
    ASSERT_TRUE(WaitUntil([&] { return Tip() == failed(TCheckFailure::NoAnswer); }, 2 * kRound)) << Tip();
    EXPECT_GE(relay.SilentConnections(), 1);
    EXPECT_EQ(Popup(), popup) << "a round without an answer took the letters' popup away";
    Shot(popup, L"e2e-popup-after-failed-rounds");

    // Through again: after two good rounds the tip tells the count alone, and the popup and the letters list hold
    // the two letters, once each.
    from = FixtureCtl({"logsize"});
    relay.SetSilent(false);
    ASSERT_TRUE(WaitUntil([&] { return logins(from, "Login: ") >= 2; }, 2 * kRound));
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(2); }, kRound)) << Tip();
    ASSERT_EQ(Popup(), popup);
    EXPECT_EQ(WindowText(popup), shown.back());
    EXPECT_EQ(ListCount(app_->Ctl(L"ListView_Pism")), 2);
    EXPECT_EQ(MailSounds(), 1) << "the letters' sound came again after the failed rounds";
    ExpectUnseen(user.c_str());
    EXPECT_TRUE(app_->Running());
}

// A failed check does not look like "no mail": after the round the tray tip names each account and the cause, an
// untrusted certificate (127.0.0.2 answers with one from a CA nobody trusts) and a refused login.
TEST_F(EndToEndTest, TheTrayTipTellsWhyAChecksFailed) {
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"user", L"127.0.0.2", port_));
    auto wrong = Account(L"other", L"localhost", port_);
    wrong->Parol = L"not the password";
    lists.Accounts.push_back(std::move(wrong));
    WriteSettings(QuickSettings(), lists);
    ASSERT_NE(Start(), nullptr);
    const std::wstring expected = L"user@example.test: " + CheckFailureText(TCheckFailure::Certificate, 0) +
                                  L"\nother@example.test: " + CheckFailureText(TCheckFailure::Login, 0);
    ASSERT_TRUE(WaitUntil([&] { return Tip() == expected; }, kRound)) << Tip();
    // The certificate was refused before the login: the letter was never announced.
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(MailSounds(), 0);
    ExpectUnseen("user@example.test");
    EXPECT_TRUE(app_->Running());
}

// With one account checked every 5 s the same: a check refused at the port or at the certificate, or whose server's
// name does not resolve (a mistyped name, told as such), is told as soon as it has ended, well before the round's
// wait for a check (kRoundWaitMs) could have run out, and the tip keeps the cause through the rounds after it: while
// their checks run (the login above the cause) as between them.
TEST_F(EndToEndTest, OneAccountsFailedCheckReachesTheTrayTipAndStays) {
    FixtureCtl({"reset", "user@example.test"});
    const struct {
        const wchar_t* what;
        const wchar_t* host;
        int port;
        const wchar_t* told;
    } cases[] = {
        {L"closed", L"127.0.0.1", ClosedLoopbackPort(), L"соединение отклонено"},
        {L"untrusted", L"127.0.0.2", port_, L"сертификат не доверен"},
        {L"unknown", UnresolvableHost().c_str(), 993, L"сервер не найден"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.what));
        app_.reset();
        app_ = std::make_unique<TNotifierProcess>(std::wstring(L"e2e_one_") + c.what);
        TNotifierLists lists;
        lists.Accounts.push_back(Account(L"user", c.host, c.port));
        WriteSettings(QuickSettings(), lists);
        ASSERT_NE(Start(), nullptr);
        const std::wstring expected = L"user@example.test: " + std::wstring(c.told);
        const std::wstring checking = L"user\n" + expected;
        // The first check begins (its login alone in the tip: nothing has failed yet) and its cause follows.
        ASSERT_TRUE(WaitUntil([&] { return Tip() == L"user"; }, kRound)) << Tip();
        const ULONGLONG began = GetTickCount64();
        ASSERT_TRUE(WaitUntil([&] { return Tip() == expected; }, kRound)) << Tip();
        EXPECT_LT(GetTickCount64() - began, kRoundWaitMs) << "told only after the round's wait";
        // Two more rounds: each check shows its login above the cause, and the cause never leaves the tip.
        int rounds = 0;
        bool inCheck = false;
        std::wstring lost;
        WaitUntil(
            [&] {
                const std::wstring tip = Tip();
                if (tip.find(expected) == std::wstring::npos) {
                    lost = tip;
                    return true;
                }
                if (tip == checking) {
                    inCheck = true;
                } else if (inCheck && tip == expected) {
                    inCheck = false;
                    ++rounds;
                }
                return rounds >= 2;
            },
            kRound);
        EXPECT_EQ(lost, L"") << "the cause left the tip";
        EXPECT_EQ(rounds, 2);
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_TRUE(app_->Running());
    }
}

// A new user's accounts typed into the editor and applied: the whole address typed as the login logs in and brings its
// letter without a word; a wrong password says so once in the skinned box (the account and the cause, in the language
// chosen), and the checks after it tell it only in the tray tip. In Russian, then in Belarusian for an account added
// later, whose box names only that one.
TEST_F(EndToEndTest, AFailedFirstCheckAfterApplyIsToldOnceInTheBox) {
    FixtureCtl({"reset", "user@example.test"});
    FixtureCtl({"reset", "other@example.test"});
    SaveLetter("other@example.test", 1704103200, kBorisWord, kPrivetWord);
    TNotifierLists none;
    TSettings settings = QuickSettings();
    settings.ProvEmSek = 3600;  // no round but the ones the check button starts
    WriteSettings(settings, none);
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // The first paint's work is done (it fills the editors): the tray icon's window is made last.
    ASSERT_TRUE(WaitUntil([&] { return app_->TrayWindow() != nullptr; }, kStart));
    ASSERT_TRUE(Served(main));
    HWND accounts = app_->Ctl(L"ListView_Em");
    auto addAndApply = [&](const std::wstring& login, const std::wstring& password) {
        const int before = ListCount(accounts);
        for (const auto& [name, text] : {std::pair<const wchar_t*, std::wstring>{L"Combo_PNDomain", L"example.test"},
                                         {L"Edit_PNLogin", login},
                                         {L"PasswordEdit_PNParol", password},
                                         {L"Edit_PNHostIMAP", L"localhost"},
                                         {L"Spin_PNPortIMAP", std::to_wstring(port_)}})
            ASSERT_TRUE(app_->SetText(name, text)) << WideToUtf8(name);
        ASSERT_TRUE(app_->Press(L"Button_Dobav"));
        ASSERT_TRUE(WaitUntil([&] { return ListCount(accounts) == before + 1; }, 15000));
        TSettings read;
        TNotifierLists saved;
        ASSERT_TRUE(ApplyAndRead(read, saved));
        ASSERT_EQ(saved.Accounts.size(), static_cast<size_t>(before + 1));
    };
    // A check of every account, to its end: while a check runs the tip's first line is its login, and the round's
    // end tells the outcome ("count: n", "account: cause").
    auto checkAll = [&](const std::wstring& tipHas) {
        auto checking = [&] {
            const std::wstring tip = Tip();
            return !tip.empty() && tip.substr(0, tip.find(L'\n')).find(L": ") == std::wstring::npos;
        };
        ASSERT_TRUE(app_->Press(L"Button_ProvEml"));
        ASSERT_TRUE(WaitUntil(checking, kRound)) << WideToUtf8(Tip());
        ASSERT_TRUE(WaitUntil([&] { return !checking() && Tip().find(tipHas) != std::wstring::npos; }, kRound))
            << WideToUtf8(Tip());
        ASSERT_TRUE(Served(main));
    };

    addAndApply(L"other@example.test", L"secret");
    checkAll(CountTip(1));
    EXPECT_EQ(ListText(app_->Ctl(L"ListView_Pism"), 0, 3), kPrivet);
    EXPECT_EQ(app_->VisibleTopByText(L"Внимание"), nullptr);

    addAndApply(L"user", L"not the password");
    ASSERT_NO_FATAL_FAILURE(checkAll(L"user@example.test: " + CheckFailureText(TCheckFailure::Login, 0)));
    HWND box = app_->WaitBox(L"Внимание");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(TNotifierProcess::BoxText(box).find(L"Не удалось проверить почту user@example.test: неверный логин или "
                                                  L"пароль"),
              std::wstring::npos)
        << WideToUtf8(TNotifierProcess::BoxText(box));
    EXPECT_EQ(TNotifierProcess::BoxText(box).find(L"other@"), std::wstring::npos);
    Shot(box, L"first-check-failed-ru");
    app_->CloseBox(box);
    // Once: the next check fails the same way and tells it in the tip alone. (A box would come from a message the
    // round's end posted, handled before the click on a tab: the window then takes no click.)
    ASSERT_NO_FATAL_FAILURE(checkAll(L"user@example.test: " + CheckFailureText(TCheckFailure::Login, 0)));
    EXPECT_TRUE(app_->ShowPage(1));
    EXPECT_EQ(app_->VisibleTopByText(L"Внимание"), nullptr);
    ASSERT_TRUE(app_->ShowPage(0));

    // In Belarusian, an account added then: its box names it alone.
    SendMessageW(app_->Ctl(L"OfficeComboBox_lang"), CB_SETCURSEL, 1, 0);
    addAndApply(L"victim", L"wrong as well");
    ASSERT_NO_FATAL_FAILURE(checkAll(L"victim@example.test: " + CheckFailureText(TCheckFailure::Login, 1)));
    box = app_->WaitBox(L"Увага");
    ASSERT_NE(box, nullptr);
    const std::wstring text = TNotifierProcess::BoxText(box);
    EXPECT_NE(text.find(L"Не ўдалося праверыць пошту victim@example.test: няправільны лагін або пароль"),
              std::wstring::npos)
        << WideToUtf8(text);
    EXPECT_EQ(text.find(L"user@"), std::wstring::npos) << WideToUtf8(text);
    Shot(box, L"first-check-failed-be");
    app_->CloseBox(box);
    EXPECT_TRUE(app_->Running());
}

// A real HTML letter in the popup, with the letter text shown: its paragraphs, line break and list items read as
// words apart, and the sender, who gave only an address, is named by it. In a light and a dark skin (the popup's
// style follows the skin).
TEST_F(EndToEndTest, AnHtmlLetterReadsInThePopupWithItsSender) {
    for (const uint8_t skin : {81, 43}) {
        SCOPED_TRACE(skin);
        FixtureCtl({"reset", "user@example.test"});
        FixtureCtl({"save", "user@example.test", nettest::WriteFixtureFile("shop.eml", kShopHtmlLetter)});
        app_.reset();
        app_ = std::make_unique<TNotifierProcess>(L"e2e_html_letter_" + std::to_wstring(skin));
        TSettings s = QuickSettings();
        s.OtobrTextEm = true;
        s.SkinIndex = skin;
        TNotifierLists lists;
        lists.Accounts.push_back(Account(L"user", L"localhost", port_));
        WriteSettings(s, lists);
        ASSERT_NE(Start(), nullptr);
        HWND popup = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, kRound));
        const std::wstring text = WindowText(popup);
        EXPECT_NE(text.find(L"   -   shop@example.test"), std::wstring::npos) << WideToUtf8(text);
        EXPECT_NE(text.find(kShopHtmlText), std::wstring::npos) << WideToUtf8(text);
        Shot(popup, L"e2e-html-letter-skin" + std::to_wstring(skin));
        ExpectUnseen("user@example.test");
    }
}

TEST_F(EndToEndTest, ASilentServerNeitherFreezesTheWindowNorStopsTheRounds) {
    TSilentServer silent;
    FixtureCtl({"reset", "other@example.test"});
    const int64_t t1 = 1704103200, t2 = 1704106800;
    SaveLetter("other@example.test", t1, kBorisWord, kPrivetWord);
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"silent", L"127.0.0.1", silent.Port()));
    lists.Accounts.push_back(Account(L"other", L"localhost", port_));
    WriteSettings(QuickSettings(), lists);
    HWND main = Start();
    ASSERT_NE(main, nullptr);

    // Asked all the time, from the start: the window never keeps the user waiting.
    TAnswerProbe probe(main, 20, 3000);
    // The first round waits ten seconds for the silent server, then checks the other account; the tip tells the
    // count and that the silent server does not answer.
    const std::wstring silentTip = L"\nsilent@example.test: " + CheckFailureText(TCheckFailure::NoAnswer, 0);
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(1) + silentTip; }, kRound)) << Tip();
    // The rounds go on in rotation: the silent account again (another ten seconds, its check still hanging when
    // the next round starts), then the other one, which brings the letter delivered meanwhile.
    // (The silent round leaves the tip as its check began, the login above the cause told before: its result
    // processing only counts a watchdog tick.)
    SaveLetter("other@example.test", t2, kBorisWord, "second");
    ASSERT_TRUE(WaitUntil([&] { return Tip() == L"silent" + silentTip; }, kRound)) << Tip();
    ASSERT_TRUE(WaitUntil([&] { return Tip() == CountTip(2) + silentTip; }, kRound)) << Tip();
    probe.Stop();
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup()) != nullptr; }, 5000));
    EXPECT_EQ(WindowText(popup), Letter(t2, kBoris, L"other", L"second"));

    EXPECT_EQ(probe.Failures(), 0);
    EXPECT_GT(probe.Asked(), 500);
    EXPECT_LT(probe.LongestMs(), kFreezeMs);
    // Both silent checks were held for a whole round's wait and then ended by the program.
    ASSERT_TRUE(WaitUntil([&] { return silent.HeldMs().size() >= 2; }, 10000)) << silent.Connections();
    for (ULONGLONG held : silent.HeldMs())
        EXPECT_GE(held, 9000u);
    std::printf("silent server: %d connections; window asked %d times, longest answer %llu ms, 99%% within %llu ms\n",
                silent.Connections(), probe.Asked(), probe.LongestMs(), probe.Percentile99());
    EXPECT_TRUE(app_->Running());
}

// Closing the program while its checks run against hostile servers (one that never greets, one that sends an
// endless line a byte at a time, one whose structure nests 100,000 deep) ends it within a few seconds, at any
// point of the rounds: closed while each of the three checks holds its server (the tip names the account checked
// and its server has the connection), the checks stopped before it still unwinding.
TEST_F(EndToEndTest, ClosingDuringHostileChecksEndsTheProgramPromptly) {
    TSilentServer silent;
    auto tls = [] { return std::make_unique<netlib::TlsServerOptions>(nettest::ServerTls()); };
    std::atomic<int> dripFed{0}, deepConnections{0};
    nettest::ScriptServer drip(
        [&dripFed](nettest::ScriptConnection& c) {
            if (!c.Send("* OK "))
                return;
            while (c.Send("x")) {
                ++dripFed;
                Sleep(50);
            }
        },
        tls());
    nettest::FakeImap deep;
    deep.messages = {{1, "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\nSubject: deep\r\n\r\nx\r\n",
                      "01-Jan-2024 10:00:00 +0000", std::string(100000, '(') + std::string(100000, ')')}};
    nettest::ScriptServer deepServer(
        [deep, &deepConnections](nettest::ScriptConnection& c) {
            ++deepConnections;
            deep.Serve(c);
        },
        tls());

    // The first line of the tip: the account whose check runs.
    auto checking = [&](const std::wstring& login) {
        const std::wstring tip = Tip();
        return tip.substr(0, tip.find(L'\n')) == login;
    };
    const struct {
        const wchar_t* login;
        std::function<int()> held;  // grows when the account's server gets its check
    } cases[] = {
        {L"silent", [&] { return silent.Connections(); }},
        {L"drip", [&] { return dripFed.load(); }},
        {L"deep", [&] { return deepConnections.load(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.login));
        TNotifierLists lists;
        lists.Accounts.push_back(Account(L"silent", L"127.0.0.1", silent.Port()));
        lists.Accounts.push_back(Account(L"drip", L"localhost", drip.Port()));
        lists.Accounts.push_back(Account(L"deep", L"localhost", deepServer.Port()));
        TSettings settings = QuickSettings();
        settings.OtobrTextEm = true;
        WriteSettings(settings, lists);
        const int before = c.held();
        const ULONGLONG started = GetTickCount64();
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return checking(c.login) && c.held() > before; }, kRound)) << WideToUtf8(Tip());
        ASSERT_TRUE(app_->Running());
        const ULONGLONG asked = GetTickCount64();
        PostMessageW(main, WM_CLOSE, 0, 0);
        const bool ended = app_->WaitExit(30000);
        const ULONGLONG took = GetTickCount64() - asked;
        std::printf("closed %llu ms after the start while checking %s: ended in %llu ms\n", asked - started,
                    WideToUtf8(c.login).c_str(), took);
        ASSERT_TRUE(ended);
        EXPECT_LT(took, 4000u);
    }
}

// What the smoke test's steps hand on to each other.
struct EndToEndTest::TSmokeRun {
    HWND main = nullptr;
    // Asks the window all along; its figures add up over the program's starts.
    std::unique_ptr<TAnswerProbe> probe;
    ULONGLONG longest = 0;
    int failures = 0, asked = 0;
    SYSTEMTIME due{};  // the reminder's time
    const std::wstring reminder = L"Нарада";
    // What the popup and the tray tip have shown so far.
    bool sawCount = false, sawWarning = false, sawLetterPopup = false;
    LONG insetX = 0, insetY = 0;  // the frame around the client area, in skin 45

    void EndProbe() {
        probe->Stop();
        longest = std::max(longest, probe->LongestMs());
        failures += probe->Failures();
        asked += probe->Asked();
    }
};

// Three minutes from now, local time.
SYSTEMTIME InThreeMinutes() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME ft{};
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER at{};
    at.LowPart = ft.dwLowDateTime;
    at.HighPart = ft.dwHighDateTime;
    at.QuadPart += 3ULL * 60 * 10000000;
    ft.dwLowDateTime = at.LowPart;
    ft.dwHighDateTime = at.HighPart;
    SYSTEMTIME due{};
    FileTimeToSystemTime(&ft, &due);
    return due;
}

HWND EndToEndTest::StartShown(const std::wstring& makerHost) {
    EXPECT_TRUE(app_->Start(makerHost)) << app_->LastError();
    HWND main = nullptr;
    WaitUntil([&] { return (main = app_->MainWindow()) && IsWindowVisible(main); }, kStart);
    return main;
}

// A missing control fails the test but does not end the step.
void EndToEndTest::SetCtlText(const wchar_t* name, const std::wstring& text) {
    HWND c = app_->Ctl(name);
    EXPECT_NE(c, nullptr);
    if (c)
        SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// What each click does is waited for by what it shows.
void EndToEndTest::Click(const wchar_t* name) {
    EXPECT_TRUE(app_->Press(name)) << WideToUtf8(name);
}

HWND EndToEndTest::DialogWith(const wchar_t* child) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND wnd : app_->TopWindows())
                if (wnd != app_->MainWindow() && IsWindowVisible(wnd) && TNotifierProcess::Child(wnd, child))
                    found = wnd;
            return found != nullptr;
        },
        10000);
    return found;
}

void EndToEndTest::Watch(TSmokeRun& run) const {
    run.sawCount = run.sawCount || Tip().ends_with(L": 1");
    if (HWND popup = Popup()) {
        const std::wstring text = WindowText(popup);
        run.sawWarning = run.sawWarning || text.find(run.reminder) != std::wstring::npos;
        run.sawLetterPopup = run.sawLetterPopup || text.find(kPrivet) != std::wstring::npos;
    }
}

// Ukrainian from the start file; the server list arrives (its domains in *domains).
void EndToEndTest::ExpectUkrainianAndTheServerList(HWND* domains) {
    EXPECT_TRUE(
        WaitUntil([&] { return SendMessageW(app_->Ctl(L"OfficeComboBox_lang"), CB_GETCURSEL, 0, 0) == 2; }, 5000));
    *domains = app_->Ctl(L"Combo_PNDomain");
    HWND combo = *domains;
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(combo, CB_GETCOUNT, 0, 0) == 2; }, 10000))
        << SendMessageW(combo, CB_GETCOUNT, 0, 0) << " domains";
}

// The account: the domain picked from the opened list fills host and port.
void EndToEndTest::AddTheAccountByItsDomain(HWND main, HWND domains) {
    SetForegroundWindow(main);
    RECT box{};
    GetWindowRect(domains, &box);
    ClickAt(box.right - 8, (box.top + box.bottom) / 2);
    HWND list = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND wnd : app_->TopWindows()) {
                wchar_t cls[64] = {};
                GetClassNameW(wnd, cls, 64);
                if (std::wstring(cls) == L"TbsPopupListBox" && IsWindowVisible(wnd))
                    list = FindWindowExW(wnd, nullptr, L"TbsListBox", nullptr);
            }
            return list != nullptr;
        },
        3000));
    // The list has faded in: the drop-down's handler has returned and the list's picture holds still.
    ASSERT_TRUE(Served(main));
    {
        RECT shown{};
        GetWindowRect(GetParent(list), &shown);
        SettledGrab(shown, 100);
    }
    const LRESULT rowHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    RECT lr{};
    GetWindowRect(list, &lr);
    ClickAt(lr.left + 10, lr.top + static_cast<int>(rowHeight) + static_cast<int>(rowHeight) / 2);
    ASSERT_TRUE(WaitUntil([&] { return app_->TextOf(L"Edit_PNHostIMAP") == L"imap.example.test"; }, 3000));
    EXPECT_EQ(WindowText(app_->Ctl(L"Spin_PNPortIMAP")), std::to_wstring(port_));
    // The fixture's server answers as localhost, a name the server list does not take.
    SetCtlText(L"Edit_PNHostIMAP", L"localhost");
    SetCtlText(L"Edit_PNLogin", L"user");
    SetCtlText(L"PasswordEdit_PNParol", L"secret");
    Click(L"Button_Dobav");
    ASSERT_TRUE(WaitUntil([&] { return ListCount(app_->Ctl(L"ListView_Em")) == 1; }, 3000));
    SetCtlText(L"Spin_ProvEmSek", L"30");
}

// The sound from the sound dialog: a file of the program folder, kept bare.
void EndToEndTest::PickTheSoundInItsDialog() {
    Click(L"Button_FZvuk");
    HWND sound = DialogWith(L"FileNameEdit");
    ASSERT_NE(sound, nullptr);
    SendMessageW(TNotifierProcess::Child(sound, L"FileNameEdit"), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"budilnik.wav"));
    PostClick(TNotifierProcess::Child(sound, L"OpenButton"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sound) || !IsWindowVisible(sound); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return app_->TextOf(L"Edit_FZvuk") == L"budilnik.wav"; }, 3000));
}

// The reminder: three minutes ahead on that day of the week, warned five minutes before; the warning comes.
void EndToEndTest::AddTheReminderAndSeeItsWarning(TSmokeRun& run) {
    run.due = InThreeMinutes();
    ASSERT_TRUE(app_->ShowPage(1));
    SetCtlText(L"Edit_Sob", run.reminder);
    wchar_t hhnn[8] = {};
    swprintf(hhnn, 8, L"%02u:%02u", run.due.wHour, run.due.wMinute);
    SetCtlText(L"Time_Sob", hhnn);
    const wchar_t* days[] = {L"Check_Vs",  L"Check_Pn", L"Check_Vt", L"Check_Sr",
                             L"Check_Cht", L"Check_Pt", L"Check_Sb"};
    // The day's box takes the posted click before the reminder is added.
    HWND day = app_->Ctl(days[run.due.wDayOfWeek]);
    const LRESULT dayBefore = SendMessageW(day, BM_GETCHECK, 0, 0);
    PostClick(day);
    SetCtlText(L"Spin_ZaSkolkPredupr", L"5");
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(day, BM_GETCHECK, 0, 0) != dayBefore; }, 3000));
    Click(L"Button_DobavSob");
    ASSERT_TRUE(WaitUntil([&] { return ListCount(app_->Ctl(L"ListView_Sob")) == 1; }, 3000));
    // The warning is due at once (a reminder three minutes away, warned five minutes before): it is looked for now,
    // while it is the popup's front page (the letter may come on top of it in any round).
    EXPECT_TRUE(WaitUntil(
        [&] {
            Watch(run);
            return run.sawWarning;
        },
        kRound))
        << "the reminder's warning as a popup";
    ASSERT_TRUE(app_->ShowPage(0));
}

// Skin 45 from the skin dialog: it shows at once.
void EndToEndTest::PickSkin45InItsDialog(HWND main) {
    Click(L"Button_Skin");
    HWND skins = DialogWith(L"SkinList");
    ASSERT_NE(skins, nullptr);
    HWND skinList = TNotifierProcess::Child(skins, L"SkinList");
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skinList, LB_GETCOUNT, 0, 0) == 87; }, 10000));
    SendMessageW(skinList, LB_SETCURSEL, 45, 0);
    SendMessageW(GetParent(skinList), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(skinList), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(skinList));
    PostClick(TNotifierProcess::Child(skins, L"OKButton"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(skins) || !IsWindowVisible(skins); }, 10000));
    // The skin is in force: the skin button's handler has returned and the window's picture holds still.
    ASSERT_TRUE(Served(main));
    RECT shown{};
    GetWindowRect(main, &shown);
    SettledGrab(shown);
}

// Apply: the settings file reads back what was entered.
void EndToEndTest::ExpectApplyWritesWhatWasEntered(const TSmokeRun& run) {
    TSettings read;
    TNotifierLists readLists;
    ASSERT_TRUE(ApplyAndRead(read, readLists));
    ASSERT_EQ(readLists.Accounts.size(), 1u);
    ASSERT_EQ(readLists.Events.size(), 1u);
    EXPECT_EQ(read.LangIndex, 2);
    EXPECT_EQ(read.SkinIndex, 45);
    EXPECT_EQ(read.FZvuk, L"budilnik.wav");
    EXPECT_EQ(read.ProvEmSek, 30);
    EXPECT_EQ(read.ZaSkolkPredupr, 5);
    EXPECT_EQ(readLists.Accounts[0]->Login, L"user");
    EXPECT_EQ(readLists.Accounts[0]->Domain, L"example.test");
    EXPECT_EQ(readLists.Accounts[0]->HostIMAP, L"localhost");
    EXPECT_EQ(readLists.Accounts[0]->PortIMAP, port_);
    EXPECT_EQ(readLists.Events[0]->Name, run.reminder);
    EXPECT_TRUE(readLists.Events[0]->DnNedel[run.due.wDayOfWeek == 0 ? 7 : run.due.wDayOfWeek]);
    EXPECT_EQ(readLists.ImapServers.size(), 2u);
}

// The letter: the tray count, a row of the letter list, a popup. While the warning is up the tray tip names the
// reminder; once the popup is closed the next round shows the count. The letter's page lies in front of the
// warning's, or behind it when the warning came second.
void EndToEndTest::ExpectTheLetterEverywhere(TSmokeRun& run) {
    ASSERT_TRUE(WaitUntil(
        [&] {
            Watch(run);
            return Popup() && ListCount(app_->Ctl(L"ListView_Pism")) == 1;
        },
        2 * kRound))
        << "letters " << ListCount(app_->Ctl(L"ListView_Pism")) << ", tip " << WideToUtf8(Tip()) << ", popup "
        << (Popup() ? WideToUtf8(WindowText(Popup())) : std::string("none"));
    EXPECT_EQ(ListText(app_->Ctl(L"ListView_Pism"), 0, 3), kPrivet);
    Shot(Popup(), L"smoke-popup");
    std::string pagesSeen;
    if (!run.sawLetterPopup) {
        for (const std::wstring& page : PopupPages(Popup(), 2)) {
            run.sawLetterPopup = run.sawLetterPopup || page.find(kPrivet) != std::wstring::npos;
            pagesSeen += " [" + WideToUtf8(page) + "]";
        }
    }
    if (!run.sawCount) {
        // The popup's close cross at its top right corner.
        RECT pr{};
        GetWindowRect(Popup(), &pr);
        ClickAt(pr.right - 12, pr.top + 10);
        SetCursorPos(5, 5);
        // The tips in the order they came, and whether the popup went, for a failure's message. Two rounds: on a
        // loaded machine the next one's check may fail (a check the watchdog ends is told as no answer).
        std::string tips;
        std::wstring last;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Watch(run);
                if (const std::wstring tip = Tip(); tip != last) {
                    last = tip;
                    tips += " [" + WideToUtf8(tip) + "]";
                }
                return run.sawCount;
            },
            2 * kRound))
            << "tips" << tips << (Popup() ? ", the popup still shown" : ", the popup closed");
    }
    EXPECT_TRUE(run.sawLetterPopup) << "popup pages" << pagesSeen;
}

// To the tray and back by the icon.
void EndToEndTest::ToTheTrayAndBack(TSmokeRun& run) {
    HWND main = run.main;
    RECT frame{}, client{};
    GetWindowRect(main, &frame);
    GetClientRect(main, &client);
    run.insetX = frame.right - frame.left - client.right;
    run.insetY = frame.bottom - frame.top - client.bottom;
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }, 5000));
    PostMessageW(app_->TrayWindow(), 0x800, 1, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    // Back from the tray the window is as tall as its lists need (the client area of the tall window with the
    // system's single frame, which it keeps under every skin), with the letters box inside it and the letter's row
    // in the list.
    ASSERT_TRUE(Served(main));
    RECT back{}, single{0, 0, 0, 0};
    GetClientRect(main, &back);
    AdjustWindowRectEx(&single, WS_CAPTION | WS_BORDER, FALSE, 0);
    EXPECT_EQ(back.bottom, kFormHeightTall - (single.bottom - single.top));
    RECT letterBox = app_->ScreenRectOf(L"GroupBox_Pism");
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&letterBox), 2);
    EXPECT_LE(letterBox.bottom, back.bottom);
    EXPECT_GT(letterBox.bottom - letterBox.top, 100);
    EXPECT_EQ(ListText(app_->Ctl(L"ListView_Pism"), 0, 3), kPrivet);
    Shot(main, L"smoke-back-from-tray");
}

// Exit through the tray menu's last entry; true when the process ended well.
bool EndToEndTest::ExitByTheTrayMenu() {
    PostMessageW(app_->MainWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    WaitUntil([&] { return !IsWindowVisible(app_->MainWindow()); }, 5000);
    SetCursorPos(300, 280);
    PostMessageW(app_->TrayWindow(), 0x800, 1, WM_RBUTTONDOWN);
    HWND level = nullptr;
    WaitUntil(
        [&] {
            for (HWND wnd : app_->TopWindows()) {
                wchar_t cls[64] = {};
                GetClassNameW(wnd, cls, 64);
                if (std::wstring(cls) == L"TbsSkinPopupWindow" && IsWindowVisible(wnd))
                    level = wnd;
            }
            return level != nullptr;
        },
        5000);
    SetCursorPos(5, 5);
    EXPECT_NE(level, nullptr) << "the tray menu";
    if (!level)
        return false;
    // A real click on the last entry, Exit, once the menu has faded in (its picture holds still).
    RECT mr{};
    GetWindowRect(level, &mr);
    SettledGrab(mr, 100);
    ClickAt(mr.left + 40, mr.bottom - (mr.bottom - mr.top) / 10 - 2);
    SetCursorPos(5, 5);
    EXPECT_TRUE(app_->WaitExit(10000)) << "the process ends";
    EXPECT_EQ(app_->ExitCode(), 0u);
    return !app_->Running() && app_->ExitCode() == 0;
}

// After the restart the settings, the language and the skin are back.
void EndToEndTest::ExpectEverythingBack(const TSmokeRun& run) {
    EXPECT_TRUE(WaitUntil([&] { return ListCount(app_->Ctl(L"ListView_Em")) == 1; }, 5000));
    EXPECT_EQ(ListCount(app_->Ctl(L"ListView_Sob")), 1);
    EXPECT_EQ(SendMessageW(app_->Ctl(L"OfficeComboBox_lang"), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(app_->TextOf(L"Edit_FZvuk"), L"budilnik.wav");
    RECT frame{}, client{};
    GetWindowRect(run.main, &frame);
    GetClientRect(run.main, &client);
    EXPECT_EQ(frame.right - frame.left - client.right, run.insetX) << "skin 45's frame";
    EXPECT_EQ(frame.bottom - frame.top - client.bottom, run.insetY) << "skin 45's frame";
    Shot(run.main, L"smoke-restarted");
}

}  // namespace

// The finished program as a user meets it, through the skinned window: started in Ukrainian with no settings (the
// server list comes from the maker's host, here a loopback server), an account whose domain is picked in the combo
// box (host and port follow), a reminder three minutes ahead with a five-minute warning, a sound from the sound
// dialog and skin 45 from the skin dialog; Apply writes them; the letter comes as a popup, into the letter list and
// as the tray count, the warning comes as a popup; to the tray and back by the icon; after a restart the settings,
// the language and the skin are back; Exit ends the process. All along another thread asks the window and every
// question is answered within 3 s.
TEST_F(EndToEndTest, SmokeTheFinishedProgramFromAFirstStartToExit) {
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);
    const std::string serverList =
        "mail.test                    imap.mail.test                          993\r\n"
        "example.test                 imap.example.test                       " +
        std::to_string(port_) + "\r\n";
    nettest::ScriptServer maker(Serve(serverList), nullptr);
    const std::wstring makerHost = L"127.0.0.1:" + std::to_wstring(maker.Port());
    app_->WriteFile(L"yazik.txt", std::string("\x02\x00\x00\x00", 4));
    // An earlier run ended between writing its autostart shortcut's new file and moving it over the name left that
    // file in the Startup folder, which Windows opens whole at every logon: the start sweeps it.
    wchar_t startup[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_STARTUP | CSIDL_FLAG_CREATE, nullptr, 0, startup), S_OK);
    const std::wstring leftover =
        TempNameOf(std::wstring(startup) + L"\\Trelm Mail.lnk", TTempKind::SetupNew, 4294967292u);
    ASSERT_TRUE(WriteFileBytes(leftover, std::string("left")));
    TSmokeRun run;
    run.main = StartShown(makerHost);
    ASSERT_NE(run.main, nullptr);
    run.probe = std::make_unique<TAnswerProbe>(run.main, 20, 3000);
    EXPECT_EQ(GetFileAttributesW(leftover.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the start left the shortcut's new file";
    DeleteFileW(leftover.c_str());

    HWND domains = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectUkrainianAndTheServerList(&domains));
    ASSERT_NO_FATAL_FAILURE(AddTheAccountByItsDomain(run.main, domains));
    ASSERT_NO_FATAL_FAILURE(PickTheSoundInItsDialog());
    ASSERT_NO_FATAL_FAILURE(AddTheReminderAndSeeItsWarning(run));
    ASSERT_NO_FATAL_FAILURE(PickSkin45InItsDialog(run.main));
    ASSERT_NO_FATAL_FAILURE(ExpectApplyWritesWhatWasEntered(run));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLetterEverywhere(run));
    ASSERT_NO_FATAL_FAILURE(ToTheTrayAndBack(run));

    // Exit through the tray menu, then a restart: everything is back.
    run.EndProbe();
    ASSERT_TRUE(ExitByTheTrayMenu());
    run.main = StartShown(makerHost);
    ASSERT_NE(run.main, nullptr);
    run.probe = std::make_unique<TAnswerProbe>(run.main, 20, 3000);
    ExpectEverythingBack(run);
    run.EndProbe();
    EXPECT_TRUE(ExitByTheTrayMenu());
    std::printf("smoke: window asked %d times, longest answer %llu ms\n", run.asked, run.longest);
    EXPECT_EQ(run.failures, 0);
    EXPECT_LT(run.longest, 3000u);
}
