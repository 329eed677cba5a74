/*
 * Picks the separator of CSV text and converts between a record and its fields, one character at a
 * time. Joining doubles the quotes that splitting undoubles, so a row comes back unchanged when
 * both use the same separator.
 */
#include "Csv.h"

namespace zort::cli {

char DetectCsvSeparator(std::string_view headerLine) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : headerLine) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

std::optional<CsvRow> SplitCsvRecord(std::string_view record, char separator) {
    // Starting with one field keeps back() valid. An empty record thus gives one empty field, and
    // "a;" split at ';' gives "a" and "".
    CsvRow row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c != '"')
                row.back() += c;
            else if (i + 1 < record.size() && record[i + 1] == '"')
                row.back() += record[++i]; // a doubled quote
            else
                quoted = false;
        } else if (c == '"') {
            // A quote opens a quoted part anywhere in a field, not only at its start.
            quoted = true;
        } else if (c == separator) {
            row.emplace_back();
        } else {
            row.back() += c;
        }
    }
    if (quoted)
        return std::nullopt;
    return row;
}

std::string JoinCsvRecord(const CsvRow& row, char separator) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            line += separator;
        const std::string& field = row[i];
        if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
            line += field;
            continue;
        }
        line += '"';
        for (char c : field) {
            // The field a"b is written as "a""b".
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

} // namespace zort::cli
