#include "report/Words.h"

#include "adif/Fields.h"
#include "adif/QsoTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

namespace zort::report {
namespace {

bool CountsRegions(const award::DiplomaStanding& standing) {
    return standing.rules().counts == award::DiplomaRules::Counts::Regions;
}

} // namespace

std::string_view StateName(award::State state) {
    switch (state) {
    case award::State::Needed:
        return "potrzebny";
    case award::State::Worked:
        return "zrobiony";
    case award::State::Confirmed:
        break;
    }
    return "potwierdzony";
}

std::string_view StateKey(award::State state) {
    switch (state) {
    case award::State::Needed:
        return "needed";
    case award::State::Worked:
        return "worked";
    case award::State::Confirmed:
        break;
    }
    return "confirmed";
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
    if (!adif::IsQsoDate(date))
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

std::string ShownTime(const std::string& time) {
    if (!adif::IsQsoTime(time))
        return time;
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

std::string Numbered(std::uint64_t number, std::string_view one, std::string_view few,
                     std::string_view many) {
    const std::uint64_t tens = number % 100, units = number % 10;
    const std::string_view noun = number == 1                                            ? one
                                  : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                                         : many;
    return std::to_string(number) + " " + std::string(noun);
}

std::string StationsText(const award::LogSpan& span) {
    std::string text;
    for (std::size_t i = 0; i < span.stations.size(); ++i)
        text += (i ? ", " : "") + span.stations[i] + " (" +
                Numbered(span.contactsOf[i], "łączność", "łączności", "łączności") + ")";
    return span.moreStations ? text + " i inne" : text;
}

std::string RecordCountsText(const award::RecordCounts& counts, const Audience& audience) {
    const std::uint64_t counted = counts.placed + counts.byStateOnly;
    std::string text = "Łączności w dzienniku: " + std::to_string(counts.read) + "; liczone " +
                       std::to_string(counted);
    if (counts.byStateOnly > 0)
        text +=
            " (w tym tylko do POLSKA, według STATE: " + std::to_string(counts.byStateOnly) + ")";
    std::string reasons;
    std::uint64_t skipped = 0;
    auto by = [](std::string words, const std::string& option) {
        return option.empty() ? words : words + " (" + option + ")";
    };
    for (const auto& [count, reason] :
         {std::pair{counts.foreign, std::string("stacje spoza Polski")},
          {counts.unconfirmed, by("niepotwierdzone", audience.confirmedOnly)},
          {counts.otherBand, by("inne pasmo", audience.band)},
          {counts.otherMode, by("inna emisja", audience.mode)},
          {counts.otherStation, by("inna stacja", audience.station)},
          {counts.badDate, std::string("zła data lub czas")},
          {counts.unresolved, std::string("bez regionu")}}) {
        if (count == 0)
            continue;
        reasons += (reasons.empty() ? "" : ", ") + reason + ": " + std::to_string(count);
        skipped += count;
    }
    text += ", pominięte " + std::to_string(skipped);
    return text + (reasons.empty() ? "" : " (" + reasons + ")") + ".";
}

std::string ClassWords(const award::DiplomaStanding& standing, std::optional<std::size_t> reached) {
    const bool regions = CountsRegions(standing);
    if (!reached)
        return regions ? "bez stopnia" : "bez klasy";
    return (regions ? "stopień " : "klasa ") + standing.rules().classes[*reached].name;
}

std::string ClassKey(const award::DiplomaStanding& standing, std::optional<std::size_t> reached) {
    if (CountsRegions(standing))
        return std::to_string(reached ? standing.needed(*reached) : 0);
    return reached ? standing.rules().classes[*reached].key : "none";
}

std::string CategoryReachedText(const award::DiplomaStanding& standing,
                                const award::DiplomaStanding::CategoryStanding& category) {
    std::string text;
    if (CountsRegions(standing))
        text = std::to_string(category.confirmedUnits) + " z " +
               std::to_string(standing.units().size()) + " regionów, ";
    text += ClassWords(standing, category.reached);
    if (!category.next)
        text += CountsRegions(standing) ? ", najwyższy" : ", najwyższa";
    return text;
}

std::string CategoryNextText(const award::DiplomaStanding& standing,
                             const award::DiplomaStanding::CategoryStanding& category) {
    if (!category.next)
        return {};
    const std::string text = "do " + standing.rules().classes[*category.next].toName + " brakuje";
    if (CountsRegions(standing))
        return text + " " + std::to_string(category.missingForNext);
    // Voivodeships short by as much are named together: "B, C: 0 z 1".
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> groups;
    for (const award::DiplomaStanding::Short& s : category.shortOfNext) {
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

std::string CategoryText(const award::DiplomaStanding& standing,
                         const award::DiplomaStanding::CategoryStanding& category) {
    const std::string next = CategoryNextText(standing, category);
    return CategoryReachedText(standing, category) + (next.empty() ? "" : "; " + next);
}

std::string ConfirmationsText(unsigned confirmations, const Audience& audience) {
    std::string text = "Liczą się potwierdzenia: " + ConfirmationNames(confirmations);
    const unsigned notCounted = (adif::kLotw | adif::kEqsl) & ~confirmations;
    if (const std::string more =
            audience.countMore && notCounted != 0 ? audience.countMore(notCounted) : std::string();
        !more.empty())
        text += " (" + more + ")";
    return text + ".";
}

std::string ConfirmationNames(unsigned confirmations) {
    std::vector<std::string_view> names;
    for (const auto& [confirmation, name] :
         {std::pair{adif::kQsl, "karty QSL"}, {adif::kLotw, "LoTW"}, {adif::kEqsl, "eQSL"}}) {
        if (confirmations & confirmation)
            names.push_back(name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " i "
                                                    : ", ") +
                std::string(names[i]);
    return text.empty() ? "nic" : text;
}

std::string ExcludedText(const award::DiplomaStanding& standing) {
    using Kind = award::DiplomaRules::Exclusion::Kind;
    // By the words, as they read.
    std::map<std::string, std::uint64_t> said;
    for (const auto& [why, count] : standing.excluded()) {
        const std::string words = why.kind == Kind::NoDate   ? std::string("bez daty")
                                  : why.kind == Kind::Before ? "sprzed " + ShownDate(why.value)
                                  : why.kind == Kind::CrossBand
                                      ? std::string("na dwóch pasmach (BAND_RX)")
                                  : why.value == "SAT" ? std::string("przez satelitę")
                                  : why.value == "RPT" ? std::string("przez przemiennik")
                                                       : "PROP_MODE " + why.value;
        said[words] += count;
    }
    std::string text;
    for (const auto& [words, count] : said)
        text += (text.empty() ? "" : ", ") + words + ": " + std::to_string(count);
    return text.empty()
               ? text
               : "Zasady " + standing.rules().diploma + " pominęły łączności " + text + ".";
}

std::string GainText(const award::DiplomaStanding& standing,
                     const award::DiplomaStanding::Gain& gain) {
    const std::string prefix = standing.rules().diploma + " " + gain.category->name + ": ";
    const std::string& next = standing.rules().classes[gain.nextClass].toName;
    if (standing.rules().counts == award::DiplomaRules::Counts::Provinces)
        return prefix + gain.unit.unit + ": " + std::to_string(gain.unit.have) + " z " +
               std::to_string(gain.unit.need) + " do " + next;
    return prefix + "region " + gain.unit.unit + " (do " + next + " brakuje " +
           std::to_string(gain.distance) + ")";
}

std::vector<std::string> GainTexts(const award::ToConfirm& entry) {
    std::vector<std::string> texts;
    for (const auto& [standing, gain] : entry.gains)
        texts.push_back(GainText(*standing, gain));
    return texts;
}
std::string ContactText(const award::Contact& contact) {
    std::string text = contact.call;
    for (const std::string& part :
         {ShownDate(contact.date), ShownTime(contact.time), contact.band, contact.mode}) {
        if (!part.empty())
            text += " " + part;
    }
    return text;
}

namespace {
std::string WithSource(const award::Contact& contact) {
    return ContactText(contact) + " (" + contact.source +
           (contact.code.empty() ? "" : " " + contact.code) + ")";
}
} // namespace

std::string ProgressText(const award::Progress& progress) {
    const award::Contact& shown = progress.confirmed ? *progress.confirmed : *progress.worked;
    std::string text = WithSource(shown);
    if (progress.confirmed && progress.worked->record != progress.confirmed->record)
        text += "; pierwsza łączność: " + WithSource(*progress.worked);
    return text;
}

} // namespace zort::report
