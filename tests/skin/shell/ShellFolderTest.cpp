// The shell folder node and its queries on real files under Wine, and on a scripted folder where Wine's shell lacks
// the interface or the answer a case needs.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <stdexcept>

#include "ShellFakes.h"
#include "ShellTestFiles.h"
#include "ShellTestUnit.h"
#include "TestFiles.h"
#include "skin/shell/ShellFolder.h"

namespace {

// gtest takes ownership of the environment and sets it up before the first test runs; the pointer
// is kept only so the registration happens during static initialization.
const auto* const kUnit = ::testing::AddGlobalTestEnvironment(new ShellUnitEnvironment);

// A relative list of Name inside Folder.
TbsPidl ChildPidl(IShellFolder* folder, const std::wstring& name) {
    LPITEMIDLIST pidl = nullptr;
    // ParseDisplayName takes a writable LPWSTR, so the name is copied into a buffer of its own
    // first.
    std::wstring n = name;
    // A failed parse is only a non-fatal expectation tagged with the name; pidl stays null and the
    // empty wrapper is returned, so the calling test goes on.
    EXPECT_TRUE(SUCCEEDED(folder->ParseDisplayName(nullptr, nullptr, n.data(), nullptr, &pidl, nullptr))) << name;
    return TbsPidl(pidl);
}

std::unique_ptr<TbsShellFolder> FolderNode(const std::wstring& path) {
    // ResolveRootFolder takes the root by reference and can rewrite it, as "C:" becoming "C:\\"
    // shows below, so a local copy is handed over.
    std::wstring root = path;
    return ResolveRootFolder(L"", root);
}

// A root given as a path is normalized to end in a backslash and hangs under the desktop item.
TEST(ShellFolder, RootsResolveFromPathsAndNames) {
    ASSERT_NE(DesktopFolderItem(), nullptr);
    std::wstring root = L"C:";
    auto drive = ResolveRootFolder(L"rfDesktop", root);
    EXPECT_EQ(root, L"C:\\");
    EXPECT_EQ(drive->PathName(), L"C:\\");
    EXPECT_EQ(drive->Parent(), DesktopFolderItem());

    // When the root is the name rfDesktop, the desktop comes back with an absolute list of zero
    // item IDs, even though the first argument is a path.
    root = L"rfDesktop";
    auto desktop = ResolveRootFolder(L"C:\\", root);
    EXPECT_EQ(ItemIDCount(desktop->AbsoluteID()), 0);

    // An empty root throws with the quoted empty path in the message, and afterwards root holds
    // the first argument, "C:\\".
    root = L"";
    try {
        ResolveRootFolder(L"C:\\", root);
        ADD_FAILURE() << "an empty root resolved";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Error setting path: \"\"");
    }
    EXPECT_EQ(root, L"C:\\");

    // A path that does not exist throws as well and again leaves the first argument in root.
    root = L"C:\\no such folder here";
    EXPECT_THROW(ResolveRootFolder(L"C:\\", root), Exception);
    EXPECT_EQ(root, L"C:\\");
}

TEST(ShellFolder, LevelsNamesAndARenameTwoLevelsDown) {
    trelm_test::TTempDir dir;
    CreateDirectoryW(dir.File(L"sub").c_str(), nullptr);
    PutFile(dir.File(L"sub\\file.txt"));
    // A three-level chain is built by hand: top from the temp folder at level 0, sub at level 1
    // with its own IShellFolder bound from top, and file at level 2 with no folder of its own,
    // since it is no container.
    auto top = FolderNode(dir.Path());
    TbsPidl subPidl = ChildPidl(top->ShellFolder(), L"sub");
    TComPtr<IShellFolder> subFolder = GetItemShellFolder(top->ShellFolder(), subPidl.get(), nullptr);
    ASSERT_TRUE(subFolder);
    TbsShellFolder sub(top.get(), subFolder.Get(), subPidl.get());
    TbsPidl filePidl = ChildPidl(subFolder.Get(), L"file.txt");
    TbsShellFolder file(&sub, nullptr, filePidl.get());

    EXPECT_EQ(top->Level(), 0);
    EXPECT_EQ(sub.Level(), 1);
    EXPECT_EQ(file.Level(), 2);
    EXPECT_TRUE(sub.IsFolder());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_EQ(file.DisplayName(), L"file.txt");
    EXPECT_EQ(file.ParsingName(), L"file.txt");
    EXPECT_EQ(file.FullObjectName(), dir.File(L"sub\\file.txt"));

    // The rename is tried only once the shell reports the right to rename as fcCanRename; the
    // assert stops the test if it does not.
    ASSERT_TRUE(file.Capabilities().Contains(fcCanRename));
    EXPECT_TRUE(file.Rename(L"renamed.txt"));
    // PathName follows the new name, so the node must now hold an item ID for renamed.txt.
    EXPECT_EQ(file.PathName(), dir.File(L"sub\\renamed.txt"));
    // The name asked before the rename is not kept.
    EXPECT_EQ(file.DisplayName(), L"renamed.txt");
    EXPECT_EQ(file.ParsingName(), L"renamed.txt");
    EXPECT_EQ(GetFileAttributesW(dir.File(L"sub\\renamed.txt").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    // The absolute list is top's plus one ID for sub and one for file, two more in all.
    EXPECT_EQ(ItemIDCount(file.AbsoluteID()), ItemIDCount(top->AbsoluteID()) + 2);
}

TEST(ShellFolder, ARefusedRenameRaisesAndAFolderWithoutTheRightSaysNo) {
    trelm_test::TTempDir dir;
    PutFile(dir.File(L"a.txt"));
    auto top = FolderNode(dir.Path());
    TbsPidl pidl = ChildPidl(top->ShellFolder(), L"a.txt");
    TFakeShellFolder fake;
    // The parent wraps the fake but keeps top's relative ID, so the file's attributes and its
    // SetNameOf come from the fake while its path still points at the real file.
    TbsShellFolder parent(nullptr, &fake, top->RelativeID());
    TbsShellFolder file(&parent, nullptr, pidl.get());

    fake.attributes = 0;
    // With no SFGAO_CANRENAME bit, Rename returns false instead of throwing.
    EXPECT_FALSE(file.Rename(L"x"));
    fake.attributes = SFGAO_CANRENAME;
    // With the bit set, the fake's default setNameResult, E_FAIL, turns into an exception that
    // names the target.
    try {
        file.Rename(L"x");
        ADD_FAILURE() << "a refused rename passed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Rename to x failed");
    }
    // Neither attempt moved the file.
    EXPECT_EQ(file.FullObjectName(), dir.File(L"a.txt"));
}

TEST(ShellFolder, AFailedAttributeQueryGivesNothing) {
    TFakeShellFolder fake;
    TbsPidl any(CopyPIDL(DesktopFolderItem()->AbsoluteID()));
    // All bits are left set while the query fails, so these checks show the helpers drop the word
    // when the call fails instead of reading it.
    fake.attributes = 0xFFFFFFFF;  // the word as the request left it
    fake.attributesResult = E_FAIL;
    EXPECT_TRUE(GetCaps(&fake, any.get()).Empty());
    EXPECT_TRUE(GetProperties(&fake, any.get()).Empty());
    EXPECT_FALSE(GetIsFolder(&fake, any.get()));

    fake.attributesResult = S_OK;
    fake.attributes = SFGAO_CANRENAME | SFGAO_CANCOPY | SFGAO_FILESYSTEM | SFGAO_LINK;
    // Only bits with a mapping show up: rename and copy as capabilities, file system and link as
    // properties.
    EXPECT_EQ(GetCaps(&fake, any.get()), (TbsShellFolderCapabilities{fcCanRename, fcCanCopy}));
    EXPECT_EQ(GetProperties(&fake, any.get()), (TbsShellFolderProperties{fpFileSystem, fpIsLink}));
    // A null folder gives an empty property set.
    EXPECT_TRUE(GetProperties(nullptr, any.get()).Empty());
}

TEST(ShellFolder, AnArchiveTheShellCallsAFolderIsAFile) {
    trelm_test::TTempDir dir;
    const wchar_t* names[] = {L"pack.Zip", L"pack.zip", L"plain.txt"};
    auto top = FolderNode(dir.Path());
    TFakeShellFolder fake;
    // The fake reports SFGAO_FOLDER for every item, but only plain.txt keeps that answer; both
    // spellings of .zip count as files.
    fake.attributes = SFGAO_FOLDER;
    TbsShellFolder parent(nullptr, &fake, top->RelativeID());
    for (const wchar_t* name : names) {
        PutFile(dir.File(name));
        // The fake's name follows each file, so any name the parent reports carries the extension
        // under test.
        fake.name = WideToAnsi(name);
        TbsPidl pidl = ChildPidl(top->ShellFolder(), name);
        TbsShellFolder node(&parent, nullptr, pidl.get());
        EXPECT_EQ(node.IsFolder(), std::wstring(name) == L"plain.txt") << name;
    }
}

TEST(ShellFolder, SortsCompareThroughTheSortRootOnlyWhileOneRuns) {
    TFakeShellFolder folder;
    folder.compareResult = static_cast<HRESULT>(0x0003FFFF);  // the low half says "before"
    // With no sort root set, a comparison gives 0.
    EXPECT_EQ(SortRootCompareIDs(nullptr, nullptr), 0);
    {
        TbsSortRootScope sort(&folder);
        EXPECT_EQ(SortRootFolder, &folder);
        // Inside the scope the result is the low 16 bits of CompareIDs, read as a signed short:
        // 0xFFFF gives -1.
        EXPECT_EQ(SortRootCompareIDs(nullptr, nullptr), -1);
        folder.compareResult = static_cast<HRESULT>(0x80000002);
        // The low half is used even though the failure bit is set: 0x80000002 gives 2.
        EXPECT_EQ(SortRootCompareIDs(nullptr, nullptr), 2);
    }
    EXPECT_EQ(SortRootFolder, nullptr);
    EXPECT_EQ(SortRootCompareIDs(nullptr, nullptr), 0);
    // A sort that throws leaves no root behind.
    try {
        // The scope's destructor clears the root while the exception unwinds.
        TbsSortRootScope sort(&folder);
        throw std::runtime_error("sort failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(SortRootFolder, nullptr);
}

TEST(ShellFolder, ColumnTextsComeFromTheDetailInterfaces) {
    TbsPidl item(CopyPIDL(DesktopFolderItem()->AbsoluteID()));
    TbsShellFolder node(nullptr, nullptr, item.get());
    try {
        // Asking for details before LoadColumnDetails throws, and the message carries the marker
        // text checked below.
        node.GetDetails(1);
        ADD_FAILURE() << "details before loading";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(L": Missing call to LoadColumnDetails"), std::wstring::npos);
    }

    // The extended detail interface: a text, a size in bytes shown in kilobytes, and a column with nothing.
    TFakeShellFolder folder2;
    folder2.offerFolder2 = true;
    folder2.detailTexts[1] = L"alpha";
    folder2.columnPids[2] = 12;
    folder2.detailNumbers[2] = 2048;
    TbsShellFolder root2(nullptr, &folder2, item.get());
    // offerFolder2 lets the extended interface come through, and the assert confirms the node sees
    // it before any columns load.
    ASSERT_EQ(root2.ShellFolder2(), static_cast<IShellFolder2*>(&folder2));
    node.LoadColumnDetails(&root2, nullptr, 3);
    EXPECT_EQ(node.GetDetails(1), L"alpha");
    // Column 2 maps to pid 12, whose value 2048 is divided by 1024 and shown as "2 KB"; column 3
    // has neither a text nor a pid and gives an empty string.
    EXPECT_EQ(node.GetDetails(2), L"2 KB");
    EXPECT_EQ(node.GetDetails(3), L"");
    EXPECT_TRUE(node.DetailsEx());

    // The older interface, for a node that had no texts yet.
    TFakeShellFolder details;
    // Only IShellDetails is offered, through BindToObject, so column 1 has no text and comes back
    // empty.
    details.offerDetails = true;
    details.detailTexts[2] = L"beta";
    TbsShellFolder rootD(nullptr, &details, item.get());
    TbsShellFolder other(nullptr, nullptr, item.get());
    other.LoadColumnDetails(&rootD, nullptr, 2);
    EXPECT_EQ(other.GetDetails(1), L"");
    EXPECT_EQ(other.GetDetails(2), L"beta");

    // Loaded once: a second load with fewer columns changes nothing; SetDetails replaces, also the last one.
    other.LoadColumnDetails(&root2, nullptr, 2);
    EXPECT_EQ(other.GetDetails(2), L"beta");
    other.SetDetails(2, L"gamma");
    EXPECT_EQ(other.GetDetails(2), L"gamma");
    EXPECT_EQ(other.GetDetails(1), L"");
}

TEST(ShellFolder, FileSystemFallbackColumns) {
    trelm_test::TTempDir dir;
    PutFile(dir.File(L"b.txt"), "12345");
    CreateDirectoryW(dir.File(L"sub").c_str(), nullptr);
    WIN32_FIND_DATAW file{}, folder{};
    // FindFirstFileW on an exact name fills the data for that one entry, and the handle is closed
    // right away.
    HANDLE h = FindFirstFileW(dir.File(L"b.txt").c_str(), &file);
    FindClose(h);
    h = FindFirstFileW(dir.File(L"sub").c_str(), &folder);
    FindClose(h);
    // The 5 bytes of "12345" give column 1; column 2 is the extension with its dot, and column 4
    // is the attribute word in decimal.
    EXPECT_EQ(FindDataDetail(file, 1), L"5");
    EXPECT_EQ(FindDataDetail(file, 2), L".txt");
    EXPECT_FALSE(FindDataDetail(file, 3).empty());
    EXPECT_EQ(FindDataDetail(file, 4), std::to_wstring(file.dwFileAttributes));
    // A folder gives no size and no column-3 text, and column 5 is empty for any entry.
    EXPECT_EQ(FindDataDetail(folder, 1), L"");
    EXPECT_EQ(FindDataDetail(folder, 3), L"");
    EXPECT_EQ(FindDataDetail(file, 5), L"");

    auto top = FolderNode(dir.Path());
    TbsPidl pidl = ChildPidl(top->ShellFolder(), L"b.txt");
    TbsShellFolder node(top.get(), nullptr, pidl.get());
    // ReadFindData looks the file up again on each call, so once the file is deleted it throws
    // EInvalidPath.
    WIN32_FIND_DATAW read = ReadFindData(node);
    EXPECT_EQ(read.nFileSizeLow, 5u);
    DeleteFileW(dir.File(L"b.txt").c_str());
    EXPECT_THROW(ReadFindData(node), EInvalidPath);
}

TEST(ShellFolder, EnumerationAndIcons) {
    trelm_test::TTempDir dir;
    auto top = FolderNode(dir.Path());
    // An empty folder has items of neither kind, and one file shows only under non-folders.
    EXPECT_FALSE(HasEnumItems(top->ShellFolder(), ShellEnumFlags({otFolders, otNonFolders})));
    PutFile(dir.File(L"a.lng"));
    EXPECT_FALSE(HasEnumItems(top->ShellFolder(), ShellEnumFlags({otFolders})));
    EXPECT_TRUE(HasEnumItems(top->ShellFolder(), ShellEnumFlags({otNonFolders})));
    // A null folder reports no items.
    EXPECT_FALSE(HasEnumItems(nullptr, ShellEnumFlags({otNonFolders})));
    EXPECT_EQ(ShellEnumFlags({otFolders, otNonFolders, otHidden}),
              static_cast<DWORD>(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN));
    EXPECT_GE(top->ImageIndex(false), 0);
    EXPECT_GE(top->ImageIndex(true), 0);
}

// The icon questions asked on a worker of their own (in its own apartment) give the answers the GUI thread gets.
TEST(ShellFolder, IconsFoundOnAWorkerMatchTheDirectAnswers) {
    trelm_test::TTempDir dir;
    PutFile(dir.File(L"a.wav"));
    auto top = FolderNode(dir.Path());
    TbsPidl file = ChildPidl(top->ShellFolder(), L"a.wav");
    // GetShellImage takes an absolute list, so the file's relative ID is joined onto top's.
    TbsPidl fileFull(ConcatPIDLs(top->AbsoluteID(), file.get()));
    const LPCITEMIDLIST items[] = {top->AbsoluteID(), fileFull.get()};
    for (LPCITEMIDLIST pidl : items)
        for (bool large : {false, true})
            for (bool open : {false, true}) {
                const int direct = GetShellImage(pidl, large, open);
                EXPECT_GE(direct, 0);
                // For each item, all four large/open pairs must match the direct answer.
                EXPECT_EQ(GetShellImageAnswering(pidl, large, open), direct) << large << open;
            }
    for (bool large : {false, true}) {
        SHFILEINFOW info{};
        // With SHGFI_SYSICONINDEX the call returns the system image list handle; the small list is
        // used unless large is set.
        const auto direct = reinterpret_cast<HIMAGELIST>(
            ::SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | (large ? 0 : SHGFI_SMALLICON)));
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(SystemImageListAnswering(large), direct);
    }
}

}  // namespace
