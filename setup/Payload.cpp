/*
 * Reads and checks the payload table compiled into Setup, sums its sizes and finds where the
 * payload starts behind the executable image. A record yields a table only when its size, version,
 * slot count and trailing CRC-32 match and each slot has a valid name, a block size of 2 or 128
 * and at least one block.
 */
#include "setup/Payload.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "setup/Uninstall.h"

namespace {

constexpr std::uint64_t kSector = 512;

template <typename T>
bool ReadAt(std::string_view data, std::uint64_t at, T& out) {
    // Tests at first so the subtraction cannot wrap; a failed read leaves out untouched.
    if (at > data.size() || data.size() - at < sizeof(T))
        return false;
    std::memcpy(&out, data.data() + at, sizeof(T));  // little-endian, as the file format and both targets are
    return true;
}

// One file name after a backslash (the rule the uninstaller applies to folder names).
bool IsSlotName(const std::wstring& name) {
    return name.size() >= 2 && name[0] == L'\\' && IsSingleFolderName(name.substr(1));
}

}  // namespace

std::optional<TPayloadTable> ReadPayloadRecord(std::string_view record) {
    if (record.size() != kPayloadRecordBytes)
        return std::nullopt;
    std::uint32_t version = 0, count = 0, crc = 0;
    // Unchecked reads: one that fails leaves zero, which the version test rejects.
    ReadAt(record, 16, version);
    ReadAt(record, 20, count);
    // The last four bytes hold the CRC-32 of everything before them.
    ReadAt(record, kPayloadRecordBytes - 4, crc);
    if (version != 1 || count != kPayloadSlotCount || PayloadCrc(0, record.data(), kPayloadRecordBytes - 4) != crc)
        return std::nullopt;
    TPayloadTable table;
    for (size_t i = 0; i < kPayloadSlotCount; ++i) {
        const size_t at = kPayloadRecordHead + i * kPayloadRecordSlot;
        TPayloadSlot& slot = table[i];
        for (size_t u = 0; u < kPayloadNameUnits; ++u) {
            std::uint16_t unit = 0;
            ReadAt(record, at + 2 * u, unit);
            if (unit == 0)
                break;
            slot.Name += static_cast<wchar_t>(unit);
        }
        ReadAt(record, at + 2 * kPayloadNameUnits, slot.BlockSize);
        ReadAt(record, at + 2 * kPayloadNameUnits + 4, slot.Blocks);
        ReadAt(record, at + 2 * kPayloadNameUnits + 8, slot.Crc);
        // A name filling every unit has no terminating zero and is refused.
        if (slot.Name.size() >= kPayloadNameUnits || !IsSlotName(slot.Name) ||
            (slot.BlockSize != 2 && slot.BlockSize != 128) || slot.Blocks == 0)
            return std::nullopt;
    }
    return table;
}

std::uint32_t PayloadCrc(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    while (size > 0) {
        // zlib's crc32 takes an unsigned int length, so a larger buffer goes in pieces, each
        // continuing the running value.
        const uInt n = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        c = crc32(c, p, n);
        p += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(c);
}

std::uint64_t PayloadBlocks(const TPayloadTable& table) {
    std::uint64_t n = 0;
    for (const TPayloadSlot& s : table)
        n += s.Blocks;
    return n;
}

std::uint64_t PayloadBytes(const TPayloadTable& table) {
    std::uint64_t n = 0;
    for (const TPayloadSlot& s : table)
        n += s.Bytes();
    return n;
}

std::uint64_t NeededMegabytes(const TPayloadTable& table) {
    constexpr std::uint64_t kYazikBytes = 4;
    // Adds the four bytes of yazik.txt, then rounds up: exactly 2 kMegabyte of payload needs 3.
    return (PayloadBytes(table) + kYazikBytes + kMegabyte - 1) / kMegabyte;
}

std::optional<std::uint64_t> PayloadStart(std::string_view image) {
    std::uint16_t mz = 0;
    std::uint32_t pe = 0, signature = 0, headersEnd = 0;
    std::uint16_t sections = 0, optionalSize = 0, magic = 0;
    if (!ReadAt(image, 0, mz) || mz != 0x5A4D || !ReadAt(image, 0x3C, pe))
        return std::nullopt;
    if (!ReadAt(image, pe, signature) || signature != 0x00004550 || !ReadAt(image, pe + 6ull, sections) ||
        !ReadAt(image, pe + 20ull, optionalSize))
        return std::nullopt;
    const std::uint64_t optional = pe + 24ull;
    // PE32 or PE32+: SizeOfHeaders lies at the same place in both.
    if (!ReadAt(image, optional, magic) || (magic != 0x10B && magic != 0x20B) ||
        !ReadAt(image, optional + 60, headersEnd))
        return std::nullopt;
    const std::uint64_t table = optional + optionalSize;
    // The whole section table, 40 bytes a section, must lie inside the image.
    if (table + 40ull * sections > image.size())
        return std::nullopt;
    std::uint64_t end = headersEnd;
    for (std::uint16_t i = 0; i < sections; ++i) {
        std::uint32_t rawSize = 0, rawAt = 0;
        ReadAt(image, table + 40ull * i + 16, rawSize);
        ReadAt(image, table + 40ull * i + 20, rawAt);
        // Sections without raw data take no file space; the end is the furthest raw data, never
        // before the headers.
        if (rawSize != 0)
            end = std::max<std::uint64_t>(end, std::uint64_t{rawAt} + rawSize);
    }
    // Rounded up to a 512-byte sector: an end of 4660 gives 5120.
    return (end + kSector - 1) / kSector * kSector;
}

int GaugeValueAfter(std::uint64_t Copied, std::uint64_t Total) {
    if (Total == 0 || Copied >= Total)
        return 100;
    // A step is a hundredth of Total, at least one: Total 250 gives step 2, so 100 copied shows
    // 50.
    const std::uint64_t step = std::max<std::uint64_t>(1, Total / 100);
    return static_cast<int>(std::min<std::uint64_t>(100, Copied / step));
}
