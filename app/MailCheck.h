// The check of one mail account over the network layer: log in over implicit TLS, find the unseen letters of
// INBOX, count them and build the records of the new ones. It runs on the check thread (ThreadConect.h) but
// needs no thread itself, so tests call it directly.
// Index: TMailAccountCopy/CopyAccount, LoginAtDomain, ImapPortFor, StripHtml, ReadHtmlEntities, TLetterBody,
// LetterBody, TAnnouncedLetters, TMailCheckOptions, TMailCheckResult, CheckAccountInbox.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/DataModel.h"
#include "netlib/mime_message.h"
#include "netlib/net_status.h"
#include "netlib/net_stream.h"
#include "netlib/tls_stream.h"

// The fields of an account that a check reads, copied when the check is started, so that the GUI may edit or
// delete the account while the check runs.
struct TMailAccountCopy {
    std::wstring Domain;
    std::wstring UrlVhod;
    std::wstring Login;
    std::wstring Parol;
    std::wstring HostIMAP;
    int32_t PortIMAP = 0;
    TDateTime ProvEm = 0;
};
TMailAccountCopy CopyAccount(const AListEm& account);

// "login@domain"; a login that holds an at sign already is the whole address and stands as it is.
std::wstring LoginAtDomain(const std::wstring& Login, const std::wstring& Domain);
// The port connected to: the low 16 bits of PortIMAP, with 143 (plain IMAP) taken as 993 (implicit TLS).
uint16_t ImapPortFor(int32_t PortIMAP);
// Removes style and script blocks, tags, zero characters and carriage returns; where a block tag (a paragraph, a
// line break, a list item, a table cell, ...) stood between two words, one blank keeps them apart. Stops once
// limit characters are kept.
std::wstring StripHtml(const std::wstring& text, size_t limit = std::wstring::npos);
// Reads the character entities of HTML text ("&amp;", "&nbsp;" as a blank, "&#8364;", "&#x20AC;" ...) in one pass
// from the left; unknown ones stay as they are.
std::wstring ReadHtmlEntities(const std::wstring& text);

inline constexpr size_t kLetterBodyLength = 249;

// The Body of a letter record, built from the letter's text parts in order: each part stripped (StripHtml), an
// HTML part's entities read, the parts joined by line breaks; then line breaks to blanks, one pass replacing two
// blanks by one, the first 249 characters, trimmed. The first 249 characters depend on a few hundred characters
// of text only: once those are gathered, Full() says so and later parts need not even be decoded.
class TLetterBody {
  public:
    void Add(const std::wstring& partText, bool html);
    bool Full() const { return gathered_.size() >= kGather; }
    std::wstring Body() const;

  private:
    // Folding reads at most two characters for each one it keeps, and looks one further.
    static constexpr size_t kGather = 2 * kLetterBodyLength + 2;
    std::wstring gathered_;
};
// The text parts of a whole message (netlib::SelectTextParts) into a body.
std::wstring LetterBody(const netlib::MimePart& message);

// What this run of the program knows of each account, by account and UIDVALIDITY: the letters announced (so that a
// letter is announced once even when its date stays ahead of the account's newest date, a letter dated in the
// future, or equals it, a letter of the same second as the last one announced) and the mark of the last check that
// recorded its letters: the UIDNEXT it saw, unknown (0) when its server sent none. From the second check of a run on,
// a letter at or above a known mark reached the server since then, and is new whatever its date: a letter held up on
// its way is not lost behind a newer one. A letter read and marked unread again keeps its old UID, below the mark, and
// is left to the date rule; without a mark every letter is, for then nothing tells where the letters read meanwhile
// lie (they are not among the unseen ones a check lists). Nothing of it is stored:
// the first check after a start, or after an edit of the account, judges by date alone and, its newest date being 0,
// announces every unseen letter again. A check skips the letters recorded here before its rules, so they never move
// ProvEm again. Thread-safe.
class TAnnouncedLetters {
  public:
    bool Contains(const std::wstring& account, uint32_t uidValidity, uint32_t uid) const;
    // The end of a check that recorded its letters: adds them and sets the mark, also to 0 (unknown: the next check
    // judges by date alone, as a mark from before that check would let a letter read since pass for a late one). The
    // account's record under any other UIDVALIDITY goes: its UIDs name other letters now.
    void Record(const std::wstring& account, uint32_t uidValidity, const std::vector<uint32_t>& uids, uint32_t mark);
    // Whether a check of the account in this run has recorded its letters (none may have been new).
    bool Checked(const std::wstring& account, uint32_t uidValidity) const;
    // The mark of the account's last check that recorded its letters; 0 when it is unknown or there was none.
    uint32_t Mark(const std::wstring& account, uint32_t uidValidity) const;
    // Forgets an account, so its next check announces its letters again (after an edit of the account).
    void Forget(const std::wstring& account);
    // The key of an account: login@domain at host and port.
    static std::wstring KeyOf(const TMailAccountCopy& account);

  private:
    struct TAccountRecord {
        std::set<uint32_t> announced;
        uint32_t mark = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::wstring, uint32_t>, TAccountRecord> accounts_;
};

struct TMailCheckOptions {
    bool OtobrTextEm = false;     // build the Body of new letters
    unsigned StartDelayMs = 300;  // pause before connecting
    netlib::NetTimeouts Timeouts;
    netlib::TlsClientOptions Tls;
    TAnnouncedLetters* Announced = nullptr;  // borrowed, may be null; outlives the check
};

struct TMailCheckResult {
    int32_t KolEm = 0;                                // unseen letters whose headers were fetched
    TDateTime ProvEm = 0;                             // the account's newest letter date after the check
    std::vector<std::unique_ptr<AListPism>> Letters;  // the new letters, in the server's order
    netlib::NetStatus Status;
    int Commands = 0;  // IMAP commands sent
};

// One check of the account. Which letters are new: TAnnouncedLetters (by date; from the second check of a run on
// also by the mark, the UIDNEXT of the check before, when its server sent one). A check that gets as far as
// recording its letters leaves its own mark, or none. A failure ends it at once: KolEm keeps the count reached,
// ProvEm, Letters and the run's record change only when all new letters are complete. The abort ends it promptly
// from any thread.
TMailCheckResult CheckAccountInbox(const TMailAccountCopy& account,
                                   const TMailCheckOptions& options,
                                   netlib::NetAbortPtr abort);
