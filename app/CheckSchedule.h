// When mail is checked and for which accounts: the mail-check timer's rounds (the next account in rotation, or
// all), the start-password gate, the 10-second watchdog that ends a hung check, and the tray's "checking" image
// and hint. Window-free: the timers, the check thread, the waits and the result processing are reached through
// TCheckHost, so tests drive a round on a simulated clock.
// Index: TCheckHost, kWatchdogMs, kRoundWaitMs, kSettleMs, FirstTickMs, WatchdogLimit, TCheckScheduler.
#pragma once

#include <string>

#include "app/DataModel.h"
#include "app/RunState.h"

inline constexpr unsigned kWatchdogMs = 10000;   // Timer_ProvPotok
inline constexpr unsigned kRoundWaitMs = 10000;  // longest wait for one account's check within a round
inline constexpr unsigned kSettleMs = 300;       // pause after each account's check
inline constexpr int kCheckingTrayImage = 11;
inline constexpr unsigned kModalRetryMs = 1000;  // a round due under a modal window is tried again this much later

// The first tick after the first paint: 30 s when started with Windows, else 1 s.
unsigned FirstTickMs(bool autoZagr);
// Watchdog ticks a check may take: max(2, ProvEmSek / 20).
int32_t WatchdogLimit(int32_t provEmSek);

class TCheckHost {
  public:
    virtual ~TCheckHost() = default;
    // Timer_ProvEm. Setting the interval or enabling restarts the count, as a window timer does.
    virtual void MailTimerInterval(unsigned ms) = 0;
    virtual void MailTimerEnabled(bool enabled) = 0;
    virtual void WatchdogEnabled(bool enabled) = 0;    // Timer_ProvPotok, 10 s
    virtual void BlinkTimerEnabled(bool enabled) = 0;  // Timer_MorgIcon
    virtual void SetTrayImage(int index) = 0;
    virtual void SetTrayHint(const std::wstring& hint) = 0;
    // Starts the check thread for the account; false when it could not be started.
    virtual bool StartThread(AListEm& account) = 0;
    // The started check's own running flag: false once its thread has ended, however the check ended (or when no
    // check was started). Read into ConectRun by the scheduler.
    virtual bool ThreadRunning() = 0;
    // The started check's thread has ended, whatever its outcome (true when no check was started). A failed session
    // ends its thread too: its outcome waits for the result processing, so the round must not take it for hung.
    virtual bool ThreadEnded() = 0;
    // Outcomes of checks that have ended wait for the result processing.
    virtual bool OutcomesWaiting() = 0;
    // Aborts the running check and waits, bounded, for its thread to end. Safe when the thread has already freed
    // itself. timedOut: the check took too long (its outcome reads as a time-out, not as cancelled).
    virtual void StopThread(bool timedOut) = 0;
    // Waits ms while the window keeps answering (messages are dispatched, so handlers may run inside); with
    // untilCheckEnds it returns as soon as ConectRun is clear or the check's thread has ended, whatever its outcome.
    // False when the program is quitting (WM_QUIT seen and posted again).
    virtual bool Wait(unsigned ms, bool untilCheckEnds) = 0;
    // The result processing of a finished round (only called while no check runs).
    virtual void ProcessCheckResults() = 0;
    virtual void InfoBeep() = 0;
    // A modal window (message box, dialog) runs its loop: a round's waits would nest inside that loop and hold the
    // window open until the round ends.
    virtual bool ModalShowing() = 0;
};

class TCheckScheduler {
  public:
    TCheckScheduler(TNotifierLists& lists,
                    const TSettings& settings,
                    const TPersistState& persist,
                    TRunState& run,
                    TCheckHost& host)
        : lists_(lists), settings_(settings), persist_(persist), run_(run), host_(host) {}

    // At the first paint: the watchdog limit and the first tick.
    void FirstPaint();
    // The apply button: the interval from the settings, timer on.
    void Applied();
    // Timer_ProvEmTimer. A tick while a modal window is open puts the round off by kModalRetryMs; a tick during a
    // round (an Apply inside it turned the timer on) is dropped: the round's end restarts the timer.
    void MailTimerTick();
    // Timer_ProvPotokTimer.
    void WatchdogTick();
    // The check button and the tray item ObnovProvEm: every account, then the information beep.
    void CheckNow();
    // Minimising the window: the next account.
    void Minimised() { CheckMail(false); }

    // A round asked for while one runs (a press or a minimise dispatched inside its waits) does not nest in it: one
    // more round follows the running one, however many were asked for, of every account if any ask was.
    void CheckMail(bool all);
    // A round is running (its waits may be dispatching this very call).
    bool RoundRunning() const { return roundRunning_; }
    void StartCheck(AListEm& account);
    // timedOut: the watchdog's stop, or a start that finds the previous check still running after its round's wait.
    void StopCheck(bool timedOut = false);
    // ProcessCheckResults, or one more watchdog tick while a check still runs.
    void ProcessResults();

  private:
    // One round; false when the program is quitting.
    bool RunRound(bool all);
    bool GatePasses() const;
    // ConectRun follows the check thread: clear once the thread has ended, whatever the outcome (a failed check's
    // cause goes to the tray hint at the round's end, at once and however short the interval).
    void TakeThreadEnd();

    TNotifierLists& lists_;
    const TSettings& settings_;
    const TPersistState& persist_;
    TRunState& run_;
    TCheckHost& host_;
    bool putOff_ = false;  // the mail timer runs at kModalRetryMs until the put-off round starts
    bool roundRunning_ = false;
    bool pending_ = false;     // a round was asked for while one ran
    bool pendingAll_ = false;  // ... and one of those asks was for every account
};
