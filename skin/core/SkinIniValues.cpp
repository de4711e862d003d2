// Skin ini value syntax (see SkinIniValues.h).
#include "skin/core/SkinIniValues.h"

#include <iterator>

#include "classlib/SysUtils.h"

namespace {

// Word tables: the index is the enumeration value.
const wchar_t* const kAlignmentWords[] = {L"taleftjustify", L"tarightjustify", L"tacenter"};
// The index is the enumeration value: bsstFull 0, bsstHorz 1, bsstVert 2.
const wchar_t* const kStretchWords[] = {L"stfull", L"sthorz", L"stvert"};
const wchar_t* const kMorphWords[] = {L"mkdefault",   L"mkgradient",   L"mkleftgradient", L"mkrightgradient",
                                      L"mkleftslide", L"mkrightslide", L"mkpush"};
const wchar_t* const kInActiveWords[] = {L"iebrightness", L"iedarkness",  L"iegrayscale",
                                         L"ienoise",      L"iesplitblur", L"ieinvert"};
// Seven words; StdCommandFromText searches only the first six.
const wchar_t* const kCommandWords[] = {L"cmclose",   L"cmmaximize", L"cmminimize",      L"cmsysmenu",
                                        L"cmdefault", L"cmrollup",   L"cmminimizetotray"};

// Position of text among the first count words, exact comparison; -1 when absent.
template <size_t N>
int FindWord(const wchar_t* const (&words)[N], const std::wstring& text, size_t count = N) {
    // Exact and case-sensitive, so "StFull" or " stfull" is not found. The bound by N guards a
    // count larger than the table.
    for (size_t i = 0; i < count && i < N; ++i)
        if (text == words[i])
            return static_cast<int>(i);
    return -1;
}

template <size_t N>
const wchar_t* WordAt(const wchar_t* const (&words)[N], unsigned index, const wchar_t* fallback) {
    // The index is unsigned, so a negative enumeration value turns into a large number and takes
    // the fallback.
    return index < N ? words[index] : fallback;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// One rectangle or point field: its digits only, converted as StrToInt would (which raises for an empty field).
int FieldValue(const std::wstring& field) {
    // Every non-digit is dropped, signs and spaces included: " -5" gives 5 and "1a2" gives 12. A
    // field with no digits gives an empty string, which StrToInt rejects.
    std::wstring digits;
    for (wchar_t c : field)
        if (c >= L'0' && c <= L'9')
            digits += c;
    return StrToInt(digits);
}

// The first count comma-separated fields of text; a missing field reads as empty (and so raises).
void ParseFields(const std::wstring& text, int* out, int count) {
    // pos past the end marks that the text has run out. For "1,2" read as a rectangle: field 0 is
    // "1" and pos becomes 2; field 1 is "2" with no comma, and pos becomes 4, past the size of 3;
    // field 2 then converts "" and raises. "1,2,3" read as a point gives {1,2}, and the rest is
    // ignored.
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (pos > text.size()) {
            out[i] = FieldValue(L"");
            continue;
        }
        size_t comma = text.find(L',', pos);
        size_t end = comma == std::wstring::npos ? text.size() : comma;
        out[i] = FieldValue(text.substr(pos, end - pos));
        // size()+1, not size(), so that "1," still yields a second, empty field (which raises)
        // instead of ending the text.
        pos = comma == std::wstring::npos ? text.size() + 1 : comma + 1;
    }
}

}  // namespace

// Hex needs at least one digit after "0x"; a bare "0x" falls to the decimal branch and fails at
// the 'x'. Values up to 0xFFFFFFFF keep their bits, so "0xFFFFFFFF" gives -1 and "0x100000000" is
// refused.
bool TryParseSkinInteger(const std::wstring& text, int& value) {
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        unsigned long long v = 0;
        for (size_t i = 2; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<unsigned>(d);
            // Checked at each digit, so v never wraps.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        value = static_cast<int>(static_cast<std::uint32_t>(v));
        return true;
    }
    // An optional sign and then only digits. An empty text, a lone "-" and any space fail
    // (ReadSkinInteger trims first).
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
        // Allowing 2147483648 lets "-2147483648" through. The check after the sign refuses
        // "2147483648" itself.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The four fields in the order left, top, right, bottom.
TRect GetRect(const std::wstring& text) {
    int f[4];
    ParseFields(text, f, 4);
    return {f[0], f[1], f[2], f[3]};
}

TPoint GetPoint(const std::wstring& text) {
    int f[2];
    ParseFields(text, f, 2);
    return {f[0], f[1]};
}

std::wstring RectToText(const TRect& r) {
    return IntToStr(r.Left) + L"," + IntToStr(r.Top) + L"," + IntToStr(r.Right) + L"," + IntToStr(r.Bottom);
}

std::wstring PointToText(const TPoint& p) {
    return IntToStr(p.X) + L"," + IntToStr(p.Y);
}

// A case-sensitive substring search: the separators do not matter, unknown words are ignored, and
// "fsbold,fsitalic" gives bold and italic.
TbsFontStyles FontStylesFromText(const std::wstring& text) {
    TbsFontStyles s;
    if (text.find(L"fsbold") != std::wstring::npos)
        s.Include(bsfsBold);
    if (text.find(L"fsitalic") != std::wstring::npos)
        s.Include(bsfsItalic);
    if (text.find(L"fsunderline") != std::wstring::npos)
        s.Include(bsfsUnderline);
    if (text.find(L"fsstrikeout") != std::wstring::npos)
        s.Include(bsfsStrikeOut);
    return s;
}

// Fixed order, comma-separated, empty for no style, so FontStylesFromText reads the text back to
// the same set.
std::wstring FontStylesToText(TbsFontStyles styles) {
    static const struct {
        TbsFontStyle style;
        const wchar_t* word;
    } kWords[] = {{bsfsBold, L"fsbold"},
                  {bsfsItalic, L"fsitalic"},
                  {bsfsUnderline, L"fsunderline"},
                  {bsfsStrikeOut, L"fsstrikeout"}};
    std::wstring out;
    for (const auto& w : kWords) {
        if (!styles.Contains(w.style))
            continue;
        if (!out.empty())
            out += L",";
        out += w.word;
    }
    return out;
}

// Every text other than the two words, a typo or an empty value included, reads as
// right-justified. Only a missing key reaches the reader's "tacenter".
TAlignment AlignmentFromText(const std::wstring& text) {
    if (text == L"tacenter")
        return taCenter;
    if (text == L"taleftjustify")
        return taLeftJustify;
    return taRightJustify;
}

const wchar_t* AlignmentToText(TAlignment value) {
    return WordAt(kAlignmentWords, value, L"tacenter");
}

// Likewise an unknown word reads as bsstHorz, while a missing key gives bsstFull.
TbsStretchType StretchTypeFromText(const std::wstring& text) {
    if (text == L"stfull")
        return bsstFull;
    if (text == L"stvert")
        return bsstVert;
    return bsstHorz;
}

const wchar_t* StretchTypeToText(TbsStretchType value) {
    return WordAt(kStretchWords, value, L"stfull");
}

TbsMorphKind MorphKindFromText(const std::wstring& text) {
    int i = FindWord(kMorphWords, text);
    return i < 0 ? mkDefault : static_cast<TbsMorphKind>(i);
}

const wchar_t* MorphKindToText(TbsMorphKind value) {
    return WordAt(kMorphWords, value, L"mkdefault");
}

// An unknown word gives ieGrayScale, while a missing key reads "iebrightness" and so gives
// ieBrightness.
TbsInActiveEffect InActiveEffectFromText(const std::wstring& text) {
    int i = FindWord(kInActiveWords, text);
    return i < 0 ? ieGrayScale : static_cast<TbsInActiveEffect>(i);
}

const wchar_t* InActiveEffectToText(TbsInActiveEffect value) {
    return WordAt(kInActiveWords, value, L"iebrightness");
}

TbsStdCommand StdCommandFromText(const std::wstring& text) {
    // "cmminimizetotray" is written but not among the words read: every other text means it anyway.
    int i = FindWord(kCommandWords, text, 6);
    // The reader's default "cmdefault" is among the six words searched and reads back as index 4.
    // Only a present but unmatched value, "cmminimizetotray" included, lands here.
    return i < 0 ? cmMinimizeToTray : static_cast<TbsStdCommand>(i);
}

const wchar_t* StdCommandToText(TbsStdCommand value) {
    return WordAt(kCommandWords, value, L"cmdefault");
}

// ---- Readers ------------------------------------------------------------------------------------------------------
int ReadSkinInteger(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, int defaultValue) {
    int v;
    // A missing key reads as "", which fails to parse and gives the default. So does "abc" or "
    // 12x".
    return TryParseSkinInteger(Trim(ini->ReadString(section, key, L"")), v) ? v : defaultValue;
}

bool ReadBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    // True only for a value that parses to exactly 1: "1", "+1" and "0x1" are true, while "2" and
    // "true" are false.
    return ReadSkinInteger(ini, section, key, 0) == 1;
}

TRect ReadRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    // A missing key gives an all-zero rectangle; a present value with fewer than four number
    // fields raises.
    return GetRect(ini->ReadString(section, key, L"0,0,0,0"));
}

TPoint ReadPoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return GetPoint(ini->ReadString(section, key, L"0,0"));
}

TbsFontStyles ReadFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return FontStylesFromText(ini->ReadString(section, key, L""));
}

TAlignment ReadAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return AlignmentFromText(ini->ReadString(section, key, L"tacenter"));
}

TbsStretchType ReadStretchType(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return StretchTypeFromText(ini->ReadString(section, key, L"stfull"));
}

TbsMorphKind ReadMorphKind(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return MorphKindFromText(ini->ReadString(section, key, L"mkdefault"));
}

TbsInActiveEffect ReadInActiveEffect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return InActiveEffectFromText(ini->ReadString(section, key, L"iebrightness"));
}

TbsStdCommand ReadStdCommand(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key) {
    return StdCommandFromText(ini->ReadString(section, key, L"cmdefault"));
}

// A count that does not parse or is not positive gives 0 without reading the section. A larger
// count is checked against the section's keys, the count key among them, so "5" in a section of
// three keys raises EbsSkinFormatError.
int ReadListCount(TCustomIniFile* ini, const std::wstring& section, const std::wstring& countKey) {
    const int count = ReadSkinInteger(ini, section, countKey, 0);
    if (count <= 0)
        return 0;
    TStringList keys;
    ini->ReadSection(section, &keys);
    if (count > keys.Count())
        throw EbsSkinFormatError(L"Skin: [" + section + L"] " + countKey + L"=" + IntToStr(count) +
                                 L" counts more items than the section holds (" + IntToStr(keys.Count()) + L" keys)");
    return count;
}

// The list is cleared first, so a refused count leaves it empty. Items are read from the keys "0"
// to "count-1", and a missing item reads as an empty string.
void ReadStrings1(TCustomIniFile* ini, const std::wstring& section, const std::wstring& name, TStrings* strings) {
    strings->Clear();
    const int count = ReadListCount(ini, section, name + L"count");
    for (int i = 0; i < count; ++i)
        strings->Add(ini->ReadString(section, IntToStr(i), L""));
}

// ---- Writers ------------------------------------------------------------------------------------------------------
void WriteSkinInteger(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, int value) {
    ini->WriteString(section, key, IntToStr(value));
}

void WriteBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, bool value) {
    ini->WriteString(section, key, value ? L"1" : L"0");
}

void WriteRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, const TRect& value) {
    ini->WriteString(section, key, RectToText(value));
}

void WritePoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, const TPoint& value) {
    ini->WriteString(section, key, PointToText(value));
}

void WriteFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, TbsFontStyles value) {
    ini->WriteString(section, key, FontStylesToText(value));
}

void WriteAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, TAlignment value) {
    ini->WriteString(section, key, AlignmentToText(value));
}

void WriteStretchType(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, TbsStretchType value) {
    ini->WriteString(section, key, StretchTypeToText(value));
}

void WriteMorphKind(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, TbsMorphKind value) {
    ini->WriteString(section, key, MorphKindToText(value));
}

void WriteInActiveEffect(TCustomIniFile* ini,
                         const std::wstring& section,
                         const std::wstring& key,
                         TbsInActiveEffect value) {
    ini->WriteString(section, key, InActiveEffectToText(value));
}

void WriteStdCommand(TCustomIniFile* ini, const std::wstring& section, const std::wstring& key, TbsStdCommand value) {
    ini->WriteString(section, key, StdCommandToText(value));
}

void WriteStrings1(TCustomIniFile* ini,
                   const std::wstring& section,
                   const std::wstring& name,
                   const TStrings* strings) {
    // Mirrors ReadStrings1: the count under name plus "count", then one key per item from "0".
    // Keys left from a longer earlier list stay in the section but are read no more.
    WriteSkinInteger(ini, section, name + L"count", strings->Count());
    for (int i = 0; i < strings->Count(); ++i)
        ini->WriteString(section, IntToStr(i), strings->Get(i));
}

// ---- TbsSkinMemIni ------------------------------------------------------------------------------------------------
std::wstring StripProfileQuotes(const std::wstring& value) {
    // Removes one matching pair of double or single quotes around the whole value: "\"abc\"" gives
    // abc. Mixed quotes, or a single quote character alone, stay as they are.
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::wstring TbsSkinMemIni::ReadString(const std::wstring& section,
                                       const std::wstring& ident,
                                       const std::wstring& defaultValue) {
    // Only a value found in the section is stripped; the caller's default is returned exactly as
    // given.
    const std::wstring* value = FindValue(section, ident);
    return value ? StripProfileQuotes(*value) : defaultValue;
}
