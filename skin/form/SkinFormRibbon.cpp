// The skinned form's side of a ribbon on its form: the link (the ribbon learns its form), Alt or F10 closing the
// application menu and focusing the ribbon, the form's short cuts passed on to the main menu bar and the ribbon, and
// the application menu's caption in the title.
#include "classlib/Menus.h"
#include "skin/form/FormRibbon.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/pixels/RectRoutines.h"

// The old component's free notification and the old ribbon's link are removed before the new ones
// are set. FRibbon stays null when Value does not implement IbsFormRibbon, so such a component is
// watched for freeing but not linked, and no short cuts are chained.
void TbsSkinForm::SetSkinRibbon(TComponent* Value) {
    if (FSkinRibbon)
        FSkinRibbon->RemoveFreeNotification(this);
    if (FRibbon)
        FRibbon->SetSkinForm(nullptr);
    FSkinRibbon = Value;
    FRibbon = dynamic_cast<IbsFormRibbon*>(Value);
    if (FSkinRibbon)
        FSkinRibbon->FreeNotification(this);
    if (FRibbon)
        FRibbon->SetSkinForm(this);
    if (FRibbon)
        ChainShortCuts();
}

// The form's OnShortCut is wrapped only once. The previous handler runs first, then the main menu
// bar, then the ribbon, and each is tried only while nothing before it has handled the key.
// UnchainShortCuts puts the saved handler back.
void TbsSkinForm::ChainShortCuts() {
    if (FShortCutsChained)
        return;
    FOldShortCut = FForm->OnShortCut;
    FForm->OnShortCut = [this](TWMKey& Msg, bool& Handled) {
        if (FOldShortCut)
            FOldShortCut(Msg, Handled);
        if (!Handled)
            Handled = MainMenuBarShortCut(Msg);
        if (!Handled && FRibbon)
            Handled = FRibbon->RibbonShortCut(Msg);
        // Last, the short cuts of the program's own system menu.
        if (!Handled && FSystemMenu && Msg.CharCode != 0)
            Handled = FSystemMenu->IsShortCut(Msg);
    };
    FShortCutsChained = true;
}

// The ribbon's link is cleared even when the chain was never installed.
void TbsSkinForm::UnchainShortCuts() {
    if (FRibbon)
        FRibbon->SetSkinForm(nullptr);
    if (!FShortCutsChained)
        return;
    FForm->OnShortCut = FOldShortCut;
    FShortCutsChained = false;
}

// Returns false and does nothing without a ribbon. Otherwise the application menu is hidden and
// the skin menu closed before the ribbon takes focus.
bool TbsSkinForm::RibbonKeyMenu() {
    if (!FRibbon)
        return false;
    if (FRibbon->AppMenuVisible())
        FRibbon->HideAppMenu();
    if (FInMenu)
        SkinMenuClose();
    FRibbon->FocusRibbon();
    return true;
}

bool TbsSkinForm::CanDrawAppMenuCaption() {
    return FRibbon && !FullBorderShown() && FRibbon->AppMenuVisible() && FRibbon->CanDrawAppMenuCaption();
}

// The Office look needs a ribbon whose application menu caption is not being drawn, and a caption
// record with a non-null OfficeBGRect.
bool TbsSkinForm::OfficeLook() {
    if (!FRibbon || CanDrawAppMenuCaption())
        return false;
    const TbsSkinCaptionObject* c = GetCaption();
    return c && c->Cap && !IsNullRect(c->Cap->OfficeBGRect);
}

// The first caption object in ObjectList, or nullptr when there is none.
TbsSkinCaptionObject* TbsSkinForm::GetCaption() const {
    for (const auto& o : ObjectList)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(o.get()))
            return c;
    return nullptr;
}

// OfficeBGRect is stretched into the band, inset by one pixel left, right and top. For a 200x30
// band it lands at (1,1) with size 198x29; a height of 1 or less would leave nothing, so it is
// skipped.
void TbsSkinForm::DrawOfficeCaptionBG(TCanvas* C, int TopBandWidth, int TopBandHeight) {
    if (!FRibbon || CanDrawAppMenuCaption() || TopBandHeight <= 1)
        return;
    TbsSkinCaptionObject* c = GetCaption();
    if (!c || !c->Cap || IsNullRect(c->Cap->OfficeBGRect) || !c->ActivePicture)
        return;
    const TRect& src = c->Cap->OfficeBGRect;
    HDC dc = C->Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 1, 1, TopBandWidth - 2, TopBandHeight - 1, c->ActivePicture->Canvas()->Handle(), src.Left, src.Top,
               src.Width(), src.Height(), SRCCOPY);
}

int TbsSkinForm::GetAppMenuCaptionOffset() {
    return FRibbon ? FRibbon->GetAppMenuCaptionOffset() : 0;
}

// The band is split at the application menu item's width: with w 60 and a 400-wide band, the item
// gets {0,0,60,h} and the caption gets {61,0,400,h}.
void TbsSkinForm::DrawRibbonCaption(TCanvas* C, int TopBandWidth, int TopBandHeight) {
    if (!CanDrawAppMenuCaption() || TopBandHeight <= 0)
        return;
    const int w = FRibbon->AppMenuItemWidth();
    FRibbon->DrawAppMenuCaption(C, {0, 0, w, TopBandHeight}, {w + 1, 0, TopBandWidth, TopBandHeight});
}
