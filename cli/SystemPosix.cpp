#include "System.h"

#include <iostream>
#include <system_error>

namespace zort::cli {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

StandardStreams OpenStandardStreams() {
    std::ios::sync_with_stdio(false);
    return {std::cin, std::cout, std::cerr};
}

} // namespace zort::cli
