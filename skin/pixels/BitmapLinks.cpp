/*
 * Reads and writes skin bitmaps and links in a stream layout of 32-bit integers and
 * length-prefixed UTF-16 text, parses rectangles from text, and fills a TbsBitmap from a PCX
 * stream or from a bitmap resource of a module. The stream and PCX loaders check stored sizes
 * against what the stream holds before allocating. TbsBitmapLink holds an image pointer it does
 * not own plus a rectangle. CheckingMasked scans that rectangle to set the three masked flags,
 * which are not streamed.
 */
#include "skin/pixels/BitmapLinks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classlib/SysUtils.h"
#include "skin/pixels/PixelRoutines.h"
#include "skin/pixels/SkinBitmap.h"

namespace {

std::int32_t ReadInt(TStream* Stream) {
    std::int32_t v = 0;
    // Four raw bytes in host byte order, which is little-endian on Windows.
    Stream->ReadBuffer(&v, 4);
    return v;
}

void WriteInt(TStream* Stream, std::int32_t v) {
    Stream->WriteBuffer(&v, 4);
}

std::int64_t Remaining(TStream* Stream) {
    return Stream->Size() - Stream->Position();
}

}  // namespace

// ---- Text helpers ---------------------------------------------------------------------------------------------------

std::wstring ReadString(TStream* Stream) {
    const std::int32_t n = ReadInt(Stream);
    // The count is checked against the bytes left before the vector is allocated, so a damaged
    // count such as 0x7FFFFFFF raises instead of allocating gigabytes. Example: n = 3 needs 6
    // bytes.
    if (n < 0 || std::int64_t(n) * 2 > Remaining(Stream))
        throw EReadError(L"Stream read error");
    std::vector<std::uint16_t> chars(static_cast<std::size_t>(n));
    if (n > 0)
        Stream->ReadBuffer(chars.data(), n * 2);
    // Each 16-bit unit is widened to one wchar_t; surrogate pairs stay as two units.
    return std::wstring(chars.begin(), chars.end());
}

void WriteString(TStream* Stream, const std::wstring& S) {
    WriteInt(Stream, static_cast<std::int32_t>(S.size()));
    // Each character is cut to 16 bits to match what ReadString expects.
    std::vector<std::uint16_t> chars(S.begin(), S.end());
    if (!chars.empty())
        Stream->WriteBuffer(chars.data(), static_cast<std::int32_t>(chars.size() * 2));
}

std::wstring GetToken(std::wstring& S) {
    static const std::wstring kDelimiters = L" (),:;=";
    // Example: "10, 20, 30, 40" splits at the comma, giving "10" and leaving "20, 30, 40" after
    // the trim.
    const std::size_t at = S.find_first_of(kDelimiters);
    std::wstring token = at == std::wstring::npos ? S : S.substr(0, at);
    // Without a delimiter the whole text is the token and S ends empty.
    S = at == std::wstring::npos ? std::wstring() : S.substr(at + 1);
    S = Trim(S);
    return Trim(token);
}

TRect StringToRect(const std::wstring& S) {
    std::wstring rest = Trim(S);
    int v[4];
    // Example: "0 0 16 16" gives TRect{0, 0, 16, 16}; one token that is not a number yields the
    // empty rectangle even if the others parsed.
    for (int& x : v)
        if (!TryStrToInt(GetToken(rest), x))
            return TRect{};
    return TRect{v[0], v[1], v[2], v[3]};
}

// ---- TbsBitmap: stream, PCX, resource -------------------------------------------------------------------------------

void TbsBitmap::SaveToStream(TStream* Stream) {
    // Layout: name, width, height, then width * height * 4 bytes from FBits; an empty bitmap
    // writes no pixel bytes.
    WriteString(Stream, Name);
    WriteInt(Stream, FWidth);
    WriteInt(Stream, FHeight);
    if (!Empty())
        Stream->WriteBuffer(FBits, FWidth * FHeight * 4);
}

void TbsBitmap::LoadFromStream(TStream* Stream) {
    const std::wstring name = ReadString(Stream);
    const std::int32_t w = ReadInt(Stream);
    const std::int32_t storedHeight = ReadInt(Stream);
    // A stored height of zero or below marks a bitmap whose rows must be flipped after reading;
    // its magnitude is the height. Example: -10 gives h = 10 and a FlipVert. The 64-bit product
    // below keeps w * h * 4 from wrapping.
    const std::int64_t h = storedHeight <= 0 ? -std::int64_t(storedHeight) : storedHeight;
    // The stored size must fit the stream before anything changes.
    if (w < 0 || std::int64_t(w) * h * 4 > Remaining(Stream))
        throw EReadError(L"Stream read error");
    // Name changes only after the size check passes; a zero width or height then keeps the old
    // pixels.
    Name = name;
    if (w == 0 || h == 0)
        return;
    SetSize(w, static_cast<int>(h));
    // SetSize may not give the asked size, so it is checked before ReadBuffer writes w * h * 4
    // bytes into FBits.
    if (FWidth != w || FHeight != h)
        throw EReadError(L"Stream read error");
    Stream->ReadBuffer(FBits, static_cast<std::int32_t>(std::int64_t(w) * h * 4));
    if (storedHeight <= 0)
        FlipVert();
}

namespace {

// The 16 colours of the system palette, for PCX files of version 3.
constexpr std::uint32_t kSystemPalette16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};  // 0xRRGGBB

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

void TbsBitmap::LoadFromPcxStream(TStream* Stream) {
    // Kept so that a stream without the PCX signature can be rewound for another reader.
    const std::int64_t start = Stream->Position();
    std::uint8_t header[128];
    if (Remaining(Stream) < 128)
        return;
    Stream->ReadBuffer(header, 128);
    // Byte 0 must be one of the two accepted signature values; otherwise the stream goes back to
    // where it was.
    if (header[0] != 10 && header[0] != 205) {
        Stream->Seek(start, soBeginning);
        return;
    }
    // Header bytes: 1 version, 2 encoding, 65 plane count, 66-67 bytes per plane line, 4-11 the
    // inclusive window Xmin, Ymin, Xmax, Ymax.
    const int version = header[1], encoding = header[2], planes = header[65];
    // Inclusive bounds: Xmin 0 and Xmax 639 give width 640.
    const int width = Le16(header + 8) - Le16(header + 4) + 1;
    const int height = Le16(header + 10) - Le16(header + 6) + 1;
    const int bytesPerLine = Le16(header + 66);
    // Caps each side at 16384 and the area at 64 Mi pixels before anything is allocated.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || std::int64_t(width) * height > (64 << 20))
        throw EInvalidGraphic(L"Unsupported image format or damaged image data");
    std::uint32_t palette[256] = {};
    const std::int64_t dataStart = Stream->Position();
    if (version != 3) {
        // Other versions take 256 colours from the last 768 bytes (RGB triples), only when those
        // bytes start at or after the image data; otherwise the palette stays zero, which gives
        // opaque black.
        if (Stream->Size() - 768 >= dataStart) {
            std::uint8_t rgb[768];
            Stream->Seek(Stream->Size() - 768, soBeginning);
            Stream->ReadBuffer(rgb, 768);
            for (int i = 0; i < 256; ++i)
                palette[i] = (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
        }
    } else {
        std::copy(std::begin(kSystemPalette16), std::end(kSystemPalette16), palette);
    }
    Stream->Seek(dataStart, soBeginning);
    // Everything after the header is read, trailing palette included; decoding stops once the
    // buffer is full.
    std::vector<std::uint8_t> input(static_cast<std::size_t>(std::max<std::int64_t>(0, Remaining(Stream))));
    if (!input.empty())
        Stream->ReadBuffer(input.data(), static_cast<std::int32_t>(input.size()));
    // One decoded line holds every plane, planes * bytesPerLine bytes. The buffer starts at zero,
    // so data that ends early leaves palette index 0.
    const std::size_t line = std::size_t(planes) * bytesPerLine;
    std::vector<std::uint8_t> decoded(line * height, 0);
    if (encoding == 1) {
        std::size_t in = 0, out = 0;
        while (out < decoded.size() && in < input.size()) {
            const std::uint8_t b = input[in++];
            // Run-length coding: a byte below 192 is a literal; otherwise its low 6 bits count
            // copies of the next byte. Example: 0xC3 0x7F writes three 0x7F bytes.
            if (b < 192) {
                decoded[out++] = b;
                continue;
            }
            // A run byte with no value byte after it ends decoding.
            if (in >= input.size())
                break;
            const std::uint8_t value = input[in++];
            // The run is cut to the space left, so it never writes past the buffer.
            const std::size_t count = std::min<std::size_t>(b & 0x3F, decoded.size() - out);
            std::fill_n(decoded.begin() + std::ptrdiff_t(out), count, value);
            out += count;
        }
    } else {
        // Any encoding other than 1 takes the bytes as they stand.
        std::copy_n(input.begin(), std::min(input.size(), decoded.size()), decoded.begin());
    }
    SetSize(width, height);
    // If SetSize did not give the asked size, the pixels are not written.
    if (FWidth != width || FHeight != height)
        return;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = GetScanLine(y);
        const std::uint8_t* src = decoded.data() + std::size_t(y) * line;
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | palette[std::size_t(x) < line ? src[x] : 0];
    }
}

void TbsBitmap::LoadFromResource(const std::wstring& ResFileName, const std::wstring& ResName) {
    // The module is mapped as a data file, so none of its code runs; the guard frees it on every
    // return path.
    HMODULE module = ::LoadLibraryExW(ResFileName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Every early return leaves this bitmap as it was; only the final Assign changes it.
    if (!module)
        return;
    struct TModuleGuard {
        HMODULE m;
        ~TModuleGuard() { ::FreeLibrary(m); }
    } guard{module};
    HRSRC res = ::FindResourceW(module, ResName.c_str(), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (!res)
        return;
    HGLOBAL data = ::LoadResource(module, res);
    const auto* info = data ? static_cast<const BITMAPINFOHEADER*>(::LockResource(data)) : nullptr;
    // The resource must hold at least a BITMAPINFOHEADER before biBitCount is read from it.
    if (!info || ::SizeofResource(module, res) < sizeof(BITMAPINFOHEADER))
        return;
    TBitmap bitmap;
    // 32-bit resources go through LoadFromResourceName; others are tried as a DIB section first,
    // with LoadFromResourceName as the fallback.
    if (info->biBitCount == 32) {
        bitmap.LoadFromResourceName(module, ResName);
    } else if (HBITMAP h = static_cast<HBITMAP>(
                   ::LoadImageW(module, ResName.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        bitmap.SetHandle(h);
    } else {
        bitmap.LoadFromResourceName(module, ResName);
    }
    Assign(&bitmap);
}

// ---- TbsBitmapLink --------------------------------------------------------------------------------------------------

void TbsBitmapLink::Assign(TPersistent* Source) {
    // Copies every field, so both links share one image pointer without either owning it; other
    // sources go to the base Assign.
    if (auto* other = dynamic_cast<TbsBitmapLink*>(Source)) {
        FImage = other->FImage;
        FRect = other->FRect;
        FName = other->FName;
        FMasked = other->FMasked;
        FMaskedBorder = other->FMaskedBorder;
        FMaskedAngles = other->FMaskedAngles;
        return;
    }
    TPersistent::Assign(Source);
}

bool TbsBitmapLink::Assigned() const {
    // Only the rectangle's size is checked, not whether it lies inside the image.
    return FImage && !FImage->Empty() && FRect.Width() > 0 && FRect.Height() > 0;
}

void TbsBitmapLink::Draw(TbsBitmap* Bitmap, int X, int Y) {
    if (Assigned())
        FImage->Draw(Bitmap, X, Y, FRect);
}

void TbsBitmapLink::Draw(TCanvas* Canvas, int X, int Y) {
    if (Assigned())
        FImage->Draw(Canvas, X, Y, FRect);
}

namespace {

bool IsMaskedPixel(std::uint32_t v) {
    // Masked means the transparent key colour or alpha below 255; the exact value 0x33333333 is
    // never counted as masked.
    return v != 0x33333333u && ((v & 0xFFFFFF) == kTransparentKeyRGB || (v >> 24) < 255);
}

bool In(const TRect& r, int x, int y) {
    return r.Contains({x, y});
}

}  // namespace

void TbsBitmapLink::CheckingMasked() {
    CheckingMasked(TRect{});
}

void TbsBitmapLink::CheckingMasked(const TRect& Margin) {
    // All three flags are reset first, so a link without an image reports nothing masked.
    FMasked = FMaskedBorder = FMaskedAngles = false;
    if (!FImage)
        return;
    const bool noMargins = Margin == TRect{};
    // Placed relative to the rectangle's top-left, so the part rectangles use its width and height.
    const int W = FRect.Width(), H = FRect.Height();
    const int L = Margin.Left, T = Margin.Top, R = Margin.Right, B = Margin.Bottom;
    // Example: W = H = 20 with all margins 4: corners are 4x4 squares such as {16, 0, 20, 4},
    // edges include the top {4, 0, 16, 4} and the left {0, 4, 4, 16}, and inner is {4, 4, 16, 16}.
    const TRect corners[4] = {{0, 0, L, T}, {W - R, 0, W, T}, {W - R, H - B, W, H}, {0, H - B, L, H}};
    const TRect edges[4] = {{L, 0, W - R, T}, {L, H - B, W - R, H}, {0, T, L, H - B}, {W - R, T, W, H - B}};
    const TRect inner{L, T, W - R, H - B};
    // Scans column by column in image coordinates, which are made relative to FRect below.
    for (int x = FRect.Left; x < FRect.Right; ++x)
        for (int y = FRect.Top; y < FRect.Bottom; ++y) {
            if (!IsMaskedPixel(FImage->GetPixel(x, y)))
                continue;
            if (noMargins) {
                FMasked = true;
                // Without margins the first masked pixel settles FMasked; break ends only this
                // column, and the outer loop goes on with the flag already set.
                break;
            }
            // Example with the margins above: a masked pixel at local (2, 10) lies in the left
            // edge and sets only FMaskedBorder.
            const int px = x - FRect.Left, py = y - FRect.Top;
            for (const TRect& c : corners)
                FMaskedAngles = FMaskedAngles || In(c, px, py);
            for (const TRect& e : edges)
                FMaskedBorder = FMaskedBorder || In(e, px, py);
            FMasked = FMasked || In(inner, px, py);
        }
}

void TbsBitmapLink::LoadFromStream(TStream* Stream) {
    // Same order as SaveToStream: name, then Left, Top, Right, Bottom. The image pointer and the
    // masked flags are not streamed and keep their previous values.
    FName = ReadString(Stream);
    TRect r;
    r.Left = ReadInt(Stream);
    r.Top = ReadInt(Stream);
    r.Right = ReadInt(Stream);
    r.Bottom = ReadInt(Stream);
    FRect = r;
}

void TbsBitmapLink::SaveToStream(TStream* Stream) {
    WriteString(Stream, FName);
    WriteInt(Stream, FRect.Left);
    WriteInt(Stream, FRect.Top);
    WriteInt(Stream, FRect.Right);
    WriteInt(Stream, FRect.Bottom);
}

std::unique_ptr<TbsBitmapLink> GetBitmapLink(TbsBitmap* Bitmap, const TRect& Rect) {
    auto link = std::make_unique<TbsBitmapLink>();
    link->SetImage(Bitmap);
    link->SetRect(Rect);
    // The name is copied from the bitmap; with a null bitmap it stays empty.
    if (Bitmap)
        link->SetName(Bitmap->Name);
    return link;
}

std::unique_ptr<TbsBitmapLink> GetBitmapLink(TbsBitmap* Bitmap, const std::wstring& RectText) {
    // Text that StringToRect cannot read gives a link with an empty rectangle, so Assigned is
    // false.
    return GetBitmapLink(Bitmap, StringToRect(RectText));
}
