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
#include <unordered_map>
#include <vector>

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
    // new one gets `newFileMode` less the umask, and nothing for group or
    // others when they cannot enter the folder (a file in a 0700 folder is
    // 0600 at most). EISDIR when the name is a
    // folder, EINVAL for a device, FIFO or socket there, or for a name that
    // is empty, ".", ".." or holds '/' or NUL.
    int TryOpen(int folderFd, const std::string& name, unsigned newFileMode = 0666);
    // The same for a path; its folder is opened first (ENOENT when it is
    // missing). A path that ends in '/' names a folder: EISDIR.
    int TryOpen(const CString& path, unsigned newFileMode = 0666);

    // Appends bytes to the work file (buffered).
    int TryWrite(const uint8_t* data, size_t count);
    // Appends what the open file `fromFd` holds from its offset to its end.
    // The kernel copies the bytes (copy_file_range, else sendfile) where it
    // can, so they never pass through this process.
    int TryWriteFrom(int fromFd);
    // Writes bytes at `offset` of the work file, over what is there or past
    // its end (a gap reads as zeros), for a writer that places parts of its
    // file out of order. The bytes appended before are written first;
    // appending goes on where the last append ended, which these writes do
    // not move.
    int TryWriteAt(uint64_t offset, const uint8_t* data, size_t count);
    // Reads `count` bytes of the work file from `offset` back, all or
    // EIO; for a writer that moves what it placed.
    int TryReadAt(uint64_t offset, uint8_t* data, size_t count);
    // Makes the whole regular file `fromName` of the open folder
    // `fromFolderFd` the work file, in place of the fresh one TryOpen made
    // (nothing may have been written to it). `fromFd` is that file, opened
    // by the caller for reading. On the same file system the file is
    // renamed to the work name, so it leaves its folder and its bytes are
    // neither read nor written again; it then takes the mode and owner the
    // work file was given, whatever its own were. Elsewhere its bytes are
    // copied as by TryWriteFrom. `moved` says which happened. EINVAL when
    // `fromFd` is not a regular file; ESTALE when what the rename took is
    // not the file `fromFd` is (the name was swapped meanwhile): what it
    // took goes back to `fromName` (or with the work file, when that name
    // has been taken again).
    int TryTakeFile(int fromFolderFd, const std::string& fromName, int fromFd, bool* moved = nullptr);
    // Flushes and syncs the work file and renames it into place. Committing
    // twice does nothing more.
    int TryCommit();
    // Flushes, syncs and closes the work file without renaming it, and
    // hands it over: `workName` is its name in the folder given TryOpen,
    // for the caller to rename over the target or remove. The writer then
    // holds no descriptor and no file (AtomicFileSet keeps many this way),
    // and may be opened again.
    int TryHandOver(std::string& workName);
    // Drops the work file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    bool IsCommitted() const { return m_committed; }
    // The errno of the first failure, 0 when none.
    int GetLastError() const { return m_lastError; }

private:
    int Fail(int err);
    // 0 while the work file is open and nothing has failed, else the errno.
    int WorkFileError();
    int TryFlush();
    // Count bytes appended to the work file or written at an offset, and
    // start the disk on them every few megabytes.
    void NoteAppended(size_t count);
    void NoteWritten(uint64_t offset, size_t count);
    int TryClose();
    // 0 when positional reads and writes may go on.
    int PlacedReady(const uint8_t* data, size_t count);

    friend class AtomicFileBatch;

    int m_folderFd = -1;
    int m_fd = -1;
    std::string m_name;
    std::string m_temp;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_buffered = 0;
    // Bytes appended so far; the stretch written since the disk was last
    // started on the file, and how many bytes went into it.
    uint64_t m_appended = 0;
    uint64_t m_unsyncedFrom = 0;
    uint64_t m_unsyncedTo = 0;
    uint64_t m_unsyncedBytes = 0;
    int m_lastError = 0;
    bool m_committed = false;
};

// Replaces many files together: each is written whole beside its target and
// closed, and only TryCommit renames them into place, so a file that cannot
// be written leaves every target as it was. The set holds one descriptor
// per folder, none per file, so tens of thousands of files stay far below
// the descriptor limit. Destroyed or discarded before a successful commit,
// it removes every work file it holds.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // Starts a fresh `writer` on `path`, in the path's folder as the set
    // holds it open; the errors are the writer's.
    int TryOpen(AtomicFileWriter& writer, const CString& path, unsigned newFileMode = 0666);
    // Takes over the whole work file of the writer last started by TryOpen
    // (AtomicFileWriter::TryHandOver). After a failure the writer's work
    // file is gone and the set holds what it held before.
    int TryAdd(AtomicFileWriter& writer);
    // Renames every work file over its target, in the order added. When one
    // cannot be renamed, each target already replaced gets its old file
    // back (or is removed when there was none) and the rest stay as they
    // were; `failed` is then the index of the file that failed. Returns 0
    // or the errno of the failure; either way the set holds no work file.
    int TryCommit(size_t* failed = nullptr);
    // Removes every work file; no target is touched.
    void Discard();

    size_t Count() const { return m_entries.size(); }
    // After a failed commit, the targets that stay replaced because their
    // file system cannot swap two names to put the old file back.
    size_t Unrestored() const { return m_unrestored; }

private:
    struct Entry {
        size_t folder;
        std::string work;
        std::string name;
        // The work name holds the old file, swapped out of the target.
        bool exchanged = false;
        // The target is the new file.
        bool replaced = false;
        // ... and the old one is gone: it could not be swapped out.
        bool overwrote = false;
    };
    int TryReplace(Entry& entry);
    void Restore(Entry& entry);

    std::vector<int> m_folderFds;
    std::unordered_map<std::string, size_t> m_folderIndex;
    std::vector<Entry> m_entries;
    size_t m_pendingFolder = 0;
    std::string m_pendingName;
    size_t m_unrestored = 0;
};

// Replaces files a batch at a time, for a job that writes many files of
// their own (a picture a page) and should not wait for the disk once a
// file. A file added is written whole under its work name and its writeback
// started, but not waited for; TryCommit syncs every file of the batch
// (their writeback has mostly run by then, and one commit of the file
// system's journal covers them all), renames each over its target in the
// order added and syncs their folders once. The disk is waited for a few
// times a batch instead of twice a file, and after a crash each target is
// still its old file or the complete new one. (syncfs on the folder would
// be one call, but it waits for every dirty file of the file system, other
// programs' too.) A batch that fails or is discarded replaces no target
// after the failing file and removes every work file it holds. It holds one
// descriptor per file until the commit, so the caller keeps batches short
// (AtomicFileSet holds none per file).
class AtomicFileBatch {
public:
    AtomicFileBatch() = default;
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // Takes over the open work file of `writer`, whole once this returns
    // 0, and starts its writeback; the writer is then as a new one. After
    // a failure the writer's work file is gone and the batch holds what it
    // held before.
    int TryAdd(AtomicFileWriter& writer);
    // Syncs the files and renames each over its target, in the order
    // added. When a file cannot be synced or renamed, the ones before it
    // stay replaced (each is complete), it and the rest are removed, and
    // `failed` is its index. Returns 0 or the errno of the failure; either
    // way the batch is empty after it.
    int TryCommit(size_t* failed = nullptr);
    // Removes every work file; no target is touched.
    void Discard();

    size_t Count() const { return m_entries.size(); }
    // The bytes of the files held.
    uint64_t Bytes() const { return m_bytes; }

private:
    struct Entry {
        size_t folder;
        int fd;
        std::string work;
        std::string name;
    };
    // Removes the work files from `from` on and closes their descriptors.
    void DropFrom(size_t from);

    // Each distinct folder once, with its identity.
    struct Folder {
        int fd;
        uint64_t device;
        uint64_t inode;
    };
    std::vector<Folder> m_folders;
    std::vector<Entry> m_entries;
    uint64_t m_bytes = 0;
};

// The whole of `count` bytes as the file `path`, through one writer; returns
// 0 or the errno of the failure.
int TryWriteFileAtomically(const CString& path, const uint8_t* data, size_t count,
                           unsigned newFileMode = 0666);

} // namespace platform
