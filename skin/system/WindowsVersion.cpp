/*
 * Reads the running system's version through the seam and tests it with predicates that take Major
 * and Minor. A macro builds the no-argument forms, each fetching the version and calling its
 * two-argument namesake.
 */
#include "skin/system/WindowsVersion.h"

#include "skin/system/ControlSeam.h"

void GetWindowsVersion(int& Major, int& Minor) {
    // Zeroed first, so a seam Version that writes nothing yields 0.0, for which every predicate
    // here is false.
    Major = Minor = 0;
    ControlSeam().Version(Major, Minor);
}

bool IsW7(int Major, int Minor) {
    return Major == 6 && Minor == 1;
}
bool IsW8(int Major, int Minor) {
    return (Major == 6 && Minor == 2) || Major > 6;
}
bool IsVistaOS(int Major, int) {
    return Major > 5;
}
bool IsWXP(int Major, int Minor) {
    return Major == 5 && Minor == 1;
}
bool CheckWXP(int Major, int Minor) {
    return Major > 5 || (Major == 5 && Minor == 1);
}
bool CheckW2KWXP(int Major, int Minor) {
    // 5.0, 5.1 and 5.2 pass, 5.3 and 4.x fail, and any major above 5 passes.
    return Major > 5 || (Major == 5 && Minor >= 0 && Minor <= 2);
}

#define TRELM_VERSION_PREDICATE(name)    \
    bool name() {                        \
        int major = 0, minor = 0;        \
        GetWindowsVersion(major, minor); \
        return name(major, minor);       \
    }
TRELM_VERSION_PREDICATE(IsW7)
TRELM_VERSION_PREDICATE(IsW8)
TRELM_VERSION_PREDICATE(IsVistaOS)
TRELM_VERSION_PREDICATE(IsWXP)
TRELM_VERSION_PREDICATE(CheckWXP)
TRELM_VERSION_PREDICATE(CheckW2KWXP)
#undef TRELM_VERSION_PREDICATE
