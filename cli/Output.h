#pragma once

#include "report/Json.h"
#include "report/Text.h"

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

// The reports' writers (report/), for the commands.
using report::Json;
using report::JsonLine;
using report::Printable;

} // namespace zort::cli
