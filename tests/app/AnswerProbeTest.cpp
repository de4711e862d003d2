// The tests' answer probe on a window of the thread that stops it: the question a stop cuts short is answered by
// that thread, so no stop records a freeze the window never had.
#include <gtest/gtest.h>

#include <windows.h>

#include "testsupport/AnswerProbe.h"

TEST(AnswerProbe, StoppingFromTheWindowsOwnThreadRecordsNoFreeze) {
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    // Asked without a pause, the probe has a question waiting for this thread at most stops.
    for (int stop = 0; stop < 300; ++stop) {
        trelm_test::TAnswerProbe probe(wnd, 0, 3000);
        while (probe.Asked() == 0)
            trelm_test::AnswerSentMessages(5);
        probe.Stop();
        ASSERT_LT(probe.LongestMs(), trelm_test::kFreezeMs) << "stop " << stop;
        ASSERT_EQ(probe.Failures(), 0) << "stop " << stop;
    }
    DestroyWindow(wnd);
}
