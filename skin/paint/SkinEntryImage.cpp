/*
 * Builds nine-part descriptions from control-entry and popup-window records, and composes an
 * entry's picture at the size of the bitmap it draws into.
 */
#include "skin/paint/SkinEntryImage.h"

#include "skin/paint/SkinImages.h"

TNinePart EntryParts(const TbsDataSkinCustomControl& E) {
    return {E.LTPoint, E.RTPoint, E.LBPoint, E.RBPoint, E.ClRect};
}

TNinePartImage EntryNinePart(const TbsDataSkinCustomControl& E, int XO, int YO) {
    const TNinePart src = EntryParts(E);
    return {src, ResizedNinePart(src, XO, YO), StretchFlagsOf(E)};
}

TNinePartImage PopupWindowNinePart(const TbsDataSkinPopupWindow& P, const TNinePart& New, bool DrawClient) {
    return {{P.LTPoint, P.RTPoint, P.LBPoint, P.RBPoint, P.ItemsRect}, New, StretchFlagsOf(P, DrawClient)};
}

void ComposeEntryNinePart(const TbsDataSkinCustomControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    // The growth is B's size minus Src's size: a 20x10 Src drawn into a 50x10 B moves the
    // right-hand parts 30 pixels to the right.
    CreateSkinImage(EntryNinePart(*E, w - Src.Width(), h - Src.Height()), B, Pic, Src, w, h);
}
