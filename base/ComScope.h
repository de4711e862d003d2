// COM for the calling thread for as long as a scope needs it. A thread already in an apartment answers S_FALSE
// (balanced like S_OK) or RPC_E_CHANGED_MODE (it stays in its multithreaded apartment, which serves as well).
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

class TComScope {
  public:
    TComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;
    ~TComScope() {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    // Whether the thread has COM now, in either kind of apartment.
    bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT hr_;
};
