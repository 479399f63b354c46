#!/usr/bin/env python3
"""Faces, weights and slants on both PDF paths, read back as a reader sees them.

Exports tests/data/pdf-faces/faces.xml (a serif family regular, italic and
bold with accented words; a Korean gothic face regular, bold and italic; a
family without a bold face) to PDF on the default path and on the libHaru
path (usePDF2=0), and to the page picture, and checks:
- pdffonts: the faces the families, weights and slants resolve to are
  embedded (the serif's regular, italic and bold faces, the gothic's bold
  face);
- pdftotext -bbox: each box gives its words back whole ("Crème", "Brûlée"
  one word each), and on the libHaru path each word lies where the default
  path puts it (within 1.5 points) wherever the two place text alike: the
  default path sets a run at the bold face's own advances, the libHaru path
  every character where the layout put it, so bold boxes are left out;
- the pages drawn by pdftoppm and the picture: a bold box's glyphs carry
  more ink than the regular box's (ink per glyph box), the bold face's own or
  the regular face stroked where the family has no bold face, and so does
  its Hangul word, which the libHaru path sets in a font the reader picks by
  name; an italic box without an italic face leans, its Hangul word too.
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

DATA = os.path.join(os.path.dirname(HERE), "data", "pdf-faces")
REPORT = os.path.join(DATA, "faces.xml")
SCALE = 2  # the picture export's pixels per point
TOLERANCE = 1.5  # points between the two paths' word boxes

check = readers.Checks()


def embedded_fonts(pdf):
    """Base names (subset tag and style suffix left off) of the embedded fonts."""
    out = subprocess.run(["pdffonts", pdf], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines()[2:]:
        cols = line.split()
        # name, type words, encoding, then emb sub uni and the object number.
        if len(cols) >= 6 and cols[-5] == "yes":
            names.add(re.sub(r"^[A-Z]{6}\+", "", cols[0]).split(",")[0])
    return names


def words(pdf):
    """(xMin, yMin, xMax, yMax, word) of every word pdftotext finds."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True).stdout.decode("utf-8")
    found = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                         out):
        found.append(tuple(float(m.group(i)) for i in range(1, 5)) + (m.group(5),))
    return found


def box_words(all_words, box):
    """The words whose middle lies in the box, left to right."""
    x1, y1, x2, y2, _ = box
    inside = [w for w in all_words if x1 <= (w[0] + w[2]) / 2 <= x2 and y1 <= (w[1] + w[3]) / 2 <= y2]
    return sorted(inside, key=lambda w: w[0])


def box_ink(mask, box):
    x1, y1, x2, y2 = (v * SCALE for v in box[:4])
    return mask[y1 + 2:y2 - 2, x1 + 2:x2 - 2]


def word_ink(mask, word):
    """The ink of a word's box from pdftotext, a point wider each way."""
    x1, y1, x2, y2 = (int(round(v * SCALE)) for v in word[:4])
    return mask[y1 - SCALE:y2 + SCALE, x1 - SCALE:x2 + SCALE]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    env = readers.host_environment(a.work, DATA)
    out = {k: os.path.join(a.work, "faces-%s" % k) for k in ("library", "haru", "picture")}
    for f in out.values():
        for ext in (".pdf", ".png"):
            if os.path.exists(f + ext):
                os.remove(f + ext)
    runs = [["--format", "PDF", "--out", out["library"] + ".pdf", "--format", "Image", "--out",
             out["picture"] + ".png"],
            ["--set", "usePDF2=0", "--format", "PDF", "--out", out["haru"] + ".pdf"]]
    for args in runs:
        p = subprocess.run([a.host, "--report", REPORT, "--quiet", "--strict"] + args, env=env,
                           capture_output=True, timeout=120)
        if p.returncode != 0:
            print("export failed: %s" % p.stderr.decode("utf-8", "replace")[-2000:])
            return 1
    b = readers.text_boxes(REPORT)
    pages = {"picture": readers.ink_mask(out["picture"] + ".png")}
    placed = {}
    for path in ("library", "haru"):
        pdf = out[path] + ".pdf"
        fonts = embedded_fonts(pdf)
        for face in ("LiberationSerif", "LiberationSerif-Italic", "LiberationSerif-Bold", "NanumGothic",
                     "NanumGothicBold"):
            check("%s: %s embedded" % (path, face), face in fonts, "embedded: %s" % sorted(fonts))
        subprocess.run(["pdftoppm", "-r", str(72 * SCALE), "-png", "-singlefile", pdf, out[path]], check=True)
        pages[path] = readers.ink_mask(out[path] + ".png")
        found = words(pdf)
        placed[path] = {k: box_words(found, box) for k, box in b.items()}
        for k, box in sorted(b.items()):
            got = [w[4] for w in placed[path][k]]
            check("%s %s: whole words" % (path, k), got == box[4].split(), "pdftotext -bbox gives %r" % got)

    for k in sorted(b):
        if k.endswith("_B"):
            continue
        lib, haru = placed["library"][k], placed["haru"][k]
        if len(lib) != len(haru):
            continue  # already reported
        off = max((max(abs(p[0] - q[0]), abs(p[2] - q[2])) for p, q in zip(lib, haru)), default=0)
        check("haru %s: words where the default path puts them" % k, off <= TOLERANCE,
              "%.2f points apart" % off)

    for path, page in sorted(pages.items()):
        # Bold serif letters placed at the regular advances touch, which
        # merges glyph boxes; a stroked face gains less than a bold one.
        for bold, regular, factor in (("SERIF_B", "SERIF", 1.1), ("GOTHIC_B", "GOTHIC", 1.2),
                                      ("PLAIN_B", "PLAIN", 1.1)):
            wb = readers.glyph_weight(box_ink(page, b[bold]))
            wr = readers.glyph_weight(box_ink(page, b[regular]))
            check("%s %s: heavier than %s" % (path, bold, regular), wb > factor * wr,
                  "ink per glyph box %.3f against %.3f" % (wb, wr))
        lean = readers.slant(box_ink(page, b["GOTHIC_I"]))
        upright = readers.slant(box_ink(page, b["GOTHIC"]))
        check("%s GOTHIC_I: leans" % path, lean > upright, "shear %.1f against %.1f" % (lean, upright))
        # The Hangul word alone, which the libHaru path sets in a font the
        # reader picks by name: stroked and slanted there too where the
        # family has no such face (where the default path puts the word).
        hangul = {k: placed["library"][k][0] for k in ("PLAIN", "PLAIN_B", "GOTHIC", "GOTHIC_I")}
        wb = readers.glyph_weight(word_ink(page, hangul["PLAIN_B"]))
        wr = readers.glyph_weight(word_ink(page, hangul["PLAIN"]))
        check("%s PLAIN_B: its Hangul heavier" % path, wb > 1.1 * wr, "ink per glyph box %.3f against %.3f" % (wb, wr))
        lean = readers.slant(word_ink(page, hangul["GOTHIC_I"]))
        upright = readers.slant(word_ink(page, hangul["GOTHIC"]))
        check("%s GOTHIC_I: its Hangul leans" % path, lean > upright, "shear %.1f against %.1f" % (lean, upright))

    return check.finish()


if __name__ == "__main__":
    sys.exit(main())
