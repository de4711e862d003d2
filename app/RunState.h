// The run-time values the scheduling, the result processing and the reminders share on the GUI thread; none of
// them is stored, and no other thread touches them: the check thread reports the end of its session through its
// own control block (TConectControl), which the scheduler reads into ConectRun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a reminder's popup message stands. A reminder is up from when it fires until the user closes the popup or
// clears the messages, or the popup's display time ends; the user showing the messages while its alarm is still on
// puts it up again. Only a reminder that is up holds the popup through a round without mail, and only one that is up
// keeps the alarm when a message is deleted: a reminder the user has dismissed never raises it again.
enum class TReminderState : uint8_t {
    None,       // a letter's message
    Up,
    TimedOut,   // the display time ended: its alarm, if still on, goes on until the user ends it
    Dismissed,  // the user closed the popup or cleared the messages
};

struct TPopupNote {
    std::wstring Page;  // the web page of the letter the message announces, so that a click opens that letter
                        // whatever was deleted or sorted since; empty for a reminder
    TReminderState Reminder = TReminderState::None;
};

struct TRunState {
    std::wstring ParolVvod;  // the start password as typed at start, trimmed
    int32_t KolEmVsego = 0;  // unread total of the last result processing
    int32_t KolEmPred = 0;   // and of the one before
    int32_t TikPovtor = 0;   // blink ticks since the last sound repeat
    int32_t PovtorEm = 0;    // mail sound repeats played
    int32_t PovtorSob = 0;   // reminder sound repeats played
    bool Trevoga = false;    // a reminder alarm is on
    bool ConectRun = false;  // a check is running (set when it starts, cleared when its thread ends or is stopped)
    int32_t TikPotok = 0;    // watchdog ticks of the running check
    int32_t LimitPotok = 3;  // watchdog ticks after which a check is ended
    int32_t NomerEm = -1;    // index of the account checked last in rotation
    bool PervTik = true;     // the next tick of the mail-check timer is the first one
    // Parallel to TNotifierLists::PopupKinds: what each popup message is besides its kind.
    std::vector<TPopupNote> PopupNotes;
};
