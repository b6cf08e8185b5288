#!/usr/bin/python3
"""Writes ais_corpus.nmea: AIS sentences of message types 1 to 5 in the on-air format
(six-bit armouring, fill bits, NMEA checksums), two-fragment static reports among them.

    /usr/bin/python3 nav/testdata/make_ais_corpus.py > nav/testdata/ais_corpus.nmea
"""
import functools


def bits(value, width):
    value &= (1 << width) - 1
    return format(value, "0%db" % width)


def text6(s, chars):
    s = s.upper().ljust(chars, "@")[:chars]
    out = ""
    for c in s:
        v = ord(c)
        out += bits(v - 64 if v >= 64 else v, 6)
    return out


def armour(bitstring):
    fill = (-len(bitstring)) % 6
    bitstring += "0" * fill
    out = ""
    for i in range(0, len(bitstring), 6):
        v = int(bitstring[i:i + 6], 2)
        out += chr(v + 48 if v < 40 else v + 56)
    return out, fill


def sentence(body):
    sum_ = functools.reduce(lambda a, c: a ^ ord(c), body, 0)
    return "!%s*%02X" % (body, sum_)


def position(kind, mmsi, status, speed, lon, lat, course, heading, second, turn=0):
    b = bits(kind, 6) + bits(0, 2) + bits(mmsi, 30) + bits(status, 4) + bits(turn, 8) + bits(speed, 10)
    b += bits(1, 1) + bits(lon, 28) + bits(lat, 27) + bits(course, 12) + bits(heading, 9) + bits(second, 6)
    b += bits(0, 2) + bits(0, 3) + bits(0, 1) + bits(0x2A5C, 19)
    return b


def base(mmsi, y, mo, d, h, mi, s, lon, lat):
    b = bits(4, 6) + bits(0, 2) + bits(mmsi, 30) + bits(y, 14) + bits(mo, 4) + bits(d, 5) + bits(h, 5)
    b += bits(mi, 6) + bits(s, 6) + bits(1, 1) + bits(lon, 28) + bits(lat, 27) + bits(7, 4) + bits(0, 10)
    b += bits(0, 1) + bits(0x1234, 19)
    return b


def static(mmsi, imo, call, name, shiptype, month, day, hour, minute, draught, dest):
    b = bits(5, 6) + bits(0, 2) + bits(mmsi, 30) + bits(0, 2) + bits(imo, 30) + text6(call, 7) + text6(name, 20)
    b += bits(shiptype, 8) + bits(120, 9) + bits(30, 9) + bits(10, 6) + bits(12, 6) + bits(1, 4)
    b += bits(month, 4) + bits(day, 5) + bits(hour, 5) + bits(minute, 6) + bits(draught, 8) + text6(dest, 20)
    b += bits(0, 1) + bits(0, 1)
    return b


def single(b, channel):
    payload, fill = armour(b)
    return [sentence("AIVDM,1,1,,%s,%s,%d" % (channel, payload, fill))]


def double(b, channel, seq):
    payload, fill = armour(b)
    first, second = payload[:60], payload[60:]
    return [sentence("AIVDM,2,1,%d,%s,%s,0" % (seq, channel, first)),
            sentence("AIVDM,2,2,%d,%s,%s,%d" % (seq, channel, second, fill))]


def minutes(deg):
    return int(round(deg * 600000))


lines = []
ships = [
    # mmsi, lat, lon, speed, course, heading, status
    (244670316, 51.9234, 4.4712, 102, 2453, 246, 0),
    (211234560, 54.3312, 10.1391, 0, 0, 511, 5),
    (338123456, -33.8568, 151.2153, 187, 3599, 359, 0),
    (636017123, -22.9519, -43.2105, 55, 1800, 180, 1),
    (563001234, 1.2644, 103.8222, 1023, 3600, 511, 15),
    (273345678, 59.9343, 30.3351, 12, 905, 91, 7),
    (316001111, 49.2827, -123.1207, 140, 1234, 123, 0),
    (232004567, 50.8998, -1.4044, 3, 15, 2, 8),
]
channels = ["A", "B", "1", "2"]
for i, (mmsi, lat, lon, sp, co, hd, st) in enumerate(ships):
    lines += single(position(1 + i % 3, mmsi, st, sp, minutes(lon), minutes(lat), co, hd, (7 * i) % 60), channels[i % 4])
# Not available: longitude 181, latitude 91.
lines += single(position(3, 367001234, 15, 1023, 181 * 600000, 91 * 600000, 3600, 511, 60), "B")
bases = [
    (2579999, 2026, 12, 14, 13, 5, 9, 57.7089, 11.9746),
    (3669708, 2024, 2, 29, 23, 59, 59, 37.8044, -122.2711),
    (5030001, 2019, 7, 1, 0, 0, 0, -37.8136, 144.9631),
    (2320123, 0, 0, 0, 24, 60, 60, 50.1, -5.2),
]
for i, (mmsi, y, mo, d, h, mi, s, lat, lon) in enumerate(bases):
    lines += single(base(mmsi, y, mo, d, h, mi, s, minutes(lon), minutes(lat)), channels[(i + 1) % 4])
statics = [
    (244670316, 9321483, "PBQV", "ROTTERDAM EXPRESS", 70, 12, 24, 18, 30, 125, "HAMBURG"),
    (211234560, 0, "DCAB2", "KIEL FERRY 1", 60, 1, 1, 0, 0, 45, "OSLO"),
    (338123456, 9876543, "WDC1234", "PACIFIC STAR", 80, 0, 0, 24, 60, 0, ""),
    (636017123, 9450001, "A8XY5", "SANTOS TRADER", 79, 6, 15, 12, 0, 210, "SANTOS BR"),
    (563001234, 9700123, "9V1234", "LION CITY OF THE GREAT EAST", 71, 3, 9, 8, 45, 160, "SGSIN>CNSHA"),
    (273345678, 8800001, "UBCD7", "NEVA", 52, 15, 31, 23, 59, 33, "ST.PETERSBURG"),
    (316001111, 9123456, "CFN1234", "COAST GUARD-2", 55, 11, 5, 6, 7, 40, "VANCOUVER"),
    (232004567, 9600005, "MXYZ3", "ISLE OF WIGHT", 69, 9, 10, 11, 12, 38, "COWES"),
    (219876543, 9312345, "OXAB2", "DANISH PRIDE", 74, 4, 20, 16, 15, 95, "AARHUS"),
    (257123456, 9000001, "LAXY9", "NORTHERN LIGHT", 30, 8, 8, 8, 8, 50, "TROMSO"),
]
for i, s in enumerate(statics):
    lines += double(static(*s), channels[i % 4], i % 10)
# Positions after the static reports: the table keeps both.
for i, (mmsi, lat, lon, sp, co, hd, st) in enumerate(ships[:4]):
    lines += single(position(1, mmsi, st, sp + 1, minutes(lon) + 600, minutes(lat) - 600, co, hd, 30), channels[(i + 2) % 4])

for line in lines:
    print(line, end="\r\n")
