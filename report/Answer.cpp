/*
 * Turns search outcomes into the words a report shows. AnswerOf maps a lookup status to an Answer,
 * which StatusName gives as a fixed English word and HumanStatus as a Polish phrase. The remaining
 * functions do the same for a region's localities, a match's kind and a list of code spans.
 */
#include "report/Answer.h"

#include "lookup/ListOrder.h"

namespace zort::report {

// Maps by name, so the two enums need not share an order. No status leads to Invalid; a caller has
// to set that itself.
Answer AnswerOf(TLookupStatus status) {
    switch (status) {
    case TLookupStatus::lsFound:
        return Answer::Found;
    case TLookupStatus::lsNotFound:
        return Answer::NotFound;
    case TLookupStatus::lsNoRegion:
        return Answer::NoRegion;
    case TLookupStatus::lsEmptyCode:
        return Answer::EmptyCode;
    case TLookupStatus::lsLibraryError:
        // Leaving the switch here lets the final return also serve a value that matches no case.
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

std::vector<std::string> ListedLocalities(const Region& region) {
    return InListOrder(region.localities);
}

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

std::string CodeSpans(const std::vector<CodeSpan>& spans, const char* separator) {
    std::string text;
    for (const auto& [first, last] : spans) {
        // The separator goes only between spans, and an empty list gives an empty string.
        if (!text.empty())
            text += separator;
        // A span of one code is written once: 950 to 950 gives "00-950", while 100 to 199 gives
        // "00-100–00-199", with a longer dash between the codes than inside them.
        text += first == last ? CodeText(first) : CodeText(first) + "–" + CodeText(last);
    }
    return text;
}

} // namespace zort::report
