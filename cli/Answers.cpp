#include "Answers.h"

#include "CodeField.h"
#include "DataLibrary.h"
#include "ListOrder.h"
#include "Output.h"

namespace zort::cli {
namespace {

std::string Where(const Line& line) {
    std::string where;
    if (!line.source.empty())
        where = line.source + ", ";
    if (line.number > 0)
        where += "wiersz " + std::to_string(line.number) + ": ";
    return where;
}

} // namespace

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

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> CodeFromText(std::string_view text) {
    if (auto field = code_field::FromCode(text))
        return field;
    return code_field::FromCode(TrimBlanks(text));
}

Searcher::Searcher(const DataLibrary& library, std::int32_t lastRegionId, bool batch)
    : library_(library), lastRegionId_(lastRegionId), batch_(batch) {}

TLookupResult Searcher::search(const std::string& field) {
    if (!batch_)
        return SearchPostalCode(field, lastRegionId_, library_);
    if (!index_)
        index_.emplace(library_, lastRegionId_);
    return index_->Search(field);
}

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

ShownResult Shown(const TLookupResult& result) {
    ShownResult shown{FromLibrary(result.zortDesignator),
                      FromLibrary(result.polskaDesignator),
                      FromLibrary(result.provinceName),
                      FromLibrary(result.countyName),
                      {}};
    std::vector<std::string> texts;
    for (const auto& locality : result.localities)
        texts.push_back(FromLibrary(locality));
    shown.localities = InListOrder(texts);
    return shown;
}

Json JsonOf(const Line& line) {
    Json object = {{"code", line.text}, {"status", StatusName(line.answer)}};
    if (line.number > 0)
        object["line"] = line.number;
    if (!line.source.empty())
        object["file"] = line.source;
    if (line.answer == Answer::Found) {
        const TLookupResult& r = line.result;
        object["zort"] = FromLibrary(r.zortDesignator);
        object["polska"] = FromLibrary(r.polskaDesignator);
        object["province"] = FromLibrary(r.provinceName);
        object["county"] = FromLibrary(r.countyName);
        Json localities = Json::array();
        for (const auto& locality : r.localities)
            localities.push_back(FromLibrary(locality));
        object["localities"] = std::move(localities);
    }
    return object;
}

std::string HumanBlock(const Line& line) {
    const std::string where = Where(line);
    if (line.answer == Answer::Invalid)
        return where + "„" + Printable(line.text) + "”: " + HumanStatus(line.answer) + "\n";
    std::string text = where + line.text + ": ";
    if (line.answer != Answer::Found)
        return text + HumanStatus(line.answer) + "\n";
    const ShownResult shown = Shown(line.result);
    text += "POLSKA: " + Printable(shown.polska) + "  ZORT: " + Printable(shown.zort) + "\n";
    text += "  Województwo: " + Printable(shown.province) + "\n";
    text += "  Powiat: " + Printable(shown.county) + "\n";
    text += "  Ważniejsze miejscowości:";
    for (const auto& locality : shown.localities)
        text += "\n    " + Printable(locality);
    return text + "\n";
}

std::string HumanLine(const Line& line) {
    if (line.answer != Answer::Found)
        return HumanBlock(line);
    const ShownResult shown = Shown(line.result);
    std::string text = Where(line) + line.text + ": POLSKA " + Printable(shown.polska) + ", ZORT " +
                       Printable(shown.zort) + ", woj. " + Printable(shown.province) + ", powiat " +
                       Printable(shown.county) + ":";
    const char* separator = " ";
    for (const auto& locality : shown.localities) {
        text += separator + Printable(locality);
        separator = ", ";
    }
    return text + "\n";
}

const std::vector<std::string> kCsvColumns = {"status",      "polska", "zort",
                                              "wojewodztwo", "powiat", "miejscowosci"};

std::vector<std::string> CsvColumns(const Line& line) {
    if (line.answer != Answer::Found)
        return {StatusName(line.answer), "", "", "", "", ""};
    const ShownResult shown = Shown(line.result);
    std::string localities;
    for (const auto& locality : shown.localities) {
        if (!localities.empty())
            localities += "; ";
        localities += locality;
    }
    return {StatusName(line.answer), shown.polska, shown.zort,
            shown.province,          shown.county, localities};
}

} // namespace zort::cli
