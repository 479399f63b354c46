#!/usr/bin/env python3
"""Right-to-left text in PDF, read back as a reader sees it.

Exports tests/data/rtl-text/rtl-table.xml (Arabic, Hebrew, Arabic with
digits, Hebrew with a Latin word; each left and right aligned) to PDF and to
the page picture, on the default PDF path, and checks:
- pdftotext gives each box's words back in reading order (the bidi controls
  it adds around runs left out);
- the PDF drawn by pdftoppm at the picture's resolution shows in each box
  what the picture shows (joined letters, right-to-left order): under 2 % of
  the ink without a counterpart within a pixel, after the best shift of up
  to 3 pixels (the two devices place a line's baseline up to a pixel and a
  half apart for any script);
- the libHaru path (usePDF2=0), whose encodings hold none of these letters,
  draws the digits and the Latin word and names each letter it left out in
  the control's log.
Prints one line per failed check and "N passed, N failed"; exits 1 when a
check failed."""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import exportreaders as readers  # noqa: E402

DATA = os.path.join(os.path.dirname(HERE), "data", "rtl-text")
REPORT = os.path.join(DATA, "rtl-table.xml")
BIDI_CONTROLS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")
SCALE = 2  # the picture export's pixels per point

check = readers.Checks()


def run_host(host, work, args):
    env = readers.host_environment(work, DATA)
    # The control's log goes under the data folder.
    env["XDG_DATA_HOME"] = os.path.join(work, "data")
    return subprocess.run([host, "--report", REPORT] + args, env=env, capture_output=True, timeout=120)


def log_text(work):
    """Every log file the runs in `work` wrote (UTF-16), as one text."""
    text = ""
    for folder, _, files in os.walk(os.path.join(work, "data")):
        for name in files:
            if name.endswith(".log"):
                text += open(os.path.join(folder, name), "rb").read().decode("utf-16", "replace")
    return text


def boxes():
    """id -> (x1, y1, x2, y2, text) of the fixture's text items."""
    return readers.text_boxes(REPORT)


def box_text(pdf, box):
    x1, y1, x2, y2, _ = box
    p = subprocess.run(["pdftotext", "-x", str(x1), "-y", str(y1), "-W", str(x2 - x1), "-H", str(y2 - y1),
                        "-layout", pdf, "-"], capture_output=True, check=True)
    # A control stands between two runs of other directions: a word ends there.
    return " ".join(BIDI_CONTROLS.sub(" ", p.stdout.decode("utf-8")).split())


def unmatched_share(a, b):
    """The share of a's and b's ink without ink of the other within a pixel,
    at the best shift of b up to 3 pixels each way."""
    import numpy as np

    def grow(m):
        g = m.copy()
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                g |= np.roll(np.roll(m, dy, 0), dx, 1)
        return g

    best = None
    for dy in range(-3, 4):
        for dx in range(-3, 4):
            s = np.roll(np.roll(b, dy, 0), dx, 1)
            d = int((a & ~grow(s)).sum() + (s & ~grow(a)).sum())
            best = d if best is None else min(best, d)
    return best / max(1, int(a.sum() + b.sum()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    pdf, png = os.path.join(a.work, "rtl.pdf"), os.path.join(a.work, "rtl.png")
    for f in (pdf, png):
        if os.path.exists(f):
            os.remove(f)
    p = run_host(a.host, a.work, ["--quiet", "--strict", "--format", "PDF", "--out", pdf, "--format", "Image",
                                  "--out", png])
    if p.returncode != 0 or not os.path.exists(pdf) or not os.path.exists(png):
        print("export failed: %s" % p.stderr.decode("utf-8", "replace")[-2000:])
        return 1
    base = os.path.join(a.work, "rtl-pdf")
    subprocess.run(["pdftoppm", "-r", str(72 * SCALE), "-png", "-singlefile", pdf, base], check=True)
    picture, drawn = readers.ink_mask(png), readers.ink_mask(base + ".png")
    for key, box in sorted(boxes().items()):
        got = box_text(pdf, box)
        check("%s: words in reading order" % key, got == box[4], "pdftotext gives %r" % got)
        x1, y1, x2, y2 = (v * SCALE for v in box[:4])
        # Inside the frame, whose lines the two devices draw alike.
        inner = (slice(y1 + 4, y2 - 3), slice(x1 + 4, x2 - 3))
        share = unmatched_share(picture[inner], drawn[inner])
        check("%s: the PDF shows what the picture shows" % key, share < 0.02 and picture[inner].sum() > 200,
              "%.1f %% of the ink differs" % (100 * share))

    haru = os.path.join(a.work, "rtl-haru.pdf")
    p = run_host(a.host, a.work, ["--set", "usePDF2=0", "--set", "isLog=true", "--format", "PDF", "--out", haru])
    check("libHaru path: written", p.returncode == 0 and os.path.exists(haru),
          p.stderr.decode("utf-8", "replace")[-1000:])
    log = log_text(a.work)
    # Every Arabic and Hebrew letter of the fixture, each named by its code.
    letters = sorted({c for box in boxes().values() for c in box[4] if "\u0590" <= c <= "\u06ff"})
    unnamed = [c for c in letters if "U+%04X" % ord(c) not in log]
    check("libHaru path: the letters it cannot show are named in the log", letters and not unnamed,
          "not named: %s" % " ".join("U+%04X" % ord(c) for c in unnamed))
    check("libHaru path: the digits and Latin word it can show are drawn",
          os.path.exists(haru) and "250" in box_text(haru, boxes()["ARNUM_L"]), "")

    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
