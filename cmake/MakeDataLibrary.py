#!/usr/bin/env python3
"""Makes the source of the data library the program ships
(data/sample/zort-sample.txt.in, which zort-cli build turns into zort.dll)
from Polish postal codes with their counties (GeoNames, CC BY 4.0) and the
project's own table of regions:

    python3 cmake/MakeDataLibrary.py POSTAL.tsv data/sample/regions.tsv > data/sample/zort-sample.txt.in

POSTAL.tsv has the columns code, locality, gmina, county, province,
county_teryt (and more, unused); regions.tsv names each county's ZORT
designator by its TERYT code, in the order of the region IDs.

Ranges (IDs 1 to 5150), in the order of their codes:
- a listed code that serves a city with its own county answers the city;
- any other listed code answers the county of most of its rows; a tie goes to the
  tied county of the nearest listed code below it, else to the lowest
  TERYT code;
- a single code between two codes of one city county answers the city
  (the source's few errors there would split a city in two);
- listed codes of one county that follow each other, with only unlisted
  numbers between them, make one range: those numbers answer that county;
- the first listed code of a two-digit prefix (NN-000 to NN-999) that is a
  city county's reaches down to NN-000 where no other range does: the
  special codes of a city's main post office and large addressees
  (10-001, 25-001, 00-001 ...) lie there;
- every other number answers "not found".
The fit within the 5,150 ranges the format holds costs nothing: the ranges
are about a fifth of that, and no listed code changes its answer. A table
that needed more would be refused here rather than cut.

Regions (IDs 10000 on, one a county): the ZORT designator, the POLSKA
designator (the voivodeship's letter, as the POLSKA diploma and ADIF's
Polish STATE values have it), then province;county;localities. The
localities are the county's gmina seats and its towns (a locality of three
codes or more), most codes first, as many as fit the record's 240
characters, the county's seat (named in regions.tsv) first; a city county
lists its districts from regions.tsv instead.
"""
import collections
import csv
import sys

LAST_RANGE_ID = 5150
FIRST_REGION_ID = 10000
RECORD_CAPACITY = 240
TOWN_CODES = 3  # a locality with this many codes or more is a town
VERSION = "GN26"  # GeoNames, as the data of 2026
VERSION_DATE = "2026-11-01"
# The voivodeships' letters, as the POLSKA diploma and ADIF give them.
POLSKA = {
    "dolnośląskie": "D", "kujawsko-pomorskie": "P", "lubelskie": "L", "lubuskie": "B",
    "łódzkie": "C", "małopolskie": "M", "mazowieckie": "R", "opolskie": "U",
    "podkarpackie": "K", "podlaskie": "O", "pomorskie": "F", "śląskie": "G",
    "świętokrzyskie": "S", "warmińsko-mazurskie": "J", "wielkopolskie": "W",
    "zachodniopomorskie": "Z",
}


def is_city_county(teryt):
    return int(teryt[2:]) >= 61  # TERYT numbers city counties from 61


def code_number(code):
    return int(code.replace("-", ""))


def majority_counties(rows):
    """Each listed code's county, by the rule of most rows (see above)."""
    votes = collections.defaultdict(collections.Counter)
    city_codes = {}
    for row in rows:
        code = code_number(row["code"])
        votes[code][row["county_teryt"]] += 1
        if is_city_county(row["county_teryt"]) and row["locality"] == row["county"]:
            city_codes[code] = row["county_teryt"]
    chosen = {}
    previous = None
    for code in sorted(votes):
        # A code that serves a city with its own county is the city's, though
        # the villages around that share it may be more rows: 33-300 is Nowy
        # Sącz's (one row) as much as fourteen villages' of nowosądecki, and
        # by most rows Nowy Sącz, Siedlce, Leszno and a dozen other cities
        # would have no code at all.
        if code in city_codes:
            chosen[code] = previous = city_codes[code]
            continue
        counted = votes[code].most_common()
        best = counted[0][1]
        tied = sorted(teryt for teryt, n in counted if n == best)
        chosen[code] = previous if previous in tied else tied[0]
        previous = chosen[code]
    return chosen


def mend_city_islands(chosen, names):
    """A single code between two codes of one city county that the source
    puts in another county answers the city: such a code is the source's
    error (00-200 in Warszawa is given to Budzyno, 80 km away, in makowski),
    and a user typing a city's code would get a far village's county. Each
    such correction is said on the error stream."""
    codes = sorted(chosen)
    for before, code, after in zip(codes, codes[1:], codes[2:]):
        city = chosen[before]
        if is_city_county(city) and chosen[after] == city and chosen[code] != city:
            print("MakeDataLibrary: %05d: %s, not %s (the source's county)" %
                  (code, names[city][1], names[chosen[code]][1]), file=sys.stderr)
            chosen[code] = city
    return chosen


def ranges_of(chosen):
    """[lowest, highest, teryt] in code order, by the rules above."""
    ranges = []
    for code in sorted(chosen):
        teryt = chosen[code]
        if ranges and ranges[-1][2] == teryt:
            ranges[-1][1] = code
        else:
            ranges.append([code, code, teryt])
    covered_below = -1
    for i, (low, high, teryt) in enumerate(ranges):
        prefix_start = low - low % 1000
        first_of_prefix = covered_below < prefix_start
        if first_of_prefix and is_city_county(teryt) and low > prefix_start:
            ranges[i][0] = prefix_start
        covered_below = high
    if len(ranges) > LAST_RANGE_ID:
        sys.exit("MakeDataLibrary: %d ranges, more than the %d the format holds" %
                 (len(ranges), LAST_RANGE_ID))
    return ranges


def localities_of(rows, teryt, seat):
    """The county's seat, then its other gmina seats, then its towns, each
    group by most codes first."""
    codes = collections.defaultdict(set)
    gminas = set()
    for row in rows:
        if row["county_teryt"] == teryt:
            codes[row["locality"]].add(row["code"])
            gminas.add(row["gmina"])
    def rank(name):
        group = 0 if name == seat else 1 if name in gminas else 2
        return (group, -len(codes[name]), name)
    chosen = [name for name in codes if name == seat or name in gminas or
              len(codes[name]) >= TOWN_CODES]
    return sorted(chosen, key=rank)


def region_record(zort, province, county, localities):
    record = "%s %s %s;%s" % (zort, POLSKA[province], province, county)
    for name in localities:
        if len(record) + 1 + len(name) > RECORD_CAPACITY:
            break
        record += ";" + name
    return record


def read_regions(path):
    with open(path, encoding="utf-8") as table:
        lines = [line for line in table if not line.startswith("#")]
    return list(csv.DictReader(lines, delimiter="\t"))


def make(rows, regions):
    """The library source's lines."""
    names = {row["county_teryt"]: (row["province"], row["county"]) for row in rows}
    zort_of = {region["teryt"]: region["zort"] for region in regions}
    ranges = ranges_of(mend_city_islands(majority_counties(rows), names))
    last_region_id = FIRST_REGION_ID + len(regions) - 1
    lines = ["0\t%s %s @ZORT_MAKER_TAG@ *%d" % (VERSION, VERSION_DATE, last_region_id)]
    for number, (low, high, teryt) in enumerate(ranges, start=1):
        lines.append("%d\t%05d %05d %s" % (number, low, high, zort_of[teryt]))
    for number, region in enumerate(regions, start=FIRST_REGION_ID):
        province, county = names[region["teryt"]]
        districts = region["districts"]
        localities = (districts.split(";") if districts else
                      localities_of(rows, region["teryt"], region["seat"]))
        lines.append("%d\t%s" % (number, region_record(region["zort"], province, county,
                                                         localities)))
    return lines


HEADER = """\
# The data library zort ships: every Polish postal code with its county.
# Postal codes: GeoNames (www.geonames.org), CC BY 4.0; county, gmina and
# province names from the TERYT register (Statistics Poland, public data).
# A postal district is not always one county: a code answers the county of
# most of its localities. Made by cmake/MakeDataLibrary.py (its rules are
# there) from the postal codes and data/sample/regions.tsv; do not edit.
# Format: ID, a tab, the text. ID 0 is the header; 1 to 5150 are ranges
# (lowest key, highest key, region key); 10000 on are regions
# (ZORT designator, POLSKA designator, province;county;localities).
# The build fills in the maker tag and turns this into build/zort.dll.
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as postal:
        rows = list(csv.DictReader(postal, delimiter="\t"))
    regions = read_regions(sys.argv[2])
    sys.stdout.write(HEADER + "\n" + "\n".join(make(rows, regions)) + "\n")


if __name__ == "__main__":
    main()
