// The path rules Setup and the pickers share (base/PathRules.h): the spelled-out form of each kind of path (drive,
// UNC, the \\?\ forms, relative and empty ones, a drive alone), names compared as the file system compares them,
// short 8.3 names spelled out by the system, and what lies inside a folder. Then one table of two spellings on real
// folders, answered by the file system itself, by the rules, by the folder and file lists' comparison and by the open
// dialog's reading of a typed path; and the answers of Setup's own places that the rules changed.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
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

TEST(PathRules, SpellsOutEachKindOfPath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* normal;  // empty: names no place
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Trelm Mail", L"C:\\Program Files\\Trelm Mail"},
        {L"c:\\Program Files\\Trelm Mail\\", L"C:\\Program Files\\Trelm Mail"},
        {L"C:\\Program Files\\Trelm Mail\\\\\\", L"C:\\Program Files\\Trelm Mail"},
        {L"C:/Program Files/Trelm Mail/", L"C:\\Program Files\\Trelm Mail"},
        {L"C:\\A\\\\B\\.\\C\\..\\D", L"C:\\A\\B\\D"},
        {L"C:\\..\\..\\A", L"C:\\A"},
        {L"C:\\Trelm Mail. .\\x", L"C:\\Trelm Mail\\x"},
        // Behind \\?\ the system takes every name as written.
        {L"\\\\?\\C:\\Program Files\\Trelm Mail", L"C:\\Program Files\\Trelm Mail"},
        {L"\\\\?\\c:\\Program Files\\Trelm Mail\\", L"C:\\Program Files\\Trelm Mail"},
        {L"\\\\?\\C:\\Trelm Mail.", L"C:\\Trelm Mail."},
        {L"\\\\?\\UNC\\server\\share\\apps", L"\\\\server\\share\\apps"},
        {L"\\\\?\\unc\\server\\share", L"\\\\server\\share"},
        {L"\\\\server\\share\\apps\\", L"\\\\server\\share\\apps"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        // A drive alone names its root.
        {L"C:", L"C:\\"},
        {L"d:", L"D:\\"},
        {L"C:\\", L"C:\\"},
        {L"\\\\?\\C:\\", L"C:\\"},
        // No place.
        {L"", L""},
        {L"Trelm Mail", L""},
        {L".\\Trelm Mail", L""},
        {L"..\\Trelm Mail", L""},
        {L"\\Program Files", L""},
        {L"C:Trelm Mail", L""},
        {L"1:\\x", L""},
        {L"\\\\server", L""},
        {L"\\\\server\\", L""},
        {L"\\\\\\share", L""},
        {L"\\\\.\\C:\\x", L""},
        {L"\\\\?\\Volume{0b1e6d51-0000-0000-0000-100000000000}\\x", L""},
        {L"\\\\?\\", L""},
        {L"\\\\?\\UNC\\server", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalPath(c.path), c.normal) << WideToUtf8(c.path);
}

TEST(PathRules, TellsOnePlaceWhateverTheSpelling) {
    struct Case {
        const wchar_t *a, *b;
        bool same;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Trelm Mail", L"c:\\PROGRAM FILES\\trelm mail\\", true},
        {L"\\\\?\\C:\\Program Files\\Trelm Mail", L"C:\\Program Files\\Trelm Mail", true},
        {L"\\\\?\\UNC\\srv\\sh\\A", L"\\\\SRV\\sh\\a\\", true},
        {L"C:\\Программы\\Почта Ёлки", L"c:\\ПРОГРАММЫ\\почта ёлки", true},
        {L"C:\\Ґанок\\Їжак\\Ўсё", L"C:\\ґанок\\їжак\\ўсё", true},
        {L"C:\\Ärger\\Œuvre\\Ÿ", L"C:\\ärger\\œuvre\\ÿ", true},
        {L"C:", L"C:\\", true},
        {L"C:\\Program Files\\Trelm Mail", L"C:\\Program Files\\Trelm Mail2", false},
        {L"C:\\HL", L"C:\\Program Files\\Trelm Mail", false},
        {L"C:\\A", L"D:\\A", false},
        // Letters the file systems keep apart.
        {L"C:\\İ", L"C:\\ı", false},
        {L"C:\\ß", L"C:\\SS", false},
        {L"\\\\?\\C:\\Trelm Mail.", L"C:\\Trelm Mail", false},
        // Nothing is the same place as nothing.
        {L"", L"", false},
        {L"Trelm Mail", L"Trelm Mail", false},
        {L"C:Trelm Mail", L"C:Trelm Mail", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SamePlace(c.a, c.b), c.same) << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
    EXPECT_TRUE(IsDrivePath(NormalPath(L"\\\\?\\C:\\x")));
    EXPECT_TRUE(IsDrivePath(NormalPath(L"C:")));
    EXPECT_FALSE(IsDrivePath(NormalPath(L"\\\\?\\UNC\\srv\\sh\\x")));
    EXPECT_FALSE(IsDrivePath(NormalPath(L"x")));
}

TEST(PathRules, TheRootTheNameAndTheFolderOfAPath) {
    struct Case {
        const wchar_t *normal, *root, *name, *parent;
    };
    for (const Case& c : {Case{L"C:\\Program Files\\Trelm Mail", L"C:\\", L"Trelm Mail", L"C:\\Program Files"},
                          Case{L"C:\\Trelm Mail", L"C:\\", L"Trelm Mail", L"C:\\"}, Case{L"C:\\", L"C:\\", L"", L""},
                          Case{L"\\\\srv\\sh\\apps\\x", L"\\\\srv\\sh", L"x", L"\\\\srv\\sh\\apps"},
                          Case{L"\\\\srv\\sh\\apps", L"\\\\srv\\sh", L"apps", L"\\\\srv\\sh"},
                          Case{L"\\\\srv\\sh", L"\\\\srv\\sh", L"", L""}, Case{L"", L"", L"", L""}}) {
        EXPECT_EQ(RootOfPath(c.normal), c.root) << WideToUtf8(c.normal);
        EXPECT_EQ(LastName(c.normal), c.name) << WideToUtf8(c.normal);
        EXPECT_EQ(ParentFolder(c.normal), c.parent) << WideToUtf8(c.normal);
    }
}

TEST(PathRules, APathInsideAFolder) {
    struct Case {
        const wchar_t *path, *folder;
        bool inside;
    };
    const Case cases[] = {
        {L"C:\\Apps\\Trelm Mail\\Trelm Mail.exe", L"C:\\Apps\\Trelm Mail", true},
        {L"C:\\Apps\\Trelm Mail\\sub\\x.txt", L"C:\\Apps\\Trelm Mail", true},
        {L"C:\\Папка\\x", L"c:\\ПАПКА\\", true},
        {L"\\\\?\\C:\\Папка\\x", L"C:/Папка", true},
        {L"C:\\Папка.\\x", L"C:\\Папка\\\\", true},
        {L"C:\\x", L"C:\\", true},
        {L"C:\\x", L"C:", true},
        {L"\\\\srv\\sh\\x", L"\\\\SRV\\sh", true},
        // A name that only begins like the folder's lies beside it.
        {L"C:\\Apps\\Trelm Mail2\\x", L"C:\\Apps\\Trelm Mail", false},
        {L"C:\\Apps\\Trelm Mail", L"C:\\Apps\\Trelm Mail", false},
        {L"C:\\Apps\\Trelm Mail\\..\\x", L"C:\\Apps\\Trelm Mail", false},
        {L"C:\\", L"C:\\", false},
        {L"D:\\Apps\\x", L"C:\\Apps", false},
        {L"\\\\srv\\sh2\\x", L"\\\\srv\\sh", false},
        {L"Apps\\x", L"Apps", false},
        {L"C:\\x", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInside(c.path, c.folder), c.inside) << WideToUtf8(c.path) << " in " << WideToUtf8(c.folder);
}

// The caller's long names apply to the longest part that exists and never move a path to another root.
TEST(PathRules, LongNamesSpellOutTheLongestExistingPart) {
    const std::map<std::wstring, std::wstring> known = {
        {L"C:\\", L"C:\\"},
        {L"C:\\PROGRA~1", L"C:\\Program Files"},
        {L"C:\\PROGRA~1\\TRELMM~1", L"C:\\Program Files\\Trelm Mail"},
        {L"C:\\ELSEWH~1", L"D:\\Elsewhere"},
    };
    const TLongNameFn longName = [&](const std::wstring& p) {
        const auto it = known.find(p);
        return it == known.end() ? std::wstring() : it->second;
    };
    EXPECT_EQ(NormalPath(L"C:\\PROGRA~1\\TRELMM~1\\UNINST~1.EXE", longName),
              L"C:\\Program Files\\Trelm Mail\\UNINST~1.EXE");
    EXPECT_EQ(NormalPath(L"\\\\?\\C:\\PROGRA~1\\Gone\\x", longName), L"C:\\Program Files\\Gone\\x");
    EXPECT_EQ(NormalPath(L"C:\\ELSEWH~1\\x", longName), L"C:\\ELSEWH~1\\x");
    EXPECT_EQ(NormalPath(L"E:\\PROGRA~1", longName), L"E:\\PROGRA~1");
    EXPECT_TRUE(SamePlace(L"c:\\progra~1\\trelmm~1", L"C:\\Program Files\\Trelm Mail", [&](const std::wstring& p) {
        // The system answers whatever case it is asked in.
        std::wstring up = p;
        for (wchar_t& ch : up)
            ch = ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - 32) : ch;
        return longName(up);
    }));
    EXPECT_TRUE(IsInside(L"c:\\progra~1\\x", L"C:\\Program Files",
                         [&](const std::wstring& p) { return longName(p == L"C:\\progra~1" ? L"C:\\PROGRA~1" : p); }));
}

// Short names as the system makes them, on a real folder of long names.
TEST(PathRules, ShortNamesOfTheSystemNameTheSamePlace) {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring top = std::wstring(temp) + L"Trelm long folder name";
    const std::wstring inner = top + L"\\Inner folder of long name";
    CreateDirectoryW(top.c_str(), nullptr);
    CreateDirectoryW(inner.c_str(), nullptr);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(inner.c_str(), shortName, MAX_PATH), 0u);
    const std::wstring shortInner = shortName;
    ASSERT_NE(shortInner, inner) << "the system gives short names";
    EXPECT_TRUE(SamePlace(shortInner, inner, LongPathOf)) << WideToUtf8(shortInner);
    EXPECT_TRUE(SameFolder(shortInner + L"\\", inner));
    EXPECT_EQ(NormalPath(shortInner + L"\\Uninstall_Trelm Mail.exe", LongPathOf),
              NormalPath(inner) + L"\\Uninstall_Trelm Mail.exe")
        << "a file that is not there keeps its name behind the spelled-out folders";
    EXPECT_FALSE(SamePlace(shortInner, inner)) << "without the system the short name is another name";
    EXPECT_FALSE(SameFolder(shortInner, top));
    EXPECT_TRUE(IsInside(shortInner + L"\\x", top, LongPathOf));
    RemoveDirectoryW(inner.c_str());
    RemoveDirectoryW(top.c_str());
}

// The system's comparison pairs every letter with its capital, in every script it knows, and nothing else.
TEST(PathRules, NamesAreComparedAsTheFileSystemComparesThem) {
    struct Case {
        const wchar_t *a, *b;
    };
    for (const Case& c : {Case{L"a", L"A"}, Case{L"z", L"Z"}, Case{L"à", L"À"}, Case{L"þ", L"Þ"}, Case{L"ÿ", L"Ÿ"},
                          Case{L"ā", L"Ā"}, Case{L"ł", L"Ł"}, Case{L"ž", L"Ž"}, Case{L"α", L"Α"}, Case{L"ω", L"Ω"},
                          Case{L"а", L"А"}, Case{L"я", L"Я"}, Case{L"ё", L"Ё"}, Case{L"ї", L"Ї"}, Case{L"ў", L"Ў"},
                          Case{L"ґ", L"Ґ"}, Case{L"ӂ", L"Ӂ"}, Case{L"ӏ", L"Ӏ"}, Case{L"ә", L"Ә"},
                          // Letters an own table of Latin, Greek and Cyrillic left apart: full-width and Armenian.
                          Case{L"ａ", L"Ａ"}, Case{L"ա", L"Ա"}, Case{L"Папка", L"ПАПКА"}})
        EXPECT_TRUE(SameFileName(c.a, c.b)) << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
    for (const Case& c : {Case{L"ı", L"I"}, Case{L"İ", L"i"}, Case{L"ß", L"ẞ"}, Case{L"ß", L"SS"}, Case{L"÷", L"×"},
                          Case{L"Ａ", L"A"}, Case{L"Café", L"Cafe\u0301"}, Case{L"a\u00ADb", L"ab"},
                          Case{L"\u212A", L"k"}, Case{L"a", L"a "}, Case{L"", L"a"}})
        EXPECT_FALSE(SameFileName(c.a, c.b)) << WideToUtf8(c.a) << " / " << WideToUtf8(c.b);
}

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
