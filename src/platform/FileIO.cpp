#include "platform/FileIO.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFileWriter.h"

namespace platform {

namespace {

int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

namespace {

// Closes a descriptor when it goes out of scope, whichever way that is.
class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int m_fd;
};

// Reads `fd` to its end, `size` (what fstat said) first.
std::vector<uint8_t> ReadOpenFile(int fd, uint64_t size, uint64_t maxSize, const CString& path) {
    if (size > maxSize)
        ThrowFileException(EFBIG, path);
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
                ThrowFileException(errno, path);
            }
            if (n == 0)
                break;
            if (into == more) {
                if (done + static_cast<uint64_t>(n) > maxSize)
                    ThrowFileException(EFBIG, path);
                data.insert(data.end(), more, more + n);
            }
            done += static_cast<size_t>(n);
        }
        data.resize(done); // a file that shrank meanwhile gives what it holds
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    }
    return data;
}

// Splits a native path into its folder ("." for a bare name) and last part.
bool SplitNativePath(const std::string& native, std::string& folder, std::string& name) {
    const size_t slash = native.rfind('/');
    folder = slash == std::string::npos ? std::string(".")
             : slash == 0               ? std::string("/")
                                        : native.substr(0, slash);
    name = slash == std::string::npos ? native : native.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const CString& path, uint64_t maxSize) {
    uint64_t size = 0;
    int fd = OpenRegularFile(path, size);
    FdCloser closer(fd);
    return ReadOpenFile(fd, size, maxSize, path);
}

int TryOpenRegularFileNoFollowAt(int folderFd, const std::string& name, int accessMode, int& fd) {
    fd = -1;
    if (name.empty() || name.find('\0') != std::string::npos)
        return EINVAL;
    // O_NONBLOCK keeps a FIFO put in place of the file from blocking the open.
    int opened;
    do {
        opened = openat(folderFd, name.c_str(),
                        (accessMode & O_ACCMODE) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return errno;
    struct stat st {};
    if (fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(opened);
        return err;
    }
    fd = opened;
    return 0;
}

int TryOpenRegularFileNoFollow(const CString& path, int accessMode, int& fd) {
    fd = -1;
    std::string native;
    if (!TryNativePath(path, native) || native.empty())
        return EINVAL;
    return TryOpenRegularFileNoFollowAt(AT_FDCWD, native, accessMode, fd);
}

int TryRemoveOpenedFileAt(int folderFd, const std::string& name, int fd) {
    if (fd < 0 || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return EINVAL;
    struct stat opened {
    }, named{};
    if (fstat(fd, &opened) != 0 || fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return ESTALE; // the name was given to another file meanwhile: that one is not ours to remove
    return unlinkat(folderFd, name.c_str(), 0) != 0 ? errno : 0;
}

int TryRemoveOpenedFile(const CString& path, int fd) {
    std::string native, folder, name;
    if (fd < 0 || !TryNativePath(path, native) || !SplitNativePath(native, folder, name))
        return EINVAL;
    int dir = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    int err = TryRemoveOpenedFileAt(dir, name, fd);
    close(dir);
    return err;
}

int TryRemoveRegularFile(const CString& path) {
    int fd = -1;
    int err = TryOpenRegularFileNoFollow(path, O_RDONLY, fd);
    if (err != 0)
        return err;
    err = TryRemoveOpenedFile(path, fd);
    close(fd);
    return err;
}

std::vector<uint8_t> ReadOpenedFile(int fd, uint64_t maxSize, const CString& path) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        ThrowFileException(errno, path);
    return ReadOpenFile(fd, st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0, maxSize, path);
}

std::vector<uint8_t> ReadWholeFileAndRemove(const CString& path, uint64_t maxSize) {
    int fd = -1;
    int err = TryOpenRegularFileNoFollow(path, O_RDONLY, fd);
    if (err != 0)
        ThrowFileException(err, path);
    FdCloser closer(fd);
    std::vector<uint8_t> data = ReadOpenedFile(fd, maxSize, path);
    // The bytes are what the caller wants; a file left behind when the remove
    // fails is not worth losing them for.
    TryRemoveOpenedFile(path, fd);
    return data;
}

void WriteFileAtomically(const CString& path, const uint8_t* data, size_t count) {
    if (int err = TryWriteFileAtomically(path, data, count))
        ThrowFileException(err, path);
}

int TryStreamFile(const CString& path, const std::function<int(const uint8_t*, size_t)>& write,
                  bool& readFailed) {
    readFailed = true;
    std::string native;
    if (!TryNativePath(path, native))
        return EINVAL;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::vector<uint8_t> chunk(size_t{1} << 16);
    int err = 0;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            err = got < 0 ? errno : 0;
            break;
        }
        if ((err = write(chunk.data(), static_cast<size_t>(got))) != 0) {
            readFailed = false;
            break;
        }
    }
    ::close(fd);
    return err;
}

} // namespace platform
