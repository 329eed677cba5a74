// zort-cli find: regions by the name of their county or a locality.
#include "Cli.h"
#include "Commands.h"
#include "Cp1250.h"
#include "Library.h"
#include "Output.h"
#include "RangeRule.h"
#include "RegionFinder.h"

#include <ostream>

namespace zort::cli {
namespace {

const CommandDescription kDescription{
    "find",
    "find [OPCJE] TEKST",
    "Regiony, których powiat lub jedna z miejscowości zawiera TEKST, bez względu na\n"
    "wielkość liter, polskie znaki, łączniki i odstępy („lodz” znajdzie „Łódź”,\n"
    "„bielsko biala” „Bielsko-Białą”): najpierw cała nazwa, potem nazwy, które się\n"
    "nim zaczynają, potem te, w których jest. Dla każdego: wyróżniki, województwo,\n"
    "powiat, pasująca nazwa i kody pocztowe, które do niego prowadzą.",
    {
        kLibraryOption,
        kJsonOption,
        kHelpOption,
    }};

int Find(const Arguments& arguments, Context& context) {
    std::string text;
    for (const auto& word : arguments.positional)
        text += (text.empty() ? "" : " ") + word;
    const std::string cp1250 = Utf8ToCp1250(text);
    if (FoldForMatch(cp1250).empty())
        return UsageError(context, "find potrzebuje tekstu do szukania");

    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    const auto found = FindRegions(library->library, library->header.lastRegionId, cp1250);
    std::ostream& out = context.out;
    for (const FoundRegion& region : found) {
        out << (arguments.isSet("json") ? report::JsonLine(report::JsonOf(region)) + "\n"
                                        : report::HumanFound(region));
        if (!Written(out, context.err))
            return kExitOutput;
    }
    if (found.empty())
        context.err << "zort-cli: nic nie pasuje do „" << text << "”\n";
    return found.empty() ? kExitNotFound : kExitOk;
}

} // namespace

const Command kFindCommand{kDescription, Find};

} // namespace zort::cli
