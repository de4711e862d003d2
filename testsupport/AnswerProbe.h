// How long a window takes to answer: another thread asks it SendMessageTimeout(WM_NULL) again and again and keeps
// every answer time. The window may belong to another process, or to the thread that made the probe: that thread
// answers the probe's last question while it stops it. Test and tool code only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace trelm_test {

// A window that keeps a user waiting this long looks frozen: the bound of a window's longest answer in the tests.
inline constexpr ULONGLONG kFreezeMs = 1000;

// Answers the messages other threads send to this thread's windows (sent ones only; posted ones stay queued), or
// waits up to ms for one to come.
inline void AnswerSentMessages(DWORD ms) {
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_SENDMESSAGE);
}

class TAnswerProbe {
  public:
    // Asks every pauseMs; a question not answered within timeoutMs counts as a failure.
    TAnswerProbe(HWND wnd, DWORD pauseMs, DWORD timeoutMs)
        : wnd_(wnd), pauseMs_(pauseMs), timeoutMs_(timeoutMs), thread_([this] { Run(); }) {}
    ~TAnswerProbe() { Stop(); }
    TAnswerProbe(const TAnswerProbe&) = delete;
    TAnswerProbe& operator=(const TAnswerProbe&) = delete;

    // Ends the questions. When the window belongs to the calling thread, a question may be waiting for that very
    // thread: it is answered here (sent messages only; posted ones stay queued), or the join would wait out the
    // question's whole time-out and record a freeze the window never had.
    void Stop() {
        stop_ = true;
        if (!thread_.joinable())
            return;
        if (GetWindowThreadProcessId(wnd_, nullptr) == GetCurrentThreadId()) {
            while (!ended_)
                AnswerSentMessages(5);
        }
        thread_.join();
    }
    ULONGLONG LongestMs() const { return longest_; }
    // When the question that waited longest was asked (GetTickCount64).
    ULONGLONG LongestAt() const { return longestAt_; }
    int Failures() const { return failures_; }
    int Asked() const { return asked_; }
    // The answer time that 99% of the questions did not exceed.
    ULONGLONG Percentile99() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (times_.empty())
            return 0;
        std::vector<ULONGLONG> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() * 99 / 100];
    }

  private:
    void Run() {
        while (!stop_) {
            const ULONGLONG start = GetTickCount64();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(wnd_, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs_, &result))
                ++failures_;
            const ULONGLONG took = GetTickCount64() - start;
            if (took > longest_) {
                longest_ = took;
                longestAt_ = start;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                times_.push_back(took);
            }
            ++asked_;
            Sleep(pauseMs_);
        }
        ended_ = true;
    }

    HWND wnd_;
    DWORD pauseMs_, timeoutMs_;
    std::atomic<bool> stop_{false}, ended_{false};
    std::atomic<ULONGLONG> longest_{0};
    std::atomic<ULONGLONG> longestAt_{0};
    std::atomic<int> failures_{0};
    std::atomic<int> asked_{0};
    std::mutex mutex_;
    std::vector<ULONGLONG> times_;
    std::thread thread_;  // last: starts once everything above is set
};

}  // namespace trelm_test
