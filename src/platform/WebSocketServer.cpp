#include "platform/WebSocketServer.h"

#include <libwebsockets.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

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

    bool OriginAllowed(lws* wsi) {
        if (settings.allowedOrigins.empty())
            return true;
        int length = lws_hdr_total_length(wsi, WSI_TOKEN_ORIGIN);
        if (length <= 0 || length > 1024)
            return false;
        std::string origin(static_cast<size_t>(length) + 1, '\0');
        if (lws_hdr_copy(wsi, origin.data(), length + 1, WSI_TOKEN_ORIGIN) < 0)
            return false;
        origin.resize(static_cast<size_t>(length));
        for (const auto& allowed : settings.allowedOrigins)
            if (origin == allowed)
                return true;
        return false;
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
            if (id && *id && events.onReceive)
                events.onReceive(*id, static_cast<const uint8_t*>(in), len);
            return 0;
        case LWS_CALLBACK_CLOSED:
            if (id && *id) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    connections.erase(*id);
                    outgoing.erase(*id);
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
            return 0;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            std::vector<uint8_t> frame;
            bool more = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto it = outgoing.find(*id);
                if (it == outgoing.end() || it->second.empty())
                    return 0;
                frame = std::move(it->second.front());
                it->second.pop_front();
                more = !it->second.empty();
            }
            std::vector<uint8_t> buffer(LWS_PRE + frame.size());
            std::copy(frame.begin(), frame.end(), buffer.begin() + LWS_PRE);
            // A failed write is not retried; the library closes the connection.
            lws_write(wsi, buffer.data() + LWS_PRE, frame.size(), LWS_WRITE_TEXT);
            if (more)
                lws_callback_on_writable(wsi);
            return 0;
        }
        default:
            return 0;
        }
    }
};

namespace {

int HttpOnly(lws*, lws_callback_reasons, void*, void*, size_t) {
    return 0;
}

int Protocol(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    auto* impl = static_cast<WebSocketServer::Impl*>(lws_context_user(lws_get_context(wsi)));
    return impl ? impl->Callback(wsi, reason, user, in, len) : 0;
}

} // namespace

WebSocketServer::WebSocketServer() : m_impl(std::make_unique<Impl>()) {}

WebSocketServer::~WebSocketServer() {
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
    info.port = settings.port;
    info.iface = "127.0.0.1";
    info.protocols = d.protocols;
    info.gid = -1;
    info.uid = -1;
    info.user = &d;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_DISABLE_IPV6;
    if (settings.allowPlainOnTlsPort)
        info.options |= LWS_SERVER_OPTION_ALLOW_NON_SSL_ON_SSL_PORT;
    info.ssl_cert_filepath = d.settings.certificateFile.c_str();
    info.ssl_private_key_filepath = d.settings.privateKeyFile.c_str();
    d.context = lws_create_context(&info);
    if (!d.context) {
        error = "the WebSocket server could not start (port in use or TLS files unusable)";
        return false;
    }
    return true;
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
        if (!m_impl->connections.count(connection))
            return false;
        m_impl->outgoing[connection].push_back(std::move(bytes));
    }
    // Wakes the service thread, which asks for a writable callback.
    if (m_impl->context)
        lws_cancel_service(m_impl->context);
    return true;
}

int WebSocketServer::GetPort() const {
    return m_impl->settings.port;
}

} // namespace platform
