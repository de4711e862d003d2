// The seam's override: what a test sets replaces the seam in force, what it leaves empty stays, overrides nest, and
// the whole seam comes back when an override goes.
#include "skin/system/ControlSeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

TEST(ControlSeam, AnOverrideReplacesWhatItSetsKeepsTheRestAndPutsAllBack) {
    int systemMajor = -1, systemMinor = -1;
    SystemControlSeam().Version(systemMajor, systemMinor);
    const auto version = [] {
        int major = -1, minor = -1;
        ControlSeam().Version(major, minor);
        return std::pair{major, minor};
    };
    {
        TbsControlSeam outer;
        outer.Now = [] { return 42u; };
        outer.IsNT = [] { return false; };
        TbsSeamOverride a(outer);
        EXPECT_EQ(ControlSeam().Now(), 42u);
        EXPECT_FALSE(ControlSeam().IsNT());
        EXPECT_EQ(version(), std::pair(systemMajor, systemMinor));
        {
            TbsControlSeam inner;
            inner.Version = [](int& Major, int& Minor) {
                Major = 5;
                Minor = 1;
            };
            TbsSeamOverride b(inner);
            EXPECT_EQ(version(), std::pair(5, 1));
            EXPECT_EQ(ControlSeam().Now(), 42u);
            EXPECT_FALSE(ControlSeam().IsNT());
        }
        EXPECT_EQ(version(), std::pair(systemMajor, systemMinor));
        EXPECT_EQ(ControlSeam().Now(), 42u);
    }
    EXPECT_TRUE(ControlSeam().IsNT());
    EXPECT_EQ(version(), std::pair(systemMajor, systemMinor));
    // The system's tick count again.
    const DWORD before = ::GetTickCount();
    EXPECT_LE(ControlSeam().Now() - before, 1000u);
}
