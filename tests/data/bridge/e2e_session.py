#!/usr/bin/env python3
"""A page's whole road through the real bridge, host and control: python3-websocket
as the client, trusting only the bridge's per-install certificate.

usage: e2e_session.py PORT CERTIFICATE REPORT_DIR DATASOURCE EXPORT_FILE PRINT_TITLE QUEUES
QUEUES: the print server's queues joined by "|", or "-" to leave printing out.
Prints "export <path>" for the exported file; exits 0 when every answer was right.
"""
import ssl
import sys

import websocket

from page_client import page_origin

PORT, CERTIFICATE, REPORT_DIR, DATASOURCE, EXPORT_FILE, PRINT_TITLE, QUEUES = sys.argv[1:8]
RS, US, ESC = "\x1e", "\x1f", "\x1b"
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + repr(detail)), flush=True)
    if not ok:
        failures.append(name)


def connect():
    return websocket.create_connection(
        "wss://127.0.0.1:%s/" % PORT, origin=page_origin(), subprotocols=["zel-protocol"],
        sslopt={"cert_reqs": ssl.CERT_REQUIRED, "ca_certs": CERTIFICATE, "check_hostname": True}, timeout=120)


def request(*records):
    return RS.join(k + US + v for k, v in records) + RS + ESC


def send_split(ws, text, pieces=3):
    data = text.encode("utf-8")
    step = max(1, len(data) // pieces)
    chunks = [data[i:i + step] for i in range(0, len(data), step)]
    for i, chunk in enumerate(chunks):
        opcode = websocket.ABNF.OPCODE_TEXT if i == 0 else websocket.ABNF.OPCODE_CONT
        ws.send_frame(websocket.ABNF.create_frame(chunk, opcode, fin=1 if i == len(chunks) - 1 else 0))


def recv(ws, timeout=120):
    ws.settimeout(timeout)
    try:
        opcode, data = ws.recv_data()
        return None if opcode == websocket.ABNF.OPCODE_CLOSE else data
    except Exception:
        return None


ws = connect()
report = [("isLocalFile", "true"), ("isLocalData", "true"), ("jrfFileDir", REPORT_DIR),
          ("jrfFileName", "orders.xml"), ("dataSource", DATASOURCE), ("resize", "hide#"),
          ("ReportTitle", PRINT_TITLE)]

# A report that is not there fails; the one that is retrieves.
send_split(ws, request(("reqtype", "retrieve"), *(report[:3] + [("jrfFileName", "missing.xml")] + report[4:])))
check("missing report", recv(ws) == b"FAIL#")
send_split(ws, request(("reqtype", "retrieve"), *report))
check("retrieve", recv(ws) == b"RETRIEVEEND#")

# Export to PDF: the answer names the file.
send_split(ws, request(("reqtype", "exportfile#PDF"), ("exportFileName", EXPORT_FILE)))
answer = recv(ws)
check("export", answer is not None and answer.startswith(b"EXPORTEND#") and answer.endswith(b"\0")
      and answer != b"EXPORTEND#0\0", answer)
if answer:
    print("export " + answer[len(b"EXPORTEND#"):-1].decode("utf-8"), flush=True)

if QUEUES != "-":
    ws.send(request(("reqtype", "getprinterlist")))
    listed = recv(ws)
    check("printer list", listed == ("PRINTERLIST#" + QUEUES + "\0").encode(), listed)
    send_split(ws, request(("reqtype", "print")))
    answer = recv(ws)
    check("print", answer == b"PRINTEND#0\0", answer)

# "reset" closes the host.
ws.send(request(("reqtype", "reset")))
answer = recv(ws)
check("reset", answer == b"RESET#complete", answer)
ws.close()
sys.exit(1 if failures else 0)
