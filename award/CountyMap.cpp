/*
 * Parses a line-based outline table into a map of counties and provinces, then finds a county by
 * its name or by a point on the map. Load passes the file's bytes to Parse, which refuses the
 * whole table at the first bad line and indexes the names once every county is in. To place
 * coordinates, point turns degrees into map units, and at tests such a point against the rings
 * that Rings drew from each county's path.
 */
#include "award/CountyMap.h"

#include "lookup/RegionFinder.h"
#include "support/FileBytes.h"
#include "text/Cp1250.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zort::award {
namespace {

// No outline table is anywhere near this; a larger file is not one.
constexpr FileLimit kMapFileLimit{std::uint64_t{8} << 20, "mapa powiatów"};

// Counties renamed since the outlines were made: the library's name, and
// the outlines'.
constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
    {"karkonoski", "jeleniogórski"},
};

// The names in the index and the names looked up must both pass through here, or they would not
// meet.
std::string Folded(std::string_view utf8) {
    return FoldForMatch(Utf8ToCp1250(utf8));
}

// Empty parts are kept, so n separators give n + 1 parts. Two blanks in a row therefore change the
// count, and the count checks in Parse refuse the line.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = line.find(separator)) != std::string_view::npos;) {
        parts.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    parts.push_back(line);
    return parts;
}

// The whole text must be the number: "12x" and an empty text both fail.
template <typename T> bool Number(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The rings of path data as the generator writes it: each an absolute
// move (M x y), relative lines (l dx dy …) and a close (z). False for
// any other path.
bool Rings(std::string_view path, CountyMap::County& county) {
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < path.size() && path[at] == ' ')
            ++at;
    };
    // Takes an optional minus and then the whole run of digits and dots, so "1.2.3" is refused as
    // one bad number and not read as two. A lone "-" passes the length test but fails in Number.
    auto number = [&](double& value) {
        skipBlanks();
        const std::size_t start = at;
        if (at < path.size() && path[at] == '-')
            ++at;
        while (at < path.size() && ((path[at] >= '0' && path[at] <= '9') || path[at] == '.'))
            ++at;
        return at > start && Number(path.substr(start, at - start), value);
    };
    bool first = true;
    while (skipBlanks(), at < path.size()) {
        if (path[at++] != 'M')
            return false;
        CountyMap::Point point;
        if (!number(point.x) || !number(point.y))
            return false;
        std::vector<CountyMap::Point> ring{point};
        skipBlanks();
        if (at < path.size() && path[at] == 'l') {
            ++at;
            for (CountyMap::Point step; (skipBlanks(), at < path.size() && path[at] != 'z');) {
                if (!number(step.x) || !number(step.y))
                    return false;
                // Each step starts from the vertex before it, so the point is carried along: "M 10
                // 10 l 5 0 0 5 z" gives (10,10), (15,10) and (15,15). The closing edge is not
                // stored; Holds joins the last vertex to the first.
                point.x += step.x;
                point.y += step.y;
                ring.push_back(point);
            }
        }
        if (at >= path.size() || path[at++] != 'z')
            return false;
        for (const CountyMap::Point& p : ring) {
            // The very first vertex sets both corners of the box. Growing it from the default
            // (0,0) would stretch it to the map's origin.
            if (first)
                county.low = county.high = p;
            first = false;
            county.low = {std::min(county.low.x, p.x), std::min(county.low.y, p.y)};
            county.high = {std::max(county.high.x, p.x), std::max(county.high.y, p.y)};
        }
        county.rings.push_back(std::move(ring));
    }
    return !county.rings.empty();
}

// Whether the rings hold the point, even-odd, as SVG fills them.
bool Holds(const CountyMap::County& county, CountyMap::Point point) {
    // A point outside the box needs no walk along the edges.
    if (point.x < county.low.x || point.x > county.high.x || point.y < county.low.y ||
        point.y > county.high.y)
        return false;
    bool inside = false;
    for (const auto& ring : county.rings) {
        // j trails i by one and starts at the last vertex, which brings in the closing edge. The
        // subtraction cannot wrap, as Rings starts every ring with its move point.
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const CountyMap::Point &a = ring[i], &b = ring[j];
            // Counts the edges crossed to the right of the point. The first half is false for a
            // horizontal edge, so the division never meets a zero height. An edge from (0,0) to
            // (10,10) lies at x = 4 for y = 4: a point at x = 3 flips the result, one at x = 6
            // does not.
            if ((a.y > point.y) != (b.y > point.y) &&
                point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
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
    auto bytes = ReadRegularFile(path, kMapFileLimit);
    if (!bytes)
        return bytes.error();
    const auto span = bytes->bytes();
    return Parse({reinterpret_cast<const char*>(span.data()), span.size()});
}

Result<CountyMap> CountyMap::Parse(std::string_view text) {
    CountyMap map;
    std::size_t number = 0;
    auto damaged = [&](const std::string& what) {
        return Error{ErrorKind::CannotRead,
                     "mapa powiatów, wiersz " + std::to_string(number) + ": " + what};
    };
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // The last line may lack its line break: with 5 bytes left and none found, end is 5 and 5
        // bytes go, not 6.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line == "L" || line.starts_with("L ")) {
            // A bare "L" stands for an empty line of the notice; the min keeps substr within that
            // single character.
            map.notice_ += std::string(line.substr(std::min<std::size_t>(2, line.size()))) + "\n";
        } else if (line.starts_with("rozmiar ")) {
            const auto sizes = Split(line.substr(8), ' ');
            if (sizes.size() != 2 || !Number(sizes[0], map.width_) ||
                !Number(sizes[1], map.height_))
                return damaged("rozmiar to dwie liczby");
        } else if (line.starts_with("rzut ")) {
            const auto values = Split(line.substr(5), ' ');
            CountyMap::Projection projection;
            // A scale of zero would put every place on one point and a negative one would mirror
            // the map, so both are refused with the malformed numbers.
            if (values.size() != 4 || !Number(values[0], projection.west) ||
                !Number(values[1], projection.north) || !Number(values[2], projection.scale) ||
                !Number(values[3], projection.latitude0) || projection.scale <= 0)
                return damaged("rzut to cztery liczby");
            map.projection_ = projection;
        } else if (line.starts_with("W ")) {
            const auto parts = Split(line.substr(2), '\t');
            if (parts.size() != 2 || !PathData(parts[1]))
                return damaged("województwo to nazwa i ścieżka");
            map.provinces_.push_back({std::string(parts[0]), std::string(parts[1])});
        } else if (line.starts_with("P ")) {
            const auto parts = Split(line.substr(2), '\t');
            County county;
            // x and y are whole numbers, so "10.5" is refused. PathData limits the characters and
            // Rings demands the exact shape; a province's path passes only the first test, since
            // no point is looked up in provinces.
            if (parts.size() != 5 || !Number(parts[2], county.x) || !Number(parts[3], county.y) ||
                !PathData(parts[4]) || !Rings(parts[4], county))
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
    // try_emplace keeps the first of two counties whose folded names coincide. The index holds
    // positions rather than pointers, so it still fits after the map is moved or copied.
    for (std::size_t i = 0; i < map.counties_.size(); ++i)
        map.byName_.try_emplace({Folded(map.counties_[i].province), Folded(map.counties_[i].name)},
                                i);
    return map;
}

std::optional<CountyMap::Point> CountyMap::point(double latitude, double longitude) const {
    if (!projection_)
        return std::nullopt;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    const Projection& p = *projection_;
    // Degrees of longitude shrink by the cosine of latitude0, and y grows southwards as in SVG.
    // With west 14, latitude0 60 and scale 100, longitude 16 gives x = 2 * 0.5 * 100 = 100.
    return Point{(longitude - p.west) * std::cos(p.latitude0 * kRadiansPerDegree) * p.scale,
                 (p.north - latitude) * p.scale};
}

const CountyMap::County* CountyMap::at(Point point) const {
    // The first county in table order wins when more than one outline holds the point.
    for (const County& county : counties_) {
        if (Holds(county, point))
            return &county;
    }
    return nullptr;
}

const CountyMap::County* CountyMap::find(std::string_view province, std::string_view county) const {
    std::string wantedCounty = Folded(county);
    for (const auto& [renamed, outlined] : kRenamed) {
        if (wantedCounty == Folded(renamed))
            wantedCounty = Folded(outlined);
    }
    // The pointer returned leads into counties_, so it is good only as long as this map is.
    const auto found = byName_.find({Folded(province), wantedCounty});
    return found == byName_.end() ? nullptr : &counties_[found->second];
}

} // namespace zort::award
