/*
 * Turns a left press and its release into Down changes, through the subclass's SetDown, and into
 * ButtonClick calls. FStopMouseUp and FAllowAllUpCheck carry what the press decided over to the
 * release. RepeatOnEnter and RepeatOnLeave start and stop the auto-repeat timer as a held pointer
 * crosses the button's edge.
 */
#include "skin/controls/ButtonPress.h"

TbsButtonPress::~TbsButtonPress() = default;

void TbsButtonPress::PressStart() {
    FMouseDown = true;
    if (!FDown) {
        FMouseIn = true;
        SetDown(true);
        if (FCheckedMode) {
            // The click has already fired on the press, so the matching release skips it once;
            // only a later release unchecks and clicks again.
            FStopMouseUp = true;
            ButtonClick();
        } else if (FRepeatMode && FGroupIndex == 0) {
            StartRepeat();
        } else if (FGroupIndex != 0) {
            ButtonClick();
        }
        FAllowAllUpCheck = false;
    } else if (FGroupIndex != 0) {
        FAllowAllUpCheck = true;
    }
}

void TbsButtonPress::PressEnd(bool Over) {
    FMouseDown = false;
    if (FCheckedMode) {
        if (FStopMouseUp) {
            FStopMouseUp = false;
        } else {
            SetDown(false);
            ButtonClick();
        }
    } else if (FGroupIndex == 0) {
        if (Over) {
            const bool wasDown = FDown;
            SetDown(false);
            StopRepeat();
            if (wasDown)
                ButtonClick();
        } else {
            // Released away from the button: Down is cleared without SetDown and the repeat stops,
            // so no click fires.
            FDown = false;
            StopRepeat();
        }
    } else if (FDown && FAllowAllUp && FAllowAllUpCheck && Over) {
        SetDown(false);
        ButtonClick();
    }
}

void TbsButtonPress::RepeatOnEnter() {
    if (FDown && FRepeatMode && FGroupIndex == 0 && FMouseDown)
        StartRepeat();
}

void TbsButtonPress::RepeatOnLeave() {
    if (FDown && FRepeatMode && FRepeatTimer && FGroupIndex == 0)
        StopRepeat();
}

void TbsButtonPress::StartRepeat() {
    FRepeatTimer = StartAutoRepeat([this] { return FRepeatInterval; }, [this] { ButtonClick(); });
}

void TbsButtonPress::StopRepeat() {
    FRepeatTimer.reset();
}
