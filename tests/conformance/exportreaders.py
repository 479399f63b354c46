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
_RTF_DESTINATION = re.compile(r"\{\\(\*|fonttbl|colortbl|stylesheet|pict|info|shppict|nonshppict|sp\b)")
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
                elif word in ("par", "cell", "line", "row", "tab"):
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
