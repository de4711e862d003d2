// The drop-down both combo boxes run alike: the press on the box that opens the list or closes an open one, the
// drag whose capture passes from the popup to the box (the list follows the pointer and scrolls on the seam's timer
// past its ends), the release that accepts the item under the pointer, the keys, and the queries other programs
// send (CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL) and the dialog's special keys. The box fills in the hooks once, in
// its constructor; what differs between the two lists (the window the drag runs over, a step, a move inside it) is
// in them. GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "classlib/Controls.h"
#include "skin/controls/PopupFade.h"
#include "skin/system/ControlSeam.h"

// What the keys of a combo box do, whatever kind of list it drops.
enum TbsComboKeyAction { ckNone, ckAccept, ckCancel, ckLineUp, ckLineDown, ckPageUp, ckPageDown, ckOpen };

// Enter accepts and Esc cancels; Page Up and Down page; Up and Left (Down and Right) step, but Alt with Up or Left
// closes the list and Alt with Down or Right opens a closed one.
TbsComboKeyAction ComboKeyAction(WORD Key, bool Alt, bool PopupVisible);

// A popup list's own messages (PopupOwnMessage): no activation; a close request closes its combo box's list, or
// hides a popup that has no combo box.
template <class TCombo, class TPopup>
bool ComboPopupMessage(TMessage& Message, TPopup* Popup) {
    return PopupOwnMessage(Message, [Popup] {
        if (auto* combo = dynamic_cast<TCombo*>(Popup->Owner()))
            combo->CloseUp(false);
        else
            Popup->Hide();
    });
}

class TbsComboDropDown {
  public:
    // Box: the combo box (its DropDown and CloseUp open and close the list).
    template <class TBox>
    explicit TbsComboDropDown(TBox* Box)
        : DropDown([Box] { Box->DropDown(); }), CloseUp([Box](bool Accept) { Box->CloseUp(Accept); }), FBox(Box) {}

    // The window the drag runs over (the popup or its inner list); null or without a handle: no drag.
    std::function<TWinControl*()> ListWindow;
    // The list has a scroll bar (past its ends the drag scrolls only then).
    std::function<bool()> ListHasBar;
    // The pointer is inside the list at P (the list window's coordinates).
    std::function<void(TShiftState Shift, TPoint P)> TrackAt;
    // One step of the drag's scroll timer: 1 up, 2 down.
    std::function<void(int Mode)> ScrollStep;
    // The box's key moves (ckLineUp..ckPageDown), opening and closing.
    std::function<void(TbsComboKeyAction Move)> Move;
    std::function<void()> DropDown;
    std::function<void(bool Accept)> CloseUp;

    // The list window's messages before its own procedure (kept in ListProc): a left press starts the drag (the
    // capture goes to the box), the other presses and releases are swallowed, the activation is refused.
    void ListMessage(TMessage& Message);
    // A left press on the box. Opener: it hit the button (or what opens the list in this look): a closed list
    // opens, an open one closes; a press elsewhere closes an open list.
    void Press(bool Opener, bool PopupVisible);
    // A move over the box during the drag (X, Y: the box's coordinates). True when the pointer is inside the list.
    bool Track(TShiftState Shift, int X, int Y);
    // A release on the box: a drag that has been in the list ends, accepting the item when the pointer is over it.
    void Release(int X, int Y, bool PopupVisible);
    // A key on the box: its action through the hooks.
    void Key(WORD Key, TShiftState Shift, bool PopupVisible);
    // CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL (through Select) and CM_WANTSPECIALKEY; false for other messages.
    // The list is asked only for these (the box's procedure also runs while it has none).
    bool Query(TMessage& Message, const std::function<int()>& Count, const std::function<int()>& Index,
               const std::function<bool()>& PopupVisible, const std::function<void(int)>& Select);
    void StopTimer();
    // The timer goes with the box, before its list.
    void Reset() { FTimer.reset(); }

    TWndMethod ListProc;   // the list window's own procedure
    bool FLBDown = false;  // a left-button gesture that may end in the list is under way
    bool WasInLB = false;  // the pointer has been inside the list during it
    int TimerMode = 0;     // the drag's scroll: 0 none, 1 up, 2 down

  private:
    void StartTimer();

    TWinControl* FBox;  // borrowed: the combo box that owns this
    std::unique_ptr<IbsControlTimer> FTimer;
};
