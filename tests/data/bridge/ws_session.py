#!/usr/bin/env python3
"""A page's session with the bridge over TLS: python3-websocket as the client.

usage: ws_session.py PORT RUNTIME_DIR CERTIFICATE
Exits 0 when every step got the answer a page expects; prints what differed.
The client trusts the bridge's own per-install certificate and no other.
"""
import os
import re
import socket
import ssl
import struct
import sys
import time

import websocket

from page_client import ESC, RS, US, recv, request

PORT = int(sys.argv[1])
RUNTIME = sys.argv[2]
CERTIFICATE = sys.argv[3]
URL = "wss://127.0.0.1:%d/" % PORT
GOOD = "https://good.example"
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + repr(detail)))
    if not ok:
        failures.append(name)


def connect(origin=GOOD, protocol="zel-protocol", suppress_origin=False):
    kwargs = {"sslopt": {"cert_reqs": ssl.CERT_REQUIRED, "ca_certs": CERTIFICATE, "check_hostname": True},
              "timeout": 60}
    if suppress_origin:
        kwargs["suppress_origin"] = True
    else:
        kwargs["origin"] = origin
    if protocol:
        kwargs["subprotocols"] = [protocol]
    return websocket.create_connection(URL, **kwargs)


def send_split(ws, text, pieces=3):
    """One message in several WebSocket frames: a text frame and continuations."""
    data = text.encode("utf-8")
    step = max(1, len(data) // pieces)
    chunks = [data[i:i + step] for i in range(0, len(data), step)]
    for i, chunk in enumerate(chunks):
        opcode = websocket.ABNF.OPCODE_TEXT if i == 0 else websocket.ABNF.OPCODE_CONT
        ws.send_frame(websocket.ABNF.create_frame(chunk, opcode, fin=1 if i == len(chunks) - 1 else 0))


def refused(name, **kwargs):
    try:
        connect(**kwargs).close()
        check(name, False, "connected")
    except ssl.SSLError as e:
        check(name, False, e)
    except Exception:
        check(name, True)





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


# Pages whose origin is not allowed are refused at the handshake.
refused("foreign origin refused", origin="https://evil.example")
refused("null origin refused", origin="null")
refused("missing origin refused", suppress_origin=True)
refused("look-alike of a loopback origin refused", origin="http://localhost.evil.example")
refused("foreign origin without a subprotocol refused", origin="https://evil.example", protocol=None)
# A page this user serves from this machine may connect without being listed;
# one on a port of localhost where nothing of this user listens may not.
served = []
for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
    s = socket.socket(family)
    try:
        s.bind((host, 0))
        s.listen(4)
        served.append(s)
    except OSError:
        s.close()
v4 = served[0].getsockname()[1]
origins = ["http://localhost:%d" % v4, "https://127.0.0.1:%d" % v4]
if len(served) > 1:
    origins.append("http://[::1]:%d" % served[1].getsockname()[1])
for origin in origins:
    try:
        c = connect(origin=origin)
        c.send(request(("reqtype", "checkversion#1")))
        check("loopback origin " + origin, recv(c) == b"CHECKVERSION#true")
        c.close()
    except Exception as e:
        check("loopback origin " + origin, False, e)
unserved = socket.socket()
unserved.bind(("127.0.0.1", 0))
nobody = unserved.getsockname()[1]
unserved.close()
refused("loopback origin nobody serves refused", origin="http://localhost:%d" % nobody)
for s in served:
    s.close()

# The bridge also listens on the IPv6 loopback address.
try:
    c = websocket.create_connection("wss://[::1]:%d/" % PORT, origin=GOOD, subprotocols=["zel-protocol"],
                                    sslopt={"cert_reqs": ssl.CERT_REQUIRED, "ca_certs": CERTIFICATE,
                                            "check_hostname": False}, timeout=20)
    c.send(request(("reqtype", "checkversion#1")))
    check("IPv6 loopback", recv(c) == b"CHECKVERSION#true")
    c.close()
except OSError as e:
    print("skip IPv6 loopback: %s" % e)

a = connect()
check("subprotocol", a.subprotocol == "zel-protocol", a.subprotocol)

a.send(request(("reqtype", "checkversion#4, 0, 2312, 801")))
check("version equal", recv(a) == b"CHECKVERSION#true")
a.send(request(("reqtype", "checkversion#4, 0, 2401, 1")))
check("version newer", recv(a) == b"CHECKVERSION#false")

a.send(request(("reqtype", "getmac")))
mac = recv(a)
check("mac", mac == b"ERROR" or re.fullmatch(rb"([0-9A-F]{2}(-[0-9A-F]{2}){5} )+", mac or b""), mac)

# A request in three messages, and one split over several frames; bytes
# after the ESC start the next request.
whole = request(("reqtype", "checkversion#3, 9, 9999, 9"))
a.send(whole[:5])
a.send(whole[5:12])
a.send(whole[12:] + request(("reqtype", "checkversion#9"))[:6])
check("pieces joined", recv(a) == b"CHECKVERSION#true")
a.send(request(("reqtype", "checkversion#9"))[6:])
check("next request from the bytes after ESC", recv(a) == b"CHECKVERSION#false")
send_split(a, request(("reqtype", "checkversion#4, 0, 2312, 801")), 4)
check("frames joined", recv(a) == b"CHECKVERSION#true")

a.send(request(("reqtype", "getprinterlist")))
printers = recv(a, 60)
check("printer list", printers is not None and printers.startswith(b"PRINTERLIST#") and printers.endswith(b"\0"),
      printers)

# A retrieve starts the host; the report cannot be fetched (no server is
# named), so the page is told it failed.
send_split(a, request(("reqtype", "retrieve"), ("jrfFileName", "sample.jrf"), ("resize", "hide#")))
answer = recv(a, 60)
check("failed retrieve", answer is not None and answer.startswith(b"FAIL#") and len(answer) > 5, answer)
check("host started", host_running())
# An export with nothing loaded is answered too.
a.send(request(("reqtype", "exportfile#PDF")))
answer = recv(a, 60)
check("export of nothing", answer is not None and answer.startswith(b"EXPORTEND#0#") and answer.endswith(b"\0"),
      answer)

# A second page takes over: results now go to it, not to the first.
b = connect()
b.send(request(("reqtype", "checkversion#4, 0, 2312, 802")))
check("second page answered", recv(b) == b"CHECKVERSION#false")
# A result that comes while a job is still being carried out answers that
# job's page, and the first page's export may still be winding down in the
# host after its answer came: the second page's own job, queued behind it,
# makes sure the first page's job is over before the host's next result.
b.send(request(("reqtype", "exportfile#PDF")))
answer = recv(b, 60)
check("second page's export of nothing",
      answer is not None and answer.startswith(b"EXPORTEND#0#") and answer.endswith(b"\0"), answer)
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
check("close", recv(b) == b"CLOSE#complete")
deadline = time.monotonic() + 60
while host_running() and time.monotonic() < deadline:
    time.sleep(0.1)
check("host closed", not host_running())
b.send(request(("reqtype", "reset")))
check("reset", recv(b) == b"RESET#complete")

# A request over the cap is answered "FAIL#" with why, and its connection closed.
c = connect()
c.send(request(("reqtype", "checkversion#1"), ("pad", "x" * 70000)))
answer = recv(c)
check("over the cap", answer is not None and answer.startswith(b"FAIL#") and b"MaxRequestBytes" in answer,
      answer)
try:
    c.send(request(("reqtype", "checkversion#1")))
    check("closed after the cap", recv(c, 5) is None)
except Exception:
    check("closed after the cap", True)

# Binary frames and invalid UTF-8 fail the connection.
for name, frame in (("binary frame", websocket.ABNF.create_frame(b"reqtype\x1fcheckversion#1\x1e\x1b",
                                                                  websocket.ABNF.OPCODE_BINARY)),
                    ("invalid UTF-8", websocket.ABNF.create_frame(b"reqtype\x1fcheck\xff\xfe#1\x1e\x1b",
                                                                   websocket.ABNF.OPCODE_TEXT))):
    c = connect()
    c.send_frame(frame)
    try:
        got = recv(c, 5)
        check(name + " fails the connection", got is None or got == b"", got)
    except Exception:
        check(name + " fails the connection", True)

a.close()
b.close()
sys.exit(1 if failures else 0)
