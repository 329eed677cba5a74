/*
 * Writes the award, the contacts to confirm and the answers for codes as CSV for spreadsheets.
 * WalkAward drives CsvParts part by part: each override fills a map from column name to text, and
 * CsvRow lays that map out in the order of kCsvHeadings, so one table carries every kind of row
 * and `typ` tells them apart. Parts with no place in the table have empty overrides. The contacts
 * to confirm have a table of their own, but share CsvField for quoting.
 */
#include "report/Csv.h"
#include "ham/Modes.h"
#include "report/AwardWalk.h"
#include "report/Words.h"

#include <map>
#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::Count;
using award::Counts;
using award::State;

// Sets both the heading row and the order of the cells. CsvRow looks cells up by these names, so a
// key spelled differently elsewhere is dropped without an error and its column stays empty.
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

// Writes two rows, one a diploma, from the same starting cells. The map is taken by value because
// each pass overwrites the diploma and count cells. Without `total` the `wszystkie` cell stays
// empty.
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

// The suffix picks the set of columns: "" fills `znak` and `data`, "_potw" fills `znak_potw` and
// `data_potw`, so one row can hold both the first contact and the confirmed one. `zrodlo` has no
// such twin and is set by the callers.
void CsvContact(std::map<std::string, std::string>& cells, const Contact& c, const char* suffix) {
    const std::string s = suffix;
    cells["znak" + s] = c.call;
    cells["data" + s] = ShownDate(c.date);
    cells["godzina" + s] = ShownTime(c.time);
    cells["pasmo" + s] = c.band;
    cells["emisja" + s] = c.mode;
}

} // namespace

std::string CsvField(std::string_view value, char separator) {
    // With ';' as the separator, a;b becomes "a;b" and a"b becomes "a""b": the inner quote is
    // doubled so that a reader doesn't take it for the end of the cell.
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

// Gives six cells in the order of kLookupCsvColumns whatever the answer, so rows keep their width
// when a code isn't found.
std::vector<std::string> CsvColumns(const Line& line) {
    if (line.answer != Answer::Found)
        return {StatusName(line.answer), "", "", "", "", ""};
    const Region& r = line.result;
    // Joined with "; ", so with ';' between cells CsvField quotes a list of two or more.
    std::string localities;
    for (const auto& locality : ListedLocalities(r)) {
        if (!localities.empty())
            localities += "; ";
        localities += locality;
    }
    return {StatusName(line.answer), r.polskaDesignator, r.zortDesignator,
            r.provinceName,          r.countyName,       localities};
}

namespace {

// The award for spreadsheets: each part as rows of the one table.
class CsvParts : public AwardParts {
  public:
    explicit CsvParts(std::ostream& out) : out_(out) {
        // The byte order mark has to be the very first bytes of the output for a spreadsheet to
        // read the Polish letters as UTF-8.
        out_ << "\xEF\xBB\xBF";
        std::string headings;
        for (std::size_t i = 0; i < kCsvHeadings.size(); ++i)
            headings += (i ? ";" : "") + kCsvHeadings[i];
        out_ << headings << "\r\n";
    }

    void span(const award::LogSpan&) override {}
    void totals(const Counts& overall) override {
        CsvCounts(out_, {{"typ", "podsumowanie"}}, overall, true);
    }
    void records(const award::RecordCounts&, const award::LogSpan&, unsigned) override {}
    void provinces(const std::vector<std::pair<std::string, Counts>>& rows) override {
        for (const auto& [province, counts] : rows)
            CsvCounts(out_, {{"typ", "wojewodztwo"}, {"wojewodztwo", province}}, counts, true);
    }
    void bandsAndModes(const std::vector<std::pair<std::string, Counts>>& bands,
                       const std::vector<std::pair<ham::ModeGroup, Counts>>& modes) override {
        for (const auto& [band, counts] : bands)
            CsvCounts(out_, {{"typ", "pasmo"}, {"pasmo", band}}, counts, false);
        for (const auto& [mode, counts] : modes)
            CsvCounts(out_, {{"typ", "emisja"}, {"emisja", std::string(ham::ModeGroupName(mode))}},
                      counts, false);
    }
    void categories(const std::vector<award::DiplomaStanding>& standings) override {
        for (const award::DiplomaStanding& standing : standings) {
            for (const auto& category : standing.categories()) {
                out_ << CsvRow({{"typ", "kategoria"},
                                {"dyplom", standing.rules().diploma},
                                {"kategoria", category.category->name},
                                {"klasa", ClassWords(standing, category.reached)},
                                {"do_nastepnej", CategoryNextText(standing, category)}});
            }
        }
    }
    void toConfirm(const std::vector<award::ToConfirm>&) override {}
    void region(const Region& region, State state, const award::Progress* progress) override {
        std::map<std::string, std::string> cells = {{"typ", "region"},
                                                    {"zort", region.zortDesignator},
                                                    {"polska", region.polskaDesignator},
                                                    {"wojewodztwo", region.provinceName},
                                                    {"powiat", region.countyName},
                                                    {"stan", std::string(StateName(state))}};
        // Without progress the contact columns stay empty. With it, `worked` is dereferenced
        // unchecked, so it must be set; `confirmed` may be missing, and then the `_potw` cells
        // stay empty.
        if (progress) {
            CsvContact(cells, *progress->worked, "");
            cells["zrodlo"] = progress->worked->source;
            if (progress->confirmed)
                CsvContact(cells, *progress->confirmed, "_potw");
        }
        out_ << CsvRow(cells);
    }
    void unresolvedCount(std::uint64_t) override {}
    void unresolved(const Contact& contact, const award::Unplaced&,
                    const std::string& reason) override {
        std::map<std::string, std::string> cells = {
            {"typ", "nieprzypisana"}, {"zrodlo", contact.source}, {"przyczyna", reason}};
        CsvContact(cells, contact, "");
        out_ << CsvRow(cells);
    }
    bool writing() const override { return static_cast<bool>(out_); }

  private:
    std::ostream& out_;
};

} // namespace

Result<void> WriteAwardCsv(std::ostream& out, award::Tally& tally, award::RegionsListed listed) {
    CsvParts parts(out);
    return WalkAward(tally, listed, Detail::Full, parts);
}

Result<void> WriteToConfirmCsv(std::ostream& out, const award::Tally& tally) {
    // This table has its own eleven columns, not those of kCsvHeadings. The cells below must be
    // written in this same order: six from the contact, the gains, three more, then the address,
    // which ends the row without a ';'.
    out << "\xEF\xBB\xBF"
        << "znak;data;godzina;pasmo;emisja;qsl_wyslana;co_da;region;powiat;qsl_via;adres\r\n";
    for (const award::ToConfirm& entry : award::ToConfirmList(tally)) {
        std::string gains;
        for (const std::string& gain : GainTexts(entry, tally.places()))
            gains += (gains.empty() ? "" : "; ") + gain;
        const Contact& c = entry.contact;
        // A key the library doesn't hold leaves `powiat` empty, while `region` still shows the
        // key.
        const auto region = tally.places().regions().find(c.regionKey);
        const std::string county =
            region == tally.places().regions().end() ? std::string() : RegionText(region->second);
        for (const std::string& cell :
             {c.call, ShownDate(c.date), ShownTime(c.time), c.band, c.mode, c.qslSent})
            out << CsvField(cell, ';') << ';';
        out << CsvField(gains, ';') << ';';
        for (const std::string& cell : {c.regionKey, county, c.qslVia})
            out << CsvField(cell, ';') << ';';
        out << CsvField(c.address, ';') << "\r\n";
    }
    // A stream that has failed stays failed through later writes, so one test after the last row
    // catches an error in any of them.
    return out ? Result<void>() : Result<void>(Error{ErrorKind::CannotWrite, {}});
}

} // namespace zort::report
