#include "export/PDF/PdfFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "export/PDF/PdfException.h"
#include "platform/FileIO.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

int OpenRetry(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, data, count < (size_t(1) << 30) ? count : (size_t(1) << 30));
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

// Not guessable in advance: the target folder may be shared with others.
std::string WorkNameIn(const std::string& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return folder + "/.zelpdf-" + std::to_string(getpid()) + "-" + std::to_string(random());
}

} // namespace

PdfFileStream::PdfFileStream(const CString& path) : m_path(path) {
    if (!platform::TryNativePath(path, m_target) || m_target.empty()) {
        m_lastError = m_target.empty() ? ENOENT : EINVAL;
        m_failed = true;
        return;
    }
    // Writing to a link replaces the file it points to, as writing in place would.
    struct stat st {};
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(m_target.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    }
    if (stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
            m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            m_failed = true;
            return;
        }
        m_targetExisted = true;
        m_targetMode = st.st_mode & 0777;
    }
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? std::string()
                                                          : m_target.substr(0, slash);
    // A new file gets 0666 less the umask through open() itself.
    const mode_t mode = m_targetExisted ? static_cast<mode_t>(m_targetMode) : 0666;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = WorkNameIn(folder);
        m_fd = OpenRetry(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_lastError = errno;
        m_failed = true;
        m_temp.clear();
        return;
    }
    if (m_targetExisted)
        fchmod(m_fd, static_cast<mode_t>(m_targetMode));
    m_buffer = std::make_unique<uint8_t[]>(kBufferSize);
}

PdfFileStream::~PdfFileStream() {
    if (!m_committed)
        Discard();
}

void PdfFileStream::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

void PdfFileStream::Fail(int err) {
    m_lastError = err;
    m_failed = true;
    Discard();
    throw PdfException::Format(PdfException::kStreamWrite, "ERROR: cannot write to stream(%d).", err);
}

void PdfFileStream::FlushBuffer() {
    if (m_buffered == 0)
        return;
    if (!WriteAll(m_fd, m_buffer.get(), m_buffered))
        Fail(errno);
    m_buffered = 0;
}

int PdfFileStream::Write(const uint8_t* bytes, int count) {
    if (count <= 0)
        return count;
    if (m_failed || m_committed || m_fd < 0)
        Fail(m_lastError != 0 ? m_lastError : EBADF);
    const size_t n = static_cast<size_t>(count);
    if (m_buffered + n > kBufferSize) {
        FlushBuffer();
        if (n >= kBufferSize) {
            if (!WriteAll(m_fd, bytes, n))
                Fail(errno);
            m_bytesWritten += count;
            return count;
        }
    }
    std::memcpy(m_buffer.get() + m_buffered, bytes, n);
    m_buffered += n;
    m_bytesWritten += count;
    return count;
}

void PdfFileStream::Close() {
    if (m_committed)
        return;
    if (m_failed || m_fd < 0)
        Fail(m_lastError != 0 ? m_lastError : EBADF);
    FlushBuffer();
    if (fsync(m_fd) != 0)
        Fail(errno);
    const int closed = close(m_fd);
    m_fd = -1;
    if (closed != 0)
        Fail(errno);
    if (rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    m_temp.clear();
    m_committed = true;
    // Makes the rename itself durable; a failure here no longer loses data.
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : m_target.substr(0, slash);
    const int dirFd = OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}
