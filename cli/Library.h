#pragma once

#include "cli/Command.h"
#include "data/DataLibrary.h"
#include "data/StartupCheck.h"
#include "lookup/Gazetteer.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zort::cli {

// The library a lookup uses (--library, or zort.dll beside zort-cli),
// checked as the window checks its own at start-up, and open.
struct CheckedLibrary {
    std::filesystem::path path;
    LibraryHeader header;
    DataLibrary library;
};

// Nothing, after one line saying why, when the library is missing, foreign,
// unreadable, or cut short or damaged (the command then exits with
// kExitLibrary).
std::optional<CheckedLibrary> CheckLibraryOption(const Arguments& arguments, Context& context);

// The gazetteer beside the library in use, whole (for find and the award)
// or only its shared codes (for lookup); nothing, after one line naming it,
// saying why (missing, damaged, another library's) and what the command
// does without it (`without`), when it cannot be used.
std::optional<Gazetteer> GazetteerOf(const CheckedLibrary& library, Context& context,
                                     std::string_view without);
std::optional<SharedCodes> SharedCodesOf(const CheckedLibrary& library, Context& context,
                                         std::string_view without);

// The library the program finds for itself (beside zort-cli), where the
// county map lies; why there is none, when there is none.
Result<std::filesystem::path> ProgramLibrary(const Context& context);

// A whole file, or standard input for "-", no larger than a library can be.
std::optional<std::vector<std::uint8_t>> ReadBounded(const std::string& path, std::istream& in,
                                                     std::ostream& err);

// The library a tool command reads: a file, or standard input for "-";
// nothing, after one line saying why, when it cannot be read or is cut
// short or damaged.
std::optional<DataLibrary> ReadLibraryArgument(const std::string& file, std::istream& in,
                                               std::ostream& err);

} // namespace zort::cli
