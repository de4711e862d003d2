// The wizard's rules without windows, as tables: the version code, PosR2L and Kosaya, the target-folder proposal
// over injected registry values, free space and folders, the free-space line and the step texts.
#include <gtest/gtest.h>

#include <set>

#include "base/Utf.h"
#include "setup/WizardLogic.h"

namespace {

// WinVerCode turns a major.minor pair into a code. The cases expect a distinct code for each
// listed pair, but 9999 for 5.2, 11.0 and 3.51. Streaming the pair names the case that fails.
TEST(WizardLogic, WinVerCodes) {
    struct Case {
        unsigned major, minor;
        int code;
    };
    for (const Case& c : {Case{4, 0, 1995}, Case{4, 10, 1998}, Case{4, 90, 1999}, Case{5, 0, 2000}, Case{5, 1, 2001},
                          Case{5, 2, 9999}, Case{6, 0, 2005}, Case{6, 1, 2012}, Case{6, 2, 2013}, Case{6, 3, 2014},
                          Case{10, 0, 2015}, Case{10, 1, 2016}, Case{11, 0, 9999}, Case{3, 51, 9999}})
        EXPECT_EQ(WinVerCode(c.major, c.minor), c.code) << c.major << "." << c.minor;
}

// PosR2L gives the 1-based start of the last occurrence of sub in s, or 0. Example: "an" in
// "banana" last starts at index 3, giving 4. "Trelm Mail" follows the 17 characters of "C:\Program
// Files\", giving 18. An empty sub, or one longer than s, gives 0.
TEST(WizardLogic, PosR2LFindsTheLastOccurrenceOrNothing) {
    struct Case {
        const wchar_t *sub, *s;
        int pos;
    };
    for (const Case& c : {Case{L"Trelm Mail", L"C:\\Program Files\\Trelm Mail", 18},
                          Case{L"a", L"banana", 6}, Case{L"an", L"banana", 4},
                          Case{L"Trelm Mail", L"C:\\Program Files", 0},  // not found: the formula would give 8
                          Case{L"Trelm Mail", L"D:\\Trelm Mail\\Old", 4},  // found, not trailing
                          Case{L"trelm mail", L"C:\\Trelm Mail", 0},      // case-sensitive
                          Case{L"", L"abc", 0}, Case{L"abcd", L"abc", 0}})
        EXPECT_EQ(PosR2L(c.sub, c.s), c.pos) << c.sub << " in " << c.s;
    // InvertS reverses by wide character, so Cyrillic text comes back whole and reversed.
    EXPECT_EQ(InvertS(L"Мир"), L"риМ");
}

// Kosaya adds a backslash only when the text does not already end in one, and it leaves an empty
// string empty. FolderPartOf cuts at the last backslash and gives empty when there is none.
TEST(WizardLogic, KosayaAppendsOneBackslash) {
    EXPECT_EQ(Kosaya(L""), L"");
    EXPECT_EQ(Kosaya(L"C:"), L"C:\\");
    EXPECT_EQ(Kosaya(L"C:\\"), L"C:\\");
    EXPECT_EQ(Kosaya(L"C:\\Program Files"), L"C:\\Program Files\\");
    EXPECT_EQ(FolderPartOf(L"C:\\A\\b.exe"), L"C:\\A");
    EXPECT_EQ(FolderPartOf(L"b.exe"), L"");
}

// Each case feeds ProposeTargetFolder an uninstall string, D:'s free bytes (-1 when there is no
// D:), a version code, a Program Files folder and the set of folders that exist. The want column
// is the proposal. A found earlier folder yields its parent with a trailing backslash.
TEST(WizardLogic, TargetFolderProposal) {
    struct Case {
        const char* what;
        const wchar_t* uninstall;
        std::int64_t freeD;
        int winVer;
        const wchar_t* programFiles;
        std::set<std::wstring> folders;
        const wchar_t* want;
    };
    // A MB here is 2^20 bytes. So 10 * mb + 5 lies just above 10 MB and is still refused, while 11
    // * mb is taken.
    const std::int64_t mb = 1048576;
    const std::set<std::wstring> cOnly{L"C:\\", L"C:\\Program Files"};
    // Where the earlier folder is missing, the proposal climbs to the nearest existing ancestor:
    // C:\Tools\Trelm Mail gives C:\Tools. If no ancestor off C: exists, the usual proposal stands.
    // With code 2001 D: is passed over unless Program Files is empty. With no Program Files and no
    // D:, the proposal is C:\.
    const Case cases[] = {
        {"no earlier installation, no D:", L"", -1, 2012, L"C:\\Program Files", cOnly, L"C:\\Program Files"},
        {"an earlier installation in Program Files",
         L"C:\\Program Files\\Trelm Mail\\Uninstall_Trelm Mail.exe", -1, 2012, L"C:\\Program Files",
         {L"C:\\", L"C:\\Program Files", L"C:\\Program Files\\Trelm Mail"}, L"C:\\Program Files\\"},
        {"an earlier folder that has gone steps up", L"C:\\Tools\\Trelm Mail\\Uninstall_Trelm Mail.exe", -1, 2012,
         L"C:\\Program Files", {L"C:\\", L"C:\\Tools"}, L"C:\\Tools"},
        {"an earlier folder gone with its parent", L"E:\\Gone\\Trelm Mail\\Uninstall_Trelm Mail.exe", -1, 2012,
         L"C:\\Program Files", cOnly, L"C:\\Program Files"},
        {"D: with 11 MB after XP", L"", 11 * mb, 2012, L"C:\\Program Files", cOnly, L"D:\\"},
        {"D: with 10 MB is too small", L"", 10 * mb + 5, 2012, L"C:\\Program Files", cOnly, L"C:\\Program Files"},
        {"XP keeps Program Files", L"", 11 * mb, 2001, L"C:\\Program Files", cOnly, L"C:\\Program Files"},
        {"5.2 counts as later", L"", 11 * mb, 9999, L"C:\\Program Files", cOnly, L"D:\\"},
        {"XP without Program Files takes D:", L"", 11 * mb, 2001, L"", cOnly, L"D:\\"},
        {"nothing at all", L"", -1, 2012, L"", cOnly, L"C:\\"},
        {"the name inside the path stays", L"D:\\Trelm Mail\\Old\\Uninstall_Trelm Mail.exe", -1, 2012,
         L"C:\\Program Files", {L"C:\\", L"D:\\", L"D:\\Trelm Mail", L"D:\\Trelm Mail\\Old"},
         L"D:\\Trelm Mail\\Old"},
    };
    for (const Case& c : cases) {
        TProposalInputs in;
        in.UninstallString = c.uninstall;
        in.FreeDBytes = c.freeD;
        in.WinVer = c.winVer;
        in.ProgramFilesDir = c.programFiles;
        const std::set<std::wstring> folders = c.folders;
        // The lambda keeps its own copy of the set. It drops one trailing backslash unless the key
        // is 3 characters or shorter. So "C:\Tools\" matches "C:\Tools", while the root "C:\"
        // keeps its backslash.
        in.FolderExists = [folders](const std::wstring& p) {
            std::wstring key = p;
            if (key.size() > 3 && key.back() == L'\\')
                key.pop_back();
            return folders.count(key) > 0;
        };
        EXPECT_EQ(ProposeTargetFolder(in), c.want) << c.what;
    }
}

// The recorded folder as the system reads it: a \\?\ entry proposes the folder it names, a short name its long
// one; an entry that names no folder on a drive letter (relative, drive-relative, UNC, a device) is passed over and
// the usual proposal stands, also against the current folder, where a relative name would lead.
TEST(WizardLogic, TargetFolderProposalReadsTheRecordedFolderAsTheSystemDoes) {
    struct Case {
        const char* what;
        const wchar_t* uninstall;
        const wchar_t* programFiles;
        const wchar_t* want;
    };
    const Case cases[] = {
        {"a long path", L"\\\\?\\C:\\Program Files\\Trelm Mail\\Uninstall_Trelm Mail.exe", L"C:\\Program Files",
         L"C:\\Program Files\\"},
        {"a long path elsewhere", L"\\\\?\\C:\\Tools\\Trelm Mail\\Uninstall_Trelm Mail.exe", L"C:\\Program Files",
         L"C:\\Tools\\"},
        {"short names", L"C:\\PROGRA~1\\TRELMM~1\\UNINST~1.EXE", L"C:\\Program Files", L"C:\\Program Files\\"},
        {"separators doubled and trailing", L"C:\\Tools\\\\Trelm Mail\\\\Uninstall_Trelm Mail.exe", L"C:\\Program Files",
         L"C:\\Tools\\"},
        {"a UNC long path", L"\\\\?\\UNC\\srv\\apps\\Trelm Mail\\Uninstall_Trelm Mail.exe", L"C:\\Program Files",
         L"C:\\Program Files"},
        {"a UNC path", L"\\\\srv\\apps\\Trelm Mail\\Uninstall_Trelm Mail.exe", L"C:\\Program Files", L"C:\\Program Files"},
        {"a relative path", L"Trelm Mail\\Uninstall_Trelm Mail.exe", L"C:\\Program Files", L"C:\\Program Files"},
        {"a drive-relative path", L"C:Tools\\Uninstall_Trelm Mail.exe", L"C:\\Program Files", L"C:\\Program Files"},
        {"a device path", L"\\\\.\\C:\\Tools\\Uninstall_Trelm Mail.exe", L"C:\\Program Files", L"C:\\Program Files"},
        {"a bare name", L"Uninstall_Trelm Mail.exe", L"C:\\Program Files", L"C:\\Program Files"},
        {"a long Program Files path", L"", L"\\\\?\\C:\\Program Files\\", L"C:\\Program Files"},
        {"a Program Files on a share", L"", L"\\\\srv\\Program Files", L"C:\\"},
    };
    // What exists, the current folder's "Trelm Mail" and "Tools" among it, as the system would find them.
    const std::set<std::wstring> folders{L"C:\\",     L"C:\\Program Files", L"C:\\Program Files\\Trelm Mail",
                                         L"C:\\Tools", L"C:\\Tools\\Trelm Mail", L"Trelm Mail", L"Tools"};
    for (const Case& c : cases) {
        TProposalInputs in;
        in.UninstallString = c.uninstall;
        in.FreeDBytes = -1;
        in.WinVer = 2012;
        in.ProgramFilesDir = c.programFiles;
        // This lambda captures by reference, which holds because folders outlives the loop. The
        // relative entries "Trelm Mail" and "Tools" are present, so any case that resolved a
        // relative name against the current folder would find a folder and leave the expected
        // Program Files proposal.
        in.FolderExists = [&](const std::wstring& p) {
            std::wstring key = p;
            if (key.size() > 3 && key.back() == L'\\')
                key.pop_back();
            return folders.count(key) > 0;
        };
        in.LongName = [](const std::wstring& p) {
            if (p == L"C:\\PROGRA~1\\TRELMM~1")
                return std::wstring(L"C:\\Program Files\\Trelm Mail");
            return p.rfind(L"C:\\PROGRA~1", 0) == 0 ? std::wstring() : p;
        };
        EXPECT_EQ(ProposeTargetFolder(in), c.want) << c.what;
    }
}

// FormatMegabytes groups digits in threes with the given separator. Example: 1234567 gives 1, 234,
// 567 joined by it. Zero yields no digit at all, only " Mb".
TEST(WizardLogic, FreeSpaceLine) {
    EXPECT_EQ(FormatMegabytes(0, L','), L" Mb") << "zero gives no digits";
    EXPECT_EQ(FormatMegabytes(7, L','), L"7 Mb");
    EXPECT_EQ(FormatMegabytes(999, L','), L"999 Mb");
    EXPECT_EQ(FormatMegabytes(1000, L','), L"1,000 Mb");
    EXPECT_EQ(FormatMegabytes(1234567, L'\u00A0'), L"1\u00A0234\u00A0567 Mb");
    // FreeSpaceLine copies the free-space text verbatim between fixed phrases, with two spaces on
    // each side of the drive. So the " Mb" of zero leaves three spaces after D:.
    EXPECT_EQ(FreeSpaceLine(13, L"C:", L"1,000 Mb"), L"Программе необходимо 13 Mb. На диске  C:  1,000 Mb свободно.");
    EXPECT_EQ(FreeSpaceLine(1024, L"D:", L" Mb"), L"Программе необходимо 1024 Mb. На диске  D:   Mb свободно.");
}

// DriveOf upper-cases a letter drive and gives \\server\share for a UNC path. A path missing its
// server or share, or with an empty component, gives an empty string, as does a relative one.
TEST(WizardLogic, DriveOfAPath) {
    EXPECT_EQ(DriveOf(L"C:\\Program Files"), L"C:");
    EXPECT_EQ(DriveOf(L"z:\\"), L"Z:") << "as the system names drives";
    EXPECT_EQ(DriveOf(L"\\\\server\\share\\apps"), L"\\\\server\\share");
    EXPECT_EQ(DriveOf(L"\\\\server\\share"), L"\\\\server\\share");
    for (const wchar_t* none : {L"", L"relative", L"\\\\", L"\\\\server", L"\\\\\\share", L"\\\\server\\\\x"})
        EXPECT_EQ(DriveOf(none), L"") << WideToUtf8(none);
    // The note embeds the folder exactly as given, its trailing backslash included.
    EXPECT_EQ(UnwritableProposalNote(L"C:\\Program Files\\"),
              L"В C:\\Program Files\\ нет прав на запись: предложена ваша папка программ.");
}

// Titles are checked for steps 0 to 5, double spaces included. Next reads "Далее >" on steps 0 to
// 3, then "Установить" on step 4 and "Готово" on step 5.
TEST(WizardLogic, StepTitlesAndNextCaptions) {
    const wchar_t* titles[] = {L"Описание Trelm Mail", L"Лицензионное соглашение на  Trelm Mail",
                               L"Выбор каталога для  Trelm Mail", L"Программа Trelm Mail в Пуск -> программы",
                               L"Установка  Trelm Mail", L"Установка  Trelm Mail  завершена."};
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ(StepTitle(step), titles[step]) << step;
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(NextCaption(step), L"Далее >");
    EXPECT_EQ(NextCaption(4), L"Установить");
    EXPECT_EQ(NextCaption(5), L"Готово");
}

}  // namespace
