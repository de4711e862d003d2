// UTF-16 <-> UTF-8 conversion, the one place every layer converts through, and the surrogate-pair rules every cut of
// UTF-16 text keeps. Pure code: no windows.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lone surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view s);
// Invalid sequences (bad lead bytes, truncated or overlong forms, encoded surrogates, values above U+10FFFF)
// become one U+FFFD each.
std::wstring Utf8ToWide(std::string_view s);
// Strict check: true only for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s);

// The two halves of a UTF-16 surrogate pair.
constexpr bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The first maxUnits units of text, one fewer when the cut would leave the high half of a surrogate pair. (A lone
// high surrogate at the cut is no half of a pair: it stays.)
std::wstring_view CutUtf16(std::wstring_view text, size_t maxUnits);
