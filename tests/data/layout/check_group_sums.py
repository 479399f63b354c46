#!/usr/bin/env python3
"""Checks the amounts, running totals and group sums of a layout dump (on
standard input) against the CSV data set it was made from, computed here
independently. Usage: check_group_sums.py data.csv GROUPCOLUMN AMOUNTCOLUMN.
Prints the number of values checked; exits 1 on the first mismatch."""
import csv
import shlex
import sys
from decimal import Decimal

data, group_column, amount_column = sys.argv[1:4]
with open(data, newline="") as f:
    rows = list(csv.DictReader(f))

# The master orders the groups by their key; rows keep their order inside.
rows.sort(key=lambda r: r[group_column])
amounts = [Decimal(r[amount_column]) for r in rows]
running, total = [], Decimal(0)
for a in amounts:
    total += a
    running.append(total)
sums = {}
for r in rows:
    sums[r[group_column]] = sums.get(r[group_column], Decimal(0)) + Decimal(r[amount_column])
expected_sums = [sums[k] for k in dict.fromkeys(r[group_column] for r in rows)]

seen = {"D_AMOUNT": [], "D_RUNNING": [], "F_SUM": []}
for line in sys.stdin:
    fields = shlex.split(line)
    if len(fields) == 9 and fields[3] in seen:
        seen[fields[3]].append(Decimal(fields[8]))


def same(name, got, want):
    if len(got) != len(want):
        sys.exit(f"{name}: {len(got)} values in the dump, {len(want)} in the data")
    for i, (g, w) in enumerate(zip(got, want)):
        if abs(g - w) > Decimal("0.000001"):
            sys.exit(f"{name} #{i + 1}: dump {g}, data {w}")


same("D_AMOUNT", seen["D_AMOUNT"], amounts)
same("D_RUNNING", seen["D_RUNNING"], running)
same("F_SUM", seen["F_SUM"], expected_sums)
print(f"checked {len(amounts) + len(running) + len(expected_sums)} values")
