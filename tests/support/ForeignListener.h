#pragma once
// A TCP listener on a loopback address held by a child process that runs as
// another user (root only: the child takes that user's ids). For tests of
// who serves a port of this machine.

#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest {

class ForeignListener {
public:
    // `v6`: on ::1, else on 127.0.0.1; port 0 takes a free one.
    ForeignListener(uid_t uid, gid_t gid, bool v6 = false, int port = 0) {
        int ends[2];
        if (::geteuid() != 0 || ::pipe(ends) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls between the fork and the end.
            ::close(ends[0]);
            int bound = 0;
            if (::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 &&
                ::setresuid(uid, uid, uid) == 0) {
                const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
                sockaddr_storage a{};
                socklen_t n = 0;
                if (v6) {
                    auto& a6 = reinterpret_cast<sockaddr_in6&>(a);
                    a6.sin6_family = AF_INET6;
                    a6.sin6_addr = in6addr_loopback;
                    a6.sin6_port = htons(static_cast<uint16_t>(port));
                    n = sizeof a6;
                } else {
                    auto& a4 = reinterpret_cast<sockaddr_in&>(a);
                    a4.sin_family = AF_INET;
                    a4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    a4.sin_port = htons(static_cast<uint16_t>(port));
                    n = sizeof a4;
                }
                if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(fd, 16) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
                    bound = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(a).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(a).sin_port);
            }
            [[maybe_unused]] ssize_t w = ::write(ends[1], &bound, sizeof bound);
            ::close(ends[1]);
            if (bound)
                ::pause();
            ::_exit(0);
        }
        ::close(ends[1]);
        if (m_pid > 0 && ::read(ends[0], &m_port, sizeof m_port) != sizeof m_port)
            m_port = 0;
        ::close(ends[0]);
    }
    ~ForeignListener() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    // The port it listens on; 0 when it could not be made.
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace zeltest
