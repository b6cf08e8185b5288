#!/usr/bin/python3
"""The three programs in one chain, each in a real window of its test build on one Xvfb display:
- the tracker on the simulated receiver receives a pass in real time and stores its picture; the
  whole pass the image viewer needs (some 600 lines, five minutes of signal) is received at the
  same time with the tracker's own capture code on the simulator in virtual time; the simulator
  shows the Earth under the pass, land and sea from the coast files;
- the image viewer opens that picture, calibrated and registered, and its coastline lies on the
  picture's coasts; it lays a GRIB wind overlay from an eccodes-made file over it and exports the
  map file;
- the chart viewer opens the same GRIB file and paints the map file under its chart: the picture's
  pixels where its projection puts their registered positions, its arrows at the grid points where
  the image viewer drew its own, its coastline where the image viewer drew the same coast.
Screenshots of the three are kept in OUTPUT_DIR.

usage: chain_window_test.py XNIMBRA OUTPUT_DIR CASE [WXCORVANE WXZEPHRIN]
(the other two programs default to their places beside xnimbraUnderTest in the build)
"""
import glob
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, grab_pixels, f32  # noqa: E402
import command_ids  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "../../passes/testdata"))
from elements_in_time import shifted_elements  # noqa: E402

# The command ids by name of the tracker, the image viewer and the chart viewer.
TRACKER_ID = command_ids.load("corvane/CorvaneIds.h")
VIEWER_ID = command_ids.load("nimbra/NimbraIds.h")
CHART_ID = command_ids.load("zephrin/ZephrinIds.h")

BUILD = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "../..")
CORVANE = sys.argv[4] if len(sys.argv) > 4 else os.path.join(BUILD, "corvane/testing/wxcorvaneUnderTest")
ZEPHRIN = sys.argv[5] if len(sys.argv) > 5 else os.path.join(BUILD, "zephrin/testing/WxZephrinUnderTest")
PASS_MAKER = os.path.join(os.path.dirname(os.path.abspath(CORVANE)), "wxcorvane_test_pass")
NOAA = os.path.join(HERE, "../../passes/testdata/noaa.txt")
FIRMWARE = os.path.join(HERE, "../../data/corvane/simulator/12750080.HEX")

STATION = (55.5, 10.25)
GPS = (48.1173, 11.5167)  # where the simulated receiver's GPS puts the tracker
GPS_CLOCK = 1700000000  # the tracker's clock is set here; the simulated GPS reports that clock
START = 1716196800  # 2024-05-20 09:20 UTC, a few hours after the elements' epoch
SIGNAL_SECONDS = 300  # about 600 picture lines: enough for the telemetry search
# The wind: u and v (m/s) on a 2-degree grid round the pass, valid at 10:00, half an hour after it.
U_WIND, V_WIND = -8.0, 6.0
GRID_NORTH, GRID_SOUTH, GRID_WEST, GRID_EAST = 56, 36, -18, -2
COAST_LON = -9.0  # a coastline of kind C along this meridian
COAST_LATS = [40 + i * 0.5 for i in range(25)]
# The land: a block east of COAST_LON and an island west of it, closed rings with a point every
# quarter degree. The simulator colours the picture from them, the image viewer draws them.
LAND_EAST = -5.0


def ring(corners, step=0.25):
    points = []
    for (a_lat, a_lon), (b_lat, b_lon) in zip(corners, corners[1:] + corners[:1]):
        n = max(1, int(round(max(abs(b_lat - a_lat), abs(b_lon - a_lon)) / step)))
        points += [(a_lat + (b_lat - a_lat) * i / n, a_lon + (b_lon - a_lon) * i / n) for i in range(n)]
    return points + points[:1]


CONTINENT = ring([(40.0, COAST_LON), (52.0, COAST_LON), (52.0, LAND_EAST), (40.0, LAND_EAST)])
ISLAND_CORNERS = [(44.5, -14.0), (46.0, -16.0), (47.5, -14.0), (46.0, -12.0)]
ISLAND = ring(ISLAND_CORNERS)
EDGE_RADIUS = 3  # pixels
EDGE_CONTRAST = 50  # grey steps between the darkest and brightest pixel round a land/sea edge
RECORD_BYTES = 11
COAST = (174, 87, 0)  # both programs draw a coast of kind C in this brown
CHART_ARROW = (255, 0, 255)  # the chart's arrows of this wind
VIEWER_ARROW = (255, 255, 0)  # the image viewer's arrows of 20 to 30 knots (10 m/s and its 2.4 knots)


def make_grib(path):
    rows = (GRID_NORTH - GRID_SOUTH) // 2 + 1
    cols = (GRID_EAST - GRID_WEST) // 2 + 1
    rules = []
    for param, value in ((33, U_WIND), (34, V_WIND)):
        rules.append("""set table2Version = 3; set centre = 98;
set Ni = %d; set Nj = %d;
set latitudeOfFirstGridPointInDegrees = %d; set longitudeOfFirstGridPointInDegrees = %d;
set latitudeOfLastGridPointInDegrees = %d; set longitudeOfLastGridPointInDegrees = %d;
set iDirectionIncrementInDegrees = 2; set jDirectionIncrementInDegrees = 2;
set indicatorOfParameter = %d; set indicatorOfTypeOfLevel = 105; set level = 10;
set dataDate = 20240520; set dataTime = 600; set unitOfTimeRange = 1; set P1 = 4; set P2 = 0;
set timeRangeIndicator = 0; set bitsPerValue = 12;
set values = {%s};
write "%s";
""" % (cols, rows, GRID_NORTH, GRID_WEST, GRID_SOUTH, GRID_EAST, param,
       ",".join("%.1f" % value for _ in range(rows * cols)), path))
    with open(path + ".rules", "w") as f:
        f.write("".join(rules))
    subprocess.run(["/usr/bin/grib_filter", path + ".rules", "/usr/share/eccodes/samples/GRIB1.tmpl"], check=True)
    os.remove(path + ".rules")
    listed = subprocess.run(["/usr/bin/grib_get", "-p", "editionNumber,indicatorOfParameter,validityTime", path],
                            capture_output=True, text=True, check=True).stdout.split()
    check(listed == ["1", "33", "1000", "1", "34", "1000"], "eccodes reads the wind records back: %s" % listed)
    return [(lat, lon) for lat in range(GRID_NORTH, GRID_SOUTH - 1, -2) for lon in range(GRID_WEST, GRID_EAST + 1, 2)]


def make_shared(folder):
    """The shared files of all three: the simulator's firmware and a coastline along COAST_LON."""
    os.makedirs(os.path.join(folder, "simulator"), exist_ok=True)
    shutil.copy(FIRMWARE, os.path.join(folder, "simulator"))
    lines = "".join("%.4fXX%.4fC%s\r\n" % (lat, lon, mark)
                    for mark, points in (("1", CONTINENT), ("2", ISLAND)) for lat, lon in points)
    for name in ("locoord.xmp", "medcoord.xmp", "hicoord.xmp"):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write(lines)


def private_runtime():
    folder = tempfile.mkdtemp(prefix="chain-runtime-")
    os.chmod(folder, 0o700)
    return folder


def tree_line(tree, prefix):
    for line in tree:
        if line.startswith(prefix):
            return dict(p.split("=", 1) for p in line.split()[1:] if "=" in p)
    return {}


class Screen:
    def __init__(self, display):
        self.width, self.height, self.data = grab_pixels(display)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def near(self, x, y, radius, test):
        return any(test(self.pixel(x + dx, y + dy) or (0, 0, 0))
                   for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1))


def close(colour, want, tolerance=3):
    return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def step_tracker_window(x, work, shared):
    """The tracker in its window on the simulated receiver, its clock moved to GPS_CLOCK: with
    elements moved in time so that a pass over the GPS position starts just after, it receives
    the pass and stores the picture when told to stop."""
    folder = os.path.join(work, "tracker") + "/"
    os.makedirs(folder)

    def plan(since):
        return int(subprocess.run([PASS_MAKER, NOAA, "-", folder, str(GPS[0]), str(GPS[1]), str(since), "0"],
                                  capture_output=True, text=True, check=True).stdout.split()[0])

    # A pass the planner still picks when asked shortly before it or while it is under way (not
    # one a higher pass overlaps), due 10 s after the GPS clock starts: the
    # tracker plans again at its first fix, about then, and receives at once.
    aos = None
    for hour in range(48):
        candidate = plan(START + hour * 3600)
        if plan(candidate - 40) == candidate and plan(candidate + 30) == candidate:
            aos = candidate
            break
    check(aos is not None, "a pass for the tracker over %s within 48 hours of %s" % (
        GPS, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(START))))
    if aos is None:
        return
    with open(os.path.join(folder, "weather.txt"), "w") as f:
        f.write(shifted_elements(NOAA, GPS_CLOCK + 10 - aos))
    # On GPS_CLOCK from its start, so that no pass of the hour the test runs is received before the
    # request sets it there again.
    t = runner.Program(x.display, CORVANE, "NIMBRAG", "WXCORVANE",
                       settings={"First": "FALSE", "Lat": str(GPS[0]), "Lon": str(GPS[1])},
                       env={"XDG_RUNTIME_DIR": private_runtime(), "TZ": "UTC", "NIMBRA_RECEIVER": "simulator"},
                       shared=shared, clock_at=GPS_CLOCK)
    with open(os.path.join(t.home, ".NIMBRA"), "w") as f:
        f.write("WD=%s\nDefaultDirectory=%s\n" % (folder, folder))
    try:
        t.windows()
        t.set_clock(int(GPS_CLOCK - time.time()))

        def receiving():
            try:
                with open(os.path.join(t.home, ".NIMBRAG")) as f:
                    return "Visible=TRUE" in f.read()  # "Satellite Visible", set at the capture's start
            except OSError:
                return False

        wait_for(receiving, 40, "the tracker receiving the pass")
        # the synthesiser's 10 s lead-in, the lock, some lines (more than 5 are kept)
        wait_for(lambda: int(tree_line(t.dump(), "capture ").get("lines", 0)) >= 10, 90,
                 "ten lines of the pass demodulated")
        t.screenshot(x.display, "chain-1-tracker.png")
        t.command(TRACKER_ID.ID_STOP_RECEIVING)
        wait_for(lambda: glob.glob(folder + "*.dib"), 20, "the tracker's picture file")
        pictures = glob.glob(folder + "*.dib")
        check(len(pictures) == 1 and " NOAA " in os.path.basename(pictures[0]),
              "the tracker's picture: %s" % pictures)
        if pictures:
            with open(pictures[0], "rb") as f:
                data = f.read()
            check(b"STATION=48.117" in data and b"XXLOS=" in data, "the pass text in the tracker's picture")
        check(t.lines("messages.txt") == [], "no tracker message: %s" % t.lines("messages.txt"))
        t.quit()
    finally:
        t.cleanup()


def start_long_pass(work, shared):
    """The whole pass the image viewer works on: too long to wait for in real time, it is received
    with the tracker's own capture code (link, capture, demodulator, picture writer) on the
    simulated receiver in virtual time, and saved as the tracker saves pictures."""
    pictures = os.path.join(work, "pictures") + "/"
    os.makedirs(pictures)
    return pictures, subprocess.Popen([PASS_MAKER, NOAA, os.path.join(shared, "simulator") + "/", pictures,
                                       str(STATION[0]), str(STATION[1]), str(START), str(SIGNAL_SECONDS)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                      env=dict(os.environ, NIMBRA_SHARED_FILES=shared))  # the coast files


def finish_long_pass(maker):
    out, err = maker.communicate(timeout=60)
    check(maker.returncode == 0, "the long pass received: %s" % err)
    picture = out.split("\n")[0] if maker.returncode == 0 else None
    if picture:
        check(os.path.basename(picture).startswith("1 NOAA 19 Monday, May 20, 2024"),
              "the picture named as the tracker names it: %s" % picture)
        with open(picture, "rb") as f:
            data = f.read()
        check(b"STATION=55.5" in data and b"XXLOS=" in data, "the pass text in the picture file")
    return picture


def angle_between(a, b):
    return abs((a - b + 180) % 360 - 180)


def arrow_bearing(screen, base, north, east, colour, radius):
    """The bearing (degrees from north) from base to the middle of the arrow's pixels round it,
    through the screen points of local north and east; None without arrow pixels."""
    points = [(dx, dy) for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1)
              if dx * dx + dy * dy <= radius * radius and close(screen.pixel(base[0] + dx, base[1] + dy), colour)]
    if len(points) < 3:
        return None
    mx = sum(p[0] for p in points) / len(points)
    my = sum(p[1] for p in points) / len(points)
    nx, ny = north[0] - base[0], north[1] - base[1]
    ex, ey = east[0] - base[0], east[1] - base[1]
    det = ex * ny - ey * nx
    if det == 0:
        return None
    # (mx, my) = e * east + n * north
    e = (mx * ny - my * nx) / det
    n = (ex * my - ey * mx) / det
    return math.degrees(math.atan2(e, n)) % 360


def magenta(colour):
    # the chart's arrows, smoothed at their edges
    return colour is not None and colour[0] > 150 and colour[2] > 150 and colour[1] < 110


def upwind_share(screen, base, north, east, wanted, radius, upwind):
    """The share of the arrow's pixels round base (past its first 3 pixels) that lie on the side of
    the bearing upwind, through the screen points of local north and east; None without any."""
    nx, ny = north[0] - base[0], north[1] - base[1]
    ex, ey = east[0] - base[0], east[1] - base[1]
    det = ex * ny - ey * nx
    if det == 0:
        return None
    sides = []
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            if not 9 < dx * dx + dy * dy <= radius * radius:
                continue
            if not wanted(screen.pixel(base[0] + dx, base[1] + dy)):
                continue
            e = (dx * ny - dy * nx) / det
            n = (ex * dy - ey * dx) / det
            sides.append(angle_between(math.degrees(math.atan2(e, n)) % 360, upwind) < 90)
    return sum(sides) / len(sides) if len(sides) >= 3 else None


def screen_of(canvas, px, py):
    """Screen point of a picture pixel in the image viewer's canvas."""
    scale = float(canvas["scale"])
    sx, sy = (int(v) for v in canvas["screen"].split(","))
    ox, oy = (int(v) for v in canvas["origin"].split(","))
    return sx + ox + int(px * scale), sy + oy + int(py * scale)


def inside(lat, lon, corners):
    """Whether a point lies inside a polygon of (lat, lon) corners (even-odd)."""
    result = False
    for (a_lat, a_lon), (b_lat, b_lon) in zip(corners, corners[1:] + corners[:1]):
        if (a_lat > lat) != (b_lat > lat) and lon < a_lon + (lat - a_lat) / (b_lat - a_lat) * (b_lon - a_lon):
            result = not result
    return result


def check_outline_on_coast(n, height):
    """The viewer's coastline lies on the coasts of the received picture: its outline points
    (where the overlays place them, left channel) within EDGE_RADIUS pixels of a land/sea edge of
    the picture as calibrated; away from the coast there is no such edge, and land is the brighter."""
    coast = CONTINENT[:-1] + ISLAND[:-1]
    # Places at least 0.4 degrees from every coast, on land and at sea.
    away = [(lat + 0.25, lon + 0.25) for lat in range(38, 56) for lon in range(-20, 0)
            if min(abs(lat + 0.25 - c_lat) + abs(lon + 0.25 - c_lon) for c_lat, c_lon in coast) > 0.4]
    places = coast + away
    n.request("locate", "".join("%s %s\n" % p for p in places), "the outline positions")
    located = {}
    for line in n.lines("locate.txt"):
        lat, lon, px, py = line.split()
        if 0 < int(px) < 900 and EDGE_RADIUS + 5 <= int(py) < height - EDGE_RADIUS - 5:
            located[(float(lat), float(lon))] = (int(px), int(py))
    windows = {p: [(x + dx, y + dy) for dy in range(-EDGE_RADIUS, EDGE_RADIUS + 1)
                   for dx in range(-EDGE_RADIUS, EDGE_RADIUS + 1)] for p, (x, y) in located.items()}
    n.request("pixels", "".join("%d %d\n" % xy for w in windows.values() for xy in w), "the picture's pixels")
    grey = {}
    for line in n.lines("pixels.txt"):
        x, y, g = (int(v) for v in line.split())
        grey[(x, y)] = g

    def edge(p):
        values = [grey.get(xy, -1) for xy in windows[p]]
        values = [v for v in values if v >= 0]
        return bool(values) and max(values) - min(values) >= EDGE_CONTRAST

    on_picture = [p for p in coast if p in located]
    on_edge = [p for p in on_picture if edge(p)]
    share = len(on_edge) / len(on_picture) if on_picture else 0
    print("outline points within %d px of a land/sea edge: %d of %d (%.1f%%)"
          % (EDGE_RADIUS, len(on_edge), len(on_picture), 100 * share))
    check(len(on_picture) >= 40 and share >= 0.9,
          "the outline on the picture's coasts: %d of %d points, off the edge at %s"
          % (len(on_edge), len(on_picture), [p for p in on_picture if p not in on_edge][:20]))
    far = [p for p in away if p in located]
    far_edges = [p for p in far if edge(p)]
    print("places away from the coast with such an edge: %d of %d" % (len(far_edges), len(far)))
    check(len(far) >= 40 and len(far_edges) <= len(far) * 0.1,
          "no land/sea edge away from the coast: %d of %d places show one" % (len(far_edges), len(far)))
    centre = {p: grey.get(located[p], -1) for p in far}
    land = [v for p, v in centre.items() if v >= 0 and (
        (40 < p[0] < 52 and COAST_LON < p[1] < LAND_EAST) or inside(p[0], p[1], ISLAND_CORNERS))]
    sea = [v for p, v in centre.items() if v >= 0 and not (
        (40 < p[0] < 52 and COAST_LON < p[1] < LAND_EAST) or inside(p[0], p[1], ISLAND_CORNERS))]
    check(len(land) >= 5 and len(sea) >= 5 and min(land) > max(sea) - 60 and
          sum(land) / len(land) > sum(sea) / len(sea) + EDGE_CONTRAST,
          "land brighter than sea: land %s, sea %s" % (sorted(land), sorted(sea)))


def step_viewer(x, work, shared, picture, grib, grid):
    """Opens the picture (calibrated and registered at the open), lays the GRIB overlay and exports
    the map file. Returns the map file's records and the screen points of the grid and coast."""
    data = os.path.join(work, "zephrin-data") + "/"
    os.makedirs(data)
    runner.stand_in(data)  # the tracker has had its turn
    n = runner.Program(x.display, PROGRAM, "NIMBRA", "XNIMBRA", settings={"WD": data},
                       env={"XDG_RUNTIME_DIR": private_runtime(), "PATH": "/usr/bin:/bin", "TZ": "UTC"},
                       shared=shared, args=[picture])
    records = []
    try:
        tree = n.windows()
        state = tree_line(tree, "picture ")
        check(state.get("calibrated") == "1" and state.get("aligned") == "1",
              "the picture calibrated and aligned: %s" % state)
        track = tree_line(tree, "track ")
        first = [float(v) for v in track.get("first", "0,0").split(",")]
        last = [float(v) for v in track.get("last", "0,0").split(",")]
        check(first[0] > last[0] + 10, "registered on a southbound pass: %s" % track)
        check_outline_on_coast(n, int(state.get("height", 0)))

        # GRIB Overlay: its file dialog answered with the file
        n.answer("ok|path=" + grib)
        n.command(VIEWER_ID.ID_CHANNEL_GRIB_OVERLAY)
        wait_for(lambda: tree_line(n.dump(), "picture ").get("grib") == "1", 20, "the GRIB overlay")
        state = tree_line(n.dump(), "picture ")
        check(state.get("records") == "2", "the u and v records: %s" % state)
        check(n.lines("messages.txt") == [], "no message: %s" % n.lines("messages.txt"))

        n.command(VIEWER_ID.ID_FILE_EXPORT_MAP)
        maps = sorted(glob.glob(os.path.join(data, "*.ZMP")))
        check([os.path.basename(m) for m in maps] == ["100.ZMP"], "the map file: %s" % maps)
        if maps:
            with open(maps[0], "rb") as f:
                raw = f.read()
            records = [struct.unpack_from("<ffBBB", raw, i) for i in range(0, len(raw) - RECORD_BYTES + 1,
                                                                            RECORD_BYTES)]
        # Where the viewer puts the grid points and the coast, and what the screen shows there.
        offsets = [(lat + 0.5, lon) for lat, lon in grid] + [(lat, lon + 0.5) for lat, lon in grid]
        n.request("locate", "".join("%s %s\n" % p for p in grid + offsets + [(lat, COAST_LON) for lat in COAST_LATS]),
                  "the picture positions")
        located = {}
        for line in n.lines("locate.txt"):
            lat, lon, px, py = line.split()
            located[(float(lat), float(lon))] = (int(px), int(py))
        canvas = tree_line(n.dump(), "canvas ")
        seen = {"marks": []}

        def overlays_drawn():
            """What is wrong with the marks, arrows and coastline on the screen now."""
            problems = []
            screen = Screen(x.display)
            marks = seen["marks"] = [
                p for p in grid if located.get(p, (0, 0))[0] > 0 and
                screen.near(*screen_of(canvas, *located[p]), 4, lambda c: close(c, (255, 255, 64)))]
            on_pass = [p for p in grid if located.get(p, (0, 0))[0] > 0 and located[p][1] > 0]
            if not (len(on_pass) >= 6 and len(marks) >= len(on_pass) // 2):
                problems.append("wind marks at the grid points on the pass: %d of %d" % (len(marks), len(on_pass)))
            # Which way the arrows point, as a bearing through the picture's local north and east.
            bearings = {}
            for p in marks:
                base = screen_of(canvas, *located[p])
                north = screen_of(canvas, *located.get((p[0] + 0.5, p[1]), (0, 0)))
                east = screen_of(canvas, *located.get((p[0], p[1] + 0.5), (0, 0)))
                b = arrow_bearing(screen, base, north, east, VIEWER_ARROW, 14)
                if b is not None:
                    bearings[p] = b
            # As wind barbs do, the shafts run into the wind, towards where it comes from.
            wind = math.degrees(math.atan2(-U_WIND, -V_WIND)) % 360
            along = [p for p, b in bearings.items() if angle_between(b, wind) < 35]
            if not (len(bearings) >= len(marks) * 0.8 and len(along) >= len(bearings) * 0.8):
                problems.append("the viewer's arrows point into the wind (%.0f): %s" % (wind, bearings))
            # The coastline drawn over the left channel where the registration puts the coast file's
            # points (the ones well inside the canvas).
            inside = [lat for lat in COAST_LATS if located.get((lat, COAST_LON), (0, 0))[0] > 0 and
                      located[(lat, COAST_LON)][1] > 0]
            coast = [lat for lat in inside
                     if screen.near(*screen_of(canvas, *located[(lat, COAST_LON)]), 1, lambda c: close(c, COAST))]
            if not (len(inside) >= 5 and len(coast) >= len(inside) - 1):
                problems.append("the viewer's coastline at %s of %s" % (coast, inside))
            return problems

        # The overlays are on the screen a moment after the window tree tells where.
        for problem in runner.until_right(overlays_drawn):
            check(False, problem)
        marks = seen["marks"]
        n.screenshot(x.display, "chain-2-viewer.png")
        n.quit()
    finally:
        n.cleanup()
    return records, marks


def chart_xy(canvas, centre, lat, lon):
    left, top, w, h, scale = canvas
    x = int(f32(f32((lon - centre[1]) * 2 * 60) * f32(math.cos(math.radians(centre[0]))) / scale))
    y = int(f32((lat - centre[0]) * 60 * -2 / scale))
    return left + w // 2 + x, top + h // 2 + y


def step_chart(x, work, shared, grib, records, marks):
    """The chart viewer opens the GRIB file and paints the map file under its chart."""
    z = runner.Program(x.display, ZEPHRIN, "RIRAV1", "WXZEPHRIN", settings={"UTCCHeck": "TRUE", "RES": "STD"},
                       env={"TZ": "UTC"}, args=[grib], shared=shared)
    try:
        z.windows()
        data = os.path.join(z.home, ".local/share/nimbra/data/")
        shutil.copy(os.path.join(work, "zephrin-data", "100.ZMP"), data)
        z.command(CHART_ID.ID_MOSAIC)
        centre = ((GRID_NORTH + GRID_SOUTH) // 2, (GRID_WEST + GRID_EAST) // 2)
        seen = {"canvas": None, "screen": None}

        def map_drawn():
            """What is wrong with the chart at the mosaic's scale and the map's pixels on it now."""
            c = tree_line(z.dump(), "canvas ")
            canvas = None
            if c:
                cx, cy = (int(v) for v in c["screen"].split(","))
                cw, ch = (int(v) for v in c["size"].split(","))
                canvas = (cx, cy, cw, ch, float(c["scale"]))
            seen["canvas"] = canvas
            if canvas is None or abs(canvas[4] - 5) >= 1e-4:
                return ["the chart at the mosaic's scale: %s" % (c,)]
            screen = seen["screen"] = Screen(x.display)
            # The picture's pixels where the chart's projection puts their registered positions.
            step = max(1, len(records) // 400)
            shown = tried = 0
            for lat, lon, r, g, b in records[::step]:
                px, py = chart_xy(canvas, centre, lat, lon)
                if not (canvas[0] + 40 < px < canvas[0] + canvas[2] - 40 and
                        canvas[1] + 40 < py < canvas[1] + canvas[3] - 40):
                    continue
                tried += 1
                if screen.near(px, py, 1, lambda col: close(col, (r, g, b), 6)):
                    shown += 1
            if not (tried > 50 and shown >= tried * 0.8):
                return ["map pixels in place: %d of %d" % (shown, tried)]
            return []

        # The map is painted under the chart a moment after its command.
        for problem in runner.until_right(map_drawn):
            check(False, problem)
        z.screenshot(x.display, "chain-3-chart.png")
        canvas, screen = seen["canvas"], seen["screen"]
        if canvas is None or screen is None:
            return
        # The chart's arrows at the grid points where the viewer drew its arrows' marks.
        # (the chart's centre, under its position cross, left out)
        marks = [p for p in marks if p != centre]
        arrows = [p for p in marks
                  if screen.near(*chart_xy(canvas, centre, *p), 5, lambda col: close(col, CHART_ARROW))]
        check(len(marks) >= 20 and len(arrows) == len(marks),
              "chart arrows at the viewer's grid points: %s of %s" % (arrows, marks))
        # Both draw their arrow from the grid point towards where the wind comes from: the image
        # viewer a wind barb into the wind, the chart an arrow that ends at the grid point.
        upwind = math.degrees(math.atan2(-U_WIND, -V_WIND)) % 360
        shares = {p: upwind_share(screen, chart_xy(canvas, centre, *p), chart_xy(canvas, centre, p[0] + 0.5, p[1]),
                                  chart_xy(canvas, centre, p[0], p[1] + 0.5), magenta, 14, upwind)
                  for p in arrows}
        along = [p for p, share in shares.items() if share is not None and share > 0.7]
        check(len(along) >= len(arrows) * 0.8, "the chart's arrows on the upwind side: %s" % shares)
        # The chart's coastline runs through the picture where the viewer drew it.
        coast = [lat for lat in COAST_LATS if screen.near(*chart_xy(canvas, centre, lat, COAST_LON), 1,
                                                          lambda col: close(col, COAST))]
        check(len(coast) >= len(COAST_LATS) - 2, "the chart's coastline at %s" % coast)
        # Just beside the coastline the chart shows the picture's pixel of that place.
        for lat in COAST_LATS[2::6]:
            px, py = chart_xy(canvas, centre, lat, COAST_LON)
            lon = COAST_LON + 0.2
            nearest = min(records, key=lambda r: (r[0] - lat) ** 2 + ((r[1] - lon) * 0.7) ** 2)
            qx, qy = chart_xy(canvas, centre, nearest[0], nearest[1])
            check(screen.near(qx, qy, 1, lambda col: close(col, nearest[2:], 6)),
                  "the picture beside the coast at %.1fN: %s" % (lat, nearest))
        z.quit()
    finally:
        z.cleanup()


def case_chain(x):
    work = tempfile.mkdtemp(prefix="chain-")
    try:
        shared = os.path.join(work, "shared")
        make_shared(shared)
        grib = os.path.join(work, "wind.grb")
        grid = make_grib(grib)
        _, maker = start_long_pass(work, shared)
        step_tracker_window(x, work, shared)
        picture = finish_long_pass(maker)
        if not picture:
            return
        records, marks = step_viewer(x, work, shared, picture, grib, grid)
        if records:
            step_chart(x, work, shared, grib, records, marks)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    runner.run({"chain": case_chain})
