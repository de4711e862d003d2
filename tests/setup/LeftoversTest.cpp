// The temporary names Setup and its uninstaller give their own files, read back from a folder listing, and what a
// sweep does with those an ended process left: names of other files or of another shape are not theirs. Of the
// shortcuts, only their new files are.
#include <gtest/gtest.h>

#include "base/Utf.h"
#include "setup/Leftovers.h"

namespace {

// Each of the nine own files, in each of the three kinds, with the smallest, a middling and the
// largest 32-bit process id, makes 27 names, and every one must parse back to the same file, kind
// and id.
TEST(Leftovers, EveryOwnFileAndKindReadsBack) {
    const std::vector<std::wstring> own = OwnFileNames();
    ASSERT_EQ(own.size(), 9u);
    EXPECT_EQ(own.front(), L"Trelm Mail.exe");
    EXPECT_EQ(own.back(), L"yazik.txt");
    for (const std::wstring& file : own)
        for (const TTempKind kind : {TTempKind::SetupNew, TTempKind::SetupOld, TTempKind::UninstallAside})
            for (const std::uint32_t pid : {1u, 1234u, 4294967295u}) {
                const std::wstring name = TempNameOf(file, kind, pid);
                const std::optional<TTempName> back = ParseTempName(name);
                ASSERT_TRUE(back.has_value()) << WideToUtf8(name);
                EXPECT_EQ(back->File, file);
                EXPECT_EQ(back->Kind, kind);
                EXPECT_EQ(back->Pid, pid);
            }
    // Folders in front of the file stay as they are: only the ending, here ".setup42.new", is
    // appended to the whole path.
    EXPECT_EQ(TempNameOf(L"C:\\Trelm Mail\\yazik.txt", TTempKind::SetupNew, 42),
              L"C:\\Trelm Mail\\yazik.txt.setup42.new");
    EXPECT_EQ(TempNameOf(L"budilnik.wav", TTempKind::SetupOld, 7), L"budilnik.wav.setup7.old");
    // The uninstaller's kind has no ".old" or ".new": file and pid 7 give
    // "budilnik.wav.uninstall7".
    EXPECT_EQ(TempNameOf(L"budilnik.wav", TTempKind::UninstallAside, 7), L"budilnik.wav.uninstall7");
    // A folder listing may spell the name in another case.
    const std::optional<TTempName> upper = ParseTempName(L"TRELM MAIL.EXE.SETUP12.NEW");
    ASSERT_TRUE(upper.has_value());
    // The parsed File comes back in the list's own spelling, not in the spelling found in the
    // folder.
    EXPECT_EQ(upper->File, L"Trelm Mail.exe");
}

TEST(Leftovers, OtherNamesAreNotTheirs) {
    // Each name breaks one rule: a file not in the list, an id that is missing, zero, led by a
    // zero, not all digits, negative or past 4294967295, a wrong or extra ending, the
    // uninstaller's form with an ending or a blank, something in front of the file, or nothing at
    // all.
    for (const wchar_t* name :
         {L"Trelm Mail.exe", L"yazik.txt", L"notes.txt.setup12.new", L"Posl.vkz.setup12.new",
          L"Trelm Mail.exe.setup.new", L"Trelm Mail.exe.setup0.new", L"Trelm Mail.exe.setup012.new",
          L"Trelm Mail.exe.setup12a.new", L"Trelm Mail.exe.setup-1.new", L"Trelm Mail.exe.setup4294967296.new",
          L"Trelm Mail.exe.setup12.new.txt", L"Trelm Mail.exe.setup12.bak", L"Trelm Mail.exe.setup12",
          L"Trelm Mail.exe.uninstall", L"Trelm Mail.exe.uninstall12.new", L"Trelm Mail.exe.uninstall 12",
          L"x.Trelm Mail.exe.setup1.new", L"TrelmUninstall_12.exe", L""})
        EXPECT_FALSE(ParseTempName(name).has_value()) << WideToUtf8(name);
}

TEST(Leftovers, ANewFileGoesAFileSetAsideComesBackWhenItsNameIsFree) {
    struct Case {
        TTempKind kind;
        bool fileExists;
        TLeftoverAction action;
    };
    // A new file is deleted whether or not its file stands there; an old or set-aside one is put
    // back only while its file's name is free, and deleted once that name is taken.
    for (const Case& c : {Case{TTempKind::SetupNew, false, TLeftoverAction::Delete},
                          Case{TTempKind::SetupNew, true, TLeftoverAction::Delete},
                          Case{TTempKind::SetupOld, false, TLeftoverAction::PutBack},
                          Case{TTempKind::SetupOld, true, TLeftoverAction::Delete},
                          Case{TTempKind::UninstallAside, false, TLeftoverAction::PutBack},
                          Case{TTempKind::UninstallAside, true, TLeftoverAction::Delete}})
        EXPECT_EQ(LeftoverAction(TTempName{L"Trelm Mail.exe", c.kind, 12}, c.fileExists), c.action)
            << static_cast<int>(c.kind) << " " << c.fileExists;
}

TEST(Leftovers, OfTheShortcutsOnlyTheirNewFilesAreLeftovers) {
    const std::vector<std::wstring> links = {L"Trelm Mail.lnk", L"Help Trelm Mail.lnk"};
    for (const std::wstring& link : links) {
        // With pid 99, "Trelm Mail.lnk" gives "Trelm Mail.lnk.setup99.new", which must parse back
        // to the listed shortcut.
        const std::optional<TTempName> back = ParseNewFileNameOf(TempNameOf(link, TTempKind::SetupNew, 99), links);
        ASSERT_TRUE(back.has_value()) << WideToUtf8(link);
        EXPECT_EQ(back->File, link);
        EXPECT_EQ(back->Kind, TTempKind::SetupNew);
        EXPECT_EQ(back->Pid, 99u);
    }
    const std::optional<TTempName> upper = ParseNewFileNameOf(L"HELP TRELM MAIL.LNK.SETUP7.NEW", links);
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(upper->File, L"Help Trelm Mail.lnk");
    // Rejected in turn: the two other kinds, the bare shortcut, a shortcut not in the list, a file
    // that is no shortcut, an id led by a zero, and an extra ending.
    for (const wchar_t* name : {L"Trelm Mail.lnk.setup7.old", L"Trelm Mail.lnk.uninstall7", L"Trelm Mail.lnk",
                                L"Uninstall Trelm Mail.lnk.setup7.new", L"Trelm Mail.exe.setup7.new",
                                L"Trelm Mail.lnk.setup07.new", L"Trelm Mail.lnk.setup7.new.lnk"})
        EXPECT_FALSE(ParseNewFileNameOf(name, links).has_value()) << WideToUtf8(name);
    // The program folder's sweep does not take them for Setup's own files either.
    EXPECT_FALSE(ParseTempName(L"Trelm Mail.lnk.setup7.new").has_value());
}

}  // namespace
