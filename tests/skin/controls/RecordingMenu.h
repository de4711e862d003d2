// A skinned popup menu for the button tests that records each drop (the control, the screen rectangle to drop
// from, upwards or not) instead of showing itself.
#pragma once

#include <vector>

#include "skin/form/SkinPopupMenu.h"

namespace ctltest {

struct RecordingMenu : TbsSkinPopupMenu {
    explicit RecordingMenu(TComponent* owner) : TbsSkinPopupMenu(owner) {}
    void PopupFromRect2(TControl* ACtrl, const TRect& R, bool APopupUp) override {
        drops.push_back({ACtrl, R, APopupUp});
    }
    struct Drop {
        TControl* ctrl;
        TRect r;
        bool up;
    };
    std::vector<Drop> drops;
};

}  // namespace ctltest
