/*
 * Summarizes the tally once and hands the report's parts to an AwardParts printer in a fixed
 * order. A summary walk ends after the records; a full one goes on through the listed regions to
 * the unresolved contacts, read back one by one. The printer's writing() is asked after each
 * listed region and at the end, so a closed output cuts the walk short.
 */
#include "report/AwardWalk.h"

#include "report/Words.h"

namespace zort::report {
namespace {

Result<void> Stopped() {
    return Error{ErrorKind::CannotWrite, {}};
}

} // namespace

Result<void> WalkAward(award::Tally& tally, award::RegionsListed listed, Detail detail,
                       AwardParts& parts) {
    const award::Summary summary = award::Summarize(tally);
    parts.span(tally.span());
    parts.totals(summary.overall);
    parts.records(tally.recordCounts(), tally.span(), tally.options().confirmations);
    if (detail == Detail::Summary) {
        parts.done();
        return parts.writing() ? Result<void>() : Stopped();
    }
    parts.provinces(summary.provinces);
    parts.bandsAndModes(summary.bands, summary.modes);
    parts.categories(tally.standings());
    parts.toConfirm(award::ToConfirmList(tally));
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const award::State state = award::StateOf(tally, *region);
        if (!award::Listed(listed, state))
            continue;
        // A region the rules leave needed shows no contact of its own.
        parts.region(*region, state,
                     state == award::State::Needed ? nullptr : award::ProgressOf(tally, *region));
        if (!parts.writing())
            return Stopped();
    }
    parts.regionsDone();
    parts.unresolvedCount(tally.unresolvedCount());
    Result<void> read =
        tally.unresolved([&](const award::Contact& contact, const award::Unplaced& unplaced) {
            parts.unresolved(contact, unplaced, UnplacedText(contact, unplaced, tally.places()));
        });
    // The printer is told of the end before a read error is returned, so it can close its output
    // either way; a stop among the regions skips this.
    parts.done();
    if (!read)
        return read;
    return parts.writing() ? Result<void>() : Stopped();
}

} // namespace zort::report
