// Reminders on an injected clock: days left, the warning and the alarm at the right ticks, past-today firing,
// dated reminders written to the fired list and deleted with a save.
#include <gtest/gtest.h>

#include <cmath>

#include "NotifyFakes.h"
#include "app/Reminders.h"

namespace {

const TDateTime kMonday = EncodeDate(2026, 3, 2);
const double kHour = 1.0 / 24;

// Builds a TDateTime from a day and a time of day; EncodeTime yields a fraction of a day that is
// added to the day's whole number.
TDateTime At(TDateTime day, int h, int m, int s) {
    return day + EncodeTime(h, m, s, 0);
}

// Marks each listed weekday in DnNedel, where 1 is Monday and 7 is Sunday, as the Weekday test
// pins; an empty list sets no day. The returned reference stays valid as more events are pushed,
// because each event lives behind its own unique_ptr.
AListSob& AddWeekly(TNotifyWorld& world, const std::wstring& name, int h, int m, std::initializer_list<int> days) {
    auto event = std::make_unique<AListSob>();
    event->Name = name;
    event->Time = EncodeTime(h, m, 0, 0);
    for (int d : days)
        event->DnNedel[static_cast<size_t>(d)] = true;
    world.lists.Events.push_back(std::move(event));
    return *world.lists.Events.back();
}

// Date keeps only the whole-day part of the TDateTime; a weekly reminder leaves it unset.
AListSob& AddDated(TNotifyWorld& world, const std::wstring& name, TDateTime day, int h, int m) {
    auto event = std::make_unique<AListSob>();
    event->Name = name;
    event->Date = static_cast<int32_t>(day);
    event->Time = EncodeTime(h, m, 0, 0);
    world.lists.Events.push_back(std::move(event));
    return *world.lists.Events.back();
}

// Runs the one-second tick from `from` to `to` and returns the seconds (from midnight of `from`'s day) at which
// a reminder fired.
std::vector<int> RunTicks(TNotifyWorld& world, TDateTime from, TDateTime to) {
    std::vector<int> fired;
    const TDateTime day = std::floor(from);
    // Both ends round to whole seconds from midnight. For example, 08:50 gives 31800 and 09:10
    // gives 33000, so the loop runs 1201 ticks, both ends included.
    const int first = static_cast<int>(std::lround((from - day) * 86400));
    const int last = static_cast<int>(std::lround((to - day) * 86400));
    for (int s = first; s <= last; ++s) {
        const size_t before = world.lists.FiredEvents.size();
        // Each tick's time is computed afresh from the day rather than summed second by second, so
        // no rounding error builds up over a long run.
        ReminderTick(world.context, day + s / 86400.0);
        // Every event appended to FiredEvents during this tick is recorded, so two reminders
        // firing in the same second give two equal entries.
        for (size_t i = before; i < world.lists.FiredEvents.size(); ++i)
            fired.push_back(s);
    }
    return fired;
}

int Sec(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

TEST(Reminders, Weekday) {
    EXPECT_EQ(TodayWeekday(kMonday), 1);
    // kMonday + 6.5 is Sunday noon, which counts as 7, not 0.
    EXPECT_EQ(TodayWeekday(kMonday + 6.5), 7);
}

TEST(Reminders, DaysLeft) {
    TNotifyWorld world;
    const AListSob& monday9 = AddWeekly(world, L"m", 9, 0, {1});
    const AListSob& wednesday9 = AddWeekly(world, L"w", 9, 0, {3});
    const AListSob& none = AddWeekly(world, L"n", 9, 0, {});
    const AListSob& dated = AddDated(world, L"d", kMonday, 14, 30);
    struct Case {
        const AListSob* event;
        TDateTime now;
        double expected;
    };
    // Monday 9:00 seen at Monday 10:00 is next week's, so 7 days less one hour remain. A dated
    // reminder a day past its time gives -1, and one with no weekday gives 0.
    const Case cases[] = {
        {&monday9, At(kMonday, 8, 0, 0), kHour},          {&monday9, At(kMonday, 10, 0, 0), 7 - kHour},
        {&monday9, At(kMonday + 6, 10, 0, 0), 1 - kHour},  // Sunday wraps to Monday
        {&wednesday9, At(kMonday, 10, 0, 0), 2 - kHour},  {&none, At(kMonday, 10, 0, 0), 0},
        {&dated, At(kMonday, 14, 0, 0), 0.5 * kHour},     {&dated, At(kMonday + 1, 14, 30, 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EventDaysLeft(*c.event, c.now), c.expected, 1e-9) << c.event->Name << " " << c.now;
}

TEST(Reminders, MondayWarningThenAlarm) {
    TNotifyWorld world;
    // The warning lead is in minutes, so 5 puts the warning at 08:55 before the 09:00 alarm.
    world.settings.ZaSkolkPredupr = 5;
    // Thursday is also set but lies outside the Monday window, so it adds no firing.
    AddWeekly(world, L"Planning", 9, 0, {1, 4});
    const std::vector<int> fired = RunTicks(world, At(kMonday, 8, 50, 0), At(kMonday, 9, 10, 0));
    ASSERT_EQ(fired.size(), 2u);
    // The first tick past 08:55:00 and past 09:00:00 (the boundary second itself lies on the edge of a double).
    EXPECT_GE(fired[0], Sec(8, 55, 0));
    EXPECT_LE(fired[0], Sec(8, 55, 1));
    EXPECT_GE(fired[1], Sec(9, 0, 0));
    EXPECT_LE(fired[1], Sec(9, 0, 1));

    const std::wstring when =
        HtmlCenter(HtmlBold(L"Сегодня понедельник 09:00:00")) + L"<br><br>" + HtmlCenter(HtmlBold(L"Planning"));
    ASSERT_EQ(world.host.alerts.size(), 2u);
    EXPECT_EQ(world.host.alerts[0], HtmlCenter(HtmlBold(L"ПРЕДУПРЕЖДЕНИЕ")) + L"<br>" + when);
    EXPECT_EQ(world.host.alerts[1], when);
    // Both the warning and the alarm are popups of kind 2.
    EXPECT_EQ(world.lists.PopupKinds, (std::vector<uint8_t>{2, 2}));
    EXPECT_EQ(world.lists.FiredEvents[0]->Name, L"ПРЕДУПРЕЖДЕНИЕ - Planning");
    EXPECT_EQ(world.lists.FiredEvents[1]->Name, L"Planning");
    // A tolerance of 1.5 seconds allows for the alarm landing on the tick one second after 09:00.
    EXPECT_NEAR(world.lists.FiredEvents[1]->DT, At(kMonday, 9, 0, 0), 1.5 / 86400);
    EXPECT_TRUE(world.run.Trevoga);
    EXPECT_EQ(world.host.hint, L"Planning");
    EXPECT_TRUE(world.host.blink);
    EXPECT_EQ(world.host.reminderSounds, 2);
    EXPECT_EQ(world.host.formHeightRows, 2);
    EXPECT_EQ(world.host.saves, 0);  // weekly reminders stay
}

TEST(Reminders, FiringConditions) {
    struct Case {
        const char* what;
        int warnMinutes;
        bool pokSegodSob;
        int fromH, fromM, toH, toM;
        size_t firings;
    };
    // A 10-minute warning that starts at 08:55 is already inside its lead time, yet it still fires
    // once before the alarm, giving 2. Past-today announcing fires at the very first tick, 10:00.
    const Case cases[] = {
        {"no warnings with 0 minutes", 0, false, 8, 50, 9, 10, 1},
        {"past today, announced at start", 5, true, 10, 0, 10, 1, 1},
        {"past today, not announced", 5, false, 10, 0, 10, 1, 0},
        {"a warning of 10 minutes", 10, false, 8, 40, 9, 10, 2},
        {"a warning longer than the time left at start", 10, false, 8, 55, 9, 10, 2},
    };
    for (const Case& c : cases) {
        TNotifyWorld world;
        world.settings.ZaSkolkPredupr = c.warnMinutes;
        world.settings.PokSegodSob = c.pokSegodSob;
        AddWeekly(world, L"Planning", 9, 0, {1});
        const std::vector<int> fired = RunTicks(world, At(kMonday, c.fromH, c.fromM, 0), At(kMonday, c.toH, c.toM, 0));
        EXPECT_EQ(fired.size(), c.firings) << c.what;
        if (c.pokSegodSob && !fired.empty()) {
            EXPECT_EQ(fired[0], Sec(c.fromH, c.fromM, 0)) << c.what;
        }
    }
}

TEST(Reminders, NoWeekdayNeverFires) {
    TNotifyWorld world;
    world.settings.PokSegodSob = true;
    AListSob& event = AddWeekly(world, L"Never", 9, 0, {});
    EXPECT_TRUE(RunTicks(world, At(kMonday, 8, 50, 0), At(kMonday, 9, 10, 0)).empty());
    // With no weekday set, Ostal stays 0.
    EXPECT_EQ(event.Ostal, 0);
}

TEST(Reminders, DatedReminderFiresAndIsDeleted) {
    TNotifyWorld world;
    world.settings.ZaSkolkPredupr = 0;
    AddWeekly(world, L"Weekly", 16, 0, {1});
    AddDated(world, L"Call the bank", kMonday, 14, 30);
    AddDated(world, L"Second call", kMonday, 14, 30);
    AddDated(world, L"Tomorrow", kMonday + 1, 14, 30);
    // The 14:29–14:32 window excludes both the 16:00 weekly reminder and tomorrow's, so only the
    // two reminders dated today fire.
    const std::vector<int> fired = RunTicks(world, At(kMonday, 14, 29, 0), At(kMonday, 14, 32, 0));
    // Both dated reminders fire in the first minute after 14:30, the deletion of one skipping nothing.
    ASSERT_EQ(fired.size(), 2u);
    for (int s : fired) {
        EXPECT_GE(s, Sec(14, 30, 0));
        EXPECT_LT(s, Sec(14, 31, 0));
    }
    EXPECT_EQ(world.host.alerts[0],
              HtmlCenter(HtmlBold(L"02.03.2026 14:30:00")) + L"<br><br>" + HtmlCenter(HtmlBold(L"Call the bank")));
    EXPECT_EQ(world.lists.FiredEvents[1]->Name, L"Second call");
    // Both fired dated reminders are removed and the rest keep their order.
    ASSERT_EQ(world.lists.Events.size(), 2u);
    EXPECT_EQ(world.lists.Events[0]->Name, L"Weekly");
    EXPECT_EQ(world.lists.Events[1]->Name, L"Tomorrow");
    // One save for each deleted reminder.
    EXPECT_EQ(world.host.saves, 2);
}

// A name is shown as typed: angle brackets in it open no tag that would swallow the rest of it.
TEST(Reminders, PopupShowsTheNameAsTyped) {
    TNotifyWorld world;
    world.settings.ZaSkolkPredupr = 0;
    AddDated(world, L"Отчёт <b>срочно</b> <i", kMonday, 14, 30);
    // Two ticks, 14:30:00 and 14:30:01, enough for a single firing.
    RunTicks(world, At(kMonday, 14, 30, 0), At(kMonday, 14, 30, 1));
    ASSERT_EQ(world.host.alerts.size(), 1u);
    EXPECT_EQ(world.host.alerts[0], HtmlCenter(HtmlBold(L"02.03.2026 14:30:00")) + L"<br><br>" +
                                        HtmlCenter(HtmlBold(L"Отчёт &lt;b&gt;срочно&lt;/b&gt; &lt;i")));
    EXPECT_EQ(world.lists.FiredEvents[0]->Name, L"Отчёт <b>срочно</b> <i");
}

TEST(Reminders, DatedReminderKeptFiresOnce) {
    TNotifyWorld world;
    // With UdalProshSob off, the fired reminder stays in the list across eleven minutes of ticks
    // yet fires only once, and nothing is saved.
    world.settings.UdalProshSob = false;
    world.settings.ZaSkolkPredupr = 0;
    AddDated(world, L"Call", kMonday, 14, 30);
    EXPECT_EQ(RunTicks(world, At(kMonday, 14, 29, 0), At(kMonday, 14, 40, 0)).size(), 1u);
    EXPECT_EQ(world.lists.Events.size(), 1u);
    EXPECT_EQ(world.host.saves, 0);
}

}  // namespace
