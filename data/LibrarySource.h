#pragma once

#include "data/LibraryWriter.h"
#include "support/Result.h"

#include <ostream>
#include <string_view>

namespace zort {

class DataLibrary;

// The library's text form, one string a line: ID, a tab, the escaped text
// (see EscapeDumpText), in UTF-8 with or without a byte order mark, lines
// ended by LF, CRLF or CR. Blank lines and lines starting with '#' are
// ignored. Errors name the 1-based line; text in UTF-16 or UTF-32, and a
// source without a single string, are refused whole.
Result<StringTable> ParseLibrarySource(std::string_view text);

enum class DumpMode {
    Stored, // the stored UTF-16 text, whole
    Ansi,   // what the program reads: Windows-1250, cut at the read capacity
};

// Every ID from 0 to 65535 whose string is not empty, in increasing order.
void WriteLibraryDump(const DataLibrary& library, DumpMode mode, std::ostream& out);

} // namespace zort
