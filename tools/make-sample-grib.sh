#!/bin/sh
# Writes a sample GRIB edition 1 forecast for the chart viewer: 10 m wind (u and v, parameters 33
# and 34) and mean-sea-level pressure (parameter 2) over the North Atlantic (70N to 10N, 80W to 10E,
# 1 degree), forecast times 0 to 72 hours every 6 hours from today 00 UTC. The weather is made up:
# a depression crossing the ocean with its geostrophic wind. Made with eccodes' grib_filter from the
# GRIB1 sample of libeccodes-tools. SAMPLE_AREA=global writes the same weather over the whole globe
# (90N to 90S, 180W to 179E, 1 degree): the size of a global forecast, for measuring the chart.
# usage: make-sample-grib.sh OUT
set -eu
out=${1:?usage: make-sample-grib.sh OUT}
case ${SAMPLE_AREA:-atlantic} in
  atlantic) north=70 south=10 west=-80 east=10 ;;
  global) north=90 south=-90 west=-180 east=179 ;;
  *) echo "SAMPLE_AREA is atlantic or global" >&2; exit 2 ;;
esac
samples=${ECCODES_SAMPLES:-/usr/share/eccodes/samples}
date=${SAMPLE_DATE:-$(date -u +%Y%m%d)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rules="$tmp/rules"

# field PARAM STEP: the grib_filter list of values, rows from north to south.
field() {
  awk -v param="$1" -v step="$2" -v north="$north" -v south="$south" -v west="$west" -v east="$east" 'BEGIN {
    pi = 3.14159265358979
    clat = 45 + step * 10 / 72; clon = -50 + step * 30 / 72   # centre of the depression
    depth = 3500; r = 8                                        # Pa, degrees
    printf "{"
    n = 0
    for (lat = north; lat >= south; lat--) {
      for (lon = west; lon <= east; lon++) {
        dx = (lon - clon) * cos(lat * pi / 180); dy = lat - clat
        g = exp(-(dx * dx + dy * dy) / (r * r))
        if (param == 2) {
          v = 101500 + (lat - 40) * 20 - depth * g
        } else {
          # geostrophic wind of the depression, eased near the ground
          f = 2 * 7.292e-5 * sin(lat * pi / 180); metres = 111320
          if (f * f < 1e-10) f = (lat < 0 ? -1e-5 : 1e-5)          # the equator: no geostrophic limit
          dpdx = depth * g * 2 * dx / (r * r) / metres
          dpdy = depth * g * 2 * dy / (r * r) / metres
          if (param == 33) v = -0.7 * dpdy / (1.2 * f) + 4; else v = 0.7 * dpdx / (1.2 * f)
        }
        printf "%s%.2f", (n++ ? "," : ""), v
      }
    }
    printf "}"
  }'
}

: > "$rules"
for step in 0 6 12 18 24 30 36 42 48 54 60 66 72; do
  for param in 33 34 2; do
    if [ "$param" = 2 ]; then level="set indicatorOfTypeOfLevel = 102; set level = 0;"; bits=16
    else level="set indicatorOfTypeOfLevel = 105; set level = 10;"; bits=12; fi
    cat >> "$rules" <<RULES
set table2Version = 3; set centre = 98;
set Ni = $((east - west + 1)); set Nj = $((north - south + 1));
set latitudeOfFirstGridPointInDegrees = $north; set longitudeOfFirstGridPointInDegrees = $west;
set latitudeOfLastGridPointInDegrees = $south; set longitudeOfLastGridPointInDegrees = $east;
set iDirectionIncrementInDegrees = 1; set jDirectionIncrementInDegrees = 1;
set indicatorOfParameter = $param; $level
set dataDate = $date; set dataTime = 0; set unitOfTimeRange = 1; set P1 = $step; set P2 = 0;
set timeRangeIndicator = 0; set bitsPerValue = $bits;
set values = $(field $param $step);
write "$tmp/sample.grb";
RULES
  done
done
grib_filter "$rules" "$samples/regular_ll_sfc_grib1.tmpl"
mv "$tmp/sample.grb" "$out"
