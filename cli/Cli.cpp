#include "Cli.h"

#include "Cp1250.h"
#include "DataLibrary.h"
#include "LibrarySource.h"
#include "LibraryWriter.h"
#include "OutputFile.h"
#include "PostalIndex.h"
#include "PostalSearch.h"
#include "StartupCheck.h"
#include "TextCodec.h"
#include "Texts.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>

namespace zort::cli {
namespace {

constexpr const char* kUsage = "usage: zort-cli lookup [--library FILE] [--json] [CODE ...]\n"
                               "       zort-cli dump [--ansi] FILE\n"
                               "       zort-cli build SOURCE -o FILE\n";

int UsageError(std::ostream& err, const std::string& what) {
    err << "zort-cli: " << what << "\n" << kUsage;
    return kExitUsage;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

const char* StatusName(TLookupStatus status) {
    switch (status) {
    case lsEmptyCode:
        return "empty-code";
    case lsLibraryError:
        return "library-error";
    case lsNotFound:
        return "not-found";
    case lsNoRegion:
        return "no-region";
    case lsFound:
        return "found";
    }
    return "unknown";
}

std::string JsonLine(const std::string& code, const TLookupResult& result) {
    std::string line = "{\"code\":";
    AppendJsonString(line, code);
    line += ",\"status\":";
    AppendJsonString(line, StatusName(result.status));
    if (result.status == lsFound) {
        const std::pair<const char*, const std::string*> fields[] = {
            {"zort", &result.zortDesignator},
            {"polska", &result.polskaDesignator},
            {"province", &result.provinceName},
            {"county", &result.countyName},
        };
        for (const auto& [name, value] : fields) {
            line += ",\"";
            line += name;
            line += "\":";
            AppendJsonString(line, Cp1250ToUtf8(*value));
        }
        line += ",\"localities\":[";
        for (std::size_t i = 0; i < result.localities.size(); ++i) {
            if (i > 0)
                line += ',';
            AppendJsonString(line, Cp1250ToUtf8(result.localities[i]));
        }
        line += ']';
    }
    line += '}';
    return line;
}

// Localities in the order the window's list shows them, escaped for a terminal.
std::vector<std::string> SortedLikeTheList(const std::vector<std::string>& localities) {
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    std::vector<QString> texts;
    for (const auto& locality : localities)
        texts.push_back(QString::fromStdString(Cp1250ToUtf8(locality)));
    std::stable_sort(texts.begin(), texts.end(), collator);
    std::vector<std::string> sorted;
    for (const auto& text : texts)
        sorted.push_back(EscapeDumpText(text.toStdU16String()));
    return sorted;
}

// Library text for a terminal: control characters escaped as the dump does,
// so that nothing in a record can act on the terminal.
std::string Printable(const std::string& cp1250) {
    return EscapeDumpText(Cp1250ToUtf16(cp1250));
}

std::string HumanText(const std::string& code, const TLookupResult& result) {
    std::string text = code + ": ";
    switch (result.status) {
    case lsEmptyCode:
        return text + OneLine(kEmptyCodeMessage) + "\n";
    case lsLibraryError:
        return text + std::string(kLibraryErrorMessage) + "\n";
    case lsNotFound:
        return text + std::string(kNotFoundMessage) + "\n";
    case lsNoRegion:
        return text + "brak danych regionu\n";
    case lsFound:
        break;
    }
    text += "POLSKA: " + Printable(result.polskaDesignator) +
            "  ZORT: " + Printable(result.zortDesignator) + "\n";
    text += "  Województwo: " + Printable(result.provinceName) + "\n";
    text += "  Powiat: " + Printable(result.countyName) + "\n";
    text += "  Ważniejsze miejscowości:";
    for (const auto& locality : SortedLikeTheList(result.localities))
        text += "\n    " + locality;
    return text + "\n";
}

int Lookup(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const std::filesystem::path& defaultLibrary) {
    std::filesystem::path library = defaultLibrary;
    bool json = false;
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--library") {
            if (++i == args.size())
                return UsageError(err, "--library needs a file");
            library = args[i];
        } else if (args[i].starts_with("--")) {
            return UsageError(err, "unknown option '" + args[i] + "'");
        } else {
            std::optional<std::string> field = code_field::FromCode(args[i]);
            if (!field)
                return UsageError(err, "'" + args[i] + "' is not a postal code (NN-NNN)");
            codes.push_back(*field);
        }
    }

    const StartupCheckResult check = CheckDataLibrary(library);
    if (check.status != StartupStatus::Ok) {
        err << "zort-cli: " << library.string() << ": ";
        if (check.status == StartupStatus::CannotOpen)
            err << check.reason << "\n";
        else
            err << OneLine(check.status == StartupStatus::Missing ? kMissingLibraryMessage
                                                                  : kForeignLibraryMessage)
                << "\n";
        return kExitLibrary;
    }
    const std::int32_t lastRegionId = check.header->lastRegionId;

    // One code is searched as the window searches; more share one open
    // library and an index that answers exactly as a fresh search would.
    std::optional<PostalIndex> index;
    auto search = [&](const std::string& field) -> TLookupResult {
        if (codes.size() == 1)
            return SearchPostalCode(field, lastRegionId, library);
        if (!index) {
            auto opened = DataLibrary::Open(library);
            if (!opened)
                return TLookupResult{lsLibraryError, {}, {}, {}, {}, {}};
            index.emplace(std::move(*opened), lastRegionId);
        }
        return index->Search(field);
    };

    bool allFound = true;
    auto lookUp = [&](const std::string& field) {
        const TLookupResult result = search(field);
        allFound = allFound && result.status == lsFound;
        out << (json ? JsonLine(field, result) + "\n" : HumanText(field, result));
        out.flush();
    };
    if (!codes.empty()) {
        std::for_each(codes.begin(), codes.end(), lookUp);
    } else {
        std::string line;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            std::optional<std::string> field = code_field::FromCode(line);
            if (!field) {
                err << "zort-cli: standard input, line " << number << ": '" << line
                    << "' is not a postal code (NN-NNN)\n";
                return kExitUsage;
            }
            lookUp(*field);
        }
    }
    return allFound ? kExitOk : kExitNotFound;
}

Result<DataLibrary> OpenForTools(const std::string& file, std::ostream& err) {
    auto library = DataLibrary::Open(file);
    if (!library)
        err << "zort-cli: " << file << ": " << library.error().message << "\n";
    return library;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool ansi = false;
    std::string file;
    for (const auto& arg : args) {
        if (arg == "--ansi")
            ansi = true;
        else if (arg.starts_with("--"))
            return UsageError(err, "unknown option '" + arg + "'");
        else if (file.empty())
            file = arg;
        else
            return UsageError(err, "dump takes one file");
    }
    if (file.empty())
        return UsageError(err, "dump needs a file");
    auto library = OpenForTools(file, err);
    if (!library)
        return kExitLibrary;
    WriteLibraryDump(*library, ansi ? DumpMode::Ansi : DumpMode::Stored, out);
    return kExitOk;
}

int Build(const std::vector<std::string>& args, std::ostream& err) {
    std::string source;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (++i == args.size())
                return UsageError(err, "-o needs a file");
            output = args[i];
        } else if (args[i].starts_with("-") && args[i] != "-") {
            return UsageError(err, "unknown option '" + args[i] + "'");
        } else if (source.empty()) {
            source = args[i];
        } else {
            return UsageError(err, "build takes one source");
        }
    }
    if (source.empty() || output.empty())
        return UsageError(err, "build needs SOURCE and -o FILE");
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        err << "zort-cli: " << source << ": cannot read\n";
        return kExitLibrary;
    }
    auto table = ParseLibrarySource(in);
    if (!table) {
        err << "zort-cli: " << source << ": " << table.error().message << "\n";
        return kExitUsage;
    }
    auto written = WriteFileReplacing(output, BuildStringLibrary(*table));
    if (!written) {
        err << "zort-cli: " << written.error().message << "\n";
        return kExitLibrary;
    }
    return kExitOk;
}

} // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, const std::filesystem::path& defaultLibrary) {
    if (args.empty())
        return UsageError(err, "no command");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "lookup")
        return Lookup(rest, in, out, err, defaultLibrary);
    if (args[0] == "dump")
        return Dump(rest, out, err);
    if (args[0] == "build")
        return Build(rest, err);
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage;
        return kExitOk;
    }
    return UsageError(err, "unknown command '" + args[0] + "'");
}

} // namespace zort::cli
