#include "supporter/FileSystemUtil.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FileIO.h"

namespace {

// Generic bits as the file mapping expands them.
constexpr uint32_t kFileGenericRead = 0x120089;
constexpr uint32_t kFileGenericWrite = 0x120116;
constexpr uint32_t kFileGenericExecute = 0x1200A0;
constexpr uint32_t kFileAllAccess = 0x1F01FF;

constexpr uint32_t kReadData = 0x1; // also: list a folder
constexpr uint32_t kReadEa = 0x8;
constexpr uint32_t kWriteData = 0x2;  // also: add a file to a folder
constexpr uint32_t kAppendData = 0x4; // also: add a sub-folder
constexpr uint32_t kWriteEa = 0x10;
constexpr uint32_t kExecute = 0x20; // also: traverse a folder

uint32_t MapGenericAccess(uint32_t access) {
    uint32_t mapped = access & 0x0FFFFFFFu;
    if (access & GENERIC_READ)
        mapped |= kFileGenericRead;
    if (access & GENERIC_WRITE)
        mapped |= kFileGenericWrite;
    if (access & GENERIC_EXECUTE)
        mapped |= kFileGenericExecute;
    if (access & GENERIC_ALL)
        mapped |= kFileAllAccess;
    return mapped;
}

// Deletes what `dirFd` holds, then the folder `name` in `parentFd`. Every step
// is relative to an open folder and never follows a link, so nothing swapped
// in during the walk can lead it outside the tree.
bool DeleteTreeAt(int parentFd, const char* name, int depth) {
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    // Names first: deleting while reading a folder may skip entries.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            names.push_back(std::move(entryName));
    }
    for (const std::string& entryName : names) {
        struct stat st {};
        if (fstatat(fd, entryName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            // A sub-folder that cannot be removed does not stop the walk; the
            // folder that holds it then stays anyway. Very deep trees stop at
            // a fixed depth rather than running out of stack or descriptors.
            if (depth < 256)
                DeleteTreeAt(fd, entryName.c_str(), depth + 1);
        } else if (unlinkat(fd, entryName.c_str(), 0) != 0) {
            break; // the folder cannot become empty now
        }
    }
    closedir(dir);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

bool IsFolderWritable(const CString& path, uint32_t desiredAccess) {
    std::string native;
    if (!platform::TryNativePath(path, native) || native.empty())
        return false;
    struct stat st {};
    if (stat(native.c_str(), &st) != 0)
        return false;
    const uint32_t access = MapGenericAccess(desiredAccess);
    int mode = 0;
    if (access & (kReadData | kReadEa))
        mode |= R_OK;
    if (access & (kWriteData | kAppendData | kWriteEa))
        mode |= W_OK;
    if (access & kExecute)
        mode |= X_OK;
    if ((mode & W_OK) && S_ISDIR(st.st_mode))
        mode |= X_OK;
    if (mode == 0)
        mode = F_OK;
    return faccessat(AT_FDCWD, native.c_str(), mode, AT_EACCESS) == 0;
}

int DeleteFolderRecursive(const CString& folder) {
    std::string native;
    if (!platform::TryNativePath(folder, native) || native.empty())
        return 0;
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    struct stat st {};
    if (lstat(native.c_str(), &st) != 0)
        return 0;
    if (S_ISLNK(st.st_mode)) {
        // Never walk into what a link points to: removing the link is all
        // that deleting "the folder" can safely mean.
        return unlink(native.c_str()) == 0 ? 1 : 0;
    }
    if (!S_ISDIR(st.st_mode))
        return 0;
    size_t slash = native.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return 0; // "/" or a relative dot name: nothing a caller could mean
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    bool removed = DeleteTreeAt(parentFd, name.c_str(), 0);
    close(parentFd);
    return removed ? 1 : 0;
}

bool IsDirectory(const CString& path) {
    std::string native;
    if (!platform::TryNativePath(path, native) || native.empty())
        return false;
    struct stat st {};
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString GetFolderOfPath(const CString& path) {
    int index = path.ReverseFind(u'\\');
    if (index < 0)
        index = 0;
    int slash = path.ReverseFind(u'/');
    if (slash >= index)
        index = slash;
    if (index > 0)
        return path.Left(index + 1);
    return CString();
}
