#!/usr/bin/env python3
"""Checks the amounts, running totals, group sums and (when the dump has
them) group averages of a layout dump (on standard input) against the CSV
data set it was made from, computed here independently with the decimal
module. The texts must be exactly those of the decimal numbers: no binary
remainders, no trailing zeros, averages rounded half up at twelve
decimals. Usage: check_group_sums.py data.csv GROUPCOLUMN AMOUNTCOLUMN.
Prints the number of values checked; exits 1 on the first mismatch."""
import csv
import shlex
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 80
data, group_column, amount_column = sys.argv[1:4]
with open(data, newline="") as f:
    rows = list(csv.DictReader(f))


def text(d):
    s = format(d.quantize(Decimal("1e-12"), rounding=ROUND_HALF_UP), "f").rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# The master orders the groups by their key; rows keep their order inside.
rows.sort(key=lambda r: r[group_column])
amounts = [r[amount_column] for r in rows]
running, total = [], Decimal(0)
for a in amounts:
    total += Decimal(a)
    running.append(text(total))
groups = {}
for r in rows:
    groups.setdefault(r[group_column], []).append(Decimal(r[amount_column]))
keys = list(dict.fromkeys(r[group_column] for r in rows))
expected_sums = [text(sum(groups[k], Decimal(0))) for k in keys]
expected_averages = [text(sum(groups[k], Decimal(0)) / len(groups[k])) for k in keys]

seen = {"D_AMOUNT": [], "D_RUNNING": [], "F_SUM": [], "F_AVG": []}
for line in sys.stdin:
    fields = shlex.split(line)
    if len(fields) == 9 and fields[3] in seen:
        seen[fields[3]].append(fields[8])


def same(name, got, want):
    if len(got) != len(want):
        sys.exit(f"{name}: {len(got)} values in the dump, {len(want)} in the data")
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            sys.exit(f"{name} #{i + 1}: dump {g}, data {w}")
    return len(want)


checked = same("D_AMOUNT", seen["D_AMOUNT"], amounts)
checked += same("D_RUNNING", seen["D_RUNNING"], running)
checked += same("F_SUM", seen["F_SUM"], expected_sums)
if seen["F_AVG"]:
    checked += same("F_AVG", seen["F_AVG"], expected_averages)
print(f"checked {checked} values")
