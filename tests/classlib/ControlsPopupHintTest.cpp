// Popup menus shown as system menus, the hint machinery, the open dialog and image lists drawn into a foreign DC,
// all on real windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/Dialogs.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/Hints.h"
#include "classlib/ImgList.h"
#include "classlib/Menus.h"
#include "classlib/StdCtrls.h"
#include "testsupport/TestFiles.h"
#include "tests/classlib/WindowTestUtil.h"

namespace {

// Each item is owned by `owner`, so the form frees it, and is appended to `parent`. When `log` is
// given, OnClick appends the caption exactly as passed, `&` marker included, which is why the
// tests expect "&Проверить почту". `log` is captured by pointer, so it must outlive any click.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::wstring& caption, std::vector<std::wstring>* log) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    if (log)
        item->OnClick = [log, caption](TObject*) { log->push_back(caption); };
    parent->Add(item);
    return item;
}

// Each key goes to the window's queue as a down and an up message. For the up message, lParam
// 0xC0000001 is a repeat count of 1 with the previous-state and transition bits set, as a real key
// release carries. Being posted, the keys wait until whatever loop runs next pumps them.
void PostKeys(HWND wnd, std::initializer_list<WORD> keys) {
    for (WORD k : keys) {
        PostMessageW(wnd, WM_KEYDOWN, k, 1);
        PostMessageW(wnd, WM_KEYUP, k, 0xC0000001);
    }
}

// The keys are posted before Popup because the checks right after it expect the menu to have been
// shown, navigated and closed within that call.
TEST(ControlsPopup, PopupWithQueuedEnterRunsTheItem) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    PlaceForm(form.get(), 100, 100, 200, 100);
    form->Show();
    auto* popup = new TPopupMenu(form.get());
    std::vector<std::wstring> log;
    AddItem(form.get(), popup->Items(), L"&Проверить почту", &log);
    AddItem(form.get(), popup->Items(), L"-", nullptr);
    TMenuItem* disabled = AddItem(form.get(), popup->Items(), L"Отключено", &log);
    disabled->SetEnabled(false);
    TMenuItem* hidden = AddItem(form.get(), popup->Items(), L"Скрыто", &log);
    hidden->SetVisible(false);
    AddItem(form.get(), popup->Items(), L"Выход", &log);
    int popups = 0;
    popup->OnPopup = [&](TObject*) { ++popups; };

    // With nothing highlighted, Down lands on the first item and Enter runs it.
    PostKeys(form->Handle(), {VK_DOWN, VK_RETURN});
    popup->Popup(150, 150);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"&Проверить почту"}));
    EXPECT_EQ(popup->PopupPoint(), Point(150, 150));
    // Down skips the separator and the disabled item is passed over or refused; the hidden one is not there.
    log.clear();
    // Up from no highlight wraps to the last visible item, "Выход".
    PostKeys(form->Handle(), {VK_UP, VK_RETURN});
    popup->Popup(150, 150);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Выход"}));
    // Esc closes it without running anything.
    log.clear();
    PostKeys(form->Handle(), {VK_DOWN, VK_ESCAPE, VK_ESCAPE});
    popup->Popup(150, 150);
    EXPECT_TRUE(log.empty());
    // OnPopup fires once per Popup call, including the one closed with Esc, so three calls give 3.
    EXPECT_EQ(popups, 3);
}

// Down highlights "Звук", Right opens its submenu on its first item, Down moves to "Выключить" and
// Enter runs it. "Звук" has no log, so only the submenu item can appear.
TEST(ControlsPopup, SubmenuItemsRunThroughTheirCommand) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    PlaceForm(form.get(), 100, 100, 200, 100);
    form->Show();
    auto* popup = new TPopupMenu(form.get());
    std::vector<std::wstring> log;
    TMenuItem* sub = AddItem(form.get(), popup->Items(), L"Звук", nullptr);
    AddItem(form.get(), sub, L"Включить", &log);
    AddItem(form.get(), sub, L"Выключить", &log);
    PostKeys(form->Handle(), {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    popup->Popup(120, 120);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Выключить"}));
}

TEST(ControlsPopup, ContextMenuKeyShowsTheControlsPopup) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    PlaceForm(form.get(), 100, 100, 200, 100);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    form->Show();
    auto* popup = new TPopupMenu(form.get());
    std::vector<std::wstring> log;
    AddItem(form.get(), popup->Items(), L"Вставить", &log);
    // A panel has no context menu of its own: the library shows ours.
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetTop(40);
    panel->SetPopupMenu(popup);
    PostKeys(form->Handle(), {VK_DOWN, VK_RETURN});
    // An lParam of -1 marks a context menu raised from the keyboard rather than at a mouse
    // position. The library answers by showing the panel's PopupMenu and recording the panel as
    // PopupComponent.
    SendMessageW(panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->Handle()), static_cast<LPARAM>(-1));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Вставить"}));
    EXPECT_EQ(popup->PopupComponent(), panel);
}

// A hint window of the program's own class, as the skinned hint brings.
class MarkedHint : public THintWindow {
  public:
    using THintWindow::THintWindow;
    // Counts each call before delegating, so the test can tell both that the library built this
    // class and that it activated it exactly once.
    void ActivateHint(TRect Rect, const std::wstring& AHint) override {
        ++shows;
        THintWindow::ActivateHint(Rect, AHint);
    }
    int shows = 0;
};

// One button carries a short|long hint and the other has ShowHint off. Application is shared by
// every test, so TearDown puts back the hint window class, OnShowHint and both pauses.
struct HintFixture : ::testing::Test {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    TButton* button = nullptr;
    TButton* silent = nullptr;
    void SetUp() override {
        PlaceForm(form.get(), 200, 200, 300, 120);
        form->SetShowHint(true);
        button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 10, 120, 30);
        button->SetHint(L"Проверить почту|Проверяет все ящики сейчас");
        silent = new TButton(form.get());
        silent->SetParent(form.get());
        silent->SetBounds(150, 10, 120, 30);
        silent->SetHint(L"Не видно");
        silent->SetShowHint(false);
        form->Show();
        // The form sits at 200,200, so screen point 5,5 is off it. Each test then starts with no
        // control under the mouse, and the first move onto a button is what starts the hint timer.
        SetCursorPos(5, 5);
        Pump(50);
        Application->HintPause = 300;
        Application->HintHidePause = 700;
    }
    void TearDown() override {
        Application->CancelHint();
        Application->HintWindowClass = nullptr;
        Application->OnShowHint = nullptr;
        Application->HintPause = 500;
        Application->HintHidePause = 2500;
    }
    // All three must hold: the window exists, the library marks it active, and the system shows
    // it.
    static bool HintShowing() {
        THintWindow* w = Application->HintWindow();
        return w && w->Active() && IsWindowVisible(w->Handle());
    }
};

TEST_F(HintFixture, HintAppearsAfterHintPauseAndHidesAfterHidePause) {
    TControl* hintControl = nullptr;
    // OnShowHint receives only the short part, the text before the `|`.
    Application->OnShowHint = [&](std::wstring& text, bool&, THintInfo& info) {
        hintControl = info.HintControl;
        EXPECT_EQ(text, L"Проверить почту");
    };
    const TPoint p = button->ClientToScreen({20, 10});
    // The hint goes where the window system has the cursor when it shows, which under Wine is the X server's pointer
    // once 100 ms have passed since the last move: first the cursor where the system reports it, beside the buttons.
    const TPoint beside = form->ClientToScreen({150, 80});
    ASSERT_TRUE(PlaceCursor(beside.X, beside.Y));
    // Timing starts just before the move onto the button. The check against 280 then tests
    // HintPause 300 with 20 ms left for the tick counter's coarse steps.
    const DWORD start = GetTickCount();
    SetCursorPos(p.X, p.Y);
    ASSERT_TRUE(PumpUntil(HintShowing, 5000));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 280u);
    EXPECT_EQ(hintControl, button);
    THintWindow* w = Application->HintWindow();
    wchar_t text[64] = {};
    GetWindowTextW(w->Handle(), text, 64);
    EXPECT_STREQ(text, L"Проверить почту");
    EXPECT_TRUE(GetWindowLongW(w->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The hint window lies below the cursor and does not take the focus.
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor position is streamed only to explain a failure.
    EXPECT_GE(w->Top(), p.Y) << "the system has the cursor at " << cursor.x << "," << cursor.y;
    EXPECT_NE(GetForegroundWindow(), w->Handle());
    // With HintHidePause at 700, the hint should vanish well inside the 3000 ms bound.
    EXPECT_TRUE(PumpUntil([] { return !HintShowing(); }, 3000));
    // With no `|`, the long hint is the whole string.
    EXPECT_EQ(GetShortHint(L"a|b"), L"a");
    EXPECT_EQ(GetLongHint(L"a|b"), L"b");
    EXPECT_EQ(GetLongHint(L"ab"), L"ab");
}

TEST_F(HintFixture, NoHintWithoutShowHintAndOnShowHintMayRefuse) {
    // A short pause: the wait that shows no hint came runs for several of them.
    Application->HintPause = 30;
    int asked = 0;
    Application->OnShowHint = [&](std::wstring&, bool& canShow, THintInfo&) {
        ++asked;
        canShow = false;
    };
    const TPoint p = silent->ClientToScreen({20, 10});
    SetCursorPos(p.X, p.Y);
    // Waiting until the library reports `silent` as the mouse control ensures that `asked` staying
    // 0 means OnShowHint was never consulted, rather than that the mouse had not arrived yet.
    ASSERT_TRUE(PumpUntil([&] { return Application->MouseControl() == silent; }));
    Pump(150);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(HintShowing());
    // OnShowHint refuses the hint it is asked for.
    const TPoint q = button->ClientToScreen({20, 10});
    SetCursorPos(q.X, q.Y);
    // A positive count proves the hint was requested for the button, so its absence afterwards is
    // the refusal's doing.
    ASSERT_TRUE(PumpUntil([&] { return asked > 0; }));
    EXPECT_FALSE(HintShowing());
}

TEST_F(HintFixture, HintWindowClassReplacesTheWindow) {
    MarkedHint* made = nullptr;
    // The factory is handed the owner and must return the window. `made` keeps it so the test can
    // compare it with Application->HintWindow().
    Application->HintWindowClass = [&](TComponent* owner) {
        made = new MarkedHint(owner);
        return made;
    };
    const TPoint p = button->ClientToScreen({20, 10});
    SetCursorPos(p.X, p.Y);
    ASSERT_TRUE(PumpUntil(HintShowing, 3000));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Application->HintWindow(), made);
    EXPECT_EQ(made->shows, 1);
    // A click ends the hint.
    SendMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(button->Handle(), WM_LBUTTONUP, 0, 0);
    PostMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageW(button->Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(PumpUntil([] { return !HintShowing(); }, 3000));
}

// The text of a reminder's name far longer than the screen is wide.
std::wstring LongCyrillicHint() {
    // Twelve copies are joined with no line break, so only wrapping can make the text fit.
    std::wstring s;
    for (int i = 0; i < 12; ++i)
        s += L"СОВЕЩАНИЕ В МИНИСТЕРСТВЕ ОБРАЗОВАНИЯ - Подготовить доклад ";
    return s;
}

TEST_F(HintFixture, AHintIsShownInsideTheWorkAreaAtEveryEdge) {
    THintWindow* w = new THintWindow(form.get());
    const TRect area = HintWorkArea({0, 0});
    const std::wstring text = LongCyrillicHint();
    // A maximum width of 100000 keeps each text on one line. `line` gives a single line's height,
    // and `wide` gives the long text's unbroken width, which must exceed the work area for the
    // wrapping cases to mean anything.
    const TRect line = w->CalcHintRect(100000, L"Короткий", nullptr);
    const TRect wide = w->CalcHintRect(100000, text, nullptr);
    ASSERT_GT(wide.Width(), area.Width());
    struct TEdgeCase {
        const char* what;
        TRect hint;
        bool wraps;
    };
    // Take "past the right edge": the hint starts 40 px before area.Right and is 400 wide, so it
    // must move left by at least 360 for r.right to stay inside while keeping its width.
    const TEdgeCase cases[] = {
        {"off the left edge", Bounds(area.Left - 150, 300, 400, line.Height()), false},
        {"past the right edge", Bounds(area.Right - 40, 300, 400, line.Height()), false},
        {"past the bottom edge", Bounds(300, area.Bottom - 5, 400, line.Height()), false},
        {"wider than the screen, near the left edge", Bounds(area.Left + 20, 300, wide.Width(), wide.Height()), true},
        {"wider than the screen, near the bottom right", Bounds(area.Right - 30, area.Bottom - 10, wide.Width(),
                                                                 wide.Height()), true},
    };
    for (const TEdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        w->ActivateHint(c.hint, c.wraps ? text : std::wstring(L"Короткий"));
        Pump(20);
        RECT r{};
        ASSERT_TRUE(GetWindowRect(w->Handle(), &r));
        EXPECT_TRUE(IsWindowVisible(w->Handle()));
        EXPECT_GE(r.left, area.Left);
        EXPECT_GE(r.top, area.Top);
        EXPECT_LE(r.right, area.Right);
        EXPECT_LE(r.bottom, area.Bottom);
        // The long text is broken into lines at the work area's width, not cut; a short one keeps its size.
        if (c.wraps)
            EXPECT_GE(r.bottom - r.top, 3 * (line.Height() - 6));
        else
            EXPECT_EQ(r.right - r.left, c.hint.Width());
        w->ReleaseHandle();
    }
}

TEST(ControlsDialogs, OpenDialogReturnsTheChosenFile) {
    // The file is created empty only so that it exists, since ofFileMustExist would refuse a name
    // with no file behind it.
    trelm_test::TTempDir dir;
    const std::wstring path = dir.File(L"письмо.eml");
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    TOpenDialog dialog(nullptr);
    dialog.Title = L"Выбор звука";
    dialog.Filter = L"Письма (*.eml)|*.eml|Все файлы|*.*";
    dialog.InitialDir = dir.Path();
    dialog.Options.Include(ofFileMustExist);
    // Once the dialog is up, type the name and press OK as a user would.
    bool found = false;
    // The timer fires inside Execute's modal loop and looks for the dialog by its Title every 100
    // ms. It disables itself on the first find so the name is typed only once.
    TTimer driver(nullptr);
    driver.SetInterval(100);
    driver.OnTimer = [&](TObject*) {
        HWND dlg = FindWindowW(nullptr, L"Выбор звука");
        if (!dlg)
            return;
        found = true;
        driver.SetEnabled(false);
        // The file name box of the explorer-style dialog.
        HWND name = GetDlgItem(dlg, 0x47C);  // cmb13
        // The second id is tried only when the first control is absent.
        if (!name)
            name = GetDlgItem(dlg, 0x480);  // edt1
        SetWindowTextW(name, L"письмо.eml");
        // Posting IDOK lets the dialog run its own checks as a pressed OK button would, then close
        // so Execute returns.
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(found);
    // FileName is the full path, built from InitialDir and the typed name. FilterIndex is 1-based,
    // so 1 is the "Письма" pair.
    EXPECT_EQ(dialog.FileName, path);
    EXPECT_EQ(dialog.Files()->Count(), 1);
    EXPECT_EQ(dialog.FilterIndex, 1);
}

TEST(ControlsDialogs, ImageListDrawsIntoAForeignDC) {
    TImageList images(nullptr, 8, 8);
    TBitmap bmp;
    bmp.SetSize(8, 8);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect({0, 0, 8, 8});
    // The first image added gets index 0. No mask is passed.
    ASSERT_EQ(images.Add(&bmp, nullptr), 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(dc, target);
    // Blue everywhere first, so a pixel outside the image still reads blue. Drawn at 4,4, the 8×8
    // image covers 4..11, so 5,5 must be red and 2,2 blue.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, blue);
    // A known font is selected so the check after Draw can show that the caller's selection was
    // left in place.
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    HGDIOBJ oldFont = SelectObject(dc, font);
    images.Draw(dc, 4, 4, 0);
    EXPECT_EQ(GetPixel(dc, 5, 5), static_cast<COLORREF>(RGB(255, 0, 0)));
    EXPECT_EQ(GetPixel(dc, 2, 2), static_cast<COLORREF>(RGB(0, 0, 255)));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);  // the caller's selections stay
    // The original objects are selected back before the brush, bitmap and DC are deleted, as GDI
    // requires for objects still selected into a DC.
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteObject(blue);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    TIcon icon;
    // GetIcon works from the list itself, after the foreign DC is gone.
    images.GetIcon(0, &icon);
    EXPECT_FALSE(icon.Empty());
}

}  // namespace
