// Check failures graded for the user and their texts.
#include "app/CheckFailure.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/MailCheck.h"
#include "base/Utf.h"

using netlib::NetCause;
using netlib::NetCode;

TCheckFailure CheckFailureOf(const netlib::NetStatus& status) {
    if (status.ok() || status.code == NetCode::Cancelled)
        return TCheckFailure::None;
    if (status.code == NetCode::Auth)
        return TCheckFailure::Login;
    switch (status.cause) {
        case NetCause::Certificate:
            return TCheckFailure::Certificate;
        case NetCause::Timeout:
            return TCheckFailure::NoAnswer;
        case NetCause::Resolve:
            return TCheckFailure::NotFound;
        case NetCause::Connect:
            return TCheckFailure::Refused;
        default:
            return TCheckFailure::Protocol;
    }
}

std::wstring CheckFailureText(TCheckFailure failure, uint8_t langIndex) {
    // Russian, Belarusian, Ukrainian.
    // Short: the tray tip holds 127 characters, and several accounts may have failed.
    static const wchar_t* const kTexts[][3] = {
        {L"сертификат не доверен", L"сертыфікат не давераны", L"сертифікат не довірений"},
        {L"вход отклонён", L"уваход адхілены", L"вхід відхилено"},
        {L"сервер не отвечает", L"сервер не адказвае", L"сервер не відповідає"},
        {L"соединение отклонено", L"злучэнне адхілена", L"з'єднання відхилено"},
        {L"ошибка протокола", L"памылка пратакола", L"помилка протоколу"},
        {L"сервер не найден", L"сервер не знойдзены", L"сервер не знайдено"},
    };

    if (failure == TCheckFailure::None)
        return std::wstring();
    const size_t row = static_cast<size_t>(failure) - 1;
    if (row >= std::size(kTexts))
        return std::wstring();
    return kTexts[row][langIndex <= 2 ? langIndex : 0];
}

namespace {

constexpr wchar_t kEllipsis = L'\x2026';
// An address shortened below this many characters no longer tells the account: the failure is counted instead.
constexpr size_t kMinAddressChars = 16;

// text in at most max characters: its start and its end around an ellipsis (or its start and an ellipsis when
// keepEnd is false); a surrogate pair is never split.
std::wstring Shorten(std::wstring_view text, size_t max, bool keepEnd) {
    if (text.size() <= max)
        return std::wstring(text);
    if (max == 0)
        return std::wstring();
    const size_t kept = max - 1;
    size_t tail = keepEnd ? kept / 2 : 0;
    const std::wstring_view head = CutUtf16(text, kept - tail);
    if (tail > 0 && IsLowSurrogate(text[text.size() - tail]))
        --tail;
    return std::wstring(head) + kEllipsis + std::wstring(text.substr(text.size() - tail));
}

// An address in at most max characters: its login cut before "@domain" while five of its characters stay, else the
// address cut in the middle.
std::wstring ShortenAddress(const std::wstring& address, size_t max) {
    constexpr size_t kLoginKept = 5;
    const size_t at = address.rfind(L'@');
    if (address.size() <= max || at == std::wstring::npos || address.size() - at + kLoginKept + 1 > max)
        return Shorten(address, max, true);
    const std::wstring_view whole(address);
    return Shorten(whole.substr(0, at), max - (address.size() - at), false) + std::wstring(whole.substr(at));
}

std::wstring MoreFailedLine(size_t count, uint8_t langIndex) {
    // Russian, Belarusian, Ukrainian: "and N more failed".
    static const wchar_t* const kMore[] = {L"и ещё ошибок: ", L"і яшчэ памылак: ", L"і ще помилок: "};
    return kMore[langIndex <= 2 ? langIndex : 0] + std::to_wstring(count);
}

// The first `named` failures with their addresses cut to at most cap characters.
std::wstring FailureLines(const std::vector<TTipFailure>& failures, size_t named, size_t cap) {
    std::wstring lines;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0)
            lines += L'\n';
        lines += ShortenAddress(failures[i].Address, cap) + L": " + failures[i].Cause;
    }
    return lines;
}

}  // namespace

std::wstring FitFailureTip(const std::wstring& lead,
                           const std::vector<TTipFailure>& failures,
                           uint8_t langIndex,
                           size_t limit) {
    // The lead leaves room for at least the count of the failures.
    const size_t leadMax =
        failures.empty() ? limit : limit - std::min(limit, MoreFailedLine(failures.size(), langIndex).size() + 1);
    const std::wstring head = Shorten(lead, leadMax, false);
    auto joined = [&head](const std::wstring& rest) {
        if (head.empty() || rest.empty())
            return head + rest;
        return head + L'\n' + rest;
    };
    // No address is longer than the tip, and no more lines fit than ": " and a line feed each: however many and
    // however long the accounts, the search stays short.
    size_t longest = 0;
    for (const TTipFailure& failure : failures)
        longest = std::max(longest, std::min(failure.Address.size(), limit));
    // As many failures named as fit, each address as long as it can be; the rest counted.
    for (size_t named = std::min(failures.size(), limit / 3);; --named) {
        const std::wstring more =
            named < failures.size() ? MoreFailedLine(failures.size() - named, langIndex) : std::wstring();
        for (size_t cap = longest;; --cap) {
            std::wstring lines = FailureLines(failures, named, cap);
            if (!more.empty())
                lines += (lines.empty() ? L"" : L"\n") + more;
            std::wstring tip = joined(lines);
            if (tip.size() <= limit)
                return tip;
            if (named == 0 || cap <= kMinAddressChars)
                break;
        }
        if (named == 0)
            return Shorten(joined(more), limit, false);  // only with a limit too small for the count itself
    }
}

std::wstring CheckFailureHint(const TNotifierLists& lists, uint8_t langIndex, const std::wstring& lead) {
    std::vector<TTipFailure> failures;
    for (const auto& account : lists.Accounts) {
        if (account->LastFailure != TCheckFailure::None)
            failures.push_back(
                {LoginAtDomain(account->Login, account->Domain), CheckFailureText(account->LastFailure, langIndex)});
    }
    return FitFailureTip(lead, failures, langIndex);
}

std::wstring FirstCheckFailureNotice(const std::vector<TFailedAccount>& failed, uint8_t langIndex) {
    // Russian, Belarusian, Ukrainian. A refused login is most often a mistyped one: the box says so; the other causes
    // read as in the tip.
    static const wchar_t* const kLead[] = {L"Не удалось проверить почту ", L"Не ўдалося праверыць пошту ",
                                           L"Не вдалося перевірити пошту "};
    static const wchar_t* const kWrongLogin[] = {L"неверный логин или пароль", L"няправільны лагін або пароль",
                                                 L"неправильний логін або пароль"};
    const size_t lang = langIndex <= 2 ? langIndex : 0;
    std::wstring text;
    for (const TFailedAccount& account : failed) {
        const std::wstring cause =
            account.Failure == TCheckFailure::Login ? kWrongLogin[lang] : CheckFailureText(account.Failure, langIndex);
        if (cause.empty())
            continue;
        if (!text.empty())
            text += L"\r" + std::wstring(15, L' ');
        text += kLead[lang] + account.Address + L": " + cause;
    }
    return text;
}

void TAppliedAccountsWatch::Take(const TNotifierLists& lists) {
    applied_.clear();
    watched_.clear();
    for (const auto& account : lists.Accounts)
        applied_[account->Id] = account->Generation;
}

void TAppliedAccountsWatch::Applied(const TNotifierLists& lists, uint64_t firstCheck) {
    firstCheck_ = firstCheck;
    std::map<uint64_t, uint32_t> now;
    for (const auto& account : lists.Accounts) {
        now[account->Id] = account->Generation;
        const auto before = applied_.find(account->Id);
        if (before == applied_.end() || before->second != account->Generation)
            watched_[account->Id] = account->Generation;
    }
    // A deleted account is checked no more.
    std::erase_if(watched_, [&](const auto& entry) { return !now.count(entry.first); });
    applied_ = std::move(now);
}

bool TAppliedAccountsWatch::FirstCheckFailed(uint64_t id, uint32_t generation, uint64_t serial,
                                             const netlib::NetStatus& status) {
    const auto watched = watched_.find(id);
    if (watched == watched_.end() || status.code == netlib::NetCode::Cancelled || serial < firstCheck_)
        return false;
    const bool applied = watched->second == generation;
    // An older check (begun before the Apply) is not the first one after it.
    if (applied || generation > watched->second)
        watched_.erase(watched);
    return applied && CheckFailureOf(status) != TCheckFailure::None;
}
