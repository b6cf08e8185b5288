#!/usr/bin/python3
"""The hourly AIS upload in the real WxZephrin: a pyftpdlib server on 127.0.0.1 receives the three
files, an AIS feeder on 127.0.0.1 gives the ships, and the program runs on a private session bus
with an unlocked gnome-keyring, so that the upload password lives in the real credential store.

usage: upload_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import contextlib
import importlib.util
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import window_test as wt  # noqa: E402

SOURCE = os.path.join(HERE, "..", "..")
FTP_SERVER = os.path.join(SOURCE, "platform", "testdata", "ftp_server.py")
USER, PASSWORD = "skipper", "up;load\"pw"
CONFIRM = ("Confirm|By selecting YES your AIS data will anonymously be sent to the Quilmar Web site every hour"
           "\r\\n do you want to do this ?")
HEADER = ("No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | Waves |   Swell   |Cld|Vis| Bar. | Tend.|"
          "   Temp.   |\r\n"
          "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts |Ht.|Pd.|Dir|Ht.|Pd.| % |Nm | hPa  |+/-hPa|"
          " Air | Sea |\r\n"
          "---|---------|----------|----|----------------|---|----|---|---|---|---|---|---|---|---|---|------|------|"
          "-----|-----|\r\n")
EMPTY_WEATHER = "   |   |   |   |   |   |   |   |   |      |      |     |     |"


def ais_encoder():
    """The sentence writer of the AIS corpus (nav/testdata/make_ais_corpus.py), without its output."""
    path = os.path.join(SOURCE, "nav", "testdata", "make_ais_corpus.py")
    location = importlib.util.spec_from_file_location("make_ais_corpus", path)
    module = importlib.util.module_from_spec(location)
    with contextlib.redirect_stdout(io.StringIO()):
        location.loader.exec_module(module)
    return module


def ais_sentences():
    """A named ship (its name full of markup and ';'), a ship without a name and a base station."""
    m = ais_encoder()
    lines = []
    lines += m.single(m.position(1, 244670316, 0, 102, m.minutes(4.4712), m.minutes(51.9234), 2453, 246, 7), "A")
    lines += m.single(m.position(3, 636017123, 1, 55, m.minutes(-43.2105), m.minutes(-22.9519), 1800, 180, 12), "B")
    lines += m.single(m.base(2579999, 2026, 12, 14, 13, 5, 9, m.minutes(11.9746), m.minutes(57.7089)), "A")
    lines += m.double(m.static(244670316, 9321483, "PBQV", "ROTTERDAM;<EXP> & CO", 70, 12, 24, 18, 30, 125,
                               "HAMBURG"), "B", 3)
    return "".join(line + "\r\n" for line in lines)


def gpsdecode_ships(text):
    """The ships as gpsd's decoder reads the sentences: {mmsi: fields}, in the order first heard."""
    out = subprocess.run(["gpsdecode", "-u", "-j"], input=text.encode("latin-1"), capture_output=True,
                         check=True).stdout
    ships = {}
    for line in out.decode("latin-1").splitlines():
        m = json.loads(line)
        if m.get("class") != "AIS":
            continue
        s = ships.setdefault(m["mmsi"], {"name": ""})
        if m["type"] in (1, 2, 3):
            s.update(lat=m["lat"], lon=m["lon"], speed=m["speed"], course=m["course"])
        elif m["type"] == 4:
            s.update(lat=m["lat"], lon=m["lon"], name="Base Station")
        elif m["type"] == 5:
            s["name"] = m["shipname"]
    return ships


def AisFeeder(text):
    """An AIS server on 127.0.0.1: every client gets the sentences at once and again every half
    second, on a connection kept open."""
    data = text.encode("latin-1")
    return wt.TcpFeeder(lambda: data, period=0.5)


class FtpServer:
    """pyftpdlib at a free port of 127.0.0.1 for one user, ended by its id."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="zephrin-ftp-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        portfile = os.path.join(self.root, "port")
        self.received_list = portfile + ".received"
        self.proc = subprocess.Popen(["/usr/bin/python3", FTP_SERVER, portfile, self.home, USER, PASSWORD])
        wt.wait_for(lambda: os.path.exists(portfile), 20, "the FTP server")
        with open(portfile) as f:
            self.port = int(f.read())

    def files(self):
        return sorted(os.listdir(self.home))

    def received(self):
        """The files received whole since the last clear."""
        try:
            with open(self.received_list) as f:
                return sorted(set(f.read().split()))
        except FileNotFoundError:
            return []

    def read(self, name):
        with open(os.path.join(self.home, name), "rb") as f:
            return f.read()

    def clear(self):
        for name in self.files():
            os.remove(os.path.join(self.home, name))
        with contextlib.suppress(FileNotFoundError):
            os.remove(self.received_list)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        shutil.rmtree(self.root, ignore_errors=True)


def raw_messages(z):
    try:
        with open(z.path("messages.txt"), encoding="utf-8", newline="") as f:
            return f.read().split("\n")
    except FileNotFoundError:
        return []


def view_tick_count(z):
    ticks = wt.view_ticks(z)
    # "view ticks=N count=M"
    return int(ticks[-1].split()[1].split("=")[1]) if ticks else 0


def set_upload_rounds(z, rounds):
    """Sets the view's cycle count towards the hourly upload; returns the view's ticks by then."""
    z.request("upload_rounds", "%d\n" % rounds, "the upload cycle count")
    return view_tick_count(z)


def settings_text(z):
    with open(os.path.join(z.home, ".RIRAV1"), encoding="latin-1") as f:
        return f.read()


OWN_LAT, OWN_LON = -33.5, 151.25


def expected_files(server, ships, before, after):
    """Checks the three uploaded files against the ships as gpsdecode reads them; the times in the
    files (taken at upload) must lie between before and after (UTC)."""
    names = server.files()
    reports = [n for n in names if n.endswith(".txt")]
    wt.check(len(names) == 3 and len(reports) == 1 and reports[0] + ".id" in names and "tovirel.xml" in names,
             "three files uploaded: %s" % names)
    if len(reports) != 1 or len(names) != 3:
        return None
    ident = reports[0]

    def when(text, fmt):
        # Whole minutes, and a ship's time is when it was last heard, a moment before the upload:
        # anything from the minute before the one the upload began in.
        t = datetime.strptime(text, fmt).replace(tzinfo=timezone.utc)
        earliest = (before - timedelta(minutes=1)).replace(second=0, microsecond=0)
        wt.check(earliest <= t <= after, "time %s at the upload (%s..%s)" % (text, before, after))

    markers = server.read("tovirel.xml").decode("utf-8")
    m = re.search(r' at (\d\d:\d\d \d\d/\d\d/\d{4}) UTC"/>\n', markers)
    wt.check(m is not None, "the marker file's time: %r" % markers)
    stamp = m.group(1) if m else ""
    if m:
        when(stamp, "%H:%M %d/%m/%Y")
    want = '<markers>\n\t<marker lat="%7.3f" lng="%8.3f" str="33 30.0 S 151 15.0 E at %s UTC"/>\n' % (
        OWN_LAT, OWN_LON, stamp)
    listed = [(mmsi, s) for mmsi, s in ships.items() if s["name"] != "Base Station"]
    for mmsi, s in listed:
        # names keep the blanks of their 20 characters; a ';' turns into a double quote like every
        # other, and markup and quotes come escaped
        name = s["name"].ljust(20) if s["name"] else str(mmsi)
        name = (name.replace(";", '"').replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
                .replace("'", "&apos;"))
        want += '\t<ship lat="%7.3f" lng="%8.3f" str="%s"/>\n' % (s["lat"] / 600000.0, s["lon"] / 600000.0, name)
    want += "</markers>"
    wt.check(markers == want, "marker file:\n%r\nwanted:\n%r" % (markers, want))

    report = server.read(ident).decode("latin-1")
    rows = re.findall(r"\|(\d\d/\d\d/\d{4})\|(\d{4})\|", report)
    local_date = report[len("EXTENDED YOTREPS "):len("EXTENDED YOTREPS ") + 10]
    want = "EXTENDED YOTREPS " + local_date + "\r\n" + HEADER
    wt.check(local_date == datetime.now().strftime("%d/%m/%Y") or
             local_date == (datetime.now() - timedelta(minutes=2)).strftime("%d/%m/%Y"), "local date " + local_date)
    wt.check(len(rows) == len(listed), "one report row a listed ship: %r" % report)
    for number, ((mmsi, s), (date, hhmm)) in enumerate(zip(listed, rows), 1):
        when(date + " " + hhmm, "%d/%m/%Y %H%M")
        lat, lon = s["lat"] / 600000.0, s["lon"] / 600000.0
        alat, alon = abs(lat), abs(lon)
        position = "%02i %02i %s %03i %02i %s" % (int(alat), int((alat - int(alat)) * 100 * 0.6), "S" if lat < 0 else "N",
                                                  int(alon), int((alon - int(alon)) * 100 * 0.6), "W" if lon < 0 else "E")
        want += "%3i|%-9i|%s|%s|%s|%3i|%4.1f|%s\r\n" % (number, mmsi, date, hhmm, position, s["course"] // 10,
                                                        s["speed"] / 10.0, EMPTY_WEATHER)
    wt.check(report == want, "report file:\n%r\nwanted:\n%r" % (report, want))
    wt.check(server.read(ident + ".id") == b"SHIP_ID\t\tName\r", "identifier file")
    return ident


def base_settings(ftp_endpoint, feeder):
    return {"UTCCHeck": "TRUE", "LAT": str(OWN_LAT), "LON": str(OWN_LON), "AIS Active": "TRUE",
            "AIS Port": "TCP/IP", "AIS IP": "127.0.0.1", "AIS IPPort": str(feeder.port),
            "FTPHOST": ftp_endpoint, "FTPUSER": USER}


def case_upload(x):
    """Agreeing uploads at once; the 241st cycle uploads again with the password from the keyring;
    switching off stops the hourly upload and is kept."""
    text = ais_sentences()
    ships = gpsdecode_ships(text)
    wt.check(list(ships) == [244670316, 636017123, 2579999] and ships[244670316]["name"] == "ROTTERDAM;<EXP> & CO",
             "gpsdecode reads the fixture: %s" % ships)
    feeder = AisFeeder(text)
    server = FtpServer()
    settings = base_settings("127.0.0.1:%d" % server.port, feeder)
    settings["FTPPASS"] = PASSWORD.replace('"', '\\"')  # an old settings file's password: read and moved
    z = wt.KeyringZephrin(x.display, settings)
    try:
        z.windows()
        # ships heard and decoded before the upload
        wt.wait_for(lambda: view_tick_count(z) >= 40, 30, "two AIS cycles")
        before = datetime.now(timezone.utc)
        z.command(wt.ID.ID_AISFTP)
        after = datetime.now(timezone.utc)
        messages = raw_messages(z)
        wt.check(messages[:1] == [CONFIRM], "the Confirm question: %r" % messages)
        ident = expected_files(server, ships, before, after)

        # the hourly upload: two cycles short of the 241st, then the third one uploads
        server.clear()
        start = set_upload_rounds(z, 238)
        before = datetime.now(timezone.utc)
        # a file shows at its first bytes: wait until all three are received whole
        wt.wait_for(lambda: len(server.received()) == 3, 30, "the hourly upload")
        after = datetime.now(timezone.utc)
        cycles = (view_tick_count(z) - start) / 15.0
        wt.check(1.7 <= cycles <= 3.7, "uploaded with the third cycle, not before: %.1f cycles" % cycles)
        wt.check(expected_files(server, ships, before, after) == ident, "the same identifier names the report")

        # switched off: written, and the 241st cycle uploads nothing
        z.command(wt.ID.ID_AISFTP)
        server.clear()
        start = set_upload_rounds(z, 240)
        wt.wait_for(lambda: view_tick_count(z) >= start + 45, 30, "three cycles")
        wt.check(server.files() == [], "nothing uploaded once switched off: %s" % server.files())
        z.screenshot(x.display, "zephrin-upload.png")
        z.quit()
        s = z.settings()
        wt.check(s.get("FTPACTIVE") == "FALSE", "FTPACTIVE=FALSE written: %s" % s.get("FTPACTIVE"))
        wt.check(s.get("FTPID") == ident, "FTPID kept: %s" % s.get("FTPID"))
        wt.check("FTPPASS" not in (k.upper() for k in s) and "load" not in settings_text(z),
                 "no password in the settings file:\n" + settings_text(z))
        wt.check([m for m in z.lines("log.txt")] == [], "nothing logged: %s" % z.lines("log.txt"))
        wt.check(raw_messages(z)[1:] == ["exit|settings written", ""], "no other message: %r" % raw_messages(z))
    finally:
        z.cleanup()
        server.stop()
        feeder.stop()


def case_upload_away(x):
    """A server that is not there: "Couldn't connect" goes to the log once, not every hour, and
    no box is shown."""
    feeder = AisFeeder(ais_sentences())
    z = wt.KeyringZephrin(x.display, base_settings("127.0.0.1:%d" % wt.free_port(), feeder))
    try:
        z.windows()
        z.command(wt.ID.ID_AISFTP)
        wt.wait_for(lambda: z.lines("log.txt") != [], 20, "the log")
        for _ in range(2):  # two hourly attempts
            start = set_upload_rounds(z, 240)
            wt.wait_for(lambda: view_tick_count(z) >= start + 20, 30, "a cycle")
        wt.check(z.lines("log.txt") == ["error|Couldn't connect"], "the loss logged once: %s" % z.lines("log.txt"))
        z.quit()
        wt.check(raw_messages(z) == [CONFIRM, "exit|settings written", ""], "no box: %r" % raw_messages(z))
        wt.check(z.settings().get("FTPACTIVE") == "TRUE", "the upload stays wanted")
    finally:
        z.cleanup()
        feeder.stop()


CASES = {"upload": case_upload, "upload_away": case_upload_away}

if __name__ == "__main__":
    wt.main(CASES)
