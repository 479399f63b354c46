#pragma once
// A WebSocket server with TLS for local pages: it listens on the loopback
// interface only, serves one named subprotocol (a connection that names none
// is accepted and never answered), refuses pages whose Origin is not allowed,
// and hands whole received pieces to the caller on its service thread.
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
    // Origins ("https://host:port") whose pages may connect; empty: any page.
    std::vector<std::string> allowedOrigins;
    // Whether the TLS port also takes plain WebSocket connections.
    bool allowPlainOnTlsPort = true;
};

class WebSocketServer {
public:
    using ConnectionId = uint64_t;
    struct Events {
        // A piece of a message from a connection of the protocol.
        std::function<void(ConnectionId, const uint8_t*, size_t)> onReceive;
        std::function<void(ConnectionId)> onClosed;
    };

    WebSocketServer();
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
    // Queues one text frame for the connection; false when it is gone.
    bool WriteText(ConnectionId connection, std::vector<uint8_t> bytes);
    int GetPort() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
