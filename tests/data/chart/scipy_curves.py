# The scipy curves the chart's statistics and graph tests are checked
# against, and the loop that answers one case a line: the reference scripts
# share them so that a curve is computed the same way for every test.
import sys

import numpy as np
from scipy import stats
from scipy.stats import mstats


def plotting_position(n, i, alpha):
    data = np.arange(n, dtype=float)
    return float(mstats.plotting_positions(data, alpha, alpha)[i - 1])


def curve(name, a):
    """The density, hazard or survival curve `name` at a[0], or None."""
    if name == "norm_pdf":
        x, mean, sd = a
        return stats.norm.pdf(x, loc=mean, scale=sd)
    if name == "weibull_pdf":
        x, shape, scale = a
        return stats.weibull_min.pdf(x, shape, scale=scale)
    if name == "weibull_hazard":
        x, shape, scale = a
        return stats.weibull_min.pdf(x, shape, scale=scale) / stats.weibull_min.sf(x, shape, scale=scale)
    if name == "weibull_survival":
        x, shape, scale = a
        return 100.0 * stats.weibull_min.sf(x, shape, scale=scale)
    if name == "gumbel_pdf":
        x, b, c = a
        return stats.gumbel_r.pdf(x, loc=c, scale=b)
    if name == "expon_pdf":
        x, b = a
        return stats.expon.pdf(x, scale=b)
    return None


def serve(answer):
    """Reads "<name> <arguments...>" lines on standard input and writes
    answer(name, arguments) one a line (repr, so every digit survives)."""
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        print(repr(float(answer(parts[0], [float(v) for v in parts[1:]]))))
