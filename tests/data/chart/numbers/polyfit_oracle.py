#!/usr/bin/env python3
"""Straight-line fits by numpy.polyfit, the reference for the chart's trend line.

Input: one point set per line, "x1 y1 x2 y2 ..." (numbers as C's %.17g).
Output: one line per set, "intercept slope" as %r.
"""

import sys

import numpy as np

for line in open(sys.argv[1], encoding="ascii"):
    values = [float(v) for v in line.split()]
    if not values:
        continue
    xs = np.array(values[0::2], dtype=np.float64)
    ys = np.array(values[1::2], dtype=np.float64)
    slope, intercept = np.polyfit(xs, ys, 1)
    print("%r %r" % (float(intercept), float(slope)))
