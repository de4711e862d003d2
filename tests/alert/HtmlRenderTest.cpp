// The mini-HTML renderer on a memory canvas: every expected width is measured with DrawText at run time; what the
// renderer leaves in the caller's DC is read back after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "RenderTestUtil.h"
#include "alert/HtmlPicture.h"
#include "alert/HtmlRender.h"
#include "base/Utf.h"
#include "classlib/ImgList.h"
#include "classlib/SysUtils.h"

namespace {

constexpr TRect kArea{0, 0, 400, 300};

THtmlResult Lay(RenderCanvas& rc, const std::wstring& text, TRect r = kArea) {
    THtmlParams p;
    p.MeasureOnly = true;
    THtmlResult res;
    DrawHtml(rc.Canvas(), text, r, p, res);
    return res;
}

THtmlResult Hit(RenderCanvas& rc, const std::wstring& text, int x, int y, TRect r = kArea) {
    THtmlParams p;
    p.HitOnly = true;
    p.HitX = x;
    p.HitY = y;
    THtmlResult res;
    DrawHtml(rc.Canvas(), text, r, p, res);
    return res;
}

int PointsToHeight(RenderCanvas& rc, int pt) {
    return -MulDiv(pt, GetDeviceCaps(rc.Canvas()->Handle(), LOGPIXELSY), 72);
}

// Measure cases: the text's size against sizes measured with DrawText.
struct SizeCase {
    const char* name;
    std::wstring text;
    std::function<int(RenderCanvas&)> width;   // expected XSize
    std::function<int(RenderCanvas&)> height;  // expected YSize
    std::wstring plain;                        // expected plain text (empty: not checked)
};

class HtmlRenderSize : public ::testing::TestWithParam<SizeCase> {};

int Gh(RenderCanvas& rc) {
    return rc.Height(L"gh");
}

const SizeCase kSizeCases[] = {
    {"empty", L"", [](RenderCanvas&) { return 0; }, Gh, L""},
    {"br_tag", L"ab<br>c", [](RenderCanvas& rc) { return rc.Width(L"ab") + 2; },
     [](RenderCanvas& rc) { return 2 * Gh(rc); }, L"ab\rc"},
    {"crlf", L"ab\r\nc", [](RenderCanvas& rc) { return rc.Width(L"ab") + 2; },
     [](RenderCanvas& rc) { return 2 * Gh(rc); }, L"ab\rc"},
    {"empty_line_keeps_gh", L"a<br><br>b", [](RenderCanvas& rc) { return rc.Width(L"a") + 2; },
     [](RenderCanvas& rc) { return 3 * Gh(rc); }, L""},
    {"bold", L"<b>Hello</b>", [](RenderCanvas& rc) { return rc.Width(L"Hello", true) + 2; }, Gh, L"Hello"},
    {"bold_then_plain", L"<B>Bold</B>Thin",
     [](RenderCanvas& rc) { return rc.Width(L"Bold", true) + rc.Width(L"Thin") + 2; }, Gh, L"BoldThin"},
    {"amp_entity_prefix_mode", L"R&amp;D", [](RenderCanvas& rc) { return rc.Width(L"R&&D") + 2; }, Gh, L"R&D"},
    {"amp_entity_no_prefix_mode", L"R & D &amp; Co",
     [](RenderCanvas& rc) {
         return rc.Width(L"R ", false, true) + rc.Width(L"& ", false, true) + rc.Width(L"D ", false, true) +
                rc.Width(L"& ", false, true) + rc.Width(L"Co", false, true) + 2;
     },
     Gh, L"R & D & Co"},
    {"prefix_underlines_next", L"a&bc", [](RenderCanvas& rc) { return rc.Width(L"a&bc") + 2; }, Gh, L"abc"},
    {"lt_gt_show_tag_text", L"&lt;b&gt;x", [](RenderCanvas& rc) { return rc.Width(L"<b>x") + 2; }, Gh, L"<b>x"},
    {"nbsp_keeps_blanks", L"a&nbsp;&nbsp;b", [](RenderCanvas& rc) { return rc.Width(L"a  b") + 2; }, Gh, L"a  b"},
    {"symbol_entities", L"&copy;&reg;&euro;", [](RenderCanvas& rc) { return rc.Width(L"\u00A9\u00AE\u20AC") + 2; }, Gh,
     L"\u00A9\u00AE\u20AC"},
    {"leading_blanks_trimmed", L"a<br>      bb",
     [](RenderCanvas& rc) { return std::max(rc.Width(L"a"), rc.Width(L"bb")) + 2; },
     [](RenderCanvas& rc) { return 2 * Gh(rc); }, L""},
    {"unknown_tags_dropped", L"a<foo x=\"1\">b</foo><div>c</div>",
     [](RenderCanvas& rc) { return rc.Width(L"a") + rc.Width(L"b") + rc.Width(L"c") + 2; }, Gh, L"abc"},
    {"font_size_quoted", L"<font size=\"4\">x</font>",
     [](RenderCanvas& rc) { return rc.Width(L"x", false, false, PointsToHeight(rc, 14)) + 2; },
     [](RenderCanvas& rc) { return std::max(Gh(rc), rc.Height(L"x", false, PointsToHeight(rc, 14))); }, L"x"},
    {"font_size_unquoted", L"<font size=4>x</font>",
     [](RenderCanvas& rc) { return rc.Width(L"x", false, false, PointsToHeight(rc, 14)) + 2; },
     [](RenderCanvas& rc) { return std::max(Gh(rc), rc.Height(L"x", false, PointsToHeight(rc, 14))); }, L"x"},
    {"font_style_points", L"<font style=\"font-size:20pt\">x</font>",
     [](RenderCanvas& rc) { return rc.Width(L"x", false, false, PointsToHeight(rc, 20)) + 2; },
     [](RenderCanvas& rc) { return std::max(Gh(rc), rc.Height(L"x", false, PointsToHeight(rc, 20))); }, L"x"},
    // A closing P ends its line; a BR right after it ends that same line, not an empty one after it.
    {"paragraph_end_then_break", L"<p align=\"center\">a</p><br>bb",
     [](RenderCanvas& rc) { return rc.Width(L"bb") + 2; }, [](RenderCanvas& rc) { return 2 * Gh(rc); }, L"a\rbb"},
    {"paragraph_end_then_two_breaks", L"<p>a</p></div><br><br>bb", [](RenderCanvas& rc) { return rc.Width(L"bb") + 2; },
     [](RenderCanvas& rc) { return 3 * Gh(rc); }, L"a\r\rbb"},
    {"text_after_paragraph_end_then_break", L"<p>a</p>bb<br>c", [](RenderCanvas& rc) { return rc.Width(L"bb") + 2; },
     [](RenderCanvas& rc) { return 3 * Gh(rc); }, L"abb\rc"},
    {"stray_tag_at_end", L"ab <", [](RenderCanvas& rc) { return rc.Width(L"ab") + 2; }, Gh, L"ab "},
    {"unterminated_tag", L"ab<b", [](RenderCanvas& rc) { return rc.Width(L"ab") + 2; }, Gh, L"ab"},
};

TEST_P(HtmlRenderSize, MatchesMeasuredText) {
    const SizeCase& c = GetParam();
    RenderCanvas rc;
    const THtmlResult r = Lay(rc, c.text);
    EXPECT_EQ(r.XSize, c.width(rc)) << c.name;
    EXPECT_EQ(r.YSize, c.height(rc)) << c.name;
    if (!c.plain.empty()) {
        EXPECT_EQ(r.PlainText, c.plain) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlRenderSize, ::testing::ValuesIn(kSizeCases), [](const auto& info) {
    return std::string(info.param.name);
});

// Entities are read once, from the left: what one turns into is never read as another, and "&amp;" is always one
// ampersand that underlines nothing. A lone "&" (in a text without " & ") is the prefix that underlines the next
// letter, as the renderer's markup defines it.
TEST(HtmlRender, EntitiesOnceAndTheirAmpersandsUnderlineNothing) {
    const struct {
        const wchar_t* html;
        const wchar_t* shown;
        int underlined;
    } cases[] = {
        {L"AT&amp;T", L"AT&T", 0},
        {L"Q&amp;A", L"Q&A", 0},
        {L"R &amp; D", L"R & D", 0},
        {L"&amp;lt;", L"&lt;", 0},
        {L"&amp;gt;&amp;nbsp;", L"&gt;&nbsp;", 0},
        {L"&amp;quot;", L"&quot;", 0},
        {L"&amp;copy;", L"&copy;", 0},
        {L"&amp;amp;", L"&amp;", 0},
        {L"&AMP;lt;", L"&lt;", 0},
        {L"&lt;b&gt;x&lt;/b&gt;", L"<b>x</b>", 0},
        {L"&quot;&lt;&gt;&quot;", L"\"<>\"", 0},
        {L"R & D &amp;lt; &lt;", L"R & D &lt; <", 0},
        {L"AT&T", L"ATT", 1},
        {L"a&&b", L"a&b", 0},
    };
    for (const auto& c : cases) {
        RenderCanvas rc;
        const THtmlResult r = Lay(rc, c.html);
        EXPECT_EQ(r.PlainText, c.shown) << c.html;
        EXPECT_EQ(r.Underlined, c.underlined) << c.html;
    }
}

// What the plain text says is what the screen shows: an entity's text after "&amp;" paints exactly the pixels of
// that text drawn as is, and the same text with a bare "&" does not (its next letter is underlined).
TEST(HtmlRender, AmpersandEntityPaintsAnAmpersand) {
    constexpr int kW = 200, kH = 40;
    auto paint = [&](const std::wstring& html) {
        auto rc = std::make_unique<RenderCanvas>(kW, kH);
        THtmlParams p;
        THtmlResult res;
        DrawHtml(rc->Canvas(), html, {0, 0, kW, kH}, p, res);
        return rc;
    };
    auto drawn = [&](const std::wstring& text) {
        auto rc = std::make_unique<RenderCanvas>(kW, kH);
        TFont font;
        font.Assign(rc->Canvas()->Font());
        HDC dc = rc->Canvas()->Handle();
        HGDIOBJ old = SelectObject(dc, font.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        std::wstring buf = text;
        RECT r{0, 0, kW, rc->Height(L"gh")};
        DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &r,
                    DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX, nullptr);
        SelectObject(dc, old);
        rc->Canvas()->Refresh();
        return rc;
    };
    auto differing = [&](RenderCanvas& a, RenderCanvas& b) {
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            const auto* pa = static_cast<const std::uint32_t*>(a.Bitmap().ScanLine(y));
            const auto* pb = static_cast<const std::uint32_t*>(b.Bitmap().ScanLine(y));
            for (int x = 0; x < kW; ++x)
                differ += (pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF);
        }
        return differ;
    };
    const struct {
        const wchar_t* html;
        const wchar_t* text;
    } cases[] = {{L"AT&amp;T", L"AT&T"}, {L"&amp;lt;b&amp;gt;", L"&lt;b&gt;"}, {L"Q&amp;quot;A", L"Q&quot;A"}};
    for (const auto& c : cases)
        EXPECT_EQ(differing(*paint(c.html), *drawn(c.text)), 0) << c.html;
    EXPECT_GT(differing(*paint(L"AT&T"), *drawn(L"AT&T")), 0);
}

TEST(HtmlRender, WrapsBetweenWords) {
    RenderCanvas rc;
    const int fit = rc.Width(L"aaa ") + rc.Width(L"bbb");
    const THtmlResult r = Lay(rc, L"aaa bbb ccc", {0, 0, fit + 1, 300});
    EXPECT_EQ(r.YSize, 2 * Gh(rc));
    EXPECT_EQ(r.XSize, fit + 2);
    EXPECT_EQ(r.PlainText, L"aaa bbb ccc");
}

TEST(HtmlRender, WordWiderThanTheAreaStaysOnItsLine) {
    RenderCanvas rc;
    const THtmlResult r = Lay(rc, L"abcdefghijkl", {0, 0, rc.Width(L"abc"), 300});
    EXPECT_EQ(r.YSize, Gh(rc));
    EXPECT_EQ(r.XSize, rc.Width(L"abcdefghijkl") + 2);
}

TEST(HtmlRender, CentredParagraphIsHitWhereItIsCentred) {
    RenderCanvas rc;
    const std::wstring text = L"<p align=\"center\"><a href=\"mid\">link</a></p>";
    const int w = rc.Width(L"link");
    const int left = (400 - w) / 2;
    const THtmlResult r = Hit(rc, text, left + 1, Gh(rc) / 2);
    ASSERT_TRUE(r.Hit);
    EXPECT_EQ(r.Anchor, L"mid");
    EXPECT_EQ(r.HitRect.Left, left);
    EXPECT_EQ(r.HitRect.Right, left + w);
    EXPECT_FALSE(Hit(rc, text, 2, Gh(rc) / 2).Hit);
}

TEST(HtmlRender, RightParagraphThenLeftAgainAfterItsEnd) {
    RenderCanvas rc;
    const std::wstring text = L"<p align=\"right\"><a href=\"r\">right</a></p><a href=\"l\">left</a>";
    const THtmlResult right = Hit(rc, text, 399 - 1, Gh(rc) / 2);
    ASSERT_TRUE(right.Hit);
    EXPECT_EQ(right.Anchor, L"r");
    EXPECT_EQ(right.HitRect.Right, 400);
    // The closing P resets the alignment for the hit test as for painting: the next line starts at the left.
    const THtmlResult left = Hit(rc, text, 1, Gh(rc) + Gh(rc) / 2);
    ASSERT_TRUE(left.Hit);
    EXPECT_EQ(left.Anchor, L"l");
    EXPECT_EQ(left.HitRect.Left, 0);
}

TEST(HtmlRender, LinksAreNumberedInTextOrderWithTitles) {
    RenderCanvas rc;
    const std::wstring text = L"<a href=\"one\">1st</a> and <A HREF=\"Two\" title=\"Second\">2nd</A>";
    const int x = rc.Width(L"1st") + rc.Width(L" ") + rc.Width(L"and ") + 2;
    const THtmlResult r = Hit(rc, text, x, Gh(rc) / 2);
    ASSERT_TRUE(r.Hit);
    EXPECT_EQ(r.LinkNumber, 2);
    EXPECT_EQ(r.Anchor, L"Two");  // HREF keeps its case
    EXPECT_EQ(r.Title, L"Second");
    EXPECT_EQ(r.LinkCount, 2);
    EXPECT_EQ(Hit(rc, text, 1, Gh(rc) / 2).LinkNumber, 1);
}

TEST(HtmlRender, UnclosedLinkLastsToTheEnd) {
    RenderCanvas rc;
    const std::wstring text = L"<a href=\"u\">abc<br>def";
    const THtmlResult r = Hit(rc, text, 2, Gh(rc) + 2);
    ASSERT_TRUE(r.Hit);
    EXPECT_EQ(r.Anchor, L"u");
}

TEST(HtmlRender, NoHitBelowTheArea) {
    RenderCanvas rc;
    // The second line lies below a one-line area: hit-testing stops at the bottom as painting does.
    const std::wstring text = L"top<br><a href=\"low\">low</a>";
    EXPECT_TRUE(Hit(rc, text, 2, Gh(rc) + 2, {0, 0, 400, 400}).Hit);
    EXPECT_FALSE(Hit(rc, text, 2, Gh(rc) + 2, {0, 0, 400, Gh(rc) + 1}).Hit);
}

TEST(HtmlRender, BodyBackgroundIsPainted) {
    RenderCanvas rc(100, 60);
    THtmlParams p;
    THtmlResult res;
    DrawHtml(rc.Canvas(), L"<body bgcolor=\"#00FF00\">x", {0, 0, 100, 60}, p, res);
    const auto* row = static_cast<const std::uint8_t*>(rc.Bitmap().ScanLine(50));
    EXPECT_EQ(row[90 * 4 + 0], 0);    // blue
    EXPECT_EQ(row[90 * 4 + 1], 255);  // green
    EXPECT_EQ(row[90 * 4 + 2], 0);    // red
}

// A paragraph's background fills the band of every line it wraps to, at the right edge too, and stops with it.
TEST(HtmlRender, ParagraphBackgroundCoversItsWrappedLines) {
    RenderCanvas rc(90, 200);
    THtmlParams p;
    THtmlResult res;
    const std::wstring para =
        L"<p bgcolor=\"#00FF00\">one two three four five six seven eight nine ten eleven twelve</p>after";
    DrawHtml(rc.Canvas(), para, {0, 0, 90, 200}, p, res);
    const int gh = Gh(rc);
    const THtmlResult laid = Lay(rc, para, {0, 0, 90, 200});
    const int lines = laid.YSize / gh;
    ASSERT_GE(lines, 4);  // three or more wrapped lines of the paragraph, then "after"
    auto green = [&](int x, int y) -> bool {
        const auto* row = static_cast<const std::uint8_t*>(rc.Bitmap().ScanLine(y));
        return row[x * 4] == 0 && row[x * 4 + 1] == 255 && row[x * 4 + 2] == 0;
    };
    // The top row of each line's band (above the glyphs): green across most of the width.
    auto greenRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < 90; ++x)
            n += green(x, y);
        return n;
    };
    for (int line = 0; line + 1 < lines; ++line)
        EXPECT_GT(greenRow(line * gh + 1), 80) << "line " << line;
    EXPECT_EQ(greenRow((lines - 1) * gh + 1), 0) << "the line after the paragraph";
}

TEST(HtmlRender, PaintsTextInItsColourAndKeepsTheCanvasFont) {
    RenderCanvas rc(200, 40);
    THtmlParams p;
    THtmlResult res;
    DrawHtml(rc.Canvas(), L"<font color=\"clred\">MMMM</font>", {0, 0, 200, 40}, p, res);
    int red = 0;
    for (int y = 0; y < 20; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rc.Bitmap().ScanLine(y));
        for (int x = 0; x < 100; ++x)
            red += row[x * 4 + 2] > 200 && row[x * 4 + 1] < 60 && row[x * 4] < 60;
    }
    EXPECT_GT(red, 10);
    EXPECT_EQ(rc.Canvas()->Font()->Color(), clBlack);
    EXPECT_FALSE(rc.Canvas()->Font()->Style().Contains(fsBold));
}

TEST(HtmlRender, NotifierLetterText) {
    RenderCanvas rc;
    const std::wstring head = L"10.12.2026   09:41:07";
    const std::wstring name = L"\u0418\u0432\u0430\u043D <\u041F>";  // a "<" in the sender starts a tag
    const std::wstring text = head + L"  " + L" - " + L"  " + L"<b>" + name + L"</b>" + L"<br><br>" +
                              L"\u0422\u0435\u043C\u0430" + L"<br>" + L"<br>" + L"\u0422\u0435\u043A\u0441\u0442";
    const THtmlResult r = Lay(rc, text, {0, 0, 300, 300});
    EXPECT_EQ(r.YSize, 5 * Gh(rc));
    EXPECT_EQ(r.PlainText, head + L"  " + L" - " + L"  " + L"\u0418\u0432\u0430\u043D " + L"\r\r" +
                               L"\u0422\u0435\u043C\u0430\r\r\u0422\u0435\u043A\u0441\u0442");
    EXPECT_GE(r.XSize, rc.Width(L"10.12.2026") + rc.Width(L"\u0418\u0432\u0430\u043D", true));
}

TEST(HtmlRender, PictureWiderThanTheLineDoesNotLoop) {
    RenderCanvas rc;
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->Name = L"wide";
    TBitmap bmp(60, 20, pf24bit);
    TMemoryStream ms;
    bmp.SaveToStream(&ms);
    ms.SetPosition(0);
    item->Picture()->LoadFromStream(&ms);
    ASSERT_EQ(item->Picture()->Width(), 60);
    THtmlParams p;
    p.MeasureOnly = true;
    p.PictureContainer = &container;
    THtmlResult res;
    DrawHtml(rc.Canvas(), L"a<img src=\"WIDE\">b", {0, 0, 30, 300}, p, res);
    // The picture fits no line, so it stays after "a" (raising that line to its height); "b" starts the next.
    EXPECT_EQ(res.YSize, std::max(Gh(rc), 20) + Gh(rc));
    DrawHtml(rc.Canvas(), L"<img src=\"wide\"><img src=\"wide\">", {0, 0, 30, 300}, p, res);
    EXPECT_EQ(res.YSize, 20);  // neither fits any line: both stay on the first
    DrawHtml(rc.Canvas(), L"<img src=\"wide\"><img src=\"wide\">", {0, 0, 70, 300}, p, res);
    EXPECT_EQ(res.YSize, 40);  // each fits an empty line: one per line
}

TEST(HtmlRender, MissingPictureTakesNoRoom) {
    RenderCanvas rc;
    const THtmlResult r = Lay(rc, L"a<img src=\"nothing\">b");
    EXPECT_EQ(r.XSize, rc.Width(L"a") + rc.Width(L"b") + 2);
}

TEST(HtmlRender, UncPictureSourcesAreRefused) {
    RenderCanvas rc;
    THTMLPictureCache cache;
    THtmlParams p;
    p.MeasureOnly = true;
    p.PictureCache = &cache;
    THtmlResult res;
    for (const wchar_t* src : {L"file://\\\\server\\share\\x.png", L"file:////server/share/x.png",
                               L"SSYS:\\\\server\\share\\x.txt", L"LSYS://server/share"}) {
        DrawHtml(rc.Canvas(), std::wstring(L"a<img src=\"") + src + L"\">", kArea, p, res);
        EXPECT_EQ(res.XSize, rc.Width(L"a") + 2) << src;
    }
}

}  // namespace

// A picture taller than the text: the link text beside it sits at the bottom, rises to the top with ALIGN="TOP"
// and by half the extra room with ALIGN="MIDDLE"; the hit test finds it where it is drawn.
TEST(HtmlRender, PictureAlignMovesTheLineText) {
    RenderCanvas rc;
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->Name = L"tall";
    TBitmap bmp(10, 60, pf24bit);
    TMemoryStream ms;
    bmp.SaveToStream(&ms);
    ms.SetPosition(0);
    item->Picture()->LoadFromStream(&ms);
    const int gh = Gh(rc);
    ASSERT_LT(gh, 30);
    struct Case {
        const wchar_t* align;
        int bandTop;  // where the text line starts
    };
    const Case cases[] = {{L"", 60 - gh}, {L" align=\"middle\"", (60 - gh) / 2}, {L" align=\"top\"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align:" << std::wstring(c.align).c_str());
        const std::wstring text = std::wstring(L"<img src=\"tall\"") + c.align + L"><a href=\"l\">xx</a>";
        THtmlParams p;
        p.HitOnly = true;
        p.PictureContainer = &container;
        p.HitX = 10 + rc.Width(L"x");
        THtmlResult res;
        p.HitY = c.bandTop + gh / 2;
        DrawHtml(rc.Canvas(), text, kArea, p, res);
        EXPECT_TRUE(res.Hit);
        EXPECT_EQ(res.Anchor, L"l");
        // Outside the text's band: no link.
        p.HitY = c.bandTop > gh ? c.bandTop - 2 : c.bandTop + gh + 2;
        DrawHtml(rc.Canvas(), text, kArea, p, res);
        EXPECT_FALSE(res.Hit);
    }
}

namespace {

// A wrapped text painted by the renderer against the same lines drawn whole with DrawText: the lines come from
// widths measured here, each line is drawn unclipped at the renderer's place (left edge, bottom of its band).
struct InkCase {
    const char* name;
    std::wstring text;  // the words, blank-separated
    bool bold, italic;
    int fontHeight;
    bool breakLongWords = false;
};

class HtmlRenderInk : public ::testing::TestWithParam<InkCase> {};

// The greedy lines for area width avail: a word with its blank stays when the line without that blank still fits,
// when the word alone is at least as wide as the area (it is cut either way), and every line takes a word. With
// breakLongWords a word that no line holds starts a line and breaks at the edge, each piece as long as fits (at
// least one character); its last piece goes on as a word.
std::vector<std::wstring> ExpectedLines(const std::wstring& text,
                                        int avail,
                                        const std::function<int(const std::wstring&)>& width,
                                        bool breakLongWords = false) {
    std::vector<std::wstring> words;
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t blank = text.find(L' ', p);
        const std::size_t end = blank == std::wstring::npos ? text.size() : blank + 1;
        words.push_back(text.substr(p, end - p));
        p = end;
    }
    std::vector<std::wstring> lines(1);
    int x = 0;
    for (std::wstring w : words) {
        if (breakLongWords)
            while (width(w) - (w.back() == L' ' ? width(L" ") : 0) > avail) {
                if (!lines.back().empty())
                    lines.emplace_back();
                std::size_t n = 1;
                while (n < w.size() && width(w.substr(0, n + 1)) <= avail)
                    ++n;
                lines.back() = w.substr(0, n);
                lines.emplace_back();
                w.erase(0, n);
                x = 0;
            }
        const int ww = width(w), blank = w.back() == L' ' ? width(L" ") : 0;
        if (!lines.back().empty() && x + ww - blank > avail && ww < avail) {
            lines.emplace_back();
            x = 0;
        }
        lines.back() += w;
        x += ww;
    }
    return lines;
}

TEST_P(HtmlRenderInk, EveryGlyphOfEveryLineIsPainted) {
    const InkCase& c = GetParam();
    constexpr int kW = 600, kH = 400, kLeft = 10;
    RenderCanvas probe(kW, kH, c.fontHeight);
    TFont font;
    font.Assign(probe.Canvas()->Font());
    TFontStyles style;
    if (c.bold)
        style.Include(fsBold);
    if (c.italic)
        style.Include(fsItalic);
    font.SetStyle(style);
    auto width = [&](const std::wstring& s) {
        HDC dc = probe.Canvas()->Handle();
        HGDIOBJ old = SelectObject(dc, font.Handle());
        RECT r{0, 0, 0, 0};
        std::wstring buf = s;
        DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS,
                    nullptr);
        SelectObject(dc, old);
        probe.Canvas()->Refresh();
        return static_cast<int>(r.right - r.left);
    };
    const int gh = probe.Height(L"gh", false, c.fontHeight);
    const int full = width(c.text);
    std::wstring html = c.text;
    if (c.bold)
        html = L"<b>" + html + L"</b>";
    if (c.italic)
        html = L"<i>" + html + L"</i>";
    for (int avail = full + 6; avail >= full / 4; --avail) {
        RenderCanvas painted(kW, kH, c.fontHeight);
        THtmlParams p;
        p.BreakLongWords = c.breakLongWords;
        THtmlResult res;
        DrawHtml(painted.Canvas(), html, {kLeft, 0, kLeft + avail, kH}, p, res);
        RenderCanvas expected(kW, kH, c.fontHeight);
        HDC dc = expected.Canvas()->Handle();
        HGDIOBJ old = SelectObject(dc, font.Handle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        const std::vector<std::wstring> lines = ExpectedLines(c.text, avail, width, c.breakLongWords);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::wstring buf = lines[i];
            RECT r{kLeft, static_cast<LONG>(i) * gh, kW, static_cast<LONG>(i + 1) * gh};
            DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &r,
                        DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP, nullptr);
        }
        SelectObject(dc, old);
        expected.Canvas()->Refresh();
        ASSERT_EQ(res.YSize, static_cast<int>(lines.size()) * gh) << "width " << avail;
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kH; ++y) {
            const auto* a = static_cast<const std::uint32_t*>(painted.Bitmap().ScanLine(y));
            const auto* b = static_cast<const std::uint32_t*>(expected.Bitmap().ScanLine(y));
            for (int x = 0; x < kW; ++x)
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) {
                    if (differ++ == 0)
                        firstX = x, firstY = y;
                }
        }
        ASSERT_EQ(differ, 0) << "width " << avail << ": first difference at (" << firstX << ", " << firstY << "), line "
                             << (gh ? firstY / gh : 0);
    }
}

const InkCase kInkCases[] = {
    {"room_period", L"Room 4 and the usual link.", false, false, 13},
    {"thursday_room", L"The review moves to Thursday, 3 pm. Room 4 and the usual link.", false, false, 13},
    {"bold_period", L"Your ticket has been resolved.", true, false, 13},
    {"italic_overhang", L"Staff of the gulf", false, true, 24},
    {"large_italic_f", L"If a chief is stiff", false, true, 48},
    {"large_period", L"Room 4 and the usual link.", false, false, 27},
    {"long_word_breaks", L"Send Обновить_пароли_почтовых_ящиков_и_копии to all", false, false, 13, true},
    {"long_bold_word_breaks", L"Обновить_пароли_почтовых_ящиков_и_копии", true, false, 13, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlRenderInk, ::testing::ValuesIn(kInkCases), [](const auto& info) {
    return std::string(info.param.name);
});

}  // namespace

namespace {

// A long unbroken run (a letter's subject of thousands of one character) breaks into lines where a plain reference
// breaks it: the run is cut into units (an entity, a prefix "&" with its letter, a surrogate pair, else one
// character), and each line takes the most units whose text as DrawText shows it fits the width (at least one).
struct LongRunCase {
    const char* name;
    std::wstring lead;  // words before the run: they take the first line (the run does not fit after them)
    std::wstring piece;
    int repeat;
};

struct TRunLine {
    std::wstring shown;  // as handed to DrawText
    int width;
};

// The units of the run and their text as handed to DrawText. A prefix "&" takes the character after it (a whole
// surrogate pair) unless an entity starts there.
std::vector<std::wstring> ShownUnits(const std::wstring& run, bool prefixes) {
    struct TEntityText {
        const wchar_t* upper;
        const wchar_t* prefixShown;
        const wchar_t* plainShown;
    };
    static const TEntityText kEntities[] = {
        {L"&NBSP;", L" ", L" "}, {L"&AMP;", L"&&", L"&"}, {L"&LT;", L"<", L"<"}, {L"&GT;", L">", L">"}};
    auto entityAt = [&](std::size_t i) -> const TEntityText* {
        for (const TEntityText& e : kEntities)
            if (UpperCase(run.substr(i, std::wcslen(e.upper))) == e.upper)
                return &e;
        return nullptr;
    };
    auto pairAt = [&](std::size_t i) {
        return i + 1 < run.size() && IsHighSurrogate(run[i]) && IsLowSurrogate(run[i + 1]);
    };
    std::vector<std::wstring> units;
    for (std::size_t i = 0; i < run.size();) {
        std::size_t n = pairAt(i) ? 2 : 1;
        if (const auto* e = entityAt(i)) {
            units.push_back(prefixes ? e->prefixShown : e->plainShown);
            i += std::wcslen(e->upper);
            continue;
        }
        if (run[i] == L'&' && prefixes && i + 1 < run.size() && !entityAt(i + 1))
            n = pairAt(i + 1) ? 3 : 2;
        units.push_back(run.substr(i, n));
        i += n;
    }
    return units;
}

std::vector<TRunLine> ReferenceLines(const std::vector<std::wstring>& units,
                                     int avail,
                                     const std::function<int(const std::wstring&)>& width) {
    std::vector<TRunLine> lines;
    for (std::size_t first = 0; first < units.size();) {
        std::wstring shown = units[first];
        std::size_t next = first + 1;
        while (next < units.size() && width(shown + units[next]) <= avail)
            shown += units[next++];
        lines.push_back({shown, width(shown)});
        first = next;
    }
    return lines;
}

// DrawText's prefix handling: "&&" shows "&", "&x" shows an underlined "x", a final "&" shows nothing.
std::wstring PrefixShown(const std::wstring& s, int& underlined) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'&') {
            out += s[i];
        } else if (i + 1 < s.size()) {
            underlined += s[i + 1] != L'&';
            out += s[++i];
        }
    }
    return out;
}

void PrintTo(const LongRunCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlRenderLongRun : public ::testing::TestWithParam<LongRunCase> {};

TEST_P(HtmlRenderLongRun, BreaksAsTheReference) {
    const LongRunCase& c = GetParam();
    RenderCanvas rc;
    std::wstring run;
    for (int i = 0; i < c.repeat; ++i)
        run += c.piece;
    const bool prefixes = (c.lead + run).find(L" & ") == std::wstring::npos;
    const int gh = Gh(rc);
    const std::vector<std::wstring> units = ShownUnits(run, prefixes);
    for (const int avail : {150, 40}) {
        SCOPED_TRACE(testing::Message() << "width " << avail);
        const std::vector<TRunLine> lines =
            ReferenceLines(units, avail, [&](const std::wstring& s) { return rc.Width(s, false, !prefixes); });
        int xSize = 0, underlined = 0;
        std::wstring plain = c.lead;
        for (const TRunLine& line : lines) {
            xSize = std::max(xSize, line.width + 2);
            plain += prefixes ? PrefixShown(line.shown, underlined) : line.shown;
        }
        // The lead's words (each ending in a blank) on a line of their own, less the last blank.
        int leadLines = 0;
        if (!c.lead.empty()) {
            leadLines = 1;
            int leadWidth = -rc.Width(L" ");
            for (std::size_t b = 0, e; b < c.lead.size(); b = e + 1) {
                e = c.lead.find(L' ', b);
                leadWidth += rc.Width(c.lead.substr(b, e - b + 1), false, !prefixes);
            }
            xSize = std::max(xSize, leadWidth + 2);
        }
        const TRect area{10, 0, 10 + avail, 1000000};
        THtmlParams p;
        p.BreakLongWords = true;
        p.MeasureOnly = true;
        THtmlResult r;
        DrawHtml(rc.Canvas(), c.lead + run, area, p, r);
        EXPECT_EQ(r.YSize, (leadLines + static_cast<int>(lines.size())) * gh);
        EXPECT_EQ(r.XSize, xSize);
        const auto differ = std::mismatch(plain.begin(), plain.end(), r.PlainText.begin(), r.PlainText.end());
        EXPECT_TRUE(r.PlainText == plain) << "the plain text differs from character " << differ.first - plain.begin();
        EXPECT_EQ(r.Underlined, underlined);

        // Where a line of the run is hit, its link area is that line's text: its first, a middle and its last line.
        for (const std::size_t k : {std::size_t{0}, lines.size() / 2, lines.size() - 1}) {
            const int top = (leadLines + static_cast<int>(k)) * gh;
            p = THtmlParams{};
            p.BreakLongWords = true;
            p.HitOnly = true;
            p.HitX = area.Left;
            p.HitY = top + gh / 2;
            DrawHtml(rc.Canvas(), c.lead + L"<a href=\"r\">" + run + L"</a>", area, p, r);
            ASSERT_TRUE(r.Hit) << "line " << k;
            EXPECT_EQ(r.HitRect.Left, area.Left) << "line " << k;
            EXPECT_EQ(r.HitRect.Width(), lines[k].width) << "line " << k;
            EXPECT_EQ(r.HitRect.Bottom, top + gh) << "line " << k;
        }
    }
}

const LongRunCase kLongRunCases[] = {
    {"ampersands", L"", L"&", 3001},
    {"ampersands_no_prefix", L"R & D ", L"&", 3000},
    {"escaped_ampersands", L"Re: ", L"&amp;", 3000},
    {"letters", L"", L"x", 3000},
    {"prefixed_letters", L"", L"&x", 1500},
    {"surrogate_pairs", L"Re: ", L"\U0001F600", 1500},
    {"lone_high_surrogates", L"", L"\xD83D&amp;", 1500},  // the half takes nothing after it
    {"prefixed_pairs", L"", L"&\U0001F600", 1000},
    {"prefixes_before_entities", L"", L"&&amp;x&&lt;&&nbsp;", 300},
    {"entities_among_letters", L"", L"a&amp;b&lt;&NBSP;&gt;c&Amp;", 300},
    {"wide_and_narrow", L"", L"WWWWWWWWWWiiiiiiiiiiiiiiiiiiii", 100},
};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlRenderLongRun, ::testing::ValuesIn(kLongRunCases), [](const auto& info) {
    return std::string(info.param.name);
});

}  // namespace

namespace {

// What the renderer changes in a DC while it draws: the selected objects, the colours and the background mode.
struct DcState {
    HGDIOBJ font, pen, brush;
    COLORREF text, back;
    int mode;
};

DcState StateOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_FONT),
            GetCurrentObject(dc, OBJ_PEN),
            GetCurrentObject(dc, OBJ_BRUSH),
            GetTextColor(dc),
            GetBkColor(dc),
            GetBkMode(dc)};
}

void ExpectState(HDC dc, const DcState& expected) {
    const DcState now = StateOf(dc);
    EXPECT_EQ(now.font, expected.font) << "font";
    EXPECT_EQ(now.pen, expected.pen) << "pen";
    EXPECT_EQ(now.brush, expected.brush) << "brush";
    EXPECT_EQ(now.text, expected.text) << "text colour";
    EXPECT_EQ(now.back, expected.back) << "background colour";
    EXPECT_EQ(now.mode, expected.mode) << "background mode";
}

// A list of one 8 x 8 picture; the drawing of it can be made to throw, as a descendant's drawing may.
class PictureList : public TCustomImageList {
  public:
    PictureList() : TCustomImageList(nullptr, 8, 8) {
        TBitmap picture(8, 8, pf24bit);
        picture.Canvas()->Brush()->SetColor(clGreen);
        picture.Canvas()->FillRect({0, 0, 8, 8});
        Add(&picture, nullptr);
    }
    bool Throws = false;

  protected:
    void DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) override {
        if (Throws)
            throw Exception(L"picture refused");
        TCustomImageList::DoDraw(index, canvas, x, y, style, enabled);
    }
};

struct DcCase {
    const char* name;
    std::wstring text;
};

void PrintTo(const DcCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlRenderDc : public ::testing::TestWithParam<DcCase> {};

// Every piece that selects a font, pen or brush or sets a colour leaves the caller's DC as it was.
TEST_P(HtmlRenderDc, LeavesTheDcAsItFound) {
    RenderCanvas rc;
    PictureList pictures;
    ASSERT_EQ(pictures.Count(), 1);
    HDC dc = rc.Canvas()->Handle();
    rc.Canvas()->Refresh();
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    const DcState before = StateOf(dc);
    THtmlParams p;
    p.Images = &pictures;
    p.FocusLink = 0;
    THtmlResult res;
    DrawHtml(rc.Canvas(), GetParam().text, kArea, p, res);
    EXPECT_GT(res.XSize, 2);
    ExpectState(dc, before);
}

const DcCase kDcCases[] = {
    {"text", L"plain <b>bold</b> <i>italic</i>"},
    {"text_background", L"<font bgcolor=\"#FF0000\">on red</font>"},
    {"highlight", L"<hi>marked</hi>"},
    {"shadow", L"<shad>shadowed</shad>"},
    {"error_underline", L"<e>wrong</e>"},
    {"rule", L"above<hr color=\"clred\">below"},
    {"square_mark", L"<ul><li type=\"square\" color=\"clblue\">item</li></ul>"},
    {"bullet_mark", L"<ul><li>item</li></ul>"},
    {"focused_link", L"<a href=\"x\">link</a>"},
    {"backgrounds", L"<body bgcolor=\"#00FF00\"><p bgcolor=\"#0000FF\">text</p>"},
    {"picture", L"a<img src=\"IDX:0\">b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlRenderDc, ::testing::ValuesIn(kDcCases), [](const auto& info) {
    return std::string(info.param.name);
});

// The canvas's font was selected when the call began and a picture made the canvas put its objects back: after
// the call the canvas again knows what its DC holds, so its Refresh leaves the DC's own font there.
TEST(HtmlRender, CanvasKnowsWhatItsDcHoldsAfterAPicture) {
    RenderCanvas rc;
    PictureList pictures;
    HDC dc = rc.Canvas()->Handle();
    rc.Canvas()->Refresh();
    const HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
    rc.Canvas()->TextWidth(L"x");
    ASSERT_NE(GetCurrentObject(dc, OBJ_FONT), own);
    THtmlParams p;
    p.Images = &pictures;
    THtmlResult res;
    DrawHtml(rc.Canvas(), L"a<img src=\"IDX:0\">b", kArea, p, res);
    rc.Canvas()->Refresh();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own);
}

// A picture's drawing throws halfway through a line: the renderer's font is not left selected (it is gone with the
// renderer) and the DC's colours are back.
TEST(HtmlRender, ThrowingPictureLeavesTheDcAsItFound) {
    RenderCanvas rc;
    PictureList pictures;
    pictures.Throws = true;
    HDC dc = rc.Canvas()->Handle();
    rc.Canvas()->Refresh();
    const DcState before = StateOf(dc);
    THtmlParams p;
    p.Images = &pictures;
    THtmlResult res;
    EXPECT_THROW(DrawHtml(rc.Canvas(), L"<font color=\"clred\">a</font><img src=\"IDX:0\">b", kArea, p, res),
                 Exception);
    ExpectState(dc, before);
}

}  // namespace
