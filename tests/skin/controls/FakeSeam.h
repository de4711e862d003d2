// A control seam for tests: a clock the test moves, timers that fire as it passes their time, waits that return at
// once, a chosen window under the cursor and a recorded shell "open". Anything on the seam's clock (the skinned
// controls' timers and fades, the alert window's fades and display time) runs on it without real time passing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/system/ControlSeam.h"

namespace ctltest {

// A seam whose clock and timers the test drives, whose window under the cursor it names and whose shell records;
// its waits return at once.
class FakeSeam {
  public:
    struct Timer : IbsControlTimer {
        explicit Timer(FakeSeam* s) : seam(s) { seam->timers_.push_back(this); }
        ~Timer() override {
            if (seam)
                std::erase(seam->timers_, this);
        }
        void Start(unsigned IntervalMs) override {
            interval = IntervalMs;
            next = (seam ? seam->now_ : 0) + IntervalMs;
            running = true;
        }
        void Stop() override { running = false; }
        bool Running() const override { return running; }
        FakeSeam* seam;  // nullptr once the seam has gone before the control that holds the timer
        unsigned interval = 0;
        std::uint32_t next = 0;
        bool running = false;
    };

    FakeSeam() {
        TbsControlSeam s;
        s.Now = [this] { return now_; };
        // A fade's waits pass no time on the test's clock (one that stands still ends a fade by its time-out).
        s.Wait = [this](std::uint32_t Ms) { waited += Ms; };
        s.NewTimer = [this]() -> std::unique_ptr<IbsControlTimer> { return std::make_unique<Timer>(this); };
        s.WindowUnderCursor = [this] { return under; };
        s.ShellOpen = [this](const std::wstring& t) { opened.push_back(t); };
        override_ = std::make_unique<TbsSeamOverride>(s);
    }
    // A test's controls may outlive its seam (the fixture frees them after the test body): their timers stay, dead.
    ~FakeSeam() {
        for (Timer* t : timers_)
            t->seam = nullptr;
    }
    FakeSeam(const FakeSeam&) = delete;
    FakeSeam& operator=(const FakeSeam&) = delete;
    // Moves the clock forward in steps of 1 ms, firing every timer that falls due.
    void Advance(std::uint32_t Ms) {
        for (std::uint32_t i = 0; i < Ms; ++i) {
            ++now_;
            for (size_t k = 0; k < timers_.size(); ++k) {
                Timer* t = timers_[k];
                if (t->running && t->interval && now_ >= t->next) {
                    t->next = now_ + t->interval;
                    if (t->OnTick)
                        t->OnTick();
                }
            }
        }
    }
    std::uint32_t Now() const { return now_; }
    HWND under = nullptr;
    std::vector<std::wstring> opened;
    std::uint64_t waited = 0;  // what the fades asked to wait

  private:
    std::uint32_t now_ = 1000;
    std::vector<Timer*> timers_;
    std::unique_ptr<TbsSeamOverride> override_;
};

}  // namespace ctltest
