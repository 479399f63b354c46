"""Least-squares line through the points on standard input.

Each input line holds one point, "x y". Prints "intercept slope" of the
line y = intercept + slope * x that numpy's polynomial fit of degree 1
finds, with seventeen significant digits.
"""
import sys

import numpy as np

points = [line.split() for line in sys.stdin if line.strip()]
x = np.array([float(p[0]) for p in points])
y = np.array([float(p[1]) for p in points])
slope, intercept = np.polyfit(x, y, 1)
print("%.17g %.17g" % (intercept, slope))
