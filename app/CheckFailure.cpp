// Check failures graded for the user and their texts.
#include "app/CheckFailure.h"

#include <iterator>

#include "app/MailCheck.h"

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
        case NetCause::Connect:
        case NetCause::Resolve:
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
    };

    if (failure == TCheckFailure::None)
        return std::wstring();
    const size_t row = static_cast<size_t>(failure) - 1;
    if (row >= std::size(kTexts))
        return std::wstring();
    return kTexts[row][langIndex <= 2 ? langIndex : 0];
}

std::wstring CheckFailureHint(const TNotifierLists& lists, uint8_t langIndex) {
    std::wstring hint;
    for (const auto& account : lists.Accounts) {
        if (account->LastFailure == TCheckFailure::None)
            continue;
        if (!hint.empty())
            hint += L'\n';
        hint +=
            LoginAtDomain(account->Login, account->Domain) + L": " + CheckFailureText(account->LastFailure, langIndex);
    }
    return hint;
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
