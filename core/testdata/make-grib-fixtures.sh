#!/bin/sh
# Makes the GRIB edition 1 fixtures of the decoder tests with eccodes' own encoder (grib_filter)
# from the GRIB1 samples of libeccodes-tools, so that the decoder is checked against files it did
# not write. The fixtures are committed; run this again only to change them.
# usage: make-grib-fixtures.sh OUTDIR
set -eu
out=${1:?usage: make-grib-fixtures.sh OUTDIR}
samples=${ECCODES_SAMPLES:-/usr/share/eccodes/samples}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# values COUNT EXPRESSION: a grib_filter list of COUNT values, EXPRESSION in i (awk).
values() {
  awk -v n="$1" "BEGIN { printf \"{\"; for (i = 0; i < n; i++) { v = $2; printf \"%s%.6f\", (i ? \",\" : \"\"), v } printf \"}\" }"
}

# record SAMPLE OUT RULES: one record from a sample through grib_filter rules.
record() {
  printf '%s\nwrite "%s";\n' "$3" "$2" > "$tmp/rules"
  grib_filter "$tmp/rules" "$samples/$1.tmpl"
}

# Grid type 0, 12 bits: 10 m wind u on 16 x 31 points.
record regular_ll_sfc_grib1 "$out/latlon_12bit.grb" "
set indicatorOfParameter = 33; set indicatorOfTypeOfLevel = 105; set level = 10;
set dataDate = 20240315; set dataTime = 1200; set P1 = 6; set bitsPerValue = 12;
set values = $(values 496 'sin(i / 7) * 15 + (i % 16) * 0.3');"

# Grid type 4 (Gaussian), 16 bits: mean-sea-level pressure, 128 x 64 points.
record regular_gg_sfc_grib1 "$out/gaussian_16bit.grb" "
set indicatorOfParameter = 2; set indicatorOfTypeOfLevel = 102; set level = 0;
set dataDate = 20231231; set dataTime = 1800; set P1 = 12; set bitsPerValue = 16;
set values = $(values 8192 '101325 + 2500 * sin(i / 300) + 40 * cos(i / 3)');"

# Grid type 10 (rotated latitude/longitude), 8 bits: 10 m wind v.
record rotated_ll_sfc_grib1 "$out/rotated_8bit.grb" "
set indicatorOfParameter = 34; set indicatorOfTypeOfLevel = 105; set level = 10;
set dataDate = 20240101; set dataTime = 0; set P1 = 0; set bitsPerValue = 8;
set values = $(values 496 '-20 + (i * 37 % 400) / 10');"

# Grid type 5 (polar stereographic), 24 bits: temperature. Rows run south to north (scanning
# mode 64): for projected grids scanned north to south, grib_get_data lists the rows reversed.
record polar_stereographic_sfc_grib1 "$out/polar_24bit.grb" "
set indicatorOfParameter = 11; set indicatorOfTypeOfLevel = 100; set level = 850;
set orientationOfTheGrid = -30000; set DxInMetres = 50000; set DyInMetres = 50000; set jScansPositively = 1;
set dataDate = 20240601; set dataTime = 600; set P1 = 24; set bitsPerValue = 24;
set values = $(values 496 '250 + i * 0.0123 + sin(i) * 3');"

# Grid type 3 (Lambert conformal), 16 bits: made from the polar stereographic sample, rows south
# to north as above.
grib_set -s dataRepresentationType=3 "$samples/polar_stereographic_sfc_grib1.tmpl" "$tmp/lambert.tmpl"
printf '%s\nwrite "%s";\n' "
set LoV = -20000; set DxInMetres = 20000; set DyInMetres = 20000;
set Latin1 = 45000; set Latin2 = 45000; set latitudeOfFirstGridPoint = 40000; set jScansPositively = 1;
set longitudeOfFirstGridPoint = -40000;
set indicatorOfParameter = 7; set indicatorOfTypeOfLevel = 100; set level = 500;
set dataDate = 20240202; set dataTime = 0; set P1 = 48; set bitsPerValue = 16;
set values = $(values 496 '5500 + i * 0.75');" "$out/lambert_16bit.grb" > "$tmp/rules"
grib_filter "$tmp/rules" "$tmp/lambert.tmpl"

# Bit-map, 1 bit: a mask with every seventh point missing (9999 marks missing for grib_filter).
record regular_ll_sfc_grib1 "$out/bitmap_1bit.grb" "
set indicatorOfParameter = 81; set bitmapPresent = 1; set missingValue = 9999; set bitsPerValue = 1;
set values = $(values 496 '(i % 7 == 3) ? 9999 : (i % 3 == 0)');"

# Bit-map, 16 bits: wave height over sea only.
record regular_ll_sfc_grib1 "$out/bitmap_16bit.grb" "
set indicatorOfParameter = 100; set bitmapPresent = 1; set missingValue = 9999; set bitsPerValue = 16;
set P1 = 3; set values = $(values 496 '(i % 16 < 5 || i > 400) ? 9999 : 1.5 + i * 0.01');"

# Constant field: eccodes packs it with 0 bits per value. (With a decimal scale factor eccodes
# stores the value itself as reference, not scaled by 10^D, so D stays 0 here.)
record regular_ll_sfc_grib1 "$out/constant.grb" "
set indicatorOfParameter = 71; set values = $(values 496 '7.89');"

# Several records: wind u and v at 10 m and pressure, forecast 0, 6 and 12 hours, one at 500 hPa.
: > "$out/multi.grb"
for step in 0 6 12; do
  for param in 33 34 2; do
    level_rules="set indicatorOfTypeOfLevel = 105; set level = 10;"
    [ "$param" = 2 ] && level_rules="set indicatorOfTypeOfLevel = 102; set level = 0;"
    record regular_ll_sfc_grib1 "$tmp/one.grb" "
$level_rules set indicatorOfParameter = $param; set dataDate = 20240710; set dataTime = 600;
set P1 = $step; set bitsPerValue = 16;
set values = $(values 496 "$param * 10 + $step + sin(i / 9) * 5");"
    cat "$tmp/one.grb" >> "$out/multi.grb"
  done
done
record regular_ll_sfc_grib1 "$tmp/one.grb" "
set indicatorOfParameter = 7; set indicatorOfTypeOfLevel = 100; set level = 500; set P1 = 24;
set bitsPerValue = 12; set values = $(values 496 '5600 + i');"
cat "$tmp/one.grb" >> "$out/multi.grb"

# Junk before, between and after records; "GRIB" candidates start at every octet of the window.
{
  printf 'junk at the start GR'
  cat "$out/latlon_12bit.grb"
  printf 'xGGRI GRGRIx G'
  cat "$out/rotated_8bit.grb"
  printf 'abc'
  cat "$out/constant.grb"
  printf 'trailing junk'
} > "$out/junk.grb"

# Cut 100 octets into the fifth record of multi.grb.
offset() { grib_get -w count="$1" -p offset "$out/multi.grb"; }
head -c $(($(offset 5) + 100)) "$out/multi.grb" > "$out/truncated.grb"

# Compressed: one stream, two concatenated streams, and a damaged stream.
bzip2 -c "$out/multi.grb" > "$out/multi.grb.bz2"
head -c "$(offset 6)" "$out/multi.grb" | bzip2 -c > "$out/multistream.grb.bz2"
tail -c +$(($(offset 6) + 1)) "$out/multi.grb" | bzip2 -c >> "$out/multistream.grb.bz2"
cp "$out/multi.grb.bz2" "$out/corrupt.grb.bz2"
printf '\377\377\377\377\377\377\377\377' |
  dd of="$out/corrupt.grb.bz2" bs=1 seek=200 conv=notrunc status=none

# Seeds of the decoder's fuzz target: the small files.
mkdir -p "$out/grib_fuzz"
for f in latlon_12bit bitmap_1bit bitmap_16bit constant rotated_8bit polar_24bit lambert_16bit junk; do
  cp "$out/$f.grb" "$out/grib_fuzz/"
done
