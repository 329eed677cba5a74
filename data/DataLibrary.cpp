#include "DataLibrary.h"

#include "Cp1250.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace zort {
namespace {

constexpr std::uint32_t kResourceTypeString = 6;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint16_t kLanguageNeutral = 0x0000;
constexpr std::uint16_t kLanguagePolish = 0x0415;
constexpr std::uint16_t kPrimaryLanguagePolish = 0x15;
constexpr std::uint16_t kLanguageEnglishUs = 0x0409;
constexpr std::uint16_t kLastBlockNumber = 0xFFFF / 16 + 1;

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

struct ImageLayout {
    std::vector<Section> sections;
    std::uint32_t resourceRva = 0;
};

Error NotPe(std::string why) {
    return Error{ErrorKind::NotPeImage, "not a PE image: " + why};
}

// The headers that make a file a PE image; what lies beyond them (sections,
// the resource directory) may be damaged without the image failing to open.
Result<ImageLayout> ReadLayout(ByteView file) {
    if (file.u16(0) != 0x5A4D)
        return NotPe("no MZ signature");
    auto peOffset = file.u32(0x3C);
    if (!peOffset || file.u32(*peOffset) != 0x00004550u)
        return NotPe("no PE signature");
    const std::uint64_t coff = std::uint64_t{*peOffset} + 4;
    auto sectionCount = file.u16(coff + 2);
    auto optionalSize = file.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return NotPe("COFF header cut short");
    const std::uint64_t optional = coff + 20;
    auto magic = file.u16(optional);
    if (magic != 0x10B && magic != 0x20B)
        return NotPe("unknown optional header magic");

    ImageLayout layout;
    // Data directory 2 is the resource table, if the optional header has it.
    const std::uint64_t directoriesAt = optional + (magic == 0x10B ? 96 : 112);
    const std::uint64_t countAt = directoriesAt - 4;
    auto directoryCount = file.u32(countAt);
    const std::uint64_t resourceEntry = directoriesAt + 2 * 8;
    if (directoryCount && *directoryCount > 2 && resourceEntry + 8 <= optional + *optionalSize) {
        layout.resourceRva = file.u32(resourceEntry).value_or(0);
    }

    const std::uint64_t sectionTable = optional + *optionalSize;
    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        auto header = file.sub(sectionTable + std::uint64_t{i} * 40, 40);
        if (!header)
            break;
        layout.sections.push_back(Section{*header->u32(12), *header->u32(16), *header->u32(20)});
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
std::optional<ByteView> MapResourceSection(ByteView file, const ImageLayout& layout) {
    if (layout.resourceRva == 0)
        return std::nullopt;
    for (const auto& s : layout.sections) {
        if (layout.resourceRva < s.virtualAddress)
            continue;
        const std::uint64_t into = layout.resourceRva - s.virtualAddress;
        if (into >= s.rawSize)
            continue;
        auto raw = file.from(s.rawOffset);
        if (!raw)
            return std::nullopt;
        auto section = raw->sub(0, std::min<std::uint64_t>(s.rawSize, raw->size()));
        return section ? section->from(into) : std::nullopt;
    }
    return std::nullopt;
}

struct DirectoryEntry {
    std::uint32_t name;
    std::uint32_t target;
};

// The entries of a resource directory that are named by number; entries
// named by string never match a numeric lookup.
std::vector<DirectoryEntry> IdEntries(ByteView resources, std::uint32_t directoryOffset) {
    std::vector<DirectoryEntry> entries;
    auto named = resources.u16(std::uint64_t{directoryOffset} + 12);
    auto numbered = resources.u16(std::uint64_t{directoryOffset} + 14);
    if (!named || !numbered)
        return entries;
    const std::uint64_t first = std::uint64_t{directoryOffset} + 16 + std::uint64_t{*named} * 8;
    for (std::uint32_t i = 0; i < *numbered; ++i) {
        auto name = resources.u32(first + std::uint64_t{i} * 8);
        auto target = resources.u32(first + std::uint64_t{i} * 8 + 4);
        if (!name || !target)
            break;
        entries.push_back({*name, *target});
    }
    return entries;
}

std::optional<std::uint32_t> Subdirectory(const DirectoryEntry& entry) {
    if (!(entry.target & kSubdirectoryFlag))
        return std::nullopt;
    return entry.target & ~kSubdirectoryFlag;
}

// The language a Polish user's lookup settles on: neutral, Polish, another
// Polish sublanguage, US English, else the first entry.
std::optional<DirectoryEntry> ChooseLanguage(const std::vector<DirectoryEntry>& languages) {
    auto find = [&](auto matches) -> std::optional<DirectoryEntry> {
        auto it = std::find_if(languages.begin(), languages.end(),
                               [&](const DirectoryEntry& e) { return matches(e.name); });
        return it == languages.end() ? std::nullopt : std::optional(*it);
    };
    for (const auto& choice : {
             find([](std::uint32_t l) { return l == kLanguageNeutral; }),
             find([](std::uint32_t l) { return l == kLanguagePolish; }),
             find([](std::uint32_t l) {
                 return l <= 0xFFFF && (l & 0x3FF) == kPrimaryLanguagePolish;
             }),
             find([](std::uint32_t l) { return l == kLanguageEnglishUs; }),
         }) {
        if (choice)
            return choice;
    }
    return languages.empty() ? std::nullopt : std::optional(languages.front());
}

} // namespace

Result<DataLibrary> DataLibrary::Open(const std::filesystem::path& path) {
    auto unreadable = [&] { return Error{ErrorKind::CannotRead, "cannot read " + path.string()}; };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return unreadable();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0)
        return unreadable();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return unreadable();
    return FromBytes(std::move(bytes));
}

Result<DataLibrary> DataLibrary::FromBytes(std::vector<std::uint8_t> bytes) {
    DataLibrary library(std::move(bytes));
    const ByteView file = library.view();
    auto layout = ReadLayout(file);
    if (!layout)
        return layout.error();
    auto resources = MapResourceSection(file, *layout);
    if (!resources)
        return library;

    // Type directory -> block directory -> language directory -> data entry.
    // Hostile files may point many entries at one large directory, so each
    // language directory is looked at once, and each block number once.
    std::vector<bool> seenBlock(kLastBlockNumber + 1);
    std::unordered_map<std::uint32_t, std::optional<std::uint32_t>> languageChoice;
    for (const auto& type : IdEntries(*resources, 0)) {
        if (type.name != kResourceTypeString)
            continue;
        auto blocksDirectory = Subdirectory(type);
        if (!blocksDirectory)
            break;
        for (const auto& block : IdEntries(*resources, *blocksDirectory)) {
            if (block.name == 0 || block.name > kLastBlockNumber || seenBlock[block.name])
                continue;
            seenBlock[block.name] = true;
            auto languagesDirectory = Subdirectory(block);
            if (!languagesDirectory)
                continue;
            auto [choice, isNew] = languageChoice.try_emplace(*languagesDirectory);
            if (isNew) {
                const auto language = ChooseLanguage(IdEntries(*resources, *languagesDirectory));
                if (language && !Subdirectory(*language))
                    choice->second = language->target;
            }
            if (!choice->second)
                continue;
            auto rva = resources->u32(*choice->second);
            auto size = resources->u32(std::uint64_t{*choice->second} + 4);
            if (!rva || !size)
                continue;
            auto data = MapRva(file, *layout, *rva, *size);
            if (!data)
                continue;
            const auto offset =
                static_cast<std::uint64_t>(data->bytes().data() - file.bytes().data());
            library.blocks_.push_back(
                Block{static_cast<std::uint16_t>(block.name), offset, data->size()});
        }
        break; // the loader looks at the first string type entry only
    }
    std::sort(library.blocks_.begin(), library.blocks_.end(),
              [](const Block& a, const Block& b) { return a.number < b.number; });
    return library;
}

const DataLibrary::Block* DataLibrary::FindBlock(std::uint16_t number) const {
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), number,
                               [](const Block& b, std::uint16_t n) { return b.number < n; });
    return it != blocks_.end() && it->number == number ? &*it : nullptr;
}

DataLibrary::Units DataLibrary::StoredUnits(std::uint16_t id) const {
    const Block* block = FindBlock(static_cast<std::uint16_t>(id / 16 + 1));
    if (!block)
        return {};
    auto data = view().sub(block->offset, block->size);
    if (!data)
        return {};
    // A block holds sixteen counted strings back to back.
    std::uint64_t at = 0;
    for (unsigned skip = id % 16; skip > 0; --skip) {
        auto length = data->u16(at);
        if (!length)
            return {};
        at += 2 + 2 * std::uint64_t{*length};
    }
    auto length = data->u16(at);
    if (!length)
        return {};
    auto units = data->sub(at + 2, 2 * std::uint64_t{*length});
    if (!units)
        return {};
    return Units{*units, *length};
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

std::string LoadDataString(const DataLibrary& library, std::uint16_t id, int capacity) {
    if (capacity <= 1)
        return {};
    const auto units = library.StoredUnits(id);
    const std::uint32_t take = std::min<std::uint32_t>(units.count, std::uint32_t(capacity - 1));
    const unsigned char* toAnsi = Utf16ToCp1250Table();
    std::string text(take, '\0');
    for (std::uint32_t i = 0; i < take; ++i) {
        const char c = static_cast<char>(toAnsi[units.at(i)]);
        if (c == '\0') {
            text.resize(i);
            break;
        }
        text[i] = c;
    }
    return text;
}

} // namespace zort
