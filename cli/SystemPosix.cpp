/*
 * Unties the C++ standard streams from C stdio and hands them out.
 */
#include "cli/System.h"

#include <iostream>
#include <system_error>

namespace zort::cli {

StandardStreams OpenStandardStreams() {
    std::ios::sync_with_stdio(false);
    return {std::cin, std::cout, std::cerr};
}

} // namespace zort::cli
