#pragma once

#include "cli/Output.h"
#include "lookup/Gazetteer.h"
#include "lookup/PostalIndex.h"
#include "lookup/PostalSearch.h"
#include "report/Answer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zort::cli {

using report::Answer;
using report::Line;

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

    // The codes the gazetteer names as serving several regions.
    void shareWith(SharedCodes shared) { shared_ = std::move(shared); }
    // The regions other than the one found that the code of `field` serves.
    std::vector<Region> alsoServed(const std::string& field, const TLookupResult& found) const;

  private:
    const DataLibrary& library_;
    std::int32_t lastRegionId_;
    bool batch_;
    std::optional<PostalIndex> index_;
    std::optional<SharedCodes> shared_;
};

Line Answered(std::string text, Searcher& searcher);

} // namespace zort::cli
