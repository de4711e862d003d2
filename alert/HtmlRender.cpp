// The mini-HTML renderer. Each line is laid out twice: a measure pass consumes what belongs to the line and
// gives its size and alignment, then (unless only measuring) the consumed part alone is laid out again at its
// final place to draw it or hit-test it. The state of fonts and flags at the start of a line is restored before
// the second pass, so both passes see the same text in the same state. A line costs about what it holds: the text is
// walked through without copies, and a long unbroken run is measured only as far as a line could hold it.
#include "alert/HtmlRender.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "alert/HtmlText.h"
#include "base/Utf.h"
#include "classlib/GdiHandles.h"
#include "classlib/SysUtils.h"

namespace {

struct FontDesc {
    std::wstring name;
    int height = 13;
    bool bold = false, italic = false, underline = false, strike = false;
    TColor color = clBlack;
};

// Everything that carries from one line to the next.
struct State {
    FontDesc font;
    TColor brush = clNone;  // text background, clNone = transparent
    FontDesc linkSaved;
    TColor linkSavedBrush = clNone;
    std::vector<std::pair<FontDesc, TColor>> fontStack;  // /FONT restores
    TColor hiSavedColor = clBlack, hiSavedBrush = clNone;
    TColor spanSavedBrush = clNone;
    TColor blinkSavedColor = clBlack;
    int listLevel = 0;
    bool ordered = false;
    int counter = 1;
    int align = 0;  // 0 left, 1 right, 2 centre
    // The last line was ended by a closing P and nothing has followed yet: a BR here ends that same line, so
    // "</p><br>" is one line break (the plain text has one line end there as well).
    bool paraEnded = false;
    int indent = 0;
    int ofs = 0;
    int rotation = 0;  // tenths of a degree for R
    bool sub = false, sup = false, shadow = false, err = false, hidden = false, inLink = false;
    std::wstring href, title;
    int linkNo = 0;  // links met so far
    TColor paraBg = clNone, paraBgTo = clNone;
};

// What the measure pass learns about one line.
struct Line {
    int width = 0;
    int height = 0;
    int above = 0, below = 0;
    int align = 0, indent = 0;
    int pictureAlign = 0;  // a picture with ALIGN on the line: 1 TOP, 2 MIDDLE (the text moves up with it)
};

enum class Pass { Measure, Place };

struct Picture {
    THTMLPicture* html = nullptr;
    int imageIndex = -1;
    HIMAGELIST shellList = nullptr;
    int shellIndex = -1;
    int width = 0, height = 0;
    bool Valid() const { return width > 0 && height > 0; }
};

bool StartsWith(const std::wstring& s, const wchar_t* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The first c in the rest of a text that the measure pass walks through from the left: the views asked about share
// their end and only move forward, so each character is looked at once however many lines a long run takes.
class TNextChar {
  public:
    explicit TNextChar(wchar_t c) : c_(c) {}
    std::size_t Find(std::wstring_view s) {
        const wchar_t* b = s.data();
        const wchar_t* e = b + s.size();
        const std::less<const wchar_t*> before;
        if (e != end_ || before(b, from_) || before(hit_, b)) {
            end_ = e;
            hit_ = std::find(b, e, c_);
        }
        from_ = b;
        return hit_ == e ? std::wstring_view::npos : static_cast<std::size_t>(hit_ - b);
    }

  private:
    wchar_t c_;
    const wchar_t* from_ = nullptr;
    const wchar_t* end_ = nullptr;
    const wchar_t* hit_ = nullptr;  // the first c at or after from_, or end_
};

bool EntityAt(std::wstring_view s, std::size_t i, std::wstring_view upperName) {
    if (s.size() - i < upperName.size())
        return false;
    for (std::size_t k = 0; k < upperName.size(); ++k) {
        const wchar_t c = s[i + k];
        if ((c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c) != upperName[k])
            return false;
    }
    return true;
}

// Where the units of a raw text run end, found only as far as asked: an entity, a prefix "&" with the character
// after it and a surrogate pair are one unit each, which a line break never cuts. The units read the run as the
// entities are replaced (from the left), so a run's first units show as the start of the whole run does.
class TRunUnits {
  public:
    TRunUnits(std::wstring_view raw, bool prefixes) : raw_(raw), prefixes_(prefixes) {}
    // Whether the run has k units (k >= 1); after false, Count() is all of them.
    bool Reach(std::size_t k) {
        while (ends_.size() < k && pos_ < raw_.size()) {
            pos_ += Length(pos_);
            ends_.push_back(pos_);
        }
        return ends_.size() >= k;
    }
    std::size_t Count() const { return ends_.size(); }
    // The raw characters of the first k units.
    std::size_t End(std::size_t k) const { return ends_[k - 1]; }

  private:
    // The length of the entity at i ("&nbsp;", "&amp;", "&lt;", "&gt;", any case), 0 when none.
    std::size_t Entity(std::size_t i) const {
        for (const std::wstring_view name : {L"&NBSP;", L"&AMP;", L"&LT;", L"&GT;"})
            if (EntityAt(raw_, i, name))
                return name.size();
        return 0;
    }
    bool PairAt(std::size_t i) const {
        return i + 1 < raw_.size() && IsHighSurrogate(raw_[i]) && IsLowSurrogate(raw_[i + 1]);
    }
    std::size_t Length(std::size_t i) const {
        if (raw_[i] == L'&') {
            if (const std::size_t n = Entity(i))
                return n;
            // A prefix takes the character after it, a whole pair, but not an entity: that is read on its own.
            if (!prefixes_ || i + 1 >= raw_.size() || Entity(i + 1))
                return 1;
            return PairAt(i + 1) ? 3 : 2;
        }
        return PairAt(i) ? 2 : 1;
    }

    std::wstring_view raw_;
    bool prefixes_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> ends_;
};

// Trims characters up to the blank from both ends.
std::wstring_view TrimView(std::wstring_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] <= L' ')
        ++b;
    while (e > b && s[e - 1] <= L' ')
        --e;
    return s.substr(b, e - b);
}

class Renderer {
  public:
    Renderer(TCanvas* canvas, const TRect& rect, const THtmlParams& p, THtmlResult& r)
        : canvas_(canvas), dc_(canvas->Handle()), rect_(rect), p_(p), r_(r) {}

    void Run(const std::wstring& text);

  private:
    // ---- fonts and text ----
    // The font of the current state, made again only when that font changes. It is selected just for the measure
    // or the drawing that needs it (TSelectObjectGuard), so it is never deleted while selected and never left in
    // the caller's DC.
    HFONT CurrentFont() {
        const FontDesc& f = st_.font;
        LOGFONTW lf{};
        lf.lfHeight = f.height;
        lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = f.italic;
        lf.lfUnderline = f.underline;
        lf.lfStrikeOut = f.strike;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfEscapement = lf.lfOrientation = st_.rotation;
        lstrcpynW(lf.lfFaceName, f.name.c_str(), LF_FACESIZE);
        if (!font_ || std::memcmp(&lf, &fontMade_, sizeof lf) != 0) {
            font_ = FontIndirect(lf);
            fontMade_ = lf;
        }
        return font_.Get();
    }
    // The first link found under the hit point wins.
    void RecordHit(const TRect& area) {
        if (r_.Hit)
            return;
        r_.Hit = true;
        r_.Anchor = st_.href;
        r_.Title = st_.title;
        r_.LinkNumber = st_.linkNo;
        r_.HitRect = area;
    }
    TSize Extent(std::wstring_view s) {
        const TSelectObjectGuard font(dc_, CurrentFont());
        RECT rc{0, 0, 0, 0};
        std::wstring buf(s);
        // Measured without DT_BOTTOM, which would move the computed rectangle instead of sizing it.
        const int h = DrawTextExW(dc_, buf.data(), static_cast<int>(buf.size()), &rc,
                                  (flags_ & ~DT_BOTTOM) | DT_CALCRECT, nullptr);
        return {static_cast<int>(rc.right - rc.left), std::max(static_cast<int>(rc.bottom - rc.top), h)};
    }
    int GhHeight() { return Extent(L"gh").cy; }
    int PointsToHeight(int pt) { return -MulDiv(pt, GetDeviceCaps(dc_, LOGPIXELSY), 72); }
    void SetColor(TColor c) {
        if (!p_.NoColors)
            st_.font.color = c;
    }
    void SetBrush(TColor c) {
        if (!p_.NoColors)
            st_.brush = c;
    }
    bool Drawing() const { return pass_ == Pass::Place && !p_.HitOnly && !p_.MeasureOnly; }
    void Fill(const TRect& r, TColor c) {
        const TGdiBrush b = SolidBrush(ColorToRGB(c));
        FillRect(dc_, AsRECT(r), b.Get());
    }
    void Gradient(const TRect& r, TColor from, TColor to, bool horizontal) {
        const TColor a = ColorToRGB(from), b = ColorToRGB(to);
        const int steps = 64;
        const int len = horizontal ? r.Width() : r.Height();
        for (int i = 0; i < steps; ++i) {
            auto ch = [&](int shift) {
                const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
                return static_cast<TColor>(x + (y - x) * i / steps) << shift;
            };
            const int s = len * i / steps, e = len * (i + 1) / steps;
            TRect band = horizontal ? TRect{r.Left + s, r.Top, r.Left + e, r.Bottom}
                                    : TRect{r.Left, r.Top + s, r.Right, r.Top + e};
            Fill(band, ch(0) | ch(8) | ch(16));
        }
    }

    // ---- one line ----
    // Lays out one line from the start of s and moves s past what the line takes; returns that part.
    std::wstring_view LayOut(std::wstring_view& s, Line& line, int x0, int top, int bottom);
    bool Tag(const std::wstring& tag, Line& line, int& x, int top, int bottom, bool lineHasContent, bool& endLine);
    bool OpenTag(const std::wstring& name,
                 const std::wstring& tag,
                 Line& line,
                 int& x,
                 int top,
                 int bottom,
                 bool lineHasContent,
                 bool& endLine);
    void CloseTag(const std::wstring& name, bool& endLine);
    void TextRun(const std::wstring& run, Line& line, int& x, int bottom);
    // The run as handed to DrawText (HtmlRunText in this text's prefix mode).
    std::wstring Shown(std::wstring_view run) const { return HtmlRunText(run, mode_); }
    // Adds what a measured run shows to the plain text.
    void NotePlain(const std::wstring& shown) { r_.PlainText += PrefixShownText(shown, mode_, r_.Underlined); }
    // The width of the raw run as shown (shown is set to that text), or -1 when it is wider than limit. A long run
    // is measured only as far as could fit: about twice limit's worth of it.
    int WidthUpTo(std::wstring_view raw, const std::function<int()>& limit, std::wstring& shown);
    // How many characters of the raw run (at least one unit, TRunUnits) fit into room pixels. Measures about as
    // much of the run as fits, whatever its length.
    std::size_t FittingPrefix(std::wstring_view raw, int room);
    bool Picture_(const std::wstring& tag,
                  const std::wstring& upper,
                  Line& line,
                  int& x,
                  int top,
                  int bottom,
                  bool lineHasContent);
    Picture FindPicture(const std::wstring& src);
    void DrawPicture(const Picture& pic, const TRect& r);
    void Body(const std::wstring& tag, const std::wstring& upper);
    void ListMark(const std::wstring& upper, int& x, int top, int bottom);

    // ---- what the tags do ----
    void StartLink(const std::wstring& tag);
    void EndLink();
    bool LineBreak(bool lineHasContent);  // whether the break ends the line
    void StartBlink();
    void StartFont(const std::wstring& upper);
    static int FontPoints(const std::wstring& upper);
    void EndFont();
    void StartHighlight();
    void EndHighlight();
    void HorizontalRule(const std::wstring& upper, int bottom);
    void IndentTo(const std::wstring& upper, int& x);
    bool ListItem(const std::wstring& upper, int& x, int top, int bottom, bool lineHasContent);
    bool StartList(const std::wstring& name, bool lineHasContent);
    void EndList(const std::wstring& name);
    void Offset(const std::wstring& upper, int& x);
    void StartParagraph(const std::wstring& upper, int top, int bottom);
    void EndParagraph();
    void ParagraphBand(int top, int bottom);
    void StartSpan(const std::wstring& upper);

    TCanvas* canvas_;
    HDC dc_;
    TRect rect_;
    const THtmlParams& p_;
    THtmlResult& r_;
    State st_;
    TGdiFont font_;        // the current state's font (CurrentFont)
    LOGFONTW fontMade_{};  // what font_ was made from
    UINT flags_ = 0;
    THtmlPrefixMode mode_ = THtmlPrefixMode::Prefix;
    Pass pass_ = Pass::Measure;
    TColor background_ = clNone;
    int lineX0_ = 0;           // where the line's x positions count from
    int trailingBlank_ = 0;    // width of the blank that ends the line's last run
    std::size_t lastFit_ = 0;  // units of the last piece a long run broke into: where the next line's search starts
    TNextChar nextTag_{L'<'}, nextBlank_{L' '};  // for the measure pass
    bool liOnLine_ = false;
    TRect linkArea_{};  // the current link's runs on this line (focus frame)
};

void Renderer::Run(const std::wstring& text) {
    TFont* cf = canvas_->Font();
    st_.font.name = cf->Name();
    st_.font.height = cf->Height();
    const TFontStyles fs = cf->Style();
    st_.font.bold = fs.Contains(fsBold);
    st_.font.italic = fs.Contains(fsItalic);
    st_.font.underline = fs.Contains(fsUnderline);
    st_.font.strike = fs.Contains(fsStrikeOut);
    st_.font.color = cf->Color();
    background_ = canvas_->Brush()->Color();

    const std::wstring prepared = PreprocessHtml(text, mode_);
    std::wstring_view s = prepared;
    flags_ = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
    if (p_.RightToLeft)
        flags_ |= DT_RTLREADING;
    if (mode_ == THtmlPrefixMode::NoPrefix)
        flags_ |= DT_NOPREFIX;
    if (!p_.WordWrap)
        flags_ |= DT_END_ELLIPSIS;

    // The canvas puts its objects back before the DC is saved and again before it is restored, so that neither
    // the DC nor the canvas's record of what it selected is left wrong, also when drawing a picture throws.
    canvas_->Refresh();
    const TSaveDCGuard saved(dc_);  // the text and background colours and the background mode the runs set
    struct TForgetSelections {
        TCanvas* canvas;
        ~TForgetSelections() { canvas->Refresh(); }
    } forget{canvas_};
    SetBkMode(dc_, TRANSPARENT);

    int top = rect_.Top;
    const bool drawing = !p_.MeasureOnly;
    while (!s.empty()) {
        s = TrimView(s);
        if (s.empty())
            break;
        const int gh = GhHeight();
        const State start = st_;
        Line line;
        line.height = gh;
        pass_ = Pass::Measure;
        const std::size_t before = s.size();
        std::wstring_view consumed = LayOut(s, line, 0, top, top);
        if (consumed.empty() && s.size() == before) {
            s.remove_prefix(1);  // nothing could be laid out: never loop on the same text
            continue;
        }
        const int full = line.height + p_.LineSpacing + line.above + line.below;
        if (drawing) {
            int left = rect_.Left;
            const int w = line.width - start.ofs;
            if (line.align == 1 && rect_.Right - w > left)
                left = rect_.Right - w;
            else if (line.align == 2 && w < rect_.Width())
                left = rect_.Left + static_cast<int>(static_cast<unsigned>(rect_.Width() - w) / 2);
            left += line.indent;
            st_ = start;
            pass_ = Pass::Place;
            // A paragraph's background goes on over the lines it wraps to (its P tag fills only the line it is on).
            ParagraphBand(top, top + full);
            LayOut(consumed, line, left, top, top + full);
        }
        r_.XSize = std::max(r_.XSize, line.width + 2);
        r_.YSize += full;
        top += full;
        // Whatever is drawn or hit-tested stops at the bottom, so hit areas match the painted lines.
        if (drawing && top + GhHeight() > rect_.Bottom)
            break;
    }
    r_.YSize = std::max(r_.YSize, GhHeight());
    r_.LinkCount = st_.linkNo;
}

std::wstring_view Renderer::LayOut(std::wstring_view& s, Line& line, int x0, int top, int bottom) {
    lineX0_ = x0;
    int x = st_.ofs + x0;
    const std::wstring_view original = s;
    bool hasContent = false;
    trailingBlank_ = 0;
    liOnLine_ = false;
    linkArea_ = {};
    const int avail = rect_.Width();
    const bool measure = pass_ == Pass::Measure;
    bool endLine = false;
    while (!s.empty() && !endLine) {
        if (s[0] != L'<') {
            // A text run: up to and including the next blank before the next tag (word wrap), else to the tag.
            const std::size_t lt = measure ? nextTag_.Find(s) : s.find(L'<');
            std::size_t end = lt == std::wstring_view::npos ? s.size() : lt;
            // Lines break between words only when measuring; the placed line is drawn a tag run at a time.
            if (p_.WordWrap && measure) {
                const std::size_t blank = nextBlank_.Find(s.substr(0, end));
                if (blank != std::wstring_view::npos)
                    end = blank + 1;
            }
            const std::wstring_view raw = s.substr(0, end);
            st_.paraEnded = false;
            std::wstring run;
            if (measure) {
                const bool breaks = p_.BreakLongWords && p_.WordWrap;
                int w = 0;
                if (st_.hidden) {
                    run = Shown(raw);
                } else if (breaks) {
                    // A run wider than the line (less a trailing blank) breaks: no need to measure all of it.
                    const auto widest = [&] { return avail - st_.ofs + Extent(L" ").cx; };
                    w = WidthUpTo(raw, widest, run);
                } else {
                    run = Shown(raw);
                    w = Extent(run).cx;
                }
                const int blank = (w >= 0 && !run.empty() && run.back() == L' ' && !st_.hidden) ? Extent(L" ").cx : 0;
                if (breaks && (w < 0 || st_.ofs + w - blank > avail)) {
                    // No line holds it: it starts a line of its own and breaks at the right edge.
                    if (hasContent) {
                        endLine = true;
                        break;
                    }
                    const std::size_t cut = FittingPrefix(raw, avail - x);
                    const std::wstring part = Shown(raw.substr(0, cut));
                    NotePlain(part);
                    trailingBlank_ = 0;
                    TextRun(part, line, x, bottom);
                    s.remove_prefix(cut);
                    hasContent = true;
                    endLine = true;
                    continue;
                }
                // The run stays when the line still fits, when it alone fills the width, or on the line's first
                // token (so a line always takes something).
                const bool fits = x + w - blank <= avail || w >= avail || !p_.WordWrap || !hasContent;
                if (!fits) {
                    endLine = true;
                    break;
                }
                NotePlain(run);
                trailingBlank_ = blank;
            } else {
                run = Shown(raw);
            }
            TextRun(run, line, x, bottom);
            s.remove_prefix(end);
            hasContent = true;
            continue;
        }
        if (s.size() <= 2) {  // a lone "<" or "<x" at the end
            s = s.substr(s.size());
            break;
        }
        const std::size_t close = s.find(L'>');
        if (close == std::wstring_view::npos) {
            s = s.substr(s.size());
            break;
        }
        const std::wstring tag(s.substr(0, close + 1));
        bool tagEndsLine = false;
        const int xBefore = x;
        const bool keep = Tag(tag, line, x, top, bottom, hasContent, tagEndsLine);
        if (x != xBefore && StartsWith(UpperCase(tag), L"<IMG")) {
            hasContent = true;  // a placed picture counts as the line's content
            st_.paraEnded = false;
        }
        if (keep) {  // the tag starts the next line
            endLine = true;
            break;
        }
        s.remove_prefix(close + 1);
        if (tagEndsLine)
            endLine = true;
    }
    if (measure) {
        line.width = std::max(line.width, x - trailingBlank_);
        line.align = st_.align;
        line.indent = st_.indent;
    }
    return original.substr(0, original.size() - s.size());
}

int Renderer::WidthUpTo(std::wstring_view raw, const std::function<int()>& limit, std::wstring& shown) {
    // Words are shorter than this: they are measured whole at once.
    constexpr std::size_t kFirst = 64;
    if (raw.size() > kFirst) {
        TRunUnits units(raw, (flags_ & DT_NOPREFIX) == 0);
        const int most = limit();
        for (std::size_t k = kFirst; units.Reach(k + 1); k *= 2)
            if (Extent(Shown(raw.substr(0, units.End(k)))).cx > most)
                return -1;
    }
    shown = Shown(raw);
    return Extent(shown).cx;
}

std::size_t Renderer::FittingPrefix(std::wstring_view raw, int room) {
    TRunUnits units(raw, (flags_ & DT_NOPREFIX) == 0);
    if (!units.Reach(1))
        return raw.size();
    const auto fits = [&](std::size_t k) { return Extent(Shown(raw.substr(0, units.End(k)))).cx <= room; };
    // lo units fit (one always counts as fitting), hi do not (or are one past the last unit). Upwards from where the
    // last line of the run ended (the lines of one run hold about as much), the step doubling, then halving.
    std::size_t lo = 1, hi = 0;
    for (std::size_t k = std::max<std::size_t>(lastFit_, 2), step = 1; hi == 0; step *= 2) {
        if (!units.Reach(k)) {
            k = units.Count();
            hi = k + 1;
            if (k <= lo)
                break;
        }
        if (fits(k))
            lo = k;
        else
            hi = k;
        k = lo + step;
    }
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    lastFit_ = lo;
    return units.End(lo);
}

void Renderer::TextRun(const std::wstring& run, Line& line, int& x, int bottom) {
    if (run.empty() || st_.hidden)
        return;
    const TSize ext = Extent(run);
    if (pass_ == Pass::Measure) {
        line.height = std::max(line.height, ext.cy);
        if (st_.sub)
            line.below = std::max(line.below, ext.cy / 4);
        if (st_.sup)
            line.above = std::max(line.above, ext.cy / 4);
        x += ext.cx;
        return;
    }
    // Placed: the text sits on the line's bottom less the room kept for subscripts.
    // Beside a picture aligned to the top or the middle the text rises by the room the picture adds (or half).
    const int room = line.pictureAlign ? std::max(0, line.height - GhHeight()) : 0;
    const int lift = line.pictureAlign == 1 ? room : room / 2;
    int textBottom = bottom - line.below - p_.LineSpacing - lift;
    if (st_.sub)
        textBottom += ext.cy / 4;
    if (st_.sup)
        textBottom -= ext.cy / 4;
    TRect rc{x, textBottom - ext.cy, x + ext.cx, textBottom};
    if (st_.inLink) {
        const int gh = GhHeight();
        const int bandBottom = bottom - line.below - p_.LineSpacing - lift;
        if (p_.HitX >= rc.Left && p_.HitX < rc.Right && p_.HitY >= bandBottom - gh && p_.HitY < bandBottom)
            RecordHit(rc);
        linkArea_ = linkArea_.IsEmpty()
                        ? rc
                        : TRect{std::min(linkArea_.Left, rc.Left), std::min(linkArea_.Top, rc.Top),
                                std::max(linkArea_.Right, rc.Right), std::max(linkArea_.Bottom, rc.Bottom)};
    }
    if (Drawing()) {
        // A run's rectangle is its advance width; glyphs may ink a pixel or more beyond it (a final period, an
        // italic or bold overhang), so the run is not clipped to it: the caller's clip region bounds the area.
        const UINT flags = (flags_ & ~DT_EXTERNALLEADING) | DT_NOCLIP;
        if (!p_.WordWrap) {
            if (x >= rect_.Right - Extent(L"l").cx) {
                x += ext.cx;
                return;
            }
            rc.Right = std::min<int>(rect_.Right, rc.Right);
        }
        if (st_.font.italic)
            rc.Right += 2;
        const TSelectObjectGuard font(dc_, CurrentFont());
        std::wstring buf = run;
        if (st_.shadow) {
            SetBkMode(dc_, TRANSPARENT);
            SetTextColor(dc_, ColorToRGB(p_.ShadowColor));
            RECT sr{rc.Left + p_.ShadowOffset, rc.Top + p_.ShadowOffset, rc.Right + p_.ShadowOffset,
                    rc.Bottom + p_.ShadowOffset};
            DrawTextExW(dc_, buf.data(), static_cast<int>(buf.size()), &sr, flags, nullptr);
        }
        if (st_.brush != clNone) {
            SetBkMode(dc_, OPAQUE);
            SetBkColor(dc_, ColorToRGB(st_.brush));
        } else {
            SetBkMode(dc_, TRANSPARENT);
        }
        SetTextColor(dc_, ColorToRGB(st_.font.color));
        RECT r{rc.Left, rc.Top, rc.Right, rc.Bottom};
        DrawTextExW(dc_, buf.data(), static_cast<int>(buf.size()), &r, flags, nullptr);
        SetBkMode(dc_, TRANSPARENT);
        if (st_.err) {
            // Red zigzag of 2-pixel steps under the run.
            const TGdiPen pen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
            const TSelectObjectGuard selected(dc_, pen.Get());
            const int y = rc.Bottom - 1;
            MoveToEx(dc_, rc.Left, y, nullptr);
            for (int px = rc.Left + 2, k = 1; px <= rc.Left + ext.cx; px += 2, ++k)
                LineTo(dc_, px, (k & 1) ? y - 2 : y);
        }
    }
    x += ext.cx;
}

Picture Renderer::FindPicture(const std::wstring& src) {
    Picture pic;
    const std::wstring upper = UpperCase(src);
    if (StartsWith(upper, L"IDX:")) {
        const int n = HtmlLeadingNumber(src.substr(4));
        if (p_.Images && n >= 0 && n < p_.Images->Count()) {
            const int dpi = GetDeviceCaps(dc_, LOGPIXELSX);
            pic.imageIndex = n;
            pic.width = MulDiv(p_.Images->Width(), dpi, 96);
            pic.height = MulDiv(p_.Images->Height(), dpi, 96);
        }
        return pic;
    }
    if (StartsWith(upper, L"SSYS:") || StartsWith(upper, L"LSYS:")) {
        const bool small = upper[0] == L'S';
        const std::wstring what = src.substr(5);
        // A letter may name a UNC path here: never ask the shell about it (that would reach the network).
        if (what.empty() || !IsLocalPictureSource(what))
            return pic;
        SHFILEINFOW info{};
        const UINT size = small ? SHGFI_SMALLICON : SHGFI_LARGEICON;
        HIMAGELIST list = nullptr;
        bool isNumber = std::all_of(what.begin(), what.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        if (isNumber) {
            list =
                reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | size));
            info.iIcon = HtmlLeadingNumber(what);
        } else {
            const bool exists = GetFileAttributesW(what.c_str()) != INVALID_FILE_ATTRIBUTES;
            list = reinterpret_cast<HIMAGELIST>(
                SHGetFileInfoW(what.c_str(), exists ? 0 : FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                               SHGFI_SYSICONINDEX | size | (exists ? 0 : SHGFI_USEFILEATTRIBUTES)));
        }
        int w = 0, h = 0;
        if (list && ImageList_GetIconSize(list, &w, &h)) {
            pic.shellList = list;
            pic.shellIndex = info.iIcon;
            pic.width = w;
            pic.height = h;
        }
        return pic;
    }
    THTMLPicture* html = nullptr;
    if (src.find(L"://") != std::wstring::npos) {
        if (p_.PictureCache) {
            html = p_.PictureCache->FindPicture(src);
            if (!html) {
                // An http:// or https:// picture is fetched on a thread of its own and drawn when it arrives (the
                // cache tells the popup). The notifier's letters cannot name one: their texts reach the popup
                // without tags.
                html = p_.PictureCache->AddPicture();
                html->LoadFromURL(src);
            }
        }
    } else if (src.find(L':') == std::wstring::npos && p_.PictureContainer) {
        html = p_.PictureContainer->FindPicture(src);
    }
    if (html && !html->Empty()) {
        pic.html = html;
        pic.width = html->Width();
        pic.height = html->Height();
    }
    return pic;
}

void Renderer::DrawPicture(const Picture& pic, const TRect& r) {
    if (pic.html) {
        if (pic.html->FrameCount() > 1 && background_ != clNone)
            Fill(r, background_);
        canvas_->Refresh();
        canvas_->StretchDraw(r, pic.html);
        canvas_->Refresh();
    } else if (pic.imageIndex >= 0 && p_.Images) {
        canvas_->Refresh();
        p_.Images->Draw(canvas_, r.Left, r.Top, pic.imageIndex);
        canvas_->Refresh();
    } else if (pic.shellList) {
        ImageList_Draw(pic.shellList, pic.shellIndex, dc_, r.Left, r.Top, ILD_TRANSPARENT);
    }
}

bool Renderer::Picture_(const std::wstring& tag,
                        const std::wstring& upper,
                        Line& line,
                        int& x,
                        int top,
                        int bottom,
                        bool lineHasContent) {
    r_.Pictures = true;
    Picture pic = FindPicture(HtmlAttribute(tag, L"SRC"));
    if (!pic.Valid())
        return false;  // a missing picture draws nothing and takes no room
    int w = pic.width, h = pic.height;
    const int aw = HtmlLeadingNumber(HtmlLooseAttribute(upper, L"WIDTH"));
    const int ah = HtmlLeadingNumber(HtmlLooseAttribute(upper, L"HEIGHT"));
    if (aw > 0 && ah > 0) {
        w = aw;
        h = ah;
    } else if (aw > 0) {
        h = MulDiv(h, aw, w);
        w = aw;
    } else if (ah > 0) {
        w = MulDiv(w, ah, h);
        h = ah;
    }
    if (p_.PrintMode) {
        w = static_cast<int>(w * p_.ImageScale);
        h = static_cast<int>(h * p_.ImageScale);
    }
    const std::wstring align = HtmlAttribute(upper, L"ALIGN");
    if (pass_ == Pass::Measure) {
        if (align == L"TOP")
            line.pictureAlign = 1;
        else if (align == L"MIDDLE" && line.pictureAlign == 0)
            line.pictureAlign = 2;
        // A picture that does not fit the rest of the line but fits an empty one starts the next line.
        if (lineHasContent && x + w > rect_.Width() && w <= rect_.Width())
            return true;
        if (upper.find(L" WRAP") != std::wstring::npos)
            line.height = std::max(GhHeight(), line.height);
        line.height = std::max(line.height, h);
        x += w;
        return false;
    }
    const int lineBottom = bottom - line.below - p_.LineSpacing;
    int y = lineBottom - h;
    if (align == L"TOP")
        y = top + line.above;
    else if (align == L"MIDDLE")
        y = top + line.above + (lineBottom - top - line.above - h) / 2;
    const TRect r{x, y, x + w, y + h};
    if (st_.inLink && r.Contains({p_.HitX, p_.HitY}))
        RecordHit(r);
    if (Drawing())
        DrawPicture(pic, r);
    x += w;
    return false;
}

void Renderer::Body(const std::wstring& tag, const std::wstring& upper) {
    if (!Drawing())
        return;
    const std::wstring bg = HtmlAttribute(upper, L"BGCOLOR");
    if (!bg.empty()) {
        const TRect area{rect_.Left - 2, rect_.Top, rect_.Right, rect_.Bottom};
        const std::wstring to = HtmlAttribute(upper, L"BGCOLORTO");
        if (!to.empty()) {
            const std::wstring dir = HtmlAttribute(upper, L"DIR");
            Gradient(area, HtmlColor(bg), HtmlColor(to), dir.empty() || dir == L"H");
        } else {
            Fill(area, HtmlColor(bg));
        }
    }
    TCanvasClipGuard guard(canvas_);
    const TGdiRegion clip(CreateRectRgn(rect_.Left, rect_.Top, rect_.Right, rect_.Bottom));
    ExtSelectClipRgn(dc_, clip.Get(), RGN_AND);
    for (const wchar_t* name : {L"BACKGROUND", L"BGTOPLEFT"}) {
        const std::wstring src = HtmlAttribute(upper, name);
        if (src.empty())
            continue;
        const Picture pic = FindPicture(src);
        if (!pic.Valid())
            continue;
        for (int y = rect_.Top; y < rect_.Bottom; y += pic.height)
            for (int x = rect_.Left; x < rect_.Right; x += pic.width)
                DrawPicture(pic, {x, y, x + pic.width, y + pic.height});
    }
    const std::wstring right = HtmlAttribute(upper, L"BGTOPRIGHT");
    if (!right.empty()) {
        const Picture pic = FindPicture(right);
        if (pic.Valid())
            for (int y = rect_.Top; y < rect_.Bottom; y += pic.height)
                DrawPicture(pic, {rect_.Right - pic.width, y, rect_.Right, y + pic.height});
    }
    (void)tag;
}

void Renderer::ListMark(const std::wstring& upper, int& x, int top, int bottom) {
    (void)top;
    const int markX = x + (st_.listLevel - 1) * 12;
    const std::wstring type = HtmlAttribute(upper, L"TYPE");
    std::wstring mark;
    if (type.empty()) {
        if (st_.ordered)
            mark = IntToStr(st_.counter) + L". ";
        else
            mark = (st_.listLevel % 2 == 1) ? L"\u2022" : L"o";
    }
    const int textX = st_.ordered && type.empty() ? markX + std::max(12, Extent(mark).cx) : markX + 12;
    if (Drawing()) {
        if (!type.empty()) {
            const std::wstring col = HtmlAttribute(upper, L"COLOR");
            const TColor c = col.empty() ? st_.font.color : HtmlColor(col);
            const TGdiBrush brush = SolidBrush(ColorToRGB(c));
            const TGdiPen pen(CreatePen(PS_SOLID, 1, ColorToRGB(c)));
            const TSelectObjectGuard brushSelected(dc_, brush.Get()), penSelected(dc_, pen.Get());
            if (type == L"SQUARE")
                Rectangle(dc_, markX, top + 2, markX + 8, top + 10);
            else if (type == L"CIRCLE")
                Ellipse(dc_, markX, top + 2, markX + 8, top + 10);
        } else {
            const TSelectObjectGuard font(dc_, CurrentFont());
            SetTextColor(dc_, ColorToRGB(st_.font.color));
            RECT r{markX, top, textX + 50, bottom};
            DrawTextExW(dc_, mark.data(), static_cast<int>(mark.size()), &r,
                        (flags_ & ~DT_EXTERNALLEADING) | DT_NOPREFIX, nullptr);
        }
    }
    if (st_.ordered && type.empty())
        ++st_.counter;
    x = textX;
}

// Handles one tag. Returns true when the tag must start the next line (it stays in the text); sets endLine when
// the tag ends the current line after being consumed.
bool Renderer::Tag(const std::wstring& tag,
                   Line& line,
                   int& x,
                   int top,
                   int bottom,
                   bool lineHasContent,
                   bool& endLine) {
    bool closing = false;
    const std::wstring name = HtmlTagName(tag, closing);
    if (closing) {
        CloseTag(name, endLine);
        return false;
    }
    return OpenTag(name, tag, line, x, top, bottom, lineHasContent, endLine);
}

// Tags are told apart by their name or its first letters, in this order (BR before BODY before BL, IND before
// IMG, ...).
bool Renderer::OpenTag(const std::wstring& name,
                       const std::wstring& tag,
                       Line& line,
                       int& x,
                       int top,
                       int bottom,
                       bool lineHasContent,
                       bool& endLine) {
    const std::wstring upper = UpperCase(tag);
    if (name == L"A") {
        StartLink(tag);
    } else if (name == L"B") {
        st_.font.bold = true;
    } else if (StartsWith(name, L"BR")) {
        endLine = LineBreak(lineHasContent);
    } else if (StartsWith(name, L"BODY")) {
        Body(tag, upper);
    } else if (StartsWith(name, L"BL")) {
        StartBlink();
    } else if (name == L"E") {
        st_.err = true;
    } else if (StartsWith(name, L"FONT")) {
        StartFont(upper);
    } else if (StartsWith(name, L"HI")) {
        StartHighlight();
    } else if (StartsWith(name, L"HR")) {
        HorizontalRule(upper, bottom);
        endLine = true;
    } else if (name == L"I") {
        st_.font.italic = true;
    } else if (StartsWith(name, L"IND")) {
        IndentTo(upper, x);
    } else if (StartsWith(name, L"IMG")) {
        return Picture_(tag, upper, line, x, top, bottom, lineHasContent);
    } else if (StartsWith(name, L"LI")) {
        return ListItem(upper, x, top, bottom, lineHasContent);
    } else if (StartsWith(name, L"OL") || StartsWith(name, L"UL")) {
        return StartList(name, lineHasContent);
    } else if (StartsWith(name, L"OFS")) {
        Offset(upper, x);
    } else if (name == L"P") {
        StartParagraph(upper, top, bottom);
    } else if (name == L"R") {
        st_.rotation = HtmlLeadingNumber(HtmlLooseAttribute(upper, L"A")) * 10;
    } else if (name == L"S" || StartsWith(name, L"ST")) {
        st_.font.strike = true;
    } else if (name == L"SUB") {
        st_.sub = true;
    } else if (name == L"SUP") {
        st_.sup = true;
    } else if (StartsWith(name, L"SP")) {
        StartSpan(upper);
    } else if (StartsWith(name, L"SH")) {
        st_.shadow = true;
    } else if (name == L"U") {
        st_.font.underline = true;
    } else if (name == L"Z") {
        st_.hidden = true;
    }
    return false;
}

// Closing tags are told apart the same way (/B before other closing tags beginning with B, /SU before /SP).
void Renderer::CloseTag(const std::wstring& name, bool& endLine) {
    if (name == L"A") {
        EndLink();
    } else if (name == L"B") {
        st_.font.bold = false;
    } else if (StartsWith(name, L"B")) {
        st_.font.color = st_.blinkSavedColor;
    } else if (name == L"E") {
        st_.err = false;
    } else if (StartsWith(name, L"FONT")) {
        EndFont();
    } else if (StartsWith(name, L"HI")) {
        EndHighlight();
    } else if (name == L"I") {
        st_.font.italic = false;
    } else if (StartsWith(name, L"LI")) {
        endLine = true;
    } else if (StartsWith(name, L"OL") || StartsWith(name, L"UL")) {
        EndList(name);
    } else if (name == L"P") {
        EndParagraph();
        endLine = true;
    } else if (name == L"R") {
        st_.rotation = 0;
    } else if (name == L"S" || StartsWith(name, L"ST")) {
        st_.font.strike = false;
    } else if (StartsWith(name, L"SU")) {
        st_.sub = st_.sup = false;
    } else if (StartsWith(name, L"SP")) {
        st_.brush = st_.spanSavedBrush;
    } else if (StartsWith(name, L"SH")) {
        st_.shadow = false;
    } else if (name == L"U") {
        st_.font.underline = false;
    } else if (name == L"Z") {
        st_.hidden = false;
    }
}

void Renderer::StartLink(const std::wstring& tag) {
    st_.linkSaved = st_.font;
    st_.linkSavedBrush = st_.brush;
    ++st_.linkNo;
    st_.inLink = true;
    st_.href = HtmlAttribute(tag, L"HREF");
    st_.title = HtmlAttribute(tag, L"TITLE");
    const bool hovered = st_.linkNo == p_.HoverLink;
    st_.font.underline = !p_.HoverEnabled || hovered;
    if (hovered && p_.HoverFontColor != clNone)
        SetColor(p_.HoverFontColor);
    else
        SetColor(p_.URLColor);
    if (hovered && p_.HoverBrushColor != clNone)
        SetBrush(p_.HoverBrushColor);
}

void Renderer::EndLink() {
    st_.font.underline = false;
    st_.font.color = st_.linkSaved.color;
    st_.brush = st_.linkSavedBrush;
    st_.inLink = false;
    if (Drawing() && p_.FocusLink >= 0 && p_.FocusLink == st_.linkNo - 1 && !linkArea_.IsEmpty()) {
        RECT fr{linkArea_.Left, linkArea_.Top, linkArea_.Right, linkArea_.Bottom};
        DrawFocusRect(dc_, &fr);
    }
}

bool Renderer::LineBreak(bool lineHasContent) {
    if (pass_ == Pass::Measure)
        r_.PlainText += L'\r';
    // Right after a closing P the line is ended already.
    const bool endsLine = !(st_.paraEnded && !lineHasContent);
    st_.paraEnded = false;
    return endsLine;
}

void Renderer::StartBlink() {
    st_.blinkSavedColor = st_.font.color;
    if (!p_.BlinkVisible && background_ != clNone)
        st_.font.color = background_;
}

void Renderer::StartFont(const std::wstring& upper) {
    st_.fontStack.emplace_back(st_.font, st_.brush);
    const std::wstring face = HtmlAttribute(upper, L"FACE");
    if (!face.empty())
        st_.font.name = face;
    const std::wstring color = HtmlAttribute(upper, L"COLOR");
    if (!color.empty())
        SetColor(HtmlColor(color));
    const std::wstring bg = HtmlAttribute(upper, L"BGCOLOR");
    if (!bg.empty())
        SetBrush(HtmlColor(bg));
    const int pt = FontPoints(upper);
    if (pt > 0)
        st_.font.height = PointsToHeight(std::min(pt, 400));
}

// SIZE 1 to 5 are the usual steps, another number that many points; a FONT-SIZE in STYLE wins. 0: no size.
int Renderer::FontPoints(const std::wstring& upper) {
    const std::wstring size = HtmlLooseAttribute(upper, L"SIZE");
    int pt = 0;
    if (!size.empty()) {
        static const int kSizes[] = {0, 8, 10, 12, 14, 16};
        const int n = HtmlLeadingNumber(size);
        pt = (n >= 1 && n <= 5) ? kSizes[n] : n;
    }
    const std::wstring style = HtmlAttribute(upper, L"STYLE");
    const std::size_t fsz = style.find(L"FONT-SIZE:");
    if (fsz != std::wstring::npos) {
        const std::size_t ptPos = style.find(L"PT", fsz);
        pt = HtmlLeadingNumber(
            style.substr(fsz + 10, ptPos == std::wstring::npos ? std::wstring::npos : ptPos - fsz - 10));
    }
    return pt;
}

void Renderer::EndFont() {
    if (st_.fontStack.empty())
        return;
    st_.font = st_.fontStack.back().first;
    st_.brush = st_.fontStack.back().second;
    st_.fontStack.pop_back();
}

void Renderer::StartHighlight() {
    st_.hiSavedColor = st_.font.color;
    st_.hiSavedBrush = st_.brush;
    SetBrush(clHighlight);
    SetColor(clHighlightText);
}

void Renderer::EndHighlight() {
    st_.font.color = st_.hiSavedColor;
    st_.brush = st_.hiSavedBrush;
}

// One pixel below the line, across the whole area.
void Renderer::HorizontalRule(const std::wstring& upper, int bottom) {
    if (!Drawing())
        return;
    const std::wstring c = HtmlAttribute(upper, L"COLOR");
    const TGdiPen pen(CreatePen(PS_SOLID, 1, ColorToRGB(c.empty() ? clBlack : HtmlColor(c))));
    const TSelectObjectGuard selected(dc_, pen.Get());
    MoveToEx(dc_, rect_.Left, bottom, nullptr);
    LineTo(dc_, rect_.Right, bottom);
}

void Renderer::IndentTo(const std::wstring& upper, int& x) {
    const int ind = HtmlLeadingNumber(HtmlLooseAttribute(upper, L"X"));
    if (x < lineX0_ + ind)
        x = lineX0_ + ind;
}

// Returns true when the item must start the next line.
bool Renderer::ListItem(const std::wstring& upper, int& x, int top, int bottom, bool lineHasContent) {
    if (liOnLine_ || (lineHasContent && pass_ == Pass::Measure))
        return true;
    liOnLine_ = true;
    ListMark(upper, x, top, bottom);
    return false;
}

// Returns true when the list must start the next line.
bool Renderer::StartList(const std::wstring& name, bool lineHasContent) {
    if (lineHasContent && pass_ == Pass::Measure)
        return true;
    ++st_.listLevel;
    st_.ordered = name[0] == L'O';
    if (st_.ordered)
        st_.counter = 1;
    return false;
}

void Renderer::EndList(const std::wstring& name) {
    st_.listLevel = std::max(0, st_.listLevel - 1);
    if (st_.listLevel == 0 && name[0] == L'O')
        st_.ofs = 0;
}

void Renderer::Offset(const std::wstring& upper, int& x) {
    st_.ofs = HtmlLeadingNumber(HtmlLooseAttribute(upper, L"X"));
    x = lineX0_ + st_.ofs;
}

void Renderer::StartParagraph(const std::wstring& upper, int top, int bottom) {
    const std::wstring align = HtmlAttribute(upper, L"ALIGN");
    if (align.find(L"RIGHT") != std::wstring::npos)
        st_.align = 1;
    else if (align.find(L"LEFT") != std::wstring::npos)
        st_.align = 0;
    else if (align.find(L"CENTER") != std::wstring::npos)
        st_.align = 2;
    const std::wstring indent = HtmlAttribute(upper, L"INDENT");
    if (!indent.empty())
        st_.indent = HtmlLeadingNumber(indent);
    const std::wstring bg = HtmlAttribute(upper, L"BGCOLOR");
    st_.paraBg = bg.empty() ? clNone : HtmlColor(bg);
    const std::wstring bgTo = HtmlAttribute(upper, L"BGCOLORTO");
    st_.paraBgTo = bgTo.empty() ? clNone : HtmlColor(bgTo);
    ParagraphBand(top, bottom);
}

void Renderer::EndParagraph() {
    st_.paraEnded = true;
    st_.paraBg = st_.paraBgTo = clNone;
    // Drawing and hit-testing both reset the alignment here; the measure pass keeps it for its line.
    if (pass_ != Pass::Measure)
        st_.align = 0;
}

// The paragraph's background across the area, behind one line.
void Renderer::ParagraphBand(int top, int bottom) {
    if (!Drawing() || st_.paraBg == clNone)
        return;
    const TRect band{rect_.Left, top, rect_.Right, bottom};
    if (st_.paraBgTo != clNone)
        Gradient(band, st_.paraBg, st_.paraBgTo, true);
    else
        Fill(band, st_.paraBg);
}

void Renderer::StartSpan(const std::wstring& upper) {
    st_.spanSavedBrush = st_.brush;
    const std::wstring style = HtmlAttribute(upper, L"STYLE");
    const std::size_t p = style.find(L"BACKGROUND-COLOR:");
    if (p != std::wstring::npos)
        SetBrush(HexColor(Trim(style.substr(p + 17))));
}

}  // namespace

bool DrawHtml(TCanvas* canvas,
              const std::wstring& text,
              const TRect& rect,
              const THtmlParams& params,
              THtmlResult& result) {
    result = THtmlResult{};
    Renderer r(canvas, rect, params, result);
    r.Run(text);
    return result.Hit;
}
