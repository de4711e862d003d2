// Result processing: popup texts of letters, the mail sound only when the total grew, popups and their kinds,
// clicks that open the letter of the clicked message, the 700 ms blink and repeats, popup style and size.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <set>

#include "NotifyFakes.h"
#include "alert/HtmlRender.h"
#include "app/CheckFailure.h"
#include "app/Reminders.h"
#include "base/Utf.h"
#include "classlib/GdiHandles.h"

namespace {

const TDateTime kLetterTime = EncodeDateTime(2026, 3, 2, 14, 5, 9, 0);

TEST(ResultProcessing, LetterPopupTexts) {
    TNotifyWorld world;
    const AListEm& ivan = world.AddAccount(L"ivan", L"example.org");
    struct Case {
        const wchar_t* name;
        const wchar_t* subject;
        const wchar_t* body;
        size_t accounts;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Ivan", L"Hello", L"", 1, L"02.03.2026   14:05:09   -   <b>Ivan</b><br><br>Hello<br><br>"},
        {L"", L"", L"Text of it", 1, L"02.03.2026   14:05:09<br><br>Text of it"},
        {L"Ivan", L"Hello", L"", 2, L"02.03.2026   14:05:09   -   <b>Ivan</b> - ivan@example.org<br><br>Hello<br><br>"},
        {L"", L"", L"", 3, L"02.03.2026   14:05:09 - ivan@example.org<br><br>"},
        {L"Иван Петров", L"Привет", L"Тело", 1,
         L"02.03.2026   14:05:09   -   <b>Иван Петров</b><br><br>Привет<br><br>Тело"},
        // A letter's own text shows literally: no tags, no picture sources.
        {L"Eve <b>", L"<img src=\"http://127.0.0.1/x.png\">", L"", 1,
         L"02.03.2026   14:05:09   -   <b>Eve &lt;b&gt;</b><br><br>&lt;img src=\"http://127.0.0.1/x.png\"&gt;"
         L"<br><br>"},
    };
    for (const Case& c : cases) {
        AListPism& letter = world.Deliver(ivan, kLetterTime, c.name, c.subject, c.body);
        EXPECT_EQ(LetterPopupText(letter, c.accounts, world.fs), c.expected) << c.name << "/" << c.subject;
    }
}

// A popup text measured by the popup's own renderer, in the popup's font, wide enough for every line.
THtmlResult Rendered(const std::wstring& html) {
    TMemoryDC dc;
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    THtmlParams p;
    p.MeasureOnly = true;
    p.BreakLongWords = true;  // as the notifier's popup (FitText)
    THtmlResult r;
    DrawHtml(&canvas, html, {0, 0, 4096, 4096}, p, r);
    canvas.SetHandle(nullptr);
    return r;
}

std::vector<std::wstring> ShownLines(const std::wstring& plain) {
    std::vector<std::wstring> lines(1);
    for (wchar_t ch : plain) {
        if (ch == L'\r')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return lines;
}

// What a user typed or a letter says shows exactly so in the popup: sender, subject, text, account and reminder name
// go through the popup text the notifier builds and the popup's renderer, which shows them letter for letter and
// underlines nothing ("&" is no underline mark, "&lt;" no entity, "<b>" no tag).
TEST(ResultProcessing, PopupShowsTextAsTyped) {
    const wchar_t* const typed[] = {L"AT&T", L"Q&A", L"R & D", L"&lt;", L"&amp;", L"&quot;", L"<b>x</b>", L"a@b"};
    for (const wchar_t* t : typed) {
        TNotifyWorld world;
        const AListEm& account = world.AddAccount(L"r&d", L"a&b.example");
        world.AddAccount(L"other", L"example.org");
        const AListPism& letter = world.Deliver(account, kLetterTime, t, t, t);
        const THtmlResult r = Rendered(LetterPopupText(letter, 2, world.fs));
        EXPECT_EQ(r.PlainText,
                  std::wstring(L"02.03.2026   14:05:09   -   ") + t + L" - r&d@a&b.example\r\r" + t + L"\r\r" + t)
            << t;
        EXPECT_EQ(r.Underlined, 0) << t;

        AListSob event;
        event.Name = t;
        event.Date = static_cast<int32_t>(kLetterTime);
        const THtmlResult e = Rendered(ReminderPopupText(event, true, 1, world.lang, world.fs));
        const std::vector<std::wstring> lines = ShownLines(e.PlainText);
        ASSERT_FALSE(lines.empty()) << t;
        EXPECT_EQ(lines.back(), t) << "reminder " << t;
        EXPECT_EQ(lines.front(), world.lang.LangLine(kWarningLine)) << "reminder " << t;
        EXPECT_EQ(e.Underlined, 0) << "reminder " << t;
    }
}

TEST(ResultProcessing, MailSoundOnlyWhenTheTotalGrew) {
    struct Case {
        int before, after;
        int sounds;
    };
    const Case cases[] = {{3, 2, 0}, {2, 5, 1}, {0, 1, 1}, {4, 4, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        TNotifyWorld world;
        AListEm& account = world.AddAccount(L"a", L"b.c", c.before);
        ProcessCheckResults(world.context);
        const int first = world.host.mailSounds;
        world.run.TikPovtor = 7;
        world.run.PovtorEm = 2;
        account.KolEm = c.after;
        ProcessCheckResults(world.context);
        EXPECT_EQ(world.host.mailSounds - first, c.sounds) << c.before << " then " << c.after;
        if (c.sounds) {  // the repeats start again
            EXPECT_EQ(world.run.TikPovtor, 0);
            EXPECT_EQ(world.run.PovtorEm, 0);
        } else {
            EXPECT_EQ(world.run.PovtorEm, 2);
        }
        EXPECT_EQ(world.run.KolEmPred, c.after);
    }
}

TEST(ResultProcessing, NewLettersBecomePopupsAndTheTrayCounts) {
    TNotifyWorld world;
    AListEm& a = world.AddAccount(L"ann", L"one.test", 2);
    AListEm& b = world.AddAccount(L"bob", L"two.test", 1);
    b.UrlVhod = L"https://mail.two.test/";
    world.Deliver(a, kLetterTime, L"Late", L"");
    world.Deliver(a, kLetterTime - 1, L"Early", L"");
    world.Deliver(b, kLetterTime - 0.5, L"Middle", L"");
    world.host.trayVisible = false;
    world.host.trayImage = 11;

    ProcessCheckResults(world.context);
    ASSERT_EQ(world.host.alerts.size(), 3u);  // in the order the checks handed them over
    EXPECT_NE(world.host.alerts[0].find(L"<b>Late</b> - ann@one.test"), std::wstring::npos);
    EXPECT_NE(world.host.alerts[2].find(L"<b>Middle</b> - bob@two.test"), std::wstring::npos);
    EXPECT_EQ(world.lists.PopupKinds, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(PopupPagesOf(world.run),
              (std::vector<std::wstring>{L"http://one.test", L"http://one.test", L"https://mail.two.test/"}));
    EXPECT_TRUE(world.lists.NewLetters.empty());
    EXPECT_EQ(world.host.shown, 1);                          // the round's popups shown together, once
    EXPECT_EQ(world.lists.Letters.front()->Name, L"Early");  // sorted oldest first
    EXPECT_EQ(world.lists.Letters.back()->Name, L"Late");
    EXPECT_EQ(world.host.hint, L"Непрочитанных сообщений: 3");
    EXPECT_EQ(world.host.trayImage, 0);
    EXPECT_TRUE(world.host.blink);
    EXPECT_EQ(world.host.flashes, 1);
    EXPECT_EQ(world.host.mailSounds, 1);

    // Nothing unread any more: the popup goes, the blink stops.
    a.KolEm = 0;
    b.KolEm = 0;
    ProcessCheckResults(world.context);
    EXPECT_EQ(world.host.hidden, 1);
    EXPECT_FALSE(world.host.blink);
    EXPECT_EQ(world.host.alerts.size(), 3u);

    // An alarm keeps the blink and the reminder's hint.
    world.run.Trevoga = true;
    world.host.hint = L"Meeting";
    a.KolEm = 1;
    ProcessCheckResults(world.context);
    EXPECT_TRUE(world.host.blink);
    EXPECT_EQ(world.host.hint, L"Meeting");
}

// The alarm (the blinking alarm image, the reminder's repeats, the tray tip kept from the count) and the popup stay
// only for a reminder still up: fired, not closed, inside its display time, or shown again by the user while its
// alarm is on. Closing the popup, the end of its display time and clearing the messages dismiss its reminders; a
// deleted message, a round or a check never raises the alarm again for one of them.
TEST(ResultProcessing, TheAlarmAndThePopupStayOnlyForAReminderStillUp) {
    const TDateTime day = std::floor(kLetterTime);
    // A reminder of its own fires at each call, through the real reminder tick.
    auto fire = [day](TNotifyWorld& w) {
        const size_t fired = w.lists.FiredEvents.size();
        auto event = std::make_unique<AListSob>();
        event->Name = L"Meeting " + std::to_wstring(w.lists.Events.size() + 1);
        event->Date = static_cast<int32_t>(day);
        event->Time = EncodeTime(15, 0, 0, 0);
        w.lists.Events.push_back(std::move(event));
        ReminderTick(w.context, day + EncodeTime(15, 0, 0, 0));
        ASSERT_EQ(w.lists.FiredEvents.size(), fired + 1);
    };
    // A round that brings a letter, then the letter read elsewhere.
    auto letterRound = [](TNotifyWorld& w) {
        w.lists.Accounts[0]->KolEm = 1;
        w.Deliver(*w.lists.Accounts[0], kLetterTime, L"Ann", L"Hi");
        ProcessCheckResults(w.context);
        w.lists.Accounts[0]->KolEm = 0;
    };
    auto letter = [](TNotifyWorld& w) { AddAlertMessage(w.context, L"letter", kPopupKindLetter, L"http://one.test"); };
    auto close = [](TNotifyWorld& w) { AlertClose(w.context); };
    auto timeOver = [](TNotifyWorld& w) { AlertAutoHidden(w.context); };
    auto show = [](TNotifyWorld& w) { ShowMessages(w.context); };
    auto clear = [](TNotifyWorld& w) { ClearMessages(w.context); };
    auto remove = [](int index) { return [index](TNotifyWorld& w) { AlertDeleteMessage(w.context, index); }; };
    using TStep = std::function<void(TNotifyWorld&)>;
    const struct {
        const char* what;
        std::vector<TStep> steps;
        bool alarm;   // the alarm after the steps
        bool hidden;  // a round without mail then hides the popup
    } cases[] = {
        {"no message", {}, false, true},
        {"letters", {letter, letter}, false, true},
        {"a reminder", {fire}, true, false},
        {"a reminder among letters", {letter, fire, letter}, true, false},
        {"a reminder, then a letter", {fire, letterRound}, true, false},
        {"a reminder closed, then a letter", {fire, close, letterRound}, false, true},
        {"a reminder past its display time, then a letter", {fire, timeOver, letterRound}, true, true},
        {"past its display time, shown again by the user", {fire, timeOver, show}, true, false},
        {"closed, shown again by the user", {fire, close, show}, false, true},
        {"the reminder's message deleted", {letter, fire, remove(1)}, false, true},
        {"a letter's message deleted", {letter, fire, remove(0)}, true, false},
        {"closed, then a letter, then the letter's message deleted", {fire, close, letter, remove(1)}, false, true},
        {"closed, another fires, its message deleted", {fire, close, fire, remove(1)}, false, true},
        {"closed, another fires, a letter's message deleted", {fire, close, fire, letter, remove(2)}, true, false},
        {"past its display time, another fires, that one's message deleted",
         {fire, timeOver, fire, remove(1)},
         false,
         true},
        {"past its display time, then a letter's message deleted", {fire, timeOver, letter, remove(1)}, false, true},
        {"past its display time, shown again, a letter's message deleted",
         {fire, timeOver, show, letter, remove(1)},
         true,
         false},
        {"closed, another past its display time, shown again, the second's message deleted",
         {fire, close, fire, timeOver, show, remove(1)},
         false,
         true},
        {"a reminder, then the messages cleared", {fire, clear}, false, true},
        {"a reminder and a letter, the messages cleared, another letter", {fire, letter, clear, letter}, false, true},
        {"cleared, then a reminder fires", {letter, fire, clear, fire}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TNotifyWorld world;
        world.AddAccount(L"ann", L"one.test", 0);
        for (const TStep& step : c.steps)
            step(world);
        EXPECT_EQ(world.run.Trevoga, c.alarm);
        const int hiddenBefore = world.host.hidden;
        ProcessCheckResults(world.context);
        EXPECT_EQ(world.host.hidden - hiddenBefore, c.hidden ? 1 : 0);
        EXPECT_EQ(world.run.Trevoga, c.alarm) << "a round changed the alarm";
        // The tray shows what is so: the alarm image and the reminder's name, or without an alarm the unread count
        // in the tip and, with no mail either, the blinking stopped.
        world.host.trayImage = kTrayIdle;
        MorgIconTick(world.context);
        EXPECT_EQ(world.host.trayImage, c.alarm ? kTrayAlarm : kTrayIdle);
        world.lists.Accounts[0]->KolEm = 2;
        ProcessCheckResults(world.context);
        if (c.alarm)
            EXPECT_EQ(world.host.hint.rfind(L"Meeting ", 0), 0u) << WideToUtf8(world.host.hint);
        else
            EXPECT_EQ(world.host.hint, L"Непрочитанных сообщений: 2");
    }
}

// A failed check does not look like "no mail": the tray hint names each account whose last check failed and the
// cause, in the language chosen, below the unread count; an alarm keeps its own hint.
TEST(ResultProcessing, FailedChecksNameTheAccountAndTheCause) {
    TNotifyWorld world;
    AListEm& ann = world.AddAccount(L"ann", L"one.test", 2);
    AListEm& bob = world.AddAccount(L"bob", L"two.test", 0);
    world.AddAccount(L"cid", L"three.test", 0);
    ann.LastFailure = TCheckFailure::Certificate;
    bob.LastFailure = TCheckFailure::Login;
    ProcessCheckResults(world.context);
    EXPECT_EQ(world.host.hint,
              L"Непрочитанных сообщений: 2\n"
              L"ann@one.test: сертификат не доверен\n"
              L"bob@two.test: вход отклонён");

    // Without unread mail the failures alone; every cause has its text in each of the three languages.
    ann.KolEm = 0;
    ann.LastFailure = TCheckFailure::None;
    const TCheckFailure causes[] = {TCheckFailure::Certificate, TCheckFailure::Login,    TCheckFailure::NoAnswer,
                                    TCheckFailure::Refused,     TCheckFailure::Protocol, TCheckFailure::NotFound};
    for (uint8_t lang : {0, 1, 2}) {
        world.settings.LangIndex = lang;
        std::set<std::wstring> texts;
        for (TCheckFailure cause : causes) {
            bob.LastFailure = cause;
            world.host.hint.clear();
            ProcessCheckResults(world.context);
            const std::wstring text = CheckFailureText(cause, lang);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(world.host.hint, L"bob@two.test: " + text);
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), std::size(causes));
    }
    EXPECT_NE(CheckFailureText(TCheckFailure::NoAnswer, 0), CheckFailureText(TCheckFailure::NoAnswer, 1));
    EXPECT_NE(CheckFailureText(TCheckFailure::NoAnswer, 0), CheckFailureText(TCheckFailure::NoAnswer, 2));

    // An alarm's hint stays; once the account's check succeeds nothing is left to tell.
    world.run.Trevoga = true;
    world.host.hint = L"Reminder";
    ProcessCheckResults(world.context);
    EXPECT_EQ(world.host.hint, L"Reminder");
    world.run.Trevoga = false;
    bob.LastFailure = TCheckFailure::None;
    ProcessCheckResults(world.context);
    EXPECT_EQ(world.host.hint, L"Reminder");  // unchanged, as with no mail before
}

// Closing the popup, or deleting its last message, takes the count and the alarm out of the tray hint but not the
// accounts whose last check failed: they stay told until a check of theirs succeeds.
TEST(ResultProcessing, AFailedCheckStaysInTheHintWhenThePopupGoes) {
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "last message deleted" : "popup closed");
        TNotifyWorld world;
        world.AddAccount(L"ann", L"one.test", 0);
        AListEm& bob = world.AddAccount(L"bob", L"two.test", 0);
        bob.LastFailure = TCheckFailure::Refused;
        AddAlertMessage(world.context, L"reminder", kPopupKindReminder);
        world.run.Trevoga = true;
        world.host.hint = L"Meeting";
        if (byDelete)
            AlertDeleteMessage(world.context, 0);
        else
            AlertClose(world.context);
        EXPECT_EQ(world.host.hint, L"bob@two.test: соединение отклонено");
        bob.LastFailure = TCheckFailure::None;
        AddAlertMessage(world.context, L"reminder", kPopupKindReminder);
        if (byDelete)
            AlertDeleteMessage(world.context, 0);
        else
            AlertClose(world.context);
        EXPECT_EQ(world.host.hint, L"");
    }
}

TEST(ResultProcessing, AClickOpensTheLetterOfThatMessage) {
    TNotifyWorld world;
    AListEm& a = world.AddAccount(L"ann", L"one.test", 1);
    AListEm& b = world.AddAccount(L"bob", L"two.test", 1);
    world.Deliver(a, kLetterTime, L"A", L"");
    ProcessCheckResults(world.context);
    AddAlertMessage(world.context, L"reminder", kPopupKindReminder);
    world.Deliver(b, kLetterTime - 2, L"B", L"");  // sorts before A
    ProcessCheckResults(world.context);
    ASSERT_EQ(world.lists.PopupKinds, (std::vector<uint8_t>{1, 2, 1}));

    AlertDeleteMessage(world.context, 0);  // A's popup goes; B's is now the second message
    EXPECT_TRUE(world.run.Trevoga);        // the reminder message remains
    AlertClick(world.context, 2);
    EXPECT_EQ(world.host.opened, (std::vector<std::wstring>{L"http://two.test"}));
    EXPECT_EQ(world.host.beeps, 1);
    EXPECT_EQ(world.run.PovtorEm, world.settings.PovtorZvukI + 1);

    AlertClick(world.context, 1);  // the reminder: nothing to open
    AlertClick(world.context, 9);  // gone
    AlertClick(world.context, 0);  // could not be read
    EXPECT_EQ(world.host.opened.size(), 1u);

    TrayClick(world.context);  // the newest letter
    EXPECT_EQ(world.host.opened.back(), L"http://one.test");
}

TEST(ResultProcessing, DeletingAndClearingMessages) {
    TNotifyWorld world;
    AddAlertMessage(world.context, L"letter", kPopupKindLetter, L"http://x.test");
    AddAlertMessage(world.context, L"reminder", kPopupKindReminder);
    AddAlertMessage(world.context, L"letter 2", kPopupKindLetter, L"http://y.test");
    world.run.Trevoga = true;
    world.host.hint = L"Meeting";

    AlertDeleteMessage(world.context, 5);  // outside: the alarm still ends
    EXPECT_FALSE(world.run.Trevoga);
    AlertDeleteMessage(world.context, 0);
    EXPECT_TRUE(world.run.Trevoga);
    AlertDeleteMessage(world.context, 0);  // the only reminder message
    EXPECT_FALSE(world.run.Trevoga);
    EXPECT_EQ(world.host.hint, L"Meeting");
    EXPECT_EQ(PopupPagesOf(world.run), (std::vector<std::wstring>{L"http://y.test"}));
    AlertDeleteMessage(world.context, 0);
    EXPECT_EQ(world.host.hint, L"");

    AddAlertMessage(world.context, L"a", kPopupKindLetter, L"http://a.test");
    ClearMessages(world.context);
    EXPECT_TRUE(world.lists.PopupKinds.empty());
    EXPECT_TRUE(world.run.PopupNotes.empty());
    EXPECT_TRUE(world.host.alerts.empty());
    AddAlertMessage(world.context, L"b", kPopupKindReminder);  // numbered from 0 again, kinds line up
    EXPECT_EQ(world.lists.PopupKinds, (std::vector<uint8_t>{2}));
    EXPECT_EQ(world.run.PopupNotes.size(), 1u);

    world.run.Trevoga = true;
    AlertClose(world.context);
    EXPECT_FALSE(world.run.Trevoga);
    EXPECT_EQ(world.run.PovtorSob, world.settings.PovtorZvukIN + 1);
    EXPECT_EQ(world.run.PovtorEm, world.settings.PovtorZvukI + 1);
}

// Ticks of the blink timer until the first sound, or -1 within the limit.
struct TRepeatCase {
    const char* what;
    bool povtorZvuk, povtorZvukN, trevoga;
    int unread;
    int mailTick, reminderTick;  // tick of the first repeat of each sound, -1 for none within 300
};

TEST(ResultProcessing, BlinkAndSoundRepeats) {
    const TRepeatCase cases[] = {
        {"mail repeats at ProvEmSek 60", true, true, false, 3, 93, -1},
        {"reminder repeats", true, true, true, 3, -1, 85},
        {"mail repeats off, no alarm", false, true, false, 3, -1, -1},
        {"alarm, reminder repeats off: mail repeats", true, false, true, 0, 93, -1},
        {"all repeats off", false, false, true, 2, -1, -1},
    };
    for (const TRepeatCase& c : cases) {
        TNotifyWorld world;
        world.settings.ProvEmSek = 60;
        world.settings.PovtorZvuk = c.povtorZvuk;
        world.settings.PovtorZvukN = c.povtorZvukN;
        world.run.Trevoga = c.trevoga;
        world.run.KolEmVsego = c.unread;
        int mailAt = -1, reminderAt = -1;
        for (int tick = 1; tick <= 300; ++tick) {
            const int mail = world.host.mailSounds, reminder = world.host.reminderSounds;
            MorgIconTick(world.context);
            if (mailAt < 0 && world.host.mailSounds > mail)
                mailAt = tick;
            if (reminderAt < 0 && world.host.reminderSounds > reminder)
                reminderAt = tick;
        }
        EXPECT_EQ(mailAt, c.mailTick) << c.what;
        EXPECT_EQ(reminderAt, c.reminderTick) << c.what;
    }
}

TEST(ResultProcessing, RepeatsStopAtTheirNumber) {
    TNotifyWorld world;
    world.settings.PovtorZvukI = 2;
    world.settings.ProvEmSek = 30;  // a repeat every 47 ticks
    world.run.KolEmVsego = 4;
    for (int tick = 0; tick < 1000; ++tick)
        MorgIconTick(world.context);
    EXPECT_EQ(world.host.mailSounds, 2);
    EXPECT_EQ(world.run.PovtorEm, 2);
}

TEST(ResultProcessing, BlinkImages) {
    struct Case {
        int unread;
        bool trevoga;
        std::vector<int> images;  // after each tick
        bool blinkAfter;
    };
    const Case cases[] = {
        {3, false, {3, 0, 3}, true},
        {25, false, {10, 0, 10}, true},
        {2, true, {12, 0, 12}, true},
        {0, false, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        TNotifyWorld world;
        world.run.KolEmVsego = c.unread;
        world.run.Trevoga = c.trevoga;
        world.host.blink = true;
        std::vector<int> images;
        for (size_t i = 0; i < c.images.size(); ++i) {
            MorgIconTick(world.context);
            images.push_back(world.host.trayImage);
        }
        EXPECT_EQ(images, c.images) << c.unread;
        EXPECT_EQ(world.host.blink, c.blinkAfter) << c.unread;
    }
}

TEST(ResultProcessing, PopupStyleBySkin) {
    struct Case {
        int skin;
        const wchar_t* style;
    };
    const Case cases[] = {{42, L"asOffice2007Luna"},   {43, L"asOffice2010Black"},  {45, L"asOffice2010Black"},
                          {44, L"asOffice2010Silver"}, {47, L"asOffice2010Silver"}, {46, L"asOffice2010Blue"},
                          {48, L"asOffice2013White"},  {51, L"asOffice2013White"},  {52, L"asTerminal"},
                          {77, L"asWindows7"},         {80, L"asWindows8"},         {81, L"asTerminal"},
                          {0, L"asTerminal"}};
    for (const Case& c : cases)
        EXPECT_EQ(AlertStyleForSkin(c.skin), c.style) << c.skin;
}

TEST(ResultProcessing, PopupSize) {
    struct Case {
        int w, h;
        bool text;
        int width, height, maxHeight;
    };
    const Case cases[] = {
        {1920, 1080, true, 500, 154, 540},   {1920, 1080, false, 400, 120, 540}, {2560, 1440, true, 640, 205, 720},
        {3840, 2160, false, 768, 240, 1080}, {800, 600, true, 500, 150, 300},    {1024, 768, false, 400, 120, 384},
        {200, 150, false, 400, 120, 120},
    };
    for (const Case& c : cases) {
        const TPopupSize size = PopupSizeFor(c.w, c.h, c.text);
        EXPECT_EQ(size.Width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(size.Height, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(size.MaxHeight, c.maxHeight) << c.w << "x" << c.h;
    }
}

}  // namespace
