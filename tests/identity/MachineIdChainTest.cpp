// The order of the identity sources: each machine below has exactly the hardware answers listed, and the
// identity must come from the first source that yields a tag and 8 letters.
#include <gtest/gtest.h>

#include <functional>

#include "identity/FakeMachine.h"
#include "identity/MachineIdSources.h"

namespace identity {
namespace {

using test::Bytes;
using test::FakeMachine;
using test::kDiskQuery;
using test::Reply;

void StorageSerial(FakeMachine& m, const char* serial) {
    const Bytes descriptor = test::StorageDescriptor("Disk", "1.0", serial);
    m.devices[test::kDrive0].handlers[kIoctlStorageQueryProperty] = [=](const Bytes&) {
        return Reply{true, descriptor};
    };
}

void SmartSerial(FakeMachine& m, const char* serial) {
    test::IdentifyFields f;
    f.serial = serial;
    f.model = "Disk";
    const Bytes reply = test::SmartReply(test::AtaIdentify(f));
    m.devices[test::kDrive0].handlers[kSmartGetVersion] = [](const Bytes&) { return Reply{true, Bytes(24, 0)}; };
    m.devices[test::kDrive0].handlers[kSmartRcvDriveData] = [=](const Bytes&) { return Reply{true, reply}; };
}

void Processor(FakeMachine& m, uint32_t eax) {
    m.cpuid[1] = {eax, 0, 0, 0};
}

void Adapter(FakeMachine& m) {
    m.lanas = {0};
    m.mac = std::array<uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};  // gives CJBKABAA
}

struct ChainCase {
    const char* name;
    std::function<void(FakeMachine&)> setup;
    const wchar_t* expected;
};

// Each row switches on a different set of answering sources, so the first letter of the expected
// value, which changes from row to row, shows which source won.
TEST(BuildMachineId, TakesTheFirstFullSource) {
    const ChainCase cases[] = {
        {"storage serial",
         [](FakeMachine& m) {
             // The storage source wins even though SMART, WMI, processor and adapter all answer
             // too. SourcesTest traces this serial to 1SBADCFEHG.
             StorageSerial(m, "S1ABCDEFGH");
             SmartSerial(m, "OTHER123");
             m.wmi[kDiskQuery] = {{"SerialNumber", "WMI12345"}};
             Processor(m, 0x000906EA);
             Adapter(m);
         },
         L"BBADCFEHG"},
        {"storage serial too short (DWACBII): SMART identify by gimAuto",
         [](FakeMachine& m) {
             // WD-ABC123 decodes to DWA-CB21, which normalizes to only seven letters. The chain
             // therefore moves on to the SMART serial read by gimAuto.
             StorageSerial(m, "WD-ABC123");
             SmartSerial(m, "WD-WCAV12345678");
         },
         L"CIKMEFGHI"},
        {"hex storage serial with an incomplete group: zero rights inside gimAuto decodes it",
         [](FakeMachine& m) {
             // Opening with rights fails, and 18 hex digits leave an incomplete group of four, so
             // the storage source throws. The zero-rights open inside gimAuto still gets the same
             // descriptor and decodes it.
             m.devices[test::kDrive0].openWithRights = false;
             StorageSerial(m, "414243444546474849");
         },
         L"CADCFEHGI"},
        {"only the inquiry of the pass-through by name",
         [](FakeMachine& m) {
             // Only the SCSI pass-through answers. The handler echoes the request, puts the
             // inquiry data at the request's first byte plus 32, and zero-pads 192 bytes past that
             // point.
             m.devices[test::kDrive0].handlers[kIoctlScsiPassThrough] = [](const Bytes& in) {
                 const Bytes inquiry = test::ScsiInquiry(0, "ATA", "DISK", "1.0", "5VM1ABCD");
                 Bytes out = in;
                 const size_t dataAt = in[0] + 32;
                 out.resize(dataAt + 192, 0);
                 std::copy(inquiry.begin(), inquiry.end(), out.begin() + dataAt);
                 return Reply{true, out};
             };
         },
         L"GGVMFABCD"},
        {"only WMI (as under Wine)",
         [](FakeMachine& m) {
             // The processor and adapter also answer here, so this shows WMI is tried before them
             // once every disk method has failed.
             StorageSerial(m, "3132333435");  // ten hex digits: the storage source fails
             m.wmi[kDiskQuery] = {{"SerialNumber", "WINEHDISK"}, {"Model", "Wine Disk Drive"}};
             Processor(m, 0x000906EA);
             Adapter(m);
         },
         L"JINEHDISK"},
        {"Windows 9x: gimAuto has no ports or ASPI, gimNT answers",
         [](FakeMachine& m) {
             // Platform 1 with version 4.10 stands for Windows 9x, as in the BIOS cases of
             // SourcesTest. The same SMART serial then comes back under tag D instead of gimAuto's
             // C.
             m.version = OsVersion{1, 4, 10};
             SmartSerial(m, "WD-WCAV12345678");
         },
         L"DIKMEFGHI"},
        {"no disk serial: SMART identify text",
         [](FakeMachine& m) {
             // There is no disk serial anywhere. The miniport reply holds text from byte 124, with
             // one low byte per 16-bit unit; read with each word pair swapped, it gives KLMNOPQR
             // after tag K.
             m.devices[test::kDrive0].handlers[kIoctlScsiMiniport] = [](const Bytes&) {
                 Bytes out(580, 0);
                 const wchar_t units[] = L"LKNMPORQ";  // words swapped pairwise as the answer holds them
                 for (int i = 0; i < 8; ++i)
                     out[124 + 2 * i] = static_cast<uint8_t>(units[i]);
                 return Reply{true, out};
             };
             Processor(m, 0x000906EA);
         },
         L"KKLMNOPQR"},
        {"no disk: processor signature with adapter address",
         [](FakeMachine& m) {
             // The composite is tag O, then the first four letters of the processor part (CEJNOMEA
             // in SourcesTest), then the first four of the adapter part (CJBKABAA).
             Processor(m, 0x000906EA);
             Adapter(m);
         },
         L"OCEJNCJBK"},
        {"no disk, no adapter: processor signature alone", [](FakeMachine& m) { Processor(m, 0x000906EA); },
         L"PCEJNOMEA"},
        {"no disk, short processor signature: adapter alone",
         [](FakeMachine& m) {
             // Signature 1 yields the text 11, which normalizes to just CD. That is too short, so
             // the adapter part stands alone after tag M.
             Processor(m, 0x00000001);
             Adapter(m);
         },
         L"MCJBKABAA"},
        {"nothing but the processor's short signature: BIOS date code",
         [](FakeMachine& m) { Processor(m, 0x00000001); }, L"SWCTBDSFM"},
        {"BIOS date code shorter than 8 letters is returned as it is",
         [](FakeMachine& m) {
             Processor(m, 0x00000001);
             // A registry date that normalizes to seven letters is kept without padding, giving
             // nine characters shorter than the usual tag plus 8.
             m.registry["HARDWARE\\DESCRIPTION\\System|SystemBiosDate"] = "01/15/09";
         },
         L"SRARBIBI"},
    };
    // A fresh machine for each row keeps the answers of one case from leaking into the next.
    for (const ChainCase& c : cases) {
        FakeMachine m;
        c.setup(m);
        EXPECT_EQ(BuildMachineId(m), c.expected) << c.name;
    }
}

// With a full storage serial, WMI is never queried and the SMART version request is never sent,
// which shows the chain stops at the first full source.
TEST(BuildMachineId, StopsAtTheFirstFullSource) {
    FakeMachine m;
    StorageSerial(m, "S1ABCDEFGH");
    m.wmi[kDiskQuery] = {{"SerialNumber", "WMI12345"}};
    Adapter(m);
    ASSERT_EQ(BuildMachineId(m), L"BBADCFEHG");
    EXPECT_TRUE(m.wmiQueries.empty());
    EXPECT_TRUE(m.RequestsWith(kSmartGetVersion).empty());
}

// Only WMI answers, so every disk method before it is tried and fails, and each one leaves its
// device opens in m.opens.
TEST(BuildMachineId, TriesEveryMethodInOrderOnTheFirstDrive) {
    FakeMachine m;
    m.wmi[kDiskQuery] = {{"SerialNumber", "WINEHDISK"}};
    ASSERT_EQ(BuildMachineId(m), L"JINEHDISK");
    // gimAuto (NT, then SCSI port 0, then zero rights), gimNT, gimScsi, gimByName and gimZeroRights each tried
    // the first drive; gim9x and gimASPI failed without a device.
    std::vector<std::string> opened;
    // Only the opened paths are compared; the access mode recorded with each open is dropped.
    for (const auto& [path, access] : m.opens)
        opened.push_back(path);
    const std::vector<std::string> expected = {
        test::kDrive0,                                    // storage serial
        test::kDrive0,   "\\\\.\\Scsi0:", test::kDrive0,  // gimAuto
        test::kDrive0,                                    // gimNT
        "\\\\.\\Scsi0:",                                  // gimScsi
        test::kDrive0,   test::kDrive0,                   // gimByName, then zero rights on the name
        test::kDrive0,                                    // gimZeroRights
    };
    // Only the first expected.size() opens are compared; any opens after them are not checked.
    EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + expected.size()), expected);
}

TEST(BuildMachineId, EmptyMachineGivesTheBiosFallbackAndNeverThrows) {
    FakeMachine m;
    // Clearing the version makes the OS version query fail, as for the BIOS row with a failed
    // version query.
    m.version.reset();
    EXPECT_EQ(BuildMachineId(m), L"SOWCTOWCT");  // n = 261007, CPUID 0: v = n
}

}  // namespace
}  // namespace identity
