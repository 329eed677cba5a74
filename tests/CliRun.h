#pragma once

#include "cli/Cli.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zort::test {

// zort-cli run in the process on `input`, with `library` as the library
// beside it: its exit status and what it wrote to each stream.
struct CliOutcome {
    int exit;
    std::string out;
    std::string err;
};

inline CliOutcome RunCli(const std::vector<std::string>& args, const std::string& input,
                         const std::filesystem::path& library) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int exit = cli::Run(args, in, out, err, library);
    return {exit, out.str(), err.str()};
}

} // namespace zort::test
