#!/usr/bin/env python3
"""The merged HWP 3.0 export ("Hwp_Merge") of tests/data/hwp-merge read
back by hwp3reader.py and by LibreOffice's HWP import, against our PDF
export of the same run.

    hwp_merge_check.py --host build/asan/bin/ZelViewer4 --work DIR [--tolerance 3]

hwp3reader: every table record agrees with the format (table_problems), the
note is a text box of one cell, and the title over three two-cell rows is
one table of seven cells, column by column, each with its text and its
place. LibreOffice: the text box's word stands where our PDF has it (the
reader's own drift as positions.hwp_reader_places allows), the table's
frame has the table's place and size, and any word of the table that the
reader shows lies inside that frame. LibreOffice 7.4 shows none of them:
its import puts the table into a drawing shape's text, which holds
paragraphs and no table, and the table goes (a box of kind 1 shows its
first cell's paragraphs in the same shape). Prints one line per check and
"hwp merge ok" at the end; the exit status is 1 when a check fails.
"""

import argparse
import os
import re
import subprocess
import sys
import zipfile

import exportreaders
import hwp3reader
import positions

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, "tests", "data", "hwp-merge")
# The page's left and top margins: the reader places its frames from there.
MARGIN = 30.0
# Column by column, each from the top; the title spans both columns.
CELLS = [("MERGETITLE", 0, 0, 360, 24), ("K01", 0, 24, 80, 24), ("K02", 0, 48, 80, 24), ("K03", 0, 72, 80, 24),
         ("Alpha", 80, 24, 280, 24), ("Bravo", 80, 48, 280, 24), ("Charlie", 80, 72, 280, 24)]
TABLE = (0, 36, 360, 96)
NOTE = "MERGENOTE"


def export(host, env, work):
    args = ["--set", "isLocalData=true", "--set", 'datasource=ROWS#"LRfile:%s"' % os.path.join(DATA, "merge.csv")]
    outs = {"PDF": os.path.join(work, "merge.pdf"), "Hwp_Merge": os.path.join(work, "merge.hwp")}
    argv = [host, "--quiet", "--strict", "--report", os.path.join(DATA, "merge.xml")] + args
    for fmt, out in outs.items():
        argv += ["--format", fmt, "--out", out]
    p = subprocess.run(argv, env=env, capture_output=True, timeout=120)
    if p.returncode != 0 or not all(os.path.exists(o) for o in outs.values()):
        raise RuntimeError("the export failed: %s" % p.stderr.decode("utf-8", "replace"))
    return outs["PDF"], outs["Hwp_Merge"]


def check_records(hwp):
    """hwp3reader's view of the file: a list of failures."""
    failures = []
    doc = hwp3reader.read(hwp)
    for table in doc.tables:
        failures += hwp3reader.table_problems(table)
    boxes = [t for t in doc.tables if len(t.cells) == 1]
    if len(boxes) != 1 or boxes[0].kind != 1 or boxes[0].cells[0].text != NOTE:
        failures.append("the note is not one text box: %s" % [(t.kind, t.cells[0].text) for t in boxes])
    tables = [t for t in doc.tables if len(t.cells) > 1]
    if len(tables) != 1:
        return failures + ["%d tables of several cells, not 1" % len(tables)]
    table = tables[0]
    got = [(c.text, c.column_offset, c.row_offset, c.width, c.height) for c in table.cells]
    if table.kind != 0 or (table.x, table.y, table.width, table.height) != TABLE or got != CELLS:
        failures.append("the table: kind %d, box %s, cells %s" %
                        (table.kind, (table.x, table.y, table.width, table.height), got))
    return failures


def frames(odt):
    """The page frames of LibreOffice's ODT of the file: (x, y, width,
    height) in points from the page's corner, and the frame's text."""
    with zipfile.ZipFile(odt) as z:
        content = z.read("content.xml").decode("utf-8")
    found = []
    for m in re.finditer(r"<draw:frame\b([^>]*)>(.*?)</draw:frame>", content, re.S):
        attrs = dict(re.findall(r'(svg:\w+)="([-\d.]+)in"', m.group(1)))
        box = tuple(float(attrs[k]) * 72 for k in ("svg:x", "svg:y", "svg:width", "svg:height"))
        found.append(((box[0] + MARGIN, box[1] + MARGIN) + box[2:], re.sub(r"<[^>]+>", "", m.group(2))))
    return found


def check_reader(pdf, hwp, work, tolerance):
    """LibreOffice's view of the file: a list of failures, and notes."""
    failures, notes = [], []
    profile = os.path.join(work, "lo-profile")
    shown = positions.convert(hwp, os.path.join(work, "shown"), profile)
    p = subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
                        "--convert-to", "odt", "--outdir", os.path.join(work, "shown"), hwp],
                       capture_output=True, timeout=180)
    odt = os.path.join(work, "shown", "merge.odt")
    if p.returncode != 0 or not os.path.exists(odt):
        return ["LibreOffice could not convert the file to ODT"], notes
    report = positions.compare(pdf, shown, tolerance, positions.hwp_reader_places(hwp))
    if any(m[1] == NOTE for m in report.moved + report.missing):
        failures.append("the text box: %s" % report.lines())
    want = (TABLE[0] + MARGIN, TABLE[1] + MARGIN) + TABLE[2:]
    table = [f for f in frames(odt) if all(abs(a - b) <= 1 for a, b in zip(f[0], want))]
    if len(table) != 1:
        failures.append("no frame at the table's place %s: %s" % (want, frames(odt)))
        return failures, notes
    x, y, w, h = table[0][0]
    words = [word for page in positions.words(shown) for word in page]
    inside = [word for word in words if word[0] in dict((c[0], 1) for c in CELLS)]
    for word in inside:
        if not (x - tolerance <= word[1] and word[3] <= x + w + tolerance and y - tolerance <= word[2] and
                word[4] <= y + h + tolerance):
            failures.append("%s outside the table's frame" % word[0])
    notes.append("the reader shows %d of the table's %d words" % (len(inside), len(CELLS)))
    return failures, notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--tolerance", type=float, default=3.0)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = exportreaders.host_environment(args.work, ROOT)
    pdf, hwp = export(args.host, env, args.work)
    failures = check_records(hwp)
    print("records: %s" % ("ok" if not failures else "; ".join(failures)))
    reader, notes = check_reader(pdf, hwp, args.work, args.tolerance)
    print("reader: %s" % ("; ".join(reader + notes) if reader else "ok; " + "; ".join(notes)))
    failures += reader
    if not failures:
        print("hwp merge ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
