#!/usr/bin/env python3
"""The README's example page, examples/bridge_page.html, run in headless Chromium.

usage: example_page.py BRIDGE_PORT EXAMPLES_DIR REPORT_DIR REPORT DATASOURCE EXPORT_FILE PROFILE_DIR
A loopback web server serves EXAMPLES_DIR as it is; the page gets its fields in
its address and starts at once. Chromium is driven over its DevTools protocol
only to read the page's result element. Prints "result STATE TEXT" and the
page's log, and exits 0 when the page says it exported.
"""
import functools
import http.server
import json
import os
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

import websocket

PORT, EXAMPLES, REPORT_DIR, REPORT, DATASOURCE, EXPORT_FILE, PROFILE = sys.argv[1:8]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=EXAMPLES))
threading.Thread(target=server.serve_forever, daemon=True).start()
query = urllib.parse.urlencode({"port": PORT, "folder": REPORT_DIR, "report": REPORT, "data": DATASOURCE,
                                "out": EXPORT_FILE, "run": "1"})
url = "http://127.0.0.1:%d/bridge_page.html?%s" % (server.server_address[1], query)

flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--user-data-dir=" + PROFILE,
         "--remote-debugging-port=0"]
if os.geteuid() == 0:
    flags.append("--no-sandbox")
browser = subprocess.Popen(["chromium"] + flags + [url], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
state, text, log = None, None, None
try:
    # Chromium names its DevTools port in the profile once it listens; the
    # file can be seen before its first line is whole.
    active = os.path.join(PROFILE, "DevToolsActivePort")
    deadline = time.time() + 60
    devtools_port = None
    while devtools_port is None and time.time() < deadline and browser.poll() is None:
        try:
            with open(active) as f:
                first = f.readline()
            if first.endswith("\n") and first.strip().isdigit():
                devtools_port = int(first)
        except OSError:
            pass
        if devtools_port is None:
            time.sleep(0.1)
    if devtools_port is None:
        raise RuntimeError("Chromium did not name its DevTools port")
    target = None
    while target is None and time.time() < deadline:
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json" % devtools_port))
        target = next((t for t in targets if t.get("type") == "page" and t.get("url") == url), None)
        if target is None:
            time.sleep(0.2)
    if target is None:
        raise RuntimeError("Chromium did not open the page " + url)
    devtools = websocket.create_connection(target["webSocketDebuggerUrl"], suppress_origin=True, timeout=30)
    serial = 0

    def evaluate(expression):
        global serial
        serial += 1
        devtools.send(json.dumps({"id": serial, "method": "Runtime.evaluate",
                                  "params": {"expression": expression, "returnByValue": True}}))
        while True:
            reply = json.loads(devtools.recv())
            if reply.get("id") == serial:
                return reply.get("result", {}).get("result", {}).get("value")

    # The page's own result element says when it is done.
    deadline = time.time() + 180
    while time.time() < deadline:
        state = evaluate("document.getElementById('result').dataset.state")
        if state in ("exported", "failed"):
            break
        time.sleep(0.2)
    text = evaluate("document.getElementById('result').textContent")
    log = evaluate("document.getElementById('log').textContent")
    devtools.close()
finally:
    browser.terminate()
    try:
        browser.wait(30)
    except subprocess.TimeoutExpired:
        browser.kill()
    server.shutdown()

print("result %s %s" % (state, text), flush=True)
print("log " + json.dumps(log), flush=True)
sys.exit(0 if state == "exported" and text == EXPORT_FILE else 1)
