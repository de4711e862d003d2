// Freed DIB sections kept for the next bitmap of the same size. Painting makes and frees window-sized bitmaps all the
// time (a frame, a background, a page); the memory of a new DIB section is fresh pages, and touching them costs a
// page fault each (on the machines we test on, a 1.4 MB bitmap took 4 ms to fill the first time and 0.1 ms after).
// The pool keeps a few of the larger ones, bounded in count and bytes; handles in it count as freed for the live
// handle counts of base/Handles.h. Any thread.
#pragma once

#include <windows.h>

struct TDibSection {
    HBITMAP Bitmap = nullptr;  // not counted: the caller wraps it (TGdiBitmap)
    void* Bits = nullptr;
    bool Reused = false;  // the pixels are a previous bitmap's, not zero
};

// A 32-bit or 24-bit DIB section of width x height (topDown: rows from the top), from the pool or new; an empty
// result when the system has none to give.
TDibSection TakeDibSection(int width, int height, int bpp, bool topDown);

// Hands a DIB section that TakeDibSection gave back (uncounted, selected into no DC). What the pool does not keep
// is deleted.
void GiveDibSection(HBITMAP bitmap, void* bits, int width, int height, int bpp, bool topDown);

// Deletes what the pool holds (tests).
void EmptyDibPool();
