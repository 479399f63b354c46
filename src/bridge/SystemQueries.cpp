#include "bridge/SystemQueries.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Scans one /proc/net table for the port in its local-address column. A TCP
// socket in TIME_WAIT (state 06) is a closed connection that holds no
// listener: a bridge restarted within that time keeps its port.
bool TableHasPort(const char* path, int port, bool tcp) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        if (!(fields >> slot >> local >> remote >> state))
            continue;
        if (tcp && state == "06")
            continue;
        size_t colon = local.rfind(':');
        if (colon == std::string::npos || colon + 1 >= local.size() || local.size() - colon - 1 > 4)
            continue;
        unsigned value = 0;
        bool ok = true;
        for (size_t i = colon + 1; i < local.size(); ++i) {
            char c = local[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                             : -1;
            if (d < 0) {
                ok = false;
                break;
            }
            value = value * 16 + static_cast<unsigned>(d);
        }
        if (ok && static_cast<int>(value) == port)
            return true;
    }
    return false;
}

} // namespace

bool IsPortInUse(int port) {
    return TableHasPort("/proc/net/tcp", port, true) || TableHasPort("/proc/net/tcp6", port, true) ||
           TableHasPort("/proc/net/udp", port, false) || TableHasPort("/proc/net/udp6", port, false);
}

int FindFreePort(const int* candidates, int count) {
    for (int i = 0; i < count; ++i)
        if (!IsPortInUse(candidates[i]))
            return candidates[i];
    return 0;
}

CString GetMacAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return CString("ERROR");
    std::string text;
    int adapters = 0;
    bool tooMany = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (++adapters > 16) {
            tooMany = true;
            break;
        }
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        unsigned char b[6] = {};
        for (int i = 0; i < 6 && i < ll->sll_halen; ++i)
            b[i] = ll->sll_addr[i];
        char group[32];
        std::snprintf(group, sizeof group, "%02X-%02X-%02X-%02X-%02X-%02X ", b[0], b[1], b[2], b[3], b[4],
                      b[5]);
        text += group;
    }
    ::freeifaddrs(list);
    if (tooMany || adapters == 0)
        return CString("ERROR");
    return CString::FromUtf8(text);
}
