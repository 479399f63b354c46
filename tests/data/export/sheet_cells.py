#!/usr/bin/env python3
"""Prints every non-empty cell of an exported file, one a line, as
"number <value>" or "text <value>": an XLS workbook through xlrd, an XLSX
workbook through openpyxl, a text export (UTF-16, TAB-separated) as text."""
import sys


def cells(path):
    if path.endswith(".xls"):
        import xlrd
        book = xlrd.open_workbook(path)
        for sheet in book.sheets():
            for r in range(sheet.nrows):
                for c in range(sheet.ncols):
                    cell = sheet.cell(r, c)
                    if cell.ctype == xlrd.XL_CELL_NUMBER:
                        yield "number", repr(float(cell.value))
                    elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value != "":
                        yield "text", cell.value
    elif path.endswith(".xlsx"):
        import openpyxl
        book = openpyxl.load_workbook(path)
        for sheet in book.worksheets:
            for row in sheet.iter_rows():
                for cell in row:
                    if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                        yield "number", repr(float(cell.value))
                    elif isinstance(cell.value, str) and cell.value != "":
                        yield "text", cell.value
    else:
        with open(path, "rb") as f:
            text = f.read().decode("utf-16")
        for line in text.split("\r\n"):
            for cell in line.split("\t"):
                if cell.strip():
                    yield "text", cell.strip()


count = 0
for kind, value in cells(sys.argv[1]):
    print(kind, value)
    count += 1
print("cells", count)
