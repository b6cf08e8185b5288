#!/bin/sh
# The package as a user gets it: builds the Release package (tests left out, so it stays quick),
# checks it with lintian, installs it with apt-get, runs the installed programs with a fresh home
# under Xvfb (tools/installed_programs_test.py), removes it and checks that nothing of it is left.
# usage: install-test.sh TEST_BUILD OUTPUT_DIR
#        install-test.sh --build-only
#   TEST_BUILD: the test build, whose tools plan the tracker's pass and write the viewer's picture
#   OUTPUT_DIR: where the screenshots are kept
#   --build-only: only builds the programs for the package (tools/test.sh does so beside its
#                 tests); a later full run finds them built.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="${NIMBRA_PACKAGE_BUILD:-$top/build-package}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# -O2, as Debian builds its packages (CMake's Release default is -O3, slower to build); with
# Debian's default compiler, every warning an error.
# The compiler cache keeps its base folder unset here: it then passes every path to the compiler
# as it is, so the check below sees what the build itself makes of the folders (with a base folder
# the cache would rewrite them into relative ones and hide a build that names them).
unset CCACHE_BASEDIR
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DNIMBRA_BENCH=OFF -DNIMBRA_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build" -j "$(nproc)"
if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi
test_build=$1
output=$2
rm -f "$build"/nimbra_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/nimbra_*.deb)
lintian --fail-on error "$deb"

$sudo apt-get install -y -qq --no-install-recommends "$deb"
status=0
# The installed programs name no folder of the source or build tree.
for program in WxZephrin wxcorvane xnimbra nimbra-apt-decode; do
  if grep -q -e "$top" -e "$build" "/usr/bin/$program"; then
    echo "/usr/bin/$program names the build machine's folders"
    status=1
  fi
done
files=$(dpkg-query -L nimbra)
# The desktop's triggers registered the file types and the entries.
grep -q "image/x-nimbra-picture:\*.dib" /usr/share/mime/globs2 || { echo "picture type not registered"; status=1; }
for case in chart tracker first_pass viewer; do
  /usr/bin/python3 "$top/tools/installed_programs_test.py" /usr/bin "$output" "$case" "$test_build" || status=1
done

$sudo apt-get remove -y -qq nimbra
# Every file of the package is gone, and every folder of it that no other package owns; the
# desktop's caches name none of its types.
for path in $files; do
  if [ -e "$path" ] && { [ ! -d "$path" ] || ! dpkg-query -S "$path" >/dev/null 2>&1; }; then
    echo "left after removal: $path"
    status=1
  fi
done
if grep -l "nimbra\|zephrin\|x-grib" /usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache 2>/dev/null; then
  echo "the desktop's caches still name the package's types"
  status=1
fi
if [ "$(dpkg-query -W -f '${db:Status-Status}' nimbra 2>/dev/null)" = "config-files" ]; then
  echo "configuration files left"
  status=1
fi
exit $status
