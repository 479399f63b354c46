#include "platform/FileIO.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        size_t chunk = count < (size_t(1) << 30) ? count : (size_t(1) << 30);
        ssize_t n = write(fd, data, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name nobody can guess in advance: the folder may be shared (a user may
// export into /tmp), and O_EXCL|O_NOFOLLOW already refuses anything planted.
std::string TempNameIn(const std::string& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return folder + "/.zeltmp-" + std::to_string(getpid()) + "-" + std::to_string(random());
}

} // namespace

bool TryNativePath(const CString& path, std::string& out) {
    if (path.Find(u'\0') >= 0)
        return false;
    out = path.ToUtf8();
    return true;
}

void ThrowFileException(int err, const CString& path) {
    throw CFileException(CFileException::CauseFromErrno(err), err, path);
}

int TryCreateFileExclusive(const CString& path) {
    std::string native;
    if (!TryNativePath(path, native) || native.empty())
        return native.empty() ? ENOENT : EINVAL;
    int fd = OpenRetry(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

int TryMakeFolder(const CString& path) {
    std::string native;
    if (!TryNativePath(path, native))
        return EINVAL;
    if (native.empty())
        return ENOENT;
    return mkdir(native.c_str(), 0700) == 0 ? 0 : errno;
}

int TryMakeFolders(const CString& path) {
    std::string native;
    if (!TryNativePath(path, native))
        return EINVAL;
    if (native.empty())
        return ENOENT;
    size_t pos = 0;
    while (pos < native.size()) {
        size_t slash = native.find('/', pos);
        size_t end = slash == std::string::npos ? native.size() : slash;
        if (end > pos) { // skips the root and repeated '/'
            std::string part = native.substr(0, end);
            if (mkdir(part.c_str(), 0700) != 0) {
                int err = errno;
                // A folder that exists is fine whatever mkdir said (a read-only
                // or foreign parent answers EROFS or EACCES for it as well).
                if (!IsDirectoryPath(part))
                    return err == EEXIST ? ENOTDIR : err;
            }
        }
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    return 0;
}

namespace {

// Opens a regular file for reading; its size at that moment goes to `size`.
int OpenRegularFile(const CString& path, uint64_t& size) {
    std::string native;
    if (!TryNativePath(path, native))
        ThrowFileException(EINVAL, path);
    // O_NONBLOCK keeps a FIFO put in place of the file from blocking the open.
    int fd = OpenRetry(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        ThrowFileException(errno, path);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        ThrowFileException(err, path);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        ThrowFileException(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, path);
    }
    size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    return fd;
}

} // namespace

std::vector<uint8_t> ReadFileRange(const CString& path, uint64_t offset, size_t count) {
    uint64_t size = 0;
    int fd = OpenRegularFile(path, size);
    if (offset > size || count > size - offset) {
        close(fd);
        ThrowFileException(EINVAL, path);
    }
    std::vector<uint8_t> data;
    try {
        data.resize(count);
    } catch (const std::bad_alloc&) {
        close(fd);
        throw CMemoryException();
    }
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, data.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A file that shrank meanwhile no longer holds the range.
            int err = n < 0 ? errno : EINVAL;
            close(fd);
            ThrowFileException(err, path);
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return data;
}

std::vector<uint8_t> ReadWholeFile(const CString& path, uint64_t maxSize) {
    uint64_t size = 0;
    int fd = OpenRegularFile(path, size);
    if (size > maxSize) {
        close(fd);
        ThrowFileException(EFBIG, path);
    }
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(size));
        size_t done = 0;
        uint8_t more[65536];
        for (;;) {
            // Read what fstat promised, then keep reading in case the file grew.
            uint8_t* into = done < data.size() ? data.data() + done : more;
            size_t want = done < data.size() ? data.size() - done : sizeof more;
            ssize_t n = read(fd, into, want);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                int err = errno;
                close(fd);
                ThrowFileException(err, path);
            }
            if (n == 0)
                break;
            if (into == more) {
                if (done + static_cast<uint64_t>(n) > maxSize) {
                    close(fd);
                    ThrowFileException(EFBIG, path);
                }
                data.insert(data.end(), more, more + n);
            }
            done += static_cast<size_t>(n);
        }
        data.resize(done); // a file that shrank meanwhile gives what it holds
    } catch (const std::bad_alloc&) {
        close(fd);
        throw CMemoryException();
    }
    close(fd);
    return data;
}

void WriteFileAtomically(const CString& path, const uint8_t* data, size_t count) {
    std::string target;
    if (!TryNativePath(path, target) || target.empty())
        ThrowFileException(target.empty() ? ENOENT : EINVAL, path);
    if (data == nullptr && count > 0)
        ThrowFileException(EINVAL, path);

    // Writing through a link replaces the file it points to, as writing in
    // place would; a dangling link is replaced by the file itself.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = false;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            ThrowFileException(EISDIR, path);
        if (!S_ISREG(st.st_mode))
            ThrowFileException(EINVAL, path); // a device or FIFO is never replaced by a file
        exists = true;
    }
    const mode_t mode = exists ? (st.st_mode & 0777) : 0666;

    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameIn(folder == "/" ? std::string() : folder);
        fd = OpenRetry(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        ThrowFileException(errno, path);
    if (exists) {
        // Keep the old file's owner (possible for root only) and exact mode.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // not permitted to ordinary users: the new file is theirs anyway
        }
        fchmod(fd, mode);
    }
    auto fail = [&](int err) {
        if (fd >= 0)
            close(fd);
        unlink(temp.c_str());
        ThrowFileException(err, path);
    };
    if (!WriteAll(fd, data, count))
        fail(errno);
    if (fsync(fd) != 0)
        fail(errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0)
        fail(errno);
    if (rename(temp.c_str(), target.c_str()) != 0)
        fail(errno);
    // Make the rename itself durable; a failure here no longer loses data.
    int dirFd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

} // namespace platform
