// The date helpers of the calendar controls: the parts of a date (a day count since 30 December 1899), leap years and
// the length of a month. Pure code: no windows.h.
#pragma once

#include "classlib/SysUtils.h"

int DayOfDate(TDateTime D);
int MonthOfDate(TDateTime D);
int YearOfDate(TDateTime D);
bool IsLeap(int Year);
// 0 for a month outside 1..12.
int MonthDayCount(int Year, int Month);
