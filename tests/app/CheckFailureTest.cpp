// The tray tip of failed checks: every failing account named or counted within the 127 characters the tip holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ThreadTime.h"
#include "app/CheckFailure.h"
#include "base/Utf.h"
#include "netlib/net_socket.h"

namespace {

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return lines;
        start = end + 1;
    }
}

bool StartsWith(const std::wstring& text, const std::wstring& head) {
    return text.compare(0, head.size(), head) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const wchar_t* const kMore[] = {L"и ещё ошибок: ", L"і яшчэ памылак: ", L"і ще помилок: "};

// Accounts with long logins on long domains, each failing for another cause.
std::vector<TTipFailure> LongFailures(size_t count, uint8_t lang) {
    static const TCheckFailure kCauses[] = {TCheckFailure::Refused, TCheckFailure::NoAnswer, TCheckFailure::Certificate,
                                            TCheckFailure::Login,   TCheckFailure::Protocol, TCheckFailure::NotFound};
    std::vector<TTipFailure> failures;
    for (size_t i = 0; i < count; ++i) {
        failures.push_back({L"flood-account-number-" + std::to_wstring(i + 1) + L"@h" + std::to_wstring(i + 1) +
                                L".mail-hosting.example",
                            CheckFailureText(kCauses[i % std::size(kCauses)], lang)});
    }
    return failures;
}

// Each language, each lead (none, the account being checked, the unread count), 0 to 6 failing accounts: the tip is
// at most 127 characters; the lead comes first; then each failure is named by its line (its address whole or cut
// with an ellipsis, its cause whole) or counted in the last line.
TEST(CheckFailureTip, EveryFailureNamedOrCountedWithinTheTip) {
    const std::wstring leads[] = {L"", L"flood-account-number-1", L"Непрочитанных писем: 12"};
    for (uint8_t lang = 0; lang < 3; ++lang) {
        for (const std::wstring& lead : leads) {
            for (size_t count = 0; count <= 6; ++count) {
                const std::vector<TTipFailure> failures = LongFailures(count, lang);
                const std::wstring tip = FitFailureTip(lead, failures, lang);
                const std::string what = "lang " + std::to_string(lang) + ", lead \"" + WideToUtf8(lead) + "\", " +
                                         std::to_string(count) + " failing: " + WideToUtf8(tip);
                EXPECT_LE(tip.size(), kTrayTipChars) << what;
                if (lead.empty() && count == 0) {
                    EXPECT_TRUE(tip.empty()) << what;
                    continue;
                }
                std::vector<std::wstring> lines = Lines(tip);
                if (!lead.empty()) {
                    EXPECT_EQ(lines.front(), lead) << what;
                    lines.erase(lines.begin());
                }
                size_t counted = 0;
                if (!lines.empty() && StartsWith(lines.back(), kMore[lang])) {
                    counted = std::stoul(lines.back().substr(std::wstring(kMore[lang]).size()));
                    EXPECT_GT(counted, 0u) << what;
                    lines.pop_back();
                }
                ASSERT_EQ(lines.size() + counted, count) << what;
                for (size_t i = 0; i < lines.size(); ++i) {
                    const std::wstring& address = failures[i].Address;
                    const std::wstring ending = L": " + failures[i].Cause;
                    ASSERT_TRUE(EndsWith(lines[i], ending)) << what;
                    const std::wstring shown = lines[i].substr(0, lines[i].size() - ending.size());
                    if (shown == address)
                        continue;
                    // Cut in the middle: its start and its end are the address's.
                    const size_t mark = shown.find(L'\x2026');
                    ASSERT_NE(mark, std::wstring::npos) << what;
                    EXPECT_GE(shown.size(), 16u) << what;
                    EXPECT_TRUE(StartsWith(address, shown.substr(0, mark))) << what;
                    EXPECT_TRUE(EndsWith(address, shown.substr(mark + 1))) << what;
                }
            }
        }
    }
}

// What the user reads: short enough, the whole text; a little too long, the addresses cut alike; much too long, the
// first accounts named and the rest counted.
TEST(CheckFailureTip, Texts) {
    const std::vector<TTipFailure> two = {{L"ivan@mail.test", L"вход отклонён"},
                                          {L"petr@mail.test", L"сервер не отвечает"}};
    EXPECT_EQ(FitFailureTip(L"Непрочитанных писем: 3", two, 0),
              L"Непрочитанных писем: 3\nivan@mail.test: вход отклонён\npetr@mail.test: сервер не отвечает");
    EXPECT_EQ(FitFailureTip(L"", two, 0, 60), L"ivan@mail.test: вход отклонён\nи ещё ошибок: 1");
    EXPECT_EQ(FitFailureTip(L"", two, 0, 40), L"и ещё ошибок: 2");
    const std::vector<TTipFailure> three = {{L"first-long-login@h1.example", L"сервер не адказвае"},
                                            {L"second-long-login@h2.example", L"уваход адхілены"},
                                            {L"third-long-login@h3.example", L"памылка пратакола"}};
    EXPECT_EQ(FitFailureTip(L"ivan", three, 1, 70),
              L"ivan\nfirst-long-login@h1.example: сервер не адказвае\nі яшчэ памылак: 2");
    EXPECT_EQ(FitFailureTip(L"ivan", three, 1, 60), L"ivan\nfirst…@h1.example: сервер не адказвае\nі яшчэ памылак: 2");
    EXPECT_EQ(FitFailureTip(L"", three, 1, 110),
              L"first…@h1.example: сервер не адказвае\nsecon…@h2.example: уваход адхілены\n"
              L"third…@h3.example: памылка пратакола");
    // A domain too long to keep whole: the address is cut in the middle.
    EXPECT_EQ(FitFailureTip(L"", {{L"a-login@very-long-hosting-domain.example", L"вход отклонён"}}, 0, 35),
              L"a-login@ve…n.example: вход отклонён");
    // A lead longer than the tip is cut at its end and still leaves room for the count.
    const std::wstring tip = FitFailureTip(std::wstring(200, L'x'), three, 2);
    EXPECT_EQ(tip, std::wstring(110, L'x') + L"\x2026\nі ще помилок: 3");
    EXPECT_LE(tip.size(), kTrayTipChars);
}

// A host name that does not resolve (most often a mistyped one) is told as such in each language, not as a refused
// connection, and fits the tip like any cause: a tip too short for both accounts cuts the address (in its login or in
// its middle) and counts the other.
TEST(CheckFailureTip, ServerNotFoundInEachLanguage) {
    const struct {
        uint8_t lang;
        const wchar_t* cause;
        const wchar_t* tip;  // in 60 characters
    } cases[] = {
        {0, L"сервер не найден", L"ivan\nivanpet…@mial.example: сервер не найден\nи ещё ошибок: 1"},
        {1, L"сервер не знойдзены", L"ivan\nivanpetr…example: сервер не знойдзены\nі яшчэ памылак: 1"},
        {2, L"сервер не знайдено", L"ivan\nivanp…@mial.example: сервер не знайдено\nі ще помилок: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.lang});
        const std::wstring cause = CheckFailureText(TCheckFailure::NotFound, c.lang);
        EXPECT_EQ(cause, c.cause);
        const std::wstring refused = CheckFailureText(TCheckFailure::Refused, c.lang);
        EXPECT_NE(cause, refused);
        const std::vector<TTipFailure> failures = {{L"ivanpetrov@mial.example", cause},
                                                   {L"anna@imap.example", refused}};
        EXPECT_EQ(FitFailureTip(L"ivan", failures, c.lang),
                  L"ivan\nivanpetrov@mial.example: " + cause + L"\nanna@imap.example: " + refused);
        EXPECT_EQ(FitFailureTip(L"ivan", failures, c.lang, 60), c.tip);
    }
}

// A settings file may hold any number of accounts with logins of any length: the tip is still fitted, and at once.
TEST(CheckFailureTip, ManyAndHugeAccounts) {
    std::vector<TTipFailure> failures(3000, TTipFailure{std::wstring(5000, L'a') + L"@h.example", L"вход отклонён"});
    const ULONGLONG started = trelm_test::ThreadCpuMs();
    const std::wstring tip = FitFailureTip(L"Непрочитанных писем: 1", failures, 0);
    EXPECT_LT(trelm_test::ThreadCpuMs() - started, 1000u);
    EXPECT_LE(tip.size(), kTrayTipChars);
    const std::vector<std::wstring> lines = Lines(tip);
    ASSERT_GE(lines.size(), 2u) << WideToUtf8(tip);
    EXPECT_EQ(lines.back(), kMore[0] + std::to_wstring(3000 - (lines.size() - 2))) << WideToUtf8(tip);
}

// A surrogate pair is never split by the ellipsis.
TEST(CheckFailureTip, KeepsSurrogatePairsWhole) {
    const std::wstring smile = L"\xD83D\xDE00";
    std::wstring address;
    for (int i = 0; i < 20; ++i)
        address += smile;
    address += L"@h.example";
    for (size_t limit = 30; limit < 60; ++limit) {
        const std::wstring tip = FitFailureTip(L"", {{address, L"ошибка протокола"}}, 0, limit);
        EXPECT_LE(tip.size(), limit);
        for (size_t i = 0; i < tip.size(); ++i) {
            const bool high = tip[i] >= 0xD800 && tip[i] <= 0xDBFF;
            const bool low = tip[i] >= 0xDC00 && tip[i] <= 0xDFFF;
            if (high) {
                EXPECT_TRUE(i + 1 < tip.size() && tip[i + 1] >= 0xDC00 && tip[i + 1] <= 0xDFFF) << limit;
            }
            if (low) {
                EXPECT_TRUE(i > 0 && tip[i - 1] >= 0xD800 && tip[i - 1] <= 0xDBFF) << limit;
            }
        }
    }
}

// The tip of the accounts as listed: the five failing accounts with long logins, each told.
TEST(CheckFailureTip, FromTheAccountList) {
    TNotifierLists lists;
    const TCheckFailure causes[] = {TCheckFailure::NoAnswer, TCheckFailure::Refused,  TCheckFailure::None,
                                    TCheckFailure::Login,    TCheckFailure::NoAnswer, TCheckFailure::Certificate};
    for (size_t i = 0; i < std::size(causes); ++i) {
        auto account = std::make_unique<AListEm>();
        account->Login = L"flood" + std::to_wstring(i + 1) + L"-very-long-mailbox-name";
        account->Domain = L"h" + std::to_wstring(i + 1) + L".example";
        account->LastFailure = causes[i];
        lists.Accounts.push_back(std::move(account));
    }
    const std::wstring tip = CheckFailureHint(lists, 0, L"Непрочитанных писем: 7");
    EXPECT_LE(tip.size(), kTrayTipChars) << WideToUtf8(tip);
    const std::vector<std::wstring> lines = Lines(tip);
    ASSERT_GE(lines.size(), 3u) << WideToUtf8(tip);
    EXPECT_EQ(lines[0], L"Непрочитанных писем: 7");
    EXPECT_TRUE(StartsWith(lines[1], L"flood1-")) << WideToUtf8(tip);
    EXPECT_TRUE(EndsWith(lines[1], L": сервер не отвечает")) << WideToUtf8(tip);
    EXPECT_EQ(lines[2], L"flood2-ver…@h2.example: соединение отклонено");
    EXPECT_EQ(lines.back(), kMore[0] + std::to_wstring(5 - (lines.size() - 2))) << WideToUtf8(tip);
    EXPECT_EQ(CheckFailureHint(TNotifierLists{}, 0), L"");
}

// Only a name that does not exist is a server not found: a name server that gave no answer in time or failed is no
// answer (a laptop without network), whatever the language.
TEST(CheckFailureTip, OnlyANameThatDoesNotExistIsNotFound) {
    const struct {
        int wsaError;
        TCheckFailure failure;
        const wchar_t* russian;
    } cases[] = {
        {WSAHOST_NOT_FOUND, TCheckFailure::NotFound, L"сервер не найден"},
        {WSANO_DATA, TCheckFailure::NotFound, L"сервер не найден"},
        {WSATRY_AGAIN, TCheckFailure::NoAnswer, L"сервер не отвечает"},
        {WSANO_RECOVERY, TCheckFailure::NoAnswer, L"сервер не отвечает"},
        {WSAEINVAL, TCheckFailure::NoAnswer, L"сервер не отвечает"},
    };
    for (const auto& c : cases) {
        const netlib::NetStatus status = netlib::ResolveFailure(c.wsaError);
        EXPECT_FALSE(status.ok()) << c.wsaError;
        EXPECT_EQ(CheckFailureOf(status), c.failure) << c.wsaError << " " << status.detail;
        EXPECT_EQ(CheckFailureText(CheckFailureOf(status), 0), c.russian) << c.wsaError;
    }
}

}  // namespace
