#!/usr/bin/python3
"""Runs the image viewer's test build xnimbraUnderTest in a private Xvfb display with HOME in a
temporary folder and checks, through the test hooks (XNIMBRA_TEST_DIR; kit/testing/TestHooks.h and
nimbra/testing/NimbraHooks.h), that it starts the tracker, whose first box shows above the viewer's
window, shows the picture named on its command line, and takes the picture of a second start,
which ends by itself or, where the running viewer does not answer, shows the picture itself.

usage: window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, frames, menus  # noqa: E402
import command_ids  # noqa: E402

ID = command_ids.load("nimbra/NimbraIds.h")  # the image viewer's command ids by name

# Built beside the test build: writes a receiver picture of a NOAA 18 pass.
PICTURE_WRITER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "xnimbra_test_picture")

# Stands in for the tracker: records that it was started and with which arguments.
FAKE_TRACKER = """#!/bin/sh
printf 'started %d\\n' "$#" >> "$(dirname "$0")/tracker-started"
"""

# The tracker's test build beside this one.
TRACKER_UNDER_TEST = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)),
                                  "../../corvane/testing/wxcorvaneUnderTest")
# Stands in for the installed tracker: its test build with its hooks in HOOKS, its boxes shown as a
# person meets them and held until HOOKS/release appears; its process id in HOOKS/pid.
HELD_TRACKER = """#!/bin/sh
echo $$ > %(hooks)s/pid.tmp && mv %(hooks)s/pid.tmp %(hooks)s/pid
export WXCORVANE_TEST_DIR=%(hooks)s WXCORVANE_TEST_SHOW_MESSAGES=1 WXCORVANE_TEST_HOLD_DIALOGS=release
exec %(program)s
"""
TRACKER_WELCOME = "Message|Welcome to Nimbra"
NO_RECEIVER_QUESTION = "Confirm|Nimbra USB receiver not detected."


class Nimbra(runner.Program):
    """One run of the viewer's test build; runtime is the private folder of its instance lock."""

    def __init__(self, display, runtime, folder, args=None, env=None, hooks=None):
        e = {"XDG_RUNTIME_DIR": runtime}
        e.update(env or {})
        super().__init__(display, PROGRAM, "NIMBRA", "XNIMBRA", settings={"WD": folder}, env=e, args=args,
                         hooks=hooks)


def private_runtime():
    folder = tempfile.mkdtemp(prefix="xnimbra-runtime-")
    os.chmod(folder, 0o700)
    return folder


def write_picture(folder, name, rows):
    return subprocess.run([PICTURE_WRITER, folder, name, str(rows)], capture_output=True, text=True,
                          check=True).stdout.strip()


def data_folder():
    """A new data folder with the stand-in tracker (FAKE_TRACKER)."""
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    runner.stand_in(folder, script=FAKE_TRACKER)
    return folder


def viewer_folder():
    """A data folder with the stand-in tracker (FAKE_TRACKER) and two pictures: (folder, tracker,
    first picture, second picture)."""
    folder = data_folder()
    return (folder, os.path.join(folder, "wxcorvane"), write_picture(folder, "first pass.dib", 1201),
            write_picture(folder, "second.dib", 1201))


def picture_frames(tree):
    return [f for f in frames(tree) if "class=MyChildFrame" in f[0]]


def green_pixels(display):
    return runner.colour_count(runner.grab_pixels(display), (0, 255, 0))


def case_picture_start(x):
    """A start with a picture starts the tracker from the data folder, keeps the main frame hidden
    and shows the picture window with the grid; a second start with another picture hands it to the
    first, shows nothing and ends; the first then shows both, answers About from its main frame and
    ends when its last picture window is closed."""
    runtime = private_runtime()
    folder, tracker, first_picture, second_picture = viewer_folder()
    first = Nimbra(x.display, runtime, folder, args=[first_picture])
    try:
        tree = first.windows()
        started = os.path.join(folder, "tracker-started")
        wait_for(lambda: os.path.exists(started), 20, "the tracker start")
        with open(started) as f:
            check(f.read().splitlines() == ["started 0"], "the tracker started once, without arguments")
        main = [f for f in frames(tree) if "class=xnimbraFrame" in f[0]]
        check(len(main) == 1 and "shown=0" in main[0][0], "one hidden main frame: %s" % [f[0] for f in frames(tree)])
        pictures = picture_frames(tree)
        check(len(pictures) == 1, "one picture window: %s" % [f[0] for f in frames(tree)])
        if pictures:
            header, lines = pictures[0]
            check("title=%s shown=1" % first_picture in header, "the picture window shows its file: " + header)
            check(menus(lines) == ["&File", "&View", "&Edit", "&Image", "&Channel", "C&onfiguration", "&Help"],
                  "its menus: %s" % menus(lines))
            check("statusbar fields=11" in lines, "eleven status fields")
            check("status 0 Ready" in lines, "status Ready")
        check(first.lines("messages.txt") == [], "no message: %s" % first.lines("messages.txt"))
        # The picture window paints a moment after it is shown.
        wait_for(lambda: green_pixels(x.display) > 200, 20, "the grid drawn on the screen")
        first.screenshot(x.display, "xnimbra_picture.png")

        second = Nimbra(x.display, runtime, folder, args=[second_picture], env={"HOME": first.home})
        try:
            wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
            check(not os.path.exists(second.path("windows.txt")), "the second start showed no window")
            check(second.proc.poll() == 0, "a hand-over that worked ends with 0: %s" % second.proc.poll())
        finally:
            second.cleanup()
        check(first.proc.poll() is None, "the first viewer runs on")
        wait_for(lambda: len(picture_frames(first.dump())) == 2, 20, "the handed-over picture")
        titles = [f[0] for f in picture_frames(first.dump())]
        check(any("title=%s shown=1" % second_picture in t for t in titles), "the second picture shown: %s" % titles)
        with open(started) as f:
            check(len(f.read().splitlines()) == 1, "the second start did not start the tracker")
        first.screenshot(x.display, "xnimbra_two_pictures.png")
        first.command(ID.wxID_ABOUT)
        check(first.lines("messages.txt") == ["About xnimbra|About xnimbra...\\n"],
              "About answered by the main frame: %s" % first.lines("messages.txt"))
        # Close one picture, then the other: the program ends with its last picture window.
        first.command(ID.ID_FILE_CLOSE_PICTURE)
        # The closed window is deleted at the next idle time, after the command.
        wait_for(lambda: len(picture_frames(first.dump())) == 1, 20, "one picture window left")
        check(first.proc.poll() is None, "the viewer runs on with a picture window")
        first.command(ID.ID_FILE_CLOSE_PICTURE)
        wait_for(lambda: first.proc.poll() is not None, 20, "the program to end with its last picture window")
        first.wait_exit()
        stored = first.settings()
        check(stored.get("WD") == folder and stored.get("DefaultDirectory") == folder,
              "folders written back: %s" % stored)
        check(stored.get("mru1") == second_picture and stored.get("mru2") == first_picture,
              "recent files written: %s" % stored)
    finally:
        first.cleanup()


# Stands in for the tracker: records the home folder of the viewer that started it.
HOME_RECORDING_TRACKER = """#!/bin/sh
printf '%s\\n' "$HOME" >> "$(dirname "$0")/tracker-started"
"""


def case_tracker_running(x):
    """With the user's tracker running, the viewer starts no second one (which would only say that
    one runs already); once that tracker has ended, the next start of the viewer starts it."""
    runtime = private_runtime()
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    runner.stand_in(folder, script=HOME_RECORDING_TRACKER)
    picture = write_picture(folder, "pass.dib", 1201)
    started = os.path.join(folder, "tracker-started")

    def starts():
        try:
            with open(started) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []
    running = runner.Program(x.display, TRACKER_UNDER_TEST, "NIMBRAG", "WXCORVANE", settings={"First": "FALSE"},
                             env={"XDG_RUNTIME_DIR": runtime}, message_answers={NO_RECEIVER_QUESTION: "no"})
    try:
        running.windows()  # up, and holding its instance lock
        beside = Nimbra(x.display, runtime, folder, args=[picture])
        try:
            check(len(picture_frames(beside.windows())) == 1, "the picture shown")
            beside.command(ID.ID_FILE_CLOSE_PICTURE)
            wait_for(lambda: beside.proc.poll() is not None, 20, "the viewer to end with its picture window")
            beside.wait_exit()
        finally:
            beside.cleanup()
        check(running.proc.poll() is None, "the tracker runs on")
        running.quit()
    finally:
        running.cleanup()

    after = Nimbra(x.display, runtime, folder)
    try:
        wait_for(lambda: after.home in starts(), 20, "the tracker start")
        # The start beside the running tracker came before: it would be on record too.
        check(starts() == [after.home], "the tracker started only by the viewer started after it had ended: %s"
              % starts())
        after.quit()
    finally:
        after.cleanup()


def titled(pictures, picture):
    return [h for h, _ in pictures if "title=%s shown=1" % picture in h]


def case_second_start_unanswered(x):
    """A running viewer that does not answer within the second start's wait (stopped): the second
    start shows the picture itself, says so on standard error, starts no tracker and leaves the
    recent-file list to the running one. The running one, going on, drops the request the second
    gave up on: the picture is in one window, once, across both programs."""
    runtime = private_runtime()
    folder, tracker, first_picture, second_picture = viewer_folder()
    third_picture = write_picture(folder, "third.dib", 1201)
    started = os.path.join(folder, "tracker-started")
    first = Nimbra(x.display, runtime, folder, args=[first_picture])
    second = None
    try:
        check(len(picture_frames(first.windows())) == 1, "the first viewer's picture shown")
        wait_for(lambda: os.path.exists(started), 20, "the tracker start")
        os.kill(first.proc.pid, signal.SIGSTOP)
        second = Nimbra(x.display, runtime, folder, args=[second_picture], env={"HOME": first.home})
        second.windows()
        # The window comes before its title: wait for the title.
        wait_for(lambda: titled(picture_frames(second.dump()), second_picture), 20, "the second start's picture")
        pictures = picture_frames(second.dump())
        check(len(pictures) == 1 and len(titled(pictures, second_picture)) == 1,
              "the second start shows the picture once: %s" % [h for h, _ in pictures])
        check("xnimbra: the running image viewer did not answer; this one opens the file and leaves the "
              "recent-file list to it." in second.errors(), "said on standard error")
        second.command(ID.ID_FILE_CLOSE_PICTURE)
        wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end with its picture window")
        second.wait_exit()
        with open(started) as f:
            check(len(f.read().splitlines()) == 1, "the second start did not start the tracker")
        check("mru1" not in first.settings(), "the recent-file list left to the running viewer: %s" % first.settings())

        os.kill(first.proc.pid, signal.SIGCONT)
        # A later start's request comes after the one given up on: once its picture is open, the
        # first has dealt with both.
        third = Nimbra(x.display, runtime, folder, args=[third_picture], env={"HOME": first.home})
        try:
            wait_for(lambda: third.proc.poll() is not None, 20, "the third start to end")
            check(third.proc.poll() == 0, "the third start's picture is taken: %s" % third.proc.poll())
        finally:
            third.cleanup()
        wait_for(lambda: titled(picture_frames(first.dump()), third_picture), 20, "the third start's picture")
        pictures = picture_frames(first.dump())
        check(len(pictures) == 2 and not titled(pictures, second_picture),
              "the first does not open the second start's picture too: %s" % [h for h, _ in pictures])
        first.command(ID.ID_FILE_CLOSE_PICTURE)
        # The closed window is deleted at the next idle time, after the command.
        wait_for(lambda: len(picture_frames(first.dump())) == 1, 20, "one picture window left")
        first.command(ID.ID_FILE_CLOSE_PICTURE)
        wait_for(lambda: first.proc.poll() is not None, 20, "the first viewer to end with its last picture window")
        first.wait_exit()
        stored = first.settings()
        check(stored.get("mru1") == third_picture and stored.get("mru2") == first_picture and
              second_picture not in stored.values(), "the first viewer's recent files: %s" % stored)
    finally:
        runner.end_stopped_pair(first, second, [folder])


def stacking(display):
    """The windows the window manager manages, from the bottom of its stack to the top:
    [(id, process id, title)]."""
    env = dict(os.environ, DISPLAY=display)
    listed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=env, capture_output=True,
                            text=True).stdout
    windows = []
    for window in re.findall(r"0x[0-9a-f]+", listed.partition("#")[2]):
        props = subprocess.run(["xprop", "-id", window, "_NET_WM_PID", "_NET_WM_NAME"], env=env,
                               capture_output=True, text=True).stdout
        pid = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", props)
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
        windows.append((window, int(pid.group(1)) if pid else None, name.group(1) if name else ""))
    return windows


def case_tracker_box_on_top(x):
    """On a fresh account under a window manager, the tracker that the viewer starts shows its
    welcome box above the viewer's empty picture window, where a person sees and answers it, even
    when the viewer is held up past the tracker's start until the box is up; once it is answered,
    the tracker's own window comes above the viewer's too."""
    with runner.WindowManager(x.display):
        tracker_hooks = tempfile.mkdtemp(prefix="corvane-hooks-")
        with open(os.path.join(tracker_hooks, "message-answers"), "w") as f:
            f.write(NO_RECEIVER_QUESTION + "\tno\n")  # a person trying it without a receiver
        # The tracker where the viewer looks first, there before the viewer starts; a first start
        # makes this folder too, and no settings file is there.
        home = tempfile.mkdtemp(prefix="xnimbra-home-")
        data = os.path.join(home, ".local/share/nimbra/data")
        os.makedirs(data)
        runner.stand_in(data, script=HELD_TRACKER % {"hooks": shlex.quote(tracker_hooks),
                                                     "program": shlex.quote(TRACKER_UNDER_TEST)})
        v = runner.Program(x.display, PROGRAM, "NIMBRA", "XNIMBRA",
                           env={"XDG_RUNTIME_DIR": private_runtime(), "HOME": home},
                           hooks={"HOLD_START": "start-release"})
        tracker = None
        try:

            def tracker_lines(name):
                try:
                    with open(os.path.join(tracker_hooks, name), encoding="utf-8") as f:
                        return f.read().splitlines()
                except FileNotFoundError:
                    return []

            wait_for(lambda: tracker_lines("pid"), 30, "the tracker started")
            tracker = int(tracker_lines("pid")[0]) if tracker_lines("pid") else None
            wait_for(lambda: any(l.startswith(TRACKER_WELCOME) for l in tracker_lines("messages.txt")), 60,
                     "the tracker's welcome box")
            # The viewer's picture window had to reach the display before the tracker started: a
            # window it sent only now would come above the box.
            wait_for(lambda: any(w[1] == tracker and w[2] == "Message" for w in stacking(x.display)), 30,
                     "the welcome box managed")
            open(v.path("start-release"), "w").close()
            v.windows()

            def welcome_on_top():
                windows = stacking(x.display)
                viewer = [w for w in windows if w[1] == v.proc.pid]
                box = [w for w in windows if w[1] == tracker and w[2] == "Message"]
                if not viewer or not box:
                    return ["the viewer's window and the tracker's box managed: %s" % windows]
                if windows[-1] != box[0]:
                    return ["the top-most window is the tracker's welcome box, not %s: %s" % (windows[-1], windows)]
                return []
            for problem in runner.until_right(welcome_on_top):
                check(False, problem)
            v.screenshot(x.display, "xnimbra_tracker_welcome_on_top.png")

            open(os.path.join(tracker_hooks, "release"), "w").close()
            wait_for(lambda: os.path.exists(os.path.join(tracker_hooks, "windows.txt")), 60, "the tracker's window")

            def tracker_on_top():
                windows = stacking(x.display)
                if not windows or windows[-1][1] != tracker or not any(w[1] == v.proc.pid for w in windows):
                    return ["the tracker's window above the viewer's: %s" % windows]
                return []
            for problem in runner.until_right(tracker_on_top):
                check(False, problem)
            v.screenshot(x.display, "xnimbra_tracker_on_top.png")

            open(os.path.join(tracker_hooks, "quit"), "w").close()
            wait_for(lambda: tracker_lines("messages.txt")[-1:] == ["exit|settings written"], 60, "the tracker's end")
            v.quit()
        finally:
            v.cleanup()  # ends the tracker too: the viewer started it in its process group
            shutil.rmtree(tracker_hooks, ignore_errors=True)
            shutil.rmtree(home, ignore_errors=True)


def activate_box(display, pid):
    """Makes the program's shown box (a window of the dialog type) active, as a person's click on it
    does; whether it is."""
    env = dict(os.environ, DISPLAY=display)
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ".*"], env=env,
                           capture_output=True, text=True).stdout.split()
    boxes = [w for w in shown if "_NET_WM_WINDOW_TYPE_DIALOG" in subprocess.run(
        ["xprop", "-id", w, "_NET_WM_WINDOW_TYPE"], env=env, capture_output=True, text=True).stdout]
    if len(boxes) != 1:
        return False
    subprocess.run(["xdotool", "windowactivate", "--sync", boxes[0]], env=env, capture_output=True, timeout=20)
    active = subprocess.run(["xdotool", "getactivewindow"], env=env, capture_output=True, text=True).stdout.strip()
    return active and int(active) == int(boxes[0])


def case_notice_while_opening(x):
    """Under a window manager, a picture named on the command line whose opening gives a notice (too
    short for a calibration frame): the shipped program's box shows over the picture window and
    Return answers it; the picture window shows the picture, and the toolkit writes no critical
    or warning on standard error (the window laid out at its own size, not at the few pixels the
    toolkit holds a window at until the window manager tells its borders)."""
    folder = data_folder()
    picture = write_picture(folder, "short pass.dib", 300)
    notice = "Message|Thermal calibration data not found"
    with runner.WindowManager(x.display):
        c = Nimbra(x.display, private_runtime(), folder, args=[picture], hooks={"SHOW_LOG": "1"})
        try:
            wait_for(lambda: "up|" + notice in c.lines("boxes.txt"), 30, "the notice's box")
            wait_for(lambda: activate_box(x.display, c.proc.pid), 20, "the box active")
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=dict(os.environ, DISPLAY=x.display),
                           check=True)
            wait_for(lambda: "down|" + notice in c.lines("boxes.txt"), 20, "the box answered")
            pictures = picture_frames(c.windows())
            check(len(titled(pictures, picture)) == 1, "the picture shown: %s" % [h for h, _ in pictures])
            check(c.lines("boxes.txt") == ["up|" + notice, "down|" + notice], "one box: %s" % c.lines("boxes.txt"))
            c.command(ID.ID_FILE_CLOSE_PICTURE)
            wait_for(lambda: c.proc.poll() is not None, 20, "the program to end with its picture window")
            c.wait_exit()  # standard error without a toolkit critical or warning
        finally:
            c.cleanup()
            shutil.rmtree(folder, ignore_errors=True)


def stays_up_without_a_picture(c, what):
    """After a picture of the command line is refused, the viewer stays up as a start without one
    does, with its empty picture window, until it is quit."""
    wait_for(lambda: any("title=unnamed1 shown=1" in h for h, _ in picture_frames(c.dump())), 30,
             "the empty picture window after " + what)
    check(c.proc.poll() is None, "the viewer runs on after " + what)
    c.quit()


def case_refused_start(x):
    """A picture named on the command line that cannot be opened (one of 2401 rows, a damaged one)
    gives its message; the program then runs on without a picture, as a start without one does, and
    ends when it is quit."""
    runtime = private_runtime()
    folder = data_folder()
    damaged = os.path.join(folder, "damaged.dib")
    with open(damaged, "w") as f:
        f.write("no bitmap")
    for picture, refusal in [(write_picture(folder, "long.dib", 2401),
                              "Message|Warning - Nimbra image has more than 2400 rows"),
                             (damaged, "Message|Warning - empty Nimbra image\\nThe picture file %s cannot be read" % damaged)]:
        c = Nimbra(x.display, runtime, folder, args=[picture])
        try:
            wait_for(lambda: c.lines("messages.txt")[:1], 30, "the refusal of " + picture)
            check(c.lines("messages.txt")[:1] and c.lines("messages.txt")[0].startswith(refusal),
                  "the refusal's message: %s" % c.lines("messages.txt"))
            stays_up_without_a_picture(c, "the refusal of " + picture)
        finally:
            c.cleanup()


def case_coast_unreadable(x):
    """A coast file in the data folder that is there but cannot be read is told of by the program,
    the file and why on the second line; the picture's own refusal follows and the program runs on
    without a picture."""
    runtime = private_runtime()
    folder = data_folder()
    os.mkdir(os.path.join(folder, "medcoord.xmp"))
    picture = write_picture(folder, "long.dib", 2401)
    c = Nimbra(x.display, runtime, folder, args=[picture])
    try:
        wait_for(lambda: len(c.lines("messages.txt")) >= 2, 30, "the two messages")
        check(c.lines("messages.txt")[:2] ==
              ["Message|Fatal Error - Could not read coast file\\n%smedcoord.xmp: It is a folder, not a file." % folder,
               "Message|Warning - Nimbra image has more than 2400 rows"],
              "the coast file's message: %s" % c.lines("messages.txt"))
        stays_up_without_a_picture(c, "the refusal")
    finally:
        c.cleanup()


def case_unknown_format(x):
    """A file named on the command line that is no Nimbra image file (a device, another picture
    format) gives the viewer's own refusal, not the toolkit's, and the program runs on without a
    picture, as a start without one does."""
    runtime = private_runtime()
    folder = data_folder()
    png = os.path.join(folder, "x.png")
    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
    for path in ["/dev/zero", png]:
        c = Nimbra(x.display, runtime, folder, args=[path])
        try:
            wait_for(lambda: c.lines("messages.txt")[:1], 30, "the refusal of " + path)
            check(c.lines("messages.txt")[:1] ==
                  ["Message|Warning - Not a valid Nimbra image\\n%s is not a Nimbra image file (*.dib)." % path],
                  "the refusal of %s: %s" % (path, c.lines("messages.txt")))
            stays_up_without_a_picture(c, "the refusal of " + path)
        finally:
            c.cleanup()


def first_start_on(screen):
    """A first start (fresh home) with a received picture on a screen of that size: the picture
    window over the whole screen, as a maximised window is, with every tool on its toolbar, and
    with the pointer over the picture every read-out within its status field; kept as a
    screenshot."""
    def start(x):
        folder = data_folder()
        return Nimbra(x.display, private_runtime(), folder, args=[write_picture(folder, "pass.dib", 1201)])

    def pointer_over_picture(c, x):
        # as a person reads the picture: every read-out field filled
        canvas = [l for l in c.dump() if l.startswith("canvas screen=")]
        check(bool(canvas), "the picture canvas in the window tree")
        if canvas:
            left, top = (int(v) for v in canvas[0].split()[1][len("screen="):].split(","))
            subprocess.run(["xdotool", "mousemove", str(left + 300), str(top + 200)],
                           env=dict(os.environ, DISPLAY=x.display), check=True)
            wait_for(lambda: any(l.startswith("status 10 Ra ") for l in c.dump()), 20, "the read-out")
    return runner.first_start_case(screen, start, lambda h: "class=MyChildFrame" in h, True, pointer_over_picture)


def case_leftovers(x):
    """At its start the image viewer removes what writes of its settings file left when a kill cut
    them short (an hour old), and nothing else: a write just begun, the other programs' settings
    leftovers and names that only look like such leftovers stay."""
    folder = data_folder()
    picture = write_picture(folder, "pass.dib", 1201)
    home = tempfile.mkdtemp(prefix="xnimbra-home-") + "/"
    with open(home + ".NIMBRA", "w") as f:
        f.write("WD=%s\n" % folder)
    gone = [home + "..NIMBRA.nimbra-Ab12Cd", home + "..NIMBRA.nimbra-q1W2e3"]
    running = home + "..NIMBRA.nimbra-Zx9Yw8"  # a write just begun
    kept = [running, home + "..RIRAV1.nimbra-Cd34Ef", home + "..NIMBRAG.nimbra-Ef56Gh", home + "..NIMBRA.Ab12Cd",
            home + ".NIMBRA.nimbra-Ab12Cd", home + "..NIMBRA.backup"]
    an_hour_ago = time.time() - 3600
    for path in gone + kept:
        with open(path, "w") as f:
            f.write("WD=/partial")
        if path != running:
            os.utime(path, (an_hour_ago, an_hour_ago))
    c = Nimbra(x.display, private_runtime(), folder, args=[picture], env={"HOME": home})
    try:
        check(len(picture_frames(c.windows())) == 1, "the picture shown")
        left = sorted(os.listdir(home))
        check(not any(os.path.exists(p) for p in gone), "the leftovers removed: %s" % left)
        check(all(os.path.exists(p) for p in kept), "every other file kept: %s" % left)
        c.command(ID.ID_FILE_CLOSE_PICTURE)
        wait_for(lambda: c.proc.poll() is not None, 20, "the program to end with its last picture window")
        c.wait_exit()
    finally:
        c.cleanup()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


def pipe_refused(path):
    return "Message|Warning - empty Nimbra image\\nThe picture file %s cannot be read: It is a pipe, not a file." % path


def case_pipes(x):
    """Pipes where files are expected never hold the viewer: a start with the shared store
    ~/.NIMBRA and the picture named both pipes gives the picture's refusal with its cause and
    runs on without a picture; a pipe handed over by a second start is refused the same way by the running
    viewer, which goes on with its picture."""
    runtime = private_runtime()
    folder = data_folder()
    pipe = os.path.join(folder, "pipe.dib")
    os.mkfifo(pipe)
    # The store a pipe before the start; unread, it leaves the viewer its default data folder,
    # where its tracker is the test's stand-in too.
    home = tempfile.mkdtemp(prefix="xnimbra-home-")
    os.mkfifo(os.path.join(home, ".NIMBRA"))
    default_data = os.path.join(home, ".local/share/nimbra/data")
    os.makedirs(default_data)
    runner.stand_in(default_data, script=FAKE_TRACKER)
    c = Nimbra(x.display, runtime, folder, args=[pipe], env={"HOME": home})
    try:
        wait_for(lambda: pipe_refused(pipe) in c.lines("messages.txt"), 30, "the picture refused")
        stays_up_without_a_picture(c, "the refusal of the pipe")
        check(any("The settings file %s is not read: It is a pipe, not a file." % os.path.join(home, ".NIMBRA")
                  in l for l in c.lines("log.txt")), "the store refused: %s" % c.lines("log.txt"))
    finally:
        c.cleanup()
        shutil.rmtree(home, ignore_errors=True)

    picture = write_picture(folder, "pass.dib", 1201)
    first = Nimbra(x.display, runtime, folder, args=[picture])
    try:
        check(len(picture_frames(first.windows())) == 1, "the picture shown")
        second = Nimbra(x.display, runtime, folder, args=[pipe], env={"HOME": first.home})
        try:
            wait_for(lambda: second.proc.poll() is not None, 20, "the second start to end")
        finally:
            second.cleanup()
        wait_for(lambda: pipe_refused(pipe) in first.lines("messages.txt"), 20, "the handed-over pipe refused")
        # The refused document's own window is destroyed at the next idle time, after the message.
        wait_for(lambda: len(picture_frames(first.dump())) == 1, 20, "the viewer to go on with its picture alone")
        first.command(ID.ID_FILE_CLOSE_PICTURE)
        wait_for(lambda: first.proc.poll() is not None, 20, "the program to end with its last picture window")
        first.wait_exit()
    finally:
        first.cleanup()


if __name__ == "__main__":
    runner.run({"picture_start": case_picture_start, "second_start_unanswered": case_second_start_unanswered,
                "refused_start": case_refused_start,
                "unknown_format": case_unknown_format, "pipes": case_pipes,
                "coast_unreadable": case_coast_unreadable,
                "leftovers": case_leftovers, "tracker_box_on_top": case_tracker_box_on_top,
                "tracker_running": case_tracker_running,
                "notice_while_opening": case_notice_while_opening,
                "first_start_1280x800": first_start_on("1280x800"),
                "first_start_1920x1200": first_start_on("1920x1200")})
