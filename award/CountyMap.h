#pragma once

#include "support/Result.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zort::award {

// The county map of the award page: Poland's counties and provinces as
// SVG path data on a map of width by height pixels, and the outlines'
// licence notice, read from the outline table that ships beside the
// programs (zort-mapa.txt, made by cmake/MakeCountyMap.py).
class CountyMap {
  public:
    struct Province {
        std::string name;
        std::string path;
    };
    struct Point {
        double x = 0, y = 0;
    };
    struct County {
        std::string province;
        std::string name;
        int x = 0, y = 0; // a point inside it
        std::string path;
        // The outline the path draws: its rings, and the box around them.
        std::vector<std::vector<Point>> rings;
        Point low, high;
    };
    // How places on Earth lie on the map: x = (longitude - west) *
    // cos(latitude0) * scale, y = (north - latitude) * scale, in degrees.
    struct Projection {
        double west = 0, north = 0, scale = 0, latitude0 = 0;
    };

    // The file's name beside the programs.
    static constexpr std::string_view kFileName = "zort-mapa.txt";

    // Errors (CannotRead) say what is wrong with the file, and where.
    [[nodiscard]] static Result<CountyMap> Load(const std::filesystem::path& path);
    [[nodiscard]] static Result<CountyMap> Parse(std::string_view text);

    int width() const { return width_; }
    int height() const { return height_; }
    // The outlines' licence notice, its lines joined by '\n'; every copy
    // of the outlines carries it.
    const std::string& notice() const { return notice_; }
    const std::vector<Province>& provinces() const { return provinces_; }
    const std::vector<County>& counties() const { return counties_; }

    // The county of a region, by its province and county as the library
    // names them (case, marks, hyphens and blanks aside), a county renamed
    // since the outlines were made included; nothing when none is.
    const County* find(std::string_view province, std::string_view county) const;

    // Where a place on Earth lies on the map; nothing when the table gives
    // no projection.
    std::optional<Point> point(double latitude, double longitude) const;
    // The county whose outline holds a point of the map (a point on a
    // border may be given to either); nothing outside every county.
    const County* at(Point point) const;

  private:
    int width_ = 0, height_ = 0;
    std::optional<Projection> projection_;
    std::string notice_;
    std::vector<Province> provinces_;
    std::vector<County> counties_;
    std::map<std::pair<std::string, std::string>, std::size_t> byName_; // folded names
};

} // namespace zort::award
