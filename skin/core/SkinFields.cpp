// Field tables of the skin records (see SkinFields.h).
#include "skin/core/SkinFields.h"

#include <cwctype>
#include <stdexcept>
#include <utility>
#include <vector>
#include <mutex>
#include <unordered_map>

#include "classlib/SysUtils.h"
#include "skin/core/SkinIniValues.h"

namespace {

// Names are the field lists' literals: each is lowered once, not at every walk of a list. One table for all threads:
// a thread-local one would register its destructor at its first use, which takes the loader's lock (and waits for
// a worker that loads libraries meanwhile).
const std::wstring& LowerKey(const wchar_t* name) {
    // One lock for the table, because LowerKey may be called from any thread and the map is
    // changed on a first sight of a name.
    static std::mutex mutex;
    // Keyed by the literal's address, not its text. Two equal literals at different addresses get
    // one entry each, which costs only memory. Each entry holds the lowered copy of that literal.
    static std::unordered_map<const wchar_t*, std::wstring> lowered;
    std::lock_guard<std::mutex> lock(mutex);
    // try_emplace copies the name only when its address is new, and added says whether this call
    // made the entry and so still has to lower it.
    auto [it, added] = lowered.try_emplace(name, name);
    if (added)
        for (wchar_t& c : it->second)
            c = static_cast<wchar_t>(std::towlower(c));
    // The reference outlives the lock because unordered_map elements keep their address through
    // rehashing, and no entry is ever erased here.
    return it->second;
}

// The integer default rule, by case-sensitive suffix: "BGPictureIndex" gives -1, "HintFontHeight"
// gives 13, "ButtonsOffset" gives 0.
int RuleIntDefault(const wchar_t* name) {
    if (std::wstring_view(name).ends_with(L"PictureIndex"))
        return -1;
    if (std::wstring_view(name).ends_with(L"FontHeight"))
        return 13;
    return 0;
}

}  // namespace

// Builds the field on the stack and hands it to Visit. A null key takes the lowered name
// (Int(L"BorderW", f) gets key "borderw"); a given key is copied as it stands. Ptr points into the
// walked record, so a sink must use the field before the walk moves on.
void TbsFieldSink::Emit(const wchar_t* name,
                        const wchar_t* key,
                        TbsFieldKind kind,
                        int intDef,
                        const wchar_t* strDef,
                        void* p) {
    Visit(TbsField{name, key ? std::wstring(key) : LowerKey(name), kind, intDef, strDef, p});
}

// Only Int applies RuleIntDefault; IntDef passes its own default unchanged.
void TbsFieldSink::Int(const wchar_t* name, int& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Integer, RuleIntDefault(name), L"", &f);
}
void TbsFieldSink::IntDef(const wchar_t* name, int& f, int def, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Integer, def, L"", &f);
}
// Colours get no name rule: their default is 0 unless ColorDef names one.
void TbsFieldSink::Color(const wchar_t* name, int& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Color, 0, L"", &f);
}
void TbsFieldSink::ColorDef(const wchar_t* name, int& f, int def, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Color, def, L"", &f);
}
// A boolean's default is 0, which ResetFieldList turns into false.
void TbsFieldSink::Bool(const wchar_t* name, bool& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Boolean, 0, L"", &f);
}
void TbsFieldSink::Rect(const wchar_t* name, TRect& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Rect, 0, L"", &f);
}
void TbsFieldSink::Point(const wchar_t* name, TPoint& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Point, 0, L"", &f);
}
// Explicit keys, because the key rule would give "ltpoint" and the like.
void TbsFieldSink::Corners(TPoint& LT, TPoint& RT, TPoint& LB, TPoint& RB) {
    Point(L"LTPoint", LT, L"lefttoppoint");
    Point(L"RTPoint", RT, L"righttoppoint");
    Point(L"LBPoint", LB, L"leftbottompoint");
    Point(L"RBPoint", RB, L"rightbottompoint");
}
void TbsFieldSink::Str(const wchar_t* name, std::wstring& f, const wchar_t* key) {
    // A name ending in "FontName" ("DefaultFontName", say) gets "Tahoma"; every other string
    // defaults to empty.
    Emit(name, key, TbsFieldKind::String, 0, std::wstring_view(name).ends_with(L"FontName") ? L"Tahoma" : L"", &f);
}
void TbsFieldSink::StrDef(const wchar_t* name, std::wstring& f, const wchar_t* def, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::String, 0, def, &f);
}
void TbsFieldSink::Styles(const wchar_t* name, TbsFontStyles& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::FontStyles, 0, L"", &f);
}
void TbsFieldSink::Align(const wchar_t* name, TAlignment& f, const wchar_t* key) {
    // The enumeration defaults travel as IntDefault, and ResetFieldList casts them back to the
    // field's type.
    Emit(name, key, TbsFieldKind::Alignment, taCenter, L"", &f);
}
void TbsFieldSink::Stretch(const wchar_t* name, TbsStretchType& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::StretchType, bsstFull, L"", &f);
}
void TbsFieldSink::Morph(const wchar_t* name, TbsMorphKind& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::MorphKind, mkDefault, L"", &f);
}
void TbsFieldSink::Command(const wchar_t* name, TbsStdCommand& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::Command, cmDefault, L"", &f);
}
void TbsFieldSink::InActive(const wchar_t* name, TbsInActiveEffect& f, const wchar_t* key) {
    Emit(name, key, TbsFieldKind::InActiveEffect, ieBrightness, L"", &f);
}

// Only Integer and Color use IntDefault for a missing or unparsable value, and String uses
// StrDefault. Every other kind takes its reader's own default: booleans are false unless the value
// is 1, and rectangles and points default to zeros.
void ReadFieldList(const TbsFieldList& list, TCustomIniFile* ini, const std::wstring& section) {
    TbsFieldLambda sink([&](const TbsField& f) {
        switch (f.Kind) {
            case TbsFieldKind::Integer:
            case TbsFieldKind::Color:
                *static_cast<int*>(f.Ptr) = ReadSkinInteger(ini, section, f.Key, f.IntDefault);
                break;
            case TbsFieldKind::Boolean:
                *static_cast<bool*>(f.Ptr) = ReadBoolean(ini, section, f.Key);
                break;
            case TbsFieldKind::Rect:
                *static_cast<TRect*>(f.Ptr) = ReadRect(ini, section, f.Key);
                break;
            case TbsFieldKind::Point:
                *static_cast<TPoint*>(f.Ptr) = ReadPoint(ini, section, f.Key);
                break;
            case TbsFieldKind::String:
                *static_cast<std::wstring*>(f.Ptr) = ini->ReadString(section, f.Key, f.StrDefault);
                break;
            case TbsFieldKind::FontStyles:
                *static_cast<TbsFontStyles*>(f.Ptr) = ReadFontStyles(ini, section, f.Key);
                break;
            case TbsFieldKind::Alignment:
                *static_cast<TAlignment*>(f.Ptr) = ReadAlignment(ini, section, f.Key);
                break;
            case TbsFieldKind::StretchType:
                *static_cast<TbsStretchType*>(f.Ptr) = ReadStretchType(ini, section, f.Key);
                break;
            case TbsFieldKind::MorphKind:
                *static_cast<TbsMorphKind*>(f.Ptr) = ReadMorphKind(ini, section, f.Key);
                break;
            case TbsFieldKind::Command:
                *static_cast<TbsStdCommand*>(f.Ptr) = ReadStdCommand(ini, section, f.Key);
                break;
            case TbsFieldKind::InActiveEffect:
                *static_cast<TbsInActiveEffect*>(f.Ptr) = ReadInActiveEffect(ini, section, f.Key);
                break;
        }
    });
    // The walk runs here and now, so capturing ini and section by reference in the sink is enough.
    list(sink);
}

// The text the readers accept back: a boolean is "1" or "0", which ReadBoolean reads as true only
// for "1".
std::wstring FieldValueText(const TbsField& f) {
    switch (f.Kind) {
        case TbsFieldKind::Integer:
        case TbsFieldKind::Color:
            return IntToStr(*static_cast<const int*>(f.Ptr));
        case TbsFieldKind::Boolean:
            return *static_cast<const bool*>(f.Ptr) ? L"1" : L"0";
        case TbsFieldKind::Rect:
            return RectToText(*static_cast<const TRect*>(f.Ptr));
        case TbsFieldKind::Point:
            return PointToText(*static_cast<const TPoint*>(f.Ptr));
        case TbsFieldKind::String:
            return *static_cast<const std::wstring*>(f.Ptr);
        case TbsFieldKind::FontStyles:
            return FontStylesToText(*static_cast<const TbsFontStyles*>(f.Ptr));
        case TbsFieldKind::Alignment:
            return AlignmentToText(*static_cast<const TAlignment*>(f.Ptr));
        case TbsFieldKind::StretchType:
            return StretchTypeToText(*static_cast<const TbsStretchType*>(f.Ptr));
        case TbsFieldKind::MorphKind:
            return MorphKindToText(*static_cast<const TbsMorphKind*>(f.Ptr));
        case TbsFieldKind::Command:
            return StdCommandToText(*static_cast<const TbsStdCommand*>(f.Ptr));
        case TbsFieldKind::InActiveEffect:
            return InActiveEffectToText(*static_cast<const TbsInActiveEffect*>(f.Ptr));
    }
    // Reached only for a Kind outside the enumeration.
    return L"";
}

// Every field is written, those still at their defaults too, each as the string FieldValueText
// gives.
void WriteFieldList(const TbsFieldList& list, TCustomIniFile* ini, const std::wstring& section) {
    TbsFieldLambda sink([&](const TbsField& f) { ini->WriteString(section, f.Key, FieldValueText(f)); });
    list(sink);
}

// Gives each field the value a read of a missing key would give: zero rectangles and points, empty
// font styles, and the list's integer, string and enumeration defaults.
void ResetFieldList(const TbsFieldList& list) {
    TbsFieldLambda sink([](const TbsField& f) {
        switch (f.Kind) {
            case TbsFieldKind::Integer:
            case TbsFieldKind::Color:
                *static_cast<int*>(f.Ptr) = f.IntDefault;
                break;
            case TbsFieldKind::Boolean:
                *static_cast<bool*>(f.Ptr) = f.IntDefault != 0;
                break;
            case TbsFieldKind::Rect:
                *static_cast<TRect*>(f.Ptr) = TRect{};
                break;
            case TbsFieldKind::Point:
                *static_cast<TPoint*>(f.Ptr) = TPoint{};
                break;
            case TbsFieldKind::String:
                *static_cast<std::wstring*>(f.Ptr) = f.StrDefault;
                break;
            case TbsFieldKind::FontStyles:
                *static_cast<TbsFontStyles*>(f.Ptr) = TbsFontStyles{};
                break;
            case TbsFieldKind::Alignment:
                *static_cast<TAlignment*>(f.Ptr) = static_cast<TAlignment>(f.IntDefault);
                break;
            case TbsFieldKind::StretchType:
                *static_cast<TbsStretchType*>(f.Ptr) = static_cast<TbsStretchType>(f.IntDefault);
                break;
            case TbsFieldKind::MorphKind:
                *static_cast<TbsMorphKind*>(f.Ptr) = static_cast<TbsMorphKind>(f.IntDefault);
                break;
            case TbsFieldKind::Command:
                *static_cast<TbsStdCommand*>(f.Ptr) = static_cast<TbsStdCommand>(f.IntDefault);
                break;
            case TbsFieldKind::InActiveEffect:
                *static_cast<TbsInActiveEffect*>(f.Ptr) = static_cast<TbsInActiveEffect>(f.IntDefault);
                break;
        }
    });
    list(sink);
}

namespace {
// The walk only knows the field's Kind, so the type to swap as is chosen by the switch below.
template <typename T>
void SwapAt(void* a, void* b) {
    std::swap(*static_cast<T*>(a), *static_cast<T*>(b));
}
}  // namespace

// Both walks are collected first and only then swapped, so no swap runs while a walk is under way.
// Only count and kind are compared, not names or keys. A kind mismatch at field i throws after
// fields 0 to i-1 were already swapped.
void SwapFieldLists(const TbsFieldList& A, const TbsFieldList& B) {
    // Each TbsField is copied, Key included; Ptr still points into the two records.
    std::vector<TbsField> a, b;
    TbsFieldLambda intoA([&](const TbsField& f) { a.push_back(f); });
    TbsFieldLambda intoB([&](const TbsField& f) { b.push_back(f); });
    A(intoA);
    B(intoB);
    if (a.size() != b.size())
        throw std::logic_error("SwapFieldLists: the two lists differ");
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Kind != b[i].Kind)
            throw std::logic_error("SwapFieldLists: the two lists differ");
        void* x = a[i].Ptr;
        void* y = b[i].Ptr;
        switch (a[i].Kind) {
            case TbsFieldKind::Integer:
            case TbsFieldKind::Color:
                SwapAt<int>(x, y);
                break;
            case TbsFieldKind::Boolean:
                SwapAt<bool>(x, y);
                break;
            case TbsFieldKind::Rect:
                SwapAt<TRect>(x, y);
                break;
            case TbsFieldKind::Point:
                SwapAt<TPoint>(x, y);
                break;
            case TbsFieldKind::String:
                SwapAt<std::wstring>(x, y);
                break;
            case TbsFieldKind::FontStyles:
                SwapAt<TbsFontStyles>(x, y);
                break;
            case TbsFieldKind::Alignment:
                SwapAt<TAlignment>(x, y);
                break;
            case TbsFieldKind::StretchType:
                SwapAt<TbsStretchType>(x, y);
                break;
            case TbsFieldKind::MorphKind:
                SwapAt<TbsMorphKind>(x, y);
                break;
            case TbsFieldKind::Command:
                SwapAt<TbsStdCommand>(x, y);
                break;
            case TbsFieldKind::InActiveEffect:
                SwapAt<TbsInActiveEffect>(x, y);
                break;
        }
    }
}
