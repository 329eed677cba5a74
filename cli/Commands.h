#pragma once

#include "Command.h"

namespace zort::cli {

// zort-cli's commands, one file each.
extern const Command kLookupCommand;
extern const Command kFindCommand;
extern const Command kCheckCommand;
extern const Command kDumpCommand;
extern const Command kBuildCommand;
extern const Command kAwardCommand;

} // namespace zort::cli
