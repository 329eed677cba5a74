/*
 * Turns the award's numbers, states and clues into Polish phrases for people, plus a few plain
 * keys for programs. Small wording functions feed larger ones: Numbered, ShownDate and the name
 * functions supply pieces, CategoryText joins the reached and next parts, and UnplacedText and
 * NoteText both build on DeadText and ClueText. Nothing is kept between calls. Optional parts that
 * are empty are mostly left out along with their separators, so callers can join results without
 * cleaning them up. Several functions follow indexes, pointers and optionals without testing them,
 * so the award data passed in has to be consistent with its own rules and places.
 */
#include "report/Words.h"

#include "adif/Fields.h"
#include "adif/QsoTime.h"
#include "ham/Voivodeships.h"
#include "support/Ascii.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

namespace zort::report {
namespace {

// Splits the two kinds of diploma by what they count. The answer also settles grammar further
// down: a diploma of regions has a masculine "stopień", the other kind a feminine "klasa", and the
// adjectives have to agree.
bool CountsRegions(const award::DiplomaStanding& standing) {
    return standing.rules().counts == award::DiplomaRules::Counts::Regions;
}

} // namespace

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when Need grows. Unknown leaves the switch and shares the last return with a value outside the
// enumeration.
std::string_view NeedName(award::Need need) {
    switch (need) {
    case award::Need::NewRegion:
        return "nowy region";
    case award::Need::NewBandOrMode:
        return "nowe pasmo lub emisja";
    case award::Need::Unconfirmed:
        return "niepotwierdzony";
    case award::Need::Unknown:
        break;
    }
    return "region nieznany";
}

// Confirmed leaves the switch and takes the last return, so a new State without its own case would
// read as confirmed. StateKey has the same shape and needs the same care.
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

// These words are read by programs and by the page's styles, so they stay apart from the Polish
// ones in StateName: rewording a label there must not change a key here.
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
    // The Windows function takes the result first and the time second, the reverse of localtime_r
    // below. Both fill a local structure rather than the shared one behind std::localtime.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // A date such as 2024-05-01 takes ten characters and the closing null. If a longer format did
    // not fit, strftime would return 0 and leave the contents unspecified, so the size has to grow
    // with the format.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string ShownDate(const std::string& date) {
    // The test comes before the slicing because substr throws when its start lies past the end of
    // the text. A date that fails it is shown unchanged, so the reader sees what the log really
    // holds.
    if (!adif::IsQsoDate(date))
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

std::string ShownTime(const std::string& time) {
    if (!adif::IsQsoTime(time))
        return time;
    // Only the first four digits are used, so seconds are dropped: 201530 and 2015 both give
    // 20:15.
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

std::string CategoryName(const award::DiplomaRules::Category& category) {
    // The band wins over the name when a category has both.
    return category.band.empty() ? category.name : category.band;
}

std::string PolskaOfProvinceText(const award::Count& polska) {
    // With one designator a fraction would say little, so a word is used instead. Any other total
    // gives confirmed, worked and total in that order: 1, 2 and 3 read "1/2 z 3".
    if (polska.total != 1)
        return std::to_string(polska.confirmed) + "/" + std::to_string(polska.worked) + " z " +
               std::to_string(polska.total);
    // Confirmed is tested before worked, since a confirmed designator would otherwise be reported
    // by the weaker state.
    return std::string(StateName(polska.confirmed > 0 ? award::State::Confirmed
                                 : polska.worked > 0  ? award::State::Worked
                                                      : award::State::Needed));
}

std::string Numbered(std::uint64_t number, std::string_view one, std::string_view few,
                     std::string_view many) {
    // The last digit picks the form, and the last two digits catch the teens. 22 has units 2 and
    // tens 22, so it takes few; 12 and 112 both have tens 12 and take many. 21 takes many as well,
    // because only the number 1 itself takes one, and so does 0.
    const std::uint64_t tens = number % 100, units = number % 10;
    const std::string_view noun = number == 1                                            ? one
                                  : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                                         : many;
    return std::to_string(number) + " " + std::string(noun);
}

std::string StationsText(const award::LogSpan& span) {
    std::string text;
    // The counts in contactsOf run parallel to stations, so it must have at least as many entries.
    // The few and many forms of the noun are spelled alike, hence the repeated word.
    for (std::size_t i = 0; i < span.stations.size(); ++i)
        text += (i ? ", " : "") + span.stations[i] + " (" +
                Numbered(span.contactsOf[i], "łączność", "łączności", "łączności") + ")";
    return span.moreStations ? text + " i inne" : text;
}

std::string RecordCountsText(const award::RecordCounts& counts, std::uint64_t logs,
                             const Audience& audience) {
    // Contacts placed only by their voivodeship are part of the counted total, and the bracket
    // below then says how many of the total they are. With 30 placed and 8 by state only, the text
    // says 38 and then 8.
    const std::uint64_t counted = counts.placed + counts.byStateOnly;
    // The preposition "w" needs the locative, so the forms differ from those of a plain count: 3
    // gives "3 dziennikach". A single log is named without a number, which means the first form
    // passed to Numbered is not reached here.
    std::string text = "Łączności w " +
                       (logs > 1 ? Numbered(logs, "dzienniku", "dziennikach", "dziennikach")
                                 : std::string("dzienniku")) +
                       ": " + std::to_string(counts.read) + "; liczone " + std::to_string(counted);
    if (counts.byStateOnly > 0)
        text += " (w tym tylko do POLSKA, województwo bez powiatu: " +
                std::to_string(counts.byStateOnly) + ")";
    std::string reasons;
    std::uint64_t skipped = 0;
    // Puts the option behind a filter next to its reason, so the reader knows what to change. An
    // audience with no name for the option gets the bare reason, without empty brackets.
    auto by = [](std::string words, const std::string& option) {
        return option.empty() ? words : words + " (" + option + ")";
    };
    // The order here is the order in the sentence. The first entry spells out std::pair so that
    // the element type can be deduced; the braces after it rely on that. A new reason for skipping
    // belongs in this list, or it will be missing from both the explanation and the total.
    for (const auto& [count, reason] :
         {std::pair{counts.foreign, std::string("stacje spoza Polski")},
          {counts.unconfirmed, by("niepotwierdzone", audience.confirmedOnly)},
          {counts.otherBand, by("inne pasmo", audience.band)},
          {counts.otherMode, by("inna emisja", audience.mode)},
          {counts.otherStation, by("inna stacja", audience.station)},
          {counts.badDate, std::string("zła data lub czas")},
          {counts.duplicate, std::string("powtórzone")},
          {counts.unresolved, std::string("bez regionu")}}) {
        if (count == 0)
            continue;
        reasons += (reasons.empty() ? "" : ", ") + reason + ": " + std::to_string(count);
        // The skipped total is added up from the reasons shown, not taken as read minus counted,
        // so the number always matches the bracket that follows it.
        skipped += count;
    }
    text += ", pominięte " + std::to_string(skipped);
    return text + (reasons.empty() ? "" : " (" + reasons + ")") + ".";
}

std::string ClassWords(const award::DiplomaStanding& standing, std::optional<std::size_t> reached) {
    const bool regions = CountsRegions(standing);
    // No class reached is an empty optional, not index 0: index 0 is a real entry of classes. When
    // set, the index must lie within that list.
    if (!reached)
        return regions ? "bez stopnia" : "bez klasy";
    return (regions ? "stopień " : "klasa ") + standing.rules().classes[*reached].name;
}

std::string ClassKey(const award::DiplomaStanding& standing, std::optional<std::size_t> reached) {
    // A diploma of regions gives a number as text, the regions its level needs, so "0" stands for
    // no level. The other kind gives the class's own key, or "none".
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
    // An empty next means no class is left above, and the ending agrees with "stopień" or "klasa"
    // in the words before it.
    if (!category.next)
        text += CountsRegions(standing) ? ", najwyższy" : ", najwyższa";
    return text;
}

std::string CategoryNextText(const award::DiplomaStanding& standing,
                             const award::DiplomaStanding::CategoryStanding& category) {
    // The empty text is how CategoryText learns that there is nothing to add, so it leaves out the
    // semicolon too.
    if (!category.next)
        return {};
    const std::string text = "do " + standing.rules().classes[*category.next].toName + " brakuje";
    if (CountsRegions(standing))
        return text + " " + std::to_string(category.missingForNext);
    // Voivodeships short by as much are named together: "B, C: 0 z 1".
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> groups;
    // Groups are found by a linear search in a vector, which keeps them in the order their counts
    // first appear. B 0 of 1, D 3 of 7 and C 0 of 1 become "B, C: 0 z 1; D: 3 z 7". A map keyed by
    // the counts would reorder them.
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
    // Only LoTW and eQSL are looked at: a missing paper card is not mentioned. If cards alone
    // count, both bits remain here; if all three count, the result is 0 and the audience is not
    // asked.
    const unsigned notCounted = (adif::kLotw | adif::kEqsl) & ~confirmations;
    // The function is tested before it is called, because calling an empty std::function throws.
    // An empty answer adds no brackets either.
    if (const std::string more =
            audience.countMore && notCounted != 0 ? audience.countMore(notCounted) : std::string();
        !more.empty())
        text += " (" + more + ")";
    return text + ".";
}

std::string ConfirmationNames(unsigned confirmations) {
    std::vector<std::string_view> names;
    // The order of this list is the order in the text, whatever the bits' values are.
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
    // Exclusions that come out in the same words are added together, so the reader doesn't see one
    // reason twice. The map also sorts the reasons by their text, not by kind or count.
    for (const auto& [why, count] : standing.excluded()) {
        // The kind is settled first; the value is compared with SAT and RPT only after the other
        // three kinds are ruled out. Any other propagation mode is shown by its raw value, so a
        // new one still appears.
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
                     const award::DiplomaStanding::Gain& gain, const award::Places& places) {
    // The category pointer is followed without a test, and nextClass is used as an index just
    // below, so a gain must come with both valid.
    const std::string prefix = standing.rules().diploma + " " + CategoryName(*gain.category) + ": ";
    const std::string& next = standing.rules().classes[gain.nextClass].toName;
    // Here unit is a voivodeship's letter with its own have and need: "R: 5 z 7 do srebrnej". In
    // the other branch the same field is a region's key, looked up in places, and the shortfall is
    // the gain's distance.
    if (standing.rules().counts == award::DiplomaRules::Counts::Provinces)
        return prefix + gain.unit.unit + ": " + std::to_string(gain.unit.have) + " z " +
               std::to_string(gain.unit.need) + " do " + next;
    const auto region = places.regions().find(gain.unit.unit);
    // A region the library lacks, or one without a county name, is shown by its key alone, and the
    // rest of the sentence stays the same.
    return prefix + "region " + gain.unit.unit +
           (region == places.regions().end() || region->second.countyName.empty()
                ? std::string()
                : ", " + region->second.countyName) +
           " (do " + next + " brakuje " + std::to_string(gain.distance) + ")";
}

std::vector<std::string> GainTexts(const award::ToConfirm& entry, const award::Places& places) {
    std::vector<std::string> texts;
    // The texts keep the order of the gains. Each entry holds a pointer to its standing, which
    // must still be alive when this runs.
    for (const auto& [standing, gain] : entry.gains)
        texts.push_back(GainText(*standing, gain, places));
    return texts;
}

std::string RegionText(const Region& region) {
    return region.countyName.empty() ? region.provinceName
                                     : region.countyName + " (" + region.provinceName + ")";
}

std::string ToConfirmWhere(const award::Contact& contact, const award::Places& places) {
    std::vector<std::string> parts;
    if (const auto region = places.regions().find(contact.regionKey);
        region != places.regions().end())
        parts.push_back(RegionText(region->second));
    // Trimming first makes a field of nothing but blanks count as missing, so no "QSL via" is left
    // without a name behind it.
    if (!ascii::Trimmed(contact.qslVia).empty())
        parts.push_back("QSL via " + std::string(ascii::Trimmed(contact.qslVia)));
    if (!ascii::Trimmed(contact.address).empty())
        parts.push_back("adres: " + std::string(ascii::Trimmed(contact.address)));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}
std::string ContactText(const award::Contact& contact) {
    std::string text = contact.call;
    // The braces build a list of string copies that lives as long as the loop, so the temporaries
    // from ShownDate and ShownTime can be read through references. A missing part takes its space
    // with it.
    for (const std::string& part :
         {ShownDate(contact.date), ShownTime(contact.time), contact.band, contact.mode}) {
        if (!part.empty())
            text += " " + part;
    }
    return text;
}

std::string SourceText(const award::Contact& contact) {
    // The clue decides which fields of the contact are used. A locator with no share above 0 falls
    // back to the plain source. The station and callbook cases both use viaCall and viaDate, and
    // print viaDate as stored, without passing it through ShownDate.
    switch (contact.clue) {
    case award::Clue::Locator:
        return contact.share > 0 ? "przez lokator, " + std::to_string(contact.share) + " % kwadratu"
                                 : contact.source;
    case award::Clue::Station:
        return "jak łączność z " + contact.viaCall + " z " + contact.viaDate;
    case award::Clue::Callbook:
        return "według " + contact.viaCall + ", " + contact.viaDate +
               (contact.code.empty() ? "" : ": " + contact.code);
    default:
        return contact.source + (contact.code.empty() ? "" : " " + contact.code);
    }
}

namespace {

std::string WithSource(const award::Contact& contact) {
    return ContactText(contact) + " (" + SourceText(contact) + ")";
}

std::string Quoted(std::string_view text) {
    return "„" + std::string(text) + "”";
}

// A clue as the subject of a sentence, and after "z" (with): "kod 31-000
// (ADDRESS)", "kodem 31-000 (ADDRESS)".
std::string ClueText(const award::ClueRead& clue, bool with = false) {
    switch (clue.clue) {
    // The second form, after "z", changes only the Polish nouns. CNTY and STATE are field names
    // that don't decline, so their cases ignore the flag.
    case award::Clue::Cnty:
        return "CNTY " + Quoted(clue.value);
    case award::Clue::Code:
        return (with ? "kodem " : "kod ") + clue.value + " (" + clue.field + ")";
    case award::Clue::Town:
        return (with ? "miejscowością " : "miejscowość ") + Quoted(clue.value) + " (" + clue.field +
               ")";
    case award::Clue::Locator:
        return (with ? "lokatorem " : "lokator ") + clue.value;
    case award::Clue::State: {
        // The voivodeship's name is added only when the value is a known letter; otherwise the
        // quoted value stands alone.
        const auto province = ham::ProvinceOfState(clue.value);
        return "STATE " + Quoted(clue.value) +
               (province ? " (" + std::string(*province) + ")" : std::string());
    }
    case award::Clue::Station:
        return (with ? "łącznością z " : "łączność z ") + clue.value;
    case award::Clue::Callbook:
        return (with ? "adresem z " : "adres z ") + clue.field + " (" + clue.value + ")";
    }
    return clue.value;
}

std::string DeadText(const award::DeadClue& dead, const award::Places& places) {
    const award::ClueRead& clue = dead.clue;
    // What dead.detail holds depends on the reason: a county's name for NotInLibrary, region keys
    // for DistrictOnly, a ready text for NoCallbook. Code that fills it for a new reason has to
    // match the case here. The two cases that take only its first entry check for an empty list,
    // since front() on one is undefined.
    switch (dead.why) {
    case award::Dead::NotFound:
        return "kod " + clue.value + " nie został znaleziony";
    case award::Dead::NoRegion:
        return "kod " + clue.value + " bez regionu w bibliotece";
    case award::Dead::Unknown:
        switch (clue.clue) {
        case award::Clue::Cnty:
            return "CNTY " + Quoted(clue.value) + " nie nazywa powiatu";
        case award::Clue::State:
            return "STATE " + Quoted(clue.value) + " to nie litera województwa";
        default:
            return "miejscowość " + Quoted(clue.value) + " nieznana";
        }
    case award::Dead::Malformed:
        return "GRIDSQUARE " + Quoted(clue.value) + " to nie lokator (JO90, JO90XA…)";
    case award::Dead::OutsidePoland:
        return "lokator " + clue.value + " leży poza Polską";
    case award::Dead::NotInLibrary:
        // Two kinds of clue share this reason: a STATE whose voivodeship has no regions in the
        // library, and a locator whose county it lacks.
        if (clue.clue == award::Clue::State)
            return ClueText(clue) + ": biblioteka nie ma regionów tego województwa";
        return "lokator " + clue.value + " leży w powiecie " +
               (dead.detail.empty() ? std::string() : dead.detail.front()) +
               ", którego biblioteka nie ma";
    case award::Dead::NoMap:
        return "lokator " + clue.value + ": bez mapy powiatów nie wskazuje powiatu";
    case award::Dead::DistrictOnly:
        return Quoted(clue.value) + " to dzielnica: " + RegionsText(dead.detail, places) +
               "; bez nazwy miasta może to być wieś o tej nazwie";
    case award::Dead::NoCallbook:
        return dead.detail.empty() ? clue.field : dead.detail.front();
    }
    return clue.value;
}

// What the clues that spoke left: the candidates, and the voivodeship.
std::string LeftText(const award::Placement& placement, const award::Places& places) {
    // Everything below speaks of the source clue, so without one there is nothing to say, even if
    // candidates or a voivodeship are set.
    if (!placement.source)
        return {};
    const award::ClueRead& source = *placement.source;
    std::string text;
    if (!placement.candidates.empty()) {
        const std::size_t n = placement.candidates.size();
        const std::string where = RegionsText(placement.candidates, places);
        std::string clues;
        // Agreeing clues are joined as in ConfirmationNames, with " i " before the last. When none
        // are listed, the source clue takes their place.
        for (std::size_t i = 0; i < placement.agreed.size(); ++i)
            clues += (i == 0                             ? ""
                      : i + 1 == placement.agreed.size() ? " i "
                                                         : ", ") +
                     ClueText(placement.agreed[i]);
        if (clues.empty())
            clues = ClueText(source);
        // A town that stands alone gets its own sentence, "miejscowość „Kraków” jest w 2
        // regionach: …". With several agreeing clues or a conflict, the clues become the subject,
        // and the verb follows their number: "wskazuje" for one, "wskazują" for more.
        text =
            source.clue == award::Clue::Town && placement.agreed.size() <= 1 && !placement.conflict
                ? "miejscowość " + Quoted(source.value) + " jest w " +
                      Numbered(n, "regionie", "regionach", "regionach") + ": " + where
                : clues + (placement.agreed.size() > 1 ? " wskazują " : " wskazuje ") +
                      Numbered(n, "region", "regiony", "regionów") + ": " + where;
        // Without a voivodeship the candidates are all that is known, so the text ends here. With
        // one, it goes on to say what still counts for POLSKA.
        if (!placement.province)
            return text + "; nie wiadomo, w którym";
    }
    if (placement.province) {
        const std::string counts = "do dyplomu POLSKA liczy się ";
        text += (text.empty() ? "" : "; ") + counts +
                (source.clue == award::Clue::State && placement.candidates.empty()
                     ? "według " + ClueText(source)
                     : "województwo " + *placement.province);
    }
    return text;
}

} // namespace

std::string RegionsText(const std::vector<std::string>& keys, const award::Places& places) {
    constexpr std::size_t kMostNamed = 8;
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The list is cut only if at least two would be left over. Nine keys are all named; ten
        // give eight names and "i 2 innych". This also keeps the number fit for the plural
        // "innych".
        if (i == kMostNamed && keys.size() > kMostNamed + 1)
            return text + " i " + std::to_string(keys.size() - i) + " innych";
        const std::string& key = keys[i];
        const auto region = places.regions().find(key);
        // A key the library doesn't know is shown in place of the name, so it appears twice, as
        // the name and in brackets.
        const std::string name = region == places.regions().end() ? key : region->second.countyName;
        text += (text.empty() ? "" : ", ") + name + " (" + key + ")";
    }
    return text;
}

std::string UnplacedText(const award::Contact& contact, const award::Unplaced& unplaced,
                         const award::Places& places) {
    // A record that is too long or has a bad date or time is explained at once, and its placement
    // is not looked at.
    switch (unplaced.why) {
    case award::Unplaced::Why::Oversize:
        return "rekord dłuższy niż 1 MiB (na przykład z obrazkiem), pominięty";
    case award::Unplaced::Why::BadDate:
        return "data QSO_DATE " + Quoted(contact.date) + " to nie dzień kalendarza (RRRRMMDD)";
    case award::Unplaced::Why::BadTime:
        return "czas TIME_ON " + Quoted(contact.time) + " to nie godzina (GGMM albo GGMMSS)";
    case award::Unplaced::Why::Placement:
        break;
    }
    const award::Placement& placement = unplaced.placement;
    // Whether the record had a code, or a town, at all: what is missing is
    // said after the one that led nowhere, not after a district's own
    // sentence.
    auto had = [&](award::Clue clue) {
        // A clue can end up in three places: among the dead, among those that agree, or as the
        // weaker side of a conflict, which is the pair's second member. All three are searched, or
        // the text could say a code is missing when the record has one.
        auto is = [&](const award::ClueRead& read) { return read.clue == clue; };
        return std::any_of(placement.dead.begin(), placement.dead.end(),
                           [&](const award::DeadClue& dead) { return is(dead.clue); }) ||
               std::any_of(placement.agreed.begin(), placement.agreed.end(), is) ||
               (placement.conflict && is(placement.conflict->second));
    };
    const bool code = had(award::Clue::Code), town = had(award::Clue::Town);
    std::string dead;
    for (const award::DeadClue& clue : placement.dead) {
        dead += (dead.empty() ? "" : "; ") + DeadText(clue, places);
        if (clue.why == award::Dead::DistrictOnly)
            continue;
        // The other clue is called missing only if the record had none of any kind: a code that
        // was not found, with no town, reads "kod 31-000 nie został znaleziony, a miejscowości
        // (QTH) brak".
        if (clue.clue.clue == award::Clue::Code && !town)
            dead += ", a miejscowości (QTH) brak";
        if (clue.clue.clue == award::Clue::Town && !code)
            dead += ", a kodu pocztowego brak";
    }
    const std::string left = LeftText(placement, places);
    // Said only when neither clue was present and nothing else narrowed the place. It goes before
    // the other dead clues, such as a bad locator, because it is the main reason.
    if (!code && !town && left.empty()) {
        const std::string none = "brak kodu pocztowego i miejscowości (ADDRESS, QTH)";
        dead = dead.empty() ? none : none + "; " + dead;
    }
    if (left.empty())
        return dead;
    return dead.empty() ? left : dead + "; " + left;
}

std::string NoteText(const award::Note& note, const award::Places& places) {
    // The prefix is built for all kinds but not used by all: a decoding note is complete as it
    // stands, and the one about lengths concerns the whole log, so it names no record.
    const std::string where = note.log + ", rekord " + std::to_string(note.record) + ": ";
    switch (note.kind) {
    case award::Note::Kind::Decoding:
        return note.text;
    case award::Note::Kind::LengthsInCharacters:
        return note.log + ": długości pól liczą znaki UTF-8, nie bajty; czytam je tak";
    case award::Note::Kind::BadClue:
        return where + DeadText(note.bad, places) + "; pomijam go, a także dalsze takie";
    case award::Note::Kind::PortableAtHome: {
        // This kind needs a region key that is set and known to places: the optional is followed
        // without a test, and at() throws for an unknown key.
        const award::Placement& placement = note.placement;
        const std::string field = placement.source ? placement.source->field : "ADDRESS";
        return where + "stacja przenośna " + note.call +
               " przypisana tylko według adresu domowego z " + field + " (" +
               places.regions().at(*placement.regionKey).countyName + ")";
    }
    case award::Note::Kind::Conflict:
        break;
    }
    const award::Placement& placement = note.placement;
    // The pair holds the stronger clue first. A Conflict note must carry it, since the optional is
    // followed without a test.
    const auto& [stronger, weaker] = *placement.conflict;
    std::string counted;
    // The most exact result is reported: the region, else the voivodeship, which counts for POLSKA
    // only, else that the region is unknown.
    if (placement.regionKey) {
        const Region& region = places.regions().at(*placement.regionKey);
        counted = "liczę " + region.countyName + " (" + region.zortDesignator + ", " +
                  region.provinceName + ")";
    } else if (placement.province) {
        counted = "liczę województwo " + *placement.province + " (tylko do POLSKA)";
    } else {
        counted = "regionu nie wiadomo";
    }
    // The weaker clue is the subject, and the stronger follows "z", hence the flag that asks
    // ClueText for the other grammatical form.
    return where + ClueText(weaker) + " nie zgadza się z " + ClueText(stronger, true) + "; " +
           counted;
}

std::string ProgressText(const award::Progress& progress) {
    // A confirmed contact is preferred, but worked must be set in either case: it is shown when
    // nothing is confirmed and compared when something is.
    const award::Contact& shown = progress.confirmed ? *progress.confirmed : *progress.worked;
    std::string text = WithSource(shown);
    // Two contacts are the same only if record number and file both match, since numbers can
    // repeat from one log to another. If they are the same, the first contact is not repeated.
    if (progress.confirmed && (progress.worked->record != progress.confirmed->record ||
                               progress.worked->file != progress.confirmed->file))
        text += "; pierwsza łączność: " + WithSource(*progress.worked);
    return text;
}

} // namespace zort::report
