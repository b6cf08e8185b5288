#!/bin/sh
# Runs each test of a GUI test program in a process of its own, on a display of its own
# (xvfb-test.sh): for tests whose effect lasts as long as their process, as a stop asked
# (kit/ModalLoops.h). Fails when one of them fails, or when the program lists none.
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 program [arguments...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift

# "Suite." on a line of its own, then "  Test" for each of its tests.
tests=$("$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
if [ -z "$tests" ]; then
    echo "$program lists no test" >&2
    exit 1
fi
failed=0
for test in $tests; do
    "$here/xvfb-test.sh" "$program" --gtest_filter="$test" "$@" || failed=1
done
exit $failed
