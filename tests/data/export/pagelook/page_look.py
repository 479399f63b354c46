"""How the pages of ODT, ODP and PPTX files look beside the PDF of the same run.

usage: page_look.py REFERENCE.pdf TOLERANCE WORDS FILE.pdf...
       page_look.py --shapes FILE.odt|FILE.odp|FILE.pptx

WORDS is "*" for every word of the reference, or a comma-separated list.
For each converted file prints "pages N" and, for each reference word that
is missing or lies more than TOLERANCE points from where the reference has
it, "far WORD dx dy". Then prints "checked N".

With --shapes, reads the shapes back from the package XML: "ellipses N",
"corners R..." (rounded corners in points), "pens W..." (distinct outline
widths in points, rounded to a tenth) and "lines N" (straight lines).
"""
import re
import subprocess
import zipfile
import sys
from collections import defaultdict
from xml.etree import ElementTree as ET

XHTML = "{http://www.w3.org/1999/xhtml}"


def text_positions(pdf):
    """The words of every page as (page, text, left, bottom) in points, from pdftotext -bbox.

    Named so that a shared position helper can take its place."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True).stdout
    words = []
    for number, page in enumerate(ET.fromstring(out).iter(XHTML + "page")):
        for word in page.iter(XHTML + "word"):
            words.append((number, word.text or "", float(word.get("xMin")), float(word.get("yMax"))))
    return words


def page_count(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, check=True, text=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def points(length):
    value, unit = re.fullmatch(r"(-?[0-9.]+)(mm|cm|in|pt)", length).groups()
    return float(value) * {"mm": 72 / 25.4, "cm": 72 / 2.54, "in": 72.0, "pt": 1.0}[unit]


def shapes(path):
    package = zipfile.ZipFile(path)
    if path.endswith(".pptx"):
        slides = "".join(package.read(n).decode("utf-8") for n in package.namelist()
                         if re.fullmatch(r"ppt/slides/slide\d+\.xml", n))
        shapes = re.findall(r"<p:(?:sp|cxnSp)>.*?</p:(?:sp|cxnSp)>", slides)
        print("ellipses", sum('prst="ellipse"' in s for s in shapes))
        corners = []
        for s in shapes:
            m = re.search(r'prst="roundRect"><a:avLst><a:gd name="adj" fmla="val (\d+)"', s)
            ext = re.search(r'<a:ext cx="(\d+)" cy="(\d+)"', s)
            if m and int(m.group(1)) > 0:
                corners.append(int(m.group(1)) / 100000 * min(int(ext.group(1)), int(ext.group(2))) / 12680)
        print("corners", *["%.0f" % c for c in corners])
        pens = {round(int(w) / 12700, 1) for s in shapes for w in re.findall(r'<a:ln w="(\d+)"', s)}
        print("pens", *sorted(pens))
        print("lines", sum(s.startswith("<p:cxnSp>") for s in shapes))
        return
    content = package.read("content.xml").decode("utf-8")
    print("ellipses", len(re.findall(r"<draw:ellipse\b", content)))
    print("corners", *["%.0f" % points(r) for r in re.findall(r'<draw:rect [^>]*draw:corner-radius="([^"]+)"',
                                                              content)])
    widths = set()
    for style in re.findall(r'<style:style style:family="graphic"[^>]*>.*?</style:style>|'
                            r'<style:style style:name="a[^"]*" style:family="graphic">.*?</style:style>', content):
        m = re.search(r'svg:stroke-width="([^"]+)"', style)
        if m:
            widths.add(round(points(m.group(1)), 1))
    print("pens", *sorted(widths))
    print("lines", len(re.findall(r"<draw:connector\b", content)))


def main():
    if sys.argv[1] == "--shapes":
        shapes(sys.argv[2])
        return
    reference, tolerance, wanted = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    ref = text_positions(reference)
    if wanted != "*":
        names = set(wanted.split(","))
        ref = [w for w in ref if w[1] in names]
    for pdf in sys.argv[4:]:
        print("file", pdf.rsplit("/", 1)[-1])
        print("pages", page_count(pdf))
        pool = defaultdict(list)
        for word in text_positions(pdf):
            pool[(word[0], word[1])].append(word)
        for page, text, x, y in ref:
            candidates = pool.get((page, text))
            if not candidates:
                print("far", text, "missing")
                continue
            best = min(candidates, key=lambda w: abs(w[2] - x) + abs(w[3] - y))
            candidates.remove(best)
            dx, dy = best[2] - x, best[3] - y
            if abs(dx) > tolerance or abs(dy) > tolerance:
                print("far %s %.1f %.1f" % (text, dx, dy))
        print("checked", len(ref))


main()
