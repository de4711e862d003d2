// A skin's values checked where they are read: the checks of one record (indices, rectangles, corner points, font
// heights, frame counts) and of list counts, and the container under the hostile table of HostileSkins.h built
// from the default skin of the set, as an ini folder and as a compressed block: refused at once with the loader's
// message, or loaded with exactly the spoiled entries in their built-in look.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "base/Utf.h"
#include "classlib/Forms.h"
#include "skin/core/SkinData.h"
#include "skin/core/SkinIniValues.h"
#include "skin/core/SkinValueCheck.h"
#include "testsupport/TestFiles.h"
#include "tests/skin/core/HostileSkins.h"

namespace {

// A frame picture of 100 x 80 and two further pictures.
const TbsSkinPictureSizes kSizes{{100, 80}, {{60, 40}, {20, 20}}};

// A button entry that fits its picture: 40 x 20 at the top left of picture 0, its hot look below it.
void SoundButton(TbsDataSkinButtonControl& b) {
    b.PictureIndex = 0;
    b.SkinRect = {0, 0, 40, 20};
    b.ClRect = {4, 4, 36, 16};
    b.LTPoint = {4, 4};
    b.RTPoint = {36, 4};
    b.LBPoint = {4, 16};
    b.RBPoint = {36, 16};
    b.ActiveSkinRect = {0, 20, 40, 40};
}

// Each case spoils one field of a sound button and expects either no fault at all or a message
// that contains the given text. The accepted cases mark the limits: -8 and 96 pass as font heights
// while 0, 7, -97 and 5000 fail, and 100 frames pass while -1 and 2147483647 fail.
TEST(SkinValueCheck, AControlEntryWithAValueOutsideWhatTheSkinHoldsIsFound) {
    struct Case {
        const char* what;
        std::function<void(TbsDataSkinButtonControl&)> spoil;
        const wchar_t* mentions;  // empty: the entry is sound
    } cases[] = {
        {"sound", [](TbsDataSkinButtonControl&) {}, L""},
        {"a state picture to the picture's very edge",
         [](auto& b) {
             // 20,20,60,40 ends exactly on the right and bottom edges of the 60 x 40 picture, so a
             // rectangle may reach the picture's far edges.
             b.DownSkinRect = {20, 20, 60, 40};
         },
         L""},
        {"the smallest and largest font heights", [](auto& b) { b.FontHeight = -8; }, L""},
        {"the largest font height", [](auto& b) { b.FontHeight = 96; }, L""},
        {"a frame per pixel of the largest picture", [](auto& b) { b.FrameCount = 100; }, L""},
        {"picture index past the pictures", [](auto& b) { b.PictureIndex = 2; }, L"pictureindex=2 names a picture"},
        {"glow picture index below -1", [](auto& b) { b.GlowLayerPictureIndex = -2; }, L"glowlayerpictureindex=-2"},
        {"state picture outside the picture",
         [](auto& b) {
             // The bottom edge of 50 passes the 40 rows of picture 0, which the message names as
             // 60x40.
             b.ActiveSkinRect = {0, 30, 40, 50};
         },
         L"activeskinrect=0,30,40,50 lies outside its picture (60x40)"},
        {"entry outside the picture",
         [](auto& b) {
             // The right edge of 70 passes the 60 columns of picture 0.
             b.SkinRect = {30, 0, 70, 20};
         },
         L"skinrect=30,0,70,20 lies"},
        {"client area outside the entry's image",
         [](auto& b) {
             // The client rectangle is measured against the entry's own 40 x 20 image (the size of
             // SkinRect), not against the picture, so a right edge of 44 is already outside.
             b.ClRect = {4, 4, 44, 16};
         },
         L"clientrect=4,4,44,16 lies outside its picture (40x20)"},
        {"corner point outside the entry's image",
         [](auto& b) {
             // Corner points are also measured against the 40 x 20 image, so x = 41 lies outside
             // it.
             b.RBPoint = {41, 16};
         },
         L"rightbottompoint=41,16 lies outside"},
        {"rectangle not ordered",
         [](auto& b) {
             // The left edge of 30 lies right of the right edge of 10, so the rectangle is not
             // ordered.
             b.DownSkinRect = {30, 0, 10, 20};
         },
         L"downskinrect=30,0,10,20 is not"},
        {"font height 5000", [](auto& b) { b.FontHeight = 5000; }, L"fontheight=5000 is no usable font height"},
        {"font height 0", [](auto& b) { b.FontHeight = 0; }, L"fontheight=0"},
        {"font height -97", [](auto& b) { b.FontHeight = -97; }, L"fontheight=-97"},
        {"font height 7", [](auto& b) { b.FontHeight = 7; }, L"fontheight=7"},
        {"frame count beyond every picture", [](auto& b) { b.FrameCount = 2147483647; },
         L"framecount=2147483647 counts more frames"},
        {"negative frame count", [](auto& b) { b.FrameCount = -1; }, L"framecount=-1"},
    };
    // Every case starts from a fresh, sound button so that one case's spoiled field cannot affect
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TbsDataSkinButtonControl b(L"button");
        SoundButton(b);
        // SoundButton leaves the font height alone, and a height of 0 is refused (see the case
        // "font height 0"), so a usable 13 is set before the spoil.
        b.FontHeight = 13;
        c.spoil(b);
        const std::wstring fault = FindUnusableControlValue(b, kSizes);
        // Only the named fragment is required; the rest of the message may change without breaking
        // the test.
        if (!*c.mentions) {
            EXPECT_EQ(fault, L"");
        } else {
            EXPECT_NE(fault.find(c.mentions), std::wstring::npos) << WideToUtf8(fault);
        }
    }
}

// An entry drawn as a nine-part image (every kind with a client rectangle and corner points) has no face without its
// picture and its image: an empty section is unusable. Kinds drawn from colours and fonts alone need neither.
TEST(SkinValueCheck, AnEntryDrawnFromAPictureNeedsItsPictureAndItsImage) {
    struct Case {
        const wchar_t* kind;
        const wchar_t* mentions;  // empty: the empty section is usable
    } cases[] = {
        {L"button", L"pictureindex=-1 names no picture"},
        {L"menubutton", L"pictureindex=-1"},
        {L"checkradio", L"pictureindex=-1"},
        {L"edit", L"pictureindex=-1"},
        {L"memo", L"pictureindex=-1"},
        {L"panel", L"pictureindex=-1"},
        {L"listbox", L"pictureindex=-1"},
        {L"scrollbar", L"pictureindex=-1"},
        {L"updown", L"pictureindex=-1"},
        {L"label", L"pictureindex=-1"},
        {L"tab", L"pictureindex=-1"},
        {L"stdlabel", L""},
        {L"listview", L""},
        {L"treeview", L""},
        {L"bevel", L""},
    };
    // CreateControlRecord builds an untouched record of each kind, with picture index -1 and empty
    // rectangles. Picture-drawn kinds must report the missing picture, and the other kinds must
    // report nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.kind));
        auto rec = CreateControlRecord(c.kind, L"entry");
        ASSERT_NE(rec, nullptr);
        const std::wstring fault = FindUnusableControlValue(*rec, kSizes);
        if (!*c.mentions) {
            EXPECT_EQ(fault, L"");
        } else {
            EXPECT_NE(fault.find(c.mentions), std::wstring::npos) << WideToUtf8(fault);
        }
    }
    // Beyond the picture index, a zero-area SkinRect is refused: all zeros, and also 10,10,10,30,
    // which has a height of 20 but a width of 0.
    TbsDataSkinButtonControl b(L"button");
    SoundButton(b);
    b.SkinRect = {};
    EXPECT_NE(FindUnusableControlValue(b, kSizes).find(L"skinrect=0,0,0,0 is empty"), std::wstring::npos);
    b.SkinRect = {10, 10, 10, 30};
    EXPECT_NE(FindUnusableControlValue(b, kSizes).find(L"skinrect=10,10,10,30 is empty"), std::wstring::npos);
    SoundButton(b);
    // A sound button that loses only its picture is still refused.
    b.PictureIndex = -1;
    EXPECT_NE(FindUnusableControlValue(b, kSizes), L"");
}

TEST(SkinValueCheck, AnEntryWithoutAPictureHasNoPlacesToCheck) {
    TbsDataSkinTreeView t(L"treeview");
    t.PictureIndex = -1;
    // Without a picture nothing is drawn from the rectangles, so a rectangle far outside every
    // picture size goes unchecked.
    t.ExpandImageRect = {9000, 9000, 9040, 9020};
    EXPECT_EQ(FindUnusableControlValue(t, kSizes), L"");
    // The font check does not depend on a picture.
    t.FontHeight = 5000;
    EXPECT_NE(FindUnusableControlValue(t, kSizes), L"") << "a font is used without a picture too";
}

TEST(SkinValueCheck, ObjectsLieInTheFrameOrTheirActivePicture) {
    TbsDataSkinStdButton close(L"closebutton");
    // With SkinRectInAPicture and ActivePictureIndex 1, the object's rectangles are measured
    // against picture 1 (20 x 20). ActiveSkinRect 4,4,20,20 ends on its edge.
    close.SkinRectInAPicture = true;
    close.ActivePictureIndex = 1;
    close.SkinRect = {0, 0, 16, 16};
    close.ActiveSkinRect = {4, 4, 20, 20};
    EXPECT_EQ(FindUnusableObjectValue(close, kSizes), L"");
    // A right edge of 21 passes the 20 columns of picture 1.
    close.DownRect = {4, 4, 21, 20};
    EXPECT_NE(FindUnusableObjectValue(close, kSizes).find(L"downrect=4,4,21,20 lies outside its picture (20x20)"),
              std::wstring::npos);

    // A caption without its own picture is measured against the 100 x 80 frame picture, so a right
    // edge of 95 fits and 101 does not.
    TbsDataSkinCaption caption(L"caption");
    caption.SkinRect = {5, 0, 95, 25};
    caption.TextRct = {20, 0, 50, 25};
    caption.FontHeight = 13;
    EXPECT_EQ(FindUnusableObjectValue(caption, kSizes), L"") << "in the frame picture";
    caption.SkinRect = {5, 0, 101, 25};
    EXPECT_NE(FindUnusableObjectValue(caption, kSizes).find(L"(100x80)"), std::wstring::npos);
}

TEST(SkinValueCheck, WindowRecordsLieInTheirPictureAndTheFrameInTheFramePicture) {
    TbsDataSkinPopupWindow popup;
    popup.WindowPictureIndex = 0;
    // 3,3,57,37 fits the 60 x 40 picture 0; the bottom of 41 on the next check does not.
    popup.ItemsRect = {3, 3, 57, 37};
    popup.RBPoint = {52, 32};
    EXPECT_EQ(FindUnusableWindowValue(popup, L"windowpictureindex", kSizes), L"");
    popup.ItemsRect = {3, 3, 57, 41};
    EXPECT_NE(FindUnusableWindowValue(popup, L"windowpictureindex", kSizes), L"");
    popup.ItemsRect = {3, 3, 57, 37};
    // Index 5 lies past the two pictures, and the message names the key passed in as the second
    // argument.
    popup.WindowPictureIndex = 5;
    EXPECT_NE(FindUnusableWindowValue(popup, L"windowpictureindex", kSizes).find(L"windowpictureindex=5"),
              std::wstring::npos);

    // The field list captures these locals by reference, so each later change to client,
    // background or corner is what the next check reads.
    TRect client{6, 32, 94, 74};
    int background = -1;
    TPoint corner{90, 70};
    const TbsFieldList frame = [&](TbsFieldSink& s) {
        s.Point(L"RBPoint", corner, L"rightbottompoint");
        s.Rect(L"ClRect", client, L"clientrect");
        s.Int(L"BGPictureIndex", background);
    };
    EXPECT_EQ(FindUnusableFrameValue(frame, kSizes), L"");
    // 101 passes the frame picture's 100 columns.
    client.Right = 101;
    EXPECT_NE(FindUnusableFrameValue(frame, kSizes).find(L"clientrect=6,32,101,74"), std::wstring::npos);
    // Nothing is drawn from the places of a skin without a frame picture; its indices still count.
    const TbsSkinPictureSizes noFrame{{0, 0}, kSizes.Active};
    // Client.Right is still 101 here, yet the check passes because a 0 x 0 frame picture leaves no
    // places to check.
    EXPECT_EQ(FindUnusableFrameValue(frame, noFrame), L"");
    // Index 2 lies past the two pictures and is refused even without a frame picture.
    background = 2;
    EXPECT_NE(FindUnusableFrameValue(frame, noFrame).find(L"bgpictureindex=2"), std::wstring::npos);
    // Client and background are restored first so that only the corner, at x = 101 beyond 100, is
    // at fault.
    client.Right = 94;
    background = -1;
    corner = {101, 70};
    EXPECT_NE(FindUnusableFrameValue(frame, kSizes).find(L"rightbottompoint=101,70"), std::wstring::npos);
}

TEST(SkinValueCheck, AListCountIsBoundedByTheKeysOfItsSection) {
    TbsSkinMemIni ini(L"");
    // Section L holds three keys (count, 0 and 2), N also holds three (count, 0 and 1), and P
    // holds two. The count key is itself one of the keys the bound counts.
    ini.SetText(
        L"[L]\r\ncount=3\r\n0=a:button\r\n2=c:button\r\n[M]\r\ncount=-4\r\n[N]\r\ncount=4\r\n0=a\r\n1=b\r\n"
        L"[P]\r\nnamescount=2147483647\r\n0=a.bmp\r\n");
    // Count 3 does not exceed L's three keys, so it is accepted even though item 1 is missing.
    EXPECT_EQ(ReadListCount(&ini, L"L", L"count"), 3) << "an absent item inside the keys' bound is only skipped";
    // A negative count reads as 0 rather than failing.
    EXPECT_EQ(ReadListCount(&ini, L"M", L"count"), 0);
    try {
        // Four items cannot fit in a section of three keys, so reading throws, and the message
        // gives the section, the key, the value and the number of keys.
        ReadListCount(&ini, L"N", L"count");
        ADD_FAILURE() << "a count of 4 in a section of 3 keys";
    } catch (const EbsSkinFormatError& e) {
        EXPECT_EQ(std::wstring(e.Message()), L"Skin: [N] count=4 counts more items than the section holds (3 keys)");
    }
    TStringList names;
    // ReadStrings1 reads its count from prefix + "count", here namescount, and refuses a count far
    // beyond P's two keys.
    EXPECT_THROW(ReadStrings1(&ini, L"P", L"names", &names), EbsSkinFormatError);
}

// ---- The container under the hostile table ---------------------------------------------------------------------

const std::wstring kSource = hostile_skin::DefaultSource();

// Only the ASCII capitals A to Z are folded; every character is then cast to char, so section
// names and messages compare case-blind only in ASCII.
std::string Lower(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s)
        out += static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
    return out;
}

// The set of lower-cased IDName values of a record list; order and duplicates are lost, and each
// list compares as a set of names.
template <typename List>
std::set<std::string> Names(const List& list) {
    std::set<std::string> out;
    for (const auto& r : list)
        out.insert(Lower(r->IDName));
    return out;
}

TEST(SkinValueCheck, EveryHostileSkinIsRefusedAtOnceOrLoadsWithItsSpoiledEntriesInTheBuiltInLook) {
    // The raw ini text is what SpoiledSections reads to work out which sections each case changes.
    const std::string ini = trelm_test::ReadFileString(kSource + L"\\skin.ini");
    ASSERT_FALSE(ini.empty());
    TbsSkinData clean(nullptr);
    clean.FBuilderMode = true;
    clean.LoadFromFile(kSource + L"\\skin.ini");
    // The unspoiled default skin needs no fallback, so every fallback counted below comes from the
    // case alone.
    ASSERT_TRUE(clean.Fallbacks.empty());
    // The names of the clean load are the baseline the spoiled loads are measured against.
    const std::set<std::string> controls = Names(clean.CtrlList), objects = Names(clean.ObjectList);
    trelm_test::TTempDir temp;
    int n = 0;
    for (const hostile_skin::TCase& c : hostile_skin::Cases()) {
        const std::set<std::string> spoiled = hostile_skin::SpoiledSections(ini, c);
        ASSERT_FALSE(spoiled.empty()) << c.Name << " spoils nothing";
        // Each case gets its own numbered temporary file, written both as an ini folder and as a
        // compressed block.
        const hostile_skin::TWritten w = hostile_skin::Write(kSource, temp.File(std::to_wstring(n++)), c);
        // The same case is loaded both ways, and both must end the same way.
        for (const bool block : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (block ? " (block)" : " (ini)"));
            TbsSkinData data(nullptr);
            data.FBuilderMode = true;
            std::wstring error;
            try {
                if (block)
                    data.LoadFromCompressedFile(w.Block);
                else
                    data.LoadFromFile(w.IniFolder + L"\\skin.ini");
            } catch (const EbsSkinFormatError& e) {
                // A format error ends the load; the message is kept and checked below.
                error = e.Message();
            }
            // A refused case must leave the container empty, and the lower-cased message must
            // contain at least one spoiled section name in square brackets.
            if (c.Outcome == hostile_skin::TOutcome::Refused) {
                EXPECT_TRUE(data.Empty);
                // The message names the section at fault.
                const std::string message = Lower(error);
                bool named = false;
                for (const std::string& s : spoiled)
                    named = named || message.find("[" + s + "]") != std::string::npos;
                EXPECT_TRUE(named) << WideToUtf8(error);
                continue;
            }
            ASSERT_EQ(error, L"");
            ASSERT_FALSE(data.Empty);
            std::set<std::string> wantControls = controls, wantObjects = objects;
            size_t fellBack = 0;
            // erase returns 1 when the name was in the list, so fellBack grows by one for each
            // spoiled entry the load must drop. For example, spoiling button and popupwindow
            // expects the lists without button and two fallbacks.
            for (const std::string& s : spoiled) {
                fellBack += wantControls.erase(s) + wantObjects.erase(s);
                // The popup window, hint window and layer frame are fixed records rather than list
                // entries: spoiled, they fall back to picture index -1 and count one fallback
                // each.
                if (s == "popupwindow") {
                    EXPECT_EQ(data.PopupWindow.WindowPictureIndex, -1);
                }
                if (s == "hintwindow") {
                    EXPECT_EQ(data.HintWindow.WindowPictureIndex, -1);
                }
                if (s == "layerframe") {
                    EXPECT_EQ(data.LayerFrame.PictureIndex, -1);
                }
                fellBack += s == "popupwindow" || s == "hintwindow" || s == "layerframe";
            }
            EXPECT_EQ(Names(data.CtrlList), wantControls);
            EXPECT_EQ(Names(data.ObjectList), wantObjects);
            // The number of fallbacks must match exactly, so an extra or a missing fallback fails
            // the case.
            EXPECT_EQ(data.Fallbacks.size(), fellBack);
        }
    }
}

}  // namespace
