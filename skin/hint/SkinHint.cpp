// The skinned hint window and the hint component.
#include "skin/hint/SkinHint.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "classlib/GdiHandles.h"
#include "skin/paint/SkinImages.h"
#include "skin/paint/SkinText.h"
#include "skin/system/SystemFunctions.h"
#include "skin/system/WindowsVersion.h"

namespace {
// Every live component, oldest first: the window looks for the one in charge here.
std::vector<TbsSkinHint*>& LiveHints() {
    // Built on first use. The constructor appends each component and the destructor removes it, so
    // the order is creation order.
    static std::vector<TbsSkinHint*> list;
    return list;
}

// The skin's hint picture, nullptr when the container gives none.
TBitmap* HintPicture(TbsSkinData* SD) {
    // A null result is how every caller tells plain drawing from skinned drawing. It is null for
    // no container, an empty one, a picture index outside the active pictures, or an empty bitmap.
    if (!SD || SD->Empty)
        return nullptr;
    const int i = SD->HintWindow.WindowPictureIndex;
    if (i < 0 || i >= SD->ActivePictureCount())
        return nullptr;
    TBitmap* b = SD->GetActivePicture(i);
    return b && !b->Empty() ? b : nullptr;
}

// The hint picture's parts as the skin cut them and as they lie on window W.
TNinePartImage HintNinePart(const TbsDataSkinHintWindow& R, const TbsSkinHintWindow& W) {
    // The first group is the corner points and client rect as cut in the picture, the second where
    // CalcHintSize or CalcHintSizeEx placed them on the window.
    return {{R.LTPoint, R.RTPoint, R.LBPoint, R.RBPoint, R.ClRect},
            {W.NewLTPoint, W.NewRTPoint, W.NewLBPoint, W.NewRBPoint, W.NewClRect},
            StretchFlagsOf(R)};
}

// Measures only; with DT_NOPREFIX an '&' in the title is drawn as it stands, not taken as an
// accelerator.
constexpr UINT kCalcFlags = DT_CALCRECT | DT_NOPREFIX;
}  // namespace

// ---- TbsSkinHintWindow ----------------------------------------------------------------------------------------------
TbsSkinHintWindow::TbsSkinHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

TbsSkinHintWindow::~TbsSkinHintWindow() = default;

// The main form's components are searched first, so an active component there wins over an older
// one elsewhere. A nullptr result makes the callers fall back to the plain hint window or do
// nothing.
TbsSkinHint* TbsSkinHintWindow::FindHintComponent() {
    if (TCustomForm* main = Application->MainForm())
        for (int i = 0; i < main->ComponentCount(); ++i)
            if (auto* h = dynamic_cast<TbsSkinHint*>(main->Components(i)); h && h->Active())
                return h;
    // A hint component on another form (a dialog, a test's form) still takes the application's hints.
    for (TbsSkinHint* h : LiveHints())
        if (h->Active())
            return h;
    return nullptr;
}

// The frame comes from PaintBackground, so the window border is dropped. The drop-shadow class
// style is added only when CheckWXP holds.
void TbsSkinHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
    Params.Caption = L"TbsSkinHintWindow";
    if (CheckWXP())
        Params.WindowClass.style |= CS_DROPSHADOW;
}

// Paint draws the whole client area from a buffer, so the non-client paint is swallowed and
// erasing is reported as done without drawing anything.
void TbsSkinHintWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCPAINT:
            Message.Result = 0;
            return;
        case WM_ERASEBKGND:
            Message.Result = 1;
            return;
        default:
            THintWindow::WndProc(Message);
    }
}

// The empty-separator return is required: find with an empty pattern matches at every position,
// and inserting L"\n\r" there would loop forever. With separator "@", "a@b" becomes "a\n\rb", and
// pos skips the two inserted characters. Without a component the separator is empty and S is
// unchanged.
void TbsSkinHintWindow::CheckText(std::wstring& S) const {
    const std::wstring sep = FspHint ? FspHint->LineSeparator() : std::wstring();
    if (sep.empty())
        return;
    size_t pos = 0;
    while ((pos = S.find(sep, pos)) != std::wstring::npos) {
        S.replace(pos, sep.size(), L"\n\r");
        pos += 2;
    }
}

// FspHint must be set, as it is dereferenced. The skin font is used only when FSD is set, which
// happens only for a usable hint picture, and UseSkinFont holds. The charset comes from the
// component's container even when FSD is null.
void TbsSkinHintWindow::PrepareFont(TCanvas* C) {
    TbsSkinHint* h = FspHint;
    if (FSD && h->UseSkinFont) {
        const TbsDataSkinHintWindow& rec = FSD->HintWindow;
        C->Font()->SetHeight(rec.FontHeight);
        C->Font()->SetName(rec.FontName);
        C->Font()->SetStyle(ToFontStyles(rec.FontStyle));
        C->Font()->SetColor(static_cast<TColor>(rec.FontColor));
    } else {
        C->SetFont(h->DefaultFont());
    }
    TbsSkinData* container = h->SkinData();
    if (container && container->ResourceStrData())
        C->Font()->SetCharset(container->ResourceStrData()->CharSet);
    else
        C->Font()->SetCharset(h->DefaultFont()->Charset());
}

// Word breaking is on only while Activate has set a wrap width.
UINT TbsSkinHintWindow::TextFlags() const {
    return wrapWidth_ > 0 ? DT_NOPREFIX | DT_WORDBREAK : DT_NOPREFIX;
}

// The rectangle starts wrapWidth_ wide, and DT_CALCRECT makes DrawText replace it with the text's
// extent. With width 0 and no DT_WORDBREAK, lines break only at the separators CheckText turned
// into line breaks.
TRect TbsSkinHintWindow::MeasureText(TCanvas* C, const std::wstring& S) const {
    TRect r{0, 0, wrapWidth_, 0};
    C->DrawText(S, r, TextFlags() | DT_CALCRECT);
    return r;
}

// Adds the picture's margins (picture size minus its client rect) and 5 spare pixels of width. It
// then grows W or H until no right or bottom corner crosses its opposite corner. For example, a
// 40x30 picture with ClRect {8,6,32,24} and 100x14 text gives W = 100+8+40-32+5 = 121 and H =
// 14+6+30-24 = 26, so gx = 81 and gy = -4. With LTPoint.Y 10 and LBPoint.Y 12, 12-4 < 10, so H
// becomes 28 and gy becomes -2.
void TbsSkinHintWindow::CalcHintSize(TCanvas* Canvas, const std::wstring& S, int& W, int& H) {
    const TRect r = MeasureText(Canvas, S);
    W = r.Width();
    H = r.Height();
    TBitmap* pic = HintPicture(FSD);
    if (!pic) {
        // Two pixels on each side, the inset Paint uses for the plain area {2, 2, W-2, H-2}.
        W += 4;
        H += 4;
        return;
    }
    const TbsDataSkinHintWindow& rec = FSD->HintWindow;
    const int pw = pic->Width(), ph = pic->Height();
    W += rec.ClRect.Left + pw - rec.ClRect.Right + 5;
    H += rec.ClRect.Top + ph - rec.ClRect.Bottom;
    int gx = W - pw, gy = H - ph;
    if (rec.RTPoint.X + gx < rec.LTPoint.X) {
        W += rec.LTPoint.X - (rec.RTPoint.X + gx);
        gx = W - pw;
    }
    if (rec.RBPoint.X + gx < rec.LBPoint.X) {
        W += rec.LBPoint.X - (rec.RBPoint.X + gx);
        gx = W - pw;
    }
    if (rec.LBPoint.Y + gy < rec.LTPoint.Y) {
        H += rec.LTPoint.Y - (rec.LBPoint.Y + gy);
        gy = H - ph;
    }
    if (rec.RBPoint.Y + gy < rec.RTPoint.Y) {
        H += rec.RTPoint.Y - (rec.RBPoint.Y + gy);
        gy = H - ph;
    }
    NewClRect = {rec.ClRect.Left, rec.ClRect.Top, rec.ClRect.Right + gx, rec.ClRect.Bottom + gy};
    NewLTPoint = rec.LTPoint;
    NewRTPoint = {rec.RTPoint.X + gx, rec.RTPoint.Y};
    NewLBPoint = {rec.LBPoint.X, rec.LBPoint.Y + gy};
    NewRBPoint = {rec.RBPoint.X + gx, rec.RBPoint.Y + gy};
}

// A bold title adds its height plus 10 and widens W to at least its width. An image adds its width
// plus 10, and H is at least the title height plus the image height plus 5. With a picture, gx and
// gy are clamped so the right and bottom corners cannot pass LTPoint, and W and H are rebuilt from
// them.
void TbsSkinHintWindow::CalcHintSizeEx(TCanvas* Canvas, const std::wstring& S, int& W, int& H) {
    const TRect r = MeasureText(Canvas, S);
    W = r.Width();
    H = r.Height();
    int column = 0;
    if (!title_.empty()) {
        // The bold style is only for measuring the title; the old style is restored so the body
        // text keeps its font.
        const TFontStyles old = Canvas->Font()->Style();
        Canvas->Font()->SetStyle(old + fsBold);
        TRect tr{0, 0, 0, 0};
        Canvas->DrawText(title_, tr, kCalcFlags);
        Canvas->Font()->SetStyle(old);
        H += tr.Height() + 10;
        W = std::max(W, tr.Width());
        column = tr.Height();
    }
    if (imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count()) {
        W += imageList_->Width() + 10;
        column += imageList_->Height() + 5;
        H = std::max(H, column);
    }
    TBitmap* pic = HintPicture(FSD);
    if (!pic) {
        W += 4;
        H += 4;
        return;
    }
    W += 10;
    const TbsDataSkinHintWindow& rec = FSD->HintWindow;
    const int pw = pic->Width(), ph = pic->Height();
    W += rec.ClRect.Left + pw - rec.ClRect.Right;
    H += rec.ClRect.Top + ph - rec.ClRect.Bottom;
    const int gx = std::max(W - pw, rec.LTPoint.X - rec.RTPoint.X);
    const int gy = std::max(H - ph, rec.LTPoint.Y - rec.LBPoint.Y);
    W = pw + gx;
    H = ph + gy;
    NewClRect = {rec.ClRect.Left, rec.ClRect.Top, rec.ClRect.Right + gx, rec.ClRect.Bottom + gy};
    NewLTPoint = rec.LTPoint;
    NewRTPoint = {rec.RTPoint.X + gx, rec.RTPoint.Y};
    NewLBPoint = {rec.LBPoint.X, rec.LBPoint.Y + gy};
    NewRBPoint = {rec.RBPoint.X + gx, rec.RBPoint.Y + gy};
}

// Answers the library's size query from the same measurement Activate uses. MaxWidth is not
// consulted. The result is the unwrapped size, and std::exchange puts back the shown hint's wrap
// width so a query made while a hint is visible does not change how Paint breaks its text.
TRect TbsSkinHintWindow::CalcHintRect(int MaxWidth, const std::wstring& AHint, void* AData) {
    FspHint = FindHintComponent();
    if (!FspHint)
        return THintWindow::CalcHintRect(MaxWidth, AHint, AData);
    FSD = HintPicture(FspHint->SkinData()) ? FspHint->SkinData() : nullptr;
    // The 1x1 bitmap only supplies a canvas to measure with.
    TBitmap measure(1, 1);
    PrepareFont(measure.Canvas());
    std::wstring text = AHint;
    CheckText(text);
    int W = 0, H = 0;
    // Unwrapped, as the hint starts out before it meets its work area; the shown hint keeps its own lines.
    const int shownWrap = std::exchange(wrapWidth_, 0);
    CalcHintSize(measure.Canvas(), text, W, H);
    wrapWidth_ = shownWrap;
    return {0, 0, W, H};
}

// A region is set only when the skin has a picture and a valid, non-empty mask. HasRegion_ records
// that a region is in place, so a later hint without one removes the old shape instead of being
// clipped by it.
void TbsSkinHintWindow::SetHintWindowRegion() {
    TBitmap* pic = HintPicture(FSD);
    const TbsDataSkinHintWindow* rec = FSD ? &FSD->HintWindow : nullptr;
    TBitmap* mask = nullptr;
    // rec is non-null here, because a picture is found only through a non-null FSD.
    if (pic && rec->MaskPictureIndex >= 0 && rec->MaskPictureIndex < FSD->ActivePictureCount())
        mask = FSD->GetActivePicture(rec->MaskPictureIndex);
    if (mask && !mask->Empty()) {
        TGdiRegion rgn;
        CreateSkinRegion(rgn, HintNinePart(*rec, *this), mask, Width());
        // The window owns the region from here on; one it refused is freed here.
        if (rgn && SetWindowRgn(Handle(), rgn.Get(), FALSE)) {
            (void)rgn.Detach();
            HasRegion_ = true;
            return;
        }
    }
    if (HasRegion_) {
        SetWindowRgn(Handle(), nullptr, FALSE);
        HasRegion_ = false;
    }
}

// The layered style is dropped whenever this hint or the previous one blended, so each hint starts
// from a non-layered window. It is set again below only when blending now.
void TbsSkinHintWindow::Activate(TRect Rect, const std::wstring& AHint, Place How, const TRect& From, bool ATop) {
    TbsSkinHint* h = FspHint;
    const HWND wnd = Handle();
    if (CheckW2KWXP() && (h->AlphaBlend || FOldAlphaBlend))
        SetWindowLongPtrW(wnd, GWL_EXSTYLE,
                          GetWindowLongPtrW(wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    FOldAlphaBlend = h->AlphaBlend;
    FSD = HintPicture(h->SkinData()) ? h->SkinData() : nullptr;
    TBitmap measure(1, 1);
    PrepareFont(measure.Canvas());
    std::wstring text = AHint;
    CheckText(text);
    SetCaption(text);
    int W = 0, H = 0;
    // Chooses the extended or plain sizing from AExtendedStyle; it runs a second time when the
    // text must be wrapped.
    auto measureHint = [&] {
        if (AExtendedStyle)
            CalcHintSizeEx(measure.Canvas(), text, W, H);
        else
            CalcHintSize(measure.Canvas(), text, W, H);
    };
    wrapWidth_ = 0;
    measureHint();
    // The monitor is the one under the hint's anchor: the centre of the top edge of From for
    // rectangle hints, else Rect's top-left.
    const TRect area =
        HintWorkArea(How == Place::FromRect ? TPoint{From.Left + From.Width() / 2, From.Top} : Rect.TopLeft());
    // Wider than the work area: the text is broken into lines that leave the picture's borders room.
    if (W > area.Width()) {
        // The wrap width is the area's width minus everything in W that is not text. This is
        // measured while wrapWidth_ is still 0, so the text width is the unwrapped one. For
        // example, area 800, W 1000 and text 979 give 21 of frame and a wrap width of 779.
        // std::max keeps it at least 1, so word breaking stays on.
        wrapWidth_ = std::max(1, area.Width() - (W - MeasureText(measure.Canvas(), text).Width()));
        measureHint();
    }
    // Centred horizontally on From, just above it when ATop, else just below.
    if (How == Place::FromRect) {
        Rect.Left = From.Left + From.Width() / 2 - W / 2;
        Rect.Top = ATop ? From.Top - H : From.Bottom;
    }
    Rect = {Rect.Left, Rect.Top, Rect.Left + W, Rect.Top + H};
    // Past the right or bottom edge a hint at the cursor goes to its other side; then it is kept inside the area.
    if (Rect.Right > area.Right) {
        Rect.Left -= W + 2;
        Rect.Right -= W + 2;
    }
    if (Rect.Bottom > area.Bottom) {
        Rect.Top -= H + 2;
        Rect.Bottom -= H + 2;
    }
    Rect = FitRectInWorkArea(Rect, area);
    // W and H are read back from the fitted rectangle so the window and SetWindowPos get the same
    // size.
    W = Rect.Width();
    H = Rect.Height();
    SetBoundsRect(Rect);
    const bool layered = CheckW2KWXP() && h->AlphaBlend;
    if (layered) {
        SetWindowLongPtrW(wnd, GWL_EXSTYLE, GetWindowLongPtrW(wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        // With animation the window starts fully transparent and the fade raises it, else it gets
        // its final alpha at once.
        SetAlphaBlendTransparent(wnd, h->AlphaBlendAnimation ? 0 : h->AlphaBlendValue);
    }
    // The region is built after SetBoundsRect because the mask is laid out for Width().
    SetHintWindowRegion();
    SetWindowPos(wnd, HWND_TOPMOST, Rect.Left, Rect.Top, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SetVisible(true);
    MarkActive(true);
    // The window is painted at once, so the fade below reveals drawn content.
    InvalidateRect(wnd, nullptr, TRUE);
    UpdateWindow(wnd);
    if (layered && h->AlphaBlendAnimation) {
        TAlphaFade fade;
        fade.Target = h->AlphaBlendValue;
        // Fades to AlphaBlendValue, every 3 ms on the component's FadeClock. Each step repaints,
        // then sets the current alpha.
        fade.Step = AlphaFadeStep(h->AlphaBlendValue, 10);
        fade.IntervalMs = 3;
        RunAlphaFade(fade, h->FadeClock, [wnd](int a) {
            UpdateWindow(wnd);
            SetAlphaBlendTransparent(wnd, static_cast<std::uint8_t>(a));
        });
    }
}

// This is the library's entry point. Without a component it behaves as the base hint window. A
// title or image list recorded by SelfOnShowHint turns it into an extended hint.
void TbsSkinHintWindow::ActivateHint(TRect Rect, const std::wstring& AHint) {
    AExtendedStyle = false;
    FspHint = FindHintComponent();
    if (!FspHint) {
        THintWindow::ActivateHint(Rect, AHint);
        return;
    }
    if (!FspHint->FHintTitle.empty() || FspHint->FHintImageList) {
        ActivateHintEx(Rect, FspHint->FHintTitle, AHint, FspHint->FHintImageIndex, FspHint->FHintImageList);
        return;
    }
    title_.clear();
    imageList_ = nullptr;
    // An index of -1 with no list keeps Paint and CalcHintSizeEx from drawing any stale image.
    imageIndex_ = -1;
    Activate(Rect, AHint, Place::AtRect, {}, false);
}

// Unlike ActivateHint, nothing is shown when no component is in charge.
void TbsSkinHintWindow::ActivateHintEx(TRect Rect,
                                       const std::wstring& AHintTitle,
                                       const std::wstring& AHint,
                                       int AImageIndex,
                                       TCustomImageList* AImageList) {
    FspHint = FindHintComponent();
    if (!FspHint)
        return;
    AExtendedStyle = true;
    title_ = AHintTitle;
    imageIndex_ = AImageIndex;
    imageList_ = AImageList;
    Activate(Rect, AHint, Place::AtRect, {}, false);
}

void TbsSkinHintWindow::ActivateHintFromRect(const TRect& ARect, const std::wstring& AHint, bool ATop) {
    AExtendedStyle = false;
    FspHint = FindHintComponent();
    if (!FspHint)
        return;
    title_.clear();
    imageList_ = nullptr;
    Activate({}, AHint, Place::FromRect, ARect, ATop);
}

// The skin picture is stretched onto a W×H bitmap by its nine parts, using the geometry from the
// last size calculation. Without a picture the hint gets the info background with a 1-pixel shadow
// frame.
void TbsSkinHintWindow::PaintBackground(TCanvas* C, int W, int H) {
    TBitmap* pic = HintPicture(FSD);
    if (pic) {
        const TbsDataSkinHintWindow& rec = FSD->HintWindow;
        TBitmap b(W, H);
        CreateSkinImage(HintNinePart(rec, *this), &b, pic, {0, 0, pic->Width(), pic->Height()}, W, H);
        C->Draw(0, 0, &b);
        return;
    }
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clInfoBk);
    C->FillRect({0, 0, W, H});
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect({0, 0, W, H});
}

// Draws into an off-screen bitmap and copies it in one Draw. The title goes top-left, 5 pixels in
// on a skin, and an image goes below the title or is vertically centred. Extended text follows the
// image; a skinned plain hint is centred in the client rect, and a plain one fills the 2-pixel
// inset.
void TbsSkinHintWindow::Paint() {
    if (!FspHint) {
        THintWindow::Paint();
        return;
    }
    const int W = Width(), H = Height();
    TBitmap buffer(W, H);
    TCanvas* C = buffer.Canvas();
    PaintBackground(C, W, H);
    PrepareFont(C);
    // Without skin data the text gets the system info colour, matching the clInfoBk background.
    if (!FSD)
        C->Font()->SetColor(clInfoText);
    C->Brush()->SetStyle(bsClear);
    std::wstring text = Caption();
    const bool skin = HintPicture(FSD) != nullptr;
    const TRect area = skin ? NewClRect : TRect{2, 2, W - 2, H - 2};
    int ty = 0;
    if (AExtendedStyle && !title_.empty()) {
        const TFontStyles old = C->Font()->Style();
        C->Font()->SetStyle(old + fsBold);
        TRect tr{0, 0, 0, 0};
        C->DrawText(title_, tr, kCalcFlags);
        TRect at{area.Left + (skin ? 5 : 0), area.Top, area.Left + (skin ? 5 : 0) + tr.Width(), area.Top + tr.Height()};
        C->DrawText(title_, at, DT_NOPREFIX);
        C->Font()->SetStyle(old);
        ty = tr.Height() + 5;
    }
    int tx = area.Left + (skin ? 5 : 0);
    if (AExtendedStyle && imageList_ && imageIndex_ >= 0 && imageIndex_ < imageList_->Count()) {
        const int iy = ty > 0 ? area.Top + ty : area.Top + (area.Height() - imageList_->Height()) / 2;
        imageList_->Draw(C, tx, iy, imageIndex_, true);
        tx += imageList_->Width() + 5;
    }
    // The same font and wrap width as the last Activate, so the text fits the size computed there.
    const TRect tr = MeasureText(C, text);
    TRect r;
    if (AExtendedStyle) {
        const int y = ty > 0 ? area.Top + ty : area.Top + (area.Height() - tr.Height()) / 2;
        r = {tx, y, tx + tr.Width(), y + tr.Height()};
    } else if (skin) {
        const int x = area.Left + area.Width() / 2 - tr.Width() / 2;
        const int y = area.Top + area.Height() / 2 - tr.Height() / 2;
        r = {x, y, x + tr.Width(), y + tr.Height()};
    } else {
        r = area;
    }
    C->DrawText(text, r, TextFlags());
    Canvas()->Draw(0, 0, &buffer);
}

// ---- TbsSkinHint ----------------------------------------------------------------------------------------------------
TbsSkinHint::TbsSkinHint(TComponent* AOwner) : TComponent(AOwner) {
    // The window is owned as a component of this one. The constructor registers in LiveHints,
    // makes the application build TbsSkinHintWindow hints, and routes OnShowHint here. A newer
    // component takes over the handler from an older one.
    FDefaultFont = std::make_unique<TFont>();
    HW = new TbsSkinHintWindow(this);
    HintTimer = std::make_unique<TTimer>(nullptr);
    HintTimer->SetEnabled(false);
    HintTimer->OnTimer = [this](TObject*) { TimerTick(); };
    LiveHints().push_back(this);
    Application->HintWindowClass = [](TComponent* Owner) -> THintWindow* { return new TbsSkinHintWindow(Owner); };
    // Turning the hints off and on makes the library build its hint window with the new class.
    const bool show = Application->ShowHint();
    Application->SetShowHint(!show);
    Application->SetShowHint(show);
    Application->OnShowHint = [this](std::wstring& S, bool& CanShow, THintInfo& Info) {
        SelfOnShowHint(S, CanShow, Info);
    };
    Application->HintShortPause = 100;
}

TbsSkinHint::~TbsSkinHint() {
    // The timer goes first so no tick runs on a half-destroyed component.
    HintTimer.reset();
    // The application's hint window may still point at us.
    if (auto* w = dynamic_cast<TbsSkinHintWindow*>(Application->HintWindow()); w && w->FspHint == this) {
        Application->CancelHint();
        w->FspHint = nullptr;
    }
    // Once this component is gone, the oldest remaining one takes over the handler. With none
    // left, the handler and window class are cleared.
    auto& live = LiveHints();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The application's handler calls into this component: it goes with it.
    if (live.empty()) {
        Application->OnShowHint = nullptr;
        Application->HintWindowClass = nullptr;
    } else {
        TbsSkinHint* next = live.front();
        Application->OnShowHint = [next](std::wstring& S, bool& CanShow, THintInfo& Info) {
            next->SelfOnShowHint(S, CanShow, Info);
        };
    }
}

// The image list, the skin container and the owned window are all cleared when destroyed, so later
// calls see nullptr instead of a freed object.
void TbsSkinHint::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSD)
        FSD = nullptr;
    if (AComponent == FHintImageList)
        FHintImageList = nullptr;
    if (AComponent == HW)
        HW = nullptr;
}

void TbsSkinHint::SetSkinData(TbsSkinData* Value) {
    FSD = Value;
    if (FSD)
        FSD->FreeNotification(this);
}

// Turning a component on deactivates the others on the main form only and takes over OnShowHint.
// Turning it off only clears the flag and leaves the handler as it is.
void TbsSkinHint::SetActive(bool Value) {
    FActive = Value;
    if (!Value)
        return;
    if (TCustomForm* main = Application->MainForm())
        for (int i = 0; i < main->ComponentCount(); ++i)
            if (auto* h = dynamic_cast<TbsSkinHint*>(main->Components(i)); h && h != this)
                h->FActive = false;
    Application->OnShowHint = [this](std::wstring& S, bool& CanShow, THintInfo& Info) {
        SelfOnShowHint(S, CanShow, Info);
    };
}

// Runs for each hint the application is about to show. The title and image are reset first, so a
// control without IbsHintExtras does not show the previous control's extras. A list it supplies is
// watched for destruction before the user's handler runs.
void TbsSkinHint::SelfOnShowHint(std::wstring& HintStr, bool& CanShow, THintInfo& HintInfo) {
    FHintTitle.clear();
    FHintImageIndex = 0;
    FHintImageList = nullptr;
    if (auto* extras = dynamic_cast<IbsHintExtras*>(HintInfo.HintControl)) {
        FHintTitle = extras->HintTitle();
        FHintImageIndex = extras->HintImageIndex();
        FHintImageList = extras->HintImageList();
        if (FHintImageList)
            FHintImageList->FreeNotification(this);
    }
    if (OnShowHint)
        OnShowHint(HintStr, CanShow, HintInfo);
}

// Shows at once. The extras are cleared so the window's ActivateHint, which checks them, takes the
// plain path.
void TbsSkinHint::ActivateHint(TPoint P, const std::wstring& AHint) {
    if (!HW)
        return;
    FHintTitle.clear();
    FHintImageList = nullptr;
    HW->ActivateHint({P.X, P.Y, P.X, P.Y}, AHint);
}

void TbsSkinHint::ActivateHintEx(TPoint P,
                                 const std::wstring& AHintTitle,
                                 const std::wstring& AHint,
                                 int AImageIndex,
                                 TCustomImageList* AImageList) {
    if (HW)
        HW->ActivateHintEx({P.X, P.Y, P.X, P.Y}, AHintTitle, AHint, AImageIndex, AImageList);
}

// Disabling first restarts the countdown for a repeated request. The pause is clamped to at least
// 1 ms, so a zero or negative HintPause still gives a tick.
void TbsSkinHint::StartTimer(Pending Kind) {
    HintTimer->SetEnabled(false);
    pending_ = Kind;
    timerShowing_ = false;
    HintTimer->SetInterval(static_cast<UINT>(std::max(1, Application->HintPause)));
    HintTimer->SetEnabled(true);
}

void TbsSkinHint::ActivateHint2(const std::wstring& AHint) {
    HintText = AHint;
    FHintTitle.clear();
    FHintImageList = nullptr;
    StartTimer(Pending::Cursor);
}

void TbsSkinHint::ActivateHint3(const TRect& AFromRect, const std::wstring& AHint, bool ATop) {
    HintText = AHint;
    FromRect = AFromRect;
    Top = ATop;
    FHintTitle.clear();
    FHintImageList = nullptr;
    StartTimer(Pending::FromRect);
}

void TbsSkinHint::ActivateHintEx2(const std::wstring& AHintTitle,
                                  const std::wstring& AHint,
                                  int AImageIndex,
                                  TCustomImageList* AImageList) {
    HintText = AHint;
    FHintTitle = AHintTitle;
    FHintImageIndex = AImageIndex;
    FHintImageList = AImageList;
    StartTimer(Pending::CursorEx);
}

// Works in two phases: the first tick shows the pending hint and re-arms the timer with the hide
// pause, and the next tick hides it. Pending::None returns without re-arming.
void TbsSkinHint::TimerTick() {
    HintTimer->SetEnabled(false);
    if (timerShowing_) {
        HideHint();
        return;
    }
    if (!HW)
        return;
    POINT c{};
    GetCursorPos(&c);
    // The hint is anchored at the cursor's x, just below the visible cursor shape.
    const TRect at{c.x, c.y + GetCursorHeightMargin(), c.x, c.y + GetCursorHeightMargin()};
    switch (pending_) {
        case Pending::Cursor:
            HW->ActivateHint(at, HintText);
            break;
        case Pending::CursorEx:
            HW->ActivateHintEx(at, FHintTitle, HintText, FHintImageIndex, FHintImageList);
            break;
        case Pending::FromRect:
            HW->ActivateHintFromRect(FromRect, HintText, Top);
            break;
        case Pending::None:
            return;
    }
    timerShowing_ = true;
    HintTimer->SetInterval(static_cast<UINT>(std::max(1, Application->HintHidePause)));
    HintTimer->SetEnabled(true);
}

bool TbsSkinHint::IsVisible() const {
    return HW && HW->HandleAllocated() && IsWindowVisible(HW->Handle());
}

// Drops any pending show as well as a visible hint. Title and image are cleared only when a hint
// was visible.
void TbsSkinHint::HideHint() {
    HintTimer->SetEnabled(false);
    pending_ = Pending::None;
    timerShowing_ = false;
    if (IsVisible()) {
        HW->ReleaseHandle();
        SetWindowPos(HW->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        FHintTitle.clear();
        FHintImageList = nullptr;
        FHintImageIndex = 0;
    }
}

// Returns how far below the hotspot the cursor's lowest drawn row lies, plus 1; for example,
// hotspot y 0 and lowest row 18 give 19. When the cursor or its mask cannot be read, the system
// cursor height is used.
int TbsSkinHint::GetCursorHeightMargin() {
    const int fallback = GetSystemMetrics(SM_CYCURSOR);
    CURSORINFO ci{};
    ci.cbSize = sizeof(ci);
    if (!GetCursorInfo(&ci) || !ci.hCursor)
        return fallback;
    ICONINFO ii{};
    if (!GetIconInfo(ci.hCursor, &ii))
        return fallback;
    // GetIconInfo hands over copies of the cursor's bitmaps.
    const TGdiBitmap mask(ii.hbmMask), color(ii.hbmColor);
    int result = fallback;
    BITMAP bm{};
    // Only a 1-bit mask of positive width is scanned; any other keeps the fallback.
    if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof(bm), &bm) && bm.bmBitsPixel == 1 && bm.bmWidth > 0) {
        const int w = bm.bmWidth, h = bm.bmHeight;
        TMemoryDC dc(nullptr);
        dc.Select(ii.hbmMask);
        // The AND part shows the cursor where it is black; without a colour bitmap the XOR part follows below.
        const bool monoPair = !ii.hbmColor && h >= 2 * w;
        // For a 32x64 monochrome mask, rows 0–31 are the AND half and rows 32–63 the XOR half.
        const int andH = monoPair ? h / 2 : h;
        int lowest = -1;
        // Scans from the bottom and stops at the first row with a black AND pixel.
        for (int y = andH - 1; y >= 0 && lowest < 0; --y)
            for (int x = 0; x < w; ++x)
                if ((GetPixel(dc, x, y) & 0xFFFFFF) == 0) {
                    lowest = y;
                    break;
                }
        // A cursor drawn only by inverting has no black AND pixels. For example, a non-zero XOR
        // pixel at y 52 of a 32x64 mask gives row 20.
        if (lowest < 0 && monoPair)
            for (int y = h - 1; y >= andH && lowest < 0; --y)
                for (int x = 0; x < w; ++x)
                    if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0) {
                        lowest = y - andH;
                        break;
                    }
        if (lowest >= 0)
            result = lowest - static_cast<int>(ii.yHotspot) + 1;
    }
    return result;
}
