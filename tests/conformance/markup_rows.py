"""The rows of the matrix for marked-up (HTML) text: the fixture
tests/data/conformance/markup.xml through a writer, read back by the
independent readers of exportreaders.py (the texts) and the files' own run
markup (the looks)."""

import re

import exportreaders as readers

ATTRIBUTES = [
    "markup.words", "markup.line-breaks", "markup.table-cells", "markup.bold", "markup.italic",
    "markup.underline", "markup.colour", "markup.size",
]

WORDS = ["Quarterly note", "Sales", "rose", "slowly", "twice", "costs fell", "Count the stock",
         "Close the books", "Northern", "Southern", "Region", "Figures", "North", "Q1", "120", "Q2", "140",
         "End of note"]

# Neighbours on the page that must never run together.
GLUED = [("Region", "Figures"), ("Q1", "120"), ("Q2", "140"), ("Figures", "North"), ("note", "Sales")]

NO_STYLE = "plain text holds no styling"
DROPPED = "format can hold it; writer drops it"
HWP_CELLS = ("each cell a paragraph of its own, in order, in the item's text box: the box is itself an HWP 3.0 "
             "table, and a table nested in its cell is not shown by the format's readers (LibreOffice's import "
             "leaves its words out)")
HWP_COLOUR = "the file's text colours are a palette of eight: a run takes the nearest (#0060c0 blue)"
PICTURE = "a picture of the page: its words and looks are pixels, which no text reader reads"


def lines_of(texts):
    return [line.strip() for t in texts for line in re.split(r"[\r\n]+", t) if line.strip()]


def text_rows(texts):
    lines = lines_of(texts)
    joined = "\n".join(lines)
    missing = [w for w in WORDS if w not in joined]
    o = {}
    o["markup.words"] = ("carried", "") if not missing else ("absent", "missing: " + ", ".join(missing))
    apart = not any("Quarterly note" in l and "Sales" in l for l in lines) and \
        not any("Count the stock" in l and "Close the books" in l for l in lines)
    if missing:
        o["markup.line-breaks"] = o["markup.table-cells"] = ("absent", "the file holds not all of the words")
        return o
    o["markup.line-breaks"] = ("carried", "") if apart else ("absent", "the lines run together")
    glued = [a + b for a, b in GLUED if re.search(re.escape(a) + re.escape(b), joined)]
    o["markup.table-cells"] = ("carried", "") if not glued else (
        "absent", "cells run together: " + ", ".join(glued))
    return o


# The marked-up table as rows of tab-separated cells, the nested table's
# rows within the cell that holds it: what a spreadsheet cell can show of it.
GRID = [["Region", "Figures"], ["North", "Q1", "120"], ["Q2", "140"]]


def grid_rows(texts):
    """The table-cells row from the structure the file's cell text gives
    the table: each of the table's rows a line of its cells, a tab between
    them, in the page's order."""
    rows = [[c.strip() for c in line.split("\t")] for line in lines_of(texts)]
    at = 0
    for want in GRID:
        while at < len(rows) and rows[at] != want:
            at += 1
        if at == len(rows):
            return ("absent", "the table's rows are not lines of tab-separated cells: no line " +
                    "\\t".join(want))
        at += 1
    return ("carried", "")


def zrf_html_parts(path):
    """The laid-out text parts of a ZRF file's marked-up items, as the page
    shows them: (item number, x, y, width, text, attributes), the line
    breaks left out."""
    import xml.etree.ElementTree as ET
    import zlib

    root = ET.fromstring(zlib.decompress(open(path, "rb").read()))
    parts = []
    for n, item in enumerate(root.iter("Item")):
        if item.get("classname") != "ZelHtmlItem":
            continue
        for t in item.iter("Htmltext"):
            if t.get("text", "").strip():
                parts.append((n, int(t.get("x", "0")), int(t.get("y", "0")), int(t.get("width", "0")),
                              t.get("text"), t.attrib))
    return parts


def zrf_lines(path):
    """The marked-up items' lines: the parts of each item at one height, left
    to right, a tab where a gap lies between two (a table's cells)."""
    lines = {}
    for n, x, y, width, text, _ in zrf_html_parts(path):
        lines.setdefault((n, y), []).append((x, width, text))
    out = []
    for key in sorted(lines):
        line, end = "", None
        for x, width, text in sorted(lines[key]):
            if end is not None and x > end + 1:
                line += "\t"
            line += text
            end = x + width
        out.append(line)
    return out


def _biff_run_look(path):
    """look(word) for a BIFF workbook: the font of the run (or the cell) the
    word starts in, as text."""
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)

    def describe(font):
        colour = book.colour_map.get(font.colour_index) or (0, 0, 0)
        return "weight=%d italic=%d underline=%d colour=%d,%d,%d height=%d" % (
            font.weight, font.italic, font.underline_type, colour[0], colour[1], colour[2], font.height)

    def look(word):
        for sheet in book.sheets():
            for r in range(sheet.nrows):
                for c in range(sheet.ncols):
                    value = sheet.cell_value(r, c)
                    at = value.find(word) if isinstance(value, str) else -1
                    if at < 0:
                        continue
                    font = book.xf_list[sheet.cell_xf_index(r, c)].font_index
                    for start, index in sheet.rich_text_runlist_map.get((r, c), []):
                        if start <= at:
                            font = index
                    return describe(book.font_list[font])
        return None

    return look


# ---------------------------------------------------------------- table structure
#
# A table is a list of rows, a row a list of cells, a cell a dict of its own
# text (without its nested tables') and the tables nested in it.

def _cell(text, tables):
    return {"text": " ".join(text.split()), "tables": tables}


def table_cells_outcome(tables, fmt):
    """Whether the fixture's tables are tables of the file: a table with the
    row "Region | Figures" and after it a row starting "North" whose next
    cell holds a table of the rows "Q1 | 120" and "Q2 | 140"."""
    texts = lambda row: [c["text"] for c in row]
    for table in tables:
        rows = [texts(r) for r in table]
        if ["Region", "Figures"] not in rows:
            continue
        for row in table[rows.index(["Region", "Figures"]) + 1:]:
            if len(row) < 2 or row[0]["text"] != "North":
                continue
            for inner in row[1]["tables"]:
                inner_rows = [texts(r) for r in inner]
                if ["Q1", "120"] in inner_rows and ["Q2", "140"] in inner_rows and \
                        inner_rows.index(["Q1", "120"]) < inner_rows.index(["Q2", "140"]):
                    return ("carried", "")
    return ("absent", "the file holds no table of the cells Region/Figures, North/Q1 120/Q2 140 in rows")


def docx_tables(path):
    import xml.etree.ElementTree as ET

    w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
    root = ET.fromstring(readers.zip_xml(path)["word/document.xml"])

    def table(tbl):
        return [[cell(tc) for tc in tr.findall(w + "tc")] for tr in tbl.findall(w + "tr")]

    def cell(tc):
        text = " ".join("".join(t.text or "" for t in p.iter(w + "t")) for p in tc.findall(w + "p"))
        return _cell(text, [table(t) for t in tc.findall(w + "tbl")])

    return [table(t) for t in root.iter(w + "tbl")]


def hml_tables(path):
    import xml.etree.ElementTree as ET

    root = ET.parse(path).getroot()

    def table(node):
        return [[cell(c) for c in row.findall("CELL")] for row in node.findall("ROW")]

    def cell(node):
        text, inner = [], []
        for p in node.findall("PARALIST/P"):
            for piece in p.findall("TEXT"):
                text.append("".join(c.text or "" for c in piece.findall("CHAR")))
                inner += [table(t) for t in piece.findall("TABLE")]
            text.append(" ")
        return _cell("".join(text), inner)

    return [table(t) for t in root.iter("TABLE")]


_RTF_SKIPPED = re.compile(r"\{\\(\*(?!\\shpinst)|fonttbl|colortbl|stylesheet|pict|info|shppict|nonshppict|sp\b)")


def rtf_tables(path):
    """The tables of an RTF file, nested ones by their paragraphs' nesting
    level (\\itapN), cells ended by \\cell or \\nestcell, rows by \\row or
    \\nestrow; shapes' texts read too."""
    rtf = open(path, encoding="latin-1").read()
    done = []
    # One entry a nesting level: its rows, the open row's cells, the open
    # cell's text and nested tables.
    stack = []
    itap = 0

    def level(n):
        while len(stack) > n:
            top = stack.pop()
            if top["cells"]:
                top["rows"].append(top["cells"])
            (stack[-1]["tables"] if stack else done).append(top["rows"])
        while len(stack) < n:
            stack.append({"rows": [], "cells": [], "text": [], "tables": []})

    def end_cell():
        top = stack[-1]
        top["cells"].append(_cell("".join(top["text"]), top["tables"]))
        top["text"], top["tables"] = [], []

    i, n, depth, skip = 0, len(rtf), 0, []
    while i < n:
        ch = rtf[i]
        if ch == "{":
            depth += 1
            if not skip and _RTF_SKIPPED.match(rtf, i):
                skip.append(depth)
            i += 1
        elif ch == "}":
            if skip and skip[-1] == depth:
                skip.pop()
            depth -= 1
            i += 1
        elif ch == "\\":
            m = readers._RTF_CONTROL.match(rtf, i)
            i = m.end()
            word, arg = m.group(1), m.group(2)
            if word in ("pard",):
                itap = 0
            elif word == "intbl":
                itap = max(itap, 1)
            elif word == "itap":
                itap = int(arg or 1)
            if skip and word != "nestrow":
                continue
            if word in ("cell", "nestcell"):
                level(max(itap, 1))
                end_cell()
            elif word in ("row", "nestrow"):
                level(1 if word == "row" else max(itap, 2))
                top = stack[-1]
                top["rows"].append(top["cells"])
                top["cells"] = []
            elif word == "par" and stack and itap > 0:
                stack[-1]["text"].append(" ")
            elif m.group(4) in ("\\", "{", "}") and itap > 0:
                level(itap)
                stack[-1]["text"].append(m.group(4))
        else:
            if not skip and ch not in "\r\n" and itap > 0:
                level(itap)
                stack[-1]["text"].append(ch)
            i += 1
    level(0)
    return done


# The fixture's table as the page sets it out, row by row: the nested
# table's rows lie beside the cell "North" (which spans them).
TABLE_ROWS = GRID
NO_TABLE = "the cells are not a table's rows as the page has them"

_ODF_TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
_ODF_TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
_DRAWING = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def _holds_rows(rows, wanted=TABLE_ROWS):
    """Whether the rows (lists of cell texts, empty cells left out) hold
    the wanted rows one after another."""
    rows = [[c for c in r if c] for r in rows]
    rows = [r for r in rows if r]
    return any(rows[i:i + len(wanted)] == wanted for i in range(len(rows)))


def _merge_parts(parts):
    """One table row from its cells' rows: row k of the result is row k of
    every cell that has one, side by side."""
    out = []
    for k in range(max((len(p) for p in parts), default=0)):
        out.append([c for p in parts if k < len(p) for c in p[k]])
    return out


def _odf_cell_text(cell):
    """The cell's own paragraphs' text, without the tables it holds."""
    words = []

    def walk(node):
        if node.tag == _ODF_TABLE + "table":
            return
        if node.text:
            words.append(node.text)
        for child in node:
            if child.tag in (_ODF_TEXT + "s", _ODF_TEXT + "tab"):
                words.append(" ")
            walk(child)
            if child.tail:
                words.append(child.tail)

    for child in cell:
        walk(child)
    return " ".join("".join(words).split())


def _odf_rows(table):
    """The table's own rows, not those of the tables its cells hold."""
    for child in table:
        if child.tag == _ODF_TABLE + "table-row":
            yield child
        elif child.tag in (_ODF_TABLE + "table-rows", _ODF_TABLE + "table-header-rows"):
            yield from _odf_rows(child)


def _odf_table_rows(table):
    """A table's rows as texts; a cell that holds a table gives that
    table's rows to its row and the rows below."""
    rows = []
    for row in _odf_rows(table):
        parts = []
        for cell in row:
            if cell.tag not in (_ODF_TABLE + "table-cell", _ODF_TABLE + "covered-table-cell"):
                continue
            text = _odf_cell_text(cell)
            part = [[text]] if text else []
            for nested in cell:
                if nested.tag == _ODF_TABLE + "table":
                    part += _odf_table_rows(nested)
            parts.append(part)
        rows.extend(_merge_parts(parts))
    return rows


def table_rows_of(ext, path):
    """Whether the file keeps the fixture's table as a table, rows and
    cells as the page has them (tables of the format's own), or in a
    spreadsheet's cell as lines of tab-separated cells."""
    import xml.etree.ElementTree as ET

    parts = readers.zip_xml(path)
    if ext in ("odt", "odp"):
        root = ET.fromstring(parts.get("content.xml", ""))
        return any(_holds_rows(_odf_table_rows(t)) for t in root.iter(_ODF_TABLE + "table"))
    if ext == "pptx":
        for name, xml in parts.items():
            if not re.match(r"ppt/slides/slide\d+\.xml$", name):
                continue
            for tbl in ET.fromstring(xml).iter(_DRAWING + "tbl"):
                rows = [["".join(t.text or "" for t in tc.iter(_DRAWING + "t")).strip() for tc in tr.iter(_DRAWING + "tc")]
                        for tr in tbl.iter(_DRAWING + "tr")]
                if _holds_rows(rows):
                    return True
        return False
    if ext == "ods":
        root = ET.fromstring(parts.get("content.xml", ""))
        for cell in root.iter(_ODF_TABLE + "table-cell"):
            lines = []
            for p in cell.iter(_ODF_TEXT + "p"):
                words = []

                def walk(node):
                    if node.text:
                        words.append(node.text)
                    for child in node:
                        words.append("\t" if child.tag == _ODF_TEXT + "tab" else " " if child.tag == _ODF_TEXT + "s" else "")
                        walk(child)
                        if child.tail:
                            words.append(child.tail)

                walk(p)
                lines.append("".join(words))
            if _holds_rows([[c.strip() for c in line.split("\t")] for line in lines]):
                return True
        return False
    return None


def _run_xml(xml, word, run_pattern):
    """The XML of the run element that holds the word."""
    for m in re.finditer(run_pattern, xml, re.S):
        if word in re.sub(r"<[^>]+>", "", m.group(0)):
            return m.group(0)
    return None


def _odf_span_style(xml, word):
    """The properties of the automatic text style of the span that holds
    the word (content.xml of an ODF file)."""
    m = re.search(r'<text:span text:style-name="([^"]+)"[^>]*>[^<]*' + re.escape(word), xml)
    if not m:
        return None
    s = re.search(r'<style:style [^>]*style:name="%s"[^>]*>(.*?)</style:style>' % re.escape(m.group(1)), xml,
                  re.S)
    return s.group(1) if s else ""


def hwp_style_rows(path):
    """The looks of the marked words in an HWP 3.0 file: the character shape
    each word begins in, against the plain word "Sales"."""
    import hwp3reader

    doc = hwp3reader.read(path)
    paragraphs = list(doc.paragraphs) + [p for _, cell in doc.cells() for p in cell.paragraphs]

    def look(word):
        for p in paragraphs:
            at = p.text.find(word)
            if at < 0:
                continue
            shape = p.char
            for start, own in zip(p.char_starts, p.chars):
                if start <= at:
                    shape = own
            return shape
        return None

    plain = look("Sales")
    judge = lambda ok: ("carried", "") if ok else ("absent", DROPPED)
    shape = {w: look(w) for w in ("rose", "slowly", "twice", "costs fell", "Quarterly note")}
    o = {
        "markup.bold": judge(shape["rose"] and shape["rose"].bold and plain and not plain.bold),
        "markup.italic": judge(shape["slowly"] and shape["slowly"].italic and not plain.italic),
        "markup.underline": judge(shape["twice"] and shape["twice"].underline and not plain.underline),
        "markup.size": judge(shape["Quarterly note"] and plain and shape["Quarterly note"].size > plain.size),
    }
    blue = hwp3reader.PALETTE_NAMES.index("blue")
    o["markup.colour"] = ("approximated", HWP_COLOUR) if shape["costs fell"] and shape["costs fell"].colour == blue \
        and plain.colour != blue else ("absent", DROPPED)
    return o


def style_rows(fmt, path):
    """What the file says of the looks of the marked words: each word's run
    against the plain word "Sales" beside it."""
    ext = readers.extension_of(fmt)
    if ext == "hwp":
        return hwp_style_rows(path)
    parts = readers.zip_xml(path) if ext in ("docx", "odt", "odp", "ods", "pptx", "xlsx") else {}
    if ext == "docx":
        xml = parts.get("word/document.xml", "")
        look = lambda w: _run_xml(xml, w, r"<w:r>.*?</w:r>")
        tests = {"markup.bold": lambda r: "<w:b/>" in r, "markup.italic": lambda r: "<w:i/>" in r,
                 "markup.underline": lambda r: "<w:u " in r, "markup.colour": lambda r: '"0060C0"' in r.upper(),
                 "markup.size": lambda r: re.search(r'<w:sz w:val="(\d+)"', r)}
    elif ext in ("odt", "odp", "ods"):
        xml = parts.get("content.xml", "")
        look = lambda w: _odf_span_style(xml, w)
        tests = {"markup.bold": lambda r: 'font-weight="bold"' in r,
                 "markup.italic": lambda r: 'font-style="italic"' in r,
                 "markup.underline": lambda r: 'text-underline-style="solid"' in r,
                 "markup.colour": lambda r: 'fo:color="#0060c0"' in r.lower(),
                 "markup.size": lambda r: re.search(r'fo:font-size="([\d.]+)(?:pt|in)"', r)}
    elif ext == "pptx":
        xml = "".join(v for k, v in sorted(parts.items()) if re.match(r"ppt/slides/slide\d+\.xml$", k))
        look = lambda w: _run_xml(xml, w, r"<a:r>.*?</a:r>")
        tests = {"markup.bold": lambda r: ' b="1"' in r, "markup.italic": lambda r: ' i="1"' in r,
                 "markup.underline": lambda r: ' u="sng"' in r,
                 "markup.colour": lambda r: '"0060C0"' in r.upper(),
                 "markup.size": lambda r: re.search(r' sz="(\d+)"', r)}
    elif ext == "xlsx":
        xml = parts.get("xl/sharedStrings.xml", "")
        look = lambda w: _run_xml(xml, w, r"<r>.*?</r>")
        tests = {"markup.bold": lambda r: "<b/>" in r, "markup.italic": lambda r: "<i/>" in r,
                 "markup.underline": lambda r: "<u/>" in r or "<u " in r,
                 "markup.colour": lambda r: "0060C0" in r.upper(),
                 "markup.size": lambda r: re.search(r'<sz val="([\d.]+)"', r)}
    elif ext in ("xls", "cell"):
        look = _biff_run_look(path)
        tests = {"markup.bold": lambda r: re.search(r"weight=(7|8|9)\d\d", r),
                 "markup.italic": lambda r: "italic=1" in r,
                 "markup.underline": lambda r: not re.search(r"underline=0\b", r),
                 # The nearest colour of the workbook's palette.
                 "markup.colour": lambda r: (lambda c: c[2] > c[0] + 60)(
                     [int(v) for v in re.search(r"colour=(\d+),(\d+),(\d+)", r).groups()]),
                 "markup.size": lambda r: re.search(r"height=(\d+)", r)}
    elif ext == "zrf":
        parts = zrf_html_parts(path)

        def look(w):
            for *_, text, attributes in parts:
                if w in text:
                    return " ".join('%s="%s"' % (k, v) for k, v in sorted(attributes.items()) if k != "text")
            return None

        tests = {"markup.bold": lambda r: re.search(r'fontstyle="[13]"', r),
                 "markup.italic": lambda r: re.search(r'fontstyle="[23]"', r),
                 "markup.underline": lambda r: 'underline="1"' in r,
                 "markup.colour": lambda r: 'color="0060c0"' in r.lower(),
                 "markup.size": lambda r: re.search(r'fontsize="(\d+)"', r)}
    elif ext == "html":
        xml = open(path, encoding="utf-8", errors="replace").read()
        look = lambda w: _run_xml(xml, w, r"<div[^>]*>[^<]*</div>")
        tests = {"markup.bold": lambda r: "font-weight:bold" in r, "markup.italic": lambda r: "font-style:italic" in r,
                 "markup.underline": lambda r: "underline" in r,
                 "markup.colour": lambda r: "RGB(0,96,192)" in r.replace(" ", ""),
                 "markup.size": lambda r: re.search(r"font-size:([\d.]+)pt", r)}
    elif ext == "hml":
        xml = open(path, encoding="utf-8", errors="replace").read()
        shapes = dict(re.findall(r'<CHARSHAPE Id="(\d+)"(.*?)</CHARSHAPE>', xml, re.S))

        def look(w):
            m = re.search(r'<TEXT CharShape="(\d+)"><CHAR>[^<]*' + re.escape(w), xml)
            return shapes.get(m.group(1)) if m else None

        tests = {"markup.bold": lambda r: "<BOLD/>" in r, "markup.italic": lambda r: "<ITALIC/>" in r,
                 "markup.underline": lambda r: "<UNDERLINE" in r,
                 "markup.colour": lambda r: 'TextColor="%d"' % 0xC06000 in r,
                 "markup.size": lambda r: re.search(r'Height="(\d+)"', r)}
    elif ext == "rtf":
        rtf = open(path, encoding="latin-1").read()
        colours = re.search(r"\{\\colortbl(.*?)\}", rtf, re.S)
        # \cfN is the table's entry N, an empty first entry the default.
        table = [c.strip() for c in colours.group(1).split(";")] if colours else []
        blue = [i for i, c in enumerate(table) if c == "\\red0\\green96\\blue192"]

        def look(w):
            m = re.search(r"((?:\\[a-z]+-?\d* ?)+)" + re.escape(w), rtf)
            return m.group(1) if m else None

        tests = {"markup.bold": lambda r: re.search(r"\\b(?![a-z0-9])", r),
                 "markup.italic": lambda r: re.search(r"\\i(?![a-z0-9])", r),
                 "markup.underline": lambda r: re.search(r"\\ul(?![a-z0-9])", r),
                 "markup.colour": lambda r: any(re.search(r"\\cf%d(?!\d)" % n, r) for n in blue),
                 "markup.size": lambda r: re.search(r"\\fs(\d+)", r)}
    else:
        return None
    o = {}
    marked = {"markup.bold": "rose", "markup.italic": "slowly", "markup.underline": "twice",
              "markup.colour": "costs fell"}
    plain = look("Sales") or ""
    for attr, word in marked.items():
        run = look(word)
        shown = bool(run) and bool(tests[attr](run)) and not tests[attr](plain)
        o[attr] = ("carried", "") if shown else ("absent", DROPPED)
    heading, body = look("Quarterly note"), look("Sales")
    # A Word run without a size of its own has the document's 10 points.
    unsized = 20.0 if ext == "docx" else None
    size = lambda r: float(tests["markup.size"](r).group(1)) if r and tests["markup.size"](r) else (
        unsized if r else None)
    bigger = size(heading) is not None and size(body) is not None and size(heading) > size(body)
    o["markup.size"] = ("carried", "") if bigger else ("absent", DROPPED)
    return o


def outcomes(fmt, path, pdf=None):
    """`pdf` is the PDF export of the fixture: the Image export is judged
    at the places of its words."""
    ext = readers.extension_of(fmt)
    if fmt == "Image":
        return image_rows(path, pdf)
    if ext == "hwp":
        # The text reader finds runs of three characters and more; the
        # records keep every paragraph, "Q1" too.
        import hwp3reader

        doc = hwp3reader.read(path)
        texts = [p.text for p in doc.paragraphs] + [cell.text for _, cell in doc.cells()]
    elif ext == "zrf":
        # The page document keeps a marked-up item as the parts the page
        # draws, each run's words with their look; the item's Text element
        # holds only its font and border.
        texts = zrf_lines(path)
    else:
        texts = readers.texts_of(path, fmt)
    o = text_rows(texts)
    if ext in ("xls", "cell", "xlsx") and o["markup.words"][0] == "carried":
        o["markup.table-cells"] = grid_rows(texts)
    # The word processors' tables are read as tables: their rows and cells.
    structure = {"docx": docx_tables, "rtf": rtf_tables, "hml": hml_tables}.get(ext)
    if structure and o["markup.table-cells"][0] == "carried":
        o["markup.table-cells"] = table_cells_outcome(structure(path), fmt)
    elif ext == "hwp" and o["markup.table-cells"][0] == "carried":
        o["markup.table-cells"] = ("approximated", HWP_CELLS)
    if o["markup.table-cells"][0] == "carried" and ext in ("odt", "odp", "pptx", "ods"):
        o["markup.table-cells"] = ("carried", "") if table_rows_of(ext, path) else ("absent", NO_TABLE)
    styles = None
    if ext == "txt":
        styles = {a: ("absent", NO_STYLE) for a in ATTRIBUTES[3:]}
    elif fmt == "PDF":
        styles = pdf_style_rows(path)
    else:
        styles = style_rows(fmt, path)
    if styles is None:
        # Formats whose run markup this reader does not take apart: their
        # looks count as dropped until a reader shows them.
        styles = {a: ("absent", DROPPED) for a in ATTRIBUTES[3:]}
    o.update(styles)
    return o


def word_boxes(pdf):
    """The box of each word on the PDF's first page, in points from the
    top-left corner (pdftotext -bbox)."""
    out = readers.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"]).stdout.decode("utf-8", "replace")
    boxes = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out):
        boxes.setdefault(m.group(5), tuple(float(v) for v in m.group(1, 2, 3, 4)))
    return boxes


def raster_style_rows(picture, boxes, scale):
    """The looks as the page's pixels show them: each marked word's box
    against the plain word "Sales" of the same line."""
    from PIL import Image

    im = Image.open(picture).convert("RGB")
    px = im.load()
    # A word keeps the punctuation after it ("twice;").
    boxes = dict(boxes)
    for key in list(boxes):
        boxes.setdefault(key.rstrip(".,;:"), boxes[key])

    def pixels(word, below=0.0):
        x0, y0, x1, y1 = (v * scale for v in boxes[word])
        return [(x, y, px[x, y]) for y in range(int(y0), min(int(y1 + below * scale) + 1, im.height))
                for x in range(int(x0), min(int(x1) + 1, im.width))]

    dark = lambda c: sum(c) < 3 * 150

    def ink(word):
        p = pixels(word)
        return sum(1 for _, _, c in p if dark(c)) / max(len(p), 1)

    def slant(word):
        p = [(x, y) for x, y, c in pixels(word) if dark(c)]
        if not p:
            return 0.0
        ys = sorted(y for _, y in p)
        mid = ys[len(ys) // 2]
        top = [x for x, y in p if y < mid]
        bottom = [x for x, y in p if y >= mid]
        height = max(ys[-1] - ys[0], 1)
        return ((sum(top) / max(len(top), 1)) - (sum(bottom) / max(len(bottom), 1))) / height

    def underlined(word):
        x0, _, x1, y1 = (v * scale for v in boxes[word])
        for y in range(int(y1 - 2 * scale), min(int(y1 + 3 * scale) + 1, im.height)):
            row = [dark(px[x, y]) for x in range(int(x0), min(int(x1) + 1, im.width))]
            if row and sum(row) > 0.8 * len(row):
                return True
        return False

    def ink_height(word):
        ys = [y for _, y, c in pixels(word) if dark(c)]
        return (max(ys) - min(ys)) if ys else 0

    blue = sum(1 for _, _, c in pixels("costs") if c[2] > c[0] + 60)
    drawn = "drawn on the page: the pixels show it"
    judge = lambda ok, note: ("carried", "") if ok else ("absent", note)
    return {
        "markup.bold": judge(ink("rose") > 1.2 * ink("Sales"), DROPPED),
        "markup.italic": judge(slant("slowly") - slant("Sales") > 0.08, DROPPED),
        "markup.underline": judge(underlined("twice") and not underlined("Sales"), DROPPED),
        "markup.colour": judge(blue > 10, DROPPED),
        "markup.size": judge(ink_height("Quarterly") > 1.2 * ink_height("Sales"), DROPPED),
    }, drawn


def pdf_style_rows(path):
    import os
    import tempfile

    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "page")
        readers.run(["pdftoppm", "-r", "144", "-f", "1", "-l", "1", "-png", "-singlefile", path, base])
        rows, _ = raster_style_rows(base + ".png", word_boxes(path), 2.0)
    return rows


def image_rows(path, pdf):
    """A picture holds pixels only: its words are the PDF's (same layout),
    read at their places, the looks from the pixels."""
    from PIL import Image

    if pdf is None:
        return {a: ("approximated", PICTURE) for a in ATTRIBUTES}
    boxes = word_boxes(pdf)
    width = Image.open(path).size[0]
    rows, _ = raster_style_rows(path, boxes, width / 420.0)
    o = {a: ("approximated", PICTURE) for a in ATTRIBUTES[:3]}
    o.update(rows)
    return o
