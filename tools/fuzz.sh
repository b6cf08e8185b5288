#!/bin/sh
# Searches the fuzz targets for new crashes, a time-boxed run for each:
#   ./tools/fuzz.sh [seconds per target] [target...]
# (NIMBRA_FUZZ_SECONDS, 60 by default; all *_fuzz.cpp targets when none is named). Builds them in
# build-fuzz (NIMBRA_FUZZ_BUILD) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Each target starts from its seeds, <folder>/testdata/<target>/,
# and keeps what it learns in build-fuzz/corpus/<target>/. An input that crashes, leaks, hangs or
# runs out of memory is saved in the seed folder as crash-<hash> (leak-, timeout-, oom-): fix the
# decoder and commit the input with the fix; CTest replays it from then on.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${NIMBRA_FUZZ_SECONDS:-60}
case "${1:-}" in
  '' | *[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
build="${NIMBRA_FUZZ_BUILD:-$top/build-fuzz}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$top"

cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNIMBRA_SANITIZE=ON -DNIMBRA_FUZZ=ON -DNIMBRA_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target nimbra_fuzz_targets -j "$(nproc)"

# Every target with its source folder, as "folder/target".
targets=$(cd "$top" && find . -name '*_fuzz.cpp' -not -path './build*' |
  sed 's|^\./||; s|\.cpp$||' | sort)
if [ $# -gt 0 ]; then
  wanted=$*
  chosen=""
  for t in $targets; do
    for w in $wanted; do
      if [ "$(basename "$t")" = "$w" ]; then chosen="$chosen $t"; fi
    done
  done
  targets=$chosen
fi
if [ -z "$targets" ]; then
  echo "no fuzz target matches: $*" >&2
  exit 2
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
failed=""
for t in $targets; do
  name=$(basename "$t")
  seeds="$top/$(dirname "$t")/testdata/$name"
  corpus="$build/corpus/$name"
  mkdir -p "$seeds" "$corpus"
  echo "== $name: $seconds s"
  if ! "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$seeds/" "$corpus" "$seeds"; then
    failed="$failed $name"
  fi
done

if [ -n "$failed" ]; then
  echo "crashes found in:$failed" >&2
  echo "the inputs are in their seed folders (crash-*, leak-*, timeout-*, oom-*):" \
    "commit each with its fix" >&2
  exit 1
fi
echo "no crash found"
