// What the in-process main-window tests read off the screen: the ink of a text on its background, and a capture of
// a screen rectangle as a PNG in the folder TRELM_SHOTS names (for a look by eye). Test code only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "classlib/ScreenGrab.h"
#include "classlib/WicCodec.h"
#include "tests/classlib/ContrastRatio.h"

// Pixels of px that stand out from the commonest colour at 3:1 or more: the ink of a text on its background.
inline int InkPixels(const std::vector<std::uint32_t>& px) {
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : px)
        ++counts[p & 0xFFFFFF];
    std::uint32_t back = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            back = colour;
            most = n;
        }
    int ink = 0;
    for (std::uint32_t p : px)
        if (ContrastRatio(p, back) >= 3.0)
            ++ink;
    return ink;
}

// The screen rectangle r as name.png in the folder TRELM_SHOTS names; nothing when it is not set.
inline void SaveShot(const std::string& name, const RECT& r) {
    const char* dir = std::getenv("TRELM_SHOTS");
    if (!dir || !*dir)
        return;
    const std::vector<std::uint32_t> px = GrabScreen(r);
    std::ofstream(std::string(dir) + "\\" + name + ".png", std::ios::binary)
        << EncodePng(px.data(), r.right - r.left, r.bottom - r.top);
}
