// Labels, link label, button label and bevel with the colour-coded fixture skin ("stdlabel": Arial 20, colour
// 200,0,0, hot 0,200,0; "bevel": light 255,220,0, dark 0,60,160): sizes measured at run time, pixels through
// PaintTo, clicks as real mouse messages to the parent window, the shell "open" recorded by the control seam.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlTestSupport.h"
#include "base/Utf.h"
#include "classlib/ImgList.h"
#include "skin/controls/ButtonLabel.h"
#include "skin/controls/SkinBevel.h"
#include "skin/controls/SkinLabels.h"

namespace {

using namespace ctltest;

constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kLabelColour = RGB(200, 0, 0), kLabelHot = RGB(0, 200, 0);

// Height of Text in a font, as the system measures it.
int MeasuredHeight(const wchar_t* Name, int Height, const std::wstring& Text) {
    TFont f;
    f.SetName(Name);
    f.SetHeight(Height);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f.Handle());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.bottom;
}

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
};

InkBox BoxOf(TBitmap* b, const std::function<bool(COLORREF)>& pred) {
    InkBox box;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            if (pred(Px(b, x, y)))
                box.Add(x, y);
    return box;
}

// Pixels of r near colour c (each channel within 45): antialiased text has few pixels of the exact colour.
int CountNear(TBitmap* b, const TRect& r, COLORREF c) {
    auto close = [](int a, int b) { return a - b < 45 && b - a < 45; };
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const COLORREF p = Px(b, x, y);
            n += close(GetRValue(p), GetRValue(c)) && close(GetGValue(p), GetGValue(c)) &&
                 close(GetBValue(p), GetBValue(c));
        }
    return n;
}

// The longest horizontal run of non-background pixels.
int LongestInkRun(TBitmap* b) {
    int best = 0;
    for (int y = 0; y < b->Height(); ++y) {
        int run = 0;
        for (int x = 0; x < b->Width(); ++x) {
            run = Px(b, x, y) != kBack ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// A label that counts its measures.
class CountingLabel : public TbsSkinStdLabel {
  public:
    using TbsSkinStdLabel::TbsSkinStdLabel;
    int measures = 0;

  protected:
    void DoDrawText(TRect& R, UINT Flags) override {
        if (Flags & DT_CALCRECT)
            ++measures;
        TbsSkinStdLabel::DoDrawText(R, Flags);
    }
};

class Labels : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = &SharedHost();
        ReloadFixture();
    }
    void TearDown() override {
        for (TControl* c : owned_)
            delete c;
        owned_.clear();
    }
    template <typename T>
    T* Make(const std::wstring& caption, int x, int y, int w, int h) {
        auto* c = new T(host_->form);
        owned_.push_back(c);
        c->SetParent(host_->form);
        c->SetBounds(x, y, w, h);
        c->SetCaption(caption);
        return c;
    }
    template <typename T>
    std::unique_ptr<TBitmap> Paint(T* c) {
        return PaintInto(c->Width(), c->Height(), [c](HDC dc) { c->PaintTo(dc, 0, 0); }, kBack);
    }
    Host* host_ = nullptr;
    std::vector<TControl*> owned_;
};

TEST_F(Labels, AutoSizeFollowsTheSkinFontAtASkinChange) {
    const std::wstring text = L"Проверять почту каждые";
    auto* l = Make<TbsSkinStdLabel>(text, 10, 10, 10, 10);
    l->SetAutoSize(true);
    EXPECT_EQ(l->Height(), MeasuredHeight(L"Tahoma", 13, text));
    l->SetSkinData(host_->data);
    EXPECT_NE(l->SkinIndex(), -1);
    EXPECT_EQ(l->Height(), MeasuredHeight(L"Arial", 20, text));
    EXPECT_GT(l->Height(), MeasuredHeight(L"Tahoma", 13, text));
    // The skin's colour, and the label's own without an entry.
    auto b = Paint(l);
    EXPECT_GT(CountColour(b.get(), {0, 0, l->Width(), l->Height()}, kLabelColour), 20);
    l->SetSkinDataName(L"nolabel");
    l->Font()->SetColor(RGB(0, 0, 250));
    b = Paint(l);
    EXPECT_EQ(CountColour(b.get(), {0, 0, l->Width(), l->Height()}, kLabelColour), 0);
    EXPECT_GT(CountColour(b.get(), {0, 0, l->Width(), l->Height()}, RGB(0, 0, 250)), 20);
}

// A skin change, or a new colour from the parent's font, that leaves the label's text font as it was does not
// measure the label again; a new font, a new text or bounds moved by someone else do.
TEST_F(Labels, ALabelIsMeasuredAgainOnlyWhenItsMeasureCanChange) {
    const std::wstring text = L"Проверять почту";
    auto* l = Make<CountingLabel>(text, 10, 10, 10, 10);
    l->SetAutoSize(true);
    l->SetSkinData(host_->data);
    const int height = l->Height();
    l->measures = 0;
    host_->data->LoadFromFile(FixtureSkin());
    host_->form->Font()->SetColor(RGB(0, 0, 250));
    EXPECT_EQ(l->measures, 0);
    EXPECT_EQ(l->Height(), height);
    const std::wstring bigger = FixtureVariant(L"biglabel", [](std::string& s) {
        const size_t at = s.find("fontheight=", s.find("[stdlabel]"));
        s.replace(at, s.find_first_of("\r\n", at) - at, "fontheight=26");
    });
    host_->data->LoadFromFile(bigger);
    EXPECT_GT(l->measures, 0);
    EXPECT_EQ(l->Height(), MeasuredHeight(L"Arial", 26, text));
    l->measures = 0;
    l->SetCaption(text + L" каждые");
    EXPECT_GT(l->measures, 0);
    const int width = l->Width();
    l->measures = 0;
    l->SetBounds(l->Left(), l->Top(), 5, 5);
    host_->data->LoadFromFile(bigger);
    EXPECT_GT(l->measures, 0);
    EXPECT_EQ(l->Width(), width);
    host_->form->Font()->SetColor(clWindowText);
}

// An auto-sized label holds every pixel its text draws: the same label with room to spare draws no ink right of (or
// below) the auto size. Belarusian and Russian texts whose last glyphs reach past their measure, without a skin
// (Tahoma 13), in the fixture skin (Arial 20) and in a skin of the set (Tahoma 13), enabled and embossed.
TEST_F(Labels, AnAutoSizedLabelHoldsAllItsText) {
    struct Case {
        const char* name;
        std::wstring skin;  // empty: no container
        bool enabled;
    };
    const Case cases[] = {{"builtin", L"", true},
                          {"fixture", FixtureSkin(), true},
                          {"81", SetSkin(L"81_Trelm_Blue"), true},
                          {"81-disabled", SetSkin(L"81_Trelm_Blue"), false}};
    const std::wstring texts[] = {L"Правяраць кожныя, сек", L"Перевірити кожні, сек",
                                  L"Для продолжения нажмите «Далее»."};
    TbsSkinData skin(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.skin.empty())
            skin.LoadFromFile(c.skin);
        for (const std::wstring& text : texts) {
            auto* fitted = Make<TbsSkinStdLabel>(text, 10, 10, 10, 10);
            auto* roomy = Make<TbsSkinStdLabel>(text, 10, 60, 10, 10);
            for (TbsSkinStdLabel* l : {fitted, roomy}) {
                l->SetEnabled(c.enabled);
                if (!c.skin.empty())
                    l->SetSkinData(&skin);
            }
            fitted->SetAutoSize(true);
            roomy->SetBounds(10, 60, fitted->Width() + 40, fitted->Height() + 20);
            auto wide = Paint(roomy);
            const InkBox ink = BoxOf(wide.get(), [](COLORREF p) { return p != kBack; });
            ASSERT_GT(ink.count, 0);
            EXPECT_LT(ink.right, fitted->Width()) << "ink right of the auto size";
            EXPECT_LT(ink.bottom, fitted->Height()) << "ink below the auto size";
            // The fitted label draws the same pixels as the roomy one, none cut off.
            auto own = Paint(fitted);
            int differ = 0;
            for (int y = 0; y < fitted->Height(); ++y)
                for (int x = 0; x < fitted->Width(); ++x)
                    differ += Px(own.get(), x, y) != Px(wide.get(), x, y);
            EXPECT_EQ(differ, 0);
            if (text == texts[0])
                Shot(PaintInto(
                         fitted->Width(), fitted->Height(), [&](HDC dc) { fitted->PaintTo(dc, 0, 0); },
                         RGB(244, 244, 244))
                         .get(),
                     L"label-be-" + Widen(c.name));
        }
    }
}

TEST_F(Labels, DisabledTextIsEmbossed) {
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "unskinned");
        auto* l = Make<TbsSkinStdLabel>(L"", 10, 10, 80, 30);
        l->SetAutoSize(false);
        l->SetBounds(10, 10, 80, 30);
        l->SetCaption(L"Ш Ж");
        l->Font()->SetColor(clBlack);
        if (skinned)
            l->SetSkinData(host_->data);
        const COLORREF ink = skinned ? kLabelColour : RGB(0, 0, 0);
        auto enabled = Paint(l);
        l->SetEnabled(false);
        auto b = Paint(l);
        Shot(b.get(), skinned ? L"label-disabled-skinned" : L"label-disabled");
        const COLORREF hl = skinned ? RGB(255, 255, 255) : Sys(COLOR_BTNHIGHLIGHT);
        const COLORREF sh = skinned ? RGB(128, 128, 128) : Sys(COLOR_BTNSHADOW);
        // Where the enabled text covers a pixel fully, the shadow copy does; where it covers the pixel up and left
        // of a pixel it leaves free, the highlight copy shows.
        int shadowed = 0, lit = 0;
        for (int y = 1; y < 30; ++y)
            for (int x = 1; x < 80; ++x) {
                if (Px(enabled.get(), x, y) == ink) {
                    EXPECT_EQ(Px(b.get(), x, y), sh) << x << "," << y;
                    ++shadowed;
                } else if (Px(enabled.get(), x, y) == kBack && Px(enabled.get(), x - 1, y - 1) == ink) {
                    EXPECT_EQ(Px(b.get(), x, y), hl) << x << "," << y;
                    ++lit;
                }
            }
        EXPECT_GT(shadowed, 10);
        EXPECT_GT(lit, 5);
    }
}

TEST_F(Labels, ALinkClickOpensItsAddressAfterOnClick) {
    FakeSeam seam;
    auto* link = Make<TbsSkinLinkLabel>(L"www.example.org", 20, 200, 120, 18);
    link->SetURL(L"http://www.example.org/");
    std::vector<std::wstring> events;
    link->OnClick = [&](TObject*) { events.push_back(L"click:" + std::to_wstring(seam.opened.size())); };
    auto click = [&] {
        const HWND parent = host_->form->Handle();
        SendMessageW(parent, WM_MOUSEMOVE, 0, MAKELPARAM(30, 205));
        SendMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 205));
        SendMessageW(parent, WM_LBUTTONUP, 0, MAKELPARAM(30, 205));
    };
    click();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], L"click:0");  // OnClick came first
    ASSERT_EQ(seam.opened.size(), 1u);
    EXPECT_EQ(seam.opened[0], L"http://www.example.org/");
    link->SetURL(L"");
    click();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(seam.opened.size(), 1u);
}

TEST_F(Labels, LinkHotColourGlowAndUnderline) {
    auto* link = Make<TbsSkinLinkLabel>(L"", 10, 10, 90, 40);
    link->SetAutoSize(false);
    link->SetBounds(10, 10, 90, 40);
    link->SetCaption(L"иииии");
    link->SetSkinData(host_->data);
    auto b = Paint(link);
    Shot(b.get(), L"link-normal");
    EXPECT_GT(CountNear(b.get(), {0, 0, 90, 40}, kLabelColour), 10);
    const InkBox plain = BoxOf(b.get(), [](COLORREF c) { return c != kBack; });
    EXPECT_GE(LongestInkRun(b.get()), plain.right - plain.left - 2);  // the underline
    link->Perform(CM_MOUSEENTER);
    ASSERT_TRUE(link->MouseIn());
    b = Paint(link);
    EXPECT_GT(CountNear(b.get(), {0, 0, 90, 40}, kLabelHot), 10);
    EXPECT_EQ(CountNear(b.get(), {0, 0, 90, 40}, kLabelColour), 0);
    link->Perform(CM_MOUSELEAVE);
    // Glow: the text sits GlowSize lower at all times; while hot it keeps its normal colour.
    link->SetGlowEffect(true);
    b = Paint(link);
    const InkBox glowing = BoxOf(b.get(), [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 60; });
    const InkBox flat = BoxOf(PaintInto(90, 40, [&](HDC dc) {
                               link->SetGlowEffect(false);
                               link->PaintTo(dc, 0, 0);
                               link->SetGlowEffect(true);
                           }, kBack).get(),
                           [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 60; });
    EXPECT_EQ(glowing.top, flat.top + 7);
    link->Perform(CM_MOUSEENTER);
    b = Paint(link);
    EXPECT_GT(CountNear(b.get(), {0, 0, 90, 40}, kLabelColour), 10);
    link->Perform(CM_MOUSELEAVE);
    link->SetGlowEffect(false);
    // No underline, even with an underlined default font.
    link->SetUseUnderLine(false);
    b = Paint(link);
    EXPECT_LT(LongestInkRun(b.get()), (plain.right - plain.left) / 3);
    link->SetSkinDataName(L"nolabel");
    b = Paint(link);
    EXPECT_LT(LongestInkRun(b.get()), (plain.right - plain.left) / 3);
}

// A web address as the notifier's products page shows it, in a skin of the set: the underline reaches the last
// letter, idle, hot and disabled (the system may place the glyphs of a long line wider than it measures the line,
// and the underline covers the measure: the last letter then stood apart, a bar after the link).
TEST_F(Labels, ALinksUnderlineReachesItsLastLetter) {
    host_->data->LoadFromFile(skintest::SetSkin(L"23_Trelm_Graphite"));
    ASSERT_FALSE(host_->data->Empty);
    Pump(20);
    for (const wchar_t* address : {L"http://www.trelmmail.example/notes.html",
                                   L"http://www.trelmmail.example/calendar.html", L"http://127.0.0.1:8080/shot.html"}) {
        SCOPED_TRACE(WideToUtf8(address));
        auto* link = Make<TbsSkinLinkLabel>(L"", 20, 100, 200, 18);
        link->SetFont(link->DefaultFont());
        link->Font()->SetColor(TColor(0x00C06000));
        link->SetCaption(address);
        link->SetSkinData(host_->data);
        link->SetAutoSize(false);
        link->SetAutoSize(true);
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE(state);
            if (state == 1)
                link->Perform(CM_MOUSEENTER);
            if (state == 2) {
                link->Perform(CM_MOUSELEAVE);
                link->SetEnabled(false);
            }
            auto b = Paint(link);
            if (std::wstring(address).find(L"notes") != std::wstring::npos)
                Shot(b.get(), L"link-address-" + std::to_wstring(state));
            // The underline: the row with the longest run of ink; the letters: every row above it.
            int underlineRow = -1, longest = 0;
            for (int y = 0; y < b->Height(); ++y) {
                int run = 0, best = 0;
                for (int x = 0; x < b->Width(); ++x) {
                    run = Px(b.get(), x, y) != kBack ? run + 1 : 0;
                    best = std::max(best, run);
                }
                if (best > longest) {
                    longest = best;
                    underlineRow = y;
                }
            }
            ASSERT_GT(longest, link->Width() / 2);
            int underlineRight = -1, lettersRight = -1;
            for (int y = 0; y <= underlineRow; ++y)
                for (int x = 0; x < b->Width(); ++x)
                    if (Px(b.get(), x, y) != kBack)
                        (y == underlineRow ? underlineRight : lettersRight) = std::max(
                            y == underlineRow ? underlineRight : lettersRight, x);
            EXPECT_GE(underlineRight, lettersRight);
            EXPECT_LT(lettersRight, link->Width());
        }
    }
}

// Three 16 x 16 images: red, green, blue.
std::unique_ptr<TImageList> ThreeImages() {
    auto list = std::make_unique<TImageList>(nullptr, 16, 16);
    for (COLORREF c : {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250)}) {
        TBitmap b(16, 16, pf24bit);
        HBRUSH brush = CreateSolidBrush(c);
        RECT r{0, 0, 16, 16};
        FillRect(b.Canvas()->Handle(), &r, brush);
        DeleteObject(brush);
        list->Add(&b, nullptr);
    }
    return list;
}

// A label, a link label and a button label shown on the form and set right to left at run time show it at once, with
// no other call: the caption goes to the right and reads from the right ("Входящие: 12!" shows its "!" first), pixel
// for pixel as the same control made right to left before it was shown, and unlike its left-to-right look.
TEST_F(Labels, RightToLeftSetOnAShownLabelShowsAtOnce) {
    struct Case {
        const char* name;
        std::function<TControl*(const std::wstring& Text)> make;
        bool placed;  // a left-aligned caption moves to the right
    };
    constexpr int kX = 20, kY = 150, kW = 240, kH = 34;
    auto fixed = [this](auto* l) {
        l->SetAutoSize(false);
        l->SetBounds(kX, kY, kW, kH);
        return l;
    };
    const Case cases[] = {
        {"label", [&](const std::wstring& t) { return fixed(Make<TbsSkinStdLabel>(t, kX, kY, kW, kH)); }, true},
        {"link-label", [&](const std::wstring& t) { return fixed(Make<TbsSkinLinkLabel>(t, kX, kY, kW, kH)); }, true},
        {"button-label", [&](const std::wstring& t) { return Make<TbsSkinButtonLabel>(t, kX, kY, kW, kH); }, false},
    };
    const std::wstring text = L"Входящие: 12!";
    const POINT at = [&] {
        POINT p{kX, kY};
        ClientToScreen(host_->form->Handle(), &p);
        return p;
    }();
    const RECT area{at.x, at.y, at.x + kW, at.y + kH};
    // What the screen shows there once drawing has settled; the ink's columns against the background.
    auto screen = [&] {
        Pump(30);
        return PumpUntilSettled(area);
    };
    auto inkColumns = [&](const std::vector<std::uint32_t>& px, const std::vector<std::uint32_t>& empty) {
        std::pair<int, int> span{kW, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[static_cast<size_t>(y) * kW + x] != empty[static_cast<size_t>(y) * kW + x])
                    span = {std::min(span.first, x), std::max(span.second, x)};
        return span;
    };
    const std::vector<std::uint32_t> empty = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControl* shown = c.make(text);
        const std::vector<std::uint32_t> ltr = screen();
        shown->SetBiDiMode(bdRightToLeft);
        const std::vector<std::uint32_t> rtl = screen();
        ShotOfScreen(L"rtl-" + Widen(c.name), area);
        delete shown;
        owned_.pop_back();
        TControl* made = c.make(text);
        made->SetBiDiMode(bdRightToLeft);
        const std::vector<std::uint32_t> reference = screen();
        delete made;
        owned_.pop_back();
        EXPECT_NE(rtl, ltr) << "the mode change is not shown";
        EXPECT_EQ(rtl, reference) << "not as the same control made right to left";
        const auto before = inkColumns(ltr, empty), after = inkColumns(rtl, empty);
        ASSERT_GE(before.second, 0);
        if (c.placed) {
            EXPECT_LT(before.first, 8) << "left to right: at the left";
            EXPECT_GT(after.second, kW - 8) << "right to left: at the right";
        } else {
            EXPECT_EQ(after.second - after.first, before.second - before.first) << "centred: the same width";
        }
    }
}

TEST_F(Labels, ButtonLabelShowsItsActiveImageWhileHot) {
    auto images = ThreeImages();
    auto* bl = Make<TbsSkinButtonLabel>(L"Почта", 10, 10, 120, 30);
    bl->SetImageList(images.get());
    bl->SetImageIndex(0);
    bl->SetActiveImageIndex(2);
    auto shows = [&](COLORREF c) {
        auto b = Paint(bl);
        return CountColour(b.get(), {0, 0, 120, 30}, c) >= 200;
    };
    EXPECT_TRUE(shows(RGB(250, 0, 0)));
    bl->Perform(CM_MOUSEENTER);
    EXPECT_EQ(bl->ShownImageIndex(), 2);
    EXPECT_TRUE(shows(RGB(0, 0, 250)));
    bl->SetActiveImageIndex(5);  // not in the list: the normal image
    EXPECT_EQ(bl->ShownImageIndex(), 0);
    EXPECT_TRUE(shows(RGB(250, 0, 0)));
    bl->Perform(CM_MOUSELEAVE);
    bl->SetActiveImageIndex(2);
    bl->SetEnabled(false);
    bl->Perform(CM_MOUSEENTER);
    EXPECT_FALSE(bl->MouseIn());
    EXPECT_EQ(bl->ShownImageIndex(), 0);
    bl->SetImageList(nullptr);
    images.reset();
}

TEST_F(Labels, ButtonLabelTakesASkinChangeOnlyInChangeSkinData) {
    TbsSkinData data(nullptr);
    data.LoadFromFile(FixtureSkin());
    auto* bl = new TbsSkinButtonLabel(nullptr);  // no form: no walk reaches it
    std::unique_ptr<TbsSkinButtonLabel> owner(bl);
    bl->SetBounds(0, 0, 120, 30);
    bl->SetCaption(L"Почта");
    bl->SetSkinData(&data);
    auto b = Paint(bl);
    EXPECT_GT(CountColour(b.get(), {0, 0, 120, 30}, kLabelColour), 10);
    data.LoadFromFile(FixtureVariant(L"bluelabel", [](std::string& s) {
        ReplaceAll(s, "fontcolor=200\r\n", "fontcolor=13107200\r\n");  // 0,0,200
    }));
    b = Paint(bl);
    EXPECT_GT(CountColour(b.get(), {0, 0, 120, 30}, kLabelColour), 10);
    bl->ChangeSkinData();
    b = Paint(bl);
    EXPECT_EQ(CountColour(b.get(), {0, 0, 120, 30}, kLabelColour), 0);
    EXPECT_GT(CountColour(b.get(), {0, 0, 120, 30}, RGB(0, 0, 200)), 10);
    // Hot: the skin's hot colour; disabled: the skin's shadow.
    bl->Perform(CM_MOUSEENTER);
    b = Paint(bl);
    EXPECT_GT(CountColour(b.get(), {0, 0, 120, 30}, kLabelHot), 10);
    bl->Perform(CM_MOUSELEAVE);
    bl->SetEnabled(false);
    b = Paint(bl);
    EXPECT_GT(CountColour(b.get(), {0, 0, 120, 30}, RGB(128, 128, 128)), 10);
}

struct BevelCase {
    const char* name;
    TBevelShape shape;
    TBevelStyle style;
    bool divider;
    int w, h;
    struct Probe {
        int x, y;
        int colour;  // 0 dark, 1 light, 2 untouched
    } probes[4];
};

TEST_F(Labels, BevelShapesAndColours) {
    const BevelCase cases[] = {
        {"lowered box", bsBox, bsLowered, false, 50, 20, {{0, 10, 0}, {25, 0, 0}, {49, 10, 1}, {25, 19, 1}}},
        {"raised box", bsBox, bsRaised, false, 50, 20, {{0, 10, 1}, {25, 0, 1}, {49, 10, 0}, {25, 19, 0}}},
        {"divider top line", bsTopLine, bsLowered, true, 100, 20, {{50, 9, 0}, {50, 10, 1}, {1, 9, 2}, {99, 10, 2}}},
        {"divider box", bsBox, bsLowered, true, 20, 100, {{9, 50, 0}, {10, 50, 1}, {9, 1, 2}, {0, 50, 2}}},
        {"top line", bsTopLine, bsLowered, false, 60, 10, {{30, 0, 0}, {30, 1, 1}, {30, 5, 2}, {59, 0, 0}}},
        {"frame", bsFrame, bsLowered, false, 40, 20, {{0, 10, 0}, {1, 10, 1}, {39, 10, 1}, {20, 5, 2}}},
        {"spacer", bsSpacer, bsLowered, false, 40, 20, {{0, 0, 2}, {20, 10, 2}, {39, 19, 2}, {0, 19, 2}}},
    };
    auto* bevel = new TbsSkinBevel(host_->form);
    owned_.push_back(bevel);
    bevel->SetParent(host_->form);
    for (bool skinned : {false, true, false}) {
        bevel->SetSkinData(skinned ? host_->data : nullptr);
        const COLORREF dark = skinned ? RGB(0, 60, 160) : Sys(COLOR_BTNSHADOW);
        const COLORREF light = skinned ? RGB(255, 220, 0) : Sys(COLOR_BTNHIGHLIGHT);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (skinned ? " skinned" : ""));
            bevel->SetShape(c.shape);
            bevel->SetStyle(c.style);
            bevel->SetDividerMode(c.divider);
            bevel->SetBounds(0, 0, c.w, c.h);
            auto b = Paint(bevel);
            for (const auto& p : c.probes)
                EXPECT_EQ(Px(b.get(), p.x, p.y), p.colour == 0 ? dark : p.colour == 1 ? light : kBack)
                    << p.x << "," << p.y;
        }
    }
}

}  // namespace
