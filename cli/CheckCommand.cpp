// zort-cli check: what in a library is wrong or never read.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "lookup/LibraryCheck.h"

#include <ostream>

namespace zort::cli {
namespace {

constinit const OptionDescription kGapsOption{
    {"gaps"}, {}, "każdy przedział kodów bez zakresu, nie tylko ile ich i największe"};

const CommandDescription kDescription{
    "check",
    "check [OPCJE] PLIK",
    "Sprawdza bibliotekę danych tak, jak czyta ją program: nagłówek, zakresy\n"
    "przesłonięte lub błędne, regiony bez rekordu, nieczytane, nieosiągalne lub\n"
    "bez pól, ucięte napisy i kody bez zakresu. Jeden wiersz na ustalenie, z numerem\n"
    "napisu. Kod wyjścia: 0 bez uwag, 1 są uwagi, 3 pliku nie da się przeczytać.",
    {kGapsOption, kHelpOption}};

// The exit status is chosen by rank: an unreadable library first, then a failed write, then
// findings.
int Check(const Arguments& arguments, Context& context) {
    if (arguments.positional.size() != 1)
        return UsageError(context, "check potrzebuje jednego pliku");
    auto library = ReadLibraryArgument(arguments.positional.front(), context.in, context.err);
    // Nothing is printed here, because the reader was given the error stream for its own messages.
    if (!library)
        return kExitLibrary;
    bool clean = true;
    const bool every = arguments.isSet(kGapsOption);
    for (const CheckLine& line :
         CheckLibrary(*library, BuiltInMakerTag(), every ? GapsShown::Every : GapsShown::Summary)) {
        // A negative id marks a line tied to no string, so the prefix is left out; 0 is a real id.
        if (line.id >= 0)
            context.out << "ID " << line.id << ": ";
        // Only findings change the exit status. Other lines, the gaps summary among them, leave it
        // at kExitOk.
        if (line.kind == CheckLine::Kind::Finding) {
            context.out << "uwaga: ";
            clean = false;
        }
        context.out << line.text;
        // Names the same file again, so the hint can be run as printed.
        if (line.kind == CheckLine::Kind::Gaps)
            context.out << "; wszystkie: zort-cli check --gaps " << arguments.positional.front();
        context.out << "\n";
    }
    // Comes before the findings status, so a script never takes a cut-off report for a complete
    // one.
    if (!Written(context.out, context.err))
        return kExitOutput;
    return clean ? kExitOk : kExitFindings;
}

} // namespace

const Command kCheckCommand{kDescription, Check};

} // namespace zort::cli
