"""What the bridge's page scripts share: the request form, a receive that
answers None for a connection that closed or said nothing in time, and the
origin of a page this process serves."""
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


_page_server = None


def page_origin():
    """The origin of a page served by this process on a port of localhost: the
    bridge lets in pages of this machine only when its own user serves them."""
    global _page_server
    if _page_server is None:
        _page_server = socket.socket()
        _page_server.bind(("127.0.0.1", 0))
        _page_server.listen(8)
    return "http://localhost:%d" % _page_server.getsockname()[1]
