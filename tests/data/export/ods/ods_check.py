# Reads an ODS package as an OpenDocument reader would and prints what the
# export tests compare: the package facts, every sheet's cells by row and
# column (type, value, spans, text), and, given the CSV files LibreOffice
# made of the sheets (one per sheet, in sheet order), every cell that the
# CSV gives otherwise.
#
# usage: ods_check.py PACKAGE [CSV...]
import csv
import os
import sys
import zipfile

from odf.opendocument import load
from odf import table, teletype, text
from odf.namespaces import OFFICENS, TABLENS

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from odf_package import print_package_facts  # noqa: E402

path = sys.argv[1]
print_package_facts(path)
with zipfile.ZipFile(path) as package:
    manifest = package.read("META-INF/manifest.xml").decode("utf-8")
    for info in package.infolist():
        if info.filename.startswith("media/"):
            print("manifest-lists", info.filename, ('full-path="%s"' % info.filename) in manifest)


def attr(node, ns, name, default=None):
    return node.attributes.get((ns, name), default)


document = load(path)
sheets = []
for t in document.spreadsheet.getElementsByType(table.Table):
    cells = {}
    r = 0
    for row in t.getElementsByType(table.TableRow):
        repeat_rows = int(attr(row, TABLENS, "number-rows-repeated", "1"))
        c = 0
        for cell in row.childNodes:
            if cell.qname[1] not in ("table-cell", "covered-table-cell"):
                continue
            repeat = int(attr(cell, TABLENS, "number-columns-repeated", "1"))
            if cell.qname[1] == "table-cell":
                kind = attr(cell, OFFICENS, "value-type")
                paragraphs = [teletype.extractText(p) for p in cell.getElementsByType(text.P)]
                frames = [n for n in cell.childNodes if n.qname[1] == "frame"]
                if kind or frames:
                    cells[(r, c)] = {
                        "type": kind or "image",
                        "value": attr(cell, OFFICENS, "value"),
                        "text": "\n".join(paragraphs),
                        "columns": int(attr(cell, TABLENS, "number-columns-spanned", "1")),
                        "rows": int(attr(cell, TABLENS, "number-rows-spanned", "1")),
                    }
            c += repeat
        print("row-width", t.getAttribute("name"), r, c) if c != 16384 else None
        r += repeat_rows
    print("sheet", t.getAttribute("name"), "rows", r, "cells", len(cells))
    for (r, c), cell in sorted(cells.items()):
        print("cell", t.getAttribute("name"), r, c, cell["type"], cell["value"], "%dx%d" % (cell["columns"], cell["rows"]),
              cell["text"].replace("\n", "|"))
    sheets.append(cells)

csv_files = sys.argv[2:]
if csv_files:
    mismatches = 0
    compared = 0
    for cells, csv_path in zip(sheets, csv_files):
        with open(csv_path, encoding="utf-8", newline="") as f:
            grid = list(csv.reader(f))
        for (r, c), cell in cells.items():
            if cell["type"] == "image":
                continue
            shown = grid[r][c] if r < len(grid) and c < len(grid[r]) else ""
            if cell["type"] == "float":
                same = shown != "" and abs(float(shown) - float(cell["value"])) < 1e-9 * max(1, abs(float(cell["value"])))
            else:
                same = shown == cell["text"]
            compared += 1
            if not same:
                mismatches += 1
                print("csv-mismatch", csv_path, r, c, repr(cell["text"]), repr(shown))
    print("csv-compared", compared, "mismatches", mismatches, "sheets", len(csv_files), "of", len(sheets))
