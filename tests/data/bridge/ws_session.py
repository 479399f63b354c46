#!/usr/bin/env python3
"""A page's session with the bridge over TLS: python3-websocket as the client.

usage: ws_session.py PORT RUNTIME_DIR
Exits 0 when every step got the answer a page expects; prints what differed.
"""
import os
import re
import socket
import ssl
import struct
import sys
import time

import websocket

PORT = int(sys.argv[1])
RUNTIME = sys.argv[2]
URL = "wss://127.0.0.1:%d/" % PORT
GOOD = "https://good.example"
RS, US, ESC = "\x1e", "\x1f", "\x1b"
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + repr(detail)))
    if not ok:
        failures.append(name)


def connect(origin=GOOD, protocol="zel-protocol"):
    kwargs = {"sslopt": {"cert_reqs": ssl.CERT_NONE, "check_hostname": False}, "origin": origin,
              "timeout": 20}
    if protocol:
        kwargs["subprotocols"] = [protocol]
    return websocket.create_connection(URL, **kwargs)


def request(*records):
    return RS.join(k + US + v for k, v in records) + RS + ESC


def recv(ws, timeout=20):
    ws.settimeout(timeout)
    try:
        opcode, data = ws.recv_data()
        return data
    except (websocket.WebSocketTimeoutException, socket.timeout):
        return None


def host_window(title):
    return os.path.join(RUNTIME, "zelviewer-windows", title)


def host_running():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(host_window("ZelViewer Client 4.0"))
        return True
    except OSError:
        return False
    finally:
        s.close()


def send_to_bridge(code, text):
    """What the host does when an export ends: code 101 to the bridge's window."""
    data = (text + "\0").encode("utf-16-le")
    sender = b"ZelViewer Client 4.0"
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(host_window("ZelViewerWS"))
    s.sendall(struct.pack("<IIQII", 0x5A564344, 0x4A, code, len(sender), len(data)) + sender + data)
    answer = s.recv(8)
    s.close()
    return answer


# A page whose origin is not allowed is refused at the handshake.
try:
    connect(origin="https://evil.example").close()
    check("foreign origin refused", False, "connected")
except Exception:
    check("foreign origin refused", True)

a = connect()
check("subprotocol", a.subprotocol == "zel-protocol", a.subprotocol)

a.send(request(("reqtype", "checkversion#4, 0, 2312, 801")))
check("version equal", recv(a) == b"CHECKVERSION#true")
a.send(request(("reqtype", "checkversion#4, 0, 2401, 1")))
check("version newer", recv(a) == b"CHECKVERSION#false")

a.send(request(("reqtype", "getmac")))
mac = recv(a)
check("mac", mac == b"ERROR" or re.fullmatch(rb"([0-9A-F]{2}(-[0-9A-F]{2}){5} )+", mac or b""), mac)

# A request in three pieces; bytes after the ESC are lost.
whole = request(("reqtype", "checkversion#3, 9, 9999, 9"))
a.send(whole[:5])
a.send(whole[5:12])
a.send(whole[12:] + "trailing")
check("pieces joined", recv(a) == b"CHECKVERSION#true")

a.send(request(("reqtype", "getprinterlist")))
printers = recv(a, 60)
check("printer list", printers is not None and printers.startswith(b"PRINTERLIST#") and printers.endswith(b"\0"),
      printers)

# A retrieve starts the host and is answered once the host has it.
a.send(request(("reqtype", "retrieve"), ("jrfFileName", "sample.jrf"), ("resize", "hide#")))
check("retrieve", recv(a, 60) == b"RETRIEVEEND#")
check("host started", host_running())

# A second page takes over: results now go to it, not to the first.
b = connect()
b.send(request(("reqtype", "checkversion#4, 0, 2312, 802")))
check("second page answered", recv(b) == b"CHECKVERSION#false")
check("host result sent", send_to_bridge(101, "/tmp/report.pdf") == struct.pack("<q", 0))
check("result to the current page", recv(b) == b"EXPORTEND#/tmp/report.pdf\0")
check("nothing to the first page", recv(a, 1) is None)
send_to_bridge(101, "")
check("empty export path", recv(b) == b"EXPORTEND#\0")

# A connection that names no subprotocol is accepted and never answered.
try:
    plain = connect(protocol=None)
    plain.send(request(("reqtype", "checkversion#1")))
    check("no subprotocol, no answer", recv(plain, 1) is None)
    plain.close()
except Exception as e:
    check("no subprotocol, no answer", True, e)

# "close" closes the host window; "reset" answers even with no host.
b.send(request(("reqtype", "close")))
check("close", recv(b, 30) == b"CLOSE#complete")
for _ in range(100):
    if not host_running():
        break
    time.sleep(0.1)
check("host closed", not host_running())
b.send(request(("reqtype", "myreset")))
check("reset", recv(b, 30) == b"RESET#complete")

a.close()
b.close()
sys.exit(1 if failures else 0)
