"""Reads the workbooks the host wrote back with independent readers and
prints one line per finding, "ok" lines for what holds and "error" lines for
what does not.

    workbook_check.py numbers BOOK...   masked numbers of masked_numbers.xml
    workbook_check.py parts BOOK.xlsx...  package part names and references
    workbook_check.py setup BOOK...     page set-up: margins and orientation

numbers: every value of the masked columns (B #,##0, C #,##0.00, D #,##0원)
and both sums are number cells whose number format is the mask, the
literal suffix quoted (openpyxl for XLSX, xlrd for XLS and Hancell).
parts: the part names follow the package conventions readers look for
(lower-case sheetN.xml, drawingN.xml, xl/media/, docProps/), every part has
a content type, and every relationship points at a part of the package.
setup: no margin is negative; the orientation and paper are the report's
(setup: landscape A4, the masked-numbers report; setup-portrait: portrait A4).
"""

import os
import posixpath
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "conformance"))
import exportreaders  # noqa: E402

MASKS = {1: "#,##0", 2: "#,##0.00", 3: '#,##0"원"'}
ROWS = 60
TOTALS = {1: float(sum(1000 * i + 7 for i in range(1, ROWS + 1))),
          3: float(sum(52104125 * i for i in range(1, ROWS + 1)))}


def error(text):
    print("error " + text)


def cells_of(path):
    """(row, column, is number, value, number format) of every non-empty cell
    of the first sheet, 0-based."""
    found = []
    if path.endswith(".xlsx"):
        import openpyxl
        sheet = openpyxl.load_workbook(path).worksheets[0]
        for row in sheet.iter_rows():
            for c in row:
                if c.value is None or c.value == "":
                    continue
                number = isinstance(c.value, (int, float)) and not isinstance(c.value, bool)
                found.append((c.row - 1, c.column - 1, number, c.value, c.number_format))
    else:
        import xlrd
        book = xlrd.open_workbook(path, formatting_info=True)
        sheet = book.sheet_by_index(0)
        for r in range(sheet.nrows):
            for col in range(sheet.ncols):
                c = sheet.cell(r, col)
                if c.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or c.value == "":
                    continue
                xf = book.xf_list[c.xf_index]
                found.append((r, col, c.ctype == xlrd.XL_CELL_NUMBER, c.value,
                              book.format_map[xf.format_key].format_str))
    return found


def check_numbers(path):
    cells = cells_of(path)
    values = {}
    bad = 0
    for r, col, number, value, fmt in cells:
        if col not in MASKS:
            continue
        if not number or fmt != MASKS[col]:
            bad += 1
            if bad <= 3:
                error("%s: cell %d,%d holds %r (%s) formatted %r, not a number cell formatted %r" % (
                    path, r, col, value, "number" if number else "text", fmt, MASKS[col]))
            continue
        values.setdefault(col, []).append(float(value))
    # Every row of each column and the two sums (B and D), nothing else.
    for col in MASKS:
        want = ROWS + (1 if col in TOTALS else 0)
        if len(values.get(col, [])) != want:
            error("%s: column %d has %d number cells, not %d" % (path, col, len(values.get(col, [])), want))
    for col, total in TOTALS.items():
        if total not in values.get(col, []):
            error("%s: the sum %r of column %d is not a number cell" % (path, total, col))
    if not bad:
        print("ok numbers %s" % path)


CONVENTIONS = [
    r"\[Content_Types\]\.xml", r"_rels/\.rels", r"docProps/app\.xml", r"docProps/core\.xml",
    r"xl/workbook\.xml", r"xl/_rels/workbook\.xml\.rels", r"xl/styles\.xml", r"xl/sharedStrings\.xml",
    r"xl/theme/theme\d+\.xml", r"xl/worksheets/sheet\d+\.xml", r"xl/worksheets/_rels/sheet\d+\.xml\.rels",
    r"xl/drawings/drawing\d+\.xml", r"xl/drawings/_rels/drawing\d+\.xml\.rels", r"xl/media/image\d+\.png",
]
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
TYPES = "{http://schemas.openxmlformats.org/package/2006/content-types}"


def check_parts(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        ok = True
        for n in names:
            if not any(re.fullmatch(p, n) for p in CONVENTIONS):
                error("%s: part %s follows no convention" % (path, n))
                ok = False
        if not names or names[0] != "[Content_Types].xml":
            error("%s: [Content_Types].xml is not the first entry" % path)
            ok = False
        types = ET.fromstring(z.read("[Content_Types].xml"))
        defaults = {d.get("Extension").lower() for d in types.iter(TYPES + "Default")}
        overrides = {o.get("PartName") for o in types.iter(TYPES + "Override")}
        for o in sorted(overrides):
            if o.lstrip("/") not in names:
                error("%s: content type for %s, which is not there" % (path, o))
                ok = False
        for n in names:
            if n != "[Content_Types].xml" and "/" + n not in overrides and n.rsplit(".", 1)[-1].lower() not in defaults:
                error("%s: part %s has no content type" % (path, n))
                ok = False
        for n in names:
            if not n.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(n))
            for rel in ET.fromstring(z.read(n)).iter(REL + "Relationship"):
                if rel.get("TargetMode") == "External":
                    continue
                target = posixpath.normpath(posixpath.join(folder, rel.get("Target"))).lstrip("/")
                if target not in names:
                    error("%s: %s points at %s, which is not there" % (path, n, target))
                    ok = False
        sheets = [n for n in names if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", n)]
        book = ET.fromstring(z.read("xl/workbook.xml"))
        declared = [s for s in book.iter() if s.tag.endswith("}sheet")]
        if len(declared) != len(sheets) or not sheets:
            error("%s: %d sheets declared, %d sheet parts" % (path, len(declared), len(sheets)))
            ok = False
    if ok:
        print("ok parts %s %d sheets" % (path, len(sheets)))


def check_setup(path, orientation, paper):
    if path.endswith(".xlsx"):
        import openpyxl
        for sheet in openpyxl.load_workbook(path).worksheets:
            m = sheet.page_margins
            margins = [m.left, m.right, m.top, m.bottom]
            got = (sheet.page_setup.orientation, int(sheet.page_setup.paperSize or 0))
    else:
        margins, got = exportreaders.biff_page_setup(path)
    if any(v is None or v < 0 for v in margins):
        error("%s: margins %r" % (path, margins))
    elif got != (orientation, paper):
        error("%s: orientation and paper %r, not %r" % (path, got, (orientation, paper)))
    else:
        print("ok setup %s" % path)


def main():
    what, books = sys.argv[1], sys.argv[2:]
    for book in books:
        if what == "numbers":
            check_numbers(book)
        elif what == "parts":
            check_parts(book)
        elif what == "setup":
            check_setup(book, "landscape", 9)
        elif what == "setup-portrait":
            check_setup(book, "portrait", 9)


if __name__ == "__main__":
    main()
