#!/usr/bin/python3
"""Runs the image viewer's test build on a picture in a private Xvfb display and checks, on the
screen, the tool box it builds hidden at start, a filter undone, and the temperature palette
editor recolouring the picture by itself half a second after it opened.

usage: palette_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, frames  # noqa: E402
import command_ids  # noqa: E402

ID = command_ids.load("nimbra/NimbraIds.h")  # the image viewer's command ids by name

PICTURE_WRITER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "xnimbra_test_picture")
GRID = (0, 255, 0)


# A band of the picture window (maximised: from the screen's top left corner) below the editor (at 10, 10).
BAND_ROWS = range(500, 640)
BAND_COLUMNS = 760


def reddish(pixels):
    """Picture pixels the default temperature ramp paints warm: clearly red, little green or blue."""
    width, _, rgb = pixels
    count = 0
    for y in BAND_ROWS:
        for i in range(y * width * 3, (y * width + BAND_COLUMNS) * 3, 3):
            if rgb[i] > 120 and rgb[i + 1] < rgb[i] // 2 and rgb[i + 2] < 60:
                count += 1
    return count


def case_temperature_enhance(x):
    """The tool box exists hidden from the start; Smooth then Undo gives back the screen as it
    was; Temperature Enhance shows the editor, and half a second later, with no input, the
    picture on the screen carries the red end of its ramp."""
    runtime = tempfile.mkdtemp(prefix="xnimbra-runtime-")
    os.chmod(runtime, 0o700)
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    runner.stand_in(folder)
    picture = subprocess.run([PICTURE_WRITER, folder, "pass.dib", "1201"], capture_output=True, text=True,
                             check=True).stdout.strip()
    p = runner.Program(x.display, PROGRAM, "NIMBRA", "XNIMBRA", settings={"WD": folder},
                       env={"XDG_RUNTIME_DIR": runtime}, args=[picture])
    try:
        tree = p.windows()
        boxes = [f for f in frames(tree) if "title=ToolBox " in f[0]]
        check(len(boxes) == 1 and "shown=0" in boxes[0][0], "one hidden tool box: %s" % [f[0] for f in frames(tree)])
        if boxes:
            check(any(l.startswith("statusbar fields=1") for l in boxes[0][1]),
                  "the tool box carries its palette status bar: %s" % boxes[0][1])
        # The picture window paints a moment after it is shown: its grid marks the picture drawn.
        before = runner.steady_pixels(x.display, lambda pixels: runner.colour_count(pixels, GRID) > 200,
                                      what="the picture drawn with its grid")
        check(reddish(before) < 50, "a grey picture at first: %d red pixels" % reddish(before))

        p.command(ID.ID_IMAGE_SMOOTH)
        wait_for(lambda: runner.grab_pixels(x.display) != before, 10, "smoothing to change the screen")
        p.command(ID.ID_EDIT_UNDO)
        wait_for(lambda: runner.grab_pixels(x.display) == before, 10, "the screen as it was before smoothing")

        p.command(ID.ID_CHANNEL_TEMPERATURE)
        dialogs = [l for l in p.dump() if l.startswith("dialog ")]
        check(any("title=Advanced Palette Editor" in l for l in dialogs), "the editor is shown: %s" % dialogs)
        # Nothing more is sent: the picture follows by itself.
        wait_for(lambda: reddish(runner.grab_pixels(x.display)) > 1000, 10, "the recoloured picture")
        p.screenshot(x.display, "xnimbra_temperature_enhance.png")
        check(p.lines("messages.txt") == [], "no message: %s" % p.lines("messages.txt"))
        p.quit()
    finally:
        p.cleanup()


if __name__ == "__main__":
    runner.run({"temperature_enhance": case_temperature_enhance})
