#pragma once

#include "data/DataLibrary.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

inline constexpr std::string_view kLibraryFileName = "zort.dll";
// The last region ID when the header carries no number: 379 region records,
// IDs 10000 to 10378, one for each county of the tables the program was
// made for.
inline constexpr std::int32_t kFallbackLastRegionId = 10378;

// The tag this build expects at header positions 17 to 22.
std::string_view BuiltInMakerTag();

enum class StartupStatus {
    Ok,
    Missing,    // no regular file at the path: the program must end
    Foreign,    // the maker tag differs: the program must end
    CannotOpen, // present but not readable as a library: the program goes on silently
};

struct LibraryHeader {
    std::string versionText; // Windows-1250: positions 1-4, two blanks, positions 6-15
    std::int32_t lastRegionId = 0;
    bool lastRegionIdFallback = false; // the header carried no number: kFallbackLastRegionId
};

struct StartupCheckResult {
    StartupStatus status = StartupStatus::Missing;
    // Read whenever the library opened (Ok and Foreign); the program state
    // keeps its earlier values otherwise.
    std::optional<LibraryHeader> header;
    // Why the library could not be opened (CannotOpen only).
    std::string reason;
    // The library as opened for the check (Ok and Foreign), for a caller
    // that goes on reading it; the window lets it go.
    std::optional<DataLibrary> library;
};

// Checks the data library at `libraryPath` (the executable's directory
// followed by "zort.dll") and reads its header.
[[nodiscard]] StartupCheckResult CheckDataLibrary(const std::filesystem::path& libraryPath,
                                                  std::string_view makerTag = BuiltInMakerTag());

// The header fields, from the header string as read with capacity 31.
LibraryHeader ParseLibraryHeader(std::string_view header);

// The run-time library's string-to-integer conversion: decimal with an
// optional sign, or hexadecimal after "$", "x", "X", "0x" or "0X" with at
// most eight significant digits (a set top bit gives a negative value).
// Nothing on any other text.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace zort
