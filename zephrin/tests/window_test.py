#!/usr/bin/python3
"""Runs the real WxZephrin in a private Xvfb display with HOME in a temporary folder and checks
its windows, its commands, its settings and its GPS tick through the program's test hooks
(WXZEPHRIN_TEST_DIR, see zephrin/TestHooks.h).

usage: window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import pty
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM, OUTPUT, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
LSAN_SUPP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing/lsan.supp")
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what, flush=True)


def wait_for(predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.05)
    check(False, "timed out waiting for " + what)
    return False


class Xvfb:
    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Zephrin:
    """One run of the program with a fresh home folder and hook folder."""

    def __init__(self, display, settings=None, env=None):
        self.root = tempfile.mkdtemp(prefix="zephrin-test-")
        self.home = os.path.join(self.root, "home")
        self.hooks = os.path.join(self.root, "hooks")
        os.makedirs(self.home)
        os.makedirs(self.hooks)
        if settings is not None:
            with open(os.path.join(self.home, ".RIRAV1"), "w") as f:
                for key, value in settings.items():
                    f.write("%s=%s\n" % (key, value))
        e = dict(os.environ)
        e.pop("XDG_DATA_HOME", None)
        e.update({"HOME": self.home, "DISPLAY": display, "GDK_BACKEND": "x11", "NO_AT_BRIDGE": "1",
                  "WXZEPHRIN_TEST_DIR": self.hooks, "WXZEPHRIN_TICK_MS": "50",
                  "NIMBRA_SHARED_FILES": os.path.join(self.root, "shared"),
                  # leaks checked, except the toolkit's own known ones
                  "ASAN_OPTIONS": "detect_leaks=1",
                  "LSAN_OPTIONS": "suppressions=%s:print_suppressions=0" % LSAN_SUPP})
        e.update(env or {})
        self.proc = subprocess.Popen([PROGRAM], env=e, cwd=self.root)

    def path(self, name):
        return os.path.join(self.hooks, name)

    def lines(self, name):
        try:
            with open(self.path(name), encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def windows(self):
        wait_for(lambda: os.path.exists(self.path("windows.txt")), 30, "the window tree")
        return self.lines("windows.txt")

    def dump(self):
        os.remove(self.path("windows.txt"))
        open(self.path("dump"), "w").close()
        return self.windows()

    def command(self, *ids):
        done = self.path("command.done")
        if os.path.exists(done):
            os.remove(done)
        with open(self.path("command.tmp"), "w") as f:
            f.write("\n".join(str(i) for i in ids) + "\n")
        os.rename(self.path("command.tmp"), self.path("command"))
        wait_for(lambda: os.path.exists(done), 20, "commands %s" % (ids,))

    def quit(self):
        open(self.path("quit"), "w").close()
        self.wait_exit()

    def wait_exit(self):
        try:
            rc = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            rc = self.proc.wait()
        check(rc == 0, "program exit code %s" % rc)
        check(self.lines("messages.txt")[-1:] == ["exit|settings written"], "clean exit through OnExit")

    def settings(self):
        values = {}
        with open(os.path.join(self.home, ".RIRAV1")) as f:
            for line in f:
                if "=" in line:
                    k, v = line.rstrip("\n").split("=", 1)
                    values[k.replace("\\ ", " ")] = v
        return values

    def screenshot(self, display, name):
        os.makedirs(OUTPUT, exist_ok=True)
        target = os.path.join(OUTPUT, name)
        subprocess.run(["import", "-display", display, "-window", "root", target], check=False)
        check(os.path.exists(target) and os.path.getsize(target) > 1000, "screenshot " + target)
        print("screenshot:", target)

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def frames(tree):
    """Splits the window tree into frames: list of (header, lines)."""
    result = []
    for line in tree:
        if line.startswith("frame "):
            result.append((line, []))
        elif result:
            result[-1][1].append(line)
    return result


def chart_windows(tree):
    return [f for f in frames(tree) if "class=WXZephrinChildFrame" in f[0]]


def menus(lines):
    return [l.split(" ", 2)[2] for l in lines if l.startswith("menu ")]


def tools(lines):
    return [l for l in lines if l.startswith("tool ")]


EIGHT_MENUS = ["&File", "&View", "&Nav", "&Plot", "AIS Functions", "&Tools", "&Scale", "&Help"]
TOOL_IDS = [5002, 10025, 10033, None, 10063, 10039, 10064, None, 10040, 10051, None, 10027, 10029, 10031,
            10030, None, 10047, 10048, 10049, 10045, None, 10005, 6003, 10043, 10042, 10044, 10065, 10066,
            None, 5010, 5014]


def tool_ids(lines):
    ids = []
    for t in tools(lines):
        ids.append(None if t.endswith("separator") else int(t.split("id=")[1].split()[0]))
    return ids


def case_first_start(x):
    """Fresh home: notice first, one chart window with menus, tools and status bar, settings back."""
    z = Zephrin(x.display, settings=None, env={"WXZEPHRIN_TEST_TICK": "10000"})
    try:
        tree = z.windows()
        dialogs = z.lines("dialogs.txt")
        check(len(dialogs) >= 1 and dialogs[0].startswith("Time Zone Display|"), "notice first: %s" % dialogs)
        check("10000=1;" in dialogs[0] if dialogs else False, "notice answered with its box ticked")
        charts = chart_windows(tree)
        check(len(charts) == 1, "one chart window, got %d" % len(charts))
        header, lines = charts[0]
        check("shown=1" in header and "title=" in header and not header.endswith("title= shown=1"),
              "chart window shown with a title: " + header)
        check(menus(lines) == EIGHT_MENUS, "eight menus in order: %s" % menus(lines))
        check(tool_ids(lines) == TOOL_IDS, "tools in order: %s" % tool_ids(lines))
        check("tool pos=22 id=6003 control=wxComboBox" in lines, "record chooser at 22")
        check("statusbar fields=4" in lines, "four status fields")
        main = [f for f in frames(tree) if "class=WXZephrinFrame" in f[0]]
        check(len(main) == 1 and "title=Tormalin 9.53  shown=0" in main[0][0], "hidden main frame: %s" % main)
        if main:
            check(menus(main[0][1]) == EIGHT_MENUS, "main frame keeps eight menus")
            check(not tools(main[0][1]), "the chart window took the main frame's toolbar away")
            check("statusbar fields=5" in main[0][1] and "status 1 Ready" in main[0][1], "main status bar")
        check(any("class=wxSplashScreen" in f[0] and "shown=1" in f[0] for f in frames(tree)), "splash shown")
        file_menu = [l.strip() for l in lines if l.startswith("  item id=")][:7]
        check(file_menu[-1:] == ["item id=5006 kind=normal label=Quit help=Exit the program"], "Quit: %s" % file_menu)
        os.makedirs(OUTPUT, exist_ok=True)
        shutil.copy(z.path("windows.txt"), os.path.join(OUTPUT, "zephrin-first-start-windows.txt"))
        z.screenshot(x.display, "zephrin-first-start.png")
        z.quit()
        s = z.settings()
        data = os.path.join(z.home, ".local/share/nimbra/data/")
        check(s.get("WD") == data, "WD is the default data folder: %s" % s.get("WD"))
        check(s.get("UTCCHeck") == "TRUE", "ticked notice writes UTCCHeck=TRUE: %s" % s.get("UTCCHeck"))
        check(os.path.isfile(os.path.join(data, "wxzephrin.htb")), "help book seeded into the data folder")
        check(os.path.isfile(os.path.join(data, "Splsh16.jpg")), "splash picture seeded into the data folder")
    finally:
        z.cleanup()


def case_no_ais(x):
    """USEAIS=FALSE: seven menus, no AIS tool, chooser right after Email Grib; no notice."""
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "useais": "FALSE"})
    try:
        tree = z.windows()
        check(z.lines("dialogs.txt") == [], "no notice with UTCCHeck=TRUE")
        charts = chart_windows(tree)
        check(len(charts) == 1, "one chart window")
        lines = charts[0][1]
        check(menus(lines) == [m for m in EIGHT_MENUS if m != "AIS Functions"], "seven menus: %s" % menus(lines))
        expected = [i for i in TOOL_IDS if i != 10051]
        check(tool_ids(lines) == expected, "tools without AIS: %s" % tool_ids(lines))
        check("tool pos=21 id=6003 control=wxComboBox" in lines, "record chooser at 21")
        z.screenshot(x.display, "zephrin-no-ais.png")
        # No GPS source: the view gets ticks 1 to 14 of every 15, not the decoding one.
        wait_for(lambda: len([l for l in frame_ticks(z) if "count=0" in l]) >= 2, 30, "two decoding ticks")
        ticks = frame_ticks(z)
        check(all("passed=0" in l for l in ticks if "count=0" in l), "decoding ticks held back without a fix")
        check(all("passed=1" in l for l in ticks if "count=0" not in l), "the other ticks pass")
        z.quit()
        check(z.settings().get("useais") == "FALSE", "the key keeps its first spelling")
    finally:
        z.cleanup()


def case_routing(x):
    """Commands from the chart window reach the main frame's and the application's handlers;
    recent files come back in order."""
    files = {"mru1": "/charts/newest.grb", "mru2": "/charts/$HOME/middle.grb", "mru3": "/charts/oldest.grb"}
    settings = {"UTCCHeck": "TRUE", "RES": "STD"}
    settings.update(files)
    z = Zephrin(x.display, settings=settings)
    try:
        tree = z.windows()
        lines = chart_windows(tree)[0][1] if chart_windows(tree) else []
        mru = [l.strip() for l in lines if "id=505" in l]
        check(len(mru) == 3 and "/charts/newest.grb" in mru[0] and "/charts/oldest.grb" in mru[2],
              "recent files in the File menu, newest first: %s" % mru)
        z.command(5014)                      # About: main frame
        z.command(10035)                     # Low resolution: application
        z.command(10034)                     # AIS switch: application
        z.command(10046)                     # time-zone notice: application
        z.command(5015)                      # help contents: application, through the main frame's help
        tree = z.dump()
        help_frames = [f[0] for f in frames(tree) if "class=wxHtmlHelpFrame" in f[0] and "shown=1" in f[0]]
        check(len(help_frames) == 1, "help window open: %s" % [f[0] for f in frames(tree)])
        z.screenshot(x.display, "zephrin-help.png")
        messages = z.lines("messages.txt")
        check("About WXZephrin|About WXZephrin...\\n" in messages, "About answered by the main frame: %s" % messages)
        check(messages.count("Resolution Changed|Please restart program for changes to take effect") == 1,
              "resolution command reached the application once")
        check(messages.count("AIS Changed|Please restart program for changes to take effect") == 1,
              "AIS command reached the application once")
        dialogs = z.lines("dialogs.txt")
        check(len(dialogs) == 1 and dialogs[0].startswith("Time Zone Display|") and "10000=1;" in dialogs[0],
              "notice from the menu shows the tick: %s" % dialogs)
        # A second chart window builds its own toolbar; a command from the first window acts on
        # the first window's document even though the second one was made current last.
        z.command(5002)
        tree = z.dump()
        charts = chart_windows(tree)
        check(len(charts) == 2, "two chart windows: %s" % [c[0] for c in charts])
        # AIS was switched off above: the new window follows, the open one keeps its AIS menu and tool.
        check(len(charts) == 2 and tool_ids(charts[0][1]) == TOOL_IDS and menus(charts[0][1]) == EIGHT_MENUS,
              "the first window keeps its tools and menus")
        check(len(charts) == 2 and tool_ids(charts[1][1]) == [i for i in TOOL_IDS if i != 10051]
              and menus(charts[1][1]) == [m for m in EIGHT_MENUS if m != "AIS Functions"],
              "the new window has no AIS menu or tool: %s" % [tool_ids(c[1]) for c in charts])
        main = [f for f in frames(tree) if "class=WXZephrinFrame" in f[0]]
        check(main and not tools(main[0][1]), "the main frame stays without a toolbar")
        titles = [c[0].split("title=")[1].rsplit(" shown=", 1)[0] for c in charts]
        z.command(5001)  # close, from the first chart window
        tree = z.dump()
        left = [c[0].split("title=")[1].rsplit(" shown=", 1)[0] for c in chart_windows(tree)]
        check(len(titles) == 2 and left == titles[1:], "the first window's document closed: %s -> %s" % (titles, left))
        z.quit()
        s = z.settings()
        check(s.get("RES") == "LOW", "RES written: %s" % s.get("RES"))
        check(s.get("USEAIS") == "FALSE", "USEAIS written: %s" % s.get("USEAIS"))
        for key, value in files.items():
            check(s.get(key) == value, "%s kept: %s" % (key, s.get(key)))
    finally:
        z.cleanup()


def nmea(body):
    cs = 0
    for ch in body:
        cs ^= ord(ch)
    return "$%s*%02X\r\n" % (body, cs)


FIX = nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")


class Feeder:
    """An NMEA server on 127.0.0.1 that sends a fix every 50 ms to each client."""

    def __init__(self, port=0):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(4)
        self.sock.settimeout(0.2)
        self.port = self.sock.getsockname()[1]
        self.running = True
        self.clients = []
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            try:
                c, _ = self.sock.accept()
                self.clients.append(c)
            except socket.timeout:
                pass
            except OSError:
                break
            for c in list(self.clients):
                try:
                    c.sendall(FIX.encode("latin-1"))
                except OSError:
                    self.clients.remove(c)

    def stop(self):
        self.running = False
        self.thread.join()
        for c in self.clients:
            c.close()
        self.sock.close()


def view_ticks(z):
    return [l for l in z.lines("ticks.txt") if l.startswith("view ")]


def frame_ticks(z):
    return [l for l in z.lines("ticks.txt") if l.startswith("frame ")]


def case_gps_tcp(x):
    """A GPS server: every tick reaches the view, fixes on the fifteenth; a loss is reported once
    and the link comes back."""
    feeder = Feeder()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                     "Com IPPort": str(feeder.port)})
    try:
        z.windows()
        wait_for(lambda: len([l for l in frame_ticks(z) if "count=0 passed=1" in l]) >= 2, 30, "two fixes")
        decoding = [l for l in frame_ticks(z) if "count=0" in l]
        check(decoding and all("passed=1 fix=1 lat=48N lon=11E" in l for l in decoding[1:]),
              "decoding ticks pass the fix: %s" % decoding)
        check(all("passed=1" in l for l in frame_ticks(z) if "count=0" not in l), "other ticks pass")
        check(len(view_ticks(z)) >= 30, "the view receives its ticks")

        feeder.stop()
        wait_for(lambda: any("GPS Server Connection lost" in m for m in z.lines("messages.txt")), 20, "loss")
        before = len(view_ticks(z))
        time.sleep(1.5)  # about thirty ticks with the server gone
        lost = [m for m in z.lines("messages.txt") if "GPS Server Connection lost" in m]
        check(lost == ["Message|GPS Server Connection lost"], "loss reported once: %s" % lost)
        check(len(view_ticks(z)) <= before + 1, "no view ticks while the server is gone")
        main = [f for f in frames(z.dump()) if "class=WXZephrinFrame" in f[0]]
        check(main and "status 4 !!gps off!!" in main[0][1], "main frame shows the loss")
        check(all("fix=0" in l for l in frame_ticks(z)[-5:]), "fix flag cleared after the loss")

        feeder = Feeder(feeder.port)
        wait_for(lambda: len(view_ticks(z)) > before + 20, 30, "the link coming back")
        z.command(10040)  # GPS off
        z.quit()
        lost = [m for m in z.lines("messages.txt") if "GPS Server Connection lost" in m]
        check(len(lost) == 1, "still one loss message")
        check(z.settings().get("Com Port") == "NONE", "switching GPS off writes Com Port=NONE: %s" % z.settings())
        check(z.settings().get("Com IPPort") == str(feeder.port), "the server port is kept")
    finally:
        feeder.stop()
        z.cleanup()


def case_gps_tcp_unreachable(x):
    """A GPS server that is not there yet: no box, no view ticks, until it starts listening."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                     "Com IPPort": "%d garbage after the digits" % port})
    feeder = None
    try:
        z.windows()
        wait_for(lambda: len(frame_ticks(z)) >= 10, 30, "ten ticks without a server")
        check(view_ticks(z) == [], "no view ticks while the server is unreachable")
        check(z.lines("messages.txt") == [], "no box for a server that never answered")
        feeder = Feeder(port)
        wait_for(lambda: len(view_ticks(z)) >= 20, 30, "view ticks once the server is there")
        z.quit()
        check(z.lines("messages.txt") == ["exit|settings written"], "no messages at all")
    finally:
        if feeder:
            feeder.stop()
        z.cleanup()


def case_gps_serial(x):
    """A serial GPS through a pseudo-terminal pair: fixes reach the view."""
    tmp = tempfile.mkdtemp(prefix="zephrin-pty-")
    dev, feed = os.path.join(tmp, "gps"), os.path.join(tmp, "feed")
    socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + feed],
                             stderr=subprocess.DEVNULL)
    z = None
    try:
        wait_for(lambda: os.path.exists(dev) and os.path.exists(feed), 10, "socat ptys")
        stop = threading.Event()

        def write():
            fd = os.open(feed, os.O_WRONLY | os.O_NOCTTY)
            while not stop.is_set():
                os.write(fd, FIX.encode("latin-1"))
                time.sleep(0.05)
            os.close(fd)

        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "COM1", "Serial Device COM1": dev})
        z.windows()
        wait_for(lambda: len([l for l in frame_ticks(z) if "count=0 passed=1" in l]) >= 2, 40, "two serial fixes")
        decoding = [l for l in frame_ticks(z) if "count=0" in l]
        check(any("fix=1 lat=48N lon=11E" in l for l in decoding), "serial fix decoded: %s" % decoding)
        check(z.lines("messages.txt") == [], "no messages: %s" % z.lines("messages.txt"))
        stop.set()
        z.quit()
    finally:
        if z:
            z.cleanup()
        socat.terminate()
        socat.wait()
        shutil.rmtree(tmp, ignore_errors=True)


def case_notice_closed(x):
    """The notice closed with its close box after ticking: the tick is not taken over."""
    for stored, written in (("FALSE", "FALSE"), (None, "FALSE")):
        settings = {"UTCCHeck": stored} if stored else {}
        z = Zephrin(x.display, settings=settings,
                    env={"WXZEPHRIN_TEST_TICK": "10000", "WXZEPHRIN_TEST_CLOSE_DIALOGS": "1"})
        try:
            z.windows()
            dialogs = z.lines("dialogs.txt")
            check(len(dialogs) == 1 and "10000=1;" in dialogs[0], "notice shown and ticked: %s" % dialogs)
            z.quit()
            check(z.settings().get("UTCCHeck") == written, "UTCCHeck written as read: %s" % z.settings())
        finally:
            z.cleanup()


def case_close_last(x):
    """Closing the last chart window ends the program, with its settings written."""
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"})
    try:
        z.windows()
        z.command(5001)  # the document manager's close
        z.wait_exit()
        check(z.settings().get("WD", "").endswith("/nimbra/data/"), "settings written at exit")
    finally:
        z.cleanup()


def case_gps_serial_late(x):
    """A serial GPS whose device is missing at start: ticks go on without messages, and once
    the device appears fixes reach the view."""
    tmp = tempfile.mkdtemp(prefix="zgps-")
    dev, feed = os.path.join(tmp, "gps"), os.path.join(tmp, "feed")
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "COM2", "Serial Device COM2": dev})
    socat = None
    try:
        z.windows()
        wait_for(lambda: len(frame_ticks(z)) >= 3, 30, "ticks without the device")
        check(z.lines("messages.txt") == [], "no box while the device is missing: %s" % z.lines("messages.txt"))
        check(all("passed=1" in l for l in frame_ticks(z) if "count=0" not in l), "view ticks go on")
        socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + feed],
                                 stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(dev) and os.path.exists(feed), 10, "socat ptys")
        stop = threading.Event()

        def write():
            fd = os.open(feed, os.O_WRONLY | os.O_NOCTTY)
            while not stop.is_set():
                os.write(fd, FIX.encode("latin-1"))
                time.sleep(0.05)
            os.close(fd)

        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        wait_for(lambda: any("count=0 passed=1 fix=1 lat=48N" in l for l in frame_ticks(z)), 60, "a serial fix")
        stop.set()
        writer.join()
        z.quit()
        check(z.lines("messages.txt") == ["exit|settings written"], "no messages at all")
    finally:
        z.cleanup()
        if socat:
            socat.terminate()
            socat.wait()
        shutil.rmtree(tmp, ignore_errors=True)


CASES = {"gps_tcp_unreachable": case_gps_tcp_unreachable, "notice_closed": case_notice_closed, "close_last": case_close_last, "gps_serial_late": case_gps_serial_late,"first_start": case_first_start, "no_ais": case_no_ais, "routing": case_routing,
         "gps_tcp": case_gps_tcp, "gps_serial": case_gps_serial}

if __name__ == "__main__":
    with Xvfb() as x:
        CASES[CASE](x)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)
    print("ok")
