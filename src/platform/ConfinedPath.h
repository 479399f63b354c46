#pragma once
// A path that PathConfinement has allowed, held as the open folder of its
// entry and the entry's single name. Every operation works relative to that
// folder and never follows a link at the name, so a folder on the way that
// is swapped for a link after the check cannot send a read, a write or a
// delete anywhere else: the folder was opened before, not looked up again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

namespace platform {

class AtomicFileWriter;

class ConfinedPath {
public:
    ConfinedPath() = default;
    // Takes over `folderFd` (an open folder, O_PATH is enough); `name` is a
    // single name inside it and `resolved` the full path for messages.
    ConfinedPath(int folderFd, std::string name, CString resolved);
    ~ConfinedPath();
    ConfinedPath(ConfinedPath&& other) noexcept;
    ConfinedPath& operator=(ConfinedPath&& other) noexcept;
    ConfinedPath(const ConfinedPath&) = delete;
    ConfinedPath& operator=(const ConfinedPath&) = delete;

    bool IsOpen() const { return m_folderFd >= 0; }
    // Closes the folder; the path is empty afterwards.
    void Close();

    int GetFolderFd() const { return m_folderFd; }
    const std::string& GetName() const { return m_name; }
    // The checked path as text, for messages and for what the caller reports;
    // never to be opened again.
    const CString& GetResolvedPath() const { return m_resolved; }

    // True when both name the same entry: the same name in the same folder
    // (device and inode of the open folders, not their paths).
    bool IsSameEntry(const ConfinedPath& other) const;

    // Opens the entry for reading (O_NOFOLLOW, regular files only). Returns
    // 0 with the descriptor in `fd`, or the errno (ELOOP for a link, EISDIR
    // or EINVAL for something other than a regular file, EBADF when closed).
    int TryOpenForReading(int& fd) const;
    // The whole file, as ReadWholeFile reads it but never through a link.
    // Raises CFileException naming the resolved path.
    std::vector<uint8_t> ReadWholeFile(uint64_t maxSize) const;
    // The same, then the file read is removed while the name still names it;
    // a failed remove still returns the bytes.
    std::vector<uint8_t> ReadWholeFileAndRemove(uint64_t maxSize) const;

    // Removes the entry when it is a regular file (a link there is neither
    // followed nor removed). Returns 0 or the errno.
    int TryRemoveFile() const;
    // Removes the entry when it is an empty folder. Returns 0 or the errno
    // (ENOTEMPTY while it holds anything, ENOTDIR for a file or a link).
    int TryRemoveEmptyFolder() const;

    // Starts `writer` on the entry: the bytes written replace it at Commit,
    // and a link at the name is replaced, never written through.
    int TryOpenWriter(AtomicFileWriter& writer, unsigned newFileMode = 0666) const;
    // The whole of `count` bytes as the entry, through one writer.
    int TryWriteFileAtomically(const uint8_t* data, size_t count, unsigned newFileMode = 0666) const;

private:
    int m_folderFd = -1;
    std::string m_name;
    CString m_resolved;
};

} // namespace platform
