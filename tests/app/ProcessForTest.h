// The notifier started from outside in a program folder of the running test's own, named after the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NotifierDriver.h"

namespace trelm_test {

inline std::unique_ptr<TNotifierProcess> ProcessForThisTest(const std::wstring& prefix = std::wstring()) {
    std::wstring name = prefix;
    for (const char* p = ::testing::UnitTest::GetInstance()->current_test_info()->name(); *p; ++p)
        name += static_cast<wchar_t>(*p);
    return std::make_unique<TNotifierProcess>(name);
}

}  // namespace trelm_test
