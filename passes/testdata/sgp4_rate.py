#!/usr/bin/python3
"""Positions per second of python3-sgp4 on the orbit benchmark's elements and times (NOAA 19 of
noaa.txt, one position a second from 2024-05-20 00:00 UTC), to set the orbit model's rate
against. Run by hand:

  /usr/bin/python3 passes/testdata/sgp4_rate.py [COUNT] [REPEATS] [NS_PER_POSITION ...]

Two forms are timed: one sgp4(jd, fr) call per position after Satrec.twoline2rv, as a user
computes positions one at a time, and sgp4_array over all the times at once. Each is repeated
and the fastest run counts (the machine is shared). Given the model's nanoseconds per position
(from orbit_bench), the ratios are printed too.
"""
import os
import sys
import time

import numpy as np
from sgp4.api import Satrec, accelerated, jday

HERE = os.path.dirname(os.path.abspath(__file__))


def noaa19():
    lines = [l.rstrip('\r\n') for l in open(os.path.join(HERE, 'noaa.txt'), encoding='latin-1')]
    for i, line in enumerate(lines):
        if line.startswith('NOAA 19'):
            return lines[i + 1], lines[i + 2]
    raise SystemExit('no NOAA 19 in noaa.txt')


def fastest(fn, repeats):
    best = float('inf')
    for _ in range(repeats):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    model_ns = [float(v) for v in sys.argv[3:]]
    l1, l2 = noaa19()
    sat = Satrec.twoline2rv(l1, l2)
    jd0, fr0 = jday(2024, 5, 20, 0, 0, 0)
    seconds = np.arange(count, dtype=float)
    jd = np.full(count, jd0)
    fr = fr0 + seconds / 86400.0
    pairs = list(zip(jd.tolist(), fr.tolist()))

    def one_at_a_time():
        for j, f in pairs:
            e, r, v = sat.sgp4(j, f)
            if e:
                raise SystemExit('sgp4 error %d' % e)

    def array_form():
        e, r, v = sat.sgp4_array(jd, fr)
        if e.any():
            raise SystemExit('sgp4 error')

    per_call = fastest(one_at_a_time, repeats) / count * 1e9
    per_array = fastest(array_form, repeats) / count * 1e9
    print('python3-sgp4 (C++ accelerated: %s), %d positions, fastest of %d runs' % (accelerated, count, repeats))
    print('  sgp4() per call : %9.1f ns/position  %12.0f positions/s' % (per_call, 1e9 / per_call))
    print('  sgp4_array      : %9.1f ns/position  %12.0f positions/s' % (per_array, 1e9 / per_array))
    for ns in model_ns:
        print('  model at %.1f ns/position: %.0fx the per-call rate, %.0fx the array rate'
              % (ns, per_call / ns, per_array / ns))


if __name__ == '__main__':
    main()
