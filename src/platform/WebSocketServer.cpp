#include "platform/WebSocketServer.h"

#include <libwebsockets.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/LocalPeer.h"

namespace platform {

struct WebSocketServer::Impl {
    WebSocketServerSettings settings;
    Events events;
    lws_context* context = nullptr;
    lws_protocols protocols[3] = {};
    std::atomic<bool> stopping{false};

    std::mutex mutex;
    ConnectionId nextId = 1;
    std::map<ConnectionId, lws*> connections;
    std::map<ConnectionId, std::deque<std::vector<uint8_t>>> outgoing;
    // Connections to close once their queue is written.
    std::set<ConnectionId> closing;
    // Connections to end at once, whether or not their page reads.
    std::set<ConnectionId> dropping;
    std::map<ConnectionId, size_t> queuedBytes;
    size_t queuedTotal = 0;

    // Under `mutex`: forgets what is queued for the connection.
    void DiscardQueue(ConnectionId id) {
        outgoing.erase(id);
        if (auto it = queuedBytes.find(id); it != queuedBytes.end()) {
            queuedTotal -= it->second;
            queuedBytes.erase(it);
        }
    }

    bool OriginAllowed(lws* wsi) {
        int length = lws_hdr_total_length(wsi, WSI_TOKEN_ORIGIN);
        if (length <= 0)
            return IsOriginAllowed(settings, nullptr) ||
                   Refuse("a connection without an Origin header (not a browser's page)");
        if (length > 1024)
            return Refuse("a connection whose Origin header is " + std::to_string(length) + " bytes long");
        std::string origin(static_cast<size_t>(length) + 1, '\0');
        if (lws_hdr_copy(wsi, origin.data(), length + 1, WSI_TOKEN_ORIGIN) < 0)
            return Refuse("a connection whose Origin header cannot be read");
        origin.resize(static_cast<size_t>(length));
        std::string why;
        if (IsOriginAllowed(settings, &origin, &why))
            return true;
        // The header is the page's to choose: only printable bytes reach the log.
        for (char& c : origin)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        if (!why.empty())
            return Refuse("the page at " + origin + ", which no program of the bridge's own user serves (" +
                          why + ") and which is not among the allowed origins");
        return Refuse("the page at " + origin +
                      ", which is neither served from this machine nor among the allowed origins");
    }

    // Whether the accepted socket's peer is a program of this process's user.
    bool PeerIsOwnUser(int fd) {
        if (!settings.ownUserOnly)
            return true;
        uid_t uid = 0;
        std::string error;
        if (!FindLocalTcpPeerUser(fd, uid, error))
            return RefuseUser("a connection whose user cannot be told (" + error + ")");
        if (uid == ::geteuid())
            return true;
        std::string name;
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(4096);
        if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            name = std::string(" ") + found->pw_name;
        return RefuseUser("a connection from another local user (uid " + std::to_string(uid) + name +
                          "); only the programs of the bridge's own user (uid " +
                          std::to_string(::geteuid()) + ") may connect");
    }

    bool RefuseUser(const std::string& what) {
        if (events.onRefusedUser)
            events.onRefusedUser(what);
        else if (events.onRefused)
            events.onRefused(what);
        return false;
    }

    // Tells the owner why a connection is not let in; always false.
    bool Refuse(const std::string& what) {
        if (events.onRefused)
            events.onRefused(what);
        return false;
    }

    bool IsClosing(ConnectionId id) {
        std::lock_guard<std::mutex> lock(mutex);
        return closing.count(id) != 0;
    }
    bool IsDropping(ConnectionId id) {
        std::lock_guard<std::mutex> lock(mutex);
        return dropping.count(id) != 0;
    }

    int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
        auto* id = static_cast<ConnectionId*>(user);
        switch (reason) {
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
            return OriginAllowed(wsi) ? 0 : -1;
        case LWS_CALLBACK_ESTABLISHED: {
            std::lock_guard<std::mutex> lock(mutex);
            *id = nextId++;
            connections[*id] = wsi;
            return 0;
        }
        case LWS_CALLBACK_RECEIVE:
            if (!id || !*id || IsClosing(*id) || IsDropping(*id))
                return 0;
            // Requests are text; a binary frame fails the connection.
            if (lws_frame_is_binary(wsi)) {
                lws_close_reason(wsi, LWS_CLOSE_STATUS_UNACCEPTABLE_OPCODE, nullptr, 0);
                return -1;
            }
            if (events.onReceive)
                events.onReceive(*id, static_cast<const uint8_t*>(in), len);
            if (IsClosing(*id))
                lws_callback_on_writable(wsi);
            return 0;
        case LWS_CALLBACK_CLOSED:
            if (id && *id) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    connections.erase(*id);
                    DiscardQueue(*id);
                    closing.erase(*id);
                    dropping.erase(*id);
                }
                if (events.onClosed)
                    events.onClosed(*id);
            }
            return 0;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& [cid, frames] : outgoing)
                if (!frames.empty())
                    if (auto it = connections.find(cid); it != connections.end())
                        lws_callback_on_writable(it->second);
            for (ConnectionId cid : closing)
                if (auto it = connections.find(cid); it != connections.end())
                    lws_callback_on_writable(it->second);
            // A page that reads nothing never makes its connection writable.
            for (ConnectionId cid : dropping)
                if (auto it = connections.find(cid); it != connections.end())
                    lws_set_timeout(it->second, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
            return 0;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            std::vector<uint8_t> frame;
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = outgoing.find(*id);
                if (it == outgoing.end() || it->second.empty()) {
                    if (closing.count(*id)) {
                        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
                        return -1;
                    }
                    return 0;
                }
                frame = std::move(it->second.front());
                it->second.pop_front();
                more = !it->second.empty();
                queuedBytes[*id] -= frame.size();
                queuedTotal -= frame.size();
            }
            std::vector<uint8_t> buffer(LWS_PRE + frame.size());
            std::copy(frame.begin(), frame.end(), buffer.begin() + LWS_PRE);
            // A failed write is not retried; the library closes the connection.
            lws_write(wsi, buffer.data() + LWS_PRE, frame.size(), LWS_WRITE_TEXT);
            if (more || IsClosing(*id))
                lws_callback_on_writable(wsi);
            return 0;
        }
        default:
            return 0;
        }
    }
};

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TcpEnd LoopbackEnd(bool v6, int port) {
    TcpEnd end;
    if (v6) {
        end.address[15] = 1;
    } else {
        end.address[10] = end.address[11] = 0xFF;
        end.address[12] = 127;
        end.address[15] = 1;
    }
    end.port = static_cast<unsigned>(port);
    return end;
}

// Whether a program of this user serves the page: every listener that a
// browser's connection to the host and port could reach is this user's, and
// there is one. Another user's server on a port of localhost is no page of ours.
bool ServedByOwnUser(const std::string& host, int port, std::string& why) {
    std::vector<bool> families;
    if (host == "localhost")
        families = {false, true};
    else
        families = {host == "[::1]"};
    bool any = false;
    for (bool v6 : families) {
        uid_t uid = 0;
        std::string error;
        if (!FindLocalTcpListenerUser(LoopbackEnd(v6, port), uid, error))
            continue;
        if (uid != ::geteuid()) {
            why = "another local user's program (uid " + std::to_string(uid) + ") serves it on " +
                  (v6 ? "[::1]:" : "127.0.0.1:") + std::to_string(port);
            return false;
        }
        any = true;
    }
    if (!any)
        why = "no program listens on its port " + std::to_string(port);
    return any;
}

} // namespace

bool WebSocketServer::ParseLoopbackOrigin(const std::string& origin, std::string& host, int& port) {
    // "http(s)://" + a loopback host + an optional ":port", nothing else.
    std::string rest;
    int defaultPort = 0;
    if (origin.rfind("http://", 0) == 0) {
        rest = origin.substr(7);
        defaultPort = 80;
    } else if (origin.rfind("https://", 0) == 0) {
        rest = origin.substr(8);
        defaultPort = 443;
    } else {
        return false;
    }
    for (const char* name : {"localhost", "127.0.0.1", "[::1]"}) {
        const std::string h(name);
        if (rest.compare(0, h.size(), h) != 0)
            continue;
        const std::string digits = rest.substr(h.size());
        host = h;
        if (digits.empty()) {
            port = defaultPort;
            return true;
        }
        if (digits[0] != ':' || digits.size() < 2 || digits.size() > 6 ||
            !std::all_of(digits.begin() + 1, digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        port = std::atoi(digits.c_str() + 1);
        return port >= 1 && port <= 65535;
    }
    return false;
}

bool WebSocketServer::IsOriginAllowed(const WebSocketServerSettings& settings, const std::string* origin,
                                      std::string* why) {
    if (!origin)
        return settings.allowMissingOrigin;
    const std::string o = Lower(*origin);
    for (const auto& allowed : settings.allowedOrigins)
        if (o == Lower(allowed))
            return true;
    std::string host;
    int port = 0;
    std::string reason;
    if (ParseLoopbackOrigin(o, host, port) && ServedByOwnUser(host, port, reason))
        return true;
    if (why)
        *why = reason;
    return false;
}

namespace {

int HttpOnly(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t) {
    // Every accepted socket comes here first (the listener's first protocol),
    // before TLS and before anything of it is read.
    if (reason == LWS_CALLBACK_FILTER_NETWORK_CONNECTION) {
        auto* impl = static_cast<WebSocketServer::Impl*>(lws_context_user(lws_get_context(wsi)));
        return impl && impl->PeerIsOwnUser(static_cast<int>(reinterpret_cast<lws_intptr_t>(in))) ? 0 : -1;
    }
    // A page that names no subprotocol is never answered, but a foreign one is not let in either.
    if (reason == LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION) {
        auto* impl = static_cast<WebSocketServer::Impl*>(lws_context_user(lws_get_context(wsi)));
        return impl && impl->OriginAllowed(wsi) ? 0 : -1;
    }
    return 0;
}

int Protocol(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    auto* impl = static_cast<WebSocketServer::Impl*>(lws_context_user(lws_get_context(wsi)));
    return impl ? impl->Callback(wsi, reason, user, in, len) : 0;
}

} // namespace

WebSocketServer::WebSocketServer() : m_impl(std::make_unique<Impl>()) {}

WebSocketServer::~WebSocketServer() {
    // Destroying the context closes the connections still open; their owner
    // may be gone by now (it is often destroyed first), so it hears nothing
    // of them.
    m_impl->events = {};
    if (m_impl->context)
        lws_context_destroy(m_impl->context);
}

bool WebSocketServer::Create(const WebSocketServerSettings& settings, Events events, std::string& error) {
    Impl& d = *m_impl;
    d.settings = settings;
    d.events = std::move(events);
    lws_set_log_level(LLL_ERR, nullptr);
    // The first entry also serves plain HTTP and connections that name no subprotocol.
    d.protocols[0] = {"http-only", HttpOnly, 0, 0, 0, nullptr, 0};
    d.protocols[1] = {d.settings.protocolName.c_str(), Protocol, sizeof(ConnectionId), 0, 0, nullptr, 0};
    d.protocols[2] = {nullptr, nullptr, 0, 0, 0, nullptr, 0};
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.gid = -1;
    info.uid = -1;
    info.user = &d;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS |
                   LWS_SERVER_OPTION_VALIDATE_UTF8;
    d.context = lws_create_context(&info);
    if (!d.context) {
        error = "the WebSocket library could not start";
        return false;
    }
    // One listener per loopback address: never every interface.
    int listening = 0;
    for (const char* address : {"127.0.0.1", "::1"}) {
        lws_context_creation_info vhost{};
        vhost.port = settings.port;
        vhost.iface = address;
        vhost.vhost_name = address;
        vhost.protocols = d.protocols;
        vhost.options = LWS_SERVER_OPTION_VALIDATE_UTF8;
        if (address[0] == ':')
            vhost.options |= LWS_SERVER_OPTION_IPV6_V6ONLY_MODIFY | LWS_SERVER_OPTION_IPV6_V6ONLY_VALUE;
        else
            vhost.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
        // Plain WebSocket on the TLS port needs both: the first lets a
        // connection that starts without a TLS hello in, the second lets its
        // HTTP upgrade go on instead of being closed.
        if (settings.allowPlainOnTlsPort)
            vhost.options |=
                LWS_SERVER_OPTION_ALLOW_NON_SSL_ON_SSL_PORT | LWS_SERVER_OPTION_ALLOW_HTTP_ON_HTTPS_LISTENER;
        vhost.ssl_cert_filepath = d.settings.certificateFile.c_str();
        vhost.ssl_private_key_filepath = d.settings.privateKeyFile.c_str();
        if (lws_create_vhost(d.context, &vhost))
            ++listening;
        else if (address[0] != ':')
            break; // IPv4 loopback is required; a machine without IPv6 does without ::1
    }
    if (listening == 0 || !lws_get_vhost_by_name(d.context, "127.0.0.1")) {
        lws_context_destroy(d.context);
        d.context = nullptr;
        error = "the WebSocket server could not listen on 127.0.0.1 port " + std::to_string(settings.port) +
                " (port in use or TLS files unusable)";
        return false;
    }
    return true;
}

bool WebSocketServer::ListensOnIpv6Loopback() const {
    return m_impl->context && lws_get_vhost_by_name(m_impl->context, "::1");
}

void WebSocketServer::Run(int timeoutMs) {
    while (m_impl->context && !m_impl->stopping.load())
        lws_service(m_impl->context, timeoutMs);
}

void WebSocketServer::Stop() {
    m_impl->stopping = true;
    if (m_impl->context)
        lws_cancel_service(m_impl->context);
}

bool WebSocketServer::WriteText(ConnectionId connection, std::vector<uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        Impl& d = *m_impl;
        if (!d.connections.count(connection) || d.dropping.count(connection))
            return false;
        size_t& held = d.queuedBytes[connection];
        const size_t perConnection = d.settings.maxQueuedBytes;
        const size_t total = d.settings.maxQueuedTotalBytes;
        if ((perConnection && held + bytes.size() > perConnection) ||
            (total && d.queuedTotal + bytes.size() > total)) {
            d.DiscardQueue(connection);
            d.dropping.insert(connection);
        } else {
            held += bytes.size();
            d.queuedTotal += bytes.size();
            d.outgoing[connection].push_back(std::move(bytes));
        }
    }
    // Wakes the service thread, which asks for a writable callback or ends a dropped connection.
    if (m_impl->context)
        lws_cancel_service(m_impl->context);
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return !m_impl->dropping.count(connection);
}

void WebSocketServer::Drop(ConnectionId connection) {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->connections.count(connection))
            return;
        m_impl->DiscardQueue(connection);
        m_impl->dropping.insert(connection);
    }
    if (m_impl->context)
        lws_cancel_service(m_impl->context);
}

void WebSocketServer::Close(ConnectionId connection) {
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->connections.count(connection))
            return;
        m_impl->closing.insert(connection);
    }
    if (m_impl->context)
        lws_cancel_service(m_impl->context);
}

} // namespace platform
