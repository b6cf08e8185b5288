#!/usr/bin/python3
# Independent reader of a map file: headerless 11-byte records, little-endian single floats
# latitude and longitude, then red, green, blue. Prints the count and the records asked for.
import struct
import sys

data = open(sys.argv[1], "rb").read()
count, rest = divmod(len(data), 11)
print("COUNT", count, rest)
for arg in sys.argv[2:]:
    i = int(arg)
    lat, lon, r, g, b = struct.unpack_from("<ffBBB", data, i * 11)
    print("R", i, repr(lat), repr(lon), r, g, b)
