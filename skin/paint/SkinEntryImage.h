// A skin control entry's picture part composed at any size from its nine parts (corners kept, edges and middle
// stretched or tiled as the entry says): the menu bar's tool-bar entries and the images menu's highlighted cell draw
// the same way. Index: ComposeEntryNinePart.
#pragma once

#include "classlib/Graphics.h"
#include "skin/core/SkinControlRecords.h"

// Src (the entry's own rectangle or one of its state rectangles, all of the same size) of Pic into B at B's size.
void ComposeEntryNinePart(const TbsDataSkinCustomControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B);
