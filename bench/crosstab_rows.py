#!/usr/bin/env python3
"""Writes the rows of the crosstab benchmark into a SQLite database:
crosstab_rows.py DB [ROWS]. Row keys R1 (5 values) x R2 (10), column keys
C1 (10) x C2 (20): every one of the 50 x 200 leaf cells gets rows."""
import random
import sqlite3
import sys

db = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
rng = random.Random(7)
con = sqlite3.connect(db)
con.execute("DROP TABLE IF EXISTS pivot")
con.execute("CREATE TABLE pivot (R1 TEXT, R2 TEXT, C1 TEXT, C2 TEXT, V TEXT)")


def rows():
    for i in range(count):
        cell = i % 10000
        yield ("region %d" % (cell % 5), "city %02d" % (cell // 5 % 10), "year %d" % (2000 + cell // 50 % 10),
               "week %02d" % (cell // 500), "%.2f" % rng.uniform(-100, 1000))


con.executemany("INSERT INTO pivot VALUES (?, ?, ?, ?, ?)", rows())
con.commit()
