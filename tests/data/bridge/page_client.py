"""What the bridge's page scripts share: the request form and a receive that
answers None for a connection that closed or said nothing in time."""
import socket
import ssl

import websocket

RS, US, ESC = "\x1e", "\x1f", "\x1b"


def request(*records):
    return RS.join(k + US + v for k, v in records) + RS + ESC


def recv(ws, timeout=60):
    ws.settimeout(timeout)
    try:
        opcode, data = ws.recv_data()
        return None if opcode == websocket.ABNF.OPCODE_CLOSE else data
    except (websocket.WebSocketTimeoutException, socket.timeout, websocket.WebSocketConnectionClosedException,
            ConnectionError, ssl.SSLError):
        return None
