#!/usr/bin/python3
"""The picture mosaic and dropped files in the real WxZephrin (see window_test.py for the set-up):
map files in the data folder painted under the chart, and files dropped on the chart window.

usage: mosaic_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as wt  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the same arguments)

CENTRE = {"UTCCHeck": "TRUE", "LAT": "40", "LON": "-30"}  # the centre wt.Chart measures from
GRID_GREEN = (0, 255, 0)
SHIP = (202, 2, 187)  # the first report vessel's colour


def map_square(lat1, lon1, lat2, lon2, colour):
    """Records covering a square at least one a pixel at scale 5 (a pixel is 1/24 degree of
    latitude and about 1/18 of longitude here)."""
    out = bytearray()
    steps_lat, steps_lon = int((lat2 - lat1) * 60), int((lon2 - lon1) * 60)
    for i in range(steps_lat + 1):
        for j in range(steps_lon + 1):
            out += struct.pack("<ffBBB", lat1 + i / 60.0, lon1 + j / 60.0, *colour)
    return bytes(out)


def wait_screen(z, x, name, verify, seconds=20):
    """Reads the screen until verify(tree, chart) returns no problems, then keeps a screenshot."""
    wt.settle_chart(z, x, name, lambda tree, chart, problems: problems.extend(verify(tree, chart)), seconds)


def case_mosaic(x):
    """Two map files: painted at scale 5 under the grid, the later one winning; off again, gone."""
    west, east = (30, 140, 220), (240, 200, 20)
    z = wt.Zephrin(x.display, settings=dict(CENTRE), env={"TZ": "UTC"})
    try:
        z.windows()
        data = os.path.join(z.home, ".local/share/nimbra/data/")  # the default data folder, made at start
        with open(os.path.join(data, "100.ZMP"), "wb") as f:
            f.write(map_square(44, -37, 46, -35, west) + b"\x01\x02\x03")  # a cut record at the end
        with open(os.path.join(data, "101.ZMP"), "wb") as f:
            f.write(map_square(45, -36, 47, -34, east))

        z.command(wt.ID.ID_ZOOMOUT)  # zoom out: the mosaic brings the chart back to scale 5
        z.command(wt.ID.ID_MOSAIC)

        def shown(tree, chart):
            problems = []
            if abs(chart.scale - 5) > 1e-4:
                problems.append("scale %s, not 5" % chart.scale)
            cases = [((44.5, -36.5), west, "first file alone"), ((46.5, -34.5), east, "second file alone"),
                     ((45.5, -35.5), east, "overlap: the later file wins"), ((45, -35.7), GRID_GREEN,
                                                                             "the grid over the mosaic"),
                     ((35.5, -24.5), wt.WHITE, "no map data")]
            for (lat, lon), want, what in cases:
                got = chart.pixel(*chart.xy(lat, lon))
                if not chart.near(got, want, 2):
                    problems.append("%s at %sN %sW: %s, not %s" % (what, lat, -lon, got, want))
            return problems

        wait_screen(z, x, "zephrin-mosaic-on.png", shown)

        z.command(wt.ID.ID_MOSAIC)  # off: no GRIB field either, so the sheet is white there again

        def gone(tree, chart):
            return ["mosaic still shown at %sN %sW" % (lat, -lon) for lat, lon in ((44.5, -36.5), (46.5, -34.5))
                    if not chart.near(chart.pixel(*chart.xy(lat, lon)), wt.WHITE, 2)]

        wait_screen(z, x, "zephrin-mosaic-off.png", gone)
        z.quit()
        wt.check(z.lines("messages.txt") == ["exit|settings written"], "no messages: %s" % z.lines("messages.txt"))
    finally:
        z.cleanup()


def drop(z, *paths):
    # the chart holds the window for three seconds before it opens a dropped file
    z.request("drop", "".join(p + "\n" for p in paths), "the drop of %s" % (paths,), seconds=30)
    with open(z.path("drop.done")) as f:
        wt.check(f.read().strip() == "dropped", "the chart window takes dropped files")


def title_of(tree):
    charts = wt.chart_windows(tree)
    return charts[0][0].split("title=")[1].rsplit(" shown=", 1)[0] if charts else None


TRACK = """EXTENDED YOTREPS 01/03/2026
No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | Waves |   Swell   |Cld|Vis| Bar. | Tend.|   Temp.   |
   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts |Ht.|Pd.|Dir|Ht.|Pd.| % |Nm | hPa  |+/-hPa| Air | Sea |
---|---------|----------|----|----------------|---|----|---|---|---|---|---|---|---|---|---|------|------|-----|-----|
  1|MOSAICK  |01/03/2026|0600|41  0 N  29  0 W| 90| 0.0|   |   |   |   |   |   |   |   |   |      |      |     |     |
"""


def case_drop(x):
    """Files dropped on the chart window: a GRIB file opens; of several files only the first
    counts, and a name with .TRK anywhere opens as a track file; a file that is no GRIB file
    reports itself, and so does a pipe, at once, dropped or named on the command line."""
    work = tempfile.mkdtemp(prefix="zephrin-drop-")
    grib = os.path.join(work, "atlantic.grb")
    wt.make_chart_grib(grib)
    second = os.path.join(work, "second.grb")
    shutil.copy(grib, second)
    track = os.path.join(work, "fleet.TRK.grb")  # the track test looks anywhere in the path
    with open(track, "w", newline="") as f:
        f.write(TRACK.replace("\n", "\r\n"))
    notes = os.path.join(work, "notes.grb")
    with open(notes, "w") as f:
        f.write("no GRIB records here\n")
    fifo = os.path.join(work, "pipe.grb")
    os.mkfifo(fifo)
    z = wt.Zephrin(x.display, settings=dict(CENTRE), env={"TZ": "UTC"})
    try:
        z.windows()
        drop(z, grib)
        # the title is set as the chart is drawn, a moment after the file opened
        wt.wait_for(lambda: title_of(z.dump()) == "Tormalin 9.53 " + grib, 20,
                    "the dropped GRIB file's name in the chart's title")
        wt.wait_for(lambda: wt.status_of(z.dump(), 1) == "Mar-01 00:00 Matched overlay.", 20, "the first time shown")

        # The track file first: a GRIB open of it would report "Bad Data", one of second.grb
        # would retitle the chart.
        drop(z, track, second)

        def vessel(tree, chart):
            problems = []
            if title_of(tree) != "Tormalin 9.53 " + grib:
                problems.append("the chart still shows the first GRIB file: %s" % title_of(tree))
            # the mark's tip; its sides reach back a degree (24 pixels at scale 5) to its base
            vx, vy = chart.xy(41, -29)
            marks = sum(1 for yy in range(vy - 8, vy + 9) for xx in range(vx - 30, vx + 3)
                        if chart.near(chart.pixel(xx, yy), SHIP, 3))
            if marks == 0:
                problems.append("no report vessel drawn at 41N 29W")
            return problems

        wait_screen(z, x, "zephrin-drop-track.png", vessel)
        wt.check(z.lines("messages.txt") == [], "no messages: %s" % z.lines("messages.txt"))
        z.command(wt.ID.ID_YOTDIS)  # the report text of the loaded track file
        reports = [d for d in z.lines("dialogs.txt") if d.startswith("Vessel Tracking report|")]
        wt.check(len(reports) == 1 and "MOSAICK" in "".join(z.lines("dialogs.txt")),
                 "the dropped track file's reports: %s" % z.lines("dialogs.txt"))

        drop(z, notes)
        wt.check(z.lines("messages.txt") == ["Bad Data|Could not find valid GRIB data in file\\n%s holds no GRIB records" % notes],
                 "a dropped file without GRIB data reports once: %s" % z.lines("messages.txt"))

        # A pipe nobody writes to is refused at once, not waited on.
        drop(z, fifo)
        wt.check(z.lines("messages.txt")[1:] == ["Bad Data|%s is not a regular file (a pipe, device or socket)" % fifo],
                 "a dropped pipe reports itself: %s" % z.lines("messages.txt"))
        wt.check(title_of(z.dump()) is not None, "the program still answers after the pipe")
        z.quit()
    finally:
        z.cleanup()

    # The same pipe named on the command line.
    z = wt.Zephrin(x.display, settings=dict(CENTRE), env={"TZ": "UTC"}, args=[fifo])
    try:
        z.windows()
        wt.wait_for(lambda: z.lines("messages.txt") != [], 20, "the pipe's message")
        wt.check(z.lines("messages.txt") == ["Bad Data|%s is not a regular file (a pipe, device or socket)" % fifo],
                 "a pipe on the command line reports itself: %s" % z.lines("messages.txt"))
        z.quit()
    finally:
        z.cleanup()
        shutil.rmtree(work, ignore_errors=True)


CASES = {"mosaic": case_mosaic, "drop": case_drop}

if __name__ == "__main__":
    wt.main(CASES)
