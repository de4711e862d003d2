// What the push button (windowed) and the speed button (windowless) do alike with a press: the left press that sets
// Down, clicks at once in check mode or in a group, or starts the auto-repeat; the release that clicks and lets go;
// the repeat that follows the pointer out of the button and back; a group's buttons releasing each other. Both
// buttons have it through TbsButtonControl (ButtonControl.h), next to their control base, and give it their SetDown
// and ButtonClick. GUI thread only.
#pragma once

#include <memory>

#include "classlib/Controls.h"
#include "skin/system/ControlSeam.h"

class TbsButtonPress {
  public:
    virtual ~TbsButtonPress();

    bool Down() const { return FDown; }
    virtual void SetDown(bool Value) = 0;
    int GroupIndex() const { return FGroupIndex; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool CheckedMode() const { return FCheckedMode; }
    bool RepeatMode() const { return FRepeatMode; }
    void SetRepeatMode(bool Value) { FRepeatMode = Value; }
    int RepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(int Value) { FRepeatInterval = Value; }
    bool MouseIn() const { return FMouseIn; }
    bool Repeating() const { return FRepeatTimer != nullptr; }
    virtual void ButtonClick() = 0;

  protected:
    // A left press: Down, and the click at once in check mode or in a group; the repeat in repeat mode.
    void PressStart();
    // The release of a left press; Over: the pointer is over the button.
    void PressEnd(bool Over);
    // The pointer comes back onto a held repeat button, or leaves it.
    void RepeatOnEnter();
    void RepeatOnLeave();
    void StartRepeat();
    void StopRepeat();
    // Down in a group without all-up: the other buttons of the group on Parent (of the caller's kind) let go.
    template <class TButton>
    void ReleaseGroup(TButton* Self, TWinControl* Parent) {
        if (!FDown || FGroupIndex <= 0 || FAllowAllUp || !Parent)
            return;
        for (int i = 0; i < Parent->ControlCount(); ++i) {
            auto* b = dynamic_cast<TButton*>(Parent->Controls(i));
            if (b && b != Self && b->FGroupIndex == FGroupIndex && b->FDown)
                b->SetDown(false);
        }
    }

    bool FMouseIn = false;
    bool FDown = false;
    bool FMouseDown = false;
    bool FStopMouseUp = false;
    bool FAllowAllUpCheck = false;
    bool FCheckedMode = false;
    bool FRepeatMode = false;
    int FRepeatInterval = 100;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    std::unique_ptr<IbsControlTimer> FRepeatTimer;
};
