/*
 * Answers codes from lookups filled once by the constructor: the first range for a key and the
 * lowest region ID for a region key. Search goes from the code to a range ID, then through that
 * range's record to its region key and region record, which is split on first use and kept.
 */
#include "PostalIndex.h"

#include "DataString.h"

#include <algorithm>
#include <array>

namespace zort {
namespace {

// Packs a key of at most two bytes below its length, so that keys of different lengths never
// collide: "12" gives 0x23132, "1" gives 0x13100.
std::uint32_t RegionKeyCode(std::string_view key) {
    std::uint32_t code = static_cast<std::uint32_t>(key.size()) << 16;
    for (std::size_t i = 0; i < key.size(); ++i)
        code |= std::uint32_t{static_cast<unsigned char>(key[i])} << (8 * (1 - i));
    return code;
}

// The status is the index, so the rows must follow the enum's order; lsFound has no row.
const TLookupResult& Fixed(TLookupStatus status) {
    static const TLookupResult results[] = {
        {lsEmptyCode, {}, {}, {}, {}, {}},
        {lsLibraryError, {}, {}, {}, {}, {}},
        {lsNotFound, {}, {}, {}, {}, {}},
        {lsNoRegion, {}, {}, {}, {}, {}},
    };
    return results[status];
}

} // namespace

PostalIndex::PostalIndex(const DataLibrary& library, std::int32_t lastRegionId)
    : library_(library), ranges_(library) {
    IndexRegions(lastRegionId);
}

void PostalIndex::IndexRegions(std::int32_t lastRegionId) {
    if (lastRegionId < kFirstRegionId)
        return;
    const std::int32_t lastId = std::min(lastRegionId, kLastStringId);
    DataLibrary::Cursor cursor(library_, kFirstRegionId);
    for (std::int32_t id = kFirstRegionId; id <= lastId; ++id) {
        std::array<char, 2> start;
        const std::size_t length = ConvertPrefix(cursor.next(), kRecordCapacity, start);
        // try_emplace keeps the entry already there, so the lowest ID wins for a repeated key.
        regionByKey_.try_emplace(RegionKeyCode({start.data(), length}),
                                 static_cast<std::uint16_t>(id));
    }
}

const TLookupResult& PostalIndex::RegionResult(std::string_view range) {
    const std::string_view regionKey = Field(range, 13, 2);
    auto region = regionByKey_.find(RegionKeyCode(regionKey));
    if (region == regionByKey_.end()) // also when no region ID is searched at all
        return Fixed(lsNoRegion);
    // References into an unordered_map survive rehashing, so results handed out earlier stay valid
    // as new ones are added.
    auto [result, isNew] = results_.try_emplace(region->second);
    if (isNew) {
        result->second = SplitRegionRecord(
            LoadDataString(library_, region->second, kRecordCapacity), std::string(regionKey));
    }
    return result->second;
}

const TLookupResult& PostalIndex::Search(std::string_view fieldText) {
    if (fieldText == kEmptyFieldText)
        return Fixed(lsEmptyCode);
    const std::uint16_t id = ranges_.firstFor(SearchKey(fieldText));
    // Range IDs start at 1, which leaves 0 to mean none.
    if (id == 0)
        return Fixed(lsNotFound);
    return RegionResult(ranges_.record(id));
}

} // namespace zort
