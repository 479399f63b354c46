#!/usr/bin/env python3
"""Lines, shapes, border colours and check boxes of the spreadsheet writers.

Exports tests/data/sheet-shapes/sheet-shapes.xml to XLS, XLSX and ODS with
the host and reads each file back with an independent reader: xlrd for the
XLS cells and their border styles and palette colours, openpyxl and the
drawing part's XML for XLSX, odfpy for the ODS shapes and their graphic
styles. Prints one line per failed check and "N passed, N failed"; exits 1
when a check failed."""

import argparse
import os
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import exportreaders as readers  # noqa: E402

DATA = os.path.join(os.path.dirname(HERE), "data", "sheet-shapes")
TICK, EMPTY = "\u2611", "\u2610"

results = []


def check(name, ok, detail=""):
    results.append((name, bool(ok), detail))


def export(host, work, fmt, ext):
    out = os.path.join(work, "sheet-shapes.%s" % ext)
    if os.path.exists(out):
        os.remove(out)
    env = readers.host_environment(work, DATA)
    p = subprocess.run([host, "--quiet", "--strict", "--report", os.path.join(DATA, "sheet-shapes.xml"),
                        "--format", fmt, "--out", out], env=env, capture_output=True, timeout=120)
    if p.returncode != 0 or not os.path.exists(out):
        raise RuntimeError("%s export failed: %s" % (fmt, p.stderr.decode("utf-8", "replace")[-2000:]))
    return out


def check_xls(path):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    where = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            v = sheet.cell_value(r, c)
            if isinstance(v, str) and v:
                where[v] = (r, c)

    def border(r, c):
        return book.xf_list[sheet.cell_xf_index(r, c)].border

    def colour(index):
        return book.colour_map.get(index)

    # The text's frame: green sides, a red top, each its own colour in the
    # workbook's palette.
    r, c = where.get("FRAMED", (None, None))
    check("xls frame found", r is not None)
    if r is not None:
        b = border(r, c)
        check("xls frame top is red", b.top_line_style == 2 and colour(b.top_colour_index) == (255, 0, 0),
              (b.top_line_style, colour(b.top_colour_index)))
        check("xls frame left keeps its green", b.left_line_style == 1 and
              colour(b.left_colour_index) == (0, 160, 0), colour(b.left_colour_index))
    # The line along the two texts' top edge: a medium blue top on both
    # cells; the dashed red line along the left text's left edge its left.
    for text in ("LEFTCELL", "RIGHTCELL"):
        r, c = where.get(text, (None, None))
        check("xls %s found" % text, r is not None)
        if r is None:
            continue
        b = border(r, c)
        check("xls line on top of %s" % text, b.top_line_style == 2 and colour(b.top_colour_index) == (0, 0, 255),
              (b.top_line_style, colour(b.top_colour_index)))
        if text == "LEFTCELL":
            check("xls dashed line left of LEFTCELL", b.left_line_style == 3 and
                  colour(b.left_colour_index) == (255, 0, 0), (b.left_line_style, colour(b.left_colour_index)))
        else:
            check("xls no line left of RIGHTCELL", b.left_line_style == 0, b.left_line_style)
    texts = list(where)
    check("xls check boxes keep their state", TICK + " TICKED" in texts and EMPTY + " EMPTYBOX" in texts, texts)
    # The ellipse and the rounded rectangle as pictures.
    raw = open(path, "rb").read()
    check("xls shapes as pictures", raw.count(b"\x89PNG") >= 2, raw.count(b"\x89PNG"))


def check_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    texts = [cell.value for ws in book.worksheets for row in ws.iter_rows() for cell in row
             if isinstance(cell.value, str)]
    check("xlsx check boxes keep their state", TICK + " TICKED" in texts and EMPTY + " EMPTYBOX" in texts, texts)
    with zipfile.ZipFile(path) as z:
        drawing = "".join(z.read(n).decode("utf-8") for n in z.namelist() if "drawings/drawing" in n
                          and n.endswith(".xml"))
    ns = {"xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
          "a": "http://schemas.openxmlformats.org/drawingml/2006/main"}
    root = ET.fromstring(drawing)
    shapes = []
    for anchor in root.findall("xdr:twoCellAnchor", ns):
        sp = anchor.find("xdr:sp", ns)
        if sp is None:
            continue
        geom = sp.find(".//a:prstGeom", ns).get("prst")
        ln = sp.find(".//a:ln", ns)
        dash = ln.find("a:prstDash", ns) if ln is not None else None
        colour = ln.find(".//a:srgbClr", ns).get("val").lower() if ln is not None else None
        frm = anchor.find("xdr:from", ns)
        to = anchor.find("xdr:to", ns)
        cell = tuple(int(e.find("xdr:%s" % k, ns).text) for e in (frm, to) for k in ("col", "colOff", "row", "rowOff"))
        shapes.append(dict(geom=geom, width=int(ln.get("w")) / 12700.0 if ln is not None else None,
                           dash=dash.get("val") if dash is not None else "solid", colour=colour, cell=cell))
    lines = [s for s in shapes if s["geom"] == "line"]
    check("xlsx three lines", len(lines) == 3, [s["geom"] for s in shapes])
    # Pens as wide as the page draws them: half a point per unit.
    want = [(1.0, "solid", "0000ff"), (0.5, "dash", "ff0000"), (1.5, "dash", "0000ff")]
    got = [(s["width"], s["dash"], s["colour"]) for s in lines]
    check("xlsx line pens", got == want, got)
    if len(lines) == 3:
        # The loose line lies within its cells: a row offset into the row,
        # from and to the same row.
        fc, fco, fr, fro, tc, tco, tr, tro = lines[2]["cell"]
        check("xlsx loose line anchored inside its cells", fr == tr and fro == tro and fro > 0 and
              (fc, fco) != (tc, tco), lines[2]["cell"])
        fc, fco, fr, fro, tc, tco, tr, tro = lines[1]["cell"]
        check("xlsx upright line keeps its column", fc == tc and fco == tco and tr > fr, lines[1]["cell"])
    kinds = sorted(s["geom"] for s in shapes if s["geom"] != "line")
    check("xlsx rounded rectangle and ellipse", kinds == ["ellipse", "roundRect"], kinds)


def check_ods(path):
    from odf.opendocument import load
    from odf import draw, style, table

    doc = load(path)
    graphic = {}
    for st in doc.automaticstyles.getElementsByType(style.Style):
        if st.getAttribute("family") == "graphic":
            props = st.getElementsByType(style.GraphicProperties)
            graphic[st.getAttribute("name")] = props[0] if props else None
    sheet = doc.spreadsheet.getElementsByType(table.Table)[0]
    holders = sheet.getElementsByType(table.Shapes)
    check("ods sheet has shapes", len(holders) == 1, len(holders))
    if not holders:
        return

    def pen(element):
        p = graphic.get(element.getAttribute("stylename"))
        if p is None:
            return None
        return (p.getAttribute("strokewidth"), p.getAttribute("stroke"), p.getAttribute("strokecolor"),
                p.getAttribute("fill"), p.getAttribute("fillcolor"))

    lines = holders[0].getElementsByType(draw.Line)
    got = [pen(line) for line in lines]
    want = [("1pt", "solid", "#0000ff", "none", None), ("0.5pt", "dash", "#ff0000", "none", None),
            ("1.5pt", "dash", "#0000ff", "none", None)]
    check("ods line pens", got == want, got)
    if len(lines) == 3:
        top, side = lines[0], lines[1]
        check("ods line along the top", top.getAttribute("y1") == top.getAttribute("y2") and
              top.getAttribute("x1") == "0.000pt", (top.getAttribute("x1"), top.getAttribute("y1")))
        check("ods upright line", side.getAttribute("x1") == side.getAttribute("x2") and
              side.getAttribute("y1") != side.getAttribute("y2"), side.getAttribute("y2"))
    rects = holders[0].getElementsByType(draw.Rect)
    check("ods rounded rectangle", len(rects) == 1 and rects[0].getAttribute("cornerradius") == "12.000pt" and
          pen(rects[0])[3:] == ("solid", "#ffdc00"), [pen(r) for r in rects])
    ellipses = holders[0].getElementsByType(draw.Ellipse)
    # The page outlines an ellipse one unit wide and solid, whatever its line.
    check("ods ellipse",
          len(ellipses) == 1 and pen(ellipses[0]) == ("0.5pt", "solid", "#800080", "solid", "#00c8ff"),
          [pen(e) for e in ellipses])
    texts = []
    for cell in sheet.getElementsByType(table.TableCell):
        t = "".join(str(n) for n in cell.childNodes if n.qname[1] == "p")
        if t:
            texts.append(t)
    check("ods check boxes keep their state", TICK + " TICKED" in texts and EMPTY + " EMPTYBOX" in texts, texts)
    with zipfile.ZipFile(path) as z:
        styles_xml = z.read("styles.xml").decode("utf-8")
    check("ods dash styles", all(re.search(r'draw:stroke-dash draw:name="%s"' % n, styles_xml)
                                 for n in ("Dot", "Dash", "Chain")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    for fmt, ext, checker in (("Excel", "xls", check_xls), ("Xlsx", "xlsx", check_xlsx), ("Ods", "ods", check_ods)):
        try:
            checker(export(args.host, args.work, fmt, ext))
        except Exception as e:  # a reader's failure is that format's failure
            check("%s read back" % fmt, False, repr(e))
    failed = [r for r in results if not r[1]]
    for name, _, detail in failed:
        print("FAILED: %s: %s" % (name, detail))
    print("%d passed, %d failed" % (len(results) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
