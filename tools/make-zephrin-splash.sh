#!/bin/sh
# Draws the chart viewer's splash picture (a sailing boat on a chart under a sky with isobars)
# with ImageMagick and writes it as a JPEG. usage: make-zephrin-splash.sh OUT.jpg
set -eu
out=${1:-data/zephrin/Splsh16.jpg}
convert -size 480x300 gradient:'#7fb4ea'-'#1d5fa8' \
  -fill none -stroke '#ffffff80' -strokewidth 2 \
  -draw "ellipse 360,70 150,50 0,360" -draw "ellipse 360,70 100,32 0,360" -draw "ellipse 360,70 50,16 0,360" \
  -stroke '#d0e4f7' -strokewidth 1 \
  -draw "line 0,200 480,200" -draw "line 0,250 480,250" -draw "line 120,0 120,300" -draw "line 240,0 240,300" -draw "line 360,0 360,300" \
  -stroke none -fill '#0b3d75' -draw "rectangle 0,215 480,300" \
  -fill '#2e8b57' -draw "polygon 0,215 60,170 130,190 170,215" \
  -fill white -draw "polygon 240,60 240,200 160,200" \
  -fill '#f3ead8' -draw "polygon 250,80 250,200 310,200" \
  -stroke '#5a3a1a' -strokewidth 3 -draw "line 245,50 245,212" -stroke none \
  -fill '#c62828' -draw "polygon 170,210 330,210 305,232 195,232" \
  -fill '#ffd54f' -draw "circle 430,40 430,62" \
  -fill white -stroke '#0b3d75' -strokewidth 1 -pointsize 40 -draw "text 20,60 'WxZephrin'" \
  -stroke none -pointsize 16 -draw "text 22,88 'GRIB weather charts at sea'" \
  -quality 85 "$out"
