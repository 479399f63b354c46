#!/usr/bin/env python3
"""Checks an OOXML package (PPTX, DOCX, XLSX) with zipfile and lxml alone.

Every relationship target is in the archive, every r:id and r:embed of a
part is one of that part's relationships, every part has a content type.
For presentations also: the slide list of presentation.xml names the slide
parts, the shape ids of each slide are unique, each table row has one cell
per grid column. Prints one line per finding ("problem ..."), then for a
presentation "slides N", and per slide "slide K pictures P tables T" and
"text K <text>" for every table cell text; the last line is "checked".
Exits 1 when a problem was found.
"""

import posixpath
import sys
import zipfile

from lxml import etree

REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
P_NS = "http://schemas.openxmlformats.org/presentationml/2006/main"
A_NS = "http://schemas.openxmlformats.org/drawingml/2006/main"
SLIDE_TYPE = R_NS + "/slide"

problems = []


def problem(text):
    problems.append(text)
    print("problem " + text)


def rels_name(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def read_rels(archive, names, part):
    """Id -> (type, absolute target) of the part's relationships."""
    rels = {}
    name = rels_name(part)
    if name not in names:
        return rels
    root = etree.fromstring(archive.read(name))
    base = posixpath.dirname(part)
    for rel in root.findall("{%s}Relationship" % REL_NS):
        target = rel.get("Target")
        if rel.get("TargetMode") == "External":
            continue
        full = posixpath.normpath(posixpath.join(base, target)).lstrip("/")
        if full not in names:
            problem("%s: target %s missing" % (name, full))
        if rel.get("Id") in rels:
            problem("%s: id %s twice" % (name, rel.get("Id")))
        rels[rel.get("Id")] = (rel.get("Type"), full)
    return rels


def main(path):
    with zipfile.ZipFile(path) as archive:
        if archive.testzip() is not None:
            problem("bad entry " + archive.testzip())
        names = set(archive.namelist())
        types = etree.fromstring(archive.read("[Content_Types].xml"))
        defaults = {d.get("Extension").lower() for d in types.findall("{%s}Default" % CT_NS)}
        overrides = {o.get("PartName").lstrip("/") for o in types.findall("{%s}Override" % CT_NS)}
        for name in sorted(names):
            if name.endswith("/") or name == "[Content_Types].xml":
                continue
            extension = name.rsplit(".", 1)[-1].lower()
            if name not in overrides and extension not in defaults:
                problem("no content type for " + name)
        for part in sorted(overrides):
            if part not in names:
                problem("content type for missing part " + part)
        read_rels(archive, names, "")
        parts = {}
        for name in sorted(names):
            if not name.endswith(".xml") or "/_rels/" in name or name == "[Content_Types].xml":
                continue
            rels = read_rels(archive, names, name)
            root = etree.fromstring(archive.read(name))
            parts[name] = (root, rels)
            for element in root.iter():
                for attribute in ("{%s}id" % R_NS, "{%s}embed" % R_NS, "{%s}link" % R_NS):
                    value = element.get(attribute)
                    if value is not None and value not in rels:
                        problem("%s: %s not among its relationships" % (name, value))
        if "ppt/presentation.xml" in parts:
            check_presentation(names, parts)
    print("checked")
    return 1 if problems else 0


def check_presentation(names, parts):
    root, rels = parts["ppt/presentation.xml"]
    listed = []
    for entry in root.iter("{%s}sldId" % P_NS):
        kind, target = rels.get(entry.get("{%s}id" % R_NS), (None, None))
        if kind != SLIDE_TYPE:
            problem("slide id %s is no slide relationship" % entry.get("id"))
        listed.append(target)
    slides = sorted((n for n in names if n.startswith("ppt/slides/slide") and n.endswith(".xml")),
                    key=lambda n: int(n[len("ppt/slides/slide"):-4]))
    if listed != slides:
        problem("slide list %s differs from the slide parts %s" % (listed, slides))
    print("slides %d" % len(listed))
    for number, name in enumerate(listed, 1):
        slide = parts[name][0]
        ids = [e.get("id") for e in slide.iter("{%s}cNvPr" % P_NS)]
        if len(ids) != len(set(ids)):
            problem("%s: shape ids repeat: %s" % (name, ids))
        tables = list(slide.iter("{%s}tbl" % A_NS))
        for table in tables:
            columns = len(table.findall("{%s}tblGrid/{%s}gridCol" % (A_NS, A_NS)))
            for row in table.findall("{%s}tr" % A_NS):
                cells = len(row.findall("{%s}tc" % A_NS))
                if cells != columns:
                    problem("%s: a row of %d cells in a grid of %d columns" % (name, cells, columns))
            for cell in table.iter("{%s}tc" % A_NS):
                # A cell's paragraphs are its lines.
                text = "\n".join("".join(t.text or "" for t in p.iter("{%s}t" % A_NS))
                                  for p in cell.iter("{%s}p" % A_NS))
                if text:
                    print("text %d %s" % (number, text.replace("\n", "\\n")))
        pictures = len(list(slide.iter("{%s}pic" % P_NS)))
        print("slide %d pictures %d tables %d" % (number, pictures, len(tables)))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
