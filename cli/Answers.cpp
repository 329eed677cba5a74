/*
 * Turns one line of typed text into an answered report line. The text is read as a postal code,
 * looked up in the library, and joined by the other regions that share the code; text that is no
 * code is kept as it came, without a result. In batch mode the searcher builds its index at the
 * first lookup and keeps it for the later ones.
 */
#include "cli/Answers.h"

#include "cli/Output.h"
#include "data/DataLibrary.h"
#include "lookup/CodeField.h"
#include "support/Ascii.h"

namespace zort::cli {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone ends here, as substr from npos would throw.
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

std::vector<Region> Searcher::alsoServed(const std::string& field,
                                         const TLookupResult& found) const {
    if (!shared_ || found.status != TLookupStatus::lsFound)
        return {};
    // The digits make the number and the hyphen is skipped: "00-950" gives 950.
    std::uint32_t number = 0;
    for (char c : field) {
        if (ascii::IsDigit(c))
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    std::vector<Region> regions;
    for (const std::string_view key : shared_->of(number)) {
        if (key == found.zortDesignator)
            continue;
        // A shared key with no region in this library is passed over.
        if (const auto id = FirstRegionWithKey(library_, lastRegionId_, key))
            regions.push_back(
                RegionOf(RegionRecord(LoadDataString(library_, *id, kRecordCapacity))));
    }
    return regions;
}

Line Answered(std::string text, Searcher& searcher) {
    Line line;
    if (auto field = CodeFromText(text)) {
        line.text = *field;
        line.result = searcher.search(*field);
        line.answer = report::AnswerOf(line.result.status);
        line.also = searcher.alsoServed(*field, line.result);
    } else {
        line.text = std::move(text);
    }
    return line;
}

} // namespace zort::cli
