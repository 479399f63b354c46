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
import os
import sys

import numpy as np
from scipy import stats

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import scipy_curves  # noqa: E402


def paper(n, i, kind):
    p = scipy_curves.plotting_position(n, i, 0.3)
    if kind == 0:
        return stats.norm.ppf(p) + 2.329
    return np.log(np.log(1.0 / (1.0 - p))) + 4.600149226776574


def answer(name, a):
    if name == "paper":
        return paper(int(a[0]), int(a[1]), int(a[2]))
    if name == "log":
        return np.log(a[0])
    value = scipy_curves.curve(name, a)
    if value is not None:
        return value
    raise SystemExit("unknown case " + name)


scipy_curves.serve(answer)
