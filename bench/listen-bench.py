#!/usr/bin/env python3
"""How zort-cli listen keeps up with a flood of WSJT-X decodes: decodes of
Polish stations sent at a steady rate from a stand-in WSJT-X on 127.0.0.1,
each a new call, so that each must be answered with a Highlight Callsign;
how many are answered a second, the time from a decode to its highlight,
and listen's memory before and after each flood.

    listen-bench.py ZORT_CLI LIBRARY [--rate N] [--seconds S] [--floods K]
    listen-bench.py ZORT_CLI LIBRARY --smoke   (a short run that checks every
                                                decode is answered; no times)
"""
import argparse
import itertools
import os
import pathlib
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "live"))
from standins import decode, read_highlight, status  # noqa: E402

LOG = "<EOH>\n<CALL:6>SP6ABC <QTH:7>Wrocław <BAND:3>20m <MODE:3>FT8 <QSO_DATE:8>20240501 " \
      "<TIME_ON:4>1200 <QSL_RCVD:1>Y <EOR>\n"


def highlight_call(data):
    """The call of a Highlight Callsign that sets colours; None for a clear."""
    call, background, _ = read_highlight(data)
    return call if background else None


def calls():
    """SP1AAA, SP1AAB, ...: distinct Polish calls, as many as wanted."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for prefix in ("SP", "SQ", "SO", "SN", "3Z"):
        for digit in "0123456789":
            for suffix in itertools.product(letters, repeat=3):
                yield prefix + digit + "".join(suffix)


def resident_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def receive(receiver, calls_sent, out):
    """In a process of its own (no lock shared with the sender): the time
    each call's first highlight came, written to `out` at the end."""
    receiver.settimeout(0.5)
    wanted = set(calls_sent)
    answered_at = {}
    idle = 0
    while len(answered_at) < len(wanted) and idle < 6:
        try:
            data = receiver.recv(65536)
        except socket.timeout:
            idle += 1
            continue
        idle = 0
        call = highlight_call(data)
        if call in wanted and call not in answered_at:
            answered_at[call] = time.monotonic()
    with os.fdopen(out, "w") as pipe:
        for call, at in answered_at.items():
            pipe.write(f"{call} {at!r}\n")


def flood(sender, port, names, rate, seconds):
    """Sends rate*seconds decodes at `rate`; the answered count, the time
    it took, and each answered decode's time to its highlight."""
    count = int(rate * seconds)
    batch = [next(names) for _ in range(count)]
    datagrams = [decode(f"CQ {call} KO00") for call in batch]
    read_end, write_end = os.pipe()
    child = os.fork()
    if child == 0:
        os.close(read_end)
        receive(sender, batch, write_end)
        os._exit(0)
    os.close(write_end)
    sent_at = {}
    start = time.monotonic()
    for i, (call, datagram) in enumerate(zip(batch, datagrams)):
        due = start + i / rate
        while time.monotonic() < due:
            pass
        sent_at[call] = time.monotonic()
        sender.sendto(datagram, ("127.0.0.1", port))
    with os.fdopen(read_end) as pipe:
        answered_at = {call: float(at) for call, at in (line.split() for line in pipe)}
    os.waitpid(child, 0)
    elapsed = max(answered_at.values(), default=start) - start
    latencies = [answered_at[c] - sent_at[c] for c in answered_at]
    return len(answered_at), count, elapsed, latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("library")
    parser.add_argument("--rate", type=float, default=10000)
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--floods", type=int, default=3)
    parser.add_argument("--smoke", action="store_true")
    options = parser.parse_args()
    if options.smoke:
        options.rate, options.seconds, options.floods = 500, 1, 2

    home = pathlib.Path(tempfile.mkdtemp())
    (home / "log.adi").write_text(LOG)
    env = dict(os.environ, XDG_CACHE_HOME=str(home / "cache"), LC_ALL="C.UTF-8")
    process = subprocess.Popen(
        [options.cli, "listen", "--library", options.library, "--wsjtx", "127.0.0.1:0",
         str(home / "log.adi")],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        port = None
        while port is None:
            line = process.stderr.readline()
            if not line:
                sys.exit("listen did not start")
            if "słucham WSJT-X na 127.0.0.1:" in line:
                port = int(line.split("127.0.0.1:")[1].split()[0])
        wsjtx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        wsjtx.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
        wsjtx.bind(("127.0.0.1", 0))
        wsjtx.sendto(status(14_074_000, "FT8"), ("127.0.0.1", port))
        names = calls()
        failed = False
        print(f"listen's memory at the start: {resident_kib(process.pid)} KiB")
        for number in range(1, options.floods + 1):
            answered, sent, elapsed, latencies = flood(wsjtx, port, names, options.rate,
                                                       options.seconds)
            memory = resident_kib(process.pid)
            if options.smoke:
                failed |= answered != sent
                print(f"flood {number}: {answered} of {sent} decodes answered")
                continue
            latencies.sort()
            pick = lambda share: latencies[min(len(latencies) - 1, int(share * len(latencies)))]
            print(f"flood {number}: {answered} of {sent} answered at {options.rate:.0f}/s sent; "
                  f"{answered / elapsed:.0f} answered/s; decode to highlight median "
                  f"{statistics.median(latencies) * 1e3:.2f} ms, 99% {pick(0.99) * 1e3:.2f} ms, "
                  f"most {latencies[-1] * 1e3:.2f} ms; memory {memory} KiB")
        sys.exit(1 if failed else 0)
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    main()
