#pragma once

#include "cli/Command.h"

#include <vector>

namespace zort::cli {

// zort-cli's commands, one file each.
extern const Command kLookupCommand;
extern const Command kAwardCommand;
extern const Command kFindCommand;
extern const Command kCallCommand;
extern const Command kCallbookCommand;
extern const Command kListenCommand;
extern const Command kCheckCommand;
extern const Command kDumpCommand;
extern const Command kBuildCommand;

// Every command, in the order the help lists them.
inline const std::vector<const Command*> kCommands = {
    &kLookupCommand, &kAwardCommand, &kFindCommand, &kCallCommand, &kCallbookCommand,
    &kListenCommand, &kCheckCommand, &kDumpCommand, &kBuildCommand};

} // namespace zort::cli
