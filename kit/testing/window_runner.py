#!/usr/bin/python3
"""What the window tests of every program share: a private Xvfb display, one run of a program's
test build with a fresh home folder and its request folder (the program-neutral test hooks of
kit/testing/TestHooks.h), the requests and dumps of the hooks, the checks, and the peers the
tests start on 127.0.0.1.

A test script is run as  SCRIPT PROGRAM OUTPUT_DIR CASE  (see nimbra_window_tests in
cmake/Nimbra.cmake); it imports this module, names its program with Program(...) and ends with
run(CASES).
"""
import base64
import html
import os
import re
import select
import shlex
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

# The test build to run, where screenshots go, and the case, from the script's command line.
PROGRAM, OUTPUT, CASE = (sys.argv[1:4] + [None, None, None])[:3]
LSAN_SUPP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
# The tests' own fonts (DejaVu alone), whatever else the machine has installed.
FONTS_CONF = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fonts.conf")
FAILURES = []
# A critical or a warning GLib writes for the toolkit ("(prog:pid): Gtk-CRITICAL **: ..."), or
# pixman's report of a bad call the toolkit's drawing made ("*** BUG ***", its own line).
TOOLKIT_WARNING = re.compile(r"\b(?:[\w-]+-)?(?:CRITICAL|WARNING) \*\*|\*\*\* BUG \*\*\*")
# Such lines of the toolkit's own windows, which no code of ours lays out: (the line, how many of
# them the window writes as it opens). A case lets them pass with Program.toolkit_window_opens.
PRINT_DIALOG_LINES = ("Couldn't connect to D-Bus system bus", 1)  # GTK's CUPS printers, where no system bus runs
PREVIEW_WINDOW_LINES = ("Negative content width -16 (allocation 18, extents 17x17) while allocating gadget "
                        "(node button, owner GtkButton)", 1)  # its control bar's first show


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what, flush=True)


def holds_within(predicate, seconds):
    """Whether predicate() holds within the time given, looking once more at the deadline. Deadlines
    here are kept on the monotonic clock: a step of the wall clock neither ends a wait at once nor
    stretches it."""
    end = time.monotonic() + seconds
    while True:
        if predicate():
            return True
        if time.monotonic() >= end:
            return False
        time.sleep(0.05)  # the poll's interval: what is looked at publishes no event to wait on


def wait_for(predicate, seconds, what):
    """Waits until predicate() holds; a failure of the case when it does not within the time."""
    if holds_within(predicate, seconds):
        return True
    check(False, "timed out waiting for " + what)
    return False


def until_right(look, seconds=20, pause=0.3):
    """Calls look() until it returns no problems or the deadline passes; returns what the last
    look found wrong. For what the program shows a moment after it was asked (a repaint, a
    title): each look reads the screen or the window tree afresh."""
    end = time.monotonic() + seconds
    while True:
        problems = look()
        if not problems or time.monotonic() > end:
            return problems
        time.sleep(pause)


def steady_pixels(display, ready, seconds=20, what="a steady screen"):
    """The screen once ready(pixels) holds and two grabs in a row agree: a window drawn to the
    end, not one caught between two repaints. The last grab on time-out (with a failed check)."""
    last = grab_pixels(display)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(0.1)
        now = grab_pixels(display)
        if now == last and ready(now):
            return now
        last = now
    check(False, "timed out waiting for " + what)
    return last


class Xvfb:
    def __init__(self, screen="1280x1024"):
        self.screen = screen

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen + "x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class WindowManager:
    """Openbox on a display, as a person's desktop has a window manager: frames with a title bar
    and borders, placed by it. It reads no configuration of the user's (a home folder of its own)
    and is ended by its id."""

    def __init__(self, display):
        self.display = display

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="window-manager-")
        env = dict(os.environ, DISPLAY=self.display, HOME=self.home)
        env.pop("XDG_CONFIG_HOME", None)
        self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

        def managing():
            root = subprocess.run(["xprop", "-display", self.display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                  capture_output=True, text=True).stdout
            return "window id #" in root
        wait_for(managing, 20, "the window manager")
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def end_stopped_pair(first, second, folders):
    """Lets a first start that a test stopped go on, then ends both starts and removes the folders."""
    try:
        os.kill(first.proc.pid, signal.SIGCONT)
    except OSError:
        pass
    if second:
        second.cleanup()
    first.cleanup()
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)


class MapWatch:
    """The X server's own reports on a display's top-level windows (xev on the root window's
    substructure), kept from the start of the block: what size a window had when it was first
    mapped, whatever the program or the window manager made of it afterwards. Ended by its id."""

    def __init__(self, display):
        self.display = display

    def __enter__(self):
        self.log = tempfile.NamedTemporaryFile(prefix="map-watch-", suffix=".txt", delete=False)
        self.proc = subprocess.Popen(["xev", "-display", self.display, "-root", "-event", "substructure"],
                                     stdout=self.log, stderr=subprocess.DEVNULL)
        # A window of its own, once seen, says that the watch is listening; one made before it
        # listened is never seen, and the next is made.
        def seen_one():
            marker = subprocess.Popen(["xev", "-display", self.display, "-geometry", "1x1+0+0"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                return holds_within(self.events, 2)
            finally:
                marker.terminate()
                marker.wait(timeout=10)
        wait_for(seen_one, 20, "the window watch")
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.log.close()
        os.unlink(self.log.name)

    def events(self):
        """(kind, window, size or None, new parent or None) for each report so far on a window's
        creation, size, new parent or map, in order."""
        with open(self.log.name, errors="replace") as f:
            blocks = f.read().split("\n\n")
        found = []
        for block in blocks:
            kind = block.split(" ", 1)[0].strip()
            if kind not in ("CreateNotify", "ConfigureNotify", "ReparentNotify", "MapNotify"):
                continue
            # A report names the window it was sent to first and the one it is about last.
            windows = re.findall(r"\bwindow (0x[0-9a-f]+)", block)
            size = re.search(r"\bwidth (\d+), height (\d+)", block)
            parent = re.search(r"\bparent (0x[0-9a-f]+)", block) if kind == "ReparentNotify" else None
            if windows:
                found.append((kind, int(windows[-1], 16), (int(size.group(1)), int(size.group(2))) if size else None,
                              int(parent.group(1), 16) if parent else None))
        return found

    def size_when_mapped(self, window):
        """The size window (an id, as top_windows gives it) was first shown at: under a window
        manager, the size of the manager's frame around it as that frame was first mapped (the
        program's window itself is mapped inside it, never reported here); without one, the
        window's own. None when the watch did not see it mapped."""
        events = self.events()
        shown = int(window)
        for kind, which, _, parent in events:
            if kind == "ReparentNotify" and which == shown:
                shown = parent
                break
        size = None
        for kind, which, reported, _ in events:
            if which != shown:
                continue
            if kind in ("CreateNotify", "ConfigureNotify"):
                size = reported
            elif kind == "MapNotify":
                return size
        return None


def top_windows(display, title_pattern=None, pid=None):
    """The ids of the shown windows whose title matches the pattern, or of a program's process."""
    criteria = ["--name", title_pattern] if title_pattern is not None else ["--pid", str(pid)]
    return subprocess.run(["xdotool", "search", "--onlyvisible"] + criteria,
                          env=dict(os.environ, DISPLAY=display), capture_output=True, text=True).stdout.split()


def outer_rect(display, window):
    """Where a window stands on the screen with its window manager's frame: (x, y, width, height)
    of the frame's outer edge (the window's ancestor just below the root), read from the X server,
    not from the program; None when the window is gone."""
    window = str(window)
    while True:
        tree = subprocess.run(["xwininfo", "-display", display, "-id", window, "-tree"],
                              capture_output=True, text=True).stdout
        ids = dict(re.findall(r"^\s*(Root|Parent) window id: (0x[0-9a-f]+)", tree, re.M))
        if len(ids) < 2:
            return None
        if ids["Parent"] == ids["Root"]:
            break
        window = ids["Parent"]
    info = subprocess.run(["xwininfo", "-display", display, "-id", window], capture_output=True, text=True).stdout
    found = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            found[key] = int(value)
    if len(found) < 4:
        return None
    return (found["Absolute upper-left X"], found["Absolute upper-left Y"], found["Width"], found["Height"])


def drag(display, start, by):
    """A person's drag with the first button from start (x, y) by (dx, dy), in steps."""
    env = dict(os.environ, DISPLAY=display)
    x, y = start
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], env=env, check=True)
    for step in range(1, 11):
        subprocess.run(["xdotool", "mousemove", str(x + by[0] * step // 10), str(y + by[1] * step // 10)],
                       env=env, check=True)
    subprocess.run(["xdotool", "mouseup", "1"], env=env, check=True)


# The system's programs, as a program under test starts one by name (the image viewer starts the
# tracker and the chart viewer).
SYSTEM_PROGRAMS = ("wxcorvane", "WxZephrin", "xnimbra", "nimbra-apt-decode")
# A stand-in that does nothing: for a test that wants no tracker at all.
QUIET_STAND_IN = "#!/bin/sh\nexit 0\n"
# Ahead of every PATH a program under test gets: records that it started one of the system's
# programs by name from the PATH, where the machine's installed one would have run.
PATH_GUARD = """#!/bin/sh
echo "$(basename "$0")" >> %s
"""


def stand_in(folder, name="wxcorvane", script=QUIET_STAND_IN):
    """Writes an executable stand-in for the system's program name into folder and returns its
    path. The image viewer looks for the tracker and the chart viewer in its data folder first:
    a stand-in there is the test's own, whatever the machine has installed."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(script)
    os.chmod(path, 0o755)
    return path


# Runs the program on its own session bus with an unlocked keyring; writes the ids of the program
# and of the keyring daemon, so that each can be ended by its id should the program hang.
KEYRING_WRAPPER = r"""#!/bin/sh
ids="$1"; shift
exec dbus-run-session -- sh -c '
  ids="$1"; shift
  echo -n keyring-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  keyring=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
            awk "/uint32/ {print \$2}")
  "$@" &
  program=$!
  echo "$program $keyring" > "$ids"
  wait $program
  rc=$?
  if [ -n "$keyring" ]; then kill "$keyring" 2>/dev/null; fi
  exit $rc' sh "$ids" "$@"
"""


class Program:
    """One run of a program's test build with a fresh home folder and request folder.

    store is the settings store the program reads ("RIRAV1" is ~/.RIRAV1, filled from settings);
    env_prefix names the hooks' environment (PREFIX_TEST_DIR, PREFIX_TEST_TICK_MS and the
    PREFIX_TEST_<NAME> of hooks); with keyring the program runs on a session bus of its own with
    an unlocked gnome-keyring; cwd is the program's working folder (default: its private root); its
    runtime folder (XDG_RUNTIME_DIR) is a private one of its own unless env names another;
    message_answers maps the start of a message ("Caption|Text") to the standing answer "yes",
    "no", "ok" or "cancel" it gets whenever it comes (by default Yes to a question, else OK);
    clock_at (seconds since 1970-01-01 00:00 UTC) starts the program's clock at that instant, so
    that what its start reads of the clock is the same at whatever hour the test runs."""

    def __init__(self, display, program, store, env_prefix, settings=None, env=None, args=None, shared=None,
                 hooks=None, tick_ms=50, keyring=False, cwd=None, message_answers=None, clock_at=None):
        self.root = tempfile.mkdtemp(prefix="window-test-")
        self.home = os.path.join(self.root, "home")
        self.hooks = os.path.join(self.root, "hooks")
        self.store = store
        self.env_prefix = env_prefix
        self.toolkit_allowances = []  # [line, offset in the standard error, how many more]
        self.ids = None
        os.makedirs(self.home)
        os.makedirs(self.hooks)
        if message_answers:
            with open(os.path.join(self.hooks, "message-answers"), "w", encoding="utf-8") as f:
                for start, answer in message_answers.items():
                    f.write("%s\t%s\n" % (start, answer))
        if settings is not None:
            with open(os.path.join(self.home, "." + store), "w") as f:
                for key, value in settings.items():
                    f.write("%s=%s\n" % (key, value))
        e = dict(os.environ)
        e.pop("XDG_DATA_HOME", None)
        e.update({"HOME": self.home, "DISPLAY": display, "GDK_BACKEND": "x11", "NO_AT_BRIDGE": "1",
                  "FONTCONFIG_FILE": FONTS_CONF,
                  self.hook_name("DIR"): self.hooks, self.hook_name("TICK_MS"): str(tick_ms),
                  "NIMBRA_SHARED_FILES": shared or os.path.join(self.root, "shared"),
                  # leaks checked, except the toolkit's own known ones
                  "ASAN_OPTIONS": "detect_leaks=1",
                  "LSAN_OPTIONS": "suppressions=%s:print_suppressions=0" % LSAN_SUPP})
        e.update({self.hook_name(k): v for k, v in (hooks or {}).items()})
        if clock_at is not None:
            e[self.hook_name("CLOCK_AT")] = str(int(clock_at))
        command = [program] + (args or [])
        if not keyring:
            # A runtime folder of its own (instance locks and their sockets), unless env names one:
            # runs side by side never take each other for a running program.
            runtime = os.path.join(self.root, "runtime")
            os.makedirs(runtime, mode=0o700)
            e["XDG_RUNTIME_DIR"] = runtime
        if keyring:
            self.work = os.path.join(self.root, "keyring")
            runtime = os.path.join(self.work, "runtime")
            os.makedirs(runtime, mode=0o700)
            wrapper = os.path.join(self.work, "run.sh")
            with open(wrapper, "w") as f:
                f.write(KEYRING_WRAPPER)
            os.chmod(wrapper, 0o755)
            self.ids = os.path.join(self.work, "ids")
            e["XDG_RUNTIME_DIR"] = runtime
            command = [wrapper, self.ids, os.path.abspath(program)] + (args or [])
        e.update(env or {})
        # Whatever PATH the test gives, the system's programs found on it are the guard's, never
        # the machine's: a test that lets the program start one without a stand-in of its own fails.
        guard = os.path.join(self.root, "path-guard")
        os.makedirs(guard)
        for name in SYSTEM_PROGRAMS:
            stand_in(guard, name, PATH_GUARD % shlex.quote(self.path("started-from-path")))
        e["PATH"] = guard + ":" + e.get("PATH", os.defpath)
        # Opened for appending: every line the program writes goes to the end, whatever is read
        # meanwhile; errors() reads through a file of its own, which moves no offset of the program's.
        self.stderr_path = os.path.join(self.root, "stderr.txt")
        self.stderr = open(self.stderr_path, "a")
        # In a session of its own, so that cleanup ends every process it started (a session bus
        # left behind would hold the test's output open).
        self.proc = subprocess.Popen(command, env=e, cwd=cwd or self.root, stderr=self.stderr,
                                     start_new_session=True)

    def hook_name(self, name):
        return "%s_TEST_%s" % (self.env_prefix, name)

    def path(self, name):
        return os.path.join(self.hooks, name)

    def lines(self, name):
        try:
            with open(self.path(name), encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def request(self, name, text, what, seconds=20):
        """Writes the request file name whole (through a rename) and waits for name.done (not at
        all with seconds=None)."""
        done = self.path(name + ".done")
        if os.path.exists(done):
            os.remove(done)
        with open(self.path(name + ".tmp"), "w") as f:
            f.write(text)
        os.rename(self.path(name + ".tmp"), self.path(name))
        if seconds is not None:
            wait_for(lambda: os.path.exists(done), seconds, what)

    def windows(self):
        wait_for(lambda: os.path.exists(self.path("windows.txt")), 30, "the window tree")
        return self.lines("windows.txt")

    def dump(self):
        try:
            os.remove(self.path("windows.txt"))
        except FileNotFoundError:
            pass  # an earlier dump was never answered
        open(self.path("dump"), "w").close()
        return self.windows()

    def command(self, *ids):
        self.request("command", "\n".join(str(i) for i in ids) + "\n", "commands %s" % (ids,))

    def set_clock(self, seconds_ahead):
        """Moves the program's clock this many seconds ahead of the real one."""
        self.request("clock", str(seconds_ahead), "the clock")

    def set_clock_at(self, instant):
        """Sets the program's clock to the instant (seconds since 1970-01-01 00:00 UTC), from where
        it runs on; returns the seconds it runs ahead of the real clock."""
        ahead = int(instant - time.time())
        self.set_clock(ahead)
        return ahead

    def answer(self, *lines):
        """Scripts the next modal dialogs (see kit/testing/TestHooks.h)."""
        with open(self.path("answers.tmp"), "w") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(self.path("answers.tmp"), self.path("answers"))

    def controls(self, title):
        """The controls of the scripted dialogs with that title: {id: {key: value}} (last shown)."""
        result = {}
        for line in self.lines("controls.txt"):
            parts = line.split("|")
            if parts[0] != title:
                continue
            entry = {"class": parts[1]}
            for p in parts[2:]:
                k, _, v = p.partition("=")
                entry[k] = v
            result[int(entry["id"])] = entry
        return result

    def labels(self, title):
        """The texts of the static texts and boxes of the dialogs with that title."""
        found = set()
        for line in self.lines("controls.txt"):
            parts = line.split("|")
            if parts[0] == title and parts[1] in ("wxStaticText", "wxStaticBox") and parts[-1].startswith("label="):
                found.add(parts[-1][len("label="):])
        return found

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
        errors = self.errors()
        check("toolkit assert" not in errors and "ERROR: " not in errors and not self.refused_toolkit_lines(),
              "clean standard error:\n" + errors)
        check(self.lines("messages.txt")[-1:] == ["exit|settings written"], "clean exit through OnExit")

    def toolkit_window_opens(self, lines):
        """Lets the exit check pass the lines (PRINT_DIALOG_LINES, PREVIEW_WINDOW_LINES) of a toolkit
        window the case opens next: only those written from now on, no more of them than the window
        writes. Called for each time the window opens."""
        text, most = lines
        self.toolkit_allowances.append([text, os.path.getsize(self.stderr_path), most])

    def refused_toolkit_lines(self):
        """The toolkit's criticals and warnings on standard error that no window's allowance takes,
        each allowance taking its lines written after its window opened, up to its count."""
        left = [list(a) for a in self.toolkit_allowances]
        refused = []
        offset = 0
        with open(self.stderr_path, "rb") as f:
            written = f.read()
        for raw in written.splitlines(keepends=True):
            line = raw.decode("utf-8", errors="replace").rstrip("\n")
            if TOOLKIT_WARNING.search(line):
                taker = next((a for a in left if a[0] in line and a[1] <= offset and a[2] > 0), None)
                if taker:
                    taker[2] -= 1
                else:
                    refused.append(line)
            offset += len(raw)
        return refused

    def errors(self):
        """What the program has written to its standard error so far."""
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def settings(self):
        values = {}
        with open(os.path.join(self.home, "." + self.store)) as f:
            for line in f:
                if "=" in line:
                    k, v = line.rstrip("\n").split("=", 1)
                    values[k.replace("\\ ", " ")] = v
        return values

    def screenshot(self, display, name):
        return screenshot(display, name)

    def report_on_failure(self):
        """After a failed check or an exception: whether the program still ran, the last
        messages it gave and its standard error, so that a failure on another machine tells
        what the program did."""
        if not FAILURES and sys.exc_info()[0] is None:
            return
        status = self.proc.poll()
        print("program %s" % ("still running" if status is None else "ended with %s" % status), flush=True)
        for line in self.lines("messages.txt")[-10:]:
            print("  message:", line, flush=True)
        errors = self.errors()
        if errors.strip():
            print("  standard error (last 3000 characters):\n" + errors[-3000:], flush=True)

    def cleanup(self):
        started = self.lines("started-from-path")
        check(not started, "the program started %s from the PATH, where the machine's installed one would "
              "have run: the test gives it a stand-in of its own" % sorted(set(started)))
        self.report_on_failure()
        # A program on its own session bus: end it and the keyring daemon by their ids.
        if self.ids and self.proc.poll() is None and os.path.exists(self.ids):
            with open(self.ids) as f:
                for pid in f.read().split():
                    try:
                        os.kill(int(pid), 9)
                    except (OSError, ValueError):
                        pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except OSError:
            pass
        self.proc.wait()
        self.end_autolaunched_bus()
        self.stderr.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def end_autolaunched_bus(self):
        """A program that finds no session bus has the toolkit start one for it on the display
        (dbus-launch's autolaunch): a bus daemon in a session of its own, with the services it
        starts (the keyring, dconf), which the end of the program's session does not reach and
        which lived on after every run. Its address file in the home names it. A program started
        on another's home shares that one's bus, which is ended with the home's own program."""
        folder = os.path.join(self.home, ".dbus", "session-bus")
        if not os.path.isdir(folder):
            return
        for name in os.listdir(folder):
            with open(os.path.join(folder, name)) as f:
                for line in f:
                    if line.startswith("DBUS_SESSION_BUS_PID="):
                        try:
                            os.killpg(int(line.split("=", 1)[1]), signal.SIGKILL)
                        except (OSError, ValueError):
                            pass


def open_help(program, contents_id, book):
    """Help > Index (the menu command contents_id): waits for the help window and checks that it
    shows book, the title of the program's help book."""
    program.request("menu", str(contents_id), "Help > Index")

    def shown():
        return [f for f in frames(program.dump()) if "class=wxHtmlHelpFrame" in f[0]]
    wait_for(shown, 20, "the help window")
    found = shown()
    check(found and book in found[0][0], "the book in the help window: %s" % found[:1])


def frames(tree):
    """Splits the window tree into frames: list of (header, lines)."""
    result = []
    for line in tree:
        if line.startswith("frame "):
            result.append((line, []))
        elif result:
            result[-1][1].append(line)
    return result


def menus(lines):
    return [l.split(" ", 2)[2] for l in lines if l.startswith("menu ")]


def tools(lines):
    return [l for l in lines if l.startswith("tool ")]


def help_pages(book):
    """The pages of a help book (the toolkit's zipped HTML help): {name: text without its tags}."""
    pages = {}
    with zipfile.ZipFile(book) as z:
        for name in z.namelist():
            if name.endswith(".html"):
                text = re.sub(r"<[^>]*>", " ", z.read(name).decode("utf-8"))
                pages[name] = " ".join(html.unescape(text).split())
    return pages


def commands_without_page(lines, pages):
    """The labels of the menu items in a frame's lines (its window-tree entry) that no help page
    names (mnemonics and accelerators left out, blanks folded, case ignored); the recent-file
    entries are the user's, not commands."""
    text = " ".join(pages.values()).lower()
    missing = []
    for line in lines:
        match = re.match(r"\s*item id=(\d+) kind=(\w+) label=(.*) help=", line)
        if not match or match.group(2) == "separator" or 5050 <= int(match.group(1)) <= 5058:
            continue
        label = " ".join(match.group(3).split("\t")[0].replace("&", "").split())
        if label.lower() not in text:
            missing.append(label)
    return missing


def nmea(body):
    cs = 0
    for ch in body:
        cs ^= ord(ch)
    return "$%s*%02X\r\n" % (body, cs)


def free_port():
    """A port on 127.0.0.1 that nothing listens on (for servers that are away)."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class TcpFeeder:
    """A server on 127.0.0.1 that hands each client payload() as soon as it connects and then,
    with a period, again every period seconds; counts the links opened and closed by clients and
    the payloads sent."""

    def __init__(self, payload, period=None, port=0):
        self.payload = payload
        self.period = period
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(4)
        self.port = self.sock.getsockname()[1]
        self.connections = 0
        self.closed = 0
        self.sends = 0
        self.clients = []
        self.probes = {}  # address of a probe link of the test's own -> links accepted before it
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def send(self, clients):
        data = self.payload()
        for c in clients:
            try:
                if data:
                    c.sendall(data)
            except OSError:
                self.clients.remove(c)
        if data and clients:
            self.sends += 1

    def run(self):
        last = time.time()
        while self.running:
            ready, _, _ = select.select([self.sock] + self.clients, [], [], 0.05)
            for s in ready:
                if s is self.sock:
                    c, peer = self.sock.accept()
                    if peer in self.probes:
                        self.probes[peer] = self.connections
                        c.close()
                        continue
                    self.connections += 1
                    self.clients.append(c)
                    self.send([c])
                    continue
                try:
                    gone = not s.recv(1000)
                except OSError:
                    gone = True
                if gone and s in self.clients:
                    self.closed += 1
                    self.clients.remove(s)
                    s.close()
            if self.period is not None and time.time() - last >= self.period:
                last = time.time()
                self.send(list(self.clients))

    def connections_so_far(self, seconds=10):
        """The links clients opened before this call. A probe link of the test's own joins the
        listening queue behind them; once the server has taken it, it has taken every earlier
        one. The probe is not counted."""
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        address = probe.getsockname()
        self.probes[address] = None
        probe.connect(("127.0.0.1", self.port))
        wait_for(lambda: self.probes[address] is not None, seconds, "the feeder to take its probe")
        probe.close()
        return self.probes.pop(address)

    def drop(self):
        """Ends every link from the server's side, as a server that goes away."""
        for c in list(self.clients):
            c.shutdown(socket.SHUT_RDWR)

    def stop(self):
        self.running = False
        self.thread.join()
        for c in self.clients:
            c.close()
        self.sock.close()


def screenshot(display, name):
    """The whole screen saved as OUTPUT/name; its path."""
    os.makedirs(OUTPUT, exist_ok=True)
    target = os.path.join(OUTPUT, name)
    # 24-bit RGB, so that read_png can take the pixels back
    subprocess.run(["import", "-display", display, "-window", "root", "PNG24:" + target], check=False)
    check(os.path.exists(target) and os.path.getsize(target) > 1000, "screenshot " + target)
    print("screenshot:", target)
    return target


def grab_pixels(display):
    """The screen's pixels now: (width, height, RGB bytes), through a PPM capture."""
    return parse_ppm(subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                                    capture_output=True, check=True).stdout)


def printed_pictures(svg_path):
    """The pictures on a page printed to an SVG file (the toolkit's printing embeds each bitmap as a
    PNG): a list of (width, height, RGB bytes)."""
    with open(svg_path) as f:
        text = f.read()
    pictures = []
    for encoded in re.findall(r"data:image/png;base64,([A-Za-z0-9+/=\s]+)", text):
        png = base64.b64decode("".join(encoded.split()))
        pictures.append(parse_ppm(subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                                                 capture_output=True, check=True).stdout))
    return pictures


def parse_ppm(data):
    """(width, height, RGB bytes) of a binary PPM."""
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maximum, each after blanks
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("unexpected PPM header %s" % fields)
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def colour_count(pixels, colour):
    """How many pixels of grab_pixels' screen have exactly this (r, g, b) colour."""
    rgb = pixels[2]
    return sum(1 for p in zip(rgb[0::3], rgb[1::3], rgb[2::3]) if p == colour)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def on_screen(screen, case):
    """The case, run on a screen of that size ("WIDTHxHEIGHT") instead of the usual 1280 x 1024."""
    def run_case(x):
        case(x)
    run_case.screen = screen
    return run_case


def first_window_shown(program, display, screen, is_window, shot, fills_screen):
    """A program's first window as a person meets it on a screen of that size ("WIDTHxHEIGHT"):
    every toolbar tool on the bar (none in its overflow menu), each entry of its choosers whole,
    every status text within its field
    and, when fills_screen, the window over the whole screen (the work area of a display with no
    window manager). is_window picks the window's header in the window tree; the screen is kept
    as shot."""
    width, height = (int(v) for v in screen.split("x"))

    def look():
        windows = [f for f in frames(program.dump()) if is_window(f[0])]
        if len(windows) != 1:
            return ["one such window, got %d" % len(windows)]
        lines = windows[0][1]
        problems = [l for l in lines if l.startswith(("toolbar overflow=", "toolbar cut=", "statusbar cut="))
                    and not l.endswith("=none")]
        if fills_screen and "window screen=0,0 size=%d,%d" % (width, height) not in lines:
            problems.append("not over the whole screen: %s" % [l for l in lines if l.startswith("window ")])
        if not any(l.startswith("toolbar overflow=") for l in lines):
            problems.append("no toolbar")
        return problems

    problems = until_right(look, 30)
    screenshot(display, shot)
    for problem in problems:
        check(False, "%s on a %s screen: %s" % (shot, screen, problem))
    return not problems


def first_start_case(screen, start, is_window, fills_screen, prepare=None):
    """A case that starts the program afresh (start(x) returns the Program) on a screen of that
    size, lets prepare(program, x) bring it to what a person first looks at, checks its first
    window with first_window_shown (screenshot PROGRAM-first-start-SCREEN.png) and quits."""
    def case(x):
        program = start(x)
        try:
            program.windows()
            if prepare:
                prepare(program, x)
            name = os.path.basename(PROGRAM).replace("UnderTest", "").lower()
            first_window_shown(program, x.display, screen, is_window, "%s-first-start-%s.png" % (name, screen),
                               fills_screen)
            program.quit()
        finally:
            program.cleanup()
    return on_screen(screen, case)


def run(cases):
    """Runs the case named on the command line on a private display; exit 1 on any failed check.
    The case's temporary folders and files (its data, runtime and home folders, and what its
    programs put in TMPDIR) lie in a folder of its own, removed at its end however it ends."""
    if CASE not in cases:
        sys.exit("usage: %s PROGRAM OUTPUT_DIR CASE (one of %s)" % (sys.argv[0], ", ".join(sorted(cases))))
    own = tempfile.mkdtemp(prefix="window-case-")
    tempfile.tempdir = own
    os.environ["TMPDIR"] = own
    try:
        with Xvfb(getattr(cases[CASE], "screen", "1280x1024")) as x:
            cases[CASE](x)
    finally:
        shutil.rmtree(own, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)
    print("ok")
