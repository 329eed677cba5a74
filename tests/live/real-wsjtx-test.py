#!/usr/bin/env python3
"""zort-cli listen hears the real WSJT-X: WSJT-X started under Xvfb with its
UDP server pointed at listen, whose own lines say it heard WSJT-X's
Heartbeat (its version) and Status (its band and mode).
    real-wsjtx-test.py ZORT_CLI LIBRARY WSJTX
"""
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile
import unittest

CLI, LIBRARY, WSJTX = sys.argv[1:4]
LOG = "<EOH>\n<CALL:6>SP6ABC <QTH:7>Wrocław <BAND:3>20m <MODE:3>FT8 <QSO_DATE:8>20240501 " \
      "<TIME_ON:4>1200 <QSL_RCVD:1>Y <EOR>\n"


class RealWsjtxTest(unittest.TestCase):
    def test_heartbeat_and_status_heard(self):
        home = pathlib.Path(tempfile.mkdtemp())
        (home / "log.adi").write_text(LOG)
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                   XDG_RUNTIME_DIR=str(home), LC_ALL="C.UTF-8")
        listen = subprocess.Popen(
            [CLI, "listen", "--library", LIBRARY, "--wsjtx", "127.0.0.1:0", str(home / "log.adi")],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: listen.poll() is None and listen.kill())
        first = listen.stderr.readline()
        self.assertIn("słucham WSJT-X na 127.0.0.1:", first)
        port = int(first.split("127.0.0.1:")[1].split()[0])
        # WSJT-X's settings, as its Settings → Reporting page writes them.
        (home / ".config").mkdir()
        (home / ".config" / "WSJT-X.ini").write_text(
            "[Configuration]\nMyCall=SP9ZZZ\nMyGrid=KO00\nUDPServer=127.0.0.1\n"
            f"UDPServerPort={port}\nAcceptUDPRequests=true\n")
        wsjtx = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", WSJTX],
                                 env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        self.addCleanup(lambda: (os.killpg(wsjtx.pid, signal.SIGKILL), wsjtx.wait()))
        said = []
        band = re.compile(r"^zort-cli: „WSJT-X”: \d+c?m FT8\n$")
        # A Heartbeat first, then Status: the dial is 0 until the radio
        # (here none) is opened, then WSJT-X's own 14.074 MHz.
        while not any(band.match(line) for line in said):
            line = listen.stderr.readline()
            self.assertTrue(line, "listen ended: " + "".join(said))
            said.append(line)
        self.assertIn("zort-cli: słyszę „WSJT-X” 2.6.1\n", said)
        listen.send_signal(signal.SIGTERM)
        listen.communicate(timeout=60)
        self.assertEqual(listen.returncode, 0)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
