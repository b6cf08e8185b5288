#!/bin/sh
# Measures the chart viewer's speed targets on two trees side by side (say today's main and a
# branch), in alternating rounds of one run so that both see the same load, and prints each target
# with the medians of both. What is measured:
#  - ChartDrawing_bench: a new record and a repaint drawn into the 1600 x 1200 picture in memory;
#  - ChartWindow_bench: a record change, a repaint after a change, an expose with nothing changed
#    and an animation tick in a real 1600 x 1200 window (a tree whose bench has no animation case
#    shows none), and the record change again on two cores (TWO_CORES);
#  - tools/measure-record-change.sh: a click on next/previous record to the last change of the
#    chart on screen, on the sample file and on a global 1-degree file (two alternating runs);
#  - tools/measure-start.sh: start to a drawn chart, and the memory then.
# Each figure is printed with the load average when it was taken.
# usage: measure-chart-speed.sh MAIN_TREE BRANCH_TREE [ROUNDS]   (default 3 rounds)
# Each tree needs a Release build with the benchmarks in BUILD (default build-bench):
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRA_BENCH=ON
#   cmake --build build-bench --target WxZephrin ChartDrawing_bench ChartWindow_bench
# environment: BUILD=<folder name in each tree>; TWO_CORES=<taskset list> (default 0,1);
#              CLICKS=<clicks a file for measure-record-change.sh> (default 21);
#              STARTS=<starts for measure-start.sh> (default 5);
#              MEASURE_DATA=<folder with the coast files> (else they are made, about a minute);
#              DAMAGE_TIMER=<damage-timer.c> (default ../shared/tools/damage-timer.c beside
#              BRANCH_TREE).
# needs: what measure-record-change.sh and measure-start.sh need, and xvfb-run.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 MAIN_TREE BRANCH_TREE [ROUNDS]" >&2; exit 2; }
main=$(cd "$1" && pwd)
branch=$(cd "$2" && pwd)
rounds=${3:-3}
build=${BUILD:-build-bench}
for tree in "$main" "$branch"; do
  for program in bin/WxZephrin zephrin/chart/ChartDrawing_bench zephrin/ChartWindow_bench; do
    [ -x "$tree/$build/$program" ] || { echo "no $tree/$build/$program: build it first" >&2; exit 1; }
  done
done
scratch=$(mktemp -d /tmp/measure-chart-speed.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
data=${MEASURE_DATA:-$scratch/coast}
if [ -z "${MEASURE_DATA:-}" ]; then
  "$branch/tools/make-coast-files.sh" "$data" > "$scratch/coast.log"
fi
# measure-start.sh wants the sample forecast beside the coast files.
export DAMAGE_TIMER="${DAMAGE_TIMER:-$branch/../shared/tools/damage-timer.c}"
mkdir -p "$scratch/start"
for f in 16807.dat locoord.xmp medcoord.xmp hicoord.xmp; do ln -s "$data/$f" "$scratch/start/$f"; done
sh "$branch/tools/make-sample-grib.sh" "$scratch/start/sample.grb"
/usr/bin/python3 - "$main" "$branch" "$build" "$rounds" "$scratch" "$data" <<'EOF'
import json, os, re, statistics, subprocess, sys

main, branch, build, rounds, scratch, coast = sys.argv[1:7]
rounds = int(rounds)
two_cores = os.environ.get("TWO_CORES", "0,1")
clicks = os.environ.get("CLICKS", "21")
starts = os.environ.get("STARTS", "5")
sides = {"main": main, "branch": branch}
figures = {}  # (what, side) -> [(value, load)]


def note(what, side, value):
    figures.setdefault((what, side), []).append((value, os.getloadavg()[0]))


def bench(side, program, pattern, prefix=()):
    """Runs a benchmark on a private Xvfb; returns {case name: [ms of each repetition]}."""
    out = os.path.join(scratch, "bench.json")
    env = dict(os.environ, NIMBRA_BENCH_COAST=coast)
    env.pop("WAYLAND_DISPLAY", None)
    subprocess.run(list(prefix) + ["xvfb-run", "-a", "-s", "-screen 0 1920x1440x24 -nolisten tcp",
                                   os.path.join(sides[side], build, program),
                                   "--benchmark_filter=" + pattern, "--benchmark_repetitions=3",
                                   "--benchmark_out_format=json", "--benchmark_out=" + out],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    found = {}
    for r in runs:
        if r.get("run_type") == "iteration":
            scale = {"ms": 1, "us": 1e-3, "ns": 1e-6}[r["time_unit"]]
            found.setdefault(r["run_name"].split("/")[0], []).append(r["real_time"] * scale)
    return found


for n in range(rounds):
    # Each round starts with the other side, so that neither always meets a warmer machine.
    order = ["main", "branch"] if n % 2 == 0 else ["branch", "main"]
    for side in order:
        drawing = bench(side, "zephrin/chart/ChartDrawing_bench", "BM_Chart(NewRecord|Repaint)$")
        for case, what in (("BM_ChartNewRecord", "drawing new record"), ("BM_ChartRepaint", "drawing repaint")):
            for v in drawing.get(case, []):
                note(what, side, v)
        window = bench(side, "zephrin/ChartWindow_bench", "BM_Window")
        for case, what in (("BM_WindowRecordChange", "window record change"),
                           ("BM_WindowRepaintAfterChange", "window repaint after change"),
                           ("BM_WindowExpose", "window expose"),
                           ("BM_WindowAnimationTick", "window animation tick")):
            for v in window.get(case, []):
                note(what, side, v)
        two = bench(side, "zephrin/ChartWindow_bench", "BM_WindowRecordChange", ["taskset", "-c", two_cores])
        for v in two.get("BM_WindowRecordChange", []):
            note("window record change, 2 cores", side, v)
        print("round %d %s done (load %.1f)" % (n + 1, side, os.getloadavg()[0]), flush=True)

# Clicks in alternating runs too (the load drifts): each run's median counts.
for n in range(2):
    for side in (["main", "branch"] if n % 2 == 0 else ["branch", "main"]):
        out = subprocess.run(["sh", os.path.join(branch, "tools/measure-record-change.sh"),
                              os.path.join(sides[side], build), clicks],
                             env=dict(os.environ, MEASURE_DATA=coast), capture_output=True, text=True)
        sys.stdout.write("".join(side + " " + line for line in out.stdout.splitlines(True)))
        if out.returncode != 0:
            print("measure-record-change.sh on %s failed: %s" % (side, out.stderr[-800:]))
        for m in re.finditer(r"^(\w+): median ([\d.]+) ms .*load average ([\d.]+)", out.stdout, re.M):
            figures.setdefault(("click to screen, %s file" % m.group(1), side), []).append(
                (float(m.group(2)), float(m.group(3))))

for side in ["main", "branch"]:
    tree = sides[side]
    out = subprocess.run(["sh", os.path.join(branch, "tools/measure-start.sh"), os.path.join(tree, build), starts],
                         env=dict(os.environ, MEASURE_DATA=os.path.join(scratch, "start")),
                         capture_output=True, text=True)
    m = re.search(r"drawn after ([\d.]+) s .*RSS ([\d.]+) MB at draw, ([\d.]+) MB settled; load average ([\d.]+)",
                  out.stdout)
    if m:
        load = float(m.group(4))
        figures[("start to drawn chart (ms)", side)] = [(float(m.group(1)) * 1000, load)]
        figures[("memory at the drawing (MB)", side)] = [(float(m.group(2)), load)]
        figures[("memory settled (MB)", side)] = [(float(m.group(3)), load)]
    else:
        print("measure-start.sh on %s: %s%s" % (side, out.stdout[-500:], out.stderr[-500:]))

targets = [
    ("window record change", "under 40 ms"),
    ("drawing new record", "under 35 ms"),
    ("click to screen, sample file", "under 60 ms"),
    ("click to screen, global file", "under 60 ms"),
    ("window animation tick", "under 50 ms"),
    ("animation records/s", "20 or more"),
    ("window expose", "under 2 ms"),
    ("start to drawn chart (ms)", "under 1000 ms"),
    ("memory at the drawing (MB)", "at most 64 MB above main"),
    ("memory settled (MB)", ""),
    ("window record change, 2 cores", "under 100 ms (%s)" % two_cores),
    ("window repaint after change", ""),
    ("drawing repaint", ""),
]


def cell(what, side):
    got = figures.get((what, side))
    if not got:
        return "-"
    return "%.1f (load %.1f)" % (statistics.median(v for v, _ in got),
                                 statistics.median(l for _, l in got))


# The animation's records a second, from the median time of its tick.
for side in ["main", "branch"]:
    got = figures.get(("window animation tick", side))
    if got:
        figures[("animation records/s", side)] = [(1000 / v, l) for v, l in got]


print()
print("%-32s %-26s %-22s %-22s" % ("what (ms unless said)", "target", "main", "branch"))
for what, target in targets:
    print("%-32s %-26s %-22s %-22s" % (what, target, cell(what, "main"), cell(what, "branch")))
print("(medians of every repetition of every round: %d rounds, 3 repetitions each for the benchmarks)" % rounds)
EOF
