// The date helpers of the calendar controls: the parts of a date, leap years, month lengths.
#include "skin/boxes/CalendarDates.h"

#include <gtest/gtest.h>

TEST(SkinDates, PartsLeapYearsAndMonthLengths) {
    const TDateTime d = EncodeDate(2024, 2, 29);
    EXPECT_EQ(DayOfDate(d), 29);
    EXPECT_EQ(MonthOfDate(d), 2);
    EXPECT_EQ(YearOfDate(d), 2024);
    EXPECT_TRUE(IsLeap(2000));
    EXPECT_FALSE(IsLeap(1900));
    EXPECT_TRUE(IsLeap(2024));
    EXPECT_EQ(MonthDayCount(2024, 2), 29);
    EXPECT_EQ(MonthDayCount(2023, 2), 28);
    EXPECT_EQ(MonthDayCount(2023, 4), 30);
    EXPECT_EQ(MonthDayCount(2023, 12), 31);
    EXPECT_EQ(MonthDayCount(2023, 13), 0);
}
