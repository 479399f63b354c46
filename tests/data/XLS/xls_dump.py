#!/usr/bin/env python3
"""Dumps what an independent reader (xlrd) sees in a workbook, as JSON."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"sheets": []}
for sh in book.sheets():
    cells = []
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fmt = book.format_map.get(xf.format_key)
            b = xf.border
            cells.append({
                "r": r, "c": c, "type": cell.ctype, "value": cell.value,
                "format": fmt.format_str if fmt else None,
                "font": font.name, "height": font.height, "weight": font.weight,
                "italic": font.italic, "underline": font.underline_type, "colour": font.colour_index,
                "align": xf.alignment.hor_align, "wrap": xf.alignment.text_wrapped,
                "borders": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style],
                "background": xf.background.pattern_colour_index,
                "pattern": xf.background.fill_pattern,
            })
    out["sheets"].append({
        "name": sh.name,
        "nrows": sh.nrows,
        "ncols": sh.ncols,
        "merged": [list(m) for m in sh.merged_cells],
        "colwidths": {str(k): v.width for k, v in sh.colinfo_map.items()},
        "rowheights": {str(k): v.height for k, v in sh.rowinfo_map.items() if v.height != 255},
        "hiddenrows": [k for k, v in sh.rowinfo_map.items() if v.hidden],
        "cells": cells,
        "visibility": sh.visibility,
    })
print(json.dumps(out, ensure_ascii=True))
