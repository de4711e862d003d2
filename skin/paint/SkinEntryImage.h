// A skin control entry's picture part composed at any size from its nine parts (corners kept, edges and middle
// stretched or tiled as the entry says): the menu bar's tool-bar entries, the images menu's highlighted cell and the
// buttons of the MDI tab bar and the page control draw the same way. Also the nine-part descriptions the records carry:
// a control entry's, resized, and a popup window's. Index: EntryParts, EntryNinePart, PopupWindowNinePart,
// ComposeEntryNinePart.
#pragma once

#include "classlib/Graphics.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinObjects.h"
#include "skin/paint/NinePart.h"

// The entry's corner points and client rectangle, as they lie in its rectangle.
TNinePart EntryParts(const TbsDataSkinCustomControl& E);
// The entry's picture into a target XO wider and YO higher than the rectangle its parts were cut for.
TNinePartImage EntryNinePart(const TbsDataSkinCustomControl& E, int XO, int YO);
// A popup window's picture (its client: the items rectangle) into a window whose parts lie at New.
TNinePartImage PopupWindowNinePart(const TbsDataSkinPopupWindow& P, const TNinePart& New, bool DrawClient);

// Src (the entry's own rectangle or one of its state rectangles, all of the same size) of Pic into B at B's size.
void ComposeEntryNinePart(const TbsDataSkinCustomControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B);
