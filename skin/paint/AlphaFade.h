// The alpha fades of skinned windows. The blocking fade-in (forms, their layered borders, menu levels, hints): the
// alpha rises from 0 to a target in equal steps, one step whenever more than a set time has passed since the last
// one, the last step capped at the target; it runs on the GUI thread and returns when the target is shown. The clock
// and the wait between steps are injectable, so tests and tools run a fade without real time passing. The steps
// themselves (TAlphaSteps) also drive the fades that run on a timer and return to the message loop between steps
// (the alert window's).
// Index: TAlphaSteps, TFadeClock, SystemFadeClock, TAlphaFade, AlphaFadeStep, RunAlphaFade.
#pragma once

#include <cstdint>
#include <functional>

// One fade's alphas, a step at a time: from From toward Toward by Step (at least 1) each step; the step that would
// reach or pass Toward gives Last instead and ends the steps (with From already at Toward, the first step does).
class TAlphaSteps {
  public:
    TAlphaSteps() = default;
    TAlphaSteps(int From, int Toward, int Step, int Last);
    // The alpha last reached: From before the first step, Last once done.
    int Alpha() const { return alpha_; }
    bool Done() const { return done_; }
    // One step; returns the new alpha (Last again when already done).
    int Next();
    // Ends the steps at once on Last.
    int Finish();

  private:
    int alpha_ = 0;
    int toward_ = 0;
    int step_ = 1;
    int last_ = 0;
    bool done_ = true;
};

// Milliseconds that wrap like the system tick count, and a wait of at least that many milliseconds (the fade's
// time-out counts on it when the clock stands still). Answer takes at once what other threads have sent to this
// thread's windows: it runs between two steps that follow each other with no wait, as they do when a step takes
// longer than the interval.
struct TFadeClock {
    std::function<std::uint32_t()> Now;
    std::function<void(std::uint32_t)> Sleep;
    std::function<void()> Answer;
};

// The seam's clock and wait, read at every call (the system tick count and a sleep that answers what other threads
// send meanwhile, unless a test overrides them); its Answer is the seam's wait of no time.
TFadeClock SystemFadeClock();

struct TAlphaFade {
    int Target = 255;                // alpha at the end, 0..255
    int Step = 1;                    // rise per step, at least 1
    std::uint32_t IntervalMs = 5;    // a step comes when more than this has passed since the last one
    bool FirstStepAtOnce = true;     // else the first step also waits for the interval
    std::uint32_t TimeoutMs = 1000;  // a fade held up this long (clock or waits) jumps to the target
};

// The step of a fade to Target in Steps steps: Target div Steps, at least 1.
int AlphaFadeStep(int Target, int Steps);

// Runs the fade: Apply(alpha) for every step, the last call with exactly Target (none when Target is 0).
// A missing Now, Sleep or Answer in Clock falls back to the system's. Returns the number of Apply calls.
int RunAlphaFade(const TAlphaFade& Fade, const TFadeClock& Clock, const std::function<void(int)>& Apply);
