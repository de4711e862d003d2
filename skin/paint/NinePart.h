// The description a nine-part skin image is composed from: where the corners, edges and client area lie in the
// skin's rectangle, where they go in the target, and whether edges and client stretch or tile. Plain data that
// control geometry and tests use without windows.h; SkinImages.h composes images from it.
// Index: TNinePart, TNinePartFlags, TNinePartImage, ResizedNinePart, StretchFlagsOf.
#pragma once

#include "classlib/Types.h"
#include "skin/core/SkinTypes.h"

// The geometry of a nine-part picture: four corner points and the client rectangle.
struct TNinePart {
    TPoint LTPt, RTPt, LBPt, RBPt;
    TRect ClRect;
    friend bool operator==(const TNinePart&, const TNinePart&) = default;
};

struct TNinePartFlags {
    bool DrawClient = true;
    bool LeftStretch = false;
    bool TopStretch = false;
    bool RightStretch = false;
    bool BottomStretch = false;
    bool StretchEffect = false;
    TbsStretchType StretchType = bsstFull;
};

// One image: Src in the skin rectangle's coordinates, New in the target's.
struct TNinePartImage {
    TNinePart Src;
    TNinePart New;
    TNinePartFlags Flags;
};

// The parts of P in a target XO wider and YO higher than the rectangle they were cut for: the left and top ones
// stay, the right and bottom ones move with those sides.
inline TNinePart ResizedNinePart(const TNinePart& P, int XO, int YO) {
    return {P.LTPt,
            {P.RTPt.X + XO, P.RTPt.Y},
            {P.LBPt.X, P.LBPt.Y + YO},
            {P.RBPt.X + XO, P.RBPt.Y + YO},
            {P.ClRect.Left, P.ClRect.Top, P.ClRect.Right + XO, P.ClRect.Bottom + YO}};
}

// The stretch flags of a skin record or geometry that carries them under their usual names.
template <class TRecord>
TNinePartFlags StretchFlagsOf(const TRecord& E, bool DrawClient = true) {
    return {DrawClient, E.LeftStretch, E.TopStretch, E.RightStretch, E.BottomStretch, E.StretchEffect, E.StretchType};
}
