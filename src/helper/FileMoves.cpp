/*
 * Takes paired source and destination lists and moves each pair by copying into a temporary file,
 * renaming it over the destination and then unlinking the source. MoveFileList splits the lists
 * and hands each pair to MovePair, which settles path text first, then opens and checks the
 * source, walks to the destination folder and copies. From there on the work goes through open
 * descriptors rather than path strings, so a folder swapped after its check does not redirect the
 * later steps. ReadTargetFolders yields the resolved folder list that FindTarget compares
 * destinations against as plain text.
 */
#include "helper/FileMoves.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace helper {

const char* const kTargetFoldersFile = "/etc/zelviewer/helper-targets.conf";

namespace {

// Owns one descriptor and closes it on destruction; -1 means nothing is held. Copying is deleted
// because two owners would close the same number twice, the second time perhaps hitting a
// descriptor opened since.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    // Swapping hands the old descriptor to the argument, so assigning from a temporary closes it
    // when that temporary dies. OpenFolderBeneath relies on this to drop each level as it steps
    // down.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Goes through the raw system call and returns -1 with errno set on failure. The struct starts
// zeroed, and the kernel rejects a non-zero mode unless the flags create a file, which is why the
// callers here pass 0.
int OpenAt2(int folder, const char* path, int flags, mode_t mode, uint64_t resolve) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.mode = mode;
    how.resolve = resolve;
    return static_cast<int>(syscall(SYS_openat2, folder, path, &how, sizeof how));
}

std::string Errno(int err) {
    return std::strerror(err);
}

// The path's components; false when one is ".." or ".".
bool SplitComponents(const std::string& path, std::vector<std::string>& parts) {
    parts.clear();
    // The added slash guarantees a delimiter, without which SplitList returns nothing for a bare
    // name. Empty pieces are dropped, so "a//b/" gives "a" and "b".
    for (const std::string& part : SplitList(path + "/", '/')) {
        if (part.empty())
            continue;
        if (part == ".." || part == ".")
            return false;
        parts.push_back(part);
    }
    return true;
}

// The target folder `path` lies beneath, and the rest of the path.
bool FindTarget(const std::string& path, const MoveRules& rules, std::string& folder, std::string& rest) {
    for (const std::string& target : rules.targetFolders) {
        // The slash test keeps a target from matching a sibling with the same beginning: for
        // "/srv/out", the path "/srv/out2/a" has '2' at index 8 and is passed over. The size test
        // demands at least one character after that slash. The first match in list order wins.
        if (path.size() > target.size() + 1 && path.compare(0, target.size(), target) == 0 &&
            path[target.size()] == '/') {
            folder = target;
            rest = path.substr(target.size() + 1);
            return true;
        }
    }
    return false;
}

// Opens (making missing levels) the folder `parts` name beneath `root`, one
// level at a time and never through a link.
Fd OpenFolderBeneath(int root, const std::vector<std::string>& parts, std::string& reason) {
    // Works on a duplicate because `current` closes what it holds, while the caller keeps
    // ownership of `root`. With no parts, this duplicate is the result.
    Fd current(fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const std::string& part : parts) {
        int next = OpenAt2(current.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0,
                           RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
        if (next < 0 && errno == ENOENT) {
            // EEXIST is accepted because another process may have made the folder since the failed
            // open. The second open then applies the same link rules to whatever is there now.
            if (mkdirat(current.Get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
                reason = "the folder " + part + " cannot be made: " + Errno(errno);
                return Fd();
            }
            next = OpenAt2(current.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0,
                           RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
        }
        if (next < 0) {
            // With these resolve flags the kernel reports ELOOP for a symbolic link and EXDEV for
            // an attempt to leave the starting folder. Levels already made are not removed on
            // failure.
            reason = errno == ELOOP || errno == EXDEV
                         ? "the destination goes through a symbolic link"
                         : "the folder " + part + " cannot be opened: " + Errno(errno);
            return Fd();
        }
        current = Fd(next);
    }
    return current;
}

std::string RandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix.push_back(kLetters[device() % (sizeof kLetters - 1)]);
    return suffix;
}

// Copies from the current offset of both descriptors to the end of input. On failure the output
// may hold part of the data, and removing it is left to the caller.
bool CopyAll(int from, int to, std::string& reason) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = "the source cannot be read: " + Errno(errno);
            return false;
        }
        if (got == 0)
            return true;
        // A write may take fewer bytes than asked, so the loop resumes at `done` until the whole
        // block is out. A result of 0 sets no errno and is reported as ENOSPC, which also prevents
        // endless retries.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                reason = "the destination cannot be written: " + Errno(put < 0 ? errno : ENOSPC);
                return false;
            }
            done += put;
        }
    }
}

// Removes the source once its copy is in place: only the entry that is
// still the file that was checked and copied.
bool RemoveSource(const std::string& source, const struct stat& checked, std::string& reason) {
    const std::string folder = GetFolderPart(source, '/');
    // For "/a/b.txt" the folder is "/a" and the name "b.txt". For "/b.txt" the folder is empty,
    // the name still starts at index 1, and "/" is opened instead.
    const std::string name = source.substr(folder.size() + 1);
    Fd parent(OpenAt2(AT_FDCWD, folder.empty() ? "/" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0,
                      RESOLVE_NO_SYMLINKS));
    struct stat now {};
    if (!parent.IsOpen() || fstatat(parent.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        reason = "the source cannot be removed: " + Errno(errno);
        return false;
    }
    // Device and inode together identify the file. MovePair still holds the source open here, so
    // its inode number cannot be reused by a new file. When source and destination are the same
    // path, the rename has put a new inode there, and this test keeps it from being deleted.
    if (now.st_dev != checked.st_dev || now.st_ino != checked.st_ino) {
        reason = "the source was replaced while it was moved; it is left in place";
        return false;
    }
    if (unlinkat(parent.Get(), name.c_str(), 0) != 0) {
        reason = "the source cannot be removed: " + Errno(errno);
        return false;
    }
    return true;
}

bool MovePair(const std::string& source, const std::string& destination, const MoveRules& rules,
              std::string& reason) {
    if (source.empty() || source.front() != '/') {
        reason = "the source is not an absolute path";
        return false;
    }
    if (destination.empty() || destination.front() != '/') {
        reason = "the destination is not an absolute path";
        return false;
    }
    std::string target;
    std::string rest;
    std::vector<std::string> parts;
    // This pass only looks for dot components in the whole path, before the textual match in
    // FindTarget, since "/srv/out/../x" would otherwise match "/srv/out". The parts are
    // overwritten below.
    if (!SplitComponents(destination, parts)) {
        reason = "the destination goes through \"..\"";
        return false;
    }
    if (!FindTarget(destination, rules, target, rest)) {
        reason = "the destination is not in a configured target folder";
        return false;
    }
    // Splits again, now relative to the target. For target "/srv/out" and destination
    // "/srv/out/jan/a.csv" the parts are "jan" and "a.csv"; the last becomes the file name and the
    // rest are folders to walk. A remainder of only slashes leaves no parts.
    if (!SplitComponents(rest, parts) || parts.empty()) {
        reason = "the destination names no file in the target folder";
        return false;
    }
    const std::string fileName = parts.back();
    parts.pop_back();

    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which is only turned away
    // by the regular file check afterwards. Links are refused at every level of the path, not just
    // the last.
    Fd input(OpenAt2(AT_FDCWD, source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0,
                     RESOLVE_NO_SYMLINKS));
    if (!input.IsOpen()) {
        reason =
            errno == ELOOP ? "the source is a symbolic link" : "the source cannot be opened: " + Errno(errno);
        return false;
    }
    // Type and owner are read from the open descriptor, so they describe the very file that is
    // copied. `info` also supplies the permission bits and the identity RemoveSource compares.
    struct stat info {};
    if (fstat(input.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "the source is not a regular file";
        return false;
    }
    if (info.st_uid != rules.owner) {
        reason = "the source belongs to another user";
        return false;
    }

    Fd root(open(target.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen()) {
        reason = "the target folder cannot be opened: " + Errno(errno);
        return false;
    }
    Fd folder = OpenFolderBeneath(root.Get(), parts, reason);
    if (!folder.IsOpen())
        return false;
    // The O_PATH descriptor only names the folder; the file work needs one
    // that can create entries in it.
    Fd writable(OpenAt2(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, RESOLVE_NO_SYMLINKS));
    if (!writable.IsOpen()) {
        reason = "the destination folder cannot be opened: " + Errno(errno);
        return false;
    }
    // The temporary file sits in the destination folder so that the rename stays on one file
    // system and replaces the old file in a single step.
    const std::string temp = "." + fileName + "." + RandomSuffix() + ".part";
    // O_EXCL makes an existing name an error, so a clash of suffixes fails the pair rather than
    // overwriting a file. Mode 0600 keeps the contents private until the final bits are set.
    Fd output(
        openat(writable.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!output.IsOpen()) {
        reason = "the destination folder cannot be written: " + Errno(errno);
        return false;
    }
    // Defined only once the temporary file exists. Each failure path builds its reason before
    // calling this, because unlinkat may change errno.
    auto discard = [&] { unlinkat(writable.Get(), temp.c_str(), 0); };
    if (!CopyAll(input.Get(), output.Get(), reason)) {
        discard();
        return false;
    }
    // The file keeps its owner and its permission bits, never set-id ones.
    if (geteuid() == 0 && fchown(output.Get(), rules.owner, rules.group) != 0) {
        reason = "the destination's owner cannot be set: " + Errno(errno);
        discard();
        return false;
    }
    // A source mode of 04755 becomes 0755. The sync comes before the rename so that after a crash
    // the final name does not refer to data that never reached the disk.
    if (fchmod(output.Get(), info.st_mode & 0777) != 0 || fsync(output.Get()) != 0) {
        reason = "the destination cannot be written: " + Errno(errno);
        discard();
        return false;
    }
    if (renameat(writable.Get(), temp.c_str(), writable.Get(), fileName.c_str()) != 0) {
        reason = "the destination cannot be replaced: " + Errno(errno);
        discard();
        return false;
    }
    // Syncs the folder so the new entry is requested to reach the disk before the source is
    // unlinked. A failure in RemoveSource is reported for the pair although the new destination
    // already stands.
    fsync(writable.Get());
    return RemoveSource(source, info, reason);
}

} // namespace

std::vector<std::string> SplitList(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    // Callers that want a lone item back must append the delimiter first: "a" gives no pieces,
    // while "a/" split at '/' gives "a" and an empty one.
    if (text.find(delimiter) == std::string::npos)
        return pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string GetFolderPart(const std::string& path, char separator) {
    const size_t at = path.rfind(separator);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

bool ReadTargetFolders(const std::string& path, bool requireRootOwned, std::vector<std::string>& folders,
                       std::string& reason) {
    folders.clear();
    Fd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0) {
        reason = "the target folder list " + path + " cannot be read: " + Errno(errno);
        return false;
    }
    // The checks use the opened file, not its path. The mask 022 covers group and other write:
    // 0644 passes, 0664 leaves 020 and is refused.
    if (!S_ISREG(info.st_mode) || (requireRootOwned && (info.st_uid != 0 || (info.st_mode & 022) != 0))) {
        reason = "the target folder list " + path + " must be a regular file that only root can change";
        return false;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(file.Get(), buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > 1 << 20) {
            reason = "the target folder list " + path + " is too large";
            return false;
        }
    }
    for (std::string line : SplitList(text + "\n", '\n')) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // '#' counts only as the first character after blanks; later in a line it belongs to the
        // path. Lines that are relative or do not resolve are skipped without failing the read, so
        // success can come with an empty list, under which MovePair refuses every destination.
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = line.substr(first);
        if (line.front() != '/')
            continue;
        // Resolving removes links and trailing slashes, the form FindTarget needs for its
        // comparison. A destination spelled through a link to the folder therefore does not match.
        // The returned buffer is allocated by realpath and must be freed.
        char* resolved = realpath(line.c_str(), nullptr);
        if (!resolved)
            continue;
        std::string folder = resolved;
        std::free(resolved);
        struct stat folderInfo {};
        if (stat(folder.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode) && folder != "/")
            folders.push_back(folder);
    }
    return true;
}

std::string MoveOutcome::Reason() const {
    std::string text;
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : "\n") + problem;
    return text;
}

MoveOutcome MoveFileList(const std::string& sources, const std::string& destinations,
                         const MoveRules& rules) {
    MoveOutcome outcome;
    std::string sourceList = sources;
    std::string destinationList = destinations;
    // A single path gets a line feed on both sides so that SplitList yields pieces. With several
    // sources and a destination text lacking a line feed, `to` is empty and the first non-empty
    // source stops the request.
    if (sourceList.find('\n') == std::string::npos) {
        sourceList += '\n';
        destinationList += '\n';
    }
    const std::vector<std::string> from = SplitList(sourceList, '\n');
    const std::vector<std::string> to = SplitList(destinationList, '\n');
    for (size_t i = 0; i < from.size(); ++i) {
        // Tested before the destination count, so the empty piece after a trailing line feed needs
        // no partner. The index still advances, keeping later pairs aligned.
        if (from[i].empty())
            continue;
        if (i >= to.size()) {
            outcome.problems.push_back(from[i] + ": no destination entry");
            // Replaces an E_ACCESSDENIED from an earlier pair. Moves already made are not undone.
            outcome.status = E_INVALIDARG;
            return outcome;
        }
        std::string reason;
        if (!MovePair(from[i], to[i], rules, reason)) {
            outcome.problems.push_back(from[i] + " -> " + to[i] + ": " + reason);
            outcome.status = E_ACCESSDENIED;
        }
    }
    return outcome;
}

} // namespace helper
