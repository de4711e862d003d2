// The path rules (base/PathRules.h): the spelled-out form of each kind of path (drive, UNC, the \\?\ forms, relative
// and empty ones, a drive alone), names compared as the file system compares them, short 8.3 names spelled out by the
// system, and what lies inside a folder. How Setup and the pickers use them: tests/setup/PathRulesUseTest.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "base/PathRules.h"
#include "base/Utf.h"

namespace {

// Each case gives a path and what NormalPath is expected to make of it: the drive letter
// capitalised, forward slashes turned into backslashes, repeated and trailing separators dropped,
// "." and ".." folded (a ".." above the root stays at the root), and trailing dots and blanks cut
// from a name unless the path is behind \\?\. For example, "C:\A\\B\.\C\..\D" becomes "C:\A\B\D".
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
    // The input goes into the failure message, so a failing case names itself.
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

// The inputs are already in normal form. A drive root keeps its backslash, while a UNC root is
// \\server\share without one. A root has an empty name and an empty parent, and the parent of a
// top-level folder is the root, so "C:\Trelm Mail" has the parent "C:\".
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

// IsInside is expected to hold only when the path lies strictly below the folder once both are
// normalised. The folder itself, a neighbour whose name merely starts the same, a ".." that climbs
// back out, another drive or share, relative forms and an empty folder all count as outside.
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
    // Long forms for a few short spellings. Any other path gets an empty answer, which the
    // expectations below treat as a part that does not exist.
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
    // The longest known part is C:\PROGRA~1\TRELMM~1, so that part is spelled out, while the file
    // name, which the lookup does not know, stays UNINST~1.EXE.
    EXPECT_EQ(NormalPath(L"C:\\PROGRA~1\\TRELMM~1\\UNINST~1.EXE", longName),
              L"C:\\Program Files\\Trelm Mail\\UNINST~1.EXE");
    EXPECT_EQ(NormalPath(L"\\\\?\\C:\\PROGRA~1\\Gone\\x", longName), L"C:\\Program Files\\Gone\\x");
    // The lookup answers D:\Elsewhere for a path on C:. Taking it would move the path to another
    // root, so the short spelling stays.
    EXPECT_EQ(NormalPath(L"C:\\ELSEWH~1\\x", longName), L"C:\\ELSEWH~1\\x");
    // Nothing under E: is known, so the path comes back as given.
    EXPECT_EQ(NormalPath(L"E:\\PROGRA~1", longName), L"E:\\PROGRA~1");
    // This lookup upper-cases ASCII letters before asking the map, so the lower-case short
    // spelling still finds the map's upper-case keys.
    EXPECT_TRUE(SamePlace(L"c:\\progra~1\\trelmm~1", L"C:\\Program Files\\Trelm Mail", [&](const std::wstring& p) {
        // The system answers whatever case it is asked in.
        std::wstring up = p;
        for (wchar_t& ch : up)
            ch = ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - 32) : ch;
        return longName(up);
    }));
    // This lookup rewrites only the exact string "C:\progra~1". The match shows the drive letter
    // is already capitalised when the lookup is asked, while the rest of the name keeps its case.
    EXPECT_TRUE(IsInside(L"c:\\progra~1\\x", L"C:\\Program Files",
                         [&](const std::wstring& p) { return longName(p == L"C:\\progra~1" ? L"C:\\PROGRA~1" : p); }));
}

// Short names as the system makes them, on a real folder of long names.
TEST(PathRules, ShortNamesOfTheSystemNameTheSamePlace) {
    // GetTempPathW's answer ends in a backslash, so the folder names below are appended to it
    // directly.
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring top = std::wstring(temp) + L"Trelm long folder name";
    const std::wstring inner = top + L"\\Inner folder of long name";
    // The results of CreateDirectoryW are not checked, so folders that already exist are simply
    // used. If the inner folder is missing, GetShortPathNameW below fails the test.
    CreateDirectoryW(top.c_str(), nullptr);
    CreateDirectoryW(inner.c_str(), nullptr);
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(inner.c_str(), shortName, MAX_PATH), 0u);
    const std::wstring shortInner = shortName;
    // On a volume that makes no 8.3 names, the short path equals the long one and the test stops
    // here.
    ASSERT_NE(shortInner, inner) << "the system gives short names";
    EXPECT_TRUE(SamePlace(shortInner, inner, LongPathOf)) << WideToUtf8(shortInner);
    EXPECT_TRUE(SamePlace(shortInner + L"\\", inner, LongPathOf));
    EXPECT_EQ(NormalPath(shortInner + L"\\Uninstall_Trelm Mail.exe", LongPathOf),
              NormalPath(inner) + L"\\Uninstall_Trelm Mail.exe")
        << "a file that is not there keeps its name behind the spelled-out folders";
    // Without LongPathOf, the short spelling is compared as written.
    EXPECT_FALSE(SamePlace(shortInner, inner)) << "without the system the short name is another name";
    // Even with every name spelled out, the inner folder and its parent are two places.
    EXPECT_FALSE(SamePlace(shortInner, top, LongPathOf));
    EXPECT_TRUE(IsInside(shortInner + L"\\x", top, LongPathOf));
    // The inner folder is removed first, because RemoveDirectoryW removes only empty folders.
    RemoveDirectoryW(inner.c_str());
    RemoveDirectoryW(top.c_str());
}

// The system's comparison pairs every letter with its capital, in every script it knows, and nothing else.
TEST(PathRules, NamesAreComparedAsTheFileSystemComparesThem) {
    struct Case {
        const wchar_t *a, *b;
    };
    // Each pair is expected to match: letters and their capitals in Latin, Greek, Cyrillic,
    // full-width and Armenian, and a whole Cyrillic word.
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

}  // namespace
