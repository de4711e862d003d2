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

  private:
    HRESULT hr_;
};
