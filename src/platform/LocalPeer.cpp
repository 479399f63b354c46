#include "platform/LocalPeer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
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

bool IsMappedIpv4(const unsigned char address[16]) {
    static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(address, prefix, sizeof prefix) == 0;
}

bool IsAnyAddress(const unsigned char address[16]) {
    static const unsigned char zero[16] = {};
    const bool anyV6 = std::memcmp(address, zero, 16) == 0;
    return anyV6 || (IsMappedIpv4(address) && std::memcmp(address + 12, zero, 4) == 0);
}

// The kernel's states, as its tables give them.
constexpr unsigned kStateListen = 10;
constexpr unsigned kStateTimeWait = 6;
constexpr unsigned kStateNewSynRecv = 12;

std::atomic<unsigned long> g_tableReads{0};

// The text tables, read whole: the lookups' way where the kernel's socket
// diagnostics are not there.
bool ReadTcpTables(std::string tables[2]) {
    bool readAny = false;
    int i = 0;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(path);
        if (in) {
            readAny = true;
            std::ostringstream text;
            text << in.rdbuf();
            tables[i] = text.str();
        }
        ++i;
    }
    g_tableReads.fetch_add(1);
    return readAny;
}

enum class Diag { Found, NotFound, Unavailable };

void ToSockId(const TcpEnd& end, __be32 out[4]) {
    std::memset(out, 0, 16);
    if (IsMappedIpv4(end.address))
        std::memcpy(out, end.address + 12, 4);
    else
        std::memcpy(out, end.address, 16);
}

// Asks the kernel's socket diagnostics for the one TCP socket whose local end
// is `local` and whose remote end is `remote`: the socket a packet from
// `remote` to `local` would reach, a listener when no connection has those
// ends. One request, one answer, whatever the number of sockets.
struct DiagAnswer {
    uint32_t uid = 0;
    unsigned state = 0;
    // 0 for a socket no program holds any more (closed, waiting out its end).
    uint32_t inode = 0;
};

Diag AskSocket(const TcpEnd& local, const TcpEnd& remote, DiagAnswer& answer) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return Diag::Unavailable;
    // The kernel answers at once; a bound on the wait is only against the unforeseen.
    timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    struct {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } req{};
    req.header.nlmsg_len = sizeof req;
    req.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    req.header.nlmsg_flags = NLM_F_REQUEST;
    req.header.nlmsg_seq = 1;
    // An IPv4 connection is looked up among the IPv4 sockets, whether the
    // ends are given mapped or not.
    req.body.sdiag_family = IsMappedIpv4(local.address) ? AF_INET : AF_INET6;
    req.body.sdiag_protocol = IPPROTO_TCP;
    req.body.idiag_states = ~0u;
    req.body.id.idiag_sport = htons(static_cast<uint16_t>(local.port));
    req.body.id.idiag_dport = htons(static_cast<uint16_t>(remote.port));
    ToSockId(local, req.body.id.idiag_src);
    ToSockId(remote, req.body.id.idiag_dst);
    req.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    req.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &req, sizeof req, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof req)) {
        ::close(fd);
        return Diag::Unavailable;
    }
    alignas(nlmsghdr) unsigned char buffer[8192];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (n <= 0)
        return Diag::Unavailable;
    int left = static_cast<int>(n);
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type == NLMSG_ERROR) {
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                return Diag::Unavailable;
            const auto* e = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
            return e->error == -ENOENT ? Diag::NotFound : Diag::Unavailable;
        }
        if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
            continue;
        const auto* m = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
        // The answer is for the local end asked about, or it is not the socket meant.
        if (ntohs(m->id.idiag_sport) != local.port)
            return Diag::NotFound;
        answer.uid = m->idiag_uid;
        answer.state = m->idiag_state;
        answer.inode = m->idiag_inode;
        return Diag::Found;
    }
    return Diag::Unavailable;
}

// Whether the diagnostics answer here: asked once, of a listener of our own.
bool DiagnosticsWork() {
    static const bool works = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        bool ok = false;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 1) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0) {
            TcpEnd end;
            end.address[10] = end.address[11] = 0xFF;
            std::memcpy(end.address + 12, &a.sin_addr, 4);
            end.port = ntohs(a.sin_port);
            DiagAnswer answer;
            ok = AskSocket(end, TcpEnd{}, answer) == Diag::Found && answer.uid == ::geteuid() &&
                 answer.state == kStateListen;
        }
        ::close(fd);
        return ok;
    }();
    return works;
}

// The owner of the one socket, as the diagnostics tell it; nothing when
// they cannot be asked. A listener stands for the port's server alone, and a
// connection its program has closed (whose remains the kernel shows as
// root's) for no program.
std::optional<bool> AskOwner(const TcpEnd& local, const TcpEnd& remote, bool listener, uid_t& uid,
                             std::string& error, const char* notFound) {
    if (!DiagnosticsWork())
        return std::nullopt;
    DiagAnswer answer;
    const Diag asked = AskSocket(local, remote, answer);
    if (asked == Diag::Unavailable)
        return std::nullopt;
    const bool open = answer.state != kStateListen && answer.state != kStateTimeWait &&
                      answer.state != kStateNewSynRecv && answer.inode != 0;
    if (asked == Diag::NotFound || (listener ? answer.state != kStateListen : !open)) {
        error = notFound;
        return false;
    }
    uid = answer.uid;
    return true;
}

} // namespace

namespace {

struct TableRow {
    TcpEnd local, remote;
    std::string state;
    uid_t owner = 0;
};

// Hands each readable row to `take` until it returns true; whether one did.
template <class Take> bool FindRow(const std::string& table, Take take) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        std::istringstream fields(line);
        std::string slot, local, remote, queues, timer, retransmits;
        TableRow row;
        long long owner = -1;
        if (!(fields >> slot >> local >> remote >> row.state >> queues >> timer >> retransmits >> owner))
            continue;
        if (owner < 0 || !ReadEnd(local, row.local) || !ReadEnd(remote, row.remote))
            continue;
        row.owner = static_cast<uid_t>(owner);
        if (take(row))
            return true;
    }
    return false;
}

} // namespace

bool FindTcpOwnerInTable(const std::string& table, const TcpEnd& peer, const TcpEnd& self, uid_t& uid) {
    return FindRow(table, [&](const TableRow& row) {
        if (!Same(row.local, peer) || !Same(row.remote, self))
            return false;
        uid = row.owner;
        return true;
    });
}

bool FindTcpListenerOwnerInTable(const std::string& table, const TcpEnd& end, uid_t& uid, bool* exact) {
    bool wildcard = false;
    // A listener on the very address serves before one on every address.
    const bool onAddress = FindRow(table, [&](const TableRow& row) {
        if (row.state != "0A" || row.local.port != end.port)
            return false;
        if (Same(row.local, end)) {
            uid = row.owner;
            return true;
        }
        // 0.0.0.0 serves IPv4 alone; :: may serve both.
        if (!wildcard && IsAnyAddress(row.local.address) &&
            (!IsMappedIpv4(row.local.address) || IsMappedIpv4(end.address))) {
            uid = row.owner;
            wildcard = true;
        }
        return false;
    });
    if (exact)
        *exact = onAddress;
    return onAddress || wildcard;
}

unsigned long GetTcpTableReadCount() {
    return g_tableReads.load();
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
    const char* const notFound = "its socket is not among this machine's TCP connections";
    if (const auto asked = AskOwner(peer, self, false, uid, error, notFound))
        return *asked;
    std::string tables[2];
    const bool readAny = ReadTcpTables(tables);
    for (const std::string& table : tables)
        if (FindTcpOwnerInTable(table, peer, self, uid))
            return true;
    error = readAny ? notFound : "the machine's table of TCP connections (/proc/net/tcp) cannot be read";
    return false;
}

bool FindLocalTcpListenerUser(const TcpEnd& end, uid_t& uid, std::string& error) {
    const char* const notFound = "nothing listens on that port";
    if (const auto asked = AskOwner(end, TcpEnd{}, true, uid, error, notFound))
        return *asked;
    std::string tables[2];
    const bool readAny = ReadTcpTables(tables);
    // A listener on the very address, in either table, before one on every address.
    bool found = false;
    for (const std::string& table : tables) {
        uid_t owner = 0;
        bool exact = false;
        if (!FindTcpListenerOwnerInTable(table, end, owner, &exact) || (found && !exact))
            continue;
        uid = owner;
        found = true;
        if (exact)
            return true;
    }
    if (found)
        return true;
    error = readAny ? notFound : "the machine's table of TCP connections (/proc/net/tcp) cannot be read";
    return false;
}

} // namespace platform
