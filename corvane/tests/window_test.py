#!/usr/bin/python3
"""Runs the tracker's test build wxcorvaneUnderTest in a private Xvfb display with HOME in a
temporary folder and checks its start-up, its second start, its windows and its settings through
the test hooks (WXCORVANE_TEST_DIR; kit/testing/TestHooks.h and corvane/testing/CorvaneHooks.h).

usage: window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import re
import shutil
import socket
import subprocess
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, frames, menus, tools, grab_pixels  # noqa: E402
import command_ids  # noqa: E402

ID = command_ids.load("corvane/CorvaneIds.h", "corvane/UpdateEle.h")  # the tracker's ids by name

HERE = os.path.dirname(os.path.abspath(__file__))
FIRMWARE = os.path.join(HERE, "../../data/corvane/simulator/12750080.HEX")


def make_shared(folder):
    """A shared folder with the simulated receiver's firmware and a coarse coast file: a box of
    kind A round 30..60N 0..30E, each point five times (the tracker takes every fifth line)."""
    os.makedirs(os.path.join(folder, "simulator"), exist_ok=True)
    shutil.copy(FIRMWARE, os.path.join(folder, "simulator"))
    box = ([(30, lon) for lon in range(0, 31)] + [(lat, 30) for lat in range(31, 61)] +
           [(60, lon) for lon in range(29, -1, -1)] + [(lat, 0) for lat in range(59, 29, -1)])
    with open(os.path.join(folder, "locoord.xmp"), "w", newline="") as f:
        for lat, lon in box:
            f.write(("%.1fXX%.1fA1\r\n" % (lat, lon)) * 5)
    return folder


NO_RECEIVER_QUESTION = "Confirm|Nimbra USB receiver not detected."
# The test elements' epoch is 2024-05-20 (passes/testdata/noaa.txt). A tracker that is to hold old
# elements starts its clock on 2024-06-20 13:00 UTC, 31 days on, past the age warning's 25 days.
OLD_ELEMENTS_CLOCK = 1718888400
# A day after the epoch, clear of passes at 45N 0E and at the simulated GPS's station (the next
# starts at 16:45 over the GPS's): 2024-05-21 12:15:20 UTC.
PLAN_CLOCK = 1716293720


class Corvane(runner.Program):
    """One run of the tracker's test build; runtime is the private folder of its instance lock."""

    def __init__(self, display, runtime, settings=None, env=None, hooks=None, shared=None, program=None,
                 clock_at=None):
        e = {"XDG_RUNTIME_DIR": runtime}
        e.update(env or {})
        self.own_shared = None if shared else make_shared(tempfile.mkdtemp(prefix="corvane-shared-"))
        # Without a receiver the tracker asks, some seconds after its probe, whether to stop: the
        # tests go on without one, as a person trying the tracker does.
        answers = {} if e.get("NIMBRA_RECEIVER", "").startswith("simulator") else {NO_RECEIVER_QUESTION: "no"}
        super().__init__(display, program or PROGRAM, "NIMBRAG", "WXCORVANE", settings=settings, env=e,
                         hooks=hooks, shared=shared or self.own_shared, message_answers=answers, clock_at=clock_at)

    def cleanup(self):
        super().cleanup()
        if self.own_shared:
            shutil.rmtree(self.own_shared, ignore_errors=True)


SIMULATOR_FIRMWARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../data/corvane/simulator")


def simulated(display, settings, program=None):
    """The tracker on the simulated receiver in real time (its test firmware in the shared folder),
    past its first run, with the clock in UTC. Its data folder holds no elements (the test build
    ships none), so no pass is planned whatever the hour."""
    shared = tempfile.mkdtemp(prefix="corvane-shared-")
    shutil.copytree(SIMULATOR_FIRMWARE, os.path.join(shared, "simulator"))
    values = {"First": "FALSE"}
    values.update(settings)
    c = Corvane(display, private_runtime(), settings=values, shared=shared, program=program,
                env={"NIMBRA_RECEIVER": "simulator", "TZ": "UTC"})
    c.shared_folder = shared
    return c


def station(tree):
    """The tracker's station line: {lat, lon, gpsclients, gpsport}."""
    for line in tree:
        if line.startswith("station "):
            return {k: float(v) for k, v in (p.split("=") for p in line.split()[1:])}
    return {}


def gps_diagnostics(tree):
    """The shown GPS diagnostics window's RMC line, first satellite and status list, or None."""
    for line in tree:
        if line.startswith("gpsdiag "):
            rest = line[len("gpsdiag rmc="):]
            rmc, rest = rest.split(" sat1=", 1)
            sat1, status = rest.split(" status=", 1)
            return {"rmc": rmc, "sat1": sat1, "status": status.split("|") if status else []}
    return None


# The simulated GPS stands at 48.1173 N 11.5167 E.
SIM_LAT, SIM_LON = 48.1173, 11.5167


def until_fix(c):
    """Window trees until the tracker has taken the simulated GPS's position."""
    tree = []

    def fixed():
        nonlocal tree
        tree = c.dump()
        s = station(tree)
        return abs(s.get("lat", 0) - SIM_LAT) < 1e-3 and abs(s.get("lon", 0) - SIM_LON) < 1e-3
    wait_for(fixed, 60, "the station at the simulated GPS position")
    return tree


def private_runtime():
    folder = tempfile.mkdtemp(prefix="corvane-runtime-")
    os.chmod(folder, 0o700)
    return folder


NOAA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../passes/testdata/noaa.txt")
FIVE_MENUS = ["&File", "&View", "&Capture", "&Satellite", "&Help"]
TOOL_IDS = [ID.ID_STOP_RECEIVING, ID.ID_TUNING_SCOPE, ID.ID_ZOOM, None, ID.ID_LESS_OUTLINES, ID.ID_MORE_OUTLINES,
            None, ID.ID_BLUE_ACTIVE, ID.ID_YELLOW_ACTIVE, ID.ID_GREEN_ACTIVE, ID.ID_RED_ACTIVE, None,
            ID.ID_UPDATE_ELEMENTS, ID.wxID_ABOUT]


def tool_ids(lines):
    return [None if t.endswith("separator") else int(t.split("id=")[1].split()[0]) for t in tools(lines)]


def read_store(path):
    values = {}
    with open(path) as f:
        for line in f:
            if "=" in line:
                k, v = line.rstrip("\n").split("=", 1)
                values[k] = v
    return values


def main_frames(tree):
    return [f for f in frames(tree) if "class=XCorvaneFrame" in f[0]]


def case_first_start(x):
    """Fresh home: the welcome message, one shown main frame with its menus, tools and status
    fields; the data folder made and both stores written."""
    runtime = private_runtime()
    c = Corvane(x.display, runtime)
    try:
        tree = c.windows()
        messages = c.lines("messages.txt")
        check(messages[:1] and messages[0].startswith("Message|Welcome to Nimbra 8.43"), "welcome first: %s" % messages)
        check(any(m.startswith("Message|Error - Weather.txt file not found.") for m in messages[1:]),
              "then the missing element file: %s" % messages)
        main = main_frames(tree)
        check(len(main) == 1, "one main frame: %s" % [f[0] for f in frames(tree)])
        if main:
            header, lines = main[0]
            # On a loaded machine the first tick (1 s) may have begun its probe before the dump.
            check(("title=Nimbra Tracker 8.43 shown=1" in header or
                   "title=Nimbra 8.43 -- Probing Hardware -> shown=1" in header), "main frame shown: " + header)
            check(menus(lines) == FIVE_MENUS, "five menus in order: %s" % menus(lines))
            check(tool_ids(lines) == TOOL_IDS, "tools in order: %s" % tool_ids(lines))
            check("statusbar fields=4" in lines, "four status fields")
            check("status 0 Double click on map to set position" in lines, "first status text")
            check("status 1 GPS SEEK" in lines, "second status text")
        data = os.path.join(c.home, ".local/share/nimbra/data/")
        check(os.path.isdir(data), "data folder made")
        shared = read_store(os.path.join(c.home, ".NIMBRA"))
        check(shared.get("WD") == data and shared.get("DefaultDirectory") == data, "shared store written: %s" % shared)
        c.quit()
        own = read_store(os.path.join(c.home, ".NIMBRAG"))
        check("CX" in own and "CY" in own, "frame size written at exit: %s" % own)
        check(any(l.startswith("Confirm|Do you really want to stop") for l in c.lines("messages.txt")),
              "quit asked first: %s" % c.lines("messages.txt"))
    finally:
        c.cleanup()


def sizes(tree):
    """The main frame's size and its map canvas's size, from the window tree."""
    found = {}
    for line in (main_frames(tree) or [(None, [])])[0][1]:
        for what in ("window", "canvas"):
            if line.startswith(what + " screen="):
                found[what] = tuple(int(v) for v in line.split()[2][len("size="):].split(","))
    return found.get("window"), found.get("canvas")


def first_start_on(screen):
    """A first start (fresh home) on a screen of that size: the main frame where a first start puts
    it, wide enough for every tool on its toolbar and every status text within its field, kept as a
    screenshot; the map canvas then follows the frame when a person makes it larger, and the next
    start comes back at that size."""
    def case(x):
        runtime = private_runtime()
        c = Corvane(x.display, runtime)
        try:
            c.windows()
            runner.first_window_shown(c, x.display, screen, lambda h: "class=XCorvaneFrame" in h,
                                      "corvane-first-start-%s.png" % screen, fills_screen=False)
            frame, canvas = sizes(c.dump())
            check(frame and frame[1] == 400 and frame[0] >= 450, "the first start's size: %s" % (frame,))
            c.request("size", "1000 700", "the frame made larger")
            if frame and canvas:
                grown = (canvas[0] + 1000 - frame[0], canvas[1] + 700 - frame[1])
                wait_for(lambda: sizes(c.dump())[1] == grown, 20, "the map canvas to follow the frame to %s: %s"
                         % (grown, sizes(c.dump())))
            c.quit()
            own = read_store(os.path.join(c.home, ".NIMBRAG"))
            check((own.get("CX"), own.get("CY")) == ("1000", "700"), "the user's size stored: %s" % own)
        finally:
            c.cleanup()
        again = Corvane(x.display, runtime, settings=own)
        try:
            again.windows()
            check(sizes(again.dump())[0] == (1000, 700), "the next start at the stored size: %s" % (sizes(again.dump()),))
            again.quit()
        finally:
            again.cleanup()
    return runner.on_screen(screen, case)


def on_screen_place(display, title):
    """The outer place (x, y) of the shown window with that title, with the window manager's frame,
    as the X server has it; None while there is none."""
    windows = runner.top_windows(display, title)
    rect = runner.outer_rect(display, windows[0]) if windows else None
    return rect[:2] if rect else None


def frame_line(c):
    return [l for l in (main_frames(c.dump()) or [(None, [])])[0][1] if l.startswith("window screen=")]


def case_restart_in_place(x):
    """Under a window manager: the frame opens where the store says; a person drags it by its
    title bar and quits; each of two starts after that opens it where it stood, to the pixel."""
    with runner.WindowManager(x.display):
        # A store holds the frame's size beside its place (the frame writes both): without one the
        # first start's width would not fit the screen at that place.
        settings = {"First": "FALSE", "PTX": "200", "PTY": "150", "CX": "700", "CY": "400"}
        expected = (200, 150)
        for run in range(3):
            c = Corvane(x.display, private_runtime(), settings=settings)
            try:
                c.windows()
                # The manager places the frame a moment after the program shows it.
                wait_for(lambda: on_screen_place(x.display, "^Nimbra") == expected, 20, "the frame placed")
                check(on_screen_place(x.display, "^Nimbra") == expected, "start %d at %s: %s"
                      % (run, expected, on_screen_place(x.display, "^Nimbra")))
                if run == 0:
                    before = frame_line(c)
                    runner.drag(x.display, (expected[0] + 200, expected[1] + 8), (60, 40))
                    expected = (expected[0] + 60, expected[1] + 40)
                    wait_for(lambda: on_screen_place(x.display, "^Nimbra") == expected, 20, "the frame dragged")
                    wait_for(lambda: frame_line(c) != before, 20, "the program to see its frame moved")
                c.quit()
                settings = read_store(os.path.join(c.home, ".NIMBRAG"))
            finally:
                c.cleanup()


def canvas_top(tree):
    """The top of the main frame's map on the screen (below its menu bar and toolbar), or None."""
    for line in (main_frames(tree) or [(None, [])])[0][1]:
        if line.startswith("canvas screen="):
            return int(line.split()[1][len("screen="):].split(",")[1])
    return None


def scope_placed(x, screen, settings, clear, shot):
    """Under a window manager the tuning scope, shown by the self test on the simulated receiver,
    stands wholly on the screen ("WIDTHxHEIGHT") and never over the main frame's menu bar and
    toolbar; when clear, not over the main frame at all."""
    width, height = (int(v) for v in screen.split("x"))
    c = simulated(x.display, settings)
    try:
        c.windows()
        until_fix(c)  # the receiver answers
        c.command(ID.ID_DIAGNOSTIC_ROUTINE)
        wait_for(lambda: scope_rect(c.dump()) is not None, 60, "the tuning scope shown")

        def look():
            scope = runner.top_windows(x.display, "^Tuning Scope$")
            # The main frame's title changes while the self test runs: the program's other window.
            main = [w for w in runner.top_windows(x.display, pid=c.proc.pid) if w not in scope]
            if len(main) != 1 or len(scope) != 1:
                return ["one main frame and one scope: %s %s" % (main, scope)]
            a, b = runner.outer_rect(x.display, main[0]), runner.outer_rect(x.display, scope[0])
            top = canvas_top(c.dump())
            if not a or not b or top is None:
                return ["both windows placed: %s %s %s" % (a, b, top)]
            problems = []
            across = a[0] < b[0] + b[2] and b[0] < a[0] + a[2]
            if clear and across and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]:
                problems.append("the scope %s over the main frame %s" % (b, a))
            if across and b[1] < top and a[1] < b[1] + b[3]:
                problems.append("the scope %s over the main frame's bars %s above %d" % (b, a, top))
            if b[0] < 0 or b[1] < 0 or b[0] + b[2] > width or b[1] + b[3] > height:
                problems.append("the scope %s off the %s screen" % (b, screen))
            return problems
        for problem in runner.until_right(look):
            check(False, "%s: %s" % (settings, problem))
        c.screenshot(x.display, shot)
        c.quit()
    finally:
        c.cleanup()
        shutil.rmtree(c.shared_folder, ignore_errors=True)


def case_scope_under_window_manager(x):
    """The tuning scope clear of the main frame and on the screen, also with the frame in the
    screen's top left corner."""
    with runner.WindowManager(x.display):
        for left, top in ((10, 160), (0, 0)):
            scope_placed(x, "1280x1024", {"PTX": str(left), "PTY": str(top)}, True,
                         "corvane-scope-window-manager-%d-%d.png" % (left, top))


SMALL_SCREEN = "800x600"


def case_scope_on_small_screen(x):
    """On a small screen the tuning scope finds room above the frame where a first start puts it;
    with the frame maximised there is none: the scope stays wholly on the screen, off the frame's
    menu bar and toolbar."""
    with runner.WindowManager(x.display):
        scope_placed(x, SMALL_SCREEN, {}, True, "corvane-scope-small-screen.png")
        scope_placed(x, SMALL_SCREEN, {"MAX": "TRUE"}, False, "corvane-scope-small-screen-maximised.png")


def case_second_start(x):
    """A second start of the same user ends by itself within seconds with status 1, says on standard
    error that the tracker already runs, shows no window and leaves the first running; stored
    folders are kept and written back."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    first = Corvane(x.display, runtime, settings={"First": "FALSE", "PTX": "1281", "PTY": "11024"})
    with open(os.path.join(first.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\n" % folder)
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    try:
        tree = first.windows()
        given = [m for m in first.lines("messages.txt") if not m.startswith(NO_RECEIVER_QUESTION)]
        check(given == [], "no welcome once First is FALSE: %s" % given)
        second = Corvane(x.display, runtime, env={"HOME": first.home})
        try:
            started = time.time()
            ended = wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            check(not ended or time.time() - started >= 1.5, "the second start waits about 2 s before it ends")
            check(not os.path.exists(second.path("windows.txt")), "the second start showed no window")
            check(second.proc.poll() == 1, "the second start ends with 1: %s" % second.proc.poll())
            check("wxcorvane: the tracker already runs for this user.\n" in second.errors(),
                  "the second start says why on standard error: %r" % second.errors())
        finally:
            second.cleanup()
        check(first.proc.poll() is None, "the first tracker runs on")
        shared = read_store(os.path.join(first.home, ".NIMBRA"))
        check(shared.get("WD") == folder and shared.get("DefaultDirectory") == folder,
              "stored data folder kept, picture folder follows it: %s" % shared)
        check(len(main_frames(tree)) == 1, "one main frame")
        first.quit()
    finally:
        first.cleanup()


def case_leftovers(x):
    """At its start the tracker removes what writes of an earlier run left when a kill cut them short
    (an hour old): in its data and picture folders, and those of its two settings files in the home
    folder; nothing else: a write just begun, a user's own hidden files whose names look like such
    leftovers (also copies of its pictures), and the chart viewer's settings leftovers stay."""
    data = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    pictures = tempfile.mkdtemp(prefix="corvane-pictures-") + "/"
    shutil.copy(NOAA, os.path.join(data, "weather.txt"))
    picture = "7 NOAA 19 Monday, May 20, 2024 10-00-00.dib"
    c = Corvane(x.display, private_runtime(), settings={"First": "FALSE"})
    home = c.home + "/"
    gone = [data + ".weather.txt.nimbra-q1W2e3", pictures + "." + picture + ".nimbra-Zx9Yw8",
            home + "..NIMBRA.nimbra-Ab12Cd", home + "..NIMBRAG.nimbra-Cd34Ef"]
    running = pictures + ".8 NOAA 18 Monday, May 20, 2024 11-00-00.dib.nimbra-Ab12Cd"  # a write just begun
    kept = [pictures + picture, running,
            home + "..RIRAV1.nimbra-Gh56Ij", home + "..bashrc.nimbra-Ab12Cd", home + "..NIMBRA.Ab12Cd"]
    for folder in (data, pictures):
        kept += [folder + ".storm.dib.backup", folder + ".notes.dib.orig01", folder + ".weather.txt.backup"]
        kept += [folder + "." + picture + suffix for suffix in (".backup", ".edited", ".2024v2", ".uZVsxf")]
    an_hour_ago = time.time() - 3600
    for path in gone + kept:
        with open(path, "wb") as f:
            f.write(b"BM partial")
        if path != running:
            os.utime(path, (an_hour_ago, an_hour_ago))
    with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\nDefaultDirectory=%s\n" % (data, pictures))
    try:
        c.windows()
        left = sorted(os.listdir(data)) + sorted(os.listdir(pictures)) + sorted(os.listdir(home))
        check(not any(os.path.exists(p) for p in gone), "the leftovers removed: %s" % left)
        check(all(os.path.exists(p) for p in kept), "every other file kept: %s" % left)
        c.quit()
    finally:
        c.cleanup()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(pictures, ignore_errors=True)


def in_data_folder(display, settings):
    """The tracker at a station with a data folder of its own that holds the test elements, on UTC:
    (the run, the folder)."""
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    c = Corvane(display, private_runtime(), settings=settings, env={"TZ": "UTC"})
    with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\n" % folder)
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    return c, folder


def case_report(x):
    """With the clock set to a fixed instant two days after the elements' epoch, Predict Passes shows
    the 72-hour report of the station; Update Elements from disk takes the data folder's file."""
    c, folder = in_data_folder(x.display, {"First": "FALSE", "Lat": "-33.5", "Lon": "174.75"})
    try:
        c.windows()
        fixed = 1716292820  # 2024-05-21 12:00:20 UTC
        c.set_clock(int(fixed - time.time()))
        c.answer("ok", "ok")
        c.command(ID.ID_PREDICT_PASSES, ID.ID_UPDATE_ELEMENTS)
        with open(c.path("controls.txt"), encoding="utf-8") as f:
            controls = f.read()
        report = [part for part in controls.split("Satellite Pass Predictions|wxTextCtrl|id=%d|" % ID.ID_REPORT_TEXT)[1:2]]
        check(report, "the report's text control: %s" % controls[:300])
        text = report[0] if report else ""
        for piece in ["4 DAY SATELLITE PREDICTION REPORT", "Position\t33 30.0 S   174 45.0 E",
                      "Elements:1 days old.\t\tTuesday, May 21, 2024 12:00", "Blue-NOAA 15", "Yellow-NOAA 18", "Green-NOAA 19"]:
            check(piece in text, "report holds %r: %s" % (piece, text[:400]))
        check("Update Elements|wxCheckBox|id=%d|checked=1" % ID.ID_UPDATE_DISK in controls,
              "disk update ticked from the start")
        messages = c.lines("messages.txt")
        check(any(m.startswith("Update Complete|Nimbra has updated the satellite elements. Elements are now 1 days old.")
                  for m in messages), "update from disk: %s" % messages)
        c.quit()
        check(c.settings().get("ELEDISK") == "TRUE", "ELEDISK written")
    finally:
        c.cleanup()


def case_print(x):
    """The pass report's Print button (Satellite > Predict Passes) opens the toolkit's print dialog:
    cancelled, nothing is printed; through the dialog's "Print to File" the report's two pages are
    printed to the file."""
    c, folder = in_data_folder(x.display, {"First": "FALSE", "Lat": "-33.5", "Lon": "174.75"})
    page = os.path.join(folder, "report.pdf")
    try:
        c.windows()
        for answer in ("cancel", "file " + page):
            c.request("print-dialog", answer, "the print dialog's answer")
            c.answer("ok|click=%d" % ID.ID_REPORT_PRINT)
            c.toolkit_window_opens(runner.PRINT_DIALOG_LINES)  # the toolkit's print dialog, not ours
            c.request("menu", str(ID.ID_PREDICT_PASSES), "Predict Passes and Print", seconds=60)
        check([d for d in c.lines("dialogs.txt") if d.startswith("print dialog|")] ==
              ["print dialog|cancel", "print dialog|file=" + page], "the print dialogs: %s" % c.lines("dialogs.txt"))

        def printed():
            try:
                with open(page, "rb") as f:
                    data = f.read()
            except OSError:
                return None
            return data if data.rstrip().endswith(b"%%EOF") else None
        if wait_for(lambda: printed() is not None, 60, "the printed report"):
            pages = len(re.findall(rb"/Type\s*/Page\b(?!s)", printed()))
            check(pages == 2, "the report's two pages: %d" % pages)
        c.quit()
    finally:
        c.cleanup()


def case_help(x):
    """The help book is seeded into the data folder; every menu command has a page that names it;
    Help > Index opens the book in the help window, on a desktop with a window manager; the exit
    check lets no toolkit line of the help window pass."""
    with runner.WindowManager(x.display):
        c, folder = in_data_folder(x.display, {"First": "FALSE"})
        try:
            tree = c.windows()
            book = os.path.join(folder, "XCorvane.htb")
            check(os.path.isfile(book), "the help book in the data folder")
            main = [f for f in frames(tree) if "class=XCorvaneFrame" in f[0]]
            if os.path.isfile(book) and main:
                pages = runner.help_pages(book)
                missing = runner.commands_without_page(main[0][1], pages)
                # The colour items carry the names of the sets the element file holds: the page
                # names the colours and how such an item reads.
                slot = re.compile(r"(Blue|Yellow|Green|Red) \(.*\) active$")
                text = " ".join(pages.values())
                named = re.search(r"The four colours Blue ?, Yellow ?, Green and Red .* \(NOAA 18 \) active", text)
                missing = [m for m in missing if not (slot.match(m) and named)]
                check(missing == [], "menu commands no help page names: %s" % missing)
            runner.open_help(c, ID.wxID_HELP_CONTENTS, "Nimbra Tracker")
            c.screenshot(x.display, "corvane-help.png")
            c.quit()
        finally:
            c.cleanup()


def case_no_elements(x):
    """A start without elements: the title and the countdown show no time rather than a number;
    Update Elements from disk then takes the data folder's file although it is days old (nothing
    loaded is newer), and the title names a pass."""
    runtime = private_runtime()
    c = Corvane(x.display, runtime, settings={"First": "FALSE", "Lat": "45", "Lon": "0"}, env={"TZ": "UTC"})
    try:
        c.windows()
        fixed = 1716292820  # 2024-05-21 12:00:20 UTC, a day after the elements' epoch
        c.set_clock(int(fixed - time.time()))
        wait_for(lambda: status(c.dump(), 3) != "", 30, "the countdown of a full tick")
        tree = c.dump()
        check(status(tree, 3) == "--:--:--", "no countdown without elements: %r" % status(tree, 3))
        check("title=Nimbra Tracker 8.43 SER." in main_header(tree) and
              " Next picture at --:--:-- " in main_header(tree), "no time in the title: %s" % main_header(tree))
        c.screenshot(x.display, "corvane-no-elements.png")

        data = os.path.join(c.home, ".local/share/nimbra/data/")
        shutil.copy(NOAA, os.path.join(data, "weather.txt"))
        c.answer("ok")
        c.command(ID.ID_UPDATE_ELEMENTS)
        messages = c.lines("messages.txt")
        check(any(m.startswith("Update Complete|Nimbra has updated the satellite elements. Elements are now 1 days old.")
                  for m in messages), "the update taken: %s" % messages)
        wait_for(lambda: next_picture(c.dump()) is not None, 30, "a pass in the title")
        check(status(c.dump(), 3).startswith("-") and status(c.dump(), 3) != "--:--:--",
              "a countdown: %r" % status(c.dump(), 3))
        c.screenshot(x.display, "corvane-elements-updated.png")
        c.quit()
    finally:
        c.cleanup()


def read_sentence(client, seconds=20):
    """The first whole line a client of the tracker's GPS service gets."""
    end = time.time() + seconds
    data = b""
    client.settimeout(1)
    while b"\r\n" not in data and time.time() < end:
        try:
            chunk = client.recv(200)
        except socket.timeout:
            continue
        if not chunk:
            break
        data += chunk
    return data.split(b"\r\n")[0].decode("latin-1")


def case_gps_windows(x):
    """On the simulated receiver: the "GPS Output" dialog from the stored values, its TCP choice
    serving the station's fix as $GPRMC, also after ten clients came and went; the GPS diagnostics window fed with the receiver's GPS
    text, its first fix in the status list."""
    port = runner.free_port()
    c = simulated(x.display, {})
    try:
        c.windows()
        until_fix(c)
        c.answer("ok|%d=TCP/IP|%d=%d" % (ID.ID_GPS_OUTPUT_CHOICE, ID.ID_GPS_OUTPUT_PORT, port))
        c.command(ID.ID_GPS_OUTPUT)
        dialog = c.controls("Select COM port for GPS")
        choice = dialog.get(ID.ID_GPS_OUTPUT_CHOICE, {})
        check(choice.get("selected") == "NONE" and choice.get("items", "").split(";")[:3] == ["NONE", "TCP/IP", "COM1"]
              and len(choice.get("items", "").split(";")) == 38, "output choice from the store: %s" % choice)
        port_field = dialog.get(ID.ID_GPS_OUTPUT_PORT, {})
        check(port_field.get("value") == "2111", "service port from the store: %s" % port_field)
        check("Nav Output Port" in c.labels("Select COM port for GPS"), "labels: %s" % c.labels("Select COM port for GPS"))
        # Ten clients come and go (their slots are freed), and the service still serves.
        for cycle in range(10):
            with socket.create_connection(("127.0.0.1", port), timeout=5):
                wait_for(lambda: station(c.dump()).get("gpsclients") == 1, 10, "client %d taken" % cycle)
            wait_for(lambda: station(c.dump()).get("gpsclients") == 0, 10, "client %d gone" % cycle)
        with socket.create_connection(("127.0.0.1", port), timeout=5) as client:
            line = read_sentence(client)
            body = line[1:].partition("*")[0]
            fields = body.split(",")
            check(line.startswith("$GPRMC,") and runner.nmea(body).strip() == line, "a whole sentence: %r" % line)
            check(fields[2:7] == ["A", "4807.038", "N", "01131.002", "E"], "the simulated fix: %s" % fields)
            check(station(c.dump()).get("gpsclients") == 1, "one client")

        c.command(ID.ID_GPS_DIAGNOSTICS)

        def fed():
            g = gps_diagnostics(c.dump())
            return bool(g and g["status"] and g["rmc"].startswith("$GPRMC,") and g["sat1"] not in ("", "XXXX"))
        wait_for(fed, 30, "the GPS diagnostics window fed")
        tree = c.dump()
        check(any(l.startswith("dialog title=GPS Diagnostics ") for l in tree), "the window shown")
        g = gps_diagnostics(tree) or {"status": []}
        check(len(g["status"]) == 1 and g["status"][0].startswith("Valid RMC Data string found after ")
              and g["status"][0].endswith(" Seconds"), "first fix reported once: %s" % g["status"])
        c.screenshot(x.display, "corvane-gps-windows.png")
        c.quit()
        s = c.settings()
        check(s.get("ComPort") == "TCP/IP" and s.get("TCPPort") == str(port), "output stored: %s" % s)
    finally:
        c.cleanup()
        shutil.rmtree(c.shared_folder, ignore_errors=True)


def case_diagnostics(x):
    """On the simulated receiver: the frequency dialog set to its defaults, then the self test from
    the menu, its report in the "Nimbra Hardware Diagnostics" window and in diag.txt."""
    c = simulated(x.display, {"GreenFreq": "4", "RedFreq": "3"})
    try:
        c.windows()
        until_fix(c)
        c.answer("ok|click=%d" % ID.ID_FREQ_DEFAULT, "ok")
        c.command(ID.ID_SET_FREQUENCY)
        freq = c.controls("Set Satellite Frequencies")
        check({ID.ID_FREQ_NOAA15, ID.ID_FREQ_NOAA17, ID.ID_FREQ_NOAA18, ID.ID_FREQ_NOAA19, ID.ID_FREQ_DEFAULT,
               ID.wxID_OK, ID.wxID_CANCEL} <= set(freq), "frequency dialog: %s" % sorted(freq))
        noaa18, default = freq.get(ID.ID_FREQ_NOAA18, {}), freq.get(ID.ID_FREQ_DEFAULT, {})
        check(noaa18.get("label") == "NOAA 18" and default.get("label") == "Default",
              "labels: %s %s" % (noaa18, default))
        check("WARNING! Do not alter these settings unless specifically advised to do so by your vendor."
              in c.labels("Set Satellite Frequencies"), "warning shown")

        c.command(ID.ID_DIAGNOSTIC_ROUTINE)  # about 32 s of reception, then the report
        wait_for(lambda: any(l.startswith("Nimbra Hardware Diagnostics|") for l in c.lines("dialogs.txt")), 80,
                 "the self-test report")
        def report_text():
            # The report's lines end in CR LF: read the controls with only LF (written as \\n) as a break.
            try:
                with open(c.path("controls.txt"), encoding="utf-8", newline="") as f:
                    report = [l.split("|value=", 1)[1] for l in f.read().split("\n")
                              if l.startswith("Nimbra Hardware Diagnostics|wxTextCtrl|")]
            except OSError:
                return ""
            return report[-1].replace("\\n", "\n").replace("\r", "") if report else ""
        # The dialog is listed a moment before its controls are written out.
        wait_for(lambda: report_text() != "", 10, "the report's text")
        text = report_text()
        check(text.startswith("Quilmar/Nimbra System Diagnostics Serial Number "), "report text: %r" % text[:200])
        for piece in ["Timings\nCh1 (137.5) ", "BUS VOLTAGE: ", "Receiver Voltage ", "MidScale Audio result ",
                      "Satellites Used="]:
            check(piece in text, "report holds %r" % piece)
        diag = os.path.join(c.home, ".local/share/nimbra/data/diag.txt")
        wait_for(lambda: os.path.exists(diag), 10, "diag.txt")
        with open(diag, encoding="latin-1", newline="") as f:
            check(f.read().replace("\r", "") == text, "diag.txt holds the report")
        c.quit()
        s = c.settings()
        check([s.get(k) for k in ("BlueFreq", "YellowFreq", "GreenFreq", "RedFreq")] == ["0", "1", "3", "4"],
              "default frequencies stored: %s" % s)
    finally:
        c.cleanup()
        shutil.rmtree(c.shared_folder, ignore_errors=True)


def main_header(tree):
    main = main_frames(tree)
    return main[0][0] if main else ""


def map_lines(tree):
    """The canvas (x, y, w, h) and the station line of the window tree."""
    canvas, station = None, {}
    for line in tree:
        if line.startswith("canvas screen="):
            parts = dict(p.split("=") for p in line.split()[1:])
            x, y = (int(v) for v in parts["screen"].split(","))
            w, h = (int(v) for v in parts["size"].split(","))
            canvas = (x, y, w, h)
        elif line.startswith("station "):
            station = dict(p.split("=") for p in line.split()[1:])
    return canvas, station


def next_picture(tree):
    """The time of day of the title's next pass, in seconds, or None."""
    header = main_header(tree)
    if " Next picture at " not in header:
        return None
    hms = header.split(" Next picture at ")[1][:8]
    if not hms[:2].isdigit():
        return None
    h, m, s = (int(v) for v in hms.split(":"))
    return h * 3600 + m * 60 + s


def status(tree, field):
    for line in main_frames(tree)[0][1] if main_frames(tree) else []:
        if line.startswith("status %d " % field):
            return line.split(" ", 2)[2]
    return ""


def capture_counts(tree):
    """The picture lines demodulated and the preview rows drawn so far while a pass is received
    ({} when none is)."""
    for line in tree:
        if line.startswith("capture lines="):
            return {k: int(v) for k, v in (p.split("=") for p in line.split()[1:])}
    return {}


def capture_lines(tree):
    """The picture lines demodulated so far while a pass is received (0 when none is)."""
    return capture_counts(tree).get("lines", 0)


def scope_rect(tree):
    """The tuning scope's client area (x, y, w, h) on the screen while it is shown, else None."""
    for line in tree:
        if line.startswith("scope screen="):
            parts = dict(p.split("=") for p in line.split()[1:])
            x, y = (int(v) for v in parts["screen"].split(","))
            w, h = (int(v) for v in parts["size"].split(","))
            return x, y, w, h
    return None


GPS_LAT, GPS_LON = 48.1173, 11.5167  # where the simulated receiver's GPS stands
BLUE, YELLOW, GREEN, COAST = (0, 0, 255), (210, 210, 0), (0, 255, 0), (128, 128, 64)


def pixel_of(screen, px, py):
    width, _, pixels = screen
    i = (py * width + px) * 3
    return tuple(pixels[i:i + 3])


def cross_problems(screen, canvas):
    """What is wrong with the station's cross where the GPS puts it on the map (centred on the
    equator and the station's longitude, 70 half-minutes a pixel). The track of a satellite that
    passes over the station may run across it."""
    left, top, w, h = canvas
    cx, cy = left + w // 2, top + h // 2 + int(GPS_LAT * 60 * -2 / 70)
    cross = [pixel_of(screen, cx + d, cy) for d in range(-15, 16)] + \
            [pixel_of(screen, cx, cy + d) for d in range(-15, 16)]
    shown = sum(p in (BLUE, YELLOW, GREEN) for p in cross)
    return [] if shown >= 56 else ["the station cross at %d,%d: %s" % (cx, cy, cross)]


def black_block(screen, canvas):
    """The share of black pixels where the live picture lies on the map (the top left 450 x 600)."""
    left, top, w, h = canvas
    area = [pixel_of(screen, px, py) for py in range(top, top + min(h, 600), 4)
            for px in range(left, left + min(w, 450), 4)]
    return sum(p == (0, 0, 0) for p in area) / max(1, len(area))


def grey_band(screen, canvas, first, rows):
    """The share of grey pixels (the picture's 9..254, not the map's white) in rows first..rows-1
    of the live picture on the map."""
    left, top, w, _ = canvas
    band = [pixel_of(screen, px, py) for py in range(top + first, top + rows) for px in range(left, left + min(w, 450))]
    return sum(r == g == b and 9 <= r <= 254 for r, g, b in band) / max(1, len(band))


def watch_live_pass(c, x):
    """What a person sees while the pass is received, kept at three moments: the status bar says
    LOCKED, the tuning scope (turned on from the View menu) traces the line, and the picture grows
    as a grey band from the top left of the map, row by row as it arrives."""
    canvas, _ = map_lines(c.dump())
    check(black_block(grab_pixels(x.display), canvas) < 0.05, "no black block on the map before the picture")
    wait_for(lambda: "LOCKED" in status(c.dump(), 0), 90, "LOCKED in the status bar")
    field = status(c.dump(), 0)
    check(field.startswith("Read: ") and " Processed " in field and "LOCKED El:" in field,
          "the demodulator's status in field 0: %s" % field)
    c.screenshot(x.display, "corvane-live-locked.png")

    c.command(ID.ID_TUNING_SCOPE)
    red = (255, 0, 0)

    def traced():
        rect = scope_rect(c.dump())
        if rect is None:
            return False
        screen = grab_pixels(x.display)
        sx, sy, sw, sh = rect
        return sum(pixel_of(screen, px, py) == red for py in range(sy, sy + sh) for px in range(sx, sx + sw)) > 100
    wait_for(traced, 30, "a red line trace in the tuning scope")
    c.screenshot(x.display, "corvane-live-scope.png")

    # The band, with the scope out of its way again: the rows that arrive from now on are drawn as
    # they come (the map is not drawn again while receiving).
    c.command(ID.ID_TUNING_SCOPE)
    wait_for(lambda: scope_rect(c.dump()) is None, 20, "the tuning scope hidden")
    wait_for(lambda: capture_counts(c.dump()).get("preview", 0) >= 2, 60, "two preview rows")
    first = capture_counts(c.dump())["preview"]
    wait_for(lambda: capture_counts(c.dump()).get("preview", 0) >= first + 6, 90, "the preview growing")
    rows = capture_counts(c.dump())["preview"]
    share = grey_band(grab_pixels(x.display), canvas, first, rows)
    check(share > 0.8, "a grey band of rows %d..%d on the map: %.2f grey" % (first, rows, share))
    c.screenshot(x.display, "corvane-live-band.png")


def case_bad_files(x):
    """Pipes where the tracker expects files never hold it: the shared store ~/.NIMBRA, route.txt
    and weather.txt at start (the window still comes, each refusal named), then the command file
    "mail" while it runs (the heartbeat goes on, the refusal shown once); a settings file that
    cannot be written at Quit is said."""
    runtime = private_runtime()
    c = Corvane(x.display, runtime, settings={"First": "FALSE"})
    # The shared store refused, the folders are the default ones.
    data = os.path.join(c.home, ".local/share/nimbra/data")
    os.makedirs(data)
    for path in (os.path.join(c.home, ".NIMBRA"), os.path.join(data, "route.txt"), os.path.join(data, "weather.txt")):
        os.mkfifo(path)
    try:
        tree = c.windows()  # within its deadline, or the pipes held the start
        check(len(main_frames(tree)) == 1, "the main frame shown")
        log = c.lines("log.txt")
        check(any("The settings file %s is not read: It is a pipe, not a file." % os.path.join(c.home, ".NIMBRA") in l
                  for l in log), "the refused store named in the log: %s" % log)
        messages = c.lines("messages.txt")
        check("Message|Error - Weather.txt file not found.\\nIt is a pipe, not a file.\\nThis is a critical file."
              "\\nPlease Update your elements and restart the program." in messages,
              "the element file refused with its cause: %s" % messages)
        check(stat.S_ISFIFO(os.stat(os.path.join(c.home, ".NIMBRA")).st_mode), "the store left as it is")

        os.mkfifo(os.path.join(data, "mail"))
        refusal = "Message| No Open In\\n%s: It is a pipe, not a file." % os.path.join(data, "mail")
        wait_for(lambda: refusal in c.lines("messages.txt"), 20, "the command file refused")
        # Still ticking: the status bar's countdown moves on (every 2 s).
        before = status(c.dump(), 3)
        wait_for(lambda: status(c.dump(), 3) != before, 20, "the heartbeat after the refusal")
        check(c.lines("messages.txt").count(refusal) == 1, "refused once: %s" % c.lines("messages.txt"))
        check(stat.S_ISFIFO(os.stat(os.path.join(data, "mail")).st_mode), "the command file left in place")
        # Quit with a settings file that cannot be written: said.
        store = os.path.join(c.home, ".NIMBRAG")
        os.remove(store)
        os.makedirs(os.path.join(store, "in the way"))
        c.quit()
        check("Message|Cannot write the settings file %s: Is a directory" % store in c.lines("messages.txt"),
              "the unwritten settings said: %s" % c.lines("messages.txt")[-4:])
    finally:
        c.cleanup()


def plan_at_gps(c):
    """Sets the clock of a tracker on the simulated receiver (stored station 45N 0E, data folder
    with the test elements) to PLAN_CLOCK again, where it started (a pass in view would be received
    at once, and the GPS is not read while a pass is received). Waits for the station from the GPS
    and its first route point, and returns the next pass's AOS and LOS (on the moved clock, in
    seconds since the epoch) and the AOS's time of day, or Nones."""
    fixed = PLAN_CLOCK
    c.set_clock(int(fixed - time.time()))
    started = time.time()
    folder = c.data_folder

    def fixed_station():
        _, station = map_lines(c.dump())
        return abs(float(station.get("lat", 0)) - GPS_LAT) < 1e-3

    wait_for(fixed_station, 40, "the station from the receiver's GPS")

    def route_started():
        try:
            with open(os.path.join(folder, "route.txt")) as f:
                return f.readline().startswith("48, 7.03")
        except OSError:
            return False

    wait_for(route_started, 20, "the first fix in the route file")
    # The title names the pass planned for the GPS station: planning again takes a tick, so the
    # title is read once a new countdown in the status bar shows a tick after the fix.
    countdown = status(c.dump(), 3)
    wait_for(lambda: status(c.dump(), 3) != countdown, 20, "a status step after the fix")
    tree = c.dump()
    aos_of_day = next_picture(tree)
    check(aos_of_day is not None, "the title names the next pass planned from %s: %s"
          % (time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(fixed)), main_header(tree)))
    duration = status(tree, 2)
    check(duration.startswith("DUR"), "the pass duration in the status bar: %s" % duration)
    if aos_of_day is None or not duration.startswith("DUR"):
        return None, None, None
    minutes, seconds = (int(v) for v in duration[4:].split(":"))
    now = fixed + (time.time() - started)
    day = int(now // 86400) * 86400
    aos = day + aos_of_day if day + aos_of_day > now - 60 else day + 86400 + aos_of_day
    los = aos + minutes * 60 + seconds
    check(0 < aos - now < 86400, "the next pass lies ahead: %s" % (aos - now))
    return aos, los, aos_of_day


def pass_tracker(x, runtime, folder, settings=None, hooks=None):
    """The tracker on the simulated receiver for plan_at_gps, with the data and picture folder
    given and the route started at 45N 0E. Its clock starts at PLAN_CLOCK: at a later request
    the receiver may be up already, and receiving a pass of the real hour."""
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    with open(os.path.join(folder, "route.txt"), "w", newline="") as f:
        f.write("45, 0.000000, N, 0, 30.000000, E\r\n45, 0.000000, N, 0, 20.000000, E\r\n")
    values = {"First": "FALSE", "Lat": "45", "Lon": "0"}
    values.update(settings or {})
    c = Corvane(x.display, runtime, settings=values, env={"TZ": "UTC", "NIMBRA_RECEIVER": "simulator"},
                hooks=hooks, clock_at=PLAN_CLOCK)
    with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\nDefaultDirectory=%s\n" % (folder, folder))
    c.data_folder = folder
    return c


def case_pass(x):
    """A pass received on the simulated receiver with the clock moved to its AOS: the title names
    the next pass, the map shows the coast, the satellites' tracks and the station cross where the
    GPS puts it, the picture file lands in the data folder; the first GPS fix, 560 nm from the
    stored station, starts the route."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    gps_port = runner.free_port()
    c = pass_tracker(x, runtime, folder, settings={"ComPort": "TCP/IP", "TCPPort": str(gps_port)})
    gps_client = None
    try:
        c.windows()
        aos, los, aos_of_day = plan_at_gps(c)
        if aos is None:
            return
        with open(os.path.join(folder, "route.txt"), newline="") as f:
            route = f.read().split("\r\n")
        check(len(route) == 4 and route[1:3] == ["45, 0.000000, N, 0, 30.000000, E", "45, 0.000000, N, 0, 20.000000, E"],
              "the older points follow the new one: %s" % route)

        # The pass: the clock just before its AOS, then some 25 s of signal, then past its LOS.
        c.set_clock(int(aos - 3 - time.time()))
        wait_for(lambda: map_lines(c.dump())[1].get("receiving") == "1", 20, "the capture to start at AOS")
        # A GPS output client that connects during the pass is taken at once, not after it.
        gps_client = socket.create_connection(("127.0.0.1", gps_port), timeout=10)
        wait_for(lambda: station(c.dump()).get("gpsclients") == 1, 10, "the GPS client taken during the pass")
        check(map_lines(c.dump())[1].get("receiving") == "1", "still receiving when the client was taken")
        watch_live_pass(c, x)
        # Some lines of picture, more than the five a saved picture needs.
        wait_for(lambda: capture_lines(c.dump()) >= 10, 90, "ten picture lines demodulated")
        c.screenshot(x.display, "corvane-pass-receiving.png")
        c.set_clock(int(los + 5 - time.time()))
        wait_for(lambda: any(n.endswith(".dib") for n in os.listdir(folder)), 20, "the picture file")
        pictures = [n for n in os.listdir(folder) if n.endswith(".dib")]
        check(len(pictures) == 1 and "NOAA" in pictures[0], "one picture of the pass: %s" % pictures)
        if pictures:
            with open(os.path.join(folder, pictures[0]), "rb") as f:
                data = f.read()
            check(b"STATION=48.117" in data, "the pass text in the picture file")
        check(os.path.exists(os.path.join(folder, "corvane.txt")), "the pass log")

        # After the pass: the next one in the title, and the map drawn again.
        def next_planned():
            t = next_picture(c.dump())
            return t is not None and t != aos_of_day

        wait_for(next_planned, 20, "the next pass in the title")

        def map_after_pass():
            canvas, station = map_lines(c.dump())
            if canvas is None or station.get("receiving") != "0":
                return ["the map after the pass: %s" % station]
            screen = grab_pixels(x.display)
            problems = cross_problems(screen, canvas)
            left, top, w, h = canvas
            counts = {}
            for py in range(top, top + h):
                for px in range(left, left + w):
                    p = pixel_of(screen, px, py)
                    counts[p] = counts.get(p, 0) + 1
            for name, colour in (("NOAA 15 track", BLUE), ("NOAA 18 track", YELLOW), ("NOAA 19 track", GREEN),
                                 ("coast", COAST)):
                if counts.get(colour, 0) <= 60:
                    problems.append("%s drawn: %d pixels" % (name, counts.get(colour, 0)))
            if black_block(screen, canvas) >= 0.05:
                problems.append("a black block left on the map: %.2f" % black_block(screen, canvas))
            swatch = pixel_of(screen, left + w - 30, top + h - 4)
            if swatch not in (BLUE, YELLOW, GREEN):
                problems.append("the next pass's swatch: %s" % (swatch,))
            return problems

        # The map is drawn again a moment after the pass.
        for problem in runner.until_right(map_after_pass):
            check(False, problem)
        check(all(os.path.exists(os.path.join(folder, "ico%d.ico" % n)) for n in range(1, 5)),
              "the satellites' icons seeded into the data folder: %s" % sorted(os.listdir(folder)))
        c.screenshot(x.display, "corvane-pass.png")
        c.quit()
    finally:
        if gps_client:
            gps_client.close()
        c.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def case_unanswered_box(x):
    """A box the heartbeat raises with nobody there to answer it (the command file "mail" made a
    folder before a pass) holds up nothing: the countdown goes on, the pass is received at its AOS
    and its picture written at its LOS while the box still waits, shown once. Quit confirmed while
    it still waits closes the tracker once it has been answered."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    # Every message in a real modal box, held until the file "answer-now" appears.
    c = pass_tracker(x, runtime, folder, hooks={"SHOW_MESSAGES": "1", "HOLD_DIALOGS": "answer-now"})
    refusal = "Message| No Open In\\n%smail: It is a folder, not a file." % folder
    try:
        c.windows()
        aos, los, _ = plan_at_gps(c)
        if aos is None:
            return
        c.set_clock(int(aos - 60 - time.time()))
        os.mkdir(os.path.join(folder, "mail"))
        wait_for(lambda: refusal in c.lines("messages.txt"), 20, "the command file refused")
        wait_for(lambda: any(d.startswith("Message|") for d in c.lines("dialogs.txt")), 20, "the box up")
        countdown = status(c.dump(), 3)
        wait_for(lambda: status(c.dump(), 3) != countdown, 20, "the countdown going on beside the box")
        c.screenshot(x.display, "corvane-unanswered-box.png")

        c.set_clock(int(aos - 3 - time.time()))
        wait_for(lambda: map_lines(c.dump())[1].get("receiving") == "1", 20, "the capture to start at AOS")
        wait_for(lambda: capture_lines(c.dump()) >= 10, 90, "ten picture lines demodulated")
        c.set_clock(int(los + 5 - time.time()))
        wait_for(lambda: any(n.endswith(".dib") for n in os.listdir(folder)), 20, "the picture file")
        check(not os.path.exists(c.path("answer-now")), "the box still waits")
        check(c.lines("messages.txt").count(refusal) == 1, "shown once: %s" % c.lines("messages.txt"))
        check(len([d for d in c.lines("dialogs.txt") if d.startswith("Message|")]) == 1,
              "one box: %s" % c.lines("dialogs.txt"))

        os.rmdir(os.path.join(folder, "mail"))
        open(c.path("quit"), "w").close()  # chosen from a timer inside the box's loop
        wait_for(lambda: any(m.startswith("Confirm|Do you really want to stop") for m in c.lines("messages.txt")),
                 20, "Quit confirmed")
        # The dump comes from a later turn of the box's loop, idle turns between.
        check(len(main_frames(c.dump())) == 1, "the main frame still there while the box waits")
        open(c.path("answer-now"), "w").close()
        c.wait_exit()
    finally:
        c.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def show_on_failure(c, *names):
    """After a failed check: what the hooks' files say of the boxes, dialogs and log."""
    if runner.FAILURES:
        for name in names:
            print("  %s: %s" % (name, c.lines(name)), flush=True)


def stop_over(x, open_other, hooks):
    """Without a receiver, with another box or dialog open (open_other shows it and returns once
    it is up), the question whether to stop is answered Yes: the other goes, the tracker ends at
    once with exit code 0, and its settings are written at exit."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))  # elements from 2024: the age warning
    # The question waits until the test asks for it; a dialog is held until "release" appears.
    values = {"RECEIVER_WAIT_MS": "600000", "HOLD_DIALOGS": "release"}
    values.update(hooks)
    c = Corvane(x.display, runtime, settings={"First": "FALSE", "Lat": "45", "Lon": "0"}, hooks=values)
    with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\nDefaultDirectory=%s\n" % (folder, folder))
    with open(c.path("message-answers"), "w") as f:
        f.write(NO_RECEIVER_QUESTION + "\tyes\n")
    store = os.path.join(c.home, ".NIMBRAG")
    try:
        c.windows()
        open_other(c)
        check(c.proc.poll() is None, "still running with the other open")
        # Written again at exit from what the tracker holds.
        os.remove(store)
        c.request("receiver-wait", "0", "the question asked now")
        wait_for(lambda: any(m.startswith(NO_RECEIVER_QUESTION) for m in c.lines("messages.txt")), 20,
                 "the question whether to stop")
        c.wait_exit()
        errors = [line for line in c.lines("log.txt") if line.startswith("error|")]
        check(not errors, "no error in the toolkit's log (its boxes would hide the other): %s" % errors[:3])
        check(not os.path.exists(c.path("release")), "ended while the other was still open")
        own = read_store(store) if os.path.exists(store) else {}
        check(own.get("Lat") == "45" and "CX" in own, "the settings written at exit: %s" % own)
    finally:
        show_on_failure(c, "boxes.txt", "dialogs.txt", "log.txt")
        c.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


AGE_WARNING = "Warning: Elements are"


def active_title(display):
    """The title of the window the window manager has made active ("" when none)."""
    env = dict(os.environ, DISPLAY=display)
    active = subprocess.run(["xdotool", "getactivewindow"], env=env, capture_output=True, text=True).stdout.strip()
    if not active:
        return ""
    return subprocess.run(["xdotool", "getwindowname", active], env=env, capture_output=True,
                          text=True).stdout.strip()


def standard_error(c):
    return c.errors()


def case_return_at_age_warning(x):
    """Without a receiver, the age warning of old elements is up when the question whether to stop
    comes due: it waits behind the warning (told on standard error with the time, as it is raised).
    A person pressing Return at the box on top dismisses the warning, not the question; the question
    then shows with No as its default, so a second Return leaves the tracker running too."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-")
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    with runner.WindowManager(x.display):
        # Every message in the shipped program's boxes; the question comes when the test asks. The
        # clock starts where the elements are old: the age warning comes at any date.
        c = Corvane(x.display, runtime, settings={"First": "FALSE", "Lat": "45", "Lon": "0"},
                    hooks={"SHOW_LOG": "1", "RECEIVER_WAIT_MS": "600000"}, clock_at=OLD_ELEMENTS_CLOCK)
        with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
            f.write("WD=%s/\nDefaultDirectory=%s/\n" % (folder, folder))
        with open(c.path("message-answers"), "w") as f:
            f.write("")  # nothing answered but by the keys
        question_up = "up|" + NO_RECEIVER_QUESTION

        def age_warning_title():
            """The log box's caption: the program's name (the test build's here) and "Information"."""
            for b in c.lines("boxes.txt"):
                if b.startswith("up|") and AGE_WARNING in b:
                    return b.split("|")[1]
            return None
        try:
            wait_for(age_warning_title, 30, "the age warning's box")
            warning_title = age_warning_title()
            check(bool(warning_title) and warning_title.endswith(" Information"),
                  "the toolkit's caption: %s" % warning_title)
            c.request("receiver-wait", "0", "the question asked now")
            waiting = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Confirm: Nimbra USB receiver not detected\.",
                                 re.M)

            def due():
                return waiting.search(standard_error(c)) or any(b.startswith(question_up) for b in c.lines("boxes.txt"))
            wait_for(due, 20, "the question raised")
            on_top = "Confirm" if any(b.startswith(question_up) for b in c.lines("boxes.txt")) else warning_title
            wait_for(lambda: active_title(x.display) == on_top, 20, "the box on top active")
            c.screenshot(x.display, "corvane-return-at-age-warning.png")
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=dict(os.environ, DISPLAY=x.display),
                           check=True)

            def question_after_warning():
                """The question shown after the warning went: it waited its turn."""
                boxes = c.lines("boxes.txt")
                gone = [i for i, b in enumerate(boxes) if b.startswith("down|" + warning_title)]
                up = [i for i, b in enumerate(boxes) if b.startswith(question_up)]
                return bool(gone and up and gone[0] < up[0])
            # Either the Return stopped the tracker, or the question comes after the warning.
            wait_for(lambda: c.proc.poll() is not None or question_after_warning(), 20,
                     "the tracker stopped or the question after the warning")
            check(c.proc.poll() is None, "the tracker still runs after Return at the age warning")
            check(on_top == warning_title, "the question waited behind the warning: %s" % c.lines("boxes.txt"))
            check(waiting.search(standard_error(c)), "the waiting question told on standard error with the time")
            if c.proc.poll() is None:
                wait_for(lambda: active_title(x.display) == "Confirm", 20, "the question active")
                subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"],
                               env=dict(os.environ, DISPLAY=x.display), check=True)
                wait_for(lambda: c.proc.poll() is not None or any(b.startswith("down|" + NO_RECEIVER_QUESTION)
                                                                  for b in c.lines("boxes.txt")), 20,
                         "the question answered")
                check(c.proc.poll() is None, "No is the question's default: the tracker still runs")
                with open(c.path("message-answers"), "w") as f:
                    f.write("Confirm|Do you really want to stop\tyes\n")
                c.quit()
                # Still running when the test's Quit came: the tracker asked it, not a Yes before.
                check("Confirm|Do you really want to stop receiving satellite pictures?" in c.lines("messages.txt"),
                      "the tracker ran on until Quit: %s" % c.lines("messages.txt")[-3:])
        finally:
            show_on_failure(c, "boxes.txt", "messages.txt", "log.txt")
            c.cleanup()
            shutil.rmtree(folder, ignore_errors=True)


def case_unmade_data_folder(x):
    """A fresh home whose data folder cannot be made (~/.local is a file): the first box names the
    folder and why, before the missing element file. Then Yes to the question whether to stop,
    with the settings file turned into a folder: that it cannot be written is still said (the
    hooks record it; without them it goes to standard error, since no box shows after the stop)."""
    runtime = private_runtime()
    c = Corvane(x.display, runtime, hooks={"RECEIVER_WAIT_MS": "600000"})
    with open(os.path.join(c.home, ".local"), "w") as f:
        f.write("a file where a folder belongs\n")
    data = os.path.join(c.home, ".local/share/nimbra/data/")
    store = os.path.join(c.home, ".NIMBRAG")
    try:
        c.windows()
        messages = c.lines("messages.txt")
        quoted = data if len(data) <= 48 else data[:47] + "\u2026"  # a quoted value is cut, as the box shows it
        check(messages[:1] == ["Message|Cannot create the data folder %s: Not a directory" % quoted],
              "the folder and why first: %s" % messages)
        check(any(m.startswith("Message|Error - Weather.txt file not found.") for m in messages[1:]),
              "then the missing element file: %s" % messages)
        with open(c.path("message-answers"), "w") as f:
            f.write(NO_RECEIVER_QUESTION + "\tyes\n")
        if os.path.exists(store):
            os.remove(store)
        os.makedirs(os.path.join(store, "in the way"))
        c.request("receiver-wait", "0", "the question asked now")
        c.wait_exit()
        said = "Message|Cannot write the settings file %s: Is a directory" % store
        check(said in c.lines("messages.txt"), "the unwritten settings said: %s" % c.lines("messages.txt")[-4:])
    finally:
        c.cleanup()


def case_stop_over_station_dialog(x):
    def station_dialog_up(c):
        canvas, _ = map_lines(c.dump())
        left, top, w, h = canvas
        subprocess.run(["xdotool", "mousemove", str(left + w // 2), str(top + h // 2),
                        "click", "--repeat", "2", "--delay", "80", "1"],
                       env=dict(os.environ, DISPLAY=x.display), check=True)
        wait_for(lambda: any(d.startswith("SetPosition Manually|") for d in c.lines("dialogs.txt")), 20,
                 "the station dialog held open")
    stop_over(x, station_dialog_up, {})


if __name__ == "__main__":
    runner.run({"first_start": case_first_start, "second_start": case_second_start, "leftovers": case_leftovers,
                "report": case_report,
                "gps_windows": case_gps_windows, "diagnostics": case_diagnostics, "pass": case_pass, "unanswered_box": case_unanswered_box,
                "print": case_print, "help": case_help, "no_elements": case_no_elements,
                "return_at_age_warning": case_return_at_age_warning,
                "stop_over_station_dialog": case_stop_over_station_dialog,
                "unmade_data_folder": case_unmade_data_folder,
                "first_start_1280x800": first_start_on("1280x800"),
                "first_start_1920x1200": first_start_on("1920x1200"),
                "bad_files": case_bad_files, "restart_in_place": case_restart_in_place,
                "scope_under_window_manager": case_scope_under_window_manager,
                "scope_on_small_screen": runner.on_screen(SMALL_SCREEN, case_scope_on_small_screen)})
