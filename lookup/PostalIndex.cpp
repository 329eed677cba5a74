/*
 * Answers many code lookups from tables built once. The constructor maps each region key to a
 * region ID; Search then goes from the field's text to a key, from the key to a range ID, and from
 * the range's region key to a result that is kept for later codes.
 */
#include "lookup/PostalIndex.h"

namespace zort {
namespace {

// The status is the index, so the entries must stand in the enum's order; lsFound has no entry and
// must not be passed.
const TLookupResult& Fixed(TLookupStatus status) {
    static const TLookupResult results[] = {
        {{}, TLookupStatus::lsEmptyCode},
        {{}, TLookupStatus::lsLibraryError},
        {{}, TLookupStatus::lsNotFound},
        {{}, TLookupStatus::lsNoRegion},
    };
    return results[static_cast<int>(status)];
}

} // namespace

PostalIndex::PostalIndex(const DataLibrary& library, std::int32_t lastRegionId)
    : library_(library), ranges_(library) {
    IndexRegions(lastRegionId);
}

void PostalIndex::IndexRegions(std::int32_t lastRegionId) {
    WalkRegionRecords(library_, lastRegionId, [&](const RegionEntry& entry) {
        if (entry.firstOfKey())
            regionByKey_.emplace(RegionKeyNumber(entry.key()), entry.id);
    });
}

const TLookupResult& PostalIndex::RegionResult(const RangeRecord& range) {
    auto region = regionByKey_.find(RegionKeyNumber(range.regionKey()));
    if (region == regionByKey_.end()) // also when no region ID is searched at all
        return Fixed(TLookupStatus::lsNoRegion);
    // A region's record is read only the first time it is reached. References into an
    // unordered_map survive later insertions, so results already handed out stay valid.
    auto [result, isNew] = results_.try_emplace(region->second);
    if (isNew) {
        const std::string record = LoadDataString(library_, region->second, kRecordCapacity);
        static_cast<Region&>(result->second) = RegionOf(RegionRecord(record));
        result->second.status = TLookupStatus::lsFound;
    }
    return result->second;
}

const TLookupResult& PostalIndex::Search(std::string_view fieldText) {
    if (fieldText == kEmptyFieldText)
        return Fixed(TLookupStatus::lsEmptyCode);
    const std::uint16_t id = ranges_.firstFor(SearchKey(fieldText));
    if (id == 0)
        return Fixed(TLookupStatus::lsNotFound);
    return RegionResult(ranges_.record(id));
}

} // namespace zort
