"""Stand-ins for the programs zort-cli listen talks to, written from their
documentation for the tests and the benchmark: WSJT-X's UDP messages as
Network/NetworkMessage.hpp defines them, and a DX cluster on 127.0.0.1."""
import socket
import struct
import threading

MAGIC, SCHEMA = 0xADBCCBDA, 3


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
        kind, alpha, red, green, blue, _pad = struct.unpack_from(">bHHHHH", data, at)
        colours.append(None if kind == 0 else (red >> 8, green >> 8, blue >> 8))
        at += 11
    assert ident == "WSJT-X"
    return call, colours[0], colours[1]


class StandInCluster:
    """A DX cluster on 127.0.0.1: each connection is handed to `talk(conn,
    number)` in a thread of its own; what each was sent is kept."""

    def __init__(self, talk):
        self.talk = talk
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.connections = 0
        self.lock = threading.Lock()
        self.connected = threading.Condition(self.lock)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
                number = self.connections
                self.connected.notify_all()
            threading.Thread(target=self.talk, args=(conn, number), daemon=True).start()

    def wait_for(self, count, wait=60):
        with self.lock:
            return self.connected.wait_for(lambda: self.connections >= count, wait)

    def close(self):
        self.listener.close()


def read_until(conn, ending, wait=30):
    """What `conn` sends up to and with `ending`."""
    conn.settimeout(wait)
    got = b""
    while not got.endswith(ending):
        part = conn.recv(1)
        if not part:
            break
        got += part
    return got
