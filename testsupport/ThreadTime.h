// The calling thread's processor time. A test that bounds how much work something takes measures this, not the
// clock: beside busy neighbours a test without a display runs at a low priority and gets a small part of the clock.
// Test code only.
#pragma once

#include <windows.h>

namespace trelm_test {

// Kernel plus user time of the calling thread so far, in milliseconds.
inline ULONGLONG ThreadCpuMs() {
    FILETIME create, exit, kernel, user;
    GetThreadTimes(GetCurrentThread(), &create, &exit, &kernel, &user);
    return ((ULONGLONG(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
            (ULONGLONG(user.dwHighDateTime) << 32 | user.dwLowDateTime)) /
           10000;
}

}  // namespace trelm_test
