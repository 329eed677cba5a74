// zort-cli call: what a callbook says of call signs, and the county the
// library makes of each address.
#include "award/AwardRun.h"
#include "award/Places.h"
#include "cli/Callbook.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "ham/Calls.h"
#include "report/CallAnswer.h"
#include "report/CallbookHomes.h"
#include "report/Csv.h"
#include "support/Ascii.h"

#include <ostream>

namespace zort::cli {
namespace {

constinit const OptionDescription kCsvCallOption{
    {"csv"}, {}, "wiersze CSV (średnik, nagłówek w pierwszym wierszu)"};
constinit const OptionDescription kForgetOption{
    {"forget"}, {}, "usuwa zapamiętane odpowiedzi o tych znakach, o nic nie pyta"};

const CommandDescription kDescription{
    "call",
    "call [OPCJE] ZNAK...",
    "Co serwis HamQTH albo QRZ.com wie o znakach: nazwisko, adres, kod pocztowy,\n"
    "miejscowość i lokator, a z nich powiat, wyróżniki i województwo według\n"
    "biblioteki, z datą odpowiedzi. Serwis: --callbook, albo ten, do którego\n"
    "zapisano konto (zort-cli callbook login), albo ZORT_CALLBOOK. Odpowiedzi\n"
    "są pamiętane 90 dni (w ~/.cache/zort/callbook.json).\n"
    "Kod wyjścia: 0 każdy znak znaleziony, 1 któregoś serwis nie zna albo nie\n"
    "odpowiedział, 6 serwisu nie da się użyć.",
    {
        kCallbookOption,
        kCallbookOfflineOption,
        kForgetOption,
        kLibraryOption,
        kJsonOption,
        kCsvCallOption,
        kHelpOption,
    }};

// The call as asked: upper case, letters, digits and strokes, 3 to 20.
std::optional<std::string> CallOf(std::string_view text) {
    // Trimming and upper-casing come first, so the length and character tests see the final form:
    // " ab1/p " becomes "AB1/P", 5 characters, and is accepted. Only length and characters are
    // tested, not their arrangement.
    const std::string call = ascii::Upper(ascii::Trimmed(text));
    if (call.size() < 3 || call.size() > 20)
        return std::nullopt;
    for (const char c : call)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'))
            return std::nullopt;
    return call;
}

// Works on the saved answers alone and needs neither the library nor a callbook service.
int Forget(const std::vector<std::string>& calls, Context& context) {
    const auto path = callbook::CachePath();
    if (!path) {
        context.err << "zort-cli: " << path.error().message << "\n";
        return kExitCallbook;
    }
    // Trouble with loading comes back as a warning beside a usable cache, so it is reported and
    // the work goes on.
    std::string warning;
    callbook::Cache cache = callbook::Cache::Load(*path, warning);
    if (!warning.empty())
        context.err << "zort-cli: " << warning << "\n";
    std::size_t dropped = 0;
    // Answers are forgotten under the base call, the same form under which Call looks them up.
    for (const std::string& call : calls)
        dropped += cache.forget(ham::BaseCall(call));
    // The file is rewritten only if something was dropped; otherwise it is left untouched, and the
    // count of 0 is still printed.
    if (dropped > 0) {
        if (auto saved = cache.save(*path); !saved) {
            context.err << "zort-cli: " << saved.error().message << "\n";
            return kExitOutput;
        }
    }
    context.out << "usunięto zapamiętanych odpowiedzi: " << dropped << "\n";
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

// All the calls are checked before any is looked up, so one bad call refuses the whole command
// instead of leaving it half done.
int Call(const Arguments& arguments, Context& context) {
    std::vector<std::string> calls;
    for (const std::string& text : arguments.positional) {
        const auto call = CallOf(text);
        if (!call)
            return UsageError(context, "„" + text + "” to nie znak wywoławczy");
        calls.push_back(*call);
    }
    if (calls.empty())
        return UsageError(context, "call potrzebuje znaku");
    if (arguments.isSet(kJsonOption) && arguments.isSet(kCsvCallOption))
        return UsageError(context, "--json albo --csv, nie oba");
    if (arguments.isSet(kForgetOption))
        return Forget(calls, context);

    // The library is checked before the callbook is opened, so an unusable one ends the command
    // before any lookup.
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    // Open receives `exit` so that it can supply the status to return when it gives no run.
    int exit = kExitOk;
    auto run = CallbookRun::Open(arguments, context, exit);
    if (!run)
        return exit;
    // Runs parallel to `calls`: asked[i] is the base call of calls[i], and the results are keyed
    // by it. Two forms of one call thus find the same answer, while each row still shows the call
    // as it was given. The two lists must keep the same order and length.
    std::vector<std::string> asked;
    for (const std::string& call : calls)
        asked.push_back(ham::BaseCall(call));
    const callbook::BatchResult result = run->lookUp(asked);

    // The county map and the gazetteer are both optional: when one is not available a null pointer
    // is passed below and the command carries on. They are declared before `places`, which is
    // given their addresses, so they are destroyed after it.
    Result<award::CountyMap> map = award::ProgramCountyMap(ProgramLibrary(context));
    const std::optional<Gazetteer> gazetteer =
        GazetteerOf(*library, context, "miejscowości szukam tylko wśród tych z biblioteki");
    award::Places places(library->library, library->header.lastRegionId, map ? &*map : nullptr,
                         gazetteer ? &*gazetteer : nullptr);

    const bool json = arguments.isSet(kJsonOption), csv = arguments.isSet(kCsvCallOption);
    if (csv) {
        std::string heading;
        for (const std::string& column : report::kCallCsvColumns)
            heading += (heading.empty() ? "" : ";") + column;
        context.out << heading << "\r\n";
    }
    // A batch that was cut short starts as not everything found, so it cannot end in kExitOk
    // whatever the rows say.
    bool everyFound = !result.stopped && !result.interrupted;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        report::CallAnswer answer;
        answer.call = calls[i];
        const auto found = result.byCall.find(asked[i]);
        if (found == result.byCall.end()) {
            // The order of the tests decides which reason is shown: a stop of the whole batch
            // outranks an interruption, and that outranks being offline.
            answer.why = result.stopped       ? *result.stopped
                         : result.interrupted ? "przerwano"
                         : run->offline()     ? "brak zapamiętanej odpowiedzi"
                                              : "bez odpowiedzi";
        } else if (found->second.kind == callbook::Lookup::Kind::Failed ||
                   found->second.kind == callbook::Lookup::Kind::Stopped) {
            answer.why = found->second.why;
        } else {
            // A call the service does not know comes here too, as an answer whose `found` is
            // false; it is shown as an answer, not as a failure. Only a found address in Poland is
            // given a placement.
            answer.answer = found->second.answer;
            answer.fromCache = found->second.cached;
            if (answer.answer->found && callbook::InPoland(*answer.answer)) {
                answer.placement = places.placeHome(calls[i], report::HomeOf(*answer.answer));
            }
        }
        everyFound = everyFound && answer.answer && answer.answer->found;
        // The JSON line gets its newline here, while the CSV row and the text for people are
        // written just as they are returned.
        context.out << (json  ? JsonLine(report::JsonOf(answer, places)) + "\n"
                        : csv ? report::CsvCallRow(answer, places)
                              : report::HumanCall(answer, places));
    }
    if (!Written(context.out, context.err))
        return kExitOutput;
    // Tells a service that gave nothing from one that stopped midway. If it stops after one answer
    // from the cache, fromCache is 1, this test fails, and the status is kExitNotFound, because
    // everyFound began as false. A failed output has already been returned above and takes
    // precedence.
    if (result.stopped && result.asked == 0 && result.fromCache == 0)
        return kExitCallbook;
    return everyFound ? kExitOk : kExitNotFound;
}

} // namespace

const Command kCallCommand{kDescription, Call};

} // namespace zort::cli
