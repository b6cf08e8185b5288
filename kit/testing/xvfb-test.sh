#!/bin/sh
# Runs a GUI test program on a private Xvfb display of its own. Xvfb picks a free display
# number itself (-displayfd), so parallel CTest runs never race for one as `xvfb-run -a` can.
# The server is ended by its process id when the test is done. NIMBRA_TEST_SCREEN gives another
# screen size than 1280x1024 (WIDTHxHEIGHT).
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 program [arguments...]" >&2
    exit 2
fi

# Listing the tests needs no display.
for a in "$@"; do
    case "$a" in --gtest_list_tests) exec "$@" ;; esac
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/nimbra-xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "${NIMBRA_TEST_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number once it accepts connections (bounded wait: 20 s).
n=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $n -ge 200 ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
    n=$((n + 1))
done

here=$(cd "$(dirname "$0")" && pwd)
DISPLAY=":$(head -n 1 "$dir/display")"
GDK_BACKEND=x11
NO_AT_BRIDGE=1
# The tests' own fonts (DejaVu alone): pictures and text extents do not change with the fonts
# a machine has installed beside the test packages.
FONTCONFIG_FILE="$here/fonts.conf"
LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export DISPLAY GDK_BACKEND NO_AT_BRIDGE FONTCONFIG_FILE LSAN_OPTIONS
"$@"
