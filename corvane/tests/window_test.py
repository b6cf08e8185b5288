#!/usr/bin/python3
"""Runs the tracker's test build wxcorvaneUnderTest in a private Xvfb display with HOME in a
temporary folder and checks its start-up, its second start, its windows and its settings through
the test hooks (WXCORVANE_TEST_DIR; kit/testing/TestHooks.h and corvane/testing/CorvaneHooks.h).

usage: window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, frames, menus, tools  # noqa: E402


class Corvane(runner.Program):
    """One run of the tracker's test build; runtime is the private folder of its instance lock."""

    def __init__(self, display, runtime, settings=None, env=None, hooks=None):
        e = {"XDG_RUNTIME_DIR": runtime}
        e.update(env or {})
        super().__init__(display, PROGRAM, "NIMBRAG", "WXCORVANE", settings=settings, env=e, hooks=hooks)


def private_runtime():
    folder = tempfile.mkdtemp(prefix="corvane-runtime-")
    os.chmod(folder, 0o700)
    return folder


NOAA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../passes/testdata/noaa.txt")
FIVE_MENUS = ["&File", "&View", "&Capture", "&Satellite", "&Help"]
TOOL_IDS = [10079, 10076, 10077, None, 10096, 10095, None, 10105, 10106, 10107, 10108, None, 10098, 5014]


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
            check("title=Nimbra Tracker 8.43 shown=1" in header, "main frame shown: " + header)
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


def case_second_start(x):
    """A second start of the same user ends by itself within seconds, shows no window and leaves the
    first running; stored folders are kept and written back."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    first = Corvane(x.display, runtime, settings={"First": "FALSE", "PTX": "1281", "PTY": "11024"})
    with open(os.path.join(first.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\n" % folder)
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    try:
        tree = first.windows()
        check(first.lines("messages.txt") == [], "no welcome once First is FALSE: %s" % first.lines("messages.txt"))
        second = Corvane(x.display, runtime, env={"HOME": first.home})
        try:
            started = time.time()
            ended = wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            check(not ended or time.time() - started >= 1.5, "the second start waits about 2 s before it ends")
            check(not os.path.exists(second.path("windows.txt")), "the second start showed no window")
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


def case_report(x):
    """With the clock set to a fixed instant two days after the elements' epoch, Predict Passes shows
    the 72-hour report of the station; Update Elements from disk takes the data folder's file."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="corvane-data-") + "/"
    c = Corvane(x.display, runtime, settings={"First": "FALSE", "Lat": "-33.5", "Lon": "174.75"},
                env={"TZ": "UTC"})
    with open(os.path.join(c.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\n" % folder)
    shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
    try:
        c.windows()
        fixed = 1716292820  # 2024-05-21 12:00:20 UTC
        c.set_clock(int(fixed - time.time()))
        c.answer("ok", "ok")
        c.command(10097, 10098)
        with open(c.path("controls.txt"), encoding="utf-8") as f:
            controls = f.read()
        report = [part for part in controls.split("Satellite Pass Predictions|wxTextCtrl|id=10060|")[1:2]]
        check(report, "the report's text control: %s" % controls[:300])
        text = report[0] if report else ""
        for piece in ["4 DAY SATELLITE PREDICTION REPORT", "Position\t33 30.0 S   174 45.0 E",
                      "Elements:1 days old.\t\tTuesday, May 21, 2024 12:00", "Blue-NOAA 15", "Green-NOAA 18"]:
            check(piece in text, "report holds %r: %s" % (piece, text[:400]))
        check("Update Elements|wxCheckBox|id=10004|checked=1" in controls, "disk update ticked from the start")
        messages = c.lines("messages.txt")
        check(any(m.startswith("Update Complete|Nimbra has updated the satellite elements. Elements are now 1 days old.")
                  for m in messages), "update from disk: %s" % messages)
        c.quit()
        check(c.settings().get("ELEDISK") == "TRUE", "ELEDISK written")
    finally:
        c.cleanup()


if __name__ == "__main__":
    runner.run({"first_start": case_first_start, "second_start": case_second_start, "report": case_report})
