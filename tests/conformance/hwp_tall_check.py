#!/usr/bin/env python3
"""The HWP 3.0 export ("Hwp") of tests/data/hwp-tall, a page 1,700 pt tall,
read back by hwp3reader.py and by LibreOffice's HWP import, against our PDF
export of the same run.

    hwp_tall_check.py --host build/asan/bin/ZelViewer4 --work DIR [--tolerance 3]

An object's place is a signed word of HWP units (1/1800 inch), so the file
places nothing farther than 1,310 pt from the corner of the margins. Words
above that stand where our PDF has them in both readers; a word below it
stands at 1,310 pt, still on the page, never above it (a place past the
signed word read as a negative one, and the reader left the word out). The
empty text item without a border is not in the file (LibreOffice paints
every text box a fill of its own). Prints one line per check and
"hwp tall ok" at the end; the exit status is 1 when a check fails.
"""

import argparse
import os
import subprocess
import sys

import exportreaders
import hwp3reader
import positions

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, "tests", "data", "hwp-tall")
TOP_MARGIN = 0.0
FARTHEST = 1310.0
# Each word's item: (x, y) in the margins' corner, as the report has it.
# The middle of the empty item without a border.
EMPTY = (260, 35)
ITEMS = {"TALLTOP": (0, 10), "TALLMID": (0, 1270), "TALLLOW": (0, 1320), "TALLEND": (150, 1620)}


def export(host, env, work):
    outs = {"PDF": os.path.join(work, "tall.pdf"), "Hwp": os.path.join(work, "tall.hwp")}
    argv = [host, "--quiet", "--report", os.path.join(DATA, "tall.xml")]
    for fmt, out in outs.items():
        argv += ["--format", fmt, "--out", out]
    p = subprocess.run(argv, env=env, capture_output=True, timeout=120)
    if p.returncode != 0 or not all(os.path.exists(o) for o in outs.values()):
        raise RuntimeError("the export failed: %s" % p.stderr.decode("utf-8", "replace"))
    return outs["PDF"], outs["Hwp"], p.stderr.decode("utf-8", "replace")


def check_records(hwp):
    failures = []
    doc = hwp3reader.read(hwp)
    # A length is unsigned: the paper is 42,500 units long.
    if abs(doc.paper[2] - 1700) > 0.1 or abs(doc.paper[3] - 420) > 0.1:
        failures.append("the paper is %s by %s, not 420 by 1700" % (doc.paper[3], doc.paper[2]))
    boxes = {t.cells[0].text: (t.x, t.y) for t in doc.tables}
    if sorted(boxes) != sorted(ITEMS):
        failures.append("the boxes hold %s, not %s" % (sorted(boxes), sorted(ITEMS)))
    for word, (x, y) in ITEMS.items():
        want = (x, min(y, FARTHEST))
        got = boxes.get(word)
        if got is None or abs(got[0] - want[0]) > 0.1 or abs(got[1] - want[1]) > 0.1:
            failures.append("%s at %s, not %s" % (word, got, want))
    return failures


def check_reader(pdf, hwp, work, tolerance):
    failures = []
    shown = positions.convert(hwp, os.path.join(work, "shown"), os.path.join(work, "lo-profile"))
    report = positions.compare(pdf, shown, tolerance, positions.hwp_reader_places(hwp))
    reachable = {w for w, (_, y) in ITEMS.items() if y <= FARTHEST}
    for page, word, ref in report.missing:
        failures.append("%s missing (our PDF has it at %.1f,%.1f)" % (word, ref[0], ref[1]))
    for page, word, ref, got in report.moved:
        if word in reachable:
            failures.append("%s moved from %.1f,%.1f to %.1f,%.1f" % (word, ref[0], ref[1], got[0], got[1]))
    lowest = TOP_MARGIN + FARTHEST
    for page in positions.words(shown):
        for word in page:
            if word[0] in ITEMS and ITEMS[word[0]][1] > FARTHEST and not lowest <= word[2] <= lowest + 20:
                failures.append("%s shown at y %.1f, not at the farthest place %.1f" % (word[0], word[2], lowest))
    colour = pixel(shown, EMPTY)
    if colour != (255, 255, 255):
        failures.append("the empty item's place is painted %s" % (colour,))
    return failures


def pixel(pdf, at):
    """The colour LibreOffice's PDF has at a point of the first page, at 72
    dpi."""
    p = subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-x", str(at[0]), "-y", str(at[1]), "-W",
                        "1", "-H", "1", pdf], capture_output=True, timeout=60)
    return tuple(p.stdout[-3:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--tolerance", type=float, default=3.0)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    env = exportreaders.host_environment(args.work, ROOT)
    pdf, hwp, errors = export(args.host, env, args.work)
    failures = []
    if "2 places farther than 1,310 pt from the margins" not in errors:
        failures.append("no warning of the two places past 1,310 pt: %r" % errors)
    failures += check_records(hwp)
    print("records: %s" % ("ok" if not failures else "; ".join(failures)))
    reader = check_reader(pdf, hwp, args.work, args.tolerance)
    print("reader: %s" % ("ok" if not reader else "; ".join(reader)))
    failures += reader
    if not failures:
        print("hwp tall ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
