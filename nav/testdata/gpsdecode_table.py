#!/usr/bin/python3
"""Decodes an AIS sentence file with gpsdecode (package gpsd-clients) and prints the ship table
it implies, one "mmsi field value" line per field, in the units and field names of CAIS::AISLog:
positions in 1/10000 minute, speed in 0.1 knot, course in 0.1 degree, draught in 0.1 m.

    /usr/bin/python3 nav/testdata/gpsdecode_table.py nav/testdata/ais_corpus.nmea
"""
import json
import re
import subprocess
import sys

with open(sys.argv[1], "rb") as f:
    out = subprocess.run(["gpsdecode", "-u", "-j"], stdin=f, capture_output=True, check=True).stdout

ships = {}
order = []
for line in out.decode("latin-1").splitlines():
    m = json.loads(line)
    if m.get("class") != "AIS" or m["type"] not in (1, 2, 3, 4, 5):
        continue
    mmsi = m["mmsi"]
    if mmsi not in ships:
        ships[mmsi] = {}
        order.append(mmsi)
    s = ships[mmsi]
    t = m["type"]
    if t in (1, 2, 3, 4) and "firstLat" not in s:
        s["firstLat"], s["firstLon"] = m["lat"], m["lon"]
    if t in (1, 2, 3):
        s.update(lat=m["lat"], lon=m["lon"], sog=m["speed"], cog=m["course"], status=m["status"],
                 heading=m["heading"], timeStamp=m["second"])
    elif t == 4:
        y, mo, d, h, mi, se = map(int, re.match(r"(\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)Z", m["timestamp"]).groups())
        s.update(lat=m["lat"], lon=m["lon"], sog=0, cog=0, status=10, heading=0, timeStamp=0,
                 name="Base Station", stationYear=y, stationMonth=mo, stationDay=d, stationHour=h,
                 stationMinute=mi, stationSecond=se)
    else:
        mo, d, h, mi = map(int, re.match(r"(\d+)-(\d+)T(\d+):(\d+)Z", m["eta"]).groups())
        s.update(imo=m["imo"], callSign=m["callsign"], name=m["shipname"], shipType=m["shiptype"],
                 etaMonth=mo, etaDay=d, etaHour=h, etaMinute=mi, draught=m["draught"],
                 destination=m["destination"])

for mmsi in order:
    for key, value in ships[mmsi].items():
        print(mmsi, key, value)
