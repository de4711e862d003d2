// TbsSkinData (see SkinData.h).
#include "skin/core/SkinData.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/Report.h"
#include "base/Utf.h"
#include "classlib/Forms.h"
#include "classlib/SysUtils.h"
#include "skin/core/SkinIniValues.h"

namespace {

// The five sections that CheckSkinFile requires before an ini file is taken as a skin.
const wchar_t kVersion[] = L"VERSION";
const wchar_t kPictures[] = L"PICTURES";
const wchar_t kFormInfo[] = L"FORMINFO";
const wchar_t kSkinObjects[] = L"SKINOBJECTS";
const wchar_t kSkinControls[] = L"SKINCONTROLS";

// Reads four bytes little-endian at off with no bounds check. Every caller checks the string's
// size first.
std::uint32_t Le32(const std::string& b, size_t off) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data()) + off;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Where the pixels of an uncompressed 24-bit BMP lie, from its headers (the first 54 bytes of head) and its size.
struct TPlain24Layout {
    // Width and Height are the raw header values. Rows is the absolute height.
    std::int32_t Width = 0, Height = 0;  // Height < 0: rows stored from the top
    // Stride is the byte length of one stored row, padded to a multiple of 4.
    std::uint64_t Rows = 0, Stride = 0;
    std::uint32_t OffBits = 0;
};

std::optional<TPlain24Layout> Plain24Layout(const std::string& head, std::uint64_t size) {
    // The 54 bytes are the file header and a 40-byte info header. Offset 14 is the info header's
    // size, and a smaller header (such as the 12-byte core header) is left to the general decoder.
    if (head.size() < 54 || Le32(head, 14) < 40)
        return std::nullopt;
    TPlain24Layout l;
    l.Width = static_cast<std::int32_t>(Le32(head, 18));
    l.Height = static_cast<std::int32_t>(Le32(head, 22));
    l.OffBits = Le32(head, 10);
    // Offset 26 packs planes (low half) and bits per pixel (high half), so the test requires 1
    // plane at 24 bits. Offset 30 is compression, which must be 0. A negative height is allowed
    // but not its minimum, which has no positive counterpart.
    if (Le32(head, 26) != (1u | (24u << 16)) || Le32(head, 30) != 0 || l.Width <= 0 || l.Height == 0 ||
        l.Height == INT32_MIN || l.Width > 32768)
        return std::nullopt;
    l.Rows = static_cast<std::uint64_t>(l.Height < 0 ? -static_cast<std::int64_t>(l.Height) : l.Height);
    // Example: width 5 takes 15 bytes, and (15 + 3) / 4 * 4 gives a stride of 16.
    l.Stride = (static_cast<std::uint64_t>(l.Width) * 3 + 3) / 4 * 4;
    // size may exceed head.size(): the streamed reader passes the picture's full bfSize while
    // holding only its headers. The pixels must fit between OffBits and size.
    if (l.Rows > 32768 || l.OffBits > size || l.Stride * l.Rows > size - l.OffBits)
        return std::nullopt;
    return l;
}

// The rows of a new bitmap: the step between them is taken from the first and last scan line once (each ScanLine
// call flushes GDI).
struct TBitmapRows {
    std::uint8_t* First;
    std::ptrdiff_t Step;
    // The step is derived from the first and last scan lines, so it comes out negative for a
    // bitmap stored bottom-up. With one row, Step stays 0 and only Row(0) is ever used.
    explicit TBitmapRows(TBitmap& bmp) : First(static_cast<std::uint8_t*>(bmp.ScanLine(0))), Step(0) {
        if (bmp.Height() > 1)
            Step = (static_cast<std::uint8_t*>(bmp.ScanLine(bmp.Height() - 1)) - First) / (bmp.Height() - 1);
    }
    std::uint8_t* Row(std::uint64_t y) const { return First + static_cast<std::ptrdiff_t>(y) * Step; }
};

// The common case of skin pictures, an uncompressed 24-bit BMP, copied row by row: several times faster than the
// general image decoder, which matters for a skin change. nullptr for every other kind of BMP.
std::unique_ptr<TBitmap> Bitmap24FromBytes(const std::string& b) {
    // Any layout the fast path does not take falls through to nullptr, and BitmapFromBytes then
    // tries the other decoders.
    const std::optional<TPlain24Layout> l = Plain24Layout(b, b.size());
    if (!l)
        return nullptr;
    auto bmp = std::make_unique<TBitmap>(l->Width, static_cast<int>(l->Rows), pf24bit);
    const TBitmapRows rows(*bmp);
    for (std::uint64_t y = 0; y < l->Rows; ++y) {
        // A positive height means rows are stored bottom-up. Example: with 10 rows, image row 0
        // comes from stored row 9.
        const std::uint64_t src = l->Height > 0 ? l->Rows - 1 - y : y;
        // Only Width*3 bytes per row are copied. The source padding is skipped by the stride.
        std::memcpy(rows.Row(y), b.data() + l->OffBits + src * l->Stride, static_cast<size_t>(l->Width) * 3);
    }
    return bmp;
}

// The size of the BMP file header: signature, bfSize, reserved words and bfOffBits.
constexpr size_t kFileHeader = 14;

// The file header of the next picture, checked; its bfSize.
std::uint32_t StreamedBitmapHeader(TbsInflateReader& r, std::string& head) {
    // The smallest whole picture is the file header plus a 12-byte core header, so a smaller
    // bfSize is refused before anything past the header is read.
    constexpr size_t kMinBmp = kFileHeader + 12;
    head.assign(kFileHeader, '\0');
    r.Read(head.data(), kFileHeader, L"a picture header");
    if (head[0] != 'B' || head[1] != 'M')
        throw EbsSkinFormatError(L"Compressed skin: a picture is not a BMP image");
    const std::uint32_t size = Le32(head, 2);
    if (size < kMinBmp)
        throw EbsSkinFormatError(L"Compressed skin: a picture has an impossible size");
    // bfSize counts the 14 bytes already read. The rest must fit within what the content limit
    // still allows, so no picture can ask for more than that.
    if (size - kFileHeader > r.Allowance())
        throw EbsSkinFormatError(L"Compressed skin: a picture runs past the end of the data");
    return size;
}

// A picture of a slot this reader drops: passed over undecoded.
void SkipStreamedBitmap(TbsInflateReader& r) {
    // The whole picture, headers included, is consumed by its bfSize without being decoded.
    std::string head;
    const std::uint32_t size = StreamedBitmapHeader(r, head);
    r.Skip(size - kFileHeader, L"a picture");
}

// One BMP file image read from the inflating stream. A plain 24-bit picture is inflated row by row straight into
// its bitmap (the same pixels Bitmap24FromBytes gives, the rows' padding left as a new bitmap has it); any other
// picture is read whole and decoded by BitmapFromBytes.
std::unique_ptr<TBitmap> StreamedBitmap(TbsInflateReader& r) {
    constexpr size_t kInfoHeader = 40;
    std::string head;
    const std::uint32_t size = StreamedBitmapHeader(r, head);
    // A picture with a core header may be smaller than 54 bytes. Example: bfSize 26 reads only 12
    // more bytes, and Plain24Layout then refuses it for its size.
    const size_t infoBytes = std::min<size_t>(kInfoHeader, size - kFileHeader);
    head.resize(kFileHeader + infoBytes);
    r.Read(head.data() + kFileHeader, infoBytes, L"a picture");
    // The full bfSize is passed, so the pixel range can be checked before those bytes are
    // inflated.
    std::optional<TPlain24Layout> l = Plain24Layout(head, size);
    // Pixels that begin inside the headers already read go the general way.
    if (!l || l->OffBits < head.size()) {
        head.resize(size);
        r.Read(head.data() + kFileHeader + infoBytes, size - kFileHeader - infoBytes, L"a picture");
        return BitmapFromBytes(head);
    }
    // Moves past any palette or gap between the headers and the pixels. Example: OffBits 54 with
    // 54 bytes read skips nothing.
    r.Skip(l->OffBits - head.size(), L"a picture");
    auto bmp = std::make_unique<TBitmap>(l->Width, static_cast<int>(l->Rows), pf24bit);
    const TBitmapRows rows(*bmp);
    const size_t rowBytes = static_cast<size_t>(l->Width) * 3;
    for (std::uint64_t i = 0; i < l->Rows; ++i) {
        // Stored row i is image row Rows-1-i (bottom-up) or i (top-down).
        r.Read(rows.Row(l->Height > 0 ? l->Rows - 1 - i : i), rowBytes, L"a picture");
        // Each row's padding to the 4-byte stride is consumed from the stream but not stored.
        r.Skip(static_cast<size_t>(l->Stride) - rowBytes, L"a picture");
    }
    // Trailing bytes up to bfSize are consumed, so the next item starts in the right place.
    // Plain24Layout has checked that the pixels end within bfSize.
    r.Skip(static_cast<size_t>(size - l->OffBits - l->Stride * l->Rows), L"a picture");
    return bmp;
}

// Uncompressed 1-, 4- and 8-bit pictures (the skins' masks and some of their art) through their palette into a
// 24-bit bitmap, as the general decoder gives them, without its codec set-up for every picture. nullptr for any
// other kind and for an index past the palette (the general decoder decides those).
std::unique_ptr<TBitmap> PaletteBitmapFromBytes(const std::string& b) {
    // The same header fields as Plain24Layout: info-header size at offset 14, width at 18, height
    // at 22.
    if (b.size() < 54 || Le32(b, 14) < 40)
        return nullptr;
    const std::uint32_t infoSize = Le32(b, 14);
    const std::int32_t w = static_cast<std::int32_t>(Le32(b, 18));
    const std::int32_t h = static_cast<std::int32_t>(Le32(b, 22));
    const std::uint32_t planes = Le32(b, 26) & 0xFFFF, bpp = Le32(b, 26) >> 16;
    // Offset 46 is the count of palette colours in use.
    const std::uint32_t compression = Le32(b, 30), offBits = Le32(b, 10), used = Le32(b, 46);
    if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8) || compression != 0 || w <= 0 || h == 0 ||
        h == INT32_MIN || w > 32768)
        return nullptr;
    // A count of 0 means the full palette for the depth, for example 16 colours at 4 bits.
    const std::uint32_t colours = used ? used : (1u << bpp);
    const std::uint64_t rows = static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h);
    // Rows are padded to whole 32-bit words. Example: width 5 at 4 bits is 20 bits, which rounds
    // up to 4 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(w) * bpp + 31) / 32 * 4;
    // The palette follows the info header, whatever that header's size.
    const std::uint64_t paletteAt = 14ull + infoSize;
    // The palette must lie before the pixels and the pixels within the bytes. More colours than
    // the depth can index are refused.
    if (colours > (1u << bpp) || rows > 32768 || paletteAt + 4ull * colours > offBits || offBits > b.size() ||
        stride * rows > b.size() - offBits)
        return nullptr;
    const auto* palette = reinterpret_cast<const std::uint8_t*>(b.data()) + paletteAt;
    auto bmp = std::make_unique<TBitmap>(w, static_cast<int>(rows), pf24bit);
    const TBitmapRows out(*bmp);
    const std::uint32_t perByte = 8 / bpp, mask = (1u << bpp) - 1;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const std::uint64_t src = h > 0 ? rows - 1 - y : y;
        const auto* in = reinterpret_cast<const std::uint8_t*>(b.data()) + offBits + src * stride;
        std::uint8_t* px = out.Row(y);
        for (std::int32_t x = 0; x < w; ++x, px += 3) {
            // The leftmost pixel sits in the highest bits of its byte. Example: at 4 bits, x = 2
            // shifts by 4 and x = 3 by 0, both in byte 1.
            const std::uint32_t shift = (perByte - 1 - static_cast<std::uint32_t>(x) % perByte) * bpp;
            const std::uint32_t index = (in[static_cast<std::uint32_t>(x) / perByte] >> shift) & mask;
            // A single index past the palette drops the fast result entirely, and the general
            // decoder takes the picture.
            if (index >= colours)
                return nullptr;
            // Palette entries are blue, green, red and a spare byte, the same order as 24-bit
            // pixel bytes, so the first three bytes are copied as they are.
            px[0] = palette[index * 4];
            px[1] = palette[index * 4 + 1];
            px[2] = palette[index * 4 + 2];
        }
    }
    return bmp;
}

}  // namespace

std::unique_ptr<TBitmap> BitmapFromBytes(const std::string& bytes) {
    if (auto fast = Bitmap24FromBytes(bytes))
        return fast;
    if (auto fast = PaletteBitmapFromBytes(bytes))
        return fast;
    // The general path copies the bytes into a memory stream and lets the bitmap decode them, for
    // any kind the fast paths decline.
    auto bmp = std::make_unique<TBitmap>();
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ms.SetPosition(0);
    bmp->LoadFromStream(&ms);
    return bmp;
}

namespace {

// Gives the whole BMP file image the bitmap saves, headers included.
std::string BitmapToBytes(TBitmap* bmp) {
    TMemoryStream ms;
    bmp->SaveToStream(&ms);
    return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.Size()));
}

// Reads "count", then the keys "0" to count-1, each holding "id:kind". An entry without a colon
// reaches add with an empty id and kind.
void ReadEntryList(TCustomIniFile* ini,
                   const wchar_t* section,
                   const std::function<void(const std::wstring&, const std::wstring&)>& add) {
    const int count = ReadListCount(ini, section, L"count");
    for (int i = 0; i < count; ++i) {
        std::wstring id, kind;
        GetObjectTypeName(ini->ReadString(section, IntToStr(i), L""), id, kind);
        add(id, kind);
    }
}

}  // namespace

// A file lacking any of the five sections is not a skin. LoadFromFile then leaves the container
// untouched.
bool CheckSkinFile(TCustomIniFile* IniFile) {
    for (const wchar_t* s : {kVersion, kPictures, kFormInfo, kSkinObjects, kSkinControls})
        if (!IniFile->SectionExists(s))
            return false;
    return true;
}

void GetObjectTypeName(const std::wstring& Entry, std::wstring& IDName, std::wstring& Kind) {
    // Splits at the first colon only, so the kind may hold more colons. Example: "button1:button"
    // gives "button1" and "button".
    size_t colon = Entry.find(L':');
    if (colon == std::wstring::npos) {
        IDName.clear();
        Kind.clear();
        return;
    }
    IDName = Entry.substr(0, colon);
    Kind = Entry.substr(colon + 1);
}

// ---- Construction -------------------------------------------------------------------------------------------------
TbsSkinData::TbsSkinData(TComponent* AOwner)
    : TComponent(AOwner),
      FPicture(std::make_unique<TBitmap>()),
      FInActivePicture(std::make_unique<TBitmap>()),
      FMask(std::make_unique<TBitmap>()),
      FActivePicturesNames(std::make_unique<TStringList>()) {}

TbsSkinData::~TbsSkinData() {
    Empty = true;
    // A container that redirected system colours turns that off and fires the callback, so the
    // redirection ends before the container is gone.
    if (FChangeSystemColors && OnChangeSystemColors) {
        FChangeSystemColors = false;
        OnChangeSystemColors(this);
    }
    ClearObjects();
}

// The linked list, stored skin and string components are forgotten when they are freed, so no
// pointer to a freed component is kept.
void TbsSkinData::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FCompressedSkinList)
        FCompressedSkinList = nullptr;
    if (AComponent == FCompressedStoredSkin)
        FCompressedStoredSkin = nullptr;
    if (AComponent == FResourceStrData)
        FResourceStrData = nullptr;
}

// ---- Field lists of the container's own sections ------------------------------------------------------------------
void TbsSkinData::VersionFields(TbsFieldSink& s) {
    // One field list serves reading, writing and the swap in TakeOver, so the three always cover
    // the same fields.
    s.Str(L"SkinName", SkinName);
    s.Str(L"SkinAuthor", SkinAuthor);
    s.Str(L"AuthorEmail", AuthorEmail);
    s.Str(L"AuthorURL", AuthorURL);
    s.Str(L"SkinComments", SkinComments);
}

// Form-info fields are split into two lists because ReadFormInfo adjusts the mask and hit-test
// values between reading the first and the second.
void TbsSkinData::FormInfoFields1(TbsFieldSink& s) {
    s.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
    s.Rect(L"ClRect", ClRect, L"clientrect");
    s.Int(L"BGPictureIndex", BGPictureIndex);
    s.Int(L"MDIBGPictureIndex", MDIBGPictureIndex);
    s.Bool(L"LeftStretch", LeftStretch);
    s.Bool(L"RightStretch", RightStretch);
    s.Bool(L"TopStretch", TopStretch);
    s.Bool(L"BottomStretch", BottomStretch);
    s.Bool(L"StretchEffect", StretchEffect);
    s.Stretch(L"StretchType", StretchType);
    s.Bool(L"MDIBGStretchEffect", MDIBGStretchEffect);
    s.Stretch(L"MDIBGStretchType", MDIBGStretchType);
    s.Rect(L"MaskRectArea", MaskRectArea);
    s.Point(L"HitTestLTPoint", HitTestLTPoint, L"hittestlefttoppoint");
    s.Point(L"HitTestRTPoint", HitTestRTPoint, L"hittestrighttoppoint");
    s.Point(L"HitTestLBPoint", HitTestLBPoint, L"hittestleftbottompoint");
    s.Point(L"HitTestRBPoint", HitTestRBPoint, L"hittestrightbottompoint");
}

void TbsSkinData::FormInfoFields2(TbsFieldSink& s) {
    s.Rect(L"ButtonsRect", ButtonsRect);
    s.Rect(L"CaptionRect", CaptionRect);
    s.Int(L"ButtonsOffset", ButtonsOffset);
    s.Bool(L"CapButtonsInLeft", CapButtonsInLeft, L"buttonsinleft");
    s.Bool(L"MainMenuPopupUp", MainMenuPopupUp);
    s.Int(L"BorderW", BorderW, L"borderwidth");
    s.Int(L"FormMinWidth", FormMinWidth);
    s.Int(L"FormMinHeight", FormMinHeight);
    s.Bool(L"MDITabsTransparent", MDITabsTransparent);
    s.Bool(L"MainMenuBarTransparent", MainMenuBarTransparent);
    s.Bool(L"AutoRenderingInActiveImage", AutoRenderingInActiveImage);
    s.InActive(L"InActiveEffect", InActiveEffect);
}

// ---- Reading ------------------------------------------------------------------------------------------------------
void TbsSkinData::ReadFormInfo(TCustomIniFile* IniFile) {
    ReadFieldList([this](TbsFieldSink& s) { FormInfoFields1(s); }, IniFile, kFormInfo);
    if (!FMaskName.empty()) {
        // With a mask, the masked area is widened to take in the client rectangle. Example: mask
        // {0,0,50,50} and client {5,20,100,80} give {0,0,100,80}.
        if (MaskRectArea.IsEmpty()) {
            MaskRectArea = ClRect;
        } else {
            MaskRectArea.Left = std::min(MaskRectArea.Left, ClRect.Left);
            MaskRectArea.Top = std::min(MaskRectArea.Top, ClRect.Top);
            MaskRectArea.Right = std::max(MaskRectArea.Right, ClRect.Right);
            MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClRect.Bottom);
        }
        // A hit-test point with a zero coordinate falls back to the frame corner it belongs to.
        auto fill = [](TPoint& hit, const TPoint& corner) {
            if (hit.X == 0 || hit.Y == 0)
                hit = corner;
        };
        fill(HitTestLTPoint, LTPoint);
        fill(HitTestRTPoint, RTPoint);
        fill(HitTestLBPoint, LBPoint);
        fill(HitTestRBPoint, RBPoint);
    }
    // The second list is read only after the mask adjustments, which do not depend on it.
    ReadFieldList([this](TbsFieldSink& s) { FormInfoFields2(s); }, IniFile, kFormInfo);
    // Corner points are pulled to the inside of the client rectangle only when the frame has
    // extent both ways. Example: LTPoint (3,3) with client left 5 and top 20 becomes (5,20).
    if (RBPoint.X != LTPoint.X && RBPoint.Y != LTPoint.Y) {
        LTPoint.X = std::max(LTPoint.X, ClRect.Left);
        LTPoint.Y = std::max(LTPoint.Y, ClRect.Top);
        RTPoint.X = std::min(RTPoint.X, ClRect.Right);
        RTPoint.Y = std::max(RTPoint.Y, ClRect.Top);
        LBPoint.X = std::max(LBPoint.X, ClRect.Left);
        LBPoint.Y = std::min(LBPoint.Y, ClRect.Bottom);
        RBPoint.X = std::min(RBPoint.X, ClRect.Right);
        RBPoint.Y = std::min(RBPoint.Y, ClRect.Bottom);
    }
}

void TbsSkinData::ReadObjects(TCustomIniFile* IniFile) {
    const TbsSkinPictureSizes sizes = PictureSizes();
    FPictureCopies.clear();  // a read that failed half-way may have left copies of another skin's pictures
    ReadEntryList(IniFile, kSkinObjects, [&](const std::wstring& id, const std::wstring& kind) {
        auto rec = CreateObjectRecord(kind, id);
        // A kind this reader does not know gives no record, and the entry is silently passed over.
        if (!rec)
            return;
        rec->LoadFromFile(IniFile);
        // A record that points outside the pictures refuses the whole skin, unless it is a menu
        // item or main menu item. Those are dropped and noted instead.
        if (std::wstring fault = FindUnusableObjectValue(*rec, sizes); !fault.empty()) {
            // Menus have a built-in look to fall back to; the caption and its buttons are the frame itself.
            if (!dynamic_cast<TbsDataSkinMenuItem*>(rec.get()) && !dynamic_cast<TbsDataSkinMainMenuItem*>(rec.get()))
                throw EbsSkinFormatError(L"Skin: [" + id + L"] " + fault);
            FallBack(id, fault);
            return;
        }
        // The pointer is taken before the move, and the alpha images are built only once the
        // record is in the list.
        TbsDataSkinObject* r = rec.get();
        ObjectList.push_back(std::move(rec));
        r->InitAlphaImages(this);
    });
    // Cleared again once every object is read, so the copies do not outlive the read.
    FPictureCopies.clear();
}

void TbsSkinData::ReadCtrls(TCustomIniFile* IniFile) {
    const TbsSkinPictureSizes sizes = PictureSizes();
    ReadEntryList(IniFile, kSkinControls, [&](const std::wstring& id, const std::wstring& kind) {
        auto rec = CreateControlRecord(kind, id);
        if (!rec)
            return;
        rec->LoadFromFile(IniFile);
        // A faulty control never refuses the skin. It is dropped, noted in Fallbacks and reported.
        if (std::wstring fault = FindUnusableControlValue(*rec, sizes); !fault.empty()) {
            FallBack(id, fault);
            return;
        }
        CtrlList.push_back(std::move(rec));
    });
}

// Sizes of the frame picture and of each active picture, for the fault checks. They are valid only
// after the pictures are loaded.
TbsSkinPictureSizes TbsSkinData::PictureSizes() const {
    TbsSkinPictureSizes sizes;
    sizes.Frame = {FPicture->Width(), FPicture->Height()};
    for (const auto& bmp : FActivePictures)
        sizes.Active.push_back({bmp->Width(), bmp->Height()});
    return sizes;
}

void TbsSkinData::FallBack(const std::wstring& ASection, const std::wstring& AFault) {
    Fallbacks.push_back(L"[" + ASection + L"] " + AFault);
    // Each fallback is kept as "[section] fault" and also reported.
    ReportFailure("TbsSkinData", WideToUtf8(L"built-in look for " + Fallbacks.back()));
}

void TbsSkinData::ReadWindowRecord(TbsDataSkinRecord& ARecord, const wchar_t* APictureKey, TCustomIniFile* IniFile) {
    ARecord.LoadFromFile(IniFile);
    if (std::wstring fault = FindUnusableWindowValue(ARecord, APictureKey, PictureSizes()); !fault.empty()) {
        FallBack(ARecord.IDName, fault);
        // A faulty window record is kept but reset to its defaults, not dropped.
        ARecord.ResetToDefaults();
    }
}

void TbsSkinData::ReadActivePictures(TCustomIniFile* IniFile, const std::wstring& Folder) {
    ReadStrings1(IniFile, kPictures, L"activepictures", FActivePicturesNames.get());
    for (int i = 0; i < FActivePicturesNames->Count(); ++i) {
        // Pictures are appended in name order, so picture index i matches name i. This relies on
        // the list starting empty, as a fresh container's does.
        FActivePictures.push_back(std::make_unique<TBitmap>());
        FActivePictures.back()->LoadFromFile(Folder + FActivePicturesNames->Get(i));
    }
}

void TbsSkinData::ReadVersionAndPictureNames(TCustomIniFile* IniFile) {
    ReadFieldList([this](TbsFieldSink& s) { VersionFields(s); }, IniFile, kVersion);
    FPictureName = IniFile->ReadString(kPictures, L"picture", L"");
    FInActivePictureName = IniFile->ReadString(kPictures, L"inactivepicture", L"");
    FMaskName = IniFile->ReadString(kPictures, L"mask", L"");
}

// Form info is read first and the frame is checked against the pictures. Objects and controls come
// last because their checks use the picture sizes.
void TbsSkinData::ReadSkinSections(TCustomIniFile* IniFile) {
    ReadFormInfo(IniFile);
    // The frame has no piece to fall back on alone: a skin whose frame points outside its picture is refused.
    const std::wstring frameFault = FindUnusableFrameValue(
        [this](TbsFieldSink& s) {
            FormInfoFields1(s);
            FormInfoFields2(s);
        },
        PictureSizes());
    if (!frameFault.empty())
        throw EbsSkinFormatError(L"Skin: [FORMINFO] " + frameFault);
    ReadWindowRecord(PopupWindow, L"windowpictureindex", IniFile);
    ReadWindowRecord(LayerFrame, L"pictureindex", IniFile);
    LayerFrame.InitAlphaImages(this);
    ReadWindowRecord(HintWindow, L"windowpictureindex", IniFile);
    // Skin colours are loaded before the objects and controls are read.
    FSkinColors.LoadFromFile(IniFile);
    ReadObjects(IniFile);
    ReadCtrls(IniFile);
}

// ---- The change protocol ------------------------------------------------------------------------------------------
void TbsSkinData::BeginChange() {
    // Forms are told while the old records still exist. Only then is everything cleared.
    Empty = true;
    ChangeSkinDataProcess = true;
    SendSkinDataMessage(WM_BEFORECHANGESKINDATA);
    ClearAll();
    // loadCount_ is bumped here and again in EndChange, so a count taken before or during the
    // change differs afterwards.
    ++loadCount_;
}

void TbsSkinData::EndChange() {
    // Indexes are rebuilt before Empty is cleared, so lookups already work when the callbacks and
    // forms ask.
    RebuildIndexes();
    ++loadCount_;
    Empty = false;
    if (OnLoadData)
        OnLoadData(this);
    // Re-applied so that the colour redirection follows the new colours.
    if (OnChangeSystemColors)
        OnChangeSystemColors(this);
    SendSkinDataMessage(WM_CHANGESKINDATA);
    // WM_CHANGESKINDATA goes out while ChangeSkinDataProcess is still set. WM_AFTERCHANGESKINDATA
    // follows once it is cleared.
    ChangeSkinDataProcess = false;
    SendSkinDataMessage(WM_AFTERCHANGESKINDATA);
}

// The fresh container's contents are swapped in, not copied. Fresh is left holding this
// container's cleared state and frees it when it goes out of scope. FBuilderMode is not swapped,
// so this container still tells forms.
void TbsSkinData::TakeOver(TbsSkinData& Fresh) {
    BeginChange();
    // What this container held was cleared at 1225: the fresh one keeps the empty state and goes with it.
    std::swap(FPicture, Fresh.FPicture);
    std::swap(FInActivePicture, Fresh.FInActivePicture);
    std::swap(FMask, Fresh.FMask);
    FActivePictures.swap(Fresh.FActivePictures);
    std::swap(FPictureName, Fresh.FPictureName);
    std::swap(FInActivePictureName, Fresh.FInActivePictureName);
    std::swap(FMaskName, Fresh.FMaskName);
    FActivePicturesNames.swap(Fresh.FActivePicturesNames);
    ObjectList.swap(Fresh.ObjectList);
    CtrlList.swap(Fresh.CtrlList);
    // Records are exchanged field by field through their field lists. The layer frame's source
    // bitmaps are outside its fields and are swapped on their own.
    SwapFieldLists(PopupWindow.Fields(), Fresh.PopupWindow.Fields());
    SwapFieldLists(LayerFrame.Fields(), Fresh.LayerFrame.Fields());
    std::swap(LayerFrame.FSourceBitmap, Fresh.LayerFrame.FSourceBitmap);
    std::swap(LayerFrame.FSourceInActiveBitMap, Fresh.LayerFrame.FSourceInActiveBitMap);
    SwapFieldLists(HintWindow.Fields(), Fresh.HintWindow.Fields());
    SwapFieldLists(FSkinColors.Fields(), Fresh.FSkinColors.Fields());
    SwapFieldLists([this](TbsFieldSink& s) { SkinSectionFields(s); },
                   [&Fresh](TbsFieldSink& s) { Fresh.SkinSectionFields(s); });
    // The fallbacks noted while the fresh container read go with the skin they describe.
    Fallbacks.swap(Fresh.Fallbacks);
    EndChange();
}

void TbsSkinData::SkinSectionFields(TbsFieldSink& s) {
    VersionFields(s);
    FormInfoFields1(s);
    FormInfoFields2(s);
}

// ---- Loading ------------------------------------------------------------------------------------------------------
// Each load reads into a fresh container that no form hears of: a skin refused half-way leaves this one as it was.
void TbsSkinData::LoadFromFile(const std::wstring& FileName) {
    // The private-profile functions look for a name without a folder in the Windows folder; the pictures are looked
    // for beside the file, so both must see the same full path.
    const std::wstring full = ExpandFileName(FileName);
    TIniFile ini(full);
    if (!CheckSkinFile(&ini))
        return;
    TbsSkinData fresh(nullptr);
    // In builder mode SendSkinDataMessage returns at once, so no form hears of the read. A read
    // that throws leaves this container and its forms untouched.
    fresh.FBuilderMode = true;
    fresh.ReadIniSkin(&ini, ExtractFilePath(full));
    TakeOver(fresh);
}

// A picture with an empty name keeps its empty bitmap. Names are resolved in Folder, the ini
// file's own folder.
void TbsSkinData::ReadIniSkin(TCustomIniFile* IniFile, const std::wstring& Folder) {
    ReadVersionAndPictureNames(IniFile);
    if (!FPictureName.empty())
        FPicture->LoadFromFile(Folder + FPictureName);
    if (!FInActivePictureName.empty())
        FInActivePicture->LoadFromFile(Folder + FInActivePictureName);
    if (!FMaskName.empty())
        FMask->LoadFromFile(Folder + FMaskName);
    ReadActivePictures(IniFile, Folder);
    ReadSkinSections(IniFile);
}

void TbsSkinData::LoadCompressedStoredSkin(TbsCompressedStoredSkin* AStoredSkin) {
    // A null or empty stored skin changes nothing.
    if (!AStoredSkin || AStoredSkin->GetEmpty())
        return;
    const std::string_view zl = AStoredSkin->CompressedView();
    // A newer content version is refused before any form hears of a change.
    if (auto version = PeekContentVersion(zl.data(), zl.size()); version && *version > kCompressedSkinVersion)
        return;
    // When the version cannot be peeked, the load goes ahead and the reader raises on the damaged
    // data.
    TbsSkinData fresh(nullptr);
    fresh.FBuilderMode = true;
    fresh.ReadCompressedSkin(zl);
    TakeOver(fresh);
}

// Content order: int32 version, three slots (a flag byte, then a picture when the flag is 0), two
// more slots in version 2, an int32 picture count, that many pictures, and the ini text to the
// end.
void TbsSkinData::ReadCompressedSkin(std::string_view Compressed) {
    // The content is walked as it inflates: pictures land in their bitmaps, only the ini text is kept whole.
    TbsInflateReader r(Compressed.data(), Compressed.size());
    const std::int32_t version = r.Int32(L"the version");
    if (version > kCompressedSkinVersion)
        throw EbsSkinFormatError(L"Compressed skin: version " + IntToStr(version) + L" is newer than this reader");
    auto slot = [&r](std::unique_ptr<TBitmap>& target) {
        // Every flag other than 0 means an empty slot.
        if (r.Byte(L"a picture flag") == 0)
            target = StreamedBitmap(r);
    };
    slot(FPicture);
    slot(FInActivePicture);
    slot(FMask);
    // Other versions up to 3 have no extra slots.
    if (version == 2) {
        // Two further slots of older skins: read and dropped.
        for (int i = 0; i < 2; ++i)
            if (r.Byte(L"a picture flag") == 0)
                SkipStreamedBitmap(r);
    }
    // A count of 0 or below reads no pictures.
    const std::int32_t count = r.Int32(L"the picture count");
    // Each picture takes at least a BMP's two headers: a count beyond that is refused before any is read.
    if (count > 0 && static_cast<std::uint64_t>(count) * (kFileHeader + 12) > r.Allowance())
        throw EbsSkinFormatError(L"Compressed skin: the picture count " + IntToStr(count) +
                                 L" runs past the end of the data");
    // Example: a count of 1000 needs at least 26000 bytes of allowance, or it is refused before
    // the first picture.
    for (std::int32_t i = 0; i < count; ++i)
        FActivePictures.push_back(StreamedBitmap(r));
    const std::string iniText = r.Rest();
    TStringList lines;
    // The bytes are taken as text, whether in the code page or with a byte-order mark, and turned
    // into lines for an in-memory ini.
    lines.LoadFromBytes(iniText.data(), iniText.size());
    TbsSkinMemIni ini(L"");
    ini.SetStrings(&lines);
    ReadVersionAndPictureNames(&ini);
    // The picture names come only from the ini text. The pictures were taken from the stream, not
    // from files.
    ReadStrings1(&ini, kPictures, L"activepictures", FActivePicturesNames.get());
    ReadSkinSections(&ini);
}

void TbsSkinData::LoadFromCompressedFile(const std::wstring& FileName) {
    auto stored = std::make_unique<TbsCompressedStoredSkin>(nullptr);
    stored->LoadFromCompressFile(FileName);
    // A file whose version is too new leaves the stored skin empty, and nothing changes.
    if (!stored->GetEmpty())
        LoadCompressedStoredSkin(stored.get());
}

// No range check here. SetSkinList and SetSkinIndex check the index first.
void TbsSkinData::LoadListItem(int Index) {
    LoadCompressedStoredSkin(FCompressedSkinList->Skins()->Items(Index)->Skin());
}

// ---- Clearing -----------------------------------------------------------------------------------------------------
void TbsSkinData::ClearSkin() {
    // Forms hear of the change before the records they may still point into are freed.
    Empty = true;
    // Unlike BeginChange, clearing neither sets ChangeSkinDataProcess nor bumps the count twice.
    SendSkinDataMessage(WM_BEFORECHANGESKINDATA);
    ClearAll();
    RebuildIndexes();
    ++loadCount_;
    // Without a skin the colour redirection ends.
    if (OnChangeSystemColors)
        OnChangeSystemColors(this);
    SendSkinDataMessage(WM_CHANGESKINDATA);
    SendSkinDataMessage(WM_AFTERCHANGESKINDATA);
}

void TbsSkinData::ClearAll() {
    ClearObjects();
    // The three bitmaps are replaced by new empty ones. The active pictures and their names go in
    // ClearObjects.
    FPicture = std::make_unique<TBitmap>();
    FInActivePicture = std::make_unique<TBitmap>();
    FMask = std::make_unique<TBitmap>();
    FPictureName.clear();
    FInActivePictureName.clear();
    FMaskName.clear();
    Fallbacks.clear();
    Empty = true;
}

void TbsSkinData::ClearObjects() {
    ObjectList.clear();
    CtrlList.clear();
    objectIndex_.clear();
    controlIndex_.clear();
    FActivePictures.clear();
    // Picture indexes are reset because the active pictures they point into are gone. The layer
    // frame's alpha images are rebuilt from that empty state.
    LayerFrame.PictureIndex = -1;
    LayerFrame.InActivePictureIndex = -1;
    LayerFrame.InitAlphaImages(this);
    PopupWindow.WindowPictureIndex = -1;
    HintWindow.WindowPictureIndex = -1;
    FActivePicturesNames->Clear();
    // Colours go back to their defaults, so an empty container still answers colour queries.
    FSkinColors.SetColorsToDefault();
}

// ---- Lookups ------------------------------------------------------------------------------------------------------
void TbsSkinData::RebuildIndexes() {
    // Example: two records named "button" at positions 2 and 5 leave GetIndex returning 2.
    objectIndex_.clear();
    controlIndex_.clear();
    // emplace keeps the first of several equal names.
    for (size_t i = 0; i < ObjectList.size(); ++i)
        objectIndex_.emplace(ObjectList[i]->IDName, static_cast<int>(i));
    for (size_t i = 0; i < CtrlList.size(); ++i)
        controlIndex_.emplace(CtrlList[i]->IDName, static_cast<int>(i));
}

// Lookups give -1 for an unknown name, and also between ClearObjects and the next rebuild.
int TbsSkinData::GetIndex(const std::wstring& AIDName) const {
    auto it = objectIndex_.find(AIDName);
    return it == objectIndex_.end() ? -1 : it->second;
}

int TbsSkinData::GetControlIndex(const std::wstring& AIDName) const {
    auto it = controlIndex_.find(AIDName);
    return it == controlIndex_.end() ? -1 : it->second;
}

// An index out of range raises the list index error rather than returning null.
TBitmap* TbsSkinData::GetActivePicture(int Index) const {
    if (Index < 0 || Index >= ActivePictureCount())
        RaiseListIndexError(Index);
    return FActivePictures[static_cast<size_t>(Index)].get();
}

void TbsSkinData::AddBitMap(const std::wstring& FileName) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromFile(FileName);
    // Only the file name is kept, so StoreToDisk writes the picture beside the ini file.
    FActivePicturesNames->Add(ExtractFileName(FileName));
    FActivePictures.push_back(std::move(bmp));
}

// The name and the picture are removed together, so the two lists stay in step.
void TbsSkinData::DeleteBitMap(int Index) {
    if (Index < 0 || Index >= ActivePictureCount() || Index >= FActivePicturesNames->Count())
        RaiseListIndexError(Index);
    FActivePicturesNames->Delete(Index);
    FActivePictures.erase(FActivePictures.begin() + Index);
}

// ---- Broadcast ----------------------------------------------------------------------------------------------------
void TbsSkinData::SendSkinDataMessage(UINT Msg) {
    // A container being filled by a load sends nothing.
    if (FBuilderMode)
        return;
    // WPARAM carries this container and LPARAM a fixed marker, so a form can tell which container
    // sent the message.
    const WPARAM wParam = reinterpret_cast<WPARAM>(this);
    // A form whose window is not made yet hears the change straight through its window procedure: making its
    // window (and every control's) only to tell it would cost a start every window before it is laid out.
    auto tell = [&](TCustomForm* form, HWND made) {
        if (made)
            ::SendMessageW(made, Msg, wParam, kSkinDataMessageParam);
        else
            form->Perform(Msg, wParam, kSkinDataMessageParam);
    };
    auto handleOf = [](TCustomForm* form) { return form->HandleAllocated() ? form->Handle() : nullptr; };
    TCustomForm* served = nullptr;
    // The owning form hears first, unless layered borders are shown. In that case it takes its
    // place in the screen's list.
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); owner && !FShowLayeredBorders) {
        served = owner;
        tell(owner, handleOf(owner));
    }
    // Every form and its window handle are taken before anyone is told, so forms created by a
    // handler are not told, and a handle made while telling is not used.
    std::vector<std::pair<TCustomForm*, HWND>> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // Layer windows are skipped.
        if (form == served || form->ClassName() == L"TbsFormLayerWindow")
            continue;
        forms.emplace_back(form, handleOf(form));
    }
    // With layered borders and a layer frame picture, the forms hear in reverse screen order.
    if (FShowLayeredBorders && LayerFrame.PictureIndex != -1)
        std::reverse(forms.begin(), forms.end());
    for (const auto& [form, made] : forms) {
        // A form with a window gets the message sent to that window.
        if (made) {
            tell(form, made);
            continue;
        }
        // A form told before may have freed this one: only a form still listed is called.
        for (int i = 0; i < Screen->FormCount(); ++i) {
            if (Screen->Forms(i) == form) {
                tell(form, nullptr);
                break;
            }
        }
    }
}

// ---- Properties ---------------------------------------------------------------------------------------------------
void TbsSkinData::SetSkinList(TbsCompressedSkinList* Value) {
    // Setting a list loads its current skin when SkinIndex is in range. An out-of-range index
    // loads nothing.
    FCompressedSkinList = Value;
    if (!Value)
        return;
    // Asks to be told when the list is freed, so Notification can clear the pointer.
    FreeNotification(Value);
    if (FCompressedSkinIndex >= 0 && FCompressedSkinIndex < Value->Skins()->Count())
        LoadListItem(FCompressedSkinIndex);
}

void TbsSkinData::SetSkinIndex(int Value) {
    if (Value == FCompressedSkinIndex)
        return;
    // Without a list, the index is only stored, to be used when a list is set.
    if (!FCompressedSkinList) {
        FCompressedSkinIndex = Value;
        return;
    }
    // An index outside the list is ignored, and the old index stays.
    if (Value < 0 || Value >= FCompressedSkinList->Skins()->Count())
        return;
    FCompressedSkinIndex = Value;
    LoadListItem(Value);
}

void TbsSkinData::SetCompressedStoredSkin(TbsCompressedStoredSkin* Value) {
    FCompressedStoredSkin = Value;
    if (!Value)
        return;
    FreeNotification(Value);
    // Setting the stored skin loads it at once. A cleared link leaves the current skin as it is.
    LoadCompressedStoredSkin(Value);
}

void TbsSkinData::SetResourceStrData(TbsResourceStrData* Value) {
    FResourceStrData = Value;
    if (Value)
        FreeNotification(Value);
    // Forms are told whether the string data was set or cleared.
    SendSkinDataMessage(WM_CHANGERESOURCESTRDATA);
}

void TbsSkinData::SetSkinnableForm(bool Value) {
    if (Value == FSkinnableForm)
        return;
    FSkinnableForm = Value;
    // While the component is being streamed in, the setting is stored without telling the forms.
    if (!ComponentState().Contains(csLoading))
        SendSkinDataMessage(WM_CHANGESKINNABLEFORM);
}

void TbsSkinData::SetShowLayeredBorders(bool Value) {
    if (Value == FShowLayeredBorders)
        return;
    FShowLayeredBorders = Value;
    if (!ComponentState().Contains(csLoading))
        SendSkinDataMessage(WM_CHANGESHOWLAYEREDBORDERS);
}

void TbsSkinData::SetAeroBlurEnabled(bool Value) {
    if (Value == FAeroBlurEnabled)
        return;
    FAeroBlurEnabled = Value;
    if (!ComponentState().Contains(csLoading))
        SendSkinDataMessage(WM_CHANGEAEROBLURENABLED);
}

void TbsSkinData::SetChangeSystemColors(bool Value) {
    // No equality check: every call fires the callback, even with an unchanged value.
    FChangeSystemColors = Value;
    if (OnChangeSystemColors)
        OnChangeSystemColors(this);
}

// ---- Fonts --------------------------------------------------------------------------------------------------------
void TbsSkinData::GlobalChangeFont(const std::wstring& ANewFontName, int AFontHeightCorrection) {
    // Every record with a text font names it in fields ending in "FontName" and "FontHeight" (the grid's fixed font
    // and the list box's caption font included); the application menu's page height is deliberately not among them.
    TbsFieldLambda change([&](const TbsField& f) {
        // Names are replaced and heights shifted. Example: a correction of -2 turns height 14 into
        // 12. The popup window and layer frame records are not visited.
        if (f.Kind == TbsFieldKind::String && std::wstring_view(f.Name).ends_with(L"FontName"))
            *static_cast<std::wstring*>(f.Ptr) = ANewFontName;
        else if (f.Kind == TbsFieldKind::Integer && std::wstring_view(f.Name).ends_with(L"FontHeight"))
            *static_cast<int*>(f.Ptr) += AFontHeightCorrection;
    });
    HintWindow.EnumFields(change);
    for (auto& o : ObjectList)
        o->EnumFields(change);
    for (auto& c : CtrlList)
        c->EnumFields(change);
}

// ---- Writing ------------------------------------------------------------------------------------------------------
void TbsSkinData::WriteFormInfo(TCustomIniFile* IniFile) {
    // Both lists go to the same section, in the order ReadFormInfo reads them.
    WriteFieldList([this](TbsFieldSink& s) { FormInfoFields1(s); }, IniFile, kFormInfo);
    WriteFieldList([this](TbsFieldSink& s) { FormInfoFields2(s); }, IniFile, kFormInfo);
}

void TbsSkinData::WriteActivePictures(TCustomIniFile* IniFile) {
    WriteStrings1(IniFile, kPictures, L"activepictures", FActivePicturesNames.get());
}

void TbsSkinData::WriteObjects(TCustomIniFile* IniFile) {
    // The section is erased first, so entries of a longer earlier list do not remain. Keys 0 to
    // count-1 match what ReadEntryList reads.
    IniFile->EraseSection(kSkinObjects);
    WriteSkinInteger(IniFile, kSkinObjects, L"count", static_cast<int>(ObjectList.size()));
    for (size_t i = 0; i < ObjectList.size(); ++i) {
        IniFile->WriteString(kSkinObjects, IntToStr(static_cast<long long>(i)),
                             ObjectList[i]->IDName + L":" + ObjectList[i]->KindWord());
        ObjectList[i]->SaveToFile(IniFile);
    }
}

void TbsSkinData::WriteCtrls(TCustomIniFile* IniFile) {
    IniFile->EraseSection(kSkinControls);
    WriteSkinInteger(IniFile, kSkinControls, L"count", static_cast<int>(CtrlList.size()));
    for (size_t i = 0; i < CtrlList.size(); ++i) {
        IniFile->WriteString(kSkinControls, IntToStr(static_cast<long long>(i)),
                             CtrlList[i]->IDName + L":" + CtrlList[i]->KindWord());
        CtrlList[i]->SaveToFile(IniFile);
    }
}

void TbsSkinData::SaveToCustomIniFile(TCustomIniFile* IniFile) {
    IniFile->EraseSection(kVersion);
    // The version section always carries ver = 1, together with the skin's descriptive fields.
    WriteSkinInteger(IniFile, kVersion, L"ver", 1);
    WriteFieldList([this](TbsFieldSink& s) { VersionFields(s); }, IniFile, kVersion);
    // Picture names are written even when empty, so a reader finds an empty name rather than a
    // stale one.
    IniFile->EraseSection(kPictures);
    IniFile->WriteString(kPictures, L"picture", FPictureName);
    IniFile->WriteString(kPictures, L"inactivepicture", FInActivePictureName);
    IniFile->WriteString(kPictures, L"mask", FMaskName);
    WriteActivePictures(IniFile);
    IniFile->EraseSection(kFormInfo);
    WriteFormInfo(IniFile);
    PopupWindow.SaveToFile(IniFile);
    LayerFrame.SaveToFile(IniFile);
    HintWindow.SaveToFile(IniFile);
    FSkinColors.SaveToFile(IniFile);
    WriteObjects(IniFile);
    WriteCtrls(IniFile);
}

void TbsSkinData::SaveToFile(const std::wstring& FileName) {
    TbsSkinMemIni ini(ExpandFileName(FileName));
    SaveToCustomIniFile(&ini);
    // The in-memory ini reaches the file only here, after every section has been written.
    ini.UpdateFile();
}

void TbsSkinData::StoreToDisk(const std::wstring& AFileName) {
    const std::wstring full = ExpandFileName(AFileName);
    SaveToFile(full);
    const std::wstring folder = ExtractFilePath(full);
    auto store = [&](TBitmap* bmp, const std::wstring& name) {
        // Pictures go beside the ini. A picture without a name, or an empty bitmap, is not
        // written.
        if (!bmp->Empty() && !name.empty()) {
            std::string bytes = BitmapToBytes(bmp);
            SaveBytesToFileSafely(folder + name, bytes.data(), bytes.size());
        }
    };
    store(FPicture.get(), FPictureName);
    store(FInActivePicture.get(), FInActivePictureName);
    store(FMask.get(), FMaskName);
    // Stops at the shorter of the picture and name lists, so a picture without a name is not
    // written.
    for (int i = 0; i < ActivePictureCount() && i < FActivePicturesNames->Count(); ++i)
        store(FActivePictures[static_cast<size_t>(i)].get(), FActivePicturesNames->Get(i));
}

void TbsSkinData::SaveToCompressedFile(const std::wstring& FileName) {
    auto stored = std::make_unique<TbsCompressedStoredSkin>(nullptr);
    stored->LoadFromSkinData(this);
    stored->SaveToCompressFile(FileName);
}

// ---- TbsCompressedStoredSkin::LoadFromSkinData (needs the container) ------------------------------------------------
void TbsCompressedStoredSkin::LoadFromSkinData(TbsSkinData* ASkinData) {
    TbsSkinContent c;
    // An empty bitmap becomes an empty slot.
    auto slot = [](TBitmap* bmp) -> std::optional<std::string> {
        if (bmp->Empty())
            return std::nullopt;
        return BitmapToBytes(bmp);
    };
    c.Picture = slot(ASkinData->FPicture.get());
    c.InActivePicture = slot(ASkinData->FInActivePicture.get());
    c.Mask = slot(ASkinData->FMask.get());
    // Active pictures are always stored, empty or not, so their positions match the names in the
    // ini text.
    for (auto& bmp : ASkinData->FActivePictures)
        c.ActivePictures.push_back(BitmapToBytes(bmp.get()));
    TbsSkinMemIni ini(L"");
    ASkinData->SaveToCustomIniFile(&ini);
    TStringList lines;
    ini.GetStrings(&lines);
    // The system code page when it holds every character, else UTF-8 with its mark (which every reader recognises).
    const std::wstring text = lines.Text();
    // The text is ANSI-safe when converting it to the code page and back gives the same text.
    const bool ansiSafe = AnsiToWide(WideToAnsi(text)) == text;
    c.IniText = lines.ToBytes(ansiSafe ? TTextEncoding::Ansi : TTextEncoding::UTF8);
    // The built content is compressed and kept as this component's owned bytes.
    SetCompressedBytes(CompressBytes(BuildSkinContent(c)));
}
