/*
 * Splits a TDateTime into its year, month and day through DecodeDate, and gives leap years and
 * month lengths for the calendar controls.
 */
#include "skin/boxes/CalendarDates.h"

namespace {
void Decode(TDateTime D, int& y, int& m, int& d) {
    // The parts start at zero before DecodeDate fills them.
    y = m = d = 0;
    DecodeDate(D, y, m, d);
}
}  // namespace

int DayOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return d;
}
int MonthOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return m;
}
int YearOfDate(TDateTime D) {
    int y, m, d;
    Decode(D, y, m, d);
    return y;
}

bool IsLeap(int Year) {
    // Gregorian rule: 1900 is not leap, and 2000 and 2024 are.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int MonthDayCount(int Year, int Month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    // February gains its 29th day only in a leap year, so (2024, 2) gives 29 and (2023, 2) gives
    // 28.
    return kDays[Month - 1] + (Month == 2 && IsLeap(Year) ? 1 : 0);
}
