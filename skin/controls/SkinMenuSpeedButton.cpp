/*
 * Drops a skinned popup menu, an images menu, or both, below the button, and draws the button with
 * a marker strip for that menu. A left press asks CanMenuTrack; if the press may open a menu, it
 * sets FMenuTracked, holds the button down and calls TrackMenu. The close comes back by
 * WM_CLOSESKINMENU, by the images menu's callback, or by the menu's removal in Notification, and
 * all three go through MenuClosed, which raises the button. While FMenuTracked is set, the
 * mouse-up and enter/leave overrides skip the base speed-button handling. CreateButtonImage picks
 * a drawing path by the skin entry name, and MarkerRect and ContentRect split the face between the
 * marker and the content.
 */
#include "skin/controls/SkinMenuSpeedButton.h"

#include <algorithm>

#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/paint/GlyphPainters.h"
#include "skin/paint/SkinImages.h"

namespace {
// Size of the marker strip when the skin gives no track rectangle, and the width of the track part
// in the split stretched and nine-part compositions.
constexpr int kTrack = 15;

// State rectangle R of a button entry composed in nine parts for W x H into Out (nothing when R lies outside the
// entry's picture).
void ComposeNine(TbsSkinData* SD, TbsDataSkinButtonControl* E, const TRect& R, int W, int H, TBitmap* Out) {
    // Out gets its W x H size before any early return, so a caller that draws Out still covers the
    // whole area it asked for.
    TBitmap* pic = SkinPictureAt(SD, E->PictureIndex);
    Out->SetSize(W, H);
    if (W < 1 || H < 1 || !RectInPicture(R, pic))
        return;
    TbsControlGeometry g;
    g.CopyFrom(*E);
    g.SkinRect = R;
    int w = W, h = H;
    // CalcSize prepares g's geometry for the target size; the adjusted w and h are not read
    // afterwards, and the picture is composed at exactly W x H.
    g.CalcSize(true, w, h);
    CreateSkinImage(g.NinePart(), Out, pic, R, W, H);
}

// Null when the named entry is not a button entry, because the dynamic_cast fails.
TbsDataSkinButtonControl* ButtonEntryNamed(TbsSkinData* SD, const wchar_t* Name) {
    return dynamic_cast<TbsDataSkinButtonControl*>(SkinEntryAt(SD, LookupSkinEntry(SD, Name)));
}

// The normal, hot or pressed rectangle of an entry (empty hot and pressed ones fall back).
TRect StateRect(TbsDataSkinButtonControl* E, bool Hot, bool Down) {
    // Empty rectangles fall back in a chain. With ActiveSkinRect and DownSkinRect both empty, Down
    // gives hot, and hot is SkinRect, so every state draws the normal picture.
    const TRect hot = E->ActiveSkinRect.IsEmpty() ? E->SkinRect : E->ActiveSkinRect;
    if (Down)
        return E->DownSkinRect.IsEmpty() ? hot : E->DownSkinRect;
    return Hot ? hot : E->SkinRect;
}
}  // namespace

TbsSkinMenuSpeedButton::TbsSkinMenuSpeedButton(TComponent* AOwner) : TbsSkinSpeedButton(AOwner) {
    // This default name matches neither NamedResize nor NamedTool, so CreateButtonImage takes its
    // last path: the base image plus the marker.
    FSkinDataName = L"toolmenubutton";
}

TbsSkinMenuSpeedButton::~TbsSkinMenuSpeedButton() {
    FImagesMenu.Release(this);
}

void TbsSkinMenuSpeedButton::SetSkinPopupMenu(TbsSkinPopupMenu* Value) {
    SetBorrowed(this, FSkinPopupMenu, Value);
}

void TbsSkinMenuSpeedButton::SetSkinImagesMenu(IbsImagesMenu* Value) {
    FImagesMenu.Set(this, Value, [this] { Invalidate(); });
    Invalidate();
}

void TbsSkinMenuSpeedButton::SetUseImagesMenuImage(bool Value) {
    FUseImagesMenuImage = Value;
    Invalidate();
}

void TbsSkinMenuSpeedButton::SetUseImagesMenuCaption(bool Value) {
    FUseImagesMenuCaption = Value;
    Invalidate();
}

void TbsSkinMenuSpeedButton::SetTrackButtonMode(bool Value) {
    FTrackButtonMode = Value;
    if (FIndex == -1)
        Invalidate();
}

void TbsSkinMenuSpeedButton::SetTrackPosition(TbsTrackPosition Value) {
    FTrackPosition = Value;
    Invalidate();
}

void TbsSkinMenuSpeedButton::SetNewStyle(bool Value) {
    FNewStyle = Value;
    // Only turning the style on changes the entry name, to the one CreateButtonImage tests for its
    // new-style path. Turning it off keeps "resizetoolbutton", which then draws through the
    // nine-part resize path.
    if (Value)
        FSkinDataName = L"resizetoolbutton";
    Invalidate();
}

void TbsSkinMenuSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinSpeedButton::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSkinPopupMenu)
        FSkinPopupMenu = nullptr;
    if (FImagesMenu.Forget(AComponent) && !ComponentState().Contains(csDestroying)) {
        // Gone while it was down: its close will not come any more.
        if (FMenuTracked && !FSkinPopupMenu)
            MenuClosed();
        Invalidate();
    }
}

void TbsSkinMenuSpeedButton::GetSkinData() {
    TbsSkinSpeedButton::GetSkinData();
    // Only a menu-button entry supplies a track rectangle. Any other entry clears it, which sends
    // MarkerRect to its 15-pixel fallback.
    if (auto* e = dynamic_cast<TbsDataSkinMenuButtonControl*>(Entry()))
        TrackButtonRect = e->TrackButtonRect;
    else
        TrackButtonRect = {};
}

bool TbsSkinMenuSpeedButton::NamedResize() const {
    return FSkinDataName == L"resizebutton" || FSkinDataName == L"resizetoolbutton";
}

bool TbsSkinMenuSpeedButton::NamedTool() const {
    return FSkinDataName == L"toolbutton" || FSkinDataName == L"bigtoolbutton";
}

// Moves the skin's track rectangle along with the part of the button that grows. With rmWidth, a
// skin 75 wide and a button 120 wide, the rectangle shifts 45 to the right. With rmBoth, a track
// of {45,0,60,22}, ClRect.Right 40, a skin of 60x22 and a button of 100x30 give {85,0,100,30}.
TRect TbsSkinMenuSpeedButton::GetNewTrackButtonRect() {
    TRect r = TrackButtonRect;
    if (G.ResizeMode == rmWidth)
        r.Offset(Width() - G.SkinRect.Width(), 0);
    else if (G.ResizeMode == rmHeight)
        r.Offset(0, Height() - G.SkinRect.Height());
    else if (G.ResizeMode == rmBoth && r.Right > G.ClRect.Right) {
        // A nine-part button grows in its middle: the track part stays at the right edge and spans the height.
        r.Offset(Width() - G.SkinRect.Width(), 0);
        if (r.Bottom >= G.SkinRect.Height())
            r.Bottom += Height() - G.SkinRect.Height();
    }
    return r;
}

// Reloads the skin data first, so a mouse press tests the current TrackButtonRect and geometry,
// not values left over from the last paint.
TRect TbsSkinMenuSpeedButton::TrackPartRect() {
    GetSkinData();
    return MarkerRect();
}

bool TbsSkinMenuSpeedButton::CanMenuTrack(int X, int Y) {
    // Without either menu, no press opens anything, even in track-button mode.
    if (!FSkinPopupMenu && !FImagesMenu.Get())
        return false;
    if (!FTrackButtonMode)
        return true;
    const TRect r = TrackPartRect();
    // The test is half-open, so the right and bottom edges are outside. With the fallback strip
    // {85,0,100,h} on a button 100 wide, X from 85 to 99 opens the menu.
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

void TbsSkinMenuSpeedButton::TrackMenu() {
    // The screen rectangle is recomputed for each menu from the button's current client origin.
    auto screenRect = [this] {
        const TPoint p = ClientToScreen({0, 0});
        return TRect{p.X, p.Y, p.X + Width(), p.Y + Height()};
    };
    // Both blocks can run: when both menus are set, both pop up and OnShowTrackMenu fires twice.
    if (FSkinPopupMenu) {
        if (Flat() && !Transparent())
            SetTempTransparent(true);
        if (OnShowTrackMenu)
            OnShowTrackMenu(this);
        FSkinPopupMenu->PopupFromRect2(this, screenRect(), false);
    }
    if (IbsImagesMenu* images = FImagesMenu.Get()) {
        if (Flat() && !Transparent())
            SetTempTransparent(true);
        if (OnShowTrackMenu)
            OnShowTrackMenu(this);
        // The images menu reports its close through this callback; the popup menu's close arrives
        // as WM_CLOSESKINMENU in WndProc.
        images->PopupFromRect(screenRect(), this, [this] { MenuClosed(); });
    }
}

// Clearing FMouseIn makes the raised button draw in its idle look until the next mouse enter.
void TbsSkinMenuSpeedButton::MenuClosed() {
    FMenuTracked = false;
    SetDown(false);
    FMouseIn = false;
    if (OnHideTrackMenu)
        OnHideTrackMenu(this);
    Invalidate();
}

void TbsSkinMenuSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // Only the left button can open the menu. FMenuTracked is set before TrackMenu, so any
        // painting while the menu is up already shows the tracked look.
        FMenuTracked = CanMenuTrack(X, Y);
        FMouseIn = true;
        if (FMenuTracked) {
            if (Animating())
                StopAnimate();
            if (!FDown)
                SetDown(true);
            TrackMenu();
            // Returning skips the base press handling, so a press that opens the menu does nothing
            // else.
            return;
        }
    }
    // Other buttons, and left presses outside the track part, act as a plain speed-button press.
    TbsSkinSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TbsSkinMenuSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // While a menu is tracked, the release is ignored; the button rises only through MenuClosed.
    if (!FMenuTracked)
        TbsSkinSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TbsSkinMenuSpeedButton::DoMouseEnter() {
    // While tracked, entering and leaving only update FMouseIn, so the base hover handling cannot
    // change the held-down look.
    if (FMenuTracked) {
        FMouseIn = true;
        return;
    }
    TbsSkinSpeedButton::DoMouseEnter();
}

void TbsSkinMenuSpeedButton::DoMouseLeave() {
    if (FMenuTracked) {
        FMouseIn = false;
        return;
    }
    TbsSkinSpeedButton::DoMouseLeave();
}

void TbsSkinMenuSpeedButton::WndProc(TMessage& Message) {
    // This message is always consumed, even when no menu is tracked, and it never reaches the base
    // window procedure.
    if (Message.Msg == WM_CLOSESKINMENU) {
        if (FMenuTracked)
            MenuClosed();
        return;
    }
    TbsSkinSpeedButton::WndProc(Message);
}

// ---- Drawing --------------------------------------------------------------------------------------------------------
TRect TbsSkinMenuSpeedButton::MarkerRect() {
    // An entry without a track rectangle keeps the 15-pixel part at the right.
    if (SkinLookAvailable() && !NamedResize() && !NamedTool() && !TrackButtonRect.IsEmpty())
        return GetNewTrackButtonRect();
    // NewStyle with bstpBottom puts the strip across the bottom: a button of 80x40 gives
    // {0,25,80,40}.
    if (FNewStyle && FTrackPosition == bstpBottom)
        return {0, Height() - kTrack, Width(), Height()};
    return {Width() - kTrack, 0, Width(), Height()};
}

// The content ends where the marker begins. With a right marker at 85 and a client area 100 wide,
// Right becomes 85; with a bottom marker, Bottom is cut at the marker's top.
TRect TbsSkinMenuSpeedButton::ContentRect() {
    TRect r = SkinLookAvailable() ? G.NewClRect : ClientRect();
    const TRect m = MarkerRect();
    if (FNewStyle && FTrackPosition == bstpBottom)
        r.Bottom = std::min(r.Bottom, m.Top);
    else if (!m.IsEmpty())
        r.Right = std::min(r.Right, m.Left);
    return r;
}

// A Src outside Picture draws nothing. The part is centred in R: a 7-pixel marker in a 15-pixel
// strip starts 4 pixels in, because of integer division.
void TbsSkinMenuSpeedButton::DrawMarkerPicture(TCanvas* C, const TRect& R, const TRect& Src) {
    if (!RectInPicture(Src, Picture))
        return;
    TBitmap m(Src.Width(), Src.Height());
    m.Canvas()->CopyRect({0, 0, Src.Width(), Src.Height()}, Picture->Canvas(), Src);
    m.SetTransparentColor(MenuMarkerTransparentColor);
    m.SetTransparent(true);
    C->Draw(R.Left + (R.Width() - Src.Width()) / 2, R.Top + (R.Height() - Src.Height()) / 2, &m);
}

void TbsSkinMenuSpeedButton::DrawMarker(TCanvas* C, const TRect& R, bool ADown, bool AMouseIn, TColor TextColour) {
    if (FDrawStandardArrow) {
        DrawArrowImage(C, R, TextColour, FArrowType);
        return;
    }
    if (SkinLookAvailable() && !MenuMarkerRect.IsEmpty()) {
        // The down picture shows while pressed under the mouse or while the menu is open; the hot
        // picture shows on hover only.
        const TRect src = (AMouseIn && ADown) || FMenuTracked ? MenuMarkerDownRect
                          : AMouseIn                          ? MenuMarkerActiveRect
                                                              : MenuMarkerRect;
        DrawMarkerPicture(C, R, src);
        return;
    }
    // Without a marker picture, the arrow switches to the skin's down font colour only while
    // tracked under a skin.
    DrawTrackArrowImage(C, R, FMenuTracked && SkinLookAvailable() ? DownFontColor : TextColour);
}

void TbsSkinMenuSpeedButton::CreateResizeImage(TBitmap* B, bool ADown, bool AMouseIn, bool NineParts) {
    const int w = Width(), h = Height();
    auto* e = ButtonEntry();
    // Draws nothing when there is no button entry. Otherwise it composes in nine parts or
    // stretches Picture's part R into G.ClRect, always at the full height.
    auto compose = [&](TBitmap* Out, const TRect& R, int W) {
        if (!e)
            return;
        if (NineParts) {
            ComposeNine(FSD, e, R, W, h, Out);
        } else {
            Out->SetSize(W, h);
            if (RectInPicture(R, Picture) && W > 0)
                CreateStretchImage(Out, Picture, R, G.ClRect, true);
        }
    };
    const bool pressed = AMouseIn && ADown;
    const bool idle = !AMouseIn && !ADown && !FMenuTracked;
    // A flat button at rest gets no background; only the content and the marker are drawn over
    // what B already holds.
    if (!(idle && Flat())) {
        if (!FTrackButtonMode) {
            TBitmap part;
            compose(&part, FMenuTracked || pressed ? DownSkinRect : AMouseIn ? ActiveSkinRect : G.SkinRect, w);
            B->Canvas()->Draw(0, 0, &part);
        } else {
            // Split look: the main part is w - 15 wide and the track part 15 wide at the right.
            // While tracked, the main part shows hot and the track part shows down.
            TRect mainR, trackR;
            if (FMenuTracked) {
                mainR = ActiveSkinRect;
                trackR = DownSkinRect;
            } else if (pressed) {
                mainR = trackR = DownSkinRect;
            } else if (AMouseIn) {
                mainR = trackR = ActiveSkinRect;
            } else {
                mainR = trackR = G.SkinRect;
            }
            TBitmap mainPart, trackPart;
            compose(&mainPart, mainR, w - kTrack);
            compose(&trackPart, trackR, kTrack);
            B->Canvas()->Draw(0, 0, &mainPart);
            B->Canvas()->Draw(w - kTrack, 0, &trackPart);
        }
    }
    // The colour PrepareFont returns is the one the marker is drawn in.
    const TColor c = PrepareFont(B->Canvas(), ADown, AMouseIn, pressed || FMenuTracked);
    DrawContent(B->Canvas(), ContentRect(), ADown, AMouseIn);
    DrawMarker(B->Canvas(), MarkerRect(), ADown, AMouseIn, c);
}

void TbsSkinMenuSpeedButton::CreateNewStyleImage(TBitmap* B, bool ADown, bool AMouseIn) {
    const int w = Width(), h = Height();
    // Draws with the "resizetoolbutton" entry, or with "resizebutton" when the first is missing.
    // With neither, no background is drawn, but the content and the marker still are.
    TbsDataSkinButtonControl* e = ButtonEntryNamed(FSD, L"resizetoolbutton");
    if (!e)
        e = ButtonEntryNamed(FSD, L"resizebutton");
    const bool bottom = FTrackPosition == bstpBottom;
    const TRect track = MarkerRect();
    const bool pressed = AMouseIn && ADown;
    if (e) {
        // The face splits only in track mode with the mouse over it. For a button of 80x40 with a
        // bottom track, the main part is {0,0,80,25}.
        const bool separate = FTrackButtonMode && AMouseIn;
        const TRect mainPart =
            separate ? (bottom ? TRect{0, 0, w, h - kTrack} : TRect{0, 0, w - kTrack, h}) : TRect{0, 0, w, h};
        TBitmap m;
        // In track mode an open menu presses only the track part, so the main part stays up. In
        // plain mode an open menu presses the whole face.
        const bool mainDown = pressed && !(FTrackButtonMode && FMenuTracked);
        ComposeNine(FSD, e, StateRect(e, AMouseIn || FMenuTracked, mainDown || (!FTrackButtonMode && FMenuTracked)),
                    mainPart.Width(), mainPart.Height(), &m);
        B->Canvas()->Draw(0, 0, &m);
        if (separate) {
            // The track part draws from the horizontal or vertical track entry that matches the
            // position, or from the main entry when that entry is missing. It always shows hot,
            // and shows down while the menu is open.
            TbsDataSkinButtonControl* t = ButtonEntryNamed(FSD, bottom ? L"htracktoolbutton" : L"vtracktoolbutton");
            if (!t)
                t = e;
            TBitmap tp;
            ComposeNine(FSD, t, StateRect(t, true, FMenuTracked), track.Width(), track.Height(), &tp);
            B->Canvas()->Draw(track.Left, track.Top, &tp);
        }
    }
    const TColor c = PrepareFont(B->Canvas(), ADown, AMouseIn, pressed || FMenuTracked);
    DrawContent(B->Canvas(), ContentRect(), ADown, AMouseIn);
    DrawMarker(B->Canvas(), track, ADown, AMouseIn, c);
}

void TbsSkinMenuSpeedButton::CreateButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    // Paths are chosen in this order: new style, the stretched tool names, the nine-part resize
    // names, then the base image.
    if (FNewStyle && FSkinDataName == L"resizetoolbutton") {
        CreateNewStyleImage(B, ADown, AMouseIn);
        return;
    }
    if (NamedTool()) {
        CreateResizeImage(B, ADown, AMouseIn, false);
        return;
    }
    if (NamedResize()) {
        CreateResizeImage(B, ADown, AMouseIn, true);
        return;
    }
    // In track mode with an open menu, the face draws in its hot state. The track rectangle is
    // then copied from the down picture: the skin's track rectangle, offset by DownSkinRect's
    // origin, lands on the resized track rectangle.
    if (FMenuTracked && FTrackButtonMode && !TrackButtonRect.IsEmpty() && !DownSkinRect.IsEmpty()) {
        TbsSkinSpeedButton::CreateButtonImage(B, ActiveSkinRect, false, true);
        TRect src = TrackButtonRect;
        src.Offset(DownSkinRect.Left, DownSkinRect.Top);
        if (RectInPicture(src, Picture))
            B->Canvas()->CopyRect(GetNewTrackButtonRect(), Picture->Canvas(), src);
    } else {
        TbsSkinSpeedButton::CreateButtonImage(B, R, ADown, AMouseIn);
    }
    // The marker uses the font colour that the base image code left on the canvas.
    DrawMarker(B->Canvas(), MarkerRect(), ADown, AMouseIn, B->Canvas()->Font()->Color());
}

void TbsSkinMenuSpeedButton::Paint() {
    GetSkinData();
    // Idle means not pressed, no menu open and the mouse outside. Every other state, an opaque
    // button or a zero-sized one goes through the base paint.
    const bool idle = !(FMouseIn && FDown) && !FMenuTracked && !FMouseIn;
    if (!idle || !Transparent() || Width() < 1 || Height() < 1) {
        TbsSkinSpeedButton::Paint();
        return;
    }
    // Idle and transparent: the content and the marker straight onto the parent's canvas.
    const bool skin = SkinLookAvailable();
    TCanvas* c = Canvas();
    const TColor colour = PrepareFont(c, false, false, false);
    // Under a skin, an enabled button using the skin font colour draws its text in the skin's
    // button text colour.
    if (skin && FSD && UseSkinFontColor() && Enabled())
        c->Font()->SetColor(static_cast<TColor>(FSD->SkinColors()->cBtnText));
    FLastRect = {};
    const TRect content = ContentRect();
    DrawContent(c, content, false, false);
    const TRect m = MarkerRect();
    if (FDrawStandardArrow) {
        DrawArrowImage(c, m, c->Font()->Color(), FArrowType);
    } else if (skin && !MenuMarkerFlatRect.IsEmpty()) {
        TRect r = m;
        // The flat marker picture sits 2 pixels further left unless the skin resizes in both
        // directions.
        if (G.ResizeMode != rmBoth)
            r.Offset(-2, 0);
        DrawMarkerPicture(c, r, MenuMarkerFlatRect);
    } else {
        DrawTrackArrowImage(c, m,
                            skin && FSD ? static_cast<TColor>(FSD->SkinColors()->cBtnText)
                            : Enabled() ? TColor(clWindowText)
                                        : colour);
    }
}

// The state index for DefaultArea is 0 normal, 1 hot and 2 pressed. In track mode an open menu
// draws the main area hot and the track area pressed; in plain mode it draws the whole face
// pressed.
void TbsSkinMenuSpeedButton::CreateControlDefaultImage(TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    const bool pressed = FDown && FMouseIn;
    const int kind = pressed ? 2 : FMouseIn ? 1 : 0;
    const TRect track = MarkerRect();
    if (FTrackButtonMode) {
        // A bottom track exists only with NewStyle; otherwise the main area ends 15 pixels before
        // the right edge.
        const bool bottom = FNewStyle && FTrackPosition == bstpBottom;
        DefaultArea(B->Canvas(), bottom ? TRect{0, 0, w, h - kTrack} : TRect{0, 0, w - kTrack, h},
                    FMenuTracked ? 1 : kind);
        DefaultArea(B->Canvas(), track, FMenuTracked ? 2 : kind);
    } else {
        DefaultArea(B->Canvas(), {0, 0, w, h}, FMenuTracked ? 2 : kind);
    }
    PrepareFont(B->Canvas(), FDown, FMouseIn, false);
    DrawContent(B->Canvas(), ContentRect(), FDown, FMouseIn);
    TRect m = track;
    // The arrow shifts 2 pixels right and down while pressed or tracked.
    if (pressed || FMenuTracked)
        m.Offset(2, 2);
    if (FDrawStandardArrow)
        DrawArrowImage(B->Canvas(), m, clWindowText, FArrowType);
    else
        DrawTrackArrowImage(B->Canvas(), m, clWindowText);
}
