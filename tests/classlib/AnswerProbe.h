// A question asked of the test's GUI thread from another thread, again and again: a thread sends a message to a
// window of the GUI thread as soon as the previous one was answered, and the window counts the questions it answers
// while a condition (checked on the GUI thread) holds. A window that answers other threads while a long piece of work
// runs shows that the work leaves the GUI thread free. No time is measured.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

class TAnswerProbe {
  public:
    // While: checked on the GUI thread at each question (e.g. "a listing is under way").
    explicit TAnswerProbe(std::function<bool()> While) : while_(std::move(While)) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TAnswerProbe::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrelmAnswerProbe";
        RegisterClassW(&wc);  // once per process; a second registration fails harmlessly
        window_ =
            CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        thread_ = std::thread([this] {
            while (!stop_) {
                DWORD_PTR result = 0;
                SendMessageTimeoutW(window_, WM_APP, 0, 0, SMTO_NORMAL, 30000, &result);
            }
            ended_ = true;
        });
    }
    ~TAnswerProbe() {
        stop_ = true;
        // The thread may wait for an answer: the GUI thread answers until it has ended.
        while (!ended_) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        thread_.join();
        DestroyWindow(window_);
    }
    TAnswerProbe(const TAnswerProbe&) = delete;
    TAnswerProbe& operator=(const TAnswerProbe&) = delete;

    // Questions answered while the condition held.
    int AnsweredWhile() const { return answeredWhile_; }
    int Answered() const { return answered_; }

  private:
    static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
        if (Msg == WM_APP)
            if (auto* self = reinterpret_cast<TAnswerProbe*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA))) {
                ++self->answered_;
                if (self->while_())
                    ++self->answeredWhile_;
                return 0;
            }
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    }

    std::function<bool()> while_;
    HWND window_ = nullptr;
    int answered_ = 0, answeredWhile_ = 0;  // GUI thread
    std::atomic<bool> stop_{false}, ended_{false};
    std::thread thread_;
};
