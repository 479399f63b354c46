#!/usr/bin/env python3
"""Pages that try to hold up the bridge, each scenario against the real bridge and host,
with python3-websocket as the client.

usage: hardening_session.py SCENARIO PORT CERTIFICATE ROOT
ROOT holds the orders report (orders.xml, orders.csv, lines.csv) and is the runtime folder.
Exits 0 when every answer was right; prints what differed.
"""
import os
import socket
import ssl
import struct
import sys
import time

import websocket

from page_client import ESC, RS, US, page_origin, recv, request

SCENARIO, PORT, CERTIFICATE, ROOT = sys.argv[1:5]
SOURCE = "ORDERS#\"LRfile:%s/orders.csv\"#LINES#\"LRfile:%s/lines.csv\"" % (ROOT, ROOT)
REPORT = [("isLocalFile", "true"), ("isLocalData", "true"), ("jrfFileDir", ROOT),
          ("jrfFileName", "orders.xml"), ("dataSource", SOURCE), ("resize", "hide#")]
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + repr(detail)), flush=True)
    if not ok:
        failures.append(name)


def connect(timeout=60, scheme="wss", origin=None, **kwargs):
    return websocket.create_connection(
        "%s://127.0.0.1:%s/" % (scheme, PORT), origin=origin or page_origin(), subprotocols=["zel-protocol"],
        sslopt={"cert_reqs": ssl.CERT_REQUIRED, "ca_certs": CERTIFICATE, "check_hostname": True},
        timeout=timeout, **kwargs)


def retrieve(ws, *extra):
    ws.send(request(("reqtype", "retrieve"), *REPORT, *extra))
    return recv(ws)


def host_socket():
    folder = os.environ.get("XDG_RUNTIME_DIR", ROOT)
    return os.path.join(folder, "zelviewer-windows", "ZelViewer Client 4.0")


def wait_until_host_busy(limit=60):
    """Asks the host for nothing (code 3) until one such request is not answered at once:
    then its window is held by a command. True when that happened within the limit."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(host_socket())
            s.sendall(struct.pack("<IIQII", 0x5A564344, 0x4A, 3, 0, 0))
            s.settimeout(0.5)
            if len(s.recv(8)) == 8:
                s.close()
                continue
        except socket.timeout:
            return True  # left open: the host answers it when it is free again
        except OSError:
            s.close()
    return False


def close_while_busy():
    a = connect()
    check("retrieve", retrieve(a) == b"RETRIEVEEND#")
    # No file name, and the window shown: the host waits in its save dialog
    # for a person who is not there.
    a.send(request(("reqtype", "exportfile#PDF"), ("resize", "0#0#900#700#")))
    check("host busy with the export", wait_until_host_busy())
    b = connect()
    started = time.monotonic()
    b.send(request(("reqtype", "close")))
    # The WebSocket side stays free while the host is being closed.
    c = connect(timeout=10)
    c.send(request(("reqtype", "checkversion#1")))
    check("another page answered during the close", recv(c, 10) == b"CHECKVERSION#true")
    check("close answered", recv(b, 30) == b"CLOSE#complete")
    print("close took %.1f s" % (time.monotonic() - started), flush=True)
    check("the exporting page told it failed", recv(a, 30) == b"EXPORTEND#0\0")
    # A new host serves the next retrieve.
    check("retrieve after the close", retrieve(b) == b"RETRIEVEEND#")
    b.send(request(("reqtype", "reset")))
    check("reset", recv(b) == b"RESET#complete")


def pages_apart():
    x = connect()
    y = connect()
    mine = os.path.join(ROOT, "x.pdf")
    check("X retrieves", retrieve(x) == b"RETRIEVEEND#")
    x.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", mine)))
    check("X exports to its file", recv(x) == ("EXPORTEND#%s\0" % mine).encode())
    with open(mine, "rb") as f:
        kept = f.read()
    # Y names no file: X's name is not Y's. The hidden host asks nobody for
    # one and says so at once.
    check("Y retrieves", retrieve(y) == b"RETRIEVEEND#")
    started = time.monotonic()
    y.send(request(("reqtype", "exportfile#PDF")))
    answer = recv(y)
    check("Y's export is not X's file",
          answer is not None and answer.startswith(b"EXPORTEND#0#No file to export to is given"), answer)
    print("Y answered after %.1f s" % (time.monotonic() - started), flush=True)
    with open(mine, "rb") as f:
        check("X's file untouched", f.read() == kept)
    # Nothing of Y's job reaches X, which spoke before Y.
    x.send(request(("reqtype", "checkversion#1")))
    check("X gets only its own answers", recv(x) == b"CHECKVERSION#true")
    # X's "IsZRF" is not Y's: Y's plain retrieve still works.
    x.send(request(("reqtype", "retrieve"), *REPORT, ("IsZRF", "true")))
    print("X's retrieve as a ZRF document: %r" % recv(x), flush=True)
    check("Y retrieves after X's IsZRF", retrieve(y) == b"RETRIEVEEND#")
    y.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", os.path.join(ROOT, "y.pdf"))))
    check("Y exports its own report", recv(y) == ("EXPORTEND#%s\0" % os.path.join(ROOT, "y.pdf")).encode())
    y.send(request(("reqtype", "reset")))
    check("reset", recv(y) == b"RESET#complete")


def held_requests():
    """Pages that each hold an unfinished request: past the total, a page is dropped."""
    held, dropped = [], 0
    piece = request(("reqtype", "checkversion#1"), ("pad", "x" * 900000))[:-1]  # no ESC: unfinished
    for i in range(8):
        ws = connect()
        try:
            ws.send(piece)
        except (OSError, websocket.WebSocketException):
            # The bridge may drop the page while its request is still being
            # sent: that page is one of the dropped ones.
            ws = None
        # Ask on the same connection: a page the bridge keeps answers; one it dropped is closed.
        probe = connect()
        probe.send(request(("reqtype", "checkversion#1")))
        check("a small page answered while %d are held" % (i + 1), recv(probe, 20) == b"CHECKVERSION#true")
        probe.close()
        held.append(ws)
    for ws in held:
        try:
            got = None
            if ws is not None:
                ws.send(ESC)
                got = recv(ws, 20)
        except (OSError, websocket.WebSocketException):
            got = None
        if got is None:
            dropped += 1
        else:
            check("a kept page's request answered", got == b"CHECKVERSION#true", got)
    print("dropped %d of 8" % dropped, flush=True)
    # Four fit in the total; how many more are dropped depends on how far the
    # bridge has read the later ones when the first requests end.
    check("pages past the total dropped", 1 <= dropped <= 4, dropped)
    for ws in held:
        try:
            if ws is not None:
                ws.close()
        except (OSError, websocket.WebSocketException):
            pass
    # Once they have gone, what they held is free again.
    again = connect()
    again.send(piece + ESC)
    check("a large request after the others left", recv(again, 20) == b"CHECKVERSION#true")


def unread_replies():
    """A page that sends requests and never reads the answers is dropped."""
    ws = connect(sockopt=((socket.SOL_SOCKET, socket.SO_RCVBUF, 4096),))
    count = 100000
    ws.send(request(("reqtype", "checkversion#1")) * count)
    answers = 0
    while True:
        got = recv(ws, 30)
        if got is None:
            break
        answers += 1
    print("answers before the drop: %d of %d" % (answers, count), flush=True)
    check("dropped before all answers", answers < count, answers)
    other = connect()
    other.send(request(("reqtype", "checkversion#1")))
    check("other pages still served", recv(other) == b"CHECKVERSION#true")


def plain_retrieve():
    a = connect()
    check("retrieve", retrieve(a) == b"RETRIEVEEND#")
    a.send(request(("reqtype", "reset")))
    check("reset", recv(a) == b"RESET#complete")


def retrieve_and_keep():
    """A retrieve that leaves the host running, for what the test does to the bridge next."""
    a = connect()
    check("retrieve", retrieve(a) == b"RETRIEVEEND#")


def printer_flood(count=300):
    """One page asks for the printers again and again without waiting; another page's
    retrieve meanwhile is served in its own time, not after the whole flood.

    One thread does all the talking: a TLS connection must not be read and
    written from two threads at once. The flood's answers wait in the socket
    until the other page has its answer."""
    a = connect()
    b = connect()
    check("first retrieve", retrieve(b) == b"RETRIEVEEND#")
    started = time.monotonic()
    check("retrieve alone", retrieve(b) == b"RETRIEVEEND#")
    alone = time.monotonic() - started
    flood_started = time.monotonic()
    for _ in range(count):
        a.send(request(("reqtype", "getprinterinfos")))
    started = time.monotonic()
    b.send(request(("reqtype", "retrieve"), *REPORT))
    reply = recv(b, 300)
    ended = time.monotonic()
    answers = []
    for _ in range(count):
        answer = recv(a, 300)
        if answer is None:
            break
        answers.append(answer)
    last = time.monotonic()
    check("retrieve during the flood", reply == b"RETRIEVEEND#", reply)
    check("every printer request answered", len(answers) == count, len(answers))
    check("each answer the printer list",
          all(r.startswith(b"PRINTERINFOS#PRINTERLIST#") for r in answers), answers[:1])
    print("printers: %r" % (answers[0] if answers else None), flush=True)
    print("retrieve alone %.2f s; during the flood %.2f s; the flood's %d answers were all read %.2f s "
          "after it began" % (alone, ended - started, len(answers), last - flood_started), flush=True)


def plain_and_refusals():
    """Plain ws:// on the TLS port, a page of a foreign site, and an export outside the allowed folders."""
    for scheme in ("ws", "wss"):
        ws = connect(scheme=scheme)
        ws.send(request(("reqtype", "checkversion#1")))
        check(scheme + ":// answered", recv(ws) == b"CHECKVERSION#true")
        ws.close()
    for scheme in ("ws", "wss"):
        try:
            connect(scheme=scheme, origin="https://foreign.example")
            check(scheme + ":// foreign page refused", False, "it was let in")
        except (OSError, websocket.WebSocketException):
            check(scheme + ":// foreign page refused", True)
    ws = connect(scheme="ws")
    check("retrieve over ws://", retrieve(ws) == b"RETRIEVEEND#")
    mine = os.path.join(ROOT, "plain.pdf")
    ws.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", mine)))
    check("export over ws://", recv(ws) == ("EXPORTEND#%s\0" % mine).encode())
    check("the file is a PDF", open(mine, "rb").read(5) == b"%PDF-")
    outside = "/dev/shm/zelviewer-refused-%d.pdf" % os.getpid()
    ws.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", outside)))
    answer = recv(ws)
    print("refused export answered %r" % answer, flush=True)
    # Failure first, as a page that only looks for "0" expects; then why.
    check("refused export says why", answer is not None and answer.startswith(b"EXPORTEND#0#") and
          b"outside the allowed folders" in answer and answer.endswith(b"\0"), answer)
    check("nothing written outside", not os.path.exists(outside))
    if os.path.exists(outside):
        os.remove(outside)
    # The next good export is told as before, without an old reason.
    ws.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", mine)))
    check("export after the refusal", recv(ws) == ("EXPORTEND#%s\0" % mine).encode())
    ws.send(request(("reqtype", "reset")))
    check("reset", recv(ws) == b"RESET#complete")


def many_exports(count=50):
    """Pages that retrieve and export all at once, each its own report (its own
    customer's name in the data): each export answer names the page's file,
    and the file holds the page's report."""
    import subprocess
    import threading
    outcomes = {}
    ready = threading.Barrier(count)

    def page(i):
        name = "Page%02dCustomer" % i
        orders = os.path.join(ROOT, "orders-%02d.csv" % i)
        with open(orders, "w", encoding="utf-8") as f:
            f.write("O1,%s\nO2,Other\n" % name)
        source = "ORDERS#\"LRfile:%s\"#LINES#\"LRfile:%s/lines.csv\"" % (orders, ROOT)
        mine = os.path.join(ROOT, "page-%02d.pdf" % i)
        report = [r if r[0] != "dataSource" else ("dataSource", source) for r in REPORT]
        try:
            ws = connect(timeout=600)
            ready.wait(120)
            ws.send(request(("reqtype", "retrieve"), *report))
            got = recv(ws, 600)
            if got != b"RETRIEVEEND#":
                outcomes[i] = "retrieve answered %r" % got
                return
            ws.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", mine)))
            got = recv(ws, 600)
            if got != ("EXPORTEND#%s\0" % mine).encode():
                outcomes[i] = "export answered %r" % got
                return
            # The export is no wider than the private folder it went to.
            if os.stat(mine).st_mode & 0o077:
                outcomes[i] = "the file's mode is %o" % (os.stat(mine).st_mode & 0o777)
                return
            text = subprocess.run(["pdftotext", mine, "-"], capture_output=True, text=True).stdout
            others = [n for n in range(count) if n != i and ("Page%02dCustomer" % n) in text]
            outcomes[i] = "ok" if name in text and not others else "the file holds %r" % text[:200]
            ws.close()
        except Exception as e:  # one page's failure is reported, not the run's end
            outcomes[i] = "failed: %r" % e

    threads = [threading.Thread(target=page, args=(i,)) for i in range(count)]
    started = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("%d pages in %.1f s" % (count, time.monotonic() - started), flush=True)
    for i in range(count):
        check("page %d has its own file" % i, outcomes.get(i) == "ok", outcomes.get(i))


def stalled_retrieve():
    """A page whose retrieve waits on a report server that reads nothing and
    answers nothing, once the host has asked it: (page, server, its connections)."""
    import threading
    stalled = socket.socket()
    stalled.bind(("127.0.0.1", 0))
    stalled.listen(8)
    asked = threading.Event()
    held = []

    def serve():
        while True:
            try:
                conn, _ = stalled.accept()
            except OSError:
                return
            held.append(conn)  # read nothing, answer nothing
            asked.set()

    threading.Thread(target=serve, daemon=True).start()
    a = connect()
    a.send(request(("reqtype", "retrieve"), ("isLocalFile", "false"), ("isLocalData", "true"),
                   ("ZelServerURL", "http://127.0.0.1:%d/report" % stalled.getsockname()[1]),
                   ("jrfFileDir", "/reports/"), ("jrfFileName", "orders.xml"), ("resize", "hide#")))
    check("the host asks the stalled server", asked.wait(120))
    return a, stalled, held


def end_stalled(page, stalled, held):
    """A reset from the page that is left, and the stalled server gone."""
    page.send(request(("reqtype", "reset")))
    check("reset", recv(page) == b"RESET#complete")
    stalled.close()
    for conn in held:
        conn.close()


def vanishing_page():
    """A page whose retrieve waits on a server that never answers drops its
    socket: the other pages are served again at once, not when the wait ends."""
    a, stalled, held = stalled_retrieve()
    b = connect()
    started = time.monotonic()
    a.sock.shutdown(socket.SHUT_RDWR)
    a.sock.close()
    # A job for the viewer: answered once the job thread is free again.
    b.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", os.path.join(ROOT, "none.pdf"))))
    answer = recv(b, 120)
    waited = time.monotonic() - started
    print("the other page waited %.1f s" % waited, flush=True)
    check("the other page answered", answer is not None and answer.startswith(b"EXPORTEND#0"), answer)
    check("the other page waited under 5 s", waited < 5, waited)
    check("retrieve after the drop", retrieve(b) == b"RETRIEVEEND#")
    end_stalled(b, stalled, held)


def stop_bridge_and_time():
    """SIGTERM to the bridge (ZELTEST_BRIDGE_PID); the seconds until it has ended
    (gone, or a zombie its parent has yet to reap), None past 30 s."""
    pid = int(os.environ["ZELTEST_BRIDGE_PID"])
    started = time.monotonic()
    os.kill(pid, 15)
    while time.monotonic() - started < 30:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                    return time.monotonic() - started
        except OSError:
            return time.monotonic() - started
        time.sleep(0.02)
    return None


def stop_with_page():
    """A page that stays connected after its retrieve while the bridge is stopped."""
    a = connect()
    check("retrieve", retrieve(a) == b"RETRIEVEEND#")
    took = stop_bridge_and_time()
    print("the bridge ended %s s after the stop" % took, flush=True)
    check("the bridge ended within 3 s", took is not None and took < 3, took)


def stop_while_busy():
    """The bridge is stopped while its job thread waits on a host that is busy
    (an export without a file name, the window shown, waits in its save dialog
    for a name nobody gives)."""
    a = connect()
    check("retrieve", retrieve(a) == b"RETRIEVEEND#")
    a.send(request(("reqtype", "exportfile#PDF"), ("resize", "0#0#900#700#")))
    check("host busy with the export", wait_until_host_busy())
    took = stop_bridge_and_time()
    print("the bridge ended %s s after the stop" % took, flush=True)
    check("the bridge ended within 3 s", took is not None and took < 3, took)


def stalled_beside_working():
    """A page whose retrieve waits on a stalled report server stays connected:
    another page's jobs are answered within seconds, told that the viewer is
    busy and how long to wait, and the page is served once the stalled one has gone."""
    import re
    a, stalled, held = stalled_retrieve()
    b = connect()
    busy = re.compile(rb"the viewer is busy with another page's job; try again in [0-9]+ s")
    started = time.monotonic()
    answer = retrieve(b)
    waited = time.monotonic() - started
    print("the other page's retrieve answered %r after %.1f s" % (answer, waited), flush=True)
    check("the other page's retrieve told the viewer is busy",
          answer is not None and answer.startswith(b"FAIL#") and busy.search(answer), answer)
    check("the other page answered within 10 s", waited < 10, waited)
    b.send(request(("reqtype", "exportfile#PDF"), ("exportFileName", os.path.join(ROOT, "busy.pdf"))))
    answer = recv(b, 20)
    check("the other page's export told the viewer is busy",
          answer is not None and answer.startswith(b"EXPORTEND#0#") and busy.search(answer), answer)
    b.send(request(("reqtype", "checkversion#1")))
    check("the other page's direct command answered", recv(b, 10) == b"CHECKVERSION#true")
    # The stalled page goes: its host is ended and the other page is served.
    a.sock.shutdown(socket.SHUT_RDWR)
    a.sock.close()
    check("retrieve once the stalled page has gone", retrieve(b) == b"RETRIEVEEND#")
    end_stalled(b, stalled, held)


SCENARIOS = {"close-while-busy": close_while_busy, "pages-apart": pages_apart, "held-requests": held_requests,
             "unread-replies": unread_replies, "retrieve": plain_retrieve, "retrieve-and-keep": retrieve_and_keep,
             "printer-flood": printer_flood,
             "plain-and-refusals": plain_and_refusals, "many-exports": many_exports,
             "vanishing-page": vanishing_page, "stop-with-page": stop_with_page,
             "stop-while-busy": stop_while_busy, "stalled-beside-working": stalled_beside_working}
SCENARIOS[SCENARIO]()
sys.exit(1 if failures else 0)
