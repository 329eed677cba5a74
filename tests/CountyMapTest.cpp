/*
 * Checks how the county outline table is parsed and searched. Both tests go through
 * CountyMap::Parse, which yields either a map or an error with a message. The first reads a shared
 * fixture back and looks counties up by province and name; the second feeds in small broken tables
 * and compares the whole Polish message.
 */
#include "award/CountyMap.h"
#include "tests/CountyMapFixture.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace zort {
namespace {

TEST(CountyMap, FindsEachRegionsCountyByItsNames) {
    const auto map = award::CountyMap::Parse(test::kCountyMapFixture);
    ASSERT_TRUE(map) << map.error().message;
    EXPECT_EQ(map->width(), 100);
    EXPECT_EQ(map->height(), 80);
    EXPECT_EQ(map->notice(), "Licence <of the outlines>\n\nCopyright (c) 2019\n");
    // The lookups below find counties in three provinces, so this count of 2 is not the number of
    // provinces that have counties.
    ASSERT_EQ(map->provinces().size(), 2u);
    // The third text is the name the found county carries, which may differ from the one asked
    // for: karkonoski gives jeleniogórski. An empty one means find returns null.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"mazowieckie", "Warszawa", "Warszawa"},
        {"MAŁOPOLSKIE", "krakow", "Kraków"},             // case and marks aside
        {"dolnośląskie", "karkonoski", "jeleniogórski"}, // renamed since
        {"dolnośląskie", "jeleniogórski", "jeleniogórski"},
        {"mazowieckie", "Kraków", ""}, // another province's
        {"wielkopolskie", "Poznań", ""},
    };
    for (const auto& [province, county, found] : cases) {
        const auto* got = map->find(province, county);
        EXPECT_EQ(got ? got->name : "", found) << province << " / " << county;
    }
    EXPECT_EQ(map->find("małopolskie", "Kraków")->x, 70);
}

TEST(CountyMap, RefusesADamagedTable) {
    // Rows are numbered from 1, and faults of the whole table carry no row. A table with only a
    // size lacks both counties and licence, yet the missing counties are reported, so that check
    // comes first.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"rozmiar 100\nP a\tb\t1\t1\tM0 0z\n", "mapa powiatów, wiersz 1: rozmiar to dwie liczby"},
        {"rozmiar 100 80\nP a\tb\t1\tM0 0z\n",
         "mapa powiatów, wiersz 2: powiat to województwo, nazwa, x, y i ścieżka"},
        // path data that would leave its attribute on the page
        {"rozmiar 100 80\nP a\tb\t1\t1\tM0 0\"><script>\n",
         "mapa powiatów, wiersz 2: powiat to województwo, nazwa, x, y i ścieżka"},
        {"rozmiar 100 80\nW a\tM0 0z<\n",
         "mapa powiatów, wiersz 2: województwo to nazwa i ścieżka"},
        {"rozmiar 100 80\nX\n", "mapa powiatów, wiersz 2: nieznany wiersz"},
        {"rzut 19 51 0 52\n", "mapa powiatów, wiersz 1: rzut to cztery liczby"},
        // path data that draws more than moves, lines and closes
        {"rozmiar 100 80\nP a\tb\t1\t1\tM0 0h5v5z\n",
         "mapa powiatów, wiersz 2: powiat to województwo, nazwa, x, y i ścieżka"},
        {"rozmiar 100 80\n", "mapa powiatów: brak rozmiaru albo powiatów"},
        {"rozmiar 100 80\nP a\tb\t1\t1\tM0 0z\n", "mapa powiatów: brak licencji granic"},
        {"", "mapa powiatów: brak rozmiaru albo powiatów"},
    };
    for (const auto& [text, message] : cases) {
        const auto map = award::CountyMap::Parse(text);
        // Stops here if the table parses, since the next line reads the error.
        ASSERT_FALSE(map) << text;
        EXPECT_EQ(map.error().message, message) << text;
    }
}

} // namespace
} // namespace zort
