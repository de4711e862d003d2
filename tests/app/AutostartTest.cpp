// The autostart shortcut in the Startup folder (Wine's user folders live under the session's HOME): created with
// target, working folder and description, overwritten, deleted, and deleting a missing one is no error; a link of the
// file system at its name (a Unix link, as Wine shows it) is replaced, never written through; a shortcut that cannot
// be written leaves the file at its name as it was and no temporary file.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/Autostart.h"
#include "base/ComPtr.h"
#include "base/ComScope.h"
#include "base/Files.h"
#include "base/Handles.h"
#include "base/TempNames.h"
#include "base/Utf.h"
#include "setup/UnixLink.h"

namespace {

struct LinkInfo {
    std::wstring path, workDir, description;
};

bool ReadLink(const std::wstring& file, LinkInfo* info) {
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))))
        return false;
    TComPtr<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put()))) ||
        FAILED(persist->Load(file.c_str(), STGM_READ)))
        return false;
    wchar_t buf[MAX_PATH + 1] = {};
    link->GetPath(buf, MAX_PATH, nullptr, 0);
    info->path = buf;
    buf[0] = 0;
    link->GetWorkingDirectory(buf, MAX_PATH);
    info->workDir = buf;
    buf[0] = 0;
    link->GetDescription(buf, MAX_PATH);
    info->description = buf;
    return true;
}

bool Exists(const std::wstring& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Autostart, KosayaAddsOneBackslash) {
    EXPECT_EQ(Kosaya(L""), L"");
    EXPECT_EQ(Kosaya(L"C:\\A"), L"C:\\A\\");
    EXPECT_EQ(Kosaya(L"C:\\A\\"), L"C:\\A\\");
}

TEST(Autostart, CreateOverwriteAndDelete) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring startup = GetSpecialFolderLocation(CSIDL_STARTUP);
    ASSERT_FALSE(startup.empty());
    const std::wstring link = AutostartLinkPath();
    EXPECT_EQ(link, Kosaya(startup) + L"Trelm Mail.lnk");
    DeleteFileW(link.c_str());

    std::wstring prog = ProgramFolder();
    prog.pop_back();
    const std::wstring exe = prog + L"\\app_services_tests.exe";
    ASSERT_TRUE(SetAutostart(true, prog, exe));
    LinkInfo info;
    ASSERT_TRUE(ReadLink(link, &info));
    EXPECT_EQ(CompareStringOrdinal(info.path.c_str(), -1, exe.c_str(), -1, TRUE), CSTR_EQUAL) << info.path.size();
    EXPECT_EQ(info.workDir, prog);
    EXPECT_EQ(info.description, L"Trelm Mail");

    // On again with another target overwrites the shortcut.
    const std::wstring other = prog + L"\\settings_tool.exe";
    ASSERT_TRUE(SetAutostart(true, prog, other));
    ASSERT_TRUE(ReadLink(link, &info));
    EXPECT_EQ(CompareStringOrdinal(info.path.c_str(), -1, other.c_str(), -1, TRUE), CSTR_EQUAL);

    ASSERT_TRUE(SetAutostart(false, prog, exe));
    EXPECT_FALSE(Exists(link));
    EXPECT_TRUE(SetAutostart(false, prog, exe));  // already gone: no error
    CoUninitialize();
}

TEST(Autostart, CreateLinkMakesMissingFolders) {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring root = std::wstring(temp) + L"trelm-link-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring file = root + L"\\a\\b\\x.lnk";
    ASSERT_TRUE(CreateLink(L"C:\\", L"C:\\windows\\notepad.exe", L"Note", file));
    EXPECT_TRUE(Exists(file));
    DeleteFileW(file.c_str());
    RemoveDirectoryW((root + L"\\a\\b").c_str());
    RemoveDirectoryW((root + L"\\a").c_str());
    RemoveDirectoryW(root.c_str());
}

// No temporary file of the shortcut link lies beside it.
void ExpectNoTemporaryBeside(const std::wstring& link) {
    const size_t slash = link.rfind(L'\\');
    for (const std::wstring& name : trelm_test::NamesIn(link.substr(0, slash)))
        EXPECT_FALSE(ParseTempNameOf(name, {link.substr(slash + 1)})) << WideToUtf8(name);
}

// A Unix link at the shortcut's name, to a file that is not there (Wine shows nothing at the name, and a save at it
// would make that file) or to the user's file (a save at it would write into it): the shortcut takes the link's place,
// and where the link led nothing changes.
TEST(Autostart, ALinkAtTheShortcutsNameIsReplacedNotWrittenThrough) {
    const TComScope com;  // the shortcuts are read back
    const std::wstring link = AutostartLinkPath();
    ASSERT_FALSE(link.empty());
    const trelm_test::TTempDir user;
    const std::wstring target = user.File(L"where the link leads.lnk");
    std::wstring prog = ProgramFolder();
    prog.pop_back();
    const std::wstring exe = prog + L"\\app_services_tests.exe";
    struct Case {
        bool targetThere;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.targetThere ? "a link to the user's file" : "a link to nothing");
        ASSERT_TRUE(trelm_test::RemoveUnixLink(link));
        if (c.targetThere) {
            ASSERT_TRUE(trelm_test::WriteFileBytes(target, std::string("the user's")));
            ASSERT_TRUE(trelm_test::MakeUnixLink(link, target));
        } else {
            ASSERT_TRUE(trelm_test::MakeUnixLinkToNothing(link, target));
            ASSERT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES) << "Wine shows nothing there";
        }
        EXPECT_TRUE(SetAutostart(true, prog, exe));
        const std::vector<std::wstring> expected =
            c.targetThere ? std::vector<std::wstring>{L"where the link leads.lnk"} : std::vector<std::wstring>{};
        EXPECT_TRUE(user.Names() == expected) << user.Names().size() << " names where the link led";
        if (c.targetThere) {
            EXPECT_EQ(ReadWholeFile(target).value_or("<gone>"), "the user's");
        }
        // A plain file at the name: not the link, neither to nothing (no attributes) nor to the user's file.
        EXPECT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
        LinkInfo info;
        ASSERT_TRUE(ReadLink(link, &info));
        EXPECT_EQ(CompareStringOrdinal(info.path.c_str(), -1, exe.c_str(), -1, TRUE), CSTR_EQUAL)
            << WideToUtf8(info.path);
        EXPECT_EQ(info.workDir, prog);
        ExpectNoTemporaryBeside(link);
        ASSERT_TRUE(SetAutostart(false, prog, exe));
        EXPECT_FALSE(trelm_test::AnythingAt(link)) << "the shortcut itself went";
        EXPECT_TRUE(user.Names() == expected) << "and nothing where the link led";
        ASSERT_TRUE(trelm_test::RemoveUnixLink(link));
        DeleteFileW(target.c_str());
    }

    // Autostart turned off (as every Apply without it does) while a link to the user's file stands at the name: the
    // link is not a shortcut of ours and stays, and so does the user's file.
    ASSERT_TRUE(trelm_test::WriteFileBytes(target, std::string("the user's")));
    ASSERT_TRUE(trelm_test::MakeUnixLink(link, target));
    EXPECT_TRUE(SetAutostart(false, prog, exe));
    EXPECT_EQ(ReadWholeFile(target).value_or("<gone>"), "the user's");
    EXPECT_TRUE(trelm_test::AnythingAt(link));
    ASSERT_TRUE(trelm_test::RemoveUnixLink(link));
    DeleteFileW(target.c_str());
}

// Whatever keeps the shortcut from its name, the file or folder there stays as it was and no temporary file is left.
TEST(Autostart, AShortcutThatCannotBeWrittenLeavesTheNameAsItWas) {
    const trelm_test::TTempDir folder;
    const std::wstring name = folder.File(L"x.lnk");
    enum class TKind { ReadOnly, Folder, HeldOpen };
    struct Case {
        TKind kind;
        const char* what;
    };
    for (const Case c : {Case{TKind::ReadOnly, "a read-only file"}, Case{TKind::Folder, "a folder"},
                         Case{TKind::HeldOpen, "a file another program holds"}}) {
        SCOPED_TRACE(c.what);
        TFileHandle held;
        if (c.kind == TKind::Folder) {
            ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr));
        } else {
            ASSERT_TRUE(trelm_test::WriteFileBytes(name, std::string("the file there")));
            if (c.kind == TKind::ReadOnly)
                SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY);
            else
                held.Reset(
                    CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        }
        EXPECT_FALSE(CreateLink(L"C:\\", L"C:\\windows\\notepad.exe", L"Note", name));
        held.Reset();
        EXPECT_TRUE(folder.Names() == std::vector<std::wstring>{L"x.lnk"}) << "no temporary file";
        if (c.kind == TKind::Folder) {
            EXPECT_TRUE(RemoveDirectoryW(name.c_str())) << "still an empty folder";
        } else {
            EXPECT_EQ(ReadWholeFile(name).value_or("<gone>"), "the file there");
            SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(name.c_str());
        }
    }
}

// What a run ended between writing the shortcut's new file and moving it over its name left in the Startup folder
// (which Windows opens whole at every logon) goes at the next start; the new file of a run still going, a file set
// aside under the name, another name, and a link at such a name (with the user's file it leads to) stay.
TEST(Autostart, TheStartSweepsTheNewFilesOfEndedRuns) {
    const std::wstring link = AutostartLinkPath();
    ASSERT_FALSE(link.empty());
    const std::wstring startup = link.substr(0, link.rfind(L'\\'));
    // A process that runs while the sweep looks: this program again, held before its first instruction.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + ProgramPath() + L"\" --gtest_list_tests";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
    const TKernelHandle process(pi.hProcess), thread(pi.hThread);
    constexpr uint32_t kEnded = 4294967292u;  // no process has it
    const trelm_test::TTempDir user;
    const std::wstring userFile = user.File(L"the user's.lnk");
    ASSERT_TRUE(trelm_test::WriteFileBytes(userFile, std::string("the user's")));
    const std::wstring linkLeftover = TempNameOf(link, TTempKind::SetupNew, kEnded - 1);
    ASSERT_TRUE(trelm_test::MakeUnixLink(linkLeftover, userFile));
    struct Case {
        std::wstring file;
        bool swept;
    };
    const Case cases[] = {
        {TempNameOf(link, TTempKind::SetupNew, kEnded), true},
        {TempNameOf(startup + L"\\TRELM MAIL.LNK", TTempKind::SetupNew, kEnded - 2), true},
        {TempNameOf(link, TTempKind::SetupNew, pi.dwProcessId), false},
        {TempNameOf(link, TTempKind::SetupOld, kEnded), false},
        {TempNameOf(startup + L"\\Another program.lnk", TTempKind::SetupNew, kEnded), false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(trelm_test::WriteFileBytes(c.file, std::string("left")));

    SweepAutostartLeftovers();
    TerminateProcess(process.Get(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(trelm_test::AnythingAt(c.file), !c.swept) << WideToUtf8(c.file);
        DeleteFileW(c.file.c_str());
    }
    EXPECT_TRUE(trelm_test::AnythingAt(linkLeftover));
    EXPECT_EQ(ReadWholeFile(userFile).value_or("<gone>"), "the user's");
    EXPECT_TRUE(trelm_test::RemoveUnixLink(linkLeftover));
}

}  // namespace
