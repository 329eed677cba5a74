// zort-cli award: how far radio logs have come towards the POLSKA and ZORT
// diplomas: which regions and POLSKA designators are worked, confirmed or
// still needed, on each band and in each mode group, which contacts could
// not be placed, and why; and the same as a page with the county map.
#include "Answers.h"
#include "Application.h"
#include "Ascii.h"
#include "AwardRun.h"
#include "Cli.h"
#include "Commands.h"
#include "Csv.h"
#include "CsvReader.h"
#include "FileBytes.h"
#include "Inputs.h"
#include "Json.h"
#include "Library.h"
#include "Output.h"
#include "OutputFile.h"
#include "Page.h"
#include "Paths.h"
#include "Text.h"

#include <ostream>
#include <set>
#include <sstream>
#include <tuple>

namespace zort::cli {
namespace {

const CommandDescription kDescription{
    "award",
    "award [OPCJE] DZIENNIK.adi...",
    "Jak daleko dzienniki łączności (ADIF, .adi, w UTF-8, Windows-1250 albo UTF-16)\n"
    "prowadzą do dyplomów ZORT (regiony) i POLSKA (wyróżniki): co potwierdzone\n"
    "(karta QSL; LoTW i eQSL z --lotw, --eqsl), co zrobione, a co potrzebne,\n"
    "według województw, pasm i emisji; kategorie i klasy według zasad dyplomów\n"
    "(zasady-polska.txt, zasady-zort.txt obok programu), co potwierdzić najpierw\n"
    "i których łączności nie da się przypisać, z przyczyną. Liczą się łączności\n"
    "z polskimi stacjami (DXCC 269, kraj Poland albo polski prefiks znaku).\n"
    "Kod pocztowy: z pola --field, z ADDRESS albo QTH,\n"
    "a bez niego miejscowość z QTH, gdy prowadzi do jednego regionu, albo lokator\n"
    "(GRIDSQUARE) leżący cały w jednym powiecie.\n"
    "Z --html, --annotate albo --application na terminal idzie tylko podsumowanie.\n"
    "Kod wyjścia: 0 zestawienie zrobione (także gdy część łączności jest bez\n"
    "regionu), 5 dziennik uszkodzony (rekordy przed uszkodzeniem są policzone).",
    {
        kLibraryOption,
        {{"confirmed"}, {}, "tylko łączności potwierdzone"},
        {{"lotw"}, {}, "potwierdzenia LoTW też się liczą (regulamin mówi o kartach QSL)"},
        {{"eqsl"}, {}, "potwierdzenia eQSL też się liczą"},
        {{"rules"},
         "PLIK",
         "zasady dyplomu z pliku (jak zasady-polska.txt obok programu); można powtórzyć"},
        {{"field"}, "NAZWA", "pole ADIF z kodem pocztowym, czytane przed ADDRESS"},
        {{"band"}, "PASMO", "tylko łączności na tym paśmie ADIF (np. 40m, 2m, 70cm)"},
        {{"mode"},
         "EMISJA",
         "tylko łączności tą grupą emisji: CW, PHONE (fonia) albo DIGI (cyfrowe);\n"
         "emisja ADIF (SSB, FT8, RTTY…) wybiera swoją grupę"},
        {{"needed"}, {}, "po podsumowaniu tylko regiony potrzebne"},
        {{"worked"}, {}, "po podsumowaniu tylko regiony zrobione"},
        {{"to-confirm"},
         {},
         "tylko łączności, których potwierdzenie coś doda, najbliższe najpierw"},
        {{"application"},
         "PLIK",
         "zapisuje listę do zgłoszenia (PLIK.csv: CSV, inny: strona do druku)"},
        {{"diploma"}, "DYPLOM", "dyplom zgłoszenia: POLSKA albo ZORT"},
        {{"category"},
         "KATEGORIA",
         "kategoria zgłoszenia: MIXED, PHONE, CW, DIGI albo pasmo (40M)"},
        {{"class"},
         "KLASA",
         "klasa zgłoszenia: basic, bronze, silver, gold (ZORT: 100, 200, 300, all);\n"
         "domyślnie najwyższa osiągnięta"},
        {{"applicant"}, "ZNAK", "znak zgłaszającego (domyślnie STATION_CALLSIGN albo OPERATOR)"},
        {{"submitted"}, "PLIK.csv", "lista z wcześniejszego zgłoszenia: jej łączności się pomija"},
        kJsonOption,
        {{"csv"}, {}, "wynik jako CSV (średnik, UTF-8 z BOM) do arkusza"},
        {{"html"}, "PLIK", "zapisuje stronę z mapą powiatów (- to standardowe wyjście)"},
        {{"annotate"}, "PLIK", "zapisuje dziennik z polami APP_ZORT_* przy przypisanych"},
        {{"encoding"},
         "KODOWANIE",
         "kodowanie dziennika: utf-8 albo cp1250 (domyślnie rozpoznane)"},
        kHelpOption,
    }};

enum class Format { Human, Json, Csv, Page };

// The exit status for a log that could not be read through.
int ExitFor(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::CannotWrite:
        return kExitOutput;
    case ErrorKind::NoRecords:
        return kExitDamagedLog;
    default:
        return kExitUsage;
    }
}

// An output file of the command: refused when it is any file the command
// reads (a log, standard input, the library) or the other output.
bool OutputIsNoInput(Context& context, const std::string& output, const char* what,
                     const std::vector<std::string>& logs, const std::string& library,
                     const std::optional<std::string>& other) {
    for (const std::string& log : logs) {
        if (SameFile(output, log, context)) {
            context.err << "zort-cli: " << output << ": to ten sam plik co dziennik; " << what
                        << " trzeba zapisać obok\n";
            return false;
        }
    }
    if (SameFile(output, library, context)) {
        context.err << "zort-cli: " << output << ": to plik biblioteki danych; " << what
                    << " trzeba zapisać obok\n";
        return false;
    }
    if (other && (*other == output || SameFile(output, *other, context))) {
        context.err << "zort-cli: " << output << ": --annotate i --html to ten sam plik\n";
        return false;
    }
    return true;
}

// A replacing output file (never half-written), or standard output for "-".
class OutputTo {
  public:
    static std::optional<OutputTo> Open(const std::string& path, Context& context) {
        OutputTo output;
        if (path == "-")
            return output;
        auto created = ReplacingFile::Create(PathOf(path));
        if (!created) {
            context.err << "zort-cli: " << created.error().message << "\n";
            return std::nullopt;
        }
        output.file_.emplace(std::move(*created));
        return output;
    }
    bool write(std::string_view bytes, Context& context) {
        if (failed_)
            return false;
        if (!file_) {
            context.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return true;
        }
        auto written =
            file_->write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        if (!written) {
            context.err << "zort-cli: " << written.error().message << "\n";
            failed_ = true;
        }
        return !failed_;
    }
    bool commit(Context& context) {
        if (failed_)
            return false;
        if (!file_)
            return Written(context.out, context.err);
        if (auto committed = file_->commit(); !committed) {
            context.err << "zort-cli: " << committed.error().message << "\n";
            return false;
        }
        return true;
    }
    bool failed() const { return failed_; }

  private:
    std::optional<ReplacingFile> file_;
    bool failed_ = false;
};

// No rules file or earlier application is anywhere near this.
constexpr std::uint64_t kMaxRulesBytes = std::uint64_t{1} << 20;

// The rules: the program's own for POLSKA and ZORT, each replaced by a
// file of the user's that names the same diploma; a file of another
// diploma is added. A broken file is said with its line and reason.
std::optional<std::vector<award::DiplomaRules>> RulesOf(const Arguments& arguments,
                                                        Context& context) {
    std::vector<award::DiplomaRules> rules = {award::DiplomaRules::Polska(),
                                              award::DiplomaRules::Zort()};
    for (const std::string& path : arguments.values("rules")) {
        auto bytes = ReadRegularFile(PathOf(path), kMaxRulesBytes);
        if (!bytes) {
            context.err << "zort-cli: " << path << ": " << bytes.error().message << "\n";
            return std::nullopt;
        }
        const auto span = bytes->bytes();
        auto read = award::DiplomaRules::Parse(
            {reinterpret_cast<const char*>(span.data()), span.size()}, path);
        if (!read) {
            context.err << "zort-cli: " << read.error().message << "\n";
            return std::nullopt;
        }
        const auto same = std::find_if(rules.begin(), rules.end(),
                                       [&](const auto& r) { return r.diploma == read->diploma; });
        if (same != rules.end())
            *same = std::move(*read);
        else
            rules.push_back(std::move(*read));
    }
    return rules;
}

// An earlier application's CSV (as --application wrote it, or as a
// spreadsheet saved it again: ';' or ',', Windows-1250 or UTF-8): the
// call, date and band of each row. Anything else is refused with why.
using SubmittedKey = std::tuple<std::string, std::string, std::string>;
std::optional<std::set<SubmittedKey>> ReadSubmitted(const std::string& path, Context& context) {
    auto input = OpenInput(path, context);
    if (!input)
        return std::nullopt;
    CsvReader reader(input->text());
    reader.separator();
    auto refused = [&](const std::string& why) {
        context.err << "zort-cli: " << path << ": " << why << "\n";
        return std::nullopt;
    };
    CsvRecord record;
    if (!reader.next(record))
        return refused("pusty plik, a to ma być lista z wcześniejszego zgłoszenia");
    auto cell = [&](std::size_t i) {
        std::string value = i < record.cells.size() ? record.cells[i].value : std::string();
        if (i == 0 && value.starts_with("\xEF\xBB\xBF"))
            value.erase(0, 3);
        return std::string(TrimBlanks(value));
    };
    std::optional<std::size_t> callAt, dateAt, bandAt;
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        const std::string name = ascii::Lower(cell(i));
        if (name == "znak")
            callAt = i;
        else if (name == "data")
            dateAt = i;
        else if (name == "pasmo")
            bandAt = i;
    }
    if (ascii::Lower(cell(0)) != "nr" || !callAt || !dateAt || !bandAt)
        return refused("to nie lista zgłoszenia: pierwszy wiersz to nie Nr, Znak, Data, Czas "
                       "UTC, Pasmo, …");
    std::set<SubmittedKey> keys;
    while (reader.next(record)) {
        if (record.tooLong || record.unclosed)
            return refused("wiersz " + std::to_string(record.line) + ": uszkodzony");
        const std::string date = cell(*dateAt);
        // DD.MM.RRRR as written, D.M.RRRR or RRRR-MM-DD as spreadsheets re-save it.
        std::string ymd;
        if (const auto dot = date.find('.'), last = date.rfind('.');
            dot != std::string::npos && last != dot && date.size() - last - 1 == 4) {
            const std::string day = date.substr(0, dot),
                              month = date.substr(dot + 1, last - dot - 1);
            if (!day.empty() && day.size() <= 2 && !month.empty() && month.size() <= 2 &&
                ascii::IsDigits(day) && ascii::IsDigits(month) &&
                ascii::IsDigits(date.substr(last + 1)))
                ymd = date.substr(last + 1) + (month.size() == 1 ? "0" : "") + month +
                      (day.size() == 1 ? "0" : "") + day;
        } else if (date.size() == 10 && date[4] == '-' && date[7] == '-') {
            ymd = date.substr(0, 4) + date.substr(5, 2) + date.substr(8);
            if (!ascii::IsDigits(ymd))
                ymd.clear();
        }
        if (ymd.empty() || cell(*callAt).empty())
            return refused("wiersz " + std::to_string(record.line) + ": znak „" + cell(*callAt) +
                           "” i data „" + date + "” to nie łączność (data DD.MM.RRRR)");
        keys.emplace(ascii::Upper(cell(*callAt)), ymd, ascii::Lower(cell(*bandAt)));
    }
    if (!InputWhole(*input, context.err))
        return std::nullopt;
    return keys;
}

int Award(const Arguments& arguments, Context& context) {
    const bool json = arguments.isSet("json"), csv = arguments.isSet("csv");
    const auto html = arguments.value("html");
    if (json + csv + (html == "-") > 1)
        return UsageError(context, "--json, --csv i --html - wykluczają się");
    if (arguments.isSet("needed") && arguments.isSet("worked"))
        return UsageError(context, "--needed i --worked wykluczają się");
    const Format format = json          ? Format::Json
                          : csv         ? Format::Csv
                          : html == "-" ? Format::Page
                                        : Format::Human;
    using award::RegionsListed;
    const RegionsListed listed = arguments.isSet("needed")   ? RegionsListed::Needed
                                 : arguments.isSet("worked") ? RegionsListed::Worked
                                                             : RegionsListed::All;
    std::optional<Encoding> encoding;
    if (!EncodingOption(arguments, context, encoding))
        return kExitUsage;
    const auto rules = RulesOf(arguments, context);
    if (!rules)
        return kExitUsage;
    award::Options options;
    options.confirmedOnly = arguments.isSet("confirmed");
    options.confirmations = award::kQsl | (arguments.isSet("lotw") ? award::kLotw : 0u) |
                            (arguments.isSet("eqsl") ? award::kEqsl : 0u);
    options.rules.clear();
    for (const award::DiplomaRules& r : *rules) {
        options.confirmations |= r.confirmations;
        options.rules.push_back(&r);
    }
    const auto application = arguments.value("application");
    for (const char* part : {"diploma", "category", "class", "applicant", "submitted"}) {
        if (!application && arguments.isSet(part))
            return UsageError(context, "--" + std::string(part) +
                                           " opisuje zgłoszenie: podaj "
                                           "też --application PLIK");
    }
    if (application && (!arguments.value("diploma") || !arguments.value("category")))
        return UsageError(context, "--application potrzebuje --diploma i --category");
    // What the application names is checked before any log is read.
    std::optional<report::ApplicationRequest> request;
    if (application) {
        request = report::ApplicationRequest{*arguments.value("diploma"),
                                             *arguments.value("category"),
                                             arguments.value("class"),
                                             arguments.value("applicant"),
                                             {}};
        if (const auto target = report::TargetOf(options.rules, *request); !target)
            return UsageError(context, target.error().message);
    }
    std::optional<std::set<SubmittedKey>> submitted;
    if (const auto earlier = arguments.value("submitted")) {
        submitted = ReadSubmitted(*earlier, context);
        if (!submitted)
            return kExitUsage;
    }
    if (const auto field = arguments.value("field"))
        options.codeField = ascii::Upper(*field);
    if (const auto band = arguments.value("band")) {
        if (!award::IsBand(*band))
            return UsageError(context,
                              "nieznane pasmo „" + *band + "”: pasmo ADIF, np. 40m, 2m, 70cm");
        options.band = ascii::Lower(*band);
    }
    if (const auto mode = arguments.value("mode")) {
        const auto choice = award::ParseModeChoice(*mode);
        if (!choice)
            return UsageError(context, "nieznana emisja „" + *mode +
                                           "”: CW, PHONE, DIGI albo emisja ADIF (SSB, FT8…)");
        options.mode = choice->group;
        if (!choice->named.empty())
            context.err << "zort-cli: " << choice->named << " to "
                        << (choice->group == award::ModeGroup::Digital ? "emisja cyfrowa"
                            : choice->group == award::ModeGroup::Phone ? "fonia"
                                                                       : "CW")
                        << ": liczą się wszystkie łączności tej grupy ("
                        << award::ModeGroupWords(choice->group) << ")\n";
    }
    const std::vector<std::string>& logs = arguments.positional;
    if (logs.empty())
        return UsageError(context, "award potrzebuje dziennika łączności (.adi)");
    const auto annotate = arguments.value("annotate");
    if (annotate) {
        if (logs.size() != 1)
            return UsageError(context, "--annotate opisuje jeden dziennik");
        if (*annotate == "-") {
            context.err << "zort-cli: -: dziennik opisany trzeba zapisać do pliku obok\n";
            return kExitUsage;
        }
    }
    std::vector<TextInput> inputs;
    for (const auto& path : logs) {
        auto input = OpenInput(path, context);
        if (!input)
            return kExitUsage;
        inputs.push_back(std::move(*input));
    }
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    const std::string libraryName = TextOf(library->path);
    if (annotate && !OutputIsNoInput(context, *annotate, "dziennik opisany", logs, libraryName,
                                     html != "-" ? html : std::nullopt))
        return kExitUsage;
    if (html && *html != "-" &&
        !OutputIsNoInput(context, *html, "stronę", logs, libraryName, annotate))
        return kExitUsage;
    if (application &&
        (*application == "-" || !OutputIsNoInput(context, *application, "zgłoszenie", logs,
                                                 libraryName, html != "-" ? html : std::nullopt))) {
        if (*application == "-")
            context.err << "zort-cli: -: zgłoszenie trzeba zapisać do pliku\n";
        return kExitUsage;
    }

    const Result<std::filesystem::path> programLibrary =
        context.defaultLibrary.empty()
            ? Result<std::filesystem::path>(Error{ErrorKind::CannotRead, context.noDefaultLibrary})
            : Result<std::filesystem::path>(context.defaultLibrary);
    award::AwardRun run(library->library, library->header.lastRegionId, std::move(options),
                        award::ProgramCountyMap(programLibrary));
    std::optional<OutputTo> annotated =
        annotate ? OutputTo::Open(*annotate, context) : std::nullopt;
    if (annotate && !annotated)
        return kExitOutput;
    const award::Tally::Sink sink = [&](std::string_view bytes) {
        annotated->write(bytes, context);
    };
    award::Reading reading;
    reading.encoding = encoding;
    reading.annotated = annotated ? &sink : nullptr;
    reading.notes = [&](const std::string& note) { context.err << "zort-cli: " << note << "\n"; };
    const auto read = run.read(inputs, reading);
    if (!read) {
        context.err << "zort-cli: " << read.error().message << "\n";
        return ExitFor(read.error().kind);
    }
    for (const std::string& damage : read->damages)
        context.err << "zort-cli: " << damage << "; rekordy przed nim są policzone\n";
    const bool damaged = !read->damages.empty();
    if (annotated && annotated->failed())
        return kExitOutput;
    // A damaged log is not annotated: its copy would lose what follows.
    if (annotated && damaged)
        context.err << "zort-cli: " << *annotate << ": nie zapisany, bo dziennik jest uszkodzony\n";
    if (annotated && !damaged && !annotated->commit(context))
        return kExitOutput;

    if (html) {
        const std::string logName = logs.size() == 1
                                        ? (logs[0] == "-" ? "standardowe wejście" : logs[0])
                                        : std::to_string(logs.size()) + " dzienniki";
        if (!run.map())
            context.err << "zort-cli: strona bez mapy: " << run.mapFailure() << "\n";
        const auto page = report::AwardPage(run, logName);
        if (!page) {
            context.err << "zort-cli: " << page.error().message << "\n";
            return kExitOutput;
        }
        auto output = OutputTo::Open(*html, context);
        if (!output || !output->write(*page, context) || !output->commit(context))
            return kExitOutput;
    }
    award::Tally& tally = run.tally();
    if (request) {
        if (submitted)
            request->submitted = [&](const award::Contact& contact) {
                return submitted->contains(
                    {ascii::Upper(contact.call), contact.date, contact.band});
            };
        const auto made = report::ApplicationOf(tally, *request);
        if (!made)
            return UsageError(context, made.error().message);
        for (const std::string& lack : made->lacks)
            context.err << "zort-cli: zgłoszenie: " << lack << "\n";
        std::ostringstream bytes;
        const std::string lower = ascii::Lower(*application);
        if (lower.size() > 4 && lower.ends_with(".csv"))
            report::WriteApplicationCsv(bytes, *made);
        else
            report::WriteApplicationPage(bytes, *made);
        auto output = OutputTo::Open(*application, context);
        if (!output || !output->write(bytes.str(), context) || !output->commit(context))
            return kExitOutput;
    }
    const bool toConfirm = arguments.isSet("to-confirm");
    Result<void> reported;
    switch (format) {
    case Format::Human:
        // The page, the annotated log or the application holds the details.
        reported = toConfirm ? report::WriteToConfirmText(context.out, tally)
                             : report::WriteAwardText(context.out, tally, listed,
                                                      html || annotate || application
                                                          ? report::Detail::Summary
                                                          : report::Detail::Full);
        break;
    case Format::Json:
        reported = toConfirm ? report::WriteToConfirmJson(context.out, tally)
                             : report::WriteAwardJson(context.out, tally, listed);
        break;
    case Format::Csv:
        reported = toConfirm ? report::WriteToConfirmCsv(context.out, tally)
                             : report::WriteAwardCsv(context.out, tally, listed);
        break;
    case Format::Page:
        break;
    }
    if (!reported && !reported.error().message.empty()) {
        context.err << "zort-cli: " << reported.error().message << "\n";
        return kExitOutput;
    }
    if (!Written(context.out, context.err))
        return kExitOutput;
    return damaged ? kExitDamagedLog : kExitOk;
}

} // namespace

const Command kAwardCommand{kDescription, Award};

} // namespace zort::cli
