#pragma once

#include "data/Records.h"
#include "lookup/CodeField.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

class DataLibrary;

enum class TLookupStatus {
    lsEmptyCode,    // the field was never filled
    lsLibraryError, // the data library could not be opened
    lsNotFound,     // no range encloses the code
    lsNoRegion,     // the range's region has no record
    lsFound,
};

// The outcome of one search: the region, whose values are all empty unless
// the status is lsFound.
struct TLookupResult : Region {
    TLookupStatus status = TLookupStatus::lsEmptyCode;
};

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

} // namespace zort
