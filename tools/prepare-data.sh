#!/bin/sh
# Fills a data folder with what the programs read: the coast files converted from Debian's
# GSHHG data, a sample GRIB edition 1 forecast and, unless the folder has elements, a sample
# element file for the tracker.
# usage: prepare-data.sh BUILD_DIR DATA_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
data=$2
mkdir -p "$data"
"$top/tools/make-coast-files.sh" "$data"
"$top/tools/make-sample-grib.sh" "$data/sample.grb"
"$top/tools/make-sample-elements.sh" "$data"
