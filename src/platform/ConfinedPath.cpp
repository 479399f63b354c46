#include "platform/ConfinedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace platform {

ConfinedPath::ConfinedPath(int folderFd, std::string name, CString resolved)
    : m_folderFd(folderFd), m_name(std::move(name)), m_resolved(std::move(resolved)) {}

ConfinedPath::~ConfinedPath() {
    Close();
}

ConfinedPath::ConfinedPath(ConfinedPath&& other) noexcept
    : m_folderFd(std::exchange(other.m_folderFd, -1)), m_name(std::move(other.m_name)),
      m_resolved(std::move(other.m_resolved)) {}

ConfinedPath& ConfinedPath::operator=(ConfinedPath&& other) noexcept {
    if (this != &other) {
        Close();
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_name = std::move(other.m_name);
        m_resolved = std::move(other.m_resolved);
    }
    return *this;
}

void ConfinedPath::Close() {
    if (m_folderFd >= 0)
        close(m_folderFd);
    m_folderFd = -1;
    m_name.clear();
    m_resolved.Empty();
}

bool ConfinedPath::IsSameEntry(const ConfinedPath& other) const {
    struct stat mine {
    }, theirs{};
    return m_folderFd >= 0 && other.m_folderFd >= 0 && m_name == other.m_name &&
           fstat(m_folderFd, &mine) == 0 && fstat(other.m_folderFd, &theirs) == 0 &&
           mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

int ConfinedPath::TryOpenForReading(int& fd) const {
    fd = -1;
    if (m_folderFd < 0)
        return EBADF;
    return TryOpenRegularFileNoFollowAt(m_folderFd, m_name, O_RDONLY, fd);
}

namespace {

std::vector<uint8_t> ReadEntry(const ConfinedPath& path, uint64_t maxSize, bool remove) {
    int fd = -1;
    if (int err = path.TryOpenForReading(fd))
        ThrowFileException(err, path.GetResolvedPath());
    std::vector<uint8_t> data;
    try {
        data = ReadOpenedFile(fd, maxSize, path.GetResolvedPath());
    } catch (...) {
        close(fd);
        throw;
    }
    // The bytes are what the caller wants; a file left behind when the remove
    // fails is not worth losing them for.
    if (remove)
        TryRemoveOpenedFileAt(path.GetFolderFd(), path.GetName(), fd);
    close(fd);
    return data;
}

} // namespace

std::vector<uint8_t> ConfinedPath::ReadWholeFile(uint64_t maxSize) const {
    return ReadEntry(*this, maxSize, false);
}

std::vector<uint8_t> ConfinedPath::ReadWholeFileAndRemove(uint64_t maxSize) const {
    return ReadEntry(*this, maxSize, true);
}

int ConfinedPath::TryRemoveFile() const {
    int fd = -1;
    if (int err = TryOpenForReading(fd))
        return err;
    int err = TryRemoveOpenedFileAt(m_folderFd, m_name, fd);
    close(fd);
    return err;
}

int ConfinedPath::TryRemoveEmptyFolder() const {
    if (m_folderFd < 0)
        return EBADF;
    // AT_REMOVEDIR never follows a link at the name: a link gives ENOTDIR.
    return unlinkat(m_folderFd, m_name.c_str(), AT_REMOVEDIR) != 0 ? errno : 0;
}

int ConfinedPath::TryOpenWriter(AtomicFileWriter& writer, unsigned newFileMode) const {
    if (m_folderFd < 0)
        return EBADF;
    return writer.TryOpen(m_folderFd, m_name, newFileMode);
}

int ConfinedPath::TryWriteFileAtomically(const uint8_t* data, size_t count, unsigned newFileMode) const {
    if (data == nullptr && count > 0)
        return EINVAL;
    AtomicFileWriter writer;
    if (int err = TryOpenWriter(writer, newFileMode))
        return err;
    if (int err = writer.TryWrite(data, count))
        return err;
    return writer.TryCommit();
}

} // namespace platform
