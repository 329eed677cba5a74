#include "Answers.h"

#include "CodeField.h"
#include "DataLibrary.h"
#include "Output.h"

namespace zort::cli {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> CodeFromText(std::string_view text) {
    const std::string plain = code_field::WithPlainHyphens(text);
    if (auto field = code_field::FromCode(plain))
        return field;
    return code_field::FromCode(TrimBlanks(plain));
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
        line.answer = report::AnswerOf(line.result.status);
    } else {
        line.text = std::move(text);
    }
    return line;
}

} // namespace zort::cli
