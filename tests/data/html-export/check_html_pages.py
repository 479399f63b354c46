"""Exports reports to HTML and PDF with the host and checks the HTML pages.

For each report: no address in the HTML file leads outside its picture
folder (name.files beside name.html) or names a home, temp or work folder;
every picture it names is there, a PNG with ink on it; and the first page as
headless Chromium shows it has ink wherever the PDF's first page (pdftoppm,
same scale) has it, tile by tile, give or take a tile. Prints "ok" or what
is wrong.

usage: check_html_pages.py HOST EXAMPLES CONFORMANCE_DIR WORK
"""

import os
import re
import subprocess
import sys
import urllib.parse

import numpy
from PIL import Image

host, examples, conformance, work = sys.argv[1:5]
os.makedirs(os.path.join(work, "cfg", "ZelViewer"), exist_ok=True)
conf = os.path.join(work, "cfg", "ZelViewer", "allowed-folders.conf")
with open(conf, "w") as f:
    f.write("@defaults\n%s\n%s\n%s\n" % (examples, conformance, work))
os.chmod(conf, 0o600)
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "cfg"), QT_QPA_PLATFORM="offscreen")
if os.path.exists(os.path.join(work, "sales_ledger.db")):
    os.remove(os.path.join(work, "sales_ledger.db"))
subprocess.run(["sqlite3", os.path.join(work, "sales_ledger.db")], check=True,
               input=open(os.path.join(examples, "sales_ledger.sql"), "rb").read())


def lrfile(pairs):
    return "datasource=" + "".join('%s#"LRfile:%s"#' % (q, os.path.join(examples, f)) for q, f in pairs)


REPORTS = {
    "orders_by_region": ["--data", "ORDERS=" + os.path.join(examples, "orders_by_region.csv")],
    "sales_ledger": ["--database", "SQLite3:" + os.path.join(work, "sales_ledger.db")],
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
# Where the HTML page may show less than the PDF, tile by tile; every
# report is held to the same share.
SHARE = {}
TILE = 16
problems = []


def export(name, fmt, out):
    definition = os.path.join(conformance if name == "conformance" else examples, name + ".xml")
    p = subprocess.run([host, "--quiet", "--report", definition, "--format", fmt, "--out", out] + REPORTS[name],
                       env=env, capture_output=True, timeout=300)
    if p.returncode != 0:
        problems.append("%s as %s: %s" % (name, fmt, p.stderr.decode("utf-8", "replace")[-500:]))
        return False
    return True


def inked(png):
    a = numpy.asarray(Image.open(png).convert("L"), dtype=numpy.int16)
    return a < 200


def check_addresses(name, html_path, text):
    base = os.path.dirname(html_path)
    folder = os.path.realpath(os.path.join(base, name + ".files"))
    for bad in ("/tmp/", "/home/", "/root/", os.path.expanduser("~") + "/", "__$$", "file:", work):
        if bad in text:
            problems.append("%s: the file names %r" % (name, bad))
    srcs = re.findall(r'\bsrc\s*=\s*"([^"]*)"', text) + re.findall(r"url\('([^']*)'\)", text)
    pictures = 0
    for src in srcs:
        if src == "":
            continue
        path = urllib.parse.unquote(src)
        target = os.path.realpath(os.path.join(base, path))
        if urllib.parse.urlparse(src).scheme or src.startswith("/") or \
                os.path.commonpath([target, folder]) != folder:
            problems.append("%s: %r leads outside %s.files/" % (name, src, name))
            continue
        if not os.path.isfile(target):
            problems.append("%s: %r is not there" % (name, src))
            continue
        if not inked(target).any():
            problems.append("%s: %r is blank" % (name, src))
        pictures += 1
    return pictures


def compare_first_page(name, html_path, pdf_path):
    prefix = os.path.join(work, name + "-pdf")
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-f", "1", "-l", "1", "-singlefile", pdf_path, prefix],
                   check=True)
    pdf = inked(prefix + ".png")
    h, w = pdf.shape
    shot = os.path.join(work, name + "-html.png")
    # The page lies in the body's margin of 8 pixels.
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--user-data-dir=" + os.path.join(work, "chromium"), "--screenshot=" + shot,
                    "--window-size=%d,%d" % (w + 16, h + 16), "file://" + html_path],
                   check=True, capture_output=True, timeout=120)
    full = inked(shot)
    rows, cols = h // TILE, w // TILE

    def tiles(mask):
        m = mask[:rows * TILE, :cols * TILE].reshape(rows, TILE, cols, TILE)
        return m.mean(axis=(1, 3)) > 0.01

    want = tiles(pdf)
    # The HTML page leaves out the paper's margins that the PDF page keeps:
    # the page's content is matched where it lines up best.
    pad = 64
    padded = numpy.pad(full, pad)
    best = 0.0
    best_near = None
    for dy in range(-8, 57, 4):
        for dx in range(-8, 57, 4):
            y0, x0 = pad + 8 - dy, pad + 8 - dx
            have = tiles(padded[y0:y0 + h, x0:x0 + w])
            near = have.copy()
            for ny in (-1, 0, 1):
                for nx in (-1, 0, 1):
                    near |= numpy.roll(numpy.roll(have, ny, axis=0), nx, axis=1)
            share = (want & near).sum() / max(1, want.sum())
            if best_near is None or share > best:
                best, best_near = share, near
    near = best_near
    if want.sum() == 0:
        problems.append("%s: the PDF's first page is blank" % name)
        return
    share = best
    if share < SHARE.get(name, 0.97):
        lost = numpy.argwhere(want & ~near)[:8] * TILE
        problems.append("%s: the HTML page shows %.1f%% of the PDF page's inked tiles; none near (x,y) %s" %
                        (name, 100 * share, ", ".join("(%d,%d)" % (x, y) for y, x in lost)))


for name in REPORTS:
    html_path = os.path.join(work, "out", name, name + ".html")
    pdf_path = os.path.join(work, "out", name, name + ".pdf")
    os.makedirs(os.path.dirname(html_path), exist_ok=True)
    if not (export(name, "Html", html_path) and export(name, "PDF", pdf_path)):
        continue
    text = open(html_path, encoding="utf-8").read()
    pictures = check_addresses(name, html_path, text)
    if name in ("chart_gallery", "charts_by_region", "items_showcase", "conformance") and pictures == 0:
        problems.append("%s: no picture in the HTML page" % name)
    compare_first_page(name, html_path, pdf_path)

print("\n".join(problems) if problems else "ok")
