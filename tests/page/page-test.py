#!/usr/bin/python3
"""The award page as a browser shows it.

    page-test.py ZORT_CLI LIBRARY SAMPLE_LOG

zort-cli award --html writes the page of a small log; headless Chromium
renders it to a screenshot, and a copy with a probe script appended
reports what the page holds once parsed and laid out: its text, its
scripts, and for each county the screen point of its inside. The
screenshot's pixel there must be the county's state colour, the three
colours must tell apart in lightness, and text from the log must show as
the characters it is. The page of the sample log must stay small.
"""
import base64
import json
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "desktop"))
from contrast import contrast, read_ppm  # noqa: E402

WIDTH, HEIGHT = 1000, 1400
# The fills of the three states.
NEEDED, WORKED, CONFIRMED = (0xF4, 0xF1, 0xE8), (0xBF, 0x73, 0x00), (0x0F, 0x3D, 0x1F)


def field(name, value):
    return f"<{name}:{len(value.encode())}>{value}"


def record(**fields):
    return "".join(field(name, value) for name, value in fields.items()) + "<EOR>\n"


LOG = ("<ADIF_VER:5>3.1.4<EOH>\n"
       # Gdańsk, confirmed by a card
       + record(CALL="SP2ABC", QSO_DATE="20240503", BAND="80m", MODE="CW", DXCC="269",
                ADDRESS="80-001 Gdańsk", QSL_RCVD="Y")
       # the Tatra county, worked
       + record(CALL="SQ9KLM", QSO_DATE="20240506", BAND="40m", MODE="SSB", DXCC="269",
                QTH="Zakopane")
       # markup and an entity from the log, not placed
       + record(CALL="<script>alert(1)</script>", DXCC="269", QTH="Tom &amp; Co"))

PROBE = """<script>
(() => {
  const report = {text: document.body.innerText, scripts: document.scripts.length, counties: {}};
  for (const county of document.querySelectorAll("path.county[data-zort]")) {
    const point = county.ownerSVGElement.createSVGPoint();
    point.x = Number(county.dataset.x);
    point.y = Number(county.dataset.y);
    const at = point.matrixTransform(county.getScreenCTM());
    report.counties[county.dataset.zort] = {
      x: Math.round(at.x), y: Math.round(at.y), state: county.getAttribute("class"),
      title: county.querySelector("title").textContent,
      inside: document.elementFromPoint(at.x, at.y) === county};
  }
  report.legend = [...document.querySelectorAll(".legend li")].map(item => {
    const box = item.querySelector(".swatch").getBoundingClientRect();
    return {name: item.textContent, x: Math.round(box.x + box.width / 2),
            y: Math.round(box.y + box.height / 2)};
  });
  const out = document.createElement("pre");
  out.id = "probe";
  out.textContent = btoa(String.fromCharCode(...new TextEncoder().encode(JSON.stringify(report))));
  document.body.append(out);
})();
</script>
"""

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}{': ' + detail if detail else ''}")


def chromium(work, *args):
    """Chromium's standard output; None when it did not finish in time (as
    when a script of the page waits on a dialog)."""
    process = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--force-device-scale-factor=1", "--force-color-profile=srgb",
         f"--window-size={WIDTH},{HEIGHT}", f"--user-data-dir={work}/profile", *args],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, start_new_session=True,
        env=dict(os.environ, HOME=work))
    try:
        out, err = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return None
    if process.returncode != 0:
        sys.exit(f"chromium failed ({process.returncode}): {err.decode()[-2000:]}")
    return out.decode()


# What the page's print style promises on A4: its margin, and the headings
# that must never end a sheet, cut from the list they head.
MARGIN = 12 / 25.4 * 72
HEADINGS = ("Do potwierdzenia", "Potrzebne regiony", "Województwa", "Pasma i emisje",
            "Łączności bez regionu")


def printed(work):
    """The sample page printed to PDF as a user prints it: the totals and
    the map (its legend below it) on the first sheet, nothing beyond the
    right margin, no heading last on a sheet, the folded needed regions
    printed."""
    if chromium(work, "--no-pdf-header-footer", "--print-to-pdf=sample.pdf",
                f"file://{work}/sample.html") is None:
        sys.exit("FAIL: printing the page did not finish in 60 s")
    layout = subprocess.run(["pdftotext", "-bbox-layout", f"{work}/sample.pdf", "-"],
                            capture_output=True, check=True).stdout.decode()
    pages = re.findall(r'<page width="([\d.]+)" height="[\d.]+">(.*?)</page>', layout, re.S)
    check("the page prints on A4", pages and abs(float(pages[0][0]) - 595.3) < 1,
          pages[0][0] if pages else "no page")
    def lines(page):
        return [" ".join(re.findall(r'<word [^>]*>([^<]*)</word>', line))
                for line in re.findall(r"<line [^>]*>(.*?)</line>", page, re.S)]
    first = lines(pages[0][1]) if pages else []
    # The legend's three entries stand under the map.
    for wanted in ("Dyplom ZORT", "Dyplom POLSKA", "potrzebny", "zrobiony", "potwierdzony"):
        check(f"the first sheet holds {wanted!r}", wanted in first, " | ".join(first)[:600])
    for number, (width, page) in enumerate(pages, 1):
        right = max((float(x) for x in re.findall(r'<word xMin="[\d.]+" yMin="[\d.]+" '
                                                   r'xMax="([\d.]+)"', page)), default=0)
        check(f"sheet {number}: nothing beyond the right margin",
              right <= float(width) - MARGIN + 1, f"a word ends at {right:.1f} of {width}")
        last = (lines(page) or [""])[-1]
        check(f"sheet {number}: no heading last", not last.startswith(HEADINGS), last)
    text = "\n".join(line for _, page in pages for line in lines(page))
    check("the needed regions printed, unfolded", "bolesławiecki (DO)" in text, text[-600:])


def application(cli, library, work):
    """An application list of 48 contacts (three stations in each of the
    16 voivodeships, placed by STATE) printed to PDF: as many pages as
    sheets of 30, each headed with its page number and signed under, no
    row cut between pages."""
    log = "<EOH>\n"
    number = 0
    for letter in "BCDFGJKLMOPRSUWZ":
        for station in range(3):
            number += 1
            log += record(CALL=f"SP{number}A{letter}", QSO_DATE=f"202401{station + 1:02d}",
                          TIME_ON="1200", BAND="40m", MODE="CW", DXCC="269", STATE=letter,
                          QSL_RCVD="Y", STATION_CALLSIGN="SP9ZZ")
    with open(f"{work}/bronze.adi", "w", encoding="utf-8") as out:
        out.write(log)
    made = subprocess.run([cli, "award", "--library", library, "--application",
                           f"{work}/zgloszenie.html", "--diploma", "POLSKA", "--category", "CW",
                           "--class", "brązowa", "--applicant-name", "Józef Łącki",
                           "--applicant-address", "ul. Długa 5, 31-000 Kraków",
                           "--applicant-email", "sp9zz@example.pl", f"{work}/bronze.adi"],
                          capture_output=True)
    check("the application is written", made.returncode == 0, made.stderr.decode())
    if chromium(work, "--no-pdf-header-footer", "--print-to-pdf=zgloszenie.pdf",
                f"file://{work}/zgloszenie.html") is None:
        sys.exit("FAIL: printing the application did not finish in 60 s")
    layout = subprocess.run(["pdftotext", "-layout", f"{work}/zgloszenie.pdf", "-"],
                            capture_output=True, check=True).stdout.decode()
    pages = layout.split("\f")
    pages = [page for page in pages if page.strip()]
    check("two sheets, two pages", len(pages) == 2, str(len(pages)))
    for number, page in enumerate(pages, 1):
        check(f"page {number} headed with its number", f"strona {number} z 2" in page, page[:300])
        check(f"page {number} signed under", "Sprawdził (GCR) 1" in page and
              "Sprawdził (GCR) 2" in page, page[-400:])
        check(f"page {number} {'carries' if number == 1 else 'has no'} the applicant's block",
              ("Józef Łącki" in page and "Podpis zgłaszającego" in page) == (number == 1),
              page[:600])
        check(f"page {number} names the regions", "lubuskie" in page or "pomorskie" in page,
              page[:600])
        rows = [int(line.split()[0]) for line in page.splitlines()
                if re.match(r"\s*\d+\s+SP\d+A[A-Z]\s", line)]
        first = (number - 1) * 30 + 1
        expected = list(range(first, min(first + 30, 49)))
        check(f"page {number} holds its rows whole", rows == expected,
              f"{rows[:3]}…{rows[-3:]}" if rows else "none")


def main():
    cli, library, sample = sys.argv[1:4]
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
        with open(f"{work}/log.adi", "w", encoding="utf-8") as log:
            log.write(LOG)
        award = subprocess.run([cli, "award", "--library", library, "--html", f"{work}/page.html",
                                f"{work}/log.adi"], capture_output=True)
        check("award's exit status (one contact not placed: the page is made)", award.returncode == 0,
              str(award.returncode) + " " + award.stderr.decode())
        with open(f"{work}/page.html", encoding="utf-8") as page:
            html = page.read()
        with open(f"{work}/probe.html", "w", encoding="utf-8") as probe:
            probe.write(html.replace("</body>", PROBE + "</body>"))

        if chromium(work, "--screenshot=page.png", f"file://{work}/page.html") is None:
            sys.exit("FAIL: the page did not finish loading in 60 s (a script of the log's?)")
        subprocess.run(["convert", f"{work}/page.png", f"{work}/page.ppm"], check=True)
        width, _, pixels = read_ppm(f"{work}/page.ppm")
        dom = chromium(work, "--dump-dom", f"file://{work}/probe.html") or ""
        found = re.search(r'<pre id="probe">([A-Za-z0-9+/=]*)</pre>', dom)
        if not found:
            sys.exit("the probe reported nothing: " + dom[-2000:])
        report = json.loads(base64.b64decode(found.group(1)).decode("utf-8"))

        counties = report["counties"]
        check("every county of the library on the map", len(counties) == 380, str(len(counties)))
        outside = [zort for zort, county in counties.items() if not county["inside"]]
        check("each county's point lies inside it", not outside, " ".join(outside))
        def pixel_at(x, y):
            at = (y * width + x) * 3
            return tuple(pixels[at:at + 3])

        def same(pixel, colour):
            return all(abs(a - b) <= 2 for a, b in zip(pixel, colour))

        seen = {}
        for zort, state, colour in (("DO", "needed", NEEDED), ("KZ", "worked", WORKED),
                                    ("GD", "confirmed", CONFIRMED)):
            county = counties[zort]
            pixel = pixel_at(county["x"], county["y"])
            seen[state] = pixel
            check(f"{zort} is {state}", county["state"] == f"county {state}", county["state"])
            check(f"{zort}'s colour at ({county['x']}, {county['y']})",
                  same(pixel, colour), "#%02x%02x%02x" % pixel)
        legend = {item["name"]: pixel_at(item["x"], item["y"]) for item in report["legend"]}
        for name, colour in (("potrzebny", NEEDED), ("zrobiony", WORKED),
                             ("potwierdzony", CONFIRMED)):
            check(f"the legend's {name}", name in legend and same(legend[name], colour),
                  "#%02x%02x%02x" % legend[name] if name in legend else "missing")
        for a, b in (("needed", "worked"), ("worked", "confirmed"), ("needed", "confirmed")):
            ratio = contrast(seen[a], seen[b])
            check(f"{a} against {b} at least 3:1", ratio >= 3, f"{ratio:.2f}:1")
        check("the confirmed county's title", counties["GD"]["title"] ==
              "Gdańsk (pomorskie) · ZORT GD, POLSKA F · potwierdzony: SP2ABC 2024-05-03 80m CW "
              "(ADDRESS 80-001)", counties["GD"]["title"])

        text = report["text"]
        check("the totals", "Dyplom ZORT\n1 z 380\n" in text and "Dyplom POLSKA\n1 z 16\n" in text,
              text[:400])
        check("the call shows as written", "<script>alert(1)</script>" in text)
        check("the QTH shows as written", "„Tom &amp; Co”" in text)
        check("no script of the log's runs", report["scripts"] == 1, str(report["scripts"]))
        check("no county off the map", "Poza mapą" not in text)

        # The sample log's page stays small.
        subprocess.run([cli, "award", "--library", library, "--html", f"{work}/sample.html", sample],
                       capture_output=True)
        size = os.path.getsize(f"{work}/sample.html")
        check("the sample log's page under 400 KB", size < 400 * 1024, f"{size} bytes")
        printed(work)
        application(cli, library, work)

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: the award page")


main()
