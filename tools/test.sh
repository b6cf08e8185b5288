#!/bin/sh
# The whole test suite: installs what it needs, then
#  1. builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, so that the
#     libFuzzer targets build too) and runs CTest: the tests, the window tests and the replay of
#     every fuzz target's seeds and saved crash inputs (replay only: the libraries carry no
#     coverage instrumentation for a search);
#  2. builds only the thread tests with ThreadSanitizer and runs them (CTest label "threads"; the
#     tracker's window thread tests among them, on an Xvfb display of their own);
#  3. builds the Debian package (its programs build beside steps 1 and 2, at the lowest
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

(
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  cd "$build"
  $as_user ctest --output-on-failure -j "$jobs"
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
  # shellcheck disable=SC2086 # the words of a command
  $norandom $as_user ctest --output-on-failure -j "$jobs" -L threads
) || status=1

if wait "$package_build"; then
  "$top/tools/install-test.sh" "$build" "$build/install-test-output" || status=1
else
  cat "$package_log"
  echo "the package's build failed"
  status=1
fi

exit $status
