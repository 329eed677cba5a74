#!/usr/bin/env python3
"""The rules by which cmake/MakeDataLibrary.py turns postal codes into the
library's ranges and regions, on small tables of made-up rows.
    make-data-library-test.py MakeDataLibrary.py"""
import importlib.util
import sys
import unittest

found = importlib.util.spec_from_file_location("make_data_library", sys.argv.pop(1))
generator = importlib.util.module_from_spec(found)
found.loader.exec_module(generator)

LAND, OTHER, CITY = "1401", "1402", "1465"  # TERYT: two land counties, a city county


def row(code, teryt, locality="Wieś", gmina="Gmina", county=None):
    names = {LAND: "landowy", OTHER: "inny", CITY: "Miasto"}
    return {"code": code, "locality": locality, "gmina": gmina,
            "county": county or names[teryt], "province": "mazowieckie",
            "county_teryt": teryt}


def ranges(rows):
    names = {r["county_teryt"]: (r["province"], r["county"]) for r in rows}
    chosen = generator.mend_city_islands(generator.majority_counties(rows), names)
    return [tuple(r) for r in generator.ranges_of(chosen)]


class Ranges(unittest.TestCase):
    def test_each_rule(self):
        cases = [
            ("the county of most rows",
             [row("05-100", LAND), row("05-100", LAND), row("05-100", OTHER)],
             [(5100, 5100, LAND)]),
            ("a tie goes to the county of the code below",
             [row("05-100", OTHER), row("05-101", LAND), row("05-101", OTHER)],
             [(5100, 5101, OTHER)]),
            ("a tie with none below goes to the lowest TERYT code",
             [row("05-101", OTHER), row("05-101", LAND)],
             [(5101, 5101, LAND)]),
            ("unused numbers between codes of one county are its own; between two counties no one's",
             [row("05-100", LAND), row("05-150", LAND), row("05-160", OTHER)],
             [(5100, 5150, LAND), (5160, 5160, OTHER)]),
            ("a city's first code of its prefix reaches down to NN-000",
             [row("04-990", LAND), row("05-002", CITY), row("05-003", CITY)],
             [(4990, 4990, LAND), (5000, 5003, CITY)]),
            ("a land county's first code of its prefix does not",
             [row("05-002", LAND)],
             [(5002, 5002, LAND)]),
            ("a single code of another county between two of a city is the city's",
             [row("05-010", CITY), row("05-011", LAND), row("05-012", CITY)],
             [(5000, 5012, CITY)]),
            ("two such codes are the source's and stay",
             [row("05-010", CITY), row("05-011", LAND), row("05-012", LAND), row("05-013", CITY)],
             [(5000, 5010, CITY), (5011, 5012, LAND), (5013, 5013, CITY)]),
            ("a code that serves the city itself is the city's, whatever the villages",
             [row("33-300", CITY, locality="Miasto"), row("33-300", LAND), row("33-300", LAND)],
             [(33000, 33300, CITY)]),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                self.assertEqual(ranges(rows), expected)

    def test_more_ranges_than_the_format_holds_are_refused(self):
        rows = [row("%02d-%03d" % divmod(i, 1000), LAND if i % 2 else OTHER)
                for i in range(5151)]
        with self.assertRaises(SystemExit) as refused:
            ranges(rows)
        self.assertEqual(str(refused.exception),
                         "MakeDataLibrary: 5151 ranges, more than the 5150 the format holds")


class Regions(unittest.TestCase):
    def test_seat_first_then_gmina_seats_then_towns_within_240_characters(self):
        rows = [row("05-100", LAND, "Wieś"),                          # one code: a village
                row("05-101", LAND, "Miasteczko", "Miasteczko"),      # a gmina seat
                row("05-102", LAND, "Stolica", "Stolica")] + [        # the county's seat
               row("05-1%02d" % i, LAND, "Miasto Duże") for i in range(10, 14)]  # a town
        localities = generator.localities_of(rows, LAND, "Stolica")
        self.assertEqual(localities, ["Stolica", "Miasteczko", "Miasto Duże"])
        # The list stops at the first that does not fit: none after it
        # jumps ahead of it.
        record = generator.region_record("WX", "mazowieckie", "landowy",
                                         localities + ["x" * 200, "y"])
        self.assertEqual(record, "WX R mazowieckie;landowy;Stolica;Miasteczko;Miasto Duże")
        self.assertLessEqual(len(generator.region_record("WX", "śląskie", "c", ["z" * 300])), 240)


if __name__ == "__main__":
    unittest.main(verbosity=1)
