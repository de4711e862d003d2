// The blocking alpha fade on a fake clock: the alphas of the steps, the time between them, the end value exactly
// reached, the time-out against a clock that jumps ahead or stands still, and the system clock taken from the seam.
#include "skin/paint/AlphaFade.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "skin/system/ControlSeam.h"

namespace {

// A clock that only moves when the fade sleeps (or when a test moves it), and records every step.
struct FakeFade {
    std::uint32_t time = 1000;
    std::uint32_t perReading = 0;  // added at every reading
    std::vector<int> alphas;
    std::vector<std::uint32_t> times;
    std::vector<std::uint32_t> sleeps;
    int readings = 0;

    TFadeClock Clock() {
        return {[this] {
                    ++readings;
                    time += perReading;
                    return time;
                },
                [this](std::uint32_t ms) {
                    sleeps.push_back(ms);
                    time += ms;
                }};
    }
    int Run(const TAlphaFade& f) {
        return RunAlphaFade(f, Clock(), [this](int a) {
            alphas.push_back(a);
            times.push_back(time);
        });
    }
};

std::vector<int> Ramp(int step, int target) {
    std::vector<int> r;
    for (int a = step; a < target; a += step)
        r.push_back(a);
    r.push_back(target);
    return r;
}

struct StepCase {
    const char* name;
    int target;
    int steps;  // the caller's divisor
    std::uint32_t interval;
    bool firstAtOnce;
    int expectedStep;
    std::size_t expectedCount;
};

TEST(AlphaFade, StepsRiseEvenlyAndEndExactlyOnTheTarget) {
    const StepCase cases[] = {
        {"form to opaque", 255, 15, 5, true, 17, 15},
        {"form or menu to 200", 200, 15, 5, true, 13, 16},
        {"hint to 200", 200, 10, 3, true, 20, 10},
        {"border to 150, first step after the interval", 150, 15, 5, false, 10, 15},
        {"target below the divisor", 7, 15, 5, true, 1, 7},
        {"a whole fade in one step", 255, 0, 5, true, 255, 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFade fake;
        const std::uint32_t start = fake.time;
        TAlphaFade f;
        f.Target = c.target;
        f.Step = AlphaFadeStep(c.target, c.steps);
        f.IntervalMs = c.interval;
        f.FirstStepAtOnce = c.firstAtOnce;
        EXPECT_EQ(f.Step, c.expectedStep);
        EXPECT_EQ(fake.Run(f), static_cast<int>(c.expectedCount));
        EXPECT_EQ(fake.alphas, Ramp(c.expectedStep, c.target));
        ASSERT_EQ(fake.times.size(), c.expectedCount);
        // The first step at once or after more than the interval; then each one more than the interval later.
        EXPECT_EQ(fake.times[0] - start, c.firstAtOnce ? 0u : c.interval + 1);
        for (std::size_t i = 1; i < fake.times.size(); ++i)
            EXPECT_EQ(fake.times[i] - fake.times[i - 1], c.interval + 1) << "step " << i;
        // The waits sleep until the next step is due, never a busy zero.
        for (std::uint32_t s : fake.sleeps)
            EXPECT_GT(s, 0u);
    }
}

// The steps alone, as the faults would show: a step past Toward, the wrong last alpha, a step of 0 that never
// arrives, or a down fade stepping up.
TEST(AlphaSteps, StepTowardTheTargetAndEndOnTheLastAlpha) {
    struct Case {
        const char* name;
        int from, toward, step, last;
        std::vector<int> alphas;  // every Next() until Done
    };
    const Case cases[] = {
        {"up, capped on the target", 0, 180, 40, 180, {40, 80, 120, 160, 180}},
        {"up, landing on the target", 0, 60, 20, 60, {20, 40, 60}},
        {"down to above 0, then a last alpha of its own", 180, 0, 50, 200, {130, 80, 30, 200}},
        {"down, landing on 0: the last alpha instead", 100, 0, 50, 7, {50, 7}},
        {"a step of 0 counts as 1", 3, 0, 0, 0, {2, 1, 0}},
        {"already at the target: the first step ends it", 90, 90, 10, 90, {90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAlphaSteps steps(c.from, c.toward, c.step, c.last);
        EXPECT_EQ(steps.Alpha(), c.from);
        EXPECT_FALSE(steps.Done());
        std::vector<int> seen;
        for (int i = 0; i < 300 && !steps.Done(); ++i)
            seen.push_back(steps.Next());
        EXPECT_EQ(seen, c.alphas);
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(steps.Next(), c.last) << "a finished fade stays on its last alpha";
    }
    TAlphaSteps cut(0, 255, 17, 255);
    cut.Next();
    EXPECT_EQ(cut.Finish(), 255);
    EXPECT_TRUE(cut.Done());
    EXPECT_TRUE(TAlphaSteps().Done()) << "no fade at all";
}

TEST(AlphaFade, NothingToDoForATargetOfZeroAndOutOfRangeValuesAreClamped) {
    FakeFade zero;
    TAlphaFade f;
    f.Target = 0;
    EXPECT_EQ(zero.Run(f), 0);
    EXPECT_TRUE(zero.alphas.empty());

    FakeFade high;
    f.Target = 400;
    f.Step = 0;  // a step of 0 would never arrive: it counts as 1
    f.IntervalMs = 0;
    EXPECT_EQ(high.Run(f), 255);
    ASSERT_FALSE(high.alphas.empty());
    EXPECT_EQ(high.alphas[1], 2);
    EXPECT_EQ(high.alphas.back(), 255);
}

TEST(AlphaFade, AClockMovingEveryReadingStepsAtEveryReading) {
    // The skinned form's own test clock: 6 ms a reading, one reading before the loop and one per step.
    FakeFade fake;
    fake.perReading = 6;
    TAlphaFade f;
    f.Target = 255;
    f.Step = 17;
    EXPECT_EQ(fake.Run(f), 15);
    EXPECT_EQ(fake.readings, 16);
    EXPECT_TRUE(fake.sleeps.empty());
}

TEST(AlphaFade, AClockThatJumpsPastTheTimeOutEndsTheFadeOnTheTarget) {
    FakeFade fake;
    TAlphaFade f;
    f.Target = 255;
    f.Step = 17;
    f.TimeoutMs = 500;
    int calls = 0;
    RunAlphaFade(f, fake.Clock(), [&](int a) {
        fake.alphas.push_back(a);
        if (++calls == 2)
            fake.time += 501;  // the thread was held up after the second step
    });
    EXPECT_EQ(fake.alphas, (std::vector<int>{17, 34, 255}));
}

TEST(AlphaFade, AClockThatWrapsAroundKeepsStepping) {
    FakeFade fake;
    fake.time = 0xFFFFFFF0u;
    TAlphaFade f;
    f.Target = 255;
    f.Step = 17;
    EXPECT_EQ(fake.Run(f), 15);
    EXPECT_EQ(fake.alphas, Ramp(17, 255));
}

TEST(AlphaFade, AClockThatStandsStillCannotHoldTheFadeForever) {
    std::vector<int> alphas;
    std::uint64_t slept = 0;
    int sleeps = 0;
    TAlphaFade f;
    f.Target = 200;
    f.Step = 13;
    f.IntervalMs = 5;
    f.TimeoutMs = 300;
    const TFadeClock stuck{[] { return 77u; },
                           [&](std::uint32_t ms) {
                               slept += ms;
                               ++sleeps;
                           }};
    RunAlphaFade(f, stuck, [&](int a) { alphas.push_back(a); });
    // The first step comes at once; then the waits add up to the time-out and the target is shown.
    EXPECT_EQ(alphas, (std::vector<int>{13, 200}));
    EXPECT_GT(slept, 300u);
    EXPECT_LE(slept, 300u + 6u);
    EXPECT_EQ(sleeps, 51);
}

TEST(AlphaFade, TheSystemClockRunsARealFade) {
    std::vector<int> alphas;
    TAlphaFade f;
    f.Target = 60;
    f.Step = AlphaFadeStep(60, 15);
    f.IntervalMs = 1;
    RunAlphaFade(f, {}, [&](int a) { alphas.push_back(a); });
    EXPECT_EQ(alphas, Ramp(4, 60));
}

// Another thread that sends to a window of the fading thread gets its answer during the fade, not after it: when
// the steps wait for their interval, and when each step takes longer than the interval (no wait between steps).
TEST(AlphaFade, TheSystemClockAnswersOtherThreadsDuringTheFade) {
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    for (const DWORD stepMs : {0u, 15u}) {
        SCOPED_TRACE(stepMs);
        std::atomic<int> applied{0};
        std::atomic<int> appliedAtAnswer{-1};
        std::atomic<bool> fading{false};
        std::thread sender([&] {
            while (!fading.load())
                Sleep(1);
            Sleep(20);
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
                appliedAtAnswer = applied.load();
        });
        TAlphaFade f;
        f.Target = 255;
        f.Step = 17;  // 15 steps
        f.IntervalMs = 10;
        RunAlphaFade(f, {}, [&](int) {
            fading = true;
            // Busy, as a step that draws is (Wine answers sent messages during a Sleep).
            const DWORD begun = GetTickCount();
            while (GetTickCount() - begun < stepMs) {
            }
            ++applied;
        });
        sender.join();
        EXPECT_EQ(applied.load(), 15);
        EXPECT_GT(appliedAtAnswer.load(), 0);
        EXPECT_LT(appliedAtAnswer.load(), 15);
    }
    DestroyWindow(wnd);
}

}  // namespace

// The system clock of the fades is the seam's, read at every call: a test's seam drives every fade that keeps the
// system clock (forms, borders, menus, hints), and its own clock stays the fade's once the override has gone.
TEST(AlphaFade, TheSystemClockIsTheSeams) {
    FakeFade fake;
    const TFadeClock system = SystemFadeClock();
    TAlphaFade f;
    f.Target = 255;
    f.Step = 51;
    f.IntervalMs = 5;
    {
        const TFadeClock clock = fake.Clock();
        TbsControlSeam s;
        s.Now = clock.Now;
        s.Wait = clock.Sleep;
        TbsSeamOverride seam(s);
        for (const TFadeClock& c : {system, TFadeClock{}}) {
            fake.alphas.clear();
            fake.times.clear();
            fake.sleeps.clear();
            const std::uint32_t start = fake.time;
            RunAlphaFade(f, c, [&](int a) {
                fake.alphas.push_back(a);
                fake.times.push_back(fake.time);
            });
            EXPECT_EQ(fake.alphas, Ramp(51, 255));
            EXPECT_EQ(fake.sleeps, (std::vector<std::uint32_t>(4, 6u)));
            EXPECT_EQ(fake.times.back() - start, 4u * 6u);
        }
    }
    const int readings = fake.readings;
    RunAlphaFade(f, system, [](int) {});
    EXPECT_EQ(fake.readings, readings) << "the fake clock was read after its override had gone";
}
