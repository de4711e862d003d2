// A message-only window that runs a handler for each message posted to it, and for its timer: the clicks that reach
// a handler while another one's wait dispatches messages. Test code only.
#pragma once

#include <windows.h>

#include <functional>

namespace trelm_test {

class TPostedSink {
  public:
    TPostedSink() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrelmTestPostedSink";
        RegisterClassW(&wc);
        wnd_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TPostedSink() { DestroyWindow(wnd_); }
    TPostedSink(const TPostedSink&) = delete;
    TPostedSink& operator=(const TPostedSink&) = delete;

    void Post(int times) {
        for (int i = 0; i < times; ++i)
            PostMessageW(wnd_, WM_APP, 0, 0);
    }
    void StartTimer(unsigned ms) { SetTimer(wnd_, 1, ms, nullptr); }

    std::function<void()> OnPosted;
    std::function<void()> OnTimer;

  private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TPostedSink*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (self && msg == WM_APP && self->OnPosted)
            self->OnPosted();
        else if (self && msg == WM_TIMER && self->OnTimer)
            self->OnTimer();
        return DefWindowProcW(wnd, msg, wp, lp);
    }
    HWND wnd_ = nullptr;
};

}  // namespace trelm_test
