// zort-cli dump: every string of a library, as text.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "data/LibrarySource.h"

namespace zort::cli {
namespace {

// constinit has it ready before any dynamic initialisation, so kDescription below can take it
// whatever its own start-up order.
constinit const OptionDescription kAnsiOption{
    {"ansi"}, {}, "napisy tak, jak czyta je program (Windows-1250)"};

const CommandDescription kDescription{
    "dump",
    "dump [OPCJE] PLIK",
    "Wszystkie napisy biblioteki danych, jeden w wierszu: numer, tabulator, "
    "tekst\n(znaki sterujące jako \\t, \\n, \\xNN). - to standardowe wejście.",
    {
        kAnsiOption,
        kHelpOption,
    }};

int Dump(const Arguments& arguments, Context& context) {
    if (arguments.positional.size() != 1)
        return UsageError(context, "dump potrzebuje jednego pliku");
    // It has already said on context.err why it failed, damage included, so only the exit code is
    // left to give.
    auto library = ReadLibraryArgument(arguments.positional.front(), context.in, context.err);
    if (!library)
        return kExitLibrary;
    WriteLibraryDump(*library, arguments.isSet(kAnsiOption) ? DumpMode::Ansi : DumpMode::Stored,
                     context.out);
    // Asked after the dump, so that output that could not be written does not end in kExitOk.
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

} // namespace

const Command kDumpCommand{kDescription, Dump};

} // namespace zort::cli
