#!/bin/sh
# Puts the sample element file (NOAA 15, 18 and 19 as of 19 May 2024) into a data folder as
# weather.txt, so that a first start of the tracker plans passes. Elements already there are kept.
# The tracker shows the sample's age like any file's: update the elements for true predictions.
# usage: make-sample-elements.sh DATA_DIR
set -eu
data=${1:?usage: make-sample-elements.sh DATA_DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$data"
if [ ! -e "$data/weather.txt" ]; then
    cp "$top/data/corvane/weather-sample.txt" "$data/weather.txt.part"
    mv "$data/weather.txt.part" "$data/weather.txt"
fi
