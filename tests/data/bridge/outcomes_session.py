#!/usr/bin/env python3
"""What a page is told when its job goes wrong, through the real bridge, host
and control: a data file that is not there, a definition outside the allowed
folders, an export after a failed retrieve, data with a value that is no
number, a grid layout without spans, and ZRF paths holding "close" and
"reset". A second page, open throughout, is not disturbed by any of it.

usage: outcomes_session.py PORT CERTIFICATE REPORT_DIR OUTSIDE_DIR
REPORT_DIR holds orders.xml, orders.csv, lines.csv, lines_bad.csv and grid.xml;
OUTSIDE_DIR, outside the allowed folders, holds outside.xml.
Exits 0 when every answer was right.
"""
import os
import sys

from page_client import ESC, RS, US, check, connect_trusting, failures, recv, request

PORT, CERTIFICATE, ROOT, OUTSIDE = sys.argv[1:5]


def connect():
    return connect_trusting(PORT, CERTIFICATE)


def retrieve(ws, folder, name, source):
    ws.send(request(("reqtype", "retrieve"), ("isLocalFile", "true"), ("isLocalData", "true"),
                    ("IsZRF", "false"), ("jrfFileDir", folder), ("jrfFileName", name),
                    ("dataSource", source), ("resize", "hide#")))
    return recv(ws)


def export(ws, kind, path):
    ws.send(request(("reqtype", "exportfile#" + kind), ("exportFileName", path)))
    return recv(ws)


def source(lines):
    return 'ORDERS#"LRfile:%s/orders.csv"#LINES#"LRfile:%s/%s"#' % (ROOT, ROOT, lines)


def text(answer):
    return answer.decode("utf-8", "replace") if answer else ""


def exported(answer, path):
    return answer == ("EXPORTEND#%s\0" % path).encode()


# The page that is not to be disturbed: its report first, its export last.
other = connect()
check("other page retrieves", retrieve(other, ROOT, "orders.xml", source("lines.csv")) == b"RETRIEVEEND#")

page = connect()
# A data file that is not there: the retrieve failed, and why; so does the
# export after it, and nothing is written.
answer = retrieve(page, ROOT, "orders.xml", source("nothere.csv"))
print("missing data file answered %r" % answer, flush=True)
check("missing data file fails with the reason",
      answer is not None and answer.startswith(b"FAIL#") and "nothere.csv" in text(answer) and
      "cannot be read" in text(answer), answer)
empty = os.path.join(ROOT, "empty.pdf")
answer = export(page, "PDF", empty)
print("export after it answered %r" % answer, flush=True)
check("export after the failed retrieve says why",
      answer is not None and answer.startswith(b"EXPORTEND#0#") and answer.endswith(b"\0") and
      "nothere.csv" in text(answer), answer)
check("no file written for it", not os.path.exists(empty))

# A definition outside the allowed folders: told as not found, with the rule.
answer = retrieve(page, OUTSIDE, "outside.xml", source("lines.csv"))
print("outside definition answered %r" % answer, flush=True)
check("definition outside the folders fails with the reason",
      answer is not None and answer.startswith(b"FAIL#[") and
      "We cannot find the report file" in text(answer) and "allowed-folders.conf" in text(answer), answer)
answer = export(page, "PDF", empty)
check("export with no report says why",
      answer is not None and answer.startswith(b"EXPORTEND#0#") and len(answer) > len(b"EXPORTEND#0#\0"),
      answer)

# A corrupt request: a NUL inside it.
page.send("reqtype" + US + "retrieve" + RS + "jrfFileName" + US + "a\0b" + RS + ESC)
answer = recv(page)
check("corrupt request fails with the reason",
      answer is not None and answer.startswith(b"FAIL#") and b"NUL" in answer, answer)

# A value that is no number: the retrieve works, and the page hears the warning.
answer = retrieve(page, ROOT, "orders.xml", source("lines_bad.csv"))
print("bad value answered %r" % answer, flush=True)
check("warning told with the retrieve",
      answer is not None and answer.startswith(b"RETRIEVEEND#") and "QTY" in text(answer) and
      '"five"' in text(answer), answer)

# A grid layout whose columns give no spans: every cell one row and column. A
# page of its own, as its settings (the client type) are not the other pages'.
def records(rows):
    return "".join("N" + "".join(US + f for f in row) + RS for row in rows)


layout = records([["dataset"], ["type:STRING(256)", "row:INT(4)", "col:INT(4)", "text:STRING(256)"],
                  ["widths", "", "", "150,150"], ["heights", "", "", "20,20"],
                  ["head", "0", "0", "Fruit"], ["head", "0", "1", "Colour"],
                  ["body", "0", "0", ""], ["body", "0", "1", ""]])
data = records([["dataset"], ["a:STRING", "b:STRING"], ["Quince", "Yellow"], ["Damson", "Purple"]])
grid_page = connect()
grid_page.send(request(("reqtype", "setvariable"), ("isLocalFile", "true"), ("isLocalData", "true")))
for name, value in (("ClientType", "nexacro"), ("Nexacro.DesignData", layout), ("Nexacro.DatasetInfos", data)):
    grid_page.send("reqtype" + US + "setvariable_nexacro" + RS + name + "#" + value + ESC)
grid_page.send(request(("reqtype", "loadtemplet#" + os.path.join(ROOT, "grid.xml"))))
grid_page.send(request(("reqtype", "retrievebind"), ("resize", "hide#")))
check("grid layout retrieves", recv(grid_page) == b"RETRIEVEEND#")
grid = os.path.join(ROOT, "grid.pdf")
check("grid layout exports", exported(export(grid_page, "PDF", grid), grid))
print("grid " + grid, flush=True)

# The page's report as a ZRF document under names holding "close" and "reset".
os.makedirs(os.path.join(ROOT, "reset"), exist_ok=True)
for name in ("closed_orders.zrf", "reset/x.zrf"):
    answer = retrieve(page, ROOT, "orders.xml", source("lines.csv"))
    check("retrieve before " + name, answer == b"RETRIEVEEND#", answer)
    path = os.path.join(ROOT, name)
    check("export to " + name, exported(export(page, "Zrf", path), path))
    page.send(request(("reqtype", "retrievezrf#" + path), ("IsZRF", "true"), ("resize", "hide#")))
    answer = recv(page)
    check("retrievezrf#" + name + " is a retrieve", answer == b"RETRIEVEEND#", answer)
    shown = os.path.join(ROOT, os.path.basename(name) + ".pdf")
    check("its document exports", exported(export(page, "PDF", shown), shown))

# The other page's report is still its own, and it heard nothing of the rest.
mine = os.path.join(ROOT, "other.pdf")
answer = export(other, "PDF", mine)
check("other page exports its report", exported(answer, mine), answer)
print("other " + mine, flush=True)
page.send(request(("reqtype", "reset")))
check("reset", recv(page) == b"RESET#complete")
sys.exit(1 if failures else 0)
