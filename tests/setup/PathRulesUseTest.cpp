// Setup's and the pickers' use of the path rules (base/PathRules.h, whose own cases are tests/base/PathRulesTest.cpp):
// one table of two spellings on real folders, answered by the file system itself, by the rules, by Setup's comparison
// of folders, by the folder and file lists' comparison and by the open dialog's reading of a typed path; and the
// answers of Setup's own places that the rules changed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/PathRules.h"
#include "base/Utf.h"
#include "classlib/SysUtils.h"
#include "setup/Leftovers.h"
#include "setup/SetupSystem.h"
#include "setup/Uninstall.h"
#include "setup/WizardLogic.h"
#include "skin/dialogs/OpenDialogRules.h"
#include "skin/pickers/PathRoutines.h"

namespace {

// The file's or folder's identity on its volume; false when it cannot be opened.
bool Identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = GetFileInformationByHandle(h, &info) != FALSE;
    CloseHandle(h);
    return ok;
}

// The file system's own answer: both open, as one folder.
bool OneFolder(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return Identity(a, x) && Identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// Two spellings of a folder on a real disk. (Behind \\?\ a trailing dot is part of the name on Windows, not under
// Wine, which drops it: that case stands in the table above.) For each: the file system's answer; the rules' answer,
// which must be the same; the pickers' comparison of folders (SameAsFileName, as the folder and file lists compare a
// new folder with theirs), which may leave to the system a spelling it does not read (a dot, a slash, a short name: the
// lists then go to the folder and take its name from the system) but must never take two folders for one, and must
// answer exactly for names that differ only in their letters; the open dialog's reading of the spelling typed while the
// base folder is shown, which must lead to the folder the rules name.
TEST(PathRules, OneTableOfSpellingsAgreesWithTheFileSystemAndThePickers) {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring base = std::wstring(temp) + L"Trelm path rules";
    const std::wstring folder = base + L"\\Папка с длинным именем";
    const std::vector<std::wstring> made = {base,
                                            folder,
                                            folder + L"2",
                                            base + L"\\Straße",
                                            base + L"\\STRASSE",
                                            base + L"\\Café",
                                            base + L"\\Cafe\u0301",
                                            base + L"\\Trelm\u00ADMail",
                                            base + L"\\TrelmMail",
                                            base + L"\\\u212A",
                                            base + L"\\k",
                                            base + L"\\ａｂｃ"};
    for (const std::wstring& dir : made)
        CreateDirectoryW(dir.c_str(), nullptr);
    for (const std::wstring& dir : made)
        ASSERT_NE(GetFileAttributesW(dir.c_str()), INVALID_FILE_ATTRIBUTES) << WideToUtf8(dir);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(folder.c_str(), shortName, MAX_PATH), 0u);
    const std::wstring shortFolder = shortName;
    ASSERT_NE(LastName(shortFolder), LastName(folder)) << "the system gives a short name";
    std::wstring slashed = folder;
    for (wchar_t& c : slashed)
        c = c == L'\\' ? L'/' : c;

    struct Case {
        const char* what;
        std::wstring a, b;
        bool same;
        bool alike;  // spelled alike but for the letters' case: a comparison of names answers it
    };
    const Case cases[] = {
        {"Cyrillic in capitals", base + L"\\ПАПКА С ДЛИННЫМ ИМЕНЕМ", folder, true, true},
        {"a trailing dot", folder + L".", folder, true, false},
        {"a trailing blank", folder + L" ", folder, true, false},
        {"trailing dots and blanks", folder + L". .", folder, true, false},
        {"slashes", slashed, folder, true, false},
        {"a doubled separator", base + L"\\\\Папка с длинным именем", folder, true, false},
        {"a trailing separator", folder + L"\\", folder, true, false},
        {"a \\\\?\\ prefix", L"\\\\?\\" + folder, folder, true, false},
        {"a short name", shortFolder, folder, true, false},
        {"a short name in small letters", base + L"\\" + AnsiLowerCase(LastName(shortFolder)), folder, true, false},
        {"a name that begins like it", folder + L"2", folder, false, true},
        {"the folder above", base, folder, false, false},
        {"ß is not SS", base + L"\\Straße", base + L"\\STRASSE", false, true},
        {"a composed é is not e and its accent", base + L"\\Café", base + L"\\Cafe\u0301", false, true},
        {"a soft hyphen is a character", base + L"\\Trelm\u00ADMail", base + L"\\TrelmMail", false, true},
        {"the Kelvin sign is not k", base + L"\\\u212A", base + L"\\k", false, true},
        {"full-width letters in capitals", base + L"\\ＡＢＣ", base + L"\\ａｂｃ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OneFolder(c.a, c.b), c.same) << "the file system: " << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
        EXPECT_EQ(SamePlace(c.a, c.b, LongPathOf), c.same);
        EXPECT_EQ(SameFolder(c.a, c.b), c.same);
        if (!c.same) {
            EXPECT_FALSE(SameAsFileName(c.a, c.b, false)) << "the pickers took two folders for one";
        }
        if (c.alike) {
            EXPECT_EQ(SameAsFileName(c.a, c.b, false), c.same) << "the pickers' comparison of names";
        }
        EXPECT_EQ(SamePlace(ExpandFileName(ResolveTypedPath(base, c.a)), c.b, LongPathOf), c.same)
            << "the open dialog's reading of the typed path";
        const std::wstring inner = c.a + L"\\x.txt";
        EXPECT_EQ(IsInside(inner, c.b, LongPathOf), c.same) << "a file in the one lies inside the other";
    }

    for (auto it = made.rbegin(); it != made.rend(); ++it)
        RemoveDirectoryW(it->c_str());
}

// Setup's places that compared paths their own way and now answer as the rules do.
TEST(PathRules, SetupsOwnPlacesAnswerAsTheRules) {
    // The proposal: the earlier installation's folder in other capitals gives way to the folder it was made in; a
    // folder whose name only ends like the program's stays.
    TProposalInputs in;
    in.WinVer = 2012;
    in.FolderExists = [](const std::wstring&) { return true; };
    in.UninstallString = L"C:\\Apps\\TRELM MAIL\\Uninstall_Trelm Mail.exe";
    EXPECT_EQ(ProposeTargetFolder(in), L"C:\\Apps\\");
    in.UninstallString = L"C:\\Apps\\trelm mail.\\Uninstall_Trelm Mail.exe";
    EXPECT_EQ(ProposeTargetFolder(in), L"C:\\Apps\\");
    in.UninstallString = L"C:\\MyTrelm Mail\\Uninstall_Trelm Mail.exe";
    EXPECT_EQ(ProposeTargetFolder(in), L"C:\\MyTrelm Mail");
    in.UninstallString.clear();
    in.ProgramFilesDir = L"C:\\Program Files\\Trelm Mail";
    EXPECT_EQ(ProposeTargetFolder(in), L"C:\\Program Files\\");
    // The drive on the folder page is the one the system reads.
    EXPECT_EQ(DriveOf(L"\\\\?\\C:\\Program Files"), L"C:");
    EXPECT_EQ(DriveOf(L"\\\\?\\UNC\\srv\\sh\\apps"), L"\\\\srv\\sh");
    EXPECT_EQ(DriveOf(L"//srv/sh/apps"), L"\\\\srv\\sh");
    // The uninstaller's file as the system reads its path.
    EXPECT_TRUE(IsUninstallerFile(L"C:\\P\\Uninstall_Trelm Mail.exe."));
    EXPECT_TRUE(IsUninstallerFile(L"C:/P/uninstall_trelm mail.exe"));
    EXPECT_FALSE(IsUninstallerFile(L"C:\\P\\Uninstall_Trelm Mail.exe\\x"));
    EXPECT_FALSE(IsUninstallerFile(L"P\\Uninstall_Trelm Mail.exe"));
    EXPECT_FALSE(IsUninstallerFile(L"C:\\"));
    // A leftover's name in another case is still Setup's; a letter only a language takes for an ASCII one is not.
    EXPECT_TRUE(ParseTempName(L"BUDILNIK.WAV.SETUP7.OLD").has_value());
    EXPECT_FALSE(ParseTempName(L"budılnık.wav.setup7.old").has_value());
    EXPECT_FALSE(ParseTempName(L"budilnik.wav.setup7.ｏｌｄ").has_value());
}

}  // namespace
