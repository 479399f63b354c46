#include "host/RunCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/Folders.h"

namespace {

constexpr std::string_view kRunFolderPrefix = "cmdline-";
constexpr std::string_view kWorkFilePrefix = ".zeltmp-";

// The pid in "<prefix><pid>-<rest>", or 0 when the name is not of that form.
pid_t PidOfName(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    long pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-' ||
        end + 1 == name.data() + name.size())
        return 0;
    return static_cast<pid_t>(pid);
}

bool IsDead(pid_t pid) {
    return pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string TempFolder() {
    std::string temp = platform::GetSystemTempPath().ToUtf8();
    if (!temp.empty() && temp.back() != '/')
        temp += '/';
    return temp;
}

// Calls `take` for each entry of the folder whose name starts with the
// prefix and carries a pid that `pick` accepts, and that belongs to this user.
template <class Pick, class Take>
void ForEachEntry(const std::string& folder, std::string_view prefix, Pick pick, Take take) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    std::vector<std::pair<std::string, bool>> found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const pid_t pid = PidOfName(name, prefix);
        if (pid == 0 || !pick(pid))
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::getuid())
            continue;
        found.emplace_back(std::string(name), S_ISDIR(st.st_mode));
    }
    ::closedir(dir);
    for (const auto& [name, isFolder] : found)
        take(folder, name, isFolder);
}

void RemoveWorkFile(const std::string& folder, const std::string& name, bool isFolder) {
    if (!isFolder)
        ::unlink((folder + "/" + name).c_str());
}

} // namespace

std::string MakeRunFolder() {
    const std::string temp = TempFolder();
    if (temp.empty())
        return {};
    std::string pattern = temp + std::string(kRunFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void SweepLeftovers(const std::vector<std::string>& outputFolders) {
    const std::string temp = TempFolder();
    if (!temp.empty()) {
        ForEachEntry(temp.substr(0, temp.size() - 1), kRunFolderPrefix, IsDead,
                     [](const std::string& folder, const std::string& name, bool isFolder) {
                         if (!isFolder)
                             return;
                         std::error_code ignored;
                         std::filesystem::remove_all(folder + "/" + name, ignored);
                     });
    }
    for (const std::string& folder : outputFolders)
        ForEachEntry(folder, kWorkFilePrefix, IsDead, RemoveWorkFile);
}

void RemoveOwnWorkFiles(const std::vector<std::string>& outputFolders) {
    const pid_t self = getpid();
    for (const std::string& folder : outputFolders)
        ForEachEntry(
            folder, kWorkFilePrefix, [self](pid_t pid) { return pid == self; }, RemoveWorkFile);
}

RunCleanup::RunCleanup(std::string runFolder, std::vector<std::string> outputFolders)
    : m_runFolder(std::move(runFolder)), m_outputFolders(std::move(outputFolders)) {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_oldMask);
    m_watcher = std::thread([this] { Watch(); });
}

RunCleanup::~RunCleanup() {
    m_stop = true;
    m_watcher.join();
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
}

void RunCleanup::SetHardDeadline(std::chrono::steady_clock::time_point at, std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasDeadline = true;
    m_deadline = at;
    m_deadlineMessage = std::move(message);
}

void RunCleanup::ClearHardDeadline() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasDeadline = false;
}

void RunCleanup::AddOutputFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputFolders.push_back(folder);
}

void RunCleanup::RemoveLeftovers() {
    // A job still writing may add a file while the folder goes: try again.
    for (int attempt = 0; attempt < 5 && !m_runFolder.empty(); ++attempt) {
        std::error_code ec;
        std::filesystem::remove_all(m_runFolder, ec);
        if (!ec)
            break;
    }
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        folders = m_outputFolders;
    }
    RemoveOwnWorkFiles(folders);
}

void RunCleanup::Watch() {
    // The watcher waits in short steps so that it sees the end of the run
    // and the deadline without another signal to wake it.
    const timespec step{0, 100 * 1000 * 1000};
    while (!m_stop.load()) {
        const int sig = sigtimedwait(&m_signals, nullptr, &step);
        if (sig > 0) {
            RemoveLeftovers();
            std::fprintf(stderr, "ZelViewer4: stopped by signal %d; the run's temp files are removed\n", sig);
            // The signal ends the process as it would have without the run's
            // handling, so the caller sees how it ended.
            ::signal(sig, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            ::raise(sig);
            ::_exit(128 + sig);
        }
        std::string message;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_hasDeadline || std::chrono::steady_clock::now() < m_deadline)
                continue;
            message = m_deadlineMessage;
        }
        RemoveLeftovers();
        std::fprintf(stderr, "ZelViewer4: %s\n", message.c_str());
        std::fflush(stderr);
        ::_exit(1);
    }
}
