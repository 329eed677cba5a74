/*
 * Turns the state of an output stream into a success flag; a failure also puts one line with the
 * system's reason for it on the error stream.
 */
#include "cli/Output.h"

#include "support/SystemReason.h"

#include <cerrno>
#include <iostream>

namespace zort::cli {
namespace {

bool WriteFailed(std::ostream& err) {
    err << "zort-cli: standardowe wyjście: błąd zapisu: " << SystemReason(errno) << "\n";
    return false;
}

} // namespace

bool Written(std::ostream& out, std::ostream& err) {
    return out.flush() ? true : WriteFailed(err);
}

bool StillWriting(std::ostream& out, std::ostream& err, bool interactive) {
    if (interactive)
        return Written(out, err);
    return out.good() ? true : WriteFailed(err);
}

} // namespace zort::cli
