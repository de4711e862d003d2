// The alpha images of button objects and of the layer frame: 32-bit copies of skin picture parts with the alpha of
// their mask pictures, built when a skin is read (the Win32 side of the object records).
#include "skin/core/SkinData.h"
#include "skin/core/SkinObjects.h"
#include "skin/pixels/EffectBitmap.h"
#include "skin/pixels/SkinBitmap.h"

void TbsBitmapDeleter::operator()(TbsBitmap* bitmap) const {
    delete bitmap;
}

namespace {

// A 32-bit copy of a whole class-library picture, drawn opaquely.
std::unique_ptr<TbsBitmap> CopyOfPicture(TBitmap* picture) {
    // Turns alpha blending and transparency off so the copy draws opaquely.
    auto copy = std::make_unique<TbsBitmap>();
    copy->Assign(picture);
    copy->AlphaBlend = false;
    copy->Transparent = false;
    return copy;
}

}  // namespace

// Copies are cached per index in FPictureCopies. The first call builds the copy, and later calls
// return the same bitmap, which the map owns.
TbsBitmap* TbsSkinData::OpaquePictureCopy(int Index) {
    if (const auto it = FPictureCopies.find(Index); it != FPictureCopies.end())
        return it->second.get();
    TbsBitmapPtr copy(CopyOfPicture(GetActivePicture(Index)).release());
    return (FPictureCopies[Index] = std::move(copy)).get();
}

// Copies ARect of the active picture into a bitmap of ARect's size. For ARect 10,20,40,35 this
// gives a 30x15 image.
void TbsDataSkinButton::InitAlphaImage(TbsSkinData* ASkinData,
                                       TbsBitmapPtr& AImage,
                                       int AMaskPictureIndex,
                                       const TRect& ARect) {
    // Cleared first, so every early return leaves the image null.
    AImage.reset();
    if (ARect.IsEmpty() || ActivePictureIndex == -1 || ActivePictureIndex >= ASkinData->ActivePictureCount())
        return;
    // An index below -1 is a broken skin: the list's index error leaves the load.
    TbsBitmap* source = ASkinData->OpaquePictureCopy(ActivePictureIndex);
    TbsBitmapPtr image(new TbsBitmap);
    image->SetSize(ARect.Width(), ARect.Height());
    source->Draw(image.get(), 0, 0, ARect);
    // A mask index of -1 or past the picture count leaves the image fully opaque.
    if (AMaskPictureIndex == -1 || AMaskPictureIndex >= ASkinData->ActivePictureCount()) {
        image->SetAlpha(255);
    } else {
        TbsBitmap* maskSource = ASkinData->OpaquePictureCopy(AMaskPictureIndex);
        TbsBitmap mask;
        mask.SetSize(ARect.Width(), ARect.Height());
        // The whole mask picture is drawn at 0,0, so only its top-left ARect-sized area supplies
        // the alpha.
        maskSource->Draw(&mask, 0, 0);
        CreateAlphaByMask2(image.get(), &mask);
    }
    image->AlphaBlend = true;
    AImage = std::move(image);
}

void TbsDataSkinButton::InitAlphaImages(TbsSkinData* ASkinData) {
    // Alpha images exist only when the layer frame has a picture and a full border; otherwise all
    // four are dropped.
    if (ASkinData->LayerFrame.PictureIndex != -1 && ASkinData->LayerFrame.FullBorder) {
        InitAlphaImage(ASkinData, FAlphaNormalImage, AlphaMaskPictureIndex, SkinRect);
        InitAlphaImage(ASkinData, FAlphaActiveImage, AlphaMaskActivePictureIndex, ActiveSkinRect);
        // The down state reuses the active state's mask.
        InitAlphaImage(ASkinData, FAlphaDownImage, AlphaMaskActivePictureIndex, DownRect);
        InitAlphaImage(ASkinData, FAlphaInActiveImage, AlphaMaskInActivePictureIndex, InActiveSkinRect);
    } else {
        FAlphaNormalImage.reset();
        FAlphaActiveImage.reset();
        FAlphaDownImage.reset();
        FAlphaInActiveImage.reset();
    }
}

void TbsDataSkinStdButton::InitAlphaImages(TbsSkinData* ASkinData) {
    // Runs the base images first, then builds the restore images under the same layer-frame rule.
    TbsDataSkinButton::InitAlphaImages(ASkinData);
    if (ASkinData->LayerFrame.PictureIndex != -1 && ASkinData->LayerFrame.FullBorder) {
        InitAlphaImage(ASkinData, FAlphaRestoreNormalImage, AlphaMaskPictureIndex, RestoreRect);
        InitAlphaImage(ASkinData, FAlphaRestoreActiveImage, AlphaMaskActivePictureIndex, RestoreActiveRect);
        InitAlphaImage(ASkinData, FAlphaRestoreDownImage, AlphaMaskActivePictureIndex, RestoreDownRect);
        InitAlphaImage(ASkinData, FAlphaInActiveRestoreImage, AlphaMaskInActivePictureIndex, RestoreInActiveRect);
    } else {
        FAlphaRestoreNormalImage.reset();
        FAlphaRestoreActiveImage.reset();
        FAlphaRestoreDownImage.reset();
        FAlphaInActiveRestoreImage.reset();
    }
}

void TbsDataSkinLayerFrame::InitAlphaImages(TbsSkinData* ASkinData) {
    // Both the picture and its mask must be in range, or the target stays null. The frame builds
    // its own copies rather than taking the shared ones from OpaquePictureCopy.
    auto build = [&](TbsBitmapPtr& target, int pictureIndex, int maskIndex) {
        target.reset();
        const int count = ASkinData->ActivePictureCount();
        if (pictureIndex == -1 || maskIndex == -1 || pictureIndex >= count || maskIndex >= count)
            return;
        auto picture = CopyOfPicture(ASkinData->GetActivePicture(pictureIndex));
        auto mask = CopyOfPicture(ASkinData->GetActivePicture(maskIndex));
        CreateAlphaByMask(picture.get(), mask.get());
        picture->CheckingAlphaBlend();
        target.reset(picture.release());
    };
    build(FSourceBitmap, PictureIndex, MaskPictureIndex);
    build(FSourceInActiveBitMap, InActivePictureIndex, InActiveMaskPictureIndex);
}
