/*
 * Turns one award tally into a report for people, JSON Lines or CSV. Each writer takes a summary
 * from the tally and prints the diploma totals, then provinces, bands and modes, then walks the
 * regions in order, keeping those that the asked listing admits. It ends by handing a callback to
 * a shared helper that reads back the contacts without a region and yields the exit status.
 * Reports go to the context's output and messages to its error stream. A failed output ends the
 * region loop early, so the unresolved contacts are then not read. CSV rows are built as maps from
 * column name to text, which gives each row the same columns.
 */
#include "AwardReports.h"

#include "Cli.h"
#include "Csv.h"
#include "Output.h"

#include <ostream>

namespace zort::cli {
namespace {

using award::Contact;
using award::Count;
using award::Counts;
using award::Region;
using award::State;
using award::Summary;

// Worked here means at least worked: the test is "not Needed", so a confirmed region is listed
// under it as well. Needed and Worked therefore split the regions between them with no overlap,
// and All is their union.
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

// The unresolved contacts, each written by `write`; a failure to read
// them back is said, and is an output error.
int ListUnresolved(Context& context, award::Tally& tally,
                   const std::function<void(const Contact&, const std::string&)>& write) {
    // The last step of each writer. When reading back fails, the status is settled at once and the
    // output is not checked further. Otherwise the check by Written below stands for the whole
    // report, since the writers have no other final check of their own.
    if (auto listed = tally.unresolved(write); !listed) {
        context.err << "zort-cli: " << listed.error().message << "\n";
        return kExitOutput;
    }
    return Written(context.out, context.err) ? kExitOk : kExitOutput;
}

// ---- for people ------------------------------------------------------

std::string Ratio(const Count& count) {
    // Worked comes first: 12 worked and 5 confirmed give "12/5". The total is not included, so
    // callers that show one append it themselves.
    return std::to_string(count.worked) + "/" + std::to_string(count.confirmed);
}

// ---- CSV -------------------------------------------------------------

const std::vector<std::string> kCsvHeadings = {
    "typ",       "zort",         "polska",     "wojewodztwo",  "powiat",    "stan",
    "znak",      "data",         "godzina",    "pasmo",        "emisja",    "zrodlo",
    "przyczyna", "dyplom",       "zaliczone",  "potwierdzone", "wszystkie", "znak_potw",
    "data_potw", "godzina_potw", "pasmo_potw", "emisja_potw"};

// A row by its columns' names; the others empty.
std::string CsvRow(const std::map<std::string, std::string>& cells) {
    std::string row;
    // Walks the headings, not the cells, so the column order is fixed here. A key that matches no
    // heading is never looked up and its value silently disappears from the row; a new cell name
    // needs its heading too.
    for (std::size_t i = 0; i < kCsvHeadings.size(); ++i) {
        const auto cell = cells.find(kCsvHeadings[i]);
        // The separator goes before each column but the first, so 22 headings give 21 semicolons
        // even when the trailing cells are empty.
        if (i)
            row += ';';
        row += CsvField(cell == cells.end() ? "" : cell->second, ';');
    }
    return row + "\r\n";
}

// Writes two rows, one for each diploma. The cells come by value, so the caller's type and name
// cells are a base that both rows share and that can be filled in here without touching the
// caller's map. Without `total` the "wszystkie" column stays empty.
void CsvCounts(std::ostream& out, std::map<std::string, std::string> cells, const Counts& counts,
               bool total) {
    // Only the first element spells out std::pair: the list's element type is deduced from it, and
    // the second pair of braces is converted to that type.
    for (const auto& [diploma, count] :
         {std::pair{"ZORT", counts.zort}, {"POLSKA", counts.polska}}) {
        cells["dyplom"] = diploma;
        cells["zaliczone"] = std::to_string(count.worked);
        cells["potwierdzone"] = std::to_string(count.confirmed);
        if (total)
            cells["wszystkie"] = std::to_string(count.total);
        out << CsvRow(cells);
    }
}

// The suffix picks the set of columns: "" fills "znak", "data" and so on, "_potw" fills
// "znak_potw", "data_potw" and so on. Any other suffix would make names that have no heading, and
// CsvRow would drop them. Cells already present under the same names are overwritten.
void CsvContact(std::map<std::string, std::string>& cells, const Contact& c, const char* suffix) {
    const std::string s = suffix;
    cells["znak" + s] = c.call;
    cells["data" + s] = award::ShownDate(c.date);
    cells["godzina" + s] = award::ShownTime(c.time);
    cells["pasmo" + s] = c.band;
    cells["emisja" + s] = c.mode;
}

// ---- JSON ------------------------------------------------------------

Json JsonCount(const Count& count, bool total) {
    // Where the total does not apply its key is left out instead of being written as zero, so a
    // reader can tell "no total" from a total of 0.
    Json object = {{"worked", count.worked}, {"confirmed", count.confirmed}};
    if (total)
        object["total"] = count.total;
    return object;
}

Json JsonContact(const Contact& contact) {
    Json object = {{"call", contact.call},
                   {"date", award::ShownDate(contact.date)},
                   {"time", award::ShownTime(contact.time)},
                   {"band", contact.band},
                   {"mode", contact.mode},
                   {"record", contact.record},
                   {"source", contact.source}};
    // The file and the code are optional keys, absent when empty, while record and source are
    // always written.
    if (!contact.file.empty())
        object["file"] = contact.file;
    if (!contact.code.empty())
        object["code"] = contact.code;
    return object;
}

} // namespace

int WriteHumanReport(Context& context, award::Tally& tally, RegionsListed listed) {
    std::ostream& out = context.out;
    const Summary summary = award::Summarize(tally);
    // Prints one diploma's sentence. What is still needed is the total less the worked, confirmed
    // or not: 300 worked of 380 leaves 80.
    auto total = [&](const char* diploma, const Count& count, const char* of) {
        out << "Dyplom " << diploma << ": zaliczone " << count.worked << " z " << count.total << " "
            << of << ", potwierdzone " << count.confirmed << ", potrzebne "
            << count.total - count.worked << ".\n";
    };
    total("ZORT", summary.overall.zort, "regionów");
    total("POLSKA", summary.overall.polska, "wyróżników");
    out << "\nWojewództwa (zaliczone/potwierdzone z wszystkich):\n";
    for (const auto& [province, counts] : summary.provinces)
        out << "  " << Printable(province) << ": ZORT " << Ratio(counts.zort) << " z "
            << counts.zort.total << ", POLSKA " << Ratio(counts.polska) << " z "
            << counts.polska.total << "\n";
    // Bands and modes share one heading, so it is printed when either list has entries and left
    // out, blank line included, when both are empty.
    if (!summary.bands.empty() || !summary.modes.empty()) {
        out << "\nPasma i emisje (zaliczone/potwierdzone):\n";
        for (const auto& [band, counts] : summary.bands)
            out << "  pasmo " << Printable(band) << ": ZORT " << Ratio(counts.zort) << ", POLSKA "
                << Ratio(counts.polska) << "\n";
        for (const auto& [mode, counts] : summary.modes)
            out << "  emisja " << mode << ": ZORT " << Ratio(counts.zort) << ", POLSKA "
                << Ratio(counts.polska) << "\n";
    }
    out << "\n";
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const State state = award::StateOf(tally, *region);
        if (!Listed(listed, state))
            continue;
        // The line stays open after the state's name, because the progress text may follow it; the
        // newline is written below in both cases.
        out << Printable(region->zort) << "  " << Printable(region->polska) << "  "
            << Printable(region->province) << " / " << Printable(region->county) << ": "
            << award::StateName(state);
        // ProgressOf may give null, and then the line ends with the state alone.
        if (const award::Progress* progress = award::ProgressOf(tally, *region))
            out << ": " << Printable(award::ProgressText(*progress));
        out << "\n";
        // Checked after each printed region, so a long listing stops soon after its output fails.
        // Regions filtered out above skip the check, having written nothing.
        if (!StillWriting(out, context.err, false))
            return kExitOutput;
    }
    if (tally.unresolvedCount() > 0)
        out << "\nŁączności bez regionu (" << tally.unresolvedCount() << "):\n";
    // The file name is shown only for a contact that has one: "(log.adi, rekord 12)" against
    // "(rekord 12)".
    return ListUnresolved(context, tally, [&](const Contact& contact, const std::string& reason) {
        out << "  " << Printable(award::ContactText(contact)) << " ("
            << (contact.file.empty() ? "" : Printable(contact.file) + ", ") << "rekord "
            << contact.record << "): " << Printable(reason) << "\n";
    });
}

int WriteJsonReport(Context& context, award::Tally& tally, RegionsListed listed) {
    std::ostream& out = context.out;
    const Summary summary = award::Summarize(tally);
    // The overall totals become two records, one for each diploma, whereas the provinces, bands
    // and modes below hold both diplomas in a single record.
    for (const auto& [diploma, count] :
         {std::pair{"ZORT", summary.overall.zort}, {"POLSKA", summary.overall.polska}}) {
        Json object = JsonCount(count, true);
        object["type"] = "summary";
        object["diploma"] = diploma;
        object["needed"] = count.total - count.worked;
        out << JsonLine(object) << "\n";
    }
    // Inside the lambda `counts` means its parameter, which hides the lambda's own name. The
    // result is a fresh object, to which the callers add the type and the name.
    auto counts = [](const Counts& counts, bool total) {
        return Json{{"zort", JsonCount(counts.zort, total)},
                    {"polska", JsonCount(counts.polska, total)}};
    };
    for (const auto& [province, c] : summary.provinces) {
        Json object = counts(c, true);
        object["type"] = "province";
        object["province"] = province;
        out << JsonLine(object) << "\n";
    }
    // Bands and modes are written without totals, as in the other two forms.
    for (const auto& [band, c] : summary.bands) {
        Json object = counts(c, false);
        object["type"] = "band";
        object["band"] = band;
        out << JsonLine(object) << "\n";
    }
    for (const auto& [mode, c] : summary.modes) {
        Json object = counts(c, false);
        object["type"] = "mode";
        object["mode"] = mode;
        out << JsonLine(object) << "\n";
    }
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const State state = award::StateOf(tally, *region);
        if (!Listed(listed, state))
            continue;
        // The state words are fixed English keys, independent of the names shown to people. The
        // two flags build on each other: a confirmed region has both "worked" and "confirmed"
        // true.
        Json object = {{"type", "region"},
                       {"zort", region->zort},
                       {"polska", region->polska},
                       {"province", region->province},
                       {"county", region->county},
                       {"state", state == State::Needed   ? "needed"
                                 : state == State::Worked ? "worked"
                                                          : "confirmed"},
                       {"worked", state != State::Needed},
                       {"confirmed", state == State::Confirmed}};
        // A progress is expected to have its worked contact, which is dereferenced without a test;
        // only the confirmed one may be missing, and then its key is left out.
        if (const award::Progress* progress = award::ProgressOf(tally, *region)) {
            object["first"] = JsonContact(*progress->worked);
            if (progress->confirmed)
                object["first_confirmed"] = JsonContact(*progress->confirmed);
        }
        out << JsonLine(object) << "\n";
        if (!StillWriting(out, context.err, false))
            return kExitOutput;
    }
    // The contact's own keys stay at the top level here, beside the type and the reason, while in
    // a region's record they sit nested under "first".
    return ListUnresolved(context, tally, [&](const Contact& contact, const std::string& reason) {
        Json object = JsonContact(contact);
        object["type"] = "unresolved";
        object["reason"] = reason;
        out << JsonLine(object) << "\n";
    });
}

int WriteCsvReport(Context& context, award::Tally& tally, RegionsListed listed) {
    std::ostream& out = context.out;
    const Summary summary = award::Summarize(tally);
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
    // Polish letters. It has to precede everything else in the output.
    out << "\xEF\xBB\xBF";
    std::string headings;
    // The headings are joined as they are, without CsvField, so a heading must not contain a
    // semicolon, a quote or a line break.
    for (std::size_t i = 0; i < kCsvHeadings.size(); ++i)
        headings += (i ? ";" : "") + kCsvHeadings[i];
    out << headings << "\r\n";
    CsvCounts(out, {{"typ", "podsumowanie"}}, summary.overall, true);
    for (const auto& [province, counts] : summary.provinces)
        CsvCounts(out, {{"typ", "wojewodztwo"}, {"wojewodztwo", province}}, counts, true);
    for (const auto& [band, counts] : summary.bands)
        CsvCounts(out, {{"typ", "pasmo"}, {"pasmo", band}}, counts, false);
    for (const auto& [mode, counts] : summary.modes)
        CsvCounts(out, {{"typ", "emisja"}, {"emisja", mode}}, counts, false);
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const State state = award::StateOf(tally, *region);
        if (!Listed(listed, state))
            continue;
        // The state is the same name that the report for people shows, not the English word used
        // in JSON.
        std::map<std::string, std::string> cells = {
            {"typ", "region"},          {"zort", region->zort},
            {"polska", region->polska}, {"wojewodztwo", region->province},
            {"powiat", region->county}, {"stan", std::string(award::StateName(state))}};
        // The first worked contact fills the plain columns and the first confirmed one those
        // ending in "_potw". The source column describes the worked contact only; the confirmed
        // one has no such column.
        if (const award::Progress* progress = award::ProgressOf(tally, *region)) {
            CsvContact(cells, *progress->worked, "");
            cells["zrodlo"] = progress->worked->source;
            if (progress->confirmed)
                CsvContact(cells, *progress->confirmed, "_potw");
        }
        out << CsvRow(cells);
        if (!StillWriting(out, context.err, false))
            return kExitOutput;
    }
    // The contact uses the same plain columns as a region's worked contact; the region columns
    // stay empty, and the reason goes to "przyczyna".
    return ListUnresolved(context, tally, [&](const Contact& contact, const std::string& reason) {
        std::map<std::string, std::string> cells = {
            {"typ", "nieprzypisana"}, {"zrodlo", contact.source}, {"przyczyna", reason}};
        CsvContact(cells, contact, "");
        out << CsvRow(cells);
    });
}

} // namespace zort::cli
