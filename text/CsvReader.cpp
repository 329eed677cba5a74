#include "text/CsvReader.h"

namespace zort {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted };

// What a byte is to the record being read.
enum class Step {
    Value,    // a byte of the cell, as it stood and as its value
    Quote,    // a quote that opens or closes the cell: as it stood only
    NextCell, // the separator
    EndOfRecord,
};

// The one rule of the CSV read here, a byte at a time.
Step Advance(State& state, char byte, char separator) {
    if (state == State::Quoted) {
        if (byte != '"')
            return Step::Value; // separators and line breaks included
        state = State::QuoteInQuoted;
        return Step::Quote;
    }
    if (byte == '\n' || byte == '\r')
        return Step::EndOfRecord;
    if (byte == separator) {
        state = State::CellStart;
        return Step::NextCell;
    }
    if (state == State::CellStart && byte == '"') {
        state = State::Quoted;
        return Step::Quote;
    }
    // A doubled quote stands for one; anything after a closing quote, and
    // everything in an unquoted cell, is kept as it stands.
    state = state == State::QuoteInQuoted && byte == '"' ? State::Quoted : State::Unquoted;
    return Step::Value;
}

} // namespace

std::string CsvRecord::bytes() const {
    std::string all;
    for (const CsvCell& cell : cells)
        all += cell.raw;
    return all;
}

std::size_t CellsOfLine(std::string_view line, char separator) {
    std::size_t cells = 1;
    State state = State::CellStart;
    for (char c : line) {
        const Step step = Advance(state, c, separator);
        if (step == Step::EndOfRecord)
            break;
        cells += step == Step::NextCell;
    }
    return cells;
}

CsvReader::CsvReader(std::streambuf& input, std::size_t maxRecordBytes)
    : input_(input), maxRecordBytes_(maxRecordBytes) {}

char CsvReader::separator() {
    if (separator_ != 0)
        return separator_;
    // The first line, up to the cap, read ahead; a UTF-8 BOM is not text.
    for (;;) {
        const int c = input_.sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        ahead_.push_back(static_cast<char>(c));
        if (c == '\n' || c == '\r' || ahead_.size() >= maxRecordBytes_)
            break;
    }
    if (ahead_.starts_with(kUtf8Bom))
        aheadAt_ = kUtf8Bom.size();
    const std::string_view line = std::string_view(ahead_).substr(aheadAt_);
    separator_ = ',';
    std::size_t most = 1;
    for (char candidate : {';', ','}) {
        const std::size_t cells = CellsOfLine(line, candidate);
        if (cells > most) {
            most = cells;
            separator_ = candidate;
        }
    }
    // Tabs only where neither splits the line, as in Excel's Unicode text.
    if (most == 1 && CellsOfLine(line, '\t') > 1)
        separator_ = '\t';
    return separator_;
}

int CsvReader::get() {
    if (aheadAt_ < ahead_.size())
        return static_cast<unsigned char>(ahead_[aheadAt_++]);
    return input_.sbumpc();
}

bool CsvReader::next(CsvRecord& record) {
    const char separator = this->separator();
    for (;;) {
        record.cells.assign(1, CsvCell{});
        record.line = line_;
        record.tooLong = false;
        record.unclosed = false;
        std::size_t kept = 0;
        State state = State::CellStart;
        bool any = false;
        // Keeps a byte of the cell, as it stood and as its value.
        auto keep = [&](char c, bool inValue) {
            if (record.tooLong)
                return;
            if (++kept > maxRecordBytes_) {
                record.tooLong = true;
                record.cells.assign(1, CsvCell{});
                return;
            }
            record.cells.back().raw.push_back(c);
            if (inValue)
                record.cells.back().value.push_back(c);
        };
        int c;
        bool ended = false;
        while (!ended && (c = get()) != std::char_traits<char>::eof()) {
            const char byte = static_cast<char>(c);
            const bool lfAfterCr = afterCr_ && byte == '\n';
            afterCr_ = byte == '\r';
            if (lfAfterCr) {
                // The LF of a CRLF: the CR ended the line, and in a quoted
                // cell the pair stays as it stood.
                if (state == State::Quoted)
                    keep(byte, true);
                continue;
            }
            any = true;
            if (byte == '\n' || byte == '\r')
                ++line_;
            switch (Advance(state, byte, separator)) {
            case Step::Value:
                keep(byte, true);
                break;
            case Step::Quote:
                keep(byte, false);
                break;
            case Step::NextCell:
                if (!record.tooLong)
                    record.cells.emplace_back();
                break;
            case Step::EndOfRecord:
                ended = true;
                break;
            }
        }
        if (!any)
            return false;
        record.unclosed = state == State::Quoted;
        const CsvCell& last = record.cells.back();
        const bool blank = !record.tooLong && record.cells.size() == 1 && last.raw.empty();
        if (!blank || record.unclosed)
            return true;
    }
}

} // namespace zort
