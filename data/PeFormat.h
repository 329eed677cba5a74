#pragma once

// The parts of the PE/COFF format that a resource-only data library uses:
// field offsets within each structure, their sizes, and the values that mark
// them. Shared by the reader, the writer and the tests, so that no bare
// offset stands anywhere else. All fields are little-endian.

#include <cstdint>

namespace zort::pe {

// DOS header: "MZ", and at 0x3C the file offset of the PE signature.
namespace dos {
inline constexpr std::uint16_t kSignature = 0x5A4D; // "MZ"
inline constexpr std::uint64_t kPeOffsetField = 0x3C;
inline constexpr std::uint64_t kHeaderSize = 0x40;
} // namespace dos

// "PE\0\0", followed by the COFF file header.
inline constexpr std::uint32_t kPeSignature = 0x00004550;
inline constexpr std::uint64_t kPeSignatureSize = 4;

namespace coff {
inline constexpr std::uint64_t kMachine = 0;
inline constexpr std::uint64_t kSectionCount = 2;
inline constexpr std::uint64_t kTimeStamp = 4;
inline constexpr std::uint64_t kSymbolTable = 8;
inline constexpr std::uint64_t kSymbolCount = 12;
inline constexpr std::uint64_t kOptionalHeaderSize = 16;
inline constexpr std::uint64_t kCharacteristics = 18;
inline constexpr std::uint64_t kSize = 20;

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kExecutableImage = 0x0002;
inline constexpr std::uint16_t kLineNumbersStripped = 0x0004;
inline constexpr std::uint16_t kSymbolsStripped = 0x0008;
inline constexpr std::uint16_t k32BitMachine = 0x0100;
inline constexpr std::uint16_t kDll = 0x2000;
} // namespace coff

// The optional header: PE32 and PE32+ differ in where the data
// directories start, and in the width of some fields before them.
namespace optional {
inline constexpr std::uint64_t kMagic = 0;
inline constexpr std::uint16_t kMagicPe32 = 0x010B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x020B;
// Offsets of the data directory count and the first data directory.
inline constexpr std::uint64_t kDirectoryCountPe32 = 92;
inline constexpr std::uint64_t kDirectoriesPe32 = 96;
inline constexpr std::uint64_t kDirectoryCountPe32Plus = 108;
inline constexpr std::uint64_t kDirectoriesPe32Plus = 112;
inline constexpr std::uint32_t kDirectoryCount = 16;
inline constexpr std::uint64_t kSizePe32 = kDirectoriesPe32 + 8 * kDirectoryCount; // 0xE0

inline constexpr std::uint16_t kSubsystemWindowsGui = 2;
inline constexpr std::uint16_t kDynamicBase = 0x0040;
inline constexpr std::uint16_t kNxCompatible = 0x0100;
inline constexpr std::uint16_t kNoSeh = 0x0400;
} // namespace optional

// A data directory: RVA and size.
namespace data_directory {
inline constexpr std::uint64_t kRva = 0;
inline constexpr std::uint64_t kSize = 4;
inline constexpr std::uint64_t kEntrySize = 8;
inline constexpr std::uint32_t kResourceIndex = 2;
} // namespace data_directory

namespace section {
inline constexpr std::uint64_t kName = 0;
inline constexpr std::uint64_t kNameSize = 8;
inline constexpr std::uint64_t kVirtualSize = 8;
inline constexpr std::uint64_t kVirtualAddress = 12;
inline constexpr std::uint64_t kRawSize = 16;
inline constexpr std::uint64_t kRawOffset = 20;
inline constexpr std::uint64_t kCharacteristics = 36;
inline constexpr std::uint64_t kHeaderSize = 40;

inline constexpr std::uint32_t kInitialisedData = 0x00000040;
inline constexpr std::uint32_t kReadable = 0x40000000;
// The classic loader's limit; a data library has one to three.
inline constexpr std::uint32_t kMaxCount = 96;
} // namespace section

// The resource directory tree: type -> name (for strings: the block) ->
// language -> data entry. Offsets inside it are from the directory's start.
namespace resource {
inline constexpr std::uint64_t kNamedEntryCount = 12;
inline constexpr std::uint64_t kIdEntryCount = 14;
inline constexpr std::uint64_t kDirectorySize = 16;

inline constexpr std::uint64_t kEntryName = 0;
inline constexpr std::uint64_t kEntryTarget = 4;
inline constexpr std::uint64_t kEntrySize = 8;
// Set in an entry's target when it points at a subdirectory; set in its
// name when the name is a string rather than a number.
inline constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
inline constexpr std::uint32_t kNameIsStringFlag = 0x80000000u;

inline constexpr std::uint64_t kDataRva = 0;
inline constexpr std::uint64_t kDataSize = 4;
inline constexpr std::uint64_t kDataCodePage = 8;
inline constexpr std::uint64_t kDataEntrySize = 16;

inline constexpr std::uint32_t kTypeString = 6;   // RT_STRING
inline constexpr std::uint32_t kTypeVersion = 16; // RT_VERSION
} // namespace resource

// A string table: block number = ID / 16 + 1; each block holds sixteen
// strings, each a 16-bit unit count followed by that many UTF-16 units.
namespace string_table {
inline constexpr std::uint32_t kStringsPerBlock = 16;
inline constexpr std::uint32_t kLastBlockNumber = 0xFFFF / kStringsPerBlock + 1; // 4096

constexpr std::uint32_t BlockNumber(std::uint16_t id) {
    return id / kStringsPerBlock + 1;
}
constexpr std::uint32_t SlotInBlock(std::uint16_t id) {
    return id % kStringsPerBlock;
}
constexpr std::uint32_t FirstIdOfBlock(std::uint32_t number) {
    return (number - 1) * kStringsPerBlock;
}
} // namespace string_table

// Language IDs the language choice looks for.
namespace language {
inline constexpr std::uint16_t kNeutral = 0x0000;
inline constexpr std::uint16_t kPolish = 0x0415;
inline constexpr std::uint16_t kPrimaryMask = 0x03FF;
inline constexpr std::uint16_t kPrimaryPolish = 0x15;
inline constexpr std::uint16_t kEnglishUs = 0x0409;
} // namespace language

} // namespace zort::pe
