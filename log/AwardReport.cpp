/*
 * Turns a Tally of contacts into award counts and writes them as one HTML page with its style and
 * SVG map inline. Summarize and WritePage both start from RegionsInOrder, and a region's state
 * comes from StateOf, which rests on ProgressOf, so the totals, the map and the list of regions
 * off the map agree. The tally is the shared input, and nothing is cached between calls. Text from
 * the log and the region library goes through Escaped before it reaches the stream.
 */
#include "AwardReport.h"

#include "Attribution.h"
#include "ListOrder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <ostream>
#include <set>

namespace zort::award {
namespace {

// Walks the keys of all, so a worked or confirmed key outside that set adds nothing and worked
// can't exceed total. With all {A, B, C}, worked {A, B} and confirmed {B}, it adds 2 to worked and
// 1 to confirmed, and total is 3.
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
    // Sets, so that a designator carried by several regions counts once: two regions with one
    // POLSKA designator between them, one of the two worked, give 1 of 1.
    std::set<std::string> zort, polska, workedZort, confirmedZort, workedPolska, confirmedPolska;
    for (const Region* region : regions) {
        zort.insert(region->zort);
        polska.insert(region->polska);
        const State state = StateOf(tally, *region);
        // A confirmed region passes this test and the next one, so the worked counts include the
        // confirmed ones.
        if (state != State::Needed) {
            workedZort.insert(region->zort);
            workedPolska.insert(region->polska);
        }
        if (state == State::Confirmed) {
            confirmedZort.insert(region->zort);
            confirmedPolska.insert(region->polska);
        }
    }
    // What only a contact's STATE placed counts for POLSKA.
    for (const auto& [designator, progress] : tally.polskaByState()) {
        // The tally's list is not split by province. When regions holds one province, designators
        // that none of its regions carry are passed over here.
        if (!polska.contains(designator))
            continue;
        // Being in the list is enough for worked; confirmed needs a confirmed contact too.
        workedPolska.insert(designator);
        if (progress.confirmed)
            confirmedPolska.insert(designator);
    }
    return {CountOf(zort, workedZort, confirmedZort),
            CountOf(polska, workedPolska, confirmedPolska)};
}

// The zero totals are placeholders, since Reached doesn't say how many there are to reach. Counts
// made here belong in a table written with total set to false.
Counts CountsOf(const Reached& reached) {
    return {{reached.workedRegions.size(), reached.confirmedRegions.size(), 0},
            {reached.workedPolska.size(), reached.confirmedPolska.size(), 0}};
}

// Makes text fit for both element content and quoted attributes, hence the two quote characters.
// It goes through the input once and never rereads its output, so an ampersand it has written
// isn't escaped again: "a<b" becomes "a&lt;b". Calling it twice on the same text would escape
// twice.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        // The cast matters for UTF-8: where char is signed, the bytes of a Polish letter are
        // negative, would compare below 0x20 and would turn into spaces.
        default:
            // Control characters have no place in a page's text.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? ' ' : c;
        }
    }
    return out;
}

// The class names are a contract with WritePage, which writes needed, worked and confirmed on both
// map paths and legend swatches; fill colours the former, background the latter. Province borders
// are drawn over the counties, so pointer-events: none lets hovering reach the county beneath.
const char* const kStyle = R"(
:root { color-scheme: light; --needed: #f4f1e8; --worked: #bf7300; --confirmed: #0f3d1f; }
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", Arial, sans-serif; margin: 1.5rem;
       color: #1a1a1a; background: #ffffff; line-height: 1.4; }
h1 { font-size: 1.6rem; margin: 0 0 .2rem; }
h2 { font-size: 1.2rem; margin: 1.6rem 0 .5rem; }
.totals { display: flex; flex-wrap: wrap; gap: 1rem; margin: 1rem 0; }
.total { border: 1px solid #c8c8c8; border-radius: .4rem; padding: .6rem 1rem; min-width: 14rem; }
.total .name { font-weight: bold; }
.total .big { display: block; font-size: 2.4rem; font-weight: bold; }
figure { margin: 0; }
svg.map { width: 100%; max-width: 800px; height: auto; display: block; }
.county { stroke: #7a7a7a; stroke-width: .4; }
.county:focus, .county:hover { stroke: #000000; stroke-width: 1.5; outline: none; }
.needed { fill: var(--needed); background: var(--needed); }
.worked { fill: var(--worked); background: var(--worked); }
.confirmed { fill: var(--confirmed); background: var(--confirmed); }
.province { fill: none; stroke: #000000; stroke-width: 1.2; pointer-events: none; }
.legend { display: flex; flex-wrap: wrap; gap: 1.2rem; margin: .6rem 0; padding: 0; list-style: none; }
.swatch { display: inline-block; width: 1.1rem; height: 1.1rem; border: 1px solid #555555;
          vertical-align: -.2rem; margin-right: .35rem; }
.table { overflow-x: auto; }
table { border-collapse: collapse; font-size: .9rem; }
th, td { border: 1px solid #c8c8c8; padding: .2rem .5rem; text-align: right; }
th:first-child, td:first-child { text-align: left; }
footer { margin-top: 2rem; font-size: .85rem; color: #4a4a4a; }
footer pre { white-space: pre-wrap; }
)";

// Writes two or three cells. The flag must be the one CountsTable chose its header by, or the
// columns shift.
void CountCells(std::ostream& out, const Count& count, bool total) {
    out << "<td>" << count.worked << "</td><td>" << count.confirmed << "</td>";
    if (total)
        out << "<td>" << count.total << "</td>";
}

// Each award takes 3 columns with totals and 2 without, so a row has 1 + 3 + 3 = 7 or 1 + 2 + 2 =
// 5 cells. Row names are escaped, but first is written as it is, so it must be ready HTML, as the
// literals WritePage passes are.
void CountsTable(std::ostream& out, const char* first,
                 const std::vector<std::pair<std::string, Counts>>& rows, bool total) {
    const char* columns = total ? "<th>zaliczone</th><th>potwierdzone</th><th>wszystkie</th>"
                                : "<th>zaliczone</th><th>potwierdzone</th>";
    out << "<div class=\"table\"><table>\n<thead><tr><th rowspan=\"2\">" << first
        << "</th><th colspan=\"" << (total ? 3 : 2) << "\">ZORT (regiony)</th><th colspan=\""
        << (total ? 3 : 2) << "\">POLSKA (wyróżniki)</th></tr>\n<tr>" << columns << columns
        << "</tr></thead>\n<tbody>\n";
    for (const auto& [name, counts] : rows) {
        out << "<tr><td>" << Escaped(name) << "</td>";
        CountCells(out, counts.zort, total);
        CountCells(out, counts.polska, total);
        out << "</tr>\n";
    }
    out << "</tbody></table></div>\n";
}

} // namespace

// Sorts by province and then county with ComparePolish. The pointers refer to the regions held by
// places, so they are good only as long as those are. Summarize needs this order, because it finds
// a province as a run of neighbours.
std::vector<const Region*> RegionsInOrder(const Places& places) {
    std::vector<const Region*> regions;
    for (const auto& [key, region] : places.regions())
        regions.push_back(&region);
    std::stable_sort(regions.begin(), regions.end(), [](const Region* a, const Region* b) {
        const int province = ComparePolish(a->province, b->province);
        return province != 0 ? province < 0 : ComparePolish(a->county, b->county) < 0;
    });
    return regions;
}

// Null covers two cases: the tally has no entry for the region, or it has one without a worked
// contact. A non-null result therefore has worked set, which ProgressText depends on.
const Progress* ProgressOf(const Tally& tally, const Region& region) {
    const auto found = tally.regions().find(region.zort);
    return found == tally.regions().end() || !found->second.worked ? nullptr : &found->second;
}

State StateOf(const Tally& tally, const Region& region) {
    const Progress* progress = ProgressOf(tally, region);
    if (!progress)
        return State::Needed;
    return progress->confirmed ? State::Confirmed : State::Worked;
}

// Confirmed leaves the switch and is returned below, so the function has a value on every path.
// With no default, compilers can warn about an enumerator that isn't handled; until it is, it
// would read as confirmed.
std::string_view StateName(State state) {
    switch (state) {
    case State::Needed:
        return "potrzebny";
    case State::Worked:
        return "zaliczony";
    case State::Confirmed:
        break;
    }
    return "potwierdzony";
}

// The date is in the machine's local time zone, so near midnight it can differ from the UTC date.
// The two platform calls take their arguments in opposite order. The text needs 10 characters and
// a terminator, within the 16 reserved.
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

// Only the length is checked: "20240131" becomes "2024-01-31", and text of another length, empty
// included, comes back unchanged.
std::string ShownDate(const std::string& date) {
    if (date.size() != 8)
        return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

// Takes HHMM or HHMMSS and drops the seconds: "1435" and "143559" both give "14:35". Other lengths
// come back unchanged.
std::string ShownTime(const std::string& time) {
    if (time.size() != 4 && time.size() != 6)
        return time;
    return time.substr(0, 2) + ":" + time.substr(2, 2);
}

// Empty parts are left out along with their space, which works because ShownDate and ShownTime
// keep empty text empty. With date "20240131", no time, no band and mode "SSB", the call is
// followed by " 2024-01-31 SSB".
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

// Needs a progress with worked set, such as ProgressOf returns, since worked is read even when
// there is a confirmed contact. The confirmed contact is shown first; the first one is added only
// if its record number differs, so a single contact isn't written twice.
std::string ProgressText(const Progress& progress) {
    const Contact& shown = progress.confirmed ? *progress.confirmed : *progress.worked;
    std::string text = WithSource(shown);
    if (progress.confirmed && progress.worked->record != progress.confirmed->record)
        text += "; pierwsza łączność: " + WithSource(*progress.worked);
    return text;
}

// The overall counts are made from the full list and not by adding up provinces, because a
// designator found in two provinces would then count twice.
Summary Summarize(const Tally& tally) {
    Summary summary;
    const std::vector<const Region*> regions = RegionsInOrder(tally.places());
    summary.overall = CountsOf(tally, regions);
    // Takes one run of equal province names per pass. For provinces A, A, B the runs are [0, 2)
    // and [2, 3). The inner loop starts by comparing a region with itself, so end moves at least
    // one step and the outer loop ends.
    for (std::size_t i = 0; i < regions.size();) {
        std::size_t end = i;
        while (end < regions.size() && regions[end]->province == regions[i]->province)
            ++end;
        summary.provinces.emplace_back(regions[i]->province,
                                       CountsOf(tally, {regions.begin() + static_cast<long>(i),
                                                        regions.begin() + static_cast<long>(end)}));
        i = end;
    }
    for (const auto& [band, reached] : tally.bands())
        summary.bands.emplace_back(band, CountsOf(reached));
    // Puts the bands in BandRank order instead of the tally's; bands of equal rank keep the order
    // they had.
    std::stable_sort(summary.bands.begin(), summary.bands.end(), [](const auto& a, const auto& b) {
        return BandRank(a.first) < BandRank(b.first);
    });
    for (const auto& [group, reached] : tally.modes())
        summary.modes.emplace_back(std::string(ModeGroupName(group)), CountsOf(reached));
    return summary;
}

// Writes the page from top to bottom in one pass; map may be null, and the page then says so. The
// result tells only how listing the unresolved contacts went, so the state of out is left to the
// caller.
Result<void> WritePage(std::ostream& out, Tally& tally, const CountyMap* map,
                       const PageHeading& heading) {
    const Summary summary = Summarize(tally);
    const std::vector<const Region*> regions = RegionsInOrder(tally.places());
    out << "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>Dyplomy POLSKA i ZORT: " << Escaped(heading.logName) << "</title>\n<style>"
        << kStyle << "</style>\n</head>\n<body>\n";
    out << "<header><h1>Dyplomy POLSKA i ZORT</h1>\n<p>Dziennik: <b>" << Escaped(heading.logName)
        << "</b> · zestawienie z dnia " << Escaped(heading.date) << "</p></header>\n";

    out << "<section class=\"totals\">\n";
    // The subtraction can't go below zero, because CountOf counts worked keys only among those in
    // total.
    auto total = [&](const char* name, const Count& count, const char* what) {
        out << "<div class=\"total\"><span class=\"name\">Dyplom " << name
            << "</span><span class=\"big\">" << count.worked << " z " << count.total << "</span>"
            << what << " zaliczone, potwierdzone " << count.confirmed << ", potrzebne "
            << count.total - count.worked << "</div>\n";
    };
    total("ZORT", summary.overall.zort, "regiony");
    total("POLSKA", summary.overall.polska, "wyróżniki");
    out << "</section>\n";

    // Collects the regions that get no path of their own, so that they are still named in text
    // below the map.
    std::vector<const Region*> offMap;
    if (map) {
        out << "<figure>\n<svg class=\"map\" viewBox=\"0 0 " << map->width() << " " << map->height()
            << "\" role=\"img\" aria-labelledby=\"map-title\" "
               "xmlns=\"http://www.w3.org/2000/svg\">\n"
            << "<title id=\"map-title\">Mapa powiatów: zaliczone i potwierdzone regiony dyplomu "
               "ZORT</title>\n<g>\n";
        std::set<const CountyMap::County*> drawn;
        for (const Region* region : regions) {
            const CountyMap::County* county = map->find(region->province, region->county);
            // A county can be drawn once. If two regions lead to the same outline, the first in
            // order gets it and the second goes to the list, otherwise one path would cover the
            // other.
            if (!county || !drawn.insert(county).second) {
                offMap.push_back(region);
                continue;
            }
            const State state = StateOf(tally, *region);
            const char* kind = state == State::Needed   ? "needed"
                               : state == State::Worked ? "worked"
                                                        : "confirmed";
            std::string title = region->county + " (" + region->province + ") · ZORT " +
                                region->zort + ", POLSKA " + region->polska + " · " +
                                std::string(StateName(state));
            // StateOf asks ProgressOf as well, so a contact is added to the title just when the
            // state isn't needed.
            if (const Progress* progress = ProgressOf(tally, *region))
                title += ": " + ProgressText(*progress);
            // The outline goes into the attribute unescaped. That rests on CountyMap::Parse, which
            // refuses path data with characters such as quotes or angle brackets.
            out << "<path class=\"county " << kind << "\" tabindex=\"0\" data-zort=\""
                << Escaped(region->zort) << "\" data-x=\"" << county->x << "\" data-y=\""
                << county->y << "\" d=\"" << county->path << "\"><title>" << Escaped(title)
                << "</title></path>\n";
        }
        // The counties of no region of the library stay on the map, as needed.
        for (const CountyMap::County& county : map->counties()) {
            // Counties are told apart by address, so counties() has to give the same objects that
            // find points to.
            if (!drawn.contains(&county))
                out << "<path class=\"county needed\" d=\"" << county.path << "\"><title>"
                    << Escaped(county.name + " (" + county.province +
                               ") · bez regionu w bibliotece")
                    << "</title></path>\n";
        }
        // SVG paints in document order, so the province borders need a group after the counties to
        // lie on top of them.
        out << "</g>\n<g>\n";
        for (const CountyMap::Province& province : map->provinces())
            out << "<path class=\"province\" d=\"" << province.path << "\"/>\n";
        out << "</g>\n</svg>\n<figcaption><ul class=\"legend\">"
            << "<li><span class=\"swatch needed\"></span>potrzebny</li>"
            << "<li><span class=\"swatch worked\"></span>zaliczony</li>"
            << "<li><span class=\"swatch confirmed\"></span>potwierdzony</li></ul>"
            << "Najedź na powiat albo przejdź do niego klawiszem Tab, by zobaczyć jego region "
               "i pierwszą łączność.</figcaption>\n</figure>\n";
    } else {
        // Without a map the whole set of regions goes to the list, so the page still shows each
        // region's state.
        offMap = regions;
        out << "<p>Mapy powiatów brak: plik " << CountyMap::kFileName
            << " nie leży obok programu.</p>\n";
    }
    if (!offMap.empty()) {
        out << "<section><h2>Poza mapą (" << offMap.size() << ")</h2>\n<p>";
        for (std::size_t i = 0; i < offMap.size(); ++i)
            out << (i ? ", " : "")
                << Escaped(offMap[i]->county + " (" + offMap[i]->province + ", ZORT " +
                           offMap[i]->zort + ": " +
                           std::string(StateName(StateOf(tally, *offMap[i]))) + ")");
        out << "</p></section>\n";
    }

    out << "<section><h2>Województwa</h2>\n";
    CountsTable(out, "województwo", summary.provinces, true);
    out << "</section>\n<section><h2>Pasma i emisje</h2>\n";
    // Both must be empty for the message; with either one filled, the table is written with the
    // rows there are.
    if (summary.bands.empty() && summary.modes.empty()) {
        out << "<p>Żadna łączność nie liczy się do dyplomów.</p>\n";
    } else {
        std::vector<std::pair<std::string, Counts>> rows;
        for (const auto& [band, counts] : summary.bands)
            rows.emplace_back("pasmo " + band, counts);
        for (const auto& [mode, counts] : summary.modes)
            rows.emplace_back("emisja " + mode, counts);
        CountsTable(out, "pasmo, emisja", rows, false);
    }
    out << "</section>\n<section><h2>Łączności bez regionu (" << tally.unresolvedCount()
        << ")</h2>\n";
    // Kept until the end instead of returned at once: if the listing fails, the list, footer and
    // closing tags are still written, and the caller gets the error afterwards.
    Result<void> listed;
    if (tally.unresolvedCount() > 0) {
        out << "<ol>\n";
        // The file name is put before the record number only when there is one: "a.adi, rekord 12"
        // or just "rekord 12".
        listed = tally.unresolved([&](const Contact& contact, const std::string& reason) {
            out << "<li>" << Escaped(ContactText(contact)) << " ("
                << Escaped((contact.file.empty() ? "" : contact.file + ", ") + "rekord " +
                           std::to_string(contact.record))
                << "): " << Escaped(reason) << "</li>\n";
        });
        out << "</ol>\n";
    }
    out << "</section>\n<footer>Zrobione przez zort-cli award. " << Escaped(kPostalCodesAttribution)
        << ".";
    // The licence text goes wherever the outlines go. CountyMap::Parse refuses a map without one,
    // so the block isn't empty.
    if (map)
        out << " Mapa: granice powiatów i województw z państwowego rejestru granic (PRG), "
               "uproszczone.\n<details><summary>Licencja granic</summary><pre>"
            << Escaped(map->notice()) << "</pre></details>";
    out << "</footer>\n</body>\n</html>\n";
    return listed;
}

} // namespace zort::award
