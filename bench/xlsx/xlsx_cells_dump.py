#!/usr/bin/env python3
"""Dumps what an exported XLSX workbook holds, as bench/xls/xlsxwriter_peer
reads it: cell formats (font, size, bold, italic, colour, fill, number
format), then per sheet its column widths, row heights, merged ranges and
text and number cells. Prints the counts and how long openpyxl took to load
the workbook.

usage: xlsx_cells_dump.py <in.xlsx> <out.tsv>"""
import sys
import time

import openpyxl
from openpyxl.utils import column_index_from_string


def rgb(color, default):
    value = getattr(color, "rgb", None) if color is not None else None
    if not isinstance(value, str) or len(value) < 6:
        return default
    return "0x" + value[-6:].upper()


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "")


started = time.monotonic()
book = openpyxl.load_workbook(sys.argv[1])
loaded = time.monotonic() - started
used = {}
with open(sys.argv[2], "w", encoding="utf-8") as out:
    def format_of(cell):
        key = cell.style_id
        if key not in used:
            font, fill = cell.font, cell.fill
            used[key] = len(used)
            number = cell.number_format if cell.number_format != "General" else ""
            out.write("F\t%d\t%s\t%g\t%d\t%d\t%s\t%s\t%s\n" % (
                used[key], font.name or "Calibri", font.sz or 11, bool(font.b), bool(font.i),
                rgb(font.color, "0x000000"), rgb(fill.fgColor, "-1") if fill.fill_type == "solid" else "-1",
                escape(number)))
        return used[key]

    cells = 0
    for ws in book.worksheets:
        out.write("S\t%s\n" % ws.title)
        for letter, dim in sorted(ws.column_dimensions.items(), key=lambda d: column_index_from_string(d[0])):
            if dim.width:
                out.write("W\t%d\t%g\n" % (column_index_from_string(letter) - 1, dim.width))
        for r, dim in sorted(ws.row_dimensions.items()):
            if dim.height:
                out.write("H\t%d\t%g\n" % (r - 1, dim.height))
        for m in ws.merged_cells.ranges:
            out.write("M\t%d\t%d\t%d\t%d\n" % (m.min_row - 1, m.min_col - 1, m.max_row - 1, m.max_col - 1))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None or cell.value == "":
                    continue
                kind = "N" if cell.data_type == "n" else "T"
                value = repr(cell.value) if kind == "N" else escape(str(cell.value))
                out.write("%s\t%d\t%d\t%d\t%s\n" % (kind, cell.row - 1, cell.column - 1, format_of(cell), value))
                cells += 1
print("%d sheets, %d cells, %d formats; openpyxl loaded it in %.2f s" % (len(book.worksheets), cells, len(used),
                                                                         loaded))
