#!/usr/bin/env python3
"""Where a document export puts its words, against our PDF export of the same run.

The document (DOCX, HML, ODT, RTF, ...) is converted to PDF with LibreOffice
headless; `pdftotext -bbox` gives every word of both PDFs with its box; words
of the reference are matched, page by page, with the nearest equal word of the
converted file. A word counts as moved when its box's top-left corner lies
more than the tolerance (points) from the reference's.

As a module:

    import positions
    pdf = positions.convert(document, work)            # LibreOffice's PDF of it
    report = positions.compare(reference_pdf, pdf, tolerance=4)
    report.page_counts        # (reference pages, converted pages)
    report.moved              # [(page, word, (x, y) reference, (x, y) converted)]
    report.missing            # [(page, word, (x, y) reference)]
    positions.page_text(pdf, 3)   # the text of page 3 (pdftotext -f 3 -l 3)

From the command line (exit status 1 when a word moved or is missing, or the
page counts differ):

    positions.py --reference run.pdf --document run.docx [--tolerance 4] [--work DIR]
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile

_PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', re.S)
_WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', re.S)


class Report:
    def __init__(self, page_counts, moved, missing, matched):
        self.page_counts = page_counts
        self.moved = moved
        self.missing = missing
        self.matched = matched

    def ok(self):
        return not self.moved and not self.missing and self.page_counts[0] == self.page_counts[1]

    def lines(self, limit=40):
        out = ["pages %d %d, words matched %d, moved %d, missing %d"
               % (self.page_counts[0], self.page_counts[1], self.matched, len(self.moved), len(self.missing))]
        for page, word, ref, got in self.moved[:limit]:
            out.append("moved p%d %r at %.1f,%.1f -> %.1f,%.1f" % (page, word, ref[0], ref[1], got[0], got[1]))
        for page, word, ref in self.missing[:limit]:
            out.append("missing p%d %r at %.1f,%.1f" % (page, word, ref[0], ref[1]))
        return out


def convert(document, work, profile=None):
    """LibreOffice's PDF of `document`, written into `work`; its path."""
    os.makedirs(work, exist_ok=True)
    profile = profile or os.path.join(work, "lo-profile")
    argv = ["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + os.path.abspath(profile),
            "--convert-to", "pdf", "--outdir", work, document]
    p = subprocess.run(argv, capture_output=True, timeout=180)
    pdf = os.path.join(work, os.path.splitext(os.path.basename(document))[0] + ".pdf")
    if p.returncode != 0 or not os.path.exists(pdf):
        raise RuntimeError("LibreOffice could not convert %s: %s" % (document, p.stderr.decode("utf-8", "replace")))
    return pdf


def words(pdf):
    """Per page, the words as (text, xMin, yMin, xMax, yMax) in points from the top left."""
    p = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True)
    pages = []
    for match in _PAGE.finditer(p.stdout.decode("utf-8", "replace")):
        pages.append([(html.unescape(w[4]), float(w[0]), float(w[1]), float(w[2]), float(w[3]))
                      for w in _WORD.findall(match.group(3))])
    return pages


def page_text(pdf, page):
    """The text of one page (1-based)."""
    p = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"],
                       capture_output=True, check=True)
    return p.stdout.decode("utf-8", "replace")


def page_count(pdf):
    return len(words(pdf))


def compare(reference, converted, tolerance=4.0):
    """Matches every word of the reference PDF with the nearest equal word on
    the same page of the converted PDF (each used once)."""
    ref_pages = words(reference)
    got_pages = words(converted)
    moved, missing, matched = [], [], 0
    for index, ref_words in enumerate(ref_pages):
        got_words = list(got_pages[index]) if index < len(got_pages) else []
        pairs = []
        for i, r in enumerate(ref_words):
            for j, g in enumerate(got_words):
                if g[0] == r[0]:
                    pairs.append((abs(g[1] - r[1]) + abs(g[2] - r[2]), i, j))
        pairs.sort()
        used_ref, used_got, best = set(), set(), {}
        for distance, i, j in pairs:
            if i in used_ref or j in used_got:
                continue
            used_ref.add(i)
            used_got.add(j)
            best[i] = j
        for i, r in enumerate(ref_words):
            if i not in best:
                missing.append((index + 1, r[0], (r[1], r[2])))
                continue
            g = got_words[best[i]]
            if abs(g[1] - r[1]) > tolerance or abs(g[2] - r[2]) > tolerance:
                moved.append((index + 1, r[0], (r[1], r[2]), (g[1], g[2])))
            else:
                matched += 1
    return Report((len(ref_pages), len(got_pages)), moved, missing, matched)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reference", required=True, help="our PDF export of the run")
    parser.add_argument("--document", required=True, help="the document export of the same run")
    parser.add_argument("--tolerance", type=float, default=4.0, help="points a word may move")
    parser.add_argument("--work", help="folder for the converted PDF (default: a temporary one)")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="positions-")
    try:
        report = compare(args.reference, convert(args.document, work), args.tolerance)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print("\n".join(report.lines()))
    return 0 if report.ok() else 1


if __name__ == "__main__":
    sys.exit(main())
