#!/usr/bin/env python3
"""A page client run as some local user: tries the bridge over plain TCP and
as a WebSocket page, on both loopback addresses.

usage: python3 -c "$(cat other_user_page.py)" PORT [ORIGIN]
(read by the caller and passed as -c, so the user need not reach the file)
ORIGIN is the page's, http://localhost by default.
Prints one line per try: "<try> answered <bytes>" or "<try> refused <why>".
"""
import socket
import sys

import websocket

PORT = int(sys.argv[1])
ORIGIN = sys.argv[2] if len(sys.argv) > 2 else "http://localhost"
UPGRADE = (b"GET / HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
           b"Sec-WebSocket-Protocol: zel-protocol\r\nOrigin: " + ORIGIN.encode() + b"\r\n\r\n")
REQUEST = "reqtype\x1fcheckversion#1\x1e\x1b"

for host, url in (("127.0.0.1", "ws://127.0.0.1:%d/"), ("::1", "ws://[::1]:%d/")):
    # Raw: the handshake's own bytes, and what comes back before the close.
    try:
        s = socket.create_connection((host, PORT), timeout=30)
        s.sendall(UPGRADE)
        data = s.recv(200)
        print("raw %s %s" % (host, ("answered %r" % data) if data else "refused closed"), flush=True)
        s.close()
    except OSError as e:
        print("raw %s refused %s" % (host, type(e).__name__), flush=True)
    try:
        ws = websocket.create_connection(url % PORT, origin=ORIGIN, subprotocols=["zel-protocol"],
                                         timeout=30)
        ws.send(REQUEST)
        print("page %s answered %r" % (host, ws.recv()), flush=True)
        ws.close()
    except (OSError, websocket.WebSocketException) as e:
        print("page %s refused %s" % (host, type(e).__name__), flush=True)
