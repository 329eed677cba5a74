#pragma once

#include "CodeField.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

class DataLibrary;

enum TLookupStatus {
    lsEmptyCode,    // the field was never filled
    lsLibraryError, // the data library could not be opened
    lsNotFound,     // no range encloses the code
    lsNoRegion,     // the range's region has no record
    lsFound,
};

// The outcome of one search. Texts are Windows-1250, as read from the
// library; all are empty unless the status is lsFound.
struct TLookupResult {
    TLookupStatus status = lsEmptyCode;
    std::string zortDesignator;
    std::string polskaDesignator;
    std::string provinceName;
    std::string countyName;
    std::vector<std::string> localities; // in record order
};

inline constexpr std::uint16_t kFirstRangeId = 1;
inline constexpr std::uint16_t kLastRangeId = 5150;
inline constexpr std::int32_t kFirstRegionId = 10000;
// A string table has no IDs above this, whatever the header says.
inline constexpr std::int32_t kLastStringId = 0xFFFF;

// The five characters the ranges are compared with: the field's characters
// 1 to 2 and 4 to 6, the code without its dash.
std::string SearchKey(std::string_view fieldText);

// Looks up the code field's text (six characters, blanks as spaces) in the
// data library at `libraryPath`, which is opened for this search only.
[[nodiscard]] TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                                             const std::filesystem::path& libraryPath);

// The same search on a library that is already open (an untouched field
// is lsEmptyCode there too).
[[nodiscard]] TLookupResult SearchPostalCode(std::string_view fieldText, std::int32_t lastRegionId,
                                             const DataLibrary& library);

// Splits a region record into the result's values.
TLookupResult SplitRegionRecord(std::string_view record, std::string regionKey);

} // namespace zort
