// Which page origins may open a connection to the local WebSocket server: a
// page of this machine's loopback addresses only when a program of the
// server's own user serves it, any other only when the settings list it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/LocalPeer.h"
#include "platform/WebSocketServer.h"
#include "support/ForeignListener.h"

namespace {

// A listener of this process on a loopback address; its port, 0 when it
// cannot be made (no IPv6 here).
class OwnListener {
public:
    explicit OwnListener(bool v6) {
        m_fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage a{};
        socklen_t n = v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (v6) {
            reinterpret_cast<sockaddr_in6&>(a).sin6_family = AF_INET6;
            reinterpret_cast<sockaddr_in6&>(a).sin6_addr = in6addr_loopback;
        } else {
            reinterpret_cast<sockaddr_in&>(a).sin_family = AF_INET;
            reinterpret_cast<sockaddr_in&>(a).sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(m_fd, 4) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(a).sin6_port
                              : reinterpret_cast<sockaddr_in&>(a).sin_port);
    }
    ~OwnListener() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

std::string Fill(std::string text, const char* mark, int port) {
    if (const size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, std::string(mark).size(), std::to_string(port));
    return text;
}

} // namespace

TEST(WebSocketOriginTest, LoopbackOriginsAreReadWithTheirPorts) {
    struct {
        const char* origin;
        bool loopback;
        const char* host;
        int port;
    } cases[] = {
        {"http://localhost", true, "localhost", 80},
        {"https://localhost", true, "localhost", 443},
        {"https://localhost:8443", true, "localhost", 8443},
        {"http://127.0.0.1:8000", true, "127.0.0.1", 8000},
        {"https://[::1]:9", true, "[::1]", 9},
        {"http://localhost.evil.example", false, "", 0},
        {"http://127.0.0.1.evil.example", false, "", 0},
        {"http://localhost:80/", false, "", 0},
        {"http://localhost:", false, "", 0},
        {"http://localhost:0", false, "", 0},
        {"http://localhost:65536", false, "", 0},
        {"http://localhost:1234567", false, "", 0},
        {"file://", false, "", 0},
        {"https://evil.example", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string host;
        int port = 0;
        ASSERT_EQ(platform::WebSocketServer::ParseLoopbackOrigin(c.origin, host, port), c.loopback)
            << c.origin;
        if (c.loopback) {
            EXPECT_EQ(host, c.host) << c.origin;
            EXPECT_EQ(port, c.port) << c.origin;
        }
    }
}

TEST(WebSocketOriginTest, PagesOurUserServesAndListedOriginsOnly) {
    const OwnListener v4(false), v6(true);
    ASSERT_GT(v4.Port(), 0);
    // A port nothing listens on: one just let go.
    int unused = 0;
    {
        const OwnListener gone(false);
        unused = gone.Port();
    }
    platform::WebSocketServerSettings none;
    platform::WebSocketServerSettings listed;
    listed.allowedOrigins = {"https://reports.example.com:8443", "null",
                             Fill("http://localhost:{u}", "{u}", unused)};
    platform::WebSocketServerSettings lax = listed;
    lax.allowMissingOrigin = true;
    struct {
        const char* origin; // null: no Origin header; {4} {6} {u}: the ports above
        bool byDefault, whenListed;
        bool needsV6 = false;
    } cases[] = {
        {"http://localhost:{4}", true, true},
        {"https://127.0.0.1:{4}", true, true},
        {"HTTP://LOCALHOST:{4}", true, true},
        {"https://[::1]:{6}", true, true, true},
        {"http://localhost:{6}", true, true, true},
        // Nothing serves it: no page of this machine.
        {"http://localhost:{u}", false, true},
        {"http://127.0.0.1:{u}", false, false},
        {"http://localhost.evil.example", false, false},
        {"http://localhost:{4}/", false, false},
        {"https://evil.example", false, false},
        {"https://reports.example.com:8443", false, true},
        {"https://REPORTS.example.com:8443", false, true},
        {"https://reports.example.com", false, false},
        {"null", false, true},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        if (c.needsV6 && v6.Port() == 0)
            continue;
        const std::string origin =
            c.origin ? Fill(Fill(Fill(c.origin, "{4}", v4.Port()), "{6}", v6.Port()), "{u}", unused) : "";
        const std::string* o = c.origin ? &origin : nullptr;
        EXPECT_EQ(platform::WebSocketServer::IsOriginAllowed(none, o), c.byDefault) << origin;
        EXPECT_EQ(platform::WebSocketServer::IsOriginAllowed(listed, o), c.whenListed) << origin;
    }
    EXPECT_TRUE(platform::WebSocketServer::IsOriginAllowed(lax, nullptr));
}

// Another local user serves a page on a port of localhost: it is not ours,
// whichever loopback name it uses, unless the settings list it; on its own
// address beside ours, a name that reaches both is refused too.
TEST(WebSocketOriginTest, APageAnotherUserServesOnLocalhostIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run a listener as another user";
    const zeltest::ForeignListener foreign(65534, 65534);
    ASSERT_GT(foreign.Port(), 0);
    const std::string origin = "http://localhost:" + std::to_string(foreign.Port());
    platform::WebSocketServerSettings none;
    std::string why;
    EXPECT_FALSE(platform::WebSocketServer::IsOriginAllowed(none, &origin, &why));
    EXPECT_NE(why.find("uid 65534"), std::string::npos) << why;
    const std::string byAddress = "http://127.0.0.1:" + std::to_string(foreign.Port());
    EXPECT_FALSE(platform::WebSocketServer::IsOriginAllowed(none, &byAddress));
    platform::WebSocketServerSettings listed;
    listed.allowedOrigins = {origin};
    EXPECT_TRUE(platform::WebSocketServer::IsOriginAllowed(listed, &origin));

    // Ours on ::1, theirs on 127.0.0.1, the same port.
    const zeltest::ForeignListener foreign6(65534, 65534, true);
    if (foreign6.Port() > 0) {
        const OwnListener own4(false);
        ASSERT_GT(own4.Port(), 0);
        const zeltest::ForeignListener beside(65534, 65534, true, own4.Port());
        ASSERT_EQ(beside.Port(), own4.Port());
        const std::string both = "http://localhost:" + std::to_string(own4.Port());
        EXPECT_FALSE(platform::WebSocketServer::IsOriginAllowed(none, &both));
        const std::string ours = "http://127.0.0.1:" + std::to_string(own4.Port());
        EXPECT_TRUE(platform::WebSocketServer::IsOriginAllowed(none, &ours));
    }
}
