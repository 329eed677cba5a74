#include "data/DataLibrary.h"

#include "data/PeFormat.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zort {
namespace {

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

struct ImageLayout {
    std::vector<Section> sections;
    std::uint32_t resourceRva = 0;
};

Error NotPe(const std::string& why) {
    return Error{ErrorKind::NotPeImage, "to nie jest obraz PE: " + why};
}

// The headers that make a file a PE image; what lies beyond them (sections,
// the resource directory) may be damaged without the image failing to open.
Result<ImageLayout> ReadLayout(ByteView file) {
    if (file.u16(0) != pe::dos::kSignature)
        return NotPe("brak sygnatury MZ");
    auto peOffset = file.u32(pe::dos::kPeOffsetField);
    if (!peOffset || file.u32(*peOffset) != pe::kPeSignature)
        return NotPe("brak sygnatury PE");
    const std::uint64_t coff = std::uint64_t{*peOffset} + pe::kPeSignatureSize;
    auto sectionCount = file.u16(coff + pe::coff::kSectionCount);
    auto optionalSize = file.u16(coff + pe::coff::kOptionalHeaderSize);
    if (!sectionCount || !optionalSize)
        return NotPe("nagłówek COFF urwany");
    const std::uint64_t optional = coff + pe::coff::kSize;
    auto magic = file.u16(optional + pe::optional::kMagic);
    if (magic != pe::optional::kMagicPe32 && magic != pe::optional::kMagicPe32Plus)
        return NotPe("nieznany rodzaj nagłówka opcjonalnego");
    const bool pe32 = magic == pe::optional::kMagicPe32;

    ImageLayout layout;
    // The resource table is a data directory, if the optional header has it.
    const std::uint64_t directories =
        optional + (pe32 ? pe::optional::kDirectoriesPe32 : pe::optional::kDirectoriesPe32Plus);
    auto directoryCount = file.u32(optional + (pe32 ? pe::optional::kDirectoryCountPe32
                                                    : pe::optional::kDirectoryCountPe32Plus));
    const std::uint64_t resourceEntry =
        directories + pe::data_directory::kResourceIndex * pe::data_directory::kEntrySize;
    if (directoryCount && *directoryCount > pe::data_directory::kResourceIndex &&
        resourceEntry + pe::data_directory::kEntrySize <= optional + *optionalSize) {
        layout.resourceRva = file.u32(resourceEntry + pe::data_directory::kRva).value_or(0);
    }

    const std::uint64_t sectionTable = optional + *optionalSize;
    const std::uint32_t count = std::min<std::uint32_t>(*sectionCount, pe::section::kMaxCount);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto header = file.sub(sectionTable + std::uint64_t{i} * pe::section::kHeaderSize,
                               pe::section::kHeaderSize);
        if (!header)
            break;
        layout.sections.push_back(Section{*header->u32(pe::section::kVirtualAddress),
                                          *header->u32(pe::section::kRawSize),
                                          *header->u32(pe::section::kRawOffset)});
    }
    return layout;
}

// The file bytes behind [rva, rva + size), when one section's raw data holds them all.
std::optional<ByteView> MapRva(ByteView file, const ImageLayout& layout, std::uint64_t rva,
                               std::uint64_t size) {
    for (const auto& s : layout.sections) {
        if (rva < s.virtualAddress)
            continue;
        const std::uint64_t into = rva - s.virtualAddress;
        if (into >= s.rawSize || size > s.rawSize - into)
            continue;
        return file.sub(std::uint64_t{s.rawOffset} + into, size);
    }
    return std::nullopt;
}

// The resource section from the resource directory on, so that the
// directory's own offsets (relative to its start) are checked against it.
// `cut` is set when the section's raw data runs past the end of the file:
// the part in the file is read, and the file is damaged.
std::optional<ByteView> MapResourceSection(ByteView file, const ImageLayout& layout, bool& cut) {
    if (layout.resourceRva == 0)
        return std::nullopt;
    for (const auto& s : layout.sections) {
        if (layout.resourceRva < s.virtualAddress)
            continue;
        const std::uint64_t into = layout.resourceRva - s.virtualAddress;
        if (into >= s.rawSize)
            continue;
        auto raw = file.from(s.rawOffset);
        cut = !raw || raw->size() < s.rawSize;
        if (!raw)
            return std::nullopt;
        auto section = raw->sub(0, std::min<std::uint64_t>(s.rawSize, raw->size()));
        return section ? section->from(into) : std::nullopt;
    }
    return std::nullopt;
}

// Whether a string block holds exactly its sixteen counted strings (a
// compiler may pad it to whole double words with zeros).
bool BlockIsWhole(ByteView data) {
    std::uint64_t at = 0;
    for (std::uint32_t i = 0; i < pe::string_table::kStringsPerBlock; ++i) {
        const auto length = data.u16(at);
        if (!length)
            return false;
        at += 2 + 2 * std::uint64_t{*length};
    }
    if (at > data.size() || data.size() - at > 3)
        return false;
    for (; at < data.size(); ++at) {
        if (data.u8(at) != 0)
            return false;
    }
    return true;
}

std::string BlockName(std::uint32_t number) {
    const std::uint32_t first =
        pe::string_table::FirstIdOfBlock(static_cast<std::uint16_t>(number));
    return "blok napisów " + std::to_string(first) + "–" +
           std::to_string(first + pe::string_table::kStringsPerBlock - 1);
}

// Walks the numbered entries of resource directories, charging each entry
// to one budget for the whole open. Entries of a valid file lie side by side
// in the resource section, so a walk that visits each directory once never
// needs more entries than the section has room for; a hostile file whose
// directories overlap or repeat runs out instead of running long.
class DirectoryWalk {
  public:
    explicit DirectoryWalk(ByteView resources)
        : resources_(resources), limit_(resources.size() / pe::resource::kEntrySize),
          budget_(limit_) {}

    bool exhausted() const { return budget_ == 0; }
    std::uint64_t entriesRead() const { return limit_ - budget_; }
    // A directory or an entry outside the section, or more entries than
    // the section has room for.
    bool damaged() const { return damaged_; }

    // Calls visit(name, target) for each numbered entry until it returns
    // false; entries named by string never match a numeric lookup.
    template <typename Visit> void numberedEntries(std::uint32_t directory, Visit visit) {
        const std::uint64_t at = directory;
        auto named = resources_.u16(at + pe::resource::kNamedEntryCount);
        auto numbered = resources_.u16(at + pe::resource::kIdEntryCount);
        if (!named || !numbered) {
            damaged_ = true;
            return;
        }
        std::uint64_t entry =
            at + pe::resource::kDirectorySize + std::uint64_t{*named} * pe::resource::kEntrySize;
        for (std::uint32_t i = 0; i < *numbered; ++i, entry += pe::resource::kEntrySize) {
            if (budget_ == 0) {
                damaged_ = true;
                return;
            }
            --budget_;
            auto name = resources_.u32(entry + pe::resource::kEntryName);
            auto target = resources_.u32(entry + pe::resource::kEntryTarget);
            if (!name || !target) {
                damaged_ = true;
                return;
            }
            if (!visit(*name, *target))
                return;
        }
    }

  private:
    ByteView resources_;
    std::uint64_t limit_;
    std::uint64_t budget_;
    bool damaged_ = false;
};

std::optional<std::uint32_t> Subdirectory(std::uint32_t target) {
    if (!(target & pe::resource::kSubdirectoryFlag))
        return std::nullopt;
    return target & ~pe::resource::kSubdirectoryFlag;
}

// The language a Polish user's lookup settles on: neutral, Polish, another
// Polish sublanguage, US English, else the first entry. Each is the first
// entry of its kind. Returns the chosen entry's target.
std::optional<std::uint32_t> ChooseLanguage(DirectoryWalk& walk, std::uint32_t directory) {
    auto rank = [](std::uint32_t language) {
        if (language == pe::language::kNeutral)
            return 0;
        if (language == pe::language::kPolish)
            return 1;
        if (language <= 0xFFFF &&
            (language & pe::language::kPrimaryMask) == pe::language::kPrimaryPolish)
            return 2;
        if (language == pe::language::kEnglishUs)
            return 3;
        return 4;
    };
    int best = 5;
    std::optional<std::uint32_t> chosen;
    walk.numberedEntries(directory, [&](std::uint32_t language, std::uint32_t target) {
        const int r = rank(language);
        if (r < best) {
            best = r;
            chosen = target;
        }
        return best > 0;
    });
    return chosen;
}

struct BlockEntry {
    std::uint16_t number;
    std::uint32_t languages; // offset of its language directory
};

// The string type's block entries: each block number once, in the order of
// their language directories so that a directory shared by several blocks
// (only a hostile file does that) is read once.
std::vector<BlockEntry> StringBlockEntries(DirectoryWalk& walk) {
    std::optional<std::uint32_t> blocksDirectory;
    walk.numberedEntries(0, [&](std::uint32_t type, std::uint32_t target) {
        if (type != pe::resource::kTypeString)
            return true;
        blocksDirectory = Subdirectory(target); // the loader looks at the first one only
        return false;
    });
    std::vector<BlockEntry> entries;
    if (!blocksDirectory)
        return entries;
    std::bitset<pe::string_table::kLastBlockNumber + 1> seen;
    walk.numberedEntries(*blocksDirectory, [&](std::uint32_t number, std::uint32_t target) {
        if (number == 0 || number > pe::string_table::kLastBlockNumber || seen[number])
            return true;
        seen[number] = true;
        if (auto languages = Subdirectory(target))
            entries.push_back({static_cast<std::uint16_t>(number), *languages});
        return true;
    });
    auto byDirectory = [](const BlockEntry& a, const BlockEntry& b) {
        return a.languages < b.languages;
    };
    if (!std::is_sorted(entries.begin(), entries.end(), byDirectory))
        std::stable_sort(entries.begin(), entries.end(), byDirectory);
    return entries;
}

} // namespace

Result<DataLibrary> DataLibrary::Open(const std::filesystem::path& path) {
    auto bytes = ReadRegularFile(path, kLibraryFileLimit);
    if (!bytes)
        return bytes.error();
    return Parse(std::move(*bytes));
}

Result<DataLibrary> DataLibrary::FromBytes(std::span<const std::uint8_t> bytes) {
    return Parse(FileBytes::CopyOf(bytes));
}

Result<DataLibrary> DataLibrary::Parse(FileBytes bytes) {
    DataLibrary library(std::move(bytes));
    const ByteView file(library.bytes_.bytes());
    auto layout = ReadLayout(file);
    if (!layout)
        return layout.error();
    bool cut = false;
    auto resources = MapResourceSection(file, *layout, cut);
    if (cut)
        library.damage_ = "zasoby sięgają za koniec pliku";
    if (!resources)
        return library;
    auto damaged = [&](std::string what) {
        if (library.damage_.empty())
            library.damage_ = std::move(what);
    };

    // Type directory -> block directory -> language directory -> data entry.
    DirectoryWalk walk(*resources);
    const std::vector<BlockEntry> entries = StringBlockEntries(walk);
    library.blocks_.reserve(entries.size());
    std::optional<std::uint32_t> lastDirectory;
    std::optional<std::uint32_t> dataEntry;
    for (const BlockEntry& entry : entries) {
        if (entry.languages != lastDirectory) {
            if (walk.exhausted())
                break;
            lastDirectory = entry.languages;
            dataEntry = ChooseLanguage(walk, entry.languages);
            if (dataEntry && Subdirectory(*dataEntry))
                dataEntry.reset();
        }
        if (!dataEntry) {
            damaged(BlockName(entry.number) + ": nie ma danych");
            continue;
        }
        auto rva = resources->u32(std::uint64_t{*dataEntry} + pe::resource::kDataRva);
        auto size = resources->u32(std::uint64_t{*dataEntry} + pe::resource::kDataSize);
        const auto data = rva && size ? MapRva(file, *layout, *rva, *size) : std::nullopt;
        if (!data) {
            damaged(BlockName(entry.number) + " leży poza plikiem");
            continue;
        }
        library.blocks_.push_back(Block{entry.number, *data});
    }
    if (walk.damaged())
        damaged("katalog zasobów wychodzi poza zasoby albo zapętla się");
    library.directoryEntriesRead_ = walk.entriesRead();
    auto byNumber = [](const Block& a, const Block& b) { return a.number < b.number; };
    if (!std::is_sorted(library.blocks_.begin(), library.blocks_.end(), byNumber))
        std::sort(library.blocks_.begin(), library.blocks_.end(), byNumber);
    return library;
}

const DataLibrary::Block* DataLibrary::FirstBlockFrom(std::span<const Block> blocks,
                                                      std::uint32_t number) {
    auto it = std::lower_bound(blocks.begin(), blocks.end(), number,
                               [](const Block& b, std::uint32_t n) { return b.number < n; });
    return it == blocks.end() ? nullptr : &*it;
}

const DataLibrary::Block* DataLibrary::FindBlock(std::span<const Block> blocks,
                                                 std::uint32_t number) {
    if (blocks.empty() || number < blocks.front().number)
        return nullptr;
    // Blocks usually follow each other without gaps: try the direct index.
    const std::size_t guess = number - blocks.front().number;
    if (guess < blocks.size() && blocks[guess].number == number)
        return &blocks[guess];
    const Block* block = FirstBlockFrom(blocks, number);
    return block && block->number == number ? block : nullptr;
}

DataLibrary::Cursor::Cursor(const DataLibrary& library, std::uint16_t firstId)
    : blocks_(library.blocks_), id_(firstId) {
    enterBlock(firstId);
    // Step over the strings before firstId in its block.
    for (std::uint32_t skip = pe::string_table::SlotInBlock(firstId); skip > 0; --skip) {
        auto length = data_.u16(at_);
        at_ = length ? at_ + 2 + 2 * std::uint64_t{*length} : kPastTheEnd;
    }
    slot_ = pe::string_table::SlotInBlock(firstId);
}

void DataLibrary::Cursor::enterBlock(std::uint32_t id) {
    slot_ = 0;
    at_ = 0;
    const Block* block =
        FindBlock(blocks_, pe::string_table::BlockNumber(static_cast<std::uint16_t>(id)));
    data_ = block ? block->data : ByteView();
}

void DataLibrary::Cursor::enterPresentBlock() {
    using pe::string_table::kStringsPerBlock;
    if (id_ > 0xFFFF)
        return;
    if (slot_ == kStringsPerBlock)
        enterBlock(id_);
    if (data_.size() > 0)
        return;
    const std::uint32_t following = id_ / kStringsPerBlock + 2; // the next block's number
    const Block* block = FirstBlockFrom(blocks_, following);
    id_ = block ? pe::string_table::FirstIdOfBlock(block->number) : 0x10000;
    slot_ = kStringsPerBlock; // the next read enters the block
}

void DataLibrary::walkBlock(std::uint32_t number) const {
    Cursor cursor(*this, static_cast<std::uint16_t>(pe::string_table::FirstIdOfBlock(number)));
    for (Units& units : walked_)
        units = cursor.next();
    walkedNumber_ = number;
}

std::string DataLibrary::damage() const {
    if (!damage_.empty())
        return damage_;
    for (const Block& block : blocks_) {
        if (!BlockIsWhole(block.data))
            return BlockName(block.number) + ": napisy nie wypełniają go dokładnie";
    }
    return {};
}

std::optional<std::u16string> DataLibrary::StoredString(std::uint16_t id) const {
    const Units units = StoredUnits(id);
    if (units.count == 0)
        return std::nullopt;
    std::u16string text(units.count, u'\0');
    for (std::uint32_t i = 0; i < units.count; ++i)
        text[i] = units.at(i);
    return text;
}

std::vector<std::uint16_t> DataLibrary::IdsOfPresentBlocks() const {
    using pe::string_table::kStringsPerBlock;
    std::vector<std::uint16_t> ids;
    ids.reserve(blocks_.size() * kStringsPerBlock);
    for (const Block& block : blocks_) {
        const std::uint32_t first = pe::string_table::FirstIdOfBlock(block.number);
        for (std::uint32_t id = first; id < first + kStringsPerBlock; ++id)
            ids.push_back(static_cast<std::uint16_t>(id));
    }
    return ids;
}

namespace {

// Units 1 to 0x7F convert to themselves and only U+0000 converts to NUL:
// such "plain" units are converted eight at a time without the table.
// PackEight writes the eight units at `p` to `out` as bytes, which is right
// for the plain ones, and returns a mask with bit 2k set when unit k is not.
#if defined(__SSE2__)
[[gnu::always_inline]] inline unsigned PackEight(const std::uint8_t* p, char* out) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const __m128i plain =
        _mm_andnot_si128(_mm_cmpeq_epi16(units, zero), _mm_cmpeq_epi16(high, zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
    return (static_cast<unsigned>(_mm_movemask_epi8(plain)) ^ 0xFFFFu) & 0x5555u;
}
#else
[[gnu::always_inline]] inline unsigned PackEight(const std::uint8_t* p, char* out) {
    unsigned others = 0;
    for (unsigned k = 0; k < 8; ++k) {
        const unsigned unit = p[2 * k] | (p[2 * k + 1] << 8);
        out[k] = static_cast<char>(unit);
        others |= unsigned{unit == 0 || unit > 0x7F} << (2 * k);
    }
    return others;
}
#endif

} // namespace

std::size_t ConvertPrefix(const DataLibrary::Units& units, int capacity, std::span<char> out) {
    if (capacity <= 1)
        return 0;
    const std::size_t take =
        std::min<std::size_t>({units.count, static_cast<std::size_t>(capacity - 1), out.size()});
    auto stored = units.bytes.sub(0, 2 * std::uint64_t{take});
    if (!stored)
        return 0;
    // One bounds check for the whole run, then plain loops.
    const std::uint8_t* p = stored->bytes().data();
    char* to = out.data();
    const unsigned char* toAnsi = Utf16ToCp1250Table();
    std::size_t i = 0;
    for (; take - i >= 8; i += 8) {
        // The units that are not plain, in order, through the table.
        for (unsigned others = PackEight(p + 2 * i, to + i); others != 0; others &= others - 1) {
            const std::size_t at = i + static_cast<unsigned>(__builtin_ctz(others)) / 2;
            const auto c = toAnsi[p[2 * at] | (p[2 * at + 1] << 8)];
            if (c == 0)
                return at;
            to[at] = static_cast<char>(c);
        }
    }
    // Fewer than eight left: when the eight that end the run are all plain,
    // they are written at once (the same bytes where they overlap).
    if (i < take && take >= 8) {
        char last[8];
        if (PackEight(p + 2 * (take - 8), last) == 0) {
            std::memcpy(to + take - 8, last, sizeof last);
            return take;
        }
    }
    for (; i < take; ++i) {
        const auto c = toAnsi[p[2 * i] | (p[2 * i + 1] << 8)];
        if (c == 0)
            return i;
        to[i] = static_cast<char>(c);
    }
    return take;
}

std::string LoadDataString(const DataLibrary& library, std::uint16_t id, int capacity) {
    return ConvertString(library.StoredUnits(id), capacity);
}

std::string LoadDataString(DataLibrary::Cursor& cursor, int capacity) {
    return ConvertString(cursor.next(), capacity);
}

} // namespace zort
