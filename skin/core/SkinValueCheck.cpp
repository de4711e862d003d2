// Checks of a skin's values as they are read (see SkinValueCheck.h).
#include "skin/core/SkinValueCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "skin/core/SkinControlRecords.h"
#include "skin/core/SkinObjects.h"

namespace {

const wchar_t* const kCorners[] = {L"lefttoppoint", L"righttoppoint", L"leftbottompoint", L"rightbottompoint"};

bool IsZero(const TRect& r) {
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

std::wstring SizeText(const TSize& s) {
    return std::to_wstring(s.cx) + L"x" + std::to_wstring(s.cy);
}

// One record's fields by key, and the first fault found among them.
class TValueCheck {
  public:
    TValueCheck(const TbsFieldList& list, const TbsSkinPictureSizes& sizes) : sizes_(sizes) {
        TbsFieldLambda sink([this](const TbsField& f) { fields_.emplace(f.Key, f); });
        list(sink);
        for (const TSize& s : sizes_.Active)
            largestSide_ = std::max({largestSide_, s.cx, s.cy});
        largestSide_ = std::max({largestSide_, sizes_.Frame.cx, sizes_.Frame.cy});
        for (const auto& [key, f] : fields_)
            Common(key, f);
    }

    const std::wstring& Fault() const { return fault_; }
    bool Has(const std::wstring& key) const { return fields_.count(key) != 0; }
    int IntOf(const std::wstring& key) const {
        auto it = fields_.find(key);
        return it == fields_.end() ? -1 : *static_cast<const int*>(it->second.Ptr);
    }
    TRect RectOf(const std::wstring& key) const {
        auto it = fields_.find(key);
        return it == fields_.end() || it->second.Kind != TbsFieldKind::Rect
                   ? TRect{}
                   : *static_cast<const TRect*>(it->second.Ptr);
    }
    // The active picture an index names; nullptr for -1 (and for an index the common checks already refused).
    const TSize* Picture(int index) const {
        return index >= 0 && index < static_cast<int>(sizes_.Active.size()) ? &sizes_.Active[static_cast<size_t>(index)]
                                                                            : nullptr;
    }

    // Every rectangle of the record, with the size it must fit in (nullptr: unknown, not checked).
    template <typename SizeFor>
    void Rects(SizeFor sizeFor) {
        for (const auto& [key, f] : fields_)
            if (f.Kind == TbsFieldKind::Rect)
                if (const std::optional<TSize> size = sizeFor(key))
                    Inside(key, *static_cast<const TRect*>(f.Ptr), *size);
    }
    // The four corner points, when the record has them, inside size.
    void Corners(const TSize& size) {
        for (const wchar_t* key : kCorners) {
            auto it = fields_.find(key);
            if (it == fields_.end() || it->second.Kind != TbsFieldKind::Point)
                continue;
            const TPoint& p = *static_cast<const TPoint*>(it->second.Ptr);
            if (p.X > size.cx || p.Y > size.cy)
                Fail(key, L"lies outside its picture (" + SizeText(size) + L")");
        }
    }

  private:
    void Fail(const std::wstring& key, const std::wstring& why) {
        if (!fault_.empty())
            return;
        auto it = fields_.find(key);
        fault_ = key + L"=" + (it == fields_.end() ? std::wstring() : FieldValueText(it->second)) + L" " + why;
    }

    // The checks that need nothing but the skin's pictures.
    void Common(const std::wstring& key, const TbsField& f) {
        if (f.Kind == TbsFieldKind::Rect) {
            const TRect& r = *static_cast<const TRect*>(f.Ptr);
            if (r.Left > r.Right || r.Top > r.Bottom)
                Fail(key, L"is not ordered");
            return;
        }
        if (f.Kind != TbsFieldKind::Integer)
            return;
        const int v = *static_cast<const int*>(f.Ptr);
        const std::wstring_view name = f.Name;
        if (name.ends_with(L"PictureIndex")) {
            if (v != -1 && (v < 0 || v >= static_cast<int>(sizes_.Active.size())))
                Fail(key, L"names a picture the skin lacks (" + std::to_wstring(sizes_.Active.size()) + L" pictures)");
        } else if (name.ends_with(L"FontHeight") || name.ends_with(L"FontPageHeight")) {
            if (v < -kMaxSkinFontHeight || v > kMaxSkinFontHeight ||
                (v > -kMinSkinFontHeight && v < kMinSkinFontHeight))
                Fail(key, L"is no usable font height");
        } else if (name.ends_with(L"FrameCount") || name.ends_with(L"CountFrames")) {
            // Each frame takes at least one pixel of a picture.
            if (v < 0 || v > largestSide_)
                Fail(key, L"counts more frames than the pictures hold");
        }
    }

    void Inside(const std::wstring& key, const TRect& r, const TSize& size) {
        if (IsZero(r) || r.Left > r.Right || r.Top > r.Bottom)
            return;
        if (r.Right > size.cx || r.Bottom > size.cy)
            Fail(key, L"lies outside its picture (" + SizeText(size) + L")");
    }

    const TbsSkinPictureSizes& sizes_;
    std::map<std::wstring, TbsField> fields_;
    int largestSide_ = 0;
    std::wstring fault_;
};

std::wstring RectText(const TRect& r) {
    return std::to_wstring(r.Left) + L"," + std::to_wstring(r.Top) + L"," + std::to_wstring(r.Right) + L"," +
           std::to_wstring(r.Bottom);
}

TSize SizeOf(const TRect& r) {
    return {r.Width(), r.Height()};
}

}  // namespace

std::wstring FindUnusableControlValue(TbsDataSkinControl& ARecord, const TbsSkinPictureSizes& ASizes) {
    TValueCheck c(ARecord.Fields(), ASizes);
    // An entry drawn as a nine-part image has no face without its picture and its image in it: an empty section, or
    // one that names neither, would leave its controls bare where the built-in look draws a face.
    const bool ninePart = dynamic_cast<TbsDataSkinCustomControl*>(&ARecord) ||
                          dynamic_cast<TbsDataSkinTabControl*>(&ARecord);
    if (ninePart && c.Fault().empty()) {
        if (ARecord.PictureIndex == -1)
            return L"pictureindex=-1 names no picture to draw the entry from";
        if (ARecord.SkinRect.IsEmpty())
            return L"skinrect=" + RectText(ARecord.SkinRect) + L" is empty: the entry has no image";
    }
    // Without a picture nothing is drawn from the entry's places. With one, every rectangle lies in it (the places
    // within the entry's own image have smaller numbers than the picture's size), and the nine-part geometry lies
    // within the entry's image.
    if (const TSize* picture = c.Picture(ARecord.PictureIndex)) {
        c.Rects([&](const std::wstring&) { return std::optional<TSize>(*picture); });
        c.Rects([&](const std::wstring& key) {
            return key == L"clientrect" ? std::optional<TSize>(SizeOf(ARecord.SkinRect)) : std::nullopt;
        });
        c.Corners(SizeOf(ARecord.SkinRect));
    }
    return c.Fault();
}

std::wstring FindUnusableObjectValue(TbsDataSkinObject& ARecord, const TbsSkinPictureSizes& ASizes) {
    TValueCheck c(ARecord.Fields(), ASizes);
    const TSize* active = c.Picture(ARecord.ActivePictureIndex);
    const TSize* own = ARecord.SkinRectInAPicture ? active : &ASizes.Frame;
    c.Rects([&](const std::wstring& key) -> std::optional<TSize> {
        // The object's rectangle and the places of its text and image within it lie in the picture the object is
        // drawn from; its state pictures in its active picture.
        const bool ownPicture =
            key == L"skinrect" || key == L"textrect" || key == L"imagerect" || key == L"frametextrect";
        const TSize* in = ownPicture ? own : active;
        return in ? std::optional<TSize>(*in) : std::nullopt;
    });
    return c.Fault();
}

std::wstring FindUnusableWindowValue(TbsDataSkinRecord& ARecord,
                                     const wchar_t* APictureKey,
                                     const TbsSkinPictureSizes& ASizes) {
    TValueCheck c(ARecord.Fields(), ASizes);
    if (const TSize* picture = c.Picture(c.IntOf(APictureKey))) {
        c.Rects([&](const std::wstring&) { return std::optional<TSize>(*picture); });
        c.Corners(*picture);
    }
    return c.Fault();
}

std::wstring FindUnusableFrameValue(const TbsFieldList& AFormInfo, const TbsSkinPictureSizes& ASizes) {
    TValueCheck c(AFormInfo, ASizes);
    // Without a frame picture nothing is drawn from these places.
    if (ASizes.Frame.cx > 0 && ASizes.Frame.cy > 0) {
        c.Rects([&](const std::wstring& key) -> std::optional<TSize> {
            if (key == L"clientrect" || key == L"buttonsrect" || key == L"captionrect" || key == L"maskrectarea")
                return ASizes.Frame;
            return std::nullopt;
        });
        c.Corners(ASizes.Frame);
    }
    return c.Fault();
}
