#!/usr/bin/python3
"""Expected values for the registration tests on tracks along the meridian 10 E at 850 km, worked
out from the scan geometry with plain spherical trigonometry (exact pi, 60 nautical miles to the
degree), not with the program's own geodesy. Prints the rows of the tables in
PictureRegistration_test.cpp:

  registration_reference.py
"""
import math

MILES_PER_DEGREE = 60.0
DEG = 0.0174533  # the factor the scan geometry uses for its own sines and cosines
SCALE = 850 / 1.85 / math.tan(0.48345641) / 430  # nautical miles per pixel at 850 km
LON = 10.0
ROWS = 1000


def destination(lat, lon, course, miles):
    f, c, d = math.radians(lat), math.radians(course), math.radians(miles / MILES_PER_DEGREE)
    f2 = math.asin(math.sin(f) * math.cos(d) + math.cos(f) * math.sin(d) * math.cos(c))
    l2 = math.radians(lon) + math.atan2(math.sin(c) * math.sin(d) * math.cos(f),
                                        math.cos(d) - math.sin(f) * math.sin(f2))
    return math.degrees(f2), math.degrees(l2)


def bearing_distance(lat1, lon1, lat2, lon2):
    f1, f2, dl = math.radians(lat1), math.radians(lat2), math.radians(lon2 - lon1)
    y = math.sin(dl) * math.cos(f2)
    x = math.cos(f1) * math.sin(f2) - math.sin(f1) * math.cos(f2) * math.cos(dl)
    b = math.degrees(math.atan2(y, x)) % 360
    h = math.sin((f2 - f1) / 2) ** 2 + math.cos(f1) * math.cos(f2) * math.sin(dl / 2) ** 2
    return b, math.degrees(2 * math.asin(math.sqrt(h))) * MILES_PER_DEGREE


# Tracks: (first latitude, step a row, rows of a leading stretch running the other way).
TRACKS = {
    'south': (75.0, -0.03, 0),
    'north': (45.0, 0.03, 0),
    'southLead': (44.7, -0.03, 10),
    'northLead': (45.3, 0.03, 10),
}


def table(track):
    start, step, lead = TRACKS[track]
    # The lead runs against the pass from its first row to the turning row `lead`.
    turn = start - step * lead
    return [start - step * y if y < lead else turn + step * (y - lead) for y in range(ROWS)]


def slant_turn(lat, slant, southbound):
    c = math.cos(lat * DEG)
    return 2 * c * slant if southbound else c * slant / 2


def pixtopos(track, southbound, flipped, slant, x, y):
    la = table(track)
    r = ROWS - y if flipped else y
    if flipped:
        d = 1366 - x if x > 971 else 469 - x
    else:
        d = 1333 - x if x > 938 else 432 - x
    course = (180.0 if la[r + 1] < la[r] else 0.0) + slant_turn(la[r], slant, southbound) + 90
    if flipped:
        course -= 180
    if d < 0:
        d, course = -d, course - 180
    return destination(la[r], LON, course % 360, d * SCALE)


def lattopix(track, southbound, flipped, slant, lat, lon):
    la = table(track)
    i = 0
    if southbound and la[1] > la[0]:
        while i + 1 < ROWS and la[i + 1] > la[i]:
            i += 1
    elif not southbound and la[0] > la[1]:
        while i + 1 < ROWS and la[i] > la[i + 1]:
            i += 1
    if la[i] > lat:
        while i < ROWS and la[i] > lat:
            i += 1
    else:
        while i < ROWS and la[i] < lat:
            i += 1
    b, D = bearing_distance(la[i], LON, lat, lon)
    t = (180.0 if la[i] < la[i - 1] else 0.0) + slant_turn(la[i], slant, southbound)
    k = math.cos(lat * DEG) if abs(lat) > 60 else 0
    a = b - t + 180 + (2 * k if southbound else -2 * k)
    xo = D * math.sin(a * DEG) / SCALE
    yo = D * math.cos(a * DEG) / SCALE
    row, col = i - int(yo), int(xo)
    if flipped:
        left, right = (469 - col, ROWS - row), (1369 - col, ROWS - row)
    else:
        left, right = (432 + col, row), (1332 + col, row)
    return left, right, xo, yo


PIXEL_CASES = [
    # track, southbound, flipped, slant, x, y, what
    ('south', True, False, 3.5, 332, 500, 'southbound, left channel, west of the track'),
    ('south', True, False, 3.5, 1433, 800, 'southbound, right channel, east of the track'),
    ('south', True, False, -2.0, 532, 150, 'southbound, negative slant'),
    ('north', False, True, 3.5, 369, 300, 'northbound turned, left channel, west'),
    ('north', False, True, 3.5, 1466, 600, 'northbound turned, right channel, east'),
    ('north', False, True, -2.0, 569, 850, 'northbound turned, negative slant'),
    ('north', False, False, 3.5, 332, 500, 'northbound not turned'),
]

POSITION_CASES = [
    # track, southbound, flipped, slant, lat, lon, what
    ('south', True, False, 3.5, 70.005, 30.0, 'southbound, polar, far east'),
    ('south', True, False, 3.5, 64.005, -5.0, 'southbound, polar, far west'),
    ('south', True, False, 3.5, 50.005, 18.0, 'southbound, below 60'),
    ('north', False, True, 3.5, 66.005, -3.0, 'northbound turned, polar, west'),
    ('north', False, True, 3.5, 72.005, 32.0, 'northbound turned, polar, far east'),
    ('north', False, True, 3.5, 55.005, 20.0, 'northbound turned, below 60'),
    ('north', False, False, 3.5, 68.005, 25.0, 'northbound not turned, polar'),
    ('northLead', False, True, 3.5, 45.155, 11.0, 'northbound turned, past a leading stretch'),
    ('southLead', True, False, 3.5, 44.845, 9.0, 'southbound, past a leading stretch'),
]


def flag(b):
    return 'true' if b else 'false'


for track, sb, fl, slant, x, y, what in PIXEL_CASES:
    lat, lon = pixtopos(track, sb, fl, slant, x, y)
    print(f'        {{k{track[0].upper() + track[1:]}, {flag(sb)}, {flag(fl)}, {slant}f, {x}, {y}, '
          f'{lat:.6f}, {lon:.6f}, "{what}"}},')
print()
for track, sb, fl, slant, lat, lon, what in POSITION_CASES:
    left, right, xo, yo = lattopix(track, sb, fl, slant, lat, lon)
    print(f'        {{k{track[0].upper() + track[1:]}, {flag(sb)}, {flag(fl)}, {slant}f, {lat}, {lon}, '
          f'{{{left[0]}, {left[1]}}}, {{{right[0]}, {right[1]}}}, "{what}"}}, // xo {xo:.2f} yo {yo:.2f}')
