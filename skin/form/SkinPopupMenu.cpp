// The skinned popup menu component: finds the skinned form that shows it and opens the items through its SkinMenu.
#include "skin/form/SkinPopupMenu.h"

#include "skin/menus/SkinMenu.h"

TbsSkinForm* FindSKFComponent(TComponent* AForm) {
    return GetSkinFormComponent(AForm);
}

TbsSkinPopupMenu::TbsSkinPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

// Each of the three borrowed pointers is cleared when its component is destroyed. The setters
// below register this menu through FreeNotification, and without this check the menu would keep a
// dangling pointer.
void TbsSkinPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSD)
        FSD = nullptr;
    if (AComponent == FComponentForm)
        FComponentForm = nullptr;
    if (AComponent == FSkinComponent)
        FSkinComponent = nullptr;
}

void TbsSkinPopupMenu::SetSkinData(TbsSkinData* Value) {
    FSD = Value;
    if (FSD)
        FSD->FreeNotification(this);
}

void TbsSkinPopupMenu::SetComponentForm(TComponent* Value) {
    FComponentForm = Value;
    if (FComponentForm)
        FComponentForm->FreeNotification(this);
}

void TbsSkinPopupMenu::SetSkinComponent(TbsSkinForm* Value) {
    FSkinComponent = Value;
    if (FSkinComponent)
        FSkinComponent->FreeNotification(this);
}

// Lookup order is the skin form set directly, then the one found for the set form, then the one
// for the owner if it is a form, else for the owner's owner if that is a form (a menu owned by a
// panel on a form), else FindSKFComponent(nullptr).
TbsSkinForm* TbsSkinPopupMenu::FindSkinForm() {
    if (FSkinComponent)
        return FSkinComponent;
    if (FComponentForm)
        return FindSKFComponent(FComponentForm);
    TComponent* form = nullptr;
    if (dynamic_cast<TCustomForm*>(Owner()))
        form = Owner();
    else if (Owner() && dynamic_cast<TCustomForm*>(Owner()->Owner()))
        form = Owner()->Owner();
    TbsSkinForm* skf = FindSKFComponent(form);
    // An MDI child's menus open through the main form's skinned form.
    if (skf && skf->Form() && skf->Form()->FormStyle() == fsMDIChild && Application->MainForm())
        skf = FindSKFComponent(Application->MainForm());
    return skf;
}

// OnPopup fires first, before any skin form is looked up, so it runs even when no menu opens
// afterwards. The menu opens only through a found skin form's SkinMenu, with this menu's Items.
void TbsSkinPopupMenu::DoPopup(TControl* ACtrl, const TRect& R, bool APopupUp, bool NeedSkin, bool PointForm) {
    if (OnPopup)
        OnPopup(this);
    TbsSkinForm* skf = FindSkinForm();
    // Skin data is taken from the form only when none is set, its menu skin data ahead of its
    // general one. It then stays for later popups.
    if (skf && !FSD)
        SetSkinData(skf->MenusSkinData() ? skf->MenusSkinData() : skf->SkinData());
    // NeedSkin is true only for Popup2, which opens nothing without skin data.
    if (!skf || (NeedSkin && !FSD))
        return;
    if (skf->SkinMenu()->Visible())
        skf->SkinMenuClose();
    // Point popups store the point after SkinMenuOpen, rectangle popups before it.
    if (!PointForm)
        popupPoint_ = {R.Left, R.Top};
    skf->SkinMenuOpen();
    if (PointForm)
        popupPoint_ = {R.Left, R.Top};
    skf->SkinMenu()->Popup(ACtrl, FSD, 0, R, Items(), APopupUp);
    // Nothing to show: the form must not stay in menu mode, swallowing keys for a menu that is not there.
    if (!skf->SkinMenu()->Visible()) {
        skf->SkinMenuClose();
        return;
    }
    // The handler is copied only when set, so an empty OnMenuClose leaves the skin menu's current
    // handler in place.
    if (OnMenuClose)
        skf->SkinMenu()->FOnMenuClose = OnMenuClose;
}

// A point popup passes the zero-size rectangle {X, Y, X, Y}, so R.Left and R.Top are the point
// itself.
void TbsSkinPopupMenu::Popup(int X, int Y) {
    DoPopup(nullptr, {X, Y, X, Y}, false, false, true);
}

void TbsSkinPopupMenu::Popup2(TControl* ACtrl, int X, int Y) {
    DoPopup(ACtrl, {X, Y, X, Y}, false, true, true);
}

void TbsSkinPopupMenu::PopupFromRect(const TRect& R, bool APopupUp) {
    DoPopup(nullptr, R, APopupUp, false, false);
}

void TbsSkinPopupMenu::PopupFromRect2(TControl* ACtrl, const TRect& R, bool APopupUp) {
    DoPopup(ACtrl, R, APopupUp, false, false);
}
