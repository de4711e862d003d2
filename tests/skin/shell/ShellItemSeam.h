// The shell's item maker for thumbnails, swapped for a test's and given back when the guard goes (an assertion that
// ends the test early included).
#pragma once

#include "skin/shell/ShellFolder.h"

class TShellItemSeam {
  public:
    explicit TShellItemSeam(TSHCreateItemFromIDList Maker) : FSaved(ShellCreateItemFromIDList) {
        ShellCreateItemFromIDList = Maker;
    }
    ~TShellItemSeam() { ShellCreateItemFromIDList = FSaved; }
    TShellItemSeam(const TShellItemSeam&) = delete;
    TShellItemSeam& operator=(const TShellItemSeam&) = delete;

  private:
    TSHCreateItemFromIDList FSaved;
};
