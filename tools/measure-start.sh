#!/bin/sh
# Measures the chart viewer's start: the time from exec to the first fully drawn chart of the
# sample GRIB file, and the resident memory then and once the program has settled, on a private
# Xvfb. The program is watched from outside: Xvfb keeps its screen in a file (-fbdir) that is
# polled every 2 ms for the chart area of a reference picture taken after a warm-up start. The
# user's settings and data folder are not touched (a private HOME and XDG_DATA_HOME).
# usage: measure-start.sh [BUILD_DIR [ROUNDS]]   (default build-rel, 9 rounds)
# environment: MEASURE_DATA=<folder> takes prepared coast files and sample.grb from there;
#              MEASURE_REFERENCE=<file> compares the settled chart with the one saved there
#              by an earlier run (writes it when the file is not there), so that a change of
#              the start is shown to leave the chart as it was;
#              MEASURE_KEEP=1 keeps the scratch folder (logs).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-rel}
rounds=${2:-9}
program="$build/bin/WxZephrin"
[ -x "$program" ] || { echo "no $program: build the Release build first" >&2; exit 1; }
scratch=$(mktemp -d /tmp/measure-start.XXXXXX)
if [ -z "${MEASURE_KEEP:-}" ]; then trap 'rm -rf "$scratch"' EXIT; fi
data="$scratch/xdg/nimbra/data"
mkdir -p "$data"
if [ -n "${MEASURE_DATA:-}" ]; then
  for f in 16807.dat locoord.xmp medcoord.xmp hicoord.xmp sample.grb; do
    ln -s "$MEASURE_DATA/$f" "$data/$f"
  done
else
  "$top/tools/prepare-data.sh" "$build" "$data" > "$scratch/prepare.log"
fi
# A user who started the program before: the time zone notice is switched off.
printf 'UTCCHeck=TRUE\n' > "$scratch/.RIRAV1"
/usr/bin/python3 - "$program" "$rounds" "$scratch" <<'EOF'
import mmap, os, shutil, signal, statistics, struct, subprocess, sys, time

program, rounds, scratch = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = range(200, 640)

class Display:
    """A private Xvfb whose screen lies in a file; one for each start, so that nothing a start
    leaves on the display (a session bus launched for it, properties) helps the next one."""

    def __init__(self, n):
        self.fbdir = os.path.join(scratch, "fb%d" % n)
        os.mkdir(self.fbdir)
        # Xvfb picks a free display number itself and writes it once it accepts connections.
        readable, writable = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0",
                                        "1280x1024x24", "-nolisten", "tcp", "-fbdir", self.fbdir],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       pass_fds=(writable,))
        os.close(writable)
        with os.fdopen(readable) as f:
            self.name = ":" + f.readline().strip()
        if self.name == ":":
            sys.exit("Xvfb did not start")
        fbfile = os.path.join(self.fbdir, "Xvfb_screen0")
        with open(fbfile, "rb") as f:
            self.fb = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)
        head = struct.unpack(">25I", self.fb[:100])
        self.pixels = head[0] + 12 * head[19]
        self.bytes_per_line = head[12]

    def chart_area(self):
        # The chart area of the chart window (800x600 at 0,99 without a window manager), below
        # the menu and tool bars and above the status bar.
        fb, p, b = self.fb, self.pixels, self.bytes_per_line
        return b"".join(fb[p + y * b: p + y * b + 790 * 4] for y in rows)

    def close(self):
        self.fb.close()
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.fbdir, ignore_errors=True)

env = dict(os.environ, HOME=scratch, XDG_DATA_HOME=os.path.join(scratch, "xdg"))
env.pop("WAYLAND_DISPLAY", None)
sample = os.path.join(scratch, "xdg/nimbra/data/sample.grb")

def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def start(n, reference, settle):
    display = Display(n)
    chart_area = display.chart_area
    empty = chart_area()
    log = open(os.path.join(scratch, "program.log"), "ab")
    t0 = time.monotonic()
    proc = subprocess.Popen([program, sample], env=dict(env, DISPLAY=display.name), stdout=log,
                            stderr=log)
    drawn = None
    deadline = t0 + 30
    while time.monotonic() < deadline and proc.poll() is None:
        if reference is not None and chart_area() == reference:
            drawn = time.monotonic() - t0
            break
        time.sleep(0.002)
    rss_drawn = rss_kb(proc.pid) if proc.poll() is None else 0
    time.sleep(settle)
    picture = chart_area()
    rss_settled = rss_kb(proc.pid) if proc.poll() is None else 0
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    display.close()
    if picture == empty:
        sys.exit("nothing was drawn")
    return drawn, rss_drawn, rss_settled, picture

if True:
    # Warm-up start (caches, settings file): its settled chart is the reference.
    _, _, _, reference = start(0, None, 8)
    saved = os.environ.get("MEASURE_REFERENCE")
    if saved and os.path.exists(saved):
        with open(saved, "rb") as f:
            same = f.read() == reference
        print("chart %s the saved reference %s" % ("equals" if same else "DIFFERS FROM", saved))
        if not same:
            sys.exit(1)
    elif saved:
        with open(saved, "wb") as f:
            f.write(reference)
    times, rss_at_draw, rss_later, loads = [], [], [], []
    for i in range(rounds):
        loads.append(os.getloadavg()[0])
        drawn, rss_d, rss_s, picture = start(i + 1, reference, 3)
        if drawn is None:
            sys.exit("round %d: the chart was not drawn within 30 s" % (i + 1))
        times.append(drawn)
        rss_at_draw.append(rss_d / 1024)
        rss_later.append(rss_s / 1024)
        print("round %d: drawn after %.3f s, RSS %.1f MB then, %.1f MB 3 s later (load %.2f)"
              % (i + 1, drawn, rss_d / 1024, rss_s / 1024, loads[-1]), flush=True)
    print("median of %d rounds: drawn after %.3f s (min %.3f, max %.3f); RSS %.1f MB at draw, "
          "%.1f MB settled; load average %.2f" % (rounds, statistics.median(times), min(times),
          max(times), statistics.median(rss_at_draw), statistics.median(rss_later),
          statistics.median(loads)))
EOF
