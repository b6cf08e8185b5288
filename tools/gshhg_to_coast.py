#!/usr/bin/python3
"""Converts GMT's multi-segment coastline export (`gmt coast -M`: segments headed by '>', lines of
'lon<TAB>lat') into the programs' coast-file formats.

usage: gshhg_to_coast.py xmp|dat < gmt-output > coast-file

xmp: one 'latXXlon<kind><mark>\\r\\n' line per point. Kind 'A' for land outlines (GSHHG levels 1 and
     3), 'B' for lake shores (levels 2 and 4); the segment mark changes at every segment.
dat: '#' before every segment, then one 'lon\\tlat\\n' line per point.
"""
import re
import sys

LEVEL = re.compile(r"Level\s+(\d+)")
# Segment marks: printable characters; consecutive segments always get different ones.
MARKS = [chr(c) for c in range(ord("!"), ord("~") + 1)]


def points(stream):
    """Yields (segment number, level, lon, lat) for every point; segments count from 1."""
    segment = 0
    level = 1
    for line in stream:
        line = line.strip()
        if not line:
            continue
        if line.startswith(">"):
            segment += 1
            m = LEVEL.search(line)
            level = int(m.group(1)) if m else 1
            continue
        fields = line.split()
        if len(fields) < 2:
            continue
        try:
            lon = float(fields[0])
            lat = float(fields[1])
        except ValueError:
            continue
        yield segment, level, lon, lat


def write_xmp(stream, out):
    for segment, level, lon, lat in points(stream):
        kind = "B" if level in (2, 4) else "A"
        mark = MARKS[segment % len(MARKS)]
        out.write("%.6fXX%.6f%s%s\r\n" % (lat, lon, kind, mark))


def write_dat(stream, out):
    current = None
    for segment, _level, lon, lat in points(stream):
        if segment != current:
            out.write("#\n")
            current = segment
        out.write("%.6f\t%.6f\n" % (lon, lat))


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("xmp", "dat"):
        sys.stderr.write("usage: gshhg_to_coast.py xmp|dat < gmt-output > coast-file\n")
        return 2
    out = sys.stdout
    if sys.argv[1] == "xmp":
        write_xmp(sys.stdin, out)
    else:
        write_dat(sys.stdin, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
