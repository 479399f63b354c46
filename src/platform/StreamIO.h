#pragma once
// Whole reads and writes on a socket or a pipe, for the length-prefixed
// records the programs of the system pass each other.

#include <cstddef>

namespace platform {

// Writes all `length` bytes. A socket whose peer is gone fails the write
// instead of raising SIGPIPE.
bool WriteAll(int fd, const void* data, size_t length);

// Reads exactly `length` bytes; with a time-out (milliseconds, -1 for none)
// a peer that stalls is given up. False at the end of the stream too.
bool ReadAll(int fd, void* data, size_t length, int timeoutMs);

} // namespace platform
