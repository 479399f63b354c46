#pragma once
// Work files for bytes that are written once and read back once.
//
// A spool is unnamed: made with O_TMPFILE in the per-user temp folder, or,
// where the file system cannot make unnamed files, made under a random name
// there and unlinked at once. Nothing is left behind when the process ends,
// however it ends, and no other process can open it by name.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// A new unnamed spool open for reading and writing (mode 0600) in `fd`;
// 0 or the errno of the failure.
int TryOpenSpoolFile(int& fd);

// Writes all `count` bytes to `fd`, again after a short write or an
// interruption; 0 or the errno.
int TryWriteAll(int fd, const uint8_t* data, size_t count);

// Reads `count` bytes of `fd` from `offset` in blocks and hands each to
// `take` (0 or an errno, which ends the reading); 0 or the errno, EIO when
// the file ends before `count` bytes. The file position is left as it is.
int TryReadRange(int fd, uint64_t offset, uint64_t count,
                 const std::function<int(const uint8_t*, size_t)>& take);

} // namespace platform
