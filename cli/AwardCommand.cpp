// zort-cli award: how far radio logs have come towards the POLSKA and ZORT
// diplomas: which regions and POLSKA designators are worked, confirmed or
// still needed, on each band and in each mode group, which contacts could
// not be placed, and why; and the same as a page with the county map.
#include "adif/Fields.h"
#include "adif/Reader.h"
#include "award/AwardRun.h"
#include "award/Summary.h"
#include "cli/Answers.h"
#include "cli/Callbook.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileRoles.h"
#include "cli/Inputs.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "ham/Bands.h"
#include "ham/Modes.h"
#include "report/Application.h"
#include "report/CallbookHomes.h"
#include "report/Csv.h"
#include "report/Json.h"
#include "report/Page.h"
#include "report/Text.h"
#include "report/Words.h"
#include "support/Ascii.h"
#include "support/FileBytes.h"
#include "support/OutputFile.h"
#include "support/Paths.h"
#include "text/CsvReader.h"

#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace zort::cli {
namespace {

// In these descriptions an empty second member marks a switch, asked about with isSet; the others
// name their value there and are read with value or values.
constinit const OptionDescription kConfirmedOption{
    {"confirmed"}, {}, "tylko łączności potwierdzone"};
constinit const OptionDescription kAllContactsOption{
    {"all-contacts"},
    {},
    "wyniki, mapa i tabele ze wszystkich łączności, nie tylko liczonych\n"
    "według zasad dyplomów (data, satelita, przemiennik…)"};
// Read with values, so each file given is applied in turn; of two files for the same diploma the
// later one stands.
constinit const OptionDescription kRulesOption{
    {"rules"},
    "PLIK",
    "zasady dyplomu z pliku (jak zasady-polska.txt obok programu); można powtórzyć"};
constinit const OptionDescription kFieldOption{
    {"field"}, "NAZWA", "pole ADIF z kodem pocztowym, czytane przed ADDRESS"};
constinit const OptionDescription kStationOption{
    {"station"}, "ZNAK", "tylko łączności tej stacji (STATION_CALLSIGN, a bez niego OPERATOR)"};
constinit const OptionDescription kBandOption{
    {"band"}, "PASMO", "tylko łączności na tym paśmie ADIF (np. 40m, 2m, 70cm)"};
constinit const OptionDescription kModeOption{
    {"mode"},
    "EMISJA",
    "tylko łączności tą grupą emisji: CW, PHONE (fonia) albo DIGI (cyfrowe);\n"
    "emisja ADIF (SSB, FT8, RTTY…) wybiera swoją grupę"};
constinit const OptionDescription kNeededOption{
    {"needed"}, {}, "po podsumowaniu tylko regiony potrzebne"};
constinit const OptionDescription kWorkedOption{
    {"worked"}, {}, "po podsumowaniu tylko regiony zrobione"};
constinit const OptionDescription kToConfirmOption{
    {"to-confirm"}, {}, "tylko łączności, których potwierdzenie coś doda, najbliższe najpierw"};
constinit const OptionDescription kApplicationOption{
    {"application"}, "PLIK", "zapisuje listę do zgłoszenia (PLIK.csv: CSV, inny: strona do druku)"};
// This option, the ones down to --applicant-file and --submitted describe an application:
// ReadApplication refuses each of them when --application is absent.
constinit const OptionDescription kDiplomaOption{
    {"diploma"}, "DYPLOM", "dyplom zgłoszenia: POLSKA albo ZORT"};
constinit const OptionDescription kCategoryOption{
    {"category"}, "KATEGORIA", "kategoria zgłoszenia: MIXED, PHONE, CW, DIGI albo pasmo (40m)"};
constinit const OptionDescription kClassOption{
    {"class"},
    "KLASA",
    "klasa zgłoszenia: podstawowa, brązowa, srebrna, złota (albo basic, bronze,\n"
    "silver, gold; ZORT: 100, 200, 300, all); domyślnie najwyższa osiągnięta"};
constinit const OptionDescription kApplicantOption{
    {"applicant"}, "ZNAK", "znak zgłaszającego (domyślnie STATION_CALLSIGN albo OPERATOR)"};
constinit const OptionDescription kApplicantNameOption{
    {"applicant-name"}, "TEKST", "imię i nazwisko zgłaszającego (na pierwszej kartce)"};
constinit const OptionDescription kApplicantAddressOption{
    {"applicant-address"}, "TEKST", "adres zgłaszającego"};
constinit const OptionDescription kApplicantEmailOption{
    {"applicant-email"}, "TEKST", "e-mail zgłaszającego"};
constinit const OptionDescription kApplicantFileOption{
    {"applicant-file"},
    "PLIK",
    "zgłaszający z pliku: wiersze znak=, nazwa=, adres=, email= (opcje mają pierwszeństwo)"};
// Making this file means opening the logs a second time after the tally is done, which is why
// ReadRequest turns down standard input as a log when it is given.
constinit const OptionDescription kToConfirmAdifOption{
    {"to-confirm-adif"},
    "PLIK.adi",
    "zapisuje łączności do potwierdzenia jako ADIF, z każdym ich polem (dla programu do\n"
    "dziennika, który drukuje karty)"};
constinit const OptionDescription kSubmittedOption{
    {"submitted"}, "PLIK.csv", "lista z wcześniejszego zgłoszenia: jej łączności się pomija"};
constinit const OptionDescription kCsvOption{
    {"csv"}, {}, "wynik jako CSV (średnik, UTF-8 z BOM) do arkusza"};
constinit const OptionDescription kHtmlOption{
    {"html"}, "PLIK", "zapisuje stronę z mapą powiatów (- to standardowe wyjście)"};
constinit const OptionDescription kAnnotateOption{
    {"annotate"},
    "PLIK",
    "zapisuje dziennik z polami APP_ZORT_* i STATE przy przypisanych łącznościach"};

// The text states the exit statuses and which outputs shorten the report, so a change to what
// Award returns, or to the choice of detail in WriteReport, has to be carried over here.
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
    "Region: gdzie zgadzają się wskazówki rekordu, od najmocniejszej: CNTY, kod\n"
    "pocztowy (z pola --field, ADDRESS albo QTH), miejscowość z QTH, lokator\n"
    "(GRIDSQUARE, 90% kwadratu w jednym powiecie), STATE, a na koniec inne\n"
    "łączności tej stacji, i z --callbook adres stacji według HamQTH albo QRZ.com\n"
    "(nie dla stacji przenośnych); stacja przenośna: CNTY, STATE, lokator, QTH,\n"
    "adres.\n"
    "Z --html, --annotate albo --application na terminal idzie tylko podsumowanie.\n"
    "Kod wyjścia: 0 zestawienie zrobione (także gdy część łączności jest bez\n"
    "regionu), 5 dziennik uszkodzony (rekordy przed uszkodzeniem są policzone).",
    {
        kLibraryOption,
        kConfirmedOption,
        kAllContactsOption,
        kLotwOption,
        kEqslOption,
        kRulesOption,
        kFieldOption,
        kStationOption,
        kBandOption,
        kModeOption,
        kNeededOption,
        kWorkedOption,
        kToConfirmOption,
        kApplicationOption,
        kDiplomaOption,
        kCategoryOption,
        kClassOption,
        kApplicantOption,
        kApplicantNameOption,
        kApplicantAddressOption,
        kApplicantEmailOption,
        kApplicantFileOption,
        kSubmittedOption,
        kToConfirmAdifOption,
        kJsonOption,
        kCsvOption,
        kHtmlOption,
        kAnnotateOption,
        kEncodingOption,
        kCallbookOption,
        kCallbookOfflineOption,
        kHelpOption,
    }};

// Page stands for the HTML page on standard output, from "--html -". With "--html plik.html" the
// format stays Human, Json or Csv, and the page is written besides that report.
enum class Format { Human, Json, Csv, Page };

// What the reports tell their reader to do, in zort-cli's options.
report::Audience CommandLineAudience() {
    report::Audience audience;
    audience.maker = "zort-cli award";
    // The argument is a set of bits for the confirmations found but not counted. With both the
    // LoTW and eQSL bits set the advice names both options, with one bit it names that one, and
    // with neither it is an empty string.
    audience.countMore = [](unsigned notCounted) -> std::string {
        const bool lotw = notCounted & adif::kLotw, eqsl = notCounted & adif::kEqsl;
        return lotw && eqsl ? "LoTW i eQSL tylko z --lotw, --eqsl"
               : lotw       ? "LoTW tylko z --lotw"
               : eqsl       ? "eQSL tylko z --eqsl"
                            : "";
    };
    audience.wholeToConfirm = "--to-confirm";
    audience.nameApplicant = "podaj --applicant";
    audience.confirmedOnly = "--confirmed";
    audience.band = "--band";
    audience.mode = "--mode";
    audience.station = "--station";
    return audience;
}

// The exit status for a log that could not be read through.
int ExitFor(ErrorKind kind) {
    // NoRecords shares the status of a damaged log, since in both cases the file was opened but
    // its contents fell short. Kinds without a case of their own end as a usage error.
    switch (kind) {
    case ErrorKind::CannotWrite:
        return kExitOutput;
    case ErrorKind::NoRecords:
        return kExitDamagedLog;
    default:
        return kExitUsage;
    }
}

// An output of the command: a replacing file (never half-written), opened
// before any log is read, or standard output for "-".
class OutputTo {
  public:
    static std::optional<OutputTo> Open(const std::string& path, Context& context) {
        OutputTo output;
        // An OutputTo without a file stands for standard output; write and commit tell the two
        // apart by file_ alone.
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
        // Once a write has failed the later ones are refused without a word, so the reason is
        // printed a single time even when a whole log is still being passed through.
        if (failed_)
            return false;
        if (!file_) {
            // The state of the stream is not looked at here, so true does not mean that the bytes
            // arrived; commit asks Written about that.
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
    // To be called once, after the last write. It refuses when an earlier write failed, so a
    // caller that ignored the result of write, as the sink in ReadLogs does, still can't put an
    // incomplete file in place.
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
    // Empty for standard output.
    std::optional<ReplacingFile> file_;
    // Set by the first failed write and not cleared again.
    bool failed_ = false;
};

// What the command line asks of the award, checked before anything is read.
struct AwardRequest {
    Format format = Format::Human;
    award::RegionsListed listed = award::RegionsListed::All;
    bool toConfirm = false;
    std::optional<Encoding> encoding;
    award::Options options;
    // Owns the rules that options.rules points to. Adding, removing or moving an element after
    // Award has collected the pointers would leave them dangling.
    std::vector<award::DiplomaRules> rules;
    std::optional<report::ApplicationRequest> application;
    // Paths as given, unset when the option is absent. Of these outputs only html may be "-";
    // annotate and applicationFile are refused with it.
    std::optional<std::string> html, annotate, applicationFile, submittedFile, toConfirmAdif;
    std::vector<std::string> logs;
};

// The rules: the program's own for POLSKA and ZORT, each replaced by a
// file of the user's that names the same diploma; a file of another
// diploma is added. A broken file is said with its line and reason.
constexpr FileLimit kRulesFileLimit{std::uint64_t{1} << 20, "plik zasad"};
bool ReadRules(const Arguments& arguments, Context& context,
               std::vector<award::DiplomaRules>& rules) {
    // The program's two sets come first and a replacement takes the place of the old set, so the
    // order holds: a file for POLSKA still leaves two sets, and a file for a third diploma makes
    // three.
    rules = {award::DiplomaRules::Polska(), award::DiplomaRules::Zort()};
    for (const std::string& path : arguments.values(kRulesOption)) {
        auto bytes = ReadRegularFile(PathOf(path), kRulesFileLimit);
        if (!bytes) {
            context.err << "zort-cli: " << path << ": " << bytes.error().message << "\n";
            return false;
        }
        const auto span = bytes->bytes();
        // Parse is handed the path and its message is printed as it comes, while the message of a
        // failed read above gets the path put in front.
        auto read = award::DiplomaRules::Parse(
            {reinterpret_cast<const char*>(span.data()), span.size()}, path);
        if (!read) {
            context.err << "zort-cli: " << read.error().message << "\n";
            return false;
        }
        // The diploma's name decides, compared exactly. The list searched includes sets added by
        // earlier files, so a second file for the same new diploma replaces the first instead of
        // standing beside it.
        const auto same = std::find_if(rules.begin(), rules.end(),
                                       [&](const auto& r) { return r.diploma == read->diploma; });
        if (same != rules.end())
            *same = std::move(*read);
        else
            rules.push_back(std::move(*read));
    }
    return true;
}

// The form of the report and which regions it lists.
bool ReadFormat(const Arguments& arguments, Context& context, AwardRequest& request) {
    const bool json = arguments.isSet(kJsonOption), csv = arguments.isSet(kCsvOption);
    request.html = arguments.value(kHtmlOption);
    // The three conditions are added as 0 or 1, each being a claim on standard output: "--csv
    // --html -" makes 2 and is refused, "--csv --html plik.html" makes 1 and passes. An absent
    // --html compares unequal to "-". The comma prints the usage error first and then returns
    // false, as in the other checks below.
    if (json + csv + (request.html == "-") > 1)
        return UsageError(context, "--json, --csv i --html - wykluczają się"), false;
    if (arguments.isSet(kNeededOption) && arguments.isSet(kWorkedOption))
        return UsageError(context, "--needed i --worked wykluczają się"), false;
    // At most one of the first three conditions holds after the check above, so their order does
    // not matter.
    request.format = json                  ? Format::Json
                     : csv                 ? Format::Csv
                     : request.html == "-" ? Format::Page
                                           : Format::Human;
    using award::RegionsListed;
    request.listed = arguments.isSet(kNeededOption)   ? RegionsListed::Needed
                     : arguments.isSet(kWorkedOption) ? RegionsListed::Worked
                                                      : RegionsListed::All;
    request.toConfirm = arguments.isSet(kToConfirmOption);
    return true;
}

// Which contacts count: confirmations, the code's field, the station, the
// band and the mode group.
bool ReadFilters(const Arguments& arguments, Context& context, award::Options& options) {
    options.confirmedOnly = arguments.isSet(kConfirmedOption);
    options.allContacts = arguments.isSet(kAllContactsOption);
    // Paper QSL cards count without any option; LoTW and eQSL are added as further bits. This is
    // not the final set, as Award adds the confirmations that the diploma rules accept.
    options.confirmations = adif::kQsl | (arguments.isSet(kLotwOption) ? adif::kLotw : 0u) |
                            (arguments.isSet(kEqslOption) ? adif::kEqsl : 0u);
    // Brought to upper case, so that "--field app_kod" and "--field APP_KOD" ask for the same
    // field; ADIF field names do not depend on case.
    if (const auto field = arguments.value(kFieldOption))
        options.codeField = ascii::Upper(*field);
    if (const auto station = arguments.value(kStationOption))
        options.station = ascii::Upper(ascii::Trimmed(*station));
    if (const auto band = arguments.value(kBandOption)) {
        if (!ham::IsBand(*band))
            return UsageError(context,
                              "nieznane pasmo „" + *band + "”: pasmo ADIF, np. 40m, 2m, 70cm"),
                   false;
        options.band = ascii::Lower(*band);
    }
    if (const auto mode = arguments.value(kModeOption)) {
        // A single mode is widened to its group: "--mode FT8" selects the digital group, so RTTY
        // contacts are counted too. That is more than was typed, which is why the note below says
        // it on the error stream. A group given by its own name leaves named empty and brings no
        // note.
        const auto choice = ham::ParseModeChoice(*mode);
        if (!choice)
            return UsageError(context, "nieznana emisja „" + *mode +
                                           "”: CW, PHONE, DIGI albo emisja ADIF (SSB, FT8…)"),
                   false;
        options.mode = choice->group;
        if (!choice->named.empty())
            context.err << "zort-cli: " << choice->named << " to "
                        << (choice->group == ham::ModeGroup::Digital ? "emisja cyfrowa"
                            : choice->group == ham::ModeGroup::Phone ? "fonia"
                                                                     : "CW")
                        << ": liczą się wszystkie łączności tej grupy ("
                        << ham::ModeGroupWords(choice->group) << ")\n";
    }
    return true;
}

// The applicant as a small file names them, in UTF-8 or Windows-1250:
// lines "znak=", "nazwa=", "adres=", "email="; an empty line or one
// starting with '#' says nothing, and an unknown key is named in one line.
// The call given as --applicant comes first.
bool ReadApplicantFile(const std::string& path, Context& context,
                       report::ApplicationRequest& request) {
    // The name, address and e-mail go straight into the request, where ReadApplication may replace
    // them from the options; the call is held back until the end. When a key is repeated, its last
    // line counts.
    auto input = OpenInput(path, context);
    if (!input)
        return false;
    TextDecoder decoder = DecoderFor(*input, std::nullopt, context);
    InputLines lines(*input);
    std::optional<std::string> call;
    while (lines.next()) {
        decoder.settle(lines.line, "wiersz " + std::to_string(lines.number));
        const std::string line(ascii::Trimmed(decoder.decode(lines.line)));
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first "=" divides the line, so "adres=Skrytka=5" gives the value "Skrytka=5".
        // Without any "=" the whole line is the key and the value is empty; substr accepts npos as
        // a length, so the key needs no case of its own.
        const std::size_t equals = line.find('=');
        const std::string key =
            ascii::Lower(ascii::Trimmed(std::string_view(line).substr(0, equals)));
        const std::string value(equals == std::string::npos
                                    ? std::string_view()
                                    : ascii::Trimmed(std::string_view(line).substr(equals + 1)));
        if (key == "znak")
            call = value;
        else if (key == "nazwa")
            request.who.name = value;
        else if (key == "adres")
            request.who.address = value;
        else if (key == "email" || key == "e-mail")
            request.who.email = value;
        else
            context.err << "zort-cli: " << path << ", wiersz " << lines.number
                        << ": nieznany klucz „" << key
                        << "” (znane: znak, nazwa, adres, email); pomijam go\n";
    }
    // Checked before the call is taken over, since the loop above says nothing about why the lines
    // ended.
    if (!InputWhole(*input, context.err))
        return false;
    // An empty "znak=" is the same as none: the applicant stays unset and is left for
    // ApplicationOf to deal with.
    if (!request.applicant && call && !call->empty())
        request.applicant = *call;
    return true;
}

// The application asked for, checked against the rules.
bool ReadApplication(const Arguments& arguments, Context& context, AwardRequest& request) {
    // With --application given this loop refuses nothing. Without it the first describing option
    // found is named in the error, so that a forgotten output file does not pass unnoticed.
    for (const OptionDescription* part :
         {&kDiplomaOption, &kCategoryOption, &kClassOption, &kApplicantOption,
          &kApplicantNameOption, &kApplicantAddressOption, &kApplicantEmailOption,
          &kApplicantFileOption, &kSubmittedOption}) {
        if (!request.applicationFile && arguments.isSet(*part))
            return UsageError(context, "--" + std::string(part->key()) +
                                           " opisuje zgłoszenie: podaj "
                                           "też --application PLIK"),
                   false;
    }
    if (!request.applicationFile)
        return true;
    if (*request.applicationFile == "-") {
        context.err << "zort-cli: -: zgłoszenie trzeba zapisać do pliku\n";
        return false;
    }
    // Both values are dereferenced just below, so this check has to stay in front of it.
    if (!arguments.value(kDiplomaOption) || !arguments.value(kCategoryOption))
        return UsageError(context, "--application potrzebuje --diploma i --category"), false;
    // The members are filled by position: diploma, category, class, applicant. The last two start
    // empty; the applicant's details are filled in further down, and the test for contacts already
    // submitted in WriteApplicationTo.
    request.application = report::ApplicationRequest{*arguments.value(kDiplomaOption),
                                                     *arguments.value(kCategoryOption),
                                                     arguments.value(kClassOption),
                                                     arguments.value(kApplicantOption),
                                                     {},
                                                     {}};
    // The file is read before the single options are applied, which is what gives the options
    // precedence: with "adres=" in the file and --applicant-address on the command line, the
    // second overwrites the first.
    if (const auto file = arguments.value(kApplicantFileOption);
        file && !ReadApplicantFile(*file, context, *request.application))
        return false;
    report::Applicant& who = request.application->who;
    for (const auto& [option, value] : {std::pair{&kApplicantNameOption, &who.name},
                                        std::pair{&kApplicantAddressOption, &who.address},
                                        std::pair{&kApplicantEmailOption, &who.email}}) {
        if (const auto given = arguments.value(*option))
            *value = *given;
    }
    // The target itself is dropped; the call is made for its error, so that an unknown diploma,
    // category or class stops the command before a long read of the logs. It looks in
    // options.rules, which Award must have filled by now.
    if (const auto target = report::TargetOf(request.options.rules, *request.application); !target)
        return UsageError(context, target.error().message), false;
    return true;
}

// Everything the command line says, or false after one line saying what
// is wrong.
bool ReadRequest(const Arguments& arguments, Context& context, AwardRequest& request) {
    // The chain stops at the first part that fails, and that part has already printed its reason,
    // so nothing more is said here.
    if (!ReadFormat(arguments, context, request) ||
        !EncodingOption(arguments, context, request.encoding) ||
        !ReadFilters(arguments, context, request.options))
        return false;
    request.logs = arguments.positional;
    if (request.logs.empty())
        return UsageError(context, "award potrzebuje dziennika łączności (.adi)"), false;
    request.applicationFile = arguments.value(kApplicationOption);
    request.submittedFile = arguments.value(kSubmittedOption);
    request.toConfirmAdif = arguments.value(kToConfirmAdifOption);
    // Standard input can be read once, while WriteToConfirmAdif opens each log it needs again by
    // its path.
    if (request.toConfirmAdif &&
        std::find(request.logs.begin(), request.logs.end(), "-") != request.logs.end())
        return UsageError(context, "--to-confirm-adif czyta dzienniki jeszcze raz: podaj je jako "
                                   "pliki, nie standardowe wejście"),
               false;
    request.annotate = arguments.value(kAnnotateOption);
    // The annotated copy is one file that receives the bytes of the whole run, so with two logs
    // their contents would run together.
    if (request.annotate) {
        if (request.logs.size() != 1)
            return UsageError(context, "--annotate opisuje jeden dziennik"), false;
        if (*request.annotate == "-") {
            context.err << "zort-cli: -: dziennik opisany trzeba zapisać do pliku obok\n";
            return false;
        }
    }
    return true;
}

// Every file the run reads and writes, told apart before any is read.
bool FilesApart(const Arguments& arguments, const AwardRequest& request, Context& context) {
    // The roles are gathered first and judged together by check. This has to come before
    // OpenOutputs and the reading of the logs, because an output that shares its path with an
    // input would replace it.
    FileRoles roles(context);
    for (const std::string& log : request.logs)
        roles.reads("dziennik", log);
    // The default library is registered too, though the user did not type it: an output path may
    // still happen to name it.
    if (const auto library = arguments.value(kLibraryOption))
        roles.reads("--library", *library);
    else if (!context.defaultLibrary.empty())
        roles.reads("biblioteka danych", TextOf(context.defaultLibrary));
    for (const std::string& rules : arguments.values(kRulesOption))
        roles.reads("--rules", rules);
    if (request.submittedFile)
        roles.reads("--submitted", *request.submittedFile);
    if (const auto file = arguments.value(kApplicantFileOption))
        roles.reads("--applicant-file", *file);
    // The callbook's answers are written back at the end of a run.
    if (arguments.isSet(kCallbookOption) || arguments.isSet(kCallbookOfflineOption)) {
        if (const auto cache = callbook::CachePath())
            roles.writes("pamięć bazy znaków", TextOf(*cache));
    }
    if (request.annotate)
        roles.writes("--annotate", *request.annotate);
    if (request.html)
        roles.writes("--html", *request.html);
    if (request.applicationFile)
        roles.writes("--application", *request.applicationFile);
    if (request.toConfirmAdif)
        roles.writes("--to-confirm-adif", *request.toConfirmAdif);
    return roles.check();
}

// An earlier application's CSV (as --application wrote it, or as a
// spreadsheet saved it again: ';' or ',', Windows-1250 or UTF-8). Rows no
// calendar can hold (an older list's) are passed over, said once.
std::optional<report::SubmittedList> ReadSubmitted(const std::string& path, Context& context) {
    auto input = OpenInput(path, context);
    if (!input)
        return std::nullopt;
    CsvReader reader(input->text());
    // Called for its effect on the reader, before the first record is taken, as the header already
    // has to be split into cells; the value it returns is not needed.
    reader.separator();
    // Prints the reason and hands back nullopt, so each refusal below is a single return
    // statement.
    auto refused = [&](const std::string& why) {
        context.err << "zort-cli: " << path << ": " << why << "\n";
        return std::nullopt;
    };
    auto cells = [](const CsvRecord& record) {
        std::vector<std::string> values;
        for (const CsvCell& cell : record.cells)
            values.push_back(cell.value);
        return values;
    };
    CsvRecord record;
    if (!reader.next(record))
        return refused("pusty plik, a to ma być lista z wcześniejszego zgłoszenia");
    // The header decides whether this is an application list at all; a file without the expected
    // columns is refused before any row is looked at.
    auto list = report::SubmittedList::FromHeader(cells(record));
    if (!list)
        return refused("to nie lista zgłoszenia: pierwszy wiersz to nie Nr, Znak, Data, Czas "
                       "UTC, Pasmo, Emisja, …");
    std::size_t passedOver = 0;
    std::string firstPassedOver;
    while (reader.next(record)) {
        // A row that is too long or has an unclosed quote refuses the whole list, because where
        // the next row begins is then uncertain. A row that can be split but that add turns down
        // is merely counted.
        if (record.tooLong || record.unclosed)
            return refused("wiersz " + std::to_string(record.line) + ": uszkodzony");
        if (const auto why = list->add(cells(record)); why && passedOver++ == 0)
            firstPassedOver = "wiersz " + std::to_string(record.line) + ": " + *why;
    }
    if (!InputWhole(*input, context.err))
        return std::nullopt;
    if (passedOver > 0)
        context.err << "zort-cli: " << path << ", " << firstPassedOver << "; pomijam "
                    << report::Numbered(passedOver, "taki wiersz", "takie wiersze",
                                        "takich wierszy")
                    << "\n";
    return list;
}

// The outputs, each opened before any log is read.
struct Outputs {
    // An unset member means that the output was not asked for; the later steps test the member and
    // not the request.
    std::optional<OutputTo> annotated, page, application, toConfirm;
};
bool OpenOutputs(const AwardRequest& request, Context& context, Outputs& outputs) {
    // A path that was not given counts as success. The chain below stops at the first file that
    // can't be created; those opened before it are then dropped without a commit.
    auto open = [&](const std::optional<std::string>& path, std::optional<OutputTo>& output) {
        if (!path)
            return true;
        auto opened = OutputTo::Open(*path, context);
        if (opened)
            output.emplace(std::move(*opened));
        return opened.has_value();
    };
    return open(request.annotate, outputs.annotated) && open(request.html, outputs.page) &&
           open(request.applicationFile, outputs.application) &&
           open(request.toConfirmAdif, outputs.toConfirm);
}

// The contacts to confirm as an ADIF file: each record as its log holds
// it, every field kept, read from the logs again (one at a time), in the
// order of the logs.
bool WriteToConfirmAdif(const AwardRequest& request, const award::Tally& tally, OutputTo& output,
                        Context& context) {
    std::map<std::string, std::set<std::uint64_t>> wanted; // by log, the records
    // Grouped by log so that each one is gone through once, with a set for quick lookup of record
    // numbers. A contact that carries no file name is put under the first log.
    for (const award::ToConfirm& entry : award::ToConfirmList(tally))
        wanted[entry.contact.file.empty() ? request.logs.front() : entry.contact.file].insert(
            entry.contact.record);
    // The numbers in the ADIF tags are the lengths of the values after them: "3.1.4" has 5
    // characters and "zort-cli" has 8. Change a value and its number must change with it, or a
    // reader cuts the field in the wrong place.
    const std::string header = "Contacts to confirm (zort-cli award --to-confirm-adif)\n"
                               "<ADIF_VER:5>3.1.4<PROGRAMID:8>zort-cli<EOH>\n";
    if (!output.write(header, context))
        return false;
    for (const std::string& log : request.logs) {
        // A log with nothing to confirm is not opened again.
        const auto records = wanted.find(log);
        if (records == wanted.end())
            continue;
        auto input = OpenInput(log, context);
        if (!input)
            return false;
        adif::Reader reader(input->text(), true);
        adif::Record record;
        // Stops at whatever is not a record, be it the end or damage, so the records before a
        // damaged place are still copied.
        while (reader.next(record) == adif::Reader::Next::Record) {
            // Matching is by record number alone, so the reader here has to count records as the
            // first reading did, and the log must not have changed in between.
            if (!records->second.contains(record.number))
                continue;
            // The blanks and line ends around a record are cut and one line break is put after it,
            // so records from different logs are spaced alike.
            const std::string_view bytes = ascii::Trimmed(record.bytes);
            if (!output.write(bytes, context) || !output.write("\n", context))
                return false;
        }
    }
    return output.commit(context);
}

// How the callbook answered, in one line.
void SayCallbook(const callbook::BatchResult& found, std::size_t stations, CallbookRun& callbook,
                 Context& context) {
    std::size_t known = 0;
    // The comparison adds 1 for a station that was found and 0 for any other outcome.
    for (const auto& [call, lookup] : found.byCall)
        known += lookup.kind == callbook::Lookup::Kind::Found;
    // The service is dereferenced only when the callbook is not offline; offline, the line names
    // the remembered answers instead.
    const std::string who = callbook.offline()
                                ? "zapamiętane odpowiedzi"
                                : std::string(callbook::ServiceName(*callbook.service()));
    context.err << "zort-cli: " << who << ": stacje bez regionu " << stations << ", znalezione "
                << known << " (z pamięci " << found.fromCache << ", zapytane " << found.asked
                << ")\n";
}

// Reads every log, one at a time, into the run; the exit status when that
// failed, nothing when the report can be made.
std::optional<int> ReadLogs(const AwardRequest& request, award::AwardRun& run,
                            std::optional<OutputTo>& annotated, CallbookRun* callbook,
                            Context& context, bool& damaged) {
    // The result of write is ignored here, since a sink has no way to report it; OutputTo
    // remembers the failure and it is asked for after the reading. The sink dereferences
    // annotated, so it is passed on only when that output exists.
    const award::Tally::Sink sink = [&](std::string_view bytes) {
        annotated->write(bytes, context);
    };
    award::Reading reading;
    // Without a callbook the function stays unset and no station is looked up. With one, the run
    // hands over the stations it wants homes for, and the summary line is printed before the
    // answers go back.
    if (callbook)
        reading.homes = [&](const std::vector<std::string>& stations) -> Result<award::Homes> {
            const callbook::BatchResult found = callbook->lookUp(stations);
            SayCallbook(found, stations.size(), *callbook, context);
            return report::HomesOf(found);
        };
    reading.encoding = request.encoding;
    reading.annotated = annotated ? &sink : nullptr;
    const award::Places& places = run.tally().places();
    reading.notes = [&](const award::Note& note) {
        context.err << "zort-cli: " << report::NoteText(note, places) << "\n";
    };
    std::vector<award::LogOpener> logs;
    // Each opener holds its own copy of the path and opens the file when called, so the logs need
    // not all be open at the same time.
    for (const std::string& path : request.logs)
        logs.push_back([&context, path] { return OpenInputAt(path, context); });
    const auto read = run.read(logs, reading);
    // Here the reading as a whole failed and there is no report. Damage inside a log is a
    // different case: it arrives in damages with a successful result, and the report is still made
    // from what was read.
    if (!read) {
        context.err << "zort-cli: " << read.error().message << "\n";
        return ExitFor(read.error().kind);
    }
    for (const std::string& damage : read->damages)
        context.err << "zort-cli: " << damage << "; rekordy przed nim są policzone\n";
    damaged = !read->damages.empty();
    // Looked at before the damage, so a failed write of the copy gives the output status even when
    // the log is damaged too. The reason was already printed by write.
    if (annotated && annotated->failed())
        return kExitOutput;
    // A damaged log is not annotated: its copy would lose what follows.
    if (annotated && damaged)
        context.err << "zort-cli: " << *request.annotate
                    << ": nie zapisany, bo dziennik jest uszkodzony\n";
    // The one place where the annotated copy is committed. It comes after the whole reading,
    // because damage may show up at the very end of the log.
    if (annotated && !damaged && !annotated->commit(context))
        return kExitOutput;
    return std::nullopt;
}

// Several stations counted together are said, so that none is mixed in
// silently.
void SayStations(const award::Tally& tally, Context& context) {
    const award::LogSpan& span = tally.span();
    // Nothing to say when --station has already picked one, or when the logs name fewer than two.
    if (tally.options().station || span.stations.size() < 2)
        return;
    context.err << "zort-cli: dzienniki mają łączności kilku stacji: " << report::StationsText(span)
                << "; zestawienie liczy je razem, jedną wybiera --station ZNAK\n";
}

bool WritePageTo(const AwardRequest& request, award::AwardRun& run, OutputTo& output,
                 Context& context) {
    // One log is shown by its path, or in words when it is standard input; several are shown as
    // their number, with the noun in the Polish form that goes with it.
    const std::string logName =
        request.logs.size() == 1
            ? (request.logs[0] == "-" ? "standardowe wejście" : request.logs[0])
            : report::Numbered(request.logs.size(), "dziennik", "dzienniki", "dzienników");
    // A missing map is no failure: the reason is printed and the page is made without it.
    if (!run.map())
        context.err << "zort-cli: strona bez mapy: " << run.mapFailure() << "\n";
    const auto page = report::AwardPage(run, logName, CommandLineAudience());
    if (!page) {
        context.err << "zort-cli: " << page.error().message << "\n";
        return false;
    }
    return output.write(*page, context) && output.commit(context);
}

// The application list; the exit status when it could not be made.
std::optional<int> WriteApplicationTo(AwardRequest& request,
                                      const std::optional<report::SubmittedList>& submitted,
                                      award::Tally& tally, OutputTo& output, Context& context) {
    // The test refers to the list owned by Award and stays in the request after this function
    // returns, so that list has to live as long as the test may be called.
    if (submitted)
        request.application->submitted = [&](const award::Contact& contact) {
            return submitted->contains(contact);
        };
    const auto made = report::ApplicationOf(tally, *request.application, CommandLineAudience());
    if (!made) {
        // The hint to pick a station is added when the logs hold more than one and --station was
        // not given; otherwise it would be of no help.
        const bool stations = tally.span().stations.size() > 1 && !tally.options().station;
        context.err << "zort-cli: " << made.error().message
                    << (stations ? ": wybierz ją, --station ZNAK" : "") << "\n";
        return kExitUsage;
    }
    // What the application lacks is told but does not stop it: the file is still written, and the
    // same goes for a list with no rows.
    for (const std::string& lack : made->lacks)
        context.err << "zort-cli: zgłoszenie: " << lack << "\n";
    if (made->rows.empty())
        context.err << "zort-cli: " << *request.applicationFile
                    << ": w zgłoszeniu nie ma żadnej łączności"
                    << (submitted ? " (wszystkie są już na liście z --submitted)" : "") << "\n";
    std::ostringstream bytes;
    // The ending is compared in lower case, so "lista.CSV" gives the CSV list. The name must be
    // longer than the ending itself: ".csv" alone has 4 characters and gives the page, like any
    // other name.
    const std::string lower = ascii::Lower(*request.applicationFile);
    if (lower.size() > 4 && lower.ends_with(".csv"))
        report::WriteApplicationCsv(bytes, *made);
    else
        report::WriteApplicationPage(bytes, *made);
    // The list is made in memory first, so the output receives it in one write and the commit
    // follows directly.
    if (!output.write(bytes.str(), context) || !output.commit(context))
        return kExitOutput;
    return std::nullopt;
}

// The report on standard output, in the form asked for.
Result<void> WriteReport(const AwardRequest& request, award::Tally& tally, Context& context) {
    const bool toConfirm = request.toConfirm;
    // In each form --to-confirm replaces the award report with the list of contacts. The choice of
    // needed or worked regions goes to the award report alone.
    switch (request.format) {
    case Format::Human:
        // The page, the annotated log or the application holds the details.
        return toConfirm ? report::WriteToConfirmText(context.out, tally, CommandLineAudience())
                         : report::WriteAwardText(
                               context.out, tally, request.listed, CommandLineAudience(),
                               request.html || request.annotate || request.applicationFile
                                   ? report::Detail::Summary
                                   : report::Detail::Full);
    case Format::Json:
        return toConfirm ? report::WriteToConfirmJson(context.out, tally)
                         : report::WriteAwardJson(context.out, tally, request.listed);
    case Format::Csv:
        return toConfirm ? report::WriteToConfirmCsv(context.out, tally)
                         : report::WriteAwardCsv(context.out, tally, request.listed);
    // The page has already gone to standard output in WriteFiles, so anything printed here would
    // follow the end of the HTML.
    case Format::Page:
        break;
    }
    return {};
}

// The files asked for besides the report: the page, the application and
// the contacts to confirm as ADIF; the exit status when one failed.
std::optional<int> WriteFiles(AwardRequest& request,
                              const std::optional<report::SubmittedList>& submitted,
                              award::AwardRun& run, Outputs& outputs, Context& context) {
    // The files are made one after another and each is committed on its own, so a failure in a
    // later one leaves the earlier ones in place.
    if (outputs.page && !WritePageTo(request, run, *outputs.page, context))
        return kExitOutput;
    if (outputs.application) {
        // The status is passed on as it came, because an application can fail in two ways: the
        // request can't be met, which is a usage error, or the file can't be written.
        if (const auto failed =
                WriteApplicationTo(request, submitted, run.tally(), *outputs.application, context))
            return failed;
    }
    if (outputs.toConfirm && !WriteToConfirmAdif(request, run.tally(), *outputs.toConfirm, context))
        return kExitOutput;
    return std::nullopt;
}

// The order carries the checks: the command line, the rules, the application and the submitted
// list are settled first, then the library, then the outputs are opened, and the logs are read
// last. A mistake is thus found before the long work begins. Each step prints its own reason, and
// this function turns the result into an exit status.
int Award(const Arguments& arguments, Context& context) {
    AwardRequest request;
    if (!ReadRequest(arguments, context, request) || !FilesApart(arguments, request, context) ||
        !ReadRules(arguments, context, request.rules))
        return kExitUsage;
    // The pointers are collected when ReadRules is done with the vector, because its push_back may
    // move the elements.
    request.options.rules.clear();
    for (const award::DiplomaRules& r : request.rules) {
        // Confirmations accepted by any of the rules are counted for the whole run: if one set
        // accepts LoTW, its bit is set here even without --lotw.
        request.options.confirmations |= r.confirmations;
        request.options.rules.push_back(&r);
    }
    // Has to follow the loop above, as the diploma, category and class are checked against
    // options.rules.
    if (!ReadApplication(arguments, context, request))
        return kExitUsage;
    std::optional<report::SubmittedList> submitted;
    if (request.submittedFile) {
        submitted = ReadSubmitted(*request.submittedFile, context);
        if (!submitted)
            return kExitUsage;
    }
    // The run is given the library held by this object, which therefore stays in scope to the end
    // of the function.
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    // Returning early from here on drops these outputs without a commit.
    Outputs outputs;
    if (!OpenOutputs(request, context, outputs))
        return kExitOutput;

    // Without the gazetteer a town is looked for among the library's own
    // localities, and a code serves the one region the library gives it.
    award::AwardRun run(
        library->library, library->header.lastRegionId, request.options,
        award::ProgramCountyMap(ProgramLibrary(context)),
        GazetteerOf(
            *library, context,
            "miejscowości szukam tylko wśród tych z biblioteki, a kod wskazuje jeden region"));
    // Stays null when no callbook option is given, and ReadLogs then leaves the lookup out.
    std::unique_ptr<CallbookRun> callbook;
    if (arguments.isSet(kCallbookOption) || arguments.isSet(kCallbookOfflineOption)) {
        // Filled in by Open when it returns no callbook; the command then ends with that status.
        int exit = kExitOk;
        callbook = CallbookRun::Open(arguments, context, exit);
        if (!callbook)
            return exit;
    }
    // Kept apart from the exit status of ReadLogs, since a damaged log still gets its files and
    // report and changes only the final status.
    bool damaged = false;
    if (const auto failed =
            ReadLogs(request, run, outputs.annotated, callbook.get(), context, damaged))
        return *failed;
    SayStations(run.tally(), context);
    // The files come before the report, so when one fails the command ends without printing the
    // tables.
    if (const auto failed = WriteFiles(request, submitted, run, outputs, context))
        return *failed;
    const Result<void> reported = WriteReport(request, run.tally(), context);
    // An error without a message is not handled here; the check of the stream just below then
    // decides the status.
    if (!reported && !reported.error().message.empty()) {
        context.err << "zort-cli: " << reported.error().message << "\n";
        return kExitOutput;
    }
    if (!Written(context.out, context.err))
        return kExitOutput;
    // Reached when all that was asked for has been written, so the damaged status here means a
    // finished report on the records that could be read.
    return damaged ? kExitDamagedLog : kExitOk;
}

} // namespace

// Joins the help and options to the function that runs them. All else above sits in the unnamed
// namespace, so other code reaches the command through this object.
const Command kAwardCommand{kDescription, Award};

} // namespace zort::cli
