#include "LibrarySource.h"

#include "Cp1250.h"
#include "DataLibrary.h"
#include "TextCodec.h"

#include <charconv>
#include <string>

namespace zort {
namespace {

Error AtLine(std::size_t line, const std::string& what) {
    return Error{ErrorKind::InvalidSource, "wiersz " + std::to_string(line) + ": " + what};
}

} // namespace

Result<StringTable> ParseLibrarySource(std::istream& in) {
    StringTable table;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // Notepad opens UTF-8 text with a byte order mark: it is no text.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            return AtLine(number, "oczekiwano numeru, tabulatora i tekstu");
        unsigned long id = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        auto [end, ec] = std::from_chars(first, last, id);
        if (tab == 0 || ec != std::errc() || end != last)
            return AtLine(number, "numer „" + line.substr(0, tab) + "” nie jest liczbą");
        if (id > 0xFFFF)
            return AtLine(number,
                          "numer " + std::to_string(id) + " jest spoza zakresu od 0 do 65535");
        auto text = UnescapeDumpText(std::string_view(line).substr(tab + 1));
        if (!text)
            return AtLine(number, text.error().message);
        if (text->size() > 0xFFFF)
            return AtLine(number, "tekst dłuższy niż 65535 jednostek UTF-16");
        if (!table.emplace(static_cast<std::uint16_t>(id), std::move(*text)).second)
            return AtLine(number, "powtórzony numer " + std::to_string(id));
    }
    if (in.bad())
        return Error{ErrorKind::CannotRead, "błąd odczytu"};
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
        if (!text.empty())
            out << id << '\t' << EscapeDumpText(text) << '\n';
    }
}

} // namespace zort
