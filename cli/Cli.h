#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zort::cli {

// Exit codes of zort-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1; // some code was not found, had no region or was invalid
inline constexpr int kExitUsage = 2;    // the command line is malformed, or an input is unreadable
inline constexpr int kExitLibrary = 3;  // the library is missing, foreign or cannot be opened
inline constexpr int kExitOutput = 4;   // the output could not be written
inline constexpr int kExitDamagedLog = 5; // a radio log is damaged; the records before it count

struct Context;

// Runs zort-cli with its arguments (without the program name) in `context`:
// its streams are standard input ("-"), output and error, and lookups use
// its default library unless --library names another file.
int Run(const std::vector<std::string>& args, Context& context);

// The same with streams that are no terminal and no file.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary);

} // namespace zort::cli
