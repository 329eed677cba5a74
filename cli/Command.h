#pragma once

#include "support/InputFile.h"

#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zort::cli {

// What every command works with: its standard streams, what they are, and
// the library beside zort-cli.
struct Context {
    Context(std::istream& input, std::ostream& output, std::ostream& errors,
            const std::filesystem::path& library)
        : in(input), out(output), err(errors), defaultLibrary(library) {}

    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const std::filesystem::path& defaultLibrary;
    // Why there is no library beside zort-cli when defaultLibrary is empty.
    std::string noDefaultLibrary;
    bool inputIsTerminal = false;   // each answer is shown as its line is typed
    bool outputIsTerminal = false;  // what reaches a terminal is made printable
    bool errorsAreTerminal = false; // a long run's progress line is drawn there
    // Standard input's file when it is a regular file, so that no output
    // is written over it.
    std::optional<FileIdentity> inputFile;
    // The command running, for its messages (set by the runner).
    std::string_view command;
};

// An option of a command, as its help describes it. Constant data, made
// before any code runs, so that the commands' descriptions may share them.
struct OptionDescription {
    std::array<std::string_view, 2> names; // the short name first: {"o", "output"}
    std::string_view valueName;            // empty for a flag
    std::string_view help;                 // one line, Polish
    // The name its values are kept under: the last given.
    constexpr std::string_view key() const { return names[1].empty() ? names[0] : names[1]; }
};

// A command of zort-cli as its help describes it and its parser reads it.
struct CommandDescription {
    std::string_view name;
    std::string_view synopsis; // after "zort-cli "
    std::string_view summary;
    std::vector<OptionDescription> options;
};

// A command line as parsed by its command's description: each option's
// values under its last name, in the order given, and the rest.
class Arguments {
  public:
    std::vector<std::string> positional;
    // An option's values by its description, so that its name is written
    // once: every value given, the last one, whether it was given.
    std::vector<std::string> values(const OptionDescription& option) const;
    std::optional<std::string> value(const OptionDescription& option) const;
    bool isSet(const OptionDescription& option) const;

  private:
    friend class ArgumentParser;
    std::vector<std::pair<std::string_view, std::string>> given_;
};

// A command: its description and what runs it once its arguments are
// parsed (the runner answers --help and a malformed command line itself).
struct Command {
    const CommandDescription& description;
    int (*run)(const Arguments& arguments, Context& context);
};

// The options several commands share.
extern const OptionDescription kHelpOption;
extern const OptionDescription kLibraryOption;
extern const OptionDescription kJsonOption;
extern const OptionDescription kEncodingOption;
// What confirms besides QSL cards, for the commands that read logs.
extern const OptionDescription kLotwOption;
extern const OptionDescription kEqslOption;

// Parses `args` by `description`: the arguments, or the message of a
// malformed command line (without "zort-cli: ").
class ArgumentParser {
  public:
    static std::variant<Arguments, std::string> Parse(const CommandDescription& description,
                                                      const std::vector<std::string>& args);
};

// A malformed command line: one line naming what is wrong, then exit
// kExitUsage.
int UsageError(Context& context, std::string_view what);

// The help of one command, and of zort-cli itself.
std::string CommandHelp(const CommandDescription& command);
std::string GeneralHelp(const std::vector<const Command*>& commands);

} // namespace zort::cli
