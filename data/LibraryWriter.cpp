#include "LibraryWriter.h"

#include "PeFormat.h"

#include <array>

namespace zort {
namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kResourceRva = 0x1000;
constexpr std::uint32_t kImageBase = 0x10000000;

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

class Writer {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void text(const char* s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            u8(s[i]);
    }
    void padTo(std::size_t size) { bytes_.resize(size, 0); }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

using Blocks = std::map<std::uint16_t, std::array<std::u16string, 16>>;

Blocks GroupIntoBlocks(const StringTable& strings) {
    Blocks blocks;
    for (const auto& [id, text] : strings) {
        if (!text.empty())
            blocks[static_cast<std::uint16_t>(id / 16 + 1)][id % 16] = text;
    }
    return blocks;
}

void WriteDirectoryHeader(Writer& w, std::uint16_t idEntries) {
    w.u32(0); // characteristics
    w.u32(0); // time stamp, kept 0 so that builds are reproducible
    w.u16(0); // major version
    w.u16(0); // minor version
    w.u16(0); // named entries
    w.u16(idEntries);
}

// Root (type 6) -> one directory per block -> one Polish data entry each,
// then the data entries, then the block data.
std::vector<std::uint8_t> BuildResourceSection(const Blocks& blocks) {
    using namespace pe::resource;
    const auto count = static_cast<std::uint32_t>(blocks.size());
    const auto directorySize = [](std::uint32_t entries) {
        return static_cast<std::uint32_t>(kDirectorySize + kEntrySize * entries);
    };
    const std::uint32_t rootSize = directorySize(1);
    const std::uint32_t typeSize = directorySize(count);
    const std::uint32_t languageSize = directorySize(1);
    const std::uint32_t languagesAt = rootSize + typeSize;
    const std::uint32_t entriesAt = languagesAt + languageSize * count;
    std::uint32_t dataAt = entriesAt + static_cast<std::uint32_t>(kDataEntrySize) * count;

    Writer w;
    WriteDirectoryHeader(w, 1);
    w.u32(kTypeString);
    w.u32(kSubdirectoryFlag | rootSize);

    WriteDirectoryHeader(w, static_cast<std::uint16_t>(count));
    std::uint32_t index = 0;
    for (const auto& [number, strings] : blocks) {
        w.u32(number);
        w.u32(kSubdirectoryFlag | (languagesAt + languageSize * index++));
    }
    for (index = 0; index < count; ++index) {
        WriteDirectoryHeader(w, 1);
        w.u32(pe::language::kPolish);
        w.u32(entriesAt + static_cast<std::uint32_t>(kDataEntrySize) * index);
    }
    for (const auto& [number, strings] : blocks) {
        std::uint32_t size = 0;
        for (const auto& s : strings)
            size += 2 + 2 * static_cast<std::uint32_t>(s.size());
        w.u32(kResourceRva + dataAt);
        w.u32(size);
        w.u32(0); // code page
        w.u32(0); // reserved
        dataAt = AlignUp(dataAt + size, 4);
    }
    for (const auto& [number, strings] : blocks) {
        for (const auto& s : strings) {
            w.u16(static_cast<std::uint16_t>(s.size()));
            for (char16_t unit : s)
                w.u16(unit);
        }
        w.padTo(AlignUp(static_cast<std::uint32_t>(w.size()), 4));
    }
    return w.take();
}

} // namespace

std::vector<std::uint8_t> BuildStringLibrary(const StringTable& strings) {
    const std::vector<std::uint8_t> resources = BuildResourceSection(GroupIntoBlocks(strings));
    const auto resourceSize = static_cast<std::uint32_t>(resources.size());
    const std::uint32_t rawSize = AlignUp(resourceSize, kFileAlignment);
    const std::uint32_t imageSize = kResourceRva + AlignUp(resourceSize, kSectionAlignment);

    Writer w;
    // DOS header: only the signature and the offset of the PE header matter.
    w.u16(pe::dos::kSignature);
    w.padTo(pe::dos::kPeOffsetField);
    w.u32(static_cast<std::uint32_t>(pe::dos::kHeaderSize));

    w.u32(pe::kPeSignature);
    w.u16(pe::coff::kMachineI386);
    w.u16(1); // one section
    w.u32(0); // time stamp
    w.u32(0); // symbol table
    w.u32(0); // symbols
    w.u16(static_cast<std::uint16_t>(pe::optional::kSizePe32));
    w.u16(pe::coff::kDll | pe::coff::k32BitMachine | pe::coff::kSymbolsStripped |
          pe::coff::kLineNumbersStripped | pe::coff::kExecutableImage);

    w.u16(pe::optional::kMagicPe32);
    w.u8(1); // linker version
    w.u8(0);
    w.u32(0);            // size of code
    w.u32(rawSize);      // size of initialised data
    w.u32(0);            // size of uninitialised data
    w.u32(0);            // entry point: none
    w.u32(kResourceRva); // base of code
    w.u32(kResourceRva); // base of data
    w.u32(kImageBase);
    w.u32(kSectionAlignment);
    w.u32(kFileAlignment);
    w.u16(4); // OS version
    w.u16(0);
    w.u16(0); // image version
    w.u16(0);
    w.u16(4); // subsystem version
    w.u16(0);
    w.u32(0); // Win32 version value
    w.u32(imageSize);
    w.u32(kHeadersSize);
    w.u32(0); // checksum
    w.u16(pe::optional::kSubsystemWindowsGui);
    // Nothing to relocate, so a dynamic base costs nothing.
    w.u16(pe::optional::kNoSeh | pe::optional::kNxCompatible | pe::optional::kDynamicBase);
    w.u32(0x100000); // stack reserve
    w.u32(0x1000);   // stack commit
    w.u32(0x100000); // heap reserve
    w.u32(0x1000);   // heap commit
    w.u32(0);        // loader flags
    w.u32(pe::optional::kDirectoryCount);
    for (std::uint32_t i = 0; i < pe::optional::kDirectoryCount; ++i) {
        const bool resource = i == pe::data_directory::kResourceIndex;
        w.u32(resource ? kResourceRva : 0);
        w.u32(resource ? resourceSize : 0);
    }

    w.text(".rsrc\0\0\0", pe::section::kNameSize);
    w.u32(resourceSize); // virtual size
    w.u32(kResourceRva);
    w.u32(rawSize);
    w.u32(kHeadersSize); // raw data offset
    w.u32(0);            // relocations
    w.u32(0);            // line numbers
    w.u16(0);
    w.u16(0);
    w.u32(pe::section::kInitialisedData | pe::section::kReadable);

    w.padTo(kHeadersSize);
    std::vector<std::uint8_t> image = w.take();
    image.insert(image.end(), resources.begin(), resources.end());
    image.resize(kHeadersSize + rawSize, 0);
    return image;
}

} // namespace zort
