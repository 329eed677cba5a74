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
        if (!polska.contains(designator))
            continue;
        workedPolska.insert(designator);
        if (progress.confirmed)
            confirmedPolska.insert(designator);
    }
    return {CountOf(zort, workedZort, confirmedZort),
            CountOf(polska, workedPolska, confirmedPolska)};
}

Counts CountsOf(const Reached& reached) {
    return {{reached.workedRegions.size(), reached.confirmedRegions.size(), 0},
            {reached.workedPolska.size(), reached.confirmedPolska.size(), 0}};
}

} // namespace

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

std::string ShownDate(const std::string& date) {
    if (!IsQsoDate(date))
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

std::string ShownTime(const std::string& time) {
    if (!IsQsoTime(time))
        return time;
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

std::string CountOf(std::uint64_t number, std::string_view one, std::string_view few,
                    std::string_view many) {
    const std::uint64_t tens = number % 100, units = number % 10;
    const std::string_view noun = number == 1                                            ? one
                                  : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                                         : many;
    return std::to_string(number) + " " + std::string(noun);
}

std::string StationsText(const LogSpan& span) {
    std::string text;
    for (std::size_t i = 0; i < span.stations.size(); ++i)
        text += (i ? ", " : "") + span.stations[i] + " (" +
                CountOf(span.contactsOf[i], "łączność", "łączności", "łączności") + ")";
    return span.moreStations ? text + " i inne" : text;
}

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
                                        {counts.otherStation, "inna stacja (--station)"},
                                        {counts.badDate, "zła data lub czas"},
                                        {counts.unresolved, "bez regionu"}}) {
        if (count == 0)
            continue;
        reasons +=
            (reasons.empty() ? "" : ", ") + std::string(reason) + ": " + std::to_string(count);
        skipped += count;
    }
    text += ", pominięte " + std::to_string(skipped);
    return text + (reasons.empty() ? "" : " (" + reasons + ")") + ".";
}

namespace {
bool CountsRegions(const DiplomaStanding& standing) {
    return standing.rules().counts == DiplomaRules::Counts::Regions;
}
} // namespace

std::string ClassWords(const DiplomaStanding& standing, std::optional<std::size_t> reached) {
    const bool regions = CountsRegions(standing);
    if (!reached)
        return regions ? "bez stopnia" : "bez klasy";
    return (regions ? "stopień " : "klasa ") + standing.rules().classes[*reached].name;
}

std::string ClassKey(const DiplomaStanding& standing, std::optional<std::size_t> reached) {
    if (CountsRegions(standing))
        return std::to_string(reached ? standing.needed(*reached) : 0);
    return reached ? standing.rules().classes[*reached].key : "none";
}

std::string CategoryReachedText(const DiplomaStanding& standing,
                                const DiplomaStanding::CategoryStanding& category) {
    std::string text;
    if (CountsRegions(standing))
        text = std::to_string(category.confirmedUnits) + " z " +
               std::to_string(standing.units().size()) + " regionów, ";
    text += ClassWords(standing, category.reached);
    if (!category.next)
        text += CountsRegions(standing) ? ", najwyższy" : ", najwyższa";
    return text;
}

std::string CategoryNextText(const DiplomaStanding& standing,
                             const DiplomaStanding::CategoryStanding& category) {
    if (!category.next)
        return {};
    const std::string text = "do " + standing.rules().classes[*category.next].toName + " brakuje";
    if (CountsRegions(standing))
        return text + " " + std::to_string(category.missingForNext);
    // Voivodeships short by as much are named together: "B, C: 0 z 1".
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> groups;
    for (const DiplomaStanding::Short& s : category.shortOfNext) {
        const auto counts = std::pair{s.have, s.need};
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return g.first == counts; });
        if (group == groups.end())
            groups.emplace_back(counts, s.unit);
        else
            group->second += ", " + s.unit;
    }
    std::string units;
    for (const auto& [counts, names] : groups)
        units += (units.empty() ? " " : "; ") + names + ": " + std::to_string(counts.first) +
                 " z " + std::to_string(counts.second);
    return text + ":" + units;
}

std::string CategoryText(const DiplomaStanding& standing,
                         const DiplomaStanding::CategoryStanding& category) {
    const std::string next = CategoryNextText(standing, category);
    return CategoryReachedText(standing, category) + (next.empty() ? "" : "; " + next);
}

std::vector<ToConfirm> ToConfirmList(const Tally& tally) {
    std::vector<ToConfirm> list;
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> at; // by file and record
    for (const DiplomaStanding& standing : tally.standings()) {
        for (DiplomaStanding::Gain& gain : standing.gains()) {
            const auto key = std::pair{gain.contact.file, gain.contact.record};
            const auto [found, added] = at.try_emplace(key, list.size());
            if (added)
                list.push_back({std::move(gain.contact), {}, gain.distance});
            ToConfirm& entry = list[found->second];
            entry.gains.push_back(std::move(gain.what));
            entry.distance = std::min(entry.distance, gain.distance);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const ToConfirm& a, const ToConfirm& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return Earlier(a.contact, b.contact);
    });
    return list;
}

std::string ConfirmationsText(unsigned confirmations) {
    std::string text = "Liczą się potwierdzenia: " + ConfirmationNames(confirmations);
    std::vector<std::string> off;
    if (!(confirmations & adif::kLotw))
        off.push_back("LoTW");
    if (!(confirmations & adif::kEqsl))
        off.push_back("eQSL");
    if (off.size() == 2)
        text += " (LoTW i eQSL tylko z --lotw, --eqsl)";
    else if (off.size() == 1)
        text += " (" + off[0] + " tylko z --" + ascii::Lower(off[0]) + ")";
    return text + ".";
}

std::string ExcludedText(const DiplomaStanding& standing) {
    std::string text;
    for (const auto& [reason, count] : standing.excluded())
        text += (text.empty() ? "" : ", ") + reason + ": " + std::to_string(count);
    return text.empty()
               ? text
               : "Zasady " + standing.rules().diploma + " pominęły łączności " + text + ".";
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
        return ham::BandRank(a.first) < ham::BandRank(b.first);
    });
    for (const auto& [group, reached] : tally.modes())
        summary.modes.emplace_back(group, CountsOf(reached));
    return summary;
}

} // namespace zort::award
