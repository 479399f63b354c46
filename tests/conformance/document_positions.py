#!/usr/bin/env python3
"""Exports reports to PDF and to a document format with the host and checks,
with positions.py, that LibreOffice shows every word of the document on the
page and at the place our PDF has it, and that it has the PDF's page count.

    document_positions.py --host build/asan/bin/ZelViewer4 --work DIR [--format Docx ...] [--tolerance 4]
        [--report orders_margins ...] [--baselines]
    document_positions.py --host ... --work DIR --hml
    document_positions.py --host ... --work DIR --check Odt:overflow:2:baselines --check Hml:conformance:2 ...

--format may be given more than once (Docx, Odt, Odp, Pptx, Rtf, Hwp); each
report goes to PDF once and to every format named; --report (repeatable)
checks only the reports named, in every format given. Prints one line per
format and report ("Odt orders_by_region ok") and the words that moved or are
missing; the exit status is 1 when a report does not match. With --hml, which LibreOffice does
not read, the reports go to HML and the file's XML is read instead: every
text cell where our PDF sets its first word (positions.compare_hml), and for
the reports with a page number in their page header one HEADER per page, each
holding its page's number. With --check (repeatable) only the comparisons
named are made, each with its own tolerance and kind, and their lines name
both ("Odt overflow 2 baselines ok"); every report is exported once, to PDF
and to all the formats its checks name, in one run of the host, and every
document is converted in one run of LibreOffice, whose start costs more than
a conversion.
"""

import argparse
import os
import re
import subprocess
import sys

import positions

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EXAMPLES = os.path.join(ROOT, "examples")
DATA = os.path.join(ROOT, "tests", "data")
ORDERS = ["--data", "ORDERS=" + os.path.join(EXAMPLES, "orders_by_region.csv")]
CONFORMANCE = os.path.join(DATA, "conformance")

# What a document format cannot show as the PDF does, by report: the words
# left out of the comparison and why. "*" holds what no format shows.
KNOWN = {
    "*": {
        "conformance": {
            # The check box is not drawn, so its label starts where the box is.
            "PAID": "a check box's label",
            # The spaced-out text stands where the PDF has it, but pdftotext
            # groups its first letters into other words on each side.
            "SP": "letter spacing",
            "AC": "letter spacing",
        },
    },
}
# The Hangul of a Latin face: our PDF sets it in the Hangul fallback face,
# LibreOffice in a CJK face of its own whose taller line moves the line up.
for _fmt in ("Odt", "Odp", "Pptx"):
    KNOWN[_fmt] = {"conformance": {"Serif": "Hangul fallback face", "face": "Hangul fallback face",
                                   "FACE16": "Hangul fallback face"}}
# Marked-up text keeps the item's font in every run: the words after a
# larger run on its line start further left (its line stands where the PDF
# has it).
for _fmt in ("Odt", "Odp", "Pptx"):
    KNOWN[_fmt]["markup_lines"] = {w: "a run's own size" for w in ("큰글자", "SMALLER")}
# A slide's marked-up lines: LibreOffice's slides put a space of their own
# between Hangul and Latin letters, which a presentation file cannot switch
# off (SCRIPT_SPACED judges the words after such a change by their height).
# The widened line of the plain cell no longer fits its cell: the reader
# breaks it again before "long", and the cell's later lines stand a line
# lower.
KNOWN["Pptx"]["markup_lines"].update({w: "the reader's space between Hangul and Latin letters" for w in (
    "long", "enough", "that", "the", "item", "breaks", "it", "WRAP", "PED", "onto", "a", "line", "of",
    "its", "own")})
# The same face sets the Hangul words of a line wider on a slide: the Latin
# word after them starts a little over the tolerance to the right.
KNOWN["Pptx"]["conformance"].update({w: "after Hangul in a Latin face"
                                      for w in ("BOLDTEXT", "ITALICTEXT", "STRIKETEXT", "REDTEXT")})
# The spaced-out letters stand where the PDF has them, but pdftotext groups
# ODT's "CED" into one word.
KNOWN["Odt"]["conformance"].update({w: "letter spacing" for w in ("E", "D")})
# RTF frames take the engine's lines, a thick border's inset and the inner
# margins, and vertical text is a text box of its own: only the faces and the
# letter spacing differ.
KNOWN["Rtf"] = {"conformance": dict(KNOWN["Odt"]["conformance"], **{"자간": "letter spacing"})}
# Its marked-up lines keep the item's font in every run too.
KNOWN["Rtf"]["markup_lines"] = dict(KNOWN["Odt"]["markup_lines"])
# HWP 3.0, as LibreOffice's reader draws it: positions.hwp_reader_places
# expects each cell's lines at its top (the reader ignores the cell's
# vertical alignment field and the first paragraph's space above) and judges
# the words after the first of a line by their y only (the reader sets every
# text in a Hangul face of its own). What the reader draws otherwise still:
# it takes a paragraph's line spacing as a share of its own face's line
# height, where the file's is a share of the size, so the lines of a
# wrapped text or of a larger spacing drift lower line by line.
KNOWN["Hwp"] = {"conformance": dict(
    {w: "letter spacing" for w in ("E", "D", "자간")},
    **{w: "the reader's line pitch" for w in ("LINEONE", "LINETWO", "for", "this", "narrow", "box",
                                              "WRAPEND")},
    **{w: "vertical text" for w in ("세", "로", "VERT")})}
# LibreOffice turns the Latin letters of vertical text and sets them from
# the glyphs' side, where the PDF stands them upright one under another.
KNOWN["Docx"] = {"conformance": {"VERT": "vertical text"}}
# DOCX writes no run styles of marked-up text either: the same words.
KNOWN["Docx"]["markup_lines"] = dict(KNOWN["Odt"]["markup_lines"])
# Reports each format is checked on: DOCX and HML keep their own page header
# and footer parts, so they are also checked without a page tail band.
REPORTS_OF = {
    "Docx": ["orders_by_region", "orders_no_tail", "overflow", "conformance"],
}
DEFAULT_REPORTS = ["orders_by_region", "conformance"]
# HML's own cell positions (LibreOffice reads no HML), also without a page
# tail band.
REPORTS_OF["Hwpml"] = ["orders_by_region", "orders_no_tail", "conformance"]
# The PDF sets the spaced-out text a letter at a time and vertical text a
# character at a time: the cell's first word is not one of its words.
KNOWN["Hwpml"] = {"conformance": {"SPACED": "letter spacing", "세로VERT": "vertical text"}}
for _fmt in ("Odt", "Odp", "Pptx", "Rtf"):
    REPORTS_OF[_fmt] = ["orders_by_region", "overflow", "conformance"]
# A page of four different margins whose rows reach down to the page tail:
# the slide's shapes stand where the PDF has the items. (DOCX and ODT are
# checked on it alone, named by --report, at a closer tolerance.)
REPORTS_OF["Odp"].insert(1, "orders_margins")
# Reports whose every word the document shows must be on the PDF too: the
# rest of a box too small for its text must not show in the document. (The
# other reports have words that the reader splits otherwise, such as a date
# "2026년 03월" or the spaced-out text.)
NO_EXTRA_WORDS = ("overflow",)
EXTENSIONS = {"Docx": "docx", "Odt": "odt", "Odp": "odp", "Pptx": "pptx", "Rtf": "rtf", "Hwp": "hwp"}


def known_words(fmt, name):
    """The words of report `name` that format `fmt` is not checked on."""
    known = dict(KNOWN["*"].get(name, {}))
    known.update(KNOWN.get(fmt, {}).get(name, {}))
    return known


# LibreOffice puts a gap between digits and Hangul ("2026 년"), so the words
# of such a text split apart; their place is checked by their other words.
DIGITS_AND_HANGUL = re.compile(r"[0-9].*[\uac00-\ud7a3]|[\uac00-\ud7a3].*[0-9]")
HANGUL = re.compile(r"[\uac00-\ud7a3]")

# Reports of a format whose reader sets Hangul and Latin letters apart by a
# space of its own: a word of a line that has changed between the two by
# then is judged by its height only.
SCRIPT_SPACED = {("Pptx", "markup_lines")}


def script_spaced(index, word, page_words):
    """For positions.compare(expect=...): `word` where the reference has it,
    its x counted only while its line's words up to it are of one script."""
    line = [w for w in page_words if abs(w[2] - word[2]) < 0.5 and w[1] <= word[1]]
    return word[1], word[2], len({bool(HANGUL.search(w[0])) for w in line}) < 2, 0.0

REPORTS = [
    # name, definition, host arguments, texts each page N of M must show
    ("orders_by_region", os.path.join(EXAMPLES, "orders_by_region.xml"), ORDERS, "page {n} / {m}"),
    ("orders_no_tail", os.path.join(DATA, "docx-pages", "orders_no_tail.xml"), ORDERS, "page {n} / {m}"),
    ("orders_margins", os.path.join(DATA, "docmargins", "orders_margins.xml"), ORDERS, "page {n} / {m}"),
    ("overflow", os.path.join(DATA, "odf-wrap", "overflow.xml"), [], None),
    ("markup_lines", os.path.join(DATA, "odf-wrap", "markup_lines.xml"), [], None),
    ("conformance", os.path.join(CONFORMANCE, "conformance.xml"),
     ["--set", "isLocalData=true", "--set",
      'datasource=ROWS#"LRfile:%s"' % os.path.join(CONFORMANCE, "conformance.csv")], None),
]


def export(host, env, definition, args, fmt, out):
    export_all(host, env, definition, args, [(fmt, out)])


def export_all(host, env, definition, args, outputs):
    """Every (format, path) of `outputs` from one run of the report."""
    argv = [host, "--quiet", "--strict", "--report", definition] + args
    for fmt, out in outputs:
        argv += ["--format", fmt, "--out", out]
    p = subprocess.run(argv, env=env, capture_output=True, timeout=120 * len(outputs))
    missing = [fmt for fmt, out in outputs if not os.path.exists(out)]
    if p.returncode != 0 or missing:
        raise RuntimeError("%s export of %s failed: %s" % (", ".join(missing or [f for f, _ in outputs]),
                                                          definition, p.stderr.decode("utf-8", "replace")))


def check_hml(host, env, work, tolerance):
    failed = False
    for name, definition, host_args, page_label in REPORTS:
        if name not in REPORTS_OF["Hwpml"]:
            continue
        pdf = os.path.join(work, name + ".pdf")
        hml = os.path.join(work, name + ".hml")
        export(host, env, definition, host_args, "PDF", pdf)
        export(host, env, definition, host_args, "Hwpml", hml)
        failed = not compare_hml_report(name, name, page_label, pdf, hml, tolerance) or failed
    return 1 if failed else 0


def compare_hml_report(label, name, page_label, pdf, hml, tolerance):
    """Prints, after `label`, whether the HML's cells and page headers match
    `pdf`; whether they did."""
    pages = positions.page_count(pdf)
    lines = []
    ok = True
    if page_label:
        with open(hml, encoding="utf-8", errors="replace") as f:
            text = f.read()
        headers = [re.sub(r"<[^>]+>", "", h) for h in re.findall(r"<HEADER\b.*?</HEADER>", text, re.S)]
        wrong = [n for n in range(1, pages + 1)
                 if n > len(headers) or page_label.format(n=n, m=pages) not in headers[n - 1]]
        ok = len(headers) == pages and not wrong
        lines.append("pages %d, headers %d%s" % (pages, len(headers),
                                                 ", pages without their number: %s" % wrong if wrong else ""))
    # Each text cell where the PDF sets its first word.
    report = positions.compare_hml(pdf, hml, tolerance)
    known = known_words("Hwpml", name)
    report.moved = [m for m in report.moved if m[1] not in known]
    report.missing = [m for m in report.missing if m[1] not in known]
    ok = ok and report.ok()
    lines[len(lines):] = report.lines()
    print("%s %s: %s" % (label, "ok" if ok else "DIFFERS", "; ".join(lines[:2])))
    for line in lines[2:]:
        print("  " + line)
    sys.stdout.flush()
    return ok


def parse_check(text):
    """FORMAT:REPORT:TOLERANCE[:baselines] as (format, report, tolerance, baselines)."""
    parts = text.split(":")
    names = [r[0] for r in REPORTS]
    if (len(parts) not in (3, 4) or (len(parts) == 4 and parts[3] != "baselines")
            or (parts[0] not in EXTENSIONS and parts[0] != "Hml") or parts[1] not in names):
        raise SystemExit("--check wants FORMAT:REPORT:TOLERANCE[:baselines] of the formats %s and Hml and "
                         "the reports %s, not %r" % (", ".join(EXTENSIONS), ", ".join(names), text))
    return parts[0], parts[1], float(parts[2]), len(parts) == 4


def check_label(check):
    fmt, name, tolerance, baselines = check
    return "%s %s %g%s" % (fmt, name, tolerance, " baselines" if baselines else "")


def run_checks(args, env, profile, checks):
    """Each check of `checks` (parse_check), every report exported once, to
    PDF and to each format its checks name, in one run of the host, and
    every document converted in one run of LibreOffice. Prints one line per
    check ("Odt overflow 2 baselines ok"); 1 when one did not match."""
    reports = {r[0]: r for r in REPORTS}
    names = list(dict.fromkeys(name for _, name, _, _ in checks))
    documents = {}
    folder = os.path.join(args.work, "documents")
    os.makedirs(folder, exist_ok=True)
    for name in names:
        _, definition, host_args, _ = reports[name]
        outputs = [("PDF", os.path.join(args.work, name + ".pdf"))]
        for fmt in dict.fromkeys(f for f, n, _, _ in checks if n == name):
            extension = "hml" if fmt == "Hml" else EXTENSIONS[fmt]
            documents[(fmt, name)] = os.path.join(folder, "%s.%s.%s" % (name, fmt, extension))
            outputs.append(("Hwpml" if fmt == "Hml" else fmt, documents[(fmt, name)]))
        export_all(args.host, env, definition, host_args, outputs)
    converted = [key for key in documents if key[0] != "Hml"]
    shown = {}
    if converted:
        pdfs = positions.convert_all([documents[key] for key in converted], os.path.join(args.work, "shown"),
                                     profile)
        shown = dict(zip(converted, pdfs))
    failed = False
    for check in checks:
        fmt, name, tolerance, baselines = check
        page_label = reports[name][3]
        pdf = os.path.join(args.work, name + ".pdf")
        if fmt == "Hml":
            ok = compare_hml_report(check_label(check), name, page_label, pdf, documents[(fmt, name)], tolerance)
        else:
            ok = compare_document(check_label(check), fmt, name, page_label, pdf, documents[(fmt, name)],
                                  shown[(fmt, name)], tolerance, baselines)
        failed = failed or not ok
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--format", action="append", help="Docx (default), Odt, Odp, Pptx, Rtf or Hwp; repeatable")
    parser.add_argument("--extension", help="the file extension of a single --format (default from its name)")
    parser.add_argument("--tolerance", type=float, default=4.0)
    parser.add_argument("--report", action="append", help="check only this report; repeatable")
    parser.add_argument("--hml", action="store_true", help="check the page headers of the HML export")
    parser.add_argument("--check", action="append", type=parse_check, metavar="FORMAT:REPORT:TOLERANCE[:baselines]",
                        help="one comparison (Hml: the HML's cells); repeatable, and then the only ones made, "
                             "each report exported and each document converted once")
    parser.add_argument("--baselines", action="store_true",
                        help="compare the words' baselines instead of their boxes' tops (see positions.baseline_words)")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    cfg = os.path.join(args.work, "cfg", "ZelViewer")
    os.makedirs(cfg, exist_ok=True)
    conf = os.path.join(cfg, "allowed-folders.conf")
    with open(conf, "w") as f:
        f.write("@defaults\n%s\n" % ROOT)
    os.chmod(conf, 0o600)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(args.work, "cfg"), QT_QPA_PLATFORM="offscreen")
    if args.hml:
        return check_hml(args.host, env, args.work, args.tolerance)
    profile = os.path.join(args.work, "lo-profile")
    if args.check:
        return run_checks(args, env, profile, args.check)
    formats = args.format or ["Docx"]
    failed = False
    for name, definition, host_args, page_label in REPORTS:
        if args.report:
            wanted = formats if name in args.report else []
        else:
            wanted = [f for f in formats if name in REPORTS_OF.get(f, DEFAULT_REPORTS)]
        if not wanted:
            continue
        pdf = os.path.join(args.work, name + ".pdf")
        export(args.host, env, definition, host_args, "PDF", pdf)
        for fmt in wanted:
            extension = args.extension if args.extension and len(formats) == 1 else EXTENSIONS[fmt]
            ok = check_document(args, env, profile, name, definition, host_args, page_label, pdf, fmt, extension)
            failed = failed or not ok
    return 1 if failed else 0


def extra_words(reference, converted, known):
    """The words of the converted PDF that the reference lacks on that page."""
    extra = []
    ref_pages, got_pages = positions.words(reference), positions.words(converted)
    for index, got in enumerate(got_pages):
        left = [w[0] for w in ref_pages[index]] if index < len(ref_pages) else []
        for word in (w[0] for w in got):
            if word in left:
                left.remove(word)
            elif word not in known and not DIGITS_AND_HANGUL.search(word):
                extra.append((index + 1, word))
    return extra


def check_document(args, env, profile, name, definition, host_args, page_label, pdf, fmt, extension):
    """Exports the report to `fmt`, compares LibreOffice's PDF of it with
    `pdf` and prints the outcome; whether it matched."""
    document = os.path.join(args.work, fmt, name + "." + extension)
    os.makedirs(os.path.dirname(document), exist_ok=True)
    export(args.host, env, definition, host_args, fmt, document)
    shown = positions.convert(document, os.path.join(args.work, fmt, "shown"), profile)
    return compare_document("%s %s" % (fmt, name), fmt, name, page_label, pdf, document, shown, args.tolerance,
                            args.baselines)


def compare_document(label, fmt, name, page_label, pdf, document, shown, tolerance, baselines):
    """Compares `shown`, LibreOffice's PDF of `document`, with `pdf` and
    prints the outcome after `label`; whether it matched."""
    expect = positions.hwp_reader_places(document) if fmt == "Hwp" else None
    if (fmt, name) in SCRIPT_SPACED:
        expect = script_spaced
    report = positions.compare(pdf, shown, tolerance, expect, baselines)
    known = known_words(fmt, name)
    report.moved = [m for m in report.moved if m[1] not in known and not DIGITS_AND_HANGUL.search(m[1])]
    report.missing = [m for m in report.missing if m[1] not in known and not DIGITS_AND_HANGUL.search(m[1])]
    ok = report.ok()
    lines = report.lines()
    if name in NO_EXTRA_WORDS:
        for page, word in extra_words(pdf, shown, known):
            ok = False
            lines.append("extra p%d %r" % (page, word))
    # Each page's own header: its page number, on that page.
    if page_label:
        pages = report.page_counts[0]
        for n in range(1, pages + 1):
            label_text = page_label.format(n=n, m=pages)
            if label_text not in positions.page_text(shown, n):
                ok = False
                lines.append("page %d lacks %r" % (n, label_text))
    print("%s %s: %s" % (label, "ok" if ok else "DIFFERS", lines[0]))
    for line in lines[1:]:
        print("  " + line)
    sys.stdout.flush()
    return ok

if __name__ == "__main__":
    sys.exit(main())
