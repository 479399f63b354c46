# Reads an ODT package as an OpenDocument reader would and prints what the
# export test compares: the package facts, then every table's paragraphs.
import os
import sys

from odf.opendocument import load
from odf import table, teletype, text

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from odf_package import print_package_facts  # noqa: E402

path = sys.argv[1]
print_package_facts(path)
document = load(path)
for t in document.getElementsByType(table.Table):
    for p in t.getElementsByType(text.P):
        line = teletype.extractText(p)
        if line:
            print("cell", line)
