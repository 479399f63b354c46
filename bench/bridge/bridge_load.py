#!/usr/bin/env python3
"""Load on the WebSocket bridge: many concurrent pages on loopback.

usage: bridge_load.py --bridge ZelViewerWS4 --host ZelViewer4 [--connections 1000]
                      [--retrieve-every 10] [--deadline 600] [--json]

Starts the bridge (and, through it, the host) in a scratch folder of its own,
with the orders report of the tests as the retrieved report. Opens all the
connections first and holds them open together; then each sends its requests,
one after the other, every request split over three frames: version checks
whose answer depends on the connection, and on every N-th connection a retrieve
of the report or of a missing one (RETRIEVEEND#, or FAIL# with the reason that
names it). Connections differ in
how many requests they send, so a reply that reached the wrong connection shows
as a wrong, missing or extra answer. Ends when every answer is in or the
deadline passes; exits 0 when every request was answered on its own connection.
Prints the connections held, requests per second, latency p50/p99 and the
bridge's peak memory.
"""
import argparse
import asyncio
import base64
import json
import os
import re
import resource
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time

RS, US, ESC = "\x1e", "\x1f", "\x1b"
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data")


def request(*records):
    return (RS.join(k + US + v for k, v in records) + RS + ESC).encode("utf-8")


def free_ports(count):
    """Ports free a moment ago, for the bridge's candidates: another program may
    bind one before the bridge does, and the bridge then takes the next."""
    held = []
    for _ in range(count):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        held.append(s)
    ports = [s.getsockname()[1] for s in held]
    for s in held:
        s.close()
    return ports


def write_orders_report(root):
    text = open(os.path.join(DATA, "control", "retrieve_orders.xml"), encoding="utf-8").read()
    text = text.replace("<!--DATASOURCE-->", '<UDSInfo id="DB1" udstype="File" filetype="CSV" '
                        'columndelimiter="," rowdelimiter="ENTER"/>', 1)
    open(os.path.join(root, "orders.xml"), "w", encoding="utf-8").write(text)
    for source, target in (("export/orders_ko.csv", "orders.csv"), ("layout/order_lines.csv", "lines.csv")):
        rows = open(os.path.join(DATA, source), encoding="utf-8").read()
        open(os.path.join(root, target), "w", encoding="utf-8").write(rows[rows.index("\n") + 1:])


class Page:
    """One connection: a minimal WebSocket client (masked frames, as browsers send)."""

    def __init__(self, index):
        self.index = index
        self.reader = self.writer = None

    async def open(self, port, context):
        self.reader, self.writer = await asyncio.open_connection("127.0.0.1", port, ssl=context,
                                                                 server_hostname="localhost")
        key = base64.b64encode(os.urandom(16)).decode()
        self.writer.write(("GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
                           "Sec-WebSocket-Protocol: zel-protocol\r\nOrigin: %s\r\n\r\n"
                           % (port, key, PAGE_ORIGIN)).encode())
        head = await self.reader.readuntil(b"\r\n\r\n")
        if not head.startswith(b"HTTP/1.1 101"):
            raise RuntimeError("handshake refused: %r" % head[:40])

    def send_frame(self, opcode, payload, fin):
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([(0x80 if fin else 0) | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        self.writer.write(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    async def send_split(self, data):
        step = max(1, len(data) // 3)
        chunks = [data[:step], data[step:2 * step], data[2 * step:]]
        for i, chunk in enumerate(chunks):
            self.send_frame(0x1 if i == 0 else 0x0, chunk, i == len(chunks) - 1)
        await self.writer.drain()

    async def recv(self):
        b0, b1 = await self.reader.readexactly(2)
        n = b1 & 0x7F
        if n == 126:
            n = struct.unpack(">H", await self.reader.readexactly(2))[0]
        elif n == 127:
            n = struct.unpack(">Q", await self.reader.readexactly(8))[0]
        payload = await self.reader.readexactly(n)
        if b0 & 0x0F == 0x8:
            raise ConnectionError("closed by the bridge")
        return payload


def plan(index, retrieve_every):
    """The requests of one connection and the answers it must get, in order."""
    steps = []
    for k in range(1 + index % 3):
        build = (index * 7 + k) % 1600
        version = "4, 0, 2312, %d" % build
        # The bridge's own build is 801: an older or equal page is "true".
        steps.append((request(("reqtype", "checkversion#" + version)),
                      b"CHECKVERSION#true" if build <= 801 else b"CHECKVERSION#false"))
    if retrieve_every and index % retrieve_every == 0:
        name = "orders.xml" if (index // retrieve_every) % 2 == 0 else "missing.xml"
        steps.append((request(("reqtype", "retrieve"), *PAGE_REPORT[:3], ("jrfFileName", name), *PAGE_REPORT[3:]),
                      b"RETRIEVEEND#" if name == "orders.xml" else b"FAIL#[" + name.encode()))
    return steps


def answers(expected, got):
    """A failed retrieve is told with its reason, which names the report first."""
    if expected.startswith(b"FAIL#["):
        return got is not None and got.startswith(b"FAIL#[") and (b"/" + expected[6:] + b"]") in got
    return got == expected


PAGE_REPORT = []

# The pages' server: the bridge lets in a page of localhost only when its own
# user serves it, so this process listens where the pages come from.
PAGE_SERVER = socket.socket()
PAGE_SERVER.bind(("127.0.0.1", 0))
PAGE_SERVER.listen(8)
PAGE_ORIGIN = "http://localhost:%d" % PAGE_SERVER.getsockname()[1]


async def run(args, port, context):
    pages = [Page(i) for i in range(args.connections)]
    opened = await asyncio.gather(*(p.open(port, context) for p in pages), return_exceptions=True)
    failures = [str(e) for e in opened if isinstance(e, Exception)]
    held = sum(1 for e in opened if not isinstance(e, Exception))
    latencies, wrong = [], []
    start = time.monotonic()

    async def work(page):
        for data, expected in plan(page.index, args.retrieve_every):
            t = time.monotonic()
            await page.send_split(data)
            got = await page.recv()
            latencies.append(time.monotonic() - t)
            if not answers(expected, got):
                wrong.append((page.index, expected, got))
        # Nothing more may come: an extra answer is one that was meant for another page.
        try:
            extra = await asyncio.wait_for(page.recv(), 0.5)
            wrong.append((page.index, b"", extra))
        except asyncio.TimeoutError:
            pass

    live = [p for p, e in zip(pages, opened) if not isinstance(e, Exception)]
    try:
        results = await asyncio.wait_for(asyncio.gather(*(work(p) for p in live), return_exceptions=True),
                                         args.deadline)
        failures += [repr(e) for e in results if isinstance(e, Exception)]
    except asyncio.TimeoutError:
        failures.append("deadline of %d s passed" % args.deadline)
    elapsed = time.monotonic() - start - 0.5
    for p in live:
        p.writer.close()
    # "reset" closes the host the retrieves started.
    closer = Page(-1)
    await closer.open(port, context)
    await closer.send_split(request(("reqtype", "reset")))
    await asyncio.wait_for(closer.recv(), 30)
    closer.writer.close()
    expected = sum(len(plan(i, args.retrieve_every)) for i in range(args.connections))
    return held, latencies, wrong, failures, expected, max(elapsed, 1e-6)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bridge", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--connections", type=int, default=1000)
    parser.add_argument("--retrieve-every", type=int, default=10)
    parser.add_argument("--deadline", type=int, default=600)
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = min(hard, max(soft, 2 * args.connections + 256))
    resource.setrlimit(resource.RLIMIT_NOFILE, (want, hard))
    args.connections = min(args.connections, want // 2 - 64)

    root = tempfile.mkdtemp(prefix="zel-bridge-load-")
    os.chmod(root, 0o700)
    bridge = None
    try:
        os.makedirs(os.path.join(root, "config", "ZelViewer"))
        allowed = os.path.join(root, "config", "ZelViewer", "allowed-folders.conf")
        open(allowed, "w").write("@defaults\n%s\n" % root)
        os.chmod(allowed, 0o600)
        open(os.path.join(root, "config", "ZelViewer", "ZelViewerWS.conf"), "w").write(
            "Ports=%s\nHostProgram=%s\nHostStartPolls=150\nHostStartPollMs=200\nRetrieveTimeoutMs=120000\n"
            % (",".join(str(p) for p in free_ports(4)), os.path.abspath(args.host)))
        write_orders_report(root)
        PAGE_REPORT[:] = [("isLocalFile", "true"), ("isLocalData", "true"), ("jrfFileDir", root),
                          ("dataSource", 'ORDERS#"LRfile:%s/orders.csv"#LINES#"LRfile:%s/lines.csv"' % (root, root)),
                          ("resize", "hide#")]
        env = dict(os.environ, XDG_RUNTIME_DIR=root, XDG_CONFIG_HOME=os.path.join(root, "config"),
                   XDG_DATA_HOME=os.path.join(root, "data"), QT_QPA_PLATFORM="offscreen")
        log = open(os.path.join(root, "bridge.log"), "w")
        bridge = subprocess.Popen([args.bridge], env=env, stdout=log, stderr=log)
        deadline = time.time() + 60
        while True:
            text = open(os.path.join(root, "bridge.log")).read()
            listening = re.search(r"listening on 127\.0\.0\.1:(\d+) ", text)
            if listening:
                port = int(listening.group(1))
                break
            if time.time() > deadline or bridge.poll() is not None:
                print(text, file=sys.stderr)
                return 2
            time.sleep(0.05)
        context = ssl.create_default_context(
            cafile=os.path.join(root, "data", "ZelViewer", "ZelViewerWS4", "zelcrt.crt"))
        held, latencies, wrong, failures, expected, elapsed = asyncio.run(run(args, port, context))
        peak_kb = 0
        for line in open("/proc/%d/status" % bridge.pid):
            if line.startswith("VmHWM:"):
                peak_kb = int(line.split()[1])
        latencies.sort()

        def pct(p):
            return latencies[min(len(latencies) - 1, int(p * len(latencies)))] * 1000 if latencies else 0

        figures = {"connections": args.connections, "held": held, "requests": expected, "answered": len(latencies),
                   "wrong": len(wrong), "requests_per_s": round(len(latencies) / elapsed, 1),
                   "latency_p50_ms": round(pct(0.50), 2), "latency_p99_ms": round(pct(0.99), 2),
                   "bridge_peak_rss_MB": round(peak_kb / 1024, 1)}
        print(json.dumps(figures) if args.json else "\n".join("%s: %s" % kv for kv in figures.items()))
        for w in wrong[:10]:
            print("wrong answer on connection %d: expected %r, got %r" % w, file=sys.stderr)
        for f in failures[:10]:
            print("failure: " + f, file=sys.stderr)
        ok = held == args.connections and not wrong and not failures and len(latencies) == expected
        return 0 if ok else 1
    finally:
        if bridge is not None:
            bridge.terminate()
            try:
                bridge.wait(30)
            except subprocess.TimeoutExpired:
                bridge.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
