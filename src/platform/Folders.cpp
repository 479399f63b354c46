#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// An environment value that names an absolute path, without trailing '/'
// (the root itself becomes empty so that appending "/name" stays right).
bool AbsoluteEnvPath(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    if (v == nullptr || v[0] != '/')
        return false; // unset, empty or relative values are not used
    out = v;
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return true;
}

std::string HomeFolder() {
    std::string home;
    if (AbsoluteEnvPath("HOME", home))
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        home = found->pw_dir;
        while (!home.empty() && home.back() == '/')
            home.pop_back();
        return home;
    }
    return std::string();
}

CString XdgFolder(const char* variable, const char* defaultBelowHome) {
    std::string base;
    if (!AbsoluteEnvPath(variable, base)) {
        std::string home = HomeFolder();
        if (home.empty())
            return CString();
        base = home + defaultBelowHome;
    }
    return CString::FromUtf8(base + "/ZelViewer");
}

std::mutex g_fallbackMutex;
std::map<std::string, std::string> g_fallbackFolders; // temp base -> mkdtemp folder

} // namespace

// A real directory (a link is refused, as it could lead anywhere), owned by
// us, with no group or world bits.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

CString GetHomeFolder() {
    return CString::FromUtf8(HomeFolder());
}

CString GetAppDataFolder() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

CString GetConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

CString GetSystemTempPath() {
    std::string base;
    if (!AbsoluteEnvPath("TMPDIR", base))
        base = "/tmp";
    const std::string name = base + "/zelviewer-" + std::to_string(geteuid());

    const bool made = mkdir(name.c_str(), 0700) == 0;
    const int mkdirError = made ? 0 : errno;
    if ((made || mkdirError == EEXIST) && IsPrivateFolder(name))
        return CString::FromUtf8(name + "/");
    std::string why = made || mkdirError == EEXIST ? "it is not a directory owned by uid " +
                                                         std::to_string(geteuid()) + " with mode 0700"
                                                   : std::string(std::strerror(mkdirError));

    // The usual folder cannot be trusted or made. A folder from mkdtemp has a
    // name nobody could guess in advance and is created 0700 in one step.
    std::lock_guard<std::mutex> lock(g_fallbackMutex);
    auto it = g_fallbackFolders.find(base);
    if (it != g_fallbackFolders.end() && IsPrivateFolder(it->second))
        return CString::FromUtf8(it->second + "/");
    std::string pattern = name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr,
                     "ZelViewer: cannot use the temp folder %s: %s; no other could be made in %s: %s\n",
                     name.c_str(), why.c_str(), base.empty() ? "/" : base.c_str(), std::strerror(errno));
        return CString();
    }
    std::fprintf(stderr, "ZelViewer: cannot use the temp folder %s: %s; using %s instead\n", name.c_str(),
                 why.c_str(), pattern.c_str());
    g_fallbackFolders[base] = pattern;
    return CString::FromUtf8(pattern + "/");
}

namespace {

bool UsableRuntimeVariable(std::string& runtime) {
    struct stat st {};
    return AbsoluteEnvPath("XDG_RUNTIME_DIR", runtime) && !runtime.empty() &&
           stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

CString PinRuntimeFolder() {
    std::string runtime;
    if (UsableRuntimeVariable(runtime))
        return CString::FromUtf8(runtime);
    CString folder = GetRuntimeFolder();
    if (!folder.IsEmpty())
        ::setenv("XDG_RUNTIME_DIR", folder.ToUtf8().c_str(), 1);
    return folder;
}

CString GetRuntimeFolder() {
    std::string runtime;
    if (UsableRuntimeVariable(runtime))
        return CString::FromUtf8(runtime);
    CString temp = GetSystemTempPath();
    if (temp.IsEmpty())
        return temp;
    return temp.Left(temp.GetLength() - 1);
}

} // namespace platform
