// zort-cli dump: every string of a library, as text.
#include "Cli.h"
#include "Commands.h"
#include "Library.h"
#include "LibrarySource.h"
#include "Output.h"

namespace zort::cli {
namespace {

const CommandSpec kSpec{"dump",
                        "dump [OPCJE] PLIK",
                        "Wszystkie napisy biblioteki danych, jeden w wierszu: numer, tabulator, "
                        "tekst\n(znaki sterujące jako \\t, \\n, \\xNN). - to standardowe wejście.",
                        {
                            {{"ansi"}, {}, "napisy tak, jak czyta je program (Windows-1250)"},
                            kHelpOption,
                        }};

int Dump(const std::vector<std::string>& args, Context& context) {
    auto begun = Begin(kSpec, args, context);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    if (arguments.positional.size() != 1)
        return UsageError(context.err, "dump potrzebuje jednego pliku", kSpec.name);
    auto library = ReadLibraryArgument(arguments.positional.front(), context.in, context.err);
    if (!library)
        return kExitLibrary;
    WriteLibraryDump(*library, arguments.isSet("ansi") ? DumpMode::Ansi : DumpMode::Stored,
                     context.out);
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

} // namespace

const Command kDumpCommand{kSpec, Dump};

} // namespace zort::cli
