/*
 * Reads region records from the library: splits their names, converts them to UTF-8 and finds
 * records by key. A lookup stops at the first match, while the walk visits each ID in order and
 * notes which one had each key first; ForEachRegion is a filter over that walk. The walk converts
 * just the key for each ID and the whole record on demand, into one buffer shared by its entries.
 * Views taken from an entry are therefore good only during its visit.
 */
#include "data/Records.h"

#include "text/Cp1250.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace zort {
namespace {

// Takes the text before the next ';' and drops it with the ';'. Without a
// ';' the name is empty and nothing is dropped.
std::string_view TakeName(std::string_view& tail) {
    const auto separator = tail.find(RegionRecord::kSeparator);
    if (separator == std::string_view::npos)
        return {};
    const std::string_view name = tail.substr(0, separator);
    tail.remove_prefix(separator + 1);
    return name;
}

// The cap makes the later casts to 16 bits exact. A last ID below the first region, even a
// negative one, leaves nothing to visit.
std::int64_t LastId(std::int64_t lastId) {
    return std::min<std::int64_t>(lastId, kLastStringId);
}

} // namespace

std::string_view RegionRecord::province() const {
    std::string_view tail = names();
    return TakeName(tail);
}

std::string_view RegionRecord::county() const {
    std::string_view tail = names();
    TakeName(tail);
    return TakeName(tail);
}

std::vector<std::string_view> RegionRecord::localities() const {
    std::string_view tail = names();
    TakeName(tail);
    TakeName(tail);
    std::vector<std::string_view> found;
    for (;;) {
        const auto separator = tail.find(kSeparator);
        // Without a further separator the position is npos, and substr then takes the whole rest.
        // "A;B" gives A and B; "A;" gives A and an empty name.
        found.push_back(tail.substr(0, separator));
        if (separator == std::string_view::npos)
            return found;
        tail.remove_prefix(separator + 1);
    }
}

// "AB" gives 0x00024142, "A" gives 0x00014100 and an empty key 0. The cast to unsigned char keeps
// bytes above 0x7F from spreading their sign over the other bits.
std::uint32_t RegionKeyNumber(std::string_view key) {
    std::uint32_t number = static_cast<std::uint32_t>(key.size()) << 16;
    for (std::size_t i = 0; i < key.size() && i < 2; ++i)
        number |= std::uint32_t{static_cast<unsigned char>(key[i])} << (8 * (1 - i));
    return number;
}

Region RegionOf(const RegionRecord& record) {
    Region region{Cp1250ToUtf8(record.key()),
                  Cp1250ToUtf8(record.polska()),
                  Cp1250ToUtf8(record.province()),
                  Cp1250ToUtf8(record.county()),
                  {}};
    for (std::string_view locality : record.localities())
        region.localities.push_back(Cp1250ToUtf8(locality));
    return region;
}

std::optional<std::uint16_t> FirstRegionWithKey(const DataLibrary& library,
                                                std::int32_t lastRegionId, std::string_view key) {
    const std::int64_t lastId = LastId(lastRegionId);
    DataLibrary::Cursor regions(library, kFirstRegionId);
    for (;;) {
        if (!key.empty()) // an absent record reads as empty, and matches only an empty key
            regions.skipAbsentBlocks();
        const std::uint32_t id = regions.nextId();
        // Tested after the skip, which can jump past the last ID.
        if (id > lastId)
            return std::nullopt;
        std::array<char, RegionRecord::kKeyLength> start;
        const std::size_t length = ConvertPrefix(regions.next(), kRecordCapacity, start);
        // Compares only the characters converted; the rest of the array is uninitialised.
        if (std::string_view(start.data(), length) == key)
            return static_cast<std::uint16_t>(id);
    }
}

RegionRecord RegionEntry::record() const {
    // Converts on the first request and reuses the text after that. The flag belongs to the entry
    // but the buffer to the walk, so the next entry's conversion overwrites it.
    if (!converted_) {
        text_ = ConvertString(units_, kRecordCapacity);
        converted_ = true;
    }
    return RegionRecord(text_);
}

void WalkRegionRecords(const DataLibrary& library, std::int64_t lastId,
                       const std::function<void(const RegionEntry&)>& visit) {
    lastId = LastId(lastId);
    std::unordered_map<std::uint32_t, std::uint16_t> firstIds;
    std::string text;
    DataLibrary::Cursor cursor(library, kFirstRegionId);
    for (std::int64_t id = kFirstRegionId; id <= lastId; ++id) {
        // Called for each ID, absent ones too, so that the cursor keeps step with `id`.
        const auto units = cursor.next();
        std::array<char, RegionRecord::kKeyLength> start;
        const std::size_t length = ConvertPrefix(units, kRecordCapacity, start);
        const std::uint32_t code = RegionKeyNumber({start.data(), length});
        RegionEntry entry(units, text);
        entry.id = static_cast<std::uint16_t>(id);
        entry.stored = units.count > 0;
        entry.key_ = std::string_view(start.data(), length);
        // try_emplace keeps the earlier ID: if 10000 and 10005 share a key, both get 10000. Absent
        // IDs take part under the empty key.
        entry.firstIdOfKey = firstIds.try_emplace(code, entry.id).first->second;
        visit(entry);
    }
}

void ForEachRegion(const DataLibrary& library, std::int32_t lastRegionId,
                   const std::function<void(std::uint16_t id, const RegionRecord&)>& visit) {
    WalkRegionRecords(library, lastRegionId, [&](const RegionEntry& entry) {
        // The record is converted in full only once these tests pass.
        if (entry.stored && entry.firstOfKey() && !entry.key().empty())
            visit(entry.id, entry.record());
    });
}

} // namespace zort
