#!/usr/bin/env python3
"""Makes the county map zort-cli's award page draws (log/map/powiaty.txt)
from the outlines of Poland's counties and provinces (GeoJSON, WGS84):

    python3 cmake/MakeCountyMap.py COUNTIES.geojson PROVINCES.geojson LICENSE > log/map/powiaty.txt

The outlines are projected (equirectangular, true to scale at 52 degrees
north), simplified to about half a pixel of a map 800 pixels wide, and
written with whole-pixel coordinates as SVG path data. Each county's
province is the one that holds its interior; its interior point, where a
label or a test may look, is the point of it farthest from its border.
The outlines' licence notice travels inside the table (L rows), so that
the table and every page drawn from it carry it. The projection is written
too (the rzut row), so that a place on Earth, a contact's locator, can be
found on the map.
"""
import json
import math
import sys

WIDTH = 800
TOLERANCE = 0.55  # pixels
LATITUDE = math.radians(52.0)


def rings_of(geometry):
    if geometry["type"] == "Polygon":
        return [geometry["coordinates"]]
    return geometry["coordinates"]  # MultiPolygon: polygons of rings


def simplify(points, tolerance):
    """Douglas-Peucker, iterative."""
    if len(points) < 3:
        return points
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        first, last = stack.pop()
        (ax, ay), (bx, by) = points[first], points[last]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        farthest, index = 0.0, None
        for i in range(first + 1, last):
            px, py = points[i]
            if length == 0:
                d = math.hypot(px - ax, py - ay)
            else:
                d = abs(dy * px - dx * py + bx * ay - by * ax) / length
            if d > farthest:
                farthest, index = d, i
        if index is not None and farthest > tolerance:
            keep[index] = True
            stack.append((first, index))
            stack.append((index, last))
    return [p for p, k in zip(points, keep) if k]


def inside(point, ring):
    x, y = point
    result = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            result = not result
    return result


def inside_polygon(point, polygon):
    return inside(point, polygon[0]) and not any(inside(point, hole) for hole in polygon[1:])


def border_distance(point, polygon):
    x, y = point
    best = math.inf
    for ring in polygon:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            dx, dy = x2 - x1, y2 - y1
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best


def interior_point(polygons):
    """The point farthest from the border of the largest polygon, on a grid."""
    polygon = max(polygons, key=lambda p: area(p[0]))
    xs = [x for x, _ in polygon[0]]
    ys = [y for _, y in polygon[0]]
    best, where = -1.0, None
    steps = 24
    for i in range(steps + 1):
        for j in range(steps + 1):
            p = (min(xs) + (max(xs) - min(xs)) * i / steps, min(ys) + (max(ys) - min(ys)) * j / steps)
            if inside_polygon(p, polygon):
                d = border_distance(p, polygon)
                if d > best:
                    best, where = d, p
    return where


def area(ring):
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]))) / 2


def path(polygons):
    parts = []
    for polygon in polygons:
        for ring in polygon:
            points = [(round(x), round(y)) for x, y in ring]
            compact = [points[0]]
            for p in points[1:]:
                if p != compact[-1]:
                    compact.append(p)
            if len(compact) > 1 and compact[-1] == compact[0]:
                compact.pop()
            if len(compact) < 3:
                continue
            text = "M%d %d" % compact[0]
            steps = []
            for (x1, y1), (x2, y2) in zip(compact, compact[1:]):
                steps.append("%d" % (x2 - x1) + ("%d" % (y2 - y1) if y2 - y1 < 0 else " %d" % (y2 - y1)))
            joined = ""
            for step in steps:
                joined += step if (not joined or step.startswith("-")) else " " + step
            parts.append(text + "l" + joined + "z")
    return "".join(parts)


def main(counties_file, provinces_file, license_file):
    counties = json.load(open(counties_file, encoding="utf-8"))["features"]
    provinces = json.load(open(provinces_file, encoding="utf-8"))["features"]
    every = [pt for f in counties for poly in rings_of(f["geometry"]) for ring in poly for pt in ring]
    west, east = min(p[0] for p in every), max(p[0] for p in every)
    south, north = min(p[1] for p in every), max(p[1] for p in every)
    scale = WIDTH / ((east - west) * math.cos(LATITUDE))
    height = math.ceil((north - south) * scale)

    def project(polygons):
        result = []
        for polygon in polygons:
            rings = []
            for ring in polygon:
                points = [((lon - west) * math.cos(LATITUDE) * scale, (north - lat) * scale) for lon, lat in ring]
                if points[0] == points[-1]:
                    points = points[:-1]
                rings.append(simplify(points + points[:1], TOLERANCE)[:-1])
            result.append(rings)
        return result

    projected_provinces = [(f["properties"]["nazwa"], project(rings_of(f["geometry"]))) for f in provinces]
    out = sys.stdout
    out.write("# Powiaty i województwa Polski do mapy dyplomu (zort-cli award --html).\n")
    out.write("# Zrobione przez cmake/MakeCountyMap.py z granic (GeoJSON) opisanych w README.\n")
    out.write("# L wiersz licencji granic; rozmiar SZEROKOŚĆ WYSOKOŚĆ; W województwo<TAB>ścieżka;\n")
    out.write("# P województwo<TAB>powiat<TAB>x<TAB>y<TAB>ścieżka (x, y: punkt wewnątrz powiatu)\n")
    out.write("# rzut ZACHÓD PÓŁNOC SKALA SZEROKOŚĆ: x = (długość - ZACHÓD) * cos(SZEROKOŚĆ) * SKALA,\n")
    out.write("#   y = (PÓŁNOC - szerokość) * SKALA, w stopniach\n")
    for line in open(license_file, encoding="utf-8").read().rstrip("\n").split("\n"):
        out.write(("L " + line).rstrip() + "\n")
    out.write("rozmiar %d %d\n" % (WIDTH, height))
    out.write("rzut %.6f %.6f %.6f %.1f\n" % (west, north, scale, math.degrees(LATITUDE)))
    for name, polygons in sorted(projected_provinces):
        out.write("W %s\t%s\n" % (name, path(polygons)))
    rows = []
    for feature in counties:
        name = feature["properties"]["nazwa"]
        assert name.startswith("powiat ")
        polygons = project(rings_of(feature["geometry"]))
        x, y = interior_point(polygons)
        holders = [p for p, polys in projected_provinces if any(inside_polygon((x, y), poly) for poly in polys)]
        if len(holders) != 1:
            sys.exit("%s: in %d provinces" % (name, len(holders)))
        rows.append((holders[0], name[len("powiat "):], x, y, path(polygons)))
    for province, county, x, y, d in sorted(rows):
        out.write("P %s\t%s\t%d\t%d\t%s\n" % (province, county, round(x), round(y), d))


if __name__ == "__main__":
    main(*sys.argv[1:4])
