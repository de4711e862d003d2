// The GUI thread's wait that keeps the window working (a check round's waits, the pauses of the tray's restore and of
// the exit): it sleeps in MsgWaitForMultipleObjectsEx on the message queue (and on an optional handle) and dispatches
// what arrives.
#pragma once

#include <windows.h>

#include <atomic>

// Waits up to ms, dispatching the thread's messages. Ends early when `wake` (may be null) is signalled or, when
// `untilClear` is given, as soon as that flag is clear (looked at after every wake-up and at least every
// pollMs). Returns false when WM_QUIT arrived: it is posted again so that the message loop still ends.
bool WaitPumping(unsigned ms, HANDLE wake, const std::atomic<bool>* untilClear, unsigned pollMs = 50);

// A wait inside which no input, timer or posted message may be handled (the stop of a check) is the class library's
// WaitAnsweringSent instead: it answers only what other threads and programs send.
