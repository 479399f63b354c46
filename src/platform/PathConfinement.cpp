#include "platform/PathConfinement.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/Folders.h"

namespace platform {

namespace {

// A config file larger than this is no list of folders.
constexpr size_t kConfigLimit = 64 * 1024;

std::string TrimAscii(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

std::string ExpandHome(const std::string& folder) {
    if (folder == "~" || folder.rfind("~/", 0) == 0) {
        std::string home = GetHomeFolder().ToUtf8();
        if (home.empty())
            return std::string();
        return home + folder.substr(1);
    }
    return folder;
}

// The fully resolved path, or empty when it does not resolve.
std::string RealPath(const std::string& path) {
    char* p = ::realpath(path.c_str(), nullptr);
    if (p == nullptr)
        return std::string();
    std::string out(p);
    std::free(p);
    return out;
}

bool IsInside(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// True when a name below the folder starts with '.'.
bool HasHiddenPart(const std::string& path, const std::string& folder) {
    size_t start = folder == "/" ? 1 : folder.size() + 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start && path[start] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

// Resolves the path for the access; empty with a reason when it cannot.
std::string Resolve(const std::string& path, PathAccess access, std::string& why) {
    std::string real = RealPath(path);
    struct stat st {};
    if (!real.empty()) {
        if (access == PathAccess::Write && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            why = "it names a folder";
            return std::string();
        }
        return real;
    }
    if (access != PathAccess::Write || errno != ENOENT) {
        why = std::string("it cannot be resolved (") + std::strerror(errno) + ")";
        return std::string();
    }
    // A file still to be written: its folder must resolve, and the name must
    // not be a link that points elsewhere (a dangling link resolves to nothing).
    if (::lstat(path.c_str(), &st) == 0) {
        why = "it is a link to nothing";
        return std::string();
    }
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    size_t slash = trimmed.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : trimmed.substr(0, slash);
    std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (folder.empty())
        folder = "/";
    if (name.empty() || name == "." || name == ".." || path.back() == '/') {
        why = "it names no file";
        return std::string();
    }
    std::string realFolder = RealPath(folder);
    if (realFolder.empty()) {
        why = std::string("its folder cannot be resolved (") + std::strerror(errno) + ")";
        return std::string();
    }
    return realFolder == "/" ? "/" + name : realFolder + "/" + name;
}

// Reads the user's config file into folder lines; false when there is none
// that can be trusted.
bool ReadConfigFolders(const std::string& file, std::vector<CString>& folders) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT)
            std::fprintf(stderr, "ZelViewer: cannot read %s (%s); the default folders apply\n", file.c_str(),
                         std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0 || static_cast<size_t>(st.st_size) > kConfigLimit) {
        std::fprintf(stderr,
                     "ZelViewer: %s is ignored: it must be a regular file of this user that no one else may "
                     "change, at most %zu bytes; the default folders apply\n",
                     file.c_str(), kConfigLimit);
        ::close(fd);
        return false;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kConfigLimit)
            break;
    }
    ::close(fd);
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = TrimAscii(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "@defaults") {
            for (const auto& f : PathConfinement::GetDefaultFolders())
                folders.push_back(f);
            continue;
        }
        std::string expanded = ExpandHome(line);
        if (expanded.empty() || expanded[0] != '/') {
            std::fprintf(stderr, "ZelViewer: %s: \"%s\" is no absolute folder and is skipped\n", file.c_str(),
                         line.c_str());
            continue;
        }
        folders.push_back(CString::FromUtf8(expanded));
    }
    return true;
}

// The folders that are known, each without its trailing '/'.
std::vector<CString> WithoutTrailingSlash(std::initializer_list<CString> list) {
    std::vector<CString> folders;
    for (CString f : list) {
        while (f.GetLength() > 1 && f.Right(1) == CString("/"))
            f = f.Left(f.GetLength() - 1);
        if (!f.IsEmpty())
            folders.push_back(f);
    }
    return folders;
}

} // namespace

PathConfinement::PathConfinement(std::vector<CString> folders) : m_folders(std::move(folders)) {}

CString PathConfinement::GetConfigFilePath() {
    CString folder = GetConfigFolder();
    if (folder.IsEmpty())
        return CString();
    return folder + CString("/allowed-folders.conf");
}

std::vector<CString> PathConfinement::GetDefaultFolders() {
    return WithoutTrailingSlash({GetAppDataFolder(), GetSystemTempPath(), GetHomeFolder()});
}

PathConfinement PathConfinement::ForDeletion() {
    return PathConfinement(WithoutTrailingSlash({GetAppDataFolder(), GetSystemTempPath()}));
}

PathConfinement PathConfinement::ForCurrentUser() {
    CString file = GetConfigFilePath();
    std::vector<CString> folders;
    PathConfinement confinement(!file.IsEmpty() && ReadConfigFolders(file.ToUtf8(), folders)
                                    ? std::move(folders)
                                    : GetDefaultFolders());
    if (const char* named = std::getenv(kRunReadableVariable)) {
        const std::string text(named);
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            if (end > at && (text[at] == '/' || (text[at] == '+' && end > at + 1 && text[at + 1] == '/')))
                confinement.m_runReadable.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    return confinement;
}

bool PathConfinement::TryResolve(const CString& path, PathAccess access, CString& resolved) const {
    CString reason;
    return TryResolve(path, access, resolved, reason);
}

bool PathConfinement::TryResolve(const CString& path, PathAccess access, CString& resolved,
                                 CString& reason) const {
    resolved.Empty();
    std::string real, root;
    if (!Check(path, access, real, root, reason))
        return false;
    resolved = CString::FromUtf8(real);
    return true;
}

CString PathConfinement::DescribeRule() const {
    std::string folders;
    for (const CString& folder : m_folders)
        folders += (folders.empty() ? "" : ", ") + folder.ToUtf8();
    return CString::FromUtf8(GetConfigFilePath().ToUtf8() + ", which allows " +
                             (folders.empty() ? std::string("no folder") : folders));
}

bool PathConfinement::TryOpen(const CString& path, PathAccess access, ConfinedPath& out,
                              CString& reason) const {
    out.Close();
    std::string real, root;
    if (!Check(path, access, real, root, reason))
        return false;
    if (real == root) {
        // Only a read gets here; an entry is always a name inside a folder.
        reason = CString("it names a folder");
        return false;
    }
    // Both texts are fully resolved: no link and no "." or ".." in them, so
    // a walk that refuses every link reaches exactly the folder checked, or
    // fails when something was swapped meanwhile.
    const std::string below = real.substr(root == "/" ? 1 : root.size() + 1);
    const size_t slash = below.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : below.substr(0, slash);
    const std::string name = slash == std::string::npos ? below : below.substr(slash + 1);
    int top = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        reason =
            CString::FromUtf8(std::string("the root folder cannot be opened (") + std::strerror(errno) + ")");
        return false;
    }
    int rootFd = -1, folderFd = -1;
    int err = confinement_detail::TryOpenFolderBeneath(top, root.substr(1), true, rootFd);
    ::close(top);
    if (err == 0) {
        err = confinement_detail::TryOpenFolderBeneath(rootFd, folder, true, folderFd);
        ::close(rootFd);
    }
    if (err != 0) {
        reason = CString::FromUtf8(std::string("its folder changed since it was checked (") +
                                   std::strerror(err) + ")");
        return false;
    }
    out = ConfinedPath(folderFd, name, CString::FromUtf8(real));
    return true;
}

bool PathConfinement::Check(const CString& path, PathAccess access, std::string& real, std::string& root,
                            CString& reason) const {
    reason.Empty();
    if (path.IsEmpty() || path.Find(u'\0') >= 0) {
        reason = CString("the path is empty or holds a NUL character");
        return false;
    }
    CString slashed = path;
    slashed.Replace(CString("\\"), CString("/"));
    std::string why;
    real = Resolve(ExpandHome(slashed.ToUtf8()), access, why);
    if (real.empty()) {
        reason = CString::FromUtf8(why);
        return false;
    }
    // The config folder holds the list of folders: reaching it would let a
    // page widen its own limit.
    std::string config = GetConfigFolder().ToUtf8();
    if (!config.empty()) {
        std::string realConfig = RealPath(config);
        if (IsInside(real, config) || (!realConfig.empty() && IsInside(real, realConfig))) {
            reason = CString("it lies in the settings folder");
            return false;
        }
    }
    bool inside = false;
    for (const auto& f : m_folders) {
        std::string folder = RealPath(ExpandHome(f.ToUtf8()));
        if (folder.empty() || !IsInside(real, folder))
            continue;
        inside = true;
        if (HasHiddenPart(real, folder))
            continue;
        if (real == folder && access != PathAccess::Read)
            continue;
        root = folder;
        return true;
    }
    // What the user's command named is read as named: a file exactly, a
    // folder with what it holds below it.
    for (const std::string& given : m_runReadable) {
        const bool work = given[0] == '+';
        if (access != PathAccess::Read && !work)
            continue;
        const std::string entry = work ? given.substr(1) : given;
        const bool folder = entry.back() == '/';
        const std::string target = RealPath(entry);
        if (target.empty())
            continue;
        if (!folder && real == target) {
            const size_t slash = real.rfind('/');
            root = slash == 0 ? std::string("/") : real.substr(0, slash);
            return true;
        }
        if (folder && real != target && IsInside(real, target) && !HasHiddenPart(real, target)) {
            root = target;
            return true;
        }
    }
    reason = inside ? CString("it is hidden or is an allowed folder itself")
                    : CString("it lies outside the allowed folders");
    return false;
}

namespace confinement_detail {

int TryOpenFolderBeneath(int rootFd, const std::string& relative, bool tryOpenat2, int& fd) {
    fd = -1;
    if (relative.find('\0') != std::string::npos)
        return EINVAL;
#ifdef SYS_openat2
    if (tryOpenat2) {
        open_how how{};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        long opened;
        do {
            opened =
                ::syscall(SYS_openat2, rootFd, relative.empty() ? "." : relative.c_str(), &how, sizeof how);
        } while (opened < 0 && errno == EINTR);
        if (opened >= 0) {
            fd = static_cast<int>(opened);
            return 0;
        }
        // An older kernel, a sandbox that filters the call, or a rename race
        // the kernel would rather not judge: the walk below decides instead.
        if (errno != ENOSYS && errno != EPERM && errno != EINVAL && errno != E2BIG && errno != EAGAIN)
            return errno;
    }
#else
    (void)tryOpenat2;
#endif
    // One level at a time, never following a link: a link where a folder was
    // checked fails the open (ENOTDIR) instead of being walked through.
    int current = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    if (current < 0)
        return errno;
    size_t pos = 0;
    while (pos < relative.size()) {
        size_t end = relative.find('/', pos);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        if (part == "." || part == "..") {
            ::close(current);
            return EINVAL;
        }
        int next;
        do {
            next = ::openat(current, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } while (next < 0 && errno == EINTR);
        const int err = errno;
        ::close(current);
        if (next < 0)
            return err;
        current = next;
    }
    // O_PATH with O_NOFOLLOW may hand back a link itself; only a folder counts.
    struct stat st {};
    if (::fstat(current, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(current);
        return ENOTDIR;
    }
    fd = current;
    return 0;
}

} // namespace confinement_detail

} // namespace platform
