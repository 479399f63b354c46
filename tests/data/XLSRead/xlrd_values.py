#!/usr/bin/env python3
"""Prints what python3-xlrd reads in a workbook in the form of the reader's
dump tool (xls_dump --values): sheets, cells, merged ranges, column widths
and row heights."""
import sys

import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}


def quoted(s):
    out = '"'
    for ch in s:
        o = ord(ch)
        if ch in '"\\':
            out += "\\" + ch
        elif 0x20 <= o < 0x7F:
            out += ch
        else:
            units = [o] if o < 0x10000 else [0xD800 + ((o - 0x10000) >> 10), 0xDC00 + ((o - 0x10000) & 0x3FF)]
            out += "".join("\\u%04x" % u for u in units)
    return out + '"'


book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
lines = []
for i, sh in enumerate(book.sheets()):
    lines.append("sheet %d %s hidden=%d" % (i, quoted(sh.name), 1 if sh.visibility else 0))
    cells = []
    for r in range(sh.nrows):
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            kind = KINDS[cell.ctype]
            if kind == "text":
                value = " " + quoted(cell.value)
            elif kind in ("number", "date"):
                value = " " + ("%.15g" % cell.value)
            elif kind in ("bool", "error"):
                value = " %d" % int(cell.value)
            else:
                value = ""
            cells.append("cell %d %d %s%s" % (r, c, kind, value))
    lines += cells
    for rlo, rhi, clo, chi in sorted(sh.merged_cells):
        lines.append("merge %d %d %d %d" % (rlo, rhi - 1, clo, chi - 1))
    # Runs of columns with the same width, however the records cut them.
    cols = sorted(sh.colinfo_map)
    i = 0
    while i < len(cols):
        info = sh.colinfo_map[cols[i]]
        text = "%d%s" % (info.width, " hidden" if info.hidden else "")
        j = i
        while j + 1 < len(cols) and cols[j + 1] == cols[j] + 1 and \
                "%d%s" % (sh.colinfo_map[cols[j + 1]].width, " hidden" if sh.colinfo_map[cols[j + 1]].hidden else "") == text:
            j += 1
        lines.append("colwidth %d-%d %s" % (cols[i], cols[j], text))
        i = j + 1
    for row in sorted(sh.rowinfo_map):
        info = sh.rowinfo_map[row]
        if info.height_mismatch or info.hidden:
            lines.append("rowheight %d %d%s" % (row, info.height, " hidden" if info.hidden else ""))
print("\n".join(lines))
