#!/usr/bin/python3
"""Runs the chart viewer's test build WxZephrinUnderTest in a private Xvfb display with HOME in a
temporary folder and checks its windows, its commands, its settings and its GPS tick through the
test hooks (WXZEPHRIN_TEST_DIR; kit/testing/TestHooks.h and zephrin/testing/ChartHooks.h). The
other window tests of the chart viewer build on this module; what every program's window tests
share is in kit/testing/window_runner.py.

usage: window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import (PROGRAM, OUTPUT, check, wait_for, frames, menus, tools,  # noqa: E402,F401
                           nmea, free_port, TcpFeeder, grab_pixels, f32)
import command_ids  # noqa: E402

ID = command_ids.load("zephrin/ZephrinIds.h")  # the chart viewer's command ids by name


class Zephrin(runner.Program):
    """One run of the chart viewer's test build with a fresh home folder and hook folder; hooks
    are the chart viewer's WXZEPHRIN_TEST_<NAME> settings, keyring a session bus and unlocked
    gnome-keyring of its own."""

    def __init__(self, display, settings=None, env=None, args=None, shared=None, hooks=None, keyring=False,
                 cwd=None):
        super().__init__(display, PROGRAM, "RIRAV1", "WXZEPHRIN", settings=settings, env=env, args=args,
                         shared=shared, hooks=hooks, keyring=keyring, cwd=cwd)


def KeyringZephrin(display, settings):
    """The program under its own session bus and keyring."""
    return Zephrin(display, settings=settings, keyring=True)


def chart_windows(tree):
    return [f for f in frames(tree) if "class=WXZephrinChildFrame" in f[0]]


EIGHT_MENUS = ["&File", "&View", "&Nav", "&Plot", "AIS Functions", "&Tools", "&Scale", "&Help"]
TOOL_IDS = [ID.wxID_NEW, ID.ID_OPENGRIB, ID.ID_KEY, None, ID.ID_DIVIDER, ID.ID_PLOTTER, ID.ID_POINTER, None,
            ID.ID_GPS, ID.ID_AISENABLE, None, ID.ID_RENDER, ID.ID_LEFT3D, ID.ID_MOSAIC, ID.ID_RIGHT3D, None,
            ID.ID_VECTOR, ID.ID_BITMAP, ID.ID_CONTOUR, ID.ID_STACK, None, ID.ID_REQUESTGRIB, ID.ID_GRBCOMBO,
            ID.ID_PREVGRIB, ID.ID_NEXTGRIB, ID.ID_ANIMATE, ID.ID_ZOOMIN, ID.ID_ZOOMOUT, None, ID.wxID_PRINT,
            ID.wxID_ABOUT]


def tool_ids(lines):
    ids = []
    for t in tools(lines):
        ids.append(None if t.endswith("separator") else int(t.split("id=")[1].split()[0]))
    return ids


def case_first_start(x):
    """Fresh home: notice first, one chart window with menus, tools and status bar, settings back."""
    z = Zephrin(x.display, settings=None, hooks={"TICK": "10000"}, env={"TZ": "Australia/Brisbane"})
    try:
        tree = z.windows()
        dialogs = z.lines("dialogs.txt")
        check(len(dialogs) >= 1 and dialogs[0].startswith("Time Zone Display|"), "notice first: %s" % dialogs)
        check("10000=1;" in dialogs[0] if dialogs else False, "notice answered with its box ticked")
        check("10001=Plus 10;" in dialogs[0] if dialogs else False, "UTC+10 reads Plus 10")
        charts = chart_windows(tree)
        check(len(charts) == 1, "one chart window, got %d" % len(charts))
        header, lines = charts[0]
        check("shown=1" in header and "title=" in header and not header.endswith("title= shown=1"),
              "chart window shown with a title: " + header)
        check(menus(lines) == EIGHT_MENUS, "eight menus in order: %s" % menus(lines))
        check(tool_ids(lines) == TOOL_IDS, "tools in order: %s" % tool_ids(lines))
        check("tool pos=22 id=%d control=wxComboBox" % ID.ID_GRBCOMBO in lines, "record chooser at 22")
        check("statusbar fields=4" in lines, "four status fields")
        main = [f for f in frames(tree) if "class=WXZephrinFrame" in f[0]]
        check(len(main) == 1 and "title=Tormalin 9.53  shown=0" in main[0][0], "hidden main frame: %s" % main)
        if main:
            check(menus(main[0][1]) == EIGHT_MENUS, "main frame keeps eight menus")
            check(not tools(main[0][1]), "the chart window took the main frame's toolbar away")
            check("statusbar fields=5" in main[0][1] and "status 1 Ready" in main[0][1], "main status bar")
        check(any("class=wxSplashScreen" in f[0] and "shown=1" in f[0] for f in frames(tree)), "splash shown")
        file_menu = [l.strip() for l in lines if l.startswith("  item id=")][:7]
        check(file_menu[-1:] == ["item id=%d kind=normal label=Quit help=Exit the program" % ID.wxID_EXIT],
              "Quit: %s" % file_menu)
        os.makedirs(OUTPUT, exist_ok=True)
        shutil.copy(z.path("windows.txt"), os.path.join(OUTPUT, "zephrin-first-start-windows.txt"))
        z.screenshot(x.display, "zephrin-first-start.png")
        # File > Open starts in the data folder, where the program's files are, not in the folder
        # the program works in (a desktop start's is the home folder).
        data = os.path.join(z.home, ".local/share/nimbra/data/")
        z.answer("cancel")
        z.command(ID.ID_OPENGRIB)
        opened = [d for d in z.lines("dialogs.txt") if d.startswith("Open a Grib File|")]
        check(opened[-1:] == ["Open a Grib File|folder=%s;" % data], "File > Open starts in the data folder: %s"
              % opened)
        z.quit()
        s = z.settings()
        check(s.get("WD") == data, "WD is the default data folder: %s" % s.get("WD"))
        check(s.get("UTCCHeck") == "TRUE", "ticked notice writes UTCCHeck=TRUE: %s" % s.get("UTCCHeck"))
        check(os.path.isfile(os.path.join(data, "wxzephrin.htb")), "help book seeded into the data folder")
        check(os.path.isfile(os.path.join(data, "Splsh16.jpg")), "splash picture seeded into the data folder")
    finally:
        z.cleanup()


def first_start_on(screen):
    """A first start (fresh home) on a screen of that size: the chart window over the whole
    screen, as a maximised window is, with every tool on its toolbar and every status text within
    its field, kept as a screenshot."""
    def splash_closed(z, x):
        wait_for(lambda: not any("class=wxSplashScreen" in f[0] and "shown=1" in f[0] for f in frames(z.dump())),
                 20, "the splash picture to close")
    return runner.first_start_case(screen, lambda x: Zephrin(x.display, hooks={"TICK": "10000"}, env={"TZ": "UTC"}),
                                   lambda h: "class=WXZephrinChildFrame" in h, True, splash_closed)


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
        expected = [i for i in TOOL_IDS if i != ID.ID_AISENABLE]
        check(tool_ids(lines) == expected, "tools without AIS: %s" % tool_ids(lines))
        check("tool pos=21 id=%d control=wxComboBox" % ID.ID_GRBCOMBO in lines, "record chooser at 21")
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


def case_coast_unreadable(x):
    """A coast file that is there but cannot be read is told of by the program once its windows
    are up: the fixed words, then the file and why on the second line."""
    shared = tempfile.mkdtemp(prefix="zephrin-shared-")
    open(os.path.join(shared, "16807.dat"), "w").close()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"}, shared=shared)
    try:
        z.windows()
        expected = "Message|Fatal Error - Could not read coast file\\n%s/16807.dat: It is empty." % shared
        wait_for(lambda: expected in z.lines("messages.txt"), 20, "the coast file's message")
        check(len([m for m in z.lines("messages.txt") if "coast file" in m]) == 1,
              "told once: %s" % z.lines("messages.txt"))
        z.quit()
    finally:
        z.cleanup()
        shutil.rmtree(shared, ignore_errors=True)


def case_help(x):
    """Help > Index opens the help book in the help window, on a desktop with a window manager; the
    exit check lets no toolkit line of the help window pass."""
    with runner.WindowManager(x.display):
        z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"})
        try:
            z.windows()
            runner.open_help(z, ID.wxID_HELP_CONTENTS, "WxZephrin")
            z.screenshot(x.display, "zephrin-help-window-manager.png")
            z.quit()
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
        recent = ["item id=%d " % i for i in range(ID.wxID_FILE1, ID.wxID_FILE9 + 1)]
        mru = [l.strip() for l in lines if any(r in l for r in recent)]
        check(len(mru) == 3 and "/charts/newest.grb" in mru[0] and "/charts/oldest.grb" in mru[2],
              "recent files in the File menu, newest first: %s" % mru)
        z.command(ID.wxID_ABOUT)             # About: main frame
        z.command(ID.ID_RESLOW)              # Low resolution: application
        z.command(ID.ID_USEAIS)              # AIS switch: application
        z.command(ID.ID_UTC)                 # time-zone notice: application
        z.command(ID.wxID_HELP_CONTENTS)     # help contents: application, through the main frame's help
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
        z.command(ID.wxID_NEW)
        tree = z.dump()
        charts = chart_windows(tree)
        check(len(charts) == 2, "two chart windows: %s" % [c[0] for c in charts])
        # AIS was switched off above: the new window follows, the open one keeps its AIS menu and tool.
        check(len(charts) == 2 and tool_ids(charts[0][1]) == TOOL_IDS and menus(charts[0][1]) == EIGHT_MENUS,
              "the first window keeps its tools and menus")
        check(len(charts) == 2 and tool_ids(charts[1][1]) == [i for i in TOOL_IDS if i != ID.ID_AISENABLE]
              and menus(charts[1][1]) == [m for m in EIGHT_MENUS if m != "AIS Functions"],
              "the new window has no AIS menu or tool: %s" % [tool_ids(c[1]) for c in charts])
        main = [f for f in frames(tree) if "class=WXZephrinFrame" in f[0]]
        check(main and not tools(main[0][1]), "the main frame stays without a toolbar")
        z.command(ID.wxID_CLOSE)  # close, from the first chart window
        left = []

        def one_left():
            # the closed window is deleted at the next idle time, after the command
            left[:] = chart_windows(z.dump())
            return len(left) < 2
        wait_for(one_left, 20, "the closed chart window to go")
        # both are blank charts of the same title: the new one is told by its tools without AIS
        check(len(left) == 1 and tool_ids(left[0][1]) == [i for i in TOOL_IDS if i != ID.ID_AISENABLE],
              "the first window's document closed: %s left" % [tool_ids(c[1]) for c in left])
        z.quit()
        s = z.settings()
        check(s.get("RES") == "LOW", "RES written: %s" % s.get("RES"))
        check(s.get("USEAIS") == "FALSE", "USEAIS written: %s" % s.get("USEAIS"))
        for key, value in files.items():
            check(s.get(key) == value, "%s kept: %s" % (key, s.get(key)))
    finally:
        z.cleanup()


FIX = nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")


class Feeder(TcpFeeder):
    """An NMEA server on 127.0.0.1 that sends a fix five times a second to each client."""

    def __init__(self, port=0):
        super().__init__(lambda: FIX.encode("latin-1"), period=0.2, port=port)


def view_ticks(z):
    return [l for l in z.lines("ticks.txt") if l.startswith("view ")]


def frame_ticks(z):
    return [l for l in z.lines("ticks.txt") if l.startswith("frame ")]


def case_gps_tcp(x):
    """A GPS server: once the link is up (it connects beside the ticks) every tick reaches the view,
    fixes on the fifteenth; a loss is reported once and the link comes back."""
    feeder = Feeder()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                     "Com IPPort": str(feeder.port)})
    try:
        z.windows()
        wait_for(lambda: len([l for l in frame_ticks(z) if "count=0 passed=1" in l]) >= 2, 30, "two fixes")
        ticks = frame_ticks(z)
        up = ticks[next(i for i, l in enumerate(ticks) if "passed=1" in l):]
        decoding = [l for l in up if "count=0" in l]
        check(decoding and all("passed=1 fix=1 lat=48N lon=11E" in l for l in decoding[1:]),
              "decoding ticks pass the fix: %s" % decoding)
        check(all("passed=1" in l for l in up if "count=0" not in l), "other ticks pass")
        # The view writes its line of a tick after the frame: on a loaded machine it may lag a tick.
        wait_for(lambda: len(view_ticks(z)) >= 30, 10, "the view receives its ticks")

        feeder.stop()
        wait_for(lambda: any("GPS Server Connection lost" in m for m in z.lines("messages.txt")), 20, "loss")
        before = len(view_ticks(z))
        # Thirty ticks of the frame with the server gone, counted, however slow the machine.
        ticked = len(frame_ticks(z))
        wait_for(lambda: len(frame_ticks(z)) >= ticked + 30, 30, "thirty ticks with the server gone")
        lost = [m for m in z.lines("messages.txt") if "GPS Server Connection lost" in m]
        check(lost == ["Message|GPS Server Connection lost"], "loss reported once: %s" % lost)
        # The view's ticks go on (AIS and the animation do not wait for the GPS); only the
        # fifteenth, which has no fix to pass, is held back.
        wait_for(lambda: len(view_ticks(z)) >= before + 25, 10, "view ticks while the server is gone")
        main = [f for f in frames(z.dump()) if "class=WXZephrinFrame" in f[0]]
        check(main and "status 4 !!gps off!!" in main[0][1], "main frame shows the loss")
        check(all("fix=0" in l for l in frame_ticks(z)[-5:]), "fix flag cleared after the loss")

        feeder = Feeder(feeder.port)
        ticked = len(frame_ticks(z))
        wait_for(lambda: any("passed=1 fix=1" in l for l in frame_ticks(z)[ticked:]), 30, "the link coming back")
        z.command(ID.ID_GPS)  # GPS off
        z.quit()
        lost = [m for m in z.lines("messages.txt") if "GPS Server Connection lost" in m]
        check(len(lost) == 1, "still one loss message")
        check(z.settings().get("Com Port") == "NONE", "switching GPS off writes Com Port=NONE: %s" % z.settings())
        check(z.settings().get("Com IPPort") == str(feeder.port), "the server port is kept")
    finally:
        feeder.stop()
        z.cleanup()


def case_gps_tcp_unreachable(x):
    """A GPS server that is not there yet: one box saying so, and no fix until it starts listening
    (tried again calmly, not at every tick); the view's ticks go on meanwhile."""
    port = free_port()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                     "Com IPPort": "%d garbage after the digits" % port})
    feeder = None
    try:
        z.windows()
        wait_for(lambda: len(frame_ticks(z)) >= 10, 30, "ten ticks without a server")
        wait_for(lambda: len(view_ticks(z)) >= 10, 10, "view ticks while the server is unreachable")
        check(all("fix=0" in l for l in frame_ticks(z)), "no fix while the server is unreachable")
        told = z.lines("messages.txt")
        check(len(told) == 1 and told[0].startswith("Message|GPS Could not be opened") and
              ("127.0.0.1 port %d" % port) in told[0], "the server's absence said once: %s" % told)
        feeder = Feeder(port)
        wait_for(lambda: any("passed=1 fix=1" in l for l in frame_ticks(z)), 40, "a fix once the server is there")
        z.quit()
        check(z.lines("messages.txt")[1:] == ["exit|settings written"], "no other messages: %s" %
              z.lines("messages.txt"))
    finally:
        if feeder:
            feeder.stop()
        z.cleanup()


class SerialGps:
    """A serial GPS on a pseudo-terminal pair made by socat: the program opens dev, and a thread
    writes a fix into the other end (feed) every 50 ms until stop()."""

    def __init__(self, dev, feed):
        self.socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + dev, "pty,raw,echo=0,link=" + feed],
                                      stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(dev) and os.path.exists(feed), 10, "socat ptys")
        self.stopping = threading.Event()
        self.writer = threading.Thread(target=self.write, args=(feed,), daemon=True)
        self.writer.start()

    def write(self, feed):
        fd = os.open(feed, os.O_WRONLY | os.O_NOCTTY)
        while not self.stopping.is_set():
            os.write(fd, FIX.encode("latin-1"))
            time.sleep(0.05)
        os.close(fd)

    def stop(self):
        self.stopping.set()
        self.writer.join()

    def close(self):
        self.stop()
        self.socat.terminate()
        self.socat.wait()


def case_gps_serial(x):
    """A serial GPS through a pseudo-terminal pair: fixes reach the view."""
    tmp = tempfile.mkdtemp(prefix="zephrin-pty-")
    dev = os.path.join(tmp, "gps")
    gps = SerialGps(dev, os.path.join(tmp, "feed"))
    z = None
    try:
        z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "COM1", "Serial Device COM1": dev})
        z.windows()
        wait_for(lambda: len([l for l in frame_ticks(z) if "count=0 passed=1" in l]) >= 2, 40, "two serial fixes")
        decoding = [l for l in frame_ticks(z) if "count=0" in l]
        check(any("fix=1 lat=48N lon=11E" in l for l in decoding), "serial fix decoded: %s" % decoding)
        check(z.lines("messages.txt") == [], "no messages: %s" % z.lines("messages.txt"))
        gps.stop()
        z.quit()
    finally:
        if z:
            z.cleanup()
        gps.close()
        shutil.rmtree(tmp, ignore_errors=True)


def case_notice_closed(x):
    """The notice closed with its close box after ticking: the tick is not taken over."""
    for stored, written in (("FALSE", "FALSE"), (None, "FALSE")):
        settings = {"UTCCHeck": stored} if stored else {}
        z = Zephrin(x.display, settings=settings,
                    hooks={"TICK": "10000", "CLOSE_DIALOGS": "1"})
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
        z.command(ID.wxID_CLOSE)  # the document manager's close
        z.wait_exit()
        check(z.settings().get("WD", "").endswith("/nimbra/data/"), "settings written at exit")
    finally:
        z.cleanup()


def case_close_last_under_box(x):
    """The last chart window closed (File > Close) while a box that a tick raised waits for
    its answer: the hidden main frame, and the program with it, stay until the box is answered (the
    tick that raised it goes on then); then the program ends with its settings written."""
    port = free_port()  # nobody listens: the tick says so in a box, held until "release" appears
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "TCP/IP", "Com IP": "127.0.0.1",
                                     "Com IPPort": str(port)},
                hooks={"SHOW_MESSAGES": "1", "HOLD_DIALOGS": "release"})
    try:
        check(len(chart_windows(z.windows())) == 1, "one chart window")
        wait_for(lambda: any(d.startswith("Message|") for d in z.lines("dialogs.txt")), 30, "the tick's box")
        z.command(ID.wxID_CLOSE)  # the document manager's close, from the hooks' timer in the box's loop
        tree = z.dump()
        check(z.proc.poll() is None, "still running while the box waits")
        check(chart_windows(tree) == [], "the chart window closed: %s" % [f[0] for f in frames(tree)])
        check(any("class=WXZephrinFrame" in f[0] for f in frames(tree)),
              "the main frame waits for the box: %s" % [f[0] for f in frames(tree)])
        open(z.path("release"), "w").close()
        z.wait_exit()
        told = z.lines("messages.txt")
        check(len(told) == 2 and told[0].startswith("Message|GPS Could not be opened"), "the box: %s" % told)
        check(z.settings().get("Com Port") == "TCP/IP", "settings written at exit: %s" % z.settings())
    finally:
        z.cleanup()


def second_start_of(x, first, work, name="atlantic.grb"):
    """A second chart viewer of the first's user (its home and runtime folder), started in work
    with the forecast name (atlantic.grb) named relative to it."""
    return Zephrin(x.display, env={"HOME": first.home, "XDG_RUNTIME_DIR": os.path.join(first.root, "runtime")},
                   args=[name], cwd=work)


def case_second_start(x):
    """A second start with a forecast (named relative to its folder) hands it to the running chart
    viewer and ends at once with 0, showing nothing and leaving the settings file alone; the running
    one opens the forecast in a chart window of its own beside its blank chart."""
    work = tempfile.mkdtemp(prefix="zephrin-second-")
    grib = os.path.join(work, "atlantic.grb")
    make_chart_grib(grib)
    first = Zephrin(x.display, settings={"UTCCHeck": "TRUE"})
    store = os.path.join(first.home, ".RIRAV1")
    try:
        check(len(chart_windows(first.windows())) == 1, "one blank chart")
        with open(store) as f:
            stored = f.read()
        second = second_start_of(x, first, work)
        try:
            wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            check(second.proc.poll() == 0, "the second start ends with 0: %s" % second.proc.poll())
            check(not os.path.exists(second.path("windows.txt")), "the second start showed no window")
        finally:
            second.cleanup()
        with open(store) as f:
            check(f.read() == stored, "the second start left the settings file alone")
        check(first.proc.poll() is None, "the first chart viewer runs on")
        # The window comes before its title: wait for the title.
        wait_for(lambda: any(grib in h for h, _ in chart_windows(first.dump())), 20,
                 "the handed-over forecast's chart window")
        titles = [h for h, _ in chart_windows(first.dump())]
        check(len(titles) == 2 and len([t for t in titles if grib in t]) == 1,
              "one chart of the forecast beside the blank one: %s" % titles)
        check(first.lines("messages.txt") == [], "no message: %s" % first.lines("messages.txt"))
        first.quit()
    finally:
        first.cleanup()
        shutil.rmtree(work, ignore_errors=True)


def case_second_start_while_starting(x):
    """A second start while the first still shows its time-zone notice: the file is taken at once
    (the second ends with 0) and opens in a chart window of its own once the first is up."""
    work = tempfile.mkdtemp(prefix="zephrin-second-")
    grib = os.path.join(work, "atlantic.grb")
    make_chart_grib(grib)
    first = Zephrin(x.display, settings={"UTCCHeck": "FALSE"}, hooks={"HOLD_DIALOGS": "release"})
    try:
        wait_for(lambda: first.lines("dialogs.txt"), 30, "the time-zone notice of the first start")
        second = second_start_of(x, first, work)
        try:
            wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            check(second.proc.poll() == 0, "the file is taken while the first starts: %s" % second.proc.poll())
            check(not os.path.exists(second.path("windows.txt")), "the second start showed no window")
        finally:
            second.cleanup()
        check(not os.path.exists(first.path("windows.txt")), "the first is still starting")
        open(first.path("release"), "w").close()
        first.windows()
        # The window comes before its title: wait for the title.
        wait_for(lambda: any(grib in h for h, _ in chart_windows(first.dump())), 20,
                 "the handed-over forecast's chart window")
        titles = [h for h, _ in chart_windows(first.dump())]
        check(len(titles) == 2 and len([t for t in titles if grib in t]) == 1,
              "one chart of the forecast beside the blank one: %s" % titles)
        first.quit()
    finally:
        first.cleanup()
        shutil.rmtree(work, ignore_errors=True)


def case_second_start_unanswered(x):
    """A running chart viewer that does not answer (stopped): a second start with a file opens it
    itself, says so on standard error and leaves the settings file to the running one. The running
    one, going on, drops the request the second gave up on: the file is opened once in all."""
    work = tempfile.mkdtemp(prefix="zephrin-second-")
    grib = os.path.join(work, "atlantic.grb")
    make_chart_grib(grib)
    shutil.copyfile(grib, os.path.join(work, "pacific.grb"))
    first = Zephrin(x.display, settings={"UTCCHeck": "TRUE"})
    store = os.path.join(first.home, ".RIRAV1")
    second = None
    try:
        first.windows()
        with open(store) as f:
            stored = f.read()
        os.kill(first.proc.pid, signal.SIGSTOP)
        second = second_start_of(x, first, work)
        second.windows()
        wait_for(lambda: any("atlantic.grb" in h for h, _ in chart_windows(second.dump())), 20, "the forecast's chart")
        titles = [h for h, _ in chart_windows(second.dump())]
        check(len([t for t in titles if "atlantic.grb" in t]) == 1, "the second start opens it once: %s" % titles)
        check("the running chart viewer did not answer" in second.errors(), "said on standard error")
        second.quit()
        with open(store) as f:
            check(f.read() == stored, "the second start left the settings file alone")
        os.kill(first.proc.pid, signal.SIGCONT)
        # A later start's request comes after the one given up on: once its forecast is open,
        # the first has dealt with both.
        third = second_start_of(x, first, work, "pacific.grb")
        try:
            wait_for(lambda: third.proc.poll() is not None, 20, "the third start to end")
            check(third.proc.poll() == 0, "the third start's file is taken: %s" % third.proc.poll())
        finally:
            third.cleanup()
        wait_for(lambda: any("pacific.grb" in h for h, _ in chart_windows(first.dump())), 20, "the third start's chart")
        titles = [h for h, _ in chart_windows(first.dump())]
        check(not [t for t in titles if "atlantic.grb" in t], "the first does not open it again: %s" % titles)
        first.quit()
    finally:
        runner.end_stopped_pair(first, second, [work])


def plant(paths, old):
    """Files as a write cut short by a kill leaves them; those in old an hour old."""
    an_hour_ago = time.time() - 3600
    for path in paths:
        with open(path, "w") as f:
            f.write("WD=/partial")
        if path in old:
            os.utime(path, (an_hour_ago, an_hour_ago))


def case_leftovers(x):
    """At its start the chart viewer removes what writes of its settings file left when a kill cut
    them short (an hour old), and nothing else: a write just begun, the other programs' settings
    leftovers and names that only look like such leftovers stay. A start that leaves the settings
    to a running chart viewer that does not answer leaves their leftovers to it too."""
    home = tempfile.mkdtemp(prefix="zephrin-home-") + "/"
    work = tempfile.mkdtemp(prefix="zephrin-second-")
    with open(home + ".RIRAV1", "w") as f:
        f.write("UTCCHeck=TRUE\n")
    gone = [home + "..RIRAV1.nimbra-Ab12Cd", home + "..RIRAV1.nimbra-q1W2e3"]
    running = home + "..RIRAV1.nimbra-Zx9Yw8"  # a write just begun
    kept = [running, home + "..NIMBRA.nimbra-Cd34Ef", home + "..NIMBRAG.nimbra-Ef56Gh", home + "..RIRAV1.Ab12Cd",
            home + ".RIRAV1.nimbra-Ab12Cd", home + "..RIRAV1.backup"]
    plant(gone + kept, [p for p in gone + kept if p != running])
    first = Zephrin(x.display, env={"HOME": home})
    second = None
    try:
        first.windows()
        left = sorted(os.listdir(home))
        check(not any(os.path.exists(p) for p in gone), "the leftovers removed: %s" % left)
        check(all(os.path.exists(p) for p in kept), "every other file kept: %s" % left)

        grib = os.path.join(work, "atlantic.grb")
        make_chart_grib(grib)
        later = home + "..RIRAV1.nimbra-Kl78Mn"
        plant([later], [later])
        os.kill(first.proc.pid, signal.SIGSTOP)
        second = Zephrin(x.display, env={"HOME": home, "XDG_RUNTIME_DIR": os.path.join(first.root, "runtime")},
                         args=[grib], cwd=work)
        second.windows()
        check("leaves the settings to it" in second.errors(), "the second start leaves the settings")
        check(os.path.exists(later), "the running one's leftover kept: %s" % sorted(os.listdir(home)))
        second.quit()
        os.kill(first.proc.pid, signal.SIGCONT)
        first.quit()
    finally:
        runner.end_stopped_pair(first, second, [home, work])


# Far past what a settings file may hold (1 MiB); sparse, so it costs no disk.
OVERSIZED_SETTINGS = 300 * 1024 * 1024


def case_settings_refused(x):
    """A settings file the chart viewer cannot take does not stop it: one of 300 MB is refused with a
    warning that names it, the program runs on its defaults (the time-zone notice comes) and leaves
    the file as it was; a line without a name ("=value") is passed over with a warning and the rest
    of the file is read and written back."""
    home = tempfile.mkdtemp(prefix="zephrin-home-")
    store = os.path.join(home, ".RIRAV1")
    try:
        with open(store, "w") as f:
            f.write("UTCCHeck=TRUE\nRES=HI\n")
            f.truncate(OVERSIZED_SETTINGS)
        with open(store, "rb") as f:
            head = f.read(64)
        z = Zephrin(x.display, env={"HOME": home})
        try:
            check(len(chart_windows(z.windows())) == 1, "the chart window comes")
            check(any("The settings file %s is not read: It is larger than" % store in l for l in z.lines("log.txt")),
                  "the refusal named in the log: %s" % z.lines("log.txt"))
            check([d.split("|")[0] for d in z.lines("dialogs.txt")] == ["Time Zone Display"],
                  "on the defaults, the notice comes: %s" % z.lines("dialogs.txt"))
            z.quit()
            with open(store, "rb") as f:
                check(os.path.getsize(store) == OVERSIZED_SETTINGS and f.read(64) == head,
                      "the refused file left as it was")
        finally:
            z.cleanup()

        z = Zephrin(x.display, settings={"": "value", "UTCCHeck": "TRUE", "RES": "HI"})
        try:
            check(len(chart_windows(z.windows())) == 1, "the chart window comes")
            check(any("line 1: a setting without a name is ignored." in l for l in z.lines("log.txt")),
                  "the line named in the log: %s" % z.lines("log.txt"))
            check(z.lines("dialogs.txt") == [], "the rest read: no notice: %s" % z.lines("dialogs.txt"))
            z.quit()
            s = z.settings()
            check(s.get("UTCCHeck") == "TRUE" and s.get("RES") == "HI" and s.get("WD", "").endswith("/nimbra/data/"),
                  "the settings written back: %s" % s)
        finally:
            z.cleanup()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def case_gps_serial_late(x):
    """A serial GPS whose device is missing at start: ticks go on, the person is told once that
    the GPS is not there, and once the device appears fixes reach the view."""
    tmp = tempfile.mkdtemp(prefix="zgps-")
    dev = os.path.join(tmp, "gps")
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "Com Port": "COM2", "Serial Device COM2": dev})
    gps = None
    try:
        z.windows()
        wait_for(lambda: len(frame_ticks(z)) >= 3, 30, "ticks without the device")
        wait_for(lambda: z.lines("messages.txt"), 30, "the message that the GPS is not there")
        missing = z.lines("messages.txt")
        check(len(missing) == 1 and missing[0].startswith("Message|GPS Could not be opened"),
              "one box while the device is missing: %s" % missing)
        check(all("passed=1" in l for l in frame_ticks(z) if "count=0" not in l), "view ticks go on")
        gps = SerialGps(dev, os.path.join(tmp, "feed"))
        wait_for(lambda: any("count=0 passed=1 fix=1 lat=48N" in l for l in frame_ticks(z)), 60, "a serial fix")
        gps.stop()
        z.quit()
        check(z.lines("messages.txt")[1:] == ["exit|settings written"], "no other messages: %s" % z.lines("messages.txt"))
    finally:
        z.cleanup()
        if gps:
            gps.close()
        shutil.rmtree(tmp, ignore_errors=True)


def field_palette():
    """The field palette as the chart builds it: 20 bands of 1000 entries, single-precision ramps."""
    stops = [(0, 0, 128), (0, 0, 255), (0, 255, 255), (0, 255, 0), (255, 255, 0), (255, 0, 0), (100, 70, 0),
             (255, 255, 255), (128, 0, 128), (0, 255, 255), (128, 255, 128), (255, 255, 0), (255, 128, 128),
             (255, 0, 255), (128, 0, 0), (64, 0, 0), (0, 64, 0), (64, 128, 64), (128, 255, 255), (255, 255, 255)]
    palette, start, running = [], [0.0] * 3, [0.0] * 3
    for band, stop in enumerate(stops):
        if band == 10:
            start, running = [2.0, 157.0, 10.0], [2.0, 157.0, 10.0]
        steps = [f32(f32(stop[c] - start[c]) / 1000) for c in range(3)]
        for _ in range(1000):
            palette.append(tuple(int(v) for v in running))
            running = [f32(running[c] + steps[c]) for c in range(3)]
        start = [float(v) for v in stop]
    return palette


def pressure_colour(palette, pascals):
    p = 14000 - 180 * (pascals / 100.0 - 960)
    return (0, 0, 0) if p < 1 else (255, 255, 255) if p > 19999 else palette[int(p)]


# The chart test's forecast: 50N to 30N, 40W to 20W every degree, three times 6 hours apart. West
# of 30W a west wind and one pressure, east of it calm and another pressure, so that every colour
# and every arrow has a place where nothing else is drawn.
CHART_STEPS = [0, 6, 12]
# Off the contour levels (whole 4 hPa), so that no isobar runs through a uniform part.
WEST_PRESSURE = [100100, 101100, 100100]
EAST_PRESSURE = [102100, 99100, 102100]
WEST_WIND = [10.0, 20.0, 10.0]       # m/s from the west: 19.4 kn (magenta arrows), 38.9 kn (red)
COAST_LON = -24.5                     # a made coastline along this meridian, 31N to 49N
MAGENTA, RED, BROWN, WHITE = (255, 0, 255), (255, 0, 0), (174, 87, 0), (255, 255, 255)


def make_chart_grib(path):
    def values(param, step):
        out = []
        for lat in range(50, 29, -1):
            for lon in range(-40, -19):
                west = lon < -30
                if param == 2:
                    v = WEST_PRESSURE[step] if west else EAST_PRESSURE[step]
                elif param == 33:
                    v = WEST_WIND[step] if west else 0.0
                else:
                    v = 0.0
                out.append("%.2f" % v)
        return "{" + ",".join(out) + "}"

    rules = []
    for i, step in enumerate(CHART_STEPS):
        for param in (33, 34, 2):
            level = ("set indicatorOfTypeOfLevel = 102; set level = 0;" if param == 2
                     else "set indicatorOfTypeOfLevel = 105; set level = 10;")
            rules.append("""set table2Version = 3; set centre = 98;
set Ni = 21; set Nj = 21;
set latitudeOfFirstGridPointInDegrees = 50; set longitudeOfFirstGridPointInDegrees = -40;
set latitudeOfLastGridPointInDegrees = 30; set longitudeOfLastGridPointInDegrees = -20;
set iDirectionIncrementInDegrees = 1; set jDirectionIncrementInDegrees = 1;
set indicatorOfParameter = %d; %s
set dataDate = 20260301; set dataTime = 0; set unitOfTimeRange = 1; set P1 = %d; set P2 = 0;
set timeRangeIndicator = 0; set bitsPerValue = 16;
set values = %s;
write "%s";
""" % (param, level, step, values(param, i), path))
    rules_path = path + ".rules"
    with open(rules_path, "w") as f:
        f.write("".join(rules))
    subprocess.run(["grib_filter", rules_path, "/usr/share/eccodes/samples/regular_ll_sfc_grib1.tmpl"], check=True)
    os.remove(rules_path)
    # eccodes reads back what the chart should show
    listed = subprocess.run(["grib_get", "-p", "indicatorOfParameter,P1", path], capture_output=True, text=True,
                            check=True).stdout.split("\n")
    check(len([l for l in listed if l.strip()]) == 9, "nine records written: %s" % listed)


def make_coast(folder):
    os.makedirs(folder, exist_ok=True)
    lines = "".join("%.1fXX%.1fC1\r\n" % (lat / 2.0, COAST_LON) for lat in range(62, 99))
    for name in ("locoord.xmp", "medcoord.xmp", "hicoord.xmp"):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write(lines)


def canvas_of(tree):
    """Screen position, size and scale of the chart canvas from the window tree."""
    for line in tree:
        if line.startswith("canvas screen="):
            parts = dict(p.split("=") for p in line.split()[1:])
            x, y = (int(v) for v in parts["screen"].split(","))
            w, h = (int(v) for v in parts["size"].split(","))
            return x, y, w, h, float(parts["scale"])
    return None


def settle_chart(z, x, shot, verify, seconds=20, chart=None):
    """Reads the window tree and the screen until verify(tree, chart, problems) adds no problem
    (the repaint after a command may take a while under load), keeps a screenshot named shot and
    reports what is still wrong. chart(pixels, canvas, tree) makes what verify reads (a Chart by
    default). Returns the last tree and chart, and whether all was right."""
    last = {"tree": None, "chart": None}

    def look():
        tree = last["tree"] = z.dump()
        canvas = canvas_of(tree)
        if canvas is None:
            return ["the chart canvas in the window tree"]
        pixels = grab_pixels(x.display)
        last["chart"] = chart(pixels, canvas, tree) if chart else Chart(shot, pixels, canvas)
        problems = []
        verify(tree, last["chart"], problems)
        return problems

    problems = runner.until_right(look, seconds)
    z.screenshot(x.display, shot)
    for problem in problems:
        check(False, "%s: %s" % (os.path.basename(shot), problem))
    return last["tree"], last["chart"], not problems


def status_of(tree, field):
    for header, lines in chart_windows(tree):
        for l in lines:
            if l.startswith("status %d " % field):
                return l.split(" ", 2)[2]
    return None


class Chart:
    """A screenshot of the chart canvas and the projection it was drawn with (centre 40N 30W)."""

    def __init__(self, png, pixels, canvas):
        self.width, self.height, self.data = pixels
        self.left, self.top, self.w, self.h, self.scale = canvas
        self.name = os.path.basename(png)

    def xy(self, lat, lon):
        # centre 40N 30W: the grid's middle in whole degrees, scale 1 and above
        x = int(f32(f32((lon + 30) * 2 * 60) * 0.7660444 / self.scale))
        y = int(f32((lat - 40) * 60 * -2 / self.scale))
        return self.left + self.w // 2 + x, self.top + self.h // 2 + y

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def near(self, colour, want, tolerance=3):
        return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, want))

    def count(self, want, lat1, lon1, lat2, lon2, tolerance=3):
        x1, y1 = self.xy(lat1, lon1)
        x2, y2 = self.xy(lat2, lon2)
        return sum(1 for y in range(min(y1, y2), max(y1, y2)) for x in range(min(x1, x2), max(x1, x2))
                   if self.near(self.pixel(x, y), want, tolerance))

    def field_at(self, lat, lon):
        # a few pixels south-east of the grid point: arrows, their barbs and marks lie west and north
        x, y = self.xy(lat, lon)
        return self.pixel(x + 3, y + 3)

    def coast_at(self, lat):
        x, y = self.xy(lat, COAST_LON)
        return any(self.near(self.pixel(x + dx, y), BROWN, 8) for dx in range(-2, 3))


def case_chart(x):
    """A forecast opened from the command line: colours, arrows and the coastline where they belong
    through record steps, layer switches, the key, zoom and the animation."""
    work = tempfile.mkdtemp(prefix="zephrin-chart-")
    grib = os.path.join(work, "atlantic.grb")
    make_chart_grib(grib)
    shared = os.path.join(work, "shared")
    make_coast(shared)
    palette = field_palette()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE", "RES": "STD"}, env={"TZ": "UTC"}, args=[grib],
                shared=shared)
    shot_number = [0]

    def settled(name, verify):
        shot_number[0] += 1
        settle_chart(z, x, "zephrin-chart-%d-%s.png" % (shot_number[0], name), verify,
                     chart=lambda pixels, canvas, tree: Chart(name, pixels, canvas))

    def ok(problems, condition, what):
        if not condition:
            problems.append(what)

    def expect_field(chart, step, what, problems):
        for lat, lon in ((44, -36), (36, -38), (47, -33)):
            got, want = chart.field_at(lat, lon), pressure_colour(palette, WEST_PRESSURE[step])
            ok(problems, chart.near(got, want),
               "%s: %s at %dN %dW is %s, not %s" % (chart.name, what, lat, -lon, got, want))
        for lat, lon in ((44, -27), (33, -22), (47, -21)):
            got, want = chart.field_at(lat, lon), pressure_colour(palette, EAST_PRESSURE[step])
            ok(problems, chart.near(got, want),
               "%s: %s at %dN %dW is %s, not %s" % (chart.name, what, lat, -lon, got, want))

    def expect_arrows(chart, colour, problems):
        west = chart.count(colour, 49, -40, 31, -31)
        east = chart.count(colour, 49, -29, 31, -20)
        ok(problems, west > 200, "%s: arrows where the wind blows: %d pixels of %s" % (chart.name, west, colour))
        ok(problems, east == 0, "%s: no arrows in the calm: %d pixels of %s" % (chart.name, east, colour))

    def expect_coast(chart, problems):
        for lat in (33.5, 37.5, 42.5, 46.5):
            ok(problems, chart.coast_at(lat), "%s: coastline at %.1fN %.1fW" % (chart.name, lat, -COAST_LON))
        x0, y0 = chart.xy(41.5, -27.5)
        ok(problems, not any(chart.near(chart.pixel(x0 + dx, y0), BROWN, 8) for dx in range(-3, 4)),
           "%s: no coastline where the coast file has none" % chart.name)

    def key_shown(chart):
        # the key's bar: row 100 shows palette entry 5000, row 20 entry 1000
        return (chart.near(chart.pixel(chart.left + 25, chart.top + 100), palette[5000]) and
                chart.near(chart.pixel(chart.left + 25, chart.top + 20), palette[1000]))

    def at_time(label):
        def verify(tree, chart, problems):
            ok(problems, status_of(tree, 1) == label + " Matched overlay.",
               "%s: time shown %s, not %s" % (chart.name, status_of(tree, 1), label))
        return verify

    def all_of(*verifiers):
        def verify(tree, chart, problems):
            for v in verifiers:
                v(tree, chart, problems)
        return verify

    def field(step, what):
        return lambda tree, chart, problems: expect_field(chart, step, what, problems)

    def arrows(colour):
        return lambda tree, chart, problems: expect_arrows(chart, colour, problems)

    def coast(tree, chart, problems):
        expect_coast(chart, problems)

    def key(shown):
        return lambda tree, chart, problems: ok(problems, key_shown(chart) == shown,
                                                "%s: colour key %s" % (chart.name, "missing" if shown else "left"))

    def scale(value):
        return lambda tree, chart, problems: ok(problems, abs(chart.scale - value) < 1e-4,
                                                "%s: scale %s, not %s" % (chart.name, chart.scale, value))

    def no_field(tree, chart, problems):
        for lat, lon in ((44, -36), (44, -27)):
            ok(problems, chart.near(chart.field_at(lat, lon), WHITE),
               "%s: no field at %dN %dW: %s" % (chart.name, lat, -lon, chart.field_at(lat, lon)))

    try:
        tree = z.windows()
        charts = chart_windows(tree)
        check(len(charts) == 1 and ("title=Tormalin 9.53 " + grib) in charts[0][0],
              "the chart titled with its file: %s" % [c[0] for c in charts])

        settled("open", all_of(at_time("Mar-01 00:00"), scale(5), field(0, "first pressure"), arrows(MAGENTA),
                               coast, key(True)))
        z.command(ID.ID_NEXTGRIB)  # next time
        settled("next", all_of(at_time("Mar-01 06:00"), field(1, "second pressure"), arrows(RED), coast))
        z.command(ID.ID_PREVGRIB)  # back
        settled("back", all_of(at_time("Mar-01 00:00"), field(0, "first pressure again"), arrows(MAGENTA)))
        z.command(ID.ID_KEY, ID.ID_BITMAP)  # key and coloured field off
        settled("no-field", all_of(no_field, key(False), arrows(MAGENTA), coast))
        z.command(ID.ID_BITMAP, ID.ID_KEY)  # the coloured field with its key
        settled("field-key", all_of(field(0, "field switched on"), key(True)))
        z.command(ID.ID_ZOOMIN)  # zoom in
        settled("zoom-in", all_of(scale(5 / 1.3), field(0, "zoomed in"), arrows(MAGENTA), coast))
        z.command(ID.ID_ZOOMOUT, ID.ID_ZOOMOUT)  # zoom out twice
        settled("zoom-out", all_of(scale(6.5), field(0, "zoomed out"), coast))

        z.command(ID.ID_ANIMATE)  # animate: the ticks step through the times
        # the animation steps before it draws and starts again after the last time
        wanted = {"Mar-01 06:00 Matched overlay.", "Mar-01 12:00 Matched overlay."}
        seen = set()
        end = time.time() + 20
        while time.time() < end and not seen >= wanted:
            seen.add(status_of(z.dump(), 1))
        check(seen >= wanted, "the animation shows the times: %s" % seen)
        z.command(ID.ID_ANIMATE)
        z.screenshot(x.display, "zephrin-chart-animated.png")

        z.toolkit_window_opens(runner.PREVIEW_WINDOW_LINES)  # the toolkit's preview window, not ours
        z.command(ID.wxID_PREVIEW)  # print preview: a preview window, or the reason there is none
        tree = z.dump()
        previews = [f[0] for f in frames(tree) if "title=Tormalin Print Preview shown=1" in f[0]]
        problem = "Previewing|There was a problem previewing.\\nPerhaps your current printer is not set correctly?"
        check(len(previews) == 1 or problem in z.lines("messages.txt"),
              "a preview or its message: %s %s" % ([f[0] for f in frames(tree)], z.lines("messages.txt")))
        if previews:
            z.screenshot(x.display, "zephrin-chart-preview.png")
        else:
            # no preview: the chart draws as before, not scaled to a page
            settled("after-preview", all_of(scale(6.5), coast))
        z.quit()
        messages = [m for m in z.lines("messages.txt") if not m.startswith("Previewing|")]
        check(messages == ["exit|settings written"], "no other messages: %s" % z.lines("messages.txt"))
    finally:
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


def title_in(header):
    return header.split("title=", 1)[1].rsplit(" shown=", 1)[0]


def chart_window(tree, title):
    """The lines of the chart window with that title, or None."""
    return next((lines for header, lines in chart_windows(tree) if title_in(header) == title), None)


def canvas_in(lines):
    """Where a chart window's canvas lies on the screen: (x, y, width, height), or None."""
    for line in lines or []:
        if line.startswith("canvas screen="):
            parts = dict(p.split("=") for p in line.split()[1:])
            x, y = (int(v) for v in parts["screen"].split(","))
            w, h = (int(v) for v in parts["size"].split(","))
            return x, y, w, h
    return None


def status_in(lines, field):
    return next((l.split(" ", 2)[2] for l in lines or [] if l.startswith("status %d " % field)), None)


def canvas_rows(pixels, rect, hole=None):
    """The rows of the screen inside rect (x, y, width, height), with what lies under hole (a box
    over it, in screen pixels) blacked out."""
    width, height, data = pixels
    x, y, w, h = rect
    rows = []
    for row_y in range(y, min(y + h, height)):
        row = bytearray(data[(row_y * width + x) * 3:(row_y * width + min(x + w, width)) * 3])
        if hole and hole[1] <= row_y < hole[1] + hole[3]:
            a, b = max(hole[0] - x, 0), min(hole[0] + hole[2] - x, len(row) // 3)
            if a < b:
                row[a * 3:b * 3] = bytes(3 * (b - a))
        rows.append(bytes(row))
    return rows


def pixels_apart(a, b):
    """How many pixels of two pictures (lists of rows) differ; all of them when their sizes do."""
    if len(a) != len(b) or any(len(r) != len(q) for r, q in zip(a, b)):
        return max(sum(len(r) for r in a), sum(len(r) for r in b)) // 3
    return sum(sum(1 for i in range(0, len(r), 3) if r[i:i + 3] != q[i:i + 3]) for r, q in zip(a, b) if r != q)


def recent_entry(lines, path):
    """The command id of the recent-list entry of path in a chart window's File menu (named by
    its path, or by its name alone while every entry lies in one folder)."""
    for line in lines or []:
        if line.startswith("  item id=") and " label=&" in line:
            shown = line.split(" label=&", 1)[1].split(" help=")[0].split(" ", 1)[-1]
            if shown in (path, os.path.basename(path)):
                return int(line.split("id=")[1].split()[0])
    return None


def case_bad_file(x):
    """A file that is not GRIB, by each way a file comes into the chart viewer from outside the
    window and by the recent list after a forecast, as a person meets it: its "Bad Data" box shown
    and answered (held until the test lets it go), on a desktop with a window manager. Each time the
    chart window shows the chart a new window without a file shows (compared pixel by pixel, so
    whatever fonts draw its texts), with "NO GRIB LOADED" in its status bar and the file's name in
    its title: nothing of the forecast shown before, neither under the box nor after it, nor after a
    minimise and restore."""
    work = tempfile.mkdtemp(prefix="zephrin-bad-")
    grib = os.path.join(work, "atlantic.grb")
    make_chart_grib(grib)
    notes = os.path.join(work, "notes.grb")
    with open(notes, "w") as f:
        f.write("Passage notes: leave Horta on Monday.\n")
    settings = {"UTCCHeck": "TRUE", "LAT": "40", "LON": "-30", "mru1": grib}
    hooks = {"SHOW_MESSAGES": "1", "HOLD_DIALOGS": "release"}
    bad_title = "Tormalin 9.53 " + notes
    told = "Bad Data|Could not find valid GRIB data in file\\n%s holds no GRIB records" % notes

    def release(z):
        open(z.path("release"), "w").close()

    def hold(z):
        os.remove(z.path("release"))

    def like_a_new_chart(z, blank, shot, under_box=None):
        """Checks that the chart window titled for the bad file shows the new window's chart. While
        a box is up (under_box: the box's place and the canvas's), what the box leaves uncovered
        of the canvas, from the screen alone: the box came from a request of the hooks, which take
        no other while it waits."""
        def look():
            if under_box:
                hole, rect = under_box
            else:
                lines = chart_window(z.dump(), bad_title)
                if lines is None:
                    return ["no chart window titled %s" % bad_title]
                if status_in(lines, 1) != "NO GRIB LOADED":
                    return ["status %s, not NO GRIB LOADED" % status_in(lines, 1)]
                hole, rect = None, canvas_in(lines)
            apart = pixels_apart(canvas_rows(grab_pixels(x.display), rect, hole), canvas_rows(blank[0], blank[1], hole))
            return ["%d pixels of the chart unlike a new one's" % apart] if apart else []
        problems = runner.until_right(look, 20)
        z.screenshot(x.display, shot)
        for problem in problems:
            check(False, "%s: %s" % (shot, problem))

    def box_rect():
        boxes = runner.top_windows(x.display, "^Bad Data$")
        return runner.outer_rect(x.display, boxes[0]) if boxes else None

    with runner.WindowManager(x.display):
        first = Zephrin(x.display, settings=settings, env={"TZ": "UTC"}, hooks=hooks)
        try:
            tree = first.windows()
            wait_for(lambda: status_of(first.dump(), 1) == "NO GRIB LOADED", 20, "the new chart drawn")
            blank_canvas = canvas_in(chart_windows(first.dump())[0][1])
            blank = (runner.steady_pixels(x.display, lambda pixels: True), blank_canvas)

            # Handed over by a second start: a chart window of its own.
            second = second_start_of(x, first, work, "notes.grb")
            try:
                wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            finally:
                second.cleanup()
            wait_for(lambda: len(first.lines("dialogs.txt")) == 1, 20, "the box of the handed-over file")
            release(first)
            like_a_new_chart(first, blank, "zephrin-bad-file-handed-over.png")
            first.request("close", bad_title, "the handed-over file's chart closed")
            hold(first)

            # The forecast from the recent list, then the bad file from it.
            first.request("menu", str(recent_entry(chart_windows(first.dump())[0][1], grib)), "the forecast")
            wait_for(lambda: status_of(first.dump(), 1) == "Mar-01 00:00 Matched overlay.", 20, "the forecast")
            wait_for(lambda: pixels_apart(canvas_rows(grab_pixels(x.display), blank[1]),
                                          canvas_rows(*blank)) > blank[1][2] * blank[1][3] // 20, 20,
                     "the forecast's field over the chart")
            entry = recent_entry(chart_windows(first.dump())[0][1], notes)
            check(entry is not None, "the bad file in the recent list")
            first.request("menu", str(entry), "the bad file from the recent list", seconds=None)
            wait_for(lambda: len(first.lines("dialogs.txt")) == 2 and box_rect(), 20, "the box of the bad file")
            like_a_new_chart(first, blank, "zephrin-bad-file-under-box.png", under_box=(box_rect(), blank[1]))
            release(first)
            wait_for(lambda: os.path.exists(first.path("menu.done")), 20, "the box answered")
            like_a_new_chart(first, blank, "zephrin-bad-file-recent-list.png")

            chart = runner.top_windows(x.display, "notes\\.grb$")
            check(len(chart) == 1, "one chart window titled for the bad file: %s" % chart)
            env = dict(os.environ, DISPLAY=x.display)
            subprocess.run(["xdotool", "windowminimize", chart[0]], env=env, check=True)
            wait_for(lambda: not runner.top_windows(x.display, "notes\\.grb$"), 20, "the chart minimised")
            subprocess.run(["xdotool", "windowactivate", chart[0]], env=env, check=True)
            wait_for(lambda: runner.top_windows(x.display, "notes\\.grb$"), 20, "the chart restored")
            like_a_new_chart(first, blank, "zephrin-bad-file-restored.png")
            first.quit()
            check(first.lines("messages.txt") == [told, told, "exit|settings written"],
                  "the bad file told twice: %s" % first.lines("messages.txt"))
        finally:
            first.cleanup()

        # Named on the command line.
        z = Zephrin(x.display, settings=settings, env={"TZ": "UTC"}, hooks=hooks, args=[notes])
        try:
            wait_for(lambda: z.lines("dialogs.txt"), 30, "the box of the file on the command line")
            release(z)
            z.windows()
            like_a_new_chart(z, blank, "zephrin-bad-file-command-line.png")
            z.quit()
        finally:
            z.cleanup()
            shutil.rmtree(work, ignore_errors=True)


REFERENCE_PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../testdata/chart-pixels")


def compare_with_reference(chart, name, w=480, h=360):
    """The middle w by h pixels of the chart canvas against the reference picture (made before the
    chart's drawing was sped up) by the neighbourhood rule of nimbra-compare-pictures
    (kit/testing/PictureNeighbourhood.h, named by NIMBRA_COMPARE_PICTURES). NIMBRA_WRITE_CHART_PIXELS
    names a folder to write the picture to instead."""
    x0 = chart.left + (chart.w - w) // 2
    y0 = chart.top + (chart.h - h) // 2
    rows = b"".join(bytes(chart.data[((y0 + y) * chart.width + x0) * 3:((y0 + y) * chart.width + x0 + w) * 3])
                    for y in range(h))
    out = os.environ.get("NIMBRA_WRITE_CHART_PIXELS")
    drawn = os.path.join(out, name) if out else os.path.join(OUTPUT, "drawn-" + name)
    os.makedirs(os.path.dirname(drawn), exist_ok=True)
    subprocess.run(["convert", "ppm:-", "PNG24:" + drawn], input=b"P6 %d %d 255\n" % (w, h) + rows, check=True)
    if out:
        return
    compare = subprocess.run([os.environ["NIMBRA_COMPARE_PICTURES"], drawn, os.path.join(REFERENCE_PICTURES, name)],
                             capture_output=True, text=True)
    check(compare.returncode == 0, "%s against the reference: %s%s" % (name, compare.stdout, compare.stderr))


def case_sample(x):
    """The sample forecast the set-up script starts with: a real chart, pressure colours and wind
    arrows where the made-up weather puts them, at the first forecast time."""
    work = tempfile.mkdtemp(prefix="zephrin-sample-")
    grib = os.path.join(work, "sample.grb")
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools")
    subprocess.run(["sh", os.path.join(tools, "make-sample-grib.sh"), grib], check=True,
                   env=dict(os.environ, SAMPLE_DATE="20260301"))
    palette = field_palette()
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"}, env={"TZ": "UTC"}, args=[grib])
    try:
        z.windows()
        # the reference picture was drawn in a chart window of 800 x 600
        z.request("size", "800 600", "the chart window's size")

        def drawn(tree, chart, problems):
            if "window screen=0,0 size=800,600" not in tree:
                problems.append("the chart window at 800 x 600: %s" % [l for l in tree if l.startswith("window ")])
            if status_of(tree, 1) != "Mar-01 00:00 Matched overlay.":
                problems.append("first time: %s" % status_of(tree, 1))

            # 70N..10N, 80W..10E centres at 40N 35W; far from the depression the pressure
            # rises 20 Pa a degree northward from 1015 hPa at 40N.
            def xy(lat, lon):
                px = int(f32(f32((lon + 35) * 2 * 60) * 0.7660444 / chart.scale))
                py = int(f32((lat - 40) * 60 * -2 / chart.scale))
                return chart.left + chart.w // 2 + px, chart.top + chart.h // 2 + py

            for lat, lon in ((32, -20), (34, -18), (36, -21)):
                px, py = xy(lat, lon)
                got, want = chart.pixel(px + 3, py + 3), pressure_colour(palette, 101500 + (lat - 40) * 20)
                if not chart.near(got, want, 4):
                    problems.append("sample pressure at %dN %dW is %s, not %s" % (lat, -lon, got, want))
            # the depression's gale round 45N 50W draws red and magenta arrows
            x1, y1 = xy(50, -56)
            x2, y2 = xy(40, -44)
            strong = sum(1 for yy in range(y1, y2) for xx in range(x1, x2)
                         if chart.near(chart.pixel(xx, yy), RED, 0) or chart.near(chart.pixel(xx, yy), MAGENTA, 0))
            if strong <= 100:
                problems.append("strong wind arrows round the depression: %d pixels" % strong)

        # until the chart is drawn (slow under load)
        _, chart, right = settle_chart(z, x, "zephrin-sample.png", drawn)
        if right:
            compare_with_reference(chart, "sample-window.png")
        z.quit()
        check(z.lines("messages.txt") == ["exit|settings written"], "no messages: %s" % z.lines("messages.txt"))
    finally:
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


def case_print(x):
    """Print from the toolbar and from the File menu opens the toolkit's print dialog (cancelled:
    the chart viewer says so), Print Setup opens it too, and Print Preview opens the preview window,
    which closes again."""
    z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"}, env={"TZ": "UTC"})
    try:
        z.windows()
        for shown, (how, ident) in enumerate((("tool", ID.wxID_PRINT), ("menu", ID.wxID_PRINT),
                                               ("menu", ID.wxID_PRINT_SETUP)), 1):
            z.request("print-dialog", "cancel", "the print dialog's answer")
            z.toolkit_window_opens(runner.PRINT_DIALOG_LINES)  # the toolkit's, not ours
            z.request(how, str(ident), "%s %d" % (how, ident), seconds=60)
            check(z.lines("dialogs.txt") == ["print dialog|cancel"] * shown,
                  "the print dialog from the %s: %s" % (how, z.lines("dialogs.txt")))
        check(z.lines("messages.txt") == ["Printing|You canceled printing"] * 2,
              "cancelled prints: %s" % z.lines("messages.txt"))
        z.toolkit_window_opens(runner.PREVIEW_WINDOW_LINES)
        z.request("menu", str(ID.wxID_PREVIEW), "Print Preview from the menu")
        wait_for(lambda: [f for f in frames(z.dump()) if "class=wxPreviewFrame" in f[0]], 20, "the print preview")
        preview = [f for f in frames(z.dump()) if "class=wxPreviewFrame" in f[0]]
        check(preview and "title=Tormalin Print Preview" in preview[0][0], "the preview's title")
        z.screenshot(x.display, "zephrin-print-preview.png")
        z.request("close", "Tormalin Print Preview", "closing the preview")
        wait_for(lambda: not [f for f in frames(z.dump()) if "class=wxPreviewFrame" in f[0]], 20,
                 "the preview to close")
        z.quit()
    finally:
        z.cleanup()


def case_preview_again(x):
    """Under a window manager, Print Preview opened again after the first preview closed opened at
    its minimum size (665 x 43, as high as its buttons, no page shown), and only grew later: each
    opening is mapped at its size and shows the page."""
    with runner.WindowManager(x.display), runner.MapWatch(x.display) as maps:
        z = Zephrin(x.display, settings={"UTCCHeck": "TRUE"}, env={"TZ": "UTC"})
        try:
            z.windows()
            for opening in (1, 2, 3):
                z.toolkit_window_opens(runner.PREVIEW_WINDOW_LINES)
                z.request("menu", str(ID.wxID_PREVIEW), "Print Preview from the menu")
                wait_for(lambda: runner.top_windows(x.display, "^Tormalin Print Preview$"), 20, "the print preview")
                shown = runner.top_windows(x.display, "^Tormalin Print Preview$")
                rect = None
                if shown:
                    mapped = maps.size_when_mapped(shown[0])
                    check(mapped is not None and mapped[1] > 300, "preview %d mapped at %s" % (opening, mapped))
                    # Its frame as the window manager shows it, once six readings in a row agree.
                    readings = []
                    def steady():
                        nonlocal rect
                        rect = runner.outer_rect(x.display, shown[0])
                        readings[:] = (readings + [rect])[-6:]
                        return len(readings) == 6 and readings.count(rect) == 6 and \
                            rect is not None and rect[3] > 300
                    wait_for(steady, 10, "preview %d at its size" % opening)
                check(rect is not None and rect[3] > 300, "preview %d opens at %s" % (opening, rect))
                z.request("close", "Tormalin Print Preview", "closing the preview")
                wait_for(lambda: not runner.top_windows(x.display, "^Tormalin Print Preview$"), 20,
                         "the preview to close")
            z.quit()
        finally:
            z.cleanup()


CASES = {"print": case_print, "preview_again": case_preview_again, "chart": case_chart, "sample": case_sample, "gps_tcp_unreachable": case_gps_tcp_unreachable, "notice_closed": case_notice_closed, "close_last": case_close_last, "close_last_under_box": case_close_last_under_box, "gps_serial_late": case_gps_serial_late,"first_start": case_first_start, "no_ais": case_no_ais, "routing": case_routing, "help": case_help,
         "gps_tcp": case_gps_tcp, "gps_serial": case_gps_serial, "second_start": case_second_start,
         "bad_file": case_bad_file,
         "second_start_while_starting": case_second_start_while_starting,
         "second_start_unanswered": case_second_start_unanswered,
         "settings_refused": case_settings_refused, "coast_unreadable": case_coast_unreadable,
         "leftovers": case_leftovers,
         "first_start_1280x800": first_start_on("1280x800"), "first_start_1920x1200": first_start_on("1920x1200")}

def main(cases):
    runner.run(cases)


if __name__ == "__main__":
    main(CASES)
