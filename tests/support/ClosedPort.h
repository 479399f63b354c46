#pragma once
// A loopback TCP port where nothing listens, for as long as the object
// lives: a socket holds the port bound and never listens, so a connection
// there is refused and no other program can start a server on it. A test
// that needs "no server" uses one rather than a port it let go, which any
// program may take in the meantime.
//
//   zeltest::ClosedPort closed;
//   ... connect to "127.0.0.1:" + std::to_string(closed.Port()) ...

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zeltest {

class ClosedPort {
public:
    ClosedPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~ClosedPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // 0 when no port could be held.
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace zeltest
