#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/FileIO.h"
#include "platform/WorkLeftovers.h"

namespace platform {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr uint64_t kWritebackStep = uint64_t{8} << 20;

int OpenAtRetry(int folderFd, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = openat(folderFd, name, flags, mode);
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

// All `count` bytes through `transfer` (pread or pwrite) at `offset`, again
// after a short transfer or an interruption; 0 or the errno, EIO when the
// file ends first.
template <typename Byte, typename Transfer>
int AllAt(int fd, uint64_t offset, Byte* data, size_t count, Transfer transfer) {
    while (count > 0) {
        if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - count)
            return EFBIG;
        const ssize_t n = transfer(fd, data, std::min(count, size_t{1} << 30), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// Copies `from`, from its offset to its end, to `to` at its offset; 0 or
// an errno value. copy_file_range keeps the bytes in the kernel (and may
// share extents); where it is refused (another file system, an old kernel)
// sendfile still does, and a plain read/write loop is the last resort. Each
// step moves both offsets, so the next one goes on where it stopped.
int CopyFileBytes(int from, int to) {
    constexpr size_t kChunk = size_t(1) << 30;
    bool ranges = true;
    bool sends = true;
    std::unique_ptr<uint8_t[]> block;
    for (;;) {
        ssize_t n;
        if (ranges) {
            n = copy_file_range(from, nullptr, to, nullptr, kChunk, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                ranges = false;
                continue;
            }
        } else if (sends) {
            n = sendfile(to, from, nullptr, kChunk);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                sends = false;
                continue;
            }
        } else {
            if (!block)
                block = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
            n = read(from, block.get(), kBufferSize);
            if (n > 0 && !WriteAll(to, block.get(), static_cast<size_t>(n)))
                return errno;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
    }
}

bool IsSingleName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The folder and the single name of a path; 0 or an errno value. A path
// that ends in '/' names a folder: EISDIR.
int SplitPath(const CString& path, std::string& folder, std::string& name) {
    std::string native;
    if (!TryNativePath(path, native))
        return EINVAL;
    if (native.empty())
        return ENOENT;
    if (native.back() == '/')
        return EISDIR;
    const size_t slash = native.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    name = slash == std::string::npos ? native : native.substr(slash + 1);
    return 0;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
    if (m_folderFd >= 0)
        close(m_folderFd);
}

int AtomicFileWriter::Fail(int err) {
    if (m_lastError == 0)
        m_lastError = err != 0 ? err : EIO;
    Discard();
    return m_lastError;
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        unlinkat(m_folderFd, m_temp.c_str(), 0);
        m_temp.clear();
    }
    m_buffer.reset();
    m_buffered = 0;
}

int AtomicFileWriter::TryOpen(int folderFd, const std::string& name, unsigned newFileMode) {
    if (m_folderFd >= 0 || m_lastError != 0)
        return Fail(EBUSY); // one target per writer
    if (!IsSingleName(name))
        return Fail(EINVAL);
    // The folder's "." is the same folder whatever happens to its path, and a
    // descriptor opened for reading can be synced after the rename, which one
    // opened with O_PATH (as a confined folder is) cannot; a folder that may
    // not be listed is still written through a duplicate.
    m_folderFd = OpenAtRetry(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        m_folderFd = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (m_folderFd < 0)
        return Fail(errno);
    m_name = name;

    struct stat st {};
    bool keepOld = false;
    if (fstatat(m_folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EISDIR);
        // A link is replaced by the new file; a device or FIFO never is.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return Fail(EINVAL);
        keepOld = S_ISREG(st.st_mode);
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    mode_t mode = keepOld ? (st.st_mode & 07777) : static_cast<mode_t>(newFileMode & 0777);
    if (!keepOld) {
        // A new file is never wider than its folder: a class of users
        // (group, others) that cannot enter the folder gets nothing of the
        // file either, besides what the umask takes, so the file stays theirs
        // alone wherever it is linked or moved later.
        struct stat folder {};
        if (fstat(m_folderFd, &folder) != 0)
            return Fail(errno);
        if (!(folder.st_mode & S_IXGRP))
            mode &= ~static_cast<mode_t>(S_IRWXG);
        if (!(folder.st_mode & S_IXOTH))
            mode &= ~static_cast<mode_t>(S_IRWXO);
    }

    // What a killed process left here goes before this process adds its own.
    SweepEndedWorkFilesAt(m_folderFd, true);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = NewWorkFileName();
        // Read and write: a writer may read back what it placed (TryReadAt).
        m_fd = OpenAtRetry(m_folderFd, m_temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           mode & 0777);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int err = errno;
        m_temp.clear();
        return Fail(err);
    }
    m_appended = 0;
    m_unsyncedBytes = 0;
    if (keepOld) {
        // Keep the old file's owner (possible for root only) and exact mode,
        // which the umask may have cut.
        if (fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // not permitted to ordinary users: the new file is theirs anyway
        }
        fchmod(m_fd, mode);
    }
    return 0;
}

int AtomicFileWriter::TryOpen(const CString& path, unsigned newFileMode) {
    std::string folder, name;
    if (const int err = SplitPath(path, folder, name))
        return Fail(err);
    const int folderFd = OpenAtRetry(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return Fail(errno);
    const int err = TryOpen(folderFd, name, newFileMode);
    close(folderFd);
    return err;
}

int AtomicFileWriter::TryFlush() {
    if (m_buffered > 0 && !WriteAll(m_fd, m_buffer.get(), m_buffered))
        return Fail(errno);
    NoteAppended(m_buffered);
    m_buffered = 0;
    return 0;
}

void AtomicFileWriter::NoteAppended(size_t count) {
    NoteWritten(m_appended, count);
    m_appended += count;
}

void AtomicFileWriter::NoteWritten(uint64_t offset, size_t count) {
    if (m_unsyncedBytes == 0) {
        m_unsyncedFrom = offset;
        m_unsyncedTo = offset;
    }
    m_unsyncedFrom = std::min(m_unsyncedFrom, offset);
    m_unsyncedTo = std::max(m_unsyncedTo, offset + count);
    m_unsyncedBytes += count;
    // A long file has the disk start on what was written every few
    // megabytes, while the caller makes the rest, so that the sync of the
    // commit waits for the last stretch only, not for the whole file.
    // Nothing waits here, and a refusal (a file system without writeback)
    // only leaves all of it to that sync.
    if (m_unsyncedBytes >= kWritebackStep) {
        sync_file_range(m_fd, static_cast<off_t>(m_unsyncedFrom),
                        static_cast<off_t>(m_unsyncedTo - m_unsyncedFrom), SYNC_FILE_RANGE_WRITE);
        m_unsyncedBytes = 0;
    }
}

int AtomicFileWriter::TryWrite(const uint8_t* data, size_t count) {
    if (const int err = WorkFileError())
        return err;
    if (count == 0)
        return 0;
    if (data == nullptr)
        return Fail(EINVAL);
    if (count > kBufferSize - m_buffered) {
        if (int err = TryFlush())
            return err;
        if (count >= kBufferSize) {
            if (!WriteAll(m_fd, data, count))
                return Fail(errno);
            NoteAppended(count);
            return 0;
        }
    }
    // Made on the first bytes kept, and not cleared: a writer of large
    // blocks only never needs it.
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
    std::memcpy(m_buffer.get() + m_buffered, data, count);
    m_buffered += count;
    return 0;
}

int AtomicFileWriter::WorkFileError() {
    if (m_lastError != 0)
        return m_lastError;
    return m_fd < 0 ? Fail(EBADF) : 0;
}

int AtomicFileWriter::TryWriteFrom(int fromFd) {
    if (const int err = WorkFileError())
        return err;
    if (int err = TryFlush())
        return err;
    if (const int err = CopyFileBytes(fromFd, m_fd))
        return Fail(err);
    return 0;
}

int AtomicFileWriter::TryWriteAt(uint64_t offset, const uint8_t* data, size_t count) {
    if (const int err = PlacedReady(data, count))
        return err;
    const int err = AllAt(m_fd, offset, data, count, [](int fd, const uint8_t* at, size_t n, off_t where) {
        return pwrite(fd, at, n, where);
    });
    if (err)
        return Fail(err);
    NoteWritten(offset, count);
    return 0;
}

int AtomicFileWriter::TryReadAt(uint64_t offset, uint8_t* data, size_t count) {
    if (const int err = PlacedReady(data, count))
        return err;
    const int err = AllAt(m_fd, offset, data, count,
                          [](int fd, uint8_t* at, size_t n, off_t where) { return pread(fd, at, n, where); });
    return err ? Fail(err) : 0;
}

int AtomicFileWriter::PlacedReady(const uint8_t* data, size_t count) {
    if (const int err = WorkFileError())
        return err;
    if (count > 0 && data == nullptr)
        return Fail(EINVAL);
    // The appended bytes first, so that a read finds them and a write over
    // them is not undone.
    return TryFlush();
}

int AtomicFileWriter::TryTakeFile(int fromFolderFd, const std::string& fromName, int fromFd, bool* moved) {
    if (moved)
        *moved = false;
    if (const int err = WorkFileError())
        return err;
    if (!IsSingleName(fromName))
        return Fail(EINVAL);
    struct stat from {};
    struct stat work {};
    if (fstat(fromFd, &from) != 0 || fstat(m_fd, &work) != 0)
        return Fail(errno);
    if (!S_ISREG(from.st_mode))
        return Fail(EINVAL);
    if (m_buffered > 0 || work.st_size > 0)
        return Fail(EBUSY);
    if (from.st_dev == work.st_dev) {
        // The writer keeps a descriptor of its own: the caller closes theirs.
        const int fd = fcntl(fromFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return Fail(errno);
        // The rename replaces the empty work file, whose name is this
        // writer's alone (made with O_EXCL), and never follows a link.
        if (renameat(fromFolderFd, fromName.c_str(), m_folderFd, m_temp.c_str()) == 0) {
            close(m_fd);
            m_fd = fd;
            struct stat there {};
            if (fstatat(m_folderFd, m_temp.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
                there.st_dev != from.st_dev || there.st_ino != from.st_ino) {
                // Not ours: it goes back where it was, if that name is free.
                if (renameat2(m_folderFd, m_temp.c_str(), fromFolderFd, fromName.c_str(), RENAME_NOREPLACE) ==
                    0)
                    m_temp.clear();
                return Fail(ESTALE);
            }
            // The mode and owner the work file was made with: the old file's
            // where there is one, else the new-file mode less the umask;
            // never those of a private folder's file. chown first, as it may
            // clear the set-id bits.
            if (from.st_uid != work.st_uid || from.st_gid != work.st_gid) {
                if (fchown(m_fd, work.st_uid, work.st_gid) != 0) {
                    // not permitted to ordinary users: the file is theirs anyway
                }
            }
            if (fchmod(m_fd, work.st_mode & 07777) != 0)
                return Fail(errno);
            if (moved)
                *moved = true;
            return 0;
        }
        const int err = errno;
        close(fd);
        if (err != EXDEV)
            return Fail(err);
    }
    return TryWriteFrom(fromFd);
}

// Flushes, syncs and closes the work file, which stays under its work name.
int AtomicFileWriter::TryClose() {
    if (const int err = WorkFileError())
        return err;
    if (int err = TryFlush())
        return err;
    if (fsync(m_fd) != 0)
        return Fail(errno);
    const int closed = close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return Fail(errno);
    m_buffer.reset();
    return 0;
}

int AtomicFileWriter::TryCommit() {
    if (m_committed)
        return 0;
    if (int err = TryClose())
        return err;
    // renameat replaces whatever entry has the name, a link included, and
    // never writes through it.
    if (renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str()) != 0)
        return Fail(errno);
    m_temp.clear();
    m_committed = true;
    // Makes the rename itself durable; a failure here no longer loses data.
    fsync(m_folderFd);
    return 0;
}

int AtomicFileWriter::TryHandOver(std::string& workName) {
    if (m_committed)
        return Fail(EBUSY);
    if (int err = TryClose())
        return err;
    workName = std::move(m_temp);
    m_temp.clear();
    close(m_folderFd);
    m_folderFd = -1;
    return 0;
}

AtomicFileSet::~AtomicFileSet() {
    Discard();
    for (const int fd : m_folderFds)
        close(fd);
}

void AtomicFileSet::Discard() {
    for (const Entry& entry : m_entries)
        unlinkat(m_folderFds[entry.folder], entry.work.c_str(), 0);
    m_entries.clear();
}

int AtomicFileSet::TryOpen(AtomicFileWriter& writer, const CString& path, unsigned newFileMode) {
    std::string folder, name;
    if (const int err = SplitPath(path, folder, name))
        return err;
    auto found = m_folderIndex.find(folder);
    if (found == m_folderIndex.end()) {
        const int fd = OpenAtRetry(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        m_folderFds.push_back(fd);
        found = m_folderIndex.emplace(folder, m_folderFds.size() - 1).first;
    }
    m_pendingFolder = found->second;
    m_pendingName = name;
    return writer.TryOpen(m_folderFds[m_pendingFolder], name, newFileMode);
}

int AtomicFileSet::TryAdd(AtomicFileWriter& writer) {
    std::string work;
    if (const int err = writer.TryHandOver(work))
        return err;
    m_entries.push_back(Entry{m_pendingFolder, std::move(work), std::move(m_pendingName)});
    m_pendingName.clear();
    return 0;
}

// Puts the new file at the target's name. Where the file system can swap
// two names, the old file is swapped out to the work name rather than
// dropped, so that a later failure of the set can put it back.
int AtomicFileSet::TryReplace(Entry& entry) {
    const int fd = m_folderFds[entry.folder];
    if (renameat2(fd, entry.work.c_str(), fd, entry.name.c_str(), RENAME_EXCHANGE) == 0) {
        entry.exchanged = entry.replaced = true;
        // A folder that took the name after the files were written is never
        // moved aside: a file does not replace a folder.
        struct stat st {};
        if (fstatat(fd, entry.work.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            Restore(entry);
            return EISDIR;
        }
        return 0;
    }
    // ENOENT: there is no old file to keep; anything else but a refusal of
    // the swap itself is the rename's failure too.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    struct stat old {};
    const bool hadOld = fstatat(fd, entry.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (renameat(fd, entry.work.c_str(), fd, entry.name.c_str()) != 0)
        return errno;
    entry.replaced = true;
    entry.overwrote = hadOld;
    if (hadOld)
        ++m_unrestored;
    return 0;
}

void AtomicFileSet::Restore(Entry& entry) {
    const int fd = m_folderFds[entry.folder];
    if (entry.exchanged) {
        if (renameat2(fd, entry.work.c_str(), fd, entry.name.c_str(), RENAME_EXCHANGE) != 0)
            ++m_unrestored;
    } else if (entry.replaced && !entry.overwrote) {
        // The target was new: it goes back to being absent.
        renameat(fd, entry.name.c_str(), fd, entry.work.c_str());
    }
    entry.exchanged = entry.replaced = false;
}

int AtomicFileSet::TryCommit(size_t* failed) {
    m_unrestored = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (const int err = TryReplace(m_entries[i])) {
            if (failed)
                *failed = i;
            for (size_t j = i; j-- > 0;)
                Restore(m_entries[j]);
            // What is left under the work names is new and goes.
            Discard();
            return err;
        }
    }
    // The old files swapped out go; the renames are made durable.
    for (const Entry& entry : m_entries)
        if (entry.exchanged)
            unlinkat(m_folderFds[entry.folder], entry.work.c_str(), 0);
    m_entries.clear();
    for (const int fd : m_folderFds)
        fsync(fd);
    return 0;
}

AtomicFileBatch::~AtomicFileBatch() {
    Discard();
    for (const Folder& folder : m_folders)
        close(folder.fd);
}

void AtomicFileBatch::DropFrom(size_t from) {
    for (size_t i = from; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.fd >= 0)
            close(entry.fd);
        unlinkat(m_folders[entry.folder].fd, entry.work.c_str(), 0);
    }
    m_entries.resize(std::min(from, m_entries.size()));
}

void AtomicFileBatch::Discard() {
    DropFrom(0);
    m_bytes = 0;
}

int AtomicFileBatch::TryAdd(AtomicFileWriter& writer) {
    if (const int err = writer.WorkFileError())
        return err;
    if (const int err = writer.TryFlush())
        return err;
    struct stat file {};
    struct stat folder {};
    if (fstat(writer.m_fd, &file) != 0 || fstat(writer.m_folderFd, &folder) != 0)
        return writer.Fail(errno);
    // Room first, so that nothing can fail once the writer gives its file up.
    m_entries.reserve(m_entries.size() + 1);
    m_folders.reserve(m_folders.size() + 1);
    const auto same = std::find_if(m_folders.begin(), m_folders.end(), [&folder](const Folder& held) {
        return held.device == folder.st_dev && held.inode == folder.st_ino;
    });
    const size_t index = static_cast<size_t>(same - m_folders.begin());
    if (same == m_folders.end()) {
        m_folders.push_back(Folder{writer.m_folderFd, folder.st_dev, folder.st_ino});
    } else {
        close(writer.m_folderFd);
    }
    writer.m_folderFd = -1;
    // The kernel starts writing the bytes out now, while the caller goes on
    // with its next file; the commit then mostly finds them on the disk. A
    // refusal here only leaves the writeback to the commit's fsync.
    sync_file_range(writer.m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_entries.push_back(Entry{index, writer.m_fd, std::move(writer.m_temp), std::move(writer.m_name)});
    m_bytes += static_cast<uint64_t>(file.st_size);
    writer.m_fd = -1;
    writer.m_temp.clear();
    writer.m_name.clear();
    writer.m_buffer.reset();
    writer.m_buffered = 0;
    return 0;
}

int AtomicFileBatch::TryCommit(size_t* failed) {
    int err = 0;
    // Every file is synced before any is renamed: a target only ever names
    // a file that is on the disk whole. The first fsync commits the journal
    // for all the files whose writeback has run; the rest mostly find their
    // part already done.
    size_t synced = 0;
    for (; synced < m_entries.size(); ++synced) {
        Entry& entry = m_entries[synced];
        if (fsync(entry.fd) != 0) {
            err = errno;
            break;
        }
        close(entry.fd);
        entry.fd = -1;
    }
    size_t renamed = 0;
    for (; renamed < synced; ++renamed) {
        const Entry& entry = m_entries[renamed];
        const int fd = m_folders[entry.folder].fd;
        // renameat replaces whatever entry has the name, a link included,
        // and never writes through it.
        if (renameat(fd, entry.work.c_str(), fd, entry.name.c_str()) != 0) {
            err = errno;
            break;
        }
    }
    if (err != 0 && failed)
        *failed = renamed;
    // The renames made durable, each folder once; a failure here no longer
    // loses data.
    const auto end = m_entries.begin() + static_cast<std::ptrdiff_t>(renamed);
    for (size_t f = 0; f < m_folders.size(); ++f)
        if (std::any_of(m_entries.begin(), end, [f](const Entry& entry) { return entry.folder == f; }))
            fsync(m_folders[f].fd);
    // The renamed ones have no work file left to remove.
    m_entries.erase(m_entries.begin(), end);
    Discard();
    return err;
}

int TryWriteFileAtomically(const CString& path, const uint8_t* data, size_t count, unsigned newFileMode) {
    if (data == nullptr && count > 0)
        return EINVAL;
    AtomicFileWriter writer;
    if (int err = writer.TryOpen(path, newFileMode))
        return err;
    if (int err = writer.TryWrite(data, count))
        return err;
    return writer.TryCommit();
}

} // namespace platform
