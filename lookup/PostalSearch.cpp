#include "PostalSearch.h"

#include "DataLibrary.h"
#include "DataString.h"

#include <algorithm>

namespace zort {
namespace {

// Keys compare character by character by unsigned byte value, a prefix
// before the longer key; std::char_traits<char> compares exactly so.
bool RangeEncloses(std::string_view range, std::string_view key) {
    return !(Field(range, 1, 5) > key) && !(Field(range, 7, 5) < key);
}

// Takes the text before the next ';' and drops it with the ';'. Without a
// ';' the name is empty and nothing is dropped.
std::string TakeName(std::string_view& tail) {
    const auto separator = tail.find(';');
    if (separator == std::string_view::npos)
        return {};
    std::string name(tail.substr(0, separator));
    tail.remove_prefix(separator + 1);
    return name;
}

TLookupResult Outcome(TLookupStatus status) {
    TLookupResult result;
    result.status = status;
    return result;
}

} // namespace

TLookupResult SplitRegionRecord(std::string_view record, std::string regionKey) {
    TLookupResult result;
    result.status = lsFound;
    result.zortDesignator = std::move(regionKey);
    result.polskaDesignator = Field(record, 4, 1);
    std::string_view tail = FieldFrom(record, 6);
    result.provinceName = TakeName(tail);
    result.countyName = TakeName(tail);
    for (;;) {
        const auto separator = tail.find(';');
        result.localities.emplace_back(tail.substr(0, separator));
        if (separator == std::string_view::npos)
            break;
        tail.remove_prefix(separator + 1);
    }
    return result;
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const DataLibrary& library) {
    const std::string key =
        std::string(Field(fieldText, 1, 2)) + std::string(Field(fieldText, 4, 3));

    std::string regionKey;
    bool matched = false;
    for (std::uint32_t id = kFirstRangeId; id <= kLastRangeId && !matched; ++id) {
        const std::string range =
            LoadDataString(library, static_cast<std::uint16_t>(id), kRecordCapacity);
        if (RangeEncloses(range, key)) {
            regionKey = Field(range, 13, 2);
            matched = true;
        }
    }
    if (!matched)
        return Outcome(lsNotFound);

    // A string table has no IDs above 65535.
    const std::int32_t lastId = std::min<std::int32_t>(lastRegionId, 0xFFFF);
    for (std::int32_t id = kFirstRegionId; id <= lastId; ++id) {
        const std::string record =
            LoadDataString(library, static_cast<std::uint16_t>(id), kRecordCapacity);
        if (Field(record, 1, 2) == regionKey)
            return SplitRegionRecord(record, regionKey);
    }
    return Outcome(lsNoRegion);
}

TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                               const std::filesystem::path& libraryPath) {
    if (fieldText == kEmptyFieldText)
        return Outcome(lsEmptyCode);
    auto library = DataLibrary::Open(libraryPath);
    if (!library)
        return Outcome(lsLibraryError);
    return SearchPostalCode(fieldText, lastRegionId, *library);
}

} // namespace zort
