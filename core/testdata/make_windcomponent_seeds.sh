#!/bin/sh
# Seeds of the field-store fuzz target: small GRIB edition 1 files made from eccodes' GRIB1 sample.
# Run from this folder: sh make_windcomponent_seeds.sh
set -eu
out=WindComponent_fuzz
sample=/usr/share/eccodes/samples/GRIB1.tmpl
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grid="Ni=4,Nj=3,latitudeOfFirstGridPointInDegrees=10,latitudeOfLastGridPointInDegrees=8,longitudeOfFirstGridPointInDegrees=350,longitudeOfLastGridPointInDegrees=353,iDirectionIncrementInDegrees=1,jDirectionIncrementInDegrees=1,bitsPerValue=8"
rec() {  # name, extra keys, values
    cat > "$tmp/rules" <<RULES
set values = { $3 };
write "$tmp/$1";
RULES
    grib_set -s "$grid,$2" "$sample" "$tmp/base"
    grib_filter "$tmp/rules" "$tmp/base"
}
rec u "indicatorOfParameter=33,P1=6" "1,2,3,4,5,6,7,8,9,10,11,12"
rec v "indicatorOfParameter=34,P1=6" "-1,-2,0,4,5,6,7,8,9,10,11,0"
rec rain "indicatorOfParameter=140,P1=6" "0,1,1,0,0,1,0,0,1,1,0,0"
rec p "indicatorOfParameter=2,unitOfTimeRange=11,P1=2" "101300,101200,101100,101000,100900,100800,100700,100600,100500,100400,100300,100200"
rec scat "indicatorOfParameter=171,P1=0,longitudeOfFirstGridPointInDegrees=0,longitudeOfLastGridPointInDegrees=180,iDirectionIncrementInDegrees=60,Ni=4" "0,10,20,30,40,50,60,70,80,90,100,110"
grib_set -s bitmapPresent=1 "$tmp/p" "$tmp/pm"
cat "$tmp/u" "$tmp/v" "$tmp/rain" > "$out/wind_and_rain.grb"
cat "$tmp/pm" "$tmp/scat" > "$out/pressure_and_time.grb"
cp "$tmp/u" "$out/wind_u.grb"
