#!/usr/bin/env python3
"""Independent reference for the chart data table.

Reads cases of data rows from the file named on the command line and prints,
for each case, the table a chart must build from them: category, series and
group names and every value list. Values that a chart copies from one row are
printed as '=' and the row's exact text; values it computes are printed as
'#' and the number (numpy arithmetic), for the test to compare within a
tolerance.

Input (UTF-8, tab-separated, one case after the other):
    CASE <id> <build> <category sort> <series sort> <aggregate>
    N <series name> ...          (value-column build only)
    R <column 0> <column 1> ...  (one line per data row)
    END
Builds: aggregated, columns, linepoints, scatter, extra, and normalpaper and
weibullpaper (the probability paper: each row's first text is a category,
ranked, and its value the paper coordinate of its median rank).

Output:
    CASE <id>
    NONE                          (no rows: nothing is built)
    C|S|G <name> ...
    V|X <list index> <cell> ...
    END
"""

import re
import statistics
import sys

import numpy as np

NUMBER = re.compile(r"[ \t\n\v\f\r]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\Z")


def is_number(text):
    if not NUMBER.match(text):
        return False
    return bool(np.isfinite(float(text)))


def number(text):
    return float(text) if is_number(text) else 0.0


def sorted_keys(keys, code):
    """Distinct keys in the order the chart indexes them."""
    if code not in (1, 2):
        return list(keys)
    if all(is_number(k) for k in keys):
        ordered = sorted(keys, key=float)
    else:
        ordered = sorted(keys, key=lambda k: k.encode("utf-16-be"))
    if code == 2:
        ordered.reverse()
    return ordered


def distinct(values):
    seen = {}
    for v in values:
        seen.setdefault(v, len(seen))
    return list(seen)


AGGREGATES = {"sum": 0, "avg": 1, "min": 2, "max": 3, "count": 4}


def aggregate_cell(texts, kind):
    """The cell a chart makes of the value texts of its rows, in row order.

    A cell is copied from its first non-empty value; later rows combine with
    it as numbers (texts that are not numbers count as 0). So a cell whose
    first non-empty value is its last row keeps that row's text.
    """
    n = len(texts)
    if kind == 4:
        return "=1" if n == 1 else "#%r" % float(n)
    first = next((i for i, t in enumerate(texts) if t != ""), None)
    if first is None:
        return "="
    if kind == 1:
        nums = np.array([number(t) for t in texts[first:]], dtype=np.float64)
        return "#%r" % float(np.sum(nums) / n) if np.sum(nums) != 0 else "#0.0"
    if first == n - 1:
        return "=" + texts[first]
    nums = np.array([number(t) for t in texts[first:]], dtype=np.float64)
    if kind == 2:
        return "#%r" % float(np.min(nums))
    if kind == 3:
        return "#%r" % float(np.max(nums))
    return "#%r" % float(np.sum(nums))


def aggregated(rows, csort, ssort, kind):
    cats = sorted_keys(distinct(r[0] for r in rows), csort)
    sers = sorted_keys(distinct(r[1] for r in rows), ssort)
    grps = distinct(r[3] for r in rows)
    ci = {k: i for i, k in enumerate(cats)}
    si = {k: i for i, k in enumerate(sers)}
    gi = {k: i for i, k in enumerate(grps)}
    cells = {}
    for r in rows:
        cells.setdefault((gi[r[3]], si[r[1]], ci[r[0]]), []).append(r[2])
    values = []
    for g in range(len(grps)):
        for s in range(len(sers)):
            values.append([aggregate_cell(cells[(g, s, c)], kind) if (g, s, c) in cells else "="
                           for c in range(len(cats))])
    return cats, sers, grps, values, None


def columns(rows, names, csort, kind):
    width = len(rows[0]) - 1
    cats = sorted_keys(distinct(r[0] for r in rows), csort)
    ci = {k: i for i, k in enumerate(cats)}
    values = []
    for s in range(width):
        cells = {}
        for r in rows:
            cells.setdefault(ci[r[0]], []).append(r[s + 1])
        values.append([aggregate_cell(cells[c], kind) for c in range(len(cats))])
    sers = (names + [""] * width)[:width]
    return cats, sers, [""], values, None


def linepoints(rows, csort, ssort):
    n = len(rows)
    first_slot = {}
    for pos, r in enumerate(rows):
        first_slot.setdefault(r[0], pos)
    if csort in (1, 2):
        slot = {k: i for i, k in enumerate(sorted_keys(list(first_slot), csort))}
    else:
        slot = first_slot
    sers = sorted_keys(distinct(r[1] for r in rows), ssort)
    grps = distinct(r[3] for r in rows)
    si = {k: i for i, k in enumerate(sers)}
    gi = {k: i for i, k in enumerate(grps)}
    names = [""] * n
    values = [["="] * n for _ in range(len(sers) * len(grps))]
    for r in rows:
        k = slot[r[0]]
        lst = values[si[r[1]] + gi[r[3]] * len(sers)]
        names[k] = r[0]
        if lst[k] == "=":
            lst[k] = "=" + r[2]
            continue
        for free in range(k, n):
            if names[free] == "":
                names[free] = r[0]
                lst[free] = "=" + r[2]
                break
    return names, sers, grps, values, None


def points(rows, with_extra):
    sers = distinct(r[1] for r in rows)
    grps = distinct(r[3] for r in rows)
    n = len(rows)
    values = [["="] * n for _ in range(len(sers) * len(grps))]
    extra = [["="] * n for _ in range(len(sers) * len(grps))] if with_extra else None
    for i, r in enumerate(rows):
        lst = sers.index(r[1]) + grps.index(r[3]) * len(sers)
        values[lst][i] = "=" + r[2]
        if with_extra and len(r) == 5:
            extra[lst][i] = "=" + r[4]
    return [r[0] for r in rows], sers, grps, values, extra


NORMAL_PAPER_SHIFT = 2.329
WEIBULL_PAPER_SHIFT = 4.600149226776574


def paper_y(percent, normal):
    """The paper coordinate of a percentage: the shifted standard normal
    quantile (flat outside 1 to 99 percent) or the shifted Weibull ln ln."""
    if normal:
        if percent < 1.0:
            return 0.0
        if percent > 99.0:
            return 2.0 * NORMAL_PAPER_SHIFT
        return statistics.NormalDist().inv_cdf(percent / 100.0) + NORMAL_PAPER_SHIFT
    return float(np.log(np.log(1.0 / (1.0 - percent / 100.0)))) + WEIBULL_PAPER_SHIFT


def paper(rows, normal):
    n = len(rows)
    firsts = [r[0] for r in rows]
    if all(is_number(t) for t in firsts):
        cats = sorted(firsts, key=float)
    else:
        cats = sorted(firsts, key=lambda t: t.encode("utf-16-be"))
    ranks = (np.arange(1, n + 1, dtype=np.float64) - 0.3) / (n + 0.4)
    values = ["#%r" % paper_y(float(p) * 100.0, normal) for p in ranks]
    return cats, [""], [""], [values], None


def build(case):
    rows = case["rows"]
    b = case["build"]
    if b in ("normalpaper", "weibullpaper"):
        return paper(rows, b == "normalpaper")
    if not rows:
        return None
    kind = AGGREGATES.get(case["aggregate"].lower(), 0)
    if b == "aggregated":
        return aggregated(rows, case["csort"], case["ssort"], kind)
    if b == "columns":
        return columns(rows, case["names"], case["csort"], kind)
    if b == "linepoints":
        return linepoints(rows, case["csort"], case["ssort"])
    if b in ("scatter", "extra"):
        return points(rows, b == "extra")
    raise SystemExit("unknown build " + b)


def main():
    with open(sys.argv[1], encoding="utf-8", newline="\n") as f:
        lines = f.read().split("\n")
    out = []
    case = None
    for line in lines:
        if not line:
            continue
        fields = line.split("\t")
        tag = fields[0]
        if tag == "CASE":
            case = {"id": fields[1], "build": fields[2], "csort": int(fields[3]), "ssort": int(fields[4]),
                    "aggregate": fields[5] if len(fields) > 5 else "", "names": [], "rows": []}
        elif tag == "N":
            case["names"] = fields[1:]
        elif tag == "R":
            case["rows"].append(fields[1:])
        elif tag == "END":
            out.append("CASE\t" + case["id"])
            table = build(case)
            if table is None:
                out.append("NONE")
            else:
                cats, sers, grps, values, extra = table
                out.append("\t".join(["C"] + cats))
                out.append("\t".join(["S"] + sers))
                out.append("\t".join(["G"] + grps))
                for i, lst in enumerate(values):
                    out.append("\t".join(["V", str(i)] + lst))
                for i, lst in enumerate(extra or []):
                    out.append("\t".join(["X", str(i)] + lst))
            out.append("END")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
