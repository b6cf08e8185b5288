#!/bin/sh
# Runs a libFuzzer target once on every file of its seed folder (the seeds and the crash inputs
# saved there), without searching: a quick check that none of them crashes, hangs or leaks. The
# time-out per input is for a hang, with room for a sanitizer build on a loaded machine.
#   fuzz-replay.sh <fuzz target> <seed folder>
set -eu
target=$1
seeds=$2
shift 2
for f in "$seeds"/*; do
  if [ -f "$f" ]; then set -- "$@" "$f"; fi
done
if [ $# -eq 0 ]; then
  echo "$(basename "$target"): no seed files in $seeds" >&2
  exit 1
fi
exec "$target" -timeout=60 -rss_limit_mb=4096 "$@"
