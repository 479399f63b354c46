#!/usr/bin/env python3
"""Prints what xlrd reads of a workbook, one fact a line, for the layout tests:
sheets, merged ranges, column widths, row heights, page breaks and cells with
their kind, value, font and background, whether the font is italic, and the look of every cell that has
a struck-out font, an indent or borders (top, bottom, left, right line
styles), and the formatting runs of rich texts: each run's start, its
characters and its font (face, size, weight, italic, underline, strike,
palette colour)."""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BLANK: "blank",
         xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_DATE: "date"}
for sh in book.sheets():
    print("sheet %s" % sh.name)
    for (r0, r1, c0, c1) in sorted(sh.merged_cells):
        print("merged %d %d %d %d" % (r0, r1 - 1, c0, c1 - 1))
    for c, info in sorted(sh.colinfo_map.items()):
        print("col %d %d" % (c, info.width))
    for r, info in sorted(sh.rowinfo_map.items()):
        print("row %d %d" % (r, info.height))
    for r in sh.horizontal_page_breaks:
        print("break %d" % r[0])
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY or (cell.ctype == xlrd.XL_CELL_TEXT and cell.value == ""):
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                value = repr(float(value))
            print("cell %d %d %s %s | font %s %d %d | bg %d" % (
                r, c, kinds.get(cell.ctype, "?"), value, font.name, font.height // 20, font.weight,
                xf.background.pattern_colour_index))
            if font.italic:
                print("italic %d %d" % (r, c))
            b = xf.border
            sides = (b.top_line_style, b.bottom_line_style, b.left_line_style, b.right_line_style)
            if font.struck_out or xf.alignment.indent_level or any(sides):
                print("look %d %d strike %d indent %d border %d %d %d %d" % (
                    (r, c, font.struck_out, xf.alignment.indent_level) + sides))
            runs = sh.rich_text_runlist_map.get((r, c), [])
            for k, (start, index) in enumerate(runs):
                end = runs[k + 1][0] if k + 1 < len(runs) else len(value)
                f = book.font_list[index]
                colour = book.colour_map.get(f.colour_index)
                print("run %d %d %d %s | %s %d %d %d %d %d %s" % (
                    r, c, start, repr(value[start:end]), f.name, f.height // 20, f.weight, f.italic,
                    f.underline_type, f.struck_out, "%02x%02x%02x" % colour if colour else "-"))
print("fonts %d" % len(book.font_list))
