// Drawing objects, canvas and graphics over GDI. Pixels come and go through DIB sections; files are decoded by WIC.
#include "classlib/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "classlib/DibPool.h"
#include "classlib/WicCodec.h"

namespace {

// Read once from the screen DC and cached in a function-local static; 96 is used when there is no
// DC or the value is not positive.
int ScreenPixelsPerInch() {
    static int ppi = [] {
        HDC dc = ::GetDC(nullptr);
        int v = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc)
            ::ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return ppi;
}

// MulDiv multiplies into a 64-bit intermediate and rounds to the nearest integer, so a*b cannot
// overflow an int.
int MulDivRound(int a, int b, int c) {
    return ::MulDiv(a, b, c);
}

// Thrown by the drawing paths that find Handle() gives no DC.
[[noreturn]] void NoDrawing() {
    throw EInvalidOperation(L"Canvas does not allow drawing");
}

}  // namespace

// A system colour is looked up in the current scheme through GetSysColor, using its low byte as
// the index. Any other value comes back unchanged, high byte included, which is why callers mask
// the result with 0xFFFFFF.
TColor ColorToRGB(TColor color) {
    if (IsSystemColor(color))
        return static_cast<TColor>(::GetSysColor(static_cast<int>(color & 0xFF)));
    return color;
}

// OnChange is given the object itself; with no listener, a change goes unreported.
void TGraphicsObject::Changed() {
    if (OnChange)
        OnChange(this);
}

// ---- TFont ---------------------------------------------------------------------------------------------------------
TFont::TFont() : pixelsPerInch_(ScreenPixelsPerInch()) {}

TFont::~TFont() = default;

// Another TFont copies every field, and any other source goes to the base Assign.
void TFont::Assign(TPersistent* Source) {
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        if (f == this)
            return;
        // An equal font changes nothing: no new handle, no window is given its font again.
        const bool sameFace = name_ == f->name_ && height_ == f->height_ && style_ == f->style_ &&
                              charset_ == f->charset_ && pitch_ == f->pitch_ && pixelsPerInch_ == f->pixelsPerInch_;
        // Every field except the colour matches, so only SetColor runs, and it reports a change
        // only when the colour differs.
        if (sameFace) {
            SetColor(f->color_);
            return;
        }
        name_ = f->name_;
        height_ = f->height_;
        style_ = f->style_;
        color_ = f->color_;
        charset_ = f->charset_;
        pitch_ = f->pitch_;
        pixelsPerInch_ = f->pixelsPerInch_;
        // All seven fields are copied before one FontChanged, so listeners hear of the change
        // once.
        FontChanged();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TFont::FontChanged() {
    // The stale handle lives until the listeners have been told: they put their DC's own font back, and windows are
    // given the new font (Handle() during OnChange makes it), so the old one is selected nowhere we know of when it
    // is deleted.
    TGdiFont stale = std::move(handle_);
    handle_.Reset();
    // Cached metrics describe the old face, so the next TextMetrics call measures again.
    metricsKnown_ = false;
    Changed();
}

// Measured on the shared MeasureDC with the font selected only for this call. If GetTextMetricsW
// fails, the zeroed struct is returned and the next call tries again.
const TEXTMETRICW& TFont::TextMetrics() {
    if (!metricsKnown_) {
        HDC dc = MeasureDC();
        TSelectObjectGuard font(dc, Handle());
        metrics_ = TEXTMETRICW{};
        metricsKnown_ = ::GetTextMetricsW(dc, &metrics_) != FALSE;
    }
    return metrics_;
}

// Built lazily from the fields and kept until a change drops it. A refused CreateFontIndirectW
// throws rather than handing out a null font.
HFONT TFont::Handle() {
    if (!handle_) {
        LOGFONTW lf{};
        lf.lfHeight = height_;
        // Only bold or normal weights are asked for, never a weight between them.
        lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style_.Contains(fsItalic);
        lf.lfUnderline = style_.Contains(fsUnderline);
        lf.lfStrikeOut = style_.Contains(fsStrikeOut);
        lf.lfCharSet = charset_;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        // Only the pitch bits of lfPitchAndFamily are set; the family bits stay zero.
        lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
        // At most LF_FACESIZE-1, that is 31, characters are copied, so the zeroed last element of
        // lfFaceName stays as the terminator.
        std::wstring face = name_.substr(0, LF_FACESIZE - 1);
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        handle_.Reset(::CreateFontIndirectW(&lf));
        if (!handle_)
            throw EOutOfResources(L"Out of system resources");
    }
    return handle_.Get();
}

// Copies the description of another font rather than adopting the handle: the caller still owns
// font, and Handle() later makes this object's own. A null or unreadable handle leaves the font
// unchanged.
void TFont::SetHandle(HFONT font) {
    LOGFONTW lf{};
    if (!font || ::GetObjectW(font, sizeof lf, &lf) != sizeof lf)
        return;
    name_ = lf.lfFaceName;
    height_ = lf.lfHeight;
    TFontStyles st;
    // Weights from FW_BOLD (700) upward count as bold, so a weight of 600 reads back as normal.
    if (lf.lfWeight >= FW_BOLD)
        st.Include(fsBold);
    if (lf.lfItalic)
        st.Include(fsItalic);
    if (lf.lfUnderline)
        st.Include(fsUnderline);
    if (lf.lfStrikeOut)
        st.Include(fsStrikeOut);
    style_ = st;
    charset_ = lf.lfCharSet;
    // The low two bits hold the pitch; the family in the upper bits is dropped.
    int pitch = lf.lfPitchAndFamily & 3;
    pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    FontChanged();
}

void TFont::SetName(const std::wstring& value) {
    // An empty name is ignored, so the font always keeps a face name.
    if (value.empty() || value == name_)
        return;
    name_ = value;
    FontChanged();
}

void TFont::SetHeight(int value) {
    if (value == height_)
        return;
    height_ = value;
    FontChanged();
}

// Converts a negative character height to points. Example: height -16 at 96 pixels per inch gives
// -MulDiv(-16, 72, 96) = 12. A positive (cell) height gives a negative size.
int TFont::Size() const {
    return -MulDivRound(height_, 72, pixelsPerInch_);
}

// The inverse of Size: 12 points at 96 pixels per inch sets height -MulDiv(12, 96, 72) = -16, a
// character height.
void TFont::SetSize(int value) {
    SetHeight(-MulDivRound(value, pixelsPerInch_, 72));
}

void TFont::SetStyle(TFontStyles value) {
    if (value == style_)
        return;
    style_ = value;
    FontChanged();
}

void TFont::SetColor(TColor value) {
    if (value == color_)
        return;
    color_ = value;
    Changed();  // the handle stays valid; canvases re-apply the text colour
}

void TFont::SetCharset(TFontCharset value) {
    if (value == charset_)
        return;
    charset_ = value;
    FontChanged();
}

void TFont::SetPitch(TFontPitch value) {
    if (value == pitch_)
        return;
    pitch_ = value;
    FontChanged();
}

// Compares the fields a user sets, colour included, but not pixelsPerInch_, which Assign's check
// does include.
bool TFont::operator==(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_ &&
           charset_ == o.charset_ && pitch_ == o.pitch_;
}

// ---- TPen ----------------------------------------------------------------------------------------------------------
TPen::~TPen() = default;

// Copies all four fields and always drops the handle, even when the values are equal.
void TPen::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        if (p == this)
            return;
        color_ = p->color_;
        width_ = p->width_;
        style_ = p->style_;
        mode_ = p->mode_;
        PenChanged(true);
        return;
    }
    TGraphicsObject::Assign(Source);
}

// Listeners run first, so a canvas takes the pen out of its DC while the old handle still exists;
// only then is the handle deleted. A mode change keeps the handle, because SetROP2 rather than the
// pen carries the mode.
void TPen::PenChanged(bool handleStale) {
    Changed();
    if (handleStale)
        handle_.Reset();
}

HPEN TPen::Handle() {
    if (!handle_) {
        // style_ is used as the index, so these entries must stay in the order of TPenStyle's
        // values.
        static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        // Masking drops the high byte of the colour, leaving a plain COLORREF.
        handle_.Reset(::CreatePen(kStyles[style_], width_, ColorToRGB(color_) & 0xFFFFFF));
        if (!handle_)
            throw EOutOfResources(L"Out of system resources");
    }
    return handle_.Get();
}

void TPen::SetColor(TColor value) {
    if (value == color_)
        return;
    color_ = value;
    PenChanged(true);
}

void TPen::SetWidth(int value) {
    // A negative width is ignored.
    if (value < 0 || value == width_)
        return;
    width_ = value;
    PenChanged(true);
}

void TPen::SetStyle(TPenStyle value) {
    if (value == style_)
        return;
    style_ = value;
    PenChanged(true);
}

void TPen::SetMode(TPenMode value) {
    if (value == mode_)
        return;
    mode_ = value;
    PenChanged(false);
}

// ---- TBrush --------------------------------------------------------------------------------------------------------
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        if (b == this)
            return;
        color_ = b->color_;
        style_ = b->style_;
        BrushChanged();
        return;
    }
    TGraphicsObject::Assign(Source);
}

// As with the pen, listeners deselect the brush before its handle is deleted.
void TBrush::BrushChanged() {
    Changed();
    handle_.Reset();
}

// A clear brush is the stock null brush and is never put in handle_. Other styles are made on
// first use and kept; any style without a hatch case, bsSolid among them, gets a solid brush.
HBRUSH TBrush::Handle() {
    if (style_ == bsClear)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));  // stock: never owned
    if (!handle_) {
        COLORREF c = ColorToRGB(color_) & 0xFFFFFF;
        HBRUSH b;
        switch (style_) {
            case bsHorizontal:
                b = ::CreateHatchBrush(HS_HORIZONTAL, c);
                break;
            case bsVertical:
                b = ::CreateHatchBrush(HS_VERTICAL, c);
                break;
            case bsFDiagonal:
                b = ::CreateHatchBrush(HS_FDIAGONAL, c);
                break;
            case bsBDiagonal:
                b = ::CreateHatchBrush(HS_BDIAGONAL, c);
                break;
            case bsCross:
                b = ::CreateHatchBrush(HS_CROSS, c);
                break;
            case bsDiagCross:
                b = ::CreateHatchBrush(HS_DIAGCROSS, c);
                break;
            default:
                b = ::CreateSolidBrush(c);
                break;
        }
        handle_.Reset(b);
        if (!handle_)
            throw EOutOfResources(L"Out of system resources");
    }
    return handle_.Get();
}

void TBrush::SetColor(TColor value) {
    if (value == color_)
        return;
    color_ = value;
    // Giving a clear brush a colour makes it solid so that the colour shows; clNone keeps it
    // clear.
    if (style_ == bsClear && value != clNone)
        style_ = bsSolid;
    BrushChanged();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (value == style_)
        return;
    style_ = value;
    BrushChanged();
}

// ---- TCanvas -------------------------------------------------------------------------------------------------------
TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
    // A changed object is put out of the DC before its old handle is deleted; the next drawing selects the new one.
    auto deselect = [this](unsigned bit, HGDIOBJ& old) {
        // The DC's previous object is put back only when this canvas had selected its own. The bit
        // is cleared in every case, so the next RequiredState selects the new handle and reapplies
        // colour and mode.
        if ((selected_ & bit) && dc_ && old)
            ::SelectObject(dc_, old);
        if (selected_ & bit)
            old = nullptr;
        selected_ &= ~bit;
    };
    // Each listener passes its own bit and its own saved-object field by reference, so a font
    // change leaves the pen and brush selected.
    font_->OnChange = [this, deselect](TObject*) { deselect(kNeedFont, oldFont_); };
    pen_->OnChange = [this, deselect](TObject*) { deselect(kNeedPen, oldPen_); };
    brush_->OnChange = [this, deselect](TObject*) { deselect(kNeedBrush, oldBrush_); };
}

// The DC's own objects go back before the listeners are removed, so no handle of this canvas's
// font, pen or brush stays selected in the DC afterwards.
TCanvas::~TCanvas() {
    DeselectHandles();
    font_->OnChange = nullptr;
    pen_->OnChange = nullptr;
    brush_->OnChange = nullptr;
}

// A derived canvas makes its DC in CreateHandle on first use, as TBitmapCanvas does; if none is
// made, null is returned.
HDC TCanvas::Handle() {
    if (!dc_)
        CreateHandle();
    return dc_;
}

// Before leaving a DC, the canvas puts its objects back and saves the current position in penPos_;
// a new DC is moved to that position, so the pen position carries across DCs. The canvas never
// releases or deletes either DC.
void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_)
        return;
    if (dc_) {
        DeselectHandles();
        POINT p;
        if (::GetCurrentPositionEx(dc_, &p))
            penPos_ = {static_cast<int>(p.x), static_cast<int>(p.y)};
        dc_ = nullptr;
    }
    if (dc) {
        dc_ = dc;
        ::MoveToEx(dc_, penPos_.X, penPos_.Y, nullptr);
    }
}

// Only objects this canvas selected are put back, each to what was there first. The bookkeeping is
// cleared even without a DC.
void TCanvas::DeselectHandles() {
    if (dc_) {
        if ((selected_ & kNeedFont) && oldFont_)
            ::SelectObject(dc_, oldFont_);
        if ((selected_ & kNeedPen) && oldPen_)
            ::SelectObject(dc_, oldPen_);
        if ((selected_ & kNeedBrush) && oldBrush_)
            ::SelectObject(dc_, oldBrush_);
    }
    oldFont_ = oldPen_ = oldBrush_ = nullptr;
    selected_ = 0;
}

// After this, the next drawing call selects the font, pen and brush again and reapplies their
// colours and modes.
void TCanvas::Refresh() {
    DeselectHandles();
}

// Selects only what the call needs and what the selected_ bits show is not already in the DC.
// oldFont_, oldPen_ and oldBrush_ keep the first object each selection replaced, so a later
// deselect restores the DC's original objects.
HDC TCanvas::RequiredState(unsigned need) {
    HDC dc = Handle();
    if (!dc)
        NoDrawing();
    if ((need & kNeedFont) && !(selected_ & kNeedFont)) {
        HGDIOBJ old = ::SelectObject(dc, font_->Handle());
        // The field is empty on the first selection and after each deselect, so it always records
        // the DC's own object, never one of this canvas's earlier handles.
        if (!oldFont_)
            oldFont_ = old;
        ::SetTextColor(dc, ColorToRGB(font_->Color()) & 0xFFFFFF);
        selected_ |= kNeedFont;
    }
    if ((need & kNeedPen) && !(selected_ & kNeedPen)) {
        // The pen mode is used as the index, so the order must match TPenMode's values.
        static const int kRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                    R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                    R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                    R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
        HGDIOBJ old = ::SelectObject(dc, pen_->Handle());
        if (!oldPen_)
            oldPen_ = old;
        ::SetROP2(dc, kRop2[pen_->Mode()]);
        selected_ |= kNeedPen;
    }
    if ((need & kNeedBrush) && !(selected_ & kNeedBrush)) {
        HBRUSH b = brush_->Handle();
        ::UnrealizeObject(b);
        HGDIOBJ old = ::SelectObject(dc, b);
        if (!oldBrush_)
            oldBrush_ = old;
        COLORREF c = ColorToRGB(brush_->Color()) & 0xFFFFFF;
        // A solid brush gets an opaque background of its own colour. A hatched brush gets the
        // inverted colour in transparent mode, so the gaps between hatch lines show what lies
        // underneath. Example: red 0x0000FF gives a background of 0xFFFF00.
        if (brush_->Style() == bsSolid) {
            ::SetBkColor(dc, c);
            ::SetBkMode(dc, OPAQUE);
        } else {
            ::SetBkColor(dc, ~c & 0xFFFFFF);
            ::SetBkMode(dc, TRANSPARENT);
        }
        selected_ |= kNeedBrush;
    }
    return dc;
}

// Every drawing method calls Changing before it draws and Changed after; TBitmap listens to
// OnChange to mark itself modified.
void TCanvas::Changing() {
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange)
        OnChange(this);
}

// Drawing moves the DC's current position, so the position is read back from the DC when there is
// one; penPos_ is the fallback.
TPoint TCanvas::PenPos() {
    if (dc_) {
        POINT p;
        if (::GetCurrentPositionEx(dc_, &p))
            penPos_ = {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    return penPos_;
}

void TCanvas::SetPenPos(TPoint p) {
    MoveTo(p.X, p.Y);
}

// Without a DC only penPos_ changes, and SetHandle applies it to the next DC.
void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
    if (HDC dc = Handle())
        ::MoveToEx(dc, x, y, nullptr);
}

// penPos_ follows the DC, which LineTo leaves at the end point.
void TCanvas::LineTo(int x, int y) {
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::LineTo(dc, x, y);
    penPos_ = {x, y};
    Changed();
}

// A null array or a non-positive count draws nothing and sends no change notices.
void TCanvas::Polyline(const TPoint* points, int count) {
    if (!points || count <= 0)
        return;
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::Polyline(dc, AsPOINT(points), count);
    Changed();
}

void TCanvas::Polygon(const TPoint* points, int count) {
    if (!points || count <= 0)
        return;
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::Polygon(dc, AsPOINT(points), count);
    Changed();
}

// Fills with the brush alone, with no pen outline.
void TCanvas::FillRect(const TRect& r) {
    Changing();
    HDC dc = RequiredState(kNeedBrush);
    ::FillRect(dc, AsRECT(r), brush_->Handle());
    Changed();
}

// The one-pixel frame is drawn with the brush, not the pen.
void TCanvas::FrameRect(const TRect& r) {
    Changing();
    HDC dc = RequiredState(kNeedBrush);
    ::FrameRect(dc, AsRECT(r), brush_->Handle());
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::Rectangle(dc, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::RoundRect(dc, x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    HDC dc = RequiredState(kNeedPen | kNeedBrush);
    ::Ellipse(dc, x1, y1, x2, y2);
    Changed();
}

// DrawFocusRect draws with XOR, so a second call with the same rectangle removes the frame.
void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    HDC dc = RequiredState(kNeedBrush);
    ::DrawFocusRect(dc, AsRECT(r));
    Changed();
}

// After drawing, the pen position moves to the end of the text, x plus TextWidth(text), and the
// move is made after Changed.
void TCanvas::TextOut(int x, int y, const std::wstring& text) {
    Changing();
    HDC dc = RequiredState(kNeedFont | kNeedBrush);
    ::ExtTextOutW(dc, x, y, TextFlags, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    Changed();
    MoveTo(x + TextWidth(text), y);
}

// Text is clipped to r. Unless the brush is clear, r is also filled with the background colour
// that RequiredState set.
void TCanvas::TextRect(const TRect& r, int x, int y, const std::wstring& text) {
    Changing();
    HDC dc = RequiredState(kNeedFont | kNeedBrush);
    UINT options = ETO_CLIPPED | TextFlags;
    if (brush_->Style() != bsClear)
        options |= ETO_OPAQUE;
    ::ExtTextOutW(dc, x, y, options, AsRECT(r), text.c_str(), static_cast<UINT>(text.size()), nullptr);
    Changed();
}

// Returns DrawTextW's result: the height of the text, or 0 on failure. With DT_CALCRECT, r is
// adjusted and nothing is drawn.
int TCanvas::DrawText(const std::wstring& text, TRect& r, std::uint32_t flags) {
    Changing();
    HDC dc = RequiredState(kNeedFont | kNeedBrush);
    // DrawTextW may write into the text with these flags; ours is a private copy, so never ask it to.
    flags &= ~static_cast<std::uint32_t>(DT_MODIFYSTRING);
    // The canvas's right-to-left reading holds for all its text calls.
    if (TextFlags & ETO_RTLREADING)
        flags |= DT_RTLREADING;
    std::wstring copy = text;
    copy.reserve(copy.size() + 5);  // room for an ellipsis even though we do not request the change
    int result = ::DrawTextW(dc, copy.data(), static_cast<int>(copy.size()), AsRECT(r), flags);
    Changed();
    return result;
}

// Measures on the canvas's own DC with its font and sends no change notice, since nothing is
// drawn. On failure the size stays 0 by 0.
TSize TCanvas::TextExtent(const std::wstring& text) {
    HDC dc = RequiredState(kNeedFont);
    SIZE sz{0, 0};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    return {static_cast<int>(sz.cx), static_cast<int>(sz.cy)};
}

// Nothing happens for a null or empty graphic. All three objects are selected first, so the
// graphic draws on a DC in the canvas's state; the graphic's own size gives the rectangle.
void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    Changing();
    RequiredState(kNeedFont | kNeedPen | kNeedBrush);
    graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    Changing();
    RequiredState(kNeedFont | kNeedPen | kNeedBrush);
    graphic->Draw(this, r);
    Changed();
}

// Both canvases get their DC and brush state. The source rectangle is stretched to the destination
// with the canvas's copy mode, so equal sizes make a plain copy.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
    if (!source)
        return;
    Changing();
    HDC dc = RequiredState(kNeedFont | kNeedBrush);
    HDC sdc = source->RequiredState(kNeedBrush);
    ::StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), sdc, src.Left, src.Top, src.Width(),
                 src.Height(), copyMode_);
    Changed();
}

// GetPixel returns CLR_INVALID for a point outside the clip region.
TColor TCanvas::Pixels(int x, int y) {
    HDC dc = Handle();
    if (!dc)
        NoDrawing();
    return ::GetPixel(dc, x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    Changing();
    HDC dc = Handle();
    if (!dc)
        NoDrawing();
    ::SetPixel(dc, x, y, ColorToRGB(color) & 0xFFFFFF);
    Changed();
}

// The smallest rectangle, in logical units, around the part of the DC that drawing can reach.
TRect TCanvas::ClipRect() {
    HDC dc = Handle();
    if (!dc)
        NoDrawing();
    RECT r{};
    ::GetClipBox(dc, &r);
    return ToTRect(r);
}

// Narrows the existing clip; with no DC nothing happens.
void TCanvas::ClipTo(const TRect& r) {
    if (HDC dc = Handle())
        ::IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::ExcludeClip(const TRect& r) {
    if (HDC dc = Handle())
        ::ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
}

// Removing the clip region first makes r replace the current clip rather than narrow it.
void TCanvas::SetClipRect(const TRect& r) {
    if (HDC dc = Handle()) {
        ::SelectClipRgn(dc, nullptr);
        ::IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
}

// SelectClipRgn copies the region, so the caller keeps region and deletes it; null removes
// clipping.
void TCanvas::SetClipRegion(HRGN region) {
    if (HDC dc = Handle())
        ::SelectClipRgn(dc, region);
}

// Saves a copy of the DC's clip region for the destructor to put back. GetClipRgn gives 1 when a
// clip region exists and 0 when there is none; in the second case saved_ is emptied, so the
// destructor's SelectClipRgn(dc, nullptr) removes clipping again.
TCanvasClipGuard::TCanvasClipGuard(TCanvas* canvas) : dc_(canvas ? canvas->Handle() : nullptr) {
    if (!dc_)
        return;
    saved_.Reset(::CreateRectRgn(0, 0, 0, 0));
    if (saved_ && ::GetClipRgn(dc_, saved_.Get()) != 1)
        saved_.Reset();  // no clip region was set
}

TCanvasClipGuard::~TCanvasClipGuard() {
    if (dc_)
        ::SelectClipRgn(dc_, saved_.Get());
}

// ---- TGraphic ------------------------------------------------------------------------------------------------------
void TGraphic::SetTransparent(bool value) {
    if (value == transparent_)
        return;
    transparent_ = value;
    Changed();
}

// The file is opened for reading and others may still read it; the virtual LoadFromStream does the
// decoding.
void TGraphic::LoadFromFile(const std::wstring& fileName) {
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

// Encoded in memory first, so the file is written in one call and only after encoding succeeded.
void TGraphic::SaveToFile(const std::wstring& fileName) {
    TMemoryStream m;
    SaveToStream(&m);
    SaveBytesToFileSafely(fileName, m.Memory(), static_cast<size_t>(m.Size()));
}

// Modified is set on every change, whether or not anyone listens.
void TGraphic::Changed() {
    Modified = true;
    if (OnChange)
        OnChange(this);
}

// ---- TBitmap -------------------------------------------------------------------------------------------------------
class TBitmapCanvas : public TCanvas {
  public:
    explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

  protected:
    // The DC comes from the owning bitmap, which keeps both the DC and the bitmap selected into
    // it; SetHandle only borrows the DC.
    void CreateHandle() override {
        if (HDC dc = bitmap_->CanvasDC())
            SetHandle(dc);
    }

  private:
    TBitmap* bitmap_;  // borrowed: the owner
};

TBitmap::TBitmap() = default;

// The format is set first so that SetSize allocates at that depth.
TBitmap::TBitmap(int width, int height, TPixelFormat format) {
    SetPixelFormat(format);
    SetSize(width, height);
}

// The canvas DC lets go of the image before the image is handed to GiveDibSection.
TBitmap::~TBitmap() {
    FreeCanvasDC();
    PoolImage();
}

// Hands the DIB section, its bits and its size to GiveDibSection and forgets them; bitmap_ is
// empty afterwards.
void TBitmap::PoolImage() {
    if (bitmap_)
        GiveDibSection(bitmap_.Detach(), bits_, width_, height_, imageBpp_, false);
    bits_ = nullptr;
}

// Made once and kept until FreeCanvasDC. An empty bitmap still gets a DC, with nothing selected
// into it; a failed CreateCompatibleDC throws.
HDC TBitmap::CanvasDC() {
    if (!canvasDC_) {
        auto dc = std::make_unique<TMemoryDC>(nullptr);
        if (!dc->Get())
            throw EOutOfResources(L"Out of system resources");
        if (bitmap_)
            dc->Select(bitmap_.Get());
        canvasDC_ = std::move(dc);
    }
    return canvasDC_->Get();
}

// The canvas is detached first, which puts its objects back into the DC; then deleting the
// TMemoryDC restores the DC's original bitmap.
void TBitmap::FreeCanvasDC() {
    if (canvas_)
        canvas_->SetHandle(nullptr);
    canvasDC_.reset();
}

// Made on first use; drawing on it marks the bitmap changed through TBitmap::Changed.
TCanvas* TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TBitmapCanvas>(this);
        canvas_->OnChange = [this](TObject*) { Changed(); };
    }
    return canvas_.get();
}

// Rows are padded to 4 bytes: width 3 at 24 bits gives ((72 + 31) / 32) * 4 = 12 bytes, of which 9
// are pixels.
int TBitmap::BytesPerScanLine() const {
    return ((width_ * BitsPerPixel() + 31) / 32) * 4;
}

// Builds a white image of the given size and depth and makes it current. The new section is taken
// before anything is freed, so a refusal throws with the old image untouched.
void TBitmap::NewImage(int width, int height, int bpp, bool keepPixels) {
    // A non-positive side means no image: the DC, the section and the size are all dropped.
    if (width <= 0 || height <= 0) {
        FreeCanvasDC();
        PoolImage();
        width_ = height_ = 0;
        return;
    }
    // Bottom-up, as GDI's own bitmaps.
    const TDibSection dib = TakeDibSection(width, height, bpp, false);
    TGdiBitmap fresh(dib.Bitmap);
    void* bits = dib.Bits;
    if (!fresh || !bits)
        throw EOutOfResources(L"Out of system resources");
    // Example: width 5 at 24 bits gives ((120 + 31) / 32) * 4 = 16 bytes per row, 15 of them used.
    const int stride = ((width * bpp + 31) / 32) * 4;
    auto* p = static_cast<std::uint8_t*>(bits);
    // At 32 bits every pixel is white with alpha 0; at other depths every byte is 0xFF, padding
    // included.
    if (bpp == 32)
        std::fill_n(reinterpret_cast<std::uint32_t*>(p), static_cast<size_t>(stride / 4) * height, 0x00FFFFFFu);
    else
        std::memset(p, 0xFF, static_cast<size_t>(stride) * height);
    // The old section must leave the canvas DC before BitBlt selects it into another DC and before
    // it is pooled.
    FreeCanvasDC();
    if (keepPixels && bitmap_) {
        ::GdiFlush();
        // Only the overlap is kept: growing 10×10 to 20×5 keeps 10×5, and the rest stays white.
        int w = std::min(width, width_), h = std::min(height, height_);
        if (bpp == imageBpp_) {
            int oldStride = ((width_ * bpp + 31) / 32) * 4;
            // Rows are stored bottom-up, so row y from the top sits at index height-1-y in each
            // image; copying by that index keeps the top-left corner in place when the height
            // changes.
            for (int y = 0; y < h; ++y)
                std::memcpy(p + static_cast<size_t>(height - 1 - y) * stride,
                            bits_ + static_cast<size_t>(height_ - 1 - y) * oldStride, static_cast<size_t>(w) * bpp / 8);
        } else {
            // Different depths are converted by GDI through two memory DCs, each putting its
            // original bitmap back when it ends.
            TMemoryDC src(nullptr), dst(nullptr);
            src.Select(bitmap_.Get());
            dst.Select(fresh.Get());
            ::BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
        }
    }
    // The old image is let go only after its pixels have been copied.
    PoolImage();
    bitmap_ = std::move(fresh);
    bits_ = p;
    width_ = width;
    height_ = height;
    imageBpp_ = bpp;
}

// Gives 0 for an empty handle or for one that is not a DIB section, for which GetObjectW fills
// less than a DIBSECTION.
int TBitmap::BitsPerPixelOf(const TGdiBitmap& bitmap) {
    DIBSECTION ds{};
    if (bitmap && ::GetObjectW(bitmap.Get(), sizeof ds, &ds) == sizeof ds)
        return ds.dsBm.bmBitsPixel;
    return 0;
}

// Negative sizes clamp to 0, which NewImage turns into an empty image; the pixels that still fit
// are kept.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    NewImage(width, height, BitsPerPixel(), true);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == pixelFormat_)
        return;
    // Only device, 24-bit and 32-bit formats are accepted; the image is rebuilt only when the
    // depth in bits actually changes.
    if (value != pfDevice && value != pf24bit && value != pf32bit)
        throw EInvalidGraphicOperation(L"Unsupported pixel format");
    int oldBpp = BitsPerPixel();
    pixelFormat_ = value;
    if (!Empty() && BitsPerPixel() != oldBpp)
        NewImage(width_, height_, BitsPerPixel(), true);
    Changed();
}

// Rows count from the top: in a 4-row image, y = 1 is stored row 2, at 2 × BytesPerScanLine(). The
// flush makes pending GDI drawing visible before the caller touches the bytes.
void* TBitmap::ScanLine(int y) {
    if (Empty() || y < 0 || y >= height_)
        throw EInvalidGraphicOperation(L"Scan line index out of range");
    ::GdiFlush();
    return bits_ + static_cast<size_t>(height_ - 1 - y) * BytesPerScanLine();
}

// A fixed colour wins. Otherwise the first pixel of the bottom row is used, read as blue, green,
// red; an empty bitmap gives clDefault.
TColor TBitmap::TransparentColor() {
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (Empty())
        return clDefault;
    const auto* p = static_cast<const std::uint8_t*>(ScanLine(height_ - 1));
    return RGBColor(p[2], p[1], p[0]);
}

// clDefault switches to automatic mode, and any other colour fixes it.
void TBitmap::SetTransparentColor(TColor value) {
    transparentColor_ = value;
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == transparentMode_)
        return;
    // Switching to fixed freezes the colour that automatic mode would give now.
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

void TBitmap::Changed() {
    TGraphic::Changed();
}

// pixels holds height rows of width 32-bit values, top row first and without padding; null leaves
// the new image white.
void TBitmap::SetPixels32(int width, int height, const std::uint32_t* pixels) {
    pixelFormat_ = pf32bit;
    NewImage(width, height, 32, false);
    if (!Empty() && pixels)
        for (int y = 0; y < height_; ++y)
            std::memcpy(ScanLine(y), pixels + static_cast<size_t>(y) * width_, static_cast<size_t>(width_) * 4);
    Changed();
}

// Null empties the image but keeps its depth.
void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        NewImage(0, 0, BitsPerPixel(), false);
        Changed();
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        if (b == this)
            return;
        // The same size and depth give the same stride, so one copy moves the whole buffer.
        pixelFormat_ = b->pixelFormat_;
        NewImage(b->width_, b->height_, b->BitsPerPixel(), false);
        if (!Empty()) {
            ::GdiFlush();
            std::memcpy(bits_, b->bits_, static_cast<size_t>(BytesPerScanLine()) * height_);
        }
        transparentMode_ = b->transparentMode_;
        transparentColor_ = b->transparentColor_;
        AlphaFormat = b->AlphaFormat;
        if (Transparent() != b->Transparent())
            TGraphic::SetTransparent(b->Transparent());
        Changed();
        return;
    }
    // An icon is drawn into a 32-bit image of its own size through the canvas DC.
    if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        pixelFormat_ = pf32bit;
        NewImage(icon->Width(), icon->Height(), 32, false);
        if (!Empty())
            ::DrawIconEx(CanvasDC(), 0, 0, icon->Handle(), width_, height_, 0, nullptr, DI_NORMAL);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

// Takes ownership of bitmap: its pixels are copied into a new section, then owned deletes the
// handle on return. Passing the current handle does nothing.
void TBitmap::SetHandle(HBITMAP bitmap) {
    if (!bitmap) {
        NewImage(0, 0, BitsPerPixel(), false);
        Changed();
        return;
    }
    if (bitmap == bitmap_.Get())
        return;
    TGdiBitmap owned(bitmap);
    LoadFromHBitmap(bitmap);
}

// Reads any bitmap through GetDIBits as bottom-up BI_RGB rows, 24-bit when the source is 24-bit
// and 32-bit otherwise. That is the layout NewImage builds, so one copy fills it; a non-positive
// height gives an empty buffer and throws.
void TBitmap::LoadFromHBitmap(HBITMAP source) {
    BITMAP bm{};
    if (::GetObjectW(source, sizeof bm, &bm) == 0)
        throw EInvalidGraphic(L"Bitmap image is not valid");
    int bpp = bm.bmBitsPixel == 24 ? 24 : 32;
    TPixelFormat format = bpp == 24 ? pf24bit : pf32bit;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(((bm.bmWidth * bpp + 31) / 32) * 4) *
                                     static_cast<size_t>(std::max<LONG>(bm.bmHeight, 0)));
    // The shared per-thread MeasureDC serves as GetDIBits's DC.
    const HDC screen = MeasureDC();
    if (pixels.empty() ||
        ::GetDIBits(screen, source, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS) == 0)
        throw EInvalidGraphic(L"Bitmap image is not valid");
    pixelFormat_ = format;
    NewImage(bm.bmWidth, bm.bmHeight, bpp, false);
    std::memcpy(bits_, pixels.data(), pixels.size());
    Changed();
}

// The image becomes the caller's to delete, and the bitmap is left empty.
HBITMAP TBitmap::ReleaseHandle() {
    FreeCanvasDC();
    // The caller's now: it never goes back to the pool.
    HBITMAP h = bitmap_.Detach();
    bits_ = nullptr;
    width_ = height_ = 0;
    Changed();
    return h;
}

// Reads everything after the current position. A BMP is cut to its own length and the rest is
// handed back to the stream; other formats are decoded from all of it. On a decode failure the
// stream returns to where it was.
void TBitmap::LoadFromStream(TStream* stream) {
    const std::int64_t start = stream->Position();
    std::string rest = stream->ReadAll();
    size_t length = rest.size();
    // A little-endian 32-bit read that gives 0 past the end, so a short header reads as zero
    // fields.
    auto u32 = [&](size_t off) -> std::uint32_t {
        if (off + 4 > rest.size())
            return 0;
        const auto* b = reinterpret_cast<const std::uint8_t*>(rest.data() + off);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    };
    if (rest.size() >= 2 && rest[0] == 'B' && rest[1] == 'M') {
        // A BMP file image: take exactly its length so that data after it stays in the stream.
        std::uint32_t fileSize = u32(2);
        // A size field of at least 26 bytes (the 14-byte file header plus the smallest info
        // header) that fits in what was read is trusted.
        if (fileSize >= 14 + 12 && fileSize <= rest.size()) {
            length = fileSize;
        } else if (rest.size() >= 14 + 40) {
            // A wrong size field: compute from the info header instead.
            std::uint32_t offBits = u32(10);
            std::int32_t w = static_cast<std::int32_t>(u32(18));
            std::int32_t h = static_cast<std::int32_t>(u32(22));
            std::uint32_t bpp = u32(28) & 0xFFFF;
            std::uint32_t imageSize = u32(34);
            // Example: width 10, 24 bits, height 5, offBits 54 and imageSize 0 give rows of ((240
            // + 31) / 32) * 4 = 32 bytes and a length of 54 + 160 = 214.
            std::uint64_t rowBytes =
                ((static_cast<std::uint64_t>(w < 0 ? -static_cast<std::int64_t>(w) : w) * bpp + 31) / 32) * 4;
            std::uint64_t need =
                offBits + (imageSize
                               ? imageSize
                               : rowBytes * static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h));
            // Never longer than what was read.
            length = static_cast<size_t>(std::min<std::uint64_t>(need, rest.size()));
        }
    }
    TDecodedImage img;
    try {
        img = DecodeImage(rest.data(), length);
    } catch (...) {
        stream->SetPosition(start);
        throw;
    }
    // The stream ends up just past the bytes used, which for a BMP is where its image ends.
    stream->SetPosition(start + static_cast<std::int64_t>(length));
    // Only 24-bit decodes stay 24-bit; everything else is kept as 32-bit.
    pixelFormat_ = img.BitsPerPixel == 24 ? pf24bit : pf32bit;
    NewImage(img.Width, img.Height, img.BitsPerPixel, false);
    // Decoder rows may be padded differently from the DIB's, so each row is read at its own Stride
    // and only the used bytes are copied.
    const size_t rowBytes = static_cast<size_t>(img.Width) * img.BitsPerPixel / 8;
    for (int y = 0; y < img.Height; ++y)
        std::memcpy(ScanLine(y), img.Pixels.data() + static_cast<size_t>(y) * img.Stride, rowBytes);
    Changed();
}

// Writes an uncompressed BMP: the 14-byte file header, the 40-byte info header, then the rows
// bottom-up exactly as held, so the bits start at offset 54. An empty image writes nothing.
void TBitmap::SaveToStream(TStream* stream) {
    if (Empty())
        return;
    ::GdiFlush();
    const std::uint32_t imageSize = static_cast<std::uint32_t>(BytesPerScanLine()) * height_;
    BITMAPFILEHEADER fh{};
    // The two characters 'BM' read as a little-endian 16-bit value.
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + imageSize;
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = width_;
    ih.biHeight = height_;
    ih.biPlanes = 1;
    ih.biBitCount = static_cast<WORD>(BitsPerPixel());
    ih.biCompression = BI_RGB;
    ih.biSizeImage = imageSize;
    stream->WriteBuffer(&fh, sizeof fh);
    stream->WriteBuffer(&ih, sizeof ih);
    stream->WriteBuffer(bits_, static_cast<std::int32_t>(imageSize));
}

// LR_CREATEDIBSECTION keeps the resource's own depth; SetHandle copies the pixels and deletes the
// loaded handle.
void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) {
    HANDLE h = ::LoadImageW(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!h)
        throw EResNotFound(Format(L"Resource %s not found", name));
    SetHandle(static_cast<HBITMAP>(h));
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id) {
    HANDLE h = ::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!h)
        throw EResNotFound(Format(L"Resource %d not found", id));
    SetHandle(static_cast<HBITMAP>(h));
}

// Takes one of three paths: a transparent blit keyed on TransparentColor, an alpha blend for
// 32-bit images whose alpha is not ignored, or StretchBlt with the canvas's copy mode.
// COLORONCOLOR is set only when the size changes, and the old mode is put back afterwards.
void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty())
        return;
    HDC dst = canvas->Handle();
    if (!dst)
        NoDrawing();
    HDC src = CanvasDC();
    ::GdiFlush();
    const bool stretch = rect.Width() != width_ || rect.Height() != height_;
    int oldMode = stretch ? ::SetStretchBltMode(dst, COLORONCOLOR) : 0;
    if (Transparent()) {
        ::TransparentBlt(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, width_, height_,
                         ColorToRGB(TransparentColor()) & 0xFFFFFF);
    } else if (BitsPerPixel() == 32 && AlphaFormat != afIgnored) {
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        if (AlphaFormat == afPremultiplied) {
            ::AlphaBlend(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, width_, height_, bf);
        } else {
            // AlphaBlend wants premultiplied colour: blend from a premultiplied copy.
            TBitmap copy;
            copy.Assign(this);
            copy.AlphaFormat = afIgnored;
            for (int y = 0; y < height_; ++y) {
                auto* p = static_cast<std::uint8_t*>(copy.ScanLine(y));
                for (int x = 0; x < width_; ++x, p += 4) {
                    unsigned a = p[3];
                    p[0] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
                    p[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
                    p[2] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
                }
            }
            ::AlphaBlend(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), copy.CanvasDC(), 0, 0, width_, height_,
                         bf);
        }
    } else {
        ::StretchBlt(dst, rect.Left, rect.Top, rect.Width(), rect.Height(), src, 0, 0, width_, height_,
                     canvas->CopyMode());
    }
    if (stretch)
        ::SetStretchBltMode(dst, oldMode);
}

// ---- TIcon ---------------------------------------------------------------------------------------------------------
namespace {

#pragma pack(push, 1)
// One 16-byte entry of an icon or cursor file's directory, packed to match the file; a width or
// height of 0 means 256.
struct IconDirEntry {
    std::uint8_t width, height, colors, reserved;
    std::uint16_t planes, bitCount;  // cursors: hot spot x, y
    std::uint32_t bytes, offset;
};
#pragma pack(pop)
static_assert(sizeof(IconDirEntry) == 16);

// 16 MiB: no entry may start or end beyond this point.
constexpr std::uint32_t kMaxIconFile = 16 * 1024 * 1024;

[[noreturn]] void BadIcon() {
    throw EInvalidGraphic(L"Icon image is not valid");
}

// Takes the size of the colour bitmap, or half the height of the mask for monochrome icons; it is
// 0 by 0 when GetIconInfo fails.
void IconSize(HICON icon, int& w, int& h) {
    ICONINFO ii{};
    w = h = 0;
    if (!::GetIconInfo(icon, &ii))
        return;
    TGdiBitmap color(ii.hbmColor), mask(ii.hbmMask);  // GetIconInfo hands both over to us
    BITMAP bm{};
    if (color && ::GetObjectW(color.Get(), sizeof bm, &bm)) {
        w = bm.bmWidth;
        h = bm.bmHeight;
    } else if (mask && ::GetObjectW(mask.Get(), sizeof bm, &bm)) {
        w = bm.bmWidth;
        h = bm.bmHeight / 2;  // monochrome icons stack the AND and XOR masks
    }
}

}  // namespace

// Icons are transparent from the start; Modified is reset because setting Transparent counts as a
// change.
TIcon::TIcon() {
    TGraphic::SetTransparent(true);
    Modified = false;
}

TIcon::~TIcon() = default;

// Null empties the icon. Another icon's file bytes are reloaded with its requested size, so the
// same entry is chosen; with only a handle the icon is copied, and an empty source empties this
// one.
void TIcon::Assign(TPersistent* Source) {
    if (!Source) {
        icon_.Reset();
        data_.clear();
        width_ = height_ = 0;
        Changed();
        return;
    }
    if (auto* src = dynamic_cast<TIcon*>(Source)) {
        if (src == this)
            return;
        if (!src->data_.empty()) {
            requestedWidth_ = src->requestedWidth_;
            requestedHeight_ = src->requestedHeight_;
            TMemoryStream m;
            m.WriteBuffer(src->data_.data(), static_cast<std::int32_t>(src->data_.size()));
            m.SetPosition(0);
            LoadFromStream(&m);
        } else if (src->icon_) {
            SetHandle(::CopyIcon(src->icon_.Get()));
        } else {
            Assign(nullptr);
        }
        return;
    }
    TGraphic::Assign(Source);
}

// Only affects which entry the next load picks; the current image keeps its size.
void TIcon::SetWidth(int value) {
    requestedWidth_ = std::max(value, 0);
}

void TIcon::SetHeight(int value) {
    requestedHeight_ = std::max(value, 0);
}

// Takes ownership of icon and deletes the previous one. The file bytes are dropped, so
// SaveToStream rebuilds the file from the handle.
void TIcon::SetHandle(HICON icon) {
    if (icon == icon_.Get())
        return;
    icon_.Reset(icon);
    data_.clear();
    IconSize(icon, width_, height_);
    Changed();
}

// The caller now owns the handle.
HICON TIcon::ReleaseHandle() {
    data_.clear();
    width_ = height_ = 0;
    HICON h = icon_.Detach();
    Changed();
    return h;
}

// Reads the 6-byte header, the directory and every entry's bytes, keeps the whole file in data_ so
// it can be saved unchanged, and makes a handle from the one entry that fits best.
void TIcon::LoadFromStream(TStream* stream) {
    std::uint8_t header[6];
    stream->ReadBuffer(header, 6);
    const std::uint16_t reserved = header[0] | (header[1] << 8);
    const std::uint16_t type = header[2] | (header[3] << 8);
    const std::uint16_t count = header[4] | (header[5] << 8);
    // Reserved must be 0, type 1 is an icon and type 2 a cursor, and there must be at least one
    // entry.
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        BadIcon();
    std::vector<IconDirEntry> dir(count);
    stream->ReadBuffer(dir.data(), static_cast<std::int32_t>(count * sizeof(IconDirEntry)));
    const std::uint32_t dirEnd = 6 + count * 16u;
    std::uint32_t end = dirEnd;
    for (const auto& e : dir) {
        // Each entry must lie after the directory, be non-empty and end within kMaxIconFile;
        // comparing offset with kMaxIconFile minus bytes keeps offset + bytes from overflowing.
        if (e.offset < dirEnd || e.bytes == 0 || e.bytes > kMaxIconFile || e.offset > kMaxIconFile - e.bytes)
            BadIcon();
        end = std::max(end, e.offset + e.bytes);
    }
    // The file is rebuilt from offset 0 up to the furthest entry end, gaps included, so entry
    // offsets index data directly.
    std::string data(end, '\0');
    std::memcpy(data.data(), header, 6);
    std::memcpy(data.data() + 6, dir.data(), count * sizeof(IconDirEntry));
    if (end > dirEnd) {
        try {
            stream->ReadBuffer(data.data() + dirEnd, static_cast<std::int32_t>(end - dirEnd));
        } catch (const EReadError&) {
            BadIcon();
        }
    }
    // The entry closest to the wanted size, then the one with the most colours.
    const int want = requestedWidth_ > 0 ? requestedWidth_ : ::GetSystemMetrics(SM_CXICON);
    int best = 0;
    auto side = [](std::uint8_t v) { return v == 0 ? 256 : static_cast<int>(v); };
    auto depth = [&](const IconDirEntry& e) {
        // For icons this is the bit count when given; otherwise an entry with a colour count ranks
        // lowest and one without ranks as 32-bit.
        return type == 1 && e.bitCount ? static_cast<int>(e.bitCount) : (e.colors ? 0 : 32);
    };
    // Example with 32 wanted: among widths 16, 32 and 48 the 32 wins, and between two 32-wide
    // entries of 8 and 32 bits the 32-bit one wins. A tie in both keeps the earlier entry.
    for (int i = 1; i < count; ++i) {
        int di = std::abs(side(dir[i].width) - want), db = std::abs(side(dir[best].width) - want);
        if (di < db || (di == db && depth(dir[i]) > depth(dir[best])))
            best = i;
    }
    const IconDirEntry& e = dir[best];
    std::string image;
    if (type == 2) {  // cursor images start with their hot spot in the resource format
        image.resize(4);
        image[0] = static_cast<char>(e.planes & 0xFF);
        image[1] = static_cast<char>(e.planes >> 8);
        image[2] = static_cast<char>(e.bitCount & 0xFF);
        image[3] = static_cast<char>(e.bitCount >> 8);
    }
    // Only the chosen entry's bytes follow the hot spot.
    image.append(data, e.offset, e.bytes);
    // The entry's own size is asked for, not the wanted one, so the image is not rescaled.
    const int w = side(e.width), h = side(e.height);
    HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()),
                                            type == 1, 0x00030000, w, h, LR_DEFAULTCOLOR);
    if (!icon)
        BadIcon();
    // Nothing changes until the handle exists, so a failure leaves the old icon in place.
    icon_.Reset(icon);
    data_ = std::move(data);
    width_ = w;
    height_ = h;
    Changed();
}

// Loaded file bytes are written back unchanged. An icon made from a handle is written as a
// one-entry 32-bit .ico, and no icon writes nothing.
void TIcon::SaveToStream(TStream* stream) {
    if (!data_.empty()) {
        stream->WriteBuffer(data_.data(), static_cast<std::int32_t>(data_.size()));
        return;
    }
    if (!icon_)
        return;
    // A single 32-bit entry built from the handle's colour and mask bitmaps.
    ICONINFO ii{};
    if (!::GetIconInfo(icon_.Get(), &ii))
        throw EInvalidGraphicOperation(L"Invalid icon");
    TGdiBitmap color(ii.hbmColor), mask(ii.hbmMask);
    const int w = width_, h = height_;
    // The directory stores each side in one byte, with 0 for 256, so larger icons cannot be
    // written.
    if (w <= 0 || h <= 0 || w > 256 || h > 256)
        throw EInvalidGraphicOperation(L"Invalid icon");
    const HDC screen = MeasureDC();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> xorBits(static_cast<size_t>(w) * h * 4);
    if (color) {
        ::GetDIBits(screen, color.Get(), 0, static_cast<UINT>(h), xorBits.data(), &bi, DIB_RGB_COLORS);
    }
    // Mask rows are 1 bit per pixel padded to 4 bytes: width 48 gives ((48 + 31) / 32) * 4 = 8
    // bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    std::vector<std::uint8_t> andBits(static_cast<size_t>(maskStride) * h);
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
    } mbi{};
    mbi.h = bi.bmiHeader;
    mbi.h.biBitCount = 1;
    ::GetDIBits(screen, mask.Get(), 0, static_cast<UINT>(h), andBits.data(), reinterpret_cast<BITMAPINFO*>(&mbi),
                DIB_RGB_COLORS);
    // Colour icons without alpha get it from the mask.
    bool anyAlpha = false;
    for (size_t i = 3; i < xorBits.size(); i += 4)
        anyAlpha |= xorBits[i] != 0;
    if (!anyAlpha)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the top bit of its byte: x = 10 tests byte 1 against 0x80
                // >> 2 = 0x20. A set mask bit means transparent.
                bool transparent = andBits[static_cast<size_t>(y) * maskStride + x / 8] & (0x80 >> (x % 8));
                xorBits[(static_cast<size_t>(y) * w + x) * 4 + 3] = transparent ? 0 : 255;
            }
    BITMAPINFOHEADER ih = bi.bmiHeader;
    // An icon image's header counts the colour and mask heights together.
    ih.biHeight = h * 2;
    ih.biSizeImage = static_cast<DWORD>(xorBits.size() + andBits.size());
    const std::uint32_t bytes = sizeof ih + ih.biSizeImage;
    std::uint8_t head[6] = {0, 0, 1, 0, 1, 0};
    // The image starts at offset 22: the 6-byte header plus one 16-byte entry.
    IconDirEntry e{static_cast<std::uint8_t>(w == 256 ? 0 : w),
                   static_cast<std::uint8_t>(h == 256 ? 0 : h),
                   0,
                   0,
                   1,
                   32,
                   bytes,
                   22};
    stream->WriteBuffer(head, 6);
    stream->WriteBuffer(&e, sizeof e);
    stream->WriteBuffer(&ih, sizeof ih);
    stream->WriteBuffer(xorBits.data(), static_cast<std::int32_t>(xorBits.size()));
    stream->WriteBuffer(andBits.data(), static_cast<std::int32_t>(andBits.size()));
}

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) {
    HICON icon = static_cast<HICON>(::LoadImageW(instance, name.c_str(), IMAGE_ICON, requestedWidth_, requestedHeight_,
                                                 requestedWidth_ ? 0 : LR_DEFAULTSIZE));
    if (!icon)
        throw EResNotFound(Format(L"Resource %s not found", name));
    SetHandle(icon);
}

// DrawIconEx scales the icon to rect; no icon draws nothing.
void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (!icon_)
        return;
    HDC dc = canvas->Handle();
    if (!dc)
        NoDrawing();
    ::DrawIconEx(dc, rect.Left, rect.Top, icon_.Get(), rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}

// ---- TPicture ------------------------------------------------------------------------------------------------------
TPicture::TPicture() = default;

// Clears the graphic's callback so it cannot reach a picture that is being destroyed.
TPicture::~TPicture() {
    if (graphic_)
        graphic_->OnChange = nullptr;
}

// Unhooks the old graphic, hooks the new one so its changes reach OnChange, and always reports the
// swap, even for nullptr.
void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
    if (graphic_)
        graphic_->OnChange = nullptr;
    graphic_ = std::move(graphic);
    if (graphic_)
        graphic_->OnChange = [this](TObject*) { GraphicChanged(); };
    GraphicChanged();
}

void TPicture::GraphicChanged() {
    if (OnChange)
        OnChange(this);
}

// The picture keeps its own copy, made by CreateNew and Assign, and the caller's graphic is left
// as it is. A class that gives no new instance throws.
void TPicture::SetGraphic(TGraphic* value) {
    if (!value) {
        Take(nullptr);
        return;
    }
    if (value == graphic_.get())
        return;
    std::unique_ptr<TGraphic> copy = value->CreateNew();
    if (!copy)
        throw EInvalidGraphic(Format(L"Cannot copy a %s", value->ClassName()));
    copy->Assign(value);
    Take(std::move(copy));
}

// Another picture's graphic is copied, any graphic source is copied, and other sources go to the
// base Assign.
void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        Take(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        if (p != this)
            SetGraphic(p->graphic_.get());
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

// Replaces any other kind of graphic with a new empty bitmap; the old graphic is deleted.
TBitmap* TPicture::Bitmap() {
    if (!dynamic_cast<TBitmap*>(graphic_.get()))
        Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(graphic_.get());
}

TIcon* TPicture::Icon() {
    if (!dynamic_cast<TIcon*>(graphic_.get()))
        Take(std::make_unique<TIcon>());
    return static_cast<TIcon*>(graphic_.get());
}

// The kind is chosen by extension alone: .ico and .cur give an icon, every other extension a
// bitmap. The file is loaded before Take, so a failing load leaves the current graphic.
void TPicture::LoadFromFile(const std::wstring& fileName) {
    std::wstring ext = LowerCase(ExtractFileExt(fileName));
    std::unique_ptr<TGraphic> g;
    if (ext == L".ico" || ext == L".cur")
        g = std::make_unique<TIcon>();
    else
        g = std::make_unique<TBitmap>();
    g->LoadFromFile(fileName);
    Take(std::move(g));
}

void TPicture::SaveToFile(const std::wstring& fileName) {
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

// Draws twice, on white and on black, and looks for pixels unlike the background, so a colour that
// matches one background still shows against the other. Returns the bottom-right corner of all
// such pixels measured from the origin: ink only at (4, 2) gives (5, 3). Non-positive sizes give
// (0, 0).
TPoint InkExtent(int Width, int Height, const std::function<void(TCanvas*)>& Draw) {
    TPoint extent{0, 0};
    if (Width <= 0 || Height <= 0)
        return extent;
    for (const TColor fill : {TColor(RGB(255, 255, 255)), TColor(RGB(0, 0, 0))}) {
        TBitmap b(Width, Height, pf32bit);
        b.Canvas()->Brush()->SetStyle(bsSolid);
        b.Canvas()->Brush()->SetColor(fill);
        b.Canvas()->FillRect({0, 0, Width, Height});
        Draw(b.Canvas());
        ::GdiFlush();
        // The fill in the byte order a 32-bit DIB pixel has as a little-endian value, blue low and
        // red at bit 16; alpha is masked off in the comparison.
        const DWORD background = GetBValue(fill) | (GetGValue(fill) << 8) | (GetRValue(fill) << 16);
        for (int y = 0; y < Height; ++y) {
            const auto* row = static_cast<const DWORD*>(b.ScanLine(y));
            for (int x = 0; x < Width; ++x)
                if ((row[x] & 0xFFFFFF) != background) {
                    extent.X = std::max(extent.X, x + 1);
                    extent.Y = std::max(extent.Y, y + 1);
                }
        }
    }
    return extent;
}
