# Reads an ODT package as an OpenDocument reader would and prints what the
# export test compares: the package facts, then every table's paragraphs.
import sys
import zipfile

from odf.opendocument import load
from odf import table, teletype, text

path = sys.argv[1]
with zipfile.ZipFile(path) as package:
    first = package.infolist()[0]
    print("first", first.filename, first.compress_type, len(first.extra),
          package.read(first).decode("ascii"))
    for info in package.infolist():
        print("entry", info.filename)
document = load(path)
for t in document.getElementsByType(table.Table):
    for p in t.getElementsByType(text.P):
        line = teletype.extractText(p)
        if line:
            print("cell", line)
