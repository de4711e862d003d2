// What the combo boxes' looks share: the layout, the button in the built-in, skin-sized and resizable looks, the
// tool-button look's face and marker, a button entry's picture composed to a size, and its menu marker.
#pragma once

#include <initializer_list>
#include <string>

#include "classlib/Graphics.h"
#include "skin/boxes/ComboLogic.h"

class TbsDataSkinButtonControl;
class TbsDataSkinComboBox;
class TbsSkinData;
struct TbsCBButtonX;
struct TbsControlGeometry;

// The copies both combo boxes take from their "combobox" entry.
struct TbsComboSkinFields {
    TRect ActiveSkinRect, SItemRect, FocusItemRect, ActiveItemRect, ItemTextRect;
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    TColor ActiveFontColor = 0, FontColor = 0, FocusFontColor = 0;
    std::wstring FontName;
    TFontStyles FontStyle;
    int FontHeight = 0;
    TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
    std::wstring ListBoxName;
    bool ItemStretchEffect = false, FocusItemStretchEffect = false, ShowFocus = false;
    // Copies E's fields; an empty focused item picture is the normal one.
    void CopyComboEntry(const TbsDataSkinComboBox& E);
    // The item font into F: the entry's name, style and height (UseSkinFont), else Default; the character set.
    void ItemFont(TFont* F, bool UseSkinFont, TFont* Default, TFontCharset Charset) const;
    // The button's and the item's places for a box of W x H: the entry's (Skinned) or the built-in ones.
    TbsComboRects Layout(bool Skinned, int W, int H, const TbsControlGeometry& G, bool UseSkinSize) const;
    // The skin-sized button: the entry's disabled, pressed or hot picture over B.R (the normal one is part of the
    // frame's picture).
    void DrawSkinButton(TCanvas* C, const TbsCBButtonX& B, TBitmap* Picture, bool Enabled) const;
};

// The freely sized box's geometry at width W: the right corner point and the client rectangle follow the width.
void StretchComboGeometry(TbsControlGeometry& G, int W);
// The first of Names that is a button entry of SD, with its picture in Pic (null, and Pic null, when none is).
TbsDataSkinButtonControl* ComboButtonRecord(TbsSkinData* SD, std::initializer_list<const wchar_t*> Names,
                                            TBitmap*& Pic);
// The built-in button: framed and filled pressed (down under the pointer), hot or plain, with a down arrow (grey
// when disabled).
void DrawBuiltInComboButton(TCanvas* C, const TbsCBButtonX& B, bool Enabled);
// The resizable button: "combobutton", else "editbutton", else "resizebutton" composed to B.R in its pressed, hot
// or normal picture, with the entry's marker (from MarkerPic; null: the entry's picture) or, enabled, a down arrow
// in the state's font colour, ArrowDrop pixels lower when pressed. Nothing without such an entry.
void DrawResizedComboButton(TCanvas* C, TbsSkinData* SD, const TbsCBButtonX& B, bool Enabled, int ArrowDrop,
                            TBitmap* MarkerPic);

// The entry the tool-button look is drawn from (null in the built-in look).
struct TbsComboToolLook {
    TbsDataSkinButtonControl* E = nullptr;
    TBitmap* Pic = nullptr;
};
// The tool-button look's face over all of B and its font on B's canvas. With SD: the "resizetoolbutton" (else
// "resizebutton") entry's picture, pressed while Dropped, hot while Hot, else normal (an empty one: normal),
// composed to B's size, and the entry's face (UseSkinFont) or Default; false, nothing drawn, without such an
// entry or picture. Without SD: the built-in framed fill and Default.
bool DrawComboToolFace(TBitmap* B, TbsSkinData* SD, bool Dropped, bool Hot, bool UseSkinFont, TFont* Default,
                       TbsComboToolLook& Look);
// The tool-button look's marker in R: the entry's marker picture (from MarkerPic; null: the entry's picture) when
// it has one, else a small down triangle in Colour (the entry's pressed font colour while Dropped).
void DrawComboToolMarker(TCanvas* C, const TbsComboToolLook& Look, TBitmap* MarkerPic, const TRect& R, bool Hot,
                         bool Dropped, TColor Colour);
// The button entry's picture Src (a place in Pic) composed to B's size with the entry's corner points and stretch
// flags.
void ComposeButton(TbsDataSkinButtonControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B);
// The entry's marker picture centred in R (one pixel lower when Down): the pressed picture when Down and defined,
// else the hot one when Active (or Down) and defined, else the normal one; nothing outside the picture.
void DrawMarker(TCanvas* C, TbsDataSkinButtonControl* E, TBitmap* Pic, const TRect& R, bool Active, bool Down);
