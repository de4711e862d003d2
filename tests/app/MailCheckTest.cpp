// The mail check of one account: the text rules (StripHtml, the letter body), the new-letter rule, the mends
// (letters read with BODY.PEEK, quoted and literal logins, flat cost, future and late letters announced once) and the
// faults a server can cause, against scripted TLS servers on loopback.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <set>
#include <thread>

#include "TestFiles.h"
#include "TestSupport.h"
#include "app/CheckFailure.h"
#include "app/MailCheck.h"
#include "base/Text.h"
#include "base/Utf.h"
#include "netlib/imap_client.h"
#include "netlib/mime_date.h"
#include "netlib/mime_message.h"

using netlib::ImapClient;
using netlib::NetCause;
using netlib::NetCode;
using nettest::FakeImap;
using nettest::FakeMessage;
using nettest::ScriptConnection;
using nettest::ScriptServer;

namespace {

std::string Letter(const std::string& date,
                   const std::string& subject,
                   const std::string& body = "Hello",
                   const std::string& extraHeaders = "") {
    return "Date: " + date + "\r\nFrom: \"Ann Sender\" <ann@example.test>\r\nSubject: " + subject + "\r\n" +
           extraHeaders + "\r\n" + body + "\r\n";
}

TDateTime Local(int64_t utc) {
    return netlib::UtcSecondsToLocalDateTime(utc);
}

// 2024-01-01 10:00, 09:00 and 11:00 UTC.
constexpr int64_t k0900 = 1704099600, k1000 = 1704103200, k1100 = 1704106800;

// A UID FETCH answer that gives the headers of the letters of fake (borrowed) and drops the connection at any other
// fetch.
std::function<std::string(const std::string&, const std::string&)> HeadersThenDrop(const FakeImap* fake) {
    return [fake](const std::string& tag, const std::string& line) -> std::string {
        if (line.find("HEADER.FIELDS") == std::string::npos)
            return std::string();
        std::string reply;
        for (size_t i = 0; i < fake->messages.size(); ++i) {
            const std::string& raw = fake->messages[i].raw;
            reply += "* " + std::to_string(i + 1) + " FETCH (UID " + std::to_string(fake->messages[i].uid) +
                     " BODY[HEADER.FIELDS (DATE FROM SUBJECT)] {" + std::to_string(raw.size()) + "}\r\n" + raw +
                     ")\r\n";
        }
        return reply + tag + " OK done\r\n";
    };
}

std::vector<std::wstring> SubjectsOf(const TMailCheckResult& r) {
    std::vector<std::wstring> s;
    for (const auto& letter : r.Letters)
        s.push_back(letter->Subject);
    return s;
}
using Subjects = std::vector<std::wstring>;

std::string LetterA() {
    return Letter("Mon, 1 Jan 2024 10:00:00 +0000", "A");
}

// What the SELECT of a scripted server tells: its UIDVALIDITY and, unless 0, its UIDNEXT. The test sets them
// between checks.
struct TSelectAnswer {
    std::atomic<uint32_t> validity{42};
    std::atomic<uint32_t> uidNext{0};
};
std::shared_ptr<TSelectAnswer> AnswerSelect(FakeImap& fake) {
    auto answer = std::make_shared<TSelectAnswer>();
    fake.on["SELECT"] = [answer](const std::string& tag, const std::string&) {
        std::string reply = "* OK [UIDVALIDITY " + std::to_string(answer->validity.load()) + "] v\r\n";
        if (const uint32_t next = answer->uidNext.load())
            reply += "* OK [UIDNEXT " + std::to_string(next) + "] predicted\r\n";
        return reply + tag + " OK [READ-WRITE] selected\r\n";
    };
    return answer;
}

class MailCheckServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (nettest::FixtureDir().empty())
            GTEST_SKIP() << "no test PKI (run through ctest)";
        ASSERT_TRUE(nettest::TrustTestCa());
        account_.Login = L"user";
        account_.Domain = L"example.test";
        account_.Parol = L"secret";
        account_.HostIMAP = L"localhost";
        account_.UrlVhod = L"https://mail.example.test";
        options_.StartDelayMs = 0;
        options_.Timeouts = nettest::LoopbackTimeouts();
    }

    // connected (when given) runs on the server's thread once a connection is set up, TLS included.
    std::unique_ptr<ScriptServer> Serve(const FakeImap& fake,
                                        bool rogue = false,
                                        std::function<void()> connected = nullptr) {
        auto server = std::make_unique<ScriptServer>(
            [fake, connected](ScriptConnection& c) {
                if (connected)
                    connected();
                fake.Serve(c);
            },
            std::make_unique<netlib::TlsServerOptions>(nettest::ServerTls(rogue)));
        account_.PortIMAP = server->Port();
        return server;
    }

    // One server for a run of checks, whose letters the test changes between them: the account key (host and
    // port) stays the same.
    std::unique_ptr<ScriptServer> ServeShared(const std::shared_ptr<FakeImap>& fake) {
        auto server = std::make_unique<ScriptServer>([fake](ScriptConnection& c) { fake->Serve(c); },
                                                     std::make_unique<netlib::TlsServerOptions>(nettest::ServerTls()));
        account_.PortIMAP = server->Port();
        return server;
    }

    // A server for a run of checks whose letters and SELECT answer the test changes between checks.
    struct TMailbox {
        std::shared_ptr<FakeImap> fake = std::make_shared<FakeImap>();
        std::shared_ptr<TSelectAnswer> select = AnswerSelect(*fake);
        std::unique_ptr<ScriptServer> server;
    };
    TMailbox ServeMailbox() {
        TMailbox box;
        box.server = ServeShared(box.fake);
        return box;
    }

    TMailCheckResult Check() { return CheckAccountInbox(account_, options_, std::make_shared<netlib::NetAbort>()); }

    // A check of this run, whose newest date is kept for the next as the result processing keeps it.
    TMailCheckResult CheckInRun(TAnnouncedLetters& run) {
        options_.Announced = &run;
        TMailCheckResult r = Check();
        EXPECT_TRUE(r.Status.ok()) << r.Status.detail;
        account_.ProvEm = r.ProvEm;
        return r;
    }

    // The first check of a run finds one unseen letter, A (UID 3, 10:00), its SELECT telling uidNext (0: none).
    void AnnounceA(const TMailbox& box, TAnnouncedLetters& run, uint32_t uidNext) {
        box.fake->messages = {{3, LetterA()}};
        box.select->uidNext = uidNext;
        EXPECT_EQ(SubjectsOf(CheckInRun(run)), Subjects{L"A"});
        EXPECT_EQ(account_.ProvEm, Local(k1000));
    }

    TMailAccountCopy account_;
    TMailCheckOptions options_;
};

// What the tray hint tells of a failed check, from the status the check ended with.
TEST(CheckFailure, GradedFromTheStatus) {
    struct Case {
        NetCode code;
        NetCause cause;
        TCheckFailure failure;
    };
    const Case cases[] = {
        {NetCode::Ok, NetCause::None, TCheckFailure::None},
        {NetCode::Cancelled, NetCause::None, TCheckFailure::None},
        {NetCode::Connection, NetCause::Certificate, TCheckFailure::Certificate},
        {NetCode::Auth, NetCause::Server, TCheckFailure::Login},
        {NetCode::Connection, NetCause::Timeout, TCheckFailure::NoAnswer},
        {NetCode::Connection, NetCause::Connect, TCheckFailure::Refused},
        {NetCode::Connection, NetCause::Resolve, TCheckFailure::NotFound},
        {NetCode::Connection, NetCause::Protocol, TCheckFailure::Protocol},
        {NetCode::Connection, NetCause::TooLarge, TCheckFailure::Protocol},
        {NetCode::Connection, NetCause::Closed, TCheckFailure::Protocol},
        {NetCode::Connection, NetCause::Server, TCheckFailure::Protocol},
        {NetCode::Connection, NetCause::Tls, TCheckFailure::Protocol},
        {NetCode::Mailbox, NetCause::Server, TCheckFailure::Protocol},
        {NetCode::Refused, NetCause::Server, TCheckFailure::Protocol},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFailureOf(netlib::NetStatus::Fail(c.code, c.cause, "x")), c.failure)
            << netlib::NetCodeName(c.code) << " " << netlib::NetCauseName(c.cause);
}

// The box after a failed first check: one line per account, the account and the cause in each built-in language.
TEST(CheckFailure, FirstCheckNoticeNamesTheAccountAndTheCause) {
    const std::vector<TFailedAccount> failed = {{L"test@example.com", TCheckFailure::Login},
                                                {L"ann@one.test", TCheckFailure::Refused},
                                                {L"bob@mial.test", TCheckFailure::NotFound}};
    const std::wstring pad = L"\r" + std::wstring(15, L' ');
    EXPECT_EQ(FirstCheckFailureNotice(failed, 0),
              L"Не удалось проверить почту test@example.com: неверный логин или пароль" + pad +
                  L"Не удалось проверить почту ann@one.test: соединение отклонено" + pad +
                  L"Не удалось проверить почту bob@mial.test: сервер не найден");
    EXPECT_EQ(FirstCheckFailureNotice({failed[2]}, 1),
              L"Не ўдалося праверыць пошту bob@mial.test: сервер не знойдзены");
    EXPECT_EQ(FirstCheckFailureNotice({failed[2]}, 2),
              L"Не вдалося перевірити пошту bob@mial.test: сервер не знайдено");
    EXPECT_EQ(FirstCheckFailureNotice({failed[0]}, 1),
              L"Не ўдалося праверыць пошту test@example.com: няправільны лагін або пароль");
    EXPECT_EQ(FirstCheckFailureNotice({failed[0]}, 2),
              L"Не вдалося перевірити пошту test@example.com: неправильний логін або пароль");
    EXPECT_EQ(FirstCheckFailureNotice({failed[0]}, 9), FirstCheckFailureNotice({failed[0]}, 0));
    // Every cause has a text of its own in each language.
    for (uint8_t lang : {0, 1, 2}) {
        std::set<std::wstring> texts;
        for (TCheckFailure f : {TCheckFailure::Certificate, TCheckFailure::Login, TCheckFailure::NoAnswer,
                                TCheckFailure::Refused, TCheckFailure::Protocol, TCheckFailure::NotFound})
            texts.insert(FirstCheckFailureNotice({{L"a@b", f}}, lang));
        EXPECT_EQ(texts.size(), 6u) << int{lang};
    }
    EXPECT_EQ(FirstCheckFailureNotice({{L"a@b", TCheckFailure::None}}, 0), L"");
}

// Which finished checks the box tells: the first one after an Apply of an account it added or changed, when it
// failed; never an account as loaded, a check begun on an older edit or before the Apply, a cancelled one, or a
// later one. Checks are numbered as the engine starts them (the first after this Apply is number 10).
TEST(CheckFailure, OnlyTheFirstCheckAfterApplyOfAnAddedOrChangedAccountIsTold) {
    using netlib::NetStatus;
    const NetStatus failed = NetStatus::Fail(NetCode::Auth, NetCause::Server, "NO");
    const NetStatus cancelled = NetStatus::Fail(NetCode::Cancelled, NetCause::None, "stopped");
    const NetStatus ok;
    TNotifierLists lists;
    auto add = [&] {
        lists.Accounts.push_back(std::make_unique<AListEm>());
        return lists.Accounts.back().get();
    };
    AListEm* loaded = add();
    TAppliedAccountsWatch watch;
    watch.Take(lists);
    EXPECT_FALSE(watch.FirstCheckFailed(loaded->Id, loaded->Generation, 1, failed));
    AListEm* added = add();
    AListEm* edited = loaded;
    MarkAccountEdited(*edited);
    AListEm* addedOk = add();
    // Not applied yet: nothing is watched.
    EXPECT_FALSE(watch.FirstCheckFailed(added->Id, added->Generation, 2, failed));
    watch.Applied(lists, 10);
    EXPECT_TRUE(watch.Watching());
    // A round already running at the Apply (the timer's first tick right after the account was added), stopped by
    // the next round: its end is not the first check after the Apply, and the watch goes on.
    EXPECT_FALSE(watch.FirstCheckFailed(added->Id, added->Generation, 9, failed));
    EXPECT_FALSE(watch.FirstCheckFailed(added->Id, added->Generation, 10, cancelled));     // stopped: still watched
    EXPECT_FALSE(watch.FirstCheckFailed(edited->Id, edited->Generation - 1, 11, failed));  // begun before the edit
    EXPECT_TRUE(watch.FirstCheckFailed(added->Id, added->Generation, 12, failed));
    EXPECT_FALSE(watch.FirstCheckFailed(added->Id, added->Generation, 13, failed));  // told once
    EXPECT_TRUE(watch.FirstCheckFailed(edited->Id, edited->Generation, 14, failed));
    EXPECT_FALSE(watch.FirstCheckFailed(addedOk->Id, addedOk->Generation, 15, ok));
    EXPECT_FALSE(watch.FirstCheckFailed(addedOk->Id, addedOk->Generation, 16, failed));  // a later check
    EXPECT_FALSE(watch.Watching());
    // Edited again and applied: watched again. An edit after that Apply ends the watch without a word (its check is
    // of settings not applied yet), and the next Apply watches it anew; a deleted account is watched no more.
    MarkAccountEdited(*added);
    MarkAccountEdited(*addedOk);
    watch.Applied(lists, 20);
    MarkAccountEdited(*added);
    EXPECT_FALSE(watch.FirstCheckFailed(added->Id, added->Generation, 20, failed));
    const uint64_t goneId = addedOk->Id;
    const uint32_t goneGeneration = addedOk->Generation;
    lists.Accounts.pop_back();
    watch.Applied(lists, 30);
    EXPECT_FALSE(watch.FirstCheckFailed(goneId, goneGeneration, 30, failed));
    EXPECT_TRUE(watch.FirstCheckFailed(added->Id, added->Generation, 31, failed));
    EXPECT_FALSE(watch.Watching());
}

TEST(MailCheckText, LoginAndPort) {
    // A login typed as the whole address is used as it stands: the domain is not appended a second time.
    const struct {
        const wchar_t* login;
        const wchar_t* domain;
        const wchar_t* used;
    } logins[] = {
        {L"user", L"example.test", L"user@example.test"},
        {L"test@example.com", L"example.com", L"test@example.com"},
        {L"test@other.org", L"example.com", L"test@other.org"},
        {L"user", L"", L"user@"},
    };
    for (const auto& c : logins)
        EXPECT_EQ(LoginAtDomain(c.login, c.domain), c.used) << c.used;
    struct Case {
        int32_t port;
        uint16_t used;
    };
    const Case cases[] = {{993, 993}, {143, 993}, {65536 + 143, 993}, {65536 + 993, 993}, {10993, 10993}, {-1, 65535}};
    for (const Case& c : cases)
        EXPECT_EQ(ImapPortFor(c.port), c.used) << c.port;
}

TEST(MailCheckText, StripHtml) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    const Case cases[] = {
        {L"a<b>bold</b>\r\n\r\nc", L"abold\n\nc"},
        {L"<style>p{}</style>text", L"text"},
        {L"x<script>if (a<b) f();</script>y", L"xy"},
        {L"<sty<style>x</style>le>y</style>z", L"z"},  // a cut that forms a new block
        {L"keep<style>unclosed", L"keep"},
        {L"keep<script>unclosed", L"keep"},
        {L"<STYLE>shown</STYLE>", L"shown"},  // the block names are case-sensitive
        {L"x > y", L"x  y"},
        {L"a<unclosed tag", L"a"},
        {std::wstring(L"a\0b\rc", 5), L"abc"},
        {L"<script>a</script>b<style>c</style>d<script>e</script>", L"bd"},
        {L"<a <script>x</script>y", L"y"},                    // the ">" of "</script>" still ends the open tag
        {L"<scr<script></script>ipt>x</script>y", L"iptxy"},  // the kept ">" keeps "<scr" and "ipt" apart
        {L"<style>a</style", L""},
        // Block boundaries keep the words on both sides apart; inline tags do not.
        {L"<div>\x43e\x43f\x43b\x430\x442\x443 "
         L"2</div><div>\x417\x434\x440\x430\x432\x441\x442\x432\x443\x439\x442\x435!<br>"
         L"\x42d\x442\x43e</div>",
         L"\x43e\x43f\x43b\x430\x442\x443 2 \x417\x434\x440\x430\x432\x441\x442\x432\x443\x439\x442\x435! "
         L"\x42d\x442\x43e "},
        {L"<ul><li>one</li><LI>two</ul>three", L"one two three"},
        {L"<table><tr><td>1</td><td>2</td></tr></table>", L"1 2 "},
        {L"x<BR/>y<br />z<hr>w", L"x y z w"},
        {L"<p>a</p>\n<p>b</p>", L"a \nb "},
        {L"a<b>b</b>c<span class=\"x\">d</span><brx>e", L"abcde"},
        {L"AT&amp;T &lt;b&gt;", L"AT&amp;T &lt;b&gt;"},  // entities are not its business
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripHtml(c.in), c.out) << std::string(c.in.begin(), c.in.end());

    // It stops once enough is kept, a block tag's blank included.
    EXPECT_EQ(StripHtml(L"<p>ab</p><p>cd</p>", 3), L"ab ");
    EXPECT_EQ(StripHtml(L"<p>ab</p><p>cd</p>", 2), L"ab");
    EXPECT_EQ(StripHtml(L"a<b>bc</b>de", 4), L"abcd");
}

TEST(MailCheckText, ReadHtmlEntities) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    const Case cases[] = {
        {L"AT&amp;T &lt;b&gt;x&lt;/b&gt;", L"AT&T <b>x</b>"},
        {L"&amp;lt; &AMP; &quot;q&quot; &apos;", L"&lt; &AMP; \"q\" '"},  // one pass; names are case-sensitive
        {L"&#8364; &#x20ac; &#X1F600; &#65; &#x10FFFF;", L"\u20AC \u20AC \U0001F600 A \U0010FFFF"},
        {L"AT&T Q&A R & D &unknown; &#; &#x; &#xD800; &#0; &#99999999; &#1114112;",
         L"AT&T Q&A R & D &unknown; &#; &#x; &#xD800; &#0; &#99999999; &#1114112;"},
        {L"tail &amp", L"tail &amp"},
        {L"&&amp;&&lt;", L"&&&<"},
        // The longest entity is ten characters between "&" and ";": a ";" further on ends none.
        {L"&#0000000065; &#000000065;", L"&#0000000065; A"},
        {L"&nbsp" + std::wstring(20, L'x') + L";", L"&nbsp" + std::wstring(20, L'x') + L";"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadHtmlEntities(c.in), c.out) << std::string(c.in.begin(), c.in.end());
}

// The Body of a letter of one text part.
std::wstring OnePartBody(const std::wstring& text, bool html = false) {
    TLetterBody body;
    body.Add(text, html);
    return body.Body();
}

TEST(MailCheckText, LetterBody) {
    EXPECT_EQ(OnePartBody(L"a<b>bold</b>\r\n\r\nc"), L"abold c");
    // An HTML letter's paragraphs, line breaks and list items read as words apart, with single blanks.
    EXPECT_EQ(OnePartBody(L"<html><body><p>Invoice 2</p>\r\n<p>Hello!<br>\r\nThis is</p><ul><li>one</li><li>two</li>"
                          L"</ul></body></html>"),
              L"Invoice 2 Hello! This is one two");
    EXPECT_EQ(OnePartBody(L"a    b"), L"a  b");  // one pass: four blanks become two
    EXPECT_EQ(OnePartBody(L"a   b"), L"a  b");
    EXPECT_EQ(OnePartBody(L"  \r\n padded \r\n"), L"padded");
    EXPECT_EQ(OnePartBody(std::wstring(1000, L'x')), std::wstring(249, L'x'));
    // The cut comes before the trim: a blank at position 249 goes.
    EXPECT_EQ(OnePartBody(std::wstring(248, L'x') + L" y"), std::wstring(248, L'x'));
    // A character outside the BMP is never cut in half.
    EXPECT_EQ(OnePartBody(std::wstring(248, L'x') + L"\xD83D\xDE00"), std::wstring(248, L'x'));
    EXPECT_EQ(TrimText(L"\t x \x01"), L"x");

    // Only an HTML part's entities are read: a plain letter shows "&lt;b&gt;" and "&amp;" as typed.
    EXPECT_EQ(OnePartBody(L"&lt;b&gt; R&amp;D", false), L"&lt;b&gt; R&amp;D");
    EXPECT_EQ(OnePartBody(L"&lt;b&gt; R&amp;D", true), L"<b> R&D");
    TLetterBody mixed;
    mixed.Add(L"plain &amp; <i>tagged</i>", false);
    mixed.Add(L"<p>html &amp;&nbsp;more</p>", true);
    EXPECT_EQ(mixed.Body(), L"plain &amp; tagged html & more");
}

// The body is decided by its first few hundred characters: gathering stops there, and what comes out is what
// reading the whole text would give.
TEST(MailCheckText, LetterBodyStopsOnceDecided) {
    // The whole text read the long way: strip, entities (HTML), line breaks to blanks, one folding pass, the cut.
    auto longWay = [](const std::vector<std::pair<std::wstring, bool>>& parts) {
        std::wstring s;
        for (const auto& [text, html] : parts)
            s += (html ? ReadHtmlEntities(StripHtml(text)) : StripHtml(text)) + L"\n";
        for (wchar_t& c : s)
            c = c == L'\n' ? L' ' : c;
        std::wstring folded;
        for (size_t i = 0; i < s.size(); ++i) {
            folded += s[i];
            if (s[i] == L' ' && i + 1 < s.size() && s[i + 1] == L' ')
                ++i;
        }
        return TrimText(CutUtf16(folded, kLetterBodyLength));
    };
    auto repeat = [](const std::wstring& unit, size_t times) {
        std::wstring s;
        for (size_t i = 0; i < times; ++i)
            s += unit;
        return s;
    };
    const std::vector<std::vector<std::pair<std::wstring, bool>>> letters = {
        {{repeat(L"&amp;", 5000), true}},
        {{repeat(L"&nbsp;&nbsp;x", 3000), true}},
        {{repeat(L"&#x1F600;", 3000), true}},
        {{repeat(L"  ", 3000) + L"late", false}},
        {{repeat(L"<p>a</p>", 3000), true}},
        {{repeat(L"ab ", 166) + L"&amp;&amp;&amp;" + repeat(L"c", 1000), true}},
        {{L"short", false}, {repeat(L"&lt;", 4000), true}, {L"never read", false}},
        {{repeat(L"x", 497), false}, {L"&amp;tail", true}},
        {{repeat(L"\r\n", 700), false}, {L"after the blanks", false}},
    };
    for (const auto& parts : letters) {
        TLetterBody body;
        for (const auto& [text, html] : parts)
            body.Add(text, html);
        EXPECT_EQ(body.Body(), longWay(parts)) << parts.size() << " parts, first " << parts[0].first.size();
    }
    TLetterBody full;
    full.Add(repeat(L"words ", 200), false);
    EXPECT_TRUE(full.Full());
    TLetterBody open;
    open.Add(repeat(L"<b></b>", 5000) + L"x", true);
    EXPECT_FALSE(open.Full());
}

// The letter text of fixture letters as a popup shows it.
TEST(MailCheckText, FixtureBodies) {
    struct Case {
        const char* file;
        std::wstring body;
    };
    const std::wstring hello = L"\x41f\x440\x438\x432\x435\x442 \x432\x441\x435\x43c";
    const std::wstring pangram =
        L"\x421\x44a\x435\x448\x44c \x436\x435 \x435\x449\x451 \x44d\x442\x438\x445 \x43c\x44f\x433\x43a\x438\x445 "
        L"\x444\x440\x430\x43d\x446\x443\x437\x441\x43a\x438\x445 \x431\x443\x43b\x43e\x43a, \x434\x430 "
        L"\x432\x44b\x43f\x435\x439 \x447\x430\x44e. ";
    std::wstring long8;
    for (int i = 0; i < 8; ++i)
        long8 += pangram;
    const Case cases[] = {
        {"html-only.eml", L"Hello there second"},       // its "&nbsp;" read as a blank
        {"multipart-nested.eml", hello},                // one part of the alternative: the plain one
        {"alternative-html.eml", L"Only HTML footer"},  // no plain alternative: the HTML one, stripped
        {"truncated.eml", L"first part second part is cut he"},
        {"long-body.eml", TrimText(long8.substr(0, 249))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string raw =
            trelm_test::ReadFileString(nettest::WinePath(std::string(NETLIB_FIXTURES_DIR) + "/" + c.file));
        ASSERT_FALSE(raw.empty());
        std::wstring body = LetterBody(netlib::ParseMimeMessage(raw));
        EXPECT_EQ(body, c.body);
        EXPECT_LE(body.size(), kLetterBodyLength);
    }
}

TEST_F(MailCheckServer, NewLetterRuleInServerOrder) {
    FakeImap fake;
    fake.messages = {{3, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "ten")},
                     {4, Letter("Mon, 1 Jan 2024 09:00:00 +0000", "nine")},
                     {7, Letter("Mon, 1 Jan 2024 11:00:00 +0000", " eleven ")}};
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    EXPECT_EQ(r.KolEm, 3);
    // Each is compared with the newest date as it stood when the check began: the letter of nine, held up behind
    // the one of ten, is new as well.
    ASSERT_EQ(r.Letters.size(), 3u);
    EXPECT_EQ(r.Letters[0]->DT, Local(k1000));
    EXPECT_EQ(r.Letters[0]->Subject, L"ten");
    EXPECT_EQ(r.Letters[1]->DT, Local(k0900));
    EXPECT_EQ(r.Letters[2]->DT, Local(k1100));
    EXPECT_EQ(r.Letters[2]->Subject, L"eleven");
    EXPECT_EQ(r.Letters[2]->Name, L"Ann Sender");
    EXPECT_EQ(r.Letters[2]->Login, L"user");
    EXPECT_EQ(r.Letters[2]->Domain, L"example.test");
    EXPECT_EQ(r.Letters[2]->UrlVhod, L"https://mail.example.test");
    EXPECT_EQ(r.Letters[2]->Body, L"");  // letter text not shown: no text fetched
    EXPECT_EQ(r.ProvEm, Local(k1100));

    // The same letters again: nothing is newer than ProvEm now; all are still counted.
    account_.ProvEm = r.ProvEm;
    TMailCheckResult again = Check();
    ASSERT_TRUE(again.Status.ok());
    EXPECT_EQ(again.KolEm, 3);
    EXPECT_TRUE(again.Letters.empty());
    EXPECT_EQ(again.ProvEm, Local(k1100));
}

// Letters of one second (a program's mail, a digest, two quick replies) are each announced once: those of one
// check all together, and one of the same second as the last announced when a later check finds it. Nothing of a run
// is kept for the next: after a restart the newest date is 0 and the first check announces every unseen letter again.
TEST_F(MailCheckServer, LettersOfOneSecondAreEachAnnouncedOnce) {
    const TMailbox box = ServeMailbox();
    const std::string ten = "Mon, 1 Jan 2024 10:00:00 +0000";
    box.fake->messages = {{3, Letter(ten, "first")}, {4, Letter(ten, "second")}, {5, Letter(ten, "third")}};

    TAnnouncedLetters run;
    TMailCheckResult first = CheckInRun(run);
    EXPECT_EQ(SubjectsOf(first), (Subjects{L"first", L"second", L"third"}));
    EXPECT_EQ(first.ProvEm, Local(k1000));
    EXPECT_TRUE(CheckInRun(run).Letters.empty());

    // A fourth of that second comes in: the next check announces it, and only it, once.
    box.fake->messages.push_back({6, Letter(ten, "fourth")});
    EXPECT_EQ(SubjectsOf(CheckInRun(run)), Subjects{L"fourth"});
    EXPECT_TRUE(CheckInRun(run).Letters.empty());
    EXPECT_EQ(account_.ProvEm, Local(k1000));

    // A restart: a new record and the newest date 0, as the program starts (the date is not stored). The first
    // check announces all four again; a fifth of that second and one a second older, both come in since (above the
    // UIDNEXT the server now tells), follow once.
    TAnnouncedLetters restarted;
    account_.ProvEm = 0;
    box.select->uidNext = 7;
    TMailCheckResult again = CheckInRun(restarted);
    EXPECT_EQ(again.KolEm, 4);
    EXPECT_EQ(SubjectsOf(again), (Subjects{L"first", L"second", L"third", L"fourth"}));
    EXPECT_EQ(again.ProvEm, Local(k1000));
    box.fake->messages.push_back({7, Letter(ten, "fifth")});
    box.fake->messages.push_back({8, Letter("Mon, 1 Jan 2024 09:59:59 +0000", "a second older")});
    box.select->uidNext = 9;
    EXPECT_EQ(SubjectsOf(CheckInRun(restarted)), (Subjects{L"fifth", L"a second older"}));
    EXPECT_TRUE(CheckInRun(restarted).Letters.empty());
    EXPECT_EQ(account_.ProvEm, Local(k1000));

    // The server renumbers its letters (a new UIDVALIDITY) while none is unseen: the check finding nothing counts as
    // the first under the new numbers all the same, so a letter of the newest second that comes in later is new.
    box.select->validity = 43;
    box.fake->messages.clear();
    EXPECT_EQ(CheckInRun(restarted).KolEm, 0);
    box.fake->messages = {{9, Letter(ten, "sixth")}};
    EXPECT_EQ(SubjectsOf(CheckInRun(restarted)), Subjects{L"sixth"});

    // Without a record of the run every check is a first one: the strict rule alone.
    options_.Announced = nullptr;
    box.fake->messages.push_back({10, Letter(ten, "seventh")});
    EXPECT_TRUE(Check().Letters.empty());
}

// A letter held up on its way reaches the server in a later round than a newer one: from the second check of a run
// on, a letter at or above the UIDNEXT the check before saw is new whatever its date, once. A letter read and marked
// unread again keeps its old UID, below that mark, and goes by its date.
TEST_F(MailCheckServer, ALetterThatReachesTheServerLateIsNewOnce) {
    const TMailbox box = ServeMailbox();
    TAnnouncedLetters run;
    AnnounceA(box, run, 6);  // letters 4 and 5 are read

    // Letter 4 is marked unread; B, of A's very second, and C, ten minutes older than A, come in.
    box.fake->messages = {{3, LetterA()},
                          {4, Letter("Mon, 1 Jan 2024 09:30:00 +0000", "read and unread again")},
                          {6, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "B")},
                          {7, Letter("Mon, 1 Jan 2024 09:50:00 +0000", "C")}};
    box.select->uidNext = 8;
    TMailCheckResult second = CheckInRun(run);
    EXPECT_EQ(second.KolEm, 4);
    EXPECT_EQ(SubjectsOf(second), (Subjects{L"B", L"C"}));
    ASSERT_EQ(second.Letters.size(), 2u);
    EXPECT_EQ(second.Letters[1]->DT, Local(k1000 - 600));  // the letter keeps its own date
    EXPECT_EQ(second.ProvEm, Local(k1000));                // which does not lower the newest

    EXPECT_TRUE(CheckInRun(run).Letters.empty());
    EXPECT_EQ(account_.ProvEm, Local(k1000));
}

// The mark a check leaves: the UIDNEXT of its SELECT, also when it finds nothing unseen; from a server that sends
// none, no mark, and the letter that comes in late goes by its date like every other. Only a check that got as far as
// recording its letters moves the mark: a failed one would put letters it never announced below it.
TEST_F(MailCheckServer, TheMarkOfACheckThatSawLetters) {
    const std::string older = "Mon, 1 Jan 2024 09:50:00 +0000";
    struct Case {
        const char* name;
        uint32_t uidNext;  // sent at every SELECT; 0: none
        bool failing;      // the first check after C comes in fails once it has counted the letters
        bool lateIsNew;    // C, older than A, is announced
    };
    const Case cases[] = {{"UIDNEXT, an empty check between", 4, false, true},
                          {"no UIDNEXT, an empty check between", 0, false, false},
                          {"a failed check between", 4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMailbox box = ServeMailbox();
        TAnnouncedLetters run;
        account_.ProvEm = 0;
        options_.OtobrTextEm = c.failing;
        AnnounceA(box, run, c.uidNext);

        // A is read: nothing unseen.
        box.fake->messages.clear();
        EXPECT_EQ(CheckInRun(run).KolEm, 0);

        // C comes in, older than A, and letter 2 is marked unread again.
        box.fake->messages = {{2, Letter(older, "read and unread again")}, {4, Letter(older, "C")}};
        if (c.uidNext)
            box.select->uidNext = 5;
        if (c.failing) {
            box.fake->on["UID FETCH"] = HeadersThenDrop(box.fake.get());
            options_.Announced = &run;
            TMailCheckResult failed = Check();
            EXPECT_EQ(failed.Status.cause, NetCause::Closed) << failed.Status.detail;
            EXPECT_EQ(failed.KolEm, 2);
            EXPECT_TRUE(failed.Letters.empty());
            box.fake->on.erase("UID FETCH");
        }
        TMailCheckResult late = CheckInRun(run);
        EXPECT_EQ(late.KolEm, 2);
        EXPECT_EQ(SubjectsOf(late), c.lateIsNew ? Subjects{L"C"} : Subjects{});
        EXPECT_EQ(late.ProvEm, Local(k1000));
        EXPECT_TRUE(CheckInRun(run).Letters.empty());
    }
}

// A server that sends no UIDNEXT leaves no mark: the letters it does not list (those read) may lie anywhere above the
// unseen ones. A letter read before the run, or since the last check that knew UIDNEXT, and marked unread later keeps
// its place above them: dated before the newest one it is old, never late. Nor does a mark of a check before linger
// past a check that recorded its letters without one.
TEST_F(MailCheckServer, WithoutUidNextALetterReadAndUnreadAgainIsNotLate) {
    const std::string older = "Mon, 1 Jan 2024 09:30:00 +0000";
    struct Case {
        const char* name;
        uint32_t firstUidNext;  // the first check's SELECT; the later ones send none
        bool emptyBetween;      // a check between finds nothing unseen
    };
    const Case cases[] = {{"never UIDNEXT", 0, false}, {"UIDNEXT at the first check only", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMailbox box = ServeMailbox();
        TAnnouncedLetters run;
        account_.ProvEm = 0;
        AnnounceA(box, run, c.firstUidNext);  // letter 5 is there, read
        box.select->uidNext = 0;
        if (c.emptyBetween) {
            box.fake->messages.clear();
            EXPECT_EQ(CheckInRun(run).KolEm, 0);
        }

        // Letter 5 is marked unread.
        box.fake->messages = {{3, LetterA()}, {5, Letter(older, "read and unread again")}};
        TMailCheckResult second = CheckInRun(run);
        EXPECT_EQ(second.KolEm, 2);
        EXPECT_EQ(SubjectsOf(second), Subjects{});
        EXPECT_EQ(second.ProvEm, Local(k1000));

        // A letter newer than A still comes, by its date.
        box.fake->messages.push_back({6, Letter("Mon, 1 Jan 2024 10:10:00 +0000", "D")});
        EXPECT_EQ(SubjectsOf(CheckInRun(run)), Subjects{L"D"});
    }
}

// The server renumbers its letters (a new UIDVALIDITY) within a run: the record of the old numbers goes, and the
// first check under the new ones judges by date with the newest date kept. It holds the letters of exactly that
// date, most likely the very ones announced under the old numbers. A letter that came in between its SELECT and
// its SEARCH, too old to be new by date, is at or above its mark: the next check announces it.
TEST_F(MailCheckServer, ARenumberedMailboxStartsOverByDate) {
    const TMailbox box = ServeMailbox();
    TAnnouncedLetters run;
    AnnounceA(box, run, 4);

    box.select->validity = 43;
    box.select->uidNext = 3;  // D, listed by the search, came in after the SELECT
    box.fake->messages = {{1, LetterA()},
                          {2, Letter("Mon, 1 Jan 2024 09:30:00 +0000", "older")},
                          {3, Letter("Mon, 1 Jan 2024 09:40:00 +0000", "D")}};
    TMailCheckResult renumbered = CheckInRun(run);
    EXPECT_EQ(renumbered.KolEm, 3);
    EXPECT_TRUE(renumbered.Letters.empty());
    EXPECT_EQ(renumbered.ProvEm, Local(k1000));
    const std::wstring key = TAnnouncedLetters::KeyOf(account_);
    EXPECT_FALSE(run.Checked(key, 42));
    EXPECT_TRUE(run.Contains(key, 43, 1));  // held

    box.select->uidNext = 4;
    EXPECT_EQ(SubjectsOf(CheckInRun(run)), Subjects{L"D"});
    EXPECT_TRUE(CheckInRun(run).Letters.empty());
}

// The run's record of an account: each record sets the mark, a mark of 0 (unknown) too, while the letters add up;
// another UIDVALIDITY replaces the account's record, and an edit (Forget) leaves nothing of the account and everything
// of the others.
TEST(AnnouncedLetters, MarksAndRecords) {
    TAnnouncedLetters run;
    run.Record(L"a", 7, {1, 2}, 10);
    run.Record(L"b", 7, {1}, 20);
    run.Record(L"a", 7, {3}, 11);
    EXPECT_EQ(run.Mark(L"a", 7), 11u);
    run.Record(L"a", 7, {}, 0);
    EXPECT_EQ(run.Mark(L"a", 7), 0u);
    EXPECT_TRUE(run.Checked(L"a", 7));
    EXPECT_TRUE(run.Contains(L"a", 7, 1));
    EXPECT_TRUE(run.Contains(L"a", 7, 3));
    run.Record(L"a", 8, {}, 0);
    EXPECT_FALSE(run.Checked(L"a", 7));
    EXPECT_TRUE(run.Checked(L"a", 8));
    EXPECT_EQ(run.Mark(L"a", 8), 0u);
    run.Record(L"a", 8, {5}, 12);
    run.Forget(L"a");
    EXPECT_FALSE(run.Checked(L"a", 8));
    EXPECT_EQ(run.Mark(L"a", 8), 0u);
    EXPECT_FALSE(run.Contains(L"a", 8, 5));
    EXPECT_EQ(run.Mark(L"b", 7), 20u);
    EXPECT_TRUE(run.Contains(L"b", 7, 1));
}

TEST_F(MailCheckServer, SessionPeeksAndQuotes) {
    FakeImap fake;
    fake.messages = {
        {1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one", "<p>Hi <b>there</b></p>", "Content-Type: text/html\r\n")}};
    account_.Parol = L"pa\"ss\\word";
    options_.OtobrTextEm = true;
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    ASSERT_EQ(r.Letters.size(), 1u);
    EXPECT_EQ(r.Letters[0]->Body, L"Hi there");
    server->Stop();
    std::vector<std::string> lines = server->Received();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "a1 LOGIN \"user@example.test\" \"pa\\\"ss\\\\word\"");
    EXPECT_EQ(lines[1], "a2 SELECT \"INBOX\"");
    EXPECT_EQ(lines[2], "a3 UID SEARCH UNSEEN");
    EXPECT_EQ(lines[3], "a4 UID FETCH 1 (UID INTERNALDATE BODY.PEEK[HEADER.FIELDS (DATE FROM SUBJECT)])");
    EXPECT_EQ(lines[4], "a5 UID FETCH 1 (UID BODYSTRUCTURE)");
    EXPECT_EQ(lines[5], "a6 UID FETCH 1 (UID BODY.PEEK[1]<0.16384>)");
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("STORE"), std::string::npos) << l;
}

// The login typed as the whole address reaches the server as it is, not with the domain a second time.
TEST_F(MailCheckServer, AWholeAddressAsLoginIsSentAsItIs) {
    FakeImap fake;
    account_.Login = L"user@example.test";
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    server->Stop();
    std::vector<std::string> lines = server->Received();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a1 LOGIN \"user@example.test\" \"secret\"");
}

// A letter without a readable Date is announced with the server's arrival time, read in the same header fetch.
TEST_F(MailCheckServer, UndatedLettersTakeTheArrivalTime) {
    FakeImap fake;
    fake.messages = {{1, "From: a@example.test\r\nSubject: undated\r\n\r\nx\r\n", "01-Jan-2024 10:00:00 +0000"},
                     {2, Letter("sometime next week", "badly dated"), " 1-Jan-2024 13:00:00 +0200"},
                     {3, Letter("Mon, 1 Jan 2024 09:00:00 +0000", "older than both")},
                     {4, "Subject: no arrival either\r\n\r\nx\r\n", "garbage"}};
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    EXPECT_EQ(r.KolEm, 4);
    // The one without an arrival time either has no date to be new by.
    ASSERT_EQ(r.Letters.size(), 3u);
    EXPECT_EQ(r.Letters[0]->Subject, L"undated");
    EXPECT_EQ(r.Letters[0]->DT, Local(k1000));
    EXPECT_EQ(r.Letters[1]->Subject, L"badly dated");
    EXPECT_EQ(r.Letters[1]->DT, Local(k1100));
    EXPECT_EQ(r.Letters[2]->Subject, L"older than both");
    EXPECT_EQ(r.ProvEm, Local(k1100));
    EXPECT_EQ(r.Commands, 5);  // LOGIN, SELECT, SEARCH, one FETCH, LOGOUT
}

// The structures of the new letters come in one command, then the text fetch asks for the sections they name, in
// one command for all letters, each letter decoding only its own parts; a letter whose structure the server did
// not give is read from its first bytes in one more command.
TEST_F(MailCheckServer, TextPartsBySection) {
    FakeImap fake;
    const std::string plain = "Content-Type: text/plain; charset=koi8-r\r\nContent-Transfer-Encoding: base64\r\n";
    fake.messages = {
        // Section 1 of a single-part letter, base64 in KOI8-R as the structure says.
        {1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one", "8NLJ18XU", plain), "01-Jan-2024 10:00:00 +0000",
         "(\"TEXT\" \"PLAIN\" (\"CHARSET\" \"koi8-r\") NIL NIL \"BASE64\" 8 1)"},
        // The text after a large attachment, section 2, quoted-printable in windows-1251; its section 1, which
        // comes along for the first letter, is not its text.
        {2,
         Letter("Mon, 1 Jan 2024 11:00:00 +0000", "two", "not the text"),
         "01-Jan-2024 11:00:00 +0000",
         "((\"IMAGE\" \"PNG\" NIL NIL NIL \"BASE64\" 400000 NIL (\"attachment\" (\"FILENAME\" \"a.png\")) NIL)"
         "(\"TEXT\" \"PLAIN\" (\"CHARSET\" \"windows-1251\") NIL NIL \"QUOTED-PRINTABLE\" 20000 1) \"MIXED\")",
         {{"2", "=CF=F0=E8=E2=E5=F2 two"}}},
        // No structure from the server: the first bytes of the whole letter.
        {3,
         Letter("Mon, 1 Jan 2024 12:00:00 +0000", "three", "<p>whole <b>letter</b></p>", "Content-Type: text/html\r\n"),
         "01-Jan-2024 12:00:00 +0000", "NIL"},
    };
    auto server = Serve(fake);
    options_.OtobrTextEm = true;
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    ASSERT_EQ(r.Letters.size(), 3u);
    EXPECT_EQ(r.Letters[0]->Body, L"\x41f\x440\x438\x432\x435\x442");
    EXPECT_EQ(r.Letters[1]->Body, L"\x41f\x440\x438\x432\x435\x442 two");
    EXPECT_EQ(r.Letters[2]->Body, L"whole letter");
    server->Stop();
    std::vector<std::string> lines = server->Received();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[4], "a5 UID FETCH 1:3 (UID BODYSTRUCTURE)");
    EXPECT_EQ(lines[5], "a6 UID FETCH 1:2 (UID BODY.PEEK[1]<0.20000> BODY.PEEK[2]<0.20000>)");
    EXPECT_EQ(lines[6], "a7 UID FETCH 3 (UID BODY.PEEK[]<0.262144>)");
    EXPECT_EQ(r.Commands, 8);
}

// A structure the server garbles costs its letter the text, never the announcement: the check succeeds with both
// letters, and the other letter still gets its text whenever the session survives the damage. A literal or a line
// beyond the caps ends the session: both letters are announced without text.
TEST_F(MailCheckServer, BadStructuresCostOnlyTheText) {
    const std::string good = "(\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 5 1)";
    struct Case {
        const char* name;
        std::string structure;
        bool sessionSurvives;
    };
    const Case cases[] = {
        {"garbage", "garbage", true},
        {"not a part", "(1 2 3)", true},
        {"unbalanced", "((\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 5 1)", true},
        {"stray close", good + ")", true},
        {"100,000 deep", std::string(100000, '(') + std::string(100000, ')'), true},
        {"unterminated string", "(\"TEXT", true},
        {"4 GB literal", "{4294967296}\r\n", false},
        {"line over the cap", std::string(2000000, '('), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeImap fake;
        fake.messages = {
            {1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one"), "01-Jan-2024 10:00:00 +0000", c.structure},
            {2, Letter("Mon, 1 Jan 2024 11:00:00 +0000", "two"), "01-Jan-2024 11:00:00 +0000", good}};
        auto server = Serve(fake);
        options_.OtobrTextEm = true;
        TMailCheckResult r = Check();
        ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
        EXPECT_EQ(r.KolEm, 2);
        ASSERT_EQ(r.Letters.size(), 2u);
        EXPECT_EQ(r.Letters[0]->Subject, L"one");
        EXPECT_EQ(r.Letters[0]->Name, L"Ann Sender");
        EXPECT_EQ(r.Letters[0]->Body, L"");
        EXPECT_EQ(r.Letters[1]->Subject, L"two");
        EXPECT_EQ(r.Letters[1]->Body, c.sessionSurvives ? L"Hello" : L"");
        EXPECT_EQ(r.ProvEm, Local(k1100));
        server->Stop();
        const std::vector<std::string> lines = server->Received();
        const bool loggedOut = !lines.empty() && lines.back().find("LOGOUT") != std::string::npos;
        EXPECT_EQ(loggedOut, c.sessionSurvives);
        for (const std::string& l : lines)
            EXPECT_EQ(l.find("BODY.PEEK[]"), std::string::npos) << l;  // never read as a letter without structure
    }
}

// Each header field is read from its first bytes, not the header as a whole: ten thousand addresses in From leave
// the first sender, the Subject and the Date after them.
TEST_F(MailCheckServer, HugeFromHidesNoOtherField) {
    std::string from = "From: \"Ann Sender\" <ann@example.test>";
    for (int i = 0; i < 10000; ++i)
        from += ",\r\n reader" + std::to_string(i) + "@example.test";
    FakeImap fake;
    fake.messages = {{1, from + "\r\nSubject: after the crowd\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nHi\r\n"}};
    auto server = Serve(fake);
    options_.OtobrTextEm = true;
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    ASSERT_EQ(r.Letters.size(), 1u);
    EXPECT_EQ(r.Letters[0]->Name, L"Ann Sender");
    EXPECT_EQ(r.Letters[0]->Subject, L"after the crowd");
    EXPECT_EQ(r.Letters[0]->DT, Local(k1000));
    EXPECT_EQ(r.Letters[0]->Body, L"Hi");
}

// A letter whose only text part is inline with a file name shows that part, read by the section its structure
// names; beside another text part it stays out.
TEST_F(MailCheckServer, NamedInlineTextIsTheTextOnlyWhenAlone) {
    const std::string image =
        "(\"IMAGE\" \"PNG\" NIL NIL NIL \"BASE64\" 400 NIL (\"inline\" (\"FILENAME\" \"p.png\")) NIL)";
    const std::string note =
        "(\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 8 1 NIL (\"inline\" (\"FILENAME\" \"note.txt\")) NIL)";
    const std::string plain = "(\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 5 1)";
    FakeImap fake;
    fake.messages = {{1,
                      Letter("Mon, 1 Jan 2024 10:00:00 +0000", "alone"),
                      "01-Jan-2024 10:00:00 +0000",
                      "(" + image + note + " \"MIXED\")",
                      {{"2", "the note"}}},
                     {2,
                      Letter("Mon, 1 Jan 2024 11:00:00 +0000", "beside"),
                      "01-Jan-2024 11:00:00 +0000",
                      "(" + plain + note + " \"MIXED\")",
                      {{"1", "written"}, {"2", "the note"}}}};
    auto server = Serve(fake);
    options_.OtobrTextEm = true;
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    ASSERT_EQ(r.Letters.size(), 2u);
    EXPECT_EQ(r.Letters[0]->Body, L"the note");
    EXPECT_EQ(r.Letters[1]->Body, L"written");
}

TEST_F(MailCheckServer, NonAsciiPasswordGoesAsLiteral) {
    FakeImap fake;  // no LITERAL+: the client must wait for the server's "+"
    account_.Parol = L"\x43f\x430\x440\x43e\x43b\x44c";
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    server->Stop();
    std::vector<std::string> lines = server->Received();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "a1 LOGIN \"user@example.test\" {12}\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C");
}

TEST_F(MailCheckServer, TextOfNewLettersOnlyAndFlatCost) {
    // Dates rise, so every letter is new; the cost must not depend on how many there are.
    auto run = [&](int count) {
        FakeImap fake;
        for (int i = 0; i < count; ++i)
            fake.messages.push_back(
                {static_cast<uint32_t>(10 + i),
                 Letter("Mon, 1 Jan 2024 10:" + std::to_string(10 + i % 50) + ":00 +0000", "n" + std::to_string(i))});
        auto server = Serve(fake);
        account_.ProvEm = 0;
        options_.OtobrTextEm = true;
        TMailCheckResult r = Check();
        EXPECT_TRUE(r.Status.ok()) << r.Status.detail;
        EXPECT_EQ(r.KolEm, count);
        return r.Commands;
    };
    int few = run(5);
    int many = run(500);
    EXPECT_EQ(few, many);
    EXPECT_EQ(few, 7);  // LOGIN, SELECT, SEARCH, FETCH headers, FETCH structures, FETCH texts, LOGOUT
}

// Thousands of scattered unseen UIDs (every other letter read) would make a fetch line of about 90 KB; a server
// with Dovecot's 64 KB line limit refuses that. The fetch is cut into several commands instead.
TEST_F(MailCheckServer, ScatteredUnseenLettersStayUnderTheLineLimit) {
    FakeImap fake;
    fake.maxLineLength = 64 * 1024;
    constexpr int kCount = 15000;
    // Ten new letters, the rest older than the account's newest.
    for (int i = 0; i < kCount; ++i)
        fake.messages.push_back({static_cast<uint32_t>(2 * i + 1),
                                 Letter(i < 10 ? "Mon, 1 Jan 2024 " + std::to_string(10 + i) + ":00:00 +0000"
                                               : std::string("Sun, 1 Jan 2023 10:00:00 +0000"),
                                        "n" + std::to_string(i))});
    auto server = Serve(fake);
    options_.OtobrTextEm = true;
    account_.ProvEm = Local(k0900);
    TMailCheckResult r = Check();
    ASSERT_TRUE(r.Status.ok()) << r.Status.detail;
    EXPECT_EQ(r.KolEm, kCount);
    ASSERT_EQ(r.Letters.size(), 10u);
    EXPECT_EQ(r.Letters[9]->Subject, L"n9");
    EXPECT_EQ(r.Letters[9]->Body, L"Hello");
    server->Stop();
    int headerFetches = 0;
    for (const std::string& l : server->Received()) {
        EXPECT_LE(l.size(), ImapClient::kMaxUidSetLength + 100);
        headerFetches += l.find("UID FETCH") != std::string::npos && l.find("HEADER.FIELDS") != std::string::npos;
    }
    EXPECT_GT(headerFetches, 1);
    EXPECT_EQ(r.Commands, headerFetches + 6);  // LOGIN, SELECT, SEARCH, FETCH structures, FETCH texts, LOGOUT
}

TEST_F(MailCheckServer, FutureLetterAnnouncedOnce) {
    const int64_t tomorrow = static_cast<int64_t>(time(nullptr)) + 86400;
    char date[64];
    time_t t = static_cast<time_t>(tomorrow);
    strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", gmtime(&t));
    FakeImap fake;
    fake.messages = {{5, Letter(date, "from the future")}};
    auto server = Serve(fake);
    TAnnouncedLetters announced;
    options_.Announced = &announced;

    const TDateTime before = netlib::NowLocalDateTime();
    TMailCheckResult first = Check();
    const TDateTime after = netlib::NowLocalDateTime();
    ASSERT_TRUE(first.Status.ok()) << first.Status.detail;
    ASSERT_EQ(first.Letters.size(), 1u);
    EXPECT_EQ(first.Letters[0]->DT, Local(tomorrow));  // the record keeps its own date
    EXPECT_GE(first.ProvEm, before);                   // ProvEm stops at the moment of the check
    EXPECT_LE(first.ProvEm, after);

    account_.ProvEm = first.ProvEm;
    TMailCheckResult second = Check();
    ASSERT_TRUE(second.Status.ok()) << second.Status.detail;
    EXPECT_EQ(second.KolEm, 1);
    EXPECT_TRUE(second.Letters.empty());
    EXPECT_GE(second.ProvEm, first.ProvEm);

    // Without the memory of announced letters the letter would come again at every check.
    options_.Announced = nullptr;
    EXPECT_EQ(Check().Letters.size(), 1u);
    // An edit of the account forgets it.
    options_.Announced = &announced;
    announced.Forget(TAnnouncedLetters::KeyOf(account_));
    EXPECT_EQ(Check().Letters.size(), 1u);
}

// A future letter announced in an earlier check must not hide a letter that came in after that check: the
// already-announced letter takes no part in the newest-date rule, so it cannot push ProvEm to "now" again.
TEST_F(MailCheckServer, AnnouncedFutureLetterDoesNotHideLaterOnes) {
    auto rfcDate = [](int64_t utc) {
        char date[64];
        time_t t = static_cast<time_t>(utc);
        strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", gmtime(&t));
        return std::string(date);
    };
    auto fake = std::make_shared<FakeImap>();
    fake->messages = {{5, Letter(rfcDate(static_cast<int64_t>(time(nullptr)) + 86400), "from the future")}};
    auto server = ServeShared(fake);
    TAnnouncedLetters announced;
    options_.Announced = &announced;

    TMailCheckResult first = Check();
    ASSERT_TRUE(first.Status.ok()) << first.Status.detail;
    ASSERT_EQ(first.Letters.size(), 1u);

    // A letter dated one second after the first check, arriving before the second; the second check runs once
    // that second is past, so the letter is no longer in the future.
    const int64_t later = static_cast<int64_t>(time(nullptr)) + 1;
    ASSERT_GT(Local(later), first.ProvEm);
    fake->messages.push_back({6, Letter(rfcDate(later), "arrived in between")});
    while (static_cast<int64_t>(time(nullptr)) <= later + 1)
        Sleep(100);

    account_.ProvEm = first.ProvEm;
    TMailCheckResult second = Check();
    ASSERT_TRUE(second.Status.ok()) << second.Status.detail;
    EXPECT_EQ(second.KolEm, 2);
    ASSERT_EQ(second.Letters.size(), 1u);  // the future letter is not announced again
    EXPECT_EQ(second.Letters[0]->Subject, L"arrived in between");
    EXPECT_EQ(second.Letters[0]->DT, Local(later));
    EXPECT_EQ(second.ProvEm, Local(later));

    // A third check finds nothing new.
    account_.ProvEm = second.ProvEm;
    TMailCheckResult third = Check();
    ASSERT_TRUE(third.Status.ok()) << third.Status.detail;
    EXPECT_EQ(third.KolEm, 2);
    EXPECT_TRUE(third.Letters.empty());
    EXPECT_EQ(third.ProvEm, Local(later));
}

TEST_F(MailCheckServer, ServerFaults) {
    auto fetchWith = [](std::string reply) {
        return [reply](const std::string&, const std::string&) { return reply; };
    };
    const std::string hdr = "* 1 FETCH (UID 1 BODY[HEADER.FIELDS (DATE FROM SUBJECT)] ";
    struct Case {
        const char* name;
        std::string greeting;
        const char* verb;
        std::function<std::string(const std::string&, const std::string&)> reply;
        NetCode code;
        NetCause cause;
    };
    const Case cases[] = {
        {"no greeting", "", nullptr, nullptr, NetCode::Connection, NetCause::Timeout},
        {"BYE greeting", "* BYE too busy\r\n", nullptr, nullptr, NetCode::Connection, NetCause::Server},
        {"garbage greeting", "HTTP/1.1 400 Bad Request\r\n", nullptr, nullptr, NetCode::Connection, NetCause::Protocol},
        {"binary garbage", std::string("\x16\x03\x01\x00\xff\r\n", 7), nullptr, nullptr, NetCode::Connection,
         NetCause::Protocol},
        {"LOGIN NO",
         {},
         "LOGIN",
         [](auto& tag, auto&) { return tag + " NO [AUTHENTICATIONFAILED] no\r\n"; },
         NetCode::Auth,
         NetCause::Server},
        {"LOGIN BAD",
         {},
         "LOGIN",
         [](auto& tag, auto&) { return tag + " BAD what\r\n"; },
         NetCode::Auth,
         NetCause::Server},
        {"SELECT NO",
         {},
         "SELECT",
         [](auto& tag, auto&) { return tag + " NO no such mailbox\r\n"; },
         NetCode::Mailbox,
         NetCause::Server},
        {"SEARCH BAD",
         {},
         "UID SEARCH",
         [](auto& tag, auto&) { return tag + " BAD no search\r\n"; },
         NetCode::Refused,
         NetCause::Server},
        {"BYE mid-session",
         {},
         "SELECT",
         [](auto&, auto&) { return std::string("* BYE shutting down\r\n"); },
         NetCode::Connection,
         NetCause::Server},
        {"dropped on SELECT",
         {},
         "SELECT",
         [](auto&, auto&) { return std::string(); },
         NetCode::Connection,
         NetCause::Closed},
        {"short literal, closed",
         {},
         "UID FETCH",
         fetchWith(hdr + "{100}\r\nDate: x\r\n" + nettest::kThenClose),
         NetCode::Connection,
         NetCause::Closed},
        {"short literal, silent",
         {},
         "UID FETCH",
         fetchWith(hdr + "{100}\r\nDate: x\r\n" + nettest::kThenHang),
         NetCode::Connection,
         NetCause::Timeout},
        {"huge literal",
         {},
         "UID FETCH",
         fetchWith(hdr + "{99999999999}\r\n" + nettest::kThenHang),
         NetCode::Connection,
         NetCause::TooLarge},
        {"garbage FETCH",
         {},
         "UID FETCH",
         fetchWith("* 1 FETCH (UID 1 BODY[] )))\r\n" + nettest::kThenHang),
         NetCode::Connection,
         NetCause::Protocol},
        {"wrong tag",
         {},
         "UID SEARCH",
         [](auto&, auto&) { return std::string("zz9 OK who\r\n"); },
         NetCode::Connection,
         NetCause::Protocol},
        {"unasked continuation",
         {},
         "SELECT",
         [](auto&, auto&) { return std::string("+ more?\r\n"); },
         NetCode::Connection,
         NetCause::Protocol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeImap fake;
        fake.messages = {{1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one")}};
        if (c.verb)
            fake.on[c.verb] = c.reply;
        else
            fake.greeting = c.greeting;
        auto server = Serve(fake);
        options_.Timeouts.ioMs = c.cause == NetCause::Timeout ? 2000 : 15000;
        TMailCheckResult r = Check();
        EXPECT_EQ(r.Status.code, c.code) << r.Status.detail;
        EXPECT_EQ(r.Status.cause, c.cause) << r.Status.detail;
        EXPECT_EQ(r.KolEm, 0);
        EXPECT_TRUE(r.Letters.empty());
        EXPECT_EQ(r.ProvEm, account_.ProvEm);
    }
    // A later check works.
    FakeImap fake;
    fake.messages = {{1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one")}};
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    EXPECT_TRUE(r.Status.ok()) << r.Status.detail;
    EXPECT_EQ(r.Letters.size(), 1u);
}

TEST_F(MailCheckServer, FailureAfterCountingKeepsTheCount) {
    // The text fetch fails: the letters are counted, but no record and no new ProvEm come out of it, so the next
    // check announces them.
    FakeImap fake;
    fake.messages = {{1, Letter("Mon, 1 Jan 2024 10:00:00 +0000", "one")},
                     {2, Letter("Mon, 1 Jan 2024 11:00:00 +0000", "two")}};
    fake.on["UID FETCH"] = HeadersThenDrop(&fake);
    options_.OtobrTextEm = true;
    auto server = Serve(fake);
    TMailCheckResult r = Check();
    EXPECT_EQ(r.Status.cause, NetCause::Closed) << r.Status.detail;
    EXPECT_EQ(r.KolEm, 2);
    EXPECT_TRUE(r.Letters.empty());
    EXPECT_EQ(r.ProvEm, 0);
}

TEST_F(MailCheckServer, TlsRefusals) {
    // Each server must never see a command: the check ends in the handshake, before LOGIN.
    for (const nettest::TlsRefusal& c : nettest::TlsRefusals()) {
        SCOPED_TRACE(c.name);
        FakeImap fake;
        ScriptServer server([fake](ScriptConnection& conn) { fake.Serve(conn); }, c.ServerOptions());
        account_.PortIMAP = server.Port();
        account_.HostIMAP = c.host;
        TMailCheckResult r = Check();
        EXPECT_EQ(r.Status.code, NetCode::Connection);
        EXPECT_EQ(r.Status.cause, c.cause) << r.Status.detail;
        server.Stop();
        EXPECT_TRUE(server.Received().empty());
        EXPECT_EQ(server.Connections(), 1);
    }
}

TEST_F(MailCheckServer, MissingOpenSslFailsTheCheck) {
    FakeImap fake;
    auto server = Serve(fake);
    options_.Tls.libraryFolder = L"C:\\no-such-folder";
    TMailCheckResult r = Check();
    EXPECT_EQ(r.Status.code, NetCode::Connection);
    EXPECT_EQ(r.Status.cause, NetCause::Library);
    EXPECT_EQ(r.Status.detail.rfind("Could not load SSL library.", 0), 0u) << r.Status.detail;
}

TEST_F(MailCheckServer, AbortEndsAStalledCheck) {
    FakeImap fake;
    fake.greeting.clear();  // the server never greets
    // Once the connection is set up (TLS included) the check waits for the greeting: the abort comes then.
    std::atomic<bool> stalled{false};
    auto server = Serve(fake, false, [&stalled] { stalled = true; });
    options_.Timeouts.ioMs = 60000;
    auto abort = std::make_shared<netlib::NetAbort>();
    std::thread gui([abort, &stalled] {
        nettest::WaitOnThread([&stalled] { return stalled.load(); });
        abort->Abort();
    });
    TMailCheckResult r = CheckAccountInbox(account_, options_, abort);
    gui.join();
    EXPECT_EQ(r.Status.code, NetCode::Cancelled) << r.Status.detail;
}

}  // namespace
