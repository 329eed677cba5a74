#pragma once

#include "award/Summary.h"
#include "report/Answer.h"
#include "support/Result.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The reports for spreadsheets: CSV rows.
namespace zort::report {

// A cell as the writer puts it: quoted when it holds the separator, a
// quote or a line break.
std::string CsvField(std::string_view value, char separator);

// The columns a code's answer adds to its row, and their headings.
extern const std::vector<std::string> kLookupCsvColumns;
std::vector<std::string> CsvColumns(const Line& line);

// The award: UTF-8 with a BOM, ';' between cells, a heading row, then
// the same records as the JSON, each with its type. Fails as
// WriteAwardText does.
Result<void> WriteAwardCsv(std::ostream& out, award::Tally& tally, award::RegionsListed listed);
// zort-cli award --to-confirm --csv: the contacts to ask a QSL of, to
// paste into a request: call, date, time, band, mode, the QSL sent, what
// the confirmation gives.
Result<void> WriteToConfirmCsv(std::ostream& out, const award::Tally& tally);

} // namespace zort::report
