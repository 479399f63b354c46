# The corners of the 3D chart box from the plot rectangle, turned with
# rotation matrices about x, y and z (pi taken as 3.14159265).
# Input: one plot a line, "left top right bottom bottommargin". Output:
# eight lines "x y z" for each plot.
import sys

import numpy as np

PI = 3.14159265


def rx(d):
    a = d * PI / 180.0
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def ry(d):
    a = d * PI / 180.0
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rz(d):
    a = d * PI / 180.0
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def box_corners(left, top, right, bottom, margin):
    """The eight turned corners of the box over the plot rectangle, as rows x y z."""
    W, H = right - left, bottom - top
    m = W - W // 4
    u = W - W // 7
    h = H - H // 4 - margin
    corners = np.array(
        [[0, 0, 0], [0, h, 0], [m, 0, 0], [m, h, 0], [m, 0, u], [m, h, u], [0, h, u], [0, 0, u]], dtype=float
    )
    corners += np.array([left + W // 10, top + H // 6, 0], dtype=float)
    centre = (corners[0] + corners[5]) / 2.0
    turn = rz(145) @ ry(110) @ rx(144)
    return np.array([turn @ (p - centre) + centre for p in corners])


if __name__ == "__main__":
    for line in sys.stdin:
        if not line.strip():
            continue
        left, top, right, bottom, margin = [int(v) for v in line.split()]
        for q in box_corners(left, top, right, bottom, margin):
            print("%.17g %.17g %.17g" % tuple(q))
