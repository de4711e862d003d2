// IMAP commands over a ByteStream. Each command is written whole (literals too, after the server's "+" unless it
// offers LITERAL+), then responses are read until the one tagged with the command's tag.
#include "netlib/imap_client.h"

#include <algorithm>
#include <unordered_set>

#include "netlib/text_util_p.h"

namespace netlib {
namespace {

using text::Upper;
using text::UpperAscii;

NetStatus Protocol(const std::string& what) {
    return NetStatus::Fail(NetCode::Connection, NetCause::Protocol, what);
}

// Case-insensitive for ASCII only. A string shorter than the prefix never matches, and an empty
// prefix always does.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || UpperAscii(s[i]) != UpperAscii(prefix[i]))
            return false;
    return true;
}

// Splits on spaces, skipping runs of them, and upper-cases each word: " imap4rev1  idle" gives
// IMAP4REV1 and IDLE.
void SplitWords(const std::string& text, std::vector<std::string>* words) {
    words->clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        if (j > i)
            words->push_back(Upper(text.substr(i, j - i)));
        i = j;
    }
}

}  // namespace

ImapClient::ImapClient(ByteStream* stream, const ImapLimits& limits) : stream_(stream), parser_(limits) {}

// An exact match against the upper-cased list, so the name must be passed in upper case.
bool ImapClient::HasCapability(const char* upper) const {
    return std::find(capabilities_.begin(), capabilities_.end(), upper) != capabilities_.end();
}

// NUL, CR, LF and every byte at or above 0x80 (UTF-8 included) cannot go in a quoted string, so
// any of them forces a literal.
bool ImapClient::NeedsLiteral(const std::string& s) {
    for (unsigned char c : s)
        if (c == 0 || c == '\r' || c == '\n' || c >= 0x80)
            return true;
    return false;
}

// Only the quote and the backslash are escaped: the text a"b is sent as "a\"b".
std::string ImapClient::Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

// With npos as the length limit, every range goes into one set. No UIDs give an empty string.
std::string ImapClient::FormatUidSet(std::vector<uint32_t> uids) {
    std::vector<std::string> sets = SplitUidSet(std::move(uids), std::string::npos);
    return sets.empty() ? std::string() : sets[0];
}

// Sorts the UIDs, drops duplicates and turns runs of consecutive UIDs into ranges, starting a new
// set when adding a part would push the current one past maxLength. For example, 5,3,4,9,4 gives
// "3:5,9". A single part longer than maxLength still gets a set of its own.
std::vector<std::string> ImapClient::SplitUidSet(std::vector<uint32_t> uids, size_t maxLength) {
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    std::vector<std::string> sets;
    std::string set;
    for (size_t i = 0; i < uids.size();) {
        size_t j = i;
        while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1)
            ++j;
        std::string part = std::to_string(uids[i]);
        if (j > i)
            part += ':' + std::to_string(uids[j]);
        if (!set.empty() && set.size() + 1 + part.size() > maxLength) {
            sets.push_back(std::move(set));
            set.clear();
        }
        if (!set.empty())
            set += ',';
        set += part;
        i = j + 1;
    }
    if (!set.empty())
        sets.push_back(std::move(set));
    return sets;
}

// Items alternate name and value, so only even positions are tested as names. A prefix match, so
// "UID" also matches a longer name that starts with UID. A last name with no value after it is
// ignored.
const ImapValue* ImapClient::FindItem(const std::vector<ImapValue>& items, const char* prefix) {
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i].kind == ImapValue::Kind::Atom && StartsWithNoCase(items[i].text, prefix))
            return &items[i + 1];
    return nullptr;
}

NetStatus ImapClient::Send(const std::string& bytes) {
    return stream_->Write(bytes.data(), bytes.size());
}

// Asks the parser for a complete response first and reads the stream only when it has none.
// Responses already buffered by an earlier read are therefore returned without blocking.
NetStatus ImapClient::ReadResponse(ImapResponse* response) {
    char buf[16384];
    while (!parser_.Next(response)) {
        size_t got = 0;
        if (NetStatus st = stream_->Read(buf, sizeof buf, &got); !st)
            return st;
        if (NetStatus st = parser_.Feed(buf, got); !st)
            return st;
    }
    return NetStatus::Success();
}

// Takes the untagged responses any command may receive: status responses carrying CAPABILITY,
// UIDVALIDITY or UIDNEXT codes, and CAPABILITY data. handled is false only for other data, which
// goes to the caller's handler.
NetStatus ImapClient::HandleCommonUntagged(const ImapResponse& r, bool* handled) {
    *handled = true;
    if (!r.status.empty()) {
        if (StartsWithNoCase(r.code, "CAPABILITY"))
            SplitWords(r.code.substr(10), &capabilities_);
        if (r.status == "OK" && StartsWithNoCase(r.code, "UIDVALIDITY ")) {
            ImapValue v{ImapValue::Kind::Atom, r.code.substr(12), {}};
            if (!v.AsNumber(&uidValidity_))
                return Protocol("malformed UIDVALIDITY");
        }
        // Only a hint: a value that does not read leaves it unknown rather than failing the session.
        if (r.status == "OK" && StartsWithNoCase(r.code, "UIDNEXT ")) {
            ImapValue v{ImapValue::Kind::Atom, r.code.substr(8), {}};
            if (!v.AsNumber(&uidNext_))
                uidNext_ = 0;
        }
        // BYE is expected during LOGOUT; at any other time it fails the command.
        if (r.status == "BYE" && !loggingOut_)
            return NetStatus::Fail(NetCode::Connection, NetCause::Server, "server closed the session: " + r.text);
        return NetStatus::Success();  // untagged OK/NO/BAD are informational
    }
    // A CAPABILITY data response replaces the whole list and keeps only its atoms.
    if (!r.data.empty() && r.data[0].IsAtom("CAPABILITY")) {
        capabilities_.clear();
        for (size_t i = 1; i < r.data.size(); ++i)
            if (r.data[i].kind == ImapValue::Kind::Atom) {
                capabilities_.push_back(Upper(r.data[i].text));
            }
        return NetStatus::Success();
    }
    *handled = false;
    return NetStatus::Success();
}

// The first response must be an untagged OK, PREAUTH or BYE. BYE ends the session; preauth may be
// null.
NetStatus ImapClient::ReadGreeting(bool* preauth) {
    if (preauth)
        *preauth = false;
    ImapResponse r;
    if (NetStatus st = ReadResponse(&r); !st)
        return st;
    if (r.kind != ImapResponse::Kind::Untagged || r.status.empty() || r.status == "NO" || r.status == "BAD")
        return Protocol("no IMAP greeting");
    if (r.status == "BYE")
        return NetStatus::Fail(NetCode::Connection, NetCause::Server, "server refused the session: " + r.text);
    if (StartsWithNoCase(r.code, "CAPABILITY"))
        SplitWords(r.code.substr(10), &capabilities_);
    if (preauth)
        *preauth = r.status == "PREAUTH";
    return NetStatus::Success();
}

// Reads until the server's "+". If the command's own tagged reply arrives first, the server has
// turned the literal down, and this is reported with failCode whatever the status says.
NetStatus ImapClient::WaitForContinuation(const std::string& tag, NetCode failCode, const UntaggedHandler& onUntagged) {
    for (;;) {
        ImapResponse r;
        if (NetStatus st = ReadResponse(&r); !st)
            return st;
        if (r.kind == ImapResponse::Kind::Continuation)
            return NetStatus::Success();
        if (r.kind == ImapResponse::Kind::Tagged) {
            if (r.tag != tag)
                return Protocol("response with an unknown tag");
            return NetStatus::Fail(failCode, NetCause::Server, r.status + " " + r.text);
        }
        bool handled = false;
        if (NetStatus st = HandleCommonUntagged(r, &handled); !st)
            return st;
        if (!handled && onUntagged)
            if (NetStatus st = onUntagged(r); !st)
                return st;
    }
}

NetStatus ImapClient::Run(const std::string& command,
                          const std::vector<Arg>& args,
                          NetCode failCode,
                          const UntaggedHandler& onUntagged) {
    // Tags count up per client (a1, a2, ...), one tag for each command.
    const std::string tag = "a" + std::to_string(nextTag_++);
    // With LITERAL+, the {n+} marker lets the literal follow at once, so the whole command goes
    // out in one write. Without it, the command up to {n} is sent, and the literal waits for the
    // server's continuation.
    const bool literalPlus = HasCapability("LITERAL+");
    std::string pending = tag + " " + command;
    ++commands_;
    for (const Arg& a : args) {
        pending += ' ';
        if (!a.isString) {
            pending += a.text;
        } else if (!NeedsLiteral(a.text)) {
            pending += Quote(a.text);
        } else {
            // For example, a 5-byte non-ASCII password is sent as {5} then CRLF then the 5 bytes.
            pending += "{" + std::to_string(a.text.size()) + (literalPlus ? "+}\r\n" : "}\r\n");
            if (!literalPlus) {
                if (NetStatus st = Send(pending); !st)
                    return st;
                pending.clear();
                if (NetStatus st = WaitForContinuation(tag, failCode, onUntagged); !st)
                    return st;
            }
            pending += a.text;
        }
    }
    pending += "\r\n";
    if (NetStatus st = Send(pending); !st)
        return st;

    NetStatus deferred;  // a handler failure: reported once the command's responses are drained
    for (;;) {
        ImapResponse r;
        if (NetStatus st = ReadResponse(&r); !st) {
            // While logging out, the server closing the connection after its BYE counts as
            // success.
            if (loggingOut_ && st.cause == NetCause::Closed)
                return NetStatus::Success();
            return st;
        }
        if (r.kind == ImapResponse::Kind::Continuation)
            return Protocol("unexpected continuation request");
        if (r.kind == ImapResponse::Kind::Tagged) {
            if (r.tag != tag)
                return Protocol("response with an unknown tag");
            if (r.status != "OK")
                return NetStatus::Fail(failCode, NetCause::Server, r.status + " " + r.text);
            return deferred;
        }
        bool handled = false;
        if (NetStatus st = HandleCommonUntagged(r, &handled); !st)
            return st;
        // Only the first handler failure is kept, and untagged data after it is not passed on. The
        // tagged OK then returns that failure.
        if (!handled && onUntagged && deferred.ok())
            deferred = onUntagged(r);
    }
}

// Skips the round trip when capabilities already came with the greeting or an earlier response.
NetStatus ImapClient::Capability() {
    if (!capabilities_.empty())
        return NetStatus::Success();
    return Run("CAPABILITY", {}, NetCode::Refused, nullptr);
}

NetStatus ImapClient::Login(const std::string& userUtf8, const std::string& passwordUtf8) {
    return Run("LOGIN", {{userUtf8, true}, {passwordUtf8, true}}, NetCode::Auth, nullptr);
}

// Both values are reset first, so a server that sends neither code leaves 0. They are written even
// when SELECT fails. uidNext may be null; uidValidity must not be.
NetStatus ImapClient::Select(const std::string& mailbox, uint32_t* uidValidity, uint32_t* uidNext) {
    uidValidity_ = 0;
    uidNext_ = 0;
    NetStatus st = Run("SELECT", {{mailbox, true}}, NetCode::Mailbox, nullptr);
    *uidValidity = uidValidity_;
    if (uidNext)
        *uidNext = uidNext_;
    return st;
}

// A zero or non-numeric entry fails the search as a protocol error.
NetStatus ImapClient::UidSearchUnseen(std::vector<uint32_t>* uids) {
    uids->clear();
    std::unordered_set<uint32_t> seen;
    return Run("UID SEARCH", {{"UNSEEN", false}}, NetCode::Refused, [&](const ImapResponse& r) {
        if (!r.data.empty() && r.data[0].IsAtom("SEARCH")) {
            for (size_t i = 1; i < r.data.size(); ++i) {
                uint32_t uid = 0;
                if (!r.data[i].AsNumber(&uid) || uid == 0)
                    return Protocol("malformed SEARCH response");
                // Duplicates across SEARCH responses are dropped, and UIDs keep the order of their
                // first appearance.
                if (seen.insert(uid).second)
                    uids->push_back(uid);
            }
        }
        return NetStatus::Success();
    });
}

NetStatus ImapClient::UidFetch(const std::vector<uint32_t>& uids,
                               const std::string& items,
                               const FetchHandler& handler) {
    return Fetch(uids, items, false,
                 [&](uint32_t uid, const std::vector<ImapValue>& values, bool) { return handler(uid, values); });
}

// The parser keeps malformed responses only during this fetch, and the flag is reset whatever
// Fetch returns.
NetStatus ImapClient::UidFetchSalvaging(const std::vector<uint32_t>& uids,
                                        const std::string& items,
                                        const SalvageHandler& handler) {
    parser_.KeepMalformedData(true);
    NetStatus st = Fetch(uids, items, true, handler);
    parser_.KeepMalformedData(false);
    return st;
}

NetStatus ImapClient::Fetch(const std::vector<uint32_t>& uids,
                            const std::string& items,
                            bool salvage,
                            const SalvageHandler& handler) {
    const UntaggedHandler onFetch = [&](const ImapResponse& r) {
        if (r.data.size() < 3 || !r.data[1].IsAtom("FETCH"))
            return NetStatus::Success();  // EXISTS, EXPUNGE, ...
        const bool listed = r.data[2].kind == ImapValue::Kind::List;
        // A response counts as damaged when the parser marked it malformed, has no list, or has a
        // list with an odd item count. Only a salvaging fetch passes damaged lists on, with the
        // flag set.
        const bool damaged = r.malformed || !listed || r.data[2].items.size() % 2 != 0;
        if (damaged && !salvage)
            return Protocol("malformed FETCH response");
        if (!listed)
            return NetStatus::Success();  // nothing says which letter it was
        const ImapValue* uidValue = FindItem(r.data[2].items, "UID");
        uint32_t uid = 0;
        if (!uidValue || !uidValue->AsNumber(&uid))
            return NetStatus::Success();  // an unsolicited flag update
        return handler(uid, r.data[2].items, damaged);
    };
    // Responses are matched by UID, so the order of the pieces does not matter to the caller.
    for (const std::string& set : SplitUidSet(uids))
        if (NetStatus st = Run("UID FETCH", {{set, false}, {items, false}}, NetCode::Refused, onFetch); !st)
            return st;
    // Each UID set is sent as its own UID FETCH, and the first failure skips the sets after it.
    return NetStatus::Success();
}

// Set before LOGOUT so that the expected BYE and the closed connection that follows are not
// failures; it stays set afterwards.
NetStatus ImapClient::Logout() {
    loggingOut_ = true;
    return Run("LOGOUT", {}, NetCode::Refused, nullptr);
}

}  // namespace netlib
