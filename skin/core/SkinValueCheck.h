// The values of a skin checked where they are read: a record whose value points outside what the skin holds (a
// rectangle outside its picture or outside the rectangle it is a place in, a corner point outside its picture, a
// picture index past the pictures, a frame count beyond the pixels any picture has) or asks for a font no window can
// show (a height outside 8 to 96 pixels, 6 to 72 points on a 96-dpi screen) cannot be drawn as the skin means it.
// The container then draws that entry in its built-in look, or refuses the skin when the entry is part of the form's
// frame. Which rectangles are places within their entry's own image follows the record kinds' meaning; every other
// rectangle lies in the record's picture. No windows.h here.
#pragma once

#include <string>
#include <vector>

#include "classlib/Types.h"
#include "skin/core/SkinFields.h"

class TbsDataSkinControl;
class TbsDataSkinObject;
class TbsDataSkinRecord;

// The pictures a skin's values point into, by size.
struct TbsSkinPictureSizes {
    TSize Frame;                // the frame picture; 0 x 0 when the skin has none
    std::vector<TSize> Active;  // the further pictures, in index order
};

// The usable font heights (either sign), in pixels.
constexpr int kMinSkinFontHeight = 8;
constexpr int kMaxSkinFontHeight = 96;

// Each returns the first unusable value of the record as a short text ("fontheight=5000 is no usable font height"),
// or an empty string when every value is usable.
std::wstring FindUnusableControlValue(TbsDataSkinControl& ARecord, const TbsSkinPictureSizes& ASizes);
std::wstring FindUnusableObjectValue(TbsDataSkinObject& ARecord, const TbsSkinPictureSizes& ASizes);
// A record of a fixed section ([POPUPWINDOW], [LAYERFRAME], [HINTWINDOW]) whose rectangles and points lie in the
// active picture named by the integer field APictureKey.
std::wstring FindUnusableWindowValue(TbsDataSkinRecord& ARecord,
                                     const wchar_t* APictureKey,
                                     const TbsSkinPictureSizes& ASizes);
// [FORMINFO]: its rectangles and corner points lie in the frame picture (when the skin has one), its background
// picture indices among the active pictures.
std::wstring FindUnusableFrameValue(const TbsFieldList& AFormInfo, const TbsSkinPictureSizes& ASizes);
