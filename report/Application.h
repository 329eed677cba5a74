#pragma once

#include "award/Tally.h"
#include "report/Words.h"
#include "support/Result.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The list of contacts a diploma application sends, for one diploma, one
// category and one class: as a page to print and sign (sheets of A4, each
// with its heading and the two GCR signatures under it) and as CSV.
namespace zort::report {

// Rows on one printed sheet.
inline constexpr std::size_t kRowsPerSheet = 30;

// Who applies, as the first sheet names them; what is empty is left to be
// written by hand.
struct Applicant {
    std::string name, address, email;
};

struct ApplicationRequest {
    std::string diploma;                 // POLSKA, ZORT (any case)
    std::string category;                // MIXED, CW, 40M … (any case)
    std::optional<std::string> classKey; // basic … or 100 …; the highest reached, else the lowest
    std::optional<std::string> applicant; // the call; else the logs' station
    // Whether an earlier application listed the contact.
    std::function<bool(const award::Contact&)> submitted;
    Applicant who = {};
};

struct ApplicationRow {
    std::string number, call, date, time, band, mode, designator, remarks;
    std::string region; // what the designator stands for: "Kraków (małopolskie)", "pomorskie"
};

struct Application {
    std::string diploma, category, className; // "POLSKA", "CW", "klasa brązowa"
    std::string applicant;                    // empty when nothing names the station
    std::vector<ApplicationRow> rows;
    // What the application lacks, one line each: the class's shortfall, no
    // station call, no contact.
    std::vector<std::string> lacks;
    Applicant who = {};
};

// What a request names, checked against the rules (one of them, by its
// index): the category, and the class asked for (nothing: the highest
// reached, else the lowest). Errors (CannotRead) name what is unknown, the
// diploma, the category or the class, and what is known.
struct ApplicationTarget {
    std::size_t rulesIndex = 0;
    const award::DiplomaRules::Category* category = nullptr;
    std::optional<std::size_t> classIndex;
};
[[nodiscard]] Result<ApplicationTarget>
TargetOf(const std::vector<const award::DiplomaRules*>& rules, const ApplicationRequest& request);

// The application from a tally, for a request TargetOf accepts of its
// rules; its errors are TargetOf's.
[[nodiscard]] Result<Application> ApplicationOf(const award::Tally& tally,
                                                const ApplicationRequest& request,
                                                const Audience& audience);

// The CSV header's columns, in order, then kRegionColumn; the page puts
// the region beside the designator.
inline constexpr std::size_t kDesignatorColumn = 6;
extern const std::string kRegionColumn;
// The CSV header's columns, in order.
extern const std::vector<std::string> kApplicationColumns;

// The contacts an earlier application listed, as the CSV gave them back:
// as WriteApplicationCsv wrote it, or as a spreadsheet saved it again (any
// case in the header, D.M.RRRR or RRRR-MM-DD, H:MM or HH:MM:SS). A contact
// is the same when its call, date, time (to the minute), band and mode are.
class SubmittedList {
  public:
    // The list begun by a header row: nothing when the row is no
    // application's header (Nr, Znak, Data, Czas UTC, Pasmo, Emisja …).
    static std::optional<SubmittedList> FromHeader(const std::vector<std::string>& cells);
    // A row after the header: nothing when it was taken (or left empty),
    // else why it is no contact.
    std::optional<std::string> add(const std::vector<std::string>& cells);
    bool contains(const award::Contact& contact) const;
    std::size_t size() const { return keys_.size(); }

  private:
    using Key = std::array<std::string, 5>; // call, YYYYMMDD, HHMM, band, mode
    static Key KeyOf(std::string_view call, std::string date, std::string time,
                     std::string_view band, std::string_view mode);
    std::array<std::size_t, 5> columns_{}; // where each part of the key stands
    std::set<Key> keys_;
};

// CSV with a header row (UTF-8 with a BOM, commas, CRLF), dates DD.MM.RRRR.
void WriteApplicationCsv(std::ostream& out, const Application& application);
// The page: sheets of kRowsPerSheet rows, each headed with the applicant,
// the diploma, the category, the class and "strona X z Y", two lines for
// the GCR signatures under each; a sheet is never split in print.
void WriteApplicationPage(std::ostream& out, const Application& application);
// How many sheets the page has: one at least.
std::size_t SheetsOf(const Application& application);

} // namespace zort::report
