// Reading the screen back: the pixels under a screen rectangle, for the tests and the developer tools that compare
// or save what windows show. Index: GrabScreen, SettledScreen. Plain Win32; a grab sees every process's windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The pixels of the screen rectangle r as opaque 0xAARRGGBB values, rows top down; empty when r is empty or the
// system refuses the bitmap.
std::vector<std::uint32_t> GrabScreen(const RECT& r);

// The pixels of r once two grabs pauseMs apart agree: painting, a fade or a morph has settled. pause(ms) lets the
// time pass, handling the caller's messages; the last grab when the two do not agree within tries pauses.
template <class Pause>
std::vector<std::uint32_t> SettledScreen(const RECT& r, DWORD pauseMs, int tries, Pause pause) {
    std::vector<std::uint32_t> px = GrabScreen(r), before;
    for (int i = 0; i < tries && px != before; ++i) {
        before = px;
        pause(pauseMs);
        px = GrabScreen(r);
    }
    return px;
}
