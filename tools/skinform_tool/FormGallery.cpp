// skinform_tool gallery quickbuttons OUT.png: a skinned host form with quick buttons (plain, drop-down, a sticky
// pair, a right-hand button with a caption) in the built-in look and in skins 23, 81, 43 and 31 (31 draws them into
// the top image of its full layered border), each in a few states, read back from the screen.
// skinform_tool quickhost INDEX: the same host form shown until closed, for driving from a shell; it prints the
// window handle and every button's rectangle (window coordinates) and each click.
#include "FormGallery.h"
#include "Gallery.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/SkinLists.h"
#include "classlib/Forms.h"
#include "classlib/ImgList.h"
#include "classlib/Menus.h"
#include "classlib/WicCodec.h"
#include "skin/core/CompressedSkin.h"
#include "skin/core/SkinData.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/QuickButtons.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/imagesmenu/ImagesMenu.h"
#include "skin/menubar/MainMenuBar.h"
#include "skin/menus/SkinMenu.h"
#include "classlib/ScreenGrab.h"
#include "skin/pixels/RectRoutines.h"

namespace {

// Builds skinned host forms (one with quick buttons, one with a main menu bar over nested menus,
// one with an images menu) and shows each on screen in the built-in look and in several skins.
// Each form is driven into a few states, and the screen rectangle is grabbed after each one;
// WriteShotPage then writes one page per family. Every page run keeps one order: make the host,
// show it, bring it forward, pump messages, then for each state change the controls, repaint, pump
// again and grab. All hosts share one skin list made on first use. The host commands instead keep
// one form up under Application->Run until it closes or a timer ends it, printing its window
// handle, its parts' geometry and each click.
TShot Grab(const RECT& r) {
    TShot s;
    s.W = r.right - r.left;
    s.H = r.bottom - r.top;
    s.Px = GrabScreen(r);
    return s;
}

// Four 16 x 16 envelopes in different colours.
void FillImages(TCustomImageList* list) {
    // Pictures are added in this colour order, so a quick button's image index picks its colour;
    // MakeImagesMenuHost calls this twice to get eight pictures.
    for (COLORREF c : {RGB(40, 110, 200), RGB(90, 90, 90), RGB(30, 160, 60), RGB(200, 60, 40)})
        AddEnvelopePicture(list, c, true);
}

// Pointers into one host form; every part is created with Form as owner, and deleting Form is the
// only cleanup the callers do for a host.
struct TQuickHost {
    TForm* Form = nullptr;
    TbsSkinForm* Skin = nullptr;
    TbsSkinData* Data = nullptr;
    TImageList* Images = nullptr;
    TbsSkinPopupMenu* Menu = nullptr;
};

// Made on the first call, owned by Application and loaded once with LoadNotifierSkinList; every
// host with a skin index of 0 or more binds its data to this same list.
TbsCompressedSkinList* SkinList() {
    static TbsCompressedSkinList* list = nullptr;
    if (!list) {
        list = new TbsCompressedSkinList(Application);
        LoadNotifierSkinList(*list);
    }
    return list;
}

// The host form: caption buttons, quick buttons of every kind, skin Index (-1: the built-in look).
TQuickHost MakeQuickHost(int Index, int X, int Y) {
    TQuickHost h;
    h.Form = new TForm(nullptr);
    h.Form->SetFormStyle(fsStayOnTop);
    h.Form->SetBorderStyle(bsSizeable);
    h.Form->SetBounds(X, Y, 440, 150);
    h.Form->SetCaption(L"Почта — быстрые кнопки");
    h.Skin = new TbsSkinForm(h.Form);
    h.Data = new TbsSkinData(h.Form);
    h.Images = new TImageList(h.Form, 16, 16);
    FillImages(h.Images);
    h.Menu = new TbsSkinPopupMenu(h.Form);
    for (const wchar_t* t : {L"Проверить почту", L"Открыть ящик", L"Настройки"}) {
        auto* item = new TMenuItem(h.Menu);
        item->SetCaption(t);
        h.Menu->Items()->Add(item);
    }
    h.Skin->SetQuickImageList(h.Images);
    h.Skin->QuickButtonsShowHint = true;
    TbsQuickButtonItems* q = h.Skin->QuickButtons();
    // Adds one quick button and wires its click to print its index. n is read right after Add, so
    // the first button prints click 0 and the fifth click 4, the same indices QuickHost prints
    // with their rectangles.
    auto add = [&](int Image, const wchar_t* Hint, const wchar_t* Caption, TbsQuickButtonPos Pos, int Group) {
        TbsQuickButtonItem* b = q->Add();
        b->SetImageIndex(Image);
        b->Hint = Hint;
        b->SetCaption(Caption);
        b->SetPosition(Pos);
        b->SetGroupIndex(Group);
        const int n = q->Count() - 1;
        b->OnClick = [n](TObject*) {
            std::printf("click %d\n", n);
            std::fflush(stdout);
        };
        return b;
    };
    // Buttons 0 to 3 sit on the left: 0 is plain, 1 opens h.Menu, and 2 and 3 share group 1 as the
    // sticky pair, with 2 allowing all up. Button 4 on the right shows a caption and has no hint.
    add(0, L" Сохранить ", L"", bsqbpLeft, 0);
    add(1, L"Меню", L"", bsqbpLeft, 0)->SetPopupMenu(h.Menu);
    add(2, L"Вид 1", L"", bsqbpLeft, 1)->SetAllowAllUp(true);
    add(3, L"Вид 2", L"", bsqbpLeft, 1);
    add(1, L"", L"Печать", bsqbpRight, 0);
    // Index -1 leaves the data without a skin list, which is the built-in look. The data reaches
    // the form only after every button exists.
    if (Index >= 0) {
        h.Data->SetSkinIndex(Index);
        h.Data->SetSkinList(SkinList());
    }
    h.Skin->SetSkinData(h.Data);
    return h;
}

// The form with its layered border when one shows.
RECT OuterRect(const TQuickHost& h) {
    // Starts from the form's own window rectangle and widens it by each of the four border windows
    // that has a handle and is visible. Without a full border, the window rectangle is returned
    // unchanged.
    RECT r{};
    GetWindowRect(h.Form->Handle(), &r);
    if (TbsFormLayerBorder* b = h.Skin->BorderLayer(); b && h.Skin->FullBorderShown()) {
        for (auto t : {bsflTop, bsflLeft, bsflRight, bsflBottom})
            if (TbsFormLayerWindow* w = b->Window(t); w && w->HandleAllocated() && IsWindowVisible(w->Handle())) {
                RECT wr{};
                GetWindowRect(w->Handle(), &wr);
                UnionRect(&r, &r, &wr);
            }
    }
    return r;
}

int QuickButtonsPage(const std::wstring& file) {
    // -1 is the built-in look; the other values are indices into SkinList().
    const int skins[] = {-1, 23, 81, 43, 31};
    std::vector<std::wstring> titles;
    const std::vector<std::wstring> states = {L"обычные", L"наведена первая", L"нажата, залипшая внизу",
                                              L"без списка картинок"};
    // rows[s] gets one shot per skin, so each page row is a state and each column a look.
    std::vector<std::vector<TShot>> rows(states.size());
    int failed = 0;
    for (int skin : skins) {
        TQuickHost h = MakeQuickHost(skin, 60, 60);
        titles.push_back(skin < 0 ? L"встроенный вид" : std::to_wstring(skin) + L" " + h.Data->SkinName);
        h.Form->Show();
        // Brought to the front and pumped for 250 ms so the grabs read a painted form.
        SetForegroundWindow(h.Form->Handle());
        PumpFor(250);
        TbsQuickButtonItems* q = h.Skin->QuickButtons();
        // The states build on one another in one loop. State 1 marks button 0 active. State 2
        // clears that, forces button 1 down and active, and puts button 3 down. State 3 removes
        // the image list while those flags stay set.
        for (size_t s = 0; s < states.size(); ++s) {
            if (s == 1)
                q->Items(0)->Active = true;
            if (s == 2) {
                q->Items(0)->Active = false;
                q->Items(1)->FDown = true;
                q->Items(1)->Active = true;
                q->Items(3)->SetDown(true);
            }
            if (s == 3)
                h.Skin->SetQuickImageList(nullptr);
            // UpDateFormNC repaints the frame so that the field changes above show. PumpFor lets
            // that paint reach the screen before the grab.
            h.Skin->UpDateFormNC();
            PumpFor(120);
            rows[s].push_back(Grab(OuterRect(h)));
        }
        // The buttons were laid out in a look with a caption object (the built-in look has none).
        if (skin >= 0 && IsNullRect(q->Items(0)->ItemRect)) {
            std::printf("skin %d: quick buttons not laid out\n", skin);
            ++failed;
        }
        // Deleting the form is the whole cleanup for this host. The short pump lets its window
        // leave the screen before the next look appears at the same spot.
        delete h.Form;
        PumpFor(50);
    }
    const int rc = WriteShotPage(rows, titles, file, states);
    std::printf("quick buttons in %zu looks, %d failed\n", titles.size(), failed);
    // A write error from WriteShotPage takes precedence; otherwise the result is 1 when any look
    // failed its layout check, else 0.
    return rc ? rc : (failed ? 1 : 0);
}

struct TMenuBarHost {
    TForm* Form = nullptr;
    TbsSkinForm* Skin = nullptr;
    TbsSkinData* Data = nullptr;
    TMainMenu* Menu = nullptr;
    TbsSkinMainMenuBar* Bar = nullptr;
};

// A host form with a main menu bar over nested menus with image-list pictures (an entry hidden behind the marker
// when narrow).
TMenuBarHost MakeMenuBarHost(int Index, int X, int Y, int W) {
    TMenuBarHost h;
    h.Form = new TForm(nullptr);
    h.Form->SetFormStyle(fsStayOnTop);
    h.Form->SetBorderStyle(bsSizeable);
    h.Form->SetBounds(X, Y, W, 170);
    h.Form->SetCaption(L"Почта — меню");
    h.Skin = new TbsSkinForm(h.Form);
    h.Data = new TbsSkinData(h.Form);
    h.Menu = new TMainMenu(h.Form);
    // Every item, at any depth, is owned by h.Menu and prints its MenuIndex on click. That is its
    // position among its own siblings, so items on different levels can print the same number.
    auto add = [&](TMenuItem* Parent, const wchar_t* Caption) {
        auto* item = new TMenuItem(h.Menu);
        item->SetCaption(Caption);
        Parent->Add(item);
        item->OnClick = [item](TObject*) {
            std::printf("click %d\n", item->MenuIndex());
            std::fflush(stdout);
        };
        return item;
    };
    // The menu's pictures: the bar's entries and the drop-down items show them.
    auto* images = new TImageList(h.Form, 16, 16);
    FillImages(images);
    h.Menu->SetImages(images);
    TMenuItem* file = add(h.Menu->Items(), L"&Файл");
    file->SetImageIndex(0);
    add(file, L"&Проверить почту")->SetImageIndex(2);
    TMenuItem* recent = add(file, L"Последние ящики");
    add(recent, L"imap.почта.рф");
    add(recent, L"imap.mail.ru");
    add(file, L"-");
    add(file, L"В&ыход");
    TMenuItem* edit = add(h.Menu->Items(), L"&Правка");
    add(edit, L"Копировать");
    add(edit, L"Вставить");
    TMenuItem* view = add(h.Menu->Items(), L"&Вид");
    add(view, L"Панель");
    TMenuItem* tools = add(h.Menu->Items(), L"&Сервис");
    tools->SetImageIndex(1);
    add(tools, L"Настройки");
    TMenuItem* help = add(h.Menu->Items(), L"Спр&авка");
    add(help, L"О программе");
    // The bar is parented and given its skin form before any skin data arrives. The main menu is
    // attached last, after the bar has its data.
    h.Bar = new TbsSkinMainMenuBar(h.Form);
    h.Bar->SetParent(h.Form);
    h.Bar->SetSkinForm(h.Skin);
    if (Index >= 0) {
        h.Data->SetSkinIndex(Index);
        h.Data->SetSkinList(SkinList());
    }
    h.Skin->SetSkinData(h.Data);
    h.Bar->SetSkinData(h.Data);
    h.Bar->SetMainMenu(h.Menu);
    return h;
}

// Widens R by every popup level of the form's skin menu that has a visible window, so the grab
// includes nested levels that hang outside the form.
RECT WithMenus(TbsSkinForm* Skin, RECT R) {
    for (int i = 0; i < Skin->SkinMenu()->LevelCount(); ++i) {
        TbsSkinPopupWindow* l = Skin->SkinMenu()->Level(i);
        if (l->HandleAllocated() && IsWindowVisible(l->Handle())) {
            RECT lr{};
            GetWindowRect(l->Handle(), &lr);
            UnionRect(&R, &R, &lr);
        }
    }
    return R;
}

int MenuBarPage(const std::wstring& file) {
    const int skins[] = {-1, 23, 81, 43};
    std::vector<std::wstring> titles;
    const std::vector<std::wstring> states = {L"обычная", L"меню открыто", L"узкая, маркер", L"панель инструментов"};
    std::vector<std::vector<TShot>> rows(states.size());
    int failed = 0;
    for (int skin : skins) {
        // Starts 420 wide; state 2 narrows it to 230 and state 3 widens it back.
        TMenuBarHost h = MakeMenuBarHost(skin, 60, 60, 420);
        titles.push_back(skin < 0 ? L"встроенный вид" : std::to_wstring(skin) + L" " + h.Data->SkinName);
        h.Form->Show();
        SetForegroundWindow(h.Form->Handle());
        PumpFor(250);
        RECT r{};
        GetWindowRect(h.Form->Handle(), &r);
        rows[0].push_back(Grab(r));
        // The first entry pressed, then its nested level opened by the keys.
        std::vector<TbsSkinMainMenuBarItem*> e = h.Bar->Entries();
        // A direct MouseDown on the first of the five top-level entries, with no real click.
        e[0]->MouseDown(0, 0, mbLeft);
        PumpFor(200);
        if (TbsSkinPopupWindow* l = h.Skin->SkinMenu()->LastLevel()) {
            l->PopupKeyDown(VK_DOWN);
            PumpFor(60);
            l->PopupKeyDown(VK_RIGHT);
        }
        PumpFor(250);
        if (!h.Skin->SkinMenu()->Visible()) {
            std::printf("skin %d: the drop-down did not open\n", skin);
            ++failed;
        }
        rows[1].push_back(Grab(WithMenus(h.Skin, r)));
        // The popup is closed and the bar taken out of menu mode before resizing, so the narrow
        // grab shows no open menu.
        h.Skin->SkinMenu()->Hide();
        h.Bar->MenuExit();
        PumpFor(100);
        h.Form->SetBounds(60, 60, 230, 170);
        PumpFor(150);
        GetWindowRect(h.Form->Handle(), &r);
        rows[2].push_back(Grab(r));
        // A false Scroll at 230 wide counts as a failure for this look.
        if (!h.Bar->Scroll) {
            std::printf("skin %d: nothing hidden in a narrow bar\n", skin);
            ++failed;
        }
        // Tool-bar mode without the skin's size: tool buttons on the tool panel, the second entry lit.
        h.Form->SetBounds(60, 60, 420, 170);
        h.Bar->UseSkinSize = false;
        h.Bar->SetToolBarMode(true);
        // Only the height changes, to 26, since UseSkinSize was turned off above.
        h.Bar->SetBounds(0, 0, h.Bar->Width(), 26);
        h.Bar->Entries()[1]->MouseEnter();
        PumpFor(250);
        GetWindowRect(h.Form->Handle(), &r);
        rows[3].push_back(Grab(r));
        delete h.Form;
        PumpFor(50);
    }
    const int rc = WriteShotPage(rows, titles, file, states);
    std::printf("menu bar in %zu looks, %d failed\n", titles.size(), failed);
    return rc ? rc : (failed ? 1 : 0);
}

struct TImagesMenuHost {
    TForm* Form = nullptr;
    TbsSkinForm* Skin = nullptr;
    TbsSkinData* Data = nullptr;
    TImageList* Images = nullptr;
    TbsSkinImagesMenu* Menu = nullptr;
};

// A host form with an images menu: a header, eight images in four columns, a button row.
TImagesMenuHost MakeImagesMenuHost(int Index, int X, int Y) {
    TImagesMenuHost h;
    h.Form = new TForm(nullptr);
    h.Form->SetFormStyle(fsStayOnTop);
    h.Form->SetBorderStyle(bsSizeable);
    h.Form->SetBounds(X, Y, 300, 190);
    h.Form->SetCaption(L"Почта — значки");
    h.Skin = new TbsSkinForm(h.Form);
    h.Data = new TbsSkinData(h.Form);
    h.Images = new TImageList(h.Form, 16, 16);
    FillImages(h.Images);
    // Called twice, so the list holds eight pictures, one per image item below.
    FillImages(h.Images);
    h.Menu = new TbsSkinImagesMenu(h.Form);
    h.Menu->SetImages(h.Images);
    h.Menu->SetColumnsCount(4);
    // The header is added first, then eight items with image indices 0 to 7, then the button item
    // last.
    TbsImagesMenuItem* head = h.Menu->ImagesItems()->Add();
    head->Header = true;
    head->Caption = L"Значок ящика";
    for (int i = 0; i < 8; ++i) {
        TbsImagesMenuItem* it = h.Menu->ImagesItems()->Add();
        it->ImageIndex = i;
        it->Hint = L"Значок " + std::to_wstring(i + 1);
    }
    TbsImagesMenuItem* none = h.Menu->ImagesItems()->Add();
    none->Button = true;
    none->Caption = L"Без значка";
    // The handler captures the menu pointer by value, not h, so it does not depend on the returned
    // struct.
    h.Menu->OnChange = [m = h.Menu](TObject*) {
        std::printf("change %d\n", m->ItemIndex);
        std::fflush(stdout);
    };
    if (Index >= 0) {
        h.Data->SetSkinIndex(Index);
        h.Data->SetSkinList(SkinList());
    }
    h.Skin->SetSkinData(h.Data);
    h.Menu->SetSkinData(h.Data);
    // Set after the skin data, as the selection shown in the page's first state.
    h.Menu->ItemIndex = 3;
    return h;
}

// The open popup dropped from the form's client top-left area.
void OpenImagesMenu(TImagesMenuHost& h) {
    // The client point (20, 10) is turned into screen coordinates, and the popup drops from an 80
    // x 20 rectangle there.
    POINT p{20, 10};
    ClientToScreen(h.Form->Handle(), &p);
    h.Menu->PopupFromRect(TRect{p.x, p.y, p.x + 80, p.y + 20});
}

int ImagesMenuPage(const std::wstring& file) {
    const int skins[] = {-1, 23, 81, 43};
    std::vector<std::wstring> titles;
    const std::vector<std::wstring> states = {L"открыто, выбран 4-й", L"наведён 6-й"};
    std::vector<std::vector<TShot>> rows(states.size());
    int failed = 0;
    for (int skin : skins) {
        TImagesMenuHost h = MakeImagesMenuHost(skin, 60, 60);
        titles.push_back(skin < 0 ? L"встроенный вид" : std::to_wstring(skin) + L" " + h.Data->SkinName);
        h.Form->Show();
        SetForegroundWindow(h.Form->Handle());
        PumpFor(200);
        OpenImagesMenu(h);
        PumpFor(150);
        TbsSkinImagesMenuPopupWindow* w = h.Menu->PopupWindow();
        if (!w) {
            std::printf("skin %d: the images menu did not open\n", skin);
            ++failed;
            delete h.Form;
            continue;
        }
        RECT r{}, pr{};
        GetWindowRect(h.Form->Handle(), &r);
        GetWindowRect(w->Handle(), &pr);
        UnionRect(&r, &r, &pr);
        rows[0].push_back(Grab(r));
        // Six right-key presses in all move the hot item along before the second grab, which
        // reuses rectangle r from the first.
        w->ProcessKey(VK_RIGHT);
        for (int i = 0; i < 5; ++i)
            w->ProcessKey(VK_RIGHT);
        PumpFor(120);
        rows[1].push_back(Grab(r));
        h.Menu->Hide();
        PumpFor(50);
        delete h.Form;
        PumpFor(50);
    }
    const int rc = WriteShotPage(rows, titles, file, states);
    std::printf("images menu in %zu looks, %d failed\n", titles.size(), failed);
    return rc ? rc : (failed ? 1 : 0);
}

// Runs the application until the form closes or QuitAfter ms have passed (0: no limit); frees the form.
int RunHost(TForm* Form, int QuitAfter) {
    // Flushes what the caller printed before the loop starts, so a shell reading the pipe gets the
    // handle and rectangles at once.
    std::fflush(stdout);
    if (QuitAfter > 0) {
        // The timer belongs to the form. After QuitAfter ms it ends the whole application, just as
        // closing the form does.
        auto* quit = new TTimer(Form);
        quit->SetInterval(static_cast<UINT>(QuitAfter));
        quit->OnTimer = [](TObject*) { Application->Terminate(); };
    }
    Form->OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
    Application->Run();
    // Reached after the loop ends, by close or by timer.
    delete Form;
    return 0;
}

}  // namespace

int FormGallery(const std::wstring& family, const std::wstring& file) {
    if (family == L"quickbuttons")
        return QuickButtonsPage(file);
    if (family == L"menubar")
        return MenuBarPage(file);
    if (family == L"imagesmenu")
        return ImagesMenuPage(file);
    // An unknown family returns 2.
    return 2;
}

int QuickHost(int Index, int QuitAfter) {
    TQuickHost h = MakeQuickHost(Index, 200, 150);
    h.Form->Show();
    PumpFor(200);
    // The handle is printed as an unsigned decimal so a shell can pass it on.
    std::printf("hwnd %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h.Form->Handle())));
    TbsQuickButtonItems* q = h.Skin->QuickButtons();
    for (int i = 0; i < q->Count(); ++i) {
        const TRect& r = q->Items(i)->ItemRect;
        std::printf("button %d %d %d %d %d\n", i, r.Left, r.Top, r.Right, r.Bottom);
    }
    return RunHost(h.Form, QuitAfter);
}

int MenuBarHost(int Index, int QuitAfter) {
    TMenuBarHost h = MakeMenuBarHost(Index, 200, 150, 420);
    h.Form->Show();
    PumpFor(200);
    std::printf("hwnd %llu bar %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h.Form->Handle())),
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h.Bar->Handle())));
    for (TbsSkinMainMenuBarItem* e : h.Bar->Entries()) {
        const TRect& r = e->ObjectRect;
        std::printf("entry %d %d %d %d\n", r.Left, r.Top, r.Right, r.Bottom);
    }
    return RunHost(h.Form, QuitAfter);
}

int ImagesMenuHost(int Index, int QuitAfter) {
    TImagesMenuHost h = MakeImagesMenuHost(Index, 200, 150);
    h.Form->Show();
    PumpFor(200);
    // A click on the form opens the menu again.
    h.Form->OnMouseDown = [&h](TObject*, TMouseButton, TShiftState, int, int) { OpenImagesMenu(h); };
    OpenImagesMenu(h);
    std::printf("hwnd %llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h.Form->Handle())));
    return RunHost(h.Form, QuitAfter);
}
