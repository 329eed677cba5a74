#!/usr/bin/env python3
"""zort-cli listen against a stand-in of WSJT-X: its UDP messages built as
Network/NetworkMessage.hpp defines them, sent from a socket on 127.0.0.1,
and the Highlight Callsign messages read back; against a stand-in DX
cluster on 127.0.0.1 that talks as DXSpider and CC Cluster do; and its own
served cluster read as a logger's cluster window reads it.
    listen-test.py ZORT_CLI LIBRARY
"""
import json
import os
import pathlib
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "callbook"))
import stub  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from standins import (MAGIC, SCHEMA, StandInCluster, clear, decode, header,  # noqa: E402
                      qso_logged, read_highlight, read_until, status)

CLI, LIBRARY = sys.argv[1], sys.argv[2]

# SP6ABC in Wrocław: 20 m FT8, confirmed by card. SQ9KLM in Zakopane
# (tatrzański): 40 m CW, not confirmed.
LOG = """<EOH>
<CALL:6>SP6ABC <QTH:7>Wrocław <DXCC:3>269 <BAND:3>20m <MODE:3>FT8 <QSO_DATE:8>20240501 <TIME_ON:4>1200 <QSL_RCVD:1>Y <EOR>
<CALL:6>SQ9KLM <QTH:8>Zakopane <DXCC:3>269 <BAND:3>40m <MODE:2>CW <QSO_DATE:8>20240502 <TIME_ON:4>1200 <EOR>
"""


def start_listen(case, *options, **environment):
    """zort-cli listen on the test's log with `options` (and `environment`
    besides the usual), and the ports it says it took, by what:
    {"wsjtx": port, "serve": port}."""
    case.home = pathlib.Path(tempfile.mkdtemp())
    (case.home / "log.adi").write_text(LOG)
    cache = case.home / "cache" / "zort"
    cache.mkdir(parents=True)
    # What zort-cli call learnt before: SP8NEW lives in Rzeszów.
    (cache / "callbook.json").write_text(json.dumps({"version": 1, "answers": [
        ["hamqth", "SP8NEW", time.strftime("%Y-%m-%d", time.gmtime()), True, "Jan", "",
         "Rzeszów", "35-001", "Poland", ""]]}))
    env = dict(os.environ, XDG_CACHE_HOME=str(case.home / "cache"), LC_ALL="C.UTF-8",
               **environment)
    case.process = subprocess.Popen(
        [CLI, "listen", "--library", LIBRARY, *options, str(case.home / "log.adi")],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    case.addCleanup(case.stop)
    ports, said = {}, []
    while True:  # waits for the sockets to be bound
        line = case.process.stderr.readline()
        said.append(line)
        case.assertTrue(line, "".join(said))
        if "Ctrl+C kończy" in line:
            return ports, said
        for what, words in (("wsjtx", "słucham WSJT-X na 127.0.0.1:"),
                            ("serve", "podaję potrzebne spoty na 127.0.0.1:")):
            if words in line:
                ports[what] = int(line.split(words)[1].split()[0])


class ListenTest(unittest.TestCase):
    def setUp(self):
        ports, _ = start_listen(self, "--wsjtx", "127.0.0.1:0")
        self.port = ports["wsjtx"]
        self.wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.wsjtx.settimeout(30)
        self.wsjtx.bind(("127.0.0.1", 0))
        self.addCleanup(self.wsjtx.close)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def send(self, data):
        self.wsjtx.sendto(data, ("127.0.0.1", self.port))

    def highlights(self, count, wait=30):
        """The next `count` highlights, waiting for each."""
        got = []
        deadline = time.monotonic() + wait
        while len(got) < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.wsjtx], [], [], 0.2)
            if ready:
                got.append(read_highlight(self.wsjtx.recv(65536)))
        return got

    def nothing_more(self):
        # A marker decode answered last shows that all before it was handled.
        self.send(decode("DL1ABC SP5MRK -10"))
        rest = self.highlights(1)
        self.assertEqual(rest, [("SP5MRK", (170, 210, 240), (0, 0, 0))])

    def test_needs_marked_and_cleared(self):
        self.send(status(14_074_000, "FT8"))
        self.send(decode("CQ SP6ABC JO81"))   # worked, confirmed on 20 m digital: nothing
        self.nothing_more()
        self.send(decode("CQ SQ9KLM KN09"))   # worked on 40 m CW only: a new band and mode
        self.send(decode("DL1ABC SP8NEW -12"))  # Rzeszów from the callbook's cache: a new region
        self.assertEqual(self.highlights(2), [
            ("SQ9KLM", (255, 165, 0), (0, 0, 0)),
            ("SP8NEW", (220, 40, 40), (255, 255, 255)),
        ])
        # Logged: cleared at once, and the region now counts as worked.
        self.send(qso_logged("SP8NEW", "KN09", 14_074_500))
        self.assertEqual(self.highlights(1), [("SP8NEW", None, None)])
        self.send(decode("CQ SP8NEW KO00"))
        self.assertEqual(self.highlights(1), [("SP8NEW", (255, 240, 120), (0, 0, 0))])
        # Clear takes back every highlight.
        self.send(clear())
        cleared = self.highlights(3)
        self.assertEqual(sorted(c for c, _, _ in cleared), ["SP5MRK", "SP8NEW", "SQ9KLM"])
        self.assertTrue(all(bg is None and fg is None for _, bg, fg in cleared))
        # Ctrl+C ends it cleanly; what it printed names the needs.
        self.process.send_signal(signal.SIGINT)
        out, _ = self.process.communicate(timeout=30)
        self.assertEqual(self.process.returncode, 0)
        self.assertIn("SQ9KLM 20m FT8: tatrzański (KZ), nowe pasmo lub emisja", out)
        self.assertIn("SP8NEW 20m FT8: Rzeszów (RZ), nowy region", out)
        self.assertNotIn("SP6ABC", out)

    def test_a_square_alone_names_no_region(self):
        self.send(status(14_074_000, "FT8"))
        # KN09 reaches into 21 regions: unknown, never guessed.
        self.send(decode("CQ SP9QQQ KN09"))
        self.assertEqual(self.highlights(1), [("SP9QQQ", (170, 210, 240), (0, 0, 0))])
        self.process.send_signal(signal.SIGINT)
        out, _ = self.process.communicate(timeout=30)
        self.assertEqual(out, "SP9QQQ 20m FT8: region nieznany, kwadrat w 21 regionach\n")

    def test_instances_past_sixteen_take_the_place_of_the_oldest(self):
        self.send(status(14_074_000, "FT8"))
        self.send(decode("DL1ABC SP8NEW -12"))
        self.assertEqual(self.highlights(1), [("SP8NEW", (220, 40, 40), (255, 255, 255))])
        other = status(7_074_000, "FT8")[len(header(1)):]
        for n in range(16):  # sixteen more instances: WSJT-X is the one heard longest ago
            self.send(header(1, f"JTDX-{n}") + other)
        # WSJT-X comes back as new, with no highlight of its own to clear.
        self.send(clear())
        self.send(decode("DL1ABC SP5MRK -10"))
        self.assertEqual(self.highlights(1), [("SP5MRK", (170, 210, 240), (0, 0, 0))])

    def test_a_newer_client_is_answered_in_the_newest_schema_spoken(self):
        newer = struct.pack(">III", MAGIC, 4, 2) + decode("CQ SP7ABC KO00")[12:]
        self.send(newer)
        answer = self.wsjtx.recv(65536)
        self.assertEqual(struct.unpack_from(">III", answer, 0), (MAGIC, 3, 13))
        self.assertEqual(read_highlight(answer)[0], "SP7ABC")

    def test_garbage_and_foreign_calls_are_ignored(self):
        self.send(b"\x00" * 40)
        self.send(struct.pack(">III", MAGIC, SCHEMA, 2) + b"\xff\xff\xff")  # cut short
        self.send(status(7_074_000, "FT8"))
        self.send(decode("CQ DL1ABC JO62"))
        self.send(decode("TNX 73 GL"))
        self.nothing_more()
        self.assertIsNone(self.process.poll())



class CallbookWhileListeningTest(unittest.TestCase):
    """--callbook asks the service about a station the logs and the cache
    do not place, once, in the background; the next decode has its region."""

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def test_asked_once_and_placed_from_then_on(self):
        service = stub.Stub("hamqth")
        self.addCleanup(service.close)
        ports, _ = start_listen(self, "--wsjtx", "127.0.0.1:0", "--callbook", "hamqth",
                                ZORT_HAMQTH_URL=service.url, ZORT_CALLBOOK_USER=stub.USER,
                                ZORT_CALLBOOK_PASSWORD=stub.PASSWORD)
        wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        wsjtx.bind(("127.0.0.1", 0))
        wsjtx.settimeout(30)
        self.addCleanup(wsjtx.close)
        send = lambda data: wsjtx.sendto(data, ("127.0.0.1", ports["wsjtx"]))
        send(status(14_074_000, "FT8"))
        # SP9XYZ (Nowy Targ, nowotarski) is in no log and not in the cache.
        send(decode("DL1ABC SP9XYZ -10"))
        self.assertEqual(read_highlight(wsjtx.recv(65536)),
                         ("SP9XYZ", (170, 210, 240), (0, 0, 0)))
        red = ("SP9XYZ", (220, 40, 40), (255, 255, 255))
        deadline = time.monotonic() + 30
        while not any(q.get("callsign") == "SP9XYZ" for _, q, _ in service.requests):
            self.assertLess(time.monotonic(), deadline, service.requests)
            time.sleep(0.05)
        got = None
        for turn in range(600):  # until the answer has come in: a new marker a turn
            time.sleep(0.05)
            marker = "SP5M" + chr(65 + turn // 26) + chr(65 + turn % 26)
            send(decode("DL1ABC SP9XYZ -11"))
            send(decode("DL1ABC " + marker + " -10"))  # a new call, answered last
            while (got := read_highlight(wsjtx.recv(65536)))[0] != marker:
                if got == red:
                    break
            if got == red:
                break
        self.assertEqual(got, red)
        asked = [q for _, q, _ in service.requests if q.get("callsign") == "SP9XYZ"]
        self.assertEqual(len(asked), 1)
        self.process.send_signal(signal.SIGINT)
        out, _ = self.process.communicate(timeout=30)
        self.assertEqual(self.process.returncode, 0)
        self.assertIn("SP9XYZ 20m FT8: nowotarski (KW), nowy region\n", out)
        # The answer is kept for the next run.
        self.assertIn("SP9XYZ", (self.home / "cache" / "zort" / "callbook.json").read_text())


# What the stand-in cluster sends once logged in: DXSpider's lines with bells,
# a skimmer's, CC Cluster's CC11 line, a prompt, and a line of no known form.
SPOTS = (
    b"SP9ZZZ de SR9DXC  3-Jan-2027 1233Z dxspider >\r\n"
    # Tatra county worked on 40 m CW only: a new band.
    b"DX de SP9ABC:    14025.0  SQ9KLM       CW 599                         1234Z\a\a\r\n"
    # Wrocław, confirmed on 20 m digital: not needed.
    b"DX de DL1ABC:    14074.0  SP6ABC       FT8 -12 dB                     1235Z\r\n"
    # Not Polish.
    b"DX de OH6BG-#:   7025.9  DL2XYZ       CW    12 dB  22 WPM  CQ      1236Z\r\n"
    # Unknown to the logs, placed by the comment: a new region.
    b"CC11^3550.0^SP7QQQ^ 3-Jan-2027^1237Z^CW ZORT RZ^SP9ABC^291^269^^^^\r\n"
    b"DX de junk\r\n"
)


class ClusterTest(unittest.TestCase):
    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def cluster(self, talk):
        cluster = StandInCluster(talk)
        self.addCleanup(cluster.close)
        return cluster

    def test_needed_spots_printed_and_served(self):
        go, logins = threading.Event(), []

        def talk(conn, _):
            with conn:
                conn.sendall(b"\xff\xfb\x01Welcome to SR9DXC\r\nlogin: ")
                logins.append(read_until(conn, b"\r\n"))
                go.wait(60)
                conn.sendall(SPOTS)
                read_until(conn, b"never", wait=60)

        cluster = self.cluster(talk)
        ports, _ = start_listen(self, "--cluster", f"127.0.0.1:{cluster.port}", "--call",
                                "sp9zzz", "--serve", "0", "--wsjtx", "127.0.0.1:0")
        # A logger's cluster window logs in to the served cluster first.
        logger = socket.create_connection(("127.0.0.1", ports["serve"]))
        self.addCleanup(logger.close)
        self.assertEqual(read_until(logger, b"login: "), b"login: ")
        # Telnet option talk and a blank line come before the call.
        logger.sendall(b"\xff\xfb\x18\r\nSP9CLI\r\n")
        self.assertEqual(read_until(logger, b">\r\n"),
                         b"Witaj SP9CLI, tu zort-cli listen: tylko potrzebne polskie stacje.\r\n"
                         b"SP9CLI de ZORT >\r\n")
        self.assertTrue(cluster.wait_for(1))
        go.set()
        served = [read_until(logger, b"\r\n"), read_until(logger, b"\r\n")]
        self.assertEqual(served, [
            b"DX de SP9ABC:    14025.0  SQ9KLM       KZ nowe pasmo lub emisja CW 59 1234Z\r\n",
            b"DX de SP9ABC:     3550.0  SP7QQQ       RZ nowy region CW ZORT RZ      1237Z\r\n",
        ])
        # A needed decode in WSJT-X is served too, from the dial and offset.
        wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(wsjtx.close)
        wsjtx.sendto(status(14_074_000, "FT8"), ("127.0.0.1", ports["wsjtx"]))
        wsjtx.sendto(decode("CQ SP8NEW KO00"), ("127.0.0.1", ports["wsjtx"]))
        self.assertEqual(
            read_until(logger, b"\r\n"),
            b"DX de SP9ZZZ:    14075.5  SP8NEW       RZ nowy region FT8 -10 dB      1200Z\r\n")
        self.assertEqual(logins, [b"SP9ZZZ\r\n"])
        self.process.send_signal(signal.SIGTERM)
        out, err = self.process.communicate(timeout=30)
        self.assertEqual(self.process.returncode, 0, err)
        self.assertIn("SQ9KLM 20m CW 14025.0 kHz, DX de SP9ABC: tatrzański (KZ), "
                      "nowe pasmo lub emisja\n", out)
        self.assertIn("SP7QQQ 80m CW 3550.0 kHz, DX de SP9ABC: Rzeszów (RZ), nowy region\n", out)
        self.assertNotIn("SP6ABC", out)
        self.assertNotIn("DL2XYZ", out)
        self.assertIn("klaster 127.0.0.1:%d: połączony" % cluster.port, err)
        self.assertIn("pominięte wiersze klastra (za długie albo nie do odczytania): 1", err)

    def test_json_lines_for_programs(self):
        def talk(conn, _):
            with conn:
                conn.sendall(b"Please enter your call: ")
                read_until(conn, b"\r\n")
                conn.sendall(SPOTS)
                read_until(conn, b"never", wait=60)

        cluster = self.cluster(talk)
        start_listen(self, "--cluster", f"127.0.0.1:{cluster.port}", "--call", "SP9ZZZ", "--json")
        line = json.loads(self.process.stdout.readline())
        self.assertEqual(line, {
            "event": "spot", "call": "SQ9KLM", "band": "20m", "mode": "CW",
            "need": "new_band_or_mode", "region": "KZ", "county": "tatrzański",
            "province": "małopolskie", "khz": 14025.0, "spotter": "SP9ABC",
            "comment": "CW 599"})

    def test_a_refused_login_is_told_once_and_never_tried_again(self):
        def talk(conn, _):
            with conn:
                conn.sendall(b"login: ")
                read_until(conn, b"\r\n")
                conn.sendall(b"Sorry SP9ZZZ is an invalid callsign\r\n")

        cluster = self.cluster(talk)
        start_listen(self, "--cluster", f"127.0.0.1:{cluster.port}", "--call", "SP9ZZZ")
        refused = ""
        while "nie przyjął" not in refused:
            refused = self.process.stderr.readline()
            self.assertTrue(refused)
        self.assertEqual(refused, f"zort-cli: klaster 127.0.0.1:{cluster.port}: serwer nie "
                                  "przyjął logowania jako SP9ZZZ: „Sorry SP9ZZZ is an invalid "
                                  "callsign”; nie łączę się ponownie\n")
        # A drop would be tried again after 2 s: none in three times that.
        self.assertFalse(cluster.wait_for(2, wait=6))
        self.assertIsNone(self.process.poll())

    def test_a_dropped_connection_is_made_again(self):
        def talk(conn, number):
            with conn:
                conn.sendall(b"login: ")
                read_until(conn, b"\r\n")
                if number == 1:
                    return  # dropped
                conn.sendall(SPOTS)
                read_until(conn, b"never", wait=60)

        cluster = self.cluster(talk)
        start_listen(self, "--cluster", f"127.0.0.1:{cluster.port}", "--call", "SP9ZZZ")
        self.assertTrue(cluster.wait_for(2, wait=30))
        # The spots of the second connection come through.
        self.assertIn("SQ9KLM 20m CW", self.process.stdout.readline())
        self.process.send_signal(signal.SIGINT)
        _, err = self.process.communicate(timeout=30)
        self.assertIn("rozłączony; ponowię za 2 s", err)

    def test_bad_options(self):
        for options, said in (
                (["--cluster", "127.0.0.1:7300"], "--cluster potrzebuje --call ZNAK"),
                (["--cluster", "7300", "--call", "SP9ZZZ"], "--cluster: „7300” to nie HOST:PORT"),
                (["--cluster", "h:7300", "--call", "12"], "--call: „12” to nie znak"),
                (["--serve", "127.0.0.1:99999"], "--serve: „127.0.0.1:99999” to nie [ADRES:]PORT")):
            with self.subTest(options=options):
                run = subprocess.run([CLI, "listen", "--library", LIBRARY, *options, "log.adi"],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 2)
                self.assertIn(said, run.stderr)

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
