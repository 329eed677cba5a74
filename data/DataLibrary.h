#pragma once

#include "ByteView.h"
#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zort {

// An open data library: a PE image read into memory, with the string-table
// blocks located once at open. Nothing in the image is ever executed.
// Closing is the destructor; a library is opened for one operation only.
class DataLibrary {
  public:
    // Fails with CannotRead when the file cannot be read and with NotPeImage
    // when it is not a PE image. A PE image whose resources are missing or
    // damaged opens; the strings it cannot reach read as empty.
    static Result<DataLibrary> Open(const std::filesystem::path& path);
    static Result<DataLibrary> FromBytes(std::vector<std::uint8_t> bytes);

    // The string with this ID as stored (UTF-16), or nothing when the library
    // holds no string there. An empty stored string also reads as nothing.
    std::optional<std::u16string> StoredString(std::uint16_t id) const;

    // The stored units of the string with this ID, at most maxUnits of them,
    // without copying; empty when the string cannot be reached.
    struct Units {
        ByteView bytes; // little-endian UTF-16
        std::uint32_t count = 0;
        // `bytes` holds exactly `count` units, checked when it was cut out.
        char16_t at(std::uint32_t i) const {
            const auto* p = bytes.bytes().data() + 2 * std::size_t{i};
            return static_cast<char16_t>(p[0] | (p[1] << 8));
        }
    };
    Units StoredUnits(std::uint16_t id) const;

  private:
    struct Block {
        std::uint16_t number; // string ID / 16 + 1
        std::uint64_t offset; // of the block's data in the file
        std::uint64_t size;
    };

    explicit DataLibrary(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ByteView view() const { return ByteView(bytes_); }
    const Block* FindBlock(std::uint16_t number) const;

    std::vector<std::uint8_t> bytes_;
    std::vector<Block> blocks_; // sorted by number, at most one per number
};

// The string with this ID as the ANSI string API hands it to a caller's
// buffer of `capacity` characters: converted to Windows-1250, cut to
// capacity - 1 characters and at the first NUL. A missing ID reads as "".
std::string LoadDataString(const DataLibrary& library, std::uint16_t id, int capacity);

// Capacities the program reads with.
inline constexpr int kHeaderCapacity = 31;
inline constexpr int kRecordCapacity = 241;

} // namespace zort
