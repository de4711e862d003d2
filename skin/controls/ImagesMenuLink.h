// What a skinned button sees of a skinned images menu (IbsImagesMenu), and the button's end of the link between the
// two (TbsImagesMenuRef). The link runs both ways and ends from either side: a button that goes is forgotten by the
// menu (its change callback and a close still pending), and a menu that goes is forgotten by its buttons (they draw
// and drop nothing more). The menu's component carries the free notification. GUI thread only.
// Index: IbsImagesMenu, TbsImagesMenuRef.
#pragma once

#include <functional>
#include <string>

#include "classlib/Component.h"
#include "classlib/ImgList.h"
#include "classlib/Types.h"

// A skinned images menu as a button sees it: the selected item to show, a drop below a screen rectangle with a close
// notification, and change callbacks per button.
class IbsImagesMenu {
  public:
    virtual ~IbsImagesMenu() = default;
    // The component whose going ends every link to the menu (nullptr: nothing to watch).
    virtual TComponent* MenuComponent() const = 0;
    // Whether an item is selected, and its image (into the list's index) and caption.
    virtual bool HasSelectedItem() const = 0;
    virtual TCustomImageList* SelectedImages() const = 0;
    virtual int SelectedImageIndex() const = 0;
    virtual std::wstring SelectedCaption() const = 0;
    // Drops the menu below R (screen) for Button; OnClose runs once when it closes, unless Button went before.
    virtual void PopupFromRect(const TRect& R, TComponent* Button, std::function<void()> OnClose) = 0;
    // Changed runs whenever the selection changes, until Unlink(Button).
    virtual void Link(TComponent* Button, std::function<void()> Changed) = 0;
    // Forgets Button: its change callback and a close of a drop it asked for.
    virtual void Unlink(TComponent* Button) = 0;
};

// A button's images menu: the borrowed menu and the free notification with its component.
class TbsImagesMenuRef {
  public:
    IbsImagesMenu* Get() const { return FMenu; }
    // Self shows Value from now on (nullptr: none); Changed runs at every change of its selection.
    void Set(TComponent* Self, IbsImagesMenu* Value, std::function<void()> Changed) {
        if (FMenu) {
            FMenu->Unlink(Self);
            if (FComponent)
                Self->RemoveFreeNotification(FComponent);
        }
        FMenu = Value;
        FComponent = Value ? Value->MenuComponent() : nullptr;
        if (!Value)
            return;
        if (FComponent)
            Self->FreeNotification(FComponent);
        Value->Link(Self, std::move(Changed));
    }
    // Self goes: the menu forgets it (also a menu that has no component to tell it).
    void Release(TComponent* Self) { Set(Self, nullptr, nullptr); }
    // Called from Self's Notification: true when Removed was the menu's component (the menu is then forgotten).
    bool Forget(TComponent* Removed) {
        if (!FComponent || Removed != FComponent)
            return false;
        FMenu = nullptr;
        FComponent = nullptr;
        return true;
    }

  private:
    IbsImagesMenu* FMenu = nullptr;    // borrowed: cleared when its component goes
    TComponent* FComponent = nullptr;  // borrowed: the menu's component
};
