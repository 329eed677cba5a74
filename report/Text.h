#pragma once

#include "award/Summary.h"
#include "report/Answer.h"
#include "report/AwardWalk.h"
#include "report/Words.h"
#include "support/Result.h"

#include <iosfwd>
#include <string>
#include <string_view>

// The reports for people, in Polish, as zort-cli prints them.
namespace zort::report {

// UTF-8 text for a terminal: control characters escaped as the dump
// escapes them, so that nothing in a record can act on the terminal.
std::string Printable(std::string_view utf8);

// A code's answer as a block: the code, then each value on a line of its
// own.
std::string HumanBlock(const Line& line);
// A code's answer on one line: the code, its status, the designators,
// province, county and localities.
std::string HumanLine(const Line& line);

// A region find found: the matching name, the designators, the province,
// the county and the codes that lead to it.
std::string HumanFound(const FoundRegion& found);

// The station and the dates its contacts span: "Stacja: SP9XYZ; łączności
// od 2024-05-01 do 2024-05-06."; empty when the logs tell neither.
std::string SpanText(const award::LogSpan& span);

// The award: the station and dates, the totals and what became of the
// records; then, in full, the provinces, the table by band and mode, the
// categories, what to confirm first, one line per region listed, the
// contacts without a region (the parts of AwardWalk.h). Stops at the first
// failed write (an error without a message: the stream's state says it),
// and fails with its reason when the unresolved contacts cannot be read
// back.
// How many contacts worth confirming the full report lists.
inline constexpr std::size_t kToConfirmInReport = 20;
Result<void> WriteAwardText(std::ostream& out, award::Tally& tally, award::RegionsListed listed,
                            const Audience& audience, Detail detail = Detail::Full);

// Each diploma's categories with their classes and what the next lacks,
// and what its rules left out.
void WriteCategoriesText(std::ostream& out, const std::vector<award::DiplomaStanding>& standings);
// The contacts whose confirmation would gain, at most `most`, one a line:
// the contact, the QSL sent, what it gives.
void WriteToConfirmLines(std::ostream& out, const std::vector<award::ToConfirm>& list,
                         std::size_t most);
// zort-cli award --to-confirm: the whole list, nearest gain first.
Result<void> WriteToConfirmText(std::ostream& out, const award::Tally& tally,
                                const Audience& audience);

} // namespace zort::report
