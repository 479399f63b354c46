#!/usr/bin/env python3
"""Prints the cell formats of a workbook as python3-xlrd reads them
(formatting_info=True): for every cell its font, number format, alignment,
borders, fill and protection, colours as the palette gives them; one line a
cell."""
import sys

import xlrd


def colour(book, index):
    rgb = book.colour_map.get(index)
    return "auto" if rgb is None else "%02x%02x%02x" % rgb


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                xf_index = sheet.cell_xf_index(row, col)
                if sheet.cell_type(row, col) == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str if xf.format_key in book.format_map else ""
                a, b, p = xf.alignment, xf.border, xf.background
                out = ["%s!%d,%d" % (sheet.name, row, col)]
                out.append("font %s %d %d %d %d %d %d %s" % (font.name, font.height, font.weight, font.italic, font.underline_type,
                      font.struck_out, font.escapement, colour(book, font.colour_index)))
                out.append("format %r" % fmt)
                out.append("align %d %d %d %d %d" % (a.hor_align, a.vert_align, a.text_wrapped, a.rotation,
                                                     a.shrink_to_fit))
                lines = []
                for side in ("left", "right", "top", "bottom"):
                    style = getattr(b, side + "_line_style")
                    lines.append("%s:%d:%s" % (side, style, colour(book, getattr(b, side + "_colour_index"))
                                               if style else "-"))
                out.append("border " + " ".join(lines))
                out.append("fill %d %s" % (p.fill_pattern, colour(book, p.pattern_colour_index)
                                           if p.fill_pattern else "-"))
                out.append("locked %d" % xf.protection.cell_locked)
                print(" | ".join(out))


main(sys.argv[1])
