#!/usr/bin/env python3
"""The requests the README shows, each sent as it is written there, through the real
bridge, host and control, with python3-websocket as the page.

usage: requests_session.py PORT CERTIFICATE ROOT PAGES_URL FAIL_TITLE GOOD_TITLE
ROOT holds the orders report (orders.xml, orders.csv, lines.csv). PAGES_URL streams
two pages; PAGES_URL + "-bad" streams a page 2 that does not inflate. FAIL_TITLE and
GOOD_TITLE name the print jobs that must fail and print; GOOD_TITLE "-" leaves
printing out. Exits 0 when every answer was right; prints what differed.
"""
import os
import sys
import time

from page_client import ESC, RS, US, check, connect_trusting, failures, recv, request

PORT, CERTIFICATE, ROOT, PAGES_URL, FAIL_TITLE, GOOD_TITLE = sys.argv[1:7]
SOURCE = "ORDERS#\"LRfile:%s/orders.csv\"#LINES#\"LRfile:%s/lines.csv\"" % (ROOT, ROOT)
REPORT = [("jrfFileDir", ROOT), ("jrfFileName", "orders.xml"), ("dataSource", SOURCE), ("resize", "hide#")]


def ask(ws, text, timeout=120):
    """Sends a request and waits for its answer: the answer (None for none) and the seconds it took."""
    start = time.monotonic()
    ws.send(text)
    answer = recv(ws, timeout)
    return answer, time.monotonic() - start


def data_lines(ws, name):
    """Exports the data sets as text and returns the file's lines (no heading lines)."""
    path = "%s/%s.txt" % (ROOT, name)
    answer, _ = ask(ws, request(("reqtype", "exportfile#Text_Data"), ("exportFileName", path)))
    if answer != ("EXPORTEND#" + path + "\0").encode():
        check(name + " data export", False, answer)
        return []
    with open(path, "rb") as f:
        text = f.read().decode("utf-8-sig", "replace")
    return [line for line in text.replace("\r\n", "\n").split("\n") if line.strip()]


ws = connect_trusting(PORT, CERTIFICATE)

# Settings given before any viewer runs hold for the one the retrieve starts:
# without them the report folder is no local folder.
ws.send(request(("reqtype", "setvariable"), ("isLocalFile", "true"), ("isLocalData", "true")))
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
check("setvariable before the first viewer", answer == b"RETRIEVEEND#", answer)

# setdataset as the README writes it: id, '#', rows ending in ^n with cells
# split by ^t, and the RS that closes every record.
ws.send("reqtype\x1fsetdataset\x1eORDERS#O7^tAlder^nO8^tBirch^n\x1e\x1b")
ws.send("reqtype\x1fsetdataset\x1eLINES#O7^tL1^tA^t5^n\x1e\x1b")
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
check("retrieve of the data sets", answer == b"RETRIEVEEND#", answer)
lines = data_lines(ws, "two-orders")
orders = [line for line in lines if line.startswith("O7") or line.startswith("O8")]
check("two orders, no phantom row", len([l for l in lines if "Alder" in l or "Birch" in l]) == 2
      and len(lines) == len(set(lines)) and not any("\x1e" in l for l in lines), lines)
check("the order rows", any("Alder" in l for l in orders) and any("Birch" in l for l in orders), lines)

ws.send("reqtype\x1fsetdataset\x1eORDERS#\x1e\x1b")
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
lines = data_lines(ws, "no-orders")
check("an empty data set has no row", not any("Alder" in l or "Birch" in l or "\x1e" in l for l in lines)
      and all(not l.strip("\t ") == "" for l in lines), lines)

# setvariable_nexacro as the README writes it: the data set then reads as
# Nexacro's own records, which only ClientType "nexacro" itself reads so.
ws.send("reqtype\x1fsetvariable_nexacro\x1eClientType#nexacro\x1e\x1b")
ssv = ("SSV:utf-8\x1eDataset:ORDERS\x1e_RowType_\x1fORDER_ID:STRING(10)\x1fCUSTOMER:STRING(20)\x1e"
       "N\x1fO9\x1fCedar\x1e")
ws.send("reqtype\x1fsetdataset\x1eORDERS#" + ssv + "\x1e\x1b")
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
check("retrieve of a Nexacro data set", answer == b"RETRIEVEEND#", answer)
lines = data_lines(ws, "nexacro")
check("the Nexacro row", any("O9" in l and "Cedar" in l for l in lines), lines)

# Requests that cannot run answer at once, with the reason after the code.
cases = [
    ("exporthtmlzrf with TOTALPAGE 0",
     request(("reqtype", "exporthtmlzrf"), ("exporttype", "11"), ("TOTALPAGE", "0"), ("CURRENTPAGE", "1"),
             ("ZRFURL", PAGES_URL)),
     "EXPORTEND#0#The pages are not given: TOTALPAGE is 0"),
    ("exporthtmlzrf without ZRFURL",
     request(("reqtype", "exporthtmlzrf"), ("TOTALPAGE", "2"), ("CURRENTPAGE", "1"), ("ZRFURL", "")),
     "EXPORTEND#0#No page address is given: the request's ZRFURL is empty."),
    ("printhtmlzrf without ZRFURL",
     request(("reqtype", "printhtmlzrf"), ("isprintsetup", "0"), ("TOTALPAGE", "2"), ("CURRENTPAGE", "1")),
     "PRINTEND#1#No page address is given: the request's ZRFURL is empty."),
    ("exportfile without a file name",
     request(("reqtype", "exportfile#PDF"), ("exportFileName", "")),
     "EXPORTEND#0#No file to export to is given: the request's exportFileName is empty"),
]
for name, text, expected in cases:
    answer, took = ask(ws, text, timeout=30)
    check(name, answer is not None and answer.decode("utf-8", "replace").startswith(expected)
          and answer.endswith(b"\0"), answer)
    check(name + " within a second", took < 1.0, took)

# Pages written as pictures, a file a page: the answer names the first.
ws.send("reqtype\x1fsetdataset\x1eORDERS#" + "".join("P%02d^tName %d^n" % (i, i) for i in range(12)) + "\x1e\x1b")
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
answer, _ = ask(ws, request(("reqtype", "exportfile#Image"), ("exportFileName", ROOT + "/pages.png")))
check("Image export names its first file", answer == ("EXPORTEND#%s/pages_1.png\0" % ROOT).encode()
      and os.path.isfile(ROOT + "/pages_2.png"), answer)

if GOOD_TITLE != "-":
    # A streamed print that fails prints nothing; the reason says what failed.
    streamed = [("isprintsetup", "0"), ("isstreaming", "true"), ("CURRENTPAGE", "1")]
    answer, _ = ask(ws, request(("reqtype", "printhtmlzrf"), *streamed, ("TOTALPAGE", "3"),
                                ("ZRFURL", PAGES_URL), ("ReportTitle", FAIL_TITLE)))
    check("a stream short of a page",
          answer is not None and answer.startswith(b"PRINTEND#1#The page 3 could not be printed"), answer)
    answer, _ = ask(ws, request(("reqtype", "printhtmlzrf"), *streamed, ("TOTALPAGE", "2"),
                                ("ZRFURL", PAGES_URL + "-bad"), ("ReportTitle", FAIL_TITLE)))
    check("a page that does not inflate",
          answer is not None and answer.startswith(b"PRINTEND#1#Page 2 from ")
          and b"could not be read: its block does not inflate" in answer, answer)
    answer, _ = ask(ws, request(("reqtype", "printhtmlzrf"), *streamed, ("TOTALPAGE", "2"),
                                ("ZRFURL", PAGES_URL), ("ReportTitle", GOOD_TITLE)))
    check("a whole stream prints", answer == b"PRINTEND#0\0", answer)

# A page document outside the allowed folders reads as a missing one, with
# the rule that decides, so a page learns nothing of files outside them.
answer, _ = ask(ws, request(("reqtype", "printhtmlzrf"), ("isprintsetup", "0"), ("isstreaming", ""),
                            ("TOTALPAGE", "1"), ("CURRENTPAGE", "1"), ("ZRFURL", "/etc/passwd")))
check("a refused page document", answer is not None
      and answer.startswith(b"PRINTEND#1#[/etc/passwd] File Not Found (what a page may read is decided by ")
      and b"allowed-folders.conf" in answer, answer)

# With packed values on, data that does not unpack fails the retrieve.
ws.send(request(("reqtype", "setvariable"), ("IsEncrypt64", "true")))
ws.send("reqtype\x1fsetdataset\x1eORDERS#O7^tAlder^n\x1e\x1b")
answer, _ = ask(ws, request(("reqtype", "retrieve"), *REPORT))
check("data that does not unpack",
      answer is not None and answer.startswith(b"FAIL#") and b"could not be decoded" in answer, answer)
ws.send(request(("reqtype", "setvariable"), ("IsEncrypt64", "false")))

ws.send(request(("reqtype", "reset")))
answer = recv(ws)
check("reset", answer == b"RESET#complete", answer)
ws.close()
sys.exit(1 if failures else 0)
