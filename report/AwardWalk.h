#pragma once

#include "award/Summary.h"
#include "support/Result.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The one walk of the award's report: its parts, from one place in one
// order, each handed to a printer that says how it looks (text, JSON Lines,
// CSV, the page). The summary comes first (the station and dates, both
// totals, what became of the records), then the details: the provinces,
// the bands and modes, the categories, what to confirm first, each region,
// and the contacts without one.
namespace zort::report {

class AwardParts {
  public:
    virtual ~AwardParts() = default;

    // The summary.
    virtual void span(const award::LogSpan& span) = 0;
    virtual void totals(const award::Counts& overall) = 0;
    virtual void records(const award::RecordCounts& records, const award::LogSpan& span,
                         unsigned confirmations) = 0;
    // The details.
    virtual void provinces(const std::vector<std::pair<std::string, award::Counts>>& rows) = 0;
    virtual void
    bandsAndModes(const std::vector<std::pair<std::string, award::Counts>>& bands,
                  const std::vector<std::pair<ham::ModeGroup, award::Counts>>& modes) = 0;
    virtual void categories(const std::vector<award::DiplomaStanding>& standings) = 0;
    virtual void toConfirm(const std::vector<award::ToConfirm>& list) = 0;
    // Each region listed, in report order, then once when all were.
    virtual void region(const Region& region, award::State state,
                        const award::Progress* progress) = 0;
    virtual void regionsDone() {}
    // The contacts without a region: how many, then each, as they are
    // read back.
    virtual void unresolvedCount(std::uint64_t count) = 0;
    // `reason`: why, in words (UnplacedText).
    virtual void unresolved(const award::Contact& contact, const award::Unplaced& unplaced,
                            const std::string& reason) = 0;
    // The end of the report.
    virtual void done() {}

    // Whether the output still takes what is written: the walk stops when
    // it does not.
    virtual bool writing() const = 0;
};

// How much of the report: the summary alone, or everything.
enum class Detail { Summary, Full };

// Walks the report's parts in order. Fails without a message when the
// printer stopped writing (its stream's state says why), and with the
// reason when the unresolved contacts cannot be read back.
Result<void> WalkAward(award::Tally& tally, award::RegionsListed listed, Detail detail,
                       AwardParts& parts);

} // namespace zort::report
