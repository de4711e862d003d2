// The notifier's main window made in this process, looked at under skins: under each skin of the hostile table
// (tests/skin/core/HostileSkins.h), as an ini folder and as a compressed block, the window keeps its size and every
// control of the mail page keeps its place and shows its text readably (a skin the engine refuses leaves the skin
// loaded before, a skin it loads keeps its spoiled entries in their built-in look); under a dark skin the reminder
// list is dark and its coloured rows (due within the hour, overdue) stay readable.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InProcessMainForm.h"
#include "MainFormShots.h"
#include "app/DataModel.h"
#include "app/MainFormLayout.h"
#include "app/Reminders.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"
#include "classlib/WicCodec.h"
#include "testsupport/TestFiles.h"
#include "tests/classlib/ContrastRatio.h"
#include "classlib/ScreenGrab.h"
#include "skin/pages/SkinPageControl.h"
#include "skin/views/SkinListView.h"
#include "tests/skin/core/HostileSkins.h"

namespace {

// The mail page's controls that show a text, with the text given to the editors first.
struct TShown {
    std::wstring Name;
    TCtlKind Kind;
};

std::vector<TShown> TextControls() {
    std::vector<TShown> out;
    for (const TCtlLayout& s : kMainFormLayout) {
        const std::wstring parent = s.Parent;
        if (parent != L"TabSheet_NOsn" && parent != L"GroupBox_NastrEm")
            continue;
        switch (s.Kind) {
            case TCtlKind::Label:
            case TCtlKind::Edit:
            case TCtlKind::Spin:
            case TCtlKind::Check:
            case TCtlKind::Button:
            case TCtlKind::Group:
                out.push_back({s.Name, s.Kind});
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace

class MainFormLooksTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { main_ = std::make_unique<TInProcessMainForm>(); }
    static void TearDownTestSuite() { main_.reset(); }

    // The control's rectangle on the screen.
    static RECT ScreenRect(TControl* c) {
        RECT r{};
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            GetWindowRect(w->Handle(), &r);
            return r;
        }
        POINT origin{c->Left(), c->Top()};
        ClientToScreen(c->Parent()->Handle(), &origin);
        return RECT{origin.x, origin.y, origin.x + c->Width(), origin.y + c->Height()};
    }
    // Skin 23 loaded again from the stored list (setting the index it already has loads nothing).
    static void ShowDefaultSkin() {
        main_->SkinData()->SetSkinIndex(22);
        main_->SkinData()->SetSkinIndex(23);
        Repaint();
    }
    // Repainted, and shown on the screen once any animation has settled (two grabs apart agree).
    static void Repaint() {
        SetForegroundWindow(main_->Handle());
        RedrawWindow(main_->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TInProcessMainForm::Drain();
        RECT r{};
        GetWindowRect(main_->Handle(), &r);
        TInProcessMainForm::SettledGrab(r);
    }

    // What the window shows: its client size, and per control its place (relative to the window) and its ink.
    struct TLook {
        SIZE Client{};
        std::map<std::wstring, RECT> Places;
        std::map<std::wstring, int> Ink;
    };
    static TLook Look(const std::string& shot) {
        TLook look;
        RECT wr{}, cr{};
        GetWindowRect(main_->Handle(), &wr);
        GetClientRect(main_->Handle(), &cr);
        look.Client = {cr.right, cr.bottom};
        SaveShot(shot, wr);
        for (const TShown& s : TextControls()) {
            TControl* c = main_->Form()->FindCtl(s.Name);
            if (!c || !c->Enabled() || c->Caption().empty())
                continue;
            RECT r = ScreenRect(c);
            look.Places[s.Name] = RECT{r.left - wr.left, r.top - wr.top, r.right - wr.left, r.bottom - wr.top};
            // A group box shows its text in its caption strip.
            if (s.Kind == TCtlKind::Group)
                r.bottom = std::min<LONG>(r.bottom, r.top + 20);
            look.Ink[s.Name] = InkPixels(GrabScreen(r));
        }
        return look;
    }

    static inline std::unique_ptr<TInProcessMainForm> main_;
};

TEST_F(MainFormLooksTest, TheMainWindowKeepsItsSizeAndReadableControlsUnderEveryHostileSkin) {
    TAAForm1* form = main_->Form();
    for (const wchar_t* name : {L"Edit_PNLogin", L"Edit_PNHostIMAP", L"Edit_UrlVhod"})
        dynamic_cast<TWinControl*>(form->FindCtl(name))->SetText(L"user.test");
    ShowDefaultSkin();
    const TLook want = Look("hostile-reference-23");
    trelm_test::TTempDir temp;
    int n = 0;
    for (const hostile_skin::TCase& c : hostile_skin::Cases()) {
        const hostile_skin::TWritten w =
            hostile_skin::Write(hostile_skin::DefaultSource(), temp.File(std::to_wstring(n++)), c);
        for (const bool block : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (block ? " (block)" : " (ini)"));
            bool refused = false;
            const std::wstring before = main_->SkinData()->SkinName;
            try {
                if (block)
                    main_->SkinData()->LoadFromCompressedFile(w.Block);
                else
                    main_->SkinData()->LoadFromFile(w.IniFolder + L"\\skin.ini");
            } catch (const Exception&) {
                refused = true;
            }
            EXPECT_EQ(refused, c.Outcome == hostile_skin::TOutcome::Refused);
            // A refused skin leaves the one loaded before.
            EXPECT_FALSE(main_->SkinData()->Empty);
            if (refused) {
                EXPECT_EQ(main_->SkinData()->SkinName, before);
            }
            Repaint();
            std::string shot = std::string("hostile-") + c.Name + (block ? "-block" : "-ini");
            for (char& ch : shot)
                if (ch == ' ' || ch == '^')
                    ch = '_';
            const TLook got = Look(shot);
            // The window keeps the client area of the system frame under every skin.
            EXPECT_EQ(got.Client.cx, want.Client.cx);
            EXPECT_EQ(got.Client.cy, want.Client.cy);
            if (!refused) {
                EXPECT_FALSE(main_->SkinData()->Fallbacks.empty()) << "the spoiled entries fell back";
            }
            ASSERT_EQ(got.Places.size(), want.Places.size());
            for (const auto& [name, place] : want.Places) {
                SCOPED_TRACE(WideToUtf8(name));
                const RECT& p = got.Places.at(name);
                // The frame may be thinner or thicker than the default skin's; the size stays near.
                EXPECT_NEAR(p.right - p.left, place.right - place.left, (place.right - place.left) / 3 + 4);
                EXPECT_NEAR(p.bottom - p.top, place.bottom - place.top, (place.bottom - place.top) / 3 + 4);
                EXPECT_GE(got.Ink.at(name), 15) << "no readable text";
            }
        }
    }
    ShowDefaultSkin();
}

// Under a dark skin (the first of the carbon family) the reminder list takes the list box's dark colour with light
// text, and the two coloured rows write black text, which reads on both row colours.
TEST_F(MainFormLooksTest, ADarkSkinsReminderListIsDarkAndItsColouredRowsRead) {
    TAAForm1* form = main_->Form();
    const bool keepPast = form->Settings.UdalProshSob;
    form->Settings.UdalProshSob = false;  // the overdue reminder stays in the list
    main_->SkinData()->SetSkinIndex(6);
    ASSERT_EQ(main_->SkinData()->SkinName, L"Carbon Rose");
    const TDateTime now = Now();
    auto dated = [&](const wchar_t* name, TDateTime when) {
        auto e = std::make_unique<AListSob>();
        e->Name = name;
        e->Date = static_cast<int32_t>(std::floor(when));
        e->Time = when - std::floor(when);
        e->BilSoob = true;  // announced already: nothing pops up
        form->Lists.Events.push_back(std::move(e));
    };
    form->Lists.Events.clear();
    dated(L"Через два дня", now + 2);
    dated(L"Через полчаса", now + 0.02);
    dated(L"Позавчера", now - 2);
    UpdateDaysLeft(form->Lists, now);
    auto* pages = dynamic_cast<TbsSkinPageControl*>(form->FindCtl(L"PageControl"));
    auto* list = dynamic_cast<TbsSkinListView*>(form->FindCtl(L"ListView_Sob"));
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(list, nullptr);
    pages->SetActivePageIndex(1);
    list->Items()->SetCount(3);
    Repaint();
    RECT lr{};
    GetWindowRect(list->Handle(), &lr);
    SaveShot("dark-reminders", lr);
    struct Row {
        std::uint32_t back;  // 0: the list's own colour
        const char* what;
    } rows[] = {{0, "a later reminder"}, {0x97FFAD, "due within the hour"}, {0xFF0000, "overdue"}};
    const std::vector<std::uint32_t> all = GrabScreen(lr);
    const int w = lr.right - lr.left;
    // The list's own background, below the rows.
    const std::uint32_t listBack = all[static_cast<size_t>(lr.bottom - lr.top - 4) * w + w / 2] & 0xFFFFFF;
    EXPECT_LT(ContrastRatio(listBack, 0), 2.0) << std::hex << listBack << ": a dark list";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].what);
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        MapWindowPoints(list->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        r.right = std::min(r.right, lr.right);
        const std::uint32_t back = rows[i].back ? rows[i].back : listBack;
        int readable = 0, rowColour = 0;
        for (std::uint32_t p : GrabScreen(r)) {
            p &= 0xFFFFFF;
            rowColour += p == back;
            readable += ContrastRatio(p, back) >= 4.5;
        }
        EXPECT_GT(rowColour, 0) << "the row's colour";
        EXPECT_GE(readable, 15) << "text that reads on the row";
    }
    form->Lists.Events.clear();
    list->Items()->SetCount(0);
    pages->SetActivePageIndex(0);
    form->Settings.UdalProshSob = keepPast;
    ShowDefaultSkin();
}
