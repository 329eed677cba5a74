/*
 * Computes what a Tally has reached for the two awards and supplies the Polish wording for states,
 * contacts and record counts, without writing any output itself. Summarize orders the regions,
 * counts them as a whole and per province, then adds bands and modes. Region states come from
 * StateOf, which builds on ProgressOf, so counts and single regions can't disagree. The functions
 * keep no state of their own; the region pointers they pass around belong to the tally's Places.
 */
#include "AwardSummary.h"

#include "ListOrder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

namespace zort::award {
namespace {

// Counts only keys found in all, which keeps worked and confirmed within total whatever the other
// two sets hold. For all {A, B}, worked {A, X} and confirmed {}, worked gains 1 and total is 2.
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

// What a set of regions (all, or one province's) has reached.
Counts CountsOf(const Tally& tally, const std::vector<const Region*>& regions) {
    // One set per award and state: regions sharing a designator collapse into one entry, so the
    // figures are designators reached, not regions.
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
    // What only a contact's STATE placed counts for POLSKA.
    for (const auto& [designator, progress] : tally.polskaByState()) {
        // Keeps a province's counts to the designators its own regions carry, as the tally's list
        // spans the provinces.
        if (!polska.contains(designator))
            continue;
        workedPolska.insert(designator);
        if (progress.confirmed)
            confirmedPolska.insert(designator);
    }
    return {CountOf(zort, workedZort, confirmedZort),
            CountOf(polska, workedPolska, confirmedPolska)};
}

// Total is 0 because Reached has no figure for it; don't show it or subtract from it.
Counts CountsOf(const Reached& reached) {
    return {{reached.workedRegions.size(), reached.confirmedRegions.size(), 0},
            {reached.workedPolska.size(), reached.confirmedPolska.size(), 0}};
}

} // namespace

// Returns pointers into places, which must outlive the list. Regions whose names compare equal
// keep the order of places.regions().
std::vector<const Region*> RegionsInOrder(const Places& places) {
    std::vector<const Region*> regions;
    for (const auto& [key, region] : places.regions())
        regions.push_back(&region);
    std::stable_sort(regions.begin(), regions.end(), [](const Region* a, const Region* b) {
        const int province = ComparePolish(a->provinceName, b->provinceName);
        return province != 0 ? province < 0 : ComparePolish(a->countyName, b->countyName) < 0;
    });
    return regions;
}

// An entry without a worked contact is treated like no entry, so callers may read worked on a
// non-null result.
const Progress* ProgressOf(const Tally& tally, const Region& region) {
    const auto found = tally.regions().find(region.zortDesignator);
    return found == tally.regions().end() || !found->second.worked ? nullptr : &found->second;
}

State StateOf(const Tally& tally, const Region& region) {
    const Progress* progress = ProgressOf(tally, region);
    if (!progress)
        return State::Needed;
    return progress->confirmed ? State::Confirmed : State::Worked;
}

std::string_view StateName(State state) {
    switch (state) {
    case State::Needed:
        return "potrzebny";
    case State::Worked:
        return "zrobiony";
    case State::Confirmed:
        break;
    }
    return "potwierdzony";
}

// The fixed English counterpart of StateName. Confirmed is returned after the switch, and so would
// be a state added without a case.
std::string_view StateKey(State state) {
    switch (state) {
    case State::Needed:
        return "needed";
    case State::Worked:
        return "worked";
    case State::Confirmed:
        break;
    }
    return "confirmed";
}

// Worked here means "not needed", so confirmed regions are listed too. Needed and Worked split the
// regions between them, and All is their union.
bool Listed(RegionsListed listed, State state) {
    switch (listed) {
    case RegionsListed::All:
        return true;
    case RegionsListed::Needed:
        return state == State::Needed;
    case RegionsListed::Worked:
        break;
    }
    return state != State::Needed;
}

// Uses local time, not UTC. localtime_s and localtime_r fill the caller's own tm instead of a
// shared buffer, and they take their arguments in opposite order.
std::string TodayDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Eight characters are cut 4-2-2 without checking that they are digits; other lengths pass
// through, so an unusual date is shown as logged.
std::string ShownDate(const std::string& date) {
    if (date.size() != 8)
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

// "0905" and "090530" both become "09:05"; text of other lengths is left alone.
std::string ShownTime(const std::string& time) {
    if (time.size() != 4 && time.size() != 6)
        return time;
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

// Skipped is the sum of the five reasons, not read minus counted, so the text balances only if the
// tally gave each contact one outcome. With read 10, placed 5, byStateOnly 1, foreign 3 and
// unresolved 1, it reports 6 counted, 1 of them by STATE, and 4 skipped: 3 foreign and 1 without a
// region.
std::string RecordCountsText(const RecordCounts& counts) {
    const std::uint64_t counted = counts.placed + counts.byStateOnly;
    std::string text = "Łączności w dzienniku: " + std::to_string(counts.read) + "; liczone " +
                       std::to_string(counted);
    if (counts.byStateOnly > 0)
        text +=
            " (w tym tylko do POLSKA, według STATE: " + std::to_string(counts.byStateOnly) + ")";
    std::string reasons;
    std::uint64_t skipped = 0;
    for (const auto& [count, reason] : {std::pair{counts.foreign, "stacje spoza Polski"},
                                        {counts.unconfirmed, "niepotwierdzone (--confirmed)"},
                                        {counts.otherBand, "inne pasmo (--band)"},
                                        {counts.otherMode, "inna emisja (--mode)"},
                                        {counts.unresolved, "bez regionu"}}) {
        // Reasons with no contacts are left out; if that leaves none, the brackets go too and the
        // text ends "pominięte 0."
        if (count == 0)
            continue;
        reasons +=
            (reasons.empty() ? "" : ", ") + std::string(reason) + ": " + std::to_string(count);
        skipped += count;
    }
    text += ", pominięte " + std::to_string(skipped);
    return text + (reasons.empty() ? "" : " (" + reasons + ")") + ".";
}

std::string ContactText(const Contact& contact) {
    std::string text = contact.call;
    for (const std::string& part :
         {ShownDate(contact.date), ShownTime(contact.time), contact.band, contact.mode}) {
        if (!part.empty())
            text += " " + part;
    }
    return text;
}

namespace {
std::string WithSource(const Contact& contact) {
    return ContactText(contact) + " (" + contact.source +
           (contact.code.empty() ? "" : " " + contact.code) + ")";
}
} // namespace

// Reads worked in both cases, so it must be set. A confirmed contact leads, and the first contact
// follows when its record number is another.
std::string ProgressText(const Progress& progress) {
    const Contact& shown = progress.confirmed ? *progress.confirmed : *progress.worked;
    std::string text = WithSource(shown);
    if (progress.confirmed && progress.worked->record != progress.confirmed->record)
        text += "; pierwsza łączność: " + WithSource(*progress.worked);
    return text;
}

Summary Summarize(const Tally& tally) {
    Summary summary;
    const std::vector<const Region*> regions = RegionsInOrder(tally.places());
    summary.overall = CountsOf(tally, regions);
    // Relies on RegionsInOrder having put a province's regions side by side; a province split in
    // two runs would get two rows. Each pass handles the half-open range [i, end) and goes on from
    // end.
    for (std::size_t i = 0; i < regions.size();) {
        std::size_t end = i;
        while (end < regions.size() && regions[end]->provinceName == regions[i]->provinceName)
            ++end;
        summary.provinces.emplace_back(regions[i]->provinceName,
                                       CountsOf(tally, {regions.begin() + static_cast<long>(i),
                                                        regions.begin() + static_cast<long>(end)}));
        i = end;
    }
    for (const auto& [band, reached] : tally.bands())
        summary.bands.emplace_back(band, CountsOf(reached));
    std::stable_sort(summary.bands.begin(), summary.bands.end(), [](const auto& a, const auto& b) {
        return BandRank(a.first) < BandRank(b.first);
    });
    for (const auto& [group, reached] : tally.modes())
        summary.modes.emplace_back(group, CountsOf(reached));
    return summary;
}

} // namespace zort::award
