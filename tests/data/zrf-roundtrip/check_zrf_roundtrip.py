"""Writes each report as a ZRF page document, reads the document back and
checks that it gives the pages of the report's direct export.

For each report one host call writes the direct PDF, the direct PNG pages
and the ZRF document; one more call reads the document back to PDF and PNG.
The two PDF files must hold the same text (pdftotext), the same barcodes
(zbarimg on their pages) and the same number of pictures (pdfimages -list),
and every page picture, of the PDFs (pdftoppm) and of the PNG exports, may
differ from the direct one on less than 2 % of its ink; the PNG pages also
hold the same barcodes. The report with
barcodes is read back through the second PDF device (usePDF2=0) too, and
written once more with includeImage off, which leaves its pictures out.
Prints "ok" or what is wrong.

usage: check_zrf_roundtrip.py HOST EXAMPLES CONFORMANCE_DIR WORK
"""

import glob
import os
import subprocess
import sys
import zlib

import numpy
from PIL import Image

host, examples, conformance, work = sys.argv[1:5]
os.makedirs(os.path.join(work, "cfg", "ZelViewer"), exist_ok=True)
conf = os.path.join(work, "cfg", "ZelViewer", "allowed-folders.conf")
with open(conf, "w") as f:
    f.write("@defaults\n%s\n%s\n%s\n" % (examples, conformance, work))
os.chmod(conf, 0o600)
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "cfg"), QT_QPA_PLATFORM="offscreen")
ledger = os.path.join(work, "sales_ledger.db")
if os.path.exists(ledger):
    os.remove(ledger)
subprocess.run(["sqlite3", ledger], check=True, input=open(os.path.join(examples, "sales_ledger.sql"), "rb").read())


def lrfile(pairs):
    return "datasource=" + "".join('%s#"LRfile:%s"#' % (q, os.path.join(examples, f)) for q, f in pairs)


REPORTS = {
    "orders_by_region": ["--data", "ORDERS=" + os.path.join(examples, "orders_by_region.csv")],
    "sales_ledger": ["--database", "SQLite3:" + ledger],
    "charts_by_region": ["--data", "REGIONS=" + os.path.join(examples, "charts_by_region_regions.csv"),
                         "--data", "SALES=" + os.path.join(examples, "charts_by_region_sales.csv")],
    "chart_gallery": ["--set", "isLocalData=true", "--set", lrfile(
        [("SALES", "chart_gallery_sales.csv"), ("GAPS", "chart_gallery_gaps.csv"),
         ("PRICES", "chart_gallery_prices.csv"), ("POINTS", "chart_gallery_points.csv")])],
    "items_showcase": ["--data", os.path.join(examples, "items_showcase.csv"), "--arg", "REGION#North"],
    "html_text": [],
    "conformance": ["--set", "isLocalData=true", "--set",
                    'datasource=ROWS#"LRfile:%s"' % os.path.join(conformance, "conformance.csv")],
}
# The report whose barcodes are read back through both PDF devices.
BARCODES = "items_showcase"
# Share of a page's ink that may differ; the resolution pages are compared at.
SHARE = 0.02
DPI = 50
problems = []


def host_run(name, args):
    p = subprocess.run([host, "--quiet"] + args, env=env, capture_output=True, timeout=300)
    if p.returncode != 0:
        problems.append("%s: %s" % (name, p.stderr.decode("utf-8", "replace")[-500:]))
    return p.returncode == 0


def pdf_text(pdf):
    return subprocess.run(["pdftotext", pdf, "-"], capture_output=True, check=True).stdout


def picture_count(pdf):
    lines = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, check=True).stdout.splitlines()
    return len(lines) - 2


_rendered = {}


def rendered(pdf, dpi):
    """The pages of `pdf` at `dpi`, rendered once."""
    if (pdf, dpi) not in _rendered:
        stem = pdf + ".%d" % dpi
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png", pdf, stem], check=True)
        _rendered[(pdf, dpi)] = sorted(glob.glob(stem + "-*.png"))
    return _rendered[(pdf, dpi)]


def barcodes(pngs):
    """The symbols of every page, read by one run of zbarimg."""
    if not pngs:
        return []
    # zbarimg exits 4 when no page has a symbol.
    p = subprocess.run(["zbarimg", "-q", "--raw"] + list(pngs), capture_output=True)
    return sorted(p.stdout.decode("utf-8", "replace").split())


def picture_items(zrf):
    return zlib.decompress(open(zrf, "rb").read()).count(b'classname="ZelImageItem"')


def png_pages(stem):
    single = stem + ".png"
    return [single] if os.path.exists(single) else sorted(glob.glob(stem + "_*.png"),
                                                          key=lambda p: int(p.rsplit("_", 1)[1][:-4]))


def matched(x, y, ys, xs, reach):
    """For each pixel (ys, xs) of x, whether some pixel of y within `reach`
    pixels is close to it. Only the pixels asked about are compared: a page
    is mostly paper."""
    padded = numpy.pad(y, ((reach, reach), (reach, reach), (0, 0)), mode="edge")
    here = x[ys, xs]
    found = numpy.zeros(len(ys), dtype=bool)
    for dy in range(2 * reach + 1):
        for dx in range(2 * reach + 1):
            found |= numpy.abs(here - padded[ys + dy, xs + dx]).max(axis=1) <= 64
    return found


def differing_share(a_path, b_path, reach):
    a = numpy.asarray(Image.open(a_path).convert("RGB"), dtype=numpy.int16)
    b = numpy.asarray(Image.open(b_path).convert("RGB"), dtype=numpy.int16)
    if a.shape != b.shape:
        return None
    ys, xs = numpy.nonzero((a.min(axis=2) < 240) | (b.min(axis=2) < 240))
    differs = ~(matched(a, b, ys, xs, reach) & matched(b, a, ys, xs, reach))
    return differs.sum() / max(1, len(ys))


def compare_pages(name, what, direct, back, reach=0):
    if len(direct) != len(back) or not direct:
        problems.append("%s: %s: %d pages directly, %d from the ZRF" % (name, what, len(direct), len(back)))
        return
    for n, (a, b) in enumerate(zip(direct, back), 1):
        share = differing_share(a, b, reach)
        if share is None:
            problems.append("%s: %s page %d: the pictures differ in size" % (name, what, n))
        elif share >= SHARE:
            problems.append("%s: %s page %d: %.1f %% of the ink differs" % (name, what, n, 100 * share))


def compare_pdfs(name, direct, back):
    if pdf_text(direct) != pdf_text(back):
        problems.append("%s: %s and %s hold different text" % (name, direct, back))
    if picture_count(direct) != picture_count(back):
        problems.append("%s: %d pictures directly, %d from the ZRF" %
                        (name, picture_count(direct), picture_count(back)))
    if barcodes(rendered(direct, 150)) != barcodes(rendered(back, 150)):
        problems.append("%s: the barcodes differ: %s and %s" %
                        (name, barcodes(rendered(direct, 150)), barcodes(rendered(back, 150))))
    compare_pages(name, "PDF", rendered(direct, DPI), rendered(back, DPI))


for name, options in REPORTS.items():
    definition = os.path.join(conformance if name == "conformance" else examples, name + ".xml")
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    direct, back, zrf = (os.path.join(folder, n) for n in ("direct", "back", name + ".zrf"))
    if not host_run(name, ["--report", definition, "--out", zrf, "--out", direct + ".pdf",
                           "--out", direct + ".png"] + options):
        continue
    if not host_run(name + ".zrf", ["--report", zrf, "--out", back + ".pdf", "--out", back + ".png"]):
        continue
    compare_pdfs(name, direct + ".pdf", back + ".pdf")
    # A page document keeps its places in whole page units; at twice the
    # size the report's own drawing may put a run of marked-up text half a
    # unit, one pixel, further: the PNG pages are compared give or take a
    # pixel.
    pngs = png_pages(direct), png_pages(back)
    if barcodes(pngs[0]) != barcodes(pngs[1]):
        problems.append("%s: the PNG pages hold different barcodes" % name)
    compare_pages(name, "PNG", pngs[0], pngs[1], reach=1)
    if name == BARCODES:
        haru = ["--set", "usePDF2=0"]
        if (host_run(name, ["--report", definition, "--out", direct + "-haru.pdf"] + options + haru) and
                host_run(name + ".zrf", ["--report", zrf, "--out", back + "-haru.pdf"] + haru)):
            compare_pdfs(name + " (usePDF2=0)", direct + "-haru.pdf", back + "-haru.pdf")
        if not barcodes(rendered(back + ".pdf", 150)):
            problems.append("%s: no barcode was read at all" % name)
        # The pictures are the person's to leave out.
        bare = os.path.join(folder, "bare.zrf")
        if host_run(name, ["--report", definition, "--out", bare, "--set", "includeImage=false"] + options):
            held = [picture_items(f) for f in (zrf, bare)]
            if held[0] == 0 or held[1] != 0:
                problems.append("%s: %d picture items in the ZRF file, %d with includeImage=false" %
                                (name, held[0], held[1]))

print("\n".join(problems) if problems else "ok")
