// The mail check of one account. Costs stay flat in the number of unseen letters: one command fetches the
// Date, From, Subject and arrival time of all of them, and when their text is shown one more the structures and
// one more the text parts of the letters that will be announced (a set of thousands of scattered UIDs is split over
// a few commands, see ImapClient::UidFetch).
// Letters are read with BODY.PEEK, so their flags are never touched.
#include "app/MailCheck.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

#include "base/Text.h"
#include "base/Utf.h"
#include "netlib/imap_client.h"
#include "netlib/imap_connect.h"
#include "netlib/imap_fetch_items.h"
#include "netlib/mime_charset.h"
#include "netlib/mime_date.h"
#include "netlib/mime_message.h"

using netlib::ImapClient;
using netlib::ImapValue;
using netlib::NetStatus;

namespace {

// The header fetch also brings the arrival time (for letters without a usable Date). The structure the server
// parsed comes in a command of its own, for the new letters only, when their text is shown: a server may garble
// a structure beyond reading (unbalanced, absurdly deep, a literal of gigabytes), and that must cost the letter its
// text, never its announcement.
constexpr const char* kHeaderItems = "(UID INTERNALDATE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])";
constexpr const char* kStructureItems = "(UID BODYSTRUCTURE)";
// A letter whose structure the server did not give: its first bytes, as a whole message.
constexpr const char* kWholeTextItems = "(UID BODY.PEEK[]<0.262144>)";
// Text parts are fetched up to the size of the largest one needed, within these bounds: a part of an HTML letter
// may be mostly style, and the popup text comes after it.
constexpr uint32_t kMinTextPartBytes = 16 * 1024;
constexpr uint32_t kMaxTextPartBytes = 1024 * 1024;
// Text parts per letter and sections per text fetch: a letter of thousands of parts gets its first ones.
constexpr size_t kMaxTextPartsPerLetter = 16;
constexpr size_t kMaxSectionsPerFetch = 64;
// What is kept per letter is its summary (each field read from its first bytes only, see SummarizeMimeHeaders);
// a hostile server must still not make the store grow without bound.
constexpr size_t kMaxAllHeaderBytes = 64 * 1024 * 1024;
constexpr size_t kItemCost = 256;  // what one letter's record, or one part of a structure, counts besides its texts

// The string value of the first item whose name starts with prefix, or nullptr (NIL, missing).
const std::string* StringItem(const std::vector<ImapValue>& items, const std::string& prefix) {
    const ImapValue* v = ImapClient::FindItem(items, prefix.c_str());
    return v && v->kind == ImapValue::Kind::String ? &v->text : nullptr;
}

size_t CountParts(const netlib::MimePart& part) {
    size_t n = 1;
    for (const netlib::MimePart& c : part.children)
        n += CountParts(c);
    return n;
}

// Only an HTML part's entities are read: "&lt;" in a plain letter is what its sender typed.
bool IsHtml(const netlib::MimePart& part) {
    return part.contentType.type == "text/html";
}

// How a new letter's text is found.
enum class TextSource {
    Unknown,    // the server sent nothing readable about it: no text
    Whole,      // no structure from the server: the first bytes of the whole letter
    Structure,  // the text parts of its structure
};

// What the fetches brought for one letter.
struct LetterHead {
    netlib::MimeSummary summary;
    bool hasArrival = false;
    int64_t arrival = 0;  // INTERNALDATE, UTC seconds
    TextSource text = TextSource::Unknown;
    netlib::MimePart structure;
};

size_t SummaryCost(const netlib::MimeSummary& s) {
    return kItemCost + (s.from.name.size() + s.from.address.size() + s.subject.size()) * sizeof(wchar_t);
}

// The structures of the new letters. A structure that is damaged or unreadable leaves its letter without text; a
// letter the server gives none for (NIL, or a server that refuses the command) is read as a whole. False when the
// session cannot go on: *st then says why, and a failure caused by what the server sent (garbage, a literal or a
// line beyond the caps) is not a failure of the check, only the end of the texts.
bool FetchStructures(ImapClient& imap,
                     const std::vector<uint32_t>& newUids,
                     std::unordered_map<uint32_t, LetterHead>& heads,
                     size_t& stored,
                     NetStatus* st) {
    const std::unordered_set<uint32_t> wanted(newUids.begin(), newUids.end());
    std::unordered_set<uint32_t> answered;
    *st = imap.UidFetchSalvaging(
        newUids, kStructureItems, [&](uint32_t uid, const std::vector<ImapValue>& items, bool damaged) {
            if (!wanted.count(uid) || !answered.insert(uid).second)
                return NetStatus::Success();
            LetterHead& head = heads.at(uid);
            const ImapValue* v = ImapClient::FindItem(items, "BODYSTRUCTURE");
            if (damaged || (v && v->kind != ImapValue::Kind::Nil && !netlib::ParseBodyStructure(*v, &head.structure)))
                return NetStatus::Success();  // no text
            if (!v || v->kind == ImapValue::Kind::Nil) {
                head.text = TextSource::Whole;
                return NetStatus::Success();
            }
            head.text = TextSource::Structure;
            stored += kItemCost * CountParts(head.structure);
            if (stored > kMaxAllHeaderBytes)
                return NetStatus::Fail(netlib::NetCode::Connection, netlib::NetCause::TooLarge,
                                       "too much structure data");
            return NetStatus::Success();
        });
    if (st->ok())
        return true;
    if (st->code == netlib::NetCode::Refused) {
        for (uint32_t uid : newUids)
            heads.at(uid).text = TextSource::Whole;
        *st = NetStatus::Success();
        return true;
    }
    for (uint32_t uid : newUids)
        heads.at(uid).text = TextSource::Unknown;
    return false;
}

// The Body of each new letter. Letters with a structure: one command fetches the text parts all of them need,
// each section up to the size of the largest needed part (a letter lacking a section gets it back empty), and
// each letter decodes its own parts with their own transfer encoding and charset. A letter whose structure the
// server did not give is read from its first bytes as a whole message, in one more command.
NetStatus FetchTexts(ImapClient& imap,
                     const std::vector<uint32_t>& newUids,
                     const std::unordered_map<uint32_t, LetterHead>& headers,
                     std::unordered_map<uint32_t, std::unique_ptr<AListPism>>& records) {
    std::unordered_map<uint32_t, std::vector<const netlib::MimePart*>> parts;
    std::set<std::string> sections;
    std::vector<uint32_t> structured, unstructured;
    uint32_t largest = 0;
    for (uint32_t uid : newUids) {
        const LetterHead& head = headers.at(uid);
        if (head.text == TextSource::Whole)
            unstructured.push_back(uid);
        if (head.text != TextSource::Structure)
            continue;
        std::vector<const netlib::MimePart*>& chosen = parts[uid];
        for (const netlib::MimePart* part : netlib::SelectTextParts(head.structure)) {
            if (chosen.size() == kMaxTextPartsPerLetter)
                break;
            if (!sections.count(part->section) && sections.size() == kMaxSectionsPerFetch)
                continue;
            sections.insert(part->section);
            chosen.push_back(part);
            largest = std::max(largest, part->size);
        }
        if (!chosen.empty())
            structured.push_back(uid);
    }
    if (!structured.empty()) {
        const std::string length = std::to_string(std::clamp(largest, kMinTextPartBytes, kMaxTextPartBytes));
        std::string items = "(UID";
        for (const std::string& section : sections)
            items += " BODY.PEEK[" + section + "]<0." + length + ">";
        items += ")";
        NetStatus st = imap.UidFetch(structured, items, [&](uint32_t uid, const std::vector<ImapValue>& items) {
            auto r = records.find(uid);
            auto p = parts.find(uid);
            if (r == records.end() || p == parts.end())
                return NetStatus::Success();
            TLetterBody text;
            for (const netlib::MimePart* part : p->second) {
                if (text.Full())
                    break;  // the body is decided: the later parts need not be decoded
                if (const std::string* body = StringItem(items, "BODY[" + part->section + "]"))
                    text.Add(netlib::DecodeTextPart(*part, *body), IsHtml(*part));
            }
            r->second->Body = text.Body();
            return NetStatus::Success();
        });
        if (!st)
            return st;
    }
    if (!unstructured.empty()) {
        return imap.UidFetch(unstructured, kWholeTextItems, [&](uint32_t uid, const std::vector<ImapValue>& items) {
            auto r = records.find(uid);
            const std::string* raw = StringItem(items, "BODY[");
            if (r != records.end() && raw)
                r->second->Body = LetterBody(netlib::ParseMimeMessage(*raw));
            return NetStatus::Success();
        });
    }
    return NetStatus::Success();
}

// The headers of the unseen letters, in one command. A letter the server sends twice or was not asked for is taken
// once or not at all; stored counts what is kept, within kMaxAllHeaderBytes.
NetStatus FetchHeaders(ImapClient& imap,
                       const std::vector<uint32_t>& uids,
                       std::unordered_map<uint32_t, LetterHead>& headers,
                       size_t& stored) {
    const std::unordered_set<uint32_t> wanted(uids.begin(), uids.end());
    return imap.UidFetch(uids, kHeaderItems, [&](uint32_t uid, const std::vector<ImapValue>& items) {
        const std::string* h = StringItem(items, "BODY[");
        if (!h || !wanted.count(uid) || headers.count(uid))
            return NetStatus::Success();
        LetterHead& kept = headers[uid];
        kept.summary = netlib::SummarizeMimeHeaders(*h);
        stored += SummaryCost(kept.summary);
        if (const std::string* arrival = StringItem(items, "INTERNALDATE"))
            kept.hasArrival = netlib::ParseInternalDate(*arrival, &kept.arrival);
        if (stored > kMaxAllHeaderBytes)
            return NetStatus::Fail(netlib::NetCode::Connection, netlib::NetCause::TooLarge, "too much header data");
        return NetStatus::Success();
    });
}

// A letter's date: its Date; without a readable one, when the server got it; without either, 0.
TDateTime LetterDate(const LetterHead& head) {
    if (head.summary.hasDate)
        return head.summary.date;
    return head.hasArrival ? netlib::UtcSecondsToLocalDateTime(head.arrival) : 0;
}

// The record of a new letter, without its text.
std::unique_ptr<AListPism> NewLetterRecord(const TMailAccountCopy& account,
                                           const netlib::MimeSummary& s,
                                           TDateTime date) {
    auto r = std::make_unique<AListPism>();
    r->DT = date;
    r->Domain = account.Domain;
    r->UrlVhod = account.UrlVhod;
    r->Login = account.Login;
    // A bare address names the sender too: without it the popup would show no sender at all.
    r->Name = TrimText(s.from.name);
    if (r->Name.empty())
        r->Name = TrimText(s.from.address);
    r->Subject = TrimText(s.subject);
    return r;
}

// What ChooseNewLetters found: the new letters in the server's order with their records by UID, the letters held
// (not new, yet recorded as if announced) and the account's newest date after the new ones.
struct TNewLetters {
    std::vector<uint32_t> uids;
    std::unordered_map<uint32_t, std::unique_ptr<AListPism>> records;
    std::vector<uint32_t> held;
    TDateTime provEm = 0;
};

// The new letters among the unseen ones whose headers came, in the server's order: those later than the account's
// newest date as it stood when the check began (so a letter held up behind a newer one of the same round, or one of
// the same second as another, is not lost); from the second check of this run on also those of exactly that date
// (the letters of that second announced already are on the run's record), and, when the run's last check of the
// account left a mark (its server sent UIDNEXT), every letter that reached the server since, whatever its date: one
// held up on its way may come in a round after a newer one. A letter already announced in this run stays out of the
// rules altogether: a future-dated one would otherwise move the newest date to "now" at every check and hide the
// letters that came in since the check before. announced (borrowed) may be null: no run, every check a first one.
TNewLetters ChooseNewLetters(const TMailAccountCopy& account,
                             const TAnnouncedLetters* announced,
                             const std::wstring& key,
                             uint32_t uidValidity,
                             const std::vector<uint32_t>& uids,
                             const std::unordered_map<uint32_t, LetterHead>& headers) {
    const TDateTime now = netlib::NowLocalDateTime();
    const TDateTime newest = account.ProvEm;
    const bool firstCheck = !announced || !announced->Checked(key, uidValidity);
    const uint32_t lastMark = firstCheck ? 0 : announced->Mark(key, uidValidity);
    TNewLetters chosen;
    chosen.provEm = newest;
    for (uint32_t uid : uids) {
        auto h = headers.find(uid);
        if (h == headers.end())
            continue;
        if (announced && announced->Contains(key, uidValidity, uid))
            continue;
        const TDateTime date = LetterDate(h->second);
        // A first check holds the letters of exactly the newest date. Within a run that is the first check after the
        // server renumbered its letters (a new UIDVALIDITY): they are most likely the very letters announced under
        // the old numbers. After a start or an edit the newest date is 0, matched only by a letter without any date.
        if (date == newest && firstCheck) {
            chosen.held.push_back(uid);
            continue;
        }
        const bool cameSinceLastCheck = lastMark != 0 && uid >= lastMark;
        if (date < newest && !cameSinceLastCheck)
            continue;
        chosen.provEm = std::max(chosen.provEm, date > now ? now : date);
        chosen.records[uid] = NewLetterRecord(account, h->second.summary, date);
        chosen.uids.push_back(uid);
    }
    return chosen;
}

}  // namespace

TMailAccountCopy CopyAccount(const AListEm& a) {
    return TMailAccountCopy{a.Domain, a.UrlVhod, a.Login, a.Parol, a.HostIMAP, a.PortIMAP, a.ProvEm};
}

std::wstring LoginAtDomain(const std::wstring& Login, const std::wstring& Domain) {
    // A login typed as the whole address already names its domain.
    if (Login.find(L'@') != std::wstring::npos)
        return Login;
    return Login + L"@" + Domain;
}

uint16_t ImapPortFor(int32_t PortIMAP) {
    uint16_t port = static_cast<uint16_t>(static_cast<uint32_t>(PortIMAP) & 0xFFFF);
    return port == 143 ? 993 : port;
}

namespace {

// Tags whose start or end is a boundary of a block of text.
bool IsBlockTag(const std::wstring& name) {
    static const wchar_t* const kBlocks[] = {
        L"address",  L"article",    L"aside",  L"blockquote", L"br",   L"center", L"dd",    L"div", L"dl",  L"dt",
        L"fieldset", L"figcaption", L"figure", L"footer",     L"form", L"h1",     L"h2",    L"h3",  L"h4",  L"h5",
        L"h6",       L"header",     L"hr",     L"li",         L"main", L"nav",    L"ol",    L"p",   L"pre", L"section",
        L"table",    L"tbody",      L"td",     L"tfoot",      L"th",   L"thead",  L"title", L"tr",  L"ul"};
    for (const wchar_t* block : kBlocks)
        if (name == block)
            return true;
    return false;
}

// "&name;", "&#NNN;" or "&#xHH;" at text[at]: the characters it stands for, and its length. The names are those
// letters use for text; an unknown name or a number that is no character stays as it is.
bool ReadEntity(const std::wstring& text, size_t at, std::wstring& chars, size_t& length) {
    static const std::unordered_map<std::wstring, wchar_t> kNames = {
        {L"amp", L'&'},         {L"lt", L'<'},          {L"gt", L'>'},         {L"quot", L'"'},
        {L"apos", L'\''},       {L"nbsp", L' '},        {L"copy", L'\u00A9'},  {L"reg", L'\u00AE'},
        {L"trade", L'\u2122'},  {L"euro", L'\u20AC'},   {L"sect", L'\u00A7'},  {L"para", L'\u00B6'},
        {L"permil", L'\u2030'}, {L"laquo", L'\u00AB'},  {L"raquo", L'\u00BB'}, {L"ndash", L'\u2013'},
        {L"mdash", L'\u2014'},  {L"hellip", L'\u2026'}, {L"bull", L'\u2022'},  {L"middot", L'\u00B7'}};
    constexpr size_t kLongest = 10;  // "&#x10FFFF;" and every name fit
    // The ";" is looked for within the longest entity only: a text of "&"s must not cost a search to its end each.
    const size_t end = std::min(text.size(), at + 2 + kLongest);
    size_t semi = at + 1;
    while (semi < end && text[semi] != L';')
        ++semi;
    if (semi >= end || semi == at + 1)
        return false;
    const std::wstring name = text.substr(at + 1, semi - at - 1);
    length = semi - at + 1;
    if (name[0] != L'#') {
        const auto found = kNames.find(name);
        if (found == kNames.end())
            return false;
        chars.assign(1, found->second);
        return true;
    }
    const bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
    const size_t first = hex ? 2 : 1;
    if (first >= name.size())
        return false;
    uint32_t code = 0;
    for (size_t i = first; i < name.size(); ++i) {
        const wchar_t c = name[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<uint32_t>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<uint32_t>(c - L'A' + 10);
        else
            return false;
        code = code * (hex ? 16 : 10) + digit;  // at most 8 digits: no overflow before the range check
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    if (code < 0x10000) {
        chars.assign(1, static_cast<wchar_t>(code));
    } else {
        code -= 0x10000;
        chars = {static_cast<wchar_t>(0xD800 + (code >> 10)), static_cast<wchar_t>(0xDC00 + (code & 0x3FF))};
    }
    return true;
}

}  // namespace

// One pass from the left: what an entity stands for is never read again ("&amp;lt;" is the text "&lt;").
std::wstring ReadHtmlEntities(const std::wstring& text) {
    if (text.find(L'&') == std::wstring::npos)
        return text;
    std::wstring out;
    out.reserve(text.size());
    std::wstring chars;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        if (text[i] == L'&' && ReadEntity(text, i, chars, length)) {
            out += chars;
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::wstring StripHtml(const std::wstring& input, size_t limit) {
    // Style and script blocks go first, in one pass from left to right. The text kept so far is a stack: when
    // its end becomes "<style" or "<script", the block runs to its closing tag in the input (to the end when
    // there is none) and is cut off the stack, so text before and after a cut can still join into a new block
    // ("<sty<style>x</style>le>y</style>" holds two). Of "</script>" the ">" stays; the tag walk drops it.
    static const std::wstring kStyle = L"<style", kScript = L"<script";
    auto endsWith = [](const std::wstring& s, const std::wstring& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::wstring text;
    text.reserve(input.size());
    for (size_t i = 0; i < input.size();) {
        text += input[i++];
        const bool style = endsWith(text, kStyle);
        if (!style && !endsWith(text, kScript))
            continue;
        text.resize(text.size() - (style ? kStyle.size() : kScript.size()));
        size_t e = input.find(style ? L"</style>" : L"</script>", i);
        if (e == std::wstring::npos)
            break;
        i = e + 8;
    }
    std::wstring out;
    out.reserve(text.size());
    bool inTag = false;
    std::wstring tagName;  // lower-cased, without the "/" of a closing tag
    bool nameDone = false;
    for (wchar_t c : text) {
        if (out.size() >= limit)
            break;
        if (c == L'>') {
            // A paragraph, a line break, a list item or a cell ends where the next begins: without a blank there
            // the words of a letter run together ("...2Hello!This...").
            if (inTag && IsBlockTag(tagName) && !out.empty() && !iswspace(out.back()))
                out += L' ';
            inTag = false;
        } else if (c == L'<') {
            inTag = true;
            tagName.clear();
            nameDone = false;
        } else if (inTag) {
            if (nameDone)
                continue;
            if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
                tagName += c;
            else if (c >= L'A' && c <= L'Z')
                tagName += static_cast<wchar_t>(c - L'A' + L'a');
            else if (!(c == L'/' && tagName.empty()))
                nameDone = true;
        } else if (c != L'\0' && c != L'\r') {
            out += c;
        }
    }
    if (out.size() > limit)
        out.resize(limit);  // a block tag's blank may have gone one past
    return out;
}

void TLetterBody::Add(const std::wstring& partText, bool html) {
    if (Full())
        return;
    const size_t wanted = kGather - gathered_.size();
    if (!html) {
        gathered_ += StripHtml(partText, wanted);
    } else {
        // An entity is at most 12 characters and stands for at least one: this much stripped text gives the
        // characters wanted, whatever entities it holds.
        constexpr size_t kLongestEntity = 12;
        gathered_ += ReadHtmlEntities(StripHtml(partText, (wanted + 1) * kLongestEntity));
    }
    gathered_ += L'\n';  // the line break that joins the parts
}

std::wstring TLetterBody::Body() const {
    std::wstring s = gathered_;
    for (wchar_t& c : s)
        if (c == L'\n' || c == L'\r')
            c = L' ';
    std::wstring folded;
    folded.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L' ' && i + 1 < s.size() && s[i + 1] == L' ') {
            folded += L' ';
            ++i;  // one pass: the pair becomes one blank and scanning goes on after it
        } else {
            folded += s[i];
        }
    }
    // Never keep half of a surrogate pair.
    return TrimText(CutUtf16(folded, kLetterBodyLength));
}

std::wstring LetterBody(const netlib::MimePart& message) {
    TLetterBody body;
    for (const netlib::MimePart* part : netlib::SelectTextParts(message)) {
        if (body.Full())
            break;
        body.Add(netlib::DecodeTextPart(*part, part->body), IsHtml(*part));
    }
    return body.Body();
}

bool TAnnouncedLetters::Contains(const std::wstring& account, uint32_t uidValidity, uint32_t uid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find({account, uidValidity});
    return it != accounts_.end() && it->second.announced.count(uid) != 0;
}

void TAnnouncedLetters::Record(const std::wstring& account,
                               uint32_t uidValidity,
                               const std::vector<uint32_t>& uids,
                               uint32_t mark) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = accounts_.lower_bound({account, 0}); it != accounts_.end() && it->first.first == account;)
        it = it->first.second != uidValidity ? accounts_.erase(it) : std::next(it);
    TAccountRecord& record = accounts_[{account, uidValidity}];
    record.announced.insert(uids.begin(), uids.end());
    record.mark = mark;
}

bool TAnnouncedLetters::Checked(const std::wstring& account, uint32_t uidValidity) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_.count({account, uidValidity}) != 0;
}

uint32_t TAnnouncedLetters::Mark(const std::wstring& account, uint32_t uidValidity) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find({account, uidValidity});
    return it != accounts_.end() ? it->second.mark : 0;
}

void TAnnouncedLetters::Forget(const std::wstring& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = accounts_.lower_bound({account, 0}); it != accounts_.end() && it->first.first == account;)
        it = accounts_.erase(it);
}

std::wstring TAnnouncedLetters::KeyOf(const TMailAccountCopy& a) {
    return LoginAtDomain(a.Login, a.Domain) + L"|" + a.HostIMAP + L"|" + std::to_wstring(ImapPortFor(a.PortIMAP));
}

TMailCheckResult CheckAccountInbox(const TMailAccountCopy& account,
                                   const TMailCheckOptions& options,
                                   netlib::NetAbortPtr abort) {
    TMailCheckResult result;
    result.ProvEm = account.ProvEm;
    if (!abort)
        abort = std::make_shared<netlib::NetAbort>();
    if (!abort->Sleep(options.StartDelayMs)) {
        result.Status = NetStatus::Fail(netlib::NetCode::Cancelled, netlib::NetCause::None, "aborted");
        return result;
    }

    netlib::ImapConnectOptions connect;
    connect.timeouts = options.Timeouts;
    connect.tls = options.Tls;
    std::unique_ptr<netlib::TlsStream> stream;
    result.Status = netlib::ConnectImaps(account.HostIMAP, ImapPortFor(account.PortIMAP), connect, abort, &stream);
    if (!result.Status)
        return result;
    ImapClient imap(stream.get());
    // Every step below needs the one before; the first failure ends the session.
    auto finish = [&](NetStatus st) {
        // A refused command leaves a working session: end it politely. A broken one is just closed.
        if (st.code == netlib::NetCode::Refused || st.code == netlib::NetCode::Mailbox ||
            st.code == netlib::NetCode::Auth)
            imap.Logout();
        result.Commands = imap.CommandsSent();
        result.Status = std::move(st);
        return std::move(result);
    };

    bool preauth = false;
    if (NetStatus st = imap.ReadGreeting(&preauth); !st)
        return finish(st);
    if (NetStatus st = imap.Capability(); !st)
        return finish(st);
    if (!preauth)
        if (NetStatus st =
                imap.Login(WideToUtf8(LoginAtDomain(account.Login, account.Domain)), WideToUtf8(account.Parol));
            !st)
            return finish(st);
    uint32_t uidValidity = 0, uidNext = 0;
    if (NetStatus st = imap.Select("INBOX", &uidValidity, &uidNext); !st)
        return finish(st);
    std::vector<uint32_t> uids;
    if (NetStatus st = imap.UidSearchUnseen(&uids); !st)
        return finish(st);
    const std::wstring key = TAnnouncedLetters::KeyOf(account);
    // The mark this check leaves for the next: the UIDNEXT of its SELECT, so that a letter that came in after the
    // SELECT is at or above it. A server that sends none leaves it unknown (0): past the highest unseen UID lie the
    // letters read meanwhile, and one of them marked unread again would pass for a late one.
    const uint32_t mark = uidNext;

    if (!uids.empty()) {
        std::unordered_map<uint32_t, LetterHead> headers;
        size_t stored = 0;
        const NetStatus st = FetchHeaders(imap, uids, headers, stored);
        // Count what arrived even when the command failed half-way.
        for (uint32_t uid : uids)
            result.KolEm += headers.count(uid) ? 1 : 0;
        if (!st)
            return finish(st);
        TNewLetters chosen = ChooseNewLetters(account, options.Announced, key, uidValidity, uids, headers);

        bool sessionLost = false;  // the server's structures broke the session: the letters go without text
        if (options.OtobrTextEm && !chosen.uids.empty()) {
            NetStatus structures;
            if (!FetchStructures(imap, chosen.uids, headers, stored, &structures)) {
                if (structures.cause != netlib::NetCause::Protocol && structures.cause != netlib::NetCause::TooLarge)
                    return finish(structures);
                sessionLost = true;
            } else if (NetStatus fetched = FetchTexts(imap, chosen.uids, headers, chosen.records); !fetched) {
                return finish(fetched);
            }
        }
        result.ProvEm = chosen.provEm;
        for (uint32_t uid : chosen.uids)
            result.Letters.push_back(std::move(chosen.records[uid]));
        if (options.Announced) {
            std::vector<uint32_t> recorded = std::move(chosen.held);
            recorded.insert(recorded.end(), chosen.uids.begin(), chosen.uids.end());
            options.Announced->Record(key, uidValidity, recorded, mark);
        }
        if (sessionLost) {
            result.Commands = imap.CommandsSent();
            return result;
        }
    } else if (options.Announced) {
        // An empty inbox counts as this run's first check too: whatever comes later is new to the run.
        options.Announced->Record(key, uidValidity, {}, mark);
    }
    // The results stand once the letters are read; a failing LOGOUT does not undo them.
    imap.Logout();
    stream->Close();
    return finish(NetStatus::Success());
}
