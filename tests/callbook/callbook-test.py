#!/usr/bin/env python3
"""zort-cli call and award --callbook against local stand-ins of HamQTH and
QRZ.com (stub.py) on 127.0.0.1: answers, errors, the session, the cache,
the pace, Ctrl+C and the progress line.
    callbook-test.py ZORT_CLI LIBRARY
"""
import json
import os
import pathlib
import pty
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import stub  # noqa: E402

CLI, LIBRARY = sys.argv[1], sys.argv[2]

# A digital-mode log as WSJT-X writes it: a call and a 4-character square.
FT8_LOG = """WSJT-X ADIF Export
<adif_ver:5>3.1.1 <programid:6>WSJT-X <eoh>
<call:6>SP9XYZ <gridsquare:4>KN09 <mode:3>FT8 <qso_date:8>20240512 <time_on:6>181500 <band:3>20m <station_callsign:6>SP9ZZZ <eor>
<call:6>SP6ABC <gridsquare:4>JO81 <mode:3>FT8 <qso_date:8>20240513 <time_on:6>190015 <band:3>20m <station_callsign:6>SP9ZZZ <eor>
<call:8>SP9XYZ/P <gridsquare:4>KO00 <mode:3>FT8 <qso_date:8>20240514 <time_on:6>062245 <band:3>40m <station_callsign:6>SP9ZZZ <eor>
<call:6>SP1NON <mode:3>FT8 <qso_date:8>20240514 <time_on:6>070000 <band:3>40m <station_callsign:6>SP9ZZZ <eor>
<call:6>SP8ABR <mode:3>FT8 <qso_date:8>20240515 <time_on:6>070000 <band:3>40m <station_callsign:6>SP9ZZZ <eor>
"""


class CallbookCase(unittest.TestCase):
    service = "hamqth"

    def setUp(self):
        self.stub = stub.Stub(self.service)
        self.addCleanup(self.stub.close)
        self.home = pathlib.Path(tempfile.mkdtemp())
        self.cache = self.home / "cache" / "zort" / "callbook.json"

    def env(self, **changes):
        env = dict(os.environ, XDG_CACHE_HOME=str(self.home / "cache"), HOME=str(self.home),
                   ZORT_HAMQTH_URL=self.stub.url if self.service == "hamqth" else "",
                   ZORT_QRZ_URL=self.stub.url if self.service == "qrz" else "",
                   ZORT_CALLBOOK_USER=stub.USER, ZORT_CALLBOOK_PASSWORD=stub.PASSWORD,
                   DBUS_SESSION_BUS_ADDRESS="disabled:", LC_ALL="C.UTF-8")
        env.update(changes)
        return env

    def run_cli(self, *args, timeout=60, **env):
        return subprocess.run([CLI, *args], env=self.env(**env), capture_output=True, text=True,
                              timeout=timeout)

    def call(self, *calls, **env):
        return self.run_cli("call", "--library", LIBRARY, "--callbook", self.service, *calls,
                            **env)

    def lookups(self):
        key = "s" if self.service == "qrz" else "id"
        return [q for _, q, _ in self.stub.requests if key in q]

    def kept_calls(self):
        """The calls the cache file holds, in its order (each answer an
        array of the fields it names)."""
        kept = json.loads(self.cache.read_text())
        call = kept["fields"].index("call")
        return [answer[call] for answer in kept["answers"]]

    def assertNoSecret(self, *texts):
        for text in texts:
            self.assertNotIn(stub.PASSWORD, text)


class AnswersTest(CallbookCase):
    def check_answers(self):
        r = self.call("--json", "SP9XYZ", "SP6ABC", "SP2TWN", "SP8ABR", "SP1NON")
        self.assertEqual(r.returncode, 1, r.stderr)  # SP1NON is not known
        lines = [json.loads(line) for line in r.stdout.splitlines()]
        self.assertEqual([line["call"] for line in lines],
                         ["SP9XYZ", "SP6ABC", "SP2TWN", "SP8ABR", "SP1NON"])
        self.assertEqual(lines[0]["region"], {"zort": "KW", "polska": "M",
                                              "province": "małopolskie", "county": "nowotarski"})
        self.assertEqual(lines[0]["code"], "34-400")
        self.assertEqual(lines[1]["region"]["zort"], "DW")  # "50106" read as 50-106
        self.assertEqual(lines[2]["region"]["county"], "słupski")  # the town alone: Ustka
        self.assertIsNone(lines[3]["region"])
        self.assertIn("poza Polską", lines[3]["unplaced"])
        self.assertEqual(lines[4]["found"], False)
        self.assertEqual(lines[0]["callbook"], self.service)
        self.assertNoSecret(r.stdout, r.stderr)

    def test_answers_and_county(self):
        self.check_answers()
        # The program names itself as each service asks: HamQTH's prg, QRZ's
        # agent, and the User-Agent.
        login = self.stub.requests[0][1]
        if self.service == "qrz":
            self.assertEqual(login["agent"], "zort-2.0.0")
        else:
            self.assertTrue(all(q["prg"] == "zort-2.0.0" for q in self.lookups()))
        self.assertTrue(all(agent == "zort-2.0.0" for _, _, agent in self.stub.requests))

    def test_human_form(self):
        r = self.call("SP9XYZ")
        self.assertEqual(r.returncode, 0, r.stderr)
        name = "QRZ.com" if self.service == "qrz" else "HamQTH"
        self.assertIn("Powiat: nowotarski (KW), POLSKA: M, Województwo: małopolskie", r.stdout)
        self.assertRegex(r.stdout, f"według {name}, \\d{{4}}-\\d\\d-\\d\\d")
        self.assertEqual(r.stderr, "")  # no progress line when stderr is no terminal

    def test_csv(self):
        r = self.call("--csv", "SP9XYZ")
        rows = r.stdout.splitlines()
        self.assertTrue(rows[0].startswith("znak;serwis;data;znaleziony"))
        self.assertIn(";34-400;Poland;", rows[1])
        self.assertTrue(rows[1].endswith(";KW;M;małopolskie;nowotarski;"))


class QrzAnswersTest(AnswersTest):
    service = "qrz"


class SessionTest(CallbookCase):
    def test_expired_session_renewed(self):
        self.stub.expire_after = 1  # each session answers one call
        r = self.call("SP9XYZ", "SP6ABC", "SP2TWN")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.stub.logins, 3)

    def test_session_that_never_holds_stops(self):
        self.stub.expire_after = 0
        r = self.call("SP9XYZ", "SP6ABC")
        self.assertEqual(r.returncode, 6, r.stdout + r.stderr)
        self.assertEqual(self.stub.logins, 2)  # renewed once, then given up
        self.assertIn("sesja wygasła", r.stderr)

    def test_bad_password_asks_once(self):
        r = self.call("SP9XYZ", "SP6ABC", "SP2TWN", ZORT_CALLBOOK_PASSWORD="zle-haslo")
        self.assertEqual(r.returncode, 6)
        self.assertEqual(len(self.stub.requests), 1)  # never retried: no locked account
        errors = [line for line in r.stderr.splitlines() if line]
        self.assertEqual(len(errors), 1, r.stderr)
        self.assertIn("hasło odrzucone", errors[0])
        self.assertNotIn("zle-haslo", r.stdout + r.stderr)
        self.assertFalse(self.cache.exists())

    def test_garbage_and_oversize_leave_the_rest(self):
        r = self.call("--json", "GARBAGE", "HUGE", "SP9XYZ")
        self.assertEqual(r.returncode, 1)
        lines = [json.loads(line) for line in r.stdout.splitlines()]
        self.assertIn("nie XML", lines[0]["error"])
        self.assertIn("256 KiB", lines[1]["error"])
        self.assertEqual(lines[2]["region"]["zort"], "KW")
        self.assertEqual(self.kept_calls(), ["SP9XYZ"])  # no garbage kept

    def test_silent_server_stops_after_one_timeout(self):
        started = time.monotonic()
        r = self.call("SILENT", "SP9XYZ", "SP6ABC", timeout=120)
        self.assertEqual(r.returncode, 6, r.stderr)
        self.assertIn("serwer nie odpowiada", r.stderr)
        self.assertEqual(len(self.lookups()), 1)  # the others were not asked
        self.assertLess(time.monotonic() - started, 60)

    def test_endpoint_must_be_https_or_loopback(self):
        for url in ("http://example.com/xml.php", "ftp://127.0.0.1/x", "https://h/x.php?u=a"):
            with self.subTest(url=url):
                r = self.call("SP9XYZ", ZORT_HAMQTH_URL=url)
                self.assertEqual(r.returncode, 6)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
        self.assertEqual(self.stub.requests, [])

    def test_pace(self):
        r = self.call("SP9XYZ", "SP6ABC", "SP2TWN", "SP1NON")
        self.assertEqual(r.returncode, 1)
        times = [t for t, _, _ in self.stub.requests]
        self.assertEqual(len(times), 5)
        gaps = [b - a for a, b in zip(times, times[1:])]
        self.assertGreaterEqual(min(gaps), 0.45, gaps)  # no faster than two a second


class CacheTest(CallbookCase):
    def test_second_run_asks_nothing(self):
        first = self.call("--json", "SP9XYZ", "SP1NON")
        asked = len(self.stub.requests)
        second = self.call("--json", "SP9XYZ", "SP1NON")
        self.assertEqual(len(self.stub.requests), asked)
        self.assertEqual(second.returncode, 1)
        a, b = ([json.loads(line) for line in r.stdout.splitlines()] for r in (first, second))
        self.assertEqual([x["cached"] for x in a + b], [False, False, True, True])
        self.assertEqual(a[0]["region"], b[0]["region"])
        # Readable by its owner alone, in a folder of the owner's alone.
        self.assertEqual(stat.S_IMODE(self.cache.stat().st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(self.cache.parent.stat().st_mode), 0o700)

    def test_offline_and_forget(self):
        self.call("SP9XYZ")
        asked = len(self.stub.requests)
        r = self.run_cli("call", "--library", LIBRARY, "--callbook-offline", "SP9XYZ", "SP6ABC",
                         ZORT_CALLBOOK_USER="", ZORT_CALLBOOK_PASSWORD="")
        self.assertEqual(len(self.stub.requests), asked)
        self.assertIn("nowotarski", r.stdout)
        self.assertIn("SP6ABC: brak zapamiętanej odpowiedzi", r.stdout)
        forgot = self.run_cli("call", "--forget", "SP9XYZ/P")
        self.assertEqual(forgot.returncode, 0)
        self.assertIn("usunięto zapamiętanych odpowiedzi: 1", forgot.stdout)
        self.assertEqual(json.loads(self.cache.read_text())["answers"], [])

    def test_stale_answer_asked_again(self):
        self.cache.parent.mkdir(parents=True)
        self.cache.write_text(json.dumps({"version": 1, "answers": [
            [self.service, "SP9XYZ", "2020-01-01", False, "", "", "", "", "", ""]]}))
        r = self.call("SP9XYZ")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        self.assertEqual(len(self.lookups()), 1)

    def test_damaged_cache_replaced(self):
        for damage in ("{\"version\": 1, \"answers\": [", "\x00" * 10, '{"version": 99, "answers": []}'):
            with self.subTest(damage=damage[:12]):
                self.cache.parent.mkdir(parents=True, exist_ok=True)
                self.cache.write_text(damage)
                r = self.call("SP9XYZ")
                self.assertEqual(r.returncode, 0)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertIn("zaczynam od pustej", r.stderr)
                self.assertEqual(self.kept_calls(), ["SP9XYZ"])


class AwardTest(CallbookCase):
    def award(self, *args, **env):
        log = self.home / "wsjtx_log.adi"
        log.write_text(FT8_LOG)
        return self.run_cli("award", "--library", LIBRARY, "--json", *args, str(log), **env)

    def test_award_places_what_the_callbook_knows(self):
        r = self.award("--callbook", "hamqth")
        self.assertEqual(r.returncode, 0, r.stderr)
        asked = sorted(q["callsign"] for q in self.lookups())
        self.assertEqual(asked, ["SP1NON", "SP6ABC", "SP8ABR", "SP9XYZ"])  # not SP9XYZ/P
        records = [json.loads(line) for line in r.stdout.splitlines()]
        regions = {rec["zort"]: rec for rec in records if rec.get("type") == "region"}
        self.assertTrue(regions["KW"]["worked"])
        self.assertTrue(regions["DW"]["worked"])
        first = regions["KW"]["first"]
        self.assertEqual((first["call"], first["clue"], first["code"]),
                         ("SP9XYZ", "callbook", "34-400"))
        self.assertEqual(first["via"]["callbook"], "HamQTH")
        unresolved = {rec["call"]: rec for rec in records if rec.get("type") == "unresolved"}
        self.assertIn("HamQTH nie zna SP1NON", unresolved["SP1NON"]["reason"])
        self.assertIn("poza Polską", unresolved["SP8ABR"]["reason"])
        self.assertIn("SP9XYZ/P", unresolved)
        self.assertIn("stacje bez regionu 4, znalezione 3", r.stderr)

        # Offline, the cache alone gives the same, and nothing is asked.
        asked = len(self.stub.requests)
        offline = self.award("--callbook-offline", ZORT_CALLBOOK_USER="",
                             ZORT_CALLBOOK_PASSWORD="")
        self.assertEqual(len(self.stub.requests), asked)
        self.assertEqual(offline.stdout, r.stdout)

    def test_annotate_records_the_callbook(self):
        copy = self.home / "opisany.adi"
        r = self.award("--callbook", "hamqth", "--annotate", str(copy))
        self.assertEqual(r.returncode, 0, r.stderr)
        text = copy.read_text()
        self.assertIn("<APP_ZORT_SOURCE:8>callbook", text)

    def test_award_without_account_says_so_first(self):
        r = self.award("--callbook", "hamqth", ZORT_CALLBOOK_USER="", ZORT_CALLBOOK_PASSWORD="")
        self.assertEqual(r.returncode, 6)
        self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
        self.assertIn("brak konta HamQTH", r.stderr)
        self.assertIn("zort-cli callbook login hamqth", r.stderr)
        self.assertEqual(r.stdout, "")


class TerminalTest(CallbookCase):
    def test_progress_line_and_ctrl_c(self):
        calls = ["SP9XYZ", "SP6ABC", "SP2TWN"] + [f"SP1N{n:02d}" for n in range(12)]
        controller, terminal = pty.openpty()
        process = subprocess.Popen([CLI, "call", "--library", LIBRARY, "--callbook", "hamqth",
                                    *calls], env=self.env(), stdout=subprocess.PIPE,
                                   stderr=terminal, text=True)
        os.close(terminal)
        # Ctrl+C once four calls were asked.
        deadline = time.monotonic() + 60
        while len(self.lookups()) < 4 and time.monotonic() < deadline and process.poll() is None:
            time.sleep(0.05)
        process.send_signal(signal.SIGINT)
        out, _ = process.communicate(timeout=60)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(controller)
        shown = shown.decode("utf-8", "replace")
        self.assertIn("znaki: sprawdzone 1, znalezione 1, zostało 14", shown)
        self.assertIn("przerwano (Ctrl+C)", shown)
        self.assertEqual(process.returncode, 1)
        kept = set(self.kept_calls())
        self.assertTrue({"SP9XYZ", "SP6ABC", "SP2TWN"} <= kept, kept)
        self.assertLess(len(kept), len(calls))
        self.assertIn("SP9XYZ: Jan Kowalski", out)


@unittest.skipUnless(os.environ.get("ZORT_TEST_KEYRING"),
                     "needs a test keyring: dbus-run-session -- with-keyring.sh")
class KeyringTest(CallbookCase):
    def keyring_env(self, **changes):
        # The keyring's own session, not the disabled bus of the other tests.
        return dict(DBUS_SESSION_BUS_ADDRESS=os.environ.get("DBUS_SESSION_BUS_ADDRESS", ""),
                    HOME=os.environ["HOME"], ZORT_CALLBOOK_USER="", ZORT_CALLBOOK_PASSWORD="",
                    **changes)

    def login(self, typed):
        return subprocess.run([CLI, "callbook", "login", "hamqth"], input=typed,
                              env=self.env(**self.keyring_env()), capture_output=True, text=True,
                              timeout=60)

    def test_login_keeps_the_account_in_the_keyring_only(self):
        r = self.login(f"{stub.USER}\n{stub.PASSWORD}\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("sprawdzone i zapisane", r.stdout)
        self.assertNoSecret(r.stdout, r.stderr)
        # Kept nowhere in plain text: no file of the home holds it.
        for path in pathlib.Path(os.environ["HOME"]).rglob("*"):
            if path.is_file():
                self.assertNotIn(stub.PASSWORD.encode(), path.read_bytes(), path)

        # The account is found without naming the service or the password.
        found = self.run_cli("call", "--library", LIBRARY, "SP9XYZ", **self.keyring_env())
        self.assertEqual(found.returncode, 0, found.stderr)
        self.assertIn("nowotarski", found.stdout)

        # A wrong password is refused by the service and not kept.
        wrong = self.login(f"{stub.USER}\nzle-haslo\n")
        self.assertEqual(wrong.returncode, 6)
        self.assertIn("hasło odrzucone", wrong.stderr)
        again = self.run_cli("call", "--library", LIBRARY, "--callbook", "hamqth", "SP6ABC",
                             **self.keyring_env())
        self.assertEqual(again.returncode, 0, again.stderr)

        out = self.run_cli("callbook", "logout", **self.keyring_env())
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("HamQTH: konto usunięte", out.stdout)
        gone = self.run_cli("call", "--library", LIBRARY, "--callbook", "hamqth", "SP2TWN",
                            **self.keyring_env())
        self.assertEqual(gone.returncode, 6)
        self.assertIn("brak konta HamQTH", gone.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]])
