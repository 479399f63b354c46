#!/usr/bin/python3
"""The export conformance matrix.

Exports the fixture tests/data/conformance/conformance.xml to every format
of the host, reads each file back with an independent reader
(exportreaders.py, pdftoppm, xlrd, openpyxl, odfpy, the package XML) and
decides for each (attribute, format) pair whether the file carries the
attribute, approximates it or lost it. The outcome is compared with the
committed table expected.tsv: a pair worse than the table fails the run; a
pair better than it is listed, with the whole new table, so that the table
is brought up to date on purpose.

usage: conformance_matrix.py --host ZelViewer4 --work DIR [--expected TSV] [--write TSV]
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exportreaders as readers  # noqa: E402
import hwp3reader as hwp3  # noqa: E402
import markup_rows  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data", "conformance")
RANK = {"absent": 0, "approximated": 1, "carried": 2}

# The attributes of the matrix, in the table's order.
ATTRIBUTES = [
    "text.latin", "text.korean", "text.page-header-band", "text.face", "text.size", "text.bold", "text.italic",
    "text.underline", "text.strike", "text.colour", "text.background", "text.halign", "text.valign",
    "text.char-spacing", "text.line-spacing", "text.wrap", "text.clip", "text.vertical", "text.margins",
    "border.solid", "border.dashed", "border.dotted", "border.width", "border.per-side",
    "line.solid", "line.dashed", "line.dotted", "line.width",
    "shape.rectangle", "shape.rounded-rectangle", "shape.ellipse", "shape.pen-colour", "shape.fill",
    "picture.png", "picture.jpeg", "picture.frame",
    "checkbox.state", "mask.number", "mask.currency", "mask.date", "value.number", "page.setup",
    "page.margins", "page.orientation",
]

TEXT_ATTRS = {"text.latin", "text.korean", "text.page-header-band", "mask.number", "mask.currency", "mask.date"}


# ---------------------------------------------------------------- fixture

def fixture_boxes():
    """The page box (points) of every item of the fixture by id; the data
    row items as ID#row. The list's bands start below the page header."""
    root = ET.parse(os.path.join(DATA, "conformance.xml")).getroot()
    boxes = {}
    body = 20
    rows = 3
    for band in root.iter("Band"):
        bid = band.get("id")
        for item in band.findall("Item"):
            x1, y1, x2, y2 = (int(item.get(k)) for k in ("x1", "y1", "x2", "y2"))
            if bid == "PH":
                boxes[item.get("id")] = (x1, y1, x2, y2)
            elif bid == "DH":
                boxes[item.get("id")] = (x1, y1 + body, x2, y2 + body)
            elif bid == "DA":
                for r in range(rows):
                    top = body + 462 + 26 * r
                    boxes["%s#%d" % (item.get("id"), r)] = (x1, y1 + top, x2, y2 + top)
    return boxes


MARKERS = {
    "text.face": "FACE16", "text.size": "FACE16", "text.bold": "BOLDTEXT", "text.italic": "ITALICTEXT",
    "text.underline": "UNDERTEXT", "text.strike": "STRIKETEXT", "text.colour": "REDTEXT",
    "text.background": "BACKTEXT", "text.halign": "CENTERTEXT", "text.valign": "BOTTOMTEXT",
    "text.char-spacing": "SPACED", "text.line-spacing": "LINEONE", "text.wrap": "WRAPSTART",
    "text.clip": "CLIPSTART", "text.vertical": "VERT", "text.margins": "MARGINTEXT",
    "border.solid": "BORDERSOLID", "border.dashed": "BORDERDASHED", "border.dotted": "BORDERDOTTED",
    "border.width": "BORDERDOTTED", "border.per-side": "BORDERSIDES",
}


# ---------------------------------------------------------------- export

def export_all(host, work, formats):
    """One host run per format, two at a time; the files by format."""
    env = readers.host_environment(work, DATA)
    csv = os.path.join(DATA, "conformance.csv")

    def one(fmt):
        out = os.path.join(work, "conformance.%s.%s" % (fmt, readers.extension_of(fmt)))
        if os.path.exists(out):
            os.remove(out)
        argv = [host, "--quiet", "--strict", "--report", os.path.join(DATA, "conformance.xml"), "--set",
                "isLocalData=true", "--set", 'datasource=ROWS#"LRfile:%s"' % csv, "--format", fmt, "--out", out]
        # A ZRF file holds its pictures only when the run is asked to keep
        # them ("includeImage"); by default the export leaves them out.
        if fmt == "Zrf":
            argv += ["--set", "includeImage=true"]
        p = subprocess.run(argv, env=env, capture_output=True, timeout=300)
        if fmt == "Image":
            out = out[:-4] + "_1.png" if not os.path.exists(out) else out
        if p.returncode != 0 or not os.path.exists(out):
            raise RuntimeError("%s export failed: %s" % (fmt, p.stderr.decode("utf-8", "replace")[-2000:]))
        return fmt, out

    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        return dict(pool.map(one, formats))


def export_fixture(host, work, formats, name, what):
    """One of the fixtures without data, `name`.xml, in each format."""
    env = readers.host_environment(work, DATA)

    def one(fmt):
        out = os.path.join(work, "%s.%s.%s" % (name, fmt, readers.extension_of(fmt)))
        if os.path.exists(out):
            os.remove(out)
        argv = [host, "--quiet", "--strict", "--report", os.path.join(DATA, name + ".xml"), "--format", fmt,
                "--out", out]
        p = subprocess.run(argv, env=env, capture_output=True, timeout=300)
        if fmt == "Image":
            out = out[:-4] + "_1.png" if not os.path.exists(out) else out
        if p.returncode != 0 or not os.path.exists(out):
            raise RuntimeError("%s export of %s failed: %s" % (fmt, what, p.stderr.decode("utf-8", "replace")[-2000:]))
        return fmt, out

    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        return dict(pool.map(one, formats))


def export_markup_fixture(host, work, formats):
    """The marked-up text fixture (one cell of HTML) in every format."""
    return export_fixture(host, work, formats, "markup", "the marked-up text")


def export_page_fixture(host, work, formats):
    """The page set-up fixture (a sideways page with four different margins)
    in each format whose paper, orientation and margins are judged from it."""
    return export_fixture(host, work, formats, "page_setup", "the page set-up")


# ---------------------------------------------------------------- common

def text_outcomes(texts, fmt, numeric):
    """The rows every reader answers from the texts: the marker words and
    the masked values, with the spreadsheets' number cells standing for
    the masked numbers they format."""
    joined = "\n".join(texts)
    r = {}
    r["text.latin"] = ("carried", "") if "BOLDTEXT" in joined and "Apple" in joined else ("absent", "")
    r["text.korean"] = ("carried", "") if "굵게" in joined and "사과" in joined else ("absent", "")
    r["text.page-header-band"] = (("carried", "") if "CONFORMANCETITLE" in joined else
                                  ("absent", "the page header band's items are missing"))
    for attr, shown, value in (("mask.number", "1,234.50", 1234.5), ("mask.currency", "1,481,400원", 1481400.0)):
        if shown in joined:
            r[attr] = ("carried", "")
        elif value in numeric:
            r[attr] = numeric[value]
        else:
            r[attr] = ("absent", "")
    r["mask.date"] = ("carried", "") if "2026년 03월 05일" in joined else ("absent", "")
    return r


def outcome(ok, note_absent="format can hold it; writer drops it", note=""):
    return ("carried", note) if ok else ("absent", note_absent)


# ---------------------------------------------------------------- raster

class Raster:
    """A page drawn at twice its size (144 dpi): the picture export, or the
    PDF through pdftoppm."""

    def __init__(self, path):
        import numpy as np
        from PIL import Image

        self.np = np
        self.a = np.asarray(Image.open(path).convert("RGB")).astype(int)
        self.s = self.a.shape[1] / 595.0

    def crop(self, box, pad=0):
        x1, y1, x2, y2 = box
        s = self.s
        return self.a[int(y1 * s) + pad:int(y2 * s) - pad, int(x1 * s) + pad:int(x2 * s) - pad]

    def dark(self, c):
        return c.sum(axis=2) < 360

    def colour(self, c, rgb, tol=70):
        return (abs(c - self.np.array(rgb)).sum(axis=2) < tol)

    def ink_box(self, mask):
        ys, xs = self.np.nonzero(mask)
        if len(xs) == 0:
            return None
        return xs.min(), ys.min(), xs.max(), ys.max()

    def runs(self, line):
        """Lengths of the runs of True in a 1-D mask."""
        out, n = [], 0
        for v in line:
            if v:
                n += 1
            elif n:
                out.append(n)
                n = 0
        if n:
            out.append(n)
        return out

    def stroke(self, seq_mask):
        """solid, dashed or dotted, and the thickness in pixels, of a
        horizontal or vertical stroke in a band (rows: along the stroke)."""
        counts = seq_mask.sum(axis=1)
        if counts.max() == 0:
            return None, 0
        best = seq_mask[counts.argmax()]
        thick = int((counts > counts.max() * 0.5).sum())
        r = self.runs(best[4:-4])
        if len(r) <= 2:
            return "solid", thick
        # Dots are shorter than the gaps between them (w on, 2w off);
        # dashes about as long as their gaps (2w on, 2w off).
        gaps = self.runs(~best[4:-4])[1:-1] or [1]
        ratio = (sum(r) / len(r)) / (sum(gaps) / len(gaps))
        return ("dashed" if ratio >= 0.8 else "dotted"), thick

    def hline(self, y, x1, x2):
        s = self.s
        band = self.dark(self.a[int(y * s) - 6:int(y * s) + 8, int(x1 * s):int(x2 * s)])
        return self.stroke(band)

    def side(self, box, which):
        x1, y1, x2, y2 = box
        s = self.s
        a = self.a
        if which in ("T", "B"):
            y = y1 if which == "T" else y2
            band = a[int(y * s) - 6:int(y * s) + 7, int(x1 * s) + 10:int(x2 * s) - 10]
            return band
        x = x1 if which == "L" else x2
        band = a[int(y1 * s) + 8:int(y2 * s) - 8, int(x * s) - 6:int(x * s) + 7]
        return band.transpose(1, 0, 2)


def raster_outcomes(r, boxes, fmt, reference=None):
    np = r.np
    o = {}
    ink = {k: r.dark(r.crop(boxes[k], 3)) for k in boxes if k.startswith("T_") or k.startswith("H_")}

    def height(k):
        b = r.ink_box(ink[k])
        return (b[3] - b[1]) if b else 0

    o["text.size"] = outcome(height("T_FACE") > 1.25 * height("T_CENTER"))

    def stroke_width(mask):
        widths = [n for row in mask for n in r.runs(row)]
        return float(np.mean(widths)) if widths else 0

    # Bold: heavier glyphs than the regular face's (the bold face's own
    # outlines or the regular ones stroked), by the ink in their boxes.
    weight = readers.glyph_weight
    o["text.bold"] = outcome(weight(ink["T_BOLD"]) > 1.2 * weight(ink["T_CENTER"]))

    o["text.italic"] = outcome(readers.slant(ink["T_ITALIC"]) > readers.slant(ink["T_CENTER"]))

    def long_row(mask, lo, hi):
        b = r.ink_box(mask)
        if not b:
            return False
        w = b[2] - b[0]
        rows = mask[b[1] + int((b[3] - b[1]) * lo):b[1] + int((b[3] - b[1]) * hi) + 1]
        return any(max(r.runs(row) or [0]) > 0.6 * w for row in rows)

    # The underline may sit on the box's lower edge: the look reaches 3 points below it.
    x1, y1, x2, y2 = boxes["T_UNDER"]
    o["text.underline"] = outcome(long_row(r.dark(r.crop((x1, y1, x2, y2 + 3), 2)), 0.75, 1.0))
    o["text.strike"] = outcome(long_row(ink["T_STRIKE"], 0.25, 0.75))
    o["text.colour"] = outcome(r.colour(r.crop(boxes["T_COLOUR"], 2), (255, 0, 0), 150).sum() > 20)
    o["text.background"] = outcome(r.colour(r.crop(boxes["T_BACK"], 2), (255, 255, 0)).mean() > 0.5)
    cb = r.ink_box(ink["T_CENTER"])
    rb = r.ink_box(ink["T_RIGHT"])
    wc = ink["T_CENTER"].shape[1]
    o["text.halign"] = outcome(bool(cb and rb and abs((cb[0] + cb[2]) / 2 - wc / 2) < wc * 0.08
                                    and rb[2] > ink["T_RIGHT"].shape[1] * 0.85))
    bb = r.ink_box(ink["T_BOTTOM"])
    o["text.valign"] = outcome(bool(bb and bb[1] > ink["T_BOTTOM"].shape[0] * 0.5))
    sp, nsp = r.ink_box(ink["T_SPACING"]), r.ink_box(ink["T_NOSPACING"])
    o["text.char-spacing"] = outcome(bool(sp and nsp and (sp[2] - sp[0]) > 1.2 * (nsp[2] - nsp[0])))
    # The distance between the tops of the two lines: about 12 points at 10
    # points without spacing, 8 more with the item's line spacing.
    rows = [y for y in range(ink["T_LINES"].shape[0]) if ink["T_LINES"][y].any()]
    tops = [y for i, y in enumerate(rows) if i == 0 or y - rows[i - 1] > 2]
    o["text.line-spacing"] = outcome(len(tops) >= 2 and (tops[1] - tops[0]) / r.s > 16)
    wb = r.ink_box(ink["T_WRAP"])
    o["text.wrap"] = outcome(bool(wb and (wb[3] - wb[1]) > 2.5 * 12 * r.s))
    x1, y1, x2, y2 = boxes["T_CLIP"]
    beyond = r.dark(r.crop((x2 + 1, y1, x2 + 18, y2), 2)).sum()
    o["text.clip"] = outcome(beyond == 0 and r.ink_box(ink["T_CLIP"]) is not None)
    vb = r.ink_box(ink["T_VERT"])
    o["text.vertical"] = outcome(bool(vb and (vb[3] - vb[1]) > 2 * (vb[2] - vb[0])))
    mb = r.ink_box(r.dark(r.crop(boxes["T_MARGIN"], 6)))
    o["text.margins"] = outcome(bool(mb and mb[0] > 16 * r.s))

    def border_style(key, side="T"):
        return r.stroke(r.dark(r.side(boxes[key], side)))

    s_solid, t_solid = border_style("B_SOLID")
    s_dash, t_dash = border_style("B_DASHED")
    s_dot, t_dot = border_style("B_DOTTED")
    o["border.solid"] = outcome(s_solid == "solid")
    o["border.dashed"] = (("carried", "") if s_dash == "dashed" else
                          ("approximated", "drawn as a %s line" % s_dash) if s_dash else ("absent", ""))
    o["border.dotted"] = (("carried", "") if s_dot == "dotted" else
                          ("approximated", "drawn as a %s line" % s_dot) if s_dot else ("absent", ""))
    o["border.width"] = outcome(t_dot > t_solid)
    top = r.colour(r.side(boxes["B_SIDES"], "T"), (255, 0, 0)).sum()
    bottom = r.colour(r.side(boxes["B_SIDES"], "B"), (0, 0, 255)).sum()
    right = r.dark(r.side(boxes["B_SIDES"], "R")).sum()
    o["border.per-side"] = outcome(top > 50 and bottom > 30 and right == 0)
    styles = {}
    for key in ("L_SOLID", "L_DASHED", "L_DOTTED", "L_WIDE"):
        x1, y1, x2, y2 = boxes[key]
        styles[key] = r.hline(y1, x1, x2)
    o["line.solid"] = outcome(styles["L_SOLID"][0] == "solid")
    for attr, key, want in (("line.dashed", "L_DASHED", "dashed"), ("line.dotted", "L_DOTTED", "dotted")):
        got = styles[key][0]
        o[attr] = (("carried", "") if got == want else
                   ("approximated", "drawn as a %s line" % got) if got else ("absent", ""))
    o["line.width"] = outcome(styles["L_WIDE"][1] > styles["L_SOLID"][1] + 2)
    rect = r.crop(boxes["S_RECT"])
    o["shape.rectangle"] = outcome(r.colour(rect, (0, 200, 0)).mean() > 0.6)
    o["shape.fill"] = o["shape.rectangle"]
    o["shape.pen-colour"] = outcome(r.colour(rect[:, :6], (0, 0, 255), 150).sum() > 20)
    rnd = r.crop(boxes["S_ROUND"])
    corner = rnd[:5, :5]
    filled = r.colour(rnd, (255, 220, 0)).mean() > 0.5
    # Its outline is dashed (line type 2): the runs along the top edge,
    # between the corners.
    x1, y1, x2, y2 = boxes["S_ROUND"]
    outline = r.hline(y1, x1 + 20, x2 - 20)[0]
    round_corners = r.colour(corner, (255, 255, 255)).mean() > 0.5
    o["shape.rounded-rectangle"] = (("carried", "") if filled and round_corners and outline == "dashed"
                                    else ("approximated", "square corners") if filled and outline == "dashed"
                                    else ("approximated", "the dashed outline drawn %s" % outline) if filled
                                    else ("absent", ""))
    ell = r.crop(boxes["S_ELLIPSE"])
    h, w = ell.shape[:2]
    inside = r.colour(ell[h // 2 - 4:h // 2 + 4, w // 2 - 4:w // 2 + 4], (0, 200, 255)).mean() > 0.5
    corner_white = r.colour(ell[:6, :6], (255, 255, 255)).mean() > 0.5
    o["shape.ellipse"] = (("carried", "") if inside and corner_white else
                          ("approximated", "drawn as a rectangle") if inside else ("absent", ""))
    png = r.crop(boxes["P_PNG"], 4)
    jpg = r.crop(boxes["P_JPEG"], 4)
    o["picture.png"] = outcome(r.colour(png, (0, 160, 0)).mean() > 0.2 and r.colour(png, (200, 0, 200)).mean() > 0.2)
    o["picture.jpeg"] = outcome(r.colour(jpg, (255, 140, 0), 90).mean() > 0.2 and
                                r.colour(jpg, (0, 90, 255), 90).mean() > 0.2)
    frame = r.dark(r.side(boxes["P_PNG"], "T")).sum()
    o["picture.frame"] = outcome(frame > 30)
    ticks = []
    for row in range(3):
        x1, y1, x2, y2 = boxes["D_PAID#%d" % row]
        # Inside the box (12 points, centred on the row), not its outline.
        ticks.append(r.dark(r.crop((x1 + 3, y1 + 8, x1 + 11, y2 - 8))).sum())
    o["checkbox.state"] = outcome(ticks[0] > ticks[1] * 1.3 and ticks[2] > ticks[1] * 1.3)
    o["value.number"] = ("absent", "a page holds no typed values")
    return o


def pdf_outcomes(path, boxes, work):
    base = os.path.join(work, "pdf-page")
    subprocess.run(["pdftoppm", "-r", "144", "-png", "-singlefile", path, base], check=True)
    r = Raster(base + ".png")
    o = raster_outcomes(r, boxes, "PDF")
    fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True).stdout
    o["text.face"] = outcome("Serif" in fonts)
    texts = readers.texts_of(path, "PDF")
    o.update(text_outcomes(texts, "PDF", {}))
    o["value.number"] = ("absent", "PDF holds no typed values")
    return o


def image_outcomes(path, boxes):
    r = Raster(path)
    o = raster_outcomes(r, boxes, "Image")
    for attr in TEXT_ATTRS:
        o[attr] = ("approximated", "drawn as pixels; the file holds no text")
    o["text.face"] = ("approximated", "drawn as pixels in the face")
    o["value.number"] = ("absent", "a picture holds no values")
    return o


# ---------------------------------------------------------------- XML documents

def context(xml_text, marker, containers):
    """The XML of the innermost container element holding the marker text:
    a table cell, a shape or a frame; what carries the text's look."""
    i = xml_text.find(marker)
    if i < 0:
        return ""
    best = ""
    for tag in containers:
        start = xml_text.rfind("<" + tag, 0, i)
        while start >= 0 and not re.match(r"<%s[\s>/]" % re.escape(tag), xml_text[start:]):
            start = xml_text.rfind("<" + tag, 0, start)
        if start < 0:
            continue
        end = xml_text.find("</" + tag + ">", i)
        if end < 0:
            continue
        piece = xml_text[start:end + len(tag) + 3]
        if not best or len(piece) < len(best):
            best = piece
    return best


def resolve_styles(xml_text, piece, attr_names=("style-name",), index_attrs=()):
    """The piece with the definitions of the named styles it uses (ODF
    automatic styles, HML's shape lists) appended."""
    out = piece
    for name in set(re.findall(r'(?:%s)="([^"]+)"' % "|".join(attr_names), piece)):
        m = re.search(r'<style:style[^>]*style:name="%s".*?</style:style>' % re.escape(name), xml_text, re.S)
        if m:
            out += m.group(0)
    for attr, element in index_attrs:
        for value in set(re.findall(r'\b%s="(\d+)"' % attr, piece)):
            m = re.search(r'<%s\s[^>]*Id="%s".*?</%s>' % (element, value, element), xml_text, re.S)
            if m:
                out += m.group(0)
    return out


# Per format family: the containers of a text, then for each attribute the
# regular expression whose match in the marker's context shows it.
PATTERNS = {
    "docx": (["w:tc", "wps:wsp"], {
        "text.face": r'w:ascii="Liberation Serif"', "text.size": r'<w:sz w:val="32"',
        "text.bold": r"<w:b/>|<w:b w:val=\"(1|true)\"", "text.italic": r"<w:i/>|<w:i w:val=\"(1|true)\"",
        "text.underline": r"<w:u w:val=\"(?!none)", "text.strike": r"<w:strike/>|<w:dstrike",
        "text.colour": r'w:color w:val="FF0000"', "text.background": r'w:fill="FFFF00"|w:highlight',
        "text.halign": r'w:jc w:val="center"', "text.valign": r'w:vAlign w:val="bottom"',
        "text.char-spacing": r"<w:spacing w:val=\"\d+",
        # The item's spacing as exact line heights, or as space before each line but the first.
        "text.line-spacing": r'w:line="(?!200"|240")\d+"|w:before="[1-9]',
        "text.clip": r"", "text.vertical": r"<w:textDirection", "text.margins": r"<w:tcMar|w:left w:w=\"[1-9]",
        "border.solid": r'w:val="single"', "border.dashed": r'w:val="dashed"', "border.dotted": r'w:val="dotted"', "border.per-side": r'w:top w:val="single"[^/]*w:color="FF0000"',
    }),
    "pptx": (["a:tc", "p:sp"], {
        "text.face": r'typeface="Liberation Serif"', "text.size": r'sz="1600"', "text.bold": r'\bb="1"',
        "text.italic": r'\bi="1"', "text.underline": r'\bu="(?!none)', "text.strike": r'strike="s',
        "text.colour": r'srgbClr val="FF0000"', "text.background": r'srgbClr val="FFFF00"',
        "text.halign": r'<a:pPr[^>]*algn="ctr"', "text.valign": r'anchor="b"', "text.char-spacing": r'\bspc="[1-9]',
        # The item's spacing in the line distance, or as space before each line but the first.
        "text.line-spacing": r'<a:lnSpc><a:spcPts val="\d+"|<a:spcBef><a:spcPts val="[1-9]', "text.vertical": r'vert="(?!horz)', "text.margins": r'marL="[1-9]',
        "border.solid": r'<a:prstDash val="solid"', "border.dashed": r'prstDash val="(dash|lgDash|sysDash)"',
        "border.dotted": r'prstDash val="(dot|sysDot)"',
        "border.per-side": r'<a:lnT[^>]*>.*FF0000.*</a:lnT>',
    }),
    "odf": (["table:table-cell", "draw:frame"], {
        "text.face": r'font-name="Liberation Serif"|font-family="\'?Liberation Serif',
        "text.size": r'fo:font-size="(16pt|0\.2222\d*in|0\.5644\d*cm)"', "text.bold": r'fo:font-weight="bold"',
        "text.italic": r'fo:font-style="italic"', "text.underline": r'text-underline-style="(?!none)',
        "text.strike": r'text-line-through-style="(?!none)', "text.colour": r'fo:color="#ff0000"',
        "text.background": r'background-color="#ffff00"', "text.halign": r'text-align="center"',
        "text.valign": r'vertical-align="bottom"|textarea-vertical-align="bottom"',
        # The item's spacing in the line height, or as space above each line but the first.
        "text.char-spacing": r'fo:letter-spacing="(?!normal)', "text.line-spacing": r'fo:line-height="[^"]+"|style:line-spacing="[^"]+"|fo:margin-top="(?!0(\.0*)?[a-z]*")[^"]*"',
        "text.vertical": r'writing-mode="tb|direction="ttb', "text.margins": r'fo:padding-left="(?!0(\.0*)?[a-z]*")[^"]*"',
        "border.solid": r'fo:border[^=]*="[^"]*solid', "border.dashed": r'fo:border[^=]*="[^"]*dashed',
        "border.dotted": r'fo:border[^=]*="[^"]*dotted',
        "border.per-side": r'fo:border-top="[^"]*#ff0000',
    }),
    "hml": (["CELL", "TEXTBOX"], {
        "text.face": r'<FACE Name="Liberation Serif"', "text.size": r'Height="1600"',
        "text.bold": r"<BOLD/>|Bold=\"true\"",
        "text.italic": r"<ITALIC/>|Italic=\"true\"", "text.underline": r"<UNDERLINE", "text.strike": r"<STRIKEOUT",
        "text.colour": r'TextColor="(16711680|255)"|TextColor="#?FF0000"', "text.background": r'ShadeColor="65535"|FaceColor="65535"',
        "text.halign": r'<PARASHAPE[^>]*Align="Center"', "text.valign": r'VertAlign="Bottom"',
        "text.char-spacing": r'<CHARSPACING Hangul="-?\d+" Latin="-?\d+"',
        "text.line-spacing": r'LineSpacing="\d+"', "text.vertical": r'TextDirection="1"|Vertical',
        "text.margins": r'<CELLMARGIN Left="\d+"|<PARAMARGIN Left="\d+"', "border.solid": r'Type="Solid"', "border.dashed": r'Type="Dash"',
        "border.dotted": r'Type="Dot"', "border.per-side": r'TOPBORDER[^>]*Solid',
    }),
    "html": ([], {}),
}


def fixture_frame(item_id="P_PNG"):
    """The frame the fixture asks of a picture item: the colour (six hex
    digits) and thickness of the top side of the item's border."""
    root = ET.parse(os.path.join(DATA, "conformance.xml")).getroot()
    item = next(i for i in root.iter("Item") if i.get("id") == item_id)
    border = root.find("BorderInfos").findall("BorderInfo")[int(item.get("border"))]
    top = next(p for p in border.findall("Property") if p.get("id") == "T")
    return "%02x%02x%02x" % tuple(int(v) for v in top.get("color").split(".")), int(top.get("thickness"))


def frame_outcome(frames):
    """The picture frame row from the pictures a file places and how each
    is framed (exportreaders.picture_frames): carried when every picture has
    a line all round in the item's colour, as wide as the report's width or
    as the page draws it (half a point per unit)."""
    if not frames:
        return ("absent", "")
    colour, thickness = fixture_frame()
    found = [f for _, f in frames]
    if not all(found):
        return ("absent", "format can hold it; writer drops it")
    widths = [f["width"] or 0 for f in found]
    if any(f["colour"] != colour for f in found):
        return ("approximated", "framed in #%s" % next(f["colour"] for f in found if f["colour"] != colour))
    if any(w < 0.25 for w in widths):
        return ("approximated", "framed with a hairline")
    if any(min(abs(w - thickness), abs(w - thickness / 2.0)) > 0.3 for w in widths):
        return ("approximated", "a %gpt frame written as %.2fpt" % (thickness, widths[0]))
    return ("carried", "")


def xml_outcomes(fmt, path, boxes):
    ext = readers.extension_of(fmt)
    if ext in ("docx", "pptx", "odt", "odp", "ods"):
        parts = readers.zip_xml(path)
        xml_text = "".join(parts[n] for n in sorted(parts))
        names = readers.zip_names(path)
    else:
        xml_text = open(path, encoding="utf-8", errors="replace").read()
        names = []
    family = "odf" if ext in ("odt", "odp", "ods") else ext
    containers, patterns = PATTERNS[family]
    o = {}
    pieces = {}
    def resolve(piece):
        if family == "odf":
            piece = resolve_styles(xml_text, piece)
        if family == "hml":
            piece = resolve_styles(xml_text, piece, (), (("CharShape", "CHARSHAPE"), ("ParaShape", "PARASHAPE"),
                                                          ("BorderFill", "BORDERFILL")))
            # The face: the font list entry the character shape names.
            for font_id in re.findall(r'<FONTID[^>]*Latin="(\d+)"', piece):
                latin = re.search(r'<FONTFACE Lang="Latin".*?</FONTFACE>', xml_text, re.S)
                name = re.search(r'<FONT Id="%s"[^>]*Name="([^"]+)"' % font_id, latin.group(0) if latin else "")
                if name:
                    piece += '<FACE Name="%s"/>' % name.group(1)
        return piece

    for attr, marker in MARKERS.items():
        piece = resolve(context(xml_text, marker, containers))
        pieces[marker] = piece
        pat = patterns.get(attr)
        found = re.search(pat, piece, re.S | re.I) if pat and piece else None
        if not attr.startswith("text."):
            o[attr] = outcome(found is not None)
            continue
        # What a plain text's context holds too is the writer's default, not the attribute.
        control = "BOLDTEXT" if marker == "CENTERTEXT" else "CENTERTEXT"
        if found and control not in pieces:
            pieces[control] = resolve(context(xml_text, control, containers))
        plain = {m.group(0) for m in re.finditer(pat, pieces.get(control, ""), re.S | re.I)} if found else set()
        o[attr] = outcome(any(m.group(0) not in plain for m in re.finditer(pat, piece, re.S | re.I))
                          if found else False)
    o.update(border_outcomes(family, lambda marker: pieces.get(marker, "")))
    o["border.width"] = border_width_outcome(family, lambda marker: pieces.get(marker, ""))
    o["text.wrap"] = ("carried", "the box width wraps it") if context(xml_text, "WRAPSTART", containers) else \
        ("absent", "")
    o["text.clip"] = ("absent", "format can hold it; writer drops it")
    if family in ("docx", "hml"):
        # A table cell of these formats breaks a line that runs past its
        # width; it cuts nothing at its side.
        o["text.clip"] = ("absent", "a table cell wraps what runs past its width; no cut at its side")
        # These writers take the report's own lines, each a paragraph of its
        # cell, and of a text too long for its box only what the box shows.
        wrapped = context(xml_text, "WRAPSTART", containers)
        tag = r"<w:p[\s>]" if family == "docx" else r"<P[\s>]"
        if len(re.findall(tag, wrapped)) >= 2:
            o["text.wrap"] = ("carried", "the report's lines, each its own")
        if "CLIPSTART" in xml_text and "CLIPEND" not in xml_text:
            o["text.clip"] = ("carried", "the lines the box shows only")
    if family == "odf":
        o["text.clip"] = outcome('overflow-behavior="clip"' in context(xml_text, "CLIPSTART", containers) or
                                 'fo:clip' in xml_text)
    if ext == "ods" and o["text.clip"][0] == "absent":
        # A sheet's cell has no clip: text that wraps in a row of fixed
        # height shows the lines that fit and hides the rest.
        piece = resolve(context(xml_text, "CLIPSTART", containers))
        if 'fo:wrap-option="wrap"' in piece and 'style:use-optimal-row-height="false"' in xml_text:
            o["text.clip"] = ("approximated", "wrapped in its cell, whose fixed row height hides the rest")
        elif 'fo:wrap-option="no-wrap"' in piece:
            # One line from its head, as the page has it; a reader runs it
            # on over empty cells beside it, up to the next cell's text.
            o["text.clip"] = ("approximated", "one line from its head; the next cell's text hides the overflow")
    if ext in ("odt", "odp", "pptx"):
        # These writers take the report's own lines: the wrapped text in
        # several paragraphs (or lines of a run), and of a text too long for
        # its box only what the box shows, so no reader can run it over.
        wrapped = context(xml_text, "WRAPSTART", containers)
        lines = len(re.findall(r"<text:p[\s>]", wrapped)) if family == "odf" else \
            len(re.findall(r"<a:p>", wrapped)) + "".join(re.findall(r"<a:t>([^<]*)</a:t>", wrapped)).count("\n")
        if lines >= 2:
            o["text.wrap"] = ("carried", "the report's lines, each its own")
        if "CLIPSTART" in xml_text and "CLIPEND" not in xml_text:
            o["text.clip"] = ("carried", "the lines the box shows only")
    # Shapes: the shape records of the whole document.
    o.update(shape_outcomes(shape_records(family, xml_text)))
    media = [n.lower() for n in names if re.search(r"\.(png|jpe?g)$", n, re.I)]
    if family == "hml":
        bins = re.findall(r'<BINITEM[^>]*Format="(\w+)"', xml_text) + re.findall(r'<BINDATA[^>]*>', xml_text)
        o["picture.png"] = outcome(bool(bins) or "<PICTURE" in xml_text)
        o["picture.jpeg"] = (("approximated", "embedded as PNG") if "<PICTURE" in xml_text
                             else ("absent", ""))
    else:
        o["picture.png"] = outcome(any(n.endswith(".png") for n in media))
        has_jpeg = any(n.endswith((".jpg", ".jpeg")) for n in media)
        o["picture.jpeg"] = ("carried", "") if has_jpeg else (
            ("approximated", "re-encoded as PNG") if len(media) >= 2 else ("absent", ""))
    o["picture.frame"] = ("approximated", "not told apart by this reader") if media else ("absent", "")
    if family in ("docx", "pptx", "odf") and ext != "ods":
        # The page parts: the document, each slide, the content.
        placed = [n for n in parts if n == "word/document.xml" or n == "content.xml" or
                  re.match(r"ppt/slides/slide\d+\.xml$", n)]
        o["picture.frame"] = frame_outcome([f for n in sorted(placed) for f in readers.picture_frames(family, parts[n])])
    if family == "hml":
        # The fixture's pictures are framed: each has its own line or an
        # empty bordered cell at its place.
        pictures = readers.hml_pictures(xml_text)
        o["picture.frame"] = outcome(bool(pictures) and all(framed for framed, _ in pictures),
                                     note="its own line or an empty bordered cell at its place")
    return o


# ---------------------------------------------------------------- shapes

def _length_pt(text):
    m = re.match(r"(-?[\d.]+)\s*(pt|in|cm|mm|px)?", text or "")
    if not m:
        return None
    v = float(m.group(1))
    return v * {"pt": 1, "in": 72, "cm": 72 / 2.54, "mm": 72 / 25.4, "px": 0.75, None: 1}[m.group(2)]


def _bgr(value):
    v = int(value)
    return "%02x%02x%02x" % (v & 255, (v >> 8) & 255, (v >> 16) & 255) if v >= 0 else None


def _dash_word(word):
    if word is None:
        return None
    w = word.lower()
    if w in ("solid", "0", ""):
        return "solid"
    if "dot" in w or w in ("1 1", "2", "5"):
        return "dotted"
    return "dashed"


def _drawingml_records(xml_text):
    records = []
    for m in re.finditer(r"<(p|xdr|wps):(sp|cxnSp|wsp)\b.*?</\1:\2>", xml_text, re.S):
        shape = m.group(0)
        geom = re.search(r'prstGeom prst="(\w+)"', shape)
        if not geom or "<a:blip" in shape:
            continue
        kind = {"line": "line", "straightConnector1": "line", "rect": "rect", "roundRect": "roundrect",
                "ellipse": "ellipse"}.get(geom.group(1))
        if not kind:
            continue
        ln = re.search(r"<a:ln\b([^>]*)>(.*?)</a:ln>", shape, re.S)
        width = dash = stroke = None
        if ln:
            w = re.search(r'w="(\d+)"', ln.group(1))
            width = int(w.group(1)) / 12700.0 if w else None
            d = re.search(r'prstDash val="(\w+)"', ln.group(2))
            dash = d.group(1) if d else "solid"
            c = re.search(r'srgbClr val="(\w+)"', ln.group(2))
            stroke = c.group(1).lower() if c else None
        body = re.sub(r"<a:ln\b.*?</a:ln>", "", shape, flags=re.S)
        body = re.sub(r"<p:txBody>.*?</p:txBody>|<p:style>.*?</p:style>", "", body, flags=re.S)
        f = re.search(r'<a:solidFill>\s*<a:srgbClr val="(\w+)"', body)
        records.append(dict(kind=kind, width=width, dash=_dash_word(dash), stroke=stroke,
                            fill=f.group(1).lower() if f else None))
    return records


def _vml_records(xml_text):
    records = []
    for m in re.finditer(r"<v:(shape|rect|roundrect|oval|line)\b([^>]*)>(.*?)</v:\1>", xml_text, re.S):
        tag, attrs, inner = m.groups()
        if tag == "shape" and "_x0000_t32" not in attrs and "connectortype" not in attrs:
            continue
        kind = {"shape": "line", "line": "line", "rect": "rect", "roundrect": "roundrect", "oval": "ellipse"}[tag]
        w = re.search(r'strokeweight="([^"]+)"', attrs)
        d = re.search(r'dashstyle="([^"]+)"', inner)
        c = re.search(r'strokecolor="#?(\w+)"', attrs)
        f = re.search(r'fillcolor="#?(\w+)"', attrs)
        records.append(dict(kind=kind, width=_length_pt(w.group(1)) if w else 0.75,
                            dash=_dash_word(d.group(1)) if d else "solid",
                            stroke=c.group(1).lower() if c else None, fill=f.group(1).lower() if f else None))
    return records


def _odf_records(xml_text):
    styles = {}
    for m in re.finditer(r"<style:style\b([^>]*)>(.*?)</style:style>", xml_text, re.S):
        name = re.search(r'style:name="([^"]+)"', m.group(1))
        if name and 'style:family="graphic"' in m.group(1):
            styles[name.group(1)] = m.group(2)
    dashes = {m.group(1): m.group(0) for m in re.finditer(r'<draw:stroke-dash draw:name="([^"]+)"[^>]*>', xml_text)}
    records = []
    for m in re.finditer(r"<draw:(line|connector|rect|ellipse|circle|custom-shape)\b([^>]*?)(/>|>(.*?)</draw:\1>)",
                         xml_text, re.S):
        tag, attrs, inner = m.group(1), m.group(2), m.group(4) or ""
        kind = {"line": "line", "connector": "line", "rect": "rect", "ellipse": "ellipse", "circle": "ellipse"}.get(tag)
        radius = re.search(r'draw:corner-radius="([^"]+)"', attrs)
        if tag == "rect" and radius and (_length_pt(radius.group(1)) or 0) > 0:
            kind = "roundrect"
        if tag == "custom-shape":
            geom = re.search(r"<draw:enhanced-geometry\b[^>]*>", inner)
            g = geom.group(0) if geom else ""
            t = re.search(r'draw:type="([^"]+)"', g)
            path = re.search(r'draw:enhanced-path="([^"]+)"', g)
            word = t.group(1) if t else ""
            if word == "rectangle":
                kind = "rect"
            elif word == "round-rectangle":
                kind = "roundrect"
            elif word == "ellipse":
                kind = "ellipse"
            elif path:
                letters = set(re.findall(r"[A-Za-z]", path.group(1)))
                curves = letters & {"U", "T", "W", "A", "X", "Y", "Q", "C"}
                kind = "ellipse" if curves and "L" not in letters else ("roundrect" if curves else "rect")
            else:
                kind = "rect"
        st = re.search(r'draw:style-name="([^"]+)"', attrs)
        style = styles.get(st.group(1), "") if st else ""
        stroke_word = re.search(r'draw:stroke="(\w+)"', style)
        dash = None
        if stroke_word:
            dash = "solid" if stroke_word.group(1) == "solid" else None
            if stroke_word.group(1) == "dash":
                name = re.search(r'draw:stroke-dash="([^"]+)"', style)
                spec = dashes.get(name.group(1), "") if name else ""
                length = re.search(r'draw:dots1-length="([^"]+)"', spec)
                short = length is not None and (_length_pt(length.group(1)) or 9) < 2
                dash = "dotted" if short or (name and "dot" in name.group(1).lower()) else "dashed"
        w = re.search(r'svg:stroke-width="([^"]+)"', style)
        c = re.search(r'svg:stroke-color="#(\w+)"', style)
        f = re.search(r'draw:fill-color="#(\w+)"', style)
        fill_none = 'draw:fill="none"' in style
        records.append(dict(kind=kind, width=_length_pt(w.group(1)) if w else None, dash=dash,
                            stroke=c.group(1).lower() if c else None,
                            fill=None if fill_none or not f else f.group(1).lower()))
    return records


def _hml_records(xml_text):
    records = []
    for m in re.finditer(r"<(LINE|RECTANGLE|ELLIPSE)\b([^>]*)>(.*?)</\1>", xml_text, re.S):
        tag, attrs, inner = m.groups()
        kind = {"LINE": "line", "RECTANGLE": "rect", "ELLIPSE": "ellipse"}[tag]
        if tag == "RECTANGLE" and re.search(r'Ratio="[1-9]', attrs):
            kind = "roundrect"
        ls = re.search(r"<LINESHAPE([^>]*)>", xml_text[max(0, m.start() - 3000):m.end()].rsplit("<SHAPEOBJECT", 1)[-1]
                       + inner)
        la = ls.group(1) if ls else ""
        w = re.search(r'Width="(\d+)"', la)
        st = re.search(r'Style="(\w+)"', la)
        c = re.search(r'Color="(-?\d+)"', la)
        around = xml_text[max(0, m.start() - 3000):m.end()].rsplit("<SHAPEOBJECT", 1)[-1]
        f = re.search(r'<WINDOWBRUSH FaceColor="(-?\d+)"', around)
        records.append(dict(kind=kind, width=int(w.group(1)) if w else None, unitless=True,
                            dash=_dash_word(st.group(1)) if st else None,
                            stroke=_bgr(c.group(1)) if c else None, fill=_bgr(f.group(1)) if f else None))
    return records


def _rtf_records(rtf):
    records = []
    for chunk in rtf.split("{\\shp")[1:]:
        props = dict(re.findall(r"\{\\sn (\w+)\}\{\\sv ([^}]*)\}", chunk))
        kind = {"20": "line", "1": "rect", "2": "roundrect", "3": "ellipse"}.get(props.get("shapeType"))
        if not kind:
            continue
        dash = {"0": "solid", "1": "dashed", "6": "dashed", "7": "dashed", "2": "dotted", "5": "dotted"}.get(
            props.get("lineDashing", "0"), "dashed")
        records.append(dict(kind=kind, width=int(props.get("lineWidth", "9525")) / 12700.0, dash=dash,
                            stroke=_bgr(props["lineColor"]) if "lineColor" in props else "000000",
                            fill=_bgr(props["fillColor"]) if "fillColor" in props and props.get("fFilled", "1") != "0"
                            else None))
    return records


def shape_records(family, xml_text):
    if family in ("pptx", "xlsx"):
        return _drawingml_records(xml_text)
    if family == "docx":
        return _vml_records(xml_text) + _drawingml_records(xml_text)
    if family == "odf":
        return _odf_records(xml_text)
    if family == "hml":
        return _hml_records(xml_text)
    if family == "rtf":
        return _rtf_records(xml_text)
    return []


def shape_outcomes(records):
    """The line and shape rows from a document's shape records, in the
    fixture's order: four lines (solid 1pt, dashed 2pt, dotted 3pt, solid
    4pt blue), a rectangle (blue pen, green fill), a rounded rectangle and
    an ellipse."""
    o = {}
    lines = [r for r in records if r["kind"] == "line"]
    boxes = [r for r in records if r["kind"] != "line"]
    o["line.solid"] = outcome(bool(lines) and lines[0]["dash"] in ("solid", None))
    for attr, index, want in (("line.dashed", 1, "dashed"), ("line.dotted", 2, "dotted")):
        if len(lines) <= index:
            o[attr] = ("absent", "lines are missing")
        elif lines[index]["dash"] == want:
            o[attr] = ("carried", "")
        else:
            o[attr] = ("approximated", "written as %s" % (lines[index]["dash"] or "a line without style"))
    if len(lines) < 4 or lines[0]["width"] is None or lines[3]["width"] is None:
        o["line.width"] = ("absent", "lines are missing") if not lines else ("absent", "no widths written")
    else:
        thin, wide = lines[0]["width"], lines[3]["width"]
        want_thin, want_wide = page_pen_pt(1), page_pen_pt(4)
        if lines[0].get("unitless"):
            o["line.width"] = (("carried", "widths in proportion") if thin and abs(wide / thin - 4) < 0.5 else
                               ("approximated", "wider, not in proportion") if wide > thin else ("absent", ""))
        elif pen_width_fits(thin, want_thin) and pen_width_fits(wide, want_wide):
            o["line.width"] = ("carried", "")
        elif wide > thin:
            o["line.width"] = ("approximated", "the page's %gpt written as %.2fpt, %gpt as %.2fpt" % (
                want_thin, thin, want_wide, wide))
        else:
            o["line.width"] = ("absent", "every line the same width")
    rects = [r for r in boxes if r["kind"] in ("rect", "roundrect")]
    o["shape.rectangle"] = outcome(bool(rects))
    first = rects[0] if rects else None
    o["shape.fill"] = outcome(first is not None and first["fill"] == "00c800")
    o["shape.pen-colour"] = outcome(first is not None and first["stroke"] == "0000ff")
    if any(r["kind"] == "roundrect" for r in boxes):
        o["shape.rounded-rectangle"] = ("carried", "")
    else:
        o["shape.rounded-rectangle"] = ("approximated", "square corners") if len(rects) >= 2 else ("absent", "")
    if any(r["kind"] == "ellipse" for r in boxes):
        o["shape.ellipse"] = ("carried", "")
    elif any(r["fill"] == "00c8ff" for r in boxes):
        o["shape.ellipse"] = ("approximated", "drawn as a rectangle")
    else:
        o["shape.ellipse"] = ("absent", "")
    return o


# The line style words of the borders in a text's context, by family.
BORDER_WORDS = {
    "docx": (r'<w:(?:top|left|bottom|right) w:val="(\w+)"', {"single": "solid", "dashed": "dashed", "dotted": "dotted",
                                                              "dashSmallGap": "dashed"}),
    "pptx": (r'<a:ln[LRTB]\b[^>]*>(?:(?!</a:ln[LRTB]>).)*?<a:prstDash val="(\w+)"', {}),
    "odf": (r'fo:border(?:-top|-left|-bottom|-right)?="[^"]*?\b(solid|dashed|dotted|double)\b', {}),
    "hml": (r'<(?:LEFT|RIGHT|TOP|BOTTOM)BORDER[^>]*Type="(\w+)"', {"Solid": "solid", "Dash": "dashed", "Dot": "dotted"}),
    "rtf": (r"\\(?:cl)?brdr[tblr]\\brdr(s|dash|dot|th|db|dashd)\b", {"s": "solid", "th": "solid", "dash": "dashed",
                                                                 "dashd": "dashed", "dot": "dotted", "db": "double"}),
}


def border_outcomes(family, piece_of):
    o = {}
    pattern, names = BORDER_WORDS[family]

    def words(marker):
        found = [names.get(w, _dash_word(w) if family == "pptx" else w) for w in
                 re.findall(pattern, piece_of(marker), re.S)]
        return [w for w in found if w not in ("nil", "none", "None", "noFill")]

    o["border.solid"] = outcome("solid" in words("BORDERSOLID"))
    for attr, marker, want in (("border.dashed", "BORDERDASHED", "dashed"), ("border.dotted", "BORDERDOTTED", "dotted")):
        w = words(marker)
        o[attr] = ("carried", "") if want in w else (("approximated", "written as %s" % w[0]) if w else ("absent", ""))
    return o


def page_pen_pt(thickness):
    """The width in points at which the pages (preview, PDF, picture) draw a
    line or border of the report's thickness: half a point per unit."""
    return thickness * 0.5


def pen_width_fits(written, drawn):
    """A written width stands for the page's when it is within a tenth of
    it, and a format's coarser steps (HML's millimetres) within 0.1pt."""
    return abs(written - drawn) <= max(0.1, 0.1 * drawn)


# The border widths in a text's context, in points, by family.
BORDER_WIDTHS = {
    "docx": (r'<w:top w:val="\w+" w:sz="(\d+)"', lambda v: int(v) / 8.0),
    "pptx": (r'<a:lnT w="(\d+)"', lambda v: int(v) / 12700.0),
    "odf": (r'fo:border(?:-top)?="([\d.]+(?:pt|in|cm|mm))', lambda v: _length_pt(v)),
    "hml": (r'<TOPBORDER[^>]*Width="([\d.]+)mm"', lambda v: float(v) * 72 / 25.4),
    "rtf": (r"\\(?:cl)?brdrt\\brdr\w+\\brdrw(\d+)", lambda v: int(v) / 20.0),
}


def border_width_outcome(family, piece_of):
    pattern, to_pt = BORDER_WIDTHS[family]

    def width(marker):
        m = re.search(pattern, piece_of(marker), re.S)
        return to_pt(m.group(1)) if m else None

    thin, wide = width("BORDERSOLID"), width("BORDERDOTTED")
    if family == "odf" and (thin is None or wide is None):
        words = [re.search(r'fo:border(?:-top)?="(thin|medium|thick)', piece_of(m)) for m in ("BORDERSOLID",
                                                                                            "BORDERDOTTED")]
        if all(words) and words[0].group(1) != words[1].group(1):
            return ("approximated", "written as the keywords %s and %s" % (words[0].group(1), words[1].group(1)))
    if thin is None or wide is None:
        return ("absent", "no border widths written")
    # The fixture's solid border is 1 unit thick, its dotted one 3.
    want_thin, want_wide = page_pen_pt(1), page_pen_pt(3)
    if pen_width_fits(thin, want_thin) and pen_width_fits(wide, want_wide):
        return ("carried", "")
    if wide > thin:
        return ("approximated", "the page's %gpt written as %.2fpt, %gpt as %.2fpt" % (
            want_thin, thin, want_wide, wide))
    return ("absent", "every border the same width")


def checkbox_from_texts(texts):
    joined = "\n".join(texts)
    checked = sum(joined.count(c) for c in "☑✓✔■☒")
    unchecked = sum(joined.count(c) for c in "☐□")
    return outcome(checked == 2 and unchecked == 1 or checked == 2)


def zrf_outcomes(path):
    root = ET.fromstring(zlib.decompress(open(path, "rb").read()))
    fonts = {f.get("id"): f for f in root.iter("Fontobj")}
    lines = {f.get("id"): f for f in root.iter("Lineobj")}
    colours = {c.get("id"): c.get("color") for c in root.iter("Colorobj")}
    items = {i.get("id"): i for i in root.iter("Item")}
    o = {}

    def text(key):
        i = items.get(key)
        return i.find("Text") if i is not None else None

    def a(key, name):
        t = text(key)
        return t.get(name) if t is not None else None

    face = fonts.get(a("T_FACE", "fontid"))
    o["text.face"] = outcome(face is not None and face.get("name") == "Liberation Serif")
    o["text.size"] = outcome(face is not None and face.get("size") == "16")
    bold = fonts.get(a("T_BOLD", "fontid"))
    o["text.bold"] = outcome(bold is not None and int(bold.get("style")) & 1 == 1)
    italic = fonts.get(a("T_ITALIC", "fontid"))
    o["text.italic"] = outcome(italic is not None and int(italic.get("style")) & 2 == 2)
    o["text.underline"] = outcome(a("T_UNDER", "underlined") == "1")
    o["text.strike"] = outcome(a("T_STRIKE", "strike") == "1")
    o["text.colour"] = outcome(colours.get(items["T_COLOUR"].get("forecolorid")) == "ff0000")
    o["text.background"] = outcome(colours.get(items["T_BACK"].get("backcolorid")) == "ffff00")
    o["text.halign"] = outcome(a("T_CENTER", "halign") == "1" and a("T_RIGHT", "halign") == "2")
    o["text.valign"] = outcome(a("T_BOTTOM", "valign") == "2")
    o["text.char-spacing"] = outcome(a("T_SPACING", "textspace") == "4")
    o["text.line-spacing"] = outcome(a("T_LINES", "linespace") == "8")
    o["text.wrap"] = outcome(a("T_WRAP", "iswordwrap") == "1")
    o["text.clip"] = ("carried", "the item's box clips it when drawn")
    o["text.vertical"] = outcome(a("T_VERT", "textdirection") == "0")
    o["text.margins"] = outcome(a("T_MARGIN", "marginleft") == "24")
    borders = {b.get("id"): b for b in root.iter("Borderobj")}

    def border_line(key, side="top"):
        b = borders.get(a(key, "border"))
        return lines.get(b.get(side)) if b is not None else None

    ln = border_line("B_DOTTED")
    o["border.width"] = outcome(ln is not None and ln.get("thickness") == "3")
    top, right = border_line("B_SIDES", "top"), borders.get(a("B_SIDES", "border"))
    o["border.per-side"] = outcome(top is not None and top.get("thickness") == "4" and right is not None and
                                   right.get("right") == "")

    def shape_line(key):
        i = items.get(key)
        s = i.find("Shape") if i is not None else None
        return lines.get(s.get("lineid")) if s is not None else None

    # The line type of each border and line: 0 solid, 1 dotted, 2 dashed.
    for attr, line_of, key, want in (
            ("border.solid", border_line, "B_SOLID", "0"), ("border.dashed", border_line, "B_DASHED", "2"),
            ("border.dotted", border_line, "B_DOTTED", "1"), ("line.solid", shape_line, "L_SOLID", "0"),
            ("line.dashed", shape_line, "L_DASHED", "2"), ("line.dotted", shape_line, "L_DOTTED", "1")):
        ln = line_of(key)
        o[attr] = outcome(ln is not None and ln.get("type") == want)
    ln = shape_line("L_WIDE")
    o["line.width"] = outcome(ln is not None and ln.get("thickness") == "4")
    o["shape.rectangle"] = outcome(items.get("S_RECT") is not None)
    rnd = items.get("S_ROUND")
    o["shape.rounded-rectangle"] = outcome(rnd is not None and rnd.find("Shape").get("edgetype") == "1")
    o["shape.ellipse"] = outcome(items.get("S_ELLIPSE") is not None and
                                 items["S_ELLIPSE"].get("classname") == "ZelCircleItem")
    o["shape.fill"] = outcome(items.get("S_RECT") is not None and
                              colours.get(items["S_RECT"].get("backcolorid")) == "00c800")
    pen = shape_line("S_RECT")
    o["shape.pen-colour"] = outcome(pen is not None and colours.get(pen.get("colorid")) == "0000ff")
    pics = [i for i in root.iter("Item") if "Image" in (i.get("classname") or "")]
    kept = "with the run's \"includeImage\" setting on; without it the export leaves pictures out"
    o["picture.png"] = ("carried", kept) if len(pics) >= 1 else ("absent", "")
    o["picture.jpeg"] = ("carried", kept) if len(pics) >= 2 else ("absent", "")

    def framed(p):
        # A picture's frame is the border resource its Image element names.
        img = p.find("Image")
        b = borders.get(img.get("borderid")) if img is not None else None
        sides = [lines.get(b.get(s)) for s in ("top", "bottom", "left", "right")] if b is not None else []
        return any(ln is not None and int(ln.get("type", "-1")) >= 0 and int(ln.get("thickness", "0")) > 0
                   for ln in sides)
    o["picture.frame"] = ("carried", kept) if any(framed(p) for p in pics) else ("absent", "")
    states = [i.find("Text").get("checkflag", "0") for i in root.iter("Item") if i.get("id") == "D_PAID"]
    o["checkbox.state"] = outcome(states == ["1", "0", "1"])
    o["value.number"] = ("absent", "page records hold display text only")
    return o


# ---------------------------------------------------------------- workbooks

def page_setup_outcomes(margins, orientation):
    """The page set-up rows from the margins (inches) and orientation a
    workbook reader found: the fixture's page is portrait, without margins."""
    o = {}
    if margins is None or any(m is None for m in margins):
        o["page.margins"] = ("absent", "")
    elif all(abs(m) < 0.01 for m in margins):
        o["page.margins"] = ("carried", "")
    else:
        o["page.margins"] = ("approximated", "margins written as %s inch" % ", ".join("%g" % m for m in margins))
    o["page.orientation"] = outcome(orientation == "portrait")
    return o


def indent_outcome(levels):
    """The margins row of a cell format: a cell has an indent from the
    side its text is aligned to, and no other inner margin."""
    if not levels:
        return ("absent", "")
    return ("approximated", "the left margin as an indent of %d levels; a cell has no top margin" % levels)


def frame_cell_outcome(found):
    """The picture frame row of a workbook whose drawing holds the picture
    without a frame: empty cells framed on all four sides under it."""
    return ("approximated", "borders of the cells under the picture, which covers their inner half") if found \
        else ("absent", "")


def biff_outcomes(path, fmt):
    import xlrd

    cells = readers._biff_cells(path)
    by_text = {}
    numeric = {}
    for sheet, r, c, cell, xf, book in cells:
        if cell.ctype == xlrd.XL_CELL_NUMBER:
            fmt_str = book.format_map[xf.format_key].format_str
            numeric[cell.value] = (("carried", "a number cell formatted %s" % fmt_str) if "#,##0" in fmt_str
                                   else ("approximated", "a number cell without the mask"))
        for marker in set(MARKERS.values()):
            if isinstance(cell.value, str) and marker in cell.value:
                by_text[marker] = (cell, xf, book)
    o = {}

    def get(marker):
        return by_text.get(marker, (None, None, None))

    def font(marker):
        cell, xf, book = get(marker)
        return book.font_list[xf.font_index] if xf else None

    def colour(book, index):
        return book.colour_map.get(index) if book else None

    f = font("FACE16")
    o["text.face"] = outcome(f is not None and f.name == "Liberation Serif")
    if f is not None and f.height == 320:
        o["text.size"] = ("carried", "")
    elif f is not None and 280 <= f.height <= 360 and f.height != font("CENTERTEXT").height:
        o["text.size"] = ("approximated", "16pt written as %gpt" % (f.height / 20.0))
    else:
        o["text.size"] = ("absent", "")
    o["text.bold"] = outcome(font("BOLDTEXT") is not None and font("BOLDTEXT").weight >= 700)
    o["text.italic"] = outcome(font("ITALICTEXT") is not None and font("ITALICTEXT").italic)
    o["text.underline"] = outcome(font("UNDERTEXT") is not None and font("UNDERTEXT").underline_type > 0)
    o["text.strike"] = outcome(font("STRIKETEXT") is not None and font("STRIKETEXT").struck_out)
    cell, xf, book = get("REDTEXT")
    o["text.colour"] = outcome(xf is not None and colour(book, font("REDTEXT").colour_index) == (255, 0, 0))
    cell, xf, book = get("BACKTEXT")
    o["text.background"] = outcome(xf is not None and colour(book, xf.background.pattern_colour_index) == (255, 255, 0))
    cell, xf, book = get("CENTERTEXT")
    o["text.halign"] = outcome(xf is not None and xf.alignment.hor_align == 2)
    cell, xf, book = get("BOTTOMTEXT")
    o["text.valign"] = outcome(xf is not None and xf.alignment.vert_align == 2)
    o["text.char-spacing"] = ("absent", "a cell has no character spacing")
    o["text.line-spacing"] = ("absent", "a cell has no line spacing")
    cell, xf, book = get("WRAPSTART")
    o["text.wrap"] = outcome(xf is not None and xf.alignment.text_wrapped == 1)
    o["text.clip"] = ("approximated", "the next cell's text hides the overflow")
    cell, xf, book = get("VERT")
    o["text.vertical"] = outcome(xf is not None and xf.alignment.rotation == 255)
    cell, xf, book = get("MARGINTEXT")
    o["text.margins"] = indent_outcome(xf.alignment.indent_level if xf is not None else 0)
    # BIFF line styles: 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 7 hair, 8 medium dashed, ...
    for attr, marker, want in (("border.solid", "BORDERSOLID", (1, 2, 5)), ("border.dashed", "BORDERDASHED", (3, 8)),
                               ("border.dotted", "BORDERDOTTED", (4, 7))):
        cell, xf, book = get(marker)
        style = xf.border.top_line_style if xf else 0
        o[attr] = ("carried", "") if style in want else (
            ("approximated", "written as line style %d" % style) if style else ("absent", ""))
    cell, xf, book = get("BORDERDOTTED")
    o["border.width"] = ("approximated", "three BIFF weights stand for every width") if xf and \
        xf.border.top_line_style in (2, 5, 8, 9, 11, 12, 13) else (
        "absent", "a dotted BIFF line has one weight; the 3pt dotted border is written thin")
    cell, xf, book = get("BORDERSIDES")
    o["border.per-side"] = outcome(xf is not None and xf.border.top_line_style > 0 and xf.border.right_line_style == 0)
    o.update(text_outcomes(readers.texts_of(path, fmt), fmt, numeric))
    o["value.number"] = outcome(1234.5 in numeric)
    o["checkbox.state"] = checkbox_from_texts(readers.texts_of(path, fmt))
    raw = open(path, "rb").read()
    o.update(biff_shape_outcomes(raw))
    o["picture.png"] = outcome(b"\x89PNG" in raw)
    o["picture.jpeg"] = ("carried", "") if b"\xff\xd8\xff" in raw else (
        ("approximated", "re-encoded as PNG") if raw.count(b"\x89PNG") >= 2 else ("absent", ""))
    o["picture.frame"] = frame_cell_outcome(readers.biff_empty_frames(path) > 0)
    margins, setup = readers.biff_page_setup(path)
    o.update(page_setup_outcomes(margins, setup[0] if setup else None))
    return o


def biff_shape_outcomes(raw):
    """The line and shape rows of a BIFF file: its drawings hold pictures
    only, so shapes are judged on the pixels of the embedded PNG pictures."""
    import io
    import numpy as np
    from PIL import Image

    pictures = []
    for m in re.finditer(re.escape(b"\x89PNG\r\n\x1a\n"), raw):
        end = raw.find(b"IEND\xaeB`\x82", m.start())
        try:
            image = Image.open(io.BytesIO(raw[m.start():end + 8])).convert("RGB")
            pictures.append(np.asarray(image).astype(int))
        except Exception:
            continue

    def share(a, rgb, tol=70):
        return (abs(a - np.array(rgb)).sum(axis=2) < tol).mean() if a.size else 0

    def corner_white(a):
        return share(a[:3, :3], (255, 255, 255)) > 0.5

    picture = ("approximated", "drawn as a picture")
    o = {}
    note = ("the drawings hold only pictures: a line is a cell border where it runs along the grid (these lie "
            "off it), or a picture with Excel.ExportLineItem")
    for attr in ("line.solid", "line.dashed", "line.dotted", "line.width"):
        o[attr] = ("absent", note)
    rect = [a for a in pictures if share(a, (0, 200, 0)) > 0.6]
    o["shape.rectangle"] = picture if rect else ("absent", "")
    o["shape.fill"] = picture if rect else ("absent", "")
    o["shape.pen-colour"] = picture if rect and share(rect[0][:, :2], (0, 0, 255), 150) > 0.5 else ("absent", "")
    o["shape.rounded-rectangle"] = picture if any(
        share(a, (255, 220, 0)) > 0.5 and corner_white(a) for a in pictures) else ("absent", "")
    o["shape.ellipse"] = picture if any(
        share(a, (0, 200, 255)) > 0.5 and corner_white(a) for a in pictures) else ("absent", "")
    return o


def xlsx_outcomes(path, fmt):
    import openpyxl

    book = openpyxl.load_workbook(path)
    by_text, numeric = {}, {}
    for ws in book.worksheets:
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if isinstance(v, (int, float)):
                    numeric[float(v)] = (("carried", "a number cell formatted %s" % cell.number_format)
                                         if "#,##0" in cell.number_format else
                                         ("approximated", "a number cell without the mask"))
                elif isinstance(v, str):
                    for marker in set(MARKERS.values()):
                        if marker in v:
                            by_text[marker] = cell
    o = {}
    c = by_text.get

    def rgb(colour):
        return (colour.rgb or "")[-6:].upper() if colour is not None and isinstance(colour.rgb, str) else ""

    o["text.face"] = outcome(c("FACE16") is not None and c("FACE16").font.name == "Liberation Serif")
    o["text.size"] = outcome(c("FACE16") is not None and c("FACE16").font.sz == 16)
    o["text.bold"] = outcome(c("BOLDTEXT") is not None and bool(c("BOLDTEXT").font.b))
    o["text.italic"] = outcome(c("ITALICTEXT") is not None and bool(c("ITALICTEXT").font.i))
    o["text.underline"] = outcome(c("UNDERTEXT") is not None and bool(c("UNDERTEXT").font.u))
    o["text.strike"] = outcome(c("STRIKETEXT") is not None and bool(c("STRIKETEXT").font.strike))
    o["text.colour"] = outcome(c("REDTEXT") is not None and rgb(c("REDTEXT").font.color) == "FF0000")
    o["text.background"] = outcome(c("BACKTEXT") is not None and rgb(c("BACKTEXT").fill.fgColor) == "FFFF00")
    o["text.halign"] = outcome(c("CENTERTEXT") is not None and c("CENTERTEXT").alignment.horizontal in
                               ("center", "centerContinuous"))
    o["text.valign"] = outcome(c("BOTTOMTEXT") is not None and c("BOTTOMTEXT").alignment.vertical == "bottom")
    o["text.char-spacing"] = ("absent", "a cell has no character spacing")
    o["text.line-spacing"] = ("absent", "a cell has no line spacing")
    o["text.wrap"] = outcome(c("WRAPSTART") is not None and bool(c("WRAPSTART").alignment.wrap_text))
    o["text.clip"] = ("approximated", "the next cell's text hides the overflow")
    o["text.vertical"] = outcome(c("VERT") is not None and c("VERT").alignment.text_rotation == 255)
    o["text.margins"] = indent_outcome(int(c("MARGINTEXT").alignment.indent or 0) if c("MARGINTEXT") else 0)
    for attr, marker, want in (("border.solid", "BORDERSOLID", ("thin", "medium", "thick")),
                               ("border.dashed", "BORDERDASHED", ("dashed", "mediumDashed")),
                               ("border.dotted", "BORDERDOTTED", ("dotted", "hair"))):
        style = c(marker).border.top.style if c(marker) is not None else None
        o[attr] = ("carried", "") if style in want else (
            ("approximated", "written as %s" % style) if style else ("absent", ""))
    style = c("BORDERDOTTED").border.top.style if c("BORDERDOTTED") is not None else None
    o["border.width"] = ("approximated", "three weights stand for every width") if style in (
        "medium", "thick", "mediumDashed", "mediumDashDot") else (
        "absent", "a dotted XLSX line has one weight; the 3pt dotted border is written thin")
    sides = c("BORDERSIDES").border if c("BORDERSIDES") is not None else None
    o["border.per-side"] = outcome(sides is not None and sides.top.style is not None and sides.right.style is None)
    texts = readers.texts_of(path, fmt)
    o.update(text_outcomes(texts, fmt, numeric))
    o["value.number"] = outcome(1234.5 in numeric)
    o["checkbox.state"] = checkbox_from_texts(texts)
    parts = readers.zip_xml(path)
    drawing = "".join(v for k, v in parts.items() if "drawing" in k)
    o.update(shape_outcomes(shape_records("xlsx", drawing)))
    media = [n.lower() for n in readers.zip_names(path) if re.search(r"\.(png|jpe?g)$", n, re.I)]
    o["picture.png"] = outcome(any(n.endswith(".png") for n in media))
    o["picture.jpeg"] = ("carried", "") if any(n.endswith((".jpg", ".jpeg")) for n in media) else (
        ("approximated", "re-encoded as PNG") if len(media) >= 2 else ("absent", ""))
    o["picture.frame"] = frame_cell_outcome(any(
        cell.value is None and all(getattr(cell.border, side).style for side in ("top", "bottom", "left", "right"))
        for ws in book.worksheets for row in ws.iter_rows() for cell in row))
    sheet = book.worksheets[0]
    m = sheet.page_margins
    o.update(page_setup_outcomes([m.left, m.right, m.top, m.bottom], sheet.page_setup.orientation))
    return o


# ---------------------------------------------------------------- the rest

def html_outcomes(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    o = {}

    def near(marker):
        i = text.find(marker)
        if i < 0:
            return ""
        start = max(text.rfind("<td", 0, i), text.rfind("<div", 0, i))
        return text[start:i]

    css = "".join(re.findall(r"<style[^>]*>(.*?)</style>", text, re.S))

    def styled(marker, pat):
        piece = near(marker)
        classes = re.findall(r'class="([^"]+)"', piece)
        rules = "".join(re.findall(r"\.(?:%s)\s*\{[^}]*\}" % "|".join(re.escape(c) for cs in classes
                                                                      for c in cs.split()) or "^$", css))
        return re.search(pat, piece + rules, re.I | re.S) is not None

    checks = {
        "text.face": ("FACE16", r"Liberation Serif"), "text.size": ("FACE16", r"font-size:\s*(16pt|21\.3|2[01]px)"),
        "text.bold": ("BOLDTEXT", r"font-weight:\s*(bold|[6-9]00)|<b>"),
        "text.italic": ("ITALICTEXT", r"font-style:\s*italic|<i>"),
        "text.underline": ("UNDERTEXT", r"underline|<u>"), "text.strike": ("STRIKETEXT", r"line-through|<s>|<strike>"),
        "text.colour": ("REDTEXT", r"color:\s*(#ff0000|rgb\(255,\s*0,\s*0\)|red)"),
        "text.background": ("BACKTEXT", r"background(-color)?:\s*(#ffff00|rgb\(255,\s*255,\s*0\)|yellow)"),
        "text.halign": ("CENTERTEXT", r"text-align:\s*center|align=\"center\""),
        "text.valign": ("BOTTOMTEXT", r"vertical-align:\s*bottom|valign=\"bottom\""),
        "text.char-spacing": ("SPACED", r"letter-spacing"), "text.line-spacing": ("LINEONE", r"line-height"),
        "text.wrap": ("WRAPSTART", r"width"), "text.clip": ("CLIPSTART", r"overflow:\s*hidden"),
        "text.vertical": ("VERT", r"writing-mode|rotate"), "text.margins": ("MARGINTEXT", r"padding(-left)?:\s*[1-9]"),
        "border.solid": ("BORDERSOLID", r"border[^;]*solid"), "border.dashed": ("BORDERDASHED", r"border[^;]*dashed"),
        "border.dotted": ("BORDERDOTTED", r"border[^;]*dotted"), "border.width": ("BORDERDOTTED", r"border[^;]*(3|4)(pt|px)"),
        "border.per-side": ("BORDERSIDES", r"border-top[^;]*(#ff0000|rgb\(255,\s*0,\s*0\)|red)"),
    }
    for attr, (marker, pat) in checks.items():
        o[attr] = outcome(styled(marker, pat))
    # The cells' common rule (#zeltd) holds for every text cell.
    cell_rule = "".join(re.findall(r"#zeltd\s*\{[^}]*\}", css))
    o["text.clip"] = outcome("overflow: hidden" in cell_rule or styled("CLIPSTART", r"overflow:\s*hidden"))
    # white-space: pre keeps a cell's text on its lines; only breaks in the text wrap it.
    i = text.find("WRAPSTART")
    wrapped = i >= 0 and re.search(r"<br|\n", text[i:text.find("</td>", i)]) is not None
    o["text.wrap"] = outcome(wrapped or ("white-space: pre" not in cell_rule and styled("WRAPSTART", r"width")))
    i = text.find("BORDERDOTTED")
    piece = near("BORDERDOTTED")
    classes = " ".join(re.findall(r'class="([^"]+)"', piece)).split()
    widths = [int(w) for c in classes for w in re.findall(r"\.%s\s*\{[^}]*?(\d+)px" % re.escape(c), css)]
    # The page draws the 3-unit dotted border 1.5pt wide: 2 CSS pixels.
    want_px = page_pen_pt(3) * 96 / 72
    o["border.width"] = (("carried", "") if widths and abs(widths[0] - want_px) <= 0.5 else
                         ("approximated", "%dpx for the page's %gpx" % (widths[0], want_px)) if widths and widths[0]
                         else ("absent", ""))
    # Pictures count when the img element names a file that is there, beside the page.
    base = os.path.dirname(path)
    srcs = re.findall(r'<img[^>]*src\s*=\s*"([^"]*)"', text)
    there = [src for src in srcs if os.path.isfile(os.path.join(base, src))]
    lost = "the img element names a temp file that is not written beside the page"
    o["picture.png"] = outcome(any(src.lower().endswith(".png") for src in there), lost)
    o["picture.jpeg"] = ("carried", "") if any(src.lower().endswith((".jpg", ".jpeg")) for src in there) else (
        ("approximated", "re-encoded as PNG") if len(there) >= 2 else ("absent", lost))
    o["picture.frame"] = ("approximated", "not told apart by this reader") if there else ("absent", lost)
    # Shapes are empty cells with a border and a background; lines cells with one border.
    empty_cells = re.findall(r"<td[^>]*>\s*</td>", text)
    shaped = [c for c in empty_cells if "style=" in c]
    # Lines: cells or boxes with one border, or SVG line elements.
    lines = ([c for c in shaped if re.search(r"border-(top|bottom):", c)] +
             re.findall(r"<div[^>]*style=\"[^\"]*border-(?:top|left):[^\"]*\"", text) +
             re.findall(r"<line\b[^>]*>|<hr[^>]*>", text))
    o["line.solid"] = outcome(any("solid" in c or ("<line" in c and "dasharray" not in c) for c in lines))
    dash_words = {"line.dashed": ("dashed", r'stroke-dasharray="(\S+) (\S+)"', lambda a, b: a > b),
                  "line.dotted": ("dotted", r'stroke-dasharray="(\S+) (\S+)"', lambda a, b: a == b)}
    for attr, (word, pat, fits) in dash_words.items():
        def dashed(c):
            m = re.search(pat, c)
            return word in c or (m is not None and fits(float(m.group(1)), float(m.group(2))))
        o[attr] = ("absent", "lines are missing") if not lines else (
            ("carried", "") if any(dashed(c) for c in lines) else ("approximated", "drawn solid"))
    # The page draws the 4-unit line 2pt wide: 2.67 CSS pixels.
    want_px = page_pen_pt(4) * 96 / 72
    # Borders in px or pt; an SVG's stroke-width in its viewBox units, which
    # are the points of its width and height.
    line_px = []
    for c in lines:
        for border, unit, stroke in re.findall(
                r'border-(?:top|left):\s*(\d+(?:\.\d+)?)(px|pt)|stroke-width="(\d+(?:\.\d+)?)"', c):
            line_px.append(float(border) if unit == "px" else float(border or stroke) * 96 / 72)
    wide_px = max(line_px) if line_px else 0
    o["line.width"] = ("absent", "lines are missing") if not lines else (
        ("carried", "") if abs(wide_px - want_px) < 0.75 else
        ("approximated", "%gpx for the page's %.2fpx" % (wide_px, want_px)) if wide_px > min(line_px) else
        ("absent", "every line the same width"))
    rect = [c for c in shaped if "bcolor_" in c and "border:" in c]
    fill_class = re.findall(r"\.(bcolor_\d+)\s*\{\s*background-color:\s*RGB\(0,200,0\)", css)
    o["shape.rectangle"] = outcome(bool(rect))
    o["shape.fill"] = outcome(any(fill_class and fill_class[0] in c for c in rect))
    o["shape.pen-colour"] = outcome(any("RGB(0,0,255)" in c for c in rect))
    o["shape.rounded-rectangle"] = ("carried", "") if re.search(r"border-radius|<rect\b[^>]*\brx=\"[1-9]", text) else (
        ("approximated", "square corners") if len(rect) >= 2 else ("absent", ""))
    ell_class = re.findall(r"\.(bcolor_\d+)\s*\{\s*background-color:\s*RGB\(0,200,255\)", css)
    o["shape.ellipse"] = ("carried", "") if re.search(r"<ellipse|border-radius:\s*50%", text) else (
        ("approximated", "drawn as a rectangle") if ell_class and any(ell_class[0] in c for c in shaped)
        else ("absent", ""))
    texts = readers.texts_of(path, "Html")
    o.update(text_outcomes(texts, "Html", {}))
    o["checkbox.state"] = outcome(len(re.findall(r"<input[^>]*checked", text)) == 2 or
                                  checkbox_from_texts(texts)[0] == "carried")
    o["value.number"] = ("absent", "HTML holds display text only")
    return o


def office_raster(path, work):
    """The first page of a document as LibreOffice headless draws it (through
    its PDF, a profile of its own in the work folder), for pdftoppm."""
    out = os.path.join(work, "office-" + os.path.splitext(os.path.basename(path))[0])
    os.makedirs(out, exist_ok=True)
    subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" +
                    os.path.join(out, "profile"), "--convert-to", "pdf", "--outdir", out, path],
                   capture_output=True, timeout=300, check=True)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    subprocess.run(["pdftoppm", "-r", "144", "-png", "-singlefile", "-f", "1", "-l", "1", pdf,
                    os.path.join(out, "page")], check=True)
    return Raster(os.path.join(out, "page.png"))


def rtf_outcomes(path, boxes, work):
    rtf = open(path, encoding="latin-1").read()
    o = {}

    def group(marker):
        i = rtf.find(marker)
        if i < 0:
            return ""
        start = max(rtf.rfind("\\cell", 0, i), rtf.rfind("\\trowd", 0, i), rtf.rfind("\\pard", 0, i))
        row = rtf.rfind("\\trowd", 0, i)
        return rtf[row:i] if row >= 0 else rtf[start:i]

    # Colour numbers count from 0; a table that opens with ";" has the automatic colour as 0.
    colour_table = re.search(r"\{\\colortbl(.*?)\}", rtf, re.S)
    colours = colour_table.group(1).split(";") if colour_table else []
    red = [str(n) for n, c in enumerate(colours) if re.search(r"\\red255\\green0\\blue0", c)]
    yellow = [str(n) for n, c in enumerate(colours) if re.search(r"\\red255\\green255\\blue0", c)]
    fonts = re.search(r"\{\\fonttbl(.*?)\}\}", rtf, re.S)
    serif = re.findall(r"\\f(\d+)[^;]*Liberation Serif", fonts.group(1) if fonts else "")
    checks = {
        "text.face": ("FACE16", r"\\f(%s)\b" % "|".join(serif or ["x"])), "text.size": ("FACE16", r"\\fs32"),
        "text.bold": ("BOLDTEXT", r"\\b(?![a-z0])"), "text.italic": ("ITALICTEXT", r"\\i(?![a-z0])"),
        "text.underline": ("UNDERTEXT", r"\\ul(?!none)"), "text.strike": ("STRIKETEXT", r"\\strike(?!0)"),
        "text.colour": ("REDTEXT", r"\\cf(%s)\b" % "|".join(red or ["x"])),
        "text.background": ("BACKTEXT", r"\\(clcbpat|cbpat|highlight|chcbpat)(%s)\b" % "|".join(yellow or ["x"])),
        "text.halign": ("CENTERTEXT", r"\\qc"), "text.valign": ("BOTTOMTEXT", r"\\clvertalb|\\sb[1-9]"),
        "text.char-spacing": ("SPACED", r"\\expndtw?[1-9]"), "text.line-spacing": ("LINEONE", r"\\sl[1-9]"),
        "text.wrap": ("WRAPSTART", r"\\cellx|\\absw"), "text.clip": ("CLIPSTART", r"\\clNoWrap|\\clFitText"),
        "text.vertical": ("VERT", r"\\cltxtbrl|\\cltxtbrlv|\\cltxtlrtbv"),
        "text.margins": ("MARGINTEXT", r"\\clpadl[1-9]|\\li[1-9]"),
        "border.solid": ("BORDERSOLID", r"\\brdrs"), "border.dashed": ("BORDERDASHED", r"\\brdrdash(?!d)"),
        "border.dotted": ("BORDERDOTTED", r"\\brdrdot"),
        "border.per-side": ("BORDERSIDES", r"\\(?:cl)?brdrt\\brdrs[^\\]*\\brdrw8"),
    }
    for attr, (marker, pat) in checks.items():
        o[attr] = outcome(re.search(pat, group(marker)) is not None)
    o["text.wrap"] = ("carried", "the cell width wraps it") if "WRAPSTART" in rtf else ("absent", "")
    # Every frame has an exact line height; the item's spacing makes the line higher than a plain text's.
    def exact_line(marker):
        found = re.findall(r"\\sl(-?\d+)", group(marker))
        return abs(int(found[-1])) if found else 0
    o["text.line-spacing"] = outcome(exact_line("LINEONE") > exact_line("CENTERTEXT") > 0)
    o["text.clip"] = ("absent", "a frame wraps what runs past its width; no cut at its side")
    # The writer takes the report's own lines, each a line of its frame, and
    # of a text too long for its box only what the box shows.
    if re.search(r"WRAPSTART(?:(?!\\par\b)[^}])*?\\line (?:(?!\\par\b)[^}])*?WRAPEND", rtf):
        o["text.wrap"] = ("carried", "the report's lines, each its own")
    if "CLIPSTART" in rtf and "CLIPEND" not in rtf:
        o["text.clip"] = ("carried", "the lines the box shows only")
    # Vertical text: a text box whose text runs from top to bottom.
    vert = rtf.find("VERT")
    shape = rtf[rtf.rfind("{\\shp{", 0, vert):vert] if vert >= 0 else ""
    if re.search(r"\{\\sn txflTextFlow\}\{\\sv [1-5]\}", shape) and "\\shptxt" in shape:
        o["text.vertical"] = ("carried", "a text box of top-to-bottom text")
    o.update(border_outcomes("rtf", group))
    o["border.width"] = border_width_outcome("rtf", group)
    sides = group("BORDERSIDES")
    o["border.per-side"] = outcome(re.search(r"\\(?:cl)?brdrt\\brdrs", sides) is not None
                                   and re.search(r"\\(?:cl)?brdrr", sides) is None)
    o.update(shape_outcomes(shape_records("rtf", rtf)))
    # A picture counts only where a reader shows it: a frame over it would
    # leave an empty box though the file holds the picture's data.
    shown = office_raster(path, work)
    png = shown.crop(boxes["P_PNG"], 4)
    jpg = shown.crop(boxes["P_JPEG"], 4)
    png_shown = shown.colour(png, (0, 160, 0)).mean() > 0.2 and shown.colour(png, (200, 0, 200)).mean() > 0.2
    jpg_shown = shown.colour(jpg, (255, 140, 0), 90).mean() > 0.2 and shown.colour(jpg, (0, 90, 255), 90).mean() > 0.2
    o["picture.png"] = outcome("\\pngblip" in rtf and png_shown, "the file's picture is not shown by the reader")
    o["picture.jpeg"] = (("absent", "the file's picture is not shown by the reader") if not jpg_shown else
                         ("carried", "") if "\\jpegblip" in rtf else
                         ("approximated", "re-encoded as PNG") if rtf.count("\\pngblip") >= 2 else ("absent", ""))
    o["picture.frame"] = frame_outcome(readers.picture_frames("rtf", rtf))
    texts = readers.texts_of(path, "Rtf")
    o.update(text_outcomes(texts, "Rtf", {}))
    o["checkbox.state"] = checkbox_from_texts(texts)
    o["value.number"] = ("absent", "RTF holds display text only")
    return o


def text_format_outcomes(path, fmt):
    texts = readers.texts_of(path, fmt)
    o = {a: ("absent", "plain text holds no styling, shapes or pictures") for a in ATTRIBUTES}
    o.update(text_outcomes(texts, fmt, {}))
    o["text.wrap"] = ("approximated", "the cell's text on one line")
    o["checkbox.state"] = checkbox_from_texts(texts)
    o["value.number"] = ("absent", "plain text holds display text only")
    return o


def hwp_outcomes(path):
    """HWP 3.0 read with hwp3reader: the character shape, paragraph shape and
    cell record of each marker's cell, the line and picture records and the
    document information block; the texts by exportreaders.hwp_text."""
    o = {a: ("absent", "format can hold it; writer drops it") for a in ATTRIBUTES}
    texts = readers.texts_of(path, "Hwp")
    o.update(text_outcomes(texts, "Hwp", {}))
    o["checkbox.state"] = checkbox_from_texts(texts)
    o["value.number"] = ("absent", "the format has no typed values")
    doc = hwp3.read(path)

    def first(marker):
        """The marker's cell and the paragraph that holds the marker."""
        table, cell = doc.cell_with(marker)
        if cell is None:
            return None, None, None
        para = next((p for p in cell.paragraphs if marker in p.text), cell.paragraphs[0])
        return table, cell, para

    _, _, plain = first("CENTERTEXT")
    _, face_cell, face = first("FACE16")
    if face:
        o["text.face"] = outcome(doc.face(face.char.faces[0]) == "Liberation Serif")
        o["text.size"] = outcome(abs(face.char.size - 16) < 0.1)
    for attr, marker, flag in (("text.bold", "BOLDTEXT", "bold"), ("text.italic", "ITALICTEXT", "italic"),
                               ("text.underline", "UNDERTEXT", "underline")):
        _, _, p = first(marker)
        o[attr] = outcome(p is not None and getattr(p.char, flag) and not getattr(plain.char, flag))
    o["text.strike"] = ("absent", "the format's character attributes have no strike-out")
    _, _, red = first("REDTEXT")
    o["text.colour"] = outcome(red is not None and hwp3.PALETTE[red.char.colour] == 0x0000FF)
    _, back, _ = first("BACKTEXT")
    o["text.background"] = outcome(back is not None and back.back < 8 and hwp3.PALETTE[back.back] == 0x00FFFF
                                   and back.shade > 0)
    _, _, centre = first("CENTERTEXT")
    _, _, bold = first("BOLDTEXT")
    o["text.halign"] = outcome(centre is not None and centre.para.alignment == 3 and bold.para.alignment != 3)
    _, bottom, _ = first("BOTTOMTEXT")
    o["text.valign"] = outcome(bottom is not None and bottom.valign == 2)
    _, _, spaced = first("SPACED")
    o["text.char-spacing"] = outcome(spaced is not None and spaced.char.spacings[0] != plain.char.spacings[0])
    # The paragraph's line spacing is a percentage of the character size.
    _, _, lines = first("LINEONE")
    o["text.line-spacing"] = outcome(lines is not None and lines.para.line_spacing > plain.para.line_spacing)
    _, wrapped, _ = first("WRAPSTART")
    o["text.wrap"] = (("carried", "the report's lines, each its own") if wrapped and len(wrapped.paragraphs) >= 2
                      else ("carried", "the box width wraps it") if wrapped else ("absent", ""))
    o["text.clip"] = (("carried", "the lines the box shows only")
                      if "CLIPSTART" in "\n".join(texts) and "CLIPEND" not in "\n".join(texts)
                      else ("absent", "a table cell wraps what runs past its width; no cut at its side"))
    _, _, margin = first("MARGINTEXT")
    # The cell record has no inner margins: the left and right ones are the
    # paragraphs', the top one the space above the first paragraph.
    o["text.margins"] = (("carried", "the paragraphs' margins and the space above the first")
                         if margin is not None and margin.para.left > 0 and margin.para.space_before > 0 else
                         ("approximated", "the left and right margins as the paragraphs'")
                         if margin is not None and margin.para.left > 0 else ("absent", ""))
    # Cell lines: 1 thin solid, 2 thick solid, 3 dotted.
    kinds = {1: "solid", 2: "solid", 3: "dotted"}

    def top(marker):
        _, cell, _ = first(marker)
        return cell.borders[2] if cell else 0

    o["border.solid"] = outcome(kinds.get(top("BORDERSOLID")) == "solid")
    dashed = kinds.get(top("BORDERDASHED"))
    o["border.dashed"] = ("approximated", "written as %s: the format's cell lines are thin, thick or dotted"
                          % dashed) if dashed else ("absent", "")
    o["border.dotted"] = outcome(kinds.get(top("BORDERDOTTED")) == "dotted")
    o["border.width"] = (("approximated", "a thick line for 3pt or more, a thin one below; a dotted line has "
                                          "one width")
                         if top("BORDERSIDES") == 2 and top("BORDERSOLID") == 1 else ("absent", ""))
    _, sides, _ = first("BORDERSIDES")
    # Left dotted, right none, top thick, bottom dotted (a dashed line).
    o["border.per-side"] = outcome(sides is not None and sides.borders == [3, 0, 2, 3])
    o.update(shape_outcomes(hwp_shape_records(doc)))
    # A rectangle without a palette fill is an empty bordered cell at its
    # place (the pictures' frames are the others).
    spots = {(round(p.x), round(p.y)) for p in doc.pictures}
    frames = [c for t in doc.tables for c in t.cells
              if not c.text.strip() and any(c.borders) and (round(t.x), round(t.y)) not in spots]
    if o["shape.rectangle"][0] == "absent" and frames:
        o["shape.rectangle"] = ("approximated", "an empty bordered cell at its place")
    kind, orientation, length, width = doc.paper[:4]
    (page_w, page_h), _ = fixture_page()
    o["page.setup"] = outcome(kind == 3 and abs(width - page_w) <= 1 and abs(length - page_h) <= 1,
                              note="A4 (paper kind 3) of the report's size")
    jpegs = [data for _, data in doc.picture_blocks if data[:3] == b"\xff\xd8\xff"]
    o["picture.jpeg"] = outcome(len(jpegs) >= 1)
    o["picture.png"] = ("approximated", "re-encoded as JPEG") if len(jpegs) >= 2 else ("absent", "")
    # Each picture framed by an empty bordered cell at its place.
    framed = [any(abs(t.x - p.x) < 1 and abs(t.y - p.y) < 1 and any(c.borders) and not c.text.strip()
                  for t in doc.tables for c in t.cells) for p in doc.pictures]
    o["picture.frame"] = outcome(bool(framed) and all(framed),
                                 note="an empty bordered cell at the picture's place")
    kind, orientation, length, width, *margins = doc.paper
    o["page.margins"] = page_setup_outcomes([m / 72.0 for m in margins], None)["page.margins"]
    o["page.orientation"] = outcome(orientation == 0 and width < length)
    return o


def hwp_shape_records(doc):
    """The line and shape records of an HWP 3.0 file as shape_outcomes reads
    them: the line records (colour only; this writer's lines carry no style
    or width) and the empty cells of the shapes, by their cell colour."""
    records = [{"kind": "line", "dash": None, "width": None} for _ in doc.lines]
    for table in doc.tables:
        for cell in table.cells:
            if cell.text.strip() or cell.back >= 8 or cell.back == 7:
                continue
            fill = "%06x" % hwp3.PALETTE[cell.back]
            records.append({"kind": "rect", "fill": fill[4:6] + fill[2:4] + fill[0:2], "stroke": None})
    return records


def fixture_page():
    """The main fixture's paper and margins (see fixture_page_of)."""
    return fixture_page_of("conformance.xml")


def _odf_length_pt(text):
    for unit, factor in (("in", 72.0), ("cm", 72 / 2.54), ("mm", 72 / 25.4), ("pt", 1.0)):
        if text and text.endswith(unit):
            return float(text[:-len(unit)]) * factor
    return None


def page_setup_outcome(fmt, path):
    """The paper, orientation and margins the file prints with, against the
    fixture's page set-up: from the page size of a PDF file, from the page
    layout of the master page of an OpenDocument spreadsheet."""
    (w, h), margins = fixture_page()
    ext = readers.extension_of(fmt)
    if ext == "pdf":
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
        m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        ok = m and abs(float(m.group(1)) - w) <= 1 and abs(float(m.group(2)) - h) <= 1
        return outcome(bool(ok), note="the page's own size; the margins are in the positions")
    if ext != "ods":
        return ("absent", "page set-up not judged by this reader")
    styles = readers.zip_xml(path).get("styles.xml", "")
    layout = re.search(r"<style:page-layout-properties([^>]*)/?>", styles)
    if not layout:
        return ("absent", "format can hold it; writer drops it")
    attrs = dict(re.findall(r'([\w:-]+)="([^"]*)"', layout.group(1)))
    size = [_odf_length_pt(attrs.get(k)) for k in ("fo:page-width", "fo:page-height")]
    got = [_odf_length_pt(attrs.get(k)) for k in ("fo:margin-top", "fo:margin-bottom", "fo:margin-left",
                                                  "fo:margin-right")]
    size_ok = None not in size and abs(size[0] - w) <= 1 and abs(size[1] - h) <= 1
    orientation_ok = attrs.get("style:print-orientation") == ("portrait" if w <= h else "landscape")
    margins_ok = None not in got and all(abs(a - b) <= 1 for a, b in zip(got, margins))
    if size_ok and orientation_ok and margins_ok:
        return ("carried", "")
    if size_ok:
        return ("approximated", "the paper as the report's, not its margins")
    return ("absent", "format can hold it; writer drops it")


# The formats whose page set-up the matrix reads back so far.
PAGE_SETUP_READ = {"xls", "cell", "xlsx"}

# Formats whose page rows come from the page set-up fixture, and for those
# whose pages have no margins of their own, why.
PAGE_FIXTURE_FORMATS = ("PDF", "Image", "Html", "Zrf", "Rtf", "Odt", "Docx", "Pptx", "Odp", "Ods", "Hwpml",
                        "Hwp")
NO_PAGE_MARGINS = {
    "PDF": "a PDF page has no margins; the items' positions carry them",
    "Image": "a picture has no margins; the items' positions carry them",
    "Pptx": "a slide has no margins; the shapes' positions carry them",
}


def fixture_page_of(name):
    """The paper (width, height as the page lies) and the top, bottom, left
    and right margins, in points, of a fixture's page."""
    page = ET.parse(os.path.join(DATA, name)).getroot().find("PageInfo")
    w, h = float(page.get("dwidth")), float(page.get("dheight"))
    if page.get("orientation", "Portrait").lower() != "portrait":
        w, h = h, w
    margins = [max(0.0, float(page.get(k, "-1"))) for k in ("dtopmargin", "dbottommargin", "dleftmargin",
                                                             "drightmargin")]
    return (w, h), margins


def _attrs(text):
    return dict(re.findall(r'([\w:-]+)="([^"]*)"', text))


def _odf_page(path):
    styles = readers.zip_xml(path).get("styles.xml", "")
    layout = re.search(r"<style:page-layout-properties([^>]*)/?>", styles)
    if not layout:
        return {}
    a = _attrs(layout.group(1))
    w, h = (_odf_length_pt(a.get(k)) for k in ("fo:page-width", "fo:page-height"))
    margins = [_odf_length_pt(a.get(k)) for k in ("fo:margin-top", "fo:margin-bottom", "fo:margin-left",
                                                  "fo:margin-right")]
    return {"size": (w, h) if None not in (w, h) else None,
            "landscape": a.get("style:print-orientation") == "landscape" if "style:print-orientation" in a
            else None,
            "margins": None if all(m is None for m in margins) else [m or 0.0 for m in margins]}


def read_page_setup(fmt, path):
    """What a file says of its page: the paper as it lies (points), whether
    it is laid sideways (None when the file does not say apart from the
    paper), and the top, bottom, left and right margins (points; None when
    the file holds none)."""
    ext = readers.extension_of(fmt)
    if ext == "pdf":
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
        m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        return {"size": (float(m.group(1)), float(m.group(2))) if m else None}
    if ext == "png":
        from PIL import Image
        with Image.open(path) as im:
            # The picture export draws a page at twice its size.
            return {"size": (im.size[0] / 2.0, im.size[1] / 2.0)}
    if ext == "html":
        html = open(path, encoding="utf-8", errors="replace").read()
        m = re.search(r"@page\s*\{([^}]*)\}", html)
        if not m:
            return {}
        size = re.search(r"size:\s*([\d.]+)pt\s+([\d.]+)pt", m.group(1))
        return {"size": (float(size.group(1)), float(size.group(2))) if size else None}
    if ext == "zrf":
        root = ET.fromstring(zlib.decompress(open(path, "rb").read()))
        p = root.find("DocProperty")
        if p is None:
            return {}
        return {"size": (float(p.get("width", "0")), float(p.get("height", "0"))),
                "landscape": p.get("orientation", "").lower() == "landscape",
                "margins": [float(p.get(k, "0")) for k in ("margintop", "marginbottom", "marginleft",
                                                           "marginright")]}
    if ext == "docx":
        doc = readers.zip_xml(path).get("word/document.xml", "")
        size = re.search(r"<w:pgSz([^>]*)/>", doc)
        mar = re.search(r"<w:pgMar([^>]*)/>", doc)
        r = {}
        if size:
            a = _attrs(size.group(1))
            r["size"] = (int(a.get("w:w", "0")) / 20.0, int(a.get("w:h", "0")) / 20.0)
            r["landscape"] = a.get("w:orient") == "landscape"
        if mar:
            a = _attrs(mar.group(1))
            top, bottom = int(a.get("w:top", "0")), int(a.get("w:bottom", "0"))
            # A page header or footer starts at its own distance from the
            # edge: that is the page's margin, the body's lies inside it.
            if "<w:headerReference" in doc:
                top = int(a.get("w:header", top))
            if "<w:footerReference" in doc:
                bottom = int(a.get("w:footer", bottom))
            r["margins"] = [top / 20.0, bottom / 20.0, int(a.get("w:left", "0")) / 20.0,
                            int(a.get("w:right", "0")) / 20.0]
        return r
    if ext in ("odt", "odp", "ods"):
        return _odf_page(path)
    if ext == "rtf":
        rtf = open(path, encoding="latin-1").read()
        words = dict((k, int(v)) for k, v in re.findall(r"\\(paperw|paperh|margl|margr|margt|margb)(-?\d+)", rtf))
        r = {}
        if "paperw" in words and "paperh" in words:
            r["size"] = (words["paperw"] / 20.0, words["paperh"] / 20.0)
            r["landscape"] = "\\landscape" in rtf
        if any(k in words for k in ("margt", "margb", "margl", "margr")):
            r["margins"] = [words.get(k, 1440) / 20.0 for k in ("margt", "margb", "margl", "margr")]
        return r
    if ext == "pptx":
        pres = readers.zip_xml(path).get("ppt/presentation.xml", "")
        m = re.search(r"<p:sldSz[^>]*cx=\"(\d+)\"[^>]*cy=\"(\d+)\"", pres)
        return {"size": (int(m.group(1)) / 12700.0, int(m.group(2)) / 12700.0)} if m else {}
    if ext == "hml":
        hml = open(path, encoding="utf-8", errors="replace").read()
        page = re.search(r"<PAGEDEF([^>]*)>", hml)
        mar = re.search(r"<PAGEMARGIN([^>]*)/?>", hml)
        r = {}
        if page:
            a = _attrs(page.group(1))
            # The paper is given upright; the flag lays it sideways.
            w, h = int(a.get("Width", "0")) / 100.0, int(a.get("Height", "0")) / 100.0
            landscape = a.get("Landscape") == "1"
            r["size"] = (h, w) if landscape else (w, h)
            r["landscape"] = landscape
        if mar:
            a = _attrs(mar.group(1))
            r["margins"] = [int(a.get(k, "0")) / 100.0 for k in ("Top", "Bottom", "Left", "Right")]
        return r
    if ext == "hwp":
        kind, orientation, length, width, *margins = hwp3.read(path).paper
        # The paper is given upright; the orientation lays it sideways.
        return {"size": (length, width) if orientation == 1 else (width, length), "landscape": orientation == 1,
                "margins": list(margins[:4])}
    return {}


def page_fixture_outcomes(fmt, path):
    """The page rows from the page set-up fixture's file: its paper as the
    page lies, laid sideways, and its four margins (a point and a half
    either way: the layout rounds a margin and adds a point)."""
    (w, h), margins = fixture_page_of("page_setup.xml")
    found = read_page_setup(fmt, path)
    o = {}
    size = found.get("size")
    size_ok = size is not None and abs(size[0] - w) <= 1 and abs(size[1] - h) <= 1
    if fmt != "Ods":
        # The spreadsheet's paper is judged with its margins from the main
        # fixture's file.
        o["page.setup"] = outcome(size_ok, note="the paper from the page set-up fixture")
    landscape = found.get("landscape")
    sideways = size is not None and size[0] > size[1]
    o["page.orientation"] = outcome(sideways and landscape is not False)
    got = found.get("margins")
    if fmt in NO_PAGE_MARGINS:
        o["page.margins"] = ("absent", NO_PAGE_MARGINS[fmt])
    elif got is None:
        o["page.margins"] = ("absent", "")
    elif all(abs(a - b) <= 1.5 for a, b in zip(got, margins)):
        o["page.margins"] = ("carried", "")
    else:
        o["page.margins"] = ("approximated", "top, bottom, left, right written as %s pt for %s" % (
            ", ".join("%g" % round(m, 1) for m in got), ", ".join("%g" % m for m in margins)))
    return o


def judge(fmt, path, boxes, work, page_file=None):
    ext = readers.extension_of(fmt)
    if fmt == "PDF":
        o = pdf_outcomes(path, boxes, work)
    elif fmt == "Image":
        o = image_outcomes(path, boxes)
    elif ext == "txt":
        o = text_format_outcomes(path, fmt)
    elif ext in ("xls", "cell"):
        o = biff_outcomes(path, fmt)
    elif ext == "xlsx":
        o = xlsx_outcomes(path, fmt)
    elif ext == "zrf":
        o = zrf_outcomes(path)
        o.update(text_outcomes(readers.texts_of(path, fmt), fmt, {}))
    elif ext == "html":
        o = html_outcomes(path)
    elif ext == "rtf":
        o = rtf_outcomes(path, boxes, work)
    elif ext == "hwp":
        o = hwp_outcomes(path)
    else:
        o = xml_outcomes(fmt, path, boxes)
        texts = readers.texts_of(path, fmt)
        numeric = {}
        if ext == "ods":
            for t in texts:
                try:
                    numeric[float(t)] = ("approximated", "a number cell; the mask is not kept")
                except ValueError:
                    pass
        o.update(text_outcomes(texts, fmt, numeric))
        o["value.number"] = outcome(1234.5 in numeric) if ext == "ods" else (
            "absent", "the format has no typed values")
        o["checkbox.state"] = checkbox_from_texts(texts)
    if ext != "hwp":
        o["page.setup"] = page_setup_outcome(fmt, path)
    if page_file:
        o.update(page_fixture_outcomes(fmt, page_file))
    if ext not in PAGE_SETUP_READ | {"hwp"}:
        for attr in ("page.margins", "page.orientation"):
            o.setdefault(attr, ("absent", "not checked yet"))
    for attr in ATTRIBUTES:
        o.setdefault(attr, ("absent", "format can hold it; writer drops it"))
        outcome_, note = o[attr]
        if outcome_ == "absent" and not note:
            o[attr] = ("absent", "format can hold it; writer drops it")
    return o


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("attribute\t"):
                continue
            attr, fmt, out, note = (line.rstrip("\n").split("\t") + [""])[:4]
            table[(attr, fmt)] = (out, note)
    return table


def write_table(rows, out):
    out.write("attribute\tformat\toutcome\tnote\n")
    for (attr, fmt), (o, note) in rows:
        out.write("%s\t%s\t%s\t%s\n" % (attr, fmt, o, note))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--expected", default=os.path.join(HERE, "expected.tsv"))
    ap.add_argument("--write", help="write the table found to this file")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    formats = [f for f, _ in readers.MATRIX_FORMATS]
    files = export_all(args.host, args.work, formats)
    page_files = export_page_fixture(args.host, args.work, [f for f in formats if f in PAGE_FIXTURE_FORMATS])
    markup_files = export_markup_fixture(args.host, args.work, formats)
    boxes = fixture_boxes()
    found = []
    for fmt in formats:
        o = judge(fmt, files[fmt], boxes, args.work, page_files.get(fmt))
        for attr in ATTRIBUTES:
            found.append(((attr, fmt), o[attr]))
        o = markup_rows.outcomes(fmt, markup_files[fmt], markup_files.get("PDF"))
        for attr in markup_rows.ATTRIBUTES:
            found.append(((attr, fmt), o[attr]))
    if args.write:
        with open(args.write, "w", encoding="utf-8") as f:
            write_table(found, f)
    expected = read_table(args.expected) if os.path.exists(args.expected) else {}
    worse, better, missing = [], [], []
    for key, (o, note) in found:
        if key not in expected:
            missing.append(key)
        elif RANK[o] < RANK[expected[key][0]]:
            worse.append((key, expected[key][0], o, note))
        elif RANK[o] > RANK[expected[key][0]]:
            better.append((key, expected[key][0], o))
    for (attr, fmt), was, now, note in worse:
        print("WORSE: %s in %s: the table says %s, the file shows %s %s" % (attr, fmt, was, now, note))
    for (attr, fmt), was, now in better:
        print("BETTER: %s in %s: the table says %s, the file shows %s" % (attr, fmt, was, now))
    for attr, fmt in missing:
        print("NEW ROW: %s in %s" % (attr, fmt))
    if better or missing:
        print("\nThe table as found now (copy it to tests/conformance/expected.tsv when the change is meant):")
        write_table(found, sys.stdout)
    counts = {}
    for _, (o, _) in found:
        counts[o] = counts.get(o, 0) + 1
    print("conformance matrix: %d pairs, %s; %d worse, %d better than the table" % (
        len(found), ", ".join("%d %s" % (counts.get(k, 0), k) for k in ("carried", "approximated", "absent")),
        len(worse), len(better)))
    return 1 if worse or missing else 0


if __name__ == "__main__":
    sys.exit(main())
