// A date as "y-m-d" text for the calendar and date edit tests, "none" for the empty date (0).
#pragma once

#include <string>

#include "classlib/SysUtils.h"

namespace boxtest {

inline std::wstring Ymd(TDateTime d) {
    if (d == 0)
        return L"none";
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return std::to_wstring(y) + L"-" + std::to_wstring(m) + L"-" + std::to_wstring(day);
}

}  // namespace boxtest
