/*
 * Builds in memory the bytes of a PE32 DLL that holds a string table and, when string 0 is not
 * empty, a version record. The strings are grouped into blocks of sixteen, the blocks and the
 * record are laid out as one resource directory tree, and the headers are then put in front of it.
 * Offsets are computed before the bytes they point at are written, so the size sums must agree
 * with the order and size of the later writes. The result depends on no clock or other outside
 * state.
 */
#include "data/LibraryWriter.h"

#include "data/PeFormat.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zort {
namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
// Must hold the headers in full: 64 + 4 + 20 + 224 + 40 = 352 bytes, within 512. Padding to this
// size would cut off anything beyond it.
constexpr std::uint32_t kHeadersSize = 0x200;
// The image address of the only section, one section alignment in, behind the headers. Data
// entries hold addresses counted from the image base, so they add this; directory offsets do not.
constexpr std::uint32_t kResourceRva = 0x1000;
constexpr std::uint32_t kImageBase = 0x10000000;

// Rounds up to a multiple: with 0x200, 513 gives 1024 and 512 stays 512.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// A byte buffer that grows at its end, low byte first as PE requires; its size is the offset of
// the next write.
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
    // Reads exactly `width` characters and looks for no terminator, so `s` must have that many.
    void text(const char* s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            u8(s[i]);
    }
    // Takes the total size to reach, not the number of bytes to add; a size below the present one
    // would cut bytes off.
    void padTo(std::size_t size) { bytes_.resize(size, 0); }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

using Blocks = std::map<std::uint16_t, std::array<std::u16string, 16>>;

// ID 10017 goes to block 10017 / 16 + 1 = 627, slot 1. Empty strings create no block, and slots
// left unset are later written as zero lengths. The map keeps block numbers ascending, the order a
// resource directory needs.
Blocks GroupIntoBlocks(const StringTable& strings) {
    Blocks blocks;
    for (const auto& [id, text] : strings) {
        if (!text.empty())
            blocks[static_cast<std::uint16_t>(id / 16 + 1)][id % 16] = text;
    }
    return blocks;
}

// A version record (VS_VERSIONINFO) for a library whose header (string 0)
// gives its version text: what Windows' file properties show of it.
class VersionBlock {
  public:
    // Opens a block: its length is written when it closes.
    std::size_t open(std::u16string_view key, std::uint16_t valueLength, bool text) {
        // The padding falls before this block's start, so it counts in the length of the enclosing
        // block but not in this one's.
        align();
        const std::size_t at = bytes_.size();
        u16(0);
        // Counted in 16-bit units for text and in bytes for binary values.
        u16(valueLength);
        u16(text ? 1 : 0);
        for (char16_t unit : key)
            u16(unit);
        u16(0);
        // The value must start on a four-byte boundary: the 15-unit key VS_VERSION_INFO ends at 6
        // + 32 = 38, and two bytes of padding bring it to 40.
        align();
        return at;
    }
    // Takes the offset that open returned and fills in the length up to the current end. Inner
    // blocks must be closed before outer ones, so that each length covers its own children and no
    // later sibling.
    void close(std::size_t at) {
        const auto length = static_cast<std::uint16_t>(bytes_.size() - at);
        bytes_[at] = static_cast<std::uint8_t>(length & 0xFF);
        bytes_[at + 1] = static_cast<std::uint8_t>(length >> 8);
    }
    void string(std::u16string_view key, std::u16string_view value) {
        // The extra unit is the terminating zero, which the value length includes.
        const std::size_t at = open(key, static_cast<std::uint16_t>(value.size() + 1), true);
        for (char16_t unit : value)
            u16(unit);
        u16(0);
        close(at);
    }
    void u16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void align() { bytes_.resize((bytes_.size() + 3) / 4 * 4, 0); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// "1.05" gives 1.5.0.0; a version text that starts with no number, 0.0.0.0.
std::pair<std::uint32_t, std::uint32_t> NumericVersion(std::u16string_view text) {
    std::uint32_t parts[4] = {};
    std::size_t part = 0;
    for (char16_t c : text) {
        // Capping after each digit keeps the part within its 16 bits, and the next multiplication
        // cannot overflow. Any other character, or a fourth dot, ends the number.
        if (c >= u'0' && c <= u'9')
            parts[part] = std::min<std::uint32_t>(parts[part] * 10 + (c - u'0'), 0xFFFF);
        else if (c == u'.' && part < 3)
            ++part;
        else
            break;
    }
    return {(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

std::vector<std::uint8_t> VersionRecord(const std::u16string& header) {
    // The version text as the program shows it: positions 1-4 and 6-15.
    const std::u16string version =
        header.substr(0, 4) + u"  " + (header.size() > 5 ? header.substr(5, 10) : u"");
    // substr would throw for a start beyond the end, so the second part above is taken only from a
    // header longer than five units; the first four can be asked of a shorter one.
    const auto [ms, ls] = NumericVersion(header.substr(0, 4));
    VersionBlock b;
    const std::size_t root = b.open(u"VS_VERSION_INFO", 52, false);
    // Thirteen values of four bytes make the 52 announced to open. The version pair stands twice,
    // for the file and for the product.
    for (std::uint32_t v : {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u,
                            0x00040004u /* Windows NT */, 2u /* a library */, 0u, 0u, 0u})
        b.u32(v);
    const std::size_t strings = b.open(u"StringFileInfo", 0, true);
    const std::size_t table = b.open(u"041504E2", 0, true); // Polish, Windows-1250
    b.string(u"FileDescription", u"Biblioteka danych ZORT");
    b.string(u"FileVersion", version);
    b.string(u"InternalName", u"zort");
    b.string(u"OriginalFilename", u"zort.dll");
    b.string(u"ProductName", u"ZORT");
    b.string(u"ProductVersion", version);
    b.close(table);
    b.close(strings);
    const std::size_t variables = b.open(u"VarFileInfo", 0, true);
    const std::size_t translation = b.open(u"Translation", 4, false);
    // Language 0x0415 in the low word, code page 0x04E2 in the high one. It must name the same
    // pair as the key 041504E2 above, by which readers find the string table.
    b.u32(0x04E20415);
    b.close(translation);
    b.close(variables);
    b.close(root);
    return b.take();
}

// Writes the 16 bytes before a directory's entries; the caller must follow with exactly
// `idEntries` entries.
void WriteDirectoryHeader(Writer& w, std::uint16_t idEntries) {
    w.u32(0); // characteristics
    w.u32(0); // time stamp, kept 0 so that builds are reproducible
    w.u16(0); // major version
    w.u16(0); // minor version
    w.u16(0); // named entries
    w.u16(idEntries);
}

// Root (type 6, and type 16 when there is a version record) -> one
// directory per block (and one for the record) -> one Polish data entry
// each, then the data entries, then the data.
std::vector<std::uint8_t> BuildResourceSection(const Blocks& blocks,
                                               const std::vector<std::uint8_t>& version) {
    using namespace pe::resource;
    const auto count = static_cast<std::uint32_t>(blocks.size());
    const bool versioned = !version.empty();
    const std::uint32_t types = versioned ? 2 : 1;
    const std::uint32_t items = count + (versioned ? 1 : 0); // data entries
    const auto directorySize = [](std::uint32_t entries) {
        return static_cast<std::uint32_t>(kDirectorySize + kEntrySize * entries);
    };
    // With two blocks and a version record: root 32 bytes, block directory 32, record directory at
    // 64, language directories from 88 (three of 24), data entries from 160 (three of 16), data
    // from 208. Every part is a multiple of eight, so the data starts aligned.
    const std::uint32_t rootSize = directorySize(types);
    const std::uint32_t typeSize = directorySize(count);
    const std::uint32_t versionTypeAt = rootSize + typeSize;
    const std::uint32_t languageSize = directorySize(1);
    const std::uint32_t languagesAt = versionTypeAt + (versioned ? directorySize(1) : 0);
    const std::uint32_t entriesAt = languagesAt + languageSize * items;
    std::uint32_t dataAt = entriesAt + static_cast<std::uint32_t>(kDataEntrySize) * items;

    Writer w;
    WriteDirectoryHeader(w, static_cast<std::uint16_t>(types));
    w.u32(kTypeString);
    // The block directory comes right after the root, hence its offset. The high bit marks a
    // subdirectory; without it the target would be taken for a data entry.
    w.u32(kSubdirectoryFlag | rootSize);
    if (versioned) {
        w.u32(kTypeVersion);
        w.u32(kSubdirectoryFlag | versionTypeAt);
    }

    WriteDirectoryHeader(w, static_cast<std::uint16_t>(count));
    std::uint32_t index = 0;
    for (const auto& [number, strings] : blocks) {
        w.u32(number);
        // Language directories stand in block order, with the version record's after the last
        // block's, at index `count`.
        w.u32(kSubdirectoryFlag | (languagesAt + languageSize * index++));
    }
    if (versioned) {
        WriteDirectoryHeader(w, 1);
        w.u32(1); // the record's name
        w.u32(kSubdirectoryFlag | (languagesAt + languageSize * count));
    }
    for (index = 0; index < items; ++index) {
        WriteDirectoryHeader(w, 1);
        w.u32(pe::language::kPolish);
        // No flag here: this target is a data entry, the leaf of the tree.
        w.u32(entriesAt + static_cast<std::uint32_t>(kDataEntrySize) * index);
    }
    // Must be called in the order the data is written below, as each call moves `dataAt` past its
    // data with the same padding to four bytes.
    auto dataEntry = [&](std::uint32_t size) {
        w.u32(kResourceRva + dataAt);
        w.u32(size);
        w.u32(0); // code page
        w.u32(0); // reserved
        dataAt = AlignUp(dataAt + size, 4);
    };
    for (const auto& [number, strings] : blocks) {
        std::uint32_t size = 0;
        // Each of the sixteen slots takes two bytes for its length even when empty: a block with a
        // single five-unit string has 32 + 10 = 42 bytes, and the next data starts 44 further on.
        for (const auto& s : strings)
            size += 2 + 2 * static_cast<std::uint32_t>(s.size());
        dataEntry(size);
    }
    if (versioned)
        dataEntry(static_cast<std::uint32_t>(version.size()));
    for (const auto& [number, strings] : blocks) {
        for (const auto& s : strings) {
            // The length field has 16 bits, so the table's limit of 65535 units a text is a
            // precondition here.
            w.u16(static_cast<std::uint16_t>(s.size()));
            for (char16_t unit : s)
                w.u16(unit);
        }
        w.padTo(AlignUp(static_cast<std::uint32_t>(w.size()), 4));
    }
    for (std::uint8_t byte : version)
        w.u8(byte);
    w.padTo(AlignUp(static_cast<std::uint32_t>(w.size()), 4));
    return w.take();
}

} // namespace

// An empty table still gives a valid tree shape: a string type whose directory has no entries, 40
// bytes in all.
std::vector<std::uint8_t> BuildStringLibrary(const StringTable& strings) {
    const auto header = strings.find(0);
    const std::vector<std::uint8_t> resources = BuildResourceSection(
        GroupIntoBlocks(strings), header == strings.end() || header->second.empty()
                                      ? std::vector<std::uint8_t>()
                                      : VersionRecord(header->second));
    const auto resourceSize = static_cast<std::uint32_t>(resources.size());
    // The file and the image round differently: 1500 bytes of resources take 1536 in the file, and
    // 4096 in memory after the first 4096 for the headers.
    const std::uint32_t rawSize = AlignUp(resourceSize, kFileAlignment);
    const std::uint32_t imageSize = kResourceRva + AlignUp(resourceSize, kSectionAlignment);

    Writer w;
    // DOS header: only the signature and the offset of the PE header matter.
    w.u16(pe::dos::kSignature);
    // Zeros up to 0x3C and then the four-byte offset end the DOS header at 0x40, just where that
    // offset says the PE signature stands.
    w.padTo(pe::dos::kPeOffsetField);
    w.u32(static_cast<std::uint32_t>(pe::dos::kHeaderSize));

    w.u32(pe::kPeSignature);
    w.u16(pe::coff::kMachineI386);
    w.u16(1); // one section
    w.u32(0); // time stamp
    w.u32(0); // symbol table
    w.u32(0); // symbols
    // Must equal the bytes written from the magic number to the last data directory, 96 + 16 * 8 =
    // 224, because the section table is looked for right after them.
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
    // All sixteen slots are written, the unused ones as zeros, to fill the announced header size.
    for (std::uint32_t i = 0; i < pe::optional::kDirectoryCount; ++i) {
        const bool resource = i == pe::data_directory::kResourceIndex;
        w.u32(resource ? kResourceRva : 0);
        w.u32(resource ? resourceSize : 0);
    }

    w.text(".rsrc\0\0\0", pe::section::kNameSize);
    // The size before padding; the raw size below is the one rounded to the file alignment.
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
    // Fills the section up to the raw size its header states.
    image.resize(kHeadersSize + rawSize, 0);
    return image;
}

} // namespace zort
