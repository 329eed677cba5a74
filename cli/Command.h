#pragma once

#include <QStringList>

#include "InputFile.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QCommandLineParser;

namespace zort::cli {

// What every command works with: its standard streams, what they are, and
// the library beside zort-cli.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const std::filesystem::path& defaultLibrary;
    bool inputIsTerminal = false;  // each answer is shown as its line is typed
    bool outputIsTerminal = false; // what reaches a terminal is made printable
    // Standard input's file when it is a regular file, so that no output
    // is written over it.
    std::optional<FileIdentity> inputFile;
};

struct OptionSpec {
    QStringList names; // short names first
    QString valueName; // empty for a flag
    const char* help;  // one line, Polish
};

struct CommandSpec {
    const char* name;
    const char* synopsis; // after "zort-cli "
    const char* summary;
    std::vector<OptionSpec> options;
};

// A command of zort-cli: its description and what runs it.
struct Command {
    const CommandSpec& description;
    int (*run)(const std::vector<std::string>& args, Context& context);
};

// The options several commands share.
extern const OptionSpec kHelpOption;
extern const OptionSpec kLibraryOption;
extern const OptionSpec kJsonOption;

class ParsedArguments {
  public:
    std::vector<std::string> positional;
    std::vector<std::string> values(const char* name) const;
    std::optional<std::string> value(const char* name) const;
    bool isSet(const char* name) const;

  private:
    friend std::variant<ParsedArguments, int> Begin(const CommandSpec&,
                                                    const std::vector<std::string>&, Context&);
    std::shared_ptr<QCommandLineParser> parser_;
};

// Parses a command's arguments, answering --help and a malformed command
// line itself: then the command is done, and this is its exit status.
std::variant<ParsedArguments, int> Begin(const CommandSpec& command,
                                         const std::vector<std::string>& args, Context& context);

// A malformed command line: one line naming what is wrong, then exit 2.
int UsageError(std::ostream& err, const std::string& what, const char* command = nullptr);

// The help of every command, and of zort-cli itself.
std::string GeneralHelp(const std::vector<const Command*>& commands);

} // namespace zort::cli
