#pragma once

#include "LibraryWriter.h"
#include "Result.h"

#include <istream>
#include <ostream>

namespace zort {

class DataLibrary;

// The library's text form, one string a line: ID, a tab, the escaped text
// (see EscapeDumpText). Blank lines and lines starting with '#' are ignored.
// Errors name the 1-based line.
Result<StringTable> ParseLibrarySource(std::istream& in);

enum class DumpMode {
    Stored, // the stored UTF-16 text, whole
    Ansi,   // what the program reads: Windows-1250, cut at the read capacity
};

// Every ID from 0 to 65535 whose string is not empty, in increasing order.
void WriteLibraryDump(const DataLibrary& library, DumpMode mode, std::ostream& out);

} // namespace zort
