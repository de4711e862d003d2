// The notifier engine: the scheduling, result processing and reminders over real timers, the check thread, the
// alert window, the tray icon and the sounds.
#include "app/NotifierEngine.h"

#include <shellapi.h>

#include "alert/MsgAlertWindow.h"
#include "app/CheckSchedule.h"
#include "app/MessageWait.h"
#include "app/Reminders.h"
#include "app/ResultProcessing.h"
#include "app/Sounds.h"
#include "app/ThreadConect.h"
#include "base/Report.h"
#include "classlib/Controls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "netlib/tls_rootstore.h"
#include "skin/tray/TrayIcon.h"

namespace {

// Longest wait for a stopped check to end: the abort ends every network wait at once, so this only bounds a
// thread stuck outside the network.
constexpr unsigned kStopWaitMs = 5000;
// Period of Timer_MorgIcon: each tick goes to MorgIconTick with the notify context.
constexpr unsigned kBlinkMs = 700;
// Period of TimerSobtiy: each tick passes the time read from clock_ to ReminderTick.
constexpr unsigned kReminderMs = 1000;

// Makes a timer owned by owner, so it is freed through the component tree. It starts disabled with
// its name and interval set, and its handler drops the sender and calls tick.
TTimer* MakeTimer(TComponent* owner, const wchar_t* name, unsigned interval, std::function<void()> tick) {
    auto* timer = new TTimer(owner);
    timer->SetName(name);
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->OnTimer = [tick = std::move(tick)](TObject*) { tick(); };
    return timer;
}

}  // namespace

// Both hosts of the window-free logic, over the engine's timers, thread hand-over, alert window and tray icon.
class TNotifierEngine::THost : public TCheckHost, public TNotifyHost {
  public:
    // context_ and scheduler_ both get the engine's shared state and this host as the object they
    // call back through. e_ is declared first, so it is bound before either of them is built.
    explicit THost(TNotifierEngine& e)
        : e_(e),
          context_{e.lists_, e.settings_, e.run_, e.lang_, e.fs_, *this},
          scheduler_(e.lists_, e.settings_, e.persist_, e.run_, *this) {}

    TNotifyContext& Context() { return context_; }
    TCheckScheduler& Scheduler() { return scheduler_; }

    // ---- TCheckHost ----
    void MailTimerInterval(unsigned ms) override { e_.timerProvEm_->SetInterval(ms); }
    // The engine's stopping_ flag wins over any enable request, so after BeforeDestruction no
    // logic can start these timers again.
    void MailTimerEnabled(bool enabled) override { e_.timerProvEm_->SetEnabled(enabled && !e_.stopping_); }
    void WatchdogEnabled(bool enabled) override { e_.timerProvPotok_->SetEnabled(enabled && !e_.stopping_); }
    void BlinkTimerEnabled(bool enabled) override { BlinkTimer(enabled); }
    // Each check gets a fresh control and the next serial: with checkSerial_ at 4, this check is
    // 5. It also gets a copy of the options with OtobrTextEm from the current settings, and shares
    // the announced letters and the outcome queue with the thread.
    bool StartThread(AListEm& account) override {
        if (e_.stopping_)
            return false;
        TConectContext context;
        context.Options = e_.options_;
        context.Options.OtobrTextEm = e_.settings_.OtobrTextEm;
        context.Announced = e_.announced_;
        context.Queue = e_.queue_;
        context.Control = std::make_shared<TConectControl>();
        context.Serial = ++e_.checkSerial_;
        e_.control_ = context.Control;
        // Only ended checks are pruned, so checks_ does not grow round after round but still holds
        // every thread that may be running.
        std::erase_if(e_.checks_, [](const std::shared_ptr<TConectControl>& c) { return c->Ended(); });
        e_.checks_.push_back(context.Control);
        // Nothing keeps the thread object; the engine follows the check only through its control.
        new TThread_Conect(&account, std::move(context));  // frees itself when it ends
        return true;
    }
    // Acts only on the latest check's control; older checks still in checks_ are stopped by
    // StopAllChecks. timedOut picks StopTimedOut over Stop.
    void StopThread(bool timedOut) override {
        if (!e_.control_)
            return;
        if (timedOut)
            e_.control_->StopTimedOut();
        else
            e_.control_->Stop();
        // The abort ends every network wait at once, but the thread needs a moment to unwind: meanwhile the window
        // keeps answering other threads, and no timer or click of ours runs inside the stop.
        if (!e_.control_->Ended() && e_.control_->EndedHandle())
            WaitAnsweringSent(e_.control_->EndedHandle(), kStopWaitMs);
    }
    bool ThreadRunning() override { return e_.control_ && e_.control_->Running(); }
    bool ThreadEnded() override { return !e_.control_ || e_.control_->Ended(); }
    bool OutcomesWaiting() override { return !e_.queue_->Empty(); }
    // Returns false while stopping, otherwise the result of WaitPumping, which is false only when
    // WM_QUIT came.
    bool Wait(unsigned ms, bool untilCheckEnds) override {
        if (e_.stopping_)
            return false;
        // Always false: when no check runs, WaitPumping dispatches what is queued and then returns
        // at its first look at the flag.
        static const std::atomic<bool> kNotRunning{false};
        // Held for the wait: a handler inside it may start the next check and replace control_.
        const std::shared_ptr<TConectControl> control = e_.control_;
        const std::atomic<bool>* until = nullptr;
        // The flag is the held control's running flag, so the wait ends as soon as that thread
        // stops running. Without ConectRun or a control it is kNotRunning.
        if (untilCheckEnds)
            until = e_.run_.ConectRun && control ? &control->RunningFlag() : &kNotRunning;
        return WaitPumping(ms, nullptr, until);
    }
    void ProcessCheckResults() override { ::ProcessCheckResults(context_); }
    // True while any modal form is up, as counted by the application's modal level.
    bool ModalShowing() override {
        TApplication* app = GetApplication();
        return app && app->ModalLevel() > 0;
    }

    // ---- both ----
    void SetTrayImage(int index) override {
        if (e_.tray_)
            e_.tray_->SetIconIndex(index);
    }
    void SetTrayHint(const std::wstring& hint) override {
        if (e_.tray_)
            e_.tray_->SetHint(hint);
    }
    void InfoBeep() override { ::InfoBeep(); }

    // ---- TNotifyHost ----
    void AlertAdd(const std::vector<std::wstring>& texts) override {
        // An empty list changes nothing: the popup is neither updated nor shown.
        if (texts.empty())
            return;
        TMsgAlertWindow* alert = e_.alert_;
        // The popup takes the new messages once, after the last: adding one does not cost a pass over all the
        // messages it holds.
        alert->BeginUpdate();
        try {
            for (const std::wstring& text : texts) {
                TMsgCollectionItem* item = alert->AlertMessages()->Add();
                item->SetTextString(text);
                // Tag is the item's index at insertion: the first message added to an empty popup
                // gets 0, the next 1.
                item->Tag = alert->AlertMessages()->Count() - 1;
            }
        } catch (...) {
            // EndUpdate runs on the failure path too, so a throw from Add or SetTextString does
            // not leave the popup inside an update.
            alert->EndUpdate();
            throw;
        }
        alert->EndUpdate();
        // The position passed is the message count, so with three messages it is 3, the last one
        // added.
        alert->SetActiveMessage(alert->AlertMessages()->Count());
        alert->Show();
        // The popup window is made by the first Show, which had nowhere to keep the active message.
        alert->SetActiveMessage(alert->AlertMessages()->Count());
    }
    void AlertShow() override { e_.alert_->Show(); }
    void AlertHide() override { e_.alert_->Hide(); }
    // Deletes through DeleteMessage one at a time from the front, so the popup handles each
    // deletion. Clear then empties the collection, and the active message is set to the count,
    // which is 0.
    void AlertClear() override {
        TMsgCollection* messages = e_.alert_->AlertMessages();
        while (messages->Count() > 0)
            e_.alert_->DeleteMessage(0);
        messages->Clear();
        e_.alert_->SetActiveMessage(messages->Count());
    }
    bool TrayVisible() const override { return e_.tray_ && e_.tray_->IconVisible(); }
    int TrayImage() const override { return e_.tray_ ? e_.tray_->IconIndex() : 0; }
    // The flashed button is the main window's, unless the application does not put the main form
    // on the taskbar and has its own handle; then the application window's button flashes.
    void FlashTaskbar() override {
        HWND button = e_.window_.NotifierOwner();
        TApplication* app = FindApplication();
        if (app && !app->MainFormOnTaskBar() && app->Handle())
            button = app->Handle();
        if (button)
            FlashWindow(button, TRUE);
    }
    void BlinkTimer(bool enabled) override { e_.timerMorgIcon_->SetEnabled(enabled && !e_.stopping_); }
    // The mail sound uses IspZvuk and FZvuk, the reminder sound IspZvukN and FZvukN, both with the
    // program folder.
    void PlayMailSound() override { PlaySoundFile(e_.settings_.IspZvuk, e_.settings_.FZvuk, e_.persist_.ProgDir); }
    void PlayReminderSound() override {
        PlaySoundFile(e_.settings_.IspZvukN, e_.settings_.FZvukN, e_.persist_.ProgDir);
    }
    // A page opener set through SetPageOpener takes the place of the shell entirely.
    void OpenPage(const std::wstring& url) override {
        if (e_.pageOpener_)
            return e_.pageOpener_(url);
        ShellExecuteW(e_.window_.NotifierOwner(), L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    // Drains the queue at once. Every outcome is applied to the lists whether or not it failed. An
    // outcome that the watch counts as the failed first check of an applied account adds that
    // account's login@domain and failure kind. All failures of one collection become a single
    // notice.
    void CollectOutcomes() override {
        std::vector<TFailedAccount> failed;
        for (TConectOutcome& outcome : e_.queue_->Drain()) {
            if (e_.watch_.FirstCheckFailed(outcome.AccountId, outcome.AccountGeneration, outcome.CheckSerial,
                                           outcome.Status)) {
                // Accounts are matched by Id. An outcome whose account no longer exists adds no
                // entry.
                for (const auto& account : e_.lists_.Accounts)
                    if (account->Id == outcome.AccountId)
                        failed.push_back(
                            {LoginAtDomain(account->Login, account->Domain), CheckFailureOf(outcome.Status)});
            }
            ApplyConectOutcome(outcome, e_.lists_, e_.announced_.get());
        }
        if (!failed.empty())
            e_.window_.FirstChecksFailed(FirstCheckFailureNotice(failed, e_.settings_.LangIndex));
    }
    void LettersChanged() override { e_.window_.LettersChanged(); }
    void EventsChanged() override { e_.window_.EventsChanged(); }
    void EventsTicked() override { e_.window_.EventsTicked(); }
    void FiredEventAdded() override { e_.window_.FiredEventAdded(); }
    void UpdateFormHeight(int rows) override { e_.window_.UpdateFormHeight(rows); }
    void SaveSettings() override { e_.window_.SaveSettings(); }

  private:
    TNotifierEngine& e_;
    TNotifyContext context_;
    TCheckScheduler scheduler_;
};

// All borrowed references are bound before the host is made, since the host's context and
// scheduler read them.
TNotifierEngine::TNotifierEngine(TComponent* AOwner,
                                 TNotifierLists& lists,
                                 TSettings& settings,
                                 TPersistState& persist,
                                 TRunState& run,
                                 const TLanguage& lang,
                                 TbsTrayIcon* tray,
                                 TNotifierWindow& window)
    : TComponent(AOwner),
      lists_(lists),
      settings_(settings),
      persist_(persist),
      run_(run),
      lang_(lang),
      tray_(tray),
      window_(window),
      fs_(TFormatSettings::FromUserLocale()),
      clock_([] { return Now(); }),
      announced_(std::make_shared<TAnnouncedLetters>()),
      queue_(std::make_shared<TConectQueue>()) {
    // With FreeNotification, Notification hears of the tray icon's removal and clears tray_, so
    // the host never calls into a freed icon.
    if (tray_)
        tray_->FreeNotification(this);
    host_ = std::make_unique<THost>(*this);
    timerProvEm_ = MakeTimer(this, L"Timer_ProvEm", 1000, [this] { MailTimerTick(); });
    timerProvPotok_ = MakeTimer(this, L"Timer_ProvPotok", kWatchdogMs, [this] { WatchdogTick(); });
    timerMorgIcon_ = MakeTimer(this, L"Timer_MorgIcon", kBlinkMs, [this] { BlinkTick(); });
    timerSobtiy_ = MakeTimer(this, L"TimerSobtiy", kReminderMs, [this] { ReminderTick(); });

    alert_ = new TMsgAlertWindow(this);
    alert_->SetName(L"AdvAlertWindow1");
    alert_->SetAutoHide(true);  // else the display time setting would do nothing
    alert_->SetAutoDelete(false);
    alert_->SetShowDelete(true);
    alert_->SetShowPopup(false);
    alert_->AlwaysOnTop = false;
    alert_->WindowPosition = wpRightBottom;
    alert_->FadeStep = 5;
    alert_->AlphaStart = 200;
    alert_->AlphaEnd = 200;
    alert_->SetPositionFormat(L"%d \x0438\x0437 %d");                                       // "%d of %d"
    alert_->HintNextBtn = L"\x0421\x043B\x0435\x0434\x0443\x044E\x0449\x0435\x0435";        // "Next"
    alert_->HintPrevBtn = L"\x041F\x0440\x0435\x0434\x044B\x0434\x0443\x0449\x0435\x0435";  // "Previous"
    alert_->HintCloseBtn = L"\x0417\x0430\x043A\x0440\x044B\x0442\x044C";                   // "Close"
    alert_->HintDeleteBtn = L"\x0423\x0434\x0430\x043B\x0438\x0442\x044C";                  // "Delete"
    alert_->OnAlertClick = [this](TObject*) { AlertClicked(); };
    alert_->OnClose = [this](TObject*) { AlertClosed(); };
    alert_->OnDeleteMessage = [this](TObject*, int index) { AlertMessageDeleted(index); };
    // Auto-hide goes straight to the window-free logic with the notify context; the other events
    // go through member handlers.
    alert_->OnAutoHide = [this](TObject*) { AlertAutoHidden(host_->Context()); };
    // Display time and style are set at creation, then again at the first paint and on every
    // apply.
    ApplyDisplayTime();
    SetAlertStyle();
}

TNotifierEngine::~TNotifierEngine() = default;

// stopping_ is set first, so StartThread, Wait and the timer enables refuse from then on. The
// timers are disabled before the checks are stopped, so no tick starts a new check during the stop
// waits.
void TNotifierEngine::BeforeDestruction() {
    stopping_ = true;
    for (TTimer* timer : {timerProvEm_, timerProvPotok_, timerMorgIcon_, timerSobtiy_})
        timer->SetEnabled(false);
    StopCheck();
    // StopCheck goes through the scheduler for the current check; StopAllChecks then stops and
    // waits for any older thread still listed.
    StopAllChecks();
    // The alert window goes with the engine: what it raises while it is torn down concerns nobody.
    alert_->OnAlertClick = nullptr;
    alert_->OnClose = nullptr;
    alert_->OnDeleteMessage = nullptr;
    alert_->OnAutoHide = nullptr;
    // The handlers are cleared before the base class runs, so the alert window's own teardown
    // cannot call back into the engine.
    TComponent::BeforeDestruction();
}

void TNotifierEngine::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == tray_)
        tray_ = nullptr;
}

// All checks are signalled before any wait, and every wait shares one deadline: three stuck
// threads cost at most kStopWaitMs in all, not three times that.
void TNotifierEngine::StopAllChecks() {
    for (const auto& check : checks_)
        check->Stop();
    const ULONGLONG deadline = GetTickCount64() + kStopWaitMs;
    for (const auto& check : checks_) {
        const ULONGLONG now = GetTickCount64();
        // Checks that have ended or have no handle to wait on are skipped, and once the deadline
        // has passed the rest are only signalled.
        if (check->Ended() || !check->EndedHandle() || now >= deadline)
            continue;
        WaitAnsweringSent(check->EndedHandle(), static_cast<DWORD>(deadline - now));
    }
    // The list is emptied even when some threads have not ended.
    checks_.clear();
}

void TNotifierEngine::SetAlertStyle() {
    // The skin's style name is looked up in kStyles. A name not in the table leaves asTerminal.
    const std::wstring name = AlertStyleForSkin(settings_.SkinIndex);
    TMsgAlertWindowStyle style = asTerminal;
    static const struct {
        const wchar_t* name;
        TMsgAlertWindowStyle style;
    } kStyles[] = {{L"asOffice2007Luna", asOffice2007Luna},
                   {L"asOffice2010Black", asOffice2010Black},
                   {L"asOffice2010Silver", asOffice2010Silver},
                   {L"asOffice2010Blue", asOffice2010Blue},
                   {L"asOffice2013White", asOffice2013White},
                   {L"asWindows7", asWindows7},
                   {L"asWindows8", asWindows8},
                   {L"asTerminal", asTerminal}};
    for (const auto& s : kStyles) {
        if (name == s.name)
            style = s.style;
    }
    alert_->SetStyle(style);
    // The popup size comes from the primary screen's size in pixels and from OtobrTextEm.
    const TPopupSize size =
        PopupSizeFor(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), settings_.OtobrTextEm);
    alert_->PopupWidth = size.Width;
    alert_->PopupHeight = size.Height;
    // A text taller than that (a long reminder name, a letter's long subject) makes the popup taller, not hidden.
    alert_->MaxHeight = size.MaxHeight;
    alert_->FitText = true;
    alert_->ShowScrollers = true;
}

void TNotifierEngine::ApplyDisplayTime() {
    // Seconds are turned into milliseconds in 64 bits, so a large setting cannot overflow int.
    // Zero or a negative value becomes 1000 ms, and 5 becomes 5000.
    const int64_t ms = static_cast<int64_t>(settings_.VremPokVspOkn) * 1000;
    alert_->SetDisplayTime(static_cast<int>(std::clamp<int64_t>(ms, 1000, INT32_MAX)));
}

// Runs at most once per successful build. After a failure rootStore_ stays null, so a later call
// tries again.
void TNotifierEngine::WarmUpTrustStore() {
    if (rootStore_ || stopping_)
        return;
    try {
        rootStore_ = std::make_unique<netlib::RootStoreWarmUp>(options_.Tls.libraryFolder);
    } catch (...) {
        // The first check builds the store itself.
        ReportCaught("TNotifierEngine::WarmUpTrustStore");
    }
}

void TNotifierEngine::FirstPaint() {
    ApplyDisplayTime();
    // The watch takes the accounts as loaded before the scheduler's first paint can start a check.
    watch_.Take(lists_);
    host_->Scheduler().FirstPaint();
    timerSobtiy_->SetEnabled(!stopping_);
}

void TNotifierEngine::ApplyStarting() {
    timerProvEm_->SetEnabled(false);
}

void TNotifierEngine::Applied() {
    // checkSerial_ + 1 is the serial StartThread gives the next check, so only checks started
    // after this apply count as first checks.
    watch_.Applied(lists_, checkSerial_ + 1);
    ApplyDisplayTime();
    SetAlertStyle();
    host_->Scheduler().Applied();
}

void TNotifierEngine::CheckMail(bool all) {
    host_->Scheduler().CheckMail(all);
}

void TNotifierEngine::CheckNow() {
    host_->Scheduler().CheckNow();
}

void TNotifierEngine::StopCheck() {
    host_->Scheduler().StopCheck();
}

void TNotifierEngine::ShowMessages() {
    ::ShowMessages(host_->Context());
}

void TNotifierEngine::ClearMessages() {
    ::ClearMessages(host_->Context());
}

void TNotifierEngine::TrayClick() {
    ::TrayClick(host_->Context());
}

// Unlike the host's ThreadRunning, this also requires ConectRun.
bool TNotifierEngine::Checking() const {
    return run_.ConectRun && control_ && control_->Running();
}

void TNotifierEngine::MailTimerTick() {
    host_->Scheduler().MailTimerTick();
}

void TNotifierEngine::WatchdogTick() {
    host_->Scheduler().WatchdogTick();
}

void TNotifierEngine::BlinkTick() {
    MorgIconTick(host_->Context());
}

void TNotifierEngine::ReminderTick() {
    ::ReminderTick(host_->Context(), clock_());
}

void TNotifierEngine::AlertClicked() {
    int active = 0;
    // If reading the active message throws, the error is reported and the click still goes on with
    // message 0.
    try {
        active = alert_->ActiveMessage();
    } catch (...) {
        ReportCaught("TNotifierEngine::AlertClicked");
    }
    AlertClick(host_->Context(), active);
}

void TNotifierEngine::AlertClosed() {
    AlertClose(host_->Context());
}

void TNotifierEngine::AlertMessageDeleted(int index) {
    AlertDeleteMessage(host_->Context(), index);
}
