// Counts the questions a window of the test's GUI thread answers while a condition holds: another thread sends it a
// message as soon as the previous one was answered, and the window counts the answers given while the condition
// (checked on the GUI thread) holds. A window that answers other threads while a long piece of work runs shows that
// the work leaves the GUI thread free. No time is measured (TAnswerProbe of the shared test support times answers).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

class TAnsweredWhileProbe {
  public:
    // While: checked on the GUI thread at each question (e.g. "a listing is under way").
    explicit TAnsweredWhileProbe(std::function<bool()> While) : while_(std::move(While)) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TAnsweredWhileProbe::Proc;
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
    ~TAnsweredWhileProbe() {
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
    TAnsweredWhileProbe(const TAnsweredWhileProbe&) = delete;
    TAnsweredWhileProbe& operator=(const TAnsweredWhileProbe&) = delete;

    // Questions answered while the condition held.
    int AnsweredWhile() const { return answeredWhile_; }
    int Answered() const { return answered_; }

  private:
    static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
        if (Msg == WM_APP)
            if (auto* self = reinterpret_cast<TAnsweredWhileProbe*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA))) {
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
