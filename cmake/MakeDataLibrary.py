#!/usr/bin/env python3
"""Makes what the program ships from Polish postal codes with their
localities, gminas, counties and positions (GeoNames, CC BY 4.0), the
project's own table of regions and the county outlines:

    python3 cmake/MakeDataLibrary.py POSTAL.tsv data/sample/regions.tsv \\
        COUNTIES.geojson PROVINCES.geojson \\
        data/sample/zort-sample.txt.in data/sample/zort-miejscowosci.txt

- the source of the data library (zort-sample.txt.in, which zort-cli build
  turns into zort.dll): ranges of codes and the regions they answer;
- the gazetteer (zort-miejscowosci.txt), shipped beside the library: every
  locality with its gmina, county and the codes that serve it, and every
  code that serves more than one county with those counties.

POSTAL.tsv has the columns code, locality, gmina, county, province,
county_teryt, latitude, longitude; regions.tsv names each county's ZORT
designator by its TERYT code, in the order of the region IDs. A row with
a malformed code, an unknown county or a position outside Poland is
refused, named by its line, and nothing is written.

Rows that decide nothing (each named on the error stream): the source
keeps, beside a code's real localities, rows that are not where the code
is, most of them the capital of the voivodeship the code belonged to
before 1999 (59-300 lists Legnica beside Lubin and its villages, 25 km
away; 42-300 Bielsko-Biała beside Myszków, 90 km away). A row is evidence
of nothing when
- its position lies outside its own county by more than OUTSIDE_KM (the
  outlines are simplified to about a kilometre), or
- it lies more than FAR_KM from where the code's other rows are and from
  where each of the codes numbered around it in its hundred is (postal
  districts are numbered by area, so a real locality is near one or the
  other; 59-300 lists Legnica, 24 km from Lubin's villages and 20 km from
  the other codes of 59-3xx, which are Lubin's); a code's
  only row, which nothing in its code contradicts, must lie more than
  LONE_FAR_KM from each of them (99-338 Sulmierzyce, 106 km from the
  codes around it, is 98-338 mistyped).
- its code is a single one between two codes of one city, and the city
  is none of its rows (a mistyped code in the city's run);
- it is a city's row in a code that is another town's post office (see
  Ranges) and lies outside the area the code's other rows cover: a
  capital's remnant (76-270, Ustka's, lists Słupsk).
Such rows are left out of the library's rules and of the gazetteer.

Ranges (IDs 1 to 5150), in the order of their codes:
- a code answers the county of most of its rows; a tie goes to the tied
  county of the nearest listed code below it, else to the lowest TERYT
  code;
- a code that serves a city with its own county answers the city (its
  streets and post offices), however many villages around share it,
  unless it is another town's post office: a gmina seat among its rows
  whose own codes lie nearer it in number than the city's do (post offices
  number their districts one after another); of two cities, the one whose
  codes lie nearer;
- a city county with no code of its own in the source (the city's one
  code shared with the villages around it: 21-500 Biała Podlaska, 33-300
  Nowy Sącz) answers every code that serves the city itself;
- listed codes of one county that follow each other, with only unlisted
  numbers between them, make one range: those numbers (the special codes
  of post offices and large addressees, a listed code whose every row
  decided nothing) answer that county;
- the first listed code of a two-digit prefix (NN-000 to NN-999) that is a
  city county's reaches down to NN-000 where no other range does: the
  special codes of a city's main post office and large addressees
  (10-001, 25-001, 00-001 ...) lie there;
- every other number answers "not found".
Every county keeps a code, and no listed code answers a county none of
whose localities it serves; the generator stops when either would fail.
The ranges fit the 5,150 the format holds with room to spare; a table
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
import json
import math
import re
import statistics
import sys

LAST_RANGE_ID = 5150
FIRST_REGION_ID = 10000
RECORD_CAPACITY = 240
TOWN_CODES = 3  # a locality with this many codes or more is a town
VERSION = "GN26"  # GeoNames, as the data of 2026
VERSION_DATE = "2026-11-01"
OUTSIDE_KM = 3.0  # beyond the outlines' simplification and GeoNames' rounding
FAR_KM = 25.0  # farther than a rural postal district and its neighbours reach
LONE_FAR_KM = 50.0  # a code's only row: nothing in the code says otherwise
NEIGHBOURS = 3  # codes on each side that say where a code's numbers lie
# Poland with a margin: a position outside is no Polish locality's.
SOUTH, NORTH, WEST, EAST = 48.9, 55.0, 14.0, 24.3
# The voivodeships' letters, as the POLSKA diploma and ADIF give them.
POLSKA = {
    "dolnośląskie": "D", "kujawsko-pomorskie": "P", "lubelskie": "L", "lubuskie": "B",
    "łódzkie": "C", "małopolskie": "M", "mazowieckie": "R", "opolskie": "U",
    "podkarpackie": "K", "podlaskie": "O", "pomorskie": "F", "śląskie": "G",
    "świętokrzyskie": "S", "warmińsko-mazurskie": "J", "wielkopolskie": "W",
    "zachodniopomorskie": "Z",
}
# Counties renamed since the outlines were made: the postal name, the outlines'.
RENAMED = {"karkonoski": "jeleniogórski"}


def is_city_county(teryt):
    return int(teryt[2:]) >= 61  # TERYT numbers city counties from 61


def code_number(code):
    return int(code.replace("-", ""))


def code_text(number):
    return "%02d-%03d" % divmod(number, 1000)


def say(text):
    print("MakeDataLibrary: " + text, file=sys.stderr)


# Positions ------------------------------------------------------------------

def km(a, b):
    """Between two (latitude, longitude) points, near enough for Poland."""
    (lat1, lon1), (lat2, lon2) = a, b
    x = (lon2 - lon1) * math.cos(math.radians((lat1 + lat2) / 2))
    return 111.2 * math.hypot(x, lat2 - lat1)


def position(row):
    return (float(row["latitude"]), float(row["longitude"]))


def middle(points):
    """Where most of the points are: their median, which a stray row does
    not move."""
    return (statistics.median(p[0] for p in points), statistics.median(p[1] for p in points))


def inside_ring(point, ring):
    lat, lon = point
    result = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (y1 > lat) != (y2 > lat) and lon < (x2 - x1) * (lat - y1) / (y2 - y1) + x1:
            result = not result
    return result


def inside(point, polygons):
    """Whether (latitude, longitude) lies in polygons of GeoJSON rings."""
    return any(inside_ring(point, polygon[0]) and
               not any(inside_ring(point, hole) for hole in polygon[1:]) for polygon in polygons)


def distance_to_border(point, polygons):
    lat, lon = point
    scale = math.cos(math.radians(lat))
    best = math.inf
    for polygon in polygons:
        for ring in polygon:
            for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
                ax, ay = (x1 - lon) * scale, y1 - lat
                dx, dy = (x2 - x1) * scale, y2 - y1
                length = dx * dx + dy * dy
                t = 0.0 if length == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / length))
                best = min(best, 111.2 * math.hypot(ax + t * dx, ay + t * dy))
    return best


def read_outlines(counties_file, provinces_file):
    """Each county's polygons by (province, county name as the postal codes
    write it); a county's province is the one that holds its interior."""
    def polygons_of(feature):
        geometry = feature["geometry"]
        raw = [geometry["coordinates"]] if geometry["type"] == "Polygon" else geometry["coordinates"]
        # GeoJSON rings are (longitude, latitude); the tests' are written so too.
        return [[[(lon, lat) for lon, lat in ring] for ring in polygon] for polygon in raw]
    provinces = [(f["properties"]["nazwa"], polygons_of(f))
                 for f in json.load(open(provinces_file, encoding="utf-8"))["features"]]
    outlines = {}
    for feature in json.load(open(counties_file, encoding="utf-8"))["features"]:
        name = feature["properties"]["nazwa"][len("powiat "):]
        polygons = polygons_of(feature)
        ring = max((p[0] for p in polygons), key=len)
        probe = interior(polygons)
        holders = [p for p, polys in provinces if inside(probe, polys)]
        if len(holders) != 1:
            sys.exit("MakeDataLibrary: powiat %s: in %d provinces" % (name, len(holders)))
        outlines[(holders[0], name)] = polygons
        del ring
    return outlines


def interior(polygons):
    """A point well inside the largest polygon: the grid point farthest
    from its border."""
    polygon = max(polygons, key=lambda p: len(p[0]))
    lons = [x for x, _ in polygon[0]]
    lats = [y for _, y in polygon[0]]
    best, where = -1.0, None
    steps = 16
    for i in range(1, steps):
        for j in range(1, steps):
            point = (min(lats) + (max(lats) - min(lats)) * j / steps,
                     min(lons) + (max(lons) - min(lons)) * i / steps)
            if inside(point, [polygon]):
                d = distance_to_border(point, [polygon])
                if d > best:
                    best, where = d, point
    return where


# Rows -----------------------------------------------------------------------

CODE = re.compile(r"^\d\d-\d\d\d$")


def checked_rows(table, known_teryt):
    """The rows of the postal table, each refused by its line when its code
    is malformed, its county unknown or its position outside Poland."""
    rows = []
    for line, row in enumerate(table, start=2):
        def refuse(why):
            sys.exit("MakeDataLibrary: wiersz %d: %s" % (line, why))
        if not CODE.match(row.get("code") or ""):
            refuse("kod „%s” to nie NN-NNN" % row.get("code"))
        if row.get("county_teryt") not in known_teryt:
            refuse("powiat %s (%s) nie jest w tabeli regionów" % (row.get("county"),
                                                                row.get("county_teryt")))
        try:
            lat, lon = float(row["latitude"]), float(row["longitude"])
        except (KeyError, TypeError, ValueError):
            refuse("położenie „%s, %s” to nie liczby" % (row.get("latitude"), row.get("longitude")))
        if not (SOUTH <= lat <= NORTH and WEST <= lon <= EAST):
            refuse("położenie %s, %s leży poza Polską" % (row["latitude"], row["longitude"]))
        row["line"] = line
        rows.append(row)
    return rows


def evidence(rows, outlines):
    """The rows that say where a code is, and those that say nothing, each
    of the latter named with why."""
    by_code = collections.defaultdict(list)
    for row in rows:
        by_code[row["code"]].append(row)
    codes = sorted(by_code)
    where = {code: middle([position(r) for r in by_code[code]]) for code in codes}
    kept, dropped = [], []
    for index, code in enumerate(codes):
        # The codes numbered around it in its hundred (a post office's
        # district numbers, 59-300 to 59-399 Lubin's), or beside it when
        # its hundred has no other.
        near = codes[max(0, index - NEIGHBOURS):index] + codes[index + 1:index + 1 + NEIGHBOURS]
        hundred = code_number(code) // 100
        around = [c for c in near if code_number(c) // 100 == hundred] or near
        for row in by_code[code]:
            point = position(row)
            polygons = outlines.get((row["province"], RENAMED.get(row["county"], row["county"])))
            why = None
            if polygons and not inside(point, polygons):
                outside = distance_to_border(point, polygons)
                if outside > OUTSIDE_KM:
                    why = "leży %.0f km poza powiatem %s" % (outside, row["county"])
            if why is None:
                others = [position(r) for r in by_code[code] if r is not row]
                from_others = km(point, middle(others)) if others else math.inf
                from_around = min((km(point, where[c]) for c in around), default=math.inf)
                if from_others > FAR_KM and from_around > (FAR_KM if others else LONE_FAR_KM):
                    why = ("leży %.0f km od innych miejscowości kodu i %.0f km od kodów obok"
                           % (from_others, from_around) if others else
                           "jedyna miejscowość kodu, %.0f km od kodów obok" % from_around)
            if why:
                dropped.append((row, why))
            else:
                kept.append(row)
    return kept, dropped


# Ranges ---------------------------------------------------------------------

def chosen_counties(rows):
    """Each listed code's county, by the rules above, from the rows that
    say where codes are."""
    votes = collections.defaultdict(collections.Counter)
    by_code = collections.defaultdict(list)
    codes_of = collections.defaultdict(set)  # (locality, gmina, county) -> its codes
    serves_city = collections.defaultdict(set)  # code -> city counties whose city it serves
    for row in rows:
        code = code_number(row["code"])
        votes[code][row["county_teryt"]] += 1
        by_code[code].append(row)
        codes_of[place(row)].add(code)
        if is_city_county(row["county_teryt"]) and row["locality"] == row["county"]:
            serves_city[code].add(row["county_teryt"])
    chosen = {}
    previous = None
    for code in sorted(votes):
        # A code that is a city's post office is the city's, though the
        # villages around that share it may be more rows (76-200 is
        # Słupsk's with nineteen villages of the gmina named after it);
        # any other code goes by its rows.
        city = post_office(code, by_code[code], codes_of)
        if city:
            chosen[code] = previous = city
            continue
        counted = votes[code].most_common()
        best = counted[0][1]
        tied = sorted(teryt for teryt, n in counted if n == best)
        chosen[code] = previous if previous in tied else tied[0]
        previous = chosen[code]
    # A city with no code of its own answers the codes that serve it.
    own = {teryt for teryt in chosen.values() if is_city_county(teryt)}
    for code in sorted(serves_city):
        for city in serves_city[code]:
            if city not in own:
                chosen[code] = city
    return chosen


def place(row):
    return (row["locality"], row["gmina"], row["county_teryt"])


def post_office(code, rows, codes_of):
    """The city county whose post office a code is, or nothing. Post
    offices number their districts one after another, so a code is the
    office's whose other codes lie next to it: of the cities it serves, the
    one nearest in number (44-247 serves Rybnik and Żory, whose codes are
    44-240 to 44-251), unless a gmina's seat outside the city counties lies
    nearer still (72-010 is Police's, with 72-009 and 72-011 beside it,
    though it serves a corner of Szczecin, 70-001 to 71-871; 43-100 is
    Tychy's, beside 43-109, though the source lists Pszczyna there too,
    whose own code is 43-200). A town with no other code is nearest of all."""
    def nearness(row):
        others = codes_of[place(row)] - {code}
        return min((abs(code - c) for c in others), default=0)
    cities = [(nearness(r), r["county_teryt"]) for r in rows
              if is_city_county(r["county_teryt"]) and r["locality"] == r["county"]]
    if not cities:
        return None
    city_nearness, city = min(cities)
    seats = [nearness(r) for r in rows
             if not is_city_county(r["county_teryt"]) and r["locality"] == r["gmina"]]
    return None if min(seats, default=math.inf) < city_nearness else city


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


def islands(rows, chosen):
    """The rows of a single code between two codes of one city that name
    none of the city, each with why: the source's mistypes (00-200 lists
    only Budzyno, 80 km away in makowski; 04-411 four villages of
    ostrołęcki whose code is 07-411). Those codes belong to the city's run,
    and their numbers answer the city as its special codes do."""
    listed = sorted(chosen)
    counties_of = collections.defaultdict(set)
    for row in rows:
        counties_of[code_number(row["code"])].add(row["county_teryt"])
    names = {row["county_teryt"]: row["county"] for row in rows}
    city_around = {}
    for before, code, after in zip(listed, listed[1:], listed[2:]):
        city = chosen[before]
        if is_city_county(city) and chosen[after] == city and city not in counties_of[code]:
            city_around[code] = city
    return [(row, "jedyny kod między kodami miasta %s, a miasta w nim nie ma" %
             names[city_around[code_number(row["code"])]])
            for row in rows if code_number(row["code"]) in city_around]


def remnants(rows, chosen):
    """The rows of a city in a code that is another town's post office and
    that lie outside the area its other rows cover, each with why: the
    voivodeship capitals the source keeps from before 1999 (59-300, Lubin's
    post office, lists Legnica 24 km from Lubin's villages; 76-270, Ustka's,
    Słupsk). A city's corner that a town's office serves lies among its
    other rows and stays (Szczecin's in 72-010, Police's)."""
    by_code = collections.defaultdict(list)
    for row in rows:
        by_code[code_number(row["code"])].append(row)
    found = []
    for code, code_rows in by_code.items():
        for row in code_rows:
            if not (is_city_county(row["county_teryt"]) and row["locality"] == row["county"]
                    and chosen[code] != row["county_teryt"]):
                continue
            others = [position(r) for r in code_rows if r is not row]
            if not others:
                continue
            centre = middle(others)
            reach = max(km(p, centre) for p in others)
            away = km(position(row), centre)
            if away > reach:
                found.append((row, "poczta innej miejscowości, a miasto leży %.0f km od środka "
                                   "jej miejscowości (najdalsza %.0f km)" % (away, reach)))
    return found


def check_answers(chosen, rows, regions):
    """Every county keeps a code, and every code answers a county it serves."""
    serves = collections.defaultdict(set)
    for row in rows:
        serves[code_number(row["code"])].add(row["county_teryt"])
    for code, teryt in chosen.items():
        if teryt not in serves[code]:
            sys.exit("MakeDataLibrary: %s answers %s, which none of its localities is in" %
                     (code_text(code), teryt))
    answered = set(chosen.values())
    lost = [r["teryt"] for r in regions if r["teryt"] not in answered]
    if lost:
        sys.exit("MakeDataLibrary: no code answers %s" % ", ".join(lost))


# Regions --------------------------------------------------------------------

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


def library_lines(rows, regions, chosen):
    """The library source's lines."""
    names = {row["county_teryt"]: (row["province"], row["county"]) for row in rows}
    zort_of = {region["teryt"]: region["zort"] for region in regions}
    last_region_id = FIRST_REGION_ID + len(regions) - 1
    lines = ["0\t%s %s @ZORT_MAKER_TAG@ *%d" % (VERSION, VERSION_DATE, last_region_id)]
    for number, (low, high, teryt) in enumerate(ranges_of(chosen), start=1):
        lines.append("%d\t%05d %05d %s" % (number, low, high, zort_of[teryt]))
    for number, region in enumerate(regions, start=FIRST_REGION_ID):
        province, county = names[region["teryt"]]
        districts = region["districts"]
        localities = (districts.split(";") if districts else
                      localities_of(rows, region["teryt"], region["seat"]))
        lines.append("%d\t%s" % (number, region_record(region["zort"], province, county,
                                                         localities)))
    return lines


# The gazetteer --------------------------------------------------------------

def code_spans(numbers):
    """Codes as the gazetteer writes them: runs of following numbers as
    NN-NNN+K (K more after the first), others alone, separated by blanks."""
    spans = []
    for number in sorted(numbers):
        if spans and spans[-1][1] == number - 1:
            spans[-1][1] = number
        else:
            spans.append([number, number])
    return " ".join(code_text(a) + ("+%d" % (b - a) if b > a else "") for a, b in spans)


def gazetteer_lines(rows, regions, chosen):
    zort_of = {region["teryt"]: region["zort"] for region in regions}
    serves = collections.defaultdict(set)
    places = collections.defaultdict(lambda: collections.defaultdict(
        lambda: collections.defaultdict(set)))  # teryt -> gmina -> locality -> codes
    for row in rows:
        number = code_number(row["code"])
        serves[number].add(row["county_teryt"])
        places[row["county_teryt"]][row["gmina"]][row["locality"]].add(number)
    shared = sorted(code for code, counties in serves.items() if len(counties) > 1)
    lines = ["wersja\t%s  %s" % (VERSION, VERSION_DATE),
             "wspólne\t%d" % len(shared)]
    for code in shared:
        others = sorted(serves[code] - {chosen[code]}, key=lambda t: zort_of[t])
        lines.append("%s\t%s" % (code_text(code), " ".join(zort_of[t] for t in [chosen[code]] +
                                                                  others)))
    count = sum(len(localities) for gminas in places.values() for localities in gminas.values())
    lines.append("miejscowości\t%d" % count)
    for region in regions:
        lines.append("R\t%s" % region["zort"])
        for gmina in sorted(places[region["teryt"]]):
            lines.append("G\t%s" % gmina)
            localities = places[region["teryt"]][gmina]
            for locality in sorted(localities):
                lines.append("%s\t%s" % (locality, code_spans(localities[locality])))
    return lines


LIBRARY_HEADER = """\
# The data library zort ships: every Polish postal code with its county.
# Postal codes: GeoNames (www.geonames.org), CC BY 4.0; county, gmina and
# province names from the TERYT register (Statistics Poland, public data).
# A postal district is not always one county: a code answers the county of
# most of its localities, a city's own codes the city. Made by
# cmake/MakeDataLibrary.py (its rules are there) from the postal codes,
# data/sample/regions.tsv and the county outlines; do not edit.
# Format: ID, a tab, the text. ID 0 is the header; 1 to 5150 are ranges
# (lowest key, highest key, region key); 10000 on are regions
# (ZORT designator, POLSKA designator, province;county;localities).
# The build fills in the maker tag and turns this into build/zort.dll.
"""

GAZETTEER_HEADER = """\
# Spis miejscowości do biblioteki danych zort: każda miejscowość z gminą,
# powiatem i kodami pocztowymi, i każdy kod, który obsługuje kilka powiatów.
# Postal codes: GeoNames (www.geonames.org), CC BY 4.0; nazwy gmin, powiatów
# i województw z rejestru TERYT (GUS). Zrobione przez cmake/MakeDataLibrary.py
# razem z biblioteką; nie edytować.
# wersja<TAB>wersja biblioteki, do której spis należy, jak pokazuje ją okno „Info”
# wspólne<TAB>N, potem N wierszy: kod<TAB>regiony (wyróżniki ZORT), najpierw
#   ten, który podaje biblioteka
# miejscowości<TAB>N, potem: R<TAB>region, G<TAB>gmina, miejscowość<TAB>kody
#   (NN-NNN+K: ten kod i K następnych)
"""


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    postal, regions_file, counties, provinces, library_file, gazetteer_file = sys.argv[1:]
    regions = read_regions(regions_file)
    with open(postal, encoding="utf-8") as table:
        rows = checked_rows(csv.DictReader(table, delimiter="\t"),
                            {region["teryt"] for region in regions})
    kept, dropped = evidence(rows, read_outlines(counties, provinces))
    for rule in (islands, remnants):
        found = rule(kept, chosen_counties(kept))
        kept = [row for row in kept if not any(row is f for f, _ in found)]
        dropped += found
    for row, why in sorted(dropped, key=lambda d: d[0]["line"]):
        say("%s %s (%s): %s; nie rozstrzyga" % (row["code"], row["locality"], row["county"], why))
    chosen = chosen_counties(kept)
    check_answers(chosen, kept, regions)
    with open(library_file, "w", encoding="utf-8") as out:
        out.write(LIBRARY_HEADER + "\n" + "\n".join(library_lines(kept, regions, chosen)) + "\n")
    with open(gazetteer_file, "w", encoding="utf-8") as out:
        out.write(GAZETTEER_HEADER + "\n".join(gazetteer_lines(kept, regions, chosen)) + "\n")


if __name__ == "__main__":
    main()
