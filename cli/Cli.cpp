#include "Cli.h"

#include "Cp1250.h"
#include "Csv.h"
#include "DataLibrary.h"
#include "LibraryCheck.h"
#include "LibrarySource.h"
#include "LibraryWriter.h"
#include "ListOrder.h"
#include "OutputFile.h"
#include "PostalIndex.h"
#include "PostalSearch.h"
#include "ProjectInfo.h"
#include "RegionFinder.h"
#include "StartupCheck.h"
#include "SystemReason.h"
#include "TextCodec.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

#include <unistd.h>

namespace zort::cli {
namespace {

// ---- The command line -------------------------------------------------

struct OptionSpec {
    QStringList names; // short names first
    QString valueName; // empty for a flag
    const char* help;  // one line, Polish
};

struct CommandSpec {
    const char* name;
    const char* synopsis; // after "zort-cli "
    const char* summary;
    std::vector<OptionSpec> options;
};

const OptionSpec kHelpOption{{"h", "help"}, {}, "pokazuje tę pomoc"};
const OptionSpec kLibraryOption{
    {"library"}, "PLIK", "biblioteka danych (domyślnie zort.dll obok programu)"};
const OptionSpec kJsonOption{{"json"}, {}, "wynik jako JSON Lines: jeden obiekt JSON w wierszu"};

const CommandSpec kLookup{
    "lookup",
    "lookup [OPCJE] [KOD...]",
    "Wyróżniki POLSKA i ZORT, województwo, powiat i miejscowości dla kodów pocztowych\n"
    "(NN-NNN lub NNNNN). Bez kodów czyta je ze standardowego wejścia, jeden w wierszu.",
    {
        kLibraryOption,
        {{"input"}, "PLIK", "czyta kody z pliku (można powtórzyć; - to standardowe wejście)"},
        kJsonOption,
        {{"csv"}, {}, "czyta i pisze CSV (przecinek lub średnik), dopisując kolumny wyniku"},
        {{"column"}, "NAZWA|N", "kolumna CSV z kodem: nazwa z nagłówka albo numer od 1"},
        kHelpOption,
    }};

const CommandSpec kDump{"dump",
                        "dump [OPCJE] PLIK",
                        "Wszystkie napisy biblioteki danych, jeden w wierszu: numer, tabulator, "
                        "tekst\n(znaki sterujące jako \\t, \\n, \\xNN). - to standardowe wejście.",
                        {
                            {{"ansi"}, {}, "napisy tak, jak czyta je program (Windows-1250)"},
                            kHelpOption,
                        }};

const CommandSpec kBuild{"build",
                         "build [OPCJE] ŹRÓDŁO -o PLIK",
                         "Buduje bibliotekę danych z pliku źródłowego w postaci wyniku dump.\n"
                         "- jako ŹRÓDŁO to standardowe wejście, jako PLIK standardowe wyjście.",
                         {
                             {{"o", "output"}, "PLIK", "plik biblioteki do zapisania"},
                             kHelpOption,
                         }};

const CommandSpec kCheck{
    "check",
    "check [OPCJE] PLIK",
    "Sprawdza bibliotekę danych tak, jak czyta ją program: nagłówek, zakresy\n"
    "przesłonięte lub błędne, regiony bez rekordu lub nieczytane, ucięte napisy\n"
    "i kody bez zakresu. Jeden wiersz na ustalenie, z numerem napisu.\n"
    "Kod wyjścia: 0 bez uwag, 1 są uwagi, 3 pliku nie da się przeczytać.",
    {kHelpOption}};

const CommandSpec kFind{
    "find",
    "find [OPCJE] TEKST",
    "Regiony, których powiat lub jedna z miejscowości zawiera TEKST, bez względu na\n"
    "wielkość liter i polskie znaki („lodz” znajdzie „Łódź”); najpierw całe słowa.\n"
    "Dla każdego: wyróżniki, województwo, powiat, pasująca nazwa i kody pocztowe,\n"
    "które do niego prowadzą.",
    {
        kLibraryOption,
        kJsonOption,
        kHelpOption,
    }};

const CommandSpec* const kCommands[] = {&kLookup, &kFind, &kCheck, &kDump, &kBuild};

std::string OptionLabel(const OptionSpec& option) {
    std::string label;
    for (const QString& name : option.names) {
        if (!label.empty())
            label += ", ";
        label += (name.size() == 1 ? "-" : "--") + name.toStdString();
    }
    if (!option.valueName.isEmpty())
        label += " " + option.valueName.toStdString();
    return label;
}

std::string OptionLines(const std::vector<OptionSpec>& options) {
    std::size_t width = 0;
    for (const auto& option : options)
        width = std::max(width, OptionLabel(option).size());
    std::string text;
    for (const auto& option : options) {
        const std::string label = OptionLabel(option);
        text += "  " + label + std::string(width - label.size() + 3, ' ') + option.help + "\n";
    }
    return text;
}

std::string CommandHelp(const CommandSpec& command) {
    return "Użycie: zort-cli " + std::string(command.synopsis) + "\n" + command.summary +
           "\n\nOpcje:\n" + OptionLines(command.options);
}

std::string GeneralHelp() {
    std::string text = "Użycie: zort-cli POLECENIE [OPCJE] [ARGUMENTY]\n"
                       "Kody pocztowe dla dyplomów POLSKA i ZORT w terminalu.\n\nPolecenia:\n";
    for (const CommandSpec* command : kCommands)
        text += "  zort-cli " + std::string(command->synopsis) + "\n";
    text += "\nOpcje:\n" +
            OptionLines({kHelpOption, {{"V", "version"}, {}, "pokazuje wersję programu"}}) +
            "\n„zort-cli POLECENIE --help” opisuje polecenie i jego opcje.\n"
            "Kod wyjścia: 0 wszystkie kody znalezione, 1 któryś kod nie znaleziony, bez\n"
            "regionu lub błędny, 2 błędne wywołanie lub nieczytelne wejście, 3 brak, obca\n"
            "lub nieczytelna biblioteka danych, 4 błąd zapisu wyniku.\n";
    return text;
}

struct ParsedArguments {
    std::vector<std::string> positional;
    std::vector<std::string> values(const char* name) const {
        std::vector<std::string> list;
        for (const QString& value : parser->values(QString::fromLatin1(name)))
            list.push_back(value.toStdString());
        return list;
    }
    std::optional<std::string> value(const char* name) const {
        const auto list = values(name);
        if (list.empty())
            return std::nullopt;
        return list.back();
    }
    bool isSet(const char* name) const { return parser->isSet(QString::fromLatin1(name)); }
    std::shared_ptr<QCommandLineParser> parser;
};

class UsageFailure {
  public:
    explicit UsageFailure(std::string message) : message(std::move(message)) {}
    std::string message;
};

// Parses a command's arguments; a malformed line gives the reason.
std::variant<ParsedArguments, UsageFailure> Parse(const CommandSpec& command,
                                                  const std::vector<std::string>& args) {
    auto parser = std::make_shared<QCommandLineParser>();
    for (const auto& option : command.options)
        parser->addOption(QCommandLineOption(option.names, QString(), option.valueName));
    QStringList list{QStringLiteral("zort-cli")};
    for (const auto& arg : args)
        list << QString::fromStdString(arg);
    if (!parser->parse(list)) {
        const QStringList unknown = parser->unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.front();
            return UsageFailure("nieznana opcja „" + std::string(name.size() == 1 ? "-" : "--") +
                                name.toStdString() + "”");
        }
        for (const auto& option : command.options) {
            if (option.valueName.isEmpty())
                continue;
            for (const QString& name : option.names) {
                const std::string spelled = (name.size() == 1 ? "-" : "--") + name.toStdString();
                if (std::find(args.begin(), args.end(), spelled) != args.end())
                    return UsageFailure("opcja " + spelled + " wymaga wartości (" +
                                        option.valueName.toStdString() + ")");
            }
        }
        return UsageFailure("błędne wywołanie: " + parser->errorText().toStdString());
    }
    ParsedArguments parsed;
    for (const QString& arg : parser->positionalArguments())
        parsed.positional.push_back(arg.toStdString());
    parsed.parser = std::move(parser);
    return parsed;
}

std::string SystemReason() {
    return zort::SystemReason(errno);
}

// Output is checked: a full disk or a closed pipe ends the command with
// its reason instead of a silent success. Written() flushes, at the end of
// a command or after an answer someone is waiting for at a terminal;
// StillWriting() only looks at what the buffer's writes have met so far.
bool WriteFailed(std::ostream& err) {
    err << "zort-cli: standardowe wyjście: błąd zapisu: " << SystemReason() << "\n";
    return false;
}

bool Written(std::ostream& out, std::ostream& err) {
    return out.flush() ? true : WriteFailed(err);
}

int UsageError(std::ostream& err, const std::string& what, const char* command = nullptr) {
    err << "zort-cli: " << what << "; „zort-cli " << (command ? std::string(command) + " " : "")
        << "--help” pokazuje pomoc\n";
    return kExitUsage;
}

// Parses a command's arguments, answering --help and a malformed command
// line itself: then the command is done, and this is its exit status.
std::variant<ParsedArguments, int> Begin(const CommandSpec& command,
                                         const std::vector<std::string>& args, std::ostream& out,
                                         std::ostream& err) {
    auto parsed = Parse(command, args);
    if (auto* failure = std::get_if<UsageFailure>(&parsed))
        return UsageError(err, failure->message, command.name);
    ParsedArguments& arguments = std::get<ParsedArguments>(parsed);
    if (arguments.isSet("help")) {
        out << CommandHelp(command);
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    return std::move(arguments);
}

bool StillWriting(std::ostream& out, std::ostream& err, bool interactive) {
    if (interactive)
        return Written(out, err);
    return out.good() ? true : WriteFailed(err);
}

// ---- Reading inputs ---------------------------------------------------

// No input line of any use is longer; longer lines are cut here and read as
// invalid, so that a file without line breaks is never held whole.
constexpr std::size_t kMaxLineLength = 4096;

// Reads one line (without its "\n"); `cut` tells whether it was longer than
// kMaxLineLength. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (!any)
                in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        if (line.size() < kMaxLineLength)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A code as read: the field's text, or nothing when it is not a code. The
// line as it stands is tried first, so that a partly typed code keeps its
// trailing blanks; then without its surrounding blanks and tabs.
std::optional<std::string> CodeFromText(std::string_view text) {
    if (auto field = code_field::FromCode(text))
        return field;
    return code_field::FromCode(TrimBlanks(text));
}

struct Input {
    std::string name;         // for messages: the path, or "standardowe wejście"
    bool interactive = false; // a terminal: each answer is shown at once
    std::istream* stream = nullptr;
    std::unique_ptr<std::ifstream> file;
};

std::optional<Input> OpenInput(const std::string& path, std::istream& standardInput,
                               std::ostream& err) {
    Input input;
    if (path == "-") {
        input.name = "standardowe wejście";
        input.stream = &standardInput;
        input.interactive = &standardInput == &std::cin && ::isatty(STDIN_FILENO) == 1;
        return input;
    }
    input.name = path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << "zort-cli: " << path << ": to jest katalog\n";
        return std::nullopt;
    }
    input.file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*input.file) {
        err << "zort-cli: " << path << ": nie można otworzyć: " << SystemReason() << "\n";
        return std::nullopt;
    }
    input.stream = input.file.get();
    return input;
}

// ---- Answers ----------------------------------------------------------

enum class Answer { Found, NotFound, NoRegion, EmptyCode, LibraryError, Invalid };

Answer AnswerOf(TLookupStatus status) {
    switch (status) {
    case lsFound:
        return Answer::Found;
    case lsNotFound:
        return Answer::NotFound;
    case lsNoRegion:
        return Answer::NoRegion;
    case lsEmptyCode:
        return Answer::EmptyCode;
    case lsLibraryError:
        break;
    }
    return Answer::LibraryError;
}

const char* StatusName(Answer answer) {
    switch (answer) {
    case Answer::Found:
        return "found";
    case Answer::NotFound:
        return "not-found";
    case Answer::NoRegion:
        return "no-region";
    case Answer::EmptyCode:
        return "empty-code";
    case Answer::LibraryError:
        return "library-error";
    case Answer::Invalid:
        break;
    }
    return "invalid";
}

const char* HumanStatus(Answer answer) {
    switch (answer) {
    case Answer::Found:
        return "znaleziony";
    case Answer::NotFound:
        return "kod nie został znaleziony";
    case Answer::NoRegion:
        return "zakres znaleziony, ale biblioteka nie ma danych jego regionu";
    case Answer::EmptyCode:
        return "pusty kod";
    case Answer::LibraryError:
        return "błąd przy wczytywaniu biblioteki danych";
    case Answer::Invalid:
        break;
    }
    return "to nie jest kod pocztowy (NN-NNN)";
}

QString Utf8(const std::string& cp1250) {
    return QString::fromStdString(Cp1250ToUtf8(cp1250));
}

// Localities in the order the window's list shows them.
std::vector<QString> SortedLikeTheList(const std::vector<std::string>& localities) {
    std::vector<QString> texts;
    for (const auto& locality : localities)
        texts.push_back(Utf8(locality));
    return InListOrder(texts);
}

// Library text for a terminal: control characters escaped as the dump does,
// so that nothing in a record can act on the terminal.
std::string Printable(const QString& text) {
    return EscapeDumpText(text.toStdU16String());
}

// One code's answer, with where it came from.
struct Line {
    std::string text;       // the code's field text, or what was read when invalid
    std::size_t number = 0; // the input line (0 for a command-line argument)
    std::string source;     // the input's name when there are several inputs
    Answer answer = Answer::Invalid;
    TLookupResult result;
};

std::string Json(const Line& line) {
    QJsonObject object;
    object.insert(QStringLiteral("code"), QString::fromStdString(line.text));
    object.insert(QStringLiteral("status"), QString::fromLatin1(StatusName(line.answer)));
    if (line.number > 0)
        object.insert(QStringLiteral("line"), static_cast<qint64>(line.number));
    if (line.answer == Answer::Found) {
        const TLookupResult& r = line.result;
        object.insert(QStringLiteral("zort"), Utf8(r.zortDesignator));
        object.insert(QStringLiteral("polska"), Utf8(r.polskaDesignator));
        object.insert(QStringLiteral("province"), Utf8(r.provinceName));
        object.insert(QStringLiteral("county"), Utf8(r.countyName));
        QJsonArray localities;
        for (const auto& locality : r.localities)
            localities.append(Utf8(locality));
        object.insert(QStringLiteral("localities"), localities);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string Human(const Line& line) {
    std::string where;
    if (!line.source.empty())
        where = line.source + ", ";
    if (line.number > 0)
        where += "wiersz " + std::to_string(line.number) + ": ";
    if (line.answer == Answer::Invalid)
        return where + "„" + Printable(QString::fromStdString(line.text)) +
               "”: " + HumanStatus(line.answer) + "\n";
    std::string text = where + line.text + ": ";
    if (line.answer != Answer::Found)
        return text + HumanStatus(line.answer) + "\n";
    const TLookupResult& r = line.result;
    text += "POLSKA: " + Printable(Utf8(r.polskaDesignator)) +
            "  ZORT: " + Printable(Utf8(r.zortDesignator)) + "\n";
    text += "  Województwo: " + Printable(Utf8(r.provinceName)) + "\n";
    text += "  Powiat: " + Printable(Utf8(r.countyName)) + "\n";
    text += "  Ważniejsze miejscowości:";
    for (const auto& locality : SortedLikeTheList(r.localities))
        text += "\n    " + Printable(locality);
    return text + "\n";
}

// The columns a CSV row gets.
const CsvRow kCsvColumns = {"status", "polska", "zort", "wojewodztwo", "powiat", "miejscowosci"};

CsvRow CsvColumns(const Line& line) {
    if (line.answer != Answer::Found)
        return {StatusName(line.answer), "", "", "", "", ""};
    const TLookupResult& r = line.result;
    std::string localities;
    for (const auto& locality : SortedLikeTheList(r.localities)) {
        if (!localities.empty())
            localities += "; ";
        localities += locality.toStdString();
    }
    return {StatusName(line.answer),
            Utf8(r.polskaDesignator).toStdString(),
            Utf8(r.zortDesignator).toStdString(),
            Utf8(r.provinceName).toStdString(),
            Utf8(r.countyName).toStdString(),
            localities};
}

// ---- lookup -------------------------------------------------------------

class Searcher {
  public:
    Searcher(std::filesystem::path library, std::int32_t lastRegionId, bool batch)
        : library_(std::move(library)), lastRegionId_(lastRegionId), batch_(batch) {}

    // One code is searched as the window searches; a batch shares one open
    // library and an index that answers exactly as a fresh search would.
    TLookupResult search(const std::string& field) {
        if (!batch_)
            return SearchPostalCode(field, lastRegionId_, library_);
        if (!index_) {
            auto opened = DataLibrary::Open(library_);
            if (!opened)
                return TLookupResult{lsLibraryError, {}, {}, {}, {}, {}};
            index_.emplace(std::move(*opened), lastRegionId_);
        }
        return index_->Search(field);
    }

  private:
    std::filesystem::path library_;
    std::int32_t lastRegionId_;
    bool batch_;
    std::optional<PostalIndex> index_;
};

Line Answered(std::string text, Searcher& searcher) {
    Line line;
    if (auto field = CodeFromText(text)) {
        line.text = *field;
        line.result = searcher.search(*field);
        line.answer = AnswerOf(line.result.status);
    } else {
        line.text = std::move(text);
    }
    return line;
}

int LibraryRefused(std::ostream& err, const std::filesystem::path& library,
                   const StartupCheckResult& check) {
    err << "zort-cli: " << library.string() << ": ";
    switch (check.status) {
    case StartupStatus::Missing:
        err << "brak pliku biblioteki danych\n";
        break;
    case StartupStatus::Foreign:
        err << "niewłaściwa biblioteka danych: jej znacznik (pozycje 17–22 nagłówka) różni się "
               "od znacznika tego programu, "
            << BuiltInMakerTag() << "\n";
        break;
    case StartupStatus::CannotOpen:
    case StartupStatus::Ok:
        err << check.reason << "\n";
        break;
    }
    return kExitLibrary;
}

// Looks up the code column of a CSV header (or first) row.
std::optional<std::size_t> CodeColumn(const CsvRow& first, const std::optional<std::string>& chosen,
                                      std::string& problem) {
    if (chosen) {
        std::size_t number = 0;
        const auto [end, ec] =
            std::from_chars(chosen->data(), chosen->data() + chosen->size(), number);
        if (ec == std::errc() && end == chosen->data() + chosen->size() && number >= 1) {
            if (number <= first.size())
                return number - 1;
            problem = "nie ma kolumny " + *chosen;
            return std::nullopt;
        }
        const QString wanted = QString::fromStdString(*chosen).trimmed();
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (QString::fromStdString(first[i]).trimmed().compare(wanted, Qt::CaseInsensitive) ==
                0)
                return i;
        }
        problem = "nie ma kolumny „" + *chosen + "”";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        const QString header = QString::fromStdString(first[i]).toLower();
        if (CodeFromText(first[i]) || header.contains(QStringLiteral("kod")) ||
            header.contains(QStringLiteral("postal")) || header.contains(QStringLiteral("zip")))
            return i;
    }
    problem = "żadna kolumna nie wygląda na kod pocztowy: wybierz ją opcją --column";
    return std::nullopt;
}

struct LookupSettings {
    bool json = false;
    bool csv = false;
    std::optional<std::string> column;
    bool manyInputs = false;
};

// An input's lines, numbered from 1: without the UTF-8 BOM that may open
// the input or the CR that may end a line; `cut` when a line was longer
// than kMaxLineLength.
class InputLines {
  public:
    explicit InputLines(Input& input) : input_(input) {}
    bool next() {
        if (!ReadLine(*input_.stream, line, cut))
            return false;
        if (++number == 1 && line.starts_with(kUtf8Bom))
            line.erase(0, kUtf8Bom.size());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }
    // At the end of the input: whether it was all read.
    bool readWhole(std::ostream& err) const {
        if (!input_.stream->bad())
            return true;
        err << "zort-cli: " << input_.name << ": błąd odczytu\n";
        return false;
    }

    std::string line;
    bool cut = false;
    std::size_t number = 0;

  private:
    Input& input_;
};

// Answers every line of an input that is not empty, one answer a line.
int LookupLines(Input& input, const LookupSettings& settings, Searcher& searcher, std::ostream& out,
                std::ostream& err, bool& allFound) {
    InputLines lines(input);
    while (lines.next()) {
        if (lines.line.empty())
            continue;
        Line answer = lines.cut ? Line{lines.line + "…", 0, {}, Answer::Invalid, {}}
                                : Answered(lines.line, searcher);
        answer.number = lines.number;
        if (settings.manyInputs)
            answer.source = input.name;
        allFound = allFound && answer.answer == Answer::Found;
        out << (settings.json ? Json(answer) + "\n" : Human(answer));
        if (!StillWriting(out, err, input.interactive))
            return kExitOutput;
    }
    return lines.readWhole(err) ? kExitOk : kExitUsage;
}

// Writes every CSV record of an input again with the answer's columns
// appended; a header row gets their names.
int LookupCsv(Input& input, const LookupSettings& settings, Searcher& searcher, std::ostream& out,
              std::ostream& err, bool& allFound) {
    InputLines lines(input);
    char separator = ',';
    std::optional<std::size_t> column; // known once the first record is read
    std::size_t width = 0;             // the first row's number of fields
    std::string record;
    std::size_t recordStart = 0;
    while (lines.next()) {
        // A quoted field may run over several lines.
        if (record.empty())
            recordStart = lines.number;
        record += record.empty() ? lines.line : "\n" + lines.line;
        if (lines.cut || record.size() > 16 * kMaxLineLength) {
            err << "zort-cli: " << input.name << ", wiersz " << recordStart
                << ": rekord CSV zbyt długi\n";
            return kExitUsage;
        }
        if (!column)
            separator = DetectCsvSeparator(record);
        auto row = SplitCsvRecord(record, separator);
        if (!row)
            continue; // the quote goes on in the next line
        record.clear();
        bool header = false;
        if (!column) {
            std::string problem;
            column = CodeColumn(*row, settings.column, problem);
            if (!column) {
                err << "zort-cli: " << input.name << ": " << problem << "\n";
                return kExitUsage;
            }
            header = !CodeFromText((*row)[*column]);
            width = row->size();
            out << kUtf8Bom;
        } else if (row->size() == 1 && row->front().empty()) {
            continue; // an empty line
        }
        if (row->size() < width)
            row->resize(width); // the answers line up with the header's columns
        if (header) {
            row->insert(row->end(), kCsvColumns.begin(), kCsvColumns.end());
        } else {
            const std::string code = *column < row->size() ? (*row)[*column] : std::string();
            const Line answer = Answered(code, searcher);
            allFound = allFound && answer.answer == Answer::Found;
            const CsvRow added = CsvColumns(answer);
            row->insert(row->end(), added.begin(), added.end());
        }
        out << JoinCsvRecord(*row, separator) << "\r\n";
        if (!StillWriting(out, err, input.interactive))
            return kExitOutput;
    }
    if (!record.empty()) {
        err << "zort-cli: " << input.name << ", wiersz " << recordStart
            << ": cudzysłów CSV nie został zamknięty\n";
        return kExitUsage;
    }
    return lines.readWhole(err) ? kExitOk : kExitUsage;
}

int Lookup(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const std::filesystem::path& defaultLibrary) {
    auto begun = Begin(kLookup, args, out, err);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    LookupSettings settings;
    settings.json = arguments.isSet("json");
    settings.csv = arguments.isSet("csv");
    settings.column = arguments.value("column");
    if (settings.json && settings.csv)
        return UsageError(err, "--json i --csv wykluczają się", kLookup.name);
    if (settings.column && !settings.csv)
        return UsageError(err, "--column działa tylko z --csv", kLookup.name);
    std::vector<std::string> inputs = arguments.values("input");
    std::vector<std::string> codes;
    for (const auto& arg : arguments.positional) {
        if (arg == "-")
            inputs.push_back("-");
        else
            codes.push_back(arg);
    }
    if (settings.csv && !codes.empty())
        return UsageError(err, "z --csv kody czyta się z pliku lub wejścia, nie z argumentów",
                          kLookup.name);
    if (codes.empty() && inputs.empty())
        inputs.push_back("-");
    settings.manyInputs = inputs.size() > 1;

    // The inputs are opened before the library is read: a misspelt file
    // name is a usage error, whatever the library.
    std::vector<Input> opened;
    for (const auto& path : inputs) {
        auto input = OpenInput(path, in, err);
        if (!input)
            return kExitUsage;
        opened.push_back(std::move(*input));
    }

    const std::filesystem::path library = arguments.value("library").value_or(defaultLibrary);
    const StartupCheckResult check = CheckDataLibrary(library);
    if (check.status != StartupStatus::Ok)
        return LibraryRefused(err, library, check);

    // One code given on the command line is searched as the window searches;
    // anything more (any input read line by line) goes through the index.
    const bool batch = !(codes.size() == 1 && opened.empty());
    Searcher searcher(library, check.header->lastRegionId, batch);
    bool allFound = true;
    for (const auto& code : codes) {
        const Line answer = Answered(code, searcher);
        allFound = allFound && answer.answer == Answer::Found;
        out << (settings.json ? Json(answer) + "\n" : Human(answer));
        if (!StillWriting(out, err, false))
            return kExitOutput;
    }
    for (auto& input : opened) {
        const int status = settings.csv
                               ? LookupCsv(input, settings, searcher, out, err, allFound)
                               : LookupLines(input, settings, searcher, out, err, allFound);
        if (status != kExitOk)
            return status;
    }
    if (!Written(out, err))
        return kExitOutput;
    return allFound ? kExitOk : kExitNotFound;
}

// ---- dump and build -----------------------------------------------------

// A whole file, or standard input for "-", no larger than a library can be.
std::optional<std::vector<std::uint8_t>> ReadBounded(const std::string& path, std::istream& in,
                                                     std::ostream& err) {
    if (path != "-") {
        auto bytes = ReadRegularFile(path, kMaxLibraryFileSize);
        if (!bytes) {
            err << "zort-cli: " << path << ": " << bytes.error().message << "\n";
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(bytes->bytes().begin(), bytes->bytes().end());
    }
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kMaxLibraryFileSize) {
            err << "zort-cli: standardowe wejście: więcej niż " << kMaxLibraryFileSize
                << " bajtów, a tyle biblioteka danych mieć nie może\n";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        err << "zort-cli: standardowe wejście: błąd odczytu\n";
        return std::nullopt;
    }
    return bytes;
}

// The library a tool command reads: a file, or standard input for "-".
std::optional<DataLibrary> ReadLibraryArgument(const std::string& file, std::istream& in,
                                               std::ostream& err) {
    auto bytes = ReadBounded(file, in, err);
    if (!bytes)
        return std::nullopt;
    auto library = DataLibrary::FromBytes(*bytes);
    if (!library) {
        err << "zort-cli: " << file << ": " << library.error().message << "\n";
        return std::nullopt;
    }
    return std::move(*library);
}

int Dump(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err) {
    auto begun = Begin(kDump, args, out, err);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    if (arguments.positional.size() != 1)
        return UsageError(err, "dump potrzebuje jednego pliku", kDump.name);
    auto library = ReadLibraryArgument(arguments.positional.front(), in, err);
    if (!library)
        return kExitLibrary;
    WriteLibraryDump(*library, arguments.isSet("ansi") ? DumpMode::Ansi : DumpMode::Stored, out);
    return Written(out, err) ? kExitOk : kExitOutput;
}

std::string CodeSpans(const std::vector<RangeCoverage::Span>& spans, const char* separator) {
    std::string text;
    for (const auto& [first, last] : spans) {
        if (!text.empty())
            text += separator;
        char span[32];
        std::snprintf(span, sizeof span, "%02u-%03u–%02u-%03u", first / 1000 % 100, first % 1000,
                      last / 1000 % 100, last % 1000);
        text += span;
    }
    return text;
}

int Find(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         const std::filesystem::path& defaultLibrary) {
    auto begun = Begin(kFind, args, out, err);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    if (arguments.positional.empty())
        return UsageError(err, "find potrzebuje tekstu do szukania", kFind.name);
    std::string text;
    for (const auto& word : arguments.positional)
        text += (text.empty() ? "" : " ") + word;
    std::string cp1250;
    for (char16_t unit : QString::fromStdString(text).toStdU16String())
        cp1250.push_back(Utf16UnitToCp1250(unit));

    const std::filesystem::path library = arguments.value("library").value_or(defaultLibrary);
    const StartupCheckResult check = CheckDataLibrary(library);
    if (check.status != StartupStatus::Ok)
        return LibraryRefused(err, library, check);
    auto opened = DataLibrary::Open(library);
    if (!opened) {
        err << "zort-cli: " << library.string() << ": " << opened.error().message << "\n";
        return kExitLibrary;
    }
    const auto found = FindRegions(*opened, check.header->lastRegionId, cp1250);
    const bool json = arguments.isSet("json");
    for (const FoundRegion& region : found) {
        if (json) {
            QJsonObject object;
            object.insert(QStringLiteral("match"), Utf8(region.match));
            object.insert(QStringLiteral("whole_word"), region.wholeWord);
            object.insert(QStringLiteral("zort"), Utf8(region.zortDesignator));
            object.insert(QStringLiteral("polska"), Utf8(region.polskaDesignator));
            object.insert(QStringLiteral("province"), Utf8(region.provinceName));
            object.insert(QStringLiteral("county"), Utf8(region.countyName));
            QJsonArray codes;
            for (const auto& span : region.codes)
                codes.append(QString::fromStdString(CodeSpans({span}, "")));
            object.insert(QStringLiteral("codes"), codes);
            out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << "\n";
        } else {
            out << Printable(Utf8(region.match))
                << ": POLSKA: " << Printable(Utf8(region.polskaDesignator))
                << "  ZORT: " << Printable(Utf8(region.zortDesignator)) << "\n"
                << "  Województwo: " << Printable(Utf8(region.provinceName)) << "\n"
                << "  Powiat: " << Printable(Utf8(region.countyName)) << "\n"
                << "  Kody: "
                << (region.codes.empty() ? "żaden kod tu nie prowadzi"
                                         : CodeSpans(region.codes, ", "))
                << "\n";
        }
        if (!Written(out, err))
            return kExitOutput;
    }
    if (found.empty())
        err << "zort-cli: nic nie pasuje do „" << text << "”\n";
    return found.empty() ? kExitNotFound : kExitOk;
}

int Check(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
          std::ostream& err) {
    auto begun = Begin(kCheck, args, out, err);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    if (arguments.positional.size() != 1)
        return UsageError(err, "check potrzebuje jednego pliku", kCheck.name);
    auto library = ReadLibraryArgument(arguments.positional.front(), in, err);
    if (!library)
        return kExitLibrary;
    bool clean = true;
    for (const CheckLine& line : CheckLibrary(*library, BuiltInMakerTag())) {
        if (line.id >= 0)
            out << "ID " << line.id << ": ";
        if (line.kind == CheckLine::Kind::Finding) {
            out << "uwaga: ";
            clean = false;
        }
        out << line.text << "\n";
    }
    if (!Written(out, err))
        return kExitOutput;
    return clean ? kExitOk : kExitNotFound;
}

int Build(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
          std::ostream& err) {
    auto begun = Begin(kBuild, args, out, err);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    const auto output = arguments.value("output");
    if (arguments.positional.size() != 1 || !output)
        return UsageError(err, "build potrzebuje ŹRÓDŁA i -o PLIK", kBuild.name);
    const std::string& source = arguments.positional.front();
    auto text = ReadBounded(source, in, err);
    if (!text)
        return kExitUsage;
    std::istringstream sourceStream(std::string(text->begin(), text->end()));
    auto table = ParseLibrarySource(sourceStream);
    if (!table) {
        err << "zort-cli: " << source << ", " << table.error().message << "\n";
        return kExitUsage;
    }
    const std::vector<std::uint8_t> library = BuildStringLibrary(*table);
    if (*output == "-") {
        out.write(reinterpret_cast<const char*>(library.data()),
                  static_cast<std::streamsize>(library.size()));
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    auto written = WriteFileReplacing(*output, library);
    if (!written) {
        err << "zort-cli: " << written.error().message << "\n";
        return kExitOutput;
    }
    return kExitOk;
}

} // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary) {
    if (args.empty())
        return UsageError(err, "brak polecenia");
    const std::string& command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "-h" || command == "--help") {
        out << GeneralHelp();
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    if (command == "-V" || command == "--version") {
        out << "zort-cli " << kProjectVersion << "\n";
        return Written(out, err) ? kExitOk : kExitOutput;
    }
    if (command == kLookup.name)
        return Lookup(rest, in, out, err, defaultLibrary);
    if (command == kDump.name)
        return Dump(rest, in, out, err);
    if (command == kCheck.name)
        return Check(rest, in, out, err);
    if (command == kFind.name)
        return Find(rest, out, err, defaultLibrary);
    if (command == kBuild.name)
        return Build(rest, in, out, err);
    if (command.starts_with("-"))
        return UsageError(err, "nieznana opcja „" + command + "”");
    return UsageError(err, "nieznane polecenie „" + command + "”");
}

} // namespace zort::cli
