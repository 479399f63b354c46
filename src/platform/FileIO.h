#pragma once
// The small file layer under the work-file helpers: paths are CString and go
// to the file system as UTF-8. Functions named Try... report an errno value;
// the others raise CFileException (cause and file name) as the class
// library's file object does.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Exceptions.h"

namespace platform {

// The UTF-8 form of a path; false for a path with an embedded NUL, which no
// system call could take whole.
bool TryNativePath(const CString& path, std::string& out);

// Raises CFileException with the cause of `err` and the file name.
[[noreturn]] void ThrowFileException(int err, const CString& path);

// Creates a new empty file, mode 0600, never through a link and never over an
// existing name (O_CREAT|O_EXCL|O_NOFOLLOW). Returns 0 or the errno; EEXIST
// when the name is taken.
int TryCreateFileExclusive(const CString& path);

// Creates one folder, mode 0700. Returns 0 or the errno; EEXIST when the name
// is taken by anything.
int TryMakeFolder(const CString& path);

// Creates every missing folder along `path` (like mkdir -p), each with mode
// 0700. Returns 0 when all of them are directories afterwards, else the errno
// (ENOTDIR when a part of the path is something other than a directory).
int TryMakeFolders(const CString& path);

// The whole content of a regular file. Raises CFileException when the file
// cannot be opened or read, is no regular file (accessDenied), or is larger
// than `maxSize` bytes (genericException with the OS error EFBIG): the size is
// checked in 64 bits before anything is allocated.
std::vector<uint8_t> ReadWholeFile(const CString& path, uint64_t maxSize);

// Opens `path` (O_RDONLY or O_WRONLY in `accessMode`) without following a
// link in its last part and without blocking on a FIFO; only a regular file
// is kept open. Returns 0 with the descriptor in `fd`, or the errno (ELOOP
// for a link, EISDIR or EINVAL for something other than a regular file).
int TryOpenRegularFileNoFollow(const CString& path, int accessMode, int& fd);
// The same for `name` inside the open folder `folderFd` (AT_FDCWD: the
// working folder), so the folder cannot be swapped between check and open.
int TryOpenRegularFileNoFollowAt(int folderFd, const std::string& name, int accessMode, int& fd);

// Removes the name `path` only while it still names the file open as `fd`
// (same device and inode, the name looked at without following a link and
// removed relative to its folder). Returns 0 or the errno; ESTALE when the
// name now belongs to another file, which is left alone.
int TryRemoveOpenedFile(const CString& path, int fd);
// The same for the single `name` inside the open folder `folderFd`; EINVAL
// for a name that is empty, ".", ".." or holds '/'.
int TryRemoveOpenedFileAt(int folderFd, const std::string& name, int fd);

// Opens and removes a regular file in the two steps above; a link at `path`
// is neither followed nor removed. Returns 0 or the errno.
int TryRemoveRegularFile(const CString& path);

// ReadWholeFile, then the file read is removed as TryRemoveOpenedFile does;
// the file is opened once, never through a link. A failed remove still
// returns the bytes.
std::vector<uint8_t> ReadWholeFileAndRemove(const CString& path, uint64_t maxSize);

// The rest of the open file `fd` as ReadWholeFile reads it (size checked
// against `maxSize` first); errors name `path`. `fd` stays open.
std::vector<uint8_t> ReadOpenedFile(int fd, uint64_t maxSize, const CString& path);

// `count` bytes of a regular file from byte `offset` on. Raises
// CFileException when the file cannot be opened or read, is no regular file,
// or does not hold the whole range (checked before anything is allocated).
std::vector<uint8_t> ReadFileRange(const CString& path, uint64_t offset, size_t count);

// Replaces `path` with `count` bytes, atomically, through AtomicFileWriter:
// on failure the old file is untouched, no work file is left, and
// CFileException is raised. A link at `path` is replaced by the new file,
// never written through; an existing file keeps its permission bits, a new
// one gets 0666 less the umask, as a plainly created file would, and
// nothing for group or others when they cannot enter its folder.
void WriteFileAtomically(const CString& path, const uint8_t* data, size_t count);

// Hands the file's bytes to `write` in pieces of 64 KB, in order: 0, or
// the errno of opening or reading the file (`readFailed` set), or the one
// `write` answered, which stops it.
int TryStreamFile(const CString& path, const std::function<int(const uint8_t*, size_t)>& write,
                  bool& readFailed);

} // namespace platform
