// The shell list view and the shell combo box on real windows under Wine, over a real folder holding a.lng, b.txt
// and sub: the mask, the order, column sorts, navigation by keys, Refresh, the selected files, the "open" verb's
// current folder, and the combo box's entries and its link to the list; and a large folder listed by the worker
// while the window answers another thread. A folder is listed off the GUI thread: the tests wait for its end.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnsweredWhileProbe.h"
#include "ShellItemSeam.h"
#include "ShellTestUnit.h"
#include "TestFiles.h"
#include "WindowTestUtil.h"
#include "classlib/Forms.h"
#include "classlib/WicCodec.h"
#include "skin/shell/ShellComboBox.h"
#include "skin/shell/ShellListView.h"
#include "skin/system/ControlSeam.h"
#include "skin/system/WindowsVersion.h"

namespace {

const auto* const kUnit = ::testing::AddGlobalTestEnvironment(new ShellUnitEnvironment);

void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void PutFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, "xyz", 3, &written, nullptr);
    CloseHandle(h);
}

LPITEMIDLIST ParsePath(const std::wstring& path) {
    LPITEMIDLIST pidl = nullptr;
    SHParseDisplayName(path.c_str(), nullptr, &pidl, 0, nullptr);
    return pidl;
}

class ShellViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateDirectoryW(dir_.File(L"sub").c_str(), nullptr);
        PutFile(dir_.File(L"b.txt"));
        PutFile(dir_.File(L"a.lng"));
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(0, 0, 500, 400);
        view_ = new TbsSkinFileListView(form_.get());
        view_->SetParent(form_.get());
        view_->SetBounds(0, 40, 480, 300);
        view_->SetViewStyle(vsReport);
        view_->OnPathChanged = [this](TObject*) { ++pathChanges_; };
        view_->HandleNeeded();
        view_->SetPath(dir_.Path());
        Listed();
    }
    // Until the view's listing has ended (a folder is listed by a worker; bounded: a hang fails the test).
    static bool ListedBy(TbsCustomShellListView* view) {
        return PumpUntil([view] { return !view->Listing(); }, 10000);
    }
    void Listed() { ASSERT_TRUE(ListedBy(view_)); }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < view_->FolderCount(); ++i)
            names.push_back(view_->Folders(i)->DisplayName());
        return names;
    }
    void Key(WORD key) {
        SendMessageW(view_->Handle(), WM_KEYDOWN, key, 0);
        SendMessageW(view_->Handle(), WM_KEYUP, key, 0);
        Pump();
    }

    trelm_test::TTempDir dir_;
    std::unique_ptr<TForm> form_;
    TbsSkinFileListView* view_ = nullptr;
    int pathChanges_ = 0;
};

using TNames = std::vector<std::wstring>;

int IndexOfLast(TbsCustomShellComboBox* combo, const std::wstring& caption) {
    for (int i = combo->ItemExCount() - 1; i >= 0; --i)
        if (_wcsicmp(combo->ItemEx(i).Caption.c_str(), caption.c_str()) == 0)
            return i;
    return -1;
}

TEST_F(ShellViewTest, TheMaskChoosesTheFilesAndFoldersComeFirst) {
    EXPECT_EQ(view_->Path(), dir_.Path());
    EXPECT_EQ(view_->Mask(), L"*.*|*.*");
    EXPECT_EQ(Names(), (TNames{L"sub", L"a.lng", L"b.txt"}));
    EXPECT_EQ(view_->Items()->Count(), 3);
    view_->SetMask(L"Language|*.lng");
    Listed();
    EXPECT_EQ(Names(), (TNames{L"sub", L"a.lng"}));
    view_->SetMask(L"*");
    Listed();
    EXPECT_EQ(Names(), (TNames{L"sub", L"a.lng", L"b.txt"}));
    view_->SetMask(L"");
    Listed();
    EXPECT_EQ(Names(), (TNames{L"sub"}));
    EXPECT_EQ(view_->Items()->Count(), 1);
}

// The list style's column: wide enough for the widest name in pixels, which a longer name of narrow letters is not.
TEST_F(ShellViewTest, TheListColumnFitsTheWidestName) {
    const std::wstring wide = L"Новое письмо.wav", narrow = L"iiiiiiiiiiiiiiiiiiiiiiii.txt";
    PutFile(dir_.File(wide));
    PutFile(dir_.File(narrow));
    view_->SetViewStyle(vsList);
    view_->Refresh();
    Listed();
    const int column = static_cast<int>(SendMessageW(view_->Handle(), LVM_GETCOLUMNWIDTH, 0, 0));
    auto width = [this](const std::wstring& s) {
        return static_cast<int>(SendMessageW(view_->Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(s.c_str())));
    };
    ASSERT_GT(width(wide), width(narrow));
    EXPECT_GE(column, width(wide) + GetSystemMetrics(SM_CXSMICON) + 4);
    auto rowWidth = [this] {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(view_->Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return static_cast<int>(r.right - r.left);
    };
    EXPECT_EQ(rowWidth(), column);
    // The list style chosen again later gets the same width, not the control's own measure: after another style, and
    // after thumbnails (their image list in the icon style, the system's given again), as the open dialog's view menu
    // chooses them.
    view_->SetViewStyle(vsReport);
    view_->SetViewStyle(vsList);
    EXPECT_EQ(static_cast<int>(SendMessageW(view_->Handle(), LVM_GETCOLUMNWIDTH, 0, 0)), column);
    if (!IsVistaOS())
        return;  // no thumbnails
    view_->ThumbnailOptions()->SetValues(true, 96, 96);
    view_->SetViewStyle(vsIcon);
    view_->UpdateThumbnails();
    Listed();
    ASSERT_TRUE(view_->IsThumbnailView());
    view_->SetViewStyle(vsList);
    view_->UpdateThumbnails();
    EXPECT_EQ(static_cast<int>(SendMessageW(view_->Handle(), LVM_GETCOLUMNWIDTH, 0, 0)), column);
    EXPECT_EQ(rowWidth(), column);
    view_->ThumbnailOptions()->SetEnabled(false);
    Listed();
}

TEST_F(ShellViewTest, ReportColumnsAndAColumnClickedTwiceReverses) {
    ASSERT_GE(view_->Columns()->Count(), 1);
    // The shell's own columns, or the file-system four: a name column first and the size after it.
    ASSERT_GE(view_->Columns()->Count(), 4);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(view_->Handle())), view_->Columns()->Count());
    EXPECT_GT(view_->Columns()->Items(0)->Width(), 0);
    EXPECT_EQ(view_->Columns()->Items(1)->Alignment(), taRightJustify);
    wchar_t size[32] = {};
    ListView_GetItemText(view_->Handle(), 1, 1, size, 32);  // a.lng, three bytes
    EXPECT_STRNE(size, L"");
    // The name column: ascending puts the folder first, the second click reverses the whole order.
    ListView_SetItemState(view_->Handle(), -1, 0, LVIS_SELECTED);
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = view_->Handle();
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = 0;
    SendMessageW(form_->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(view_->SortColumn(), 0);
    EXPECT_FALSE(view_->SortDescending());
    EXPECT_EQ(Names(), (TNames{L"sub", L"a.lng", L"b.txt"}));
    SendMessageW(form_->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    EXPECT_TRUE(view_->SortDescending());
    EXPECT_EQ(Names(), (TNames{L"b.txt", L"a.lng", L"sub"}));
    // The rows show the nodes in their new order.
    wchar_t text[64] = {};
    ListView_GetItemText(view_->Handle(), 0, 0, text, 64);
    EXPECT_STREQ(text, L"b.txt");
}

TEST_F(ShellViewTest, KeysNavigateAndRefreshKeepsTheIndex) {
    pathChanges_ = 0;
    view_->SetItemIndex(0);  // sub
    Key(VK_RETURN);
    Listed();
    EXPECT_EQ(view_->Path(), dir_.File(L"sub"));
    EXPECT_EQ(view_->FolderCount(), 0);
    Key(VK_BACK);
    Listed();
    EXPECT_EQ(view_->Path(), dir_.Path());
    EXPECT_EQ(pathChanges_, 2);
    PutFile(dir_.File(L"c.lng"));
    Key(VK_F5);
    Listed();
    EXPECT_EQ(Names(), (TNames{L"sub", L"a.lng", L"b.txt", L"c.lng"}));
    view_->SetItemIndex(3);
    view_->Refresh();
    Listed();
    EXPECT_EQ(view_->ItemIndex(), 3);
    EXPECT_EQ(view_->FolderCount(), 4);
}

TEST_F(ShellViewTest, SelectedFilesAreFilesInItemOrder) {
    view_->SetMultiSelect(true);
    Listed();  // the style makes a new window, which lists the folder again
    for (int i = 0; i < 3; ++i)
        ListView_SetItemState(view_->Handle(), i, LVIS_SELECTED, LVIS_SELECTED);
    auto files = std::make_unique<TStringList>();
    files->Add(L"old");
    view_->GetSelectedFiles(files.get());
    ASSERT_EQ(files->Count(), 2);
    EXPECT_EQ(files->Get(0), dir_.File(L"a.lng"));
    EXPECT_EQ(files->Get(1), dir_.File(L"b.txt"));
    ListView_SetItemState(view_->Handle(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(view_->Handle(), 0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(view_->GetSelectedFile(), L"");
}

TEST_F(ShellViewTest, BackAtTheDesktopStaysThereAndABadPathKeepsTheFolder) {
    EXPECT_THROW(view_->SetPath(L""), EInvalidPath);
    EXPECT_EQ(view_->Path(), dir_.Path());
    TbsPidl desktop(DesktopPIDL());
    view_->SetPathFromID(desktop.get());
    Listed();
    ASSERT_NE(view_->RootFolder(), nullptr);
    EXPECT_EQ(ItemIDCount(view_->RootFolder()->AbsoluteID()), 0);
    pathChanges_ = 0;
    view_->Back();
    EXPECT_EQ(ItemIDCount(view_->RootFolder()->AbsoluteID()), 0);
    EXPECT_EQ(pathChanges_, 0);
}

TEST_F(ShellViewTest, AFailedOpenVerbLeavesTheCurrentFolderAsItWas) {
    wchar_t before[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    view_->SetItemIndex(1);  // a.lng
    bool handled = false;
    view_->ExecuteCommand(L"open", handled);
    EXPECT_FALSE(handled);
    wchar_t during[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, during);
    EXPECT_EQ(std::wstring(during), dir_.Path());
    view_->CommandCompleted(L"open", false);
    wchar_t after[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    // rename is the view's own: it starts editing the caption.
    view_->ExecuteCommand(L"RENAME", handled);
    EXPECT_TRUE(handled);
    HWND edit = reinterpret_cast<HWND>(SendMessageW(view_->Handle(), LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"z.lng");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_NE(GetFileAttributesW(dir_.File(L"z.lng").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShellViewTest, TheComboBoxShowsTheChainAndMovesTheListOnce) {
    auto* combo = new TbsSkinShellComboBox(form_.get());
    combo->SetParent(form_.get());
    combo->SetBounds(0, 0, 300, 22);
    combo->HandleNeeded();
    // Under the desktop root the drives are indented below the computer.
    int computer = -1, drive = -1;
    for (int i = 0; i < combo->ItemExCount(); ++i) {
        const std::wstring& c = combo->ItemEx(i).Caption;
        if (c.find(L"(C:)") != std::wstring::npos)
            drive = i;
        if (combo->ItemEx(i).Indent == 1 && drive < 0 && i + 1 < combo->ItemExCount() &&
            combo->ItemEx(i + 1).Indent == 2)
            computer = i;
    }
    ASSERT_GE(drive, 0);
    ASSERT_GE(computer, 0);
    EXPECT_LT(computer, drive);
    EXPECT_EQ(combo->ItemEx(drive).Indent, 2);
    EXPECT_EQ(combo->Items()->Count(), combo->ItemExCount());

    const int before = combo->ItemExCount();
    TbsPidl system32(ParsePath(L"C:\\windows\\system32"));
    ASSERT_TRUE(system32);
    combo->SetPathFromID(system32.get());
    EXPECT_EQ(combo->ItemExCount(), before + 2);
    EXPECT_EQ(combo->ItemIndex(), IndexOfLast(combo, L"system32"));
    EXPECT_EQ(combo->ItemEx(combo->ItemIndex()).Indent, 4);
    EXPECT_EQ(_wcsicmp(combo->Path().c_str(), L"C:\\windows\\system32"), 0);
    // The next path replaces the chain laid before, it is not added to it.
    TbsPidl windows(ParsePath(L"C:\\windows"));
    ASSERT_TRUE(windows);
    combo->SetPathFromID(windows.get());
    EXPECT_EQ(combo->ItemExCount(), before + 1);
    EXPECT_EQ(IndexOfLast(combo, L"system32"), -1);
    EXPECT_EQ(_wcsicmp(combo->Path().c_str(), L"C:\\windows"), 0);

    // Linked: the list shows the box's folder; choosing an entry moves the list exactly once.
    view_->SetComboBox(combo);
    view_->SetPath(dir_.File(L"sub"));
    Listed();
    EXPECT_EQ(combo->Path(), dir_.File(L"sub"));
    pathChanges_ = 0;
    combo->SetItemIndex(drive);
    Listed();
    EXPECT_EQ(pathChanges_, 1);
    EXPECT_EQ(view_->Path(), L"C:\\");
    EXPECT_EQ(combo->Path(), L"C:\\");
    view_->SetComboBox(nullptr);
    EXPECT_EQ(combo->ShellListView(), nullptr);

    // Entries set as a whole replace the old ones, in the box's own list too.
    std::vector<TbsItemEx> entries(2);
    entries[0].Caption = L"Письма";
    entries[1].Caption = L"Входящие";
    entries[1].Indent = 1;
    combo->SetItemsEx(std::move(entries));
    ASSERT_EQ(combo->ItemsEx().Count(), 2);
    ASSERT_EQ(combo->Items()->Count(), 2);
    EXPECT_EQ(combo->Items()->Strings(1), L"Входящие");
    EXPECT_EQ(combo->ItemsEx()[1].Indent, 1);
}

// Entries added, inserted and replaced through the entry collection show in the box's window at once (as other
// programs read it, and in the dropped list); changes made between BeginUpdate and EndUpdate show at EndUpdate.
TEST_F(ShellViewTest, EntriesOfTheCollectionShowInTheBoxAtOnce) {
    auto* combo = new TbsSkinShellComboBox(form_.get());
    combo->SetParent(form_.get());
    combo->SetBounds(0, 0, 300, 22);
    combo->HandleNeeded();
    form_->Show();
    const HWND box = combo->Handle();
    auto count = [box] { return static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0)); };
    auto text = [box](int i) {
        wchar_t buf[128] = {};
        if (SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf)) == CB_ERR)
            return std::wstring(L"<none>");
        return std::wstring(buf);
    };
    const int n = count();
    ASSERT_GT(n, 0);
    ASSERT_EQ(combo->ItemsEx().Count(), n);

    TbsItemsEx& items = combo->ItemsEx();
    TbsItemEx* added = items.AddItem(L"Письма", 3, nullptr, 1, 4);
    EXPECT_EQ(count(), n + 1);
    EXPECT_EQ(text(n), L"Письма");
    EXPECT_EQ(added->Indent, 1);
    EXPECT_EQ(added->ImageIndex, 3);
    EXPECT_EQ(added->SelectedImageIndex, 4);
    EXPECT_EQ(items.Items(n), added);

    items.BeginUpdate();
    TbsItemEx* inserted = items.Insert(1);
    inserted->Caption = L"Входящие";
    inserted->Indent = 2;
    TbsItemEx* last = items.Add();
    last->Caption = L"Отправленные";
    EXPECT_EQ(count(), n + 1) << "not before EndUpdate";
    items.EndUpdate();
    EXPECT_EQ(count(), n + 3);
    EXPECT_EQ(text(1), L"Входящие");
    EXPECT_EQ(text(n + 2), L"Отправленные");
    EXPECT_EQ(combo->ItemEx(1).Indent, 2);

    TbsItemEx replaced;
    replaced.Caption = L"Черновики";
    items.SetItems(0, std::move(replaced));
    EXPECT_EQ(text(0), L"Черновики");
    EXPECT_THROW(items.Insert(n + 4), EListError);
    EXPECT_THROW(items.Items(n + 3), EListError);

    // The dropped list holds the same entries.
    combo->DropDown();
    Pump();
    ASSERT_TRUE(combo->IsPopupVisible());
    TbsPopupListBox* list = combo->ListBox();
    ASSERT_EQ(list->Items()->Count(), n + 3);
    EXPECT_EQ(list->Items()->Strings(1), L"Входящие");
    EXPECT_EQ(list->Items()->Strings(n + 1), L"Письма");
    combo->CloseUp(false);
    Pump();
}

}  // namespace

namespace {

// The shell's item for a thumbnail, slow and then none: a thumbnail thread is at work for a while on each node.
HRESULT WINAPI SlowNoItem(PCIDLIST_ABSOLUTE, REFIID, void** ppv) {
    Sleep(150);
    *ppv = nullptr;
    return E_FAIL;
}

// The thumbnail threads stop when their view is left (they took the processor from the list shown then and had its
// rows redrawn), and start again when it is shown again without a new listing; a new listing starts its own.
TEST_F(ShellViewTest, ThumbnailThreadsStopWhenTheirViewIsLeft) {
    if (!IsVistaOS())
        GTEST_SKIP() << "thumbnails need Vista or later";
    const TShellItemSeam seam(SlowNoItem);
    view_->ThumbnailOptions()->SetEnabled(true);
    Listed();
    ASSERT_TRUE(view_->IsThumbnailView());
    EXPECT_EQ(view_->RunningThreadCount(), 6);
    // As the open dialog's view menu chooses the list.
    view_->SetViewStyle(vsList);
    view_->UpdateThumbnails();
    EXPECT_EQ(view_->RunningThreadCount(), 0);
    view_->SetViewStyle(vsIcon);
    view_->UpdateThumbnails();
    EXPECT_TRUE(view_->IsThumbnailView());
    EXPECT_EQ(view_->RunningThreadCount(), 6);
    view_->SetViewStyle(vsReport);
    view_->UpdateThumbnails();
    EXPECT_EQ(view_->RunningThreadCount(), 0);
    view_->ThumbnailOptions()->SetValues(true, 96, 96);
    Listed();
    EXPECT_EQ(view_->RunningThreadCount(), 6);
    view_->ThumbnailOptions()->SetEnabled(false);
    Listed();
    view_->SetViewStyle(vsReport);
}

// Thumbnails where the shell gives none (Wine: no image factory, no IExtractImage): every node ends with the icon
// fallback, and the view draws that large icon centred in the thumbnail cell.
TEST_F(ShellViewTest, ThumbnailsFallBackToTheIconDrawnCentred) {
    if (!IsVistaOS())
        GTEST_SKIP() << "thumbnails need Vista or later";
    const TShellItemSeam seam(nullptr);
    view_->SetColor(clWhite);
    view_->ThumbnailOptions()->SetEnabled(true);
    Listed();
    EXPECT_EQ(view_->ViewStyle(), vsIcon);
    EXPECT_TRUE(view_->IsThumbnailView());
    EXPECT_EQ(view_->RunningThreadCount(), 6);  // three nodes: 3 picture and 3 icon threads
    // Refilling while threads run stops them first, every time (and lets the listing before go).
    for (int i = 0; i < 20; ++i)
        view_->Refresh();
    Listed();
    EXPECT_EQ(view_->RunningThreadCount(), 6);
    bool done = false;
    for (int round = 0; round < 500 && !done; ++round) {  // bounded: 5 s
        Pump();
        done = true;
        for (int i = 0; i < view_->FolderCount(); ++i)
            done = done && view_->Folders(i)->ThumbnailState().Contains(bsthmbIconLoaded);
        if (!done)
            Sleep(10);
    }
    ASSERT_TRUE(done);
    // The cell the view's own item drawing gives the picture of item 1.
    RECT cell{};
    const TbsDrawItemImageEvent draw = view_->OnDrawItemImage;
    ASSERT_TRUE(draw);
    view_->OnDrawItemImage = [&](TListItem* I, TCanvas* C, const TRect& R) {
        if (I->Index() == 1)
            cell = RECT{R.Left, R.Top, R.Right, R.Bottom};
        draw(I, C, R);
    };
    const int w = view_->Width(), h = view_->Height();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageW(view_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    view_->OnDrawItemImage = draw;
    auto inked = [&](int l, int t, int r, int b) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                n += (GetPixel(dc, x, y) & 0xFFFFFF) != RGB(255, 255, 255);
        return n;
    };
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    const int centre = inked(cx - 12, cy - 12, cx + 12, cy + 12);
    const int corner = inked(cell.left + 1, cell.top + 1, cell.left + 20, cell.top + 20);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(cell.right - cell.left, 60);  // the cell is thumbnail-sized
    EXPECT_GT(centre, 40);
    EXPECT_EQ(corner, 0);
    view_->ThumbnailOptions()->SetEnabled(false);
    EXPECT_EQ(view_->RunningThreadCount(), 0);
}

}  // namespace

namespace {

// AutoRefresh follows the folder shown: a file created there appears, and the watch moves with the folder.
TEST_F(ShellViewTest, AutoRefreshWatchesTheFolderShown) {
    EXPECT_EQ(view_->Notifier(), nullptr);
    view_->SetAutoRefresh(true);
    ASSERT_NE(view_->Notifier(), nullptr);
    EXPECT_EQ(view_->Notifier()->Root(), dir_.Path());
    ASSERT_TRUE(PumpUntil([&] { return view_->Notifier()->Thread()->WatchedDirectory() == dir_.Path(); }, 5000));
    PutFile(dir_.File(L"new.lng"));
    EXPECT_TRUE(PumpUntil([&] { return view_->FolderCount() == 4; }, 5000));
    view_->SetPath(dir_.File(L"sub"));
    Listed();
    ASSERT_NE(view_->Notifier(), nullptr);
    EXPECT_EQ(view_->Notifier()->Root(), dir_.File(L"sub"));
    view_->SetAutoRefresh(false);
    EXPECT_EQ(view_->Notifier(), nullptr);
}

// A large folder is listed by a worker: the call that opens it returns before the list is complete, the window
// answers another thread while the items come in, and the list ends complete and sorted (folders first, then the
// files, each by name); the selection made meanwhile stays on its item through the sort.
TEST_F(ShellViewTest, ALargeFolderIsListedWhileTheWindowAnswers) {
    trelm_test::TTempDir large;
    TNames want;
    for (int i = 0; i < 5; ++i) {
        const std::wstring name = L"Папка " + std::to_wstring(i);
        CreateDirectoryW(large.File(name).c_str(), nullptr);
        want.push_back(name);
    }
    for (int i = 0; i < 2000; ++i)
        want.push_back(L"звук " + std::to_wstring(10000 + i) + L".wav");
    // Made in the reverse of their order, so that the folder's own order is not the sorted one.
    for (size_t i = want.size(); i-- > 5;)
        PutFile(large.File(want[i]));
    int listed = 0;
    view_->OnListed = [&](TObject*) { ++listed; };
    TAnsweredWhileProbe probe([&] { return view_->Listing(); });
    ASSERT_TRUE(PumpUntil([&] { return probe.Answered() > 0; }));
    view_->SetPath(large.Path());
    EXPECT_TRUE(view_->Listing()) << "two thousand items take a while";
    EXPECT_EQ(listed, 0);
    // Something is selected while the items come in: it stays selected through the sort.
    ASSERT_TRUE(PumpUntil([&] { return view_->FolderCount() > 0 || !view_->Listing(); }, 30000));
    TbsShellFolder* chosen = view_->Folders(0);
    ASSERT_NE(chosen, nullptr);
    view_->SetItemIndex(0);
    Listed();
    EXPECT_GT(probe.AnsweredWhile(), 0) << "the window answered while the folder was listed";
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(view_->Items()->Count(), static_cast<int>(want.size()));
    EXPECT_EQ(Names(), want);
    ASSERT_GE(view_->ItemIndex(), 0);
    EXPECT_EQ(view_->Folders(view_->ItemIndex()), chosen);
    view_->OnListed = nullptr;
}

// A window made again while the view fills (a setter that re-creates it) loses the messages the view posted to
// itself: the filling starts again in the new window and every row still arrives. Each setter is called right when
// the view's next portion waits in the queue.
TEST_F(ShellViewTest, EveryRowArrivesWhenTheWindowIsMadeAgainWhileFilling) {
    trelm_test::TTempDir large;
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        PutFile(large.File(L"звук " + std::to_wstring(10000 + i) + L".wav"));
    struct TSetter {
        const char* Name;
        std::function<void(TbsSkinFileListView*)> Flip;
    };
    const TSetter setters[] = {
        {"MultiSelect", [](TbsSkinFileListView* v) { v->SetMultiSelect(!v->MultiSelect()); }},
        {"ShowColumnHeaders", [](TbsSkinFileListView* v) { v->SetShowColumnHeaders(!v->ShowColumnHeaders()); }},
        {"HideSelection", [](TbsSkinFileListView* v) { v->SetHideSelection(!v->HideSelection()); }},
        {"ReadOnly", [](TbsSkinFileListView* v) { v->SetReadOnly(!v->ReadOnly()); }},
        {"IconOptions",
         [](TbsSkinFileListView* v) { v->IconOptions()->SetAutoArrange(!v->IconOptions()->AutoArrange()); }},
    };
    for (const TSetter& setter : setters) {
        SCOPED_TRACE(setter.Name);
        view_->SetPath(dir_.Path());
        Listed();
        view_->SetPath(large.Path());
        ASSERT_TRUE(view_->Listing()) << "three thousand items take a while";
        // Until the view's next portion waits in the queue: messages are handled one at a time, and the setter is
        // called before that one is.
        MSG m;
        const HWND before = view_->Handle();
        const DWORD start = GetTickCount();
        while (!PeekMessageW(&m, before, TbsCustomShellListView::CM_TAKELISTED, TbsCustomShellListView::CM_TAKELISTED,
                             PM_NOREMOVE) &&
               view_->Listing() && GetTickCount() - start < 10000) {
            if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            }
        }
        ASSERT_TRUE(view_->Listing()) << "the listing ended before a portion waited";
        setter.Flip(view_);
        ASSERT_NE(view_->Handle(), before) << "the window was made again";
        ASSERT_TRUE(PumpUntil([&] { return !view_->Listing(); }, 30000)) << "the filling stalled";
        EXPECT_EQ(view_->FolderCount(), kFiles);
        EXPECT_EQ(view_->Items()->Count(), kFiles);
    }
}

// The picture the view's client draws (WM_PRINTCLIENT, at once and without a message in between) in rectangle r.
std::vector<COLORREF> PrintedPixels(HWND view, const RECT& r) {
    RECT client{};
    GetClientRect(view, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<COLORREF> px;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            px.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return px;
}

// With TRELM_SHOTS naming a folder: the view's client as it prints, as NAME.png there (for a look).
void ShotPrinted(HWND view, const std::wstring& name) {
    const char* dir = std::getenv("TRELM_SHOTS");
    if (!dir)
        return;
    RECT client{};
    GetClientRect(view, &client);
    std::vector<std::uint32_t> px;
    for (COLORREF c : PrintedPixels(view, client))
        px.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    std::wstring file;
    for (const char* p = dir; *p; ++p)
        file += static_cast<wchar_t>(*p);
    std::ofstream((file + L"\\" + name + L".png").c_str(), std::ios::binary)
        << EncodePng(px.data(), client.right, client.bottom);
}

// A row's own system icon is found off the GUI thread (the shell may read the item for it, a folder's desktop.ini):
// a row not drawn before is given, and drawn with, the generic folder or file icon, and its own icon follows through
// the message queue and is drawn from then on. "plain" has the generic file icon as its own, "setup.msi" the icon
// of installer packages.
TEST_F(ShellViewTest, ARowShowsTheGenericIconUntilItsOwnArrives) {
    trelm_test::TTempDir icons;
    CreateDirectoryW(icons.File(L"folder").c_str(), nullptr);
    PutFile(icons.File(L"plain"));
    PutFile(icons.File(L"setup.msi"));
    auto own = [&](const wchar_t* name) {
        SHFILEINFOW info{};
        SHGetFileInfoW(icons.File(name).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        return info.iIcon;
    };
    const std::vector<int> owns = {own(L"folder"), own(L"plain"), own(L"setup.msi")};
    const std::vector<int> generic = {GenericShellIcon(true), GenericShellIcon(false), GenericShellIcon(false)};
    ASSERT_EQ(owns[1], generic[1]);
    ASSERT_NE(owns[2], generic[2]) << "the package's icon is not the generic file icon";
    view_->SetViewStyle(vsSmallIcon);
    view_->SetPath(icons.Path());
    Listed();  // the form is not shown: no row has been drawn
    ASSERT_EQ(Names(), (TNames{L"folder", L"plain", L"setup.msi"}));
    auto given = [&] {
        std::vector<int> images;
        for (int row = 0; row < 3; ++row) {
            LVITEMW it{};
            it.mask = LVIF_IMAGE;
            it.iItem = row;
            SendMessageW(view_->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
            images.push_back(it.iImage);
        }
        return images;
    };
    auto iconRect = [&](int row) {
        RECT r{};
        r.left = LVIR_ICON;
        SendMessageW(view_->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    EXPECT_EQ(given(), generic);
    const RECT plain = iconRect(1), package = iconRect(2);
    ASSERT_EQ(plain.right - plain.left, package.right - package.left);
    const std::vector<COLORREF> plainBefore = PrintedPixels(view_->Handle(), plain);
    const std::vector<COLORREF> packageBefore = PrintedPixels(view_->Handle(), package);
    EXPECT_EQ(packageBefore, plainBefore) << "drawn with the generic icon";
    ShotPrinted(view_->Handle(), L"shell_view_generic_icons");

    EXPECT_TRUE(PumpUntil([&] { return given() == owns; }, 10000));
    EXPECT_NE(PrintedPixels(view_->Handle(), package), packageBefore) << "drawn with its own icon";
    ShotPrinted(view_->Handle(), L"shell_view_own_icons");
    EXPECT_EQ(PrintedPixels(view_->Handle(), plain), plainBefore);
}

// A view counting the fetches of a row's label alone: the control measuring rows.
class TMeasuredView : public TbsSkinFileListView {
  public:
    using TbsSkinFileListView::TbsSkinFileListView;
    int LabelsOnly = 0;

  protected:
    bool OwnerDataFetch(TListItem* Item) override {
        LabelsOnly += OwnerDataFields() == LVIF_TEXT;
        return TbsSkinFileListView::OwnerDataFetch(Item);
    }
};

// A large folder costs the window no pass over all its rows when it is first painted: shown after its folder was
// listed, the control measures no more than its first rows (it measures every row's label at its first paint with
// rows, a second for twenty thousand).
TEST_F(ShellViewTest, AViewShownAfterALargeListingMeasuresOnlyItsFirstRows) {
    trelm_test::TTempDir large;
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        PutFile(large.File(L"звук " + std::to_wstring(10000 + i) + L".wav"));
    auto* view = new TMeasuredView(form_.get());
    view->SetParent(form_.get());
    view->SetBounds(0, 40, 480, 300);
    view->SetViewStyle(vsList);
    view->HandleNeeded();
    view->SetPath(large.Path());
    ASSERT_TRUE(ListedBy(view));  // the form is not shown: nothing was painted
    ASSERT_EQ(view->Items()->Count(), kFiles);
    view->LabelsOnly = 0;
    form_->Show();
    PumpUntilSettled(view->Handle());
    EXPECT_LT(view->LabelsOnly, 500) << "labels measured at the first paint";
    EXPECT_EQ(ListView_GetTopIndex(view->Handle()), 0);
    form_->Hide();
    delete view;
}

// A view change on a large folder costs the control no measure of every row's label (a second for twenty thousand),
// and the user sees what the full measure gives: the rows as wide as the widest name (far down the list),
// shell's order puts names in Latin letters before Cyrillic ones), the
// selection and focus where they were, every row placed. Rows added while a folder fills in small icons are placed as
// they come, not piled on the first.
TEST_F(ShellViewTest, AViewChangeOnALargeFolderMeasuresOneRowAndShowsTheSame) {
    trelm_test::TTempDir large;
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles - 1; ++i)
        PutFile(large.File(L"звук " + std::to_wstring(10000 + i) + L".wav"));
    const std::wstring longest = L"звук 99999, самый длинный в этой папке и последний по порядку.wav";
    PutFile(large.File(longest));
    auto* view = new TMeasuredView(form_.get());
    view->SetParent(form_.get());
    view->SetBounds(0, 40, 480, 300);
    view->SetViewStyle(vsReport);
    view->SetDrawSkin(true);
    view->HandleNeeded();
    form_->Show();
    view->SetPath(large.Path());
    ASSERT_TRUE(ListedBy(view));
    ASSERT_EQ(view->Items()->Count(), kFiles);
    int longRow = -1;
    for (int i = 0; i < kFiles; ++i)
        if (view->Folders(i)->DisplayName() == longest)
            longRow = i;
    ASSERT_GE(longRow, 64) << "the widest name lies beyond the rows a first paint measures";
    view->SetItemIndex(5);
    const HWND h = view->Handle();
    auto bounds = [h](int row) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(h, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    auto position = [h](int row) {
        POINT p{};
        SendMessageW(h, LVM_GETITEMPOSITION, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&p));
        return p;
    };
    const int longWidth =
        static_cast<int>(SendMessageW(h, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(longest.c_str())));
    for (TViewStyle style : {vsSmallIcon, vsList}) {
        SCOPED_TRACE(style == vsSmallIcon ? "small icons" : "list");
        // What the control shows after measuring every row: the plain style change of the list view.
        view->TbsSkinCustomListView::SetViewStyle(style);
        PumpUntilSettled(h);
        const RECT full = bounds(0);
        const POINT fullLast = position(kFiles - 1);
        view->SetViewStyle(vsReport);
        PumpUntilSettled(h);

        view->LabelsOnly = 0;
        view->SetViewStyle(style);
        EXPECT_LT(view->LabelsOnly, 100) << "labels measured at the change";
        PumpUntilSettled(h);
        const RECT quick = bounds(0);
        // (The list style's column is the view's own width, from the widest name.)
        if (style == vsSmallIcon) {
            EXPECT_EQ(quick.right - quick.left, full.right - full.left) << "as wide as the full measure";
        }
        EXPECT_GE(quick.right - quick.left, longWidth + GetSystemMetrics(SM_CXSMICON)) << "as wide as the widest name";
        if (style == vsSmallIcon) {
            EXPECT_EQ(position(kFiles - 1).x, fullLast.x);
            EXPECT_EQ(position(kFiles - 1).y, fullLast.y);
        }
        EXPECT_EQ(view->ItemIndex(), 5);
        EXPECT_EQ(ListView_GetNextItem(h, -1, LVNI_FOCUSED), 5);
        EXPECT_EQ(view->SelCount(), 1);
        view->SetViewStyle(vsReport);
        PumpUntilSettled(h);
    }

    // Back from thumbnails (a list of their size in the icon style) to the list style: the system's image lists given
    // again, without a measure of every row's label.
    TImageList thumbs(nullptr, 96, 96);
    view->SetViewStyle(vsIcon);
    view->SetLargeImages(&thumbs);
    view->SetViewStyle(vsList);
    view->LabelsOnly = 0;
    view->UpdateThumbnails();
    EXPECT_LT(view->LabelsOnly, 100) << "labels measured for the image lists";
    EXPECT_EQ(view->LargeImages(), nullptr);
    SHFILEINFOW info{};
    const auto system = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX));
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_GETIMAGELIST, LVSIL_NORMAL, 0)), system);
    EXPECT_EQ(view->ItemIndex(), 5);

    // Filling in small icons: every row the control holds has a place of its own as the rows come.
    view->SetViewStyle(vsSmallIcon);
    view->SetPath(dir_.Path());
    ASSERT_TRUE(ListedBy(view));
    view->SetPath(large.Path());
    int piled = 0, looked = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int rows = view->Items()->Count();
            if (view->Listing() && rows > 1) {
                ++looked;
                const POINT last = position(rows - 1);
                piled += last.x == 0 && last.y == 0;
            }
            return !view->Listing();
        },
        30000));
    EXPECT_EQ(piled, 0) << "of " << looked << " looks while filling";

    // A view chosen while the folder fills: the rows shown so far are measured through one row too.
    view->SetViewStyle(vsReport);
    view->SetPath(dir_.Path());
    ASSERT_TRUE(ListedBy(view));
    view->SetPath(large.Path());
    ASSERT_TRUE(PumpUntil([&] { return view->Items()->Count() > 200 || !view->Listing(); }, 30000));
    if (view->Listing()) {
        view->LabelsOnly = 0;
        view->SetViewStyle(vsList);
        EXPECT_LT(view->LabelsOnly, 100) << "labels measured at a change while filling";
    }
    ASSERT_TRUE(ListedBy(view));
    EXPECT_EQ(view->Items()->Count(), kFiles);
    const POINT last = position(kFiles - 1);
    EXPECT_TRUE(last.x != 0 || last.y != 0);
    form_->Hide();
    delete view;
}

// Typing ahead: the control asks the view, which finds by prefix without case and wraps when asked.
TEST_F(ShellViewTest, FindItemByPrefix) {
    LVFINDINFOW find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = L"B.";
    EXPECT_EQ(ListView_FindItem(view_->Handle(), -1, &find), 2);
    find.psz = L"su";
    EXPECT_EQ(ListView_FindItem(view_->Handle(), 1, &find), -1);  // past sub, no wrap
    find.flags |= LVFI_WRAP;
    EXPECT_EQ(ListView_FindItem(view_->Handle(), 1, &find), 0);
    find.psz = L"zz";
    EXPECT_EQ(ListView_FindItem(view_->Handle(), -1, &find), -1);
}

}  // namespace

namespace {

// Before Vista there are no thumbnails: enabling them shows the system icons and starts no thread.
TEST_F(ShellViewTest, NoThumbnailsBeforeVista) {
    TbsControlSeam xp;
    xp.Version = [](int& Major, int& Minor) {
        Major = 5;
        Minor = 1;
    };
    TbsSeamOverride seam(xp);
    auto* v = new TbsSkinFileListView(form_.get());
    v->SetParent(form_.get());
    v->SetBounds(0, 40, 480, 300);
    v->HandleNeeded();
    v->SetPath(dir_.Path());
    v->ThumbnailOptions()->SetEnabled(true);
    ASSERT_TRUE(ListedBy(v));
    EXPECT_EQ(v->ViewStyle(), vsIcon);
    EXPECT_FALSE(v->IsThumbnailView());
    EXPECT_EQ(v->RunningThreadCount(), 0);
    EXPECT_FALSE(v->OnDrawItemImage);
    EXPECT_EQ(v->Items()->Item(1)->Caption(), L"a.lng");
    EXPECT_GE(v->Items()->Item(1)->ImageIndex(), 0);  // the row as the view gives it to the control
    EXPECT_GE(v->Folders(1)->ImageIndex(true), 0);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(v->Handle(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0)) != nullptr,
              true);
    delete v;
}

}  // namespace
