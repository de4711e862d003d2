// The drive box and the filter box on the shared skinned host form. The drive cases are run by drive-prefix.sh in a
// Wine prefix whose drives are a: floppy, c: labelled "Data", d: a CD-ROM without a label and z: fixed; outside
// that prefix they are skipped (the shared session has other drives). Choices are made as the mouse makes them: a
// press on the button, a press in the open list and the release over a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PickerHost.h"
#include "classlib/SysUtils.h"
#include "skin/pickers/DriveInfo.h"
#include "skin/pickers/PathRoutines.h"
#include "skin/pickers/PickerPictures.h"
#include "skin/pickers/SkinDirectoryListBox.h"
#include "skin/pickers/SkinDriveComboBox.h"
#include "skin/pickers/SkinFileListBox.h"
#include "skin/pickers/SkinFilterComboBox.h"

namespace {

using namespace ctltest;
using namespace pktest;

// Reads TRELM_DRIVE_PREFIX and counts as inside the prefix only when it is exactly "1". An unset
// variable or any other value, such as "true", makes the drive cases skip.
bool InDrivePrefix() {
    const char* v = std::getenv("TRELM_DRIVE_PREFIX");
    return v && std::string(v) == "1";
}

// Expands to an unbraced if, so it must stand alone as the first statement of a test body.
// GTEST_SKIP returns from the test, so none of the test's later lines run outside the prefix.
#define REQUIRE_DRIVE_PREFIX() \
    if (!InDrivePrefix())      \
    GTEST_SKIP() << "needs the drive prefix of tests/skin/pickers/drive-prefix.sh"

class PickerBoxes : public PickerHosted {
  protected:
    // Opens the list with the button and picks row Row: a press in the list, the release over that row.
    static void Pick(TbsSkinCustomComboBox* c, int Row) {
        // Move, press and release all go to the centre of the drop button, in the box's own
        // coordinates, to make one whole click that opens the list.
        const TRect& b = c->DropButton().R;
        const LPARAM onButton = MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, onButton);
        SendMessageW(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onButton);
        SendMessageW(c->Handle(), WM_LBUTTONUP, 0, onButton);
        // Lets queued messages run so the popup has opened before it is checked.
        Pump(10);
        ASSERT_TRUE(c->IsPopupVisible());
        TbsListBox* lb = c->ListBox()->ListBox;
        const TRect r = lb->ItemRect(Row);
        // x = 4 lies just inside the row's left edge, and y is the row's middle: for a row with
        // Top 32 and Bottom 48, p is (4, 40). The press goes to the list in the list's
        // coordinates. The point is then mapped into the box's coordinates, because the move and
        // the release are sent to the box, as a dragging mouse would send them.
        POINT p{4, (r.Top + r.Bottom) / 2};
        SendMessageW(lb->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        MapWindowPoints(lb->Handle(), c->Handle(), &p, 1);
        SendMessageW(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        Pump(10);
    }
};

TEST(DrivePrefix, DrivesAsSetUpThroughTheRealCalls) {
    REQUIRE_DRIVE_PREFIX();
    IbsDriveInfo& info = SystemDriveInfo();
    // Bit n stands for the letter 'a' + n: a is bit 0, c bit 2, d bit 3 and z bit 25, so the mask
    // is 0x200000D.
    EXPECT_EQ(info.LogicalDrives(), (1u << 0) | (1u << 2) | (1u << 3) | (1u << 25));
    EXPECT_EQ(info.DriveType(L'a'), bsdtRemovable);
    EXPECT_EQ(info.DriveType(L'c'), bsdtFixed);
    EXPECT_EQ(info.DriveType(L'd'), bsdtCDROM);
    EXPECT_EQ(info.DriveType(L'z'), bsdtFixed);
    // The label appears in brackets in the case of the letter asked for. The unlabelled CD-ROM
    // gives empty brackets.
    EXPECT_EQ(VolumeID(L'c'), L"[data]");
    EXPECT_EQ(VolumeID(L'C'), L"[DATA]");
    EXPECT_EQ(VolumeID(L'd'), L"[]");
    EXPECT_EQ(NetworkVolume(L'c'), L"[data]") << "a drive that is not mapped gives its volume";
}

using DriveBox = PickerBoxes;

TEST_F(DriveBox, ItemsByLetterInTheChosenCase) {
    REQUIRE_DRIVE_PREFIX();
    SetCurrentDirectoryW(L"C:\\windows");
    auto* box = Place<TbsSkinDriveComboBox>(10, 10, 160, 20);
    // Items are in letter order. The floppy shows no brackets, while z:, which has no label, shows
    // "[]". Index 1 follows the current directory on C:.
    EXPECT_EQ(ItemsOf(box->Items()), (std::vector<std::wstring>{L"a:", L"c: [data]", L"d: []", L"z: []"}));
    EXPECT_EQ(box->Drive(), L'c');
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), L"c: [data]");
    // Changing the case rewrites both the items and Drive, and the selection stays on the same
    // row.
    box->SetTextCase(tcUpperCase);
    EXPECT_EQ(ItemsOf(box->Items()), (std::vector<std::wstring>{L"A:", L"C: [DATA]", L"D: []", L"Z: []"}));
    EXPECT_EQ(box->Drive(), L'C');
    EXPECT_EQ(box->ItemIndex(), 1);
}

TEST_F(DriveBox, ChoosingADriveMovesTheLinkedFolderList) {
    REQUIRE_DRIVE_PREFIX();
    SetCurrentDirectoryW(L"C:\\windows");
    auto* list = Place<TbsSkinDirectoryListBox>(10, 40, 160, 150);
    auto* box = Place<TbsSkinDriveComboBox>(10, 10, 160, 20);
    box->SetDirList(list);
    EXPECT_EQ(list->DriveCombo(), box);
    int changes = 0;
    list->OnChange = [&](TObject*) { ++changes; };
    // Row 3 is "z: []", the fourth item listed above.
    Pick(box, 3);
    EXPECT_EQ(box->Drive(), L'z');
    EXPECT_EQ(box->Text(), L"z: []");
    EXPECT_EQ(towupper(list->Drive()), L'Z');
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->Items()->Get(0).substr(0, 2), L"Z:");
    // The folder list's own drive change reaches the box through the link.
    list->SetDirectory(L"C:\\windows");
    // Setting the folder list back to C: carries the box with it, in the box's lower case.
    EXPECT_EQ(box->Drive(), L'c');
    EXPECT_EQ(box->Text(), L"c: [data]");
}

TEST_F(DriveBox, AnAssignedOnChangeReplacesItsOwnReaction) {
    REQUIRE_DRIVE_PREFIX();
    SetCurrentDirectoryW(L"C:\\windows");
    auto* list = Place<TbsSkinDirectoryListBox>(10, 40, 160, 150);
    auto* box = Place<TbsSkinDriveComboBox>(10, 10, 160, 20);
    box->SetDirList(list);
    const std::wstring dir = list->Directory();
    std::vector<std::wstring> seen;
    // Once a handler is assigned, the box no longer acts on the choice itself: Drive stays 'c' and
    // the linked list keeps its folder.
    box->OnChange = [&](TObject*) { seen.push_back(box->Text()); };
    Pick(box, 3);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"z: []"}));
    EXPECT_EQ(box->Drive(), L'c') << "the drive follows a choice only through the handler";
    EXPECT_EQ(list->Directory(), dir);
    // What a folder page's handler does with it: the list follows the box's text.
    box->OnChange = [&](TObject*) { list->SetDrive(AnsiUpperCase(box->Text())[0]); };
    Pick(box, 2);
    EXPECT_EQ(list->Drive(), L'D');
    EXPECT_EQ(box->Drive(), L'd') << "the list's change of drive reaches the box";
}

// Where the opaque pixels of Picture stand in B, found as a whole; (-1, -1) when nowhere.
POINT FindPicture(TBitmap* B, TBitmap* Picture) {
    // The bottom-left pixel of Picture is its transparent key. Every other pixel must match B's
    // RGB exactly, and the high byte of the COLORREF is masked off. Positions are tried row by
    // row, left to right, so the first match returned is the topmost, then leftmost one.
    HDC pic = Picture->Canvas()->Handle();
    const COLORREF key = GetPixel(pic, 0, Picture->Height() - 1);
    for (int y = 0; y + Picture->Height() <= B->Height(); ++y)
        for (int x = 0; x + Picture->Width() <= B->Width(); ++x) {
            bool all = true;
            for (int py = 0; all && py < Picture->Height(); ++py)
                for (int px = 0; all && px < Picture->Width(); ++px) {
                    const COLORREF c = GetPixel(pic, px, py);
                    all = c == key || Px(B, x + px, y + py) == (c & 0xFFFFFF);
                }
            if (all)
                return {x, y};
        }
    return {-1, -1};
}

// Runs outside the drive prefix too; it needs only a current drive of c:.
TEST_F(PickerBoxes, DriveItemsShowTheirKindsPictureBeforeTheText) {
    SetCurrentDirectoryW(L"C:\\windows");
    auto* box = Place<TbsSkinDriveComboBox>(10, 10, 160, 20);
    ASSERT_EQ(box->Text().substr(0, 3), L"c: ");
    auto hard = LoadPickerPicture(L"BS_HARD");
    ASSERT_FALSE(hard->Empty());
    auto shown = PaintInto(160, 20, [&](HDC dc) { box->PaintTo(dc, 0, 0); });
    Shot(shown.get(), L"pickers_drivebox");
    const POINT at = FindPicture(shown.get(), hard.get());
    const TRect item = box->ShownItem().R;
    EXPECT_GE(at.x, item.Left);
    EXPECT_LE(at.x, item.Left + 4);
    // The 16-pixel picture is centred vertically: for a 20-pixel item it sits at item.Top + 2.
    EXPECT_EQ(at.y, item.Top + (item.Height() - 16) / 2);
    box->DropDown();
    ASSERT_TRUE(box->IsPopupVisible());
    TbsListBox* lb = box->ListBox()->ListBox;
    // The list is painted while the popup is open, and the popup is closed before the search so it
    // does not stay open.
    auto list = PaintInto(lb->Width(), lb->Height(), [&](HDC dc) { lb->PaintTo(dc); });
    box->CloseUp(false);
    const POINT inList = FindPicture(list.get(), hard.get());
    EXPECT_GE(inList.x, 0) << "the open list draws the pictures too";
    const TRect row = lb->ItemRect(box->ItemIndex());
    EXPECT_GE(inList.y, row.Top);
    EXPECT_LE(inList.y + 16, row.Bottom);
}

TEST_F(PickerBoxes, FilterPairsGiveItemsAndMasks) {
    auto* filter = Place<TbsSkinFilterComboBox>(10, 10, 160, 20);
    EXPECT_EQ(filter->Filter(), L"All files (*.*)|*.*");
    EXPECT_EQ(ItemsOf(filter->Items()), (std::vector<std::wstring>{L"All files (*.*)"}));
    filter->SetFilter(L"Text|*.txt|All|*.*");
    EXPECT_EQ(ItemsOf(filter->Items()), (std::vector<std::wstring>{L"Text", L"All"}));
    EXPECT_EQ(filter->ItemIndex(), 0);
    EXPECT_EQ(filter->Mask(), L"*.txt");
    // A trailing name with no mask gives no item. A mask made of ';'-separated parts is kept
    // whole.
    filter->SetFilter(L"Lang|*.lng;*.txt|Odd");
    EXPECT_EQ(ItemsOf(filter->Items()), (std::vector<std::wstring>{L"Lang"}));
    EXPECT_EQ(filter->Mask(), L"*.lng;*.txt");
    // Text with no '|' gives no items, and the mask falls back to "*.*".
    filter->SetFilter(L"abc");
    EXPECT_TRUE(ItemsOf(filter->Items()).empty());
    EXPECT_EQ(filter->Mask(), L"*.*");
}

// A linked file list gets each new mask at once, even from SetFilter, before any choice is made.
TEST_F(PickerBoxes, ChoosingAFilterSetsTheLinkedFileListsMaskFirst) {
    TempTree tree(L"filter", {}, {L"a.lng", L"b.txt"});
    auto* files = Place<TbsSkinFileListBox>(10, 40, 160, 120);
    files->SetDirectory(tree.Root());
    auto* filter = Place<TbsSkinFilterComboBox>(10, 10, 160, 20);
    filter->SetFileList(files);
    EXPECT_EQ(files->FilterCombo(), filter);
    filter->SetFilter(L"Text|*.txt|All|*.*");
    EXPECT_EQ(files->Mask(), L"*.txt");
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"b.txt"}));
    std::vector<std::wstring> masksSeen;
    // The handler records the file list's mask at the moment it is called. Seeing "*.*" there
    // shows the mask was set before OnChange ran.
    filter->OnChange = [&](TObject*) { masksSeen.push_back(files->Mask()); };
    Pick(filter, 1);
    EXPECT_EQ(filter->Text(), L"All");
    EXPECT_EQ(files->Mask(), L"*.*");
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"a.lng", L"b.txt"}));
    ASSERT_FALSE(masksSeen.empty());
    EXPECT_EQ(masksSeen.front(), L"*.*") << "OnChange sees the new mask";
    delete files;
    // The test deleted the list itself, so it is removed from owned_ to keep the fixture from
    // deleting it again. The deletion also clears the filter's link to it.
    owned_.erase(std::find(owned_.begin(), owned_.end(), files));
    EXPECT_EQ(filter->FileList(), nullptr);
    // With no linked list, a choice still sets the filter's own mask.
    Pick(filter, 0);
    EXPECT_EQ(filter->Mask(), L"*.txt");
}

}  // namespace

#undef REQUIRE_DRIVE_PREFIX
