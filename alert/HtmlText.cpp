// Text side of the mini-HTML renderer.
#include "alert/HtmlText.h"

#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <utility>

namespace {

// Folds ASCII letters only; any other character, accented letters included, comes back unchanged,
// so every case-insensitive match in this file ignores case for ASCII only.
wchar_t Up(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
}

// Plain left-to-right scan starting at from. An empty what, or an s shorter than what, gives npos.
// A from past the end makes the loop run zero times. Example: FindNoCase(L"<Font>", L"font")
// returns 1.
std::size_t FindNoCase(std::wstring_view s, std::wstring_view what, std::size_t from = 0) {
    if (what.empty() || s.size() < what.size())
        return std::wstring_view::npos;
    for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && Up(s[i + k]) == Up(what[k]))
            ++k;
        if (k == what.size())
            return i;
    }
    return std::wstring_view::npos;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    c = Up(c);
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

bool IsNameChar(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-';
}

}  // namespace

// Only the first seven characters are read, so anything after "#RRGGBB" is ignored. Example:
// "#FF8000" gives r 255, g 128, b 0, which packs to 0x0080FF with red in the low byte.
THtmlColor HexColor(std::wstring_view s) {
    if (s.size() < 7 || s[0] != L'#')
        return 0;
    int v[6];
    // A single character that is not a hex digit makes the whole colour 0, the same value as
    // black.
    for (int i = 0; i < 6; ++i)
        if ((v[i] = HexDigit(s[1 + i])) < 0)
            return 0;
    const unsigned r = v[0] * 16 + v[1], g = v[2] * 16 + v[3], b = v[4] * 16 + v[5];
    return r | (g << 8) | (b << 16);
}

THtmlColor HtmlColor(std::wstring_view s) {
    if (!s.empty() && s[0] == L'#')
        return HexColor(s);
    static const struct {
        const wchar_t* name;
        THtmlColor value;
    } kNames[] = {{L"clred", 0x0000FF},
                  {L"clblack", 0x000000},
                  {L"clblue", 0xFF0000},
                  {L"clgreen", 0x008000},
                  {L"claqua", 0xFFFF00},
                  {L"clyellow", 0x00FFFF},
                  {L"clfuchsia", 0xFF00FF},
                  {L"clwhite", 0xFFFFFF},
                  {L"cllime", 0x00FF00},
                  {L"clsilver", 0xC0C0C0},
                  {L"clgray", 0x808080},
                  {L"clolive", 0x008080},
                  {L"clnavy", 0x800000},
                  {L"clpurple", 0x800080},
                  {L"clteal", 0x808000},
                  {L"clmaroon", 0x000080},
                  {L"clbackground", 0xFF000001},
                  {L"clactivecaption", 0xFF000002},
                  {L"clinactivecaption", 0xFF000003},
                  {L"clmenu", 0xFF000004},
                  {L"clwindow", 0xFF000005},
                  {L"clwindowframe", 0xFF000006},
                  {L"clmenutext", 0xFF000007},
                  {L"clwindowtext", 0xFF000008},
                  {L"clcaptiontext", 0xFF000009},
                  {L"clactiveborder", 0xFF00000A},
                  {L"clinactiveborder", 0xFF00000B},
                  {L"clappworkspace", 0xFF00000C},
                  {L"clhighlight", 0xFF00000D},
                  {L"clhighlighttext", 0xFF00000E},
                  {L"clbtnface", 0xFF00000F},
                  {L"clbtnshadow", 0xFF000010},
                  {L"clgraytext", 0xFF000011},
                  {L"clbtntext", 0xFF000012},
                  {L"clinactivecaptiontext", 0xFF000013},
                  {L"clbtnhighlight", 0xFF000014},
                  {L"cl3ddkshadow", 0xFF000015},
                  {L"cl3dlight", 0xFF000016},
                  {L"clinfotext", 0xFF000017},
                  {L"clinfobk", 0xFF000018}};
    // Lower-cases ASCII only and then needs an exact match: "clRed" is found, but " clred" and
    // "red" give 0, which cannot be told apart from clblack.
    std::wstring lower(s);
    for (auto& c : lower)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + 32);
    for (const auto& n : kNames)
        if (lower == n.name)
            return n.value;
    return 0;
}

namespace {

struct TEntity {
    const wchar_t* entity;
    const wchar_t* text;  // nullptr: the entity stays as it is
};

// The symbol entities; "&lt;", "&gt;", "&nbsp;" and "&amp;" are read where the text is drawn.
constexpr TEntity kSymbolEntities[] = {{L"&quot;", L"\""},      {L"&sect;", L"\u00A7"}, {L"&permil;", L"\u2030"},
                                       {L"&reg;", L"\u00AE"},   {L"&copy;", L"\u00A9"}, {L"&para;", L"\u00B6"},
                                       {L"&trade;", L"\u2122"}, {L"&euro;", L"\u20AC"}};

// The entities of the tables (case-insensitive) replaced in one pass from the left: what one turns into is never
// read again, so "&amp;lt;" is the text "&lt;".
std::wstring ReplaceEntities(std::wstring_view s,
                             std::initializer_list<std::pair<const TEntity*, std::size_t>> tables) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t p = 0; p < s.size();) {
        const TEntity* found = nullptr;
        // Tables are tried in the order given and the first match wins, so a table listed earlier
        // shields an entity from later ones, as kKeep does for "&amp;".
        if (s[p] == L'&') {
            for (const auto& [table, count] : tables)
                for (std::size_t i = 0; i < count && !found; ++i)
                    if (FindNoCase(s.substr(p, std::wcslen(table[i].entity)), table[i].entity) == 0)
                        found = &table[i];
        }
        if (!found) {
            out += s[p++];
            continue;
        }
        const std::size_t n = std::wcslen(found->entity);
        if (found->text)
            out += found->text;
        else
            out.append(s.substr(p, n));
        // Jumping past the whole entity means its replacement is never scanned again.
        p += n;
    }
    return out;
}

// Pairs an array with its length so ReplaceEntities can take several tables in one initializer
// list.
template <std::size_t N>
std::pair<const TEntity*, std::size_t> Table(const TEntity (&table)[N]) {
    return {table, N};
}

}  // namespace

std::wstring PreprocessHtml(std::wstring_view text, THtmlPrefixMode& mode) {
    // One " & " anywhere in the raw text, with a blank on both sides, switches the whole message
    // to NoPrefix. Text such as "a&b" keeps Prefix.
    mode = text.find(L" & ") != std::wstring_view::npos ? THtmlPrefixMode::NoPrefix : THtmlPrefixMode::Prefix;
    // "&amp;" is kept whole for the run: "&amp;quot;" stays the text "&quot;".
    static constexpr TEntity kKeep[] = {{L"&amp;", nullptr}};
    std::wstring s = ReplaceEntities(text, {Table(kKeep), Table(kSymbolEntities)});
    // "<#...>": the brackets go, the text between stays; each "<#" takes the first ">" after it that no earlier one
    // took. One pass, so a text of many "<#" costs no more than any other.
    std::wstring out;
    out.reserve(s.size());
    std::size_t open = 0;   // "<#" still waiting for their ">"
    bool afterLt = false;   // the last character kept was a "<" (a taken ">" between them has gone)
    // Trace "<#x>": '<' is kept and afterLt is set; '#' overwrites that '<' with '#' and opens
    // one; 'x' is kept; '>' is consumed. The result is "#x". A '>' with no open "<#" is kept as
    // markup.
    for (wchar_t c : s) {
        if (c == L'#' && afterLt) {
            out.back() = L'#';
            ++open;
            afterLt = false;
        } else if (c == L'>' && open > 0) {
            --open;
        } else {
            afterLt = c == L'<';
            // '\r' becomes a BR tag and '\n' vanishes, so "\r\n" makes a single break. Both
            // characters also clear afterLt.
            if (c == L'\r')
                out += L"<BR>";
            else if (c != L'\n')
                out += c;
        }
    }
    return out;
}

std::wstring HtmlRunText(std::wstring_view run, THtmlPrefixMode mode) {
    // The table is built on each call because the replacement for "&amp;" depends on mode.
    const TEntity kRun[] = {{L"&nbsp;", L" "},
                            {L"&lt;", L"<"},
                            {L"&gt;", L">"},
                            {L"&amp;", mode == THtmlPrefixMode::Prefix ? L"&&" : L"&"}};
    return ReplaceEntities(run, {Table(kRun)});
}

std::wstring PrefixShownText(std::wstring_view run, THtmlPrefixMode mode, int& underlined) {
    if (mode == THtmlPrefixMode::NoPrefix)
        return std::wstring(run);
    std::wstring out;
    out.reserve(run.size());
    // Trace with Prefix: "a&b&&c&" gives "ab&c" and adds 1 to underlined. "&b" shows an underlined
    // b, "&&" shows one '&', and the final '&' is dropped. underlined is only added to here, never
    // reset.
    for (std::size_t p = 0; p < run.size(); ++p) {
        if (run[p] != L'&') {
            out += run[p];
            continue;
        }
        if (p + 1 >= run.size())
            break;  // a final "&" marks nothing and is not drawn
        if (run[p + 1] != L'&')
            ++underlined;
        out += run[++p];
    }
    return out;
}

std::wstring HtmlTagName(std::wstring_view tag, bool& closing) {
    // Reading starts at index 1, taking tag[0] to be '<'; a '/' there marks a closing tag. The
    // name ends at the first character that is not an ASCII letter or digit, so "<font color=...>"
    // gives "FONT" and "<x-y>" gives "X".
    std::size_t p = 1;
    closing = tag.size() > 1 && tag[1] == L'/';
    if (closing)
        ++p;
    std::wstring name;
    while (p < tag.size() && IsNameChar(tag[p]) && tag[p] != L'-')
        name += Up(tag[p++]);
    return name;
}

namespace {

// Position just after the attribute name (whole word), npos when absent.
std::size_t AfterName(std::wstring_view tag, std::wstring_view name) {
    // Each hit of name anywhere in the tag is checked for word boundaries. After a rejected hit
    // the search resumes one character later, so looking for "color" skips the hit inside
    // "bgcolor".
    for (std::size_t p = FindNoCase(tag, name); p != std::wstring_view::npos; p = FindNoCase(tag, name, p + 1)) {
        const bool startOk = p == 0 || !IsNameChar(tag[p - 1]);
        const std::size_t end = p + name.size();
        const bool endOk = end >= tag.size() || !IsNameChar(tag[end]);
        if (startOk && endOk)
            return end;
    }
    return std::wstring_view::npos;
}

}  // namespace

std::wstring HtmlAttribute(std::wstring_view tag, std::wstring_view name) {
    std::size_t p = AfterName(tag, name);
    if (p == std::wstring_view::npos)
        return {};
    // Only "=" and blanks may stand between the name and the opening quote.
    while (p < tag.size() && (tag[p] == L' ' || tag[p] == L'='))
        ++p;
    // Any run of blanks and '=' is skipped, so name="x", name = "x" and even name "x" all give x.
    // A value with no opening quote gives empty.
    if (p >= tag.size() || tag[p] != L'"')
        return {};
    // The value ends at the next double quote; there is no escaping, so a value can never contain
    // one.
    const std::size_t close = tag.find(L'"', p + 1);
    if (close == std::wstring_view::npos)
        return {};
    return std::wstring(tag.substr(p + 1, close - p - 1));
}

std::wstring HtmlLooseAttribute(std::wstring_view tag, std::wstring_view name) {
    std::size_t p = AfterName(tag, name);
    if (p == std::wstring_view::npos)
        return {};
    while (p < tag.size() && tag[p] == L' ')
        ++p;
    // Unlike HtmlAttribute, an '=' is required here: name "x" gives empty.
    if (p >= tag.size() || tag[p] != L'=')
        return {};
    ++p;
    while (p < tag.size() && tag[p] == L' ')
        ++p;
    // A quoted value without its closing quote runs to the end of the tag as given.
    if (p < tag.size() && tag[p] == L'"') {
        const std::size_t close = tag.find(L'"', p + 1);
        return std::wstring(tag.substr(p + 1, (close == std::wstring_view::npos ? tag.size() : close) - p - 1));
    }
    std::wstring v;
    // Example: "<IMG width=20>" gives "20", with the '>' ending the value.
    while (p < tag.size() && tag[p] != L' ' && tag[p] != L'>')
        v += tag[p++];
    return v;
}

// Examples: " -12px" gives -12, "+7" gives 7, "px" gives 0.
int HtmlLeadingNumber(std::wstring_view s) {
    std::size_t p = 0;
    while (p < s.size() && s[p] == L' ')
        ++p;
    bool neg = false;
    if (p < s.size() && (s[p] == L'-' || s[p] == L'+'))
        neg = s[p++] == L'-';
    long long v = 0;
    // Digits stop being read once v reaches 1000000, so the value stays below 10000000 and always
    // fits in an int.
    while (p < s.size() && s[p] >= L'0' && s[p] <= L'9' && v < 1000000)
        v = v * 10 + (s[p++] - L'0');
    return static_cast<int>(neg ? -v : v);
}

std::wstring HtmlPlainText(std::wstring_view html) {
    std::wstring text;
    text.reserve(html.size());
    // Tags are dropped before entities are replaced, so "&lt;B&gt;" survives as the visible text
    // "<B>" instead of being removed as a tag.
    for (std::size_t p = 0; p < html.size();) {
        if (html[p] != L'<') {
            text += html[p++];
            continue;
        }
        const std::size_t close = html.find(L'>', p);
        if (close == std::wstring_view::npos)
            break;  // an unclosed tag is not drawn either
        bool closing = false;
        // The tag is passed from '<' through '>', as HtmlTagName expects; only BR adds anything to
        // the text.
        if (HtmlTagName(html.substr(p, close - p + 1), closing) == L"BR")
            text += L"\r\n";
        p = close + 1;
    }
    static constexpr TEntity kShown[] = {{L"&lt;", L"<"}, {L"&gt;", L">"}, {L"&nbsp;", L" "}, {L"&amp;", L"&"}};
    std::wstring out = ReplaceEntities(text, {Table(kShown), Table(kSymbolEntities)});
    // Trailing blanks, CR and LF are removed, so a message ending in BR leaves no final line
    // break.
    while (!out.empty() && (out.back() == L' ' || out.back() == L'\r' || out.back() == L'\n'))
        out.pop_back();
    return out;
}
