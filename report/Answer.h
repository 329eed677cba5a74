#pragma once

#include "lookup/PostalSearch.h"
#include "lookup/RangeRule.h"
#include "lookup/RegionFinder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What zort-cli's lookups and finds answer, whatever form they are written
// in: each writer (Text.h, Json.h, Csv.h) shows these.
namespace zort::report {

enum class Answer { Found, NotFound, NoRegion, EmptyCode, LibraryError, Invalid };

Answer AnswerOf(TLookupStatus status);
// The status as JSON and CSV name it ("found", "not-found", …).
const char* StatusName(Answer answer);
// The status in Polish, for people.
const char* HumanStatus(Answer answer);

// One code's answer, with where it came from.
struct Line {
    std::string text;       // the code's field text, or what was read when invalid (UTF-8)
    std::size_t number = 0; // the input line (0 for a command-line argument)
    std::string source;     // the input's name when there are several inputs
    Answer answer = Answer::Invalid;
    TLookupResult result;
    // The other regions the code serves, when the gazetteer names them: a
    // postal district is not always one county.
    std::vector<Region> also;
};

// The region's localities in the window's list order.
std::vector<std::string> ListedLocalities(const Region& region);

// How a found region matched, as JSON names it: "exact", "start", "word",
// "part".
const char* KindName(FoundRegion::Kind kind);

// Runs of codes as "NN-NNN–NN-NNN", joined by `separator`.
std::string CodeSpans(const std::vector<CodeSpan>& spans, const char* separator);

} // namespace zort::report
