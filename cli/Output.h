#pragma once

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <string_view>

namespace zort::cli {

// Output is checked: a full disk or a closed pipe ends the command with
// its reason instead of a silent success. Written() flushes, at the end of
// a command or after an answer someone is waiting for at a terminal;
// StillWriting() only looks at what the buffer's writes have met so far.
bool Written(std::ostream& out, std::ostream& err);
bool StillWriting(std::ostream& out, std::ostream& err, bool interactive);

// UTF-8 text for a terminal: control characters escaped as the dump
// escapes them, so that nothing in a record can act on the terminal.
std::string Printable(std::string_view utf8);

// Library text (Windows-1250) as UTF-8.
std::string FromLibrary(std::string_view cp1250);

// A JSON object: its keys in sorted order, as every record zort-cli writes
// has them.
using Json = nlohmann::json;

// One JSON Lines record, compact, without its line break; text that is not
// UTF-8 is written with U+FFFD in its place.
std::string JsonLine(const Json& object);

} // namespace zort::cli
