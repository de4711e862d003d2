// Setup's payload: the eight files that lie behind its own image, each as whole blocks of its slot's size, from the
// payload start on. The slot table is made by the build (tools/payload/payload.py table) from the very files it
// appends and compiled into the program as the bytes kPayloadRecord: for each slot its name, block size, block count
// and the CRC-32 of its padded bytes, the whole closed by a CRC-32 of its own, so that a damaged table is refused
// like a damaged file. Pure logic, no windows.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TPayloadSlot {
    std::wstring Name;  // appended to the installation folder: "\Trelm Mail.exe"
    std::uint32_t BlockSize = 0;
    std::uint32_t Blocks = 0;
    std::uint32_t Crc = 0;  // CRC-32 of the slot's Bytes()
    std::uint64_t Bytes() const { return std::uint64_t{BlockSize} * Blocks; }
};

inline constexpr std::size_t kPayloadSlotCount = 8;
using TPayloadTable = std::array<TPayloadSlot, kPayloadSlotCount>;

// The files Setup writes, in payload order: what the uninstaller removes again. The build's slot list names the same.
inline constexpr std::array<const wchar_t*, 8> kPayloadFileNames = {
    L"\\Trelm Mail.exe",
    L"\\Uninstall_Trelm Mail.exe",
    L"\\TrelmMail_help.chm",
    L"\\TrelmMail_rus.lng",
    L"\\prishol_mail.wav",
#ifdef _WIN64
    L"\\libcrypto-3-x64.dll",
    L"\\libssl-3-x64.dll",
#else
    L"\\libcrypto-3.dll",
    L"\\libssl-3.dll",
#endif
    L"\\budilnik.wav",
};

// The compiled table's layout, little-endian: 16 bytes "TrelmMailPayload" (which lets tools find it in the image),
// version 1 and the slot count 8 (32 bits each); per slot the name in 32 UTF-16 units (zero-filled, at least one
// zero), block size, block count and CRC-32 (32 bits each); then the CRC-32 of all bytes before it.
inline constexpr std::size_t kPayloadNameUnits = 32;
inline constexpr std::size_t kPayloadRecordHead = 24;
inline constexpr std::size_t kPayloadRecordSlot = kPayloadNameUnits * 2 + 12;
inline constexpr std::size_t kPayloadRecordBytes = kPayloadRecordHead + kPayloadSlotCount * kPayloadRecordSlot + 4;

// The table of the running program (a generated source of each Setup build).
extern const unsigned char kPayloadRecord[];
extern const std::size_t kPayloadRecordSize;

// The table the record describes; nothing when it is damaged: a wrong length, version, slot count or CRC, a name that
// is no single file name after a backslash, a block size other than 2 or 128, or a slot without blocks.
std::optional<TPayloadTable> ReadPayloadRecord(std::string_view record);

// CRC-32 (the one of zlib and PNG) of data, continuing from crc (0 to start).
std::uint32_t PayloadCrc(std::uint32_t crc, const void* data, std::size_t size);

// Sum of the slots' blocks and bytes.
std::uint64_t PayloadBlocks(const TPayloadTable& table);
std::uint64_t PayloadBytes(const TPayloadTable& table);

// What an installation writes into the program folder, in whole megabytes rounded up (a megabyte being 1048576 bytes,
// as the folder page counts the free space): the payload's files as whole blocks and the 4 bytes of "yazik.txt".
inline constexpr std::uint64_t kMegabyte = 1048576;
std::uint64_t NeededMegabytes(const TPayloadTable& table);

// Where the payload begins in the file of a PE32 or PE32+ image: the end of its last section's data in the file (or
// of its headers) rounded up to a multiple of 512. Image holds the file from its first byte, at least up to the end of
// the section table; nothing when it is not such an image or is cut short before that.
std::optional<std::uint64_t> PayloadStart(std::string_view image);

// How many bytes of the image's start PayloadStart needs at most (headers and section table).
inline constexpr std::size_t kPayloadHeaderRead = 64 * 1024;

// The gauge of the copy: the value after Copied of Total blocks, with StepSize = max(1, Total div 100), never above
// 100; after the last block it is 100 whatever the total.
int GaugeValueAfter(std::uint64_t Copied, std::uint64_t Total);
