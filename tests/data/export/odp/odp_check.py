# Reads an ODP package as an OpenDocument reader would and prints what the
# export test compares: the package facts, then every slide with the
# paragraphs of its tables and the number of its pictures and shapes.
import os
import sys

from odf.opendocument import load
from odf import draw, table, teletype, text

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from odf_package import print_package_facts  # noqa: E402

path = sys.argv[1]
print_package_facts(path)
document = load(path)
pages = document.getElementsByType(draw.Page)
print("pages", len(pages))
for number, page in enumerate(pages, 1):
    print("page", number, page.getAttribute("name"))
    for t in page.getElementsByType(table.Table):
        for p in t.getElementsByType(text.P):
            line = teletype.extractText(p)
            if line:
                print("cell", number, line)
    print("pictures", number, len(page.getElementsByType(draw.Image)))
    print("shapes", number, len(page.getElementsByType(draw.Connector)) +
          len(page.getElementsByType(draw.CustomShape)))
