/*
 * A skinned button that drops a menu: either its skin popup menu or, when it has none, the images
 * menu that SkinImagesMenu returns. In track-button mode only the right strip (kStrip wide, or the
 * entry's track rectangle) opens the menu, and the image is drawn as a main part and a strip part.
 * Otherwise any left press opens the menu, provided one is set. FMenuTracked is set while the menu
 * is down; it keeps the button pressed and bypasses the base's mouse-up and enter/leave handling.
 * MenuClosed clears it and repaints; it is reached from WM_CLOSESKINMENU, the images menu's close
 * callback, cancel mode, or the images menu going away.
 */
#include "skin/controls/SkinMenuButton.h"

#include "classlib/Menus.h"
#include "skin/controls/ControlSkinning.h"
#include "skin/core/SkinData.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/menus/SkinMenu.h"
#include "skin/paint/SkinImages.h"

namespace {
// Width in pixels of the right-hand arrow strip: the hit area without a skin look, the width of
// the strip part, and where the marker is drawn.
constexpr int kStrip = 15;

bool IsOneOf(const std::wstring& Name, std::initializer_list<const wchar_t*> Names) {
    for (const wchar_t* n : Names)
        if (Name == n)
            return true;
    return false;
}
}  // namespace

TbsSkinMenuButton::TbsSkinMenuButton(TComponent* AOwner) : TbsSkinButton(AOwner) {
    FSkinDataName = L"toolmenubutton";
    FSpaceSupport = false;
}

TbsSkinMenuButton::~TbsSkinMenuButton() = default;

void TbsSkinMenuButton::SetSkinPopupMenu(TbsSkinPopupMenu* Value) {
    SetBorrowed(this, FSkinPopupMenu, Value);
}

void TbsSkinMenuButton::SetTrackButtonMode(bool Value) {
    FTrackButtonMode = Value;
    // Only the look without an entry is invalidated here; a skinned look shows the change at its
    // next repaint.
    if (FIndex == -1)
        Invalidate();
}

void TbsSkinMenuButton::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinButton::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinPopupMenu)
        FSkinPopupMenu = nullptr;
}

void TbsSkinMenuButton::GetSkinData() {
    TbsSkinButton::GetSkinData();
    // A menu-button entry supplies the track rectangle. Without any entry it is emptied; an entry
    // of another kind leaves the earlier one in place.
    if (auto* e = dynamic_cast<TbsDataSkinMenuButtonControl*>(Entry()))
        TrackButtonRect = e->TrackButtonRect;
    else if (FIndex == -1)
        TrackButtonRect = {};
}

bool TbsSkinMenuButton::ResizeLook() const {
    return IsOneOf(FSkinDataName, {L"resizebutton", L"resizetoolbutton", L"toolbutton", L"bigtoolbutton"});
}

TRect TbsSkinMenuButton::GetNewTrackButtonRect() {
    TRect r = TrackButtonRect;
    // The rectangle follows the edge that grows. For example, with a skin rectangle 60 wide, a
    // button 100 wide and rmWidth, a track rectangle at 45..60 moves to 85..100.
    if (G.ResizeMode == rmWidth)
        r.Offset(Width() - G.SkinRect.Width(), 0);
    else if (G.ResizeMode == rmHeight)
        r.Offset(0, Height() - G.SkinRect.Height());
    return r;
}

bool TbsSkinMenuButton::CanMenuTrack(int X, int Y) {
    if (!FSkinPopupMenu && !SkinImagesMenu())
        return false;
    if (!FTrackButtonMode)
        return true;
    // The entry is read again so that the track rectangle matches the current skin. The test below
    // includes the right and bottom edges; without a skin look and with width 100, X from 85 to
    // 100 opens the menu.
    GetSkinData();
    TRect r;
    if (SkinLookAvailable() && !ResizeLook())
        r = GetNewTrackButtonRect();
    else
        r = {Width() - kStrip, 0, Width(), Height()};
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}

void TbsSkinMenuButton::TrackMenu() {
    const TPoint p = ClientToScreen({0, 0});
    const TRect r{p.X, p.Y, p.X + Width(), p.Y + Height()};
    if (FSkinPopupMenu) {
        if (OnShowTrackMenu)
            OnShowTrackMenu(this);
        // The skin popup menu is given no callback here, while the images menu is told to call
        // MenuClosed(false) when it closes.
        FSkinPopupMenu->PopupFromRect2(this, r, false);
    } else if (IbsImagesMenu* m = SkinImagesMenu()) {
        if (OnShowTrackMenu)
            OnShowTrackMenu(this);
        m->PopupFromRect(r, this, [this] { MenuClosed(false); });
    }
}

void TbsSkinMenuButton::PressAndTrack() {
    // FMenuTracked is set before the popup so that paints during it show the tracked look and
    // MouseUp is skipped.
    FMenuTracked = true;
    if (!FDown)
        SetDown(true);
    TrackMenu();
}

void TbsSkinMenuButton::DropDown() {
    if (Animating())
        StopAnimate();
    PressAndTrack();
}

void TbsSkinMenuButton::MenuClosed(bool ByMessage) {
    FMenuTracked = false;
    SetDown(false);
    // The pointer may have left while the menu was open (enter and leave only updated FMouseIn),
    // so the hot state is read again from the window under the cursor.
    FMouseIn = HandleAllocated() && ControlSeam().WindowUnderCursor() == Handle();
    if (OnHideTrackMenu)
        OnHideTrackMenu(this);
    // The glow layer is hidden only when the pointer is no longer over the button.
    if (!FMouseIn && GlowLayer() && GlowLayer()->IsVisible())
        HideLayer();
    // The message path asks for a later repaint; the callback path redraws at once.
    if (ByMessage)
        Invalidate();
    else
        ReDrawControl();
}

void TbsSkinMenuButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // A press that opens the menu skips the base's MouseDown, and MouseUp ignores it while
        // tracked, so no click follows.
        FMenuTracked = CanMenuTrack(X, Y);
        FMouseIn = true;
        if (Animating())
            StopAnimate();
        if (FMenuTracked) {
            if (!FDown)
                SetDown(true);
            TrackMenu();
            return;
        }
    }
    TbsSkinButton::MouseDown(Button, Shift, X, Y);
}

void TbsSkinMenuButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!FMenuTracked)
        TbsSkinButton::MouseUp(Button, Shift, X, Y);
}

void TbsSkinMenuButton::ImagesMenuGone() {
    // The images menu went while it was down: its close will not come any more.
    if (FMenuTracked && !FSkinPopupMenu && !ComponentState().Contains(csDestroying))
        MenuClosed(false);
    TbsSkinButton::ImagesMenuGone();
}

void TbsSkinMenuButton::DoMouseEnter() {
    if (FMenuTracked) {
        FMouseIn = true;
        return;
    }
    TbsSkinButton::DoMouseEnter();
}

void TbsSkinMenuButton::DoMouseLeave() {
    if (FMenuTracked) {
        FMouseIn = false;
        return;
    }
    TbsSkinButton::DoMouseLeave();
}

void TbsSkinMenuButton::WndProc(TMessage& Message) {
    if (Message.Msg == WM_CLOSESKINMENU) {
        MenuClosed(true);
        return;
    }
    // Cancel mode while tracked hides the parent form's skin menu when a skin popup menu is set.
    // FMenuTracked is tested again so that MenuClosed runs at most once here.
    if (Message.Msg == CM_CANCELMODE && FMenuTracked) {
        if (FSkinPopupMenu)
            if (TbsSkinForm* f = FindSKFComponent(GetParentForm(this)))
                if (f->SkinMenu())
                    f->SkinMenu()->Hide();
        if (FMenuTracked)
            MenuClosed(true);
    }
    // The keys act on the menu only while the button has a popup menu; without one it is a push button (Space
    // released clicks with the modal result).
    if (CanFocused() && FSkinPopupMenu) {
        switch (Message.Msg) {
            case WM_KEYUP:
                if (Message.WParam == VK_SPACE) {
                    // Released without a dropped menu: OnClick alone, without the modal result.
                    if (!FMenuTracked) {
                        SetDown(false);
                        if (OnClick)
                            OnClick(this);
                    }
                    return;
                }
                // Return released while no menu is down runs OnClick only; the message still
                // reaches the base.
                if (Message.WParam == VK_RETURN && !FMenuTracked && OnClick)
                    OnClick(this);
                break;
            case WM_KEYDOWN:
                // With track mode off, CanMenuTrack ignores the point and only checks that a menu
                // exists. The key is consumed and the base never sees it.
                if (Message.WParam == VK_SPACE && !FTrackButtonMode && CanMenuTrack(0, 0)) {
                    PressAndTrack();
                    return;
                }
                break;
            case CM_DIALOGCHAR:
                // An accelerator matching the caption focuses the button and drops the menu;
                // Result 1 marks the character as handled.
                if (!FTrackButtonMode && CanMenuTrack(0, 0) && IsAccel(static_cast<WORD>(Message.WParam), Caption()) &&
                    CanFocus()) {
                    SetFocus();
                    PressAndTrack();
                    Message.Result = 1;
                    return;
                }
                break;
            default:
                break;
        }
    }
    TbsSkinButton::WndProc(Message);
}

// ---- Drawing --------------------------------------------------------------------------------------------------------
void TbsSkinMenuButton::DrawMarker(TCanvas* C, bool ADown, bool AMouseIn, TColor TextColour) {
    const TRect strip{Width() - kStrip, 0, Width(), Height()};
    // A skin menu marker takes precedence and is drawn pressed while tracked or pressed under the
    // pointer; otherwise an arrow is drawn in the down font colour while tracked, or in the text
    // colour.
    if (!MenuMarkerRect.IsEmpty()) {
        DrawMenuMarker(C, strip, AMouseIn, (AMouseIn && ADown) || FMenuTracked);
        return;
    }
    DrawTrackArrowImage(C, strip, FMenuTracked ? DownFontColor : TextColour);
}

void TbsSkinMenuButton::CreateResizeImage(TBitmap* B, bool ADown, bool AMouseIn, bool NineParts) {
    const int w = Width(), h = Height();
    const TRect hot = ActiveSkinRect, down = DownSkinRect;
    auto compose = [&](TBitmap* Out, const TRect& R, int W) {
        if (!RectInPicture(R, Picture))
            return;
        if (NineParts) {
            TbsControlGeometry g = G;
            g.SkinRect = R;
            int cw = W, ch = h;
            // CalcSize runs on a copy, so the button's own geometry G stays unchanged while each
            // part is composed with its own skin rectangle and width.
            g.CalcSize(true, cw, ch);
            Out->SetSize(W, h);
            CreateSkinImage(g.NinePart(), Out, Picture, R, W, h);
        } else {
            Out->SetSize(W, h);
            CreateStretchImage(Out, Picture, R, G.ClRect, true);
        }
    };
    const bool pressed = AMouseIn && ADown;
    // A transparent button at rest shows only the parent's image, with the content and marker
    // drawn over it.
    if (Transparent() && !AMouseIn && !ADown) {
        GetParentImage(this, B->Canvas());
    } else if (!FTrackButtonMode) {
        TBitmap part;
        compose(&part, pressed ? down : !AMouseIn ? G.SkinRect : hot, w);
        B->Canvas()->Draw(0, 0, &part);
    } else {
        TRect mainR, trackR;
        // Tracked: main part hot, strip down. Pressed under the pointer: both down. Pointer away:
        // both normal. Hovering: both hot.
        if (FMenuTracked) {
            mainR = hot;
            trackR = down;
        } else if (pressed) {
            mainR = trackR = down;
        } else if (!AMouseIn) {
            mainR = trackR = G.SkinRect;
        } else {
            mainR = trackR = hot;
        }
        TBitmap mainPart, trackPart;
        compose(&mainPart, mainR, w - kStrip);
        compose(&trackPart, trackR, kStrip);
        B->Canvas()->Draw(0, 0, &mainPart);
        B->Canvas()->Draw(w - kStrip, 0, &trackPart);
    }
    // PrepareFont returns the text colour, which the marker reuses for its arrow.
    const TColor c = PrepareFont(B->Canvas(), ADown, AMouseIn, pressed || FMenuTracked);
    TRect content = ClientRect();
    content.Right -= kStrip;
    DrawContent(B->Canvas(), content, ADown, AMouseIn);
    DrawMarker(B->Canvas(), ADown, AMouseIn, c);
}

void TbsSkinMenuButton::CreateButtonImage(TBitmap* B, const TRect& R, bool ADown, bool AMouseIn) {
    if (IsOneOf(FSkinDataName, {L"resizebutton", L"resizetoolbutton"})) {
        CreateResizeImage(B, ADown, AMouseIn, true);
        return;
    }
    if (IsOneOf(FSkinDataName, {L"toolbutton", L"bigtoolbutton"})) {
        CreateResizeImage(B, ADown, AMouseIn, false);
        return;
    }
    // While tracked in track mode, the whole button is drawn hot, then the track rectangle taken
    // from the down image is copied over it at its size-adjusted place.
    if (FMenuTracked && FTrackButtonMode && !TrackButtonRect.IsEmpty() && !DownSkinRect.IsEmpty()) {
        TbsSkinButton::CreateButtonImage(B, ActiveSkinRect, false, true);
        TRect src = TrackButtonRect;
        // TrackButtonRect is relative to a state image, so it is moved into the down image's area
        // of Picture.
        src.Offset(DownSkinRect.Left, DownSkinRect.Top);
        if (RectInPicture(src, Picture))
            B->Canvas()->CopyRect(GetNewTrackButtonRect(), Picture->Canvas(), src);
        return;
    }
    TbsSkinButton::CreateButtonImage(B, R, ADown, AMouseIn);
    // A transparent button at rest with a flat marker draws that marker just right of the new
    // client rectangle.
    if (SkinLookAvailable() && Transparent() && !AMouseIn && !ADown && !MenuMarkerFlatRect.IsEmpty()) {
        const TRect nc = Geometry().NewClRect;
        DrawMenuMarker(B->Canvas(), {nc.Right, 0, nc.Right + MenuMarkerFlatRect.Width(), Height()}, false, false);
    }
}

void TbsSkinMenuButton::CreateControlDefaultImage(TBitmap* B) {
    const int w = B->Width(), h = B->Height();
    const bool hot = FMouseIn || IsFocused();
    const bool pressed = FDown && FMouseIn;
    // Kind is 2 when pressed under the pointer, 1 when hot or focused, else 0. In track mode a
    // tracked menu shows the main part as 1 and the strip as 2.
    const int kind = pressed ? 2 : hot ? 1 : 0;
    if (FTrackButtonMode) {
        DefaultArea(B->Canvas(), {0, 0, w - kStrip, h}, FMenuTracked ? 1 : kind);
        DefaultArea(B->Canvas(), {w - kStrip, 0, w, h}, FMenuTracked ? 2 : kind);
    } else {
        DefaultArea(B->Canvas(), {0, 0, w, h}, FMenuTracked ? 2 : kind);
    }
    PrepareFont(B->Canvas(), FDown, FMouseIn, false);
    DrawContent(B->Canvas(), {0, 0, w - kStrip, h}, FDown, FMouseIn);
    TRect strip{w - kStrip, 0, w, h};
    // The arrow shifts 2 pixels right and down while pressed or tracked.
    if (pressed || FMenuTracked)
        strip.Offset(2, 2);
    DrawTrackArrowImage(B->Canvas(), strip, clBtnText);
}
