// The notifier engine in a small test window under Wine: real timers, real check threads against the private
// Dovecot of the ctest fixture and against a server that never answers, the alert window, the tray icon and a
// recording sound sink. Reminders fire through the real one-second timer on an injected clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

#include "AnswerProbe.h"
#include "DovecotLetters.h"
#include "NotifierDriver.h"
#include "NotifyFakes.h"
#include "PostedSink.h"
#include "SilentServer.h"
#include "TestSupport.h"
#include "alert/HtmlText.h"
#include "alert/MsgAlertWindow.h"
#include "app/CheckFailure.h"
#include "app/NotifierEngine.h"
#include "app/Sounds.h"
#include "base/Utf.h"
#include "classlib/ExtCtrls.h"
#include "classlib/WindowTestUtil.h"
#include "skin/tray/TrayIcon.h"

using namespace trelm_test;

namespace {

struct TSoundRecorder : TSoundSink {
    std::mutex mutex;
    std::vector<std::wstring> files;
    int beeps = 0;
    void Beep(unsigned) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++beeps;
    }
    void PlayFile(const std::wstring& path) override {
        std::lock_guard<std::mutex> lock(mutex);
        files.push_back(path);
    }
    int Count(const std::wstring& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count_if(files.begin(), files.end(), [&](const std::wstring& f) {
            return f.size() >= name.size() && f.compare(f.size() - name.size(), name.size(), name) == 0;
        }));
    }
};

// A main window in miniature: a form with the tray icon and its 13 images, recording what the engine asks of it.
class TTestWindow : public TNotifierWindow {
  public:
    TTestWindow() {
        form.reset(new TForm(nullptr));
        form->SetBounds(50, 50, 300, 200);
        form->SetCaption(L"Engine test");
        form->Show();
        images = new TImageList(form.get(), 16, 16);
        for (int i = 0; i < 13; ++i) {
            TBitmap bitmap;
            bitmap.SetSize(16, 16);
            bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(RGB(i * 19, 100, 200 - i * 10)));
            bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
            images->Add(&bitmap, nullptr);
        }
        tray = new TbsTrayIcon(form.get());
        tray->SetIconList(images);
        tray->SetIconIndex(0);
        tray->ShowIcon();
    }
    HWND NotifierOwner() override { return form->Handle(); }
    void LettersChanged() override {
        ++lettersChanged;
        processedAt.push_back(GetTickCount64());
        if (popupCount)
            roundStarts.push_back(popupCount());  // the result processing tells the letters before adding popups
    }
    void EventsChanged() override { ++eventsChanged; }
    void EventsTicked() override { ++eventsTicked; }
    void FiredEventAdded() override { ++firedAdded; }
    void UpdateFormHeight(int rows) override { formRows = rows; }
    void SaveSettings() override { ++saves; }
    void FirstChecksFailed(const std::wstring& notice) override { notices.push_back(notice); }

    std::unique_ptr<TForm> form;
    TImageList* images = nullptr;  // owned by the form
    TbsTrayIcon* tray = nullptr;   // owned by the form
    int lettersChanged = 0, eventsChanged = 0, eventsTicked = 0, firedAdded = 0, formRows = -1, saves = 0;
    std::function<int()> popupCount;
    std::vector<int> roundStarts;        // the popup messages there were as each result processing began
    std::vector<ULONGLONG> processedAt;  // when each result processing began
    std::vector<std::wstring> notices;
};

class NotifierEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSoundSink(&sounds);
        persist.ProgDir = L"C:\\TrelmTest";
        settings.ProvEmSek = 30;
        window = std::make_unique<TTestWindow>();
        engine = new TNotifierEngine(window->form.get(), lists, settings, persist, run, lang, window->tray, *window);
        engine->SetFormatSettings(PinnedFormats());
        engine->SetPageOpener([this](const std::wstring& url) { opened.push_back(url); });
        engine->AlertWindow()->FadeTime = 2;
        window->popupCount = [this] { return AlertCount(); };
        TMailCheckOptions& options = engine->CheckOptions();
        options.StartDelayMs = 0;
        options.Timeouts = nettest::LoopbackTimeouts();
    }
    void TearDown() override {
        window.reset();  // frees the engine first: it stops its check
        SetSoundSink(nullptr);
    }

    AListEm& AddAccount(const std::wstring& login, int port) {
        auto account = std::make_unique<AListEm>();
        account->Login = login;
        account->Domain = L"example.test";
        account->Parol = L"secret";
        account->HostIMAP = L"localhost";
        account->PortIMAP = port;
        account->UrlVhod = L"http://127.0.0.1/" + login;
        lists.Accounts.push_back(std::move(account));
        return *lists.Accounts.back();
    }
    // A round, waited out to its results. On a loaded machine a check can outlive the round's own wait: the round then
    // ends without its outcome, and a watchdog tick tells it once the check has ended.
    ::testing::AssertionResult RoundToResults(const std::function<void()>& round) {
        round();
        if (!engine->Checking())
            return ::testing::AssertionSuccess();
        const int processed = window->lettersChanged;
        if (PumpUntil([&] { return !engine->Checking() && window->lettersChanged > processed; }, 60000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the outcome of a check that outlived its round was never told; " << Failures();
    }
    ::testing::AssertionResult CheckNowToResults() {
        return RoundToResults([this] { engine->CheckNow(); });
    }
    int AlertCount() { return engine->AlertWindow()->AlertMessages()->Count(); }
    std::wstring AlertText(int i) { return engine->AlertWindow()->AlertMessages()->Items(i)->JoinedText(); }
    HWND PopupWindow() {
        TAlertWindow* w = engine->AlertWindow()->AlertWindow();
        return w && w->HandleAllocated() ? w->Handle() : nullptr;
    }
    // Why each account's last check failed, for a message: what a loaded machine did to a round.
    std::string Failures() {
        std::string text;
        for (const auto& a : lists.Accounts)
            text += WideToUtf8(a->Login) + ": " + WideToUtf8(CheckFailureText(a->LastFailure, 0)) + "; ";
        return text;
    }

    TSoundRecorder sounds;
    TNotifierLists lists;
    TSettings settings;
    TPersistState persist;
    TRunState run;
    TLanguage lang = RussianLines();
    std::unique_ptr<TTestWindow> window;
    TNotifierEngine* engine = nullptr;  // owned by the form
    std::vector<std::wstring> opened;
};

// ---- the whole way against Dovecot -----------------------------------------------------------------------------

class NotifierEngineDovecot : public NotifierEngineTest {
  protected:
    void SetUp() override {
        if (nettest::FixtureDir().empty())
            GTEST_SKIP() << "no Dovecot fixture (run through ctest)";
        ASSERT_TRUE(nettest::TrustTestCa());
        NotifierEngineTest::SetUp();
        port = std::stoi(nettest::FixtureValue("PORT"));
    }
    // The popup text of a letter in the pinned formats.
    static std::wstring Expected(int64_t utc,
                                 const std::wstring& name,
                                 const std::wstring& login,
                                 const std::wstring& subject) {
        return LetterPopupText(L"dd.mm.yyyy", PinnedFormats(), utc, name, login, subject);
    }
    int port = 0;
};

TEST_F(NotifierEngineDovecot, AnnouncesNewLettersOfTwoAccountsOnceAndLeavesThemUnseen) {
    FixtureCtl({"reset", "user@example.test"});
    FixtureCtl({"reset", "other@example.test"});
    const int64_t t1 = 1704103200, t2 = 1704106800, t3 = 1704110400, t4 = 1704114000;
    SaveLetter("user@example.test", t1, kAnnWord, kPrivetWord);
    SaveLetter("other@example.test", t2, kBorisWord, "<img src=\"http://127.0.0.1/x.png\">");
    SaveLetter("user@example.test", t3, kAnnWord, "second");
    AddAccount(L"user", port);
    AddAccount(L"other", port);
    // No round of the timer's but the first: the later rounds are the test's own, each waited out. (At a short
    // interval a round of the timer's, or the watchdog's limit that comes with it, stopped a check that a loaded
    // machine had slowed.)
    settings.ProvEmSek = 3600;
    settings.PovtorZvuk = false;  // the mail sound is counted

    engine->FirstPaint();  // first round after 1 s, all accounts
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 3 && !engine->Checking(); }, 60000))
        << AlertCount() << " popups; " << Failures();
    // Each letter once. A round hands them over account by account in the list's order, each account's in the
    // server's order; an account whose check outlived the round's wait (a loaded machine) is told at a watchdog tick
    // after it.
    std::vector<std::wstring> texts;
    for (int i = 0; i < 3; ++i)
        texts.push_back(HtmlPlainText(AlertText(i)));
    const auto at = [&](const std::wstring& text) {
        return static_cast<int>(std::find(texts.begin(), texts.end(), text) - texts.begin());
    };
    const int user1 = at(Expected(t1, kAnn, L"user", kPrivet)), user3 = at(Expected(t3, kAnn, L"user", L"second"));
    const int other2 = at(Expected(t2, kBoris, L"other", L"<img src=\"http://127.0.0.1/x.png\">"));
    ASSERT_TRUE(user1 < 3 && user3 < 3 && other2 < 3) << WideToUtf8(texts[0] + L"\n" + texts[1] + L"\n" + texts[2]);
    EXPECT_LT(user1, user3);
    const auto round = [&](int popup) {
        return std::count_if(window->roundStarts.begin(), window->roundStarts.end(), [&](int s) { return s <= popup; });
    };
    if (round(user3) == round(other2)) {
        EXPECT_LT(user3, other2) << "another account's letter came first within a round";
    }
    // The tag came as text: escaped in the message, so the renderer draws it instead of loading a picture.
    EXPECT_NE(AlertText(other2).find(L"&lt;img"), std::wstring::npos);
    // The popup shows the newest message, and its window text is what it says.
    HWND popup = PopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(WindowText(popup), texts[2]);
    wchar_t className[64] = {};
    GetClassNameW(popup, className, 64);
    EXPECT_EQ(std::wstring(className), L"TAlertWindow");

    const std::wstring hint = lang.LangLine(kUnreadHintLine) + L": 3";
    EXPECT_EQ(window->tray->Hint(), hint);
    EXPECT_EQ(WindowText(window->tray->WindowHandle()), hint);
    EXPECT_TRUE(engine->BlinkTimer()->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return sounds.Count(kMailSoundFile) >= 1; }, 5000));
    EXPECT_EQ(sounds.Count(kMailSoundFile), 1);
    EXPECT_EQ(lists.PopupKinds, (std::vector<uint8_t>{kPopupKindLetter, kPopupKindLetter, kPopupKindLetter}));

    // Nothing was marked read.
    for (const char* user : {"user@example.test", "other@example.test"}) {
        const std::string flags = FixtureCtl({"flags", user});
        EXPECT_EQ(flags.find("\\Seen"), std::string::npos) << user << ": " << flags;
    }

    // A later letter comes with a later round, alone; the first ones are not announced again.
    SaveLetter("other@example.test", t4, kBorisWord, "third");
    ASSERT_TRUE(CheckNowToResults());
    ASSERT_EQ(AlertCount(), 4) << Failures();
    EXPECT_EQ(HtmlPlainText(AlertText(3)), Expected(t4, kBoris, L"other", L"third"));
    ASSERT_TRUE(PumpUntil([&] { return sounds.Count(kMailSoundFile) >= 2; }, 5000));
    ASSERT_TRUE(CheckNowToResults());
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(AlertCount(), 4);
    EXPECT_EQ(sounds.Count(kMailSoundFile), 2);
    EXPECT_EQ(run.KolEmVsego, 4);
    EXPECT_EQ(window->tray->Hint(), lang.LangLine(kUnreadHintLine) + L": 4");

    // A click on a popup opens the letter that popup announces, whatever position it has in the letters list.
    TMsgAlertWindow* alert = engine->AlertWindow();
    alert->SetActiveMessage(3);
    alert->OnAlertClick(alert);
    alert->SetActiveMessage(1);
    alert->OnAlertClick(alert);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"http://127.0.0.1/other", L"http://127.0.0.1/user"}));

    // Clearing from the tray menu empties the popup and the kinds alike.
    engine->ClearMessages();
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_TRUE(lists.PopupKinds.empty());
    EXPECT_TRUE(run.PopupNotes.empty());
}

// The first check after an Apply of an account it added or changed tells a failure once, naming the account and the
// cause in the user's language; the rounds after it, and the accounts as loaded at start, tell nothing. A login typed
// as the whole address logs in.
TEST_F(NotifierEngineDovecot, TheFirstCheckAfterApplyTellsAFailureOnce) {
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);
    AListEm& loaded = AddAccount(L"loaded", trelm_test::ClosedLoopbackPort());  // as read at start: not told
    loaded.HostIMAP = L"127.0.0.1";
    settings.ProvEmSek = 3600;
    settings.LangIndex = 1;
    engine->CheckOptions().Timeouts.ioMs = 20000;
    engine->FirstPaint();
    AListEm& added = AddAccount(L"user@example.test", port);
    engine->Applied();
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_TRUE(window->notices.empty());
    EXPECT_EQ(loaded.LastFailure, TCheckFailure::Refused);
    EXPECT_EQ(added.LastFailure, TCheckFailure::None);
    EXPECT_EQ(added.KolEm, 1);
    ASSERT_EQ(lists.Letters.size(), 1u);
    EXPECT_EQ(lists.Letters[0]->Login, L"user@example.test");

    added.Parol = L"not the password";
    MarkAccountEdited(added);
    engine->Applied();
    ASSERT_TRUE(CheckNowToResults());
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0], L"Не ўдалося праверыць пошту user@example.test: няправільны лагін або пароль");
    EXPECT_EQ(added.LastFailure, TCheckFailure::Login);
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(window->notices.size(), 1u);
    EXPECT_NE(window->tray->Hint().find(L"user@example.test: "), std::wstring::npos)
        << WideToUtf8(window->tray->Hint());
}

// A round that finds no unread mail takes away a popup of letters alone. A reminder's popup stays through such a
// round, shown and not fading out, until its display time ends it or the user closes it, as any popup; once closed,
// it holds up no popup of letters that comes afterwards. The reminder fires through the real timer on a clock that
// stands still until the test moves it to the reminder's time.
TEST_F(NotifierEngineDovecot, ARoundWithoutMailLeavesAReminderPopupToItsDisplayTimeAndTheUser) {
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);
    AddAccount(L"user", port);
    settings.ProvEmSek = 3600;  // no round of the timer's but the first
    settings.PovtorZvuk = false;
    settings.ZaSkolkPredupr = 0;
    settings.VremPokVspOkn = 900;
    engine->ApplyDisplayTime();
    const TDateTime today = std::floor(Now());
    TDateTime clock = today + EncodeTime(14, 0, 0, 0);
    engine->SetClock([&clock] { return clock; });
    auto event = std::make_unique<AListSob>();
    event->Name = L"\x0421\x043E\x0437\x0432\x043E\x043D";  // "Созвон"
    event->Date = static_cast<int32_t>(today);
    event->Time = EncodeTime(14, 30, 0, 0);
    lists.Events.push_back(std::move(event));
    SetCursorPos(5, 5);  // a pointer over the popup would hold it

    TMsgAlertWindow* alert = engine->AlertWindow();
    auto shown = [&] {
        HWND popup = PopupWindow();
        return popup && IsWindowVisible(popup) && !alert->IsFading();
    };
    auto gone = [&] {
        HWND popup = PopupWindow();
        return !popup || !IsWindowVisible(popup);
    };

    engine->FirstPaint();  // the first round after 1 s brings the letter
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 1 && !engine->Checking() && shown(); }, 40000));
    FixtureCtl({"reset", "user@example.test"});
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(run.KolEmVsego, 0);
    EXPECT_TRUE(PumpUntil(gone, 5000)) << "a popup of letters outlived a round that found no mail";
    engine->ClearMessages();

    clock = today + EncodeTime(14, 30, 0, 500);
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 1 && shown(); }, 5000));
    ASSERT_EQ(lists.PopupKinds, (std::vector<uint8_t>{kPopupKindReminder}));
    EXPECT_TRUE(run.Trevoga);
    HWND popup = PopupWindow();
    const std::wstring text = WindowText(popup);
    EXPECT_NE(text.find(L"\x0421\x043E\x0437\x0432\x043E\x043D"), std::wstring::npos) << WideToUtf8(text);

    int rounds = window->lettersChanged;
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(window->lettersChanged, rounds + 1);  // the round's results were processed
    EXPECT_EQ(run.KolEmVsego, 0);
    EXPECT_TRUE(shown()) << "the round took the reminder's popup away";
    EXPECT_EQ(WindowText(popup), text);
    Shot(popup, L"engine-reminder-after-a-round-without-mail");

    // Its display time still runs: as after an Apply that shortens it, it counts the new length from now.
    settings.VremPokVspOkn = 1;
    engine->ApplyDisplayTime();
    EXPECT_TRUE(PumpUntil(gone, 10000)) << "the display time did not end the popup";

    // Shown again from the tray menu, through the round that going to the tray starts, until the user closes it with
    // its cross.
    settings.VremPokVspOkn = 900;
    engine->ApplyDisplayTime();
    engine->ShowMessages();
    ASSERT_TRUE(PumpUntil(shown, 5000));
    rounds = window->lettersChanged;
    ASSERT_TRUE(RoundToResults([this] { engine->CheckMail(false); }));
    EXPECT_EQ(window->lettersChanged, rounds + 1);
    ASSERT_TRUE(shown()) << "the round took the reminder's popup away";
    popup = PopupWindow();
    const TRect cross = alert->AlertWindow()->CloseRect();
    POINT at{(cross.Left + cross.Right) / 2, (cross.Top + cross.Bottom) / 2};
    ClientToScreen(popup, &at);
    ClickAt(at.x, at.y);
    SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil(gone, 5000)) << "the close cross did not end the popup";
    EXPECT_FALSE(run.Trevoga);

    // The closed reminder holds nothing up: a letter that comes afterwards shows the popup again, the reminder among
    // its messages, and once the letter has been read elsewhere the next round without mail takes the popup away.
    // Nor does it raise the alarm again when the user deletes the letter's message with the popup's own button.
    SaveLetter("user@example.test", 1704106800, kAnnWord, kVstrechaWord);
    SaveLetter("user@example.test", 1704110400, kAnnWord, kPrivetWord);
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(run.KolEmVsego, 2);
    ASSERT_TRUE(PumpUntil(shown, 5000)) << "the letters' popup did not come";
    EXPECT_EQ(lists.PopupKinds, (std::vector<uint8_t>{kPopupKindReminder, kPopupKindLetter, kPopupKindLetter}));
    popup = PopupWindow();
    const TRect bin = alert->AlertWindow()->DeleteRect();
    at = POINT{(bin.Left + bin.Right) / 2, (bin.Top + bin.Bottom) / 2};
    ClientToScreen(popup, &at);
    ClickAt(at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 2; }, 5000)) << "the delete button deleted nothing";
    // The pointer leaves the popup, as the program's message loop notes when it idles (this loop does not).
    SetCursorPos(5, 5);
    Application->DoMouseIdle();
    EXPECT_EQ(lists.PopupKinds, (std::vector<uint8_t>{kPopupKindReminder, kPopupKindLetter}));
    EXPECT_FALSE(run.Trevoga) << "a deleted letter's message raised the alarm of a closed reminder";
    EXPECT_FALSE(PumpUntil([&] { return window->tray->IconIndex() == kTrayAlarm; }, 1500))
        << "the tray blinks the alarm for a closed reminder";
    FixtureCtl({"flag", "user@example.test", "1:*", "\\Seen"});
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(run.KolEmVsego, 0);
    EXPECT_TRUE(PumpUntil(gone, 5000)) << "a closed reminder kept a read letter's popup up";

    // A second reminder fires and its display time ends, its alarm still blinking; clearing the messages from the
    // tray menu ends the alarm with them, and the next round's letter is told in the tip again.
    engine->ClearMessages();
    auto second = std::make_unique<AListSob>();
    second->Name = L"\x041E\x0431\x0435\x0434";  // "Обед"
    second->Date = static_cast<int32_t>(today);
    second->Time = EncodeTime(15, 0, 0, 0);
    lists.Events.push_back(std::move(second));
    clock = today + EncodeTime(15, 0, 0, 500);
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 1 && shown(); }, 5000));
    EXPECT_TRUE(run.Trevoga);
    settings.VremPokVspOkn = 1;
    engine->ApplyDisplayTime();
    ASSERT_TRUE(PumpUntil(gone, 10000)) << "the display time did not end the popup";
    EXPECT_TRUE(run.Trevoga) << "the alarm ends when the user ends it, not with the display time";
    engine->ClearMessages();
    EXPECT_FALSE(run.Trevoga) << "clearing the messages left the alarm raised with nothing on screen";
    SaveLetter("user@example.test", 1704114000, kAnnWord, kVstrechaWord);
    ASSERT_TRUE(CheckNowToResults());
    EXPECT_EQ(run.KolEmVsego, 1);
    EXPECT_EQ(window->tray->Hint(), lang.LangLine(kUnreadHintLine) + L": 1");
}

// ---- a server that accepts and never answers ---------------------------------------------------------------------

// (A server that holds the connection for as long as the client keeps it: one that hung up after a while would end
// the check with a failure, which the round's end tells at once, before the watchdog.)
TEST_F(NotifierEngineDovecot, SilentServerNeitherFreezesTheWindowNorStopsTheRounds) {
    trelm_test::TSilentServer server;
    FixtureCtl({"reset", "user@example.test"});
    SaveLetter("user@example.test", 1704103200, kAnnWord, kPrivetWord);
    AListEm& account = AddAccount(L"user", server.Port());
    settings.ProvEmSek = 30;                        // two watchdog ticks end a hung check
    engine->CheckOptions().Timeouts.ioMs = 600000;  // only the watchdog ends it

    // A window held by the round's wait would not answer for 10 s: a question waits that long to see it.
    TAnswerProbe probe(window->form->Handle(), 20, 15000);
    const ULONGLONG start = GetTickCount64();
    engine->FirstPaint();
    ASSERT_TRUE(PumpUntil([&] { return engine->Checking(); }, 5000));
    const ULONGLONG checking = GetTickCount64() - start;
    // The round waits 10 s for the check, then the watchdog ends it after its second tick.
    ASSERT_TRUE(PumpUntil([&] { return !engine->Checking(); }, 40000));
    const ULONGLONG ended = GetTickCount64() - start;
    probe.Stop();
    // Every question is answered well before a user would think the window frozen; the longest wait is told with
    // what the round was doing.
    std::ostringstream timeline;
    timeline << "longest " << probe.LongestMs() << " ms, asked at +" << probe.LongestAt() - start
             << " ms; first round over at +" << checking << " (the check still running), result processings at";
    for (ULONGLONG t : window->processedAt)
        timeline << " +" << t - start;
    timeline << ", check ended at +" << ended;
    std::printf("silent server: %d questions, 99%% answered within %llu ms, %s\n", probe.Asked(), probe.Percentile99(),
                timeline.str().c_str());
    EXPECT_EQ(probe.Failures(), 0) << timeline.str();
    EXPECT_GT(probe.Asked(), 100);
    EXPECT_LT(probe.LongestMs(), kFreezeMs) << timeline.str();
    EXPECT_EQ(run.TikPotok, 0);
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_TRUE(engine->MailTimer()->Enabled());
    EXPECT_TRUE(engine->WatchdogTimer()->Enabled());

    // The next round still comes (sooner than 30 s here) and finds the letter once the server answers.
    account.PortIMAP = port;
    engine->MailTimer()->SetInterval(500);
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 1; }, 30000));
    EXPECT_NE(AlertText(0).find(kPrivet), std::wstring::npos);
}

// The handles this process holds, of every kind (GetProcessHandleCount answers 0 under Wine).
size_t ProcessHandleCount() {
    struct TEntry {
        PVOID Object;
        ULONG_PTR UniqueProcessId;
        ULONG_PTR HandleValue;
        ULONG GrantedAccess;
        USHORT CreatorBackTraceIndex;
        USHORT ObjectTypeIndex;
        ULONG HandleAttributes;
        ULONG Reserved;
    };
    struct TInfo {
        ULONG_PTR NumberOfHandles;
        ULONG_PTR Reserved;
        TEntry Handles[1];
    };
    using TQuery = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    constexpr ULONG kSystemExtendedHandleInformation = 64;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    static const auto query = reinterpret_cast<TQuery>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        ULONG needed = 0;
        const LONG status =
            query(kSystemExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 65536));
            continue;
        }
        if (status < 0)
            return 0;
        const auto* info = reinterpret_cast<const TInfo*>(buffer.data());
        const ULONG_PTR self = GetCurrentProcessId();
        size_t count = 0;
        for (ULONG_PTR i = 0; i < info->NumberOfHandles; ++i)
            count += info->Handles[i].UniqueProcessId == self;
        return count;
    }
}

// Presses of the check button (Button_ProvEml, the tray item ObnovProvEm) that come while a round waits for a server
// that never answers do not start rounds inside it: the press handler never runs inside another, the process holds
// no more handles after 300 presses than after one, every press beeps, and exactly one more round follows the first.
TEST_F(NotifierEngineTest, PressesWhileARoundWaitsDoNotNestRounds) {
    constexpr int kPresses = 300;
    trelm_test::TSilentServer server;
    AListEm& account = AddAccount(L"user", server.Port());
    account.HostIMAP = L"127.0.0.1";
    engine->CheckOptions().Timeouts.ioMs = 600000;  // only a stop ends a check
    engine->MailTimer()->SetInterval(600000);       // no round of the timer's within the test
    ASSERT_GT(ProcessHandleCount(), 0u);

    TPostedSink sink;
    int depth = 0, maxDepth = 0, presses = 0;
    size_t handlesAtFirst = 0, handlesAtLast = 0;
    sink.OnPosted = [&] {
        maxDepth = std::max(maxDepth, ++depth);
        if (++presses == kPresses)
            handlesAtLast = ProcessHandleCount();
        engine->CheckNow();
        --depth;
    };
    ULONGLONG connectedAt = 0;
    bool firstStopped = false;
    sink.OnTimer = [&] {
        // The presses come while the round waits, once its check has settled on the connection (it holds what it
        // needs by then: the handles counted are the presses' own).
        if (!handlesAtFirst && server.Connections() == 1) {
            if (!connectedAt) {
                connectedAt = GetTickCount64();
            } else if (GetTickCount64() - connectedAt >= 1000) {
                handlesAtFirst = ProcessHandleCount();
                sink.Post(kPresses);
            }
        }
        // Each round would wait 10 s for its check: once the presses are in (and, for the round that follows, once
        // its check is connected), the check is stopped as the tray's open item stops it, and the round ends.
        if (presses == kPresses && !firstStopped) {
            firstStopped = true;
            engine->StopCheck();
        } else if (server.Connections() >= 2 && engine->Checking()) {
            engine->StopCheck();
        }
    };
    sink.StartTimer(50);
    const ULONGLONG started = GetTickCount64();
    engine->CheckNow();
    const ULONGLONG took = GetTickCount64() - started;

    EXPECT_EQ(presses, kPresses);
    EXPECT_EQ(maxDepth, 1);
    RecordProperty("HandlesAtTheFirstPress", static_cast<int>(handlesAtFirst));
    RecordProperty("HandlesAtTheLastPress", static_cast<int>(handlesAtLast));
    EXPECT_LE(handlesAtLast, handlesAtFirst + 4) << handlesAtFirst << " -> " << handlesAtLast;
    EXPECT_EQ(sounds.beeps, kPresses + 1);
    // The round after the first connected once more.
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_LT(took, 10000u);
    EXPECT_FALSE(engine->Checking());
    EXPECT_TRUE(engine->MailTimer()->Enabled());
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(server.Connections(), 2);
}

// Five accounts with long logins whose checks fail: the tray tip the shell gets (the icon window carries it) names or
// counts every one of them within the 127 characters the tip holds, while the round runs and after it.
TEST_F(NotifierEngineTest, TheTrayTipTellsEveryFailedAccount) {
    const int closed = trelm_test::ClosedLoopbackPort();
    for (int i = 1; i <= 5; ++i) {
        AListEm& account = AddAccount(L"flood-mailbox-number-" + std::to_wstring(i), closed);
        account.Domain = L"h" + std::to_wstring(i) + L".example";
        account.HostIMAP = L"127.0.0.1";
    }
    engine->MailTimer()->SetInterval(600000);
    // Each tip the icon was given, and what the icon's window carries at that time.
    std::vector<std::pair<std::wstring, std::wstring>> tips;
    TPostedSink sink;
    sink.OnTimer = [&] {
        const std::wstring hint = window->tray->Hint();
        if (tips.empty() || tips.back().first != hint)
            tips.emplace_back(hint, WindowText(window->tray->WindowHandle()));
    };
    sink.StartTimer(20);
    engine->CheckNow();  // every account, each refused at once
    engine->CheckNow();  // now each tip of the round also names the failures of the first
    sink.OnTimer();
    for (const auto& account : lists.Accounts)
        ASSERT_EQ(account->LastFailure, TCheckFailure::Refused) << WideToUtf8(account->Login);
    const std::wstring cause = CheckFailureText(TCheckFailure::Refused, 0);
    const std::wstring more = L"и ещё ошибок: ";
    // The second round's tips name the account being checked and then the failures; none is cut by the icon.
    ASSERT_GE(tips.size(), 6u);
    for (const auto& [hint, shown] : tips) {
        EXPECT_LE(hint.size(), kTrayTipChars) << WideToUtf8(hint);
        EXPECT_EQ(shown, hint);
    }
    // After the round: one line per named account, the rest counted.
    const std::wstring last = tips.back().second;
    size_t named = 0, counted = 0, start = 0;
    for (;;) {
        const size_t end = last.find(L'\n', start);
        const std::wstring line = last.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (line.compare(0, more.size(), more) == 0)
            counted = std::stoul(line.substr(more.size()));
        else if (line.size() > cause.size() && line.compare(line.size() - cause.size(), cause.size(), cause) == 0)
            ++named;
        else
            ADD_FAILURE() << "a line that is neither a failure nor the count: " << WideToUtf8(line);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    EXPECT_EQ(named + counted, 5u) << WideToUtf8(last);
    EXPECT_GE(named, 2u) << WideToUtf8(last);
}

// A host name that does not resolve, the commonest mistake in a first account, is told in the tip the icon's window
// carries as a server not found, in each built-in language, and not as a refused connection.
TEST_F(NotifierEngineTest, TheTrayTipTellsAServerNotFound) {
    AListEm& account = AddAccount(L"ivan", 993);
    account.HostIMAP = trelm_test::UnresolvableHost();
    engine->MailTimer()->SetInterval(600000);
    const wchar_t* const told[] = {L"сервер не найден", L"сервер не знойдзены", L"сервер не знайдено"};
    for (uint8_t lang = 0; lang < std::size(told); ++lang) {
        settings.LangIndex = lang;
        engine->CheckNow();
        EXPECT_EQ(account.LastFailure, TCheckFailure::NotFound) << int{lang};
        EXPECT_EQ(WindowText(window->tray->WindowHandle()), std::wstring(L"ivan@example.test: ") + told[lang]);
    }
}

// ---- reminders through the real timer ----------------------------------------------------------------------------

TEST_F(NotifierEngineTest, DatedReminderFiresThroughTheSecondTimerAndIsSavedAway) {
    // Today 14:29:58 on the injected clock, running with real time.
    const TDateTime today = std::floor(Now());
    const TDateTime base = today + EncodeTime(14, 29, 58, 0);
    const ULONGLONG started = GetTickCount64();
    engine->SetClock([&] { return base + static_cast<double>(GetTickCount64() - started) / 86400000.0; });
    auto event = std::make_unique<AListSob>();
    event->Name = L"\x0421\x043E\x0437\x0432\x043E\x043D";  // "Созвон"
    event->Date = today;
    event->Time = EncodeTime(14, 30, 0, 0);
    lists.Events.push_back(std::move(event));
    settings.UdalProshSob = true;
    settings.ZaSkolkPredupr = 0;

    engine->FirstPaint();
    EXPECT_TRUE(engine->ReminderTimer()->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return AlertCount() == 1; }, 8000));
    const ULONGLONG firedAfter = GetTickCount64() - started;
    EXPECT_GE(firedAfter, 1900u);  // not before its time
    EXPECT_EQ(lists.PopupKinds, (std::vector<uint8_t>{kPopupKindReminder}));
    const std::wstring text = HtmlPlainText(AlertText(0));
    EXPECT_NE(text.find(L"14:30:00"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"\x0421\x043E\x0437\x0432\x043E\x043D"), std::wstring::npos) << text;
    ASSERT_EQ(lists.FiredEvents.size(), 1u);
    EXPECT_EQ(window->firedAdded, 1);
    EXPECT_EQ(window->tray->Hint(), L"\x0421\x043E\x0437\x0432\x043E\x043D");
    EXPECT_TRUE(run.Trevoga);
    EXPECT_TRUE(engine->BlinkTimer()->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return sounds.Count(kAlarmSoundFile) == 1; }, 5000));
    // Passed: deleted from the list and saved.
    ASSERT_TRUE(PumpUntil([&] { return lists.Events.empty(); }, 5000));
    EXPECT_GE(window->saves, 1);
    EXPECT_GE(window->eventsChanged, 1);
    EXPECT_GT(window->eventsTicked, 1);

    // The blink timer alternates the alarm image with the idle one; a click on a reminder's popup opens nothing.
    ASSERT_TRUE(PumpUntil([&] { return window->tray->IconIndex() == kTrayAlarm; }, 3000));
    engine->AlertWindow()->SetActiveMessage(1);
    engine->AlertWindow()->OnAlertClick(engine->AlertWindow());
    EXPECT_TRUE(opened.empty());
    // Closing the popup ends the alarm.
    engine->AlertWindow()->OnClose(engine->AlertWindow());
    EXPECT_FALSE(run.Trevoga);
    ASSERT_TRUE(PumpUntil([&] { return !engine->BlinkTimer()->Enabled(); }, 3000));
    EXPECT_EQ(window->tray->IconIndex(), kTrayIdle);
}

// Without accounts the first tick stops the mail-check timer and starts nothing; the popup gets the skin's style.
TEST_F(NotifierEngineTest, NoAccountsNoCheckAndStyleBySkin) {
    engine->FirstPaint();
    EXPECT_EQ(engine->MailTimer()->Interval(), 1000u);
    ASSERT_TRUE(PumpUntil([&] { return !engine->MailTimer()->Enabled(); }, 5000));
    EXPECT_FALSE(engine->Checking());
    EXPECT_EQ(window->tray->IconIndex(), kTrayIdle);

    settings.SkinIndex = 45;
    settings.VremPokVspOkn = 45;
    engine->ApplyStarting();
    EXPECT_FALSE(engine->MailTimer()->Enabled());
    engine->Applied();
    EXPECT_EQ(engine->AlertWindow()->Style(), asOffice2010Black);
    EXPECT_EQ(engine->AlertWindow()->DisplayTime(), 45000);
    EXPECT_TRUE(engine->AlertWindow()->AutoHide());
    EXPECT_TRUE(engine->MailTimer()->Enabled());
    EXPECT_EQ(engine->MailTimer()->Interval(), 30000u);
    settings.SkinIndex = 52;
    engine->SetAlertStyle();
    EXPECT_EQ(engine->AlertWindow()->Style(), asTerminal);
}

}  // namespace
