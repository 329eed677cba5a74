#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zort::cli {

// Exit codes of zort-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1; // some code was not found (or the search failed)
inline constexpr int kExitUsage = 2;    // the command line or an input code is malformed
inline constexpr int kExitLibrary = 3;  // the library is missing, foreign or unreadable

// Runs zort-cli with its arguments (without the program name). Lookups use
// `defaultLibrary` unless --library names another file.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary);

} // namespace zort::cli
