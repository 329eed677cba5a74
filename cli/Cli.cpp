#include "Cli.h"

#include "Command.h"
#include "Commands.h"
#include "Output.h"
#include "ProjectInfo.h"

#include <ostream>

namespace zort::cli {

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary) {
    Context context{in, out, err, defaultLibrary};
    return Run(args, context);
}

int Run(const std::vector<std::string>& args, Context& context) {
    std::ostream& out = context.out;
    std::ostream& err = context.err;
    static const std::vector<const Command*> kCommands = {
        &kLookupCommand, &kAwardCommand, &kFindCommand, &kCheckCommand, &kDumpCommand,
        &kBuildCommand};
    if (args.empty())
        return UsageError(err, "brak polecenia");
    const std::string& name = args.front();
    if (name == "-h" || name == "--help") {
        out << GeneralHelp(kCommands);
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    if (name == "-V" || name == "--version") {
        out << "zort-cli " << kProjectVersion << "\n";
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    for (const Command* command : kCommands) {
        if (name == command->description.name)
            return command->run({args.begin() + 1, args.end()}, context);
    }
    if (name.starts_with("-"))
        return UsageError(err, "nieznana opcja „" + name + "”");
    return UsageError(err, "nieznane polecenie „" + name + "”");
}

} // namespace zort::cli
