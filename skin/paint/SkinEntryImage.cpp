#include "skin/paint/SkinEntryImage.h"

#include "skin/paint/SkinImages.h"

void ComposeEntryNinePart(const TbsDataSkinCustomControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    const int xo = w - Src.Width(), yo = h - Src.Height();
    const TRect& cl = E->ClRect;
    CreateSkinImage(E->LTPoint, E->RTPoint, E->LBPoint, E->RBPoint, cl, E->LTPoint,
                    TPoint{E->RTPoint.X + xo, E->RTPoint.Y}, TPoint{E->LBPoint.X, E->LBPoint.Y + yo},
                    TPoint{E->RBPoint.X + xo, E->RBPoint.Y + yo}, TRect{cl.Left, cl.Top, cl.Right + xo, cl.Bottom + yo},
                    B, Pic, Src, w, h, true, E->LeftStretch, E->TopStretch, E->RightStretch, E->BottomStretch,
                    E->StretchEffect, E->StretchType);
}
