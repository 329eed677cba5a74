#pragma once

#include "support/ExitStatus.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zort::cli {

struct Context;

// Runs zort-cli with its arguments (without the program name) in `context`:
// its streams are standard input ("-"), output and error, and lookups use
// its default library unless --library names another file.
int Run(const std::vector<std::string>& args, Context& context);

// The same with streams that are no terminal and no file.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary);

} // namespace zort::cli
