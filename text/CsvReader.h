#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace zort {

// CSV as spreadsheets write and read it, in one pass over the input. A
// cell that starts with a double quote is quoted: it may hold the
// separator, line breaks and doubled quotes, and what follows its closing
// quote up to the separator is kept as it stands. In any other cell a
// quote is an ordinary character (`Monitor 24"`, `="00950"`). Records end
// at a line break outside quotes (LF, CRLF, or CR alone as old Mac programs
// write it); a line with nothing on it is no record.
struct CsvCell {
    std::string raw;   // the bytes as they stood in the input
    std::string value; // what the cell holds: quotes taken off and undoubled
};

struct CsvRecord {
    std::vector<CsvCell> cells;
    std::size_t line = 0;  // where the record starts, from 1
    bool tooLong = false;  // longer than the reader keeps: its cells are gone
    bool unclosed = false; // the input ended inside a quoted cell
    // The record's bytes as they stood, for deciding its encoding.
    std::string bytes() const;
};

class CsvReader {
  public:
    // No record is kept longer than this: 4 MiB, far above any real row.
    static constexpr std::size_t kMaxRecordBytes = std::size_t{4} << 20;

    explicit CsvReader(std::streambuf& input, std::size_t maxRecordBytes = kMaxRecordBytes);

    // The separator, guessed from the first line (read ahead for it): the
    // one of ';' and ',' that splits it into the most cells, else a tab if
    // that splits it; ',' when nothing does.
    char separator();
    // The next record, or false at the end of the input.
    bool next(CsvRecord& record);

  private:
    int get();

    std::streambuf& input_;
    std::size_t maxRecordBytes_;
    std::string ahead_; // the first line, read ahead
    std::size_t aheadAt_ = 0;
    char separator_ = 0;
    std::size_t line_ = 1;
    bool afterCr_ = false; // the last byte was a CR
};

// The cells of a record's first line split by `separator` as the reader
// would split them: how many there are.
std::size_t CellsOfLine(std::string_view line, char separator);

} // namespace zort
