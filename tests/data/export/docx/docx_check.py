#!/usr/bin/env python3
"""Reads a DOCX package back for the export's tests.

The package check (zipfile and lxml): every relationship target is in the
archive, every r:id and r:embed of a part is among its relationships, every
part has a content type, drawing ids are unique. Then python-docx gives the
page set-up and the texts of the body, header and footer tables. Prints one
line per finding; "error ..." lines are failures.
"""
import posixpath
import sys
import zipfile

import docx
from lxml import etree

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"


def rels_name(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def check_package(path):
    z = zipfile.ZipFile(path)
    names = z.namelist()
    print("entries " + " ".join(names))
    types = etree.fromstring(z.read("[Content_Types].xml"))
    defaults = {d.get("Extension"): d.get("ContentType") for d in types.iter("{%s}Default" % CT)}
    overrides = {o.get("PartName"): o.get("ContentType") for o in types.iter("{%s}Override" % CT)}
    for name in names:
        if name.endswith("/"):
            continue
        ext = name.rsplit(".", 1)[-1]
        if "/" + name not in overrides and ext not in defaults:
            print("error no content type for " + name)
    for part in overrides:
        if part[1:] not in names:
            print("error content type for a missing part " + part)
    docpr = []
    for name in names:
        if not name.endswith(".rels"):
            continue
        rels = etree.fromstring(z.read(name))
        folder = posixpath.dirname(posixpath.dirname(name))
        for rel in rels.iter("{%s}Relationship" % PR):
            target = posixpath.normpath(posixpath.join(folder, rel.get("Target")))
            if target not in names:
                print("error %s names missing %s" % (name, target))
    for name in names:
        if not name.endswith(".xml") or name.startswith("[") or name.startswith("docProps"):
            continue
        root = etree.fromstring(z.read(name))
        ids = set()
        rn = rels_name(name)
        if rn in names:
            ids = {r.get("Id") for r in etree.fromstring(z.read(rn)).iter("{%s}Relationship" % PR)}
        for el in root.iter():
            for attr in ("{%s}id" % R, "{%s}embed" % R):
                value = el.get(attr)
                if value is not None and value not in ids:
                    print("error %s refers to %s, which %s lacks" % (name, value, rn))
        for el in root.iter("{%s}docPr" % WP):
            docpr.append(el.get("id"))
    if len(docpr) != len(set(docpr)):
        print("error drawing ids repeat: " + " ".join(docpr))
    print("drawings %d" % len(docpr))


def table_texts(prefix, tables):
    for table in tables:
        # The elements themselves, kept alive: lxml hands out the same proxy
        # for an element while one exists, where an id() could be reused.
        seen = set()
        for row in table.rows:
            for cell in row.cells:
                if cell._tc in seen:
                    continue
                seen.add(cell._tc)
                text = cell.text.replace("\n", " | ")
                if text:
                    print("%s %s" % (prefix, text))


def main(path):
    check_package(path)
    document = docx.Document(path)
    for section in document.sections:
        print("section %s %s %s" % (section.page_width.pt, section.page_height.pt, section.orientation))
        print("margins %s %s %s %s" % (section.top_margin.pt, section.right_margin.pt,
                                       section.bottom_margin.pt, section.left_margin.pt))
        print("band distances %s %s" % (section.header_distance.pt, section.footer_distance.pt))
        table_texts("header", section.header.tables)
        table_texts("footer", section.footer.tables)
    print("tables %d" % len(document.tables))
    table_texts("cell", document.tables)
    breaks = len(document.element.body.findall(".//{%s}br" % docx.oxml.ns.nsmap["w"]))
    print("breaks %d" % breaks)


if __name__ == "__main__":
    main(sys.argv[1])
