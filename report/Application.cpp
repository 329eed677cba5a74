/*
 * Turns a tally and a request into a diploma application, writes it as CSV or as a printable HTML
 * page, and reads such a CSV back to learn which contacts it listed. TargetOf checks the request's
 * names against the rules, ApplicationOf uses the result to pick the standing, the rows and the
 * shortfalls, and the two writers only format the finished Application. SubmittedList goes the
 * other way: FromHeader finds the key's columns, add stores one key per row, and contains looks a
 * contact up through the same KeyOf. kApplicationColumns joins both directions, as its names make
 * the headers written and the header recognised.
 */
#include "report/Application.h"

#include "adif/Fields.h"
#include "adif/QsoTime.h"
#include "award/Summary.h"
#include "report/Csv.h"
#include "report/Page.h"
#include "report/Words.h"
#include "support/Ascii.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <ostream>

namespace zort::report {
namespace {

using award::Contact;
using award::DiplomaRules;
using award::DiplomaStanding;

// 20240501 as 01.05.2024, as the diploma's forms write dates.
std::string FormDate(const std::string& date) {
    // A text of any other length goes out unchanged, which also keeps the substr positions below
    // inside the string. The characters themselves are not checked.
    if (date.size() != 8)
        return date;
    return date.substr(6, 2) + "." + date.substr(4, 2) + "." + date.substr(0, 4);
}

// What a row's designator stands for: for ZORT the county and its
// voivodeship ("Kraków (małopolskie)"), for POLSKA the voivodeship.
std::string RegionName(const award::Places& places, const award::DiplomaRules& rules,
                       const std::string& unit) {
    // Here the unit is itself a key of the regions map, so one lookup is enough; an unknown key
    // gives an empty text.
    if (rules.counts == award::DiplomaRules::Counts::Regions) {
        const auto region = places.regions().find(unit);
        return region == places.regions().end() ? std::string() : RegionText(region->second);
    }
    // The map is not keyed by this designator, so it is searched; the first region carrying it is
    // enough, as only the province's name is taken.
    for (const auto& [key, region] : places.regions()) {
        if (region.polskaDesignator == unit)
            return region.provinceName;
    }
    return {};
}

// Rows confirmed otherwise than by card say how.
std::string Remarks(const Contact& contact) {
    // confirmations is a set of bits, and the order of the tests ranks them: a card silences the
    // remark, and a contact confirmed by both LoTW and eQSL says only "LoTW". With none of the
    // three bits the remark is empty.
    if (contact.confirmations & adif::kQsl)
        return {};
    if (contact.confirmations & adif::kLotw)
        return "LoTW";
    return (contact.confirmations & adif::kEqsl) ? "eQSL" : "";
}

// In print each sheet forces a page break after it except the last, which would otherwise push out
// an empty page. last-of-type goes by the element, not the class, so the sheets have to stay the
// last section elements of the body; the hint after them is a paragraph for that reason to hold.
// The lacks and the hint show on screen only.
const char* const kStyle = R"(
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", Arial, sans-serif; margin: 1.5rem;
       color: #000000; background: #ffffff; }
.sheet { margin: 0 0 2rem; max-width: 190mm; }
.sheet header { display: flex; justify-content: space-between; gap: 1rem; flex-wrap: wrap;
                border-bottom: 2px solid #000000; padding-bottom: .3rem; margin-bottom: .4rem; }
.sheet h1 { font-size: 1.2rem; margin: 0; }
.sheet .page { white-space: nowrap; }
table { border-collapse: collapse; width: 100%; font-size: .85rem; }
th, td { border: 1px solid #555555; padding: .15rem .35rem; text-align: left; }
td.nr { text-align: right; width: 2.5rem; }
.applicant { font-size: .85rem; margin: 0 0 .5rem; }
.applicant p { margin: .25rem 0; }
.signatures { margin-top: 1.2rem; font-size: .85rem; white-space: nowrap; }
.signatures p { margin: 1.1rem 0 0; }
.lacks { border: 1px solid #a00000; padding: .4rem .8rem; max-width: 190mm; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; }
  .sheet { margin: 0; max-width: none; break-inside: avoid; page-break-inside: avoid;
           break-after: page; page-break-after: always; }
  .sheet:last-of-type { break-after: auto; page-break-after: auto; }
  .lacks, .hint { display: none; }
  table { font-size: 9pt; }
}
)";

} // namespace

// Positions matter here: FromHeader recognises a header by column 0 and takes the key from columns
// 1 to 5, kDesignatorColumn points at 6, and WriteApplicationCsv lists its cells in this same
// order.
const std::vector<std::string> kApplicationColumns = {"Nr",    "Znak",   "Data",     "Czas UTC",
                                                      "Pasmo", "Emisja", "Wyróżnik", "Uwagi"};
const std::string kRegionColumn = "Region";

// Both the stored rows and the contacts asked about pass through here, so differences of case
// vanish: "40M" and "ssb" become "40m" and "SSB". Date and time are taken as they come, so callers
// must already have them as YYYYMMDD and HHMM.
SubmittedList::Key SubmittedList::KeyOf(std::string_view call, std::string date, std::string time,
                                        std::string_view band, std::string_view mode) {
    return {ascii::Upper(call), std::move(date), std::move(time), ascii::Lower(band),
            ascii::Upper(mode)};
}

// "Nr" has to be the first cell, but the five key columns may stand in any order and among others,
// since each is looked up by name. One missing column rejects the header.
std::optional<SubmittedList> SubmittedList::FromHeader(const std::vector<std::string>& cells) {
    // The columns the key is made of, by the header's names.
    constexpr std::array<std::size_t, 5> kKeyColumns = {1, 2, 3, 4, 5};
    SubmittedList list;
    // Gives the position of the first cell with the column's name, ignoring case and surrounding
    // blanks. The names looked up are plain ASCII, so ASCII lowering covers them.
    auto named = [&](std::size_t column) {
        const std::string wanted = ascii::Lower(kApplicationColumns[column]);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (ascii::Lower(ascii::Trimmed(cells[i])) == wanted)
                return std::optional<std::size_t>(i);
        }
        return std::optional<std::size_t>();
    };
    std::string_view first = cells.empty() ? std::string_view() : std::string_view(cells[0]);
    if (first.starts_with("\xEF\xBB\xBF")) // the byte order mark a spreadsheet keeps
        first.remove_prefix(3);
    // The mark must be gone by now: as part of the cell's text it would keep "Nr" from matching. A
    // row without cells compares as an empty text and is refused too.
    if (ascii::Lower(ascii::Trimmed(first)) != ascii::Lower(kApplicationColumns[0]))
        return std::nullopt;
    // columns_ is filled in the key's order, not the file's: part 2 is the time, so if "Czas UTC"
    // stands in cell 4, columns_[2] becomes 4.
    for (std::size_t part = 0; part < kKeyColumns.size(); ++part) {
        const auto at = named(kKeyColumns[part]);
        if (!at)
            return std::nullopt;
        list.columns_[part] = *at;
    }
    return list;
}

std::optional<std::string> SubmittedList::add(const std::vector<std::string>& cells) {
    // A row may have fewer cells than the header; the missing ones read as empty instead of being
    // read past the end.
    auto cell = [&](std::size_t part) {
        const std::size_t at = columns_[part];
        return at < cells.size() ? std::string(ascii::Trimmed(cells[at])) : std::string();
    };
    // This comes before the check of the fields, or a blank row would be reported as a bad
    // contact. A row with no cells at all also counts as blank.
    if (std::all_of(cells.begin(), cells.end(),
                    [](const std::string& c) { return ascii::Trimmed(c).empty(); }))
        return std::nullopt; // a spreadsheet's empty row
    const std::string call = cell(0), dateText = cell(1), timeText = cell(2);
    const auto date = adif::DateOfText(dateText);
    const auto time = adif::TimeOfText(timeText);
    // Only call, date and time can refuse a row. A blank band or mode goes into the key as it is,
    // and then matches only a contact where it is blank too.
    if (call.empty() || !date || !time)
        return "znak „" + call + "”, data „" + dateText + "” i czas „" + timeText +
               "” to nie łączność (data DD.MM.RRRR, czas GG:MM)";
    // The keys are a set, so a contact listed twice is kept once and size() counts distinct
    // contacts.
    keys_.insert(KeyOf(call, *date, *time, cell(3), cell(4)));
    return std::nullopt;
}

bool SubmittedList::contains(const award::Contact& contact) const {
    // The time is cut to hours and minutes, as the stored keys have it: 123456 is looked up as
    // 1234.
    return keys_.contains(
        KeyOf(contact.call, contact.date, contact.time.substr(0, 4), contact.band, contact.mode));
}

Result<ApplicationTarget> TargetOf(const std::vector<const award::DiplomaRules*>& rules,
                                   const ApplicationRequest& request) {
    // Lists the known names for an error message. `last` stands before the final name, so two
    // diplomas read "A albo B", while a single name gets no separator because the first-item test
    // comes first.
    auto known = [](const auto& items, auto name, const char* last) {
        std::string text;
        for (std::size_t i = 0; i < items.size(); ++i)
            text += std::string(i == 0 ? "" : i + 1 == items.size() ? last : ", ") + name(items[i]);
        return text;
    };
    // Only the request is put in upper case, so a diploma is found only if its rules name it in
    // upper case.
    const std::string diploma = ascii::Upper(request.diploma);
    ApplicationTarget target;
    // The index is kept, not just the rules, because ApplicationOf uses it to reach the standing
    // as well. An index equal to the size means nothing matched and must be ruled out before the
    // rules are read through it.
    while (target.rulesIndex < rules.size() && rules[target.rulesIndex]->diploma != diploma)
        ++target.rulesIndex;
    if (target.rulesIndex == rules.size())
        return Error{ErrorKind::CannotRead,
                     "nieznany dyplom „" + request.diploma + "”: " +
                         known(
                             rules, [](const auto* r) { return r->diploma; }, " albo ")};
    const DiplomaRules& chosen = *rules[target.rulesIndex];
    target.category = chosen.category(request.category);
    if (!target.category)
        return Error{ErrorKind::CannotRead,
                     "nieznana kategoria „" + request.category + "” dyplomu " + diploma + ": " +
                         known(
                             chosen.categories, [](const auto& c) { return c.name; }, ", ")};
    // Without a class asked for, classIndex stays empty and ApplicationOf chooses from what was
    // reached.
    if (request.classKey) {
        // A class by its key (bronze, 100) or its Polish name (brązowa), in
        // any case, with or without the Polish letters.
        auto folded = [](std::string_view text) {
            return ascii::Lower(WithoutDiacritics(ascii::Trimmed(text)));
        };
        const std::string wanted = folded(*request.classKey);
        std::size_t i = 0;
        while (i < chosen.classes.size() && folded(chosen.classes[i].key) != wanted &&
               folded(chosen.classes[i].name) != wanted)
            ++i;
        if (i == chosen.classes.size())
            return Error{ErrorKind::CannotRead,
                         "nieznana klasa „" + *request.classKey + "” dyplomu " + diploma + ": " +
                             known(
                                 chosen.classes,
                                 [](const auto& c) {
                                     // A class whose key is also its name is listed once;
                                     // otherwise both spellings are shown, as in "brązowa
                                     // (bronze)".
                                     return c.key == c.name ? c.key : c.name + " (" + c.key + ")";
                                 },
                                 ", ")};
        target.classIndex = i;
    }
    return target;
}

Result<Application> ApplicationOf(const award::Tally& tally, const ApplicationRequest& request,
                                  const Audience& audience) {
    const auto target = TargetOf(tally.options().rules, request);
    if (!target)
        return target.error();
    // The index was found among the rules in the tally's options, so standings() has to keep the
    // same order as those rules.
    const DiplomaStanding* standing = &tally.standings()[target->rulesIndex];
    const DiplomaRules::Category* category = target->category;
    const std::string& diploma = standing->rules().diploma;
    const DiplomaStanding::CategoryStanding reached = standing->standingOf(*category);
    // The class asked for wins even when a higher one is reached: asked 0 with 2 reached gives 0,
    // nothing asked gives 2, and nothing reached either gives 0, the lowest.
    const std::size_t classIndex = target->classIndex.value_or(reached.reached.value_or(0));
    Application application;
    application.diploma = diploma;
    application.category = CategoryName(*category);
    application.className = ClassWords(*standing, classIndex);
    const auto& span = tally.span();
    const auto& station = tally.options().station;
    // A call in the request does not lift this: it only names the applicant, while the contacts
    // would still come from several stations.
    if (!station && span.stations.size() > 1)
        return Error{ErrorKind::CannotRead,
                     "dzienniki mają łączności kilku stacji: " + StationsText(span) +
                         "; zgłoszenie jest jednej stacji"};
    // The request's call comes first, then the station chosen for the tally, then the logs' own.
    // The check above leaves at most one station for the last case, so front() is not an arbitrary
    // pick; with none the call stays empty and is reported below.
    application.applicant = request.applicant       ? ascii::Upper(*request.applicant)
                            : station               ? *station
                            : span.stations.empty() ? std::string()
                                                    : span.stations.front();
    const auto chosen = standing->application(*category, classIndex, request.submitted);
    for (const auto& [unit, contact] : chosen.rows) {
        // The values follow the order of ApplicationRow's members, with the region last. They are
        // all strings, so two swapped ones would still compile. The number is taken before the row
        // is added, hence the plus one.
        application.rows.push_back({std::to_string(application.rows.size() + 1), contact.call,
                                    FormDate(contact.date), ShownTime(contact.time), contact.band,
                                    contact.mode, unit, Remarks(contact),
                                    RegionName(tally.places(), standing->rules(), unit)});
    }
    const std::string what = diploma + " " + application.category + ", " + application.className;
    // What is lacking does not fail the application: it is returned with the rows it has, and
    // these lines go with it.
    if (reached.contacts == 0)
        application.lacks.push_back("w kategorii " + application.category +
                                    " nie ma żadnej liczonej łączności");
    if (!chosen.missing.empty()) {
        std::string units;
        // A shortfall with a unit reads "X: masz 3 z 5"; one with an empty unit drops the prefix
        // and reads "masz 40 z 100".
        for (const auto& s : chosen.missing)
            units += (units.empty() ? "" : ", ") + (s.unit.empty() ? "" : s.unit + ": ") + "masz " +
                     std::to_string(s.have) + " z " + std::to_string(s.need);
        application.lacks.push_back(what + ": za mało potwierdzonych łączności: " + units);
    }
    application.who = request.who;
    if (application.applicant.empty())
        application.lacks.push_back(
            "dziennik nie podaje znaku stacji (STATION_CALLSIGN, "
            "OPERATOR): wpisz go na stronie" +
            (audience.nameApplicant.empty() ? std::string() : " albo " + audience.nameApplicant));
    return application;
}

void WriteApplicationCsv(std::ostream& out, const Application& application) {
    // As every CSV of the program: semicolons, UTF-8 with its BOM, so that
    // a Polish spreadsheet opens it in columns.
    constexpr char kSeparator = ';';
    out << "\xEF\xBB\xBF";
    // Each of these columns ends with a separator because the region's column always follows and
    // closes the line.
    for (const std::string& column : kApplicationColumns)
        out << CsvField(column, kSeparator) << kSeparator;
    out << CsvField(kRegionColumn, kSeparator) << "\r\n";
    for (const ApplicationRow& row : application.rows) {
        // The order must stay that of kApplicationColumns with the region after it, or the values
        // would stand under the wrong headings.
        const std::string cells[] = {row.number, row.call,       row.date,    row.time,  row.band,
                                     row.mode,   row.designator, row.remarks, row.region};
        for (std::size_t i = 0; i < std::size(cells); ++i)
            out << (i ? std::string(1, kSeparator) : std::string())
                << CsvField(cells[i], kSeparator);
        out << "\r\n";
    }
}

namespace {

// Above the first sheet's rows: who applies, and the declaration with the
// lines for the date and the applicant's signature.
void WriteApplicantBlock(std::ostream& out, const Application& application,
                         const std::string& call) {
    // Only a value that was given goes through HtmlText; an empty one becomes a line of
    // underscores to write on.
    auto given = [](const std::string& value, const char* blank) {
        return value.empty() ? std::string(blank) : HtmlText(value);
    };
    const Applicant& who = application.who;
    out << "<div class=\"applicant\"><p>Zgłaszający: znak <b>" << HtmlText(call)
        << "</b>, imię i nazwisko: " << given(who.name, "______________________________")
        << "</p><p>Adres: " << given(who.address, "____________________________________________")
        << ", e-mail: " << given(who.email, "______________________") << "</p>"
        << "<p>Oświadczam, że łączności z tej listy przeprowadziłem zgodnie z regulaminem "
           "dyplomu i tak, jak zapisano je w dzienniku.</p>"
        << "<p>Data: ______________ Podpis zgłaszającego: ______________________</p></div>\n";
}

} // namespace

std::size_t SheetsOf(const Application& application) {
    // Rounds up: 30 rows make 59 / 30 = 1 sheet and 31 make 60 / 30 = 2. No rows make 29 / 30 = 0,
    // raised to 1 so that the applicant's block and the signatures still have a sheet.
    return std::max<std::size_t>(1, (application.rows.size() + kRowsPerSheet - 1) / kRowsPerSheet);
}

void WriteApplicationPage(std::ostream& out, const Application& application) {
    const std::string title =
        "Zgłoszenie do dyplomu " + application.diploma + ", kategoria " + application.category;
    out << "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << HtmlText(title) << "</title>\n<style>" << kStyle
        << "</style>\n</head>\n<body>\n";
    if (!application.lacks.empty()) {
        out << "<section class=\"lacks\"><p>Czego brakuje (tego nie drukuje):</p><ul>\n";
        for (const std::string& lack : application.lacks)
            out << "<li>" << HtmlText(lack) << "</li>\n";
        out << "</ul></section>\n";
    }
    // The count is needed before the first sheet is written, since each heading gives the total.
    const std::size_t sheets = SheetsOf(application);
    const std::string applicant =
        application.applicant.empty() ? "______________" : application.applicant;
    for (std::size_t sheet = 0; sheet < sheets; ++sheet) {
        out << "<section class=\"sheet\">\n<header><h1>" << HtmlText(title) << ", "
            << HtmlText(application.className) << "</h1><span>Znak: <b>" << HtmlText(applicant)
            << "</b></span><span class=\"page\">strona " << sheet + 1 << " z " << sheets
            << "</span></header>\n";
        if (sheet == 0)
            WriteApplicantBlock(out, application, applicant);
        out << "<table>\n<thead><tr>";
        for (const std::string& column : kApplicationColumns) {
            out << "<th>" << HtmlText(column) << "</th>";
            // The region's heading goes in right after the designator, so the page's cells run
            // designator, region, remarks, while the CSV puts the region last.
            if (column == kApplicationColumns[kDesignatorColumn])
                out << "<th>" << HtmlText(kRegionColumn) << "</th>";
        }
        out << "</tr></thead>\n<tbody>\n";
        const std::size_t first = sheet * kRowsPerSheet;
        // The first bound ends a short last sheet, the second a full one: with 31 rows the second
        // sheet starts at index 30 and holds that row alone.
        for (std::size_t i = first; i < application.rows.size() && i < first + kRowsPerSheet; ++i) {
            const ApplicationRow& row = application.rows[i];
            // The number is written without HtmlText because ApplicationOf makes it with
            // to_string, so it is digits only. The other cells carry text from the logs and the
            // rules and are escaped.
            out << "<tr><td class=\"nr\">" << row.number << "</td><td>" << HtmlText(row.call)
                << "</td><td>" << HtmlText(row.date) << "</td><td>" << HtmlText(row.time)
                << "</td><td>" << HtmlText(row.band) << "</td><td>" << HtmlText(row.mode)
                << "</td><td>" << HtmlText(row.designator) << "</td><td>" << HtmlText(row.region)
                << "</td><td>" << HtmlText(row.remarks) << "</td></tr>\n";
        }
        // The nine columns spanned are the eight of kApplicationColumns and the region; a change
        // there has to be repeated here.
        if (application.rows.empty())
            out << "<tr><td colspan=\"9\">Brak łączności.</td></tr>\n";
        out << "</tbody></table>\n<div class=\"signatures\">"
               "<p>Sprawdził (GCR) 1: znak __________ imię i nazwisko "
               "______________________ podpis ______________</p>"
               "<p>Sprawdził (GCR) 2: znak __________ imię i nazwisko "
               "______________________ podpis ______________</p>"
               "</div>\n</section>\n";
    }
    out << "<p class=\"hint\">Wydruk: Ctrl+P, papier A4; każda kartka to jedna strona.</p>\n"
        << "</body>\n</html>\n";
}

} // namespace zort::report
