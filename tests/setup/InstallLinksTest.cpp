// The installation step in-process with the small Setup of the tests (its own table read from its image), over links
// of the file system
// as Wine shows them (Unix symbolic links, plain files to every attribute): a link at one of Setup's own names, at a
// shortcut's name or at the Start-menu folder's name is refused before anything is written, and the file it leads to
// stays as it was; a link to nothing, which Wine does not show at all, at a shortcut's name is replaced by the
// shortcut and nothing comes to be where it led; a link at a leftover's name is left alone by the sweep and named in
// the warning of an installation that completes, while the new files of shortcuts that ended runs left go. A second
// name (a hard link) of a user's file at one of Setup's names is replaced by Setup and removed by the uninstaller,
// and the user's file keeps its flags. The shortcuts go under a Start-menu folder name of the test's own.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestFiles.h"
#include "UnixLink.h"
#include "base/ComScope.h"
#include "base/Files.h"
#include "base/Utf.h"
#include "setup/Installation.h"
#include "setup/Leftovers.h"
#include "setup/Payload.h"
#include "setup/SetupSystem.h"
#include "setup/Uninstall.h"

namespace {

using namespace trelm_test;

constexpr const wchar_t* kCaseFolderName = L"Trelm link case";

std::wstring StubSetup() {
    std::wstring p = L"Z:" + Utf8ToWide(SETUP_STUB_EXE);
    for (wchar_t& c : p)
        c = c == L'/' ? L'\\' : c;
    return p;
}

// The table a Setup's image carries (once, behind the head every table has).
std::optional<TPayloadTable> TableOf(const std::wstring& setup) {
    const std::string image = ReadWholeFile(setup).value_or(std::string());
    const std::string head(reinterpret_cast<const char*>(kPayloadRecord), kPayloadRecordHead);
    const size_t at = image.find(head);
    if (at == std::string::npos)
        return std::nullopt;
    return ReadPayloadRecord(std::string_view(image).substr(at, kPayloadRecordBytes));
}

std::wstring Special(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? std::wstring(path) : std::wstring();
}

void WriteText(const std::wstring& path, const std::string& text) {
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << WideToUtf8(path);
    DWORD n = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(f);
}

// The names sorted, each quoted.
std::string Listed(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::wstring& name : names)
        out += "\"" + WideToUtf8(name) + "\" ";
    return out;
}

bool EntryExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class InstallOverLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        top_ = std::wstring(temp) + L"Trelm install links";
        user_ = std::wstring(temp) + L"Trelm link user";
        CreateDirectoryW(top_.c_str(), nullptr);
        CreateDirectoryW(user_.c_str(), nullptr);
        dir_ = top_ + L"\\Trelm Mail";
        notes_ = user_ + L"\\notes.txt";
        WriteText(notes_, "the user's notes");
        // A test prefix: an entry is a failed run's, and the cases tell whether one is written.
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
        choice_.InstallDir = dir_;
        choice_.ProgName = L"Trelm Mail";
        choice_.FolderName = kCaseFolderName;
        choice_.StartMenuFlag = false;
        choice_.DesktopFlag = false;
    }
    void TearDown() override {
        for (const std::wstring& link : links_)
            EXPECT_TRUE(RemoveUnixLink(link)) << WideToUtf8(link);
        for (const std::wstring& name : OwnFileNames())
            DeleteFileW((dir_ + L"\\" + name).c_str());
        RemoveDirectoryW(dir_.c_str());
        RemoveDirectoryW(top_.c_str());
        DeleteFileW(notes_.c_str());
        RemoveDirectoryW(user_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
    }
    void Link(const std::wstring& at, const std::wstring& target) {
        ASSERT_TRUE(RemoveUnixLink(at) && MakeUnixLink(at, target)) << WideToUtf8(at);  // after a failed run's
        links_.push_back(at);
    }
    void LinkToNothing(const std::wstring& at, const std::wstring& target) {
        ASSERT_TRUE(RemoveUnixLink(at) && MakeUnixLinkToNothing(at, target)) << WideToUtf8(at);
        links_.push_back(at);
    }
    TInstallOutcome Install() {
        std::wstring progPath;
        const std::optional<TPayloadTable> table = TableOf(StubSetup());
        EXPECT_TRUE(table.has_value());
        return Ustanov(choice_, nullptr, progPath, StubSetup(), table);
    }

    std::wstring top_, user_, dir_, notes_;
    std::vector<std::wstring> links_;
    TInstallChoice choice_;
};

TEST_F(InstallOverLinks, ALinkAtOneOfSetupsNamesOrAShortcutsNameIsRefusedBeforeAnythingIsWritten) {
    const std::wstring menu = Special(CSIDL_PROGRAMS) + L"\\" + kCaseFolderName;
    const std::wstring desktop = Special(CSIDL_DESKTOPDIRECTORY);
    ASSERT_FALSE(menu.empty() || desktop.empty());
    struct Case {
        std::wstring link;
        bool startMenu, onDesktop;
        bool folder;  // the link leads to the user's folder, not to the notes
    };
    const Case cases[] = {
        {dir_ + L"\\budilnik.wav", false, false, false},
        {dir_ + L"\\yazik.txt", false, false, false},
        {dir_ + L"\\TrelmMail_help.chm", false, false, false},
        {dir_ + L"\\Trelm Mail.exe", true, true, false},
        {desktop + L"\\" + kCaseFolderName + L".lnk", false, true, false},
        {menu + L"\\Help Trelm Mail.lnk", true, false, false},
        {menu, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.link));
        const bool inMenu = c.link.rfind(menu + L"\\", 0) == 0;
        if (c.link.rfind(dir_ + L"\\", 0) == 0)
            CreateDirectoryW(dir_.c_str(), nullptr);
        if (inMenu)
            CreateDirectoryW(menu.c_str(), nullptr);
        Link(c.link, c.folder ? user_ : notes_);
        choice_.StartMenuFlag = c.startMenu;
        choice_.DesktopFlag = c.onDesktop;
        const TInstallOutcome out = Install();
        EXPECT_FALSE(out.Completed);
        EXPECT_NE(out.Warning.find(L"ссылка на другое место: " + c.link), std::wstring::npos)
            << WideToUtf8(out.Warning);
        EXPECT_NE(out.Warning.find(L"Ничего не установлено."), std::wstring::npos);
        EXPECT_EQ(ReadWholeFile(notes_).value_or("<gone>"), "the user's notes");
        EXPECT_FALSE(EntryExists()) << "no entry written";
        for (const std::wstring& name : OwnFileNames()) {
            if (dir_ + L"\\" + name != c.link) {
                EXPECT_FALSE(NameTaken(dir_ + L"\\" + name)) << WideToUtf8(name);
            }
        }
        EXPECT_TRUE(NameTaken(c.link)) << "the link stays";
        EXPECT_TRUE(RemoveUnixLink(c.link));
        links_.pop_back();
        if (inMenu)
            RemoveDirectoryW(menu.c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    EXPECT_FALSE(NameTaken(desktop + L"\\" + kCaseFolderName + L".lnk"));
}

TEST_F(InstallOverLinks, TheSweepLeavesALinkAtALeftoversNameAndTheWarningNamesIt) {
    CreateDirectoryW(dir_.c_str(), nullptr);
    // A process id no process has: the sweep takes it for an ended Setup's, and would put the "old" file back.
    const std::wstring leftover = dir_ + L"\\budilnik.wav.setup4294967292.old";
    Link(leftover, notes_);
    const TInstallOutcome out = Install();
    EXPECT_TRUE(out.Completed) << WideToUtf8(out.Warning);
    EXPECT_NE(out.Warning.find(LinksLeftText({leftover})), std::wstring::npos) << WideToUtf8(out.Warning);
    EXPECT_TRUE(NameTaken(leftover));
    EXPECT_EQ(ReadWholeFile(notes_).value_or("<gone>"), "the user's notes");
    EXPECT_FALSE(IsLink(dir_ + L"\\budilnik.wav")) << "Setup's own sound, not the user's file put back";
    EXPECT_EQ(ReadWholeFile(dir_ + L"\\budilnik.wav").value_or("<none>"), std::string("stub alarm\n\0", 12));
}

// A second name of a user's file (a hard link) at one of Setup's names: Setup sets that name aside and puts its own
// file there, the uninstaller moves it aside, and each then removes the set-aside name. The user's file, under its
// other name, keeps its content and every attribute, a read-only flag among them, which the removal of its second
// name must not clear; only that name goes, and nothing of Setup's is left beside it.
TEST_F(InstallOverLinks, ASecondNameOfAUsersFileAtSetupsNameLosesOnlyThatNameAndTheFileKeepsItsFlags) {
    CreateDirectoryW(dir_.c_str(), nullptr);
    struct Case {
        std::wstring name, user;
        DWORD attributes;
        std::string setups;  // what Setup writes at the name
    };
    const Case cases[] = {
        {L"budilnik.wav", user_ + L"\\alarm.wav", FILE_ATTRIBUTE_READONLY, std::string("stub alarm\n\0", 12)},
        {L"TrelmMail_help.chm", user_ + L"\\help.chm", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
         std::string("stub help\n") + std::string(118, '\0')},
        {L"TrelmMail_rus.lng", user_ + L"\\language.lng", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         std::string("stub lng\n\0", 10)},
    };
    std::vector<DWORD> before;
    const auto linkUsersFiles = [&] {
        for (const Case& c : cases) {
            const std::wstring name = dir_ + L"\\" + c.name;
            DeleteFileW(name.c_str());
            ASSERT_TRUE(CreateHardLinkW(name.c_str(), c.user.c_str(), nullptr)) << "error " << GetLastError();
        }
    };
    const auto usersFilesAsTheyWere = [&](const char* after) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(after) + ": " + WideToUtf8(cases[i].user));
            EXPECT_EQ(ReadWholeFile(cases[i].user).value_or("<gone>"), "the user's");
            EXPECT_EQ(GetFileAttributesW(cases[i].user.c_str()), before[i]) << "its flags";
        }
    };
    for (const Case& c : cases) {
        SetFileAttributesW(c.user.c_str(), FILE_ATTRIBUTE_NORMAL);  // what a failed run left
        WriteText(c.user, "the user's");
        ASSERT_TRUE(SetFileAttributesW(c.user.c_str(), c.attributes));
        before.push_back(GetFileAttributesW(c.user.c_str()));
        ASSERT_EQ(before.back() & FILE_ATTRIBUTE_READONLY, c.attributes & FILE_ATTRIBUTE_READONLY);
    }
    linkUsersFiles();

    const TInstallOutcome out = Install();
    EXPECT_TRUE(out.Completed);
    EXPECT_EQ(WideToUtf8(out.Warning), "") << "every set-aside name went";
    usersFilesAsTheyWere("the installation");
    for (const Case& c : cases)
        EXPECT_EQ(ReadWholeFile(dir_ + L"\\" + c.name).value_or("<none>"), c.setups) << WideToUtf8(c.name);
    for (const std::wstring& name : NamesIn(dir_))
        EXPECT_FALSE(ParseTempName(name)) << WideToUtf8(name);

    // The same names as second names of the user's files again, for the uninstaller.
    linkUsersFiles();
    bool busy = true;
    std::vector<std::wstring> links;
    const std::vector<std::wstring> stayed = RemoveOwnFiles(dir_, dir_ + kUninstallerName, busy, links);
    EXPECT_EQ(Listed(stayed), "");
    EXPECT_FALSE(busy);
    EXPECT_EQ(Listed(links), "");
    usersFilesAsTheyWere("the uninstallation");
    EXPECT_EQ(Listed(NamesIn(dir_)), "\"Uninstall_Trelm Mail.exe\" ") << "only the running uninstaller's own file";

    // Its copy in the temporary folder, which deletes its file at the end, goes only to a name nothing stands at: a
    // second name of a user's file there keeps the user's content.
    const std::wstring self = dir_ + kUninstallerName, copy = user_ + L"\\" + UninstallCopyName(4242);
    RemoveFileName(copy);  // what a failed run left
    ASSERT_TRUE(CreateHardLinkW(copy.c_str(), cases[0].user.c_str(), nullptr)) << "error " << GetLastError();
    EXPECT_FALSE(CopyUninstallerAside(self, copy));
    usersFilesAsTheyWere("the uninstaller's copy");
    ASSERT_TRUE(RemoveFileName(copy));
    ASSERT_TRUE(CopyUninstallerAside(self, copy));
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(self));
    DeleteFileW(copy.c_str());

    for (const Case& c : cases) {
        SetFileAttributesW(c.user.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW((dir_ + L"\\" + c.name).c_str());
        DeleteFileW(c.user.c_str());
    }
}

// A link to a file that is not there yet: Wine shows nothing at its name, so the check before the installation finds
// nothing, and a shortcut saved at that name would make the file it leads to. At each shortcut's name in turn, the
// shortcut takes the link's place: a plain file there, read back as a shortcut to its target, and nothing is made
// where the link led or beside the shortcut.
TEST_F(InstallOverLinks, ALinkToNothingAtAShortcutsNameIsReplacedNotWrittenThrough) {
    const TComScope com;  // the shortcuts are read back
    const std::wstring menu = Special(CSIDL_PROGRAMS) + L"\\" + kCaseFolderName;
    const std::wstring desktop = Special(CSIDL_DESKTOPDIRECTORY);
    ASSERT_FALSE(menu.empty() || desktop.empty());
    const std::vector<std::wstring> menuNames = StartMenuLinkNames(kCaseFolderName);
    const std::wstring desktopLink = desktop + L"\\" + kCaseFolderName + L".lnk";
    struct Case {
        std::wstring link, target;
    };
    const Case cases[] = {
        {menu + L"\\" + menuNames[0], dir_ + L"\\Trelm Mail.exe"},
        {menu + L"\\" + menuNames[1], dir_ + L"\\Uninstall_Trelm Mail.exe"},
        {menu + L"\\" + menuNames[2], dir_ + L"\\TrelmMail_help.chm"},
        {desktopLink, dir_ + L"\\Trelm Mail.exe"},
    };
    const std::wstring nowhere = user_ + L"\\not there yet.lnk";
    choice_.StartMenuFlag = true;
    choice_.DesktopFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.link));
        CreateDirectoryW(menu.c_str(), nullptr);
        LinkToNothing(c.link, nowhere);
        ASSERT_EQ(GetFileAttributesW(c.link.c_str()), INVALID_FILE_ATTRIBUTES) << "a link the check cannot see";
        ASSERT_TRUE(AnythingAt(c.link));
        const TInstallOutcome out = Install();
        EXPECT_TRUE(out.Completed) << WideToUtf8(out.Warning);
        EXPECT_EQ(WideToUtf8(out.Warning), "");
        EXPECT_FALSE(NameTaken(nowhere)) << "nothing made where the link led";
        EXPECT_EQ(Listed(NamesIn(user_)), "\"notes.txt\" ");
        EXPECT_EQ(ReadWholeFile(notes_).value_or("<gone>"), "the user's notes");
        // A link to nothing has no attributes, and one to a file shows as a link.
        EXPECT_NE(GetFileAttributesW(c.link.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(IsLink(c.link));
        EXPECT_TRUE(SamePath(LinkTarget(c.link), c.target)) << WideToUtf8(LinkTarget(c.link));
        EXPECT_EQ(Listed(NamesIn(menu)), Listed(menuNames)) << "no temporary file";
        for (const std::wstring& name : NamesIn(desktop))
            EXPECT_FALSE(ParseTempNameOf(name, {kCaseFolderName + std::wstring(L".lnk")})) << WideToUtf8(name);
        for (const std::wstring& name : menuNames)
            EXPECT_TRUE(RemoveUnixLink(menu + L"\\" + name));
        EXPECT_TRUE(RemoveUnixLink(desktopLink));
        links_.pop_back();
        RemoveDirectoryW(menu.c_str());
        DeleteFileW(nowhere.c_str());
    }
}

// What a Setup or notifier ended between writing a shortcut's new file and moving it over the shortcut's name left,
// in the Start-menu folder, on the desktop and in the Startup folder, goes with the next installation, whether or not
// it makes the shortcuts; what is not such a file stays.
TEST_F(InstallOverLinks, TheNewFilesOfShortcutsThatEndedRunsLeftAreSwept) {
    const std::wstring menu = Special(CSIDL_PROGRAMS) + L"\\" + kCaseFolderName;
    const std::wstring desktop = Special(CSIDL_DESKTOPDIRECTORY), startup = Special(CSIDL_STARTUP);
    ASSERT_FALSE(menu.empty() || desktop.empty() || startup.empty());
    CreateDirectoryW(menu.c_str(), nullptr);
    // A process id no process has.
    const auto ended = [](const std::wstring& path) { return TempNameOf(path, TTempKind::SetupNew, 4294967292u); };
    struct Case {
        std::wstring file;
        bool swept;
    };
    const Case cases[] = {
        {ended(menu + L"\\" + kCaseFolderName + L".lnk"), true},
        {ended(menu + L"\\UNINSTALL TRELM MAIL.LNK"), true},
        {ended(menu + L"\\Help Trelm Mail.lnk"), true},
        {ended(desktop + L"\\" + kCaseFolderName + L".lnk"), true},
        {ended(startup + L"\\Trelm Mail.lnk"), true},
        // No shortcut is set aside, and only the shortcuts' names are looked at.
        {TempNameOf(desktop + L"\\" + kCaseFolderName + L".lnk", TTempKind::SetupOld, 4294967292u), false},
        {TempNameOf(startup + L"\\Trelm Mail.lnk", TTempKind::UninstallAside, 4294967292u), false},
        {ended(desktop + L"\\Another program.lnk"), false},
        {ended(menu + L"\\notes.txt"), false},
        {ended(startup + L"\\" + kCaseFolderName + L".lnk"), false},
    };
    for (const Case& c : cases)
        WriteText(c.file, "left");
    const TInstallOutcome out = Install();
    EXPECT_TRUE(out.Completed) << WideToUtf8(out.Warning);
    for (const Case& c : cases) {
        EXPECT_EQ(NameTaken(c.file), !c.swept) << WideToUtf8(c.file);
        DeleteFileW(c.file.c_str());
    }
    EXPECT_TRUE(RemoveDirectoryW(menu.c_str())) << Listed(NamesIn(menu));
}

}  // namespace
