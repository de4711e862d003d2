// The payload pipeline without windows: PayloadStart on hand-made section tables and on the images the build's
// append step measured (this build's Setup, the i686 build's, a PE32 program), the slot table with its CRCs (every
// byte of it flipped, cut, or holding what it must not), the gauge's values, the uninstaller's rules (the Start-menu
// folder name, its temporary copy, the copy's arguments, its texts), and the Russian language file the build writes,
// read back through the notifier's own reader.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/LangTable.h"
#include "base/Files.h"
#include "base/Utf.h"
#include "setup/Payload.h"
#include "setup/Uninstall.h"

namespace {

// Wine shows the Unix root as drive Z:, so a build path such as "/tmp/b/Setup.exe" becomes
// "Z:\tmp\b\Setup.exe" for the Windows file calls.
std::wstring WinePathOf(const std::string& unixPath) {
    std::wstring p = L"Z:" + Utf8ToWide(unixPath);
    for (wchar_t& c : p)
        if (c == L'/')
            c = L'\\';
    return p;
}

// Copies value's bytes in host order at offset at, first growing the string with zero bytes when
// it is too short; the PE and record fields written here are little-endian.
template <typename T>
void Put(std::string& image, size_t at, T value) {
    if (image.size() < at + sizeof value)
        image.resize(at + sizeof value);
    std::memcpy(image.data() + at, &value, sizeof value);
}

// A section header's SizeOfRawData and PointerToRawData, the only section fields PayloadStart is
// tested on.
struct TSection {
    std::uint32_t RawSize, RawAt;
};

// A PE header with the given optional-header magic, SizeOfHeaders and sections, as far as the section table.
std::string Image(std::uint16_t magic, std::uint32_t headers, const std::vector<TSection>& sections) {
    // A 0x40-byte DOS header whose e_lfanew (at 0x3C) points to the PE signature at 0x80.
    std::string image(0x40, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put<std::uint32_t>(image, 0x3C, 0x80);
    Put<std::uint32_t>(image, 0x80, 0x00004550);
    // The file header starts after the 4-byte signature at 0x84, so NumberOfSections lies at 0x86
    // and SizeOfOptionalHeader at 0x94.
    Put<std::uint16_t>(image, 0x86, static_cast<std::uint16_t>(sections.size()));
    // 0xF0 and 0xE0 are the optional-header sizes of PE32+ and PE32 with their usual sixteen data
    // directories.
    const std::uint16_t optionalSize = magic == 0x20B ? 0xF0 : 0xE0;
    Put<std::uint16_t>(image, 0x94, optionalSize);
    Put<std::uint16_t>(image, 0x98, magic);
    // SizeOfHeaders sits 60 bytes into the optional header in both formats.
    Put<std::uint32_t>(image, 0x98 + 60, headers);
    const size_t table = 0x98 + optionalSize;
    image.resize(table, '\0');
    for (size_t i = 0; i < sections.size(); ++i) {
        // Each section header is 40 bytes; raw size is at +16 and raw offset at +20.
        Put<std::uint32_t>(image, table + 40 * i + 16, sections[i].RawSize);
        Put<std::uint32_t>(image, table + 40 * i + 20, sections[i].RawAt);
    }
    // Eight zero bytes pad the image past the section table, so cutting twelve bytes off the end
    // in the refusal test ends four bytes inside the last section header.
    image.resize(table + 40 * sections.size() + 8, '\0');
    return image;
}

// A slot table as payload.py writes it: magic, version, count, the slots, the CRC-32 of all before it.
struct TRecordSlot {
    std::wstring Name;
    std::uint32_t BlockSize, Blocks, Crc;
};

std::vector<TRecordSlot> Slots() {
    return {{L"\\Trelm Mail.exe", 128, 48784, 0x80000001u},
            {L"\\Uninstall_Trelm Mail.exe", 128, 1204, 2},
            {L"\\TrelmMail_help.chm", 128, 4669, 3},
            {L"\\TrelmMail_rus.lng", 2, 2547, 4},
            {L"\\prishol_mail.wav", 2, 6625, 5},
            {L"\\libcrypto-3-x64.dll", 128, 10008, 6},
            {L"\\libssl-3-x64.dll", 128, 2112, 7},
            {L"\\budilnik.wav", 2, 114663, 0x80000008u}};
}

// The record is the 16-byte magic, version, count, then per slot kPayloadNameUnits UTF-16 units
// and three 32-bit fields, then a CRC-32 over all earlier bytes; with 32 units and eight slots
// that is 16+4+4+8*(64+12)+4 = 636 bytes.
std::string Record(const std::vector<TRecordSlot>& slots, std::uint32_t version = 1) {
    std::string r = "TrelmMailPayload";
    Put<std::uint32_t>(r, r.size(), version);
    Put<std::uint32_t>(r, r.size(), static_cast<std::uint32_t>(slots.size()));
    for (const TRecordSlot& s : slots) {
        // Units past the name's end are zero; a name of exactly kPayloadNameUnits units gets no
        // closing zero, and a longer one is cut.
        for (size_t u = 0; u < kPayloadNameUnits; ++u)
            Put<std::uint16_t>(r, r.size(), u < s.Name.size() ? static_cast<std::uint16_t>(s.Name[u]) : 0);
        Put<std::uint32_t>(r, r.size(), s.BlockSize);
        Put<std::uint32_t>(r, r.size(), s.Blocks);
        Put<std::uint32_t>(r, r.size(), s.Crc);
    }
    // The seal covers every byte written so far, so a change anywhere before it shows as a CRC
    // mismatch.
    Put<std::uint32_t>(r, r.size(), PayloadCrc(0, r.data(), r.size()));
    return r;
}

// The record as compiled into this build, the same bytes the image carries.
std::string Compiled() {
    return std::string(reinterpret_cast<const char*>(kPayloadRecord), kPayloadRecordSize);
}

TEST(PayloadStart, IsTheEndOfTheLastSectionRoundedUpTo512) {
    struct Case {
        const char* name;
        std::uint16_t magic;
        std::vector<TSection> sections;
        std::uint64_t start;
    };
    // Each start is the largest RawAt + RawSize rounded up to 512: 0x600 + 0x1001 = 0x1601 gives
    // 0x1800; out of order, 0x2000 + 0x1000 = 0x3000 wins over 0x600; a section of size 0 is
    // ignored even at 0x9000; with none the SizeOfHeaders 0x400 is the start.
    const std::vector<Case> cases = {
        {"PE32+ ending on a boundary", 0x20B, {{0x200, 0x400}, {0x1000, 0x600}}, 0x1600},
        {"PE32 ending on a boundary", 0x10B, {{0x200, 0x400}, {0x1000, 0x600}}, 0x1600},
        {"one byte past a boundary", 0x20B, {{0x200, 0x400}, {0x1001, 0x600}}, 0x1800},
        {"sections out of order", 0x10B, {{0x1000, 0x2000}, {0x200, 0x400}}, 0x3000},
        {"a section without data", 0x20B, {{0x200, 0x400}, {0, 0x9000}}, 0x600},
        {"no sections: the headers", 0x10B, {}, 0x400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PayloadStart(Image(c.magic, 0x400, c.sections)), c.start) << c.name;
}

TEST(PayloadStart, RefusesWhatIsNoPeImageOrIsCutShort) {
    const std::string good = Image(0x20B, 0x400, {{0x200, 0x400}});
    ASSERT_TRUE(PayloadStart(good).has_value());
    std::string noMz = good;
    noMz[0] = 'X';
    std::string noPe = good;
    noPe[0x80] = 'X';
    std::string rom = good;
    // 0x107 is the magic of a ROM optional header, neither PE32 nor PE32+.
    Put<std::uint16_t>(rom, 0x98, 0x107);
    std::string farHeader = good;
    // e_lfanew points almost at the end of the 32-bit range, far past the image.
    Put<std::uint32_t>(farHeader, 0x3C, 0xFFFFFFF0u);
    std::string manySections = good;
    // 65535 sections would put the table far past the image's end.
    Put<std::uint16_t>(manySections, 0x86, 0xFFFF);
    // Cut short: into the last section header, at 0x90 inside the file header before the optional
    // header at 0x98, and empty.
    for (const std::string& bad : {noMz, noPe, rom, farHeader, manySections, good.substr(0, good.size() - 12),
                                   good.substr(0, 0x90), std::string()})
        EXPECT_FALSE(PayloadStart(bad).has_value());
}

// The image as linked and the start the append step wrote beside it agree with PayloadStart.
void ExpectSameStart(const std::string& image, const std::string& startFile) {
    const auto bytes = ReadWholeFile(WinePathOf(image));
    const auto start = ReadWholeFile(WinePathOf(startFile));
    ASSERT_TRUE(bytes && start) << image;
    const std::optional<std::uint64_t> ours = PayloadStart(*bytes);
    ASSERT_TRUE(ours.has_value()) << image;
    // The append step's file holds the start as decimal text.
    EXPECT_EQ(*ours, std::stoull(*start)) << image;
    // Stripped: the image ends where its last section does, on a file-alignment boundary at or before the start.
    EXPECT_LE(bytes->size(), *ours) << image;
    EXPECT_GT(bytes->size() + 512, *ours) << image;
}

TEST(PayloadStart, AgreesWithTheAppendStepOnThisBuildsSetup) {
    ExpectSameStart(SETUP_IMAGE_DIR "/Setup.exe", SETUP_IMAGE_DIR "/payload-start.txt");
}

TEST(PayloadStart, AgreesWithTheAppendStepOnThe32BitSetup) {
    // The i686 build may be absent; the test is skipped instead of failing.
    if (GetFileAttributesW(WinePathOf(SETUP_I686_IMAGE_DIR "/Setup.exe").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no i686 build beside this one (scripts/test.sh builds it first)";
    ExpectSameStart(SETUP_I686_IMAGE_DIR "/Setup.exe", SETUP_I686_IMAGE_DIR "/payload-start.txt");
}

TEST(PayloadStart, AgreesWithTheAppendStepOnAPe32Program) {
    const std::string image = SETUP_PE32_IMAGE;
    // An empty SETUP_PE32_IMAGE means no such program was built.
    if (image.empty())
        GTEST_SKIP() << "no i686 compiler";
    const auto bytes = ReadWholeFile(WinePathOf(image));
    ASSERT_TRUE(bytes.has_value());
    std::uint32_t pe = 0;
    std::uint16_t magic = 0;
    std::memcpy(&pe, bytes->data() + 0x3C, 4);
    // The optional-header magic lies 24 bytes past the PE signature: 4 of signature and 20 of file
    // header.
    std::memcpy(&magic, bytes->data() + pe + 24, 2);
    EXPECT_EQ(magic, 0x10B);
    ExpectSameStart(image, image + ".start");
}

TEST(PayloadTable, NamesTheFilesTheUninstallerRemovesAndFillsSetupExeToItsLastByte) {
    const std::optional<TPayloadTable> table = ReadPayloadRecord(Compiled());
    ASSERT_TRUE(table.has_value()) << "the compiled table is whole";
    for (size_t i = 0; i < kPayloadSlotCount; ++i)
        EXPECT_EQ((*table)[i].Name, kPayloadFileNames[i]) << i;
    // The expected block size of each of the eight slots, in the compiled order.
    const std::vector<std::uint32_t> blockSizes = {128, 128, 128, 2, 2, 128, 128, 2};
    for (size_t i = 0; i < kPayloadSlotCount; ++i) {
        EXPECT_EQ((*table)[i].BlockSize, blockSizes[i]) << i;
        EXPECT_GT((*table)[i].Blocks, 0u) << i;
    }
    // The table compiled into this build's Setup describes what the append step put behind its image, CRCs included.
    const auto setup = ReadWholeFile(WinePathOf(SETUP_EXE), size_t{1} << 30);
    ASSERT_TRUE(setup.has_value());
    const std::optional<std::uint64_t> start = PayloadStart(*setup);
    ASSERT_TRUE(start.has_value());
    // The payload follows the image directly and nothing follows the payload.
    EXPECT_EQ(*start + PayloadBytes(*table), setup->size());
    EXPECT_GT(setup->size(), PayloadBytes(*table));
    std::uint64_t at = *start;
    // at walks slot by slot from the start, each slot's CRC checked over exactly its own bytes.
    for (const TPayloadSlot& slot : *table) {
        EXPECT_EQ(PayloadCrc(0, setup->data() + at, static_cast<size_t>(slot.Bytes())), slot.Crc)
            << WideToUtf8(slot.Name);
        at += slot.Bytes();
    }
    // The image carries the table once, as the bytes this program was compiled with.
    const std::string image = setup->substr(0, static_cast<size_t>(*start));
    // Only the record's head is searched, and a second search from one byte past the first hit
    // must fail, so the image holds it exactly once.
    const size_t found = image.find(Compiled().substr(0, kPayloadRecordHead));
    ASSERT_NE(found, std::string::npos);
    EXPECT_EQ(image.find(Compiled().substr(0, kPayloadRecordHead), found + 1), std::string::npos);
    EXPECT_EQ(image.substr(found, kPayloadRecordBytes), Compiled());
}

// The folder page's figure: every byte Setup writes, the payload's whole blocks and the language file's 4 bytes,
// rounded up to megabytes of 1048576 bytes.
TEST(PayloadTable, TheNeededMegabytesCoverEveryByteSetupWrites) {
    struct Case {
        // With the six other slots at 12 bytes and 4 more: {0,1} is 2+12+4 = 18 bytes and one
        // megabyte; {8191,56} is 1048448+112+16 = 1048576 exactly one.
        std::uint32_t blocks128;  // blocks of the first slot (128 bytes each)
        std::uint32_t blocks2;    // blocks of the second slot (2 bytes each); the six others hold one of 2 bytes
        std::uint64_t mb;
    };
    // 128 * blocks128 + 2 * blocks2 + 12 + the 4 bytes of yazik.txt.
    const Case cases[] = {
        {0, 1, 1},                 // 18 bytes
        {8191, 56, 1},             // 1048576 bytes: one megabyte exactly
        {8191, 57, 2},             // 1048578 bytes
        {8192 * 12 - 1, 1, 12},    // 12 MB - 110
        {8192 * 12, 1, 13},        // 12 MB + 18
        {0xFFFFFFFFu, 1, 524288},  // the largest slot: 512 GB - 128 + 18
    };
    for (const Case& c : cases) {
        TPayloadTable table;
        // Every slot starts as one block of 2 bytes; only the first two are then changed.
        for (TPayloadSlot& slot : table)
            slot = TPayloadSlot{L"\\x", 2, 1, 0};
        table[0] = TPayloadSlot{L"\\x", 128, c.blocks128, 0};
        table[1].Blocks = c.blocks2;
        EXPECT_EQ(NeededMegabytes(table), c.mb) << c.blocks128 << " " << c.blocks2;
    }
    // The real payload: the compiled table, which the case above checks against Setup.exe byte for byte. The page
    // once said 7 while the files took 12.6.
    const std::optional<TPayloadTable> real = ReadPayloadRecord(Compiled());
    ASSERT_TRUE(real.has_value());
    // The 4 added bytes are the language file Setup writes beside the payload.
    const std::uint64_t written = PayloadBytes(*real) + 4;
    const std::uint64_t mb = NeededMegabytes(*real);
    // mb is the smallest whole number of megabytes holding written: enough, and one fewer would
    // not be.
    EXPECT_GE(mb * kMegabyte, written);
    EXPECT_LT((mb - 1) * kMegabyte, written);
    std::printf("Setup writes %llu bytes: %llu Mb\n", static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(mb));
}

TEST(PayloadTable, CrcIsTheOneOfZlibAndPng) {
    // 0xCBF43926 is the standard CRC-32 check value of "123456789"; a CRC passed as the first
    // argument continues it over the next piece.
    EXPECT_EQ(PayloadCrc(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(PayloadCrc(PayloadCrc(0, "12345", 5), "6789", 4), 0xCBF43926u) << "it continues over pieces";
    EXPECT_EQ(PayloadCrc(0, "", 0), 0u);
}

TEST(PayloadTable, ReadsAWholeTable) {
    const std::optional<TPayloadTable> table = ReadPayloadRecord(Record(Slots()));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ((*table)[0].Name, L"\\Trelm Mail.exe");
    EXPECT_EQ((*table)[3].BlockSize, 2u);
    EXPECT_EQ((*table)[3].Blocks, 2547u);
    EXPECT_EQ((*table)[7].Crc, 0x80000008u);
    EXPECT_EQ(PayloadBlocks(*table), 190612u);
    EXPECT_EQ(PayloadBytes(*table), 8795126u);
}

// Each byte is flipped in its low bit, high bit and all bits; every prefix, the empty one
// included, is refused, and one extra byte is too, so the length must be exact.
TEST(PayloadTable, RefusesEveryFlippedByteAndEveryCut) {
    const std::string whole = Record(Slots());
    ASSERT_EQ(whole.size(), kPayloadRecordBytes);
    for (size_t i = 0; i < whole.size(); ++i)
        for (const unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bad = whole;
            bad[i] = static_cast<char>(bad[i] ^ mask);
            ASSERT_FALSE(ReadPayloadRecord(bad).has_value()) << "byte " << i << " ^ " << int{mask};
        }
    for (size_t n = 0; n < whole.size(); ++n)
        ASSERT_FALSE(ReadPayloadRecord(whole.substr(0, n)).has_value()) << n;
    EXPECT_FALSE(ReadPayloadRecord(whole + std::string(1, '\0')).has_value());
}

// Each changed table is sealed again with a correct CRC, so only the reader's content rules can
// refuse it.
TEST(PayloadTable, RefusesAWellSealedTableThatHoldsWhatSetupCannotWrite) {
    struct Case {
        const char* what;
        std::function<void(std::vector<TRecordSlot>&)> change;
    };
    const std::vector<Case> cases = {
        {"a name without its backslash", [](auto& s) { s[0].Name = L"Trelm Mail.exe"; }},
        {"a name into another folder", [](auto& s) { s[1].Name = L"\\..\\Trelm Mail.exe"; }},
        {"a name of a folder above", [](auto& s) { s[1].Name = L"\\.."; }},
        {"a name with a drive", [](auto& s) { s[2].Name = L"\\C:x.chm"; }},
        {"an empty name", [](auto& s) { s[3].Name = L""; }},
        {"a bare backslash", [](auto& s) { s[3].Name = L"\\"; }},
        {"a name filling all 32 units", [](auto& s) { s[4].Name = L"\\" + std::wstring(31, L'a'); }},
        {"a block size of 64", [](auto& s) { s[5].BlockSize = 64; }},
        {"a block size of 0", [](auto& s) { s[5].BlockSize = 0; }},
        {"a slot without blocks", [](auto& s) { s[6].Blocks = 0; }},
    };
    for (const Case& c : cases) {
        std::vector<TRecordSlot> slots = Slots();
        c.change(slots);
        EXPECT_FALSE(ReadPayloadRecord(Record(slots)).has_value()) << c.what;
    }
    // A sealed record of version 2 is refused.
    EXPECT_FALSE(ReadPayloadRecord(Record(Slots(), 2)).has_value()) << "version 2";
    std::vector<TRecordSlot> seven = Slots();
    seven.pop_back();
    // A sealed record of seven slots is refused; the reader wants kPayloadSlotCount slots.
    EXPECT_FALSE(ReadPayloadRecord(Record(seven)).has_value()) << "seven slots";
    std::vector<TRecordSlot> longest = Slots();
    longest[4].Name = L"\\" + std::wstring(30, L'a');
    // A name of 31 units leaves room for the closing zero and passes, where 32 units is refused.
    EXPECT_TRUE(ReadPayloadRecord(Record(longest)).has_value()) << "31 units and the closing zero";
}

TEST(GaugeValue, ClimbsByOneAndEndsAt100WhateverTheTotal) {
    // For each total the value never falls, never passes 100, ends at 100 and is 0 before any
    // block.
    for (const std::uint64_t total : {1ull, 37ull, 99ull, 100ull, 250ull, 190612ull}) {
        int last = 0;
        for (std::uint64_t copied = 1; copied <= total; ++copied) {
            const int v = GaugeValueAfter(copied, total);
            ASSERT_GE(v, last) << total;
            ASSERT_LE(v, 100) << total;
            last = v;
        }
        EXPECT_EQ(last, 100) << total;
        EXPECT_EQ(GaugeValueAfter(0, total), 0) << total;
    }
    // 190612 blocks: a step every 1906 blocks, as the old installer counted.
    EXPECT_EQ(GaugeValueAfter(1905, 190612), 0);
    EXPECT_EQ(GaugeValueAfter(1906, 190612), 1);
    EXPECT_EQ(GaugeValueAfter(190611, 190612), 100);
}

TEST(Uninstall, TakesOnlyASingleFolderNameFromTheEntry) {
    for (const wchar_t* good : {L"Trelm Mail", L"Почта", L"a", L"Mail.v2"})
        EXPECT_TRUE(IsSingleFolderName(good)) << WideToUtf8(good);
    // Refused: empty, dot names, paths, drives, any separator, a trailing dot or blank, wildcards
    // and a tab.
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\..", L"C:\\x", L"C:", L"a\\b", L"a/b", L"\\x", L"x.", L"x ",
                               L"*", L"a?b", L"a\tb"})
        EXPECT_FALSE(IsSingleFolderName(bad)) << WideToUtf8(bad);
    // The three Start-menu shortcuts are named from the folder name.
    EXPECT_EQ(StartMenuLinkNames(L"Trelm Mail"),
              (std::vector<std::wstring>{L"Trelm Mail.lnk", L"Uninstall Trelm Mail.lnk", L"Help Trelm Mail.lnk"}));
}

TEST(Uninstall, NamesItsTemporaryCopyAfterItsProcessAndKnowsOnlySuchNames) {
    EXPECT_EQ(UninstallCopyName(4242), L"TrelmUninstall_4242.exe");
    EXPECT_TRUE(IsUninstallCopyName(UninstallCopyName(7)));
    // The extension matches in any case, while the prefix must keep its capitals:
    // "trelmuninstall_12.exe" is refused.
    EXPECT_TRUE(IsUninstallCopyName(L"TrelmUninstall_123.EXE"));
    for (const wchar_t* other :
         {L"TrelmUninstall_.exe", L"TrelmUninstall_12a.exe", L"TrelmUninstall_12.exe.bak", L"xTrelmUninstall_12.exe",
          L"TrelmUninstall_12", L"Uninstall_Trelm Mail.exe", L"trelmuninstall_12.exe", L"TrelmUninstall_-1.exe", L""})
        EXPECT_FALSE(IsUninstallCopyName(other)) << WideToUtf8(other);
}

TEST(Uninstall, TheCopyTakesOnlyAHandleAndAnUninstallersFile) {
    TFinishArgs a;
    // Exactly three arguments: --finish, a decimal process id and a full path whose file is the
    // uninstaller.
    ASSERT_TRUE(ParseFinishArgs({L"--finish", L"1234", L"C:\\P\\Trelm Mail\\Uninstall_Trelm Mail.exe"}, a));
    EXPECT_EQ(a.Process, 1234u);
    EXPECT_EQ(a.Original, L"C:\\P\\Trelm Mail\\Uninstall_Trelm Mail.exe");
    // Refused: another file, a longer name, no folder, a bad, zero, empty or overlong id, an
    // argument too few or too many, another switch.
    const std::vector<std::vector<std::wstring>> bad = {
        {L"--finish", L"1234", L"C:\\Other\\libssl-3-x64.dll"},
        {L"--finish", L"1234", L"C:\\Other\\xUninstall_Trelm Mail.exe"},
        {L"--finish", L"1234", L"Uninstall_Trelm Mail.exe"},
        {L"--finish", L"12x4", L"C:\\P\\Uninstall_Trelm Mail.exe"},
        {L"--finish", L"0", L"C:\\P\\Uninstall_Trelm Mail.exe"},
        {L"--finish", L"", L"C:\\P\\Uninstall_Trelm Mail.exe"},
        {L"--finish", L"99999999999999999999", L"C:\\P\\Uninstall_Trelm Mail.exe"},
        {L"--finish", L"1234"},
        {L"--finish", L"1234", L"C:\\P\\Uninstall_Trelm Mail.exe", L"more"},
        {L"--other", L"1234", L"C:\\P\\Uninstall_Trelm Mail.exe"},
    };
    for (const auto& args : bad) {
        TFinishArgs out;
        EXPECT_FALSE(ParseFinishArgs(args, out)) << WideToUtf8(args.back());
    }
    // The uninstaller's file name is matched in any letter case.
    EXPECT_TRUE(IsUninstallerFile(L"D:\\x\\UNINSTALL_TRELM MAIL.EXE"));
}

TEST(Uninstall, SaysWhereTheInstallationIsAndWhichFilesStayed) {
    // With no recorded path the text says there is no record of the installation.
    EXPECT_NE(NotThisInstallationText(L"").find(L"Записи об установке Trelm Mail в системе нет."), std::wstring::npos);
    const std::wstring there = NotThisInstallationText(L"C:\\Programs\\Trelm Mail\\Uninstall_Trelm Mail.exe");
    EXPECT_NE(there.find(L"ничего не удалено"), std::wstring::npos);
    EXPECT_NE(there.find(L"Trelm Mail установлена в C:\\Programs\\Trelm Mail"), std::wstring::npos);
    const std::wstring stayed = FilesStayedText({L"C:\\P\\a.dll", L"C:\\P\\b.exe"}, false);
    // The remaining files are listed one to a line, each line ended by a bare carriage return.
    EXPECT_NE(stayed.find(L"\rC:\\P\\a.dll\rC:\\P\\b.exe\r"), std::wstring::npos);
    EXPECT_NE(FilesStayedText({L"x"}, true).find(L"ничего не удалено"), std::wstring::npos);
    // One link takes the singular wording and two take the plural; the paths follow, each after a
    // carriage return.
    EXPECT_EQ(LinksLeftText({L"C:\\P\\yazik.txt"}),
              L"Здесь ссылка на другое место, она оставлена как была:\rC:\\P\\yazik.txt");
    EXPECT_EQ(LinksLeftText({L"C:\\P\\a.dll", L"C:\\P\\b.wav"}),
              L"Здесь ссылки на другое место, они оставлены как были:\rC:\\P\\a.dll\rC:\\P\\b.wav");
}

TEST(RussianLanguageFile, HoldsThe88BuiltInLinesAfterAByteOrderMark) {
    const auto bytes = ReadWholeFile(WinePathOf(SETUP_LNG));
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 2u);
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(bytes->substr(0, 2), std::string("\xFF\xFE"));
    const std::vector<std::wstring> lines = SplitLangFile(*bytes);
    ASSERT_EQ(lines.size(), 88u);
    // -1 means SplitLangFile's lines hold no bad one.
    EXPECT_EQ(FirstBadLangLine(lines), -1);
    const TLangTable& russian = *BuiltInLangTable(0);
    // The first kLangLineCount lines must equal built-in table 0 line by line.
    for (int i = 0; i < kLangLineCount; ++i)
        EXPECT_EQ(lines[i], russian[i]) << i;
}

}  // namespace
