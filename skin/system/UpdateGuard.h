// A flag set for the life of a scope and restored after it (update guards: a control that is busy changing itself
// tells its own handlers so).
#pragma once

class TbsUpdateGuard {
  public:
    explicit TbsUpdateGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TbsUpdateGuard() { FFlag = FOld; }
    TbsUpdateGuard(const TbsUpdateGuard&) = delete;
    TbsUpdateGuard& operator=(const TbsUpdateGuard&) = delete;

  private:
    bool& FFlag;
    bool FOld;
};
