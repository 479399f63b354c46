#pragma once
// Who is at the other end of a TCP connection between two programs of this
// machine, and who serves a TCP port of it: the kernel names each socket's
// owner. The peer's socket is the one whose local end is our connection's
// remote end; the port's server is the listener a connection to it would
// reach. Each is asked of the kernel's socket diagnostics for that one
// socket, so the cost does not grow with the machine's connections; only
// where those are not available are the whole tables of /proc/net read.

#include <sys/types.h>

#include <string>

namespace platform {

// One end of a TCP connection: 16 address bytes (IPv4 as ::ffff:a.b.c.d)
// and a port.
struct TcpEnd {
    unsigned char address[16] = {};
    unsigned port = 0;
};

// The user that owns the peer's socket of the connected TCP socket `fd`;
// false with the reason when the peer is not a socket of this machine that
// the kernel shows (or the kernel cannot be asked).
bool FindLocalTcpPeerUser(int fd, uid_t& uid, std::string& error);

// The user that owns the TCP listener a connection from this machine to
// `end` (an address of this machine and a port) would reach; false with the
// reason when nothing listens there (or the kernel cannot be asked).
bool FindLocalTcpListenerUser(const TcpEnd& end, uid_t& uid, std::string& error);

// How often the whole tables of /proc/net were read for a lookup.
unsigned long GetTcpTableReadCount();

// Read from the kernel's tables in the text form of /proc/net/tcp or
// /proc/net/tcp6; apart for the tests.
// The peer's owner: the row whose local end is `peer` and whose remote end is `self`.
bool FindTcpOwnerInTable(const std::string& table, const TcpEnd& peer, const TcpEnd& self, uid_t& uid);
// The owner of the listener on `end`'s port: one bound to `end`'s address,
// or else one bound to every address (0.0.0.0 or ::); `exact` tells which.
bool FindTcpListenerOwnerInTable(const std::string& table, const TcpEnd& end, uid_t& uid,
                                 bool* exact = nullptr);

} // namespace platform
