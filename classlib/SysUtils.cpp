// Pure part of SysUtils: exceptions, string routines, number and date conversions, date maths.
// The locale, clock, code-page and file-system glue is in SysUtilsWin.cpp.
#include "classlib/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <limits>

// utf8_ is converted from message_, not from the parameter, which has already been moved from;
// this works only while message_ is declared before utf8_, since members are initialised in
// declaration order.
Exception::Exception(std::wstring message) : message_(std::move(message)), utf8_(WideToUtf8(message_)) {}

namespace {

// The value is quoted into pattern through its "%s" directive. Being noreturn lets callers such as
// StrToInt fall through to their return without a dummy value on the failing path.
[[noreturn]] void ConvertError(const wchar_t* pattern, const std::wstring& value) {
    throw EConvertError(Format(pattern, value));
}

// Every code unit at or below the space counts, so tab, CR and LF are trimmed as well as blanks.
bool IsBlank(wchar_t c) {
    return c <= L' ';
}

// Only a to z are raised; accented and other non-ASCII letters pass through unchanged.
// CompareText, the date formatter and the date parser all match letters through this.
wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
}

// ---- Integer parsing ----
// Optional leading blanks, sign, then decimal digits or '$' / "0x" / 'x' and hexadecimal digits. Hexadecimal
// values may fill the whole unsigned range (so "$FFFFFFFF" is -1 as a 32-bit value: hexadecimal is a bit pattern).
bool ParseInteger(const std::wstring& s,
                  long long minValue,
                  long long maxValue,
                  unsigned long long hexMax,
                  long long& out) {
    // Only spaces are skipped here, not tabs. Trailing blanks are not skipped at all, so "12 " is
    // rejected by the digit loop.
    size_t i = 0;
    while (i < s.size() && s[i] == L' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) {
        negative = s[i] == L'-';
        ++i;
    }
    bool hex = false;
    // Three prefixes select base 16: '$', "0x" and a bare 'x', all after the optional sign. Thus
    // "-$10" parses to -16.
    if (i < s.size() && s[i] == L'$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
        hex = true;
        i += 2;
    } else if (i < s.size() && (s[i] == L'x' || s[i] == L'X')) {
        hex = true;
        ++i;
    }
    // Nothing left after the sign or prefix means no digits, so "", "-", "$" and "0x" all return
    // false.
    if (i >= s.size())
        return false;
    unsigned long long value = 0;
    // The bound on the magnitude: hexMax for hexadecimal whatever the sign, and for a negative
    // decimal the size of minValue, built as -(min+1)+1 so that negating the minimum never
    // overflows (INT32_MIN gives 2147483648).
    const unsigned long long limit = hex ? hexMax
                                         : (negative ? static_cast<unsigned long long>(-(minValue + 1)) + 1
                                                     : static_cast<unsigned long long>(maxValue));
    for (; i < s.size(); ++i) {
        wchar_t c = s[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        unsigned base = hex ? 16 : 10;
        // value*base+digit stays within limit exactly when value <= (limit-digit)/base. With limit
        // 2147483647 and value 214748364, digit 7 passes ((2147483640)/10 = 214748364) and digit 8
        // fails (214748363).
        if (value > (limit - digit) / base)
            return false;
        value = value * base + digit;
    }
    if (hex) {
        // Reinterpret within the target width.
        long long v;
        // With a 32-bit hexMax the low 32 bits are read as a signed int, so "$FFFFFFFF" yields -1
        // and "$80000000" yields INT32_MIN.
        if (hexMax == 0xFFFFFFFFull)
            v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        else
            v = static_cast<long long>(value);
        // A minus sign negates the reinterpreted pattern, so "-$FFFFFFFF" gives 1.
        out = negative ? -v : v;
        return true;
    }
    // value-1 keeps the magnitude of the minimum representable before negating. For example,
    // 9223372036854775808 becomes INT64_MIN. For "-0", value-1 wraps to all ones and the result
    // comes back to 0.
    out = negative ? -static_cast<long long>(value - 1) - 1 : static_cast<long long>(value);
    return true;
}

// ---- Float text ----
// Decimal digits of |value| rounded to `precision` significant digits: digits without trailing zeros and the
// decimal exponent of the point (value = 0.digits * 10^exponent).
void DecimalDigits(double value, int precision, std::wstring& digits, int& exponent) {
    // "%.*e" with precision-1 decimals gives precision significant digits, rounded by swprintf.
    // For 1234.5 and precision 3 the buffer holds "1.23e+03".
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.*e", precision - 1, std::fabs(value));
    digits.clear();
    const wchar_t* p = buf;
    for (; *p && *p != L'e'; ++p)
        if (*p >= L'0' && *p <= L'9')
            digits += *p;
    // The digits collected before 'e' hold the mantissa without its point; "1.23e+03" gives digits
    // "123" and e = 3.
    int e = *p == L'e' ? static_cast<int>(std::wcstol(p + 1, nullptr, 10)) : 0;
    while (digits.size() > 1 && digits.back() == L'0')
        digits.pop_back();
    // Shifts to the 0.digits form: "1.23e+03" gives exponent 4, meaning 0.123 * 10^4. Trailing
    // zeros were trimmed first, so 1000 at precision 15 gives digits "1" and exponent 4.
    exponent = e + 1;
    if (digits == L"0")
        exponent = 0;
}

// Callers pass 15 for FloatToStr and "%g", or the directive's precision capped at 18.
std::wstring GeneralFloat(double value, int precision, wchar_t decimalSep) {
    if (std::isnan(value))
        return L"NAN";
    if (std::isinf(value))
        return value > 0 ? L"INF" : L"-INF";
    // Both +0 and -0 come back as "0", because DecimalDigits would otherwise report the digit "0".
    if (value == 0)
        return L"0";
    std::wstring digits;
    int exponent;
    DecimalDigits(value, precision, digits, exponent);
    std::wstring out = value < 0 ? L"-" : L"";
    // Scientific form is used when the value needs more integer digits than the precision, or
    // starts more than three zeros after the point. 1e20 at precision 15 gives "1E20"; 0.00001
    // (exponent -4) gives "1E-5".
    if (exponent > precision || exponent < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSep;
            out.append(digits, 1);
        }
        out += L'E';
        // The exponent printed is the usual power of ten, one less than the 0.digits exponent. It
        // gets a sign only when negative.
        int e = exponent - 1;
        if (e < 0)
            out += L'-';
        out += std::to_wstring(std::abs(e));
        return out;
    }
    // The value lies below 1, so zeros fill the gap after the point: 0.0001 has digits "1" and
    // exponent -3, giving "0.0001".
    if (exponent <= 0) {
        out += L'0';
        out += decimalSep;
        out.append(static_cast<size_t>(-exponent), L'0');
        out += digits;
        return out;
    }
    // A whole number: the digits are padded with zeros up to the exponent. Digits "123" with
    // exponent 4 give "1230".
    if (static_cast<int>(digits.size()) <= exponent) {
        out += digits;
        out.append(static_cast<size_t>(exponent) - digits.size(), L'0');
        return out;
    }
    // Otherwise the point splits the digits at the exponent: "125" with exponent 2 gives "12.5".
    out.append(digits, 0, static_cast<size_t>(exponent));
    out += decimalSep;
    out.append(digits, static_cast<size_t>(exponent));
    return out;
}

std::wstring FixedFloat(double value, int decimals, bool thousands, const TFormatSettings& fs) {
    if (std::isnan(value))
        return L"NAN";
    if (std::isinf(value))
        return value > 0 ? L"INF" : L"-INF";
    // At most 18 decimals. The 400-wide buffer then holds "%f" of the largest double, which has
    // 309 integer digits, plus sign, point and decimals.
    decimals = std::clamp(decimals, 0, 18);
    wchar_t buf[400];
    std::swprintf(buf, 400, L"%.*f", decimals, value);
    std::wstring s = buf;
    // The sign is removed before grouping so that it is not counted as a digit.
    bool negative = !s.empty() && s[0] == L'-';
    if (negative)
        s.erase(0, 1);
    size_t dot = s.find(L'.');
    std::wstring intPart = s.substr(0, dot);
    std::wstring frac = dot == std::wstring::npos ? L"" : s.substr(dot + 1);
    // Grouping counts from the right. For "1234567", n is 7, so separators go before positions 1
    // and 4, giving "1,234,567" with ',' as separator. A zero separator turns grouping off.
    if (thousands && fs.ThousandSeparator != 0) {
        std::wstring grouped;
        int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += fs.ThousandSeparator;
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    // Tested on the ungrouped text: when rounding left only zeros, as with -0.001 at 2 decimals
    // giving "-0.00", the sign is dropped and the result is "0.00".
    bool allZero = std::all_of(s.begin(), s.end(), [](wchar_t c) { return c == L'0' || c == L'.'; });
    std::wstring out = (negative && !allZero) ? L"-" : L"";
    out += intPart;
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += frac;
    }
    return out;
}

std::wstring ScientificFloat(double value, int precision, const TFormatSettings& fs) {
    if (std::isnan(value) || std::isinf(value))
        return GeneralFloat(value, 15, fs.DecimalSeparator);
    // NaN and infinity were already handled through GeneralFloat. Here precision 0 is raised to
    // one digit, and more than 18 is cut to 18.
    precision = std::clamp(precision, 1, 18);
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.*E", precision - 1, value);
    std::wstring s = buf;
    size_t e = s.find(L'E');
    std::wstring mant = s.substr(0, e);
    // swprintf always writes '.', so only the mantissa's point is swapped for the settings'
    // separator. Trailing zeros of the mantissa are kept.
    std::replace(mant.begin(), mant.end(), L'.', fs.DecimalSeparator);
    int exp = static_cast<int>(std::wcstol(s.c_str() + e + 1, nullptr, 10));
    wchar_t ebuf[16];
    // The exponent always gets a sign and at least three digits: 1234.5 at precision 3 gives
    // "1.23E+003".
    std::swprintf(ebuf, 16, L"E%c%03d", exp < 0 ? L'-' : L'+', std::abs(exp));
    return mant + ebuf;
}

}  // namespace

// ---- Format -------------------------------------------------------------------------------------------------------
namespace {

// One directive: "%" ["n:"] ["-"] [width | "*"] ["." (precision | "*")] type.
struct TFormatSpec {
    // Set by a "-" before the width: pad on the right instead of the left.
    bool Left = false;
    // -1 means no width was given; a negative width taken from "*" also pads nothing.
    int Width = -1;
    // -1 means no precision was given; a "." without digits gives 0.
    int Precision = -1;
    // The type letter is lowered when parsed, so "%D" and "%d" act alike.
    wchar_t Type = 0;  // lower case
};

// The arguments in the order the directives take them ("n:" goes on from the n-th). Any mismatch fails the whole
// format with one message.
class TFormatArgList {
  public:
    // Only the pointer and count are kept, so args must outlive the list. format is kept only to
    // quote it in the error message.
    TFormatArgList(std::wstring_view format, const TFormatArg* args, size_t count)
        : format_(format), args_(args), count_(count) {}

    [[noreturn]] void Fail() const {
        throw EConvertError(L"Format '" + std::wstring(format_) + L"' invalid or incompatible with argument");
    }
    // The position is not checked here; an index past the end fails at the next Take.
    void MoveTo(size_t index) { next_ = index; }
    // next_ advances on each Take. Arguments left over once the format ends are not checked.
    const TFormatArg& Take() {
        if (next_ >= count_)
            Fail();
        return args_[next_++];
    }
    // Used for "*" widths and precisions. UInt values are converted to long long and then narrowed
    // to int by ParseCount.
    long long TakeInt() {
        const TFormatArg& a = Take();
        if (a.kind == TFormatArg::Kind::Int)
            return a.i;
        if (a.kind == TFormatArg::Kind::UInt)
            return static_cast<long long>(a.u);
        // Fail is noreturn, so no value is needed after it.
        Fail();
    }

  private:
    std::wstring_view format_;
    const TFormatArg* args_;
    size_t count_;
    size_t next_ = 0;
};

// Where the run of decimal digits starting at i ends.
size_t DigitsEnd(std::wstring_view format, size_t i) {
    // iswdigit decides, so the run stops at the first non-digit or at the end of the format.
    while (i < format.size() && iswdigit(format[i]))
        ++i;
    return i;
}

std::wstring Slice(std::wstring_view format, size_t from, size_t to) {
    return std::wstring(format.substr(from, to - from));
}

// A width or precision at i: "*" takes it from the arguments, digits spell it, and `none` stands for neither.
int ParseCount(std::wstring_view format, size_t& i, TFormatArgList& args, int none) {
    // "*" consumes the next argument at this point, before the directive's value. So "%*d" takes
    // the width and then the number.
    if (i < format.size() && format[i] == L'*') {
        ++i;
        return static_cast<int>(args.TakeInt());
    }
    const size_t j = DigitsEnd(format, i);
    // When there are no digits, `none` is returned: -1 for a width, 0 for a precision. Thus "%.s"
    // prints nothing and "%.f" prints no decimals.
    const int count = j > i ? static_cast<int>(std::wcstol(Slice(format, i, j).c_str(), nullptr, 10)) : none;
    i = j;
    return count;
}

// The directive whose "%" stands before i; i is left on its type letter.
TFormatSpec ParseSpec(std::wstring_view format, size_t& i, TFormatArgList& args) {
    TFormatSpec spec;
    // Digits followed by ':' form an argument index; the same digits without ':' are left in place
    // to be read as the width.
    const size_t j = DigitsEnd(format, i);
    if (j < format.size() && format[j] == L':' && j > i) {
        // The index is 0-based. Later directives go on from it, so "%1:s %0:s" prints the two text
        // arguments swapped.
        args.MoveTo(static_cast<size_t>(std::wcstoul(Slice(format, i, j).c_str(), nullptr, 10)));
        i = j + 1;
    }
    if (i < format.size() && format[i] == L'-') {
        spec.Left = true;
        ++i;
    }
    // The order parsed is index, '-', width, '.', precision, type. A '-' after the width is taken
    // as the type and fails in FormatPiece.
    spec.Width = ParseCount(format, i, args, -1);
    if (i < format.size() && format[i] == L'.') {
        ++i;
        spec.Precision = ParseCount(format, i, args, 0);
    }
    // A format that ends inside a directive, such as "%5", fails the whole format.
    if (i >= format.size())
        args.Fail();
    // i stays on the type letter; the main loop's ++i moves past it.
    spec.Type = static_cast<wchar_t>(towlower(format[i]));
    return spec;
}

// "%d" and "%u": at least `precision` digits; "%u" shows a negative value as its 32-bit two's complement.
std::wstring DecimalPiece(const TFormatArg& a, wchar_t type, int precision, const TFormatArgList& args) {
    long long v = 0;
    if (a.kind == TFormatArg::Kind::Int)
        v = a.i;
    else if (a.kind == TFormatArg::Kind::UInt)
        v = static_cast<long long>(a.u);
    else
        args.Fail();
    // Only an Int can be negative. Subtracting from 0 as unsigned gives the magnitude even for
    // INT64_MIN, whose negation as long long would overflow.
    bool neg = a.kind == TFormatArg::Kind::Int && v < 0;
    unsigned long long mag = a.kind == TFormatArg::Kind::UInt ? a.u
                             : neg                            ? 0 - static_cast<unsigned long long>(v)
                                                              : static_cast<unsigned long long>(v);
    // "%u" of a negative Int prints its low 32 bits: -1 gives 4294967295. Values below INT32_MIN
    // are cut to 32 bits too.
    if (type == L'u' && neg) {
        mag = static_cast<std::uint32_t>(v);
        neg = false;
    }
    std::wstring digits = std::to_wstring(mag);
    // Precision pads zeros after the sign: "%.5d" of -42 gives "-00042".
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), L'0');
    return (neg ? L"-" : L"") + digits;
}

// "%x": upper-case digits, at least `precision` of them; a negative 32-bit value shows its two's complement.
std::wstring HexPiece(const TFormatArg& a, int precision, const TFormatArgList& args) {
    unsigned long long v = 0;
    // A negative Int within the 32-bit range shows as a 32-bit pattern (-1 gives "FFFFFFFF"); one
    // below INT32_MIN shows all 64 bits.
    if (a.kind == TFormatArg::Kind::Int)
        v = a.i < 0 && a.i >= INT32_MIN ? static_cast<std::uint32_t>(a.i) : static_cast<unsigned long long>(a.i);
    else if (a.kind == TFormatArg::Kind::UInt)
        v = a.u;
    else
        args.Fail();
    // The precision is a minimum digit count and never truncates: "%.4x" of 255 gives "00FF".
    return IntToHex(v, precision < 0 ? 0 : precision);
}

// "%s": the text, cut to `precision` characters when one is given.
std::wstring TextPiece(const TFormatArg& a, int precision, const TFormatArgList& args) {
    if (a.kind != TFormatArg::Kind::Text)
        args.Fail();
    std::wstring piece = a.text;
    // The precision cuts the text to that many code units: "%.3s" of "abcdef" gives "abc". The
    // text is never lengthened.
    if (precision >= 0 && static_cast<size_t>(precision) < piece.size())
        piece.resize(static_cast<size_t>(precision));
    return piece;
}

// "%g" general, "%e" scientific, "%f" and "%m" fixed, "%n" fixed with thousands.
std::wstring FloatPiece(const TFormatArg& a, wchar_t type, int precision, const TFormatArgList& args) {
    if (a.kind != TFormatArg::Kind::Float)
        args.Fail();
    // The global FormatSettings supply the separators here; FormatArgs has no settings parameter.
    const TFormatSettings& fs = FormatSettings;
    // For "%g", a precision of 0 or none means 15 significant digits, and more than 18 is capped.
    if (type == L'g')
        return GeneralFloat(a.f, precision <= 0 ? 15 : std::min(precision, 18), fs.DecimalSeparator);
    // For "%e", no precision means 15 digits; 0 is raised to 1 inside ScientificFloat.
    if (type == L'e')
        return ScientificFloat(a.f, precision < 0 ? 15 : precision, fs);
    // "%f" and "%m" are formatted identically here: fixed with 2 decimals by default. "%n" adds
    // the thousands separator.
    return FixedFloat(a.f, precision < 0 ? 2 : precision, type == L'n', fs);
}

// "%p": the address in hexadecimal, all of its digits.
std::wstring PointerPiece(const TFormatArg& a, const TFormatArgList& args) {
    if (a.kind != TFormatArg::Kind::Pointer)
        args.Fail();
    // Always every hex digit of a pointer: 16 on a 64-bit build, 8 on a 32-bit one.
    return IntToHex(reinterpret_cast<std::uintptr_t>(a.ptr), static_cast<int>(sizeof(void*) * 2));
}

// Dispatches on the lowered type letter; each piece function rejects an argument of the wrong kind
// through args.Fail.
std::wstring FormatPiece(const TFormatArg& a, const TFormatSpec& spec, const TFormatArgList& args) {
    switch (spec.Type) {
        case L'd':
        case L'u':
            return DecimalPiece(a, spec.Type, spec.Precision, args);
        case L'x':
            return HexPiece(a, spec.Precision, args);
        case L's':
            return TextPiece(a, spec.Precision, args);
        case L'f':
        case L'm':
        case L'n':
        case L'e':
        case L'g':
            return FloatPiece(a, spec.Type, spec.Precision, args);
        case L'p':
            return PointerPiece(a, args);
        // An unknown type letter fails the whole format; Fail is noreturn, so control never leaves
        // the switch without a return.
        default:
            args.Fail();
    }
}

// The piece padded with blanks to the directive's width, on its left unless the directive says "-".
void AppendPadded(std::wstring& out, std::wstring piece, const TFormatSpec& spec) {
    // Width counts code units. A piece longer than the width is kept whole: "%5d" of 42 gives "
    // 42", "%-5d" gives "42   ", and "%1d" of 42 gives "42".
    if (spec.Width > static_cast<int>(piece.size())) {
        const size_t pad = static_cast<size_t>(spec.Width) - piece.size();
        if (spec.Left)
            piece.append(pad, L' ');
        else
            piece.insert(0, pad, L' ');
    }
    out += piece;
}

}  // namespace

// Walks the format once, copying literal text and replacing each directive. Any error raises one
// EConvertError that names the format.
std::wstring FormatArgs(std::wstring_view format, const TFormatArg* args, size_t count) {
    TFormatArgList list(format, args, count);
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        // A lone '%' at the end of the format has no type and fails.
        if (++i >= format.size())
            list.Fail();
        // "%%" prints one '%' and consumes no argument.
        if (format[i] == L'%') {
            out += L'%';
            continue;
        }
        const TFormatSpec spec = ParseSpec(format, i, list);
        // The value is taken after ParseSpec, so any "*" arguments that ParseSpec consumed come
        // before it in the list.
        const TFormatArg& a = list.Take();
        AppendPadded(out, FormatPiece(a, spec, list), spec);
    }
    return out;
}

// ---- Integers -----------------------------------------------------------------------------------------------------
std::wstring IntToStr(long long value) {
    return std::to_wstring(value);
}

// The do-while emits at least one digit, so 0 gives "0". digits pads with zeros but never
// truncates: 255 with 4 gives "00FF".
std::wstring IntToHex(unsigned long long value, int digits) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring s;
    do {
        s.insert(s.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value);
    if (digits > static_cast<int>(s.size()))
        s.insert(0, static_cast<size_t>(digits) - s.size(), L'0');
    return s;
}

bool TryStrToInt(const std::wstring& s, int& value) {
    long long v;
    // Decimal text must fit the int range. Hexadecimal text may use all 32 bits and is read as a
    // bit pattern.
    if (!ParseInteger(s, INT32_MIN, INT32_MAX, 0xFFFFFFFFull, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::wstring& s) {
    int v;
    // The message quotes the rejected text through Format's "%s".
    if (!TryStrToInt(s, v))
        ConvertError(L"'%s' is not a valid integer value", s);
    return v;
}

// Any text TryStrToInt rejects, including an empty one, gives defaultValue.
int StrToIntDef(const std::wstring& s, int defaultValue) {
    int v;
    return TryStrToInt(s, v) ? v : defaultValue;
}

bool TryStrToInt64(const std::wstring& s, long long& value) {
    // The 64-bit bounds; hexadecimal may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" gives -1.
    return ParseInteger(s, INT64_MIN, INT64_MAX, UINT64_MAX, value);
}

long long StrToInt64(const std::wstring& s) {
    long long v;
    if (!TryStrToInt64(s, v))
        ConvertError(L"'%s' is not a valid integer value", s);
    return v;
}

long long StrToInt64Def(const std::wstring& s, long long defaultValue) {
    long long v;
    return TryStrToInt64(s, v) ? v : defaultValue;
}

// ---- Strings ------------------------------------------------------------------------------------------------------
std::wstring Trim(const std::wstring& s) {
    // Code units at or below space are removed from both ends; text that is all blanks gives an
    // empty string.
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::wstring TrimLeft(const std::wstring& s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.substr(b);
}

std::wstring TrimRight(const std::wstring& s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

// ASCII only: letters outside a to z keep their case.
std::wstring UpperCase(const std::wstring& s) {
    std::wstring r = s;
    for (auto& c : r)
        c = AsciiUpper(c);
    return r;
}

// The counterpart of UpperCase: only A to Z are lowered, by adding 32.
std::wstring LowerCase(const std::wstring& s) {
    std::wstring r = s;
    for (auto& c : r)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + 32);
    return r;
}

// Ordinal comparison by code unit, reduced to -1, 0 or 1.
int CompareStr(const std::wstring& a, const std::wstring& b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareText(const std::wstring& a, const std::wstring& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Both sides are upper-cased before comparing, so letters rank by their capital code. 'a'
        // becomes 'A' (0x41) and sorts before '_' (0x5F).
        wchar_t x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Texts of different lengths can never compare equal, so the length test returns early without
// scanning.
bool SameText(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(const std::wstring& a, const std::wstring& b) {
    return AnsiCompareText(a, b) == 0;
}

std::wstring StringReplaceAll(const std::wstring& s,
                              const std::wstring& from,
                              const std::wstring& to,
                              bool ignoreCase) {
    // An empty search text returns s unchanged; find would otherwise match at every position
    // without advancing.
    if (from.empty())
        return s;
    // With ignoreCase, matches are found in upper-cased copies but the text is copied from s, so
    // positions found in hay are applied directly to s.
    const std::wstring hay = ignoreCase ? AnsiUpperCase(s) : s;
    const std::wstring needle = ignoreCase ? AnsiUpperCase(from) : from;
    std::wstring out;
    size_t pos = 0;
    for (;;) {
        size_t f = hay.find(needle, pos);
        if (f == std::wstring::npos)
            break;
        out.append(s, pos, f - pos);
        out += to;
        // The search resumes after the replaced match, so matches do not overlap: replacing "aa"
        // in "aaa" gives "b" followed by the last "a".
        pos = f + from.size();
    }
    out.append(s, pos);
    return out;
}

// Each quote inside the text is doubled and the whole is wrapped in quotes: it's with quote '
// gives 'it''s'.
std::wstring QuotedStr(const std::wstring& s, wchar_t quote) {
    std::wstring r(1, quote);
    for (wchar_t c : s) {
        r += c;
        if (c == quote)
            r += c;
    }
    r += quote;
    return r;
}

// pos must sit on the opening quote. On return it has moved past the closing quote, so a caller
// can keep reading from there.
std::wstring ExtractQuotedStr(const std::wstring& s, size_t& pos, wchar_t quote) {
    std::wstring r;
    // When pos is not on a quote, nothing is read and pos is left unchanged.
    if (pos >= s.size() || s[pos] != quote)
        return r;
    ++pos;
    while (pos < s.size()) {
        if (s[pos] == quote) {
            // A doubled quote inside the text stands for one quote, which undoes QuotedStr.
            if (pos + 1 < s.size() && s[pos + 1] == quote) {
                r += quote;
                pos += 2;
                continue;
            }
            ++pos;
            return r;
        }
        r += s[pos++];
    }
    // No closing quote: everything after the opening quote is returned, and pos ends at the end of
    // s.
    return r;
}

// ---- File names ----------------------------------------------------------------------------------------------------
namespace {
// The last position holding any of the delimiters, or npos when none appears.
size_t LastDelimiter(const std::wstring& s, const wchar_t* delims) {
    size_t p = s.find_last_of(delims);
    return p;
}
}  // namespace

std::wstring ExtractFilePath(const std::wstring& fileName) {
    // ':' counts as a delimiter along with both slashes, so a drive prefix on its own such as
    // "C:file" gives the path "C:".
    size_t p = LastDelimiter(fileName, L"\\/:");
    return p == std::wstring::npos ? L"" : fileName.substr(0, p + 1);
}

// Returns the directory without its trailing separator unless that separator belongs to a root:
// "C:\dir\f" gives "C:\dir", "C:\f" gives "C:\", and "\f" gives "\".
std::wstring ExtractFileDir(const std::wstring& fileName) {
    size_t p = LastDelimiter(fileName, L"\\/:");
    if (p == std::wstring::npos)
        return L"";
    // Keep the separator of a root ("C:\", "\") so the result still names the root.
    if (p > 0 && (fileName[p] == L'\\' || fileName[p] == L'/') && fileName[p - 1] != L':' && fileName[p - 1] != L'\\' &&
        fileName[p - 1] != L'/')
        return fileName.substr(0, p);
    return fileName.substr(0, p + 1);
}

// With no delimiter the whole text is the name.
std::wstring ExtractFileName(const std::wstring& fileName) {
    size_t p = LastDelimiter(fileName, L"\\/:");
    return p == std::wstring::npos ? fileName : fileName.substr(p + 1);
}

std::wstring ExtractFileExt(const std::wstring& fileName) {
    // The dot is searched together with the separators, so a dot in a directory name is not taken:
    // "C:\a.b\c" has no extension.
    size_t p = LastDelimiter(fileName, L".\\/:");
    // The extension includes its dot: "f.txt" gives ".txt", and "f." gives ".".
    if (p == std::wstring::npos || fileName[p] != L'.')
        return L"";
    return fileName.substr(p);
}

// ext replaces everything from the last dot and is expected to carry its own dot. Without an
// extension it is simply appended: "a\b" with ".txt" gives "a\b.txt".
std::wstring ChangeFileExt(const std::wstring& fileName, const std::wstring& ext) {
    size_t p = LastDelimiter(fileName, L".\\/:");
    if (p == std::wstring::npos || fileName[p] != L'.')
        return fileName + ext;
    return fileName.substr(0, p) + ext;
}

// A trailing backslash is added unless the path already ends in either slash; an empty path
// becomes "\".
std::wstring IncludeTrailingPathDelimiter(const std::wstring& path) {
    if (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        return path;
    return path + L"\\";
}

// Only one trailing slash is removed.
std::wstring ExcludeTrailingPathDelimiter(const std::wstring& path) {
    std::wstring r = path;
    if (!r.empty() && (r.back() == L'\\' || r.back() == L'/'))
        r.pop_back();
    return r;
}

// ---- Format settings -----------------------------------------------------------------------------------------------
TFormatSettings TFormatSettings::Invariant() {
    // English names indexed from January and from Sunday, matching the 0 = Sunday index the date
    // formatter uses for day names. All other fields keep the defaults of a default-constructed
    // TFormatSettings.
    static const wchar_t* kShortMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                            L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    static const wchar_t* kLongMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                           L"July",    L"August",   L"September", L"October", L"November", L"December"};
    static const wchar_t* kShortDays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    static const wchar_t* kLongDays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                         L"Thursday", L"Friday", L"Saturday"};
    TFormatSettings fs;
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = kShortMonths[i];
        fs.LongMonthNames[i] = kLongMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        fs.ShortDayNames[i] = kShortDays[i];
        fs.LongDayNames[i] = kLongDays[i];
    }
    return fs;
}

// ---- Floats --------------------------------------------------------------------------------------------------------
std::wstring FloatToStr(double value, const TFormatSettings& fs) {
    // General form with 15 significant digits and only the decimal separator taken from fs.
    return GeneralFloat(value, 15, fs.DecimalSeparator);
}

std::wstring FloatToStr(double value) {
    return FloatToStr(value, FormatSettings);
}

// digits is the count of decimals after the point, clamped to 0..18 by FixedFloat.
std::wstring FloatToStrF(double value, int digits, bool thousands, const TFormatSettings& fs) {
    return FixedFloat(value, digits, thousands, fs);
}

std::wstring FloatToStrF(double value, int digits, bool thousands) {
    return FixedFloat(value, digits, thousands, FormatSettings);
}

bool TryStrToFloat(const std::wstring& s, double& value, const TFormatSettings& fs) {
    // Blanks around the number are allowed; an empty or all-blank text is not a number.
    std::wstring t = Trim(s);
    if (t.empty())
        return false;
    // Rewrite to the C locale's form and check the whole text is one number.
    std::wstring c;
    size_t i = 0;
    if (t[i] == L'+' || t[i] == L'-')
        c += t[i++];
    bool digits = false, point = false;
    // Reads digits with at most one decimal separator, which is written as '.' in c. With ',' as
    // separator, "1,5" becomes "1.5", while "1.5" stops at '.' and is rejected below. Thousands
    // separators are not accepted.
    for (; i < t.size(); ++i) {
        wchar_t ch = t[i];
        if (ch >= L'0' && ch <= L'9') {
            digits = true;
            c += ch;
        } else if (ch == fs.DecimalSeparator && !point) {
            point = true;
            c += L'.';
        } else {
            break;
        }
    }
    // There must be at least one digit somewhere, so "." and "-" are rejected while ".5" and "5."
    // are accepted.
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        c += L'e';
        ++i;
        if (i < t.size() && (t[i] == L'+' || t[i] == L'-'))
            c += t[i++];
        bool expDigits = false;
        for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i) {
            c += t[i];
            expDigits = true;
        }
        // An 'e' must be followed by digits: "1e" and "1e+" are rejected.
        if (!expDigits)
            return false;
    }
    // Any character left over, such as a second separator or a letter, rejects the whole text.
    if (i != t.size())
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    double v = std::wcstod(c.c_str(), &end);
    // Values too large for a double come back as infinity and are rejected: "1e999" is not
    // accepted.
    if (end == nullptr || *end != 0 || std::isinf(v) || std::isnan(v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const std::wstring& s, double& value) {
    return TryStrToFloat(s, value, FormatSettings);
}

double StrToFloat(const std::wstring& s, const TFormatSettings& fs) {
    double v;
    if (!TryStrToFloat(s, v, fs))
        ConvertError(L"'%s' is not a valid floating point value", s);
    return v;
}

double StrToFloat(const std::wstring& s) {
    return StrToFloat(s, FormatSettings);
}

// Uses the global FormatSettings; any rejected text gives defaultValue.
double StrToFloatDef(const std::wstring& s, double defaultValue) {
    double v;
    return TryStrToFloat(s, v) ? v : defaultValue;
}

// ---- Date maths ----------------------------------------------------------------------------------------------------
namespace {
// Day 0 of TDateTime is 1899-12-30; this offset converts between the two day counts in
// TryEncodeDate and DecodeDate.
constexpr int kDaysTo1899 = 693594;  // days from 0001-01-01 to 1899-12-30
// Row 1 is for leap years; rows are chosen with IsLeapYear(year) ? 1 : 0.
constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day number and milliseconds of the day, the fraction always counted forward from midnight.
void SplitDateTime(TDateTime dt, long long& day, long long& msec) {
    // trunc rounds toward zero and the fraction is taken as an absolute value, so -1.25 gives day
    // -1 and 6 hours (a quarter of a day).
    double whole = std::trunc(dt);
    double frac = std::fabs(dt - whole);
    long long ms = std::llround(frac * MSecsPerDay);
    long long d = static_cast<long long>(whole);
    // A fraction within half a millisecond of a whole day rounds up to 86400000; that moves to
    // midnight of the next day, away from day 0 for negative dates.
    if (ms >= static_cast<long long>(MSecsPerDay)) {  // rounding up to the next midnight
        ms = 0;
        d += dt < 0 ? -1 : 1;
    }
    day = d;
    msec = ms;
}
}  // namespace

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Returns 0 for a month outside 1..12, so TryEncodeDate's day check rejects it.
int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12)
        return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    // Every field is range-checked first, including the day against its month, so month 2 day 30
    // is rejected.
    if (year < MinYear || year > MaxYear || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    const int* days = kMonthDays[IsLeapYear(year) ? 1 : 0];
    long long d = day;
    for (int m = 0; m < month - 1; ++m)
        d += days[m];
    long long y = year - 1;
    // Days before the year, counting Gregorian leap days, then shifted to the 1899-12-30 base. For
    // year 1899, month 12, day 30: 364 days in the year plus 1898*365 + 474 - 18 + 4 = 693230
    // gives 693594, then 0 after the shift.
    d += y * 365 + y / 4 - y / 100 + y / 400 - kDaysTo1899;
    date = static_cast<double>(d);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(L"Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    // The time is a fraction of a day: 12:00:00.000 gives 0.5.
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(L"Invalid argument to time encode");
    return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    // The time is always counted forward from midnight, so for a date before day 0 it is
    // subtracted: day -1 at 06:00 gives -1.25, which SplitDateTime reads back as the same day and
    // hour.
    return d >= 0 ? d + t : d - t;
}

// The time part is ignored; out-of-range days set year, month and day to 0, which AppendMonth
// checks before looking up names.
void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    long long d, ms;
    SplitDateTime(date, d, ms);
    long long t = d + kDaysTo1899 - 1;  // days since 0001-01-01, 0-based
    if (t < 0 || t > 3652058) {         // outside 0001-01-01 .. 9999-12-31
        year = month = day = 0;
        return;
    }
    long long y = 1;
    // 146097, 36524, 1461 and 365 are the days in 400, 100, 4 and 1 Gregorian years. t is split
    // into whole periods from largest to smallest.
    long long n400 = t / 146097;
    t %= 146097;
    long long n100 = t / 36524;
    t %= 36524;
    // n100 reaches 4 only on the last day of a 400-year cycle, whose leap day makes its fourth
    // century one day longer; it is folded back into the third century.
    if (n100 == 4) {
        n100 = 3;
        t += 36524;
    }
    long long n4 = t / 1461;
    t %= 1461;
    long long n1 = t / 365;
    t %= 365;
    // Likewise n1 is 4 only on the last day of a leap year; the day stays in the fourth year.
    if (n1 == 4) {
        n1 = 3;
        t += 365;
    }
    // For day 0, t is 693593, which splits into 4, 2, 24 and 2, giving year 1899 with 363 days
    // left over. The month walk below turns that into month 12, day 30.
    y += n400 * 400 + n100 * 100 + n4 * 4 + n1;
    year = static_cast<int>(y);
    const int* days = kMonthDays[IsLeapYear(year) ? 1 : 0];
    int m = 0;
    // Full months are subtracted until the remaining days fall inside one month; t ends 0-based
    // within that month.
    while (t >= days[m]) {
        t -= days[m];
        ++m;
    }
    month = m + 1;
    day = static_cast<int>(t) + 1;
}

// The date part is ignored; the milliseconds come from SplitDateTime, so a negative TDateTime
// still gives the time forward from midnight.
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
    long long d, ms;
    SplitDateTime(time, d, ms);
    hour = static_cast<int>(ms / 3600000);
    ms %= 3600000;
    min = static_cast<int>(ms / 60000);
    ms %= 60000;
    sec = static_cast<int>(ms / 1000);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
    long long d, ms;
    SplitDateTime(date, d, ms);
    // 1899-12-30 was a Saturday (7).
    long long r = ((d + 6) % 7 + 7) % 7;  // 0 = Sunday
    return static_cast<int>(r) + 1;
}

// The day from SplitDateTime, which can be one past the stored whole number when the time rounds
// up to midnight.
TDateTime DateOf(TDateTime dt) {
    long long d, ms;
    SplitDateTime(dt, d, ms);
    return static_cast<double>(d);
}

TDateTime TimeOf(TDateTime dt) {
    long long d, ms;
    SplitDateTime(dt, d, ms);
    // Always in [0, 1), even for negative dates, because the fraction is taken as an absolute
    // value.
    return static_cast<double>(ms) / MSecsPerDay;
}

// ---- Date formatting -----------------------------------------------------------------------------------------------
namespace {

// At least two digits; wider numbers are not cut, so 5 gives "05" and 123 gives "123".
std::wstring Pad2(int v) {
    wchar_t b[16];
    std::swprintf(b, 16, L"%02d", v);
    return b;
}

// word must be ASCII; running off the end of s is a mismatch.
bool StartsWithAsciiNoCase(const std::wstring& s, size_t pos, const wchar_t* word) {
    for (size_t k = 0; word[k]; ++k)
        if (pos + k >= s.size() || AsciiUpper(s[pos + k]) != AsciiUpper(word[k]))
            return false;
    return true;
}

// Whether an am/pm specifier appears anywhere after pos (outside quotes): then hours are 12-hour.
bool HasAmPmAfter(const std::wstring& f, size_t pos) {
    // Scans only forward from pos, skipping quoted text; an am/pm directive placed before the hour
    // does not make the hour 12-hour.
    wchar_t quote = 0;
    for (size_t i = pos; i < f.size(); ++i) {
        wchar_t c = f[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == L'"' || c == L'\'') {
            quote = c;
            continue;
        }
        if (StartsWithAsciiNoCase(f, i, L"am/pm") || StartsWithAsciiNoCase(f, i, L"a/p") ||
            StartsWithAsciiNoCase(f, i, L"ampm"))
            return true;
    }
    return false;
}

// Fills date/time formats with one moment, each directive appending its part.
class TDateFormatter {
  public:
    // The moment is decoded once; every directive then reads these fields. out and fs are held by
    // reference, so both must outlive the formatter.
    TDateFormatter(std::wstring& out, TDateTime dt, const TFormatSettings& fs) : out_(out), fs_(fs) {
        DecodeDateTime(dt, year_, month_, day_, hour_, minute_, sec_, msec_);
        // DayOfWeek counts from 1 = Sunday; the name arrays are indexed from 0.
        dow_ = DayOfWeek(dt) - 1;
    }

    // depth counts the formats that named this one ("ddddd", "c", "t", ...).
    void Append(const std::wstring& f, int depth) {
        // Each named format raises depth by one; formats nested three deep are dropped, which
        // stops a ShortDateFormat that contains "ddddd" from recursing without end.
        if (depth > 2)
            return;  // nested formats that name themselves must not loop
        // Set only by letter runs and "c". Literals, separators, quotes and am/pm do not reset it,
        // so in "hh:mm" the "mm" still follows the hour and prints minutes.
        bool lastWasHour = false;
        size_t i = 0;
        while (i < f.size()) {
            const wchar_t c = f[i];
            const wchar_t u = AsciiUpper(c);
            // Text in single or double quotes is copied as it stands, without reading directives
            // inside it.
            if (c == L'"' || c == L'\'') {
                i = AppendQuoted(f, i);
                continue;
            }
            switch (u) {
                case L'Y':
                case L'M':
                case L'D':
                case L'H':
                case L'N':
                case L'S':
                case L'Z':
                case L'T': {
                    // A whole run of one letter is one directive: "yyyy" is a single four-digit
                    // year, and "mmmm" a long month name.
                    const size_t n = RunLength(f, i, u);
                    i += n;
                    AppendRun(u, n, f, i, lastWasHour, depth);
                    lastWasHour = u == L'H';
                    break;
                }
                // "c" is the short date and, when not midnight, the long time; it clears
                // lastWasHour so that a following "m" is a month.
                case L'C':
                    ++i;
                    AppendDateAndTime(depth);
                    lastWasHour = false;
                    break;
                // The am/pm forms; they consume as many letters as they match, and a lone 'a' is
                // copied.
                case L'A':
                    i += AppendAmPm(f, i);
                    break;
                // '/' and ':' print the settings' date and time separators rather than themselves.
                case L'/':
                    AppendSeparator(fs_.DateSeparator);
                    ++i;
                    break;
                case L':':
                    AppendSeparator(fs_.TimeSeparator);
                    ++i;
                    break;
                // Any other character, including spaces and punctuation, is copied to the output.
                default:
                    out_ += c;
                    ++i;
                    break;
            }
        }
    }

  private:
    // How many letters from i on are `upper` in either case.
    static size_t RunLength(const std::wstring& f, size_t i, wchar_t upper) {
        size_t n = 0;
        while (i + n < f.size() && AsciiUpper(f[i + n]) == upper)
            ++n;
        return n;
    }

    // The quoted text from the quote at i to its closing one (or the end); where the format goes on.
    size_t AppendQuoted(const std::wstring& f, size_t i) {
        // The closing quote must be the same character as the opening one; without one, the rest
        // of the format is literal.
        size_t close = f.find(f[i], i + 1);
        if (close == std::wstring::npos)
            close = f.size();
        out_.append(f, i + 1, close - i - 1);
        // May return one past the end when the quote is unterminated; Append's loop then stops.
        return close + 1;
    }

    // A run of n letters of one directive, ending at `end` in f; afterHour when an hour precedes it (then "m" and
    // "mm" are minutes).
    void AppendRun(wchar_t letter, size_t n, const std::wstring& f, size_t end, bool afterHour, int depth) {
        switch (letter) {
            case L'Y':
                AppendYear(n);
                break;
            case L'M':
                AppendMonth(n, afterHour);
                break;
            case L'D':
                AppendDay(n, depth);
                break;
            case L'H':
                // 12-hour form is chosen by looking ahead from the end of the hour run for an
                // am/pm directive.
                AppendHour(n, HasAmPmAfter(f, end));
                break;
            case L'N':
                AppendNumber(minute_, n);
                break;
            case L'S':
                AppendNumber(sec_, n);
                break;
            case L'Z':
                AppendMilliseconds(n);
                break;
            default:  // 'T'
                // "t" prints the short time format and "tt" or longer the long time format.
                Append(n == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
                break;
        }
    }

    // One letter: without a leading zero; two or more: two digits.
    void AppendNumber(int value, size_t n) { out_ += n == 1 ? std::to_wstring(value) : Pad2(value); }

    void AppendYear(size_t n) {
        // "y" and "yy" give the last two digits (year 7 gives "07"); three or more letters give at
        // least four digits.
        if (n <= 2) {
            out_ += Pad2(year_ % 100);
            return;
        }
        wchar_t b[16];
        std::swprintf(b, 16, L"%04d", year_);
        out_ += b;
    }

    void AppendHour(size_t n, bool twelveHour) {
        int h = hour_;
        // 12-hour clock: hour 0 shows as 12 and hour 13 as 1.
        if (twelveHour) {
            h = hour_ % 12;
            if (h == 0)
                h = 12;
        }
        AppendNumber(h, n);
    }

    void AppendMonth(size_t n, bool afterHour) {
        // "m" and "mm" right after an hour are minutes. Three letters give the short month name
        // and four or more the long one, skipped when the month is 0.
        if (n <= 2)
            AppendNumber(afterHour ? minute_ : month_, n);
        else if (month_ >= 1)
            out_ += n == 3 ? fs_.ShortMonthNames[month_ - 1] : fs_.LongMonthNames[month_ - 1];
    }

    // "d", "dd", day names, then "ddddd" the short and "dddddd" the long date format.
    void AppendDay(size_t n, int depth) {
        // One or two letters print the day number, three the short day name, four the long day
        // name, five the short date format, and six or more the long date format.
        if (n <= 2)
            AppendNumber(day_, n);
        else if (n == 3)
            out_ += fs_.ShortDayNames[dow_];
        else if (n == 4)
            out_ += fs_.LongDayNames[dow_];
        else
            Append(n == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth + 1);
    }

    // "z" prints the milliseconds without padding; "zz" and longer pad to three digits, so 5 gives
    // "005".
    void AppendMilliseconds(size_t n) {
        if (n == 1) {
            out_ += std::to_wstring(msec_);
            return;
        }
        wchar_t b[16];
        std::swprintf(b, 16, L"%03d", msec_);
        out_ += b;
    }

    // "c": the short date, and the long time unless it is midnight.
    void AppendDateAndTime(int depth) {
        Append(fs_.ShortDateFormat, depth + 1);
        // Midnight is tested on the decoded fields, so a time that rounded to midnight also omits
        // the time.
        if (hour_ != 0 || minute_ != 0 || sec_ != 0 || msec_ != 0) {
            out_ += L' ';
            Append(fs_.LongTimeFormat, depth + 1);
        }
    }

    // "am/pm" and "a/p" as the format spells them, "ampm" the settings' texts, another "a" itself; how many
    // letters it took.
    size_t AppendAmPm(const std::wstring& f, size_t i) {
        if (StartsWithAsciiNoCase(f, i, L"am/pm")) {
            // The format's own spelling and case are copied: "AM/PM" gives "AM" or "PM", and
            // "am/pm" gives "am" or "pm".
            out_ += hour_ < 12 ? f.substr(i, 2) : f.substr(i + 3, 2);
            return 5;
        }
        if (StartsWithAsciiNoCase(f, i, L"a/p")) {
            out_ += hour_ < 12 ? f[i] : f[i + 2];
            return 3;
        }
        // "ampm" prints the settings' texts, which can be empty.
        if (StartsWithAsciiNoCase(f, i, L"ampm")) {
            out_ += hour_ < 12 ? fs_.TimeAMString : fs_.TimePMString;
            return 4;
        }
        out_ += f[i];
        return 1;
    }

    // A zero separator prints nothing, so "dd/mm" then runs the numbers together.
    void AppendSeparator(wchar_t separator) {
        if (separator)
            out_ += separator;
    }

    // The caller's string, appended to in place.
    std::wstring& out_;
    const TFormatSettings& fs_;
    int year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, sec_ = 0, msec_ = 0;
    // Index into the day-name arrays, taken from DayOfWeek minus one.
    int dow_ = 0;  // 0 = Sunday
};

}  // namespace

std::wstring FormatDateTime(const std::wstring& format, TDateTime dt, const TFormatSettings& fs) {
    std::wstring out;
    // An empty format means "c": the short date plus the long time when not midnight.
    TDateFormatter(out, dt, fs).Append(format.empty() ? std::wstring(L"c") : format, 0);
    return out;
}

std::wstring FormatDateTime(const std::wstring& format, TDateTime dt) {
    return FormatDateTime(format, dt, FormatSettings);
}

// "ddddd" stands for the settings' short date format.
std::wstring DateToStr(TDateTime date, const TFormatSettings& fs) {
    return FormatDateTime(L"ddddd", date, fs);
}
std::wstring DateToStr(TDateTime date) {
    return DateToStr(date, FormatSettings);
}
// "tt" stands for the settings' long time format.
std::wstring TimeToStr(TDateTime time, const TFormatSettings& fs) {
    return FormatDateTime(L"tt", time, fs);
}
std::wstring TimeToStr(TDateTime time) {
    return TimeToStr(time, FormatSettings);
}
// "c" gives the short date, followed by the long time unless the time is midnight.
std::wstring DateTimeToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime(L"c", dt, fs);
}
std::wstring DateTimeToStr(TDateTime dt) {
    return DateTimeToStr(dt, FormatSettings);
}

// ---- Date parsing --------------------------------------------------------------------------------------------------
namespace {

struct Scanner {
    // Held by reference; the text must outlive the scanner.
    const std::wstring& s;
    size_t pos = 0;
    // Only spaces are skipped, not tabs.
    void SkipBlanks() {
        while (pos < s.size() && s[pos] == L' ')
            ++pos;
    }
    bool Number(int& value, int& digits) {
        SkipBlanks();
        size_t start = pos;
        long long v = 0;
        // Reads at most 9 digits so the value fits in an int. A tenth digit rejects the number
        // rather than splitting it.
        while (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9' && pos - start < 9) {
            v = v * 10 + (s[pos] - L'0');
            ++pos;
        }
        digits = static_cast<int>(pos - start);
        // digits is reported so the date parser can tell a two-digit year from a longer one.
        if (digits == 0 || (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9'))
            return false;
        value = static_cast<int>(v);
        return true;
    }
    // Blanks are skipped before the character, so "1 / 2" reads the same as "1/2".
    bool Char(wchar_t c) {
        SkipBlanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Trailing spaces are allowed; anything else left unread makes the text invalid.
    bool AtEnd() {
        SkipBlanks();
        return pos >= s.size();
    }
};

enum class DateOrder { MDY, DMY, YMD };

// The first D, M or Y letter anywhere in the short date format decides the order: "yyyy/mm/dd"
// gives YMD. With none of them, the order is month first.
DateOrder OrderOf(const std::wstring& shortDateFormat) {
    for (wchar_t c : shortDateFormat) {
        wchar_t u = AsciiUpper(c);
        if (u == L'D')
            return DateOrder::DMY;
        if (u == L'M')
            return DateOrder::MDY;
        if (u == L'Y')
            return DateOrder::YMD;
    }
    return DateOrder::MDY;
}

int CurrentYear() {
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// Reads two or three numbers joined by the settings' date separator, then orders them by the short
// date format.
bool ScanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& date) {
    int n[3], digits[3];
    int count = 0;
    if (!sc.Number(n[0], digits[0]))
        return false;
    count = 1;
    while (count < 3) {
        size_t save = sc.pos;
        // Without the date separator the date ends here and the scanner stays before that
        // character, so a following time can be read.
        if (!sc.Char(fs.DateSeparator))
            break;
        // A separator not followed by a number makes the whole date invalid.
        if (!sc.Number(n[count], digits[count])) {
            sc.pos = save;
            return false;
        }
        ++count;
    }
    // A single number is not a date.
    if (count < 2)
        return false;
    DateOrder order = OrderOf(fs.ShortDateFormat);
    int y, m, d;
    int yearDigits = 0;
    bool yearGiven = count == 3;
    // Two numbers take the current year. Only day-first formats put the day first; YMD formats
    // read month then day.
    if (count == 2) {
        y = CurrentYear();
        if (order == DateOrder::DMY) {
            d = n[0];
            m = n[1];
        } else {
            m = n[0];
            d = n[1];
        }
    } else {
        switch (order) {
            case DateOrder::MDY:
                m = n[0], d = n[1], y = n[2], yearDigits = digits[2];
                break;
            case DateOrder::DMY:
                d = n[0], m = n[1], y = n[2], yearDigits = digits[2];
                break;
            default:
                y = n[0], m = n[1], d = n[2], yearDigits = digits[0];
                break;
        }
    }
    // Only a year given with at most two digits is windowed; "0099" is taken as year 99.
    if (yearGiven && yearDigits <= 2) {
        // Two-digit years fall in the century window of 50 years around the current year.
        int current = CurrentYear();
        // The window spans 50 years on each side of the current year. With a current year of 2030,
        // "29" gives 2029 and "85" gives 2085, which is at or past 2080 and becomes 1985.
        int century = current - current % 100;
        y += century;
        if (y < current - 50)
            y += 100;
        else if (y >= current + 50)
            y -= 100;
    }
    // Range checks happen here: month 13 or day 31 of a 30-day month make the date invalid.
    return TryEncodeDate(y, m, d, date);
}

bool ScanAmPm(Scanner& sc, const TFormatSettings& fs, int& ampm) {
    sc.SkipBlanks();
    // Matches a prefix at the scanner's position case-insensitively and moves past it; an empty
    // settings text never matches.
    auto match = [&](const std::wstring& word) {
        if (word.empty() || !StartsWithAsciiNoCase(sc.s, sc.pos, word.c_str()))
            return false;
        sc.pos += word.size();
        return true;
    };
    // The settings' text is tried before "AM" and "A", so a longer word is consumed whole when it
    // matches.
    if (match(fs.TimeAMString) || match(L"AM") || match(L"A")) {
        ampm = 0;
        return true;
    }
    if (match(fs.TimePMString) || match(L"PM") || match(L"P")) {
        ampm = 1;
        return true;
    }
    return false;
}

bool ScanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& time) {
    int ampm = -1;
    // An am/pm marker may come before the hour. Its result is ignored; when nothing matched, ampm
    // stays -1.
    ScanAmPm(sc, fs, ampm);
    int h, m = 0, s = 0, ms = 0, digits;
    if (!sc.Number(h, digits))
        return false;
    // Minutes, seconds and milliseconds are optional but must come in order, each after its
    // separator. The milliseconds are read as a whole number after the decimal separator.
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(m, digits))
            return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(s, digits))
                return false;
            if (sc.Char(fs.DecimalSeparator)) {
                if (!sc.Number(ms, digits))
                    return false;
            }
        }
    }
    // A marker after the time is tried only when none came before it.
    if (ampm < 0)
        ScanAmPm(sc, fs, ampm);
    // With a marker, hours above 12 are rejected. 12 AM becomes 0, 12 PM stays 12, and 1 PM
    // becomes 13.
    if (ampm >= 0) {
        if (h < 0 || h > 12)
            return false;
        if (h == 12)
            h = 0;
        if (ampm == 1)
            h += 12;
    }
    // Ranges are checked here, so "24" or minute 60 make the time invalid.
    return TryEncodeTime(h, m, s, ms, time);
}

// The whole of s read by one scanner; value is left alone unless it is.
bool ScanWhole(const std::wstring& s,
               const TFormatSettings& fs,
               TDateTime& value,
               bool (*scan)(Scanner&, const TFormatSettings&, TDateTime&)) {
    Scanner sc{s};
    TDateTime v;
    // The scanner must both succeed and reach the end, apart from trailing spaces.
    if (!scan(sc, fs, v) || !sc.AtEnd())
        return false;
    // value is written only on success, so on failure the caller's variable keeps its old value.
    value = v;
    return true;
}

// StrToDate and its kin: the TryStrTo function's value, or EConvertError with pattern.
TDateTime ConvertOrRaise(const std::wstring& s,
                         const TFormatSettings& fs,
                         bool (*tryConvert)(const std::wstring&, TDateTime&, const TFormatSettings&),
                         const wchar_t* pattern) {
    // Shared by StrToDate, StrToTime and StrToDateTime; pattern receives the rejected text as its
    // "%s".
    TDateTime v;
    if (!tryConvert(s, v, fs))
        ConvertError(pattern, s);
    return v;
}

}  // namespace

// The whole text must be one date, with no time after it.
bool TryStrToDate(const std::wstring& s, TDateTime& value, const TFormatSettings& fs) {
    return ScanWhole(s, fs, value, ScanDate);
}
bool TryStrToDate(const std::wstring& s, TDateTime& value) {
    return TryStrToDate(s, value, FormatSettings);
}
// Raises EConvertError naming the text when TryStrToDate rejects it.
TDateTime StrToDate(const std::wstring& s, const TFormatSettings& fs) {
    return ConvertOrRaise(s, fs, TryStrToDate, L"'%s' is not a valid date");
}
TDateTime StrToDate(const std::wstring& s) {
    return StrToDate(s, FormatSettings);
}

// The whole text must be one time, with an optional am/pm marker before or after it.
bool TryStrToTime(const std::wstring& s, TDateTime& value, const TFormatSettings& fs) {
    return ScanWhole(s, fs, value, ScanTime);
}
bool TryStrToTime(const std::wstring& s, TDateTime& value) {
    return TryStrToTime(s, value, FormatSettings);
}
TDateTime StrToTime(const std::wstring& s, const TFormatSettings& fs) {
    return ConvertOrRaise(s, fs, TryStrToTime, L"'%s' is not a valid time");
}
TDateTime StrToTime(const std::wstring& s) {
    return StrToTime(s, FormatSettings);
}

// A date alone, a date followed by a time, or a time alone; value is set only on success.
bool TryStrToDateTime(const std::wstring& s, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc{s};
    TDateTime d = 0, t = 0;
    size_t start = sc.pos;
    // The date is tried first. When it is read but the following time is invalid, the text is
    // rejected without trying a time alone.
    if (ScanDate(sc, fs, d)) {
        if (sc.AtEnd()) {
            value = d;
            return true;
        }
        if (!ScanTime(sc, fs, t) || !sc.AtEnd())
            return false;
        // Combined like EncodeDateTime: the time is subtracted from a date before day 0.
        value = d >= 0 ? d + t : d - t;
        return true;
    }
    // The date failed, so scanning restarts at the beginning for a time alone. "12:30" is rejected
    // as a date when ':' is not the date separator and is then read as a time.
    sc.pos = start;
    if (ScanTime(sc, fs, t) && sc.AtEnd()) {
        value = t;
        return true;
    }
    return false;
}
TDateTime StrToDateTime(const std::wstring& s, const TFormatSettings& fs) {
    return ConvertOrRaise(s, fs, TryStrToDateTime, L"'%s' is not a valid date and time");
}
TDateTime StrToDateTime(const std::wstring& s) {
    return StrToDateTime(s, FormatSettings);
}
