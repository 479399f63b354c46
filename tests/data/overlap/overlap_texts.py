"""Prints, for each file given, "<name> ok" or "<name> missing <words>": the
words of overlap.xml that the file's cells, slides or paragraphs hold, each
read by a reader of its own (openpyxl, xlrd, odfpy, python-docx, the slides'
XML through zipfile, the ODT's paragraphs through odfpy)."""
import re
import sys
import zipfile

WORDS = ["SPILLTEXT", "BELOWTEXT", "BESIDETEXT", "CROSSONE", "CROSSTWO", "OUTERTEXT", "INNERTEXT"]


def xlsx_text(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    return " ".join(str(c.value) for sheet in book for row in sheet.iter_rows() for c in row
                    if c.value is not None)


def xls_text(path):
    import xlrd
    book = xlrd.open_workbook(path)
    return " ".join(str(sheet.cell_value(r, c)) for sheet in book.sheets()
                    for r in range(sheet.nrows) for c in range(sheet.ncols))


def odf_text(path):
    from odf import teletype, text
    from odf.opendocument import load
    doc = load(path)
    return " ".join(teletype.extractText(p) for p in doc.getElementsByType(text.P))


def docx_text(path):
    import docx
    doc = docx.Document(path)
    found = [p.text for p in doc.paragraphs]
    for table in doc.tables:
        for row in table.rows:
            found.extend(cell.text for cell in row.cells)
    # The page header's tables are in the header's part.
    for section in doc.sections:
        for table in section.header.tables:
            for row in table.rows:
                found.extend(cell.text for cell in row.cells)
    return " ".join(found)


def pptx_text(path):
    package = zipfile.ZipFile(path)
    slides = [n for n in package.namelist() if re.fullmatch(r"ppt/slides/slide[0-9]+\.xml", n)]
    return " ".join(" ".join(re.findall(r"<a:t>([^<]*)</a:t>", package.read(n).decode("utf-8")))
                    for n in slides)


READERS = {".xlsx": xlsx_text, ".xls": xls_text, ".ods": odf_text, ".odt": odf_text,
           ".docx": docx_text, ".pptx": pptx_text}

for path in sys.argv[1:]:
    kind = path[path.rfind("."):]
    words = set(re.findall(r"[A-Z]+", READERS[kind](path)))
    missing = [w for w in WORDS if w not in words]
    print(path.rsplit("/", 1)[-1], "missing " + " ".join(missing) if missing else "ok")
