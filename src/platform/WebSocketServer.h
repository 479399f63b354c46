#pragma once
// A WebSocket server with TLS for local pages: it listens on the loopback
// addresses only (127.0.0.1 and ::1), serves one named subprotocol (a
// connection that names none is accepted and never answered), refuses pages
// whose Origin is not allowed (a page of this machine only when the server's
// own user serves it) before the WebSocket opens, and connections of
// other local users as soon as they are accepted, fails connections
// that send binary frames or invalid UTF-8, and hands received text pieces to
// the caller on its service thread.
// Frames may be written from any thread: they are queued and written by the
// service thread, so the library is only ever used from that thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WebSocketServerSettings {
    int port = 0;
    std::string certificateFile;
    std::string privateKeyFile;
    std::string protocolName;
    // Origins ("https://host:port") whose pages may connect, besides the
    // pages served from this machine's loopback addresses (http or https
    // from localhost, 127.0.0.1 or [::1]) by a program of the server's own
    // user: every listener on the origin's port there is that user's.
    std::vector<std::string> allowedOrigins;
    // Whether a handshake without an Origin header (not a browser) is taken.
    bool allowMissingOrigin = false;
    // Whether only the programs of the server's own user may connect: a
    // connection whose socket another local user owns is closed as soon as
    // it is accepted, before TLS or the WebSocket handshake.
    bool ownUserOnly = true;
    // Whether the TLS port also takes plain WebSocket connections.
    bool allowPlainOnTlsPort = true;
    // The bytes of frames written but not yet sent that one connection, and
    // all together, may hold (0: no bound). A connection whose page does not
    // read its replies is dropped when a frame would take it past either.
    size_t maxQueuedBytes = 0;
    size_t maxQueuedTotalBytes = 0;
};

class WebSocketServer {
public:
    using ConnectionId = uint64_t;
    struct Events {
        // A piece of a message from a connection of the protocol.
        std::function<void(ConnectionId, const uint8_t*, size_t)> onReceive;
        std::function<void(ConnectionId)> onClosed;
        // A connection refused before it opened, by what it was (for the log).
        std::function<void(const std::string&)> onRefused;
        // A connection refused for the user it comes from (onRefused when not set).
        std::function<void(const std::string&)> onRefusedUser;
    };

    WebSocketServer();
    // Closes what is still open without telling the events: nothing of the
    // owner is called once destruction begins.
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Creates the server; false with the reason when it cannot listen or the
    // TLS files cannot be used.
    bool Create(const WebSocketServerSettings& settings, Events events, std::string& error);
    // Services the connections until Stop; call on one thread only.
    void Run(int timeoutMs);
    // From any thread.
    void Stop();
    // Queues one text frame for the connection; false when it is gone, or
    // when the frame would pass a bound on queued bytes, which drops it.
    bool WriteText(ConnectionId connection, std::vector<uint8_t> bytes);
    // Closes the connection once the frames queued for it are written; from
    // any thread. Nothing more is received from it.
    void Close(ConnectionId connection);
    // Ends the connection now, with what is queued for it; from any thread.
    void Drop(ConnectionId connection);

    // Whether the origin may open a connection under the settings; when a
    // page of this machine's loopback addresses may not, `why` says why.
    static bool IsOriginAllowed(const WebSocketServerSettings& settings, const std::string* origin,
                                std::string* why = nullptr);
    // "http(s)://" + localhost, 127.0.0.1 or [::1] + an optional ":port"
    // (by default 80 or 443), nothing else; apart for the tests.
    static bool ParseLoopbackOrigin(const std::string& origin, std::string& host, int& port);
    // Whether the IPv6 loopback listener came up beside the IPv4 one.
    bool ListensOnIpv6Loopback() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
