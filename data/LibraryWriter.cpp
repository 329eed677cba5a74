#include "LibraryWriter.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace zort {
namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kResourceRva = 0x1000;
constexpr std::uint32_t kImageBase = 0x10000000;
constexpr std::uint16_t kLanguagePolish = 0x0415;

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
    const auto count = static_cast<std::uint32_t>(blocks.size());
    const std::uint32_t rootSize = 16 + 8;
    const std::uint32_t typeSize = 16 + 8 * count;
    const std::uint32_t languageSize = 16 + 8;
    const std::uint32_t languagesAt = rootSize + typeSize;
    const std::uint32_t entriesAt = languagesAt + languageSize * count;
    std::uint32_t dataAt = entriesAt + 16 * count;

    Writer w;
    WriteDirectoryHeader(w, 1);
    w.u32(6);
    w.u32(0x80000000u | rootSize);

    WriteDirectoryHeader(w, static_cast<std::uint16_t>(count));
    std::uint32_t index = 0;
    for (const auto& [number, strings] : blocks) {
        w.u32(number);
        w.u32(0x80000000u | (languagesAt + languageSize * index++));
    }
    for (index = 0; index < count; ++index) {
        WriteDirectoryHeader(w, 1);
        w.u32(kLanguagePolish);
        w.u32(entriesAt + 16 * index);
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
    w.text("MZ", 2);
    w.padTo(0x3C);
    w.u32(0x40);

    w.text("PE\0\0", 4);
    w.u16(0x014C);                                     // i386
    w.u16(1);                                          // one section
    w.u32(0);                                          // time stamp
    w.u32(0);                                          // symbol table
    w.u32(0);                                          // symbols
    w.u16(0xE0);                                       // optional header size
    w.u16(0x2000 | 0x0100 | 0x0008 | 0x0004 | 0x0002); // DLL, 32-bit, stripped, executable

    w.u16(0x010B); // PE32
    w.u8(1);       // linker version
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
    w.u32(0);      // checksum
    w.u16(2);      // Windows GUI subsystem
    w.u16(0x0540); // NX compatible, no SEH, dynamic base: nothing to relocate
    w.u32(0x100000);
    w.u32(0x1000);
    w.u32(0x100000);
    w.u32(0x1000);
    w.u32(0);  // loader flags
    w.u32(16); // data directories
    for (int i = 0; i < 16; ++i) {
        w.u32(i == 2 ? kResourceRva : 0);
        w.u32(i == 2 ? resourceSize : 0);
    }

    w.text(".rsrc\0\0\0", 8);
    w.u32(resourceSize);
    w.u32(kResourceRva);
    w.u32(rawSize);
    w.u32(kHeadersSize);
    w.u32(0); // relocations
    w.u32(0); // line numbers
    w.u16(0);
    w.u16(0);
    w.u32(0x40000040); // initialised data, readable

    w.padTo(kHeadersSize);
    std::vector<std::uint8_t> image = w.take();
    image.insert(image.end(), resources.begin(), resources.end());
    image.resize(kHeadersSize + rawSize, 0);
    return image;
}

Result<bool> WriteFileReplacing(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes) {
    auto fail = [&](const std::string& why) {
        return Error{ErrorKind::CannotWrite, path.string() + ": " + why};
    };
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail("cannot create " + temporary.string());
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return fail("write failed");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(ec.message());
    }
    return true;
}

} // namespace zort
