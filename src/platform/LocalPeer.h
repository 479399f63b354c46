#pragma once
// Who is at the other end of a TCP connection between two programs of this
// machine: the kernel's table of TCP sockets names each socket's owner, and
// the peer's socket is the one whose local end is our connection's remote end.

#include <sys/types.h>

#include <string>

namespace platform {

// The user that owns the peer's socket of the connected TCP socket `fd`;
// false with the reason when the peer is not a socket of this machine that
// the table shows (or the table cannot be read).
bool FindLocalTcpPeerUser(int fd, uid_t& uid, std::string& error);

// Reads the peer's owner from the kernel's tables in the text form of
// /proc/net/tcp or /proc/net/tcp6: the row whose local end is `peer` and
// whose remote end is `self`, each as 16 address bytes (IPv4 as ::ffff:a.b.c.d)
// and a port. Apart for the tests.
struct TcpEnd {
    unsigned char address[16] = {};
    unsigned port = 0;
};
bool FindTcpOwnerInTable(const std::string& table, const TcpEnd& peer, const TcpEnd& self, uid_t& uid);

} // namespace platform
