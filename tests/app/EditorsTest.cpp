// The editors' rules: the duplicate rules and their texts, refusals, storing, sorting twice, the drag move.
#include <gtest/gtest.h>

#include "app/Editors.h"

namespace {

// Applies default settings from a folder that does not exist, through a sink that drops every
// callback. The duplicate warnings below are expected in Russian from the language this returns.
TLanguage Russian() {
    struct Sink : TLanguageSink {
        void SetResourceStrings(uint8_t) override {}
        void ShowWarning(const std::wstring&) override {}
        void ApplyText(const TLangApplyEntry&, const std::wstring&) override {}
    } sink;
    TLanguage lang;
    TSettings settings;
    lang.Apply(settings, L"C:\\nowhere", sink);
    return lang;
}

// Day/month/year order, so "01/07/2027" reads as 1 July 2027. The masked text "  /  /    " is the
// blank date.
TFormatSettings Fs() {
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.ShortDateFormat = L"dd/MM/yyyy";
    return fs;
}

// Returned on the heap because TNotifierLists holds its accounts as unique_ptr.
std::unique_ptr<AListEm> Account(const wchar_t* login,
                                 const wchar_t* parol,
                                 const wchar_t* domain,
                                 const wchar_t* host = L"imap.x",
                                 int port = 993) {
    auto a = std::make_unique<AListEm>();
    a->Login = login;
    a->Parol = parol;
    a->Domain = domain;
    a->HostIMAP = host;
    a->PortIMAP = port;
    return a;
}

// The host defaults to a non-blank "h", so a refusal comes only from the field a case leaves
// blank.
TAccountEditor Editor(const wchar_t* login, const wchar_t* parol, const wchar_t* domain, const wchar_t* host = L"h") {
    TAccountEditor e;
    e.Login = login;
    e.Parol = parol;
    e.Domain = domain;
    e.HostIMAP = host;
    return e;
}

TEST(AccountEditor, DuplicatesIgnoreLetterCaseAndAnotherPasswordIsAnotherAccount) {
    const TLanguage lang = Russian();
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"ivan", L"Pass", L"mail.ru"));
    struct Case {
        TAccountEditor editor;
        // The index of the entry being edited, or -1 for a new one. With 0 the only match is the
        // account itself, so a changed host is accepted.
        int edited;
        TEditVerdict verdict;
        std::wstring warning;
    } cases[] = {
        {Editor(L"IVAN", L"pass", L"Mail.RU"), -1, TEditVerdict::Duplicate, L"IVAN@Mail.RU уже существует в списке"},
        {Editor(L" ivan ", L"Pass", L"mail.ru"), -1, TEditVerdict::Duplicate,
         L" ivan @mail.ru уже существует в списке"},
        {Editor(L"ivan", L"other", L"mail.ru"), -1, TEditVerdict::Accept, L""},
        {Editor(L"ivan", L"Pass", L"mail.ru", L"new.host"), 0, TEditVerdict::Accept, L""},
        {Editor(L"", L"Pass", L"mail.ru"), -1, TEditVerdict::Refuse, L""},
        {Editor(L"ivan", L"  ", L"mail.ru"), -1, TEditVerdict::Refuse, L""},
        {Editor(L"ivan", L"p", L""), -1, TEditVerdict::Refuse, L""},
        {Editor(L"ivan", L"p", L"d", L" "), -1, TEditVerdict::Refuse, L""},
    };
    for (const Case& c : cases) {
        const TEditCheck check = ValidateAccount(lists, c.editor, c.edited, lang);
        // Login length is streamed to help tell which case failed.
        EXPECT_EQ(check.Verdict, c.verdict) << c.editor.Login.size();
        EXPECT_EQ(check.Warning, c.warning);
    }
}

TEST(AccountEditor, StoringTrimsAndForgetsWhatWasAnnouncedForTheAccount) {
    // The record below is keyed by this account with host old.host and port 993.
    AListEm account = *Account(L"ivan", L"p", L"mail.ru", L"old.host");
    account.ProvEm = 45000;
    account.KolEm = 3;
    const uint32_t generation = account.Generation;
    TAnnouncedLetters announced;
    // Announced letters are recorded under the account as it stands before the edit.
    announced.Record(TAnnouncedLetters::KeyOf(CopyAccount(account)), 7, {1, 2}, 3);
    TAccountEditor e = Editor(L" ivan ", L" p ", L" mail.ru ", L" new.host ");
    e.UrlVhod = L" https://mail.ru/ ";
    e.PortIMAP = 995;
    // Every text field is trimmed, ProvEm and KolEm drop to 0, Generation changes, and the record
    // under the old key goes away.
    EditorToAccount(e, account, &announced);
    EXPECT_EQ(account.Login, L"ivan");
    EXPECT_EQ(account.HostIMAP, L"new.host");
    EXPECT_EQ(account.UrlVhod, L"https://mail.ru/");
    EXPECT_EQ(account.PortIMAP, 995);
    EXPECT_EQ(account.ProvEm, 0);
    EXPECT_EQ(account.KolEm, 0);
    EXPECT_NE(account.Generation, generation);
    // Puts back the host and port the record was made with. Login, password and domain trim back
    // to their earlier values, so this rebuilds the key that was recorded.
    AListEm old = account;
    old.HostIMAP = L"old.host";
    old.PortIMAP = 993;
    EXPECT_FALSE(announced.Contains(TAnnouncedLetters::KeyOf(CopyAccount(old)), 7, 1));
}

TEventEditor Event(const wchar_t* name, const wchar_t* time, const wchar_t* date, std::initializer_list<int> days) {
    TEventEditor e;
    e.Name = name;
    e.TimeText = time;
    e.DateText = date;
    for (int d : days)
        e.DnNedel[static_cast<size_t>(d)] = true;
    return e;
}

TEST(EventEditor, RefusalsAndDuplicateTexts) {
    const TLanguage lang = Russian();
    const TFormatSettings fs = Fs();
    TNotifierLists lists;
    auto weekly = std::make_unique<AListSob>();
    // A weekly reminder on Monday (index 1) with the blank date mask.
    EditorToEvent(Event(L"Зарядка", L"07:00", L"  /  /    ", {1}), *weekly, fs);
    lists.Events.push_back(std::move(weekly));
    auto dated = std::make_unique<AListSob>();
    // No weekday is set, so this reminder is dated.
    EditorToEvent(Event(L"Отпуск", L"09:30", L"01/07/2027", {}), *dated, fs);
    EXPECT_GT(dated->Date, kFirstDatedDay);
    lists.Events.push_back(std::move(dated));
    struct Case {
        TEventEditor editor;
        int edited;
        TEditVerdict verdict;
        std::wstring warning;
    } cases[] = {
        {Event(L"зарядка", L"08:15", L"", {1, 5}), -1, TEditVerdict::Duplicate,
         L"Зарядка - Пн - уже существует в списке"},
        {Event(L"Зарядка", L"07:00", L"", {1}), -1, TEditVerdict::Duplicate, L"Зарядка уже существует в списке"},
        {Event(L"Зарядка", L"07:00", L"", {1}), 0, TEditVerdict::Accept, L""},
        {Event(L"Зарядка", L"07:00", L"", {2}), -1, TEditVerdict::Accept, L""},
        {Event(L"ОТПУСК", L"09:30", L"01/07/2027", {}), -1, TEditVerdict::Duplicate, L"Отпуск уже существует в списке"},
        {Event(L"Отпуск", L"09:31", L"01/07/2027", {}), -1, TEditVerdict::Accept, L""},
        {Event(L"Без дня", L"07:00", L"  /  /    ", {}), -1, TEditVerdict::Refuse, L""},
        {Event(L"  ", L"07:00", L"", {1}), -1, TEditVerdict::Refuse, L""},
        {Event(L"Время", L"25:00", L"", {1}), -1, TEditVerdict::Refuse, L""},
    };
    for (const Case& c : cases) {
        const TEditCheck check = ValidateEvent(lists, c.editor, c.edited, lang, fs);
        // Time text length is streamed to help tell which case failed.
        EXPECT_EQ(check.Verdict, c.verdict) << c.editor.TimeText.size();
        EXPECT_EQ(check.Warning, c.warning);
    }
}

TEST(EventEditor, BlankTimePositionsReadAsZerosAndAWeeklyReminderHasNoDate) {
    AListSob e;
    // " 7:3 " reads as 7:30 because the blank positions count as zeros. Because a weekday is set,
    // the date text does not reach Date.
    EditorToEvent(Event(L" Чай ", L" 7:3 ", L"01/07/2027", {3}), e, Fs());
    EXPECT_EQ(e.Name, L"Чай");
    // 7*60+30 = 450 minutes, and 450/1440 = 0.3125 of a day.
    EXPECT_NEAR(e.Time, (7 * 60 + 30) / 1440.0, 1e-9);
    EXPECT_EQ(e.Date, 0);
    // Day 3 sets bit 3, which is 0x08.
    EXPECT_EQ(PackWeekdays(e.DnNedel), 0x08);
}

TEST(Sorting, TheFirstClickSortsAscendingTheSecondDescendingAnotherColumnAscending) {
    TNotifierLists lists;
    lists.Accounts.push_back(Account(L"boris", L"p", L"b.ru", L"imap.c", 143));
    lists.Accounts.push_back(Account(L"Анна", L"p", L"a.ru", L"imap.a", 993));
    lists.Accounts.push_back(Account(L"alex", L"p", L"c.ru", L"imap.b", 25));
    TSortState state;
    // No column is sorted at first, so the first click on any column starts ascending.
    EXPECT_EQ(state.Col, -1);
    auto logins = [&] {
        std::wstring s;
        for (const auto& a : lists.Accounts)
            s += a->Login + L",";
        return s;
    };
    ClickSortColumn(state, 0);
    SortAccounts(lists.Accounts, state);
    EXPECT_FALSE(state.Desc);
    // Latin logins come before Cyrillic ones.
    EXPECT_EQ(logins(), L"alex,boris,Анна,");
    ClickSortColumn(state, 0);
    SortAccounts(lists.Accounts, state);
    EXPECT_TRUE(state.Desc);
    EXPECT_EQ(logins(), L"Анна,boris,alex,");
    ClickSortColumn(state, 2);
    SortAccounts(lists.Accounts, state);
    EXPECT_FALSE(state.Desc);
    // Column 2 sorts by host: imap.a, imap.b, imap.c.
    EXPECT_EQ(logins(), L"Анна,alex,boris,");
    ClickSortColumn(state, 3);
    SortAccounts(lists.Accounts, state);
    // Column 3 compares ports as numbers (25, 143, 993). Compared as text, "143" would come before
    // "25".
    EXPECT_EQ(logins(), L"alex,boris,Анна,");

    std::vector<std::unique_ptr<AListSob>> events;
    // Column 2 of events orders by Ostal, so the negative value comes first.
    for (double ostal : {2.0, -0.5, 0.01}) {
        events.push_back(std::make_unique<AListSob>());
        events.back()->Ostal = ostal;
        events.back()->Time = 40000 + ostal;
    }
    TSortState byLeft;
    ClickSortColumn(byLeft, 2);
    SortEvents(events, byLeft);
    EXPECT_EQ(events[0]->Ostal, -0.5);
    EXPECT_EQ(events[2]->Ostal, 2.0);
}

TEST(DragMove, MovesOneEntryAndShiftsTheOthers) {
    struct Case {
        int from, to;
        std::vector<int> expected;
        bool moved;
    } cases[] = {
        {0, 2, {1, 2, 0, 3}, true},   {3, 1, {0, 3, 1, 2}, true},  {2, 2, {0, 1, 2, 3}, true},
        {-1, 2, {0, 1, 2, 3}, false}, {1, 4, {0, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        std::vector<int> list{0, 1, 2, 3};
        EXPECT_EQ(MoveEntry(list, c.from, c.to), c.moved);
        EXPECT_EQ(list, c.expected);
    }
    std::vector<int> one{7};
    // With a single entry even 0 to 0 returns false, unlike 2 to 2 in a four-entry list.
    EXPECT_FALSE(MoveEntry(one, 0, 0));
}

}  // namespace
