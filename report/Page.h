#pragma once

#include "award/AwardRun.h"
#include "award/CountyMap.h"
#include "award/Summary.h"
#include "report/Words.h"
#include "support/Result.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

// The page of the diplomas: one HTML file in Polish that any browser opens
// with nothing else.
namespace zort::report {

// The page: the log and the date it was made, both totals, the county map
// coloured by state (with a legend, province borders over it, each
// county's values in its title), the regions not on the map, the tables by
// province and by band and mode, and the contacts without a region.
// Everything from the log or the library is escaped. Fails only when the
// unresolved contacts cannot be read back.
// Text for a page: markup characters as entities, control characters as
// blanks.
std::string HtmlText(std::string_view text);

struct PageHeading {
    std::string logName;
    std::string date; // YYYY-MM-DD
    // The application pages written beside it, by "DIPLOMA CATEGORY".
    std::map<std::string, std::string> applications;
};
Result<void> WritePage(std::ostream& out, award::Tally& tally, const award::CountyMap* map,
                       const PageHeading& heading, const Audience& audience);

// The page of a run as zort-cli award --html and the window's "Dyplom z
// dziennika" make it: titled with `logName`, dated today, with the run's
// county map when it has one.
Result<std::string> AwardPage(award::AwardRun& run, const std::string& logName,
                              const Audience& audience,
                              std::map<std::string, std::string> applications = {});

} // namespace zort::report
