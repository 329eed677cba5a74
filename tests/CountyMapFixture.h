#pragma once

#include <string_view>

namespace zort::test {

// A small outline table: two provinces, three counties (one under the
// name it had before it was renamed).
inline constexpr std::string_view kCountyMapFixture =
    "# outlines\n"
    "L Licence <of the outlines>\n"
    "L\n"
    "L Copyright (c) 2019\n"
    "rozmiar 100 80\n"
    "W mazowieckie\tM0 0l50 0 0 80-50 0z\n"
    "W małopolskie\tM50 0l50 0 0 80-50 0z\n"
    "P mazowieckie\tWarszawa\t20\t30\tM10 10l20 0 0 30-20 0z\n"
    "P małopolskie\tKraków\t70\t30\tM60 10l20 0 0 30-20 0z\n"
    "P dolnośląskie\tjeleniogórski\t5\t70\tM0 60l10 0 0 10z\n";

} // namespace zort::test
