/*
 * Writes the award as a single HTML page with its style inside. WalkAward calls PageParts part by
 * part, but the page has an order of its own, so some parts go straight to the output while others
 * wait in string streams or in regions_ until regionsDone() puts the map first and the rest after
 * it. Some sections are opened in one call and closed in another, so the calls must come in order:
 * span, totals, records, the buffered parts and the regions, regionsDone, unresolvedCount,
 * unresolved, done. Text from the logs goes through HtmlText on its way into the markup.
 */
#include "report/Page.h"

#include "award/AwardRun.h"
#include "data/Attribution.h"
#include "ham/Modes.h"
#include "report/AwardWalk.h"
#include "report/Words.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>

namespace zort::report {

// Both kinds of quote are escaped, so the result fits between tags and inside a quoted attribute
// alike. Each input character is looked at once and the output never again, so the & of an entity
// just added isn't escaped too. Text that is already escaped would be, so a value must pass
// through here only once.
std::string HtmlText(std::string_view text) {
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
        // The cast matters: where char is signed, the bytes of a Polish letter in UTF-8 are
        // negative and would compare as below 0x20, turning the letter into spaces. A carriage
        // return becomes a space, while newline and tab stay.
        default:
            // Control characters have no place in a page's text.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? ' ' : c;
        }
    }
    return out;
}

namespace {

using namespace award;

// The classes needed, worked and confirmed must match what StateKey returns, since the map and the
// legend build their class names from it. Each sets fill for the shapes in the SVG and background
// for the legend's swatches. Province outlines ignore the pointer because they are drawn over the
// counties, which would otherwise lose hover along the borders. The print rules open folded
// details, as paper can't be clicked, and ask the browser to keep the colours.
const char* const kStyle = R"(
:root { color-scheme: light; --needed: #f4f1e8; --worked: #bf7300; --confirmed: #0f3d1f; }
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", Arial, sans-serif; margin: 1.5rem;
       color: #1a1a1a; background: #ffffff; line-height: 1.4; }
h1 { font-size: 1.6rem; margin: 0 0 .2rem; }
h2 { font-size: 1.2rem; margin: 1.6rem 0 .5rem; }
h2, h3, summary { break-after: avoid; page-break-after: avoid; }
.totals { display: flex; flex-wrap: wrap; gap: 1rem; margin: 1rem 0; }
.total { border: 1px solid #c8c8c8; border-radius: .4rem; padding: .6rem 1rem; min-width: 14rem; }
.total .name { font-weight: bold; }
.total .big { display: block; font-size: 2.4rem; font-weight: bold; }
figure { margin: 0; break-inside: avoid; }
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
th, td { border: 1px solid #c8c8c8; padding: .2rem .5rem; text-align: right; vertical-align: top; }
th:first-child, td:first-child, td.text, th.text { text-align: left; }
tr { break-inside: avoid; }
details { margin: .2rem 0; }
summary { cursor: pointer; }
.wrap, li { overflow-wrap: anywhere; }
footer { margin-top: 2rem; font-size: .85rem; color: #4a4a4a; }
footer pre { white-space: pre-wrap; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; font-size: 9.5pt; }
  .totals { margin: .4rem 0; gap: .5rem; }
  .total { padding: .3rem .6rem; }
  .total .big { font-size: 1.8rem; }
  svg.map { max-height: 150mm; width: auto; max-width: 100%; margin: 0 auto; }
  .table { overflow: visible; }
  table { width: 100%; font-size: 8.5pt; }
  .county:focus, .county:hover { stroke: #7a7a7a; stroke-width: .4; }
  .hint { display: none; }
  details::details-content { content-visibility: visible; display: block; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// Confirmed comes before worked, the order of the headings in CountsTable. `total` must have the
// value the heading was written with, or rows and headings stop lining up.
void CountCells(std::ostream& out, const Count& count, bool total) {
    out << "<td>" << count.confirmed << "</td><td>" << count.worked << "</td>";
    if (total)
        out << "<td>" << count.total << "</td>";
}

// The heading has two rows: the name cell spans both, and each diploma spans its three columns, or
// two without `total`. That is why `columns` is written twice. `first` goes out unescaped, so it
// has to be ready for markup; the names in the rows are escaped.
void CountsTable(std::ostream& out, const char* first,
                 const std::vector<std::pair<std::string, Counts>>& rows, bool total) {
    const char* columns = total ? "<th>potwierdzone</th><th>zrobione</th><th>wszystkie</th>"
                                : "<th>potwierdzone</th><th>zrobione</th>";
    out << "<div class=\"table\"><table>\n<thead><tr><th rowspan=\"2\">" << first
        << "</th><th colspan=\"" << (total ? 3 : 2) << "\">ZORT (regiony)</th><th colspan=\""
        << (total ? 3 : 2) << "\">POLSKA (wyróżniki)</th></tr>\n<tr>" << columns << columns
        << "</tr></thead>\n<tbody>\n";
    for (const auto& [name, counts] : rows) {
        out << "<tr><td>" << HtmlText(name) << "</td>";
        CountCells(out, counts.zort, total);
        CountCells(out, counts.polska, total);
        out << "</tr>\n";
    }
    out << "</tbody></table></div>\n";
}

// One entry of the map's legend for each state, in its colour.
std::string Legend() {
    std::string legend;
    for (const State state : {State::Needed, State::Worked, State::Confirmed})
        legend += "<li><span class=\"swatch " + std::string(StateKey(state)) + "\"></span>" +
                  std::string(StateName(state)) + "</li>";
    return legend;
}

// Each diploma's categories: the class reached, what the next lacks, and
// the application's page when one was written.
void Categories(std::ostream& out, const std::vector<DiplomaStanding>& standings,
                const PageHeading& heading) {
    // Rows are collected first so that nothing, not even the section's heading, is written when
    // there are no categories.
    std::string rows;
    for (const DiplomaStanding& standing : standings) {
        for (const auto& category : standing.categories()) {
            // The key the applications map is searched with: the diploma and the category's bare
            // name, parted by a space. The text shown in the row comes from CategoryName instead,
            // so a change there doesn't touch the links.
            const std::string name = standing.rules().diploma + " " + category.category->name;
            rows += "<tr><td>" + HtmlText(standing.rules().diploma) + "</td><td class=\"text\">" +
                    HtmlText(CategoryName(*category.category)) + "</td><td class=\"text\">" +
                    HtmlText(CategoryReachedText(standing, category)) +
                    "</td><td class=\"text wrap\">" +
                    HtmlText(CategoryNextText(standing, category)) + "</td>";
            // The extra column exists only when at least one application was given, the same test
            // as for its heading. A category without one gets an empty cell, so the row keeps its
            // width.
            if (!heading.applications.empty()) {
                const auto link = heading.applications.find(name);
                rows += "<td class=\"text\">" +
                        (link == heading.applications.end()
                             ? std::string()
                             : "<a href=\"" + HtmlText(link->second) + "\">zgłoszenie</a>") +
                        "</td>";
            }
            rows += "</tr>\n";
        }
    }
    if (rows.empty())
        return;
    out << "<section><h2>Kategorie i klasy</h2>\n<div class=\"table\"><table>\n<thead><tr>"
           "<th>dyplom</th><th class=\"text\">kategoria</th><th class=\"text\">osiągnięte</th>"
           "<th class=\"text\">do następnej</th>"
        << (heading.applications.empty() ? "" : "<th class=\"text\">lista</th>")
        << "</tr></thead>\n<tbody>\n"
        << rows << "</tbody></table></div>\n";
    for (const DiplomaStanding& standing : standings) {
        if (const std::string excluded = ExcludedText(standing); !excluded.empty())
            out << "<p>" << HtmlText(excluded) << "</p>\n";
    }
    out << "</section>\n";
}

// The contacts whose confirmation would gain most, nearest first.
void FirstToConfirm(std::ostream& out, const std::vector<award::ToConfirm>& list,
                    const Audience& audience, const award::Places& places) {
    constexpr std::size_t kShown = 20;
    if (list.empty())
        return;
    out << "<section><h2>Co potwierdzić najpierw (" << list.size() << ")</h2>\n"
        << "<div class=\"table\"><table>\n<thead><tr><th>łączność</th><th class=\"text\">QSL "
           "wysłana</th><th class=\"text\">co da potwierdzenie</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < list.size() && i < kShown; ++i) {
        // Each gain is escaped on its own before joining, so that the line breaks between them
        // stay markup.
        std::string gains;
        for (const std::string& gain : GainTexts(list[i], places))
            gains += (gains.empty() ? "" : "<br>") + HtmlText(gain);
        const std::string where = ToConfirmWhere(list[i].contact, places);
        out << "<tr><td class=\"text\">" << HtmlText(ContactText(list[i].contact))
            << (where.empty() ? std::string() : "<br>" + HtmlText(where))
            << "</td><td class=\"text\">" << HtmlText(list[i].contact.qslSent)
            << "</td><td class=\"text wrap\">" << gains << "</td></tr>\n";
    }
    out << "</tbody></table></div>\n";
    // With 27 contacts the table shows 20 and this line says 7 more. The hint at what shows them
    // all is added only when the audience has wholeToConfirm.
    if (list.size() > kShown)
        out << "<p>… i " << list.size() - kShown << " więcej"
            << (audience.wholeToConfirm.empty()
                    ? std::string(".")
                    : ": " + HtmlText(audience.maker + " " + audience.wholeToConfirm) +
                          " pokazuje wszystkie.")
            << "</p>\n";
    out << "</section>\n";
}

// Every worked region no contact confirmed yet, with all its contacts:
// whom to ask for a QSL card.
struct RegionRow {
    // Points at what the walk passed to region(). It is read again in regionsDone(), so the region
    // and its progress must stay in place until then. `progress` may be null, but not in state
    // Worked, as ToConfirm dereferences it.
    const Region* region;
    State state;
    const Progress* progress;
};
void ToConfirm(std::ostream& out, const std::vector<RegionRow>& regions) {
    std::vector<std::pair<const Region*, const Progress*>> rows;
    for (const RegionRow& row : regions) {
        if (row.state == State::Worked)
            rows.emplace_back(row.region, row.progress);
    }
    if (rows.empty())
        return;
    out << "<section><h2>Do potwierdzenia (" << rows.size() << ")</h2>\n"
        << "<p>Regiony zrobione, ale jeszcze bez potwierdzenia, z każdą łącznością: od kogo "
           "warto poprosić o kartę QSL.</p>\n<div class=\"table\"><table>\n<thead><tr>"
           "<th>ZORT</th><th class=\"text\">POLSKA</th><th class=\"text\">województwo, "
           "powiat</th><th class=\"text\">łączności (QSL wysłana)</th></tr></thead>\n<tbody>\n";
    for (const auto& [region, progress] : rows) {
        out << "<tr><td>" << HtmlText(region->zortDesignator) << "</td><td class=\"text\">"
            << HtmlText(region->polskaDesignator) << "</td><td class=\"text\">"
            << HtmlText(region->provinceName + ", " + region->countyName)
            << "</td><td class=\"text wrap\">";
        // A copy, since the progress is read-only here and the list has to be put in order. The
        // stable sort leaves contacts that Earlier puts level in the order they had.
        std::vector<Contact> contacts = progress->unconfirmed;
        std::stable_sort(contacts.begin(), contacts.end(), Earlier);
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            const Contact& contact = contacts[i];
            out << (i ? "<br>" : "") << HtmlText(ContactText(contact));
            if (!contact.qslSent.empty())
                out << " (" << HtmlText(contact.qslSent) << ")";
        }
        if (progress->moreUnconfirmed > 0)
            out << "<br>i " << progress->moreUnconfirmed << " więcej";
        out << "</td></tr>\n";
    }
    out << "</tbody></table></div></section>\n";
}

// The regions still needed, by name under each province, folded.
void NeededByProvince(std::ostream& out, const std::vector<RegionRow>& regions) {
    out << "<section><h2>Potrzebne regiony</h2>\n";
    bool any = false;
    // Walks runs of neighbouring regions with the same province, so the regions must come grouped
    // by province, or one province would get several entries. With four regions of A and then two
    // of B, the first pass takes 0 to 3 and leaves end at 4, where the second starts. The run at i
    // holds at least i itself, so end moves on and the loop finishes.
    for (std::size_t i = 0; i < regions.size();) {
        std::size_t end = i;
        std::vector<const Region*> needed;
        for (; end < regions.size() &&
               regions[end].region->provinceName == regions[i].region->provinceName;
             ++end) {
            if (regions[end].state == State::Needed)
                needed.push_back(regions[end].region);
        }
        if (!needed.empty()) {
            any = true;
            // The count is set against the whole run, not only its needed regions: 3 needed of the
            // 4 in A show as "3 z 4".
            out << "<details><summary>" << HtmlText(regions[i].region->provinceName)
                << ": potrzebne " << needed.size() << " z " << end - i
                << "</summary><p class=\"wrap\">";
            for (std::size_t n = 0; n < needed.size(); ++n)
                out << (n ? ", " : "")
                    << HtmlText(needed[n]->countyName + " (" + needed[n]->zortDesignator + ")");
            out << "</p></details>\n";
        }
        i = end;
    }
    if (!any)
        out << "<p>Wszystkie regiony zrobione.</p>\n";
    out << "</section>\n";
}

// The page: its parts written as they come where the page shows them in
// that order (the heading, the totals), the rest kept until the regions
// are drawn on the map, which comes first.
class PageParts : public AwardParts {
  public:
    // Keeps references and a pointer and owns none of them, so the stream, map, heading, audience
    // and places must outlive the walk. `map` may be null; the page then says that the map is
    // absent.
    PageParts(std::ostream& out, const award::CountyMap* map, const PageHeading& heading,
              const Audience& audience, const award::Places& places)
        : out_(out), map_(map), heading_(heading), audience_(audience), places_(places) {}

    // Opens the document and its body, which done() closes, so it has to be the first call. Equal
    // first and last dates are shown as a single day, and an empty first date leaves the range
    // out.
    void span(const LogSpan& span) override {
        out_ << "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
             << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             << "<title>Dyplomy POLSKA i ZORT: " << HtmlText(heading_.logName)
             << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
        out_ << "<header><h1>Dyplomy POLSKA i ZORT</h1>\n<p>"
             << (span.logs > 1 ? "Dzienniki" : "Dziennik") << ": <b>" << HtmlText(heading_.logName)
             << "</b>";
        if (span.stations.size() == 1)
            out_ << " · stacja: <b>" << HtmlText(span.stations.front()) << "</b>";
        else if (span.stations.size() > 1)
            out_ << " · stacje, liczone razem: <b>" << HtmlText(StationsText(span)) << "</b>";
        if (!span.firstDate.empty())
            out_ << " · łączności "
                 << (span.firstDate == span.lastDate
                         ? "z dnia " + ShownDate(span.firstDate)
                         : "od " + ShownDate(span.firstDate) + " do " + ShownDate(span.lastDate));
        out_ << " · zestawienie z dnia " << HtmlText(heading_.date) << "</p></header>\n";
    }
    void totals(const Counts& overall) override {
        out_ << "<section class=\"totals\">\n";
        total("ZORT", overall.zort, "regiony");
        total("POLSKA", overall.polska, "wyróżniki");
        out_ << "</section>\n";
    }
    void records(const RecordCounts& records, const LogSpan& span,
                 unsigned confirmations) override {
        out_ << "<p>" << HtmlText(RecordCountsText(records, span.logs, audience_)) << " "
             << HtmlText(ConfirmationsText(confirmations, audience_)) << "</p>\n";
    }
    void provinces(const std::vector<std::pair<std::string, Counts>>& rows) override {
        provinces_ << "<section><h2>Województwa</h2>\n";
        CountsTable(provinces_, "województwo", rows, true);
        provinces_ << "</section>\n";
    }
    // Leaves its section open on both paths. regionsDone() writes this buffer last and
    // unresolvedCount() then closes the section, so a closing tag added here would be one too
    // many.
    void bandsAndModes(const std::vector<std::pair<std::string, Counts>>& bands,
                       const std::vector<std::pair<ham::ModeGroup, Counts>>& modes) override {
        bands_ << "<section><h2>Pasma i emisje</h2>\n";
        if (bands.empty() && modes.empty()) {
            bands_ << "<p>Żadna łączność nie liczy się do dyplomów.</p>\n";
            return;
        }
        std::vector<std::pair<std::string, Counts>> rows;
        for (const auto& [band, counts] : bands)
            rows.emplace_back("pasmo " + band, counts);
        for (const auto& [mode, counts] : modes)
            rows.emplace_back(std::string(ham::ModeGroupWords(mode)), counts);
        CountsTable(bands_, "pasmo, emisja", rows, false);
    }
    void categories(const std::vector<DiplomaStanding>& standings) override {
        Categories(categories_, standings, heading_);
    }
    // Goes to the same buffer as the categories, so the order of the two calls is their order on
    // the page.
    void toConfirm(const std::vector<award::ToConfirm>& list) override {
        FirstToConfirm(categories_, list, audience_, places_);
    }
    void region(const Region& region, State state, const Progress* progress) override {
        regions_.push_back({&region, state, progress});
    }
    // Needs all the regions in regions_ already. The map writes itself and hands back the regions
    // it couldn't draw, which are listed by name so that none is lost from the page. The buffers
    // follow, bands_ last because its section is still open.
    void regionsDone() override {
        const std::vector<const Region*> offMap = drawMap();
        if (!offMap.empty()) {
            out_ << "<section><h2>Poza mapą (" << offMap.size() << ")</h2>\n<p>";
            for (std::size_t i = 0; i < offMap.size(); ++i)
                out_ << (i ? ", " : "")
                     << HtmlText(offMap[i]->countyName + " (" + offMap[i]->provinceName +
                                 ", ZORT " + offMap[i]->zortDesignator + ": " +
                                 std::string(StateName(stateOf(*offMap[i]))) + ")");
            out_ << "</p></section>\n";
        }
        out_ << categories_.str();
        ToConfirm(out_, regions_);
        NeededByProvince(out_, regions_);
        out_ << provinces_.str() << bands_.str();
    }
    // The count is kept so that done() closes the list only if it was opened here; with zero there
    // is a heading and no list. The section closed first is the one left open by bandsAndModes().
    void unresolvedCount(std::uint64_t count) override {
        unresolved_ = count;
        out_ << "</section>\n<section><h2>Łączności bez regionu (" << count << ")</h2>\n";
        if (count > 0)
            out_ << "<ol>\n";
    }
    void unresolved(const Contact& contact, const award::Unplaced&,
                    const std::string& reason) override {
        out_ << "<li>" << HtmlText(ContactText(contact)) << " ("
             << HtmlText((contact.file.empty() ? "" : contact.file + ", ") + "rekord " +
                         std::to_string(contact.record))
             << "): " << HtmlText(reason) << "</li>\n";
    }
    // Closes the list, the section opened by unresolvedCount() and then the page. The note on the
    // borders and its licence are printed only when there is a map.
    void done() override {
        if (unresolved_ > 0)
            out_ << "</ol>\n";
        out_ << "</section>\n<footer>"
             << (audience_.maker.empty() ? std::string()
                                         : "Zrobione przez " + HtmlText(audience_.maker) + ". ")
             << HtmlText(kPostalCodesAttribution) << ".";
        if (map_)
            out_ << " Mapa: granice powiatów i województw z państwowego rejestru granic (PRG), "
                    "uproszczone.\n<details><summary>Licencja granic</summary><pre>"
                 << HtmlText(map_->notice()) << "</pre></details>";
        out_ << "</footer>\n</body>\n</html>\n";
    }
    bool writing() const override { return static_cast<bool>(out_); }

  private:
    // With 380 in total, 55 worked and 40 confirmed it shows 40 of 380, then 55 worked with 15
    // unconfirmed, and 325 needed, which is measured against worked. `name` and `what` go out
    // unescaped, so they have to be ready for markup.
    void total(const char* name, const Count& count, const char* what) {
        out_ << "<div class=\"total\"><span class=\"name\">Dyplom " << name
             << "</span><span class=\"big\">" << count.confirmed << " z " << count.total
             << "</span>" << what << " potwierdzone<br>zrobione " << count.worked;
        if (count.worked > count.confirmed)
            out_ << " (" << count.worked - count.confirmed << " bez potwierdzenia)";
        out_ << ", potrzebne " << count.total - count.worked << "</div>\n";
    }
    // Finds the row by address, not by value, so it works for pointers taken from regions_, as
    // those drawMap() returns are. The Needed at the end is only for a region that was never
    // passed to region().
    State stateOf(const Region& region) const {
        for (const RegionRow& row : regions_) {
            if (row.region == &region)
                return row.state;
        }
        return State::Needed;
    }
    // The map with every region drawn in its state; the regions it has no
    // county for.
    std::vector<const Region*> drawMap() {
        std::vector<const Region*> offMap;
        // Without a map every region counts as off the map, so regionsDone() lists all of them
        // with their states instead.
        if (!map_) {
            for (const RegionRow& row : regions_)
                offMap.push_back(row.region);
            out_ << "<p>Mapy powiatów brak: plik " << CountyMap::kFileName
                 << " nie leży obok programu.</p>\n";
            return offMap;
        }
        out_ << "<figure>\n<svg class=\"map\" viewBox=\"0 0 " << map_->width() << " "
             << map_->height()
             << "\" role=\"img\" aria-labelledby=\"map-title\" "
                "xmlns=\"http://www.w3.org/2000/svg\">\n"
             << "<title id=\"map-title\">Mapa powiatów: zrobione i potwierdzone regiony dyplomu "
                "ZORT</title>\n<g>\n";
        // Each county is drawn once. If two regions resolve to one county, the first takes the
        // shape and the second goes to offMap, as does a region with no county. The null test
        // comes first so that null never enters the set.
        std::set<const CountyMap::County*> drawn;
        for (const RegionRow& row : regions_) {
            const Region& region = *row.region;
            const CountyMap::County* county = map_->find(region.provinceName, region.countyName);
            if (!county || !drawn.insert(county).second) {
                offMap.push_back(&region);
                continue;
            }
            std::string title = region.countyName + " (" + region.provinceName + ") · ZORT " +
                                region.zortDesignator + ", POLSKA " + region.polskaDesignator +
                                " · " + std::string(StateName(row.state));
            if (row.progress)
                title += ": " + ProgressText(*row.progress);
            out_ << "<path class=\"county " << StateKey(row.state) << "\" tabindex=\"0\" "
                 << "data-zort=\"" << HtmlText(region.zortDesignator) << "\" data-x=\"" << county->x
                 << "\" data-y=\"" << county->y << "\" d=\"" << county->path << "\"><title>"
                 << HtmlText(title) << "</title></path>\n";
        }
        // The counties of no region of the library stay on the map, as needed.
        for (const CountyMap::County& county : map_->counties()) {
            // Compares addresses, so find() must return pointers to the same County objects that
            // counties() gives, not to copies; otherwise counties already drawn would be painted
            // over as needed.
            if (!drawn.contains(&county))
                out_ << "<path class=\"county needed\" d=\"" << county.path << "\"><title>"
                     << HtmlText(county.name + " (" + county.province +
                                 ") · bez regionu w bibliotece")
                     << "</title></path>\n";
        }
        // The outlines form a second group after the counties, since SVG paints later elements on
        // top and the county fills would otherwise cover them.
        out_ << "</g>\n<g>\n";
        for (const CountyMap::Province& province : map_->provinces())
            out_ << "<path class=\"province\" d=\"" << province.path << "\"/>\n";
        out_ << "</g>\n</svg>\n<figcaption><ul class=\"legend\">" << Legend() << "</ul>"
             << "<span class=\"hint\">Najedź na powiat albo przejdź do niego klawiszem Tab, by "
                "zobaczyć jego region i pierwszą łączność.</span></figcaption>\n</figure>\n";
        return offMap;
    }

    std::ostream& out_;
    const award::CountyMap* map_;
    const PageHeading& heading_;
    const Audience& audience_;
    const award::Places& places_;
    std::ostringstream categories_, provinces_, bands_;
    std::vector<RegionRow> regions_;
    std::uint64_t unresolved_ = 0;
};

} // namespace

Result<void> WritePage(std::ostream& out, award::Tally& tally, const award::CountyMap* map,
                       const PageHeading& heading, const Audience& audience) {
    PageParts parts(out, map, heading, audience, tally.places());
    // Asks for all regions, with no choice for the caller, because the map and the counts of
    // needed regions in each province take in every state.
    return WalkAward(tally, award::RegionsListed::All, Detail::Full, parts);
}

// Builds the page in memory and returns it only if the whole write succeeded, so a failure gives
// the error and not part of a page.
Result<std::string> AwardPage(award::AwardRun& run, const std::string& logName,
                              const Audience& audience,
                              std::map<std::string, std::string> applications) {
    std::ostringstream page;
    // The heading is a temporary that lives to the end of this initialiser, which covers the whole
    // walk, so the reference PageParts keeps to it stays valid.
    if (auto written = WritePage(page, run.tally(), run.map(),
                                 {logName, TodayDate(), std::move(applications)}, audience);
        !written)
        return written.error();
    return page.str();
}

} // namespace zort::report
