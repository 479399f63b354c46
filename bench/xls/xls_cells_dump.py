#!/usr/bin/env python3
"""Dumps what an exported XLS workbook holds, as xlsxwriter_peer reads it:
cell formats (font, size, bold, italic, colour, fill), then per sheet its
column widths, row heights, merged ranges and text and number cells.
Formula cells are written as their cached values.

usage: xls_cells_dump.py <in.xls> <out.tsv>"""
import sys

import xlrd


def colour(book, index, default):
    rgb = book.colour_map.get(index)
    if rgb is None:
        return default
    return "0x%02X%02X%02X" % rgb


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "")


book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
used = {}
with open(sys.argv[2], "w", encoding="utf-8") as out:
    def format_of(xf_index):
        if xf_index not in used:
            xf = book.xf_list[xf_index]
            font = book.font_list[xf.font_index]
            fill = "-1"
            if xf.background.fill_pattern:
                fill = colour(book, xf.background.pattern_colour_index, "-1")
            used[xf_index] = len(used)
            out.write("F\t%d\t%s\t%g\t%d\t%d\t%s\t%s\n" % (
                used[xf_index], font.name, font.height / 20.0, font.weight >= 700, font.italic,
                colour(book, font.colour_index, "0x000000"), fill))
        return used[xf_index]

    cells = 0
    for sh in book.sheets():
        out.write("S\t%s\n" % sh.name)
        for c, info in sorted(sh.colinfo_map.items()):
            out.write("W\t%d\t%g\n" % (c, info.width / 256.0))
        for r, info in sorted(sh.rowinfo_map.items()):
            out.write("H\t%d\t%g\n" % (r, info.height / 20.0))
        for (r0, r1, c0, c1) in sh.merged_cells:
            out.write("M\t%d\t%d\t%d\t%d\n" % (r0, c0, r1 - 1, c1 - 1))
        for r in range(sh.nrows):
            for c, cell in enumerate(sh.row(r)):
                if cell.ctype == xlrd.XL_CELL_TEXT and cell.value != "":
                    out.write("T\t%d\t%d\t%d\t%s\n" % (r, c, format_of(cell.xf_index), escape(cell.value)))
                    cells += 1
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    out.write("N\t%d\t%d\t%d\t%r\n" % (r, c, format_of(cell.xf_index), cell.value))
                    cells += 1
print("%d sheets, %d cells, %d formats" % (book.nsheets, cells, len(used)))
