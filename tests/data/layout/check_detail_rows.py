#!/usr/bin/env python3
"""Checks the detail rows of a master-detail layout dump (on standard input)
against the CSV data sets it was made from. Every detail row whose master
exists appears exactly once, below the latest master row placed before it
(the one it belongs to), and inside the page body; rows of other masters
never appear. An empty detail item is the continuation of a cut row. Usage: check_detail_rows.py masters.csv details.csv LINKCOLUMN
KEYCOLUMN MASTERITEM DETAILITEM BODYBOTTOM. Prints the number of rows
checked; exits 1 on the first fault."""
import csv
import shlex
import sys

masters_csv, details_csv, link, key, master_item, detail_item, body_bottom = sys.argv[1:8]
body_bottom = int(body_bottom)
with open(masters_csv, newline="") as f:
    masters = {r[link] for r in csv.DictReader(f)}
with open(details_csv, newline="") as f:
    owner = {r[key]: r[link] for r in csv.DictReader(f)}
expected = {k for k, m in owner.items() if m in masters}

seen = {}
current = None
for number, line in enumerate(sys.stdin, 1):
    fields = shlex.split(line)
    if len(fields) != 9:
        continue
    item, y, h, text = fields[3], int(fields[5]), int(fields[7]), fields[8]
    if item == master_item:
        current = text
    elif item == detail_item:
        if text == "":
            continue  # a cut row going on: its page-skip key prints empty
        if text not in owner:
            sys.exit(f"line {number}: {text} is no detail row")
        if owner[text] != current:
            sys.exit(f"line {number}: {text} of {owner[text]} below master {current}")
        if y + h > body_bottom:
            sys.exit(f"line {number}: {text} ends at {y + h}, below the body ({body_bottom})")
        seen[text] = seen.get(text, 0) + 1

twice = sorted(k for k, n in seen.items() if n > 1)
if twice:
    sys.exit(f"shown more than once: {' '.join(twice)}")
missing = sorted(expected - seen.keys())
if missing:
    sys.exit(f"never shown: {' '.join(missing)}")
print(f"checked {len(seen)} rows")
