# Checks value-axis scales. One scale a line on standard input:
#   smax smin givenmax step minor automax automin zerostart isonlyint |
#   majorstep scalemin scalemax tickcount n label... | m minor...
# Prints one line per faulty scale ("<line number>: <what>") and, last,
# "checked <count>".
import math
import sys

import numpy as np

MAX_LABELS = 101
LARGEST_END = 1e306


def automatic_step(rng):
    """The smallest 1, 2 or 5 x 10^k whose intervals cover rng at most ten times."""
    if rng <= 0:
        return 1.0
    k0 = int(math.floor(math.log10(rng / 10.0))) - 1
    for k in range(k0, k0 + 4):
        for m in (1.0, 2.0, 5.0):
            s = m * 10.0**k
            if math.ceil(rng / s) <= 10:
                return s
    return None


def is_125(step):
    k = math.floor(math.log10(step))
    mant = step / 10.0**k
    return any(abs(mant - m) <= 1e-9 * m for m in (1.0, 2.0, 5.0, 10.0))


def check_grid(values, step, lo, hi, what):
    problems = []
    v = np.array(values, dtype=float)
    if len(v) == 0:
        return [what + ": none"]
    if len(v) > MAX_LABELS:
        problems.append("%s: %d values" % (what, len(v)))
    if not np.all(np.isfinite(v)):
        return problems + [what + ": not finite"]
    scale = max(abs(lo), abs(hi), 1e-300)
    tol = 1e-6 * step + 1e-12 * scale
    if abs(v[0] - lo) > tol:
        problems.append("%s: first %r is not the scale minimum %r" % (what, v[0], lo))
    if abs(v[-1] - hi) > tol:
        problems.append("%s: last %r is not the scale maximum %r" % (what, v[-1], hi))
    d = np.diff(v)
    if np.any(d < -tol):
        problems.append(what + ": not ascending")
    if len(d) > 2:
        inner = d[1:-1]
        if np.any(np.abs(inner - step) > tol):
            problems.append("%s: inner values off the step grid (%r)" % (what, inner[np.argmax(np.abs(inner - step))]))
    # Only an off-grid end may lie further than one step from its neighbour
    # (the minor rounding moves an automatic end by up to two minor steps).
    if len(d) > 2 and np.any(d[1:-1] > step + tol):
        problems.append(what + ": a gap wider than the step")
    if len(d) > 0 and max(d[0], d[-1]) > 2 * step + tol:
        problems.append(what + ": an end further than two steps away")
    return problems


count = 0
for number, line in enumerate(sys.stdin, 1):
    if not line.strip():
        continue
    count += 1
    head, result, minors = line.split("|")
    smax, smin, givenmax, step, minor, automax, automin, zerostart, isonlyint = [float(x) for x in head.split()]
    r = [float(x) for x in result.split()]
    majorstep, scalemin, scalemax, tickcount, n = r[:5]
    labels = r[5:]
    m = [float(x) for x in minors.split()]
    minor_values = m[1:]
    problems = []
    if int(n) != len(labels) or int(m[0]) != len(minor_values):
        problems.append("counts do not match the lists")
    if not (majorstep > 0 and math.isfinite(majorstep)):
        problems.append("step %r" % majorstep)
    else:
        if not (scalemin <= scalemax):
            problems.append("scale turned round")
        problems += check_grid(labels, majorstep, scalemin, scalemax, "labels")
        if minor_values:
            ms = (minor_values[1] - minor_values[0]) if len(minor_values) > 1 else majorstep
            steps = np.diff(minor_values)
            if len(steps) > 2:
                ms = float(np.median(steps[1:-1]))
            problems += check_grid(minor_values, ms, scalemin, scalemax, "minor ticks")
        given = step > 0 and math.isfinite(step)
        if not given and abs(smax) < LARGEST_END and abs(smin) < LARGEST_END:
            hi, lo = smax, smin
            if zerostart and hi * lo > 0:
                if hi > 0:
                    lo = 0.0
                else:
                    hi = 0.0
            if lo > hi:
                old = hi
                lo = 0.0
                if old < 0:
                    lo, hi = old, 0.0
            rng = hi - lo
            if rng == 0:
                # The fallback: a given end moves to 0 or 10, then the
                # range is stepped like any other when it is wider than 10.
                if not automax:
                    hi = 10.0
                if not automin:
                    lo = 0.0
                if lo > hi:
                    hi = lo + 10.0
                rng = hi - lo
                if rng <= 10:
                    if majorstep != 1:
                        problems.append("a zero range takes step 1, not %r" % majorstep)
                    rng = 0
            if rng > 1e-290:
                expected = automatic_step(rng)
                if isonlyint:
                    expected = float(math.ceil(expected))
                if len(labels) < MAX_LABELS and not is_125(majorstep):
                    problems.append("automatic step %r is not 1, 2 or 5 x 10^k" % majorstep)
                if expected is None or abs(majorstep - expected) > 1e-9 * expected:
                    problems.append("automatic step %r, expected %r for range %r" % (majorstep, expected, rng))
    for p in problems:
        print("%d: %s" % (number, p))
count_line = "checked %d" % count
print(count_line)
