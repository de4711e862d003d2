// The blocking alpha fade-in. Between steps the thread sleeps until the next step is due instead of spinning on the
// tick count; a clock that jumps far ahead, or one that stands still, cannot keep the GUI thread here for longer
// than the fade's time-out.
#include "skin/paint/AlphaFade.h"

#include <algorithm>

#include "skin/system/ControlSeam.h"

TAlphaSteps::TAlphaSteps(int From, int Toward, int Step, int Last)
    : alpha_(From), toward_(Toward), step_(std::max(Step, 1)), last_(Last), done_(false) {}

int TAlphaSteps::Next() {
    if (done_)
        return alpha_;
    const int next = toward_ > alpha_ ? alpha_ + step_ : alpha_ - step_;
    if (toward_ == alpha_ || (toward_ > alpha_ ? next >= toward_ : next <= toward_))
        return Finish();
    alpha_ = next;
    return alpha_;
}

int TAlphaSteps::Finish() {
    alpha_ = last_;
    done_ = true;
    return alpha_;
}

TFadeClock SystemFadeClock() {
    return {[] { return ControlSeam().Now(); }, [](std::uint32_t Ms) { ControlSeam().Wait(Ms); },
            [] { ControlSeam().Wait(0); }};
}

int AlphaFadeStep(int Target, int Steps) {
    return std::max(Steps > 0 ? Target / Steps : Target, 1);
}

int RunAlphaFade(const TAlphaFade& Fade, const TFadeClock& Clock, const std::function<void(int)>& Apply) {
    const TFadeClock system = SystemFadeClock();
    const auto& now = Clock.Now ? Clock.Now : system.Now;
    const auto& sleep = Clock.Sleep ? Clock.Sleep : system.Sleep;
    const auto& answer = Clock.Answer ? Clock.Answer : system.Answer;
    const int target = std::clamp(Fade.Target, 0, 255);
    const std::uint32_t start = now();
    std::uint32_t last = start;
    std::uint64_t slept = 0;  // what the waits asked for: bounds the fade even when the clock does not move
    bool due = Fade.FirstStepAtOnce;
    TAlphaSteps steps(0, target, Fade.Step, target);
    int applied = 0;
    bool waited = true;  // since the last step
    while (target > 0 && !steps.Done()) {
        const std::uint32_t t = now();
        int alpha = 0;
        if (t - start > Fade.TimeoutMs || slept > Fade.TimeoutMs) {
            alpha = steps.Finish();
        } else if (due || t - last > Fade.IntervalMs) {
            alpha = steps.Next();
            last = t;
            due = false;
        } else {
            const std::uint32_t wait = Fade.IntervalMs + 1 - (t - last);
            slept += wait;
            sleep(wait);
            waited = true;
            continue;
        }
        // A window being faded in is shown: whoever sends to it gets an answer between steps.
        if (!waited)
            answer();
        waited = false;
        Apply(alpha);
        ++applied;
    }
    return applied;
}
