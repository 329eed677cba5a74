/*
 * Picks what zort-cli does from its first argument: general help, the version, or one of
 * kCommands. For a command, Run parses the remaining arguments by its description, answers --help
 * itself and otherwise calls the command through RunCaught. Each path ends in an exit status.
 */
#include "cli/Cli.h"

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "generated/ProjectInfo.h"

#include <exception>
#include <new>
#include <ostream>

namespace zort::cli {

namespace {

// A command whose work throws (no memory left, a stream told to throw) ends
// with one line saying so and its own status, not with the run-time's abort.
int RunCaught(const Command& command, const Arguments& arguments, Context& context) {
    // bad_alloc derives from std::exception, so its handler has to stand first. After either
    // message control falls to kExitInternal.
    try {
        return command.run(arguments, context);
    } catch (const std::bad_alloc&) {
        context.err << "zort-cli: " << context.command << ": za mało pamięci\n";
    } catch (const std::exception& error) {
        context.err << "zort-cli: " << context.command << ": błąd wewnętrzny: " << error.what()
                    << "\n";
    }
    return kExitInternal;
}

} // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary) {
    // The terminal flags keep their false defaults, so no progress line is drawn.
    Context context{in, out, err, defaultLibrary};
    return Run(args, context);
}

int Run(const std::vector<std::string>& args, Context& context) {
    std::ostream& out = context.out;
    if (args.empty())
        return UsageError(context, "brak polecenia");
    const std::string& name = args.front();
    if (name == "-h" || name == "--help") {
        out << GeneralHelp(kCommands);
        return Written(out, context.err) ? kExitOk : kExitOutput;
    }
    if (name == "-V" || name == "--version") {
        out << "zort-cli " << kProjectVersion << "\n";
        return Written(out, context.err) ? kExitOk : kExitOutput;
    }
    for (const Command* command : kCommands) {
        const CommandDescription& description = command->description;
        if (name != description.name)
            continue;
        // Set before parsing, so that a usage error already points to this command's own help.
        context.command = description.name;
        auto parsed = ArgumentParser::Parse(description, {args.begin() + 1, args.end()});
        if (const auto* malformed = std::get_if<std::string>(&parsed))
            return UsageError(context, *malformed);
        const Arguments& arguments = std::get<Arguments>(parsed);
        // Help is answered only after a clean parse: "check --gaps --help" shows it, while an
        // unknown option beside --help is an error. The command's own checks, such as a missing
        // file, are not reached.
        if (arguments.isSet(kHelpOption)) {
            out << CommandHelp(description);
            return Written(out, context.err) ? kExitOk : kExitOutput;
        }
        return RunCaught(*command, arguments, context);
    }
    // No command matched; the two messages differ only in wording, and both give kExitUsage.
    if (name.starts_with("-"))
        return UsageError(context, "nieznana opcja „" + name + "”");
    return UsageError(context, "nieznane polecenie „" + name + "”");
}

} // namespace zort::cli
