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
    pdfs = positions.convert_all([doc1, doc2], work)   # of several, in one LibreOffice run
    report = positions.compare(reference_pdf, pdf, tolerance=4)
    report.page_counts        # (reference pages, converted pages)
    report.moved              # [(page, word, (x, y) reference, (x, y) converted)]
    report.missing            # [(page, word, (x, y) reference)]
    positions.page_text(pdf, 3)   # the text of page 3 (pdftotext -f 3 -l 3)
    report = positions.compare_hml(reference_pdf, hml)  # HML, which LibreOffice does not read:
                                                         # each text cell of its XML against our PDF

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


def convert_all(documents, work, profile=None, timeout=900):
    """LibreOffice's PDF of each of `documents`, all in one run of it (its
    start costs more than a conversion), written into `work`; their paths in
    the same order. The documents' names without their extensions must
    differ."""
    os.makedirs(work, exist_ok=True)
    profile = profile or os.path.join(work, "lo-profile")
    stems = [os.path.splitext(os.path.basename(d))[0] for d in documents]
    if len(set(stems)) != len(stems):
        raise ValueError("documents of one name would overwrite each other's PDF: %s" % documents)
    pdfs = [os.path.join(work, stem + ".pdf") for stem in stems]
    for pdf in pdfs:
        if os.path.exists(pdf):
            os.remove(pdf)
    argv = ["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + os.path.abspath(profile),
            "--convert-to", "pdf", "--outdir", work] + list(documents)
    p = subprocess.run(argv, capture_output=True, timeout=timeout)
    missing = [d for d, pdf in zip(documents, pdfs) if not os.path.exists(pdf)]
    if p.returncode != 0 or missing:
        raise RuntimeError("LibreOffice could not convert %s: %s" % (missing or documents,
                                                                     p.stderr.decode("utf-8", "replace")))
    return pdfs


def words(pdf):
    """Per page, the words as (text, xMin, yMin, xMax, yMax) in points from the top left."""
    p = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True)
    pages = []
    for match in _PAGE.finditer(p.stdout.decode("utf-8", "replace")):
        pages.append([(html.unescape(w[4]), float(w[0]), float(w[1]), float(w[2]), float(w[3]))
                      for w in _WORD.findall(match.group(3))])
    return pages


_STEXT_LINE = re.compile(r"<line .*?</line>", re.S)
_STEXT_CHAR = re.compile(r'<font name="[^"]*" size="([\d.]+)"|<char quad="([-\d. ]+)" x="([-\d.]+)" y="([-\d.]+)"'
                         r'[^>]*c="([^"]*)"')


def baseline_words(pdf):
    """Per page, the words as (text, xMin, baseline, xMax, baseline) in points
    from the top left, from the glyphs' origins (mutool's structured text).
    The box pdftotext gives a word stands on the ascent the PDF's font
    descriptor states, which LibreOffice writes as 0 (the reader then takes
    a default of its own, 0.95 of the size where ours has the face's): the
    baseline is where the glyphs really stand in either file."""
    p = subprocess.run(["mutool", "draw", "-q", "-F", "stext", "-o", "-", pdf], capture_output=True, check=True)
    pages = []
    for page in re.split(r"<page ", p.stdout.decode("utf-8", "replace"))[1:]:
        found = []
        for line in _STEXT_LINE.findall(page):
            word, size = None, 10.0
            for m in _STEXT_CHAR.finditer(line):
                if m.group(1):
                    size = float(m.group(1))
                    continue
                quad = [float(v) for v in m.group(2).split()]
                x, y, c = float(m.group(3)), float(m.group(4)), html.unescape(m.group(5))
                # A blank or a gap of a fifth of the size ends the word (a
                # line of vertical text is one word, as pdftotext has it).
                if word and (c.isspace() or x - word[3] > size / 5):
                    found.append(tuple(word))
                    word = None
                if c.isspace():
                    continue
                if word is None:
                    word = [c, x, y, max(quad[2], x), y]
                else:
                    word[0] += c
                    word[3] = max(quad[2], word[3])
            if word:
                found.append(tuple(word))
        pages.append(found)
    return pages


def page_text(pdf, page):
    """The text of one page (1-based)."""
    p = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"],
                       capture_output=True, check=True)
    return p.stdout.decode("utf-8", "replace")


def page_count(pdf):
    return len(words(pdf))


def compare(reference, converted, tolerance=4.0, expect=None, baselines=False):
    """Matches every word of the reference PDF with the nearest equal word on
    the same page of the converted PDF (each used once). `expect` (page
    index, word, the page's words) may give where the reader is to draw a
    word instead, as (x, y, whether x counts, how much lower than y it may
    stand beyond the tolerance). With `baselines`, a word's y is its
    baseline (baseline_words) instead of its box's top."""
    read = baseline_words if baselines else words
    ref_pages = read(reference)
    got_pages = read(converted)
    moved, missing, matched = [], [], 0
    for index, ref_words in enumerate(ref_pages):
        got_words = list(got_pages[index]) if index < len(got_pages) else []
        if expect:
            wanted = [expect(index, r, ref_words) for r in ref_words]
            ref_words = [(r[0], x, y) + tuple(r[3:]) for r, (x, y, _, _) in zip(ref_words, wanted)]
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
            x_counts, lower = wanted[i][2:] if expect else (True, 0.0)
            dy = g[2] - r[2]
            if (x_counts and abs(g[1] - r[1]) > tolerance) or dy < -tolerance or dy > tolerance + lower:
                moved.append((index + 1, r[0], (r[1], r[2]), (g[1], g[2])))
            else:
                matched += 1
    return Report((len(ref_pages), len(got_pages)), moved, missing, matched)


# HWPUNIT: 7200 to the inch, 100 to the point.
_HWPUNIT = 100.0


def _hml_own_tables(parent):
    """The tables under `parent`, outside its page headers and footers."""
    for child in parent:
        if child.tag == "TABLE":
            yield child
        elif child.tag not in ("HEADER", "FOOTER"):
            yield from _hml_own_tables(child)


def _hml_tables(parent, origin, aligns):
    """The text cells of the tables anchored under `parent`, the tables'
    offsets from `origin`, each as a dict: "words" of its first paragraph
    with text, "box" (x, y, width, height) and "inset" (left, right: the
    cell's and the paragraph's margins) and "inset_v" (top, bottom) in
    points, "paragraphs" with text,
    "valign" and "halign" ("Marked" after a check box's mark)."""
    cells = []
    for table in _hml_own_tables(parent):
        pos = table.find("SHAPEOBJECT/POSITION")
        if pos is None:
            continue
        tx = origin[0] + int(pos.get("HorzOffset", "0")) / _HWPUNIT
        ty = origin[1] + int(pos.get("VertOffset", "0")) / _HWPUNIT
        members = list(table.iter("CELL"))
        widths, heights = {}, {}
        for cell in members:
            if cell.get("ColSpan", "1") == "1":
                widths[int(cell.get("ColAddr"))] = int(cell.get("Width")) / _HWPUNIT
            if cell.get("RowSpan", "1") == "1":
                heights[int(cell.get("RowAddr"))] = int(cell.get("Height")) / _HWPUNIT
        for cell in members:
            # A check box's mark is drawn on the page, not set as a glyph.
            paragraphs = [(p, "".join(p.itertext())) for p in cell.iter("P")]
            paragraphs = [(p, t.strip("\u2610\u2611\u2612 ").split(), t.lstrip()[:1] in "\u2610\u2611\u2612")
                          for p, t in paragraphs if t.strip("\u2610\u2611\u2612 ")]
            if not paragraphs:
                continue
            column, row = int(cell.get("ColAddr")), int(cell.get("RowAddr"))
            margin = cell.find("CELLMARGIN")
            shape = aligns.get(paragraphs[0][0].get("ParaShape"), ("Left", 0, 0))
            paralist = cell.find("PARALIST")
            cells.append({
                "words": paragraphs[0][1],
                "box": (tx + sum(widths.get(c, 0) for c in range(column)),
                        ty + sum(heights.get(r, 0) for r in range(row)),
                        int(cell.get("Width")) / _HWPUNIT, int(cell.get("Height")) / _HWPUNIT),
                "inset": tuple((int(margin.get(side, "0")) / _HWPUNIT if margin is not None else 0) + extra
                               for side, extra in zip(("Left", "Right"), shape[1:])),
                "inset_v": tuple(int(margin.get(side, "0")) / _HWPUNIT if margin is not None else 0
                                 for side in ("Top", "Bottom")),
                "paragraphs": len(paragraphs),
                "valign": paralist.get("VertAlign", "Top") if paralist is not None else "Top",
                # A check box's mark before the first word puts it further right.
                "halign": "Marked" if paragraphs[0][2] else shape[0],
            })
    return cells


def hml_cells(path):
    """Per page, the text cells of an HML file (see _hml_tables) in points
    from the page's top left: the page header's tables from the header's
    top, the body's from below the header, each page's body after the
    paragraph that breaks the page before it."""
    import xml.etree.ElementTree as ET

    root = ET.parse(path).getroot()
    # A paragraph's alignment and its margins (in half HWPUNIT), by shape.
    aligns = {}
    for shape in root.iter("PARASHAPE"):
        margin = shape.find("PARAMARGIN")
        aligns[shape.get("Id")] = (shape.get("Align", "Left"),) + tuple(
            int(margin.get(side, "0")) / (2 * _HWPUNIT) if margin is not None else 0 for side in ("Left", "Right"))
    margin = root.find(".//PAGEDEF/PAGEMARGIN")
    left = int(margin.get("Left", "0")) / _HWPUNIT
    top = int(margin.get("Top", "0")) / _HWPUNIT
    header = int(margin.get("Header", "0")) / _HWPUNIT
    pages = []
    for section in root.iter("SECTION"):
        for paragraph in section.findall("P"):
            if not pages or paragraph.get("PageBreak") == "true":
                pages.append([])
            pages[-1].extend(_hml_tables(paragraph, (left, top + header), aligns))
    for index, head in enumerate(root.iter("HEADER")):
        if index < len(pages):
            pages[index].extend(_hml_tables(head, (left, top), aligns))
    return pages


def _hml_cell_holds(cell, word, tolerance):
    """Whether the word's box (text, xMin, yMin, xMax, yMax) stands in the
    cell where the cell's alignment puts its first line: wholly inside the
    cell; a one-paragraph cell centred from top to bottom with the word's
    middle at the middle between the cell's top and bottom margins; a left-aligned first word at the cell's inset, a
    right-aligned last word at the other one, a centred single word in the
    middle."""
    x, y, w, h = cell["box"]
    if not (word[1] >= x - tolerance and word[3] <= x + w + tolerance and
            word[2] >= y - tolerance and word[4] <= y + h + tolerance):
        return False
    top, bottom = cell["inset_v"]
    if cell["paragraphs"] == 1 and cell["valign"] == "Center" and \
            abs((word[2] + word[4]) / 2 - (y + top + (h - top - bottom) / 2)) > tolerance:
        return False
    align, words = cell["halign"], cell["words"]
    if align in ("Left", "Justify") and word[0] == words[0]:
        return abs(word[1] - (x + cell["inset"][0])) <= tolerance
    if align == "Right" and word[0] == words[-1]:
        return abs(word[3] - (x + w - cell["inset"][1])) <= tolerance
    if align == "Center" and len(words) == 1:
        return abs((word[1] + word[3]) / 2 - (x + w / 2)) <= tolerance
    return True


def compare_hml(reference, hml, tolerance=4.0):
    """Each text cell of the HML file against our PDF (_hml_cell_holds): a
    cell of a right-aligned first line by its last word, any other by its
    first. A cell without such a word counts as moved when the word is
    elsewhere on the page, else as missing."""
    ref_pages = words(reference)
    cell_pages = hml_cells(hml)
    moved, missing, matched = [], [], 0
    for index, cells in enumerate(cell_pages):
        ref_words = ref_pages[index] if index < len(ref_pages) else []
        for cell in cells:
            word = cell["words"][-1] if cell["halign"] == "Right" else cell["words"][0]
            same = [r for r in ref_words if r[0] == word]
            if any(_hml_cell_holds(cell, r, tolerance) for r in same):
                matched += 1
            elif same:
                moved.append((index + 1, word, (same[0][1], same[0][2]), cell["box"][:2]))
            else:
                missing.append((index + 1, word, cell["box"][:2]))
    return Report((len(ref_pages), len(cell_pages)), moved, missing, matched)


def hwp_cells(path):
    """Per page of an HWP 3.0 file (one page paragraph each), its text
    cells: box (x, y, width, height) in points, vertical alignment code (0
    top, 1 middle, 2 bottom), the height of its lines by the file's line
    spacing (a percentage of the size), the space above its first and below
    its last paragraph, and whether it holds Hangul."""
    import hwp3reader
    doc = hwp3reader.read(path)
    pages = []
    for paragraph in doc.paragraphs:
        cells = []
        for table in (o for o in paragraph.objects if getattr(o, "code", 0) == 10):
            for cell in table.cells:
                if not cell.text.strip():
                    continue
                paras = cell.paragraphs
                block = sum(p.para.line_spacing / 100.0 * p.char.size for p in paras)
                cells.append({"box": (table.x + cell.column_offset, table.y + cell.row_offset, cell.width,
                                      cell.height),
                              "valign": cell.valign, "block": block, "top": paras[0].para.space_before,
                              "bottom": paras[-1].para.space_after, "size": paras[0].char.size})
        pages.append(cells)
    return pages


def hwp_reader_places(hwp):
    """Where LibreOffice's HWP 3.0 reader draws a word of our PDF, for
    compare(expect=...): it sets every cell's lines from the cell's top,
    without the cell's vertical alignment field and the first paragraph's
    space above, which the file holds (so a word of a middle or bottom
    aligned cell is expected higher by what our PDF put above its lines);
    and it draws every text in a Hangul face of its own ("백묵 바탕")
    instead of the face the file names, whose other widths move every word
    after the first of a line: those are judged by their y only; its taller
    ascent sets a line's words lower by up to a quarter of their size
    (2.1 to 2.3 points at 10 points, 4 at 16), never higher."""
    pages = hwp_cells(hwp)

    def expect(index, word, page_words):
        x, y = word[1], word[2]
        cells = pages[index] if index < len(pages) else []
        for cell in cells:
            cx, cy, cw, ch = cell["box"]
            if not (cx <= x < cx + cw and cy <= y < cy + ch):
                continue
            share = {1: 0.5, 2: 1.0}.get(cell["valign"], 0.0)
            room = max(0.0, ch - cell["top"] - cell["bottom"] - cell["block"])
            # Another word of its line (their boxes overlap in height) stands before it.
            first = not any(w[2] < word[4] and w[4] > y and cx <= w[1] < x for w in page_words)
            return x, y - share * room - cell["top"], first, 0.25 * cell["size"]
        return x, y, True, 0.0

    return expect


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reference", required=True, help="our PDF export of the run")
    parser.add_argument("--document", required=True, help="the document export of the same run")
    parser.add_argument("--tolerance", type=float, default=4.0, help="points a word may move")
    parser.add_argument("--work", help="folder for the converted PDF (default: a temporary one)")
    parser.add_argument("--baselines", action="store_true", help="compare the words' baselines")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="positions-")
    try:
        report = compare(args.reference, convert(args.document, work), args.tolerance, baselines=args.baselines)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print("\n".join(report.lines()))
    return 0 if report.ok() else 1


if __name__ == "__main__":
    sys.exit(main())
