#!/usr/bin/python3
"""The depth and elevation map and the 3D profiles in the real WxZephrin window: a sparse 2-minute
grid in the real layout in the data folder, the chart's commands issued through the test hooks,
the results read back from screenshots (see window_test.py for the harness).

usage: depth_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as wt  # noqa: E402  (takes PROGRAM, OUTPUT and CASE from the command line)

ROWS, COLUMNS, PER_DEGREE = 5400, 10800, 30

# Blocks of the made-up grid around the chart centre 40N 30W: (north, south, west, east, metres).
SEA_BLOCK = (44, 42, -34, -32, -3000)
LAND_BLOCK = (42, 40, -28, -26, 800)
DEEP_BLOCK = (38, 36, -28, -26, -9000)
BLOCKS = (SEA_BLOCK, LAND_BLOCK, DEEP_BLOCK)
PROGRESS_TITLE = "Depth / Elevation Map Progress"
NO_DATA = "Message|Ocean depth features require the Quilmar CD ROM.\\n"
GREEN_PEN, BLUE_PEN, BROWN_PEN = (0, 128, 0), (0, 0, 255), (174, 87, 0)


def f32(x):
    return wt.f32(x)


def depth_palette():
    """The hypsometric palette from its stops: one entry a metre from -10000 to 9999, ramps in
    single precision, entries truncated, land restarting at sea level."""
    sea = [(1000, 18, 13, 136), (2000, 119, 36, 121), (3000, 118, 39, 72), (4000, 33, 84, 78),
           (5000, 78, 81, 220), (6000, 123, 114, 218), (7000, 18, 186, 186), (8000, 116, 200, 109),
           (9000, 187, 203, 147), (9500, 187, 120, 202), (9800, 170, 200, 255), (10000, 255, 255, 255)]
    land = [(10400, 2, 157, 10), (10800, 247, 252, 20), (11600, 220, 160, 20), (12600, 146, 134, 69),
            (13600, 157, 154, 130), (14600, 216, 217, 207), (15600, 255, 255, 255)]
    palette = [(255, 255, 255)] * 20000

    def ramps(stops, previous, running):
        for stop in stops:
            length = stop[0] - previous[0]
            step = [f32(f32(stop[c + 1] - previous[c + 1]) / length) for c in range(3)]
            for i in range(previous[0], stop[0]):
                palette[i] = tuple(int(v) for v in running)
                running = [f32(running[c] + step[c]) for c in range(3)]
            previous = stop

    ramps(sea, (0, 0, 0, 0), [0.0, 0.0, 0.0])
    ramps(land, (10000, 20, 252, 32), [20.0, 252.0, 32.0])
    return palette


def make_grid(folder, blocks):
    """ETOPO2.raw.bin of the real size, sparse, with big-endian cells written for the blocks."""
    path = os.path.join(folder, "ETOPO2.raw.bin")
    with open(path, "wb") as f:
        f.truncate(ROWS * COLUMNS * 2)
    with open(path, "r+b") as f:
        for north, south, west, east, metres in blocks:
            first_column = COLUMNS // 2 + int(west * PER_DEGREE)
            cells = (east - west) * PER_DEGREE
            row_bytes = metres.to_bytes(2, "big", signed=True) * cells
            for row in range(ROWS // 2 - int(north * PER_DEGREE), ROWS // 2 - int(south * PER_DEGREE)):
                f.seek((row * COLUMNS + first_column) * 2)
                f.write(row_bytes)
    return path


def window_names(display):
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True, text=True)
    return out.stdout


def middle(block):
    north, south, west, east, _ = block
    return (north + south) / 2.0, (west + east) / 2.0


def start(x, data):
    return wt.Zephrin(x.display, settings={"UTCCHeck": "TRUE", "WD": data + "/", "LAT": "40", "LON": "-30"},
                      env={"TZ": "UTC"})


def settled(z, x, name, verify, seconds=30):
    """Reads the screen until verify(chart) returns no problems, keeps a screenshot, reports."""
    return wt.settle_chart(z, x, name, lambda tree, chart, problems: problems.extend(verify(chart)), seconds)[2]


def case_map(x):
    """The map in palette colours under the chart, at scale 5, with its progress window; the second
    command takes it away; the profiles draw sea and land rows and the scale bar."""
    work = tempfile.mkdtemp(prefix="zephrin-depth-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    make_grid(data, BLOCKS)
    palette = depth_palette()
    z = start(x, data)
    try:
        z.windows()

        def colours(expected):
            def verify(chart):
                problems = []
                if abs(chart.scale - 5) > 1e-4:
                    problems.append("%s: scale %s, not 5" % (chart.name, chart.scale))
                for (lat, lon), want in expected:
                    x0, y0 = chart.xy(lat, lon)
                    got = chart.pixel(x0, y0)
                    if not chart.near(got, want, 1):
                        problems.append("%s: %.1fN %.1fW is %s, not %s" % (chart.name, lat, -lon, got, want))
                return problems
            return verify

        plain = [(middle(b), wt.WHITE) for b in BLOCKS]
        settled(z, x, "zephrin-depth-before.png", colours(plain))

        # A zoomed-out chart: the map still comes at scale 5.
        z.command(wt.ID.ID_ZOOMOUT)
        # The rendering takes a while, with its progress window up; the command is issued
        # without waiting for it, and the window's title read from the X server meanwhile.
        z.request("command", "%d\n" % wt.ID.ID_RENDER, "the map command", seconds=None)
        seen = False
        end = time.time() + 60
        while time.time() < end and not os.path.exists(z.path("command.done")):
            seen = seen or PROGRESS_TITLE in window_names(x.display)
            time.sleep(0.05)
        wt.check(os.path.exists(z.path("command.done")), "the rendering ends")
        wt.check(seen, "the progress window is up while the map is rendered")
        shown = [(middle(b), palette[b[4] + 10000]) for b in BLOCKS]
        shown.append(((38.5, -32.5), palette[10000]))  # 0 m everywhere else: the first land colour
        settled(z, x, "zephrin-depth-map.png", colours(shown))
        wt.check(PROGRESS_TITLE not in window_names(x.display), "the progress window is gone")

        z.command(wt.ID.ID_RENDER)
        settled(z, x, "zephrin-depth-off.png", colours(plain))

        def profile(side):
            def verify(chart):
                problems = []
                region = [chart.pixel(chart.left + px, chart.top + py)
                          for py in range(40, min(chart.h, 700)) for px in range(0, chart.w, 3)]
                for colour, what in ((BROWN_PEN, "land"), (BLUE_PEN, "sea")):
                    n = sum(1 for c in region if chart.near(c, colour, 0))
                    if n < 50:
                        problems.append("%s: %s rows drawn: %d pixels of %s" % (chart.name, what, n, colour))
                bar = chart.pixel(chart.left + 70, chart.top + 11)
                if not chart.near(bar, GREEN_PEN, 0):
                    problems.append("%s: scale bar at (70, 11): %s" % (chart.name, bar))
                return problems
            return verify

        z.command(wt.ID.ID_LEFT3D)
        settled(z, x, "zephrin-depth-left.png", profile("left"))
        z.command(wt.ID.ID_RIGHT3D)
        settled(z, x, "zephrin-depth-right.png", profile("right"))
        z.command(wt.ID.ID_RIGHT3D)
        settled(z, x, "zephrin-depth-chart-again.png", colours(plain))
        z.quit()
        wt.check(z.lines("messages.txt") == ["exit|settings written"], "no messages: %s" % z.lines("messages.txt"))
    finally:
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


def case_no_data(x):
    """Without a depth grid each depth command says so through the message service, once, and
    the chart stays as it was."""
    work = tempfile.mkdtemp(prefix="zephrin-nodepth-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    z = start(x, data)
    try:
        z.windows()
        for command in (wt.ID.ID_RENDER, wt.ID.ID_LEFT3D, wt.ID.ID_RIGHT3D):
            z.command(command)
        messages = z.lines("messages.txt")
        wt.check(len(messages) == 3 and all(m.startswith(NO_DATA) for m in messages),
                 "one message a command: %s" % messages)
        # The grids named with the folders this start looked in: its data folder and the shared one.
        shared = os.path.join(z.root, "shared") + "/"
        places = ("ETOPO2.raw.bin in %s/" % data, "ETOPO2.dos.bin in %s or %s/" % (shared, data),
                  "tbase.int in %s or %s/" % (shared, data))
        wt.check(all(p in m for m in messages for p in places), "the grids and their folders: %s" % messages)

        def unchanged(chart):
            x0, y0 = chart.xy(*middle(SEA_BLOCK))
            problems = []
            if not chart.near(chart.pixel(x0, y0), wt.WHITE):
                problems.append("the plain chart: %s" % (chart.pixel(x0, y0),))
            if chart.near(chart.pixel(chart.left + 70, chart.top + 11), GREEN_PEN, 0):
                problems.append("no profile scale bar")
            return problems
        settled(z, x, "zephrin-depth-no-data.png", unchanged)
        z.quit()
        wt.check(z.lines("messages.txt")[:3] == messages, "nothing else said")
    finally:
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


CASES = {"depth_map": case_map, "depth_no_data": case_no_data}

if __name__ == "__main__":
    wt.main(CASES)
