"""Local stand-ins for the HamQTH and QRZ.com XML services, for the tests.

Written from the services' documented requests and replies (HamQTH's
xml.php: u/p then id/callsign/prg; QRZ.com's xml/current: username/password/
agent then s/callsign), never recorded from a real account. Each serves
127.0.0.1 only. Calls with a meaning of their own:
  GARBAGE  a reply that is not XML      HUGE    a reply of 300 KB
  SILENT   no reply at all
SP8ABR lives in Germany.
Every request is recorded (time, query, User-Agent) for the tests to read.
"""
import html
import http.server
import threading
import time
import urllib.parse

USER, PASSWORD = "sp9tst", "tajne-haslo-42"

# Stations as the services list them: the address fields each gives.
STATIONS = {
    "SP9XYZ": {"name": "Jan Kowalski", "street": "ul. Długa 5", "town": "Nowy Targ",
               "zip": "34-400", "country": "Poland", "grid": "KN09AL"},
    "SP6ABC": {"name": "Anna Nowak", "street": "Rynek 1", "town": "Wrocław",
               "zip": "50106", "country": "Poland", "grid": "JO81LC"},
    "SP2TWN": {"name": "Piotr Zieliński", "street": "", "town": "Ustka",
               "zip": "", "country": "Poland", "grid": ""},
    "SP8ABR": {"name": "Hans Müller", "street": "Hauptstr. 1", "town": "Görlitz",
               "zip": "02826", "country": "Germany", "grid": "JO71GD"},
}


class Stub:
    def __init__(self, service, expire_after=None):
        self.service = service
        self.expire_after = expire_after
        self.requests = []  # (time, query dict, user agent)
        self.logins = 0
        self.session = None
        self.asked_in_session = 0
        self.lock = threading.Lock()
        stub = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(self.path).query))
                with stub.lock:
                    stub.requests.append((time.monotonic(), query, self.headers.get("User-Agent")))
                    body = stub.answer(query)
                if body is None:  # never answers
                    time.sleep(30)
                    return
                data = body.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/xml; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a client that hangs up on a long reply is what HUGE tests

        self.server = Server(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        port = self.server.server_address[1]
        path = "/xml/current/" if service == "qrz" else "/xml.php"
        self.url = f"http://127.0.0.1:{port}{path}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    # What a call asks, by the service's own parameters.
    def answer(self, q):
        qrz = self.service == "qrz"
        user, password = (q.get("username"), q.get("password")) if qrz else (q.get("u"), q.get("p"))
        if user is not None:
            if user != USER or password != PASSWORD:
                return self.error("Username/password incorrect" if qrz else "Wrong user name or password")
            self.logins += 1
            self.session = f"session{self.logins}"
            self.asked_in_session = 0
            return self.session_reply()
        session, call = (q.get("s") if qrz else q.get("id")), q.get("callsign", "").upper()
        expired = self.expire_after is not None and self.asked_in_session >= self.expire_after
        if session != self.session or expired:
            return self.error("Session Timeout" if qrz else "Session does not exist or expired")
        self.asked_in_session += 1
        if call == "GARBAGE":
            return "<html><body>502 Bad Gateway</body></html"
        if call == "HUGE":
            return self.found(dict(STATIONS["SP9XYZ"], name="x" * 300_000), call)
        if call == "SILENT":
            return None
        station = STATIONS.get(call)
        if station is None:
            return self.error(f"Not found: {call}" if qrz else "Callsign not found")
        return self.found(station, call)

    def error(self, text):
        if self.service == "qrz":
            return ('<?xml version="1.0" encoding="utf-8" ?>\n<QRZDatabase version="1.34" '
                    'xmlns="http://xmldata.qrz.com">\n<Session>\n<Error>' + html.escape(text) +
                    '</Error>\n<GMTime>Sun Jan  3 12:00:00 2027</GMTime>\n</Session>\n</QRZDatabase>\n')
        return ('<?xml version="1.0"?>\n<HamQTH version="2.7" xmlns="https://www.hamqth.com">\n'
                '<session>\n<error>' + html.escape(text) + '</error>\n</session>\n</HamQTH>\n')

    def session_reply(self):
        if self.service == "qrz":
            return ('<?xml version="1.0" encoding="utf-8" ?>\n<QRZDatabase version="1.34" '
                    'xmlns="http://xmldata.qrz.com">\n<Session>\n<Key>' + self.session +
                    '</Key>\n<Count>12</Count>\n<SubExp>Wed Jan  1 12:34:03 2028</SubExp>\n'
                    '</Session>\n</QRZDatabase>\n')
        return ('<?xml version="1.0"?>\n<HamQTH version="2.7" xmlns="https://www.hamqth.com">\n'
                '<session>\n<session_id>' + self.session + '</session_id>\n</session>\n</HamQTH>\n')

    def found(self, s, call):
        e = {k: html.escape(v) for k, v in s.items()}
        if self.service == "qrz":
            first, _, last = e["name"].partition(" ")
            return ('<?xml version="1.0" encoding="utf-8" ?>\n<QRZDatabase version="1.34" '
                    'xmlns="http://xmldata.qrz.com">\n<Callsign>\n'
                    f'<call>{call}</call>\n<fname>{first}</fname>\n<name>{last}</name>\n'
                    f'<addr1>{e["street"]}</addr1>\n<addr2>{e["town"]}</addr2>\n'
                    f'<zip>{e["zip"]}</zip>\n<country>{e["country"]}</country>\n'
                    f'<grid>{e["grid"]}</grid>\n</Callsign>\n<Session>\n<Key>{self.session}</Key>\n'
                    '</Session>\n</QRZDatabase>\n')
        return ('<?xml version="1.0"?>\n<HamQTH version="2.7" xmlns="https://www.hamqth.com">\n'
                f'<search>\n<callsign>{call.lower()}</callsign>\n<nick>{e["name"].split()[0]}</nick>\n'
                f'<qth>{e["town"]}</qth>\n<country>{e["country"]}</country>\n'
                f'<grid>{e["grid"].lower()}</grid>\n<adr_name>{e["name"]}</adr_name>\n'
                f'<adr_street1>{e["street"]}</adr_street1>\n<adr_city>{e["town"]}</adr_city>\n'
                f'<adr_zip>{e["zip"]}</adr_zip>\n<adr_country>{e["country"]}</adr_country>\n'
                '</search>\n</HamQTH>\n')
