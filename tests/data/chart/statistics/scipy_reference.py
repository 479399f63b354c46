# Reference values for the chart statistics functions, from scipy.
# Reads one case a line on standard input, "<name> <arguments...>", and
# writes one value a line (repr, so every digit survives).
import sys

import numpy as np
from scipy import stats
from scipy.stats import mstats


def plotting_position(n, i, alpha):
    data = np.arange(n, dtype=float)
    return float(mstats.plotting_positions(data, alpha, alpha)[i - 1])


def answer(name, a):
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
    if name == "norm_cdf":
        return stats.norm.cdf(a[0])
    if name == "paper_quantile":
        return stats.norm.ppf(a[0] / 100.0) + 2.329
    if name == "weibull_paper":
        p = a[0]
        return np.log(np.log(1.0 / (1.0 - p / 100.0))) + 4.600149226776574
    if name == "position":
        n, i, alpha = a
        return plotting_position(int(n), int(i), alpha)
    raise SystemExit("unknown case " + name)


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    print(repr(float(answer(parts[0], [float(v) for v in parts[1:]]))))
