"""What the bridge's page scripts share: the request form, a receive that
answers None for a connection that closed or said nothing in time, the
origin of a page this process serves, a connection that trusts only the
bridge's own certificate, and the checks."""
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


# The names of the checks that failed, in order.
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + repr(detail)), flush=True)
    if not ok:
        failures.append(name)


def connect_trusting(port, certificate, timeout=120):
    """wss:// to the bridge from a loopback page, trusting only its certificate."""
    return websocket.create_connection(
        "wss://127.0.0.1:%s/" % port, origin=page_origin(), subprotocols=["zel-protocol"],
        sslopt={"cert_reqs": ssl.CERT_REQUIRED, "ca_certs": certificate, "check_hostname": True},
        timeout=timeout)
