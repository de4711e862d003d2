/*
 * Builds the seam the skin engine uses by default from Win32 calls and keeps one process-wide copy
 * of it, which ControlSeam() returns and TbsSeamOverride changes member by member for the life of
 * a scope. TSystemTimer wraps a TTimer and forwards each tick to OnTick. StartAutoRepeat drives a
 * held button through whatever timer the seam in force makes.
 */
#include "skin/system/ControlSeam.h"

#include <shellapi.h>

#include <algorithm>

#include "classlib/Controls.h"
#include "classlib/ExtCtrls.h"

namespace {
class TSystemTimer : public IbsControlTimer {
  public:
    // Starts disabled so nothing ticks before Start; OnTick is read at each tick, so it may be set
    // after construction.
    TSystemTimer() {
        timer_.SetEnabled(false);
        timer_.OnTimer = [this](TObject*) {
            if (OnTick)
                OnTick();
        };
    }
    // Disabling first restarts the count, so a running timer's next tick comes a full IntervalMs
    // after the call; StartAutoRepeat restarts it this way from inside a tick.
    void Start(unsigned IntervalMs) override {
        timer_.SetEnabled(false);
        timer_.SetInterval(IntervalMs);
        timer_.SetEnabled(true);
    }
    void Stop() override { timer_.SetEnabled(false); }
    bool Running() const override { return timer_.Running(); }

  private:
    TTimer timer_{nullptr};
};

}  // namespace

TbsControlSeam SystemControlSeam() {
    TbsControlSeam s;
    s.Now = [] { return static_cast<std::uint32_t>(::GetTickCount()); };
    // Other threads' senders are answered during a fade's waits; posted messages, timers and input stay queued, so
    // none of our handlers runs there.
    s.Wait = [](std::uint32_t Ms) { WaitAnsweringSent(nullptr, Ms); };
    s.NewTimer = []() -> std::unique_ptr<IbsControlTimer> { return std::make_unique<TSystemTimer>(); };
    s.CursorPos = [] {
        POINT p{};
        ::GetCursorPos(&p);
        return TPoint{p.x, p.y};
    };
    s.WindowUnderCursor = [] {
        POINT p{};
        ::GetCursorPos(&p);
        return ::WindowFromPoint(p);
    };
    // GetVersion keeps the major version in the low byte of its low word and the minor in the high
    // byte: a low word of 0x0106 gives Major 6, Minor 1.
    s.Version = [](int& Major, int& Minor) {
        const DWORD v = ::GetVersion();
        Major = LOBYTE(LOWORD(v));
        Minor = HIBYTE(LOWORD(v));
    };
    s.IsNT = [] { return (::GetVersion() & 0x80000000u) == 0; };
    s.ShellOpen = [](const std::wstring& Target) {
        ::ShellExecuteW(nullptr, L"open", Target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    return s;
}

TbsControlSeam& ControlSeam() {
    // Built from SystemControlSeam on the first call, then the same object is handed out every
    // time, so an override's writes reach every caller.
    static TbsControlSeam seam = SystemControlSeam();
    return seam;
}

std::unique_ptr<IbsControlTimer> StartAutoRepeat(std::function<int()> Interval, std::function<void()> Click) {
    constexpr unsigned kFirstDelayMs = 500;
    std::unique_ptr<IbsControlTimer> timer = ControlSeam().NewTimer();
    IbsControlTimer* t = timer.get();
    // The first tick only switches to the interval; the clicks come from the next tick on.
    timer->OnTick = [t, first = true, Interval = std::move(Interval), Click = std::move(Click)]() mutable {
        if (first) {
            first = false;
            // Interval() is read once, at the switch; std::max turns 0 or a negative result into 1
            // ms.
            t->Start(static_cast<unsigned>(std::max(1, Interval())));
            return;
        }
        Click();
    };
    timer->Start(kFirstDelayMs);
    return timer;
}

// saved_ takes the whole seam before any member changes. If With sets only Now, only Now is
// replaced, and the destructor still puts every member back.
TbsSeamOverride::TbsSeamOverride(const TbsControlSeam& With) : saved_(ControlSeam()) {
    TbsControlSeam& s = ControlSeam();
    if (With.Now)
        s.Now = With.Now;
    if (With.Wait)
        s.Wait = With.Wait;
    if (With.NewTimer)
        s.NewTimer = With.NewTimer;
    if (With.CursorPos)
        s.CursorPos = With.CursorPos;
    if (With.WindowUnderCursor)
        s.WindowUnderCursor = With.WindowUnderCursor;
    if (With.Version)
        s.Version = With.Version;
    if (With.IsNT)
        s.IsNT = With.IsNT;
    if (With.ShellOpen)
        s.ShellOpen = With.ShellOpen;
}

TbsSeamOverride::~TbsSeamOverride() {
    // The whole copy goes back, so nested overrides restore correctly only when destroyed in
    // reverse order of creation, as scoped locals are.
    ControlSeam() = saved_;
}
