// zort-cli find: regions by the name of their county or a locality.
#include "Cli.h"
#include "Commands.h"
#include "Cp1250.h"
#include "Library.h"
#include "Output.h"
#include "RangeCoverage.h"
#include "RegionFinder.h"

#include <QJsonArray>
#include <QString>

#include <cstdio>
#include <ostream>

namespace zort::cli {
namespace {

const CommandSpec kSpec{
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

const char* KindName(FoundRegion::Kind kind) {
    switch (kind) {
    case FoundRegion::Kind::Exact:
        return "exact";
    case FoundRegion::Kind::Start:
        return "start";
    case FoundRegion::Kind::Word:
        return "word";
    case FoundRegion::Kind::Part:
        break;
    }
    return "part";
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

QString Q(std::string_view cp1250) {
    return QString::fromStdString(FromLibrary(cp1250));
}

int Find(const std::vector<std::string>& args, Context& context) {
    auto begun = Begin(kSpec, args, context);
    if (const int* done = std::get_if<int>(&begun))
        return *done;
    const ParsedArguments& arguments = std::get<ParsedArguments>(begun);
    std::string text;
    for (const auto& word : arguments.positional)
        text += (text.empty() ? "" : " ") + word;
    const std::string cp1250 = Utf8ToCp1250(text);
    if (FoldForMatch(cp1250).empty())
        return UsageError(context.err, "find potrzebuje tekstu do szukania", kSpec.name);

    const auto library = CheckLibraryOption(arguments, context);
    if (!library)
        return kExitLibrary;
    const auto found = FindRegions(library->library, library->header.lastRegionId, cp1250);
    std::ostream& out = context.out;
    for (const FoundRegion& region : found) {
        if (arguments.isSet("json")) {
            QJsonObject object;
            object.insert(QStringLiteral("match"), Q(region.match));
            object.insert(QStringLiteral("kind"), QString::fromLatin1(KindName(region.kind)));
            object.insert(QStringLiteral("whole_word"), region.wholeWord);
            object.insert(QStringLiteral("zort"), Q(region.zortDesignator));
            object.insert(QStringLiteral("polska"), Q(region.polskaDesignator));
            object.insert(QStringLiteral("province"), Q(region.provinceName));
            object.insert(QStringLiteral("county"), Q(region.countyName));
            QJsonArray codes;
            for (const auto& span : region.codes)
                codes.append(QString::fromStdString(CodeSpans({span}, "")));
            object.insert(QStringLiteral("codes"), codes);
            out << JsonLine(object) << "\n";
        } else {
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
        if (!Written(out, context.err))
            return kExitOutput;
    }
    if (found.empty())
        context.err << "zort-cli: nic nie pasuje do „" << text << "”\n";
    return found.empty() ? kExitNotFound : kExitOk;
}

} // namespace

const Command kFindCommand{kSpec, Find};

} // namespace zort::cli
