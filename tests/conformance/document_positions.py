#!/usr/bin/env python3
"""Exports reports to PDF and to a document format with the host and checks,
with positions.py, that LibreOffice shows every word of the document on the
page and at the place our PDF has it, and that it has the PDF's page count.

    document_positions.py --host build/asan/bin/ZelViewer4 --work DIR [--format Docx] [--tolerance 4]
    document_positions.py --host ... --work DIR --hml

Prints one line per report and the words that moved or are missing; the exit
status is 1 when a report does not match. With --hml, which LibreOffice does
not read, the reports with a page number in their page header go to HML and
the file's XML is read instead: one HEADER per page, each holding its page's
number.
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
# left out of the comparison and why.
KNOWN = {
    "conformance": {
        # The check box is not drawn, so its label starts where the box is.
        "PAID": "a check box's label",
        # The spaced-out text stands where the PDF has it, but pdftotext
        # groups its first letters into other words on each side.
        "SP": "letter spacing",
        "AC": "letter spacing",
    },
}
# LibreOffice puts a gap between digits and Hangul ("2026 년"), so the words
# of such a text split apart; their place is checked by their other words.
DIGITS_AND_HANGUL = re.compile(r"[0-9].*[\uac00-\ud7a3]|[\uac00-\ud7a3].*[0-9]")

REPORTS = [
    # name, definition, host arguments, texts each page N of M must show
    ("orders_by_region", os.path.join(EXAMPLES, "orders_by_region.xml"), ORDERS, "page {n} / {m}"),
    ("orders_no_tail", os.path.join(DATA, "docx-pages", "orders_no_tail.xml"), ORDERS, "page {n} / {m}"),
    ("conformance", os.path.join(CONFORMANCE, "conformance.xml"),
     ["--set", "isLocalData=true", "--set",
      'datasource=ROWS#"LRfile:%s"' % os.path.join(CONFORMANCE, "conformance.csv")], None),
]


def export(host, env, definition, args, fmt, out):
    argv = [host, "--quiet", "--strict", "--report", definition] + args + ["--format", fmt, "--out", out]
    p = subprocess.run(argv, env=env, capture_output=True, timeout=120)
    if p.returncode != 0 or not os.path.exists(out):
        raise RuntimeError("%s export of %s failed: %s" % (fmt, definition, p.stderr.decode("utf-8", "replace")))


def check_hml(host, env, work):
    failed = False
    for name, definition, host_args, page_label in REPORTS:
        if not page_label:
            continue
        pdf = os.path.join(work, name + ".pdf")
        hml = os.path.join(work, name + ".hml")
        export(host, env, definition, host_args, "PDF", pdf)
        export(host, env, definition, host_args, "Hwpml", hml)
        pages = positions.page_count(pdf)
        with open(hml, encoding="utf-8", errors="replace") as f:
            text = f.read()
        headers = [re.sub(r"<[^>]+>", "", h) for h in re.findall(r"<HEADER\b.*?</HEADER>", text, re.S)]
        wrong = [n for n in range(1, pages + 1)
                 if n > len(headers) or page_label.format(n=n, m=pages) not in headers[n - 1]]
        ok = len(headers) == pages and not wrong
        print("%s %s: pages %d, headers %d%s" % (name, "ok" if ok else "DIFFERS", pages, len(headers),
                                                 ", pages without their number: %s" % wrong if wrong else ""))
        failed = failed or not ok
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--format", default="Docx")
    parser.add_argument("--extension", default="docx")
    parser.add_argument("--tolerance", type=float, default=4.0)
    parser.add_argument("--hml", action="store_true", help="check the page headers of the HML export")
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
        return check_hml(args.host, env, args.work)
    profile = os.path.join(args.work, "lo-profile")
    failed = False
    for name, definition, host_args, page_label in REPORTS:
        pdf = os.path.join(args.work, name + ".pdf")
        document = os.path.join(args.work, name + "." + args.extension)
        export(args.host, env, definition, host_args, "PDF", pdf)
        export(args.host, env, definition, host_args, args.format, document)
        shown = positions.convert(document, os.path.join(args.work, "shown"), profile)
        report = positions.compare(pdf, shown, args.tolerance)
        known = KNOWN.get(name, {})
        report.moved = [m for m in report.moved if m[1] not in known and not DIGITS_AND_HANGUL.search(m[1])]
        report.missing = [m for m in report.missing if m[1] not in known and not DIGITS_AND_HANGUL.search(m[1])]
        ok = report.ok()
        lines = report.lines()
        # Each page's own header: its page number, on that page.
        if page_label:
            pages = report.page_counts[0]
            for n in range(1, pages + 1):
                label = page_label.format(n=n, m=pages)
                if label not in positions.page_text(shown, n):
                    ok = False
                    lines.append("page %d lacks %r" % (n, label))
        print("%s %s: %s" % (name, "ok" if ok else "DIFFERS", lines[0]))
        for line in lines[1:]:
            print("  " + line)
        failed = failed or not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
