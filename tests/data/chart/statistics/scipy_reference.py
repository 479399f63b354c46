# Reference values for the chart statistics functions, from scipy.
# Reads one case a line on standard input, "<name> <arguments...>", and
# writes one value a line (repr, so every digit survives).
import os
import sys

import numpy as np
from scipy import stats

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import scipy_curves  # noqa: E402


def answer(name, a):
    value = scipy_curves.curve(name, a)
    if value is not None:
        return value
    if name == "norm_cdf":
        return stats.norm.cdf(a[0])
    if name == "paper_quantile":
        return stats.norm.ppf(a[0] / 100.0) + 2.329
    if name == "weibull_paper":
        p = a[0]
        return np.log(np.log(1.0 / (1.0 - p / 100.0))) + 4.600149226776574
    if name == "position":
        n, i, alpha = a
        return scipy_curves.plotting_position(int(n), int(i), alpha)
    raise SystemExit("unknown case " + name)


scipy_curves.serve(answer)
