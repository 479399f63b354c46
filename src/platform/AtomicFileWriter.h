#pragma once
// Writes a file whole or not at all. The bytes stream into a hidden work file
// in the target's folder; Commit flushes it to disk and renames it over the
// target, so a reader sees the old file or the complete new one, never half
// of it. A writer that is discarded or destroyed before a successful Commit
// removes its work file, and the old file stays as it was.
//
// Everything happens relative to one open folder (openat, renameat,
// unlinkat): a caller that has confined a path to an allowed folder hands
// that folder over, and a folder renamed meanwhile cannot redirect the
// write. The final name is never followed as a link: a link planted there is
// replaced by the new regular file, and what it pointed to is left alone.
//
// Functions named Try... return 0 or an errno value; after a failure the
// work file is gone and every later call returns the same error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/CString.h"

namespace platform {

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts the work file for `name`, a single name inside the open folder
    // `folderFd`, which may be opened with O_PATH (the writer keeps its own
    // descriptor of that same folder). An existing
    // regular file keeps its permission bits (and owner, where allowed); a
    // new one gets `newFileMode` less the umask. EISDIR when the name is a
    // folder, EINVAL for a device, FIFO or socket there, or for a name that
    // is empty, ".", ".." or holds '/' or NUL.
    int TryOpen(int folderFd, const std::string& name, unsigned newFileMode = 0666);
    // The same for a path; its folder is opened first (ENOENT when it is
    // missing). A path that ends in '/' names a folder: EISDIR.
    int TryOpen(const CString& path, unsigned newFileMode = 0666);

    // Appends bytes to the work file (buffered).
    int TryWrite(const uint8_t* data, size_t count);
    // Writes the buffered bytes to the work file and lets the buffer go, so
    // that a writer kept open until a later commit holds no memory.
    int TryWriteOut();
    // Flushes and syncs the work file and renames it into place. Committing
    // twice does nothing more.
    int TryCommit();
    // Drops the work file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    bool IsCommitted() const { return m_committed; }
    // The errno of the first failure, 0 when none.
    int GetLastError() const { return m_lastError; }

private:
    int Fail(int err);
    int TryFlush();

    int m_folderFd = -1;
    int m_fd = -1;
    std::string m_name;
    std::string m_temp;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_buffered = 0;
    int m_lastError = 0;
    bool m_committed = false;
};

// The whole of `count` bytes as the file `path`, through one writer; returns
// 0 or the errno of the failure.
int TryWriteFileAtomically(const CString& path, const uint8_t* data, size_t count,
                           unsigned newFileMode = 0666);

} // namespace platform
