/*
 * Keeps a collection of PNG items in step with the system image list behind TbsPngImageList. Each
 * item's constructor inserts a placeholder bitmap at its index, and its destructor deletes that
 * entry, so the image list's count and indexes follow the collection. Drawing goes through DoDraw,
 * which looks up the item and hands its picture to DrawPNG. A disabled entry is drawn from a
 * translucent copy made by MakeImageBlended, so the stored picture is not altered. The list owns
 * the collection and destroys it first, while its image list still exists to take the deletes.
 */
#include "skin/pixels/PngImageList.h"

#include <cmath>

#include "classlib/SysUtils.h"
#include "skin/pixels/SkinBitmap.h"

// ---- Items ----------------------------------------------------------------------------------------------------------

TbsPngImageItem::TbsPngImageItem(TCollection* Collection) : TCollectionItem(Collection) {
    // The name is built once from the index at creation and is not updated if the item's index
    // changes later.
    FName = L"PngImage" + std::to_wstring(Index());
    // List() is null when the collection is not a TbsPngImageItems, and then no placeholder is
    // inserted.
    if (TbsPngImageList* list = List())
        list->InsertBitMap(Index());
}

TbsPngImageItem::~TbsPngImageItem() {
    TbsPngImageList* list = List();
    // Deletes only when the index names an existing entry of the image list, so an item whose
    // entry is already gone, or which has no collection, removes nothing.
    if (list && Collection() && Index() >= 0 && Index() < list->Count())
        list->DeleteBitMap(Index());
}

TbsPngImageList* TbsPngImageItem::List() const {
    // dynamic_cast yields null both for another collection type and for an item without a
    // collection.
    auto* items = dynamic_cast<TbsPngImageItems*>(Collection());
    return items ? items->FPngImageList : nullptr;
}

void TbsPngImageItem::Assign(TPersistent* Source) {
    // Another item gives its picture and name; any other source is handled by the base class.
    if (auto* other = dynamic_cast<TbsPngImageItem*>(Source)) {
        FPngImage.Assign(&other->FPngImage);
        FName = other->FName;
        return;
    }
    TCollectionItem::Assign(Source);
}

void TbsPngImageItem::SetPngImage(TbsPngImage* Value) {
    FPngImage.Assign(Value);
    Changed(false);
}

std::wstring TbsPngImageItem::DisplayName() const {
    return FName.empty() ? TCollectionItem::DisplayName() : FName;
}

void TbsPngImageItem::LoadFromResourceName(HINSTANCE Module, const std::wstring& ResName) {
    // The stream reads the bytes of the RCDATA resource, and LoadFromStream replaces the picture
    // with the decoded PNG.
    TResourceStream stream(Module, ResName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    FPngImage.LoadFromStream(&stream);
    Changed(false);
}

// The factory lambda makes the collection create TbsPngImageItem objects, whose constructors reach
// back to FPngImageList to insert their placeholders.
TbsPngImageItems::TbsPngImageItems(TbsPngImageList* List)
    : TOwnedCollection(List, [](TCollection* c) { return new TbsPngImageItem(c); }), FPngImageList(List) {}

// ---- List -----------------------------------------------------------------------------------------------------------

TbsPngImageList::TbsPngImageList(TComponent* AOwner)
    : TCustomImageList(AOwner), FPngImages(std::make_unique<TbsPngImageItems>(this)) {}

TbsPngImageList::~TbsPngImageList() {
    FPngImages.reset();  // each item removes its placeholder while the image list still exists
}

void TbsPngImageList::SetPngImages(TbsPngImageItems* Value) {
    FPngImages->Assign(Value);
}

void TbsPngImageList::SetPngWidth(int Value) {
    if (Value == Width())
        return;
    SetWidth(Value);
    // Outside loading, every item is removed, and each item's destructor deletes its own
    // placeholder; while loading, the stored items are kept.
    if (!ComponentState().Contains(csLoading))
        FPngImages->Clear();
}

void TbsPngImageList::SetPngHeight(int Value) {
    if (Value == Height())
        return;
    SetHeight(Value);
    if (!ComponentState().Contains(csLoading))
        FPngImages->Clear();
}

void TbsPngImageList::InsertBitMap(int Index) {
    // The placeholder only reserves a slot of the list's size; what is actually drawn comes from
    // the item's PNG in DoDraw.
    TBitmap placeholder(Width(), Height());
    placeholder.SetPixelFormat(pf24bit);
    Insert(Index, &placeholder, nullptr);
}

void TbsPngImageList::DeleteBitMap(int Index) {
    Delete(Index);
}

void TbsPngImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT, bool Enabled) {
    // The index is checked against the collection, whose picture is what gets drawn.
    if (Index < 0 || Index >= FPngImages->Count())
        return;
    DrawPNG(FPngImages->Items(Index)->PngImage(), Canvas, {X, Y, X + Width(), Y + Height()}, Enabled);
}

// ---- Helpers --------------------------------------------------------------------------------------------------------

void DrawPNG(TbsPngImage* Png, TCanvas* Canvas, const TRect& Rect, bool Enabled) {
    if (!Png || Png->Empty())
        return;
    if (Enabled) {
        Canvas->StretchDraw(Rect, Png);
        return;
    }
    // The copy keeps the item's own alpha unchanged; amount 127 scales by 128 / 256, so alpha 255
    // becomes nearbyint(127.5) = 128.
    TbsPngImage copy;
    copy.Assign(Png);
    MakeImageBlended(&copy, 127);
    Canvas->StretchDraw(Rect, &copy);
}

namespace {

// Builds a truecolour picture with alpha of the same size, copies each pixel's colour, gives it a
// flat alpha of Amount (0 where bit transparency is on and the colour equals the key), and then
// replaces Image with the result.
void ForceAlphachannel(TbsPngImage* Image, int Amount, bool BitTransparency, TColor TransparentColor) {
    TbsPngImage result;
    result.CreateBlank(COLOR_RGBALPHA, Image->Width(), Image->Height());
    for (int y = 0; y < Image->Height(); ++y) {
        std::uint8_t* alpha = result.AlphaScanline(y);
        for (int x = 0; x < Image->Width(); ++x) {
            const TColor c = Image->Pixels(x, y);
            result.SetPixel(x, y, c);
            alpha[x] = BitTransparency && c == TransparentColor ? 0 : static_cast<std::uint8_t>(Amount);
        }
    }
    Image->Assign(&result);
}

}  // namespace

void MakeImageBlended(TbsPngImage* Image, int Amount) {
    if (!Image || Image->Empty())
        return;
    // Mode and key are read first because both branches below change the picture's colour type or
    // channels.
    const bool bit = Image->TransparencyMode() == ptmBit;
    const TColor key = Image->TransparentColor();
    switch (Image->ColorType()) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            ForceAlphachannel(Image, Amount, bit, key);
            return;
        case COLOR_RGB:
            Image->CreateAlpha();
            break;
        default:
            break;
    }
    for (int y = 0; y < Image->Height(); ++y) {
        std::uint8_t* alpha = Image->AlphaScanline(y);
        // A null alpha row stops the scaling at that row.
        if (!alpha)
            return;
        for (int x = 0; x < Image->Width(); ++x)
            alpha[x] = bit && Image->Pixels(x, y) == key
                           ? 0
                           : static_cast<std::uint8_t>(std::nearbyint(alpha[x] / 256.0 * (Amount + 1)));
    }
}

void MakeCopyFromPng(TbsBitmap* B, TbsPngImage* Png) {
    if (!B || !Png || Png->Empty())
        return;
    // SetSize keeps the surface when the size is unchanged, and every pixel is overwritten below.
    B->SetSize(Png->Width(), Png->Height());
    for (int y = 0; y < Png->Height(); ++y) {
        std::uint32_t* row = B->GetScanLine(y);
        const std::uint8_t* alpha = Png->AlphaScanline(y);
        for (int x = 0; x < Png->Width(); ++x) {
            // bsColor also resolves system colours; its alpha byte is masked off and replaced by
            // the picture's own alpha.
            const std::uint32_t c = bsColor(Png->Pixels(x, y), 255);
            row[x] = (c & 0xFFFFFF) | (std::uint32_t(alpha ? alpha[x] : 255) << 24);
        }
    }
    // Recomputes the AlphaBlend flag from the copied alpha, which decides the routine Draw uses.
    B->CheckingAlphaBlend();
}
