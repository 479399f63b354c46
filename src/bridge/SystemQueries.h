#pragma once
// What the bridge asks of the machine: whether a local port is taken, and
// the hardware addresses of its network adapters.

#include "platform/CString.h"

// True when a TCP or UDP socket over IPv4 or IPv6 has the local port, in any
// state but TCP's TIME_WAIT.
bool IsPortInUse(int port);
// The first free port of the candidates, or 0 when all are taken.
int FindFreePort(const int* candidates, int count);
// "%02X-%02X-%02X-%02X-%02X-%02X " per adapter (loopback left out), or
// "ERROR" when the list cannot be read, is empty or holds more than 16 adapters.
CString GetMacAddress();
