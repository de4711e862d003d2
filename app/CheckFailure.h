// Why a check failed, as the user is told in the tray hint: the cause graded from the network layer's status, and
// its text in the program's three languages. These texts are not lines of the 88-line language table (a language
// file does not carry them): they follow the built-in language chosen in the settings, beside the table.
// Index: CheckFailureOf, CheckFailureText, kTrayTipChars, TTipFailure, FitFailureTip, CheckFailureHint,
// TFailedAccount, FirstCheckFailureNotice, TAppliedAccountsWatch.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/DataModel.h"
#include "netlib/net_status.h"

// The cause of a finished check; None for a success. A cancelled check is not graded (the caller keeps the
// account's previous state): it neither succeeded nor showed a fault of the server.
TCheckFailure CheckFailureOf(const netlib::NetStatus& status);

// The cause in Russian (0), Belarusian (1) or Ukrainian (2); any other index reads Russian. Empty for None.
std::wstring CheckFailureText(TCheckFailure failure, uint8_t langIndex);

// The tray tip holds 127 characters (NOTIFYICONDATAW::szTip with its terminator); the icon cuts what is longer.
inline constexpr size_t kTrayTipChars = 127;

struct TTipFailure {
    std::wstring Address;  // login@domain
    std::wstring Cause;    // CheckFailureText
};

// The lead line (may be empty), then one line "address: cause" per failure, joined by line feeds, in at most limit
// characters: addresses are shortened with an ellipsis (in the login, or in the middle) as far as needed; failures
// that still do not fit are counted in a last line ("and N more failed" in the built-in language langIndex). Causes
// are never cut; a lead too long is cut at its end with an ellipsis. Every failure is named or counted.
std::wstring FitFailureTip(const std::wstring& lead,
                           const std::vector<TTipFailure>& failures,
                           uint8_t langIndex,
                           size_t limit = kTrayTipChars);

// The tray tip: the lead line and one line per account whose last check failed, in list order, fitted into the tip
// (FitFailureTip); empty when both are.
std::wstring CheckFailureHint(const TNotifierLists& lists, uint8_t langIndex, const std::wstring& lead = {});

// An account whose first check after an Apply failed: "login@domain" and why.
struct TFailedAccount {
    std::wstring Address;
    TCheckFailure Failure = TCheckFailure::None;
};

// The warning box's text for those accounts, one line each ("could not check the mail of login@domain: cause", a
// refused login told as a wrong login or password), in the built-in language langIndex (Russian for any other), lines
// after the first padded like every box text's.
std::wstring FirstCheckFailureNotice(const std::vector<TFailedAccount>& failed, uint8_t langIndex);

// The accounts an Apply added or changed, until their first check after it has ended: a failure of that check is told
// once in a box (while the window is shown), later ones only in the tray hint. Window-free; GUI thread only.
class TAppliedAccountsWatch {
  public:
    // The accounts as they stand (as loaded at start): none of them is new.
    void Take(const TNotifierLists& lists);
    // An Apply: every account added or edited since the last Take or Applied is watched until its first check, the
    // first check started after the Apply being number firstCheck (TConectContext::Serial).
    void Applied(const TNotifierLists& lists, uint64_t firstCheck);
    // A finished check number serial of the account with this Id as it was at that Generation: true when it was the
    // first check of a watched account after the Apply and it failed. That check ends the watch, failed or not; a
    // cancelled one (the user stopped it) and one started before the Apply (a round already running, stopped by
    // the next) leave the watch for the next, and a check of another generation (an edit not applied yet) ends it
    // without a word.
    bool FirstCheckFailed(uint64_t id, uint32_t generation, uint64_t serial, const netlib::NetStatus& status);
    bool Watching() const { return !watched_.empty(); }

  private:
    std::map<uint64_t, uint32_t> applied_;  // Id -> Generation of each account at the last Take or Applied
    std::map<uint64_t, uint32_t> watched_;  // Id -> Generation applied, first check still to come
    uint64_t firstCheck_ = 0;               // the number of the first check started after the last Apply
};
