#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zort::cli {

// CSV as RFC 4180 writes it, with a comma or a semicolon between fields:
// fields in double quotes may hold the separator, line breaks and doubled
// quotes. Rows are read one at a time from text that ends with a line
// break or at the end of the input.
using CsvRow = std::vector<std::string>;

// The separator of a header line: ';' when it holds more semicolons than
// commas outside quotes, ',' otherwise.
char DetectCsvSeparator(std::string_view headerLine);

// Splits one record. `record` holds whole lines (a quoted field may span
// several); returns nothing while a quote is still open at its end.
std::optional<CsvRow> SplitCsvRecord(std::string_view record, char separator);

// One record as a line, quoting the fields that need it, without the
// line break.
std::string JoinCsvRecord(const CsvRow& row, char separator);

} // namespace zort::cli
