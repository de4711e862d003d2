// What a program sets on the skinned form besides its skin, on one shared real window under Wine: the system menu
// switched off on every path that opens it (the caption's right click, the system-menu button, a full layered
// border's caption), the caption buttons following the border icons (animated ones too), hidden or custom, a
// program's system menu merged with the built-in items, the buttons' hints, the logo, the form's cursor over the
// caption, the menu settings, style setters, the drop shadow and the objects named by a program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SkinFormFixture.h"
#include "SkinTestPaths.h"
#include "WindowTestUtil.h"
#include "classlib/Menus.h"
#include "skin/form/LayerBorder.h"
#include "skin/form/SkinForm.h"
#include "skin/form/SkinFormObjects.h"
#include "skin/form/SkinPopupMenu.h"
#include "skin/hint/SkinHint.h"
#include "skin/menus/MenuLevelProps.h"
#include "skin/menus/SkinMenu.h"

namespace {

using skintest::FixtureSkin;
using skintest::SetSkin;

// One form for every case; each case loads the skin it needs and puts back what it changed.
class SkinFormSurfaceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SetCursorPos(5, 5);
        form_ = new TForm(nullptr);
        form_->SetFormStyle(fsStayOnTop);
        form_->SetBorderStyle(bsSizeable);
        form_->SetBounds(120, 120, 360, 240);
        form_->SetCaption(L"Поверхность формы");
        skin_ = new TbsSkinForm(form_);
        data_ = new TbsSkinData(form_);
        form_->Show();
        Pump(100);
    }
    static void TearDownTestSuite() {
        delete form_;
        form_ = nullptr;
        Pump(50);
    }
    void SetUp() override {
        SetCursorPos(5, 5);
        SetForegroundWindow(h());
        Pump(40);
    }
    void TearDown() override {
        // Handlers of a case may hold its locals: they go first.
        skin_->OnActivateCustomObject = nullptr;
        skin_->OnActivate = skin_->OnDeActivate = nullptr;
        skin_->OnMouseUpEvent = nullptr;
        skin_->OnPaintEvent = nullptr;
        if (skin_->SkinMenu()->Visible())
            skin_->SkinMenu()->Hide();
        skin_->SetDisableSystemMenu(false);
        skin_->SetHideCaptionButtons(false);
        skin_->SetHideCloseButton(false);
        skin_->SetSystemMenu(nullptr);
        skin_->SetUseDefaultSysMenu(true);
        skin_->ShowObjectHint = false;
        skin_->SetSkinHint(nullptr);
        skin_->UseFormCursorInNCArea = false;
        skin_->SetBorderIcons(TbsBorderIcons{TbsBorderIcon::biSystemMenu, TbsBorderIcon::biMinimize,
                                             TbsBorderIcon::biMaximize, TbsBorderIcon::biRollUp});
        if (skin_->WindowState() != wsNormal)
            skin_->SetWindowState(wsNormal);
        form_->SetBounds(120, 120, 360, 240);
        Pump(40);
    }

    static HWND h() { return form_->Handle(); }
    void Load(const std::wstring& ini) {
        data_->LoadFromFile(ini);
        ASSERT_FALSE(data_->Empty);
        if (skin_->SkinData() != data_)
            skin_->SetSkinData(data_);
        SetForegroundWindow(h());
        Pump(80);
    }
    static RECT WindowRect() {
        RECT r{};
        GetWindowRect(h(), &r);
        return r;
    }
    // The centre of a caption object on the screen.
    static POINT ObjectCentre(const std::wstring& name) {
        const TRect o = skin_->ObjectRect(name);
        const RECT r = WindowRect();
        return POINT{r.left + (o.Left + o.Right) / 2, r.top + (o.Top + o.Bottom) / 2};
    }
    static TbsActiveSkinObject* Object(const std::wstring& name) { return skin_->FindObject(name); }
    static std::vector<std::wstring> OpenLevel() {
        TbsSkinPopupWindow* l = skin_->SkinMenu()->LastLevel();
        return skin_->SkinMenu()->Visible() && l && l->HandleAllocated() ? MenuLevelEntries(l->Handle())
                                                                         : std::vector<std::wstring>{};
    }

    // The steps of Skin43ShowsTheActiveCaptionAfterEveryPath.
    struct Skin43Switch;
    void ExpectSkin43ActiveAtAStart(const std::wstring& s43);
    void LiveInTheSkinBefore(const Skin43Switch& sw);
    void ExpectSkin43ActiveAfterTheSwitch(const std::wstring& s43, const wchar_t* shot);
    void ExpectSkin43InactiveThenActive();

    static inline TForm* form_ = nullptr;
    static inline TbsSkinForm* skin_ = nullptr;  // owned by form_
    static inline TbsSkinData* data_ = nullptr;  // owned by form_
};

// DisableSystemMenu keeps the system menu shut on each path that opens it: the right click on the caption, the
// system-menu button (disabled), and the right release on the caption of a full layered border, which opens it when
// allowed. (Before, the switch was only stored: the right click and the button still opened the menu; the layered
// caption never did.)
TEST_F(SkinFormSurfaceTest, DisableSystemMenuOnEveryPath) {
    struct Case {
        const char* name;
        std::wstring skin;
        std::function<bool()> opens;  // true when the path opened the system menu
    };
    const Case cases[] = {
        {"the right click on the caption", FixtureSkin(),
         [] {
             const TRect cap = skin_->ObjectRect(L"caption");
             const RECT r = WindowRect();
             SendMessageW(h(), WM_NCRBUTTONDOWN, HTCAPTION,
                          MAKELPARAM(r.left + cap.Left + 4, r.top + (cap.Top + cap.Bottom) / 2));
             Pump(60);
             return skin_->SkinMenu()->Visible();
         }},
        {"the system-menu button", FixtureSkin(),
         [] {
             TbsActiveSkinObject* sys = Object(L"sysmenubutton");
             if (!sys->Enabled)
                 return false;
             const POINT c = ObjectCentre(L"sysmenubutton");
             SetCursorPos(c.x, c.y);
             Pump(120);
             MouseButton(true);
             MouseButton(false);
             return PumpUntil([] { return skin_->SkinMenu()->Visible(); }, 5000);
         }},
        {"the right release on a full layered border's caption", SetSkin(L"31_Trelm_Teal"),
         [] {
             TbsFormLayerBorder* border = skin_->BorderLayer();
             if (!PumpUntil([&] { return border->Visible() && border->FullBorder(); }))
                 return false;
             TbsFormLayerWindow* top = border->Window(bsflTop);
             TRect cap;
             for (const TbsFrameObject& o : border->LayerObjects())
                 if (o.Kind == fokCaption)
                     cap = o.ObjectRect;
             RECT tr{};
             GetWindowRect(top->Handle(), &tr);
             SetCursorPos(tr.left + cap.Left + cap.Width() / 3, tr.top + (cap.Top + cap.Bottom) / 2);
             Pump(120);
             MouseButton(true, true);
             MouseButton(false, true);
             return PumpUntil([] { return skin_->SkinMenu()->Visible(); }, 5000);
         }},
    };
    for (const Case& c : cases) {
        Load(c.skin);
        for (const bool disabled : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (disabled ? ", disabled" : ", allowed"));
            skin_->SetDisableSystemMenu(disabled);
            // Skins without a system-menu button have only the other paths.
            if (TbsActiveSkinObject* sys = Object(L"sysmenubutton")) {
                EXPECT_EQ(sys->Enabled, !disabled);
            }
            EXPECT_EQ(c.opens(), !disabled);
            if (!disabled) {
                EXPECT_EQ(OpenLevel().back(), L"Close");
            }
            if (skin_->SkinMenu()->Visible())
                skin_->SkinMenu()->Hide();
            SetCursorPos(5, 5);
            Pump(60);
        }
    }
}

// An animated caption button acting as a button (ButtonStyle) follows the border icons as a standard one does: the
// generated skins' animated system-menu button goes with biSystemMenu and with DisableSystemMenu.
TEST_F(SkinFormSurfaceTest, AnimatedCaptionButtonsFollowTheBorderIcons) {
    Load(SetSkin(L"07_Trelm_Crimson"));
    auto* anim = dynamic_cast<TbsSkinAnimateObject*>(Object(L"animsysmenu"));
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->ButtonStyle);
    struct Case {
        const char* name;
        bool sysMenuIcon, disabled, shown;
    };
    const Case cases[] = {
        {"with the system-menu icon", true, false, true},
        {"without it", false, false, false},
        {"with it but switched off", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TbsBorderIcons icons{TbsBorderIcon::biMinimize, TbsBorderIcon::biMaximize};
        if (c.sysMenuIcon)
            icons.Include(TbsBorderIcon::biSystemMenu);
        skin_->SetDisableSystemMenu(c.disabled);
        skin_->SetBorderIcons(icons);
        EXPECT_EQ(anim->Enabled, c.shown);
        EXPECT_EQ(anim->Visible, c.shown);
        // The animated button takes the system-menu place at the caption's left.
        if (c.shown) {
            EXPECT_LT(skin_->ObjectRect(L"animsysmenu").Left, skin_->ObjectRect(L"caption").Left + 1);
        }
    }
}

// HideCaptionButtons takes every caption button away (one painted into the frame picture stays drawn, lifeless);
// HideCloseButton takes the close button away on a form without biSystemMenu.
TEST_F(SkinFormSurfaceTest, HiddenCaptionButtonsAndHiddenCloseButton) {
    // The maximise button is part of the frame picture in this variant.
    Load(FixtureCopy(L"framebutton", {{L"maxbutton", {{L"skinrectinapicture", L"0"}, {L"skinrect", L"60,4,76,20"}}}}));
    struct Expect {
        const wchar_t* name;
        bool enabled, visible;
    };
    struct Case {
        const char* name;
        bool hideButtons, hideClose, sysMenuIcon;
        std::vector<Expect> objects;
    };
    const Case cases[] = {
        {"nothing hidden",
         false,
         false,
         true,
         {{L"closebutton", true, true}, {L"maxbutton", true, true}, {L"minbutton", true, true}}},
        {"HideCaptionButtons",
         true,
         false,
         true,
         {{L"closebutton", false, false},
          {L"maxbutton", false, true},
          {L"minbutton", false, false},
          {L"sysmenubutton", false, false}}},
        {"HideCloseButton with the system-menu icon", false, true, true, {{L"closebutton", true, true}}},
        {"HideCloseButton without it",
         false,
         true,
         false,
         {{L"closebutton", false, false}, {L"minbutton", true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TbsBorderIcons icons{TbsBorderIcon::biMinimize, TbsBorderIcon::biMaximize};
        if (c.sysMenuIcon)
            icons.Include(TbsBorderIcon::biSystemMenu);
        skin_->SetBorderIcons(icons);
        skin_->SetHideCaptionButtons(c.hideButtons);
        skin_->SetHideCloseButton(c.hideClose);
        for (const Expect& e : c.objects) {
            SCOPED_TRACE(std::string(e.name, e.name + wcslen(e.name)));
            TbsActiveSkinObject* o = Object(e.name);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Enabled, e.enabled);
            EXPECT_EQ(o->Visible, e.visible);
        }
        // A hidden close button is no button: its place answers as caption.
        const POINT close = ObjectCentre(L"closebutton");
        const bool closeLives = Object(L"closebutton")->Enabled;
        EXPECT_EQ(SendMessageW(h(), WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)) == HTOBJECT, closeLives);
    }
}

// A caption button with command cmDefault shows only when the program's OnActivateCustomObject says so; then it is
// laid out in the button row and its press and release reach the program's object events.
TEST_F(SkinFormSurfaceTest, CustomCaptionButtonsShowWhenTheProgramAccepts) {
    const std::wstring ini =
        FixtureCopy(L"custom", {{L"SKINOBJECTS", {{L"count", L"8"}, {L"7", L"helpbutton:stdbutton"}}},
                                {L"helpbutton",
                                 {{L"skinrectinapicture", L"1"},
                                  {L"activepictureindex", L"0"},
                                  {L"skinrect", L"0,16,16,32"},
                                  {L"activeskinrect", L"16,16,32,32"},
                                  {L"command", L"cmdefault"},
                                  {L"hint", L"Справка"}}}});
    struct Case {
        const char* name;
        int handler;  // -1 none, 0 refuses, 1 accepts
    };
    for (const Case c : {Case{"no handler", -1}, Case{"refused", 0}, Case{"accepted", 1}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> asked;
        if (c.handler >= 0)
            skin_->OnActivateCustomObject = [&asked, c](const std::wstring& name, bool& enabled) {
                asked.push_back(name);
                EXPECT_FALSE(enabled);
                enabled = c.handler == 1;
            };
        else
            skin_->OnActivateCustomObject = nullptr;
        Load(ini);
        TbsActiveSkinObject* help = Object(L"helpbutton");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->Visible, c.handler == 1);
        EXPECT_EQ(help->Enabled, c.handler == 1);
        if (c.handler >= 0) {
            EXPECT_EQ(asked, std::vector<std::wstring>{L"helpbutton"});
        }
        if (c.handler != 1) {
            skin_->OnActivateCustomObject = nullptr;
            continue;
        }
        // Left of the standard buttons in the row.
        EXPECT_LT(skin_->ObjectRect(L"helpbutton").Right, skin_->ObjectRect(L"rollupbutton").Left + 1);
        std::vector<std::wstring> ups;
        skin_->OnMouseUpEvent = [&ups](const std::wstring& name, int, int, const TRect&, TMouseButton) {
            ups.push_back(name);
        };
        const POINT p = ObjectCentre(L"helpbutton");
        SetCursorPos(p.x, p.y);
        Pump(120);
        MouseButton(true);
        MouseButton(false);
        EXPECT_EQ(ups, std::vector<std::wstring>{L"helpbutton"});
        skin_->OnMouseUpEvent = nullptr;
        skin_->OnActivateCustomObject = nullptr;
    }
}

// A program's own system menu: with UseDefaultSysMenu the state items stand above its items and "Close" below,
// each time only once; without it the program's menu shows as it is. The caption's right click opens it.
TEST_F(SkinFormSurfaceTest, TheProgramsSystemMenuIsMergedWithTheBuiltInItems) {
    Load(FixtureSkin());
    TPopupMenu own(nullptr);
    for (const wchar_t* name : {L"About", L"Settings"}) {
        auto* item = new TMenuItem(&own);
        item->SetName(name);
        item->SetCaption(name);
        own.Items()->Add(item);
    }
    skin_->SetSystemMenu(&own);
    struct Case {
        const char* name;
        bool useDefault;
        TWindowState state;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {"merged, normal",
         true,
         wsNormal,
         {L"SKF_MINITEM", L"SKF_MAXITEM", L"SKF_ROLLUP", L"About", L"Settings", L"SKF_CLOSE"}},
        {"merged again, maximised",
         true,
         wsMaximized,
         {L"SKF_MINITEM", L"SKF_RESTORE", L"SKF_ROLLUP", L"About", L"Settings", L"SKF_CLOSE"}},
        {"merged once more, normal",
         true,
         wsNormal,
         {L"SKF_MINITEM", L"SKF_MAXITEM", L"SKF_ROLLUP", L"About", L"Settings", L"SKF_CLOSE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skin_->SetUseDefaultSysMenu(c.useDefault);
        skin_->SetWindowState(c.state);
        Pump(40);
        EXPECT_EQ(ItemNames(skin_->GetSystemMenu()), c.names);
        EXPECT_EQ(skin_->GetSystemMenu(), own.Items());
    }
    skin_->SetWindowState(wsNormal);
    Pump(40);
    // The right click shows that menu.
    const TRect cap = skin_->ObjectRect(L"caption");
    const RECT r = WindowRect();
    SendMessageW(h(), WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(r.left + cap.Left + 4, r.top + cap.Top + 5));
    Pump(60);
    EXPECT_EQ(OpenLevel(),
              (std::vector<std::wstring>{L"Minimize", L"Maximize", L"RollUp", L"About", L"Settings", L"Close"}))
        << OpenLevel().size();
    skin_->SkinMenu()->Hide();
    // Without the built-in items the program's menu is left alone.
    skin_->SetUseDefaultSysMenu(false);
    EXPECT_EQ(ItemNames(skin_->GetSystemMenu()), (std::vector<std::wstring>{L"About", L"Settings"}));
    skin_->SetSystemMenu(nullptr);
    EXPECT_EQ(ItemNames(skin_->GetSystemMenu()).back(), L"SKF_CLOSE");
}

// The size limits are the form's properties: a shown normal form is brought inside a new limit at once, the window
// then answers the limits as its tracking sizes (so a later resize stays inside), and a negative value means none.
TEST_F(SkinFormSurfaceTest, SizeLimitsBringTheFormInsideAndHoldIt) {
    Load(FixtureSkin());
    using Setter = void (TbsSkinForm::*)(int);
    struct Case {
        const char* name;
        Setter set;
        int value;
        int width, height;              // the window's size right after the setter (-1: unchanged, -2: not looked at)
        int clientWidth, clientHeight;  // the client size then (-1: not looked at)
        int tryWidth, tryHeight;        // a resize asked for afterwards, and what it gives
        int gotWidth, gotHeight;
    };
    const Case cases[] = {
        {"min width", &TbsSkinForm::SetMinWidth, 400, 400, -1, -1, -1, 200, 240, 400, 240},
        {"min height", &TbsSkinForm::SetMinHeight, 300, -1, 300, -1, -1, 360, 100, 360, 300},
        {"max width", &TbsSkinForm::SetMaxWidth, 300, 300, -1, -1, -1, 500, 240, 300, 240},
        {"max height", &TbsSkinForm::SetMaxHeight, 200, -1, 200, -1, -1, 360, 400, 360, 200},
        {"min client width", &TbsSkinForm::SetMinClientWidth, 380, -2, -1, 380, -1, 100, 240, -1, 240},
        {"min client height", &TbsSkinForm::SetMinClientHeight, 260, -1, -2, -1, 260, 360, 100, 360, -1},
        {"max client width", &TbsSkinForm::SetMaxClientWidth, 200, -2, -1, 200, -1, 600, 240, -1, 240},
        {"max client height", &TbsSkinForm::SetMaxClientHeight, 120, -1, -2, -1, 120, 360, 500, 360, -1},
    };
    auto client = [] {
        RECT r{};
        GetClientRect(h(), &r);
        return SIZE{r.right, r.bottom};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_->SetBounds(120, 120, 360, 240);
        Pump(40);
        const RECT before = WindowRect();
        (skin_->*c.set)(c.value);
        Pump(40);
        RECT r = WindowRect();
        if (c.width != -2) {
            EXPECT_EQ(r.right - r.left, c.width < 0 ? before.right - before.left : c.width);
        }
        if (c.height != -2) {
            EXPECT_EQ(r.bottom - r.top, c.height < 0 ? before.bottom - before.top : c.height);
        }
        if (c.clientWidth >= 0) {
            EXPECT_EQ(client().cx, c.clientWidth);
        }
        if (c.clientHeight >= 0) {
            EXPECT_EQ(client().cy, c.clientHeight);
        }
        MINMAXINFO mmi{};
        SendMessageW(h(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        EXPECT_EQ(mmi.ptMinTrackSize.x, skin_->GetMinWidth());
        EXPECT_EQ(mmi.ptMaxTrackSize.y, skin_->GetMaxHeight());
        const SIZE keptClient = client();
        SetWindowPos(h(), nullptr, 0, 0, c.tryWidth, c.tryHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump(40);
        r = WindowRect();
        if (c.gotWidth >= 0) {
            EXPECT_EQ(r.right - r.left, c.gotWidth);
        } else {
            EXPECT_EQ(client().cx, keptClient.cx);
        }
        if (c.gotHeight >= 0) {
            EXPECT_EQ(r.bottom - r.top, c.gotHeight);
        } else {
            EXPECT_EQ(client().cy, keptClient.cy);
        }
        (skin_->*c.set)(0);
    }
    skin_->SetMinWidth(-5);
    EXPECT_EQ(skin_->MinWidth(), 0);
}

// The built-in items a form puts into a program's system menu act on that form: they leave the menu when the form
// goes, when the menu is detached or when UseDefaultSysMenu goes off, and a menu freed first takes them along. Each
// order on a host form of its own (never shown: the items need no window on screen).
TEST_F(SkinFormSurfaceTest, TheBuiltInSystemMenuItemsLeaveWithTheirForm) {
    enum TOrder { kFormFirst, kMenuFirst, kMenuDetached, kFlagOff };
    const struct {
        const char* name;
        TOrder order;
    } cases[] = {{"form first", kFormFirst},
                 {"menu first", kMenuFirst},
                 {"menu detached", kMenuDetached},
                 {"flag turned off", kFlagOff}};
    const std::vector<std::wstring> merged{L"SKF_MINITEM", L"SKF_MAXITEM", L"SKF_ROLLUP", L"About", L"SKF_CLOSE"};
    const std::vector<std::wstring> ownOnly{L"About"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* host = new TForm(nullptr);
        auto* sf = new TbsSkinForm(host);
        auto* own = new TPopupMenu(nullptr);
        int abouts = 0;
        auto* about = new TMenuItem(own);
        about->SetName(L"About");
        about->SetCaption(L"About");
        about->OnClick = [&abouts](TObject*) { ++abouts; };
        own->Items()->Add(about);
        sf->SetSystemMenu(own);
        ASSERT_EQ(ItemNames(sf->GetSystemMenu()), merged);
        // A second opening replaces the items, never adds to them.
        ASSERT_EQ(ItemNames(sf->GetSystemMenu()), merged);
        switch (c.order) {
            case kFormFirst:
                delete host;
                host = nullptr;
                break;
            case kMenuFirst:
                delete own;
                own = nullptr;
                EXPECT_EQ(ItemNames(sf->GetSystemMenu()).back(), L"SKF_CLOSE");
                EXPECT_EQ(ItemNames(sf->GetSystemMenu()).size(), 5u) << "the built-in menu: 4 items, a line, Close";
                break;
            case kMenuDetached:
                sf->SetSystemMenu(nullptr);
                EXPECT_NE(sf->GetSystemMenu(), own->Items());
                break;
            case kFlagOff:
                sf->SetUseDefaultSysMenu(false);
                EXPECT_EQ(ItemNames(sf->GetSystemMenu()), ownOnly);
                sf->SetUseDefaultSysMenu(true);
                EXPECT_EQ(ItemNames(sf->GetSystemMenu()), merged);
                sf->SetUseDefaultSysMenu(false);
                break;
        }
        if (own) {
            EXPECT_EQ(ItemNames(own->Items()), ownOnly);
            // What stays is the program's own and still works, also once the form is gone.
            delete host;
            host = nullptr;
            EXPECT_EQ(ItemNames(own->Items()), ownOnly);
            for (int i = 0; i < own->Items()->Count(); ++i)
                own->Items()->Items(i)->Click();
            EXPECT_EQ(abouts, 1);
            delete own;
        }
        delete host;
        Pump(20);
    }
}

// With ShowObjectHint the caption button under the pointer shows its hint through the skinned hint; without it none.
TEST_F(SkinFormSurfaceTest, CaptionButtonHintsShowWithShowObjectHint) {
    Load(FixtureSkin());
    auto* hint = new TbsSkinHint(form_);
    skin_->SetSkinHint(hint);
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        skin_->ShowObjectHint = show;
        const POINT p = ObjectCentre(L"closebutton");
        const RECT r = WindowRect();
        SetCursorPos(p.x, p.y);
        SendMessageW(h(), WM_NCMOUSEMOVE, HTOBJECT, MAKELPARAM(p.x, p.y));
        // Shown within seconds; not shown: nothing within a second and a half (three hint pauses).
        const bool seen = PumpUntil([&] { return hint->IsVisible(); }, show ? 5000 : 1500);
        EXPECT_EQ(seen, show);
        if (seen) {
            wchar_t text[64] = {};
            GetWindowTextW(hint->Window()->Handle(), text, 64);
            EXPECT_EQ(std::wstring(text), skin_->ObjectHint(L"closebutton"));
            EXPECT_FALSE(std::wstring(text).empty());
        }
        // Off the button the hint goes.
        SetCursorPos(r.left + 150, r.top + 120);
        SendMessageW(h(), WM_NCMOUSEMOVE, HTCLIENT, MAKELPARAM(r.left + 150, r.top + 120));
        EXPECT_TRUE(PumpUntil([&] { return !hint->IsVisible(); }, 5000));
    }
    skin_->SetSkinHint(nullptr);
    delete hint;
}

// The logo lies centred in the client area over the background; with LogoBitMapTransparent its transparent colour
// (the bottom-left pixel's) shows the background.
TEST_F(SkinFormSurfaceTest, TheLogoIsCentredOverTheBackground) {
    Load(FixtureSkin());
    TBitmap logo(40, 30);
    HDC dc = logo.Canvas()->Handle();
    RECT all{0, 0, 40, 30}, middle{10, 10, 30, 20};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(dc, &all, magenta);
    FillRect(dc, &middle, blue);
    DeleteObject(magenta);
    DeleteObject(blue);
    RECT cr{};
    GetClientRect(h(), &cr);
    POINT origin{0, 0};
    ClientToScreen(h(), &origin);
    const int lx = cr.right / 2 - 20, ly = cr.bottom / 2 - 15;
    const COLORREF background = ScreenPixel(origin.x + lx + 2, origin.y + ly + 2) & 0xFFFFFF;
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        skin_->LogoBitMapTransparent = transparent;
        skin_->SetLogoBitMap(&logo);
        RedrawWindow(h(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(60);
        EXPECT_EQ(ScreenPixel(origin.x + lx + 20, origin.y + ly + 15) & 0xFFFFFF, RGB(0, 0, 200));
        EXPECT_EQ(ScreenPixel(origin.x + lx + 2, origin.y + ly + 2) & 0xFFFFFF,
                  transparent ? background : RGB(255, 0, 255));
    }
    // It stays centred when the form is resized.
    form_->SetWidth(form_->Width() + 60);
    Pump(80);
    GetClientRect(h(), &cr);
    EXPECT_EQ(ScreenPixel(origin.x + cr.right / 2, origin.y + cr.bottom / 2) & 0xFFFFFF, RGB(0, 0, 200));
    skin_->SetLogoBitMap(nullptr);
    skin_->LogoBitMapTransparent = false;
    RedrawWindow(h(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(40);
    EXPECT_EQ(ScreenPixel(origin.x + lx + 2, origin.y + ly + 2) & 0xFFFFFF, background);
}

// UseFormCursorInNCArea: the form's cursor over the caption; the sizing edges keep their cursors.
TEST_F(SkinFormSurfaceTest, TheFormsCursorOverTheCaption) {
    Load(FixtureSkin());
    form_->SetCursor(crHandPoint);
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND), arrow = LoadCursorW(nullptr, IDC_ARROW),
                  sizeWE = LoadCursorW(nullptr, IDC_SIZEWE);
    const RECT r = WindowRect();
    const TRect cap = skin_->ObjectRect(L"caption");
    struct Case {
        const char* name;
        bool on;
        WORD hit;
        HCURSOR want;
    };
    const Case cases[] = {
        {"off, caption", false, HTCAPTION, arrow},
        {"on, caption", true, HTCAPTION, hand},
        {"on, left edge", true, HTLEFT, sizeWE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skin_->UseFormCursorInNCArea = c.on;
        SetCursorPos(r.left + cap.Left + 10, r.top + (cap.Top + cap.Bottom) / 2);
        Pump(30);
        SetCursor(nullptr);
        SendMessageW(h(), WM_SETCURSOR, reinterpret_cast<WPARAM>(h()), MAKELPARAM(c.hit, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.want);
    }
    form_->SetCursor(crDefault);
}

// The menu settings the form keeps in its SkinMenu; out-of-range values leave the setting.
TEST_F(SkinFormSurfaceTest, MenuSettingsReachTheSkinMenu) {
    TbsSkinMenu* m = skin_->SkinMenu();
    skin_->SetMenusAlphaBlend(true);
    skin_->SetMenusAlphaBlendAnimation(true);
    skin_->SetMenusAlphaBlendValue(180);
    skin_->SetUseSkinFontInMenu(false);
    skin_->SetUseSkinSizeInMenu(false);
    skin_->SetDefMenuItemHeight(24);
    skin_->SetDefMenuItemHeight(0);
    skin_->SetMaxMenuItemsInWindow(7);
    skin_->SetMaxMenuItemsInWindow(-1);
    TFont f;
    f.SetName(L"Arial");
    f.SetHeight(17);
    skin_->SetDefMenuItemFont(&f);
    EXPECT_TRUE(m->AlphaBlend);
    EXPECT_TRUE(m->AlphaBlendAnimation);
    EXPECT_EQ(m->AlphaBlendValue, 180);
    EXPECT_FALSE(m->FUseSkinFont);
    EXPECT_FALSE(m->FUseSkinSize);
    EXPECT_EQ(m->FDefaultMenuItemHeight, 24);
    EXPECT_EQ(m->MaxMenuItemsInWindow, 7);
    EXPECT_EQ(m->FDefaultMenuItemFont->Height(), 17);
    EXPECT_EQ(skin_->DefMenuItemFont()->Height(), 17);
    // A level opened now is drawn with them: two items of height 24, no skin.
    skin_->SetSkinData(nullptr);
    TPopupMenu menu(nullptr);
    for (const wchar_t* c : {L"Один", L"Два"}) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(c);
        menu.Items()->Add(item);
    }
    skin_->SetMenusAlphaBlend(false);
    skin_->SkinMenuOpen();
    m->Popup(nullptr, nullptr, 0, TRect{200, 200, 200, 200}, menu.Items(), false);
    ASSERT_TRUE(m->Visible());
    EXPECT_EQ(m->LastLevel()->ItemList[0]->ObjectRect.Height(), 24);
    m->Hide();
    skin_->SetMenusAlphaBlendAnimation(false);
    skin_->SetUseSkinFontInMenu(true);
    skin_->SetUseSkinSizeInMenu(true);
    skin_->SetDefMenuItemHeight(20);
    skin_->SetMaxMenuItemsInWindow(0);
    skin_->SetSkinData(data_);
}

// The form style and border style setters: only fsNormal and fsStayOnTop are taken, and each change walks the
// skinned controls; EnableShadow switches the window class's drop shadow, only on a change.
TEST_F(SkinFormSurfaceTest, StyleSettersAndTheDropShadow) {
    Load(FixtureSkin());
    auto* counting = new CountingControl(form_, data_);
    counting->SetParent(form_);
    struct Case {
        const char* name;
        std::function<void()> set;
        TFormStyle style;
        TBorderStyle border;
        int walks;
    };
    const Case cases[] = {
        {"normal", [] { skin_->SetFormStyle(fsNormal); }, fsNormal, bsSizeable, 1},
        {"MDI child refused", [] { skin_->SetFormStyle(fsMDIChild); }, fsNormal, bsSizeable, 0},
        {"MDI main form refused", [] { skin_->SetFormStyle(fsMDIForm); }, fsNormal, bsSizeable, 0},
        {"stay on top", [] { skin_->SetFormStyle(fsStayOnTop); }, fsStayOnTop, bsSizeable, 1},
        {"single border", [] { skin_->SetFormBorderStyle(bsSingle); }, fsStayOnTop, bsSingle, 1},
        {"sizeable border", [] { skin_->SetFormBorderStyle(bsSizeable); }, fsStayOnTop, bsSizeable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = counting->changes;
        c.set();
        EXPECT_EQ(form_->FormStyle(), c.style);
        EXPECT_EQ(form_->BorderStyle(), c.border);
        EXPECT_EQ(counting->changes - before, c.walks);
    }
    delete counting;
    auto shadow = [] { return (GetClassLongPtrW(h(), GCL_STYLE) & CS_DROPSHADOW) != 0; };
    const bool initial = shadow();
    skin_->EnableShadow(true, true);
    EXPECT_TRUE(shadow());
    EXPECT_TRUE(IsWindowVisible(h()));
    skin_->EnableShadow(false, false);
    EXPECT_FALSE(shadow());
    if (initial)
        SetClassLongPtrW(h(), GCL_STYLE, GetClassLongPtrW(h(), GCL_STYLE) | CS_DROPSHADOW);
}

// The caption objects by name: their index, enabling one, and a menu linked to a button (animated buttons only as
// buttons); other kinds and unknown names take no menu.
TEST_F(SkinFormSurfaceTest, ObjectsNamedByTheProgram) {
    const std::wstring ini = FixtureCopy(
        L"named", {{L"SKINOBJECTS", {{L"count", L"9"}, {L"7", L"menubutton:button"}, {L"8", L"area:userobject"}}},
                   {L"menubutton",
                    {{L"skinrectinapicture", L"0"},
                     {L"skinrect", L"24,4,40,20"},
                     {L"activepictureindex", L"0"},
                     {L"activeskinrect", L"16,0,32,16"},
                     {L"downrect", L"32,0,48,16"}}},
                   {L"area", {{L"skinrect", L"44,4,56,20"}}}});
    Load(ini);
    EXPECT_EQ(skin_->GetIndex(L"caption"), 0);
    EXPECT_EQ(skin_->GetIndex(L"menubutton"), 7);
    EXPECT_EQ(skin_->GetIndex(L"nothing"), -1);
    skin_->SetEnabled(L"minbutton", false);
    EXPECT_FALSE(Object(L"minbutton")->Enabled);
    const POINT min = ObjectCentre(L"minbutton");
    EXPECT_NE(SendMessageW(h(), WM_NCHITTEST, 0, MAKELPARAM(min.x, min.y)), HTOBJECT);
    skin_->SetEnabled(L"minbutton", true);
    std::vector<std::wstring> painted;
    skin_->OnPaintEvent = [&painted](const std::wstring& name, TCanvas*, const TRect&) { painted.push_back(name); };
    skin_->UserObjectDraw(L"area");
    skin_->UserObjectDraw(L"menubutton");
    EXPECT_EQ(painted, std::vector<std::wstring>{L"area"});
    skin_->OnPaintEvent = nullptr;

    TbsSkinPopupMenu popup(form_);
    for (const wchar_t* c : {L"Первый", L"Второй"}) {
        auto* item = new TMenuItem(&popup);
        item->SetCaption(c);
        popup.Items()->Add(item);
    }
    int popups = 0;
    popup.OnPopup = [&popups](TObject*) { ++popups; };
    for (const wchar_t* name : {L"caption", L"area", L"nothing", L"menubutton"})
        skin_->LinkMenu(name, &popup, false);
    EXPECT_EQ(static_cast<TbsSkinButtonObject*>(Object(L"menubutton"))->MenuItem, popup.Items());
    // Pressing the button drops the linked skinned popup menu down as itself.
    const POINT p = ObjectCentre(L"menubutton");
    SetCursorPos(p.x, p.y);
    Pump(120);
    MouseButton(true);
    EXPECT_TRUE(PumpUntil([] { return skin_->SkinMenu()->Visible(); }));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(OpenLevel(), (std::vector<std::wstring>{L"Первый", L"Второй"}));
    MouseButton(false);
    skin_->SkinMenu()->Hide();
    Pump(60);
    EXPECT_FALSE(static_cast<TbsSkinButtonObject*>(Object(L"menubutton"))->Down());
}

// ---- skin 43's looks on the screen ----

COLORREF ScreenFramePixel(HWND wnd, int x, int y) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return ScreenPixel(r.left + x, r.top + y) & 0xFFFFFF;
}
// The look on the screen of a form in the loaded skin 43: +1 active, -1 inactive, 0 neither.
int Skin43Look(TForm* f, TbsSkinData* sd) {
    // A point of the top-left corner of the frame, left of the caption objects.
    const COLORREF on = ScreenFramePixel(f->Handle(), 6, 12);
    if (on == Px(sd->FPicture.get(), 6, 12) && on != Px(sd->FInActivePicture.get(), 6, 12))
        return 1;
    if (on == Px(sd->FInActivePicture.get(), 6, 12))
        return -1;
    return 0;
}
bool CaptionActive(TbsSkinForm* sf) {
    for (const auto& o : sf->ObjectList)
        if (auto* c = dynamic_cast<TbsSkinCaptionObject*>(o.get()))
            return c->Active;
    return false;
}
bool CloseLooksActive(TForm* f, TbsSkinForm* sf) {
    auto* close = dynamic_cast<TbsSkinStdButtonObject*>(sf->FindObject(L"closebutton"));
    const TRect r = sf->ObjectRect(L"closebutton");
    TBitmap* pic = close->ActivePicture;
    const int x = r.Width() / 2, y = 3;
    const COLORREF on = ScreenFramePixel(f->Handle(), r.Left + x, r.Top + y);
    return on == Px(pic, close->SkinRect.Left + x, close->SkinRect.Top + y) &&
           on != Px(pic, close->InActiveSkinRect.Left + x, close->InActiveSkinRect.Top + y);
}
bool Skin43Settled(TForm* f, TbsSkinData* sd) {
    return PumpUntil([&] { return Skin43Look(f, sd) == 1; }, 5000);
}

// A way to skin 43 from another skin.
struct SkinFormSurfaceTest::Skin43Switch {
    const char* name;
    const wchar_t* shot;
    const wchar_t* from;
    std::function<void()> between;  // what happens in the old skin before the switch
    std::function<void()> check;    // what holds then
};

// A window of its own started in skin 43 shows the active look.
void SkinFormSurfaceTest::ExpectSkin43ActiveAtAStart(const std::wstring& s43) {
    SCOPED_TRACE("a start in skin 43");
    auto* f = new TForm(nullptr);
    f->SetBounds(140, 140, 360, 240);
    f->SetCaption(L"Trelm Mail");
    auto* sf = new TbsSkinForm(f);
    auto* sd = new TbsSkinData(f);
    sd->AnimationForAllWindows = true;
    sd->LoadFromFile(s43);
    sf->SetSkinData(sd);
    f->Show();
    SetForegroundWindow(f->Handle());
    EXPECT_TRUE(Skin43Settled(f, sd));
    EXPECT_TRUE(sf->GetFormActive());
    EXPECT_TRUE(CaptionActive(sf));
    EXPECT_TRUE(CloseLooksActive(f, sf));
    RECT fr{};
    GetWindowRect(f->Handle(), &fr);
    ShotOfScreen(L"skin43-start", fr);
    delete f;
    Pump(50);
    SetForegroundWindow(h());
    Pump(60);
}

// The shared form in the switch's old skin, and what happens there.
void SkinFormSurfaceTest::LiveInTheSkinBefore(const Skin43Switch& sw) {
    Load(SetSkin(sw.from));
    Pump(150);
    sw.between();
    sw.check();
}

// Loading skin 43 into the shared form: its first frame and every one after it show the active look, in a frame
// shaped for the window's final size.
void SkinFormSurfaceTest::ExpectSkin43ActiveAfterTheSwitch(const std::wstring& s43, const wchar_t* shot) {
    const std::uint64_t painted = skin_->FramePaintCount();
    data_->LoadFromFile(s43);
    // The first frame painted in the new skin is the active one.
    ASSERT_TRUE(PumpUntil([&] { return skin_->FramePaintCount() > painted; }));
    EXPECT_EQ(Skin43Look(form_, data_), 1);
    EXPECT_TRUE(Skin43Settled(form_, data_));
    EXPECT_TRUE(skin_->GetFormActive());
    EXPECT_TRUE(CaptionActive(skin_));
    EXPECT_TRUE(CloseLooksActive(form_, skin_));
    ShotOfScreen(shot, WindowRect());
    // The frame's shape is the new size's: the right and bottom edges are in the window's region.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const RECT wr = WindowRect();
    const int W = wr.right - wr.left, H = wr.bottom - wr.top;
    if (GetWindowRgn(h(), rgn) != ERROR) {
        EXPECT_TRUE(PtInRegion(rgn, W - 1, H / 2));
        EXPECT_TRUE(PtInRegion(rgn, W / 2, H - 1));
    }
    DeleteObject(rgn);
}

// Another window active: the inactive look, then the active one again.
void SkinFormSurfaceTest::ExpectSkin43InactiveThenActive() {
    auto* other = new TForm(nullptr);
    other->SetBounds(600, 500, 160, 90);
    other->Show();
    SetForegroundWindow(other->Handle());
    EXPECT_TRUE(PumpUntil([&] { return Skin43Look(form_, data_) == -1; }, 5000));
    EXPECT_FALSE(CaptionActive(skin_));
    ShotOfScreen(L"skin43-inactive", WindowRect());
    delete other;
    SetForegroundWindow(h());
    EXPECT_TRUE(Skin43Settled(form_, data_));
}

// The caption of skin 43 (a dark active and a light inactive picture) after the ways a user comes to it: started in
// it, switched to it from skin 31 (a full layered border) after another window had the activation, and right after
// a switch from skin 81 (a layered shadow border); also when the system activates the window before it is its
// foreground window (WM_NCACTIVATE false, then WM_ACTIVATE). Each time the active window shows the active look: the
// frame picture, the caption buttons and the caption object's state, in a frame shaped for the window's final size;
// and the inactive look once another window has the activation.
TEST_F(SkinFormSurfaceTest, Skin43ShowsTheActiveCaptionAfterEveryPath) {
    const std::wstring s43 = SetSkin(L"43_Office_2010_Black");
    data_->AnimationForAllWindows = true;
    ExpectSkin43ActiveAtAStart(s43);
    int activations = 0, deactivations = 0;
    skin_->OnActivate = [&activations](TObject*) { ++activations; };
    skin_->OnDeActivate = [&deactivations](TObject*) { ++deactivations; };
    const Skin43Switch switches[] = {
        {"switched from skin 31 after another window had the activation", L"skin43-from31", L"31_Trelm_Teal",
         [&] {
             activations = deactivations = 0;
             auto* other = new TForm(nullptr);
             other->SetBounds(600, 500, 160, 90);
             other->Show();
             SetForegroundWindow(other->Handle());
             Pump(80);
             delete other;
             SetForegroundWindow(h());
             Pump(80);
         },
         [&] {
             // The full border's frame follows the activation as the window's own frame does.
             EXPECT_EQ(activations, 1);
             EXPECT_EQ(deactivations, 1);
             EXPECT_TRUE(CaptionActive(skin_));
             EXPECT_TRUE(skin_->BorderLayer()->Active());
         }},
        {"right after a switch from skin 81, activated before it was the foreground window", L"skin43-from81",
         L"81_Trelm_Blue",
         [] {
             SendMessageW(h(), WM_NCACTIVATE, FALSE, 0);
             SendMessageW(h(), WM_ACTIVATE, WA_ACTIVE, 0);
         },
         [] {
             // The shadow border shows the active state with the frame.
             EXPECT_TRUE(skin_->GetFormActive());
             EXPECT_TRUE(skin_->BorderLayer()->Visible());
             EXPECT_TRUE(skin_->BorderLayer()->Active());
         }},
        {"activated before it is the foreground window", L"skin43-from23", L"23_Trelm_Graphite",
         [] {
             SendMessageW(h(), WM_NCACTIVATE, FALSE, 0);
             SendMessageW(h(), WM_ACTIVATE, WA_ACTIVE, 0);
         },
         [] { EXPECT_TRUE(skin_->GetFormActive()); }},
    };
    for (const Skin43Switch& sw : switches) {
        SCOPED_TRACE(sw.name);
        LiveInTheSkinBefore(sw);
        ASSERT_NO_FATAL_FAILURE(ExpectSkin43ActiveAfterTheSwitch(s43, sw.shot));
    }
    ExpectSkin43InactiveThenActive();
    data_->AnimationForAllWindows = false;
    skin_->OnActivate = nullptr;
    skin_->OnDeActivate = nullptr;
}

// UseRibbon keeps the system's frame: the form stops being skinnable and a new skin does not change that.
TEST_F(SkinFormSurfaceTest, UseRibbonKeepsTheSystemsFrame) {
    Load(FixtureSkin());
    ASSERT_TRUE(skin_->SkinnableForm());
    skin_->SetUseRibbon(true);
    EXPECT_FALSE(skin_->SkinnableForm());
    Load(FixtureSkin());
    EXPECT_FALSE(skin_->SkinnableForm());
    EXPECT_TRUE(skin_->ObjectList.empty());
    skin_->SetUseRibbon(false);
    skin_->SetSkinnableForm(true);
    Pump(60);
    EXPECT_TRUE(skin_->SkinnableForm());
    EXPECT_FALSE(skin_->ObjectList.empty());
}

}  // namespace
