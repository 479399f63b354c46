# Reference values for the probability paper and distribution graph tests,
# from scipy. Reads one case a line on standard input and writes one value a
# line (repr, so every digit survives):
#   paper <n> <i> <paper>   the paper coordinate of the median-rank plotting
#                           position of the i-th of n ordered values; paper 0
#                           normal (quantile + 2.329), otherwise Weibull
#   log <x>                 the natural logarithm
#   <curve> <x> <a> <b>     norm_pdf (mean, sd), weibull_pdf, weibull_hazard,
#                           weibull_survival (shape, scale; survival in
#                           percent), gumbel_pdf (scale, location)
#   expon_pdf <x> <mean>
import sys

import numpy as np
from scipy import stats
from scipy.stats import mstats


def paper(n, i, kind):
    p = float(mstats.plotting_positions(np.arange(n, dtype=float), 0.3, 0.3)[i - 1])
    if kind == 0:
        return stats.norm.ppf(p) + 2.329
    return np.log(np.log(1.0 / (1.0 - p))) + 4.600149226776574


def answer(name, a):
    if name == "paper":
        return paper(int(a[0]), int(a[1]), int(a[2]))
    if name == "log":
        return np.log(a[0])
    if name == "norm_pdf":
        return stats.norm.pdf(a[0], loc=a[1], scale=a[2])
    if name == "weibull_pdf":
        return stats.weibull_min.pdf(a[0], a[1], scale=a[2])
    if name == "weibull_hazard":
        x, shape, scale = a
        return stats.weibull_min.pdf(x, shape, scale=scale) / stats.weibull_min.sf(x, shape, scale=scale)
    if name == "weibull_survival":
        return 100.0 * stats.weibull_min.sf(a[0], a[1], scale=a[2])
    if name == "gumbel_pdf":
        return stats.gumbel_r.pdf(a[0], loc=a[2], scale=a[1])
    if name == "expon_pdf":
        return stats.expon.pdf(a[0], scale=a[1])
    raise SystemExit("unknown case " + name)


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    print(repr(float(answer(parts[0], [float(v) for v in parts[1:]]))))
