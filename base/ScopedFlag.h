// A flag that is set for as long as a scope runs and cleared however the scope is left (return, exception): marks
// a handler whose waits or calls can come back into it, so that what comes back can tell. Pure code: no windows.h.
#pragma once

class TScopedFlag {
  public:
    explicit TScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~TScopedFlag() { flag_ = false; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

  private:
    bool& flag_;
};
