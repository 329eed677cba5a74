// zort-cli lookup: codes from the command line, from text inputs line by
// line, or from CSV with the answers appended.
#include "cli/Answers.h"
#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/FileRoles.h"
#include "cli/Inputs.h"
#include "cli/Library.h"
#include "cli/Output.h"
#include "lookup/RegionFinder.h"
#include "report/Csv.h"
#include "report/Json.h"
#include "report/Text.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"
#include "text/CsvReader.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace zort::cli {
namespace {

constinit const OptionDescription kInputOption{
    {"input"}, "PLIK", "czyta kody z pliku (można powtórzyć; - to standardowe wejście)"};
constinit const OptionDescription kCsvOption{
    {"csv"}, {}, "czyta i pisze CSV (przecinek, średnik lub tabulator), dopisując kolumny"};
constinit const OptionDescription kColumnOption{
    {"column"}, "NAZWA|N", "kolumna CSV z kodem: nazwa z nagłówka albo numer od 1"};

const CommandDescription kDescription{
    "lookup",
    "lookup [OPCJE] [KOD...]",
    "Wyróżniki POLSKA i ZORT, województwo, powiat i miejscowości dla kodów pocztowych\n"
    "(NN-NNN lub NNNNN). Bez kodów czyta je ze standardowego wejścia, jeden w wierszu.",
    {
        kLibraryOption,
        kInputOption,
        kJsonOption,
        kCsvOption,
        kColumnOption,
        kEncodingOption,
        kHelpOption,
    }};

struct Settings {
    bool json = false;
    bool csv = false;
    std::optional<std::string> column;
    std::optional<Encoding> encoding;
    bool manyInputs = false;
    bool oneLine = true;   // one line an answer, not a block
    bool terminal = false; // standard output is a terminal
};

void Write(const Line& line, const Settings& settings, std::ostream& out) {
    if (settings.json)
        out << report::JsonLine(report::JsonOf(line)) << "\n";
    else
        out << (settings.oneLine ? report::HumanLine(line) : report::HumanBlock(line));
}

// Answers every line of an input that is not empty, one answer a line.
int LookupLines(TextInput& input, const Settings& settings, Searcher& searcher, Context& context,
                bool& allFound) {
    InputLines lines(input);
    TextDecoder decoder = DecoderFor(input, settings.encoding, context);
    while (lines.next()) {
        if (lines.line.empty())
            continue;
        decoder.settle(lines.line, "wiersz " + std::to_string(lines.number));
        std::string text = decoder.decode(lines.line);
        Line answer;
        if (lines.cut)
            answer.text = text + "…"; // too long to be a code: invalid
        else
            answer = Answered(std::move(text), searcher);
        answer.number = lines.number;
        if (settings.manyInputs)
            answer.source = input.name();
        allFound = allFound && answer.answer == Answer::Found;
        Write(answer, settings, context.out);
        if (!StillWriting(context.out, context.err, input.interactive()))
            return kExitOutput;
    }
    return InputWhole(input, context.err) ? kExitOk : kExitUsage;
}

// ---- CSV --------------------------------------------------------------

// The text as compared with the names of a code column: folded as find
// folds names (lower case, no diacritics, one blank for each run of
// blanks and hyphens), underscores and full stops as blanks too.
std::string HeaderName(std::string_view utf8) {
    std::string text = Utf8ToCp1250(utf8);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '_' || c == '.'; }, ' ');
    return FoldForMatch(text);
}

bool NamedLikeACode(std::string_view header) {
    const std::string name = HeaderName(header);
    for (std::string_view exact : {"kod", "pna", "zip", "postal", "postcode", "kod poczt"}) {
        if (name == exact)
            return true;
    }
    for (std::string_view start : {"kod pocztow", "postal ", "zip ", "post code"}) {
        if (name.starts_with(start))
            return true;
    }
    return false;
}

// Whether a heading is the column named by --column: the same letters,
// whatever their case and the blanks around them.
bool SameHeading(std::string_view heading, std::string_view name) {
    auto folded = [](std::string_view text) {
        std::u32string letters = Utf8CodePoints(text);
        auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; };
        while (!letters.empty() && blank(letters.back()))
            letters.pop_back();
        const auto first = std::find_if_not(letters.begin(), letters.end(), blank);
        letters.erase(letters.begin(), first);
        std::transform(letters.begin(), letters.end(), letters.begin(), LowerCase);
        return letters;
    };
    return folded(heading) == folded(name);
}

// A cell's code as a spreadsheet shows it: a formula ="00950", which keeps
// a leading zero, shows 00950.
std::string_view ShownValue(std::string_view value) {
    if (value.size() >= 3 && value.starts_with("=\"") && value.ends_with('"'))
        return value.substr(2, value.size() - 3);
    return value;
}

bool HasTheDash(std::string_view value) {
    value = TrimBlanks(ShownValue(value));
    return value.size() == 6 && value[2] == '-' && ascii::IsDigits(value.substr(0, 2)) &&
           ascii::IsDigits(value.substr(3));
}

bool FiveDigits(std::string_view value) {
    value = TrimBlanks(ShownValue(value));
    return value.size() == 5 && ascii::IsDigits(value);
}

struct ColumnChoice {
    std::size_t column = 0;
    bool header = false;     // the first record names the columns
    std::string guessedFrom; // set when only five digits led to it
};

// Which column holds the codes, from the records read so far: the one
// named by --column; else one whose heading is named like a postal code;
// else the one where most values have the dash; else, as a guess, the one
// where most values are five digits.
std::variant<ColumnChoice, std::string> ChooseColumn(const std::vector<CsvRecord>& records,
                                                     const std::optional<std::string>& chosen) {
    const CsvRecord& first = records.front();
    auto headerOf = [&](std::size_t column) {
        return column < first.cells.size() && !CodeFromText(ShownValue(first.cells[column].value));
    };
    if (chosen) {
        std::size_t number = 0;
        const auto [end, ec] =
            std::from_chars(chosen->data(), chosen->data() + chosen->size(), number);
        if (ec == std::errc() && end == chosen->data() + chosen->size() && number >= 1) {
            if (number > first.cells.size())
                return "nie ma kolumny " + *chosen;
            return ColumnChoice{number - 1, headerOf(number - 1), {}};
        }
        for (std::size_t i = 0; i < first.cells.size(); ++i) {
            if (SameHeading(first.cells[i].value, *chosen))
                return ColumnChoice{i, true, {}};
        }
        return "nie ma kolumny „" + *chosen + "”";
    }
    for (std::size_t i = 0; i < first.cells.size(); ++i) {
        if (NamedLikeACode(first.cells[i].value))
            return ColumnChoice{i, true, {}};
    }
    std::vector<std::size_t> dashes, digits;
    for (const CsvRecord& record : records) {
        for (std::size_t i = 0; i < record.cells.size(); ++i) {
            if (dashes.size() <= i) {
                dashes.resize(i + 1);
                digits.resize(i + 1);
            }
            dashes[i] += HasTheDash(record.cells[i].value);
            digits[i] += FiveDigits(record.cells[i].value);
        }
    }
    const auto best = [](const std::vector<std::size_t>& counts) {
        return std::max_element(counts.begin(), counts.end()) - counts.begin();
    };
    if (!dashes.empty() && dashes[best(dashes)] > 0) {
        const std::size_t column = best(dashes);
        return ColumnChoice{column, headerOf(column), {}};
    }
    if (!digits.empty() && digits[best(digits)] > 0) {
        const std::size_t column = best(digits);
        const bool header = headerOf(column);
        std::string heading = header ? " („" + first.cells[column].value + "”)" : "";
        return ColumnChoice{column, header, std::to_string(column + 1) + heading};
    }
    return std::string("żadna kolumna nie wygląda na kod pocztowy: wybierz ją opcją --column");
}

// One CSV output for every input: one BOM, one header row, the answers'
// columns under their headings.
struct CsvOutput {
    bool begun = false;
    char separator = ',';
    std::size_t width = 0; // the user's columns before the answers
    bool headerWritten = false;
};

// How many records are looked at to choose the code column.
constexpr std::size_t kRecordsToChooseBy = 50;

// One CSV input answered: its records read and decoded, the code column
// chosen from the first of them, and each record written back with the
// answers' columns after the user's.
class CsvLookup {
  public:
    CsvLookup(TextInput& input, const Settings& settings, Searcher& searcher, CsvOutput& output,
              Context& context, bool& allFound)
        : input_(input), settings_(settings), searcher_(searcher), output_(output),
          context_(context), allFound_(allFound), reader_(input.text()),
          separator_(reader_.separator()), decoder_(DecoderFor(input, settings.encoding, context)) {
    }

    int run() {
        std::vector<CsvRecord> waiting = firstRecords();
        if (waiting.empty())
            return InputWhole(input_, context_.err) ? kExitOk : kExitUsage;
        if (!choose(waiting))
            return kExitUsage;
        if (!output_.begun) {
            output_ = {true, separator_, waiting.front().cells.size(), false};
            context_.out << "\xEF\xBB\xBF";
        }
        // A header row is written once, by the first input that has one.
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const bool header = i == 0 && column_.header;
            if (!header || !output_.headerWritten) {
                write(waiting[i], header);
                output_.headerWritten = output_.headerWritten || header;
            }
            if (!StillWriting(context_.out, context_.err, input_.interactive()))
                return kExitOutput;
        }
        for (CsvRecord record; read(record);) {
            write(record, false);
            if (!StillWriting(context_.out, context_.err, input_.interactive()))
                return kExitOutput;
        }
        return InputWhole(input_, context_.err) ? status_ : kExitUsage;
    }

  private:
    bool read(CsvRecord& record) {
        if (!reader_.next(record))
            return false;
        decoder_.settle(record.bytes(), "wiersz " + std::to_string(record.line));
        for (CsvCell& cell : record.cells) {
            cell.raw = decoder_.decode(cell.raw);
            cell.value = decoder_.decode(cell.value);
        }
        return true;
    }

    // The records read to choose the column by, not yet answered: up to
    // kRecordsToChooseBy, only the first when it names a code column or
    // the user named one.
    std::vector<CsvRecord> firstRecords() {
        std::vector<CsvRecord> waiting;
        const std::size_t most = settings_.column ? 1 : kRecordsToChooseBy;
        for (CsvRecord record; waiting.size() < most && read(record);) {
            waiting.push_back(std::move(record));
            if (waiting.size() == 1 &&
                std::any_of(waiting[0].cells.begin(), waiting[0].cells.end(),
                            [](const CsvCell& cell) { return NamedLikeACode(cell.value); }))
                break;
        }
        return waiting;
    }

    bool choose(const std::vector<CsvRecord>& waiting) {
        auto choice = ChooseColumn(waiting, settings_.column);
        if (const auto* problem = std::get_if<std::string>(&choice)) {
            context_.err << "zort-cli: " << input_.name() << ": " << *problem << "\n";
            return false;
        }
        column_ = std::get<ColumnChoice>(choice);
        if (!column_.guessedFrom.empty())
            context_.err << "zort-cli: " << input_.name() << ": kody bez kreski w kolumnie "
                         << column_.guessedFrom << "; inną wskaże --column\n";
        return true;
    }

    std::string where(const CsvRecord& record) const {
        return "zort-cli: " + input_.name() + ", wiersz " + std::to_string(record.line) + ": ";
    }

    // The headings of the answers' columns, or a record's answers.
    std::vector<std::string> answers(const CsvRecord& record, bool header) {
        if (header)
            return report::kLookupCsvColumns;
        const bool hasCode = column_.column < record.cells.size() && !record.tooLong;
        const Line line = Answered(
            hasCode ? std::string(ShownValue(record.cells[column_.column].value)) : std::string(),
            searcher_);
        allFound_ = allFound_ && line.answer == Answer::Found;
        std::vector<std::string> added = report::CsvColumns(line);
        if (settings_.terminal)
            std::transform(added.begin(), added.end(), added.begin(), Printable);
        return added;
    }

    // The user's cell as it stood when the separators agree, else quoted
    // for the output's separator.
    std::string userCell(const CsvRecord& record, std::size_t i) const {
        if (i >= record.cells.size())
            return std::string();
        if (separator_ == output_.separator && !record.unclosed)
            return record.cells[i].raw; // every byte as it stood
        return report::CsvField(record.cells[i].value, output_.separator);
    }

    // The user's cells as they stood, the answers under their headings,
    // then the cells beyond the first record's width.
    void write(const CsvRecord& record, bool header) {
        if (record.tooLong)
            context_.err << where(record) << "rekord CSV dłuższy niż "
                         << CsvReader::kMaxRecordBytes / (1 << 20) << " MiB: odpowiedź invalid\n";
        if (record.unclosed) {
            context_.err
                << where(record)
                << "cudzysłów otwarty w tym rekordzie nie został zamknięty do końca pliku\n";
            status_ = kExitUsage;
        }
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < output_.width; ++i)
            fields.push_back(userCell(record, i));
        for (const std::string& value : answers(record, header))
            fields.push_back(report::CsvField(value, output_.separator));
        for (std::size_t i = output_.width; i < record.cells.size(); ++i)
            fields.push_back(userCell(record, i));
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                row += output_.separator;
            row += fields[i];
        }
        context_.out << row << "\r\n";
    }

    TextInput& input_;
    const Settings& settings_;
    Searcher& searcher_;
    CsvOutput& output_;
    Context& context_;
    bool& allFound_;
    CsvReader reader_;
    const char separator_; // the input's
    TextDecoder decoder_;
    ColumnChoice column_;
    int status_ = kExitOk;
};

// What the options and arguments ask for: the settings, the codes given
// and the inputs to read; nothing after a usage error.
struct Request {
    Settings settings;
    std::vector<std::string> codes;
    std::vector<std::string> inputs;
};

std::optional<Request> RequestOf(const Arguments& arguments, Context& context) {
    Request request;
    Settings& settings = request.settings;
    settings.json = arguments.isSet(kJsonOption);
    settings.csv = arguments.isSet(kCsvOption);
    settings.column = arguments.value(kColumnOption);
    settings.terminal = context.outputIsTerminal;
    if (!EncodingOption(arguments, context, settings.encoding))
        return std::nullopt;
    auto refused = [&](const char* what) {
        UsageError(context, what);
        return std::nullopt;
    };
    if (settings.json && settings.csv)
        return refused("--json i --csv wykluczają się");
    if (settings.column && !settings.csv)
        return refused("--column działa tylko z --csv");
    request.inputs = arguments.values(kInputOption);
    for (const auto& arg : arguments.positional) {
        if (arg == "-")
            request.inputs.push_back("-");
        else
            request.codes.push_back(arg);
    }
    if (settings.csv && !request.codes.empty())
        return refused("z --csv kody czyta się z pliku lub wejścia, nie z argumentów");
    if (request.codes.empty() && request.inputs.empty())
        request.inputs.push_back("-");
    settings.manyInputs = request.inputs.size() > 1;
    // One code given on the command line is answered as a block; any more
    // one line each, in step with the input.
    settings.oneLine = !(request.codes.size() == 1 && request.inputs.empty());

    // Standard input is read once: named twice, the readers would split
    // its lines between them.
    FileRoles roles(context);
    for (const auto& path : arguments.values(kInputOption))
        roles.reads("--input", path);
    for (const auto& arg : arguments.positional) {
        if (arg == "-")
            roles.reads("argument -", arg);
    }
    if (!roles.check())
        return std::nullopt;
    return request;
}

// Every input and code answered; the exit status.
int AnswerAll(const Request& request, std::vector<TextInput>& opened, Searcher& searcher,
              Context& context) {
    const Settings& settings = request.settings;
    bool allFound = true;
    for (const auto& code : request.codes) {
        const Line answer = Answered(code, searcher);
        allFound = allFound && answer.answer == Answer::Found;
        Write(answer, settings, context.out);
        if (!StillWriting(context.out, context.err, false))
            return kExitOutput;
    }
    CsvOutput csv;
    int status = kExitOk;
    for (auto& input : opened) {
        const int done = settings.csv
                             ? CsvLookup(input, settings, searcher, csv, context, allFound).run()
                             : LookupLines(input, settings, searcher, context, allFound);
        if (done == kExitOutput || (done != kExitOk && !settings.csv))
            return done;
        status = std::max(status, done);
    }
    if (!Written(context.out, context.err))
        return kExitOutput;
    if (status != kExitOk)
        return status;
    return allFound ? kExitOk : kExitNotFound;
}

int Lookup(const Arguments& arguments, Context& context) {
    const auto request = RequestOf(arguments, context);
    if (!request)
        return kExitUsage;
    // The inputs are opened before the library is read: a misspelt file
    // name is a usage error, whatever the library.
    std::vector<TextInput> opened;
    for (const auto& path : request->inputs) {
        auto input = OpenInput(path, context);
        if (!input)
            return kExitUsage;
        opened.push_back(std::move(*input));
    }
    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    // One code given on the command line is searched as the window searches;
    // anything more (any input read line by line) goes through the index.
    const bool batch = !(request->codes.size() == 1 && opened.empty());
    Searcher searcher(library->library, library->header.lastRegionId, batch);
    if (auto shared = SharedCodesOf(*library, context,
                                    "nie podaję innych powiatów kodów, które obsługują kilka"))
        searcher.shareWith(std::move(*shared));
    return AnswerAll(*request, opened, searcher, context);
}

} // namespace

const Command kLookupCommand{kDescription, Lookup};

} // namespace zort::cli
