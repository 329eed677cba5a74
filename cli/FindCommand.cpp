// zort-cli find: regions by the name of their county or a locality.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "lookup/RangeRule.h"
#include "lookup/RegionFinder.h"
#include "text/Cp1250.h"

#include <ostream>

namespace zort::cli {
namespace {

const CommandDescription kDescription{
    "find",
    "find [OPCJE] TEKST",
    "Powiaty i miejscowości (także wsie i dzielnice ze spisu miejscowości obok\n"
    "biblioteki), których nazwa zawiera TEKST, bez względu na wielkość liter, polskie\n"
    "znaki, łączniki i odstępy („lodz” znajdzie „Łódź”, „bielsko biala”\n"
    "„Bielsko-Białą”): najpierw cała nazwa, potem nazwy, które się nim zaczynają,\n"
    "potem te, w których jest. Dla każdej: wyróżniki, województwo, powiat, gmina\n"
    "i kody pocztowe; nazwa w kilku powiatach jest podana w każdym.",
    {
        kLibraryOption,
        kJsonOption,
        kHelpOption,
    }};

int Find(const Arguments& arguments, Context& context) {
    std::string text;
    // Words are joined by one space, so find bielsko biala searches for "bielsko biala" without
    // quotes; no words leave the text empty.
    for (const auto& word : arguments.positional)
        text += (text.empty() ? "" : " ") + word;
    const std::string cp1250 = Utf8ToCp1250(text);
    // Tests the folded text, not the typed one: a text that folds to nothing has nothing to match
    // by. It stands before the library check, so a usage error loads no files.
    if (FoldForMatch(cp1250).empty())
        return UsageError(context, "find potrzebuje tekstu do szukania");

    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    // The gazetteer is optional: when it cannot be used, GazetteerOf prints its line and the
    // search goes on with a null pointer.
    const auto places =
        GazetteerOf(*library, context, "szukam tylko powiatów i miejscowości z biblioteki");
    const auto found = FindRegions(library->library, library->header.lastRegionId, cp1250,
                                   places ? &*places : nullptr)
                           .best;
    std::ostream& out = context.out;
    for (const FoundRegion& region : found) {
        out << (arguments.isSet(kJsonOption) ? report::JsonLine(report::JsonOf(region)) + "\n"
                                             : report::HumanFound(region));
        // Checked after each region, so a failed output stops the run at once.
        if (!Written(out, context.err))
            return kExitOutput;
    }
    // Said on the error stream, so with --json standard output stays empty rather than holding a
    // line that is not JSON.
    if (found.empty())
        context.err << "zort-cli: nic nie pasuje do „" << text << "”\n";
    return found.empty() ? kExitNotFound : kExitOk;
}

} // namespace

const Command kFindCommand{kDescription, Find};

} // namespace zort::cli
