#!/usr/bin/env python3
"""Reference for a graph's data preparation: the stacked, percent-stacked and
plain forms of a chart's value table, the per-category sums of each sign, the
empty-cell counts and the series totals, computed with numpy.

Input: a JSON file, a list of cases. Each case holds the graph type, the
subtype, the counts (series s, groups g, categories c), whether the chart has
a minor graph type, the minor series m, the value columns as texts (column
n + k * s for series n of group k), and what the graph under test produced:
its columns, positive sums, negative sums, empty counts and totals.

Output: one line per mismatch, then "checked N cases, M mismatches".
"""

import json
import math
import re
import sys

import numpy as np

NUMBER = re.compile(r"[ \t\n\v\f\r]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\Z")
SUMMING_TYPES = {1, 2, 3, 4, 5, 6, 8, 9, 16, 17, 21}


def parse(text):
    """A value text's number: 0 unless the whole text is one finite decimal number."""
    if not NUMBER.match(text):
        return 0.0
    value = float(text)
    return value if math.isfinite(value) else 0.0


def fixed12(value):
    return "%.12f" % value


def safe_divide(a, b):
    return 0.0 if a == 0 or b == 0 else a / b


def prepare(case):
    s, g, c = case["series"], case["groups"], case["categories"]
    subtype, has_minor, m = case["subtype"], case["hasMinor"], case["minor"]
    columns = [list(col) for col in case["input"]]
    pos = np.zeros(c)
    neg = np.zeros(c)
    empty = np.zeros(c, dtype=int)
    if case["type"] not in SUMMING_TYPES:
        return columns, [], [], [], []
    if s == 1 and not columns:
        return columns, pos.tolist(), neg.tolist(), empty.tolist(), [0.0]
    if s == 1:
        values = np.array([parse(t) for t in columns[0]])
        present = np.array([t != "" for t in columns[0]], dtype=bool)
        empty = (~present).astype(int)
        v = np.where(present, values, 0.0)
        pos = np.where(v >= 0, v, 0.0)
        neg = np.where(v < 0, v, 0.0)
        counted = v >= 0 if case["type"] in (6, 16) else np.ones(c, dtype=bool)
        total = 0.0
        for i in range(c):
            if present[i] and counted[i]:
                total += v[i]
        return columns, pos.tolist(), neg.tolist(), empty.tolist(), [total]
    skipped = [has_minor and n == m for n in range(s)]
    for k in range(g):
        for l in range(c):
            cells = [columns[n + k * s][l] for n in range(s)]
            empty[l] = sum(1 for t in cells if t == "")
            v = np.array([0.0 if (t == "" or skipped[n]) else parse(t) for n, t in enumerate(cells)])
            # Running sums of each sign, in series order.
            pos_run = np.cumsum(np.where(v >= 0, v, 0.0))
            neg_run = np.cumsum(np.where(v < 0, v, 0.0))
            pos[l] = pos_run[-1]
            neg[l] = neg_run[-1]
            for n in range(s):
                col = columns[n + k * s]
                if cells[n] == "":
                    col[l] = "0"
                if skipped[n] and cells[n] != "":
                    continue
                if subtype == 1:
                    col[l] = fixed12(pos_run[n] if v[n] > 0 else neg_run[n])
            if subtype == 2:
                # Percentages of the positive sum, running up per sign like
                # the stacked values; the highest positive series closes at 100.
                up = down = 0
                last_positive = None
                for n in range(s):
                    if skipped[n] or cells[n] == "":
                        continue
                    x = parse(cells[n])
                    share = math.floor(safe_divide(x * 100, pos[l]) + 0.500001)
                    if x > 0:
                        up += share
                        last_positive = n
                        columns[n + k * s][l] = str(up)
                    else:
                        down += share
                        columns[n + k * s][l] = str(down)
                if last_positive is not None:
                    columns[last_positive + k * s][l] = "100"
    totals = []
    for n in range(s):
        total = 0.0
        if not skipped[n]:
            for k in range(g):
                for l in range(c):
                    total += parse(columns[n + k * s][l])
        totals.append(total)
    return columns, pos.tolist(), neg.tolist(), empty.tolist(), totals


def close(a, b):
    return len(a) == len(b) and all(abs(x - y) <= 1e-9 * max(1.0, abs(y)) for x, y in zip(a, b))


def main():
    cases = json.load(open(sys.argv[1], encoding="utf-8"))
    mismatches = 0
    for index, case in enumerate(cases):
        columns, pos, neg, empty, totals = prepare(case)
        got = case["output"]
        problems = []
        if got["columns"] != columns:
            problems.append("columns %r, expected %r" % (got["columns"], columns))
        if not close(got["positive"], pos):
            problems.append("positive sums %r, expected %r" % (got["positive"], pos))
        if not close(got["negative"], neg):
            problems.append("negative sums %r, expected %r" % (got["negative"], neg))
        if got["empty"] != empty:
            problems.append("empty counts %r, expected %r" % (got["empty"], empty))
        if not close(got["totals"], totals):
            problems.append("totals %r, expected %r" % (got["totals"], totals))
        for problem in problems:
            print("case %d: %s" % (index, problem))
        mismatches += 1 if problems else 0
    print("checked %d cases, %d mismatches" % (len(cases), mismatches))


main()
