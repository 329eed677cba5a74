/*
 * Ranks what a heard station could still add to an award, testing the tally together with three
 * sets of contacts logged since. The tests run from a new region down to a missing confirmation,
 * and the first one that fails gives the answer. Logging a contact feeds only those sets, so the
 * tally itself stays as it was.
 */
#include "award/Chase.h"

namespace zort::award {

std::optional<Need> Chase::need(const std::optional<std::string>& regionKey,
                                const std::string& band,
                                std::optional<ham::ModeGroup> group) const {
    if (!regionKey)
        return Need::Unknown;
    const std::string& key = *regionKey;
    const auto progress = tally_.regions().find(key);
    const bool everWorked =
        worked_.contains(key) || (progress != tally_.regions().end() && progress->second.worked);
    if (!everWorked)
        return Need::NewRegion;
    if (!band.empty()) {
        const auto onBand = tally_.bands().find(band);
        const bool workedOnBand =
            workedOnBand_.contains({key, band}) ||
            (onBand != tally_.bands().end() && onBand->second.workedRegions.contains(key));
        if (!workedOnBand)
            return Need::NewBandOrMode;
    }
    if (group) {
        const auto inGroup = tally_.modes().find(*group);
        const bool workedInGroup =
            workedInGroup_.contains({key, static_cast<int>(*group)}) ||
            (inGroup != tally_.modes().end() && inGroup->second.workedRegions.contains(key));
        if (!workedInGroup)
            return Need::NewBandOrMode;
    }
    // A region found only in worked_ has no entry in the tally, so it ends here as Unconfirmed:
    // logging a contact never confirms it.
    if (progress == tally_.regions().end() || !progress->second.confirmed)
        return Need::Unconfirmed;
    return std::nullopt;
}

void Chase::logged(const std::string& regionKey, const std::string& band,
                   std::optional<ham::ModeGroup> group) {
    worked_.insert(regionKey);
    if (!band.empty())
        workedOnBand_.insert({regionKey, band});
    if (group)
        workedInGroup_.insert({regionKey, static_cast<int>(*group)});
}

} // namespace zort::award
