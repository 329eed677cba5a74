#pragma once

#include <iosfwd>

namespace zort::cli {

// What zort-cli takes from the system it runs on: its standard streams. On
// Windows text to a console goes out through the console's Unicode
// interface and comes in through it, whatever its code page, while files
// and pipes get and give bytes exactly as they are (binary mode: no CR
// added or taken away); elsewhere the streams are the C++ run-time's own.
struct StandardStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};
StandardStreams OpenStandardStreams();

} // namespace zort::cli
