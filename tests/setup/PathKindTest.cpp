// What the system says stands at a name, as Setup asks before it sets anything aside: only a plain file (whatever its
// attributes, held open by another program or a second name of another file) is one; a folder, a device and nothing
// are not. A link of the file system, as Wine shows one (a plain file that leads elsewhere), is a link, and the sweep
// of leftovers leaves one alone, as it leaves a second name of a user's file.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UnixLink.h"
#include "base/Utf.h"
#include "setup/SetupSystem.h"

namespace {

void WriteFileBytes(const std::wstring& path, const char* bytes) {
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << WideToUtf8(path);
    DWORD n = 0;
    WriteFile(f, bytes, static_cast<DWORD>(strlen(bytes)), &n, nullptr);
    CloseHandle(f);
}

TEST(PathKind, OnlyAPlainFileIsAFile) {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring dir = std::wstring(temp) + L"Trelm path kinds";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring plain = dir + L"\\libssl-3-x64.dll", empty = dir + L"\\yazik.txt",
                       readOnly = dir + L"\\Trelm Mail.exe", held = dir + L"\\budilnik.wav",
                       second = dir + L"\\TrelmMail_help.chm", folder = dir + L"\\Uninstall_Trelm Mail.exe";
    WriteFileBytes(plain, "a file");
    WriteFileBytes(empty, "");
    WriteFileBytes(readOnly, "read only");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    WriteFileBytes(held, "held");
    DeleteFileW(second.c_str());
    ASSERT_TRUE(CreateHardLinkW(second.c_str(), plain.c_str(), nullptr));
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteFileBytes(folder + L"\\inner.txt", "the user's");
    const HANDLE lock = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    struct Case {
        std::wstring path;
        TPathKind kind;
    };
    const Case cases[] = {
        {plain, TPathKind::File},
        {empty, TPathKind::File},
        {readOnly, TPathKind::File},
        {held, TPathKind::File},
        {second, TPathKind::File},
        {folder, TPathKind::Folder},
        {dir, TPathKind::Folder},
        // A name the system takes for its null device in every folder.
        {dir + L"\\NUL", TPathKind::Device},
        {dir + L"\\prishol_mail.wav", TPathKind::None},
        {dir + L"\\gone\\prishol_mail.wav", TPathKind::None},
        {dir + L"\\*.dll", TPathKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathKindOf(c.path), c.kind) << WideToUtf8(c.path);
    EXPECT_FALSE(IsLink(folder));

    CloseHandle(lock);
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const std::wstring& f : {plain, empty, readOnly, held, second, folder + L"\\inner.txt"})
        DeleteFileW(f.c_str());
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

namespace {

// A Unix link at at, after whatever link an earlier run that failed left there.
bool MakeUnixLink(const std::wstring& at, const std::wstring& target) {
    return trelm_test::RemoveUnixLink(at) && trelm_test::MakeUnixLink(at, target);
}

std::string ContentOf(const std::wstring& path) {
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<none>";
    char buf[256] = {};
    DWORD n = 0;
    ReadFile(f, buf, sizeof buf, &n, nullptr);
    CloseHandle(f);
    return std::string(buf, n);
}

std::wstring TempDir(const wchar_t* name) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring dir = std::wstring(temp) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// Removes what a case made: links first (their own names, never what they lead to), then files and folders.
void RemoveAll(const std::vector<std::wstring>& links,
               const std::vector<std::wstring>& files,
               const std::vector<std::wstring>& folders) {
    for (const std::wstring& l : links)
        EXPECT_TRUE(trelm_test::RemoveUnixLink(l)) << WideToUtf8(l);
    for (const std::wstring& f : files)
        DeleteFileW(f.c_str());
    for (const std::wstring& d : folders)
        RemoveDirectoryW(d.c_str());
}

// Links made the way this Wine allows (Unix symbolic links, shown as plain files) are links; the file reached through
// a linked folder, a second name of a file (hard link), a plain file and a folder are not.
TEST(PathKind, ALinkIsALinkWhereverItLeadsAndOnlyItsOwnNameCounts) {
    const std::wstring dir = TempDir(L"Trelm link kinds");
    const std::wstring user = TempDir(L"Trelm user files");
    const std::wstring notes = user + L"\\notes.txt", real = user + L"\\real folder";
    WriteFileBytes(notes, "the user's notes");
    CreateDirectoryW(real.c_str(), nullptr);
    WriteFileBytes(real + L"\\inner.txt", "inner");
    const std::wstring beside = dir + L"\\beside.txt";
    WriteFileBytes(beside, "beside");
    const std::wstring toFile = dir + L"\\budilnik.wav", toBeside = dir + L"\\yazik.txt",
                       toFolder = dir + L"\\linked folder", hard = dir + L"\\Trelm Mail.exe";
    ASSERT_TRUE(MakeUnixLink(toFile, notes));
    ASSERT_TRUE(MakeUnixLink(toBeside, beside));
    ASSERT_TRUE(MakeUnixLink(toFolder, real));
    DeleteFileW(hard.c_str());
    ASSERT_TRUE(CreateHardLinkW(hard.c_str(), notes.c_str(), nullptr));
    // What Wine shows, which the old check of the attributes alone took for a plain file.
    ASSERT_EQ(GetFileAttributesW(toFile.c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});

    struct Case {
        std::wstring path;
        bool link;
        TPathKind kind;
    };
    const Case cases[] = {
        {toFile, true, TPathKind::Link},
        {dir + L"\\BUDILNIK.WAV", true, TPathKind::Link},
        {L"\\\\?\\" + toFile, true, TPathKind::Link},
        {toBeside, true, TPathKind::Link},
        {toFolder, true, TPathKind::Link},
        {toFolder + L"\\", true, TPathKind::Link},
        {toFolder + L"\\inner.txt", false, TPathKind::File},
        {hard, false, TPathKind::File},
        {notes, false, TPathKind::File},
        {beside, false, TPathKind::File},
        {dir, false, TPathKind::Folder},
        {L"C:\\", false, TPathKind::Folder},
        {dir + L"\\gone.txt", false, TPathKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLink(c.path), c.link) << WideToUtf8(c.path);
        EXPECT_EQ(PathKindOf(c.path), c.kind) << WideToUtf8(c.path);
    }
    // A user folder that Wine links elsewhere (the desktop leads into HOME): a file in it is a plain file.
    wchar_t desktop[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)) && *desktop) {
        const std::wstring onDesktop = std::wstring(desktop) + L"\\Trelm link case.txt";
        WriteFileBytes(onDesktop, "on the desktop");
        EXPECT_FALSE(IsLink(onDesktop)) << WideToUtf8(onDesktop);
        EXPECT_EQ(PathKindOf(onDesktop), TPathKind::File);
        DeleteFileW(onDesktop.c_str());
    }
    EXPECT_EQ(ContentOf(notes), "the user's notes");
    RemoveAll({toFile, toBeside, toFolder}, {hard, beside, notes, real + L"\\inner.txt"}, {real, dir, user});
}

// A link at a leftover's name is not Setup's: the sweep neither puts it back (which moved the file it leads to into
// the program folder) nor deletes it (which deleted that file), and names it; a real leftover beside it goes.
TEST(PathKind, TheSweepLeavesALinkAtALeftoversNameAndNamesIt) {
    const std::wstring dir = TempDir(L"Trelm sweep links");
    const std::wstring user = TempDir(L"Trelm sweep user");
    const std::wstring kept = user + L"\\kept.wav", other = user + L"\\other.txt";
    WriteFileBytes(kept, "the user's sound");
    WriteFileBytes(other, "the user's text");
    // Process ids no process has.
    const std::wstring putBack = dir + L"\\budilnik.wav.setup4294967292.old";
    const std::wstring deleted = dir + L"\\yazik.txt.uninstall4294967288";
    const std::wstring plain = dir + L"\\prishol_mail.wav.setup4294967292.new";
    WriteFileBytes(dir + L"\\yazik.txt", "taken");
    WriteFileBytes(plain, "partial");
    ASSERT_TRUE(MakeUnixLink(putBack, kept));
    ASSERT_TRUE(MakeUnixLink(deleted, other));

    std::vector<std::wstring> told = SweepLeftovers(dir);
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::wstring>{putBack, deleted}));
    EXPECT_EQ(ContentOf(kept), "the user's sound");
    EXPECT_EQ(ContentOf(other), "the user's text");
    EXPECT_TRUE(trelm_test::NameTaken(putBack) && trelm_test::NameTaken(deleted)) << "the links stay";
    EXPECT_FALSE(trelm_test::NameTaken(dir + L"\\budilnik.wav")) << "nothing was put back";
    EXPECT_FALSE(trelm_test::NameTaken(plain)) << "the real leftover went";
    RemoveAll({putBack, deleted}, {dir + L"\\yazik.txt", kept, other}, {dir, user});
}

// A second name of a user's file (a hard link) at a leftover's name is not a file Setup wrote alone: its attributes
// are the user's file's, so clearing a read-only flag to delete the name would clear it on the user's file. The sweep
// leaves such a name as it leaves a link, and names it, whatever it would do with a leftover of its kind; a read-only
// leftover of its own, with no other name, still goes.
TEST(PathKind, TheSweepLeavesASecondNameOfAUsersFileAtALeftoversNameAndNamesIt) {
    const std::wstring dir = TempDir(L"Trelm sweep hard links");
    const std::wstring user = TempDir(L"Trelm sweep hard user");
    WriteFileBytes(dir + L"\\yazik.txt", "taken");
    struct Case {
        std::wstring leftover;  // process ids no process has
        std::wstring userFile;
        std::wstring ownName;  // the name a leftover of its kind is put back at, when that is free
    };
    const Case cases[] = {
        {dir + L"\\TrelmMail_help.chm.setup4294967292.new", user + L"\\help.chm", dir + L"\\TrelmMail_help.chm"},
        {dir + L"\\budilnik.wav.setup4294967292.old", user + L"\\alarm.wav", dir + L"\\budilnik.wav"},
        {dir + L"\\yazik.txt.uninstall4294967288", user + L"\\language.txt", L""},
    };
    std::vector<std::wstring> made;
    for (const Case& c : cases) {
        SetFileAttributesW(c.userFile.c_str(), FILE_ATTRIBUTE_NORMAL);  // what a failed run before left
        WriteFileBytes(c.userFile, "the user's");
        ASSERT_TRUE(SetFileAttributesW(c.userFile.c_str(), FILE_ATTRIBUTE_READONLY));
        DeleteFileW(c.leftover.c_str());
        ASSERT_TRUE(CreateHardLinkW(c.leftover.c_str(), c.userFile.c_str(), nullptr)) << "error " << GetLastError();
        made.push_back(c.leftover);
    }
    const std::wstring own = dir + L"\\prishol_mail.wav.setup4294967292.new";
    WriteFileBytes(own, "partial");
    ASSERT_TRUE(SetFileAttributesW(own.c_str(), FILE_ATTRIBUTE_READONLY));

    std::vector<std::wstring> told = SweepLeftovers(dir);
    std::sort(told.begin(), told.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(told, made);
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.leftover));
        EXPECT_EQ(ContentOf(c.userFile), "the user's");
        EXPECT_EQ(GetFileAttributesW(c.userFile.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY})
            << "the user's file is still read-only";
        EXPECT_TRUE(trelm_test::NameTaken(c.leftover)) << "the second name stays";
        if (!c.ownName.empty()) {
            EXPECT_FALSE(trelm_test::NameTaken(c.ownName)) << "nothing was put back";
        }
    }
    EXPECT_FALSE(trelm_test::NameTaken(own)) << "the sweep's own read-only leftover went";

    for (const Case& c : cases) {
        SetFileAttributesW(c.userFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(c.leftover.c_str());
        DeleteFileW(c.userFile.c_str());
        DeleteFileW(c.ownName.c_str());
    }
    SetFileAttributesW(own.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveAll({}, {own, dir + L"\\yazik.txt"}, {dir, user});
}

}  // namespace
