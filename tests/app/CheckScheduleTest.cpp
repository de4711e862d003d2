// Check scheduling on a simulated clock: the timers, the check thread and the waits are simulated by the host,
// and timer ticks that fall inside a wait run inside it, as they do when the wait dispatches messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

#include "app/CheckSchedule.h"

namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

struct TStart {
    uint64_t at;
    std::wstring login;
};

struct TSimHost : TCheckHost {
    TNotifierLists lists;
    TSettings settings;
    TPersistState persist;
    TRunState run;
    TCheckScheduler scheduler{lists, settings, persist, run, *this};

    uint64_t now = 0;
    struct Timer {
        bool enabled = false;
        unsigned interval = 0;
        uint64_t due = 0;
    } mail, watchdog{false, kWatchdogMs, 0};

    // How long each started check takes, in start order; missing entries take defaultMs. kNever hangs.
    std::vector<uint64_t> durations;
    uint64_t defaultMs = 2000;
    bool threadRunning = false;
    bool sessionRunning = false;  // the started check's own flag, cleared when its thread ends, however it ended
    int outcomesWaiting = 0;      // pushed by ended or stopped checks, taken by the result processing
    uint64_t threadEnds = 0;
    bool startFails = false;
    uint64_t quitAt = kNever;
    std::function<void()> onFirstWait;
    uint64_t modalFrom = kNever, modalTo = kNever;  // a modal window is open in [modalFrom, modalTo)
    // Handlers posted to the window: each wait dispatches them, one after another, before it sleeps (a handler that
    // waits in its turn dispatches the rest inside its own wait).
    std::vector<std::function<void()>> posted;
    size_t nextPosted = 0;
    int waitDepth = 0, maxWaitDepth = 0;  // waits on the stack: more than one is a round inside a round
    bool waitThrows = false;              // the next wait fails with an exception

    std::vector<TStart> starts;
    std::vector<uint64_t> stops, processed;
    std::vector<int> trayImages;
    std::wstring hint;
    std::wstring hintDuringCheck;
    bool blink = false;
    int beeps = 0;

    AListEm& AddAccount(const std::wstring& login) {
        auto account = std::make_unique<AListEm>();
        account->Login = login;
        lists.Accounts.push_back(std::move(account));
        return *lists.Accounts.back();
    }

    void MailTimerInterval(unsigned ms) override {
        if (ms != mail.interval && mail.enabled)
            mail.due = now + ms;
        mail.interval = ms;
    }
    void MailTimerEnabled(bool enabled) override {
        if (enabled && !mail.enabled)
            mail.due = now + mail.interval;
        mail.enabled = enabled;
    }
    void WatchdogEnabled(bool enabled) override {
        if (enabled && !watchdog.enabled)
            watchdog.due = now + watchdog.interval;
        watchdog.enabled = enabled;
    }
    void BlinkTimerEnabled(bool enabled) override { blink = enabled; }
    void SetTrayImage(int index) override { trayImages.push_back(index); }
    void SetTrayHint(const std::wstring& text) override { hint = text; }
    bool StartThread(AListEm& account) override {
        if (startFails)
            return false;
        const size_t n = starts.size();
        starts.push_back({now, account.Login});
        const uint64_t took = n < durations.size() ? durations[n] : defaultMs;
        threadRunning = true;
        sessionRunning = true;
        threadEnds = took == kNever ? kNever : now + took;
        return true;
    }
    bool ThreadRunning() override { return sessionRunning; }
    bool ThreadEnded() override { return !threadRunning; }
    bool OutcomesWaiting() override { return outcomesWaiting > 0; }
    void StopThread(bool) override {
        stops.push_back(now);
        if (threadRunning)
            ++outcomesWaiting;
        threadRunning = false;
    }
    bool Wait(unsigned ms, bool untilCheckEnds) override {
        if (waitThrows) {
            waitThrows = false;
            throw std::runtime_error("wait failed");
        }
        struct TDepth {
            TSimHost& h;
            explicit TDepth(TSimHost& host) : h(host) { h.maxWaitDepth = std::max(h.maxWaitDepth, ++h.waitDepth); }
            ~TDepth() { --h.waitDepth; }
        } depth(*this);
        while (nextPosted < posted.size())
            posted[nextPosted++]();
        if (onFirstWait) {
            auto hook = std::move(onFirstWait);
            onFirstWait = nullptr;
            hook();
        }
        const uint64_t deadline = now + ms;
        for (;;) {
            if (now >= quitAt)
                return false;
            if (untilCheckEnds && (!run.ConectRun || !sessionRunning))
                return true;
            const uint64_t next = std::min(NextEvent(), quitAt);
            if (next > deadline) {
                now = deadline;
                return true;
            }
            now = next;
            FireDue();
        }
    }
    void ProcessCheckResults() override {
        processed.push_back(now);
        outcomesWaiting = 0;
    }
    void InfoBeep() override { ++beeps; }
    bool ModalShowing() override { return now >= modalFrom && now < modalTo; }

    uint64_t NextEvent() const {
        uint64_t next = kNever;
        if (threadRunning)
            next = std::min(next, threadEnds);
        if (mail.enabled)
            next = std::min(next, mail.due);
        if (watchdog.enabled)
            next = std::min(next, watchdog.due);
        return next;
    }
    void FireDue() {
        if (threadRunning && threadEnds <= now) {
            threadRunning = false;
            ++outcomesWaiting;
            sessionRunning = false;
        }
        if (mail.enabled && mail.due <= now) {
            mail.due = now + mail.interval;
            scheduler.MailTimerTick();
        }
        if (watchdog.enabled && watchdog.due <= now) {
            watchdog.due = now + watchdog.interval;
            scheduler.WatchdogTick();
        }
    }
    // The message loop of the window until `until`.
    void RunUntil(uint64_t until) {
        for (;;) {
            const uint64_t next = NextEvent();
            if (next > until || next >= quitAt) {
                now = until;
                return;
            }
            now = next;
            FireDue();
        }
    }
    std::vector<std::wstring> Logins() const {
        std::vector<std::wstring> out;
        for (const TStart& s : starts)
            out.push_back(s.login);
        return out;
    }
    std::vector<uint64_t> StartTimes() const {
        std::vector<uint64_t> out;
        for (const TStart& s : starts)
            out.push_back(s.at);
        return out;
    }
};

TEST(CheckSchedule, WatchdogLimit) {
    const std::pair<int, int> cases[] = {{30, 2}, {45, 2}, {60, 3}, {600, 30}, {86400, 4320}};
    for (const auto& [sek, limit] : cases)
        EXPECT_EQ(WatchdogLimit(sek), limit) << sek;
}

TEST(CheckSchedule, FirstTickThenEveryIntervalAfterTheRound) {
    struct Case {
        bool autoZagr;
        uint64_t checkMs;
        std::vector<uint64_t> starts;
    };
    const Case cases[] = {
        // A round ends 300 ms after its check; the next starts ProvEmSek later.
        {false, 2000, {1000, 63300, 125600}},
        {true, 2000, {30000, 92300, 154600}},
        // A check that takes longer than the round's wait: the round goes on after 10 s.
        {false, 15000, {1000, 71300, 141600}},
    };
    for (const Case& c : cases) {
        TSimHost sim;
        sim.settings.ProvEmSek = 60;
        sim.settings.AutoZagr = c.autoZagr;
        sim.defaultMs = c.checkMs;
        sim.AddAccount(L"a");
        sim.scheduler.FirstPaint();
        sim.RunUntil(c.starts.back());
        EXPECT_EQ(sim.StartTimes(), c.starts) << c.autoZagr << " " << c.checkMs;
        EXPECT_EQ(sim.run.LimitPotok, 3);
    }
}

TEST(CheckSchedule, ARoundDueUnderAModalWindowWaitsForItToClose) {
    struct Case {
        uint64_t modalFrom, modalTo;
        std::vector<uint64_t> starts;
    };
    const Case cases[] = {
        // The first tick comes under the window: tried each second, then the interval counts from the round's end.
        {0, 3500, {4000, 66300}},
        // A later tick: the same, and the next round is an interval after the put-off one.
        {60000, 64500, {1000, 65300, 127600}},
    };
    for (const Case& c : cases) {
        TSimHost sim;
        sim.settings.ProvEmSek = 60;
        sim.modalFrom = c.modalFrom;
        sim.modalTo = c.modalTo;
        sim.AddAccount(L"a");
        sim.scheduler.FirstPaint();
        sim.RunUntil(c.starts.back() + 1000);
        EXPECT_EQ(sim.StartTimes(), c.starts) << c.modalFrom;
    }
}

TEST(CheckSchedule, WhichAccountsEachRoundChecks) {
    struct Case {
        bool provVseSrazu;
        std::vector<std::wstring> logins;  // the first six starts
    };
    const Case cases[] = {
        // The first tick checks every account, then one per round in rotation.
        {false, {L"A", L"B", L"C", L"A", L"B", L"C"}},
        {true, {L"A", L"B", L"C", L"A", L"B", L"C"}},
    };
    for (const Case& c : cases) {
        TSimHost sim;
        sim.settings.ProvVseSrazu = c.provVseSrazu;
        for (const wchar_t* login : {L"A", L"B", L"C"})
            sim.AddAccount(login);
        sim.scheduler.FirstPaint();
        sim.RunUntil(600000);
        ASSERT_GE(sim.starts.size(), 6u);
        sim.starts.resize(6);
        EXPECT_EQ(sim.Logins(), c.logins);
        const size_t rounds = sim.processed.size();
        // One account per round in rotation: three more rounds than with all at once.
        if (c.provVseSrazu) {
            EXPECT_EQ(sim.StartTimes()[1], 1000u + 2000 + 300);
            EXPECT_EQ(sim.StartTimes()[3], sim.processed[0] + 60000);
        } else {
            EXPECT_EQ(sim.StartTimes()[3], sim.processed[0] + 60000);
            EXPECT_EQ(sim.StartTimes()[4], sim.processed[1] + 60000);
        }
        EXPECT_GE(rounds, 2u);
    }
}

TEST(CheckSchedule, RotationRestartsWhenAccountsWereDeleted) {
    TSimHost sim;
    sim.settings.ProvVseSrazu = false;
    for (const wchar_t* login : {L"A", L"B", L"C"})
        sim.AddAccount(login);
    sim.run.PervTik = false;
    sim.run.NomerEm = 1;
    sim.lists.Accounts.pop_back();  // C goes: NomerEm + 1 is out of range
    sim.scheduler.CheckMail(false);
    sim.scheduler.CheckMail(false);
    EXPECT_EQ(sim.Logins(), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST(CheckSchedule, AllAccountsOneAfterAnother) {
    TSimHost sim;
    sim.settings.ProvVseSrazu = true;
    sim.AddAccount(L"A");
    sim.AddAccount(L"B");
    sim.durations = {kNever, 500};
    sim.run.PervTik = false;
    sim.scheduler.CheckMail(false);
    // The first check hangs: the second starts after 10 s plus 300 ms, and the first is stopped before it.
    EXPECT_EQ(sim.StartTimes(), (std::vector<uint64_t>{0, 10300}));
    ASSERT_EQ(sim.stops.size(), 1u);
    EXPECT_EQ(sim.stops[0], 10300u);
    EXPECT_EQ(sim.processed, (std::vector<uint64_t>{10300 + 500 + 300}));
}

TEST(CheckSchedule, ManualCheckChecksAll) {
    TSimHost sim;
    for (const wchar_t* login : {L"A", L"B", L"C"})
        sim.AddAccount(login);
    sim.run.PervTik = false;
    sim.scheduler.CheckNow();
    EXPECT_EQ(sim.Logins(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(sim.beeps, 1);
    EXPECT_EQ(sim.processed.size(), 1u);
    EXPECT_TRUE(sim.mail.enabled);  // the next round is counted from the end of this one
    sim.scheduler.Minimised();      // the next account in rotation
    EXPECT_EQ(sim.starts.back().login, L"A");
}

TEST(CheckSchedule, NoAccountsNeverConnect) {
    TSimHost sim;
    sim.scheduler.FirstPaint();
    sim.RunUntil(3600000);
    EXPECT_TRUE(sim.starts.empty());
    EXPECT_TRUE(sim.processed.empty());
    EXPECT_FALSE(sim.mail.enabled);  // the first tick turned it off
    sim.scheduler.CheckNow();
    EXPECT_TRUE(sim.starts.empty());
    EXPECT_EQ(sim.beeps, 1);
}

TEST(CheckSchedule, WatchdogEndsAHungCheckAndTheNextRoundComes) {
    TSimHost sim;
    sim.settings.ProvEmSek = 60;  // LimitPotok 3
    sim.AddAccount(L"A");
    sim.durations = {kNever};
    sim.scheduler.FirstPaint();
    sim.RunUntil(200000);
    // Round at 1 s: its 10 s wait and the watchdog tick inside it, 300 ms, one tick counted by the result
    // processing; the watchdog's third tick at 21 s stops the check and processes the results.
    ASSERT_GE(sim.stops.size(), 1u);
    EXPECT_EQ(sim.stops[0], 21000u);
    ASSERT_GE(sim.processed.size(), 1u);
    EXPECT_EQ(sim.processed[0], 21000u);
    EXPECT_FALSE(sim.run.ConectRun);
    ASSERT_GE(sim.starts.size(), 2u);
    EXPECT_EQ(sim.starts[1].at, 1000u + 10000 + 300 + 60000);  // counted from the end of the hung round
    EXPECT_EQ(sim.processed[1], sim.starts[1].at + 2000 + 300);
}

// A check that fails at once (a closed port, an untrusted certificate) ends its thread, and the round goes on as
// soon as it has: its result processing comes 300 ms after the thread's end, not after the round's 10 s wait, with
// one account as with two and whatever the interval. (A round that only counted a watchdog tick for it never got to
// the result processing when the next round came before the watchdog's limit: each round restarts the watchdog.)
TEST(CheckSchedule, AFailedCheckIsToldAsSoonAsItsThreadEnds) {
    struct Case {
        int accounts;
        int32_t provEmSek;
    };
    const Case cases[] = {{1, 5}, {1, 60}, {2, 5}, {2, 60}};
    for (const Case& c : cases) {
        TSimHost sim;
        sim.settings.ProvEmSek = c.provEmSek;
        sim.defaultMs = 300;
        for (int i = 0; i < c.accounts; ++i)
            sim.AddAccount(i == 0 ? L"user" : L"other");
        sim.scheduler.FirstPaint();
        sim.RunUntil(250000);
        // The first round (every account) and each later one: its result processing 300 ms after the round's last
        // check ended, and the next round the interval after that.
        ASSERT_GE(sim.starts.size(), 4u) << c.accounts << " " << c.provEmSek;
        const size_t first = static_cast<size_t>(c.accounts - 1);
        const size_t rounds = sim.starts.size() - first;
        ASSERT_GE(sim.processed.size(), rounds - 1) << c.accounts << " " << c.provEmSek;
        for (size_t r = 0; r + 1 < rounds; ++r) {
            const uint64_t last = sim.starts[first + r].at;
            EXPECT_EQ(sim.processed[r], last + 300 + kSettleMs) << c.accounts << " " << c.provEmSek << " round " << r;
            EXPECT_EQ(sim.starts[first + r + 1].at, sim.processed[r] + static_cast<uint64_t>(c.provEmSek) * 1000)
                << c.accounts << " " << c.provEmSek << " round " << r;
        }
        EXPECT_FALSE(sim.run.ConectRun);
        EXPECT_EQ(sim.run.TikPotok, 0);
    }
}

// A check that hangs every time, with an interval shorter than the watchdog's limit: the next round's start stops
// it, and that round's end tells it although the new check hangs in its turn.
TEST(CheckSchedule, AHungCheckStoppedByTheNextRoundIsTold) {
    TSimHost sim;
    sim.settings.ProvEmSek = 5;
    sim.defaultMs = kNever;
    sim.AddAccount(L"user");
    sim.scheduler.FirstPaint();
    sim.RunUntil(60000);
    ASSERT_GE(sim.starts.size(), 3u);
    EXPECT_EQ(sim.starts[1].at, 1000u + 10300 + 5000);
    ASSERT_GE(sim.stops.size(), 1u);
    EXPECT_EQ(sim.stops[0], sim.starts[1].at);
    ASSERT_GE(sim.processed.size(), 1u);
    EXPECT_EQ(sim.processed[0], sim.starts[1].at + 10300);
}

// A check that outlives its round's 10 s wait and then ends is told at the next watchdog tick, not with the next round
// an interval later (an hour here); a watchdog tick inside a round leaves the outcomes to the round's end.
TEST(CheckSchedule, ACheckThatOutlivesItsRoundIsToldAtTheNextWatchdogTick) {
    TSimHost sim;
    sim.settings.ProvEmSek = 3600;  // LimitPotok 180
    sim.AddAccount(L"A");
    sim.durations = {15000};
    sim.scheduler.FirstPaint();
    sim.RunUntil(100000);
    // The round at 1 s waits to 11 s and 300 ms more and only counts a tick; the check ends at 16 s; the watchdog,
    // running since the round began, ticks at 21 s.
    ASSERT_EQ(sim.processed.size(), 1u);
    EXPECT_EQ(sim.processed[0], 21000u);
    EXPECT_EQ(sim.starts.size(), 1u);
    EXPECT_TRUE(sim.stops.empty());
    EXPECT_EQ(sim.run.TikPotok, 0);
    EXPECT_EQ(sim.mail.due, 11300u + 3600000);  // the next round keeps its time

    // Two accounts, the first one's check ending within the round while a watchdog tick falls into the round's
    // pause before the second: one result processing, at the round's end.
    TSimHost two;
    two.settings.ProvEmSek = 3600;
    two.settings.ProvVseSrazu = true;
    two.AddAccount(L"A");
    two.AddAccount(L"B");
    two.durations = {9900, 2000};
    two.scheduler.FirstPaint();
    two.RunUntil(100000);
    ASSERT_EQ(two.starts.size(), 2u);
    EXPECT_EQ(two.starts[1].at, 1000u + 9900 + kSettleMs);
    ASSERT_EQ(two.processed.size(), 1u);
    EXPECT_EQ(two.processed[0], two.starts[1].at + 2000 + kSettleMs);
}

TEST(CheckSchedule, WatchdogWithALongerLimit) {
    TSimHost sim;
    sim.settings.ProvEmSek = 600;  // LimitPotok 30: the limit keeps its start value after a later apply
    sim.AddAccount(L"A");
    sim.durations = {kNever};
    sim.scheduler.FirstPaint();
    sim.RunUntil(620000);
    ASSERT_GE(sim.stops.size(), 1u);
    EXPECT_EQ(sim.stops[0], 11000u + 28 * 10000);  // ticks 1 and 2 came within the round itself
    EXPECT_EQ(sim.processed[0], sim.stops[0]);
    ASSERT_EQ(sim.starts.size(), 2u);
    EXPECT_EQ(sim.starts[1].at, 1000u + 10300 + 600000);
    sim.settings.ProvEmSek = 30;
    sim.scheduler.Applied();
    EXPECT_EQ(sim.run.LimitPotok, 30);
    EXPECT_EQ(sim.mail.interval, 30000u);
}

TEST(CheckSchedule, StartPasswordGate) {
    struct Case {
        const char* what;
        const wchar_t* idKomp;
        const wchar_t* idKompFile;
        bool zapuskPass;
        const wchar_t* typed;
        const wchar_t* password;
        bool starts;
    };
    const Case cases[] = {
        {"same computer, no password asked", L"X", L"X", false, L"", L"secret", true},
        {"other computer, right password", L"X", L"Y", false, L"secret", L"secret", true},
        {"other computer, no password set", L"X", L"Y", false, L"", L"", true},
        {"other computer, wrong password", L"X", L"Y", false, L"", L"secret", false},
        {"password asked, right", L"X", L"X", true, L"secret", L"secret", true},
        {"password changed while running", L"X", L"X", true, L"old", L"new", false},
    };
    for (const Case& c : cases) {
        TSimHost sim;
        sim.persist.IdKomp = c.idKomp;
        sim.persist.IdKompFile = c.idKompFile;
        sim.settings.ZapuskPass = c.zapuskPass;
        sim.settings.PassZapusk = c.password;
        sim.run.ParolVvod = c.typed;
        sim.AddAccount(L"A");
        sim.scheduler.CheckNow();
        EXPECT_EQ(sim.starts.size(), c.starts ? 1u : 0u) << c.what;
        EXPECT_EQ(sim.processed.size(), 1u) << c.what;  // the round itself still runs
        EXPECT_EQ(sim.now, c.starts ? 2300u : 300u) << c.what;
    }
}

// While a check runs the tip names its account; an account whose last check failed stays named with the cause below
// it (until a check of that account succeeds); an alarm keeps its own tip.
TEST(CheckSchedule, TrayDuringACheck) {
    const struct {
        bool trevoga;
        TCheckFailure failure;
        const wchar_t* hint;
    } cases[] = {
        {false, TCheckFailure::None, L"ivan"},
        {false, TCheckFailure::Refused, L"ivan\nivan@mail.test: соединение отклонено"},
        {false, TCheckFailure::NotFound, L"ivan\nivan@mail.test: сервер не найден"},
        {true, TCheckFailure::Refused, L"Meeting"},
        {true, TCheckFailure::None, L"Meeting"},
    };
    for (const auto& c : cases) {
        TSimHost sim;
        sim.AddAccount(L"ivan").Domain = L"mail.test";
        sim.lists.Accounts[0]->LastFailure = c.failure;
        sim.run.Trevoga = c.trevoga;
        sim.hint = L"Meeting";
        sim.onFirstWait = [&sim] { sim.hintDuringCheck = sim.hint; };
        sim.scheduler.CheckNow();
        ASSERT_FALSE(sim.trayImages.empty());
        EXPECT_EQ(sim.trayImages.front(), kCheckingTrayImage);
        EXPECT_EQ(sim.hintDuringCheck, c.hint) << c.trevoga << " " << static_cast<int>(c.failure);
        EXPECT_EQ(sim.blink, c.trevoga);  // a round starts with the blink only for an alarm
    }
}

TEST(CheckSchedule, QuitDuringAWaitUnwindsTheRound) {
    TSimHost sim;
    sim.AddAccount(L"A");
    sim.AddAccount(L"B");
    sim.durations = {kNever};
    sim.quitAt = 4000;
    sim.scheduler.CheckNow();
    EXPECT_EQ(sim.starts.size(), 1u);
    EXPECT_TRUE(sim.processed.empty());
    EXPECT_FALSE(sim.mail.enabled);
}

TEST(CheckSchedule, AccountsDeletedDuringARound) {
    TSimHost sim;
    for (const wchar_t* login : {L"A", L"B", L"C"})
        sim.AddAccount(login);
    sim.onFirstWait = [&sim] { sim.lists.Accounts.resize(1); };
    sim.scheduler.CheckNow();
    EXPECT_EQ(sim.Logins(), (std::vector<std::wstring>{L"A"}));
    EXPECT_EQ(sim.processed.size(), 1u);
}

TEST(CheckSchedule, AThreadThatCannotStartLeavesNoCheckRunning) {
    TSimHost sim;
    sim.AddAccount(L"A");
    sim.startFails = true;
    sim.scheduler.CheckNow();
    EXPECT_FALSE(sim.run.ConectRun);
    EXPECT_EQ(sim.processed.size(), 1u);
    EXPECT_EQ(sim.now, 300u);  // no 10-second wait for a check that never began
}

// Presses of the check button dispatched inside a round's waits do not start rounds inside it: the round goes on
// alone (one wait on the stack at a time), every press beeps, and exactly one more round, of every account, follows.
TEST(CheckSchedule, PressesDuringARoundAddOneRoundAfterIt) {
    struct Case {
        const char* what;
        int presses;
        bool provVseSrazu;
        std::vector<std::wstring> logins;  // the round pressed in, then the one after it
    };
    const Case cases[] = {{"one press", 1, false, {L"A", L"A", L"B"}},
                          {"300 presses", 300, false, {L"A", L"A", L"B"}},
                          {"300 presses, all at once", 300, true, {L"A", L"B", L"A", L"B"}}};
    for (const Case& c : cases) {
        TSimHost sim;
        sim.settings.ProvVseSrazu = c.provVseSrazu;
        sim.settings.ProvEmSek = 60;
        sim.MailTimerInterval(60000);
        sim.run.PervTik = false;
        sim.defaultMs = 4000;
        for (const wchar_t* login : {L"A", L"B"})
            sim.AddAccount(login);
        for (int i = 0; i < c.presses; ++i)
            sim.posted.push_back([&sim] { sim.scheduler.CheckNow(); });
        sim.scheduler.Minimised();  // a round of the next account: A
        EXPECT_EQ(sim.maxWaitDepth, 1) << c.what;
        EXPECT_EQ(sim.beeps, c.presses) << c.what;
        // The round itself, then one round of every account, right after it.
        EXPECT_EQ(sim.Logins(), c.logins) << c.what;
        ASSERT_EQ(sim.processed.size(), 2u) << c.what;
        EXPECT_EQ(sim.starts[c.provVseSrazu ? 2 : 1].at, sim.processed[0]) << c.what;
        EXPECT_FALSE(sim.scheduler.RoundRunning());
        EXPECT_TRUE(sim.mail.enabled);
        // Nothing is left over: the next round is the timer's, an interval later.
        const size_t before = sim.starts.size();
        sim.RunUntil(sim.now + 61000);
        ASSERT_EQ(sim.starts.size(), before + (c.provVseSrazu ? 2 : 1)) << c.what;
        EXPECT_EQ(sim.starts[before].at, sim.processed[1] + 60000) << c.what;
    }
}

// Other handlers that a round's wait dispatches: a minimise asks for the next account; an Apply turns the mail timer
// on with a short interval, whose ticks inside the round start nothing; a quit drops what was asked for; a round
// that ends in an exception leaves no round marked as running.
TEST(CheckSchedule, HandlersInsideARoundDoNotNestRounds) {
    {
        TSimHost sim;
        sim.run.PervTik = false;
        sim.settings.ProvEmSek = 1;
        for (const wchar_t* login : {L"A", L"B", L"C"})
            sim.AddAccount(login);
        sim.defaultMs = 9000;
        sim.posted.push_back([&sim] { sim.scheduler.Applied(); });
        sim.posted.push_back([&sim] { sim.scheduler.Minimised(); });
        sim.posted.push_back([&sim] { sim.scheduler.Minimised(); });
        sim.scheduler.Minimised();
        EXPECT_EQ(sim.maxWaitDepth, 1);
        // The round of A (the timer ticked every second inside it), then one round of the next account.
        EXPECT_EQ(sim.Logins(), (std::vector<std::wstring>{L"A", L"B"}));
        EXPECT_EQ(sim.processed.size(), 2u);
    }
    {
        TSimHost sim;
        sim.run.PervTik = false;
        sim.AddAccount(L"A");
        sim.durations = {kNever};
        sim.quitAt = 3000;
        sim.posted.push_back([&sim] { sim.scheduler.CheckNow(); });
        sim.scheduler.CheckNow();
        EXPECT_EQ(sim.starts.size(), 1u);
        EXPECT_TRUE(sim.processed.empty());
        EXPECT_FALSE(sim.scheduler.RoundRunning());
    }
    {
        TSimHost sim;
        sim.run.PervTik = false;
        sim.AddAccount(L"A");
        sim.waitThrows = true;
        EXPECT_THROW(sim.scheduler.CheckNow(), std::runtime_error);
        EXPECT_FALSE(sim.scheduler.RoundRunning());
        sim.scheduler.CheckNow();
        EXPECT_EQ(sim.starts.size(), 2u);
        EXPECT_EQ(sim.processed.size(), 1u);
    }
}

}  // namespace
