#pragma once

#include "award/Summary.h"
#include "report/Answer.h"
#include "support/Result.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

// The reports for programs: JSON Lines, one object a line, each with its
// keys in sorted order.
namespace zort::report {

using Json = nlohmann::json;

// One JSON Lines record, compact, without its line break; text that is not
// UTF-8 is written with U+FFFD in its place.
std::string JsonLine(const Json& object);

// A code's answer: code, status, line and file where known, and the
// values when found.
Json JsonOf(const Line& line);
// A region find found, with its codes.
Json JsonOf(const FoundRegion& found);

// The award: summary, province, band and mode records, a record per
// region listed, one per contact without a region. Fails as
// WriteAwardText does.
Result<void> WriteAwardJson(std::ostream& out, award::Tally& tally, award::RegionsListed listed);
// zort-cli award --to-confirm --json: one "to-confirm" object a contact,
// with what its confirmation gives (gains) and how far (distance).
Result<void> WriteToConfirmJson(std::ostream& out, const award::Tally& tally);

} // namespace zort::report
