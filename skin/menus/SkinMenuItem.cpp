// One entry of a skinned menu level: its state events, morphing and animation, and its drawing from the skin's menu
// item record or in the default look.
#include <algorithm>
#include <memory>

#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/EffectBitmap.h"

namespace {
// Only an all-zero rectangle counts as null, so an empty one at another place, such as {5,5,5,5},
// does not.
bool IsNullRect(const TRect& R) {
    return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0;
}

// The submenu arrow: a right-pointing triangle 4 pixels wide and 7 high.
void DrawSubImage(TCanvas* C, int X, int Y, TColor Color) {
    // Column i runs from Y+i down to just before Y+7-i, since LineTo leaves out its end point. The
    // columns are therefore 7, 5, 3 and 1 pixels tall, and they narrow to a point at X+3.
    C->Pen()->SetColor(Color);
    for (int i = 0; i < 4; ++i) {
        C->MoveTo(X + i, Y + i);
        C->LineTo(X + i, Y + 7 - i);
    }
}

// The glyph of the form's own system and tray menu entries (by name), false for other entries.
bool DrawSystemGlyph(TCanvas* C, const std::wstring& Name, int X, int Y, TColor Color) {
    // Entries are matched by the exact component name. The close and restore glyphs each serve
    // both the form's entry and its tray counterpart.
    if (Name == L"SKF_CLOSE" || Name == L"TRAY_SKF_CLOSE")
        DrawCloseImage(C, X, Y, Color);
    else if (Name == L"SKF_MINITEM")
        DrawMinimizeImage(C, X, Y, Color);
    else if (Name == L"SKF_MAXITEM")
        DrawMaximizeImage(C, X, Y, Color);
    else if (Name == L"SKF_RESTORE" || Name == L"TRAY_SKF_RESTORE")
        DrawRestoreImage(C, X, Y, Color);
    else if (Name == L"SKF_ROLLUP")
        DrawRollUpImage(C, X, Y, Color);
    else if (Name == L"SKF_MINTOTRAY")
        DrawMTImage(C, X, Y, Color);
    else
        return false;
    return true;
}
}  // namespace

// Without a record, the item keeps a null ActivePicture and is drawn in the default look. An
// out-of-range picture index also leaves the picture and both rectangles null, so later
// null-rectangle checks skip the skinned parts.
TbsSkinMenuItem::TbsSkinMenuItem(TbsSkinPopupWindow* AParent, TMenuItem* AMenuItem, TbsDataSkinMenuItem* AData)
    : Parent(AParent), MI(AData), MenuItem(AMenuItem) {
    if (!MI)
        return;
    TbsSkinData* sd = Parent->SD;
    if (sd && MI->ActivePictureIndex >= 0 && MI->ActivePictureIndex < sd->ActivePictureCount()) {
        ActivePicture = sd->GetActivePicture(MI->ActivePictureIndex);
        skinRect_ = MI->SkinRect;
        activeSkinRect_ = MI->ActiveSkinRect;
    }
}

// A disabled, non-separator entry whose caption starts and ends with '-' is drawn as a header. For
// example, "-Tools-" shows "Tools" with the outer dashes cut off.
bool TbsSkinMenuItem::IsGroupCaption() const {
    const std::wstring& c = MenuItem->Caption();
    return !MenuItem->Enabled() && !IsSeparator() && !c.empty() && c.front() == L'-' && c.back() == L'-';
}

// Morphing needs the record's flag, the item's picture, skin data that is not empty, and skin
// effects switched on.
bool TbsSkinMenuItem::EnableMorphing() const {
    TbsSkinData* sd = Parent->SD;
    return MI && MI->Morphing && ActivePicture && sd && !sd->Empty && sd->EnableSkinEffects;
}

// Animation needs a non-null strip rectangle and at least one frame, as well as the same picture
// and effect conditions as morphing.
bool TbsSkinMenuItem::EnableAnimation() const {
    TbsSkinData* sd = Parent->SD;
    return MI && !IsNullRect(MI->AnimateSkinRect) && MI->FrameCount > 0 && ActivePicture && sd && !sd->Empty &&
           sd->EnableSkinEffects;
}

// Reports whether another morph step is due: rising toward 1 while the item is active or down, and
// falling toward 0 otherwise. A hidden item drops its state and coefficient at once, so it
// reappears plain.
bool TbsSkinMenuItem::CanMorphing() {
    if (!FVisible) {
        if (FMorphKf != 0) {
            Active = Down = false;
            FMorphKf = 0;
        }
        return false;
    }
    return ((Active || Down) && FMorphKf < 1) || (!Active && !Down && FMorphKf > 0);
}

void TbsSkinMenuItem::SetMorphKf(double Value) {
    // The clamp keeps the coefficient in 0..1, so Draw's test FMorphKf >= 1 and its != 0 test are
    // reached exactly at the ends.
    FMorphKf = std::clamp(Value, 0.0, 1.0);
}

void TbsSkinMenuItem::DoMorphing() {
    // Each step moves 0.2, so a full change from 0 to 1 takes five steps, each drawn at once.
    SetMorphKf(FMorphKf + ((Active || Down) ? 0.2 : -0.2));
    Parent->DrawItemNow(this);
}

void TbsSkinMenuItem::Redraw() {
    // Animation takes precedence over morphing. Its timer interval comes from the record and is at
    // least 1 ms.
    if (MI && EnableAnimation()) {
        Parent->MorphTimer->SetInterval(static_cast<UINT>(std::max(1, MI->AnimateInterval)));
        // The timer only runs while the item is active or the record animates inactive items.
        // Otherwise the frame is reset to 0 and the item is drawn at once as a still picture.
        if (MI->InActiveAnimation || Active) {
            Parent->MorphTimer->SetEnabled(true);
            return;
        }
        CurrentFrame = 0;
        Parent->DrawItemNow(this);
        return;
    }
    if (MI && EnableMorphing()) {
        // Morphing steps at a fixed 20 ms. Items with neither effect are simply drawn again.
        Parent->MorphTimer->SetInterval(20);
        Parent->MorphTimer->SetEnabled(true);
        return;
    }
    Parent->DrawItemNow(this);
}

void TbsSkinMenuItem::MouseEnter(bool Kb) {
    Active = true;
    // Restarting at frame 0 lets the animation begin again from its start on each entry.
    if (EnableAnimation())
        CurrentFrame = 0;
    // Only one item of a level stays down. The item whose submenu was open loses that mark and is
    // repainted plain.
    for (auto& other : Parent->ItemList)
        if (other.get() != this && other->Down) {
            other->Down = false;
            other->Redraw();
        }
    TbsSkinMenu* menu = Parent->ParentMenu;
    // A mouse entry on an item already waiting for its command only repaints it, without asking
    // the controller again. A keyboard entry falls through to the later branches.
    if (WaitCommand && !Kb) {
        Redraw();
    } else if (Down) {
        const int index = menu->GetPWIndex(Parent);
        // This applies only when levels deeper than this item's direct submenu are open. For
        // example, with this level at index 0 and 3 levels open, 0+2 < 3 holds and level 1 is
        // updated. With 2 levels open, nothing happens.
        if (index + 2 < menu->LevelCount())
            menu->UpDatePW(menu->Level(index + 1));
    } else {
        Redraw();
        // A hover is passed on as a non-click, so the controller decides on delayed submenus.
        menu->CheckItem(Parent, this, false, Kb);
    }
    if (Parent->Hint() != MenuItem->Hint())
        Parent->SetHint(MenuItem->Hint());
}

void TbsSkinMenuItem::MouseLeave() {
    Active = false;
    if (EnableAnimation())
        CurrentFrame = MI->FrameCount + 1;
    WaitCommand = false;
    // An item that is down keeps its highlight while its submenu stays open.
    if (!Down)
        Redraw();
    TbsSkinMenu* menu = Parent->ParentMenu;
    // If the controller's delayed opening is waiting on this item, it is cancelled, so leaving
    // before the delay ends opens nothing.
    if (menu->WItem == this) {
        menu->WaitTimer->SetEnabled(false);
        menu->WItem = nullptr;
    }
}

void TbsSkinMenuItem::MouseDown(int, int) {
    WaitCommand = false;
    // Only enabled items that are not already down are passed on as a click. The coordinates are
    // not used.
    if (!Down && MenuItem->Enabled())
        Parent->ParentMenu->CheckItem(Parent, this, true, false);
}

TRect TbsSkinMenuItem::FrameRect(int Frame) const {
    // The frames are cut from the animation strip. They are stacked vertically when the strip is
    // taller than the item's skin rectangle, and side by side otherwise.
    const TRect& A = MI->AnimateSkinRect;
    // Frames are 1-based, and the count is kept at least 1 so the division cannot be by zero. For
    // example, with a strip 300 wide and 3 frames, w is 100 and frame 2 spans Left+100 to
    // Left+200; any remainder pixels are never used.
    const int n = std::max(1, MI->FrameCount);
    if (A.Height() > skinRect_.Height()) {
        const int h = A.Height() / n;
        return {A.Left, A.Top + (Frame - 1) * h, A.Right, A.Top + Frame * h};
    }
    const int w = A.Width() / n;
    return {A.Left + (Frame - 1) * w, A.Top, A.Left + Frame * w, A.Bottom};
}

bool TbsSkinMenuItem::HasImage(int& W, int& H) const {
    // The entry's own bitmap wins over the image list. A list image counts only when its index is
    // within the list.
    if (MenuItem->HasBitmap()) {
        W = MenuItem->Bitmap()->Width();
        H = MenuItem->Bitmap()->Height();
        return true;
    }
    TCustomImageList* il = Parent->ImgL;
    if (il && MenuItem->ImageIndex() >= 0 && MenuItem->ImageIndex() < il->Count()) {
        W = il->Width();
        H = il->Height();
        return true;
    }
    return false;
}

void TbsSkinMenuItem::DrawCaptionAndShortCut(TCanvas* C, const TRect& T, int G, int RightGap, bool OddFix) {
    std::wstring caption = MenuItem->Caption();
    TRect cr{T.Left + G, 0, T.Right - RightGap, 0};
    // The caption is measured first, starting at the text column G pixels into T, and then centred
    // vertically in T. For example, with T 20 high and text 14 high, the caption spans T.Top+3 to
    // T.Top+17.
    BSDrawSkinText(C, caption, cr, DT_CALCRECT | DT_SINGLELINE);
    const int h = cr.Height();
    cr.Top = T.Top + (T.Height() - h) / 2;
    cr.Bottom = cr.Top + h;
    cr.Right += 2;
    // With OddFix set, an odd font height moves the caption up one pixel.
    if (OddFix && IsOddFontHeight(C)) {
        --cr.Top;
        --cr.Bottom;
    }
    // The rectangle is the text's own size, so the caption starts at the text column.
    BSDrawSkinText(C, caption, cr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The shortcut is measured on its own and right-aligned RightGap pixels inside T, sharing the
    // caption's vertical band.
    if (MenuItem->ShortCut() != 0) {
        const std::wstring sc = ShortCutToText(MenuItem->ShortCut());
        TRect sr{0, 0, 0, 0};
        BSDrawSkinText(C, sc, sr, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const int w = sr.Width();
        TRect r{T.Right - w - RightGap, cr.Top, T.Right - RightGap, cr.Bottom};
        BSDrawSkinText(C, sc, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void TbsSkinMenuItem::DrawSkinGlyph(TCanvas* Cnvs,
                                    const TRect& Normal,
                                    const TRect& ActiveR,
                                    const TRect& R,
                                    bool AActive) {
    // The active rectangle is used only when the item is active and that rectangle is set;
    // otherwise the normal one is used.
    const TRect src = AActive && !IsNullRect(ActiveR) ? ActiveR : Normal;
    if (!ActivePicture || src.Width() <= 0 || src.Height() <= 0)
        return;
    // The glyph is centred in R, but never placed left of or above R's corner. For example, a
    // 20-wide glyph in a 14-wide R would be offset by (14-20)/2 = -3, so the max keeps it at
    // R.Left.
    const int x = std::max(R.Left, R.Left + (R.Width() - src.Width()) / 2);
    const int y = std::max(R.Top, R.Top + (R.Height() - src.Height()) / 2);
    // Transparent by the picture part's bottom-left pixel, as the skins are drawn for.
    TBitmap part(src.Width(), src.Height());
    part.Canvas()->CopyRect({0, 0, src.Width(), src.Height()}, ActivePicture->Canvas(), src);
    part.SetTransparent(true);
    Cnvs->Draw(x, y, &part);
}

void TbsSkinMenuItem::DrawImageOrGlyph(TCanvas* C,
                                       const TRect& T,
                                       const TRect* ImageR,
                                       TColor GlyphColor,
                                       bool AActive,
                                       int HShift) {
    int iw = 0, ih = 0;
    if (HasImage(iw, ih)) {
        // By default the image sits 2 pixels into T and is centred vertically. A record image
        // rectangle centres it there instead.
        int x = T.Left + 2, y = T.Top + (T.Height() - ih) / 2;
        if (ImageR) {
            TRect ir = *ImageR;
            if (!MenuItem->HasBitmap())
                ir.Bottom += HShift;
            x = ir.Left + (ir.Width() - iw) / 2;
            y = ir.Top + (ir.Height() - ih) / 2;
        }
        // A checked entry that has an image shows its check as a one-pixel frame around the image.
        if (MenuItem->Checked()) {
            C->Brush()->SetStyle(bsSolid);
            C->Brush()->SetColor(GlyphColor);
            C->FrameRect({x - 1, y - 1, x + iw + 1, y + ih + 1});
            C->Brush()->SetStyle(bsClear);
        }
        if (MenuItem->HasBitmap())
            C->Draw(x, y, MenuItem->Bitmap());
        else
            Parent->ImgL->Draw(C, x, y, MenuItem->ImageIndex(), MenuItem->Enabled());
        return;
    }
    // Without an image, glyphs are placed with their top 4 pixels above the centre of T, or of the
    // widened image rectangle.
    TPoint P{T.Left + 2, T.Top + T.Height() / 2 - 4};
    TRect glyphR{};
    if (ImageR) {
        TRect ir = *ImageR;
        ir.Bottom += HShift;
        P = {ir.Left + ir.Width() / 2 - 4, ir.Top + ir.Height() / 2 - 4};
        glyphR = ir;
    } else if (MI) {
        // Without a record image rectangle, skinned check marks are centred in a 14-pixel column
        // starting 2 pixels inside the record's text rectangle.
        glyphR = {MI->TextRct.Left + 2, T.Top, MI->TextRct.Left + 16, T.Bottom};
    }
    if (DrawSystemGlyph(C, MenuItem->Name(), P.X, P.Y, GlyphColor))
        return;
    // System glyphs appear whether or not the entry is checked. Check and radio marks appear only
    // when it is checked.
    if (!MenuItem->Checked())
        return;
    if (MenuItem->RadioItem()) {
        // The built-in marks are used when there is no record or the record has no glyph
        // rectangle.
        if (!MI || IsNullRect(MI->RadioImageRect))
            DrawRadioDot(C, P.X, P.Y + 1, GlyphColor);
        else
            DrawSkinGlyph(C, MI->RadioImageRect, MI->ActiveRadioImageRect, glyphR, AActive);
    } else {
        if (!MI || IsNullRect(MI->CheckImageRect))
            DrawCheckImage(C, P.X, P.Y, GlyphColor);
        else
            DrawSkinGlyph(C, MI->CheckImageRect, MI->ActiveCheckImageRect, glyphR, AActive);
    }
}

void TbsSkinMenuItem::DrawGroupCaptionItem(TCanvas* Cnvs, const TRect& R, const std::wstring& Text, bool Resize) {
    TbsSkinData* sd = Parent->SD;
    if (!sd)
        return;
    TbsDataSkinLabelControl* label = nullptr;
    // The control named "menuheader" is tried before "label". A named control that is not a label
    // control is skipped, and the next name is tried.
    for (const wchar_t* name : {L"menuheader", L"label"}) {
        const int i = sd->GetControlIndex(name);
        if (i >= 0)
            label = dynamic_cast<TbsDataSkinLabelControl*>(sd->CtrlList[static_cast<size_t>(i)].get());
        if (label)
            break;
    }
    // The first and last characters, the dashes, are stripped from the caption.
    const std::wstring text = Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : std::wstring();
    TBitmap* pic = label ? (label->PictureIndex >= 0 && label->PictureIndex < sd->ActivePictureCount()
                                ? sd->GetActivePicture(label->PictureIndex)
                                : nullptr)
                         : nullptr;
    // With no usable label picture, nothing is drawn, not even the text.
    if (!label || !pic || label->SkinRect.Width() <= 0 || label->SkinRect.Height() <= 0)
        return;
    const TRect& S = label->SkinRect;
    TBitmap b;
    // A resized item stretches the label picture over all of R, keeping its end columns and a
    // quarter of its height at the top and bottom. Otherwise the picture keeps its own height and
    // is centred vertically in R.
    if (Resize) {
        b.SetSize(R.Width(), R.Height());
        CreateStretchImage(&b, pic, S,
                           {label->LTPoint.X, S.Height() / 4, label->RTPoint.X, S.Height() - S.Height() / 4}, true);
    } else {
        b.SetSize(R.Width(), S.Height());
        CreateHSkinImage(label->LTPoint.X, S.Width() - label->RTPoint.X, &b, pic, S, R.Width(), S.Height(),
                         label->StretchEffect);
    }
    TCanvas* c = b.Canvas();
    c->Font()->SetName(label->FontName);
    c->Font()->SetHeight(label->FontHeight);
    c->Font()->SetStyle(ToFontStyles(label->FontStyle));
    c->Font()->SetColor(static_cast<TColor>(label->FontColor));
    // The font comes from the label record, except the charset, which follows the item canvas.
    c->Font()->SetCharset(Cnvs->Font()->Charset());
    c->Brush()->SetStyle(bsClear);
    // The right edge keeps the label's right margin. For example, with a label picture 100 wide,
    // ClRect.Right at 90 and a bitmap 250 wide, the text ends at 240.
    TRect tr{label->ClRect.Left, label->ClRect.Top, b.Width() + label->ClRect.Right - S.Width(), b.Height()};
    if (IsOddFontHeight(c)) {
        --tr.Top;
        --tr.Bottom;
    }
    BSDrawSkinText(c, text, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const int y = Resize ? R.Top : R.Top + (R.Height() - b.Height()) / 2;
    Cnvs->Draw(R.Left, y, &b);
}

void TbsSkinMenuItem::CreateItemImage(TBitmap* B, bool AActive, bool Resize, int Frame) {
    const int W = ObjectRect.Width(), H = ObjectRect.Height();
    B->SetSize(W, H);
    TCanvas* C = B->Canvas();
    // A positive Frame selects an animation frame. Otherwise the state selects the active or
    // normal rectangle.
    const TRect S = Frame > 0 ? FrameRect(Frame) : (AActive ? activeSkinRect_ : skinRect_);
    // An inactive transparent item starts from the level's paint buffer under its own rectangle,
    // so the level's background shows through it.
    if (!AActive && MI->InActiveTransparent && Parent->FPaintBuffer) {
        C->CopyRect({0, 0, W, H}, Parent->FPaintBuffer->Canvas(), ObjectRect);
    } else if (ActivePicture && S.Width() > 0 && S.Height() > 0) {
        if (Resize) {
            CreateStretchImage(B, ActivePicture, S,
                               {MI->ItemLO, S.Height() / 4, S.Width() - MI->ItemRO, S.Height() - S.Height() / 4}, true);
        } else {
            // Animation frames drawn while inactive use the active stretch flag.
            const bool stretch = (AActive && MI->StretchEffect) || (!AActive && MI->InActiveStretchEffect) ||
                                 (!AActive && MI->StretchEffect && Frame > 0);
            CreateHSkinImage(MI->ItemLO, MI->ItemRO, B, ActivePicture, S, W, H, stretch);
        }
    }
    TRect T = MI->TextRct;
    // The text rectangle widens with the item. For example, TextRct.Right 120, a skin 150 wide and
    // an item 250 wide give 220. Its height grows only when the item is resized.
    T.Right += W - skinRect_.Width();
    if (Resize)
        T.Bottom += H - skinRect_.Height();
    const bool ownImageRect = !IsNullRect(MI->ImageRct);
    // G is the text column offset: the image list's glyph width if there is a list, else 16. It is
    // 0 when the record has its own image rectangle, since images are then drawn there.
    int G = Parent->ImgL ? Parent->GlyphWidth : 16;
    if (ownImageRect)
        G = 0;
    C->SetFont(Parent->ItemFont.get());
    C->Brush()->SetStyle(bsClear);
    TColor color = static_cast<TColor>(AActive               ? MI->ActiveFontColor
                                       : MenuItem->Enabled() ? MI->FontColor
                                                             : MI->UnEnabledFontColor);
    C->Font()->SetColor(color);
    // A header replaces the caption, the shortcut, the arrow and any image.
    if (IsGroupCaption()) {
        DrawGroupCaptionItem(C, {0, 0, W, H}, MenuItem->Caption(), Resize);
        return;
    }
    // A right gap of 16 leaves room for the submenu arrow.
    DrawCaptionAndShortCut(C, T, G, 16, true);
    if (MenuItem->Count() > 0) {
        // The built-in arrow sits 7 pixels in from the right. A skin arrow is right-aligned 5
        // pixels in from the right.
        if (IsNullRect(MI->ArrowImageRect))
            DrawSubImage(C, T.Right - 7, T.Top + T.Height() / 2 - 4, color);
        else
            DrawSkinGlyph(C, MI->ArrowImageRect, MI->ActiveArrowImageRect,
                          {T.Right - MI->ArrowImageRect.Width() - 5, T.Top, T.Right, T.Bottom}, AActive);
    }
    // With UseImageColor, glyphs and check frames take the record's image colours instead of the
    // text colour.
    if (MI->UseImageColor)
        color = static_cast<TColor>(AActive ? MI->ActiveImageColor : MI->ImageColor);
    const TRect imageR = MI->ImageRct;
    // HShift is the item's extra height over its skin rectangle. It is nonzero only when the item
    // has been stretched taller.
    DrawImageOrGlyph(C, T, ownImageRect ? &imageR : nullptr, color, AActive, H - skinRect_.Height());
}

void TbsSkinMenuItem::DefaultDraw(TCanvas* Cnvs) {
    const int W = ObjectRect.Width(), H = ObjectRect.Height();
    TBitmap b(W, H);
    TCanvas* C = b.Canvas();
    C->SetFont(Parent->ItemFont.get());
    // Without an image list, the image column is 19 pixels wide, matching the right gap passed
    // below.
    const int G = Parent->ImgL ? Parent->GlyphWidth : 19;
    const TRect I{2, 2, W - 2, H - 2};
    TColor color = clWindowText;
    C->Brush()->SetStyle(bsSolid);
    // Active or down entries get the built-in hot background. Other entries get a button-face
    // image column and a window-coloured text area, with disabled text in the shadow colour.
    if ((Active || Down) && !IsSeparator()) {
        DrawBuiltInPart(C, {0, 0, W, H}, bisHot, false);
    } else {
        // The image column continues the level's button-face strip.
        C->Brush()->SetColor(clBtnFace);
        C->FillRect({0, 0, G, H});
        C->Brush()->SetColor(clWindow);
        C->FillRect({G, 0, W, H});
        if (!MenuItem->Enabled())
            color = clBtnShadow;
    }
    // A separator is a one-pixel line at mid-height, running from the image column to the right
    // edge.
    if (IsSeparator()) {
        C->Brush()->SetColor(clBtnShadow);
        C->FrameRect({G, H / 2, W, H / 2 + 1});
    } else if (IsGroupCaption()) {
        C->Brush()->SetColor(clBtnShadow);
        C->FillRect({0, 0, W, H});
        C->Brush()->SetStyle(bsClear);
        C->Font()->SetColor(clBtnHighlight);
        const std::wstring& cap = MenuItem->Caption();
        TRect r = I;
        BSDrawSkinText(C, cap.substr(1, cap.size() - 2), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        C->Brush()->SetStyle(bsClear);
        C->Font()->SetColor(color);
        DrawCaptionAndShortCut(C, I, G, 19, false);
        if (MenuItem->Count() > 0)
            DrawSubImage(C, I.Right - 7, I.Top + I.Height() / 2 - 4, color);
        int iw = 0, ih = 0;
        // An image takes precedence. Otherwise a system glyph is drawn, and only then a check or
        // radio mark, if the entry is checked.
        if (HasImage(iw, ih)) {
            DrawImageOrGlyph(C, I, nullptr, color, Active, 0);
        } else if (!DrawSystemGlyph(C, MenuItem->Name(), I.Left + 2, I.Top + I.Height() / 2 - 4, color) &&
                   MenuItem->Checked()) {
            if (MenuItem->RadioItem())
                DrawRadioDot(C, I.Left + 3, I.Top + I.Height() / 2 - 3, color);
            else
                DrawCheckImage(C, I.Left + 3, I.Top + I.Height() / 2 - 4, color);
        }
    }
    // The entry is composed in an off-screen bitmap and copied at its place with a single Draw
    // call.
    Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &b);
}

void TbsSkinMenuItem::Draw(TCanvas* Cnvs) {
    // Hidden entries and entries with an empty rectangle are skipped.
    if (!FVisible || ObjectRect.Width() <= 0 || ObjectRect.Height() <= 0)
        return;
    // Entries with no record, or whose record has no usable picture, use the default look.
    if (!MI || !ActivePicture) {
        DefaultDraw(Cnvs);
        return;
    }
    // The item is stretched vertically as well only when the controller does not keep skin sizes.
    const bool resize = !Parent->ParentMenu->FUseSkinSize;
    const int W = ObjectRect.Width(), H = ObjectRect.Height();
    TBitmap b(W, H);
    if (IsSeparator()) {
        // If the divider rectangle is empty, the separator stays as the blank bitmap.
        if (MI->DividerRect.Width() > 0 && MI->DividerRect.Height() > 0)
            CreateHSkinImage(MI->DividerLO, MI->DividerRO, &b, ActivePicture, MI->DividerRect, W, H,
                             MI->DividerStretchEffect);
    } else {
        const bool state = Active || Down;
        // An animation frame between 1 and FrameCount takes precedence. Morphing comes next, and a
        // plain state picture is used last.
        if (EnableAnimation() && CurrentFrame >= 1 && CurrentFrame <= MI->FrameCount) {
            CreateItemImage(&b, state, resize, CurrentFrame);
        } else if (EnableMorphing()) {
            // A fully morphed active item uses the active picture directly.
            if (state && FMorphKf >= 1) {
                CreateItemImage(&b, true, resize, 0);
            } else if (state || FMorphKf != 0) {
                TBitmap normal, active;
                CreateItemImage(&normal, false, resize, 0);
                CreateItemImage(&active, true, resize, 0);
                auto e1 = TbsEffectBmp::CreateFromhWnd(normal.Handle());
                auto e2 = TbsEffectBmp::CreateFromhWnd(active.Handle());
                if (e1 && e2) {
                    switch (MI->MorphKind) {
                        case mkGradient:
                            e1->MorphGrad(e2.get(), FMorphKf);
                            break;
                        case mkLeftGradient:
                            e1->MorphLeftGrad(e2.get(), FMorphKf);
                            break;
                        case mkRightGradient:
                            e1->MorphRightGrad(e2.get(), FMorphKf);
                            break;
                        case mkLeftSlide:
                            e1->MorphLeftSlide(e2.get(), FMorphKf);
                            break;
                        case mkRightSlide:
                            e1->MorphRightSlide(e2.get(), FMorphKf);
                            break;
                        case mkPush:
                            e1->MorphPush(e2.get(), FMorphKf);
                            break;
                        default:
                            e1->Morph(e2.get(), FMorphKf);
                            break;
                    }
                    e1->Draw(b.Canvas()->Handle(), 0, 0);
                } else {
                    // If the effect bitmaps cannot be created, the plain picture for the current
                    // state is drawn instead.
                    CreateItemImage(&b, state, resize, 0);
                }
            } else {
                // An inactive item with a coefficient of 0 shows the normal picture.
                CreateItemImage(&b, false, resize, 0);
            }
        } else {
            CreateItemImage(&b, state, resize, 0);
        }
    }
    Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &b);
}
