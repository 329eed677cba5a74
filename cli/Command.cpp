#include "Command.h"

#include "Cli.h"
#include "Output.h"

#include <QCommandLineParser>

#include <algorithm>
#include <ostream>

namespace zort::cli {

const OptionSpec kHelpOption{{"h", "help"}, {}, "pokazuje tę pomoc"};
const OptionSpec kLibraryOption{
    {"library"}, "PLIK", "biblioteka danych (domyślnie zort.dll obok programu)"};
const OptionSpec kJsonOption{{"json"}, {}, "wynik jako JSON Lines: jeden obiekt JSON w wierszu"};

namespace {

std::string Spelled(const QString& name) {
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

std::string OptionLabel(const OptionSpec& option) {
    std::string label;
    for (const QString& name : option.names) {
        if (!label.empty())
            label += ", ";
        label += Spelled(name);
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

} // namespace

std::string GeneralHelp(const std::vector<const Command*>& commands) {
    std::string text = "Użycie: zort-cli POLECENIE [OPCJE] [ARGUMENTY]\n"
                       "Kody pocztowe dla dyplomów POLSKA i ZORT w terminalu.\n\nPolecenia:\n";
    for (const Command* command : commands)
        text += "  zort-cli " + std::string(command->description.synopsis) + "\n";
    text += "\nOpcje:\n" +
            OptionLines({kHelpOption, {{"V", "version"}, {}, "pokazuje wersję programu"}}) +
            "\n„zort-cli POLECENIE --help” opisuje polecenie i jego opcje.\n"
            "Kod wyjścia: 0 wszystkie kody znalezione, 1 któryś kod nie znaleziony, bez\n"
            "regionu lub błędny, 2 błędne wywołanie lub nieczytelne wejście, 3 brak, obca\n"
            "lub nieczytelna biblioteka danych, 4 błąd zapisu wyniku, 5 uszkodzony dziennik\n"
            "łączności.\n";
    return text;
}

std::vector<std::string> ParsedArguments::values(const char* name) const {
    std::vector<std::string> list;
    for (const QString& value : parser_->values(QString::fromLatin1(name)))
        list.push_back(value.toStdString());
    return list;
}

std::optional<std::string> ParsedArguments::value(const char* name) const {
    const auto list = values(name);
    if (list.empty())
        return std::nullopt;
    return list.back();
}

bool ParsedArguments::isSet(const char* name) const {
    return parser_->isSet(QString::fromLatin1(name));
}

int UsageError(std::ostream& err, const std::string& what, const char* command) {
    err << "zort-cli: " << what << "; „zort-cli " << (command ? std::string(command) + " " : "")
        << "--help” pokazuje pomoc\n";
    return kExitUsage;
}

std::variant<ParsedArguments, int> Begin(const CommandSpec& command,
                                         const std::vector<std::string>& args, Context& context) {
    auto parser = std::make_shared<QCommandLineParser>();
    for (const auto& option : command.options)
        parser->addOption(QCommandLineOption(option.names, QString(), option.valueName));
    QStringList list{QStringLiteral("zort-cli")};
    for (const auto& arg : args)
        list << QString::fromStdString(arg);
    auto usage = [&](const std::string& what) { return UsageError(context.err, what, command.name); };
    if (!parser->parse(list)) {
        const QStringList unknown = parser->unknownOptionNames();
        if (!unknown.isEmpty())
            return usage("nieznana opcja „" + Spelled(unknown.front()) + "”");
        for (const auto& option : command.options) {
            if (option.valueName.isEmpty())
                continue;
            for (const QString& name : option.names) {
                if (std::find(args.begin(), args.end(), Spelled(name)) != args.end())
                    return usage("opcja " + Spelled(name) + " wymaga wartości (" +
                                 option.valueName.toStdString() + ")");
            }
        }
        return usage("błędne wywołanie: " + parser->errorText().toStdString());
    }
    // An option given an empty value ("--library=") names nothing.
    for (const auto& option : command.options) {
        if (option.valueName.isEmpty())
            continue;
        for (const QString& value : parser->values(option.names.back())) {
            if (value.isEmpty())
                return usage("opcja " + Spelled(option.names.back()) + " wymaga wartości (" +
                             option.valueName.toStdString() + "), a dostała pustą");
        }
    }
    ParsedArguments parsed;
    for (const QString& arg : parser->positionalArguments())
        parsed.positional.push_back(arg.toStdString());
    parsed.parser_ = std::move(parser);
    if (parsed.isSet("help")) {
        context.out << CommandHelp(command);
        return Written(context.out, context.err) ? kExitOk : kExitOutput;
    }
    return parsed;
}

} // namespace zort::cli
