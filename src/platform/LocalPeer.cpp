#include "platform/LocalPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool ToEnd(const sockaddr_storage& a, TcpEnd& end) {
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        std::memset(end.address, 0, sizeof end.address);
        end.address[10] = end.address[11] = 0xFF;
        std::memcpy(end.address + 12, &v4.sin_addr, 4);
        end.port = ntohs(v4.sin_port);
        return true;
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        std::memcpy(end.address, &v6.sin6_addr, 16);
        end.port = ntohs(v6.sin6_port);
        return true;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One 32-bit word as the kernel prints it: the word's value in this
// machine's byte order, in 8 hexadecimal digits.
bool ReadWord(const char* text, unsigned char out[4]) {
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    std::memcpy(out, &value, 4);
    return true;
}

// "0100007F:1F90" (IPv4) or 32 digits and a port (IPv6).
bool ReadEnd(const std::string& text, TcpEnd& end) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.size() - colon - 1 != 4)
        return false;
    std::memset(end.address, 0, sizeof end.address);
    if (colon == 8) {
        end.address[10] = end.address[11] = 0xFF;
        if (!ReadWord(text.c_str(), end.address + 12))
            return false;
    } else if (colon == 32) {
        for (int w = 0; w < 4; ++w)
            if (!ReadWord(text.c_str() + 8 * w, end.address + 4 * w))
                return false;
    } else {
        return false;
    }
    unsigned port = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0)
            return false;
        port = (port << 4) | static_cast<unsigned>(d);
    }
    end.port = port;
    return true;
}

bool Same(const TcpEnd& a, const TcpEnd& b) {
    return a.port == b.port && std::memcmp(a.address, b.address, sizeof a.address) == 0;
}

} // namespace

bool FindTcpOwnerInTable(const std::string& table, const TcpEnd& peer, const TcpEnd& self, uid_t& uid) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        long long owner = -1;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner))
            continue;
        TcpEnd l, r;
        if (owner < 0 || !ReadEnd(local, l) || !ReadEnd(remote, r))
            continue;
        if (Same(l, peer) && Same(r, self)) {
            uid = static_cast<uid_t>(owner);
            return true;
        }
    }
    return false;
}

bool FindLocalTcpPeerUser(int fd, uid_t& uid, std::string& error) {
    sockaddr_storage peerAddress{}, selfAddress{};
    socklen_t n = sizeof peerAddress;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peerAddress), &n) != 0) {
        error = std::string("its address cannot be read: ") + std::strerror(errno);
        return false;
    }
    n = sizeof selfAddress;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&selfAddress), &n) != 0) {
        error = std::string("its address cannot be read: ") + std::strerror(errno);
        return false;
    }
    TcpEnd peer, self;
    if (!ToEnd(peerAddress, peer) || !ToEnd(selfAddress, self)) {
        error = "it is not a TCP connection";
        return false;
    }
    bool readAny = false;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(path);
        if (!in)
            continue;
        readAny = true;
        std::ostringstream text;
        text << in.rdbuf();
        if (FindTcpOwnerInTable(text.str(), peer, self, uid))
            return true;
    }
    error = readAny ? "its socket is not among this machine's TCP connections"
                    : "the machine's table of TCP connections (/proc/net/tcp) cannot be read";
    return false;
}

} // namespace platform
