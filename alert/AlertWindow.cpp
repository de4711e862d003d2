// The alert popup window: painting, geometry, the press/move/release state machine, paging and links.
#include "alert/AlertWindow.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "alert/HtmlRender.h"
#include "alert/HtmlText.h"
#include "classlib/Forms.h"
#include "classlib/GdiHandles.h"
#include "classlib/SysUtils.h"

// Fills r with `steps` solid bands whose colour moves linearly from fromColor; band i gets a +
// i*inc, so the last band stops one step short of toColor. Band i starts at lrint(i*band) and is
// lrint(band)+1 long, clipped to r. Neighbouring bands therefore overlap by up to a pixel and
// rounding leaves no gaps. For example, width 100 with 16 steps gives band 6.25 and len 7; band 3
// starts at 19.
void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& r, int steps) {
    // A zero or negative count is drawn as a single band, which keeps the divisions below away
    // from zero.
    if (steps <= 0)
        steps = 1;
    // System colours such as clBtnFace are resolved to RGB first, so the channel split works on
    // real values.
    const TColor a = ColorToRGB(fromColor), b = ColorToRGB(toColor);
    const double inc[3] = {(static_cast<double>(GetRValue(b)) - GetRValue(a)) / steps,
                           (static_cast<double>(GetGValue(b)) - GetGValue(a)) / steps,
                           (static_cast<double>(GetBValue(b)) - GetBValue(a)) / steps};
    const double band = static_cast<double>(horizontal ? r.Width() : r.Height()) / steps;
    const int len = static_cast<int>(std::lrint(band)) + 1;
    for (int i = 0; i < steps; ++i) {
        // Round to nearest, ties to even (the default rounding mode of lrint).
        const auto ch = [&](int base, int k) { return static_cast<BYTE>(base + std::lrint(i * inc[k])); };
        const TColor c = RGBColor(ch(GetRValue(a), 0), ch(GetGValue(a), 1), ch(GetBValue(a), 2));
        canvas->Pen()->SetColor(c);
        canvas->Brush()->SetColor(c);
        const int off = static_cast<int>(std::lrint(i * band));
        const TRect part = horizontal ? TRect{r.Left + off, r.Top, std::min(r.Right, r.Left + off + len), r.Bottom}
                                      : TRect{r.Left, r.Top + off, r.Right, std::min(r.Bottom, r.Top + off + len)};
        canvas->FillRect(part);
    }
}

namespace {

const TLayeredFunctions* gLayeredFunctions = nullptr;  // a test's, else user32's looked up at each call

// Returns a copy of the installed table when there is one. Otherwise it looks both entry points up
// by name in an already loaded user32. GetProcAddress yields null for an absent export, so callers
// test each pointer.
TLayeredFunctions LayeredFunctions() {
    if (gLayeredFunctions)
        return *gLayeredFunctions;
    TLayeredFunctions f;
    if (HMODULE user32 = GetModuleHandleW(L"USER32.DLL")) {
        f.SetAttributes = reinterpret_cast<decltype(f.SetAttributes)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")));
        f.Update = reinterpret_cast<decltype(f.Update)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindow")));
    }
    return f;
}

}  // namespace

// Only the pointer is stored, so the table must stay alive while it is in use; passing nullptr
// brings back the user32 lookup.
void SetLayeredFunctions(const TLayeredFunctions* functions) {
    gLayeredFunctions = functions;
}

// Returns at once when neither entry point exists. Otherwise it marks the window layered and calls
// each entry point that is present; when both exist, both run, attributes first.
void SetLayeredAlpha(HWND window, HDC sourceDC, TColor keyColor, const TRect& rect, BYTE alpha) {
    const TLayeredFunctions f = LayeredFunctions();
    if (!f.SetAttributes && !f.Update)
        return;  // no layered windows: the popup stays opaque
    // WS_EX_LAYERED has to be on the window before either layered call has any effect.
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    const COLORREF key = ColorToRGB(keyColor);
    if (f.SetAttributes)
        f.SetAttributes(window, key, alpha, LWA_ALPHA);
    if (f.Update) {
        TClientDC screen(nullptr);
        POINT origin{rect.Left, rect.Top};
        SIZE size{rect.Width(), rect.Height()};
        BLENDFUNCTION blend{};
        // Copies rect's size from sourceDC, starting at rect's top-left, onto the screen DC, using
        // the resolved key colour and ULW_ALPHA.
        f.Update(window, screen, nullptr, &size, sourceDC, &origin, key, &blend, ULW_ALPHA);
    }
}

TAlertWindow::TAlertWindow(TComponent* AOwner)
    : TCustomControl(AOwner),
      alertMessages_(std::make_unique<TStringList>()),
      info_(std::make_unique<TMsgCollection>(this)),
      background_(std::make_unique<TPicture>()),
      glyphNext_(std::make_unique<TBitmap>()),
      glyphNextDisabled_(std::make_unique<TBitmap>()),
      glyphPrev_(std::make_unique<TBitmap>()),
      glyphPrevDisabled_(std::make_unique<TBitmap>()),
      glyphDelete_(std::make_unique<TBitmap>()),
      glyphClose_(std::make_unique<TBitmap>()),
      glyphPopup_(std::make_unique<TBitmap>()) {
    // The control starts hidden at 300 x 100.
    SetVisible(false);
    SetBounds(-1, -1, 300, 100);
    SetText(L"Alert");
    // A picture that arrives by download is drawn at once.
    imageCache_.OnChange = [this](TObject*) { Invalidate(); };
    SetShowHint(true);
    SetDoubleBuffered(true);
    // Every change to the message list goes through MessagesChanged, which keeps the pager range
    // and the window text in step.
    alertMessages_->OnChange = [this](TObject*) { MessagesChanged(); };
    // A page change scrolls the new message back to its top and updates the window text.
    scroller_.OnChange = [this](TObject*) {
        scrollPos_ = 0;
        UpdateWindowText();
    };
    // Runs only while a scroll button is held.
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TObject*) { ScrollTimerTick(); };
    hintTimer_ = new TTimer(this);
    hintTimer_->SetEnabled(false);
    // One timer serves both hint phases. When it fires with no active hint it shows the pending
    // one after HintPause; when it fires with a hint shown it hides it after HideTimeout.
    hintTimer_->OnTimer = [this](TObject*) {
        if (hintWindow_ && hintWindow_->Active())
            HideButtonHint();
        else
            ShowButtonHint();
    };
}

TAlertWindow::~TAlertWindow() = default;

void TAlertWindow::BeforeDestruction() {
    // Here, not in the destructor: the owned components (the hint window, the timers) are freed between
    // BeforeDestruction and the destructor, and the window's last messages must not reach them either.
    destroying_ = true;
    alertMessages_->OnChange = nullptr;
    HideButtonHint();
    // HideButtonHint tests both pointers, so calls made by the window's final messages skip the
    // freed objects.
    hintTimer_ = nullptr;
    hintWindow_ = nullptr;
    TCustomControl::BeforeDestruction();
}

void TAlertWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A hint-style popup without border: never activated, no taskbar button.
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0);
    // WS_EX_TOPMOST is decided only here at window creation, which is why SetAlwaysOnTop recreates
    // the window.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | (alwaysOnTop_ ? WS_EX_TOPMOST : 0);
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WinClassName = L"TAlertWindow";
}

// ---- geometry -------------------------------------------------------------------------------------------------------
std::wstring TAlertWindow::CounterText() {
    // positionFormat_ receives the 1-based page and the message count. A format that Format
    // rejects with a std::exception is shown as it stands.
    try {
        return Format(positionFormat_, scroller_.Position(), alertMessages_->Count());
    } catch (const std::exception&) {
        return positionFormat_;
    }
}

// Sizes the counter from the text formatted with n-1 and n rather than the shown page, so the
// pager button rectangles do not depend on the current position. 8 pixels of padding are added.
int TAlertWindow::CounterWidth() {
    const int n = alertMessages_->Count();
    std::wstring text;
    try {
        text = Format(positionFormat_, n - 1, n);
    } catch (const std::exception&) {
        text = positionFormat_;
    }
    // The control font is copied onto the canvas so TextWidth measures with the font the counter
    // is painted in.
    Canvas()->Font()->Assign(Font());
    return Canvas()->TextWidth(text) + 8;
}

TRect TAlertWindow::GripRect() {
    // A strip 6 pixels high along the top, inside the one-pixel border.
    return {1, 1, ClientWidth() - 1, 7};
}
TRect TAlertWindow::CloseRect() {
    const int w = ClientWidth();
    // A 20 x 20 box at the top-right, below the grip.
    return {w - 21, 8, w - 1, 28};
}
TRect TAlertWindow::PrevRect() {
    const int w = ClientWidth(), h = ClientHeight(), f = CounterWidth();
    // Prev ends where the counter's left half begins, centred on the client width. With w = 300
    // and f = 60, Prev spans 100..120 and Next spans 180..200, both on the bottom row h-26..h-1.
    return {w / 2 - f / 2 - 20, h - 26, w / 2 - f / 2, h - 1};
}
TRect TAlertWindow::NextRect() {
    const int w = ClientWidth(), h = ClientHeight(), f = CounterWidth();
    return {w / 2 + f / 2, h - 26, w / 2 + f / 2 + 20, h - 1};
}
TRect TAlertWindow::DeleteRect() {
    const int w = ClientWidth(), h = ClientHeight();
    // With the pager shown, Delete sits right after Next; otherwise it is centred.
    const int a = scroller_.Visible ? w / 2 + CounterWidth() / 2 + 20 : w / 2 - 10;
    return {a, h - 26, a + 20, h - 1};
}
TRect TAlertWindow::PopupRect() {
    const int w = ClientWidth(), h = ClientHeight();
    // The popup button follows Delete, or Next, with a 5-pixel gap. With neither shown it takes
    // the centred slot.
    int left = w / 2 - 10;
    if (showDelete_)
        left = DeleteRect().Right + 5;
    else if (scroller_.Visible)
        left = NextRect().Right + 5;
    return {left, h - 26, left + 20, h - 1};
}
TRect TAlertWindow::ScrollUpRect() {
    const int w = ClientWidth();
    // The two scroll arrows are 12 x 12 at the right edge, one under the close button and one
    // above the button row.
    return {w - 16, 32, w - 4, 44};
}
TRect TAlertWindow::ScrollDownRect() {
    const int w = ClientWidth(), h = ClientHeight();
    return {w - 16, h - 40, w - 4, h - 28};
}
TRect TAlertWindow::MessageRect() {
    const TRect c = ClientRect();
    const int image = Images ? Images->Width() + 5 : 0;
    // The bottom 25 pixels are reserved for the button row only when Delete is shown or there are
    // at least two messages; the popup button alone reserves nothing.
    const int b = (!showDelete_ && alertMessages_->Count() <= 1) ? 0 : 25;
    // The left edge skips the image width plus 5 and MarginX. The top skips 20 for the grip and
    // close button, and the right skips 20 for the close button and scroll arrows.
    return {c.Left + image + MarginX, c.Top + 20 + MarginY, c.Right - 20 - MarginX, c.Bottom - MarginY - b};
}

// Painting, measuring and hit testing all take their parameters from here, so the three lay the
// text out identically.
THtmlParams TAlertWindow::RenderParams() {
    THtmlParams p;
    p.PictureContainer = PictureContainer;
    p.PictureCache = &imageCache_;
    p.URLColor = URLColor;
    p.HoverEnabled = hover_;
    p.HoverLink = hoverLink_;
    p.Images = Images;
    p.BreakLongWords = FitText;
    return p;
}

int TAlertWindow::MessageHeight(int index) {
    if (index < 0 || index >= alertMessages_->Count())
        return 0;
    TRect t = MessageRect();
    // The box is made 4096 pixels tall so the measured height is not limited by the window; an
    // invalid index yields 0.
    t.Bottom = t.Top + 4096;
    return MeasuredSize(alertMessages_->Get(index), t).cy;
}

TSize TAlertWindow::MeasuredSize(const std::wstring& text, const TRect& area) {
    // The cache is valid for one font and one FitText setting. Changing either drops every kept
    // size.
    if (!(measuredFont_ == *Font()) || measuredFitText_ != FitText) {
        measured_.clear();
        measuredFont_.Assign(Font());
        measuredFitText_ = FitText;
    }
    // Only the width counts: measuring never stops at the bottom, and lines start at the left whatever it is.
    const int width = area.Width();
    if (const auto found = measured_.find(text); found != measured_.end()) {
        // A text that is found is stamped with the current pass even when its width misses, so
        // EndMeasuring keeps it.
        found->second.pass = measurePass_;
        for (const TMeasured& m : found->second.sizes)
            if (m.width == width)
                return m.size;
    }
    TMemoryDC dc;
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    canvas.Font()->Assign(Font());
    THtmlParams p = RenderParams();
    p.MeasureOnly = true;
    THtmlResult r;
    DrawHtml(&canvas, text, area, p, r);
    canvas.SetHandle(nullptr);
    const TSize size{r.XSize, r.YSize};
    // A layout that reports pictures is measured anew each time and is never kept.
    if (!r.Pictures) {
        TMeasuredText& kept = measured_[text];
        kept.pass = measurePass_;
        // The text area's width and the automatic size's column: two widths are all a text is laid out at.
        if (kept.sizes.size() >= 2)
            kept.sizes.erase(kept.sizes.begin());
        kept.sizes.push_back({width, size});
    }
    return size;
}

void TAlertWindow::EndMeasuring() {
    // Drops every cached text whose stamp is not the current measurePass_, that is, each text
    // neither looked up nor measured during this pass.
    std::erase_if(measured_, [this](const auto& kept) { return kept.second.pass != measurePass_; });
}

// ---- property setters
// ------------------------------------------------------------------------------------------------
void TAlertWindow::SetAutoSize(bool value) {
    autoSize_ = value;
    // Turning the property off leaves the size as it is; turning it on resizes once from the
    // current messages.
    if (!value)
        return;
    const TRect t = MessageRect();
    const int imageW = Images ? Images->Width() : 0, imageH = Images ? Images->Height() : 0;
    int largestW = 0, largestH = 0;
    BeginMeasuring();
    for (int i = 0; i < alertMessages_->Count(); ++i) {
        // Each string's object slot carries its image index as an integer stored in a pointer; a
        // negative value means no image.
        const int imageIndex = static_cast<int>(reinterpret_cast<std::intptr_t>(alertMessages_->Objects(i)));
        const bool withImage = Images && imageIndex >= 0;
        int right = t.Left + 4096;
        if (MaxWidth > 0)
            right = t.Left + (withImage ? MaxWidth - imageW - 10 : MaxWidth);
        const TSize size = MeasuredSize(alertMessages_->Get(i), {t.Left, t.Top, right, t.Top + 4096});
        largestW = std::max(largestW, size.cx + (withImage ? imageW + 10 : 0));
        largestH = std::max(largestH, size.cy + 8);
    }
    EndMeasuring();
    const int I = Images ? imageW + 5 : 0;
    const int minW = scroller_.Visible ? 145 : (Images ? imageW + 10 : 10) + 20;
    // Width is the widest message plus the image column, both margins and 20 for the right edge,
    // but at least minW. With largestW = 200, no images and MarginX = 10, this gives max(240, 30)
    // = 240.
    int widthPart = std::max(largestW + I + 2 * MarginX + 20, minW);
    if (showPopup_ && showDelete_)
        widthPart += 2 * 20 + 10;
    const bool buttons = scroller_.Visible || showDelete_ || showPopup_;
    const int minH = buttons ? 75 : std::max(Images ? imageH + 10 : 10, 30);
    // Height is the tallest message plus 25, at least the image height plus 25. Both margins are
    // added, and 25 more when the pager is shown.
    int heightPart = std::max(largestH + 25, Images ? imageH + 25 : 0) + 2 * MarginY + (scroller_.Visible ? 25 : 0);
    heightPart = std::max(heightPart, minH);
    // Border and frame are added last: 2*BorderSize + 16 across and 2*BorderSize + 25 down.
    // MaxWidth and MaxHeight then cap the result.
    int w = widthPart + 2 * BorderSize + 16, h = heightPart + 2 * BorderSize + 25;
    if (MaxWidth > 0)
        w = std::min(w, MaxWidth);
    if (MaxHeight > 0)
        h = std::min(h, MaxHeight);
    // The position is kept and only the size changes; the SetBounds override re-asserts topmost.
    SetBounds(Left(), Top(), w, h);
}

int TAlertWindow::FittingHeight(int least) {
    // The current height is returned unchanged unless FitText is on and AutoSize is off.
    if (!FitText || autoSize_)
        return Height();
    // The text area keeps its distance from the edges whatever the height: only its height follows the window's.
    const TRect t = MessageRect();
    // frame is the client height the text area does not use, and it stays constant. With
    // ClientHeight 100, text area 55, tallest message 80 and 2 pixels outside the client, the
    // result is 80 + 45 + 2 = 127.
    const int frame = ClientHeight() - t.Height();
    int text = 0;
    BeginMeasuring();
    for (int i = 0; i < alertMessages_->Count(); ++i)
        text = std::max(text, MessageHeight(i));
    EndMeasuring();
    int h = std::max(least, text + frame + (Height() - ClientHeight()));
    // MaxHeight caps the result but never below least, so least always wins.
    if (MaxHeight > 0)
        h = std::min(h, std::max(MaxHeight, least));
    return h;
}

void TAlertWindow::FitHeight(int least) {
    const int h = FittingHeight(least);
    // The window is resized only when the height really changes, which avoids a SetBounds and its
    // topmost re-assert.
    if (h != Height())
        SetBounds(Left(), Top(), Width(), h);
}

void TAlertWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Topmost is re-asserted after every move or resize, but only for an always-on-top popup that
    // has a handle.
    if (!alwaysOnTop_ || !HandleAllocated())
        return;
    // When the owner is a form, nothing is done while that form has no visible window.
    if (auto* form = dynamic_cast<TCustomForm*>(Owner());
        form && !(form->HandleAllocated() && IsWindowVisible(form->Handle())))
        return;
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TAlertWindow::SetAlwaysOnTop(bool value) {
    alwaysOnTop_ = value;
    // Because the topmost style is decided in CreateParams, an existing window is rebuilt to apply
    // the change.
    if (HandleAllocated())
        RecreateWnd();
}

void TAlertWindow::SetShowDelete(bool value) {
    // Only a repaint follows; the size is not refitted for the changed button row.
    showDelete_ = value;
    Invalidate();
}

void TAlertWindow::SetShowPopup(bool value) {
    showPopup_ = value;
    Invalidate();
}

void TAlertWindow::SetPositionFormat(const std::wstring& value) {
    positionFormat_ = value;
    Invalidate();
}

void TAlertWindow::SetHover(bool value) {
    hover_ = value;
    // The hovered link is forgotten so no stale highlight survives the switch.
    hoverLink_ = -1;
}

// Builds the disabled glyph. Each pixel becomes the grey 128 + mean/2, which lies in 128..255 and
// lightens the picture; (30, 60, 90) has mean 60 and becomes 158. Every pixel is opaque, and an
// empty source clears the target.
void TAlertWindow::Grey(TBitmap* source, TBitmap* target) {
    if (source->Empty()) {
        target->Assign(nullptr);
        return;
    }
    TBitmap copy;
    copy.Assign(source);
    // 32-bit format makes each ScanLine row 4 bytes per pixel, as the loop reads it.
    copy.SetPixelFormat(pf32bit);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(copy.Width()) * copy.Height());
    for (int y = 0; y < copy.Height(); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(copy.ScanLine(y));
        for (int x = 0; x < copy.Width(); ++x) {
            const std::uint8_t* p = row + x * 4;
            const unsigned g = 128 + ((p[0] + p[1] + p[2]) / 3) / 2;
            pixels[static_cast<size_t>(y) * copy.Width() + x] = 0xFF000000u | (g << 16) | (g << 8) | g;
        }
    }
    target->SetPixels32(copy.Width(), copy.Height(), pixels.data());
}

void TAlertWindow::SetGlyphNext(TBitmap* value) {
    // The normal and disabled glyphs are rebuilt together so they always match.
    glyphNext_->Assign(value);
    Grey(glyphNext_.get(), glyphNextDisabled_.get());
}

void TAlertWindow::SetGlyphPrev(TBitmap* value) {
    glyphPrev_->Assign(value);
    Grey(glyphPrev_.get(), glyphPrevDisabled_.get());
}

// ---- messages and paging
// ---------------------------------------------------------------------------------------------
void TAlertWindow::MessagesChanged() {
    if (destroying_)
        return;
    // With n messages the pager ranges 1..n. With none it is 0..0 at position 0, and the window
    // closes unless AutoHiding.
    const int n = alertMessages_->Count();
    scroller_.SetMax(n);
    if (n > 0) {
        scroller_.SetMin(1);
    } else {
        scroller_.SetMin(0);
        scroller_.SetPosition(0);
        scroller_.SetMax(0);
        if (!AutoHiding)
            CloseWindow();
    }
    // Position 0, as left by an empty list, moves to Min so the first new message is the one
    // shown.
    if (scroller_.Position() == 0)
        scroller_.SetPosition(scroller_.Min());
    // The pager appears only for two or more messages.
    scroller_.Visible = n > 1;
    UpdateWindowText();
    Invalidate();
}

void TAlertWindow::UpdateWindowText() {
    if (destroying_)
        return;
    const int active = scroller_.Position();
    // The window text is the shown message without markup, or "Alert" when no message is shown.
    const std::wstring text = active >= 1 && active <= alertMessages_->Count()
                                  ? HtmlPlainText(alertMessages_->Strings(active - 1))
                                  : std::wstring(L"Alert");
    // SetText is skipped when the text is unchanged.
    if (text != Text())
        SetText(text);
}

void TAlertWindow::First() {
    scroller_.SetPosition(scroller_.Min());
    Invalidate();
}

void TAlertWindow::Last() {
    scroller_.SetPosition(scroller_.Max());
    Invalidate();
}

void TAlertWindow::Next() {
    // At the last page nothing happens and OnNextMessage does not fire.
    if (!scroller_.CanGoForward())
        return;
    scroller_.SetPosition(scroller_.Position() + 1);
    Invalidate();
    if (OnNextMessage)
        OnNextMessage(this);
}

void TAlertWindow::Previous() {
    if (!scroller_.CanGoBack())
        return;
    scroller_.SetPosition(scroller_.Position() - 1);
    Invalidate();
    if (OnPrevMessage)
        OnPrevMessage(this);
}

// The string is not removed here. The page is adjusted first so the same message stays shown
// afterwards; then OnDeleteMessage receives the index.
void TAlertWindow::Delete(int index) {
    if (index < 0 || index >= alertMessages_->Count())
        throw Exception(L"Invalid Index");
    const int shown = scroller_.Position() - 1;
    // Showing 3 of 5 and deleting index 0 moves to page 2, which is the same message once index 0
    // is gone. Deleting the shown last message, when an earlier one exists, steps back one page.
    if (index < shown || (index == shown && !scroller_.CanGoForward() && scroller_.CanGoBack()))
        scroller_.SetPosition(scroller_.Position() - 1);
    if (OnDeleteMessage)
        OnDeleteMessage(this, index);
    Invalidate();
}

void TAlertWindow::Delete() {
    // Deletes the shown message; does nothing when no message is shown.
    if (scroller_.Position() > 0)
        Delete(scroller_.Position() - 1);
}

void TAlertWindow::CloseWindow() {
    // A hidden popup closes only when it is always on top. OnCanClose can veto, and the hint is
    // hidden before the window.
    if (!(HandleAllocated() && IsWindowVisible(Handle())) && !alwaysOnTop_)
        return;
    bool canClose = true;
    if (OnCanClose)
        OnCanClose(this, canClose);
    if (!canClose)
        return;
    HideButtonHint();
    if (HandleAllocated())
        ShowWindow(Handle(), SW_HIDE);
    SetVisible(false);
    if (OnClose)
        OnClose(this);
}

// ---- painting ------------------------------------------------------------------------------------------------------
void TAlertWindow::PaintButtonFace(const TRect& r, bool down, bool hover) {
    // Idle buttons get no face. Pressed takes precedence over hover, the gradient stops one pixel
    // above the black frame, and 16 bands are used.
    if (!down && !hover)
        return;
    TCanvas* c = Canvas();
    DrawGradient(c, down ? BtnDownColor : BtnHoverColor, down ? BtnDownColorTo : BtnHoverColorTo, false,
                 {r.Left, r.Top, r.Right, r.Bottom - 1}, 16);
    c->Brush()->SetColor(clBlack);
    c->FrameRect(r);
}

namespace {

// Two-pixel black line from (x1, y1) to (x2, y2).
void ThickLine(TCanvas* c, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(2);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
    // The pen width is restored to 1 for the drawing that follows.
    c->Pen()->SetWidth(1);
}

// Four rows of widths 7, 5, 3, 1 from row y (up: rows going up; down: rows going down).
void Triangle(TCanvas* c, int left, int y, bool up, TColor color) {
    c->Pen()->SetColor(color);
    for (int k = 0; k < 4; ++k) {
        const int row = up ? y - k : y + k;
        c->MoveTo(left + k, row);
        c->LineTo(left + 7 - k, row);
    }
}

}  // namespace

void TAlertWindow::PaintPagerButton(const TRect& r, bool next) {
    TCanvas* c = Canvas();
    // A pager button that cannot act gets no face and uses its greyed glyph.
    const bool can = next ? scroller_.CanGoForward() : scroller_.CanGoBack();
    if (can)
        PaintButtonFace(r, next ? nextDown_ : prevDown_, next ? nextHover_ : prevHover_);
    TBitmap* glyph = next ? (can ? glyphNext_.get() : glyphNextDisabled_.get())
                          : (can ? glyphPrev_.get() : glyphPrevDisabled_.get());
    if (!glyph->Empty()) {
        glyph->SetTransparent(true);
        c->StretchDraw({r.Left + 2, r.Top + 4, r.Left + 18, r.Top + 20}, glyph);
        return;
    }
    c->Font()->Assign(Font());
    c->Font()->SetColor(can ? clBlack : 0x808080);
    c->Font()->SetStyle({fsBold});
    c->Brush()->SetStyle(bsClear);
    const wchar_t* t = next ? L">" : L"<";
    // Without a glyph the arrow character is drawn twice, 3 pixels apart, which gives a double
    // arrow.
    c->TextOut(r.Left + 5, r.Top + 6, t);
    c->TextOut(r.Left + 8, r.Top + 6, t);
    c->Brush()->SetStyle(bsSolid);
}

void TAlertWindow::Paint() {
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    TRect t = MessageRect();
    bool defaultPaint = true;
    // OnCustomPaint runs first and can take over the whole paint by clearing defaultPaint.
    if (OnCustomPaint)
        OnCustomPaint(this, c, client, defaultPaint);
    if (!defaultPaint)
        return;
    const int w = client.Width(), h = client.Height();
    const int pos = scroller_.Position();

    // Body and frame.
    TColor from = WindowColor, to = WindowColorTo;
    // A per-message colour in info_ replaces the body gradient unless it is clNone.
    if (pos > 0 && pos - 1 < info_->Count() && info_->Items(pos - 1)->Color() != clNone) {
        from = info_->Items(pos - 1)->Color();
        to = info_->Items(pos - 1)->ColorTo();
    }
    DrawGradient(c, from, to, false, client, 80);
    c->Brush()->SetColor(ColorToRGB(BorderColor));
    c->FrameRect(client);
    // The background picture is drawn at 0,0 after the frame, so it can cover the frame.
    if (background_->Graphic() && !background_->Graphic()->Empty())
        c->Draw(0, 0, background_->Graphic());

    // Grip bar with nine dots.
    DrawGradient(c, CaptionColor, CaptionColorTo, false, GripRect(), 16);
    // Nine dots 4 pixels apart span about 34 pixels, centred. Each dot is a black square over a
    // white one offset by a pixel, plus one pixel in CaptionColorTo.
    const int x0 = (w - 34) / 2;
    for (int k = 0; k < 9; ++k) {
        c->Brush()->SetColor(clWhite);
        c->FillRect({x0 + 1 + 4 * k, 3, x0 + 3 + 4 * k, 5});
        c->Brush()->SetColor(clBlack);
        c->FillRect({x0 + 4 * k, 2, x0 + 2 + 4 * k, 4});
        c->SetPixel(x0 + 1 + 4 * k, 3, ColorToRGB(CaptionColorTo));
    }

    // Close button.
    const TRect close = CloseRect();
    PaintButtonFace(close, downClose_, hoverClose_);
    if (!glyphClose_->Empty()) {
        glyphClose_->SetTransparent(true);
        c->StretchDraw({close.Left + 2, close.Top + 2, close.Left + 18, close.Top + 18}, glyphClose_.get());
    } else {
        ThickLine(c, w - 15, 20, w - 7, 13);
        ThickLine(c, w - 15, 14, w - 7, 21);
    }

    // The shown message.
    showUp_ = showDown_ = false;
    // showUp_ and showDown_ are decided here and read by MouseDown, MouseMove and ScrollTimerTick,
    // so the scroll arrows respond only after a paint.
    if (pos > 0 && pos - 1 < alertMessages_->Count()) {
        const int imageIndex = static_cast<int>(reinterpret_cast<std::intptr_t>(alertMessages_->Objects(pos - 1)));
        if (Images && imageIndex >= 0)
            Images->Draw(c, 5, 16, imageIndex);
        c->Font()->Assign(Font());
        TCanvasClipGuard clip(c);
        // The clip is set on the unshifted text area, so text scrolled above its top stays hidden.
        c->ClipTo(t);
        if (ShowScrollers) {
            const int mh = MessageHeight(pos - 1);
            // Scrolling applies only when the message is taller than the area. With mh 200, area
            // 100 and scrollPos_ 40, the down arrow shows because 200 > 140, and the up arrow
            // because 40 > 0.
            if (mh > t.Height()) {
                t.Top -= scrollPos_;
                showDown_ = mh > t.Height() + scrollPos_;
                showUp_ = scrollPos_ > 0;
            }
        }
        c->Brush()->SetColor(from);
        THtmlParams p = RenderParams();
        THtmlResult r;
        DrawHtml(c, alertMessages_->Get(pos - 1), t, p, r);
    }

    // Scroll arrows.
    if (showUp_) {
        const TRect r = ScrollUpRect();
        PaintButtonFace(r, upDown_, upHover_);
        Triangle(c, r.Left + 2, r.Bottom - 4, true, clBlack);
    }
    if (showDown_) {
        const TRect r = ScrollDownRect();
        PaintButtonFace(r, downDown_, downHover_);
        Triangle(c, r.Left + 2, r.Top + 4, false, clBlack);
    }

    // Pager.
    if (scroller_.Visible) {
        PaintPagerButton(PrevRect(), false);
        c->Font()->Assign(Font());
        c->Brush()->SetStyle(bsClear);
        const std::wstring counter = CounterText();
        // The counter is centred horizontally, 5 pixels plus one text height above the bottom
        // edge.
        c->TextOut(w / 2 - c->TextWidth(counter) / 2, h - c->TextHeight(L"gt") - 5, counter);
        c->Brush()->SetStyle(bsSolid);
        PaintPagerButton(NextRect(), true);
    }

    // Delete button.
    if (showDelete_ && alertMessages_->Count() > 0) {
        const TRect r = DeleteRect();
        PaintButtonFace(r, deleteDown_, deleteHover_);
        if (!glyphDelete_->Empty()) {
            glyphDelete_->SetTransparent(true);
            c->StretchDraw({r.Left + 2, r.Top + 4, r.Left + 18, r.Top + 20}, glyphDelete_.get());
        } else {
            ThickLine(c, r.Right - 14, r.Top + 15, r.Right - 6, r.Top + 8);
            ThickLine(c, r.Right - 14, r.Top + 9, r.Right - 6, r.Top + 16);
        }
    }

    // Popup button.
    if (showPopup_) {
        const TRect r = PopupRect();
        PaintButtonFace(r, popupDown_, popupHover_);
        if (!glyphPopup_->Empty()) {
            glyphPopup_->SetTransparent(true);
            c->StretchDraw({r.Left + 2, r.Top + 4, r.Left + 18, r.Top + 20}, glyphPopup_.get());
        } else {
            // Without a glyph the popup button draws a small triangle and the arrow character
            // twice, 3 pixels apart.
            Triangle(c, r.Left + 7, r.Bottom - 10, false, clBlack);
            c->Font()->SetName(L"MS Sans Serif");
            c->Font()->SetSize(8);
            c->Font()->SetStyle({fsBold});
            c->Font()->SetColor(clBlack);
            c->Brush()->SetStyle(bsClear);
            c->TextOut(r.Left + 5, r.Top + 3, L">");
            c->TextOut(r.Left + 8, r.Top + 3, L">");
            c->Brush()->SetStyle(bsSolid);
        }
    }
}

// ---- mouse ---------------------------------------------------------------------------------------------------------
bool TAlertWindow::LinkAt(int X, int Y, THtmlResult& r) {
    // Hit testing reruns the layout in HitOnly mode on a memory DC. The point is shifted by
    // scrollPos_ into text coordinates.
    const int pos = scroller_.Position();
    if (pos <= 0 || pos - 1 >= alertMessages_->Count())
        return false;
    TRect t = MessageRect();
    // When scrolled, the area is extended 1000 pixels downward so links below the unscrolled
    // bottom can still be hit.
    if (scrollPos_ > 0)
        t.Bottom += 1000;
    TMemoryDC dc;
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    canvas.Font()->Assign(Font());
    THtmlParams p = RenderParams();
    p.HitOnly = true;
    p.HitX = X;
    p.HitY = Y + scrollPos_;
    const bool hit = DrawHtml(&canvas, alertMessages_->Get(pos - 1), t, p, r);
    canvas.SetHandle(nullptr);
    return hit;
}

void TAlertWindow::ClickAnchor(int X, int Y) {
    THtmlResult r;
    if (!LinkAt(X, Y, r))
        return;
    // OnAnchorClick receives the link and the shown message's index. Without a handler, the anchor
    // text goes to ShellExecuteW "open".
    if (OnAnchorClick)
        OnAnchorClick(this, r.Anchor, scroller_.Position() - 1);
    else
        ShellExecuteW(nullptr, L"open", r.Anchor.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The hovered link's rectangle is repainted after the click.
    if (hover_)
        InvalidateRect(Handle(), AsRECT(hoverRect_), FALSE);
}

// Runs on every WM_NCHITTEST. hoverRect_ is kept in client coordinates, which is HitRect minus
// scrollPos_.
void TAlertWindow::HoverTest(int X, int Y) {
    THtmlResult r;
    const bool hit = LinkAt(X, Y, r);
    if (hit) {
        SetCursor(crHandPoint);
        // When the hovered link changes, both the old and the new rectangles are repainted.
        if (r.LinkNumber != hoverLink_ && hover_) {
            InvalidateRect(Handle(), AsRECT(hoverRect_), FALSE);
            TRect area = r.HitRect;
            area.Offset(0, -scrollPos_);
            InvalidateRect(Handle(), AsRECT(area), FALSE);
        }
        hoverLink_ = r.LinkNumber;
        hoverRect_ = r.HitRect;
        hoverRect_.Offset(0, -scrollPos_);
    } else {
        SetCursor(crDefault);
        if (hoverLink_ != -1 && hover_)
            InvalidateRect(Handle(), AsRECT(hoverRect_), FALSE);
        hoverLink_ = -1;
    }
}

void TAlertWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    HideButtonHint();
    const TPoint pt{X, Y};
    // A press on the grip starts a drag with capture and stores the press point. MouseMove
    // subtracts it from the screen cursor: pressed at (150, 3) with the cursor at (800, 400), the
    // window goes to (650, 397).
    if (GripRect().Contains(pt)) {
        dragging_ = true;
        oldMouseX_ = X;
        oldMouseY_ = Y;
        SetCapture(Handle());
        return;
    }
    // A drag still marked from an earlier press is ended here.
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
    }
    // Only the first matching rectangle in this order is marked pressed. Next also needs more than
    // one message; Prev has no such test.
    const bool many = alertMessages_->Count() > 1;
    if (CloseRect().Contains(pt))
        downClose_ = true;
    else if (PrevRect().Contains(pt))
        prevDown_ = true;
    else if (many && NextRect().Contains(pt))
        nextDown_ = true;
    else if (showDelete_ && DeleteRect().Contains(pt))
        deleteDown_ = true;
    else if (showPopup_ && PopupRect().Contains(pt))
        popupDown_ = true;
    else if (showUp_ && ScrollUpRect().Contains(pt))
        upDown_ = true;
    else if (showDown_ && ScrollDownRect().Contains(pt))
        downDown_ = true;
    // While an arrow is held, the timer repeats the scroll step every 100 ms.
    if (upDown_ || downDown_)
        timer_->SetEnabled(true);
    Invalidate();
    // Every press is also tested for a link, including presses on buttons.
    ClickAnchor(X, Y);
}

void TAlertWindow::SetButtonHint(bool entering, const std::wstring& hint) {
    // Entering restarts the hint delay. Leaving hides only when the pending hint is this button's
    // text.
    if (entering) {
        HideButtonHint();
        // An empty hint, as the scroll arrows pass, shows nothing.
        if (hint.empty() || !ShowHint() || !Application->ShowHint())
            return;
        pendingHint_ = hint;
        hintTimer_->SetInterval(static_cast<UINT>(std::max(1, Application->HintPause)));
        hintTimer_->SetEnabled(true);
    } else if (pendingHint_ == hint) {
        HideButtonHint();
    }
}

void TAlertWindow::ShowButtonHint() {
    hintTimer_->SetEnabled(false);
    // The timer is stopped first, so a hint is shown at most once per wait.
    if (pendingHint_.empty() || !HandleAllocated() || !IsWindowVisible(Handle()))
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    THintInfo info;
    info.HintControl = this;
    info.CursorPos = {static_cast<int>(cursor.x), static_cast<int>(cursor.y)};
    const TPoint origin = ClientToScreen({0, 0});
    info.CursorRect = Bounds(origin.X, origin.Y, Width(), Height());
    // Below the cursor's picture.
    info.HintPos = {info.CursorPos.X, info.CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) * 3 / 4};
    info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
    info.HintColor = Application->HintColor;
    info.HintStr = GetShortHint(pendingHint_);
    info.HideTimeout = Application->HintHidePause;
    bool canShow = true;
    // Application->OnShowHint can veto the hint or edit its text, and an empty result shows
    // nothing.
    if (Application->OnShowHint)
        Application->OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.empty())
        return;
    // The hint window is created once and reused, owned by this control.
    if (!hintWindow_)
        hintWindow_ = Application->HintWindowClass ? Application->HintWindowClass(this) : new THintWindow(this);
    if (!hintWindow_)
        return;
    hintWindow_->SetColor(info.HintColor);
    const TRect size = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    hintWindow_->ActivateHintData(Bounds(info.HintPos.X, info.HintPos.Y, size.Width(), size.Height()), info.HintStr,
                                  info.HintData);
    // The hint stays above the topmost popup.
    SetWindowPos(hintWindow_->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The same timer is reused to hide the hint after HintHidePause.
    if (info.HideTimeout > 0) {
        hintTimer_->SetInterval(static_cast<UINT>(info.HideTimeout));
        hintTimer_->SetEnabled(true);
    }
}

void TAlertWindow::HideButtonHint() {
    // Clearing the pending text makes a stale timer tick show nothing.
    pendingHint_.clear();
    if (hintTimer_)
        hintTimer_->SetEnabled(false);
    if (hintWindow_ && hintWindow_->Active())
        hintWindow_->ReleaseHandle();
}

void TAlertWindow::MouseMove(TShiftState Shift, int X, int Y) {
    // Repeated moves to the same point are ignored.
    if (X == oldX_ && Y == oldY_)
        return;
    oldX_ = X;
    oldY_ = Y;
    TCustomControl::MouseMove(Shift, X, Y);
    if (dragging_ && Shift.Contains(ssLeft)) {
        POINT cur;
        GetCursorPos(&cur);
        // While dragging, the window follows the cursor minus the press offset and stays topmost.
        SetWindowPos(Handle(), HWND_TOPMOST, cur.x - oldMouseX_, cur.y - oldMouseY_, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    const TPoint pt{X, Y};
    bool changed = false;
    // Entering a button sets hover and starts its hint. Leaving clears both hover and pressed, so
    // releasing outside a button triggers nothing.
    auto track = [&](bool& hover, bool& down, bool allowed, const TRect& r, const std::wstring& hint) {
        const bool inside = allowed && r.Contains(pt);
        if (inside && !hover) {
            hover = true;
            changed = true;
            SetButtonHint(true, hint);
        } else if (!inside && hover) {
            hover = false;
            down = false;
            changed = true;
            SetButtonHint(false, hint);
        }
    };
    track(hoverClose_, downClose_, true, CloseRect(), HintCloseBtn);
    track(prevHover_, prevDown_, scroller_.Visible && scroller_.CanGoBack(), PrevRect(), HintPrevBtn);
    track(nextHover_, nextDown_, scroller_.Visible && scroller_.CanGoForward(), NextRect(), HintNextBtn);
    track(deleteHover_, deleteDown_, showDelete_, DeleteRect(), HintDeleteBtn);
    track(popupHover_, popupDown_, showPopup_, PopupRect(), HintPopupBtn);
    track(upHover_, upDown_, showUp_, ScrollUpRect(), std::wstring());
    track(downHover_, downDown_, showDown_, ScrollDownRect(), std::wstring());
    if (changed)
        Invalidate();
}

// The release acts on the pressed flag, not on where it happens, and only the first set flag is
// handled.
void TAlertWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    auto clear = [this] {
        downClose_ = prevDown_ = nextDown_ = deleteDown_ = popupDown_ = upDown_ = downDown_ = false;
    };
    if (dragging_) {
        dragging_ = false;
        ReleaseCapture();
        if (OnWindowMoved)
            OnWindowMoved(this);
    } else if (downClose_) {
        clear();
        // With autoDelete_, the shown message is deleted before closing.
        if (autoDelete_)
            Delete();
        CloseWindow();
    } else if (prevDown_) {
        clear();
        // Paging or deleting resets the scroll offset to the top of the message.
        scrollPos_ = 0;
        Previous();
    } else if (nextDown_) {
        clear();
        scrollPos_ = 0;
        Next();
    } else if (deleteDown_) {
        clear();
        scrollPos_ = 0;
        Delete();
    } else if (popupDown_) {
        clear();
        Invalidate();
        if (OnPopupbtnClick)
            OnPopupbtnClick(this);
    } else if (upDown_) {
        clear();
        // The release adds one step to those the timer made while the button was held.
        if (showUp_)
            ScrollStep(true);
    } else if (downDown_) {
        clear();
        if (showDown_)
            ScrollStep(false);
    } else if (OnAlertClick) {
        OnAlertClick(this);
    }
    if (HandleAllocated())
        Invalidate();
}

// Scrolls 4 pixels per step. Upward, it moves only while the offset exceeds 3. Downward, it moves
// while the visible bottom is short of the content height plus 4: with area 100 and content 200 it
// stops at 104.
void TAlertWindow::ScrollStep(bool up) {
    const int pos = scroller_.Position();
    if (pos <= 0)
        return;
    if (up) {
        if (scrollPos_ > 3)
            scrollPos_ -= 4;
    } else if (scrollPos_ + MessageRect().Height() < MessageHeight(pos - 1) + 4) {
        scrollPos_ += 4;
    }
    Invalidate();
}

// The timer stops itself once the arrow is released or no longer shown.
void TAlertWindow::ScrollTimerTick() {
    if (upDown_ && showUp_)
        ScrollStep(true);
    else if (downDown_ && showDown_)
        ScrollStep(false);
    else
        timer_->SetEnabled(false);
}

void TAlertWindow::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_DESTROY:
            if (OnDestroy)
                OnDestroy(this);
            break;
        case WM_ERASEBKGND:
            // Background erasing is suppressed because Paint covers the whole client area.
            Message.Result = 1;
            return;
        case WM_SETFOCUS:
            Message.Result = 0;
            return;
        case WM_MOUSEACTIVATE:
            // Clicks never activate the popup.
            Message.Result = MA_NOACTIVATE;
            return;
        case WM_NCHITTEST: {
            // The coordinates are cast to signed shorts so positions on monitors left of or above
            // the primary one stay negative.
            POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
            ::ScreenToClient(Handle(), &p);
            HoverTest(p.x, p.y);
            // Hit testing doubles as a hover hook, and the whole window counts as client area.
            Message.Result = HTCLIENT;
            return;
        }
        case CM_MOUSELEAVE:
            // A drag holds the capture: a pointer quicker than the window it drags leaves it for a moment, and the
            // release ends the drag.
            if (dragging_)
                break;
            // Leaving clears every hover flag but only the Prev, Next and Delete pressed flags.
            hoverClose_ = prevHover_ = nextHover_ = deleteHover_ = popupHover_ = upHover_ = downHover_ = false;
            prevDown_ = nextDown_ = deleteDown_ = false;
            // With AutoHide, leaving the popup hides it.
            if (AutoHide && HandleAllocated())
                SetVisible(false);
            HideButtonHint();
            // The stored point is reset so the next move is not skipped as a repeat.
            oldX_ = oldY_ = -1;
            if (HandleAllocated())
                Invalidate();
            break;
        default:
            break;
    }
    TCustomControl::WndProc(Message);
}
