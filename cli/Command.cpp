/*
 * Builds help texts and parses command lines from the same option descriptions, so the two cannot
 * disagree on names. Parse finds each typed option in the command's description and stores its
 * value under the option's key(); the accessors of Arguments search by that key, so -h and --help
 * answer the same question. The stored keys are views into the descriptions' names, which must
 * outlive the Arguments. Parse returns its errors as text, and UsageError turns them into a
 * message and exit status.
 */
#include "cli/Command.h"

#include "support/ExitStatus.h"

#include <algorithm>
#include <ostream>

namespace zort::cli {

// constinit makes the compiler reject an initializer that would need code at startup; the command
// descriptions in other files copy these options while they are being set up.
constinit const OptionDescription kHelpOption{{"h", "help"}, {}, "pokazuje tę pomoc"};
constinit const OptionDescription kLibraryOption{
    {"library"}, "PLIK", "biblioteka danych (domyślnie zort.dll obok programu)"};
constinit const OptionDescription kJsonOption{
    {"json"}, {}, "wynik jako JSON Lines: jeden obiekt JSON w wierszu"};
constinit const OptionDescription kEncodingOption{
    {"encoding"}, "KODOWANIE", "kodowanie wejścia: utf-8 albo cp1250 (domyślnie rozpoznane)"};
constinit const OptionDescription kLotwOption{
    {"lotw"}, {}, "potwierdzenia LoTW też się liczą (regulamin mówi o kartach QSL)"};
constinit const OptionDescription kEqslOption{{"eqsl"}, {}, "potwierdzenia eQSL też się liczą"};

namespace {

std::string Spelled(std::string_view name) {
    // "h" becomes "-h" and "help" becomes "--help".
    return (name.size() == 1 ? "-" : "--") + std::string(name);
}

std::string OptionLabel(const OptionDescription& option) {
    std::string label;
    for (std::string_view name : option.names) {
        // An option with one name, such as {"json"}, leaves the second slot of the array empty.
        if (name.empty())
            continue;
        if (!label.empty())
            label += ", ";
        label += Spelled(name);
    }
    if (!option.valueName.empty()) {
        label += ' ';
        label += option.valueName;
    }
    return label;
}

// Two passes: the first finds the widest label, the second pads each label to it. With "-h,
// --help" (10) and "--gaps" (6), "--gaps" is followed by 10 - 6 + 3 = 7 spaces, and both help
// texts start after 15 characters. Widths are counted in bytes, so labels must stay ASCII to line
// up.
std::string OptionLines(const std::vector<OptionDescription>& options) {
    std::size_t width = 0;
    for (const auto& option : options)
        width = std::max(width, OptionLabel(option).size());
    // A help's further lines start under its first.
    const std::string indent(2 + width + 3, ' ');
    std::string text;
    for (const auto& option : options) {
        const std::string label = OptionLabel(option);
        text.append("  ").append(label).append(width - label.size() + 3, ' ');
        std::string_view help = option.help;
        // Each pass copies one line and indents the next. The last line, or a help of a single
        // line, is appended after the loop.
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;
             help.remove_prefix(end + 1))
            text.append(help.substr(0, end)).append("\n").append(indent);
        text.append(help).append("\n");
    }
    return text;
}

const OptionDescription* OptionNamed(const CommandDescription& command, std::string_view name) {
    for (const auto& option : command.options) {
        // The empty name is refused first: "--=x" has one, and it would match the unused second
        // slot of an option. Names must match in full, with no abbreviations.
        if (!name.empty() &&
            std::find(option.names.begin(), option.names.end(), name) != option.names.end())
            return &option;
    }
    return nullptr;
}

std::string NeedsValue(const OptionDescription& option, std::string_view spelled) {
    return "opcja " + std::string(spelled) + " wymaga wartości (" + std::string(option.valueName) +
           ")";
}

} // namespace

std::string CommandHelp(const CommandDescription& command) {
    return "Użycie: zort-cli " + std::string(command.synopsis) + "\n" +
           std::string(command.summary) + "\n\nOpcje:\n" + OptionLines(command.options);
}

std::string GeneralHelp(const std::vector<const Command*>& commands) {
    std::string text = "Użycie: zort-cli POLECENIE [OPCJE] [ARGUMENTY]\n"
                       "Kody pocztowe dla dyplomów POLSKA i ZORT w terminalu.\n\nPolecenia:\n";
    for (const Command* command : commands)
        text += "  zort-cli " + std::string(command->description.synopsis) + "\n";
    // The version option is described only for this list; it belongs to no command, and Run
    // compares its names itself.
    text += "\nOpcje:\n" +
            OptionLines({kHelpOption, {{"V", "version"}, {}, "pokazuje wersję programu"}}) +
            "\n„zort-cli POLECENIE --help” opisuje polecenie i jego opcje.\n"
            "Kod wyjścia: 0 wszystkie kody znalezione, 1 któryś kod nie znaleziony, bez\n"
            "regionu lub błędny, 2 błędne wywołanie lub nieczytelne wejście, 3 brak, obca\n"
            "lub nieczytelna biblioteka danych, 4 błąd zapisu wyniku, 5 uszkodzony dziennik\n"
            "łączności, 70 błąd, po którym program nie może pracować dalej (brak pamięci).\n";
    return text;
}

std::vector<std::string> Arguments::values(const OptionDescription& option) const {
    std::vector<std::string> list;
    for (const auto& [key, value] : given_) {
        // Compared by content, so a copy of a description finds the same values as the original.
        if (key == option.key())
            list.push_back(value);
    }
    return list;
}

// The last value wins: "--callbook hamqth --callbook qrz" gives qrz.
std::optional<std::string> Arguments::value(const OptionDescription& option) const {
    auto list = values(option);
    if (list.empty())
        return std::nullopt;
    return std::move(list.back());
}

// Works for flags as well, since Parse stores them with an empty value.
bool Arguments::isSet(const OptionDescription& option) const {
    return std::any_of(given_.begin(), given_.end(),
                       [&](const auto& given) { return given.first == option.key(); });
}

// Long options as --name, --name=value or --name value; short ones as -n,
// -n value, -nvalue, or several flags in one (-hV); "--" ends the options
// and "-" alone is an argument.
std::variant<Arguments, std::string> ArgumentParser::Parse(const CommandDescription& description,
                                                           const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Everything after "--" is positional, even text that starts with '-'.
            parsed.positional.insert(parsed.positional.end(), args.begin() + i + 1, args.end());
            break;
        }
        // An empty argument and a lone "-" land here as well, which also makes arg[1] certain to
        // exist below.
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        // One option at a time: a long one, or each letter of short ones.
        const bool isLong = arg[1] == '-';
        std::string_view rest = std::string_view(arg).substr(isLong ? 2 : 1);
        // A long option takes one pass. Short flags take one pass per letter: "-hV" is read as h,
        // then V.
        while (!rest.empty()) {
            // Only the first '=' splits: "--library=a=b" has the name "library" and the value
            // "a=b". Without one, find gives npos and substr takes the whole rest.
            std::string_view name = isLong ? rest.substr(0, rest.find('=')) : rest.substr(0, 1);
            const OptionDescription* option = OptionNamed(description, name);
            if (!option)
                return "nieznana opcja „" + Spelled(name) + "”";
            rest.remove_prefix(name.size());
            const std::string_view key = option->key();
            if (option->valueName.empty()) {
                // For a long flag the rest can only start with '='. For a short one it is the next
                // letter, read in the next pass.
                if (isLong && !rest.empty())
                    return "opcja " + Spelled(name) + " nie przyjmuje wartości";
                parsed.given_.emplace_back(key, std::string());
                continue;
            }
            std::string value;
            if (!rest.empty()) {
                // A long option's rest still begins with '=', which is skipped; a short one's rest
                // is the value as it stands.
                value = std::string(rest.substr(isLong ? 1 : 0)); // after "=", or glued on
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, even with a leading '-'.
                // Advancing i keeps the outer loop from reading it again as an argument of its
                // own.
                value = args[++i];
            } else {
                return NeedsValue(*option, Spelled(name));
            }
            // A value given empty ("--library=") names nothing.
            if (value.empty())
                return NeedsValue(*option, Spelled(key)) + ", a dostała pustą";
            parsed.given_.emplace_back(key, std::move(value));
            // A glued-on value is still in `rest`, so without this break its letters would be read
            // as further short options.
            break;
        }
    }
    return parsed;
}

int UsageError(Context& context, std::string_view what) {
    // Before Run has matched a command the name is empty, and the hint is for "zort-cli --help";
    // afterwards it is, for example, "zort-cli check --help".
    context.err << "zort-cli: " << what << "; „zort-cli "
                << (context.command.empty() ? "" : std::string(context.command) + " ")
                << "--help” pokazuje pomoc\n";
    return kExitUsage;
}

} // namespace zort::cli
