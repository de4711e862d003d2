/*
 * Trims blanks from text and reads a decimal port number strictly.
 */
#include "base/Text.h"

namespace {
template <class Char>
std::basic_string<Char> Trim(std::basic_string_view<Char> text) {
    size_t b = 0, e = text.size();
    // Cast to unsigned so a char above 0x7F, negative when char is signed, is not taken for a
    // blank.
    while (b < e && static_cast<unsigned>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned>(text[e - 1]) <= ' ')
        --e;
    return std::basic_string<Char>(text.substr(b, e - b));
}
}  // namespace

std::wstring TrimText(std::wstring_view text) {
    return Trim(text);
}

std::string TrimText(std::string_view text) {
    return Trim(text);
}

bool ReadPortNumber(std::wstring_view text, std::uint16_t* port) {
    // At most five digits, so value cannot overflow; leading zeros pass, so "00080" reads as 80.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value < 1 || value > 65535)
        return false;
    *port = static_cast<std::uint16_t>(value);
    return true;
}
