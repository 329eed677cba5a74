#!/usr/bin/env python3
"""The rules by which cmake/MakeDataLibrary.py turns postal codes into the
library's ranges and regions and into the gazetteer, on small tables of
made-up rows and square counties.
    make-data-library-test.py MakeDataLibrary.py"""
import importlib.util
import sys
import unittest

found = importlib.util.spec_from_file_location("make_data_library", sys.argv.pop(1))
generator = importlib.util.module_from_spec(found)
found.loader.exec_module(generator)

LAND, OTHER, CITY = "1401", "1402", "1465"  # TERYT: two land counties, a city county
NAMES = {LAND: "landowy", OTHER: "inny", CITY: "Miasto"}
# Where each county lies (a point inside it, its outline): the land county
# and the city about 44 by 27 km, the other county a long strip east of
# the land county. A degree of longitude here is 68.5 km, of latitude 111.2.
CENTRE = {LAND: (52.0, 20.0), OTHER: (52.0, 20.5), CITY: (52.0, 21.0)}


def rectangle(south, west, north, east):
    return [[[(west, south), (east, south), (east, north), (west, north)]]]


OUTLINES = {("mazowieckie", "landowy"): rectangle(51.8, 19.8, 52.2, 20.2),
            ("mazowieckie", "inny"): rectangle(51.8, 20.3, 52.2, 21.5),
            ("mazowieckie", "Miasto"): rectangle(51.8, 20.8, 52.2, 21.2)}


def row(code, teryt, locality="Wieś", gmina="Gmina", at=None):
    lat, lon = at or CENTRE[teryt]
    return {"code": code, "locality": locality, "gmina": gmina, "county": NAMES[teryt],
            "province": "mazowieckie", "county_teryt": teryt,
            "latitude": str(lat), "longitude": str(lon)}


def city(code):
    return row(code, CITY, "Miasto", "Miasto")


def ranges(rows):
    return [tuple(r) for r in generator.ranges_of(generator.chosen_counties(rows))]


class Evidence(unittest.TestCase):
    def test_rows_that_decide_nothing(self):
        # Codes of villages of the land county numbered around 05-102.
        near = [row("05-10%d" % i, LAND, "Wieś %d" % i) for i in (0, 1, 3, 4)]
        cases = [
            ("a stale capital row, far from its code's rows and from the codes around",
             near + [row("05-102", LAND), row("05-102", LAND), city("05-102")],
             ["05-102 Miasto: leży 68 km od innych miejscowości kodu i 68 km od kodów obok"]),
            ("a row near a code around it stays, however far from its code's rows",
             near[:3] + [row("05-102", LAND, at=(51.85, 19.85)), row("05-102", LAND, at=(51.85, 19.85)),
                         row("05-102", LAND, "Skraj", at=(52.15, 20.15)),
                         row("05-104", LAND, at=(52.15, 20.15))], []),
            ("a position outside its own county",
             near + [row("05-102", LAND, "Zbłąkana", at=(52.0, 20.25))],
             ["05-102 Zbłąkana: leży 3 km poza powiatem landowy"]),
            ("a code's only row far from every code around it: a mistyped code",
             near + [row("05-102", OTHER, "Daleka", at=(52.0, 21.3))],
             ["05-102 Daleka: jedyna miejscowość kodu, 89 km od kodów obok"]),
            ("a code's only row a county away stays: nothing in its code says otherwise",
             near + [row("05-102", OTHER, "Bliska")], []),
        ]
    def test_a_single_code_between_two_of_a_city_naming_none_of_it(self):
        rows = [city("05-010"), row("05-011", LAND, "Obca"), city("05-012")]
        mistyped = generator.islands(rows, generator.chosen_counties(rows))
        self.assertEqual([(r["locality"], why) for r, why in mistyped],
                         [("Obca", "jedyny kod między kodami miasta Miasto, a miasta w nim nie ma")])
        # Two such codes are the source's and stay.
        rows = [city("05-010"), row("05-011", LAND), row("05-012", LAND), city("05-013")]
        self.assertEqual(generator.islands(rows, generator.chosen_counties(rows)), [])

    def test_a_city_in_another_towns_post_office(self):
        # Ustka's post office: Ustka (whose only code it is) and its
        # villages; the city beyond them all is a remnant, a corner of the
        # city among them stays.
        ustka = [row("76-270", LAND, "Ustka", "Ustka"), row("76-270", LAND, at=(52.0, 20.1)),
                 city("76-200"), city("76-201")]
        for name, city_at, expected in [
                ("beyond every other row", (52.0, 21.0),
                 ["poczta innej miejscowości, a miasto leży 65 km od środka jej miejscowości "
                  "(najdalsza 3 km)"]),
                ("among them", (52.0, 20.04), [])]:
            with self.subTest(name):
                rows = ustka + [row("76-270", CITY, "Miasto", "Miasto", at=city_at)]
                found = generator.remnants(rows, generator.chosen_counties(rows))
                self.assertEqual([why for _, why in found], expected)

    def test_rows_that_are_no_rows_are_refused_by_line(self):
        good = row("05-100", LAND)
        cases = [
            ({"code": "5-100"}, "MakeDataLibrary: wiersz 3: kod „5-100” to nie NN-NNN"),
            ({"county_teryt": "9999", "county": "nieznany"},
             "MakeDataLibrary: wiersz 3: powiat nieznany (9999) nie jest w tabeli regionów"),
            ({"latitude": "40.1"},
             "MakeDataLibrary: wiersz 3: położenie 40.1, 20.0 leży poza Polską"),
            ({"longitude": "x"}, "MakeDataLibrary: wiersz 3: położenie „52.0, x” to nie liczby"),
        ]
        for change, message in cases:
            with self.subTest(message):
                with self.assertRaises(SystemExit) as refused:
                    generator.checked_rows([dict(good), dict(good, **change)], set(NAMES))
                self.assertEqual(str(refused.exception), message)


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
             [row("04-990", LAND), city("05-002"), city("05-003")],
             [(4990, 4990, LAND), (5000, 5003, CITY)]),
            ("a land county's first code of its prefix does not",
             [row("05-002", LAND)],
             [(5002, 5002, LAND)]),
            ("the city's post office is the city's, whatever the villages",
             [city("33-300"), row("33-300", LAND), row("33-300", LAND), city("33-301")],
             [(33000, 33301, CITY)]),
            ("another town's post office, whose codes lie beside it, goes by its rows",
             [city("05-010"), city("72-010"), row("72-009", LAND, "Police", "Police"),
              row("72-010", LAND, "Police", "Police"), row("72-010", LAND)],
             [(5000, 5010, CITY), (72009, 72010, LAND)]),
            ("a town whose own codes lie farther than the city's does not take it",
             [city("43-100"), city("43-109"), row("43-100", LAND, "Pszczyna", "Pszczyna"),
              row("43-100", LAND), row("43-200", LAND, "Pszczyna", "Pszczyna")],
             [(43000, 43109, CITY), (43200, 43200, LAND)]),
            ("a town with no other code is nearest of all",
             [city("76-200"), city("76-270"), row("76-270", LAND, "Ustka", "Ustka"),
              row("76-270", LAND)],
             [(76000, 76200, CITY), (76270, 76270, LAND)]),
            ("of two cities, the one whose codes lie nearer",
             [row("44-240", OTHER, "Żory", "Żory"), city("44-200"), city("44-247"),
              row("44-247", OTHER, "Żory", "Żory")],
             [(44000, 44200, CITY), (44240, 44247, OTHER)]),
            ("a city that would lose every code keeps those that serve it",
             [city("21-500"), row("21-500", LAND, "Stare Miasto", "Stare Miasto"),
              row("21-500", LAND), row("21-571", LAND, "Stare Miasto", "Stare Miasto")],
             [(21000, 21500, CITY), (21571, 21571, LAND)]),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                self.assertEqual(ranges(rows), expected)

    def test_no_code_answers_a_county_it_does_not_serve_and_every_county_keeps_one(self):
        regions = [{"teryt": LAND}, {"teryt": CITY}]
        rows = [row("05-100", LAND), city("05-101")]
        generator.check_answers(generator.chosen_counties(rows), rows, regions)
        with self.assertRaises(SystemExit) as lost:
            generator.check_answers({5100: LAND}, [row("05-100", LAND)], regions)
        self.assertEqual(str(lost.exception), "MakeDataLibrary: no code answers 1465")
        with self.assertRaises(SystemExit) as foreign:
            generator.check_answers({5100: CITY, 5101: LAND}, rows, regions)
        self.assertEqual(str(foreign.exception),
                         "MakeDataLibrary: 05-100 answers 1465, which none of its localities is in")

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


class Gazetteer(unittest.TestCase):
    def test_every_locality_with_its_codes_and_every_shared_code(self):
        rows = [city("05-100"), row("05-100", LAND, "Wieś", "Gmina"), city("05-101"),
                city("05-102"), city("05-103"), row("05-110", LAND, "Wieś", "Gmina"),
                row("05-110", LAND, "Osada", "Gmina"), row("05-110", LAND, "Wieś", "Inna")]
        regions = [{"zort": "LA", "teryt": LAND}, {"zort": "MI", "teryt": CITY},
                   {"zort": "IN", "teryt": OTHER}]
        lines = generator.gazetteer_lines(rows, regions, generator.chosen_counties(rows))
        self.assertEqual(lines, [
            "wersja\t%s  %s" % (generator.VERSION, generator.VERSION_DATE),
            "wspólne\t1",
            "05-100\tMI LA",
            "miejscowości\t4",
            "R\tLA", "G\tGmina", "Osada\t05-110", "Wieś\t05-100 05-110",
            "G\tInna", "Wieś\t05-110",
            "R\tMI", "G\tMiasto", "Miasto\t05-100+3",
            "R\tIN",
        ])


if __name__ == "__main__":
    unittest.main(verbosity=1)
