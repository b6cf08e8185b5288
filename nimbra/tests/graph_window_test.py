#!/usr/bin/python3
"""Runs the image viewer's test build xnimbraUnderTest in a private Xvfb display under a window
manager and checks that the Graph Map window opens where it belongs, clear of the corner of the
screen the manager would give it (over the picture's left channel, where the line is dragged), and
draws the profile of a drag across a full pass.

usage: graph_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import check, wait_for  # noqa: E402
import window_test as viewer  # noqa: E402

ID = viewer.ID
GRAPH_TITLE = "^Graph Map"
GRAPH_PLACE = (320, 50)


def curve_blue(p):
    """The picture-value curve's blue, drawn smoothed: a few steps off (0, 0, 255) count."""
    return p[2] > 200 and p[0] < 80 and p[1] < 80


def colour_in(pixels, rect, colour):
    """How many pixels of grab_pixels' screen inside rect (x, y, width, height) are of the colour
    (a test of a pixel's (r, g, b))."""
    width, height, rgb = pixels
    x0, y0 = max(rect[0], 0), max(rect[1], 0)
    x1, y1 = min(rect[0] + rect[2], width), min(rect[1] + rect[3], height)
    found = 0
    for y in range(y0, y1):
        row = rgb[(y * width + x0) * 3:(y * width + x1) * 3]
        found += sum(1 for p in zip(row[0::3], row[1::3], row[2::3]) if colour(p))
    return found


def graph_rect(display):
    windows = runner.top_windows(display, GRAPH_TITLE)
    return runner.outer_rect(display, windows[0]) if len(windows) == 1 else None


def case_graph_placed(x):
    """Graph Display on a full pass: the window stands at its place, empty; a drag across the left
    channel below it draws the profile's curve in it."""
    with runner.WindowManager(x.display):
        folder = viewer.data_folder()
        picture = viewer.write_picture(folder, "full pass.dib", 2400)
        c = viewer.Nimbra(x.display, viewer.private_runtime(), folder, args=[picture])
        try:
            c.windows()
            wait_for(lambda: viewer.green_pixels(x.display) > 200, 30, "the picture drawn")
            c.command(ID.ID_CHANNEL_GRAPH)

            def placed():
                rect = graph_rect(x.display)
                return [] if rect and rect[:2] == GRAPH_PLACE else ["the Graph Map at %s, not at %s" %
                                                                    (rect, GRAPH_PLACE)]
            for problem in runner.until_right(placed):
                check(False, problem)
            rect = graph_rect(x.display)
            if rect:
                check(colour_in(runner.grab_pixels(x.display), rect, curve_blue) == 0, "the Graph Map starts empty")
                # Half size: the left channel is the screen's left 450 pixels, below the toolbar.
                runner.drag(x.display, (100, 450), (200, 150))
                wait_for(lambda: colour_in(runner.grab_pixels(x.display), rect, curve_blue) > 100, 30,
                         "the profile drawn in the Graph Map")
            c.screenshot(x.display, "xnimbra_graph_placed.png")
            c.quit()
        finally:
            c.cleanup()


if __name__ == "__main__":
    runner.run({"graph_placed": case_graph_placed})
