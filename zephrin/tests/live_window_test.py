#!/usr/bin/python3
"""Live tracking, the navigation dialogs and the mail requests in the real WxZephrin, against real
peers started here on 127.0.0.1: an AIS feeder playing !AIVDM sentences (checked with gpsdecode),
a GPS feeder, and aiosmtpd receiving the request mails; the credential store is a real
gnome-keyring on a private session bus. The test hooks are described in kit/testing/TestHooks.h
and zephrin/testing/ChartHooks.h.

usage: live_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import contextlib
import datetime
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import window_test as wt  # noqa: E402  (reads PROGRAM, OUTPUT, CASE from argv)

NAV_DATA = os.path.join(HERE, "../../nav/testdata")
sys.path.insert(0, NAV_DATA)
with contextlib.redirect_stdout(io.StringIO()):
    import make_ais_corpus as corpus  # noqa: E402  (the AIS encoder of the navigation tests)

check, wait_for = wt.check, wt.wait_for
RED, MAGENTA, BLUE = (255, 0, 0), (255, 0, 255), (0, 0, 255)
GREEN, DARK_GREEN, BLACK = (0, 128, 0), (0, 50, 0), (0, 0, 0)
LIST_RED, LIST_GREEN, LIST_YELLOW = "255,0,0", "0,255,0", "255,255,222"
HUES = {
    RED: lambda r, g, b: r > 200 and g < 170 and abs(g - b) < 25,
    MAGENTA: lambda r, g, b: r > 200 and b > 200 and g < 170,
    BLUE: lambda r, g, b: b > 200 and r < 170 and abs(r - g) < 25,
    GREEN: lambda r, g, b: g > 110 and g > r + 40 and abs(r - b) < 25,
    DARK_GREEN: lambda r, g, b: g < 110 and g > r + 15 and abs(r - b) < 25,
    BLACK: lambda r, g, b: r < 90 and abs(r - g) < 15 and abs(g - b) < 15,
}


def AisFeeder(data):
    """An AIS server on 127.0.0.1: each new client gets the sentences once, and the link stays
    open until the client closes it."""
    return wt.TcpFeeder(lambda: data)


class GpsFeeder(wt.TcpFeeder):
    """A GPS server on 127.0.0.1 sending the current fix as RMC every half second to each client
    (as a GPS does: the program reads at most 1000 bytes a tick, so a flood would leave old fixes
    queued for the next cycle)."""

    def __init__(self):
        self.fix = None
        super().__init__(lambda: self.fix, period=0.45)

    def set_fix(self, lat, lon, knots, course):
        def dm(value, width):
            d = int(abs(value))
            return "%0*d%06.3f" % (width, d, (abs(value) - d) * 60)
        body = "GPRMC,120000,A,%s,%s,%s,%s,%05.1f,%05.1f,141226,003.1,W" % (
            dm(lat, 2), "N" if lat >= 0 else "S", dm(lon, 3), "E" if lon >= 0 else "W", knots, course)
        self.fix = wt.nmea(body).encode("latin-1")


def gpsdecode(sentences):
    """gpsdecode's reading of AIS sentences: mmsi -> its JSON report (last one wins)."""
    out = subprocess.run(["gpsdecode", "-u", "-j"], input="".join(s + "\r\n" for s in sentences).encode(),
                         capture_output=True, check=True).stdout
    return {m["mmsi"]: m for m in (json.loads(l) for l in out.decode("latin-1").splitlines())
            if m.get("class") == "AIS"}


def corpus_table():
    """The ship table gpsdecode gives for the navigation tests' AIS corpus."""
    out = subprocess.run(["/usr/bin/python3", os.path.join(NAV_DATA, "gpsdecode_table.py"),
                          os.path.join(NAV_DATA, "ais_corpus.nmea")], capture_output=True, text=True,
                         check=True).stdout
    ships, order = {}, []
    for line in out.splitlines():
        mmsi, key, value = (line.split(" ", 2) + [""])[:3]
        if mmsi not in ships:
            ships[mmsi] = {}
            order.append(mmsi)
        ships[mmsi][key] = value
    return [(m, ships[m]) for m in order]


def c_degrees(value):
    """"%i %02.1f" of whole degrees and signed minutes, as the AIS list writes a position."""
    whole = int(value / 600000)  # C division truncates toward zero
    return "%i %02.1f" % (whole, (value / 600000.0 - whole) * 60.0)


def tick(z, count, view=True):
    """Runs ticks until the chart view has received count more of them (or count ticks)."""
    z.request("tick", ("view %d" if view else "%d") % count, "%d ticks" % count, seconds=30)


def to_cycle(z):
    """Runs the chart view's ticks up to and including its next 15-tick cycle."""
    counts = [l for l in z.lines("ticks.txt") if l.startswith("view ")]
    last = int(counts[-1].split("count=")[1]) if counts else 0
    tick(z, 15 - last)


LIST_HEADINGS = ["MSSI", "Ship Name", "Lat", "Lon", "1st Contact", "First Lat", "First Lon", "Last Ctct", "COG", "SOG",
                 "Destination"]


def ais_list(tree):
    """Columns and rows of the shown AIS list: (columns, [(text colour, bg colour, cells)])."""
    columns, rows, shown = None, [], False
    for line in tree:
        if line.startswith("dialog "):
            shown = "title=AIS Summary " in line
        elif shown and line.startswith("list id=10017 "):
            columns = line.split("columns=", 1)[1].split("|")
            bg = line.split()[2]
            columns = (bg, columns)
        elif shown and line.startswith("row "):
            fields = line.split(" ", 4)
            rows.append((fields[2][5:], fields[3][3:], fields[4][6:].split("|")))
    return columns, rows


def chart_state(tree):
    for line in tree:
        if line.startswith("chart "):
            return {k: float(v) for k, v in (p.split("=") for p in line.split()[1:])}
    return None


def settle(z, x, verify, what, seconds=20):
    """Reads the window tree and the screen until verify(tree, shot, problems) finds nothing
    wrong; keeps a screenshot and reports what is still wrong."""
    tree, _, _ = wt.settle_chart(z, x, "zephrin-live-%s.png" % what, verify, seconds,
                                 chart=lambda pixels, canvas, tree: Shot(pixels, canvas, chart_state(tree)))
    return tree


class Shot:
    """A screenshot with the projection of the chart: centre on the document position below
    scale 1."""

    def __init__(self, pixels, canvas, state):
        self.width, self.height, self.data = pixels
        self.left, self.top, self.w, self.h, self.scale = canvas
        self.lat, self.lon = (state["lat"], state["lon"]) if state else (0, 0)

    def xy(self, lat, lon):
        c0 = int(self.lat)
        x = (lon - self.lon) * 120 * math.cos(0.0174533 * c0) / self.scale
        y = (lat - self.lat) * 60 * -2 / self.scale
        return self.left + self.w // 2 + int(x), self.top + self.h // 2 + int(y)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, colour, x, y, dx1, dy1, dx2, dy2):
        """Pixels of a pen's colour in the box (x + dx1, y + dy1) .. (x + dx2, y + dy2), inclusive.
        Circles and slanted lines are smoothed into the white background, so a pixel counts when
        it has the pen's hue."""
        n = 0
        for yy in range(y + dy1, y + dy2 + 1):
            for xx in range(x + dx1, x + dx2 + 1):
                p = self.pixel(xx, yy)
                if p is not None:
                    n += HUES[colour](*p)
        return n


def ok(problems, condition, what):
    if not condition:
        problems.append(what)


def offset(lat, lon, north_nm, east_nm):
    """A position a few miles from (lat, lon), on the plotting sheet."""
    return lat + north_nm / 60.0, lon + east_nm / 60.0 / math.cos(math.radians(lat))


# --- AIS list ---------------------------------------------------------------------------------

AIS_DAY_NOON = 1716206400  # 2024-05-20 12:00 UTC

def case_ais_list(x):
    """Ships of the AIS corpus played by a feeder: switched on through the chart's command and
    port dialog, listed as gpsdecode reads them, turning yellow as they age, cleared, replayed
    from ais.txt; the link switched off and on, and a refused link reported."""
    with open(os.path.join(NAV_DATA, "ais_corpus.nmea"), "rb") as f:
        data = f.read()
    feeder = AisFeeder(data)
    expected = corpus_table()
    listed = [(m, s) for m, s in expected if s.get("name") != "Base Station"]
    check(len(listed) >= 8 and len(listed) < len(expected), "corpus with ships and base stations")
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "AIS Port": "TCP/IP", "AIS IP": "127.0.0.1",
                                        "AIS IPPort": str(feeder.port)}, env={"TZ": "UTC"})
    try:
        z.windows()
        # Midday of a fixed day, before any ship is heard: their first contact is that day's,
        # whatever the hour the test runs.
        ahead = z.set_clock_at(AIS_DAY_NOON)
        # Cancelled first: nothing opens.
        z.answer("cancel")
        z.command(wt.ID.ID_AISENABLE)
        check(feeder.connections == 0, "cancelled port dialog opens no link")
        port_dialog = z.controls("Select COM port for AIS Reciever")
        c = port_dialog.get(10003, {})
        check(c.get("selected") == "TCP/IP" and c.get("items", "").split(";")[:3] == ["NONE", "TCP/IP", "COM1"]
              and len(c.get("items", "").split(";")) == 38, "port choice filled from the settings: %s" % c)
        check(port_dialog.get(10011, {}).get("value") == "127.0.0.1", "host field")
        check(port_dialog.get(10007, {}).get("value") == str(feeder.port), "port field")
        check(port_dialog.get(wt.ID.wxID_OK, {}).get("label") == "I Agree to the above terms and conditons.", "accept")
        check(port_dialog.get(wt.ID.wxID_CANCEL, {}).get("label") == "Cancel", "cancel button")
        check({"Warning !", "Nav Interface Port", "TCP/IP Settings", "HOST", "PORT"} <=
              z.labels("Select COM port for AIS Reciever"), "port dialog texts: %s" %
              z.labels("Select COM port for AIS Reciever"))

        z.answer("ok")
        z.command(wt.ID.ID_AISENABLE)
        wait_for(lambda: feeder.connections == 1, 20, "the AIS link")
        z.command(wt.ID.ID_AISSTATUS)  # the list, shown

        def rows_as_decoded(colour_of):
            def verify(tree, shot, problems):
                columns, rows = ais_list(tree)
                ok(problems, columns is not None, "the AIS list is shown")
                if columns is None:
                    return
                ok(problems, columns[0] == "bg=0,0,0", "black list: %s" % columns[0])
                # The columns share the list's 780 pixels, each as wide as what it shows.
                ok(problems, [c.split("/")[0] for c in columns[1]] == LIST_HEADINGS and
                   sum(int(c.split("/")[1]) for c in columns[1]) <= 780, "columns: %s" % columns[1])
                got = {r[2][0]: r for r in rows}
                ok(problems, sorted(got) == sorted(m for m, _ in listed), "rows %s, not %s" % (
                    sorted(got), sorted(m for m, _ in listed)))
                for mmsi, ship in listed:
                    if mmsi not in got:
                        continue
                    text, bg, cells = got[mmsi]
                    n = lambda key: int(ship.get(key, 0))  # a ship heard only by name has no position yet
                    want = [mmsi, ship.get("name", ""), c_degrees(n("lat")), c_degrees(n("lon")), cells[4],
                            c_degrees(n("firstLat")), c_degrees(n("firstLon")), cells[7], "%3.1f" % (n("cog") / 10.0),
                            "%3.1f" % (n("sog") / 10.0), ship.get("destination", "")]
                    # gpsdecode drops the blanks that pad a name; the receiver keeps them
                    cells = [c.rstrip() if i in (1, 10) else c for i, c in enumerate(cells)]
                    ok(problems, cells == want, "row %s: %s, gpsdecode %s" % (mmsi, cells, want))
                    ok(problems, text == colour_of(ship) and bg == "0,0,0", "row %s colour %s on %s" % (mmsi, text, bg))
            return verify

        fresh = rows_as_decoded(lambda s: LIST_RED if int(s.get("sog", 0)) > 0 else LIST_GREEN)
        settle(z, x, fresh, "ais-list")
        tree = z.dump()
        check(wt.canvas_of(tree) and abs(wt.canvas_of(tree)[4] - 0.5) < 1e-6, "showing the list sets scale 0.5")
        day = time.strftime("%-d/%-m", time.gmtime(AIS_DAY_NOON))
        check(all(r[2][4].startswith(day + " ") for r in ais_list(tree)[1]),
              "first contact on the clock's day %s (UTC): %s" % (day, [r[2][4] for r in ais_list(tree)[1]]))

        z.set_clock(ahead + 6 * 60)  # six minutes later: every ship heard more than 5 minutes ago
        settle(z, x, rows_as_decoded(lambda s: LIST_YELLOW), "ais-list-aged")
        z.set_clock(ahead)

        # Off: the link closes and the settings say so; clear empties the table (the list shows
        # it when it is filled again: no cycle fills it while tracking is off, showing it does).
        z.command(wt.ID.ID_AISENABLE, wt.ID.ID_CLEARAIS, wt.ID.ID_AISSTATUS, wt.ID.ID_AISSTATUS)
        wait_for(lambda: feeder.closed == 1, 20, "the link closed")
        def cleared(tree, shot, p):
            columns, rows = ais_list(tree)
            ok(p, rows == [], "cleared list: %s" % rows)
            ok(p, columns is not None and columns[0] != "bg=0,0,0", "an empty list drawn black: %s" % (columns,))
        settle(z, x, cleared, "ais-list-cleared")
        # On again: the port dialog starts from "NONE", the user picks the server again.
        z.answer("ok|10003=TCP/IP|10011=127.0.0.1|10007=%d" % feeder.port)
        z.command(wt.ID.ID_AISENABLE)
        wait_for(lambda: feeder.connections == 2, 20, "the link opened again")
        check(z.controls("Select COM port for AIS Reciever").get(10003, {}).get("selected") == "NONE",
              "switching off wrote AIS Port NONE")
        settle(z, x, fresh, "ais-list-again")

        # Replay of ais.txt in the working folder, with the link off.
        z.command(wt.ID.ID_AISENABLE, wt.ID.ID_CLEARAIS)
        with open(os.path.join(z.root, "ais.txt"), "wb") as f:
            f.write(data + b"!AIVDM,1,1,,A,15MgK45P3@G?fl0E`JbR0OwT0@MS,0*4E")  # a tail without CR LF
        z.command(wt.ID.ID_READAIS)
        z.command(wt.ID.ID_AISSTATUS, wt.ID.ID_AISSTATUS)  # hide and show: the list is filled from the table at once
        settle(z, x, fresh, "ais-list-replayed")
        check("5MgK45P3" not in "".join(str(r) for r in ais_list(z.dump())[1]) and
              len(ais_list(z.dump())[1]) == len(listed), "the unfinished last line is not read")

        # A server that is not there: the receiver's reason, then the chart's message.
        dead = wt.free_port()
        z.answer("ok|10003=TCP/IP|10011=127.0.0.1|10007=%d" % dead)
        z.command(wt.ID.ID_AISENABLE)
        messages = z.lines("messages.txt")
        check(messages == [REFUSED % dead, "Message|AIS Could not be opened"],
              "refused link reported with the server and the cause: %s" % messages)
        z.quit()
        s = z.settings()
        check(s.get("AIS Active") == "TRUE" and s.get("AIS IPPort") == str(dead) and s.get("AIS Port") == "TCP/IP",
              "a refused link keeps the chosen port, tracking on and waiting for it: %s" % s)
        check(feeder.connections == 2, "no other connections: %d" % feeder.connections)
    finally:
        feeder.stop()
        z.cleanup()


# What a server that refuses the AIS link says, in messages.txt, for its port.
REFUSED = ("Message|Could not connect to the AIS server\\nThe AIS server 127.0.0.1 port %d cannot be reached: "
           "Connection refused\\n")


def holds(pid, device):
    """Whether the process has the device open."""
    folder = "/proc/%d/fd" % pid
    try:
        names = os.listdir(folder)
    except OSError:
        return False
    for name in names:
        try:
            if os.readlink(os.path.join(folder, name)) == device:
                return True
        except OSError:
            pass
    return False


def ais_at_start(x, settings, said, plug_in, taken, what):
    """AIS on at start with its source not there: the chart window comes first, the box that says
    so (held until the test lets it go) comes once, and once plug_in() has brought the source the
    program takes it (taken(z)) while the box still waits."""
    settings = dict(settings, UTCCHeck="TRUE")
    settings["AIS Active"] = "TRUE"
    z = wt.Zephrin(x.display, settings=settings, hooks={"SHOW_MESSAGES": "1", "HOLD_DIALOGS": "release"})
    try:
        check(len(wt.chart_windows(z.windows())) == 1, "the chart window is up before any box is answered")
        wait_for(lambda: z.lines("dialogs.txt"), 30, "the box")
        check(z.lines("messages.txt") == [said], "said once: %s" % z.lines("messages.txt"))
        plug_in()
        z.set_clock(11)  # past the retry interval
        wait_for(lambda: taken(z), 30, "the source taken while the box waits")
        check(len(z.lines("dialogs.txt")) == 1 and not os.path.exists(z.path("release")), "the box still waits")
        check(len(wt.chart_windows(z.dump())) == 1, "the chart window stays")
        z.screenshot(x.display, "zephrin-%s.png" % what)
        open(z.path("release"), "w").close()
        z.quit()
        check(z.lines("messages.txt") == [said, "exit|settings written"], "no other messages: %s" %
              z.lines("messages.txt"))
        check(z.settings().get("AIS Active") == "TRUE", "AIS stays on: %s" % z.settings())
    finally:
        z.cleanup()


def case_ais_port_late(x):
    """AIS on at start with its serial port missing, as with an adapter not yet plugged in; a
    pseudo-terminal bridge comes up under the device's name while the box waits."""
    tmp = tempfile.mkdtemp(prefix="zais-")
    dev, feed = os.path.join(tmp, "ais"), os.path.join(tmp, "feed")
    bridge = []

    def plug_in():
        bridge.append(subprocess.Popen(["socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + feed],
                                       stderr=subprocess.DEVNULL))
        wait_for(lambda: os.path.exists(dev), 10, "the bridge")
    try:
        ais_at_start(x, {"AIS Port": "COM2", "Serial Device COM2": dev}, "Message| Sorry - %s not found" % dev,
                     plug_in, lambda z: holds(z.proc.pid, os.path.realpath(dev)), "ais-port-late")
    finally:
        for b in bridge:
            b.terminate()
            b.wait()
        shutil.rmtree(tmp, ignore_errors=True)


def case_ais_server_late(x):
    """AIS on at start with a server that does not answer yet; it starts listening while the box
    waits."""
    port = wt.free_port()
    feeder = []
    try:
        ais_at_start(x, {"AIS Port": "TCP/IP", "AIS IP": "127.0.0.1", "AIS IPPort": str(port)}, REFUSED % port,
                     lambda: feeder.append(wt.TcpFeeder(lambda: b"", port=port)),
                     lambda z: feeder[0].connections >= 1, "ais-server-late")
    finally:
        for f in feeder:
            f.stop()


def case_ais_lost(x):
    """An AIS server away at start, and one that goes away later: each is reported once, while
    the ticks go on."""
    dead = wt.free_port()
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "AIS Active": "TRUE", "AIS Port": "TCP/IP",
                                        "AIS IP": "127.0.0.1", "AIS IPPort": str(dead)})
    try:
        z.windows()
        wait_for(lambda: len(wt.view_ticks(z)) >= 40, 30, "forty view ticks")
        check(z.lines("messages.txt") == [REFUSED % dead],
              "a server away at start is reported once: %s" % z.lines("messages.txt"))
        z.quit()
    finally:
        z.cleanup()

    feeder = AisFeeder(open(os.path.join(NAV_DATA, "ais_corpus.nmea"), "rb").read())
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "AIS Active": "TRUE", "AIS Port": "TCP/IP",
                                        "AIS IP": "127.0.0.1", "AIS IPPort": str(feeder.port)})
    try:
        z.windows()
        wait_for(lambda: feeder.connections == 1, 20, "the AIS link")
        z.command(wt.ID.ID_AISSTATUS)
        wait_for(lambda: len(ais_list(z.dump())[1]) > 0, 20, "ships listed")
        feeder.drop()
        wait_for(lambda: z.lines("messages.txt"), 20, "the loss reported")
        before = len(wt.view_ticks(z))
        wait_for(lambda: len(wt.view_ticks(z)) >= before + 40, 30, "forty more view ticks")
        lost = z.lines("messages.txt")
        check(len(lost) == 1 and re.match(r"Message\|Lost the connection to the AIS server\\nThe connection to the AIS "
                                          r"server 127\.0\.0\.1 port %d ended: .+\\n$" % feeder.port, lost[0]),
              "a lost server is reported once, with the server and the cause: %s" % lost)
        check(len(ais_list(z.dump())[1]) > 0, "the ships heard stay listed")
        z.quit()
    finally:
        feeder.stop()
        z.cleanup()


# --- AIS targets on the chart, dead reckoning and alarm ------------------------------------------

OWN = (40.0, -30.0)


def chart_ships():
    """Four stations round the own vessel at 40N 30W: (mmsi, lat, lon, sog, cog, sentence)."""
    still = offset(*OWN, 25, 0)           # 25 miles north, stopped
    slow = offset(*OWN, 0, -20)           # 20 miles west, 5.5 knots north
    bound = offset(*OWN, 0, -2.2)         # 2.2 miles west, 12 knots east: meets the own vessel
    base = offset(*OWN, 0, 20)            # a base station 20 miles east
    ships = [(211000001, still, 0, 0), (211000002, slow, 55, 0), (211000003, bound, 120, 900)]
    out = []
    for mmsi, (lat, lon), sog, cog in ships:
        line = corpus.single(corpus.position(1, mmsi, 0, sog, corpus.minutes(lon), corpus.minutes(lat), cog, 511, 0),
                             "A")[0]
        out.append((mmsi, lat, lon, sog, cog, line))
    line = corpus.single(corpus.base(2570001, 2026, 12, 14, 12, 0, 0, corpus.minutes(base[1]),
                                     corpus.minutes(base[0])), "B")[0]
    out.append((2570001, base[0], base[1], 0, 0, line))
    return out


def case_ais_chart(x):
    """Ships near the own vessel on the chart: symbols by speed, labels, course lines; their
    dead-reckoning vectors tick by tick and the alarm rings at the tick the prediction comes
    within half a mile; symbols, then ships vanish as the view's clock moves on."""
    ships = chart_ships()
    decoded = gpsdecode([s[5] for s in ships])
    for mmsi, lat, lon, sog, cog, _ in ships:
        d = decoded.get(mmsi, {})
        check(abs(d.get("lat", 0) / 600000.0 - lat) < 1e-5 and abs(d.get("lon", 0) / 600000.0 - lon) < 1e-5,
              "gpsdecode reads %d at %s %s: %s" % (mmsi, lat, lon, d))
    feeder = AisFeeder("".join(s[5] + "\r\n" for s in ships).encode())
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "LAT": OWN[0], "LON": OWN[1], "AIS Active": "TRUE",
                                        "AIS Port": "TCP/IP", "AIS IP": "127.0.0.1", "AIS IPPort": str(feeder.port)},
                   hooks={"MANUAL_TICKS": "1"})
    try:
        z.windows()
        tick(z, 1)  # the view's first tick starts its link, beside the window's thread
        wait_for(lambda: feeder.connections == 1, 20, "the view's AIS link at start")
        z.command(wt.ID.ID_ZOOM6X)  # scale 0.5: a pixel is a quarter mile
        to_cycle(z)       # the cycle decodes the sentences and redraws
        still, slow, bound, base = ships

        def symbols(tree, shot, problems):
            ok(problems, abs(shot.scale - 0.5) < 1e-6 and abs(shot.lat - OWN[0]) < 1e-6, "chart at 40N, scale 0.5")
            sx, sy = shot.xy(still[1], still[2])
            ok(problems, shot.count(DARK_GREEN, sx, sy, -30, -1, 30, 1) >= 50 and
               shot.count(DARK_GREEN, sx, sy, -1, -30, 1, 30) >= 50, "stopped ship: the large cross")
            gx, gy = shot.xy(slow[1], slow[2])
            ok(problems, shot.count(GREEN, gx, gy, -8, -2, 8, 26) >= 15, "5.5 knots: the green triangle")
            ok(problems, shot.count(BLUE, gx, gy, -1, -8, 1, -2) >= 5, "5.5 knots: blue course line north, 2 miles")
            bx, by = shot.xy(bound[1], bound[2])
            ok(problems, shot.count(RED, bx, by, -26, -5, -2, 5) >= 15, "12 knots: the red triangle")
            ok(problems, shot.count(RED, bx, by, 2, 0, 10, 0) >= 7, "12 knots: red course line east, 2.9 miles")
            ok(problems, shot.count(DARK_GREEN, *shot.xy(base[1], base[2]), -10, -1, 10, 1) >= 15,
               "base station: the small cross")
            ok(problems, shot.count(BLACK, sx, sy, 4, -2, 60, 14) >= 20, "stopped ship labelled")

        settle(z, x, symbols, "ais-chart")

        def vector(ticks, alarm):
            def verify(tree, shot, problems):
                bx, by = shot.xy(bound[1], bound[2])
                reach = int(12 / 15.0 * ticks * 4)  # miles at a quarter mile a pixel
                if alarm is None:
                    ok(problems, shot.count(MAGENTA, bx, by, 1, -1, reach - 2, 1) >= reach - 4,
                       "tick %d: the 12-knot vector, %d pixels, is magenta" % (ticks, reach))
                    ok(problems, shot.count(MAGENTA, bx, by, reach + 3, -1, reach + 30, 1) == 0,
                       "tick %d: the vector ends at %d pixels" % (ticks, reach))
                ox, oy = shot.xy(*OWN)
                # Points of the outer ring, 45 degrees off the axes, round the predicted position.
                rings = sum(shot.count(RED, ox + dx, oy + dy, -3, -3, 3, 3)
                            for dx, dy in ((21, -21), (21, 21), (-21, -21), (-21, 21)))
                if alarm is not None:
                    ok(problems, (rings >= 8) == alarm, "tick %d: alarm rings %s (%d pixels)" % (
                        ticks, "drawn" if alarm else "absent", rings))
                if alarm:
                    ok(problems, shot.count(MAGENTA, bx, by, 1, 0, int(2.2 * 4) - 1, 0) >= 6,
                       "after the alarm the ship's line runs to the own vessel")
            return verify

        tick(z, 2)
        settle(z, x, vector(2, False), "ais-tick-2")
        tick(z, 1)
        settle(z, x, vector(3, True), "ais-tick-3")
        tick(z, 2)
        settle(z, x, vector(5, None), "ais-tick-5")
        settle(z, x, vector(5, True), "ais-tick-5-rings-stay")

        # Two minutes on: labels and course lines, no symbols.
        z.set_clock(150)
        to_cycle(z)  # which redraws

        def aged(tree, shot, problems):
            sx, sy = shot.xy(still[1], still[2])
            ok(problems, shot.count(DARK_GREEN, sx, sy, -30, -1, 30, 1) == 0, "two minutes: no cross")
            ok(problems, shot.count(BLACK, sx, sy, 4, -2, 60, 14) >= 20, "two minutes: still labelled")
            gx, gy = shot.xy(slow[1], slow[2])
            ok(problems, shot.count(GREEN, gx, gy, -8, -2, 8, 26) == 0, "two minutes: no triangle")
            ok(problems, shot.count(BLUE, gx, gy, -1, -8, 1, -2) >= 5, "two minutes: course line kept")
        settle(z, x, aged, "ais-chart-2min")

        # Six minutes on: only the base station is drawn, and no ship has a vector.
        z.set_clock(6 * 60)
        to_cycle(z)
        tick(z, 5)

        def gone(tree, shot, problems):
            for ship in (still, slow, bound):
                px, py = shot.xy(ship[1], ship[2])
                ok(problems, shot.count(BLACK, px, py, 4, -12, 60, 14) == 0, "six minutes: %d gone" % ship[0])
            bx, by = shot.xy(bound[1], bound[2])
            ok(problems, shot.count(MAGENTA, bx, by, 1, -1, 16, 1) == 0, "six minutes: no vector")
            px, py = shot.xy(base[1], base[2])
            ok(problems, shot.count(BLACK, px, py, 4, -2, 90, 14) >= 20, "the base station keeps its label")
            ok(problems, shot.count(DARK_GREEN, px, py, -10, -1, 10, 1) == 0, "but loses its cross")
        settle(z, x, gone, "ais-chart-6min")
        z.quit()
    finally:
        feeder.stop()
        z.cleanup()


# --- GPS: the own vessel moved by a feeder --------------------------------------------------------

def case_gps_dr(x):
    """A GPS server moves the vessel: each cycle takes the fix into the chart, its status texts
    and settings; the dead-reckoning vector grows tick by tick in the pen of its speed."""
    feeder = GpsFeeder()
    ais = AisFeeder(b"")  # AIS tracking on (it draws the vectors) from a receiver that hears nobody
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "NONE", "Com IP": "127.0.0.1",
                                        "Com IPPort": str(feeder.port), "AIS Active": "TRUE", "AIS Port": "TCP/IP",
                                        "AIS IP": "127.0.0.1", "AIS IPPort": str(ais.port)},
                   hooks={"MANUAL_TICKS": "1"})
    try:
        z.windows()
        z.command(wt.ID.ID_ZOOM6X)  # scale 0.5
        # The GPS port dialog from the chart's command: cancelled, then the server chosen; the
        # frame ticks at once and connects.
        z.answer("cancel|10003=TCP/IP", "ok|10003=TCP/IP")
        z.command(wt.ID.ID_GPS)
        check(feeder.connections_so_far() == 0, "cancelled GPS dialog connects nowhere")
        port_dialog = z.controls("Select COM port for GPS")
        check(port_dialog.get(10003, {}).get("selected") == "NONE" and
              port_dialog.get(10011, {}).get("value") == "127.0.0.1" and
              port_dialog.get(10007, {}).get("value") == str(feeder.port), "GPS dialog from the settings: %s" %
              port_dialog)
        z.command(wt.ID.ID_GPS)
        wait_for(lambda: len(feeder.clients) == 1, 20, "the GPS server connected")
        # speed, pen colour of the own vector
        legs = [((38.25, -20.5), 12.0, 90.0, MAGENTA), ((38.5, -20.5), 20.0, 180.0, RED),
                ((-33.5, 151.25), 5.0, 45.0, BLUE), ((-33.5, 151.25), 0.0, 0.0, None)]
        for (lat, lon), knots, course, colour in legs:
            feeder.set_fix(lat, lon, knots, course)
            sent = feeder.sends
            # sent at least twice (the send under way when the fix changed may be the old one)
            wait_for(lambda: feeder.sends >= sent + 3, 20, "the new fix sent")

            def fix_taken(lat=lat, lon=lon, knots=knots, course=course):
                state = chart_state(z.dump()) or {}
                return abs(state.get("lat", 0) - lat) < 1e-4 and abs(state.get("lon", 0) - lon) < 1e-4 and \
                    state.get("speed") == knots and state.get("course") == course

            # The frame's fifteenth tick decodes the fix, the view's cycle takes it. The old fixes
            # sent while the last leg was checked (longer on a loaded machine) are read first, at
            # most 15,000 bytes a cycle: cycles until the chart shows the new one.
            for _ in range(10):
                to_cycle(z)
                if fix_taken():
                    break

            def taken(tree, shot, problems, lat=lat, lon=lon, knots=knots, course=course):
                state = chart_state(tree) or {}
                ok(problems, abs(state.get("lat", 0) - lat) < 1e-4 and abs(state.get("lon", 0) - lon) < 1e-4 and
                   state.get("speed") == knots and state.get("course") == course, "fix taken: %s" % state)
                ok(problems, wt.status_of(tree, 2) == "SOG: %3.1f" % knots and
                   wt.status_of(tree, 3) == "COG: %3.1f" % course,
                   "status %s %s" % (wt.status_of(tree, 2), wt.status_of(tree, 3)))
                main = [f for f in wt.frames(tree) if "class=WXZephrinFrame" in f[0]]
                ok(problems, main and "status 4 *GPS*" in main[0][1], "main frame shows *GPS*")
                ox, oy = shot.xy(lat, lon)
                ok(problems, (ox, oy) == (shot.left + shot.w // 2, shot.top + shot.h // 2), "centred")
                ok(problems, shot.count(BLUE, ox, oy, -30, -1, 30, 1) >= 50, "own position marked")
            settle(z, x, taken, "gps-%g-%g-fix" % (knots, course))

            for ticks in (5, 14):
                tick(z, 5 if ticks == 5 else 9)

                def vector(tree, shot, problems, ticks=ticks, lat=lat, lon=lon, knots=knots, course=course,
                           colour=colour):
                    ox, oy = shot.xy(lat, lon)
                    reach = int(knots / 15.0 * ticks * 4)  # miles at a quarter mile a pixel
                    sin, cos = math.sin(math.radians(course)), math.cos(math.radians(course))
                    along = [shot.pixel(ox + int(round(r * sin)), oy - int(round(r * cos))) for r in range(0, 60)]
                    if colour is None:
                        ok(problems, not any(HUES[c](*p) for p in along for c in (RED, MAGENTA)),
                           "no vector when stopped")
                        return
                    # Along an arm of the own cross (30 pixels) the vector is drawn over it; off the
                    # arms only the own circle (15 pixels) has the blue of the slowest pen.
                    beyond = [p for r, p in enumerate(along) if r >= reach + 2 and not 13 <= r <= 17]
                    ok(problems, all(HUES[colour](*p) for p in along[2:reach - 1]) and
                       not any(HUES[colour](*p) for p in beyond),
                       "tick %d: %g knots drawn in %s for %d pixels: %s" % (ticks, knots, colour, reach,
                                                                             along[:reach + 6]))
                settle(z, x, vector, "gps-%g-%g-tick-%d" % (knots, course, ticks))
        z.quit()
        s = z.settings()
        check(s.get("Com Port") == "TCP/IP", "the chosen GPS port stored")
        check(abs(float(s.get("LAT", "0")) + 33.5) < 1e-4 and abs(float(s.get("LON", "0")) - 151.25) < 1e-4,
              "LAT and LON follow the GPS: %s %s" % (s.get("LAT"), s.get("LON")))
    finally:
        feeder.stop()
        ais.stop()
        z.cleanup()


def case_animation(x):
    """While the forecast animates, the ticks step the records: the GPS fix does not move the
    chart and no AIS input is read; once it stops, the next cycle takes both."""
    work = tempfile.mkdtemp(prefix="zephrin-anim-")
    grib = os.path.join(work, "atlantic.grb")
    wt.make_chart_grib(grib)
    gps = GpsFeeder()
    gps.set_fix(41.5, -31.25, 6.0, 10.0)
    ais = AisFeeder("".join(s[5] + "\r\n" for s in chart_ships()).encode())
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "LAT": "40", "LON": "-30", "Com Port": "TCP/IP",
                                        "Com IP": "127.0.0.1", "Com IPPort": str(gps.port), "AIS Active": "TRUE",
                                        "AIS Port": "TCP/IP", "AIS IP": "127.0.0.1", "AIS IPPort": str(ais.port)},
                   hooks={"MANUAL_TICKS": "1"}, env={"TZ": "UTC"}, args=[grib])
    try:
        z.windows()
        z.command(wt.ID.ID_ANIMATE)  # animate
        tick(z, 1, view=False)  # connects to the GPS server
        # the fix sent at least twice on the new link (once as it is taken)
        wait_for(lambda: len(gps.clients) == 1 and gps.sends >= 2, 20, "the fix sent to the program")
        tick(z, 40)
        tree = z.dump()
        state = chart_state(tree)
        check(state and state["lat"] == 40 and state["lon"] == -30, "animation keeps the position: %s" % state)
        check(any("fix=1 lat=41N lon=31W" in l for l in wt.frame_ticks(z)), "the frame decoded the fix meanwhile")
        check(wt.status_of(tree, 1) not in (None, "Mar-01 00:00 Matched overlay."), "the records step: %s" %
              wt.status_of(tree, 1))
        z.command(wt.ID.ID_AISSTATUS)
        check(ais_list(z.dump())[1] == [], "no AIS input read while animating: %s" % ais_list(z.dump())[1])
        z.command(wt.ID.ID_ANIMATE)  # stop
        tick(z, 1)  # the view's first tick since starts its AIS link
        wait_for(lambda: ais.connections == 1, 20, "the AIS link")
        to_cycle(z)
        tree = z.dump()
        state = chart_state(tree)
        check(state and abs(state["lat"] - 41.5) < 1e-4 and abs(state["lon"] + 31.25) < 1e-4,
              "the next cycle takes the fix: %s" % state)
        check(sorted(r[2][0] for r in ais_list(tree)[1]) == ["211000001", "211000002", "211000003"],
              "and the ships: %s" % ais_list(tree)[1])
        z.quit()
    finally:
        gps.stop()
        ais.stop()
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


# --- The course dialog and the position box ------------------------------------------------------

def case_cogsog(x):
    """Course and speed from the chart's command: the dialog's controls, accepted and cancelled."""
    z = wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Speed": "5", "Course": "270", "LAT": "-33.5",
                                        "LON": "151.25"})
    try:
        z.windows()
        z.answer("ok|10016=12.34|10015=7", "cancel|10016=90|10015=1")
        z.command(wt.ID.ID_COGSOG)
        c = z.controls("Enter Speed and Course")
        check(c.get(10016, {}).get("value") == "270.0" and c.get(10015, {}).get("value") == "5.0",
              "dialog starts from the stored values: %s" % c)
        # 30 pixels wide, or wider where the value they open on needs more (the dialog tests measure it).
        check(all(int(c.get(i, {}).get("width", 0)) >= 30 for i in (10016, 10015)), "fields 30 wide at least: %s" % c)
        check(c.get(wt.ID.wxID_OK, {}).get("label") == "OK" and c.get(wt.ID.wxID_CANCEL, {}).get("label") == "&Cancel",
              "buttons: %s" % c)
        check({"Speed", "Course"} <= z.labels("Enter Speed and Course"), "labels")
        state = chart_state(z.dump())
        check(state and state["course"] == 12.34 and state["speed"] == 7, "accepted: %s" % state)
        z.command(wt.ID.ID_COGSOG)
        c = z.controls("Enter Speed and Course")
        check(c.get(10016, {}).get("value") == "12.3" and c.get(10015, {}).get("value") == "7.0",
              "shown again with one decimal: %s" % c)
        state = chart_state(z.dump())
        check(state and state["course"] == 12.34 and state["speed"] == 7, "cancel changes nothing: %s" % state)
        z.command(wt.ID.ID_POSITION)
        z.quit()
        check("Position|Lat:-33 -30.0 Lon 151 15.0 " in z.lines("messages.txt"),
              "position box: %s" % z.lines("messages.txt"))
        s = z.settings()
        check(float(s.get("Course")) == 12.34 and float(s.get("Speed")) == 7, "stored: %s" % s)
    finally:
        z.cleanup()


# --- Mail requests --------------------------------------------------------------------------------

class SmtpServer:
    """aiosmtpd on 127.0.0.1 (the navigation tests' script), its events collected as they come."""

    def __init__(self, user, password):
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(NAV_DATA, "smtp_server.py"), "--user", user,
                                      "--password", password], stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.port = int(line.split()[1]) if line.startswith("PORT ") else 0
        self.events = []
        self.thread = threading.Thread(target=self.collect, daemon=True)
        self.thread.start()

    def collect(self):
        for line in self.proc.stdout:
            self.events.append(json.loads(line))

    def mails(self):
        return [e for e in self.events if e["event"] == "mail"]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def case_mail(x):
    """The GRIB-file and fleet-report forms from the chart's commands, cancelled and submitted:
    aiosmtpd receives the requests with the login; refusals show their messages; the SMTP password
    left in the settings file moves into the desktop's credential store (a real gnome-keyring)."""
    smtp = SmtpServer("skipper", "s3cret pass")
    check(smtp.port > 0, "aiosmtpd started")
    z = None
    try:
        z = wt.KeyringZephrin(x.display, settings={
            "UTCCHeck": "TRUE", "LAT": "35.7", "LON": "-120.4", "EMAIL": "me@example.org", "SMTP": "127.0.0.1",
            "SMTPTrack": "127.0.0.1", "SMTPPort": str(smtp.port), "SMTPuser": "skipper", "SMTPpass": "s3cret pass",
            "GRIBROBOT": "gribs@robot.test", "FLEETROBOT": "fleet@robot.test"})
        z.windows()
        z.answer("cancel|click=10010")  # "Local Host" pressed, then cancelled: nothing taken over
        z.command(wt.ID.ID_REQUESTGRIB)
        grib = z.controls("request a GRIB File")
        check(grib.get(10003, {}).get("selected") == "3day Forecast" and
              grib.get(10003, {}).get("items", "").split(";") == [
                  "2day Forecast", "3day Forecast", "4day Forecast", "5day Forecast", "24 hours ahead",
                  "36 hours ahead", "48 hours ahead", "60 hours ahead", "72 hours ahead"],
              "product choice, the default selected without regard to case: %s" % grib.get(10003))
        check(grib.get(10004, {}).get("selected") == "1200 Miles" and len(grib.get(10004, {}).get("items", "").split(";")) == 6,
              "area choice: %s" % grib.get(10004))
        check(grib.get(10006, {}).get("value") == "127.0.0.1" and grib.get(10007, {}).get("value") == str(smtp.port) and
              grib.get(10005, {}).get("value") == "me@example.org" and grib.get(10008, {}).get("value") == "skipper",
              "fields from the settings")
        check(grib.get(10009, {}).get("password") == "1" and grib.get(10009, {}).get("value") == "*" * len("s3cret pass"),
              "password field, hidden, holds the password from the settings file (masked in the dump)")
        check(grib.get(wt.ID.wxID_OK, {}).get("label") == "SUBMIT" and
              grib.get(10010, {}).get("label") == "Local Host (KVR TALMOR)", "buttons")
        check({"1: Select the type of file", "2: Select radius  / Region", "3: Where would you like this emailed to ?",
               "SMTP Server information. Do not alter if this setting works.", "Authentication (optional)"} <=
              z.labels("request a GRIB File"), "GRIB form texts: %s" % z.labels("request a GRIB File"))
        check(smtp.mails() == [] and z.lines("messages.txt") == [], "cancelled: nothing sent, nothing shown")

        z.answer("ok")
        z.command(wt.ID.ID_REQUESTGRIB)
        wait_for(lambda: len(smtp.mails()) == 1, 20, "the GRIB request")
        mail = smtp.mails()[0] if smtp.mails() else {}
        check(mail.get("subject") == "35N:120W:1200 3day" and mail.get("rcpt_tos") == ["gribs@robot.test"] and
              mail.get("mail_from") == "me@example.org", "GRIB request: %s" % mail)
        check(mail.get("from") == "Marovo <me@example.org>" and mail.get("to") == "Grib Robot <gribs@robot.test>" and
              mail.get("reply_to") == "Marovo <me@example.org>", "GRIB request header: %s" % mail)
        check(mail.get("body", "").strip() == "", "GRIB request body is one blank: %r" % mail.get("body"))
        auths = [e for e in smtp.events if e["event"] == "auth"]
        check(auths and auths[-1]["ok"] and auths[-1]["mechanism"] == "PLAIN" and auths[-1]["password"] == "s3cret pass",
              "logged in with the form's password: %s" % auths)
        check(z.lines("messages.txt")[-1:] == [
            "Mail Sent|Your request has been sent - please check your Email in a few minutes.\\n35N:120W:1200 3day"],
            "sent message: %s" % z.lines("messages.txt"))

        # The fleet form: its controls, a cancel, then a request with the password from the keyring.
        z.answer("cancel", "ok|10021=Blue Water|10022=tide rip|10004=Last Week")
        z.command(wt.ID.ID_REQUESTTRACK)
        fleet = z.controls("Request a Fleet Tracking Report")
        check(fleet.get(10004, {}).get("items", "").split(";") == ["Last Day", "Last 3 days", "Last Week", "Last Month"]
              and fleet.get(10004, {}).get("selected") == "Last 3 days", "span choice: %s" % fleet.get(10004))
        check(fleet.get(10021, {}).get("value") == "none" and fleet.get(10022, {}).get("password") == "1" and
              fleet.get(10009, {}).get("password") == "1", "fleet fields")
        check(fleet.get(10023, {}).get("class") == "wxStaticLine", "the vertical line")
        check({"1: Fleet Name", "Password", "2: Select Time  "} <= z.labels("Request a Fleet Tracking Report"),
              "fleet form texts: %s" % z.labels("Request a Fleet Tracking Report"))
        check(len(smtp.mails()) == 1, "cancelled fleet form sends nothing")
        # The request's dates come from the clock: midday of a fixed day in the test's time zone
        # (which the program has too), the week before it ending with the next day.
        noon = time.mktime((2024, 3, 31, 12, 0, 0, 0, 0, -1))
        z.set_clock_at(noon)
        z.command(wt.ID.ID_REQUESTTRACK)
        wait_for(lambda: len(smtp.mails()) == 2, 20, "the fleet request")
        mail = smtp.mails()[-1]
        end = datetime.date(2024, 4, 1)
        dates = (end - datetime.timedelta(days=7)).strftime(" %Y %m %d") + end.strftime(" %Y %m %d")
        check(mail.get("subject") == "Report" and mail.get("rcpt_tos") == ["fleet@robot.test"] and
              mail.get("body", "").startswith("Report Blue tide" + dates), "fleet request: %s" % mail)
        auths = [e for e in smtp.events if e["event"] == "auth"]
        check(len(auths) == 2 and auths[-1]["ok"] and auths[-1]["password"] == "s3cret pass",
              "the second login takes the password from the credential store: %s" % auths)
        check(z.lines("messages.txt")[-1:] == [
            "Mail Sent|Your request has been sent - please check your Email in a few minutes.\\nReport Blue ****" +
            dates], "fleet password masked: %s" % z.lines("messages.txt")[-1:])

        # Refusals: a server that is not there, and a return address without "@".
        before = len(z.lines("messages.txt"))
        closed = wt.free_port()
        z.answer("ok|10007=%d" % closed, "ok|10005=me.example.org")
        z.command(wt.ID.ID_REQUESTGRIB, wt.ID.ID_REQUESTGRIB)
        check(z.lines("messages.txt")[before:] == [
            "Message|Could not connect to the SMTP server\\n127.0.0.1 port %d: Connection refused" % closed,
            "Send Mail failed.|Verify your SMTP mail setting is correct.",
            "Invalid Email|You should enter a valid return EMail address - Please try again!"],
            "refusals: %s" % z.lines("messages.txt")[before:])
        check(len(smtp.mails()) == 2, "nothing more sent")
        z.quit()
        for name in os.listdir(z.hooks):
            with open(z.path(name), "rb") as f:
                text = f.read()
            check(b"s3cret" not in text and b"tide rip" not in text, "no password in the hooks' %s" % name)
        s = z.settings()
        check("SMTPpass" not in s and "PASSWORD" not in s and "tide rip" not in str(s) and "s3cret" not in str(s),
              "no password in the settings file: %s" % s)
        check(s.get("SMTP") == "127.0.0.1", "the cancelled form's local host was not stored")
        check(s.get("FLEET") == "Blue Water" and s.get("DURATION") == "Last Week" and
              s.get("EMAIL") == "me.example.org" and s.get("CHOICE") == "3day Forecast", "stored: %s" % s)
    finally:
        smtp.stop()
        if z:
            z.cleanup()


CASES = {"ais_list": case_ais_list, "ais_lost": case_ais_lost, "ais_port_late": case_ais_port_late,
         "ais_server_late": case_ais_server_late, "ais_chart": case_ais_chart, "gps_dr": case_gps_dr, "animation": case_animation, "cogsog": case_cogsog,
         "mail": case_mail}

if __name__ == "__main__":
    wt.main(CASES)
