"""Reads exported report files back with independent readers.

Shared by the conformance matrix (conformance_matrix.py) and the before/after
comparison (scripts/compare-exports): both must see a file the same way.
Every reader here is a program or library that knows the format on its own:
pdftotext for PDF, xlrd for BIFF workbooks, openpyxl for XLSX, odfpy for the
OpenDocument packages, python-docx for DOCX, the package XML for PPTX and
HML, Python's html.parser for HTML, zlib and the XML parser for ZRF, the
16-bit characters of an HWP 3.0 file, and LibreOffice headless for the
Word 97-2003 file of the Doc format.
"""

import html.parser
import os
import re
import subprocess
import zipfile
import zlib
import xml.etree.ElementTree as ET

# The export formats of the host and the extension their files take; the
# formats that only repeat another writer with other paging (Excel_ADJ,
# EXCEL_NO, Ods_no, ...) or run a converter over another writer's file
# (Doc: the RTF file through LibreOffice) are left to the comparison script.
MATRIX_FORMATS = [
    ("Text", "txt"), ("PDF", "pdf"), ("Image", "png"), ("Html", "html"), ("Zrf", "zrf"),
    ("Excel", "xls"), ("Hcell", "cell"), ("Xlsx", "xlsx"), ("Xlsx_no", "xlsx"), ("Rtf", "rtf"),
    ("Odt", "odt"), ("Docx", "docx"), ("Pptx", "pptx"), ("Odp", "odp"), ("Ods", "ods"),
    ("Hwpml", "hml"), ("Hwp", "hwp"),
]


def extension_of(fmt):
    """The extension the host gives a format's file."""
    table = {"Image": "png", "Hwp_Merge": "hwp", "Doc": "doc"}
    if fmt in table:
        return table[fmt]
    if fmt.upper().startswith("TEXT") or fmt in ("Data", "Text_Data"):
        return "txt"
    if fmt.startswith("Html"):
        return "html"
    if fmt.upper().startswith("EXCEL"):
        return "xls"
    if fmt.upper().startswith("HCELL"):
        return "cell"
    if fmt.startswith("Xlsx"):
        return "xlsx"
    if fmt.startswith("Ods"):
        return "ods"
    if fmt == "Hwpml":
        return "hml"
    return fmt.lower()


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, check=False, **kw)


def zip_xml(path):
    """The XML parts of an office package, by name."""
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n).decode("utf-8", "replace") for n in z.namelist() if n.endswith(".xml")}


def zip_names(path):
    with zipfile.ZipFile(path) as z:
        return z.namelist()


class _HtmlText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip and data.strip():
            self.parts.append(data.strip())


def _xml_text(xml_text):
    try:
        root = ET.fromstring(xml_text.encode("utf-8"))
    except ET.ParseError:
        return re.findall(r">([^<>]+)<", xml_text)
    return [t.strip() for t in root.itertext() if t.strip()]


def _biff_cells(path):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    cells = []
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                cells.append((sheet.name, r, c, cell, book.xf_list[cell.xf_index], book))
    return cells


def biff_empty_frames(path):
    """The number of merged ranges of empty cells framed on all four sides
    (the top-left cell's top and left borders, the bottom-right cell's
    bottom and right ones) on every sheet of a BIFF workbook."""
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    found = 0
    for sheet in book.sheets():
        for r0, r1, c0, c1 in sheet.merged_cells:
            if any(sheet.cell_type(r, c) != xlrd.XL_CELL_BLANK for r in range(r0, r1) for c in range(c0, c1)):
                continue
            first = book.xf_list[sheet.cell_xf_index(r0, c0)].border
            last = book.xf_list[sheet.cell_xf_index(r1 - 1, c1 - 1)].border
            if first.top_line_style and first.left_line_style and last.bottom_line_style and \
                    last.right_line_style:
                found += 1
    return found


def hml_pictures(xml_text):
    """Each picture of an HML file as (framed, (x, y, width, height)) in
    HWPUNIT: framed when the picture's own line (LINESHAPE) has a style, or
    when an empty one-cell table stands at its place and size whose
    BORDERFILL draws a line on all four sides."""
    root = ET.fromstring(xml_text.encode("utf-8"))
    fills = {}
    for fill in root.iter("BORDERFILL"):
        sides = [fill.find(side) for side in ("LEFTBORDER", "RIGHTBORDER", "TOPBORDER", "BOTTOMBORDER")]
        fills[fill.get("Id")] = all(side is not None and side.get("Type", "None") != "None" for side in sides)

    def place(obj):
        shape = obj.find("SHAPEOBJECT")
        pos = shape.find("POSITION") if shape is not None else None
        size = shape.find("SIZE") if shape is not None else None
        if pos is None or size is None:
            return None
        return tuple(int(v) for v in (pos.get("HorzOffset"), pos.get("VertOffset"), size.get("Width"),
                                      size.get("Height")))

    framed_places = set()
    for table in root.iter("TABLE"):
        cells = list(table.iter("CELL"))
        if len(cells) != 1 or "".join(cells[0].itertext()).strip():
            continue
        if fills.get(cells[0].get("BorderFill")):
            framed_places.add(place(table))
    pictures = []
    for picture in root.iter("PICTURE"):
        line = picture.find("LINESHAPE")
        own = line is not None and line.get("Style", "None") != "None" and int(line.get("Width", "0")) > 0
        at = place(picture)
        pictures.append((own or at in framed_places, at))
    return pictures


def biff_page_setup(path):
    """The first sheet's page set-up as its records give it, for xlrd reads
    none: the margins in inches (0.75 and 1 where a record is left out) and
    the orientation and paper of the SETUP record (None without one)."""
    import struct
    import xlrd.compdoc

    with open(path, "rb") as f, open("/dev/null", "w") as quiet:
        stream = xlrd.compdoc.CompDoc(f.read(), logfile=quiet).get_named_stream("Workbook")
    pos, bofs = 0, 0
    margins = {0x26: 0.75, 0x27: 0.75, 0x28: 1.0, 0x29: 1.0}
    setup = None
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        body = stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rtype == 0x809:
            bofs += 1
        elif bofs == 2 and rtype in margins:
            margins[rtype] = struct.unpack_from("<d", body)[0]
        elif bofs == 2 and rtype == 0xA1:
            paper, _, _, _, _, flags = struct.unpack_from("<HHHHHH", body)
            # With fNoPls set the record gives no paper and orientation.
            setup = None if flags & 4 else ("portrait" if flags & 2 else "landscape", paper)
        elif bofs == 2 and rtype == 0x0A:
            break
    return list(margins.values()), setup


def hwp_text(path):
    """The texts of an HWP 3.0 file, one run of characters a line in file
    order. The format keeps its characters as 16-bit codes (ASCII, and
    Hangul syllables in the Johab code) between records of other lengths, so
    the runs are sought at both byte alignments; a run is three or more
    readable characters. Packed files (the document information's flag) are
    unpacked first."""
    data = open(path, "rb").read()
    if len(data) > 158 and data[30 + 124]:
        head = 30 + 128 + 1008 + (data[30 + 126] | data[30 + 127] << 8)
        data = data[:head] + zlib.decompressobj(-15).decompress(data[head:])
    found = []
    for offset in (0, 1):
        run, start = [], 0
        for i in range(offset, len(data) - 1, 2):
            code = data[i] | (data[i + 1] << 8)
            ch = chr(code) if 32 <= code < 127 else (_johab_to_unicode(code) if code & 0x8000 else "?")
            if ch != "?":
                if not run:
                    start = i
                run.append(ch)
                continue
            if len(run) >= 3:
                found.append((start, "".join(run)))
            run = []
        if len(run) >= 3:
            found.append((start, "".join(run)))
    return "\n".join(text for _, text in sorted(found))


_JOHAB_INITIAL = [None, None, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]
_JOHAB_MEDIAL = {3: 0, 4: 1, 5: 2, 6: 3, 7: 4, 10: 5, 11: 6, 12: 7, 13: 8, 14: 9, 15: 10, 18: 11, 19: 12, 20: 13,
                 21: 14, 22: 15, 23: 16, 26: 17, 27: 18, 28: 19, 29: 20}
_JOHAB_FINAL = {1: 0, 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 7: 6, 8: 7, 9: 8, 10: 9, 11: 10, 12: 11, 13: 12, 14: 13, 15: 14,
                16: 15, 17: 16, 19: 17, 20: 18, 21: 19, 22: 20, 23: 21, 24: 22, 25: 23, 26: 24, 27: 25, 28: 26,
                29: 27}


def _johab_to_unicode(code):
    i, m, f = (code >> 10) & 31, (code >> 5) & 31, code & 31
    if i < len(_JOHAB_INITIAL) and _JOHAB_INITIAL[i] is not None and m in _JOHAB_MEDIAL and f in _JOHAB_FINAL:
        return chr(0xAC00 + (_JOHAB_INITIAL[i] * 21 + _JOHAB_MEDIAL[m]) * 28 + _JOHAB_FINAL[f])
    return "?"


def _cell_text(value):
    """A cell's value as text: numbers as Python writes a float, so that 2
    and 2.0 read the same in every workbook."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return repr(float(value))
    return str(value).strip()


def texts_of(path, fmt):
    """The texts and numbers a file holds, one string a cell, paragraph or
    line, in document order: what the comparison compares and the matrix
    searches."""
    ext = extension_of(fmt)
    if ext == "txt":
        raw = open(path, "rb").read()
        enc = "utf-16" if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8"
        text = raw.decode(enc, "replace")
        return [line.strip() for line in re.split(r"[\t\r\n]+", text) if line.strip()]
    if ext == "pdf":
        out = run(["pdftotext", "-layout", path, "-"]).stdout.decode("utf-8", "replace")
        return [w for line in out.splitlines() for w in re.split(r"\s{2,}", line.strip()) if w]
    if ext in ("xls", "cell"):
        return [t for t in (_cell_text(cell.value) for _, _, _, cell, _, _ in _biff_cells(path)) if t]
    if ext == "xlsx":
        import openpyxl

        book = openpyxl.load_workbook(path)
        cells = (cell.value for ws in book.worksheets for row in ws.iter_rows() for cell in row)
        return [t for t in (_cell_text(v) for v in cells if v is not None) if t]
    if ext in ("odt", "ods", "odp"):
        from odf.opendocument import load
        from odf import teletype, text as odftext, table as odftable

        doc = load(path)
        result = []
        for cell in doc.getElementsByType(odftable.TableCell):
            vt = cell.getAttribute("valuetype")
            if vt in ("float", "currency", "percentage"):
                result.append(repr(float(cell.getAttribute("value"))))
        for para in doc.getElementsByType(odftext.P):
            # A page of an ODT file is one paragraph holding frames with
            # paragraphs of their own: only the innermost ones are read.
            if any(q is not para for q in para.getElementsByType(odftext.P)):
                continue
            t = teletype.extractText(para).strip()
            if t:
                result.append(t)
        return result
    if ext == "docx":
        import docx

        d = docx.Document(path)
        result = []

        def walk_tables(tables):
            for t in tables:
                for row in t.rows:
                    for cell in row.cells:
                        for p in cell.paragraphs:
                            if p.text.strip():
                                result.append(p.text.strip())
                        walk_tables(cell.tables)

        for section in d.sections:
            for part in (section.header, section.footer):
                for p in part.paragraphs:
                    if p.text.strip():
                        result.append(p.text.strip())
                walk_tables(part.tables)
        for p in d.paragraphs:
            if p.text.strip():
                result.append(p.text.strip())
        walk_tables(d.tables)
        # Text boxes and shapes keep their paragraphs outside the body's list.
        body = zip_xml(path).get("word/document.xml", "")
        for box in re.findall(r"<w:txbxContent>(.*?)</w:txbxContent>", body, re.S):
            result += [t for t in re.findall(r"<w:t[^>]*>([^<]*)</w:t>", box) if t.strip()]
        return result
    if ext == "pptx":
        parts = zip_xml(path)
        result = []
        for name in sorted(n for n in parts if re.match(r"ppt/slides/slide\d+\.xml$", n)):
            for para in re.findall(r"<a:p>(.*?)</a:p>", parts[name], re.S):
                t = "".join(re.findall(r"<a:t>([^<]*)</a:t>", para)).strip()
                if t:
                    result.append(_unescape(t))
        return result
    if ext == "hml":
        text = open(path, encoding="utf-8", errors="replace").read()
        return [_unescape(t).strip() for t in re.findall(r"<CHAR[^>]*>([^<]*)</CHAR>", text) if t.strip()]
    if ext in ("html", "htm"):
        p = _HtmlText()
        p.feed(open(path, encoding="utf-8", errors="replace").read())
        return p.parts
    if ext == "rtf":
        return rtf_text(open(path, encoding="latin-1").read())
    if ext == "zrf":
        root = ET.fromstring(zlib.decompress(open(path, "rb").read()))
        return ["".join(e.itertext()).strip() for e in root.iter("Text") if "".join(e.itertext()).strip()]
    if ext == "hwp":
        return [line.strip() for line in hwp_text(path).splitlines() if line.strip()]
    if ext == "doc":
        return doc_text(path)
    if ext in ("png", "jpg", "bmp", "gif", "tif"):
        from PIL import Image

        # A picture holds no text: its size and the share of its pixels
        # that are not white stand for what it shows.
        im = Image.open(path).convert("L")
        inked = sum(n for value, n in enumerate(im.histogram()) if value < 224)
        return ["picture %dx%d, %.1f%% inked" % (im.size[0], im.size[1], 100.0 * inked / (im.size[0] * im.size[1]))]
    raise ValueError("no reader for " + fmt)


def doc_text(path):
    """The text of a Word 97-2003 document, as LibreOffice headless converts
    it to plain text (a profile of its own beside the file, so that no
    running office is asked)."""
    import os
    import tempfile

    out = tempfile.mkdtemp(prefix="doc-text-")
    profile = "file://" + os.path.join(out, "profile")
    run(["soffice", "--headless", "--norestore", "-env:UserInstallation=" + profile, "--convert-to", "txt:Text",
         "--outdir", out, path], timeout=600)
    name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".txt")
    text = open(name, encoding="utf-8-sig", errors="replace").read() if os.path.exists(name) else ""
    import shutil

    shutil.rmtree(out, ignore_errors=True)
    if not text:
        raise ValueError("LibreOffice did not convert " + path)
    return [line.strip() for line in re.split(r"[\t\r\n]+", text) if line.strip()]


def _unescape(t):
    return t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&apos;", "'").replace(
        "&amp;", "&")


# Matched in place (a position, not a slice), so a long file reads in one pass.
# A shape's instance is read: a text box's text stands in it (its
# properties, \\sp groups, are not).
_RTF_DESTINATION = re.compile(r"\{\\(\*(?!\\shpinst)|fonttbl|colortbl|stylesheet|pict|info|shppict|nonshppict|sp\b)")
_RTF_CONTROL = re.compile(r"\\([a-zA-Z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\(.)", re.S)


def rtf_text(rtf):
    """The text of an RTF file with its \\uN escapes, \\'hh bytes (code page
    1252) and cell and paragraph ends, control words and groups of
    destinations ({\\* ...}, fonts, colours, pictures) left out."""
    out = []
    i, n = 0, len(rtf)
    skip_depth = []
    depth = 0
    uc_skip = 0
    while i < n:
        ch = rtf[i]
        if ch == "{":
            depth += 1
            m = _RTF_DESTINATION.match(rtf, i)
            if m and not skip_depth:
                skip_depth.append(depth)
            i += 1
        elif ch == "}":
            if skip_depth and skip_depth[-1] == depth:
                skip_depth.pop()
            depth -= 1
            i += 1
        elif ch == "\\":
            m = _RTF_CONTROL.match(rtf, i)
            i = m.end()
            if skip_depth:
                continue
            if m.group(1):
                word, arg = m.group(1), m.group(2)
                if word == "u" and arg is not None:
                    code = int(arg)
                    out.append(chr(code + 65536 if code < 0 else code))
                    uc_skip = 1
                elif word in ("par", "cell", "line", "row", "tab", "nestcell", "nestrow"):
                    out.append("\n")
            elif m.group(3):
                if uc_skip:
                    uc_skip -= 1
                else:
                    out.append(bytes([int(m.group(3), 16)]).decode("cp1252", "replace"))
            elif m.group(4) in "\\{}":
                out.append(m.group(4))
        else:
            if not skip_depth and ch not in "\r\n":
                if uc_skip:
                    uc_skip -= 1
                else:
                    out.append(ch)
            i += 1
    return [t.strip() for t in "".join(out).split("\n") if t.strip()]


def host_environment(work, folder):
    """The environment of a host run that may read the files in `folder`:
    its own configuration under `work` allowing that folder."""
    cfg = os.path.join(work, "cfg", "ZelViewer")
    os.makedirs(cfg, exist_ok=True)
    conf = os.path.join(cfg, "allowed-folders.conf")
    with open(conf, "w") as f:
        f.write("@defaults\n%s\n" % folder)
    os.chmod(conf, 0o600)
    return dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "cfg"), QT_QPA_PLATFORM="offscreen")


# ---------------------------------------------------------------- checks and rendered pages

class Checks:
    """Named outcomes of a check script: `finish` prints the failed ones and
    "N passed, N failed" and gives the exit status."""

    def __init__(self):
        self.results = []

    def __call__(self, name, ok, detail=""):
        self.results.append((name, bool(ok), detail))

    def finish(self):
        failed = [r for r in self.results if not r[1]]
        for name, _, detail in failed:
            print("FAIL %s: %s" % (name, detail))
        print("%d passed, %d failed" % (len(self.results) - len(failed), len(failed)))
        return 1 if failed else 0


def text_boxes(report):
    """id -> (x1, y1, x2, y2, text) of a report definition's items with a value."""
    out = {}
    for item in ET.parse(report).getroot().iter("Item"):
        v = item.find("ItemValue")
        out[item.get("id")] = tuple(int(item.get(k)) for k in ("x1", "y1", "x2", "y2")) + (v.text,)
    return out


def ink_mask(path):
    """The dark pixels of a picture file."""
    from PIL import Image
    import numpy as np
    return np.asarray(Image.open(path).convert("L")) < 128


def glyph_weight(mask):
    """Ink per glyph box: the text cut into glyphs at its empty columns, each
    glyph's box its columns by the rows its ink spans; the median."""
    import numpy as np
    columns = mask.any(axis=0)
    shares = []
    x, n = 0, mask.shape[1]
    while x < n:
        if not columns[x]:
            x += 1
            continue
        end = x
        while end < n and columns[end]:
            end += 1
        rows = np.nonzero(mask[:, x:end].any(axis=1))[0]
        area = (rows[-1] - rows[0] + 1) * (end - x)
        if area >= 9:
            shares.append(mask[:, x:end].sum() / area)
        x = end
    return float(np.median(shares)) if shares else 0.0


def slant(mask):
    """The shear (0 to 0.3) that lines the ink up best in columns."""
    import numpy as np
    best, best_s = -1, 0.0
    h = mask.shape[0]
    ys, xs = np.nonzero(mask)
    for sh in (0.0, 0.1, 0.2, 0.3):
        proj = np.zeros(mask.shape[1] + h + 1)
        np.add.at(proj, (xs + (sh * (ys - h)).astype(int) + h).astype(int), 1)
        score = (proj ** 2).sum()
        if score > best:
            best, best_s = score, sh
    return best_s


# ---------------------------------------------------------------- picture frames

def _pt(text):
    """A length of an XML attribute (mm, cm, in, pt) in points."""
    m = re.match(r"\s*(-?[\d.]+)\s*(mm|cm|in|pt|px)?", text or "")
    if not m:
        return None
    return float(m.group(1)) * {"mm": 72 / 25.4, "cm": 72 / 2.54, "in": 72.0, "pt": 1.0, "px": 0.75,
                                None: 1.0}[m.group(2)]


def _bgr_hex(value):
    v = int(value)
    return "%02x%02x%02x" % (v & 255, (v >> 8) & 255, (v >> 16) & 255)


def _drawingml_line(xml_text):
    """The outline (colour, width in points) of a DrawingML a:ln, None
    without one or when it is not filled."""
    ln = re.search(r"<a:ln\b([^>]*?)(?:/>|>(.*?)</a:ln>)", xml_text, re.S)
    if not ln or "<a:noFill/>" in (ln.group(2) or "") or "<a:solidFill>" not in (ln.group(2) or ""):
        return None
    w = re.search(r'\bw="(\d+)"', ln.group(1))
    c = re.search(r'srgbClr val="(\w+)"', ln.group(2))
    return dict(colour=c.group(1).lower() if c else None, width=int(w.group(1)) / 12700.0 if w else 0.0)


def _frame_of(box, own, rects, segments, tol=2.5):
    """How a picture at `box` (x, y, width, height in points) is framed:
    its own outline, a rectangle at its place and size, or a line along
    each of its four sides; the top side's colour and width, None when it
    is not framed."""
    if own:
        return own
    x, y, w, h = box
    for rx, ry, rw, rh, line in rects:
        if line and max(abs(rx - x), abs(ry - y), abs(rw - w), abs(rh - h)) <= tol:
            return line
    sides = [(x, y, x + w, y), (x, y + h, x + w, y + h), (x, y, x, y + h), (x + w, y, x + w, y + h)]
    found = []
    for sx1, sy1, sx2, sy2 in sides:
        hit = None
        for x1, y1, x2, y2, line in segments:
            x1, x2 = sorted((x1, x2))
            y1, y2 = sorted((y1, y2))
            if sy1 == sy2 and abs(y1 - sy1) <= tol and abs(y2 - sy1) <= tol and \
                    x1 <= sx1 + tol and x2 >= sx2 - tol:
                hit = line
            elif sx1 == sx2 and abs(x1 - sx1) <= tol and abs(x2 - sx1) <= tol and \
                    y1 <= sy1 + tol and y2 >= sy2 - tol:
                hit = line
            if hit:
                break
        found.append(hit)
    return found[0] if all(found) else None


def _pptx_frames(xml_text):
    def place(shape):
        off = re.search(r'<a:off x="(-?\d+)" y="(-?\d+)"/>\s*<a:ext cx="(\d+)" cy="(\d+)"', shape)
        return tuple(int(v) / 12700.0 for v in off.groups()) if off else None

    segments, rects, pictures = [], [], []
    for m in re.finditer(r"<p:(pic|cxnSp|sp)>.*?</p:\1>", xml_text, re.S):
        shape, at = m.group(0), place(m.group(0))
        if at is None:
            continue
        sp_pr = re.search(r"<p:spPr>.*?</p:spPr>", shape, re.S)
        line = _drawingml_line(sp_pr.group(0)) if sp_pr else None
        if m.group(1) == "pic":
            pictures.append((at, line))
        elif m.group(1) == "cxnSp":
            segments.append((at[0], at[1], at[0] + at[2], at[1] + at[3], line))
        elif 'prst="rect"' in shape:
            rects.append(at + (line,))
    return [(at, _frame_of(at, own, rects, segments)) for at, own in pictures]


def _docx_frames(xml_text):
    """Pictures of the document part placed on the page and their frames:
    the picture's outline, a VML rectangle, or an empty table cell with a
    line on all four sides at the picture's place."""
    margin = re.search(r'<w:pgMar\b[^>]*w:top="(\d+)"[^>]*w:left="(\d+)"', xml_text)
    top, left = (int(margin.group(1)) / 20.0, int(margin.group(2)) / 20.0) if margin else (0.0, 0.0)
    rects = []
    for tbl in re.finditer(r"<w:tbl>.*?</w:tbl>", xml_text, re.S):
        table = tbl.group(0)
        if "<w:tbl>" in table[7:]:
            continue
        pos = re.search(r"<w:tblpPr\b([^>]*)/>", table)
        if not pos:
            continue
        attrs = dict(re.findall(r'w:(\w+)="([^"]*)"', pos.group(1)))
        x = int(attrs.get("tblpX", "0")) / 20.0 + (left if attrs.get("horzAnchor") == "margin" else 0)
        y = int(attrs.get("tblpY", "0")) / 20.0 + (top if attrs.get("vertAnchor", "margin") == "margin" else 0)
        cols = [int(v) / 20.0 for v in re.findall(r'<w:gridCol w:w="(\d+)"', table)]
        for row in re.finditer(r"<w:tr\b.*?</w:tr>", table, re.S):
            height = re.search(r'<w:trHeight\b[^>]*w:val="(\d+)"', row.group(0))
            height = int(height.group(1)) / 20.0 if height else 0.0
            col = 0
            for cell in re.finditer(r"<w:tc>.*?</w:tc>", row.group(0), re.S):
                c = cell.group(0)
                span = re.search(r'<w:gridSpan w:val="(\d+)"', c)
                span = int(span.group(1)) if span else 1
                cx = x + sum(cols[:col])
                cw = sum(cols[col:col + span])
                col += span
                if "".join(re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>", c)).strip():
                    continue
                sides = {s: re.search(r'<w:%s w:val="(\w+)"([^>]*)/>' % s, c) for s in ("top", "left", "bottom",
                                                                                        "right")}
                if all(s and s.group(1) not in ("nil", "none") for s in sides.values()):
                    t = sides["top"]
                    sz = re.search(r'w:sz="(\d+)"', t.group(2))
                    colour = re.search(r'w:color="(\w+)"', t.group(2))
                    rects.append((cx, y, cw, height, dict(colour=colour.group(1).lower() if colour else None,
                                                          width=int(sz.group(1)) / 8.0 if sz else 0.5)))
            y += height
    for m in re.finditer(r"<v:rect\b([^>]*)>", xml_text):
        style = dict(re.findall(r"([\w-]+):([^;\"]+)", re.search(r'style="([^"]*)"', m.group(1)).group(1)))
        if 'stroked="f"' in m.group(1):
            continue
        c = re.search(r'strokecolor="#?(\w+)"', m.group(1))
        w = re.search(r'strokeweight="([^"]+)"', m.group(1))
        rects.append((_pt(style.get("margin-left")), _pt(style.get("margin-top")), _pt(style.get("width")),
                      _pt(style.get("height")), dict(colour=c.group(1).lower() if c else "000000",
                                                     width=_pt(w.group(1)) if w else 0.75)))
    frames = []
    for m in re.finditer(r"<wp:anchor\b.*?</wp:anchor>", xml_text, re.S):
        anchor = m.group(0)
        h = re.search(r'<wp:positionH relativeFrom="page"><wp:posOffset>(-?\d+)<', anchor)
        v = re.search(r'<wp:positionV relativeFrom="page"><wp:posOffset>(-?\d+)<', anchor)
        ext = re.search(r'<wp:extent cx="(\d+)" cy="(\d+)"', anchor)
        if "<pic:pic" not in anchor or not (h and v and ext):
            continue
        at = (int(h.group(1)) / 12700.0, int(v.group(1)) / 12700.0, int(ext.group(1)) / 12700.0,
              int(ext.group(2)) / 12700.0)
        sp_pr = re.search(r"<pic:spPr>.*?</pic:spPr>", anchor, re.S)
        frames.append((at, _frame_of(at, _drawingml_line(sp_pr.group(0)) if sp_pr else None, rects, [])))
    return frames


def _odf_frames(xml_text):
    """Pictures of an OpenDocument content part and their frames: the
    frame's graphic style (a border or a stroke), a rectangle at its place,
    or a line along each side."""
    styles = {}
    for m in re.finditer(r"<style:style\b([^>]*)>(.*?)</style:style>", xml_text, re.S):
        name = re.search(r'style:name="([^"]+)"', m.group(1))
        if name:
            styles[name.group(1)] = m.group(2)

    def stroke(attrs):
        st = re.search(r'draw:style-name="([^"]+)"', attrs)
        style = styles.get(st.group(1), "") if st else ""
        border = re.search(r'fo:border="([\d.]+\w+) \w+ #(\w+)"', style)
        if border:
            return dict(colour=border.group(2).lower(), width=_pt(border.group(1)))
        if not re.search(r'draw:stroke="(solid|dash)"', style):
            return None
        c = re.search(r'svg:stroke-color="#(\w+)"', style)
        w = re.search(r'svg:stroke-width="([^"]+)"', style)
        return dict(colour=c.group(1).lower() if c else "000000", width=_pt(w.group(1)) if w else 0.0)

    def box(attrs):
        v = [re.search(r'svg:%s="([^"]+)"' % k, attrs) for k in ("x", "y", "width", "height")]
        return tuple(_pt(x.group(1)) for x in v) if all(v) else None

    segments, rects, pictures = [], [], []
    for m in re.finditer(r"<draw:(frame|line|connector|rect|custom-shape)\b([^>]*)>", xml_text):
        tag, attrs = m.groups()
        if tag in ("line", "connector"):
            ends = [re.search(r'svg:%s="([^"]+)"' % k, attrs) for k in ("x1", "y1", "x2", "y2")]
            if all(ends):
                segments.append(tuple(_pt(e.group(1)) for e in ends) + (stroke(attrs),))
        elif tag == "frame":
            if re.match(r"\s*<draw:image\b", xml_text[m.end():m.end() + 200]) and box(attrs):
                pictures.append((box(attrs), stroke(attrs)))
        elif box(attrs):
            rects.append(box(attrs) + (stroke(attrs),))
    return [(at, _frame_of(at, own, rects, segments)) for at, own in pictures]


def _rtf_frames(rtf):
    """Pictures of an RTF file (picture shapes) and their frames: the
    shape's own line, a rectangle shape at its place or a line shape along
    each side."""
    segments, rects, pictures = [], [], []
    for chunk in rtf.split("{\\shp{")[1:]:
        place = [re.search(r"\\shp%s(-?\d+)" % k, chunk) for k in ("left", "top", "right", "bottom")]
        if not all(place):
            continue
        l, t, r, b = (int(p.group(1)) / 20.0 for p in place)
        props = dict(re.findall(r"\{\\sn (\w+)\}\{\\sv ([^}]*)\}", chunk))
        line = None
        if props.get("fLine", "1") != "0" and ("lineColor" in props or "lineWidth" in props):
            line = dict(colour=_bgr_hex(props.get("lineColor", "0")),
                        width=int(props.get("lineWidth", "9525")) / 12700.0)
        kind = props.get("shapeType")
        if kind == "75" or "\\pict" in chunk[:chunk.find("}}}") + 3 if "}}}" in chunk else len(chunk)]:
            pictures.append(((l, t, r - l, b - t), line if "lineColor" in props else None))
        elif kind == "20":
            segments.append((l, t, r, b, line))
        elif kind in ("1", "2"):
            rects.append((l, t, r - l, b - t, line))
    return [(at, _frame_of(at, own, rects, segments)) for at, own in pictures]


def picture_frames(family, text):
    """Every picture a document, slide or RTF file places and how it is
    framed: a list of ((x, y, width, height) in points, frame), the frame a
    dict of colour (six hex digits) and width (points), or None."""
    return {"pptx": _pptx_frames, "docx": _docx_frames, "odf": _odf_frames, "rtf": _rtf_frames}[family](text)
