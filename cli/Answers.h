#pragma once

#include "Output.h"
#include "PostalIndex.h"
#include "PostalSearch.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zort::cli {

enum class Answer { Found, NotFound, NoRegion, EmptyCode, LibraryError, Invalid };

Answer AnswerOf(TLookupStatus status);
// The status as JSON and CSV name it ("found", "not-found", …).
const char* StatusName(Answer answer);
// The status in Polish, for people.
const char* HumanStatus(Answer answer);

// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// A code as read: the field's text, or nothing when it is not a code. The
// text as it stands is tried first, so that a partly typed code keeps its
// trailing blanks; then without its surrounding blanks and tabs.
std::optional<std::string> CodeFromText(std::string_view text);

// Looks codes up in the library opened for the command. One code is
// searched as the window searches; a batch goes through an index, which
// answers exactly as that search would.
class Searcher {
  public:
    Searcher(const DataLibrary& library, std::int32_t lastRegionId, bool batch);
    TLookupResult search(const std::string& field);

  private:
    const DataLibrary& library_;
    std::int32_t lastRegionId_;
    bool batch_;
    std::optional<PostalIndex> index_;
};

// One code's answer, with where it came from.
struct Line {
    std::string text;       // the code's field text, or what was read when invalid (UTF-8)
    std::size_t number = 0; // the input line (0 for a command-line argument)
    std::string source;     // the input's name when there are several inputs
    Answer answer = Answer::Invalid;
    TLookupResult result;
};

Line Answered(std::string text, Searcher& searcher);

// The answer's values in UTF-8, the localities in the window's list order.
struct ShownResult {
    std::string zort, polska, province, county;
    std::vector<std::string> localities;
};
ShownResult Shown(const TLookupResult& result);

// A JSON object of the answer: code, status, line and file where known,
// and the values when found.
Json JsonOf(const Line& line);
// A block of lines: the code, then each value on a line of its own.
std::string HumanBlock(const Line& line);
// One line: the code, its status, the designators, province, county and
// localities.
std::string HumanLine(const Line& line);

// The columns a CSV row gets, and their headings.
extern const std::vector<std::string> kCsvColumns;
std::vector<std::string> CsvColumns(const Line& line);

} // namespace zort::cli
