// The caption text object's quick buttons: layout within the caption, drawing on the window frame and into the
// 32-bit top image of a layered border, hot tracking with hints, presses of plain, drop-down and sticky buttons, and
// the caption's mouse handlers that serve them.
#include <algorithm>

#include "classlib/ImgList.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/QuickButtons.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/hint/SkinHint.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/LayerWindow.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/PixelRoutinesDC.h"
#include "skin/pixels/PngImageList.h"
#include "skin/pixels/RectRoutines.h"
#include "skin/pixels/SkinBitmap.h"

namespace {

// Returns null when there is no skin data, when Index is outside the active picture list, or when
// the bitmap there is empty, so callers need to test only one pointer.
TBitmap* PictureOf(TbsSkinData* SD, int Index) {
    if (!SD || Index < 0 || Index >= SD->ActivePictureCount())
        return nullptr;
    TBitmap* b = SD->GetActivePicture(Index);
    return (b && !b->Empty()) ? b : nullptr;
}

// True only when R has area and lies wholly inside P. A blit or stretch from R therefore never
// reads past the picture's edges.
bool InPicture(const TRect& R, TBitmap* P) {
    return P && HasArea(R) && R.Left >= 0 && R.Top >= 0 && R.Right <= P->Width() && R.Bottom <= P->Height();
}

// A COLORREF holds red in its low byte, so the channels are swapped into 0xAARRGGBB and the result
// is opaque; e.g. RGB(0x10, 0x20, 0x30) becomes 0xFF102030.
std::uint32_t PixelOf(COLORREF C) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(C)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(C)) << 8) | GetBValue(C);
}

// Src (0xAARRGGBB, straight alpha) over *Dst.
void BlendOver(std::uint32_t* Dst, std::uint32_t Src) {
    // Alpha 0 leaves Dst alone and 255 replaces it outright, so the per-channel arithmetic runs
    // only for partial alpha.
    const std::uint32_t a = Src >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        *Dst = Src;
        return;
    }
    const std::uint32_t d = *Dst;
    auto mix = [&](int Shift) {
        const std::uint32_t s = (Src >> Shift) & 0xFF, t = (d >> Shift) & 0xFF;
        // Each colour channel is weighted by a and 255 - a; e.g. a = 128, source 255 and target 0
        // give 255 * 128 / 255 = 128.
        return ((s * a + t * (255 - a)) / 255) << Shift;
    };
    const std::uint32_t da = d >> 24;
    // The output alpha only grows: with da = 255 it stays 255, and with da = 0 it becomes a.
    const std::uint32_t outA = a + da * (255 - a) / 255;
    *Dst = (outA << 24) | mix(16) | mix(8) | mix(0);
}

// Every pixel of a GDI bitmap at (X, Y) of Target with alpha taken from AlphaOf (0: left alone).
template <typename AlphaFn>
void CopyInto(TbsBitmap* Target, TBitmap* B, int X, int Y, AlphaFn AlphaOf) {
    // Pending GDI drawing into B must reach the bitmap before GetPixel reads it. Rows and columns
    // that fall outside Target are skipped, so B may overhang Target on any side.
    HDC dc = B->Canvas()->Handle();
    GdiFlush();
    for (int y = 0; y < B->Height(); ++y) {
        const int ty = Y + y;
        if (ty < 0 || ty >= Target->Height())
            continue;
        for (int x = 0; x < B->Width(); ++x) {
            const int tx = X + x;
            if (tx < 0 || tx >= Target->Width())
                continue;
            const COLORREF c = GetPixel(dc, x, y);
            // The callback decides each pixel's alpha from its position and colour. A zero skips
            // the pixel and keeps whatever Target already holds there.
            const std::uint32_t a = AlphaOf(x, y, c);
            if (a == 0)
                continue;
            BlendOver(Target->GetPixelPtr(tx, ty), (PixelOf(c) & 0xFFFFFF) | (a << 24));
        }
    }
}

// When the skin leaves the name empty or the height zero, it falls back to Tahoma and height 13,
// the same defaults the caption font uses.
void SetQuickFont(TCanvas* C, const TbsDataSkinButtonControl* Look) {
    TFont* f = C->Font();
    f->SetName(Look->FontName.empty() ? L"Tahoma" : Look->FontName);
    f->SetStyle(ToFontStyles(Look->FontStyle));
    f->SetHeight(Look->FontHeight != 0 ? Look->FontHeight : 13);
}

}  // namespace

// ---- State ---------------------------------------------------------------------------------------------------------

bool TbsSkinCaptionObject::QuickButtonsShown() const {
    // The ribbon's application-menu caption covers them.
    return Parent->QuickButtons()->Count() > 0 && Parent->QuickImageList() && !Parent->CanDrawAppMenuCaption();
}

// Returns the index of the first enabled, visible button whose ItemRect holds the point, or -1.
// The test is half-open, so a point on a right or bottom edge belongs to the next button. ItemRect
// comes from the last LayoutQuick, so hit tests follow the last paint.
int TbsSkinCaptionObject::QuickButtonAt(int X, int Y) const {
    if (!QuickButtonsShown())
        return -1;
    TbsQuickButtonItems* items = Parent->QuickButtons();
    for (int i = 0; i < items->Count(); ++i) {
        const TbsQuickButtonItem* b = items->Items(i);
        if (b->Enabled() && b->Visible() && InRectHalfOpen(b->ItemRect, X, Y))
            return i;
    }
    return -1;
}

// Tries "officequickbutton" first and then "resizetoolbutton", and takes the first one that exists
// as a button control. The index is range-checked before it indexes CtrlList. Returns null on
// empty skin data or when neither entry is present.
TbsDataSkinButtonControl* TbsSkinCaptionObject::QuickLook() const {
    if (!SD || SD->Empty)
        return nullptr;
    for (const wchar_t* name : {L"officequickbutton", L"resizetoolbutton"}) {
        const int i = SD->GetControlIndex(name);
        if (i >= 0 && i < static_cast<int>(SD->CtrlList.size()))
            if (auto* b = dynamic_cast<TbsDataSkinButtonControl*>(SD->CtrlList[static_cast<std::size_t>(i)].get()))
                return b;
    }
    return nullptr;
}

TColor TbsSkinCaptionObject::QuickTextColor(int Index, bool Layered) const {
    const TbsQuickButtonItem* b = Parent->QuickButtons()->Items(Index);
    // A sticky button (GroupIndex > 0) that is down counts as pressed even when the pointer is
    // elsewhere; a plain button must be both hot and down.
    const bool pressed = (b->Active && b->FDown) || (b->GroupIndex() > 0 && b->FDown);
    // The skin button look's down and active colours win. Otherwise the caption's colours apply,
    // the Office ones only on the non-layered path, chosen by the enabled state.
    if (const TbsDataSkinButtonControl* look = QuickLook()) {
        if (pressed)
            return static_cast<TColor>(look->DownFontColor);
        if (b->Active)
            return static_cast<TColor>(look->ActiveFontColor);
    }
    if (!Layered && Parent->OfficeLook())
        return static_cast<TColor>(b->Enabled() ? Cap->OfficeActiveFontColor : Cap->OfficeFontColor);
    return static_cast<TColor>(b->Enabled() ? Cap->ActiveFontColor : Cap->FontColor);
}

// ---- Layout and drawing --------------------------------------------------------------------------------------------

void TbsSkinCaptionObject::LayoutQuick(bool Layered, TRect& Area) {
    // Builds one layout input per button in collection order, stores the resulting rectangles in
    // each item's ItemRect, and narrows Area by the room the left and right groups took. It must
    // run before the buttons are drawn or hit-tested in a paint.
    TbsQuickButtonItems* items = Parent->QuickButtons();
    TCustomImageList* images = Parent->QuickImageList();
    TbsQuickLayoutInput in;
    in.ObjectRect = ObjectRect;
    // The right group ends where caption buttons laid over the caption begin, not under them.
    in.ObjectRect.Right = OverlaidButtonsLeft(ObjectRect.Left);
    in.ImageWidth = images->Width();
    in.ImageHeight = images->Height();
    // The divider's width enters the layout only when the caption's divider rectangle has area.
    in.DividerWidth = Cap && HasArea(Cap->DividerRect) ? Cap->DividerRect.Width() : 0;
    in.Layered = Layered;
    in.ModernSkin = Parent->IsModernSkin();
    // Captions measure in the tool button's font; without that entry they take no room.
    const TbsDataSkinButtonControl* measureLook = nullptr;
    if (SD && !SD->Empty) {
        const int i = SD->GetControlIndex(L"resizetoolbutton");
        if (i >= 0 && i < static_cast<int>(SD->CtrlList.size()))
            measureLook = dynamic_cast<TbsDataSkinButtonControl*>(SD->CtrlList[static_cast<std::size_t>(i)].get());
    }
    // A 1 x 1 bitmap is enough to give a DC to measure in: DT_CALCRECT returns the text's size
    // without drawing. Without the tool button look, CaptionWidth keeps its default.
    TBitmap measure(1, 1);
    if (measureLook)
        SetQuickFont(measure.Canvas(), measureLook);
    for (int i = 0; i < items->Count(); ++i) {
        const TbsQuickButtonItem* b = items->Items(i);
        TbsQuickLayoutInput::Button q;
        q.Visible = b->Visible();
        q.Position = b->Position();
        q.HasMenu = b->PopupMenu() != nullptr;
        if (measureLook && !b->Caption().empty()) {
            RECT r{0, 0, 0, 0};
            DrawTextW(measure.Canvas()->Handle(), b->Caption().c_str(), static_cast<int>(b->Caption().size()), &r,
                      DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            q.CaptionWidth = r.right - r.left;
        }
        in.Buttons.push_back(q);
    }
    const TbsQuickLayout out = LayoutQuickButtons(in);
    // ItemRects is read back by index, one rectangle per input button in the same order.
    for (int i = 0; i < items->Count(); ++i)
        items->Items(i)->ItemRect = out.ItemRects[static_cast<std::size_t>(i)];
    Area.Left += out.LeftTaken;
    if (out.RightTaken > 0)
        Area.Right = std::min(Area.Right, in.ObjectRect.Right - ObjectRect.Left) - out.RightTaken;
}

void TbsSkinCaptionObject::DrawDivider(TCanvas* Cnvs, TbsBitmap* Alpha) {
    if (!Cap || !ActivePicture)
        return;
    // The inactive divider is used only when the form is inactive and the skin gives one.
    const TRect src = (Active || !HasArea(Cap->InActiveDividerRect)) ? Cap->DividerRect : Cap->InActiveDividerRect;
    if (!InPicture(src, ActivePicture))
        return;
    // The divider is copied into its own bitmap so both output paths read it from the origin. It
    // goes 3 px from the object's left and is centred vertically; e.g. a 30 px caption and a 20 px
    // divider give y = 15 - 10 = 5.
    TBitmap d(src.Width(), src.Height());
    BitBlt(d.Canvas()->Handle(), 0, 0, src.Width(), src.Height(), ActivePicture->Canvas()->Handle(), src.Left,
           src.Top, SRCCOPY);
    const int x = ObjectRect.Left + 3;
    const int y = ObjectRect.Top + ObjectRect.Height() / 2 - d.Height() / 2;
    // Only 24 bits are compared, so the top byte of the skin colour cannot stop a match with
    // GetPixel's results.
    const COLORREF key = static_cast<COLORREF>(Cap->DividerTransparentColor) & 0xFFFFFF;
    const bool keyed = Cap->DividerTransparent;
    if (Alpha) {
        // In the 32-bit image, key-coloured pixels get alpha 0 and keep what lies below them;
        // every other pixel is copied opaque.
        CopyInto(Alpha, &d, x, y, [&](int, int, COLORREF c) { return keyed && (c & 0xFFFFFF) == key ? 0u : 255u; });
        return;
    }
    if (!keyed) {
        BitBlt(Cnvs->Handle(), x, y, d.Width(), d.Height(), d.Canvas()->Handle(), 0, 0, SRCCOPY);
        return;
    }
    // A few pixels: the keyed ones are skipped one by one.
    HDC ddc = d.Canvas()->Handle();
    for (int yy = 0; yy < d.Height(); ++yy)
        for (int xx = 0; xx < d.Width(); ++xx) {
            const COLORREF c = GetPixel(ddc, xx, yy) & 0xFFFFFF;
            if (c != key)
                SetPixelV(Cnvs->Handle(), x + xx, y + yy, c);
        }
}

void TbsSkinCaptionObject::DrawQuickButtons(TCanvas* Cnvs, TRect& Area) {
    if (!QuickButtonsShown() || !Cap)
        return;
    const TRect src = (Active || !HasArea(Cap->InActiveDividerRect)) ? Cap->DividerRect : Cap->InActiveDividerRect;
    // The divider's width is taken from Area.Left before layout, so the left group starts after
    // it. It uses the same inactive/active choice as DrawDivider.
    if (HasArea(src) && Parent->QuickButtonsShowDivider) {
        DrawDivider(Cnvs, nullptr);
        Area.Left += src.Width();
    }
    LayoutQuick(false, Area);
    for (int i = 0; i < Parent->QuickButtons()->Count(); ++i)
        DrawQuickButton(Cnvs, i);
}

bool TbsSkinCaptionObject::QuickParts(int Index, TQuickParts& P, bool Layered) {
    const TbsQuickButtonItem* b = Parent->QuickButtons()->Items(Index);
    TCustomImageList* images = Parent->QuickImageList();
    // Hidden buttons, buttons without an image index, and a missing image list yield false, and
    // the caller then draws nothing for that button.
    if (!b->Visible() || b->ImageIndex() < 0 || !images)
        return false;
    const TRect& r = b->ItemRect;
    const bool pressed = (b->Active && b->FDown) || (b->GroupIndex() > 0 && b->FDown);
    P.Look = QuickLook();
    TBitmap* pic = P.Look ? PictureOf(SD, P.Look->PictureIndex) : nullptr;
    // A background exists only for a pressed or hot button, and only when its source rectangle
    // lies inside the look's picture. It is stretched to the button's size.
    const TRect bgSrc = !P.Look ? TRect{} : pressed ? P.Look->DownSkinRect : b->Active ? P.Look->ActiveSkinRect : TRect{};
    if (InPicture(bgSrc, pic) && r.Width() > 0 && r.Height() > 0) {
        P.Background = std::make_unique<TBitmap>(r.Width(), r.Height());
        CreateStretchImage(P.Background.get(), pic, bgSrc, P.Look->ClRect, true);
    }
    // The image is centred in the button, moved 3 px left to make room for a menu arrow, or set 3
    // px from the left edge when there is a caption. E.g. a 22 px button at 100 with a 16 px image
    // gives 103, with a menu 100.
    int x = r.Left + r.Width() / 2 - images->Width() / 2;
    if (b->PopupMenu())
        x -= 3;
    if (!b->Caption().empty())
        x = r.Left + 3;
    P.Image = TPoint{x, r.Top + r.Height() / 2 - images->Height() / 2};
    P.Color = QuickTextColor(Index, Layered);
    return true;
}

// On the GDI path the parts are drawn in order: background, image (greyed by the list when
// disabled), a menu arrow in the rightmost 8 px, then the caption 6 px past the image's width.
void TbsSkinCaptionObject::DrawQuickButton(TCanvas* Cnvs, int Index) {
    TQuickParts parts;
    if (!QuickParts(Index, parts, false))
        return;
    const TbsQuickButtonItem* b = Parent->QuickButtons()->Items(Index);
    TCustomImageList* images = Parent->QuickImageList();
    const TRect& r = b->ItemRect;
    const TbsDataSkinButtonControl* look = parts.Look;
    if (parts.Background)
        BitBlt(Cnvs->Handle(), r.Left, r.Top, r.Width(), r.Height(), parts.Background->Canvas()->Handle(), 0, 0,
               SRCCOPY);
    const int iw = images->Width();
    images->Draw(Cnvs, parts.Image.X, parts.Image.Y, b->ImageIndex(), b->Enabled());
    const TColor color = parts.Color;
    if (b->PopupMenu())
        DrawArrowImage3(Cnvs, TRect{r.Right - 8, r.Top, r.Right - 1, r.Bottom}, color, 4);
    // The caption needs the look because its font comes from there.
    if (!b->Caption().empty() && look) {
        SetQuickFont(Cnvs, look);
        Cnvs->Font()->SetColor(color);
        Cnvs->Brush()->SetStyle(bsClear);
        SetBkMode(Cnvs->Handle(), TRANSPARENT);
        BSDrawText(Cnvs, b->Caption(), TRect{r.Left + iw + 6, r.Top, r.Right, r.Bottom});
    }
}

// The layered path lays out with Layered set and draws no divider here; DrawAlpha adds the divider
// after this.
void TbsSkinCaptionObject::DrawQuickButtonsAlpha(TCanvas* Cnvs, TbsBitmap* B, TRect& Area) {
    if (!QuickButtonsShown() || !Cap)
        return;
    LayoutQuick(true, Area);
    for (int i = 0; i < Parent->QuickButtons()->Count(); ++i)
        DrawQuickButtonAlpha(Cnvs, B, i);
}

void TbsSkinCaptionObject::DrawQuickButtonAlpha(TCanvas* Cnvs, TbsBitmap* B, int Index) {
    TQuickParts parts;
    if (!QuickParts(Index, parts, true))
        return;
    const TbsQuickButtonItem* b = Parent->QuickButtons()->Items(Index);
    TCustomImageList* images = Parent->QuickImageList();
    const TRect& r = b->ItemRect;
    const TbsDataSkinButtonControl* look = parts.Look;
    // Every part is blended into B rather than blitted, so the alpha around the button stays as it
    // was.
    if (parts.Background) {
        TBitmap& bg = *parts.Background;
        TBitmap* maskPic = PictureOf(SD, Cap->QuickButtonAlphaMaskPictureIndex);
        // With a mask picture, each background pixel's alpha is the mean of the stretched mask's
        // RGB; e.g. grey (128, 128, 128) gives 128, and black leaves the pixel below. Without a
        // mask the background is opaque.
        if (maskPic && AlphaBlendFunc != nullptr) {
            TBitmap mask(r.Width(), r.Height());
            CreateStretchImage(&mask, maskPic, TRect{0, 0, maskPic->Width(), maskPic->Height()}, look->ClRect, true);
            HDC mdc = mask.Canvas()->Handle();
            CopyInto(B, &bg, r.Left, r.Top, [&](int x, int y, COLORREF) {
                const COLORREF m = GetPixel(mdc, x, y);
                return static_cast<std::uint32_t>((GetRValue(m) + GetGValue(m) + GetBValue(m)) / 3);
            });
        } else {
            CopyInto(B, &bg, r.Left, r.Top, [](int, int, COLORREF) { return 255u; });
        }
    }
    const int iw = images->Width(), ih = images->Height();
    const int x = parts.Image.X, y = parts.Image.Y;
    // PNG image lists supply per-pixel alpha directly. Other lists are drawn over a key-coloured
    // fill, and pixels still of that colour after drawing are treated as transparent.
    auto* png = dynamic_cast<TbsPngImageList*>(images);
    // The range check keeps the lookup inside the PNG collection; other indices fall to the keyed
    // path.
    if (png && b->ImageIndex() < png->PngImages()->Count()) {
        TbsBitmap img;
        MakeCopyFromPng(&img, png->PngImages()->Items(b->ImageIndex())->PngImage());
        for (int yy = 0; yy < img.Height(); ++yy) {
            for (int xx = 0; xx < img.Width(); ++xx) {
                const int tx = x + xx, ty = y + yy;
                if (tx < 0 || ty < 0 || tx >= B->Width() || ty >= B->Height())
                    continue;
                std::uint32_t* d = B->GetPixelPtr(tx, ty);
                std::uint32_t s = img.GetScanLine(yy)[xx];
                if (!b->Enabled()) {
                    // Greyed, half strength, on the alpha that lies under it.
                    const std::uint32_t g = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) / 3;
                    const std::uint32_t da = *d & 0xFF000000u;
                    BlendOver(d, ((s >> 25) << 24) | (g << 16) | (g << 8) | g);
                    *d = (*d & 0xFFFFFF) | da;
                } else {
                    BlendOver(d, s);
                }
            }
        }
    } else {
        TBitmap img(iw, ih);
        constexpr COLORREF kKey = RGB(0x7F, 0x00, 0x7F);
        RECT all{0, 0, iw, ih};
        FillRect(img.Canvas()->Handle(), &all, SolidBrush(kKey).Get());
        images->Draw(img.Canvas(), 0, 0, b->ImageIndex(), b->Enabled());
        CopyInto(B, &img, x, y, [&](int, int, COLORREF c) { return (c & 0xFFFFFF) == kKey ? 0u : 255u; });
    }
    const TColor color = parts.Color;
    const COLORREF rgb = ColorToRGB(color);
    if (b->PopupMenu()) {
        // A 5 x 3 arrow with softened ends.
        static constexpr std::uint8_t kArrow[3][5] = {{255, 255, 255, 255, 255}, {40, 255, 255, 255, 40},
                                                      {0, 40, 255, 40, 0}};
        // The arrow is a table of alpha values blended in the text colour, 7 px from the right
        // edge, with its middle row on the button's vertical centre. Zero entries are skipped.
        const int ax = r.Right - 7, ay = r.Top + r.Height() / 2 - 1;
        for (int yy = 0; yy < 3; ++yy)
            for (int xx = 0; xx < 5; ++xx) {
                const int tx = ax + xx, ty = ay + yy;
                if (kArrow[yy][xx] && tx >= 0 && ty >= 0 && tx < B->Width() && ty < B->Height())
                    BlendOver(B->GetPixelPtr(tx, ty), (PixelOf(rgb) & 0xFFFFFF) | (std::uint32_t{kArrow[yy][xx]} << 24));
            }
    }
    if (!b->Caption().empty() && look) {
        SetQuickFont(Cnvs, look);
        Cnvs->Font()->SetColor(color);
        const std::wstring text = b->Caption();
        // The text rectangle sits 1 px higher than on the GDI path. PaintKeepingAlpha calls the
        // lambda once for the white mask and once in colour.
        const TRect tr{r.Left + iw + 6, r.Top - 1, r.Right, r.Bottom - 1};
        PaintKeepingAlpha(B, Cnvs->Font(), tr, 0, [&](TCanvas* c, int ox, int oy, bool mask) {
            c->Font()->SetColor(mask ? clWhite : color);
            BSDrawText(c, text, TRect{tr.Left + ox, tr.Top + oy, tr.Right + ox, tr.Bottom + oy});
        });
    }
}

// ---- Pointer ---------------------------------------------------------------------------------------------------

void TbsSkinCaptionObject::TestActive(int X, int Y) {
    // Finds the new hot button from the point; (-1, -1) means the pointer has left. The button
    // whose menu is open is skipped, so it stays lit while the menu shows.
    TbsQuickButtonItems* items = Parent->QuickButtons();
    if (items->Count() == 0)
        return;
    OldActiveQuickButton = ActiveQuickButton;
    const int found = (X == -1 && Y == -1) ? -1 : QuickButtonAt(X, Y);
    bool changed = false;
    for (int i = 0; i < items->Count(); ++i) {
        if (i == PopupMenuQuickButton)
            continue;
        TbsQuickButtonItem* b = items->Items(i);
        if (b->Active != (i == found)) {
            b->Active = i == found;
            changed = true;
        }
    }
    ActiveQuickButton = found;
    // The frame is repainted when the hot index changed or any Active flag flipped.
    if (found != OldActiveQuickButton || changed)
        UpdateNCForm();
    // Hints react only to a change of hot index. A new hot button with an empty hint leaves the
    // hint as it is, and no hot button hides it.
    if (found == OldActiveQuickButton || !Parent->QuickButtonsShowHint || !Parent->SkinHint())
        return;
    if (found != -1 && !items->Items(found)->Hint.empty())
        Parent->SkinHint()->ActivateHint2(items->Items(found)->Hint);
    else if (found == -1)
        Parent->SkinHint()->HideHint();
}

void TbsSkinCaptionObject::TrackMenu(const TRect& R, TbsSkinPopupMenu* Menu) {
    if (!Menu)
        return;
    // Any visible layer window of the form is hidden before the menu pops up at R in screen
    // coordinates.
    for (TbsLayerManager* m : {Parent->FLayerManager, Parent->FMenuLayerManager})
        if (m && m->IsVisible)
            m->Hide();
    Menu->PopupFromRect(ToScreen(R), false);
    // A menu that could not open leaves no button waiting for it.
    if (!Parent->SkinMenu()->Visible())
        QuickMenuClosed();
}

// PopupMenuQuickButton is cleared first, so a second call does nothing. An index that no longer
// fits the collection returns without touching any button.
void TbsSkinCaptionObject::QuickMenuClosed() {
    TbsQuickButtonItems* items = Parent->QuickButtons();
    const int i = PopupMenuQuickButton;
    PopupMenuQuickButton = -1;
    if (i < 0 || i >= items->Count())
        return;
    items->Items(i)->FDown = false;
    items->Items(i)->Active = false;
    UpdateNCForm();
}

// Clears all hot state. Sticky buttons keep their down state and the others are lifted. No repaint
// is done here.
void TbsSkinCaptionObject::QuickDeactivate() {
    TbsQuickButtonItems* items = Parent->QuickButtons();
    for (int i = 0; i < items->Count(); ++i) {
        TbsQuickButtonItem* b = items->Items(i);
        if (b->GroupIndex() == 0)
            b->FDown = false;
        b->Active = false;
    }
    ActiveQuickButton = -1;
}

void TbsSkinCaptionObject::ReleaseQuickCapture() {
    MouseCaptureQuickButton = -1;
    // Capture is released only when the form holds it, so capture held by another window is left
    // alone.
    if (Parent->FForm->HandleAllocated() && GetCapture() == Parent->FForm->Handle())
        ReleaseCapture();
}

// On a left press the pressed button becomes hot and the others lose Active, and non-sticky ones
// lose down. The hint is hidden on any press.
void TbsSkinCaptionObject::MouseDown(int X, int Y, TMouseButton Button) {
    TbsActiveSkinObject::MouseDown(X, Y, Button);
    TbsQuickButtonItems* items = Parent->QuickButtons();
    if (Button == mbLeft && QuickButtonsShown()) {
        FDown = true;
        TestActive(X, Y);
        const int i = ActiveQuickButton;
        TbsQuickButtonItem* hot = (i >= 0 && i < items->Count()) ? items->Items(i) : nullptr;
        bool click = false, track = false;
        if (hot) {
            hot->FAllowAllUpCheck = false;
            // A sticky button goes down and clicks on its first press. A press on one already down
            // with AllowAllUp only sets FAllowAllUpCheck, and MouseUp then lifts it.
            if (hot->GroupIndex() > 0) {
                if (!hot->Down()) {
                    hot->SetDown(true);
                    click = true;
                } else if (hot->AllowAllUp()) {
                    hot->FAllowAllUpCheck = true;
                }
            } else {
                hot->FDown = true;
                // A press on a menu button whose menu is already tracked does not reopen it; the
                // button is captured like a plain one instead.
                if (hot->PopupMenu() && PopupMenuQuickButton != i) {
                    PopupMenuQuickButton = i;
                    MouseCaptureQuickButton = -1;
                    track = true;
                } else {
                    MouseCaptureQuickButton = i;
                }
            }
            // The release reaches the caption wherever it happens (a sticky button lifts on it).
            // (The layered border's top window holds the capture itself.)
            if (!track && Parent->FForm->HandleAllocated() && !Parent->FullBorderShown())
                SetCapture(Parent->FForm->Handle());
            for (int j = 0; j < items->Count(); ++j) {
                if (j == i)
                    continue;
                items->Items(j)->Active = false;
                if (items->Items(j)->GroupIndex() == 0)
                    items->Items(j)->FDown = false;
            }
        }
        UpdateNCForm();
        // The handlers run last: they may change the collection.
        if (click && hot->OnClick)
            hot->OnClick(Parent);
        else if (track)
            TrackMenu(hot->ItemRect, hot->PopupMenu());
    } else if (Button == mbLeft) {
        FDown = true;
    }
    if (Parent->QuickButtonsShowHint && Parent->SkinHint())
        Parent->SkinHint()->HideHint();
}

void TbsSkinCaptionObject::MouseUp(int X, int Y, TMouseButton Button) {
    TbsActiveSkinObject::MouseUp(X, Y, Button);
    // After handling the left button, an empty collection only needs capture release and
    // right-click handling.
    if (Button == mbLeft)
        FDown = false;
    TbsQuickButtonItems* items = Parent->QuickButtons();
    if (items->Count() == 0) {
        ReleaseQuickCapture();
        OtherRelease(Button);
        return;
    }
    if (QuickButtonsShown())
        TestActive(X, Y);
    else
        ActiveQuickButton = -1;
    // The captured index is read before ReleaseQuickCapture resets it. A release away from every
    // button lifts the captured one, which cancels its click.
    const int captured = MouseCaptureQuickButton;
    if (ActiveQuickButton == -1 && captured >= 0 && captured < items->Count()) {
        items->Items(captured)->FDown = false;
        items->Items(captured)->Active = false;
        UpdateNCForm();
    }
    ReleaseQuickCapture();
    const int i = ActiveQuickButton;
    if (Button != mbLeft || i < 0 || i >= items->Count()) {
        OtherRelease(Button);
        return;
    }
    TbsQuickButtonItem* hot = items->Items(i);
    // A sticky button lifts on release only if the press flagged it; its release never clicks
    // otherwise.
    if (hot->GroupIndex() > 0) {
        if (hot->Down() && hot->FAllowAllUpCheck) {
            hot->FAllowAllUpCheck = false;
            hot->SetDown(false);
            if (hot->OnClick)
                hot->OnClick(Parent);
        }
        return;
    }
    // The click fires only when press and release hit the same button. A button pressed elsewhere
    // was lifted by MouseDown, so its FDown is false here.
    const bool wasDown = hot->FDown;
    for (int j = 0; j < items->Count(); ++j) {
        TbsQuickButtonItem* b = items->Items(j);
        // A menu button keeps its down state while its own menu is open, and sticky buttons keep
        // theirs.
        if ((j == i && PopupMenuQuickButton == i) || b->GroupIndex() > 0)
            continue;
        b->FDown = false;
    }
    UpdateNCForm();
    if (wasDown && hot->OnClick)
        hot->OnClick(Parent);
}

void TbsSkinCaptionObject::OtherRelease(TMouseButton Button) {
    // On a full layered border the caption lies in the border's top window: its right click is the system menu's.
    if (Button != mbRight || !Parent->FullBorderShown())
        return;
    // The border layer's capture object is reset. The system menu then opens at the cursor unless
    // it is disabled or the release is over a quick button.
    Parent->FBorderLayer->MouseCaptureObject = -1;
    if (Parent->DisableSystemMenu() || ActiveQuickButton != -1)
        return;
    POINT c{};
    GetCursorPos(&c);
    Parent->TrackSystemMenu(c.x, c.y);
}

void TbsSkinCaptionObject::MouseMove(int X, int Y) {
    TbsActiveSkinObject::MouseMove(X, Y);
    // Hot tracking runs only while the buttons are shown.
    if (QuickButtonsShown())
        TestActive(X, Y);
}

void TbsSkinCaptionObject::MouseLeave() {
    FMouseIn = false;
    Parent->MouseLeaveEvent(IDName);
    if (Parent->QuickButtons()->Count() == 0)
        return;
    // Passing (-1, -1) clears the hot button and hides its hint.
    TestActive(-1, -1);
    // A press still held on leaving is cancelled: the captured plain button is lifted and both the
    // form's capture object and the mouse capture are dropped. Sticky buttons are never captured,
    // so they keep their state.
    if (FDown) {
        FDown = false;
        Parent->MouseCaptureObject = -1;
        TbsQuickButtonItems* items = Parent->QuickButtons();
        const int c = MouseCaptureQuickButton;
        if (c >= 0 && c < items->Count()) {
            items->Items(c)->FDown = false;
            UpdateNCForm();
        }
        ReleaseQuickCapture();
    }
}
