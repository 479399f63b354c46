#include "export/PDF/RandomAccessFileOrArray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileIO.h"

bool RandomAccessFileOrArray::Open(const CString& path, int& error) {
    Close();
    error = 0;
    std::string native;
    if (!platform::TryNativePath(path, native) || native.empty()) {
        error = native.empty() ? ENOENT : EINVAL;
        return false;
    }
    int fd;
    do {
        fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_position = 0;
    m_length = st.st_size;
    return true;
}

void RandomAccessFileOrArray::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

int RandomAccessFileOrArray::ReadFully(uint8_t* buffer, int offset, int n) {
    if (m_fd < 0 || buffer == nullptr || offset < 0 || n <= 0)
        return 0;
    int done = 0;
    while (done < n) {
        const ssize_t got = pread(m_fd, buffer + offset + done, static_cast<size_t>(n - done), m_position);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::CauseFromErrno(errno), errno, m_path);
        }
        if (got == 0)
            break;
        done += static_cast<int>(got);
        m_position += got;
    }
    return done;
}

void RandomAccessFileOrArray::ReadExactly(uint8_t* out, int n) {
    if (ReadFully(out, 0, n) != n)
        throw CFileException(CFileException::endOfFile, 0, m_path);
}

int RandomAccessFileOrArray::ReadUnsignedByte() {
    uint8_t b;
    ReadExactly(&b, 1);
    return b;
}

int RandomAccessFileOrArray::ReadUnsignedShort() {
    uint8_t b[2];
    ReadExactly(b, 2);
    return (b[0] << 8) | b[1];
}

int32_t RandomAccessFileOrArray::ReadInt() {
    uint8_t b[4];
    ReadExactly(b, 4);
    return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                                (static_cast<uint32_t>(b[2]) << 8) | b[3]);
}

CString RandomAccessFileOrArray::ReadString(int n) {
    if (n <= 0)
        return CString();
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    ReadExactly(bytes.data(), n);
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return platform::AnsiBytesToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
}

void RandomAccessFileOrArray::Seek(int64_t position) {
    m_position = position < 0 ? 0 : position;
}

void RandomAccessFileOrArray::SkipBytes(int64_t n) {
    if (n > 0)
        m_position += n;
}
