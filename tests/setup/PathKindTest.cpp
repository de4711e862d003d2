// What the system says stands at a name, as Setup asks before it sets anything aside: only a plain file (whatever its
// attributes, held open by another program or a second name of another file) is one; a folder, a device and nothing
// are not.
#include <gtest/gtest.h>

#include <windows.h>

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
