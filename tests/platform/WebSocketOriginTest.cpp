// Which page origins may open a connection to the local WebSocket server.

#include <gtest/gtest.h>

#include <string>

#include "platform/WebSocketServer.h"

TEST(WebSocketOriginTest, LoopbackPagesAndListedOriginsOnly) {
    platform::WebSocketServerSettings none;
    platform::WebSocketServerSettings listed;
    listed.allowedOrigins = {"https://reports.example.com:8443", "null"};
    platform::WebSocketServerSettings lax = listed;
    lax.allowMissingOrigin = true;
    struct {
        const char* origin; // null: no Origin header
        bool byDefault, whenListed;
    } cases[] = {
        {"http://localhost", true, true},
        {"https://localhost:8443", true, true},
        {"http://127.0.0.1:8000", true, true},
        {"HTTPS://[::1]:9", true, true},
        {"http://localhost.evil.example", false, false},
        {"http://127.0.0.1.evil.example", false, false},
        {"http://localhost:80/", false, false},
        {"http://localhost:", false, false},
        {"http://localhost:1234567", false, false},
        {"file://", false, false},
        {"https://evil.example", false, false},
        {"https://reports.example.com:8443", false, true},
        {"https://REPORTS.example.com:8443", false, true},
        {"https://reports.example.com", false, false},
        {"null", false, true},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        const std::string origin = c.origin ? c.origin : "";
        const std::string* o = c.origin ? &origin : nullptr;
        EXPECT_EQ(platform::WebSocketServer::IsOriginAllowed(none, o), c.byDefault) << origin;
        EXPECT_EQ(platform::WebSocketServer::IsOriginAllowed(listed, o), c.whenListed) << origin;
    }
    EXPECT_TRUE(platform::WebSocketServer::IsOriginAllowed(lax, nullptr));
}
