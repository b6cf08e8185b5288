#!/usr/bin/python3
"""Reference positions and passes from SGP4 (python3-sgp4 through python3-skyfield) for the orbit
model's tests. The model's Earth is a sphere of 6378.16 km and its latitudes are geocentric, so
the station sits on that sphere here too, and instants are taken as UTC calendar fields.

  orbit_reference.py positions TLEFILE START HOURS STEP LAT,LON [LAT,LON ...]
      P name index lat lon radius elevation...   (one line per satellite and step)
  orbit_reference.py passes TLEFILE START HOURS LAT,LON
      E name rise set peak   (rise and set in Unix seconds, peak elevation in degrees)

START is YYYY-MM-DDTHH:MM:SS in UTC.
"""
import math
import sys

import numpy as np
from skyfield.api import EarthSatellite, load, wgs84
from skyfield.framelib import itrs
from skyfield.toposlib import Geoid

EARTH_RADIUS_KM = 6378.16
# No flattening (an infinite inverse flattening divides by infinity inside Skyfield).
SPHERE = Geoid('model sphere', EARTH_RADIUS_KM * 1000.0, 1e18)


def read_sets(path):
    lines = [l.rstrip('\r\n') for l in open(path, encoding='latin-1')]
    sets = []
    for i in range(0, len(lines) - 2):
        if lines[i].startswith('NOAA') and lines[i + 1].startswith('1 ') and lines[i + 2].startswith('2 '):
            sets.append((lines[i].strip(), lines[i + 1], lines[i + 2]))
    return sets


def parse_start(text):
    date, clock = text.split('T')
    y, mo, d = (int(v) for v in date.split('-'))
    h, mi, s = (int(v) for v in clock.split(':'))
    return y, mo, d, h, mi, s


def station(text):
    lat, lon = (float(v) for v in text.split(','))
    return lat, lon


def positions(ts, sets, start, hours, step, stations):
    y, mo, d, h, mi, s = start
    count = int(hours * 3600 / step) + 1
    t = ts.utc(y, mo, d, h, mi, s + np.arange(count) * step)
    for name, l1, l2 in sets:
        sat = EarthSatellite(l1, l2, name, ts)
        x, yy, z = sat.at(t).frame_xyz(itrs).km
        radius = np.sqrt(x * x + yy * yy + z * z)
        lat = np.degrees(np.arctan2(z, np.hypot(x, yy)))
        lon = np.degrees(np.arctan2(yy, x))
        elevations = []
        for slat, slon in stations:
            f, l = math.radians(slat), math.radians(slon)
            sx = EARTH_RADIUS_KM * math.cos(f) * math.cos(l)
            sy = EARTH_RADIUS_KM * math.cos(f) * math.sin(l)
            sz = EARTH_RADIUS_KM * math.sin(f)
            rx, ry, rz = x - sx, yy - sy, z - sz
            up = (rx * sx + ry * sy + rz * sz) / EARTH_RADIUS_KM
            elevations.append(np.degrees(np.arcsin(up / np.sqrt(rx * rx + ry * ry + rz * rz))))
        for i in range(count):
            row = [name.replace(' ', '_'), str(i), repr(lat[i]), repr(lon[i]), repr(radius[i])]
            row += [repr(e[i]) for e in elevations]
            print('P ' + ' '.join(row))


def passes(ts, sets, start, hours, where):
    y, mo, d, h, mi, s = start
    t0 = ts.utc(y, mo, d, h, mi, s)
    t1 = ts.utc(y, mo, d, h + hours, mi, s)
    place = SPHERE.latlon(where[0], where[1])
    for name, l1, l2 in sets:
        sat = EarthSatellite(l1, l2, name, ts)
        times, events = sat.find_events(place, t0, t1, altitude_degrees=0.0)
        rise = None
        peak = -90.0
        for ti, ev in zip(times, events):
            if ev == 0:
                rise, peak = ti, -90.0
            elif ev == 1 and rise is not None:
                alt, _, _ = (sat - place).at(ti).altaz()
                peak = max(peak, alt.degrees)
            elif ev == 2 and rise is not None:
                print('E %s %.3f %.3f %.4f' % (name.replace(' ', '_'), rise.utc_datetime().timestamp(),
                                               ti.utc_datetime().timestamp(), peak))
                rise = None


def main():
    mode, path, start = sys.argv[1], sys.argv[2], parse_start(sys.argv[3])
    ts = load.timescale(builtin=True)
    sets = read_sets(path)
    if mode == 'positions':
        positions(ts, sets, start, float(sys.argv[4]), float(sys.argv[5]), [station(a) for a in sys.argv[6:]])
    elif mode == 'passes':
        passes(ts, sets, start, int(sys.argv[4]), station(sys.argv[5]))
    else:
        sys.exit('unknown mode ' + mode)


if __name__ == '__main__':
    main()
