/*
 * Words one call's callbook answer as Polish text, as a JSON object or as a CSV row. All three
 * take the cases in the same order: no answer, an answer that does not know the call, and an
 * answer with an address. For the last, RegionOf gives the region or Unplaced the reason there is
 * none, so the forms agree with each other. Unplaced reads the answer without testing it, so it
 * may be called only once the first case is ruled out.
 */
#include "report/CallAnswer.h"

#include "report/Csv.h"

namespace zort::report {

namespace {

// Null covers three cases alike: no placement, a placement without a region, and a key the map
// does not hold. Otherwise the pointer leads into the map of `places` and must not outlive it.
const Region* RegionOf(const CallAnswer& call, const award::Places& places) {
    if (!call.placement || !call.placement->regionKey)
        return nullptr;
    const auto found = places.regions().find(*call.placement->regionKey);
    return found == places.regions().end() ? nullptr : &found->second;
}

// Empty parts take their separator with them: a missing code and the town "Kraków" give "Kraków",
// without a leading blank.
std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += (text.empty() ? "" : std::string(between)) + part;
    return text;
}

std::string Said(const callbook::Answer& answer, bool fromCache) {
    return "według " + std::string(callbook::ServiceName(answer.service)) + ", " + answer.date +
           (fromCache ? " (z pamięci)" : "");
}

// Why the address places nothing, when it does not.
std::string Unplaced(const CallAnswer& call) {
    const callbook::Answer& a = *call.answer;
    // The first cause that fits is told: a foreign address without a town is reported as foreign,
    // not as incomplete. The last text remains for an address that has some clue but no
    // candidates.
    if (!callbook::InPoland(a))
        return "adres poza Polską (" + a.country + ")";
    if (a.code.empty() && a.town.empty() && a.locator.empty())
        return "bez adresu (kodu, miejscowości ani lokatora)";
    if (call.placement && !call.placement->candidates.empty())
        return "adres wskazuje kilka regionów; nie wiadomo, który";
    return "biblioteka nie wskazuje regionu dla tego adresu";
}

} // namespace

std::string HumanCall(const CallAnswer& call, const award::Places& places) {
    if (!call.answer)
        return call.call + ": " + call.why + "\n";
    const callbook::Answer& a = *call.answer;
    if (!a.found)
        return call.call + ": " + std::string(callbook::ServiceName(a.service)) +
               " nie zna tego znaku (" + a.date + (call.fromCache ? ", z pamięci" : "") + ")\n";
    std::string text =
        call.call + ": " +
        Joined({a.name, a.street, Joined({a.code, a.town}, " "), a.country, a.locator}, ", ") +
        "\n";
    if (const Region* region = RegionOf(call, places))
        text += "  Powiat: " + region->countyName + " (" + region->zortDesignator +
                "), POLSKA: " + region->polskaDesignator +
                ", Województwo: " + region->provinceName + "\n";
    else
        text += "  " + Unplaced(call) + "\n";
    return text + "  " + Said(a, call.fromCache) + "\n";
}

Json JsonOf(const CallAnswer& call, const award::Places& places) {
    Json object = {{"call", call.call}};
    // The fields present depend on the case: without an answer only "call" and "error", and for an
    // unknown call nothing after "found".
    if (!call.answer) {
        object["error"] = call.why;
        return object;
    }
    const callbook::Answer& a = *call.answer;
    object.update({{"callbook", callbook::ServiceKey(a.service)},
                   {"date", a.date},
                   {"cached", call.fromCache},
                   {"found", a.found}});
    if (!a.found)
        return object;
    object.update({{"name", a.name},
                   {"street", a.street},
                   {"town", a.town},
                   {"code", a.code},
                   {"country", a.country},
                   {"locator", a.locator}});
    if (const Region* region = RegionOf(call, places)) {
        object["region"] = {{"zort", region->zortDesignator},
                            {"polska", region->polskaDesignator},
                            {"province", region->provinceName},
                            {"county", region->countyName}};
        // A region was found, so the placement is known to be there; its source may still be
        // empty, and then "clue" is left out.
        if (call.placement->source)
            object["clue"] = award::ClueName(call.placement->source->clue);
    } else {
        // Null is written instead of leaving the field out, so each found call has a "region".
        object["region"] = nullptr;
        object["unplaced"] = Unplaced(call);
    }
    return object;
}

// CsvCallRow fills its cells by these positions, so a column added or moved here shifts the
// numbers there.
const std::vector<std::string> kCallCsvColumns = {
    "znak", "serwis",  "data", "znaleziony", "nazwa",       "ulica",  "miejscowość", "kod",
    "kraj", "lokator", "ZORT", "POLSKA",     "województwo", "powiat", "uwagi"};

std::string CsvCallRow(const CallAnswer& call, const award::Places& places) {
    // The cells start empty and are as many as the columns, so a row cut short by any case below
    // still has all its fields.
    std::vector<std::string> cells(kCallCsvColumns.size());
    cells[0] = call.call;
    if (!call.answer) {
        cells[14] = call.why;
    } else {
        const callbook::Answer& a = *call.answer;
        cells[1] = callbook::ServiceKey(a.service);
        cells[2] = a.date;
        // Without an answer this cell stays empty, which tells a failed query from a call the
        // service does not know ("nie").
        cells[3] = a.found ? "tak" : "nie";
        if (a.found) {
            cells[4] = a.name;
            cells[5] = a.street;
            cells[6] = a.town;
            cells[7] = a.code;
            cells[8] = a.country;
            cells[9] = a.locator;
            if (const Region* region = RegionOf(call, places)) {
                cells[10] = region->zortDesignator;
                cells[11] = region->polskaDesignator;
                cells[12] = region->provinceName;
                cells[13] = region->countyName;
            } else {
                cells[14] = Unplaced(call);
            }
        }
    }
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ';';
        row += CsvField(cells[i], ';');
    }
    return row + "\r\n";
}

} // namespace zort::report
