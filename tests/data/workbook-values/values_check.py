"""Reads every cell of the workbooks the host wrote back with independent
readers and compares them with the page of the same run (our PDF export,
through pdftotext), printing "ok" lines for what holds and "error" lines
for what does not.

    values_check.py PAGE.pdf BOOK...           every report
    values_check.py --fixture PAGE.pdf BOOK... values.xml, with its own cases

For every book (xlrd for XLS and Hancell, openpyxl for XLSX, odfpy for ODS):
- a text cell never holds what the page shows as a number (digits with
  grouping commas and decimals, a code with leading zeros excepted);
- a number cell, shown through its number format (or number style) as a
  spreadsheet shows it, is a word of the page: the decimals and separators
  the page shows are the format's;
- the books agree on the texts they hold: each text cell's text is held by
  every other book, so a text cut to its box in one shows.
--fixture adds the cases of values.xml: the values below one and the
negative ones are numbers, the codes with leading zeros texts, the long text
whole, the sheet named after the report's title.
"""

import decimal
import re
import subprocess
import sys

NUMBER_SHOWN = re.compile(r"-?(?:[1-9]\d{0,2}(?:,\d{3})+|[1-9]\d*|0)?(?:\.\d+)?(?:원)?")


def error(text):
    print("error " + text)


class Format:
    """A number format as the spreadsheet applies it: literal text around a
    digit pattern with grouping, decimals and the locale's separators."""

    def __init__(self, general=True, grouping=False, decimals=0, min_decimals=0, before="", after="",
                 swapped=False):
        self.general = general
        self.grouping = grouping
        self.decimals = decimals
        self.min_decimals = min_decimals
        self.before = before
        self.after = after
        self.swapped = swapped

    def show(self, value):
        if self.general:
            text = "%.10g" % value
            if "e" in text:
                return text
            return self.before + text + self.after
        digits = decimal.Decimal(repr(value)).quantize(decimal.Decimal(1).scaleb(-self.decimals),
                                                        rounding=decimal.ROUND_HALF_UP)
        negative = digits < 0
        whole, _, fraction = ("%f" % abs(digits) if self.decimals else "%d" % abs(digits)).partition(".")
        fraction = fraction[:self.decimals]
        while len(fraction) > self.min_decimals and fraction.endswith("0"):
            fraction = fraction[:-1]
        if self.grouping:
            whole = "{:,}".format(int(whole))
        group, point = (".", ",") if self.swapped else (",", ".")
        text = whole.replace(",", group) + (point + fraction if fraction else "")
        return ("-" if negative and (digits != 0) else "") + self.before + text + self.after


def parse_code(code):
    """A spreadsheet number-format code (XLS, XLSX): its first section."""
    if code in (None, "", "General", "general", "@"):
        return Format()
    swapped = False
    m = re.match(r"\[\$-([0-9A-Fa-f]+)\]", code)
    if m:
        swapped = m.group(1).lower() in ("407", "c07", "413", "40c", "410")
        code = code[m.end():]
    code = code.split(";")[0]
    before, after, pattern, seen = "", "", "", False
    i = 0
    while i < len(code):
        c = code[i]
        if c == '"':
            end = code.index('"', i + 1)
            literal = code[i + 1:end]
            i = end + 1
        elif c == "\\":
            literal = code[i + 1]
            i += 2
        elif c in "#0,.":
            pattern += c
            seen = True
            i += 1
            continue
        else:
            literal = c
            i += 1
        if seen:
            after += literal
        else:
            before += literal
    if not pattern:
        f = Format()
        f.before, f.after = before, after
        return f
    whole, _, fraction = pattern.partition(".")
    return Format(False, "," in whole, len(fraction), fraction.count("0"), before, after, swapped)


def xls_cells(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    names = book.sheet_names()
    cells = []
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                    cells.append(("number", cell.value, parse_code(code).show(cell.value), code))
                elif cell.ctype == xlrd.XL_CELL_TEXT and cell.value != "":
                    cells.append(("text", cell.value, cell.value, ""))
    return names, cells


def xlsx_cells(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    cells = []
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for c in row:
                if c.value is None or c.value == "":
                    continue
                if c.data_type == "n":
                    cells.append(("number", c.value, parse_code(c.number_format).show(c.value), c.number_format))
                else:
                    cells.append(("text", str(c.value), str(c.value), ""))
    return book.sheetnames, cells


def ods_cells(path):
    from odf import number, style, table, teletype
    from odf.namespaces import NUMBERNS
    from odf.opendocument import load
    doc = load(path)
    formats = {}
    for holder in (doc.styles, doc.automaticstyles):
        for s in holder.getElementsByType(number.NumberStyle):
            f = Format(swapped=s.getAttribute("language") == "de")
            texts = []
            for child in s.childNodes:
                if child.qname[1] == "number":
                    # Without a count of decimals the number is shown as the
                    # standard format shows it.
                    f.general = child.getAttribute("decimalplaces") is None
                    f.grouping = child.getAttribute("grouping") == "true"
                    f.decimals = int(child.getAttribute("decimalplaces") or 0)
                    # An attribute newer than odfpy's grammar: read by its name.
                    least = child.attributes.get((NUMBERNS, "min-decimal-places"))
                    f.min_decimals = int(least) if least is not None else f.decimals
                    texts.append(None)
                elif child.qname[1] == "text":
                    texts.append(teletype.extractText(child))
            if None in texts:
                at = texts.index(None)
                f.before = "".join(t for t in texts[:at])
                f.after = "".join(t for t in texts[at + 1:])
            formats[s.getAttribute("name")] = f
    cell_styles = {s.getAttribute("name"): s.getAttribute("datastylename")
                   for holder in (doc.styles, doc.automaticstyles) for s in holder.getElementsByType(style.Style)}
    names = []
    cells = []
    for sheet in doc.spreadsheet.getElementsByType(table.Table):
        names.append(sheet.getAttribute("name"))
        for cell in sheet.getElementsByType(table.TableCell):
            kind = cell.getAttribute("valuetype")
            if kind == "float":
                value = float(cell.getAttribute("value"))
                name = cell_styles.get(cell.getAttribute("stylename"))
                f = formats.get(name, Format())
                cells.append(("number", value, f.show(value), name or ""))
            elif kind == "string":
                text = "\n".join(teletype.extractText(p) for p in cell.childNodes if p.qname[1] == "p")
                if text != "":
                    cells.append(("text", text, text, ""))
    return names, cells


def cells_of(path):
    if path.endswith(".xlsx"):
        return xlsx_cells(path)
    if path.endswith(".ods"):
        return ods_cells(path)
    return xls_cells(path)


def page_words(pdf):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    return set(text.split())


def check_book(path, words, books):
    names, cells = books[path]
    bad = []
    for kind, value, shown, code in cells:
        if kind == "text" and NUMBER_SHOWN.fullmatch(value.strip()) and re.search(r"\d", value):
            bad.append("the number %r is a text cell" % value)
        elif kind == "number" and shown not in words:
            bad.append("the number cell %r formatted %r shows %r, which the page does not" % (value, code, shown))
    texts = {value for kind, value, _, _ in cells if kind == "text"}
    for other, (_, other_cells) in books.items():
        if other == path:
            continue
        for kind, value, _, _ in other_cells:
            if kind == "text" and value not in texts:
                bad.append("the text %r of %s is missing (%d characters)" % (value[:40], other, len(value)))
                break
    for line in bad[:5]:
        error("%s: %s" % (path, line))
    if len(bad) > 5:
        error("%s: %d more" % (path, len(bad) - 5))
    return not bad


def check_fixture(path, books, title, long_text):
    names, cells = books[path]
    numbers = {(value, shown) for kind, value, shown, _ in cells if kind == "number"}
    texts = {value for kind, value, _, _ in cells if kind == "text"}
    bad = []
    for want in [(0.1, "0.1"), (0.25, "0.25"), (0.5, "0.5"), (0.5, "0.50"), (-0.5, "-0.5"), (-0.5, "-0.50"),
                 (128.5, "128.50"), (850.68, "850.68"), (1.5, "1.5"), (0, "0"), (2540000, "2.540.000,00"),
                 (-1234.5, "-1.234,50"), (0.5, "0,50"), (0.3, "0.3"), (1.25, "1.25")]:
        if not any(abs(v - want[0]) < 1e-9 and s == want[1] for v, s in numbers):
            bad.append("no number cell %r showing %r" % want)
    for want in ("007", "0123", "-007", long_text):
        if want not in texts:
            bad.append("no text cell %r (%d characters)" % (want[:40], len(want)))
    if not path.endswith(".ods") and (not names or names[0] != title):
        bad.append("the first sheet is named %r, not %r" % (names[:1], title))
    for line in bad:
        error("%s: %s" % (path, line))
    return not bad


def main():
    args = sys.argv[1:]
    fixture = args[0] == "--fixture"
    if fixture:
        args = args[1:]
    pdf, paths = args[0], args[1:]
    words = page_words(pdf)
    books = {path: cells_of(path) for path in paths}
    long_text = title = None
    if fixture:
        import csv
        import os
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "values.csv"), encoding="utf-8") as f:
            long_text = max((row[4] for row in csv.reader(f)), key=len)
        with open(os.path.join(here, "values.xml"), encoding="utf-8") as f:
            title = re.search(r'<ReportInfo title="([^"]*)"', f.read()).group(1)
    for path in paths:
        ok = check_book(path, words, books)
        if fixture:
            ok = check_fixture(path, books, title, long_text) and ok
        if ok:
            print("ok %s %d cells" % (path, len(books[path][1])))


if __name__ == "__main__":
    main()
