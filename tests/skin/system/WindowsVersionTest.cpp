// The Windows version predicates: as a table of versions, and for the running system through the seam's version.
#include "skin/system/WindowsVersion.h"

#include <gtest/gtest.h>

#include "skin/system/ControlSeam.h"

TEST(SkinSystem, VersionPredicatesAsATable) {
    struct Case {
        int major, minor;
        bool w7, w8, vista, xp, checkXp, w2k;
    } cases[] = {
        {4, 0, false, false, false, false, false, false}, {5, 0, false, false, false, false, false, true},
        {5, 1, false, false, false, true, true, true},    {5, 2, false, false, false, false, false, true},
        {6, 0, false, false, true, false, true, true},    {6, 1, true, false, true, false, true, true},
        {6, 2, false, true, true, false, true, true},     {6, 3, false, false, true, false, true, true},
        {10, 0, false, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        EXPECT_EQ(IsW7(c.major, c.minor), c.w7);
        EXPECT_EQ(IsW8(c.major, c.minor), c.w8);
        EXPECT_EQ(IsVistaOS(c.major, c.minor), c.vista);
        EXPECT_EQ(IsWXP(c.major, c.minor), c.xp);
        EXPECT_EQ(CheckWXP(c.major, c.minor), c.checkXp);
        EXPECT_EQ(CheckW2KWXP(c.major, c.minor), c.w2k);
    }
}

// The running system's predicates read the seam's version, so that a test can stand in another system (and the
// engine's version checks have one route).
TEST(SkinSystem, RunningSystemPredicatesTestTheSeamsVersion) {
    struct Case {
        int major, minor;
        bool w7, w8, vista, xp, checkXp, w2k;
    } cases[] = {
        {4, 0, false, false, false, false, false, false},
        {5, 1, false, false, false, true, true, true},
        {6, 1, true, false, true, false, true, true},
        {6, 2, false, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        TbsControlSeam s;
        s.Version = [c](int& Major, int& Minor) {
            Major = c.major;
            Minor = c.minor;
        };
        TbsSeamOverride seam(s);
        int major = -1, minor = -1;
        GetWindowsVersion(major, minor);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(IsW7(), c.w7);
        EXPECT_EQ(IsW8(), c.w8);
        EXPECT_EQ(IsVistaOS(), c.vista);
        EXPECT_EQ(IsWXP(), c.xp);
        EXPECT_EQ(CheckWXP(), c.checkXp);
        EXPECT_EQ(CheckW2KWXP(), c.w2k);
    }
    // The system's version again once the override has gone.
    int systemMajor = -1, systemMinor = -1;
    SystemControlSeam().Version(systemMajor, systemMinor);
    int major = -1, minor = -1;
    GetWindowsVersion(major, minor);
    EXPECT_EQ(major, systemMajor);
    EXPECT_EQ(minor, systemMinor);
}
