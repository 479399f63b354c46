#!/usr/bin/env python3
"""Computes crosstab pivots with the sqlite3 module, independently of the
engine, and checks the engine's pivot dumps against them.

  check_pivot.py make DB SQLFILE     builds the database: the SQL file, then
                                     seeded random tables rnd1..rnd3
  check_pivot.py rows DB TABLE       prints the table's rows, one per line,
                                     each cell as hex of its UTF-8 text
  check_pivot.py check DB DESC DUMP  checks a dump (JSON lines) against the
                                     pivot that DESC (JSON) describes

Leaf cells come from GROUP BY over the row and column keys; sum, max and
min totals from GROUP BY over the outer keys; count and avg totals from the
hierarchical rule (a total aggregates its direct child cells, skipping empty
ones). Numbers are compared to 1e-9 relative. Exits 1 on the first
mismatch, printing it."""
import json
import math
import random
import sqlite3
import sys


def make(db, sqlfile):
    con = sqlite3.connect(db)
    with open(sqlfile, encoding="utf-8") as f:
        con.executescript(f.read())
    for seed in (1, 2, 3):
        rng = random.Random(seed)
        con.execute(f"CREATE TABLE rnd{seed} (R1 TEXT, R2 TEXT, C1 TEXT, C2 TEXT, V TEXT, W TEXT)")
        rows = []
        for _ in range(rng.randint(40, 120)):
            v = rng.choice([str(rng.randint(-50, 200)), "%.2f" % rng.uniform(-10, 10), "", "x"])
            rows.append((rng.choice("PQRS"), rng.choice(["1", "2", "10", ""]), rng.choice(["k", "l", "m"]),
                         rng.choice(["u", "v", "w", "z"]), v, rng.choice(["", "t", "1"])))
        con.executemany(f"INSERT INTO rnd{seed} VALUES (?, ?, ?, ?, ?, ?)", rows)
    con.commit()


def rows(db, table):
    con = sqlite3.connect(db)
    for row in con.execute(f"SELECT * FROM {table} ORDER BY rowid"):
        print(" ".join(("" if v is None else str(v)).encode("utf-8").hex() or "-" for v in row))


def num(text):
    """A text as the engine reads it: 0 when it is not a number."""
    try:
        v = float(text)
        return v if math.isfinite(v) else 0.0
    except (TypeError, ValueError):
        return 0.0


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def sort_values(values, order):
    """Distinct values in header order: numbers compare as numbers when all
    of them are numbers (the empty value is not one), else texts by code
    point; descending is the reverse; "NONE" keeps the order of first
    appearance."""
    distinct = list(dict.fromkeys(values))
    if order == "NONE":
        return distinct
    if all(is_number(v) for v in distinct):
        distinct.sort(key=float)
    else:
        distinct.sort()
    return distinct if order in ("ASC", "") else list(reversed(distinct))


class Pivot:
    def __init__(self, con, desc, master):
        self.con = con
        self.desc = desc
        self.table = desc["table"]
        where, args = "", []
        if master is not None:
            where, args = f" WHERE {desc['master']} = ?", [master]
        self.where, self.args = where, args
        cols = ", ".join(f"COALESCE({c}, '')" for c in desc["rows"] + desc["cols"] + [d[1] for d in desc["data"]])
        self.records = [list(r) for r in con.execute(f"SELECT {cols} FROM {self.table}{where} ORDER BY rowid", args)]
        self.nr, self.nc = len(desc["rows"]), len(desc["cols"])

    def keys(self, axis, record):
        return record[: self.nr] if axis == "row" else record[self.nr: self.nr + self.nc]

    def values(self, axis, level, prefix):
        """The header values of a level: under the prefix in tree mode, all
        of the level's values in full-grid mode."""
        order = self.desc["rowSort" if axis == "row" else "colSort"][level]
        found = []
        for r in self.records:
            k = self.keys(axis, r)
            if self.desc["grid"] or k[:level] == prefix:
                found.append(k[level])
        return sort_values(found, order)

    def has_total(self, axis, level):
        return self.desc["rowTotals" if axis == "row" else "colTotals"][level] in ("after", "first")

    def sequence(self, axis, prefix=()):
        """The header paths of an axis in output order; None marks a total."""
        n = self.nr if axis == "row" else self.nc
        level = len(prefix)
        if level == n:
            return [list(prefix)]
        out = []
        for v in self.values(axis, level, list(prefix)):
            out += self.sequence(axis, prefix + (v,))
        if self.has_total(axis, level):
            total = list(prefix) + [None] * (n - level)
            first = self.desc["rowTotals" if axis == "row" else "colTotals"][level] == "first"
            out = [total] + out if first else out + [total]
        return out

    def children(self, axis, path):
        n = len(path)
        level = path.index(None)
        prefix = path[:level]
        if not self.desc["grid"]:
            return [prefix + [v] + [None] * (n - level - 1) for v in self.values(axis, level, prefix)]
        # The full grid covers the lines of the next level that has totals
        # (or the details): levels without totals in between are spread.
        tails = [[]]
        while True:
            tails = [t + [v] for t in tails for v in self.values(axis, level, prefix)]
            level += 1
            if level == n or self.has_total(axis, level):
                break
        return [prefix + t + [None] * (n - level) for t in tails]

    def leaf(self, rp, cp, d):
        kind = self.desc["data"][d][0]
        vs = [r[self.nr + self.nc + d] for r in self.records if self.keys("row", r) == rp and self.keys("col", r) == cp]
        if not vs:
            return None
        if kind == "count":
            return float(sum(1 for v in vs if v != ""))
        nums = [num(v) for v in vs]
        return {"sum": sum(nums), "max": max(nums), "min": min(nums), "avg": sum(nums) / len(nums)}[kind]

    def grouped(self, rp, cp, d):
        """sum, max and min of a total by GROUP BY over its outer keys; 0
        when no row falls in."""
        kind = self.desc["data"][d][0]
        conds, args = [], list(self.args)
        for col, v in list(zip(self.desc["rows"], rp)) + list(zip(self.desc["cols"], cp)):
            if v is not None:
                conds.append(f"COALESCE({col}, '') = ?")
                args.append(v)
        where = self.where
        if conds:
            where = (where + " AND " if where else " WHERE ") + " AND ".join(conds)
        self.con.create_function("num", 1, num, deterministic=True)
        column = self.desc["data"][d][1]
        got = self.con.execute(f"SELECT {kind.upper()}(num({column})) FROM {self.table}{where}", args).fetchone()[0]
        return 0.0 if got is None else float(got)

    def total_kind(self, rp, cp, d):
        """A total cell evaluates its template's aggregate; a total whose
        header on either axis has no template (a level without total
        header) sums."""
        for axis, path in (("row", rp), ("col", cp)):
            if None in path and not self.has_total(axis, path.index(None)):
                return "sum"
        return self.desc["data"][d][0]

    def cell(self, rp, cp, d):
        """The cell's value (None when empty) and whether every total below
        it had at least one value and its template's aggregate: then sum,
        max and min of a total are those of its rows, which GROUP BY gives."""
        total_row, total_col = None in rp, None in cp
        if not total_row and not total_col:
            return self.leaf(rp, cp, d), True
        kind = self.total_kind(rp, cp, d)
        # A total row aggregates its child rows, even in a total column.
        if total_row:
            results = [self.cell(c, cp, d) for c in self.children("row", rp)]
        else:
            results = [self.cell(rp, c, d) for c in self.children("col", cp)]
        pure = all(r[1] for r in results) and kind == self.desc["data"][d][0]
        vals = [r[0] for r in results if r[0] is not None]
        if not vals:
            return (None if kind == "avg" else 0.0), False
        value = {"sum": sum(vals), "count": float(len(vals)), "max": max(vals), "min": min(vals),
                 "avg": sum(vals) / len(vals)}[kind]
        if pure and kind in ("sum", "max", "min") and self.complete():
            grouped = self.grouped(rp, cp, d)
            if not same(value, grouped):
                fail(f"total {rp} x {cp} data {d}: the child cells give {value}, GROUP BY gives {grouped}")
        return value, pure

    def complete(self):
        return all(self.has_total("row", k) for k in range(self.nr)) and all(
            self.has_total("col", k) for k in range(self.nc))


def same(a, b):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def fail(message):
    print(message)
    sys.exit(1)


def check(db, description_text, dump):
    desc = json.loads(description_text)
    con = sqlite3.connect(db)
    instances = []
    with open(dump, encoding="utf-8") as f:
        for line in f:
            entry = json.loads(line)
            if "instance" in entry:
                instances.append({"master": entry.get("master"), "columns": [], "rows": []})
            elif "column" in entry:
                instances[-1]["columns"].append(entry)
            elif "row" in entry:
                instances[-1]["rows"].append(entry)
    masters = desc.get("masters") or [None]
    if len(instances) != len(masters):
        fail(f"{len(instances)} instances in the dump, {len(masters)} expected")
    checked = 0
    nd = len(desc["data"])
    for inst, master in zip(instances, masters):
        p = Pivot(con, desc, master)
        want = {}
        for axis, lines in (("row", inst["rows"]), ("col", inst["columns"])):
            paths = p.sequence(axis) if p.records and p.nr and p.nc else []
            repeat = nd if (axis == "row") == desc["down"] and nd > 1 else 1
            expected = [(path, k) for path in paths for k in range(repeat)]
            got = [(line["headers"], line["data"]) for line in lines]
            if [(path, k if repeat > 1 else 0) for path, k in expected] != got:
                fail(f"master {master}: {axis} lines {got} != {expected}")
            want[axis] = expected
        for r, row in enumerate(inst["rows"]):
            for c, text in enumerate(row["cells"]):
                d = row["data"] if desc["down"] else inst["columns"][c]["data"]
                expect = p.cell(row["headers"], inst["columns"][c]["headers"], d)[0]
                got = None if text == "" else num(text)
                if not same(got, expect):
                    fail(f"master {master}: cell {row['headers']} x {inst['columns'][c]['headers']} "
                         f"data {d}: dump {text!r}, expected {expect}")
                checked += 1
    print(f"checked {checked} cells")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2], sys.argv[3])
    elif command == "rows":
        rows(sys.argv[2], sys.argv[3])
    elif command == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        fail(f"unknown command {command}")
