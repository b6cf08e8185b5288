#!/bin/sh
# The whole test suite: installs what it needs, then
#  1. builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, so that the
#     libFuzzer targets build too) and runs CTest: the tests, the window tests and the replay of
#     every fuzz target's seeds and saved crash inputs (replay only: the libraries carry no
#     coverage instrumentation for a search);
#  2. builds only the thread tests with ThreadSanitizer and runs them (CTest label "threads"; the
#     tracker's window thread tests among them, on an Xvfb display of their own);
#  3. runs the tests of what reads the clock or the local zone once more, after each of steps 1
#     and 2 (CTest label "clock", and the thread tests), under a clock shifted days and hours away
#     from the real one (faketime) and in a zone whose offset has minutes (Pacific/Chatham); the log
#     names the instant and the command that replays it;
#  4. builds the Debian package (its programs build beside steps 1 and 2, at the lowest
#     priority), installs it, runs the installed programs on a fresh home and removes it again
#     (tools/install-test.sh; screenshots in build-test/install-test-output).
# The time-boxed fuzz search is tools/fuzz.sh.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-packages.sh" --tests
build="${NIMBRA_TEST_BUILD:-$top/build-test}"
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$top"
status=0

# Line tables are all that the sanitizers' reports need, and much quicker to build and link than
# full debug information.
lines_only="-O2 -gline-tables-only -DNDEBUG"
cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$lines_only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$lines_only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNIMBRA_SANITIZE=ON -DNIMBRA_FUZZ=ON -DNIMBRA_FUZZ_COVERAGE=OFF -DNIMBRA_BENCH=OFF -DNIMBRA_WERROR=ON \
  -DNIMBRA_COAST_FILES=OFF -DNIMBRA_TEST_CODE_FLAGS=-O0
cmake --build "$build" -j "$jobs"

# The package's programs need nothing of the tests: they build beside them at the lowest
# priority, on the time the tests leave idle (window tests spend much of theirs waiting on a
# display), and the install test below finds them built.
package_log="$build/package-build.log"
nice -n 19 "$top/tools/install-test.sh" --build-only > "$package_log" 2>&1 &
package_build=$!

# Run as root (as CI runs), the tests run without the powers that let root past a file's mode or
# owner and a terminal's exclusive claim, so that they meet what a normal user meets. Root's other
# powers stay: one test becomes another user. The install test below keeps root for apt-get.
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  powers=$(sed -n 's/^\([a-z_][a-z_]*\)$/-\1/p' "$top/platform/testing/root-powers" | paste -s -d, -)
  as_user="setpriv --inh-caps=$powers --bounding-set=$powers"
fi

# A case that holds only at some hours of the day, on some days or in whole-hour zones passes or
# fails by the hour CI starts: the tests of what reads the wall clock or the zone run once more at
# another instant and in a zone whose offset has minutes and daylight saving (UTC+12:45, +13:45 in
# its summer). The instant lies before the real one by days and hours that follow the date, so that
# the runs try ever other instants and hours of the day; being past, files written now are not
# taken for old ones (the file system keeps the real time). The monotonic clock runs true, so that
# the waits and CTest's time-outs keep their length. The sanitizers' allocators read the clock while
# they hold a lock, which libfaketime's first reading (it allocates) would wait on for ever: they
# are told not to (allocator_release_to_os_interval_ms=-1, which only keeps freed pages mapped).
# The log names the instant and the replay.
clock_zone=Pacific/Chatham
clock_real=$(date +%s)
clock_day=$((clock_real / 86400))
clock_epoch=$((clock_real - (30 + clock_day * 37 % 300) * 86400 - (1 + clock_day * 7 % 23) * 3600 - 1800))
clock_at=$(date -u -d "@$clock_epoch" '+%Y-%m-%d %H:%M:%S UTC')
shifted_clock="env TZ=$clock_zone FAKETIME_DONT_FAKE_MONOTONIC=1 faketime"
shifted() {
  echo "== $1 once more, the clock at $clock_at in $clock_zone; to replay:"
  echo "   (cd $2 && $3 $shifted_clock '$clock_at' ctest --output-on-failure $4)"
}

(
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  cd "$build"
  failed=0
  $as_user ctest --output-on-failure -j "$jobs" || failed=1
  export ASAN_OPTIONS="$ASAN_OPTIONS:allocator_release_to_os_interval_ms=-1"
  shifted "the clock tests" "$build" "ASAN_OPTIONS=$ASAN_OPTIONS $as_user" "-L clock"
  # shellcheck disable=SC2086 # the words of a command
  $as_user $shifted_clock "$clock_at" ctest --output-on-failure -j "$jobs" -L clock || failed=1
  exit $failed
) || status=1

tsan="$build-tsan"
cmake -S "$top" -B "$tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$lines_only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$lines_only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNIMBRA_SANITIZE=thread -DNIMBRA_FUZZ=OFF -DNIMBRA_BENCH=OFF -DNIMBRA_WERROR=ON \
  -DNIMBRA_TEST_CODE_FLAGS=-O0
cmake --build "$tsan" --target nimbra_threads_tests -j "$jobs"
(
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tools/tsan.supp}"
  cd "$tsan"
  # clang 14's ThreadSanitizer cannot map its shadow memory on kernels that randomise more
  # address bits than it expects; run without randomisation where the system allows it.
  norandom=""
  if setarch "$(uname -m)" -R true 2>/dev/null; then norandom="setarch $(uname -m) -R"; fi
  failed=0
  # shellcheck disable=SC2086 # the words of a command
  $norandom $as_user ctest --output-on-failure -j "$jobs" -L threads || failed=1
  export TSAN_OPTIONS="$TSAN_OPTIONS:allocator_release_to_os_interval_ms=-1"
  shifted "the thread tests" "$tsan" "TSAN_OPTIONS=$TSAN_OPTIONS $norandom $as_user" "-L threads"
  # shellcheck disable=SC2086 # the words of a command
  $norandom $as_user $shifted_clock "$clock_at" ctest --output-on-failure -j "$jobs" -L threads || failed=1
  exit $failed
) || status=1

if wait "$package_build"; then
  "$top/tools/install-test.sh" "$build" "$build/install-test-output" || status=1
else
  cat "$package_log"
  echo "the package's build failed"
  status=1
fi

exit $status
