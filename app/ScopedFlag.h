// A flag that is set for as long as a scope runs and cleared however the scope is left (return, exception): marks
// a handler whose waits dispatch messages, so that what they dispatch can tell it is inside it.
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
