#pragma once

#include "data/ByteView.h"
#include "data/PeFormat.h"
#include "support/FileBytes.h"
#include "support/Result.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zort {

// The largest data library the programs read: 64 MiB. A string table of
// all 65,536 IDs at the 240 characters the program reads is about 32 MB,
// and real libraries are a few hundred KB; anything larger is refused
// before a byte of it is read.
inline constexpr std::uint64_t kMaxLibraryFileSize = std::uint64_t{64} << 20;
inline constexpr FileLimit kLibraryFileLimit{kMaxLibraryFileSize, "biblioteka danych"};

// An open data library: a PE image read into memory, with the string-table
// blocks located once at open. Nothing in the image is ever executed.
// Closing is the destructor; a library is opened for one operation only,
// on one thread.
class DataLibrary {
    struct Block {
        std::uint16_t number; // string ID / 16 + 1
        ByteView data;        // the block's sixteen counted strings
    };
    // The first block whose number is `number` or above.
    static const Block* FirstBlockFrom(std::span<const Block> blocks, std::uint32_t number);
    static const Block* FindBlock(std::span<const Block> blocks, std::uint32_t number);

  public:
    // Fails with CannotRead when the file cannot be opened or read or is no
    // regular file, TooLarge above kMaxLibraryFileSize, and NotPeImage when
    // it is not a PE image. A PE image whose resources are missing or
    // damaged opens; the strings it cannot reach read as empty.
    [[nodiscard]] static Result<DataLibrary> Open(const std::filesystem::path& path);
    [[nodiscard]] static Result<DataLibrary> FromBytes(std::span<const std::uint8_t> bytes);

    // The string with this ID as stored (UTF-16), or nothing when the library
    // holds no string there. An empty stored string also reads as nothing.
    std::optional<std::u16string> StoredString(std::uint16_t id) const;

    // The stored units of the string with this ID, without copying; empty
    // when the string cannot be reached.
    struct Units {
        ByteView bytes; // little-endian UTF-16, exactly `count` units
        std::uint32_t count = 0;
        char16_t at(std::uint32_t i) const {
            return static_cast<char16_t>(bytes.u16(2 * std::uint64_t{i}).value_or(0));
        }
    };
    // The units of one string, as the system's own reader finds them: its
    // block, then the strings before it in the block. The block last read
    // is kept walked, so that reading ID after ID costs what a Cursor does.
    Units StoredUnits(std::uint16_t id) const {
        const std::uint32_t number = pe::string_table::BlockNumber(id);
        if (number != walkedNumber_)
            walkBlock(number);
        return walked_[pe::string_table::SlotInBlock(id)];
    }

    // Walks the stored strings from one ID upwards, each block once.
    class Cursor {
      public:
        Cursor(const DataLibrary& library, std::uint16_t firstId);
        std::uint32_t nextId() const { return id_; }
        // Moves on to the first ID of the next block present when the next
        // ID's block is absent (past ID 65535 when none is): the IDs passed
        // over all read as empty.
        void skipAbsentBlocks() {
            if (slot_ == pe::string_table::kStringsPerBlock || data_.size() == 0)
                enterPresentBlock();
        }
        // The units of the next ID (empty where none can be reached), then
        // moves on by one ID.
        Units next() {
            if (slot_ == pe::string_table::kStringsPerBlock)
                enterBlock(id_);
            ++slot_;
            ++id_;
            auto length = data_.u16(at_);
            if (!length)
                return {};
            auto units = data_.sub(at_ + 2, 2 * std::uint64_t{*length});
            if (!units) {
                at_ = kPastTheEnd; // and so are the strings after it
                return {};
            }
            at_ += 2 + units->size();
            return Units{*units, *length};
        }

      private:
        static constexpr std::uint64_t kPastTheEnd = ~std::uint64_t{0};
        void enterBlock(std::uint32_t id);
        void enterPresentBlock();

        std::span<const Block> blocks_; // stays valid when the library moves
        std::uint32_t id_;
        std::uint32_t slot_ = pe::string_table::kStringsPerBlock; // position in the block
        ByteView data_;
        std::uint64_t at_ = 0;
    };

    // What is wrong with the string table's own structure, empty when
    // nothing: the resources cut short by the end of the file, directories
    // outside them or looping, a block that lies outside the file or whose
    // sixteen counted strings do not fill it exactly. The strings that can
    // be reached still read; zort-cli refuses such a file, the window reads
    // it. Each block is walked on every call: ask once.
    std::string damage() const;

    // How many resource directory entries the open looked at: never more
    // than the resource section has room for, whatever the file claims.
    std::uint64_t directoryEntriesRead() const { return directoryEntriesRead_; }

    // Every string ID of the blocks present, increasing: the only IDs that
    // can hold a string.
    std::vector<std::uint16_t> IdsOfPresentBlocks() const;

  private:
    explicit DataLibrary(FileBytes bytes) : bytes_(std::move(bytes)) {}
    static Result<DataLibrary> Parse(FileBytes bytes);

    FileBytes bytes_;
    std::vector<Block> blocks_; // sorted by number, at most one per number
    std::uint64_t directoryEntriesRead_ = 0;
    std::string damage_;
    // The block last read by ID, its strings found as a cursor steps over
    // them: a read by ID costs the same for the last string of a block as
    // for the first, and the open pays nothing for it.
    void walkBlock(std::uint32_t number) const;
    mutable std::uint32_t walkedNumber_ = 0; // none: block numbers start at 1
    mutable std::array<Units, pe::string_table::kStringsPerBlock> walked_{};
};

// The string with this ID as the ANSI string API hands it to a caller's
// buffer of `capacity` characters: converted to Windows-1250, cut to
// capacity - 1 characters and at the first NUL. A missing ID reads as "".
std::string LoadDataString(const DataLibrary& library, std::uint16_t id, int capacity);

// The same for the cursor's next ID, then moves the cursor on by one.
std::string LoadDataString(DataLibrary::Cursor& cursor, int capacity);

// The first characters of the string of `units` as LoadDataString converts
// it, at most out.size() of them, into `out`; returns how many there are.
// Reads no further.
std::size_t ConvertPrefix(const DataLibrary::Units& units, int capacity, std::span<char> out);

// LoadDataString for units already fetched. Inline: it is the inner step
// of every full scan.
inline std::string ConvertString(const DataLibrary::Units& units, int capacity) {
    std::string text; // one object on every path, built in the caller's place
    if (capacity <= 1)
        return text;
    text.resize(std::min<std::size_t>(units.count, static_cast<std::size_t>(capacity - 1)));
    text.resize(ConvertPrefix(units, capacity, text));
    return text;
}

// Capacities the program reads with.
inline constexpr int kHeaderCapacity = 31;
inline constexpr int kRecordCapacity = 241;

} // namespace zort
