#!/usr/bin/env python3
"""zort-cli.exe's callbook under Wine: WinHTTP to a local stand-in of
HamQTH (tests/callbook/stub.py), the answer cached in the user's local
application data, and the account kept by the Credential Manager.
    callbook-test.py ZORT_CLI_EXE LIBRARY WINE_SH WINE_PREFIX
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "callbook"))
import stub  # noqa: E402

CLI, LIBRARY, WINE, PREFIX = sys.argv[1:5]


class WindowsCallbookTest(unittest.TestCase):
    def setUp(self):
        self.stub = stub.Stub("hamqth")
        self.addCleanup(self.stub.close)
        # zort-cli.exe beside its library (and the county map, when built).
        self.app = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.app, True)
        shutil.copy(CLI, self.app)
        shutil.copy(LIBRARY, self.app)

    def zort(self, *args, typed=None, **env):
        environment = dict(os.environ, ZORT_HAMQTH_URL=self.stub.url, LC_ALL="C.UTF-8")
        environment.update(env)
        return subprocess.run([WINE, PREFIX, str(self.app / "zort-cli.exe"), *args],
                              input=typed, env=environment, capture_output=True, text=True,
                              timeout=300)

    def test_call_through_winhttp_and_the_credential_manager(self):
        self.zort("call", "--forget", "SP9XYZ")
        r = self.zort("call", "--callbook", "hamqth", "SP9XYZ",
                      ZORT_CALLBOOK_USER=stub.USER, ZORT_CALLBOOK_PASSWORD=stub.PASSWORD)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Powiat: nowotarski (KW), POLSKA: M", r.stdout)
        self.assertEqual(self.stub.requests[0][2], "zort-2.0.0")  # the User-Agent
        asked = len(self.stub.requests)
        again = self.zort("call", "--callbook-offline", "SP9XYZ")
        self.assertIn("(z pamięci)", again.stdout)
        self.assertEqual(len(self.stub.requests), asked)

        login = self.zort("callbook", "login", "hamqth", typed=f"{stub.USER}\n{stub.PASSWORD}\n")
        self.assertEqual(login.returncode, 0, login.stderr)
        self.assertNotIn(stub.PASSWORD, login.stdout + login.stderr)
        kept = self.zort("call", "--callbook", "hamqth", "SP6ABC")
        self.assertEqual(kept.returncode, 0, kept.stderr)
        self.assertIn("Wrocław (DW)", kept.stdout)
        out = self.zort("callbook", "logout", "hamqth")
        self.assertIn("konto usunięte", out.stdout)
        gone = self.zort("call", "--callbook", "hamqth", "SP2TWN")
        self.assertEqual(gone.returncode, 6)
        self.assertIn("brak konta HamQTH", gone.stderr)
        self.zort("call", "--forget", "SP9XYZ", "SP6ABC")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
