#!/usr/bin/env python3
"""zort-cli listen against a stand-in of WSJT-X: its UDP messages built as
Network/NetworkMessage.hpp defines them, sent from a socket on 127.0.0.1,
and the Highlight Callsign messages read back.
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
import time
import unittest

CLI, LIBRARY = sys.argv[1], sys.argv[2]
MAGIC, SCHEMA = 0xADBCCBDA, 3

# SP6ABC in Wrocław: 20 m FT8, confirmed by card. SQ9KLM in Zakopane
# (tatrzański): 40 m CW, not confirmed.
LOG = """<EOH>
<CALL:6>SP6ABC <QTH:7>Wrocław <DXCC:3>269 <BAND:3>20m <MODE:3>FT8 <QSO_DATE:8>20240501 <TIME_ON:4>1200 <QSL_RCVD:1>Y <EOR>
<CALL:6>SQ9KLM <QTH:8>Zakopane <DXCC:3>269 <BAND:3>40m <MODE:2>CW <QSO_DATE:8>20240502 <TIME_ON:4>1200 <EOR>
"""


def utf8(text):
    data = text.encode()
    return struct.pack(">I", len(data)) + data


def header(kind, ident="WSJT-X"):
    return struct.pack(">III", MAGIC, SCHEMA, kind) + utf8(ident)


def status(dial_hz, mode):
    return (header(1) + struct.pack(">Q", dial_hz) + utf8(mode) + utf8("") + utf8("-10") +
            utf8(mode) + struct.pack(">???II", False, False, False, 1500, 1500) +
            utf8("SP9ZZZ") + utf8("KO00") + utf8("") + struct.pack(">?", False) + utf8("") +
            struct.pack(">?BII", False, 0, 0xFFFFFFFF, 15) + utf8(""))


def decode(text):
    return (header(2) + struct.pack(">?Iid", True, 43200000, -10, 0.1) +
            struct.pack(">I", 1500) + utf8("~") + utf8(text) + struct.pack(">??", False, False))


def qso_logged(call, grid, tx_hz):
    # Date & Time Off: Julian day, milliseconds, UTC.
    when = struct.pack(">qIB", 2460000, 43200000, 1)
    return (header(5) + when + utf8(call) + utf8(grid) + struct.pack(">Q", tx_hz) + utf8("FT8") +
            utf8("-10") + utf8("-12") + utf8("") + utf8("") + utf8("") + when + utf8("") +
            utf8("SP9ZZZ") + utf8("KO00") + utf8("") + utf8(""))


def clear():
    return header(3)


def read_highlight(data):
    """(call, background, foreground) of a Highlight Callsign; a colour is
    None when invalid (a clear)."""
    magic, schema, kind = struct.unpack_from(">III", data, 0)
    assert (magic, kind) == (MAGIC, 13), (hex(magic), kind)
    at = 12
    length, = struct.unpack_from(">I", data, at)
    ident = data[at + 4:at + 4 + length].decode()
    at += 4 + length
    length, = struct.unpack_from(">I", data, at)
    call = data[at + 4:at + 4 + length].decode()
    at += 4 + length
    colours = []
    for _ in range(2):
        spec, alpha, red, green, blue, _pad = struct.unpack_from(">bHHHHH", data, at)
        colours.append(None if spec == 0 else (red >> 8, green >> 8, blue >> 8))
        at += 11
    assert ident == "WSJT-X"
    return call, colours[0], colours[1]


class ListenTest(unittest.TestCase):
    def setUp(self):
        self.home = pathlib.Path(tempfile.mkdtemp())
        (self.home / "log.adi").write_text(LOG)
        cache = self.home / "cache" / "zort"
        cache.mkdir(parents=True)
        # What zort-cli call learnt before: SP8NEW lives in Rzeszów.
        (cache / "callbook.json").write_text(json.dumps({"version": 1, "answers": [
            ["hamqth", "SP8NEW", time.strftime("%Y-%m-%d", time.gmtime()), True, "Jan", "",
             "Rzeszów", "35-001", "Poland", ""]]}))
        env = dict(os.environ, XDG_CACHE_HOME=str(self.home / "cache"), LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(
            [CLI, "listen", "--library", LIBRARY, "--wsjtx", "127.0.0.1:0", str(self.home / "log.adi")],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop)
        line = self.process.stderr.readline()  # waits for the listener to be bound
        self.assertIn("słucham WSJT-X na 127.0.0.1:", line)
        self.port = int(line.split("127.0.0.1:")[1].split()[0])
        self.wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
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

    def test_garbage_and_foreign_calls_are_ignored(self):
        self.send(b"\x00" * 40)
        self.send(struct.pack(">III", MAGIC, SCHEMA, 2) + b"\xff\xff\xff")  # cut short
        self.send(status(7_074_000, "FT8"))
        self.send(decode("CQ DL1ABC JO62"))
        self.send(decode("TNX 73 GL"))
        self.nothing_more()
        self.assertIsNone(self.process.poll())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
