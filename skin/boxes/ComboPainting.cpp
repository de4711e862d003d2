/*
 * Draws the parts of the combo boxes' looks that both boxes share, from skin entries. It copies
 * the "combobox" entry's fields, sets the item font and picks the layout. It draws the skin-sized,
 * built-in and resizable buttons, the tool-button face and its marker, composes button pictures to
 * a size, and draws centred markers. Button entries are found by trying names in order.
 * DrawComboToolFace fills the TbsComboToolLook that DrawComboToolMarker reads later, so the face
 * is drawn first. Each source rectangle is checked with RectInPicture before copying, and a failed
 * check draws nothing.
 */
#include "skin/boxes/ComboPainting.h"

#include "skin/boxes/SkinEdit.h"
#include "skin/controls/ControlGeometry.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"

void TbsComboSkinFields::CopyComboEntry(const TbsDataSkinComboBox& E) {
    ActiveSkinRect = E.ActiveSkinRect;
    ActiveFontColor = static_cast<TColor>(E.ActiveFontColor);
    SItemRect = E.SItemRect;
    ActiveItemRect = E.ActiveItemRect;
    // When the entry has no focused item picture, the focused item uses the normal one.
    FocusItemRect = E.FocusItemRect.IsEmpty() ? E.SItemRect : E.FocusItemRect;
    ItemLeftOffset = E.ItemLeftOffset;
    ItemRightOffset = E.ItemRightOffset;
    ItemTextRect = E.ItemTextRect;
    FontName = E.FontName;
    FontStyle = ToFontStyles(E.FontStyle);
    FontHeight = E.FontHeight;
    FontColor = static_cast<TColor>(E.FontColor);
    FocusFontColor = static_cast<TColor>(E.FocusFontColor);
    ButtonRect = E.ButtonRect;
    ActiveButtonRect = E.ActiveButtonRect;
    DownButtonRect = E.DownButtonRect;
    UnEnabledButtonRect = E.UnEnabledButtonRect;
    ListBoxName = E.ListBoxName;
    ItemStretchEffect = E.ItemStretchEffect;
    FocusItemStretchEffect = E.FocusItemStretchEffect;
    ShowFocus = E.ShowFocus;
}

void TbsComboSkinFields::ItemFont(TFont* F, bool UseSkinFont, TFont* Default, TFontCharset Charset) const {
    if (UseSkinFont) {
        F->SetName(FontName);
        F->SetStyle(FontStyle);
        F->SetHeight(FontHeight);
    } else {
        F->Assign(Default);
    }
    // The character set is applied after Assign, so it overrides Default's own character set in
    // both branches.
    F->SetCharset(Charset);
}

TbsComboRects TbsComboSkinFields::Layout(bool Skinned, int W, int H, const TbsControlGeometry& G,
                                         bool UseSkinSize) const {
    return Skinned ? SkinComboRects(W, H, G.SkinRect, G.ClRect, ButtonRect, G.RTPt.X, UseSkinSize)
                   : DefaultComboRects(W, H);
}

void TbsComboSkinFields::DrawSkinButton(TCanvas* C, const TbsCBButtonX& B, TBitmap* Picture, bool Enabled) const {
    TRect src;
    if (!Enabled && !UnEnabledButtonRect.IsEmpty())
        src = UnEnabledButtonRect;
    else if (B.Down && B.MouseIn)
        src = DownButtonRect;
    else if (B.MouseIn)
        src = ActiveButtonRect;
    // In the normal state src stays empty and nothing is copied, because the frame's picture
    // already holds the normal button.
    if (!src.IsEmpty() && RectInPicture(src, Picture))
        C->CopyRect(B.R, Picture->Canvas(), src);
}

void StretchComboGeometry(TbsControlGeometry& G, int W) {
    G.NewLTPoint = G.LTPt;
    // With SkinRect 80 wide, RTPt.X 70 and W 120, NewRTPoint.X becomes 110 and NewClRect.Right
    // grows by 40.
    G.NewRTPoint = {G.RTPt.X + W - G.SkinRect.Width(), G.RTPt.Y};
    G.NewClRect = G.ClRect;
    G.NewClRect.Right += W - G.SkinRect.Width();
}

TbsDataSkinButtonControl* ComboButtonRecord(TbsSkinData* SD, std::initializer_list<const wchar_t*> Names,
                                            TBitmap*& Pic) {
    for (const wchar_t* name : Names) {
        // The dynamic_cast skips a name whose entry is missing or is not a button entry, and the
        // next name is tried.
        if (auto* e = dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(SD, LookupSkinEntry(SD, name)))) {
            Pic = SkinPictureAt(SD, e->PictureIndex);
            return e;
        }
    }
    Pic = nullptr;
    return nullptr;
}

void DrawBuiltInComboButton(TCanvas* C, const TbsCBButtonX& B, bool Enabled) {
    // The pressed part is drawn only while the button is down and under the pointer; a held press
    // dragged away shows the idle part.
    DrawBuiltInPart(C->Handle(), B.R, B.Down && B.MouseIn ? bisPressed : B.MouseIn ? bisHot : bisIdle);
    DrawArrowImage(C, B.R, Enabled ? clBlack : clBtnShadow, 4);
}

void DrawResizedComboButton(TCanvas* C, TbsSkinData* SD, const TbsCBButtonX& B, bool Enabled, int ArrowDrop,
                            TBitmap* MarkerPic) {
    TBitmap* pic = nullptr;
    TbsDataSkinButtonControl* e = ComboButtonRecord(SD, {L"combobutton", L"editbutton", L"resizebutton"}, pic);
    const TRect& r = B.R;
    if (!e || !pic || r.IsEmpty())
        return;
    const bool down = B.Down && B.MouseIn;
    // A missing pressed picture falls back to the hot one, and a missing hot picture falls back to
    // the normal one.
    const TRect active = e->ActiveSkinRect.IsEmpty() ? e->SkinRect : e->ActiveSkinRect;
    const TRect src = down ? (e->DownSkinRect.IsEmpty() ? active : e->DownSkinRect) : B.MouseIn ? active : e->SkinRect;
    if (!RectInPicture(src, pic))
        return;
    // The button is composed off-screen at B.R's size and then drawn at its top-left corner.
    TBitmap b(r.Width(), r.Height());
    ComposeButton(e, pic, src, &b);
    if (e->MenuMarkerRect.IsEmpty()) {
        if (Enabled) {
            const TColor c = static_cast<TColor>(down ? e->DownFontColor : B.MouseIn ? e->ActiveFontColor : e->FontColor);
            const int drop = down ? ArrowDrop : 0;
            // The arrow's rectangle keeps its height and moves down by drop when pressed.
            DrawArrowImage(b.Canvas(), {0, drop, b.Width(), b.Height() + drop}, c, 4);
        }
    } else {
        DrawMarker(b.Canvas(), e, MarkerPic ? MarkerPic : pic, {0, 0, b.Width(), b.Height()}, B.MouseIn, down);
    }
    C->Draw(r.Left, r.Top, &b);
}

bool DrawComboToolFace(TBitmap* B, TbsSkinData* SD, bool Dropped, bool Hot, bool UseSkinFont, TFont* Default,
                       TbsComboToolLook& Look) {
    const int w = B->Width(), h = B->Height();
    TCanvas* c = B->Canvas();
    // Look.E stays null on every path that fails and in the built-in look, so DrawComboToolMarker
    // then draws the plain triangle.
    Look = {};
    if (!SD) {
        DrawBuiltInPart(c->Handle(), {0, 0, w, h}, Dropped ? bisPressed : Hot ? bisHot : bisIdle);
        c->Font()->Assign(Default);
        return true;
    }
    TbsDataSkinButtonControl* e = ComboButtonRecord(SD, {L"resizetoolbutton", L"resizebutton"}, Look.Pic);
    if (!e || !Look.Pic)
        return false;
    // Unlike the resizable button, a missing pressed or hot picture here falls back straight to
    // the normal picture.
    TRect src = Dropped ? e->DownSkinRect : Hot ? e->ActiveSkinRect : e->SkinRect;
    if (src.IsEmpty())
        src = e->SkinRect;
    if (!RectInPicture(src, Look.Pic))
        return false;
    Look.E = e;
    ComposeButton(e, Look.Pic, src, B);
    if (UseSkinFont) {
        c->Font()->SetName(e->FontName);
        c->Font()->SetStyle(ToFontStyles(e->FontStyle));
        c->Font()->SetHeight(e->FontHeight);
    } else {
        c->Font()->Assign(Default);
    }
    return true;
}

void DrawComboToolMarker(TCanvas* C, const TbsComboToolLook& Look, TBitmap* MarkerPic, const TRect& R, bool Hot,
                         bool Dropped, TColor Colour) {
    if (Look.E && !Look.E->MenuMarkerRect.IsEmpty())
        DrawMarker(C, Look.E, MarkerPic ? MarkerPic : Look.Pic, R, Hot, Dropped);
    else
        DrawTrackArrowImage(C, R, Look.E && Dropped ? static_cast<TColor>(Look.E->DownFontColor) : Colour);
}

void ComposeButton(TbsDataSkinButtonControl* E, TBitmap* Pic, const TRect& Src, TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    // With SkinRect 20 x 22 and B 60 x 22, the nine parts are stretched by 40 horizontally and 0
    // vertically.
    CreateSkinImage(EntryNinePart(*E, w - E->SkinRect.Width(), h - E->SkinRect.Height()), B, Pic, Src, w, h);
}

void DrawMarker(TCanvas* C, TbsDataSkinButtonControl* E, TBitmap* Pic, const TRect& R, bool Active, bool Down) {
    TRect src = E->MenuMarkerRect;
    // The pressed picture wins over the hot one, and Down alone is enough to choose the hot
    // picture when no pressed one is defined.
    if (Down && !E->MenuMarkerDownRect.IsEmpty())
        src = E->MenuMarkerDownRect;
    else if ((Active || Down) && !E->MenuMarkerActiveRect.IsEmpty())
        src = E->MenuMarkerActiveRect;
    if (!RectInPicture(src, Pic))
        return;
    TBitmap m(src.Width(), src.Height());
    m.Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, Pic->Canvas(), src);
    m.SetTransparentColor(static_cast<TColor>(E->MenuMarkerTransparentColor));
    m.SetTransparent(true);
    // Centring uses integer division: with R 20 wide and the marker 7 wide, the marker starts 6
    // pixels in.
    C->Draw(R.Left + (R.Width() - src.Width()) / 2, R.Top + (R.Height() - src.Height()) / 2 + (Down ? 1 : 0), &m);
}
