#include "report/Csv.h"
#include "ham/Modes.h"

#include <map>
#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::Count;
using award::Counts;
using award::State;
using award::Summary;

const std::vector<std::string> kCsvHeadings = {
    "typ",          "zort",        "polska",    "wojewodztwo", "powiat",
    "stan",         "znak",        "data",      "godzina",     "pasmo",
    "emisja",       "zrodlo",      "przyczyna", "dyplom",      "zrobione",
    "potwierdzone", "wszystkie",   "znak_potw", "data_potw",   "godzina_potw",
    "pasmo_potw",   "emisja_potw", "kategoria", "klasa",       "do_nastepnej"};

// A row by its columns' names; the others empty.
std::string CsvRow(const std::map<std::string, std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < kCsvHeadings.size(); ++i) {
        const auto cell = cells.find(kCsvHeadings[i]);
        if (i)
            row += ';';
        row += CsvField(cell == cells.end() ? "" : cell->second, ';');
    }
    return row + "\r\n";
}

void CsvCounts(std::ostream& out, std::map<std::string, std::string> cells, const Counts& counts,
               bool total) {
    for (const auto& [diploma, count] :
         {std::pair{"ZORT", counts.zort}, {"POLSKA", counts.polska}}) {
        cells["dyplom"] = diploma;
        cells["zrobione"] = std::to_string(count.worked);
        cells["potwierdzone"] = std::to_string(count.confirmed);
        if (total)
            cells["wszystkie"] = std::to_string(count.total);
        out << CsvRow(cells);
    }
}

void CsvContact(std::map<std::string, std::string>& cells, const Contact& c, const char* suffix) {
    const std::string s = suffix;
    cells["znak" + s] = c.call;
    cells["data" + s] = award::ShownDate(c.date);
    cells["godzina" + s] = award::ShownTime(c.time);
    cells["pasmo" + s] = c.band;
    cells["emisja" + s] = c.mode;
}

} // namespace

std::string CsvField(std::string_view value, char separator) {
    if (value.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(value);
    std::string field = "\"";
    for (char c : value) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

const std::vector<std::string> kLookupCsvColumns = {"status",      "polska", "zort",
                                                    "wojewodztwo", "powiat", "miejscowosci"};

std::vector<std::string> CsvColumns(const Line& line) {
    if (line.answer != Answer::Found)
        return {StatusName(line.answer), "", "", "", "", ""};
    const Region& r = line.result;
    std::string localities;
    for (const auto& locality : ListedLocalities(r)) {
        if (!localities.empty())
            localities += "; ";
        localities += locality;
    }
    return {StatusName(line.answer), r.polskaDesignator, r.zortDesignator,
            r.provinceName,          r.countyName,       localities};
}

Result<void> WriteAwardCsv(std::ostream& out, award::Tally& tally, award::RegionsListed listed) {
    const Summary summary = award::Summarize(tally);
    out << "\xEF\xBB\xBF";
    std::string headings;
    for (std::size_t i = 0; i < kCsvHeadings.size(); ++i)
        headings += (i ? ";" : "") + kCsvHeadings[i];
    out << headings << "\r\n";
    CsvCounts(out, {{"typ", "podsumowanie"}}, summary.overall, true);
    for (const auto& [province, counts] : summary.provinces)
        CsvCounts(out, {{"typ", "wojewodztwo"}, {"wojewodztwo", province}}, counts, true);
    for (const auto& [band, counts] : summary.bands)
        CsvCounts(out, {{"typ", "pasmo"}, {"pasmo", band}}, counts, false);
    for (const auto& [mode, counts] : summary.modes)
        CsvCounts(out, {{"typ", "emisja"}, {"emisja", std::string(ham::ModeGroupName(mode))}},
                  counts, false);
    for (const award::DiplomaStanding& standing : tally.standings()) {
        for (const auto& category : standing.categories()) {
            out << CsvRow({{"typ", "kategoria"},
                           {"dyplom", standing.rules().diploma},
                           {"kategoria", category.category->name},
                           {"klasa", award::ClassWords(standing, category.reached)},
                           {"do_nastepnej", award::CategoryNextText(standing, category)}});
        }
    }
    for (const Region* region : award::RegionsInOrder(tally.places())) {
        const State state = award::StateOf(tally, *region);
        if (!award::Listed(listed, state))
            continue;
        std::map<std::string, std::string> cells = {{"typ", "region"},
                                                    {"zort", region->zortDesignator},
                                                    {"polska", region->polskaDesignator},
                                                    {"wojewodztwo", region->provinceName},
                                                    {"powiat", region->countyName},
                                                    {"stan", std::string(award::StateName(state))}};
        if (const award::Progress* progress = award::ProgressOf(tally, *region)) {
            CsvContact(cells, *progress->worked, "");
            cells["zrodlo"] = progress->worked->source;
            if (progress->confirmed)
                CsvContact(cells, *progress->confirmed, "_potw");
        }
        out << CsvRow(cells);
        if (!out)
            return Error{ErrorKind::CannotWrite, {}};
    }
    return tally.unresolved([&](const Contact& contact, const std::string& reason) {
        std::map<std::string, std::string> cells = {
            {"typ", "nieprzypisana"}, {"zrodlo", contact.source}, {"przyczyna", reason}};
        CsvContact(cells, contact, "");
        out << CsvRow(cells);
    });
}

Result<void> WriteToConfirmCsv(std::ostream& out, const award::Tally& tally) {
    out << "\xEF\xBB\xBF"
        << "znak;data;godzina;pasmo;emisja;qsl_wyslana;co_da\r\n";
    for (const award::ToConfirm& entry : award::ToConfirmList(tally)) {
        std::string gains;
        for (const std::string& gain : entry.gains)
            gains += (gains.empty() ? "" : "; ") + gain;
        const Contact& c = entry.contact;
        for (const std::string& cell : {c.call, award::ShownDate(c.date), award::ShownTime(c.time),
                                        c.band, c.mode, c.qslSent})
            out << CsvField(cell, ';') << ';';
        out << CsvField(gains, ';') << "\r\n";
    }
    return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
}

} // namespace zort::report
