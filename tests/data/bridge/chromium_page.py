#!/usr/bin/env python3
"""A page in headless Chromium retrieves and exports a report through the bridge.

usage: chromium_page.py BRIDGE_PORT SPKI_HASH REPORT_DIR DATASOURCE EXPORT_FILE PROFILE_DIR
A loopback web server serves the page; Chromium trusts the bridge's certificate by
its key hash and is driven over its DevTools protocol. Prints the page's results
as JSON ("results ...") and exits 0 when they are the expected ones.
"""
import http.server
import json
import os
import subprocess
import sys
import threading
import time
import urllib.request

import websocket

BRIDGE_PORT, SPKI, REPORT_DIR, DATASOURCE, EXPORT_FILE, PROFILE = sys.argv[1:7]

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>report page</title></head><body><script>
const RS = "\\x1e", US = "\\x1f", ESC = "\\x1b";
function request(records) { return records.map(r => r[0] + US + r[1]).join(RS) + RS + ESC; }
window.results = [];
window.done = false;
const report = %s;
const steps = [request([["reqtype", "retrieve"]].concat(report)),
               request([["reqtype", "exportfile#PDF"], ["exportFileName", %s]]),
               request([["reqtype", "reset"]])];
const ws = new WebSocket("wss://127.0.0.1:%s/", "zel-protocol");
ws.onopen = () => ws.send(steps.shift());
ws.onmessage = (e) => {
  window.results.push(e.data);
  if (steps.length) ws.send(steps.shift()); else { window.done = true; ws.close(); }
};
ws.onerror = () => { window.results.push("error"); window.done = true; };
ws.onclose = (e) => { if (!window.done) { window.results.push("closed " + e.code); window.done = true; } };
</script></body></html>"""

report = [["isLocalFile", "true"], ["isLocalData", "true"], ["jrfFileDir", REPORT_DIR],
          ["jrfFileName", "orders.xml"], ["dataSource", DATASOURCE], ["resize", "hide#"]]
page = (PAGE % (json.dumps(report), json.dumps(EXPORT_FILE), BRIDGE_PORT)).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/page.html" % server.server_address[1]

browser = subprocess.Popen(
    ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
     "--remote-debugging-port=0", "--user-data-dir=" + PROFILE,
     "--ignore-certificate-errors-spki-list=" + SPKI, url],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
results = None
try:
    # Chromium names its DevTools port in the profile once it listens.
    # The file can be seen before its port is written into it: wait for
    # a whole first line.
    active = os.path.join(PROFILE, "DevToolsActivePort")
    deadline = time.time() + 60
    devtools_port = None
    while devtools_port is None and time.time() < deadline:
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
        raise RuntimeError("Chromium did not name its DevTools port within 60 s")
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

    deadline = time.time() + 180
    while time.time() < deadline:
        if evaluate("window.done === true"):
            results = evaluate("window.results")
            break
        time.sleep(0.2)
    devtools.close()
finally:
    browser.terminate()
    try:
        browser.wait(30)
    except subprocess.TimeoutExpired:
        browser.kill()
    server.shutdown()

print("results " + json.dumps(results), flush=True)
ok = (isinstance(results, list) and len(results) == 3 and results[0] == "RETRIEVEEND#"
      and results[1].startswith("EXPORTEND#") and results[1] != "EXPORTEND#0\u0000"
      and results[2] == "RESET#complete")
sys.exit(0 if ok else 1)
