// The main menu bar: its objects, their layout and drawing, the mouse, the keyboard's menu mode, the scroll menu of
// the hidden entries, merging and the MDI buttons.
#include "skin/menubar/MainMenuBar.h"

#include <algorithm>

#include "skin/controls/ControlMorph.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/ResourceStrings.h"
#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/menubar/MenuBarLayout.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/BuiltInLook.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinEntryImage.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/pixels/RectRoutines.h"

namespace {

// A null rectangle marks a skin part that is absent, so every optional image rectangle in this
// file is tested through this before use.
bool Has(const TRect& R) {
    return !IsNullRect(R);
}

// Half-open test: the right and bottom edges are outside. With R = {0,0,10,10}, the point (9,9) is
// inside and (10,5) is not.
bool Contains(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// Accepts a source rectangle only when a picture exists and the rectangle lies wholly within its
// bitmap, so later BitBlt and StretchBlt calls never read past the picture's edges.
bool InPicture(const TRect& R, TBitmap* P) {
    return P && Has(R) && R.Left >= 0 && R.Top >= 0 && R.Right <= P->Width() && R.Bottom <= P->Height();
}

// Resolves a skin entry by name. The dynamic_cast yields nullptr when the entry found is of
// another type, and callers then fall back to another look.
template <class T>
T* NamedEntry(TbsSkinData* SD, const wchar_t* Name) {
    return dynamic_cast<T*>(SkinEntryAt(SD, LookupSkinEntry(SD, Name)));
}

// Moves only the top-left corner to screen coordinates and keeps the size. If C is not a window
// control, or its handle does not exist yet, the rectangle comes back in client coordinates
// unchanged.
TRect ToScreen(TControl* C, const TRect& R) {
    POINT p{R.Left, R.Top};
    if (auto* w = dynamic_cast<TWinControl*>(C); w && w->HandleAllocated())
        ClientToScreen(w->Handle(), &p);
    return TRect{p.x, p.y, p.x + R.Width(), p.y + R.Height()};
}

}  // namespace

// ---- TbsMenuBarObject -------------------------------------------------------------------------------------------

TbsMenuBarObject::TbsMenuBarObject(TbsSkinMainMenuBar* AParent, TbsDataSkinObject* AData) : Parent(AParent) {
    // A null record leaves every rectangle and the picture at their declared defaults, which is
    // how objects drawn in the built-in look are built.
    if (!AData)
        return;
    IDName = AData->IDName;
    SkinRect = AData->SkinRect;
    ActiveSkinRect = AData->ActiveSkinRect;
    // The pressed image starts as the highlighted one. Derived constructors replace it with a real
    // down rectangle when the record has one.
    DownRect = AData->ActiveSkinRect;
    ObjectRect = AData->SkinRect;
    MorphKind = AData->MorphKind;
    // Without a highlighted image there is nothing to morph to.
    Morphing = AData->Morphing && Has(ActiveSkinRect);
    TbsSkinData* sd = AParent->SkinData();
    // The picture is taken only for an index inside the skin's active-picture list. Otherwise
    // Picture keeps its default, and the derived constructors and Draw test it before drawing.
    if (sd && AData->ActivePictureIndex >= 0 && AData->ActivePictureIndex < sd->ActivePictureCount())
        Picture = sd->GetActivePicture(AData->ActivePictureIndex);
}

// With morphing on, the repaint is left to MorphTimer, which steps FMorphKf and repaints on each
// tick. Otherwise the object is redrawn at once.
void TbsMenuBarObject::Redraw() {
    if (EnableMorphing())
        Parent->MorphTimer->SetEnabled(true);
    else
        Parent->DrawSkinObject(this);
}

// Morphing needs a loaded, non-empty skin with effects enabled. It is also turned off in toolbar
// mode when tool items are transparent, because those items copy the bar's own pixels instead of
// skin images.
bool TbsMenuBarObject::EnableMorphing() const {
    TbsSkinData* sd = Parent->SkinData();
    return Morphing && sd && !sd->Empty && sd->EnableSkinEffects &&
           !(Parent->ToolBarMode() && Parent->ToolBarModeItemTransparent());
}

// A pressed object that has its own down image does not fade; it shows that image directly.
// Otherwise it keeps stepping while FMorphKf has not reached the end that matches Active.
bool TbsMenuBarObject::CanMorphing() const {
    if (FDown && Has(DownRect))
        return false;
    return MorphInProgress();
}

// True while the blend factor still has to travel: toward 1 when lit, toward 0 when not. For
// example, Active with FMorphKf 0.6 is in progress; inactive at 0 is not.
bool TbsMenuBarObject::MorphInProgress() const {
    return (Active && FMorphKf < 1) || (!Active && FMorphKf > 0);
}

// Values beyond either end are clamped too, so an extra tick at 1 or at 0 cannot overshoot the
// range used by BlendMorph.
void TbsMenuBarObject::SetMorphKf(double Value) {
    // Five steps of 0.2 reach either end exactly, whatever the rounding of the sums.
    FMorphKf = Value < 1e-6 ? 0 : Value > 1 - 1e-6 ? 1 : Value;
}

// One tick moves the blend 0.2 toward the lit image or back toward the normal one. At MorphTimer's
// 25 ms a full fade takes five ticks, about 125 ms.
void TbsMenuBarObject::DoMorphing() {
    SetMorphKf(Active ? FMorphKf + 0.2 : FMorphKf - 0.2);
}

void TbsMenuBarObject::MouseEnter() {
    FMouseIn = true;
    Active = true;
    Redraw();
}

void TbsMenuBarObject::MouseLeave() {
    FMouseIn = false;
    Active = false;
    Redraw();
}

// ---- Entries ----------------------------------------------------------------------------------------------------

TbsSkinMainMenuBarItem::TbsSkinMainMenuBarItem(TbsSkinMainMenuBar* AParent,
                                               TbsDataSkinMainMenuItem* AData,
                                               TMenuItem* AMenuItem)
    : TbsMenuBarObject(AParent, AData), MenuItem(AMenuItem), FSkinSupport(AData != nullptr), Data(AData) {
    // The pressed image falls back from the record's down rectangle to the highlighted one and
    // then to the normal one. Draw can therefore always pick a source when FDown is set.
    if (AData) {
        DownRect = Has(AData->DownRect) ? AData->DownRect : (Has(ActiveSkinRect) ? ActiveSkinRect : SkinRect);
        // A record whose picture could not be resolved is treated as unskinned, so this entry is
        // drawn in the built-in look.
        if (!Picture)
            FSkinSupport = false;
    }
    // The ID comes from the menu item, not from the skin record, so entries that share one record
    // are still told apart.
    IDName = AMenuItem->Name();
    // OldEnabled keeps the item's own state while CalcRects disables an entry that does not fit.
    // It is restored when the entry fits again.
    Enabled = OldEnabled = AMenuItem->Enabled();
}

// Skinned entries use the record's font, falling back to Tahoma at height 13 for an empty name or
// a zero height. Otherwise the bar's default item font is copied. The skin's resource charset,
// when present, overrides the charset in both cases.
void TbsSkinMainMenuBarItem::SetFont(TCanvas* C) {
    TFont* f = C->Font();
    if (FSkinSupport && Parent->UseSkinFont) {
        f->SetName(Data->FontName.empty() ? L"Tahoma" : Data->FontName);
        f->SetStyle(ToFontStyles(Data->FontStyle));
        f->SetHeight(Data->FontHeight != 0 ? Data->FontHeight : 13);
    } else {
        f->Assign(Parent->DefItemFont());
    }
    TbsSkinData* sd = Parent->SkinData();
    // Applied last so that neither the skin font nor the assigned default font can undo the
    // charset.
    if (sd && sd->ResourceStrData())
        f->SetCharset(sd->ResourceStrData()->CharSet);
}

// The parent menu's image list is used only when the item's ImageIndex is inside it. Otherwise
// ImageWidth and Draw fall back to the item's own bitmap.
TCustomImageList* TbsSkinMainMenuBarItem::ImageList() const {
    TMenu* menu = MenuItem->GetParentMenu();
    auto* images = menu ? dynamic_cast<TCustomImageList*>(menu->Images()) : nullptr;
    return images && MenuItem->ImageIndex() >= 0 && MenuItem->ImageIndex() < images->Count() ? images : nullptr;
}

// Returns 0 when there is neither a usable list image nor a bitmap, so LayoutWidth adds no image
// space.
int TbsSkinMainMenuBarItem::ImageWidth() const {
    if (TCustomImageList* images = ImageList())
        return images->Width();
    return MenuItem->HasBitmap() ? MenuItem->Bitmap()->Width() : 0;
}

// Measures the caption with the same font Draw will use. For a skinned entry it adds the skin
// margins around TextRct. Example: text 40 wide, SkinRect 50 wide, TextRct 5..45 gives
// 40+50+5-45+2 = 52. A 16-pixel image adds 21 more.
int TbsSkinMainMenuBarItem::LayoutWidth(TCanvas* Measure) {
    SetFont(Measure);
    RECT r{0, 0, 0, 0};
    const std::wstring& text = MenuItem->Caption();
    DrawTextW(Measure->Handle(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    int w = r.right - r.left;
    if (FSkinSupport)
        w += SkinRect.Width() + Data->TextRct.Left - Data->TextRct.Right + 2;
    else
        w += 12;
    if (const int iw = ImageWidth())
        w += iw + 5;
    return w;
}

void TbsSkinMainMenuBarItem::DrawCaption(TCanvas* C, TRect R, TColor Color) {
    C->Font()->SetColor(Color);
    C->Brush()->SetStyle(bsClear);
    SetBkMode(C->Handle(), TRANSPARENT);
    // The bar adjusts the centred single-line flags for its bidi mode, so right-to-left captions
    // read correctly.
    std::uint32_t flags = Parent->DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Accelerators show only in menu mode (the caption without its markers otherwise: not every system honours
    // DT_HIDEPREFIX).
    std::wstring text = MenuItem->Caption();
    if (!Parent->MenuActive) {
        text = StripHotkey(text);
        flags |= DT_NOPREFIX;
    }
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawTextW(C->Handle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
}

// Frames are numbered from 1. Example: AnimateSkinRect 0,0,120,20 with a 20-high SkinRect and
// FrameCount 4 lies side by side, so fw = 30 and frame 2 is x 30..60.
TRect TbsSkinMainMenuBarItem::FrameRect(int Frame) const {
    const TRect& a = Data->AnimateSkinRect;
    const int n = std::max(1, Data->FrameCount);
    // Frames stacked when the strip is higher than one entry, else side by side.
    if (a.Height() > SkinRect.Height()) {
        const int fh = a.Height() / n;
        return TRect{a.Left, a.Top + (Frame - 1) * fh, a.Right, a.Top + Frame * fh};
    }
    const int fw = a.Width() / n;
    return TRect{a.Left + (Frame - 1) * fw, a.Top, a.Left + Frame * fw, a.Bottom};
}

// Fills B with one of the entry's skin images at the entry's size. Bar is the canvas already
// holding the bar background at the entry's position.
void TbsSkinMainMenuBarItem::ItemImage(TBitmap* B, const TRect& Src, bool Highlighted, TCanvas* Bar) {
    const int w = B->Width(), h = B->Height();
    TbsDataSkinMainMenuBar* bar = Parent->FSkinSupport ? Parent->BarData() : nullptr;
    // With transparent items the normal image is the bar's own pixels under the entry. When skin
    // sizes are ignored, every non-highlighted image is copied this way too.
    if (bar && bar->ItemTransparent && (Src == SkinRect || (!Parent->UseSkinSize && !Highlighted))) {
        BitBlt(B->Canvas()->Handle(), 0, 0, w, h, Bar->Handle(), ObjectRect.Left, ObjectRect.Top, SRCCOPY);
        return;
    }
    if (!InPicture(Src, Picture))
        return;
    // Without skin sizes the image is stretched around a centre band that excludes a quarter of
    // the height at top and bottom. Example: a 20-high source gives q = 5, so the band runs from
    // row 5 to row 15 between ItemLO and ItemRO.
    if (!Parent->UseSkinSize) {
        const int q = Src.Height() / 4;
        CreateStretchImage(B, Picture, Src, TRect{Data->ItemLO, q, Src.Width() - Data->ItemRO, Src.Height() - q}, true);
        return;
    }
    // The horizontally composed image keeps the skin's height. Only the rows that fit the entry,
    // up to h, are copied, so a shorter entry crops rather than squeezes.
    TBitmap img;
    CreateHSkinImage(Data->ItemLO, Data->ItemRO, &img, Picture, Src, w, Src.Height(),
                     Highlighted && Data->StretchEffect);
    if (!img.Empty())
        BitBlt(B->Canvas()->Handle(), 0, 0, w, std::min(h, img.Height()), img.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Returns false when no usable "resizetoolbutton" look exists, and Draw then skips the entry
// entirely. On success it fills Text and Color for the caption.
bool TbsSkinMainMenuBarItem::ToolBarItemImage(TBitmap* B, TCanvas* Bar, TRect& Text, TColor& Color) {
    TbsSkinData* sd = Parent->SkinData();
    auto* look = NamedEntry<TbsDataSkinButtonControl>(sd, L"resizetoolbutton");
    TBitmap* pic = look ? SkinPictureAt(sd, look->PictureIndex) : nullptr;
    if (!look || !InPicture(look->SkinRect, pic))
        return false;
    const TRect& sr = look->SkinRect;
    const TRect active = Has(look->ActiveSkinRect) ? look->ActiveSkinRect : sr;
    // The pressed image falls back to the highlighted one, which falls back to the normal one. The
    // same chain applies to Active.
    const TRect src = FDown ? (Has(look->DownSkinRect) ? look->DownSkinRect : active) : Active ? active : sr;
    const int w = B->Width(), h = B->Height();
    // An idle item in a transparent tool bar shows the bar beneath it instead of the button image.
    if (!FDown && !Active && Parent->ToolBarModeItemTransparent())
        BitBlt(B->Canvas()->Handle(), 0, 0, w, h, Bar->Handle(), ObjectRect.Left, ObjectRect.Top, SRCCOPY);
    else if (InPicture(src, pic))
        ComposeEntryNinePart(look, pic, src, B);
    const TRect& cl = look->ClRect;
    // The caption area keeps the look's client margins at the entry's own size. Example: SkinRect
    // 60×22 with ClRect 4,3,56,19, on an entry 80×22, gives text 4,3,76,19.
    Text = TRect{cl.Left, cl.Top, w - (sr.Width() - cl.Right), h - (sr.Height() - cl.Bottom)};
    Color = static_cast<TColor>(!MenuItem->Enabled() ? Data->UnEnabledFontColor
                                : FDown              ? look->DownFontColor
                                : Active             ? look->ActiveFontColor
                                                     : look->FontColor);
    return true;
}

// Draws off-screen into an entry-sized bitmap and copies it back. Entries that CalcRects marked as
// not fitting, or that have an empty rectangle, draw nothing.
void TbsSkinMainMenuBarItem::Draw(TCanvas* Cnvs) {
    if (!Fits)
        return;
    const TRect& o = ObjectRect;
    const int w = o.Width(), h = o.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap b(w, h);
    TCanvas* c = b.Canvas();
    // The bitmap starts as the bar's pixels, so the parts of skin images that let the background
    // through, and the unlit built-in look, show the bar.
    BitBlt(c->Handle(), 0, 0, w, h, Cnvs->Handle(), o.Left, o.Top, SRCCOPY);
    TRect text{0, 0, w, h};
    TColor color;
    const TbsDataSkinButtonControl* toolLook = nullptr;
    // Tool-bar mode takes its images and font from the "resizetoolbutton" look instead of the
    // entry record.
    if (FSkinSupport && Parent->ToolBarMode()) {
        if (!ToolBarItemImage(&b, Cnvs, text, color))
            return;
        toolLook = NamedEntry<TbsDataSkinButtonControl>(Parent->SkinData(), L"resizetoolbutton");
    } else if (FSkinSupport && Has(SkinRect) && Has(Data->TextRct)) {
        const TRect hot = Has(ActiveSkinRect) ? ActiveSkinRect : SkinRect;
        if (FDown) {
            ItemImage(&b, DownRect, true, Cnvs);
        } else if (EnableAnimation() && CurrentFrame >= 1 && CurrentFrame <= Data->FrameCount) {
            ItemImage(&b, FrameRect(CurrentFrame), true, Cnvs);
        } else if (EnableMorphing() && MorphInProgress()) {
            TBitmap normal(w, h), lit(w, h);
            for (TBitmap* x : {&normal, &lit})
                BitBlt(x->Canvas()->Handle(), 0, 0, w, h, c->Handle(), 0, 0, SRCCOPY);
            ItemImage(&normal, SkinRect, false, Cnvs);
            ItemImage(&lit, hot, true, Cnvs);
            BlendMorph(&normal, &lit, MorphKind, FMorphKf, c->Handle());
        } else {
            ItemImage(&b, Active ? hot : SkinRect, Active, Cnvs);
        }
        // The caption keeps the record's left and right margins at the entry's current width. Its
        // top and bottom come from TextRct as given.
        text = TRect{Data->TextRct.Left, Data->TextRct.Top, w - (SkinRect.Width() - Data->TextRct.Right),
                     Data->TextRct.Bottom};
        color = static_cast<TColor>(!MenuItem->Enabled() ? Data->UnEnabledFontColor
                                    : FDown              ? Data->DownFontColor
                                    : Active             ? Data->ActiveFontColor
                                                         : Data->FontColor);
    } else {
        // The built-in look paints only a hot or pressed fill. The idle entry keeps the bar
        // background.
        if (FDown || Active)
            DrawBuiltInPart(c->Handle(), TRect{0, 0, w, h}, FDown ? bisPressed : bisHot);
        color = Parent->DefItemFont()->Color();
    }
    // The menu's image-list picture, else the item's own bitmap, left of the caption.
    if (TCustomImageList* images = ImageList()) {
        // The image is vertically centred. Example: h 20 with a 16-high image gives y = 2. The
        // caption then starts 5 pixels past the image.
        images->Draw(c, text.Left + 2, h / 2 - images->Height() / 2, MenuItem->ImageIndex(), MenuItem->Enabled());
        text.Left += images->Width() + 5;
    } else if (MenuItem->HasBitmap()) {
        TBitmap* bm = MenuItem->Bitmap();
        const int x = text.Left + 2;
        BitBlt(c->Handle(), x, h / 2 - bm->Height() / 2, bm->Width(), bm->Height(), bm->Canvas()->Handle(), 0, 0,
               SRCCOPY);
        text.Left += bm->Width() + 5;
    }
    // The entry font is set first, then the tool look's font replaces its name, style and height
    // when skin fonts are used.
    SetFont(c);
    if (toolLook && Parent->UseSkinFont) {
        c->Font()->SetName(toolLook->FontName.empty() ? L"Tahoma" : toolLook->FontName);
        c->Font()->SetStyle(ToFontStyles(toolLook->FontStyle));
        c->Font()->SetHeight(toolLook->FontHeight != 0 ? toolLook->FontHeight : 13);
    }
    if (MenuItem->OnDrawItem) {
        // The built-in look hands over the whole entry, a skinned one its text rectangle.
        TbsSkinMainMenuBar::THandlerScope scope(Parent);
        MenuItem->OnDrawItem(this, c, (FSkinSupport || toolLook) ? text : TRect{0, 0, w, h}, Active);
    } else {
        DrawCaption(c, text, color);
    }
    // Copying the finished bitmap back in one step keeps partial states off the screen.
    BitBlt(Cnvs->Handle(), o.Left, o.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
}

// Frame animation needs a non-null AnimateSkinRect, at least one frame and a non-empty skin with
// effects on. It never runs in toolbar mode.
bool TbsSkinMainMenuBarItem::EnableAnimation() const {
    TbsSkinData* sd = Parent->SkinData();
    return FSkinSupport && Has(Data->AnimateSkinRect) && Data->FrameCount > 0 && sd && !sd->Empty &&
           !Parent->ToolBarMode() && sd->EnableSkinEffects;
}

// Moves one frame toward the state and reports whether it moved. With FrameCount 3, hovering goes
// 0→1→2→3→4 and then returns false; leaving steps back to 0. The false return lets TestAnimate
// stop its timer.
bool TbsSkinMainMenuBarItem::StepAnimation() {
    if (Active && CurrentFrame <= Data->FrameCount)
        ++CurrentFrame;
    else if (!Active && CurrentFrame > 0)
        --CurrentFrame;
    else
        return false;
    return true;
}

// With animation on, AnimateTimer steps the frames, defaulting to 25 ms when the record gives no
// positive interval. Otherwise the base redraw is used, with morphing or an immediate repaint.
void TbsSkinMainMenuBarItem::Redraw() {
    if (!EnableAnimation()) {
        TbsMenuBarObject::Redraw();
        return;
    }
    Parent->AnimateTimer->SetInterval(Data->AnimateInterval > 0 ? static_cast<UINT>(Data->AnimateInterval) : 25);
    Parent->AnimateTimer->SetEnabled(true);
}

// Finds another entry whose drop-down is open; MouseEnter uses it to pass the drop-down along.
TbsSkinMainMenuBarItem* TbsSkinMainMenuBarItem::SearchDown() {
    for (TbsSkinMainMenuBarItem* e : Parent->Entries())
        if (e != this && e->FDown)
            return e;
    return nullptr;
}

// Finds another lit entry, so only one entry stays highlighted.
TbsSkinMainMenuBarItem* TbsSkinMainMenuBarItem::SearchActive() {
    for (TbsSkinMainMenuBarItem* e : Parent->Entries())
        if (e != this && e->Active)
            return e;
    return nullptr;
}

// The scope keeps the list's objects alive if OnClick or the popup rebuilds the bar while this
// call is still running.
void TbsSkinMainMenuBarItem::MouseEnter() {
    TbsSkinMainMenuBar::THandlerScope scope(Parent);
    if (TbsSkinMainMenuBarItem* down = SearchDown()) {
        // The open drop-down moves over to this entry.
        down->SetDown(false);
        // The blend is set to 1 so the entry shows its lit image at once instead of fading in
        // under an open drop-down.
        Active = FMouseIn = true;
        if (EnableMorphing())
            FMorphKf = 1;
        // OnClick runs before the drop-down opens, so its handler can still change the submenu
        // that TrackMenu shows.
        if (HasChildren() && MenuItem->OnClick)
            MenuItem->OnClick(Parent);
        if (HasChildren())
            SetDown(true);
        else
            Redraw();
        return;
    }
    // The entry lit earlier is left explicitly, so its leave handler and animation run before this
    // one lights up.
    if (TbsSkinMainMenuBarItem* other = SearchActive())
        other->MouseLeave();
    FMouseIn = Active = true;
    Redraw();
    if (Parent->OnItemMouseEnter)
        Parent->OnItemMouseEnter(MenuItem);
    // The hint is assigned only when it differs.
    if (Parent->Hint() != MenuItem->Hint())
        Parent->SetHint(MenuItem->Hint());
}

// Without InActiveAnimation the frame resets to 0, so the entry drops to its normal image instead
// of animating back.
void TbsSkinMainMenuBarItem::MouseLeave() {
    Active = FMouseIn = false;
    if (EnableAnimation() && !Data->InActiveAnimation)
        CurrentFrame = 0;
    // A pressed entry left by the pointer loses its blend at once, so it does not fade when the
    // drop-down closes.
    if (EnableMorphing() && FDown)
        FMorphKf = 0;
    Redraw();
    if (Parent->OnItemMouseLeave)
        Parent->OnItemMouseLeave(MenuItem);
}

// Only a left click on an enabled entry of a bar attached to a skinned form acts.
void TbsSkinMainMenuBarItem::MouseDown(int, int, TMouseButton Button) {
    if (!Enabled || !Parent->SKF || Button != mbLeft)
        return;
    TbsSkinMainMenuBar::THandlerScope scope(Parent);
    // An entry with a submenu enters menu mode and opens its drop-down. SetDown(true) runs the
    // popup.
    if (HasChildren()) {
        Parent->MenuActive = true;
        Parent->RepaintBar();
        if (MenuItem->OnClick)
            MenuItem->OnClick(Parent);
        SetDown(true);
        return;
    }
    // The entry runs: menu mode (with its hold on the keys) is over before its command.
    Parent->SKF->MainMenuEntryRun();
    Parent->MenuActive = false;
    Redraw();
    // The command goes through the parent menu when there is one, else through the item's own
    // Click.
    if (TMenu* menu = MenuItem->GetParentMenu())
        menu->DispatchCommand(MenuItem->Command());
    else
        MenuItem->Click();
}

// Pressing sets the blend to 1, draws the entry down, registers the bar with the form and then
// opens the drop-down.
void TbsSkinMainMenuBarItem::SetDown(bool Value) {
    if (Value) {
        FDown = true;
        FMorphKf = 1;
        Parent->DrawSkinObject(this);
        if (Parent->SKF)
            Parent->SKF->EnterMainMenu(Parent);
        TrackMenu();
        return;
    }
    FDown = false;
    Active = false;
    if (EnableAnimation()) {
        // Played back out from the last frame, or dropped at once.
        CurrentFrame = Data->InActiveAnimation ? Data->FrameCount + 1 : 0;
        // Playback starts at FrameCount+1 and StepAnimation counts down while the entry is not
        // active, so AnimateTimer plays the strip in reverse.
        if (Data->InActiveAnimation) {
            Redraw();
            return;
        }
    } else if (EnableMorphing()) {
        // The blend starts from fully lit, so MorphTimer fades the entry out after the drop-down
        // closes.
        FMorphKf = 1;
        Redraw();
        return;
    }
    Parent->DrawSkinObject(this);
}

// Drops the entry's submenu from the entry's screen rectangle. Without a skinned form nothing
// opens.
void TbsSkinMainMenuBarItem::TrackMenu() {
    TbsSkinForm* f = Parent->SKF;
    if (!f)
        return;
    const TRect r = ToScreen(Parent, ObjectRect);
    f->SkinMenuOpen();
    f->EnterMainMenu(Parent);
    // The form's menu skin is preferred; the bar's own skin data is the fallback.
    TbsSkinData* sd = f->MenusSkinData() ? f->MenusSkinData() : Parent->SkinData();
    f->SkinMenu()->Popup(nullptr, sd, 0, r, MenuItem, Parent->PopupToUp);
    // MouseTimer's TestMouse polls until it sees the drop-down has gone, then raises this entry
    // again.
    Parent->MouseTimer->SetEnabled(true);
}

// ---- MDI buttons ------------------------------------------------------------------------------------------------

TbsSkinMainMenuBarButton::TbsSkinMainMenuBarButton(TbsSkinMainMenuBar* AParent,
                                                   TbsDataSkinStdButton* AData,
                                                   TbsStdCommand ACommand)
    : TbsMenuBarObject(AParent, AData), FSkinSupport(AData != nullptr), Command(ACommand) {
    // The record's command replaces the role passed in. Its DownRect is taken as given and may be
    // null, unlike an entry's fallback chain.
    if (AData) {
        Command = AData->Command;
        DownRect = AData->DownRect;
    }
}

// A second press while already down is ignored. The system-menu button acts on press so its menu
// drops at once; the others wait for release.
void TbsSkinMainMenuBarButton::MouseDown(int, int, TMouseButton Button) {
    if (!Enabled || Button != mbLeft || FDown)
        return;
    FDown = true;
    if (EnableMorphing() && Has(DownRect))
        FMorphKf = 1;
    Parent->DrawSkinObject(this);
    if (Command == cmSysMenu)
        DoCommand();
}

// The system-menu button stays down until WM_CLOSESKINMENU reports that its menu has closed.
void TbsSkinMainMenuBarButton::MouseUp(int, int, TMouseButton Button) {
    if (!Enabled || Button != mbLeft)
        return;
    if (Command != cmSysMenu) {
        FDown = false;
        Parent->DrawSkinObject(this);
        if (EnableMorphing())
            Redraw();
    }
    // Active is still set only if the pointer stayed on the captured button. TestActive clears it
    // when the pointer moves off, so releasing elsewhere does nothing.
    if (Active && Command != cmSysMenu)
        DoCommand();
}

// A double click on the system-menu button closes the maximized child, after hiding the menu that
// the first click opened.
void TbsSkinMainMenuBarButton::DblClick() {
    if (Command != cmSysMenu || !Parent->MaximizedChild)
        return;
    TCustomForm* child = Parent->MaximizedChild();
    if (!child)
        return;
    if (TbsSkinForm* f = Parent->SKF) {
        f->SkinMenu()->Hide();
        f->SkinMenuClose();
    }
    child->Close();
}

// Every command needs a maximized child that has its own skin form. Otherwise the button does
// nothing.
void TbsSkinMainMenuBarButton::DoCommand() {
    TCustomForm* child = Parent->MaximizedChild ? Parent->MaximizedChild() : nullptr;
    TbsSkinForm* childSkin = child ? GetSkinFormComponent(child) : nullptr;
    if (!child || !childSkin)
        return;
    switch (Command) {
        case cmClose:
            child->Close();
            break;
        case cmMaximize:
            // The maximize slot restores the maximized child; DefaultDraw shows a restore glyph in
            // this slot.
            childSkin->SetWindowState(wsNormal);
            break;
        case cmMinimize:
            childSkin->SetWindowState(wsMinimized);
            break;
        case cmSysMenu:
            if (TbsSkinForm* f = Parent->SKF) {
                Parent->RepaintBar();
                // The child's system menu drops from the button's screen rectangle, with the bar
                // passed as the popup's owner.
                const TRect r = ToScreen(Parent, ObjectRect);
                f->SkinMenuOpen();
                f->SkinMenu()->Popup(Parent, f->MenusSkinData() ? f->MenusSkinData() : f->SkinData(), 0, r,
                                     childSkin->GetSystemMenu(), Parent->PopupToUp);
            }
            break;
        default:
            break;
    }
}

// The built-in button: a pressed look only while pressed and still under the pointer, a hot look
// while lit, and a glyph in button text colour, or in shadow colour when disabled.
void TbsSkinMainMenuBarButton::DefaultDraw(TCanvas* Cnvs) {
    const TRect& o = ObjectRect;
    const bool pressed = FDown && Active;
    const TBuiltInState state = pressed ? bisPressed : Active ? bisHot : bisIdle;
    DrawBuiltInPart(Cnvs->Handle(), o, state, state != bisIdle);
    const TColor c = Enabled ? clBtnText : clBtnShadow;
    // The glyph sits about its own half-size left and above the centre and moves 1 pixel when
    // pressed. Example: a 16-wide button at x 100 gives x = 100+8-5 = 103.
    const int x = o.Left + o.Width() / 2 - 5 + (pressed ? 1 : 0);
    const int y = o.Top + o.Height() / 2 - 4 + (pressed ? 1 : 0);
    switch (Command) {
        case cmClose:
            DrawCloseImage(Cnvs, x, y, c);
            break;
        case cmMaximize:
            DrawRestoreImage(Cnvs, x, y, c);
            break;
        case cmMinimize:
            DrawMinimizeImage(Cnvs, x, y, c);
            break;
        default:
            DrawSysMenuImage(Cnvs, x, y, c);
            break;
    }
}

// Buttons without a record or picture, or whose chosen source lies outside the picture, use the
// built-in look.
void TbsSkinMainMenuBarButton::Draw(TCanvas* Cnvs) {
    if (!FSkinSupport || !Picture) {
        DefaultDraw(Cnvs);
        return;
    }
    // The down image needs the pointer still on the button. The lit image needs Active, and the
    // normal image is the last fallback.
    const TRect src = (FDown && Active && Has(DownRect)) ? DownRect
                      : (Active && Has(ActiveSkinRect))  ? ActiveSkinRect
                                                         : SkinRect;
    if (!InPicture(src, Picture)) {
        DefaultDraw(Cnvs);
        return;
    }
    const TRect& o = ObjectRect;
    // Fading applies only between the normal and lit images, never while the down image shows, and
    // needs a non-empty object.
    if (src != DownRect && EnableMorphing() && MorphInProgress() && InPicture(ActiveSkinRect, Picture) &&
        o.Width() > 0 && o.Height() > 0) {
        TBitmap normal(o.Width(), o.Height()), lit(o.Width(), o.Height());
        // Both layers are stretched to the button's size before blending, so skin images of any
        // size match.
        for (auto [b, r] : {std::pair{&normal, SkinRect}, std::pair{&lit, ActiveSkinRect}}) {
            SetStretchBltMode(b->Canvas()->Handle(), COLORONCOLOR);
            StretchBlt(b->Canvas()->Handle(), 0, 0, o.Width(), o.Height(), Picture->Canvas()->Handle(), r.Left, r.Top,
                       r.Width(), r.Height(), SRCCOPY);
        }
        TBitmap blend(o.Width(), o.Height());
        BlendMorph(&normal, &lit, MorphKind, FMorphKf, blend.Canvas()->Handle());
        BitBlt(Cnvs->Handle(), o.Left, o.Top, o.Width(), o.Height(), blend.Canvas()->Handle(), 0, 0, SRCCOPY);
        return;
    }
    // COLORONCOLOR drops pixels instead of mixing them when the skin image is scaled.
    SetStretchBltMode(Cnvs->Handle(), COLORONCOLOR);
    StretchBlt(Cnvs->Handle(), o.Left, o.Top, o.Width(), o.Height(), Picture->Canvas()->Handle(), src.Left, src.Top,
               src.Width(), src.Height(), SRCCOPY);
}

// ---- The bar ----------------------------------------------------------------------------------------------------

TbsSkinMainMenuBar::THandlerScope::~THandlerScope() {
    // Objects parked in FReleased are freed only when the outermost handler scope ends, after no
    // object method is still running.
    if (--bar->FHandlerDepth == 0)
        bar->FReleased.clear();
}

// Three timers drive the bar. MouseTimer polls the pointer every 50 ms; MorphTimer and
// AnimateTimer step fades and frames every 25 ms. Each runs only while it has work.
TbsSkinMainMenuBar::TbsSkinMainMenuBar(TComponent* AOwner) : TbsSkinControl(AOwner) {
    FDefItemFont = std::make_unique<TFont>();
    FDefItemFont->SetName(L"Tahoma");
    FDefItemFont->SetHeight(13);
    FDefItemFont->SetColor(clBtnText);
    MouseTimer = std::make_unique<TTimer>(nullptr);
    MouseTimer->SetEnabled(false);
    MouseTimer->SetInterval(50);
    MouseTimer->OnTimer = [this](TObject*) { TestMouse(); };
    MorphTimer = std::make_unique<TTimer>(nullptr);
    MorphTimer->SetEnabled(false);
    MorphTimer->SetInterval(25);
    MorphTimer->OnTimer = [this](TObject*) { TestMorph(); };
    AnimateTimer = std::make_unique<TTimer>(nullptr);
    AnimateTimer->SetEnabled(false);
    AnimateTimer->SetInterval(25);
    AnimateTimer->OnTimer = [this](TObject*) { TestAnimate(); };
    SetAlign(alTop);
    // Docked at the top with a default height of 22. ChangeSkinData and SetBounds later replace
    // the height from the skin.
    SetBounds(0, 0, 100, 22);
    SetSkinDataName(L"mainmenubar");
    // The default source of the maximized MDI child asks the skinned form. The buttons, restore
    // checks and commands all read through this function.
    MaximizedChild = [this]() -> TCustomForm* {
        TbsSkinForm* child = SKF ? SKF->GetMaximizeMDIChild() : nullptr;
        return child ? child->Form() : nullptr;
    };
}

// The three timers are stopped first so no tick runs against objects being cleared.
TbsSkinMainMenuBar::~TbsSkinMainMenuBar() {
    // No tick may reach an object being freed.
    for (TTimer* t : {MouseTimer.get(), MorphTimer.get(), AnimateTimer.get()})
        t->SetEnabled(false);
    // The form's link is cleared only when it still points to this bar.
    if (SKF && SKF->MainMenuBar() == this)
        SKF->SetMainMenuBar(nullptr);
    ObjectList.clear();
    FReleased.clear();
}

void TbsSkinMainMenuBar::SetToolBarMode(bool Value) {
    FToolBarMode = Value;
    RepaintBar();
}

void TbsSkinMainMenuBar::SetToolBarModeItemTransparent(bool Value) {
    FToolBarModeItemTransparent = Value;
    RepaintBar();
}

// Steps every object that can still fade and repaints once. When none moved, the timer switches
// itself off.
void TbsSkinMainMenuBar::TestMorph() {
    bool any = false;
    for (const auto& o : ObjectList)
        if (o->EnableMorphing() && o->CanMorphing()) {
            o->DoMorphing();
            any = true;
        }
    if (any)
        RepaintBar();
    else
        MorphTimer->SetEnabled(false);
}

// Steps every animating entry. The timer stops once every StepAnimation reports no movement.
void TbsSkinMainMenuBar::TestAnimate() {
    bool any = false;
    for (TbsSkinMainMenuBarItem* e : Entries())
        if (e->EnableAnimation() && e->StepAnimation())
            any = true;
    if (any)
        RepaintBar();
    else
        AnimateTimer->SetEnabled(false);
}

// nullptr when the skin entry is missing or of another type. Callers treat that as the unskinned
// look.
TbsDataSkinMainMenuBar* TbsSkinMainMenuBar::BarData() const {
    return dynamic_cast<TbsDataSkinMainMenuBar*>(Entry());
}

// Entries only: the MDI buttons at the front of the list are skipped, so indexes here differ from
// ObjectList indexes.
std::vector<TbsSkinMainMenuBarItem*> TbsSkinMainMenuBar::Entries() const {
    std::vector<TbsSkinMainMenuBarItem*> out;
    for (const auto& o : ObjectList)
        if (auto* e = dynamic_cast<TbsSkinMainMenuBarItem*>(o.get()))
            out.push_back(e);
    return out;
}

// The free notification moves to the new menu, so its destruction reaches Notification. The bar is
// then rebuilt from it.
void TbsSkinMainMenuBar::SetMainMenu(TMainMenu* Value) {
    if (FMainMenu)
        FMainMenu->RemoveFreeNotification(this);
    FMainMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    CreateMenu();
    RepaintBar();
}

// The bar signs off from the old form only where that form still points to it. It then registers
// as both the main and the MDI menu bar of the new form.
void TbsSkinMainMenuBar::SetSkinForm(TbsSkinForm* Value) {
    if (SKF) {
        SKF->RemoveFreeNotification(this);
        if (SKF->MainMenuBar() == this)
            SKF->SetMainMenuBar(nullptr);
        if (SKF->MDIMenuBar() == this)
            SKF->SetMDIMenuBar(nullptr);
    }
    SKF = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->SetMainMenuBar(this);
        // The MDI coordination of the form tells this bar of its children.
        Value->SetMDIMenuBar(this);
    }
}

// Rebuilds when a child's menu was merged before or is available now, so switching or closing
// children updates the entries.
void TbsSkinMainMenuBar::CheckMDIMainMenu() {
    if (FChildMenuIn || (SKF && SKF->Form()->FormStyle() == fsMDIForm && GetChildMainMenu()))
        UpDateItems();
}

// An explicit merge menu takes priority over the active child's menu in GetChildMainMenu. Passing
// nullptr returns to the child's menu or none.
void TbsSkinMainMenuBar::Merge(TMainMenu* Value) {
    if (FMergeMenu)
        FMergeMenu->RemoveFreeNotification(this);
    FMergeMenu = Value;
    if (Value)
        Value->FreeNotification(this);
    UpDateItems();
}

void TbsSkinMainMenuBar::UnMerge() {
    Merge(nullptr);
}

// After the rebuild the old hover indexes are meaningless. The timer restores the hover from the
// pointer's present position.
void TbsSkinMainMenuBar::UpDateItems() {
    CreateMenu();
    RepaintBar();
    ActiveObject = OldActiveObject = -1;
    MouseTimer->SetEnabled(true);
}

// Resyncs both enabled states from the menu items.
void TbsSkinMainMenuBar::UpDateEnabledItems() {
    for (TbsSkinMainMenuBarItem* e : Entries())
        e->Enabled = e->OldEnabled = e->MenuItem->Enabled();
    RepaintBar();
}

// The explicit merge menu, else the first main menu component of the active MDI child. Neither a
// child nor a menu being destroyed is offered.
TMainMenu* TbsSkinMainMenuBar::GetChildMainMenu() {
    if (FMergeMenu)
        return FMergeMenu;
    // The active MDI child's menu.
    TCustomForm* main = Application->MainForm();
    TCustomForm* child = main && main->FormStyle() == fsMDIForm ? main->ActiveMDIChild() : nullptr;
    // A child on its way out offers nothing to show.
    if (!child || child->ComponentState().Contains(csDestroying))
        return nullptr;
    for (int i = 0; i < child->ComponentCount(); ++i)
        if (auto* m = dynamic_cast<TMainMenu*>(child->Components(i)); m && !m->ComponentState().Contains(csDestroying))
            return m;
    return nullptr;
}

void TbsSkinMainMenuBar::ResetIndexes() {
    ActiveObject = OldActiveObject = MouseCaptureObject = -1;
}

// During an object's handler the objects move into FReleased instead of being freed, so the
// running method's object stays valid until THandlerScope ends.
void TbsSkinMainMenuBar::ClearObjects() {
    // An object whose own handler rebuilt the list lives until that handler has returned.
    if (FHandlerDepth > 0)
        for (auto& o : ObjectList)
            FReleased.push_back(std::move(o));
    ObjectList.clear();
    ButtonsCount = 0;
    ResetIndexes();
}

// Rebuilds all objects from the main menu. It merges in a child or merge menu when the bar has a
// form and one applies, and re-adds the MDI buttons while a child is maximized.
void TbsSkinMainMenuBar::CreateMenu() {
    ClearObjects();
    if (!FMainMenu)
        return;
    TMainMenu* merged =
        SKF && (FMergeMenu || (SKF->Form() && SKF->Form()->FormStyle() == fsMDIForm)) ? GetChildMainMenu() : nullptr;
    TbsDataSkinMainMenuItem* rec = nullptr;
    TbsSkinData* sd = SkinData();
    // Every entry shares the one record named by the bar's MenuBarItem. An empty skin or an
    // unresolved name leaves rec null and the entries use the built-in look.
    if (TbsDataSkinMainMenuBar* bar = BarData(); bar && sd && !sd->Empty) {
        const int i = sd->GetIndex(bar->MenuBarItem);
        if (i >= 0 && i < static_cast<int>(sd->ObjectList.size()))
            rec = dynamic_cast<TbsDataSkinMainMenuItem*>(sd->ObjectList[static_cast<std::size_t>(i)].get());
    }
    std::vector<TMenuItem*> items;
    TMenuItem* root = FMainMenu->Items();
    FChildMenuIn = merged != nullptr;
    // The entries point into a child's menu: its going rebuilds them.
    TMainMenu* tracked = merged && merged != FMergeMenu ? merged : nullptr;
    // Only a child's menu found through GetChildMainMenu is watched here; the explicit merge menu
    // already has its own notification.
    if (tracked != FChildMenu) {
        if (FChildMenu)
            FChildMenu->RemoveFreeNotification(this);
        FChildMenu = tracked;
        if (tracked)
            tracked->FreeNotification(this);
    }
    if (!merged) {
        for (int i = 0; i < root->Count(); ++i)
            items.push_back(root->Items(i));
    } else {
        TMenuItem* child = merged->Items();
        std::vector<int> pg, cg;
        for (int i = 0; i < root->Count(); ++i)
            pg.push_back(root->Items(i)->GroupIndex());
        for (int i = 0; i < child->Count(); ++i)
            cg.push_back(child->Items(i)->GroupIndex());
        // MergeByGroupIndex decides from the two group-index lists which item comes from which
        // menu and in what order. Each result is mapped back to its TMenuItem.
        for (const TbsMergedItem& m : MergeByGroupIndex(pg, cg))
            items.push_back(m.FromChild ? child->Items(m.Index) : root->Items(m.Index));
    }
    // Hidden menu items get no entry at all, so they take no space in the layout.
    for (TMenuItem* mi : items)
        if (mi->Visible())
            ObjectList.push_back(std::make_unique<TbsSkinMainMenuBarItem>(this, rec, mi));
    if (FMDIChildMax) {
        AddButtons();
        CheckButtons(MaximizedChild ? MaximizedChild() : nullptr);
    }
}

// Each button is inserted at the front. From Min, Max, Close, SysMenu the list ends as SysMenu,
// Close, Max, Min at indexes 0..3, followed by the entries. ButtonsCount counts this leading run.
void TbsSkinMainMenuBar::AddButtons() {
    TbsSkinData* sd = SkinData();
    TbsDataSkinMainMenuBar* bar = FSkinSupport ? BarData() : nullptr;
    struct B {
        const wchar_t* Name;
        std::wstring SkinName;
        TbsStdCommand Command;
    };
    const B order[4] = {{L"MinButton", bar ? bar->MinButton : L"", cmMinimize},
                        {L"MaxButton", bar ? bar->MaxButton : L"", cmMaximize},
                        {L"CloseButton", bar ? bar->CloseButton : L"", cmClose},
                        {L"SysMenuButton", bar ? bar->SysMenuButton : L"", cmSysMenu}};
    for (const B& b : order) {
        TbsDataSkinStdButton* rec = nullptr;
        if (bar && sd && !sd->Empty) {
            const int i = sd->GetIndex(b.SkinName);
            if (i >= 0 && i < static_cast<int>(sd->ObjectList.size()))
                rec = dynamic_cast<TbsDataSkinStdButton*>(sd->ObjectList[static_cast<std::size_t>(i)].get());
        }
        // Without a record a button acts by its role.
        auto o = std::make_unique<TbsSkinMainMenuBarButton>(this, rec, b.Command);
        // A button with a record is named by its skin entry, else by its fixed role name.
        o->IDName = rec ? b.SkinName : b.Name;
        ObjectList.insert(ObjectList.begin(), std::move(o));
        ++ButtonsCount;
    }
    ResetIndexes();
}

// Removes the leading ButtonsCount objects, parking them first when a handler is running.
void TbsSkinMainMenuBar::DeleteButtons() {
    const int n = std::min(ButtonsCount, static_cast<int>(ObjectList.size()));
    for (int i = 0; i < n; ++i) {
        if (FHandlerDepth > 0)
            FReleased.push_back(std::move(ObjectList[static_cast<std::size_t>(i)]));
    }
    ObjectList.erase(ObjectList.begin(), ObjectList.begin() + n);
    ButtonsCount = 0;
    ResetIndexes();
}

// Every button starts enabled. With a skinned child, minimize and the system menu follow its
// border icons, while close and maximize stay enabled.
void TbsSkinMainMenuBar::CheckButtons(TCustomForm* Child) {
    TbsSkinForm* f = Child ? GetSkinFormComponent(Child) : nullptr;
    for (int i = 0; i < ButtonsCount && i < static_cast<int>(ObjectList.size()); ++i) {
        auto* b = static_cast<TbsSkinMainMenuBarButton*>(ObjectList[static_cast<std::size_t>(i)].get());
        b->Enabled = true;
        if (!f)
            continue;
        if (b->Command == cmMinimize && !f->BorderIcons().Contains(TbsBorderIcon::biMinimize))
            b->Enabled = false;
        if (b->Command == cmSysMenu && !f->BorderIcons().Contains(TbsBorderIcon::biSystemMenu))
            b->Enabled = false;
    }
}

// Repeated calls while a child is already maximized add nothing.
void TbsSkinMainMenuBar::MDIChildMaximize() {
    if (FMDIChildMax)
        return;
    FMDIChildMax = true;
    ResetIndexes();
    AddButtons();
    CheckButtons(MaximizedChild ? MaximizedChild() : nullptr);
    RepaintBar();
}

// When another child is still maximized the buttons stay and only their enabled states follow it.
// They go only when no maximized child remains.
void TbsSkinMainMenuBar::MDIChildRestore() {
    TCustomForm* child = MaximizedChild ? MaximizedChild() : nullptr;
    if (child) {
        CheckButtons(child);
        return;
    }
    if (!FMDIChildMax)
        return;
    FMDIChildMax = false;
    DeleteButtons();
    RepaintBar();
}

// ---- Geometry and painting --------------------------------------------------------------------------------------

void TbsSkinMainMenuBar::CalcRects(TCanvas* Measure) {
    // The items area keeps the skin's right margin at the bar's width. Example: bar SkinRect 200
    // wide with ItemsRect.Right 190 on a 500-wide bar gives Right 490.
    TbsDataSkinMainMenuBar* bar = FSkinSupport ? BarData() : nullptr;
    if (bar) {
        const TRect& ir = bar->ItemsRect;
        NewItemsRect = TRect{ir.Left, ir.Top, Width() + ir.Right - bar->SkinRect.Width(), ir.Bottom};
        if (!UseSkinSize)
            NewItemsRect.Bottom = Height() + ir.Bottom - bar->SkinRect.Height();
    } else {
        NewItemsRect = TRect{2, 2, Width() - 2, Height() - 2};
    }
    // The buttons are placed only when all four exist. Sizes of 0 are passed for buttons without a
    // skin image, and LayoutMDIButtons returns the area left over for the entries.
    if (FMDIChildMax && ButtonsCount == 4) {
        int widths[4], heights[4];
        for (int i = 0; i < 4; ++i) {
            auto* b = static_cast<TbsSkinMainMenuBarButton*>(ObjectList[static_cast<std::size_t>(i)].get());
            const bool rec = b->FSkinSupport && Has(b->SkinRect);
            widths[i] = rec ? b->SkinRect.Width() : 0;
            heights[i] = rec ? b->SkinRect.Height() : 0;
        }
        const TbsMenuBarButtonsLayout l = LayoutMDIButtons(NewItemsRect, widths, heights);
        for (int i = 0; i < 4; ++i)
            ObjectList[static_cast<std::size_t>(i)]->ObjectRect = l.Rects[i];
        NewItemsRect = l.Area;
    }
    // Heights are given only for skinned entries at skin size. LayoutMenuBarEntries decides the
    // rest, including whether each entry fits and whether scrolling applies.
    std::vector<TbsSkinMainMenuBarItem*> entries = Entries();
    std::vector<TbsMenuBarEntryInput> in;
    for (TbsSkinMainMenuBarItem* e : entries) {
        TbsMenuBarEntryInput x;
        x.Width = e->LayoutWidth(Measure);
        if (e->FSkinSupport && UseSkinSize)
            x.Height = e->SkinRect.Height();
        in.push_back(x);
    }
    const std::vector<TbsMenuBarEntryPlace> places =
        LayoutMenuBarEntries(NewItemsRect, in, ScrollMenu, UseRightToLeftAlignment(), Scroll);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TbsSkinMainMenuBarItem* e = entries[i];
        e->ObjectRect = places[i].Rect;
        // An entry that stops fitting is disabled, with its state saved, so the pointer and keys
        // skip it. One that fits again gets the saved state back. Fits changes only after both
        // checks.
        if (!places[i].Shown && e->Fits) {
            e->OldEnabled = e->Enabled;
            e->Enabled = false;
        } else if (places[i].Shown && !e->Fits) {
            e->Enabled = e->OldEnabled;
        }
        e->Fits = places[i].Shown;
    }
}

TRect TbsSkinMainMenuBar::MarkerRect() const {
    // The marker stands where the entries run out: at the left end of a right-to-left bar.
    if (UseRightToLeftAlignment())
        return TRect{NewItemsRect.Left, NewItemsRect.Top, NewItemsRect.Left + 5, NewItemsRect.Bottom};
    return TRect{NewItemsRect.Right - 5, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Bottom};
}

// Skin colours come from the bar record, built-in ones are button text or shadow. The arrow
// direction follows the bar's reading order.
void TbsSkinMainMenuBar::DrawMarker(TCanvas* C) {
    TbsDataSkinMainMenuBar* bar = FSkinSupport ? BarData() : nullptr;
    const TColor color = bar ? static_cast<TColor>(MarkerActive ? bar->TrackMarkActiveColor : bar->TrackMarkColor)
                             : (MarkerActive ? clBtnText : clBtnShadow);
    DrawArrowImage(C, MarkerRect(), color, UseRightToLeftAlignment() ? 1 : 2);
}

// The layout is redone at every paint, so size, font or item changes take effect without a
// separate call.
void TbsSkinMainMenuBar::PaintObjects(TBitmap* B) {
    CalcRects(B->Canvas());
    for (const auto& o : ObjectList)
        if (o->Visible)
            o->Draw(B->Canvas());
    if (Scroll && ScrollMenu)
        DrawMarker(B->Canvas());
}

void TbsSkinMainMenuBar::CreateControlDefaultImage(TBitmap* B) {
    FillSolid(B->Canvas(), TRect{0, 0, B->Width(), B->Height()}, clBtnFace);
    PaintObjects(B);
}

// The background is the parent's image when the bar shows through, a horizontally composed skin
// image at skin size, a tool panel in toolbar mode, or a stretch with quarter-height borders. A
// missing or out-of-range picture falls back to the built-in look.
void TbsSkinMainMenuBar::CreateControlSkinImage(TBitmap* B) {
    TbsDataSkinMainMenuBar* bar = BarData();
    TBitmap* pic = bar ? SkinPictureAt(FSD, bar->PictureIndex) : nullptr;
    if (!bar || !InPicture(bar->SkinRect, pic)) {
        CreateControlDefaultImage(B);
        return;
    }
    const TRect& s = bar->SkinRect;
    if (ParentShowsThrough()) {
        GetParentImage(this, B->Canvas());
    } else if (UseSkinSize) {
        TBitmap bg;
        CreateHSkinImage(bar->ItemsRect.Left, s.Width() - bar->ItemsRect.Right, &bg, pic, s, B->Width(), s.Height(),
                         bar->StretchEffect);
        if (!bg.Empty()) {
            SetStretchBltMode(B->Canvas()->Handle(), COLORONCOLOR);
            StretchBlt(B->Canvas()->Handle(), 0, 0, B->Width(), B->Height(), bg.Canvas()->Handle(), 0, 0, bg.Width(),
                       bg.Height(), SRCCOPY);
        }
    } else if (FToolBarMode) {
        PaintToolPanel(B);
    } else {
        const int q = s.Height() / 4;
        CreateStretchImage(B, pic, s, TRect{bar->ItemsRect.Left, q, bar->ItemsRect.Right, s.Height() - q}, true);
    }
    PaintObjects(B);
}

// The "resizetoolpanel" look is preferred, then "panel". With neither usable, no background is
// painted.
void TbsSkinMainMenuBar::PaintToolPanel(TBitmap* B) {
    for (const wchar_t* name : {L"resizetoolpanel", L"panel"}) {
        auto* look = NamedEntry<TbsDataSkinCustomControl>(FSD, name);
        TBitmap* pic = look ? SkinPictureAt(FSD, look->PictureIndex) : nullptr;
        if (look && InPicture(look->SkinRect, pic)) {
            ComposeEntryNinePart(look, pic, look->SkinRect, B);
            return;
        }
    }
}

bool TbsSkinMainMenuBar::ParentShowsThrough() const {
    return FSkinSupport && FSD && FSD->MainMenuBarTransparent && Parent();
}

// Invalidates and updates at once, so state changes show before the caller continues. Nothing
// happens before the window exists.
void TbsSkinMainMenuBar::RepaintBar() {
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TbsSkinMainMenuBar::DrawSkinObject(TbsMenuBarObject*) {
    // The bar is small: a whole repaint keeps transparent entries and their neighbours right.
    RepaintBar();
}

// ---- Mouse ------------------------------------------------------------------------------------------------------

void TbsSkinMainMenuBar::TestActive(int X, int Y) {
    // Finds the first enabled object under the point, with buttons checked before entries because
    // they lead the list, and sends leave and enter only when the choice changes.
    if (ObjectList.empty())
        return;
    OldActiveObject = ActiveObject;
    int found = -1;
    for (std::size_t i = 0; i < ObjectList.size(); ++i) {
        TbsMenuBarObject* o = ObjectList[i].get();
        if (o->Enabled && Contains(o->ObjectRect, X, Y)) {
            found = static_cast<int>(i);
            break;
        }
    }
    // In menu mode an entry, never a button, stays lit when the pointer moves away.
    if (found == -1 && MenuActive && ActiveObject >= ButtonsCount && ActiveObject < static_cast<int>(ObjectList.size()))
        found = ActiveObject;
    // While an object holds the mouse capture, no other object can become active. Moving off it
    // therefore clears the hover.
    if (MouseCaptureObject != -1 && found != MouseCaptureObject)
        found = -1;
    ActiveObject = found;
    if (ActiveObject != OldActiveObject) {
        THandlerScope scope(this);
        const int n = static_cast<int>(ObjectList.size());
        if (OldActiveObject >= 0 && OldActiveObject < n) {
            TbsMenuBarObject* old = ObjectList[static_cast<std::size_t>(OldActiveObject)].get();
            if (old->Enabled)
                old->MouseLeave();
        }
        // The leave may have rebuilt the list.
        if (ActiveObject >= 0 && ActiveObject < static_cast<int>(ObjectList.size())) {
            TbsMenuBarObject* now = ObjectList[static_cast<std::size_t>(ActiveObject)].get();
            if (now->Enabled)
                now->MouseEnter();
        }
    }
    // The scroll marker's highlight follows the pointer separately, with a repaint only when it
    // changes.
    if (Scroll && ScrollMenu) {
        const bool on = Contains(MarkerRect(), X, Y);
        if (on != MarkerActive) {
            MarkerActive = on;
            RepaintBar();
        }
    }
}

// Polled by MouseTimer. It handles a drop-down that closed by any route, then replays the pointer
// position through TestActive.
void TbsSkinMainMenuBar::TestMouse() {
    if (!HandleAllocated())
        return;
    // A drop-down closed (by a pick, Esc or a click elsewhere): its entry comes up and menu mode ends.
    if (SKF && !SKF->SkinMenu()->Visible()) {
        for (TbsSkinMainMenuBarItem* e : Entries())
            if (e->FDown) {
                // Still in menu mode (Esc closed the drop-down): the entry stays lit.
                if (SKF->InMainMenu()) {
                    MenuClose();
                } else {
                    e->SetDown(false);
                    MenuActive = false;
                    RepaintBar();
                }
                break;
            }
    }
    POINT p{};
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    // While any object is down the timer keeps running even with the pointer outside, so the
    // drop-down's closing is still noticed.
    const bool down = std::any_of(ObjectList.begin(), ObjectList.end(), [](const auto& o) { return o->FDown; });
    if (p.x < 0 || p.y < 0 || p.x > Width() || p.y > Height()) {
        if (!down)
            MouseTimer->SetEnabled(false);
        TestActive(-1, -1);
        return;
    }
    TestActive(p.x, p.y);
}

// Capture goes to the object under the press. A double click reaches it as DblClick after its
// MouseDown.
void TbsSkinMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseDown(Button, Shift, X, Y);
    TestActive(X, Y);
    THandlerScope scope(this);
    if (ActiveObject >= 0 && ActiveObject < static_cast<int>(ObjectList.size())) {
        MouseCaptureObject = ActiveObject;
        TbsMenuBarObject* o = ObjectList[static_cast<std::size_t>(ActiveObject)].get();
        o->MouseDown(X, Y, Button);
        if (Shift.Contains(ssDouble))
            o->DblClick();
    } else if (Scroll && ScrollMenu && Contains(MarkerRect(), X, Y)) {
        // A press on the marker with nothing else under it opens the list of entries that did not
        // fit.
        TrackScrollMenu();
    }
}

void TbsSkinMainMenuBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    {
        // The capture is released before the object's MouseUp, so a rebuild inside it finds no
        // stale capture index.
        THandlerScope scope(this);
        const int i = MouseCaptureObject;
        MouseCaptureObject = -1;
        if (i >= 0 && i < static_cast<int>(ObjectList.size()))
            ObjectList[static_cast<std::size_t>(i)]->MouseUp(X, Y, Button);
    }
    TbsSkinControl::MouseUp(Button, Shift, X, Y);
}

// Any movement restarts polling, which TestMouse stops again once the pointer leaves and nothing
// is down.
void TbsSkinMainMenuBar::MouseMove(TShiftState Shift, int X, int Y) {
    TbsSkinControl::MouseMove(Shift, X, Y);
    if (!MouseTimer->Enabled())
        MouseTimer->SetEnabled(true);
}

// Pops the whole menu, or the merged pair, from the marker. The count of fitting entries is passed
// along with it.
void TbsSkinMainMenuBar::TrackScrollMenu() {
    if (!SKF)
        return;
    const std::vector<TbsSkinMainMenuBarItem*> entries = Entries();
    const int shown = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto* e) { return e->Fits; }));
    const TRect r = ToScreen(this, MarkerRect());
    SKF->SkinMenuOpen();
    TbsSkinData* sd = SKF->MenusSkinData() ? SKF->MenusSkinData() : SkinData();
    TMainMenu* merged =
        (FMergeMenu || (SKF->Form() && SKF->Form()->FormStyle() == fsMDIForm)) ? GetChildMainMenu() : nullptr;
    if (merged)
        SKF->SkinMenu()->Popup2(nullptr, sd, shown, r, FMainMenu->Items(), merged->Items(), false);
    else if (FMainMenu)
        SKF->SkinMenu()->Popup(nullptr, sd, shown, r, FMainMenu->Items(), false);
}

// ---- Keyboard ---------------------------------------------------------------------------------------------------

void TbsSkinMainMenuBar::MenuEnter() {
    // Menu mode lights the entry already active, else the first entry.
    FLastItemIndex = -1;
    MenuActive = true;
    RepaintBar();
    std::vector<TbsSkinMainMenuBarItem*> entries = Entries();
    if (!entries.empty()) {
        auto it = std::find_if(entries.begin(), entries.end(), [](auto* e) { return e->Active; });
        (it != entries.end() ? *it : entries.front())->MouseEnter();
    }
    // Called from the form's Alt or directly: either way the form's keys go to the bar now.
    if (SKF)
        SKF->EnterMainMenu(this);
}

// Ends an open drop-down but keeps its entry lit, so menu mode continues on the keyboard.
void TbsSkinMainMenuBar::MenuClose() {
    FLastItemIndex = -1;
    for (TbsSkinMainMenuBarItem* e : Entries())
        if (e->FDown) {
            e->FDown = false;
            e->Active = true;
            RepaintBar();
            break;
        }
}

// Leaves menu mode, clears the first lit or down entry and drops the hover indexes.
void TbsSkinMainMenuBar::MenuExit() {
    FLastItemIndex = -1;
    MenuActive = false;
    for (TbsSkinMainMenuBarItem* e : Entries())
        if (e->FDown || e->Active) {
            e->Active = e->FMouseIn = e->FDown = false;
            break;
        }
    ActiveObject = OldActiveObject = -1;
    RepaintBar();
}

// Keyboard navigation moves only among entries that fit and are enabled.
std::vector<TbsSkinMainMenuBarItem*> TbsSkinMainMenuBar::ShownEntries() const {
    std::vector<TbsSkinMainMenuBarItem*> shown;
    for (TbsSkinMainMenuBarItem* e : Entries())
        if (e->Fits && e->Enabled)
            shown.push_back(e);
    return shown;
}

// FLastItemIndex other than -1 means the scroll list is open. Right then wraps to the first shown
// entry and opens it.
void TbsSkinMainMenuBar::NextMainMenuItem() {
    const std::vector<TbsSkinMainMenuBarItem*> shown = ShownEntries();
    if (shown.empty())
        return;
    THandlerScope scope(this);
    if (FLastItemIndex != -1) {
        FLastItemIndex = -1;
        // The scroll list makes way for the entry's drop-down: menu mode goes on.
        if (SKF)
            SKF->SkinMenu()->CloseMenu(0);
        TbsSkinMainMenuBarItem* t = shown.front();
        t->FDown = false;
        t->Active = true;
        t->MouseDown(0, 0, mbLeft);
        return;
    }
    auto it = std::find_if(shown.begin(), shown.end(), [](auto* e) { return e->Active || e->FDown; });
    if (it == shown.end()) {
        shown.front()->MouseEnter();
        return;
    }
    TbsSkinMainMenuBarItem* cur = *it;
    // Right on the last shown entry of a scrolling bar closes its drop-down and opens the scroll
    // list, recording the entry's index among all entries.
    if (it + 1 == shown.end() && Scroll) {
        const bool wasDown = cur->FDown;
        cur->MouseLeave();
        cur->FDown = cur->FMouseIn = false;
        if (wasDown && SKF)
            SKF->SkinMenu()->CloseMenu(0);
        RepaintBar();
        const std::vector<TbsSkinMainMenuBarItem*> all = Entries();
        FLastItemIndex = static_cast<int>(std::find(all.begin(), all.end(), cur) - all.begin());
        TrackScrollMenu();
        return;
    }
    // Otherwise the next entry, wrapping to the first. A down entry is not left here, so the next
    // MouseEnter can move its drop-down across.
    TbsSkinMainMenuBarItem* next = (it + 1 == shown.end()) ? shown.front() : *(it + 1);
    if (!cur->FDown)
        cur->MouseLeave();
    next->MouseEnter();
}

// The mirror of NextMainMenuItem. From the scroll list, Left opens the last shown entry.
void TbsSkinMainMenuBar::PriorMainMenuItem() {
    const std::vector<TbsSkinMainMenuBarItem*> shown = ShownEntries();
    if (shown.empty())
        return;
    THandlerScope scope(this);
    if (FLastItemIndex != -1) {
        FLastItemIndex = -1;
        if (SKF)
            SKF->SkinMenu()->CloseMenu(0);
        shown.back()->MouseDown(0, 0, mbLeft);
        return;
    }
    auto it = std::find_if(shown.begin(), shown.end(), [](auto* e) { return e->Active || e->FDown; });
    if (it == shown.end()) {
        shown.back()->MouseEnter();
        return;
    }
    // The previous entry, wrapping from the first to the last.
    TbsSkinMainMenuBarItem* prev = (it == shown.begin()) ? shown.back() : *(it - 1);
    if (!(*it)->FDown)
        (*it)->MouseLeave();
    prev->MouseEnter();
}

// Enter runs a down entry without a submenu, or a lit entry while no drop-down is visible. It
// returns whether it acted.
bool TbsSkinMainMenuBar::CheckReturnKey() {
    THandlerScope scope(this);
    for (TbsSkinMainMenuBarItem* e : Entries())
        if ((e->FDown && !e->HasChildren()) || (e->Active && !(SKF && SKF->SkinMenu()->Visible()))) {
            e->Active = false;
            e->MouseDown(0, 0, mbLeft);
            return true;
        }
    return false;
}

// Only while the skinned form's window is visible. The first fitting, enabled entry whose caption
// accelerator matches the key acts.
bool TbsSkinMainMenuBar::FindHotKeyItem(WORD Key) {
    if (!SKF || ObjectList.empty() || !SKF->Form()->HandleAllocated() || !IsWindowVisible(SKF->Form()->Handle()))
        return false;
    THandlerScope scope(this);
    for (TbsSkinMainMenuBarItem* e : Entries()) {
        if (!e->Fits || !e->Enabled || !IsAccel(Key, e->MenuItem->Caption()))
            continue;
        e->MouseEnter();
        // Already in a menu, an entry with a submenu only needs the hover, which moves the open
        // drop-down to it.
        if (SKF->InMenu() && e->HasChildren())
            return true;
        e->MouseDown(0, 0, mbLeft);
        // A leaf entry has run its command, so it is cleared at once.
        if (!e->HasChildren()) {
            e->Active = e->FDown = false;
            RepaintBar();
        }
        return true;
    }
    return false;
}

// ---- Skin, bounds, notifications --------------------------------------------------------------------------------

void TbsSkinMainMenuBar::BeforeChangeSkinData() {
    // The objects point into the old skin's records, so they are dropped before that data changes.
    FSkinSupport = false;
    TbsSkinControl::BeforeChangeSkinData();
    ClearObjects();
}

// Rebuilds against the new skin, then takes the bar height from the skin at skin size, else from
// FDefaultHeight when it is positive.
void TbsSkinMainMenuBar::ChangeSkinData() {
    GetSkinData();
    FSkinSupport = BarData() != nullptr;
    CreateMenu();
    TbsDataSkinMainMenuBar* bar = BarData();
    if (FSkinSupport && UseSkinSize && bar->SkinRect.Height() > 0)
        TbsSkinControl::SetBounds(Left(), Top(), Width(), bar->SkinRect.Height());
    else if (FDefaultHeight > 0)
        TbsSkinControl::SetBounds(Left(), Top(), Width(), FDefaultHeight);
    RepaintBar();
}

// The default sizes apply to the bounds only in the built-in look.
void TbsSkinMainMenuBar::SetDefaultWidth(int Value) {
    FDefaultWidth = Value;
    if (!FSkinSupport && Value > 0)
        SetBounds(Left(), Top(), Value, Height());
}

void TbsSkinMainMenuBar::SetDefaultHeight(int Value) {
    FDefaultHeight = Value;
    if (!FSkinSupport && Value > 0)
        SetBounds(Left(), Top(), Width(), Value);
}

// At skin size the skin's bar height overrides any requested height.
void TbsSkinMainMenuBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (FSD) {
        GetSkinData();
        if (TbsDataSkinMainMenuBar* bar = BarData(); bar && UseSkinSize && bar->SkinRect.Height() > 0)
            AHeight = bar->SkinRect.Height();
    }
    TbsSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    RepaintBar();
}

// Each watched component that goes is cleared. Losing a merge, child or main menu rebuilds the
// entries, so none keep pointers into the freed menu.
void TbsSkinMainMenuBar::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == SKF)
        SKF = nullptr;
    if (AComponent == FMergeMenu) {
        FMergeMenu = nullptr;
        CreateMenu();
    }
    if (AComponent == FChildMenu) {
        FChildMenu = nullptr;
        CreateMenu();
        RepaintBar();
    }
    if (AComponent == FMainMenu) {
        FMainMenu = nullptr;
        CreateMenu();
    }
}

void TbsSkinMainMenuBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // Raises the system-menu button when its menu closes. It stays lit only if it is still the
        // object under the pointer.
        case WM_CLOSESKINMENU:
            // The system menu of the MDI child that the system-menu button opened.
            for (int i = 0; i < ButtonsCount && i < static_cast<int>(ObjectList.size()); ++i) {
                auto* b = static_cast<TbsSkinMainMenuBarButton*>(ObjectList[static_cast<std::size_t>(i)].get());
                if (b->Command == cmSysMenu && b->FDown) {
                    b->FDown = false;
                    if (i != ActiveObject)
                        b->Active = b->FMouseIn = false;
                    RepaintBar();
                }
            }
            Message.Result = 0;
            return;
        case CM_BIDIMODECHANGED:
            RepaintBar();
            return;
        case CM_MOUSEENTER:
            TbsSkinControl::WndProc(Message);
            // Entering the bar starts polling so hover states follow the pointer.
            MouseTimer->SetEnabled(true);
            return;
        case WM_MOVE:
            TbsSkinControl::WndProc(Message);
            // A transparent bar draws its parent's pixels, so a move repaints it. A docked bar is
            // left alone.
            if (ParentShowsThrough() && Align() == alNone)
                RepaintBar();
            return;
        case WM_CHECKPARENTBG:
            TbsSkinControl::WndProc(Message);
            if (ParentShowsThrough())
                RepaintBar();
            return;
        case CM_MOUSELEAVE:
            TbsSkinControl::WndProc(Message);
            // Leaving stops polling unless a drop-down is open, then clears the hover as if the
            // pointer were nowhere.
            if (!std::any_of(ObjectList.begin(), ObjectList.end(), [](const auto& o) { return o->FDown; }))
                MouseTimer->SetEnabled(false);
            TestActive(-1, -1);
            return;
        default:
            TbsSkinControl::WndProc(Message);
    }
}
