#!/bin/sh
# Converts Debian's GSHHG coastlines (packages gmt, gmt-gshhg-low, gmt-gshhg-high) into the coast
# files the programs read: locoord.xmp (low resolution), medcoord.xmp (intermediate), hicoord.xmp
# (high; it holds more points than the coast table, which fills and stops) and 16807.dat (national
# borders, high resolution). Existing files are replaced.
# usage: make-coast-files.sh DATA_DIR
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 DATA_DIR" >&2
    exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
data=$(cd "$1" && pwd)
convert="/usr/bin/python3 $top/tools/gshhg_to_coast.py"
# gmt writes its history file into the working folder: keep it out of the data folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
region=-R-180/180/-90/90
make() { # FILE FORMAT GMT-OPTIONS...
    file=$1
    format=$2
    shift 2
    gmt coast $region -M "$@" | $convert "$format" > "$work/$file.part"
    mv "$work/$file.part" "$data/$file"
}
make locoord.xmp xmp -Dl -W
make medcoord.xmp xmp -Di -W
make hicoord.xmp xmp -Dh -W
make 16807.dat dat -Dh -N1
echo "coast files written to $data"
