#!/usr/bin/python3
"""Runs the image viewer's test build xnimbraUnderTest in a private Xvfb display with a temporary
picture folder and checks, through the test hooks (XNIMBRA_TEST_DIR; kit/testing/TestHooks.h),
the old-picture clean-out of the File menu and the settings the file commands keep in the store.

usage: files_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for  # noqa: E402
import command_ids  # noqa: E402

ID = command_ids.load("nimbra/NimbraIds.h", "nimbra/CHose.h")  # the image viewer's ids by name

PICTURE_WRITER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "xnimbra_test_picture")
DAY = 24 * 3600


def data_folder():
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    runner.stand_in(folder)
    return folder


def start(display, folder, pictures, args, settings=None, home=None):
    runtime = tempfile.mkdtemp(prefix="xnimbra-runtime-")
    os.chmod(runtime, 0o700)
    values = {"WD": folder, "DefaultDirectory": pictures}
    values.update(settings or {})
    env = {"XDG_RUNTIME_DIR": runtime}
    if home:
        env["HOME"] = home
    return runner.Program(display, PROGRAM, "NIMBRA", "XNIMBRA", settings=values, env=env, args=args)


def aged(path, days):
    with open(path, "w") as f:
        f.write("old picture")
    when = time.time() - days * DAY
    os.utime(path, (when, when))


def case_clean_out(x):
    """Emptying old pictures asks for YES typed in capitals; anything else deletes nothing and says
    nothing; YES deletes the pictures of the picture folder older than seven days (the open one
    too), nothing else, and then says so."""
    folder = data_folder()
    # A picture folder whose name holds pattern characters, beside one they would match.
    pictures = tempfile.mkdtemp(prefix="pics [*] ") + "/"
    sibling = pictures.rstrip("/").replace("[*]", "x") + "/"
    os.makedirs(sibling, exist_ok=True)
    os.makedirs(os.path.join(pictures, "sub"))
    picture = subprocess.run([PICTURE_WRITER, pictures, "open.dib", "1201"], capture_output=True, text=True,
                             check=True).stdout.strip()
    when = time.time() - 9 * DAY
    os.utime(picture, (when, when))
    old = [os.path.join(pictures, n) for n in ("eight.dib", "year.dib")]
    kept = [os.path.join(pictures, "week.dib"), os.path.join(pictures, "old.txt"),
            os.path.join(pictures, "sub", "old.dib"), os.path.join(sibling, "old.dib")]
    aged(old[0], 8.01)
    aged(old[1], 365)
    aged(kept[0], 7.9)
    for path in kept[1:]:
        aged(path, 30)
    c = start(x.display, folder, pictures, [picture])
    try:
        c.windows()
        c.answer("ok|%d=yes" % ID.ID_HOSE_TEXT)
        c.command(ID.ID_FILE_EMPTY_OLD_PICTURES)
        check(c.lines("dialogs.txt")[-1:] and c.lines("dialogs.txt")[-1].startswith("Delete old files|"),
              "the confirmation shown: %s" % c.lines("dialogs.txt"))
        check(c.labels("Delete old files") >= {"type YES in capitals:"}, "its labels: %s" % c.labels("Delete old files"))
        check(all(os.path.exists(p) for p in old + kept + [picture]), "lower-case yes deletes nothing")
        check(c.lines("messages.txt") == [], "and says nothing: %s" % c.lines("messages.txt"))

        c.answer("ok|%d=YES" % ID.ID_HOSE_TEXT)
        c.command(ID.ID_FILE_EMPTY_OLD_PICTURES)
        wait_for(lambda: c.lines("messages.txt"), 20, "the clean-out's message")
        check(c.lines("messages.txt") == ["Message|All Old Files Removed"], "said: %s" % c.lines("messages.txt"))
        check(not any(os.path.exists(p) for p in old + [picture]), "old pictures deleted, the open one too")
        check(all(os.path.exists(p) for p in kept), "newer pictures, other files and other folders kept")
        c.quit()
    finally:
        c.cleanup()


def case_settings(x):
    """Units and the overlay resolution go to the store at once, stay there across a restart, and
    the overlay notice says when the change takes effect."""
    folder = data_folder()
    pictures = tempfile.mkdtemp(prefix="xnimbra-pictures-") + "/"
    picture = subprocess.run([PICTURE_WRITER, pictures, "pass.dib", "1201"], capture_output=True, text=True,
                             check=True).stdout.strip()
    c = start(x.display, folder, pictures, [picture])
    try:
        c.windows()
        c.command(ID.ID_UNITS_MET, ID.ID_VIEW_LOW_OVERLAY)
        check(c.lines("messages.txt") == ["|Changes will not take effect until Nimbra is restarted"],
              "the overlay notice: %s" % c.lines("messages.txt"))
        stored = c.settings()
        check(stored.get("Units") == "MET" and stored.get("Overlay") == "LOW", "written at once: %s" % stored)
        c.quit()
        # The next start reads the same store.
        again = start(x.display, folder, pictures, [picture], home=c.home)
        try:
            again.windows()
            again.command(ID.ID_VIEW_HIGH_OVERLAY)
            again.quit()
            stored = c.settings()
            check(stored.get("Units") == "MET", "units kept across the restart: %s" % stored)
            check(stored.get("Overlay") == "STD", "the high resolution chosen again: %s" % stored)
        finally:
            again.cleanup()
    finally:
        c.cleanup()


if __name__ == "__main__":
    runner.run({"clean_out": case_clean_out, "settings": case_settings})
