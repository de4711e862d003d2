/*
 * A skinned tool panel that pushes its flat look, image lists and skin to the speed buttons on it.
 * It centres its other unskinned controls vertically and can scroll its children sideways through
 * FScroller. The constructor wires FScroller to the bar through callbacks, and WndProc hands
 * messages to the scroller only while CanScroll is set. FScroller.Updating is shared by
 * AlignControls, SetBounds and WM_SIZE, and keeps layout work that moves controls from re-entering
 * the range and centring code.
 */
#include "skin/controls/SkinToolBar.h"

#include "skin/controls/GraphicSkinControl.h"
#include "skin/controls/SkinBevel.h"
#include "skin/core/SkinData.h"
#include "skin/paint/SkinImages.h"

namespace {
// Controls of these kinds centre themselves, so CentreOtherControls leaves them alone.
bool IsSkinnedControl(TControl* C) {
    return dynamic_cast<TbsSkinControl*>(C) || dynamic_cast<TbsGraphicSkinControl*>(C) ||
           dynamic_cast<TbsSkinBevel*>(C);
}
}  // namespace

TbsSkinToolBar::TbsSkinToolBar(TComponent* AOwner) : TbsSkinPanel(AOwner), FScroller(this) {
    FSkinDataName = L"toolpanel";
    FDefaultHeight = 0;
    FForceBackground = false;
    SetBorderStyle(TbsPanelBorderStyle::bvNone);
    SetHeight(25);
    // The scroller measures the content through ChildrenEnd and moves it through ScrollChildren.
    // It repaints after every scroll step.
    FScroller.ContentEnd = [this] { return ChildrenEnd(this, false); };
    FScroller.ScrollContent = [this](int Distance) {
        ScrollChildren(this, Distance, false);
        Invalidate();
    };
    // The arrows are skinned only when the bar has an entry.
    FScroller.ArrowSkin = [this] { return FIndex != -1 ? FSD : nullptr; };
}

TbsSkinToolBar::~TbsSkinToolBar() = default;

template <typename F>
void TbsSkinToolBar::ForEachSpeedButton(F Fn) {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TbsSkinSpeedButton*>(Controls(i)))
            Fn(b);
}

// GetSkinClientRect is non-const, so the const accessor casts the constness away to call it.
TRect TbsSkinToolBar::SkinClientRect() const {
    return const_cast<TbsSkinToolBar*>(this)->GetSkinClientRect();
}

// ---- Properties -----------------------------------------------------------------------------------------------------
void TbsSkinToolBar::SetAdjustControls(bool Value) {
    FAdjustControls = Value;
    // Only turning the option on realigns the bar. Turning it off leaves the controls where they
    // are.
    if (Value)
        Realign();
}

void TbsSkinToolBar::SetCanScroll(bool Value) {
    if (FCanScroll == Value)
        return;
    FCanScroll = Value;
    // Enabling scrolling computes the scroll range now. Disabling it calls StopTimers and UpdateNC
    // on the scroller.
    if (Value) {
        FScroller.GetRange();
    } else {
        FScroller.StopTimers();
        FScroller.UpdateNC();
    }
}

void TbsSkinToolBar::SetFlat(bool Value) {
    FFlat = Value;
    ForEachSpeedButton([Value](TbsSkinSpeedButton* b) { b->SetFlat(Value); });
}

void TbsSkinToolBar::SetImages(TCustomImageList* Value) {
    SetBorrowed(this, FImages, Value);
    // The hot and disabled lists repaint nothing here. Only a change of the normal list
    // invalidates the buttons.
    ForEachSpeedButton([](TbsSkinSpeedButton* b) { b->Invalidate(); });
}

void TbsSkinToolBar::SetHotImages(TCustomImageList* Value) {
    SetBorrowed(this, FHotImages, Value);
}

void TbsSkinToolBar::SetDisabledImages(TCustomImageList* Value) {
    SetBorrowed(this, FDisabledImages, Value);
}

void TbsSkinToolBar::SetShowCaptions(bool Value) {
    if (FShowCaptions == Value)
        return;
    FShowCaptions = Value;
    // Captions on the buttons follow only when FAutoShowHideCaptions is set. The bar's own width
    // follows separately.
    if (FAutoShowHideCaptions)
        ForEachSpeedButton([Value](TbsSkinSpeedButton* b) { b->SetShowCaption(Value); });
    // The width is switched only when both widths are set. Example: with 120 and 60, hiding
    // captions sets the width to 60.
    if (FWidthWithCaptions != 0 && FWidthWithoutCaptions != 0)
        SetWidth(Value ? FWidthWithCaptions : FWidthWithoutCaptions);
}

void TbsSkinToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TbsSkinPanel::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Each removed image list is cleared through its setter, so that the normal list also repaints
    // the buttons.
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FHotImages)
        SetHotImages(nullptr);
    if (AComponent == FDisabledImages)
        SetDisabledImages(nullptr);
}

void TbsSkinToolBar::SetSkinData(TbsSkinData* Value) {
    TbsSkinPanel::SetSkinData(Value);
    for (int i = 0; i < ControlCount(); ++i) {
        // Only speed buttons and bevels get the skin. Other children keep theirs.
        if (auto* b = dynamic_cast<TbsSkinSpeedButton*>(Controls(i)))
            b->SetSkinData(Value);
        else if (auto* v = dynamic_cast<TbsSkinBevel*>(Controls(i)))
            v->SetSkinData(Value);
    }
}

// ---- Layout ---------------------------------------------------------------------------------------------------------
void TbsSkinToolBar::CentreOtherControls() {
    const TRect r = GetSkinClientRect();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Aligned controls are placed by alignment, and skinned ones centre themselves.
        if (c->Align() != alNone || IsSkinnedControl(c))
            continue;
        const int top = CentredTop(r, c->Height());
        // Bounds are set only when the top changes, which avoids a realign for each control
        // already in place.
        if (top != c->Top())
            c->SetBounds(c->Left(), top, c->Width(), c->Height());
    }
}

void TbsSkinToolBar::AlignControls(TControl* AControl, TRect& Rect) {
    TbsSkinPanel::AlignControls(AControl, Rect);
    // Layout that moves controls calls back here. While an update is under way, only the base
    // alignment runs.
    if (FScroller.Updating)
        return;
    TbsUpdateGuard guard(FScroller.Updating);
    if (FAdjustControls)
        CentreOtherControls();
    // With no width there is nothing to measure, so the range is left alone.
    if (FCanScroll && Width() != 0)
        FScroller.GetRange();
}

void TbsSkinToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Held for the whole call, so that the realigns caused by moving children below do not
    // recompute the range or re-centre on their own.
    TbsUpdateGuard guard(FScroller.Updating);
    const int old = Width();
    TbsSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FAdjustControls)
        for (int i = 0; i < ControlCount(); ++i) {
            // Skinned children centre themselves in their own SetBounds.
            TControl* c = Controls(i);
            // Re-setting each child's bounds unchanged gives skinned children the chance to
            // re-centre in the new height.
            c->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
        }
    if (FCanScroll) {
        // Records how much the bar grew, so the scroller can use it when it computes the range.
        // Example: going from 300 to 350 gives 50. Shrinking, or the first sizing from 0, gives 0.
        FScroller.S.SizeOffset = Width() > old && old != 0 ? Width() - old : 0;
        if (Width() != 0)
            FScroller.GetRange();
        CentreOtherControls();
    } else if (FAdjustControls) {
        CentreOtherControls();
    }
}

void TbsSkinToolBar::AdjustClientRect(TRect& Rect) {
    TbsSkinPanel::AdjustClientRect(Rect);
    // Without scrolling arrows, the panel's own client rectangle stands.
    if (!FCanScroll || !ArrowsShown())
        return;
    const TRect client = ClientRect();
    const TRect panel = Rect;
    // The client rectangle becomes the whole content strip, shifted left by the scroll position.
    // Example: position 40, content 500 and client width 300 give {-40, 0, 460, height}.
    Rect = {-FScroller.S.SPosition, 0, -FScroller.S.SPosition + std::max(FScroller.S.SMax, client.Width()),
            client.Height()};
    // Vertically, a bar without a skin entry is inset by one pixel. A skinned bar keeps the
    // panel's top and bottom when it has a border or does not resize both ways, and otherwise
    // spans the full client height.
    if (FIndex == -1) {
        Rect.Top = 1;
        Rect.Bottom = client.Height() - 1;
    } else if (BorderStyle() != TbsPanelBorderStyle::bvNone || G.ResizeMode != rmBoth) {
        Rect.Top = panel.Top;
        Rect.Bottom = panel.Bottom;
    }
}

void TbsSkinToolBar::CreateControlSkinImage(TBitmap* B) {
    // Only for a width-resizing skin whose rectangle lies inside the picture. The left and right
    // margins come from the left-top and right-top points.
    if (FCanScroll && ArrowsShown() && G.ResizeMode == rmWidth && RectInPicture(G.SkinRect, Picture)) {
        // Only the middle of the picture: the arrows stand where its ends would be.
        CreateHSkinMiddleImage(G.LTPt.X, G.SkinRect.Width() - G.RTPt.X, B, Picture, G.SkinRect, B->Width(),
                               B->Height(), G.StretchEffect);
        return;
    }
    TbsSkinPanel::CreateControlSkinImage(B);
}

// ---- Messages -------------------------------------------------------------------------------------------------------
void TbsSkinToolBar::WndProc(TMessage& Message) {
    // Without scrolling, the scroller sees no message.
    if (!FCanScroll) {
        TbsSkinPanel::WndProc(Message);
        return;
    }
    switch (Message.Msg) {
        case WM_SIZE: {
            TbsSkinPanel::WndProc(Message);
            TbsUpdateGuard guard(FScroller.Updating);
            // Arrow buttons are placed after the base has handled the new size, under the guard so
            // that moving them does not re-enter the layout.
            FScroller.PlaceButtons();
            return;
        }
        // The skin data is refreshed before the non-client size is worked out. The message then
        // goes to the scroller and to the base.
        case WM_NCCALCSIZE:
            GetSkinData();
            break;
        // The scroller sees the cursor message and the base always handles it too. LParam is put
        // back afterwards, so the caller gets that field as it sent it.
        case WM_SETCURSOR: {
            const LPARAM saved = Message.LParam;
            FScroller.HandleMessage(Message);
            TbsSkinPanel::WndProc(Message);
            Message.LParam = saved;
            return;
        }
        default:
            break;
    }
    // Any other message goes to the scroller first. The base sees it only when the scroller did
    // not take it.
    if (FScroller.HandleMessage(Message))
        return;
    TbsSkinPanel::WndProc(Message);
}
