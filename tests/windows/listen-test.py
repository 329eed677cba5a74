#!/usr/bin/env python3
"""zort-cli.exe listen under Wine, through Winsock: logged in to a stand-in
DX cluster on 127.0.0.1, a needed spot printed and served to a client of
its own cluster, a WSJT-X decode answered with its highlight.
    listen-test.py ZORT_CLI_EXE LIBRARY WINE_SH WINE_PREFIX
"""
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "live"))
from standins import MAGIC, decode, read_until  # noqa: E402

CLI, LIBRARY, WINE, PREFIX = sys.argv[1:5]
# Tatra county worked on 40 m CW only.
LOG = ("<EOH>\n<CALL:6>SQ9KLM <QTH:8>Zakopane <DXCC:3>269 <BAND:3>40m <MODE:2>CW "
       "<QSO_DATE:8>20240502 <TIME_ON:4>1200 <EOR>\n")
SPOT = b"DX de SP9ABC:    14025.0  SQ9KLM       CW 599                         1234Z\a\r\n"


class WindowsListenTest(unittest.TestCase):
    def test_cluster_served_and_wsjtx_answered_through_winsock(self):
        app = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, app, True)
        shutil.copy(CLI, app)
        shutil.copy(LIBRARY, app)
        (app / "log.adi").write_text(LOG)
        cluster = socket.socket()
        cluster.bind(("127.0.0.1", 0))
        cluster.listen(1)
        self.addCleanup(cluster.close)
        logins, go = [], threading.Event()

        def talk():
            conn, _ = cluster.accept()
            with conn:
                conn.sendall(b"login: ")
                logins.append(read_until(conn, b"\r\n"))
                go.wait(120)
                conn.sendall(SPOT)
                read_until(conn, b"never", wait=120)

        threading.Thread(target=talk, daemon=True).start()
        listen = subprocess.Popen(
            [WINE, PREFIX, str(app / "zort-cli.exe"), "listen", "--cluster",
             f"127.0.0.1:{cluster.getsockname()[1]}", "--call", "SP9ZZZ", "--serve", "0",
             "--wsjtx", "127.0.0.1:0", str(app / "log.adi")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.addCleanup(lambda: listen.poll() is None and listen.kill())
        ports = {}
        while "Ctrl+C kończy" not in (line := listen.stderr.readline()):
            self.assertTrue(line)
            for what, words in (("wsjtx", "WSJT-X na 127.0.0.1:"), ("serve", "spoty na 127.0.0.1:")):
                if words in line:
                    ports[what] = int(line.split(words)[1].split()[0])
        logger = socket.create_connection(("127.0.0.1", ports["serve"]), timeout=120)
        self.addCleanup(logger.close)
        self.assertEqual(read_until(logger, b"login: "), b"login: ")
        logger.sendall(b"SP9CLI\r\n")
        read_until(logger, b">\r\n")
        go.set()
        self.assertEqual(
            read_until(logger, b"\r\n"),
            b"DX de SP9ABC:    14025.0  SQ9KLM       KZ nowe pasmo lub emisja CW 59 1234Z\r\n")
        self.assertIn("SQ9KLM 20m CW 14025.0 kHz, DX de SP9ABC: tatrzański (KZ)",
                      listen.stdout.readline())
        self.assertEqual(logins, [b"SP9ZZZ\r\n"])
        wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.addCleanup(wsjtx.close)
        wsjtx.settimeout(120)
        wsjtx.sendto(decode("CQ SQ9KLM KN09"), ("127.0.0.1", ports["wsjtx"]))
        answer = wsjtx.recv(65536)
        self.assertEqual(struct.unpack_from(">III", answer, 0), (MAGIC, 3, 13))
        self.assertIn(b"SQ9KLM", answer)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
