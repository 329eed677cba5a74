#pragma once

#include <string_view>

namespace zort {

// Where the shipped library's postal codes come from, as their licence
// (CC BY 4.0) asks to be said wherever they go: the information box and
// the award page say it.
inline constexpr std::string_view kPostalCodesAttribution =
    "Kody pocztowe: GeoNames (www.geonames.org), CC BY 4.0";

} // namespace zort
