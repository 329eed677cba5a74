/*
 * Reads the text file of county and province outlines and finds a county's outline by name. Load
 * reads the file and hands its text to Parse, which checks each line, copies what it needs and
 * builds the name index last. One bad line rejects the map as a whole, so a CountyMap returned has
 * a size, counties and a licence notice. Names go through Folded both when indexed and when looked
 * up, and the two must stay alike for find to work.
 */
#include "CountyMap.h"

#include "Cp1250.h"
#include "FileBytes.h"
#include "RegionFinder.h"

#include <charconv>

namespace zort::award {
namespace {

// No outline table is anywhere near this; a larger file is not one.
constexpr std::uint64_t kMaxMapBytes = std::uint64_t{8} << 20;

// Counties renamed since the outlines were made: the library's name, and
// the outlines'.
constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
    {"karkonoski", "jeleniogórski"},
};

std::string Folded(std::string_view utf8) {
    return FoldForMatch(Utf8ToCp1250(utf8));
}

// Keeps empty parts, so n separators give n + 1 parts and an empty line gives one. Parse relies on
// that to reject a missing or extra field by count. The parts are views into line and own nothing.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = line.find(separator)) != std::string_view::npos;) {
        parts.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    parts.push_back(line);
    return parts;
}

// The whole text must be a number: "12" and "-5" pass; "", " 12", "+12", "12x" and values too big
// for int fail. After "12x" value already holds 12, so it means something only when the result is
// true.
bool Number(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// SVG path data as the generator writes it: commands, numbers, blanks.
// Anything else (a quote, an angle bracket) would leave the attribute it
// is written into on the page.
bool PathData(std::string_view path) {
    return !path.empty() &&
           path.find_first_not_of("MmLlHhVvZz0123456789-., ") == std::string_view::npos;
}

} // namespace

Result<CountyMap> CountyMap::Load(const std::filesystem::path& path) {
    auto bytes = ReadRegularFile(path, kMaxMapBytes);
    if (!bytes)
        return bytes.error();
    const auto span = bytes->bytes();
    // Parse gets a view of bytes that end with this function. That works because the map copies
    // its text into strings.
    return Parse({reinterpret_cast<const char*>(span.data()), span.size()});
}

Result<CountyMap> CountyMap::Parse(std::string_view text) {
    CountyMap map;
    std::size_t number = 0;
    // Captures number by reference, so the message names the line being read when it is called.
    // Blank lines and comments count too, which makes it the line an editor shows.
    auto damaged = [&](const std::string& what) {
        return Error{ErrorKind::CannotRead,
                     "mapa powiatów, wiersz " + std::to_string(number) + ": " + what};
    };
    while (!text.empty()) {
        // Without a final newline find gives npos, and both min calls then stop at the end of the
        // text, so the last line is read and the loop ends.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (line.empty() || line.starts_with('#'))
            continue;
        // A bare "L" is a blank line in the licence. It is one character long, so substr(2) would
        // throw; min makes it substr(1), which is empty.
        if (line == "L" || line.starts_with("L ")) {
            map.notice_ += std::string(line.substr(std::min<std::size_t>(2, line.size()))) + "\n";
        } else if (line.starts_with("rozmiar ")) {
            // "rozmiar 800 750" leaves "800 750" and gives two parts; a doubled space gives three
            // and is refused.
            const auto sizes = Split(line.substr(8), ' ');
            if (sizes.size() != 2 || !Number(sizes[0], map.width_) ||
                !Number(sizes[1], map.height_))
                return damaged("rozmiar to dwie liczby");
        } else if (line.starts_with("W ")) {
            const auto parts = Split(line.substr(2), '\t');
            if (parts.size() != 2 || !PathData(parts[1]))
                return damaged("województwo to nazwa i ścieżka");
            map.provinces_.push_back({std::string(parts[0]), std::string(parts[1])});
        } else if (line.starts_with("P ")) {
            const auto parts = Split(line.substr(2), '\t');
            County county;
            if (parts.size() != 5 || !Number(parts[2], county.x) || !Number(parts[3], county.y) ||
                !PathData(parts[4]))
                return damaged("powiat to województwo, nazwa, x, y i ścieżka");
            county.province = parts[0];
            county.name = parts[1];
            county.path = parts[4];
            map.counties_.push_back(std::move(county));
        } else {
            return damaged("nieznany wiersz");
        }
    }
    if (map.width_ <= 0 || map.height_ <= 0 || map.counties_.empty())
        return Error{ErrorKind::CannotRead, "mapa powiatów: brak rozmiaru albo powiatów"};
    // The outlines may not be shown without their licence.
    if (map.notice_.empty())
        return Error{ErrorKind::CannotRead, "mapa powiatów: brak licencji granic"};
    // Stores positions and not pointers, so the index still fits when the map is moved or copied.
    // It has to follow the reading of the counties, and of two with the same folded names the
    // first stays.
    for (std::size_t i = 0; i < map.counties_.size(); ++i)
        map.byName_.try_emplace({Folded(map.counties_[i].province), Folded(map.counties_[i].name)},
                                i);
    return map;
}

// Returns null when nothing matches; otherwise the county belongs to this map. A renamed county is
// looked up under the outlines' name, so "karkonoski" finds "jeleniogórski", while the province
// must match as given.
const CountyMap::County* CountyMap::find(std::string_view province, std::string_view county) const {
    std::string wantedCounty = Folded(county);
    for (const auto& [renamed, outlined] : kRenamed) {
        if (wantedCounty == Folded(renamed))
            wantedCounty = Folded(outlined);
    }
    const auto found = byName_.find({Folded(province), wantedCounty});
    return found == byName_.end() ? nullptr : &counties_[found->second];
}

} // namespace zort::award
