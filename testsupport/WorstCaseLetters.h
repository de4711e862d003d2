// Letters built to cost the mail check the most per byte of text (entities, tags, transfer encodings, encoded
// words, nesting, parts, parameters), and a plain letter of words to compare them with. Shared by the mail-check
// tests and mailcheck_bench. Test code only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trelm_test {

struct TWorstLetter {
    std::string name;
    std::string raw;
};

// Each letter has about bytes of body (headers included where they are the point), all unseen-able as they are:
// dated 1 January 2024 10:00:NN UTC in table order, so a check announces them in that order. The first one is the
// plain letter of words.
inline std::vector<TWorstLetter> WorstCaseLetters(size_t bytes) {
    auto repeat = [bytes](const std::string& unit, size_t size = 0) {
        size = size ? size : bytes;
        std::string s;
        s.reserve(size + unit.size());
        while (s.size() < size)
            s += unit;
        return s;
    };
    std::vector<TWorstLetter> letters;
    auto add = [&letters](const std::string& name, const std::string& headers, const std::string& body,
                          const std::string& subject = std::string()) {
        const int n = static_cast<int>(letters.size());
        const std::string date = std::string("Mon, 1 Jan 2024 10:00:") + static_cast<char>('0' + n / 10) +
                                 static_cast<char>('0' + n % 10) + " +0000";
        letters.push_back({name, "Date: " + date + "\r\nFrom: Worst <worst@example.test>\r\nSubject: " +
                                     (subject.empty() ? name : subject) + "\r\nMIME-Version: 1.0\r\n" + headers +
                                     "\r\n" + body + "\r\n"});
    };
    const std::string plain = "Content-Type: text/plain; charset=utf-8\r\n";
    const std::string html = "Content-Type: text/html; charset=utf-8\r\n";
    add("plain words", plain, repeat("lorem ipsum dolor sit amet\r\n"));
    add("plain &", plain, repeat("&"));
    add("html &", html, repeat("&"));
    add("html & and a far ;", html, repeat("&") + ";");
    add("html &#", html, repeat("&#99999999"));
    add("html <", html, repeat("<"));
    add("html <#", html, repeat("<#"));
    add("html unclosed tags", html, repeat("<p class=x "));
    add("html blocks", html, "<style>" + repeat("<script>", bytes / 2) + "</style>" + repeat("</script>x", bytes / 2));
    add("blanks", plain, repeat(" ") + "end");
    add("quoted-printable =", plain + "Content-Transfer-Encoding: quoted-printable\r\n", repeat("="));
    add("quoted-printable soft breaks", plain + "Content-Transfer-Encoding: quoted-printable\r\n", repeat("= \t\r\n"));
    std::string base64;
    for (size_t i = 0; base64.size() < bytes; ++i)
        base64 += i % 19 == 18 ? "\r\n" : "JiYm";  // "&&&"
    add("base64 html &", html + "Content-Transfer-Encoding: base64\r\n", base64);

    // Thousands of encoded words in the subject, folded as mailers fold them.
    std::string words = "=?utf-8?B?0J8=?=";
    for (size_t i = 1; words.size() < bytes; ++i)
        words += (i % 4 == 0 ? "\r\n " : " ") + std::string("=?utf-8?B?0J8=?=");  // "П"
    add("encoded words", plain, "x", words);

    // Multiparts nested as deep as the size allows, the text at the bottom.
    std::string nest, tail;
    size_t depth = 0;
    for (; nest.size() + tail.size() < bytes; ++depth) {
        nest += "--b" + std::to_string(depth) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                std::to_string(depth + 1) + "\r\n\r\n";
        tail = "\r\n--b" + std::to_string(depth) + "--" + tail;
    }
    const std::string bottom = "b" + std::to_string(depth);
    add("deep multipart", "Content-Type: multipart/mixed; boundary=b0\r\n",
        nest + "--" + bottom + "\r\nContent-Type: text/plain\r\n\r\ndeep text\r\n--" + bottom + "--" + tail);

    std::string parts;
    for (size_t i = 0; parts.size() < bytes; ++i)
        parts += "--p\r\nContent-Type: text/plain\r\n\r\npart " + std::to_string(i) + "\r\n";
    add("many parts", "Content-Type: multipart/mixed; boundary=p\r\n", parts + "--p--");

    // An eighth of the size: the server repeats them all in the letter's structure, on one line.
    std::string params = "Content-Type: text/plain";
    for (size_t i = 0; params.size() < bytes / 8; ++i)
        params += ";\r\n p" + std::to_string(i) + "=" + std::to_string(i);
    add("many parameters", params + "\r\n", "parameters");
    return letters;
}

}  // namespace trelm_test
