// A message sent to a control's window once it has one: the controls' setters and getters work before the window
// exists, and then there is nothing to send to (the answer is 0).
#pragma once

#include <windows.h>

#include "classlib/Controls.h"

inline LRESULT SendTo(TWinControl* c, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return c->HandleAllocated() ? SendMessageW(c->Handle(), msg, w, l) : 0;
}
