// TrelmMail.exe's reminder warnings on the screen it runs on (popup-screens.sh runs this program on screens of
// 1024 x 768, 1366 x 768 and 1920 x 1080 of their own): three warnings fire at the first tick, in each built-in
// language, and the popup and the fired-reminders list are read back from the screen. The popup's size comes from
// the screen as the program sees it; each name must be drawn whole above the pager, and the fired list must show
// each warning's heading whole or give it in a hint. The notifier's engine in this program shows the longest
// reminder and letters with their text: the popup grows for them and stays inside the work area, pager and buttons
// included, also at a place the user dragged it to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NotifierDriver.h"
#include "alert/MsgAlertWindow.h"
#include "app/LangTable.h"
#include "app/MailCheck.h"
#include "app/NotifierEngine.h"
#include "app/Reminders.h"
#include "app/ResultProcessing.h"
#include "app/SettingsFile.h"
#include "app/Sounds.h"
#include "classlib/Forms.h"
#include "classlib/Graphics.h"
#include "classlib/SysUtils.h"
#include "identity/MachineId.h"

using namespace trelm_test;

namespace {

std::string Narrow(const std::wstring& w) {
    std::string s(w.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(),
                                      static_cast<int>(s.size()), nullptr, nullptr);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

// The reminders of one language: a short name, a long one in capitals that wraps between words onto three lines
// (the popup must grow for it), and one long word.
struct TNames {
    std::wstring Short, Long, Word;
};

const TNames kNames[] = {
    {L"Позвонить в налоговую: nalog@mail.ru",
     L"ЗАБРАТЬ ДОКУМЕНТЫ ИЗ БУХГАЛТЕРИИ, ОТПРАВИТЬ ОТЧЁТ ЗАКАЗЧИКУ И НАПОМНИТЬ О ВСТРЕЧЕ В ПЯТНИЦУ УТРОМ",
     L"Обновить_пароли_почтовых_ящиков_и_проверить_резервные_копии_сервера"},
    {L"Патэлефанаваць у падатковую: nalog@mail.by",
     L"ЗАБРАЦЬ ДАКУМЕНТЫ З БУХГАЛТЭРЫІ, АДПРАВІЦЬ СПРАВАЗДАЧУ ЗАКАЗЧЫКУ І НАГАДАЦЬ ПРА СУСТРЭЧУ Ў ПЯТНІЦУ",
     L"Абнавіць_паролі_паштовых_скрынак_і_праверыць_рэзервовыя_копіі_сервера"},
    {L"Зателефонувати до податкової: nalog@mail.ua",
     L"ЗАБРАТИ ДОКУМЕНТИ З БУХГАЛТЕРІЇ, НАДІСЛАТИ ЗВІТ ЗАМОВНИКОВІ І НАГАДАТИ ПРО ЗУСТРІЧ У П’ЯТНИЦЮ",
     L"Оновити_паролі_поштових_скриньок_і_перевірити_резервні_копії_сервера"},
};

const wchar_t* const kLanguageTags[] = {L"rus", L"bel", L"ukr"};

// Dark pixels: text and glyphs on the popup's light body.
bool Ink(std::uint32_t p) {
    return ((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF) < 600;
}

// The dark pixels of a text drawn whole in the popup's font, bold, black on the given background.
int TextInk(const std::wstring& text, std::uint32_t background) {
    TFont font;  // the popup's font is the class library's default one
    font.SetStyle({fsBold});
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    constexpr int kW = 2400, kH = 60;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kW;
    bi.bmiHeader.biHeight = -kH;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBmp = SelectObject(dc, bmp), oldFont = SelectObject(dc, font.Handle());
    auto* px = static_cast<std::uint32_t*>(bits);
    std::fill(px, px + kW * kH, background & 0xFFFFFF);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT r{4, 4, kW, kH};
    std::wstring buf = text;
    DrawTextExW(dc, buf.data(), static_cast<int>(buf.size()), &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX, nullptr);
    GdiFlush();
    const int ink = static_cast<int>(std::count_if(px, px + kW * kH, Ink));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return ink;
}

// Rows with ink in a window's picture, as bands of neighbouring rows; columns right of lastColumn are left out.
struct TBand {
    int Top = 0, Bottom = 0;  // rows, bottom exclusive
    int Ink = 0;
    int Left = 0, Right = 0;  // inked columns, right exclusive
};

std::vector<TBand> InkBands(const std::vector<std::uint32_t>& px, int w, int h, int firstRow, int lastColumn) {
    std::vector<TBand> bands;
    bool open = false;
    for (int y = firstRow; y < h; ++y) {
        int ink = 0, left = w, right = 0;
        for (int x = 1; x < lastColumn; ++x)
            if (Ink(px[static_cast<size_t>(y) * w + x])) {
                ++ink;
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        if (ink == 0) {
            open = false;
            continue;
        }
        if (!open)
            bands.push_back(TBand{y, y, 0, left, right});
        open = true;
        TBand& b = bands.back();
        b.Bottom = y + 1;
        b.Ink += ink;
        b.Left = std::min(b.Left, left);
        b.Right = std::max(b.Right, right);
    }
    return bands;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(L"\r\n", start);
        out.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return out;
        start = end + 2;
    }
}

class PopupScreenTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        const int lang = GetParam();
        app_ = std::make_unique<TNotifierProcess>(std::wstring(L"Popup-") + kLanguageTags[lang]);
        SetCursorPos(0, 0);
        app_->WriteFile(L"yazik.txt", std::string(1, static_cast<char>(lang)));
        TSettings s;
        s.LangIndex = static_cast<uint8_t>(lang);
        s.ZaSkolkPredupr = 60;
        // Every weekday, half an hour from now: each warns at the first tick, whatever the time of day.
        const double now = Now();
        const double at = std::round((now - std::floor(now) + 30.0 / 1440) * 86400) / 86400;
        TNotifierLists lists;
        for (const std::wstring& name : {kNames[lang].Short, kNames[lang].Long, kNames[lang].Word}) {
            auto e = std::make_unique<AListSob>();
            e->Name = name;
            e->Time = at - std::floor(at);
            for (int d = 1; d <= 7; ++d)
                e->DnNedel[static_cast<size_t>(d)] = true;
            lists.Events.push_back(std::move(e));
        }
        std::wstring id = GetMachineId();
        SaveSettingsAs(app_->File(L"Posl.vkz"), s, lists, id);
    }
    void TearDown() override { app_.reset(); }

    HWND VisibleTopOfClass(const wchar_t* className) const { return app_->VisibleTopOfClass(className); }
    HWND Popup() const { return VisibleTopOfClass(L"TAlertWindow"); }
    // The pointer to a screen point, moved there as a user moves it (the window under it sees the move).
    static void MoveMouse(int x, int y) {
        SetCursorPos(x - 1, y);
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
        move.mi.dx = 1;
        SendInput(1, &move, sizeof move);
    }
    // What the screen shows of r (the part on the screen) as a picture in the TRELM_SHOTS folder.
    static void ShotOf(RECT r, const std::wstring& name) {
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&r, &r, &screen);
        TSheetTile tile;
        tile.Width = r.right - r.left;
        tile.Height = r.bottom - r.top;
        tile.Pixels = SettledGrab(r);
        ShotSheet({tile}, L"", name);
    }
    // A row's rectangle on the screen.
    static RECT RowScreenRect(HWND view, int row) {
        TRemoteBuffer buf(view, sizeof(RECT));
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        buf.Write(&r, sizeof r);
        SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf.Address()));
        buf.Read(&r, sizeof r);
        MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::unique_ptr<TNotifierProcess> app_;
};

TEST_P(PopupScreenTest, WarningsShowTheirNamesWholeAndTheFiredListItsHeadings) {
    const int lang = GetParam();
    const std::wstring tag = kLanguageTags[lang];
    const std::wstring heading = (*BuiltInLangTable(lang))[kWarningLine];
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const std::wstring screen = std::to_wstring(screenW) + L"x" + std::to_wstring(screenH);
    if (const char* expected = std::getenv("TRELM_SCREEN")) {
        ASSERT_EQ(Narrow(screen), expected) << "the screen the test was meant for";
    }
    ASSERT_TRUE(app_->Start());
    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            main = app_->MainWindow();
            return main && IsWindowVisible(main);
        },
        kStart));
    HWND popup = nullptr;
    HWND fired = app_->Ctl(L"ListView_Sobty");
    ASSERT_TRUE(WaitUntil(
        [&] {
            popup = Popup();
            return popup && ListCount(fired) == 3 && WindowText(popup).find(kNames[lang].Word) != std::wstring::npos;
        },
        kStart))
        << "three warnings";

    // The main window at the screen's top left: on a small screen it would lie under the popup (and reach past the
    // screen's bottom), and nothing of it must shine through the translucent popup.
    SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Served(main));

    // The fired list: each row is the warning's heading, " - " and the name. The list is narrow: resting the mouse
    // on a row whose name it cuts shows the whole name in a hint, as typed (an "@" is no line break there).
    RECT view{};
    GetWindowRect(fired, &view);
    for (int row = 0; row < 3; ++row) {
        const std::wstring text = ListText(fired, row, 1);
        EXPECT_EQ(text.rfind(heading + L" - ", 0), 0u) << "row " << row;
        const RECT r = RowScreenRect(fired, row);
        MoveMouse(view.left + 20, (r.top + r.bottom) / 2);
        HWND hint = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                hint = VisibleTopOfClass(L"TbsSkinHintWindow");
                return hint && WindowText(hint).find(text) != std::wstring::npos;
            },
            5000))
            << "row " << row << ": " << Narrow(hint ? WindowText(hint) : L"no hint");
        if (row == 0) {
            RECT shown{}, h{};
            GetWindowRect(main, &shown);
            if (hint && GetWindowRect(hint, &h))
                UnionRect(&shown, &shown, &h);
            ShotOf(shown, L"fired-" + screen + L"-" + tag);
        }
    }
    // Leaving the list hides the hint.
    MoveMouse(2, 2);
    EXPECT_TRUE(WaitUntil([&] { return VisibleTopOfClass(L"TbsSkinHintWindow") == nullptr; }, 5000));

    // The popup: the screen's share as its least size, inside the work area.
    RECT pr{};
    GetWindowRect(popup, &pr);
    const TPopupSize least = PopupSizeFor(screenW, screenH, false);
    EXPECT_EQ(pr.right - pr.left, least.Width);
    EXPECT_GE(pr.bottom - pr.top, least.Height);
    EXPECT_LE(pr.bottom - pr.top, least.MaxHeight);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(pr.left >= work.left && pr.top >= work.top && pr.right <= work.right && pr.bottom <= work.bottom)
        << pr.left << "," << pr.top << " - " << pr.right << "," << pr.bottom;

    // Each page, from the last: every line of its text drawn whole above the pager, which is the lowest band of
    // ink (counter and buttons) and stands apart from the text.
    const std::wstring names[] = {kNames[lang].Word, kNames[lang].Long, kNames[lang].Short};
    for (int page = 0; page < 3; ++page) {
        const std::wstring text = WindowText(popup);
        ASSERT_NE(text.find(names[page]), std::wstring::npos) << "page " << 3 - page << ": " << Narrow(text);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> px = SettledPixels(popup, w, h);
        Shot(popup, L"popup-" + screen + L"-" + tag + L"-" + std::to_wstring(3 - page));
        const std::uint32_t body = px[static_cast<size_t>(h / 2) * w + 3];
        // Below the grip bar, left of the close button.
        const std::vector<TBand> bands = InkBands(px, w, h, 8, w - 21);
        ASSERT_GE(bands.size(), 2u);
        const TBand pager = bands.back();
        int shown = 0;
        for (size_t i = 0; i + 1 < bands.size(); ++i)
            shown += bands[i].Ink;
        int expected = 0;
        for (const std::wstring& line : Lines(text))
            expected += line.empty() ? 0 : TextInk(line, body);
        EXPECT_GE(shown, expected * 97 / 100) << "page " << 3 - page << " shows part of its text: " << shown << " of "
                                              << expected << " dark pixels above the pager";
        EXPECT_LE(shown, expected * 103 / 100) << "page " << 3 - page;
        EXPECT_LT(bands[bands.size() - 2].Bottom, pager.Top) << "page " << 3 - page;
        EXPECT_GE(pager.Top, h - 30) << "the lowest ink is the pager's";
        if (page < 2) {
            // The previous button: the pager's first ink from the left.
            POINT at{pager.Left + 3, (pager.Top + pager.Bottom) / 2};
            ClientToScreen(popup, &at);
            ClickAt(at.x, at.y);
            EXPECT_TRUE(WaitUntil([&] { return WindowText(popup) != text; }, 3000)) << "previous page";
        }
    }
}

// The notifier's engine in this program, under a small owner window: its popup is the notifier's (style, size from
// the screen, text fitting, placement); letters are added to it as a check round adds them.
class TEngineOwner : public TNotifierWindow {
  public:
    TEngineOwner() {
        form.reset(new TForm(nullptr));
        form->SetBounds(0, 0, 300, 200);
        form->SetCaption(L"Popup owner");
        form->Show();
    }
    HWND NotifierOwner() override { return form->Handle(); }
    void LettersChanged() override {}
    void EventsChanged() override {}
    void EventsTicked() override {}
    void FiredEventAdded() override {}
    void UpdateFormHeight(int) override {}
    void SaveSettings() override {}
    void FirstChecksFailed(const std::wstring&) override {}
    std::unique_ptr<TForm> form;
};

struct TQuietSounds : TSoundSink {
    void Beep(unsigned) override {}
    void PlayFile(const std::wstring&) override {}
};

class PopupLetterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSoundSink(&sounds_);
        settings_.OtobrTextEm = true;  // letters come with their text
        settings_.ZaSkolkPredupr = 60;
        struct Quiet : TLanguageSink {
            void SetResourceStrings(uint8_t) override {}
            void ShowWarning(const std::wstring&) override {}
            void ApplyText(const TLangApplyEntry&, const std::wstring&) override {}
        } sink;
        lang_.Apply(settings_, L"", sink);
        owner_ = std::make_unique<TEngineOwner>();
        engine_ = new TNotifierEngine(owner_->form.get(), lists_, settings_, persist_, run_, lang_, nullptr, *owner_);
    }
    void TearDown() override {
        owner_.reset();  // frees the engine with the form
        SetSoundSink(nullptr);
    }

    TMsgAlertWindow* Alert() const { return engine_->AlertWindow(); }
    TAlertWindow* Popup() const { return Alert()->AlertWindow(); }
    // A round's letters into the popup, as the engine's host hands them over (one update, the newest shown).
    void AddLetters(const std::vector<std::wstring>& texts) {
        TMsgAlertWindow* alert = Alert();
        alert->BeginUpdate();
        for (const std::wstring& text : texts) {
            TMsgCollectionItem* item = alert->AlertMessages()->Add();
            item->SetTextString(text);
            item->Tag = alert->AlertMessages()->Count() - 1;
        }
        alert->EndUpdate();
        alert->SetActiveMessage(alert->AlertMessages()->Count());
        alert->Show();
        alert->SetActiveMessage(alert->AlertMessages()->Count());
    }
    // The whole popup and its pager and delete button lie inside the monitor's work area.
    RECT ExpectInside(const char* step) {
        HWND wnd = Popup()->Handle();
        RECT r{};
        GetWindowRect(wnd, &r);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi);
        const RECT work = mi.rcWork;
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            << step << ": the popup at " << r.left << "," << r.top << " - " << r.right << "," << r.bottom
            << ", the work area " << work.left << "," << work.top << " - " << work.right << "," << work.bottom;
        const struct {
            const char* name;
            TRect rect;
        } buttons[] = {
            {"previous", Popup()->PrevRect()}, {"next", Popup()->NextRect()}, {"delete", Popup()->DeleteRect()}};
        for (const auto& b : buttons) {
            POINT c[2] = {{b.rect.Left, b.rect.Top}, {b.rect.Right, b.rect.Bottom}};
            MapWindowPoints(wnd, nullptr, c, 2);
            EXPECT_TRUE(c[0].x >= work.left && c[0].y >= work.top && c[1].x <= work.right && c[1].y <= work.bottom)
                << step << ": the " << b.name << " button at " << c[0].x << "," << c[0].y << " - " << c[1].x << ","
                << c[1].y;
        }
        std::printf("%s: popup %ld,%ld - %ld,%ld\n", step, r.left, r.top, r.right, r.bottom);
        return r;
    }
    void Settle() {
        WaitUntil([] { return false; }, 150);
    }
    // A press at a client point of the popup, moved by dy and released there, as the user drags.
    void DragBy(TPoint from, int dy) {
        POINT at{from.X, from.Y};
        ClientToScreen(Popup()->Handle(), &at);
        auto moveTo = [](int x, int y) {  // as a user moves: the window under the pointer sees the move
            SetCursorPos(x, y - 1);
            INPUT move{};
            move.type = INPUT_MOUSE;
            move.mi.dwFlags = MOUSEEVENTF_MOVE;
            move.mi.dy = 1;
            SendInput(1, &move, sizeof move);
        };
        moveTo(at.x, at.y);
        Settle();
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        SendInput(1, &in, sizeof in);
        Settle();
        for (int step = 1; step <= 2; ++step) {
            moveTo(at.x, at.y + dy * step / 2);
            Settle();
        }
        in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(1, &in, sizeof in);
        Settle();
    }
    // The middle of a button of the popup, clicked; a pause first, so that it is no double click.
    void ClickButton(const TRect& button) {
        WaitUntil([] { return false; }, 550);
        POINT at{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
        ClientToScreen(Popup()->Handle(), &at);
        ClickAt(at.x, at.y);
    }
    // For a click that did nothing: where the system has the cursor and which window lies there.
    std::string CursorReport() {
        POINT at{};
        GetCursorPos(&at);
        wchar_t name[64] = {};
        HWND under = WindowFromPoint(at);
        GetClassNameW(under, name, 64);
        RECT popup{};
        GetWindowRect(Popup()->Handle(), &popup);
        char text[256];
        std::snprintf(text, sizeof text, "the cursor at %ld,%ld over a %s window%s; the popup at %ld,%ld - %ld,%ld",
                      long(at.x), long(at.y), Narrow(name).c_str(), under == Popup()->Handle() ? " (the popup)" : "",
                      long(popup.left), long(popup.top), long(popup.right), long(popup.bottom));
        return text;
    }

    TQuietSounds sounds_;
    TNotifierLists lists_;
    TSettings settings_;
    TPersistState persist_;
    TRunState run_;
    TLanguage lang_;
    std::unique_ptr<TEngineOwner> owner_;
    TNotifierEngine* engine_ = nullptr;  // owned by the owner's form
};

// A letter whose text fills the popup (the whole 249 characters, a long sender and subject) and the longest reminder:
// the popup grows upwards from the work area's bottom and stays inside it, pager and delete button included, in the
// corner and at a place the user dragged it to near the bottom.
TEST_F(PopupLetterTest, LetterAndLongestReminderStayInsideTheWorkArea) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const std::wstring screen = std::to_wstring(screenW) + L"x" + std::to_wstring(screenH);
    if (const char* expected = std::getenv("TRELM_SCREEN")) {
        ASSERT_EQ(Narrow(screen), expected) << "the screen the test was meant for";
    }
    // The longest reminder, warned at the first tick of the reminder timer.
    auto event = std::make_unique<AListSob>();
    event->Name = kNames[0].Long;
    const double now = Now();
    event->Time = std::round((now - std::floor(now) + 30.0 / 1440) * 86400) / 86400;
    event->Time -= std::floor(event->Time);
    for (int d = 1; d <= 7; ++d)
        event->DnNedel[static_cast<size_t>(d)] = true;
    lists_.Events.push_back(std::move(event));
    engine_->ReminderTimer()->SetEnabled(true);
    ASSERT_TRUE(
        WaitUntil([&] { return Popup() && Popup()->HandleAllocated() && IsWindowVisible(Popup()->Handle()); }, 5000))
        << "the reminder's popup";
    engine_->ReminderTimer()->SetEnabled(false);
    Settle();
    const TPopupSize least = PopupSizeFor(screenW, screenH, true);
    RECT r = ExpectInside("reminder");
    const int reminderHeight = r.bottom - r.top;
    EXPECT_GE(reminderHeight, least.Height);

    AListPism letter;
    letter.DT = now;
    letter.Login = L"ivan.petrov";
    letter.Domain = L"example.org";
    letter.Name = L"Отдел по работе с клиентами ООО «Северная логистическая компания» & партнёры";
    letter.Subject =
        L"Re: Fwd: Счёт № 2026-0457 за декабрь, акт сверки взаиморасчётов и график поставок на первый "
        L"квартал (срочно, ответьте до пятницы)";
    std::wstring body;
    while (body.size() < kLetterBodyLength)
        body += L"Добрый день! Направляем документы по поставке и просим подтвердить получение. ";
    TLetterBody built;
    built.Add(body, false);
    letter.Body = built.Body();
    ASSERT_EQ(letter.Body.size(), kLetterBodyLength);

    // Added while the reminder is shown, in the corner: the popup grows upwards.
    AddLetters({LetterPopupText(letter, 1, TFormatSettings::FromUserLocale())});
    Settle();
    r = ExpectInside("letter");
    EXPECT_GT(r.bottom - r.top, reminderHeight) << "the letter makes the popup taller";
    EXPECT_LE(r.bottom - r.top, least.MaxHeight);
    Shot(Popup()->Handle(), L"popup-letter-" + screen);
    // Back to the reminder with the previous button: the same place.
    ClickButton(Popup()->PrevRect());
    ASSERT_TRUE(WaitUntil([&] { return Alert()->ActiveMessage() == 1; }, 5000)) << "paged back; " << CursorReport();
    const RECT paged = ExpectInside("paged");
    EXPECT_EQ(paged.top, r.top);
    Shot(Popup()->Handle(), L"popup-letter-" + screen + L"-reminder");

    // The letter deleted with the delete button: the popup shrinks back to the reminder's height, on the bottom.
    ClickButton(Popup()->NextRect());
    ASSERT_TRUE(WaitUntil([&] { return Alert()->ActiveMessage() == 2; }, 5000)) << "paged forward; " << CursorReport();
    ClickButton(Popup()->DeleteRect());
    ASSERT_TRUE(WaitUntil([&] { return Alert()->AlertMessages()->Count() == 1; }, 5000))
        << "deleted; " << CursorReport();
    Settle();
    r = ExpectInside("deleted");
    EXPECT_EQ(r.bottom - r.top, reminderHeight);

    // Dragged by the grip to 10 pixels above where it stood, then the letter comes again: the popup grows and still
    // ends inside the work area (it used to keep its top and grow past the bottom edge).
    DragBy({50, 3}, -10);
    ASSERT_EQ(Alert()->WindowPosition, wpPreset) << "dragged";
    RECT dragged{};
    GetWindowRect(Popup()->Handle(), &dragged);
    EXPECT_LT(dragged.top, r.top);
    EXPECT_GE(dragged.top, r.top - 12);
    AddLetters({LetterPopupText(letter, 1, TFormatSettings::FromUserLocale())});
    Settle();
    r = ExpectInside("letter at the dragged place");
    EXPECT_GT(r.bottom - r.top, reminderHeight);
    Shot(Popup()->Handle(), L"popup-letter-" + screen + L"-dragged");
}

INSTANTIATE_TEST_SUITE_P(Languages, PopupScreenTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Russian" : info.param == 1 ? "Belarusian" : "Ukrainian");
});

}  // namespace
