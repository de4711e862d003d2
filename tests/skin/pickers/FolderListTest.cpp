// The folder list and the file list on the shared skinned host form: the chain from the root and the sorted
// sub-folders, the case rule, a failed change that keeps the list, opening by Enter, the links to a file list, a
// label and an edit, the file list's masks and typed paths, and the pixels of a selected item and a folder picture
// in the fixture skin ("listbox": items 240,240,200 / active 40,90,160, text rectangle from x 2, item height 18).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AnsweredWhileProbe.h"
#include "PickerHost.h"
#include "classlib/StdCtrls.h"
#include "classlib/SysUtils.h"
#include "skin/controls/SkinLabels.h"
#include "skin/pickers/PathRoutines.h"
#include "skin/pickers/PickerPictures.h"
#include "skin/pickers/SkinDirectoryListBox.h"
#include "skin/pickers/SkinFileListBox.h"
#include "skin/system/ControlSeam.h"

namespace {

using namespace ctltest;
using namespace pktest;

// The colour the selected row's left edge must be painted in; it matches the fixture skin's active
// item colour, so changing the skin's "listbox" colours changes what this test expects.
constexpr COLORREF kActiveItem = RGB(40, 90, 160);

// Adds nothing to PickerHosted; the tests rely on its host form, Place, Pump, PaintInto and the
// owned_ list of controls it keeps.
class PickerLists : public PickerHosted {};

// The folder list's pictures are protected members; a derived view reads them.
struct DirList : TbsSkinDirectoryListBox {
    using TbsSkinDirectoryListBox::TbsSkinDirectoryListBox;
    // Gives one character per item by comparing the item's object pointer with the three picture
    // members: 'o' opened, 'c' closed, '*' current, '?' for anything else, which no expected
    // string contains. A root with two sub-folders gives "*cc".
    std::string Kinds() {
        std::string s;
        for (int i = 0; i < Items()->Count(); ++i) {
            TObject* o = Items()->Objects(i);
            // The tests run in the order opened, closed, current, so if two pictures were the same
            // object the earlier letter would win.
            s += o == OpenedBMP.get() ? 'o' : o == ClosedBMP.get() ? 'c' : o == CurrentBMP.get() ? '*' : '?';
        }
        return s;
    }
};

// Builds the expected sub-folder list straight from the file system, apart from the list under
// test. Entries "." and ".." and plain files are left out, and a folder that cannot be opened
// gives an empty vector.
std::vector<std::wstring> SortedSubFolders(const std::wstring& Dir) {
    std::vector<std::wstring> v;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(SlashSep(Dir, L"*").c_str(), &fd);
    // `more` starts false when the search failed, so the body never runs and FindNextFileW is
    // never called with an invalid handle.
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &fd)) {
        const std::wstring n = fd.cFileName;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && n != L"." && n != L"..")
            v.push_back(n);
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    // Sorts with AnsiCompareText, a case-insensitive text order. The tests compare the list's
    // items with this exactly, so the list must sort the same way.
    std::sort(v.begin(), v.end(), [](const std::wstring& a, const std::wstring& b) { return AnsiCompareText(a, b) < 0; });
    return v;
}

TEST_F(PickerLists, RootGivesItselfThenItsSortedSubFolders) {
    auto* list = Place<DirList>(10, 10, 180, 200);
    list->SetDirectory(L"C:\\");
    EXPECT_EQ(list->Directory(), L"C:\\");
    // The message states the side effect being checked: setting the folder changes the process's
    // current directory.
    EXPECT_EQ(CurrentDir(), L"C:\\") << "the list leaves the process in its folder";
    std::vector<std::wstring> want{L"C:\\"};
    for (const auto& n : SortedSubFolders(L"C:\\"))
        want.push_back(n);
    EXPECT_EQ(ItemsOf(list->Items()), want);
    // The root is both the whole chain and the current folder, so there are no 'o' items, only '*'
    // and then one 'c' per sub-folder.
    EXPECT_EQ(list->Kinds(), "*" + std::string(want.size() - 1, 'c'));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->GetItemPath(0), L"C:\\");
    EXPECT_TRUE(AnsiSameText(list->GetItemPath(1), L"C:\\" + want[1]));
    // Index want.size() is one past the last item, and an out-of-range index gives an empty path.
    EXPECT_EQ(list->GetItemPath(static_cast<int>(want.size())), L"");
}

TEST_F(PickerLists, DeepFolderGivesTheChainIndentedByLevelAndSameCaseChangesNothing) {
    auto* list = Place<DirList>(10, 10, 180, 200);
    list->SetDirectory(L"C:\\windows\\system32");
    // system32 holds many sub-folders, so the listing can still be running after SetDirectory
    // returns. The test waits up to 10 seconds for it to finish.
    ASSERT_TRUE(PumpUntil([&] { return !list->Listing(); }, 10000)) << "its sub-folders are all in";
    const std::wstring dir = list->Directory();
    EXPECT_TRUE(AnsiSameText(dir, L"C:\\windows\\system32"));
    const auto items = ItemsOf(list->Items());
    // Needs more than the three chain items (root, windows, system32), so at least one sub-folder
    // exists for the checks at index 3.
    ASSERT_GT(items.size(), 3u);
    EXPECT_EQ(items[0], L"C:\\");
    EXPECT_TRUE(AnsiSameText(items[1], L"windows"));
    EXPECT_TRUE(AnsiSameText(items[2], L"system32"));
    const auto subs = SortedSubFolders(dir);
    EXPECT_EQ(std::vector<std::wstring>(items.begin() + 3, items.end()), subs);
    // The root and windows are opened folders above the current one, so the string is "oo*"
    // followed by one 'c' per sub-folder.
    EXPECT_EQ(list->Kinds(), "oo*" + std::string(subs.size(), 'c'));
    EXPECT_EQ(list->ItemIndex(), 2) << "the current folder is selected";
    EXPECT_TRUE(AnsiSameText(list->GetItemPath(1), L"C:\\windows"));
    EXPECT_EQ(list->GetItemPath(2), dir);
    EXPECT_EQ(list->GetItemPath(3), dir + L"\\" + subs[0]);

    int changes = 0;
    list->OnChange = [&](TObject*) { ++changes; };
    // This path differs from the current one only in case. It must raise no OnChange and keep both
    // the stored case of Directory and the items.
    list->SetDirectory(L"c:\\WINDOWS\\System32");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->Directory(), dir);
    EXPECT_EQ(ItemsOf(list->Items()), items);
}

// A folder of more entries than the list reads itself: the call that shows it returns with the chain in and the
// sub-folders still to come; the window answers another thread while they come, and they end up all there, sorted.
TEST_F(PickerLists, ALargeFolderComesInWhileTheWindowAnswers) {
    std::vector<std::wstring> folders;
    // Creates 1000 names counting down from 999, so the expected order comes from SortedSubFolders
    // rather than from the order of creation.
    for (int i = 999; i >= 0; --i)
        folders.push_back(L"Папка " + std::to_wstring(i));
    TempTree tree(L"large", folders, {});
    auto* list = Place<DirList>(10, 10, 180, 200);
    // The probe answers from another thread. Its predicate records whether the list was still
    // listing at each answer, which AnsweredWhile later counts.
    TAnsweredWhileProbe probe([&] { return list->Listing(); });
    // Waits until the probe has answered at least once, so it is known to be running before the
    // listing starts.
    ASSERT_TRUE(PumpUntil([&] { return probe.Answered() > 0; }));
    list->SetDirectory(tree.Root());
    EXPECT_TRUE(list->Listing());
    // One chain item per backslash plus the last folder. For example, "C:\T\x\large" has three
    // backslashes and gives four items: C:\, T, x and large.
    const int chain = static_cast<int>(std::count(tree.Root().begin(), tree.Root().end(), L'\\')) + 1;
    EXPECT_EQ(list->Items()->Count(), chain) << "the chain is in at once";
    EXPECT_EQ(list->ItemIndex(), chain - 1) << "the current folder is selected";
    ASSERT_TRUE(PumpUntil([&] { return !list->Listing(); }, 30000));
    EXPECT_GT(probe.AnsweredWhile(), 0) << "the window answered while the sub-folders came in";
    const auto items = ItemsOf(list->Items());
    ASSERT_EQ(items.size(), static_cast<size_t>(chain) + folders.size());
    EXPECT_EQ(std::vector<std::wstring>(items.begin() + chain, items.end()), SortedSubFolders(tree.Root()));
    // Every chain item but the last is opened, the last is current, and all 1000 sub-folders are
    // closed.
    EXPECT_EQ(list->Kinds(), std::string(static_cast<size_t>(chain - 1), 'o') + "*" + std::string(folders.size(), 'c'));
    EXPECT_TRUE(AnsiSameText(list->GetItemPath(chain), tree.Root() + L"\\" + items[static_cast<size_t>(chain)]));
}

// The sub-folders go in by portions measured on the seam's clock: with a clock that moves a portion's time at every
// reading, each portion is one batch of 64 names, and every one of them comes in a message of its own.
TEST_F(PickerLists, TheSubFoldersPortionsFollowTheSeamsClock) {
    std::vector<std::wstring> folders;
    for (int i = 0; i < 1000; ++i)
        folders.push_back(L"p" + std::to_wstring(i));
    TempTree tree(L"portions", folders, {});
    auto* list = Place<DirList>(10, 10, 180, 200);
    TbsControlSeam clock;
    // Each reading returns 10 more than the one before (10, 20, 30, ...).
    clock.Now = [now = std::uint32_t{0}]() mutable { return now += 10; };
    // The override holds for the rest of the test, so the real clock is used again after it.
    TbsSeamOverride seam(clock);
    list->SetDirectory(tree.Root());
    ASSERT_TRUE(list->Listing());
    std::vector<int> steps;  // what each message that changed the list added
    int count = list->Items()->Count();
    const DWORD start = GetTickCount();
    // Pumps one message at a time instead of calling PumpUntil, so the count can be read after
    // every message. GetTickCount is the real clock and bounds the loop at 30 seconds regardless
    // of the seam.
    while (list->Listing() && GetTickCount() - start < 30000) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            // Sleeps up to 10 ms or until a message arrives, so the loop does not spin.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (list->Items()->Count() != count) {
            steps.push_back(list->Items()->Count() - count);
            count = list->Items()->Count();
        }
    }
    ASSERT_FALSE(list->Listing());
    // 15 batches of 64 make 960 names, and the last message brings the remaining 40. The chain was
    // already counted before the loop, so it appears in no step.
    std::vector<int> expected(15, 64);
    expected.push_back(1000 - 15 * 64);
    EXPECT_EQ(steps, expected);
}

TEST_F(PickerLists, MissingFolderRaisesAndKeepsTheList) {
    TempTree tree(L"miss", {L"one"}, {});
    auto* list = Place<DirList>(10, 10, 180, 200);
    list->SetDirectory(tree.Root());
    const auto before = ItemsOf(list->Items());
    // Both a missing sub-folder and a path on a drive letter expected to be absent must raise
    // EInOutError.
    EXPECT_THROW(list->SetDirectory(tree / L"none"), EInOutError);
    EXPECT_THROW(list->SetDirectory(L"Q:\\nowhere"), EInOutError);
    // After both failures the items and Directory are the same as before the failed calls.
    EXPECT_EQ(ItemsOf(list->Items()), before);
    EXPECT_EQ(list->Directory(), tree.Root());
}

TEST_F(PickerLists, EnterOpensTheSelectedFolderAndAClickOnlySelects) {
    TempTree tree(L"open", {L"alpha", L"beta", L"beta\\inner"}, {});
    auto* list = Place<DirList>(10, 10, 180, 200);
    list->SetDirectory(tree.Root());
    // Items 0 to level are the chain, so the sorted sub-folders start at level + 1: alpha at level
    // + 1 and beta at level + 2.
    const int level = DirLevel(tree.Root());
    ASSERT_EQ(list->Items()->Get(level + 2), L"beta");
    const TRect r = list->ItemRect(level + 2);
    HWND lb = list->ListBox->Handle();
    // The point lies 30 px right of and 4 px below the row's top-left corner, inside beta's row.
    SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Left + 30, r.Top + 4));
    SendMessageW(lb, WM_LBUTTONUP, 0, MAKELPARAM(r.Left + 30, r.Top + 4));
    Pump(20);
    EXPECT_EQ(list->ItemIndex(), level + 2);
    EXPECT_EQ(list->Directory(), tree.Root()) << "a single click only selects";
    // Enter sent as a character opens the selected item, whereas the click above only selected it.
    SendMessageW(lb, WM_CHAR, VK_RETURN, 0);
    Pump(20);
    EXPECT_EQ(list->Directory(), tree / L"beta");
    // inner is beta's only sub-folder, so it is the last item.
    EXPECT_EQ(ItemsOf(list->Items()).back(), L"inner");
    // Scrolls back to the top so ItemRect(0) lies within the client area and the clicks reach item
    // 0.
    list->SetTopIndex(0);
    const LPARAM at = MAKELPARAM(r.Left + 30, list->ItemRect(0).Top + 4);
    SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(lb, WM_LBUTTONUP, 0, at);
    // Sends the sequence Windows produces for a double click: down and up, then WM_LBUTTONDBLCLK
    // and up.
    SendMessageW(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(lb, WM_LBUTTONUP, 0, at);
    Pump(20);
    // substr(0, 3) is the drive root, such as "C:\".
    EXPECT_EQ(list->Directory(), tree.Root().substr(0, 3)) << "a double click on the root opens it";
}

TEST_F(PickerLists, VolumeWithoutCasePreservationListsLowerCase) {
    TempTree tree(L"case", {L"MixedCase"}, {});
    TableDriveInfo table;
    // The table is keyed by the lower-case drive letter. The last field is 0, so this volume is
    // not marked with kVolumeCasePreserved.
    table.Drives[static_cast<wchar_t>(towlower(tree.Root()[0]))] = {bsdtFixed, true, L"", 0};
    TbsDriveInfoOverride use(&table);
    auto* list = Place<DirList>(10, 10, 180, 200);
    list->SetDirectory(tree.Root());
    EXPECT_FALSE(list->PreserveCase());
    EXPECT_EQ(ItemsOf(list->Items()).back(), L"mixedcase");
    // The root item is lower-cased as well, not only the sub-folders.
    EXPECT_EQ(ItemsOf(list->Items()).front(), AnsiLowerCase(tree.Root().substr(0, 3)));
}

TEST_F(PickerLists, LinkedFileListLabelAndEditFollow) {
    TempTree tree(L"link", {L"sub", L"sub\\Папка"}, {L"a.lng", L"b.txt", L"sub\\c.lng"});
    // The file list is placed before the folder list, and the deletion at the end of the test
    // depends on this order.
    auto* files = Place<TbsSkinFileListBox>(200, 10, 180, 200);
    auto* list = Place<DirList>(10, 10, 180, 200);
    auto* label = new TbsSkinStdLabel(host_->form);
    // Added to owned_ like the placed controls, so the fixture handles it with them.
    owned_.push_back(label);
    label->SetParent(host_->form);
    label->SetAutoSize(false);
    label->SetBounds(10, 220, 90, 16);
    auto* edit = new TEdit(host_->form);
    owned_.push_back(edit);
    edit->SetParent(host_->form);
    edit->SetBounds(200, 220, 150, 20);
    list->SetFileList(files);
    list->SetDirLabel(label);
    files->SetFileEdit(edit);
    // SetFileList also sets the file list's link back to the folder list.
    EXPECT_EQ(files->DirList(), list);
    list->SetDirectory(tree / L"sub");
    EXPECT_EQ(files->Directory(), tree / L"sub");
    // The file list now shows the folder list's folder. It holds only c.lng, because the folder
    // Папка is not a plain file.
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"c.lng"}));
    EXPECT_EQ(edit->Text(), L"*.*") << "no file chosen: the edit shows the mask";
    // A 1x1 bitmap using the label's font measures text in the same way the label does.
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(label->Font());
    // The caption is the path shortened to fit 90 px, which is the label's width set above.
    EXPECT_EQ(label->Caption(), MinimizeName(tree / L"sub", measure.Canvas(), 90));
    EXPECT_LE(measure.Canvas()->TextWidth(label->Caption()), 90);
    EXPECT_EQ(label->Caption().substr(label->Caption().size() - 4), L"\\sub");
    // Row 0 is c.lng, and the click at (20, 5) falls inside that row.
    files->SetItemIndex(0);
    SendMessageW(files->ListBox->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    SendMessageW(files->ListBox->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
    Pump(20);
    EXPECT_EQ(edit->Text(), L"c.lng");
    EXPECT_EQ(files->GetFilePath(), tree / L"sub\\c.lng");
    // The file list goes first: the folder list no longer points at it.
    delete files;
    // Removed from owned_ after the delete so the fixture does not handle it a second time.
    owned_.erase(std::find(owned_.begin(), owned_.end(), files));
    EXPECT_EQ(list->FileList(), nullptr);
    // Without a file list, changing the folder still works.
    list->SetDirectory(tree.Root());
    EXPECT_EQ(list->Directory(), tree.Root());
}

TEST_F(PickerLists, FileListMasksTypesAndTypedPaths) {
    TempTree tree(L"files", {L"sub"}, {L"a.lng", L"b.txt"});
    auto* files = Place<TbsSkinFileListBox>(10, 10, 180, 200);
    files->SetDirectory(tree.Root());
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"a.lng", L"b.txt"})) << "plain files by default";
    // Folders are now listed along with plain files.
    files->SetFileType({bsftNormal, bsftDirectory});
    files->SetMask(L"*.lng");
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"a.lng"})) << "a folder must match the mask too";
    files->SetMask(L"*.lng;s*");
    // The folder is shown in brackets and comes before the files.
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"[sub]", L"a.lng"}));
    files->SetFileType({bsftDirectory});
    files->SetMask(L"*.lng;s*");
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"[sub]"})) << "without bsftNormal only asked attributes";

    files->SetFileType({bsftNormal});
    files->SetMask(L"*.*");
    // A typed text holding only a mask changes the mask and leaves the folder unchanged.
    files->ApplyFilePath(L"*.txt");
    EXPECT_EQ(files->Mask(), L"*.txt");
    EXPECT_EQ(files->Directory(), tree.Root()) << "a typed mask keeps the folder";
    EXPECT_EQ(ItemsOf(files->Items()), (std::vector<std::wstring>{L"b.txt"}));
    files->ApplyFilePath(tree / L"a.lng");
    EXPECT_EQ(files->Mask(), L"a.lng") << "a file the mask hid becomes the mask";
    EXPECT_EQ(files->FileName(), L"a.lng");
    // A typed folder path changes Directory. sub holds no files, so the list is empty.
    files->ApplyFilePath(tree / L"sub");
    EXPECT_EQ(files->Directory(), tree / L"sub");
    EXPECT_TRUE(ItemsOf(files->Items()).empty());
    EXPECT_THROW(files->SetDirectory(tree / L"gone"), EInOutError);
    // The failed change keeps the folder that was set before it.
    EXPECT_EQ(files->Directory(), tree / L"sub");
}

TEST_F(PickerLists, SelectedItemInTheSkinsColourAndPictureAtItsLevel) {
    TempTree tree(L"draw", {L"one", L"two"}, {});
    auto* list = Place<DirList>(10, 10, 200, 240);
    list->SetDirectory(tree.Root());
    const int level = DirLevel(tree.Root());
    const int first = level + 1;  // the first sub-folder
    ASSERT_EQ(list->Items()->Get(first), L"one");
    // Selects "two", the second sub-folder, so that "one" stays an unselected row for the picture
    // check.
    list->SetItemIndex(first + 1);
    // Paints the inner list box alone into a memory image the size of that box.
    auto pixels = PaintInto(list->ListBox->Width(), list->ListBox->Height(), [&](HDC dc) { list->ListBox->PaintTo(dc); });
    Shot(pixels.get(), L"pickers_folderlist");
    const TRect selected = list->ItemRect(first + 1);
    // x 1 lies left of the text rectangle, which starts at x 2, so only the selection colour can
    // be painted there.
    EXPECT_EQ(Px(pixels.get(), 1, selected.Top + 1), kActiveItem);

    auto closed = LoadPickerPicture(L"BS_CLOSEDFOLDER");
    ASSERT_FALSE(closed->Empty()) << "the program carries its pictures";
    // Uses the bottom-left pixel as the picture's transparent key. Pixels of that colour are
    // skipped in the comparison below.
    const COLORREF key = GetPixel(closed->Canvas()->Handle(), 0, closed->Height() - 1) & 0xFFFFFF;
    const TRect row = list->ItemRect(first);
    // x0 is the text start (2) plus 4 px per level plus 6, so level 2 gives 16. y0 centres the
    // picture in the 18 px row.
    const int x0 = 2 + level * 4 + 6, y0 = row.Top + (18 - closed->Height()) / 2;
    int same = 0, opaque = 0;
    for (int y = 0; y < closed->Height(); ++y)
        for (int x = 0; x < closed->Width(); ++x) {
            const COLORREF c = GetPixel(closed->Canvas()->Handle(), x, y) & 0xFFFFFF;
            if (c == key)
                continue;
            ++opaque;
            same += Px(pixels.get(), x0 + x, y0 + y) == c;
        }
    // Requires more than 60 non-key pixels, so the comparison covers enough of the picture to mean
    // something.
    EXPECT_GT(opaque, 60);
    EXPECT_EQ(same, opaque) << "the closed folder stands at the sub-folders' indent";
    // The pixel 3 px into the picture differs from the one at the same offset one 4 px step to the
    // left.
    EXPECT_NE(Px(pixels.get(), x0 - 4 + 3, y0 + 8), Px(pixels.get(), x0 + 3, y0 + 8));
}

TEST_F(PickerLists, ResizedFrameTakesItsInnerListAlong) {
    for (bool skinned : {false, true}) {
        auto* files = new TbsSkinFileListBox(host_->form);
        owned_.push_back(files);
        if (!skinned)
            files->SetSkinDataName(L"nolistbox");
        files->SetSkinData(host_->data);
        files->SetParent(host_->form);
        files->SetMask(L"*.no-such-kind");  // no rows, so no bar whatever the current folder holds
        files->SetBounds(10, 10, 200, 150);
        files->HandleNeeded();
        Pump(20);
        // Skinned: inset 4 px at the left, right and bottom and 16 px at the top. Built-in: 2 px
        // on every side.
        const TRect want = skinned ? TRect{4, 16, 196, 146} : TRect{2, 2, 198, 148};
        EXPECT_EQ(files->ListBox->BoundsRect(), want) << (skinned ? "skinned" : "built-in");
    }
}

}  // namespace
