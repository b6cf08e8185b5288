#!/bin/sh
# Set-up for a fresh machine: installs the packages, builds, prepares the data folder (coast
# files, a sample GRIB file and sample orbital elements) and starts the chart viewer when it has
# been built.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-packages.sh"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DNIMBRA_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
data="${XDG_DATA_HOME:-$HOME/.local/share}/nimbra/data"
mkdir -p "$data"
"$top/tools/prepare-data.sh" "$build" "$data"
if [ -x "$build/bin/WxZephrin" ]; then
  exec "$build/bin/WxZephrin" "$data/sample.grb"
fi
echo "Data prepared in $data"
