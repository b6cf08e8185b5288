#!/bin/sh
# Measures what a person waits for when stepping through a forecast: the time from a click on the
# chart window's next-record button (then the previous-record button, in turn) to the last change
# of the chart area on screen, timed from outside the program by damage-timer (clicks through the
# X test extension, watches the X server's damage reports). Two files: the sample forecast
# (tools/make-sample-grib.sh) and the same weather over the whole globe at 1 degree (wind and
# pressure, 13 forecast times); the chart window 1600 by 1200 with the medium coastline, on a
# private Xvfb, with a private HOME and data folder. Prints each click's time and the median for
# each file.
# usage: measure-record-change.sh [BUILD_DIR [ROUNDS]]   (default build-rel, 21 clicks a file)
# environment: DAMAGE_TIMER=<damage-timer.c> (default ../shared/tools/damage-timer.c beside the
#              tree); MEASURE_DATA=<folder> takes the coast files from there (else they are made,
#              about a minute); RECORD_BUTTONS="NEXT_X NEXT_Y PREVIOUS_X PREVIOUS_Y" (screen pixels) where the
#              toolbar lays out otherwise than below.
# needs: Xvfb, xdotool, eccodes' grib_filter (libeccodes-tools), cc with libx11-dev, libxdamage-dev
#        and libxtst-dev.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-rel}
rounds=${2:-21}
program="$build/bin/WxZephrin"
[ -x "$program" ] || { echo "no $program: build the Release build first" >&2; exit 1; }
source=${DAMAGE_TIMER:-$top/../shared/tools/damage-timer.c}
[ -f "$source" ] || { echo "no $source: name damage-timer.c in DAMAGE_TIMER" >&2; exit 1; }
scratch=$(mktemp -d /tmp/measure-record-change.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cc -O2 -o "$scratch/damage-timer" "$source" -lX11 -lXdamage -lXfixes -lXtst
data=${MEASURE_DATA:-$scratch/coast}
[ -n "${MEASURE_DATA:-}" ] || "$top/tools/make-coast-files.sh" "$data" > "$scratch/coast.log"
sh "$top/tools/make-sample-grib.sh" "$scratch/sample.grb"
SAMPLE_AREA=global sh "$top/tools/make-sample-grib.sh" "$scratch/global.grb"
/usr/bin/python3 - "$program" "$rounds" "$scratch" "$data" <<'EOF'
import os, statistics, subprocess, sys, time

program, rounds, scratch, coast = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# The chart window's frame, put at (0, 99); its toolbar's previous-record and next-record buttons
# (the two after the record chooser), and the chart area below the toolbar.
FRAME_X, FRAME_Y, FRAME_WIDTH, FRAME_HEIGHT = 0, 99, 1600, 1290
buttons = os.environ.get("RECORD_BUTTONS", "899 145 861 145").split()
NEXT, PREVIOUS = (int(buttons[0]), int(buttons[1])), (int(buttons[2]), int(buttons[3]))
CHART_AREA = "0,165,1600,1195"


def run(name):
    grib = os.path.join(scratch, name + ".grb")
    home = os.path.join(scratch, "home-" + name)
    data = os.path.join(home, "xdg/nimbra/data")
    os.makedirs(data)
    for f in ("16807.dat", "locoord.xmp", "medcoord.xmp", "hicoord.xmp"):
        os.symlink(os.path.join(coast, f), os.path.join(data, f))
    with open(os.path.join(home, ".RIRAV1"), "w") as f:
        f.write("UTCCHeck=TRUE\n")
    readable, writable = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0", "1920x1440x24",
                               "-nolisten", "tcp"], pass_fds=(writable,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(writable)
    with os.fdopen(readable) as f:
        display = ":" + f.readline().strip()
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=os.path.join(home, "xdg"),
               TZ="UTC", GDK_BACKEND="x11", NO_AT_BRIDGE="1")
    env.pop("WAYLAND_DISPLAY", None)
    log = open(os.path.join(scratch, name + ".log"), "wb")
    proc = subprocess.Popen([program, grib], env=env, stdout=log, stderr=log)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name + ".grb"],
                               env=env, capture_output=True, text=True, timeout=60).stdout.split()
        if not found:
            sys.exit("%s: no chart window" % name)
        # With no window manager the chart window takes the whole screen itself: put it where the
        # button positions above expect it, and check that it is there (a click beside the
        # buttons would land on the chart and move it, and time that instead).
        subprocess.run(["xdotool", "windowsize", found[0], str(FRAME_WIDTH), str(FRAME_HEIGHT)], env=env, check=True)
        subprocess.run(["xdotool", "windowmove", found[0], str(FRAME_X), str(FRAME_Y)], env=env, check=True)
        time.sleep(3)  # the first drawing at the new size, the help book read after it
        geometry = dict(line.split("=", 1) for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", found[0]], env=env, capture_output=True, text=True,
            check=True).stdout.split())
        placed = tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        if placed != (FRAME_X, FRAME_Y, FRAME_WIDTH, FRAME_HEIGHT):
            sys.exit("%s: the chart window is at %s, not where the buttons are expected" % (name, placed))
        load = os.getloadavg()[0]
        out = subprocess.run([os.path.join(scratch, "damage-timer"), str(NEXT[0]), str(NEXT[1]), str(rounds), "1000",
                              str(PREVIOUS[0]), str(PREVIOUS[1])], env=dict(env, DT_REGION=CHART_AREA),
                             capture_output=True, text=True, timeout=600).stdout.split()
        times = [float(t) for t in out if t != "none"]
        if len(times) < rounds // 2:
            sys.exit("%s: most clicks changed nothing (%s): are the buttons where RECORD_BUTTONS says?" % (name, out))
        print("%s: %s ms" % (name, " ".join(out)))
        print("%s: median %.1f ms of %d clicks (min %.1f, max %.1f), load average %.2f"
              % (name, statistics.median(times), len(times), min(times), max(times), load), flush=True)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        server.terminate()
        server.wait()


for name in ("sample", "global"):
    run(name)
EOF
