/*
 * Converts between a library's strings and a text form with one string a line. Parsing makes one
 * pass over the text and stops at the first error, so the caller gets a whole table or one
 * message. Dumping walks the library's present blocks and writes ID, tab and escaped text, the
 * same line shape the parser reads.
 */
#include "data/LibrarySource.h"

#include "data/DataLibrary.h"
#include "text/Cp1250.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace zort {
namespace {

Error AtLine(std::size_t line, const std::string& what) {
    return Error{ErrorKind::InvalidSource, "wiersz " + std::to_string(line) + ": " + what};
}

} // namespace

Result<StringTable> ParseLibrarySource(std::string_view text) {
    using namespace std::string_view_literals;
    // UTF-32 must stand before UTF-16: the mark FF FE 00 00 begins with the UTF-16 mark FF FE, and
    // the first match wins. The sv suffix keeps the zero bytes in the marks.
    const std::pair<std::string_view, const char*> kOtherEncodings[] = {
        {"\xFF\xFE\0\0"sv, "UTF-32"},
        {"\0\0\xFE\xFF"sv, "UTF-32"},
        {"\xFF\xFE"sv, "UTF-16"},
        {"\xFE\xFF"sv, "UTF-16"}};
    for (const auto& [mark, encoding] : kOtherEncodings) {
        if (text.starts_with(mark))
            return Error{ErrorKind::InvalidSource,
                         std::string("tekst w ") + encoding + ": źródło musi być w UTF-8"};
    }
    // Notepad opens UTF-8 text with a byte order mark: it is no text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    StringTable table;
    std::size_t number = 0;
    while (!text.empty()) {
        // A line ends at LF, CRLF or CR alone.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string line(text.substr(0, end));
        text.remove_prefix(end);
        // CRLF is tested first so that it counts as one line end; taken singly, its LF would add a
        // line and shift later line numbers.
        if (text.starts_with("\r\n"))
            text.remove_prefix(2);
        else if (!text.empty())
            text.remove_prefix(1);
        // Skipped lines are counted too, so the number in an error matches the line in an editor.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            return AtLine(number, "oczekiwano numeru, tabulatora i tekstu");
        unsigned long id = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        auto [idEnd, ec] = std::from_chars(first, last, id);
        // The digits must fill the whole field before the tab: "12x", " 12" and "-1" fail here, as
        // does a number too large for unsigned long.
        if (tab == 0 || ec != std::errc() || idEnd != last)
            return AtLine(number, "numer „" + line.substr(0, tab) + "” nie jest liczbą");
        if (id > 0xFFFF)
            return AtLine(number,
                          "numer " + std::to_string(id) + " jest spoza zakresu od 0 do 65535");
        auto unescaped = UnescapeDumpText(std::string_view(line).substr(tab + 1));
        if (!unescaped)
            return AtLine(number, unescaped.error().message);
        // Measured after unescaping, since the library stores each text's length in 16 bits.
        if (unescaped->size() > 0xFFFF)
            return AtLine(number, "tekst dłuższy niż 65535 jednostek UTF-16");
        // emplace leaves an existing entry alone and reports it, so a repeated ID is an error even
        // when its text is empty.
        if (!table.emplace(static_cast<std::uint16_t>(id), std::move(*unescaped)).second)
            return AtLine(number, "powtórzony numer " + std::to_string(id));
    }
    if (table.empty())
        return Error{ErrorKind::InvalidSource, "źródło nie ma ani jednego napisu"};
    return table;
}

void WriteLibraryDump(const DataLibrary& library, DumpMode mode, std::ostream& out) {
    // Only the blocks present can hold strings: the walk follows the file.
    for (const std::uint16_t id : library.IdsOfPresentBlocks()) {
        std::u16string text;
        if (mode == DumpMode::Stored) {
            text = library.StoredString(id).value_or(u"");
        } else {
            text = Cp1250ToUtf16(
                LoadDataString(library, id, id == 0 ? kHeaderCapacity : kRecordCapacity));
        }
        // A present block can still have empty slots; they get no line.
        if (!text.empty())
            out << id << '\t' << EscapeDumpText(text) << '\n';
    }
}

} // namespace zort
