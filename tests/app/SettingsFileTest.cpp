// Settings file on disk: save and load through real files, atomic replacement, and failed saves that leave the
// previous file byte-identical and are reported.
#include "app/SettingsFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/SettingsRecord.h"
#include "base/Utf.h"

namespace {

using trelm_test::Bytes;
using trelm_test::ReadFileBytes;
using trelm_test::TTempDir;
using trelm_test::WriteFileBytes;

struct TState {
    TSettings Settings;
    TNotifierLists Lists;
    std::wstring IdKomp;
};

// Sets every field to a value unlike its default so that a round trip shows each one survives:
// four IMAP servers with numbered names, one account and one event. The fields marked never stored
// are given nonzero values, so a zero after a load shows they were dropped.
void Fill(TState& s) {
    s.Settings.SkinIndex = 12;
    s.Settings.ProvEmSek = 300;
    s.Settings.FZvuk = L"\x0437\x0432\x0443\x043A.wav";
    s.Settings.VTray = true;
    s.Settings.LangIndex = 1;
    s.Settings.LangFile = L"my.lng";
    s.Settings.PassZapusk = L"secret";
    s.Settings.ZapuskPass = true;
    s.IdKomp = L"WINEHDISK";
    for (int i = 0; i < 4; ++i) {
        auto server = std::make_unique<AListImap>();
        server->Url = L"domain" + std::to_wstring(i) + L".com";
        server->UrlImap = L"imap.domain" + std::to_wstring(i) + L".com";
        server->PortImap = 993;
        s.Lists.ImapServers.push_back(std::move(server));
    }
    auto account = std::make_unique<AListEm>();
    account->Domain = L"mail.ru";
    account->Login = L"ivan";
    account->Parol = L"pa\x00DFword";
    account->HostIMAP = L"imap.mail.ru";
    account->PortIMAP = 993;
    account->ProvEm = 45000.5;  // never stored
    account->KolEm = 7;         // never stored
    s.Lists.Accounts.push_back(std::move(account));
    auto event = std::make_unique<AListSob>();
    event->Name = L"Meeting";
    event->Time = 0.75;
    event->Date = 45500;
    event->Ostal = 2.5;  // never stored
    event->BilSoob = true;
    s.Lists.Events.push_back(std::move(event));
}

// Settings that no file holds, to see that a refused load changes nothing.
void MarkUntouched(TSettings& settings, TNotifierLists& lists, std::wstring& idKompFile) {
    settings.SkinIndex = 99;
    settings.FZvuk = L"untouched";
    idKompFile = L"UNTOUCHED";
    // The one Letters entry is the mark for the lists: a load that clears or refills them changes
    // this count from 1.
    lists.Letters.push_back(std::make_unique<AListPism>());
}

// True only while all four marks are still in place and the three other lists are still empty. A
// load that writes any checked field or list fails it.
bool IsUntouched(const TSettings& settings, const TNotifierLists& lists, const std::wstring& idKompFile) {
    return settings.SkinIndex == 99 && settings.FZvuk == L"untouched" && idKompFile == L"UNTOUCHED" &&
           lists.ImapServers.empty() && lists.Accounts.empty() && lists.Events.empty() && lists.Letters.size() == 1;
}

// The folder is returned without a trailing backslash, so callers append "\\" and a name; the test
// executable must be found there under that form.
TEST(SettingsFile, ProgramDirIsTheFolderOfTheExecutable) {
    const std::wstring dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), L'\\');
    EXPECT_NE(GetFileAttributesW((dir + L"\\app_settings_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(SettingsFile, SaveAndLoadRoundTripThroughARealFile) {
    TTempDir dir;
    TState saved;
    Fill(saved);
    SaveSettings(dir.Path(), saved.Settings, saved.Lists, saved.IdKomp);
    // Only the target name remains in the folder, so whatever the save writes first under another
    // name has been renamed over it or removed.
    EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"Posl.vkz"});  // no temporary file left behind

    // As the main window calls it: its own identity is not touched by a load.
    TState loaded;
    // The fields are the folder, the running machine's identity and the identity read from the
    // file. The load fills only the third and leaves "OTHERPC" as given, which the next two checks
    // confirm.
    TPersistState state{dir.Path(), L"OTHERPC", L""};
    ASSERT_TRUE(LoadSettings(loaded.Settings, loaded.Lists, state));
    EXPECT_TRUE(loaded.Settings == saved.Settings);
    EXPECT_EQ(state.IdKompFile, L"WINEHDISK");
    EXPECT_EQ(state.IdKomp, L"OTHERPC");
    ASSERT_EQ(loaded.Lists.ImapServers.size(), 4u);
    EXPECT_EQ(loaded.Lists.ImapServers[3]->UrlImap, L"imap.domain3.com");
    EXPECT_EQ(loaded.Lists.ImapServers[3]->PortImap, 993);
    ASSERT_EQ(loaded.Lists.Accounts.size(), 1u);
    const AListEm& account = *loaded.Lists.Accounts[0];
    EXPECT_EQ(account.Login, L"ivan");
    EXPECT_EQ(account.Parol, L"pa\x00DFword");
    // UrlVhod is left empty by Fill and comes back empty.
    EXPECT_EQ(account.UrlVhod, L"");
    // ProvEm and KolEm were 45000.5 and 7 when saved, and both load as zero.
    EXPECT_EQ(account.ProvEm, 0);
    EXPECT_EQ(account.KolEm, 0);
    ASSERT_EQ(loaded.Lists.Events.size(), 1u);
    EXPECT_EQ(loaded.Lists.Events[0]->Name, L"Meeting");
    EXPECT_EQ(loaded.Lists.Events[0]->Time, 0.75);
    EXPECT_EQ(loaded.Lists.Events[0]->Date, 45500);
    EXPECT_EQ(loaded.Lists.Events[0]->Ostal, 0);
    // BilSoob was true when saved yet loads false.
    EXPECT_FALSE(loaded.Lists.Events[0]->BilSoob);

    // Saving again replaces the file in place with the new content.
    saved.Settings.ProvEmSek = 31;
    saved.Lists.Accounts.clear();
    // This overload takes the folder and the identity to write from the state. It writes IdKomp
    // ("OTHERPC"), which is why the load below reads "OTHERPC" back.
    SaveSettings(saved.Settings, saved.Lists, state);  // stores state.IdKomp; IdKompFile stays what was loaded
    EXPECT_EQ(state.IdKompFile, L"WINEHDISK");
    std::wstring idKompFile;
    TState again;
    ASSERT_TRUE(LoadSettings(dir.Path(), again.Settings, again.Lists, idKompFile));
    EXPECT_EQ(again.Settings.ProvEmSek, 31);
    EXPECT_TRUE(again.Lists.Accounts.empty());
    EXPECT_EQ(idKompFile, L"OTHERPC");
    // The second save leaves one file as well: the new content took the old name and no second
    // file was added.
    EXPECT_EQ(dir.Names().size(), 1u);
}

// A save shortens values that are too long in the caller's own objects, not only in the file. A
// 120-character login becomes 99 characters and a 20-character password becomes 16, and the load
// returns those same shortened values.
TEST(SettingsFile, SaveShortensTheValuesInMemory) {
    TTempDir dir;
    TState s;
    Fill(s);
    s.Lists.Accounts[0]->Login = std::wstring(120, L'l');
    s.Settings.PassZapusk = L"12345678901234567890";
    SaveSettings(dir.Path(), s.Settings, s.Lists, s.IdKomp);
    EXPECT_EQ(s.Lists.Accounts[0]->Login, std::wstring(99, L'l'));
    EXPECT_EQ(s.Settings.PassZapusk, L"1234567890123456");

    TState loaded;
    std::wstring idKompFile;
    ASSERT_TRUE(LoadSettings(dir.Path(), loaded.Settings, loaded.Lists, idKompFile));
    EXPECT_EQ(loaded.Lists.Accounts[0]->Login, std::wstring(99, L'l'));
    EXPECT_EQ(loaded.Settings.PassZapusk, L"1234567890123456");
}

// The record of a filled state and its file image.
void FilledImage(Bytes* record, Bytes* image) {
    // The record is built straight from a filled state and then encoded as a file image. Tests
    // compare a loaded state against the record and cut or alter the image. The ASSERT inside this
    // void helper only ends the helper, so callers get empty buffers if encoding fails.
    TState source;
    Fill(source);
    *record = BuildSettingsRecord(source.Settings, source.IdKomp, source.Lists.ImapServers, source.Lists.Accounts,
                                  source.Lists.Events);
    ASSERT_TRUE(EncodeSettingsFile(*record, *image));
}

TEST(SettingsFile, UnusableFilesLeaveEverythingAsItWas) {
    Bytes record, image;
    FilledImage(&record, &image);
    Bytes otherVersionRecord = record;
    // Changing this one byte of the record and encoding it again gives a file that decodes well
    // but holds a record the load must refuse.
    otherVersionRecord[5] = '2';  // "2.12a"
    Bytes otherVersion;
    ASSERT_TRUE(EncodeSettingsFile(otherVersionRecord, otherVersion));
    Bytes flipped = image;
    // Flipping one bit of the middle byte damages the encoded stream without changing its length.
    flipped[image.size() / 2] ^= 0x10;

    // A case that only puts these bytes into the file.
    const auto holding = [](const Bytes& bytes) {
        // The maker copies the bytes into its own closure, so each case keeps its content after
        // the temporaries it was built from are gone.
        return [bytes](const std::wstring& p) { ASSERT_TRUE(WriteFileBytes(p, bytes)); };
    };
    const struct {
        const char* Name;
        std::function<void(const std::wstring& path)> Make;
    } cases[] = {
        {"missing", [](const std::wstring&) {}},
        {"empty", holding({})},
        {"half of the file", holding(Bytes(image.begin(), image.begin() + image.size() / 2))},
        {"the last token cut", holding(Bytes(image.begin(), image.end() - 6))},
        {"other version", holding(otherVersion)},
        {"uncompressed record", holding(record)},
        // The flip may still decode; when it does, the record must still be checked as a whole.
        {"a flipped bit", holding(flipped)},
        {"a folder named Posl.vkz", [](const std::wstring& p) { CreateDirectoryW(p.c_str(), nullptr); }},
        {"a 70 MB file",
         [](const std::wstring& p) {
             // The file is opened without sharing only to set its size and is closed again before
             // the load.
             HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             ASSERT_NE(h, INVALID_HANDLE_VALUE);
             LARGE_INTEGER size;
             size.QuadPart = 70ll * 1024 * 1024;
             // Moving the file pointer to 70 MB and then setting the end of the file sets that
             // size without writing any data, so this case stays quick to build.
             SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
             SetEndOfFile(h);
             CloseHandle(h);
         }},
    };
    // Each case gets a fresh folder and freshly marked state, so a case that loads cannot hide a
    // failure in the next one.
    for (const auto& c : cases) {
        TTempDir dir;
        c.Make(dir.File(L"Posl.vkz"));
        TSettings settings;
        TNotifierLists lists;
        std::wstring idKompFile;
        MarkUntouched(settings, lists, idKompFile);
        const bool taken = LoadSettings(dir.Path(), settings, lists, idKompFile);
        if (std::string(c.Name) == "a flipped bit" && taken) {
            continue;  // a flip inside a literal can yield another valid record
        }
        // Every case left after the skip must be refused, and a refusal must leave every mark in
        // place: a load has to reject the file as a whole rather than apply part of it.
        EXPECT_FALSE(taken) << c.Name;
        EXPECT_TRUE(IsUntouched(settings, lists, idKompFile)) << c.Name;
    }
}

// The stream's last padding bytes carry nothing: a file that lacks them still holds the whole record and loads.
TEST(SettingsFile, AFileShortOfItsLastPaddingBytesLoadsWhole) {
    Bytes record, image;
    FilledImage(&record, &image);
    // One and two bytes are cut from the end of a valid image, and both shortened files must still
    // load.
    for (size_t missing : {1, 2}) {
        TTempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), Bytes(image.begin(), image.end() - missing)));
        TSettings settings;
        TNotifierLists lists;
        std::wstring idKompFile;
        ASSERT_TRUE(LoadSettings(dir.Path(), settings, lists, idKompFile)) << missing;
        // Rebuilding the record from the loaded state and comparing it byte for byte with the
        // original shows that nothing was lost or changed by the missing bytes.
        EXPECT_EQ(BuildSettingsRecord(settings, idKompFile, lists.ImapServers, lists.Accounts, lists.Events), record);
    }
}

// Temporary files of saves whose process is gone are removed; this process's own and anything else stays.
TEST(SettingsFile, StaleSaveFilesOfEndedProcessesAreRemoved) {
    TTempDir dir;
    // This process's own temporary name uses the pattern base.pid-number-number.tmp; it is
    // running, so its file must stay.
    const std::wstring own = L"Posl.vkz." + std::to_wstring(GetCurrentProcessId()) + L"-1-0.tmp";
    // These match the pattern with process ids the test expects no running process to have; both
    // must be removed.
    const std::vector<std::wstring> gone = {L"Posl.vkz.4294967292-1-0.tmp", L"Posl.vkz.4294967288-12-3.tmp"};
    // Each kept name breaks the pattern in one way: no .tmp ending, only two numbers, an extra
    // suffix, a letter before the id, or another base name. The live file itself is also here.
    const std::vector<std::wstring> kept = {own,
                                            L"Posl.vkz.bad",
                                            L"Posl.vkz",
                                            L"Posl.vkz.4294967292-1.tmp",
                                            L"Posl.vkz.4294967292-1-0.tmp.keep",
                                            L"Posl.vkz.x4294967292-1-0.tmp",
                                            L"Other.vkz.4294967292-1-0.tmp"};
    for (const auto& names : {gone, kept})
        for (const std::wstring& name : names)
            ASSERT_TRUE(WriteFileBytes(dir.File(name), Bytes{1, 2, 3}));
    // The count returned is the number of files removed, 2 here, and must match exactly.
    EXPECT_EQ(RemoveStaleSaveFiles(dir.Path()), static_cast<int>(gone.size()));
    for (const std::wstring& name : gone)
        EXPECT_EQ(GetFileAttributesW(dir.File(name).c_str()), INVALID_FILE_ATTRIBUTES);
    for (const std::wstring& name : kept)
        EXPECT_NE(GetFileAttributesW(dir.File(name).c_str()), INVALID_FILE_ATTRIBUTES);
}

// Each damaged file is kept under a name of its own: a second damage does not replace the copy of the first, a name
// some folder holds is passed over, and the original stays in place for the save that follows.
TEST(SettingsFile, EachDamagedFileIsKeptUnderANameOfItsOwn) {
    TTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), Bytes{'f', 'i', 'r', 's', 't'}));
    // The first copy of a damaged file takes the plain .bad name.
    EXPECT_EQ(KeepDamagedSettings(dir.Path()), L"Posl.vkz.bad");
    // A folder taking .bad2 makes the next copy pass over that name.
    ASSERT_TRUE(CreateDirectoryW(dir.File(L"Posl.vkz.bad2").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
    // With .bad taken by the first copy and .bad2 by the folder, the second copy goes to .bad3 and
    // the first copy stays as it is.
    EXPECT_EQ(KeepDamagedSettings(dir.Path()), L"Posl.vkz.bad3");
    ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), Bytes{'t', 'h', 'i', 'r', 'd'}));
    EXPECT_EQ(KeepDamagedSettings(dir.Path()), L"Posl.vkz.bad4");
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad")), (Bytes{'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad3")), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad4")), (Bytes{'t', 'h', 'i', 'r', 'd'}));
    // Keeping a copy does not move the original away: the live name still holds the last content
    // written.
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz")), (Bytes{'t', 'h', 'i', 'r', 'd'}));
    // Nothing else came or went: no temporary file is left.
    std::vector<std::wstring> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Posl.vkz", L"Posl.vkz.bad", L"Posl.vkz.bad2", L"Posl.vkz.bad3",
                                                L"Posl.vkz.bad4"}));
}

// With every name taken the copy cannot be kept: that is reported (the caller then saves nothing) and leaves no
// temporary file.
TEST(SettingsFile, ADamagedFileThatCannotBeKeptIsReported) {
    // All numbered copy names, from 1 up to kDamagedSettingsMaxCopies, are filled first, so no
    // name is free for a new copy.
    TTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), Bytes{'x'}));
    for (int n = 1; n <= kDamagedSettingsMaxCopies; ++n)
        ASSERT_TRUE(WriteFileBytes(dir.File(DamagedSettingsName(n)), Bytes{'o', 'l', 'd'}));
    EXPECT_THROW(KeepDamagedSettings(dir.Path()), TSettingsSaveError);
    // Still the live file plus the filled copies, so the failed attempt left no temporary file
    // behind.
    EXPECT_EQ(dir.Names().size(), static_cast<size_t>(kDamagedSettingsMaxCopies) + 1);
    // The first copy name (.bad, as number 1) still holds its old content, so it was not
    // overwritten.
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad")), (Bytes{'o', 'l', 'd'}));
}

// Each way a save can fail, with the previous file in place beforehand, and why it is told.
TEST(SettingsFile, FailedSaveKeepsThePreviousFileAndIsReported) {
    // CompressibleRecord chooses between a normal save of a small state and a raw save of random
    // bytes. Fault is the cause the thrown error must report.
    struct TCase {
        const char* Name;
        std::function<void(TTempDir& dir, HANDLE& held)> Arrange;
        bool CompressibleRecord;
        TSettingsFault Fault;
    };
    const TCase cases[] = {
        {"file opened without sharing",
         [](TTempDir& dir, HANDLE& held) {
             held = CreateFileW(dir.File(L"Posl.vkz").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(held, INVALID_HANDLE_VALUE);
         },
         true, TSettingsFault::InUse},
        {"file opened sharing reads and writes but not its deletion",
         [](TTempDir& dir, HANDLE& held) {
             // The file is still held even though reads and writes are shared, and the save is
             // still reported as in use: sharing without deletion is not enough for it to replace
             // the file.
             held = CreateFileW(dir.File(L"Posl.vkz").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(held, INVALID_HANDLE_VALUE);
         },
         true, TSettingsFault::InUse},
        {"read-only file",
         [](TTempDir& dir, HANDLE&) {
             // A read-only file must be reported as ReadOnly, not as in use.
             ASSERT_TRUE(SetFileAttributesW(dir.File(L"Posl.vkz").c_str(), FILE_ATTRIBUTE_READONLY));
         },
         true, TSettingsFault::ReadOnly},
        {"record the compressor cannot shrink", [](TTempDir&, HANDLE&) {}, false, TSettingsFault::Other},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        TState old;
        Fill(old);
        // The previous file comes from a real save, so the bytes kept as before are a valid image.
        SaveSettings(dir.Path(), old.Settings, old.Lists, old.IdKomp);
        const Bytes before = ReadFileBytes(dir.File(L"Posl.vkz"));
        ASSERT_FALSE(before.empty());

        HANDLE held = INVALID_HANDLE_VALUE;
        c.Arrange(dir, held);
        bool thrown = false;
        try {
            if (c.CompressibleRecord) {
                TState next;
                next.Settings.ProvEmSek = 1234;
                SaveSettings(dir.Path(), next.Settings, next.Lists, next.IdKomp);
            } else {
                Bytes noise(2000);
                // The generator is seeded with a fixed value, so these 2000 bytes are the same in
                // every run.
                std::mt19937 gen(1);
                for (auto& b : noise) {
                    b = static_cast<uint8_t>(gen());
                }
                // SaveSettingsFile takes a full path and an already built record; it is called
                // here so the record can be one the compressor cannot shrink.
                SaveSettingsFile(dir.File(L"Posl.vkz"), noise);
            }
        } catch (const TSettingsSaveError& e) {
            thrown = true;
            // The file name must appear both in the wide message and in the narrow what() text, so
            // either form tells the user which file failed.
            EXPECT_NE(e.Message().find(L"Posl.vkz"), std::wstring::npos) << c.Name;
            EXPECT_NE(std::string(e.what()).find("Posl.vkz"), std::string::npos) << c.Name;
            EXPECT_EQ(e.Fault(), c.Fault) << c.Name << ": " << e.what();
        }
        // The holder is released before the checks so the file can be read back.
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
        // This takes off the read-only mark set by one case before the checks; for the other cases
        // the file's attributes are simply set to normal.
        SetFileAttributesW(dir.File(L"Posl.vkz").c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(thrown) << c.Name;
        // Whatever the cause, the previous file is byte-identical after the failed save.
        EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz")), before) << c.Name;
        EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"Posl.vkz"}) << c.Name;  // the temporary file is gone
    }
}

// A folder in the file's place is told as such and stays; so is a file held while its damaged copy is to be kept.
TEST(SettingsFile, AFolderInThePlaceOfTheFileAndAHeldFileToKeepAreToldAsSuch) {
    TTempDir dir;
    // A folder created in the file's place must make a save fail with the Folder cause.
    ASSERT_TRUE(CreateDirectoryW(dir.File(L"Posl.vkz").c_str(), nullptr));
    TState s;
    Fill(s);
    try {
        SaveSettings(dir.Path(), s.Settings, s.Lists, s.IdKomp);
        ADD_FAILURE() << "saved over a folder";
    } catch (const TSettingsSaveError& e) {
        EXPECT_EQ(e.Fault(), TSettingsFault::Folder) << e.what();
    }
    // The folder is still a folder after the failed save, and nothing else was created beside it.
    EXPECT_NE(GetFileAttributesW(dir.File(L"Posl.vkz").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"Posl.vkz"});

    TTempDir other;
    ASSERT_TRUE(WriteFileBytes(other.File(L"Posl.vkz"), Bytes{'o', 'l', 'd'}));
    // The file is held without sharing, so no copy of it can be read.
    HANDLE held = CreateFileW(other.File(L"Posl.vkz").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        KeepDamagedSettings(other.Path());
        ADD_FAILURE() << "kept a copy of a file nobody could read";
    } catch (const TSettingsSaveError& e) {
        EXPECT_EQ(e.Fault(), TSettingsFault::InUse) << e.what();
    }
    CloseHandle(held);
    // The refused copy left no partial .bad file and no temporary file.
    EXPECT_EQ(other.Names(), std::vector<std::wstring>{L"Posl.vkz"});
}

// A load tells a file another program holds from a missing and a damaged one, waits for it a while, and takes it
// when it is let go within the wait.
TEST(SettingsFile, ALoadWaitsForAHeldFileAndTellsItFromAMissingOrDamagedOne) {
    Bytes record, image;
    FilledImage(&record, &image);
    struct TCase {
        const char* Name;
        std::function<void(const std::wstring& path)> Make;
        DWORD HoldMs;     // the file is held for this long (INFINITE: throughout)
        DWORD ShareMode;  // what the holder shares
        TSettingsLoad Expected;
    };
    const auto holding = [](const Bytes& bytes) {
        return [bytes](const std::wstring& p) { ASSERT_TRUE(WriteFileBytes(p, bytes)); };
    };
    const TCase cases[] = {
        {"missing", [](const std::wstring&) {}, 0, 0, TSettingsLoad::Missing},
        {"empty", holding({}), 0, 0, TSettingsLoad::Missing},
        {"damaged", holding(Bytes(image.begin(), image.begin() + image.size() / 2)), 0, 0, TSettingsLoad::Refused},
        {"whole", holding(image), 0, 0, TSettingsLoad::Loaded},
        {"held throughout", holding(image), INFINITE, 0, TSettingsLoad::InUse},
        {"read by another that shares reading", holding(image), INFINITE, FILE_SHARE_READ, TSettingsLoad::Loaded},
        {"let go after 400 ms", holding(image), 400, 0, TSettingsLoad::Loaded},
    };
    // This wait is handed to the load. Cases that are held until the end must take at least this
    // long, and cases that are not blocked must finish sooner.
    constexpr unsigned kWaitMs = 3000;
    for (const TCase& c : cases) {
        TTempDir dir;
        c.Make(dir.File(L"Posl.vkz"));
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.HoldMs != 0) {
            // The holder opens the file for reading with the case's share mode. Share mode 0
            // blocks any other open, and FILE_SHARE_READ lets the load read the file alongside it.
            held = CreateFileW(dir.File(L"Posl.vkz").c_str(), GENERIC_READ, c.ShareMode, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.Name;
        }
        std::thread release;
        if (c.HoldMs != 0 && c.HoldMs != INFINITE)
            release = std::thread([&] {
                Sleep(c.HoldMs);
                CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
            });
        TSettings settings;
        TNotifierLists lists;
        std::wstring idKompFile;
        MarkUntouched(settings, lists, idKompFile);
        // The time is measured around the load alone, so the checks below see how long the load
        // waited.
        const ULONGLONG began = GetTickCount64();
        const TSettingsLoad load = LoadSettingsFile(dir.Path(), settings, lists, idKompFile, kWaitMs);
        const ULONGLONG took = GetTickCount64() - began;
        // The thread is joined before held is read, because the thread writes held when it lets
        // the file go.
        if (release.joinable())
            release.join();
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(load, c.Expected) << c.Name;
        // A load that succeeded must give back exactly the record of the filled state. Any other
        // result, including Missing for an empty file and InUse for a held one, must leave every
        // mark in place.
        if (load == TSettingsLoad::Loaded) {
            EXPECT_EQ(BuildSettingsRecord(settings, idKompFile, lists.ImapServers, lists.Accounts, lists.Events),
                      record)
                << c.Name;
        } else {
            EXPECT_TRUE(IsUntouched(settings, lists, idKompFile)) << c.Name;
        }
        if (c.Expected == TSettingsLoad::InUse) {
            EXPECT_GE(took, kWaitMs) << c.Name << ": gave up before the wait was over";
        } else if (c.HoldMs == 0 || c.ShareMode != 0) {
            EXPECT_LT(took, kWaitMs) << c.Name << ": waited although nothing kept it from reading the file";
        }
    }
}

// The first save after a load that did not take the file, made as the main window makes it: whatever file is there
// then is kept beside first; with none left (deleted, or moved away by the program that held it at start) nothing is
// kept and the save goes ahead, taking only the free name. The file then holds the new settings.
TEST(SettingsFile, AFileThatDidNotLoadAndIsGoneByTheSaveLeavesNothingToKeep) {
    Bytes record, image;
    FilledImage(&record, &image);
    const Bytes damaged(image.begin(), image.begin() + image.size() / 2);
    const Bytes another{'a', 'n', 'o', 't', 'h', 'e', 'r'};
    // All bits set cannot match either share mode used in the cases (0 or FILE_SHARE_DELETE), so
    // it marks a file that is not held.
    constexpr DWORD kNotHeld = ~DWORD{0};
    struct TCase {
        const char* Name;
        Bytes Content;
        DWORD HolderShare;  // held at start by another that shares this, or kNotHeld
        TSettingsLoad Load;
        std::function<void(const TTempDir& dir, const TTempDir& elsewhere, HANDLE& held)> Away;  // before the save
        Bytes Kept;  // what is kept beside it (empty: no copy)
    };
    // The holder is closed before the delete, because a file held with share mode 0 cannot be
    // deleted.
    const auto deleteIt = [](const TTempDir& dir, const TTempDir&, HANDLE& held) {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
        ASSERT_TRUE(DeleteFileW(dir.File(L"Posl.vkz").c_str()));
    };
    const TCase cases[] = {
        {"damaged, deleted", damaged, kNotHeld, TSettingsLoad::Refused, deleteIt, {}},
        {"held at start, let go and deleted", image, 0, TSettingsLoad::InUse, deleteIt, {}},
        {"held at start, moved away by its holder that still holds it",
         image,
         FILE_SHARE_DELETE,
         TSettingsLoad::InUse,
         [](const TTempDir& dir, const TTempDir& elsewhere, HANDLE&) {
             // The move succeeds while the file is still held only because the holder shares
             // deletion.
             ASSERT_TRUE(MoveFileW(dir.File(L"Posl.vkz").c_str(), elsewhere.File(L"moved.vkz").c_str()));
         },
         {}},
        {"damaged, deleted, another file put there", damaged, kNotHeld, TSettingsLoad::Refused,
         [&](const TTempDir& dir, const TTempDir& elsewhere, HANDLE& held) {
             deleteIt(dir, elsewhere, held);
             ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), another));
         },
         another},
        {"damaged, still there", damaged, kNotHeld, TSettingsLoad::Refused,
         [](const TTempDir&, const TTempDir&, HANDLE&) {}, damaged},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir, elsewhere;
        ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), c.Content));
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.HolderShare != kNotHeld) {
            held = CreateFileW(dir.File(L"Posl.vkz").c_str(), GENERIC_READ, c.HolderShare, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        TState s;
        TPersistState state{dir.Path(), L"THISPC", L""};
        // A short 300 ms wait keeps the held cases quick. They must come back InUse or Refused,
        // never Loaded.
        EXPECT_EQ(LoadSettingsFile(dir.Path(), s.Settings, s.Lists, state.IdKompFile, 300), c.Load);
        // After a load that did not take the file, the file is still reported as present in every
        // case, held ones included.
        EXPECT_TRUE(SettingsFilePresent(dir.Path()));

        c.Away(dir, elsewhere, held);
        std::wstring kept;
        try {
            // When no file is left at the name, KeepDamagedSettings returns an empty string
            // instead of failing. Any throw here counts as a refused save.
            kept = KeepDamagedSettings(dir.Path());
        } catch (const TSettingsSaveError& e) {
            ADD_FAILURE() << "the save was refused: " << e.what();
        }
        s.Settings.ProvEmSek = 1234;
        try {
            // With no copy kept, the save may only take a name that is free, so a file that
            // arrived meanwhile is not replaced. With a copy kept, it may replace the file.
            SaveSettings(s.Settings, s.Lists, state, kept.empty() ? TSaveTarget::FreeNameOnly : TSaveTarget::Replace);
        } catch (const TSettingsSaveError& e) {
            ADD_FAILURE() << "not saved: " << e.what();
        }
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        TState loaded;
        std::wstring idKompFile;
        ASSERT_TRUE(LoadSettings(dir.Path(), loaded.Settings, loaded.Lists, idKompFile));
        EXPECT_EQ(loaded.Settings.ProvEmSek, 1234);
        // The identity written is the running machine's ("THISPC") from the state, not one taken
        // from the file that failed to load.
        EXPECT_EQ(idKompFile, L"THISPC");
        std::vector<std::wstring> names = dir.Names();
        std::sort(names.begin(), names.end());
        // An empty Kept means no copy was made and only the new file remains. Otherwise the file
        // present just before the save is in .bad.
        if (c.Kept.empty()) {
            EXPECT_EQ(kept, L"");
            EXPECT_EQ(names, std::vector<std::wstring>{L"Posl.vkz"});
        } else {
            EXPECT_EQ(kept, L"Posl.vkz.bad");
            EXPECT_EQ(names, (std::vector<std::wstring>{L"Posl.vkz", L"Posl.vkz.bad"}));
            EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad")), c.Kept);
        }
        if (c.HolderShare == FILE_SHARE_DELETE) {
            // The file moved away by its holder is unchanged, so the save did not touch it.
            EXPECT_EQ(ReadFileBytes(elsewhere.File(L"moved.vkz")), c.Content);
        }
    }
}

// A copy that fails for any cause but a missing file refuses the save as before: nothing is kept and the file that
// did not load stays byte for byte; once the cause is gone, the next save keeps it.
TEST(SettingsFile, AFileThatDidNotLoadAndCannotBeCopiedIsNeverSavedOver) {
    // A short byte sequence that does not form a valid settings file.
    const Bytes damaged{'L', 'Z', 'S', 'S', 0xFF, 0x01, 0x7E, 0x00, 0x42};
    // The handle is shared by reference between the Make and Undo of the first cause, and Undo
    // resets it so later checks see it as not held.
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* Name;
        std::function<void(const TTempDir& dir, const TTempDir& elsewhere)> Make, Undo;
    } causes[] = {
        {"held without sharing",
         [&](const TTempDir& dir, const TTempDir&) {
             held = CreateFileW(dir.File(L"Posl.vkz").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(held, INVALID_HANDLE_VALUE);
         },
         [&](const TTempDir&, const TTempDir&) { CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE)); }},
        {"a folder in its place",
         [](const TTempDir& dir, const TTempDir& elsewhere) {
             ASSERT_TRUE(MoveFileW(dir.File(L"Posl.vkz").c_str(), elsewhere.File(L"Posl.vkz").c_str()));
             ASSERT_TRUE(CreateDirectoryW(dir.File(L"Posl.vkz").c_str(), nullptr));
         },
         [](const TTempDir& dir, const TTempDir& elsewhere) {
             ASSERT_TRUE(RemoveDirectoryW(dir.File(L"Posl.vkz").c_str()));
             ASSERT_TRUE(MoveFileW(elsewhere.File(L"Posl.vkz").c_str(), dir.File(L"Posl.vkz").c_str()));
         }},
    };
    for (const auto& c : causes) {
        SCOPED_TRACE(c.Name);
        TTempDir dir, elsewhere;
        ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), damaged));
        c.Make(dir, elsewhere);
        try {
            const std::wstring kept = KeepDamagedSettings(dir.Path());
            ADD_FAILURE() << "taken as kept: \"" << WideToUtf8(kept) << "\"";
        } catch (const TSettingsSaveError& e) {
            // The cause is checked only for the held file; for the folder any save error is
            // accepted.
            if (held != INVALID_HANDLE_VALUE) {
                EXPECT_EQ(e.Fault(), TSettingsFault::InUse) << e.what();
            }
        }
        // The failed copy created no .bad file and no temporary file.
        EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"Posl.vkz"});
        c.Undo(dir, elsewhere);
        // Once the cause is undone, the damaged file is back under its name with its bytes
        // unchanged.
        EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz")), damaged);
        // With the cause gone, the copy now succeeds under the first name and holds the same
        // bytes.
        EXPECT_EQ(KeepDamagedSettings(dir.Path()), L"Posl.vkz.bad");
        EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz.bad")), damaged);
    }
}

// A save that may take only a free name leaves a file that came there meanwhile as it is, and says so.
TEST(SettingsFile, ASaveForAFreeNameDoesNotReplaceAFileThatCameMeanwhile) {
    TTempDir dir;
    const Bytes another{'a', 'n', 'o', 't', 'h', 'e', 'r'};
    ASSERT_TRUE(WriteFileBytes(dir.File(L"Posl.vkz"), another));
    TState s;
    Fill(s);
    try {
        // FreeNameOnly must throw when a file already has the name, and the message must name that
        // file.
        SaveSettings(dir.Path(), s.Settings, s.Lists, s.IdKomp, TSaveTarget::FreeNameOnly);
        ADD_FAILURE() << "replaced a file nothing was kept of";
    } catch (const TSettingsSaveError& e) {
        EXPECT_NE(e.Message().find(L"Posl.vkz"), std::wstring::npos) << e.what();
    }
    // The file that came meanwhile keeps its own bytes, and no temporary file is left.
    EXPECT_EQ(ReadFileBytes(dir.File(L"Posl.vkz")), another);
    EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"Posl.vkz"});  // the temporary file is gone

    ASSERT_TRUE(DeleteFileW(dir.File(L"Posl.vkz").c_str()));
    // With the name free again, the same FreeNameOnly save goes through and loads back equal to
    // what was saved.
    SaveSettings(dir.Path(), s.Settings, s.Lists, s.IdKomp, TSaveTarget::FreeNameOnly);
    TState loaded;
    std::wstring idKompFile;
    ASSERT_TRUE(LoadSettings(dir.Path(), loaded.Settings, loaded.Lists, idKompFile));
    EXPECT_TRUE(loaded.Settings == s.Settings);
}

TEST(SettingsFile, SaveIntoAMissingFolderIsReported) {
    TTempDir dir;
    TState s;
    // Saving into a folder that does not exist throws, and nothing is created in the parent
    // folder.
    EXPECT_THROW(SaveSettings(dir.File(L"no such folder"), s.Settings, s.Lists, s.IdKomp), TSettingsSaveError);
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SettingsFile, SaveErrorIsARuntimeError) {
    // The class library's default error box catches std::exception; the save error must reach it as one.
    TTempDir dir;
    TState s;
    // The save error must be catchable as std::runtime_error as well as under its own type.
    EXPECT_THROW(SaveSettings(dir.File(L"missing"), s.Settings, s.Lists, s.IdKomp), std::runtime_error);
}

}  // namespace
