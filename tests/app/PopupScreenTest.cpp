// TrelmMail.exe's reminder warnings on the screen it runs on (popup-screens.sh runs this program on screens of
// 1024 x 768 and 1920 x 1080 of their own): three warnings fire at the first tick, in each built-in language, and
// the popup and the fired-reminders list are read back from the screen. The popup's size comes from the screen as
// the program sees it; each name must be drawn whole above the pager, and the fired list must show each warning's
// heading whole or give it in a hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NotifierDriver.h"
#include "app/LangTable.h"
#include "app/Reminders.h"
#include "app/ResultProcessing.h"
#include "app/SettingsFile.h"
#include "classlib/Graphics.h"
#include "classlib/SysUtils.h"
#include "identity/MachineId.h"

using namespace trelm_test;

namespace {

constexpr DWORD kStart = 20000;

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

INSTANTIATE_TEST_SUITE_P(Languages, PopupScreenTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Russian" : info.param == 1 ? "Belarusian" : "Ukrainian");
});

}  // namespace
