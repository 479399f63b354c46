# Prints the runs of the first sheet's text cells as LibreOffice reads the
# workbook, for the XLSX writer's tests: the workbook is converted to a flat
# OpenDocument spreadsheet and each cell's paragraphs and spans are printed
# with the look their automatic text style gives them.
#
# usage: xlsx_rich_runs.py WORKBOOK WORK_FOLDER
# cell <n> <paragraph>|<text>|<bold>|<italic>|<underline>|<strike>|<colour>|<size>|<face>
# (a span's look; "-" for text outside spans), then "end".
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

book, work = sys.argv[1:3]
profile = os.path.join(work, "lo-profile")
subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "fods",
                "--outdir", work, book], check=True, capture_output=True, timeout=180)
flat = os.path.join(work, os.path.splitext(os.path.basename(book))[0] + ".fods")
ns = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}
root = ET.parse(flat).getroot()
looks = {}
for style in root.iter("{%s}style" % ns["style"]):
    props = style.find("style:text-properties", ns)
    if style.get("{%s}family" % ns["style"]) != "text" or props is None:
        continue
    get = lambda name, key: props.get("{%s}%s" % (ns[name], key), "")
    looks[style.get("{%s}name" % ns["style"])] = "|".join([
        "bold" if get("fo", "font-weight") == "bold" else "",
        "italic" if get("fo", "font-style") == "italic" else "",
        "underline" if get("style", "text-underline-style") not in ("", "none") else "",
        "strike" if get("style", "text-line-through-type") not in ("", "none") else "",
        get("fo", "color").lower(),
        get("fo", "font-size"),
        get("style", "font-name"),
    ])
sheet = root.find(".//table:table", ns)
number = 0
for cell in sheet.iter("{%s}table-cell" % ns["table"]):
    paragraphs = cell.findall("text:p", ns)
    if not paragraphs:
        continue
    number += 1
    for p_index, p in enumerate(paragraphs):
        if p.text:
            print("cell %d %d|%s|-" % (number, p_index, p.text))
        for span in p:
            if span.tag == "{%s}span" % ns["text"]:
                print("cell %d %d|%s|%s" % (number, p_index, "".join(span.itertext()),
                                            looks.get(span.get("{%s}style-name" % ns["text"]), "?")))
            if span.tail:
                print("cell %d %d|%s|-" % (number, p_index, span.tail))
print("end")
