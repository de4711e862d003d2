// The plain text of a popup message: tags dropped, <BR> as line breaks, entities replaced once.
#include <gtest/gtest.h>

#include "alert/HtmlText.h"

TEST(HtmlPlainText, Cases) {
    const struct {
        const wchar_t* html;
        const wchar_t* text;
    } cases[] = {
        {L"", L""},
        {L"plain", L"plain"},
        {L"<b>bold</b> and <i>it</i>", L"bold and it"},
        {L"a<br>b<BR>c<br/>d", L"a\r\nb\r\nc\r\nd"},
        {L"&lt;img src=&quot;x&quot;&gt;", L"<img src=\"x\">"},
        {L"&amp;lt; stays an entity's text", L"&lt; stays an entity's text"},
        {L"a&nbsp;b &AMP; c &unknown; d", L"a b & c &unknown; d"},
        {L"text<br><br>", L"text"},
        {L"cut <b", L"cut"},
        {L"x > y", L"x > y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlPlainText(c.html), c.text) << c.html;
}

// "<#...>" loses its brackets, each "<#" the first ">" after it that no earlier one took; a carriage return reads
// as a line break and a line feed goes.
TEST(HtmlPreprocess, HashTagsAndLineBreaks) {
    const struct {
        const wchar_t* text;
        const wchar_t* html;
    } cases[] = {
        {L"a<#b>c", L"a#bc"},
        {L"<#a<#b>c>", L"#a#bc"},
        {L"<#a>b<#c", L"#ab#c"},
        {L"<#a<>#b", L"#a#b"},  // the taken ">" leaves "<#" behind, which opens again
        {L"<<#x>", L"<#x"},
        {L"<#>>", L"#>"},
        {L"x\r\ny", L"x<BR>y"},
        {L"<\n#", L"<#"},
        {L"<b>&amp;</b>", L"<b>&amp;</b>"},
    };
    for (const auto& c : cases) {
        THtmlPrefixMode mode{};
        EXPECT_EQ(PreprocessHtml(c.text, mode), c.html) << c.text;
    }
    // A text of a hundred thousand of them, unclosed.
    std::wstring many;
    for (int i = 0; i < 100000; ++i)
        many += L"<#";
    THtmlPrefixMode mode{};
    EXPECT_EQ(PreprocessHtml(many, mode), std::wstring(100000, L'#'));
}
