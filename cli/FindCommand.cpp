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

// These strings are the values of "kind" in the JSON output, so scripts may depend on them and
// renaming an enumerator must not change them.
const char* KindName(FoundRegion::Kind kind) {
    switch (kind) {
    case FoundRegion::Kind::Exact:
        return "exact";
    case FoundRegion::Kind::Start:
        return "start";
    case FoundRegion::Kind::Word:
        return "word";
    case FoundRegion::Kind::Part:
        // Part leaves the switch for the return below it, so the function gives a string on every
        // path while the switch still names each kind.
        break;
    }
    return "part";
}

// Joins the spans with the separator between them, never before the first or after the last: two
// spans and ", " give "a–b, c–d". A span of one code still shows both ends, and no spans give an
// empty string.
std::string CodeSpans(const std::vector<CodeSpan>& spans, const char* separator) {
    std::string text;
    for (const auto& [first, last] : spans) {
        if (!text.empty())
            text += separator;
        text += CodeText(first) + "–" + CodeText(last);
    }
    return text;
}

int Find(const Arguments& arguments, Context& context) {
    std::string text;
    // The words are joined by one blank each, so a name of two words can be typed without shell
    // quotes.
    for (const auto& word : arguments.positional)
        text += (text.empty() ? "" : " ") + word;
    const std::string cp1250 = Utf8ToCp1250(text);
    // The test is made on the folded form, since that is what names are compared by; a command
    // line without any text ends here too. It comes before the library is opened, so a usage error
    // is reported whatever state the library is in.
    if (FoldForMatch(cp1250).empty())
        return UsageError(context, "find potrzebuje tekstu do szukania");

    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    const auto found = FindRegions(library->library, library->header.lastRegionId, cp1250);
    std::ostream& out = context.out;
    for (const FoundRegion& region : found) {
        if (arguments.isSet("json")) {
            Json codes = Json::array();
            // Each span goes in as a list of its own, so the array has one string for each span
            // and the separator is never used. A region without codes gives an empty array, where
            // the text form prints a sentence instead.
            for (const auto& span : region.codes)
                codes.push_back(CodeSpans({span}, ""));
            const Json object = {{"match", FromLibrary(region.match)},
                                 {"kind", KindName(region.kind)},
                                 {"whole_word", region.wholeWord},
                                 {"zort", FromLibrary(region.zortDesignator)},
                                 {"polska", FromLibrary(region.polskaDesignator)},
                                 {"province", FromLibrary(region.provinceName)},
                                 {"county", FromLibrary(region.countyName)},
                                 {"codes", std::move(codes)}};
            out << JsonLine(object) << "\n";
        } else {
            // Names from the library pass through Printable here because this form is meant for
            // reading on a terminal; the JSON form leaves that step out.
            out << Printable(FromLibrary(region.match))
                << ": POLSKA: " << Printable(FromLibrary(region.polskaDesignator))
                << "  ZORT: " << Printable(FromLibrary(region.zortDesignator)) << "\n"
                << "  Województwo: " << Printable(FromLibrary(region.provinceName)) << "\n"
                << "  Powiat: " << Printable(FromLibrary(region.countyName)) << "\n"
                << "  Kody: "
                << (region.codes.empty() ? "żaden kod tu nie prowadzi"
                                         : CodeSpans(region.codes, ", "))
                << "\n";
        }
        // Checked after each region, so the first failed write ends the loop instead of running
        // through the remaining matches.
        if (!Written(out, context.err))
            return kExitOutput;
    }
    // The note goes to standard error, which leaves standard output empty for a script reading
    // JSON. It repeats the text as joined above, not its Windows-1250 form.
    if (found.empty())
        context.err << "zort-cli: nic nie pasuje do „" << text << "”\n";
    return found.empty() ? kExitNotFound : kExitOk;
}

} // namespace

const Command kFindCommand{kDescription, Find};

} // namespace zort::cli
