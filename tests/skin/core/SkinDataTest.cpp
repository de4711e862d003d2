// The skin container on real forms: the change broadcast and its order, loads that fail half-way, SkinIndex against a
// list of 87 skins, lookups, the property notices, and saving in every form.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "classlib/Forms.h"
#include "skin/core/SkinData.h"
#include "testsupport/TestFiles.h"
#include "tests/classlib/WindowTestUtil.h"
#include "tests/skin/core/SkinDataFixtures.h"

// The class name the broadcast leaves out (the layered border windows).
class TbsFormLayerWindow : public TForm {
  public:
    using TForm::TForm;
};

namespace {

using namespace skin_fixture;

// One entry of the shared record: a container message caught by a recorded form, or an OnLoadData
// call, which is stored as form -1, msg 0 and zero parameters. Because both kinds go into one
// vector, a test can check where OnLoadData fell among the form messages.
struct Event {
    int form;  // index among the recorded forms; -1 for OnLoadData
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool changing;  // the container's ChangeSkinDataProcess when the message arrived
};

// Forms that record every container message they receive, in one sequence shared with OnLoadData.
class Recorder {
  public:
    // Creates formCount plain forms and hooks each one through Add. Their recorder indexes are 0
    // to formCount-1, in creation order.
    explicit Recorder(int formCount) {
        for (int i = 0; i < formCount; ++i)
            Add(new TForm(nullptr));
    }
    // Deletes every hooked form, including those passed to Add later (such as the layer window),
    // so Add takes ownership of the form it is given.
    ~Recorder() {
        for (TCustomForm* f : forms_)
            delete f;
    }
    // The form's index is its position in forms_ at the time of the call. The new window procedure
    // captures that index and the previous procedure.
    void Add(TCustomForm* form) {
        const int index = static_cast<int>(forms_.size());
        forms_.push_back(form);
        // The previous window procedure is kept and called after recording. Without old(m) the
        // form would no longer handle any message, recorded or not.
        TWndMethod old = form->WindowProc;
        form->WindowProc = [this, index, old](TMessage& m) {
            // Only these message numbers are recorded; every other message passes through
            // unrecorded. The changing flag reads data, which stays null until Watch is called, so
            // messages that come before Watch record false.
            if ((m.Msg >= 1225 && m.Msg <= 1227) || m.Msg == 1274 || m.Msg == 1294 || m.Msg == 1427 || m.Msg == 1428)
                events.push_back({index, m.Msg, m.WParam, m.LParam, data ? data->ChangeSkinDataProcess : false});
            old(m);
        };
        // Creates the form's window now, before any test step sends it anything.
        form->HandleNeeded();
    }
    // Remembers the container so form messages can sample its ChangeSkinDataProcess. It also
    // replaces the container's OnLoadData with a handler that appends a form -1 entry to the same
    // events vector.
    void Watch(TbsSkinData* d) {
        data = d;
        d->OnLoadData = [this](TObject*) { events.push_back({-1, 0, 0, 0, data->ChangeSkinDataProcess}); };
    }
    TCustomForm* Form(int i) const { return forms_[static_cast<size_t>(i)]; }
    // The messages in order, each as form*10000 + msg (OnLoadData as -1).
    std::vector<int> Sequence() const {
        std::vector<int> s;
        for (const auto& e : events)
            s.push_back(e.form < 0 ? -1 : e.form * 10000 + static_cast<int>(e.msg));
        return s;
    }
    // Returns the message numbers of one recorded form, in arrival order, and leaves out every
    // other form's entries.
    std::vector<UINT> MessagesOf(int form) const {
        std::vector<UINT> s;
        for (const auto& e : events)
            if (e.form == form)
                s.push_back(e.msg);
        return s;
    }
    // Left public so tests can clear the record between steps and read each event's fields
    // directly.
    std::vector<Event> events;
    TbsSkinData* data = nullptr;

  private:
    std::vector<TCustomForm*> forms_;
};

// The screen's form order of the recorded forms (indexes into the recorder).
std::vector<int> ScreenOrder(const Recorder& r, int count) {
    std::vector<int> order;
    for (int i = 0; i < Screen->FormCount(); ++i)
        for (int k = 0; k < count; ++k)
            if (Screen->Forms(i) == r.Form(k))
                order.push_back(k);
    return order;
}

// Form 1 is passed to the container's constructor, and the test expects it to be served first for
// each message.
TEST(SkinData, ALoadSendsBeforeChangeAndAfterToEveryFormOwnerFirst) {
    trelm_test::TTempDir dir;
    const std::wstring ini = WriteSkinFolder(dir);
    Recorder rec(3);
    auto* data = new TbsSkinData(rec.Form(1));
    rec.Watch(data);
    // SetShowLayeredBorders(false) itself sends 1427, as the property-notice test shows. The clear
    // that follows drops that message, so only the load's messages are compared.
    data->SetShowLayeredBorders(false);
    rec.events.clear();
    data->LoadFromFile(ini);
    EXPECT_FALSE(data->Empty);
    // The owner first, then the others in the screen's order; OnLoadData after the reading, before 1226.
    ASSERT_EQ(ScreenOrder(rec, 3).size(), 3u);
    std::vector<int> others;
    for (int k : ScreenOrder(rec, 3))
        if (k != 1)
            others.push_back(k);
    std::vector<int> expected;
    // Builds the expected sequence. If the screen order without the owner is 0, 2, it comes to
    // 11225, 1225, 21225, -1, 11226, 1226, 21226, 11227, 1227, 21227.
    for (UINT msg : {1225u, 1226u, 1227u}) {
        if (msg == 1226)
            expected.push_back(-1);
        expected.push_back(10000 + static_cast<int>(msg));
        for (int k : others)
            expected.push_back(k * 10000 + static_cast<int>(msg));
    }
    EXPECT_EQ(rec.Sequence(), expected);
    // Every form message must carry the container as wParam and 1000 as lParam.
    // ChangeSkinDataProcess must be set while 1225 and 1226 arrive and cleared by the time 1227
    // arrives.
    for (const Event& e : rec.events) {
        if (e.form < 0)
            continue;
        EXPECT_EQ(e.wParam, reinterpret_cast<WPARAM>(data));
        EXPECT_EQ(e.lParam, 1000);
        EXPECT_EQ(e.changing, e.msg != 1227);
    }
}

// SkinIni("Layered", 0) gives [LAYERFRAME] pictureindex 0, so this skin has a layer frame, and
// layered borders are left on.
TEST(SkinData, WithLayeredBordersAndALayerFrameTheFormsAreServedBackwards) {
    trelm_test::TTempDir dir;
    const std::wstring ini = WriteSkinFolder(dir, SkinIni("Layered", 0));
    Recorder rec(3);
    // A fourth form of the layer window class becomes recorder index 3. ScreenOrder(rec, 3) leaves
    // it out of the expected order, and the end of the test checks that it received nothing.
    rec.Add(new TbsFormLayerWindow(nullptr));
    auto* data = new TbsSkinData(rec.Form(0));
    rec.Watch(data);
    ASSERT_TRUE(data->ShowLayeredBorders());
    data->LoadFromFile(ini);  // from now on the skin has a layer frame picture
    // Only the second load is checked, the one made while the first load's layer frame skin is
    // already in place.
    rec.events.clear();
    data->LoadFromFile(ini);
    std::vector<int> backwards = ScreenOrder(rec, 3);
    ASSERT_EQ(backwards.size(), 3u);
    // Each of the three messages must reach the three ordinary forms in reversed screen order,
    // with the owner at its screen position and not put first.
    std::reverse(backwards.begin(), backwards.end());
    for (UINT msg : {1225u, 1226u, 1227u}) {
        std::vector<int> served;
        for (const Event& e : rec.events)
            if (e.msg == msg && e.form >= 0)
                served.push_back(e.form);
        EXPECT_EQ(served, backwards) << msg;  // the owner (form 0) at its place, once
    }
    EXPECT_TRUE(rec.MessagesOf(3).empty());  // the layer window class never hears of a change
}

TEST(SkinData, ASkinWithoutControlEntriesChangesNothingAndSendsNothing) {
    trelm_test::TTempDir dir;
    const std::wstring good = WriteSkinFolder(dir);
    std::string text = SkinIni("Broken");
    // Cuts the text at [SKINCONTROLS] and keeps only that header, so the skin has no control count
    // and no control entries.
    text = text.substr(0, text.find("[SKINCONTROLS]")) + "[SKINCONTROLS]\r\n";
    WriteText(dir.File(L"empty.ini"), text);
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    data.LoadFromFile(good);
    // LoadCount is taken after the good load as a marker. An unchanged count afterwards shows that
    // the later load was not accepted.
    const std::uint32_t count = data.LoadCount();
    rec.events.clear();
    data.LoadFromFile(dir.File(L"empty.ini"));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(data.LoadCount(), count);
    EXPECT_EQ(data.SkinName, L"Fixture Skin");
    EXPECT_FALSE(data.Empty);
}

// A skin refused while it is read, after another was accepted: the error reaches the caller, no form hears of a change,
// and the accepted skin stays whole (records, pictures, names).
TEST(SkinData, ARefusedSkinKeepsTheLoadedOneAndSendsNothing) {
    trelm_test::TTempDir dir;
    // The accepted skin has layer frame picture 0, so the later checks can see that its layer
    // frame bitmap survives each refused load.
    const std::wstring ini = WriteSkinFolder(dir, SkinIni("Fixture Skin", 0));
    std::string z = CompressBytes(BuildSkinContent(FixtureContent("Damaged")));
    // Flips two bytes in the middle of the compressed stream, so reading the damaged skin fails
    // partway through.
    z[z.size() / 2] ^= 0x5A;
    z[z.size() / 2 + 1] ^= 0x5A;
    TbsCompressedStoredSkin damaged(nullptr);
    damaged.SetCompressedBytes(z);
    std::string badRect = SkinIni("Bad rectangle");
    // The 21 characters replaced are "clientrect=-3,4,30,20". The new rectangle has only three
    // fields.
    badRect.replace(badRect.find("clientrect=-3,4,30,20"), 21, "clientrect=1,2,3");
    trelm_test::TTempDir dir2;
    const std::wstring badIni = WriteSkinFolder(dir2, badRect);
    trelm_test::TTempDir dir3;
    const std::wstring noPicture = WriteSkinFolder(dir3, SkinIni("No picture"));
    // The fixture's first active picture file is removed after the folder is written, so the ini
    // names a file that is missing.
    DeleteFileW(dir3.File(L"btn.bmp").c_str());
    // A frame whose client rectangle lies outside the frame picture: refused after every picture was read.
    std::string badFrame = SkinIni("Bad frame");
    // A right edge of 300 lies far outside the 40-pixel-wide frame picture.
    badFrame.replace(badFrame.find("clientrect=-3,4,30,20"), 21, "clientrect=3,4,300,20");
    trelm_test::TTempDir dir4;
    const std::wstring badFrameIni = WriteSkinFolder(dir4, badFrame);
    TbsCompressedStoredSkin badFrameBlock(nullptr);
    // The same spoiled text is put into a compressed block, so the refusal is checked in both skin
    // forms.
    TbsSkinContent badFrameContent = FixtureContent();
    badFrameContent.IniText = badFrame;
    badFrameBlock.SetCompressedBytes(CompressBytes(BuildSkinContent(badFrameContent)));

    struct Case {
        const char* what;
        std::function<void(TbsSkinData&)> load;
    } cases[] = {
        {"damaged compressed skin", [&](TbsSkinData& d) { d.LoadCompressedStoredSkin(&damaged); }},
        {"malformed rectangle", [&](TbsSkinData& d) { d.LoadFromFile(badIni); }},
        {"missing picture file", [&](TbsSkinData& d) { d.LoadFromFile(noPicture); }},
        {"frame outside its picture (ini)", [&](TbsSkinData& d) { d.LoadFromFile(badFrameIni); }},
        {"frame outside its picture (block)", [&](TbsSkinData& d) { d.LoadCompressedStoredSkin(&badFrameBlock); }},
    };
    // Each case gets a fresh recorder and container, and a good skin is loaded first, so every
    // refusal happens on top of an accepted skin.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec(1);
        TbsSkinData data(nullptr);
        rec.Watch(&data);
        data.LoadFromFile(ini);
        ASSERT_FALSE(data.Empty);
        const std::uint32_t count = data.LoadCount();
        const size_t controls = data.CtrlList.size(), objects = data.ObjectList.size();
        // Keeps the button record's pointer, so the test can prove the same object survives and
        // was not replaced by a rebuilt copy.
        TbsDataSkinControl* button = data.CtrlList[static_cast<size_t>(data.GetControlIndex(L"button"))].get();
        rec.events.clear();
        EXPECT_THROW(c.load(data), Exception);
        EXPECT_TRUE(rec.events.empty());
        EXPECT_EQ(data.LoadCount(), count);
        EXPECT_FALSE(data.Empty);
        EXPECT_FALSE(data.ChangeSkinDataProcess);
        EXPECT_EQ(data.SkinName, L"Fixture Skin");
        EXPECT_EQ(data.SkinAuthor, L"Tests");
        // The ini gives -3,4,30,20 and the expected left is 3, the same value the form-info test
        // expects from this fixture.
        EXPECT_EQ(data.ClRect, (TRect{3, 4, 30, 20}));
        EXPECT_EQ(data.BorderW, 3);
        EXPECT_EQ(data.SkinColors()->cBtnFace, 255);
        ASSERT_EQ(data.CtrlList.size(), controls);
        EXPECT_EQ(data.ObjectList.size(), objects);
        ASSERT_NE(data.GetControlIndex(L"button"), -1);
        EXPECT_EQ(data.CtrlList[static_cast<size_t>(data.GetControlIndex(L"button"))].get(), button);
        EXPECT_EQ(data.GetIndex(L"close"), 0);
        EXPECT_EQ(data.LayerFrame.PictureIndex, 0);
        EXPECT_NE(data.LayerFrame.FSourceBitmap, nullptr);
        auto* close = dynamic_cast<TbsDataSkinStdButton*>(data.ObjectList[0].get());
        ASSERT_NE(close, nullptr);
        EXPECT_NE(close->FAlphaNormalImage, nullptr);
        EXPECT_EQ(data.FPictureName, L"frame.bmp");
        ASSERT_EQ(data.FPicture->Width(), 40);
        // GetPixel returns red in the low byte, so the 0x336699 fill of frame.bmp reads as
        // 0x996633. In the same way, btn.bmp's 0xCC3300 reads as 0x0033CC two lines below.
        EXPECT_EQ(GetPixel(data.FPicture->Canvas()->Handle(), 5, 5) & 0xFFFFFF, 0x996633u);
        ASSERT_EQ(data.ActivePictureCount(), 2);
        EXPECT_EQ(GetPixel(data.GetActivePicture(0)->Canvas()->Handle(), 5, 5) & 0xFFFFFF, 0x0033CCu);
        ASSERT_EQ(data.FActivePicturesNames->Count(), 2);
        EXPECT_EQ(data.FActivePicturesNames->Get(1), L"mask.bmp");
        // The next good skin still takes over in the usual way.
        data.LoadFromFile(ini);
        EXPECT_EQ(rec.MessagesOf(0), (std::vector<UINT>{1225, 1226, 1227}));
    }
}

// An empty control section names neither a picture nor an image: its entry keeps the built-in look and is listed
// among the fallbacks, in both forms of the skin.
TEST(SkinData, AnEmptyControlSectionLeavesItsEntryInTheBuiltInLook) {
    std::string text = SkinIni();
    const std::string button = "[button]\r\npictureindex=0\r\nskinrect=0,0,20,10\r\nfontstyle=fsbold,fsunderline\r\n";
    // Leaves the header "[button]" with no keys at all.
    text.replace(text.find(button), button.size(), "[button]\r\n");
    trelm_test::TTempDir dir;
    const std::wstring ini = WriteSkinFolder(dir, text);
    TbsSkinContent content = FixtureContent();
    content.IniText = text;
    TbsCompressedStoredSkin block(nullptr);
    block.SetCompressedBytes(CompressBytes(BuildSkinContent(content)));
    // The same emptied text is loaded from the ini folder and then from the block. Each form needs
    // its own container, so neither load sees the other's state.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "block" : "ini");
        TbsSkinData data(nullptr);
        data.FBuilderMode = true;
        if (compressed)
            data.LoadCompressedStoredSkin(&block);
        else
            data.LoadFromFile(ini);
        ASSERT_FALSE(data.Empty);
        // The emptied entry is missing from the control list while its neighbour listbox is
        // present, and it yields exactly one fallback text.
        EXPECT_EQ(data.GetControlIndex(L"button"), -1);
        EXPECT_NE(data.GetControlIndex(L"listbox"), -1);
        ASSERT_EQ(data.Fallbacks.size(), 1u);
        EXPECT_EQ(data.Fallbacks[0], L"[button] pictureindex=-1 names no picture to draw the entry from");
    }
}

TEST(SkinData, ANewerCompressedSkinIsRefusedBeforeAnyMessage) {
    std::string v4 = BuildSkinContent(FixtureContent());
    // The content's first byte holds its version, so setting it to 4 makes a content newer than
    // the version 3 that BuildSkinContent writes.
    v4[0] = 4;
    TbsCompressedStoredSkin stored(nullptr);
    stored.SetCompressedBytes(CompressBytes(v4));
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    // No EXPECT_THROW here: the newer block is refused without an exception reaching the caller,
    // no message is sent and the container stays empty.
    data.LoadCompressedStoredSkin(&stored);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(data.Empty);
}

// A list of 87 skins named "Skin 0" .. "Skin 86".
std::unique_ptr<TbsCompressedSkinList> ListOf87() {
    // Each item's skin is the fixture content, with the name "Skin " followed by its index, so
    // SkinName shows which item was loaded.
    auto list = std::make_unique<TbsCompressedSkinList>(nullptr);
    for (int i = 0; i < 87; ++i) {
        TbsSkinListItem* item = list->Skins()->Add();
        item->Skin()->SetCompressedBytes(CompressBytes(BuildSkinContent(FixtureContent("Skin " + std::to_string(i)))));
    }
    return list;
}

// Counts one message number among form 0's events only.
int Count(const Recorder& rec, UINT msg) {
    return static_cast<int>(std::count_if(rec.events.begin(), rec.events.end(),
                                          [&](const Event& e) { return e.msg == msg && e.form == 0; }));
}

TEST(SkinData, SkinIndexSelectsAListEntryOnlyInsideTheList) {
    auto list = ListOf87();
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    // The index starts at 0, which lies inside the list of 87, so attaching the list loads item 0
    // at once.
    data.SetSkinList(list.get());  // index 0 is inside: loads item 0
    EXPECT_EQ(data.SkinName, L"Skin 0");
    rec.events.clear();
    // Both 200 and -1 lie outside 0 to 86, so neither one changes the index or sends a message.
    data.SetSkinIndex(200);
    data.SetSkinIndex(-1);
    EXPECT_EQ(data.SkinIndex(), 0);
    EXPECT_TRUE(rec.events.empty());
    data.SetSkinIndex(5);
    EXPECT_EQ(data.SkinIndex(), 5);
    EXPECT_EQ(data.SkinName, L"Skin 5");
    EXPECT_EQ(Count(rec, 1225), 1);
    EXPECT_EQ(Count(rec, 1227), 1);
    // The same index again does not reload, even after another skin came in through a stored skin.
    data.SetCompressedStoredSkin(list->Skins()->Items(9)->Skin());
    EXPECT_EQ(data.SkinName, L"Skin 9");
    rec.events.clear();
    data.SetSkinIndex(5);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(data.SkinName, L"Skin 9");
    // 86 is the last index inside the list.
    data.SetSkinIndex(86);
    EXPECT_EQ(data.SkinName, L"Skin 86");
}

TEST(SkinData, WithoutAListTheIndexIsStoredAndTheListThenLoadsItOnce) {
    auto list = ListOf87();
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    // With no list attached the index is only stored: nothing is loaded, no message is sent and
    // the container stays empty.
    data.SetSkinIndex(5);
    EXPECT_EQ(data.SkinIndex(), 5);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(data.Empty);
    data.SetSkinList(list.get());
    EXPECT_EQ(data.SkinName, L"Skin 5");
    EXPECT_EQ(Count(rec, 1225), 1);
    EXPECT_EQ(Count(rec, 1226), 1);
    // The list goes: the reference is cleared, nothing reloads.
    list.reset();
    EXPECT_EQ(data.SkinList(), nullptr);
    EXPECT_FALSE(data.Empty);
}

TEST(SkinData, LookupsAreExactAndTheFirstOfEqualNamesWins) {
    std::string text = SkinIni();
    // Inserts a second entry named "button" (kind panel) at list index 3, written before index 0.
    // The 24 characters replaced are "count=3\r\n0=button:button".
    text.replace(text.find("count=3\r\n0=button:button"), 24, "count=4\r\n3=button:panel\r\n0=button:button");
    text.replace(text.find("count=2\r\n0=close:stdbutton"), 26, "count=3\r\n2=MENUITEM:menuitem\r\n0=close:stdbutton");
    trelm_test::TTempDir dir;
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadFromFile(WriteSkinFolder(dir, text));
    // The list keeps entry index order: button, listbox, then the panel named button, with the
    // broken entry 1 left out.
    ASSERT_EQ(data.CtrlList.size(), 3u);  // the broken entry is skipped
    EXPECT_EQ(data.GetControlIndex(L"button"), 0);
    EXPECT_EQ(data.CtrlList[2]->KindWord(), std::wstring(L"panel"));
    // The lookups are case-sensitive and match whole names only: "Button" and "list" both give -1.
    EXPECT_EQ(data.GetControlIndex(L"Button"), -1);
    EXPECT_EQ(data.GetControlIndex(L"listbox"), 1);
    EXPECT_EQ(data.GetControlIndex(L"list"), -1);
    // The object name is kept as written, so only "MENUITEM" finds it.
    EXPECT_EQ(data.GetIndex(L"MENUITEM"), 2);
    EXPECT_EQ(data.GetIndex(L"menuitem"), -1);
    EXPECT_EQ(data.GetIndex(L"caption"), 1);
    const std::uint32_t count = data.LoadCount();
    // ClearSkin must change LoadCount and empty the name lookups.
    data.ClearSkin();
    EXPECT_NE(data.LoadCount(), count);
    EXPECT_EQ(data.GetControlIndex(L"button"), -1);
}

TEST(SkinData, FormInfoCorrectionsAndSectionsAreRead) {
    trelm_test::TTempDir dir;
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadFromFile(WriteSkinFolder(dir, SkinIni("Layered", 0)));
    EXPECT_EQ(data.ClRect, (TRect{3, 4, 30, 20}));
    EXPECT_EQ(data.BorderW, 3);
    EXPECT_EQ(data.LTPoint, (TPoint{5, 5}));
    // Corner points moved into the client rectangle.
    EXPECT_EQ(data.RTPoint, (TPoint{0, 4}));
    EXPECT_EQ(data.LBPoint, (TPoint{3, 0}));
    EXPECT_EQ(data.RBPoint, (TPoint{25, 18}));
    EXPECT_TRUE(data.MaskRectArea.IsEmpty());  // no mask picture
    EXPECT_EQ(data.FPicture->Width(), 40);
    ASSERT_EQ(data.ActivePictureCount(), 2);
    EXPECT_EQ(data.GetActivePicture(1)->Height(), 10);
    // Index 2 lies past the two active pictures and throws EListError.
    EXPECT_THROW(data.GetActivePicture(2), EListError);
    EXPECT_EQ(data.SkinColors()->cBtnFace, 255);
    // cWindow is not in the ini, so it is expected to keep its built-in value.
    EXPECT_EQ(data.SkinColors()->cWindow, static_cast<int>(0xFF000005));
    EXPECT_NE(data.LayerFrame.FSourceBitmap, nullptr);
    auto* close = dynamic_cast<TbsDataSkinStdButton*>(data.ObjectList[0].get());
    ASSERT_NE(close, nullptr);
    // The ini has no RestoreHint key, yet the close button's record holds "Restore".
    EXPECT_EQ(close->RestoreHint, L"Restore");
    ASSERT_NE(close->FAlphaNormalImage, nullptr);  // layer frame with full border and a valid active picture
    EXPECT_EQ(close->FAlphaActiveImage, nullptr);  // its rectangle is empty
}

TEST(SkinData, AMaskPictureWidensTheMaskAreaAndFillsHitTestPoints) {
    std::string text = SkinIni();
    // Naming mask.bmp as the mask picture gives the skin a 20x10 mask.
    text.replace(text.find("mask=\r\n"), 7, "mask=mask.bmp\r\n");
    trelm_test::TTempDir dir;
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadFromFile(WriteSkinFolder(dir, text));
    // With a mask, the mask area equals the client rectangle, and the hit-test left-top point
    // takes the ini's lefttoppoint 5,5.
    EXPECT_EQ(data.MaskRectArea, data.ClRect);
    EXPECT_EQ(data.HitTestLTPoint, (TPoint{5, 5}));
    EXPECT_EQ(data.FMask->Width(), 20);
}

TEST(SkinData, PropertyNoticesAreSentOnlyOnChange) {
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    // Setting SkinnableForm and AeroBlurEnabled to true sends nothing, so true must already be
    // their value.
    data.SetSkinnableForm(true);
    data.SetAeroBlurEnabled(true);
    EXPECT_TRUE(rec.events.empty());
    data.SetSkinnableForm(false);
    data.SetShowLayeredBorders(false);
    data.SetAeroBlurEnabled(false);
    TbsResourceStrData strings(nullptr);
    data.SetResourceStrData(&strings);
    data.SetResourceStrData(nullptr);
    // The order of the five calls above fixes each notice: SkinnableForm 1294, ShowLayeredBorders
    // 1427, AeroBlurEnabled 1428, and one 1274 for each change of the resource strings.
    EXPECT_EQ(rec.MessagesOf(0), (std::vector<UINT>{1294, 1427, 1428, 1274, 1274}));
    data.ClearSkin();
    // ClearSkin adds the three broadcast messages, taking the count from 5 to 8.
    EXPECT_EQ(rec.MessagesOf(0).size(), 8u);
    data.FBuilderMode = true;
    data.ClearSkin();
    // In builder mode ClearSkin sends nothing, so the count stays 8.
    EXPECT_EQ(rec.MessagesOf(0).size(), 8u);
}

// Every field of every record and of the container's own sections, as text.
std::map<std::wstring, std::wstring> Snapshot(TbsSkinData& d) {
    // Keys are "section.field". Objects and controls are keyed by ID name and kind word, and one
    // more key joins the frame picture name with the active picture names.
    std::map<std::wstring, std::wstring> m;
    auto take = [&](const std::wstring& prefix, const TbsFieldList& list) {
        // Each field is turned into text through FieldValueText, so two skins can be compared
        // field by field as plain strings.
        TbsFieldLambda sink([&](const TbsField& f) { m[prefix + L"." + f.Name] = FieldValueText(f); });
        list(sink);
    };
    take(L"VERSION", [&](TbsFieldSink& s) { d.VersionFields(s); });
    take(L"FORMINFO", [&](TbsFieldSink& s) {
        d.FormInfoFields1(s);
        d.FormInfoFields2(s);
    });
    take(L"POPUPWINDOW", d.PopupWindow.Fields());
    take(L"LAYERFRAME", d.LayerFrame.Fields());
    take(L"HINTWINDOW", d.HintWindow.Fields());
    take(L"SKINCOLORS", d.SkinColors()->Fields());
    for (auto& o : d.ObjectList)
        take(L"o:" + o->IDName + L":" + o->KindWord(), o->Fields());
    for (auto& c : d.CtrlList)
        take(L"c:" + c->IDName + L":" + c->KindWord(), c->Fields());
    m[L"pictures"] = d.FPictureName + L"|" + d.FActivePicturesNames->CommaText();
    return m;
}

TEST(SkinData, SavingInEveryFormReadsBackTheSameSkin) {
    trelm_test::TTempDir dir;
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadFromFile(WriteSkinFolder(dir));
    const auto original = Snapshot(data);

    // SaveToFile into an existing file keeps its foreign sections.
    trelm_test::TTempDir out;
    // The existing file holds a foreign section and an old skin name. Storing must keep the first
    // and replace the second, which the equal snapshot below confirms.
    WriteText(out.File(L"skin.ini"), "[FOREIGN]\r\nkeep=yes\r\n[VERSION]\r\nskinname=old\r\n");
    data.StoreToDisk(out.File(L"skin.ini"));
    TbsSkinData fromIni(nullptr);
    fromIni.FBuilderMode = true;
    fromIni.LoadFromFile(out.File(L"skin.ini"));
    EXPECT_EQ(Snapshot(fromIni), original);
    TIniFile check(out.File(L"skin.ini"));
    EXPECT_EQ(check.ReadString(L"FOREIGN", L"keep", L""), L"yes");
    // The test wrote only skin.ini into out, yet the skin read from there has its 20-pixel-wide
    // active picture.
    EXPECT_EQ(fromIni.GetActivePicture(0)->Width(), 20);

    data.SaveToCompressedFile(out.File(L"skin.skn"));
    TbsSkinData fromBlock(nullptr);
    fromBlock.FBuilderMode = true;
    fromBlock.LoadFromCompressedFile(out.File(L"skin.skn"));
    EXPECT_EQ(Snapshot(fromBlock), original);
    EXPECT_EQ(fromBlock.FPicture->Width(), 40);
    // The fixture's inactivepicture key is empty, so the block carries an empty inactive picture
    // of width 0.
    EXPECT_EQ(fromBlock.FInActivePicture->Width(), 0);
}

TEST(SkinData, ARelativeFileNameIsTakenFromTheCurrentFolder) {
    trelm_test::TTempDir dir;
    WriteSkinFolder(dir);
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    SetCurrentDirectoryW(dir.Path().c_str());
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadFromFile(L"skin.ini");
    // The old current folder is restored right after the load, before any check, so later tests
    // run in the folder they started in.
    SetCurrentDirectoryW(old);
    EXPECT_FALSE(data.Empty);
    EXPECT_EQ(data.SkinName, L"Fixture Skin");
    EXPECT_EQ(data.FPicture->Height(), 30);
}

TEST(SkinData, ClearSkinSendsTheThreeMessagesEvenWithoutASkin) {
    Recorder rec(1);
    TbsSkinData data(nullptr);
    rec.Watch(&data);
    data.ClearSkin();
    EXPECT_EQ(rec.MessagesOf(0), (std::vector<UINT>{1225, 1226, 1227}));
    EXPECT_EQ(rec.Sequence().size(), 3u);  // OnLoadData does not run
}

}  // namespace

namespace {

// A 24-bit BMP of w x h distinct pixels; topDown stores the rows from the top (negative height).
std::string PatternBmp(int w, int h, bool topDown) {
    // Starts from a black MakeBmp for its headers and row padding, then overwrites every pixel.
    std::string b = skin_fixture::MakeBmp(w, h, 0);
    const int row = (w * 3 + 3) / 4 * 4;
    if (topDown) {
        // Byte 22 is the height field: 14 bytes of file header, then 4 bytes of header size and 4
        // of width. A negative height marks the rows as stored from the top.
        const std::int32_t negative = -h;
        std::memcpy(&b[22], &negative, 4);
    }
    for (int y = 0; y < h; ++y) {
        const int stored = topDown ? y : h - 1 - y;  // image row y lies at this stored row
        for (int x = 0; x < w; ++x) {
            // For w = 5 a row takes 15 bytes padded to 16. Image pixel (2, 1), stored as row 1
            // from the top in a 3-row bottom-up picture, lies at 54 + 16 + 6 = 76.
            char* p = &b[54 + static_cast<size_t>(stored * row + x * 3)];
            // For a 5x3 picture these values stay within a byte (blue up to 161, green up to 122,
            // red up to 11) and differ between pixels.
            p[0] = static_cast<char>(x * 40 + 1);  // blue
            p[1] = static_cast<char>(y * 60 + 2);  // green
            p[2] = static_cast<char>(x * y + 3);   // red
        }
    }
    return b;
}

// The general image decoder's reading of a BMP file image.
void LoadGenerally(TBitmap& bmp, const std::string& bytes) {
    // The stream is rewound to position 0 after writing. Otherwise LoadFromStream would start
    // reading at its end.
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ms.SetPosition(0);
    bmp.LoadFromStream(&ms);
}

TEST(SkinData, PicturesDecodeAlikeOnTheFastAndTheGeneralPath) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        const std::string bytes = PatternBmp(5, 3, topDown);
        std::unique_ptr<TBitmap> fast = BitmapFromBytes(bytes);
        TBitmap general;
        LoadGenerally(general, bytes);
        ASSERT_EQ(fast->Width(), 5);
        ASSERT_EQ(fast->Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // TColor holds red in the low byte and blue in the high byte, the reverse of the
                // BMP's blue, green, red byte order.
                const TColor expected = static_cast<TColor>((x * y + 3) | ((y * 60 + 2) << 8) | ((x * 40 + 1) << 16));
                EXPECT_EQ(fast->Canvas()->Pixels(x, y), expected) << x << "," << y;
                EXPECT_EQ(general.Canvas()->Pixels(x, y), expected) << x << "," << y;
            }
    }
    // A broken picture (pixel data cut short) goes to the general decoder, which reports it.
    std::string cut = PatternBmp(5, 3, false).substr(0, 60);
    EXPECT_THROW(BitmapFromBytes(cut), Exception);
}

// A palette BMP of bpp bits a pixel: pixel (x, y) takes palette entry (x + 2y) mod the palette's size; the entries
// are distinct colours whose fourth byte is reserved. Rows stored from the top when topDown.
std::string PaletteBmp(int w, int h, int bpp, bool topDown, char reserved) {
    // Rows are padded to 4 bytes: for w = 7, 1 and 4 bits a pixel need 4 bytes a row, and 8 bits
    // need 8.
    const int colours = 1 << bpp, row = (w * bpp + 31) / 32 * 4;
    // Only the 54 header bytes of a 1x1 picture are kept. The fields below are then patched at
    // their standard offsets: file size 2, pixel offset 10, width 18, height 22, bit count 28,
    // colours used 46.
    std::string b = skin_fixture::MakeBmp(1, 1, 0).substr(0, 54);
    // The palette holds 4 bytes a colour, so for 8 bits the pixels start at 54 + 1024 = 1078.
    const std::uint32_t off = 54 + 4u * static_cast<std::uint32_t>(colours),
                        size = off + static_cast<std::uint32_t>(row * h);
    const std::int32_t height = topDown ? -h : h;
    const std::uint16_t bits = static_cast<std::uint16_t>(bpp);
    const std::uint32_t used = static_cast<std::uint32_t>(colours);
    std::memcpy(&b[2], &size, 4);
    std::memcpy(&b[10], &off, 4);
    std::memcpy(&b[18], &w, 4);
    std::memcpy(&b[22], &height, 4);
    std::memcpy(&b[28], &bits, 2);
    std::memcpy(&b[46], &used, 4);
    // Each palette entry is written blue, green, red, then the reserved byte. The char casts keep
    // only the low byte of values such as 255 * 37 + 5.
    for (int i = 0; i < colours; ++i)
        b += std::string{static_cast<char>(i * 37 + 5), static_cast<char>(255 - i * 11), static_cast<char>(i * 3 + 1),
                         reserved};
    for (int stored = 0; stored < h; ++stored) {
        const int y = topDown ? stored : h - 1 - stored;
        std::string line(static_cast<size_t>(row), '\0');
        for (int x = 0; x < w; ++x) {
            const int index = (x + 2 * y) % colours, bit = x * bpp;
            // Pixels are packed from the high bits down. For 4 bits, x = 3 has bit 12 and lands in
            // byte 1 with shift 8 - 4 - 4 = 0, its low nibble; for 1 bit, x = 2 lands in byte 0
            // with shift 5.
            line[static_cast<size_t>(bit / 8)] |= static_cast<char>(index << (8 - bpp - bit % 8));
        }
        b += line;
    }
    return b;
}

// The palette pictures' own reading gives what the general decoder gives: format and every pixel.
TEST(SkinData, PalettePicturesDecodeAsTheGeneralDecoderDoes) {
    for (int bpp : {1, 4, 8})
        for (bool topDown : {false, true})
            for (char reserved : {'\0', '\xFF'}) {
                SCOPED_TRACE(std::to_string(bpp) + (topDown ? " bits, top-down" : " bits, bottom-up") +
                             (reserved ? ", reserved 255" : ", reserved 0"));
                const std::string bytes = PaletteBmp(7, 5, bpp, topDown, reserved);
                std::unique_ptr<TBitmap> fast = BitmapFromBytes(bytes);
                TBitmap general;
                LoadGenerally(general, bytes);
                ASSERT_EQ(fast->Width(), 7);
                ASSERT_EQ(fast->Height(), 5);
                // Beyond equal pixels, the fast reader must choose the same pixel format as the
                // general decoder for each depth.
                EXPECT_EQ(fast->PixelFormat(), general.PixelFormat());
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 7; ++x) {
                        const int i = (x + 2 * y) % (1 << bpp);
                        // The & 0xFF masks match the low-byte truncation of the palette bytes
                        // written by PaletteBmp.
                        const TColor expected = static_cast<TColor>(((i * 3 + 1) & 0xFF) | (((255 - i * 11) & 0xFF) << 8) |
                                                                    (((i * 37 + 5) & 0xFF) << 16));
                        EXPECT_EQ(fast->Canvas()->Pixels(x, y), expected) << x << "," << y;
                        EXPECT_EQ(general.Canvas()->Pixels(x, y), expected) << x << "," << y;
                    }
            }
}

// A 24-bit picture whose pixels start after a gap behind the headers and are followed by bytes its bfSize counts.
std::string GappedBmp() {
    // A 21-pixel row takes 63 bytes padded to 64, so the padding path is exercised.
    std::string b = PatternBmp(21, 11, false);
    const std::string gap = "GAPGAP", tail = "TAIL";
    b.insert(54, gap);
    b += tail;
    // The six gap bytes move the pixel offset to 60, and the new size counts the four tail bytes
    // as well.
    const std::uint32_t off = 54 + static_cast<std::uint32_t>(gap.size()), size = static_cast<std::uint32_t>(b.size());
    std::memcpy(&b[2], &size, 4);
    std::memcpy(&b[10], &off, 4);
    return b;
}

// The reference comes from BitmapFromBytes on the same bytes, which the tests above checked
// against the general decoder. The comparison covers both sizes and every pixel.
void ExpectSamePicture(TBitmap* loaded, const std::string& bytes) {
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<TBitmap> expected = BitmapFromBytes(bytes);
    ASSERT_EQ(loaded->Width(), expected->Width());
    ASSERT_EQ(loaded->Height(), expected->Height());
    for (int y = 0; y < expected->Height(); ++y)
        for (int x = 0; x < expected->Width(); ++x)
            EXPECT_EQ(loaded->Canvas()->Pixels(x, y), expected->Canvas()->Pixels(x, y)) << x << "," << y;
}

// A stored skin is read as it inflates: every kind of picture comes out as the whole-picture decoder gives it.
TEST(SkinData, AStoredSkinsPicturesLoadAsTheirBytesDecode) {
    TbsSkinContent c = FixtureContent();
    // Rows with padding, and large enough for the places the fixture's text gives the frame and the button.
    c.Picture = PatternBmp(41, 31, false);
    c.InActivePicture = PatternBmp(41, 31, true);
    c.Mask = PaletteBmp(6, 4, 1, false, '\0');
    // Active picture 0 is the gapped 21x11 picture, which holds the button's 0,0,20,10 rectangle.
    c.ActivePictures = {GappedBmp(), PatternBmp(4, 2, false)};
    TbsCompressedStoredSkin stored(nullptr);
    stored.SetCompressedBytes(CompressBytes(BuildSkinContent(c)));
    TbsSkinData data(nullptr);
    data.FBuilderMode = true;
    data.LoadCompressedStoredSkin(&stored);
    ASSERT_FALSE(data.Empty);
    ExpectSamePicture(data.FPicture.get(), *c.Picture);
    ExpectSamePicture(data.FInActivePicture.get(), *c.InActivePicture);
    ExpectSamePicture(data.FMask.get(), *c.Mask);
    ASSERT_EQ(data.ActivePictureCount(), 2);
    ExpectSamePicture(data.GetActivePicture(0), c.ActivePictures[0]);
    ExpectSamePicture(data.GetActivePicture(1), c.ActivePictures[1]);
    EXPECT_EQ(data.SkinName, L"Fixture Skin");
    EXPECT_NE(data.GetControlIndex(L"button"), -1);

    // An older content's two further slots are passed over, whatever they hold.
    std::string v2 = BuildSkinContent(c);
    v2[0] = 2;
    // afterSlots counts the content's first 4 bytes plus, for each of the three present pictures,
    // one byte and its BMP bytes. That is the offset right after the mask slot, where the extra
    // bytes go.
    size_t afterSlots = 4;
    for (const auto* slot : {&c.Picture, &c.InActivePicture, &c.Mask})
        afterSlots += 1 + (*slot)->size();
    v2.insert(afterSlots, std::string(1, '\0') + MakeBmp(2, 2, 0x010203) + std::string(1, '\1'));
    stored.SetCompressedBytes(CompressBytes(v2));
    data.LoadCompressedStoredSkin(&stored);
    ASSERT_FALSE(data.Empty);
    ExpectSamePicture(data.FMask.get(), *c.Mask);
    ASSERT_EQ(data.ActivePictureCount(), 2);
    ExpectSamePicture(data.GetActivePicture(0), c.ActivePictures[0]);
}

// Every damaged content ends the load with a class-library error and an empty container, never a crash.
TEST(SkinData, ADamagedStoredSkinFailsCleanlyWhileItInflates) {
    const std::string content = BuildSkinContent(FixtureContent());
    std::string badBfSize = content;
    // Offset 5 is where the frame BMP starts, so these three bytes are the low bytes of its
    // bfSize. The 40x30 frame's 3654 becomes 0x7FFFFF, 8388607, far past the content.
    badBfSize[5 + 2] = char(0xFF);
    badBfSize[5 + 3] = char(0xFF);
    badBfSize[5 + 4] = char(0x7F);
    std::string hugeCount = BuildSkinContent(TbsSkinContent{3, std::nullopt, std::nullopt, std::nullopt, {}, ""});
    // With no pictures, bytes 7 to 10 follow the first 4 bytes and the three picture-slot bytes,
    // and they become 0x7F7F7F7F.
    std::memset(&hugeCount[7], 0x7F, 4);
    std::string notBmp = content;
    // The frame's leading 'B' becomes 'X'.
    notBmp[5] = 'X';
    // The frame picture's rows end halfway: its header is whole and its bfSize claims them all.
    const std::string rowsCut = content.substr(0, 5 + 54 + 40 * 3 * 15);
    std::string z = CompressBytes(content);
    // Half of the compressed stream, so inflation stops in the middle.
    const std::string zlibCut = z.substr(0, z.size() / 2);
    struct Case {
        const char* what;
        std::string zlib;
    } cases[] = {
        {"bfSize past the end", CompressBytes(badBfSize)},
        {"picture count past the end", CompressBytes(hugeCount)},
        {"picture that is no BMP", CompressBytes(notBmp)},
        {"pixel rows cut short", CompressBytes(rowsCut)},
        {"zlib cut in the middle", zlibCut},
        // 100 MiB of ini text deflate to about 100 KiB.
        {"zip bomb", CompressBytes(BuildSkinContent(
                         TbsSkinContent{3, std::nullopt, std::nullopt, std::nullopt, {}, std::string(100u << 20, ' ')}))},
        {"only a version", CompressBytes(std::string("\3\0", 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TbsCompressedStoredSkin stored(nullptr);
        stored.SetCompressedBytes(c.zlib);
        TbsSkinData data(nullptr);
        data.FBuilderMode = true;
        // No skin was loaded before, so each refused load must leave an empty container: no active
        // pictures and no controls.
        EXPECT_THROW(data.LoadCompressedStoredSkin(&stored), Exception);
        EXPECT_TRUE(data.Empty);
        EXPECT_EQ(data.ActivePictureCount(), 0);
        EXPECT_TRUE(data.CtrlList.empty());
    }
}

}  // namespace

namespace {

TEST(SkinData, TheColourHooksHearOfEveryChangeOfTheirCondition) {
    trelm_test::TTempDir dir;
    const std::wstring ini = skin_fixture::WriteSkinFolder(dir);
    std::vector<std::pair<bool, bool>> seen;  // ChangeSystemColors, a skin loaded
    {
        // The container lives in its own block, so its destruction, which sends the last expected
        // pair {false, false}, happens before the check. The other four pairs follow the set call,
        // load, clear and load in that order.
        TbsSkinData data(nullptr);
        data.FBuilderMode = true;
        data.OnChangeSystemColors = [&](TbsSkinData* d) { seen.push_back({d->ChangeSystemColors(), !d->Empty}); };
        data.SetChangeSystemColors(true);
        data.LoadFromFile(ini);
        data.ClearSkin();
        data.LoadFromFile(ini);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                        {true, false}, {true, true}, {true, false}, {true, true}, {false, false}}));
}

}  // namespace
