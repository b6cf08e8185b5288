#!/usr/bin/python3
"""The own-ship route from the tracker to the chart viewer: the tracker's test build runs on the
simulated receiver until its first GPS fix rewrites route.txt in its data folder, then the chart
viewer, started in that folder on the sample forecast, draws the route with Show Track.

usage: route_window_test.py PROGRAM OUTPUT_DIR CASE, with WXCORVANE_UNDER_TEST naming the
tracker's test build.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as wt  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the same arguments)
from window_runner import check, wait_for, grab_pixels, f32  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NOAA = os.path.join(HERE, "../../passes/testdata/noaa.txt")
FIRMWARE = os.path.join(HERE, "../../data/corvane/simulator/12750080.HEX")
TRACKER = os.environ.get("WXCORVANE_UNDER_TEST", "")
# The earlier voyage, newest point first: from 48N 11E (next to the receiver's GPS at 48.1N 11.5E)
# in half-degree steps of longitude down to 38N 30W, across the sample chart.
VOYAGE = [(48 - 10.0 * i / 82, 11 - 0.5 * i) for i in range(83)]




def parse_line(line):
    """Latitude and longitude of a route line, as the readers take it."""
    f = [v.strip() for v in line.split(",")]
    lat = float(f[0]) + float(f[1]) / 60
    lon = float(f[3]) + float(f[4]) / 60
    return (-lat if f[2] == "S" else lat), (-lon if f[5] == "W" else lon)


def route_line(lat, lon):
    """A route file line as the tracker writes it."""
    def fields(value, positive, negative):
        degrees = int(value)
        minutes = abs((value - degrees) * 60)
        return "%d, %f, %s" % (abs(degrees), minutes, negative if value < 0 else positive)
    return "%s, %s\r\n" % (fields(lat, "N", "S"), fields(lon, "E", "W"))


def run_tracker(display, folder):
    """The tracker until its first GPS fix (48.1N 11.5E, 22 nm from the stored station at the
    voyage's newest point) stands first in the route file."""
    shared = tempfile.mkdtemp(prefix="route-shared-")
    os.makedirs(os.path.join(shared, "simulator"))
    shutil.copy(FIRMWARE, os.path.join(shared, "simulator"))
    with open(os.path.join(shared, "locoord.xmp"), "w", newline="") as f:
        f.write("0.0XX0.0A1\r\n")
    runtime = tempfile.mkdtemp(prefix="route-runtime-")
    os.chmod(runtime, 0o700)
    # The clock from the start at 2024-05-21 12:15:20 UTC, a day after the elements' epoch and
    # clear of passes at the station (a pass in view is received at once, and the GPS is not read
    # while it is).
    tracker = wt.runner.Program(display, TRACKER, "NIMBRAG", "WXCORVANE",
                                settings={"First": "FALSE", "Lat": "48", "Lon": "11"},
                                env={"TZ": "UTC", "NIMBRA_RECEIVER": "simulator", "XDG_RUNTIME_DIR": runtime},
                                shared=shared, clock_at=1716293720)
    with open(os.path.join(tracker.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\nDefaultDirectory=%s\n" % (folder, folder))
    try:
        tracker.windows()

        def written():
            with open(os.path.join(folder, "route.txt")) as f:
                return f.readline().startswith("48, 7.03")

        wait_for(written, 40, "the tracker's route file with its GPS fix")
        tracker.quit()
    finally:
        tracker.cleanup()
        shutil.rmtree(shared, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def case_tracker_route(x):
    check(os.access(TRACKER, os.X_OK), "WXCORVANE_UNDER_TEST names the tracker's test build: %r" % TRACKER)
    folder = tempfile.mkdtemp(prefix="route-data-") + "/"
    work = tempfile.mkdtemp(prefix="route-grib-")
    try:
        shutil.copy(NOAA, os.path.join(folder, "weather.txt"))
        with open(os.path.join(folder, "route.txt"), "w", newline="") as f:
            for lat, lon in VOYAGE:
                f.write(route_line(lat, lon))
        run_tracker(x.display, folder)
        with open(os.path.join(folder, "route.txt"), newline="") as f:
            lines = f.read().split("\r\n")
        points = [parse_line(l) for l in lines if l]
        check(len(points) == 84 and abs(points[0][0] - 48.1173) < 1e-4 and abs(points[0][1] - 11.5167) < 1e-4
              and all(abs(a - c) < 1e-4 and abs(b - d) < 1e-4 for (a, b), (c, d) in zip(points[1:], VOYAGE)),
              "the fix first, then the voyage: %s" % lines[:3])

        grib = os.path.join(work, "sample.grb")
        subprocess.run(["sh", os.path.join(HERE, "../../tools/make-sample-grib.sh"), grib], check=True,
                       env=dict(os.environ, SAMPLE_DATE="20260301"))
        z = wt.runner.Program(x.display, wt.PROGRAM, "RIRAV1", "WXZEPHRIN", settings={"UTCCHeck": "TRUE"},
                              env={"TZ": "UTC"}, args=[grib], cwd=folder)
        try:
            z.windows()

            def route_pixels():
                """Columns of the chart (centre 40N 35W) between 30W and 20W that hold the route's
                magenta (the wind arrows there are blue), or -1 before the chart is drawn."""
                tree = z.dump()
                canvas = wt.canvas_of(tree)
                if canvas is None or wt.status_of(tree, 1) != "Mar-01 00:00 Matched overlay.":
                    return -1
                left, top, w, h, scale = canvas
                width, height, data = grab_pixels(x.display)

                def x_of(lon):
                    return left + w // 2 + int(f32(f32((lon + 35) * 2 * 60) * 0.7660444 / scale))

                x1, x2 = x_of(-29.5), x_of(-20.5)
                count = 0  # columns between 30W and 20W with a magenta line in them
                for px in range(max(0, x1), min(width, x2)):
                    hit = False
                    for py in range(max(0, top), min(height, top + h)):
                        i = (py * width + px) * 3
                        r, g, b = data[i], data[i + 1], data[i + 2]
                        # the line is smoothed into its background: reddish blue, little green
                        if r > 150 and b > 150 and g < 100:
                            hit = True
                            break
                    count += hit
                columns[0] = x2 - x1
                return count

            columns = [0]
            before = []
            wait_for(lambda: before.append(route_pixels()) or before[-1] >= 0, 20, "the sample chart")
            z.command(wt.ID.ID_TRACK)  # Show Track
            after = []
            wait_for(lambda: after.append(route_pixels()) or after[-1] > 0.8 * columns[0], 20, "the route on the chart")
            z.screenshot(x.display, "zephrin-tracker-route.png")
            check(before[-1] < 10, "no route before Show Track: %d columns" % before[-1])
            check(after[-1] > 0.8 * columns[0], "the route from 20W to 30W: %d of %d columns" % (after[-1], columns[0]))
            z.quit()
        finally:
            z.cleanup()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    wt.runner.run({"tracker_route": case_tracker_route})
