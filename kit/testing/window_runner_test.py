#!/usr/bin/python3
"""Checks the window runner itself, on programs simple enough to need no display.

usage: window_runner_test.py PROGRAM OUTPUT_DIR CASE  (PROGRAM is not used: the cases run /bin/sh)
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_runner as runner  # noqa: E402
from window_runner import check, wait_for  # noqa: E402

# Reads that each find lines the program wrote since the read before: a reading that can lose
# what is written during it has that many chances to show it, however the two are scheduled.
READS_WHILE_WRITTEN = 300


def sh(x, script, env=None):
    """/bin/sh running script, under the runner; its request folder is $RUNNERTEST_TEST_DIR."""
    return runner.Program(x.display, "/bin/sh", "RUNNERTEST", "RUNNERTEST", args=["-c", script], env=env)


def case_standard_error_read_while_written(x):
    """A program writing to its standard error while the test reads it keeps every line: reading
    takes nothing from, and writes over nothing of, what the program writes. The program writes
    until the test has read it often enough while it wrote."""
    script = ('i=0; while [ ! -e "$RUNNERTEST_TEST_DIR/stop" ]; do echo "line $i" >&2; i=$((i+1)); done; '
              'echo "end $i" >&2')
    p = sh(x, script)
    try:
        reads, read_while_written, last = 0, 0, 0
        while read_while_written < READS_WHILE_WRITTEN and p.proc.poll() is None:
            now = len(p.errors())
            reads += 1
            read_while_written += now > last
            last = now
        check(read_while_written == READS_WHILE_WRITTEN,
              "%d reads while the program wrote: %d" % (READS_WHILE_WRITTEN, read_while_written))
        open(p.path("stop"), "w").close()
        wait_for(lambda: p.proc.poll() is not None, 30, "the program to end")
        lines = p.errors().splitlines()
        written = int(lines[-1][4:]) if lines and lines[-1].startswith("end ") else -1
        wanted = ["line %d" % i for i in range(written)] + ["end %d" % written]
        check(lines == wanted, "all %d lines in order after %d reads: %d lines, %d lost" %
              (written, reads, len(lines), len(set(wanted) - set(lines))))
    finally:
        p.cleanup()


# A squeezed scrollbar of ours writes the same line as a toolkit window may.
SCROLLBAR = "(sh:1): Gtk-CRITICAL **: 10:00:00.000: gtk_box_gadget_distribute: assertion 'size >= 0' failed in GtkScrollbar"
TOOLKIT_WINDOW = ("gtk_box_gadget_distribute: assertion 'size >= 0' failed in GtkScrollbar", 2)
# pixman's report of a bad rectangle, as the toolkit's drawing makes it write (its first line).
PIXMAN_BUG = "*** BUG ***"


def tell(pipe):
    """Writes a line into pipe once its reader has it open; False while none has (never waits)."""
    try:
        fd = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
    except OSError:
        return False
    os.write(fd, b"opened\n")
    os.close(fd)
    return True


def case_toolkit_lines_allowed(x):
    """A toolkit window's allowance passes its lines written after the window opened, as many as it
    writes; such a line before it opened, one too many, or another line, is refused."""
    other = "(sh:1): Gtk-WARNING **: 10:00:00.000: Negative content width -4 (allocation 20, extents 12x12)"
    cases = [  # (what, lines before the window opens, lines after, the allowance's lines, refused)
        ("the window's lines", [], [SCROLLBAR] * 2, TOOLKIT_WINDOW, []),
        ("fewer than it may write", [], [SCROLLBAR], TOOLKIT_WINDOW, []),
        ("one before it opened", [SCROLLBAR], [SCROLLBAR], TOOLKIT_WINDOW, [SCROLLBAR]),
        ("one too many", [], [SCROLLBAR] * 3, TOOLKIT_WINDOW, [SCROLLBAR]),
        ("another line", [], [SCROLLBAR, other], TOOLKIT_WINDOW, [other]),
        ("pixman's bug report", [], [SCROLLBAR, PIXMAN_BUG], TOOLKIT_WINDOW, [PIXMAN_BUG]),
        ("no window opened", [SCROLLBAR], [SCROLLBAR], None, [SCROLLBAR] * 2),
    ]
    for what, before, after, allowance, refused in cases:
        # The lines before, then (once the test has seen them and opened its window, which it says
        # through a pipe the program waits on) the lines after.
        opened = os.path.join(tempfile.mkdtemp(prefix="opened-"), "opened")
        os.mkfifo(opened)
        script = ('printf "%s" >&2; read answer < "$OPENED"; printf "%s" >&2' %
                  ("".join(l + "\\n" for l in before), "".join(l + "\\n" for l in after)))
        p = sh(x, script, env={"OPENED": opened})
        try:
            wait_for(lambda: p.errors().count("\n") == len(before), 20, "the lines before the window: " + what)
            if allowance:
                p.toolkit_window_opens(allowance)
            wait_for(lambda: tell(opened), 20, "the program to wait to hear: " + what)
            wait_for(lambda: p.proc.poll() is not None, 20, "the program to end: " + what)
            got = p.refused_toolkit_lines()
            check(got == refused, "%s: refused %s, wanted %s" % (what, got, refused))
        finally:
            p.cleanup()
            shutil.rmtree(os.path.dirname(opened), ignore_errors=True)


def case_programs_from_path_refused(x):
    """A program that starts one of the system's programs by name from its PATH runs the runner's
    recording stand-in, not the one the machine has installed (a folder on the PATH the test
    gives), and the case fails, naming it."""
    installed = tempfile.mkdtemp(prefix="installed-")
    ran = os.path.join(installed, "ran")
    try:
        for name in runner.SYSTEM_PROGRAMS:
            runner.stand_in(installed, name, "#!/bin/sh\necho %s >> %s\n" % (name, ran))
        p = sh(x, "wxcorvane; xnimbra --version; exit 0", env={"PATH": installed + ":" + os.defpath})
        failures = len(runner.FAILURES)
        try:
            wait_for(lambda: p.proc.poll() is not None, 20, "the program to end")
        finally:
            p.cleanup()
        refused = runner.FAILURES[failures:]
        del runner.FAILURES[failures:]
        check(not os.path.exists(ran), "the installed programs did not run: %s" %
              (open(ran).read().split() if os.path.exists(ran) else []))
        check(len(refused) == 1 and "started ['wxcorvane', 'xnimbra'] from the PATH" in refused[0],
              "the case fails, naming both: %s" % refused)
    finally:
        shutil.rmtree(installed, ignore_errors=True)


def home_processes(home, name=None):
    """The ids of the processes whose environment names home as HOME; with name, only those of
    that program."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if name is not None:
                with open("/proc/%s/comm" % pid) as f:
                    if f.read().strip() != name:
                        continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("HOME=%s" % home).encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def case_autolaunched_bus_ended(x):
    """A program that has the toolkit start a session bus for it (no bus in its environment, as
    every program under test but a keyring case) leaves no bus daemon behind at its end."""
    launch = ("dbus-launch --autolaunch=$(cat /etc/machine-id) --binary-syntax --close-stderr >/dev/null; "
              "touch \"$RUNNERTEST_TEST_DIR/launched\"; exec sleep infinity")  # up until its end
    p = sh(x, launch, env={"DBUS_SESSION_BUS_ADDRESS": ""})
    home = p.home
    try:
        wait_for(lambda: os.path.exists(p.path("launched")), 20, "the bus launched")
        # The bus daemon itself: the program's own processes share its home too.
        check(home_processes(home, "dbus-daemon") != [], "a bus runs for the program")
    finally:
        p.cleanup()
    left = home_processes(home)
    check(left == [], "no process of the program's home left: %s" % left)


def case_leaves_its_folders(x):
    """Run by temporary_folders_removed alone: makes folders in the temporary folder as the cases
    do, and a program that makes one of its own, and removes none of them."""
    tempfile.mkdtemp(prefix="data-")
    p = sh(x, 'mktemp -d > "$RUNNERTEST_TEST_DIR/made"')
    wait_for(lambda: p.proc.poll() is not None, 20, "the program to end")
    with open(p.path("made")) as f:
        check(os.path.isdir(f.read().strip()), "the program's folder")


def case_temporary_folders_removed(x):
    """A case leaves nothing in the temporary folder: neither the folders the case made and left
    nor one its program made there."""
    tmp = tempfile.mkdtemp(prefix="tmpdir-")
    try:
        done = subprocess.run([sys.executable, os.path.abspath(__file__), "none", runner.OUTPUT or ".",
                               "leaves_its_folders"], env=dict(os.environ, TMPDIR=tmp),
                              capture_output=True, text=True, timeout=120)
        check(done.returncode == 0, "the case that leaves its folders ran: %s" % (done.stdout + done.stderr))
        left = os.listdir(tmp)
        check(left == [], "left in the temporary folder: %s" % left)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    runner.run({"standard_error_read_while_written": case_standard_error_read_while_written,
                "toolkit_lines_allowed": case_toolkit_lines_allowed,
                "programs_from_path_refused": case_programs_from_path_refused,
                "autolaunched_bus_ended": case_autolaunched_bus_ended,
                "temporary_folders_removed": case_temporary_folders_removed,
                "leaves_its_folders": case_leaves_its_folders})
