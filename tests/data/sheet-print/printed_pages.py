"""For each PDF given, prints "<file> pages <n> blank <pages> aspect <a>":
its page count, the pages without ink (poppler's picture of each page at a
low resolution, no pixel darker than light grey; "-" for none) and the
width over the height of the inked box of its first page."""
import glob
import os
import subprocess
import sys
import tempfile


def grey_pages(pdf, folder):
    subprocess.run(["pdftoppm", "-r", "24", "-gray", pdf, os.path.join(folder, "p")], check=True)
    for name in sorted(glob.glob(os.path.join(folder, "p*.pgm")),
                       key=lambda n: int(n.rsplit("-", 1)[1].split(".")[0])):
        data = open(name, "rb").read()
        magic, size, depth, pixels = data.split(b"\n", 3)
        width, height = map(int, size.split())
        yield width, height, pixels


def inked_box(width, height, pixels):
    rows = [y for y in range(height) if min(pixels[y * width:(y + 1) * width]) < 200]
    if not rows:
        return None
    columns = [x for x in range(width) if min(pixels[x::width][:height]) < 200]
    return columns[0], rows[0], columns[-1], rows[-1]


for pdf in sys.argv[1:]:
    with tempfile.TemporaryDirectory() as folder:
        blank, aspect, count = [], 0.0, 0
        for number, (width, height, pixels) in enumerate(grey_pages(pdf, folder), 1):
            count = number
            box = inked_box(width, height, pixels)
            if box is None:
                blank.append(str(number))
            elif number == 1:
                aspect = (box[2] - box[0] + 1) / (box[3] - box[1] + 1)
        print(os.path.basename(pdf), "pages", count, "blank", ",".join(blank) or "-",
              "aspect %.4f" % aspect)
