#include "platform/SpoolFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Folders.h"

namespace platform {

namespace {

constexpr size_t kCopyBlock = size_t(1) << 16;

// Makes `step` (a read or write of what is left after `done` bytes, the
// bytes it moved or -1 with errno) until `count` bytes are moved, again
// after an interruption; 0, the errno, or EIO when a step moves nothing.
template <typename Step> int UntilDone(uint64_t count, Step step) {
    for (uint64_t done = 0; done < count;) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno != 0 ? errno : EIO;
        if (n == 0)
            return EIO;
        done += static_cast<uint64_t>(n);
    }
    return 0;
}

} // namespace

int TryWriteAll(int fd, const uint8_t* data, size_t count) {
    return UntilDone(count, [&](uint64_t done) { return write(fd, data + done, count - done); });
}

int TryReadRange(int fd, uint64_t offset, uint64_t count,
                 const std::function<int(const uint8_t*, size_t)>& take) {
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(kCopyBlock);
    int failed = 0;
    const int err = UntilDone(count, [&](uint64_t done) {
        const size_t want = count - done < kCopyBlock ? static_cast<size_t>(count - done) : kCopyBlock;
        const ssize_t n = pread(fd, block.get(), want, static_cast<off_t>(offset + done));
        if (n > 0 && (failed = take(block.get(), static_cast<size_t>(n))) != 0) {
            // Not an interruption: the reading ends here.
            errno = EIO;
            return ssize_t{-1};
        }
        return n;
    });
    return failed != 0 ? failed : err;
}

int TryOpenSpoolFile(int& fd) {
    fd = -1;
    const CString temp = GetSystemTempPath();
    if (temp.IsEmpty())
        return ENOENT;
    const std::string folder = temp.ToUtf8();
    do {
        fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return 0;
    // A file system without unnamed files: a random name in the private
    // folder, gone again before anything is written.
    std::string pattern = folder + "spool-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    if (unlink(pattern.c_str()) != 0 || fchmod(fd, 0600) != 0) {
        const int err = errno != 0 ? errno : EIO;
        unlink(pattern.c_str());
        close(fd);
        fd = -1;
        return err;
    }
    return 0;
}

} // namespace platform
