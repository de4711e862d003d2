/*
 * Runs the drop-down gestures both combo boxes share. ComboKeyAction maps a key to an action, and
 * Key carries it out through the hooks. ListMessage filters the list window's messages and, on a
 * left press, hands the mouse capture to the box. From then on the box passes its moves to Track
 * and its release to Release, which closes the list through the CloseUp hook. Track starts the
 * scroll timer when the pointer leaves a list that has a scroll bar, and StopTimer clears the
 * mode.
 */
#include "skin/boxes/ComboDropDown.h"

TbsComboKeyAction ComboKeyAction(WORD Key, bool Alt, bool PopupVisible) {
    switch (Key) {
        case VK_RETURN:
            return ckAccept;
        case VK_ESCAPE:
            return ckCancel;
        case VK_PRIOR:
            return ckPageUp;
        case VK_NEXT:
            return ckPageDown;
        case VK_UP:
        case VK_LEFT:
            return Alt ? ckCancel : ckLineUp;
        case VK_DOWN:
        case VK_RIGHT:
            // Alt with Down or Right does nothing while the list is already open.
            return !Alt ? ckLineDown : PopupVisible ? ckNone : ckOpen;
        default:
            return ckNone;
    }
}

void TbsComboDropDown::ListMessage(TMessage& Message) {
    switch (Message.Msg) {
        case WM_LBUTTONDOWN:
            FLBDown = true;
            WasInLB = true;
            // The capture moves to the box, so later moves, including those outside the popup,
            // reach the box's Track, and the left release reaches Release.
            SetCapture(FBox->Handle());
            return;
        // None of these reach the list's own procedure, so a click cannot select or close by
        // itself; with the capture on the box, the left release arrives at the box anyway.
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return;
        case WM_MOUSEACTIVATE:
            // MA_NOACTIVATE keeps the activation and focus with the box's window while the list is
            // clicked.
            Message.Result = MA_NOACTIVATE;
            return;
        default:
            break;
    }
    // ListProc is empty until the box saves the list's procedure; until then other messages are
    // dropped.
    if (ListProc)
        ListProc(Message);
}

void TbsComboDropDown::Press(bool Opener, bool PopupVisible) {
    // FLBDown is set but WasInLB is cleared, so a release before the pointer reaches the list only
    // clears FLBDown and leaves the list open.
    if (Opener && !PopupVisible) {
        WasInLB = false;
        FLBDown = true;
        DropDown();
    } else if (PopupVisible) {
        CloseUp(false);
    }
}

bool TbsComboDropDown::Track(TShiftState Shift, int X, int Y) {
    TWinControl* list = ListWindow();
    if (!list || !list->HandleAllocated())
        return false;
    POINT p{X, Y};
    MapWindowPoints(FBox->Handle(), list->Handle(), &p, 1);
    const int h = list->Height();
    const bool bar = ListHasBar();
    bool inside = false;
    int mode = TimerMode;
    // With list height 100, y = -5 gives mode 1 and y = 100 still counts as inside. Outside a list
    // without a bar, or before the pointer first enters it, mode keeps its old value, so a running
    // scroll goes on.
    if (p.y < 0 && bar && WasInLB) {
        mode = 1;
    } else if (p.y > h && bar && WasInLB) {
        mode = 2;
    } else if (p.y >= 0 && p.y <= h) {
        StopTimer();
        mode = 0;
        TrackAt(Shift, {p.x, p.y});
        WasInLB = true;
        inside = true;
    }
    // The timer is touched only when the mode changes; the inside branch has already stopped it
    // through StopTimer.
    if (mode != TimerMode) {
        TimerMode = mode;
        if (mode != 0)
            StartTimer();
    }
    return inside;
}

void TbsComboDropDown::Release(int X, int Y, bool PopupVisible) {
    if (!(FLBDown && WasInLB)) {
        FLBDown = false;
        return;
    }
    // The capture is released only if the box still holds it.
    if (GetCapture() == FBox->Handle())
        ReleaseCapture();
    FLBDown = false;
    bool over = false;
    if (TWinControl* list = ListWindow(); list && list->HandleAllocated() && PopupVisible) {
        POINT p{X, Y};
        MapWindowPoints(FBox->Handle(), list->Handle(), &p, 1);
        RECT r;
        GetClientRect(list->Handle(), &r);
        // A release outside the list's client area, or with the popup hidden, closes the list
        // without accepting, which restores the earlier item.
        over = PtInRect(&r, p) != 0;
    }
    CloseUp(over);
}

void TbsComboDropDown::Key(WORD Key, TShiftState Shift, bool PopupVisible) {
    switch (const TbsComboKeyAction a = ComboKeyAction(Key, Shift.Contains(ssAlt), PopupVisible)) {
        case ckAccept:
        case ckCancel:
            CloseUp(a == ckAccept);
            return;
        case ckOpen:
            DropDown();
            return;
        case ckNone:
            return;
        default:
            // Only ckLineUp through ckPageDown reach Move.
            Move(a);
            return;
    }
}

bool TbsComboDropDown::Query(TMessage& Message, const std::function<int()>& Count, const std::function<int()>& Index,
                             const std::function<bool()>& PopupVisible, const std::function<void(int)>& Select) {
    switch (Message.Msg) {
        case CB_GETCOUNT:
            Message.Result = Count();
            return true;
        case CB_GETCURSEL:
            Message.Result = Index();
            return true;
        case CB_SETCURSEL: {
            // The cast through INT_PTR turns a WParam of (WPARAM)-1 into -1.
            const int i = static_cast<int>(static_cast<INT_PTR>(Message.WParam));
            // The value -1 is allowed and clears the selection. With Count 5, an index of 5 or -2
            // answers CB_ERR without calling Select.
            if (i < -1 || i >= Count()) {
                Message.Result = CB_ERR;
                return true;
            }
            Select(i);
            Message.Result = i == -1 ? CB_ERR : i;
            return true;
        }
        case CM_WANTSPECIALKEY:
            switch (Message.WParam) {
                case VK_UP:
                case VK_DOWN:
                case VK_LEFT:
                case VK_RIGHT:
                    Message.Result = 1;
                    return true;
                case VK_RETURN:
                case VK_ESCAPE:
                    // Enter and Esc go to the box only while the list is open; otherwise the
                    // dialog keeps them.
                    Message.Result = PopupVisible() ? 1 : 0;
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void TbsComboDropDown::StartTimer() {
    if (!FTimer) {
        // The timer is created once, on first use; each tick reads TimerMode at that moment.
        FTimer = ControlSeam().NewTimer();
        FTimer->OnTick = [this] { ScrollStep(TimerMode); };
    }
    FTimer->Stop();
    // Stopping first restarts the interval, so the first step comes one full period after the mode
    // changes.
    FTimer->Start(25);
}

void TbsComboDropDown::StopTimer() {
    TimerMode = 0;
    if (FTimer)
        FTimer->Stop();
}
