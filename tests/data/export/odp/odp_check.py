# Reads an ODP package as an OpenDocument reader would and prints what the
# export test compares: the package facts, then every slide with the
# paragraphs of its tables and the number of its pictures and shapes.
import sys
import zipfile

from odf.opendocument import load
from odf import draw, table, teletype, text

path = sys.argv[1]
with zipfile.ZipFile(path) as package:
    first = package.infolist()[0]
    print("first", first.filename, first.compress_type, len(first.extra),
          package.read(first).decode("ascii"))
    for info in package.infolist():
        print("entry", info.filename)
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
