#!/usr/bin/python3
"""The installed programs as a new user meets them: each started from BIN_DIR with a fresh home
folder and no variable but the session's HOME, DISPLAY, PATH and XDG_RUNTIME_DIR (the tracker
also NIMBRA_RECEIVER=simulator), in a private Xvfb display, its dialogs answered with the Return key as a person would (xdotool):
- chart: the chart viewer on a sample forecast draws the coastline of the shared coast files;
- tracker: the tracker on the simulated receiver receives a pass and stores its picture when
  told to stop (the user's element file is moved in time so that a pass over the simulator's
  GPS comes after the first start's self test);
- first_pass: the tracker on a fresh account, with nothing put into its data folder, copies the
  installed sample elements there and plans a pass from them (its title names the pass's time);
- viewer: the image viewer opens a picture named on its command line.
The programs ship no test hooks: everything is read from the screen and the files they write.
Screenshots go to OUTPUT_DIR as <program>.png, the pictures the AppStream descriptions name.

usage: installed_programs_test.py BIN_DIR OUTPUT_DIR CASE TEST_BUILD
(TEST_BUILD: the test build, whose wxcorvane_test_pass plans the pass and xnimbra_test_picture
writes the picture)
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "../passes/testdata"))
from elements_in_time import shifted_elements  # noqa: E402

BIN = PROGRAM
TEST_BUILD = sys.argv[4] if len(sys.argv) > 4 else os.path.join(HERE, "../build-test")
PASS_MAKER = os.path.join(TEST_BUILD, "corvane/testing/wxcorvane_test_pass")
PICTURE_WRITER = os.path.join(TEST_BUILD, "nimbra/testing/xnimbra_test_picture")
NOAA = os.path.join(HERE, "../passes/testdata/noaa.txt")
SHARE = os.path.join(BIN, "../share/nimbra/")  # what the install ships into a new data folder
GPS = (48.1173, 11.5167)  # where the simulated receiver's GPS stands
ELEMENTS_EPOCH = 1716196800  # 2024-05-20 09:20 UTC, a few hours after the test elements' epoch
COAST = (0, 50, 0)  # the chart's land outlines
COAST_PIXELS = 15  # the Azores' anti-aliased outlines on the first chart of the sample: some 40
SIGNAL_SECONDS = 30  # s of a pass received before it is stopped: about 40 lines after the lead-in
AOS_AFTER_START = 150  # s: the pass begins this long after the tracker's start, after its self test


class Installed:
    """One installed program run as a new user would run it, in a process group of its own."""

    def __init__(self, display, home, name, args=(), env=None):
        # A login session's own runtime folder, as the desktop gives every session, so that no
        # lock or socket of an earlier run stands in for a running program.
        runtime = os.path.join(home, ".runtime-" + name)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.runtime = runtime
        e = {"HOME": home, "DISPLAY": display, "PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime}
        e.update(env or {})
        self.display = display
        self.log = open(os.path.join(home, name + "-stderr.txt"), "w+")
        self.proc = subprocess.Popen([os.path.join(BIN, name)] + list(args), env=e, cwd=home,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    def end(self):
        """Ends the program and whatever it started (the image viewer starts the tracker)."""
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except OSError:
            pass
        self.proc.wait()
        self.log.close()
        # The toolkit starts the session's accessibility bus (at-spi) on its own, outside the
        # program's process group; a desktop session would end it with the session.
        for pid in os.listdir("/proc"):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    ours = b"XDG_RUNTIME_DIR=" + self.runtime.encode() + b"\0" in f.read()
                if ours:
                    os.kill(int(pid), signal.SIGKILL)
            except (OSError, ValueError):
                pass


def xdotool(display, *args):
    return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout.split()


def windows_named(display, pattern):
    return xdotool(display, "search", "--onlyvisible", "--name", pattern)


# The dialogs a new user meets are answered with Return (their OK), but for the tracker's first
# self-test report, whose text takes the Return key: Escape closes it.
ESCAPE_TITLES = ("Nimbra Hardware Diagnostics",)


def shown_dialogs(display):
    """The shown windows of the dialog type (a message box has no title): (id, title)."""
    found = []
    for window in xdotool(display, "search", "--onlyvisible", "--name", ".*"):
        kind = subprocess.run(["xprop", "-display", display, "-id", window, "_NET_WM_WINDOW_TYPE"],
                              capture_output=True, text=True).stdout
        if "_NET_WM_WINDOW_TYPE_DIALOG" in kind:
            found.append((window, subprocess.run(["xdotool", "getwindowname", window],
                                                 env=dict(os.environ, DISPLAY=display), capture_output=True,
                                                 text=True).stdout.strip()))
    return found


def answer_dialogs(display):
    """Answers every shown dialog; their titles."""
    dialogs = shown_dialogs(display)
    for window, title in dialogs:
        xdotool(display, "windowfocus", window)
        xdotool(display, "key", "--clearmodifiers", "Escape" if title in ESCAPE_TITLES else "Return")
    return [title for _, title in dialogs]


def until_window(display, pattern, seconds, what):
    """Waits for a shown window whose title matches pattern, answering the dialogs on the way."""
    return wait_for(lambda: answer_dialogs(display) is not None and windows_named(display, pattern), seconds, what)


def changed_pixels(before, after):
    return sum(1 for i in range(0, len(before), 3) if before[i:i + 3] != after[i:i + 3])


def fresh_home():
    return tempfile.mkdtemp(prefix="installed-home-")


def case_chart(x):
    """The chart viewer's first start on the sample forecast: the time-zone notice answered, the
    chart drawn with the coastline of the installed coast files and its help book in the data
    folder."""
    home = fresh_home()
    grib = os.path.join(home, "sample.grb")
    subprocess.run(["sh", os.path.join(HERE, "make-sample-grib.sh"), grib], check=True)
    chart = Installed(x.display, home, "WxZephrin", [grib])
    try:
        until_window(x.display, "sample.grb", 90, "the chart of sample.grb")
        # The chart opens over the middle of the forecast, where the Azores are the land in sight:
        # their outlines are the only pixels of this colour, and without coast files there are none.
        pixels = runner.steady_pixels(x.display, lambda p: runner.colour_count(p, COAST) > COAST_PIXELS, 60,
                                      "the coastline on the chart")
        check(runner.colour_count(pixels, COAST) > COAST_PIXELS,
              "the coastline drawn: %d pixels" % runner.colour_count(pixels, COAST))
        runner.screenshot(x.display, "wxzephrin.png")
        data = os.path.join(home, ".local/share/nimbra/data/")
        check(os.path.exists(data + "wxzephrin.htb"), "the help book copied into the data folder")
        check(not glob.glob(data + "*coord.xmp"), "no coast file in the data folder: the shared ones drawn")
        check(same_bytes(data + "sample.grb", SHARE + "zephrin/sample.grb"),
              "the installed sample forecast copied into the data folder")
    finally:
        chart.end()
        shutil.rmtree(home, ignore_errors=True)


def same_bytes(path, other):
    try:
        with open(path, "rb") as a, open(other, "rb") as b:
            return a.read() == b.read()
    except OSError:
        return False


def case_first_pass(x):
    """The tracker's first start on a fresh account, nothing in its data folder beforehand: the
    sample elements installed with it are copied there, its warning that they are old (a sample
    to update) and its other first-start dialogs answered, and it plans a pass from them: the title
    names the time of the next picture where, without elements, it shows --:--:--."""
    home = fresh_home()
    data = os.path.join(home, ".local/share/nimbra/data/")
    tracker = Installed(x.display, home, "wxcorvane", env={"NIMBRA_RECEIVER": "simulator"})
    shots = []

    def answered_with_shots():
        # Each dialog kept as a screenshot before it is answered (the age warning's text is
        # only on the screen).
        dialogs = shown_dialogs(x.display)
        if dialogs and len(shots) < 6:
            shots.append("wxcorvane-first-pass-dialog-%d.png" % len(shots))
            runner.screenshot(x.display, shots[-1])
        answer_dialogs(x.display)
        return windows_named(x.display, "Next picture at [0-9]")

    try:
        until_window(x.display, "^Nimbra", 60, "the tracker's main frame")
        check(same_bytes(data + "weather.txt", SHARE + "corvane/weather.txt"),
              "the installed sample elements copied into the data folder")
        # The first start's self test runs before the first planning shows in the title.
        if wait_for(answered_with_shots, 240, "a pass planned from the sample elements"):
            runner.screenshot(x.display, "wxcorvane-first-pass.png")
        else:
            runner.screenshot(x.display, "wxcorvane-first-pass-none.png")
    finally:
        tracker.end()
        if runner.FAILURES and os.path.isdir(data):
            print("data folder:", sorted(os.listdir(data)))
        shutil.rmtree(home, ignore_errors=True)


def plan(since):
    """The tracker's next pass (AOS) for the GPS station after since, from its own planner."""
    return int(subprocess.run([PASS_MAKER, NOAA, "-", "-", str(GPS[0]), str(GPS[1]), str(since), "0"],
                              capture_output=True, text=True, check=True).stdout.split()[0])


def steady_pass():
    """The AOS of a pass of the test elements that the planner still picks when it plans shortly
    before it or while it is under way (not one a higher pass overlaps)."""
    for hour in range(48):
        aos = plan(ELEMENTS_EPOCH + hour * 3600)
        if plan(aos - AOS_AFTER_START) == aos and plan(aos + 30) == aos:
            return aos
    return None


def case_tracker(x):
    """The tracker's first start on the simulated receiver, its welcome and self-test report
    answered, with the user's element file moved in time so that a pass over the GPS position
    comes after the self test: it receives the pass, shows its lines, and Capture > Stop
    Receiving stores the picture in the picture folder."""
    home = fresh_home()
    data = os.path.join(home, ".local/share/nimbra/data/")
    os.makedirs(data)
    aos = steady_pass()
    check(aos is not None, "a pass for the tracker over %s within 48 hours of %s" % (
        GPS, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(ELEMENTS_EPOCH))))
    if aos is None:
        return
    with open(data + "weather.txt", "w") as f:
        f.write(shifted_elements(NOAA, int(time.time()) + AOS_AFTER_START - aos))
    tracker = Installed(x.display, home, "wxcorvane", env={"NIMBRA_RECEIVER": "simulator"})
    try:
        until_window(x.display, "^Nimbra", 60, "the tracker's main frame")
        # The first start's self test (its own short reception) ends with its report.
        wait_for(lambda: ESCAPE_TITLES[0] in answer_dialogs(x.display), AOS_AFTER_START - 20,
                 "the self test's report")

        def receiving():
            answer_dialogs(x.display)
            try:
                with open(os.path.join(home, ".NIMBRAG")) as f:
                    return "Visible=TRUE" in f.read()  # "Satellite Visible", set at the capture's start
            except OSError:
                return False

        if not wait_for(receiving, AOS_AFTER_START + 60, "the tracker receiving the pass"):
            runner.screenshot(x.display, "wxcorvane-not-receiving.png")
            return
        # The reception's read-out redraws as it goes; the pass must run on for some lines of
        # picture (a stop keeps a picture of more than five): the signal's own time, 10 s of
        # lead-in and two lines a second, measured from the reception's start.
        receiving_since = time.time()
        screens = [runner.grab_pixels(x.display)[2]]

        def lines_enough():
            now = runner.grab_pixels(x.display)[2]
            if changed_pixels(screens[-1], now) > 20:
                screens.append(now)
            return len(screens) > 3 and time.time() - receiving_since > SIGNAL_SECONDS

        wait_for(lines_enough, SIGNAL_SECONDS + 60, "the reception's read-out going on")
        runner.screenshot(x.display, "wxcorvane.png")
        # Capture > Stop Receiving, from the keyboard.
        main = windows_named(x.display, "^Nimbra")
        if main:
            xdotool(x.display, "windowfocus", main[0])
            xdotool(x.display, "key", "--clearmodifiers", "alt+c", "t")
        wait_for(lambda: glob.glob(data + "*.dib"), 30, "the picture of the pass")
        pictures = glob.glob(data + "*.dib")
        check(len(pictures) == 1 and "NOAA" in os.path.basename(pictures[0]), "one picture: %s" % pictures)
        if pictures:
            with open(pictures[0], "rb") as f:
                picture = f.read()
            check(b"STATION=48.117" in picture, "the pass text in the picture")
    finally:
        tracker.end()
        if runner.FAILURES:
            print("data folder:", sorted(os.listdir(data)))
            print(open(os.path.join(home, ".NIMBRAG")).read() if os.path.exists(os.path.join(home, ".NIMBRAG")) else "")
        shutil.rmtree(home, ignore_errors=True)


def case_viewer(x):
    """The image viewer's first start with a received picture: its window shows the picture (the
    tracker, started once that window is up, shows its welcome box and waits there)."""
    home = fresh_home()
    folder = os.path.join(home, "pictures")
    os.makedirs(folder)
    picture = subprocess.run([PICTURE_WRITER, folder, "NOAA 18 test.dib", "300"], capture_output=True,
                             text=True, check=True).stdout.strip()
    viewer = Installed(x.display, home, "xnimbra", [picture])
    try:
        # The picture's window is titled with its path (the viewer's box on the way answered); the
        # tracker's welcome box comes after it, and nothing more of the tracker's until it is
        # answered: the picture's window is raised over it for the screenshot.
        until_window(x.display, picture.replace(".", "\\."), 120, "the picture's window")
        wait_for(lambda: shown_dialogs(x.display), 120, "the tracker's welcome box")
        for window in windows_named(x.display, picture.replace(".", "\\.")):
            xdotool(x.display, "windowraise", window)
        # The picture drawn: grey levels of the picture and the green of its grid on screen.
        pixels = runner.steady_pixels(x.display, lambda p: runner.colour_count(p, (0, 255, 0)) > 100, 60,
                                      "the picture drawn with its grid")
        check(runner.colour_count(pixels, (0, 255, 0)) > 100, "the picture's grid on screen")
        runner.screenshot(x.display, "xnimbra.png")
    finally:
        viewer.end()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    runner.run({"chart": case_chart, "tracker": case_tracker, "first_pass": case_first_pass,
                "viewer": case_viewer})
