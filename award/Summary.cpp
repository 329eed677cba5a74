/*
 * Turns a finished tally into the figures and lists a report prints. Summarize() sorts the
 * regions, counts them whole and in runs of one province, then builds the band and mode tables.
 * The choice made by StandingCounting() runs through all of it: with a standing for the rules the
 * figures come from its reach, without one from every contact tallied. StateOf() makes that choice
 * for one region, and CountsOf() builds the ZORT figures from it. ToConfirmList() works apart from
 * these, merging the standings' gains by contact.
 */
#include "award/Summary.h"

#include "adif/Fields.h"
#include "adif/QsoTime.h"

#include "ham/Bands.h"
#include "lookup/ListOrder.h"
#include "support/Ascii.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <set>

namespace zort::award {
namespace {

// Goes through the library's keys, not the worked ones, so a key outside "all" adds nothing and
// worked cannot exceed total. With all {A, B, C}, worked {A, B, X} and confirmed {B} it gives
// total 3, worked 2, confirmed 1.
Count CountOf(const std::set<std::string>& all, const std::set<std::string>& worked,
              const std::set<std::string>& confirmed) {
    Count count;
    count.total = all.size();
    for (const std::string& key : all) {
        count.worked += worked.contains(key);
        count.confirmed += confirmed.contains(key);
    }
    return count;
}

// The standing that counts regions (ZORT's) or voivodeships (POLSKA's),
// when the rules hold one and the totals follow the rules.
const DiplomaStanding* StandingCounting(const Tally& tally, DiplomaRules::Counts counts) {
    // Null sends the callers to their count of every contact, the same as when no standing counts
    // this unit.
    if (tally.options().allContacts)
        return nullptr;
    for (const DiplomaStanding& standing : tally.standings()) {
        if (standing.rules().counts == counts)
            return &standing;
    }
    return nullptr;
}

// What a set of regions (all, or one province's) has reached: ZORT by
// the regions' states (which follow its rules), POLSKA by its own
// standing when its rules are followed, else by every contact.
Counts CountsOf(const Tally& tally, const std::vector<const Region*>& regions) {
    // Sets, because several regions may share one POLSKA designator: three such regions add three
    // to ZORT's total but one to POLSKA's, however many of them are worked.
    std::set<std::string> zort, polska, workedZort, confirmedZort, workedPolska, confirmedPolska;
    for (const Region* region : regions) {
        zort.insert(region->zortDesignator);
        polska.insert(region->polskaDesignator);
        const State state = StateOf(tally, *region);
        if (state != State::Needed) {
            workedZort.insert(region->zortDesignator);
            workedPolska.insert(region->polskaDesignator);
        }
        if (state == State::Confirmed) {
            confirmedZort.insert(region->zortDesignator);
            confirmedPolska.insert(region->polskaDesignator);
        }
    }
    // The reach covers the whole country, yet CountOf() looks up only this set's designators, so a
    // province's row gets no more than its own.
    if (const DiplomaStanding* rules = StandingCounting(tally, DiplomaRules::Counts::Provinces))
        return {CountOf(zort, workedZort, confirmedZort),
                CountOf(polska, rules->reach().worked, rules->reach().confirmed)};
    // What only a contact's STATE placed counts for POLSKA.
    for (const auto& [designator, progress] : tally.polskaByState()) {
        if (!polska.contains(designator))
            continue;
        // An entry exists because Tally::countForPolska() advanced it with a contact, so it is
        // worked at least.
        workedPolska.insert(designator);
        if (progress.confirmed)
            confirmedPolska.insert(designator);
    }
    return {CountOf(zort, workedZort, confirmedZort),
            CountOf(polska, workedPolska, confirmedPolska)};
}

// The band and mode tables as the rules count them.
template <typename Key>
std::vector<std::pair<Key, Counts>>
RuledTable(const std::map<Key, Reached>& all,
           const std::map<Key, DiplomaStanding::Reach>* (*of)(const DiplomaStanding&),
           const DiplomaStanding* zort, const DiplomaStanding* polska) {
    std::map<Key, Counts> rows;
    for (const auto& [key, reached] : all)
        rows[key] = {{reached.workedRegions.size(), reached.confirmedRegions.size(), 0},
                     {reached.workedPolska.size(), reached.confirmedPolska.size(), 0}};
    // Replaces one column of the table, picked by the member pointer, with the standing's figures;
    // without a standing the column keeps the count of every contact.
    auto ruled = [&](const DiplomaStanding* standing, Count Counts::*which) {
        if (!standing)
            return;
        // Cleared first, since a band whose contacts all fail the rules is absent from the reach
        // and would otherwise keep its unruled numbers.
        for (auto& [key, counts] : rows)
            counts.*which = {};
        for (const auto& [key, reach] : *of(*standing))
            rows[key].*which = {reach.worked.size(), reach.confirmed.size(), 0};
    };
    ruled(zort, &Counts::zort);
    ruled(polska, &Counts::polska);
    std::vector<std::pair<Key, Counts>> table;
    for (const auto& [key, counts] : rows) {
        // A row left with zeros in both columns by the rules is dropped; one diploma's count is
        // enough to keep it.
        if (counts.zort.worked > 0 || counts.polska.worked > 0)
            table.emplace_back(key, counts);
    }
    return table;
}

} // namespace

std::vector<const Region*> RegionsInOrder(const Places& places) {
    std::vector<const Region*> regions;
    for (const auto& [key, region] : places.regions())
        regions.push_back(&region);
    std::stable_sort(regions.begin(), regions.end(), [](const Region* a, const Region* b) {
        const int province = ComparePolish(a->provinceName, b->provinceName);
        // The county decides only when the provinces compare equal; Summarize() relies on the
        // provinces lying together.
        return province != 0 ? province < 0 : ComparePolish(a->countyName, b->countyName) < 0;
    });
    return regions;
}

const Progress* ProgressOf(const Tally& tally, const Region& region) {
    // Tally::count() files progress under the region's key, so this finds it only as long as that
    // key is the ZORT designator.
    const auto found = tally.regions().find(region.zortDesignator);
    return found == tally.regions().end() || !found->second.worked ? nullptr : &found->second;
}

State StateOf(const Tally& tally, const Region& region) {
    if (const DiplomaStanding* zort = StandingCounting(tally, DiplomaRules::Counts::Regions)) {
        const DiplomaStanding::Reach& reach = zort->reach();
        // Confirmed is tested first: a region may be in both sets, and the higher state must win.
        return reach.confirmed.contains(region.zortDesignator) ? State::Confirmed
               : reach.worked.contains(region.zortDesignator)  ? State::Worked
                                                               : State::Needed;
    }
    const Progress* progress = ProgressOf(tally, region);
    if (!progress)
        return State::Needed;
    return progress->confirmed ? State::Confirmed : State::Worked;
}

bool Listed(RegionsListed listed, State state) {
    switch (listed) {
    case RegionsListed::All:
        return true;
    case RegionsListed::Needed:
        return state == State::Needed;
    case RegionsListed::Worked:
        // Worked takes in confirmed regions too, hence the test below for anything but Needed.
        break;
    }
    return state != State::Needed;
}

std::vector<ToConfirm> ToConfirmList(const Tally& tally) {
    std::vector<ToConfirm> list;
    // Holds positions, not pointers, because the list may move its entries as it grows.
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> at; // by file and record
    for (const DiplomaStanding& standing : tally.standings()) {
        for (DiplomaStanding::Gain& gain : standing.gains()) {
            const auto key = std::pair{gain.contact.file, gain.contact.record};
            // If the key is new, the size stored is the index the entry pushed next will have; if
            // not, the older index comes back and the gain joins that entry.
            const auto [found, added] = at.try_emplace(key, list.size());
            if (added)
                list.push_back({gain.contact, {}, gain.distance});
            ToConfirm& entry = list[found->second];
            // One contact may gain in several categories: distances 3 and 1 leave it at 1, which
            // sets its place in the list.
            entry.distance = std::min(entry.distance, gain.distance);
            // The gain is moved last, after its contact and distance were read. The pointer leads
            // into the tally's standings, so the list must not outlive the tally.
            entry.gains.emplace_back(&standing, std::move(gain));
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const ToConfirm& a, const ToConfirm& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return Earlier(a.contact, b.contact);
    });
    return list;
}

Summary Summarize(const Tally& tally) {
    Summary summary;
    const std::vector<const Region*> regions = RegionsInOrder(tally.places());
    summary.overall = CountsOf(tally, regions);
    // Each turn takes one run of equal province names, which needs the order of RegionsInOrder().
    // For provinces A, A, B the runs are [0, 2) and [2, 3).
    for (std::size_t i = 0; i < regions.size();) {
        std::size_t end = i;
        while (end < regions.size() && regions[end]->provinceName == regions[i]->provinceName)
            ++end;
        summary.provinces.emplace_back(regions[i]->provinceName,
                                       CountsOf(tally, {regions.begin() + static_cast<long>(i),
                                                        regions.begin() + static_cast<long>(end)}));
        i = end;
    }
    const DiplomaStanding* zort = StandingCounting(tally, DiplomaRules::Counts::Regions);
    const DiplomaStanding* polska = StandingCounting(tally, DiplomaRules::Counts::Provinces);
    // The key type is spelled out because a lambda does not turn into a function pointer while
    // template arguments are being deduced.
    summary.bands = RuledTable<std::string>(
        tally.bands(), [](const DiplomaStanding& s) { return &s.bandReach(); }, zort, polska);
    // The table arrives in text order, where 160 would stand between 10 and 20, so it is sorted
    // again by rank.
    std::stable_sort(summary.bands.begin(), summary.bands.end(), [](const auto& a, const auto& b) {
        return ham::BandRank(a.first) < ham::BandRank(b.first);
    });
    // No sort here: the rows keep the order of the ModeGroup values, which the map gave them.
    summary.modes = RuledTable<ham::ModeGroup>(
        tally.modes(), [](const DiplomaStanding& s) { return &s.modeReach(); }, zort, polska);
    return summary;
}

} // namespace zort::award
